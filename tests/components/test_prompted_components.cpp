// Prompted components: the question and its designer-name fallback, the date component's
// value, and the search-field value that TppGetFiltrValue prints.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "ComponentsTestSupport.h"
#include "components/RBKomponenty.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppReport.h"
#include "rtl/datetime.h"

using componentstest::WithHost;

namespace
{

// Gives each test a fresh report with one detail band. The filter tests depend on this, because a
// component finds its search fields through the report it stands on.
class PromptedComponents : public WithHost
{
  protected:
    void SetUp() override
    {
        // The host comes first because component constructors may already ask it to convert the
        // designer name to ANSI text.
        WithHost::SetUp();
        report = std::make_unique<engine::TppReport>(nullptr);
        band = report->EnsureBand<engine::TppDetailBand>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the report and its components go while the host is still there.
        report.reset();
        WithHost::TearDown();
    }
    std::unique_ptr<engine::TppReport> report;
    // Borrowed from the report and not deleted here; it must not be used once the report has been
    // reset.
    engine::TppDetailBand *band = nullptr;
};

// One check for all prompted classes. T needs no common base for the question, just the same
// method names, which the template resolves at compile time.
template <class T> void checkQuestionFallsBackToTheDesignerName(engine::TppBand *band)
{
    T *c = band->Add<T>();
    // The count is taken after Add, so it grows with each call and the five classes get different
    // names on the shared band, such as Pytanie1 on a band that was empty.
    const std::string name = "Pytanie" + std::to_string(band->ComponentCount());
    c->SetName(rtl::String::fromUtf8(name));
    // The stored text stays empty while TekstAsk returns the name: the fallback is worked out on
    // reading and not saved. That is why the renaming below shows up at once.
    EXPECT_TRUE(c->StoredTekstAsk().isEmpty());
    EXPECT_EQ(c->TekstAsk().view(), name);
    c->SetUserName(rtl::String(u"Żółw"));
    EXPECT_EQ(c->TekstAsk(), rtl::AnsiString::fromString(u"Żółw"))
        << "renaming renames the question";
    // A stored question wins over the designer name from here on.
    c->SetTekstAsk(rtl::AnsiString::fromString(u"Data wystawienia?"));
    EXPECT_EQ(c->TekstAsk().toString(), u"Data wystawienia?");
    // 300 characters go in and 255 stay; the excess is cut without an error.
    c->SetTekstAsk(rtl::AnsiString(std::string(300, 'q')));
    EXPECT_EQ(c->TekstAsk().length(), 255) << "a short string's capacity";
    rtl::AnsiString q;
    // TppGetFiltrValue has the same text property, but it holds a field name and there is nothing
    // to ask, so TryGetTekstAsk must answer false for it.
    constexpr bool answered = !std::is_same_v<T, TppGetFiltrValue>;
    EXPECT_EQ(RBKomponenty::TryGetTekstAsk(c, q), answered);
}

} // namespace

TEST_F(PromptedComponents, QuestionIsStoredOrTheDesignerName)
{
    checkQuestionFallsBackToTheDesignerName<TppLabelAsk>(band);
    checkQuestionFallsBackToTheDesignerName<TppMemoAsk>(band);
    checkQuestionFallsBackToTheDesignerName<TppCheckBoxAsk>(band);
    checkQuestionFallsBackToTheDesignerName<TppDataAsk>(band);
    checkQuestionFallsBackToTheDesignerName<TppGetFiltrValue>(band);
    // A band is not a prompted component. On false the output argument has to keep its earlier
    // value.
    rtl::AnsiString q(std::string_view("unchanged"));
    EXPECT_FALSE(RBKomponenty::TryGetTekstAsk(band, q));
    EXPECT_EQ(q.view(), "unchanged");
}

TEST(PromptedComponentsWithoutHost, QuestionIsTheRegistryText)
{
    // Without a resolver no host procedure can be found, so each conversion ends in the registry's
    // text.
    kx::SetResolver(nullptr);
    // The constructors store the converted designer name; the host's missing conversion
    // yields the registry's own text, which then is the question.
    TppLabelAsk label(nullptr);
    EXPECT_EQ(label.StoredTekstAsk().view(), "Brak funkcji: convertToAnsiString");
    TppMemoAsk memo(nullptr);
    EXPECT_TRUE(memo.StoredTekstAsk().isEmpty()) << "the memo stores nothing at creation";
    // The memo reaches the same text by another way: nothing is stored, so reading converts the
    // name and that conversion fails.
    EXPECT_EQ(memo.TekstAsk().view(), "Brak funkcji: convertToAnsiString");
}

TEST_F(PromptedComponents, DateIsWrittenThroughItsPictureAndReadAsAShortDate)
{
    const rtl::TDateTime day = rtl::EncodeDate(2024, 3, 5);
    const rtl::TDateTime today = rtl::Date();
    struct Case {
        const char *format;
        rtl::TDateTime value;
        std::u16string caption; // empty: the short date of value
        bool readsBack;
    };
    // Data reads the caption back as a short date. An empty picture writes such a date, so 5 March
    // 2024 returns unchanged; "2024" and "dnia 05.03.2024" do not parse, and today comes back
    // instead.
    const Case cases[] = {
        {"", day, u"", true},
        {"yyyy", day, u"2024", false}, // only the year: reading it back gives today
        {"'dnia' dd.mm.yyyy", day, u"dnia 05.03.2024", false},
    };
    TppDataAsk *c = band->Add<TppDataAsk>();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.format);
        c->SetFormatDaty(rtl::AnsiString(std::string_view(k.format)));
        c->SetData(k.value);
        const std::u16string expected =
            k.caption.empty() ? std::u16string(rtl::DateToStr(k.value).view()) : k.caption;
        EXPECT_EQ(std::u16string(c->Caption().view()), expected);
        EXPECT_EQ(c->Data(), k.readsBack ? k.value : today);
    }
    // Neither a text that is no date nor an empty caption raises an error; both give today.
    c->SetCaption(rtl::String(u"nie data"));
    EXPECT_EQ(c->Data(), today);
    c->SetCaption(rtl::String());
    EXPECT_EQ(c->Data(), today);
}

TEST_F(PromptedComponents, FilterValueIsTheValueOfTheNamedSearchField)
{
    struct Case {
        const char16_t *fieldName;
        TppSearchOperatorType op;
        const char16_t *expression;
        bool mandatory, showAll;
        const char16_t *asked; // the component's TekstAsk
        const char16_t *printed;
        const char *why;
    };
    // For the two range operators "1,10" prints as "1;10", while the list "A,B" prints just "A".
    // In the last row the component is itself named KOD, so a fallback to the designer name would
    // wrongly print X.
    const Case cases[] = {
        {u"ILOSC", soBetween, u"1,10", false, false, u"ILOSC", u"1;10", "between: both values"},
        {u"ILOSC", soNotBetween, u"1,10", false, false, u"ilosc", u"1;10", "not between too"},
        {u"KOD", soEqual, u"AB-1", false, false, u"KOD", u"AB-1", "one value"},
        {u"KOD", soInList, u"A,B", false, false, u"KOD", u"A", "a list prints its first"},
        {u"KOD", soEqual, u"X", true, false, u"KOD", u"", "mandatory field: skipped"},
        {u"KOD", soEqual, u"X", false, true, u"KOD", u"", "show-all field: skipped"},
        {u"MIASTO_ŁÓDŹ", soEqual, u"Łódź", false, false, u"miasto_łódź", u"Łódź",
         "Polish letters match without regard to case"},
        {u"KOD", soEqual, u"X", false, false, u"KODY", u"", "another name"},
        {u"KOD", soEqual, u"X", false, false, u"", u"", "no stored name: nothing"},
    };
    TppGetFiltrValue *c = band->Add<TppGetFiltrValue>();
    c->SetName(rtl::String(u"KOD")); // the designer name is never the field name
    c->SetCaption(rtl::String(u"nigdy drukowane"));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.why);
        // Without this, a KOD field from an earlier row would come first and answer for the row
        // under test.
        report->AutoSearchFields()->Clear();
        engine::TppAutoSearchField *f = report->AutoSearchFields()->Add(
            rtl::String(u"T"), rtl::String(k.fieldName),
            k.op == soBetween || k.op == soNotBetween ? dtInteger : dtString, k.op);
        f->SetSearchExpression(rtl::String(k.expression));
        f->SetMandatory(k.mandatory);
        f->SetShowAllValues(k.showAll);
        // The question property serves as the name of the field to look up.
        c->SetTekstAsk(WithHost::ansi(k.asked));
        EXPECT_EQ(std::u16string(c->Text().view()), k.printed);
    }
}

// All three fields match by name. The mandatory "pierwszy" is passed over, "drugi" is the first
// one left, and "trzeci" is never reached.
TEST_F(PromptedComponents, FilterValueTakesTheFirstFieldNotSkipped)
{
    auto *fields = report->AutoSearchFields();
    auto *mandatory = fields->Add(rtl::String(u"T"), rtl::String(u"KOD"), dtString, soEqual);
    mandatory->SetSearchExpression(rtl::String(u"pierwszy"));
    mandatory->SetMandatory(true);
    fields->Add(rtl::String(u"T"), rtl::String(u"KOD"), dtString, soEqual)
        ->SetSearchExpression(rtl::String(u"drugi"));
    fields->Add(rtl::String(u"T"), rtl::String(u"KOD"), dtString, soEqual)
        ->SetSearchExpression(rtl::String(u"trzeci"));
    TppGetFiltrValue *c = band->Add<TppGetFiltrValue>();
    c->SetTekstAsk(ansi(u"KOD"));
    EXPECT_EQ(c->Text(), u"drugi");

    // With no owner there is no report and so no field list to search; the text is empty and no
    // error is raised.
    TppGetFiltrValue loose(nullptr);
    loose.SetTekstAsk(ansi(u"KOD"));
    EXPECT_EQ(loose.Text(), u"") << "not on a report";
}
