/*
 * Texts: the boundary layout of String, copy on write, the classic helpers, casing and
 * collation with Polish letters, and the code page 1250 tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/ansistring.h"
#include "rtl/casemap.h"
#include "rtl/textscan.h"
#include "rtl/ustring.h"

using namespace rtl;

namespace
{

// Checks the text types from storage up to language rules: reference counts and shared handles,
// the classic helpers, casing, Polish collation, code page 1250 and the block-wise scans. The
// ownership tests read the count in the header in front of the characters, so every expected
// number depends on which holders are alive at that line. The casing, collation and code page
// tests mostly compare results with fixed tables, while the scan test computes its reference
// answer with a plain loop.
int32_t refCount(KxStr s)
{
    return kxStrRec(s)->refCount;
}

} // namespace

TEST(String, SharesTheBoundaryHandleWithoutCopying)
{
    // The count starts at 1, held by the test itself. Borrowing adds a second holder, and detach
    // hands out a further reference while the String keeps its own, hence 3.
    KxStr raw = kxStrFromZ(u"abc");
    {
        String borrowed = String::fromKx(raw);
        EXPECT_EQ(borrowed.kx(), raw) << "same storage, no copy";
        EXPECT_EQ(refCount(raw), 2);
        KxStr extra = borrowed.detach();
        EXPECT_EQ(refCount(raw), 3);
        kxStrRelease(extra);
        String copy = borrowed;
        EXPECT_EQ(refCount(raw), 3);
        copy += u"d"; // copy on write: the shared payload stays untouched
        EXPECT_EQ(copy.utf8(), "abcd");
        EXPECT_EQ(std::u16string(raw), u"abc");
        // Appending moved the copy to its own storage, so only the test and the borrowing String
        // still hold this one.
        EXPECT_EQ(refCount(raw), 2);
    }
    EXPECT_EQ(refCount(raw), 1);
    // Adopting does not raise the count, so the raw handle must not be released separately
    // afterwards.
    String owner = String::adopt(raw); // takes over the last reference
    EXPECT_EQ(owner.length(), 3);
    EXPECT_EQ(owner.c_str()[3], u'\0');
}

TEST(String, EmptyIsTheNullHandle)
{
    String e(u"");
    EXPECT_EQ(e.kx(), nullptr);
    EXPECT_TRUE(e.isEmpty());
    // Although the handle is null, c_str still yields a readable, terminated empty text.
    EXPECT_EQ(std::u16string(e.c_str()), u"");
    EXPECT_EQ((String(u"a") + e).utf8(), "a");
    // Length counts UTF-16 units, not the 10 bytes of the UTF-8 input.
    EXPECT_EQ(String::fromUtf8("zażółć").length(), 6);
}

TEST(String, AppendingToASoleOwnerKeepsOtherHolders)
{
    String a(u"x");
    for (int i = 0; i < 100; ++i)
        a += u'y';
    // Up to here the text has one owner and may grow in place. Sharing it forces the next append
    // onto separate storage, so the snapshot stays at 1 + 100 = 101 units.
    String snapshot = a;
    a += u"z";
    EXPECT_EQ(snapshot.length(), 101);
    EXPECT_EQ(a.length(), 102);
    // Source and target are the same storage, so the old 102 units must stay readable while the
    // text grows.
    a += a; // appending itself
    EXPECT_EQ(a.length(), 204);
}

TEST(String, ClassicHelpers)
{
    String s(u"  Ala ma kota \r\n");
    EXPECT_EQ(Trim(s).utf8(), "Ala ma kota");
    EXPECT_EQ(TrimLeft(s).utf8(), "Ala ma kota \r\n");
    EXPECT_EQ(TrimRight(s).utf8(), "  Ala ma kota");
    // Positions count from 1: two blanks, "Ala" at 3 to 5, a blank at 6, then "ma" at 7. That
    // leaves 0 free to mean not found.
    EXPECT_EQ(Pos(u"ma", s), 7);
    EXPECT_EQ(Pos(u"pies", s), 0);
    EXPECT_EQ(PosEx(u"a", u"abca", 2), 4);
    EXPECT_EQ(Copy(String(u"abcdef"), 2, 3).utf8(), "bcd");
    EXPECT_EQ(Copy(String(u"abcdef"), 5, 100).utf8(), "ef");
    // A start of 0 behaves like 1, and a count beyond the end is cut off, as the line before
    // shows.
    EXPECT_EQ(Copy(String(u"abcdef"), 0, 2).utf8(), "ab");
    EXPECT_EQ(Copy(String(u"abcdef"), 7, 1).utf8(), "");
    String d(u"abcdef");
    // Delete and Insert change the variable itself: "bc" goes out at position 2, then "XY" goes in
    // at the same place.
    Delete(d, 2, 2);
    EXPECT_EQ(d.utf8(), "adef");
    Insert(u"XY", d, 2);
    EXPECT_EQ(d.utf8(), "aXYdef");
    EXPECT_EQ(
        StringReplace(String(u"Łódź łÓDŹ"), u"łódź", u"X", rfReplaceAll | rfIgnoreCase).utf8(),
        "X X");
    // Without rfReplaceAll only the first match is replaced.
    EXPECT_EQ(StringReplace(String(u"aaa"), u"a", u"b", 0).utf8(), "baa");
    EXPECT_EQ(QuotedStr(u"it's").utf8(), "'it''s'");
    EXPECT_EQ(AnsiDequotedStr(u"'it''s'", u'\'').utf8(), "it's");
    EXPECT_EQ(AnsiDequotedStr(u"plain", u'\'').utf8(), "plain");
    EXPECT_TRUE(IsValidIdent(u"_ppLabel1"));
    EXPECT_FALSE(IsValidIdent(u"1abc"));
    EXPECT_FALSE(IsValidIdent(u"a b"));
}

TEST(Casing, AsciiOnlyAgainstLocaleAware)
{
    // The plain columns change only A to Z, so accented letters stay as they are; the other two
    // map them as well. ß stays in every column, as its capital form "SS" would need two
    // characters.
    struct Case {
        const char *in, *upper, *lower, *ansiUpper, *ansiLower;
    } cases[] = {
        {"zażółć GĘŚLĄ", "ZAżółć GĘŚLĄ", "zażółć gĘŚlĄ", "ZAŻÓŁĆ GĘŚLĄ", "zażółć gęślą"},
        {"ąćęłńóśźż", "ąćęłńóśźż", "ąćęłńóśźż", "ĄĆĘŁŃÓŚŹŻ", "ąćęłńóśźż"},
        {"ĄĆĘŁŃÓŚŹŻ", "ĄĆĘŁŃÓŚŹŻ", "ĄĆĘŁŃÓŚŹŻ", "ĄĆĘŁŃÓŚŹŻ", "ąćęłńóśźż"},
        {"Straße Ǆ ÿ", "STRAßE Ǆ ÿ", "straße Ǆ ÿ", "STRAßE Ǆ Ÿ", "straße ǆ ÿ"},
        {"Москва αβγ", "Москва αβγ", "Москва αβγ", "МОСКВА ΑΒΓ", "москва αβγ"},
    };
    for (const Case &c : cases) {
        String s = String::fromUtf8(c.in);
        EXPECT_EQ(UpperCase(s).utf8(), c.upper) << c.in;
        EXPECT_EQ(LowerCase(s).utf8(), c.lower) << c.in;
        EXPECT_EQ(AnsiUpperCase(s).utf8(), c.ansiUpper) << c.in;
        EXPECT_EQ(AnsiLowerCase(s).utf8(), c.ansiLower) << c.in;
    }
}

TEST(Casing, UnchangedTextSharesItsStorage)
{
    String s(u"123 ŁÓDŹ");
    // Comparing handles rather than text proves that no new storage was made: the digits, the
    // blank and the capitals are already in upper case.
    EXPECT_EQ(AnsiUpperCase(s).kx(), s.kx());
    EXPECT_NE(AnsiLowerCase(s).kx(), s.kx());
}

TEST(Casing, ComparisonsWithoutCase)
{
    EXPECT_TRUE(SameText(u"ŁÓDŹ", u"łódź"));
    EXPECT_TRUE(SameText(u"TppLabel", u"TPPLABEL"));
    // Folding removes case only, never the accent.
    EXPECT_FALSE(SameText(u"łódź", u"lodz"));
    EXPECT_EQ(CompareText(u"abc", u"ABD"), -1);
    EXPECT_EQ(CompareText(u"ABC", u"abc"), 0);
    EXPECT_NE(CompareText(u"ą", u"Ą"), 0) << "CompareText folds ASCII letters only";
    EXPECT_EQ(AnsiCompareText(u"ą", u"Ą"), 0);
    EXPECT_TRUE(StartsText(u"ŻÓŁ", u"żółw"));
    EXPECT_TRUE(EndsText(u"ŁW", u"żółw"));
    EXPECT_TRUE(ContainsText(u"Zażółć gęślą", u"GĘŚ"));
}

// The list mixes several rules: ą, ć and ł are letters of their own, so "cz" still precedes "ć",
// while é sorts as a variant of e, before ę. Lower case comes first only when the letters are
// equal, which is why "Zebra" precedes "ź".
TEST(Collation, PolishAlphabeticalOrder)
{
    // Each entry sorts strictly before the next one.
    const std::vector<std::u16string> order = {
        u" ", u"1", u"9", u"a", u"A", u"ą", u"Ą",     u"b", u"c", u"cz",   u"ć",
        u"d", u"e", u"é", u"ę", u"l", u"ł", u"Ł",     u"m", u"n", u"ń",    u"o",
        u"ó", u"p", u"s", u"ś", u"t", u"z", u"Zebra", u"ź", u"ż", u"żaba", u"Żaba"};
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        String a(order[i]), b(order[i + 1]);
        EXPECT_EQ(AnsiCompareStr(a, b), -1) << a.utf8() << " < " << b.utf8();
        // The reverse call must give exactly 1, so the comparison is antisymmetric for each
        // neighbouring pair.
        EXPECT_EQ(AnsiCompareStr(b, a), 1) << b.utf8() << " > " << a.utf8();
    }
    EXPECT_EQ(AnsiCompareStr(u"łódź", u"łódź"), 0);
    EXPECT_EQ(AnsiCompareStr(u"ab", u"abc"), -1);
    EXPECT_EQ(AnsiCompareText(u"Łata", u"łódź"), -1);
    EXPECT_EQ(AnsiCompareText(u"ŻABA", u"żaba"), 0);
    EXPECT_EQ(AnsiCompareText(u"zebra", u"Żaba"), -1);
}

TEST(Cp1250, PolishTextHasTheCodePageBytes)
{
    AnsiString a = AnsiString::fromString(String::fromUtf8("Zażółć gęślą jaźń €„”").view());
    EXPECT_EQ(std::string(a.view()), "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \x80\x84\x94");
    EXPECT_EQ(a.toString().utf8(), "Zażółć gęślą jaźń €„”");
    // A character the code page lacks becomes a question mark, while ü has a byte of its own.
    EXPECT_EQ(std::string(AnsiString::fromString(u"中 ü").view()), "? \xFC");
}

TEST(Cp1250, EveryByteRoundTrips)
{
    std::string all;
    // Zero is left out, hence 255 units below. The bytes that the code page leaves unassigned are
    // included, so they too need a distinct character to come back from.
    for (int b = 1; b < 256; ++b)
        all.push_back(char(b));
    AnsiString a(all);
    String u = a.toString();
    ASSERT_EQ(u.length(), 255);
    EXPECT_EQ(std::string(AnsiString::fromString(u.view()).view()), all);
    // Every mapped character is distinct, so the reverse mapping is well defined.
    for (int b = 0x80; b < 256; ++b)
        EXPECT_EQ(unicodeToCp1250(cp1250ToUnicode(uint8_t(b))), b) << b;
}

TEST(Cp1250, SharesTheTextHeader)
{
    AnsiString a("abc");
    KxAnsiStr h = a.detach();
    // The header is read through the same accessor as for wide text. The count is 2 because detach
    // leaves the object its own reference, so the object stays valid after the release.
    EXPECT_EQ(kxStrRec(h)->refCount, 2);
    EXPECT_EQ(kxAnsiLength(h), 3);
    kxAnsiRelease(h);
    EXPECT_EQ(AnsiString::fromKx(a.kx()).view(), "abc");
}

// The block-wise scans must agree with the plain definitions wherever the unit that decides
// stands: in the vector part, at its edge, or in the tail.
TEST(TextScan, BlockScansAgreeWithTheUnitByUnitAnswerAtEveryPosition)
{
    // When the position equals the length, no unit is replaced, so the run also covers texts of
    // plain 'a' and the empty text.
    for (size_t n = 0; n <= 19; ++n)
        for (size_t at = 0; at <= n; ++at)
            for (char16_t unit :
                 {u'\n', u'\r', char16_t(0x1B), u' ', u'\u0144', char16_t(0xFFFF)}) {
                std::u16string s(n, u'a');
                if (at < n)
                    s[at] = unit;
                // The bound itself is excluded: with 32, the unit 0x1B counts as below but a blank
                // does not. With 14, only the two line breaks do. 0xFFFF must not count for
                // either, though a signed 16-bit comparison would see it as -1.
                for (char16_t limit : {char16_t(u'\r' + 1), char16_t(32)}) {
                    bool below = false;
                    for (char16_t c : s)
                        below = below || c < limit;
                    EXPECT_EQ(anyUnitBelow(s, limit), below) << n << " " << at << " " << int(unit);
                }
                std::u16string t(n, u'a');
                EXPECT_EQ(sameUnits(s, t), s == t) << n << " " << at;
                // With no unit replaced, the first text is a prefix of the longer one, so
                // comparing the units without the lengths would wrongly report a match.
                EXPECT_FALSE(sameUnits(s, t + u'a'));
            }
}
