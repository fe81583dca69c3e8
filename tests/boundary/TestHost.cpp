// The boundary test host: counting memory manager, resolver and described host objects.
#include "TestHost.h"

#include <atomic>
#include <cstdlib>

namespace
{

// Plays the host's side of the library boundary. The memory manager published here counts blocks
// in g_live, so a test can compare liveAllocations() before and after a call to find a leak on
// either side. Resolver::callback records the names it is asked for and answers as its mode says,
// while the host objects describe themselves through class descriptors so that the library can
// call them by name. The counter is atomic, but the resolver's state has no lock.
std::atomic<int64_t> g_live{0};

void *countingGet(size_t n)
{
    ++g_live;
    return std::malloc(n);
}

void countingFree(void *p)
{
    // Freeing null is allowed and releases nothing, so it must not lower the count.
    if (p)
        --g_live;
    std::free(p);
}

void *countingRealloc(void *p, size_t n)
{
    // Resizing null is an allocation and adds a block; resizing an existing block leaves the count
    // alone even if the block moves.
    if (!p)
        ++g_live;
    return std::realloc(p, n);
}

} // namespace

// Published for the library: both sides allocate texts and variants from this table.
extern "C" KXRB_API const KxMemoryManager kxSharedMemoryManager = {countingGet, countingFree,
                                                                   countingRealloc};

namespace testhost
{

int64_t liveAllocations()
{
    return g_live.load();
}

const char *libraryPath()
{
    // A variable that is set but empty counts as unset, and the path fixed at build time is used.
    const char *p = std::getenv("KXRB_LIBRARY");
    return p && *p ? p : KXRB_LIBRARY_PATH;
}

const char *probePath()
{
    return KXRB_PROBE_PATH;
}

Resolver &Resolver::instance()
{
    static Resolver r;
    return r;
}

void Resolver::reset()
{
    mode = ResolverMode::Table;
    procedures.clear();
    names.clear();
    allNamesDoubleNul = true;
}

void KXRB_CALL Resolver::callback(const char16_t *name, KxVariant *entry)
{
    Resolver &r = instance();
    std::u16string n(name);
    r.names.push_back(n);
    // For u"ab" n.size() is 2, so name[2] is the NUL that ended the copy and name[3] has to be the
    // second one. The caller's buffer must therefore reach one unit past its terminator.
    if (name[n.size() + 1] != 0)
        r.allNamesDoubleNul = false;
    switch (r.mode) {
    case ResolverMode::AnswerTen:
        kxVariantSetInteger(entry, 10);
        return;
    case ResolverMode::LeaveEmpty:
        return;
    case ResolverMode::AnswerText: {
        kxrb::Text t(u"nie adres");
        kxVariantSetStr(entry, t.get());
        return;
    }
    // An unregistered name leaves the entry untouched, just as LeaveEmpty does.
    case ResolverMode::Table: {
        auto it = r.procedures.find(n);
        if (it != r.procedures.end())
            kxVariantSetPointer(entry, it->second);
        return;
    }
    }
}

void *HostDataset::FindField(KxStr)
{
    return child;
}

int32_t HostDataset::MoveBy(int32_t *distance)
{
    // From position 2 a distance of 3 returns 5, while the referenced distance becomes 0.
    position += *distance;
    *distance = 0; // a change the caller must not see
    return position;
}

KxStr HostDataset::Describe(int32_t level, double factor)
{
    // With the name "Dane", level 3 and factor 1.5 the text is "Dane:3:15"; the cast to int cuts
    // off what remains after the multiplication by ten.
    std::u16string s = name + u":" + kxrb::utf8ToUtf16(std::to_string(level)) + u":" +
                       kxrb::utf8ToUtf16(std::to_string(int(factor * 10)));
    return kxStrNew(s.data(), int32_t(s.size()));
}

const KxClassDescriptor *KXRB_CALL HostDataset::kxClass() const
{
    // The base descriptor is built before the derived one that points to it, and both are static,
    // so each call answers the same address.
    static kxrb::ClassBuilder base(u"TDataSet", u"Data.DB", nullptr);
    static const KxClassDescriptor *baseDesc = base.build();
    static kxrb::ClassBuilder b(u"THostDataset", u"HostData", baseDesc);
    static const KxClassDescriptor *desc =
        b.property<&HostDataset::GetActive, &HostDataset::SetActive>(u"Active")
            .property<&HostDataset::GetName, &HostDataset::SetName>(u"Name")
            .method<&HostDataset::First>(u"First")
            .method<&HostDataset::FindField>(u"FindField", {u"FieldName"})
            .method<&HostDataset::MoveBy>(u"MoveBy", {u"Distance"})
            .method<&HostDataset::Describe>(u"Describe", {u"Level", u"Factor"})
            .method<&HostDataset::Fail>(u"Fail")
            .method(u"Close", {}, kxtVoid, nullptr) // described without an entry address
            .build();
    return desc;
}

namespace
{

int32_t KXRB_CALL bareAnswer(void *)
{
    return 42;
}

} // namespace

const KxClassDescriptor *KXRB_CALL HostBare::kxClass() const
{
    // The descriptor itself has no method table (methodCount -1); the library finds the
    // methods through a description registered under "HostData.THostBare".
    static KxClassDescriptor d = {sizeof(KxClassDescriptor),
                                  u"THostBare",
                                  u"HostData",
                                  nullptr,
                                  nullptr,
                                  0,
                                  nullptr,
                                  -1,
                                  nullptr,
                                  0};
    return &d;
}

} // namespace testhost

// Keeps the unused-function warning away: bareAnswer is handed out by the tests.
void *testhostBareAnswer()
{
    return reinterpret_cast<void *>(&testhost::bareAnswer);
}
