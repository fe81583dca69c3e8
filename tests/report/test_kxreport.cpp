// The report class: what a new report answers through its interface, construction (locale,
// host calls, owner), Transfer, the search step and the data-pipeline setter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReportTestHost.h"
#include "core/kxFakeOwner.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppLabel.h"
#include "kxrb/exports.h"
#include "report/kxPipelines.h"
#include "report/kxReport.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/formatsettings.h"
#include "rtl/streams.h"

using reporttest::HostProcedures;
using reporttest::text;

namespace
{

// Frees the report at the end of a test, also when it failed.
struct ReportHolder {
    // Created with a null owner, so no component frees the report and the destructor has to. A
    // test must not call Free on it itself, or the destructor would free it a second time.
    TkxReport *report = new TkxReport(nullptr);
    ~ReportHolder() { report->Free(); }
    iTkxReport *intf() const { return report->Interface(); }
};

// Turns an interface getter that writes through an out-parameter into a plain value. The lambda
// fills s, text() copies the characters, and the handle is released after that copy, since the
// copy still reads from it. A null handle comes back as an empty string, so the tables can expect
// u"" for a string that was not set.
std::u16string textResult(const std::function<void(KxStr *)> &call)
{
    KxStr s = nullptr;
    call(&s);
    std::u16string r = text(s);
    kxStrRelease(s);
    return r;
}

// A host object: foreign to the library, described by its own class descriptor.
struct HostForm : kxrb::KxObject {
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        // Both statics are initialised on the first call, so build() runs once and later calls
        // return the same descriptor. The null parent makes this a class with no ancestor known to
        // the library.
        static kxrb::ClassBuilder b(u"TFormFaktury", u"Faktury", nullptr);
        static const KxClassDescriptor *d = b.build();
        return d;
    }
};

// A hook counts as unset when both pointers are null; a null code with a data pointer left behind
// would not pass.
bool isNull(const KxMethod &m)
{
    return m.code == nullptr && m.data == nullptr;
}

} // namespace

TEST(KxReport, FreshReportAnswersThroughItsInterface)
{
    ReportHolder h;
    iTkxReport *r = h.intf();
    // Answers are rendered as text so that flags, numbers and strings share one table. The lambdas
    // run in the loop at the end of the test, where the operation name is added to a failure.
    struct Case {
        const char *operation;
        std::function<std::u16string()> answer;
        std::u16string expected;
    };
    // Takes a byte, as the interface flags are bytes here, and treats a value other than zero as
    // true.
    auto b = [](uint8_t v) { return std::u16string(v ? u"true" : u"false"); };
    // Decimal digits and the minus sign are ASCII, so widening char by char gives the right UTF-16
    // text: 358 becomes u"358".
    auto n = [](int32_t v) {
        std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    };
    const std::vector<Case> cases = {
        {"GetAllowPrint", [&] { return b(r->GetAllowPrint()); }, u"true"},
        {"GetAllowPrintPreview", [&] { return b(r->GetAllowPrintPreview()); }, u"true"},
        {"GetShowAutoMemoDlg", [&] { return b(r->GetShowAutoMemoDlg()); }, u"true"},
        {"GetAutoFilterStr", [&] { return b(r->GetAutoFilterStr()); }, u"true"},
        {"GetWersja", [&] { return n(r->GetWersja()); }, u"0"},
        {"GetOutlineSettingsVisible", [&] { return b(r->GetOutlineSettingsVisible()); }, u"false"},
        {"GetFilterStr", [&] { return textResult([&](KxStr *s) { r->GetFilterStr(s); }); }, u""},
        {"GetReadOnlyReport", [&] { return b(r->GetReadOnlyReport()); }, u"false"},
        {"NoDataPipeline", [&] { return b(r->NoDataPipeline()); }, u"true"},
        {"GetWasPrint", [&] { return b(r->GetWasPrint()); }, u"false"},
        {"GetLastPrintDialogCanceled", [&] { return b(r->GetLastPrintDialogCanceled()); },
         u"false"},
        {"GetAutoAskValues", [&] { return textResult([&](KxStr *s) { r->GetAutoAskValues(s); }); },
         u""},
        {"AutoSearchFieldCount", [&] { return n(r->AutoSearchFieldCount()); }, u"0"},
        {"TemplateFilename", [&] { return textResult([&](KxStr *s) { r->TemplateFilename(s); }); },
         u""},
        {"GetDeviceType", [&] { return textResult([&](KxStr *s) { r->GetDeviceType(s); }); },
         u"Screen"},
        {"GetFileDevice", [&] { return b(r->GetFileDevice() != nullptr); }, u"false"},
        {"GetDataPipeline",
         [&] {
             // Starts from a non-null dummy so that the row proves the getter writes null. If it
             // left the out-parameter alone, the answer would be "true". The dummy is compared and
             // not dereferenced.
             iTppDBPipeline *p = reinterpret_cast<iTppDBPipeline *>(1);
             r->GetDataPipeline(&p);
             return b(p != nullptr);
         },
         u"false"},
        {"hooks",
         [&] {
             // Six getters share this row, and a single hook that is not null turns the whole
             // answer to "false".
             TProcedureOfObject a, c, d, e;
             TNotifyEvent f;
             TonFilter g;
             r->GetBeforePrintExt(&a);
             r->GetOnStartProcDef(&c);
             r->GetOnStopProcDef(&d);
             r->GetPrintingComplete(&e);
             r->GetDoAfterCreatePrintDialog(&f);
             r->GetonFilter(&g);
             return b(isNull(a) && isNull(c) && isNull(d) && isNull(e) && isNull(f) && isNull(g));
         },
         u"true"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.answer(), c.expected) << c.operation;
}

TEST(KxReport, DefaultsSetTheTemplateStorageAndTheHiddenTemplatePipeline)
{
    ReportHolder h;
    TkxReport *r = h.report;
    engine::TppTemplateDatabaseSettings *db = r->Template()->DatabaseSettings();
    // Templates are stored through a pipeline the report made for itself. That is why
    // TemplatePipeline() exists here while DataPipeline(), the one for the printed data, is still
    // null.
    EXPECT_EQ(db->DataPipeline(), r->TemplatePipeline());
    EXPECT_EQ(db->NameField(), u"NAZWA");
    EXPECT_EQ(db->TemplateField(), u"TEMPLATE");
    EXPECT_EQ(r->Template()->Format(), engine::ftBinary);
    ASSERT_NE(r->TemplatePipeline(), nullptr);
    EXPECT_FALSE(r->TemplatePipeline()->Visible()) << "not listed among the report's data";
    // Ownership by the report means the pipeline is among its Components() and is freed with it.
    // The template test below relies on this when it counts pipelines.
    EXPECT_EQ(r->TemplatePipeline()->Owner(), r);
    EXPECT_EQ(r->DataPipeline(), nullptr);
    EXPECT_TRUE(r->AllowPrintToArchive());
    EXPECT_TRUE(r->AllowPrintToFile());
    EXPECT_TRUE(r->SaveAsTemplate());
    EXPECT_TRUE(r->SavePrinterSetup());
    EXPECT_EQ(r->Units(), engine::utMillimeters);
    EXPECT_EQ(r->PreviewFormSettings()->WindowState(), engine::wsMaximized);
    EXPECT_EQ(r->PreviewFormSettings()->ZoomPercentage(), 100);
    EXPECT_EQ(r->PreviewFormSettings()->ZoomSetting(), engine::zsPageWidth);
    EXPECT_FALSE(r->OutlineSettings()->Visible());
    EXPECT_FALSE(r->OutlineSettings()->CreateNode());
    EXPECT_NE(r->Parameters()->Find(u"kxFileNamePrefix"), nullptr);
    EXPECT_NE(r->Parameters()->Find(u"kxFileNameSufix"), nullptr);
    EXPECT_TRUE(r->BeforePrint && r->AfterPrint && r->OnPrintingComplete &&
                r->BeforeAutoSearchDialogCreate && r->OnGetAutoSearchValues && r->OnCancel &&
                r->BeforeOpenDataPipelines && r->AfterOpenDataPipelines)
        << "every engine event is attached";

    // The outline follows the flag when the defaults run again (New does that).
    r->SetOutlineSettingsVisible(true);
    // New() runs the defaults again on a report whose flag is now set, so the values checked next
    // differ from those of the fresh report above.
    r->New();
    EXPECT_TRUE(r->OutlineSettings()->Visible());
    EXPECT_TRUE(r->OutlineSettings()->CreatePageNodes());
    EXPECT_TRUE(r->OutlineSettings()->Enabled());
}

TEST(KxReport, TheReportsOwnPartsAreNeverPartOfATemplate)
{
    ReportHolder a, b;
    // Gives the template some content. The number of these bands is also what the reading report
    // is expected to gain.
    a.report->CreateDefaultBands();
    rtl::TMemoryStream stream;
    a.report->Template()->SaveToStream(stream);
    // Built with an explicit length because a binary template can hold zero bytes, where a C
    // string would end and the searches below would miss the rest.
    const std::string bytes(static_cast<const char *>(stream.Memory()), size_t(stream.Size()));
    EXPECT_EQ(bytes.find("TkxTemplatePipeline"), std::string::npos);
    EXPECT_EQ(bytes.find("TppDBPipeline"), std::string::npos);
    EXPECT_EQ(bytes.find("TfAutoMemoDlg"), std::string::npos) << "nor the fill-in dialog";
    // Taken before the load, because the reader already owns parts of its own, such as its
    // template pipeline.
    const int before = b.report->ComponentCount();
    // Saving leaves the position at the end of the stream; without the rewind the load would find
    // nothing to read.
    stream.SetPosition(0);
    b.report->Template()->LoadFromStream(stream);
    int pipelines = 0;
    for (int i = 0; i < b.report->ComponentCount(); ++i)
        pipelines += dynamic_cast<TppDBPipeline *>(b.report->Components(i)) != nullptr;
    EXPECT_EQ(pipelines, 1) << "only the reader's own template pipeline";
    // The load adds one component for each band of the source and nothing more. With three bands,
    // a count of 5 before the load would become 8.
    EXPECT_EQ(b.report->ComponentCount(), before + int(a.report->Bands().size()));
}

TEST(KxReport, ConstructionFixesTheShortDateFormatWhateverTheSettingsWere)
{
    // Values that differ from the expected ones are set first, so the checks can pass only if the
    // constructor really writes the settings.
    rtl::FormatSettings().ShortDateFormat = rtl::String(u"dd.MM.yyyy");
    rtl::FormatSettings().DateSeparator = u'.';
    ReportHolder h;
    EXPECT_EQ(rtl::FormatSettings().ShortDateFormat, u"yyyy/MM/dd");
    EXPECT_EQ(rtl::FormatSettings().DateSeparator, u'-');
    // In a date format the slash stands for DateSeparator, so yyyy/MM/dd with a '-' separator
    // yields 2022-06-13 and not 2022/06/13.
    EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(2022, 6, 13)), u"2022-06-13");
}

namespace
{
std::vector<std::u16string> g_addProcDef;
// Flattens a call to "table|alias|reset", which lets one string comparison check the three
// arguments. Null and empty names look the same here, because text() maps both to an empty string.
void KXRB_CALL addProcDef(KxStr table, KxStr alias, uint8_t reset)
{
    g_addProcDef.push_back(text(table) + u"|" + text(alias) + u"|" + (reset ? u"1" : u"0"));
}
} // namespace

TEST(KxReport, ConstructionResetsTheHostsListOfReportTables)
{
    // Registered before a report exists, because the call under test is made by the report's
    // constructor.
    HostProcedures host({{u"G_AddProcDefRB", reinterpret_cast<void *>(&addProcDef)}});
    g_addProcDef.clear();
    {
        ReportHolder h;
        // Exactly one call, with both names empty and reset set: "" + "|" + "" + "|" + "1".
        EXPECT_EQ(g_addProcDef, std::vector<std::u16string>{u"||1"});
    }
    host.remove(u"G_AddProcDefRB");
    ReportHolder without; // a host without the procedure: nothing happens, no error
    // Still the entry from the first report; the second constructor could not resolve the name and
    // so recorded nothing.
    EXPECT_EQ(g_addProcDef.size(), 1u);
}

TEST(KxReport, FactoryOwnsTheReportThroughTheHostObjectsFakeOwner)
{
    HostForm hostObject;
    iTkxReport *r = nullptr;
    CreateKxReport(&hostObject, &r);
    ASSERT_NE(r, nullptr);
    TkxReport *report = TkxReport::FromInterface(r);
    ASSERT_NE(report, nullptr);
    // A report from the factory has two owners. TrueOwner is the host object as passed in; Owner()
    // is a TkxFakeOwner, a library component that represents it, because the host object is not a
    // TComponent.
    EXPECT_EQ(report->TrueOwner, &hostObject);
    auto *fake = dynamic_cast<TkxFakeOwner *>(report->Owner());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->TrueOwner(), &hostObject);

    // References are not counted: releasing leaves the report alive and usable.
    EXPECT_EQ(r->AddRef(), -1);
    // Three releases against one AddRef would destroy a counted object, which makes this the real
    // test that the count is ignored.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r->Release(), -1);
    r->SetWersja(358);
    EXPECT_EQ(r->GetWersja(), 358);

    void *obj = nullptr;
    EXPECT_EQ(r->QueryInterface(&IID_iTkxReport, &obj), KX_S_OK);
    EXPECT_EQ(obj, r);
    EXPECT_EQ(r->QueryInterface(&IID_IKxUnknown, &obj), KX_S_OK);
    EXPECT_EQ(obj, r);
    // obj still holds the report from the query before, so the null checked next shows that a
    // refused query clears the out-parameter.
    EXPECT_EQ(r->QueryInterface(&IID_iTppDBPipeline, &obj), KX_E_NOINTERFACE);
    EXPECT_EQ(obj, nullptr);

    // Plays the host announcing the end of its object: the fake owner goes and takes the report
    // with it. From here r is a stale address, fit only for FromInterface.
    kxFreeNotification(&hostObject);
    EXPECT_EQ(TkxReport::FromInterface(r), nullptr) << "freed with its owner";

    iTkxReport *unowned = nullptr;
    CreateKxReport(nullptr, &unowned);
    TkxReport *u = TkxReport::FromInterface(unowned);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Owner(), nullptr);
    EXPECT_EQ(u->TrueOwner, nullptr);
    // With no owner behind it, this report has to be freed by the test.
    u->Free();
}

namespace
{
void KXRB_CALL hookA(void *) {}
void KXRB_CALL hookB(void *) {}
} // namespace

TEST(KxReport, TransferHandsTheBeforePrintHookOverInOneDirection)
{
    const TProcedureOfObject none{}, a{reinterpret_cast<void *>(&hookA), nullptr},
        b{reinterpret_cast<void *>(&hookB), nullptr};
    struct Case {
        const char *what;
        TProcedureOfObject source, target;
        TProcedureOfObject sourceAfter, targetAfter;
    };
    // After Transfer both reports hold the same hook: the source's if it has one, otherwise the
    // target's. So (a, none) gives (a, a), (none, b) gives (b, b), and (a, b) gives (a, a), where
    // b is replaced.
    const std::vector<Case> cases = {
        {"only the source has one", a, none, a, a},
        {"only the target has one", none, b, b, b},
        {"both have one", a, b, a, a},
        {"neither has one", none, none, none, none},
    };
    for (const Case &c : cases) {
        ReportHolder source, target;
        source.report->SetBeforePrintExt(c.source);
        target.report->SetBeforePrintExt(c.target);
        // Set on the source alone, so finding it on the target shows that the other settings
        // travel too, not just the hook.
        source.report->SetDeviceType(rtl::String(u"PDF"));
        target.intf()->Transfer(source.intf());
        EXPECT_EQ(source.report->GetBeforePrintExt().code, c.sourceAfter.code) << c.what;
        EXPECT_EQ(target.report->GetBeforePrintExt().code, c.targetAfter.code) << c.what;
        EXPECT_EQ(target.report->DeviceType(), u"PDF") << c.what << ": the engine's transfer";
    }
}

namespace
{
int g_searchRuns = 0;
uint8_t g_searchAnswer = 0;
iTkxReport *g_searchReport = nullptr;
uint8_t KXRB_CALL searchRun(iTkxReport *report)
{
    ++g_searchRuns;
    g_searchReport = report;
    return g_searchAnswer;
}
} // namespace

TEST(KxReport, SearchStepAsksTheHostOnlyWhenTheSearchDialogIsOn)
{
    struct Case {
        const char *what;
        bool dialogOn, hostHasProcedure;
        uint8_t hostAnswer;
        bool allowPrintPreview;
        bool expected, hostCalled, autoFilterStr;
    };
    // The filter flag follows the host's answer, while the return value also needs the preview
    // permission. In the last row the host answers 1 and preview is off: the result is false, yet
    // GetAutoFilterStr stays true. With no host procedure the step counts as cancelled.
    const std::vector<Case> cases = {
        {"dialog off", false, true, 1, true, true, false, true},
        {"dialog on, no host procedure", true, false, 0, true, false, false, false},
        {"dialog on, host cancels", true, true, 0, true, false, true, false},
        {"dialog on, host confirms", true, true, 1, true, true, true, true},
        {"confirmed, but preview not allowed", true, true, 1, false, false, true, true},
    };
    for (const Case &c : cases) {
        // Declared before the report, so the resolver is in place for the constructor and is
        // removed only after the report has been freed.
        HostProcedures host;
        if (c.hostHasProcedure)
            host.set(u"SearchExpression_RUN", reinterpret_cast<void *>(&searchRun));
        g_searchRuns = 0;
        g_searchAnswer = c.hostAnswer;
        g_searchReport = nullptr;
        ReportHolder h;
        // A fresh report has this flag on; it is turned off so that the fill-in dialog plays no
        // part in the result.
        h.report->SetShowAutoMemoDlg(false);
        h.report->SetShowAutoSearchDialog(c.dialogOn);
        h.report->SetAllowPrintPreview(c.allowPrintPreview);
        EXPECT_EQ(h.report->DisplayAutoSearchDialog(), c.expected) << c.what;
        EXPECT_EQ(g_searchRuns, c.hostCalled ? 1 : 0) << c.what;
        if (c.hostCalled) {
            EXPECT_EQ(g_searchReport, h.intf()) << c.what << ": the host gets the interface";
        }
        EXPECT_EQ(h.report->GetAutoFilterStr(), c.autoFilterStr) << c.what;
    }
}

TEST(KxReport, DataPipelineSetterTakesOnlyTheLibrarysDatabasePipelines)
{
    ReportHolder h;
    iTkxReport *r = h.intf();
    iTppDBPipeline *pipeline = nullptr;
    CreateDBPipeline(nullptr, &pipeline);
    ASSERT_NE(pipeline, nullptr);
    TkxDBPipeline *p = TkxDBPipeline::FromInterface(pipeline);

    r->SetDataPipeline(pipeline);
    EXPECT_FALSE(r->NoDataPipeline());
    EXPECT_EQ(h.report->DataPipeline(), p);
    iTppDBPipeline *got = nullptr;
    r->GetDataPipeline(&got);
    EXPECT_EQ(got, pipeline) << "the pipeline's own interface, not a view";

    // A view of a pipeline is another class: an invalid cast, and the pipeline stays.
    iTppDBPipeline *view = kxPipelineInterface(new engine::TppDataPipeline(h.report));
    // The cast has to fail before the setter changes anything, since the next check expects the
    // earlier pipeline to be still attached.
    EXPECT_THROW(r->SetDataPipeline(view), rtl::EInvalidCast);
    EXPECT_EQ(h.report->DataPipeline(), p);
    // Ends the view alone. The engine pipeline under it was created with the report as owner and
    // goes when the report does.
    view->Release();

    // Detaches the pipeline before it is freed below, so the report is not left pointing at it.
    r->SetDataPipeline(nullptr);
    EXPECT_TRUE(r->NoDataPipeline());
    p->Free();
}

TEST(KxReport, FromInterfaceAnswersOnlyForLiveReports)
{
    iTkxReport *r = nullptr;
    {
        ReportHolder h;
        r = h.intf();
        EXPECT_EQ(TkxReport::FromInterface(r), h.report);
    }
    // r now holds the address of a freed report, so the answer cannot depend on reading the object
    // behind it.
    EXPECT_EQ(TkxReport::FromInterface(r), nullptr);
    EXPECT_EQ(TkxReport::FromInterface(nullptr), nullptr);
}
