// libFuzzer target: display-format pictures applied to values of every type.
//
// Input: one byte picks the data type, one byte how the value is given (a 64-bit number as
// double, as integer, as currency units, a Boolean, null, or a text), eight bytes of value,
// then the picture in UTF-8; for a text value the picture ends at the first zero byte and
// the text follows. NaN, infinities and values far outside any date come in as they are.
#include <cstring>
#include <string>

#include "engine/formats/DisplayFormat.h"
#include "rtl/currency.h"
#include "rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 10)
        return 0;
    const auto type = TppDataType(data[0] % (dtGUID + 1));
    const uint8_t kind = data[1] % 6;
    uint64_t bits;
    std::memcpy(&bits, data + 2, 8);
    double number;
    std::memcpy(&number, &bits, 8);
    std::string picture(reinterpret_cast<const char *>(data + 10), size - 10), text;
    if (kind == 5) {
        const size_t zero = picture.find('\0');
        if (zero != std::string::npos) {
            text = picture.substr(zero + 1);
            picture.resize(zero);
        }
    }
    const rtl::String format = rtl::String::fromUtf8(picture);
    rtl::Variant value;
    switch (kind) {
    case 0:
        value = rtl::Variant(number);
        break;
    case 1:
        value = rtl::Variant(int64_t(bits));
        break;
    case 2:
        value = rtl::Variant(rtl::Currency::fromUnits(int64_t(bits)));
        break;
    case 3:
        value = rtl::Variant(bits & 1 ? true : false);
        break;
    case 4:
        break; // null
    default:
        value = rtl::Variant(rtl::String::fromUtf8(text));
    }
    try {
        engine::FormatValue(format, value, type);
    } catch (const rtl::Exception &) {
    }
    try {
        engine::FormatNumber(format, value, type);
    } catch (const rtl::Exception &) {
    }
    if (kind == 0) {
        try {
            engine::FormatDate(format, number, type);
        } catch (const rtl::Exception &) {
        }
    }
    engine::DisplayFormatDecimalPlaces(format.view());
    return 0;
}
