// Fake owners and the owner dictionary (identity-keyed).
#include "core/kxFakeOwner.h"

#include <unordered_map>

namespace
{

// Keyed by the host object's address; does not own its values.
std::unordered_map<const void *, TkxFakeOwner *> *g_dictionary = nullptr;

} // namespace

TkxFakeOwner::TkxFakeOwner(rtl::TComponent *AOwner, void *aTrueOwner)
    : rtl::TComponent(AOwner), FTrueOwner(aTrueOwner)
{
    if (g_dictionary)
        (*g_dictionary)[aTrueOwner] = this;
}

TkxFakeOwner::~TkxFakeOwner()
{
    // At unload the dictionary is already gone when the application object frees the
    // remaining fake owners; then there is nothing to remove.
    if (g_dictionary) {
        auto it = g_dictionary->find(FTrueOwner);
        if (it != g_dictionary->end() && it->second == this)
            g_dictionary->erase(it);
    }
}

rtl::TComponent *TkxFakeOwner::GetFakeOwner(void *aTrueOwner)
{
    if (!aTrueOwner)
        return nullptr;
    if (rtl::TComponent *own = kxAsLibraryComponent(aTrueOwner))
        return own;
    if (g_dictionary) {
        auto it = g_dictionary->find(aTrueOwner);
        if (it != g_dictionary->end())
            return it->second;
    }
    return new TkxFakeOwner(rtl::Application(), aTrueOwner);
}

void TkxFakeOwner::kxFreeNotification(void *aObject)
{
    if (!g_dictionary)
        return;
    auto it = g_dictionary->find(aObject);
    if (it != g_dictionary->end())
        it->second->Free(); // its destructor removes the entry
}

void TkxFakeOwner::CreateDictionary()
{
    if (!g_dictionary)
        g_dictionary = new std::unordered_map<const void *, TkxFakeOwner *>();
}

void TkxFakeOwner::FreeDictionary()
{
    delete g_dictionary;
    g_dictionary = nullptr;
}

int32_t TkxFakeOwner::RegisteredCount()
{
    return g_dictionary ? int32_t(g_dictionary->size()) : 0;
}

RTL_DEFINE_CLASS(TkxFakeOwner, rtl::TComponent, u"RBMgrImpl", nullptr)

rtl::TComponent *kxAsLibraryComponent(void *obj)
{
    if (!rtl::IsLibraryComponent(obj))
        return nullptr;
    return static_cast<rtl::TComponent *>(static_cast<kxrb::KxObject *>(obj));
}

kxResolvedOwner kxResolveOwner(void *owner)
{
    if (rtl::TComponent *own = kxAsLibraryComponent(owner))
        if (auto *fake = dynamic_cast<TkxFakeOwner *>(own))
            return {fake, fake->TrueOwner()};
    return {TkxFakeOwner::GetFakeOwner(owner), owner};
}

// Frees every library object created for the host object aObject.
extern "C" KXRB_API void KXRB_CALL kxFreeNotification(void *aObject)
{
    TkxFakeOwner::kxFreeNotification(aObject);
}
