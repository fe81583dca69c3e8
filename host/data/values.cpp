/*
 * Conversions of cell values, variants and text forms (see values.h).
 */
#include "data/values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "procs/text.h"

namespace kxhost
{

namespace
{

// Converts between variants, native numbers, dates and the texts the host shows or stores. Texts
// read as numbers pass through narrow and trimmed before std::from_chars, and the variant
// functions build on the same parsers and formatters, with variantInteger tried first for whole
// numbers. Dates are day counts with the time as a fraction; daysFromCivil and civilFromDays are
// inverse steps used by the ISO parser and formatter. Parsers answer unreadable text with nullopt,
// which variantToDouble turns into 0.
std::string narrow(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s) {
        // One character outside ASCII empties the whole result, which parseFloat and parseInteger
        // then report as no number.
        if (c > 0x7F)
            return {};
        out.push_back(char(c));
    }
    return out;
}

// Without a copy, for texts read on every record (a date field's stored text).
std::string_view trimmedView(std::string_view s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string trimmed(std::string_view s)
{
    return std::string(trimmedView(s));
}

// Days from 1899-12-30 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February count as months of the previous year, so a leap day is the last day of
    // the shifted year and needs no special case below.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of the year counted from 1 March: 1 March gives 0, 1 April gives (153 * 1 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days; 719468 moves the origin to 1970-01-01 and 25569 on to
    // 1899-12-30, which itself yields 0.
    return era * 146097 + int64_t(doe) - 719468 + 25569; // 1970-01-01 is day 25569
}

void civilFromDays(int64_t z, int64_t &y, unsigned &m, unsigned &d)
{
    // Undoes the two offsets of daysFromCivil in reverse order; both functions must keep the same
    // constants.
    z -= 25569;
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index from March: 0 to 9 are March to December, 10 and 11 are January and February,
    // for which the year is raised again at the end.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

} // namespace

bool variantIsNull(const KxVariant &v)
{
    uint16_t t = v.vt & kxvarTypeMask;
    return t == kxvarEmpty || t == kxvarNull;
}

std::optional<int64_t> variantInteger(const KxVariant &v)
{
    switch (v.vt) {
    case kxvarSmallint:
        return v.vSmallint;
    case kxvarInteger:
        return v.vInteger;
    case kxvarShortInt:
        return v.vShortInt;
    case kxvarByte:
        return v.vByte;
    case kxvarWord:
        return v.vWord;
    case kxvarLongWord:
        return v.vLongWord;
    case kxvarInt64:
        return v.vInt64;
    case kxvarUInt64:
        return int64_t(v.vUInt64);
    case kxvarBoolean:
        return v.vBoolean ? 1 : 0;
    case kxvarOleStr:
    case kxvarUString:
    case kxvarString:
        // Only a whole-number text counts here: "12" gives 12, while "12,5" gives nullopt and
        // leaves the caller to try it as a double.
        return parseInteger(variantToText(v));
    default:
        return std::nullopt;
    }
}

double variantToDouble(const KxVariant &v)
{
    switch (v.vt) {
    case kxvarSingle:
        return v.vSingle;
    case kxvarDouble:
        return v.vDouble;
    case kxvarDate:
        return v.vDate;
    case kxvarCurrency:
        // Currency is an integer count of ten-thousandths: 25000 is 2.5.
        return double(v.vCurrency) / 10000.0;
    case kxvarOleStr:
    case kxvarUString:
    case kxvarString:
        return parseFloat(variantToText(v)).value_or(0.0);
    default:
        return double(variantInteger(v).value_or(0));
    }
}

int64_t variantToInt64(const KxVariant &v)
{
    if (std::optional<int64_t> x = variantInteger(v))
        return *x;
    // Reached by reals, currency, dates and texts with a fraction. llround rounds halves away from
    // zero, so "12,5" gives 13; infinities and NaN give 0 because llround has no defined result
    // for them.
    double d = variantToDouble(v);
    return std::isfinite(d) ? int64_t(std::llround(d)) : 0;
}

bool variantToBool(const KxVariant &v)
{
    if (v.vt == kxvarOleStr || v.vt == kxvarUString || v.vt == kxvarString) {
        std::u16string t = variantToText(v);
        if (comparePolishIgnoreCase(t, u"true") == 0 || comparePolishIgnoreCase(t, u"tak") == 0)
            return true;
        // Other texts count by their number: "1" is true, while "0" and a text that is no number
        // are false.
        return variantToDouble(v) != 0;
    }
    return variantToDouble(v) != 0;
}

std::u16string variantToText(const KxVariant &v)
{
    switch (v.vt) {
    case kxvarOleStr:
        return std::u16string(v.vOleStr ? v.vOleStr : u"", size_t(kxOleStrLength(v.vOleStr)));
    case kxvarUString:
        return std::u16string(viewOf(v.vUString));
    case kxvarString:
        return fromCp1250(
            std::string_view(v.vString ? v.vString : "", size_t(kxAnsiLength(v.vString))));
    case kxvarSingle:
    case kxvarDouble:
        return formatFloat(variantToDouble(v));
    case kxvarCurrency:
        return formatCurrency(v.vCurrency);
    // A value without a time part shows the date alone: 45352.0 is "2024-03-01", 45352.5 is
    // "2024-03-01 12:00:00".
    case kxvarDate:
        return kxrb::utf8ToUtf16(formatIsoDateTime(
            v.vDate, v.vDate == std::floor(v.vDate) ? DateTimePart::Date : DateTimePart::DateTime));
    case kxvarBoolean:
        return v.vBoolean ? u"True" : u"False";
    case kxvarEmpty:
    case kxvarNull:
        return {};
    default:
        if (std::optional<int64_t> x = variantInteger(v))
            return kxrb::utf8ToUtf16(std::to_string(*x));
        return {};
    }
}

KxCurrency variantToCurrency(const KxVariant &v)
{
    if (v.vt == kxvarCurrency)
        return v.vCurrency;
    // Integers and booleans are scaled as int64_t, which avoids the rounding of large values in a
    // double. Texts are kept out, although variantInteger reads them, and go through the double
    // below.
    if (std::optional<int64_t> x = variantInteger(v);
        x && v.vt != kxvarOleStr && v.vt != kxvarUString && v.vt != kxvarString)
        return *x * 10000;
    return KxCurrency(std::llround(variantToDouble(v) * 10000.0));
}

std::u16string formatFloat(double x)
{
    if (!std::isfinite(x))
        return std::isnan(x) ? u"NAN" : (x > 0 ? u"INF" : u"-INF");
    char buf[64];
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // double, always with a point whatever the locale.
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    std::string s(buf, r.ptr);
    std::u16string out;
    for (char c : s)
        out.push_back(c == '.' ? u',' : char16_t(c));
    return out;
}

std::optional<double> parseFloat(std::u16string_view text)
{
    std::string s = trimmed(narrow(text));
    for (char &c : s)
        if (c == ',')
            c = '.';
    if (s.empty())
        return std::nullopt;
    double x = 0;
    // from_chars does not accept a leading plus, so it is stepped over.
    const char *b = s.data() + (s[0] == '+' ? 1 : 0);
    auto r = std::from_chars(b, s.data() + s.size(), x);
    // The number must reach the end of the text: "12 kg" is refused, not read as 12.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return x;
}

std::optional<int64_t> parseInteger(std::u16string_view text)
{
    std::string s = trimmed(narrow(text));
    if (s.empty())
        return std::nullopt;
    int64_t x = 0;
    const char *b = s.data() + (s[0] == '+' ? 1 : 0);
    auto r = std::from_chars(b, s.data() + s.size(), x);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return x;
}

std::u16string formatCurrency(KxCurrency c)
{
    bool neg = c < 0;
    // Negated as unsigned, since the lowest int64_t has no positive counterpart and negating it
    // would overflow.
    uint64_t a = neg ? uint64_t(0) - uint64_t(c) : uint64_t(c);
    std::string s = std::to_string(a / 10000);
    uint64_t frac = a % 10000;
    if (frac) {
        char buf[8];
        // The leading zeros carry the value: 20500 has the fraction 500, printed as "0500", cut to
        // "05" and shown as "2,05".
        std::snprintf(buf, sizeof buf, "%04u", unsigned(frac));
        std::string f(buf);
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        s += "," + f;
    }
    return kxrb::utf8ToUtf16((neg ? "-" : "") + s);
}

std::optional<KxDateTime> parseIsoDateTime(std::string_view text)
{
    const std::string_view s = trimmedView(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double sec = 0;
    bool hasDate = false;
    size_t pos = 0;
    // Reads exactly the given number of digits and moves pos past them; on failure both pos and
    // out stay unchanged.
    auto readInt = [&](int digits, int &out) {
        if (pos + size_t(digits) > s.size())
            return false;
        int v = 0;
        for (int k = 0; k < digits; ++k) {
            char c = s[pos + size_t(k)];
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        out = v;
        pos += size_t(digits);
        return true;
    };
    // The length test comes first and keeps the fixed indexes, and the reads of the date below,
    // inside the text.
    if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
        if (!readInt(4, y) || s[pos++] != '-' || !readInt(2, mo) || s[pos++] != '-' ||
            !readInt(2, d))
            return std::nullopt;
        if (mo < 1 || mo > 12 || d < 1 || d > 31)
            return std::nullopt;
        hasDate = true;
        if (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T'))
            ++pos;
    }
    if (pos < s.size()) {
        if (!readInt(2, h) || pos >= s.size() || s[pos++] != ':' || !readInt(2, mi))
            return std::nullopt;
        if (pos < s.size() && s[pos] == ':') {
            ++pos;
            size_t end = pos;
            while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == '.'))
                ++end;
            // Only digits and points are handed over, so an exponent or sign ends the seconds and
            // fails the end-of-text check below. No digits at all after the colon is an error.
            auto r = std::from_chars(s.data() + pos, s.data() + end, sec);
            if (r.ec != std::errc())
                return std::nullopt;
            pos = end;
        }
        if (pos != s.size() || h > 23 || mi > 59 || sec >= 60)
            return std::nullopt;
    } else if (!hasDate) {
        return std::nullopt;
    }
    // A time alone falls on day 0: "12:30" gives 12.5 / 24, about 0.5208.
    double day = hasDate ? double(daysFromCivil(y, unsigned(mo), unsigned(d))) : 0.0;
    double frac = (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
    return day >= 0 ? day + frac : day - frac; // negative dates count the time backwards
}

std::string formatIsoDateTime(KxDateTime t, DateTimePart part)
{
    // Mirrors the parser's rule for negative dates: -1.25 splits into day -1 and 0.25, which is
    // 1899-12-29 06:00:00.
    double day = std::trunc(t);
    double frac = std::fabs(t - day);
    int64_t secs = std::llround(frac * 86400.0);
    // Rounding to whole seconds can fill the day: 23:59:59.6 on a positive date becomes 86400
    // seconds, shown as 00:00:00 of the next date.
    if (secs >= 86400) {
        secs -= 86400;
        day += t >= 0 ? 1 : -1;
    }
    int64_t y;
    unsigned m, d;
    civilFromDays(int64_t(day), y, m, d);
    char buf[48];
    if (part == DateTimePart::Date)
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", (long long)y, m, d);
    else if (part == DateTimePart::Time)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(secs / 3600), int(secs / 60 % 60),
                      int(secs % 60));
    else
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d", (long long)y, m, d,
                      int(secs / 3600), int(secs / 60 % 60), int(secs % 60));
    return buf;
}

// ---- texts ----

KxStr newTextUtf8(std::string_view s)
{
    // Decoded on the stack for the usual short field text; never more units than bytes.
    char16_t local[256];
    std::u16string buffer;
    char16_t *out = local;
    if (s.size() > std::size(local)) {
        buffer.resize(s.size());
        out = buffer.data();
    }
    // The length is the count of units written, not the byte count: "ż" is two bytes but one unit.
    return kxStrNew(out, int32_t(kxrb::utf8ToUtf16Into(s, out)));
}

} // namespace kxhost
