// kxhost print and preview refusing bad input before anything is printed: one line on standard
// error and exit code 2 for an unknown template, an unknown device or a malformed assignment;
// and the sample templates of a fresh demo database printing to files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

#ifdef KXHOST_EXECUTABLE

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
        std::string cmd = "env -u XDG_DATA_HOME " + env + " HOME='" + m_home.string() + "' '" +
                          KXHOST_EXECUTABLE + "' " + args + " 2>&1 >/dev/null";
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
         "kxhost: no template named 'Brak' (see kxhost list)\n"},
        {"print Brak --device Faks", "kxhost: unknown device 'Faks'\n"},
        {"print Brak --param NUMER", "kxhost: option --param needs NAME=VALUE, not 'NUMER'\n"},
        {"print Brak --value =tekst", "kxhost: option --value needs NAME=VALUE, not '=tekst'\n"},
        {"print", "kxhost: usage: kxhost print NAME [--device DEVICE] [--out FILE] ...\n"},
        {"preview Brak --device PDF", "kxhost: preview takes no print options\n"},
        {"list --search X", "kxhost: print options belong to print\n"},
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
    EXPECT_NE(err.find("no display to show the preview on"), std::string::npos) << err;
}

// What the samples print on a fresh demo database, as text: the customer list with its first
// customer, the count and the page numbers; the first invoice with its customer, a line and
// the total of its lines (the demo's generator is seeded, so the data are fixed).
TEST_F(PrintCommandTest, SampleTemplatesPrintToPdf)
{
    const struct {
        const char *templateName;
        std::vector<std::string> expected;
    } cases[] = {
        {"Lista kontrahentów",
         {"Lista kontrahentów", "Miejscowość", "K0018", "Agnieszka Piotrowski", "637-896-72-34",
          "Liczba kontrahentów:", "40", "Page 1 of 1"}},
        {"Faktura VAT",
         {"Faktura VAT nr", "FV/1/01/2024", "Hurtownia Handlowa \"Wójcik\" Sp. z o.o.",
          "868-424-41-86", "Rura akrylowa 48", "103 996,33", "Razem do zapłaty:", "591 073,50",
          "Dziękujemy za zakupy."}},
    };
    for (const auto &c : cases) {
        const std::string pdf = file("out.pdf");
        auto [code, err] = run("print '" + std::string(c.templateName) + "' --device PDF --out '" +
                               pdf + "'");
        ASSERT_EQ(code, 0) << c.templateName << ": " << err;
        // pdftotext writes the number groups' no-break space as it stands (UTF-8 C2 A0).
        std::string text = output("pdftotext -layout '" + pdf + "' - | sed 's/\xc2\xa0/ /g'");
        for (const std::string &e : c.expected)
            EXPECT_NE(text.find(e), std::string::npos) << c.templateName << ": " << e << "\n"
                                                       << text;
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
    for (const char *e : {"Faktura VAT nr", "FV/1/01/2024", "868-424-41-86", "Rura akrylowa 48",
                          "073,50"})
        EXPECT_NE(s.str().find(e), std::string::npos) << e << "\n" << s.str();
}

#endif

} // namespace
