// A small host for boundary tests: it loads the library with dlopen, publishes a counting
// memory manager, registers a scriptable resolver and offers host objects described with
// kxrb::ClassBuilder. It compiles against the SDK only.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "kxrb/exports.h"
#include "kxrb/hostprocs.h"
#include "kxrb/object.hpp"

namespace testhost
{

// Live blocks allocated through the shared memory manager, by either side.
int64_t liveAllocations();

class Library
{
  public:
    explicit Library(const char *path)
    {
        m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    }
    ~Library() { close(); }
    Library(const Library &) = delete;

    template <class Fn> Fn sym(const char *name) const
    {
        void *p = dlsym(m_handle, name);
        if (!p)
            throw std::runtime_error(std::string("missing export: ") + name);
        return reinterpret_cast<Fn>(p);
    }
    bool has(const char *name) const { return dlsym(m_handle, name) != nullptr; }
    void close()
    {
        if (m_handle)
            dlclose(m_handle);
        m_handle = nullptr;
    }

  private:
    void *m_handle = nullptr;
};

const char *libraryPath();
const char *probePath();

// How the resolver answers.
enum class ResolverMode { Table, AnswerTen, LeaveEmpty, AnswerText };

struct Resolver {
    ResolverMode mode = ResolverMode::Table;
    std::map<std::u16string, void *> procedures;
    std::vector<std::u16string> names; // every name asked, as received
    bool allNamesDoubleNul = true;     // each name ended in two NUL code units

    static Resolver &instance();
    void reset();
    static void KXRB_CALL callback(const char16_t *name, KxVariant *entry);
};

// Host objects with class descriptors, reached by the library late-bound.
class HostDataset : public kxrb::KxObject
{
  public:
    const KxClassDescriptor *KXRB_CALL kxClass() const override;

    int32_t firstCalls = 0;
    int32_t position = 0;
    bool active = false;
    std::u16string name = u"Dane";
    HostDataset *child = nullptr;

    void First()
    {
        ++firstCalls;
        position = 0;
    }
    void *FindField(KxStr fieldName);  // returns child
    int32_t MoveBy(int32_t *distance); // by reference; returns the new position
    KxStr Describe(int32_t level, double factor);
    bool GetActive() const { return active; }
    void SetActive(bool a) { active = a; }
    KxStr GetName() const { return kxStrNew(name.data(), int32_t(name.size())); }
    void SetName(KxStr n) { name.assign(n ? n : u"", size_t(kxStrLength(n))); }
    void Fail() { throw kxrb::KxException("EDatabaseError", u"Błąd hosta"); }
};

// A host class without a method table; its methods come from a separate description.
class HostBare : public kxrb::KxObject
{
  public:
    const KxClassDescriptor *KXRB_CALL kxClass() const override;
};

} // namespace testhost
