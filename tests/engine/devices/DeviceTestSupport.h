// Helpers of the device tests: sample pages, temporary files, running the poppler tools.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/devices/TppDevice.h"
#include "engine/pages/FontMetrics.h"

namespace devtest
{

// A folder of this test process, removed again when the process ends.
inline const std::filesystem::path &tempDir()
{
    struct Dir {
        std::filesystem::path path;
        Dir()
            : path(std::filesystem::temp_directory_path() /
                   ("kxrb_devices_" + std::to_string(::getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Dir()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Dir dir;
    return dir.path;
}

inline std::string tempPath(const std::string &name)
{
    return (tempDir() / name).string();
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a shell command and returns what it printed; rc gets the exit status.
inline std::string run(const std::string &cmd, int *rc = nullptr)
{
    std::string out;
    FILE *p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    if (rc)
        *rc = WEXITSTATUS(status);
    return out;
}

inline engine::TextCmd text(engine::Micron x, engine::Micron y, engine::Micron w, int32_t font,
                            const char16_t *s, engine::HAlign a = engine::HAlign::Left)
{
    engine::TextCmd t;
    t.x = x, t.y = y, t.width = w, t.height = 4000, t.font = font, t.align = a;
    t.text = rtl::String(s);
    return t;
}

// Feeds pages through a device as generation does.
template <class Pages>
void printPages(engine::TppDevice &device, const engine::FontTable &fonts, const Pages &pages,
                const char16_t *title = u"Test")
{
    engine::JobInfo job;
    job.documentName = rtl::String(title);
    job.fonts = &fonts;
    job.pageCount = int32_t(pages.size());
    device.StartJob(job);
    for (const engine::Page &p : pages)
        device.ReceivePage(p);
    device.EndJob();
}

} // namespace devtest
