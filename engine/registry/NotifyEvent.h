// TNotifyEvent: an event handler as a {code, data} method pointer.
//
// Handlers are compared by both halves (the dialogs that wrap the engine's handler must tell
// "the same handler" from "another handler of the same class"), which std::function cannot
// do. The layout matches the boundary's KxMethod.
#pragma once

#include "kxrb/types.h"
#include "rtl/tobject.h"

namespace engine
{

struct TNotifyEvent {
    using Code = void(KXRB_CALL *)(void *data, rtl::TObject *sender);

    Code code = nullptr;
    void *data = nullptr;

    explicit operator bool() const { return code != nullptr; }
    void operator()(rtl::TObject *sender) const
    {
        if (code)
            code(data, sender);
    }
    friend bool operator==(const TNotifyEvent &a, const TNotifyEvent &b)
    {
        return a.code == b.code && a.data == b.data;
    }

    // A handler bound to a member function: TNotifyEvent::of<&TFoo::Handler>(foo).
    template <auto Member, class C> static TNotifyEvent of(C *object)
    {
        return TNotifyEvent{
            [](void *data, rtl::TObject *sender) { (static_cast<C *>(data)->*Member)(sender); },
            object};
    }
    KxMethod toKx() const { return KxMethod{reinterpret_cast<void *>(code), data}; }
    static TNotifyEvent fromKx(const KxMethod &m)
    {
        return TNotifyEvent{reinterpret_cast<Code>(m.code), m.data};
    }
};

} // namespace engine
