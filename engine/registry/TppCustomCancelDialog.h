// The abstract print-progress dialog with its cancel button.
//
// The engine prints on the modal path like this: it creates the registered class, puts its
// job handler into ppOnShowModal and calls ppShowModal, which marks the dialog modal, arms a
// one-shot timer of 10 ms and calls ShowModal. When the timer fires (inside
// rtl::ProcessMessages, which ShowModal keeps calling while it waits) it calls ppOnShowModal
// once with the dialog as sender; the handler runs the whole job, keeps any error and
// finally calls CloseModal, which ends ShowModal. The job asks CancelRequested between
// pages. The base does no window work in its constructor.
#pragma once

#include "engine/registry/NotifyEvent.h"
#include "rtl/tcomponent.h"

namespace engine
{

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TppCustomCancelDialog : public rtl::TComponent
{
    RTL_CLASS(TppCustomCancelDialog)
  public:
    explicit TppCustomCancelDialog(rtl::TComponent *owner);
    ~TppCustomCancelDialog() override;

    const TNotifyEvent &ppOnShowModal() const { return m_onShowModal; }
    void SetppOnShowModal(const TNotifyEvent &handler) { m_onShowModal = handler; }

    // The engine's modal start (see above); returns what ShowModal returns.
    int ppShowModal();
    virtual int ShowModal() = 0;
    // The modeless path: shown while the engine runs the job itself.
    virtual void Show() {}
    virtual void Hide() {}

    bool Modal() const { return m_modal; }
    // Ends a running ShowModal with this result (the job handler calls it when done).
    virtual void CloseModal(int modalResult);
    int ModalResult() const { return m_modalResult; }
    // True once the handler called by the timer has returned (the job is over).
    bool ShowModalHandlerDone() const { return m_handlerDone; }
    void SetModalResult(int modalResult) { m_modalResult = modalResult; }

    // The job's progress text ("Strona 3") and the user's cancel request.
    virtual void SetPrintProgress(const rtl::String &text) { m_progress = text; }
    const rtl::String &PrintProgress() const { return m_progress; }
    bool CancelRequested() const { return m_cancelRequested; }
    void RequestCancel() { m_cancelRequested = true; }

  protected:
    // Arms the one-shot 10 ms timer that calls ppOnShowModal (ppShowModal does it).
    void armShowModalTimer();

  private:
    void timerFired();

    TNotifyEvent m_onShowModal;
    bool m_modal = false;
    int m_modalResult = mrNone;
    bool m_cancelRequested = false;
    bool m_handlerDone = false;
    uint32_t m_timer = 0;
    rtl::String m_progress;
};

} // namespace engine
