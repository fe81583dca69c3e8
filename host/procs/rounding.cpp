/*
 * Decimal rounding to currency and reading of amounts (see rounding.h).
 */
#include "procs/rounding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace kxhost
{

namespace
{

using u128 = unsigned __int128;

constexpr u128 kMaxMagnitude = u128(1) << 63; // |INT64_MIN|; INT64_MAX is one less

KxCurrency saturate(bool negative)
{
    return negative ? std::numeric_limits<KxCurrency>::min()
                    : std::numeric_limits<KxCurrency>::max();
}

KxCurrency signedResult(u128 magnitude, bool negative)
{
    if (negative)
        return magnitude >= kMaxMagnitude ? saturate(true) : -KxCurrency(magnitude);
    return magnitude >= kMaxMagnitude ? saturate(false) : KxCurrency(magnitude);
}

// The significant digits and the decimal exponent of mag > 0: mag = d.ddd x 10^exponent.
// A double holds 15 significant digits reliably; one that lies next to (or on) the double
// of its 15-digit decimal is that decimal with binary noise: 2.675, 0.1 + 0.2. Other doubles
// take their shortest exact decimal (922337203685477.5 keeps its 16 digits). A value that
// is no double at all is a genuine 80-bit one and keeps the 19 digits of that format,
// enough for every currency amount converted to it.
// Powers of ten a double holds exactly.
constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The usual amount is a short decimal on its double: the first r / 10^k that gives the double
// back exactly has at most 15 digits, and it is the 15-digit decimal the general path below
// finds (15-digit decimals lie further apart than doubles, so no other one is that close).
// Rounding runs once per printed amount; this spares it the text conversions.
bool shortDecimalDigits(double d, std::string &digits, int &exponent)
{
    if (!(d >= 1e-6 && d < 1e15))
        return false;
    for (int k = 0; k < 16; ++k) {
        const double scaled = d * kPow10[k];
        if (scaled >= 1e15)
            return false;
        const double r = std::nearbyint(scaled);
        if (r / kPow10[k] != d)
            continue;
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, uint64_t(r));
        digits.assign(buf, res.ptr);
        exponent = int(res.ptr - buf) - 1 - k;
        return true;
    }
    return false;
}

int decimalDigits(long double mag, std::string &digits)
{
    char buf[64];
    double d = static_cast<double>(mag);
    if (int exponent = 0;
        static_cast<long double>(d) == mag && shortDecimalDigits(d, digits, exponent))
        return exponent;
    if (std::isfinite(d) && static_cast<long double>(d) == mag) {
        std::snprintf(buf, sizeof buf, "%.14e", d);
        double decimal = std::strtod(buf, nullptr);
        if (decimal != d && std::nextafter(decimal, d) != d) {
            auto r = std::to_chars(buf, buf + sizeof buf - 1, d, std::chars_format::scientific);
            *r.ptr = 0;
        }
    } else {
        std::snprintf(buf, sizeof buf, "%.18Le", mag);
    }
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    return *p == 'e' ? std::atoi(p + 1) : 0;
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x202F;
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

KxCurrency roundToCurrency(uint8_t precision, KxExtended value, RoundingMode mode)
{
    if (std::isnan(value) || value == 0)
        return 0;
    bool negative = value < 0;
    if (std::isinf(value))
        return saturate(negative);
    int places = int8_t(precision);
    if (places > 4)
        places = 4;

    std::string digits;
    int exponent = decimalDigits(std::fabs(value), digits);

    // value x 10^places = digits x 10^shift
    int n = int(digits.size());
    int shift = exponent - n + 1 + places;
    if (shift > 40)
        return saturate(negative);
    int kept = n + shift; // digits left of the rounding point
    u128 q = 0;
    bool overflow = false;
    for (int i = 0; i < kept; ++i) {
        q = q * 10 + (i < n ? u128(digits[size_t(i)] - '0') : 0);
        if (q >= kMaxMagnitude)
            overflow = true, q = kMaxMagnitude;
    }
    bool droppedNonZero = false;
    int firstDropped = 0;
    for (int i = kept < 0 ? 0 : kept; i < n; ++i)
        droppedNonZero |= digits[size_t(i)] != '0';
    if (kept >= 0 && kept < n)
        firstDropped = digits[size_t(kept)] - '0';
    bool bump = false;
    switch (mode) {
    case RoundingMode::HalfAwayFromZero:
        bump = firstDropped >= 5;
        break;
    case RoundingMode::Up:
        bump = !negative && droppedNonZero;
        break;
    case RoundingMode::Down:
        bump = negative && droppedNonZero;
        break;
    }
    if (overflow)
        return saturate(negative);
    q += bump ? 1 : 0;
    for (int i = places; i < 4; ++i) {
        q *= 10;
        if (q >= kMaxMagnitude)
            return saturate(negative);
    }
    return signedResult(q, negative);
}

std::optional<KxCurrency> parseAmount(std::u16string_view text)
{
    auto trim = [](std::u16string_view &s) {
        while (!s.empty() && isSpace(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && isSpace(s.back()))
            s.remove_suffix(1);
    };
    trim(text);
    if (text.empty())
        return 0;
    for (std::u16string_view suffix : {u"zł", u"Zł", u"ZŁ", u"zl", u"Zl", u"ZL", u"PLN", u"pln"}) {
        if (text.size() > suffix.size() && text.ends_with(suffix)) {
            text.remove_suffix(suffix.size());
            trim(text);
            break;
        }
    }
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
        trim(text);
    }
    if (text.empty())
        return std::nullopt;

    size_t lastDot = text.rfind(u'.'), lastComma = text.rfind(u',');
    size_t decimalPos = std::u16string_view::npos;
    if (lastDot != text.npos && lastComma != text.npos) {
        decimalPos = lastDot > lastComma ? lastDot : lastComma;
    } else {
        size_t last = lastDot != text.npos ? lastDot : lastComma;
        if (last != text.npos && text.find(text[last]) == last)
            decimalPos = last;
    }
    std::u16string_view whole = text.substr(0, decimalPos);
    std::u16string_view fraction =
        decimalPos == text.npos ? std::u16string_view() : text.substr(decimalPos + 1);

    // Whole part: digits, optionally grouped by one kind of separator in groups of three.
    u128 units = 0;
    char16_t groupSep = 0;
    size_t groupLen = 0, groups = 1, digitCount = 0;
    for (char16_t c : whole) {
        if (isDigit(c)) {
            units = units * 10 + unsigned(c - u'0');
            if (units >= kMaxMagnitude)
                return std::nullopt;
            ++groupLen;
            ++digitCount;
            continue;
        }
        char16_t kind = isSpace(c) ? u' ' : c;
        if (kind != u' ' && kind != u'.' && kind != u',')
            return std::nullopt;
        if ((groupSep && kind != groupSep) || groupLen == 0 || (groups == 1 && groupLen > 3) ||
            (groups > 1 && groupLen != 3))
            return std::nullopt;
        groupSep = kind;
        groupLen = 0;
        ++groups;
    }
    if (groups > 1 && groupLen != 3)
        return std::nullopt;

    // Fraction: digits only; the fifth decimal decides the rounding.
    u128 tenThousandths = 0;
    int places = 0;
    bool bump = false;
    for (char16_t c : fraction) {
        if (!isDigit(c))
            return std::nullopt;
        if (places < 4)
            tenThousandths = tenThousandths * 10 + unsigned(c - u'0');
        else if (places == 4)
            bump = c >= u'5';
        ++places;
        ++digitCount;
    }
    if (digitCount == 0)
        return std::nullopt;
    for (; places < 4; ++places)
        tenThousandths *= 10;
    u128 magnitude = units * 10000 + tenThousandths + (bump ? 1 : 0);
    if (magnitude >= kMaxMagnitude + (negative ? 1 : 0))
        return std::nullopt;
    return negative ? KxCurrency(0 - uint64_t(magnitude)) : KxCurrency(magnitude);
}

} // namespace kxhost
