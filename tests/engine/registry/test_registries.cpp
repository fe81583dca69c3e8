// Dialog, palette, popup menu and function registries; the cancel dialog's modal path and
// the message loop's timers.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/registry/ComponentRegistry.h"
#include "engine/registry/DialogRegistry.h"
#include "engine/registry/StandardDialogs.h"
#include "engine/registry/TppPopupMenuManager.h"
#include "engine/registry/TraFunctionRegistry.h"
#include "rtl/messageloop.h"

using namespace engine;

namespace
{

// Answers mrOk without opening a window. It stands in for the standard error dialog and also gives
// the property test an object to work on.
class TQuietErrorDialog : public TppCustomTemplateErrorDialog
{
    RTL_CLASS(TQuietErrorDialog)
  public:
    using TppCustomTemplateErrorDialog::TppCustomTemplateErrorDialog;
    int ShowModal() override { return mrOk; }
};
RTL_DEFINE_CLASS(TQuietErrorDialog, TppCustomTemplateErrorDialog, u"RegTest", nullptr)

// Waits as the silent progress dialog does: messages, then a short sleep.
class TWaitingCancelDialog : public TppCustomCancelDialog
{
    RTL_CLASS(TWaitingCancelDialog)
  public:
    using TppCustomCancelDialog::TppCustomCancelDialog;
    int ShowModal() override
    {
        // ProcessMessages is what fires the timer that runs the handler; without it
        // ShowModalHandlerDone would never become true and the loop would not end.
        while (!ShowModalHandlerDone()) {
            rtl::ProcessMessages();
            rtl::Sleep(1);
        }
        return mrOk;
    }
};
RTL_DEFINE_CLASS(TWaitingCancelDialog, TppCustomCancelDialog, u"RegTest", nullptr)

class TPaletteA : public rtl::TComponent
{
    RTL_CLASS(TPaletteA)
  public:
    using rtl::TComponent::TComponent;
};
// A, B and C form one line of descent, which the popup menu test needs to look for the nearest
// ancestor.
class TPaletteB : public TPaletteA
{
    RTL_CLASS(TPaletteB)
  public:
    using TPaletteA::TPaletteA;
};
class TPaletteC : public TPaletteB
{
    RTL_CLASS(TPaletteC)
  public:
    using TPaletteB::TPaletteB;
};
RTL_DEFINE_CLASS(TPaletteA, rtl::TComponent, u"RegTest", nullptr)
RTL_DEFINE_CLASS(TPaletteB, TPaletteA, u"RegTest", nullptr)
RTL_DEFINE_CLASS(TPaletteC, TPaletteB, u"RegTest", nullptr)

TEST(DialogRegistry, StandardEntriesReplaceAndDrop)
{
    // Registered explicitly, so the test does not depend on what ran before it.
    RegisterStandardDialogs();
    EXPECT_EQ(DialogClass(u"TppCustomTemplateErrorDialog"), TppTemplateErrorDialog::staticClass());
    // The lower-case name must find the same entry: lookup ignores case.
    EXPECT_EQ(DialogClass(u"tppcustomcanceldialog"), TppCancelDialog::staticClass());

    // Registering under a name already taken replaces its class, so the next creation by that name
    // gives the quiet dialog.
    RegisterDialog<TQuietErrorDialog>(u"TppCustomTemplateErrorDialog");
    // Created without an owner component, so the Owned wrapper is what deletes it.
    rtl::Owned<TppCustomTemplateErrorDialog> d(
        CreateDialogAs<TppCustomTemplateErrorDialog>(u"TppCustomTemplateErrorDialog", nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->ClassNameIs(u"TQuietErrorDialog"));
    EXPECT_NE(rtl::GetClass(u"TQuietErrorDialog"), nullptr); // known to streaming as well

    // Removing the replacement does not bring the standard dialog back: the name is then unknown,
    // and both lookup and creation give null.
    UnregisterDialog(u"TppCustomTemplateErrorDialog");
    EXPECT_EQ(DialogClass(u"TppCustomTemplateErrorDialog"), nullptr);
    EXPECT_EQ(CreateDialog(u"TppCustomTemplateErrorDialog", nullptr), nullptr);
    // Puts the standard entries back for the tests that follow.
    RegisterStandardDialogs();
}

TEST(DialogRegistry, ErrorMessageIsPublishedThroughTheAccessors)
{
    TQuietErrorDialog d(nullptr);
    // The value is written through the published property and read back through the ordinary
    // getter, so both must reach the same text, line break and Polish letters included.
    const KxPropertyInfo *p = rtl::findProperty(d.ClassType(), u"ErrorMessage");
    ASSERT_NE(p, nullptr);
    rtl::String text(u"Błąd\r\nCzy zignorować błąd i kontynuować?");
    KxStr s = text.kx();
    p->set(static_cast<kxrb::KxObject *>(&d), &s);
    EXPECT_EQ(d.ErrorMessage(), text);
}

TEST(DialogRegistry, StandardErrorDialogWithoutAWindowSystemStops)
{
    TppTemplateErrorDialog d(nullptr);
    d.SetErrorMessage(u"x");
    // With nobody to ask, the answer is to stop reading, not to ignore the error.
    EXPECT_EQ(d.ShowModal(), mrStopReading);
}

struct HandlerLog {
    int calls = 0;
    rtl::TObject *sender = nullptr;
    bool timerWasDisarmedFirst = false;
    void onShowModal(rtl::TObject *s)
    {
        ++calls;
        sender = s;
    }
};

TEST(CancelDialog, ppShowModalRunsTheHandlerOnceFromTheTimer)
{
    TWaitingCancelDialog d(nullptr);
    HandlerLog log;
    // The event holds a pointer to log, so log has to live until ppShowModal has returned.
    d.SetppOnShowModal(engine::TNotifyEvent::of<&HandlerLog::onShowModal>(&log));
    EXPECT_FALSE(d.Modal());
    // The handler does not run directly: ppShowModal leaves it to a timer, the loop in ShowModal
    // processes messages until that timer has run it, and only then is mrOk returned.
    EXPECT_EQ(d.ppShowModal(), mrOk);
    // Modal stays true after the dialog has returned; it does not fall back to false.
    EXPECT_TRUE(d.Modal());
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.sender, &d);
    for (int k = 0; k < 20; ++k) { // the timer was one-shot
        rtl::ProcessMessages();
        rtl::Sleep(1);
    }
    EXPECT_EQ(log.calls, 1);
}

TEST(CancelDialog, HandlersCompareByCodeAndObject)
{
    HandlerLog a, b;
    auto ea = engine::TNotifyEvent::of<&HandlerLog::onShowModal>(&a);
    EXPECT_EQ(ea, engine::TNotifyEvent::of<&HandlerLog::onShowModal>(&a));
    // The same method bound to another object is a different handler. Written with == so that this
    // operator itself is tested.
    EXPECT_FALSE(ea == engine::TNotifyEvent::of<&HandlerLog::onShowModal>(&b));
    // The trip through the Kx form must keep both the code and the object, or the result would not
    // compare equal.
    EXPECT_EQ(engine::TNotifyEvent::fromKx(ea.toKx()), ea);
}

TEST(MessageLoop, TimersFireOnlyInsideProcessMessages)
{
    int once = 0, periodic = 0, nested = 0;
    uint32_t p = 0;
    rtl::SetTimer(0, [&] { ++once; });
    // The callback needs the id that SetTimer has yet to return. It captures p by reference and so
    // reads the assigned value later; a copy would still hold 0.
    p = rtl::SetTimer(
        0,
        [&] {
            // The timer kills itself from inside its own callback, which the message loop has to
            // cope with while it is firing timers.
            if (++periodic == 3)
                rtl::KillTimer(p);
        },
        true);
    rtl::SetTimer(0, [&] {
        ++nested;
        rtl::ProcessMessages(); // must not fire this one-shot again
    });
    bool queued = false;
    rtl::QueueCall([&] { queued = true; });
    // An interval of 0 does not mean at once: setting a timer runs nothing until messages are
    // processed.
    EXPECT_EQ(once, 0);
    // Ten rounds give the periodic timer more chances than the three it uses, so a count of
    // exactly 3 shows that the kill worked.
    for (int k = 0; k < 10; ++k) {
        rtl::ProcessMessages();
        rtl::Sleep(1);
    }
    EXPECT_EQ(once, 1);
    EXPECT_EQ(periodic, 3);
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(queued);
    EXPECT_FALSE(rtl::TimerActive(p));
    // Killing a timer that is already gone returns false and does no harm.
    EXPECT_FALSE(rtl::KillTimer(p));
}

TEST(ComponentRegistry, PagesPositionsAndReplacement)
{
    // B is registered first but has the higher position, 11 against 10, so finding A in front
    // shows that the order comes from the position.
    RegisterComponent<TPaletteB>(u"Test Page", 11, u"B");
    RegisterComponent<TPaletteA>(u"Test Page", 10, u"A");
    RegisterComponent<TPaletteC>(u"Test Data Page", 10, u"C");
    auto standard = PaletteComponents(u"test page");
    ASSERT_EQ(standard.size(), 2u);
    EXPECT_EQ(standard[0].hint, u"A");
    EXPECT_EQ(standard[1].hint, u"B");
    // Registering a component also makes its class known by name to GetClass.
    EXPECT_NE(rtl::GetClass(u"TPaletteC"), nullptr);

    // A class has one place on the palette: registering B again moves it. "Test Page" keeps only
    // A, and B at position 5 comes before C at 10.
    RegisterComponent(TPaletteB::staticClass(), u"Test Data Page", 5, u"B2");
    EXPECT_EQ(PaletteComponents(u"Test Page").size(), 1u);
    auto data = PaletteComponents(u"Test Data Page");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].hint, u"B2");
    EXPECT_NE(data[0].factory, nullptr); // taken from the class registry
    ASSERT_NE(FindComponentRegistration(u"tpalettec"), nullptr);

    // A was the last component on "Test Page", so the page itself must disappear, while "Test Data
    // Page" still holds B and C.
    UnregisterComponent(TPaletteA::staticClass());
    // The engine's own classes may be on the palette too (whatever made a report registered
    // them): only the test's pages are looked at.
    auto pages = PalettePages();
    EXPECT_EQ(std::count(pages.begin(), pages.end(), rtl::String(u"Test Page")), 0);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), rtl::String(u"Test Data Page")), 1);
    UnregisterComponent(TPaletteB::staticClass());
    UnregisterComponent(TPaletteC::staticClass());
}

TEST(PopupMenus, NearestAncestorsMenuServes)
{
    // This factory makes a TPaletteA for both menu classes, which is enough because the test only
    // checks that a menu was created.
    auto factory = [](rtl::TComponent *owner) -> rtl::TComponent * { return new TPaletteA(owner); };
    TppPopupMenuManager::RegisterMenuClass(TPaletteA::staticClass(), TPaletteA::staticClass(),
                                           factory);
    TppPopupMenuManager::RegisterMenuClass(TPaletteB::staticClass(), TPaletteB::staticClass(),
                                           factory);
    // C has no menu of its own, so the search climbs its ancestors: B is found first, A once B is
    // removed, and null when neither is left.
    EXPECT_EQ(TppPopupMenuManager::MenuClassFor(TPaletteC::staticClass()),
              TPaletteB::staticClass());
    TppPopupMenuManager::UnregisterMenuClass(TPaletteB::staticClass());
    EXPECT_EQ(TppPopupMenuManager::MenuClassFor(TPaletteC::staticClass()),
              TPaletteA::staticClass());
    rtl::Owned<rtl::TComponent> m(
        TppPopupMenuManager::CreateMenu(TPaletteC::staticClass(), nullptr));
    EXPECT_NE(m, nullptr);
    TppPopupMenuManager::UnregisterMenuClass(TPaletteA::staticClass());
    EXPECT_EQ(TppPopupMenuManager::MenuClassFor(TPaletteC::staticClass()), nullptr);
}

TEST(FunctionRegistry, SignaturesParse)
{
    struct Case {
        const char16_t *signature;
        const char16_t *name;
        size_t params;
        bool isFunction;
        TppDataType result;
    } cases[] = {
        {u"function GetNazwImieZalogowanyUzytkownik : String;", u"GetNazwImieZalogowanyUzytkownik",
         0, true, dtString},
        {u"function Zaok(Wartosc: Double; Miejsca: Integer): Double;", u"Zaok", 2, true, dtDouble},
        {u"procedure Ustaw(var A, B: Integer; const C: TDateTime);", u"Ustaw", 3, false, dtVariant},
        {u"procedure Nic;", u"Nic", 0, false, dtVariant},
    };
    for (auto &c : cases) {
        // Adds the signature to each failure message, since the checks below do not say which row
        // they belong to.
        SCOPED_TRACE(rtl::String(c.signature).utf8());
        TraFunctionInfo f = ParseSignature(c.signature);
        EXPECT_EQ(f.name, c.name);
        // Parameters are counted by name, not by group: "var A, B: Integer; const C: TDateTime"
        // makes three. A procedure reports dtVariant as its result type.
        EXPECT_EQ(f.params.size(), c.params);
        EXPECT_EQ(f.isFunction, c.isFunction);
        EXPECT_EQ(f.resultType, c.result);
    }
    TraFunctionInfo u = ParseSignature(u"procedure Ustaw(var A, B: Integer; const C: TDateTime);");
    // Index 1 is B, so "var" has to apply to each name of its group, not just the first.
    EXPECT_TRUE(u.params[1].isVar);
    EXPECT_EQ(u.params[2].dataType, dtDateTime);
    // In order: empty text, a parameter without its colon, a function without a result type, an
    // unclosed bracket and an unknown keyword.
    for (const char16_t *bad : {u"", u"function F(A Integer): Double;", u"function F;",
                                u"procedure P(A: Integer", u"lambda X;"})
        EXPECT_THROW(ParseSignature(bad), rtl::EConvertError) << rtl::String(bad).utf8();
}

TEST(FunctionRegistry, CallsWithVarParametersAndCategories)
{
    RegisterFunction(u"function Dodaj(A, B: Integer): Integer;", u"Dodatkowe", [](TraParamList &p) {
        p.SetResult(p.GetParamValue(0).toInt() + p.GetParamValue(1).toInt());
    });
    // A var parameter is returned by writing to its index. CallFunction passes the new value back
    // in the caller's vector, so 21 becomes 42 in x[0] below.
    RegisterFunction(u"procedure Podwoj(var X: Integer);", u"Dodatkowe",
                     [](TraParamList &p) { p.SetParamValue(0, p.GetParamValue(0).toInt() * 2); });
    std::vector<rtl::Variant> args{rtl::Variant(2), rtl::Variant(3)};
    // Function names ignore case too: this calls the function registered as Dodaj.
    EXPECT_EQ(CallFunction(u"DODAJ", args).toInt(), 5);
    std::vector<rtl::Variant> x{rtl::Variant(21)};
    CallFunction(u"Podwoj", x);
    EXPECT_EQ(x[0].toInt(), 42);
    EXPECT_EQ(FunctionsOfCategory(u"Dodatkowe").size(), 2u);
    // This counts the categories of the whole registry, so it holds only while no other test in
    // the process leaves a function registered.
    EXPECT_EQ(FunctionCategories().size(), 1u);
    UnregisterFunction(u"Dodaj");
    EXPECT_EQ(FindFunction(u"Dodaj"), nullptr);
    // Looking up an unknown function gives null, but calling one throws.
    EXPECT_THROW(CallFunction(u"Dodaj", args), rtl::EInvalidOperation);
    UnregisterFunction(u"Podwoj");
}

} // namespace
