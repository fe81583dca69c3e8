// TppComponent: the base of everything printed in a band, and TppCustomComponent, the base
// for components of our own.
//
// A report's structure is its ownership tree: the report owns its bands and groups, a group
// owns its header and footer band, a band owns its components (their order is the print
// order), a subreport owns its child report, which owns its own bands. Streaming writes and
// reads that tree as it stands, so a component needs no reference to its band.
//
// Geometry is kept in micrometres (mmLeft, mmTop, mmWidth, mmHeight, the streamed values);
// Left/Top/Width/Height read and write it in the report's units (millimetres by default).
//
// Text: every text-producing component answers GetText(), the virtual operation that derived
// components override to print something else (call the inherited one for the base text).
// Text() is what generation prints: GetText() passed through the OnGetText event. Drawing a
// text goes through TppDrawText: generation fills one from the component's properties, the
// virtual PropertiesToDrawCommand() may change it (glyph, font, colours), and generation lays
// it out into lines.
#pragma once

#include <memory>
#include <vector>

#include "engine/pages/Page.h"
#include "engine/report/ReportTypes.h"
#include "engine/report/TppFont.h"
#include "rtl/tcomponent.h"

namespace engine
{

class TppBand;
class TppCustomReport;
class TppReport;
class TppDataPipeline;

// A text ready to be laid out: band-relative box, text and how to show it.
struct TppDrawText {
    Micron left = 0, top = 0, width = 0, height = 0;
    rtl::String text;
    FontSpec font;
    TppTextAlignment alignment = taLeftJustified;
    Colour color = clWhite; // background
    bool transparent = true;
    bool wordWrap = false;
    bool autoSize = false;
    bool stretch = false; // the box grows to the text's lines
};

// What a component lays itself out into: commands at band-relative coordinates.
struct LayoutContext {
    FontTable *fonts = nullptr;
    std::vector<DrawCommand> *out = nullptr; // null while only measuring
    Micron shift = 0;                        // added to the component's top
    // The height to lay out at instead of the designed one (0: the designed height); set for
    // components that stretch with their band.
    Micron height = 0;
};

class TppComponent : public rtl::TComponent
{
    RTL_CLASS(TppComponent)
  public:
    explicit TppComponent(rtl::TComponent *owner);
    ~TppComponent() override;

    // ---- place in the report ----
    TppBand *Band() const;
    TppCustomReport *Report() const; // the report (main or child) of the band
    TppReport *MainReport() const;   // the top-level report, through subreports
    bool HasParent() const override { return Owner() != nullptr; }
    rtl::TComponent *GetParentComponent() const override { return Owner(); }

    // The name shown in the designer and used by report code and the host's look-ups; the
    // component name while it was never set.
    rtl::String UserName() const { return m_userName.isEmpty() ? Name() : m_userName; }
    void SetUserName(const rtl::String &name);

    // ---- geometry ----
    int32_t mmLeft() const { return m_left; }
    void SetmmLeft(int32_t v);
    int32_t mmTop() const { return m_top; }
    void SetmmTop(int32_t v);
    int32_t mmWidth() const { return m_width; }
    void SetmmWidth(int32_t v);
    int32_t mmHeight() const { return m_height; }
    void SetmmHeight(int32_t v);
    double Left() const;
    void SetLeft(double v);
    double Top() const;
    void SetTop(double v);
    double Width() const;
    void SetWidth(double v);
    double Height() const;
    void SetHeight(double v);
    void SetBounds(double left, double top, double width, double height);

    // ---- appearance ----
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    TppFont *Font() const { return m_font.get(); }
    void SetFont(TppFont *font); // copies
    Colour Color() const { return m_color; }
    void SetColor(Colour c);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v);
    TppTextAlignment TextAlignment() const { return m_alignment; }
    void SetTextAlignment(TppTextAlignment a);
    TppTextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TppTextAlignment a) { SetTextAlignment(a); }
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool v);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    const rtl::String &DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const rtl::String &f);

    // ---- data (published by the data-aware classes) ----
    TppDataPipeline *DataPipeline() const { return m_dataPipeline; }
    void SetDataPipeline(TppDataPipeline *pipeline);
    const rtl::String &DataField() const { return m_dataField; }
    void SetDataField(const rtl::String &field);
    virtual bool IsDataAware() const { return false; }

    // ---- text ----
    // The text this component prints; the base prints nothing.
    virtual rtl::String GetText();
    // GetText() passed through OnGetText: what generation prints.
    rtl::String Text();
    // True for components generation lays out as text (labels, memos, values, ...).
    virtual bool IsTextComponent() const { return false; }
    virtual bool HasFont() const { return true; }
    // Fills cmd from the properties; overrides adjust it after calling the inherited one.
    virtual void PropertiesToDrawCommand(TppDrawText &cmd);

    // ---- generation ----
    // Before each generation (and each child-report run): reset what depends on the data.
    virtual void Init() {}
    // Lays the component out for the current record: appends its commands (when ctx.out is
    // set) at band-relative coordinates and answers the height it takes.
    virtual Micron Layout(LayoutContext &ctx);
    // True when the printed height may differ from mmHeight (stretching, subreports).
    virtual bool CanChangeHeight() const { return m_stretch; }
    // The component of the same band this one keeps its distance to when that one stretches
    // (null: the band's own rule, which moves it below any stretched component it lies under).
    TppComponent *ShiftRelativeTo() const { return m_shiftRelativeTo; }
    void SetShiftRelativeTo(TppComponent *c);
    // Keeps the component's distance to its band's bottom when the band grows (a line or a
    // total at the foot of a row).
    bool ShiftWithParent() const { return m_shiftWithParent; }
    void SetShiftWithParent(bool v) { m_shiftWithParent = v; }

    // ---- designer notifications (no designer yet: they only keep the contract) ----
    virtual void BeforePropertyChange(std::u16string_view propertyName) { (void)propertyName; }
    virtual void PropertyChange() {}
    virtual void InvalidateDesignControl() {}

    TppNotifyEvent OnPrint;    // before the component is laid out for a record
    TppGetTextEvent OnGetText; // the printed text, changeable

    // Publishes DataPipeline and DataField (for data-aware classes, ours and the library's).
    static void describeDataProperties(kxrb::ClassBuilder &b);

  protected:
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;
    // Lays out a prepared text: background, lines; answers the height taken.
    Micron layoutText(LayoutContext &ctx, const TppDrawText &cmd);
    TppUnitType units() const;

  private:
    rtl::String m_userName;
    int32_t m_left = 0, m_top = 0, m_width = 25400, m_height = 4233;
    bool m_visible = true;
    std::unique_ptr<TppFont> m_font;
    Colour m_color = clWhite;
    bool m_transparent = false;
    TppTextAlignment m_alignment = taLeftJustified;
    bool m_stretch = false;
    bool m_wordWrap = false;
    bool m_autoSize = false;
    rtl::String m_displayFormat;
    TppDataPipeline *m_dataPipeline = nullptr;
    rtl::String m_dataField;
    TppComponent *m_shiftRelativeTo = nullptr;
    bool m_shiftWithParent = false;
};

// The base of components of our own (and of the library's): prints Text() like a label
// unless it overrides Layout or PropertiesToDrawCommand.
class TppCustomComponent : public TppComponent
{
    RTL_CLASS(TppCustomComponent)
  public:
    explicit TppCustomComponent(rtl::TComponent *owner);
    bool IsTextComponent() const override { return true; }
};

} // namespace engine
