// What loading and unloading the library does.
//
// Load: adopt the shared memory manager, create the shared type context and the owner
// dictionary. Unload, in reverse: the dictionary is freed (and set to null) before the
// application object destroys the remaining fake owners, whose destructors then skip the
// removal; then the type context and, when no object is left, the class descriptors.
//
// When the process exits with the library still loaded, static destructors have already
// run by the time the unload step does (at dlclose it is the other way round), so objects
// that still live could no longer be destroyed safely. An exit handler registered at load
// tells the two apart: it runs before the unload step only when the process exits, and
// then the unload step leaves the remaining objects to the end of the process.
#include <cstdlib>

#include "bridge/EngineHostSteps.h"
#include "bridge/uRTTI.h"
#include "components/LibraryComponents.h"
#include "components/kxTextPrinter.h"
#include "core/kxFakeOwner.h"
#include "engine/data/TppDataPipeline.h"
#include "engine/forms/FormsApplication.h"
#include "engine/report/TppReport.h"
#include "report/kxPipelines.h"
#include "report/kxReport.h"
#include "rtl/tobject.h"

namespace
{

bool g_processExiting = false;

void markProcessExiting() { g_processExiting = true; }

__attribute__((constructor)) void libraryLoad()
{
    kxMemoryManager(); // adopt the host's table (or the process allocator) before anything
    std::atexit(markProcessExiting);
    uRTTI::CreateSharedContext();
    TkxFakeOwner::CreateDictionary();
    kx::InstallEngineHostSteps();
    // The engine's classes, so that templates can create them by name. Called explicitly:
    // registration objects of a static archive that nothing references are not linked in.
    engine::RegisterReportClasses();
    engine::RegisterPipelineClasses();
    RegisterLibraryComponents();
    RegisterTextPrinterComponents();
    RegisterPipelineWrapperClasses();
    RegisterReportClass();
}

__attribute__((destructor)) void libraryUnload()
{
    if (g_processExiting)
        return;
    TkxFakeOwner::FreeDictionary();
    kx::RemoveEngineHostSteps();
    rtl::DestroyApplication();
    engine::ReleaseQApplication();
    uRTTI::ReleaseSharedContext();
    rtl::ReleaseClassDescriptors();
}

} // namespace

// Kept for hosts that resolve it; it carries no behaviour.
extern "C" KXRB_API void KXRB_CALL TMethodImplementationIntercept(void) {}
