/*
 * TList.
 */
#include "rtl/tlist.h"

#include <algorithm>

#include "rtl/format.h"

namespace rtl
{

// Keeps untyped pointers in one vector and never frees what they point at, so deleting, clearing
// or shrinking only forgets entries. Reads and writes by index pass through check() before they
// touch the vector. Searches compare addresses, not contents, and Remove and Extract build on
// IndexOf and Delete.
RTL_DEFINE_CLASS(TList, TObject, u"System.Classes", nullptr)

void TList::check(int index) const
{
    if (index < 0 || index >= Count())
        raiseListIndexError(index);
}

void *TList::Items(int index) const
{
    check(index);
    return m_items[size_t(index)];
}

void TList::Put(int index, void *item)
{
    check(index);
    m_items[size_t(index)] = item;
}

int TList::Add(void *item)
{
    m_items.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, void *item)
{
    if (index < 0 || index > Count())
        raiseListIndexError(index);
    m_items.insert(m_items.begin() + index, item);
}

void TList::Delete(int index)
{
    check(index);
    m_items.erase(m_items.begin() + index);
}

int TList::Remove(void *item)
{
    int i = IndexOf(item);
    if (i >= 0)
        Delete(i);
    return i;
}

void *TList::Extract(void *item)
{
    // Null means the item was not found, or that the item looked for was itself null.
    return Remove(item) >= 0 ? item : nullptr;
}

int TList::IndexOf(const void *item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TList::Exchange(int index1, int index2)
{
    check(index1);
    check(index2);
    std::swap(m_items[size_t(index1)], m_items[size_t(index2)]);
}

void TList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    check(curIndex);
    check(newIndex);
    void *item = m_items[size_t(curIndex)];
    // newIndex counts positions after the removal: with A, B, C, D, Move(0, 2) erases A, inserts
    // it again at 2 and gives B, C, A, D.
    m_items.erase(m_items.begin() + curIndex);
    m_items.insert(m_items.begin() + newIndex, item);
}

void TList::Pack()
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), nullptr), m_items.end());
}

void TList::Sort(int (*compare)(void *, void *))
{
    // Stable, so items for which compare returns 0 keep their order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [compare](void *a, void *b) { return compare(a, b) < 0; });
}

void TList::SetCapacity(int capacity)
{
    if (capacity < Count())
        throw EListError(Format(u"List capacity out of bounds (%d)", {capacity}));
    // reserve never gives storage back, so a value between Count and the present capacity changes
    // nothing.
    m_items.reserve(size_t(capacity));
}

void TList::SetCount(int count)
{
    if (count < 0)
        throw EListError(Format(u"List count out of bounds (%d)", {count}));
    m_items.resize(size_t(count), nullptr);
}

} // namespace rtl
