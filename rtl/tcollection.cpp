/*
 * TCollection and TCollectionItem.
 */
#include "rtl/tcollection.h"

#include <algorithm>

#include "rtl/format.h"

namespace rtl
{

// Keeps an ordered list of owned items and the links between the items and their collection in
// step. An item joins and leaves through SetCollection, which hands over to insertItem and
// removeItem; construction, destruction and moving between collections all take that path. Each
// change ends in changed, which calls Update unless an update block is open.
RTL_DEFINE_CLASS(TCollectionItem, TPersistent, u"System.Classes", nullptr)
RTL_DEFINE_CLASS(TCollection, TPersistent, u"System.Classes", nullptr)

// ---- TCollectionItem ---------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection *collection)
{
    SetCollection(collection);
}

// Leaving the list here is what lets the collection free an item without touching its list. The
// derived part is already gone, so a Notify override can rely on the base item alone.
TCollectionItem::~TCollectionItem()
{
    SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection *collection)
{
    if (collection == m_collection)
        return;
    if (m_collection)
        m_collection->removeItem(this);
    if (collection)
        collection->insertItem(this);
}

int TCollectionItem::Index() const
{
    if (!m_collection)
        return -1;
    auto &items = m_collection->m_items;
    return int(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index)
{
    int cur = Index();
    if (cur < 0 || index == cur)
        return;
    auto &items = m_collection->m_items;
    // The check comes before the erase, so a bad index leaves the list untouched. The index is the
    // final position: moving A to 2 in A, B, C, D gives B, C, A, D.
    if (index < 0 || index >= int(items.size()))
        raiseListIndexError(index);
    items.erase(items.begin() + cur);
    items.insert(items.begin() + index, this);
    Changed(true);
}

String TCollectionItem::DisplayName() const
{
    return ClassName();
}

void TCollectionItem::Changed(bool allItems)
{
    if (m_collection)
        m_collection->changed(allItems ? nullptr : this);
}

// ---- TCollection -------------------------------------------------------------------------------

TCollection::TCollection(TCollectionItemFactory itemFactory) : m_itemFactory(itemFactory) {}

TCollection::~TCollection()
{
    // Clear raises this to 2 and its EndUpdate lowers it to 1, so zero is not reached.
    m_updateCount = 1; // no Update calls into a collection being destroyed
    Clear();
}

TCollectionItem *TCollection::Items(int index) const
{
    if (index < 0 || index >= Count())
        raiseListIndexError(index);
    return m_items[size_t(index)];
}

TCollectionItem *TCollection::Add()
{
    TCollectionItem *item = m_itemFactory(this);
    // The base constructor normally joins the item already; this covers a factory whose item did
    // not.
    if (item->m_collection != this)
        item->SetCollection(this);
    return item;
}

TCollectionItem *TCollection::Insert(int index)
{
    if (index < 0 || index > Count())
        raiseListIndexError(index);
    // Appends first and then moves, so outside an update block Update runs twice unless the index
    // is the end.
    TCollectionItem *item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index)
{
    rtl::Free(Items(index));
}

void TCollection::Clear()
{
    if (m_items.empty())
        return;
    BeginUpdate();
    // Each freed item erases itself from m_items through removeItem, which is what ends this loop.
    while (!m_items.empty())
        rtl::Free(m_items.back());
    EndUpdate();
}

TCollectionItem *TCollection::FindItemID(int id) const
{
    for (TCollectionItem *item : m_items)
        if (item->m_id == id)
            return item;
    return nullptr;
}

void TCollection::EndUpdate()
{
    // Nested blocks report once, when the outermost closes; a surplus call is ignored.
    if (m_updateCount > 0 && --m_updateCount == 0)
        changed(nullptr);
}

void TCollection::Assign(TPersistent *source)
{
    if (auto *src = dynamic_cast<TCollection *>(source)) {
        if (src == this)
            return;
        BeginUpdate();
        Clear();
        // The copies are new items from this collection's own factory, with new IDs, since the ID
        // counter is not reset by Clear.
        for (TCollectionItem *item : src->m_items)
            Add()->Assign(item);
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

void TCollection::insertItem(TCollectionItem *item)
{
    m_items.push_back(item);
    item->m_collection = this;
    item->m_id = m_nextId++;
    Notify(item, opInsert);
    changed(nullptr);
}

void TCollection::removeItem(TCollectionItem *item)
{
    // Notify comes before the erase, so a handler can still ask the item for its Index and
    // Collection.
    Notify(item, opRemove);
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it != m_items.end())
        m_items.erase(it);
    item->m_collection = nullptr;
    changed(nullptr);
}

void TCollection::changed(TCollectionItem *item)
{
    if (m_updateCount == 0)
        Update(item);
}

} // namespace rtl
