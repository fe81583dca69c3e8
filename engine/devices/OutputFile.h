// The file a file device writes. The bytes go to a new file beside the target, which takes the
// target's name only when the job closes it successfully: a job that fails or is cancelled
// leaves whatever the name held before (an earlier report) untouched, and no half-written file
// ever looks like a finished one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "rtl/ustring.h"

namespace engine
{

class OutputFile
{
  public:
    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile(); // an unclosed file is discarded

    // Starts a new file for fileName; deviceType names the device in messages (empty for a file
    // that no device writes, a template). EFCreateError naming the device and the file when the
    // name is empty, names something that is not a regular file (a folder, a FIFO, a device),
    // or its folder takes no new file; nothing is written then.
    void open(const rtl::String &fileName, std::u16string_view deviceType);
    bool isOpen() const { return m_file != nullptr; }
    void write(std::string_view bytes);
    void write(const void *data, size_t n)
    {
        write(std::string_view(static_cast<const char *>(data), n));
    }
    uint64_t position() const { return m_position; }
    // Flushes the data to the disk and moves the file into place; EWriteError when it did not
    // reach the disk or an earlier write failed (the target keeps its earlier content then).
    void close();
    // Closes and removes the new file; the target is left as it was.
    void discard();

    // The file being written while the job runs (beside the target); empty when none is open.
    const std::string &workPath() const { return m_work; }

  private:
    rtl::String cannotCreate() const;
    rtl::String deviceNote() const; // " (urządzenie "PDF")", or nothing without a device
    // Discards the new file and raises EWriteError: what failed, the file, the system's reason.
    [[noreturn]] void fail(std::u16string_view what, int error);

    std::FILE *m_file = nullptr;
    std::string m_target; // where the file goes on success (symbolic links followed)
    std::string m_work;   // the new file beside it
    rtl::String m_name;   // the name as the job gave it, for messages
    rtl::String m_device;
    rtl::String m_failure; // why a write failed; close() reports it again
    uint64_t m_position = 0;
};

} // namespace engine
