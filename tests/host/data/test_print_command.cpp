// kxhost print and preview refusing bad input before anything is printed: one line on standard
// error and exit code 2 for an unknown template, an unknown device or a malformed assignment.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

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

#endif

} // namespace
