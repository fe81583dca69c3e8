// Creating and releasing host objects by class name, and reaching a host dataset's
// IKXQuery interface.
//
// The library never creates a host object itself: it asks the host ("kxCrateOrginObject")
// with a class name and variant arguments, and frees it by calling its Free method by
// name. Every host query made this way gets a distinct Tag from a process-wide counter.
#pragma once

#include <cstdint>
#include <string_view>

#include "kxrb/ikxquery.h"
#include "kxrb/object.hpp"

namespace DB_RTTI
{

// Texts among args are handed over as OLE strings. Null when the host cannot create it.
void *IntOrgCreate(std::u16string_view className, const KxVariant *args = nullptr,
                   int32_t count = 0);
void FreeHostObject(void *obj);

// The value the next query will get as Tag minus one (for tests and diagnostics).
int32_t QueryTagCounterValue();
void SetQueryTagCounter(int32_t value);

// An owned reference to a dataset's IKXQuery, released when it goes out of scope.
class QueryRef
{
  public:
    QueryRef() = default;
    explicit QueryRef(IKXQuery *q) : m_q(q) {}
    QueryRef(QueryRef &&o) noexcept : m_q(o.m_q) { o.m_q = nullptr; }
    QueryRef(const QueryRef &) = delete;
    QueryRef &operator=(const QueryRef &) = delete;
    ~QueryRef()
    {
        if (m_q)
            m_q->Release();
    }
    IKXQuery *operator->() const { return m_q; }
    explicit operator bool() const { return m_q != nullptr; }
    IKXQuery *get() const { return m_q; }

  private:
    IKXQuery *m_q = nullptr;
};

// Asks obj for IKXQuery by its identifier; empty when obj does not offer it.
QueryRef GetQueryOf(void *obj);

// Any interface of a boundary object by identifier (one reference added), or null.
void *QueryInterfaceOf(void *obj, const KxGUID &iid);

} // namespace DB_RTTI
