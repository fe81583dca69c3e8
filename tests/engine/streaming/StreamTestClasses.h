// Small component classes with one published property of every streamed kind.
#pragma once

#include <vector>

#include "engine/streaming/PropertyTypes.h"
#include "rtl/ansistring.h"
#include "rtl/classregistry.h"
#include "rtl/tcollection.h"
#include "rtl/tstrings.h"
#include "rtl/variant.h"

namespace streamtest
{

// Component classes for the streaming tests, plus accessors that copy a field to or from an
// untyped buffer. The field's member pointer is a template argument, so one template serves many
// fields, and the accessors reach the object through self. TTestBox holds the streamed values, and
// setLink and Notification together keep its link pointer valid.
template <class C> C *self(void *p)
{
    // The pointer must be the address of the KxObject base, since a cast from void adjusts
    // nothing; the outer cast then finds C from that base.
    return static_cast<C *>(static_cast<kxrb::KxObject *>(p));
}
// Field accessors in the boundary's native layout.
template <class C, class T, T C::*F> void KXRB_CALL getPlain(void *s, void *v)
{
    *static_cast<T *>(v) = self<C>(s)->*F;
}
template <class C, class T, T C::*F> void KXRB_CALL setPlain(void *s, const void *v)
{
    self<C>(s)->*F = *static_cast<const T *>(v);
}
template <class C, rtl::String C::*F> void KXRB_CALL getStr(void *s, void *v)
{
    *static_cast<KxStr *>(v) = (self<C>(s)->*F).detach();
}
template <class C, rtl::String C::*F> void KXRB_CALL setStr(void *s, const void *v)
{
    self<C>(s)->*F = rtl::String::fromKx(*static_cast<const KxStr *>(v));
}

class TTestFont : public rtl::TPersistent
{
    RTL_CLASS(TTestFont)
  public:
    rtl::String name = u"Arial";
    double size = 10;
    int32_t style = 0; // set of fsBold, fsItalic, fsUnderline
};

class TTestPicture : public rtl::TPersistent, public engine::BinaryStreamable
{
    RTL_CLASS(TTestPicture)
  public:
    std::vector<uint8_t> data;
    std::vector<uint8_t> SaveBinaryData() const override { return data; }
    void LoadBinaryData(const uint8_t *d, size_t n) override { data.assign(d, d + n); }
};

class TTestItem : public rtl::TCollectionItem
{
    RTL_CLASS(TTestItem)
  public:
    using rtl::TCollectionItem::TCollectionItem;
    rtl::String caption;
    int32_t width = 50;
};

enum TTestAlign : int32_t { alLeft, alCenter, alRight };

class TTestBox : public rtl::TComponent
{
    RTL_CLASS(TTestBox)
  public:
    // The factory makes items.Add() create TTestItem objects, which is why callers may static_cast
    // what it returns.
    explicit TTestBox(rtl::TComponent *owner)
        : rtl::TComponent(owner), items(rtl::TCollection::factoryOf<TTestItem>)
    {
    }

    int32_t count = 0;
    int64_t big = 0;
    uint8_t visible = 1;
    uint8_t level = 0;
    int32_t align = alLeft;
    double ratio = 0;
    long double precise = 0;
    int64_t amount = 0; // currency units
    double when = 0;
    rtl::String caption;
    rtl::AnsiString code;
    rtl::Variant value;
    char16_t letter = u'a';
    int32_t options = 0; // a set without element names: streamed as a mask
    TTestFont font;
    TTestPicture picture;
    rtl::TCollection items;
    rtl::TStringList lines;
    rtl::TComponent *link = nullptr;

    // Drops the notification on the old target before asking for one on the new, so this box stays
    // registered with its current link only. Null on either side is skipped. Assigning the field
    // directly would bypass this.
    void setLink(rtl::TComponent *c)
    {
        if (link)
            link->RemoveFreeNotification(this);
        link = c;
        if (link)
            link->FreeNotification(this);
    }
    int loadedCalls = 0;
    void Loaded() override
    {
        rtl::TComponent::Loaded();
        ++loadedCalls;
    }

  protected:
    // Clears link when its target is removed, so it does not dangle; other components and
    // operations leave it alone.
    void Notification(rtl::TComponent *c, rtl::TOperation op) override
    {
        rtl::TComponent::Notification(c, op);
        if (op == rtl::opRemove && c == link)
            link = nullptr;
    }
};

// A second class, for nesting and class mismatches.
class TTestPanel : public TTestBox
{
    RTL_CLASS(TTestPanel)
  public:
    using TTestBox::TTestBox;
};

void registerTestClasses();

} // namespace streamtest
