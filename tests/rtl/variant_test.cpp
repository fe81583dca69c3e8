/*
 * Variants: conversions with the classic rounding and text rules, the conversion errors, and
 * comparison across types.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/formatsettings.h"
#include "rtl/variant.h"

using namespace rtl;

namespace
{

// Pins down how a variant converts to numbers, text, dates and pointers, how it fails, how it
// compares across types and how it shares a string. The tests share this fixture, which puts the
// thread into the Polish settings, so expected texts use a decimal comma and year-month-day dates.
// Most checks run through case tables; the error table passes its conversions as callables to
// errorOf, which turns an exception into text to compare. The ownership test instead follows a
// string's reference count from step to step.
class VariantTest : public ::testing::Test
{
  protected:
    // Must run before a conversion: under other settings "2,5" need not parse and 1.5 need not
    // print as "1,5". TearDown repeats it, so settings changed inside a test do not reach the next
    // one on this thread.
    void SetUp() override { SetThreadLocalePolish(); }
    void TearDown() override { SetThreadLocalePolish(); }
};

// Runs f and returns the message of the KxException it throws, storing the class name through cls
// when that is not null. Other exception types pass through to the caller. Without an exception
// cls is left untouched.
std::string errorOf(const std::function<void()> &f, std::string *cls = nullptr)
{
    try {
        f();
    } catch (const kxrb::KxException &e) {
        if (cls)
            *cls = e.className();
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST_F(VariantTest, ToInteger)
{
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Currency counts
    // ten-thousandths: 25000 units are 2.5 and also give 2. "$1F" is 1*16 + 15 = 31.
    struct Case {
        Variant v;
        int32_t expected;
        const char *why;
    } cases[] = {
        {Variant(), 0, "empty is 0"},
        {Variant(2.5), 2, "half to even"},
        {Variant(3.5), 4, "half to even"},
        {Variant(-2.5), -2, "half to even, negative"},
        {Variant(2.6), 3, "nearest"},
        {Variant(true), -1, "OLE true"},
        {Variant(false), 0, "false"},
        {Variant(int64_t(7)), 7, "64-bit integer"},
        {Variant(u"  12"), 12, "text with leading blanks"},
        {Variant(u"$1F"), 31, "hexadecimal text"},
        {Variant(u"2,5"), 2, "decimal text rounds half to even"},
        {Variant(u"True"), -1, "Boolean word"},
        {Variant(Currency::fromUnits(25000)), 2, "currency 2.5 rounds to even"},
        {Variant::fromDate(45000.75), 45001, "date"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.toInt(), c.expected) << c.why;
}

TEST_F(VariantTest, ToOtherTypes)
{
    EXPECT_DOUBLE_EQ(Variant(u"1,5").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Variant(u"-2,5E2").toDouble(), -250);
    EXPECT_DOUBLE_EQ(Variant(Currency::fromUnits(15)).toDouble(), 0.0015);
    EXPECT_EQ(Variant(u"0,1").toCurrency(), Currency::fromUnits(1000)) << "exact decimal";
    // Nonzero numbers are true, not just the -1 that true itself converts to. Text may be a
    // Boolean word or a number.
    EXPECT_TRUE(Variant(5).toBool());
    EXPECT_FALSE(Variant(0.0).toBool());
    EXPECT_FALSE(Variant(u"false").toBool());
    EXPECT_TRUE(Variant(u"-1").toBool());
    EXPECT_FALSE(Variant().toBool());
    EXPECT_EQ(Variant(u"2024-03-05 10:30").toDate(), EncodeDateTime(2024, 3, 5, 10, 30, 0, 0));
    int x = 0;
    Variant p = Variant::fromPointer(&x);
    // A pointer travels as a native-size integer, so its type code says nothing about it being an
    // address.
    EXPECT_EQ(p.VarType(), kxvarNativeInt);
    EXPECT_EQ(p.toPointer(), &x);
}

TEST_F(VariantTest, ToText)
{
    // The sum 0.1 + 0.2 is stored as 0.30000000000000004, so "0,3" requires rounding to fewer
    // digits than a double can show. A date at midnight prints without a time; 08:05 prints with
    // its seconds.
    struct Case {
        Variant v;
        const char *expected;
    } cases[] = {
        {Variant(), ""},
        {Variant(42), "42"},
        {Variant(int64_t(-9000000000)), "-9000000000"},
        {Variant(1.5), "1,5"},
        {Variant(0.1 + 0.2), "0,3"},
        {Variant(1e20), "1E20"},
        {Variant(true), "True"},
        {Variant(Currency::fromUnits(15000)), "1,5"},
        {Variant::fromDate(EncodeDate(2024, 3, 5)), "2024-03-05"},
        {Variant::fromDate(EncodeDateTime(2024, 3, 5, 8, 5, 0, 0)), "2024-03-05 08:05:00"},
        {Variant(u"tekst"), "tekst"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.toString().utf8(), c.expected);
    // Variant::Null().toString() throws instead, as ConversionErrors checks.
    EXPECT_EQ(VarToStr(Variant::Null()).utf8(), "") << "VarToStr tolerates null";
}

TEST_F(VariantTest, ConversionErrors)
{
    // "1.5" fails because the separator here is a comma. Numbers beyond 32 bits, such as 2^40,
    // raise the overflow class rather than the cast class.
    struct Case {
        std::function<void()> f;
        const char *cls, *message;
    } cases[] = {
        {[] { Variant::Null().toInt(); }, "EVariantTypeCastError",
         "Could not convert variant of type (Null) into type (Integer)"},
        {[] { Variant::Null().toString(); }, "EVariantTypeCastError",
         "Could not convert variant of type (Null) into type (UnicodeString)"},
        {[] { Variant(u"abc").toInt(); }, "EVariantTypeCastError",
         "Could not convert variant of type (UnicodeString) into type (Integer)"},
        {[] { Variant(u"1.5").toDouble(); }, "EVariantTypeCastError",
         "Could not convert variant of type (UnicodeString) into type (Double)"},
        {[] { Variant(u"tak").toBool(); }, "EVariantTypeCastError",
         "Could not convert variant of type (UnicodeString) into type (Boolean)"},
        {[] { Variant(u"32-13-2024").toDate(); }, "EVariantTypeCastError",
         "Could not convert variant of type (UnicodeString) into type (Date)"},
        {[] { Variant(1e20).toInt(); }, "EVariantOverflowError", "Variant overflow"},
        {[] { Variant(int64_t(1) << 40).toInt(); }, "EVariantOverflowError", "Variant overflow"},
    };
    for (const Case &c : cases) {
        std::string cls;
        EXPECT_EQ(errorOf(c.f, &cls), c.message);
        EXPECT_EQ(cls, c.cls) << c.message;
    }
    // The classes are catchable as their family.
    EXPECT_THROW(Variant::Null().toDouble(), EVariantError);
}

TEST_F(VariantTest, Comparison)
{
    // The plain number may stand on either side of the operator.
    EXPECT_TRUE(10 == Variant(10));
    EXPECT_TRUE(Variant(10) == 10.0);
    EXPECT_TRUE(Variant(int64_t(10)) == Variant(10));
    EXPECT_TRUE(Variant(u"10") == 10) << "text compared as a number";
    EXPECT_TRUE(Variant(Currency::fromUnits(15000)) == 1.5);
    EXPECT_TRUE(Variant(true) == Variant(u"True"));
    EXPECT_FALSE(Variant(10) == 11);
    EXPECT_TRUE(Variant(1.5) < Variant(2));
    EXPECT_TRUE(Variant(u"a") < Variant(u"ą"));
    // By code point "ą" (U+0105) would come after "b" (U+0062), so this needs alphabetical order.
    EXPECT_TRUE(Variant(u"ą") < Variant(u"b"));
    EXPECT_FALSE(Variant(u"a") == Variant(u"A"));
    EXPECT_TRUE(Variant() == 0);
    EXPECT_TRUE(Variant() == Variant(u""));
    EXPECT_TRUE(Variant::Null() == Variant::Null());
    EXPECT_FALSE(Variant::Null() == 0);
    EXPECT_TRUE(Variant::Null() < Variant(-1000));
    // The operator < ranks null below -1000, yet VarCompareValue reports null against a number as
    // merely unequal.
    EXPECT_EQ(VarCompareValue(Variant::Null(), Variant(1)), vrNotEqual);
    EXPECT_EQ(VarCompareValue(Variant(2), Variant(1)), vrGreaterThan);
    EXPECT_THROW((void)(Variant(u"abc") == Variant(5)), EVariantTypeCastError);
    EXPECT_TRUE(Variant::fromDate(EncodeDate(2024, 3, 5)) == Variant(u"2024-03-05"));
}

TEST_F(VariantTest, OwnsItsBoundaryValue)
{
    String s(u"wartość");
    Variant v(s);
    EXPECT_EQ(kxStrRec(s.kx())->refCount, 2) << "the variant holds a reference, not a copy";
    // detach hands out a reference of its own while v keeps its one: s, v and raw make 3.
    KxVariant raw = v.detach();
    EXPECT_EQ(kxStrRec(s.kx())->refCount, 3);
    // adopt takes over raw's reference without adding another; otherwise the count could not
    // return to 1 at the end.
    Variant back = Variant::adopt(raw);
    Variant moved = std::move(v);
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(moved.toString().utf8(), "wartość");
    // Clearing back drops the count to 2, and overwriting moved drops it to 1, which leaves s as
    // the sole owner.
    back.clear();
    moved = Variant(1);
    EXPECT_EQ(kxStrRec(s.kx())->refCount, 1);
    EXPECT_EQ(VarTypeAsText(kxvarUString).utf8(), "UnicodeString");
    EXPECT_EQ(VarAsType(Variant(u"12"), kxvarInteger).VarType(), kxvarInteger);
}
