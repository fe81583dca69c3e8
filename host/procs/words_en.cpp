/*
 * Amounts in English words (see words_en.h).
 */
#include "procs/words_en.h"

#include "procs/amount_parts.h"

namespace kxhost
{

namespace
{

// Spells a 64-bit integer, and an amount made of a whole part and hundredths, in English words.
// englishNumberWords cuts the magnitude into groups of three digits, lowest first, then writes
// them from the top, each through appendTriple and followed by its scale word. appendWord supplies
// the blanks and skips empty words, so table entries without a word need no special case. The
// amount function spells both parts with the same routine.
const std::u16string kUnits[] = {u"",        u"one",     u"two",       u"three",    u"four",
                                 u"five",    u"six",     u"seven",     u"eight",    u"nine",
                                 u"ten",     u"eleven",  u"twelve",    u"thirteen", u"fourteen",
                                 u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
const std::u16string kTens[] = {u"",      u"",      u"twenty",  u"thirty", u"forty",
                                u"fifty", u"sixty", u"seventy", u"eighty", u"ninety"};
// Short scale; index k names 1000^k.
const std::u16string kScales[] = {u"",         u"thousand",    u"million",    u"billion",
                                  u"trillion", u"quadrillion", u"quintillion"};

void appendWord(std::u16string &out, const std::u16string &word)
{
    if (word.empty())
        return;
    if (!out.empty())
        out += u' ';
    out += word;
}

void appendTriple(std::u16string &out, unsigned n)
{
    if (n >= 100) {
        appendWord(out, kUnits[n / 100]);
        appendWord(out, u"hundred");
    }
    unsigned rest = n % 100;
    if (rest < 20) {
        appendWord(out, kUnits[rest]);
    } else if (rest % 10 == 0) {
        appendWord(out, kTens[rest / 10]);
    } else {
        // Here rest is 21 to 99 without a final zero, so both words exist: 42 gives kTens[4] and
        // kUnits[2], "forty-two".
        appendWord(out, kTens[rest / 10] + u'-' + kUnits[rest % 10]);
    }
}

} // namespace

std::u16string englishNumberWords(int64_t n)
{
    if (n == 0)
        return u"zero";
    std::u16string out;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive
    // counterpart does not fit the signed type.
    uint64_t m = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
    if (n < 0)
        out = u"minus";
    unsigned groups[7] = {};
    int top = 0;
    for (int k = 0; m; ++k, m /= 1000) {
        groups[k] = unsigned(m % 1000);
        top = k;
    }
    for (int k = top; k >= 0; --k) {
        // 1000005 leaves the groups 5, 0, 1; skipping the zero keeps "thousand" out of "one
        // million five".
        if (groups[k] == 0)
            continue;
        appendTriple(out, groups[k]);
        appendWord(out, kScales[k]);
    }
    return out;
}

std::u16string amountInEnglishWords(KxCurrency amount, bool withCurrencyWords)
{
    AmountParts p = splitAmount(amount);
    std::u16string out = p.negative ? u"minus " : u"";
    out += englishNumberWords(p.whole);
    if (!withCurrencyWords)
        return out + u" and " + twoDigitFraction(p.hundredths) + u"/100";
    out += p.whole == 1 ? u" zloty and " : u" zlotys and ";
    out += englishNumberWords(p.hundredths);
    out += p.hundredths == 1 ? u" grosz" : u" groszy";
    return out;
}

} // namespace kxhost
