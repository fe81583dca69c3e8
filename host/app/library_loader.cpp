/*
 * Run-time loading of the library (see library_loader.h).
 */
#include "app/library_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "app/resolver.h"

namespace kxhost
{

namespace
{

// Gives an empty string when the link cannot be read, and candidates() then leaves out the
// installed layout.
std::string executableDir()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

} // namespace

LibraryLoader::~LibraryLoader()
{
    // The resolver is taken back while the library is still mapped. The lookup is tested because
    // load() keeps the handle even when it throws over a missing kxDefineProc.
    if (m_handle) {
        if (auto define = reinterpret_cast<PFN_kxDefineProc>(symbol("kxDefineProc")))
            define(nullptr);
        dlclose(m_handle);
    }
}

std::vector<std::string> LibraryLoader::candidates()
{
    std::vector<std::string> c;
    // A variable set to an empty text counts as unset.
    if (const char *env = std::getenv("KXRB_LIBRARY"); env && *env)
        c.emplace_back(env);
    // An installed kxhost takes the library installed with it, even while its build tree
    // still exists; in the build tree there is no ../lib beside the executable.
    if (std::string dir = executableDir(); !dir.empty())
        c.push_back(dir + "/../lib/libkxRBcore.so");
#ifdef KXHOST_BUILD_LIBRARY_DIR
    c.push_back(std::string(KXHOST_BUILD_LIBRARY_DIR) + "/libkxRBcore.so");
#endif
    c.emplace_back("libkxRBcore.so");
    return c;
}

void LibraryLoader::load()
{
    if (m_handle)
        return;
    std::string tried;
    for (const std::string &path : candidates()) {
        // Only names with a slash are checked here; a plain name is left to dlopen, which searches
        // for it.
        if (path.find('/') != std::string::npos && !std::filesystem::exists(path)) {
            tried += (tried.empty() ? " " : "; ") + path + ": brak pliku";
            continue;
        }
        // RTLD_NOW makes an unresolved function fail here, where the next candidate can still be
        // tried, and not at its first call. RTLD_LOCAL keeps the exports out of later libraries'
        // symbol lookup.
        if (void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            m_handle = h;
            m_path = path;
            break;
        }
        tried += (tried.empty() ? " " : "; ") + path + ": " + dlerror();
    }
    if (!m_handle)
        throw std::runtime_error("nie można załadować libkxRBcore.so; próbowano:" + tried);
    auto define = reinterpret_cast<PFN_kxDefineProc>(symbol("kxDefineProc"));
    if (!define)
        throw std::runtime_error(m_path + " nie eksportuje kxDefineProc");
    define(&resolveHostProcedure);
}

// Null both before load() and for a missing export, so callers test the result.
void *LibraryLoader::symbol(const char *name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace kxhost
