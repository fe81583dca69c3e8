/*
 * The host procedures through the name table and their SDK-shaped entries, the way the
 * library calls them: result texts arrive holding the library's fallback and must be
 * replaced, argument texts are borrowed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "kxrb/object.hpp"
#include "procs/dates.h"
#include "procs/procedures.h"
#include "procs/settings.h"

namespace
{

using kxhost::hostProcedureEntry;
using kxrb::Text;

// Looks a name up and casts the untyped address to the signature the caller names. Nothing checks
// that signature against the entry, so the type and the name must be kept in step by hand. The
// check is an EXPECT because an ASSERT cannot be used in a function that returns a value; a
// missing name is reported, but a null pointer is still returned.
template <class Entry> Entry entry(std::u16string_view name)
{
    const void *p = hostProcedureEntry(name);
    EXPECT_NE(p, nullptr) << kxrb::utf16ToUtf8(name);
    return reinterpret_cast<Entry>(p);
}

// A result variable as the library prepares it: already holding the fallback text.
Text fallback()
{
    // The text is not empty, so an entry that forgets to write its result shows up as a wrong
    // value even where the right answer is an empty text.
    return Text(u"Błąd odczytu zmiennej...");
}

TEST(HostProcedureTable, AnswersEveryComputedProcedureByItsExactName)
{
    // The key is the whole string, including dots and a part in brackets, so two entries may share
    // the text before the bracket.
    const char16_t *names[] = {u"G_DrukDoPlikTekstowy",
                               u"GetDateRF",
                               u"StrToInt0",
                               u"GetIloscPol",
                               u"GetNazwaPola",
                               u"zg_NazProg.JestDysData",
                               u"zg_NazProg.DaneDystrybutora(DANEDYSTRYB_NAZWA_PROGRAMU)",
                               u"GetFileVersionInfoParam(fvFileVersion)",
                               u"GetZnakSterujacy",
                               u"Zastap",
                               u"ZastapF",
                               u"convertToString",
                               u"convertToAnsiString",
                               u"PodajTekstAsk",
                               u"Slownie",
                               u"SlownieAng",
                               u"StrStToCurr",
                               u"ZAOK",
                               u"ZaokGora",
                               u"ZaokDol",
                               u"AdresUlica",
                               u"AdresPoczta",
                               u"AdresPelny",
                               u"Miesiac",
                               u"DzienTygodnia",
                               u"DzienTygodniaSkrot",
                               u"SlowoDni",
                               u"GetRomanMonthName",
                               u"IloscCzasToStr",
                               u"zgGodzinyUtil2Zmiana",
                               u"zgGodzinyUtil3Zmiana",
                               u"kxAnsiCompareStr",
                               u"kxAnsiCompareTxt",
                               u"Inf",
                               u"BladOk",
                               u"KonfQIR.GmWydrDefTxtSeparator",
                               u"zg_InterfaceProp.KolorEditInActiv",
                               u"zg_InterfaceProp.KolorEditActiv",
                               u"ShowKlepsydra",
                               u"HideKlepsydra"};
    for (const char16_t *name : names)
        EXPECT_NE(hostProcedureEntry(name), nullptr) << kxrb::utf16ToUtf8(name);
    EXPECT_EQ(hostProcedureEntry(u"slownie"), nullptr) << "names are case-sensitive";
    // The same name without its bracketed part is a different key and finds nothing.
    EXPECT_EQ(hostProcedureEntry(u"zg_NazProg.DaneDystrybutora"), nullptr);
    // The table is shared by the tests in this program, so this holds only as long as those that
    // register zg_UserId also remove it.
    EXPECT_EQ(hostProcedureEntry(u"zg_UserId"), nullptr) << "registered by the database code";
}

// The calling convention is part of the signature: the function is called through a KxHP_zg_UserId
// pointer and has to match it.
int32_t KXRB_CALL fakeUserId()
{
    return 42;
}

TEST(HostProcedureTable, OtherHostCodeAddsAndRemovesEntries)
{
    kxhost::registerHostProcedure<KxHP_zg_UserId>(u"zg_UserId", &fakeUserId);
    EXPECT_EQ(entry<KxHP_zg_UserId>(u"zg_UserId")(), 42);
    // Registering a null pointer removes the entry, which also puts the table back as the other
    // tests expect it.
    kxhost::registerHostProcedure(u"zg_UserId", nullptr);
    EXPECT_EQ(hostProcedureEntry(u"zg_UserId"), nullptr);
}

// The table answers a name through the entry it found last at the same name address: a
// caller that reuses one buffer, or an entry removed after it was found, must not get a
// stale answer.
TEST(HostProcedureTable, ReusedNameBufferAndRemovedEntriesGetTheirOwnAnswer)
{
    kxhost::registerHostProcedure<KxHP_zg_UserId>(u"zg_UserId", &fakeUserId);
    // All the names asked below are written to this one array, so each lookup gets the same
    // address with other contents. With two closing zeros it has room for names of up to 38 units.
    char16_t buffer[40];
    auto ask = [&](std::u16string_view name) {
        // The rest of the buffer is filled with letters, not zeros, so a comparison that runs past
        // the end of the name meets other text and gives a wrong answer that the test can see.
        std::fill(std::begin(buffer), std::end(buffer), u'Z');
        std::copy(name.begin(), name.end(), buffer);
        buffer[name.size()] = buffer[name.size() + 1] = 0; // as the resolver is handed it
        return kxhost::hostProcedureEntryZ(buffer);
    };
    const void *userId = ask(u"zg_UserId");
    EXPECT_EQ(userId, reinterpret_cast<const void *>(&fakeUserId));
    // The address is the one that was just answered with zg_UserId, so the answer has to depend on
    // the contents of the buffer.
    EXPECT_EQ(ask(u"GetDateRF"), hostProcedureEntry(u"GetDateRF"));
    EXPECT_NE(ask(u"GetDateRF"), userId);
    EXPECT_EQ(ask(u"zg_User"), nullptr) << "a prefix is another name";
    // These names differ from the registered one by a missing last letter and by one extra letter,
    // the closest misses for a comparison by length or by blocks.
    EXPECT_EQ(ask(u"zg_UserI"), nullptr);
    EXPECT_EQ(ask(u"zg_UserIdX"), nullptr);
    // The same for a name of even length.
    EXPECT_EQ(ask(u"ZAOK"), hostProcedureEntry(u"ZAOK"));
    EXPECT_EQ(ask(u"ZAO"), nullptr);
    // A hit comes between the misses so that ZAOK is again the entry found last when the next near
    // miss is asked; otherwise the later misses would not be tested against it.
    EXPECT_EQ(ask(u"ZAOK"), hostProcedureEntry(u"ZAOK"));
    EXPECT_EQ(ask(u"ZAOKX"), nullptr);
    EXPECT_EQ(ask(u"ZAOK"), hostProcedureEntry(u"ZAOK"));
    EXPECT_EQ(ask(u"ZA"), nullptr);
    EXPECT_EQ(ask(u"ZAOK"), hostProcedureEntry(u"ZAOK"));
    EXPECT_EQ(ask(u""), nullptr);
    EXPECT_EQ(ask(u"zg_userid"), nullptr) << "names are exact";
    // This makes zg_UserId the entry found last right before it is removed, so a remembered answer
    // would be returned by the final lookup.
    EXPECT_EQ(ask(u"zg_UserId"), userId);
    kxhost::registerHostProcedure(u"zg_UserId", nullptr);
    EXPECT_EQ(ask(u"zg_UserId"), nullptr) << "removed after it was found";
}

TEST(HostProcedureEntries, TextResultsReplaceTheFallback)
{
    Text r = fallback();
    // Amounts are whole numbers of ten-thousandths, so 1234'5600 is 1234.56. The first argument
    // switches between groszy in words and the 56/100 form.
    entry<KxHP_Slownie>(u"Slownie")(1, 0, 0, 1234'5600, 0, r.inout());
    EXPECT_EQ(r.utf8(), "tysiąc dwieście trzydzieści cztery złote pięćdziesiąt sześć groszy");
    // The variable still holds the previous result, which must be replaced and not added to.
    entry<KxHP_Slownie>(u"Slownie")(0, 0, 0, 1234'5600, 0, r.inout());
    EXPECT_EQ(r.utf8(), "tysiąc dwieście trzydzieści cztery 56/100");
    entry<KxHP_SlownieAng>(u"SlownieAng")(1, 0, 0, 2'0100, 0, 1, r.inout());
    EXPECT_EQ(r.utf8(), "two zlotys and one grosz");

    r = fallback();
    // The list has two items and the third is asked for. The temporary Text objects live until the
    // end of the full expression, so the borrowed pointers from get() are valid for the whole
    // call.
    entry<KxHP_GetNazwaPola>(u"GetNazwaPola")(Text(u"a,b").get(), 3, u',', r.inout());
    EXPECT_TRUE(r.empty()) << "a missing item is empty, not the fallback";

    r = Text(u"Brak funkcji: ZastapF");
    entry<KxHP_ZastapF>(u"ZastapF")(Text(u".").get(), Text(u";").get(), Text(u"ORDERS.DATE").get(),
                                    r.inout());
    EXPECT_EQ(r.utf8(), "ORDERS;DATE");

    r = fallback();
    entry<KxHP_GetZnakSterujacy>(u"GetZnakSterujacy")(zsBoldOn, r.inout());
    // The literal is split because E is a hexadecimal digit: written together, the escape would
    // take it in and give one other character.
    EXPECT_EQ(r.str(), u"\x1b"
                       u"E");

    r = fallback();
    // The last input is an empty Text for the flat number, so no slash follows the house number.
    entry<KxHP_AdresPelny>(u"AdresPelny")(Text(u"05-500").get(), Text(u"Piaseczno").get(),
                                          Text(u"Zalesie").get(), Text(u"Leśna").get(),
                                          Text(u"3").get(), Text().get(), r.inout());
    EXPECT_EQ(r.utf8(), "Zalesie, Leśna 3, 05-500 Piaseczno");

    // The four entries share one signature, a number and a result text, so they fit a table of one
    // pointer type. Each is asked for 3: March, Wednesday, its abbreviation, and III.
    const std::pair<KxHP_Miesiac, const char *> calendar[] = {
        {entry<KxHP_Miesiac>(u"Miesiac"), "marzec"},
        {entry<KxHP_DzienTygodnia>(u"DzienTygodnia"), "środa"},
        {entry<KxHP_DzienTygodniaSkrot>(u"DzienTygodniaSkrot"), "śr."},
        {entry<KxHP_GetRomanMonthName>(u"GetRomanMonthName"), "III"},
    };
    for (const auto &[fn, expected] : calendar) {
        r = fallback();
        fn(3, r.inout());
        EXPECT_EQ(r.utf8(), expected);
    }
    r = fallback();
    entry<KxHP_SlowoDni>(u"SlowoDni")(1, 1, r.inout());
    EXPECT_EQ(r.utf8(), "1 dzień");
    r = fallback();
    entry<KxHP_IloscCzasToStr>(u"IloscCzasToStr")(1.5, r.inout());
    EXPECT_EQ(r.utf8(), "36:00");
}

TEST(HostProcedureEntries, ZastapRewritesInPlaceAndCounts)
{
    auto zastap = entry<KxHP_Zastap>(u"Zastap");
    Text where(u"Druk: Jan Kowalski");
    // The raw pointer is kept to show that a call without a match leaves the very same string in
    // place, not merely an equal copy.
    KxStr before = where.get();
    EXPECT_EQ(zastap(Text(u"Anna").get(), Text().get(), where.inout()), 0);
    EXPECT_EQ(where.get(), before) << "untouched without a match";
    // An empty replacement deletes the match. The return value is the number of replacements, here
    // 1.
    EXPECT_EQ(zastap(Text(u"Jan Kowalski").get(), Text().get(), where.inout()), 1);
    EXPECT_EQ(where.utf8(), "Druk: ");
}

TEST(HostProcedureEntries, CodePageConversions)
{
    auto toAnsi = entry<KxHP_convertToAnsiString>(u"convertToAnsiString");
    auto toUnicode = entry<KxHP_convertToString>(u"convertToString");
    // The result starts with a fallback here too; 33 is the length of that text in bytes.
    KxAnsiStr ansi = kxAnsiNew("Brak funkcji: convertToAnsiString", 33);
    toAnsi(Text(u"Zażółć gęślą jaźń").get(), &ansi);
    // The expected bytes are code page 1250, one byte for each Polish letter. The bytes 9C and 9F
    // for ś and ź tell it apart from ISO 8859-2, which puts these letters elsewhere.
    EXPECT_EQ(std::string(ansi, size_t(kxAnsiLength(ansi))),
              "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1");
    Text r = fallback();
    toUnicode(ansi, r.inout());
    EXPECT_EQ(r.utf8(), "Zażółć gęślą jaźń");
    // This is a raw handle and not a Text object, so it has to be released by hand, after the last
    // call that borrows it.
    kxAnsiRelease(ansi);

    r = fallback();
    // A null string stands for an empty one, and the result must be cleared, not left with the
    // fallback.
    toUnicode(nullptr, r.inout());
    EXPECT_TRUE(r.empty());
}

TEST(HostProcedureEntries, StrStToCurrRaisesAConversionErrorForText)
{
    auto conv = entry<KxHP_StrStToCurr>(u"StrStToCurr");
    EXPECT_EQ(conv(Text(u"1 234,56").get()), 1234'5600);
    // Null is read as an empty text, and an empty amount is 0 and not an error.
    EXPECT_EQ(conv(nullptr), 0);
    try {
        conv(Text(u"abc").get());
        // FAIL returns from the test when no exception was thrown. An exception of another type is
        // not caught here and fails the test as well.
        FAIL() << "no error for text that is not an amount";
    } catch (const kxrb::KxException &e) {
        EXPECT_STREQ(e.className(), "EConvertError");
        // The message quotes the text that could not be read.
        EXPECT_EQ(kxrb::utf16ToUtf8(e.messageView()), "'abc' nie jest poprawną kwotą");
    }
}

TEST(HostProcedureEntries, NumbersComparisonsAndSettings)
{
    // The number of places comes first and the value is an extended number. The result is in
    // ten-thousandths: 2.675 to two places is 2.68, or 2'6800.
    EXPECT_EQ(entry<KxHP_ZAOK>(u"ZAOK")(2, 2.675L), 2'6800);
    EXPECT_EQ(entry<KxHP_ZaokGora>(u"ZaokGora")(0, 2.1L), 3'0000);
    EXPECT_EQ(entry<KxHP_ZaokDol>(u"ZaokDol")(0, 2.9L), 2'0000);
    EXPECT_EQ(entry<KxHP_StrToInt0>(u"StrToInt0")(Text(u"7").get()), 7);
    EXPECT_EQ(entry<KxHP_GetIloscPol>(u"GetIloscPol")(Text(u"1,2,3").get(), u','), 3);

    auto cmpStr = entry<KxHP_kxAnsiCompareStr>(u"kxAnsiCompareStr");
    auto cmpTxt = entry<KxHP_kxAnsiCompareTxt>(u"kxAnsiCompareTxt");
    // The Txt form ignores letter case, also for Polish letters, while the Str form tells the two
    // spellings apart.
    EXPECT_EQ(cmpTxt(Text(u"Łódź").get(), Text(u"ŁÓDŹ").get(), 1), 0);
    EXPECT_GT(cmpStr(Text(u"Łódź").get(), Text(u"łódź").get(), 1), 0);
    // By code unit ć comes after d, so this result needs the order of the Polish alphabet.
    EXPECT_LT(cmpStr(Text(u"ćma").get(), Text(u"dąb").get(), 1), 0);
    EXPECT_EQ(cmpTxt(nullptr, nullptr, 1), 0);

    // This is a reference to the shared settings, not a copy: the entry sees the change on its
    // next call, and the flag has to be put back for the other tests.
    kxhost::HostSettings &s = kxhost::hostSettings();
    auto printingToFile = entry<KxHP_G_DrukDoPlikTekstowy>(u"G_DrukDoPlikTekstowy");
    EXPECT_EQ(printingToFile(), 0);
    s.printingToTextFile = true;
    EXPECT_EQ(printingToFile(), 1);
    s.printingToTextFile = false;

    Text r(u"?");
    entry<KxHP_KonfQIR_GmWydrDefTxtSeparator>(u"KonfQIR.GmWydrDefTxtSeparator")(r.inout());
    EXPECT_EQ(r.utf8(), ";");
    r = fallback();
    entry<KxHP_GetFileVersionInfoParam>(u"GetFileVersionInfoParam(fvFileVersion)")(r.inout());
    EXPECT_EQ(r.str(), s.fileVersion);
    EXPECT_EQ(entry<KxHP_zg_InterfaceProp_KolorEditActiv>(u"zg_InterfaceProp.KolorEditActiv")(),
              s.editColourActive);
}

TEST(HostProcedureEntries, GetDateRFUsesTodaysLocalDate)
{
    auto getDate = entry<KxHP_GetDateRF>(u"GetDateRF");
    // Today's date is read before and after the call, so the check also holds when midnight passes
    // between the readings.
    KxDateTime before = kxhost::toDateTime(kxhost::localToday());
    KxDateTime today = getDate(1, 0, 0, 0);
    KxDateTime after = kxhost::toDateTime(kxhost::localToday());
    EXPECT_TRUE(today == before || today == after) << "midnight passed or a wrong date";
    // Code 5 in its count form goes back by the last argument, and since a date number counts
    // days, 7 can be subtracted directly.
    EXPECT_EQ(getDate(5, 1, 0, 7), today - 7);
    // The first day of the period cannot be after today and the last cannot be before it, which
    // can be checked without knowing the date of the run.
    EXPECT_LE(getDate(13, 1, 1, 0), today);
    EXPECT_GE(getDate(13, 1, 0, 0), today);
}

} // namespace
