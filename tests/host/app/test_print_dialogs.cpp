// The dialogs of kxhost print in one process: --ask shows the fill-in dialog before printing
// (starting with the answers of --answers) and its answer reaches the output; a cancelled
// dialog prints nothing; --print-dialog prints with the report's print dialog switched on.
// The test owns the QApplication the library's dialogs run in and presses their buttons from a
// timer, the way a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/library_loader.h"
#include "app/print_command.h"
#include "data/database_procedures.h"
#include "data/host_data.h"

namespace
{

using namespace kxhost;

class PrintDialogs : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_host_app";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            s_app = new QApplication(argc, argv);
        // The tests answer the library's modal dialogs themselves (whenModal).
        qputenv("KXRB_TEST_ANSWERS_DIALOGS", "1");
    }
    static void TearDownTestSuite() { qunsetenv("KXRB_TEST_ANSWERS_DIALOGS"); }
    void SetUp() override
    {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("kxhost-dialogs-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        HostData::instance().open(m_dir.string());
        registerDatabaseProcedures();
        m_lib.load();
    }
    void TearDown() override
    {
        HostData::instance().close();
        std::filesystem::remove_all(m_dir);
    }
    std::string file(const std::string &name) const { return (m_dir / name).string(); }
    static std::string pdfText(const std::string &pdf)
    {
        std::string out;
        FILE *p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
        return out;
    }
    // Once the modal dialog is up: what to do with it, then the button captioned button.
    static void whenModal(std::function<void(QWidget *)> fill, QString button, bool &seen)
    {
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [=, &seen] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            seen = true;
            fill(dialog);
            for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
                if (b->text().remove(u'&') == button) {
                    b->click();
                    return;
                }
            ADD_FAILURE() << "no button " << button.toStdString();
            dialog->close();
        });
        timer->start();
    }

    static inline QApplication *s_app = nullptr;
    std::filesystem::path m_dir;
    LibraryLoader m_lib;
};

TEST_F(PrintDialogs, AskShowsTheFillInDialogAndPrintsItsAnswer)
{
    const struct {
        const char *answers; // the --answers file, or none
        const char *typed;   // typed into the question's field, or nothing
        const char *expected;
    } cases[] = {
        // Confirmed as it comes up: the prompted label prints its caption.
        {nullptr, nullptr, "Dziękujemy za zakupy."},
        // The dialog starts with the answers of --answers, and confirming keeps them.
        {"<Uwagi na fakturze>=Z pliku odpowiedzi.\n", nullptr, "Z pliku odpowiedzi."},
        // What the user types wins.
        {"<Uwagi na fakturze>=Z pliku odpowiedzi.\n", "Wpisane w oknie.", "Wpisane w oknie."},
    };
    for (const auto &c : cases) {
        PrintJob job;
        job.templateName = "Faktura VAT";
        job.outFile = file("faktura.pdf");
        job.ask = true;
        if (c.answers) {
            job.answersFile = file("odpowiedzi.txt");
            std::ofstream(job.answersFile) << c.answers;
        }
        bool seen = false;
        std::string shownAnswer;
        whenModal(
            [&](QWidget *dialog) {
                QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
                ASSERT_EQ(edits.size(), 1);
                shownAnswer = edits[0]->text().toStdString();
                if (c.typed)
                    edits[0]->setText(QString::fromUtf8(c.typed));
            },
            QStringLiteral("Zapisz"), seen);
        std::ostringstream out;
        runPrintJob(job, m_lib, out);
        EXPECT_TRUE(seen) << "the fill-in dialog did not appear";
        if (c.answers) {
            EXPECT_EQ(shownAnswer, "Z pliku odpowiedzi.");
        }
        const std::string text = pdfText(job.outFile);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.expected << "\n" << text;
    }
}

TEST_F(PrintDialogs, CancelledFillInDialogPrintsNothing)
{
    PrintJob job;
    job.templateName = "Faktura VAT";
    job.outFile = file("anulowana.pdf");
    job.ask = true;
    bool seen = false;
    whenModal([](QWidget *) {}, QStringLiteral("Anuluj"), seen);
    std::ostringstream out;
    EXPECT_THROW(runPrintJob(job, m_lib, out), std::exception);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(std::filesystem::exists(job.outFile));
}

// The print dialog comes up with the job's device and file; "OK" prints there, "Anuluj"
// prints nothing and the job fails.
TEST_F(PrintDialogs, PrintDialogComesUpBeforePrinting)
{
    for (const bool ok : {true, false}) {
        PrintJob job;
        job.templateName = "Lista kontrahentów";
        job.outFile = file(ok ? "lista.pdf" : "anulowana.pdf");
        job.printDialog = true;
        bool seen = false;
        std::string shownDevice, shownFile;
        whenModal(
            [&](QWidget *dialog) {
                if (auto *d = dialog->findChild<QComboBox *>(QStringLiteral("deviceCombo")))
                    shownDevice = d->currentData().toString().toStdString();
                if (auto *f = dialog->findChild<QLineEdit *>(QStringLiteral("fileEdit")))
                    shownFile = f->text().toStdString();
            },
            ok ? QStringLiteral("OK") : QStringLiteral("Anuluj"), seen);
        std::ostringstream out;
        if (ok) {
            runPrintJob(job, m_lib, out);
            EXPECT_NE(pdfText(job.outFile).find("Liczba kontrahentów:"), std::string::npos);
        } else {
            EXPECT_THROW(runPrintJob(job, m_lib, out), std::exception);
            EXPECT_FALSE(std::filesystem::exists(job.outFile));
        }
        EXPECT_TRUE(seen) << "the print dialog did not appear";
        EXPECT_EQ(shownDevice, "PDF");
        EXPECT_EQ(shownFile, job.outFile);
    }
}

// Nobody answers on the offscreen platform: a dialog the job would wait on is a clear error
// naming what lets the job run without it, at once, and nothing is printed.
TEST_F(PrintDialogs, WithoutADisplayTheDialogsFailNamingWhatSilencesThem)
{
    qunsetenv("KXRB_TEST_ANSWERS_DIALOGS");
    const struct {
        bool ask, printDialog;
        const char *dialog, *silencedBy;
    } cases[] = {
        {true, false, "Wypełnienie pól edytowalnych formularza", "SetAutoAskValues"},
        {true, false, "Wypełnienie pól edytowalnych formularza", "--answers"},
        {false, true, "Drukowanie", "ShowPrintDialog"},
        {false, true, "Drukowanie", "--print-dialog"},
    };
    for (const auto &c : cases) {
        PrintJob job;
        job.templateName = "Faktura VAT";
        job.outFile = file("bez-ekranu.pdf");
        job.ask = c.ask;
        job.printDialog = c.printDialog;
        std::ostringstream out;
        std::string message;
        try {
            runPrintJob(job, m_lib, out);
        } catch (const std::exception &e) {
            message = e.what();
        }
        EXPECT_NE(message.find(std::string("Okno \"") + c.dialog + "\""), std::string::npos)
            << message;
        EXPECT_NE(message.find("\"offscreen\""), std::string::npos) << message;
        EXPECT_NE(message.find(c.silencedBy), std::string::npos) << message;
        EXPECT_FALSE(std::filesystem::exists(job.outFile));
    }
    qputenv("KXRB_TEST_ANSWERS_DIALOGS", "1");
}

} // namespace
