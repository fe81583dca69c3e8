// Every way a kxhost command can fail, run as a process the way a user runs it: each failure
// ends with exactly one clear line on standard error ("kxhost: ..."), the documented exit code
// (1 failed, 2 bad arguments, 3 no rows), the database's templates as they were, and an
// existing output file byte for byte as it was (no staging file left beside it). Damaged
// templates are stored straight into the database, past import, which refuses them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "app/errors.h"
#include "data/sqlite_connection.h"
#include "data/template_store.h"
#include "kxrb/object.hpp"

namespace
{

namespace fs = std::filesystem;

#if defined(KXHOST_EXECUTABLE) && defined(KXHOST_TEST_DATA)

// In sanitizer builds the child kxhost runs without the exit-time leak scan: LeakSanitizer's
// tracer cannot stop the threads Qt starts and crashes the child.
constexpr const char *kChildEnv = "ASAN_OPTIONS=detect_leaks=0";

// What an earlier, good job left at the output path.
const std::string kOldReport = "%PDF-1.4\n% stary raport, który nie może zginąć\n";

std::string readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

class FailuresTest : public ::testing::Test
{
  protected:
    // One database for the suite: the rows below only read it (and must leave it as it was).
    static void SetUpTestSuite()
    {
        std::random_device rd;
        s_home = fs::temp_directory_path() / ("kxhost-failures-" + std::to_string(rd()));
        fs::create_directories(s_home);
        ASSERT_EQ(run("list").exitCode, 0);
        // The damaged templates a host may still find in its database: written by an older
        // tool, cut short on the way, or naming a component class this library lacks.
        ASSERT_EQ(run("export 'Lista kontrahentów' '" + path("lista.rtm") + "'").exitCode, 0);
        std::string unknownClass = readBytes(s_home / "lista.rtm");
        const size_t at = unknownClass.find("TppDBCalc");
        ASSERT_NE(at, std::string::npos);
        unknownClass.replace(at, 9, "TppDBCalX");
        std::ofstream(s_home / "unknown-class.bin", std::ios::binary) << unknownClass;
        kxhost::SqliteConnection db(database());
        kxhost::storeTemplate(db, "Pusty",
                              readBytes(fs::path(KXHOST_TEST_DATA) / "empty-template.bin"));
        kxhost::storeTemplate(db, "Ucięty",
                              readBytes(fs::path(KXHOST_TEST_DATA) / "truncated-template.bin"));
        kxhost::storeTemplate(db, "Nieznana klasa", unknownClass);
        fs::create_directories(s_home / "katalog");
        ASSERT_EQ(::mkfifo(path("potok").c_str(), 0644), 0);
        // Larger than import takes, without using the disk (a sparse file).
        std::ofstream(path("duzy.rtm")).close();
        fs::resize_file(path("duzy.rtm"), (16u << 20) + 1);
    }
    static void TearDownTestSuite() { fs::remove_all(s_home); }

    static std::string database() { return (s_home / ".local/share/kxhost/firma.db").string(); }
    static std::string path(const std::string &name) { return (s_home / name).string(); }

    // The templates, name by name with their bytes.
    static std::map<std::string, std::string> templates()
    {
        kxhost::SqliteConnection db(database());
        kxhost::SqliteStatement s = db.prepare("SELECT NAZWA, TEMPLATE FROM RB_SZABLONY");
        std::map<std::string, std::string> out;
        while (s.step())
            out[s.columnText(0)] = s.isNull(1) ? std::string() : s.columnText(1);
        return out;
    }

    // kxhost with args in a shell (before may set limits first), headless.
    static Outcome run(const std::string &args, const std::string &before = "")
    {
        const std::string outFile = path("stdout.txt"), errFile = path("stderr.txt");
        const std::string cmd = before + " env -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY " +
                                "-u QT_QPA_PLATFORM " + kChildEnv + " HOME='" + s_home.string() +
                                "' '" + KXHOST_EXECUTABLE + "' " + args + " >'" + outFile +
                                "' 2>'" + errFile + "'";
        const int status = std::system(cmd.c_str());
        Outcome o;
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.out = readBytes(outFile);
        o.err = readBytes(errFile);
        return o;
    }
    // The names in the output folder other than the report itself and the fixtures: a failed
    // job leaves no staging file behind.
    static std::vector<std::string> strays()
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(s_home / "wyniki"))
            if (e.path().filename() != "stary.pdf")
                names.push_back(e.path().filename().string());
        return names;
    }

    static inline fs::path s_home;
};

struct Row {
    std::string args;
    int exitCode;
    std::string message; // a part of the one line on standard error
    const char *reason;
    std::string before = ""; // shell commands (limits) or variables before kxhost
};

// {out}: an existing earlier report; {home}: the test's folder; {data}: the fixtures.
std::string expand(std::string s, const std::string &home, const std::string &out)
{
    for (const auto &[key, value] : std::map<std::string, std::string>{
             {"{out}", out}, {"{home}", home}, {"{data}", KXHOST_TEST_DATA}})
        for (size_t at; (at = s.find(key)) != std::string::npos;)
            s.replace(at, key.size(), value);
    return s;
}

TEST_F(FailuresTest, EveryFailureIsOneLineAnExitCodeAndNothingLost)
{
    // Writes beyond 1 KiB fail (EFBIG, the signal ignored): a disk that fills up mid-job.
    const std::string diskFull = "trap '' XFSZ; ulimit -f 1;";
    const Row rows[] = {
        // Library errors during print: each used to end in SIGSEGV with no message.
        {"print 'Lista kontrahentów'", 2, "podaj --out PLIK", "a file device needs --out"},
        {"print 'Lista kontrahentów' --out '{home}/nie-ma/lista.pdf'", 2, "brak katalogu",
         "a missing output folder"},
        {"print 'Lista kontrahentów' --device Faks --out '{out}'", 2, "nieznane urządzenie 'Faks'",
         "an unknown device"},
        {"print 'Lista kontrahentów' --device=XLSData --out '{out}'", 2,
         "nieznane urządzenie 'XLSData'", "a device the engine does not have"},
        // No print server to ask, so no printer, even on a machine that has some.
        {"print 'Lista kontrahentów' --device Printer", 1, "drukark", "no printer installed",
         "CUPS_SERVER=/nie-ma/cups.sock"},
        {"print 'Nieznana klasa' --out '{out}'", 1, "nieznana klasa TppDBCalX",
         "a component class the library does not know"},
        {"print Pusty --out '{out}'", 1, "Szablon \"Pusty\" jest uszkodzony", "an empty template"},
        {"print 'Ucięty' --out '{out}'", 1, "(bajt 1190)", "a truncated template: the offset"},
        {"print Brak --out '{out}'", 2, "brak szablonu 'Brak'", "an unknown template"},
        // What --out names must take a new file.
        {"print 'Lista kontrahentów' --out '{home}/katalog'", 2, "jest katalogiem",
         "--out names a directory"},
        {"print 'Lista kontrahentów' --out '{home}/potok'", 2, "nie jest zwykłym plikiem",
         "--out names a FIFO"},
        {"print 'Lista kontrahentów' --out /dev/null", 2, "nie jest zwykłym plikiem",
         "--out names a device node"},
        {"print 'Lista kontrahentów' --out '{out}' --param kxFileNamePrefix=katalog_", 2,
         "jest katalogiem", "the name framed by the prefix is a directory"},
        {"print 'Lista kontrahentów' --out '{out}'", 1, "stary.pdf",
         "the disk fills up while printing: the message names the user's file", diskFull},
        // Search texts: checked, never a silent "print everything".
        {"print 'Faktury w okresie' --out '{out}' --search FAKTURY.NUMER=AKT_MIESIAC", 2,
         "'FAKTURY.NUMER' nie pasuje do żadnego pola szablonu 'Faktury w okresie' (pola "
         "wyszukiwania szablonu: FAKTURY.DATA_WYSTAWIENIA)",
         "a key no search field of the template has"},
        {"print 'Faktury w okresie' --out '{out}' --search 'bez znaku równości'", 2,
         "nie ma postaci TABELA.POLE=WARTOŚĆ", "a line that is no KEY=VALUE"},
        {"print 'Faktury w okresie' --out '{out}' --search FAKTURY.DATA_WYSTAWIENIA=2024-01-01x", 1,
         "FAKTURY.DATA_WYSTAWIENIA='2024-01-01x' nie jest datą",
         "a date with trailing text, printed after the pages were made"},
        {"print 'Faktury w okresie' --out '{out}' --search "
         "'FAKTURY.DATA_WYSTAWIENIA=AKT_MIESIAC((('",
         1, "FAKTURY.DATA_WYSTAWIENIA='AKT_MIESIAC(((' nie jest datą", "a malformed keyword"},
        {"print 'Faktury w okresie' --out '{out}' --search \"FAKTURY.DATA_WYSTAWIENIA=x' OR 1=1 "
         "--\"",
         1, "nie jest datą", "SQL in a date value never reaches the query"},
        {"print 'Lista kontrahentów' --out '{out}' --search \"KONTRAHENCI.NAZWA=x' OR 1=1 --\"", 3,
         "nie znalazł żadnych wierszy", "SQL in a text value is a literal: no rows"},
        {"print 'Faktury w okresie' --out '{out}' --search "
         "FAKTURY.DATA_WYSTAWIENIA=1990-01-01,1990-01-31",
         3, "raport 'Faktury w okresie' nie znalazł żadnych wierszy", "a period with no rows"},
        {"print 'Lista kontrahentów' --out '{out}' --search-file '{home}/katalog'", 2,
         "jest katalogiem, a nie plikiem wyszukiwania", "--search-file names a directory"},
        {"print 'Lista kontrahentów' --out '{out}' --answers '{home}/katalog'", 2,
         "jest katalogiem, a nie plikiem odpowiedzi", "--answers names a directory"},
        {"preview 'Lista kontrahentów'", 1, "brak ekranu", "no display for the preview"},
        {"print 'Lista kontrahentów' --out '{out}' --print-dialog", 1, "brak ekranu",
         "no display for the print dialog"},
        {"print 'Lista kontrahentów' --out '{out}' --verbose=tak", 2, "nie przyjmuje wartości",
         "a flag given a value"},
        // Import takes only what the library loads, and replaces only when told.
        {"import '{data}/empty-template.bin' --name Nowy", 1, "brak sygnatury szablonu (bajt 0)",
         "an empty template file"},
        {"import '{data}/truncated-template.bin' --name Nowy", 1,
         "szablonu 'Nowy' (plik {data}/truncated-template.bin) nie da się wczytać",
         "a truncated template file: the template and the offset"},
        {"import '{home}/unknown-class.bin' --name Nowy", 1, "nieznana klasa TppDBCalX",
         "a template file naming an unknown class"},
        {"import '{home}/lista.rtm' --name 'Faktura VAT'", 2, "dodaj --replace",
         "an existing template is replaced only with --replace"},
        {"import '{home}/duzy.rtm' --name Nowy", 1, "(16 MiB)", "a file above the size limit"},
        {"import '{home}/katalog' --name Nowy", 1, "jest katalogiem", "a directory to import"},
        {"import '{home}/lista.rtm' --name Nowy --replace=tak", 2, "nie przyjmuje wartości",
         "a flag given a value"},
        // Export writes a finished file or nothing.
        {"export 'Lista kontrahentów' '{home}/potok'", 2, "nie jest zwykłym plikiem",
         "export to a FIFO"},
        {"export 'Lista kontrahentów' /dev/full", 2, "nie jest zwykłym plikiem",
         "export to a device node"},
        {"export 'Lista kontrahentów' '{out}'", 1, "przekracza dopuszczalny rozmiar",
         "the disk fills up while exporting", diskFull},
        {"export Brak '{out}'", 1, "brak szablonu 'Brak'", "export of an unknown template"},
    };
    const std::map<std::string, std::string> before = templates();
    const fs::path out = s_home / "wyniki" / "stary.pdf";
    fs::create_directories(out.parent_path());
    fs::create_directories(s_home / "wyniki" / "katalog_stary.pdf");
    for (const Row &row : rows) {
        std::ofstream(out, std::ios::binary | std::ios::trunc) << kOldReport;
        const std::string args = expand(row.args, s_home.string(), out.string());
        SCOPED_TRACE(row.reason + std::string(": kxhost ") + args);
        const Outcome o = run(args, row.before);
        EXPECT_EQ(o.exitCode, row.exitCode) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_EQ(o.err.rfind("kxhost: ", 0), 0u) << o.err;
        EXPECT_EQ(o.err.back(), '\n') << o.err;
        EXPECT_NE(o.err.find(expand(row.message, s_home.string(), out.string())), std::string::npos)
            << o.err;
        EXPECT_EQ(readBytes(out), kOldReport) << "the earlier report is gone";
        std::vector<std::string> left = strays();
        EXPECT_EQ(left, std::vector<std::string>{"katalog_stary.pdf"});
        EXPECT_EQ(templates(), before) << "the templates changed";
    }
}

// What succeeds says what it wrote, and what it wrote is there: the device and the final
// file (after the prefix and suffix, or the one the template names), the archive at --out,
// the exported template replacing the earlier file; every valued option also takes its value after
// "="; --help lists only the devices the engine has.
TEST_F(FailuresTest, SuccessNamesWhatWasWritten)
{
    const std::string dir = path("dobre");
    fs::create_directories(dir);
    const struct {
        std::string args, file, line, starts;
    } cases[] = {
        {"print 'Lista kontrahentów' --device=PDF --out=" + dir + "/lista.pdf", "lista.pdf",
         "wydrukowano szablon 'Lista kontrahentów' na urządzeniu PDF do pliku " + dir +
             "/lista.pdf\n",
         "%PDF"},
        {"print 'Lista kontrahentów' --out " + dir + "/lista.pdf --param kxFileNamePrefix=2026_",
         "2026_lista.pdf",
         "wydrukowano szablon 'Lista kontrahentów' na urządzeniu PDF do pliku " + dir +
             "/2026_lista.pdf\n",
         "%PDF"},
        {"print 'Lista kontrahentów' --device Archive --out " + dir + "/lista.raf", "lista.raf",
         "wydrukowano szablon 'Lista kontrahentów' na urządzeniu Archive do pliku " + dir +
             "/lista.raf\n",
         "KXRBARCH"},
        {"--db=" + path(".local/share/kxhost") + " export 'Faktura VAT' " + dir + "/f.rtm", "f.rtm",
         "wyeksportowano szablon 'Faktura VAT' do pliku " + dir + "/f.rtm (" +
             std::to_string(templates()["Faktura VAT"].size()) + " bajtów)\n",
         templates()["Faktura VAT"].substr(0, 4)},
    };
#ifdef KXRB_TEMPLATE_TOOL
    // A template that names its own output file prints there without --out.
    std::ofstream(path("wlasny.txt"))
        << "object rptWlasny: TppReport\n  TextFileName = '" << dir << "/wlasny.pdf'\nend\n";
    ASSERT_EQ(std::system(("QT_QPA_PLATFORM=offscreen " + std::string(kChildEnv) + " '" +
                           KXRB_TEMPLATE_TOOL + "' '" + path("wlasny.txt") + "' '" +
                           path("wlasny.rtm") + "'")
                              .c_str()),
              0);
    ASSERT_EQ(run("import '" + path("wlasny.rtm") + "' --name 'Własny plik'").exitCode, 0);
    const Outcome own = run("print 'Własny plik'");
    EXPECT_EQ(own.exitCode, 0) << own.err;
    EXPECT_EQ(own.out, "wydrukowano szablon 'Własny plik' na urządzeniu PDF do pliku " + dir +
                           "/wlasny.pdf\n");
    EXPECT_EQ(readBytes(dir + "/wlasny.pdf").substr(0, 4), "%PDF");
    kxhost::SqliteConnection(database())
        .exec("DELETE FROM RB_SZABLONY WHERE NAZWA = 'Własny plik'");
#endif
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        std::ofstream(dir + "/" + c.file) << kOldReport; // replaced by the finished file
        const Outcome o = run(c.args);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, c.line);
        EXPECT_EQ(readBytes(dir + "/" + c.file).substr(0, c.starts.size()), c.starts);
    }
    for (const auto &e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string()[0], '.') << "a staging file is left";

    const Outcome help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char *device : {"Screen", "Printer", "PDF", "TextFile", "ReportTextFile", "Archive"})
        EXPECT_NE(help.out.find(device), std::string::npos) << device;
    for (const char *missing : {"XLSData", "XLSReport", "RTF"})
        EXPECT_EQ(help.out.find(missing), std::string::npos) << missing;
}

#endif

// A host procedure may throw anything, also what is no std::exception: at the boundary it
// becomes a host error with a message, never std::terminate.
TEST(CallLibrary, EveryErrorLeavesAsAHostError)
{
    using kxhost::callLibrary;
    using kxhost::JobError;
    auto textOf = [](auto f) {
        try {
            callLibrary(f);
        } catch (const JobError &e) {
            return std::string(e.what());
        }
        return std::string("(nothing thrown)");
    };
    EXPECT_EQ(textOf([] { throw 42; }), "przerwano błędem nieznanego rodzaju (nie std::exception)");
    EXPECT_EQ(textOf([] { throw std::runtime_error("awaria"); }), "awaria");
    EXPECT_EQ(textOf([] { throw kxrb::KxException("EPrintError", u"Brak papieru."); }),
              "Brak papieru.");
    EXPECT_EQ(textOf([] { throw kxrb::KxException("EAbort", u""); }), "błąd biblioteki EAbort");
    // The host's own errors keep their exit code.
    try {
        callLibrary([] { throw kxhost::CommandError(kxhost::kExitNoRows, "brak wierszy"); });
        ADD_FAILURE() << "nothing thrown";
    } catch (const kxhost::CommandError &e) {
        EXPECT_EQ(e.exitCode, kxhost::kExitNoRows);
    }
}

} // namespace
