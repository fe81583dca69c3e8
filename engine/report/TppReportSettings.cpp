// Outline and preview window settings.
#include "engine/report/TppReportSettings.h"

#include "engine/report/PropertyHelpers.h"

namespace engine
{

// Registers the outline and preview settings classes and publishes their properties, each as a
// getter and setter pair under its name. A value written through a published property therefore
// passes the setter's own checks. Assign takes the other way: it copies the fields directly
// between two objects of the same class and leaves any other source to the base class. A new
// setting needs a line in both places, or it is either not published or lost on copying.
RTL_DEFINE_CLASS(
    TppOutlineSettings, rtl::TPersistent, u"ppOutlineSettings", [](kxrb::ClassBuilder &b) {
        publish<&TppOutlineSettings::CreateNode, &TppOutlineSettings::SetCreateNode>(b,
                                                                                     u"CreateNode");
        publish<&TppOutlineSettings::CreatePageNodes, &TppOutlineSettings::SetCreatePageNodes>(
            b, u"CreatePageNodes");
        publish<&TppOutlineSettings::Enabled, &TppOutlineSettings::SetEnabled>(b, u"Enabled");
        publish<&TppOutlineSettings::Visible, &TppOutlineSettings::SetVisible>(b, u"Visible");
    })

RTL_DEFINE_CLASS(TppPreviewFormSettings, rtl::TPersistent, u"ppForms", [](kxrb::ClassBuilder &b) {
    publish<&TppPreviewFormSettings::WindowState, &TppPreviewFormSettings::SetWindowState>(
        b, u"WindowState");
    publish<&TppPreviewFormSettings::ZoomPercentage, &TppPreviewFormSettings::SetZoomPercentage>(
        b, u"ZoomPercentage");
    publish<&TppPreviewFormSettings::ZoomSetting, &TppPreviewFormSettings::SetZoomSetting>(
        b, u"ZoomSetting");
})

void TppOutlineSettings::Assign(rtl::TPersistent *source)
{
    // A null source or one of another class fails the cast and falls through to the inherited
    // Assign.
    if (auto *s = dynamic_cast<TppOutlineSettings *>(source)) {
        m_createNode = s->m_createNode;
        m_createPageNodes = s->m_createPageNodes;
        m_enabled = s->m_enabled;
        m_visible = s->m_visible;
        return;
    }
    rtl::TPersistent::Assign(source);
}

void TppPreviewFormSettings::Assign(rtl::TPersistent *source)
{
    if (auto *s = dynamic_cast<TppPreviewFormSettings *>(source)) {
        m_windowState = s->m_windowState;
        m_zoomPercentage = s->m_zoomPercentage;
        m_zoomSetting = s->m_zoomSetting;
        return;
    }
    rtl::TPersistent::Assign(source);
}

} // namespace engine
