/*
 * Amounts in Polish and English words: grammatical forms of the nouns after every kind of
 * number, scales, grosze, rounding to grosze and signs.
 */
#include <gtest/gtest.h>

#include "kxrb/object.hpp"
#include "procs/words_en.h"
#include "procs/words_pl.h"

namespace
{

using kxhost::amountInEnglishWords;
using kxhost::amountInPolishWords;

// Compares whole phrases produced from amounts with literal expected text, in Polish first and
// then in English. Each language is tested with the currency nouns and with the grosze written as
// a fraction of 100, and the Polish number words are also tested without any currency. Rows pair
// an input with its phrase, and a loop converts the UTF-16 result to UTF-8 before comparing it.
// The tests keep no shared state, so a new case needs just a new row.
struct WordsCase {
    // The digit separator in the tables marks the four decimals: 12'3000 is 12.30, and a plain 100
    // is one grosz.
    KxCurrency amount; // x 10,000
    const char *expected;
};

std::string u8(const std::u16string &s)
{
    return kxrb::utf16ToUtf8(s);
}

TEST(AmountInPolishWords, WithCurrencyWords)
{
    // The noun follows the last digits. Exactly 1 takes "złoty", endings 2 to 4 take "złote"
    // except 12 to 14, and the rest take "złotych"; so 22 gives "złote", but 12, 21 and 112 give
    // "złotych". Scale names follow the same pattern, and a lone one before them is dropped: 1000
    // is "tysiąc", while 101000 is "sto jeden tysięcy". The extreme values matter because
    // INT64_MIN has no positive counterpart in 64 bits and adding a rounding half to INT64_MAX
    // would overflow.
    const WordsCase cases[] = {
        {0, "zero złotych zero groszy"},
        {1'0000, "jeden złoty zero groszy"},
        {2'0000, "dwa złote zero groszy"},
        {4'0000, "cztery złote zero groszy"},
        {5'0000, "pięć złotych zero groszy"},
        {11'0000, "jedenaście złotych zero groszy"},
        {12'0000, "dwanaście złotych zero groszy"},
        {14'0000, "czternaście złotych zero groszy"},
        {19'0000, "dziewiętnaście złotych zero groszy"},
        {21'0000, "dwadzieścia jeden złotych zero groszy"},
        {22'0000, "dwadzieścia dwa złote zero groszy"},
        {25'0000, "dwadzieścia pięć złotych zero groszy"},
        {100'0000, "sto złotych zero groszy"},
        {112'0000, "sto dwanaście złotych zero groszy"},
        {122'0000, "sto dwadzieścia dwa złote zero groszy"},
        {200'0000, "dwieście złotych zero groszy"},
        {1000'0000, "tysiąc złotych zero groszy"},
        {1001'0000, "tysiąc jeden złotych zero groszy"},
        {2000'0000, "dwa tysiące złotych zero groszy"},
        {5000'0000, "pięć tysięcy złotych zero groszy"},
        {12000'0000, "dwanaście tysięcy złotych zero groszy"},
        {22000'0000, "dwadzieścia dwa tysiące złotych zero groszy"},
        {101000'0000, "sto jeden tysięcy złotych zero groszy"},
        {1000000'0000, "milion złotych zero groszy"},
        {2000000'0000, "dwa miliony złotych zero groszy"},
        {5000000'0000, "pięć milionów złotych zero groszy"},
        {1000001000'0000, "miliard tysiąc złotych zero groszy"},
        {1234567'8900, "milion dwieście trzydzieści cztery tysiące pięćset sześćdziesiąt siedem "
                       "złotych osiemdziesiąt dziewięć groszy"},
        {100, "zero złotych jeden grosz"},
        {200, "zero złotych dwa grosze"},
        {1200, "zero złotych dwanaście groszy"},
        {2200, "zero złotych dwadzieścia dwa grosze"},
        {9900, "zero złotych dziewięćdziesiąt dziewięć groszy"},
        {-12'3000, "minus dwanaście złotych trzydzieści groszy"},
        {-100, "minus zero złotych jeden grosz"},
        // Rounded to grosze half away from zero; a sign that rounds away disappears.
        {50, "zero złotych jeden grosz"},
        {7'9990, "osiem złotych zero groszy"},
        {-40, "zero złotych zero groszy"},
        {INT64_MAX, "dziewięćset dwadzieścia dwa biliony trzysta trzydzieści siedem miliardów "
                    "dwieście trzy miliony sześćset osiemdziesiąt pięć tysięcy czterysta "
                    "siedemdziesiąt siedem złotych pięćdziesiąt osiem groszy"},
        {INT64_MIN, "minus dziewięćset dwadzieścia dwa biliony trzysta trzydzieści siedem "
                    "miliardów dwieście trzy miliony sześćset osiemdziesiąt pięć tysięcy "
                    "czterysta siedemdziesiąt siedem złotych pięćdziesiąt osiem groszy"},
    };
    // The raw amount is printed on failure, in ten-thousandths, so it can be matched with its row.
    for (const auto &c : cases)
        EXPECT_EQ(u8(amountInPolishWords(c.amount, true)), c.expected) << "amount " << c.amount;
}

TEST(AmountInPolishWords, WithoutCurrencyWordsGroszeAsDigits)
{
    // Grosze keep two digits: 500 is 0.05 and gives "05/100". A zero whole part is still spoken as
    // "zero", and whole amounts still carry "00/100".
    const WordsCase cases[] = {
        {123'4500, "sto dwadzieścia trzy 45/100"},
        {0, "zero 00/100"},
        {500, "zero 05/100"},
        {22'0000, "dwadzieścia dwa 00/100"},
        {-1'0000, "minus jeden 00/100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(u8(amountInPolishWords(c.amount, false)), c.expected) << "amount " << c.amount;
}

TEST(PolishNumberWords, TeensTensAndHundredsOfEveryScale)
{
    // These are plain integers, not scaled amounts, so the separators here group thousands. A
    // group of zeros is passed over silently: 3'000'004'002 has no word for millions. Polish uses
    // the long scale, in which "miliard" is 10^9 and "bilion" is 10^12.
    const std::pair<int64_t, const char *> cases[] = {
        {13, "trzynaście"},
        {40, "czterdzieści"},
        {99, "dziewięćdziesiąt dziewięć"},
        {315, "trzysta piętnaście"},
        {999, "dziewięćset dziewięćdziesiąt dziewięć"},
        {1'012'000, "milion dwanaście tysięcy"},
        {3'000'004'002, "trzy miliardy cztery tysiące dwa"},
        {2'000'000'000'000, "dwa biliony"},
    };
    for (const auto &[n, expected] : cases)
        EXPECT_EQ(u8(kxhost::polishNumberWords(n)), expected) << n;
}

TEST(AmountInEnglishWords, WithCurrencyWords)
{
    // English needs just two noun forms, and the singular belongs to exactly one: 101 takes
    // "zlotys" although it ends in one. Unlike in Polish, the one is spoken before a scale, as in
    // "one thousand". "and" stands only between zlotys and groszy, never inside a number, and
    // "billion" is 10^9.
    const WordsCase cases[] = {
        {0, "zero zlotys and zero groszy"},
        {1'0000, "one zloty and zero groszy"},
        {2'0000, "two zlotys and zero groszy"},
        {11'0000, "eleven zlotys and zero groszy"},
        {12'0000, "twelve zlotys and zero groszy"},
        {21'0000, "twenty-one zlotys and zero groszy"},
        {40'0000, "forty zlotys and zero groszy"},
        {100'0000, "one hundred zlotys and zero groszy"},
        {101'0000, "one hundred one zlotys and zero groszy"},
        {1001'0000, "one thousand one zlotys and zero groszy"},
        {1000000'0000, "one million zlotys and zero groszy"},
        {1234567'8900, "one million two hundred thirty-four thousand five hundred sixty-seven "
                       "zlotys and eighty-nine groszy"},
        {100, "zero zlotys and one grosz"},
        {9900, "zero zlotys and ninety-nine groszy"},
        {-12'3000, "minus twelve zlotys and thirty groszy"},
        {2'000'000'000'0000, "two billion zlotys and zero groszy"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(u8(amountInEnglishWords(c.amount, true)), c.expected) << "amount " << c.amount;
}

TEST(AmountInEnglishWords, WithoutCurrencyWordsLikeACheque)
{
    // The "and" before the fraction remains when the nouns are left out, which the Polish form
    // does not have.
    EXPECT_EQ(u8(amountInEnglishWords(1234'5600, false)),
              "one thousand two hundred thirty-four and 56/100");
    EXPECT_EQ(u8(amountInEnglishWords(0, false)), "zero and 00/100");
    // The sign applies to the whole amount and is spoken once, in front; -5'0500 is -5.05, so the
    // fraction itself stays positive.
    EXPECT_EQ(u8(amountInEnglishWords(-5'0500, false)), "minus five and 05/100");
}

} // namespace
