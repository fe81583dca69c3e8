/*
 * AnsiString storage and the code page 1250 tables.
 */
#include "rtl/ansistring.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rtl
{

namespace detail
{

// Unicode for bytes 0x80..0xFF.
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The reverse table, sorted by code point, built once.
const std::array<std::pair<char16_t, uint8_t>, 128> &reverseTable()
{
    static const auto table = [] {
        std::array<std::pair<char16_t, uint8_t>, 128> t{};
        for (int i = 0; i < 128; ++i)
            t[size_t(i)] = {kCp1250High[i], uint8_t(0x80 + i)};
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

} // namespace detail

char16_t cp1250ToUnicode(uint8_t byte)
{
    return byte < 0x80 ? char16_t(byte) : detail::kCp1250High[byte - 0x80];
}

uint8_t unicodeToCp1250(char16_t c)
{
    if (c < 0x80)
        return uint8_t(c);
    const auto &t = detail::reverseTable();
    auto it = std::lower_bound(t.begin(), t.end(), std::make_pair(c, uint8_t(0)));
    return it != t.end() && it->first == c ? it->second : uint8_t('?');
}

AnsiString::AnsiString(std::string_view bytes) : m_s(kxAnsiNew(bytes.data(), int32_t(bytes.size())))
{
}

AnsiString AnsiString::fromString(std::u16string_view s)
{
    AnsiString r;
    r.m_s = kxAnsiNew(nullptr, int32_t(s.size()));
    for (size_t i = 0; i < s.size(); ++i)
        r.m_s[i] = char(unicodeToCp1250(s[i]));
    return r;
}

AnsiString AnsiString::fromKx(KxAnsiStr borrowed)
{
    AnsiString r;
    r.m_s = static_cast<KxAnsiStr>(kxStrAddRefRaw(borrowed));
    return r;
}

AnsiString AnsiString::adopt(KxAnsiStr owned)
{
    AnsiString r;
    r.m_s = owned;
    return r;
}

KxAnsiStr AnsiString::release()
{
    KxAnsiStr s = m_s;
    m_s = nullptr;
    return s;
}

AnsiString &AnsiString::operator=(const AnsiString &o)
{
    kxAnsiAssign(&m_s, o.m_s);
    return *this;
}

AnsiString &AnsiString::operator=(AnsiString &&o) noexcept
{
    std::swap(m_s, o.m_s);
    return *this;
}

String AnsiString::toString() const
{
    std::string_view v = view();
    if (v.empty())
        return String();
    String r(v.size(), u'\0');
    char16_t *d = r.data();
    for (size_t i = 0; i < v.size(); ++i)
        d[i] = cp1250ToUnicode(uint8_t(v[i]));
    return r;
}

} // namespace rtl
