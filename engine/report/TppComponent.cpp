// The printable component base: properties, its place in the report, text layout.
#include "engine/report/TppComponent.h"

#include <algorithm>

#include "engine/data/TppDataPipeline.h"
#include "engine/generation/ReportGenerator.h"
#include "engine/pages/FontMetrics.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppCustomReport.h"
#include "engine/report/TppReport.h"
#include "rtl/numconv.h"
#include "rtl/textscan.h"

namespace engine
{

// Holds the properties printable components share and lays out their text as page commands. Sizes
// are stored in microns and converted through the units of the report, which is found by way of
// the owning band. Layout() fills a draw command from the properties, with the text from GetText()
// and the OnGetText handler, and hands it to layoutText(). That measures the text first and emits
// commands just when the context has an output list, so measuring and drawing share one
// calculation. References to a pipeline or another component are tracked by free notifications.
RTL_DEFINE_CLASS(TppComponent, rtl::TComponent, u"ppClass", [](kxrb::ClassBuilder &b) {
    publish<&TppComponent::UserName, &TppComponent::SetUserName>(b, u"UserName");
    publish<&TppComponent::mmLeft, &TppComponent::SetmmLeft>(b, u"mmLeft");
    publish<&TppComponent::mmTop, &TppComponent::SetmmTop>(b, u"mmTop");
    publish<&TppComponent::mmWidth, &TppComponent::SetmmWidth>(b, u"mmWidth");
    publish<&TppComponent::mmHeight, &TppComponent::SetmmHeight>(b, u"mmHeight");
    publish<&TppComponent::Visible, &TppComponent::SetVisible>(b, u"Visible");
    publish<&TppComponent::Font, &TppComponent::SetFont>(b, u"Font");
    publish<&TppComponent::Color, &TppComponent::SetColor>(b, u"Color");
    publish<&TppComponent::Transparent, &TppComponent::SetTransparent>(b, u"Transparent");
    publish<&TppComponent::TextAlignment, &TppComponent::SetTextAlignment>(b, u"TextAlignment");
    publish<&TppComponent::Stretch, &TppComponent::SetStretch>(b, u"Stretch");
    publish<&TppComponent::WordWrap, &TppComponent::SetWordWrap>(b, u"WordWrap");
    publish<&TppComponent::AutoSize, &TppComponent::SetAutoSize>(b, u"AutoSize");
    publish<&TppComponent::DisplayFormat, &TppComponent::SetDisplayFormat>(b, u"DisplayFormat");
    publish<&TppComponent::ShiftRelativeTo, &TppComponent::SetShiftRelativeTo>(b,
                                                                               u"ShiftRelativeTo");
    publish<&TppComponent::ShiftWithParent, &TppComponent::SetShiftWithParent>(b,
                                                                               u"ShiftWithParent");
})

RTL_DEFINE_CLASS(TppCustomComponent, TppComponent, u"ppClass", nullptr)

TppComponent::TppComponent(rtl::TComponent *owner)
    : rtl::TComponent(owner), m_font(std::make_unique<TppFont>())
{
    // Printable components react to references going away, never to arrivals.
    IgnoreInsertNotifications();
    // Editing the font in place must count as a change of the component. The component owns the
    // font, so the captured pointer stays valid while the font lives.
    m_font->OnChange = [this](TppFont *) { PropertyChange(); };
}

TppComponent::~TppComponent() = default;

TppBand *TppComponent::Band() const
{
    // Null when the owner is not a band, which leaves the component without a report and its units
    // at millimeters.
    return dynamic_cast<TppBand *>(Owner());
}

TppCustomReport *TppComponent::Report() const
{
    TppBand *band = Band();
    return band ? band->Report() : nullptr;
}

TppReport *TppComponent::MainReport() const
{
    TppCustomReport *r = Report();
    return r ? dynamic_cast<TppReport *>(r->MainReport()) : nullptr;
}

TppUnitType TppComponent::units() const
{
    TppCustomReport *r = Report();
    return r ? r->Units() : utMillimeters;
}

void TppComponent::SetUserName(const rtl::String &name)
{
    // The user name equal to the component name is kept as "not set", so renaming the
    // component keeps both in step.
    m_userName = name == Name() ? rtl::String() : name;
}

void TppComponent::SetmmLeft(int32_t v)
{
    m_left = v;
}
void TppComponent::SetmmTop(int32_t v)
{
    m_top = v;
}
void TppComponent::SetmmWidth(int32_t v)
{
    // A negative size becomes 0, whereas left and top may be negative.
    m_width = std::max(0, v);
}
void TppComponent::SetmmHeight(int32_t v)
{
    m_height = std::max(0, v);
}

double TppComponent::Left() const
{
    // Converted on each read, so a change of the report's units changes this number and not the
    // stored position.
    return micronToUnits(m_left, units());
}
void TppComponent::SetLeft(double v)
{
    SetmmLeft(unitsToMicron(v, units()));
}
double TppComponent::Top() const
{
    return micronToUnits(m_top, units());
}
void TppComponent::SetTop(double v)
{
    SetmmTop(unitsToMicron(v, units()));
}
double TppComponent::Width() const
{
    return micronToUnits(m_width, units());
}
void TppComponent::SetWidth(double v)
{
    SetmmWidth(unitsToMicron(v, units()));
}
double TppComponent::Height() const
{
    return micronToUnits(m_height, units());
}
void TppComponent::SetHeight(double v)
{
    SetmmHeight(unitsToMicron(v, units()));
}

void TppComponent::SetBounds(double left, double top, double width, double height)
{
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

void TppComponent::SetVisible(bool v)
{
    m_visible = v;
}

void TppComponent::SetFont(TppFont *font)
{
    // The values go into the component's own font, which is never replaced, so its OnChange stays
    // connected. Null leaves the font as it is.
    if (font)
        m_font->Assign(font);
}

void TppComponent::SetColor(Colour c)
{
    m_color = c;
}
void TppComponent::SetTransparent(bool v)
{
    m_transparent = v;
}
void TppComponent::SetTextAlignment(TppTextAlignment a)
{
    m_alignment = a;
}
void TppComponent::SetStretch(bool v)
{
    m_stretch = v;
}
void TppComponent::SetWordWrap(bool v)
{
    m_wordWrap = v;
}
void TppComponent::SetAutoSize(bool v)
{
    m_autoSize = v;
}
void TppComponent::SetDisplayFormat(const rtl::String &f)
{
    m_displayFormat = f;
}

void TppComponent::SetDataPipeline(TppDataPipeline *pipeline)
{
    if (m_dataPipeline == pipeline)
        return;
    // The old pipeline is released before the pointer is overwritten, or it would go on notifying
    // this component. Setting the same pipeline again returned above, so it is not registered
    // twice.
    if (m_dataPipeline)
        m_dataPipeline->RemoveFreeNotification(this);
    m_dataPipeline = pipeline;
    if (pipeline)
        pipeline->FreeNotification(this);
}

void TppComponent::SetDataField(const rtl::String &field)
{
    m_dataField = field;
}

void TppComponent::Notification(rtl::TComponent *component, rtl::TOperation operation)
{
    rtl::TComponent::Notification(component, operation);
    // The freed object is still referenced here; clearing the pointer keeps later reads and
    // setters from touching it.
    if (operation == rtl::opRemove && component == m_dataPipeline)
        m_dataPipeline = nullptr;
    if (operation == rtl::opRemove && component == m_shiftRelativeTo)
        m_shiftRelativeTo = nullptr;
}

void TppComponent::SetShiftRelativeTo(TppComponent *c)
{
    // A component cannot shift relative to itself, so that request clears the reference.
    if (c == this)
        c = nullptr;
    if (m_shiftRelativeTo == c)
        return;
    if (m_shiftRelativeTo)
        m_shiftRelativeTo->RemoveFreeNotification(this);
    m_shiftRelativeTo = c;
    if (c)
        c->FreeNotification(this);
}

// The base class does not publish these two; a data-aware class calls this from its own class
// definition, as TppDBBarCode does.
void TppComponent::describeDataProperties(kxrb::ClassBuilder &b)
{
    publish<&TppComponent::DataPipeline, &TppComponent::SetDataPipeline>(b, u"DataPipeline");
    publish<&TppComponent::DataField, &TppComponent::SetDataField>(b, u"DataField");
}

rtl::String TppComponent::GetText()
{
    return rtl::String();
}

rtl::String TppComponent::Text()
{
    rtl::String text = GetText();
    // The handler runs after GetText, and the result is whatever it leaves in the string, even
    // when GetText gave nothing.
    if (OnGetText)
        OnGetText(this, text);
    return text;
}

void TppComponent::PropertiesToDrawCommand(TppDrawText &cmd)
{
    cmd.left = m_left;
    // The position within the band, without the shift: layoutText adds that, and adding it here
    // would count it twice.
    cmd.top = m_top;
    cmd.width = m_width;
    cmd.height = m_height;
    // Runs the OnGetText handler, so a component that is measured and then drawn calls it on both
    // passes.
    cmd.text = Text();
    cmd.font = m_font->spec();
    cmd.alignment = m_alignment;
    cmd.color = m_color;
    cmd.transparent = m_transparent;
    cmd.wordWrap = m_wordWrap;
    cmd.autoSize = m_autoSize;
    cmd.stretch = m_stretch;
}

Micron TppComponent::Layout(LayoutContext &ctx)
{
    if (!IsTextComponent())
        return m_height;
    TppDrawText cmd;
    PropertiesToDrawCommand(cmd);
    return layoutText(ctx, cmd);
}

Micron TppComponent::layoutText(LayoutContext &ctx, const TppDrawText &cmd)
{
    const FontMetrics &fm = FontMetrics::of(cmd.font);
    // At least 1, so that a font without a usable line height still moves each line below the one
    // before.
    const Micron lineHeight = std::max<Micron>(1, fm.lineHeight());
    std::u16string_view text = cmd.text.view();
    // Nearly every text has no control character, line breaks included: one quick scan rules
    // them out, for the line breaks here and for the devices (which skip the scan then).
    const bool controls = rtl::anyUnitBelow(text, 32);
    // A control character such as a tab does not make the text multi-line by itself; a line break
    // or word wrap does.
    const bool multiLine =
        cmd.wordWrap || (controls && text.find_first_of(u"\r\n") != std::u16string_view::npos);

    // The common case (one line, no wrapping) avoids building a line list.
    std::vector<rtl::String> lines;
    if (multiLine)
        lines = wrapText(cmd.font, text, cmd.width, cmd.wordWrap);
    // Empty text on the short path has no lines, so it needs no height and draws no text.
    const size_t lineCount = multiLine ? lines.size() : (text.empty() ? 0 : 1);

    Micron width = cmd.width;
    // Word wrap breaks the lines at cmd.width, so the width must stay fixed then; otherwise the
    // box takes the widest line and may shrink or grow, with its left edge in place.
    if (cmd.autoSize && !cmd.wordWrap) {
        Micron widest = 0;
        if (multiLine) {
            for (const rtl::String &l : lines)
                widest = std::max(widest, fm.textWidth(l.view()));
        } else {
            widest = fm.textWidth(text);
        }
        width = widest;
    }
    Micron height = cmd.height;
    // In 64 bits: a long text (a memo of a whole file, say) can be taller than a Micron
    // counts; laid out that tall its lines could not be placed, so it is a print error.
    const int64_t textHeight = int64_t(lineCount) * lineHeight;
    // Stretching never shrinks the box: with lines of 5000, three lines raise a height of 12000 to
    // 15000, while two leave it at 12000.
    if (cmd.stretch && textHeight > height) {
        if (textHeight > kMaxLaidOutMicron)
            throw EPrintError((u"Składnik \"" + UserName() + u"\": tekst (" +
                               rtl::IntToStr(int64_t(lineCount)) + u" wierszy) jest wyższy niż " +
                               rtl::IntToStr(int64_t(kMaxLaidOutMicron / 1000000)) + u" m")
                                  .view());
        height = Micron(textHeight);
    }
    // A measuring pass ends here with the height that drawing will return, the limit on tall text
    // included.
    if (!ctx.out)
        return height;

    const Micron top = cmd.top + ctx.shift;
    // White counts as no background, like clNone. The fill goes into the list before the text so
    // that it lies under it.
    if (!cmd.transparent && cmd.color != clNone && cmd.color != clWhite) {
        ShapeCmd bg;
        bg.x = cmd.left;
        bg.y = top;
        bg.width = width;
        bg.height = height;
        bg.penColour = clNone;
        bg.brushColour = cmd.color;
        ctx.out->push_back(bg);
    }
    // Placed after the background, so an empty component still shows its colour.
    if (lineCount == 0)
        return height;
    const int32_t font = ctx.fonts ? ctx.fonts->intern(cmd.font) : 0;
    const HAlign align = toHAlign(cmd.alignment);
    for (size_t i = 0; i < lineCount; ++i) {
        // In a box 12000 high with lines of 5000, the third line would end at 15000 and is cut,
        // leaving two.
        const int64_t y64 = int64_t(top) + int64_t(i) * lineHeight;
        // Lines that do not fit a box that does not stretch are cut (the first always shows).
        if (i > 0 && y64 + lineHeight > int64_t(top) + height)
            break;
        const Micron y = Micron(y64);
        TextCmd t;
        t.x = cmd.left;
        t.y = y;
        // Each line gets the whole box width, as the alignment is applied within it.
        t.width = width;
        t.height = lineHeight;
        t.font = font;
        t.align = align;
        t.text = multiLine ? lines[i] : cmd.text;
        // Wrapped lines are marked without a scan of their own, so the flag may be set for text
        // that has no control characters, but is not cleared for text that has.
        t.mayHoldControls = multiLine || controls;
        ctx.out->push_back(std::move(t));
    }
    return height;
}

TppCustomComponent::TppCustomComponent(rtl::TComponent *owner) : TppComponent(owner) {}

} // namespace engine
