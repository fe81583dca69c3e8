// Settings of a report that only its viewers use: the outline (report tree of the preview)
// and the preview window.
#pragma once

#include "engine/report/ReportTypes.h"
#include "rtl/tcomponent.h"

namespace engine
{

// Holds the outline and preview window settings as plain values with defaults, so a new object is
// usable before anything is assigned. Setters store what they get, except the zoom percentage,
// which is corrected on the way in. Assign copies a whole object of the same class at once.
class TppOutlineSettings : public rtl::TPersistent
{
    RTL_CLASS(TppOutlineSettings)
  public:
    bool CreateNode() const { return m_createNode; }
    void SetCreateNode(bool v) { m_createNode = v; }
    bool CreatePageNodes() const { return m_createPageNodes; }
    void SetCreatePageNodes(bool v) { m_createPageNodes = v; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    void Assign(rtl::TPersistent *source) override;

  private:
    bool m_createNode = true;
    bool m_createPageNodes = true;
    bool m_enabled = true;
    bool m_visible = true;
};

class TppPreviewFormSettings : public rtl::TPersistent
{
    RTL_CLASS(TppPreviewFormSettings)
  public:
    TppWindowState WindowState() const { return m_windowState; }
    void SetWindowState(TppWindowState v) { m_windowState = v; }
    int32_t ZoomPercentage() const { return m_zoomPercentage; }
    // Keeps the percentage above zero: 0 or -50 becomes 100, while 150 is stored as it is. There
    // is no upper limit. Assign relies on this when it copies the field unchecked.
    void SetZoomPercentage(int32_t v) { m_zoomPercentage = v > 0 ? v : 100; }
    TppZoomSetting ZoomSetting() const { return m_zoomSetting; }
    void SetZoomSetting(TppZoomSetting v) { m_zoomSetting = v; }
    void Assign(rtl::TPersistent *source) override;

  private:
    TppWindowState m_windowState = wsNormal;
    int32_t m_zoomPercentage = 100;
    TppZoomSetting m_zoomSetting = zsWholePage;
};

} // namespace engine
