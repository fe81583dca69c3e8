// What loading and unloading the library does.
//
// Load: adopt the shared memory manager, create the shared type context and the owner
// dictionary. Unload, in reverse: the dictionary is freed (and set to null) before the
// application object destroys the remaining fake owners, whose destructors then skip the
// removal; last the type context goes.
#include "bridge/uRTTI.h"
#include "core/kxFakeOwner.h"

namespace {

__attribute__((constructor)) void libraryLoad()
{
    kxMemoryManager(); // adopt the host's table (or the process allocator) before anything
    uRTTI::CreateSharedContext();
    TkxFakeOwner::CreateDictionary();
}

__attribute__((destructor)) void libraryUnload()
{
    TkxFakeOwner::FreeDictionary();
    rtl::DestroyApplication();
    uRTTI::ReleaseSharedContext();
}

} // namespace

// Kept for hosts that resolve it; it carries no behaviour.
extern "C" KXRB_API void KXRB_CALL TMethodImplementationIntercept(void) {}
