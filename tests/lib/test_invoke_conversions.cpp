// Argument conversion of calls by name, in process: which variant kinds reach which
// parameter types, and what a parameter gets when the kinds do not fit.
#include <gtest/gtest.h>

#include <cmath>

#include "bridge/HostProcResolver.h"
#include "bridge/uRTTI.h"
#include "core/kxFakeOwner.h"
#include "rtl/variant.h"

namespace
{

struct Recorder : kxrb::KxObject {
    int32_t i32 = -99;
    int64_t i64 = -99;
    double d = -99;
    bool b = false;
    std::u16string s = u"-";
    void takeInt(int32_t v) { i32 = v; }
    void takeInt64(int64_t v) { i64 = v; }
    void takeDouble(double v) { d = v; }
    void takeBool(bool v) { b = v; }
    void takeText(KxStr v) { s.assign(v ? v : u"", size_t(kxStrLength(v))); }
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        static kxrb::ClassBuilder b(u"TRecorder", u"Tests", nullptr);
        static const KxClassDescriptor *desc = b.method<&Recorder::takeInt>(u"TakeInt")
                                                   .method<&Recorder::takeInt64>(u"TakeInt64")
                                                   .method<&Recorder::takeDouble>(u"TakeDouble")
                                                   .method<&Recorder::takeBool>(u"TakeBool")
                                                   .method<&Recorder::takeText>(u"TakeText")
                                                   .build();
        return desc;
    }
};

void invoke(Recorder &r, const char16_t *method, const rtl::Variant &arg)
{
    uRTTI::InvokeByName(&r, method, &arg.kx(), 1);
}

} // namespace

TEST(InvokeConversions, ValuesOfTheParameterKindPassOthersGiveTheEmptyValue)
{
    Recorder r;
    invoke(r, u"TakeInt", rtl::Variant(int64_t(41))); // a 64-bit integer for a 32-bit one
    EXPECT_EQ(r.i32, 41);
    invoke(r, u"TakeInt", rtl::Variant(u"12")); // text for an integer: the empty value
    EXPECT_EQ(r.i32, 0);
    invoke(r, u"TakeInt64", rtl::Variant(int32_t(7)));
    EXPECT_EQ(r.i64, 7);
    invoke(r, u"TakeDouble", rtl::Variant(2.5));
    EXPECT_EQ(r.d, 2.5);
    invoke(r, u"TakeDouble", rtl::Variant(rtl::Currency::fromUnits(12345)));
    EXPECT_NEAR(r.d, 1.2345, 1e-12);
    invoke(r, u"TakeDouble", rtl::Variant(int32_t(3))); // an integer for a float: empty value
    EXPECT_EQ(r.d, 0.0);
    invoke(r, u"TakeBool", rtl::Variant(true));
    EXPECT_TRUE(r.b);
    invoke(r, u"TakeBool", rtl::Variant(int32_t(1)));
    EXPECT_FALSE(r.b);
    invoke(r, u"TakeText", rtl::Variant(u"zażółć"));
    EXPECT_EQ(r.s, u"zażółć");
    invoke(r, u"TakeText", rtl::Variant(int32_t(5)));
    EXPECT_EQ(r.s, u"");
}

TEST(InvokeConversions, TemporaryContextWhenNoSharedOneExists)
{
    uRTTI::ReleaseSharedContext();
    Recorder r;
    invoke(r, u"TakeInt", rtl::Variant(int32_t(5)));
    EXPECT_EQ(r.i32, 5);
    uRTTI::CreateSharedContext();
    EXPECT_TRUE(uRTTI::SharedContextExists());
}

// A resolver answer is compared with the marker 10 by variant equality: the text "10" is
// the marker as well.
TEST(ResolveHostProc, TextTenIsTheMarkerToo)
{
    static int asked = 0;
    kx::SetResolver([](const char16_t *, KxVariant *entry) {
        ++asked;
        rtl::String ten(u"10");
        kxVariantSetStr(entry, ten.kx());
    });
    EXPECT_EQ(kx::ResolveHostProc(u"Inf"), nullptr);
    EXPECT_EQ(asked, 1);
    kx::SetResolver(nullptr);
    EXPECT_EQ(kx::ResolveHostProc(u"Inf"), nullptr);
    EXPECT_EQ(asked, 1);
}

struct HostForm : kxrb::KxObject {
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        static kxrb::ClassBuilder b(u"TForm", u"Vcl.Forms", nullptr);
        static const KxClassDescriptor *d = b.build();
        return d;
    }
};

// The wrapper constructors take one owner: a fake owner stands for its host object, any
// other reference gets (or is) its fake owner.
TEST(OwnerResolution, FakeOwnerHostObjectAndNull)
{
    HostForm form;
    rtl::TComponent *fake = TkxFakeOwner::GetFakeOwner(&form);
    kxResolvedOwner viaFake = kxResolveOwner(static_cast<kxrb::KxObject *>(fake));
    EXPECT_EQ(viaFake.engineOwner, fake);
    EXPECT_EQ(viaFake.trueOwner, &form);

    kxResolvedOwner viaHost = kxResolveOwner(&form);
    EXPECT_EQ(viaHost.engineOwner, fake);
    EXPECT_EQ(viaHost.trueOwner, &form);

    kxResolvedOwner none = kxResolveOwner(nullptr);
    EXPECT_EQ(none.engineOwner, nullptr);
    EXPECT_EQ(none.trueOwner, nullptr);

    TkxFakeOwner::kxFreeNotification(&form);
    EXPECT_EQ(TkxFakeOwner::RegisteredCount(), 0);
}

namespace
{

struct Picker : kxrb::KxObject {
    std::u16string last;
    void pickOne(int32_t) { last = u"Pick/1"; }
    void pickTwo(int32_t, int32_t) { last = u"Pick/2"; }
    void peck(int32_t) { last = u"Peck/1"; }
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        static kxrb::ClassBuilder b(u"TPicker", u"Tests", nullptr);
        static const KxClassDescriptor *desc = b.method<&Picker::pickOne>(u"Pick")
                                                   .method<&Picker::pickTwo>(u"Pick")
                                                   .method<&Picker::peck>(u"Peck")
                                                   .build();
        return desc;
    }
};

} // namespace

// Methods found once are remembered by class, name text and argument count: the same text
// in another spelling of case, another count, and a name buffer whose text changed (two
// names alike in length, first and last letter) each reach their own method.
TEST(InvokeByName, RememberedMethodsAnswerOnlyForTheirOwnNameAndCount)
{
    Picker p;
    const rtl::Variant one(int32_t(1));
    const KxVariant two[2] = {one.kx(), one.kx()};
    char16_t name[] = u"Pick";
    struct Case {
        const char16_t *spelling;
        int32_t count;
        const char16_t *expected;
    } const cases[] = {
        {u"Pick", 1, u"Pick/1"}, {u"Pick", 1, u"Pick/1"}, {u"pICK", 1, u"Pick/1"},
        {u"Pick", 2, u"Pick/2"}, {u"Peck", 1, u"Peck/1"}, {u"Pick", 1, u"Pick/1"},
    };
    for (const Case &c : cases) {
        std::copy_n(c.spelling, 4, name); // one buffer, its text rewritten for every call
        p.last.clear();
        uRTTI::InvokeByName(&p, std::u16string_view(name, 4), c.count == 1 ? &one.kx() : two,
                            c.count);
        EXPECT_EQ(p.last, c.expected) << std::u16string_view(c.spelling).size() << c.count;
    }
    bool found = true;
    std::copy_n(u"Pock", 4, name);
    uRTTI::InvokeByName(&p, std::u16string_view(name, 4), &one.kx(), 1, &found);
    EXPECT_FALSE(found);
}
