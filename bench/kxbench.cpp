// kxbench: renders the list report to an output device and reports its speed and memory.
//
//   kxbench list --rows N --device PDF|ReportTextFile --out FILE [--layout host|builtin]
//   kxbench band --labels N --out FILE.pdf [--stretch]
//   kxbench answers --lines N [--memo]
//   kxbench search --lines N
//   kxbench template --components N [--unnamed]
//
// The host layout (the default) runs the whole path: a SQLite table of N rows made through
// the reference host's data layer in a temporary directory, a host query, the database
// pipeline, generation and the device (HostListReport.h). The built-in layout feeds pages
// from a plain loop to the device (ListReport.h), the device's share of the work alone.
// Filling the table is not timed. The last two lines of the output are
// "rows_per_s=<number>" and "peak_rss_mb=<number>".
//
// The other jobs time one step over an input of N items (ScalingJobs.h) and end with
// "us_per_<item>=<number>" and "peak_rss_mb=<number>": a time per item that stays flat as N
// grows is a cost linear in the input.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "HostListReport.h"
#include "ListReport.h"
#include "ScalingJobs.h"
#include "engine/devices/TppDevice.h"
#include "rtl/exceptions.h"

namespace
{

using Clock = std::chrono::steady_clock;

int usage()
{
    std::fprintf(stderr, "usage: kxbench list --rows N --device PDF|ReportTextFile --out FILE "
                         "[--layout host|builtin]\n"
                         "       kxbench band --labels N --out FILE.pdf [--stretch]\n"
                         "       kxbench answers --lines N [--memo]\n"
                         "       kxbench search --lines N\n"
                         "       kxbench template --components N [--unnamed]\n");
    return 2;
}

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A directory of its own under the system's temporary directory, removed at the end.
struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kxbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw rtl::Exception(u"cannot create a temporary directory");
        path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

double peakRssMb()
{
    struct rusage ru {
    };
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

// kxbench band|answers|search|template: one scaling job.
int scalingJob(int argc, char **argv)
{
    const std::string job = argv[1];
    long long n = -1;
    bool flag = false;
    std::string out;
    const char *countOption = job == "band"       ? "--labels"
                              : job == "template" ? "--components"
                                                  : "--lines";
    const char *flagOption = job == "band"       ? "--stretch"
                             : job == "answers"  ? "--memo"
                             : job == "template" ? "--unnamed"
                                                 : "";
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], countOption) && i + 1 < argc)
            n = std::atoll(argv[++i]);
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc && job == "band")
            out = argv[++i];
        else if (*flagOption && !std::strcmp(argv[i], flagOption))
            flag = true;
        else
            return usage();
    }
    if (n < 0 || (job == "band" && out.empty()))
        return usage();
    try {
        bench::ScalingResult r;
        if (job == "band") {
            std::unique_ptr<engine::TppDevice> device(
                engine::CreateDevice(rtl::String(u"PDF"), nullptr));
            device->SetFileName(rtl::String::fromUtf8(out));
            r = bench::bandLayout(n, flag, device.get());
        } else if (job == "answers") {
            r = bench::applyAnswers(n, flag);
        } else if (job == "search") {
            r = bench::searchText(n);
        } else {
            r = bench::templateText(n, flag);
        }
        std::printf("job=%s%s %ss=%lld pages=%d checked=%s seconds=%.3f\n", job.c_str(),
                    flag ? (std::string(" ") + (flagOption + 2)).c_str() : "", r.what.c_str(), n,
                    r.pages, r.checked ? "yes" : "NO", r.seconds);
        std::printf("us_per_%s=%.2f\n", r.what.c_str(), n > 0 ? r.seconds * 1e6 / double(n) : 0.0);
        std::printf("peak_rss_mb=%.1f\n", peakRssMb());
        std::fflush(stdout);
        return r.checked ? 0 : 1;
    } catch (const rtl::Exception &e) {
        std::fprintf(stderr, "kxbench: %s\n", e.Message().utf8().c_str());
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && (!std::strcmp(argv[1], "band") || !std::strcmp(argv[1], "answers") ||
                      !std::strcmp(argv[1], "search") || !std::strcmp(argv[1], "template")))
        return scalingJob(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "list") != 0)
        return usage();
    long long rows = 10000;
    std::string deviceName = "PDF", out, layout = "host";
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rows"))
            rows = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--device"))
            deviceName = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out"))
            out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--layout"))
            layout = argv[i + 1];
        else
            return usage();
    }
    if (out.empty() || rows < 0 || (layout != "host" && layout != "builtin"))
        return usage();
    try {
        std::unique_ptr<engine::TppDevice> device(
            engine::CreateDevice(rtl::String::fromUtf8(deviceName), nullptr));
        if (!device) {
            std::fprintf(stderr, "kxbench: unknown device %s\n", deviceName.c_str());
            return 2;
        }
        device->SetFileName(rtl::String::fromUtf8(out));
        int32_t pages = 0;
        rtl::String total;
        double setup = 0, secs = 0;
        if (layout == "host") {
            device->SetCharactersPerLine(bench::HostListReport::kTextColumns);
            device->SetLinesPerPage(bench::HostListReport::kTextLines);
            TempDir dir;
            auto t0 = Clock::now();
            bench::HostListReport report(dir.path.string(), rows);
            setup = secondsSince(t0);
            t0 = Clock::now();
            report.print(device.get());
            secs = secondsSince(t0);
            pages = report.pages();
            total = report.total();
        } else {
            auto t0 = Clock::now();
            engine::FontTable fonts;
            engine::JobInfo job;
            job.documentName = rtl::String(u"Zestawienie kontrahentów");
            job.fonts = &fonts;
            device->StartJob(job);
            bench::ListReportResult r = bench::layoutListReport(
                rows, fonts, [&](const engine::Page &page) { device->ReceivePage(page); });
            device->EndJob();
            secs = secondsSince(t0);
            pages = r.pages;
            std::u16string text;
            bench::formatAmount(r.totalCents, text);
            total = rtl::String(text);
        }
        std::printf("layout=%s device=%s rows=%lld pages=%d total=%s setup_seconds=%.3f "
                    "seconds=%.3f\n",
                    layout.c_str(), deviceName.c_str(), rows, pages, total.utf8().c_str(), setup,
                    secs);
        std::printf("rows_per_s=%.0f\n", secs > 0 ? double(rows) / secs : 0.0);
        std::printf("peak_rss_mb=%.1f\n", peakRssMb());
        // The figures are out before anything at exit can go wrong.
        std::fflush(stdout);
    } catch (const rtl::Exception &e) {
        std::fprintf(stderr, "kxbench: %s\n", e.Message().utf8().c_str());
        return 1;
    }
    return 0;
}
