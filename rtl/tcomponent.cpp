/*
 * The component tree: ownership, names, notifications and destruction order.
 */
#include "rtl/tcomponent.h"

#include <algorithm>

#include "rtl/casemap.h"
#include "rtl/format.h"

namespace rtl
{

namespace
{

// Maintains the tree of owned components: who owns whom, unique names among siblings, and news of
// arrivals and departures. Joining an owner checks the name, links both sides and then announces
// the component; leaving announces first and unlinks afterwards. Components under different owners
// can register with each other to hear of a destruction, and those links are kept on both sides.
// Teardown marks the whole subtree, tells the registered partners, frees the children and leaves
// the owner, in that order. Name lookup scans small lists and builds an index for large ones,
// which renames, inserts and removals then keep current.
void KXRB_CALL getName(void *self, void *value)
{
    *static_cast<KxStr *>(value) = kxrb::detail::self<TComponent>(self)->Name().detach();
}

// Goes through SetName, so a name set by the host is validated and indexed like any other.
void KXRB_CALL setName(void *self, const void *value)
{
    kxrb::detail::self<TComponent>(self)->SetName(
        String::fromKx(*static_cast<const KxStr *>(value)));
}

void KXRB_CALL getTag(void *self, void *value)
{
    *static_cast<int32_t *>(value) = int32_t(kxrb::detail::self<TComponent>(self)->Tag());
}

void KXRB_CALL setTag(void *self, const void *value)
{
    kxrb::detail::self<TComponent>(self)->SetTag(*static_cast<const int32_t *>(value));
}

} // namespace

RTL_DEFINE_CLASS(TPersistent, TObject, u"System.Classes", nullptr)

RTL_DEFINE_CLASS(TComponent, TPersistent, u"System.Classes", [](kxrb::ClassBuilder &b) {
    b.property(u"Name", kxtString, &getName, &setName);
    b.property(u"Tag", kxtInteger, &getTag, &setTag);
})

// ---- TPersistent -------------------------------------------------------------------------------

void TPersistent::Assign(TPersistent *source)
{
    // The source gets the chance to copy itself into this object. If no override of AssignTo
    // handles the target, the default one raises the error.
    if (source)
        source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent *dest)
{
    // AssignError throws, naming both classes, so the line below is reached for a null target
    // alone.
    if (dest)
        dest->AssignError(this);
    throw EConvertError(Format(u"Cannot assign a %s to a nil", {ClassName()}));
}

void TPersistent::AssignError(TPersistent *source)
{
    String from = source ? source->ClassName() : String(u"nil");
    throw EConvertError(Format(u"Cannot assign a %s to a %s", {from, ClassName()}));
}

// ---- TComponent --------------------------------------------------------------------------------

TComponent::TComponent(TComponent *owner)
{
    // This runs before any derived constructor, so the owner's handlers see a component that has
    // no name yet and whose virtual calls still end in TComponent.
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    teardown();
}

// Tears down while the derived object is still whole, so its overrides still take part in the
// notifications. The destructor calls teardown again for objects destroyed without this step, and
// m_tornDown turns the second call into a no-op.
void TComponent::BeforeDestruction()
{
    teardown();
}

void TComponent::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    // Marks the subtree first, so handlers called by the later steps can see that it is going
    // away.
    Destroying();
    removeFreeNotifications();
    DestroyComponents();
    // Skipped when DestroyComponents of the owner has already unlinked this component.
    if (m_owner)
        m_owner->RemoveComponent(this);
}

TComponent *TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        raiseListIndexError(index);
    return m_components[size_t(index)];
}

int TComponent::ComponentIndex() const
{
    if (!m_owner)
        return -1;
    auto &list = m_owner->m_components;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

namespace
{

// Up to this many owned components a search is cheaper than keeping an index.
constexpr size_t kPlainNameSearch = 32;

// Folds case one UTF-16 unit at a time, so the index matches names regardless of case, as SameText
// does in the plain search.
std::u16string nameKey(std::u16string_view name)
{
    std::u16string key(name);
    for (char16_t &c : key)
        c = unicodeUpper(c);
    return key;
}

// The last occurrence: components leave their lists mostly in the reverse order they joined.
template <class T> typename std::vector<T>::iterator findFromBack(std::vector<T> &list, T item)
{
    auto it = std::find(list.rbegin(), list.rend(), item);
    // A reverse iterator's base lies one past its element: for a hit at index 2 it points to 3, so
    // one step back gives the position to erase.
    return it == list.rend() ? list.end() : std::prev(it.base());
}

} // namespace

TComponent *TComponent::FindComponent(std::u16string_view name) const
{
    if (name.empty())
        return nullptr;
    // Built on the first lookup that finds more than 32 components. Once built it stays in use,
    // even if the list shrinks below that again.
    if (!m_names && m_components.size() > kPlainNameSearch) {
        m_names = std::make_unique<NameIndex>();
        m_names->reserve(m_components.size() * 2);
        for (TComponent *c : m_components)
            if (!c->m_name.isEmpty())
                m_names->emplace(nameKey(c->m_name.view()), c);
    }
    if (!m_names) {
        for (TComponent *c : m_components)
            if (SameText(c->m_name.view(), name))
                return c;
        return nullptr;
    }
    auto [first, last] = m_names->equal_range(nameKey(name));
    if (first == last)
        return nullptr;
    // Names are unique, so this is one; should a clash ever get in, the first in the owner's
    // order wins, as a search would find it.
    TComponent *found = first->second;
    for (auto it = std::next(first); it != last; ++it)
        if (it->second->ComponentIndex() < found->ComponentIndex())
            found = it->second;
    return found;
}

void TComponent::indexName(TComponent *component)
{
    // Nothing to do before the index exists, as FindComponent fills it from the list. Unnamed
    // components stay out, since an empty name is not looked up.
    if (m_names && !component->m_name.isEmpty())
        m_names->emplace(nameKey(component->m_name.view()), component);
}

// The key is computed from m_name, so this must run while the component still has the name it was
// indexed under.
void TComponent::unindexName(TComponent *component)
{
    if (!m_names || component->m_name.isEmpty())
        return;
    auto [first, last] = m_names->equal_range(nameKey(component->m_name.view()));
    // Entries can share a key, so the one to erase is picked by its pointer.
    for (auto it = first; it != last; ++it)
        if (it->second == component) {
            m_names->erase(it);
            return;
        }
}

void TComponent::SetName(const String &name)
{
    if (m_name == name)
        return;
    if (!name.isEmpty() && !IsValidIdent(name.view()))
        throw EComponentError(Format(u"'%s' is not a valid component name", {name}));
    // The checks may throw, so they come before any change. The comparison above is exact, so a
    // change from "edit1" to "Edit1" gets this far, and ValidateRename lets it pass.
    if (m_owner)
        m_owner->ValidateRename(this, m_name, name);
    else
        ValidateRename(nullptr, m_name, name);
    // The old entry must go before m_name changes and the new one be added after, or the index
    // would keep a key nobody can remove.
    if (m_owner)
        m_owner->unindexName(this);
    m_name = name;
    if (m_owner)
        m_owner->indexName(this);
}

void TComponent::ValidateRename(TComponent *component, const String &curName, const String &newName)
{
    if (!component || newName.isEmpty() || SameText(curName.view(), newName.view()))
        return;
    TComponent *other = FindComponent(newName.view());
    if (other && other != component)
        throw EComponentError(Format(u"A component named %s already exists", {newName}));
}

void TComponent::insert(TComponent *component)
{
    m_components.push_back(component);
    component->m_owner = this;
    indexName(component);
}

void TComponent::remove(TComponent *component)
{
    auto it = findFromBack(m_components, component);
    if (it != m_components.end()) {
        // m_insertScanned counts the leading components already sorted into listeners or not.
        // Removing one from that part must lower the count, or the next scan would skip a
        // component: with 5 scanned, removing index 2 leaves 4.
        if (size_t(it - m_components.begin()) < m_insertScanned) {
            --m_insertScanned;
            auto l = findFromBack(m_insertListeners, component);
            if (l != m_insertListeners.end())
                m_insertListeners.erase(l);
        }
        m_components.erase(it);
        unindexName(component);
    }
    component->m_owner = nullptr;
}

void TComponent::InsertComponent(TComponent *component)
{
    if (!component || component->m_owner == this)
        return;
    // An empty current name forces the full clash check, and it runs before the component leaves
    // its old owner, so a refused insert changes nothing.
    ValidateRename(component, String(), component->m_name);
    // A component has one owner: leave the previous one first so that both lists agree.
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    insert(component);
    if (hasState(csDesigning))
        component->SetDesigning(true);
    // Announced after linking, so the component is the last in the list, which passInsertOn relies
    // on to recognise it.
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent *component)
{
    if (!component || component->m_owner != this)
        return;
    // Announced before unlinking, so handlers still see the component in the list with its owner
    // set.
    Notification(component, opRemove);
    remove(component);
}

void TComponent::DestroyComponents()
{
    // Reads the last component afresh each round, because freeing one may take others with it.
    while (!m_components.empty()) {
        TComponent *c = m_components.back();
        // Only components others hold references to are announced; the rest just go.
        if (c->hasState(csFreeNotification))
            RemoveComponent(c);
        else
            remove(c);
        // Its owner link is already null, so its own teardown does not call back into this list.
        c->Free();
    }
}

void TComponent::Destroying()
{
    // The flag stops a second walk over a subtree that is already marked.
    if (hasState(csDestroying))
        return;
    m_state |= csDestroying;
    for (TComponent *c : m_components)
        c->Destroying();
}

void TComponent::Notification(TComponent *component, TOperation operation)
{
    // Drops the mutual registration before passing the news on, so neither side keeps a pointer to
    // the departing component.
    if (operation == opRemove && component)
        RemoveFreeNotification(component);
    if (operation == opInsert) {
        passInsertOn(component);
        return;
    }
    // Pass it on to the owned components; a handler may free some of them meanwhile.
    for (size_t i = m_components.size(); i-- > 0;) {
        // Continues from the new end when the list has shrunk: if the handler at index 4 leaves 2
        // components, i is 3 next and is set back to 1.
        if (i >= m_components.size()) {
            if (m_components.empty())
                break;
            i = m_components.size() - 1;
        }
        m_components[i]->Notification(component, operation);
    }
}

void TComponent::passInsertOn(TComponent *component)
{
    // The same order as for removals, last first, among those that listen.
    size_t upto = m_components.size();
    TComponent *newest = nullptr;
    // The newcomer is told first but left out of this scan. Its m_ignoresInserts is recorded at a
    // later insert, which matters because it may still be under construction now.
    if (upto && m_components.back() == component) {
        newest = component;
        --upto;
    }
    // Each component is scanned once and its flag read then; changing the flag afterwards does not
    // add it to the listeners or take it off them.
    for (; m_insertScanned < upto; ++m_insertScanned) {
        TComponent *c = m_components[m_insertScanned];
        if (!c->m_ignoresInserts)
            m_insertListeners.push_back(c);
    }
    if (newest && !newest->m_ignoresInserts)
        newest->Notification(component, opInsert);
    // A handler may free some of them meanwhile.
    for (size_t i = m_insertListeners.size(); i-- > 0;) {
        if (i >= m_insertListeners.size()) {
            if (m_insertListeners.empty())
                break;
            i = m_insertListeners.size() - 1;
        }
        m_insertListeners[i]->Notification(component, opInsert);
    }
}

void TComponent::FreeNotification(TComponent *component)
{
    if (!component || component == this)
        return;
    // Components of one owner hear about each other through that owner already.
    if (!m_owner || component->m_owner != m_owner) {
        if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), component) ==
            m_freeNotifies.end()) {
            // The entry must be added before the call back: A adds B, B adds A and calls A again,
            // which finds B in its list and stops.
            m_freeNotifies.push_back(component);
            component->FreeNotification(this);
        }
    }
    // Set for siblings too. DestroyComponents announces a component's removal when it carries this
    // flag, and otherwise unlinks it silently.
    m_state |= csFreeNotification;
}

// Clears one direction; csFreeNotification stays set.
void TComponent::removeNotification(TComponent *component)
{
    auto it = findFromBack(m_freeNotifies, component);
    if (it != m_freeNotifies.end())
        m_freeNotifies.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent *component)
{
    if (!component)
        return;
    removeNotification(component);
    component->removeNotification(this);
}

void TComponent::removeFreeNotifications()
{
    // Unlink each partner before telling it, so that a Notification override that does not
    // call the inherited one cannot make this loop spin.
    while (!m_freeNotifies.empty()) {
        TComponent *partner = m_freeNotifies.back();
        m_freeNotifies.pop_back();
        // The partner's own entry goes as well, so it does not keep a pointer to this component.
        partner->removeNotification(this);
        partner->Notification(this, opRemove);
    }
}

void TComponent::SetDesigning(bool value, bool setChildren)
{
    if (value)
        m_state |= csDesigning;
    else
        m_state &= ~csDesigning;
    if (setChildren)
        for (TComponent *c : m_components)
            c->SetDesigning(value, true);
}

void TComponent::Loaded()
{
    m_state &= ~csLoading;
}

bool IsLibraryComponent(const void *obj)
{
    // Works on an untyped pointer by following the object's class descriptor. Null gives false;
    // anything else must point to an object that has a descriptor.
    return obj && descriptorInheritsFrom(kxClassOf(obj), TComponent::staticClass());
}

} // namespace rtl
