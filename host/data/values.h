/*
 * Values of the host's datasets and their conversions: a cell as SQLite stores it
 * (null, integer, real, text as UTF-8, blob), variants to and from native values, and
 * the text forms of numbers and dates the host shows.
 *
 * Text forms follow the host's Polish format settings: a decimal comma for numbers, dates
 * as year-month-day with "-" and times as hours:minutes:seconds. Dates are stored in
 * SQLite as ISO texts ("2024-03-01", "2024-03-01 12:30:00"), so they sort and compare in
 * SQL as they should.
 */
#ifndef KXHOST_DATA_VALUES_H
#define KXHOST_DATA_VALUES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kxrb/object.hpp"

namespace kxhost
{

struct Value {
    enum class Kind : uint8_t { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    int64_t i = 0;
    double r = 0;
    std::string bytes; // text (UTF-8) or blob

    static Value null() { return {}; }
    static Value integer(int64_t x)
    {
        Value v;
        v.kind = Kind::Integer;
        v.i = x;
        return v;
    }
    static Value real(double x)
    {
        Value v;
        v.kind = Kind::Real;
        v.r = x;
        return v;
    }
    static Value text(std::string utf8)
    {
        Value v;
        v.kind = Kind::Text;
        v.bytes = std::move(utf8);
        return v;
    }
    static Value blob(std::string data)
    {
        Value v;
        v.kind = Kind::Blob;
        v.bytes = std::move(data);
        return v;
    }
    bool isNull() const { return kind == Kind::Null; }
    friend bool operator==(const Value &a, const Value &b)
    {
        return a.kind == b.kind && a.i == b.i && a.r == b.r && a.bytes == b.bytes;
    }
};

// ---- variants ----
bool variantIsNull(const KxVariant &v);                    // empty or null
std::optional<int64_t> variantInteger(const KxVariant &v); // integers, booleans, numeric texts
double variantToDouble(const KxVariant &v);
int64_t variantToInt64(const KxVariant &v);
bool variantToBool(const KxVariant &v);
std::u16string variantToText(const KxVariant &v);
KxCurrency variantToCurrency(const KxVariant &v);

// ---- text forms ----
std::u16string formatFloat(double x);                       // shortest exact form, decimal comma
std::optional<double> parseFloat(std::u16string_view text); // accepts "," or "."
std::optional<int64_t> parseInteger(std::u16string_view text);
std::u16string formatCurrency(KxCurrency c); // up to four decimals, decimal comma

// Days since 1899-12-30 from and to ISO date/time texts ("YYYY-MM-DD[ HH:MM[:SS[.fff]]]",
// "HH:MM[:SS]" for a time alone; a "T" may separate date and time).
std::optional<KxDateTime> parseIsoDateTime(std::string_view text);
enum class DateTimePart { Date, Time, DateTime };
std::string formatIsoDateTime(KxDateTime t, DateTimePart part);

inline std::u16string_view viewOf(KxStr s)
{
    return s ? std::u16string_view(s, size_t(kxStrLength(s))) : std::u16string_view();
}
inline std::string utf8Of(KxStr s)
{
    return kxrb::utf16ToUtf8(viewOf(s));
}
// A new text reference (for getters and result arguments).
inline KxStr newText(std::u16string_view s)
{
    return kxStrNew(s.data(), int32_t(s.size()));
}
// A new text reference from UTF-8, converted straight into the text (the same conversion
// as kxrb::utf8ToUtf16): field values are kept as UTF-8 and read as texts on every record.
KxStr newTextUtf8(std::string_view s);
// Assigns over a result argument, releasing the value it held.
inline void assignResult(KxStr *result, std::u16string_view s)
{
    KxStr n = newText(s);
    kxStrRelease(*result);
    *result = n;
}

} // namespace kxhost

#endif
