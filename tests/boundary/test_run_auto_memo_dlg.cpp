// The fill-in dialog export from the host side of a real dlopen boundary: both modes on a
// report made by CreateKxReport, silent and shown (a scripted user answers the modal dialog),
// and the references it refuses.
#include <gtest/gtest.h>

#include <string>

#include "ProbeFixture.h"
#include "kxrb/rbmgr.h"

using namespace testhost;

namespace
{

// The questions are ASCII, so the host's code page conversion is a plain widening.
void KXRB_CALL convertToString(KxAnsiStr text, KxStr *result)
{
    std::u16string wide;
    for (int32_t k = 0; k < kxAnsiLength(text); ++k)
        wide += char16_t(uint8_t(text[k]));
    kxStrRelease(*result);
    *result = kxStrNew(wide.data(), int32_t(wide.size()));
}

struct HostForm : kxrb::KxObject {
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        static kxrb::ClassBuilder b(u"TFormFaktury", u"Faktury", nullptr);
        static const KxClassDescriptor *d = b.build();
        return d;
    }
};

std::u16string str(KxStr s)
{
    return s ? std::u16string(s, size_t(kxStrLength(s))) : std::u16string();
}

class RunAutoMemoDlgExport : public ProbeTest
{
  protected:
    void SetUp() override
    {
        ProbeTest::SetUp();
        Resolver::instance().procedures[u"convertToString"] =
            reinterpret_cast<void *>(&convertToString);
        useResolver();
        probe->lib.sym<PFN_CreateKxReport>("CreateKxReport")(&owner, &report);
        ASSERT_NE(report, nullptr);
        run = probe->lib.sym<PFN_RunAutoMemoDlg>("RunAutoMemoDlg");
        addPrompted =
            probe->lib.sym<void *(*)(iTkxReport *, const char *, const char *, double, double)>(
                "kxProbeAddPrompted");
        valueOf = probe->lib.sym<void (*)(void *, KxStr *)>("kxProbePromptedValue");
        arm = probe->lib.sym<void (*)(const char *, const char *)>("kxProbeArmDialogUser");
        disarm = probe->lib.sym<int32_t (*)()>("kxProbeDisarmDialogUser");
    }
    void TearDown() override
    {
        disarm();
        probe->freeNotification(&owner);
        ProbeTest::TearDown();
    }
    // An invoice header: number and remarks as a label and a memo, the original mark as a
    // check box, placed so that reading order differs from creation order.
    void addInvoiceQuestions()
    {
        original = addPrompted(report, "check", "Oryginal", 30, 5);
        number = addPrompted(report, "label", "Numer umowy", 5, 5);
        remarks = addPrompted(report, "memo", "Uwagi", 15, 5);
        ASSERT_TRUE(original && number && remarks);
    }
    std::u16string value(void *component)
    {
        KxStr s = nullptr;
        valueOf(component, &s);
        std::u16string r = str(s);
        kxStrRelease(s);
        return r;
    }
    // Runs the export; out starts as a non-empty text so that replacing it is visible.
    uint8_t call(uint8_t mode, iTkxReport *r, const std::u16string &answers, uint8_t show,
                 std::u16string &out)
    {
        kxrb::Text in(answers.c_str());
        KxStr result = kxStrNew(u"poprzednio", 10);
        uint8_t ok = run(mode, r, in.get(), show, &result);
        out = str(result);
        kxStrRelease(result);
        return ok;
    }

    HostForm owner;
    iTkxReport *report = nullptr;
    PFN_RunAutoMemoDlg run = nullptr;
    void *(*addPrompted)(iTkxReport *, const char *, const char *, double, double) = nullptr;
    void (*valueOf)(void *, KxStr *) = nullptr;
    void (*arm)(const char *, const char *) = nullptr;
    int32_t (*disarm)() = nullptr;
    void *original = nullptr, *number = nullptr, *remarks = nullptr;
};

} // namespace

TEST_F(RunAutoMemoDlgExport, SilentRunWritesTheAnswersAndEmptiesTheOutput)
{
    addInvoiceQuestions();
    std::u16string out;
    EXPECT_EQ(call(0, report,
                   u"<Numer umowy>=FV/7/2024\r\n<Uwagi>=pierwsza\r\ndruga\r\n"
                   u"<Oryginal>=0\r\n<Nieznane>=x\r\n",
                   0, out),
              1);
    EXPECT_EQ(out, u"");
    EXPECT_EQ(value(number), u"FV/7/2024");
    EXPECT_EQ(value(remarks), u"pierwsza\r\ndruga");
    EXPECT_EQ(value(original), u"0") << "a fresh check box is checked";
}

TEST_F(RunAutoMemoDlgExport, ShownRunSavesOrCancelsAsTheUserChooses)
{
    addInvoiceQuestions();
    std::u16string out;
    arm("FV/8/2024", "&Anuluj");
    EXPECT_EQ(call(0, report, u"", 1, out), 0) << "cancelled";
    EXPECT_EQ(disarm(), 1);
    EXPECT_EQ(out, u"");
    EXPECT_EQ(value(number), u"") << "nothing is written on cancel";

    arm("FV/8/2024", "&Zapisz");
    EXPECT_EQ(call(0, report, u"<Oryginal>=0\r\n", 1, out), 1) << "saved";
    EXPECT_EQ(disarm(), 1);
    EXPECT_EQ(out, u"");
    EXPECT_EQ(value(number), u"FV/8/2024");
    EXPECT_EQ(value(original), u"0") << "the prefilled answer was saved with the typed one";
}

TEST_F(RunAutoMemoDlgExport, ReturnAnswersModeGivesTheTypedTextEvenAfterCancel)
{
    addInvoiceQuestions();
    std::u16string out;
    arm("FV/9/2024", "&Anuluj");
    EXPECT_EQ(call(1, report, u"<Uwagi>=pilne\r\n", 0, out), 1)
        << "the show flag does not matter in this mode";
    EXPECT_EQ(disarm(), 1) << "the dialog was shown";
    // In reading order: the label at 5 mm, the memo at 15 mm, the check box at 30 mm (checked
    // as it stands on the report).
    EXPECT_EQ(out, u"<Numer umowy>=FV/9/2024\r\n<Uwagi>=pilne\r\n<Oryginal>=-1\r\n");
    EXPECT_EQ(value(number), u"");
    EXPECT_EQ(value(remarks), u"");
}

TEST_F(RunAutoMemoDlgExport, NothingToAskAndNullReportsDoNotShowTheDialog)
{
    std::u16string out;
    // Armed only to end a dialog that must not appear.
    arm(nullptr, "&Anuluj");
    EXPECT_EQ(call(0, report, u"<Numer>=1\r\n", 1, out), 0) << "a report without questions";
    EXPECT_EQ(out, u"");
    EXPECT_EQ(call(1, report, u"<Numer>=1\r\n", 1, out), 1);
    EXPECT_EQ(out, u"");
    EXPECT_EQ(call(0, nullptr, u"", 0, out), 0) << "null report";
    EXPECT_EQ(out, u"");
    EXPECT_EQ(call(1, nullptr, u"", 1, out), 1) << "null report, answers wanted";
    EXPECT_EQ(out, u"");
    EXPECT_EQ(disarm(), 0);
}

TEST_F(RunAutoMemoDlgExport, ForeignReferencesAndBadAnswersRaiseAndLeaveTheOutput)
{
    addInvoiceQuestions();
    struct {
        void *vtable = nullptr;
    } notAReport;
    const struct Case {
        const char *what;
        iTkxReport *report;
        std::u16string answers;
        const char *error;
    } cases[] = {
        {"foreign interface", reinterpret_cast<iTkxReport *>(&notAReport), u"", "EInvalidCast"},
        {"check box answer", report, u"<Oryginal>=tak\r\n", "EConvertError"},
    };
    for (const Case &c : cases)
        for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
            kxrb::Text in(c.answers.c_str());
            KxStr result = kxStrNew(u"poprzednio", 10);
            try {
                run(mode, c.report, in.get(), 0, &result);
                ADD_FAILURE() << c.what << ", mode " << int(mode) << ": no error";
            } catch (const kxrb::KxException &e) {
                EXPECT_STREQ(e.className(), c.error) << c.what << ", mode " << int(mode);
            }
            EXPECT_EQ(str(result), u"poprzednio") << c.what;
            kxStrRelease(result);
        }
    // The failed runs freed their dialogs: a further run works normally.
    std::u16string out;
    EXPECT_EQ(call(0, report, u"<Oryginal>=0\r\n", 0, out), 1);
    EXPECT_EQ(value(original), u"0");
}
