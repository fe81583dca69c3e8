// The fill-in dialog on a real report: collection, the shown dialog driven by key events
// (Enter confirms), its Polish calendar, silent runs from answers texts, the answers text
// itself, and the error instead of the dialog where nobody can answer it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <map>

#include "bridge/HostProcResolver.h"
#include "components/RBKomponenty.h"
#include "dialogs/AutoMemoAnswers.h"
#include "dialogs/oAutoMemoDlg.h"
#include "engine/forms/FormsApplication.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppSubReport.h"
#include "kxrb/hostprocs.h"
#include "rtl/formatsettings.h"
#include "rtl/numconv.h"

namespace rtl
{
// gtest finds this overload by argument-dependent lookup, so it has to live in namespace rtl
// beside String; without it a failed EXPECT_EQ would not show the strings as readable text.
void PrintTo(const String &s, std::ostream *os)
{
    *os << '"' << s.utf8() << '"';
}
} // namespace rtl

namespace
{

constexpr int32_t kInactive = 0xFFFFFF; // white
constexpr int32_t kActive = 0xC0FFFF;   // light yellow (0x00BBGGRR)

// File-scope because the host procedures are plain function pointers with no context argument to
// carry state. SetUp zeroes both, so counts do not leak from one test into the next.
int g_busyShown = 0, g_busyHidden = 0;

void KXRB_CALL convertToString(KxAnsiStr text, KxStr *result)
{
    // The out parameter may already hold a string; the assignment below overwrites the handle, so
    // the old one is released first. detach() then hands ownership of the new string to the
    // caller.
    kxStrRelease(*result);
    *result = rtl::AnsiString::fromKx(text).toString().detach();
}
void KXRB_CALL convertToAnsiString(KxStr text, KxAnsiStr *result)
{
    kxAnsiRelease(*result);
    *result = rtl::AnsiString::fromString(rtl::String::fromKx(text).view()).detach();
}
int32_t KXRB_CALL inactiveColour()
{
    return kInactive;
}
int32_t KXRB_CALL activeColour()
{
    return kActive;
}
void KXRB_CALL showBusy()
{
    ++g_busyShown;
}
void KXRB_CALL hideBusy()
{
    ++g_busyHidden;
}

// Stands in for the host's lookup of procedures by name. An unknown name leaves entry as the
// caller passed it, so a missing procedure shows up as an unset variant and not as an error here.
void KXRB_CALL resolver(const char16_t *name, KxVariant *entry)
{
    // Casting to void * drops the signatures, so the compiler cannot check them: a function
    // changed here must still match the parameters, result and KXRB_CALL convention its caller
    // uses.
    static const std::map<std::u16string, void *> procs = {
        {u"convertToString", reinterpret_cast<void *>(&convertToString)},
        {u"convertToAnsiString", reinterpret_cast<void *>(&convertToAnsiString)},
        {u"zg_InterfaceProp.KolorEditInActiv", reinterpret_cast<void *>(&inactiveColour)},
        {u"zg_InterfaceProp.KolorEditActiv", reinterpret_cast<void *>(&activeColour)},
        {u"ShowKlepsydra", reinterpret_cast<void *>(&showBusy)},
        {u"HideKlepsydra", reinterpret_cast<void *>(&hideBusy)},
    };
    auto it = procs.find(name);
    if (it != procs.end())
        kxVariantSetPointer(entry, it->second);
}

rtl::AnsiString ansi(std::u16string_view s)
{
    return rtl::AnsiString::fromString(s);
}

// Feeds text to w as key events. sendEvent delivers synchronously, so the effects can be checked
// as soon as this returns. Without replace the text goes in at the cursor: "X" typed into the row
// holding "stary numer" gives "stary numerX".
void typeInto(QWidget *w, const QString &text, bool replace = false)
{
    w->setFocus(Qt::OtherFocusReason);
    if (replace) {
        // Ctrl+A selects the old content, so the first character typed afterwards replaces it.
        QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QApplication::sendEvent(w, &selectAll);
    }
    for (QChar ch : text) {
        // A newline is sent as the Return key carrying "\r", as a real keyboard does, so it can
        // confirm the dialog or break a memo line. For other characters the text inputs insert the
        // event's text; the key code matches Qt's constants for digits and capitals but not for
        // small letters.
        int key = ch == u'\n' ? int(Qt::Key_Return) : ch.unicode();
        QString t = ch == u'\n' ? QStringLiteral("\r") : QString(ch);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &press);
        // The release still goes to w when the press has closed the dialog, so w must outlive the
        // press. It does, because the rows are kept until the next run.
        QApplication::sendEvent(w, &release);
    }
}

void click(engine::TButton *b)
{
    static_cast<QPushButton *>(b->Widget())->click();
}

// A report with two labels sharing a question, a memo, a check box and a date, placed out
// of creation order.
class FillInDialog : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The tests answer the dialog themselves, from timers.
        qputenv("KXRB_TEST_ANSWERS_DIALOGS", "1");
        // Qt needs its application object before a widget is created, so this precedes the report
        // and the dialog.
        engine::EnsureQApplication();
        kx::SetResolver(&resolver);
        // A copy of the global settings, put back by TearDown. The fixed format below is what
        // makes texts such as "2024-01-31" match, both in captions and in answers.
        m_settings = rtl::FormatSettings();
        rtl::FormatSettings().ShortDateFormat = u"yyyy-mm-dd";
        rtl::FormatSettings().DateSeparator = u'-';
        g_busyShown = g_busyHidden = 0;
        report.reset(new engine::TppReport(nullptr));
        report->CreateDefaultBands();
        band = report->Detail();
        // Created as data, label2, memo, label1, check, but by Top (5, 10, 20, 30, 40) they read
        // label1, memo, check, label2, data. label1 thus comes before label2 and gets the visible
        // row for their shared question.
        data = add<TppDataAsk>(u"Data wystawienia", 40, 5);
        label2 = add<TppLabelAsk>(u"Numer umowy", 30, 5);
        memo = add<TppMemoAsk>(u"Uwagi", 10, 5);
        label1 = add<TppLabelAsk>(u"Numer umowy", 5, 50);
        check = add<TppCheckBoxAsk>(u"Oryginał", 20, 5);
        // label2 keeps its empty caption on purpose: any run that writes answers fills it from
        // label1's row, which makes an unwanted write easy to see.
        label1->SetCaption(u"stary numer");
        check->SetChecked(false);
        data->SetData(rtl::EncodeDate(2024, 1, 31));
        dialog.reset(new TfAutoMemoDlg(nullptr));
    }
    void TearDown() override
    {
        // The dialog goes before the report because its rows refer to the report's components. The
        // resolver is cleared last, so lookups made during destruction still find the table.
        dialog.reset();
        report.reset();
        rtl::FormatSettings() = m_settings;
        kx::SetResolver(nullptr);
    }

    template <class T>
    T *add(std::u16string_view question, double top, double left, engine::TppBand *on = nullptr)
    {
        // The band becomes the component's owner, so the returned pointer is a plain reference, to
        // be used only while the report lives. Passing another band places the component there, as
        // the subreport test does.
        auto *c = new T(on ? on : band);
        c->SetTekstAsk(ansi(question));
        c->SetTop(top);
        c->SetLeft(left);
        return c;
    }
    // Finds the first visible row of a kind, skipping hidden duplicates. Returns null when there
    // is none, and callers dereference the result unchecked, so use it after RUN has collected
    // rows and for a kind the report contains.
    TAutoEditMemoPanel *row(TTypKomp kind)
    {
        for (int32_t k = 0; k < dialog->RowCount(); ++k)
            if (dialog->Row(k)->Typ == kind && dialog->Row(k)->FVisible)
                return dialog->Row(k);
        return nullptr;
    }
    // Runs what once the modal loop has started.
    static void whenShown(std::function<void()> what)
    {
        // The call is queued and waits for an event loop, so whenShown must come before RUN. What
        // it captures by reference has to stay alive until the modal loop has run it.
        QTimer::singleShot(0, qApp, std::move(what));
    }
    void expectUntouched()
    {
        // These are the values SetUp left. label2 must still be empty: a run that wrote its
        // answers would have given it label1's text.
        EXPECT_EQ(label1->Caption(), rtl::String(u"stary numer"));
        EXPECT_EQ(label2->Caption(), rtl::String());
        EXPECT_EQ(memo->LinesText(), rtl::String());
        EXPECT_FALSE(check->Checked());
        EXPECT_EQ(data->Caption(), rtl::String(u"2024-01-31"));
    }

    // Owns the bands and, through them, the components; band and the pointers below are borrowed
    // and dangle once this is reset.
    rtl::Owned<engine::TppReport> report;
    engine::TppBand *band = nullptr;
    TppLabelAsk *label1 = nullptr, *label2 = nullptr;
    TppMemoAsk *memo = nullptr;
    TppCheckBoxAsk *check = nullptr;
    TppDataAsk *data = nullptr;
    rtl::Owned<TfAutoMemoDlg> dialog;

  private:
    rtl::TFormatSettings m_settings;
};

} // namespace

TEST_F(FillInDialog, LayoutOfTheDialog)
{
    EXPECT_EQ(dialog->Caption(), rtl::String(u"Wypełnienie pól edytowalnych formularza"));
    EXPECT_EQ(dialog->ClientWidth(), 460);
    EXPECT_EQ(dialog->ClientHeight(), 249);
    EXPECT_EQ(dialog->Position(), engine::poScreenCenter);
    EXPECT_EQ(dialog->Panel1->Height(), 30);
    EXPECT_EQ(dialog->Panel2->Width(), 241);
    // Panel2 sits flush with the right edge: 460 - 241 = 219.
    EXPECT_EQ(dialog->Panel2->Left(), 460 - 241);
    struct {
        engine::TButton *button;
        const char16_t *caption;
        int left;
    } buttons[] = {{dialog->BBzapisz, u"&Zapisz", 2},
                   {dialog->BBanuluj, u"&Anuluj", 83},
                   {dialog->BBpomoc, u"Pomoc", 163}};
    // The 75 wide buttons at 2, 83 and 163 end at 77, 158 and 238, so they do not overlap and fit
    // inside the 241 wide panel.
    for (auto &b : buttons) {
        EXPECT_EQ(b.button->Caption(), rtl::String(b.caption));
        EXPECT_EQ(b.button->Left(), b.left);
        EXPECT_EQ(b.button->Top(), 3);
        EXPECT_EQ(b.button->Width(), 75);
        EXPECT_EQ(b.button->Height(), 25);
        EXPECT_EQ(b.button->Parent(), dialog->Panel2);
    }
    // Cancel makes Esc act as this button, which CancellingOrClosingWritesNothing relies on when
    // it expects the same flag for both.
    EXPECT_TRUE(dialog->BBanuluj->Cancel());
    EXPECT_EQ(dialog->BBanuluj->ModalResult(), engine::mrAbort);
    EXPECT_EQ(dialog->ScrollBox1->Parent(), dialog->Pedycja);
    EXPECT_EQ(dialog->ScrollBox1->Color(), int32_t(engine::clWhite));
    EXPECT_EQ(dialog->ScrollBox1->BorderStyle(), engine::bsNone);
    EXPECT_FALSE(dialog->ScrollBox1->HorzScrollBar()->Visible());
    EXPECT_EQ(dialog->ScrollBox1->VertScrollBar()->Size(), 15);
    EXPECT_EQ(dialog->BBzapisz->Font()->Name(), rtl::String(u"Arial"));
    EXPECT_EQ(dialog->BBzapisz->Font()->Height(), -12);
    EXPECT_EQ(dialog->Font()->Charset(), engine::EASTEUROPE_CHARSET);
}

TEST_F(FillInDialog, RowsInReadingOrderOneVisiblePerKindAndQuestion)
{
    // A subreport's components follow the main report's, whatever their place.
    auto *sub = new engine::TppSubReport(
        report->Summary() ? static_cast<engine::TppBand *>(report->Summary()) : band);
    // Top 60 puts the subreport below the main components, while its own label sits at 0. Sorting
    // by Top alone across both reports would bring that label to the front instead of the end.
    sub->SetTop(60);
    engine::TppChildReport *child = sub->ChildReport();
    child->CreateDefaultBands();
    add<TppLabelAsk>(u"W podraporcie", 0, 0, child->Detail());
    // The same question on another kind gets a row of its own.
    add<TppMemoAsk>(u"Numer umowy", 50, 5);

    // With false as the last argument RUN collects, applies the answers and writes without opening
    // a window, so no timer is needed to close it.
    ASSERT_TRUE(dialog->RUN(report.get(), rtl::String(), false));
    struct Expected {
        engine::TppComponent *component;
        TTypKomp kind;
        bool visible;
    };
    // Main report by Top: 5, 10, 20, 30, 40, then the extra memo at 50, then the subreport's
    // label. The extra memo shares its question with label1 yet is visible, since duplicates are
    // judged by kind and question together. A null component means its identity is not compared.
    const std::vector<Expected> expected = {
        {label1, tkLabel, true},  {memo, tkMemo, true}, {check, tkCheckBox, true},
        {label2, tkLabel, false}, {data, tkData, true}, {nullptr, tkMemo, true},
        {nullptr, tkLabel, true},
    };
    // An ASSERT, because the loop below indexes the rows by the expected count.
    ASSERT_EQ(dialog->RowCount(), int32_t(expected.size()));
    int32_t visibleHeight = 0;
    for (size_t k = 0; k < expected.size(); ++k) {
        TAutoEditMemoPanel *r = dialog->Row(int32_t(k));
        if (expected[k].component) {
            EXPECT_EQ(dialog->RowComponent(int32_t(k)), expected[k].component) << k;
        }
        EXPECT_EQ(r->Typ, expected[k].kind) << k;
        EXPECT_EQ(r->FVisible, expected[k].visible) << k;
        EXPECT_EQ(r->Visible(), expected[k].visible) << k;
        // Hidden duplicates take no space, so they must not count towards the window's height.
        if (r->FVisible)
            visibleHeight += r->Height();
    }
    // Row 6 was added without keeping a pointer, so it is recognised by its owner, the subreport's
    // detail band.
    EXPECT_EQ(dialog->RowComponent(6)->Owner(), child->Detail());
    // The input area follows the rows up to 360 and then stops growing; the same capped value
    // enters the window height on the next line.
    EXPECT_EQ(dialog->HeightClient(), std::min(visibleHeight, 360));
    EXPECT_EQ(dialog->Height(), 30 + std::min(visibleHeight, 360) + 57);
    // Rows start with the components' values; the question is the row's caption.
    EXPECT_EQ(dialog->Row(0)->FEdit->Text(), rtl::String(u"stary numer"));
    EXPECT_EQ(dialog->Row(0)->FLabel->Caption(), rtl::String(u"Numer umowy"));
    EXPECT_EQ(dialog->Row(2)->FCheckBox->Caption(), rtl::String(u"Oryginał"));
    EXPECT_EQ(dialog->Row(4)->FData->Date(), rtl::EncodeDate(2024, 1, 31));
    // The inputs start in the host's inactive colour; the memo is as wide as the box allows.
    EXPECT_EQ(dialog->Row(0)->FEdit->Color(), kInactive);
    EXPECT_EQ(dialog->Row(0)->FEdit->Width(), 400);
    EXPECT_EQ(dialog->Row(1)->FMemo->Width(), dialog->ScrollBox1->ClientWidth() - 16);
    EXPECT_EQ(dialog->Row(1)->FMemo->Height(), 67);
    // The silent run synchronised the hidden duplicate and wrote it.
    EXPECT_EQ(label2->Caption(), rtl::String(u"stary numer"));
}

TEST_F(FillInDialog, TypingAndSavingWritesIntoEveryComponent)
{
    // Filled inside the modal loop and checked after RUN returns; it starts false, so the test
    // fails if the timer callback does not run.
    bool focusColoursOk = false;
    whenShown([&] {
        // Qt gives keyboard focus to a widget only in the active window, and the colours follow
        // focus. Activating the window here avoids depending on a window manager.
        QApplication::setActiveWindow(dialog->Dialog());
        TAutoEditMemoPanel *edit = row(tkLabel), *note = row(tkMemo);
        typeInto(edit->FEdit->Widget(), QStringLiteral("UM/7/2024"), true);
        // Sampled now, because typing into the memo moves the focus on and turns the edit back to
        // the inactive colour.
        bool editActive = edit->FEdit->Color() == kActive;
        typeInto(note->FMemo->Widget(), QStringLiteral("pierwsza\ndruga"));
        focusColoursOk =
            editActive && edit->FEdit->Color() == kInactive && note->FMemo->Color() == kActive;
        static_cast<QCheckBox *>(row(tkCheckBox)->FCheckBox->Widget())->click();
        static_cast<QDateEdit *>(row(tkData)->FData->Widget())->setDate(QDate(2024, 3, 15));
        // Closes the dialog through Zapisz and so ends the modal loop; without it RUN would not
        // return.
        click(dialog->BBzapisz);
    });
    EXPECT_TRUE(dialog->RUN(report.get(), rtl::String(), true));
    EXPECT_FALSE(dialog->ByloAnuluj());
    EXPECT_TRUE(focusColoursOk);
    EXPECT_EQ(label1->Caption(), rtl::String(u"UM/7/2024"));
    EXPECT_EQ(label2->Caption(), rtl::String(u"UM/7/2024")); // the hidden duplicate too
    // The single newline typed into the memo comes back as CR LF, the line break used throughout
    // the answers text.
    EXPECT_EQ(memo->LinesText(), rtl::String(u"pierwsza\r\ndruga"));
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(data->Caption(), rtl::String(u"2024-03-15"));
    // Saving shows the busy sign once and hides it once, however many components are written; a
    // cancelled run leaves the count at 0.
    EXPECT_EQ(g_busyShown, 1);
    EXPECT_EQ(g_busyHidden, 1);
    // The rows stay until the next run, so the answers can be read afterwards.
    EXPECT_EQ(dialog->WarunkiStr(), rtl::String(u"<Numer umowy>=UM/7/2024\r\n"
                                                u"<Uwagi>=pierwsza\r\ndruga\r\n"
                                                u"<Oryginał>=-1\r\n"
                                                u"<Numer umowy>=UM/7/2024\r\n"
                                                u"<Data wystawienia>=2024-03-15\r\n"));
}

TEST_F(FillInDialog, CancellingOrClosingWritesNothing)
{
    struct Case {
        const char *how;
        std::function<void(TfAutoMemoDlg &)> close;
        // Anuluj and Esc set the flag, closing the window does not, although RUN returns false in
        // all three cases. A caller that needs to tell them apart has to read ByloAnuluj.
        bool byloAnuluj;
    };
    const Case cases[] = {
        {"Anuluj", [](TfAutoMemoDlg &d) { click(d.BBanuluj); }, true},
        {"Esc",
         [](TfAutoMemoDlg &d) {
             // Sent to the dialog itself, not to an input, so the outcome does not depend on which
             // row has the focus.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(d.Dialog(), &esc);
         },
         true},
        {"window closed", [](TfAutoMemoDlg &d) { d.Dialog()->close(); }, false},
    };
    for (const Case &c : cases) {
        // Starting from the opposite of the expected value means a flag left over from before the
        // run cannot pass the check.
        dialog->SetByloAnuluj(!c.byloAnuluj); // RUN clears it first
        whenShown([&] {
            // Both inputs are changed before closing, so values written by mistake would differ
            // from what expectUntouched looks for.
            typeInto(row(tkLabel)->FEdit->Widget(), QStringLiteral("nowy"));
            static_cast<QCheckBox *>(row(tkCheckBox)->FCheckBox->Widget())->click();
            c.close(*dialog);
        });
        EXPECT_FALSE(dialog->RUN(report.get(), rtl::String(), true)) << c.how;
        EXPECT_EQ(dialog->ByloAnuluj(), c.byloAnuluj) << c.how;
        expectUntouched();
        EXPECT_EQ(g_busyShown, 0) << c.how;
        // What was typed is still there to be read back.
        EXPECT_EQ(dialog->RUNSR(nullptr, rtl::String()), dialog->WarunkiStr());
    }
}

TEST_F(FillInDialog, EnterConfirmsFromAnyRowButAMemosWhereItStartsANewLine)
{
    const struct {
        const char *where;
        // A function and not a widget pointer, because RUN builds the rows anew on each pass; the
        // widget is looked up once the dialog is open.
        std::function<QWidget *()> input;
    } rows[] = {
        {"edit", [&] { return row(tkLabel)->FEdit->Widget(); }},
        {"check box", [&] { return row(tkCheckBox)->FCheckBox->Widget(); }},
        {"date", [&] { return row(tkData)->FData->Widget(); }},
    };
    for (const auto &r : rows) {
        // The previous pass saved its answers into the report. Without clearing the memo, its row
        // would open holding "a" and "b" already and the typed text would be added to them.
        label1->SetCaption(u"stary numer");
        memo->SetLinesText(rtl::String());
        bool openAfterMemoEnter = false;
        whenShown([&] {
            QApplication::setActiveWindow(dialog->Dialog());
            typeInto(row(tkMemo)->FMemo->Widget(), QStringLiteral("a\nb"));
            // Read between the two Enters: the first, inside the memo, must leave the window open,
            // while the second, in the input under test, must close it.
            openAfterMemoEnter = dialog->Dialog()->isVisible();
            typeInto(r.input(), QStringLiteral("\n"));
            // Enter closes the window at once; one it left open is cancelled, not waited on.
            if (dialog->Dialog()->isVisible())
                click(dialog->BBanuluj);
        });
        // True means the run was confirmed. The fallback click on Anuluj makes RUN return false,
        // so an Enter that was ignored fails here and does not hang the test.
        EXPECT_TRUE(dialog->RUN(report.get(), rtl::String(), true)) << r.where;
        EXPECT_TRUE(openAfterMemoEnter) << r.where;
        EXPECT_EQ(memo->LinesText(), rtl::String(u"a\r\nb")) << r.where;
        EXPECT_EQ(label2->Caption(), rtl::String(u"stary numer")) << r.where << ": written";
    }
    EXPECT_TRUE(dialog->BBzapisz->Default());
}

TEST_F(FillInDialog, DatePickerUsesThePolishCalendarWeeksFromMonday)
{
    // A silent run is enough, since it creates the date row's widgets too.
    ASSERT_TRUE(dialog->RUN(report.get(), rtl::String(), false));
    auto *edit = static_cast<QDateEdit *>(row(tkData)->FData->Widget());
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    EXPECT_EQ(edit->locale(), polish);
    ASSERT_NE(edit->calendarWidget(), nullptr);
    EXPECT_EQ(edit->calendarWidget()->locale(), polish);
    // Checked apart from the locale, because the calendar widget keeps its first day of the week
    // as a property of its own.
    EXPECT_EQ(edit->calendarWidget()->firstDayOfWeek(), Qt::Monday);
    // Whatever the machine's locale: the header shows Polish month names.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Widgets take the default locale when they are created, so a second dialog is built after the
    // switch to English; the fixture's dialog already existed and would prove nothing.
    rtl::Owned<TfAutoMemoDlg> other(new TfAutoMemoDlg(nullptr));
    ASSERT_TRUE(other->RUN(report.get(), rtl::String(), false));
    QLocale::setDefault(QLocale::system());
    // Searched by hand because row() looks only in the fixture's dialog.
    for (int32_t k = 0; k < other->RowCount(); ++k) {
        if (other->Row(k)->Typ != tkData)
            continue;
        auto *otherEdit = static_cast<QDateEdit *>(other->Row(k)->FData->Widget());
        // The standalone form is the nominative "marzec" that a calendar header needs; inside a
        // date Polish uses the genitive "marca".
        EXPECT_EQ(otherEdit->calendarWidget()->locale().standaloneMonthName(3),
                  QString::fromUtf8("marzec"));
    }
}

TEST_F(FillInDialog, WithoutADisplayTheShownRunFailsNamingTheAnswersAndWritesNothing)
{
    // SetUp sets this variable to let a shown run proceed where there is no display. Removing it
    // brings back the refusal under test.
    qunsetenv("KXRB_TEST_ANSWERS_DIALOGS");
    std::string message;
    try {
        // No closer is queued, so RUN has to throw before it enters the modal loop.
        dialog->RUN(report.get(), rtl::String(), true); // nobody could close it
    } catch (const rtl::EInvalidOperation &e) {
        // Kept for comparing after the catch, so that the variable is set again first and later
        // tests can open the dialog.
        message = e.Message().utf8();
    }
    qputenv("KXRB_TEST_ANSWERS_DIALOGS", "1");
    // The whole text is compared, including the platform name, so this expectation holds when the
    // tests run on Qt's offscreen platform.
    EXPECT_EQ(message, "Okno \"Wypełnienie pól edytowalnych formularza\" czeka na odpowiedź "
                       "użytkownika, a bez ekranu (platforma Qt \"offscreen\") nikt nie może jej "
                       "udzielić. Podaj odpowiedzi bez pokazywania okna: SetAutoAskValues przy "
                       "wyłączonym ShowAutoMemoDlg (w kxhost: --answers PLIK bez --ask).");
    expectUntouched();
    // What the message names works there: the answers given beforehand, no dialog.
    EXPECT_TRUE(dialog->RUN(report.get(), rtl::String(u"<Numer umowy>=UM/1\r\n"), false));
    EXPECT_EQ(label1->Caption(), rtl::String(u"UM/1"));
}

TEST_F(FillInDialog, RunsrReturnsTheTypedAnswersEvenWhenCancelled)
{
    whenShown([&] {
        typeInto(row(tkLabel)->FEdit->Widget(), QStringLiteral("X"));
        click(dialog->BBanuluj);
    });
    rtl::String answers = dialog->RUNSR(report.get(), rtl::String());
    EXPECT_TRUE(dialog->ByloAnuluj());
    // Pos counts from 1, so 1 means the text begins with this entry, label1's row being the first.
    // "X" was typed without replacing, hence "stary numerX".
    EXPECT_EQ(rtl::Pos(u"<Numer umowy>=stary numerX\r\n", answers.view()), 1);
}

TEST_F(FillInDialog, AnswersTextRoundTripsEveryKind)
{
    // The memo's value runs over three lines and the last starts with two spaces, so the reader
    // must neither stop at a line break nor trim.
    const rtl::String answers(u"<Numer umowy>=UM/1\r\n"
                              u"<Uwagi>=pierwsza\r\ndruga\r\n  trzecia\r\n"
                              u"<Oryginał>=-1\r\n"
                              u"<Data wystawienia>=2023-12-24\r\n");
    // Four entries go in and five come out below: the one for "Numer umowy" serves both labels,
    // and each label's row writes its own entry.
    ASSERT_TRUE(dialog->RUN(report.get(), answers, false));
    EXPECT_EQ(label1->Caption(), rtl::String(u"UM/1"));
    EXPECT_EQ(label2->Caption(), rtl::String(u"UM/1"));
    EXPECT_EQ(memo->LinesText(), rtl::String(u"pierwsza\r\ndruga\r\n  trzecia"));
    EXPECT_TRUE(check->Checked());
    // Compares the stored date, not its formatted caption.
    EXPECT_EQ(data->Data(), rtl::EncodeDate(2023, 12, 24));
    // Written back in collection order, the hidden duplicate included.
    const rtl::String written = dialog->WarunkiStr();
    EXPECT_EQ(written, rtl::String(u"<Numer umowy>=UM/1\r\n"
                                   u"<Uwagi>=pierwsza\r\ndruga\r\n  trzecia\r\n"
                                   u"<Oryginał>=-1\r\n"
                                   u"<Numer umowy>=UM/1\r\n"
                                   u"<Data wystawienia>=2023-12-24\r\n"));
    // A fresh report read from that text ends the same; an unchecked box reads back too.
    check->SetChecked(false);
    // check has just been cleared, so the second dialog must take -1 from the text to write the
    // same five entries again.
    rtl::Owned<TfAutoMemoDlg> second(new TfAutoMemoDlg(nullptr));
    ASSERT_TRUE(second->RUN(report.get(), written, false));
    EXPECT_EQ(second->WarunkiStr(), written);
    // Numbers and words are both accepted and case differs between the samples. Together with the
    // -1 that the dialog itself writes, these are the spellings the tests rely on.
    struct {
        const char16_t *value;
        bool checked;
    } booleans[] = {{u"0", false}, {u"1", true}, {u"True", true}, {u"false", false}};
    for (auto &b : booleans) {
        // The entry ends without a line break, which is allowed for the last one. Questions absent
        // from the text keep the values the components have.
        ASSERT_TRUE(dialog->RUN(report.get(), u"<Oryginał>=" + rtl::String(b.value), false));
        EXPECT_EQ(check->Checked(), b.checked) << rtl::String(b.value).utf8();
    }
}

TEST_F(FillInDialog, MemoLineLookingLikeAnEntryStartsOne)
{
    // The memo meant "a" CR LF "<Numer umowy>=b"; the reader cannot tell.
    ASSERT_TRUE(dialog->RUN(report.get(), u"<Uwagi>=a\r\n<Numer umowy>=b\r\n", false));
    // The second line starts with "<" and contains ">=", so it opens a new entry: the memo is left
    // with "a" and the label gets "b". A memo holding such a line therefore does not survive a
    // round trip.
    EXPECT_EQ(memo->LinesText(), rtl::String(u"a"));
    EXPECT_EQ(label1->Caption(), rtl::String(u"b"));
}

TEST(AnswersText, EachEntryIsAppliedOnceWithItsWholeValue)
{
    using Calls = std::vector<std::pair<std::u16string, std::u16string>>;
    // The break that ends an entry is not part of its value, while blank lines inside it are. Text
    // before the first entry is added to an empty value, each line preceded by CR LF, so "x" and
    // "y" give "\r\nx\r\ny" and a lone blank line gives "\r\n". Empty text has no lines and yields
    // no call.
    const struct {
        const char16_t *text;
        Calls calls;
    } cases[] = {
        {u"", {}},
        {u"<A>=1\r\n", {{u"A", u"1"}}},
        {u"<A>=1\r\n<B>=2", {{u"A", u"1"}, {u"B", u"2"}}},
        {u"<M>=a\r\nb\r\n\r\nc\r\n<B>=", {{u"M", u"a\r\nb\r\n\r\nc"}, {u"B", u""}}},
        // LF alone and CR alone end lines too.
        {u"<M>=a\nb\rc\n<B>=2\n", {{u"M", u"a\r\nb\r\nc"}, {u"B", u"2"}}},
        // Lines before the first entry belong to an entry without a question.
        {u"x\r\ny\r\n<A>=1", {{u"", u"\r\nx\r\ny"}, {u"A", u"1"}}},
        {u"\r\n", {{u"", u"\r\n"}}},
        // The first ">=" ends the question; a line not starting with "<" continues the value.
        {u"<A>=b>=c\r\n <B>=2\r\n", {{u"A", u"b>=c\r\n <B>=2"}}},
        {u"<A>=1\r\n<A>=2\r\n", {{u"A", u"1"}, {u"A", u"2"}}},
    };
    for (const auto &c : cases) {
        Calls calls;
        // The callback receives entries in text order and repeated questions are not merged, so
        // "the last answer wins" is up to whoever applies them.
        AutoMemoAnswers::ReadAnswers(c.text, [&](const rtl::String &q, const rtl::String &v) {
            calls.emplace_back(q.str(), v.str());
        });
        EXPECT_EQ(calls, c.calls) << rtl::String(c.text).utf8();
    }
}

TEST_F(FillInDialog, LongAnswersAreAppliedWhole)
{
    // A memo answer of many lines, then answers repeated many times: the memo gets every
    // line, each question the last of its answers.
    std::u16string text = u"<Uwagi>=";
    // Kept apart from text so the memo can be compared with exactly what was put in.
    std::u16string lines;
    // The first line gets no break in front, so 2000 lines are joined by 1999 breaks and
    // Lines()->Count() must be 2000.
    for (int k = 0; k < 2000; ++k)
        lines += (k ? u"\r\nwiersz " : u"wiersz ") + rtl::IntToStr(k).str();
    text += lines + u"\r\n";
    // The last pass has k = 2999, which is odd: the box ends on -1, checked, and the labels on
    // N2999. Stopping early or keeping the first answer would show N0 or a lower number.
    for (int k = 0; k < 3000; ++k)
        text += u"<Numer umowy>=N" + rtl::IntToStr(k).str() + u"\r\n<Oryginał>=" +
                (k % 2 ? u"-1" : u"0") + u"\r\n";
    ASSERT_TRUE(dialog->RUN(report.get(), rtl::String(text), false));
    EXPECT_EQ(memo->LinesText(), rtl::String(lines));
    EXPECT_EQ(memo->Lines()->Count(), 2000);
    EXPECT_EQ(label1->Caption(), rtl::String(u"N2999"));
    EXPECT_EQ(label2->Caption(), rtl::String(u"N2999"));
    EXPECT_TRUE(check->Checked());
}

TEST_F(FillInDialog, ComponentsAtOneSpotAreTakenLastFirst)
{
    // Same top and left (and tops that round together in the 32-bit key): the object added
    // later is asked first, as it always was.
    auto *first = add<TppLabelAsk>(u"Pierwszy", 70, 5);
    auto *second = add<TppLabelAsk>(u"Drugi", 70, 5);
    // Near 70 neighbouring 32-bit floats are about 0.0000076 apart, so 70.0000001 rounds to 70 and
    // ties with the other two. Compared as doubles it would be placed last instead of first.
    auto *third = add<TppLabelAsk>(u"Trzeci", 70.0000001, 5);
    ASSERT_TRUE(dialog->RUN(report.get(), rtl::String(), false));
    std::vector<engine::TppComponent *> order;
    for (int32_t k = 0; k < dialog->RowCount(); ++k)
        order.push_back(dialog->RowComponent(k));
    // Newest first among equals: third, second, first. Replacing the sort or its key must keep
    // this order, or users would be asked in a different sequence.
    const std::vector<engine::TppComponent *> tail(order.end() - 3, order.end());
    EXPECT_EQ(tail, (std::vector<engine::TppComponent *>{third, second, first}));
}

TEST_F(FillInDialog, UnknownQuestionsAreIgnored)
{
    // "bez wpisu" has no "<" and so continues the value of "Nieznane"; "<>=y" is an entry with an
    // empty question. Neither matches a component, and the run still succeeds.
    ASSERT_TRUE(dialog->RUN(report.get(), u"<Nieznane>=x\r\nbez wpisu\r\n<>=y\r\n", false));
    EXPECT_EQ(label1->Caption(), rtl::String(u"stary numer"));
    EXPECT_EQ(memo->LinesText(), rtl::String());
}

TEST_F(FillInDialog, BadValueRaisesConversionErrorWithTheDialogFreed)
{
    // The third case shows that a check box gets the whole value "1\r\nx" and rejects it, where
    // taking the first line alone would have accepted it.
    const struct {
        const char16_t *answers;
        const char *what;
    } cases[] = {
        {u"<Oryginał>=tak\r\n", "check box"},
        {u"<Data wystawienia>=2024-13-45\r\n", "date"},
        {u"<Oryginał>=1\r\nx\r\n", "check box continued on a second line"},
    };
    for (auto &c : cases) {
        bool caught = false;
        try {
            // Declared inside the try block, so unwinding destroys the dialog before the handler
            // runs; its destructor must cope with a run that was cut short.
            rtl::Owned<TfAutoMemoDlg> once(new TfAutoMemoDlg(nullptr));
            // Asks for the window but queues nothing to close it, so the conversion has to fail
            // before the modal loop starts.
            once->RUN(report.get(), rtl::String(c.answers), true);
        } catch (const rtl::EConvertError &) {
            caught = true; // the dialog is gone by now
        }
        EXPECT_TRUE(caught) << c.what;
        // A bad answer must leave the whole report as it was, so values are converted before
        // anything is written.
        expectUntouched();
    }
}

TEST_F(FillInDialog, ReportWithoutPromptsAsksNothing)
{
    rtl::Owned<engine::TppReport> empty(new engine::TppReport(nullptr));
    empty->CreateDefaultBands();
    // A plain label carries no question, so the report has content but nothing to ask. The band
    // owns the label.
    new engine::TppLabel(empty->Detail());
    bool shown = false;
    QTimer probe;
    // A zero-interval timer fires whenever an event loop spins, so a modal loop started by one of
    // the runs below would be noticed here.
    QObject::connect(&probe, &QTimer::timeout, [&] { shown = shown || dialog->Modal(); });
    probe.start(0);
    // With nothing to ask RUN returns false even when answers are given and the window is
    // requested; a null report gives the same result two lines down.
    EXPECT_FALSE(dialog->RUN(empty.get(), u"<a>=b\r\n", true));
    EXPECT_EQ(dialog->RUNSR(empty.get(), rtl::String()), rtl::String());
    EXPECT_FALSE(dialog->RUN(nullptr, rtl::String(), false));
    EXPECT_FALSE(shown);
}

TEST_F(FillInDialog, WindowGrowsUpToTheInputAreaThenScrolls)
{
    // Tops 100 to 111 and different questions give twelve more visible rows; with the fixture's
    // four that makes sixteen, enough to pass the 360 limit.
    for (int k = 0; k < 12; ++k)
        add<TppLabelAsk>(u"Pytanie " + rtl::IntToStr(k), 100 + k, 0);
    ASSERT_TRUE(dialog->RUN(report.get(), rtl::String(), false));
    EXPECT_EQ(dialog->HeightClient(), 360);
    EXPECT_EQ(dialog->Height(), 30 + 360 + 57);
    EXPECT_TRUE(dialog->ScrollBox1->VertScrollBarShown());
    // Confirms that the bar is there because the content really is taller than the box.
    EXPECT_GT(dialog->ScrollBox1->ContentHeight(), dialog->ScrollBox1->ClientHeight());
    // The bar narrows the rows; the memo keeps its margins.
    EXPECT_EQ(row(tkMemo)->Width(), dialog->ScrollBox1->ClientWidth());
    EXPECT_EQ(row(tkMemo)->FMemo->Width(), dialog->ScrollBox1->ClientWidth() - 16);
}

// Not a check: with KXRB_SCREENSHOT_DIR set (and a display, e.g. under xvfb-run with
// QT_QPA_PLATFORM=xcb) it saves pictures of the dialog as shown.
TEST_F(FillInDialog, Screenshots)
{
    QString dir = qEnvironmentVariable("KXRB_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "KXRB_SCREENSHOT_DIR not set";
    // Saves the window as the screen shows it. processEvents first lets pending painting finish.
    auto shoot = [&](const QString &name) {
        QApplication::processEvents();
        QWidget *w = dialog->Dialog();
        QPixmap shot = w->screen()->grabWindow(w->winId());
        // Some platforms cannot read the screen and return nothing, and on a scaled display the
        // picture's pixel size differs from the widget's size; in both cases the widget draws
        // itself instead.
        if (shot.isNull() || shot.size() != w->size())
            shot = w->grab();
        EXPECT_TRUE(shot.save(QDir(dir).filePath(name)));
    };
    whenShown([&] {
        QApplication::setActiveWindow(dialog->Dialog());
        typeInto(row(tkLabel)->FEdit->Widget(), QStringLiteral("/7/2024"));
        typeInto(row(tkMemo)->FMemo->Widget(), QStringLiteral("Dostawa w dwóch\nczęściach"));
        // The delay leaves the open window time to be laid out and painted. The references stay
        // valid because RUN does not return until the click on Anuluj at the end of this callback.
        QTimer::singleShot(300, qApp, [&] {
            shoot(QStringLiteral("fill_in_dialog.png"));
            // The date picker's calendar as it drops down.
            QCalendarWidget *calendar =
                static_cast<QDateEdit *>(row(tkData)->FData->Widget())->calendarWidget();
            // The calendar has not been dropped down, so it is given its preferred size before
            // being drawn.
            calendar->resize(calendar->sizeHint());
            EXPECT_TRUE(calendar->grab().save(QDir(dir).filePath("fill_in_calendar.png")));
            click(dialog->BBanuluj);
        });
    });
    dialog->RUN(report.get(), rtl::String(), true);

    // Ten more label rows below the fixture's, to bring the scroll bar into the second picture.
    for (int k = 0; k < 10; ++k)
        add<TppLabelAsk>(u"Pozycja " + rtl::IntToStr(k + 1), 100 + k, 0);
    whenShown([&] {
        QApplication::setActiveWindow(dialog->Dialog());
        // The lowest row is the label added last, so its FEdit is the input in use.
        QWidget *last = dialog->Row(dialog->RowCount() - 1)->FEdit->Widget();
        typeInto(last, QStringLiteral("ostatnia"));
        // Scrolls the last row into view, so that the picture shows the list at its end.
        dialog->ScrollBox1->ScrollArea()->ensureWidgetVisible(last);
        QTimer::singleShot(300, qApp, [&] {
            shoot(QStringLiteral("fill_in_dialog_scrolling.png"));
            click(dialog->BBanuluj);
        });
    });
    dialog->RUN(report.get(), rtl::String(), true);
}
