// "ReportTextFile": the pages as plain text on a character grid, for character printers.
//
// Each page is a grid of CharactersPerLine columns and LinesPerPage rows (default 120 x 66).
// A text goes to the cell of its position (column x / (paper width / characters per line),
// row y / (paper height / lines per page), both rounded down: the cell its top-left corner
// lies in), right- or centre-aligned within the columns its box covers and cut to them
// (the first characters are kept). Lines, shapes and pictures are not drawn.
//
// Printer control sequences pass through unchanged and take no columns: any character
// below 32 (CR and LF excepted, which a single line cannot hold), and after an ESC its
// command character and the command's fixed parameter bytes (ESC/P rules: one byte for
// "!", "-", "W", "x" and the like, two for "$" and "\", a length-prefixed block for "(").
// They are written just before the character they precede, even when the text itself is
// cut off.
//
// Output: rows end in CR LF, trailing blanks and trailing empty rows of a page are left out
// (a continuous-form printer would otherwise feed a page too many), and every page ends
// with a form feed. Encoding: code page 1250 by default, as text printers with a Central
// European character set expect; SetEncoding switches to UTF-8.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/devices/TppDevice.h"

namespace engine
{

class OutputFile;
class TextEncoder;

class TppReportTextFileDevice : public TppDevice
{
    RTL_CLASS(TppReportTextFileDevice)
  public:
    explicit TppReportTextFileDevice(rtl::TComponent *owner);
    ~TppReportTextFileDevice() override;

    void StartJob(const JobInfo &job) override;
    void ReceivePage(const Page &page) override;
    void EndJob() override;
    void CancelJob() override;
    rtl::String DeviceType() const override { return rtl::String(u"ReportTextFile"); }
    bool IsFileDevice() const override { return true; }

    // The grid of one page as text rows (trailing blanks and rows left out as in the file);
    // what ReceivePage writes, before encoding. For tests and the preview of text output.
    std::u16string renderPage(const Page &page);

  private:
    struct Control {
        int32_t row, col, order;
        uint32_t at, len; // in m_controlText
    };
    void renderInto(std::u16string &out, const Page &page);
    void placeText(const TextCmd &t, const Page &page, int32_t cols, int32_t rows);
    // The characters of s that take cells, with its control sequences put in m_pending.
    std::u16string_view splitControls(std::u16string_view s);

    std::unique_ptr<OutputFile> m_out;
    std::unique_ptr<TextEncoder> m_encoder;
    std::vector<char16_t> m_cells;
    std::vector<char16_t> m_blankRow;
    std::vector<Control> m_controls;
    std::u16string m_controlText;
    std::vector<char16_t> m_visible;
    std::vector<std::pair<int32_t, std::u16string_view>> m_pending;
    std::u16string m_text;
    std::string m_bytes;
};

} // namespace engine
