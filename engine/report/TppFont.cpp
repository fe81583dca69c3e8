// The component font and its published properties.
#include "engine/report/TppFont.h"

#include "engine/report/PropertyHelpers.h"

namespace engine
{

RTL_DEFINE_CLASS(TppFont, rtl::TPersistent, u"ppClass", [](kxrb::ClassBuilder &b) {
    publish<&TppFont::Name, &TppFont::SetName>(b, u"Name");
    publish<&TppFont::Size, &TppFont::SetSize>(b, u"Size");
    publish<&TppFont::Style, &TppFont::SetStyle>(b, u"Style");
    publish<&TppFont::Color, &TppFont::SetColor>(b, u"Color");
})

void TppFont::SetName(const rtl::String &name)
{
    if (m_spec.name == name)
        return;
    m_spec.name = name;
    changed();
}

void TppFont::SetSize(double size)
{
    // A zero size would make every text vanish and every line zero high; so would one too
    // small to measure (or not a number).
    if (!(size >= kMinFontPoints))
        size = 1;
    if (m_spec.size == size)
        return;
    m_spec.size = size;
    changed();
}

void TppFont::SetStyle(int32_t style)
{
    auto s = uint8_t(style & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
    if (m_spec.style == s)
        return;
    m_spec.style = s;
    changed();
}

void TppFont::SetColor(Colour colour)
{
    if (m_spec.colour == colour)
        return;
    m_spec.colour = colour;
    changed();
}

void TppFont::setSpec(const FontSpec &spec)
{
    if (m_spec == spec)
        return;
    m_spec = spec;
    changed();
}

void TppFont::Assign(rtl::TPersistent *source)
{
    if (auto *f = dynamic_cast<TppFont *>(source)) {
        setSpec(f->m_spec);
        return;
    }
    rtl::TPersistent::Assign(source);
}

void TppFont::changed()
{
    if (OnChange)
        OnChange(this);
}

} // namespace engine
