// The report data type of a host field, from the ordinal of the host's field-type
// enumeration as its fields report it (DataType).
#pragma once

#include <cstdint>

#include "kxrb/rbmgr.h"

namespace DB_RTTI
{

// Chosen from the low seven bits of the ordinal; any ordinal without an entry is a string.
TppDataType HostFieldTypeToDataType(int32_t hostFieldType);

} // namespace DB_RTTI
