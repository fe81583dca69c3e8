// Forms built from layout resources: loading, widgets, alignment, the modal loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include "engine/forms/FormsApplication.h"
#include "engine/forms/Resources.h"
#include "engine/forms/StdControls.h"
#include "engine/forms/TForm.h"
#include "rtl/classregistry.h"

using namespace engine;

namespace
{

// A form with a layout, and a descendant whose own layout is read over its ancestor's.
class TTestForm : public TForm
{
    RTL_CLASS(TTestForm)
  public:
    // A descendant passes false so that its own constructor loads the layout. While this
    // constructor runs, the object is still a TTestForm to virtual calls, so loading here could
    // not reach the descendant's layout.
    explicit TTestForm(rtl::TComponent *owner, bool load = true) : TForm(owner)
    {
        if (load)
            InitLayout();
    }
};

class TTestFormChild : public TTestForm
{
    RTL_CLASS(TTestFormChild)
  public:
    explicit TTestFormChild(rtl::TComponent *owner) : TTestForm(owner, false) { InitLayout(); }
};

RTL_DEFINE_CLASS(TTestForm, TForm, u"TestForms", nullptr)
RTL_DEFINE_CLASS(TTestFormChild, TTestForm, u"TestForms", nullptr)

const char kTestFormLayout[] = R"(object TestForm: TTestForm
  Caption = 'Próba'
  ClientHeight = 200
  ClientWidth = 300
  Font.Height = -12
  Font.Name = 'Arial'
  object Top1: TPanel
    Height = 50
    Align = alClient
    BevelOuter = bvNone
    object Note: TMemo
      Left = 10
      Top = 5
      Width = 280
      Height = 40
      Anchors = [akLeft, akTop, akRight]
    end
  end
  object Bottom1: TPanel
    Height = 30
    Align = alBottom
    BevelOuter = bvNone
    object Ok: TButton
      Left = 5
      Top = 3
      Caption = '&OK'
      ModalResult = 1
    end
    object Cancel1: TButton
      Left = 85
      Top = 3
      Caption = 'Anuluj'
      Cancel = True
      ModalResult = 2
    end
    object Check1: TCheckBox
      Left = 170
      Top = 5
      Caption = 'Tak'
    end
  end
end
)";

// Only the caption is given, so any control found on the child form must have come from the
// ancestor's layout.
const char kChildLayout[] = R"(object TestFormChild: TTestFormChild
  Caption = 'Pochodny'
end
)";

class Forms : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // The tests answer the modal loops themselves, from timers.
        qputenv("KXRB_TEST_ANSWERS_DIALOGS", "1");
        // Qt needs an application object before any widget is made, so this comes before any form
        // is constructed. The classes and their layouts are registered once for the suite, and
        // each layout carries the name of its class.
        EnsureQApplication();
        rtl::RegisterClass<TTestForm>();
        rtl::RegisterClass<TTestFormChild>();
        RegisterTextLayout(LibraryModule(), u"TTestForm", kTestFormLayout);
        RegisterTextLayout(LibraryModule(), u"TTestFormChild", kChildLayout);
    }
    // Runs what after the modal loop has started.
    static void whenShown(std::function<void()> what)
    {
        // A zero timer fires only when an event loop runs, so the action waits until ShowModal has
        // entered its loop. Callers may capture locals by reference because ShowModal is still on
        // the stack when the action runs.
        QTimer::singleShot(0, qApp, std::move(what));
    }
};

// A missing component and one of another type both give null and record a failure without stopping
// the test. Callers that use the result unchecked depend on the layout having that name.
template <class T> T *find(TForm &form, std::u16string_view name)
{
    auto *c = dynamic_cast<T *>(form.FindComponent(name));
    EXPECT_NE(c, nullptr) << rtl::String(name).utf8();
    return c;
}

} // namespace

TEST_F(Forms, LayoutCreatesControlsWithWidgetsOwnedByTheForm)
{
    TTestForm form(nullptr);
    EXPECT_EQ(form.Caption(), rtl::String(u"Próba"));
    EXPECT_EQ(form.Dialog()->windowTitle(), QString::fromUtf8("Próba"));
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.Dialog()->size(), QSize(300, 200));

    // Every control of the layout belongs to the form, wherever it sits.
    auto *ok = find<TButton>(form, u"Ok");
    auto *bottom = find<TPanel>(form, u"Bottom1");
    ASSERT_TRUE(ok && bottom);
    EXPECT_EQ(ok->Owner(), &form);
    EXPECT_EQ(ok->Parent(), bottom);
    EXPECT_EQ(ok->Widget()->parentWidget(), bottom->Widget());
    EXPECT_EQ(static_cast<QPushButton *>(ok->Widget())->text(), QStringLiteral("&OK"));
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_EQ(ok->Width(), 75); // the classic default size

    // Alignment: the bottom panel takes 30 pixels, the client panel the rest.
    auto *top = find<TPanel>(form, u"Top1");
    // The form is 200 high and the panel 30, so it starts at 170 and is stretched to the full 300
    // of width. The client panel gets the remaining 170, whatever height its layout gives.
    EXPECT_EQ(bottom->Top(), 170);
    EXPECT_EQ(bottom->Width(), 300);
    EXPECT_EQ(top->Height(), 170);

    // The form's font reaches the controls, mapped to a face the machine has.
    EXPECT_EQ(ok->Font()->Name(), rtl::String(u"Arial"));
    // QFontInfo reports the font actually used, not the one asked for. The engine's font keeps the
    // name Arial while the widget draws with Liberation Sans, so this check needs that face
    // installed. A Height of -12 means 12 pixels.
    QFontInfo info(ok->Widget()->font());
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(info.pixelSize(), 12);
}

TEST_F(Forms, AnchoredControlFollowsItsParentsWidth)
{
    TTestForm form(nullptr);
    auto *note = find<TMemo>(form, u"Note");
    EXPECT_EQ(note->Width(), 280);
    // The client panel grows with the form, from 300 to 400. The memo is anchored on both sides
    // and keeps its right margin of 300 - 10 - 280 = 10, so its width becomes 400 - 10 - 10 = 380.
    form.SetClientWidth(400);
    EXPECT_EQ(note->Width(), 380);
    EXPECT_EQ(note->Left(), 10);
}

TEST_F(Forms, DescendantLayoutIsReadOverTheAncestors)
{
    TTestFormChild form(nullptr);
    EXPECT_EQ(form.Caption(), rtl::String(u"Pochodny"));
    EXPECT_NE(form.FindComponent(u"Ok"), nullptr); // from the ancestor's layout
}

TEST_F(Forms, MissingResources)
{
    TModuleHandle m = LibraryModule();
    EXPECT_THROW(rtl::Owned<TResourceStream>(FindResourceStream(m, u"NOSUCHLAYOUT")),
                 rtl::EResNotFound);
    TForm bare(nullptr);
    // A plain TForm has no layout, and this call reports that by returning false. InitLayout, used
    // by the class below, throws in the same situation.
    EXPECT_FALSE(InitInheritedComponent(&bare, TForm::staticClass()));
    // A class whose layout is missing cannot be constructed.
    class TNoLayout : public TForm
    {
      public:
        TNoLayout() : TForm(nullptr) { InitLayout(); }
    };
    EXPECT_THROW(TNoLayout(), rtl::EResNotFound);
}

TEST_F(Forms, ResourceNamesIgnoreCaseAndStreamsReadTheBlob)
{
    const char bytes[] = "abc";
    // The length of 3 leaves out the terminating zero. The buffer read into is zero-filled, which
    // is what ends the string for the comparison.
    AddResource(LibraryModule(), u"Blob1", RT_RCDATA, bytes, 3);
    rtl::Owned<TResourceStream> s(FindResourceStream(LibraryModule(), u"BLOB1"));
    char out[4] = {};
    EXPECT_EQ(s->Size(), 3);
    // Asking for more than is left returns the bytes there are, without an error. Writing, by
    // contrast, is refused because the stream is read-only.
    EXPECT_EQ(s->Read(out, 10), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_THROW(s->Write(out, 1), rtl::EStreamError);
    RemoveResource(LibraryModule(), u"blob1", RT_RCDATA);
    EXPECT_EQ(FindResource(LibraryModule(), u"Blob1", RT_RCDATA).data, nullptr);
}

TEST_F(Forms, ModalLoopEndsByButtonEscapeOrClosing)
{
    struct Case {
        const char *what;
        std::function<void(TForm &)> action;
        int result;
    };
    const Case cases[] = {
        {"button with a modal result",
         [](TForm &f) { static_cast<QPushButton *>(find<TButton>(f, u"Ok")->Widget())->click(); },
         mrOk},
        {"Esc clicks the Cancel button",
         [](TForm &f) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(f.Dialog(), &esc);
         },
         mrCancel},
        {"window closed", [](TForm &f) { f.Dialog()->close(); }, mrCancel},
    };
    for (const Case &c : cases) {
        TTestForm form(nullptr);
        // Esc and closing the window both return mrCancel. This flag tells them apart: Esc must go
        // through the Cancel button's click handler, while closing must not.
        bool cancelClicked = false;
        // An event is a plain function with a data pointer, so the handler cannot capture anything
        // and gets the flag's address through data.
        struct Flag {
            static void KXRB_CALL set(void *data, rtl::TObject *)
            {
                *static_cast<bool *>(data) = true;
            }
        };
        find<TButton>(form, u"Cancel1")->OnClick = TNotifyEvent{&Flag::set, &cancelClicked};
        whenShown([&] { c.action(form); });
        EXPECT_EQ(form.ShowModal(), c.result) << c.what;
        EXPECT_FALSE(form.Dialog()->isVisible()) << c.what;
        EXPECT_EQ(cancelClicked, std::string(c.what) == "Esc clicks the Cancel button") << c.what;
    }
}

// The handler throws while Qt is dispatching a click, and Qt does not support exceptions passing
// through its event loop. ShowModal therefore has to end the loop first and raise the exception to
// its own caller, with type and message kept.
TEST_F(Forms, HandlerExceptionEndsTheLoopAndReachesTheCaller)
{
    TTestForm form(nullptr);
    struct Raise {
        static void KXRB_CALL call(void *, rtl::TObject *) { throw rtl::EConvertError(u"zła"); }
    };
    auto *check = find<TCheckBox>(form, u"Check1");
    check->OnClick = TNotifyEvent{&Raise::call, nullptr};
    whenShown([&] { static_cast<QCheckBox *>(check->Widget())->click(); });
    try {
        form.ShowModal();
        FAIL() << "no exception";
    } catch (const rtl::EConvertError &e) {
        EXPECT_EQ(e.Message(), rtl::String(u"zła"));
    }
    // The form must not be left marked as modal after the loop ended by an exception.
    EXPECT_FALSE(form.Modal());
}

TEST_F(Forms, WithoutADisplayShowModalFailsAtOnceNamingTheFormAndWhatSilencesIt)
{
    struct TSilenceable : TTestForm {
        using TTestForm::TTestForm;
        rtl::String SilencedBy() const override { return u"Wyłącz pytanie."; }
    };
    const rtl::String base = u"Okno \"Próba\" czeka na odpowiedź użytkownika, a bez ekranu "
                             u"(platforma Qt \"offscreen\") nikt nie może jej udzielić.";
    // With this variable set, ShowModal would run its loop even without a display. It has to be
    // set again at the end of the test, because the suite's setup runs only once and later tests
    // need it.
    qunsetenv("KXRB_TEST_ANSWERS_DIALOGS");
    TTestForm plain(nullptr);
    TSilenceable silenceable(nullptr);
    // The message names the form by its caption. The hint from SilencedBy is added after one
    // space, and a form without a hint gets the base text alone.
    const struct {
        TForm *form;
        rtl::String expected;
    } cases[] = {
        {&plain, base},
        {&silenceable, base + u" Wyłącz pytanie."},
    };
    for (const auto &c : cases) {
        // Were the dialog shown, nothing would end its loop: the test would hang.
        try {
            c.form->ShowModal();
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EInvalidOperation &e) {
            EXPECT_EQ(e.Message(), c.expected);
        }
        EXPECT_FALSE(c.form->Modal());
        EXPECT_FALSE(c.form->Dialog()->isVisible());
    }
    qputenv("KXRB_TEST_ANSWERS_DIALOGS", "1");
    // Nothing is left behind: the same form runs its loop once someone answers.
    whenShown([&] { static_cast<QPushButton *>(find<TButton>(plain, u"Ok")->Widget())->click(); });
    EXPECT_EQ(plain.ShowModal(), mrOk);
}

TEST_F(Forms, ScrollBoxShowsItsBarWhenTheContentIsTaller)
{
    TForm form(nullptr);
    form.SetClientHeight(200);
    TScrollBox box(&form);
    box.SetParent(&form);
    // Without a border the whole 200 by 100 is available to the content, which the numbers below
    // assume.
    box.SetBorderStyle(bsNone);
    box.VertScrollBar()->SetSize(15);
    box.SetBounds(0, 0, 200, 100);
    TPanel a(&form), b(&form);
    for (TPanel *p : {&a, &b}) {
        p->SetParent(&box);
        p->SetHeight(40);
        p->SetAlign(alTop);
    }
    // Two rows of 40 make 80, which fits in the height of 100.
    EXPECT_FALSE(box.VertScrollBarShown());
    EXPECT_EQ(a.Width(), 200);
    EXPECT_EQ(b.Top(), 40);
    TPanel c(&form);
    c.SetParent(&box);
    // Controls aligned to the top are stacked by their position, so a Top below the others makes
    // this row the last one. Alignment then moves it to 80, directly under the first two.
    c.SetTop(200);
    c.SetHeight(40);
    c.SetAlign(alTop);
    // Three rows need 120, more than the 100 there is. The bar appears and takes its 15 from the
    // width, so the rows are laid out again at 185.
    EXPECT_TRUE(box.VertScrollBarShown());
    EXPECT_EQ(box.ClientWidth(), 185);
    EXPECT_EQ(a.Width(), 185);
    EXPECT_EQ(c.Top(), 80);
    EXPECT_EQ(box.ContentHeight(), 120);
    EXPECT_EQ(box.clientWidget()->height(), 120);
    // A hidden row takes no room.
    b.Hide();
    // With the middle row hidden the content is 80 high again, so the last row moves up and the
    // bar goes away.
    EXPECT_EQ(c.Top(), 40);
    EXPECT_FALSE(box.VertScrollBarShown());
}

TEST_F(Forms, FreeingAParentFreesItsChildControls)
{
    TForm form(nullptr);
    // Both controls are made with new because Free deletes them. The form owns the edit, yet
    // freeing the panel it sits on must delete it and take it off the form's list, or the form
    // would later free it a second time.
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    auto *edit = new TEdit(&form); // owned by the form, sitting on the panel
    edit->SetParent(panel);
    EXPECT_EQ(form.ComponentCount(), 2);
    panel->Free();
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 0);
}
