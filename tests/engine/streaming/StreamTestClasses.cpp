/*
 * Describes a small family of classes to the class registry, so that streaming can be tested
 * without the report components. Each published property pairs a name and a type tag with
 * accessors that receive the object and the value as untyped pointers. Plain fields and strings
 * share template accessors, while the code string, the variant, the embedded objects and the link
 * have their own. registerTestClasses has to run before the box or the panel is looked up by name
 * or the enum and set names are needed.
 */
#include "StreamTestClasses.h"

namespace streamtest
{

using namespace engine;

// Style is published as a plain integer, and the names of its flags are attached separately in
// registerTestClasses. The font is not registered by name there, since it is reached as a member
// of the box.
RTL_DEFINE_CLASS(TTestFont, rtl::TPersistent, u"StreamTest", [](kxrb::ClassBuilder &b) {
    b.property(u"Name", kxtString, &getStr<TTestFont, &TTestFont::name>,
               &setStr<TTestFont, &TTestFont::name>);
    b.property(u"Size", kxtDouble, &getPlain<TTestFont, double, &TTestFont::size>,
               &setPlain<TTestFont, double, &TTestFont::size>);
    b.property(u"Style", kxtInteger, &getPlain<TTestFont, int32_t, &TTestFont::style>,
               &setPlain<TTestFont, int32_t, &TTestFont::style>);
})

RTL_DEFINE_CLASS(TTestPicture, rtl::TPersistent, u"StreamTest", nullptr)

RTL_DEFINE_CLASS(TTestItem, rtl::TCollectionItem, u"StreamTest", [](kxrb::ClassBuilder &b) {
    b.property(u"Caption", kxtString, &getStr<TTestItem, &TTestItem::caption>,
               &setStr<TTestItem, &TTestItem::caption>);
    b.property(u"Width", kxtInteger, &getPlain<TTestItem, int32_t, &TTestItem::width>,
               &setPlain<TTestItem, int32_t, &TTestItem::width>);
})

namespace
{
using B = TTestBox;
// An empty string is passed as a null handle, and otherwise a new string is made for the caller.
// The length is given explicitly, so zero bytes inside the code survive.
void KXRB_CALL getCode(void *s, void *v)
{
    auto view = self<B>(s)->code.view();
    *static_cast<KxAnsiStr *>(v) =
        view.empty() ? nullptr : kxAnsiNew(view.data(), int32_t(view.size()));
}
void KXRB_CALL setCode(void *s, const void *v)
{
    self<B>(s)->code = rtl::AnsiString::fromKx(*static_cast<const KxAnsiStr *>(v));
}
void KXRB_CALL getValue(void *s, void *v)
{
    *static_cast<KxVariant *>(v) = self<B>(s)->value.detach();
}
void KXRB_CALL setValue(void *s, const void *v)
{
    self<B>(s)->value = rtl::Variant::fromKx(*static_cast<const KxVariant *>(v));
}
// The object is embedded in the box, so the getter gives out its address and nothing is allocated.
// The cast to KxObject comes before the pointer becomes untyped, because callers cast it back to
// that same type.
template <class T, T B::*F> void KXRB_CALL getObj(void *s, void *v)
{
    *static_cast<void **>(v) = static_cast<kxrb::KxObject *>(&(self<B>(s)->*F));
}
void KXRB_CALL getLinkProp(void *s, void *v)
{
    rtl::TComponent *c = self<B>(s)->link;
    *static_cast<void **>(v) = c ? static_cast<kxrb::KxObject *>(c) : nullptr;
}
void KXRB_CALL setLinkProp(void *s, const void *v)
{
    // The argument is the address of a slot holding the object pointer, so it is read once before
    // the casts.
    void *p = *static_cast<void *const *>(v);
    // Both a null pointer and an object that is not a component end up as a null link, without an
    // exception. The value goes through setLink and not straight into the field.
    self<B>(s)->setLink(p ? dynamic_cast<rtl::TComponent *>(
                                static_cast<rtl::TObject *>(static_cast<kxrb::KxObject *>(p)))
                          : nullptr);
}
} // namespace

RTL_DEFINE_CLASS(TTestBox, rtl::TComponent, u"StreamTest", [](kxrb::ClassBuilder &b) {
    // The type tag and the template's value type must agree, as the accessors copy through untyped
    // pointers: a wrong pair would read or write the wrong number of bytes.
    b.property(u"Count", kxtInteger, &getPlain<B, int32_t, &B::count>,
               &setPlain<B, int32_t, &B::count>);
    b.property(u"Big", kxtInt64, &getPlain<B, int64_t, &B::big>, &setPlain<B, int64_t, &B::big>);
    b.property(u"Visible", kxtBoolean, &getPlain<B, uint8_t, &B::visible>,
               &setPlain<B, uint8_t, &B::visible>);
    // Stored in a byte like Visible above, so only the tag tells a number from a boolean.
    b.property(u"Level", kxtByte, &getPlain<B, uint8_t, &B::level>,
               &setPlain<B, uint8_t, &B::level>);
    b.property(u"Align", kxtEnum, &getPlain<B, int32_t, &B::align>,
               &setPlain<B, int32_t, &B::align>);
    b.property(u"Ratio", kxtDouble, &getPlain<B, double, &B::ratio>,
               &setPlain<B, double, &B::ratio>);
    b.property(u"Precise", kxtExtended, &getPlain<B, long double, &B::precise>,
               &setPlain<B, long double, &B::precise>);
    b.property(u"Amount", kxtCurrency, &getPlain<B, int64_t, &B::amount>,
               &setPlain<B, int64_t, &B::amount>);
    b.property(u"When", kxtDateTime, &getPlain<B, double, &B::when>,
               &setPlain<B, double, &B::when>);
    b.property(u"Caption", kxtString, &getStr<B, &B::caption>, &setStr<B, &B::caption>);
    b.property(u"Code", kxtAnsiString, &getCode, &setCode);
    b.property(u"Value", kxtVariant, &getValue, &setValue);
    b.property(u"Letter", kxtChar, &getPlain<B, char16_t, &B::letter>,
               &setPlain<B, char16_t, &B::letter>);
    b.property(u"Options", kxtInteger, &getPlain<B, int32_t, &B::options>,
               &setPlain<B, int32_t, &B::options>);
    // The four embedded objects have no setter: they live as long as the box, so a reader has to
    // fill the existing object and cannot replace it.
    b.property(u"Font", kxtObject, &getObj<TTestFont, &B::font>, nullptr);
    b.property(u"Picture", kxtObject, &getObj<TTestPicture, &B::picture>, nullptr);
    b.property(u"Items", kxtObject, &getObj<rtl::TCollection, &B::items>, nullptr);
    b.property(u"Lines", kxtObject, &getObj<rtl::TStringList, &B::lines>, nullptr);
    b.property(u"Link", kxtObject, &getLinkProp, &setLinkProp);
    // Both accessors are null here, so code that walks the properties must look at the kind before
    // calling them.
    b.property(u"OnClick", kxtMethod, nullptr, nullptr); // events never stream
})

RTL_DEFINE_CLASS(TTestPanel, TTestBox, u"StreamTest", nullptr)

void registerTestClasses()
{
    static bool done = false;
    // Later calls return at once, so every test may call this without registering anything twice.
    if (done)
        return;
    done = true;
    rtl::RegisterClass<TTestBox>();
    rtl::RegisterClass<TTestPanel>();
    // The names are attached by class and property name, so the text here must match the published
    // name exactly.
    RegisterEnumNames(TTestBox::staticClass(), u"Align", {u"alLeft", u"alCenter", u"alRight"});
    RegisterSetNames(TTestFont::staticClass(), u"Style", {u"fsBold", u"fsItalic", u"fsUnderline"});
}

} // namespace streamtest
