// Search texts with relative-date keywords: applying a text to a report's search fields and
// writing it back, against a host with a fixed calendar (today is Monday 2022-06-13).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/HostProcResolver.h"
#include "kxrb/exports.h"
#include "report/kxReport.h"
#include "report/kxSearchExpression.h"
#include "rtl/datetime.h"
#include "rtl/formatsettings.h"
#include "rtl/numconv.h"

namespace
{

using engine::TppAutoSearchField;
using engine::TppAutoSearchFields;

// Procedures the fake host offers, by name. The tests that need a host without some of them erase
// entries or replace the whole map; SetUp fills it again for the next test.
std::map<std::u16string, void *> g_procs;
// Log of the getDateRF calls in the order they came, as code, period, start, count. It keeps
// growing until a test or SetUp clears it.
std::vector<std::tuple<int32_t, bool, bool, int32_t>> g_dateCalls;
int32_t g_forcedCount = -1; // >= 0: "StrToInt0" answers this for any text

// Looks the name up in g_procs when asked and leaves the entry untouched for an unknown name.
// Taking a name out of the map is therefore enough to play a host that lacks the procedure.
void KXRB_CALL resolver(const char16_t *name, KxVariant *entry)
{
    auto it = g_procs.find(name);
    if (it != g_procs.end())
        kxVariantSetPointer(entry, it->second);
}

KxDateTime day(int y, int m, int d)
{
    return rtl::EncodeDate(y, m, d);
}

// The host's calendar, fixed: day codes 1-5, periods 11-16 (start or end).
KxDateTime KXRB_CALL getDateRF(int32_t code, uint8_t period, uint8_t start, int32_t count)
{
    // The flags arrive as bytes and are logged as bools, so any non-zero value counts as true when
    // a test compares the log.
    g_dateCalls.emplace_back(code, period != 0, start != 0, count);
    const KxDateTime today = day(2022, 6, 13);
    switch (code) {
    case 1:
        return today;
    case 2:
        return today - 1;
    case 3:
        return today + 1;
    case 4:
        // The count is subtracted, so it must come in positive: 2 months back from 2022-06-13 is
        // 2022-04-13. The day form below works alike, where 7 gives 2022-06-06.
        return rtl::IncMonth(today, -count);
    case 5:
        return today - count;
    case 11:
        // From code 11 on, the start flag picks the side of the period. The end is the last day
        // itself at midnight; a time such as 23:59:59 in the expected texts does not come from
        // here.
        return start ? day(2022, 6, 13) : day(2022, 6, 19);
    case 12:
        return start ? day(2022, 6, 6) : day(2022, 6, 12);
    case 13:
        return start ? day(2022, 6, 1) : day(2022, 6, 30);
    case 14:
        return start ? day(2022, 5, 1) : day(2022, 5, 31);
    case 15:
        return start ? day(2022, 4, 1) : day(2022, 6, 30);
    case 16:
        return start ? day(2022, 1, 1) : day(2022, 3, 31);
    }
    return today;
}

// Accepts digits only and answers 0 for everything else, including an empty text or a sign: "7"
// gives 7, "abc" and "-2" give 0. A non-negative g_forcedCount goes before this check.
int32_t KXRB_CALL strToInt0(KxStr text)
{
    if (g_forcedCount >= 0)
        return g_forcedCount;
    int32_t n = 0;
    std::u16string s(text ? text : u"", size_t(kxStrLength(text)));
    if (s.empty())
        return 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9')
            return 0;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// Counts the zastapF calls. SetUp does not reset it, so a test that reads it must set it to 0
// first.
int g_keySplits = 0;

void KXRB_CALL zastapF(KxStr what, KxStr with, KxStr where, KxStr *result)
{
    ++g_keySplits;
    std::u16string s(where ? where : u"", size_t(kxStrLength(where)));
    std::u16string w(what, size_t(kxStrLength(what))), r(with, size_t(kxStrLength(with)));
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again and the loop ends.
    for (size_t p = s.find(w); p != std::u16string::npos; p = s.find(w, p + r.size()))
        s.replace(p, w.size(), r);
    // The slot may already hold a string, which is given up before the new one takes its place.
    // All inputs were copied above, so this also holds if the result slot holds the same string as
    // an argument.
    kxStrRelease(*result);
    *result = kxStrNew(s.data(), int32_t(s.size()));
}

class SearchExpression : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // What every report construction installs: Polish, year-month-day with "-".
        rtl::SetThreadLocalePolish();
        // The slash stands for DateSeparator, which is set on the next line; together they write
        // 13 June 2022 as 2022-06-13, the form the expected texts use. Both settings follow the
        // locale call because they adjust what it installs.
        rtl::FormatSettings().ShortDateFormat = rtl::String(u"yyyy/MM/dd");
        rtl::FormatSettings().DateSeparator = u'-';
        g_procs = {{u"GetDateRF", reinterpret_cast<void *>(&getDateRF)},
                   {u"StrToInt0", reinterpret_cast<void *>(&strToInt0)},
                   {u"ZastapF", reinterpret_cast<void *>(&zastapF)}};
        g_dateCalls.clear();
        g_forcedCount = -1;
        kx::SetResolver(&resolver);
    }
    void TearDown() override
    {
        // The resolver is shared by the whole program, so it is taken out again; otherwise later
        // tests would still reach the fake procedures here.
        kx::SetResolver(nullptr);
        rtl::SetThreadLocalePolish();
    }

    // Adds a field to the fixture's collection, which keeps it; the tests never free the pointer.
    // After fields.Clear() a field has to be added anew, as the loops over cases do.
    TppAutoSearchField *add(const char16_t *table, const char16_t *field, TppDataType type,
                            TppSearchOperatorType op, bool mandatory = false)
    {
        TppAutoSearchField *f = fields.Add(table, field, type, op);
        f->SetMandatory(mandatory);
        return f;
    }

    TppAutoSearchFields fields;
};

// One value applied to a field and then written back. A recognised keyword leaves its host date
// code negated in the field length, such as -13 for code 13, and that number later leads back to
// the keyword.
struct KeywordCase {
    TppSearchOperatorType op;
    const char16_t *value;      // after "ORDERS.DATE="
    const char16_t *expression; // what the field gets
    int32_t fieldLength;        // 7: unchanged from the field's 7
    const char16_t *written;    // the value GetSearchExpressionRF writes back
    const char *why;
};

// The operator decides how a keyword is read. With soBetween, AKT_MIESIAC asks for code 13 twice
// and joins 2022-06-01 and 2022-06-30 with a comma; with soEqual the same word stays plain text.
// DZISIAJ works in both ways: one date for soEqual, and for soBetween the same day from its start
// to 23:59:59. Where no keyword applies, the value passes through both directions unchanged.
const KeywordCase kKeywordCases[] = {
    {soEqual, u"DZISIAJ", u"2022-06-13", -1, u"DZISIAJ()", "day form, no time"},
    {soEqual, u"DZISIAJ(10:30)", u"2022-06-13 10:30", -1, u"DZISIAJ(10:30)", "day form with time"},
    {soEqual, u"DZISIAJ()", u"2022-06-13 ", -1, u"DZISIAJ()", "empty time reads as midnight"},
    {soLessThan, u"WCZORAJ", u"2022-06-12", -2, u"WCZORAJ()", "yesterday"},
    {soGreaterThan, u"JUTRO(08:15)", u"2022-06-14 08:15", -3, u"JUTRO(08:15)", "tomorrow"},
    {soEqual, u"N_DNI_WSTECZ(7)", u"2022-06-06 00:00:00 /*7*/", -5, u"N_DNI_WSTECZ(7)",
     "count form keeps the count in a marker"},
    {soEqual, u"N_DNI_WSTECZ()", u"2022-06-13 00:00:00 /*0*/", -5, u"N_DNI_WSTECZ(0)",
     "a missing count is 0"},
    {soEqual, u"N_DNI_WSTECZ", u"2022-06-13 00:00:00 /*0*/", -5, u"N_DNI_WSTECZ(0)",
     "no parentheses at all"},
    {soLessThanOrEqualTo, u"N_MIES_WSTECZ(2)", u"2022-04-13 00:00:00 /*2*/", -4,
     u"N_MIES_WSTECZ(2)", "months back"},
    {soEqual, u"N_MIES_WSTECZ(abc)", u"2022-06-13 00:00:00 /*0*/", -4, u"N_MIES_WSTECZ(0)",
     "a count the host rejects is 0"},
    {soBetween, u"AKT_MIESIAC", u"2022-06-01,2022-06-30 23:59:59", -13, u"AKT_MIESIAC(,)",
     "period to the end of its last day"},
    {soBetween, u"POP_MIESIAC(08:00,16:00)", u"2022-05-01 08:00,2022-05-31 16:00", -14,
     u"POP_MIESIAC(,)", "period with times; unquoted sides give no times back"},
    {soBetween, u"AKT_TYDZIEN(17:00)", u"2022-06-13,2022-06-19 17:00", -11, u"AKT_TYDZIEN(,)",
     "a time without comma is the end's"},
    {soBetween, u"POP_TYDZIEN(,)", u"2022-06-06,2022-06-12 23:59:59", -12, u"POP_TYDZIEN(,)",
     "the written-back form keeps the whole last day"},
    {soBetween, u"AKT_KWARTAL(07:00,)", u"2022-04-01 07:00,2022-06-30 23:59:59", -15,
     u"AKT_KWARTAL(,)", "start time only"},
    {soBetween, u"POP_KWARTAL", u"2022-01-01,2022-03-31 23:59:59", -16, u"POP_KWARTAL(,)",
     "previous quarter"},
    {soBetween, u"DZISIAJ", u"2022-06-13,2022-06-13 23:59:59", -1, u"DZISIAJ(,)",
     "today as a period"},
    {soBetween, u"WCZORAJ", u"2022-06-12,2022-06-12 23:59:59", -2, u"WCZORAJ(,)",
     "yesterday as a period"},
    {soEqual, u"AKT_MIESIAC", u"AKT_MIESIAC", 7, u"AKT_MIESIAC", "periods need between"},
    {soBetween, u"JUTRO", u"JUTRO", 7, u"JUTRO", "tomorrow is no period"},
    {soBetween, u"N_DNI_WSTECZ(3)", u"N_DNI_WSTECZ(3)", 7, u"N_DNI_WSTECZ(3)",
     "counts are no periods"},
    {soEqual, u"dzisiaj", u"dzisiaj", 7, u"dzisiaj", "keywords are case-sensitive"},
    {soEqual, u"2022-01-05", u"2022-01-05", 7, u"2022-01-05", "a plain date"},
    {soEqual, u"od DZISIAJ(09:00)", u"2022-06-13 09:00", -1, u"DZISIAJ(09:00)",
     "found anywhere in the value"},
};

} // namespace

TEST_F(SearchExpression, EveryKeywordAndFormBothWays)
{
    for (const KeywordCase &c : kKeywordCases) {
        fields.Clear();
        // The mixed-case names still match the key ORDERS.DATE in the text below, as the field's
        // names are upper-cased for the comparison.
        TppAutoSearchField *f = add(u"Orders", u"Date", dtDateTime, c.op);
        // Both values are set to something the call must visibly change or keep: 7 survives only
        // where no keyword was recognised, and the show-all flag has to be cleared by any
        // non-empty value.
        f->SetFieldLength(7);
        f->SetShowAllValues(true);
        kx::SetSearchExpressionRF(fields, rtl::String(u"ORDERS.DATE=") + c.value);
        EXPECT_EQ(f->SearchExpression(), c.expression) << c.why;
        EXPECT_EQ(f->FieldLength(), c.fieldLength) << c.why;
        EXPECT_FALSE(f->ShowAllValues()) << c.why;
        EXPECT_EQ(kx::GetSearchExpressionRF(fields),
                  rtl::String(u"ORDERS.DATE=") + c.written + u"\r\n")
            << c.why;
    }
}

TEST_F(SearchExpression, AsksTheHostForTheDatesOfEachForm)
{
    using Call = std::tuple<int32_t, bool, bool, int32_t>;
    // The whole log is compared, so the number and order of calls matter too. A day form asks with
    // both flags off, a count form sets the period flag, and a period asks for its start first and
    // then its end. The count -2 reaches the host as 0 because strToInt0 rejects the sign.
    const struct {
        TppSearchOperatorType op;
        const char16_t *value;
        std::vector<Call> calls;
    } cases[] = {
        {soEqual, u"DZISIAJ", {{1, false, false, 0}}},
        {soEqual, u"N_DNI_WSTECZ(7)", {{5, true, false, 7}}},
        {soEqual, u"N_MIES_WSTECZ(-2)", {{4, true, false, 0}}},
        {soBetween, u"AKT_MIESIAC", {{13, true, true, 0}, {13, true, false, 0}}},
    };
    for (const auto &c : cases) {
        fields.Clear();
        add(u"ORDERS", u"DATE", dtDateTime, c.op);
        g_dateCalls.clear();
        kx::SetSearchExpressionRF(fields, rtl::String(u"ORDERS.DATE=") + c.value);
        EXPECT_EQ(g_dateCalls, c.calls) << rtl::String(c.value).utf8();
    }
}

TEST_F(SearchExpression, QuotedPeriodSidesGiveTheirTimesBack)
{
    // What the search dialog writes for a range with times.
    TppAutoSearchField *f = add(u"ORDERS", u"DATE", dtDateTime, soBetween);
    f->SetSearchExpression(u"\"2022-06-01 08:00\",\"2022-06-30 17:45\"");
    // The length -13 marks the range as AKT_MIESIAC. Without a keyword's negative length the
    // expression would be written back as it stands, like the plain date in the table.
    f->SetFieldLength(-13);
    EXPECT_EQ(kx::GetSearchExpressionRF(fields), u"ORDERS.DATE=AKT_MIESIAC(08:00,17:45)\r\n");
    // The way back writes the sides without quotes. The times are still in the expression, but
    // unquoted sides yield none when written out, as the POP_MIESIAC row of the table shows.
    kx::SetSearchExpressionRF(fields, u"ORDERS.DATE=AKT_MIESIAC(08:00,17:45)");
    EXPECT_EQ(f->SearchExpression(), u"2022-06-01 08:00,2022-06-30 17:45");
}

TEST_F(SearchExpression, LinesFindTheirFieldsByUpperCaseKey)
{
    TppAutoSearchField *name = add(u"kontrahenci", u"nazwa", dtString, soLike);
    TppAutoSearchField *city = add(u"KONTRAHENCI", u"MIASTO", dtString, soEqual);
    TppAutoSearchField *nip = add(u"KONTRAHENCI", u"NIP", dtString, soEqual);
    TppAutoSearchField *street = add(u"KONTRAHENCI", u"ULICA", dtString, soEqual);
    TppAutoSearchField *code = add(u"KONTRAHENCI", u"KOD", dtString, soEqual);
    // A known old expression shows whether a field was given a new value or merely switched to
    // showing all values.
    for (TppAutoSearchField *f : {name, city, nip, street, code})
        f->SetSearchExpression(u"stare");
    // The lines end in turn with CR, LF and CR LF, and the last has no line end at all; each must
    // be split off correctly. Only the first equals sign separates key from value, so ULICA gets
    // "Długa=1".
    kx::SetSearchExpressionRF(fields, u"KONTRAHENCI.NAZWA=Kowal%\r"
                                      u"kontrahenci.miasto=Łódź\n"
                                      u"KONTRAHENCI.NIP=\r\n"
                                      u"KONTRAHENCI.ULICA.X=Długa=1\r\n"
                                      u"bez znaku równości\r\n"
                                      u"KONTRAHENCI.KOD");
    EXPECT_EQ(name->SearchExpression(), u"Kowal%") << "a field's own names are upper-cased";
    EXPECT_FALSE(name->ShowAllValues());
    EXPECT_TRUE(city->ShowAllValues()) << "a lower-case key matches nothing";
    EXPECT_TRUE(nip->ShowAllValues()) << "an empty value is no condition";
    EXPECT_EQ(street->SearchExpression(), u"Długa=1") << "further key parts are ignored";
    EXPECT_TRUE(code->ShowAllValues()) << "a line without = matches nothing";
    EXPECT_EQ(code->SearchExpression(), u"stare") << "no condition leaves the expression";
}

TEST_F(SearchExpression, EachLineServesOneField)
{
    TppAutoSearchField *first = add(u"T", u"F", dtString, soEqual);
    TppAutoSearchField *second = add(u"T", u"F", dtString, soEqual);
    TppAutoSearchField *other = add(u"T", u"G", dtString, soEqual);
    // Lines and fields of the same name pair up in order: the first T.F line goes to the first T.F
    // field, the second to the second. T.G has one field, which takes 3, so the line with 4 finds
    // none.
    kx::SetSearchExpressionRF(fields, u"T.F=1\r\nT.G=3\r\nT.F=2\r\nT.G=4\r\n");
    EXPECT_EQ(first->SearchExpression(), u"1");
    EXPECT_EQ(second->SearchExpression(), u"2");
    EXPECT_EQ(other->SearchExpression(), u"3") << "the second line for T.G is left over";
}

TEST_F(SearchExpression, ManyFieldsAndLinesPairUpInTextOrder)
{
    // 200 fields named twice each, and a text naming every name three times in turn, with
    // a line for a field the report lacks between them.
    std::vector<TppAutoSearchField *> added;
    // Fields k and k + 200 share a name, so F5 belongs to fields 5 and 205.
    for (int k = 0; k < 400; ++k)
        added.push_back(add(u"T", (u"F" + rtl::IntToStr(k % 200)).c_str(), dtString, soEqual));
    std::u16string text;
    // Round 0 serves the first 200 fields and round 1 the other 200, hence the expected value k /
    // 200: field 5 gets "0" and field 205 gets "1". The lines of round 2 find no field left.
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 200; ++k)
            text += u"T.F" + rtl::IntToStr(k).str() + u"=" + rtl::IntToStr(round).str() +
                    u"\r\nINNA.F" + rtl::IntToStr(k).str() + u"=x\r\n";
    g_keySplits = 0;
    kx::SetSearchExpressionRF(fields, rtl::String(text));
    for (int k = 0; k < 400; ++k)
        ASSERT_EQ(added[size_t(k)]->SearchExpression(), rtl::IntToStr(k / 200)) << k;
    // Each line's key is split by the host once, not once per field.
    EXPECT_EQ(g_keySplits, 1200);
}

TEST_F(SearchExpression, MandatoryFieldsTakeTheirTwinsAndNeverAppearInTheText)
{
    TppAutoSearchField *date = add(u"ORDERS", u"DATE", dtDateTime, soBetween);
    // A twin is a mandatory field with the same field name and operator as a non-mandatory one;
    // the table may differ, as it does here.
    TppAutoSearchField *twin = add(u"INVOICES", u"DATE", dtDateTime, soBetween, true);
    TppAutoSearchField *otherOp = add(u"INVOICES", u"DATE", dtDateTime, soEqual, true);
    TppAutoSearchField *otherCase = add(u"INVOICES", u"date", dtDateTime, soBetween, true);
    for (TppAutoSearchField *f : {twin, otherOp, otherCase})
        f->SetSearchExpression(u"własne");

    // The second line names the mandatory fields' own table and must have no effect: the twin
    // still ends up with the month taken from ORDERS.DATE, not with today.
    kx::SetSearchExpressionRF(fields, u"ORDERS.DATE=AKT_MIESIAC\r\nINVOICES.DATE=DZISIAJ\r\n");
    EXPECT_EQ(twin->SearchExpression(), u"2022-06-01,2022-06-30 23:59:59");
    // The length is copied along with the expression, so the twin carries the keyword's code as
    // well.
    EXPECT_EQ(twin->FieldLength(), -13);
    EXPECT_EQ(otherOp->SearchExpression(), u"własne") << "operators must agree";
    EXPECT_EQ(otherCase->SearchExpression(), u"własne") << "field names compare exactly";

    // The host's dialog changed the non-mandatory field: Get passes it on to the twin too.
    date->SetSearchExpression(u"\"2022-06-01 06:00\",\"2022-06-30 22:00\"");
    EXPECT_EQ(kx::GetSearchExpressionRF(fields), u"ORDERS.DATE=AKT_MIESIAC(06:00,22:00)\r\n");
    EXPECT_EQ(twin->SearchExpression(), date->SearchExpression());
}

TEST_F(SearchExpression, OnlyDateTimeFieldsAreWrittenAsKeywords)
{
    // A dtDate field understands keywords when a text is read, and even gets the length -2, but it
    // is written back as the plain date. The keyword is therefore lost after one round trip.
    TppAutoSearchField *date = add(u"ORDERS", u"DAY", dtDate, soEqual);
    TppAutoSearchField *text = add(u"ORDERS", u"NOTE", dtString, soLike);
    // No line names this field, so it ends up showing all values, and such a field is written with
    // an empty value after the equals sign.
    TppAutoSearchField *none = add(u"ORDERS", u"NR", dtInteger, soEqual);
    kx::SetSearchExpressionRF(fields, u"ORDERS.DAY=WCZORAJ\r\nORDERS.NOTE=%pilne%\r\n");
    EXPECT_EQ(date->SearchExpression(), u"2022-06-12");
    EXPECT_EQ(date->FieldLength(), -2);
    EXPECT_TRUE(none->ShowAllValues());
    EXPECT_EQ(kx::GetSearchExpressionRF(fields),
              u"ORDERS.DAY=2022-06-12\r\nORDERS.NOTE=%pilne%\r\nORDERS.NR=\r\n");
    (void)text;
}

TEST_F(SearchExpression, EmptyTextRemovesEveryCondition)
{
    TppAutoSearchField *a = add(u"T", u"A", dtString, soEqual);
    TppAutoSearchField *m = add(u"T", u"M", dtString, soEqual, true);
    a->SetSearchExpression(u"x");
    // The flag is set to false so that a change would show. No non-mandatory field is named M, so
    // nothing is copied into this one from a twin either.
    m->SetShowAllValues(false);
    kx::SetSearchExpressionRF(fields, rtl::String());
    EXPECT_TRUE(a->ShowAllValues());
    EXPECT_FALSE(m->ShowAllValues()) << "mandatory fields are never read from the text";
}

TEST_F(SearchExpression, WithoutTheHostProcedures)
{
    TppAutoSearchField *f = add(u"ORDERS", u"DATE", dtDateTime, soEqual);
    g_procs.erase(u"ZastapF");
    kx::SetSearchExpressionRF(fields, u"ORDERS.DATE=2022-01-01");
    EXPECT_TRUE(f->ShowAllValues()) << "without ZastapF no line matches";

    // Only the key splitter is back, so the line matches again while the date and the count have
    // to come from their fallbacks.
    g_procs = {{u"ZastapF", reinterpret_cast<void *>(&zastapF)}};
    kx::SetSearchExpressionRF(fields, u"ORDERS.DATE=N_DNI_WSTECZ(7)");
    // The expected date is computed at run time because the fallback uses the real clock, not the
    // fixed calendar of getDateRF.
    EXPECT_EQ(f->SearchExpression(), rtl::DateToStr(rtl::Date()) + u" 00:00:00 /*0*/")
        << "without GetDateRF the date is today's, without StrToInt0 the count is 0";
}

TEST_F(SearchExpression, ConversionErrorsReachTheCaller)
{
    TppAutoSearchField *f = add(u"ORDERS", u"DATE", dtDateTime, soEqual);
    // Normally strToInt0 would turn "5 OR 1=1" into 0. With the forced answer the host accepts the
    // text, and the call must still throw, so the host's answer alone does not let the text
    // through.
    g_forcedCount = 5; // the host takes any text for a count
    EXPECT_THROW(kx::SetSearchExpressionRF(fields, u"ORDERS.DATE=N_DNI_WSTECZ(5 OR 1=1)"),
                 rtl::EConvertError);

    f->SetSearchExpression(u"nie data");
    // The length -1 makes the writer treat the expression as DZISIAJ and convert it to a date,
    // which "nie data" is not. The show-all flag must be off, as a field showing all values is
    // written with an empty value.
    f->SetFieldLength(-1);
    f->SetShowAllValues(false);
    EXPECT_THROW(kx::GetSearchExpressionRF(fields), rtl::EConvertError);
}

TEST_F(SearchExpression, NullReport)
{
    // The cast gives the null pointer the report type, as these functions also take a field
    // collection.
    kx::SetSearchExpressionRF(static_cast<engine::TppReport *>(nullptr), u"A.B=1");
    EXPECT_EQ(kx::GetSearchExpressionRF(static_cast<engine::TppReport *>(nullptr)), u"");
}

TEST_F(SearchExpression, ExportsWorkOnTheReportBehindTheInterface)
{
    // A different date format is set on purpose. If creating the report did not restore
    // year-month-day, the expression checked below would not start with 2022-06-01.
    rtl::FormatSettings().ShortDateFormat = rtl::String(u"dd.MM.yyyy");
    iTkxReport *intf = nullptr;
    CreateKxReport(nullptr, &intf); // puts back year-month-day with "-"
    TkxReport *report = TkxReport::FromInterface(intf);
    ASSERT_NE(report, nullptr);
    TppAutoSearchField *f =
        report->AutoSearchFields()->Add(u"ORDERS", u"DATE", dtDateTime, soBetween);

    rtl::String text(u"ORDERS.DATE=AKT_MIESIAC");
    SetSearchExpressionRF(intf, text.kx());
    EXPECT_EQ(f->SearchExpression(), u"2022-06-01,2022-06-30 23:59:59");
    KxStr out = nullptr;
    GetSearchExpressionRF(intf, &out);
    // adopt takes over the returned string, so the test does not release it itself. The old
    // pointer must not be used afterwards, which is why out is set to null before the next call.
    EXPECT_EQ(rtl::String::adopt(out), u"ORDERS.DATE=AKT_MIESIAC(,)\r\n");

    SetSearchExpressionRF(nullptr, text.kx());
    out = nullptr;
    GetSearchExpressionRF(nullptr, &out);
    EXPECT_EQ(out, nullptr) << "a null report answers the empty text";
    // The field f belongs to the report's collection, so the report is freed only after the last
    // use of f.
    report->Free();
}
