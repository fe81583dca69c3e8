/*
 * TList: an ordered list of untyped pointers with the classic index checks.
 *
 * Every access by index is checked and a bad one raises EListError "List index out of bounds
 * (%d)", as report code expects (it catches the error class, not a crash).
 */
#ifndef RTL_TLIST_H
#define RTL_TLIST_H

#include <vector>

#include "rtl/tobject.h"

namespace rtl
{

class TList : public TObject
{
    RTL_CLASS(TList)
  public:
    TList() = default;

    int Count() const { return int(m_items.size()); }
    void *Items(int index) const;
    void *operator[](int index) const { return Items(index); }
    void Put(int index, void *item);
    int Add(void *item);
    void Insert(int index, void *item); // index == Count appends
    void Delete(int index);
    int Remove(void *item); // first occurrence; its former index or -1
    void *Extract(void *item);
    int IndexOf(const void *item) const;
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    void *First() const { return Items(0); }
    void *Last() const { return Items(Count() - 1); }
    void Clear() { m_items.clear(); }
    void Pack(); // drops null entries
    void Sort(int (*compare)(void *, void *));
    int Capacity() const { return int(m_items.capacity()); }
    void SetCapacity(int capacity);
    void SetCount(int count); // new entries are null
    const std::vector<void *> &list() const { return m_items; }

  private:
    void check(int index) const;
    std::vector<void *> m_items;
};

} // namespace rtl

#endif // RTL_TLIST_H
