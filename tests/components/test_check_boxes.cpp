// Check boxes: the glyph of every style and state, what a state change tells the engine, and
// the data check box's comparison rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/myChkBox.h"
#include "engine/data/TppMemoryPipeline.h"
#include "engine/fonts/TrueTypeFont.h"
#include "engine/pages/FontMetrics.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppReport.h"

namespace
{

// Notes what the check box tells the engine and the designer.
class WatchedCheckBox : public TmyCheckBox
{
  public:
    using TmyCheckBox::TmyCheckBox;
    // The name is logged with the call, so a test can tell which property was announced and that
    // the announcement came before the change.
    void BeforePropertyChange(std::u16string_view name) override
    {
        log.push_back("before " + rtl::String(name).utf8());
    }
    void PropertyChange() override { log.push_back("change"); }
    void InvalidateDesignControl() override { log.push_back("redraw"); }
    std::vector<std::string> log;
};

// Returns the text the box would print, taken from a fresh draw command. This is the character in
// the drawing font, not the code that GetCheckCharacter returns.
std::u16string drawnText(TmyCustomCheckBox &box)
{
    engine::TppDrawText cmd;
    box.PropertiesToDrawCommand(cmd);
    return std::u16string(cmd.text.view());
}

} // namespace

TEST(CheckBox, NewBoxIsCheckedQuarterInchBoxWithCheckMark)
{
    TmyCheckBox box(nullptr);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(box.Style(), csCheckInBox);
    EXPECT_EQ(box.GetCheckCharacter(), 254);
    // Sizes are in thousandths of a millimetre: 24 pixels at 96 per inch are a quarter inch, 6.35
    // mm, hence 6350.
    EXPECT_EQ(box.mmWidth(), 6350) << "24 screen pixels";
    EXPECT_EQ(box.mmHeight(), 6350);
    EXPECT_EQ(box.Color(), engine::clWhite);
    EXPECT_FALSE(box.Transparent());
    EXPECT_FALSE(box.HasFont());
    EXPECT_EQ(box.DefaultPropName(), u"Style");
    EXPECT_EQ(box.DefaultPropEditType(), etValueList);
    EXPECT_EQ(box.DefaultPropHint(), u"Checkbox Styles");
    rtl::TStringList names;
    box.GetDefaultPropEnumNames(names);
    // The count must hold before the names are read by index, so a short list ends the test here.
    ASSERT_EQ(names.Count(), 4);
    EXPECT_EQ(names.Get(0), u"Checkmark and Box");
    EXPECT_EQ(names.Get(3), u"X only");
}

TEST(CheckBox, GlyphOfEveryStyleAndState)
{
    struct Case {
        TmyCheckStyleType style;
        bool checked;
        uint8_t code;   // the Wingdings code templates and callers see
        char16_t drawn; // what the draw command shows in DejaVu Sans
    };
    // Unchecked, the glyph depends only on whether the style has a box: both box styles share 168,
    // the empty box, and both bare marks share 32. A bare mark that is off still draws one space,
    // not an empty string.
    const Case cases[] = {
        {csCheckInBox, true, 254, u'\u2611'}, {csCheckInBox, false, 168, u'\u2610'},
        {csXInBox, true, 253, u'\u2612'},     {csXInBox, false, 168, u'\u2610'},
        {csCheckMark, true, 252, u'\u2714'},  {csCheckMark, false, 32, u' '},
        {csXMark, true, 251, u'\u2718'},      {csXMark, false, 32, u' '},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " checked " << c.checked);
        // A new box for each case, so a style or state set by one row cannot carry over into the
        // next.
        TmyCheckBox box(nullptr);
        box.SetStyle(c.style);
        box.SetChecked(c.checked);
        EXPECT_EQ(box.GetCheckCharacter(), c.code);
        EXPECT_EQ(drawnText(box), std::u16string(1, c.drawn));
    }
}

TEST(CheckBox, DrawCommandIsOneGlyphAsTallAsTheBoxInTheGlyphColour)
{
    TmyCheckBox box(nullptr);
    box.SetmmLeft(12000);
    box.SetmmTop(3000);
    box.SetCheckBoxColor(0x0000FF);
    box.SetColor(0x00FFFF);
    box.SetTransparent(true);
    // Font name and word wrap are set to values the draw command must not take over: it has to
    // answer with DejaVu Sans and no wrapping. Position, colours and transparency, in contrast,
    // must pass through as set.
    box.Font()->SetName(rtl::String(u"Courier New")); // the glyph font wins
    box.SetWordWrap(true);
    engine::TppDrawText cmd;
    box.PropertiesToDrawCommand(cmd);
    EXPECT_EQ(cmd.left, 12000);
    EXPECT_EQ(cmd.top, 3000);
    EXPECT_EQ(cmd.height, 6350);
    EXPECT_EQ(cmd.font.name, u"DejaVu Sans");
    EXPECT_EQ(cmd.font.colour, 0x0000FFu);
    EXPECT_EQ(cmd.color, 0x00FFFFu);
    EXPECT_TRUE(cmd.transparent);
    EXPECT_TRUE(cmd.autoSize);
    EXPECT_FALSE(cmd.wordWrap);
    // The drawing font is sized from the height of the box, so the line height is compared with a
    // tolerance of 30, which is 0.03 mm, because the font size need not hit 6350 exactly.
    EXPECT_EQ(cmd.alignment, engine::taLeftJustified);
    // The font's line (ascent + descent) is the component's height.
    EXPECT_NEAR(engine::FontMetrics::of(cmd.font).lineHeight(), 6350, 30);
    // Glyph 0 is the missing-glyph shape in a TrueType font, so an index above 0 means the
    // character really exists there.
    EXPECT_GT(engine::FontMetrics::of(cmd.font).font().glyphOf(U'\u2611'), 0)
        << "the glyph font has the box";
}

TEST(CheckBox, ChangesNotifyOnlyWhenTheValueChanges)
{
    WatchedCheckBox box(nullptr);
    // These three values are the ones a new box already has, so each setter has to compare before
    // it announces anything.
    box.SetChecked(true);
    box.SetStyle(csCheckInBox);
    box.SetCheckBoxColor(engine::clBlack);
    EXPECT_TRUE(box.log.empty()) << "unchanged values tell nobody";

    box.SetChecked(false);
    EXPECT_EQ(box.log, (std::vector<std::string>{"before Checked", "change", "redraw"}));
    box.log.clear();
    box.SetStyle(csXMark);
    EXPECT_EQ(box.log, (std::vector<std::string>{"before Style", "change", "redraw"}));
    box.log.clear();
    // The colour setter announces the change but asks for no redraw, unlike Checked and Style,
    // whose logs end with one.
    box.SetCheckBoxColor(0x00FF00);
    EXPECT_EQ(box.log, (std::vector<std::string>{"before CheckBoxColor", "change"}));
    EXPECT_EQ(box.CheckBoxColor(), 0x00FF00u);
    EXPECT_EQ(box.GetForegroundColor(), 0x00FF00u);
}

TEST(DBCheckBox, StateFollowsTheFieldTextAndTheComparisonValues)
{
    struct Case {
        const char16_t *field, *booleanTrue, *booleanFalse;
        bool checked;
        const char *why;
    };
    // The rows pin the order of the rules. A non-empty BooleanTrue decides alone by exact
    // comparison; otherwise a non-empty BooleanFalse decides, and everything different from it is
    // checked; with both empty, a non-empty text is checked. So "T" is unchecked against "True",
    // but checked once BooleanTrue is empty and BooleanFalse is "False".
    const Case cases[] = {
        {u"True", u"True", u"False", true, "equal to BooleanTrue"},
        {u"T", u"True", u"False", false, "BooleanTrue is compared exactly"},
        {u"true", u"True", u"False", false, "and with letter case"},
        {u"T", u"", u"False", true, "no BooleanTrue: anything but BooleanFalse"},
        {u"False", u"", u"False", false, "equal to BooleanFalse"},
        {u"", u"", u"False", true, "empty is not BooleanFalse"},
        {u"x", u"", u"", true, "neither: any text"},
        {u"", u"", u"", false, "neither: empty text"},
        {u"Tak", u"Tak", u"", true, "host's own words"},
    };
    engine::TppMemoryPipeline pipeline(nullptr);
    pipeline.AddField(rtl::String(u"FLAG"), dtString);
    TmyDBCheckBox box(nullptr);
    EXPECT_EQ(box.BooleanTrue(), u"True");
    EXPECT_EQ(box.BooleanFalse(), u"False");
    EXPECT_FALSE(box.GetChecked()) << "no pipeline";
    box.SetDataPipeline(&pipeline);
    box.SetDataField(rtl::String(u"FLAG"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The pipeline is closed before its rows are replaced, then opened and moved to the first
        // row, so that the box reads this case's only record.
        pipeline.Close();
        pipeline.ClearRows();
        pipeline.AddRow({rtl::Variant(rtl::String(c.field))});
        pipeline.Open();
        pipeline.First();
        // One box serves every case, so both comparison values are set each time, including the
        // empty ones.
        box.SetBooleanTrue(rtl::String(c.booleanTrue));
        box.SetBooleanFalse(rtl::String(c.booleanFalse));
        EXPECT_EQ(box.GetChecked(), c.checked);
        // The style stays at the default, check mark and box, so the codes are 254 for checked and
        // 168 for the empty box.
        EXPECT_EQ(box.GetCheckCharacter(), c.checked ? 254 : 168);
    }
}

TEST(DBCheckBox, DataErrorGivesUncheckedOtherErrorsPropagate)
{
    // A pipeline whose field reading fails the way the caller chooses.
    struct FailingPipeline : engine::TppMemoryPipeline {
        // Chooses the exception type: true raises a data error, which the check box must turn into
        // unchecked; false raises a general one, which must reach the caller.
        bool dataError = true;
        rtl::String GetFieldAsString(const rtl::String &) override
        {
            if (dataError)
                throw engine::EDataError(u"Pole BRAK nie istnieje");
            throw rtl::Exception(u"awaria");
        }
    } pipeline;
    TmyDBCheckBox box(nullptr);
    box.SetDataPipeline(&pipeline);
    box.SetDataField(rtl::String(u"BRAK"));
    // With both comparison values empty any non-empty text means checked, so an unchecked result
    // shows that no text from the failing field was used.
    box.SetBooleanTrue(rtl::String());
    box.SetBooleanFalse(rtl::String());
    EXPECT_FALSE(box.GetChecked());
    pipeline.dataError = false;
    EXPECT_THROW(box.GetChecked(), rtl::Exception);
}

TEST(DBCheckBox, ComparisonValuesHoldStillWhileTheReportPrints)
{
    engine::TppReport report(nullptr);
    auto *band = report.EnsureBand<engine::TppDetailBand>();
    auto *box = band->Add<TmyDBCheckBox>();
    // The flag is set directly instead of running a print. While it is on, both setters must leave
    // the values alone, so the defaults True and False read back; the same call works again once
    // it is off.
    report.PrintState().printing = true;
    box->SetBooleanTrue(rtl::String(u"T"));
    box->SetBooleanFalse(rtl::String(u"N"));
    EXPECT_EQ(box->BooleanTrue(), u"True");
    EXPECT_EQ(box->BooleanFalse(), u"False");
    report.PrintState().printing = false;
    box->SetBooleanTrue(rtl::String(u"T"));
    EXPECT_EQ(box->BooleanTrue(), u"T");
}

// A template's Style ordinal outside the styles is refused by the property, as every
// enumeration's is, not stored for the glyph code to switch over.
TEST(CheckBoxes, StyleOutsideTheStylesIsRefused)
{
    TmyCheckBox box(nullptr);
    const KxPropertyInfo *style = rtl::findProperty(box.ClassType(), u"Style");
    ASSERT_NE(style, nullptr);
    // The four styles have the ordinals 0 to 3, so -1 and 4 are the nearest values outside on
    // either side, and 99 is far out.
    for (int32_t ord : {-1, 4, 99}) {
        // The property is set the way generic code does it: the object goes in as its KxObject
        // base and the value by address. After each refusal the style must still be the default,
        // so nothing was stored before the check.
        EXPECT_THROW(style->set(static_cast<kxrb::KxObject *>(&box), &ord), rtl::EConvertError)
            << ord;
        EXPECT_EQ(box.Style(), csCheckInBox);
    }
    // The highest valid ordinal must still be accepted, which catches a range check that is one
    // too strict.
    int32_t last = csXMark;
    style->set(static_cast<kxrb::KxObject *>(&box), &last);
    EXPECT_EQ(box.Style(), csXMark);
}
