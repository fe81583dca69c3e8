/*
 * Loading libkxRBcore.so at run time, the way any host does: dlopen, then the exports by
 * name. Nothing of the library is linked into kxhost.
 *
 * The library is looked for, in order: the file named by the KXRB_LIBRARY environment
 * variable; $ORIGIN/../lib/libkxRBcore.so (an installed layout); the build tree's library
 * directory (when kxhost was built next to it); finally the plain name, so the dynamic
 * linker's search path applies (an installed kxhost's run path names the library directory).
 */
#ifndef KXHOST_APP_LIBRARY_LOADER_H
#define KXHOST_APP_LIBRARY_LOADER_H

#include <string>
#include <vector>

#include "kxrb/exports.h"

namespace kxhost
{

class LibraryLoader
{
  public:
    LibraryLoader() = default;
    LibraryLoader(const LibraryLoader &) = delete;
    ~LibraryLoader();

    // Loads the library and registers the host's resolver; raises std::runtime_error with
    // every place tried (one line) when it cannot. The destructor unregisters the resolver
    // and unloads the library: nothing the library made, not even an exception being
    // handled, may outlive the loader.
    void load();
    bool loaded() const { return m_handle != nullptr; }
    const std::string &path() const { return m_path; }
    void *symbol(const char *name) const;

    static std::vector<std::string> candidates();

  private:
    void *m_handle = nullptr;
    std::string m_path;
};

} // namespace kxhost

#endif
