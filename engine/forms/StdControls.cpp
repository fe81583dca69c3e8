// The standard controls and the registration of the form classes.
#include "engine/forms/StdControls.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "engine/forms/TForm.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/streaming/PropertyTypes.h"
#include "rtl/classregistry.h"
#include "rtl/formatsettings.h"

namespace engine
{

namespace
{

QString toQ(const rtl::String &s)
{
    return QString::fromUtf16(s.c_str(), s.length());
}

rtl::String fromQ(const QString &s)
{
    // The size is passed along with the pointer, so a text containing a null character comes over
    // whole.
    return rtl::String(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
}

// A caption as shown: "&x" marks the accelerator, "&&" is a literal ampersand.
QString withoutAccelerators(const QString &s)
{
    QString out;
    // An ampersand with a character after it is skipped and that character is taken as it is, so
    // "&Save && exit" gives "Save & exit". A lone ampersand at the very end is dropped.
    for (qsizetype k = 0; k < s.size(); ++k) {
        if (s[k] == u'&' && k + 1 < s.size())
            ++k;
        else if (s[k] == u'&')
            continue;
        out += s[k];
    }
    return out;
}

// Memo texts use CR LF between lines; the widget uses LF.
QString toWidgetLines(const rtl::String &s)
{
    QString q = toQ(s);
    // The pairs must go first: replacing single CRs before them would turn one CR LF into two line
    // breaks. "a\r\nb\rc" becomes three lines.
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    q.replace(u'\r', u'\n');
    return q;
}

// QFrame has no caption of its own, so the text is kept here and painted over the finished frame,
// centred inside its border. Whoever changes caption must call update(), as TPanel::applyCaption
// does.
struct PanelFrame : QFrame {
    void paintEvent(QPaintEvent *e) override
    {
        QFrame::paintEvent(e);
        if (caption.isEmpty())
            return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect(), Qt::AlignCenter, caption);
    }
    QString caption;
};

// A scroll bar of a fixed thickness (the scroll area lays out by the size hint).
struct SizedScrollBar : QScrollBar {
    explicit SizedScrollBar(Qt::Orientation o) : QScrollBar(o) {}
    QSize sizeHint() const override
    {
        QSize s = QScrollBar::sizeHint();
        // A thickness of 0 leaves the size to the widget style. Otherwise the fixed value replaces
        // the width of a vertical bar or the height of a horizontal one; the length is left alone.
        if (thickness > 0) {
            if (orientation() == Qt::Vertical)
                s.setWidth(thickness);
            else
                s.setHeight(thickness);
        }
        return s;
    }
    int thickness = 0;
};

// Qt date-edit format of a date picture in the classic notation (d, m, y, '/').
QString qtDateFormat(const rtl::TFormatSettings &fs)
{
    QString out;
    std::u16string_view f = fs.ShortDateFormat.view();
    for (size_t k = 0; k < f.size();) {
        char16_t c = f[k];
        size_t n = 1;
        // Takes a run of the same letter, in either case, as one field. "d/m/yy" with the date
        // separator "-" becomes "d-M-yy", and "dd.mm.yyyy" becomes "dd.MM.yyyy". The month has to
        // be in capitals because a small m means minutes to Qt.
        while (k + n < f.size() && (f[k + n] | 0x20) == (c | 0x20))
            ++n;
        switch (c | 0x20) {
        case u'd':
            out += n >= 2 ? QStringLiteral("dd") : QStringLiteral("d");
            break;
        case u'm':
            // Longer runs are cut to two letters, so a month name ("mmmm") is edited as a
            // two-digit number.
            out += n >= 2 ? QStringLiteral("MM") : QStringLiteral("M");
            break;
        case u'y':
            out += n >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
            break;
        default:
            for (size_t j = 0; j < n; ++j)
                out += c == u'/' ? QChar(fs.DateSeparator) : QChar(c);
            break;
        }
        k += n;
    }
    return out.isEmpty() ? QStringLiteral("yyyy-MM-dd") : out;
}

// The time of day is lost here; TDateTimePicker keeps it separately in m_time.
QDate toQDate(rtl::TDateTime dt)
{
    int y, m, d;
    rtl::DecodeDate(dt, y, m, d);
    return QDate(y, m, d);
}

} // namespace

// ---- TPanel -----------------------------------------------------------------------------

RTL_DEFINE_CLASS(TPanel, TWinControl, u"ExtCtrls", [](kxrb::ClassBuilder &b) {
    // The enum value names of these two properties are registered in RegisterFormClasses under the
    // same property names, so a renaming has to be made in both places.
    publish<&TPanel::BevelOuter, &TPanel::SetBevelOuter>(b, u"BevelOuter");
    publish<&TPanel::BevelInner, &TPanel::SetBevelInner>(b, u"BevelInner");
})

TPanel::TPanel(rtl::TComponent *owner) : TWinControl(owner)
{
    SetBounds(0, 0, 185, 41);
    // The widget has to be a PanelFrame, since applyCaption casts to it without a check, and it
    // has to be set before applyBevels, which uses it at once.
    setWidget(new PanelFrame);
    applyBevels();
}

void TPanel::SetBevelOuter(TBevelCut v)
{
    m_bevelOuter = v;
    applyBevels();
    // The bevels take up room, so the area left to aligned children changes with them.
    Realign();
}

void TPanel::SetBevelInner(TBevelCut v)
{
    m_bevelInner = v;
    applyBevels();
    Realign();
}

void TPanel::applyBevels()
{
    auto *f = static_cast<QFrame *>(Widget());
    // Each bevel that is not bvNone counts one pixel, giving a width of 0 to 2. One frame stands
    // for both: the outer bevel decides between sunken and raised, the inner one only when there
    // is no outer. Outer bvRaised with inner bvLowered is a raised frame 2 pixels wide; bvSpace is
    // drawn raised too.
    int width = (m_bevelOuter != bvNone) + (m_bevelInner != bvNone);
    if (width == 0) {
        f->setFrameStyle(QFrame::NoFrame);
        return;
    }
    TBevelCut cut = m_bevelOuter != bvNone ? m_bevelOuter : m_bevelInner;
    f->setFrameStyle(QFrame::Panel | (cut == bvLowered ? QFrame::Sunken : QFrame::Raised));
    f->setLineWidth(width);
}

void TPanel::alignArea(int32_t &left, int32_t &top, int32_t &width, int32_t &height) const
{
    // Aligned children sit inside the bevels.
    int32_t inset = (m_bevelOuter != bvNone) + (m_bevelInner != bvNone);
    // The inset is counted as in applyBevels, and the two must agree or children would cover the
    // frame. With one bevel, a client area of 185 by 41 leaves 183 by 39 starting at 1, 1. A panel
    // smaller than its bevels gives 0, not a negative size.
    left = top = inset;
    width = std::max(0, ClientWidth() - 2 * inset);
    height = std::max(0, ClientHeight() - 2 * inset);
}

void TPanel::applyCaption()
{
    auto *f = static_cast<PanelFrame *>(Widget());
    f->caption = withoutAccelerators(toQ(Caption()));
    f->update();
}

// ---- TScrollBox -------------------------------------------------------------------------

RTL_DEFINE_CLASS(TControlScrollBar, rtl::TPersistent, u"Forms", [](kxrb::ClassBuilder &b) {
    publish<&TControlScrollBar::Size, &TControlScrollBar::SetSize>(b, u"Size");
    publish<&TControlScrollBar::Tracking, &TControlScrollBar::SetTracking>(b, u"Tracking");
    publish<&TControlScrollBar::Visible, &TControlScrollBar::SetVisible>(b, u"Visible");
})

void TControlScrollBar::SetSize(int32_t v)
{
    // Negative sizes become 0, which SizedScrollBar takes as the style's own thickness.
    m_size = std::max(0, v);
    if (m_box)
        m_box->scrollBarsChanged();
}

void TControlScrollBar::SetVisible(bool v)
{
    m_visible = v;
    if (m_box)
        m_box->scrollBarsChanged();
}

void TControlScrollBar::Assign(rtl::TPersistent *source)
{
    auto *s = dynamic_cast<TControlScrollBar *>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    // The settings are copied but m_box is not, so this object goes on serving its own box. The
    // fields are set directly to have the box laid out once, after the last of them, and not once
    // for each.
    m_size = s->m_size;
    m_visible = s->m_visible;
    m_tracking = s->m_tracking;
    if (m_box)
        m_box->scrollBarsChanged();
}

RTL_DEFINE_CLASS(TScrollBox, TWinControl, u"Forms", [](kxrb::ClassBuilder &b) {
    publish<&TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle>(b, u"BorderStyle");
    publish<&TScrollBox::HorzScrollBar, &TScrollBox::SetHorzScrollBar>(b, u"HorzScrollBar");
    publish<&TScrollBox::VertScrollBar, &TScrollBox::SetVertScrollBar>(b, u"VertScrollBar");
})

TScrollBox::TScrollBox(rtl::TComponent *owner)
    : TWinControl(owner), m_horz(new TControlScrollBar(this)), m_vert(new TControlScrollBar(this))
{
    SetBounds(0, 0, 185, 41);
    auto *area = new QScrollArea;
    // Both bars must be SizedScrollBar objects: barSize and scrollBarsChanged cast to that type
    // without a check.
    area->setVerticalScrollBar(new SizedScrollBar(Qt::Vertical));
    area->setHorizontalScrollBar(new SizedScrollBar(Qt::Horizontal));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Realign sets the size of the content itself, so the scroll area must not stretch it to the
    // viewport.
    area->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setAutoFillBackground(true);
    area->setWidget(m_content);
    setWidget(area);
    // Comes last because it works on ScrollArea(), which is there only after setWidget, and on the
    // border that Realign takes into account.
    SetBorderStyle(bsSingle);
}

TScrollBox::~TScrollBox()
{
    // Called while the members of this class still exist. In the base destructor they are already
    // gone, and virtual calls no longer reach TScrollBox.
    TScrollBox::BeforeDestruction();
}

QScrollArea *TScrollBox::ScrollArea() const
{
    return static_cast<QScrollArea *>(Widget());
}

void TScrollBox::SetBorderStyle(TBorderStyle v)
{
    m_borderStyle = v;
    if (v == bsNone) {
        ScrollArea()->setFrameStyle(QFrame::NoFrame);
    } else {
        ScrollArea()->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        ScrollArea()->setLineWidth(2);
    }
    Realign();
}

int32_t TScrollBox::border() const
{
    // The 2 is the line width SetBorderStyle gives the frame; the two have to change together.
    return m_borderStyle == bsNone ? 0 : 2;
}

int32_t TScrollBox::barSize() const
{
    // Asks the bar's own size hint, which is also what the scroll area lays out by, so the client
    // width matches the room the bar really takes, with a fixed thickness or the style's.
    auto *bar = static_cast<SizedScrollBar *>(ScrollArea()->verticalScrollBar());
    return bar->sizeHint().width();
}

int32_t TScrollBox::ClientWidth() const
{
    // With a width of 185, a single border and a shown bar 16 wide this gives 185 - 4 - 16 = 165.
    // It depends on m_vertShown, which is why Realign must lay out again after changing that flag.
    return std::max(0, Width() - 2 * border() - (m_vertShown ? barSize() : 0));
}

int32_t TScrollBox::ClientHeight() const
{
    // Nothing is taken off for a horizontal bar: its policy is set to off in the constructor and
    // Realign switches only the vertical one.
    return std::max(0, Height() - 2 * border());
}

void TScrollBox::scrollBarsChanged()
{
    // The two bar objects are created in the initializer list, before there is a widget to pass a
    // thickness to.
    if (!Widget())
        return;
    static_cast<SizedScrollBar *>(ScrollArea()->verticalScrollBar())->thickness = m_vert->Size();
    static_cast<SizedScrollBar *>(ScrollArea()->horizontalScrollBar())->thickness = m_horz->Size();
    Realign();
}

void TScrollBox::Realign()
{
    // Laying out children and resizing the content can lead back here, so a nested call returns at
    // once. A call made before the constructor has created m_content has nothing to arrange.
    if (!m_content || m_inScrollRealign)
        return;
    m_inScrollRealign = true;
    // Clears the flag on every way out, an exception included; a flag left set would stop all
    // later layouts of this box.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_inScrollRealign};
    // The vertical bar shows when the content is taller than the box; showing it narrows the
    // client area, which may change the content, so decide twice at most.
    int32_t extent = 0;
    for (int pass = 0; pass < 2; ++pass) {
        TWinControl::Realign();
        extent = 0;
        // The extent is the lowest bottom edge among the visible children, or 0 without any.
        // Hidden controls do not make the box scroll.
        for (int32_t k = 0; k < ControlCount(); ++k)
            if (TControl *c = Controls(k); c->Visible())
                extent = std::max(extent, c->Top() + c->Height());
        // For a box 100 high with a single border the limit is 96. An extent of 120 sets
        // m_vertShown, and the second pass lays the children out in the narrower client width and
        // measures again. If the first pass confirms the present state, the loop ends there. A bar
        // whose Visible is false is not shown, however tall the content.
        bool need = m_vert->Visible() && extent > ClientHeight();
        if (need == m_vertShown)
            break;
        m_vertShown = need;
    }
    m_contentHeight = extent;
    ScrollArea()->setVerticalScrollBarPolicy(m_vertShown ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
    // The size hint may have changed with the thickness, which Qt does not notice by itself.
    ScrollArea()->verticalScrollBar()->updateGeometry();
    // At least as tall as the client area, so short content still fills the box, and taller only
    // when there is something to scroll to.
    m_content->resize(ClientWidth(), std::max(ClientHeight(), extent));
    ScrollArea()->verticalScrollBar()->setSingleStep(20);
}

void TScrollBox::applyColor()
{
    TWinControl::applyColor();
    if (!m_content)
        return;
    // The content and the viewport behind it get the same colour, so the background looks the same
    // where the content does not reach.
    QPalette pal = m_content->palette();
    pal.setColor(QPalette::Window, ColorToQColor(Color()));
    m_content->setPalette(pal);
    ScrollArea()->viewport()->setPalette(pal);
}

// ---- TButton ----------------------------------------------------------------------------

RTL_DEFINE_CLASS(TButton, TWinControl, u"StdCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TButton::Cancel, &TButton::SetCancel>(b, u"Cancel");
    publish<&TButton::Default, &TButton::SetDefault>(b, u"Default");
    publish<&TButton::ModalResult, &TButton::SetModalResult>(b, u"ModalResult");
})

TButton::TButton(rtl::TComponent *owner) : TWinControl(owner)
{
    SetBounds(0, 0, 75, 25);
    auto *b = new QPushButton;
    // Enter in an edit must not press a button the layout did not make the default one.
    b->setAutoDefault(false);
    // The button is also the context object of the connection, so Qt drops the connection when the
    // widget is destroyed. The lambda uses this, so the widget must not go on sending clicks after
    // the TButton is gone.
    QObject::connect(b, &QPushButton::clicked, b,
                     [this] { GuardQtCallback(this, [this] { Click(); }); });
    setWidget(b);
}

void TButton::SetDefault(bool v)
{
    m_default = v;
    static_cast<QPushButton *>(Widget())->setDefault(v);
}

void TButton::Click()
{
    // The result is set before the inherited Click, so whatever runs there finds it in place and
    // can still replace it. With mrNone, or outside a form, the click leaves the form's result
    // alone.
    if (m_modalResult != mrNone)
        if (TForm *f = ParentForm())
            f->SetModalResult(m_modalResult);
    TWinControl::Click();
}

void TButton::applyCaption()
{
    // The ampersands are passed on as they are, because QPushButton reads "&x" and "&&" itself;
    // labels and panels need withoutAccelerators.
    static_cast<QPushButton *>(Widget())->setText(toQ(Caption()));
}

int TButton::textRole() const
{
    return QPalette::ButtonText;
}

void TButton::applyColor()
{
    // Push buttons are drawn by the style in its own colours, as the classic ones are.
}

// ---- TLabel -----------------------------------------------------------------------------

RTL_DEFINE_CLASS(TLabel, TControl, u"StdCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TLabel::AutoSize, &TLabel::SetAutoSize>(b, u"AutoSize");
    publish<&TLabel::Transparent, &TLabel::SetTransparent>(b, u"Transparent");
    publish<&TLabel::WordWrap, &TLabel::SetWordWrap>(b, u"WordWrap");
})

TLabel::TLabel(rtl::TComponent *owner) : TControl(owner)
{
    SetBounds(0, 0, 65, 17);
    auto *l = new QLabel;
    // Without this QLabel could take a caption containing tags for rich text and show it
    // formatted.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(l);
    SetParentColor(true);
    adjustSize();
}

void TLabel::SetAutoSize(bool v)
{
    m_autoSize = v;
    adjustSize();
}

void TLabel::SetTransparent(bool v)
{
    m_transparent = v;
    applyColor();
}

void TLabel::SetWordWrap(bool v)
{
    m_wordWrap = v;
    static_cast<QLabel *>(Widget())->setWordWrap(v);
    adjustSize();
}

void TLabel::applyCaption()
{
    static_cast<QLabel *>(Widget())->setText(withoutAccelerators(toQ(Caption())));
}

void TLabel::applyColor()
{
    TControl::applyColor();
    // A transparent label leaves its background unpainted, so the parent shows through whatever
    // the label's own colour is.
    if (Widget())
        Widget()->setAutoFillBackground(!m_transparent);
}

// Does nothing while a layout is loading, so the bounds read from it are not overwritten by
// measured ones.
void TLabel::adjustSize()
{
    if (!m_autoSize || !Widget() || hasState(rtl::csLoading))
        return;
    QFontMetrics fm(Font()->toQFont());
    QString text = withoutAccelerators(toQ(Caption()));
    // With wrapping the width is given and only the height follows the text. The measuring
    // rectangle is at least 1 wide and tall enough not to limit the result; an empty text still
    // gets one line of height.
    if (m_wordWrap) {
        QRect r =
            fm.boundingRect(QRect(0, 0, std::max(1, Width()), 100000), Qt::TextWordWrap, text);
        SetBounds(Left(), Top(), Width(), std::max(fm.height(), r.height()));
        return;
    }
    int w = 0;
    // Without wrapping, the widest line gives the width and the number of lines the height, so
    // "Ab\nCde" is two font heights tall. Splitting an empty text yields one empty line: width 0,
    // height of one line.
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    SetBounds(Left(), Top(), w, fm.height() * int(lines.size()));
}

// ---- TEdit ------------------------------------------------------------------------------

RTL_DEFINE_CLASS(TEdit, TWinControl, u"StdCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TEdit::AutoSize, &TEdit::SetAutoSize>(b, u"AutoSize");
    publish<&TEdit::MaxLength, &TEdit::SetMaxLength>(b, u"MaxLength");
    publish<&TEdit::ReadOnly, &TEdit::SetReadOnly>(b, u"ReadOnly");
    publish<&TEdit::Text, &TEdit::SetText>(b, u"Text");
})

TEdit::TEdit(rtl::TComponent *owner) : TWinControl(owner)
{
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
    auto *e = new QLineEdit;
    // Qt sends textChanged for changes made by code as well as by typing, so SetText with a
    // different text also leads to OnChange.
    QObject::connect(e, &QLineEdit::textChanged, e,
                     [this] { GuardQtCallback(this, [this] { OnChange(this); }); });
    setWidget(e);
    adjustSize();
}

rtl::String TEdit::Text() const
{
    // The widget holds the only copy of the text, so it must exist whenever Text or SetText is
    // called.
    return fromQ(static_cast<QLineEdit *>(Widget())->text());
}

void TEdit::SetText(const rtl::String &text)
{
    static_cast<QLineEdit *>(Widget())->setText(toQ(text));
}

void TEdit::SetAutoSize(bool v)
{
    m_autoSize = v;
    adjustSize();
}

void TEdit::SetMaxLength(int32_t v)
{
    m_maxLength = std::max(0, v);
    // A MaxLength of 0 means no limit of its own, and the widget then gets QLineEdit's default of
    // 32767. The property still reads back as 0. QLineEdit cuts a text that is longer than a newly
    // set limit.
    static_cast<QLineEdit *>(Widget())->setMaxLength(m_maxLength ? m_maxLength : 32767);
}

bool TEdit::ReadOnly() const
{
    return static_cast<QLineEdit *>(Widget())->isReadOnly();
}

void TEdit::SetReadOnly(bool v)
{
    static_cast<QLineEdit *>(Widget())->setReadOnly(v);
}

int TEdit::colorRole() const
{
    // Input fields paint their background with the Base role and their text with Text, not with
    // Window and WindowText.
    return QPalette::Base;
}

int TEdit::textRole() const
{
    return QPalette::Text;
}

void TEdit::adjustSize()
{
    // The height of a one-line edit follows its font: the text plus the frame and margins.
    if (!m_autoSize || !Widget() || hasState(rtl::csLoading))
        return;
    QFontMetrics fm(Font()->toQFont());
    // A font 13 pixels high gives an edit of 21. The width is left as it was set.
    SetBounds(Left(), Top(), Width(), fm.height() + 8);
}

// ---- TMemo ------------------------------------------------------------------------------

RTL_DEFINE_CLASS(TMemo, TWinControl, u"StdCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TMemo::Lines, &TMemo::SetLines>(b, u"Lines");
    publish<&TMemo::ReadOnly, &TMemo::SetReadOnly>(b, u"ReadOnly");
    publish<&TMemo::ScrollBars, &TMemo::SetScrollBars>(b, u"ScrollBars");
    publish<&TMemo::WordWrap, &TMemo::SetWordWrap>(b, u"WordWrap");
})

TMemo::TMemo(rtl::TComponent *owner) : TWinControl(owner), m_lines(new rtl::TStringList)
{
    SetColor(clWindow);
    SetBounds(0, 0, 185, 89);
    auto *m = new QPlainTextEdit;
    // Tab moves to the next control, so no tab character can be typed into a memo.
    m->setTabChangesFocus(true);
    QObject::connect(m, &QPlainTextEdit::textChanged, m,
                     [this] { GuardQtCallback(this, [this] { OnChange(this); }); });
    setWidget(m);
    SetScrollBars(ssNone);
}

// Outside of reading, each call refills the list from the widget. A change made to the returned
// list therefore reaches the widget only through SetLines, and is overwritten if Lines is called
// again first.
rtl::TStrings *TMemo::Lines() const
{
    // Streaming reads into the list and assigns it back; outside of that the list mirrors
    // the widget.
    if (!hasState(rtl::csReading))
        m_lines->SetText(Text().view());
    return m_lines.get();
}

void TMemo::SetLines(rtl::TStrings *lines)
{
    if (!lines)
        return;
    // The list handed in may be the memo's own, as after reading; it is then used directly. The
    // code below works on m_lines and not on Lines(), which could replace the new content with the
    // old text of the widget.
    if (lines != m_lines.get())
        m_lines->Assign(lines);
    rtl::String text;
    for (int k = 0; k < m_lines->Count(); ++k) {
        // The break goes between lines and not after the last, so "a" and "b" give "a\r\nb"
        // without an empty third line.
        if (k)
            text += u"\r\n";
        text += m_lines->Get(k);
    }
    SetText(text);
}

rtl::String TMemo::Text() const
{
    QString q = static_cast<QPlainTextEdit *>(Widget())->toPlainText();
    // The reverse of toWidgetLines. A text set with single CRs or LFs therefore reads back with CR
    // LF.
    q.replace(u'\n', QLatin1String("\r\n"));
    return fromQ(q);
}

void TMemo::SetText(const rtl::String &text)
{
    static_cast<QPlainTextEdit *>(Widget())->setPlainText(toWidgetLines(text));
}

void TMemo::SetScrollBars(TScrollStyle v)
{
    m_scrollBars = v;
    auto *m = static_cast<QPlainTextEdit *>(Widget());
    bool vert = v == ssVertical || v == ssBoth, horz = v == ssHorizontal || v == ssBoth;
    // The bars are either always there or never: a memo without a vertical bar shows none even
    // when its text is longer than the box.
    m->setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool v)
{
    m_wordWrap = v;
    static_cast<QPlainTextEdit *>(Widget())->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth
                                                               : QPlainTextEdit::NoWrap);
}

bool TMemo::ReadOnly() const
{
    return static_cast<QPlainTextEdit *>(Widget())->isReadOnly();
}

void TMemo::SetReadOnly(bool v)
{
    static_cast<QPlainTextEdit *>(Widget())->setReadOnly(v);
}

int TMemo::colorRole() const
{
    return QPalette::Base;
}

int TMemo::textRole() const
{
    return QPalette::Text;
}

// ---- TCheckBox --------------------------------------------------------------------------

RTL_DEFINE_CLASS(TCheckBox, TWinControl, u"StdCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TCheckBox::Checked, &TCheckBox::SetChecked>(b, u"Checked");
})

TCheckBox::TCheckBox(rtl::TComponent *owner) : TWinControl(owner)
{
    SetBounds(0, 0, 97, 17);
    auto *c = new QCheckBox;
    // toggled reports each change of state, so SetChecked from code also leads to Click, while
    // setting the state it already has does not.
    QObject::connect(c, &QCheckBox::toggled, c,
                     [this] { GuardQtCallback(this, [this] { Click(); }); });
    setWidget(c);
}

bool TCheckBox::Checked() const
{
    return static_cast<QCheckBox *>(Widget())->isChecked();
}

void TCheckBox::SetChecked(bool v)
{
    static_cast<QCheckBox *>(Widget())->setChecked(v);
}

void TCheckBox::applyCaption()
{
    static_cast<QCheckBox *>(Widget())->setText(toQ(Caption()));
}

// ---- TDateTimePicker --------------------------------------------------------------------

RTL_DEFINE_CLASS(TDateTimePicker, TWinControl, u"ComCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TDateTimePicker::Date, &TDateTimePicker::SetDate>(b, u"Date");
    publish<&TDateTimePicker::Time, &TDateTimePicker::SetTime>(b, u"Time");
    publish<&TDateTimePicker::Kind, &TDateTimePicker::SetKind>(b, u"Kind");
})

TDateTimePicker::TDateTimePicker(rtl::TComponent *owner) : TWinControl(owner)
{
    SetColor(clWindow);
    SetBounds(0, 0, 186, 21);
    auto *d = new QDateEdit;
    // The users' calendar, whatever the machine's locale: Polish month and day names, weeks
    // from Monday.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    d->setLocale(polish);
    // Has to come before the two calls below: calendarWidget() returns null as long as the popup
    // is off.
    d->setCalendarPopup(true);
    d->calendarWidget()->setLocale(polish);
    d->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    d->setDisplayFormat(qtDateFormat(rtl::FormatSettings()));
    d->setMinimumDate(QDate(1752, 9, 14));
    QObject::connect(d, &QDateEdit::dateChanged, d,
                     [this] { GuardQtCallback(this, [this] { OnChange(this); }); });
    setWidget(d);
    // Comes after setWidget because it writes the date into the widget; the time of day goes to
    // m_time.
    SetDateTime(rtl::Now());
}

rtl::TDateTime TDateTimePicker::DateTime() const
{
    QDate q = static_cast<QDateEdit *>(Widget())->date();
    rtl::TDateTime date = rtl::EncodeDate(q.year(), q.month(), q.day());
    // In this date format the fraction is the time of day counted away from zero, also for
    // negative days. The day -1 (1899-12-29) at 06:00 is therefore -1.25; adding the time would
    // give -0.75, which belongs to another day.
    return date < 0 ? date - m_time : date + m_time;
}

void TDateTimePicker::SetDateTime(rtl::TDateTime v)
{
    // Set before the date, because setDate can lead to OnChange, and a handler that reads DateTime
    // there should get the new time together with the new date.
    m_time = rtl::TimeOf(v);
    static_cast<QDateEdit *>(Widget())->setDate(toQDate(v));
}

void TDateTimePicker::SetDate(rtl::TDateTime v)
{
    // Only the day changes; m_time stays, so DateTime still answers with the earlier time of day.
    static_cast<QDateEdit *>(Widget())->setDate(toQDate(v));
}

int TDateTimePicker::colorRole() const
{
    return QPalette::Base;
}

int TDateTimePicker::textRole() const
{
    return QPalette::Text;
}

// ---- registration -----------------------------------------------------------------------

void RegisterFormClasses()
{
    static bool done = false;
    if (done)
        return;
    // InitInheritedComponent calls this before every layout it loads, so all calls after the first
    // must return at once.
    done = true;
    rtl::RegisterClass<TForm>();
    rtl::RegisterClass<TPanel>();
    rtl::RegisterClass<TScrollBox>();
    rtl::RegisterClass<TButton>();
    rtl::RegisterClass<TLabel>();
    rtl::RegisterClass<TEdit>();
    rtl::RegisterClass<TMemo>();
    rtl::RegisterClass<TCheckBox>();
    rtl::RegisterClass<TDateTimePicker>();

    // The names stand in the order of the values they belong to, here and in the calls below; a
    // list in another order would give a value from a layout the wrong meaning.
    RegisterEnumNames(TControl::staticClass(), u"Align",
                      {u"alNone", u"alTop", u"alBottom", u"alLeft", u"alRight", u"alClient"});
    RegisterSetNames(TControl::staticClass(), u"Anchors",
                     {u"akLeft", u"akTop", u"akRight", u"akBottom"});
    RegisterSetNames(TFont::staticClass(), u"Style",
                     {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"});
    const std::vector<rtl::String> bevels{u"bvNone", u"bvLowered", u"bvRaised", u"bvSpace"};
    RegisterEnumNames(TPanel::staticClass(), u"BevelOuter", bevels);
    RegisterEnumNames(TPanel::staticClass(), u"BevelInner", bevels);
    RegisterEnumNames(TScrollBox::staticClass(), u"BorderStyle", {u"bsNone", u"bsSingle"});
    RegisterEnumNames(TMemo::staticClass(), u"ScrollBars",
                      {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"});
    RegisterEnumNames(TDateTimePicker::staticClass(), u"Kind", {u"dtkDate", u"dtkTime"});
    RegisterEnumNames(TForm::staticClass(), u"Position",
                      {u"poDesigned", u"poDefault", u"poDefaultPosOnly", u"poDefaultSizeOnly",
                       u"poScreenCenter", u"poDesktopCenter", u"poMainFormCenter",
                       u"poOwnerFormCenter"});
    // Computed from the widget, or saved through another property.
    RegisterNotStored(TDateTimePicker::staticClass(), u"Time");
}

} // namespace engine
