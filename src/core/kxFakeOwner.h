// Fake owners: library components that stand for host objects as owners.
//
// A host object cannot own library components (it belongs to the host's own class
// library), yet library objects should live exactly as long as the host object they were
// created for. For every host object used as an owner the library creates one
// TkxFakeOwner, owned by the library's application object, and owns the new objects
// through it. When the host object dies the host calls kxFreeNotification, which frees the
// fake owner and with it everything it owns.
#pragma once

#include <cstdint>

#include "rtl/application.h"
#include "rtl/tcomponent.h"

class TkxFakeOwner : public rtl::TComponent
{
    RTL_CLASS(TkxFakeOwner)
  public:
    TkxFakeOwner(rtl::TComponent *AOwner, void *aTrueOwner);
    ~TkxFakeOwner() override;

    // Null for null, the component itself for a library component, otherwise the fake owner
    // registered for aTrueOwner (created on first use).
    static rtl::TComponent *GetFakeOwner(void *aTrueOwner);
    // Frees the fake owner registered for aObject; nothing for an unknown reference.
    static void kxFreeNotification(void *aObject);

    void *TrueOwner() const { return FTrueOwner; }

    // The owner dictionary lives from library load to unit shutdown.
    static void CreateDictionary();
    static void FreeDictionary();
    static int32_t RegisteredCount();

  private:
    void *FTrueOwner;
};

// Owner resolution of the wrapper constructors (report, pipeline, designer): the
// engine-level owner and the true owner for the owner argument they were given.
struct kxResolvedOwner {
    rtl::TComponent *engineOwner;
    void *trueOwner;
};
kxResolvedOwner kxResolveOwner(void *owner);

// The library component an opaque owner reference denotes, or null for anything else.
rtl::TComponent *kxAsLibraryComponent(void *obj);
