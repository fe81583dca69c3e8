/*
 * TGetIDNumer: a host object that turns an identifier of a table's row into the row's
 * name, for filter descriptions that show "Kontrahent: Kowalski" instead of "ID = 7".
 *
 * The table is looked up in the company database catalogue (any other name is refused);
 * the key column is the table's single-column primary key (else "ID"); the name column is
 * the first of NAZWA, NAZWA_SKROCONA, SKROT, NUMER, KOD that the table has, else its
 * second column. The identifier is bound, never pasted.
 *
 * Class "TGetIDNumer" (unit "kxHostData") under TObject, with the method Select.
 */
#ifndef KXHOST_DATA_ID_RESOLVER_H
#define KXHOST_DATA_ID_RESOLVER_H

#include <optional>
#include <string>

#include "data/host_object.h"

namespace kxhost
{

class TGetIDNumer : public HostObject
{
  public:
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    // Empty text when the row does not exist.
    KxStr Select(KxStr tableName, int32_t id);
    // The name, or none when the row does not exist. Raises for an unknown table.
    std::optional<std::u16string> nameOf(std::u16string_view tableName, int64_t id);
};

} // namespace kxhost

#endif
