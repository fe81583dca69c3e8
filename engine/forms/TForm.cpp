// The form window and its modal loop.
#include "engine/forms/TForm.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <vector>

#include "engine/forms/FormsApplication.h"
#include "engine/forms/Resources.h"
#include "engine/forms/StdControls.h"
#include "engine/report/PropertyHelpers.h"

namespace engine
{

namespace
{

// The forms whose ShowModal is running, innermost last.
std::vector<TForm *> &modalForms()
{
    // A stack of raw pointers that owns nothing: ShowModal pushes the form and its Leave guard
    // erases it on every way out, so an entry lasts only as long as its loop.
    static std::vector<TForm *> forms;
    return forms;
}

// An exception a handler raised while no modal loop of ours ran; the next ShowModal
// raises it before it shows anything.
std::exception_ptr &pendingOutsideLoop()
{
    static std::exception_ptr e;
    return e;
}

} // namespace

struct TForm::Window : QDialog {
    explicit Window(TForm *f) : form(f) {}

    void keyPressEvent(QKeyEvent *event) override
    {
        // Handled here because QDialog answers Esc with reject(), which would close a form that
        // has no Cancel button.
        if (event->key() == Qt::Key_Escape) {
            // The classic forms: Esc clicks the Cancel button, and does nothing without one.
            if (TButton *b = form->cancelButton())
                GuardQtCallback(b, [&] { b->Click(); });
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    // A result already set is kept; only mrNone turns into mrCancel.
    void reject() override
    {
        // The window's close button (or the window manager) closes it: mrCancel.
        if (form->m_modalResult == mrNone)
            form->m_modalResult = mrCancel;
        QDialog::done(form->m_modalResult);
    }

    TForm *form;
};

RTL_DEFINE_CLASS(TForm, TWinControl, u"Forms", [](kxrb::ClassBuilder &b) {
    // Both setters work through Width and Height, so a ClientWidth of 320 is stored as Width 336
    // (320 + 16).
    publish<&TForm::ClientWidth, &TForm::SetClientWidth>(b, u"ClientWidth");
    publish<&TForm::ClientHeight, &TForm::SetClientHeight>(b, u"ClientHeight");
    publish<&TForm::Position, &TForm::SetPosition>(b, u"Position");
})

TForm::TForm(rtl::TComponent *owner) : TWinControl(owner)
{
    RegisterFormClasses();
    SetBounds(0, 0, 320 + kFrameWidth, 240 + kFrameHeight);
    auto *w = new Window(this);
    w->setModal(true);
    setWidget(w);
}

TForm::~TForm() = default;

QDialog *TForm::Dialog() const
{
    // The constructor installs a Window, which is a QDialog, so the cast needs no check. The
    // answer is null once the widget is gone.
    return static_cast<QDialog *>(Widget());
}

void TForm::InitLayout()
{
    if (!InitInheritedComponent(this, TForm::staticClass()))
        throw rtl::EResNotFound(u"Resource " + ClassName() + u" not found");
}

void TForm::applyCaption()
{
    if (Widget())
        Widget()->setWindowTitle(QString::fromUtf16(Caption().c_str(), Caption().length()));
}

void TForm::applyGeometry()
{
    if (!Widget())
        return;
    // Qt's resize() excludes the window frame, hence the client size; move() places the frame's
    // corner, hence Left and Top as they are.
    Widget()->resize(ClientWidth(), ClientHeight());
    Widget()->move(Left(), Top());
}

void TForm::widgetEvent(QWidget *watched, int eventType)
{
    // The window manager may resize the window: follow it, frame included.
    if (eventType == QEvent::Resize && watched == Widget()) {
        // A window dragged to 400 × 300 gets Width 416 and Height 339. ClientWidth and
        // ClientHeight then equal the widget's size, so a resize event that SetBounds causes in
        // turn stops at this comparison.
        QSize s = Widget()->size();
        if (s.width() != ClientWidth() || s.height() != ClientHeight())
            SetBounds(Left(), Top(), s.width() + kFrameWidth, s.height() + kFrameHeight);
        return;
    }
    TWinControl::widgetEvent(watched, eventType);
}

void TForm::place()
{
    if (m_position != poScreenCenter && m_position != poDesktopCenter &&
        m_position != poMainFormCenter && m_position != poOwnerFormCenter)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    // On an area of 1920 × 1040 at (0, 0), a form of 336 × 279 lands at (792, 380). The area's
    // origin is added because a task bar or panel can shift it.
    SetBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2,
              Width(), Height());
}

TButton *TForm::cancelButton() const
{
    // Searches with an explicit stack: a container's direct children are tested in order before
    // the contents of any container among them, so a button directly on the form wins over a
    // nested one.
    std::vector<const TWinControl *> todo{this};
    while (!todo.empty()) {
        const TWinControl *w = todo.back();
        todo.pop_back();
        for (int32_t k = 0; k < w->ControlCount(); ++k) {
            TControl *c = w->Controls(k);
            if (auto *b = dynamic_cast<TButton *>(c);
                b && b->Cancel() && b->Visible() && b->Enabled())
                return b;
            if (auto *child = dynamic_cast<TWinControl *>(c))
                todo.push_back(child);
        }
    }
    return nullptr;
}

void TForm::SetModalResult(int result)
{
    // Stored before done(), since ShowModal answers this field and not the dialog's own result
    // code. mrNone is stored without ending the loop.
    m_modalResult = result;
    if (m_modal && result != mrNone)
        Dialog()->done(result);
}

void TForm::Close()
{
    // During a modal loop this replaces any earlier result with mrCancel; otherwise the form is
    // only hidden, not freed.
    if (m_modal)
        SetModalResult(mrCancel);
    else if (Widget())
        Widget()->hide();
}

int TForm::ShowModal()
{
    if (m_modal || Dialog()->isVisible())
        throw rtl::EInvalidOperation(u"Cannot make a visible window modal");
    // Raised before any state changes, so the form is still not modal; the exchange clears the
    // slot, so the error is raised once.
    if (std::exception_ptr e = std::exchange(pendingOutsideLoop(), nullptr))
        std::rethrow_exception(e);
    EnsureQApplication();
    m_modalResult = mrNone;
    m_pending = nullptr;
    place();
    m_modal = true;
    modalForms().push_back(this);
    // A destructor undoes the modal state because ExecModal and the rethrow below can both throw;
    // without it the form would refuse its next ShowModal and stay in modalForms().
    struct Leave {
        TForm *form;
        ~Leave()
        {
            form->m_modal = false;
            std::erase(modalForms(), form);
        }
    } leave{this};
    ExecModal(*Dialog(), Caption().view(), SilencedBy().view());
    if (std::exception_ptr e = std::exchange(m_pending, nullptr))
        std::rethrow_exception(e);
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    return m_modalResult;
}

void TForm::keepPendingException(TForm *form, std::exception_ptr error)
{
    // A sender whose form runs no loop hands its error to the innermost loop.
    if (!form || !form->m_modal)
        form = modalForms().empty() ? nullptr : modalForms().back();
    if (!form) {
        if (!pendingOutsideLoop())
            pendingOutsideLoop() = error;
        return;
    }
    // The first error wins; later ones raised before the loop ends are dropped.
    if (!form->m_pending)
        form->m_pending = error;
    // Calls done() directly because SetModalResult(mrNone) would not end the loop.
    form->Dialog()->done(mrNone);
}

} // namespace engine
