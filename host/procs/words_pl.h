/*
 * Amounts in Polish words, as printed on invoices and payment documents next to the amount
 * in digits ("Slownie").
 *
 * The whole part is written in full words with the grammatical number of the following
 * noun: 1 złoty, 2-4 złote (except 12-14), otherwise złotych; the same rule for grosz,
 * tysiąc, milion, miliard and bilion. Every noun involved is masculine, so two is always
 * "dwa" (never "dwie"). One thousand is "tysiąc", not "jeden tysiąc".
 */
#ifndef KXHOST_PROCS_WORDS_PL_H
#define KXHOST_PROCS_WORDS_PL_H

#include <cstdint>
#include <string>

#include "kxrb/types.h"

namespace kxhost
{

// The Polish cardinal of n ("zero" for 0, "minus " in front of a negative number).
std::u16string polishNumberWords(int64_t n);

// Noun form after the number n: singular for exactly 1, the nominative plural when n ends
// in 2, 3 or 4 but not in 12, 13 or 14, the genitive plural otherwise.
const std::u16string &polishNounForm(int64_t n, const std::u16string &singular,
                                     const std::u16string &plural,
                                     const std::u16string &genitivePlural);

// The amount in words, rounded to whole grosze (half away from zero).
// With currency words: "sto dwadzieścia trzy złote czterdzieści pięć groszy";
// without them the grosze follow as digits: "sto dwadzieścia trzy 45/100".
std::u16string amountInPolishWords(KxCurrency amount, bool withCurrencyWords);

} // namespace kxhost

#endif
