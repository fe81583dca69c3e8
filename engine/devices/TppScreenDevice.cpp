// The in-memory page store behind the preview.
#include "engine/devices/TppScreenDevice.h"

#include "rtl/exceptions.h"

namespace engine
{

// Keeps a job's pages and fonts in memory. StartJob empties the store, ReceivePage appends a page,
// and EndJob marks the job complete; each also passes the call on to TppDevice.
RTL_DEFINE_CLASS(TppScreenDevice, TppDevice, u"ppViewr", nullptr)

TppScreenDevice::TppScreenDevice(rtl::TComponent *owner) : TppDevice(owner) {}

TppScreenDevice::~TppScreenDevice() = default;

void TppScreenDevice::Clear()
{
    m_pages.clear();
    m_fonts = FontTable();
    m_complete = false;
}

void TppScreenDevice::StartJob(const JobInfo &job)
{
    Clear();
    TppDevice::StartJob(job);
}

void TppScreenDevice::ReceivePage(const engine::Page &page)
{
    // The job's table only grows; take the entries added since the last page.
    if (const FontTable *fonts = Job().fonts)
        for (int32_t i = m_fonts.size(); i < fonts->size(); ++i)
            m_fonts.intern(fonts->at(i));
    m_pages.push_back(page);
    TppDevice::ReceivePage(page);
}

void TppScreenDevice::EndJob()
{
    m_complete = true;
    TppDevice::EndJob();
}

void TppScreenDevice::CancelJob()
{
    // Pages received so far stay readable, and m_complete is left as it was.
    TppDevice::CancelJob();
}

const engine::Page &TppScreenDevice::Page(int32_t index) const
{
    // Checked before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= PageCount())
        rtl::raiseListIndexError(index);
    return m_pages[size_t(index)];
}

} // namespace engine
