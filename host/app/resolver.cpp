/*
 * The procedure resolver and the published memory manager (see resolver.h).
 */
#include "app/resolver.h"

#include <cstdlib>

#include "procs/procedures.h"

// The C allocator is one and the same for every module of the process; publishing it
// makes the choice explicit for a library that looks for the host's table.
extern "C" KXRB_VISIBLE const KxMemoryManager kxSharedMemoryManager = {std::malloc, std::free,
                                                                       std::realloc};

namespace kxhost
{

void KXRB_CALL resolveHostProcedure(const char16_t *name, KxVariant *entry)
{
    if (!name || !entry)
        return;
    // The library appends a second NUL; the first ends the name.
    answerProcedureZ(name, entry);
}

} // namespace kxhost
