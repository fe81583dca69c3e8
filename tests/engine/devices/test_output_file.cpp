// The output file of the file devices: a failed or cancelled job never destroys what the target
// name held, a name that is no regular file is refused before anything is written, and no work
// file is left behind whatever happens.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "DeviceTestSupport.h"
#include "engine/devices/OutputFile.h"
#include "engine/devices/TppArchiveDevice.h"
#include "engine/devices/TppPDFDevice.h"
#include "engine/devices/TppReportTextFileDevice.h"
#include "engine/devices/TppTextFileDevice.h"
#include "rtl/exceptions.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{

// A fresh folder per case, so that stray work files show up as extra entries.
fs::path freshDir(const std::string &name)
{
    fs::path dir = devtest::tempDir() / ("out_" + name);
    // Removing a folder that does not exist is no error, so the first use of a name works as well
    // as a repeated one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> entries(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // The directory iterator promises no order, so the names are sorted before they are compared
    // with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

void writeText(const fs::path &path, const std::string &text)
{
    // The temporary stream is closed at the end of the statement, so the content is complete in
    // the file on return.
    std::ofstream(path, std::ios::binary) << text;
}

rtl::String nameOf(const fs::path &path)
{
    return rtl::String::fromUtf8(path.string());
}

// Limits how large a file this process may write, so that a write fails as on a full disk.
struct FileSizeLimit {
    // The limit holds for the whole process, other files included, so an instance should live just
    // as long as the writes it is meant to hit.
    rlimit saved{};
    void (*savedHandler)(int);
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Beyond the limit the kernel sends SIGXFSZ; ignored, the write fails with EFBIG.
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit l = saved;
        // Just the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first and the handler second, so SIGXFSZ stays ignored for as long
        // as the small limit is in force.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
};

} // namespace

TEST(OutputFile, AFailedJobLeavesTheEarlierFileAndNoWorkFile)
{
    const std::string big(3 << 20, 'x'); // beyond the buffer, so writes reach the disk early
    struct Case {
        const char *what;
        // Gets a file that is already open on the target, which holds the text "old" at that
        // moment.
        std::function<void(OutputFile &)> job;
        bool throws;
        const char *after; // the target's content afterwards
    } cases[] = {
        {"closed: the new content replaces the old",
         [](OutputFile &f) {
             f.write("new");
             f.close();
         },
         false, "new"},
        {"discarded: the old content stays",
         [](OutputFile &f) {
             f.write("new");
             f.discard();
         },
         false, "old"},
        {"never closed (the job threw): the old content stays",
         [](OutputFile &f) { f.write("new"); }, false, "old"},
        {"a write fails as on a full disk: the old content stays",
         [&big](OutputFile &f) {
             // The limit ends with the job, before the file object is destroyed and the target is
             // checked. The 64 KiB allowed lie far below the 3 MiB written.
             FileSizeLimit limit(64 << 10);
             f.write(big);
             f.close();
         },
         true, "old"},
        {"a failed write that the caller swallowed: closing still fails",
         [&big](OutputFile &f) {
             {
                 // The inner block lifts the limit again, so the next write meets no obstacle.
                 // Closing must still fail, because the content has a gap that the later write
                 // cannot fill.
                 FileSizeLimit limit(64 << 10);
                 EXPECT_THROW(f.write(big), rtl::EWriteError);
             }
             f.write("more");
             f.close();
         },
         true, "old"},
        {"the flush at the end fails as on a full disk: the old content stays",
         [](OutputFile &f) {
             // The text has twenty bytes against a limit of four, yet it is short enough to wait
             // in the buffer until the file is closed.
             FileSizeLimit limit(4);
             f.write("more than four bytes");
             f.close();
         },
         true, "old"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A folder for each case ties a leftover file to the case that caused it.
        fs::path dir = freshDir("job" + std::to_string(n++));
        fs::path target = dir / "raport.pdf";
        writeText(target, "old");
        {
            // The enclosing block destroys the file object before the checks, so a job that
            // neither closed nor discarded has had its cleanup by then.
            OutputFile f;
            f.open(nameOf(target), u"PDF");
            // The work file must lie in the target's own folder, which keeps both on one file
            // system, where a rename can replace the target in a single step.
            EXPECT_EQ(fs::path(f.workPath()).parent_path(), dir) << c.what;
            if (c.throws) {
                try {
                    c.job(f);
                    // Reached when the job returns without an error. An exception of another type
                    // is not caught here and fails the test as well.
                    ADD_FAILURE() << c.what << ": no error";
                } catch (const rtl::EWriteError &e) {
                    std::string m = rtl::String(e.Message()).utf8();
                    EXPECT_NE(m.find("raport.pdf"), std::string::npos) << c.what << ": " << m;
                    EXPECT_NE(m.find("PDF"), std::string::npos) << c.what << ": " << m;
                    // Polish for "exceeds the allowed size", the reason behind EFBIG; the message
                    // has to give it along with the file and the device.
                    EXPECT_NE(m.find("przekracza dopuszczalny rozmiar"), std::string::npos)
                        << c.what << ": " << m;
                }
            } else
                c.job(f);
        }
        EXPECT_EQ(devtest::readFile(target.string()), c.after) << c.what;
        // A single entry means that no work file is left beside the target, after success as after
        // failure.
        EXPECT_EQ(entries(dir), std::vector<std::string>{"raport.pdf"}) << c.what;
    }
}

TEST(OutputFile, ANameThatIsNoRegularFileIsRefusedBeforeAnythingIsWritten)
{
    fs::path dir = freshDir("refused");
    fs::create_directory(dir / "folder");
    writeText(dir / "folder" / "inside.txt", "kept");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    struct Case {
        const char *what;
        fs::path name;
        // A part of the expected message, which is in Polish: "katalog" means folder and "nazwa
        // pliku" file name.
        const char *says;
    } cases[] = {
        {"a folder", dir / "folder", "katalog"},
        {"a FIFO (opening it would wait for a reader)", dir / "fifo", "FIFO"},
        {"a link to a folder", dir / "link-to-folder", "katalog"},
        {"a name in a folder that does not exist", dir / "missing" / "raport.pdf", "raport.pdf"},
        {"a name ending in a slash", fs::path(dir.string() + "/nowy/"), "nazwa pliku"},
    };
    for (const Case &c : cases) {
        OutputFile f;
        try {
            // The refusal must come from open itself and as EFCreateError, unlike the EWriteError
            // of a job that fails later.
            f.open(nameOf(c.name), u"PDF");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const rtl::EFCreateError &e) {
            std::string m = rtl::String(e.Message()).utf8();
            EXPECT_NE(m.find(c.says), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find("urządzenie \"PDF\""), std::string::npos) << c.what << ": " << m;
        }
        EXPECT_FALSE(f.isOpen()) << c.what;
    }
    // Neither a work file nor the folders "missing" and "nowy" may have appeared. The inside of
    // the existing folder is checked too, since two of the names lead there.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"fifo", "folder", "link-to-folder"}));
    EXPECT_EQ(entries(dir / "folder"), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(devtest::readFile((dir / "folder" / "inside.txt").string()), "kept");
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

TEST(OutputFile, TheReplacedFileKeepsItsModeAndLinksStayLinks)
{
    fs::path dir = freshDir("modes");
    writeText(dir / "private.txt", "old");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a mode that
    // was not carried over would be noticed.
    ASSERT_EQ(chmod((dir / "private.txt").c_str(), 0640), 0);
    writeText(dir / "real.txt", "old");
    fs::create_symlink("real.txt", dir / "link.txt"); // relative, as links usually are
    // 250 bytes, near what a folder entry holds: the work name beside it must still fit.
    std::string longName;
    // The letter takes two bytes in UTF-8, so 125 of them make the 250.
    for (int i = 0; i < 125; ++i)
        longName += "ż";
    // The four names stand for a file with its own mode, a link, a name not yet taken and a very
    // long name.
    for (const std::string &name :
         {std::string("private.txt"), std::string("link.txt"), std::string("new.txt"), longName}) {
        OutputFile f;
        f.open(nameOf(dir / name), u"TextFile");
        f.write("new");
        f.close();
    }
    struct stat st;
    ASSERT_EQ(stat((dir / "private.txt").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(devtest::readFile((dir / "private.txt").string()), "new");

    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    // The new content must arrive in the file the link points to. The relative link counts from
    // its own folder, not from the working directory of the process.
    EXPECT_EQ(devtest::readFile((dir / "real.txt").string()), "new");

    // The umask can be read only by setting it, so it is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(stat((dir / "new.txt").c_str(), &st), 0);
    // A new file gets the mode that any ordinary program would give it: with umask 022 this is
    // 0644.
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(devtest::readFile((dir / longName).string()), "new");
    // The long name sorts last because the first byte of its letter lies above the ASCII range.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"link.txt", "new.txt", "private.txt",
                                                      "real.txt", longName}));
}

// Every file device goes through the output file: a cancelled job keeps the earlier file, a
// finished one replaces it, and neither leaves a work file.
TEST(FileDevices, ACancelledJobKeepsTheEarlierFileAFinishedOneReplacesIt)
{
    struct Case {
        const char *what;
        // A function rather than a device, because each case needs two: one to cancel and one to
        // finish.
        std::function<std::unique_ptr<TppDevice>()> make;
    } cases[] = {
        {"PDF", [] { return std::make_unique<TppPDFDevice>(nullptr); }},
        {"Archive", [] { return std::make_unique<TppArchiveDevice>(nullptr); }},
        {"ReportTextFile", [] { return std::make_unique<TppReportTextFileDevice>(nullptr); }},
        {"TextFile", [] { return std::make_unique<TppTextFileDevice>(nullptr); }},
    };
    FontTable fonts;
    // The text command below refers to this font by the number 0.
    fonts.intern(FontSpec());
    Page page;
    page.pageNo = 1;
    page.commands.emplace_back(devtest::text(20000, 20000, 100000, 0, u"Zażółć"));
    JobInfo job;
    job.documentName = rtl::String(u"Próba");
    // The job holds a pointer to the table, which therefore has to outlive the jobs printed with
    // it.
    job.fonts = &fonts;
    job.pageCount = 1;
    for (const Case &c : cases) {
        fs::path dir = freshDir(std::string("device_") + c.what);
        fs::path target = dir / "wynik";
        writeText(target, "earlier report");

        std::unique_ptr<TppDevice> dev = c.make();
        dev->SetFileName(nameOf(target));
        dev->StartJob(job);
        dev->ReceivePage(page);
        // Cancelled after a complete page was received, so there is output to throw away.
        dev->CancelJob();
        EXPECT_EQ(devtest::readFile(target.string()), "earlier report") << c.what;
        EXPECT_EQ(entries(dir), std::vector<std::string>{"wynik"}) << c.what;

        // The second job gets its own device; the assignment destroys the cancelled one after the
        // new one is made.
        dev = c.make();
        dev->SetFileName(nameOf(target));
        devtest::printPages(*dev, fonts, std::vector<Page>{page});
        // The formats differ, so the test asks just that the earlier text is gone.
        EXPECT_NE(devtest::readFile(target.string()), "earlier report") << c.what;
        EXPECT_EQ(entries(dir), std::vector<std::string>{"wynik"}) << c.what;
    }
}
