// The standard dialogs with Qt widgets. Widgets are made only when a dialog is shown, so a
// dialog object costs nothing until then and works without a QApplication.
#include "engine/registry/StandardDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "engine/devices/TppDevice.h"
#include "engine/forms/FormsApplication.h"
#include "engine/registry/EngineHooks.h"
#include "engine/report/TppPrinterSetup.h"
#include "engine/report/TppReport.h"
#include "rtl/messageloop.h"

namespace engine
{

namespace
{

// Implements the three standard dialogs and turns what the user did into the engine's mr results.
// The error question and the print dialog build their widgets inside ShowModal and run them
// through ExecModal. The progress dialog instead keeps its window between calls and waits in a
// loop of its own, in which the print job also runs. The print dialog reads its starting values
// from the report and passes the choices on through its setters only after "OK".
QString toQ(const rtl::String &s)
{
    return QString::fromUtf16(s.c_str(), s.length());
}

rtl::String fromQ(const QString &s)
{
    return rtl::String(
        std::u16string_view(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())));
}

// A dialog can only be answered with a real window system and an application object.
bool canInteract()
{
    // The cast fails both when there is no application object and when it is not a QApplication,
    // which widgets require.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}

} // namespace

RTL_DEFINE_CLASS(TppTemplateErrorDialog, TppCustomTemplateErrorDialog, u"ppTmplDlg",
                 [](kxrb::ClassBuilder &) {})

TppTemplateErrorDialog::TppTemplateErrorDialog(rtl::TComponent *owner)
    : TppCustomTemplateErrorDialog(owner)
{
}

int TppTemplateErrorDialog::ShowModal()
{
    if (!canInteract())
        return mrStopReading;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Błąd odczytu szablonu"),
                    toQ(GetErrorMessage()));
    // Both "Tak" buttons have YesRole, so the answer is told apart below by comparing button
    // pointers, not roles.
    QPushButton *yes = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton *yesAll = box.addButton(QStringLiteral("Tak dla wszystkich"), QMessageBox::YesRole);
    QPushButton *abort = box.addButton(QStringLiteral("Przerwij"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Closing the box with Escape counts as "Przerwij" and so ends in mrStopReading.
    box.setEscapeButton(abort);
    ExecModal(box, u"Błąd odczytu szablonu", {});
    if (box.clickedButton() == yesAll)
        return mrIgnoreAll;
    if (box.clickedButton() == yes)
        return mrIgnoreThis;
    return mrStopReading;
}

// The label and the button are children of the dialog, which deletes them; the raw pointers are
// valid as long as this struct lives.
struct TppCancelDialog::Window {
    QDialog dialog;
    QLabel *progress = nullptr;
    QPushButton *cancel = nullptr;
};

RTL_DEFINE_CLASS(TppCancelDialog, TppCustomCancelDialog, u"ppProgress", [](kxrb::ClassBuilder &) {})

TppCancelDialog::TppCancelDialog(rtl::TComponent *owner) : TppCustomCancelDialog(owner) {}

// Defined here, where Window is complete, because destroying the unique_ptr needs the full type.
TppCancelDialog::~TppCancelDialog() = default;

// Builds the window at most once. Without a QApplication m_window stays null, which is why Show,
// Hide and SetPrintProgress test it.
void TppCancelDialog::ensureWindow()
{
    if (m_window || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_window = std::make_unique<Window>();
    QDialog &d = m_window->dialog;
    d.setWindowTitle(QStringLiteral("Drukowanie..."));
    auto *layout = new QVBoxLayout(&d);
    // Picks up progress text set before the window existed; SetPrintProgress stores it in the base
    // class either way.
    m_window->progress = new QLabel(toQ(PrintProgress()), &d);
    m_window->cancel = new QPushButton(QStringLiteral("Anuluj"), &d);
    layout->addWidget(new QLabel(QStringLiteral("Drukowanie..."), &d));
    layout->addWidget(m_window->progress);
    layout->addWidget(m_window->cancel);
    // A click only records the request and does not end ShowModal: the job has to notice
    // CancelRequested and finish. The disabled button shows that the request was taken.
    QObject::connect(m_window->cancel, &QPushButton::clicked, [this] {
        RequestCancel();
        m_window->cancel->setEnabled(false);
    });
}

// The wait ends when CloseModal sets m_closed or when the timer's handler has returned, even if it
// never called CloseModal. ppShowModal arms that timer; if ShowModal is called without it, only
// CloseModal ends the loop.
int TppCancelDialog::ShowModal()
{
    // Must be cleared before the loop, or a second run would end at once on the flag left by the
    // first.
    m_closed = false;
    Show();
    // Wait in our own loop rather than QDialog::exec: the job runs in the rtl timer and must
    // see the cancel button's clicks through the same ProcessMessages.
    while (!m_closed && !ShowModalHandlerDone()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        rtl::ProcessMessages();
        // Tested again because the whole job may have run inside ProcessMessages; the pause is
        // then skipped. Otherwise it keeps the loop from spinning.
        if (!m_closed && !ShowModalHandlerDone())
            rtl::Sleep(5);
    }
    Hide();
    // CloseModal turns mrNone into mrOk, so mrNone here means that no result was set; the cancel
    // request then decides.
    if (ModalResult() == mrNone)
        SetModalResult(CancelRequested() ? mrCancel : mrOk);
    return ModalResult();
}

void TppCancelDialog::Show()
{
    ensureWindow();
    if (m_window)
        m_window->dialog.show();
}

void TppCancelDialog::Hide()
{
    if (m_window)
        m_window->dialog.hide();
}

void TppCancelDialog::CloseModal(int modalResult)
{
    TppCustomCancelDialog::CloseModal(modalResult);
    m_closed = true;
}

void TppCancelDialog::SetPrintProgress(const rtl::String &text)
{
    TppCustomCancelDialog::SetPrintProgress(text);
    if (m_window)
        m_window->progress->setText(toQ(text));
}

RTL_DEFINE_CLASS(TppPrintDialog, TppCustomPrintDialog, u"ppPDlg", [](kxrb::ClassBuilder &) {})

namespace
{

// What the print dialog shows for a device type; a device the host registered under a type
// of its own shows that type.
rtl::String deviceCaption(const rtl::String &type)
{
    static const struct {
        std::u16string_view type, caption;
    } kCaptions[] = {
        {u"Screen", u"Ekran (podgląd)"},
        {u"Printer", u"Drukarka"},
        {u"PDF", u"Plik PDF"},
        {u"TextFile", u"Plik tekstowy (dane)"},
        {u"ReportTextFile", u"Plik tekstowy (wydruk)"},
        {u"Archive", u"Archiwum raportu"},
    };
    for (const auto &c : kCaptions)
        if (sameName(type.view(), c.type))
            return c.caption;
    return type;
}

constexpr std::u16string_view kCaption = u"Drukowanie";
constexpr std::u16string_view kSilencedBy =
    u"Drukuj bez okna drukowania: ShowPrintDialog wyłączone (w kxhost: bez --print-dialog).";
} // namespace

TppPrintDialog::TppPrintDialog(rtl::TComponent *owner) : TppCustomPrintDialog(owner) {}

// Without a report it answers mrOk and calls no setter. Otherwise it fills the widgets from the
// report, runs the dialog and hands the choices on.
int TppPrintDialog::ShowModal()
{
    TppReport *report = Report();
    if (!report)
        return mrOk;
    // Before any widget is made: where nobody can answer, this is an error, not a wait.
    RequireDisplayForModal(kCaption, kSilencedBy);

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("ppPrintDialog"));
    dialog.setWindowTitle(toQ(kCaption));
    dialog.setMinimumWidth(420);
    auto *form = new QFormLayout;

    auto *device = new QComboBox(&dialog);
    device->setObjectName(QStringLiteral("deviceCombo"));
    // The users see Polish names; the device type each stands for is the item's data.
    for (const rtl::String &type : DeviceTypes())
        device->addItem(toQ(deviceCaption(type)), toQ(type));
    const rtl::String current = report->DeviceType();
    // Matches on the item data, not the Polish caption. If no device matches, the combo box stays
    // on its first item.
    for (int i = 0; i < device->count(); ++i)
        if (sameName(fromQ(device->itemData(i).toString()).view(), current.view()))
            device->setCurrentIndex(i);
    form->addRow(QStringLiteral("Drukuj do:"), device);

    auto *printer = new QComboBox(&dialog);
    printer->setObjectName(QStringLiteral("printerCombo"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    printer->addItems(printers);
    if (printers.isEmpty()) {
        printer->addItem(QStringLiteral("(brak drukarek)"));
        printer->setEnabled(false);
    } else {
        QString wanted = toQ(report->PrinterSetup()->PrinterName());
        // An empty name or "Default" means the system's default printer. The search below ignores
        // case, and an unknown name leaves the first printer selected.
        if (wanted.isEmpty() || wanted.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
            wanted = QPrinterInfo::defaultPrinterName();
        if (const int i = printer->findText(wanted, Qt::MatchFixedString); i >= 0)
            printer->setCurrentIndex(i);
    }
    form->addRow(QStringLiteral("Drukarka:"), printer);

    auto *copies = new QSpinBox(&dialog);
    copies->setObjectName(QStringLiteral("copiesSpin"));
    copies->setRange(1, 999);
    // Keeps the value within the spin box's range: 0 copies shows as 1, and the box itself limits
    // 1500 to 999.
    copies->setValue(std::max(1, int(report->PrinterSetup()->Copies())));
    form->addRow(QStringLiteral("Liczba kopii:"), copies);

    auto *file = new QLineEdit(&dialog);
    file->setObjectName(QStringLiteral("fileEdit"));
    form->addRow(QStringLiteral("Plik:"), file);

    // The printer and the file belong to different kinds of device: only the one that
    // applies can be edited.
    auto follow = [&, report] {
        const rtl::String type = fromQ(device->currentData().toString());
        const bool toPrinter = sameName(type.view(), u"Printer");
        const bool archive = sameName(type.view(), u"Archive");
        const bool screen = sameName(type.view(), u"Screen");
        // The second test keeps the "(brak drukarek)" placeholder disabled even for the printer
        // device, so it is never read back as a printer name.
        printer->setEnabled(toPrinter && !printers.isEmpty());
        copies->setEnabled(toPrinter);
        file->setEnabled(!toPrinter && !screen);
        // Runs on each device change, so the field is refilled from the report and typed text is
        // not carried over to another device.
        file->setText(toQ(archive ? report->ArchiveFileName() : report->TextFileName()));
    };
    // Called once by hand because the signal reports only later changes, and the starting device
    // was selected before the connection was made.
    follow();
    QObject::connect(device, &QComboBox::currentIndexChanged, &dialog, follow);

    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);

    if (ExecModal(dialog, kCaption, kSilencedBy) != QDialog::Accepted)
        return mrCancel;
    SetDeviceType(fromQ(device->currentData().toString()));
    // The enabled state set by follow tells which settings apply to the chosen device. "PDF"
    // passes on only the device type and the file name, "Screen" only the device type.
    if (copies->isEnabled())
        SetCopies(copies->value());
    if (printer->isEnabled())
        SetPrinterName(fromQ(printer->currentText()));
    if (file->isEnabled())
        SetFileName(fromQ(file->text()));
    return mrOk;
}

} // namespace engine
