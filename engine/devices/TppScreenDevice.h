// "Screen": keeps the generated pages in memory for the preview window, which shows them
// with the same painter as the printer (PagePainter). Unlike the file devices it holds the
// whole job, as a preview must be able to go back to any page.
#pragma once

#include <vector>

#include "engine/devices/TppDevice.h"

namespace engine
{

class TppScreenDevice : public TppDevice
{
    RTL_CLASS(TppScreenDevice)
  public:
    explicit TppScreenDevice(rtl::TComponent *owner);
    ~TppScreenDevice() override;

    void StartJob(const JobInfo &job) override;
    void ReceivePage(const Page &page) override;
    void EndJob() override;
    void CancelJob() override;
    rtl::String DeviceType() const override { return rtl::String(u"Screen"); }

    int32_t PageCount() const { return int32_t(m_pages.size()); }
    // 0-based; EListError for an index out of range.
    const engine::Page &Page(int32_t index) const;
    // A copy of the job's fonts, kept with the pages.
    const FontTable &Fonts() const { return m_fonts; }
    bool Complete() const { return m_complete; }
    void Clear();

  private:
    std::vector<engine::Page> m_pages;
    FontTable m_fonts;
    bool m_complete = false;
};

} // namespace engine
