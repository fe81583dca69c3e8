/*
 * Format: the classic printf-like text builder, "%" [index ":"] ["-"] [width] ["." prec] type.
 *
 * Types: d (decimal; prec = minimum digits), u, x (hex), e, f, g, n (thousands), m (money),
 * p (pointer), s (text; prec = maximum length); "*" takes width or precision from the
 * arguments; "%%" is a percent sign. Separators come from the current TFormatSettings. A
 * directive that does not fit its argument raises EConvertError "Format '%s' invalid or
 * incompatible with argument".
 */
#ifndef RTL_FORMAT_H
#define RTL_FORMAT_H

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "rtl/currency.h"
#include "rtl/formatsettings.h"
#include "rtl/ustring.h"

namespace rtl
{

class FormatArg
{
  public:
    enum Kind { Integer, Unsigned, Float, Text, Pointer };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char16_t>) FormatArg(T v)
    {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Integer;
            m_int = int64_t(v);
        } else {
            m_kind = Unsigned;
            m_uint = uint64_t(v);
        }
    }
    FormatArg(double v) : m_kind(Float), m_float(v) {}
    FormatArg(Currency c) : m_kind(Float), m_float(c.toDouble()) {}
    FormatArg(const String &s) : m_kind(Text), m_text(s) {}
    FormatArg(std::u16string_view s) : m_kind(Text), m_text(s) {}
    FormatArg(const char16_t *s) : m_kind(Text), m_text(s) {}
    FormatArg(char16_t c) : m_kind(Text), m_text(std::u16string_view(&c, 1)) {}
    FormatArg(const void *p) : m_kind(Pointer), m_uint(uint64_t(uintptr_t(p))) {}

    Kind kind() const { return m_kind; }
    int64_t asInt() const { return m_int; }
    uint64_t asUnsigned() const { return m_uint; }
    double asFloat() const { return m_float; }
    const String &asText() const { return m_text; }

  private:
    Kind m_kind;
    union {
        int64_t m_int = 0;
        uint64_t m_uint;
        double m_float;
    };
    String m_text;
};

String Format(std::u16string_view format, std::initializer_list<FormatArg> args);
String Format(std::u16string_view format, std::initializer_list<FormatArg> args,
              const TFormatSettings &fs);

} // namespace rtl

#endif // RTL_FORMAT_H
