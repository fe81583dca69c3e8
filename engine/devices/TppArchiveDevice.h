// "Archive": generated pages saved to a file of our own format, to be printed later on any
// device (ArchiveReader).
//
// Format (little-endian): the signature "KXRBARCH", a 32-bit version (1), the document name
// and copies, then records, each introduced by one tag byte: 'F' a font of the job's font
// table (in index order, written before the first page that may use it), 'I' an image
// (id, pixel size, encoded bytes; each picture is stored once however many pages show it),
// 'P' a page with its draw commands, and 'E' the end with the page count. Texts are a
// 32-bit length and UTF-16 code units.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/devices/TppDevice.h"

namespace engine
{

class OutputFile;

class TppArchiveDevice : public TppDevice
{
    RTL_CLASS(TppArchiveDevice)
  public:
    explicit TppArchiveDevice(rtl::TComponent *owner);
    ~TppArchiveDevice() override;

    void StartJob(const JobInfo &job) override;
    void ReceivePage(const Page &page) override;
    void EndJob() override;
    void CancelJob() override;
    rtl::String DeviceType() const override { return rtl::String(u"Archive"); }
    bool IsFileDevice() const override { return true; }

  private:
    std::unique_ptr<OutputFile> m_out;
    std::string m_buf;
    int32_t m_fontsWritten = 0;
    std::unordered_map<const ImageData *, std::pair<uint32_t, std::shared_ptr<const ImageData>>>
        m_images;
};

// Reads an archive one page at a time and hands its pages to another device. Every length
// and count is checked against what is left of the file; a damaged or foreign file raises
// EReadError naming the file and what is wrong.
class ArchiveReader
{
  public:
    explicit ArchiveReader(const rtl::String &fileName);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    // The job as stored; its font table fills up while pages are read.
    const JobInfo &job() const { return m_job; }
    // Reads the next page; false after the last one.
    bool nextPage(Page &page);

    // StartJob, every page, EndJob; CancelJob and the error when the archive is damaged.
    static void Print(const rtl::String &fileName, TppDevice &device);

  private:
    [[noreturn]] void corrupt(const char *what) const;
    void need(uint64_t n) const;
    void read(void *p, size_t n);
    uint8_t u8();
    uint32_t u32();
    int32_t i32() { return int32_t(u32()); }
    double f64();
    rtl::String str();
    std::FILE *m_file = nullptr;
    rtl::String m_name;
    uint64_t m_left = 0;
    FontTable m_fonts;
    JobInfo m_job;
    std::unordered_map<uint32_t, std::shared_ptr<const ImageData>> m_images;
    bool m_ended = false;
};

} // namespace engine
