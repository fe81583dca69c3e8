// The shared pieces of the fuzz targets.
#include "fuzz/FuzzSupport.h"

#include <system_error>
#include <variant>

namespace fuzzsupport
{

// Support code for the fuzz targets: a dialog registration that lets reads continue past template
// problems, a scratch folder, and devices that inspect pages or pass job steps on. Registration
// and folder are function-local statics, set up on the first call and reused later. TeeDevice runs
// the base class step first, then calls its devices in list order.
RTL_DEFINE_CLASS(TIgnoringDialog, engine::TppCustomTemplateErrorDialog, u"Fuzz", nullptr)

void ignoreTemplateErrors()
{
    static const bool done = [] {
        engine::RegisterDialog<TIgnoringDialog>(u"TppCustomTemplateErrorDialog");
        return true;
    }();
    (void)done;
}

const std::filesystem::path &scratchDir()
{
    struct Dir {
        std::filesystem::path path;
        Dir()
        {
            std::error_code ec;
            std::filesystem::path base = std::filesystem::exists("/dev/shm", ec)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
            // The process id keeps fuzzers running side by side out of each other's files.
            path = base / ("kxrb_fuzz_" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Dir()
        {
            // The error code overload reports failure without throwing, which a destructor must
            // not do.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Dir dir;
    return dir.path;
}

std::string scratchPath(const char *name)
{
    return (scratchDir() / name).string();
}

void InspectingDevice::ReceivePage(const engine::Page &page)
{
    TppDevice::ReceivePage(page);
    ++pages;
    // Folding each character and position into the checksum forces them to be read; commands other
    // than text are passed over.
    for (const engine::DrawCommand &c : page.commands)
        if (auto *t = std::get_if<engine::TextCmd>(&c))
            for (char16_t ch : t->text.view())
                checksum = checksum * 31 + ch + uint64_t(t->x) + uint64_t(t->y);
}

void TeeDevice::StartJob(const engine::JobInfo &job)
{
    TppDevice::StartJob(job);
    for (engine::TppDevice *d : m_devices)
        d->StartJob(job);
}

void TeeDevice::ReceivePage(const engine::Page &page)
{
    TppDevice::ReceivePage(page);
    for (engine::TppDevice *d : m_devices)
        d->ReceivePage(page);
}

void TeeDevice::EndJob()
{
    TppDevice::EndJob();
    for (engine::TppDevice *d : m_devices)
        d->EndJob();
}

void TeeDevice::CancelJob()
{
    TppDevice::CancelJob();
    for (engine::TppDevice *d : m_devices)
        d->CancelJob();
}

} // namespace fuzzsupport
