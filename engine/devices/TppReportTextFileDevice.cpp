// The character-grid text device.
#include "engine/devices/TppReportTextFileDevice.h"

#include <algorithm>
#include <cstring>

#include "engine/devices/OutputFile.h"
#include "engine/devices/TextEncoder.h"
#include "rtl/textscan.h"

namespace engine
{

RTL_DEFINE_CLASS(TppReportTextFileDevice, TppDevice, u"ppFilDev", nullptr)

namespace detail
{
namespace
{ // file-local: other engine files have their own helpers

// Length of the control sequence starting at s[i] (an ESC or another control character).
size_t controlLength(std::u16string_view s, size_t i)
{
    if (s[i] != 0x1B || i + 1 >= s.size())
        return 1;
    char16_t cmd = s[i + 1];
    size_t len = 2;
    if (cmd < 128 && std::strchr("!-WwxlQJA3kprSUtRaqN+j", char(cmd)) && cmd != 0)
        len = 3;
    else if (cmd == u'C')
        len = (i + 2 < s.size() && s[i + 2] == 0) ? 4 : 3;
    else if (cmd == u'$' || cmd == u'\\')
        len = 4;
    else if (cmd == u'(' && i + 4 < s.size())
        len = 5 + size_t(s[i + 3] & 0xFF) + 256 * size_t(s[i + 4] & 0xFF);
    return std::min(len, s.size() - i);
}

} // namespace
} // namespace detail

TppReportTextFileDevice::TppReportTextFileDevice(rtl::TComponent *owner) : TppDevice(owner) {}

TppReportTextFileDevice::~TppReportTextFileDevice() = default;

void TppReportTextFileDevice::StartJob(const JobInfo &job)
{
    m_out = std::make_unique<OutputFile>();
    m_out->open(FileName(), u"ReportTextFile");
    m_encoder = std::make_unique<TextEncoder>(Encoding());
    m_out->write(m_encoder->bom());
    TppDevice::StartJob(job);
}

void TppReportTextFileDevice::placeText(const TextCmd &t, const Page &page, int32_t cols,
                                        int32_t rows)
{
    const int64_t pw = std::max<Micron>(page.paperWidth, 1),
                  ph = std::max<Micron>(page.paperHeight, 1);
    // The cell a position falls in; the width is the columns its box covers.
    auto cell = [](int64_t v, int64_t n, int64_t size) {
        return v >= 0 ? v * n / size : -((-v * n + size - 1) / size);
    };
    int64_t row = cell(t.y, rows, ph);
    if (row < 0 || row >= rows)
        return;
    int64_t col = cell(t.x, cols, pw);
    int64_t width = t.width > 0 ? cell(int64_t(t.x) + t.width, cols, pw) - col : cols - col;

    // The usual text has no control characters: its characters are the cells as they stand.
    std::u16string_view s = t.text.view();
    m_pending.clear();
    std::u16string_view visible = s;
    if (t.mayHoldControls && rtl::anyUnitBelow(s, 32))
        visible = splitControls(s);
    int64_t n = int64_t(visible.size());
    int64_t shown = std::min(n, std::max<int64_t>(width, 0));
    int64_t start = col;
    if (shown == n && width > n) {
        if (t.align == HAlign::Right)
            start = col + width - n;
        else if (t.align == HAlign::Center)
            start = col + (width - n) / 2;
    }
    // The characters that fall on the line's columns, copied at once.
    const int64_t first = std::max<int64_t>(0, -start);
    const int64_t last = std::min<int64_t>(shown, int64_t(cols) - start);
    if (first < last)
        std::copy(visible.begin() + first, visible.begin() + last,
                  m_cells.data() + row * cols + start + first);
    for (auto &[k, seq] : m_pending) {
        int64_t c = std::clamp<int64_t>(start + std::min<int64_t>(k, shown), 0, cols);
        m_controls.push_back({int32_t(row), int32_t(c), int32_t(m_controls.size()),
                              uint32_t(m_controlText.size()), uint32_t(seq.size())});
        m_controlText.append(seq);
    }
}

std::u16string_view TppReportTextFileDevice::splitControls(std::u16string_view s)
{
    // Into the characters that take cells and the control sequences between them.
    m_visible.clear();
    for (size_t i = 0; i < s.size();) {
        char16_t c = s[i];
        if (c >= 32) {
            m_visible.push_back(c);
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            ++i;
        } else {
            size_t len = detail::controlLength(s, i);
            m_pending.emplace_back(int32_t(m_visible.size()), s.substr(i, len));
            i += len;
        }
    }
    return std::u16string_view(m_visible.data(), m_visible.size());
}

std::u16string TppReportTextFileDevice::renderPage(const Page &page)
{
    std::u16string out;
    renderInto(out, page);
    return out;
}

void TppReportTextFileDevice::renderInto(std::u16string &out, const Page &page)
{
    const int32_t cols = CharactersPerLine(), rows = LinesPerPage();
    // Blanked a row at a time from a blank row: a block copy, where filling goes unit by unit.
    m_blankRow.assign(size_t(std::max(cols, 0)), u' ');
    m_cells.resize(size_t(cols) * size_t(rows));
    for (int32_t r = 0; r < rows; ++r)
        std::copy(m_blankRow.begin(), m_blankRow.end(), m_cells.begin() + ptrdiff_t(r) * cols);
    m_controls.clear();
    m_controlText.clear();
    for (const DrawCommand &cmd : page.commands)
        if (const TextCmd *t = std::get_if<TextCmd>(&cmd))
            placeText(*t, page, cols, rows);
    std::stable_sort(m_controls.begin(), m_controls.end(), [](const Control &a, const Control &b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });

    // The last row with anything in it.
    int32_t lastRow = -1;
    for (int32_t r = rows - 1; r >= 0 && lastRow < 0; --r) {
        const char16_t *line = m_cells.data() + size_t(r) * size_t(cols);
        for (int32_t c = 0; c < cols; ++c)
            if (line[c] != u' ') {
                lastRow = r;
                break;
            }
    }
    if (!m_controls.empty())
        lastRow = std::max(lastRow, m_controls.back().row);

    out.clear();
    out.reserve(size_t(lastRow + 1) * size_t(cols + 2) + m_controlText.size() + 1);
    size_t ci = 0;
    for (int32_t r = 0; r <= lastRow; ++r) {
        const char16_t *line = m_cells.data() + size_t(r) * size_t(cols);
        int32_t end = cols;
        // Trailing blanks four at a time, then one by one.
        static constexpr char16_t kBlanks[4] = {u' ', u' ', u' ', u' '};
        while (end >= 4 && std::memcmp(line + end - 4, kBlanks, sizeof kBlanks) == 0)
            end -= 4;
        while (end > 0 && line[end - 1] == u' ')
            --end;
        int32_t from = 0;
        while (ci < m_controls.size() && m_controls[ci].row == r) {
            const Control &k = m_controls[ci++];
            int32_t upto = std::min(k.col, end);
            if (upto > from) {
                out.append(line + from, size_t(upto - from));
                from = upto;
            }
            if (k.col > from) { // a sequence after the row's last character
                out.append(size_t(k.col - from), u' ');
                from = k.col;
            }
            out.append(m_controlText, k.at, k.len);
        }
        if (end > from)
            out.append(line + from, size_t(end - from));
        out += u"\r\n";
    }
    out += u'\f';
}

void TppReportTextFileDevice::ReceivePage(const Page &page)
{
    if (!m_out)
        return;
    // The page's text and bytes go through buffers kept from page to page.
    renderInto(m_text, page);
    m_bytes.clear();
    m_encoder->append(m_bytes, m_text);
    m_out->write(m_bytes);
    TppDevice::ReceivePage(page);
}

void TppReportTextFileDevice::EndJob()
{
    if (m_out) {
        try {
            m_out->close();
        } catch (...) {
            CancelJob();
            throw;
        }
    }
    m_out.reset();
    TppDevice::EndJob();
}

void TppReportTextFileDevice::CancelJob()
{
    if (m_out)
        m_out->discard();
    m_out.reset();
    TppDevice::CancelJob();
}

} // namespace engine
