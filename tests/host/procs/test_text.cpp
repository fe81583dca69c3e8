/*
 * Polish collation, code page 1250, separated items, replacement and integer reading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kxrb/object.hpp"
#include "procs/text.h"

namespace
{

using namespace kxhost;

// Checks the text helpers by comparing their results with fixed tables of expected values.
// Collation comes first, letter by letter and then on whole words and pairs, followed by code page
// conversion, splitting, replacement and integer parsing. The tests share no state, so their order
// does not matter. Results are turned into UTF-8 here so that a failure message shows readable
// text.
std::string u8(std::u16string_view s)
{
    return kxrb::utf16ToUtf8(s);
}

TEST(PolishCollation, AlphabetOrder)
{
    // Every letter sorts right after its predecessor in the Polish alphabet, in both cases.
    const std::u16string lower = u"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";
    // Must stay parallel to the lower-case string: one index has to name the same letter in both,
    // because the loop compares across the two.
    const std::u16string upper = u"AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻ";
    for (size_t i = 0; i + 1 < lower.size(); ++i) {
        std::u16string_view a(&lower[i], 1), b(&lower[i + 1], 1);
        std::u16string_view A(&upper[i], 1), B(&upper[i + 1], 1);
        EXPECT_LT(comparePolish(a, b), 0) << u8(a) << " < " << u8(b);
        // A capital still sorts before the next small letter, so case cannot outweigh the
        // alphabet: "A" comes before "ą".
        EXPECT_LT(comparePolish(A, b), 0) << u8(A) << " < " << u8(b);
        EXPECT_LT(comparePolishIgnoreCase(a, B), 0) << u8(a) << " < " << u8(B);
        EXPECT_EQ(comparePolishIgnoreCase(a, A), 0) << u8(a);
        EXPECT_LT(comparePolish(a, A), 0) << "lower case first: " << u8(a);
    }
}

TEST(PolishCollation, SortsWordsLikeADictionary)
{
    std::vector<std::u16string> words = {u"żuraw", u"Łódź", u"zebra", u"łoś",    u"Ala",   u"ala",
                                         u"alb",   u"ćma",  u"cyna",  u"źdźbło", u"Zenon", u"o",
                                         u"ósmy",  u"owca", u"a1",    u"a b",    u""};
    // No two words compare equal, so the unstable std::sort still has just one correct result.
    std::sort(words.begin(), words.end(),
              [](const auto &a, const auto &b) { return comparePolish(a, b) < 0; });
    // Shows the order of the rules: empty text, then space, digits and letters. Case breaks ties
    // only, so "ala", "Ala", "alb" stay together, and "łoś" precedes "Łódź" because o comes before
    // ó.
    const std::vector<std::u16string> expected = {
        u"",     u"a b", u"a1",   u"ala",  u"Ala",   u"alb",   u"cyna",   u"ćma",  u"łoś",
        u"Łódź", u"o",   u"owca", u"ósmy", u"zebra", u"Zenon", u"źdźbło", u"żuraw"};
    EXPECT_EQ(words, expected);
}

TEST(PolishCollation, CaseSensitiveAndInsensitiveResults)
{
    // str is the expected case-sensitive result and txt the case-insensitive one. Both are exact
    // values, so a comparison returning 2 instead of 1 would fail.
    struct Case {
        const char16_t *a, *b;
        int str, txt;
    };
    const Case cases[] = {
        {u"Kowalski", u"kowalski", 1, 0}, {u"ŻÓŁW", u"żółw", 1, 0},   {u"abc", u"abc", 0, 0},
        {u"Ab", u"ac", -1, -1},                                       // letters decide before case
        {u"ab", u"abc", -1, -1},          {u"Ärger", u"ärger", 1, 0}, // other Latin letters fold
                                                                      // too
        {u"Šablona", u"šablona", 1, 0},   {u"", u"", 0, 0},           {u"z", u"ą", 1, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(comparePolish(c.a, c.b), c.str) << u8(c.a) << " vs " << u8(c.b);
        // Swapping the arguments must negate the result, which sorting relies on.
        EXPECT_EQ(comparePolish(c.b, c.a), -c.str) << u8(c.b) << " vs " << u8(c.a);
        EXPECT_EQ(comparePolishIgnoreCase(c.a, c.b), c.txt) << u8(c.a) << " vs " << u8(c.b);
    }
}

TEST(Cp1250, PolishLettersAndRoundTrip)
{
    const std::u16string letters = u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ";
    const std::string bytes = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C"
                              "\x8F\xAF";
    EXPECT_EQ(toCp1250(letters), bytes);
    EXPECT_EQ(fromCp1250(bytes), letters);
    // The literal is split after \x84 because a hex escape takes in all following hex digits, and
    // the "c" of "cytat" is one.
    EXPECT_EQ(toCp1250(u"€ „cytat” – §"), "\x80 \x84"
                                          "cytat\x94 \x96 \xA7");

    // Zero is left out, so 255 byte values are tested, including those to which the code page
    // assigns no character.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(toCp1250(fromCp1250(all)), all) << "every byte survives the round trip";
    EXPECT_EQ(toCp1250(u"日本 ä"), "?? \xE4");
}

TEST(Items, CountAndPick)
{
    EXPECT_EQ(itemCount(u"", u','), 0);
    EXPECT_EQ(itemCount(u"12", u','), 1);
    EXPECT_EQ(itemCount(u"1,2,3", u','), 3);
    // Empty items count, also after a trailing separator: three commas make four items. Empty text
    // is the exception with none.
    EXPECT_EQ(itemCount(u"1,,3,", u','), 4);
    // Indexes start at 1, and 0 or an index past the end gives empty text. Items are not trimmed,
    // hence " 2".
    const std::tuple<const char16_t *, int32_t, char16_t, const char16_t *> picks[] = {
        {u"1,2,3", 1, u',', u"1"},     {u"1,2,3", 3, u',', u"3"},
        {u"1,2,3", 4, u',', u""},      {u"1,2,3", 0, u',', u""},
        {u"1, 2", 2, u',', u" 2"},     {u"Znaki:80xLinie:72", 1, u'x', u"Znaki:80"},
        {u"Znaki:80", 2, u':', u"80"}, {u"Linie:72", 2, u':', u"72"},
        {u"1,,3", 2, u',', u""},       {u"abc", 1, u';', u"abc"},
    };
    for (const auto &[text, index, sep, expected] : picks)
        EXPECT_EQ(itemAt(text, index, sep), expected) << u8(text) << " #" << index;
}

TEST(Replace, AllOccurrencesAndCount)
{
    // Starts at a value no count can have, so the first check proves that the function wrote it.
    int32_t n = -1;
    EXPECT_EQ(replaceAll(u"a/b/c", u"/", u"_", &n), u"a_b_c");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(replaceAll(u"ORDERS.DATE", u".", u";", &n), u"ORDERS;DATE");
    // Matches are taken from the left and do not overlap: the first two letters become "b", the
    // remaining "a" has no partner, and the count is 1.
    EXPECT_EQ(replaceAll(u"aaa", u"aa", u"b", &n), u"ba");
    EXPECT_EQ(n, 1);
    EXPECT_EQ(replaceAll(u"Jan Kowalski", u"Jan Kowalski", u"", &n), u"");
    // An empty search text matches nothing; the text comes back unchanged and the count is reset
    // to 0.
    EXPECT_EQ(replaceAll(u"abc", u"", u"x", &n), u"abc");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(replaceAll(u"abc", u"B", u"x", &n), u"abc");
    EXPECT_EQ(n, 0);
}

TEST(ParseInt0, NumbersAndEverythingElse)
{
    // Surrounding spaces are accepted, but the rest must be a whole decimal number that fits 32
    // bits. Anything else gives 0 rather than a clamped or partial value, so a caller cannot tell
    // "0" from bad input. The minimum is written as a subtraction because 2147483648 does not fit
    // an int.
    const std::pair<const char16_t *, int32_t> cases[] = {
        {u"7", 7},
        {u" 42 ", 42},
        {u"-15", -15},
        {u"+3", 3},
        {u"", 0},
        {u"abc", 0},
        {u"12a", 0},
        {u"1.5", 0},
        {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"2147483648", 0},
        {u"99999999999999", 0},
        {u"-", 0},
        {u"0x10", 0},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parseInt0(text), expected) << u8(text);
}

} // namespace
