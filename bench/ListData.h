// The benchmark's deterministic rows: the same N rows on every run and machine.
//
// A row has an id (1..N), a name of about 20 characters, a city of about 12, a date in
// 2020–2024, an amount in cents (-10 000,00 to 89 999,99) and a note of about 40
// characters; the texts carry Polish letters. Both layouts of the benchmark (the built-in
// loop and the host path through generation) read the same rows.
#pragma once

#include <cstdint>
#include <string>

namespace bench
{

struct ListRow {
    int64_t id = 0;
    std::u16string name, city, date, note; // date as "yyyy-mm-dd"
    int64_t cents = 0;
};

class ListRowGenerator
{
  public:
    // Fills row with the next row (ids count from 1).
    void next(ListRow &row);

  private:
    uint32_t random();

    uint64_t m_state = 42;
    int64_t m_id = 0;
};

// Appends the decimal digits of v, at least minDigits of them.
void appendInt(std::u16string &s, int64_t v, int minDigits = 1);

} // namespace bench
