// The print flow: the order of its steps and events for each combination of settings, the
// progress dialog's modal path and the error kept across it.
#include <gtest/gtest.h>

#include "TestReport.h"
#include "engine/generation/ReportGenerator.h"
#include "engine/registry/DialogRegistry.h"
#include "engine/registry/TppCustomCancelDialog.h"
#include "engine/report/TppCustomPrintDialog.h"
#include "rtl/messageloop.h"

using namespace enginetest;

namespace
{

// One log for the device, the dialogs, the report and its events, so that their relative order can
// be compared. It is global because devices and dialogs are created during Print(), where a test
// has no object to hand it to.
std::vector<std::string> g_log;
// What the print dialog answers. It keeps its value between prints, so a case that shows the
// dialog sets it first.
int g_dialogResult = mrOk;

void log(const std::string &s)
{
    g_log.push_back(s);
}

// Logs each call before passing it on to the recording device, so an entry marks the start of a
// step.
class LoggingDevice : public RecordingDevice
{
  public:
    explicit LoggingDevice(rtl::TComponent *owner) : RecordingDevice(owner) {}
    void StartJob(const JobInfo &job) override
    {
        log("StartJob");
        RecordingDevice::StartJob(job);
    }
    void ReceivePage(const Page &page) override
    {
        log("Page");
        RecordingDevice::ReceivePage(page);
    }
    void EndJob() override
    {
        log("EndJob");
        RecordingDevice::EndJob();
    }
    void CancelJob() override
    {
        log("CancelJob");
        RecordingDevice::CancelJob();
    }
    rtl::String DeviceType() const override { return rtl::String(u"Logging"); }
    bool IsFileDevice() const override { return fileDevice; }
    // Static because the device doesn't exist until Print() creates it from its type name; a test
    // can only choose the answer beforehand. The destructor of Registrations sets it back to
    // false.
    static bool fileDevice;
};
bool LoggingDevice::fileDevice = false;

// Answers at once with the preset result instead of waiting for a user.
class TestPrintDialog : public TppCustomPrintDialog
{
  public:
    explicit TestPrintDialog(rtl::TComponent *owner) : TppCustomPrintDialog(owner) {}
    int ShowModal() override
    {
        log("PrintDialog.ShowModal");
        return g_dialogResult;
    }
};

// Waits like the silent dialog of unattended runs: serves messages until the job is done.
class WaitingCancelDialog : public TppCustomCancelDialog
{
  public:
    explicit WaitingCancelDialog(rtl::TComponent *owner) : TppCustomCancelDialog(owner) {}
    int ShowModal() override
    {
        log("CancelDialog.ShowModal");
        // The job runs from the messages served here, so its log entries land between the two of
        // this method. The loop ends only when the job is reported done, also after the job has
        // failed.
        while (!ShowModalHandlerDone())
            rtl::ProcessMessages();
        log("CancelDialog.Returned");
        return mrOk;
    }
};

// A report that logs its virtual steps around the engine's.
class FlowReport : public TppReport
{
  public:
    // The overrides log before calling the base class, so a step's name precedes the events that
    // the step fires.
    explicit FlowReport(rtl::TComponent *owner) : TppReport(owner) {}
    bool searchAnswer = true;
    rtl::TComponent *CreatePrintDialog() override
    {
        log("CreatePrintDialog");
        return TppReport::CreatePrintDialog();
    }
    void PrintDialogClosed() override
    {
        log("PrintDialogClosed");
        TppReport::PrintDialogClosed();
    }
    bool DisplayAutoSearchDialog() override
    {
        log("DisplayAutoSearchDialog");
        // The base call stands first so that its events fire even when the test refuses the step;
        // with the operands swapped, a false searchAnswer would skip them.
        return TppReport::DisplayAutoSearchDialog() && searchAnswer;
    }
    void PrintToDevices() override
    {
        log("PrintToDevices");
        TppReport::PrintToDevices();
    }
};

// Swaps in the test's device and dialogs for the length of a test. Declare it before the fixture:
// it is then destroyed last, when the report no longer needs the registered types.
struct Registrations {
    Registrations()
    {
        RegisterDevice(rtl::String(u"Logging"),
                       [](rtl::TComponent *o) -> TppDevice * { return new LoggingDevice(o); });
        // Registering under the base classes' names makes the print flow create these dialogs in
        // place of the standard ones.
        RegisterDialog<TestPrintDialog>(rtl::String(u"TppCustomPrintDialog"));
        RegisterDialog<WaitingCancelDialog>(rtl::String(u"TppCustomCancelDialog"));
    }
    ~Registrations()
    {
        UnregisterDevice(rtl::String(u"Logging"));
        UnregisterDialog(rtl::String(u"TppCustomPrintDialog"));
        // Puts the standard dialogs back for other tests in the same process.
        RegisterStandardDialogs();
        LoggingDevice::fileDevice = false;
    }
};

void attachEvents(TppReport &r)
{
    // The handler keeps only the pointer to the name, which is fine for the string literals passed
    // below; a temporary string's c_str() would dangle.
    auto on = [](const char *name) { return [name](rtl::TObject *) { log(name); }; };
    r.OnPrintDialogCreate = on("OnPrintDialogCreate");
    r.OnPrintDialogClose = on("OnPrintDialogClose");
    r.OnCancel = on("OnCancel");
    r.BeforeAutoSearchDialogCreate = on("BeforeAutoSearchDialogCreate");
    r.OnAutoSearchDialogCreate = on("OnAutoSearchDialogCreate");
    r.OnGetAutoSearchValues = on("OnGetAutoSearchValues");
    r.BeforePrint = on("BeforePrint");
    r.AfterPrint = on("AfterPrint");
    r.OnPrintingComplete = on("OnPrintingComplete");
    r.BeforeOpenDataPipelines = on("BeforeOpenDataPipelines");
    r.AfterOpenDataPipelines = on("AfterOpenDataPipelines");
}

// Builds a one-page list inside a FlowReport.
struct FlowFixture {
    FlowFixture() : list(3)
    {
        report = std::make_unique<FlowReport>(nullptr);
        report->SetDataPipeline(list.pipeline.get());
        auto *detail = report->EnsureBand<TppDetailBand>();
        auto *t = detail->Add<TppDBText>();
        t->SetDataPipeline(list.pipeline.get());
        t->SetDataField(rtl::String(u"name"));
        report->SetDeviceType(rtl::String(u"Logging"));
        // Off by default, so the job runs directly; the tests of the modal path switch it on.
        report->SetShowCancelDialog(false);
        attachEvents(*report);
        // Last step of the setup, so the log starts empty for every fixture, also for each case
        // within a loop.
        g_log.clear();
    }
    // Declared before the report and so destroyed after it: the report and its text refer to this
    // list's pipeline.
    ListReport list; // for its pipeline
    std::unique_ptr<FlowReport> report;
};

} // namespace

TEST(PrintFlow, OrderOfStepsAndEvents)
{
    Registrations reg;
    // The steps of a run that gets as far as printing; three records fit one page, hence a single
    // "Page". Cases that stop earlier end with "OnCancel" and have none of these.
    const std::vector<std::string> output = {"PrintToDevices",
                                             "BeforeOpenDataPipelines",
                                             "AfterOpenDataPipelines",
                                             "BeforePrint",
                                             "StartJob",
                                             "Page",
                                             "EndJob",
                                             "AfterPrint",
                                             "OnPrintingComplete"};
    // Takes the first list by value, so the shared pieces stay unchanged from case to case.
    auto join = [](std::vector<std::string> a, const std::vector<std::string> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // These two come in every case that gets past the print dialog, even with no search fields and
    // the search dialog switched off.
    const std::vector<std::string> search = {"DisplayAutoSearchDialog",
                                             "BeforeAutoSearchDialogCreate"};
    const std::vector<std::string> dialog = {"CreatePrintDialog", "OnPrintDialogCreate",
                                             "PrintDialog.ShowModal", "PrintDialogClosed",
                                             "OnPrintDialogClose"};
    struct Case {
        bool showPrintDialog;
        int dialogResult;
        bool searchFields, showSearch, searchAnswer;
        std::vector<std::string> expected;
        const char *why;
    } cases[] = {
        {false, mrOk, false, false, true, join(search, output), "no dialogs"},
        {true, mrOk, false, false, true, join(join(dialog, search), output),
         "print dialog confirmed"},
        {true, mrCancel, false, false, true, join(dialog, {"OnCancel"}),
         "print dialog cancelled: nothing printed"},
        {false, mrOk, true, true, true,
         join(join(search, {"OnAutoSearchDialogCreate", "OnGetAutoSearchValues"}), output),
         "search dialog shown and confirmed"},
        {false, mrOk, true, false, true, join(search, output),
         "search fields without the dialog: only initialised"},
        {false, mrOk, false, false, false, join(search, {"OnCancel"}),
         "search step refused: nothing printed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        FlowFixture f;
        f.report->SetShowPrintDialog(c.showPrintDialog);
        // Must be set before Print(), which creates the dialog and asks it within the same call.
        g_dialogResult = c.dialogResult;
        if (c.searchFields)
            f.report->AutoSearchFields()->Add(rtl::String(u"KLIENCI"), rtl::String(u"MIASTO"),
                                              dtString, soEqual);
        f.report->SetShowAutoSearchDialog(c.showSearch);
        f.report->searchAnswer = c.searchAnswer;
        f.report->Print();
        // The whole log is compared, so an extra, missing or misplaced step fails the case, not
        // just a wrong order of those listed.
        EXPECT_EQ(g_log, c.expected);
        // After Print() the report must hold neither the device nor the print dialog, whether the
        // run printed or was cancelled.
        EXPECT_EQ(f.report->Device(), nullptr);
        EXPECT_EQ(f.report->PrintDialog(), nullptr);
    }
}

TEST(PrintFlow, CancelDialogRunsTheJobInsideShowModalForFileOutput)
{
    Registrations reg;
    struct Case {
        bool fileDevice, showCancel;
        // The expected path: the job goes through the dialog only when the device writes a file
        // and the cancel dialog is switched on.
        bool viaDialog;
        const char *why;
    } cases[] = {
        {true, true, true, "file device with the cancel dialog"},
        {true, false, false, "cancel dialog switched off"},
        {false, true, false, "not a printer or file device: no dialog"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        FlowFixture f;
        LoggingDevice::fileDevice = c.fileDevice;
        // A file device without a file name is refused with an error, as the last test checks, so
        // the cases need some name here.
        f.report->SetTextFileName(rtl::String(u"/tmp/unused.txt"));
        f.report->SetShowPrintDialog(false);
        f.report->SetShowCancelDialog(c.showCancel);
        f.report->Print();
        // Position of the first entry with that text, or -1 when it was not logged.
        auto at = [&](const std::string &s) {
            auto it = std::find(g_log.begin(), g_log.end(), s);
            return it == g_log.end() ? -1 : int(it - g_log.begin());
        };
        if (c.viaDialog) {
            // The pipelines open only once the dialog is up, and the job ends before the dialog
            // returns. AfterPrint comes after that, outside the modal loop.
            EXPECT_LT(at("CancelDialog.ShowModal"), at("BeforeOpenDataPipelines"));
            EXPECT_LT(at("AfterOpenDataPipelines"), at("BeforePrint"));
            EXPECT_LT(at("EndJob"), at("CancelDialog.Returned"));
            EXPECT_LT(at("CancelDialog.Returned"), at("AfterPrint"));
        } else {
            EXPECT_EQ(at("CancelDialog.ShowModal"), -1);
            EXPECT_LT(at("BeforePrint"), at("EndJob"));
        }
        EXPECT_NE(at("OnPrintingComplete"), -1);
    }
}

// The error arises inside the dialog's message loop. It must be held there until ShowModal() has
// returned and then reach the caller of Print() with its type and message intact.
TEST(PrintFlow, JobErrorIsRaisedAfterShowModalReturned)
{
    Registrations reg;
    FlowFixture f;
    LoggingDevice::fileDevice = true;
    f.report->SetTextFileName(rtl::String(u"/tmp/unused.txt"));
    f.report->SetShowPrintDialog(false);
    f.report->SetShowCancelDialog(true);
    // Replaces the fixture's logging handler, so it logs the name itself before throwing.
    f.report->BeforeOpenDataPipelines = [](rtl::TObject *) {
        log("BeforeOpenDataPipelines");
        throw rtl::EDatabaseError(u"połączenie zerwane");
    };
    try {
        f.report->Print();
        // FAIL() returns from the test rather than throwing, so the handler below doesn't swallow
        // it.
        FAIL() << "no error";
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_EQ(e.Message(), rtl::String(u"połączenie zerwane"));
    }
    // Nothing may be logged once the dialog has returned: the error skips AfterPrint and whatever
    // follows it.
    EXPECT_EQ(g_log.back(), "CancelDialog.Returned");
    EXPECT_EQ(std::find(g_log.begin(), g_log.end(), "AfterPrint"), g_log.end());
}

TEST(PrintFlow, UnknownDeviceAndMissingFileNameAreClearErrors)
{
    Registrations reg;
    FlowFixture f;
    f.report->SetShowPrintDialog(false);
    // No device is registered under this name. The same report prints again below, so a failed
    // Print() has to leave it usable.
    f.report->SetDeviceType(rtl::String(u"Teleks"));
    EXPECT_THROW(f.report->Print(), EPrintError);
    // Now the type is known, but it counts as a file device and the fixture sets no file name.
    // Both failures share one exception type, so the message is checked to tell them apart.
    LoggingDevice::fileDevice = true;
    f.report->SetDeviceType(rtl::String(u"Logging"));
    try {
        f.report->Print();
        FAIL() << "no error";
    } catch (const EPrintError &e) {
        EXPECT_NE(e.Message().utf8().find("brak nazwy pliku"), std::string::npos);
    }
}
