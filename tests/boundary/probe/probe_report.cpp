// Probe entry points for the report: the report's own fields read behind its interface, so
// that the boundary tests can tell that a slot reached the member its position names.
#include <cstring>
#include <string_view>

#include "kxrb/exports.h"
#include "report/kxReport.h"

namespace
{

int64_t code(const KxMethod &m)
{
    return int64_t(reinterpret_cast<intptr_t>(m.code));
}

} // namespace

// A number field of the report behind intf (flags 0/1, hooks as their code address); -1 for
// an unknown name or a foreign interface.
extern "C" KXRB_API int64_t kxProbeReportNumber(iTkxReport *intf, const char *name)
{
    TkxReport *r = TkxReport::FromInterface(intf);
    if (!r)
        return -1;
    const std::string_view n(name);
    if (n == "FAllowPrint")
        return r->GetAllowPrint();
    if (n == "FAllowPrintPreview")
        return r->GetAllowPrintPreview();
    if (n == "FOutlineSettingsVisible")
        return r->GetOutlineSettingsVisible();
    if (n == "FWersja")
        return r->GetWersja();
    if (n == "FWasPrint")
        return r->GetWasPrint();
    if (n == "FShowAutoMemoDlg")
        return r->GetShowAutoMemoDlg();
    if (n == "FAutoFilterStr")
        return r->GetAutoFilterStr();
    if (n == "FReadOnlyReport")
        return r->GetReadOnlyReport();
    if (n == "ShowPrintDialog")
        return r->ShowPrintDialog();
    if (n == "ShowCancelDialog")
        return r->ShowCancelDialog();
    if (n == "ShowAutoSearchDialog")
        return r->ShowAutoSearchDialog();
    if (n == "FBeforePrintExt")
        return code(r->GetBeforePrintExt());
    if (n == "FOnStartProcDef")
        return code(r->GetOnStartProcDef());
    if (n == "FOnStopProcDef")
        return code(r->GetOnStopProcDef());
    if (n == "FPrintingComplete")
        return code(r->GetPrintingComplete());
    if (n == "FDoAfterCreatePrintDialog")
        return code(r->DoAfterCreatePrintDialog());
    if (n == "FonFilter")
        return code(r->GetonFilter());
    if (n == "FDSDane_org")
        return int64_t(reinterpret_cast<intptr_t>(r->GetDSDane_org()));
    if (n == "ComponentCount")
        return r->ComponentCount();
    return -1;
}

// A text field of the report behind intf, into *result (left as it is for an unknown name).
extern "C" KXRB_API void kxProbeReportText(iTkxReport *intf, const char *name, KxStr *result)
{
    TkxReport *r = TkxReport::FromInterface(intf);
    if (!r)
        return;
    const std::string_view n(name);
    rtl::String v;
    if (n == "FFilterStr")
        v = r->GetFilterStr();
    else if (n == "DeviceType")
        v = r->DeviceType();
    else if (n == "TextFileName")
        v = r->TextFileName();
    else if (n == "ArchiveFileName")
        v = r->ArchiveFileName();
    else if (n == "TemplateFileName")
        v = r->Template()->FileName();
    else
        return;
    kxStrAssign(result, v.kx());
}
