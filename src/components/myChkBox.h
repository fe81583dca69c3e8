// Check boxes for reports: a printable square with a check mark, a cross or nothing.
//
// TmyCustomCheckBox holds the state and the style and prints one glyph of a symbol font;
// TmyCheckBox is the plain check box (state in Checked), TmyDBCheckBox derives its state from
// a pipeline field compared with BooleanTrue / BooleanFalse. The prompted check box of the
// fill-in dialog derives from TmyCheckBox.
//
// Glyph codes are those of the Wingdings layout (GetCheckCharacter), which is what templates
// and callers see. Wingdings does not exist on our platforms, so the draw-command step draws
// with DejaVu Sans and turns each code into the Unicode character that looks the same:
//
//   254 box with check mark  ->  U+2611 ☑      253 box with cross  ->  U+2612 ☒
//   252 check mark           ->  U+2714 ✔      251 cross           ->  U+2718 ✘
//   168 empty box            ->  U+2610 ☐       32 blank           ->  U+0020
//
// so that preview, printer and PDF show a real box, check mark or cross.
#pragma once

#include <cstdint>

#include "engine/report/TppComponent.h"
#include "rtl/tstrings.h"

enum TmyCheckStyleType : int32_t { csCheckInBox = 0, csXInBox = 1, csCheckMark = 2, csXMark = 3 };
namespace engine
{
ENGINE_ORDINAL_RANGE(::TmyCheckStyleType, ::csXMark);
}

// How the designer edits a component's default property from its toolbar.
enum TppDefaultPropEditType : int32_t { etNone = 0, etValueList = 1, etEdit = 2 };

class TmyCustomCheckBox : public engine::TppCustomComponent
{
    RTL_CLASS(TmyCustomCheckBox)
  public:
    explicit TmyCustomCheckBox(rtl::TComponent *owner);
    ~TmyCustomCheckBox() override;

    // The stored state (what Checked writes); GetChecked() is the state that prints.
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    TmyCheckStyleType Style() const { return m_style; }
    void SetStyle(TmyCheckStyleType value);
    // The glyph's colour, kept as the component's font colour.
    engine::Colour CheckBoxColor() const;
    void SetCheckBoxColor(engine::Colour value);

    engine::Colour GetForegroundColor() const { return CheckBoxColor(); }
    void SetForegroundColor(engine::Colour value) { SetCheckBoxColor(value); }
    // The font is the glyph's: not offered for editing.
    bool HasFont() const override { return false; }

    virtual bool GetChecked();
    // The Wingdings code of the glyph for the style and GetChecked().
    uint8_t GetCheckCharacter();

    void PropertiesToDrawCommand(engine::TppDrawText &cmd) override;

  protected:
    // Print state reset and designer refresh after a state change.
    void stateChanged();

  private:
    bool m_checked = true;
    TmyCheckStyleType m_style = csCheckInBox;
};

class TmyCheckBox : public TmyCustomCheckBox
{
    RTL_CLASS(TmyCheckBox)
  public:
    explicit TmyCheckBox(rtl::TComponent *owner);

    // The designer's default property: Style, edited as a value list.
    const rtl::String &DefaultPropName() const { return m_defaultPropName; }
    TppDefaultPropEditType DefaultPropEditType() const { return m_defaultPropEditType; }
    virtual rtl::String DefaultPropHint() const;
    // The style names in style order.
    virtual void GetDefaultPropEnumNames(rtl::TStrings &names) const;

  private:
    rtl::String m_defaultPropName;
    TppDefaultPropEditType m_defaultPropEditType = etNone;
};

class TmyDBCheckBox : public TmyCustomCheckBox
{
    RTL_CLASS(TmyDBCheckBox)
  public:
    explicit TmyDBCheckBox(rtl::TComponent *owner);

    const rtl::String &BooleanTrue() const { return m_booleanTrue; }
    void SetBooleanTrue(const rtl::String &value);
    const rtl::String &BooleanFalse() const { return m_booleanFalse; }
    void SetBooleanFalse(const rtl::String &value);

    bool IsDataAware() const override { return true; }
    // From the field's text: equal to BooleanTrue when that is set, else different from
    // BooleanFalse when that is set, else not empty. False without a pipeline or when the
    // pipeline raises a data error.
    bool GetChecked() override;

  private:
    rtl::String m_booleanTrue;
    rtl::String m_booleanFalse;
};

namespace myChkBox::detail
{
// The font the Wingdings glyphs are drawn with here.
inline constexpr char16_t kCheckGlyphFont[] = u"DejaVu Sans";
// Unicode character of a Wingdings check-box glyph code (codes outside the glyph table map
// to themselves).
char16_t symbolGlyphToUnicode(uint8_t wingdingsCode);
} // namespace myChkBox::detail
