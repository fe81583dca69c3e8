// Calling methods of boundary objects by name.
//
// Host objects cannot be used as library objects, and library objects handed to the host
// are opaque to it; both sides reach each other's methods through the class descriptor
// every boundary object answers (kxrb/types.h). InvokeByName finds a method by name and
// argument count on the class and its ancestors, converts the variant arguments to the
// declared parameter types and makes the native call through libffi. Prepared call
// descriptions and the methods already found by name are kept in a type context: one shared
// context lives from library load to unload, so the per-record calls of dataset walks neither
// rebuild them nor search the class chain again.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "kxrb/object.hpp"

namespace uRTTI
{

namespace detail
{
struct PreparedCall;
// A method found by name, with how it is called (an internal code of the call layer).
struct FoundMethod {
    const KxMethodInfo *method = nullptr;
    int32_t callShape = 0;
};
} // namespace detail

class TypeContext
{
  public:
    TypeContext();
    ~TypeContext();
    TypeContext(const TypeContext &) = delete;
    TypeContext &operator=(const TypeContext &) = delete;

    // The prepared native call for one method description (built on first use).
    const detail::PreparedCall &prepare(const KxMethodInfo &method);

    // The method of that name taking count arguments on desc or its ancestors (null when
    // there is none; nameSeen tells whether the name exists with another count). Methods
    // found once are remembered for the context's lifetime.
    detail::FoundMethod lookUp(const KxClassDescriptor *desc, std::u16string_view name,
                               int32_t count, bool &nameSeen);
    // Forgets the methods found so far (a supplementary description came or went).
    void forgetMethods();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The shared context: created at library load, released at unload.
void CreateSharedContext();
void ReleaseSharedContext();
bool SharedContextExists();

// Supplementary descriptions for classes whose descriptor carries no method table
// (methodCount < 0), looked up by "Unit.ClassName".
void RegisterTypeDescription(std::u16string_view qualifiedName, const KxClassDescriptor *desc);
void UnregisterTypeDescription(std::u16string_view qualifiedName);

// Calls obj.method(args...). With found == nullptr a missing method (or one without a
// matching parameter count) raises EInsufficientRtti; with a flag it just stays false.
// A class without usable type information yields an empty text and no error.
kxrb::Variant InvokeByName(void *obj, std::u16string_view method, const KxVariant *args,
                           int32_t count, bool *found = nullptr);

} // namespace uRTTI
