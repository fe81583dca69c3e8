// Report parameters.
#include "engine/report/TppParameter.h"

#include "engine/registry/EngineHooks.h"
#include "engine/report/PropertyHelpers.h"

namespace engine
{

// Keeps the report's named values in a collection and finds them by a linear search on the name.
// Setting a value by name updates the first match or adds a new parameter.
RTL_DEFINE_CLASS(TppParameter, rtl::TCollectionItem, u"ppParameter", [](kxrb::ClassBuilder &b) {
    publish<&TppParameter::Name, &TppParameter::SetName>(b, u"Name");
    publish<&TppParameter::DataType, &TppParameter::SetDataType>(b, u"DataType");
    publish<&TppParameter::Value, &TppParameter::SetValue>(b, u"Value");
})

RTL_DEFINE_CLASS(TppParameterList, rtl::TCollection, u"ppParameter", nullptr)

TppParameter::TppParameter(rtl::TCollection *collection) : rtl::TCollectionItem(collection) {}

rtl::String TppParameter::AsString() const
{
    return rtl::VarToStr(m_value);
}

void TppParameter::Assign(rtl::TPersistent *source)
{
    // The cast also fails for null, and the base class then decides what happens with the source.
    if (auto *p = dynamic_cast<TppParameter *>(source)) {
        m_name = p->m_name;
        m_dataType = p->m_dataType;
        m_value = p->m_value;
        return;
    }
    rtl::TCollectionItem::Assign(source);
}

TppParameterList::TppParameterList() : rtl::TCollection(&factoryOf<TppParameter>) {}

TppParameter *TppParameterList::Items(int index) const
{
    return static_cast<TppParameter *>(rtl::TCollection::Items(index));
}

TppParameter *TppParameterList::Add(const rtl::String &name, TppDataType type,
                                    const rtl::Variant &value)
{
    // The cast holds because the list's constructor gives the collection a factory for
    // TppParameter. Names are not checked here: a second Add with the same name makes a second
    // item, and Find keeps returning the first.
    auto *p = static_cast<TppParameter *>(rtl::TCollection::Add());
    p->SetName(name);
    p->SetDataType(type);
    p->SetValue(value);
    return p;
}

int TppParameterList::IndexOf(std::u16string_view name) const
{
    for (int i = 0; i < Count(); ++i)
        if (sameName(Items(i)->Name().view(), name))
            return i;
    return -1;
}

TppParameter *TppParameterList::Find(std::u16string_view name) const
{
    int i = IndexOf(name);
    return i < 0 ? nullptr : Items(i);
}

void TppParameterList::SetValue(std::u16string_view name, const rtl::Variant &value)
{
    // An existing parameter keeps its declared type and takes just the value; a new one gets
    // dtVariant because no type is given.
    if (TppParameter *p = Find(name))
        p->SetValue(value);
    else
        Add(rtl::String(name), dtVariant, value);
}

} // namespace engine
