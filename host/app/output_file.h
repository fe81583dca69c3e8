/*
 * The files kxhost writes (print --out, export) without ever destroying what was there.
 *
 * A target must be a regular file or a new name in an existing folder: a directory, a FIFO or
 * a device is refused before anything is written. The new content goes to a staging file
 * beside the target (same folder, so the move is a rename on one file system) and replaces
 * the target only once the whole job has succeeded; a failed job removes its staging file and
 * leaves the target as it was.
 */
#ifndef KXHOST_APP_OUTPUT_FILE_H
#define KXHOST_APP_OUTPUT_FILE_H

#include <string>

namespace kxhost
{

// Raises UsageError when path cannot take a new file: it names something other than a regular
// file, or its folder does not exist. what names the use of the file ("pliku wyjściowego").
void checkOutputPath(const std::string &path, const std::string &what);

// A staging name beside a target that the job writes instead of the target. The staging file
// is removed when the object goes without commit().
class StagedFile
{
  public:
    explicit StagedFile(std::string target);
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;
    ~StagedFile();

    const std::string &target() const { return m_target; }
    const std::string &staging() const { return m_staging; }
    // Moves the staging file into place; JobError when it is missing or cannot be moved.
    void commit();

  private:
    std::string m_target, m_staging;
    bool m_committed = false;
};

// Writes bytes to path through a staging file: the target is replaced only by a complete
// file (no empty or partial file on a full disk or a failing write). JobError on failure.
void writeFileReplacing(const std::string &path, const std::string &bytes);

// A short Polish text of an errno value, for messages about files.
std::string systemErrorText(int error);

} // namespace kxhost

#endif
