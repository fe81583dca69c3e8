/*
 * Creation of host objects by class name, as the library asks for them.
 *
 * Names compare without regard to case, bare ("TDataSource") or qualified with the unit
 * ("Data.DB.TDataSource"). Classes: TkxQuery, TkxTable, TkxDatabase, TkxTransaction,
 * TDataSource, TppChildDataSource, TFieldDataLink, TKXppDBDataLink, TGetIDNumer. The
 * special names "zg_FirmaDatabase" and "zg_SystemDatabase" fetch the host's fixed database
 * objects instead of creating one. The first argument, when present, is the owner (any
 * boundary object, kept as the new component's Owner); further arguments are ignored.
 */
#ifndef KXHOST_DATA_OBJECT_FACTORY_H
#define KXHOST_DATA_OBJECT_FACTORY_H

#include <string_view>

#include "kxrb/types.h"

namespace kxhost
{

class HostObject;

// Null for a class the host does not make.
HostObject *createHostObject(std::u16string_view className, const KxVariant *args, int32_t count);

} // namespace kxhost

#endif
