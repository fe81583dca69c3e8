// The device base and the registry of devices by type name.
#include "engine/devices/TppDevice.h"

#include <mutex>

#include "engine/devices/TppArchiveDevice.h"
#include "engine/devices/TppPDFDevice.h"
#include "engine/devices/TppPrinterDevice.h"
#include "engine/devices/TppReportTextFileDevice.h"
#include "engine/devices/TppScreenDevice.h"
#include "engine/devices/TppTextFileDevice.h"
#include "engine/registry/EngineHooks.h"

namespace engine
{

// Holds the job state common to the devices and a process-wide list that maps type names to
// factories. StartJob copies the job, marks the device busy and zeroes the page count; ReceivePage
// counts, and EndJob or CancelJob clears only the busy mark, so the job and the count can still be
// read afterwards. The registry functions share one list and take one mutex around their access to
// it.
RTL_DEFINE_CLASS(TppDevice, rtl::TComponent, u"ppDevice", nullptr)

TppDevice::TppDevice(rtl::TComponent *owner) : rtl::TComponent(owner) {}

TppDevice::~TppDevice() = default;

void TppDevice::StartJob(const JobInfo &job)
{
    // The PDF and printer devices call this after their own setup, so an exception there leaves
    // the previous job, count and busy mark as they were.
    m_job = job;
    m_busy = true;
    m_pagesReceived = 0;
}

void TppDevice::ReceivePage(const Page &)
{
    ++m_pagesReceived;
}

void TppDevice::EndJob()
{
    m_busy = false;
}

void TppDevice::CancelJob()
{
    m_busy = false;
}

void TppDevice::ReceiveRecord(const std::vector<rtl::String> &) {}

rtl::String TppDevice::DeviceType() const
{
    return rtl::String();
}

const FontSpec &TppDevice::fontAt(int32_t index) const
{
    // Static, so the returned reference outlives the call. With three fonts, indexes 0 to 2 reach
    // the table; -1 and 3 end up here.
    static const FontSpec fallback;
    if (m_job.fonts && index >= 0 && index < m_job.fonts->size())
        return m_job.fonts->at(index);
    return fallback;
}

namespace detail
{
namespace
{ // file-local: other engine files have their own helpers

struct DeviceEntry {
    rtl::String type;
    DeviceFactory factory;
};

std::mutex g_devicesMutex;

template <class T> TppDevice *make(rtl::TComponent *owner)
{
    return new T(owner);
}

// Callers hold g_devicesMutex, as the reference returned is to the shared list itself.
std::vector<DeviceEntry> &devices()
{
    // The engine's own devices are there from the first use on.
    static std::vector<DeviceEntry> list = {
        {rtl::String(u"Screen"), &make<TppScreenDevice>},
        {rtl::String(u"Printer"), &make<TppPrinterDevice>},
        {rtl::String(u"PDF"), &make<TppPDFDevice>},
        {rtl::String(u"TextFile"), &make<TppTextFileDevice>},
        {rtl::String(u"ReportTextFile"), &make<TppReportTextFileDevice>},
        {rtl::String(u"Archive"), &make<TppArchiveDevice>},
    };
    return list;
}

} // namespace
} // namespace detail

void RegisterDevice(const rtl::String &deviceType, DeviceFactory factory)
{
    std::lock_guard lock(detail::g_devicesMutex);
    for (auto &e : detail::devices())
        if (sameName(e.type, deviceType)) {
            // A name already listed keeps its place and spelling and only changes its factory, so
            // no name gets a second entry.
            e.factory = factory;
            return;
        }
    detail::devices().push_back({deviceType, factory});
}

void UnregisterDevice(const rtl::String &deviceType)
{
    std::lock_guard lock(detail::g_devicesMutex);
    auto &list = detail::devices();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (sameName(it->type, deviceType)) {
            list.erase(it);
            return;
        }
}

TppDevice *CreateDevice(const rtl::String &deviceType, rtl::TComponent *owner)
{
    DeviceFactory factory = nullptr;
    {
        // The lock covers only the search. The factory runs after its release, so a device
        // constructor may use the registry without locking this non-recursive mutex twice.
        std::lock_guard lock(detail::g_devicesMutex);
        for (auto &e : detail::devices())
            if (sameName(e.type, deviceType))
                factory = e.factory;
    }
    return factory ? factory(owner) : nullptr;
}

std::vector<rtl::String> DeviceTypes()
{
    std::lock_guard lock(detail::g_devicesMutex);
    std::vector<rtl::String> names;
    for (auto &e : detail::devices())
        names.push_back(e.type);
    return names;
}

} // namespace engine
