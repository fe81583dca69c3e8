// kxbench: renders the list report to an output device and reports its speed and memory.
//
//   kxbench list --rows N --device PDF|ReportTextFile --out FILE
//
// The last two lines of the output are "rows_per_s=<number>" and "peak_rss_mb=<number>".
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ListReport.h"
#include "engine/devices/TppDevice.h"
#include "rtl/exceptions.h"

namespace
{

int usage()
{
    std::fprintf(stderr, "usage: kxbench list --rows N --device PDF|ReportTextFile --out FILE\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "list") != 0)
        return usage();
    long long rows = 10000;
    std::string deviceName = "PDF", out;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rows"))
            rows = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--device"))
            deviceName = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out"))
            out = argv[i + 1];
        else
            return usage();
    }
    if (out.empty() || rows < 0)
        return usage();
    try {
        auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<engine::TppDevice> device(
            engine::CreateDevice(rtl::String::fromUtf8(deviceName), nullptr));
        if (!device) {
            std::fprintf(stderr, "kxbench: unknown device %s\n", deviceName.c_str());
            return 2;
        }
        device->SetFileName(rtl::String::fromUtf8(out));
        engine::FontTable fonts;
        engine::JobInfo job;
        job.documentName = rtl::String(u"Zestawienie kontrahentów");
        job.fonts = &fonts;
        device->StartJob(job);
        bench::ListReportResult r = bench::layoutListReport(
            rows, fonts, [&](const engine::Page &page) { device->ReceivePage(page); });
        device->EndJob();
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::u16string total;
        bench::formatAmount(r.totalCents, total);
        std::printf("device=%s rows=%lld pages=%d total=%s seconds=%.3f\n", deviceName.c_str(),
                    rows, r.pages, rtl::String(total).utf8().c_str(), secs);
        struct rusage ru {
        };
        getrusage(RUSAGE_SELF, &ru);
        std::printf("rows_per_s=%.0f\n", secs > 0 ? double(rows) / secs : 0.0);
        std::printf("peak_rss_mb=%.1f\n", ru.ru_maxrss / 1024.0);
    } catch (const rtl::Exception &e) {
        std::fprintf(stderr, "kxbench: %s\n", e.Message().utf8().c_str());
        return 1;
    }
    return 0;
}
