// TkxReport: the report the host works with.
//
// The engine's report extended with what the host needs: ownership through a fake owner, a
// hidden template pipeline over a host dataset (templates live in the host database), two
// host data sources, the fill-in dialog, queued component values, a search text exchanged
// with the host, host hooks around printing and a handful of flags. The host never sees the
// object, only its iTkxReport (Interface()), whose operations forward to the members below.
//
// The members are implemented in several files by concern:
//   kxReport.cpp           construction, defaults, event wiring, Transfer, the search step
//   kxTemplateStorage.cpp  New, loads and saves, the template trailer
//   kxReportPrinting.cpp   preview, print, print dialog, devices, file names
//   kxReportValues.cpp     component values, variables, parameters, search values
//   kxReportInterface.cpp  the iTkxReport implementation
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/HostHandles.h"
#include "engine/report/TppReport.h"
#include "kxrb/rbmgr.h"
#include "rtl/variant.h"

class TppDBPipeline;
class TfAutoMemoDlg;
class TkxReport;
struct kxResolvedOwner;

namespace engine
{
class TppDevice;
}

namespace detail
{
class TkxReportInterface;
}

// A component value queued by the host: applied by user name after every load.
struct TvarComponentValue {
    rtl::String FComponent; // the component's user name as the host gave it
    rtl::String FValue;
};

class TkxReport : public engine::TppReport
{
    RTL_CLASS(TkxReport)
  public:
    // AOwner: a fake owner (its true owner becomes TrueOwner), a library component, a host
    // object reference or null; see kxResolveOwner. Sets the thread locale to Polish first.
    explicit TkxReport(rtl::TComponent *AOwner);
    ~TkxReport() override;

    // The host object the report was created for; never read by the library.
    void *TrueOwner = nullptr;

    // The host-facing interface of this report (lives as long as the report).
    iTkxReport *Interface() const;
    // The report behind an interface this library handed out, null for anything else
    // (checked against the live reports; the pointer is never dereferenced otherwise).
    static TkxReport *FromInterface(iTkxReport *intf);

    // ---- engine steps overridden ----
    void Transfer(engine::TppReport *aSource) override;
    rtl::TComponent *CreatePrintDialog() override; // printing
    void PrintDialogClosed() override;             // printing
    void SetDeviceType(const rtl::String &Value) override;
    bool DisplayAutoSearchDialog() override;
    void Print() override;          // printing
    void PrintToDevices() override; // printing
    // Owners' streaming does not write the report as their child.
    bool HasParent() const override { return true; }
    void BeforeDestruction() override;

    // ---- defaults and event wiring ----
    void ApplyDefaults();
    void AttachEngineEvents();
    // Detaches before-auto-search, before-print, get-auto-search-values, cancel and
    // before-open-data-pipelines (what a save leaves detached until the next New or load).
    void DetachEngineEvents();

    // ---- template storage ----
    bool New();
    bool LoadFromDataBase(const rtl::String &aNazwa);
    bool LoadFromFile(const rtl::String &aFileName);
    bool SaveToDataBase(const rtl::String &aNazwa);
    bool SaveToFile(const rtl::String &aFileName);
    rtl::String TemplateFilename() const;
    // The library's trailer after the engine template: "IRO" (read-only), "VER" + byte.
    void ReadTemplateTrailer(rtl::TStream &stream);
    void WriteTemplateTrailer(rtl::TStream &stream);

    // ---- printing ----
    bool Preview();
    bool Drukuj(const rtl::String &aDeviceType, bool aShowPrintDialog);
    rtl::String PrefixSufixToFileName(const rtl::String &AFileName);
    void EnsureFileNameParameters();
    void FileDevice_CharacterGrid(int32_t aCharactersPerLine, int32_t aLinesPerPage);
    bool CharacterGridLabelExist(int32_t &ACharactersPerLine, int32_t &ALinesPerPage);
    bool TestInOutCondition();
    rtl::String Printer_PrinterName();
    engine::TppDevice *GetFileDevice();
    // Engine event handlers.
    void DoBeforePrint(rtl::TObject *Sender);
    void DoAfterPrint(rtl::TObject *Sender);
    void DoPrintingComplete(rtl::TObject *Sender);
    void DoCancel(rtl::TObject *Sender);
    void DoBeforeOpenDataPipelines(rtl::TObject *Sender);
    void DoAfterOpenDataPipelines(rtl::TObject *Sender);

    // ---- values ----
    void SetComponentValue(const rtl::String &aTypComponent, const rtl::String &aValue);
    void ClearComponentValue();
    void ApplyComponentValues();
    rtl::String GetTextOfVar(const rtl::String &aValue);
    bool IsVarOnReport(const rtl::String &aValue);
    rtl::TComponent *IsComponent(const KxClassDescriptor *aInstanceClass);
    bool IsClassNameOnReport(const rtl::String &AClassName);
    bool IsUTF8ConnectionComponentOnReport();
    void AddParameter(const rtl::String &AParameterName, TppDataType AType,
                      const rtl::Variant &AValue);
    rtl::String GetAutoAskValues();
    void SetAutoAskValues(const rtl::String &Value) { fAutoAskValues = Value; }
    // Engine event handlers.
    void DoBeforeAutoSearch(rtl::TObject *Sender);
    void DoGetAutoSearchValues(rtl::TObject *Sender);

    // ---- fields the interface reads and writes directly ----
    TProcedureOfObject GetBeforePrintExt() const { return FBeforePrintExt; }
    void SetBeforePrintExt(TProcedureOfObject v) { FBeforePrintExt = v; }
    TProcedureOfObject GetOnStartProcDef() const { return FOnStartProcDef; }
    void SetOnStartProcDef(TProcedureOfObject v) { FOnStartProcDef = v; }
    TProcedureOfObject GetOnStopProcDef() const { return FOnStopProcDef; }
    void SetOnStopProcDef(TProcedureOfObject v) { FOnStopProcDef = v; }
    TProcedureOfObject GetPrintingComplete() const { return FPrintingComplete; }
    void SetPrintingComplete(TProcedureOfObject v) { FPrintingComplete = v; }
    TProcedureOfObject AfterPrintExt() const { return FAfterPrintExt; }
    void SetAfterPrintExt(TProcedureOfObject v) { FAfterPrintExt = v; }
    ::TNotifyEvent DoAfterCreatePrintDialog() const { return FDoAfterCreatePrintDialog; }
    void SetDoAfterCreatePrintDialog(::TNotifyEvent v) { FDoAfterCreatePrintDialog = v; }
    TonFilter GetonFilter() const { return FonFilter; }
    void SetonFilter(TonFilter v) { FonFilter = v; }

    bool GetAllowPrint() const { return FAllowPrint; }
    void SetAllowPrint(bool v) { FAllowPrint = v; }
    bool GetAllowPrintPreview() const { return FAllowPrintPreview; }
    void SetAllowPrintPreview(bool v) { FAllowPrintPreview = v; }
    bool GetOutlineSettingsVisible() const { return FOutlineSettingsVisible; }
    void SetOutlineSettingsVisible(bool v) { FOutlineSettingsVisible = v; }
    int32_t GetWersja() const { return FWersja; }
    void SetWersja(int32_t v) { FWersja = v; }
    bool GetWasPrint() const { return FWasPrint; }
    void SetWasPrint(bool v) { FWasPrint = v; }
    bool GetShowAutoMemoDlg() const { return FShowAutoMemoDlg; }
    void SetShowAutoMemoDlg(bool v) { FShowAutoMemoDlg = v; }
    bool GetAutoFilterStr() const { return FAutoFilterStr; }
    void SetAutoFilterStr(bool v) { FAutoFilterStr = v; }
    bool GetReadOnlyReport() const { return FReadOnlyReport; }
    void SetReadOnlyReport(bool v) { FReadOnlyReport = v; }
    const rtl::String &GetFilterStr() const { return FFilterStr; }
    void SetFilterStr(const rtl::String &v) { FFilterStr = v; }
    bool GetLastPrintDialogCanceled() const { return FLastPrintDialogCanceled; }
    bool BreakPrinting() const { return FBreakPrinting; }

    // The host data sources and the datasets behind them (late-bound DataSet property).
    DB_RTTI::TDataSource GetDSDane_org() const { return FDSDane_org; }
    void SetDSDane_org(DB_RTTI::TDataSource v) { FDSDane_org = v; }
    DB_RTTI::TDataSource DSRaport() const { return FDSRaport; }
    DB_RTTI::TDataSet GetDataSetDane_org();
    void SetDataSetDane_org(DB_RTTI::TDataSet v);
    DB_RTTI::TDataSet GetDataSetRaport();
    void SetDataSetRaport(DB_RTTI::TDataSet v);
    // The hidden template pipeline over FDSRaport.
    TppDBPipeline *TemplatePipeline() const { return FppDBPRaport; }
    TfAutoMemoDlg *AutoMemoDlg() const { return FAutoMemoDlg; }
    // The queued component values (null until the first SetComponentValue).
    const std::vector<TvarComponentValue> *ComponentValues() const { return FvarComponent.get(); }

  private:
    explicit TkxReport(const kxResolvedOwner &owner);
    TfAutoMemoDlg *createFillInDialog();
    void freeFillInDialog();
    // True once after the user cancelled the fill-in dialog (the flag is cleared).
    bool takeFillInDialogCancel();
    // After a load: the storage kind and name the template was loaded by.
    void rememberTemplateName(engine::TppTemplateSaveTo saveTo, const rtl::String &name);
    // Frees the layout: every owned component but the template pipeline and the dialog.
    void clearLayout();
    // Frees what the report adds to the engine's report (dialog, values, host data sources,
    // template pipeline), in that order; once.
    void releaseOwnParts();

    // Fields in the order the report defines them.
    TonFilter FonFilter{};
    rtl::String FFilterStr;
    bool FReadOnlyReport = false;
    std::unique_ptr<std::vector<TvarComponentValue>> FvarComponent;
    TfAutoMemoDlg *FAutoMemoDlg = nullptr; // freed by the report (not a component of it)
    TProcedureOfObject FOnStopProcDef{};
    TProcedureOfObject FOnStartProcDef{};
    TProcedureOfObject FBeforePrintExt{};
    bool FAutoFilterStr = true;
    TProcedureOfObject FAfterPrintExt{};
    TProcedureOfObject FPrintingComplete{};
    bool FLastPrintDialogCanceled = false;
    bool FAllowPrint = true;
    bool FAllowPrintPreview = true;
    bool FOutlineSettingsVisible = false;
    int32_t FWersja = 0;
    bool FWasPrint = false;
    bool FShowAutoMemoDlg = true;
    rtl::String fAutoAskValues;
    ::TNotifyEvent FDoAfterCreatePrintDialog{};
    bool FBreakPrinting = false;
    TppDBPipeline *FppDBPRaport = nullptr; // owned as a component of the report
    DB_RTTI::TDataSource FDSRaport = nullptr;
    DB_RTTI::TDataSource FDSDane_org = nullptr;

    std::unique_ptr<detail::TkxReportInterface> m_interface;
    rtl::TComponent *m_fillInDialog = nullptr; // FAutoMemoDlg as a component
    bool m_released = false;

    // Further declarations of the printing and the values work follow, each section
    // opening with its own access specifier.

    // ---- printing ----

    // ---- values ----
};

// Registers TkxReport with the component-streaming class registry (idempotent).
void RegisterReportClass();
void UnRegisterReportClass();
