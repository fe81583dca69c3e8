// The benchmark's deterministic rows.
#include "ListData.h"

#include <array>

namespace bench
{

namespace
{

// next() picks entries by the remainder of a random number divided by the table's size, so adding,
// removing or reordering entries in these tables changes the generated rows.
const std::array<const char16_t *, 12> kNames = {
    u"Przedsiębiorstwo", u"Hurtownia", u"Spółdzielnia", u"Zakład", u"Usługi",      u"Handel",
    u"Łączność",         u"Żegluga",   u"Piekarnia",    u"Źródło", u"Ogrodnictwo", u"Transport"};
const std::array<const char16_t *, 12> kSurnames = {
    u"Kowalski",  u"Nowak",     u"Wiśniewski", u"Wójcik",    u"Kamińska",  u"Lewandowski",
    u"Zieliński", u"Szymańska", u"Woźniak",    u"Dąbrowski", u"Kozłowska", u"Jankowski"};
const std::array<const char16_t *, 10> kCities = {
    u"Warszawa", u"Kraków",   u"Łódź",      u"Wrocław",   u"Poznań",
    u"Gdańsk",   u"Szczecin", u"Bydgoszcz", u"Białystok", u"Częstochowa"};
const std::array<const char16_t *, 8> kNotes = {
    u"płatność przelewem w terminie 14 dni",        u"dostawa częściowa, reszta w przyszłym tyg.",
    u"faktura korygująca do zamówienia nr 17",      u"rabat 5% za wcześniejszą płatność",
    u"odbiór osobisty w magazynie głównym",         u"zaliczka wpłacona gotówką w kasie",
    u"zamówienie telefoniczne, potwierdzić e-mail", u"towar zwrócony z powodu uszkodzenia"};

} // namespace

// Collects the digits from the lowest up and appends them in reverse; the loop body runs at least
// once, so 0 gives "0", and 7 with minDigits 2 gives "07". v must not be negative, since the
// remainders would then fall below '0', and minDigits must not exceed the buffer's 24.
void appendInt(std::u16string &s, int64_t v, int minDigits)
{
    char16_t buf[24];
    int n = 0;
    do {
        buf[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v || n < minDigits);
    while (n)
        s += buf[--n];
}

// A linear congruential step modulo 2^64, relying on unsigned wraparound. The top 31 bits are
// returned because the low bits of such a generator repeat with short periods.
uint32_t ListRowGenerator::random()
{
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(m_state >> 33);
}

void ListRowGenerator::next(ListRow &row)
{
    // Two draws per row, in this order; another draw or a swap would change all the rows that
    // follow.
    const uint32_t r1 = random(), r2 = random();
    row.id = ++m_id;
    row.name.assign(kNames[r1 % kNames.size()]);
    row.name += u' ';
    row.name += kSurnames[(r1 >> 4) % kSurnames.size()];
    row.city.assign(kCities[(r1 >> 8) % kCities.size()]);
    row.date.clear();
    appendInt(row.date, 2020 + (r1 >> 12) % 5);
    row.date += u'-';
    appendInt(row.date, 1 + (r1 >> 15) % 12, 2);
    row.date += u'-';
    // Stopping at day 28 gives a valid date in every month, with no calendar arithmetic.
    appendInt(row.date, 1 + (r1 >> 19) % 28, 2);
    // The cast comes before the subtraction so that small remainders become negative amounts
    // instead of wrapping as unsigned: 0 gives -1000000 cents.
    row.cents = int64_t(r2 % 10000000) - 1000000;
    row.note.assign(kNotes[(r1 >> 24) % kNotes.size()]);
}

} // namespace bench
