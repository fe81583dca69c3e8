// The control base: properties mirrored onto the widget, parent/child links, alignment.
#include "engine/forms/TControl.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QWidget>
#include <algorithm>

#include "engine/forms/FormsApplication.h"
#include "engine/forms/TForm.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/streaming/PropertyTypes.h"
#include "rtl/casemap.h"

namespace engine
{

// ---- colours ----------------------------------------------------------------------------

QColor ColorToQColor(TColor color)
{
    // A non-zero top byte marks a system colour whose index is in the low byte: 0xFF00000F has
    // index 15 and gives 240, 240, 240. An index without a case of its own gets that same grey.
    if (uint32_t(color) & 0xFF000000u) {
        // The system colours a desktop dialog uses, with the values of the usual light theme.
        switch (color & 0xFF) {
        case 5: // window background
            return QColor(255, 255, 255);
        case 8:  // window text
        case 18: // button text
            return QColor(0, 0, 0);
        case 13: // highlight
            return QColor(0, 120, 215);
        case 14: // highlighted text
            return QColor(255, 255, 255);
        case 15: // button face
        default:
            return QColor(240, 240, 240);
        }
    }
    // A plain colour keeps red in the lowest byte and blue in the third, so 0x0000FF is pure red
    // and 0xFF0000 pure blue.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// ---- TFont ------------------------------------------------------------------------------

RTL_DEFINE_CLASS(TFont, rtl::TPersistent, u"Graphics", [](kxrb::ClassBuilder &b) {
    publish<&TFont::Charset, &TFont::SetCharset>(b, u"Charset");
    publish<&TFont::Color, &TFont::SetColor>(b, u"Color");
    publish<&TFont::Height, &TFont::SetHeight>(b, u"Height");
    publish<&TFont::Name, &TFont::SetName>(b, u"Name");
    publish<&TFont::Style, &TFont::SetStyle>(b, u"Style");
})

void TFont::SetName(const rtl::String &name) { assign(m_name, name); }

void TFont::SetHeight(int32_t height) { assign(m_height, height); }

int32_t TFont::Size() const
{
    // Points at 96 pixels per inch, rounded to the nearest by adding half the divisor with the
    // sign of the height. For height -11: -792 - 48 = -840, negated and divided by 96 gives 8. A
    // positive height gives a negative size.
    return -(m_height * 72 + (m_height < 0 ? -48 : 48)) / 96;
}

void TFont::SetSize(int32_t points)
{
    // Inverse of Size() for the usual sizes: 8 points give -(768 + 36) / 72 = -11, which Size()
    // reads back as 8. The result is negative because a point size describes the em, not the cell.
    SetHeight(-(points * 96 + 36) / 72);
}

void TFont::SetStyle(TFontStyles style) { assign(m_style, style); }

void TFont::SetCharset(int32_t charset) { assign(m_charset, charset); }

void TFont::SetColor(TColor color) { assign(m_color, color); }

QFont TFont::toQFont() const
{
    QFont f(SubstituteFontFamily(QString::fromUtf16(m_name.c_str(), m_name.length())));
    // A negative height is the em size in pixels; a positive one the cell height, of which
    // the em is about 7/8 for the usual faces.
    int px = m_height < 0 ? -m_height : std::max(1, m_height * 7 / 8);
    // Qt accepts only pixel sizes above zero, so height 0 becomes 1 pixel. A cell height of 16
    // gives 16 * 7 / 8 = 14.
    f.setPixelSize(std::max(1, px));
    f.setBold(m_style & fsBold);
    f.setItalic(m_style & fsItalic);
    f.setUnderline(m_style & fsUnderline);
    f.setStrikeOut(m_style & fsStrikeOut);
    return f;
}

void TFont::Assign(rtl::TPersistent *source)
{
    auto *f = dynamic_cast<TFont *>(source);
    // A null source or one of another class fails the cast and is left to the base class.
    if (!f) {
        TPersistent::Assign(source);
        return;
    }
    // The fields are copied directly and changed() is called once at the end, so listeners see the
    // complete new font and not a half-copied one.
    m_name = f->m_name;
    m_height = f->m_height;
    m_style = f->m_style;
    m_charset = f->m_charset;
    m_color = f->m_color;
    changed();
}

void TFont::changed()
{
    if (OnChange)
        OnChange();
}

// ---- TControl ---------------------------------------------------------------------------

RTL_DEFINE_CLASS(TControl, rtl::TComponent, u"Controls", [](kxrb::ClassBuilder &b) {
    publish<&TControl::Left, &TControl::SetLeft>(b, u"Left");
    publish<&TControl::Top, &TControl::SetTop>(b, u"Top");
    publish<&TControl::Width, &TControl::SetWidth>(b, u"Width");
    publish<&TControl::Height, &TControl::SetHeight>(b, u"Height");
    publish<&TControl::Align, &TControl::SetAlign>(b, u"Align");
    publish<&TControl::Anchors, &TControl::SetAnchors>(b, u"Anchors");
    publish<&TControl::Visible, &TControl::SetVisible>(b, u"Visible");
    publish<&TControl::Enabled, &TControl::SetEnabled>(b, u"Enabled");
    publish<&TControl::Color, &TControl::SetColor>(b, u"Color");
    publish<&TControl::ParentColor, &TControl::SetParentColor>(b, u"ParentColor");
    publish<&TControl::Font, &TControl::SetFont>(b, u"Font");
    publish<&TControl::ParentFont, &TControl::SetParentFont>(b, u"ParentFont");
    publish<&TControl::Caption, &TControl::SetCaption>(b, u"Caption");
    publish<&TControl::Hint, &TControl::SetHint>(b, u"Hint");
})

TControl::TControl(rtl::TComponent *owner) : rtl::TComponent(owner), m_font(new TFont)
{
    // Qt needs its application object before the first widget exists. Derived constructors create
    // their widgets after this base constructor, so this is early enough for them.
    EnsureQApplication();
    // A change made directly on the Font object must also reach the widget, so it is routed
    // through the same path as SetFont().
    m_font->OnChange = [this] { fontChangedHere(); };
}

TControl::~TControl()
{
    // If BeforeDestruction() has run already, the parent is null by now and SetParent() returns at
    // once, so the second call does no harm.
    TControl::BeforeDestruction();
    delete m_widget.data();
}

void TControl::BeforeDestruction()
{
    // Takes the control out of its parent's list, which would otherwise keep a pointer to a
    // destroyed object.
    SetParent(nullptr);
    rtl::TComponent::BeforeDestruction();
}

void TControl::setWidget(QWidget *widget)
{
    // Stored before anything else, because SetParent() and the apply methods below work on
    // m_widget and skip their widget work while it is null.
    m_widget = widget;
    // The control deletes its widget in its destructor, so closing the widget must not delete it
    // first.
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    // A control created while its owner is being read from a layout sits on that owner.
    if (!m_parent)
        if (auto *p = dynamic_cast<TWinControl *>(Owner()); p && p->hasState(rtl::csReading))
            SetParent(p);
    applyFont();
    applyColor();
    applyGeometry();
    applyVisibility();
}

void TControl::SetParent(TWinControl *parent)
{
    if (parent == m_parent)
        return;
    // Walks up from the new parent; meeting this control there would close a loop, and walks such
    // as ParentForm() would never end. The check comes before any change, so a throw leaves the
    // old parent in place.
    for (TWinControl *p = parent; p; p = p->m_parent)
        if (p == this)
            throw rtl::EInvalidOperation(u"Kontrolka nie może leżeć sama na sobie");
    TWinControl *old = m_parent;
    if (old)
        old->removeControl(this);
    m_parent = parent;
    if (parent)
        parent->insertControl(this);
    // Forms stay windows of their own even with a parent. For the others QWidget::setParent()
    // hides the widget and moves it to 0, 0, so geometry and visibility must be applied again
    // afterwards. Tab order comes last because Qt links only widgets of one window.
    if (m_widget && !dynamic_cast<TForm *>(this)) {
        m_widget->setParent(parent ? parent->clientWidget() : nullptr);
        applyGeometry();
        applyVisibility();
        if (parent)
            parent->applyTabOrder();
    }
    if (parent) {
        parentFontChanged();
        parentColorChanged();
        // The distances depend on the client size of the new parent; those measured on the old one
        // would move the control at the next Realign().
        rememberAnchorDistances();
        if (m_align != alNone)
            parent->Realign();
    }
    // The old parent no longer lists this control, so its other aligned children can take the
    // freed space.
    if (old && m_align != alNone)
        old->Realign();
}

TForm *TControl::ParentForm() const
{
    // Climbs to the topmost control and returns it if it is a form, which may be this control
    // itself. The result is null when the chain ends in something else.
    const TControl *c = this;
    while (c->m_parent)
        c = c->m_parent;
    return dynamic_cast<TForm *>(const_cast<TControl *>(c));
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    // Unchanged bounds stop here, which also ends the chain of realignments that nested controls
    // could otherwise set off in each other.
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    applyGeometry();
    // Bounds set from outside become the new reference for the anchors, unlike those set by
    // placeAligned().
    rememberAnchorDistances();
    // An aligned control affects the space of its siblings, so the whole parent is laid out again.
    // For an unaligned one a notice is enough; a scroll box uses it to recompute its content.
    if (m_parent && m_align != alNone)
        m_parent->Realign();
    else if (m_parent)
        m_parent->childBoundsChanged();
    if (auto *w = dynamic_cast<TWinControl *>(this))
        w->Realign();
}

void TControl::placeAligned(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Used by the parent's Realign(). It neither calls back to the parent nor updates the anchor
    // distances: a width cut to 0 in a narrow parent comes back when the parent grows, because the
    // original distance is still known.
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    applyGeometry();
    if (auto *w = dynamic_cast<TWinControl *>(this))
        w->Realign();
}

void TControl::rememberAnchorDistances()
{
    if (!m_parent)
        return;
    // Distances from the control's right and bottom edges to those of the parent's client area,
    // negative when the control reaches beyond it. In a client width of 400, left 300 and width 80
    // give 20.
    m_rightDistance = m_parent->ClientWidth() - (m_left + m_width);
    m_bottomDistance = m_parent->ClientHeight() - (m_top + m_height);
}

void TControl::applyGeometry()
{
    if (m_widget)
        m_widget->setGeometry(m_left, m_top, m_width, m_height);
}

void TControl::applyVisibility()
{
    // A control without a parent has nowhere to be shown (and its widget must not become a
    // window of its own); forms show themselves.
    if (m_widget && !dynamic_cast<TForm *>(this))
        m_widget->setVisible(m_visible && m_parent);
}

void TControl::SetAlign(TAlign align)
{
    if (m_align == align)
        return;
    m_align = align;
    if (m_parent)
        m_parent->Realign();
}

void TControl::SetAnchors(TAnchors anchors)
{
    m_anchors = anchors;
    // Measured again so that a newly anchored edge holds its present position and not one
    // remembered earlier.
    rememberAnchorDistances();
}

void TControl::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    applyVisibility();
    // Realign() leaves hidden controls out of the aligned groups, so showing or hiding one changes
    // the space left for its siblings.
    if (m_parent && m_align != alNone)
        m_parent->Realign();
    else if (m_parent)
        m_parent->childBoundsChanged();
}

void TControl::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    // Qt also disables the child widgets of a disabled widget; the Enabled value of the child
    // controls stays as it was.
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void TControl::SetColor(TColor color)
{
    // Cleared before the comparison: setting even the same colour explicitly detaches the control
    // from its parent's colour.
    m_parentColor = false;
    if (m_color == color)
        return;
    m_color = color;
    applyColor();
    if (auto *w = dynamic_cast<TWinControl *>(this))
        for (TControl *c : w->m_controls)
            c->parentColorChanged();
}

void TControl::SetParentColor(bool v)
{
    m_parentColor = v;
    if (v)
        parentColorChanged();
}

void TControl::parentColorChanged()
{
    // A control with its own colour ends the descent here, so nothing below it is recoloured by a
    // change further up.
    if (!m_parentColor || !m_parent)
        return;
    // Written directly and not through SetColor(), which would clear ParentColor.
    m_color = m_parent->m_color;
    applyColor();
    if (auto *w = dynamic_cast<TWinControl *>(this))
        for (TControl *c : w->m_controls)
            c->parentColorChanged();
}

void TControl::SetFont(TFont *font)
{
    // Copies the values into the control's own font object, whose OnChange then updates the
    // widget. Null is ignored.
    if (font)
        m_font->Assign(font);
}

void TControl::SetParentFont(bool v)
{
    m_parentFont = v;
    if (v)
        parentFontChanged();
}

void TControl::parentFontChanged()
{
    if (!m_parentFont || !m_parent)
        return;
    m_inheritingFont = true;
    m_font->Assign(m_parent->m_font.get());
    m_inheritingFont = false;
    m_parentFont = true;
    fontChangedHere();
}

void TControl::fontChangedHere()
{
    // A font set on the control itself stops it following its parent's.
    if (!m_inheritingFont)
        m_parentFont = false;
    // The widget gets the font before adjustSize(), so that a size taken from the widget's text is
    // measured with the new font.
    applyFont();
    adjustSize();
    if (auto *w = dynamic_cast<TWinControl *>(this))
        for (TControl *c : w->m_controls)
            c->parentFontChanged();
}

void TControl::SetCaption(const rtl::String &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    applyCaption();
    adjustSize();
}

void TControl::SetHint(const rtl::String &hint)
{
    m_hint = hint;
    if (m_widget)
        m_widget->setToolTip(QString::fromUtf16(hint.c_str(), hint.length()));
}

int TControl::colorRole() const
{
    return m_widget ? int(m_widget->backgroundRole()) : int(QPalette::Window);
}

int TControl::textRole() const
{
    return m_widget ? int(m_widget->foregroundRole()) : int(QPalette::WindowText);
}

void TControl::applyColor()
{
    if (!m_widget)
        return;
    QPalette pal = m_widget->palette();
    // colorRole() is virtual: it picks the palette entry that is the background for this kind of
    // widget, so an input field can name Base instead of Window.
    pal.setColor(QPalette::ColorRole(colorRole()), ColorToQColor(m_color));
    m_widget->setPalette(pal);
    // Controls that are not input fields paint their own background (Window, or Button for
    // the buttons and check boxes); input fields colour their text area (Base).
    if (colorRole() != QPalette::Base)
        m_widget->setAutoFillBackground(true);
}

void TControl::applyFont()
{
    if (!m_widget)
        return;
    m_widget->setFont(m_font->toQFont());
    // A QFont carries no colour, so the font's colour goes separately into the palette entry named
    // by textRole().
    QPalette pal = m_widget->palette();
    pal.setColor(QPalette::ColorRole(textRole()), ColorToQColor(m_font->Color()));
    m_widget->setPalette(pal);
}

void TControl::Loaded()
{
    rtl::TComponent::Loaded();
    // While a layout is read, caption, font and size arrive one by one; the size is settled again
    // once they are all in place.
    adjustSize();
}

void TControl::Click()
{
    OnClick(this);
}

// ---- TWinControl ------------------------------------------------------------------------

struct TWinControl::EventFilter : QObject {
    explicit EventFilter(TWinControl *c) : control(c) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize: {
            auto *w = static_cast<QWidget *>(watched);
            int type = int(event->type());
            // An exception must not unwind through Qt's event dispatch, so the handler runs under
            // the guard. Resize is passed on for overrides of widgetEvent(); the base version acts
            // only on focus.
            GuardQtCallback(control, [&] { control->widgetEvent(w, type); });
            break;
        }
        default:
            break;
        }
        // False lets the widget handle the event as usual; the filter only observes.
        return false;
    }
    TWinControl *control;
};

RTL_DEFINE_CLASS(TWinControl, TControl, u"Controls", [](kxrb::ClassBuilder &b) {
    publish<&TWinControl::TabOrder, &TWinControl::SetTabOrder>(b, u"TabOrder");
    publish<&TWinControl::TabStop, &TWinControl::SetTabStop>(b, u"TabStop");
})

TWinControl::TWinControl(rtl::TComponent *owner) : TControl(owner), m_filter(new EventFilter(this))
{
}

TWinControl::~TWinControl()
{
    // Must run here, while m_controls still exists; by the time of ~TControl() the list is gone.
    TWinControl::BeforeDestruction();
}

void TWinControl::BeforeDestruction()
{
    // Child controls go first, whoever owns them: their widgets sit on ours.
    while (!m_controls.empty())
        m_controls.back()->Free();
    TControl::BeforeDestruction();
}

void TWinControl::setWidget(QWidget *widget)
{
    // Installed before the base call, so that events sent while the base sets up the widget are
    // already seen.
    widget->installEventFilter(m_filter.get());
    TControl::setWidget(widget);
}

TControl *TWinControl::Controls(int32_t index) const
{
    if (index < 0 || index >= ControlCount())
        rtl::raiseListIndexError(index);
    return m_controls[size_t(index)];
}

TControl *TWinControl::FindChildControl(std::u16string_view name) const
{
    // Direct children are all compared before any nested ones, so a direct match wins over a
    // deeper one of the same name. Case is ignored, and null means no match.
    for (TControl *c : m_controls)
        if (rtl::AnsiCompareText(c->Name().view(), name) == 0)
            return c;
    for (TControl *c : m_controls)
        if (auto *w = dynamic_cast<TWinControl *>(c))
            if (TControl *found = w->FindChildControl(name))
                return found;
    return nullptr;
}

void TWinControl::insertControl(TControl *control)
{
    m_controls.push_back(control);
    // A negative order means none was given yet. The control then goes after its siblings that can
    // take focus: the third such child gets 2, and labels do not count. An order set earlier is
    // kept.
    if (auto *w = dynamic_cast<TWinControl *>(control); w && w->m_tabOrder < 0) {
        int32_t n = 0;
        for (TControl *c : m_controls)
            if (c != control && dynamic_cast<TWinControl *>(c))
                ++n;
        w->m_tabOrder = n;
    }
}

void TWinControl::removeControl(TControl *control)
{
    // The tab orders of the remaining children are not renumbered; gaps are harmless, as
    // applyTabOrder() only compares them.
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
}

void TWinControl::SetTabOrder(int32_t order)
{
    m_tabOrder = order;
    if (Parent())
        Parent()->applyTabOrder();
}

void TWinControl::SetTabStop(bool v)
{
    m_tabStop = v;
    // StrongFocus accepts focus by Tab and by click, NoFocus by neither.
    if (Widget())
        Widget()->setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus);
}

void TWinControl::applyTabOrder()
{
    std::vector<TWinControl *> order;
    for (TControl *c : m_controls)
        if (auto *w = dynamic_cast<TWinControl *>(c); w && w->Widget())
            order.push_back(w);
    // Stable, so equal orders keep their insertion order: 2, 0, 2 becomes the 0, then the first 2,
    // then the second.
    std::stable_sort(order.begin(), order.end(),
                     [](TWinControl *a, TWinControl *b) { return a->m_tabOrder < b->m_tabOrder; });
    // Links neighbours pairwise, A to B and then B to C, which builds the whole chain. Pairs in
    // different windows are skipped, as Qt cannot link them.
    for (size_t k = 1; k < order.size(); ++k)
        if (order[k - 1]->Widget()->window() == order[k]->Widget()->window())
            QWidget::setTabOrder(order[k - 1]->Widget(), order[k]->Widget());
}

bool TWinControl::Focused() const
{
    return Widget() && Widget()->hasFocus();
}

void TWinControl::SetFocus()
{
    if (Widget())
        Widget()->setFocus(Qt::OtherFocusReason);
}

void TWinControl::widgetEvent(QWidget *watched, int eventType)
{
    // Only focus on the control's main widget counts, not that of another widget watched by the
    // same filter.
    if (eventType == QEvent::FocusIn && watched == Widget())
        OnEnter(this);
    else if (eventType == QEvent::FocusOut && watched == Widget())
        OnExit(this);
}

void TWinControl::alignArea(int32_t &left, int32_t &top, int32_t &width, int32_t &height) const
{
    // Overrides can shrink this rectangle, as a panel does; it bounds the aligned children only,
    // not the anchored ones.
    left = 0;
    top = 0;
    width = ClientWidth();
    height = ClientHeight();
}

void TWinControl::Realign()
{
    // Placing children can lead back here through their own size changes; the nested call is
    // dropped. Reset clears the flag even if an exception leaves the method, otherwise the control
    // would never be laid out again.
    if (m_realigning)
        return;
    m_realigning = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_realigning};

    int32_t x, y, w, h;
    alignArea(x, y, w, h);
    // Anchors use the full client size, since rememberAnchorDistances() measured against it, and
    // not the area that alignArea() may have reduced.
    int32_t clientW = ClientWidth(), clientH = ClientHeight();
    auto take = [&](TAlign kind, auto before) {
        // A separate list, so that sorting leaves m_controls, and with it the insertion order,
        // untouched. Sorting by current position keeps the control nearest an edge nearest to it,
        // and ties stay in insertion order.
        std::vector<TControl *> list;
        for (TControl *c : m_controls)
            if (c->m_align == kind && c->m_visible)
                list.push_back(c);
        std::stable_sort(list.begin(), list.end(), before);
        return list;
    };
    // Each group takes its strip from what is left. In 300 x 200 with top 30, bottom 20, left 50
    // and right 40: top is at y 0, bottom at y 180, both 300 wide; left is at x 0 and right at x
    // 260, both 150 high; the client control gets 50, 30, 210 x 150.
    for (TControl *c : take(alTop, [](TControl *a, TControl *b) { return a->m_top < b->m_top; })) {
        c->placeAligned(x, y, w, c->m_height);
        y += c->m_height;
        h -= c->m_height;
    }
    for (TControl *c : take(alBottom, [](TControl *a, TControl *b) {
             return a->m_top + a->m_height > b->m_top + b->m_height;
         })) {
        c->placeAligned(x, y + h - c->m_height, w, c->m_height);
        h -= c->m_height;
    }
    for (TControl *c :
         take(alLeft, [](TControl *a, TControl *b) { return a->m_left < b->m_left; })) {
        // The height left can be negative when the top and bottom controls need more than there
        // is.
        c->placeAligned(x, y, c->m_width, std::max(0, h));
        x += c->m_width;
        w -= c->m_width;
    }
    for (TControl *c : take(alRight, [](TControl *a, TControl *b) {
             return a->m_left + a->m_width > b->m_left + b->m_width;
         })) {
        c->placeAligned(x + w - c->m_width, y, c->m_width, std::max(0, h));
        w -= c->m_width;
    }
    for (TControl *c : take(alClient, [](TControl *, TControl *) { return false; }))
        c->placeAligned(x, y, std::max(0, w), std::max(0, h));

    // Anchored controls keep their distances to the anchored edges.
    for (TControl *c : m_controls) {
        if (c->m_align != alNone)
            continue;
        int32_t l = c->m_left, t = c->m_top, cw = c->m_width, ch = c->m_height;
        // With the distance 20 from left 300 and width 80, a client width growing from 400 to 500
        // gives width 180 when both sides are anchored, or left 400 when only the right one is.
        if (c->m_anchors & (1 << akRight)) {
            if (c->m_anchors & (1 << akLeft))
                cw = clientW - c->m_rightDistance - l;
            else
                l = clientW - c->m_rightDistance - cw;
        }
        if (c->m_anchors & (1 << akBottom)) {
            if (c->m_anchors & (1 << akTop))
                ch = clientH - c->m_bottomDistance - t;
            else
                t = clientH - c->m_bottomDistance - ch;
        }
        // Goes through placeAligned() so that the remembered distances stay and repeated resizing
        // cannot make the control drift. Without right or bottom anchors the bounds are unchanged
        // and it returns at once.
        c->placeAligned(l, t, cw, ch);
    }
}

// ---- exceptions from Qt callbacks -------------------------------------------------------

void GuardQtCallback(TControl *sender, const std::function<void()> &call)
{
    try {
        call();
    } catch (...) {
        // Qt code lies between this callback and the caller that could handle the exception, so it
        // is handed to TForm instead of thrown on, with the sender's form or null if there is
        // none.
        TForm::keepPendingException(sender ? sender->ParentForm() : nullptr,
                                    std::current_exception());
    }
}

} // namespace engine
