// The engine's standard dialogs, shown with Qt: the template-error question and the
// "Drukowanie..." progress dialog with its cancel button.
//
// Both need a QApplication. Without one, or on the offscreen platform where nobody can
// answer, the template-error dialog answers mrStopReading (the problem surfaces as an
// error rather than blocking forever) and the progress dialog waits without a window.
#pragma once

#include <memory>

#include "engine/registry/TppCustomCancelDialog.h"
#include "engine/registry/TppCustomTemplateErrorDialog.h"

namespace engine
{

class TppTemplateErrorDialog : public TppCustomTemplateErrorDialog
{
    RTL_CLASS(TppTemplateErrorDialog)
  public:
    explicit TppTemplateErrorDialog(rtl::TComponent *owner);
    // Buttons "Tak" (mrIgnoreThis), "Tak dla wszystkich" (mrIgnoreAll), "Przerwij"
    // (mrStopReading).
    int ShowModal() override;
};

class TppCancelDialog : public TppCustomCancelDialog
{
    RTL_CLASS(TppCancelDialog)
  public:
    explicit TppCancelDialog(rtl::TComponent *owner);
    ~TppCancelDialog() override;

    int ShowModal() override;
    void Show() override;
    void Hide() override;
    void CloseModal(int modalResult) override;
    void SetPrintProgress(const rtl::String &text) override;

  private:
    struct Window;
    void ensureWindow();
    std::unique_ptr<Window> m_window;
    bool m_closed = false;
};

} // namespace engine
