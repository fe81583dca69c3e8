/*
 * The kxhost command line, run as a process the way a user runs it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{

#ifdef KXHOST_EXECUTABLE

// Runs the program through a shell with HOME pointing at an empty temporary directory, then checks
// its exit code and its text. The data the program creates lands under that directory, so
// successive runs in one test see each other's changes while separate tests do not. The tests
// expect 0 for success, 1 for a well-formed request that fails, and 2 for bad arguments or an
// import onto a name already taken.
struct Outcome {
    int exitCode;
    std::string out; // standard output and standard error, in order
};

class CommandLineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        m_home = std::filesystem::temp_directory_path() / ("kxhost-cli-" + std::to_string(rd()));
        std::filesystem::create_directories(m_home);
    }
    void TearDown() override { std::filesystem::remove_all(m_home); }

    // args is pasted into the shell command as it stands, so callers quote names and paths
    // themselves. Without captureErrors the error stream is discarded.
    Outcome run(const std::string &args, bool captureErrors = true)
    {
        // XDG_DATA_HOME would take precedence over HOME, so it is removed to keep the run away
        // from the user's real data.
        std::string cmd = "env -u XDG_DATA_HOME HOME='" + m_home.string() + "' '" +
                          KXHOST_EXECUTABLE + "' " + args +
                          (captureErrors ? " 2>&1" : " 2>/dev/null");
        FILE *p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        size_t n;
        // The output is read to its end before pclose, so the child cannot block on a full pipe.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        int status = pclose(p);
        // -1 stands for a process that did not exit normally and cannot be confused with a real
        // exit code.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }
    std::filesystem::path m_home;
};

TEST_F(CommandLineTest, ListOnAFreshMachineCreatesTheDemoDatabase)
{
    const std::filesystem::path data = m_home / ".local/share/kxhost";
    // The later checks that the files exist prove something only if the directory was absent at
    // the start.
    ASSERT_FALSE(std::filesystem::exists(data));
    Outcome r = run("list");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The demo database comes with the sample templates.
    for (const char *name :
         {"Lista kontrahentów", "Faktura VAT", "Dokument tekstowy", "Faktury w okresie"})
        EXPECT_NE(("\n" + r.out).find("\n" + std::string(name) + "\t"), std::string::npos)
            << name << "\n"
            << r.out;
    EXPECT_TRUE(std::filesystem::exists(data / "firma.db"));
    EXPECT_TRUE(std::filesystem::exists(data / "system.db"));

    // A template goes out and comes back in: under its own name only with --replace.
    const std::filesystem::path back = m_home / "back.rtm";
    EXPECT_EQ(run("export 'Lista kontrahentów' '" + back.string() + "'").exitCode, 0);
    const auto size = std::filesystem::file_size(back);
    EXPECT_EQ(run("import '" + back.string() + "' --name 'Faktura VAT'").exitCode, 2);
    EXPECT_EQ(run("import '" + back.string() + "' --name 'Faktura VAT' --replace").exitCode, 0);
    r = run("list");
    // The listed size must now be that of the exported file, which shows the content was replaced
    // and not just accepted. The added leading line break lets the name match on the first line
    // too.
    EXPECT_NE(("\n" + r.out).find("\nFaktura VAT\t" + std::to_string(size) + "\n"),
              std::string::npos)
        << r.out; // replaced
}

TEST_F(CommandLineTest, BadArgumentsGiveOneLineAndExitCodeTwo)
{
    // The empty string runs the program with no arguments at all; the last entry repeats an
    // option.
    const char *const bad[] = {"",
                               "frobnicate",
                               "list extra",
                               "--db",
                               "--bogus list",
                               "import only-a-file",
                               "import a b --name x",
                               "export onlyname",
                               "--db a --db b list"};
    for (const char *args : bad) {
        Outcome r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check.
        EXPECT_EQ(r.out.rfind("kxhost: ", 0), 0u) << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(m_home / ".local/share/kxhost"))
        << "bad arguments touch nothing";
}

TEST_F(CommandLineTest, FailuresExitWithOne)
{
    EXPECT_EQ(run("--help").exitCode, 0);
    // The arguments are well formed but the directory does not exist, hence 1 and not 2.
    Outcome r = run("--db '" + (m_home / "no-such-dir").string() + "' list");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(run("export 'Nie ma' '" + (m_home / "x").string() + "'").exitCode, 1);
    EXPECT_EQ(run("import '" + (m_home / "missing.rtm").string() + "' --name X").exitCode, 1);
}

#endif

} // namespace
