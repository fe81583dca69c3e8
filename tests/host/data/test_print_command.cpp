// kxhost print and preview end to end over a fresh demo database: bad input refused before
// anything is printed (one line, exit code 2); the sample templates printed to PDF, the text
// file and the offscreen screen; answers, component values and search texts applied; and the
// host hooks seen in the order of the print.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

#ifdef KXHOST_EXECUTABLE

// In sanitizer builds the child kxhost runs without the exit-time leak scan: LeakSanitizer's
// tracer cannot stop the threads Qt starts and crashes the child (leaks are checked by the
// in-process tests of the library and the host).
constexpr const char *kChildEnv = "ASAN_OPTIONS=detect_leaks=0";

class PrintCommandTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        m_home = std::filesystem::temp_directory_path() / ("kxhost-print-" + std::to_string(rd()));
        std::filesystem::create_directories(m_home);
    }
    void TearDown() override { std::filesystem::remove_all(m_home); }

    // Exit code and standard error of kxhost with args (standard output discarded).
    std::pair<int, std::string> run(const std::string &args, const std::string &env = "")
    {
        std::string cmd = "env -u XDG_DATA_HOME " + env + " " + std::string(kChildEnv) + " HOME='" +
                          m_home.string() + "' '" + KXHOST_EXECUTABLE + "' " + args +
                          " 2>&1 >/dev/null";
        FILE *p = popen(cmd.c_str(), "r");
        std::string err;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            err.append(buf, n);
        int status = pclose(p);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
    }
    // Standard output of a shell command.
    static std::string output(const std::string &cmd)
    {
        FILE *p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
        return out;
    }
    std::string file(const std::string &name) const { return (m_home / name).string(); }
    std::filesystem::path m_home;
};

TEST_F(PrintCommandTest, BadInputGivesOneLineAndExitCodeTwo)
{
    const struct {
        const char *args, *message;
    } cases[] = {
        {"print Brak --device PDF --out x.pdf",
         "kxhost: brak szablonu 'Brak' (zobacz kxhost list)\n"},
        {"print Brak --device Faks", "kxhost: nieznane urządzenie 'Faks' (dostępne: Screen, "
                                     "Printer, PDF, TextFile, ReportTextFile, Archive)\n"},
        {"print Brak --param NUMER", "kxhost: opcja --param wymaga NAZWA=WARTOŚĆ, a nie 'NUMER'\n"},
        {"print Brak --value =tekst",
         "kxhost: opcja --value wymaga NAZWA=WARTOŚĆ, a nie '=tekst'\n"},
        {"print", "kxhost: użycie: kxhost print NAZWA [--device URZĄDZENIE] [--out PLIK] ...\n"},
        {"preview Brak --device PDF", "kxhost: preview nie przyjmuje opcji wydruku\n"},
        {"list --search X", "kxhost: opcje wydruku dotyczą polecenia print\n"},
        {"print Brak --search A --search-file x.txt",
         "kxhost: --search i --search-file wykluczają się\n"},
        {"print Brak --search-file /nie/ma/pliku.txt",
         "kxhost: brak pliku wyszukiwania '/nie/ma/pliku.txt'\n"},
        {"print Brak --zapytaj", "kxhost: nieznana opcja --zapytaj (zobacz kxhost --help)\n"},
    };
    for (const auto &c : cases) {
        auto [code, err] = run(c.args);
        EXPECT_EQ(code, 2) << c.args;
        EXPECT_EQ(err, c.message) << c.args;
    }
}

TEST_F(PrintCommandTest, PreviewWithoutADisplaySaysSo)
{
    auto [code, err] = run("preview Brak", "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("brak ekranu dla okna podglądu"), std::string::npos) << err;
}

// An unattended print needs no display: none, an empty one, or one that cannot be reached.
TEST_F(PrintCommandTest, PrintsWithoutAReachableDisplay)
{
    for (const char *env : {"-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
                            "-u WAYLAND_DISPLAY QT_QPA_PLATFORM= DISPLAY=",
                            "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97"}) {
        SCOPED_TRACE(env);
        const std::string out = file("bez_ekranu.pdf");
        std::filesystem::remove(out);
        auto [code, err] = run("print 'Faktura VAT' --out '" + out + "'", env);
        EXPECT_EQ(code, 0) << err;
        EXPECT_TRUE(std::filesystem::exists(out));
    }
}

// What the samples print on a fresh demo database, as text: the customer list with its first
// customer, the count and the page numbers; the first invoice with its customer, a line and
// the total of its lines (the demo's generator is seeded, so the data are fixed).
TEST_F(PrintCommandTest, SampleTemplatesPrintToPdf)
{
    const struct {
        const char *templateName;
        std::vector<std::string> expected, absent = {};
    } cases[] = {
        {"Lista kontrahentów",
         {"Lista kontrahentów", "Miejscowość", "K0018", "Agnieszka Piotrowski", "637-896-72-34",
          "Liczba kontrahentów:", "40", "Strona 1 z 1"}},
        {"Faktura VAT",
         {"Faktura VAT nr", "FV/1/01/2024", "Hurtownia Handlowa \"Wójcik\" Sp. z o.o.",
          "868-424-41-86", "Rura akrylowa 48", "103 996,33", "Razem do zapłaty:", "591 073,50",
          "Dziękujemy za zakupy."}},
        // Off the text file the host answers "not a text file": no control codes.
        {"Dokument tekstowy",
         {"Kontrahenci - wydruk tekstowy", "K0001", "Druk ", "Wydrukował:"},
         {"\x1b"}},
        {"Faktury w okresie", {"Faktury w okresie", "FV/1/01/2024", "Liczba faktur:      300"}},
    };
    for (const auto &c : cases) {
        const std::string pdf = file("out.pdf");
        auto [code, err] =
            run("print '" + std::string(c.templateName) + "' --device PDF --out '" + pdf + "'");
        ASSERT_EQ(code, 0) << c.templateName << ": " << err;
        // pdftotext writes the number groups' no-break space as it stands (UTF-8 C2 A0).
        std::string text = output("pdftotext -layout '" + pdf + "' - | sed 's/\xc2\xa0/ /g'");
        for (const std::string &e : c.expected)
            EXPECT_NE(text.find(e), std::string::npos) << c.templateName << ": " << e << "\n"
                                                       << text;
        for (const std::string &e : c.absent)
            EXPECT_EQ(text.find(e), std::string::npos) << c.templateName << ": " << e;
    }
}

TEST_F(PrintCommandTest, InvoiceToReportTextFile)
{
    const std::string out = file("faktura.txt");
    auto [code, err] = run("print 'Faktura VAT' --device ReportTextFile --out '" + out + "'");
    ASSERT_EQ(code, 0) << err;
    std::ifstream in(out, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // The text file is in the single-byte code page; the checks keep to ASCII.
    for (const char *e :
         {"Faktura VAT nr", "FV/1/01/2024", "868-424-41-86", "Rura akrylowa 48", "073,50"})
        EXPECT_NE(s.str().find(e), std::string::npos) << e << "\n" << s.str();
}

// The character-printer document on ReportTextFile: the host says it prints to a text file, so
// the text labels carry their ESC/P sequences (pitch, then bold and italic switched), and the
// grid label's 80 x 60 sizes the file: the footer at the foot of a 60-line page, and a 100 mm wide
// name column cut at the 38 characters an 80-character line gives it (a 120-character grid would
// print it whole).
TEST_F(PrintCommandTest, TextDocumentCarriesControlCodesOnItsCharacterGrid)
{
    const std::string out = file("dokument.txt");
    auto [code, err] = run("print 'Dokument tekstowy' --device ReportTextFile --out '" + out + "'");
    ASSERT_EQ(code, 0) << err;
    std::ifstream in(out, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    EXPECT_NE(text.find("\x12\x1bP\x1b"
                        "E\x1b"
                        "5Kontrahenci - wydruk tekstowy"),
              std::string::npos);
    EXPECT_NE(text.find("\x1bP\x0f\x1b"
                        "F\x1b"
                        "5Kod    Nazwa"),
              std::string::npos);
    EXPECT_NE(text.find("Druk "), std::string::npos);

    const std::string firstPage = text.substr(0, text.find('\f'));
    size_t lines = 0;
    for (char c : firstPage)
        lines += c == '\n';
    // The page footer ends the page, near row 60 (trailing blank rows are not written); on a
    // 66-line page it would fall past it.
    EXPECT_GE(lines, 55u) << firstPage;
    EXPECT_LE(lines, 60u) << firstPage;
    EXPECT_NE(text.find("  K0037   Biuro Stolarska \"Kowalski\" Sp. z o.o.\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\" Sp. z o\r\n"), std::string::npos) << text;
}

// A search text with a relative-date keyword narrows "Faktury w okresie" to the invoices of that
// period. The demo's invoices are of 2024, so a few are moved into the previous and the current
// month first (the keywords count from today).
TEST_F(PrintCommandTest, SearchTextWithARelativeDateFiltersTheRows)
{
    const std::string db = file("db");
    std::filesystem::create_directories(db);
    ASSERT_EQ(run("--db '" + db + "' list").first, 0);
    ASSERT_EQ(std::system(("sqlite3 '" + db +
                           "/firma.db' \"UPDATE FAKTURY SET DATA_WYSTAWIENIA "
                           "= date('now','localtime','start of month','-1 month','+3 days') WHERE "
                           "ID IN (5,6,7); UPDATE FAKTURY SET DATA_WYSTAWIENIA = "
                           "date('now','localtime','start of month') WHERE ID IN (8,9);\"")
                              .c_str()),
              0);
    const struct {
        const char *search;
        std::vector<std::string> printed, notPrinted;
        const char *count;
    } cases[] = {
        {"FAKTURY.DATA_WYSTAWIENIA=POP_MIESIAC",
         {"FV/5/01/2024", "FV/6/01/2024", "FV/7/01/2024"},
         {"FV/1/01/2024", "FV/8/01/2024", "FV/9/01/2024"},
         "3"},
        {"FAKTURY.DATA_WYSTAWIENIA=AKT_MIESIAC",
         {"FV/8/01/2024", "FV/9/01/2024"},
         {"FV/5/01/2024", "FV/7/01/2024"},
         "2"},
        // Plain dates pass through as they stand.
        {"FAKTURY.DATA_WYSTAWIENIA=2024-03-01,2024-03-31",
         {"FV/1/03/2024"},
         {"FV/1/01/2024", "FV/1/04/2024"},
         "26"},
    };
    for (const auto &c : cases) {
        const std::string pdf = file("okres.pdf");
        auto [code, err] = run("--db '" + db + "' print 'Faktury w okresie' --out '" + pdf +
                               "' --search '" + c.search + "'");
        ASSERT_EQ(code, 0) << c.search << ": " << err;
        const std::string text = output("pdftotext -layout '" + pdf + "' -");
        for (const std::string &e : c.printed)
            EXPECT_NE(text.find(e + " "), std::string::npos) << c.search << ": " << e << "\n"
                                                             << text;
        for (const std::string &e : c.notPrinted)
            EXPECT_EQ(text.find(e + " "), std::string::npos) << c.search << ": " << e << "\n"
                                                             << text;
        EXPECT_NE(text.find("Liczba faktur:      " + std::string(c.count) + "\n"),
                  std::string::npos)
            << c.search << "\n"
            << text;
    }
}

// The prompted label takes its answer from --answers (the question in angle brackets), and a
// label its text from --value whatever the case of its name; the rest of the invoice stands.
TEST_F(PrintCommandTest, InvoiceWithAnswersAndComponentValues)
{
    const std::string answers = file("odpowiedzi.txt");
    std::ofstream(answers) << "<Uwagi na fakturze>=Zapłata przelewem w terminie.\n";
    const std::string pdf = file("faktura.pdf");
    auto [code, err] = run("print 'Faktura VAT' --out '" + pdf + "' --answers '" + answers +
                           "' --value lblOryginal=Kopia --value LBLNABYWCA=Odbiorca:");
    ASSERT_EQ(code, 0) << err;
    const std::string text = output("pdftotext -layout '" + pdf + "' -");
    for (const char *e : {"Zapłata przelewem w terminie.", "Kopia", "Odbiorca:", "FV/1/01/2024"})
        EXPECT_NE(text.find(e), std::string::npos) << e << "\n" << text;
    for (const char *e : {"Dziękujemy za zakupy.", "Oryginał", "Nabywca:"})
        EXPECT_EQ(text.find(e), std::string::npos) << e << "\n" << text;
}

// The file-name parameters given with --param frame the output file's name; characters a
// file name cannot hold become "_".
TEST_F(PrintCommandTest, FileNameParametersFrameTheOutputFile)
{
    auto [code, err] = run("print 'Lista kontrahentów' --out '" + file("lista.pdf") +
                           "' --param 'kxFileNamePrefix=2026/12_' --param kxFileNameSufix=_kopia");
    ASSERT_EQ(code, 0) << err;
    EXPECT_TRUE(std::filesystem::exists(file("2026_12_lista_kopia.pdf")));
    EXPECT_FALSE(std::filesystem::exists(file("lista.pdf")));
}

// The Screen device offscreen: the pages are made and counted, and kxhost ends normally. The
// invoice asks its question unless it is answered, so it gets its answer.
TEST_F(PrintCommandTest, ScreenDeviceOffscreenReportsThePageCount)
{
    const std::string answers = file("odpowiedzi.txt");
    std::ofstream(answers) << "<Uwagi na fakturze>=Bez uwag\n";
    const struct {
        std::string args, expected;
    } cases[] = {
        {"print 'Lista kontrahentów' --device Screen",
         "podgląd szablonu 'Lista kontrahentów': stron: 1\n"},
        {"print 'Faktura VAT' --device Screen --answers '" + answers + "'",
         "podgląd szablonu 'Faktura VAT': stron: 1\n"},
        {"print 'Faktury w okresie' --device Screen",
         "podgląd szablonu 'Faktury w okresie': stron: 7\n"},
    };
    for (const auto &c : cases) {
        const std::string cmd = "env -u XDG_DATA_HOME " + std::string(kChildEnv) +
                                " QT_QPA_PLATFORM=offscreen HOME='" + m_home.string() + "' '" +
                                KXHOST_EXECUTABLE + "' " + c.args + "; echo \"exit $?\"";
        EXPECT_EQ(output(cmd), c.expected + "exit 0\n") << c.args;
    }
}

// A search value that is no date prints no rows and fails: its text never reaches the SQL.
TEST_F(PrintCommandTest, SearchValueThatIsNoDateFails)
{
    auto [code, err] = run("print 'Faktury w okresie' --out '" + file("x.pdf") +
                           "' --search \"FAKTURY.DATA_WYSTAWIENIA=x' OR 1=1 --\"");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, "kxhost: wartość wyszukiwania FAKTURY.DATA_WYSTAWIENIA='x' OR 1=1 --' nie "
                   "jest datą rrrr-mm-dd (ani zakresem OD,DO, ani słowem takim jak AKT_MIESIAC): "
                   "nic nie wydrukowano\n");
}

// --verbose logs the host hooks as the library runs them, in the order of a print: the data
// opened around the start, then before-print, after-print and printing-complete.
TEST_F(PrintCommandTest, VerboseLogsTheHostHooksInTheOrderOfThePrint)
{
    auto [code, err] =
        run("print 'Lista kontrahentów' --device PDF --out '" + file("l.pdf") + "' --verbose");
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(err, "kxhost: before-open\nkxhost: after-open\nkxhost: before-print\n"
                   "kxhost: after-print\nkxhost: printing-complete\n");
    // Without it nothing is logged.
    auto [quietCode, quiet] =
        run("print 'Lista kontrahentów' --device PDF --out '" + file("l.pdf") + "'");
    EXPECT_EQ(quietCode, 0);
    EXPECT_EQ(quiet, "");
}

// Every sample prints on each output without a word on standard error. On Screen the invoice
// would ask its question, so it gets its answer.
TEST_F(PrintCommandTest, SamplesPrintWithoutWarningsOnEveryDevice)
{
    const std::string answers = file("odpowiedzi.txt");
    std::ofstream(answers) << "<Uwagi na fakturze>=Bez uwag\n";
    for (const char *name :
         {"Lista kontrahentów", "Faktura VAT", "Dokument tekstowy", "Faktury w okresie"})
        for (const char *device : {"PDF", "ReportTextFile", "Screen"}) {
            auto [code, err] =
                run("print '" + std::string(name) + "' --device " + device + " --out '" +
                        file("wydruk") + "' --answers '" + answers + "'",
                    "QT_QPA_PLATFORM=offscreen");
            EXPECT_EQ(code, 0) << name << " on " << device;
            EXPECT_EQ(err, "") << name << " on " << device;
        }
}

// Several invoices: each on its own page with its own customer, lines and total (the lines'
// query follows the invoice), and the place of issue from the template's parameter or --param.
TEST_F(PrintCommandTest, SeveralInvoicesEachWithItsOwnLines)
{
    const struct {
        const char *number, *customer, *line, *total;
    } invoices[] = {
        {"FV/1/01/2024", "Hurtownia Handlowa \"Wójcik\" Sp. z o.o.", "Rura akrylowa 48",
         "591 073,50"},
        {"FV/2/01/2024", nullptr, "Klej LED 48", "499 914,83"},
        {"FV/3/01/2024", "Biuro Stolarska \"Kowalski\" Sp. z o.o.", "Rura LED 57", "167 043,93"},
        {"FV/4/01/2024", nullptr, "Śruba LED 51", "582 237,67"},
    };
    const struct {
        std::string args;
        const char *place;
    } runs[] = {
        {"", "Warszawa"},
        {" --param MiejsceWystawienia=Kraków", "Kraków"},
    };
    for (const auto &r : runs) {
        const std::string pdf = file("faktury.pdf");
        auto [code, err] =
            run("print 'Faktura VAT' --out '" + pdf +
                "' --search FAKTURY.DATA_WYSTAWIENIA=2024-01-01,2024-01-05" + r.args);
        ASSERT_EQ(code, 0) << err;
        const std::string text = output("pdftotext -layout '" + pdf + "' - | sed 's/\xc2\xa0/ /g'");
        std::vector<std::string> pages;
        std::stringstream all(text);
        for (std::string page; std::getline(all, page, '\f');)
            if (page.find("Faktura VAT nr") != std::string::npos)
                pages.push_back(page);
        ASSERT_EQ(pages.size(), std::size(invoices)) << text;
        for (size_t i = 0; i < pages.size(); ++i) {
            const auto &inv = invoices[i];
            for (const char *e : {inv.number, inv.customer, inv.line, inv.total, r.place}) {
                if (e) {
                    EXPECT_NE(pages[i].find(e), std::string::npos) << e << "\n" << pages[i];
                }
            }
            // No other invoice's lines on the page.
            for (const auto &other : invoices) {
                if (&other != &inv) {
                    EXPECT_EQ(pages[i].find(other.line), std::string::npos) << other.line << "\n"
                                                                            << pages[i];
                }
            }
        }
    }
    // By default the template's own search value: the first invoice alone.
    auto [code, err] = run("print 'Faktura VAT' --out '" + file("f.pdf") + "'");
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(output("pdfinfo '" + file("f.pdf") + "' | grep Pages"), "Pages:           1\n");
}

// The contractor list narrowed by its search fields: the town ("like", starting with), the
// name with a quote in it (a literal, nothing more), and the day added with a relative keyword
// (a few contractors are moved into the current month first, the keyword counts from today).
TEST_F(PrintCommandTest, ContractorListNarrowedBySearchFields)
{
    const std::string db = file("db");
    std::filesystem::create_directories(db);
    ASSERT_EQ(run("--db '" + db + "' list").first, 0);
    ASSERT_EQ(std::system(("sqlite3 '" + db +
                           "/firma.db' \"UPDATE KONTRAHENCI SET DATA_DODANIA = "
                           "date('now','localtime','start of month') WHERE ID IN (7, 28);\"")
                              .c_str()),
              0);
    const std::string searchFile = file("szukaj.txt");
    std::ofstream(searchFile) << "KONTRAHENCI.MIEJSCOWOSC=Kra\n";
    const struct {
        std::string search;
        std::vector<std::string> printed, notPrinted;
        const char *count;
    } cases[] = {
        {"--search-file '" + searchFile + "'", {"K0007", "K0028", "K0032"}, {"K0001"}, "3"},
        {"--search KONTRAHENCI.DATA_DODANIA=AKT_MIESIAC", {"K0007", "K0028"}, {"K0032"}, "2"},
        {"--search 'KONTRAHENCI.DATA_DODANIA=2023-01-01,2023-01-20'",
         {"K0001", "K0002"},
         {"K0003"},
         "2"},
        {"", {"K0001", "K0040"}, {}, "40"},
    };
    for (const auto &c : cases) {
        const std::string pdf = file("lista.pdf");
        auto [code, err] =
            run("--db '" + db + "' print 'Lista kontrahentów' --out '" + pdf + "' " + c.search);
        ASSERT_EQ(code, 0) << c.search << ": " << err;
        const std::string text = output("pdftotext -layout '" + pdf + "' -");
        for (const std::string &e : c.printed)
            EXPECT_NE(text.find(e), std::string::npos) << c.search << ": " << e << "\n" << text;
        for (const std::string &e : c.notPrinted)
            EXPECT_EQ(text.find(e), std::string::npos) << c.search << ": " << e << "\n" << text;
        EXPECT_NE(text.find(" " + std::string(c.count) + "\n"), std::string::npos)
            << c.search << "\n"
            << text;
    }
}

// A company database made before the contractors had DATA_DODANIA is brought up to date on
// open: the list prints and its date field works.
TEST_F(PrintCommandTest, OlderDemoDatabaseIsUpgraded)
{
    const std::string db = file("db");
    std::filesystem::create_directories(db);
    ASSERT_EQ(run("--db '" + db + "' list").first, 0);
    // The old database also holds a sample the user changed: it is kept, not overwritten.
    ASSERT_EQ(
        std::system(("sqlite3 '" + db +
                     "/firma.db' \"ALTER TABLE KONTRAHENCI DROP COLUMN DATA_DODANIA; "
                     "UPDATE RB_SZABLONY SET TEMPLATE = (SELECT TEMPLATE FROM RB_SZABLONY "
                     "WHERE NAZWA = 'Lista kontrahentów') WHERE NAZWA = 'Dokument tekstowy';\"")
                        .c_str()),
        0);
    auto [code, err] = run("--db '" + db + "' print 'Lista kontrahentów' --out '" + file("l.pdf") +
                           "' --search KONTRAHENCI.DATA_DODANIA=2023-01-01,2023-01-20");
    ASSERT_EQ(code, 0) << err;
    EXPECT_NE(output("pdftotext -layout '" + file("l.pdf") + "' -").find("K0002"),
              std::string::npos);
    const std::string listed =
        output(std::string(kChildEnv) + " '" + KXHOST_EXECUTABLE + "' --db '" + db + "' list");
    EXPECT_NE(listed.find("Dokument tekstowy (poprzednia wersja)"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("Faktury w okresie (poprzednia wersja)"), std::string::npos)
        << "an unchanged sample needs no copy";
}

#endif

} // namespace
