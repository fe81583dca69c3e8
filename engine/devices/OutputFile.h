// The file a file device writes: buffered, position-aware, removed again when the job is
// cancelled or fails, so that a half-written file never looks like a finished one.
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

    // Creates (truncates) the file; EFCreateError naming the device and the file on failure.
    void open(const rtl::String &fileName, std::u16string_view deviceType);
    bool isOpen() const { return m_file != nullptr; }
    void write(std::string_view bytes);
    void write(const void *data, size_t n)
    {
        write(std::string_view(static_cast<const char *>(data), n));
    }
    uint64_t position() const { return m_position; }
    // Flushes and closes; EWriteError when the data did not reach the disk.
    void close();
    // Closes and removes the file.
    void discard();

  private:
    std::FILE *m_file = nullptr;
    std::string m_path;
    uint64_t m_position = 0;
};

} // namespace engine
