/*
 * Output files replaced only by finished ones (see output_file.h).
 */
#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/errors.h"

namespace kxhost
{

namespace fs = std::filesystem;

namespace
{

// A bare name such as "a.pdf" has an empty parent path, which would not pass as a folder in
// checkOutputPath; "." stands for it.
std::string folderOf(const fs::path &path)
{
    const fs::path parent = path.parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A link to a file is written through: the file it names is the one replaced, and the link
// stays.
fs::path resolvedTarget(const std::string &path)
{
    std::error_code ec;
    // canonical() follows a chain of links to its end. If it fails, as for a link to nothing, the
    // path is used as given.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        fs::path real = fs::canonical(path, ec);
        if (!ec)
            return real;
    }
    return fs::path(path);
}

// For "out/raport.pdf" in process 4711 the first name is "out/.raport.kxhost-4711-0.pdf": the
// ".pdf" is cut from the name and put back at the end, so the extension stays the same. The
// process number keeps two running kxhosts apart, the counter two files of one process.
std::string stagingNameFor(const fs::path &target)
{
    static std::atomic<unsigned> counter{0};
    const std::string name = target.filename().string();
    const fs::path ext = target.extension();
    const std::string stem = name.substr(0, name.size() - ext.string().size());
    const std::string staged = "." + stem + ".kxhost-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter++) + ext.string();
    return (target.parent_path() / staged).string();
}

// The replacing file keeps the mode of the file it replaces.
void keepMode(const std::string &from, const std::string &to)
{
    // A new target has no mode to copy, so the staging file keeps the one it was created with. The
    // mask drops the file type bits, leaving the permission, set-id and sticky bits.
    struct stat st;
    if (::stat(from.c_str(), &st) == 0)
        ::chmod(to.c_str(), st.st_mode & 07777);
}

} // namespace

std::string systemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "nie ma takiego pliku ani katalogu";
    case EACCES:
    case EPERM:
        return "brak uprawnień";
    case ENOSPC:
        return "brak miejsca na dysku";
    case EDQUOT:
        return "przekroczony przydział miejsca na dysku";
    case EROFS:
        return "system plików tylko do odczytu";
    case EISDIR:
        return "to jest katalog";
    case ENOTDIR:
        return "część ścieżki nie jest katalogiem";
    case EEXIST:
        return "plik już istnieje";
    case EIO:
        return "błąd wejścia-wyjścia";
    case EFBIG:
        return "plik przekracza dopuszczalny rozmiar";
    case ENAMETOOLONG:
        return "za długa nazwa pliku";
    default:
        return std::strerror(error);
    }
}

void checkOutputPath(const std::string &path, const std::string &what)
{
    if (path.empty())
        throw UsageError("pusta nazwa " + what);
    std::error_code ec;
    // status() follows links, so a link is judged by the file it names. With the error code passed
    // in, a failed lookup gives a status that does not exist instead of an exception.
    const fs::file_status st = fs::status(path, ec);
    if (fs::exists(st)) {
        if (fs::is_directory(st))
            throw UsageError("'" + path + "' jest katalogiem, a nie nazwą " + what);
        if (!fs::is_regular_file(st))
            throw UsageError("'" + path + "' nie jest zwykłym plikiem (urządzenie, potok lub " +
                             "gniazdo): nie może być nazwą " + what);
        return;
    }
    // Reached only when nothing was found at the end of the path, so a link seen here leads
    // nowhere.
    if (fs::is_symlink(fs::symlink_status(path, ec)))
        throw UsageError("'" + path + "' jest dowiązaniem do nieistniejącego pliku");
    const std::string folder = folderOf(fs::path(path));
    const fs::file_status dir = fs::status(folder, ec);
    if (!fs::exists(dir))
        throw UsageError("brak katalogu '" + folder + "' dla " + what + " '" + path + "'");
    if (!fs::is_directory(dir))
        throw UsageError("'" + folder + "' nie jest katalogiem (" + what + " '" + path + "')");
}

// Only picks the name; the file itself is created later by whoever writes to staging(). The name
// is built from the resolved target, so for a link it lies in the folder of the real file, where
// the rename needs it.
StagedFile::StagedFile(std::string target) : m_target(std::move(target))
{
    const fs::path real = resolvedTarget(m_target);
    m_staging = stagingNameFor(real);
    // Never a name that is taken: the staging file is removed at the end, whatever it is.
    std::error_code ec;
    // symlink_status() does not follow links, so even a dangling link counts as taken. The counter
    // has moved on at each turn, which gives a new name.
    while (fs::exists(fs::symlink_status(m_staging, ec)))
        m_staging = stagingNameFor(real);
}

StagedFile::~StagedFile()
{
    if (!m_committed)
        ::unlink(m_staging.c_str()); // absent when the job wrote nothing: nothing to remove
}

void StagedFile::commit()
{
    struct stat st;
    // lstat() looks at the entry itself, so a link under the staging name is refused just like a
    // missing file.
    if (::lstat(m_staging.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw JobError("wydruk nie utworzył pliku '" + m_target + "'");
    const std::string real = resolvedTarget(m_target).string();
    // The mode is set before the rename, so the file never appears under its final name with the
    // wrong one.
    keepMode(real, m_staging);
    // rename() swaps the name in one step: a reader opens either the old file or the complete new
    // one.
    if (::rename(m_staging.c_str(), real.c_str()) != 0)
        throw JobError("nie można zapisać pliku '" + m_target + "': " + systemErrorText(errno));
    // Set last, so that each throw above leaves the staging file to the destructor.
    m_committed = true;
}

void writeFileReplacing(const std::string &path, const std::string &bytes)
{
    StagedFile staged(path);
    // O_EXCL refuses a name taken since the constructor looked. The umask narrows 0666, and that
    // result is the mode of a target that did not exist before.
    const int fd = ::open(staged.staging().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw JobError("nie można utworzyć pliku w katalogu '" + folderOf(fs::path(path)) +
                       "': " + systemErrorText(errno));
    int error = 0;
    // write() may take fewer bytes than asked: if 4 of 10 go out, the next turn offers the other
    // 6. An interrupted call (EINTR) changes neither done nor error and is repeated. Empty bytes
    // skip the loop and give an empty file.
    for (size_t done = 0; done < bytes.size() && !error;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += size_t(n);
    }
    // Delayed allocation reports a full disk only here.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed after a failure too, but the first error is the one reported.
    if (::close(fd) != 0 && !error)
        error = errno;
    // Thrown before commit(), so the old target is untouched and the partial staging file goes
    // with staged.
    if (error)
        throw JobError("nie można zapisać pliku '" + path + "': " + systemErrorText(error));
    staged.commit();
}

} // namespace kxhost
