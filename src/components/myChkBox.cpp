// Check boxes: state, style, the glyph table and the glyph's draw command.
#include "components/myChkBox.h"

#include <cmath>

#include "engine/data/TppDataPipeline.h"
#include "engine/pages/FontMetrics.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppCustomReport.h"

using engine::Colour;
using engine::FontSpec;
using engine::Micron;

namespace myChkBox::detail
{

char16_t symbolGlyphToUnicode(uint8_t wingdingsCode)
{
    // The glyphs of the check-box table in the Wingdings layout and the DejaVu Sans
    // characters that look the same (DejaVu Sans has all of them; the ballot boxes share one
    // box size, so checked and unchecked boxes line up).
    switch (wingdingsCode) {
    case 254:
        return u'\u2611'; // ☑ ballot box with check
    case 253:
        return u'\u2612'; // ☒ ballot box with X
    case 252:
        return u'\u2714'; // ✔ heavy check mark
    case 251:
        return u'\u2718'; // ✘ heavy ballot X
    case 168:
        return u'\u2610'; // ☐ ballot box
    default:
        return char16_t(wingdingsCode);
    }
}

namespace
{

// Point size at which the font's line (ascent + descent) is the given height: the symbol
// font's height is the component's height, as a cell height.
double sizeForCellHeight(const rtl::String &fontName, Micron cellHeight)
{
    FontSpec probe;
    probe.name = fontName;
    probe.size = 100.0;
    const Micron line = engine::FontMetrics::of(probe).lineHeight();
    return line > 0 ? 100.0 * double(cellHeight) / double(line) : 10.0;
}

} // namespace

} // namespace myChkBox::detail

RTL_DEFINE_CLASS(
    TmyCustomCheckBox, engine::TppCustomComponent, u"myChkBox", [](kxrb::ClassBuilder &b) {
        engine::publish<&TmyCustomCheckBox::Style, &TmyCustomCheckBox::SetStyle>(b, u"Style");
        engine::publish<&TmyCustomCheckBox::CheckBoxColor, &TmyCustomCheckBox::SetCheckBoxColor>(
            b, u"CheckBoxColor");
    })

RTL_DEFINE_CLASS(TmyCheckBox, TmyCustomCheckBox, u"myChkBox", [](kxrb::ClassBuilder &b) {
    engine::publish<&TmyCustomCheckBox::Checked, &TmyCustomCheckBox::SetChecked>(b, u"Checked");
})

RTL_DEFINE_CLASS(TmyDBCheckBox, TmyCustomCheckBox, u"myChkBox", [](kxrb::ClassBuilder &b) {
    engine::publish<&TmyDBCheckBox::BooleanFalse, &TmyDBCheckBox::SetBooleanFalse>(b,
                                                                                   u"BooleanFalse");
    engine::publish<&TmyDBCheckBox::BooleanTrue, &TmyDBCheckBox::SetBooleanTrue>(b, u"BooleanTrue");
    engine::TppComponent::describeDataProperties(b);
})

TmyCustomCheckBox::TmyCustomCheckBox(rtl::TComponent *owner) : engine::TppCustomComponent(owner)
{
    // A quarter of an inch in screen pixels, both ways.
    const int pixels = int(std::lround(96 * 0.25));
    const Micron side = engine::unitsToMicron(pixels, engine::utScreenPixels);
    SetmmWidth(side);
    SetmmHeight(side);
}

TmyCustomCheckBox::~TmyCustomCheckBox() = default;

void TmyCustomCheckBox::SetChecked(bool value)
{
    if (m_checked == value)
        return;
    BeforePropertyChange(u"Checked");
    m_checked = value;
    PropertyChange();
    stateChanged();
}

void TmyCustomCheckBox::SetStyle(TmyCheckStyleType value)
{
    if (m_style == value)
        return;
    BeforePropertyChange(u"Style");
    m_style = value;
    PropertyChange();
    InvalidateDesignControl();
}

Colour TmyCustomCheckBox::CheckBoxColor() const
{
    return Font()->Color();
}

void TmyCustomCheckBox::SetCheckBoxColor(Colour value)
{
    if (Font()->Color() == value)
        return;
    BeforePropertyChange(u"CheckBoxColor");
    // The font tells the component (PropertyChange) once it has the new colour.
    Font()->SetColor(value);
}

void TmyCustomCheckBox::stateChanged()
{
    // Generation keeps no per-component state between records for a check box, so the
    // print-state reset has nothing to clear; the designer image is redrawn.
    InvalidateDesignControl();
}

bool TmyCustomCheckBox::GetChecked()
{
    return m_checked;
}

uint8_t TmyCustomCheckBox::GetCheckCharacter()
{
    const bool checked = GetChecked();
    switch (m_style) {
    case csCheckInBox:
        return checked ? 254 : 168;
    case csXInBox:
        return checked ? 253 : 168;
    case csCheckMark:
        return checked ? 252 : 32;
    case csXMark:
        return checked ? 251 : 32;
    }
    return 32;
}

void TmyCustomCheckBox::PropertiesToDrawCommand(engine::TppDrawText &cmd)
{
    engine::TppCustomComponent::PropertiesToDrawCommand(cmd);
    cmd.alignment = engine::taLeftJustified;
    cmd.autoSize = true;
    cmd.color = Color();
    cmd.transparent = Transparent();
    cmd.wordWrap = false;
    cmd.stretch = false;

    // The glyph is one character of the symbol font, as tall as the component. The font is
    // the Unicode face that has the glyphs here; the Wingdings code becomes its character
    // directly (no single-byte code page step: a symbol code is not a letter of any page).
    FontSpec font;
    font.name = rtl::String(myChkBox::detail::kCheckGlyphFont);
    font.style = 0;
    font.colour = CheckBoxColor();
    const int pixels = int(std::lround(engine::micronToUnits(mmHeight(), engine::utScreenPixels)));
    font.size = myChkBox::detail::sizeForCellHeight(
        font.name, engine::unitsToMicron(pixels, engine::utScreenPixels));
    cmd.font = font;
    const char16_t glyph = myChkBox::detail::symbolGlyphToUnicode(GetCheckCharacter());
    cmd.text = rtl::String(std::u16string_view(&glyph, 1));
}

TmyCheckBox::TmyCheckBox(rtl::TComponent *owner)
    : TmyCustomCheckBox(owner), m_defaultPropName(u"Style"), m_defaultPropEditType(etValueList)
{
}

rtl::String TmyCheckBox::DefaultPropHint() const
{
    return rtl::String(u"Checkbox Styles");
}

void TmyCheckBox::GetDefaultPropEnumNames(rtl::TStrings &names) const
{
    names.Clear();
    names.Add(rtl::String(u"Checkmark and Box"));
    names.Add(rtl::String(u"X and Box"));
    names.Add(rtl::String(u"Checkmark only"));
    names.Add(rtl::String(u"X only"));
}

TmyDBCheckBox::TmyDBCheckBox(rtl::TComponent *owner)
    : TmyCustomCheckBox(owner), m_booleanTrue(u"True"), m_booleanFalse(u"False")
{
}

namespace
{
bool reportPrinting(engine::TppComponent *c)
{
    engine::TppCustomReport *r = c->Report();
    return r && r->Printing();
}
} // namespace

void TmyDBCheckBox::SetBooleanTrue(const rtl::String &value)
{
    // The comparison values hold still while a report prints its records.
    if (reportPrinting(this))
        return;
    m_booleanTrue = value;
    PropertyChange();
    stateChanged();
}

void TmyDBCheckBox::SetBooleanFalse(const rtl::String &value)
{
    if (reportPrinting(this))
        return;
    m_booleanFalse = value;
    PropertyChange();
    stateChanged();
}

bool TmyDBCheckBox::GetChecked()
{
    engine::TppDataPipeline *pipeline = DataPipeline();
    if (!pipeline)
        return false;
    rtl::String text;
    try {
        text = pipeline->GetFieldAsString(DataField());
    } catch (const engine::EDataError &) {
        return false;
    }
    if (!m_booleanTrue.isEmpty())
        return text == m_booleanTrue;
    if (!m_booleanFalse.isEmpty())
        return text != m_booleanFalse;
    return !text.isEmpty();
}
