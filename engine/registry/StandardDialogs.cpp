// The standard dialogs with Qt widgets. Widgets are made only when a dialog is shown, so a
// dialog object costs nothing until then and works without a QApplication.
#include "engine/registry/StandardDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "rtl/messageloop.h"

namespace engine
{

namespace
{

QString toQ(const rtl::String &s)
{
    return QString::fromUtf16(s.c_str(), s.length());
}

// A dialog can only be answered with a real window system and an application object.
bool canInteract()
{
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
    QPushButton *yes = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton *yesAll = box.addButton(QStringLiteral("Tak dla wszystkich"), QMessageBox::YesRole);
    QPushButton *abort = box.addButton(QStringLiteral("Przerwij"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(abort);
    box.exec();
    if (box.clickedButton() == yesAll)
        return mrIgnoreAll;
    if (box.clickedButton() == yes)
        return mrIgnoreThis;
    return mrStopReading;
}

struct TppCancelDialog::Window {
    QDialog dialog;
    QLabel *progress = nullptr;
    QPushButton *cancel = nullptr;
};

RTL_DEFINE_CLASS(TppCancelDialog, TppCustomCancelDialog, u"ppProgress", [](kxrb::ClassBuilder &) {})

TppCancelDialog::TppCancelDialog(rtl::TComponent *owner) : TppCustomCancelDialog(owner) {}

TppCancelDialog::~TppCancelDialog() = default;

void TppCancelDialog::ensureWindow()
{
    if (m_window || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_window = std::make_unique<Window>();
    QDialog &d = m_window->dialog;
    d.setWindowTitle(QStringLiteral("Drukowanie..."));
    auto *layout = new QVBoxLayout(&d);
    m_window->progress = new QLabel(toQ(PrintProgress()), &d);
    m_window->cancel = new QPushButton(QStringLiteral("Anuluj"), &d);
    layout->addWidget(new QLabel(QStringLiteral("Drukowanie..."), &d));
    layout->addWidget(m_window->progress);
    layout->addWidget(m_window->cancel);
    QObject::connect(m_window->cancel, &QPushButton::clicked, [this] {
        RequestCancel();
        m_window->cancel->setEnabled(false);
    });
}

int TppCancelDialog::ShowModal()
{
    m_closed = false;
    Show();
    // Wait in our own loop rather than QDialog::exec: the job runs in the rtl timer and must
    // see the cancel button's clicks through the same ProcessMessages.
    while (!m_closed && !ShowModalHandlerDone()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        rtl::ProcessMessages();
        if (!m_closed && !ShowModalHandlerDone())
            rtl::Sleep(5);
    }
    Hide();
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

} // namespace engine
