/*
 * AnsiString: single-byte text in code page 1250 (Central European), the 8-bit boundary text.
 *
 * The storage is the boundary's KxAnsiStr: the same {refCount, length} header as the UTF-16
 * text, single-byte payload, NUL-terminated, shared memory manager. Conversion to and from
 * UTF-16 uses a built-in table, never the OS: bytes 0x81, 0x83, 0x88, 0x90 and 0x98, which
 * the code page leaves undefined, stand for the C1 control codes of the same value (and back),
 * and a character the code page lacks becomes '?'.
 */
#ifndef RTL_ANSISTRING_H
#define RTL_ANSISTRING_H

#include <cstdint>
#include <string_view>

#include "kxrb/types.h"
#include "rtl/ustring.h"

namespace rtl
{

class AnsiString
{
  public:
    AnsiString() = default;
    explicit AnsiString(std::string_view bytes);
    static AnsiString fromString(std::u16string_view s); // UTF-16 -> CP1250
    static AnsiString fromKx(KxAnsiStr borrowed);
    static AnsiString adopt(KxAnsiStr owned);
    KxAnsiStr kx() const { return m_s; }
    KxAnsiStr detach() const { return static_cast<KxAnsiStr>(kxStrAddRefRaw(m_s)); }
    KxAnsiStr release();

    AnsiString(const AnsiString &o) : m_s(static_cast<KxAnsiStr>(kxStrAddRefRaw(o.m_s))) {}
    AnsiString(AnsiString &&o) noexcept : m_s(o.m_s) { o.m_s = nullptr; }
    AnsiString &operator=(const AnsiString &o);
    AnsiString &operator=(AnsiString &&o) noexcept;
    ~AnsiString() { kxAnsiRelease(m_s); }

    int32_t length() const { return kxAnsiLength(m_s); }
    bool isEmpty() const { return m_s == nullptr; }
    std::string_view view() const
    {
        return m_s ? std::string_view(m_s, size_t(length())) : std::string_view();
    }
    const char *c_str() const { return m_s ? m_s : ""; }
    String toString() const; // CP1250 -> UTF-16

    friend bool operator==(const AnsiString &a, const AnsiString &b)
    {
        return a.view() == b.view();
    }

  private:
    KxAnsiStr m_s = nullptr;
};

// One character each way; '?' for a character outside the code page.
char16_t cp1250ToUnicode(uint8_t byte);
uint8_t unicodeToCp1250(char16_t c);

} // namespace rtl

#endif // RTL_ANSISTRING_H
