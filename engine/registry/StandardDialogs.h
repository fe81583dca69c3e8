// The engine's standard dialogs, shown with Qt: the template-error question, the
// "Drukowanie..." progress dialog with its cancel button and the print dialog.
//
// Where nobody can answer (no display: the offscreen or minimal platform, or no GUI
// application) the template-error dialog answers mrStopReading (the problem surfaces as an
// error rather than blocking forever), the progress dialog waits without a window (the job
// ends it, not a click) and the print dialog raises an error naming ShowPrintDialog.
#pragma once

#include <memory>

#include "engine/registry/TppCustomCancelDialog.h"
#include "engine/registry/TppCustomTemplateErrorDialog.h"
#include "engine/report/TppCustomPrintDialog.h"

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

// "Drukowanie": where the report goes (the registered devices), the printer, the number of
// copies and, for file devices, the file. It starts from the report's own settings and hands
// back what the user chose when closed with "OK". The devices are listed by Polish names
// ("Plik PDF", "Drukarka", ...); each item's data is its device type. The host asked for the
// dialog, so where it cannot be answered the print fails with an error (ExecModal) rather
// than going on with settings nobody chose.
class TppPrintDialog : public TppCustomPrintDialog
{
    RTL_CLASS(TppPrintDialog)
  public:
    explicit TppPrintDialog(rtl::TComponent *owner);
    int ShowModal() override;
};

} // namespace engine
