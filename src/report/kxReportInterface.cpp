// iTkxReport over TkxReport: each operation at its slot forwards to the report.
//
// Texts arrive borrowed and leave through the result argument with a reference of their own;
// flags cross as 0/1 bytes; objects as their addresses. Errors of the report propagate.
#include "report/kxReportInterface.h"

#include "core/kxFakeOwner.h"
#include "engine/devices/TppDevice.h"
#include "report/kxPipelines.h"
#include "report/kxReport.h"
#include "report/kxViews.h"
#include "rtl/exceptions.h"

namespace
{

// Text arguments are converted here before they reach the report, so its methods take rtl::String
// and the raw KxStr stays inside the forwarders.
rtl::String in(KxStr s)
{
    return rtl::String::fromKx(s);
}

// A null result is tolerated, but the report's getter has run by then, because its value is this
// function's argument; only the store is skipped.
void out(KxStr *result, const rtl::String &s)
{
    if (result)
        kxStrAssign(result, s.kx());
}

// The reverse direction is Value != 0 in the setters, so a host may pass 255 for true, but what
// leaves here is exactly 1 or 0.
uint8_t flag(bool b)
{
    return b ? 1 : 0;
}

// The cast to KxObject has to come before the pointer decays to void, since a base class can sit
// at another address than the TObject. CreatePrintDialog fills its list with KxObject addresses
// too, so a host can compare the two kinds of pointer.
void *address(rtl::TObject *obj)
{
    return obj ? static_cast<kxrb::KxObject *>(obj) : nullptr;
}

} // namespace

namespace detail
{

// Both accepted ids yield the same pointer, and no AddRef follows a success because this object
// keeps no count.
int32_t KXRB_CALL TkxReportInterface::QueryInterface(const KxGUID *iid, void **obj)
{
    // Has to come first: each path below writes through obj.
    if (!obj)
        return KX_E_NOINTERFACE;
    // A null iid is tested before the comparison and ends in the refusal below, which also clears
    // *obj so that the host is not left with a stale pointer.
    if (iid && (kxGuidEqual(iid, &IID_iTkxReport) || kxGuidEqual(iid, &IID_IKxUnknown))) {
        *obj = static_cast<iTkxReport *>(this);
        return KX_S_OK;
    }
    *obj = nullptr;
    return KX_E_NOINTERFACE;
}

// ---- hooks (3-10) ----
void KXRB_CALL TkxReportInterface::GetBeforePrintExt(TProcedureOfObject *result)
{
    *result = m_report->GetBeforePrintExt();
}
// A hook is a code address plus the data pointer handed to it. callHook skips a hook whose code is
// null, so a value with null code is the way to have none.
void KXRB_CALL TkxReportInterface::SetBeforePrintExt(TProcedureOfObject Value)
{
    m_report->SetBeforePrintExt(Value);
}
void KXRB_CALL TkxReportInterface::GetOnStartProcDef(TProcedureOfObject *result)
{
    *result = m_report->GetOnStartProcDef();
}
void KXRB_CALL TkxReportInterface::SetOnStartProcDef(TProcedureOfObject Value)
{
    m_report->SetOnStartProcDef(Value);
}
void KXRB_CALL TkxReportInterface::GetOnStopProcDef(TProcedureOfObject *result)
{
    *result = m_report->GetOnStopProcDef();
}
void KXRB_CALL TkxReportInterface::SetOnStopProcDef(TProcedureOfObject Value)
{
    m_report->SetOnStopProcDef(Value);
}
void KXRB_CALL TkxReportInterface::GetPrintingComplete(TProcedureOfObject *result)
{
    *result = m_report->GetPrintingComplete();
}
void KXRB_CALL TkxReportInterface::SetPrintingComplete(TProcedureOfObject Value)
{
    m_report->SetPrintingComplete(Value);
}

// ---- engine settings (11-18) ----
void KXRB_CALL TkxReportInterface::GetDeviceType(KxStr *result)
{
    out(result, m_report->DeviceType());
}
// The value does not survive the other ways to print: Preview replaces it with "Screen" and Drukuj
// with its own argument, and neither puts the old one back.
void KXRB_CALL TkxReportInterface::SetDeviceType(KxStr Value)
{
    m_report->SetDeviceType(in(Value)); // the report's virtual setter
}
uint8_t KXRB_CALL TkxReportInterface::GetShowPrintDialog()
{
    return flag(m_report->ShowPrintDialog());
}
// Drukuj overwrites this setting with its aShowPrintDialog argument; Preview and Print leave it as
// it is.
void KXRB_CALL TkxReportInterface::SetShowPrintDialog(uint8_t Value)
{
    m_report->SetShowPrintDialog(Value != 0);
}
uint8_t KXRB_CALL TkxReportInterface::GetShowCancelDialog()
{
    return flag(m_report->ShowCancelDialog());
}
void KXRB_CALL TkxReportInterface::SetShowCancelDialog(uint8_t Value)
{
    m_report->SetShowCancelDialog(Value != 0);
}
void KXRB_CALL TkxReportInterface::GetTextFileName(KxStr *result)
{
    out(result, m_report->TextFileName());
}
void KXRB_CALL TkxReportInterface::SetTextFileName(KxStr Value)
{
    m_report->SetTextFileName(in(Value));
}

// ---- flags (19-30) ----
uint8_t KXRB_CALL TkxReportInterface::GetAllowPrint()
{
    return flag(m_report->GetAllowPrint());
}
// Closes the gate in Drukuj and Print. With 0 set, Drukuj returns 0 for whatever device, Print
// goes on only if the device type is "Screen", and Preview still works because it selects "Screen"
// itself.
void KXRB_CALL TkxReportInterface::SetAllowPrint(uint8_t Value)
{
    m_report->SetAllowPrint(Value != 0);
}
uint8_t KXRB_CALL TkxReportInterface::GetAllowPrintPreview()
{
    return flag(m_report->GetAllowPrintPreview());
}
void KXRB_CALL TkxReportInterface::SetAllowPrintPreview(uint8_t Value)
{
    m_report->SetAllowPrintPreview(Value != 0);
}
uint8_t KXRB_CALL TkxReportInterface::GetOutlineSettingsVisible()
{
    return flag(m_report->GetOutlineSettingsVisible());
}
// Preview copies the flag into four outline settings (nodes, page nodes, enabled, visible) on each
// call, so a change shows with the next Preview.
void KXRB_CALL TkxReportInterface::SetOutlineSettingsVisible(uint8_t Value)
{
    m_report->SetOutlineSettingsVisible(Value != 0);
}
int32_t KXRB_CALL TkxReportInterface::GetWersja()
{
    return m_report->GetWersja();
}
void KXRB_CALL TkxReportInterface::SetWersja(int32_t Value)
{
    m_report->SetWersja(Value);
}
// Print clears the flag at its start and DoPrintingComplete sets it before calling the host's
// hook, so that hook already reads 1. After a print refused by the gate it reads 0.
uint8_t KXRB_CALL TkxReportInterface::GetWasPrint()
{
    return flag(m_report->GetWasPrint());
}
void KXRB_CALL TkxReportInterface::SetWasPrint(uint8_t Value)
{
    m_report->SetWasPrint(Value != 0);
}
uint8_t KXRB_CALL TkxReportInterface::GetShowAutoMemoDlg()
{
    return flag(m_report->GetShowAutoMemoDlg());
}
void KXRB_CALL TkxReportInterface::SetShowAutoMemoDlg(uint8_t Value)
{
    m_report->SetShowAutoMemoDlg(Value != 0);
}

// ---- 31-41 ----
int32_t KXRB_CALL TkxReportInterface::GetAbsolutePageCount()
{
    return m_report->AbsolutePageCount();
}
uint8_t KXRB_CALL TkxReportInterface::GetShowAutoSearchDialog()
{
    return flag(m_report->ShowAutoSearchDialog());
}
void KXRB_CALL TkxReportInterface::SetShowAutoSearchDialog(uint8_t Value)
{
    m_report->SetShowAutoSearchDialog(Value != 0);
}
void KXRB_CALL TkxReportInterface::GetArchiveFileName(KxStr *result)
{
    out(result, m_report->ArchiveFileName());
}
void KXRB_CALL TkxReportInterface::SetArchiveFileName(KxStr Value)
{
    m_report->SetArchiveFileName(in(Value));
}
uint8_t KXRB_CALL TkxReportInterface::GetAutoFilterStr()
{
    return flag(m_report->GetAutoFilterStr());
}
void KXRB_CALL TkxReportInterface::SetAutoFilterStr(uint8_t Value)
{
    m_report->SetAutoFilterStr(Value != 0);
}
uint8_t KXRB_CALL TkxReportInterface::GetReadOnlyReport()
{
    return flag(m_report->GetReadOnlyReport());
}
void KXRB_CALL TkxReportInterface::SetReadOnlyReport(uint8_t Value)
{
    m_report->SetReadOnlyReport(Value != 0);
}
void KXRB_CALL TkxReportInterface::GetFilterStr(KxStr *result)
{
    out(result, m_report->GetFilterStr());
}
void KXRB_CALL TkxReportInterface::SetFilterStr(KxStr Value)
{
    m_report->SetFilterStr(in(Value));
}

// ---- host data sources and the data pipeline (42-51) ----
void *KXRB_CALL TkxReportInterface::GetDSDane_org()
{
    return m_report->GetDSDane_org();
}
// The pointer passes through untouched, with no cast through address(): it is void on both sides
// and is not treated as a library object here.
void KXRB_CALL TkxReportInterface::SetDSDane_org(void *Value)
{
    m_report->SetDSDane_org(Value);
}
void KXRB_CALL TkxReportInterface::GetDataPipeline(iTppDBPipeline **result)
{
    *result = kxPipelineInterface(m_report->DataPipeline());
}
// Null detaches the pipeline; otherwise the interface must lead back to a TkxDBPipeline, as the
// report works with the object and not with the interface.
void KXRB_CALL TkxReportInterface::SetDataPipeline(iTppDBPipeline *Value)
{
    if (!Value) {
        m_report->SetDataPipeline(nullptr);
        return;
    }
    TkxDBPipeline *p = TkxDBPipeline::FromInterface(Value);
    // Without this test an unknown interface would arrive as null and look like a request to
    // detach. Raising here also leaves the report's present pipeline in place.
    if (!p)
        rtl::raiseInvalidCast();
    m_report->SetDataPipeline(p);
}
void KXRB_CALL TkxReportInterface::GetonFilter(TonFilter *result)
{
    *result = m_report->GetonFilter();
}
void KXRB_CALL TkxReportInterface::SetonFilter(TonFilter Value)
{
    m_report->SetonFilter(Value);
}
void *KXRB_CALL TkxReportInterface::GetDataSetDane_org()
{
    return m_report->GetDataSetDane_org();
}
void KXRB_CALL TkxReportInterface::SetDataSetDane_org(void *Value)
{
    m_report->SetDataSetDane_org(Value);
}
void *KXRB_CALL TkxReportInterface::GetDataSetRaport()
{
    return m_report->GetDataSetRaport();
}
void KXRB_CALL TkxReportInterface::SetDataSetRaport(void *Value)
{
    m_report->SetDataSetRaport(Value);
}

// ---- 52-60 ----
void KXRB_CALL TkxReportInterface::GetAutoSearchField(int32_t Index, iTkxAutoSearchField **result)
{
    *result = TkxAutoSearchField::NewView(m_report->AutoSearchFields()->Items(Index));
}
void KXRB_CALL TkxReportInterface::GetAutoAskValues(KxStr *result)
{
    out(result, m_report->GetAutoAskValues());
}
void KXRB_CALL TkxReportInterface::SetAutoAskValues(KxStr Value)
{
    m_report->SetAutoAskValues(in(Value));
}
void KXRB_CALL TkxReportInterface::GetDoAfterCreatePrintDialog(TNotifyEvent *result)
{
    *result = m_report->DoAfterCreatePrintDialog();
}
void KXRB_CALL TkxReportInterface::SetDoAfterCreatePrintDialog(TNotifyEvent Value)
{
    m_report->SetDoAfterCreatePrintDialog(Value);
}
void KXRB_CALL TkxReportInterface::GetPrinterSetup(iTppPrinterSetup **result)
{
    *result = TkxPrinterSetup::NewView(m_report->PrinterSetup());
}
void *KXRB_CALL TkxReportInterface::GetFileDevice()
{
    return address(m_report->GetFileDevice());
}
int32_t KXRB_CALL TkxReportInterface::AutoSearchFieldCount()
{
    return m_report->AutoSearchFieldCount();
}
// Derived from the pipeline pointer on each call, so there is no separate flag to keep in step
// with SetDataPipeline.
uint8_t KXRB_CALL TkxReportInterface::NoDataPipeline()
{
    return flag(m_report->DataPipeline() == nullptr);
}

// ---- template storage (61-65) ----
uint8_t KXRB_CALL TkxReportInterface::New()
{
    return flag(m_report->New());
}
uint8_t KXRB_CALL TkxReportInterface::LoadFromDataBase(KxStr aNazwa)
{
    return flag(m_report->LoadFromDataBase(in(aNazwa)));
}
uint8_t KXRB_CALL TkxReportInterface::LoadFromFile(KxStr aFileName)
{
    return flag(m_report->LoadFromFile(in(aFileName)));
}
uint8_t KXRB_CALL TkxReportInterface::SaveToDataBase(KxStr aNazwa)
{
    return flag(m_report->SaveToDataBase(in(aNazwa)));
}
uint8_t KXRB_CALL TkxReportInterface::SaveToFile(KxStr aFileName)
{
    return flag(m_report->SaveToFile(in(aFileName)));
}

// ---- printing and values (66-84) ----
uint8_t KXRB_CALL TkxReportInterface::Preview()
{
    // Preview returns true whenever it returns at all, so 1 means that no error was raised, not
    // that the user saw or finished anything.
    return flag(m_report->Preview());
}
// The result is 0 only when the gate is closed, and then device type and dialog setting stay
// unchanged. A print cancelled in the dialog still gives 1; GetLastPrintDialogCanceled and
// GetWasPrint tell how it went.
uint8_t KXRB_CALL TkxReportInterface::Drukuj(KxStr aDeviceType, uint8_t aShowPrintDialog)
{
    return flag(m_report->Drukuj(in(aDeviceType), aShowPrintDialog != 0));
}
void KXRB_CALL TkxReportInterface::SetComponentValue(KxStr aTypComponent, KxStr aValue)
{
    m_report->SetComponentValue(in(aTypComponent), in(aValue));
}
void KXRB_CALL TkxReportInterface::ClearComponentValue()
{
    m_report->ClearComponentValue();
}
void KXRB_CALL TkxReportInterface::GetTextOfVar(KxStr aValue, KxStr *result)
{
    out(result, m_report->GetTextOfVar(in(aValue)));
}
uint8_t KXRB_CALL TkxReportInterface::IsVarOnReport(KxStr aValue)
{
    return flag(m_report->IsVarOnReport(in(aValue)));
}
// Unlike the other Is... operations this returns the object found, not a flag; null means none.
void *KXRB_CALL TkxReportInterface::IsComponent(const KxClassDescriptor *aInstanceClass)
{
    return address(m_report->IsComponent(aInstanceClass));
}
uint8_t KXRB_CALL TkxReportInterface::IsClassNameOnReport(KxStr AClassName)
{
    return flag(m_report->IsClassNameOnReport(in(AClassName)));
}
uint8_t KXRB_CALL TkxReportInterface::IsUTF8ConnectionComponentOnReport()
{
    return flag(m_report->IsUTF8ConnectionComponentOnReport());
}
void KXRB_CALL TkxReportInterface::Transfer(void *aSource)
{
    // The source is a report of this library: its interface, or the report object itself.
    engine::TppReport *source = TkxReport::FromInterface(static_cast<iTkxReport *>(aSource));
    // The fallback is wider than the first attempt: it accepts any library component that is an
    // engine report, not just a TkxReport. A component of another class makes the cast give null,
    // and null is then what Transfer receives.
    if (!source)
        if (rtl::TComponent *c = kxAsLibraryComponent(aSource))
            source = dynamic_cast<engine::TppReport *>(c);
    m_report->Transfer(source);
}
// With prefix "P_" and suffix "_1", "C:\out\a.b.txt" becomes "C:\out\P_a.b_1.txt": the suffix goes
// before the last dot of the name, and the directory is kept. Parameters that are missing or not
// of type dtString count as empty.
void KXRB_CALL TkxReportInterface::PrefixSufixToFileName(KxStr AFileName, KxStr *result)
{
    out(result, m_report->PrefixSufixToFileName(in(AFileName)));
}
void KXRB_CALL TkxReportInterface::AddParameter(KxStr AParameterName, TppDataType AType,
                                                const KxVariant *AValue)
{
    // A null AValue still adds the parameter, with a default-constructed Variant as its value.
    m_report->AddParameter(in(AParameterName), AType,
                           AValue ? rtl::Variant::fromKx(*AValue) : rtl::Variant());
}
// Print resets this at its start, and PrintDialogClosed sets it when the dialog ended with
// something other than mrOk. With no dialog, or one that is not a TppCustomPrintDialog, it reads
// 0.
uint8_t KXRB_CALL TkxReportInterface::GetLastPrintDialogCanceled()
{
    return flag(m_report->GetLastPrintDialogCanceled());
}
// Nothing is returned, so a host learns of a refusal by the gate only from GetWasPrint staying 0.
void KXRB_CALL TkxReportInterface::Print()
{
    m_report->Print(); // the report's virtual print
}
void KXRB_CALL TkxReportInterface::TemplateFilename(KxStr *result)
{
    out(result, m_report->TemplateFilename());
}
// The pointers are read and never written. A null one counts as 0, which is passed on like any
// other number; the call has no effect unless the file device is a TppReportTextFileDevice.
void KXRB_CALL TkxReportInterface::FileDevice_CharacterGrid(int32_t *aCharactersPerLine,
                                                            int32_t *aLinesPerPage)
{
    m_report->FileDevice_CharacterGrid(aCharactersPerLine ? *aCharactersPerLine : 0,
                                       aLinesPerPage ? *aLinesPerPage : 0);
}
uint8_t KXRB_CALL TkxReportInterface::CharacterGridLabelExist(int32_t *ACharactersPerLine,
                                                              int32_t *ALinesPerPage)
{
    // The report takes references, which a null pointer cannot supply, so locals stand in, seeded
    // with the host's numbers.
    int32_t chars = ACharactersPerLine ? *ACharactersPerLine : 0;
    int32_t lines = ALinesPerPage ? *ALinesPerPage : 0;
    const bool found = m_report->CharacterGridLabelExist(chars, lines);
    // Written back even when no label was found, which is harmless as the locals then still hold
    // the input. From 80 and 66, no label leaves 80 and 66 with result 0; a label whose only
    // integer property is CharactersPerLine = 132 gives 132 and 66 with result 1.
    if (ACharactersPerLine)
        *ACharactersPerLine = chars;
    if (ALinesPerPage)
        *ALinesPerPage = lines;
    return flag(found);
}
// A report without bands gives 1. Otherwise some band must directly hold a checked TmyCheckBox
// whose user name, in upper case, is WARUNEK_SERWER_RAP, so "Warunek_Serwer_Rap" matches as well.
uint8_t KXRB_CALL TkxReportInterface::TestInOutCondition()
{
    return flag(m_report->TestInOutCondition());
}
void KXRB_CALL TkxReportInterface::Printer_PrinterName(KxStr *result)
{
    out(result, m_report->Printer_PrinterName());
}

} // namespace detail
