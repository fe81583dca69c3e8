/*
 * Amounts in Polish words (see words_pl.h).
 */
#include "procs/words_pl.h"

#include "procs/amount_parts.h"

namespace kxhost
{

namespace
{

// Spells integers and amounts in Polish words, choosing the noun form that each number demands.
// polishNumberWords splits the magnitude into groups of three digits and writes them from the
// highest down; above the units group, polishNounForm picks the scale noun from the three forms in
// kScales. amountInPolishWords applies the same two functions to the whole part and the hundredths
// it gets from splitAmount. appendWord puts the blanks between words and ignores empty ones, so a
// zero digit can be looked up like any other.
const std::u16string kUnits[] = {u"",           u"jeden",        u"dwa",         u"trzy",
                                 u"cztery",     u"pięć",         u"sześć",       u"siedem",
                                 u"osiem",      u"dziewięć",     u"dziesięć",    u"jedenaście",
                                 u"dwanaście",  u"trzynaście",   u"czternaście", u"piętnaście",
                                 u"szesnaście", u"siedemnaście", u"osiemnaście", u"dziewiętnaście"};
const std::u16string kTens[] = {u"",
                                u"",
                                u"dwadzieścia",
                                u"trzydzieści",
                                u"czterdzieści",
                                u"pięćdziesiąt",
                                u"sześćdziesiąt",
                                u"siedemdziesiąt",
                                u"osiemdziesiąt",
                                u"dziewięćdziesiąt"};
const std::u16string kHundreds[] = {u"",          u"sto",        u"dwieście", u"trzysta",
                                    u"czterysta", u"pięćset",    u"sześćset", u"siedemset",
                                    u"osiemset",  u"dziewięćset"};

// The forms a scale noun takes after a count, in the order polishNounForm expects them.
struct Scale {
    std::u16string singular, plural, genitivePlural;
};
// Index k names 1000^k.
const Scale kScales[] = {{u"", u"", u""},
                         {u"tysiąc", u"tysiące", u"tysięcy"},
                         {u"milion", u"miliony", u"milionów"},
                         {u"miliard", u"miliardy", u"miliardów"},
                         {u"bilion", u"biliony", u"bilionów"},
                         {u"biliard", u"biliardy", u"biliardów"},
                         {u"trylion", u"tryliony", u"trylionów"}};

void appendWord(std::u16string &out, const std::u16string &word)
{
    if (word.empty())
        return;
    if (!out.empty())
        out += u' ';
    out += word;
}

// 1..999 in words.
void appendTriple(std::u16string &out, unsigned n)
{
    // Below 100 this finds the empty first entry and adds nothing; 215 gives "dwieście" here and
    // then "piętnaście" from kUnits.
    appendWord(out, kHundreds[n / 100]);
    unsigned rest = n % 100;
    if (rest < 20) {
        appendWord(out, kUnits[rest]);
    } else {
        appendWord(out, kTens[rest / 10]);
        appendWord(out, kUnits[rest % 10]);
    }
}

} // namespace

// The result refers to one of the three noun arguments, so it must not outlive them; a temporary
// passed in is gone after the full expression.
const std::u16string &polishNounForm(int64_t n, const std::u16string &singular,
                                     const std::u16string &plural,
                                     const std::u16string &genitivePlural)
{
    uint64_t m = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
    if (m == 1)
        return singular;
    unsigned lastTwo = unsigned(m % 100), last = lastTwo % 10;
    // 22 passes with last 2 and lastTwo 22 ("złote"); 112 fails on lastTwo 12 and 21 on last 1, so
    // both take the genitive plural.
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return plural;
    return genitivePlural;
}

std::u16string polishNumberWords(int64_t n)
{
    if (n == 0)
        return u"zero";
    std::u16string out;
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
        unsigned g = groups[k];
        if (g == 0)
            continue;
        if (k == 0) {
            appendTriple(out, g);
        } else {
            // "tysiąc", "milion": a lone one is not spoken.
            if (g != 1)
                appendTriple(out, g);
            // 2001 has g 2 at k 1: "dwa" is followed by "tysiące", and the units group then adds
            // "jeden".
            const Scale &s = kScales[k];
            appendWord(out, polishNounForm(g, s.singular, s.plural, s.genitivePlural));
        }
    }
    return out;
}

std::u16string amountInPolishWords(KxCurrency amount, bool withCurrencyWords)
{
    static const std::u16string zl[] = {u"złoty", u"złote", u"złotych"};
    static const std::u16string gr[] = {u"grosz", u"grosze", u"groszy"};
    AmountParts p = splitAmount(amount);
    // The sign is written from p.negative because a whole part of 0 cannot carry it: minus half a
    // zloty starts "minus zero".
    std::u16string out = p.negative ? u"minus " : u"";
    out += polishNumberWords(p.whole);
    if (!withCurrencyWords)
        return out + u' ' + twoDigitFraction(p.hundredths) + u"/100";
    out += u' ';
    out += polishNounForm(p.whole, zl[0], zl[1], zl[2]);
    out += u' ';
    out += polishNumberWords(p.hundredths);
    out += u' ';
    out += polishNounForm(p.hundredths, gr[0], gr[1], gr[2]);
    return out;
}

} // namespace kxhost
