// The fill-in dialog as an export: runs it once on a report the host holds, outside a print.
//
// The dialog lives for this one call and is freed on every path, also when filling from the
// answers text fails; the error then reaches the host.
#include "dialogs/oAutoMemoDlg.h"
#include "kxrb/exports.h"
#include "report/kxReport.h"
#include "rtl/exceptions.h"

namespace
{

// The report behind the interface: null for null, an invalid-cast error for an interface
// that is not one of the library's reports.
engine::TppReport *reportOf(iTkxReport *report)
{
    if (!report)
        return nullptr;
    TkxReport *r = TkxReport::FromInterface(report);
    if (!r)
        rtl::raiseInvalidCast();
    return r;
}

} // namespace

// mode set: the dialog is shown and *resultText receives the answers as they stand when it
// closes (also after "&Anuluj"); the result is true. mode clear: the dialog is shown or run
// silently as show says, *resultText becomes empty and the result is the run's.
extern "C" KXRB_API uint8_t KXRB_CALL RunAutoMemoDlg(uint8_t mode, iTkxReport *report, KxStr text,
                                                     uint8_t show, KxStr *resultText)
{
    engine::TppReport *target = reportOf(report);
    const rtl::String answers = rtl::String::fromKx(text);
    rtl::Owned<TfAutoMemoDlg> dialog(new TfAutoMemoDlg(nullptr));
    rtl::String out;
    bool result = true;
    if (mode)
        out = dialog->RUNSR(target, answers);
    else
        result = dialog->RUN(target, answers, show != 0);
    dialog.reset();
    if (resultText) {
        kxStrRelease(*resultText);
        *resultText = out.release();
    }
    return result ? 1 : 0;
}
