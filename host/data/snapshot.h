/*
 * Notifying a list of listeners that may change while they are notified.
 */
#ifndef KXHOST_DATA_SNAPSHOT_H
#define KXHOST_DATA_SNAPSHOT_H

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kxhost
{

// Calls f for each entry of list as it stood when the call began: a listener may come or go
// while notified. The copy is on the stack for the usual few, since every move of a record
// notifies.
template <class T, class F> void forEachInSnapshot(const std::vector<T *> &list, F &&f)
{
    constexpr size_t kOnStack = 8;
    const size_t n = list.size();
    if (n <= kOnStack) {
        T *few[kOnStack];
        std::copy(list.begin(), list.end(), few);
        for (size_t i = 0; i < n; ++i)
            f(few[i]);
        return;
    }
    const std::vector<T *> copy = list;
    for (T *entry : copy)
        f(entry);
}

} // namespace kxhost

#endif
