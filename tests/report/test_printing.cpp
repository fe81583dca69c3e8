// Printing a TkxReport: the output gate, the host hooks around a print and which of their
// errors end it, the print-dialog veto and what it leaves behind, the report-server notice,
// the file devices (a real "ReportTextFile" and "PDF", read back) and the export file names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "bridge/HostProcResolver.h"
#include "components/myChkBox.h"
#include "engine/data/TppMemoryPipeline.h"
#include "engine/devices/TppDevice.h"
#include "engine/registry/DialogRegistry.h"
#include "engine/registry/TppCustomCancelDialog.h"
#include "engine/report/TppCustomPrintDialog.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppSubReport.h"
#include "kxrb/exports.h"
#include "report/kxReport.h"
#include "report/kxServerMode.h"
#include "rtl/messageloop.h"

namespace fs = std::filesystem;
using namespace engine;

namespace
{

// ---- what the host sees -------------------------------------------------------------------

std::vector<std::string> g_log;
std::string g_throwIn;     // the hook that raises an error, if any
int g_deleteIndex = -1;    // the entry the print-dialog hook removes (-1: none)
bool g_hookRaises = false; // the print-dialog hook raises after removing
// What the counting print dialog returns from ShowModal: mrOk lets the print go on, and mrCancel
// plays a user closing the dialog.
int g_printDialogResult = mrOk;
// Back at 0 after a print, it shows that the dialog was freed on that path, including after a veto
// or an error.
int g_printDialogsAlive = 0; // print dialogs created and not yet freed
// Counts up only, so it tells whether a progress dialog was created at all and not whether one
// still exists.
int g_cancelDialogsMade = 0;
bool g_disconnectRaises = false;

// Records the name before raising, so the log also holds the hook that failed.
void logAndMaybeThrow(const std::string &name)
{
    g_log.push_back(name);
    if (g_throwIn == name)
        throw std::runtime_error("host hook " + name + " failed");
}

// The name to log travels in the data pointer of the method, which lets one function serve as
// several different hooks.
void KXRB_CALL hook(void *data)
{
    logAndMaybeThrow(static_cast<const char *>(data));
}

TProcedureOfObject hookNamed(const char *name)
{
    // The data field is a pointer to non-const, hence the cast; hook() only reads through it. The
    // name must live as long as the hook is set, which the string literals used by the callers do.
    return TProcedureOfObject{reinterpret_cast<void *>(&hook), const_cast<char *>(name)};
}

// The print-dialog hook as a host writes it: it reaches the list only through the class
// descriptor of the sender, by name.
const KxMethodInfo *methodOf(void *obj, std::u16string_view name)
{
    // Starts at the object's own class and climbs to its ancestors, so a method of a derived class
    // is found before one of the same name higher up.
    for (const KxClassDescriptor *c = kxClassOf(obj); c; c = c->parent)
        for (int i = 0; i < c->methodCount; ++i)
            if (name == c->methods[i].name)
                return &c->methods[i];
    return nullptr;
}

// Reads the list's Count as a published property, climbing the class descriptors like methodOf. If
// no class in the chain has such a property the answer is -1, and a loop over the entries does not
// run.
int32_t listCount(void *list)
{
    for (const KxClassDescriptor *c = kxClassOf(list); c; c = c->parent)
        for (int i = 0; i < c->propertyCount; ++i)
            if (std::u16string_view(u"Count") == c->properties[i].name) {
                int32_t n = -1;
                c->properties[i].get(list, &n);
                return n;
            }
    return -1;
}

void *g_hookSender = nullptr;
// Raw addresses copied while the hook runs. By the time the test looks at them the dialog has been
// freed, so they may be compared but not followed.
std::vector<void *> g_hookEntries;
std::u16string g_hookDialogClass; // read while the dialog is alive

// The first argument is the method's data pointer, null in these tests; the second is the list
// that holds the report and the dialog. The hook notes the entries, then deletes one or raises an
// error as the globals ask.
void KXRB_CALL printDialogHook(void *, void *sender)
{
    g_log.push_back("print-dialog-hook");
    g_hookSender = sender;
    g_hookEntries.clear();
    // The descriptor keeps the code as an untyped pointer. The cast must repeat the real signature
    // and calling convention, with the list itself as first argument.
    auto items =
        reinterpret_cast<void *(KXRB_CALL *)(void *, int32_t)>(methodOf(sender, u"Items")->code);
    // Runs before the deletion below, so the recorded entries show the list as the hook received
    // it.
    for (int32_t i = 0; i < listCount(sender); ++i)
        g_hookEntries.push_back(items(sender, i));
    // The dialog is expected as the second of two entries. With another layout the class name
    // stays empty, and the test comparing it fails instead of reading a wrong entry.
    g_hookDialogClass = g_hookEntries.size() == 2 && g_hookEntries[1]
                            ? kxClassOf(g_hookEntries[1])->className
                            : u"";
    // Index 0 takes out the report and index 1 the dialog; the report has to treat either as a
    // veto.
    if (g_deleteIndex >= 0)
        reinterpret_cast<void(KXRB_CALL *)(void *, int32_t)>(methodOf(sender, u"Delete")->code)(
            sender, g_deleteIndex);
    // Comes after the deletion, so that a veto and an error can arrive from the same call.
    if (g_hookRaises)
        throw std::runtime_error("host veto failed");
}

void KXRB_CALL canForceDisconnectSet(uint8_t value)
{
    // Logged before the error, so the log shows that the notice was sent even when it fails.
    g_log.push_back(value ? "disconnect(true)" : "disconnect(false)");
    if (g_disconnectRaises)
        throw std::runtime_error("connection manager failed");
}

bool g_withDisconnectProc = true;

// Knows a single name. For other names, or with the flag off, entry is left untouched, which is
// how a host without the procedure looks to the library.
void KXRB_CALL resolver(const char16_t *name, KxVariant *entry)
{
    if (g_withDisconnectProc &&
        std::u16string_view(name) == u"zg_UTF8ConnectionManager.CanForceDisconnect_set")
        kxVariantSetPointer(entry, reinterpret_cast<void *>(&canForceDisconnectSet));
}

// ---- engine dialogs that count ------------------------------------------------------------

class CountingPrintDialog : public TppCustomPrintDialog
{
  public:
    explicit CountingPrintDialog(rtl::TComponent *owner) : TppCustomPrintDialog(owner)
    {
        ++g_printDialogsAlive;
    }
    ~CountingPrintDialog() override { --g_printDialogsAlive; }
    // Shows no window. It logs the call and returns at once with the answer the test has chosen,
    // so prints with a dialog can run unattended.
    int ShowModal() override
    {
        g_log.push_back("print-dialog");
        return g_printDialogResult;
    }
};

class CountingCancelDialog : public TppCustomCancelDialog
{
  public:
    explicit CountingCancelDialog(rtl::TComponent *owner) : TppCustomCancelDialog(owner)
    {
        ++g_cancelDialogsMade;
    }
    int ShowModal() override
    {
        // Handles messages until the handler reports that it is done, as a modal loop would, but
        // without a window waiting for a user.
        while (!ShowModalHandlerDone())
            rtl::ProcessMessages();
        return mrOk;
    }
};

// Opened in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an
// empty string, and the searches in the tests then fail.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads the text back with the pdftotext command, whose output comes through a pipe. Its error
// output is discarded: if the tool or the file is not there, the result is empty and the text
// checks fail.
std::string pdfText(const fs::path &pdf)
{
    std::string out;
    const std::string cmd = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        // The buffer is not null-terminated, so the number of bytes read is passed to append.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// A contractor list over an in-memory pipeline: title label, one data text per record.
class PrintingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // These globals outlive a test, so they are put back here; a value left over from the test
        // before would otherwise change which hooks fail or what a dialog answers.
        g_log.clear();
        g_throwIn.clear();
        g_deleteIndex = -1;
        g_hookRaises = false;
        g_printDialogResult = mrOk;
        g_printDialogsAlive = 0;
        g_cancelDialogsMade = 0;
        g_disconnectRaises = false;
        g_withDisconnectProc = true;
        // Set before the report is created, because the constructor already looks up a host
        // procedure.
        kx::SetResolver(&resolver);
        // The report obtains its dialogs by class name from the registry, so registering the
        // counting classes under the engine's names is enough to replace both.
        RegisterDialog<CountingPrintDialog>(rtl::String(u"TppCustomPrintDialog"));
        RegisterDialog<CountingCancelDialog>(rtl::String(u"TppCustomCancelDialog"));

        // The process id and the test name keep parallel runs and different tests from writing to
        // the same files.
        dir = fs::temp_directory_path() /
              ("kxrb_printing_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);

        report.reset(new TkxReport(nullptr));
        // Owned by the report, so the raw pointer in the fixture is not freed separately and is
        // dead once the report is reset.
        pipeline = new TppMemoryPipeline(report.get());
        pipeline->SetName(rtl::String(u"plKontrahenci"));
        pipeline->AddField(rtl::String(u"NAZWA"), dtString);
        for (const char16_t *name : {u"Alfa Sp. z o.o.", u"Beta S.A.", u"Gamma"})
            pipeline->AddRow({rtl::Variant(rtl::String(name))});
        report->SetDataPipeline(pipeline);

        auto *title = report->EnsureBand<TppTitleBand>();
        // Heights are in thousandths of a millimetre: the title band is 10 mm high and the detail
        // band below 6 mm.
        title->SetmmHeight(10000);
        auto *caption = title->Add<TppLabel>();
        caption->SetCaption(rtl::String(u"Lista kontrahentow"));
        caption->SetBounds(0, 0, 80, 6);
        auto *detail = report->EnsureBand<TppDetailBand>();
        detail->SetmmHeight(6000);
        auto *name = detail->Add<TppDBText>();
        name->SetDataPipeline(pipeline);
        name->SetDataField(rtl::String(u"NAZWA"));
        name->SetBounds(0, 0, 80, 5);
    }

    void TearDown() override
    {
        // The report goes first, while the resolver and the output directory it may use are still
        // there.
        report.reset();
        UnregisterDialog(rtl::String(u"TppCustomPrintDialog"));
        RegisterStandardDialogs();
        // The server mode is kept outside the report, and one test turns it on. Left on, it would
        // add "disconnect(true)" to the logs of later tests.
        kxServerMode::detail::resetForTests();
        kx::SetResolver(nullptr);
        // With an error code remove_all does not throw, so a directory that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Each of the five hooks logs its own name, so g_log shows the order in which they ran. The
    // hook for the print dialog is not among them; tests that need it set it themselves.
    void setAllHooks()
    {
        report->SetOnStartProcDef(hookNamed("before-open"));
        report->SetOnStopProcDef(hookNamed("after-open"));
        report->SetBeforePrintExt(hookNamed("before-print"));
        report->SetAfterPrintExt(hookNamed("after-print"));
        report->SetPrintingComplete(hookNamed("printing-complete"));
    }

    // Sets the output name on the report and returns the same path for the checks. The PDF device
    // takes its file name from here too.
    fs::path textFile(const std::string &name)
    {
        fs::path p = dir / name;
        report->SetTextFileName(rtl::String::fromUtf8(p.string()));
        return p;
    }

    fs::path dir;
    rtl::Owned<TkxReport> report;
    TppMemoryPipeline *pipeline = nullptr;
};

// ---- the output and the hooks -------------------------------------------------------------

TEST_F(PrintingTest, ReportTextFileHoldsTheRecordsAndTheHooksRunInTheEnginesOrder)
{
    setAllHooks();
    const fs::path out = textFile("lista.txt");
    // The first argument names the device, the second asks for the print dialog. With false
    // neither the dialog nor its hook is used.
    ASSERT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), false));

    const std::string text = readFile(out);
    for (const char *expected : {"Lista kontrahentow", "Alfa Sp. z o.o.", "Beta S.A.", "Gamma"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    // The road of a typical print: the pipelines open, then the print runs.
    EXPECT_EQ(g_log, (std::vector<std::string>{"before-open", "after-open", "before-print",
                                               "after-print", "printing-complete"}));
    // Drukuj returns true even when the user cancels or the host vetoes, as later tests show, so
    // this flag is what tells that a print took place.
    EXPECT_TRUE(report->GetWasPrint());
    EXPECT_FALSE(report->GetLastPrintDialogCanceled());
    // The device exists only while it prints.
    EXPECT_EQ(report->GetFileDevice(), nullptr);
}

TEST_F(PrintingTest, PdfHoldsTheRecords)
{
    const fs::path out = textFile("lista.pdf");
    ASSERT_TRUE(report->Drukuj(rtl::String(u"PDF"), false));
    // The records are searched in the extracted text, because the text inside a PDF need not be
    // stored as readable bytes.
    const std::string text = pdfText(out);
    for (const char *expected : {"Lista kontrahentow", "Alfa Sp. z o.o.", "Beta S.A.", "Gamma"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    EXPECT_TRUE(report->GetWasPrint());
}

TEST_F(PrintingTest, ErrorsOfTheObservingHooksAreSwallowedTheOthersEndThePrint)
{
    struct Case {
        const char *hook;
        bool propagates;
    };
    // The hooks around the print itself merely observe it, so their errors are dropped. The two
    // around the opening of the pipelines come before there is any output, and their errors reach
    // the caller.
    const Case cases[] = {
        {"before-print", false}, {"after-print", false}, {"printing-complete", false},
        {"before-open", true},   {"after-open", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hook);
        // One report serves all the rows, so the log is emptied to keep the last entry of an
        // earlier row from passing the check on the final hook.
        g_log.clear();
        g_throwIn = c.hook;
        setAllHooks();
        const fs::path out = textFile(std::string(c.hook) + ".txt");
        if (c.propagates) {
            EXPECT_THROW(report->Drukuj(rtl::String(u"ReportTextFile"), false), std::runtime_error);
            // The rows before this one printed successfully, so false also shows that the flag is
            // cleared when a new print starts.
            EXPECT_FALSE(report->GetWasPrint());
            // A failed job leaves no half-written file.
            EXPECT_FALSE(fs::exists(out));
        } else {
            EXPECT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), false));
            EXPECT_TRUE(report->GetWasPrint());
            EXPECT_TRUE(fs::exists(out));
            // Every later hook still ran.
            EXPECT_EQ(g_log.back(), "printing-complete");
        }
    }
}

TEST_F(PrintingTest, WithoutAllowPrintOnlyThePreviewPrints)
{
    report->SetAllowPrint(false);
    setAllHooks();
    const fs::path out = textFile("lista.txt");

    // Even the screen is refused when asked for through Drukuj; the permission does not look at
    // the device there. Preview() below is the way that stays open.
    EXPECT_FALSE(report->Drukuj(rtl::String(u"Screen"), false));
    EXPECT_FALSE(report->Drukuj(rtl::String(u"ReportTextFile"), false));
    // The refusal comes before the pipelines are opened, so not even the first hook has run.
    EXPECT_TRUE(g_log.empty());

    // A direct print to a device other than the screen returns without output or error.
    report->SetDeviceType(rtl::String(u"ReportTextFile"));
    // Set by hand, so that the false expected after Print() proves that Print() itself cleared it.
    report->SetWasPrint(true);
    EXPECT_NO_THROW(report->Print());
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(report->GetWasPrint()) << "Print clears it before the gate";
    EXPECT_TRUE(g_log.empty());

    EXPECT_TRUE(report->Preview());
    EXPECT_EQ(report->DeviceType(), u"Screen");
    EXPECT_TRUE(report->GetWasPrint());
    EXPECT_GT(report->LastPageCount(), 0);
}

TEST_F(PrintingTest, PreviewAppliesTheOutlineSettingAndLeavesShowPrintDialog)
{
    // Moved to false before two previews, so the last check would notice a preview that turned the
    // dialog back on.
    report->SetShowPrintDialog(false);
    report->SetOutlineSettingsVisible(true);
    ASSERT_TRUE(report->Preview());
    // The pointer is kept across both previews; the settings object is changed in place and not
    // replaced.
    const TppOutlineSettings *o = report->OutlineSettings();
    EXPECT_TRUE(o->CreateNode() && o->CreatePageNodes() && o->Enabled() && o->Visible());
    report->SetOutlineSettingsVisible(false);
    ASSERT_TRUE(report->Preview());
    // The four switches move together with the one flag. Joining them with || means that a single
    // one left on fails the check.
    EXPECT_FALSE(o->CreateNode() || o->CreatePageNodes() || o->Enabled() || o->Visible());
    EXPECT_FALSE(report->ShowPrintDialog());
}

// ---- the print dialog ---------------------------------------------------------------------

TEST_F(PrintingTest, TheHookSeesTheReportAndTheDialogInThisOrder)
{
    report->SetDoAfterCreatePrintDialog(
        ::TNotifyEvent{reinterpret_cast<void *>(&printDialogHook), nullptr});
    textFile("lista.txt");
    ASSERT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), true));
    ASSERT_EQ(g_hookEntries.size(), 2u);
    // The list holds untyped pointers, so the report is compared through its KxObject base; a
    // pointer to another base need not have the same address.
    EXPECT_EQ(g_hookEntries[0], static_cast<kxrb::KxObject *>(report.get()));
    EXPECT_EQ(g_hookDialogClass, u"TppCustomPrintDialog");
    // The hook runs before the dialog is shown, which is what allows a veto to keep it from
    // appearing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"print-dialog-hook", "print-dialog"}));
    EXPECT_EQ(g_printDialogsAlive, 0);
}

TEST_F(PrintingTest, AVetoStopsThisPrintAndSilencesTheCancelDialogOfLaterOnes)
{
    setAllHooks();
    report->SetDoAfterCreatePrintDialog(
        ::TNotifyEvent{reinterpret_cast<void *>(&printDialogHook), nullptr});
    // A normal print first: the progress dialog is used.
    fs::path out = textFile("first.txt");
    ASSERT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), true));
    EXPECT_TRUE(fs::exists(out));
    // The reference for the rest of the test: an ordinary print creates one progress dialog, so a
    // count of 0 later means it was suppressed.
    EXPECT_EQ(g_cancelDialogsMade, 1);

    // Either entry removed calls printing off.
    for (int removed : {1, 0}) {
        SCOPED_TRACE(removed);
        g_log.clear();
        g_deleteIndex = removed;
        // A veto leaves this off, so it is turned on again in each round; otherwise the second
        // round would find false without the veto having done anything.
        report->SetShowCancelDialog(true);
        out = textFile("vetoed" + std::to_string(removed) + ".txt");
        // A veto is not reported as a failure: the call returns true, and a caller has to ask
        // GetWasPrint() whether anything was printed.
        EXPECT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), true));
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(report->GetWasPrint());
        EXPECT_EQ(g_printDialogsAlive, 0) << "the vetoed dialog is freed";
        EXPECT_FALSE(report->ShowCancelDialog());
        EXPECT_FALSE(report->BreakPrinting()) << "the suppressed step clears it";
        // Of the hooks set above, none ran: after the veto the dialog is not shown and the
        // pipelines are not even opened.
        EXPECT_EQ(g_log, (std::vector<std::string>{"print-dialog-hook"}));
    }

    // The next print with a hook that removes nothing works, without a progress dialog.
    g_deleteIndex = -1;
    // The first print of this test counted one dialog, so the counter starts again from zero for
    // the print that follows the vetoes.
    g_cancelDialogsMade = 0;
    out = textFile("after.txt");
    ASSERT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), true));
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(report->GetWasPrint());
    // The switch turned off by the last veto stays off for later prints until somebody sets it
    // again, even though this print itself succeeds.
    EXPECT_EQ(g_cancelDialogsMade, 0);
    EXPECT_FALSE(report->ShowCancelDialog());
}

TEST_F(PrintingTest, AnErrorOfTheHookPropagatesAfterTheCleanUp)
{
    report->SetDoAfterCreatePrintDialog(
        ::TNotifyEvent{reinterpret_cast<void *>(&printDialogHook), nullptr});
    g_hookRaises = true;
    // With -1 the hook only raises the error; with 1 it first removes the dialog and then raises,
    // so a veto and an error come together.
    for (int removed : {-1, 1}) {
        SCOPED_TRACE(removed);
        g_deleteIndex = removed;
        report->SetShowCancelDialog(true);
        const fs::path out = textFile("lista.txt");
        EXPECT_THROW(report->Drukuj(rtl::String(u"ReportTextFile"), true), std::runtime_error);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(g_printDialogsAlive, 0) << "no dialog is left behind";
        // An error alone changes nothing: the row with -1 expects the progress dialog still on and
        // no pending break. The row with 1 expects the opposite of both.
        EXPECT_EQ(report->ShowCancelDialog(), removed < 0);
        // A veto that came with the error still suppresses the next output step once.
        EXPECT_EQ(report->BreakPrinting(), removed >= 0);
        // The hook is disarmed, so that what happens in the follow-up print is due to the pending
        // break and not to a new error or veto.
        g_hookRaises = false;
        g_deleteIndex = -1;
        if (removed >= 0) {
            // The call returns true but writes no file, because the break left by the veto is used
            // up by this print.
            EXPECT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), false));
            EXPECT_FALSE(fs::exists(out));
        }
        // Armed again for the next row, which needs the error as well.
        g_hookRaises = true;
    }
}

TEST_F(PrintingTest, ADialogClosedWithoutOkIsRemembered)
{
    const fs::path out = textFile("lista.txt");
    g_printDialogResult = mrCancel;
    // Closing the dialog without OK is no error: the call returns true and the cancel shows only
    // in the flag, the absent file and GetWasPrint().
    EXPECT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), true));
    EXPECT_TRUE(report->GetLastPrintDialogCanceled());
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(report->GetWasPrint());

    // A second, confirmed print shows that the flag describes the last dialog and does not stay
    // set.
    g_printDialogResult = mrOk;
    EXPECT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), true));
    EXPECT_FALSE(report->GetLastPrintDialogCanceled());
    EXPECT_TRUE(fs::exists(out));
}

// ---- report-server mode -------------------------------------------------------------------

TEST_F(PrintingTest, ReportServerModeTellsTheConnectionManagerBeforeTheAfterPrintHook)
{
    report->SetAfterPrintExt(hookNamed("after-print"));
    textFile("lista.txt");

    ASSERT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), false));
    EXPECT_EQ(g_log, (std::vector<std::string>{"after-print"})) << "mode off: no notice";

    // Turns the mode on for the rest of this test; TearDown resets it.
    RB_GoSerwerRaportowMode();
    EXPECT_TRUE(kxServerMode::SerwerRaportowMode());
    struct Case {
        bool procPresent, procRaises;
        std::vector<std::string> log;
    };
    // The notice goes out before the host's hook, and neither an error in it nor a host without
    // the procedure stops the hook or the print. Without the procedure the log holds just the
    // hook.
    const Case cases[] = {
        {true, false, {"disconnect(true)", "after-print"}},
        // A failing notice is swallowed and still lets the host's hook run.
        {true, true, {"disconnect(true)", "after-print"}},
        {false, false, {"after-print"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.procPresent << c.procRaises);
        g_log.clear();
        // Both switches are read when the call is made, so they take effect on a report that
        // already exists.
        g_withDisconnectProc = c.procPresent;
        g_disconnectRaises = c.procRaises;
        EXPECT_TRUE(report->Drukuj(rtl::String(u"ReportTextFile"), false));
        EXPECT_EQ(g_log, c.log);
        EXPECT_TRUE(report->GetWasPrint());
    }
}

// ---- devices ------------------------------------------------------------------------------

int32_t g_gridSeen[2];

// Runs as the before-print hook with the report as its data. The grid has to be set here, since
// the file device exists only during the print.
void KXRB_CALL setGridInBeforePrint(void *data)
{
    auto *r = static_cast<TkxReport *>(data);
    r->FileDevice_CharacterGrid(40, 20);
}

void KXRB_CALL readGridInAfterPrint(void *data)
{
    // The after-print hook is still early enough to see the device. A null device gives -1, which
    // cannot be mistaken for a real grid size.
    auto *r = static_cast<TkxReport *>(data);
    TppDevice *d = r->GetFileDevice();
    g_gridSeen[0] = d ? d->CharactersPerLine() : -1;
    g_gridSeen[1] = d ? d->LinesPerPage() : -1;
}

TEST_F(PrintingTest, TheCharacterGridGoesOnlyToTheReportTextFileDevice)
{
    // The data pointer is stored as a TkxReport pointer and cast back to exactly that type in the
    // hook, so the round trip through void* keeps the address.
    report->SetBeforePrintExt(
        TProcedureOfObject{reinterpret_cast<void *>(&setGridInBeforePrint), report.get()});
    report->SetAfterPrintExt(
        TProcedureOfObject{reinterpret_cast<void *>(&readGridInAfterPrint), report.get()});
    struct Case {
        const char16_t *device;
        const char *file;
        int32_t characters, lines;
    };
    // Both rows ask for a grid of 40 by 20. The text file device takes it, while the PDF device
    // keeps its own 120 by 66.
    const Case cases[] = {{u"ReportTextFile", "grid.txt", 40, 20}, {u"PDF", "grid.pdf", 120, 66}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared so that the numbers of the row before cannot pass for this one when the hook
        // does not run.
        g_gridSeen[0] = g_gridSeen[1] = 0;
        textFile(c.file);
        ASSERT_TRUE(report->Drukuj(rtl::String(c.device), false));
        EXPECT_EQ(g_gridSeen[0], c.characters);
        EXPECT_EQ(g_gridSeen[1], c.lines);
    }
    // Without a running print there is no device to set.
    EXPECT_NO_THROW(report->FileDevice_CharacterGrid(10, 10));
}

TEST_F(PrintingTest, PrinterNameIsThePrinterSetupsOne)
{
    EXPECT_EQ(report->Printer_PrinterName(), report->PrinterSetup()->PrinterName());
    report->PrinterSetup()->SetPrinterName(rtl::String(u"Kasa fiskalna"));
    EXPECT_EQ(report->Printer_PrinterName(), u"Kasa fiskalna");
}

// ---- the character-grid label ------------------------------------------------------------

// Stands in for the text-printer grid label: the report finds it by its class name and reads
// its two published grid properties, as it does for the real one.
class GridLabelStandIn : public TppLabel
{
  public:
    explicit GridLabelStandIn(rtl::TComponent *owner) : TppLabel(owner) {}
    static const KxClassDescriptor *staticClass();
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return staticClass(); }
    int32_t CharactersPerLine() const { return characters; }
    int32_t LinesPerPage() const { return lines; }
    // Plain members that a test fills directly; the report reads them through the published
    // properties that call the two getters above.
    int32_t characters = 0, lines = 0;
};

const KxClassDescriptor *GridLabelStandIn::staticClass()
{
    // The descriptor carries the class name the search looks for, not the C++ name of this class,
    // and links to TppLabel as parent. It is built once and shared by all instances.
    static const KxClassDescriptor *const d = rtl::buildClass(
        u"TppCharacterGridLabel", u"test", TppLabel::staticClass(), [](kxrb::ClassBuilder &b) {
            // The names given here are what the report asks for, so they must match exactly; the
            // C++ names of the getters do not matter to it.
            b.property<&GridLabelStandIn::CharactersPerLine>(u"CharactersPerLine");
            b.property<&GridLabelStandIn::LinesPerPage>(u"LinesPerPage");
        });
    return d;
}

// Has a class name of its own, with the grid label as parent descriptor. It is found only if the
// search climbs the parents instead of comparing just the object's own name.
class DerivedGridLabel : public GridLabelStandIn
{
  public:
    explicit DerivedGridLabel(rtl::TComponent *owner) : GridLabelStandIn(owner) {}
    static const KxClassDescriptor *staticClass()
    {
        static const KxClassDescriptor *const d =
            rtl::buildClass(u"TppMyGridLabel", u"test", GridLabelStandIn::staticClass(), nullptr);
        return d;
    }
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return staticClass(); }
};

TEST(CharacterGridLabelExist, TheFirstGridLabelMainReportFirst)
{
    rtl::Owned<TkxReport> report(new TkxReport(nullptr));
    // Preset to -1, so the checks after the failed search show that it leaves its out-parameters
    // alone.
    int32_t characters = -1, lines = -1;
    EXPECT_FALSE(report->CharacterGridLabelExist(characters, lines));
    EXPECT_EQ(characters, -1);
    EXPECT_EQ(lines, -1);

    auto *detail = report->EnsureBand<TppDetailBand>();
    // An ordinary label, which the search has to pass over.
    detail->Add<TppLabel>();
    auto *inSub = detail->Add<TppSubReport>()
                      ->ChildReport()
                      ->EnsureBand<TppTitleBand>()
                      ->Add<DerivedGridLabel>();
    inSub->characters = 136;
    inSub->lines = 72;
    EXPECT_TRUE(report->CharacterGridLabelExist(characters, lines));
    EXPECT_EQ(characters, 136) << "a descendant in a subreport";
    EXPECT_EQ(lines, 72);

    // The main report's bands come before any subreport, whatever band holds the subreport.
    auto *inMain = report->EnsureBand<TppSummaryBand>()->Add<GridLabelStandIn>();
    // Placed in the summary band, after the detail band that holds the subreport. If the bands
    // were searched depth first, the result would still be 136 by 72; instead 80 by 66 is
    // expected.
    inMain->characters = 80;
    inMain->lines = 66;
    EXPECT_TRUE(report->CharacterGridLabelExist(characters, lines));
    EXPECT_EQ(characters, 80);
    EXPECT_EQ(lines, 66);
}

// ---- the report-server condition ----------------------------------------------------------

TEST(TestInOutCondition, TheCheckedConditionBoxOfTheMainReport)
{
    struct Case {
        const char *why;
        bool bands;
        const char16_t *boxName; // null: no check box
        bool checked;
        bool inSubreport;
        bool expected;
    };
    // The condition holds for a report without bands, or when the main report has a checked box
    // with the expected user name, compared without regard to case. Another box, an unchecked one
    // or one inside a subreport does not count.
    const Case cases[] = {
        {"no bands", false, nullptr, false, false, true},
        {"bands, no check box", true, nullptr, false, false, false},
        {"condition box unchecked", true, u"Warunek_Serwer_Rap", false, false, false},
        {"condition box checked, mixed case name", true, u"Warunek_Serwer_Rap", true, false, true},
        {"another checked box", true, u"Inny", true, false, false},
        {"condition box only in a subreport", true, u"WARUNEK_SERWER_RAP", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        rtl::Owned<TkxReport> report(new TkxReport(nullptr));
        if (c.bands) {
            auto *detail = report->EnsureBand<TppDetailBand>();
            // A label with the very name that is searched for: the name alone must not satisfy the
            // condition, since only a check box can be checked.
            detail->Add<TppLabel>()->SetUserName(rtl::String(u"WARUNEK_SERWER_RAP"));
            if (c.boxName) {
                TppBand *band = detail;
                // The box moves into the subreport's detail band, while everything else in the row
                // stays as for a box that would be accepted.
                if (c.inSubreport)
                    band = detail->Add<TppSubReport>()->ChildReport()->EnsureBand<TppDetailBand>();
                auto *box = band->Add<TmyCheckBox>();
                box->SetUserName(rtl::String(c.boxName));
                box->SetChecked(c.checked);
            }
        }
        EXPECT_EQ(report->TestInOutCondition(), c.expected);
    }
}

// ---- export file names --------------------------------------------------------------------

TEST(PrefixSufixToFileName, PrefixAndSuffixRenameTheFileAndNeverMoveIt)
{
    struct Case {
        const char *why;
        const char16_t *fileName, *prefix, *suffix;
        const char16_t *expected;
        // Last and with a default, so that only the row about a non-string prefix has to name a
        // type.
        TppDataType prefixType = dtString;
    };
    // The directory and the last extension are kept, and the new parts go around the rest of the
    // name. Each forbidden character becomes one underscore: prefix a/b:c turns into a_b_c, so
    // list.pdf with suffix _2022 becomes a_b_clist_2022.pdf. Since both separators are replaced, a
    // prefix or suffix cannot add a directory. A name made of dots alone is changed too, as ".."
    // would name a directory.
    const Case cases[] = {
        {"the documented example", u"C:\\out\\list.pdf", u"a/b:c", u"_2022",
         u"C:\\out\\a_b_clist_2022.pdf"},
        {"a prefix that is not a string is ignored", u"C:\\out\\list.pdf", u"7", u"_2022",
         u"C:\\out\\list_2022.pdf", dtInteger},
        {"no parameters set", u"/tmp/out/list.pdf", u"", u"", u"/tmp/out/list.pdf"},
        {"no extension: no trailing dot", u"/tmp/out/list", u"P_", u"_S", u"/tmp/out/P_list_S"},
        {"no directory: none added", u"list.txt", u"P_", u"", u"P_list.txt"},
        {"only the last dot starts the extension", u"/tmp/a.b/list.2022.pdf", u"", u"_x",
         u"/tmp/a.b/list.2022_x.pdf"},
        {"every forbidden character", u"/tmp/list.pdf", u"<>:\"/\\|?*", u"",
         u"/tmp/_________list.pdf"},
        {"control characters", u"/tmp/list.pdf", u"a\tb\nc", u"\r", u"/tmp/a_b_clist_.pdf"},
        {"climbing out of the directory", u"/srv/out/list.pdf", u"../../etc/", u"",
         u"/srv/out/.._.._etc_list.pdf"},
        {"climbing out with backslashes", u"C:\\out\\list.pdf", u"..\\..\\Windows\\", u"",
         u"C:\\out\\.._.._Windows_list.pdf"},
        {"a suffix that is a path", u"/srv/out/list.pdf", u"", u"/../../x",
         u"/srv/out/list_.._.._x.pdf"},
        {"an absolute prefix", u"/srv/out/list.pdf", u"/etc/passwd#", u"",
         u"/srv/out/_etc_passwd#list.pdf"},
        {"a drive prefix", u"list.pdf", u"D:", u"", u"D_list.pdf"},
        {"dots as the whole name would name a directory", u"/srv/out/", u"..", u"", u"/srv/out/__"},
        {"a dot name with a suffix", u"/srv/out/.", u"", u".", u"/srv/out/_."},
        {"dots next to a real name are a name", u"/srv/out/list.pdf", u"..", u"",
         u"/srv/out/..list.pdf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // A new report for each row, so a type or value set by one row does not reach the next.
        rtl::Owned<TkxReport> report(new TkxReport(nullptr));
        TppParameter *prefix = report->Parameters()->Find(u"kxFileNamePrefix");
        TppParameter *suffix = report->Parameters()->Find(u"kxFileNameSufix");
        ASSERT_TRUE(prefix && suffix);
        // The type is set before the value. In the row with dtInteger the prefix 7 is ignored
        // while the suffix still applies, giving list_2022.pdf.
        prefix->SetDataType(c.prefixType);
        prefix->SetValue(rtl::Variant(rtl::String(c.prefix)));
        suffix->SetValue(rtl::Variant(rtl::String(c.suffix)));
        EXPECT_EQ(report->PrefixSufixToFileName(rtl::String(c.fileName)).utf8(),
                  rtl::String(c.expected).utf8());
    }
}

TEST(PrefixSufixToFileName, TheFileNameParametersAreEnsuredButNotOverwritten)
{
    rtl::Owned<TkxReport> report(new TkxReport(nullptr));
    for (const char16_t *name : {u"kxFileNamePrefix", u"kxFileNameSufix"}) {
        const TppParameter *p = report->Parameters()->Find(name);
        ASSERT_NE(p, nullptr) << rtl::String(name).utf8();
        EXPECT_EQ(p->DataType(), dtString);
        EXPECT_TRUE(p->AsString().isEmpty());
    }
    report->Parameters()->Find(u"kxFileNamePrefix")->SetValue(rtl::Variant(rtl::String(u"A_")));
    // Clearing takes out both parameters, including the prefix A_ just set. The host's own prefix
    // FV_ is then added alone, which leaves the suffix to be supplied.
    report->Parameters()->Clear();
    report->Parameters()->Add(rtl::String(u"kxFileNamePrefix"), dtString,
                              rtl::Variant(rtl::String(u"FV_")));
    report->EnsureFileNameParameters();
    // The suffix was added and the prefix was not added again, so there are two parameters and not
    // three.
    EXPECT_EQ(report->Parameters()->Count(), 2);
    EXPECT_EQ(report->Parameters()->Find(u"kxFileNamePrefix")->AsString(), u"FV_");
    // FV_ + f + an empty suffix + .pdf; a suffix parameter that exists but is empty changes
    // nothing.
    EXPECT_EQ(report->PrefixSufixToFileName(rtl::String(u"/tmp/f.pdf")), u"/tmp/FV_f.pdf");

    // Without the parameters at all the name stays as it is.
    report->Parameters()->Clear();
    EXPECT_EQ(report->PrefixSufixToFileName(rtl::String(u"/tmp/f.pdf")), u"/tmp/f.pdf");
}

} // namespace
