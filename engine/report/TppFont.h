// TppFont: the font of a printable component, a persistent sub-object streamed with it.
//
// Name, Size (points), Style (bits of FontStyle) and Color; spec() gives the FontSpec that
// layout and the devices work with. A change tells the owning component (OnChange), so the
// designer can redraw it.
#pragma once

#include <functional>

#include "engine/pages/Page.h"
#include "rtl/tcomponent.h"

namespace engine
{

class TppFont : public rtl::TPersistent
{
    RTL_CLASS(TppFont)
  public:
    TppFont() = default;

    const rtl::String &Name() const { return m_spec.name; }
    void SetName(const rtl::String &name);
    double Size() const { return m_spec.size; }
    void SetSize(double size);
    int32_t Style() const { return m_spec.style; }
    void SetStyle(int32_t style);
    Colour Color() const { return m_spec.colour; }
    void SetColor(Colour colour);

    bool Bold() const { return (m_spec.style & fsBold) != 0; }
    bool Italic() const { return (m_spec.style & fsItalic) != 0; }

    const FontSpec &spec() const { return m_spec; }
    void setSpec(const FontSpec &spec);

    void Assign(rtl::TPersistent *source) override;

    std::function<void(TppFont *)> OnChange;

  private:
    void changed();

    FontSpec m_spec;
};

} // namespace engine
