/*
 * The Format directive interpreter.
 */
#include "rtl/format.h"

#include <vector>

#include "rtl/exceptions.h"
#include "rtl/numconv.h"

namespace rtl
{

namespace
{

// Expands a format text in one pass from left to right: plain characters are copied, and a
// directive is parsed, rendered into item, padded and appended to out. The text position i and the
// argument position next are shared with the readNumber lambda, so '*' arguments must come in the
// order width, precision, value. A directive that does not fit throws, so the caller never gets a
// half-built text. Real numbers are handed to FloatToStrF with the settings passed in.
[[noreturn]] void raiseFormatError(std::u16string_view format)
{
    std::u16string msg = u"Format '";
    msg += format;
    msg += u"' invalid or incompatible with argument";
    throw EConvertError(msg);
}

// Remainders come out lowest digit first, so each goes in at the front: 255 in base 16 gives F,
// then FF. The loop tests at its end so that 0 yields "0" and not an empty text.
std::u16string digitsOf(uint64_t v, int base)
{
    std::u16string s;
    do {
        int d = int(v % uint64_t(base));
        s.insert(s.begin(), char16_t(d < 10 ? u'0' + d : u'A' + d - 10));
        v /= uint64_t(base);
    } while (v);
    return s;
}

} // namespace

String Format(std::u16string_view format, std::initializer_list<FormatArg> args)
{
    return Format(format, args, FormatSettings());
}

String Format(std::u16string_view format, std::initializer_list<FormatArg> argList,
              const TFormatSettings &fs)
{
    // Pointers give access by index without copying the texts; the caller's list outlives the
    // call.
    const std::vector<const FormatArg *> args = [&] {
        std::vector<const FormatArg *> v;
        for (const FormatArg &a : argList)
            v.push_back(&a);
        return v;
    }();
    std::u16string out;
    size_t next = 0;
    size_t i = 0;
    // Returns whether a number was there; with none, value becomes 0. A '*' takes up an argument,
    // which must be of kind Integer: an unsigned one raises.
    auto readNumber = [&](int &value) -> bool {
        if (i < format.size() && format[i] == u'*') {
            ++i;
            if (next >= args.size() || args[next]->kind() != FormatArg::Integer)
                raiseFormatError(format);
            value = int(args[next++]->asInt());
            return true;
        }
        bool any = false;
        value = 0;
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
            value = value * 10 + (format[i++] - u'0');
            any = true;
        }
        return any;
    };
    while (i < format.size()) {
        char16_t c = format[i++];
        if (c != u'%') {
            out.push_back(c);
            continue;
        }
        if (i < format.size() && format[i] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        int width = 0, prec = -1, n = 0;
        bool left = false;
        // An argument index: digits followed by ':' (a '*' here is a width, not an index).
        size_t save = i;
        // Digits may be an index or a width, and only the ':' after them tells which.
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
            n = n * 10 + (format[i++] - u'0');
        if (i > save && i < format.size() && format[i] == u':') {
            // The index counts from 0 and moves the running position, so in "%1:s %s" the second
            // directive takes argument 2.
            next = size_t(n);
            ++i;
        } else {
            // No ':' followed, so the digits are read again as the width.
            i = save;
        }
        if (i < format.size() && format[i] == u'-') {
            left = true;
            ++i;
        }
        readNumber(width);
        if (i < format.size() && format[i] == u'.') {
            ++i;
            // A bare point means precision 0: "%.f" shows no decimals, while "%f" leaves prec at
            // -1 and gets the default 2.
            if (!readNumber(prec))
                prec = 0;
        }
        if (i >= format.size() || next >= args.size())
            raiseFormatError(format);
        char16_t type = format[i++];
        // Upper-case type letters act as lower-case ones; "%x" prints A to F in capitals either
        // way.
        if (type >= u'A' && type <= u'Z')
            type = char16_t(type + 32);
        const FormatArg &a = *args[next++];
        std::u16string item;
        switch (type) {
        case u'd':
        case u'u':
        case u'x': {
            uint64_t mag;
            bool neg = false;
            if (a.kind() == FormatArg::Integer) {
                neg = a.asInt() < 0 && type == u'd';
                // Negating in unsigned arithmetic keeps the lowest int64_t valid, whose magnitude
                // does not fit the signed type.
                mag = neg ? uint64_t(0) - uint64_t(a.asInt()) : uint64_t(a.asInt());
                // Under u a negative number shows as its low 32 bits: -1 prints 4294967295.
                if (type == u'u' && a.asInt() < 0)
                    mag = uint64_t(uint32_t(a.asInt()));
            } else if (a.kind() == FormatArg::Unsigned) {
                mag = a.asUnsigned();
            } else {
                raiseFormatError(format);
            }
            item = digitsOf(mag, type == u'x' ? 16 : 10);
            if (prec > 0 && int(item.size()) < prec)
                item.insert(0, size_t(prec) - item.size(), u'0');
            // The sign goes on after the zeros and does not count towards prec: -5 through "%.3d"
            // is "-005".
            if (neg)
                item.insert(item.begin(), u'-');
            break;
        }
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm': {
            double v;
            if (a.kind() == FormatArg::Float)
                v = a.asFloat();
            else if (a.kind() == FormatArg::Integer)
                v = double(a.asInt());
            else if (a.kind() == FormatArg::Unsigned)
                v = double(a.asUnsigned());
            else
                raiseFormatError(format);
            String s;
            switch (type) {
            case u'e':
                // Here prec counts significant digits and 3 is the least number of exponent
                // digits: 1234.5 through "%.3e" is 1.23E+003 with a '.' separator.
                s = FloatToStrF(v, ffExponent, prec < 0 ? 15 : prec, 3, fs);
                break;
            case u'f':
                s = FloatToStrF(v, ffFixed, 15, prec < 0 ? 2 : prec, fs);
                break;
            case u'g':
                s = FloatToStrF(v, ffGeneral, prec < 0 ? 15 : prec, 0, fs);
                break;
            case u'n':
                s = FloatToStrF(v, ffNumber, 15, prec < 0 ? 2 : prec, fs);
                break;
            default:
                s = FloatToStrF(v, ffCurrency, 15, prec < 0 ? fs.CurrencyDecimals : prec, fs);
            }
            item = s.str();
            break;
        }
        case u'p':
            if (a.kind() != FormatArg::Pointer)
                raiseFormatError(format);
            item = digitsOf(a.asUnsigned(), 16);
            // Two hex digits per pointer byte; the value has no more than that, so the subtraction
            // cannot wrap.
            item.insert(0, size_t(sizeof(void *) * 2) - item.size(), u'0');
            break;
        case u's':
            if (a.kind() != FormatArg::Text)
                raiseFormatError(format);
            item = a.asText().str();
            // Zero is a real limit that empties the text; only a negative prec means no limit.
            if (prec >= 0 && int(item.size()) > prec)
                item.resize(size_t(prec));
            break;
        default:
            raiseFormatError(format);
        }
        // Width never cuts, and a negative one from '*' pads nothing. Padding is blanks even for
        // "%05d": 42 becomes "   42".
        if (int(item.size()) < width) {
            if (left)
                item.append(size_t(width) - item.size(), u' ');
            else
                item.insert(0, size_t(width) - item.size(), u' ');
        }
        out += item;
    }
    return String(out);
}

} // namespace rtl
