// Buffered output files of the file devices.
#include "engine/devices/OutputFile.h"

#include <cerrno>
#include <cstring>

#include "rtl/exceptions.h"

namespace engine
{

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::open(const rtl::String &fileName, std::u16string_view deviceType)
{
    discard();
    if (fileName.isEmpty())
        throw rtl::EFCreateError(
            (u"Nie podano nazwy pliku dla urządzenia \"" + rtl::String(deviceType) + u"\"").view());
    m_path = fileName.utf8();
    m_file = std::fopen(m_path.c_str(), "wb");
    if (!m_file)
        throw rtl::EFCreateError((u"Nie można utworzyć pliku \"" + fileName + u"\" (urządzenie \"" +
                                  rtl::String(deviceType) + u"\"): " +
                                  rtl::String::fromUtf8(std::strerror(errno)))
                                     .view());
    std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
    m_position = 0;
}

void OutputFile::write(std::string_view bytes)
{
    if (!m_file || bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        throw rtl::EWriteError((u"Błąd zapisu pliku \"" + rtl::String::fromUtf8(m_path) + u"\": " +
                                rtl::String::fromUtf8(std::strerror(errno)))
                                   .view());
    m_position += bytes.size();
}

void OutputFile::close()
{
    if (!m_file)
        return;
    std::FILE *f = m_file;
    m_file = nullptr;
    bool ok = std::fflush(f) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(m_path.c_str());
        throw rtl::EWriteError(
            (u"Błąd zapisu pliku \"" + rtl::String::fromUtf8(m_path) + u"\"").view());
    }
}

void OutputFile::discard()
{
    if (!m_file)
        return;
    std::fclose(m_file);
    m_file = nullptr;
    std::remove(m_path.c_str());
}

} // namespace engine
