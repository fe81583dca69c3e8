// The abstract print-progress dialog and its modal start.
#include "engine/registry/TppCustomCancelDialog.h"

#include "rtl/messageloop.h"

namespace engine
{

namespace
{
// The classic delay between showing the dialog and starting the job: long enough for the
// window to appear, short enough to go unnoticed.
constexpr uint32_t kShowModalDelayMs = 10;
} // namespace

RTL_DEFINE_CLASS(TppCustomCancelDialog, rtl::TComponent, u"ppProgress", [](kxrb::ClassBuilder &) {})

TppCustomCancelDialog::TppCustomCancelDialog(rtl::TComponent *owner) : rtl::TComponent(owner) {}

TppCustomCancelDialog::~TppCustomCancelDialog()
{
    if (m_timer)
        rtl::KillTimer(m_timer);
}

int TppCustomCancelDialog::ppShowModal()
{
    m_modal = true;
    m_modalResult = mrNone;
    m_handlerDone = false;
    armShowModalTimer();
    return ShowModal();
}

void TppCustomCancelDialog::armShowModalTimer()
{
    if (m_timer)
        rtl::KillTimer(m_timer);
    m_timer = rtl::SetTimer(kShowModalDelayMs, [this] { timerFired(); });
}

void TppCustomCancelDialog::timerFired()
{
    m_timer = 0; // one-shot: already disarmed by the loop
    // Read the event only now: a descendant may have put its own handler in meanwhile.
    TNotifyEvent handler = m_onShowModal;
    handler(this);
    m_handlerDone = true;
}

void TppCustomCancelDialog::CloseModal(int modalResult)
{
    m_modalResult = modalResult == mrNone ? mrOk : modalResult;
}

} // namespace engine
