/*
 * Polish postal addresses composed from their parts ("AdresUlica", "AdresPoczta",
 * "AdresPelny"), in the order of the national postal rules:
 *
 *   street line:  "Kwiatowa 5/12"; a locality served by another post office goes in front,
 *                 "Zalesie, Leśna 3"; without a street, the locality and the number,
 *                 "Zalesie 15" (or the post office, "Piaseczno 15", when there is no
 *                 locality)
 *   postal line:  "05-500 Piaseczno"
 *   full address: street line, ", ", postal line
 *
 * The street is printed as stored (a stored "ul." or "al." stays, none is added); the flat
 * number follows the house number after "/". Every part is trimmed; missing parts and
 * their separators are left out.
 */
#ifndef KXHOST_PROCS_ADDRESSES_H
#define KXHOST_PROCS_ADDRESSES_H

#include <string>
#include <string_view>

namespace kxhost
{

std::u16string addressStreetLine(std::u16string_view postOffice, std::u16string_view locality,
                                 std::u16string_view street, std::u16string_view houseNumber,
                                 std::u16string_view flatNumber);

std::u16string addressPostalLine(std::u16string_view postalCode, std::u16string_view postOffice);

std::u16string addressFull(std::u16string_view postalCode, std::u16string_view postOffice,
                           std::u16string_view locality, std::u16string_view street,
                           std::u16string_view houseNumber, std::u16string_view flatNumber);

} // namespace kxhost

#endif
