// TppReport: the main report — print settings, parameters, search fields, template, and the
// print flow.
//
// Print() runs the flow through virtual steps that a derived report (the library's) may
// override, calling the inherited step where it wants the engine's behaviour:
//
//   Print
//     CreatePrintDialog        only with ShowPrintDialog; null: no dialog
//       ShowModal, PrintDialogClosed   a dialog not closed with OK ends the print (OnCancel)
//     DisplayAutoSearchDialog  false ends the print (OnCancel)
//     PrintToDevices           device by DeviceType; then, with the device:
//       BeforeOpenDataPipelines, open the pipelines, AfterOpenDataPipelines
//       BeforePrint
//       generate: pages one at a time to the device (OnStartPage/OnEndPage around each)
//       AfterPrint, OnPrintingComplete
//
// For the printer and the file devices, while ShowCancelDialog is on, the generation runs
// inside the progress dialog from the dialog registry ("TppCustomCancelDialog"): on the modal
// path (ModalCancelDialog, the default) the dialog's one-shot timer calls the job, the job
// keeps its error, and the error is raised once ShowModal has returned; otherwise the dialog
// is shown while the job runs directly. Without a registered class the job runs without one.
// An error of the generation cancels the device's job (a file device removes its file).
#pragma once

#include <memory>

#include "engine/report/TppAutoSearchField.h"
#include "engine/report/TppCustomReport.h"
#include "engine/report/TppParameter.h"
#include "engine/report/TppReportSettings.h"
#include "engine/report/TppTemplate.h"

namespace engine
{

class TppDevice;
class TppCustomCancelDialog;

class TppReport : public TppCustomReport
{
    RTL_CLASS(TppReport)
  public:
    explicit TppReport(rtl::TComponent *owner);
    ~TppReport() override;

    // ---- output ----
    const rtl::String &DeviceType() const { return m_deviceType; }
    virtual void SetDeviceType(const rtl::String &deviceType);
    bool ShowPrintDialog() const { return m_showPrintDialog; }
    void SetShowPrintDialog(bool v) { m_showPrintDialog = v; }
    bool ShowCancelDialog() const { return m_showCancelDialog; }
    void SetShowCancelDialog(bool v) { m_showCancelDialog = v; }
    bool ModalCancelDialog() const { return m_modalCancelDialog; }
    void SetModalCancelDialog(bool v) { m_modalCancelDialog = v; }
    bool ShowAutoSearchDialog() const { return m_showAutoSearchDialog; }
    void SetShowAutoSearchDialog(bool v) { m_showAutoSearchDialog = v; }
    const rtl::String &TextFileName() const { return m_textFileName; }
    void SetTextFileName(const rtl::String &v) { m_textFileName = v; }
    const rtl::String &ArchiveFileName() const { return m_archiveFileName; }
    void SetArchiveFileName(const rtl::String &v) { m_archiveFileName = v; }
    bool AllowPrintToArchive() const { return m_allowPrintToArchive; }
    void SetAllowPrintToArchive(bool v) { m_allowPrintToArchive = v; }
    bool AllowPrintToFile() const { return m_allowPrintToFile; }
    void SetAllowPrintToFile(bool v) { m_allowPrintToFile = v; }
    bool SaveAsTemplate() const { return m_saveAsTemplate; }
    void SetSaveAsTemplate(bool v) { m_saveAsTemplate = v; }
    bool SavePrinterSetup() const { return m_savePrinterSetup; }
    void SetSavePrinterSetup(bool v) { m_savePrinterSetup = v; }
    // The document name devices show (the printer's job name, the PDF title).
    rtl::String DocumentName() const;

    // ---- owned settings ----
    TppParameterList *Parameters() const { return m_parameters.get(); }
    TppAutoSearchFields *AutoSearchFields() const { return m_autoSearchFields.get(); }
    int32_t AutoSearchFieldCount() const { return m_autoSearchFields->Count(); }
    TppAutoSearchGroups *AutoSearchGroups() const { return m_autoSearchGroups.get(); }
    TppOutlineSettings *OutlineSettings() const { return m_outline.get(); }
    TppPreviewFormSettings *PreviewFormSettings() const { return m_preview.get(); }
    TppTemplate *Template() const { return m_template.get(); }
    // Setters copy (streaming assigns the sub-objects through them).
    void SetParameters(TppParameterList *v);
    void SetAutoSearchFields(TppAutoSearchFields *v);
    void SetAutoSearchGroups(TppAutoSearchGroups *v);
    void SetOutlineSettings(TppOutlineSettings *v);
    void SetPreviewFormSettings(TppPreviewFormSettings *v);
    void SetTemplate(TppTemplate *v);

    // ---- the print flow ----
    virtual void Print();
    // The engine's print dialog, from the dialog registry ("TppCustomPrintDialog"); null
    // when ShowPrintDialog is off or no class is registered. The caller owns it.
    virtual rtl::TComponent *CreatePrintDialog();
    // After the print dialog closed (OnPrintDialogClose); the dialog is PrintDialog().
    virtual void PrintDialogClosed();
    // The search step before generation; false ends the print. The engine's step initialises
    // the search fields (BeforeAutoSearchDialogCreate) and, with ShowAutoSearchDialog, raises
    // OnAutoSearchDialogCreate and collects the values (OnGetAutoSearchValues).
    virtual bool DisplayAutoSearchDialog();
    // Generates onto the device of DeviceType (see the top of this file).
    virtual void PrintToDevices();
    // Generates onto a device the caller made (no dialogs): the tests and the library's
    // exports use it. The device is not freed.
    void PrintToDevice(TppDevice *device);

    // The engine's parts of the search step, for overrides that run them one by one.
    void DoBeforeAutoSearchDialogCreate(); // raises BeforeAutoSearchDialogCreate, Init fields
    void DoAutoSearchDialogCreated();      // raises OnAutoSearchDialogCreate
    void DoGetAutoSearchValues();          // raises OnGetAutoSearchValues
    void Cancel();                         // raises OnCancel

    // The print dialog while it is open (between CreatePrintDialog and the end of Print).
    rtl::TComponent *PrintDialog() const { return m_printDialog; }
    // The device of the running (or last) print while it exists; null otherwise.
    TppDevice *Device() const { return m_device; }
    // The device of the running print when it writes a file, else null.
    TppDevice *FileDevice() const;
    // Pages of the last generation.
    int32_t LastPageCount() const { return m_lastPageCount; }

    // Copies the settings of another report (print settings, printer setup, parameters,
    // search fields, outline and preview settings); not the bands.
    virtual void Transfer(TppReport *source);
    // Clears the last generation's state and closes what the generation opened.
    void Reset() override;

    // ---- events ----
    TppNotifyEvent OnPrintDialogCreate, OnPrintDialogClose, OnCancel;
    TppNotifyEvent BeforeAutoSearchDialogCreate, OnAutoSearchDialogCreate, OnGetAutoSearchValues;
    TppNotifyEvent BeforePrint, AfterPrint, OnPrintingComplete;
    TppNotifyEvent BeforeOpenDataPipelines, AfterOpenDataPipelines;
    TppNotifyEvent OnStartPage, OnEndPage;
    // A subreport whose layout is its own template finished loading it.
    TppNotifyEvent OnLoadTemplate;

  protected:
    // The whole generation onto m_device; what the cancel dialog's timer runs.
    void runJob();

  private:
    void runJobWithCancelDialog();
    void configureDevice(TppDevice *device);

    rtl::String m_deviceType = rtl::String(u"Screen");
    bool m_showPrintDialog = true;
    bool m_showCancelDialog = true;
    bool m_modalCancelDialog = true;
    bool m_showAutoSearchDialog = false;
    rtl::String m_textFileName, m_archiveFileName;
    bool m_allowPrintToArchive = false;
    bool m_allowPrintToFile = false;
    bool m_saveAsTemplate = false;
    bool m_savePrinterSetup = false;
    std::unique_ptr<TppParameterList> m_parameters;
    std::unique_ptr<TppAutoSearchFields> m_autoSearchFields;
    std::unique_ptr<TppAutoSearchGroups> m_autoSearchGroups;
    std::unique_ptr<TppOutlineSettings> m_outline;
    std::unique_ptr<TppPreviewFormSettings> m_preview;
    std::unique_ptr<TppTemplate> m_template;
    rtl::TComponent *m_printDialog = nullptr;
    TppDevice *m_device = nullptr;
    int32_t m_lastPageCount = 0;
    std::function<bool()> m_jobCancelled; // set while the progress dialog runs the job
};

// Registers every report class with the class registry and the components with the palette
// (idempotent). The engine calls it from a static initializer of this library; a program
// that links the engine statically without that object calls it itself.
void RegisterReportClasses();

} // namespace engine
