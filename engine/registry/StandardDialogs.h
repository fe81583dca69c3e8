// The engine's standard dialogs, shown with Qt: the template-error question, the
// "Drukowanie..." progress dialog with its cancel button and the print dialog.
//
// Both need a QApplication. Without one, or on the offscreen platform where nobody can
// answer, the template-error dialog answers mrStopReading (the problem surfaces as an
// error rather than blocking forever) and the progress dialog waits without a window.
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
// back what the user chose when closed with "OK". The host asked for it explicitly, so it is
// shown on any platform with a QApplication (offscreen too, where tests answer it); without
// one it answers mrOk and changes nothing.
class TppPrintDialog : public TppCustomPrintDialog
{
    RTL_CLASS(TppPrintDialog)
  public:
    explicit TppPrintDialog(rtl::TComponent *owner);
    int ShowModal() override;
};

} // namespace engine
