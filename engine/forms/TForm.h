// TForm: a top-level window built from its layout resource, shown modally as a QDialog.
//
// A form class with a layout calls InitLayout() in its constructor: the layout resource
// named after the class (and those of its ancestors up to TForm) is read into the new
// form through InitInheritedComponent, which creates the controls and their widgets.
//
// Width and Height include the window frame, as the classic forms count them: the frame
// is taken as kFrameWidth × kFrameHeight pixels (a sizeable window with a caption bar),
// whatever the window manager draws; ClientWidth and ClientHeight are the widget's size.
//
// ShowModal runs QDialog::exec and answers ModalResult. A button with a ModalResult ends
// the loop with it; Esc clicks the Cancel button (when there is one); closing the window
// any other way ends it with mrCancel. An exception raised by an event handler during the
// loop ends it and is raised again by ShowModal, so it reaches the caller as in plain code.
// Without a display ShowModal shows nothing and raises an error naming the form and what
// SilencedBy says (ExecModal in FormsApplication.h).
#pragma once

#include <exception>

#include "engine/forms/TControl.h"
#include "engine/registry/TppCustomCancelDialog.h" // mrNone, mrOk, mrCancel

class QDialog;

namespace engine
{

constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

class TButton;

class TForm : public TWinControl
{
    RTL_CLASS(TForm)
  public:
    static constexpr int32_t kFrameWidth = 16;
    static constexpr int32_t kFrameHeight = 39;

    // A form without a layout (the classic CreateNew).
    explicit TForm(rtl::TComponent *owner);
    ~TForm() override;

    QDialog *Dialog() const;

    int32_t ClientWidth() const override { return std::max(0, Width() - kFrameWidth); }
    void SetClientWidth(int32_t v) override { SetWidth(v + kFrameWidth); }
    int32_t ClientHeight() const override { return std::max(0, Height() - kFrameHeight); }
    void SetClientHeight(int32_t v) override { SetHeight(v + kFrameHeight); }

    TPosition Position() const { return m_position; }
    void SetPosition(TPosition p) { m_position = p; }

    int ModalResult() const { return m_modalResult; }
    // Inside ShowModal a result other than mrNone ends the loop once the handler returns.
    void SetModalResult(int result);
    virtual int ShowModal();
    bool Modal() const { return m_modal; }
    void Close();
    // What lets the caller's work go on without this form where nobody can answer it, for
    // the error ShowModal raises there; empty when nothing does.
    virtual rtl::String SilencedBy() const { return {}; }

    // The modal loop's side of GuardQtCallback: keeps the exception, ends the loop of form
    // (or the innermost one running) and lets ShowModal raise it.
    static void keepPendingException(TForm *form, std::exception_ptr error);

  protected:
    // Loads the layouts of the class chain below TForm; EResNotFound when there is none.
    void InitLayout();
    void applyCaption() override;
    void applyGeometry() override;
    void widgetEvent(QWidget *watched, int eventType) override;

  private:
    struct Window;
    friend struct Window;
    void place();
    TButton *cancelButton() const;

    TPosition m_position = poDesigned;
    int m_modalResult = mrNone;
    bool m_modal = false;
    std::exception_ptr m_pending;
};

} // namespace engine
