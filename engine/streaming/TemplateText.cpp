// The text form of template streams and its conversion to and from the binary form.
//
// Notation of values (each tells its binary tag, so no class is needed either way):
//   42  -7                 integer in its smallest tag; 42_64 one written in a wider tag
//   1.5  1e+20  D$<hex>    double (exact shortest form; raw bits when not finite)
//   1.5x  X$<hex>          extended
//   12.34c                 currency
//   d'2024-01-05 13:30:00' date-time (d<number> when the value is no exact millisecond)
//   'text'#13#10'more'     text; + joins pieces over lines; #n is a code unit
//   A'text'#185            8-bit text; #n is a byte
//   Chr(261)               character
//   True False Null Unassigned nil
//   taCenter  &True        identifier (& in front of one spelled like a keyword)
//   [fsBold, fsItalic]  [$5]   set by names / as mask
//   @Pipeline1             reference
//   ( 'a' 'b' )            list
//   < item ... end >       collection
//   { 0A0B... }            bytes
#include "engine/streaming/TemplateText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/streaming/TemplateFormat.h"
#include "engine/streaming/TemplateStream.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/numconv.h"

namespace engine
{

namespace
{

using namespace detail;

// Words with a fixed meaning in the text form. An identifier value spelled like one of them is
// written with & in front, and a property name spelled like one is refused in both directions, so
// this table has to cover each word the reader below treats specially.
const char16_t *const kKeywords[] = {u"True", u"False", u"Null", u"Unassigned", u"nil",
                                     u"Chr",  u"end",   u"item", u"object"};

// The comparison is exact, case included: "true" is an ordinary identifier and needs no escape.
bool isKeyword(std::u16string_view s)
{
    for (const char16_t *k : kKeywords)
        if (s == k)
            return true;
    return false;
}

// Bytes go out in memory order, high half first, so 0A 1F becomes "0A1F". TextReader::rawBytes
// reads pairs back in the same order, which is what makes the raw D$ and X$ forms exact.
std::string hexOf(const void *p, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    const uint8_t *b = static_cast<const uint8_t *>(p);
    for (size_t k = 0; k < n; ++k) {
        out.push_back(digits[b[k] >> 4]);
        out.push_back(digits[b[k] & 15]);
    }
    return out;
}

// ---- binary -> text ---------------------------------------------------------------------

std::string doubleText(double d)
{
    // NaN and the infinities skip the decimal form and go out as raw bits, because number() has no
    // spelling for them.
    if (std::isfinite(d)) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        std::string s(buf, r.ptr);
        // A whole value such as 3 comes out of to_chars as "3", which number() would read as an
        // integer. The added ".0" keeps its type; "1e+20" already shows it by its exponent.
        if (s.find_first_of(".e") == std::string::npos)
            s += ".0";
        double back = 0;
        std::from_chars(s.data(), s.data() + s.size(), back);
        // The text is kept only if reading it back gives the same eight bytes. Comparing bytes
        // rather than values also tells -0.0 from 0.0, which == would not.
        if (std::memcmp(&back, &d, 8) == 0)
            return s;
    }
    return "D$" + hexOf(&d, 8);
}

std::string extendedText(long double x)
{
    // Zero-filled first, so that the ten bytes compared and written below are defined even where
    // long double is shorter than that.
    unsigned char orig[16] = {};
    std::memcpy(orig, &x, sizeof x < 16 ? sizeof x : 16);
    if (std::isfinite(x)) {
        char buf[80];
        auto r = std::to_chars(buf, buf + sizeof buf, x);
        std::string s(buf, r.ptr);
        if (s.find_first_of(".e") == std::string::npos)
            s += ".0";
        long double back = 0;
        std::from_chars(s.data(), s.data() + s.size(), back);
        unsigned char b[16] = {};
        std::memcpy(b, &back, sizeof back < 16 ? sizeof back : 16);
        // Only ten bytes are compared because an x87 extended value occupies ten; the rest of its
        // storage is padding that may differ between equal numbers.
        if (std::memcmp(b, orig, 10) == 0)
            return s + "x";
    }
    return "X$" + hexOf(orig, 10);
}

std::string currencyText(int64_t units)
{
    bool neg = units < 0;
    // Negating in unsigned arithmetic keeps the smallest int64 valid, whose positive counterpart
    // does not fit in the signed type.
    uint64_t u = neg ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    std::string s = std::to_string(u / 10000);
    uint64_t frac = u % 10000;
    if (frac) {
        char buf[8];
        // The amount counts ten-thousandths. For 123400 the whole part is 12 and the rest 3400,
        // printed with four digits and trimmed to "34", giving "12.34c". The leading zeros matter:
        // 500 is "0500", so "0.05c" and not "0.5c". The trimming loop ends because the fraction is
        // not zero here.
        std::snprintf(buf, sizeof buf, "%04u", unsigned(frac));
        std::string f(buf);
        while (f.back() == '0')
            f.pop_back();
        s += "." + f;
    }
    return (neg ? "-" : "") + s + "c";
}

std::string dateText(double d)
{
    // Values outside this range, or not finite, never reach DecodeDateTime; they take the numeric
    // form at the end.
    if (std::isfinite(d) && d > -693594.0 && d < 2958466.0) {
        int y, m, dd, h, n, s, ms;
        rtl::DecodeDateTime(d, y, m, dd, h, n, s, ms);
        rtl::TDateTime back;
        try {
            back = rtl::EncodeDateTime(y, m, dd, h, n, s, ms);
        } catch (const rtl::Exception &) {
            // Any value different from d does here: it makes the comparison below fail, so a date
            // that cannot be encoded again falls through to the numeric form.
            back = d + 1;
        }
        // The calendar form is used only when encoding the decoded fields gives back the same
        // bits. A time with a fraction of a millisecond would otherwise change on a round trip.
        if (std::memcmp(&back, &d, 8) == 0) {
            char buf[40];
            // The shortest form that loses nothing is chosen: date alone at midnight, then
            // seconds, then milliseconds. isoDate accepts all three.
            if (h == 0 && n == 0 && s == 0 && ms == 0)
                std::snprintf(buf, sizeof buf, "d'%04d-%02d-%02d'", y, m, dd);
            else if (ms == 0)
                std::snprintf(buf, sizeof buf, "d'%04d-%02d-%02d %02d:%02d:%02d'", y, m, dd, h, n,
                              s);
            else
                std::snprintf(buf, sizeof buf, "d'%04d-%02d-%02d %02d:%02d:%02d.%03d'", y, m, dd, h,
                              n, s, ms);
            return buf;
        }
    }
    // doubleText yields a point, an exponent or the D$ form, and the reader depends on that: after
    // "d" it accepts only a number that parses as a double.
    return "d" + doubleText(d);
}

// Text pieces: quoted runs of printable characters, #n for the rest; lines break after a
// line feed and at about 64 characters, continued with "+".
template <class Unit>
std::string quoted(const std::basic_string<Unit> &units, bool ansi, const std::string &indent)
{
    std::string out, line;
    bool inQuote = false;
    // Counts source code units since the last break, not characters written, so a line full of #n
    // codes can be much longer than 64.
    size_t lineLen = 0;
    // An open quote has to be closed before the line ends, since the reader would take the line
    // break and the indent inside it as part of the text.
    auto flushBreak = [&] {
        if (inQuote) {
            out += "'";
            inQuote = false;
        }
        out += " +\n" + indent + "  ";
        lineLen = 0;
    };
    // Empty text still needs a visible token; with nothing written the reader would find no value
    // after the "=".
    if (units.empty())
        return "''";
    for (size_t k = 0; k < units.size(); ++k) {
        // Going through uint8_t keeps bytes from 0x80 up positive where char is signed, so byte
        // 185 is written as #185.
        uint32_t c = ansi ? uint32_t(uint8_t(units[k])) : uint32_t(units[k]);
        // Tested before a unit is written, so a break is made only when more text follows and no
        // "+" is left dangling at the end.
        if (lineLen >= 64)
            flushBreak();
        bool printable;
        uint32_t cp = c;
        size_t consumed = 1;
        if (ansi) {
            printable = c >= 0x20 && c < 0x7F;
        } else if (c >= 0xD800 && c < 0xDC00 && k + 1 < units.size() &&
                   uint32_t(units[k + 1]) >= 0xDC00 && uint32_t(units[k + 1]) < 0xE000) {
            // A valid surrogate pair is handled as one character and never split over two lines.
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(units[k + 1]) - 0xDC00);
            printable = true;
            consumed = 2;
        } else {
            // Control characters and unpaired surrogates go out as #n. A lone surrogate has no
            // valid UTF-8 form, so inside quotes it could not survive the conversion.
            printable =
                c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c < 0xE000);
        }
        if (printable) {
            if (!inQuote) {
                out += "'";
                inQuote = true;
            }
            // A quote inside quoted text is doubled; TextReader::text turns the pair back into
            // one.
            if (cp == '\'')
                out += "''";
            else if (ansi)
                out.push_back(char(cp));
            else {
                // Both units of a pair are passed together, because converting them one at a time
                // would not give the character's UTF-8 sequence.
                std::u16string one(units.begin() + long(k), units.begin() + long(k + consumed));
                out += kxrb::utf16ToUtf8(one);
            }
        } else {
            if (inQuote) {
                out += "'";
                inQuote = false;
            }
            out += "#" + std::to_string(c);
        }
        // The loop header adds one itself, so only the second unit of a pair is skipped here.
        k += consumed - 1;
        lineLen += consumed;
        // Multi-line text is laid out one source line per text line: "a", line feed, "b" becomes
        // 'a'#10 + and then 'b' on the next line. A line feed at the very end makes no break, as
        // nothing would follow the "+".
        if (c == '\n' && k + 1 < units.size())
            flushBreak();
    }
    if (inQuote)
        out += "'";
    return out;
}

// Walks the binary form once, front to back, appending text as it goes. Each method expects m_in
// to stand exactly at the element it handles and leaves it just past that element, so reads must
// stay in stream order.
class TextWriter
{
  public:
    TextWriter(const uint8_t *data, size_t size) : m_in(data, size, rtl::String()) {}

    // Meant to be called once per instance: the input is consumed and the collected text is moved
    // out.
    std::string run()
    {
        m_in.signature();
        object(0);
        m_in.endMarker();
        return std::move(m_out);
    }

  private:
    static std::string pad(int indent) { return std::string(size_t(indent) * 2, ' '); }

    // In the stream an object is its class, its name, a property list, then child objects each
    // introduced by kItemStart, closed by vtEnd. The text puts the name first, as in "object Name:
    // Class", and leaves it out when empty.
    void object(int level)
    {
        if (level >= kMaxDepth)
            depthExceeded(m_in);
        rtl::String cls = m_in.name(false, false);
        rtl::String name = m_in.name(true, false);
        m_out += pad(level) + "object ";
        if (!name.isEmpty())
            m_out += name.utf8() + ": ";
        m_out += cls.utf8() + "\n";
        // Indentation and nesting depth are passed separately because they grow at different
        // rates: a collection item adds two steps of indentation but only one level of depth.
        properties(level + 1, level);
        for (;;) {
            uint8_t t = m_in.byte();
            if (t == vtEnd)
                break;
            // The tag byte has already been read, so the offset is moved back by one to report
            // where it stands.
            if (t != kItemStart)
                m_in.corrupt(u"oczekiwano obiektu", m_in.offset() - 1);
            object(level + 1);
        }
        m_out += pad(level) + "end\n";
    }

    // Serves objects and collection items alike. An empty name marks the end of the list and is
    // consumed here; TextReader writes a vtEnd byte at the same place.
    void properties(int level, int depth)
    {
        for (;;) {
            // Remembered before the name is read, so an error about the name points at its start.
            size_t at = m_in.offset();
            rtl::String name = m_in.name(true, true);
            if (name.isEmpty())
                return;
            // Such a name could not be read back: TextReader ends a property list when it meets
            // "end" or "object", so a property called "end" would close its owner early.
            if (isKeyword(name.view()))
                m_in.corrupt(u"nazwa właściwości jest słowem kluczowym", at);
            m_out += pad(level) + name.utf8() + " = ";
            value(m_in.byte(), level, depth);
            m_out += "\n";
        }
    }

    // The caller has already read the tag. Collections are handled here because they hold property
    // lists and are written straight to m_out; any other value is first read whole into a Value
    // and then formatted by scalar.
    void value(uint8_t tag, int level, int depth)
    {
        if (tag == vtCollection) {
            if (depth >= kMaxDepth)
                depthExceeded(m_in);
            m_out += "<";
            for (;;) {
                uint8_t t = m_in.byte();
                if (t == vtEnd)
                    break;
                if (t != kItemStart)
                    m_in.corrupt(u"oczekiwano elementu kolekcji", m_in.offset() - 1);
                m_out += "\n" + pad(level + 1) + "item\n";
                properties(level + 2, depth + 1);
                m_out += pad(level + 1) + "end";
            }
            m_out += ">";
            return;
        }
        Value v;
        m_in.scalar(tag, v, depth);
        m_out += scalar(v, level);
    }

    std::string scalar(const Value &v, int level)
    {
        switch (v.tag) {
        case vtNull:
            return "Null";
        case vtEmpty:
            return "Unassigned";
        case vtNil:
            return "nil";
        case vtFalse:
            return "False";
        case vtTrue:
            return "True";
        case vtInt8:
        case vtInt16:
        case vtInt32:
        case vtInt64: {
            std::string s = std::to_string(v.i);
            // The suffix appears only when the stream used a different tag than ofInt would pick.
            // 42 stored as vtInt64 becomes "42_64", and without the suffix converting back would
            // narrow it.
            if (Value::ofInt(v.i).tag != v.tag)
                s += v.tag == vtInt8    ? "_8"
                     : v.tag == vtInt16 ? "_16"
                     : v.tag == vtInt32 ? "_32"
                                        : "_64";
            return s;
        }
        case vtDouble:
            return doubleText(v.d);
        case vtExtended:
            return extendedText(v.x);
        case vtCurrency:
            return currencyText(v.i);
        case vtDateTime:
            return dateText(v.d);
        case vtString:
            return quoted(v.s.str(), false, pad(level));
        case vtAnsiString:
            return "A" + quoted(v.bytes, true, pad(level));
        case vtChar:
            return "Chr(" + std::to_string(v.i) + ")";
        case vtIdent:
            // Without the & an identifier spelled True would come back as a boolean.
            return (isKeyword(v.s.view()) ? "&" : "") + v.s.utf8();
        case vtReference:
            return "@" + v.s.utf8();
        case vtSet: {
            std::string s = "[";
            for (size_t k = 0; k < v.names.size(); ++k)
                s += (k ? ", " : "") + v.names[k].utf8();
            return s + "]";
        }
        case vtSetMask: {
            char buf[24];
            // Printed as unsigned, so a mask with the top bit set gives 16 hex digits, the most
            // the reader accepts.
            std::snprintf(buf, sizeof buf, "[$%llX]", (unsigned long long)uint64_t(v.i));
            return buf;
        }
        case vtList: {
            std::string s = "(";
            // Each item goes on its own line, one step deeper; the deeper level is passed on so
            // that continued text inside an item lines up with it.
            for (const Value &item : v.list)
                s += "\n" + pad(level + 1) + scalar(item, level + 1);
            return s + ")";
        }
        case vtBinary: {
            std::string s = "{";
            // Breaks after 32 bytes are only layout: the reader skips blanks between byte pairs.
            for (size_t k = 0; k < v.bytes.size(); k += 32)
                s += "\n" + pad(level + 1) +
                     hexOf(v.bytes.data() + k, std::min<size_t>(32, v.bytes.size() - k));
            return s + "}";
        }
        default:
            return "?";
        }
    }

    BinaryInput m_in;
    std::string m_out;
};

// ---- text -> binary ---------------------------------------------------------------------

class TextReader
{
  public:
    explicit TextReader(std::u16string text) : m_s(std::move(text)) {}

    std::vector<uint8_t> run()
    {
        m_out.signature();
        // object() expects its leading word to be consumed already, here as well as for child
        // objects.
        expectWord(u"object");
        object(0);
        skipBlanks();
        // One root object is allowed, with nothing but blanks after it.
        if (m_pos != m_s.size())
            fail(u"tekst po końcu obiektu");
        m_out.endMarker();
        return std::move(m_out.bytes());
    }

  private:
    [[noreturn]] void fail(std::u16string_view what)
    {
        // The line is counted from the cursor only when an error occurs, starting at 1. It is
        // therefore the line parsing had reached, which can be later than the start of the faulty
        // value.
        size_t line = 1;
        for (size_t k = 0; k < m_pos && k < m_s.size(); ++k)
            line += m_s[k] == u'\n';
        throw rtl::EReadError(u"Tekst szablonu jest nieprawidłowy: " + rtl::String(what) +
                              u" (wiersz " + rtl::IntToStr(int64_t(line)) + u")");
    }

    void skipBlanks()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == u' ' || m_s[m_pos] == u'\t' ||
                                      m_s[m_pos] == u'\r' || m_s[m_pos] == u'\n'))
            ++m_pos;
    }
    // Skips blanks but consumes nothing else. At the end of the text it returns a null character,
    // which matches no token, so callers fail instead of reading past the end.
    char16_t peek()
    {
        skipBlanks();
        return m_pos < m_s.size() ? m_s[m_pos] : u'\0';
    }
    // Takes an absolute index and skips no blanks, for places where characters must be adjacent,
    // as in A'...' or D$.
    char16_t at(size_t k) const { return k < m_s.size() ? m_s[k] : u'\0'; }
    void expect(char16_t c)
    {
        if (peek() != c)
            fail(u"oczekiwano \"" + rtl::String(std::u16string_view(&c, 1)) + u"\"");
        ++m_pos;
    }
    static bool identChar(char16_t c, bool dots)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
               (c >= u'0' && c <= u'9') || (dots && c == u'.');
    }
    // Can return an empty string when no identifier character follows; callers rely on checkedName
    // or on a comparison to refuse it.
    std::u16string word(bool dots = false)
    {
        skipBlanks();
        size_t start = m_pos;
        while (m_pos < m_s.size() && identChar(m_s[m_pos], dots))
            ++m_pos;
        return m_s.substr(start, m_pos - start);
    }
    void expectWord(std::u16string_view w)
    {
        if (word() != w)
            fail(u"oczekiwano \"" + rtl::String(w) + u"\"");
    }
    // Looks ahead without consuming the word. The character after it must not continue a name,
    // dots included, so neither "endless" nor "end.x" counts as "end".
    bool atWord(std::u16string_view w)
    {
        skipBlanks();
        if (m_s.compare(m_pos, w.size(), w) != 0)
            return false;
        return !identChar(at(m_pos + w.size()), true);
    }

    void object(int depth)
    {
        if (depth >= kMaxDepth)
            fail(u"zbyt głębokie zagnieżdżenie");
        std::u16string first = word();
        std::u16string cls = first, name;
        // Only the colon tells whether the first word was a name or a class. "object Button1:
        // TButton" has both; in "object TButton" the word is the class and the name stays empty.
        if (peek() == u':') {
            ++m_pos;
            name = first;
            cls = word();
        }
        checkedName(cls, false, false);
        // Class before name, the reverse of the text, because that is the order TextWriter::object
        // reads them in.
        m_out.name(cls, false, false);
        checkedName(name, true, false);
        m_out.name(name, true, false);
        properties(depth);
        // Two end bytes belong to an object: this one closes its properties, the one after the
        // loop closes its children. Properties must all come before the first child, since after a
        // child only another object or "end" is accepted.
        m_out.byte(vtEnd);
        while (atWord(u"object")) {
            // Steps over the six letters of "object"; atWord has already moved the cursor to its
            // first letter.
            m_pos += 6;
            m_out.byte(kItemStart);
            object(depth + 1);
        }
        m_out.byte(vtEnd);
        expectWord(u"end");
    }

    void checkedName(const std::u16string &n, bool allowEmpty, bool dots)
    {
        if (!isValidName(n, allowEmpty, dots))
            fail(u"nieprawidłowa nazwa \"" + rtl::String(n) + u"\"");
    }

    void properties(int depth)
    {
        for (;;) {
            // The closing word is left for the caller, which checks that it is the right one. At
            // the end of the text neither word matches, the name comes out empty and is refused,
            // so the loop cannot run on.
            if (atWord(u"end") || atWord(u"object"))
                return;
            std::u16string name = word(true);
            checkedName(name, false, true);
            // The binary form of such a name could not be written back as text.
            if (isKeyword(name))
                fail(u"nazwa właściwości \"" + rtl::String(name) + u"\" jest słowem kluczowym");
            expect(u'=');
            m_out.name(name, false, true);
            value(m_out, depth);
        }
    }

    void value(BinaryOutput &out, int depth)
    {
        char16_t c = peek();
        if (c == u'<') {
            if (depth >= kMaxDepth)
                fail(u"zbyt głębokie zagnieżdżenie");
            ++m_pos;
            out.byte(vtCollection);
            // An unclosed collection ends in an error too: at the end of the text expectWord finds
            // no "item".
            while (peek() != u'>') {
                expectWord(u"item");
                out.byte(kItemStart);
                properties(depth + 1);
                out.byte(vtEnd);
                expectWord(u"end");
            }
            ++m_pos;
            out.byte(vtEnd);
            return;
        }
        out.value(scalar(depth));
    }

    // The first character, sometimes with the one right after it, decides the kind of value. The
    // prefixed forms are tried before identifiers, so "Alignment" is a name while A followed
    // directly by a quote or # starts 8-bit text.
    Value scalar(int depth)
    {
        Value v;
        char16_t c = peek();
        if (c == u'\'' || c == u'#') {
            v.tag = vtString;
            v.s = rtl::String(text(false));
            return v;
        }
        if (c == u'A' && (at(m_pos + 1) == u'\'' || at(m_pos + 1) == u'#')) {
            ++m_pos;
            v.tag = vtAnsiString;
            std::u16string units = text(true);
            // Narrowing loses nothing: in 8-bit mode text() lets through only ASCII characters and
            // codes up to 255.
            v.bytes.assign(units.begin(), units.end());
            return v;
        }
        if (c == u'd' && at(m_pos + 1) == u'\'') {
            ++m_pos;
            v.tag = vtDateTime;
            v.d = isoDate(text(false));
            return v;
        }
        if (c == u'd' && (at(m_pos + 1) == u'-' || at(m_pos + 1) == u'D' ||
                          (at(m_pos + 1) >= u'0' && at(m_pos + 1) <= u'9'))) {
            ++m_pos;
            Value n = number();
            // "d45000.5" and the raw "dD$" form pass, while "d45000" parses as an integer and is
            // refused.
            if (n.tag != vtDouble)
                fail(u"nieprawidłowa data");
            v.tag = vtDateTime;
            v.d = n.d;
            return v;
        }
        if (c == u'-' || (c >= u'0' && c <= u'9') ||
            ((c == u'D' || c == u'X') && at(m_pos + 1) == u'$'))
            return number();
        if (c == u'[') {
            ++m_pos;
            if (peek() == u'$') {
                ++m_pos;
                v.tag = vtSetMask;
                v.i = int64_t(hexNumber(16));
                expect(u']');
                return v;
            }
            v.tag = vtSet;
            if (peek() == u']') {
                ++m_pos;
                return v;
            }
            for (;;) {
                // An empty name is refused, so a comma must be followed by another name: "[a,]" is
                // an error while "[]" is the empty set.
                std::u16string n = word();
                checkedName(n, false, false);
                v.names.push_back(rtl::String(n));
                if (peek() == u']') {
                    ++m_pos;
                    return v;
                }
                expect(u',');
            }
        }
        if (c == u'(') {
            // The depth limit is needed although a list inside a list is refused below: that test
            // runs only after the inner list has been parsed, so a long run of "(" would otherwise
            // recurse without bound.
            if (depth >= kMaxDepth)
                fail(u"zbyt głębokie zagnieżdżenie");
            ++m_pos;
            v.tag = vtList;
            while (peek() != u')') {
                if (m_pos >= m_s.size())
                    fail(u"niezamknięta lista");
                v.list.push_back(scalar(depth + 1));
                if (v.list.back().tag == vtList)
                    fail(u"lista w liście");
            }
            ++m_pos;
            return v;
        }
        if (c == u'{') {
            ++m_pos;
            v.tag = vtBinary;
            for (;;) {
                char16_t h = peek();
                if (h == u'}') {
                    ++m_pos;
                    return v;
                }
                // Digits are taken in pairs. Blanks may separate pairs but not split one, and at
                // the end of the text hexNumber finds no digit and fails, which ends an unclosed
                // block.
                v.bytes.push_back(char(hexNumber(2)));
            }
        }
        if (c == u'@') {
            ++m_pos;
            v.tag = vtReference;
            v.s = rtl::String(word(true));
            checkedName(v.s.str(), false, true);
            return v;
        }
        // After & the word skips the keyword tests and becomes an identifier whatever its
        // spelling.
        bool escaped = false;
        if (c == u'&') {
            ++m_pos;
            escaped = true;
        }
        std::u16string w = word();
        if (!escaped) {
            if (w == u"True" || w == u"False") {
                v.tag = w == u"True" ? vtTrue : vtFalse;
                return v;
            }
            if (w == u"Null" || w == u"Unassigned" || w == u"nil") {
                v.tag = w == u"Null" ? vtNull : w == u"nil" ? vtNil : vtEmpty;
                return v;
            }
            if (w == u"Chr") {
                expect(u'(');
                Value n = number();
                // The tag is checked first, because only the integer tags say that n.i holds the
                // number; the range is that of one UTF-16 unit.
                if (n.tag != vtInt8 && n.tag != vtInt16 && n.tag != vtInt32)
                    fail(u"nieprawidłowy znak");
                if (n.i < 0 || n.i > 0xFFFF)
                    fail(u"nieprawidłowy znak");
                expect(u')');
                v.tag = vtChar;
                v.i = n.i;
                return v;
            }
        }
        checkedName(w, false, false);
        v.tag = vtIdent;
        v.s = rtl::String(w);
        return v;
    }

    // A limit of 2 means exactly two digits, a limit of 16 means one to sixteen. Sixteen digits
    // fill 64 bits, so nothing is shifted out; a further digit stays unread and fails at the
    // caller's "]".
    uint64_t hexNumber(size_t maxDigits)
    {
        skipBlanks();
        uint64_t v = 0;
        size_t n = 0;
        while (n < maxDigits && m_pos < m_s.size()) {
            char16_t h = m_s[m_pos];
            int d = h >= u'0' && h <= u'9'   ? h - u'0'
                    : h >= u'A' && h <= u'F' ? h - u'A' + 10
                    : h >= u'a' && h <= u'f' ? h - u'a' + 10
                                             : -1;
            if (d < 0)
                break;
            v = (v << 4) | uint64_t(d);
            ++m_pos;
            ++n;
        }
        if (n == 0 || (maxDigits == 2 && n != 2))
            fail(u"nieprawidłowa liczba szesnastkowa");
        return v;
    }

    void rawBytes(void *dest, size_t n)
    {
        uint8_t *b = static_cast<uint8_t *>(dest);
        for (size_t k = 0; k < n; ++k) {
            if (m_pos + 2 > m_s.size())
                fail(u"nieprawidłowa liczba szesnastkowa");
            b[k] = uint8_t(hexNumber(2));
        }
    }

    // Returns an integer, double, extended or currency value, chosen by prefix, by a point or
    // exponent, and by suffix.
    Value number()
    {
        Value v;
        skipBlanks();
        if (at(m_pos) == u'D' && at(m_pos + 1) == u'$') {
            m_pos += 2;
            v.tag = vtDouble;
            rawBytes(&v.d, 8);
            return v;
        }
        if (at(m_pos) == u'X' && at(m_pos + 1) == u'$') {
            m_pos += 2;
            v.tag = vtExtended;
            unsigned char b[16] = {};
            rawBytes(b, 10);
            std::memcpy(&v.x, b, sizeof v.x < 16 ? sizeof v.x : 16);
            return v;
        }
        size_t start = m_pos;
        std::string s;
        while (m_pos < m_s.size()) {
            char16_t ch = m_s[m_pos];
            // A sign belongs to the number only at its start or right after the exponent letter,
            // so "1e+20" is one token while a "+" elsewhere ends it.
            bool sign = (ch == u'-' || ch == u'+') &&
                        (m_pos == start || m_s[m_pos - 1] == u'e' || m_s[m_pos - 1] == u'E');
            if (!((ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'e' || ch == u'E' || sign))
                break;
            s.push_back(char(ch));
            ++m_pos;
        }
        if (s.empty() || s == "-")
            fail(u"nieprawidłowa liczba");
        const char *b = s.data(), *e = s.data() + s.size();
        bool isFloat = s.find_first_of(".eE") != std::string::npos;
        char16_t suffix = at(m_pos);
        // Tested before the integer and float split because an amount may be written either way,
        // "12c" or "12.34c". It is parsed from its digits, without the rounding a binary double
        // would bring.
        if (suffix == u'c') {
            ++m_pos;
            v.tag = vtCurrency;
            v.i = currencyUnits(s);
            return v;
        }
        // A number its type cannot hold is an error: from_chars then leaves the value as it
        // was (0), which would read as a different number.
        auto check = [&](std::from_chars_result r, const char16_t *bad) {
            // Parsing must use up the whole token: for "1.2.3" from_chars stops after "1.2", and
            // the rest makes it an error.
            if (r.ptr != e)
                fail(bad);
            if (r.ec == std::errc::result_out_of_range)
                fail(u"liczba poza zakresem: " + std::u16string(s.begin(), s.end()));
        };
        if (isFloat) {
            if (suffix == u'x') {
                ++m_pos;
                v.tag = vtExtended;
                check(std::from_chars(b, e, v.x), u"nieprawidłowa liczba");
            } else {
                v.tag = vtDouble;
                check(std::from_chars(b, e, v.d), u"nieprawidłowa liczba");
            }
            return v;
        }
        int64_t i = 0;
        check(std::from_chars(b, e, i), u"nieprawidłowa liczba całkowita");
        // Picks the smallest tag; a suffix may then set another one, provided the number fits.
        // 42_64 keeps the value with the wide tag, 300_8 is refused.
        v = Value::ofInt(i);
        if (suffix == u'_') {
            ++m_pos;
            std::u16string w = word();
            uint8_t tag = w == u"8"    ? vtInt8
                          : w == u"16" ? vtInt16
                          : w == u"32" ? vtInt32
                          : w == u"64" ? vtInt64
                                       : 0;
            int64_t lo = tag == vtInt8 ? INT8_MIN : tag == vtInt16 ? INT16_MIN : INT32_MIN;
            int64_t hi = tag == vtInt8 ? INT8_MAX : tag == vtInt16 ? INT16_MAX : INT32_MAX;
            if (!tag || (tag != vtInt64 && (i < lo || i > hi)))
                fail(u"nieprawidłowy rozmiar liczby");
            v.tag = tag;
        }
        return v;
    }

    // Turns decimal digits into ten-thousandths exactly. "12.34" collects 1234 with two decimals,
    // and the two missing places multiply it to 123400. A fifth decimal, a second point or an
    // exponent is an error.
    int64_t currencyUnits(const std::string &s)
    {
        size_t k = 0;
        bool neg = false;
        if (k < s.size() && s[k] == '-') {
            neg = true;
            ++k;
        }
        // 128 bits leave room to spare: the check in the loop stops growth just above 2^64, and
        // scaling by at most 10000 after it still fits.
        unsigned __int128 units = 0;
        int frac = -1;
        for (; k < s.size(); ++k) {
            if (s[k] == '.' && frac < 0) {
                frac = 0;
                continue;
            }
            if (s[k] < '0' || s[k] > '9' || frac >= 4)
                fail(u"nieprawidłowa kwota");
            units = units * 10 + unsigned(s[k] - '0');
            if (frac >= 0)
                ++frac;
            if (units > (unsigned __int128)1 << 64)
                fail(u"kwota poza zakresem");
        }
        for (int f = frac < 0 ? 0 : frac; f < 4; ++f)
            units *= 10;
        // The negative side reaches one unit further, as int64 does; the unsigned negation below
        // then gives its smallest value without overflow.
        if (units > (unsigned __int128)INT64_MAX + (neg ? 1 : 0))
            fail(u"kwota poza zakresem");
        return neg ? int64_t(0 - uint64_t(units)) : int64_t(uint64_t(units));
    }

    // Quoted pieces, #n code units, joined by "+".
    std::u16string text(bool ansi)
    {
        std::u16string out;
        for (;;) {
            // Read without skipping blanks, so pieces join only when they touch or have a "+"
            // between them. That keeps 'a' 'b' in a list two separate items.
            char16_t c = at(m_pos);
            if (c == u'\'') {
                ++m_pos;
                for (;;) {
                    if (m_pos >= m_s.size())
                        fail(u"niezamknięty tekst");
                    char16_t ch = m_s[m_pos++];
                    if (ch == u'\'') {
                        // Two quotes in a row stand for one quote inside the text; a single one
                        // closes the piece.
                        if (at(m_pos) == u'\'') {
                            ++m_pos;
                            out.push_back(u'\'');
                            continue;
                        }
                        break;
                    }
                    if (ansi && ch >= 0x80)
                        fail(u"znak spoza ASCII w tekście 8-bitowym");
                    out.push_back(ch);
                }
            } else if (c == u'#') {
                ++m_pos;
                size_t start = m_pos;
                uint32_t n = 0;
                while (m_pos < m_s.size() && m_s[m_pos] >= u'0' && m_s[m_pos] <= u'9' &&
                       m_pos - start < 6)
                    n = n * 10 + uint32_t(m_s[m_pos++] - u'0');
                if (m_pos == start || n > (ansi ? 0xFFu : 0xFFFFu))
                    fail(u"nieprawidłowy kod znaku");
                out.push_back(char16_t(n));
            } else {
                // Looking for a "+" moves the cursor over blanks. If no further piece follows, the
                // cursor goes back to the end of the text, leaving whatever comes next to the
                // caller.
                size_t save = m_pos;
                if (peek() == u'+') {
                    ++m_pos;
                    char16_t next = peek();
                    if (next == u'\'' || next == u'#')
                        continue;
                }
                m_pos = save;
                return out;
            }
        }
    }

    // Takes a date, optionally a time, and optionally milliseconds after the time. Each %n tells
    // how far a step got: "2024-01-05 13:30:00" gives 10, then 9 more, which matches the length of
    // 19. Leftover characters are an error.
    double isoDate(const std::u16string &s)
    {
        int y, mo, d, h = 0, mi = 0, se = 0, ms = 0;
        std::string a = kxrb::utf16ToUtf8(s);
        int n = 0;
        int fields = std::sscanf(a.c_str(), "%d-%d-%d%n", &y, &mo, &d, &n);
        if (fields != 3)
            fail(u"nieprawidłowa data");
        if (size_t(n) < a.size()) {
            int m2 = 0;
            int f2 = std::sscanf(a.c_str() + n, " %d:%d:%d%n", &h, &mi, &se, &m2);
            if (f2 != 3)
                fail(u"nieprawidłowa data");
            n += m2;
            if (size_t(n) < a.size()) {
                int m3 = 0;
                if (std::sscanf(a.c_str() + n, ".%3d%n", &ms, &m3) != 1)
                    fail(u"nieprawidłowa data");
                n += m3;
            }
            if (size_t(n) != a.size())
                fail(u"nieprawidłowa data");
        }
        rtl::TDateTime v;
        try {
            v = rtl::EncodeDateTime(y, mo, d, h, mi, se, ms);
        } catch (const rtl::Exception &) {
            // The library's exception is replaced so that the error carries the line in the text.
            // fail does not return, so v is set whenever the return below is reached.
            fail(u"nieprawidłowa data");
        }
        return v;
    }

    std::u16string m_s;
    size_t m_pos = 0;
    BinaryOutput m_out;
};

// Takes everything from the current position to the end, so the input stream is left at its end,
// even when the data holds more than one template.
std::vector<uint8_t> allBytes(rtl::TStream &in)
{
    int64_t size = in.Size() - in.Position();
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    if (!bytes.empty())
        in.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    return bytes;
}

} // namespace

void BinaryToText(rtl::TStream &in, rtl::TStream &out)
{
    // The conversion finishes in memory before anything is written, so malformed input raises its
    // exception with the output stream untouched.
    std::vector<uint8_t> bytes = allBytes(in);
    std::string text = TextWriter(bytes.data(), bytes.size()).run();
    out.WriteBuffer(text.data(), int64_t(text.size()));
}

void TextToBinary(rtl::TStream &in, rtl::TStream &out)
{
    std::vector<uint8_t> bytes = allBytes(in);
    // The text form is UTF-8, as TextWriter produces it. It is parsed as UTF-16 so that #n codes
    // and the characters of a string are the same units.
    std::u16string text = kxrb::utf8ToUtf16(
        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    std::vector<uint8_t> binary = TextReader(std::move(text)).run();
    out.WriteBuffer(binary.data(), int64_t(binary.size()));
}

} // namespace engine
