// What the template streaming needs to know about published properties beyond their kind.
//
// A class descriptor tells a property's name and native kind. That is enough for numbers,
// texts and variants; an enumeration written by identifier, a set held as an integer bit
// mask, or a property that must stay out of templates needs a word more. Classes give that
// word once, at registration, for their own properties; it is inherited by descendants (the
// look-up walks the class chain, nearest class first).
//
// Object-typed properties are classified by the object they hold when the template is
// written: a component is a reference by name, a TCollection a list of items, a TStrings a
// list of texts, a BinaryStreamable (or a TMemoryStream) one block of bytes, any other
// TPersistent a nested group of its own properties ("Font.Name").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kxrb/types.h"
#include "rtl/ustring.h"

namespace rtl
{
class TStream;
}

namespace engine
{

// Identifiers of an enumeration (kind kxtEnum, kxtInteger or kxtByte), in ordinal order.
void RegisterEnumNames(const KxClassDescriptor *cls, std::u16string_view property,
                       std::vector<rtl::String> names);
// An integer property that holds a set: element names by bit number (bit 0 first).
void RegisterSetNames(const KxClassDescriptor *cls, std::u16string_view property,
                      std::vector<rtl::String> names);
// A published property that templates never carry (computed, or saved through another one).
void RegisterNotStored(const KxClassDescriptor *cls, std::u16string_view property);
// The values a numeric property accepts from a template, both ends included: a length no page
// can hold, say. A value outside is a bad value of the property when the template is read.
void RegisterValueRange(const KxClassDescriptor *cls, std::u16string_view property, double lo,
                        double hi);
// Forgets everything registered for a class (library unload).
void UnregisterPropertyTypes(const KxClassDescriptor *cls);

// Null when nothing is registered along the class chain.
const std::vector<rtl::String> *EnumNamesOf(const KxClassDescriptor *cls,
                                            std::u16string_view property);
const std::vector<rtl::String> *SetNamesOf(const KxClassDescriptor *cls,
                                           std::u16string_view property);
bool IsPropertyStored(const KxClassDescriptor *cls, std::u16string_view property);
// False when no range is registered along the class chain.
bool ValueRangeOf(const KxClassDescriptor *cls, std::u16string_view property, double &lo,
                  double &hi);

// An object-typed property whose object streams itself as one block of bytes (a picture,
// rich text). The owner's getter returns the object; reading fills the same object.
class BinaryStreamable
{
  public:
    virtual ~BinaryStreamable() = default;
    virtual std::vector<uint8_t> SaveBinaryData() const = 0;
    virtual void LoadBinaryData(const uint8_t *data, size_t size) = 0;
};

} // namespace engine
