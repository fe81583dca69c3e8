// The host-facing interface of a report: iTkxReport over one TkxReport.
//
// A separate object rather than a second base of the report: several operations share their
// names with the engine report's own virtual steps (Print, Transfer, SetDeviceType) but not
// their signatures or calling convention, and the host must reach each at its fixed slot.
// The report owns its interface object; neither AddRef nor Release counts.
#pragma once

#include "kxrb/rbmgr.h"

// A forward declaration is enough because this header only stores and returns the pointer; the
// forwarders are defined where kxReport.h is included.
class TkxReport;

namespace detail
{

// Holds no state besides the report pointer, so whatever a getter returns is the report's current
// value. The slots follow the declarations in iTkxReport: reordering the overrides here moves
// nothing, while a signature that drifts from the base fails to compile because of override.
class TkxReportInterface final : public iTkxReport
{
  public:
    // The report must not be null: the pointer is stored unchecked and the forwarders dereference
    // it without a test.
    explicit TkxReportInterface(TkxReport *report) : m_report(report) {}
    // Frees nothing, since the report is not owned from this side.
    ~TkxReportInterface() = default;
    // The way back from the interface to the C++ object, for library code only: it is neither
    // virtual nor KXRB_CALL, so it takes no slot in the host's table.
    TkxReport *Report() const { return m_report; }

    int32_t KXRB_CALL QueryInterface(const KxGUID *iid, void **obj) override;
    // The constant -1 means a host can neither keep the report alive with AddRef nor end it with
    // Release. An interface pointer is valid only as long as the report behind it.
    int32_t KXRB_CALL AddRef() override { return -1; }
    int32_t KXRB_CALL Release() override { return -1; }

    // Hooks, texts and interfaces come back through a result argument; flags, numbers and plain
    // addresses are returned directly. Except for texts, the result pointer is written without a
    // null test, so the host must supply one.
    void KXRB_CALL GetBeforePrintExt(TProcedureOfObject *result) override;
    void KXRB_CALL SetBeforePrintExt(TProcedureOfObject Value) override;
    void KXRB_CALL GetOnStartProcDef(TProcedureOfObject *result) override;
    void KXRB_CALL SetOnStartProcDef(TProcedureOfObject Value) override;
    void KXRB_CALL GetOnStopProcDef(TProcedureOfObject *result) override;
    void KXRB_CALL SetOnStopProcDef(TProcedureOfObject Value) override;
    void KXRB_CALL GetPrintingComplete(TProcedureOfObject *result) override;
    void KXRB_CALL SetPrintingComplete(TProcedureOfObject Value) override;
    void KXRB_CALL GetDeviceType(KxStr *result) override;
    void KXRB_CALL SetDeviceType(KxStr Value) override;
    uint8_t KXRB_CALL GetShowPrintDialog() override;
    void KXRB_CALL SetShowPrintDialog(uint8_t Value) override;
    uint8_t KXRB_CALL GetShowCancelDialog() override;
    void KXRB_CALL SetShowCancelDialog(uint8_t Value) override;
    void KXRB_CALL GetTextFileName(KxStr *result) override;
    void KXRB_CALL SetTextFileName(KxStr Value) override;
    uint8_t KXRB_CALL GetAllowPrint() override;
    void KXRB_CALL SetAllowPrint(uint8_t Value) override;
    uint8_t KXRB_CALL GetAllowPrintPreview() override;
    void KXRB_CALL SetAllowPrintPreview(uint8_t Value) override;
    uint8_t KXRB_CALL GetOutlineSettingsVisible() override;
    void KXRB_CALL SetOutlineSettingsVisible(uint8_t Value) override;
    int32_t KXRB_CALL GetWersja() override;
    void KXRB_CALL SetWersja(int32_t Value) override;
    uint8_t KXRB_CALL GetWasPrint() override;
    void KXRB_CALL SetWasPrint(uint8_t Value) override;
    uint8_t KXRB_CALL GetShowAutoMemoDlg() override;
    void KXRB_CALL SetShowAutoMemoDlg(uint8_t Value) override;
    int32_t KXRB_CALL GetAbsolutePageCount() override;
    uint8_t KXRB_CALL GetShowAutoSearchDialog() override;
    void KXRB_CALL SetShowAutoSearchDialog(uint8_t Value) override;
    void KXRB_CALL GetArchiveFileName(KxStr *result) override;
    void KXRB_CALL SetArchiveFileName(KxStr Value) override;
    uint8_t KXRB_CALL GetAutoFilterStr() override;
    void KXRB_CALL SetAutoFilterStr(uint8_t Value) override;
    uint8_t KXRB_CALL GetReadOnlyReport() override;
    void KXRB_CALL SetReadOnlyReport(uint8_t Value) override;
    void KXRB_CALL GetFilterStr(KxStr *result) override;
    void KXRB_CALL SetFilterStr(KxStr Value) override;
    // Typed as void because these are the host's own objects; the compiler cannot check what is
    // passed, here or in the two data set pairs below.
    void *KXRB_CALL GetDSDane_org() override;
    void KXRB_CALL SetDSDane_org(void *Value) override;
    // Getter and setter are not plain mirrors: reading turns the report's pipeline into its
    // interface, while writing has to find the object behind the interface and can fail with an
    // invalid cast.
    void KXRB_CALL GetDataPipeline(iTppDBPipeline **result) override;
    void KXRB_CALL SetDataPipeline(iTppDBPipeline *Value) override;
    void KXRB_CALL GetonFilter(TonFilter *result) override;
    void KXRB_CALL SetonFilter(TonFilter Value) override;
    void *KXRB_CALL GetDataSetDane_org() override;
    void KXRB_CALL SetDataSetDane_org(void *Value) override;
    void *KXRB_CALL GetDataSetRaport() override;
    void KXRB_CALL SetDataSetRaport(void *Value) override;
    // Index goes unchanged to the report's field list, so the list decides what happens to one
    // that is out of range.
    void KXRB_CALL GetAutoSearchField(int32_t Index, iTkxAutoSearchField **result) override;
    void KXRB_CALL GetAutoAskValues(KxStr *result) override;
    void KXRB_CALL SetAutoAskValues(KxStr Value) override;
    void KXRB_CALL GetDoAfterCreatePrintDialog(TNotifyEvent *result) override;
    void KXRB_CALL SetDoAfterCreatePrintDialog(TNotifyEvent Value) override;
    void KXRB_CALL GetPrinterSetup(iTppPrinterSetup **result) override;
    void *KXRB_CALL GetFileDevice() override;
    int32_t KXRB_CALL AutoSearchFieldCount() override;
    uint8_t KXRB_CALL NoDataPipeline() override;
    uint8_t KXRB_CALL New() override;
    uint8_t KXRB_CALL LoadFromDataBase(KxStr aNazwa) override;
    uint8_t KXRB_CALL LoadFromFile(KxStr aFileName) override;
    uint8_t KXRB_CALL SaveToDataBase(KxStr aNazwa) override;
    uint8_t KXRB_CALL SaveToFile(KxStr aFileName) override;
    uint8_t KXRB_CALL Preview() override;
    uint8_t KXRB_CALL Drukuj(KxStr aDeviceType, uint8_t aShowPrintDialog) override;
    void KXRB_CALL SetComponentValue(KxStr aTypComponent, KxStr aValue) override;
    void KXRB_CALL ClearComponentValue() override;
    void KXRB_CALL GetTextOfVar(KxStr aValue, KxStr *result) override;
    uint8_t KXRB_CALL IsVarOnReport(KxStr aValue) override;
    void *KXRB_CALL IsComponent(const KxClassDescriptor *aInstanceClass) override;
    uint8_t KXRB_CALL IsClassNameOnReport(KxStr AClassName) override;
    uint8_t KXRB_CALL IsUTF8ConnectionComponentOnReport() override;
    // Takes void because either an iTkxReport pointer or the address of a report object is
    // accepted, and the implementation tries them in that order.
    void KXRB_CALL Transfer(void *aSource) override;
    void KXRB_CALL PrefixSufixToFileName(KxStr AFileName, KxStr *result) override;
    // The type matters beyond storage: a kxFileNamePrefix added with a type other than dtString is
    // ignored when file names are built.
    void KXRB_CALL AddParameter(KxStr AParameterName, TppDataType AType,
                                const KxVariant *AValue) override;
    uint8_t KXRB_CALL GetLastPrintDialogCanceled() override;
    void KXRB_CALL Print() override;
    void KXRB_CALL TemplateFilename(KxStr *result) override;
    // Input only, despite the pointers; compare CharacterGridLabelExist, which has the same
    // parameter types but writes through them.
    void KXRB_CALL FileDevice_CharacterGrid(int32_t *aCharactersPerLine,
                                            int32_t *aLinesPerPage) override;
    // Both arguments go in and out, and each may be null on its own: a null one is read as 0 and
    // its answer is dropped.
    uint8_t KXRB_CALL CharacterGridLabelExist(int32_t *ACharactersPerLine,
                                              int32_t *ALinesPerPage) override;
    uint8_t KXRB_CALL TestInOutCondition() override;
    void KXRB_CALL Printer_PrinterName(KxStr *result) override;

  private:
    // Not owned and never reassigned after construction. It must outlive each call made through
    // the interface, which holds because the report owns this object and not the other way round.
    TkxReport *m_report;
};

} // namespace detail
