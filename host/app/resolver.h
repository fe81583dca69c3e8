/*
 * The host's procedure resolver, registered with kxDefineProc: it answers the entry of a
 * named procedure from the procedure table (procs/procedures.h, with the database-backed
 * procedures added by data/database_procedures.h) as a pointer-sized integer variant, and
 * leaves the variant empty for a name it does not know.
 *
 * The shared memory manager the host publishes for the library sits here as well.
 */
#ifndef KXHOST_APP_RESOLVER_H
#define KXHOST_APP_RESOLVER_H

#include "kxrb/exports.h"

extern "C" KXRB_VISIBLE const KxMemoryManager kxSharedMemoryManager;

namespace kxhost
{

void KXRB_CALL resolveHostProcedure(const char16_t *name, KxVariant *entry);

} // namespace kxhost

#endif
