// Bounded reading and writing of the binary template format.
#include "engine/streaming/TemplateFormat.h"

#include <cfloat>
#include <cstring>

#include "engine/streaming/TemplateStream.h"
#include "rtl/exceptions.h"
#include "rtl/numconv.h"
#include "rtl/streams.h"

namespace engine::detail
{

// Turns values and names into template bytes and back, and measures where a template ends.
// BinaryInput moves one position forward over a buffer it does not own: the primitives check the
// remaining bytes before touching them, scalar and the skip methods build on those, and malformed
// input ends in corrupt, which throws. BinaryOutput appends to its own buffer with the same byte
// order and name rules. TemplateEndOffset runs the skip methods over a whole template without
// creating any component.
static_assert(LDBL_MANT_DIG == 64, "extended values are stored as the 80-bit x87 format");

Value Value::ofInt(int64_t v)
{
    Value x;
    // The narrowest range that fits wins: 127 gets vtInt8, 128 and -129 get vtInt16, 40000 gets
    // vtInt32. BinaryOutput::value cuts the number down to the tag's width, so a tag too narrow
    // for v would lose its high bits.
    if (v >= INT8_MIN && v <= INT8_MAX)
        x.tag = vtInt8;
    else if (v >= INT16_MIN && v <= INT16_MAX)
        x.tag = vtInt16;
    else if (v >= INT32_MIN && v <= INT32_MAX)
        x.tag = vtInt32;
    else
        x.tag = vtInt64;
    x.i = v;
    return x;
}

bool isValidName(std::u16string_view s, bool allowEmpty, bool allowDots)
{
    if (s.empty())
        return allowEmpty;
    if (s.size() > 255)
        return false;
    // True while a segment still needs its first character. This refuses a leading digit, a
    // leading dot and doubled dots, and at the end a trailing dot: "Font.Name" passes with
    // allowDots, "Font." and "A..B" do not.
    bool segmentStart = true;
    for (char16_t c : s) {
        bool alpha = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        bool digit = c >= u'0' && c <= u'9';
        if (c == u'.' && allowDots && !segmentStart) {
            segmentStart = true;
            continue;
        }
        if (!(alpha || (digit && !segmentStart)))
            return false;
        segmentStart = false;
    }
    return !segmentStart;
}

// ---- input ----------------------------------------------------------------------------------

void BinaryInput::corrupt(std::u16string_view what, size_t at) const
{
    rtl::String name = m_templateName.isEmpty() ? rtl::String(u"(bez nazwy)") : m_templateName;
    throw rtl::EReadError(u"Szablon \"" + name + u"\" jest uszkodzony: " + rtl::String(what) +
                          u" (bajt " + rtl::IntToStr(int64_t(at)) + u")");
}

void depthExceeded(const BinaryInput &in)
{
    in.corrupt(u"zbyt głębokie zagnieżdżenie");
}

void BinaryInput::need(size_t n)
{
    // Comparing with what is left, rather than adding n to m_pos, cannot overflow for a huge n.
    if (n > remaining())
        corrupt(u"nieoczekiwany koniec danych", m_size);
}

uint8_t BinaryInput::byte()
{
    need(1);
    return m_data[m_pos++];
}

uint8_t BinaryInput::peek()
{
    need(1);
    return m_data[m_pos];
}

uint16_t BinaryInput::u16()
{
    need(2);
    uint16_t v = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

uint32_t BinaryInput::u32()
{
    need(4);
    uint32_t v = 0;
    // Goes from the last byte down, so the first byte ends up lowest: 10 02 00 00 (hex) gives 0,
    // 0, 2 and then 0x210, which is 528.
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | m_data[m_pos + size_t(k)];
    m_pos += 4;
    return v;
}

uint64_t BinaryInput::u64()
{
    need(8);
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k)
        v = (v << 8) | m_data[m_pos + size_t(k)];
    m_pos += 8;
    return v;
}

void BinaryInput::raw(void *dest, size_t n)
{
    need(n);
    std::memcpy(dest, m_data + m_pos, n);
    m_pos += n;
}

rtl::String BinaryInput::name(bool allowEmpty, bool allowDots)
{
    size_t at = m_pos;
    size_t len = byte();
    need(len);
    std::u16string s(len, u'\0');
    // Each byte becomes one character, so a byte above 0x7F falls outside what isValidName allows
    // and is refused there. The error then points at the length byte, where the name begins.
    for (size_t k = 0; k < len; ++k)
        s[k] = char16_t(m_data[m_pos + k]);
    m_pos += len;
    if (!isValidName(s, allowEmpty, allowDots))
        corrupt(u"nieprawidłowa nazwa", at);
    return rtl::String(s);
}

void BinaryInput::signature()
{
    if (remaining() < 4 || std::memcmp(m_data + m_pos, kSignature, 4) != 0)
        corrupt(u"brak sygnatury szablonu", m_pos);
    m_pos += 4;
}

void BinaryInput::endMarker()
{
    if (remaining() < 4 || std::memcmp(m_data + m_pos, kEndMarker, 4) != 0)
        corrupt(u"brak znacznika końca szablonu", m_pos);
    m_pos += 4;
}

bool BinaryInput::scalar(uint8_t tag, Value &v, int depth)
{
    v = Value();
    v.tag = tag;
    switch (tag) {
    case vtNull:
    case vtEmpty:
    case vtNil:
    case vtFalse:
    case vtTrue:
        return true;
    case vtInt8:
        // The cast through int8_t restores the sign: byte FF becomes -1, not 255. The 16- and
        // 32-bit cases do the same.
        v.i = int8_t(byte());
        return true;
    case vtInt16:
        v.i = int16_t(u16());
        return true;
    case vtInt32:
        v.i = int32_t(u32());
        return true;
    case vtInt64:
    case vtCurrency:
        v.i = int64_t(u64());
        return true;
    case vtDouble:
    case vtDateTime: {
        uint64_t bits = u64();
        std::memcpy(&v.d, &bits, 8);
        return true;
    }
    case vtExtended: {
        unsigned char b[16] = {};
        // Ten bytes are stored, but a long double can take more in memory; the zeroed buffer
        // supplies the rest.
        raw(b, 10);
        std::memcpy(&v.x, b, sizeof(long double) < 16 ? sizeof(long double) : 16);
        return true;
    }
    case vtString: {
        uint32_t n = u32();
        // Halving what is left avoids doubling n, and the check comes before the allocation, so a
        // false count cannot ask for a huge string. With 9 bytes left at most 4 code units fit,
        // and a count of 5 is refused.
        if (n > remaining() / 2)
            corrupt(u"długość tekstu poza danymi", m_pos - 4);
        std::u16string s(n, u'\0');
        for (uint32_t k = 0; k < n; ++k)
            s[k] = char16_t(m_data[m_pos + 2 * k] | (m_data[m_pos + 2 * k + 1] << 8));
        m_pos += size_t(n) * 2;
        v.s = rtl::String(s);
        return true;
    }
    case vtAnsiString:
    case vtBinary: {
        uint32_t n = u32();
        if (n > remaining())
            corrupt(u"długość danych poza danymi", m_pos - 4);
        v.bytes.assign(reinterpret_cast<const char *>(m_data + m_pos), n);
        m_pos += n;
        return true;
    }
    case vtChar:
        v.i = u16();
        return true;
    case vtIdent:
    case vtReference:
        v.s = name(false, tag == vtReference);
        return true;
    case vtSet:
        for (;;) {
            rtl::String n = name(true, false);
            if (n.isEmpty())
                return true;
            v.names.push_back(n);
        }
    case vtSetMask:
        v.i = int64_t(u64());
        return true;
    case vtList:
        if (depth >= kMaxDepth)
            depthExceeded(*this);
        for (;;) {
            uint8_t t = byte();
            if (t == vtEnd)
                return true;
            Value item;
            size_t at = m_pos - 1;
            // A list holds scalars only: a nested list is refused by its tag, a collection because
            // scalar returns false for it.
            if (t == vtList || !scalar(t, item, depth + 1))
                corrupt(u"niedozwolona wartość na liście", at);
            v.list.push_back(std::move(item));
        }
    case vtCollection:
        return false;
    default:
        corrupt(u"nieznany typ wartości", m_pos - 1);
    }
}

void BinaryInput::skipValue(uint8_t tag, int depth)
{
    if (tag == vtCollection) {
        if (depth >= kMaxDepth)
            depthExceeded(*this);
        for (;;) {
            uint8_t t = byte();
            if (t == vtEnd)
                return;
            if (t != kItemStart)
                corrupt(u"oczekiwano elementu kolekcji", m_pos - 1);
            skipProperties(depth + 1);
        }
    }
    // Skipping decodes into a throwaway Value, so skipped data passes the same structure checks as
    // data that is used.
    Value v;
    scalar(tag, v, depth);
}

void BinaryInput::skipProperties(int depth)
{
    for (;;) {
        rtl::String n = name(true, true);
        if (n.isEmpty())
            return;
        skipValue(byte(), depth);
    }
}

void BinaryInput::skipObject(int depth)
{
    // The outermost object goes in at depth 0, so 63 is the deepest level accepted. The bound also
    // limits the recursion below.
    if (depth >= kMaxDepth)
        depthExceeded(*this);
    name(false, false); // class
    name(true, false);  // component
    skipProperties(depth);
    for (;;) {
        uint8_t t = byte();
        if (t == vtEnd)
            return;
        if (t != kItemStart)
            corrupt(u"oczekiwano obiektu", m_pos - 1);
        skipObject(depth + 1);
    }
}

// ---- output ---------------------------------------------------------------------------------

void BinaryOutput::u16(uint16_t v)
{
    byte(uint8_t(v));
    byte(uint8_t(v >> 8));
}

void BinaryOutput::u32(uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        byte(uint8_t(v >> (8 * k)));
}

void BinaryOutput::u64(uint64_t v)
{
    for (int k = 0; k < 8; ++k)
        byte(uint8_t(v >> (8 * k)));
}

void BinaryOutput::raw(const void *p, size_t n)
{
    const uint8_t *b = static_cast<const uint8_t *>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
}

void BinaryOutput::name(std::u16string_view s, bool allowEmpty, bool allowDots)
{
    // The check runs before any byte is written and guarantees at most 255 ASCII characters, which
    // the casts to one byte below rely on.
    if (!isValidName(s, allowEmpty, allowDots))
        throw rtl::EWriteError(u"Nazwy \"" + rtl::String(s) + u"\" nie można zapisać w szablonie");
    byte(uint8_t(s.size()));
    for (char16_t c : s)
        byte(uint8_t(c));
}

void BinaryOutput::value(const Value &v)
{
    byte(v.tag);
    switch (v.tag) {
    case vtInt8:
        byte(uint8_t(int8_t(v.i)));
        break;
    case vtInt16:
        u16(uint16_t(int16_t(v.i)));
        break;
    case vtInt32:
        u32(uint32_t(int32_t(v.i)));
        break;
    case vtInt64:
    case vtCurrency:
    case vtSetMask:
        u64(uint64_t(v.i));
        break;
    case vtDouble:
    case vtDateTime: {
        uint64_t bits;
        std::memcpy(&bits, &v.d, 8);
        u64(bits);
        break;
    }
    case vtExtended: {
        unsigned char b[16] = {};
        std::memcpy(b, &v.x, sizeof(long double) < 16 ? sizeof(long double) : 16);
        raw(b, 10);
        break;
    }
    case vtString:
        u32(uint32_t(v.s.length()));
        for (char16_t c : v.s.view())
            u16(c);
        break;
    case vtAnsiString:
    case vtBinary:
        u32(uint32_t(v.bytes.size()));
        raw(v.bytes.data(), v.bytes.size());
        break;
    case vtChar:
        u16(uint16_t(v.i));
        break;
    case vtIdent:
    case vtReference:
        name(v.s.view(), false, v.tag == vtReference);
        break;
    case vtSet:
        // An empty element name would read back as the end of the set, so it is refused; the
        // single 0 after the loop is the length byte of the empty name that ends it.
        for (auto &n : v.names)
            name(n.view(), false, false);
        byte(0);
        break;
    case vtList:
        for (auto &item : v.list)
            value(item);
        byte(vtEnd);
        break;
    // Null, nil and the booleans are complete with their tag. A collection also gets only its tag
    // here; its items are left to the caller.
    default:
        break;
    }
}

} // namespace engine::detail

namespace engine
{

bool IsTemplateStream(const uint8_t *data, size_t size)
{
    return size >= 4 && std::memcmp(data, detail::kSignature, 4) == 0;
}

size_t TemplateEndOffset(const uint8_t *data, size_t size, const rtl::String &templateName)
{
    detail::BinaryInput in(data, size, templateName);
    in.signature();
    in.skipObject(0);
    in.endMarker();
    return in.offset();
}

int64_t TemplateEndOffset(rtl::TStream &in, const rtl::String &templateName)
{
    int64_t start = in.Position();
    int64_t size = in.Size() - start;
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    if (!bytes.empty())
        in.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    // The position goes back before parsing, so the stream stands at start even when the parse
    // throws. The result is a stream position: a 50-byte template at position 100 gives 150.
    in.SetPosition(start);
    return start + int64_t(TemplateEndOffset(bytes.data(), bytes.size(), templateName));
}

} // namespace engine
