// What the host puts into a TkxReport and reads back: queued component values (by user name
// in upper case, by exact class, main report and subreports, again after every load), the
// look-ups by name and class, parameters, and the search step's values — the fill-in
// dialog's answers, the search text and the host's filter.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "ReportTestHost.h"
#include "components/RBKomponenty.h"
#include "dialogs/oAutoMemoDlg.h"
#include "engine/report/TppBarCode.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppMemo.h"
#include "engine/report/TppRichText.h"
#include "engine/report/TppSubReport.h"
#include "report/kxReport.h"
#include "rtl/ansistring.h"

namespace fs = std::filesystem;
using namespace engine;

namespace
{

rtl::String S(const char16_t *s)
{
    return rtl::String(s);
}

// A report with one component of each class the values reach, a prompted label (a
// descendant of the label, which they do not reach) and a subreport with a label and a memo.
struct ValuesReport {
    // The report has no owner, so the Owned member is what frees it. The raw pointers are filled
    // in by this body and only borrow components of that report; they must not be used once it is
    // gone.
    ValuesReport() : report(new TkxReport(nullptr))
    {
        auto *title = report->EnsureBand<TppTitleBand>();
        label = title->Add<TppLabel>();
        // The user names are in mixed case, so a test can tell a key that must equal the
        // upper-cased name (queued values) from a look-up that ignores case (GetTextOfVar).
        label->SetUserName(S(u"NazwaFirmy"));
        label->SetCaption(S(u"(firma)"));
        memo = title->Add<TppMemo>();
        memo->SetUserName(S(u"Uwagi"));
        // Present before any value is applied: a memo value that appends leaves this line first,
        // one that replaced the text would lose it.
        memo->Lines()->Add(S(u"base"));
        rich = title->Add<TppRichText>();
        rich->SetUserName(S(u"Opis"));
        barCode = title->Add<TppBarCode>();
        barCode->SetUserName(S(u"Kod"));
        askLabel = title->Add<TppLabelAsk>();
        askLabel->SetUserName(S(u"Pytanie"));
        askLabel->SetCaption(S(u"(pytanie)"));
        // This question text is the key of a stored answer: SetAutoAskValues reaches the label
        // through <Numer zlecenia>, not through its user name Pytanie.
        askLabel->SetTekstAsk(rtl::AnsiString("Numer zlecenia"));

        auto *detail = report->EnsureBand<TppDetailBand>();
        auto *sub = detail->Add<TppSubReport>();
        auto *subTitle = sub->ChildReport()->EnsureBand<TppTitleBand>();
        // Lives in the child report's own title band, so it is reached only by code that goes on
        // from the main report into its subreports.
        subLabel = subTitle->Add<TppLabel>();
        subLabel->SetUserName(S(u"Pozycja"));
        subLabel->SetCaption(S(u"(pozycja)"));
    }

    rtl::Owned<TkxReport> report;
    TppLabel *label, *subLabel;
    TppMemo *memo;
    TppRichText *rich;
    TppBarCode *barCode;
    TppLabelAsk *askLabel;
};

// ---- queued component values --------------------------------------------------------------

TEST(ComponentValues, AppliedByUpperCaseNameAndExactClassOverMainReportAndSubreports)
{
    ValuesReport r;
    r.report->SetComponentValue(S(u"NAZWAFIRMY"), S(u"Alfa Sp. z o.o."));
    // The key is compared as it stands with the upper-cased user name: "NazwaFirmy" is not
    // "NAZWAFIRMY", so this entry matches nothing and the caption stays "Alfa Sp. z o.o." although
    // this value was queued later.
    r.report->SetComponentValue(S(u"NazwaFirmy"), S(u"mixed case: the host's mistake"));
    r.report->SetComponentValue(S(u"UWAGI"), S(u"first"));
    // Two entries for one memo are both used, in the order queued, each as a further line: "base",
    // "first", "second", joined by CR LF with none at the end. A caption has room for one value
    // only, so there a later entry replaces an earlier one.
    r.report->SetComponentValue(S(u"UWAGI"), S(u"second"));
    r.report->SetComponentValue(S(u"OPIS"), S(u"Opis zamówienia"));
    r.report->SetComponentValue(S(u"KOD"), S(u"5901234123457"));
    // The name does match here; the class does not. TppLabelAsk descends from TppLabel, and a test
    // by ancestry would overwrite the question's caption.
    r.report->SetComponentValue(S(u"PYTANIE"), S(u"not for a prompted label"));
    r.report->SetComponentValue(S(u"POZYCJA"), S(u"z podraportu"));
    // A key without a component is skipped silently, so the host may queue values for fields a
    // given report lacks.
    r.report->SetComponentValue(S(u"NIEMA"), S(u"matches nothing"));
    r.report->ApplyComponentValues();

    EXPECT_EQ(r.label->Caption(), u"Alfa Sp. z o.o.");
    EXPECT_EQ(r.memo->LinesText(), u"base\r\nfirst\r\nsecond");
    EXPECT_EQ(r.rich->PlainText(), u"Opis zamówienia");
    EXPECT_EQ(r.barCode->Data(), u"5901234123457");
    EXPECT_EQ(r.askLabel->Caption(), u"(pytanie)");
    EXPECT_EQ(r.subLabel->Caption(), u"z podraportu");

    // Several entries for one caption: the last wins.
    r.report->SetComponentValue(S(u"NAZWAFIRMY"), S(u"Beta S.A."));
    r.report->ApplyComponentValues();
    EXPECT_EQ(r.label->Caption(), u"Beta S.A.");

    // Cleared values are not applied any more.
    r.report->ClearComponentValue();
    // Put back by hand, since clearing the queue does not undo captions already set. Without this
    // line "Beta S.A." would still be there and the check could not tell whether the value had
    // been applied again.
    r.label->SetCaption(S(u"(firma)"));
    r.report->ApplyComponentValues();
    EXPECT_EQ(r.label->Caption(), u"(firma)");
}

TEST(ComponentValues, StayQueuedAndApplyToEveryLoad)
{
    // The process id in the name keeps test runs going on at the same time from writing over each
    // other's file.
    const fs::path file =
        fs::temp_directory_path() / ("kxrb_values_" + std::to_string(::getpid()) + ".rtm");
    {
        // The inner block ends the writing report before the reading one is made, so what the
        // loads find can come only from the file.
        ValuesReport r;
        ASSERT_TRUE(r.report->SaveToFile(rtl::String::fromUtf8(file.string())));
    }
    rtl::Owned<TkxReport> report(new TkxReport(nullptr));
    // Queued while the report is still empty: the values wait in the report, not in its
    // components, and LoadFromFile applies them itself, with no call of ApplyComponentValues here.
    report->SetComponentValue(S(u"UWAGI"), S(u"first"));
    report->SetComponentValue(S(u"UWAGI"), S(u"second"));
    report->SetComponentValue(S(u"NAZWAFIRMY"), S(u"Alfa"));
    report->SetComponentValue(S(u"NazwaFirmy"), S(u"ignored"));
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(report->LoadFromFile(rtl::String::fromUtf8(file.string())));
        // Looked up anew in each round, because a load builds new components and pointers from the
        // round before no longer count. The second load must again give "base", "first", "second";
        // values added to the old memo would give five lines.
        auto *memo = dynamic_cast<TppMemo *>(report->FindUserObject(u"Uwagi"));
        auto *label = dynamic_cast<TppLabel *>(report->FindUserObject(u"NazwaFirmy"));
        ASSERT_TRUE(memo && label);
        EXPECT_EQ(memo->LinesText(), u"base\r\nfirst\r\nsecond");
        EXPECT_EQ(label->Caption(), u"Alfa");
    }
    ASSERT_NE(report->ComponentValues(), nullptr);
    // Two for UWAGI, one for NAZWAFIRMY and the mixed-case one: entries are kept even if they
    // match nothing, and two loads neither use them up nor double them.
    EXPECT_EQ(report->ComponentValues()->size(), 4u);
    fs::remove(file);
}

// ---- look-ups -----------------------------------------------------------------------------

TEST(LookUps, ByUserNameAndClass)
{
    ValuesReport r;
    EXPECT_EQ(r.report->GetTextOfVar(S(u"nazwafirmy")), u"(firma)");
    // A subreport's component exists but its text is not read.
    EXPECT_TRUE(r.report->IsVarOnReport(S(u"pozycja")));
    EXPECT_EQ(r.report->GetTextOfVar(S(u"POZYCJA")), u"");
    EXPECT_FALSE(r.report->IsVarOnReport(S(u"NieMa")));
    // An unknown name and an empty text give the same answer here, so a caller who must tell them
    // apart has to ask IsVarOnReport.
    EXPECT_EQ(r.report->GetTextOfVar(S(u"NieMa")), u"");

    // The first non-empty text among components of the same name.
    auto *empty = r.report->EnsureBand<TppTitleBand>()->Add<TppLabel>();
    // Has a name but no caption, and stands in the title band before its namesake in the detail
    // band. The search must go past its empty text, and must take "Dwa" and "DWA" for the same
    // name, to arrive at "drugi".
    empty->SetUserName(S(u"Dwa"));
    auto *full = r.report->EnsureBand<TppDetailBand>()->Add<TppLabel>();
    full->SetUserName(S(u"DWA"));
    full->SetCaption(S(u"drugi"));
    EXPECT_EQ(r.report->GetTextOfVar(S(u"Dwa")), u"drugi");

    EXPECT_TRUE(r.report->IsClassNameOnReport(S(u"tpplabelask")));
    EXPECT_TRUE(r.report->IsClassNameOnReport(S(u"TppBarCode")));
    // By exact class name, not by ancestry.
    EXPECT_FALSE(r.report->IsClassNameOnReport(S(u"TppCustomText")));
    EXPECT_FALSE(r.report->IsUTF8ConnectionComponentOnReport());

    // Unlike IsClassNameOnReport this search goes by ancestry and returns the first component that
    // fits: the label was added first and descends from TppCustomText. No match and a null class
    // both give null.
    EXPECT_EQ(r.report->IsComponent(TppCustomText::staticClass()), r.label);
    EXPECT_EQ(r.report->IsComponent(TppLabelAsk::staticClass()), r.askLabel);
    EXPECT_EQ(r.report->IsComponent(TppDBText::staticClass()), nullptr);
    EXPECT_EQ(r.report->IsComponent(nullptr), nullptr);
}

// Stands in for the UTF-8 connection component, which the report knows by class name only.
class Utf8ConnectionStandIn : public TppLabel
{
  public:
    explicit Utf8ConnectionStandIn(rtl::TComponent *owner) : TppLabel(owner) {}
    static const KxClassDescriptor *staticClass()
    {
        // Built once and kept, so each call returns the same descriptor pointer; descriptors are
        // compared by address.
        static const KxClassDescriptor *const d =
            rtl::buildClass(u"TppUTF8Connection", u"test", TppLabel::staticClass(), nullptr);
        return d;
    }
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return staticClass(); }
};

TEST(LookUps, TheUtf8ConnectionIsFoundInSubreportsToo)
{
    ValuesReport r;
    EXPECT_FALSE(r.report->IsUTF8ConnectionComponentOnReport());
    // Added to the band of the subreport's label, so the main report itself still has no such
    // component and a true answer can come only from the subreport. GetTextOfVar, by contrast,
    // does not read texts there.
    r.subLabel->Band()->Add<Utf8ConnectionStandIn>();
    EXPECT_TRUE(r.report->IsUTF8ConnectionComponentOnReport());
}

// ---- parameters ---------------------------------------------------------------------------

TEST(Parameters, AddParameterSetsAnExistingOneAndKeepsItsType)
{
    rtl::Owned<TkxReport> report(new TkxReport(nullptr));
    report->AddParameter(S(u"kxFileNamePrefix"), dtInteger, rtl::Variant(int32_t(2022)));
    const TppParameter *prefix = report->Parameters()->Find(u"kxFileNamePrefix");
    ASSERT_NE(prefix, nullptr);
    // The parameter is there from the start as a string: the dtInteger passed in is ignored and
    // the integer 2022 is stored as the text "2022". Rok below is new and takes the type it is
    // given.
    EXPECT_EQ(prefix->DataType(), dtString);
    EXPECT_EQ(prefix->AsString(), u"2022");

    report->AddParameter(S(u"Rok"), dtInteger, rtl::Variant(int32_t(2023)));
    const TppParameter *year = report->Parameters()->Find(u"Rok");
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->DataType(), dtInteger);
    EXPECT_EQ(year->AsString(), u"2023");
    // Only Rok was added, so a new report brings two parameters of its own, and setting
    // kxFileNamePrefix did not make a second one of that name.
    EXPECT_EQ(report->Parameters()->Count(), 3);
}

// ---- the search step ----------------------------------------------------------------------

struct FilterCall {
    std::string table, field, label;
    bool mandatory;
    std::string value;
};
// The filter is a plain function without an object behind it, so its record and its switch to fail
// are globals. SetUp resets both, or a test would see the calls of the one before.
std::vector<FilterCall> g_filterCalls;
bool g_filterRaises = false;

void KXRB_CALL hostFilter(void *, KxStr TableName, KxStr FiledName, KxStr DisplayLabel,
                          uint8_t Mandatory, KxStr *Value)
{
    // Recorded before the possible throw, so a call that fails is counted too. The texts are
    // copied as UTF-8 and stay readable after the call returns.
    g_filterCalls.push_back({rtl::String::fromKx(TableName).utf8(),
                             rtl::String::fromKx(FiledName).utf8(),
                             rtl::String::fromKx(DisplayLabel).utf8(), Mandatory != 0,
                             rtl::String::fromKx(*Value).utf8()});
    if (g_filterRaises)
        throw std::runtime_error("host filter failed");
    // Value goes both ways: it arrives with the field's present search value, and what is written
    // through it becomes the new one. NAZWA is left as it came.
    if (rtl::String::fromKx(FiledName) == u"MIASTO") {
        rtl::String replaced(u"Kraków");
        kxStrAssign(Value, replaced.kx());
    }
}

// The host procedures the search step relies on: the key splitting of search texts and the
// questions' conversion to Unicode.
void KXRB_CALL zastapF(KxStr what, KxStr with, KxStr where, KxStr *result)
{
    std::u16string s = reporttest::text(where), w = reporttest::text(what),
                   r = reporttest::text(with);
    // The search goes on behind the inserted text, not inside it. Replacing "a" with "aa" in "aba"
    // gives "aaba", goes on at 2, gives "aabaa" and stops; starting again at p would find the new
    // "a" for ever.
    for (size_t p = s.find(w); p != std::u16string::npos; p = s.find(w, p + r.size()))
        s.replace(p, w.size(), r);
    // The old string in *result is released before the pointer is overwritten, or it would leak.
    // The inputs were copied into s, w and r first, so this holds even if the result shares a
    // string with an argument. The caller owns the new string.
    kxStrRelease(*result);
    *result = kxStrNew(s.data(), int32_t(s.size()));
}

void KXRB_CALL convertToString(KxAnsiStr text, KxStr *result)
{
    kxStrRelease(*result);
    *result = rtl::AnsiString::fromKx(text).toString().detach();
}

class SearchStepTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_filterCalls.clear();
        g_filterRaises = false;
        fields = report->AutoSearchFields();
        // The two fields differ in what the filter is told: NAZWA has an alias, no value and is
        // optional; MIASTO has no alias, is mandatory and starts with "Gdańsk".
        TppAutoSearchField *name = fields->Add(S(u"KONTRAHENCI"), S(u"NAZWA"), dtString, soEqual);
        name->SetFieldAlias(S(u"Nazwa kontrahenta"));
        TppAutoSearchField *city = fields->Add(S(u"KONTRAHENCI"), S(u"MIASTO"), dtString, soEqual);
        city->SetMandatory(true);
        city->SetSearchExpression(S(u"Gdańsk"));
    }

    // Declared before r, so the procedures are in place before the report is built and go away
    // only after it is destroyed.
    reporttest::HostProcedures host{
        {{u"ZastapF", reinterpret_cast<void *>(&zastapF)},
         {u"convertToString", reinterpret_cast<void *>(&convertToString)}}};
    ValuesReport r;
    TkxReport *report = r.report.get();
    TppAutoSearchFields *fields = nullptr;
};

TEST_F(SearchStepTest, TheSearchTextIsAppliedThenFilteredByTheHostThenConsumed)
{
    report->SetShowAutoMemoDlg(false);
    report->SetFilterStr(S(u"KONTRAHENCI.NAZWA=Alfa\r\n"));
    report->SetonFilter(TonFilter{reinterpret_cast<void *>(&hostFilter), nullptr});
    // Runs the search step alone, without printing. The order shows in the results: the filter
    // already sees "Alfa" from the search text, and only afterwards is that text empty.
    report->DoBeforeAutoSearch(nullptr);

    EXPECT_EQ(fields->Items(0)->SearchExpression(), u"Alfa");
    EXPECT_FALSE(fields->Items(0)->ShowAllValues());
    // One call for each field in the order they were added, also for MIASTO, which the search text
    // does not mention.
    ASSERT_EQ(g_filterCalls.size(), 2u);
    EXPECT_EQ(g_filterCalls[0].table, "KONTRAHENCI");
    EXPECT_EQ(g_filterCalls[0].field, "NAZWA");
    EXPECT_EQ(g_filterCalls[0].label, "Nazwa kontrahenta");
    EXPECT_FALSE(g_filterCalls[0].mandatory);
    EXPECT_EQ(g_filterCalls[0].value, "Alfa");
    EXPECT_EQ(g_filterCalls[1].field, "MIASTO");
    EXPECT_EQ(g_filterCalls[1].label, "MIASTO") << "no alias: the field name";
    EXPECT_TRUE(g_filterCalls[1].mandatory);
    EXPECT_EQ(fields->Items(1)->SearchExpression(), u"Kraków") << "the host's replacement";
    EXPECT_TRUE(report->GetFilterStr().isEmpty());

    // After a confirmed search dialog the chosen values come back as a search text.
    report->DoGetAutoSearchValues(nullptr);
    // Searched for as a part of the text, because other fields may add entries of their own. The
    // text is rebuilt from the fields, since the one set at the start has been consumed.
    EXPECT_NE(report->GetFilterStr().view().find(u"KONTRAHENCI.NAZWA=Alfa"),
              std::u16string_view::npos)
        << report->GetFilterStr().utf8();
}

TEST_F(SearchStepTest, AnErrorOfTheHostFilterEndsThePrint)
{
    report->SetShowAutoMemoDlg(false);
    report->SetonFilter(TonFilter{reinterpret_cast<void *>(&hostFilter), nullptr});
    g_filterRaises = true;
    report->SetShowPrintDialog(false);
    report->SetDeviceType(S(u"Screen"));
    EXPECT_THROW(report->Print(), std::runtime_error);
    EXPECT_FALSE(report->GetWasPrint());
    // The first field's call throws, so the second field is never offered to the host.
    EXPECT_EQ(g_filterCalls.size(), 1u);
}

TEST_F(SearchStepTest, StoredAnswersFillThePromptedComponentsWithoutADialog)
{
    report->SetShowAutoMemoDlg(false);

    // No answers: no fill-in run at all (the dialog collected nothing).
    report->DoBeforeAutoSearch(nullptr);
    // The dialog object exists even with its display switched off: it is what collects the
    // questions and matches the answers. Zero rows means there was nothing to fill in, so the
    // caption stays.
    ASSERT_NE(report->AutoMemoDlg(), nullptr);
    EXPECT_EQ(report->AutoMemoDlg()->RowCount(), 0);
    EXPECT_EQ(r.askLabel->Caption(), u"(pytanie)");

    report->SetAutoAskValues(S(u"<Numer zlecenia>=ZL/7/2024\r\n"));
    report->DoBeforeAutoSearch(nullptr);
    EXPECT_EQ(r.askLabel->Caption(), u"ZL/7/2024");
    // Answers stay set after use, unlike the search text, which the step empties.
    EXPECT_EQ(report->GetAutoAskValues(), u"<Numer zlecenia>=ZL/7/2024\r\n");

    // The same through a real print: the answers reach the printed page.
    report->SetAutoAskValues(S(u"<Numer zlecenia>=ZL/8/2024\r\n"));
    report->SetShowPrintDialog(false);
    // The answer is now ZL/8/2024, not the ZL/7/2024 of the step before, so a caption left over
    // from there would not pass.
    ASSERT_TRUE(report->Drukuj(S(u"Screen"), false));
    EXPECT_EQ(r.askLabel->Caption(), u"ZL/8/2024");
    EXPECT_TRUE(report->GetWasPrint());
}

} // namespace
