/*
 * Number texts: parsing and formatting.
 *
 * Everything works on decimal digit strings (detail::Decimal) built with std::to_chars and read
 * with std::from_chars, which ignore the C locale: a host or GUI toolkit that calls setlocale
 * must not change how the library writes or reads numbers.
 */
#include "rtl/numconv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "rtl/casemap.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/textscan.h"

namespace rtl
{

namespace detail
{

namespace
{

void stripTrailingZeros(Decimal &d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// Powers of ten a double holds exactly.
constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The 15 significant digits of |v| without the general conversion, for the usual report value
// that is a short decimal (an amount, a quantity, an identifier): the first r / 10^k that gives
// v back exactly is a decimal of at most 15 digits on v's double, and no other such decimal
// lies that close (15-digit decimals are further apart than doubles), so it is the 15-digit
// rounding of v. False when v is no such decimal.
bool shortDecimal(double v, Decimal &d)
{
    const double mag = std::fabs(v);
    if (!(mag >= 1e-6 && mag < 1e15))
        return false;
    for (int k = 0; k < 16; ++k) {
        const double scaled = mag * kPow10[k];
        if (scaled >= 1e15)
            return false;
        const double r = std::nearbyint(scaled);
        if (r / kPow10[k] != mag)
            continue;
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, uint64_t(r));
        d.negative = v < 0;
        d.digits.assign(buf, res.ptr);
        d.exponent = int(res.ptr - buf) - k;
        return true;
    }
    return false;
}

} // namespace

Decimal roundToSignificantDigits(Decimal d, int significant);

Decimal decimalOf(double v, int significant)
{
    Decimal d;
    if (v == 0 || !std::isfinite(v))
        return d;
    if (significant < 1)
        significant = 1;
    if (significant > 17)
        significant = 17;
    // Fewer digits than a double holds: take 15 and round those half away from zero, so that
    // 1234.5 to four digits is 1235 (the correctly rounded 1234 would surprise a user).
    if (significant < 15)
        return roundToSignificantDigits(decimalOf(v, 15), significant);
    if (significant == 15 && shortDecimal(v, d)) {
        stripTrailingZeros(d);
        return d;
    }
    d.negative = v < 0;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                             significant - 1);
    std::string_view t(buf, size_t(res.ptr - buf));
    size_t e = t.find('e');
    for (char c : t.substr(0, e))
        if (c != '.')
            d.digits.push_back(c);
    int exp10 = 0;
    std::string_view es = t.substr(e + 1);
    if (!es.empty() && es[0] == '+')
        es.remove_prefix(1);
    std::from_chars(es.data(), es.data() + es.size(), exp10);
    d.exponent = exp10 + 1;
    stripTrailingZeros(d);
    return d;
}

Decimal decimalOf(Currency c)
{
    Decimal d;
    if (c.units == 0)
        return d;
    d.negative = c.units < 0;
    uint64_t u = d.negative ? uint64_t(0) - uint64_t(c.units) : uint64_t(c.units);
    d.digits = std::to_string(u);
    d.exponent = int(d.digits.size()) - 4;
    stripTrailingZeros(d);
    return d;
}

Decimal roundToDecimals(Decimal d, int decimals)
{
    long keep = long(d.exponent) + decimals;
    if (d.digits.empty() || keep >= long(d.digits.size()))
        return d;
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return d;
    }
    bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9')
            d.digits[size_t(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    stripTrailingZeros(d);
    return d;
}

Decimal roundToSignificantDigits(Decimal d, int significant)
{
    int decimals = significant - d.exponent;
    return roundToDecimals(std::move(d), decimals);
}

namespace
{

// Rounds to `significant` digits in total (half away from zero).
Decimal roundToSignificant(Decimal d, int significant)
{
    return roundToSignificantDigits(std::move(d), significant);
}

std::u16string ascii(std::string_view s)
{
    return std::u16string(s.begin(), s.end());
}

// The integer digits (at least minInt of them, zero-padded) and the fraction digits (maxFrac
// positions, trailing zeros dropped down to minFrac) of an already rounded decimal.
void splitDigits(const Decimal &d, int minInt, int minFrac, int maxFrac, std::string &intPart,
                 std::string &fracPart)
{
    intPart.clear();
    fracPart.clear();
    for (int i = 0; i < d.exponent; ++i)
        intPart.push_back(size_t(i) < d.digits.size() ? d.digits[size_t(i)] : '0');
    if (int(intPart.size()) < minInt)
        intPart.insert(0, size_t(minInt) - intPart.size(), '0');
    for (int i = 0; i < maxFrac; ++i) {
        long pos = long(d.exponent) + i;
        fracPart.push_back(pos >= 0 && size_t(pos) < d.digits.size() ? d.digits[size_t(pos)] : '0');
    }
    while (int(fracPart.size()) > minFrac && fracPart.back() == '0')
        fracPart.pop_back();
}

std::u16string groupThousands(const std::string &intPart, char16_t sep)
{
    std::u16string out;
    for (size_t i = 0; i < intPart.size(); ++i) {
        out.push_back(char16_t(intPart[i]));
        size_t fromRight = intPart.size() - 1 - i;
        if (sep && fromRight > 0 && fromRight % 3 == 0)
            out.push_back(sep);
    }
    return out;
}

std::u16string fixedText(const Decimal &rounded, int minFrac, int maxFrac, bool thousands,
                         const TFormatSettings &fs)
{
    std::string ip, fp;
    splitDigits(rounded, 1, minFrac, maxFrac, ip, fp);
    std::u16string out = groupThousands(ip, thousands ? fs.ThousandSeparator : 0);
    if (!fp.empty()) {
        out.push_back(fs.DecimalSeparator);
        out += ascii(fp);
    }
    return out;
}

std::u16string exponentText(int exp10, bool alwaysSign, int minDigits)
{
    std::u16string out = u"E";
    if (exp10 < 0)
        out.push_back(u'-');
    else if (alwaysSign)
        out.push_back(u'+');
    std::string n = std::to_string(exp10 < 0 ? -exp10 : exp10);
    if (int(n.size()) < minDigits)
        n.insert(0, size_t(minDigits) - n.size(), '0');
    return out + ascii(n);
}

std::u16string generalText(const Decimal &d, int precision, int expDigits,
                           const TFormatSettings &fs)
{
    if (d.digits.empty())
        return u"0";
    std::u16string out;
    if (d.negative)
        out.push_back(u'-');
    if (d.exponent > precision || d.exponent < -3) {
        out.push_back(char16_t(d.digits[0]));
        if (d.digits.size() > 1) {
            out.push_back(fs.DecimalSeparator);
            out += ascii(std::string_view(d.digits).substr(1));
        }
        return out + exponentText(d.exponent - 1, false, expDigits);
    }
    return out +
           fixedText(d, 0, int(d.digits.size()) + (d.exponent < 0 ? -d.exponent : 0), false, fs);
}

std::u16string scientificText(Decimal d, int precision, int expDigits, const TFormatSettings &fs)
{
    d = roundToSignificant(d, precision);
    std::string digits = d.digits;
    digits.resize(size_t(precision), '0');
    std::u16string out;
    if (d.negative && !d.digits.empty())
        out.push_back(u'-');
    out.push_back(char16_t(digits[0]));
    if (precision > 1) {
        out.push_back(fs.DecimalSeparator);
        out += ascii(std::string_view(digits).substr(1));
    }
    return out + exponentText(d.digits.empty() ? 0 : d.exponent - 1, true, expDigits);
}

std::u16string currencyText(const std::u16string &number, bool negative, const TFormatSettings &fs)
{
    const std::u16string cur(fs.CurrencyString.view());
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 0:
            return cur + number;
        case 1:
            return number + cur;
        case 2:
            return cur + u" " + number;
        default:
            return number + u" " + cur;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0:
        return u"(" + cur + number + u")";
    case 1:
        return u"-" + cur + number;
    case 2:
        return cur + u"-" + number;
    case 3:
        return cur + number + u"-";
    case 4:
        return u"(" + number + cur + u")";
    case 5:
        return u"-" + number + cur;
    case 6:
        return number + u"-" + cur;
    case 7:
        return number + cur + u"-";
    case 8:
        return u"-" + number + u" " + cur;
    case 9:
        return u"-" + cur + u" " + number;
    case 10:
        return number + u" " + cur + u"-";
    case 11:
        return cur + u" " + number + u"-";
    case 12:
        return cur + u" -" + number;
    case 13:
        return number + u"- " + cur;
    case 14:
        return u"(" + cur + u" " + number + u")";
    default:
        return u"(" + number + u" " + cur + u")";
    }
}

std::u16string formatDecimal(const Decimal &d, TFloatFormat format, int precision, int digits,
                             const TFormatSettings &fs)
{
    if (digits < 0)
        digits = 0;
    switch (format) {
    case ffGeneral:
        return generalText(d, precision, digits > 4 ? 0 : digits, fs);
    case ffExponent:
        return scientificText(d, precision, digits > 4 ? 4 : digits, fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        if (d.exponent > precision && format == ffFixed)
            return scientificText(d, precision, 0, fs);
        if (digits > 18)
            digits = 18;
        Decimal r = roundToDecimals(d, digits);
        bool neg = r.negative && !r.digits.empty();
        std::u16string n = fixedText(r, digits, digits, format != ffFixed, fs);
        if (format == ffCurrency)
            return currencyText(n, neg, fs);
        return neg ? u"-" + n : n;
    }
    }
    return {};
}

String specialText(double v)
{
    if (std::isnan(v))
        return String(u"NAN");
    return String(v < 0 ? u"-INF" : u"INF");
}

// ---- FormatFloat pictures ------------------------------------------------------------------

struct Picture {
    std::u16string_view text;
    int intPlaceholders = 0;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool thousands = false;
    bool scientific = false;
    // Only placeholders, thousands commas and at most one point, with a placeholder before
    // any point (the usual "#,##0.00"): the text is the digits, grouped, and the fraction.
    bool plain = false;
};

// The positive, negative and zero sections; any after the third are never used. Kept in
// place rather than in a vector: a picture is split for every value formatted.
struct Sections {
    std::u16string_view part[3];
    size_t count = 0;
};

Sections splitSections(std::u16string_view pic)
{
    Sections out;
    size_t start = 0;
    char16_t quote = 0;
    for (size_t i = 0; i < pic.size() && out.count < 2; ++i) {
        char16_t c = pic[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out.part[out.count++] = pic.substr(start, i - start);
            start = i + 1;
        }
    }
    // The third section ends at the next separator, if there is one.
    std::u16string_view rest = pic.substr(start);
    if (out.count == 2) {
        char16_t q = 0;
        for (size_t i = 0; i < rest.size(); ++i) {
            char16_t c = rest[i];
            if (q) {
                if (c == q)
                    q = 0;
            } else if (c == u'"' || c == u'\'') {
                q = c;
            } else if (c == u';') {
                rest = rest.substr(0, i);
                break;
            }
        }
    }
    out.part[out.count++] = rest;
    return out;
}

bool isExponentAt(std::u16string_view s, size_t i)
{
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() &&
           (s[i + 1] == u'+' || s[i + 1] == u'-');
}

Picture analyse(std::u16string_view text)
{
    Picture p;
    p.text = text;
    bool afterPoint = false;
    int firstZero = -1, fracCount = 0, lastFracZero = 0;
    char16_t quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (isExponentAt(text, i)) {
            p.scientific = true;
            break;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            p.thousands = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++fracCount;
                if (c == u'0')
                    lastFracZero = fracCount;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = p.intPlaceholders;
                ++p.intPlaceholders;
            }
        }
    }
    p.minInt = firstZero < 0 ? 0 : p.intPlaceholders - firstZero;
    p.maxFrac = fracCount;
    p.minFrac = lastFracZero;
    p.plain =
        !p.scientific && p.intPlaceholders > 0 && std::count(text.begin(), text.end(), u'.') <= 1 &&
        std::all_of(text.begin(), text.end(),
                    [](char16_t c) { return c == u'#' || c == u'0' || c == u',' || c == u'.'; });
    if (p.plain && text.find(u'.') != std::u16string_view::npos &&
        text.substr(0, text.find(u'.')).find_first_of(u"#0") == std::u16string_view::npos)
        p.plain = false;
    return p;
}

// True when d has digits beyond `decimals` places after the point (roundToDecimals would
// change it).
bool needsRounding(const Decimal &d, int decimals)
{
    return !d.digits.empty() && long(d.exponent) + decimals < long(d.digits.size());
}

// A plain picture ("#,##0.00") shows the digits, grouped, and the fraction: written straight
// from the decimal's digits (already rounded to the picture's places), as the general walk
// would write them. False, with nothing written, for a number too long for the buffer.
bool plainText(const Picture &p, const Decimal &d, bool withSign, const TFormatSettings &fs,
               std::u16string &out)
{
    const int size = int(d.digits.size());
    const int intLen = std::max(d.exponent, 0);
    const int len = std::max(intLen, p.minInt);
    char16_t text[96];
    if (size_t(len) + size_t(len) / 3 + size_t(p.maxFrac) + 3 > sizeof text / sizeof *text)
        return false;
    size_t at = 0;
    if (withSign)
        text[at++] = u'-';
    const char16_t sep = p.thousands ? fs.ThousandSeparator : 0;
    for (int k = 0; k < len; ++k) {
        const int i = k - (len - intLen); // zeros up to minInt come first
        text[at++] = i >= 0 && i < size ? char16_t(d.digits[size_t(i)]) : u'0';
        const int fromRight = len - 1 - k;
        if (sep && fromRight > 0 && fromRight % 3 == 0)
            text[at++] = sep;
    }
    // The fraction's places, trailing zeros dropped down to the picture's minimum.
    int fracLen = p.maxFrac;
    auto fracDigit = [&](int k) {
        const long pos = long(d.exponent) + k;
        return pos >= 0 && pos < size ? char16_t(d.digits[size_t(pos)]) : u'0';
    };
    while (fracLen > p.minFrac && fracDigit(fracLen - 1) == u'0')
        --fracLen;
    if (fracLen > 0) {
        text[at++] = fs.DecimalSeparator;
        for (int k = 0; k < fracLen; ++k)
            text[at++] = fracDigit(k);
    }
    out.append(text, at);
    return true;
}

// Appends source shown through p to out (source already rounded for p, or to be rounded).
void applyPicture(const Picture &p, const Decimal &source, bool withSign, const TFormatSettings &fs,
                  std::u16string &out)
{
    std::string ip, fp;
    std::u16string expText;
    if (p.scientific) {
        int intDigits = p.intPlaceholders > 0 ? p.intPlaceholders : 1;
        Decimal r = roundToSignificant(source, intDigits + p.maxFrac);
        int exp10 = r.digits.empty() ? 0 : r.exponent - intDigits;
        Decimal m = r;
        m.exponent = intDigits;
        splitDigits(m, p.minInt, p.minFrac, p.maxFrac, ip, fp);
        // The exponent token: E+ always shows the sign, E- only a minus; then its zeros.
        size_t e = 0;
        char16_t quote = 0;
        for (; e < p.text.size(); ++e) {
            char16_t c = p.text[e];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (isExponentAt(p.text, e)) {
                break;
            }
        }
        int zeros = 0;
        for (size_t k = e + 2; k < p.text.size() && p.text[k] == u'0'; ++k)
            ++zeros;
        expText = exponentText(exp10, p.text[e + 1] == u'+', zeros > 4 ? 4 : zeros);
        expText[0] = p.text[e];
    } else {
        if (needsRounding(source, p.maxFrac)) {
            splitDigits(roundToDecimals(source, p.maxFrac), p.minInt, p.minFrac, p.maxFrac, ip, fp);
        } else {
            if (p.plain && plainText(p, source, withSign, fs, out))
                return;
            splitDigits(source, p.minInt, p.minFrac, p.maxFrac, ip, fp);
        }
    }

    if (withSign)
        out.push_back(u'-');
    const int n = p.intPlaceholders;
    const int len = int(ip.size());
    char16_t sep = p.thousands ? fs.ThousandSeparator : 0;
    auto putDigit = [&](int indexInIp) {
        if (indexInIp < 0 || indexInIp >= len)
            return;
        out.push_back(char16_t(ip[size_t(indexInIp)]));
        int fromRight = len - 1 - indexInIp;
        if (sep && fromRight > 0 && fromRight % 3 == 0)
            out.push_back(sep);
    };
    int intSeen = 0, fracSeen = 0;
    bool afterPoint = false, pointDone = false, exponentDone = false;
    char16_t quote = 0;
    for (size_t i = 0; i < p.text.size(); ++i) {
        char16_t c = p.text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out.push_back(c);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (p.scientific && !exponentDone && isExponentAt(p.text, i)) {
            out += expText;
            ++i; // the sign
            while (i + 1 < p.text.size() && p.text[i + 1] == u'0')
                ++i;
            exponentDone = true;
        } else if (exponentDone && (c == u'0' || c == u'#' || c == u'.' || c == u',')) {
            // The mantissa's digits were all placed before the exponent: placeholders after
            // it have no digit to show (the analysis counted none of them).
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (fracSeen < int(fp.size()))
                    out.push_back(char16_t(fp[size_t(fracSeen)]));
                ++fracSeen;
            } else {
                if (intSeen == 0)
                    for (int k = 0; k < len - n; ++k)
                        putDigit(k); // digits beyond the placeholders go with the first one
                int fromRight = n - 1 - intSeen;
                if (fromRight < len)
                    putDigit(len - 1 - fromRight);
                ++intSeen;
            }
        } else if (c == u'.') {
            if (!pointDone) {
                if (n == 0)
                    for (int k = 0; k < len; ++k)
                        putDigit(k);
                if (!fp.empty())
                    out.push_back(fs.DecimalSeparator);
                pointDone = afterPoint = true;
            }
        } else if (c == u',') {
            // thousands flag only
        } else {
            out.push_back(c);
        }
    }
}

// A picture split into its sections and each section analysed. The text is the entry's own
// copy, which the sections and pictures point into.
struct AnalysedPicture {
    std::u16string text;
    size_t count = 0;
    Picture part[3];
};

// The analysis of a picture, kept for the few pictures a thread lately used: a report formats
// every value of a column through the same picture. Found by comparing the whole text.
const AnalysedPicture &analysedPicture(std::u16string_view picture)
{
    constexpr size_t kKept = 4;
    thread_local AnalysedPicture kept[kKept];
    thread_local size_t next = 0;
    for (const AnalysedPicture &a : kept)
        if (a.count && sameUnits(a.text, picture))
            return a;
    AnalysedPicture &a = kept[next];
    next = (next + 1) % kKept;
    a.text.assign(picture);
    const Sections sections = splitSections(a.text);
    a.count = sections.count;
    for (size_t i = 0; i < sections.count; ++i)
        a.part[i] = analyse(sections.part[i]);
    return a;
}

void formatPicture(std::u16string_view picture, const Decimal &d, const TFormatSettings &fs,
                   std::u16string &out)
{
    const AnalysedPicture &sections = analysedPicture(picture);
    size_t index = 0;
    if (d.negative && sections.count > 1 && !sections.part[1].text.empty())
        index = 1;
    const Picture &p = sections.part[index];
    // The usual value has no more places than the picture shows: it is used as it stands,
    // without a copy.
    Decimal roundedCopy;
    const bool round = p.scientific || needsRounding(d, p.maxFrac);
    if (round)
        roundedCopy = p.scientific
                          ? roundToSignificant(d, std::max(p.intPlaceholders, 1) + p.maxFrac)
                          : roundToDecimals(d, p.maxFrac);
    const Decimal &rounded = round ? roundedCopy : d;
    if (rounded.digits.empty()) {
        // A value that shows as zero takes the zero section, or the first one, never a sign.
        index = sections.count > 2 && !sections.part[2].text.empty() ? 2 : 0;
        applyPicture(sections.part[index], Decimal{}, false, fs, out);
        return;
    }
    // Rounding again to the same places leaves the digits as they are.
    applyPicture(p, rounded, index == 0 && d.negative, fs, out);
}

// The text of d through picture, built in a buffer the thread keeps (the result's storage is
// then the only allocation of a formatted value).
String pictureText(std::u16string_view picture, const Decimal &d, const TFormatSettings &fs)
{
    thread_local std::u16string out;
    out.clear();
    formatPicture(picture, d, fs, out);
    return String(out);
}

// ---- Parsing -------------------------------------------------------------------------------

std::u16string_view trimBlanks(std::u16string_view s)
{
    while (!s.empty() && s.front() == u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ')
        s.remove_suffix(1);
    return s;
}

// Reads "[sign]digits[sep digits][E[sign]digits]" into an ASCII text for from_chars.
bool numberToAscii(std::u16string_view s, const TFormatSettings &fs, std::string &out)
{
    s = trimBlanks(s);
    out.clear();
    size_t i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-')
            out.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        out.push_back(char(s[i++]));
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == fs.DecimalSeparator) {
        out.push_back('.');
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            out.push_back(char(s[i++]));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
        out.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            out.push_back(char(s[i++]));
        int expDigits = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            out.push_back(char(s[i++]));
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

bool parseInt64(std::u16string_view s, int64_t &value, int64_t lo, int64_t hi)
{
    size_t i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        neg = s[i++] == u'-';
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size())
        return false;
    uint64_t acc = 0;
    const uint64_t limit = neg ? uint64_t(-(lo + 1)) + 1 : uint64_t(hi);
    for (; i < s.size(); ++i) {
        char16_t c = s[i];
        int dgt;
        if (c >= u'0' && c <= u'9')
            dgt = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            dgt = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            dgt = c - u'A' + 10;
        else
            return false;
        if (acc > (limit - uint64_t(dgt)) / uint64_t(base))
            return false;
        acc = acc * uint64_t(base) + uint64_t(dgt);
    }
    value = neg ? int64_t(uint64_t(0) - acc) : int64_t(acc);
    return true;
}

[[noreturn]] void raiseBadInteger(std::u16string_view s)
{
    throw EConvertError(Format(u"'%s' is not a valid integer value", {s}));
}

[[noreturn]] void raiseBadFloat(std::u16string_view s)
{
    throw EConvertError(Format(u"'%s' is not a valid floating point value", {s}));
}

} // namespace

} // namespace detail

// ---- Integers --------------------------------------------------------------------------------

String IntToStr(int32_t v)
{
    return IntToStr(int64_t(v));
}

String IntToStr(int64_t v)
{
    // Every identifier printed comes here: the digits go straight into the result.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    char16_t units[24];
    const size_t n = size_t(r.ptr - buf);
    for (size_t i = 0; i < n; ++i)
        units[i] = char16_t(buf[i]);
    return String(std::u16string_view(units, n));
}

String UIntToStr(uint64_t v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return String(detail::ascii(std::string_view(buf, size_t(r.ptr - buf))));
}

String IntToHex(int64_t v, int digits)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, uint64_t(v), 16);
    std::string s(buf, size_t(r.ptr - buf));
    for (char &c : s)
        if (c >= 'a' && c <= 'f')
            c = char(c - 32);
    if (int(s.size()) < digits)
        s.insert(0, size_t(digits) - s.size(), '0');
    return String(detail::ascii(s));
}

bool TryStrToInt(std::u16string_view s, int32_t &value)
{
    int64_t v;
    if (!detail::parseInt64(s, v, INT32_MIN, INT32_MAX)) {
        // Hexadecimal texts may spell a negative number as its 32-bit pattern ($FFFFFFFF).
        return false;
    }
    value = int32_t(v);
    return true;
}

bool TryStrToInt64(std::u16string_view s, int64_t &value)
{
    return detail::parseInt64(s, value, INT64_MIN, INT64_MAX);
}

int32_t StrToInt(std::u16string_view s)
{
    int32_t v;
    if (!TryStrToInt(s, v))
        detail::raiseBadInteger(s);
    return v;
}

int64_t StrToInt64(std::u16string_view s)
{
    int64_t v;
    if (!TryStrToInt64(s, v))
        detail::raiseBadInteger(s);
    return v;
}

int32_t StrToIntDef(std::u16string_view s, int32_t def)
{
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(std::u16string_view s, int64_t def)
{
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

// ---- Floating point and currency -------------------------------------------------------------

bool TryStrToFloat(std::u16string_view s, double &value, const TFormatSettings &fs)
{
    std::string a;
    if (!detail::numberToAscii(s, fs, a))
        return false;
    double v = 0;
    auto r = std::from_chars(a.data(), a.data() + a.size(), v);
    if (r.ec != std::errc() || r.ptr != a.data() + a.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(std::u16string_view s, double &value)
{
    return TryStrToFloat(s, value, FormatSettings());
}

double StrToFloat(std::u16string_view s, const TFormatSettings &fs)
{
    double v;
    if (!TryStrToFloat(s, v, fs))
        detail::raiseBadFloat(s);
    return v;
}

double StrToFloat(std::u16string_view s)
{
    return StrToFloat(s, FormatSettings());
}

double StrToFloatDef(std::u16string_view s, double def)
{
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

bool TryStrToCurr(std::u16string_view s, Currency &value, const TFormatSettings &fs)
{
    std::string a;
    if (!detail::numberToAscii(s, fs, a))
        return false;
    // Exact decimal arithmetic: "0,1" must become 1000 units, not 999.
    bool neg = !a.empty() && a[0] == '-';
    std::string digits;
    int exp10 = 0, pointAt = -1;
    size_t i = neg ? 1 : 0;
    for (; i < a.size() && a[i] != 'e'; ++i) {
        if (a[i] == '.')
            pointAt = int(digits.size());
        else
            digits.push_back(a[i]);
    }
    if (i < a.size()) {
        const char *from = a.data() + i + 1 + (a[i + 1] == '+');
        if (std::from_chars(from, a.data() + a.size(), exp10).ec != std::errc()) {
            // An exponent no int holds: far too large for the type, or a zero.
            if (*from != '-')
                return false;
            value = Currency{};
            return true;
        }
        // Beyond this every value is out of range or rounds to zero; kept small so that the
        // digit positions below stay far from overflow.
        exp10 = std::clamp(exp10, -100000, 100000);
    }
    // Leading zeros count no digit positions ("000…01" is 1, not a number too long).
    size_t zeros = 0;
    while (zeros + 1 < digits.size() && (pointAt < 0 || int(zeros) < pointAt) &&
           digits[zeros] == '0')
        ++zeros;
    digits.erase(0, zeros);
    if (pointAt >= 0)
        pointAt -= int(zeros);
    const int nd = int(digits.size());
    const int intDigits = (pointAt < 0 ? nd : pointAt) + exp10;
    // The leading `keep` digits make the units (value x 10,000); the rest rounds half to even.
    const int keep = intDigits + 4;
    if (keep > 19 + 4)
        return false;
    __int128 units = 0;
    for (int k = 0; k < keep; ++k)
        units = units * 10 + (k < nd ? digits[size_t(k)] - '0' : 0);
    const int next = keep >= 0 && keep < nd ? digits[size_t(keep)] - '0' : 0;
    bool restNonZero = false;
    for (int k = std::max(keep + 1, 0); k < nd; ++k)
        restNonZero = restNonZero || digits[size_t(k)] != '0';
    if (next > 5 || (next == 5 && (restNonZero || (units & 1))))
        ++units;
    if (neg)
        units = -units;
    if (units > INT64_MAX || units < INT64_MIN)
        return false;
    value = Currency{int64_t(units)};
    return true;
}

bool TryStrToCurr(std::u16string_view s, Currency &value)
{
    return TryStrToCurr(s, value, FormatSettings());
}

Currency StrToCurr(std::u16string_view s, const TFormatSettings &fs)
{
    Currency c;
    if (!TryStrToCurr(s, c, fs))
        detail::raiseBadFloat(s);
    return c;
}

Currency StrToCurr(std::u16string_view s)
{
    return StrToCurr(s, FormatSettings());
}

bool TryStrToBool(std::u16string_view s, bool &value)
{
    if (SameText(s, u"True")) {
        value = true;
        return true;
    }
    if (SameText(s, u"False")) {
        value = false;
        return true;
    }
    int64_t i;
    if (TryStrToInt64(s, i)) {
        value = i != 0;
        return true;
    }
    double d;
    if (TryStrToFloat(s, d)) {
        value = d != 0;
        return true;
    }
    return false;
}

bool StrToBool(std::u16string_view s)
{
    bool b;
    if (!TryStrToBool(s, b))
        throw EConvertError(Format(u"'%s' is not a valid boolean value", {s}));
    return b;
}

String BoolToStr(bool b, bool useBoolStrs)
{
    if (useBoolStrs)
        return String(b ? u"True" : u"False");
    return String(b ? u"-1" : u"0");
}

String FloatToStr(double v, const TFormatSettings &fs)
{
    return FloatToStrF(v, ffGeneral, 15, 0, fs);
}

String FloatToStr(double v)
{
    return FloatToStr(v, FormatSettings());
}

String FloatToStrF(double v, TFloatFormat format, int precision, int digits,
                   const TFormatSettings &fs)
{
    if (!std::isfinite(v))
        return detail::specialText(v);
    if (precision < 1)
        precision = 1;
    if (precision > 17)
        precision = 17;
    return String(
        detail::formatDecimal(detail::decimalOf(v, precision), format, precision, digits, fs));
}

String FloatToStrF(double v, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(v, format, precision, digits, FormatSettings());
}

String FormatFloat(std::u16string_view picture, double v, const TFormatSettings &fs)
{
    if (!std::isfinite(v))
        return detail::specialText(v);
    if (picture.empty() || std::fabs(v) >= 1e18)
        return FloatToStr(v, fs);
    return detail::pictureText(picture, detail::decimalOf(v, 15), fs);
}

String FormatFloat(std::u16string_view picture, double v)
{
    return FormatFloat(picture, v, FormatSettings());
}

String CurrToStr(Currency c, const TFormatSettings &fs)
{
    return String(detail::formatDecimal(detail::decimalOf(c), ffGeneral, 19, 0, fs));
}

String CurrToStr(Currency c)
{
    return CurrToStr(c, FormatSettings());
}

String CurrToStrF(Currency c, TFloatFormat format, int digits, const TFormatSettings &fs)
{
    return String(detail::formatDecimal(detail::decimalOf(c), format, 19, digits, fs));
}

String CurrToStrF(Currency c, TFloatFormat format, int digits)
{
    return CurrToStrF(c, format, digits, FormatSettings());
}

String FormatCurr(std::u16string_view picture, Currency c, const TFormatSettings &fs)
{
    if (picture.empty())
        return CurrToStr(c, fs);
    return detail::pictureText(picture, detail::decimalOf(c), fs);
}

String FormatCurr(std::u16string_view picture, Currency c)
{
    return FormatCurr(picture, c, FormatSettings());
}

} // namespace rtl
