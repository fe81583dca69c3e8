/*
 * Polish postal addresses (see addresses.h).
 */
#include "procs/addresses.h"

#include "procs/text.h"

namespace kxhost
{

namespace
{

// Builds the street line, the postal line and the full address from separately stored parts. Parts
// are trimmed before use, and join then writes a separator only between two non-empty texts, so a
// missing part leaves no stray comma, slash or space. addressFull trims nothing itself and relies
// on the two line functions for that.
std::u16string_view trimmed(std::u16string_view s)
{
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Appends part after separator, or alone into an empty text; empty parts are skipped.
void join(std::u16string &out, std::u16string_view separator, std::u16string_view part)
{
    if (part.empty())
        return;
    if (!out.empty())
        out += separator;
    out += part;
}

} // namespace

std::u16string addressStreetLine(std::u16string_view postOffice, std::u16string_view locality,
                                 std::u16string_view street, std::u16string_view houseNumber,
                                 std::u16string_view flatNumber)
{
    postOffice = trimmed(postOffice);
    locality = trimmed(locality);
    street = trimmed(street);
    std::u16string number(trimmed(houseNumber));
    // Without a house number the flat number stands alone, with no slash: "5" and "12" give
    // "5/12", "" and "12" give "12".
    join(number, u"/", trimmed(flatNumber));

    std::u16string out;
    if (street.empty()) {
        // out is still empty here, so the separator passed is never written.
        join(out, u"", locality.empty() ? postOffice : locality);
        join(out, u" ", number);
        return out;
    }
    // A locality with a post office of another name goes in front of the street.
    if (!locality.empty() && comparePolishIgnoreCase(locality, postOffice) != 0)
        out = locality;
    std::u16string streetAndNumber(street);
    join(streetAndNumber, u" ", number);
    join(out, u", ", streetAndNumber);
    return out;
}

std::u16string addressPostalLine(std::u16string_view postalCode, std::u16string_view postOffice)
{
    std::u16string out(trimmed(postalCode));
    join(out, u" ", trimmed(postOffice));
    return out;
}

std::u16string addressFull(std::u16string_view postalCode, std::u16string_view postOffice,
                           std::u16string_view locality, std::u16string_view street,
                           std::u16string_view houseNumber, std::u16string_view flatNumber)
{
    std::u16string out = addressStreetLine(postOffice, locality, street, houseNumber, flatNumber);
    // Without a street and a locality the post office appears in both halves: "Piaseczno 15,
    // 05-500 Piaseczno".
    join(out, u", ", addressPostalLine(postalCode, postOffice));
    return out;
}

} // namespace kxhost
