// The prompted components' designer menus, the palette and class registrations, and the
// components' properties through a template.
#include <gtest/gtest.h>

#include <memory>

#include "ComponentsTestSupport.h"
#include "components/LibraryComponents.h"
#include "components/RBKomponenty.h"
#include "components/RBKomponentyMenus.h"
#include "engine/registry/ComponentRegistry.h"
#include "engine/registry/TppPopupMenuManager.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppReport.h"
#include "engine/streaming/TemplateStream.h"
#include "rtl/streams.h"

using componentstest::inputDialog;
using componentstest::WithHost;

namespace
{

// Each test gets the host set up by WithHost plus the registered library classes, then opens a
// designer menu by looking it up from the component's class.
class Menus : public WithHost
{
  protected:
    // The base part runs first so the host is in place before anything registers. Registration
    // repeats for each test, so RegisterLibraryComponents has to bear being called again in the
    // same process.
    void SetUp() override
    {
        WithHost::SetUp();
        RegisterLibraryComponents();
    }
    // The registered menu for the component's class, opened on it.
    std::unique_ptr<engine::TppPopupMenu> openMenu(engine::TppComponent *c)
    {
        // A null result stays null through the cast, as does an object of another class, so
        // callers assert on the returned pointer before using it.
        std::unique_ptr<engine::TppPopupMenu> menu(dynamic_cast<engine::TppPopupMenu *>(
            engine::TppPopupMenuManager::CreateMenu(c->ClassType(), nullptr)));
        // Popup ties the menu to the component. The items act on the component of the latest
        // Popup, so it has to come before a Click.
        if (menu)
            menu->Popup(c);
        return menu;
    }
};

// Counts property-change notifications (the menu items must send none).
class WatchedLabelAsk : public TppLabelAsk
{
  public:
    using TppLabelAsk::TppLabelAsk;
    // The base version is not called, so a notification has no effect here beyond the count.
    void PropertyChange() override { ++changes; }
    int changes = 0;
};

} // namespace

TEST_F(Menus, EachPromptedComponentGetsItsItemsAfterTheInheritedOnes)
{
    // Each row owns its component through a unique_ptr, which makes rows impossible to copy. That
    // is why the loop below takes them by reference.
    struct Case {
        std::unique_ptr<engine::TppComponent> component;
        const char16_t *menuClass;
        const char16_t *tekstCaption;
        bool hasFormat;
    };
    // TppDataAsk is the one row with a second item, for its date picture. TppGetFiltrValue shares
    // the PM_Tekst item but captions it as a field name, since its text names a search field and
    // is not a question.
    Case cases[] = {
        {std::make_unique<TppLabelAsk>(nullptr), u"TppLabelAskPopupMenu", u"Tekst pytania", false},
        {std::make_unique<TppMemoAsk>(nullptr), u"TppMemoAskPopupMenu", u"Tekst pytania", false},
        {std::make_unique<TppCheckBoxAsk>(nullptr), u"TppCheckBoxAskPopupMenu", u"Tekst pytania",
         false},
        {std::make_unique<TppDataAsk>(nullptr), u"TppDataAskPopupMenu", u"Tekst pytania", true},
        {std::make_unique<TppGetFiltrValue>(nullptr), u"TppGetFiltrValuePopupMenu", u"Nazwa pola",
         false},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(rtl::String(k.menuClass).utf8());
        auto menu = openMenu(k.component.get());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->ClassName(), k.menuClass);
        ASSERT_NE(menu->ItemByName(u"PM_Visible"), nullptr) << "the inherited menu is built";
        engine::TppMenuItem *tekst = menu->ItemByName(u"PM_Tekst");
        ASSERT_NE(tekst, nullptr);
        EXPECT_EQ(tekst->Caption(), k.tekstCaption);
        EXPECT_EQ(tekst->SortKey(), 30);
        EXPECT_FALSE(tekst->Checkable());
        EXPECT_EQ(menu->ItemByName(u"PM_Format") != nullptr, k.hasFormat);
        if (k.hasFormat) {
            EXPECT_EQ(menu->ItemByName(u"PM_Format")->Caption(), u"Format daty");
        }
        // Both items of TppDataAsk may stand at the end, so this checks the key of the last item
        // and not its name.
        EXPECT_EQ(menu->Items(menu->ItemCount() - 1)->SortKey(), 30) << "added last";
        const int32_t count = menu->ItemCount();
        // A second Popup on the same menu must rebind it without building the items again, or each
        // opening would make the menu longer.
        menu->Popup(k.component.get());
        EXPECT_EQ(menu->ItemCount(), count) << "items are built once";
    }
}

TEST_F(Menus, QuestionItemEditsTheQuestionThroughTheHostDialog)
{
    engine::TppReport report(nullptr);
    auto *band = report.EnsureBand<engine::TppDetailBand>();
    auto *label = band->Add<WatchedLabelAsk>();
    label->SetName(rtl::String(u"lblNumer"));
    auto menu = openMenu(label);
    ASSERT_NE(menu, nullptr);

    inputDialog().answer = rtl::AnsiString::fromString(u"Numer zamówienia?").view();
    // Reset after naming the label and opening the menu, so the count covers the click alone.
    label->changes = 0;
    menu->ItemByName(u"PM_Tekst")->Click();
    EXPECT_EQ(inputDialog().shown, "lblNumer") << "an unset question offers the designer name";
    // The same limit applies to the stored question, which is cut to 255 characters when a longer
    // text is set.
    EXPECT_EQ(inputDialog().capacity, 255);
    EXPECT_EQ(inputDialog().caption, u"Tekst pytania");
    EXPECT_EQ(label->StoredTekstAsk().toString(), u"Numer zamówienia?");
    EXPECT_EQ(label->changes, 0) << "no property-change notification";

    // The menu follows the component it is opened on.
    auto *other = band->Add<TppLabelAsk>();
    other->SetTekstAsk(rtl::AnsiString(std::string_view("Inne")));
    // The menu object is reused: after this call a click reads "Inne" from the second label and
    // writes "Inne!" back to it, while the first label keeps its question.
    menu->Popup(other);
    inputDialog().answer = "Inne!";
    menu->ItemByName(u"PM_Tekst")->Click();
    EXPECT_EQ(inputDialog().shown, "Inne");
    EXPECT_EQ(other->StoredTekstAsk().view(), "Inne!");
    EXPECT_EQ(label->StoredTekstAsk().toString(), u"Numer zamówienia?");
}

// PM_Format works like the question item but on another property: the current picture is offered,
// and the answer "yyyy" replaces it whole.
TEST_F(Menus, FormatItemEditsTheDatePicture)
{
    TppDataAsk data(nullptr);
    data.SetFormatDaty(rtl::AnsiString(std::string_view("dd.mm.yyyy")));
    auto menu = openMenu(&data);
    ASSERT_NE(menu, nullptr);
    inputDialog().answer = "yyyy";
    menu->ItemByName(u"PM_Format")->Click();
    EXPECT_EQ(inputDialog().shown, "dd.mm.yyyy");
    EXPECT_EQ(inputDialog().caption, u"Format daty");
    EXPECT_EQ(data.FormatDaty().view(), "yyyy");
}

TEST_F(Menus, WithoutTheHostDialogAnUnsetQuestionBecomesTheDesignerName)
{
    // With this procedure gone the click has nobody to ask. The item still stores a result, namely
    // the text it would have offered, so the fallback name turns into a stored question.
    componentstest::hostProcs().erase(u"PodajTekstAsk");
    TppCheckBoxAsk box(nullptr);
    box.SetName(rtl::String(u"chkZgoda"));
    // Clears whatever the constructor may have stored, so the test surely starts from an unset
    // question.
    box.SetTekstAsk(rtl::AnsiString());
    auto menu = openMenu(&box);
    ASSERT_NE(menu, nullptr);
    menu->ItemByName(u"PM_Tekst")->Click();
    EXPECT_EQ(box.StoredTekstAsk().view(), "chkZgoda");
}

// Runs without the host fixture and therefore registers the classes itself. The registries are
// shared by the whole process, so what this test leaves behind is what later tests find.
TEST(LibraryComponents, PalettePositionsHintsAndClasses)
{
    RegisterLibraryComponents();
    struct Case {
        const char16_t *className, *page;
        int position;
        const char16_t *hint;
    };
    // Position 10 occurs twice, once on each page, so a position means something only together
    // with its page.
    const Case cases[] = {
        {u"TmyCheckBox", u"Standard Components", 10, u"CheckBox"},
        {u"TmyDBCheckBox", u"Data Components", 10, u"DBCheckBox"},
        {u"TppLabelAsk", u"Standard Components", 12, u"Pytaj o tekst"},
        {u"TppMemoAsk", u"Standard Components", 13, u"Pytaj o notatki"},
        {u"TppCheckBoxAsk", u"Standard Components", 14, u"Pytaj o check"},
        {u"TppDataAsk", u"Standard Components", 15, u"Pytaj o datę"},
        {u"TppGetFiltrValue", u"Standard Components", 18, u"Podaj wartość filtra"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(rtl::String(k.className).utf8());
        const engine::TppComponentRegistration *r = engine::FindComponentRegistration(k.className);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->page, k.page);
        EXPECT_EQ(r->position, k.position);
        EXPECT_EQ(r->hint, k.hint);
        // The palette entry and the class lookup by name are separate registries; a component
        // needs both to be offered in the designer and to be created from a template.
        EXPECT_NE(rtl::GetClass(k.className), nullptr) << "templates can name the class";
    }

    // Unregistering must undo all three registrations: palette entry, class name and menu. The
    // null menu class also shows that no ancestor's menu steps in for TppDataAsk.
    UnregisterLibraryComponents();
    EXPECT_EQ(engine::FindComponentRegistration(u"TppLabelAsk"), nullptr);
    EXPECT_EQ(rtl::GetClass(u"TmyCheckBox"), nullptr);
    EXPECT_EQ(engine::TppPopupMenuManager::MenuClassFor(TppDataAsk::staticClass()), nullptr);
    // Puts everything back, which also proves that a register, unregister, register cycle works.
    RegisterLibraryComponents();
    EXPECT_EQ(engine::TppPopupMenuManager::MenuClassFor(TppDataAsk::staticClass()),
              TppDataAskPopupMenu::staticClass());
}

// Writes a report to memory and reads it into a second one, then compares properties of several
// kinds: ANSI text with Polish letters, an enumeration, a Boolean, a colour and a string.
TEST_F(Menus, PropertiesTravelWithTheTemplate)
{
    engine::TppReport source(nullptr);
    source.SetName(rtl::String(u"rptPytania"));
    auto *band = source.EnsureBand<engine::TppDetailBand>();
    auto *label = band->Add<TppLabelAsk>();
    label->SetName(rtl::String(u"lblA"));
    label->SetTekstAsk(ansi(u"Zażółć?"));
    auto *date = band->Add<TppDataAsk>();
    date->SetName(rtl::String(u"datA"));
    date->SetFormatDaty(rtl::AnsiString(std::string_view("dd.mm.yyyy")));
    auto *box = band->Add<TppCheckBoxAsk>();
    box->SetName(rtl::String(u"chkA"));
    box->SetStyle(csXMark);
    box->SetChecked(false);
    box->SetCheckBoxColor(0x0000FF);
    auto *db = band->Add<TmyDBCheckBox>();
    db->SetName(rtl::String(u"dbcA"));
    // BooleanFalse is not set here, so the last check below expects its default, "False", on the
    // copy.
    db->SetBooleanTrue(rtl::String(u"Tak"));

    rtl::TMemoryStream stream;
    engine::WriteComponent(stream, &source);
    // Writing leaves the position at the end of the stream; without the rewind the reader would
    // find no data.
    stream.SetPosition(0);
    engine::TppReport copy(nullptr);
    engine::ReadComponent(stream, &copy, rtl::String(u"rptPytania"));
    auto *band2 = copy.EnsureBand<engine::TppDetailBand>();
    auto *label2 = dynamic_cast<TppLabelAsk *>(band2->FindComponent(u"lblA"));
    auto *date2 = dynamic_cast<TppDataAsk *>(band2->FindComponent(u"datA"));
    auto *box2 = dynamic_cast<TppCheckBoxAsk *>(band2->FindComponent(u"chkA"));
    auto *db2 = dynamic_cast<TmyDBCheckBox *>(band2->FindComponent(u"dbcA"));
    // A cast gives null both for a missing component and for one of the wrong class. The assertion
    // stops the test before such a pointer is used.
    ASSERT_TRUE(label2 && date2 && box2 && db2);
    EXPECT_EQ(label2->TekstAsk().toString(), u"Zażółć?");
    EXPECT_EQ(date2->FormatDaty().view(), "dd.mm.yyyy");
    EXPECT_EQ(box2->Style(), csXMark);
    EXPECT_FALSE(box2->Checked());
    EXPECT_EQ(box2->CheckBoxColor(), 0x0000FFu);
    EXPECT_EQ(db2->BooleanTrue(), u"Tak");
    EXPECT_EQ(db2->BooleanFalse(), u"False");
}
