// The standard print dialog: it starts from the report's settings, hands back the user's
// choices on "OK", nothing on "Anuluj", and the report prints where the user chose; devices
// go by Polish names; without a display the print fails at once rather than waiting. (An
// executable of its own: making a report registers the standard palette, which the registry
// tests expect empty.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/devices/TppDevice.h"
#include "engine/forms/FormsApplication.h"
#include "engine/registry/DialogRegistry.h"
#include "engine/registry/StandardDialogs.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppPrinterSetup.h"
#include "engine/report/TppReport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{

QString q(const char16_t *s)
{
    // No length is passed, so the text must end with a zero, as a literal does.
    return QString::fromUtf16(s);
}

// Runs answer on the modal print dialog as soon as it is shown.
void whenShown(std::function<void(QWidget *)> answer)
{
    // ShowModal blocks its caller, so the answer has to come from the event loop that runs inside
    // it. Call whenShown before opening the dialog; the timer then looks for it every 10 ms.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // With no modal window yet, or with a different one, the timer is left running and looks
        // again at the next tick.
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("ppPrintDialog"))
            return;
        // The timer is stopped before answering, so an event loop run by the answer cannot start
        // it a second time. It is released with deleteLater because this code runs inside the
        // timer's own signal.
        timer->stop();
        timer->deleteLater();
        answer(w);
    });
    timer->start();
}

void press(QWidget *dialog, const QString &caption)
{
    // The caption must equal the button's whole text, including any "&" that marks a shortcut key.
    // Only the first match is clicked.
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == caption) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

class PrintDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Qt reads the platform name when the application object is created, so this has to come
        // before EnsureQApplication.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The tests answer the dialog themselves (whenShown).
        qputenv("KXRB_TEST_ANSWERS_DIALOGS", "1");
        EnsureQApplication();
        // The process id in the name keeps test processes running at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("kxrb_print_dialog_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        report = std::make_unique<TppReport>(nullptr);
        report->CreateDefaultBands();
        auto *label = report->Detail()->Add<TppLabel>();
        label->SetCaption(rtl::String(u"Zażółć gęślą jaźń"));
        label->SetBounds(0, 0, 60, 6);
        // The tests rely on these two starting values: the dialog must open with them, and
        // raport.pdf must be missing whenever the user cancels or picks another file.
        report->SetDeviceType(rtl::String(u"PDF"));
        report->SetTextFileName(rtl::String((dir / "raport.pdf").u16string()));
    }
    void TearDown() override
    {
        // The report goes first, before the directory its output is written to.
        report.reset();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<TppReport> report;
};

TEST_F(PrintDialogTest, StartsFromTheReportAndHandsBackTheChoices)
{
    TppPrintDialog dialog(nullptr);
    dialog.SetReport(report.get());
    const fs::path chosen = dir / "wydruk.txt";
    bool seen = false;
    // Capturing the locals by reference works because the answer runs inside the ShowModal call
    // below, while they still exist.
    whenShown([&](QWidget *w) {
        auto *device = w->findChild<QComboBox *>(QStringLiteral("deviceCombo"));
        auto *file = w->findChild<QLineEdit *>(QStringLiteral("fileEdit"));
        auto *copies = w->findChild<QSpinBox *>(QStringLiteral("copiesSpin"));
        ASSERT_TRUE(device && file && copies);
        // Each entry carries the device type as its data and the Polish name as its text; the type
        // is what gets back to the report.
        EXPECT_EQ(device->currentData().toString(), QStringLiteral("PDF"));
        EXPECT_EQ(device->currentText(), q(u"Plik PDF"));
        EXPECT_EQ(file->text().toStdU16String(), (dir / "raport.pdf").u16string());
        EXPECT_TRUE(file->isEnabled());
        EXPECT_FALSE(copies->isEnabled()) << "copies belong to the printer";
        // The entry is found by its type, so neither the order of the list nor the Polish wording
        // matters here.
        device->setCurrentIndex(device->findData(QStringLiteral("ReportTextFile")));
        file->setText(QString::fromStdU16String(chosen.u16string()));
        // Proves that the checks above really ran; they would be skipped silently if ShowModal
        // returned without the dialog being answered.
        seen = true;
        // With KXRB_SCREENSHOT_DIR set it also leaves a picture of the dialog as shown.
        if (const QString shots = qEnvironmentVariable("KXRB_SCREENSHOT_DIR"); !shots.isEmpty())
            w->grab().save(shots + QStringLiteral("/print_dialog.png"));
        press(w, QStringLiteral("OK"));
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(seen);
    // The choices are read from the dialog itself here; the tests below go through Print and look
    // at the report instead.
    EXPECT_EQ(dialog.DeviceType(), u"ReportTextFile");
    EXPECT_EQ(dialog.FileName().view(), chosen.u16string());
}

TEST_F(PrintDialogTest, AnulujChangesNothingAndStopsThePrint)
{
    // Print opens the dialog itself in this mode, so the answer is arranged before the call.
    // Cancelling makes Print return normally, without an exception and without a file.
    report->SetShowPrintDialog(true);
    whenShown([](QWidget *w) { press(w, q(u"Anuluj")); });
    report->Print();
    EXPECT_EQ(report->DeviceType(), u"PDF");
    EXPECT_FALSE(fs::exists(dir / "raport.pdf"));
}

TEST_F(PrintDialogTest, TheReportPrintsWhereTheUserChose)
{
    ASSERT_NE(DialogClass(rtl::String(u"TppCustomPrintDialog")), nullptr)
        << "the engine registers its own print dialog";
    report->SetShowPrintDialog(true);
    const fs::path chosen = dir / "wybrany.txt";
    whenShown([&](QWidget *w) {
        auto *device = w->findChild<QComboBox *>(QStringLiteral("deviceCombo"));
        device->setCurrentIndex(device->findData(QStringLiteral("ReportTextFile")));
        w->findChild<QLineEdit *>(QStringLiteral("fileEdit"))
            ->setText(QString::fromStdU16String(chosen.u16string()));
        press(w, QStringLiteral("OK"));
    });
    report->Print();
    EXPECT_EQ(report->DeviceType(), u"ReportTextFile");
    // The starting file must not appear either: the choice replaces the report's own target rather
    // than adding a second one.
    EXPECT_FALSE(fs::exists(dir / "raport.pdf"));
    // An ASSERT, because file_size throws when the file does not exist.
    ASSERT_TRUE(fs::exists(chosen));
    EXPECT_GT(fs::file_size(chosen), 0u);
}

TEST_F(PrintDialogTest, DevicesGoByPolishNamesAndAHostsOwnTypeByItsType)
{
    // The factory may return null because the dialog is cancelled and nothing is printed: the type
    // only has to appear in the list.
    RegisterDevice(rtl::String(u"Faks"), [](rtl::TComponent *) -> TppDevice * { return nullptr; });
    TppPrintDialog dialog(nullptr);
    dialog.SetReport(report.get());
    std::map<QString, QString> shown;
    whenShown([&](QWidget *w) {
        auto *device = w->findChild<QComboBox *>(QStringLiteral("deviceCombo"));
        // Collecting into a map keyed by type leaves the order of the entries out of the
        // comparison.
        for (int i = 0; i < device->count(); ++i)
            shown[device->itemData(i).toString()] = device->itemText(i);
        press(w, q(u"Anuluj"));
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    // Devices are registered for the whole process, so this one is removed before the checks and
    // does not show up in other tests.
    UnregisterDevice(rtl::String(u"Faks"));
    const std::map<QString, QString> expected = {
        {q(u"Screen"), q(u"Ekran (podgląd)")},
        {q(u"Printer"), q(u"Drukarka")},
        {q(u"PDF"), q(u"Plik PDF")},
        {q(u"TextFile"), q(u"Plik tekstowy (dane)")},
        {q(u"ReportTextFile"), q(u"Plik tekstowy (wydruk)")},
        {q(u"Archive"), q(u"Archiwum raportu")},
        {q(u"Faks"), q(u"Faks")},
    };
    // Whole maps are compared, so a device that is missing or one too many fails the test as well
    // as a wrong name. "Faks" has no Polish name of its own and appears under its type.
    EXPECT_EQ(shown, expected);
}

TEST_F(PrintDialogTest, WithoutADisplayThePrintFailsAtOnceNamingShowPrintDialog)
{
    // This variable tells the engine that a test will answer. Without it the offscreen platform
    // counts as having no user.
    qunsetenv("KXRB_TEST_ANSWERS_DIALOGS");
    report->SetShowPrintDialog(true);
    std::string message;
    try {
        report->Print(); // were the dialog shown, nobody would close it
    } catch (const rtl::EInvalidOperation &e) {
        // If Print does not throw, the message stays empty and the comparison below fails.
        message = e.Message().utf8();
    }
    // Set again before the checks, so the environment is restored whatever they find.
    qputenv("KXRB_TEST_ANSWERS_DIALOGS", "1");
    EXPECT_EQ(message, "Okno \"Drukowanie\" czeka na odpowiedź użytkownika, a bez ekranu "
                       "(platforma Qt \"offscreen\") nikt nie może jej udzielić. Drukuj bez okna "
                       "drukowania: ShowPrintDialog wyłączone (w kxhost: bez --print-dialog).");
    EXPECT_FALSE(fs::exists(dir / "raport.pdf"));
    // Switched off, the same report prints.
    report->SetShowPrintDialog(false);
    report->Print();
    EXPECT_TRUE(fs::exists(dir / "raport.pdf"));
}

} // namespace
