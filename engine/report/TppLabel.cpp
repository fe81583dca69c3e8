// The one-line text components.
#include "engine/report/TppLabel.h"

#include "engine/report/PropertyHelpers.h"

namespace engine
{

// Registers the one-line text classes and keeps a label's caption, raising a change when the text
// differs.
RTL_DEFINE_CLASS(TppCustomText, TppComponent, u"ppCtrls", nullptr)

RTL_DEFINE_CLASS(TppLabel, TppCustomText, u"ppCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TppLabel::Caption, &TppLabel::SetCaption>(b, u"Caption");
})

TppCustomText::TppCustomText(rtl::TComponent *owner) : TppComponent(owner) {}

TppLabel::TppLabel(rtl::TComponent *owner) : TppCustomText(owner) {}

void TppLabel::SetCaption(const rtl::String &caption)
{
    // Setting the same text again ends here, so a repeated assignment causes no PropertyChange.
    if (m_caption == caption)
        return;
    m_caption = caption;
    PropertyChange();
}

} // namespace engine
