// The text-printer components' texts, the grid label's caption, the pitch menu and the
// registration, against a host whose procedures can be taken away one by one.
#include <gtest/gtest.h>

#include <memory>

#include "TextPrinterTestHost.h"
#include "components/kxTextPrinter.h"
#include "components/kxTextPrinterMenus.h"
#include "engine/registry/ComponentRegistry.h"
#include "engine/registry/TppPopupMenuManager.h"
#include "rtl/classregistry.h"

using engine::fsBold;
using engine::fsItalic;
using textprintertest::host;
using textprintertest::WithTextPrinterHost;

namespace
{

// The text expected wherever a value should stand but its host procedure has been taken away. It
// is compared exactly, so it has to match the host's wording letter for letter.
constexpr const char16_t *kReadError = u"Błąd odczytu zmiennej...";

// Adds nothing to the host fixture; it gives these tests their own suite name.
class TextPrinter : public WithTextPrinterHost
{
};

} // namespace

TEST_F(TextPrinter, LabelTekstowyPrefixesControlSequencesOnlyForTextFiles)
{
    host().markers = true;
    // An empty missingProc means the host is complete; otherwise the named procedure is removed
    // before the label is made.
    struct Case {
        const char *why;
        bool toTextFile;
        TZnakiSterujaceSet przed, po;
        int32_t style;
        std::u16string_view missingProc;
        const char16_t *expected;
    };
    // After the pitches come the switches that turn a style on, then those that turn one off, with
    // bold before italic inside each group. Hence italic alone gives <i+><b->, bold alone <b+><i->
    // and no style <b-><i->. Both styles are stated each time, so a label does not inherit the
    // style of the text printed before it.
    const Case cases[] = {
        {"printer or screen: nothing, whatever the sets",
         false,
         {zs12CPI, zsBoldOn},
         {zs17CPI},
         fsBold | fsItalic,
         {},
         u"Tekst"},
        {"plain: pitch, then bold off and italic off",
         true,
         {zs10CPI},
         {zs10CPI},
         0,
         {},
         u"<10cpi><b-><i->Tekst"},
        {"bold and italic",
         true,
         {zs15CPI},
         {zs10CPI},
         fsBold | fsItalic,
         {},
         u"<15cpi><b+><i+>Tekst"},
        {"the switches follow the font, not the set",
         true,
         {zs12CPI, zsBoldOn, zsItalicOn},
         {zs10CPI},
         0,
         {},
         u"<12cpi><b-><i->Tekst"},
        {"italic only: italic on comes before bold off",
         true,
         {zs17CPI},
         {zs10CPI},
         fsItalic,
         {},
         u"<17cpi><i+><b->Tekst"},
        {"pitches in code order",
         true,
         {zs20CPI, zs10CPI},
         {zs10CPI},
         fsBold,
         {},
         u"<10cpi><20cpi><b+><i->Tekst"},
        {"no pitch", true, {}, {zs10CPI}, 0, {}, u"<b-><i->Tekst"},
        {"the 'after' set prints nothing",
         true,
         {zs10CPI},
         {zs20CPI, zsBoldOn},
         0,
         {},
         u"<10cpi><b-><i->Tekst"},
        {"host without the text-file flag: plain text",
         true,
         {zs10CPI},
         {zs10CPI},
         fsBold,
         u"G_DrukDoPlikTekstowy",
         u"Tekst"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Brings back procedures removed by the row before. The flags are set after it, since a
        // reset would undo them.
        resetHost();
        // With markers on, sequences appear as readable tags such as <10cpi>, which lets the rows
        // compare their order.
        host().markers = true;
        host().toTextFile = c.toTextFile;
        if (!c.missingProc.empty())
            removeProc(c.missingProc);
        TppLabelTekstowy label(nullptr);
        label.SetCaption(rtl::String(u"Tekst"));
        label.SetZnakiSterujacePrzed(c.przed);
        label.SetZnakiSterujacePo(c.po);
        label.Font()->SetStyle(c.style);
        // The prefix is built on each read and never written into the caption, so printing twice
        // cannot double it.
        EXPECT_EQ(label.Text(), c.expected);
        EXPECT_EQ(label.Caption(), u"Tekst") << "the caption itself stays as it was";
    }
}

// A missing sequence does not stop the printing: each of the three lookups puts in the error text
// and the caption still follows. There are three because a fresh label has one pitch, 10 CPI, and
// both styles off.
TEST_F(TextPrinter, LabelTekstowyPrintsTheHostsErrorTextForMissingSequences)
{
    // Needed because a label bound for a printer or the screen asks for no sequences at all, and
    // the removed procedure would go unnoticed.
    host().toTextFile = true;
    removeProc(u"GetZnakSterujacy");
    TppLabelTekstowy label(nullptr);
    label.SetCaption(rtl::String(u"X"));
    const rtl::String e(kReadError);
    EXPECT_EQ(label.Text(), e + e + e + u"X") << "pitch, bold off, italic off";
}

// Pins the starting values other code leans on: the 10 CPI pitch is the one code a new label
// prints, and 120 by 66 is also what the grid returns to when its caption cannot be read.
TEST_F(TextPrinter, FreshComponentsStartAsDocumented)
{
    TppLabelTekstowy label(nullptr);
    EXPECT_EQ(label.ZnakiSterujacePrzed(), TZnakiSterujaceSet{zs10CPI});
    EXPECT_EQ(label.ZnakiSterujacePo(), TZnakiSterujaceSet{zs10CPI});
    EXPECT_TRUE(label.Visible());

    TppCharacterGridLabel grid(nullptr);
    // Unlike the text label, the grid label starts hidden; it carries settings for the text
    // export.
    EXPECT_FALSE(grid.Visible());
    EXPECT_EQ(grid.CharactersPerLine(), 120);
    EXPECT_EQ(grid.LinesPerPage(), 66);

    TppUTF8Connection utf8(nullptr);
    EXPECT_EQ(utf8.Text(), u"");
}

// The caption is the grid's storage format. Setting it reads the two numbers, replaces each
// unusable one by its default and writes the caption anew from the result.
TEST_F(TextPrinter, GridCaptionSetsTheGridAndIsNormalised)
{
    struct Case {
        const char16_t *caption;
        int32_t characters, lines;
        const char16_t *stored;
    };
    // One label through all rows: a bad caption after a good one must not keep the old grid.
    const Case cases[] = {
        {u"Znaki:80xLinie:72", 80, 72, u"Znaki:80xLinie:72"},
        {u"Znaki:0xLinie:-5", 120, 66, u"Znaki:120xLinie:66"},
        {u"Znaki:132xLinie:88", 132, 88, u"Znaki:132xLinie:88"},
        {u"siatka", 120, 66, u"Znaki:120xLinie:66"},
        {u"Znaki:abcxLinie:50", 120, 50, u"Znaki:120xLinie:50"},
        {u"Znaki:96", 96, 66, u"Znaki:96xLinie:66"},
        {u"", 120, 66, u"Znaki:120xLinie:66"},
        {u"Znaki:-3xLinie:12", 120, 12, u"Znaki:120xLinie:12"},
    };
    TppCharacterGridLabel grid(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(rtl::String(c.caption).utf8());
        grid.SetCaption(rtl::String(c.caption));
        EXPECT_EQ(grid.CharactersPerLine(), c.characters);
        EXPECT_EQ(grid.LinesPerPage(), c.lines);
        EXPECT_EQ(grid.Caption(), c.stored);
    }

    // Done after the table because the rows need the host's splitting. The last row left 12 lines,
    // so the 66 below shows that a failed split resets the grid and does not keep the old one. The
    // caption is rewritten too, although it was well formed.
    removeProc(u"GetNazwaPola");
    grid.SetCaption(rtl::String(u"Znaki:80xLinie:72"));
    EXPECT_EQ(grid.CharactersPerLine(), 120) << "without the host's splitting: the defaults";
    EXPECT_EQ(grid.LinesPerPage(), 66);
    EXPECT_EQ(grid.Caption(), u"Znaki:120xLinie:66");
}

TEST_F(TextPrinter, GridIsPublishedReadOnlyAsIntegers)
{
    // The report reads the grid of the first grid label through these properties.
    TppCharacterGridLabel grid(nullptr);
    grid.SetCaption(rtl::String(u"Znaki:80xLinie:72"));
    // The first element fixes the list's type as a pair of name pointer and integer; the second
    // brace list is converted to it.
    for (auto [name, value] : {std::pair{u"CharactersPerLine", 80}, {u"LinesPerPage", 72}}) {
        // Found by name through the class descriptor, so renaming either property would break
        // readers that look it up this way.
        const KxPropertyInfo *p = rtl::findProperty(grid.ClassType(), name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kind, kxtInteger);
        // A null setter is what makes the property read-only; the grid changes through the
        // caption.
        EXPECT_EQ(p->set, nullptr);
        int32_t read = 0;
        // The getter works on the object's KxObject part, reached by way of TObject, and writes
        // its result through the second pointer. The int32_t has to agree with the integer kind
        // checked above.
        p->get(static_cast<kxrb::KxObject *>(static_cast<rtl::TObject *>(&grid)), &read);
        EXPECT_EQ(read, value);
    }
}

// The footer is put together as "Druk", the program name, "v.", the version, two blanks and the
// caption. An empty caption suppresses the whole line, program name included.
TEST_F(TextPrinter, FooterNamesProgramAndVersion)
{
    struct Case {
        const char *why;
        const char16_t *caption;
        bool distributor;
        std::u16string_view missingProc;
        const char16_t *expected;
    };
    // The two missing procedures act differently. Without the distributor check the vendor's name
    // is used even though distributor is true; without the version the error text takes its place
    // and the rest of the line is still printed.
    const Case cases[] = {
        {"empty caption prints nothing", u"", true, {}, u""},
        {"the vendor without distributor data",
         u"Strona 1",
         false,
         {},
         u"Druk Trelvix v. 7.2.0.15  Strona 1"},
        {"the distributor's program name",
         u"Strona 1",
         true,
         {},
         u"Druk Księgowość Partner v. 7.2.0.15  Strona 1"},
        {"no distributor check: the vendor", u"Strona 1", true, u"zg_NazProg.JestDysData",
         u"Druk Trelvix v. 7.2.0.15  Strona 1"},
        {"no version: the host's error text", u"Strona 1", false,
         u"GetFileVersionInfoParam(fvFileVersion)",
         u"Druk Trelvix v. Błąd odczytu zmiennej...  Strona 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The reset has to precede the distributor flag and the removal, so that each row starts
        // from a complete host.
        resetHost();
        host().distributor = c.distributor;
        if (!c.missingProc.empty())
            removeProc(c.missingProc);
        TppStopkaStrony footer(nullptr);
        footer.SetCaption(rtl::String(c.caption));
        EXPECT_EQ(footer.Text(), c.expected);
    }
}

// A filled caption is printed with the user's name cut out, then a blank and the name are added,
// so the name is not repeated.
TEST_F(TextPrinter, LoggedUserFollowsTheCaptionOnce)
{
    struct Case {
        const char *why;
        const char16_t *caption;
        std::u16string_view missingProc;
        const char16_t *expected;
    };
    // "Wystawił: jkowalski" loses the name but keeps its blank, and the added one makes two. A
    // caption that is just the name shrinks to nothing, leaving " jkowalski". If the host cannot
    // replace text, the caption stays whole and the name appears twice.
    const Case cases[] = {
        {"empty caption: only the user", u"", {}, u"jkowalski"},
        {"caption and a blank before the user", u"Wystawił:", {}, u"Wystawił: jkowalski"},
        {"a caption that is the user: blank and user", u"jkowalski", {}, u" jkowalski"},
        {"the user named in the caption is taken out",
         u"Wystawił: jkowalski",
         {},
         u"Wystawił:  jkowalski"},
        {"no replacing at the host: the caption as it is", u"jkowalski", u"Zastap",
         u"jkowalski jkowalski"},
        {"no user at the host: its error text", u"", u"Konfig_AktUserName", kReadError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        resetHost();
        if (!c.missingProc.empty())
            removeProc(c.missingProc);
        TppLoggedUser label(nullptr);
        label.SetCaption(rtl::String(c.caption));
        EXPECT_EQ(label.Text(), c.expected);
        // Reading the text must not alter the caption; if the name were added to it, the second
        // read would differ.
        EXPECT_EQ(label.Text(), c.expected) << "a second print gives the same";
        EXPECT_EQ(label.Caption(), c.caption);
    }

    resetHost();
    // Cleared after the reset, which would restore it. An empty name gives nothing to search for,
    // so the caption stays whole and the separating blank remains at the end.
    host().user.clear();
    TppLoggedUser label(nullptr);
    label.SetCaption(rtl::String(u"Wystawił:"));
    EXPECT_EQ(label.Text(), u"Wystawił: ") << "an empty user name removes nothing";
}

// ---- designer menu ----

namespace
{

// Counts change notifications: choosing a pitch must send none.
class WatchedLabelTekstowy : public TppLabelTekstowy
{
  public:
    using TppLabelTekstowy::TppLabelTekstowy;
    // Replaces the base version without calling it, so nothing but the counter reacts.
    void PropertyChange() override { ++changes; }
    int changes = 0;
};

// Returns the concrete menu class because the tests need PitchItems. The pointer is null when the
// lookup gives no menu of that class.
std::unique_ptr<TppLabelTekstowyPopupMenu> openMenu(engine::TppComponent *c)
{
    std::unique_ptr<TppLabelTekstowyPopupMenu> menu(dynamic_cast<TppLabelTekstowyPopupMenu *>(
        engine::TppPopupMenuManager::CreateMenu(c->ClassType(), nullptr)));
    // Opening also sets the check marks from the label's current set, so the marks are meaningful
    // only after this call.
    if (menu)
        menu->Popup(c);
    return menu;
}

// One flag for each pitch item, in menu order: 10, 12, 15, 17 and 20 CPI. With 10 and 20 in the
// set the result is true, false, false, false, true.
std::vector<bool> checks(const TppLabelTekstowyPopupMenu &menu)
{
    std::vector<bool> out;
    for (engine::TppMenuItem *item : menu.PitchItems())
        out.push_back(item->Checked());
    return out;
}

} // namespace

TEST_F(TextPrinter, PitchSubmenuFollowsTheInheritedItems)
{
    TppLabelTekstowy label(nullptr);
    auto menu = openMenu(&label);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->ItemByName(u"PM_Visible"), nullptr) << "the label menu is built first";
    EXPECT_NE(menu->ItemByName(u"PM_AutoSize"), nullptr);
    engine::TppMenuItem *submenu = menu->ItemByName(u"PM_ZnakiSterPrzed");
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->Caption(), u"Znaki sterujące");
    EXPECT_EQ(submenu->SortKey(), 30);
    // The submenu has to be the very last entry, after the items inherited from the label menu.
    EXPECT_EQ(menu->Items(menu->ItemCount() - 1), submenu);

    // The tag holds the pitch's enumerator, and the order counts as well: the tests below pick
    // items by index, so index 2 must remain 15 CPI and index 3 must remain 17 CPI.
    const struct {
        const char16_t *name, *caption;
        intptr_t tag;
    } expected[] = {{u"TMenuItem10CPI", u"10 CPI", zs10CPI},
                    {u"TMenuItem12CPI", u"12 CPI", zs12CPI},
                    {u"TMenuItem15CPI", u"15 CPI", zs15CPI},
                    {u"TMenuItem17CPI", u"17 CPI", zs17CPI},
                    {u"TMenuItem20CPI", u"20 CPI", zs20CPI}};
    const std::vector<engine::TppMenuItem *> items = menu->PitchItems();
    // Stops the test on a wrong count, since the loop indexes expected by the size of items.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->Name(), expected[i].name);
        EXPECT_EQ(items[i]->Caption(), expected[i].caption);
        EXPECT_EQ(items[i]->Tag(), expected[i].tag);
        EXPECT_TRUE(items[i]->Checkable());
        // The pitch items belong under the submenu, where a lookup by name must give the same
        // object as the list.
        EXPECT_EQ(submenu->FindComponent(expected[i].name), items[i]);
    }
    EXPECT_EQ(checks(*menu), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(TextPrinter, ChoosingAPitchLeavesItTheOnlyOneAndKeepsTheStyleCodes)
{
    WatchedLabelTekstowy label(nullptr);
    // Two pitches at once is a state the menu itself does not produce, but a label may be given it
    // from outside. The style codes are there to show that choosing a pitch spares them.
    label.SetZnakiSterujacePrzed({zs10CPI, zs20CPI, zsBoldOn, zsItalicOff});
    auto menu = openMenu(&label);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(checks(*menu), (std::vector<bool>{true, false, false, false, true}))
        << "every pitch of the set is checked";

    // Both 10 and 20 CPI leave the set, 15 CPI enters it, and zsBoldOn and zsItalicOff stay.
    // Clearing just one old pitch would let the label print two pitch codes.
    menu->PitchItems()[2]->Click(); // 15 CPI
    EXPECT_EQ(label.ZnakiSterujacePrzed(), (TZnakiSterujaceSet{zs15CPI, zsBoldOn, zsItalicOff}));
    EXPECT_EQ(checks(*menu), (std::vector<bool>{false, false, true, false, false}));

    // Going to 10 CPI and back must end in the same set as before, so the pitch chosen in between
    // leaves no trace.
    menu->PitchItems()[0]->Click(); // 10 CPI
    menu->PitchItems()[2]->Click(); // 15 CPI after 10 CPI
    EXPECT_EQ(label.ZnakiSterujacePrzed(), (TZnakiSterujaceSet{zs15CPI, zsBoldOn, zsItalicOff}));
    // The counter is not reset in this test, so setting the control codes and opening the menu
    // must be silent as well as the clicks.
    EXPECT_EQ(label.changes, 0) << "no change notification";

    // Opened on another label, the items act on that one.
    TppLabelTekstowy other(nullptr);
    // With an empty set no item is checked, and the click has nothing to remove; it just adds 17
    // CPI.
    other.SetZnakiSterujacePrzed({});
    menu->Popup(&other);
    // Round brackets make five false values; braces would be read as a list of elements.
    EXPECT_EQ(checks(*menu), (std::vector<bool>(5, false)));
    menu->PitchItems()[3]->Click(); // 17 CPI
    EXPECT_EQ(other.ZnakiSterujacePrzed(), TZnakiSterujaceSet{zs17CPI});
    EXPECT_EQ(label.ZnakiSterujacePrzed(), (TZnakiSterujaceSet{zs15CPI, zsBoldOn, zsItalicOff}));
}

// A menu may outlive its label. The label's destruction clears the menu's reference, so a later
// click finds null and returns.
TEST_F(TextPrinter, ItemsOfAMenuWhoseLabelIsGoneDoNothing)
{
    // Held by a plain pointer because Free below destroys the object; a smart pointer would delete
    // it a second time.
    auto *label = new TppLabelTekstowy(nullptr);
    auto menu = openMenu(label);
    ASSERT_NE(menu, nullptr);
    label->Free();
    EXPECT_EQ(menu->Component(), nullptr);
    // The macro reports fatal gtest failures raised inside the click. The click must also return
    // normally with no component behind the menu.
    EXPECT_NO_FATAL_FAILURE(menu->PitchItems()[1]->Click());
}

// ---- registration ----

TEST_F(TextPrinter, PalettePositionsHintsAndMenus)
{
    struct Case {
        const char16_t *className;
        int position;
        const char16_t *hint;
    };
    // The gap at 18 is no slip: TppGetFiltrValue takes that place on the same page, registered
    // with the library components.
    const Case cases[] = {
        {u"TppStopkaStrony", 16, u"Stopka strony"},
        {u"TppLoggedUser", 17, u"Zalogowany użytkownik"},
        {u"TppLabelTekstowy", 19, u"Label tekstowy"},
        {u"TppCharacterGridLabel", 20, u"Siatka znaków dla eksportu do pliku tekstowego"},
        {u"TppUTF8Connection", 21, u"Połączenie UTF8"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(rtl::String(k.className).utf8());
        const engine::TppComponentRegistration *r = engine::FindComponentRegistration(k.className);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->page, u"Standard Components");
        EXPECT_EQ(r->position, k.position);
        EXPECT_EQ(r->hint, k.hint);
        EXPECT_NE(rtl::GetClass(k.className), nullptr) << "templates can name the class";
    }
    using engine::TppPopupMenuManager;
    // The lookup prefers a class's own menu and otherwise climbs to the nearest ancestor that has
    // one.
    EXPECT_EQ(TppPopupMenuManager::MenuClassFor(TppLabelTekstowy::staticClass()),
              TppLabelTekstowyPopupMenu::staticClass());
    // Taken from the lookup itself, so the checks compare against whatever menu TppLabel has
    // without naming its class.
    const KxClassDescriptor *labelMenu =
        TppPopupMenuManager::MenuClassFor(engine::TppLabel::staticClass());
    for (const KxClassDescriptor *cls :
         {TppStopkaStrony::staticClass(), TppLoggedUser::staticClass(),
          TppCharacterGridLabel::staticClass()})
        EXPECT_EQ(TppPopupMenuManager::MenuClassFor(cls), labelMenu) << "the engine's menu";
    // This component does not descend from the label side, so the menu it inherits is the one
    // found for TppCustomComponent.
    EXPECT_EQ(TppPopupMenuManager::MenuClassFor(TppUTF8Connection::staticClass()),
              TppPopupMenuManager::MenuClassFor(engine::TppCustomComponent::staticClass()));

    // Removes the palette entries, class names and menu. The text label then falls back to the
    // menu of TppLabel and not to null, because the engine's own registration is untouched.
    UnregisterTextPrinterComponents();
    EXPECT_EQ(engine::FindComponentRegistration(u"TppLabelTekstowy"), nullptr);
    EXPECT_EQ(rtl::GetClass(u"TppUTF8Connection"), nullptr);
    EXPECT_EQ(TppPopupMenuManager::MenuClassFor(TppLabelTekstowy::staticClass()), labelMenu);
    RegisterTextPrinterComponents();
    // A second registration in a row must be harmless: position 19 and the menu class are the same
    // afterwards. It also leaves the shared registries filled for the tests that follow.
    RegisterTextPrinterComponents();
    EXPECT_EQ(engine::FindComponentRegistration(u"TppLabelTekstowy")->position, 19);
    EXPECT_EQ(TppPopupMenuManager::MenuClassFor(TppLabelTekstowy::staticClass()),
              TppLabelTekstowyPopupMenu::staticClass());
}
