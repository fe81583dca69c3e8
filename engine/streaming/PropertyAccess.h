// Reading and writing published properties as template values (streaming internals).
#pragma once

#include <vector>

#include "engine/streaming/TemplateFormat.h"
#include "rtl/tobject.h"

namespace engine::detail
{

// The published properties along the class chain, ancestors first; a name redeclared by a
// descendant appears once, with the descendant's entry.
std::vector<const KxPropertyInfo *> publishedProperties(const KxClassDescriptor *cls);

// The library object behind an object reference, or null (null, or a host object).
rtl::TObject *libraryObject(void *ref);

// Object-typed property access.
rtl::TObject *getObject(rtl::TObject *obj, const KxPropertyInfo &p);
void setObject(rtl::TObject *obj, const KxPropertyInfo &p, rtl::TObject *value);

// A scalar property as a template value; false when the property or its current value does
// not stream (events, pointers, a variant holding an object, ...).
bool getValue(rtl::TObject *obj, const KxPropertyInfo &p, Value &out);
// Sets a scalar property from a template value. Returns an empty text on success, else
// what is wrong with the value (the caller reports it).
rtl::String setValue(rtl::TObject *obj, const KxPropertyInfo &p, const Value &v);

bool isScalarKind(int32_t kind);

} // namespace engine::detail
