// "TextFile": data export, one line per detail record (ReceiveRecord), pages are ignored.
//
// Formats: fields separated by a comma, a tab, a semicolon or a blank, or fixed-length
// fields (each padded with blanks or cut to its length from FieldLengths; a field without
// a length keeps its own). With a separator, a text that contains the separator, a quote,
// CR or LF, or that starts or ends with a blank, is written in double quotes with its
// quotes doubled. Lines end in CR LF.
//
// Encoding: code page 1250 by default — what the accounting programs that read these files
// expect, and one byte per character keeps fixed-length fields aligned in bytes; UTF-8 with
// a byte-order mark (TextEncoding::Utf8Bom) on request.
#pragma once

#include <memory>
#include <string>

#include "engine/devices/TppDevice.h"

namespace engine
{

class OutputFile;
class TextEncoder;

class TppTextFileDevice : public TppDevice
{
    RTL_CLASS(TppTextFileDevice)
  public:
    explicit TppTextFileDevice(rtl::TComponent *owner);
    ~TppTextFileDevice() override;

    void StartJob(const JobInfo &job) override;
    void ReceivePage(const Page &page) override;
    void ReceiveRecord(const std::vector<rtl::String> &fieldTexts) override;
    void EndJob() override;
    void CancelJob() override;
    rtl::String DeviceType() const override { return rtl::String(u"TextFile"); }
    bool IsFileDevice() const override { return true; }
    bool WantsRecords() const override { return true; }

    // One record as the line it becomes (without CR LF, before encoding).
    std::u16string formatRecord(const std::vector<rtl::String> &fieldTexts) const;
    int32_t RecordsReceived() const { return m_records; }

  private:
    std::unique_ptr<OutputFile> m_out;
    std::unique_ptr<TextEncoder> m_encoder;
    std::string m_bytes;
    int32_t m_records = 0;
};

} // namespace engine
