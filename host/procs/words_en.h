/*
 * Amounts in English words for documents in English ("SlownieAng").
 *
 * American style: no "and" inside a number ("one hundred one", "two thousand
 * twenty-one"), hyphens between tens and units. The single "and" joins the whole part and
 * the fraction, as on cheques: "twelve zlotys and thirty groszy", or without currency
 * words "twelve and 30/100". The currency stays the Polish zloty: zloty / zlotys and
 * grosz / groszy (one grosz, otherwise groszy).
 */
#ifndef KXHOST_PROCS_WORDS_EN_H
#define KXHOST_PROCS_WORDS_EN_H

#include <cstdint>
#include <string>

#include "kxrb/types.h"

namespace kxhost
{

// The English cardinal of n ("zero" for 0, "minus " in front of a negative number).
std::u16string englishNumberWords(int64_t n);

// The amount in words, rounded to whole grosze (half away from zero).
std::u16string amountInEnglishWords(KxCurrency amount, bool withCurrencyWords);

} // namespace kxhost

#endif
