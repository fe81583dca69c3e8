// The main report: settings and the print flow.
#include "engine/report/TppReport.h"

#include <exception>

#include "engine/data/TppDataPipeline.h"
#include "engine/devices/TppDevice.h"
#include "engine/generation/ReportGenerator.h"
#include "engine/registry/DialogRegistry.h"
#include "engine/registry/EngineHooks.h"
#include "engine/registry/TppCustomCancelDialog.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppCustomPrintDialog.h"
#include "rtl/messageloop.h"
#include "rtl/numconv.h"

namespace engine
{

// Runs a report from its dialogs to the output device. Print settles the print dialog and the
// search values, PrintToDevices creates and configures the device, and runJob opens the pipelines,
// generates the pages and records their count. PrintToDevice enters later, with a device the
// caller supplies. The current device, print dialog and cancel callback are members that are set
// just while in use, and local guard structs reset them even when an exception leaves the scope.
// An exception from the job reaches the caller and skips the completion events.
RTL_DEFINE_CLASS(TppCustomPrintDialog, rtl::TComponent, u"ppPDlg", nullptr)

RTL_DEFINE_CLASS(TppReport, TppCustomReport, u"ppReport", [](kxrb::ClassBuilder &b) {
    using R = TppReport;
    publish<&R::DeviceType, &R::SetDeviceType>(b, u"DeviceType");
    publish<&R::ShowPrintDialog, &R::SetShowPrintDialog>(b, u"ShowPrintDialog");
    publish<&R::ShowCancelDialog, &R::SetShowCancelDialog>(b, u"ShowCancelDialog");
    publish<&R::ModalCancelDialog, &R::SetModalCancelDialog>(b, u"ModalCancelDialog");
    publish<&R::ShowAutoSearchDialog, &R::SetShowAutoSearchDialog>(b, u"ShowAutoSearchDialog");
    publish<&R::TextFileName, &R::SetTextFileName>(b, u"TextFileName");
    publish<&R::ArchiveFileName, &R::SetArchiveFileName>(b, u"ArchiveFileName");
    publish<&R::AllowPrintToArchive, &R::SetAllowPrintToArchive>(b, u"AllowPrintToArchive");
    publish<&R::AllowPrintToFile, &R::SetAllowPrintToFile>(b, u"AllowPrintToFile");
    publish<&R::SaveAsTemplate, &R::SetSaveAsTemplate>(b, u"SaveAsTemplate");
    publish<&R::SavePrinterSetup, &R::SetSavePrinterSetup>(b, u"SavePrinterSetup");
    publish<&R::Parameters, &R::SetParameters>(b, u"Parameters");
    publish<&R::AutoSearchFields, &R::SetAutoSearchFields>(b, u"AutoSearchFields");
    publish<&R::AutoSearchGroups, &R::SetAutoSearchGroups>(b, u"AutoSearchGroups");
    publish<&R::OutlineSettings, &R::SetOutlineSettings>(b, u"OutlineSettings");
    publish<&R::PreviewFormSettings, &R::SetPreviewFormSettings>(b, u"PreviewFormSettings");
    publish<&R::Template, &R::SetTemplate>(b, u"Template");
})

TppReport::TppReport(rtl::TComponent *owner)
    : TppCustomReport(owner), m_parameters(std::make_unique<TppParameterList>()),
      m_autoSearchFields(std::make_unique<TppAutoSearchFields>()),
      m_autoSearchGroups(std::make_unique<TppAutoSearchGroups>()),
      m_outline(std::make_unique<TppOutlineSettings>()),
      m_preview(std::make_unique<TppPreviewFormSettings>()),
      m_template(std::make_unique<TppTemplate>(this))
{
}

TppReport::~TppReport() = default;

void TppReport::SetDeviceType(const rtl::String &deviceType)
{
    m_deviceType = deviceType;
}

rtl::String TppReport::DocumentName() const
{
    const rtl::String &doc = PrinterSetup()->DocumentName();
    // The printer setup starts with the name "Report", so that value counts as not set. With it, a
    // report component named Invoice gives "Invoice", and an unnamed one still gives "Report".
    if (!doc.isEmpty() && doc != u"Report")
        return doc;
    return Name().isEmpty() ? doc : Name();
}

void TppReport::SetParameters(TppParameterList *v)
{
    // The content is copied into the list this report owns, so the caller keeps its own; null
    // changes nothing. The four setters below work the same way.
    if (v)
        m_parameters->Assign(v);
}
void TppReport::SetAutoSearchFields(TppAutoSearchFields *v)
{
    if (v)
        m_autoSearchFields->Assign(v);
}
void TppReport::SetAutoSearchGroups(TppAutoSearchGroups *v)
{
    if (v)
        m_autoSearchGroups->Assign(v);
}
void TppReport::SetOutlineSettings(TppOutlineSettings *v)
{
    if (v)
        m_outline->Assign(v);
}
void TppReport::SetPreviewFormSettings(TppPreviewFormSettings *v)
{
    if (v)
        m_preview->Assign(v);
}
void TppReport::SetTemplate(TppTemplate *v)
{
    if (!v || v == m_template.get())
        return;
    // The settings are copied one by one and the template object itself stays, since it was
    // constructed with this report.
    m_template->SetFileName(v->FileName());
    m_template->SetSaveTo(v->SaveTo());
    m_template->SetFormat(v->Format());
    m_template->SetDatabaseSettings(v->DatabaseSettings());
}

// ---- the print flow -----------------------------------------------------------------------

void TppReport::Print()
{
    // The preview asks nothing before it opens: printing from it is where the print dialog
    // belongs.
    if (m_showPrintDialog && !sameName(DeviceType().view(), u"Screen")) {
        rtl::Owned<rtl::TComponent> dialog(CreatePrintDialog());
        if (dialog) {
            m_printDialog = dialog.get();
            // Declared after the dialog's owner, so it is destroyed first: the member is null
            // before the dialog is deleted, on each way out of this block.
            struct Clear {
                rtl::TComponent *&dialog;
                ~Clear() { dialog = nullptr; }
            } clear{m_printDialog};
            if (OnPrintDialogCreate)
                OnPrintDialogCreate(this);
            // A dialog of another class is not shown here, and printing goes on with the report's
            // own settings.
            auto *pd = dynamic_cast<TppCustomPrintDialog *>(dialog.get());
            if (pd) {
                pd->SetReport(this);
                pd->SetModalResult(pd->ShowModal());
            }
            // The close event comes before the result is checked, so its handler runs for a
            // cancelled dialog too.
            PrintDialogClosed();
            if (pd && pd->ModalResult() != mrOk) {
                Cancel();
                return;
            }
            // Empty or zero answers leave the report's settings alone. The device type must be
            // taken over before the file name, because it decides below which of the two file
            // names is set.
            if (pd && !pd->DeviceType().isEmpty())
                SetDeviceType(pd->DeviceType());
            if (pd && pd->Copies() > 0)
                PrinterSetup()->SetCopies(pd->Copies());
            if (pd && !pd->PrinterName().isEmpty())
                PrinterSetup()->SetPrinterName(pd->PrinterName());
            if (pd && !pd->FileName().isEmpty()) {
                if (sameName(DeviceType(), u"Archive"))
                    SetArchiveFileName(pd->FileName());
                else
                    SetTextFileName(pd->FileName());
            }
        }
    }
    if (!DisplayAutoSearchDialog()) {
        Cancel();
        return;
    }
    PrintToDevices();
}

rtl::TComponent *TppReport::CreatePrintDialog()
{
    if (!m_showPrintDialog)
        return nullptr;
    return CreateDialog(rtl::String(u"TppCustomPrintDialog"), nullptr);
}

void TppReport::PrintDialogClosed()
{
    if (OnPrintDialogClose)
        OnPrintDialogClose(this);
}

void TppReport::DoBeforeAutoSearchDialogCreate()
{
    // The handler runs before the fields are initialised, so fields it adds or changes are covered
    // by the loop.
    if (BeforeAutoSearchDialogCreate)
        BeforeAutoSearchDialogCreate(this);
    for (int i = 0; i < m_autoSearchFields->Count(); ++i)
        m_autoSearchFields->Items(i)->Init();
}

void TppReport::DoAutoSearchDialogCreated()
{
    if (OnAutoSearchDialogCreate)
        OnAutoSearchDialogCreate(this);
}

void TppReport::DoGetAutoSearchValues()
{
    if (OnGetAutoSearchValues)
        OnGetAutoSearchValues(this);
}

void TppReport::Cancel()
{
    // Just raises the event; Print itself stops the flow by returning after the call.
    if (OnCancel)
        OnCancel(this);
}

bool TppReport::DisplayAutoSearchDialog()
{
    // Comes before the check below, so the fields are initialised even when the search dialog is
    // turned off.
    DoBeforeAutoSearchDialogCreate();
    if (!m_showAutoSearchDialog || m_autoSearchFields->Count() == 0)
        return true;
    DoAutoSearchDialogCreated();
    // The engine has no search dialog of its own: the values stand as they were set, and
    // the report collects them as from a confirmed dialog.
    DoGetAutoSearchValues();
    return true;
}

void TppReport::configureDevice(TppDevice *device)
{
    // The archive device is tested first because it has its own file name. It does not fall back
    // to the text file name when that one is empty.
    if (sameName(device->DeviceType().view(), u"Archive"))
        device->SetFileName(m_archiveFileName);
    else if (device->IsFileDevice())
        device->SetFileName(m_textFileName);
    // Looks at the name the device now holds, so a file device without one fails before any
    // pipeline is opened.
    if (device->IsFileDevice() && device->FileName().isEmpty())
        throw EPrintError((u"Raport \"" + DocumentName() +
                           u"\": brak nazwy pliku dla urządzenia \"" + device->DeviceType() +
                           u"\".")
                              .view());
}

void TppReport::PrintToDevices()
{
    rtl::Owned<TppDevice> device(CreateDevice(m_deviceType, nullptr));
    if (!device)
        throw EPrintError((u"Raport \"" + DocumentName() + u"\": nieznane urządzenie wydruku \"" +
                           m_deviceType + u"\".")
                              .view());
    configureDevice(device.get());
    // File and printer devices can show the cancel dialog; any other type, such as the screen,
    // runs without it whatever the setting.
    const bool useCancelDialog =
        m_showCancelDialog &&
        (device->IsFileDevice() || sameName(device->DeviceType().view(), u"Printer"));
    m_device = device.get();
    // Declared after the device's owner, so m_device is null again before the device is deleted.
    struct Clear {
        TppDevice *&device;
        ~Clear() { device = nullptr; }
    } clear{m_device};
    if (useCancelDialog)
        runJobWithCancelDialog();
    else
        runJob();
    if (AfterPrint)
        AfterPrint(this);
    if (OnPrintingComplete)
        OnPrintingComplete(this);
}

void TppReport::PrintToDevice(TppDevice *device)
{
    // The caller's device is used as it comes: no file name is assigned, no dialog is shown, and
    // it is not deleted here.
    m_device = device;
    struct Clear {
        TppDevice *&device;
        ~Clear() { device = nullptr; }
    } clear{m_device};
    runJob();
    if (AfterPrint)
        AfterPrint(this);
    if (OnPrintingComplete)
        OnPrintingComplete(this);
}

namespace
{

// Carries the report, the dialog and a caught error between the modal dialog's handler and the
// method that opened it.
struct CancelJobContext {
    TppReport *report;
    TppCustomCancelDialog *dialog;
    std::exception_ptr error;
};

} // namespace

void TppReport::runJob()
{
    // Zeroed first, so a job that fails does not leave the count of the run before.
    m_lastPageCount = 0;
    ReportGenerator gen(*this);
    // Destroyed before the generator it refers to, so the pipelines are closed on success and also
    // when opening them, a handler or the generation throws.
    struct Close {
        ReportGenerator &gen;
        ~Close() { gen.closePipelines(); }
    } close{gen};
    gen.openPipelines();
    // The data is there when the report's before-print handlers run.
    if (BeforePrint)
        BeforePrint(this);
    gen.generate(m_device, m_jobCancelled);
    m_lastPageCount = gen.pageCount();
}

void TppReport::runJobWithCancelDialog()
{
    rtl::Owned<TppCustomCancelDialog> dialog(
        CreateDialogAs<TppCustomCancelDialog>(rtl::String(u"TppCustomCancelDialog"), nullptr));
    // When no cancel dialog can be created, the job still runs, just without one.
    if (!dialog) {
        runJob();
        return;
    }
    TppCustomCancelDialog *dlg = dialog.get();
    // The cancel button is asked between pages, and the pending messages run there so that
    // the dialog stays responsive.
    m_jobCancelled = [dlg, this]() {
        // Messages are processed before the request is read, so a click already waiting in the
        // queue counts at this check and not at the next one.
        dlg->SetPrintProgress(u"Strona " + rtl::IntToStr(PrintState().absolutePageNo));
        rtl::ProcessMessages();
        return dlg->CancelRequested();
    };
    // The callback holds a plain pointer to the dialog. This guard is destroyed before the
    // dialog's owner, so the callback never outlives the dialog.
    struct Reset {
        std::function<bool()> &f;
        ~Reset() { f = nullptr; }
    } reset{m_jobCancelled};

    if (!m_modalCancelDialog) {
        dlg->Show();
        try {
            runJob();
        } catch (...) {
            // The dialog is hidden before the error travels on, so it is not left open behind an
            // error message.
            dlg->Hide();
            throw;
        }
        dlg->Hide();
        return;
    }
    // The modal path: the dialog's one-shot timer runs the job inside ShowModal; the job's
    // error is kept and raised once ShowModal has returned.
    CancelJobContext ctx{this, dlg, nullptr};
    TNotifyEvent handler;
    handler.data = &ctx;
    // The lambda captures nothing and gets its state through data. That pointer stays valid
    // because the context lives on this method's stack until ppShowModal has returned.
    handler.code = [](void *data, rtl::TObject *) {
        auto *c = static_cast<CancelJobContext *>(data);
        // An exception must not leave the handler: it would pass through the dialog's code and
        // skip CloseModal.
        try {
            c->report->runJob();
        } catch (...) {
            c->error = std::current_exception();
        }
        // Reached after success and failure alike, so the modal result says nothing about the job;
        // the stored error does.
        c->dialog->CloseModal(mrOk);
    };
    dlg->SetppOnShowModal(handler);
    dlg->ppShowModal();
    if (ctx.error)
        std::rethrow_exception(ctx.error);
}

TppDevice *TppReport::FileDevice() const
{
    // Null outside a job too, because m_device is set just while one runs.
    return m_device && m_device->IsFileDevice() ? m_device : nullptr;
}

void TppReport::Transfer(TppReport *source)
{
    if (!source || source == this)
        return;
    // Copies settings, not the run: the template settings, event handlers, current device and last
    // page count of this report stay as they are.
    m_deviceType = source->m_deviceType;
    m_showPrintDialog = source->m_showPrintDialog;
    m_showCancelDialog = source->m_showCancelDialog;
    m_modalCancelDialog = source->m_modalCancelDialog;
    m_showAutoSearchDialog = source->m_showAutoSearchDialog;
    m_textFileName = source->m_textFileName;
    m_archiveFileName = source->m_archiveFileName;
    m_allowPrintToArchive = source->m_allowPrintToArchive;
    m_allowPrintToFile = source->m_allowPrintToFile;
    m_saveAsTemplate = source->m_saveAsTemplate;
    m_savePrinterSetup = source->m_savePrinterSetup;
    SetUnits(source->Units());
    // From here on the sub-objects are copied by content, so each report goes on owning its own.
    PrinterSetup()->Assign(source->PrinterSetup());
    m_parameters->Assign(source->m_parameters.get());
    m_autoSearchFields->Assign(source->m_autoSearchFields.get());
    m_autoSearchGroups->Assign(source->m_autoSearchGroups.get());
    m_outline->Assign(source->m_outline.get());
    m_preview->Assign(source->m_preview.get());
}

void TppReport::Reset()
{
    TppCustomReport::Reset();
    m_lastPageCount = 0;
}

} // namespace engine

namespace engine::detail
{
// The extern matters: a const at namespace scope would otherwise be local to this source file and
// would not refer to the registration's variable.
extern const bool reportClassesRegistered;
// Keeps the registration's object file (and its static initializer) in every static link.
[[maybe_unused]] const bool *const keepReportClassRegistration = &reportClassesRegistered;
} // namespace engine::detail
