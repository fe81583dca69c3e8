// Qt allocates at load time what it frees only at process exit, so unloading it with the
// library (as these tests do for every test) leaves a few bytes behind that LeakSanitizer
// reports. A host that uses Qt itself keeps it loaded anyway; the tests do the same.
#pragma once

#include <dlfcn.h>

namespace testhost {

inline const bool kQtResident =
    dlopen("libQt6Gui.so.6", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr;

} // namespace testhost
