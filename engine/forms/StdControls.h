// The standard controls of the forms, each over one Qt widget:
//   TPanel           QFrame (bevel, centred caption)
//   TScrollBox       QScrollArea; children sit on its content widget, which grows with them
//   TButton          QPushButton (ModalResult, Cancel for Esc, Default for Enter)
//   TLabel           QLabel, sized to its caption while AutoSize is on
//   TEdit            QLineEdit, its height following the font while AutoSize is on
//   TMemo            QPlainTextEdit; Lines and Text with CR LF between lines
//   TCheckBox        QCheckBox
//   TDateTimePicker  QDateEdit with a calendar, shown in the short date format; Polish
//                    month and day names, weeks from Monday
// Defaults (sizes, colours) are those of the classic controls, so that a layout states only
// what differs.
#pragma once

#include "engine/forms/TControl.h"
#include "rtl/datetime.h"
#include "rtl/tstrings.h"

class QScrollArea;

namespace engine
{

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TDateTimeKind { dtkDate, dtkTime };

class TPanel : public TWinControl
{
    RTL_CLASS(TPanel)
  public:
    explicit TPanel(rtl::TComponent *owner);

    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut v);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut v);

  protected:
    void applyCaption() override;
    void alignArea(int32_t &left, int32_t &top, int32_t &width, int32_t &height) const override;

  private:
    void applyBevels();
    TBevelCut m_bevelOuter = bvRaised;
    TBevelCut m_bevelInner = bvNone;
};

class TScrollBox;

// One scroll bar of a scroll box.
class TControlScrollBar : public rtl::TPersistent
{
    RTL_CLASS(TControlScrollBar)
  public:
    explicit TControlScrollBar(TScrollBox *box = nullptr) : m_box(box) {}
    // Thickness in pixels; 0: the style's own.
    int32_t Size() const { return m_size; }
    void SetSize(int32_t v);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    bool Tracking() const { return m_tracking; }
    void SetTracking(bool v) { m_tracking = v; }
    void Assign(rtl::TPersistent *source) override;

  private:
    TScrollBox *m_box;
    int32_t m_size = 0;
    bool m_visible = true;
    bool m_tracking = false;
};

class TScrollBox : public TWinControl
{
    RTL_CLASS(TScrollBox)
  public:
    explicit TScrollBox(rtl::TComponent *owner);
    ~TScrollBox() override;

    QScrollArea *ScrollArea() const;
    QWidget *clientWidget() const override { return m_content; }

    TControlScrollBar *HorzScrollBar() const { return m_horz.get(); }
    void SetHorzScrollBar(TControlScrollBar *v) { m_horz->Assign(v); }
    TControlScrollBar *VertScrollBar() const { return m_vert.get(); }
    void SetVertScrollBar(TControlScrollBar *v) { m_vert->Assign(v); }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle v);

    // The visible area, without the border and the scroll bars that are shown.
    int32_t ClientWidth() const override;
    int32_t ClientHeight() const override;
    bool VertScrollBarShown() const { return m_vertShown; }
    // The height of the scrolled content (the lowest bottom of a visible child).
    int32_t ContentHeight() const { return m_contentHeight; }

    void Realign() override;
    void scrollBarsChanged();

  protected:
    void applyColor() override;
    void childBoundsChanged() override { Realign(); }

  private:
    int32_t border() const;
    int32_t barSize() const;

    QWidget *m_content = nullptr;
    std::unique_ptr<TControlScrollBar> m_horz, m_vert;
    TBorderStyle m_borderStyle = bsSingle;
    bool m_vertShown = false;
    bool m_inScrollRealign = false;
    int32_t m_contentHeight = 0;
};

class TButton : public TWinControl
{
    RTL_CLASS(TButton)
  public:
    explicit TButton(rtl::TComponent *owner);

    int32_t ModalResult() const { return m_modalResult; }
    void SetModalResult(int32_t v) { m_modalResult = v; }
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool v) { m_cancel = v; }
    bool Default() const { return m_default; }
    void SetDefault(bool v);

    // Hands ModalResult to the form (ending its modal loop), then runs OnClick.
    void Click() override;

  protected:
    void applyCaption() override;
    void applyColor() override;
    int textRole() const override;

  private:
    int32_t m_modalResult = 0;
    bool m_cancel = false;
    bool m_default = false;
};

class TLabel : public TControl
{
    RTL_CLASS(TLabel)
  public:
    explicit TLabel(rtl::TComponent *owner);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v);

  protected:
    void applyCaption() override;
    void applyColor() override;
    void adjustSize() override;

  private:
    bool m_autoSize = true;
    bool m_transparent = false;
    bool m_wordWrap = false;
};

class TEdit : public TWinControl
{
    RTL_CLASS(TEdit)
  public:
    explicit TEdit(rtl::TComponent *owner);

    rtl::String Text() const;
    void SetText(const rtl::String &text);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);
    int32_t MaxLength() const { return m_maxLength; }
    void SetMaxLength(int32_t v);
    bool ReadOnly() const;
    void SetReadOnly(bool v);

    TNotifyEvent OnChange;

  protected:
    int colorRole() const override;
    int textRole() const override;
    void adjustSize() override;

  private:
    bool m_autoSize = true;
    int32_t m_maxLength = 0;
};

class TMemo : public TWinControl
{
    RTL_CLASS(TMemo)
  public:
    explicit TMemo(rtl::TComponent *owner);

    // The lines as the widget holds them (refreshed on each call).
    rtl::TStrings *Lines() const;
    void SetLines(rtl::TStrings *lines);
    // CR LF between lines.
    rtl::String Text() const;
    void SetText(const rtl::String &text);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle v);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v);
    bool ReadOnly() const;
    void SetReadOnly(bool v);

    TNotifyEvent OnChange;

  protected:
    int colorRole() const override;
    int textRole() const override;

  private:
    std::unique_ptr<rtl::TStringList> m_lines;
    TScrollStyle m_scrollBars = ssNone;
    bool m_wordWrap = true;
};

class TCheckBox : public TWinControl
{
    RTL_CLASS(TCheckBox)
  public:
    explicit TCheckBox(rtl::TComponent *owner);

    bool Checked() const;
    // Runs OnClick when the state changes, as a click of the user does.
    void SetChecked(bool v);

  protected:
    void applyCaption() override;
};

class TDateTimePicker : public TWinControl
{
    RTL_CLASS(TDateTimePicker)
  public:
    explicit TDateTimePicker(rtl::TComponent *owner);

    // The date part comes from the widget; the time part is kept as it was set.
    rtl::TDateTime DateTime() const;
    void SetDateTime(rtl::TDateTime v);
    rtl::TDateTime Date() const { return rtl::DateOf(DateTime()); }
    void SetDate(rtl::TDateTime v);
    rtl::TDateTime Time() const { return m_time; }
    void SetTime(rtl::TDateTime v) { m_time = rtl::TimeOf(v); }
    TDateTimeKind Kind() const { return m_kind; }
    void SetKind(TDateTimeKind v) { m_kind = v; }

    TNotifyEvent OnChange;

  protected:
    int colorRole() const override;
    int textRole() const override;

  private:
    rtl::TDateTime m_time = 0;
    TDateTimeKind m_kind = dtkDate;
};

} // namespace engine
