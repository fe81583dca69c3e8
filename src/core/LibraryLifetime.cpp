// What loading and unloading the library does.
//
// Load: adopt the shared memory manager, create the shared type context and the owner
// dictionary. Unload, in reverse: the dictionary is freed (and set to null) before the
// application object destroys the remaining fake owners, whose destructors then skip the
// removal; then the type context and, when no object is left, the class descriptors.
#include "bridge/EngineHostSteps.h"
#include "bridge/uRTTI.h"
#include "core/kxFakeOwner.h"
#include "engine/data/TppDataPipeline.h"
#include "engine/report/TppReport.h"
#include "rtl/tobject.h"

namespace
{

__attribute__((constructor)) void libraryLoad()
{
    kxMemoryManager(); // adopt the host's table (or the process allocator) before anything
    uRTTI::CreateSharedContext();
    TkxFakeOwner::CreateDictionary();
    kx::InstallEngineHostSteps();
    // The engine's classes, so that templates can create them by name. Called explicitly:
    // registration objects of a static archive that nothing references are not linked in.
    engine::RegisterReportClasses();
    engine::RegisterPipelineClasses();
}

__attribute__((destructor)) void libraryUnload()
{
    TkxFakeOwner::FreeDictionary();
    kx::RemoveEngineHostSteps();
    rtl::DestroyApplication();
    uRTTI::ReleaseSharedContext();
    rtl::ReleaseClassDescriptors();
}

} // namespace

// Kept for hosts that resolve it; it carries no behaviour.
extern "C" KXRB_API void KXRB_CALL TMethodImplementationIntercept(void) {}
