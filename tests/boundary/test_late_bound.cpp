// Late-bound access across the boundary: methods by name with variant arguments, on host
// objects and on library objects, and property access by name.
#include <gtest/gtest.h>

#include <vector>

#include "ProbeFixture.h"

using namespace testhost;

// Supplies the entry address that the registered description of HostBare gives for Answer. It is
// declared outside the unnamed namespace so that it can refer to a definition in another source
// file.
void *testhostBareAnswer();

namespace
{

// What a call with a found flag gives back: the result and whether the method exists.
struct Call {
    kxrb::Variant result;
    bool found = false;
};

// Runs f and returns the message of the error it raises. If nothing is raised the result is "(no
// error)", which matches none of the expected messages, and className keeps its old value.
// Exceptions of other types pass through.
std::string errorOf(const std::function<void()> &f, std::string *className = nullptr)
{
    try {
        f();
    } catch (const kxrb::KxException &e) {
        if (className)
            *className = e.className();
        return kxrb::utf16ToUtf8(e.messageView());
    }
    return "(no error)";
}

} // namespace

class LateBound : public ProbeTest
{
  protected:
    kxrb::Variant call(void *obj, const char16_t *method, std::vector<kxrb::Variant> args = {})
    {
        kxrb::Text name(method);
        kxrb::Variant r;
        // The arguments go over as an array with a count. An empty vector has no element 0, so
        // null is passed for it. The null before the result means that no found flag is wanted,
        // and a missing method then raises an error.
        probe->invoke(obj, name.get(), args.empty() ? nullptr : args[0].get(), int32_t(args.size()),
                      nullptr, r.get());
        return r;
    }
    Call tryCall(void *obj, const char16_t *method, std::vector<kxrb::Variant> args = {})
    {
        kxrb::Text name(method);
        Call c;
        uint8_t found = 0;
        // Passing the address of a flag changes how a missing method is reported: the flag stays 0
        // and no error is raised.
        probe->invoke(obj, name.get(), args.empty() ? nullptr : args[0].get(), int32_t(args.size()),
                      &found, c.result.get());
        c.found = found != 0;
        return c;
    }
};

TEST_F(LateBound, CallsHostMethodsWithConvertedArguments)
{
    HostDataset ds, field;
    ds.child = &field;
    call(&ds, u"first"); // names compare without regard to case
    EXPECT_EQ(ds.firstCalls, 1);

    kxrb::Variant f = call(&ds, u"FindField", {kxrb::Variant::ofText(kxrb::Text(u"NAZWA"))});
    ASSERT_EQ(f.type(), kxvarNativeInt);
    // The object comes back as an integer. It is compared as a KxObject pointer, the base through
    // which objects cross the boundary, because a base pointer need not equal the address of the
    // derived object.
    EXPECT_EQ(reinterpret_cast<void *>(f.get()->vInt64), static_cast<kxrb::KxObject *>(&field));

    kxrb::Variant d =
        call(&ds, u"Describe", {kxrb::Variant::ofInt(3), kxrb::Variant::ofDouble(1.5)});
    ASSERT_EQ(d.type(), kxvarUString);
    EXPECT_EQ(kxrb::Text::borrow(d.get()->vUString).utf8(), "Dane:3:15");

    // By reference: the host gets our converted copy; its change is not copied back.
    kxrb::Variant distance = kxrb::Variant::ofInt(4);
    kxrb::Variant pos = call(&ds, u"MoveBy", {distance});
    EXPECT_EQ(pos.get()->vInteger, 4);
    EXPECT_EQ(distance.get()->vInteger, 4);
}

TEST_F(LateBound, WrongArgumentCountRaisesWithTheClassName)
{
    HostDataset ds;
    std::string cls;
    // First exists but takes no arguments. A wrong count gives the same message as an unknown
    // name, with the method name spelled as the caller wrote it.
    EXPECT_EQ(errorOf([&] { call(&ds, u"First", {kxrb::Variant::ofInt(1)}); }, &cls),
              "Brak metody First z taka ilością parametrów dla klasy THostDataset ");
    EXPECT_EQ(cls, "EInsufficientRtti");
    EXPECT_EQ(errorOf([&] { call(&ds, u"NoSuchMethod"); }),
              "Brak metody NoSuchMethod z taka ilością parametrów dla klasy THostDataset ");
    // The call was refused before the method ran.
    EXPECT_EQ(ds.firstCalls, 0);
}

TEST_F(LateBound, MissingMethodWithFoundFlagGivesEmptyTextAndNoError)
{
    HostDataset ds;
    Call c = tryCall(&ds, u"NoSuchMethod");
    EXPECT_FALSE(c.found);
    // The result is an empty text, held as a null pointer, and not an empty variant.
    EXPECT_EQ(c.result.type(), kxvarUString);
    EXPECT_EQ(c.result.get()->vUString, nullptr);
    Call ok = tryCall(&ds, u"First");
    EXPECT_TRUE(ok.found);
}

TEST_F(LateBound, ByReferenceArgumentOfAnotherTypeRaisesWithItsPosition)
{
    HostDataset ds;
    std::string cls;
    EXPECT_EQ(
        errorOf([&] { call(&ds, u"MoveBy", {kxrb::Variant::ofText(kxrb::Text(u"4"))}); }, &cls),
        "Niezgodność typów argumentów dla argumentu #1");
    EXPECT_EQ(ds.position, 0);
}

TEST_F(LateBound, MethodWithoutEntryAddressRaises)
{
    HostDataset ds;
    // The method is found by name and count but has no address to call, which gives a different
    // message from a missing method.
    EXPECT_EQ(errorOf([&] { call(&ds, u"Close"); }),
              "Niewystarczająca definicja RTTI dla tej klasy aby wywołać metodę!");
}

TEST_F(LateBound, ErrorRaisedByTheHostMethodPropagates)
{
    HostDataset ds;
    std::string cls;
    EXPECT_EQ(errorOf([&] { call(&ds, u"Fail"); }, &cls), "Błąd hosta");
    EXPECT_EQ(cls, "EDatabaseError");
}

TEST_F(LateBound, CallsLibraryObjectsTheSameWay)
{
    void *obj = probe->newObject();
    call(obj, u"First");
    kxrb::Variant self = call(obj, u"Self");
    ASSERT_EQ(self.type(), kxvarNativeInt);
    // Self returns the object's own address, which shows that the call reached this very object.
    EXPECT_EQ(reinterpret_cast<void *>(self.get()->vInt64), obj);
    EXPECT_EQ(call(obj, u"Twice", {kxrb::Variant::ofInt(21)}).get()->vInteger, 42);
    kxrb::Variant g = call(obj, u"Greet", {kxrb::Variant::ofText(kxrb::Text(u"Jan"))});
    EXPECT_EQ(kxrb::Text::borrow(g.get()->vUString).utf8(), "Witaj, Jan");
    // Too few arguments are refused just like too many.
    EXPECT_EQ(errorOf([&] { call(obj, u"Twice"); }),
              "Brak metody Twice z taka ilością parametrów dla klasy TProbeObject ");
    probe->freeComponent(obj);
}

TEST_F(LateBound, ClassWithoutMethodTableUsesItsRegisteredDescription)
{
    HostBare bare;
    // Must run before the registration below, to show that the class alone does not offer the
    // method.
    EXPECT_FALSE(tryCall(&bare, u"Answer").found);
    // The table and the descriptor are static because the library is given their address and may
    // read it after the registration call has returned.
    static const KxMethodInfo methods[] = {
        {u"Answer", nullptr, 0, kxtInteger, testhostBareAnswer()}};
    static const KxClassDescriptor described = {sizeof(KxClassDescriptor),
                                                u"THostBare",
                                                u"HostData",
                                                nullptr,
                                                nullptr,
                                                0,
                                                methods,
                                                1,
                                                nullptr,
                                                0};
    // The key is the unit name and the class name joined by a dot, matching the two names in the
    // descriptor.
    kxrb::Text qname(u"HostData.THostBare");
    probe->registerTypeDescription(qname.get(), &described);
    EXPECT_EQ(call(&bare, u"Answer").get()->vInteger, 42);
}

TEST_F(LateBound, SharedTypeContextExistsWhileLoaded)
{
    EXPECT_TRUE(probe->sharedContext());
}

namespace
{

uint8_t KXRB_CALL hostKnows(void *, KxStr name)
{
    return kxrb::Text::borrow(name).utf8() == "RecNo";
}

void KXRB_CALL hostRead(void *, KxStr, KxVariant *result)
{
    // Answers 17 whatever the name. The 0 expected for an unknown property therefore shows that
    // the library asks whether the property exists before it reads it.
    kxVariantSetInteger(result, 17);
}

int g_hostWrites = 0;
void KXRB_CALL hostWrite(void *, KxStr, KxVariant *)
{
    ++g_hostWrites;
}

} // namespace

TEST_F(LateBound, PublishedPropertiesFirstThenTheHost)
{
    auto &r = Resolver::instance();
    r.procedures[u"rttiPropertyExist"] = reinterpret_cast<void *>(&hostKnows);
    r.procedures[u"rttiPropertyRead"] = reinterpret_cast<void *>(&hostRead);
    r.procedures[u"rttiPropertyWrite"] = reinterpret_cast<void *>(&hostWrite);
    useResolver();
    HostDataset ds;
    ds.active = true;
    // Runs one property operation on ds and returns its result. The value matters only for
    // writing.
    auto prop = [&](const char *op, const char16_t *name, int32_t value = 0) {
        kxrb::Text n(name);
        kxrb::Variant v;
        probe->property(&ds, op, n.get(), value, v.get());
        return v;
    };

    // Forgets earlier lookups, so the check after the two reads covers those reads alone.
    r.names.clear();
    EXPECT_EQ(prop("ord", u"Active").get()->vInteger, 1);
    EXPECT_EQ(kxrb::Text::borrow(prop("str", u"Name").get()->vUString).utf8(), "Dane");
    EXPECT_TRUE(r.names.empty()) << "a published property never consults the host";

    EXPECT_EQ(prop("ord", u"RecNo").get()->vInteger, 17);
    // The host does not know this name, so the result is 0 and not the 17 that hostRead would
    // give.
    EXPECT_EQ(prop("ord", u"Unknown").get()->vInteger, 0);
    EXPECT_EQ(prop("str", u"Unknown").get()->vUString, nullptr);
    EXPECT_TRUE(prop("exists", u"RecNo").get()->vBoolean);
    EXPECT_FALSE(prop("exists", u"Unknown").get()->vBoolean);

    prop("setord", u"Active", 0);
    EXPECT_FALSE(ds.active);
    prop("setord", u"RecNo", 3);
    // Exactly one write reached the host: RecNo. Active is published, so the write before it went
    // straight to the object.
    EXPECT_EQ(g_hostWrites, 1);

    // An event property only the host knows: nothing happens, the host is not asked.
    r.names.clear();
    kxrb::Text ev(u"OnCalcFields");
    probe->setEventProperty(&ds, ev.get(), KxMethod{nullptr, nullptr});
    EXPECT_TRUE(r.names.empty());
    EXPECT_EQ(g_hostWrites, 1);
}

TEST_F(LateBound, WithoutResolverTheHostKnowsNoProperty)
{
    HostDataset ds;
    kxrb::Text n(u"RecNo");
    kxrb::Variant v;
    probe->property(&ds, "exists", n.get(), 0, v.get());
    EXPECT_FALSE(v.get()->vBoolean);
    // A null object is answered with false and raises no error.
    probe->property(nullptr, "exists", n.get(), 0, v.get());
    EXPECT_FALSE(v.get()->vBoolean);
}
