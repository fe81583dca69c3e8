// Buffered output files of the file devices: written beside the target under a hidden unique
// name, flushed to the disk and renamed over the target only when the job closes successfully.
#include "engine/devices/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rtl/exceptions.h"

namespace engine
{

namespace
{

namespace fs = std::filesystem;

// Where the bytes finally go: a symbolic link is followed to the file it names, as writing
// through it did, so the link stays a link and its file gets the report.
std::string followLinks(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::error_code ec;
        fs::path link = fs::read_symlink(path, ec);
        if (ec)
            return path;
        path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
    }
    return path; // a cycle: stat then reports ELOOP
}

// What a name that is no regular file names, for the refusal.
const char16_t *kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"katalog";
    if (S_ISFIFO(mode))
        return u"potok nazwany (FIFO)";
    if (S_ISCHR(mode))
        return u"urządzenie znakowe";
    if (S_ISBLK(mode))
        return u"urządzenie blokowe";
    if (S_ISSOCK(mode))
        return u"gniazdo";
    return u"coś innego";
}

// The hidden name beside the target: ".NAME.XXXXXX", the name cut so that the whole stays
// within what a folder entry can hold (cut at a character boundary of the UTF-8 name).
std::string workName(const std::string &base, std::mt19937_64 &random)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    size_t keep = std::min<size_t>(base.size(), 200);
    while (keep > 0 && keep < base.size() &&
           (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
        --keep;
    std::string name = "." + base.substr(0, keep) + ".";
    for (int i = 0; i < 6; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

std::mt19937_64 &randomSource()
{
    thread_local std::mt19937_64 random(std::random_device{}() ^ uint64_t(::getpid()) << 32);
    return random;
}

// Makes the rename durable; a filesystem that cannot sync a folder still has the data safe in
// the file, so a failure here is not the job's failure.
void syncFolder(const std::string &dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// The system's reason in the users' language for what a report's output usually meets; the
// system's own text for the rare rest.
rtl::String errorText(int error)
{
    switch (error) {
    case ENOENT:
        return u"katalog nie istnieje";
    case ENOTDIR:
        return u"część ścieżki nie jest katalogiem";
    case EACCES:
    case EPERM:
        return u"brak uprawnień";
    case EROFS:
        return u"system plików jest tylko do odczytu";
    case ENOSPC:
        return u"brak miejsca na dysku";
    case EDQUOT:
        return u"przekroczony przydział miejsca na dysku";
    case EFBIG:
        return u"plik przekracza dopuszczalny rozmiar";
    case ENAMETOOLONG:
        return u"nazwa jest za długa";
    case ELOOP:
        return u"zbyt wiele dowiązań symbolicznych";
    case EIO:
        return u"błąd wejścia-wyjścia";
    default:
        return rtl::String::fromUtf8(std::strerror(error));
    }
}

} // namespace

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::open(const rtl::String &fileName, std::u16string_view deviceType)
{
    discard();
    m_name = fileName;
    m_device = rtl::String(deviceType);
    m_failure = rtl::String();
    m_position = 0;
    const rtl::String cannot = cannotCreate();
    if (fileName.isEmpty())
        throw rtl::EFCreateError(
            (m_device.isEmpty() ? rtl::String(u"Nie podano nazwy pliku")
                                : u"Nie podano nazwy pliku dla urządzenia \"" + m_device + u"\"")
                .view());

    m_target = followLinks(fileName.utf8());
    struct stat st;
    bool existed = ::stat(m_target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
        throw rtl::EFCreateError(
            (cannot + u"ta nazwa wskazuje " + kindOf(st.st_mode) + u", a nie zwykły plik").view());
    if (!existed && errno != ENOENT)
        throw rtl::EFCreateError((cannot + errorText(errno)).view());

    fs::path target(m_target);
    std::string base = target.filename().string();
    if (base.empty() || base == "." || base == "..")
        throw rtl::EFCreateError((cannot + u"to nie jest nazwa pliku").view());
    std::string dir = target.parent_path().string();
    if (dir.empty())
        dir = ".";

    // A new file replacing an existing one starts private and takes the old one's owner and
    // mode before any byte is in it; a new name gets what any new file gets (0666 & ~umask).
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        m_work = dir + "/" + workName(base, randomSource());
        fd = ::open(m_work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        int error = errno;
        m_work.clear();
        throw rtl::EFCreateError((cannot + errorText(error)).view());
    }
    if (existed) {
        // Only the owner's group or, for root, the owner can be given away; an ordinary user
        // replacing a file of a group they are not in gets their own, as a new file would.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)::fchown(fd, st.st_uid, st.st_gid);
        // A filesystem without modes (FAT) refuses; the file then has the folder's default.
        (void)::fchmod(fd, st.st_mode & 07777);
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        int error = errno;
        ::close(fd);
        ::unlink(m_work.c_str());
        m_work.clear();
        throw rtl::EFCreateError((cannot + errorText(error)).view());
    }
    std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
}

rtl::String OutputFile::cannotCreate() const
{
    return u"Nie można utworzyć pliku \"" + m_name + u"\"" + deviceNote() + u": ";
}

rtl::String OutputFile::deviceNote() const
{
    return m_device.isEmpty() ? rtl::String() : u" (urządzenie \"" + m_device + u"\")";
}

void OutputFile::fail(std::u16string_view what, int error)
{
    discard();
    m_failure = rtl::String(what) + u" \"" + m_name + u"\"" + deviceNote() + u": " +
                errorText(error) + u"; poprzednia zawartość pliku pozostaje bez zmian";
    throw rtl::EWriteError(m_failure.view());
}

void OutputFile::write(std::string_view bytes)
{
    if (!m_file || bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        fail(u"Błąd zapisu pliku", errno);
    m_position += bytes.size();
}

void OutputFile::close()
{
    // A file whose write failed is gone: closing it must not look like success.
    if (!m_failure.isEmpty())
        throw rtl::EWriteError(m_failure.view());
    if (!m_file)
        return;
    if (std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0)
        fail(u"Błąd zapisu pliku", errno);
    std::FILE *f = m_file;
    m_file = nullptr;
    if (std::fclose(f) != 0)
        fail(u"Błąd zapisu pliku", errno);
    // The name may have been given to something else while the job ran.
    struct stat st;
    if (::stat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        discard();
        throw rtl::EFCreateError(
            (cannotCreate() + u"ta nazwa wskazuje " + kindOf(st.st_mode) + u", a nie zwykły plik")
                .view());
    }
    if (::rename(m_work.c_str(), m_target.c_str()) != 0)
        fail(u"Nie można zapisać pliku", errno);
    m_work.clear();
    std::string dir = fs::path(m_target).parent_path().string();
    syncFolder(dir.empty() ? "." : dir);
}

void OutputFile::discard()
{
    if (m_file) {
        // The bytes are thrown away, so a failing close has nothing left to report.
        (void)std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_work.empty()) {
        ::unlink(m_work.c_str());
        m_work.clear();
    }
}

} // namespace engine
