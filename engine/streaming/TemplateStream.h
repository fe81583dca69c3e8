// Component streaming: templates as a binary stream of components and their properties.
//
// WriteComponent writes a root component and everything it owns, recursively and in
// creation order, each with the published properties whose value differs from the value of
// a freshly constructed instance of the same class (created through the class registry;
// a class that is not registered writes all its properties). Event properties are never
// written. The stream ends with an end marker; whatever follows it (the library's trailer)
// is ignored by every reader here.
//
// ReadComponent fills an existing root from a stream (the stream's root class must be the
// root's class or one of its ancestors; the root keeps its own name), ReadNewComponent
// creates the root by class name. Owned components are created by class name through the
// class registry; a component the root already owns under the streamed name (one its
// constructor made) is read into rather than created again. References to components are
// written by name and resolved once the whole tree is read: first in the tree, then through
// the resolvers added with AddReferenceResolver; a name found nowhere leaves the property
// empty. Each read component then hears Loaded().
//
// Problems inside a sound stream (unknown property, unknown class, bad value) go through
// the template-error dialog registered for "TppCustomTemplateErrorDialog": its answer 2
// stops the read with EReadError, 12 ignores every further problem of that read, any other
// answer skips this one; without a registered dialog the problem raises EReadError. A
// truncated or corrupt stream always raises EReadError naming the template and the byte
// offset; no length or count is trusted beyond what is left of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "rtl/streams.h"
#include "rtl/tcomponent.h"

namespace engine
{

void WriteComponent(rtl::TStream &out, rtl::TComponent *root);

// True while WriteComponent constructs the instance it takes a class's defaults from. That
// instance is only read and freed, so a constructor whose work reaches outside the library
// (host objects, the host's lists) leaves that work out while this holds: saving a template
// must leave the host as it was. Per thread.
bool ConstructingDefaultsInstance();

// Reads from the stream's position; afterwards the position is just past the end marker.
void ReadComponent(rtl::TStream &in, rtl::TComponent *root, const rtl::String &templateName);
rtl::TComponent *ReadNewComponent(rtl::TStream &in, rtl::TComponent *owner,
                                  const rtl::String &templateName);

// Offset, relative to data, just past the end marker of the template that starts at data.
// EReadError when the bytes are not a complete template.
size_t TemplateEndOffset(const uint8_t *data, size_t size,
                         const rtl::String &templateName = rtl::String());
// The same from the stream's position; returns an absolute stream position and leaves the
// stream's position unchanged.
int64_t TemplateEndOffset(rtl::TStream &in, const rtl::String &templateName = rtl::String());
// True when the bytes start with the template signature.
bool IsTemplateStream(const uint8_t *data, size_t size);

// Finds a component by name for a reference that is not in the read tree (data pipelines
// the host created, for example). Resolvers are asked in the order they were added.
using ReferenceResolver = std::function<rtl::TComponent *(std::u16string_view name)>;
int AddReferenceResolver(ReferenceResolver resolver);
void RemoveReferenceResolver(int id);

} // namespace engine
