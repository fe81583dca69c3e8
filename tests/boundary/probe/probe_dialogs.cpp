// Probe entry points for the fill-in dialog: prompted components placed on a report behind its
// interface, their values read back, and a scripted user for the dialog's modal loop.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <string_view>

#include "components/RBKomponenty.h"
#include "engine/forms/FormsApplication.h"
#include "kxrb/exports.h"
#include "report/kxReport.h"

namespace
{

struct ScriptedUser {
    QString typed;
    QString button;
    int answered = 0;
    QTimer *timer = nullptr;
};

ScriptedUser &user()
{
    static ScriptedUser u;
    return u;
}

// Types into the first edit of the modal dialog that is showing and presses the button;
// keeps polling until a modal dialog is there.
void answerModalDialog()
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog)
        return;
    ScriptedUser &u = user();
    u.timer->stop();
    ++u.answered;
    if (!u.typed.isNull())
        if (auto *edit = dialog->findChild<QLineEdit *>())
            edit->setText(u.typed);
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == u.button) {
            b->click();
            return;
        }
}

} // namespace

// Adds a prompted component of the given kind ("label", "memo", "check", "date") with the
// question (ASCII) at top/left (millimetres) to the detail band of the report behind intf.
// Answers the component as an opaque handle, null for a foreign interface or unknown kind.
extern "C" KXRB_API void *kxProbeAddPrompted(iTkxReport *intf, const char *kind,
                                             const char *question, double top, double left)
{
    TkxReport *r = TkxReport::FromInterface(intf);
    if (!r)
        return nullptr;
    if (!r->Detail())
        r->CreateDefaultBands();
    engine::TppBand *band = r->Detail();
    const rtl::AnsiString ask = rtl::AnsiString::fromString(rtl::String::fromUtf8(question).view());
    const std::string_view k(kind);
    engine::TppComponent *c = nullptr;
    auto place = [&](auto *p) {
        p->SetTekstAsk(ask);
        c = p;
    };
    if (k == "label")
        place(new TppLabelAsk(band));
    else if (k == "memo")
        place(new TppMemoAsk(band));
    else if (k == "check")
        place(new TppCheckBoxAsk(band));
    else if (k == "date")
        place(new TppDataAsk(band));
    if (!c)
        return nullptr;
    c->SetTop(top);
    c->SetLeft(left);
    return c;
}

// The value a prompted component would print, as the answers text writes it: caption, memo
// text, "-1"/"0", the date caption.
extern "C" KXRB_API void kxProbePromptedValue(void *component, KxStr *result)
{
    auto *c = static_cast<rtl::TObject *>(component);
    rtl::String v;
    if (auto *check = dynamic_cast<TppCheckBoxAsk *>(c))
        v = rtl::String(check->Checked() ? u"-1" : u"0");
    else if (auto *memo = dynamic_cast<TppMemoAsk *>(c))
        v = memo->LinesText();
    else if (auto *label = dynamic_cast<engine::TppLabel *>(c))
        v = label->Caption();
    kxStrAssign(result, v.kx());
}

// Arms the scripted user for the next modal dialog: it types `typed` (UTF-8, null: nothing)
// into the dialog's first edit and presses the button captioned `button` (UTF-8).
extern "C" KXRB_API void kxProbeArmDialogUser(const char *typed, const char *button)
{
    engine::EnsureQApplication();
    // Someone answers now: the library may show its modal dialogs on the offscreen platform.
    qputenv("KXRB_TEST_ANSWERS_DIALOGS", "1");
    ScriptedUser &u = user();
    u.typed = typed ? QString::fromUtf8(typed) : QString();
    u.button = QString::fromUtf8(button);
    u.answered = 0;
    if (!u.timer) {
        u.timer = new QTimer(qApp);
        QObject::connect(u.timer, &QTimer::timeout, &answerModalDialog);
    }
    u.timer->start(10);
}

// Disarms the scripted user; answers how many dialogs it handled since it was armed.
extern "C" KXRB_API int32_t kxProbeDisarmDialogUser()
{
    ScriptedUser &u = user();
    if (u.timer) {
        delete u.timer;
        u.timer = nullptr;
    }
    qunsetenv("KXRB_TEST_ANSWERS_DIALOGS");
    return u.answered;
}
