// Output devices: the base class every device derives from, and the registry by type name.
//
// Generation hands a device the job (StartJob), then the pages one at a time in order
// (ReceivePage), then EndJob; CancelJob instead of EndJob abandons the output (a file device
// removes its half-written file). The data-export device also hears ReceiveRecord once per
// detail record. A device never keeps a reference to a page after ReceivePage returns.
//
// The settings of the file devices live on this base so that the report can configure a
// device it created by name without knowing its class: the file name, the character grid of
// the report text file and the format of the data export. Devices ignore what does not
// concern them.
#pragma once

#include <algorithm>

#include <vector>

#include "engine/pages/Page.h"
#include "rtl/tcomponent.h"

namespace engine
{

// Data-export formats of the "TextFile" device.
enum class TextFileType : uint8_t { Comma, Tab, Semicolon, Space, FixedLength };

// Byte encodings of the text devices.
enum class TextEncoding : uint8_t { Cp1250, Utf8, Utf8Bom };

class TppDevice : public rtl::TComponent
{
    RTL_CLASS(TppDevice)
  public:
    explicit TppDevice(rtl::TComponent *owner);
    ~TppDevice() override;

    virtual void StartJob(const JobInfo &job);
    virtual void ReceivePage(const Page &page); // pages arrive one at a time, in order
    virtual void EndJob();
    virtual void CancelJob();
    // Data export: the display texts of the detail band's data components (default: ignored).
    virtual void ReceiveRecord(const std::vector<rtl::String> &fieldTexts);

    // The registry name ("PDF", "Screen", ...).
    virtual rtl::String DeviceType() const;
    // True for devices that write a file (they need FileName).
    virtual bool IsFileDevice() const { return false; }
    // True for the data-export device, which wants ReceiveRecord rather than pages.
    virtual bool WantsRecords() const { return false; }

    const rtl::String &FileName() const { return m_fileName; }
    void SetFileName(const rtl::String &fileName) { m_fileName = fileName; }

    // Character grid of "ReportTextFile".
    // The grid comes from templates (a character-grid label's caption), so it is bounded:
    // a page of the grid is allocated whole. No text printer has more than kMaxGrid cells a
    // side; larger values are cut to it, non-positive ones give the defaults.
    static constexpr int32_t kMaxGrid = 1000;
    int32_t CharactersPerLine() const { return m_charactersPerLine; }
    void SetCharactersPerLine(int32_t n) { m_charactersPerLine = n > 0 ? std::min(n, kMaxGrid) : 120; }
    int32_t LinesPerPage() const { return m_linesPerPage; }
    void SetLinesPerPage(int32_t n) { m_linesPerPage = n > 0 ? std::min(n, kMaxGrid) : 66; }

    // Format of "TextFile".
    TextFileType FileType() const { return m_fileType; }
    void SetFileType(TextFileType t) { m_fileType = t; }
    // Field widths of the fixed-length format (a missing width: the text's own length).
    const std::vector<int32_t> &FieldLengths() const { return m_fieldLengths; }
    void SetFieldLengths(std::vector<int32_t> lengths) { m_fieldLengths = std::move(lengths); }

    // Encoding of the text devices; each device has its own default (see its header).
    TextEncoding Encoding() const { return m_encoding; }
    void SetEncoding(TextEncoding e) { m_encoding = e; }

    // State of the current job.
    bool Busy() const { return m_busy; }
    const JobInfo &Job() const { return m_job; }
    int32_t PagesReceived() const { return m_pagesReceived; }

  protected:
    // The font of a command, through the job's font table (a default font without a table).
    const FontSpec &fontAt(int32_t index) const;

    TextEncoding m_encoding = TextEncoding::Cp1250;

  private:
    rtl::String m_fileName;
    int32_t m_charactersPerLine = 120;
    int32_t m_linesPerPage = 66;
    TextFileType m_fileType = TextFileType::Comma;
    std::vector<int32_t> m_fieldLengths;
    JobInfo m_job;
    bool m_busy = false;
    int32_t m_pagesReceived = 0;
};

// Registry by device type name (names compared through the engine's compare hook). The
// engine's own devices ("Screen", "Printer", "PDF", "TextFile", "ReportTextFile", "Archive")
// are registered on first use of the registry.
using DeviceFactory = TppDevice *(*)(rtl::TComponent *owner);
void RegisterDevice(const rtl::String &deviceType, DeviceFactory factory);
void UnregisterDevice(const rtl::String &deviceType);
TppDevice *CreateDevice(const rtl::String &deviceType, rtl::TComponent *owner); // null: unknown
std::vector<rtl::String> DeviceTypes();

} // namespace engine
