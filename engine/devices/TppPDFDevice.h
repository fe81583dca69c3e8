// "PDF": writes the pages into a PDF file (our own writer, fonts embedded as subsets).
// Pages go to the file as they arrive; see PdfWriter.h for what stays in memory.
#pragma once

#include <memory>

#include "engine/devices/TppDevice.h"

namespace engine
{

class OutputFile;
class PdfWriter;

class TppPDFDevice : public TppDevice
{
    RTL_CLASS(TppPDFDevice)
  public:
    explicit TppPDFDevice(rtl::TComponent *owner);
    ~TppPDFDevice() override;

    void StartJob(const JobInfo &job) override;
    void ReceivePage(const Page &page) override;
    void EndJob() override;
    void CancelJob() override;
    rtl::String DeviceType() const override { return rtl::String(u"PDF"); }
    bool IsFileDevice() const override { return true; }

    // zlib level of the streams, 0 to 9 (0: uncompressed, readable); default 6.
    int CompressionLevel() const { return m_level; }
    void SetCompressionLevel(int level) { m_level = level; }

  private:
    std::unique_ptr<OutputFile> m_out;
    std::unique_ptr<PdfWriter> m_writer;
    int m_level = 6;
};

} // namespace engine
