// TFont, TControl and TWinControl: the base of the form controls, each backed by a Qt widget.
//
// A control is a component with published layout properties (Left, Top, Width, Height,
// Align, Anchors, Visible, Enabled, Color, ParentColor, Font, ParentFont, Caption, Hint)
// that it mirrors onto its widget. Ownership and parenthood are separate, as in the classic
// class library: the owner frees the control, the parent (a TWinControl) holds its widget
// and lays it out. A control created while its owner is being read from a layout takes
// the owner as its parent, since a layout nests controls the way they sit on each other.
//
// Freeing a TWinControl frees its child controls first (whoever owns them), so no widget
// outlives its control and no control is left with a widget its parent's widget deleted.
//
// Qt must not see C++ exceptions: whatever an event handler raises while Qt delivers an
// event is kept (GuardQtCallback) and raised again by the running ShowModal.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/pages/Page.h" // clBlack, clWhite, FontStyle
#include "engine/registry/NotifyEvent.h"
#include "rtl/tcomponent.h"

class QColor;
class QFont;
class QWidget;

namespace engine
{

// Colours as 0x00BBGGRR (clBlack, clWhite of Page.h); system colours have the top byte set
// and their index below.
using TColor = int32_t;
constexpr TColor clWindow = int32_t(0xFF000005);
constexpr TColor clWindowText = int32_t(0xFF000008);
constexpr TColor clBtnFace = int32_t(0xFF00000F);
constexpr TColor clBtnText = int32_t(0xFF000012);
QColor ColorToQColor(TColor color);

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = int32_t; // bits of TAnchorKind
constexpr TAnchors kDefaultAnchors = (1 << akLeft) | (1 << akTop);

using TFontStyles = int32_t; // FontStyle bits (fsBold, fsItalic, fsUnderline, fsStrikeOut)
constexpr int32_t DEFAULT_CHARSET = 1;
constexpr int32_t EASTEUROPE_CHARSET = 238;

class TFont : public rtl::TPersistent
{
    RTL_CLASS(TFont)
  public:
    TFont() = default;

    const rtl::String &Name() const { return m_name; }
    void SetName(const rtl::String &name);
    // Pixels; negative: the character height without internal leading (the usual form).
    int32_t Height() const { return m_height; }
    void SetHeight(int32_t height);
    // Points at 96 pixels per inch, derived from Height.
    int32_t Size() const;
    void SetSize(int32_t points);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style);
    int32_t Charset() const { return m_charset; }
    void SetCharset(int32_t charset);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    // The face mapped to one this machine has (see FormsApplication.h).
    QFont toQFont() const;
    void Assign(rtl::TPersistent *source) override;

    std::function<void()> OnChange;

  private:
    void changed();
    // Sets field to value and tells the owner, unless nothing changes.
    template <class T> void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        changed();
    }

    rtl::String m_name = u"Tahoma";
    int32_t m_height = -11;
    TFontStyles m_style = 0;
    int32_t m_charset = DEFAULT_CHARSET;
    TColor m_color = clWindowText;
};

class TWinControl;
class TForm;

class TControl : public rtl::TComponent
{
    RTL_CLASS(TControl)
  public:
    explicit TControl(rtl::TComponent *owner);
    ~TControl() override;
    void BeforeDestruction() override;

    QWidget *Widget() const { return m_widget.data(); }

    TWinControl *Parent() const { return m_parent; }
    virtual void SetParent(TWinControl *parent);
    TForm *ParentForm() const; // the form the control sits on (itself for a form)

    // ---- geometry (pixels, relative to the parent's client area) ----
    int32_t Left() const { return m_left; }
    void SetLeft(int32_t v) { SetBounds(v, m_top, m_width, m_height); }
    int32_t Top() const { return m_top; }
    void SetTop(int32_t v) { SetBounds(m_left, v, m_width, m_height); }
    int32_t Width() const { return m_width; }
    void SetWidth(int32_t v) { SetBounds(m_left, m_top, v, m_height); }
    int32_t Height() const { return m_height; }
    void SetHeight(int32_t v) { SetBounds(m_left, m_top, m_width, v); }
    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    virtual int32_t ClientWidth() const { return m_width; }
    virtual void SetClientWidth(int32_t v) { SetWidth(v); }
    virtual int32_t ClientHeight() const { return m_height; }
    virtual void SetClientHeight(int32_t v) { SetHeight(v); }

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return m_anchors; }
    void SetAnchors(TAnchors anchors);

    // ---- state and appearance ----
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool v);
    TFont *Font() const { return m_font.get(); }
    void SetFont(TFont *font); // copies
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool v);
    const rtl::String &Caption() const { return m_caption; }
    void SetCaption(const rtl::String &caption);
    const rtl::String &Hint() const { return m_hint; }
    void SetHint(const rtl::String &hint);

    // Runs OnClick (buttons and check boxes call it when the user clicks them).
    virtual void Click();
    TNotifyEvent OnClick;

  protected:
    // Derived constructors give the control its widget; the control owns it from then on.
    void setWidget(QWidget *widget);
    // Mirror one property onto the widget; the base applies colour and font to the palette
    // roles answered by colorRole()/textRole() (by default the widget's own background and
    // foreground roles).
    virtual void applyColor();
    virtual void applyFont();
    virtual void applyCaption() {}
    virtual void adjustSize() {} // auto-sizing controls fit their content here
    virtual int colorRole() const;
    virtual int textRole() const;
    virtual void applyGeometry();
    void applyVisibility();
    // The parent's colour or font changed (or the control got a parent).
    void parentColorChanged();
    void parentFontChanged();
    void Loaded() override;

    // Set by a parent's alignment without touching the anchor distances.
    void placeAligned(int32_t left, int32_t top, int32_t width, int32_t height);

  private:
    friend class TWinControl;
    void rememberAnchorDistances();
    void fontChangedHere();

    QPointer<QWidget> m_widget;
    TWinControl *m_parent = nullptr;
    int32_t m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    int32_t m_rightDistance = 0, m_bottomDistance = 0; // to the parent's client edges
    TAlign m_align = alNone;
    TAnchors m_anchors = kDefaultAnchors;
    bool m_visible = true;
    bool m_enabled = true;
    TColor m_color = clBtnFace;
    bool m_parentColor = false;
    std::unique_ptr<TFont> m_font;
    bool m_parentFont = true;
    bool m_inheritingFont = false;
    rtl::String m_caption;
    rtl::String m_hint;
};

class TWinControl : public TControl
{
    RTL_CLASS(TWinControl)
  public:
    explicit TWinControl(rtl::TComponent *owner);
    ~TWinControl() override;
    void BeforeDestruction() override;

    int32_t ControlCount() const { return int32_t(m_controls.size()); }
    TControl *Controls(int32_t index) const; // EListError on a bad index
    // A control by name among the children, searched in depth.
    TControl *FindChildControl(std::u16string_view name) const;

    // The widget that child widgets sit on.
    virtual QWidget *clientWidget() const { return Widget(); }

    int32_t TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int32_t order);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v);

    bool Focused() const;
    void SetFocus();

    // Lays out the aligned and anchored children in the client area.
    virtual void Realign();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

  protected:
    void setWidget(QWidget *widget);
    // The area aligned children share, in client coordinates.
    virtual void alignArea(int32_t &left, int32_t &top, int32_t &width, int32_t &height) const;
    // Qt events of the widget: focus in/out run OnEnter/OnExit, a resize of the client
    // widget realigns.
    virtual void widgetEvent(QWidget *watched, int eventType);
    // A child moved, resized, showed or hid itself (a scroll box updates its range).
    virtual void childBoundsChanged() {}
    void applyTabOrder();

  private:
    friend class TControl;
    struct EventFilter;
    void insertControl(TControl *control);
    void removeControl(TControl *control);

    std::vector<TControl *> m_controls;
    std::unique_ptr<EventFilter> m_filter;
    int32_t m_tabOrder = -1;
    bool m_tabStop = true;
    bool m_realigning = false;
};

// Runs a handler that Qt calls (a slot, an event filter): an exception it raises is kept for
// the modal loop of the sender's form, which ends and raises it again from ShowModal.
void GuardQtCallback(TControl *sender, const std::function<void()> &call);

// Registers the control and form classes with the class registry (idempotent).
void RegisterFormClasses();

} // namespace engine
