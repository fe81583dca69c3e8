/*
 * TCollection and TCollectionItem: an owned, ordered list of items of one item class.
 *
 * The collection owns its items: an item created for a collection joins it, freeing an item
 * takes it out, and clearing or freeing the collection frees them all. Each item has a
 * stable ID (never reused within the collection) and an Index (its current position).
 */
#ifndef RTL_TCOLLECTION_H
#define RTL_TCOLLECTION_H

#include <vector>

#include "rtl/tcomponent.h"

namespace rtl
{

class TCollection;

class TCollectionItem : public TPersistent
{
    RTL_CLASS(TCollectionItem)
  public:
    explicit TCollectionItem(TCollection *collection);
    ~TCollectionItem() override;

    TCollection *Collection() const { return m_collection; }
    void SetCollection(TCollection *collection);
    int Index() const;
    void SetIndex(int index);
    int ID() const { return m_id; }
    virtual String DisplayName() const;

  protected:
    void Changed(bool allItems);

  private:
    friend class TCollection;
    TCollection *m_collection = nullptr;
    int m_id = 0;
};

using TCollectionItemFactory = TCollectionItem *(*)(TCollection *collection);

class TCollection : public TPersistent
{
    RTL_CLASS(TCollection)
  public:
    explicit TCollection(TCollectionItemFactory itemFactory);
    ~TCollection() override;

    int Count() const { return int(m_items.size()); }
    TCollectionItem *Items(int index) const; // EListError on a bad index
    TCollectionItem *Add();
    TCollectionItem *Insert(int index);
    void Delete(int index);
    void Clear();
    TCollectionItem *FindItemID(int id) const;
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }
    void Assign(TPersistent *source) override;

    template <class T> static TCollectionItem *factoryOf(TCollection *c) { return new T(c); }

  protected:
    // Called after items change (null: more than one); not while updating.
    virtual void Update(TCollectionItem *item) {}
    // Called when an item joins (opInsert) or leaves (opRemove).
    virtual void Notify(TCollectionItem *item, TOperation operation) {}

  private:
    friend class TCollectionItem;
    void insertItem(TCollectionItem *item);
    void removeItem(TCollectionItem *item);
    void changed(TCollectionItem *item);

    TCollectionItemFactory m_itemFactory;
    std::vector<TCollectionItem *> m_items;
    int m_nextId = 0;
    int m_updateCount = 0;
};

} // namespace rtl

#endif // RTL_TCOLLECTION_H
