/*
 * rtl::String: the run-time layer's text type.
 *
 * A reference-counted, copy-on-write UTF-16 text whose storage is exactly the boundary text
 * (KxStr: header {refCount, length} in front of NUL-terminated code units, allocated through
 * the shared memory manager). A String therefore passes to and from the host without a copy:
 * kx() lends the handle, detach() hands out a new reference, fromKx() takes one, adopt()
 * takes over one the caller owns. The free functions below are the classic text helpers
 * (1-based positions, as the report code and templates count them).
 */
#ifndef RTL_USTRING_H
#define RTL_USTRING_H

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "rtl/textscan.h"

#include "kxrb/types.h"

namespace rtl
{

class String
{
  public:
    String() = default;
    String(const char16_t *z);
    String(std::u16string_view s);
    String(const std::u16string &s) : String(std::u16string_view(s)) {}
    String(const char16_t *chars, size_t len) : String(std::u16string_view(chars, len)) {}
    String(size_t count, char16_t c);
    // A narrow literal would silently pick a wrong overload elsewhere; say which encoding.
    String(const char *) = delete;
    static String fromUtf8(std::string_view s);
    static String fromLatin1(std::string_view s);

    // Boundary handles. fromKx adds a reference to a borrowed handle, adopt takes over an owned
    // one; kx() lends the handle (valid while this String lives), detach() returns a new
    // reference the receiver must release.
    static String fromKx(KxStr borrowed);
    static String adopt(KxStr owned);
    KxStr kx() const { return m_s; }
    KxStr detach() const { return kxStrAddRef(m_s); }
    KxStr release();

    String(const String &o) : m_s(kxStrAddRef(o.m_s)) {}
    String(String &&o) noexcept : m_s(o.m_s) { o.m_s = nullptr; }
    String &operator=(const String &o);
    String &operator=(String &&o) noexcept;
    ~String() { kxStrRelease(m_s); }

    int32_t length() const { return kxStrLength(m_s); }
    size_t size() const { return size_t(length()); }
    bool isEmpty() const { return m_s == nullptr; }
    bool empty() const { return m_s == nullptr; }
    std::u16string_view view() const
    {
        return m_s ? std::u16string_view(m_s, size_t(kxStrRec(m_s)->length))
                   : std::u16string_view();
    }
    operator std::u16string_view() const { return view(); }
    std::u16string str() const { return std::u16string(view()); }
    // Never null: the empty text gives a pointer to a NUL.
    const char16_t *c_str() const { return m_s ? m_s : u""; }
    std::string utf8() const;
    std::string latin1() const; // code units above 0xFF become '?'

    // 0-based access; the index must be in range.
    char16_t operator[](size_t i) const { return m_s[i]; }
    // Mutable code units: makes this String the only owner first (copy on write).
    char16_t *data();
    void setChar(size_t i, char16_t c) { data()[i] = c; }
    // New length; keeps the leading code units, zero-fills the new ones.
    void setLength(int32_t len);

    String &operator+=(std::u16string_view s);
    String &operator+=(const String &s) { return *this += s.view(); }
    String &operator+=(char16_t c) { return *this += std::u16string_view(&c, 1); }
    String &operator+=(const char16_t *z) { return *this += std::u16string_view(z); }

    friend String operator+(const String &a, std::u16string_view b);
    friend String operator+(std::u16string_view a, const String &b);
    friend String operator+(const String &a, const String &b) { return a + b.view(); }
    friend String operator+(const String &a, const char16_t *b)
    {
        return a + std::u16string_view(b);
    }
    friend String operator+(const char16_t *a, const String &b)
    {
        return std::u16string_view(a) + b;
    }
    friend String operator+(const String &a, char16_t c) { return a + std::u16string_view(&c, 1); }
    friend String operator+(char16_t c, const String &b) { return std::u16string_view(&c, 1) + b; }

    // Ordinal (code unit) comparison; see casemap.h for the locale-aware ones.
    // One handle is one text: copies of a text (font names, field names) compare at once.
    friend bool operator==(const String &a, const String &b)
    {
        return a.m_s == b.m_s || sameUnits(a.view(), b.view());
    }
    friend bool operator==(const String &a, std::u16string_view b)
    {
        return sameUnits(a.view(), b);
    }
    friend bool operator==(const String &a, const char16_t *b)
    {
        return a.view() == std::u16string_view(b);
    }
    friend std::strong_ordering operator<=>(const String &a, const String &b)
    {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const String &a, std::u16string_view b)
    {
        return a.view() <=> b;
    }

  private:
    KxStr m_s = nullptr;
};

// ---- Classic text helpers (positions are 1-based, 0 means "not found") ----------------------
int32_t Pos(std::u16string_view sub, std::u16string_view s);
int32_t PosEx(std::u16string_view sub, std::u16string_view s, int32_t offset = 1);
// Count code units from index (1-based); out-of-range parts are clipped.
String Copy(const String &s, int32_t index, int32_t count);
void Delete(String &s, int32_t index, int32_t count);
void Insert(std::u16string_view sub, String &s, int32_t index);
// Trim removes leading and trailing characters up to and including ' ' (control codes too).
String Trim(const String &s);
String TrimLeft(const String &s);
String TrimRight(const String &s);
String StringOfChar(char16_t c, int32_t count);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
String StringReplace(const String &s, std::u16string_view oldPattern,
                     std::u16string_view newPattern, unsigned flags);

// 'text' with inner quotes doubled; the reverse takes the first quoted run and undoes it.
String QuotedStr(std::u16string_view s);
String AnsiQuotedStr(std::u16string_view s, char16_t quote);
String AnsiDequotedStr(std::u16string_view s, char16_t quote);
// Reads a quoted text starting at *pos (the quote itself); advances *pos past the closing
// quote. Doubled quotes stand for one; an unterminated text runs to the end.
String AnsiExtractQuotedStr(std::u16string_view s, size_t *pos, char16_t quote);

bool IsValidIdent(std::u16string_view s);

} // namespace rtl

template <> struct std::hash<rtl::String> {
    size_t operator()(const rtl::String &s) const noexcept
    {
        return std::hash<std::u16string_view>()(s.view());
    }
};

#endif // RTL_USTRING_H
