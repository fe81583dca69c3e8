// TppCustomText, the base of the one-line text components, and TppLabel, a fixed caption.
#pragma once

#include "engine/report/TppComponent.h"

namespace engine
{

class TppCustomText : public TppComponent
{
    RTL_CLASS(TppCustomText)
  public:
    explicit TppCustomText(rtl::TComponent *owner);
    bool IsTextComponent() const override { return true; }
};

class TppLabel : public TppCustomText
{
    RTL_CLASS(TppLabel)
  public:
    explicit TppLabel(rtl::TComponent *owner);

    const rtl::String &Caption() const { return m_caption; }
    // Virtual so that a label can normalise what it is given (the caption setter of the
    // text-printer grid label does).
    virtual void SetCaption(const rtl::String &caption);

    rtl::String GetText() override { return m_caption; }

  private:
    rtl::String m_caption;
};

} // namespace engine
