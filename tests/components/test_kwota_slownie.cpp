// Amount in words: the short form, the full form through the host's procedures and without
// them, texts the host cannot convert, the designer menus, the palette and the template.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ComponentsTestSupport.h"
#include "components/LibraryComponents.h"
#include "components/TppKwotaSlownie.h"
#include "engine/data/TppMemoryPipeline.h"
#include "engine/registry/ComponentRegistry.h"
#include "engine/registry/TppPopupMenuManager.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppReport.h"
#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "kxrb/object.hpp"
#include "rtl/classregistry.h"
#include "rtl/streams.h"

using componentstest::hostProcs;
using componentstest::WithHost;

namespace
{

// Despite its name this returns an owned copy, so the text stays valid after the host string is
// released. A null string is replaced by an empty literal, because std::u16string cannot be built
// from a null pointer.
std::u16string view(KxStr s)
{
    return std::u16string(s ? s : u"", size_t(kxStrLength(s)));
}

// The host's amount parser as far as these tests need it: an optional "-", digits, and up to
// four decimals after "," or "."; anything else raises the way the host does.
KxCurrency KXRB_CALL strStToCurr(KxStr text)
{
    // KxCurrency is a whole number of ten-thousandths. For "1234,56" the loop collects 123456 with
    // two decimals, and the padding at the end multiplies twice by ten, giving 12345600.
    const std::u16string s = view(text);
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == u'-';
    if (negative)
        ++i;
    int64_t units = 0;
    // Decimals is -1 until a separator is seen and counts the digits after it from then on, so one
    // variable holds both the position and whether a separator has occurred.
    int digits = 0, decimals = -1;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        // Only the first separator is taken here. In "1,2,3" the second comma finds decimals at 1,
        // matches neither branch and raises the conversion error.
        if ((c == u',' || c == u'.') && decimals < 0) {
            decimals = 0;
        } else if (c >= u'0' && c <= u'9' && decimals < 4) {
            // The separator is simply skipped, so digits on both sides of it go into one number. A
            // fifth decimal does not get here and raises the error, as it could not be held in
            // ten-thousandths.
            units = units * 10 + (c - u'0');
            ++digits;
            if (decimals >= 0)
                ++decimals;
        } else {
            throw kxrb::KxException("EConvertError", u"'" + s + u"' nie jest poprawną kwotą");
        }
    }
    // Catches texts that pass the loop without a digit: the empty text, a lone "-" and a lone
    // separator.
    if (digits == 0)
        throw kxrb::KxException("EConvertError", u"'" + s + u"' nie jest poprawną kwotą");
    // Pads to four decimals: no separator means four multiplications, "0,5" needs three and turns
    // 5 into 5000.
    for (int k = decimals < 0 ? 0 : decimals; k < 4; ++k)
        units *= 10;
    return negative ? -units : units;
}

// The wording procedures answer with their arguments, so the tests see exactly what was passed.
std::u16string argsText(std::initializer_list<int64_t> args)
{
    // Joins the numbers with commas. The result holds only digits, minus signs and commas, so
    // widening it character by character to UTF-16 loses nothing.
    std::string s;
    for (int64_t a : args)
        s += (s.empty() ? "" : ",") + std::to_string(a);
    return std::u16string(s.begin(), s.end());
}

// Stands in for the Polish wording. The amount appears in ten-thousandths, so 1234,56 shows as
// 12345600 and a scaling mistake is visible at once. The previous content of the result is
// released before it is overwritten, or that string would leak.
void KXRB_CALL slownie(uint8_t withCurrency, uint8_t flag, int32_t p1, KxCurrency amount,
                       int32_t p2, KxStr *result)
{
    const std::u16string t = u"PL(" + argsText({withCurrency, flag, p1, amount, p2}) + u")";
    kxStrRelease(*result);
    *result = kxStrNew(t.data(), int32_t(t.size()));
}

// The English procedure takes one more argument than the Polish one, a flag after p2. Both are
// called through untyped pointers, so the compiler does not check this parameter list against the
// one the library calls with.
void KXRB_CALL slownieAng(uint8_t withCurrency, uint8_t flag, int32_t p1, KxCurrency amount,
                          int32_t p2, uint8_t flag2, KxStr *result)
{
    const std::u16string t = u"EN(" + argsText({withCurrency, flag, p1, amount, p2, flag2}) + u")";
    kxStrRelease(*result);
    *result = kxStrNew(t.data(), int32_t(t.size()));
}

// Throws without touching the result, as a host does that refuses an amount the conversion had
// accepted.
void KXRB_CALL slownieFails(uint8_t, uint8_t, int32_t, KxCurrency, int32_t, KxStr *)
{
    throw kxrb::KxException("Exception", u"Kwota poza zakresem");
}

// Adds the three procedures that the amount components look up by name. Tests erase or replace
// entries in the table to see what happens without them.
class KwotaSlownieTest : public WithHost
{
  protected:
    void SetUp() override
    {
        // The base prepares the host first; the procedures are then entered on top of it.
        WithHost::SetUp();
        hostProcs()[u"StrStToCurr"] = reinterpret_cast<void *>(&strStToCurr);
        hostProcs()[u"Slownie"] = reinterpret_cast<void *>(&slownie);
        hostProcs()[u"SlownieAng"] = reinterpret_cast<void *>(&slownieAng);
    }
};

// The set holds two pairs: with or without currency words, and short or full form. These two
// constants are the short form with each choice of the first pair.
constexpr TFormatSlownieSet kShortWith{fsZlGr, fsSkrot};
constexpr TFormatSlownieSet kShortWithout{fsBezZlGr, fsSkrot};

} // namespace

TEST_F(KwotaSlownieTest, ShortFormFromTheWordTable)
{
    struct Case {
        const char16_t *text;
        TFormatSlownieSet format;
        TJezykSlownie language;
        const char16_t *expected;
    };
    // "1234,56" converts to 12345600: the whole part 1234 gives one shortened word per digit, each
    // closed by "*", and the rest gives 56 hundredths. With currency words two spaces come before
    // the fraction, without them one. The hundredths have no leading zero, so 0,05 prints 5/100,
    // and a negative amount shows its sign twice: "- " in front and again in -30/100.
    const Case cases[] = {
        {u"1234,56", kShortWith, jsPolski, u"jed*dwa*trz*czt*zł*  56/100 gr."},
        {u"1234,56", kShortWithout, jsPolski, u"jed*dwa*trz*czt* 56/100"},
        {u"1234.56", kShortWith, jsAngielski, u"one*two*three*four*zl*  56/100 gr."},
        {u"1234.56", kShortWithout, jsAngielski, u"one*two*three*four* 56/100"},
        {u"0,05", kShortWith, jsPolski, u"zer*zł*  5/100 gr."},
        {u"0", kShortWith, jsPolski, u"zer*zł*  0/100 gr."},
        {u"0", kShortWithout, jsPolski, u"zer* 0/100"},
        {u"0", kShortWith, jsAngielski, u"zero*zl*  0/100 gr."},
        {u"-12,30", kShortWith, jsPolski, u"- jed*dwa*zł*  -30/100 gr."},
        {u"-12,30", kShortWithout, jsAngielski, u"- one*two* -30/100"},
        // Between -1 and 0 the whole part is 0: no "- ", but negative hundredths.
        {u"-0,56", kShortWith, jsPolski, u"zer*zł*  -56/100 gr."},
        // Digits past the second decimal are dropped, not rounded.
        {u"7,999", kShortWith, jsPolski, u"sie*zł*  99/100 gr."},
        {u"5678,9", kShortWithout, jsPolski, u"pię*sze*sie*osi* 90/100"},
        {u"999999999,99", kShortWith, jsPolski,
         u"dzi*dzi*dzi*dzi*dzi*dzi*dzi*dzi*dzi*zł*  99/100 gr."},
        {u"2147483647,01", kShortWithout, jsAngielski,
         u"two*one*four*seven*four*eight*three*six*four*seven* 1/100"},
        // Beyond the 32-bit range every digit still prints.
        {u"12345678901", kShortWithout, jsPolski,
         u"jed*dwa*trz*czt*pię*sze*sie*osi*dzi*zer*jed* 0/100"},
        // Only fsBezZlGr decides the currency words: both members of the pair mean without,
        // neither means with.
        {u"3", TFormatSlownieSet{fsBezZlGr, fsZlGr, fsSkrot}, jsPolski, u"trz* 0/100"},
        {u"3", TFormatSlownieSet{fsSkrot}, jsPolski, u"trz*zł*  0/100 gr."},
        {u"3", TFormatSlownieSet{fsPelny, fsSkrot}, jsPolski, u"trz*zł*  0/100 gr."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(rtl::String(k.text).utf8());
        // A fresh label per row, so a row that names the default format or language does not
        // depend on the row before it.
        TppKwotaSlownie label(nullptr);
        label.SetCaption(rtl::String(k.text));
        label.SetFormatSlownie(k.format);
        label.SetJezykSlownie(k.language);
        EXPECT_EQ(label.GetText(), k.expected);
    }
}

TEST_F(KwotaSlownieTest, FullFormIsTheHostsWordingWithTheFixedArguments)
{
    struct Case {
        const char16_t *text;
        TFormatSlownieSet format;
        TJezykSlownie language;
        const char16_t *expected;
    };
    // The expected texts show each argument passed. The first is 1 with currency words and 0
    // without, the amount comes fourth in ten-thousandths, and the rest are fixed; the English
    // call ends in an additional 1. For "-0,5" the amount is -5000, so the sign survives a whole
    // part of zero.
    const Case cases[] = {
        {u"1234,56", KwotaSlownie::kDefaultFormat, jsPolski, u"PL(1,0,0,12345600,0)"},
        {u"1234,56", TFormatSlownieSet{fsBezZlGr, fsPelny}, jsPolski, u"PL(0,0,0,12345600,0)"},
        {u"-0,5", KwotaSlownie::kDefaultFormat, jsAngielski, u"EN(1,0,0,-5000,0,1)"},
        {u"10", TFormatSlownieSet{fsBezZlGr, fsPelny}, jsAngielski, u"EN(0,0,0,100000,0,1)"},
        // Without fsSkrot the form is the full one, whatever else the set holds.
        {u"2", TFormatSlownieSet{}, jsPolski, u"PL(1,0,0,20000,0)"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(rtl::String(k.text).utf8());
        TppKwotaSlownie label(nullptr);
        label.SetCaption(rtl::String(k.text));
        label.SetFormatSlownie(k.format);
        label.SetJezykSlownie(k.language);
        EXPECT_EQ(label.GetText(), k.expected);
    }
}

TEST_F(KwotaSlownieTest, TextsTheHostCannotConvertPrintUnchangedAndEmptyPrintsNothing)
{
    // All four combinations of form and currency words, since the unchanged text must come back
    // whichever branch would have worded the amount.
    const TFormatSlownieSet formats[] = {KwotaSlownie::kDefaultFormat, kShortWith, kShortWithout,
                                         TFormatSlownieSet{fsBezZlGr, fsPelny}};
    for (TFormatSlownieSet format : formats) {
        for (TJezykSlownie language : {jsPolski, jsAngielski}) {
            // Trace number: the last digit is the language and the digits before it are the bits
            // of the format, so the default format, bits 6, gives a number in the sixties.
            SCOPED_TRACE(int(format.bits) * 10 + int(language));
            // The texts fail at different places in the parser: at the first character, at the
            // space after "12", at the second comma, and at the end for "-", which has no digits.
            for (const char16_t *text : {u"do zapłaty", u"12 zł", u"1,2,3", u"-", u"abc"})
                EXPECT_EQ(KwotaSlownie::AmountText(rtl::String(text), format, language), text);
            // The host's parser would raise on an empty text as well, but the result has to be
            // empty in either case, with no zero amount printed.
            EXPECT_TRUE(KwotaSlownie::AmountText(rtl::String(), format, language).isEmpty());
        }
    }
}

TEST_F(KwotaSlownieTest, WithoutTheHostsProceduresTheRegistryDefaultsPrint)
{
    TppKwotaSlownie label(nullptr);
    label.SetCaption(rtl::String(u"1234,56"));
    // Only the wording procedures go at first. The conversion still works, so the label gets as
    // far as asking for the wording and prints the default text, which differs by language.
    hostProcs().erase(u"Slownie");
    hostProcs().erase(u"SlownieAng");
    EXPECT_EQ(label.GetText(), u"Brak funkcji: Słownie!");
    label.SetJezykSlownie(jsAngielski);
    EXPECT_EQ(label.GetText(), u"Brak funkcji: SłownieAng!");
    label.SetFormatSlownie(kShortWith);
    EXPECT_EQ(label.GetText(), u"one*two*three*four*zl*  56/100 gr.")
        << "the short form needs only the conversion";

    // Without the conversion every non-empty text is the amount 0.
    hostProcs().erase(u"StrStToCurr");
    // The conversion has already answered for this label, yet the next GetText must notice that it
    // is gone. A procedure pointer kept from the earlier call would print the digits of 1234 here.
    label.SetJezykSlownie(jsPolski);
    for (const char16_t *text : {u"1234,56", u"do zapłaty"}) {
        // "do zapłaty" printed unchanged while the conversion could refuse it. With no procedure
        // nothing raises, so it becomes zero like any other text.
        label.SetCaption(rtl::String(text));
        EXPECT_EQ(label.GetText(), u"zer*zł*  0/100 gr.");
    }
    // Emptiness is decided without the host: an empty caption prints nothing, not the zero amount.
    label.SetCaption(rtl::String());
    EXPECT_TRUE(label.GetText().isEmpty());
}

TEST_F(KwotaSlownieTest, ErrorsOfTheWordingProceduresReachTheEngine)
{
    // Replaces the working procedure. The caption "1" converts without trouble, so the exception
    // can only come from the wording; unlike a failed conversion it must not be swallowed and
    // answered with the original text.
    hostProcs()[u"Slownie"] = reinterpret_cast<void *>(&slownieFails);
    TppKwotaSlownie label(nullptr);
    label.SetCaption(rtl::String(u"1"));
    EXPECT_THROW(label.GetText(), kxrb::KxException);
}

TEST_F(KwotaSlownieTest, DataAwareTextConvertsTheFieldValue)
{
    engine::TppMemoryPipeline pipeline(nullptr);
    pipeline.AddField(rtl::String(u"BRUTTO"), dtString);
    TppDBKwotaSlownie text(nullptr);
    EXPECT_EQ(text.FormatSlownie(), KwotaSlownie::kDefaultFormat);
    // The bits are checked as a number besides the named constant, because the numeric value is
    // what stored templates depend on.
    EXPECT_EQ(text.FormatSlownie().bits, 6);
    EXPECT_EQ(text.JezykSlownie(), jsPolski);
    // Without a data pipeline there is no field to read, and the text must be empty instead of a
    // zero amount or an error.
    EXPECT_TRUE(text.GetText().isEmpty()) << "no pipeline";
    text.SetDataPipeline(&pipeline);
    text.SetDataField(rtl::String(u"BRUTTO"));

    struct Case {
        const char16_t *field;
        TFormatSlownieSet format;
        const char16_t *expected;
    };
    // The same rules as for the label, applied to a field value: an amount is worded, "brak"
    // cannot be converted and prints as it stands, and an empty field prints nothing in both
    // forms.
    const Case cases[] = {
        {u"1234,56", kShortWith, u"jed*dwa*trz*czt*zł*  56/100 gr."},
        {u"1234,56", KwotaSlownie::kDefaultFormat, u"PL(1,0,0,12345600,0)"},
        {u"brak", kShortWith, u"brak"},
        {u"", kShortWith, u""},
        {u"", KwotaSlownie::kDefaultFormat, u""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(rtl::String(k.field).utf8());
        // Rows are exchanged only while the pipeline is closed; First then makes the new row
        // current before the component reads it.
        pipeline.Close();
        pipeline.ClearRows();
        pipeline.AddRow({rtl::Variant(rtl::String(k.field))});
        pipeline.Open();
        pipeline.First();
        text.SetFormatSlownie(k.format);
        EXPECT_EQ(text.GetText(), k.expected);
    }
}

namespace
{

// Counts property-change notifications.
template <class C> class Watched : public C
{
  public:
    using C::C;
    // Only counts and does not call the inherited method, so nothing behind the notification runs
    // during the menu checks.
    void PropertyChange() override { ++changes; }
    int changes = 0;
};

// Adds component registration to the host procedures, since menus are found through the class they
// were registered for. The helpers are public because checkMenu is a free function that receives
// the fixture.
class KwotaSlownieMenus : public KwotaSlownieTest
{
  protected:
    void SetUp() override
    {
        KwotaSlownieTest::SetUp();
        RegisterLibraryComponents();
    }

  public:
    // Creates the menu registered for the component's class and opens it on that component, which
    // also sets the check marks. The caller owns the result; it is null when no menu, or something
    // that is not a popup menu, comes back.
    std::unique_ptr<engine::TppPopupMenu> openMenu(engine::TppComponent *c)
    {
        std::unique_ptr<engine::TppPopupMenu> menu(dynamic_cast<engine::TppPopupMenu *>(
            engine::TppPopupMenuManager::CreateMenu(c->ClassType(), nullptr)));
        if (menu)
            menu->Popup(c);
        return menu;
    }
    // Looks for the item inside the named submenu only, so an item placed in the wrong submenu is
    // not found. Gives null if either level is missing.
    static engine::TppMenuItem *sub(engine::TppPopupMenu &menu, std::u16string_view submenu,
                                    std::u16string_view name)
    {
        engine::TppMenuItem *parent = menu.ItemByName(submenu);
        return parent ? dynamic_cast<engine::TppMenuItem *>(parent->FindComponent(name)) : nullptr;
    }
};

// Runs the same checks for the plain and the data-aware component, as both must offer the same
// submenus. An ASSERT in here leaves only this function, so the caller goes on to the other
// component.
template <class C> void checkMenu(KwotaSlownieMenus &t, const char16_t *menuClass)
{
    SCOPED_TRACE(rtl::String(menuClass).utf8());
    // The counting subclass exists in C++ only; the menu is looked up by ClassType, and the class
    // name checked below shows that it resolves to the menu of C.
    Watched<C> c(nullptr);
    auto menu = t.openMenu(&c);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->ClassName(), menuClass);

    // The text-component items first, then the two submenus by their sort keys.
    std::vector<std::u16string> names;
    for (int i = 0; i < menu->ItemCount(); ++i)
        names.emplace_back(menu->Items(i)->Name().view());
    const std::vector<std::u16string> expected{u"PM_Visible", u"PM_AutoSize", u"PM_Transparent",
                                               u"PM_FormatKwoty", u"PM_Jezyk"};
    // The whole list is compared, so an additional, missing or moved item fails too, not only a
    // wrong name.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(menu->ItemByName(u"PM_FormatKwoty")->Caption(), u"Format kwoty");
    EXPECT_EQ(menu->ItemByName(u"PM_FormatKwoty")->SortKey(), 30);
    EXPECT_EQ(menu->ItemByName(u"PM_Jezyk")->Caption(), u"Język");
    EXPECT_EQ(menu->ItemByName(u"PM_Jezyk")->SortKey(), 40);

    struct Item {
        const char16_t *submenu, *name, *caption;
    };
    const Item items[] = {
        {u"PM_FormatKwoty", u"TMenuItemBEZ", u"Bez symbolu waluty (zł/gr)"},
        {u"PM_FormatKwoty", u"TMenuItemSKROT", u"Postać skrótowa"},
        {u"PM_Jezyk", u"TMenuItemJEZYKPL", u"Polski"},
        {u"PM_Jezyk", u"TMenuItemJEZYKANG", u"Angielski"},
    };
    for (const Item &i : items) {
        engine::TppMenuItem *item = t.sub(*menu, i.submenu, i.name);
        // Stops here if an item is missing; the clicks further down use the same four items
        // without checking for null.
        ASSERT_NE(item, nullptr) << rtl::String(i.name).utf8();
        EXPECT_EQ(item->Caption(), i.caption);
        EXPECT_TRUE(item->Checkable());
    }
    // These pointers belong to the menu and stay in use until the end of the function, also after
    // it is opened a second time.
    engine::TppMenuItem *bez = t.sub(*menu, u"PM_FormatKwoty", u"TMenuItemBEZ");
    engine::TppMenuItem *skrot = t.sub(*menu, u"PM_FormatKwoty", u"TMenuItemSKROT");
    engine::TppMenuItem *pl = t.sub(*menu, u"PM_Jezyk", u"TMenuItemJEZYKPL");
    engine::TppMenuItem *ang = t.sub(*menu, u"PM_Jezyk", u"TMenuItemJEZYKANG");

    // Defaults: with currency words, full form, Polish.
    EXPECT_FALSE(bez->Checked());
    EXPECT_FALSE(skrot->Checked());
    EXPECT_TRUE(pl->Checked());
    EXPECT_FALSE(ang->Checked());

    // The format items keep the pairs complementary and send no notification.
    bez->Click();
    EXPECT_TRUE(bez->Checked());
    EXPECT_EQ(c.FormatSlownie(), (TFormatSlownieSet{fsBezZlGr, fsPelny}));
    // Each click swaps one pair and leaves the other: from with-currency and full, the first gave
    // without and full, this one gives without and short, and the next returns to with-currency
    // while keeping the short form.
    skrot->Click();
    EXPECT_EQ(c.FormatSlownie(), (TFormatSlownieSet{fsBezZlGr, fsSkrot}));
    bez->Click();
    EXPECT_FALSE(bez->Checked());
    EXPECT_EQ(c.FormatSlownie(), (TFormatSlownieSet{fsZlGr, fsSkrot}));
    // Three format clicks and still no notification: these items change the set without going
    // through PropertyChange.
    EXPECT_EQ(c.changes, 0);

    // The language items switch through the property, which notifies (the designer redraws).
    ang->Click();
    EXPECT_EQ(c.JezykSlownie(), jsAngielski);
    EXPECT_EQ(c.changes, 1);
    ang->Click(); // unchecking does nothing
    EXPECT_EQ(c.JezykSlownie(), jsAngielski);
    pl->Click(); // was checked: unchecked now, nothing happens
    EXPECT_EQ(c.JezykSlownie(), jsAngielski);
    // Choosing one language does not clear the mark of the other item, so Polish was still marked
    // from opening the menu. The previous click only removed that mark; this one sets it and
    // switches the language, which makes two notifications in all.
    pl->Click();
    EXPECT_EQ(c.JezykSlownie(), jsPolski);
    EXPECT_EQ(c.changes, 2);

    // Opening again sets the check marks from the component.
    c.SetJezykSlownie(jsAngielski);
    c.SetFormatSlownie(TFormatSlownieSet{fsBezZlGr, fsSkrot});
    // Changes made directly on the component do not reach the open menu's marks by themselves;
    // they are read again when it pops up.
    menu->Popup(&c);
    EXPECT_TRUE(bez->Checked());
    EXPECT_TRUE(skrot->Checked());
    EXPECT_FALSE(pl->Checked());
    EXPECT_TRUE(ang->Checked());
    // Unchanged values send nothing.
    const int before = c.changes;
    // The counter is compared with its value just before, so it does not matter here how many
    // notifications the earlier setters sent.
    c.SetJezykSlownie(jsAngielski);
    c.SetFormatSlownie(TFormatSlownieSet{fsBezZlGr, fsSkrot});
    EXPECT_EQ(c.changes, before);
}

} // namespace

TEST_F(KwotaSlownieMenus, BothMenusCarryTheFormatAndLanguageSubmenus)
{
    checkMenu<TppKwotaSlownie>(*this, u"TppKwotaSlowniePopupMenu");
    checkMenu<TppDBKwotaSlownie>(*this, u"TppDBKwotaSlowniePopupMenu");
}

TEST_F(KwotaSlownieMenus, PaletteRegistrationAndUnload)
{
    struct Case {
        const char16_t *className, *page;
        int position;
        const char16_t *hint;
    };
    const Case cases[] = {
        {u"TppKwotaSlownie", u"Standard Components", 10, u"Kwota słownie"},
        {u"TppDBKwotaSlownie", u"Data Components", 7, u"Kwota słownie z bazy"},
    };
    // Each class must be known in two places: the palette registration with page, position and
    // hint, and the class registry that finds a class by its name.
    for (const Case &k : cases) {
        SCOPED_TRACE(rtl::String(k.className).utf8());
        const engine::TppComponentRegistration *r = engine::FindComponentRegistration(k.className);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->page, k.page);
        EXPECT_EQ(r->position, k.position);
        EXPECT_EQ(r->hint, k.hint);
        EXPECT_NE(rtl::GetClass(k.className), nullptr);
    }
    EXPECT_EQ(engine::TppPopupMenuManager::MenuClassFor(TppDBKwotaSlownie::staticClass()),
              TppDBKwotaSlowniePopupMenu::staticClass());
    // Unloading has to clear all three registries: palette, class names and menus. One entry of
    // each is checked, and the two components take turns in the checks.
    UnregisterLibraryComponents();
    EXPECT_EQ(engine::FindComponentRegistration(u"TppKwotaSlownie"), nullptr);
    EXPECT_EQ(rtl::GetClass(u"TppDBKwotaSlownie"), nullptr);
    EXPECT_EQ(engine::TppPopupMenuManager::MenuClassFor(TppKwotaSlownie::staticClass()), nullptr);
    // Registering again after an unload must work as it did the first time, and it leaves the
    // registries filled as the fixture had set them up.
    RegisterLibraryComponents();
    EXPECT_EQ(engine::TppPopupMenuManager::MenuClassFor(TppKwotaSlownie::staticClass()),
              TppKwotaSlowniePopupMenu::staticClass());
}

namespace
{

// Converts a binary template to its text form. It rewinds the stream first because writing leaves
// the position at the end, and it moves that position again, so a caller has to rewind before
// reading the stream itself.
std::string templateText(rtl::TMemoryStream &binary)
{
    binary.SetPosition(0);
    rtl::TMemoryStream text;
    engine::BinaryToText(binary, text);
    return std::string(static_cast<const char *>(text.Memory()), size_t(text.Size()));
}

} // namespace

TEST_F(KwotaSlownieMenus, PropertiesTravelWithTheTemplateInBothForms)
{
    engine::TppReport source(nullptr);
    source.SetName(rtl::String(u"rptKwoty"));
    auto *band = source.EnsureBand<engine::TppDetailBand>();
    // This label keeps every default and is added first, so its properties stand in the text ahead
    // of those of kwA.
    auto *plain = band->Add<TppKwotaSlownie>();
    plain->SetName(rtl::String(u"kwDomyslna"));
    auto *label = band->Add<TppKwotaSlownie>();
    label->SetName(rtl::String(u"kwA"));
    label->SetFormatSlownie(TFormatSlownieSet{fsBezZlGr, fsSkrot});
    label->SetJezykSlownie(jsAngielski);
    auto *db = band->Add<TppDBKwotaSlownie>();
    db->SetName(rtl::String(u"kwB"));
    // Both members of a pair, as an old template may hold them.
    db->SetFormatSlownie(TFormatSlownieSet{fsBezZlGr, fsZlGr, fsPelny});

    rtl::TMemoryStream binary;
    engine::WriteComponent(binary, &source);
    const std::string text = templateText(binary);
    // The text form lists the set by member names and the language by its name, so these strings
    // also pin the spelling that existing templates use.
    EXPECT_NE(text.find("FormatSlownie = [fsBezZlGr, fsSkrot]"), std::string::npos) << text;
    EXPECT_NE(text.find("JezykSlownie = jsAngielski"), std::string::npos) << text;
    EXPECT_NE(text.find("FormatSlownie = [fsBezZlGr, fsZlGr, fsPelny]"), std::string::npos) << text;
    // The stretch from one component's name to the next holds the properties of the default label.
    // Searching the whole text would find the values of the other two components.
    const size_t plainAt = text.find("kwDomyslna");
    const size_t nextAt = text.find("kwA");
    ASSERT_NE(plainAt, std::string::npos);
    const std::string plainText = text.substr(plainAt, nextAt - plainAt);
    EXPECT_EQ(plainText.find("FormatSlownie"), std::string::npos) << "defaults are not written";
    EXPECT_EQ(plainText.find("JezykSlownie"), std::string::npos) << "defaults are not written";

    // Text back to binary, then read: the same values as the original.
    rtl::TMemoryStream textStream;
    textStream.Write(text.data(), int64_t(text.size()));
    // Writing moved the position to the end; without going back the conversion would find nothing
    // to read.
    textStream.SetPosition(0);
    rtl::TMemoryStream fromText;
    engine::TextToBinary(textStream, fromText);

    // The same checks run on the binary as first written and on the one that went through text, so
    // a loss in either direction of the text conversion shows up.
    for (rtl::TMemoryStream *stream : {&binary, &fromText}) {
        // The first stream was already read to make the text, and the second has just been
        // written, so both need rewinding.
        stream->SetPosition(0);
        engine::TppReport copy(nullptr);
        engine::ReadComponent(*stream, &copy, rtl::String(u"rptKwoty"));
        auto *band2 = copy.EnsureBand<engine::TppDetailBand>();
        auto *plain2 = dynamic_cast<TppKwotaSlownie *>(band2->FindComponent(u"kwDomyslna"));
        auto *label2 = dynamic_cast<TppKwotaSlownie *>(band2->FindComponent(u"kwA"));
        auto *db2 = dynamic_cast<TppDBKwotaSlownie *>(band2->FindComponent(u"kwB"));
        // A component lost on the way, or read back as a different class, gives a null pointer
        // here and ends the test before it is used.
        ASSERT_TRUE(plain2 && label2 && db2);
        // Nothing was written for this label, so the values come from the constructor: format bits
        // 6 and Polish.
        EXPECT_EQ(plain2->FormatSlownie().bits, 6);
        EXPECT_EQ(plain2->JezykSlownie(), jsPolski);
        EXPECT_EQ(label2->FormatSlownie().bits, 1 | 8);
        EXPECT_EQ(label2->JezykSlownie(), jsAngielski);
        // Both currency members are still set: reading and writing keep a contradictory pair as it
        // is and do not tidy it to one member.
        EXPECT_EQ(db2->FormatSlownie().bits, 1 | 2 | 4);
        EXPECT_EQ(db2->JezykSlownie(), jsPolski);
    }
}

TEST_F(KwotaSlownieMenus, TemplateValuesOutsideTheTypesAreRefused)
{
    // Each property is tried with an unknown name and with a number out of range. The members of
    // the set use the bits 1, 2, 4 and 8, so 16 is the first bit that belongs to none of them.
    for (const char *bad : {"FormatSlownie = [fsBezZlGr, fsGrosze]", "JezykSlownie = jsNiemiecki",
                            "FormatSlownie = 16", "JezykSlownie = 2"}) {
        SCOPED_TRACE(bad);
        // The bad line is the only property of a minimal template, so a refusal can only be about
        // it.
        const std::string text = std::string("object rptKwoty: TppReport\n"
                                             "  object kwA: TppKwotaSlownie\n    ") +
                                 bad + "\n  end\nend\n";
        rtl::TMemoryStream textStream;
        textStream.Write(text.data(), int64_t(text.size()));
        textStream.SetPosition(0);
        // The refusal may come from the conversion to binary or from reading the component, so
        // both steps are inside. The message is searched for the first 12 characters of the bad
        // line: all of "JezykSlownie", and "FormatSlownie" without its last letter.
        try {
            rtl::TMemoryStream binary;
            engine::TextToBinary(textStream, binary);
            binary.SetPosition(0);
            engine::TppReport copy(nullptr);
            engine::ReadComponent(binary, &copy, rtl::String(u"rptKwoty"));
            // Reached only when neither step raised, which means that the value was taken in
            // silently.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception &e) {
            // The message names the property, so the user knows what to fix.
            EXPECT_NE(std::string(e.what()).find(std::string(bad).substr(0, 12)), std::string::npos)
                << e.what();
        }
    }
}
