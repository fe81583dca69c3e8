/*
 * TPersistent and TComponent: assignable objects and the owner/owned component tree.
 *
 * A component is owned by at most one owner and owns any number of components; freeing an
 * owner frees what it owns, last inserted first. Components that hold references to
 * components of other owners ask for FreeNotification() and hear Notification(x, opRemove)
 * when x goes away; an owner hears about every component inserted into or removed from it,
 * and passes that on to everything it owns. Names are unique among the components of one
 * owner (compared without regard to case) and are valid identifiers or empty.
 */
#ifndef RTL_TCOMPONENT_H
#define RTL_TCOMPONENT_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtl/tobject.h"

namespace rtl
{

class TPersistent : public TObject
{
    RTL_CLASS(TPersistent)
  public:
    // Copies source into this object; the base raises EConvertError "Cannot assign a %s to a
    // %s" unless the source's AssignTo knows this class.
    virtual void Assign(TPersistent *source);

  protected:
    virtual void AssignTo(TPersistent *dest);
    [[noreturn]] void AssignError(TPersistent *source);
};

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
    csAncestor = 1u << 5,
    csUpdating = 1u << 6,
    csFixups = 1u << 7,
    csFreeNotification = 1u << 8,
    csInline = 1u << 9,
    csDesignInstance = 1u << 10,
};
using TComponentState = uint32_t;

class TComponent : public TPersistent
{
    RTL_CLASS(TComponent)
  public:
    explicit TComponent(TComponent *owner);
    ~TComponent() override;

    TComponent *Owner() const { return m_owner; }
    const String &Name() const { return m_name; }
    virtual void SetName(const String &name);
    intptr_t Tag() const { return m_tag; }
    void SetTag(intptr_t tag) { m_tag = tag; }

    int ComponentCount() const { return int(m_components.size()); }
    TComponent *Components(int index) const; // EListError on a bad index
    int ComponentIndex() const;              // position in the owner's list, -1 without owner
    TComponent *FindComponent(std::u16string_view name) const;

    void InsertComponent(TComponent *component);
    void RemoveComponent(TComponent *component);
    void DestroyComponents();
    void Destroying();

    void FreeNotification(TComponent *component);
    void RemoveFreeNotification(TComponent *component);

    TComponentState ComponentState() const { return m_state; }
    bool hasState(TComponentState flags) const { return (m_state & flags) != 0; }
    // For the streaming layer and tests: set or clear state flags directly.
    void includeState(TComponentState flags) { m_state |= flags; }
    void excludeState(TComponentState flags) { m_state &= ~flags; }
    void SetDesigning(bool value, bool setChildren = true);

    // Called once a reader has filled the component: clears csLoading.
    virtual void Loaded();
    virtual bool HasParent() const { return false; }
    virtual TComponent *GetParentComponent() const { return nullptr; }

    void BeforeDestruction() override;

  protected:
    virtual void Notification(TComponent *component, TOperation operation);
    // For a component that never reacts to another joining its owner, called from its
    // constructor: the owner stops passing insertions on to it (and through it to what it
    // owns). An owner of many thousand components would otherwise tell each of them about
    // every one that follows.
    void IgnoreInsertNotifications() { m_ignoresInserts = true; }
    // Raises EComponentError "A component named %s already exists" for a clash.
    virtual void ValidateRename(TComponent *component, const String &curName,
                                const String &newName);

  private:
    // Names of the owned components folded to upper case, made when an owner outgrows a plain
    // search: a template of many thousand named components must not compare every name with
    // every other as it loads.
    using NameIndex = std::unordered_multimap<std::u16string, TComponent *>;
    void indexName(TComponent *component);
    void unindexName(TComponent *component);

    void insert(TComponent *component);
    void remove(TComponent *component);
    void passInsertOn(TComponent *component);
    void removeNotification(TComponent *component);
    void removeFreeNotifications();
    void teardown();

    TComponent *m_owner = nullptr;
    String m_name;
    intptr_t m_tag = 0;
    TComponentState m_state = 0;
    bool m_tornDown = false;
    bool m_ignoresInserts = false;
    std::vector<TComponent *> m_components;
    // The owned components that hear insertions, in the owner's order, taken from the first
    // m_insertScanned of m_components (the newest is scanned later: it may still be under
    // construction when its own insertion is announced).
    std::vector<TComponent *> m_insertListeners;
    size_t m_insertScanned = 0;
    std::vector<TComponent *> m_freeNotifies;
    mutable std::unique_ptr<NameIndex> m_names;
};

// A reference from one component to another that it does not own: setReference points
// field at value and asks to be told when value is freed; forgetReference, called from the
// holder's Notification(x, opRemove), clears the field when x is what it pointed at.
template <class T> void setReference(TComponent *holder, T *&field, T *value)
{
    if (field == value)
        return;
    if (field)
        field->RemoveFreeNotification(holder);
    field = value;
    if (value)
        value->FreeNotification(holder);
}

template <class T> void forgetReference(T *&field, const TComponent *removed)
{
    if (field && static_cast<const TComponent *>(field) == removed)
        field = nullptr;
}

// True when the descriptor chain of an opaque object reference contains this layer's own
// TComponent descriptor (pointer identity): a host component, described by the host's class
// library, never passes. Null gives false.
bool IsLibraryComponent(const void *obj);

} // namespace rtl

#endif // RTL_TCOMPONENT_H
