// Every operation of iTkxReport reached by its table position from the host side of a real
// dlopen boundary, on a report fresh from CreateKxReport: what each answers, and for each
// setter that it changed the member its position names (read behind the interface).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProbeFixture.h"
#include "kxrb/rbmgr.h"

using namespace testhost;

namespace
{

// Calls table position pos of an interface with the given arguments, as a foreign host does.
template <class R, class... A> R slot(void *intf, int pos, A... args)
{
    // The first word of the object behind the interface pointer is the address of its function
    // table. Positions count from 0, where the interface query stands.
    void **table = *static_cast<void ***>(intf);
    // The signature is taken from R and from the argument types exactly as the caller wrote them,
    // with no conversion to the real parameter types. That is why callers write uint8_t(0) or
    // int32_t(358): a plain literal would pass an int, and a null needs a cast to its pointer
    // type.
    return reinterpret_cast<R(KXRB_CALL *)(void *, A...)>(table[pos])(intf, args...);
}

// Reads a text returned through an out-parameter. The caller owns that text, so it is copied and
// then released. Null counts as an empty text.
std::u16string textSlot(void *intf, int pos)
{
    KxStr s = nullptr;
    slot<void>(intf, pos, &s);
    std::u16string r = s ? std::u16string(s, size_t(kxStrLength(s))) : std::u16string();
    kxStrRelease(s);
    return r;
}

// Never called by these tests. Its address serves as a recognisable non-null value for the hook
// slots.
void KXRB_CALL hostHook(void *) {}

// The host object that owns the report: freeing it (kxFreeNotification) frees the report
// before the library unloads.
struct HostForm : kxrb::KxObject {
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        // Both are static so that the descriptor is built once, stays valid after the return and
        // is the same for each instance.
        static kxrb::ClassBuilder b(u"TFormRaportu", u"Raporty", nullptr);
        static const KxClassDescriptor *d = b.build();
        return d;
    }
};

class ReportSlots : public ProbeTest
{
  protected:
    void SetUp() override
    {
        // The base class goes first because the next lines look up exports through probe.
        ProbeTest::SetUp();
        auto create = probe->lib.sym<PFN_CreateKxReport>("CreateKxReport");
        create(&owner, &report);
        // A fatal failure here makes GoogleTest skip the test body, so no slot is called on a null
        // report. TearDown still runs.
        ASSERT_NE(report, nullptr);
        // These two exports of the probe read a member by name without going through the
        // interface. They let a setter be checked independently of the getter beside it.
        number = probe->lib.sym<int64_t (*)(iTkxReport *, const char *)>("kxProbeReportNumber");
        textOf = probe->lib.sym<void (*)(iTkxReport *, const char *, KxStr *)>("kxProbeReportText");
    }
    void TearDown() override
    {
        // Must come before the base class's TearDown, since the call still goes through probe.
        probe->freeNotification(&owner);
        ProbeTest::TearDown();
    }
    // Reads a text member by name behind the interface, with the same ownership as textSlot: the
    // returned text is released after copying.
    std::u16string field(const char *name)
    {
        KxStr s = nullptr;
        textOf(report, name, &s);
        std::u16string r = s ? std::u16string(s, size_t(kxStrLength(s))) : std::u16string();
        kxStrRelease(s);
        return r;
    }
    // The temporary lives until the end of the statement that calls this. Its pointer may
    // therefore be passed straight into a slot call, but not stored for later.
    kxrb::Text text(const char16_t *s) { return kxrb::Text(s); }

    HostForm owner;
    iTkxReport *report = nullptr;
    int64_t (*number)(iTkxReport *, const char *) = nullptr;
    void (*textOf)(iTkxReport *, const char *, KxStr *) = nullptr;
};

} // namespace

TEST_F(ReportSlots, FlagAndNumberPairsAnswerTheirDefaultsAndSetTheirMember)
{
    struct Pair {
        int get;
        const char *member;
        int64_t fresh;
    };
    // Boolean getter at get, its setter at get + 1.
    const std::vector<Pair> flags = {
        {13, "ShowPrintDialog", 1},
        {15, "ShowCancelDialog", 1},
        {19, "FAllowPrint", 1},
        {21, "FAllowPrintPreview", 1},
        {23, "FOutlineSettingsVisible", 0},
        {27, "FWasPrint", 0},
        {29, "FShowAutoMemoDlg", 1},
        {32, "ShowAutoSearchDialog", 0},
        {36, "FAutoFilterStr", 1},
        {38, "FReadOnlyReport", 0},
    };
    for (const Pair &p : flags) {
        EXPECT_EQ(slot<uint8_t>(report, p.get), p.fresh) << "slot " << p.get;
        // Writes the opposite of the default, because writing the default again would prove
        // nothing. ShowPrintDialog, for example, starts at 1, is set to 0 and must then read 0
        // both by name and through its getter.
        slot<void>(report, p.get + 1, uint8_t(p.fresh ? 0 : 1));
        // A getter and a setter that shared the same wrong member would still agree with each
        // other. Reading the member by name rules that out.
        EXPECT_EQ(number(report, p.member), p.fresh ? 0 : 1) << "slot " << p.get + 1;
        EXPECT_EQ(slot<uint8_t>(report, p.get), p.fresh ? 0 : 1) << "slot " << p.get;
    }
    EXPECT_EQ(slot<int32_t>(report, 25), 0) << "GetWersja";
    // This pair carries a 32-bit number and so stays out of the flag loop. 358 does not fit in one
    // byte; cut down to eight bits it would come back as 102.
    slot<void>(report, 26, int32_t(358));
    EXPECT_EQ(number(report, "FWersja"), 358);
    EXPECT_EQ(slot<int32_t>(report, 25), 358);
}

TEST_F(ReportSlots, TextPairsAnswerTheirDefaultsAndSetTheirMember)
{
    struct Pair {
        int get;
        const char *member;
        std::u16string fresh, value;
    };
    const std::vector<Pair> texts = {
        {11, "DeviceType", u"Screen", u"PDF"},
        {17, "TextFileName", u"", u"/tmp/wydruk.txt"},
        {34, "ArchiveFileName", u"", u"/tmp/wydruk.raf"},
        {40, "FFilterStr", u"", u"KONTRAHENCI.NAZWA=Alfa\r\n"},
    };
    for (const Pair &p : texts) {
        EXPECT_EQ(textSlot(report, p.get), p.fresh) << "slot " << p.get;
        // The text passed in is released at the end of this statement, so the two reads that
        // follow also show that the report keeps the value beyond the call.
        slot<void>(report, p.get + 1, text(p.value.c_str()).get());
        EXPECT_EQ(field(p.member), p.value) << "slot " << p.get + 1;
        EXPECT_EQ(textSlot(report, p.get), p.value) << "slot " << p.get;
    }
    EXPECT_EQ(textSlot(report, 53), u"") << "GetAutoAskValues";
    // This pair is left out of the loop because the getter does not give back what was set: on a
    // report without questions it stays empty.
    slot<void>(report, 54, text(u"<Numer>=7\r\n").get());
    EXPECT_EQ(textSlot(report, 53), u"")
        << "the fill-in dialog's text of a report without questions";
}

TEST_F(ReportSlots, HookPairsAnswerNullAndSetTheirMember)
{
    // A hook is a code pointer with a data pointer. Using the fixture as data gives the second
    // half a value that can be recognised when it is read back.
    const KxMethod hook{reinterpret_cast<void *>(&hostHook), this};
    struct Pair {
        int get;
        const char *member;
    };
    const std::vector<Pair> hooks = {
        {3, "FBeforePrintExt"},   {5, "FOnStartProcDef"}, {7, "FOnStopProcDef"},
        {9, "FPrintingComplete"}, {46, "FonFilter"},      {55, "FDoAfterCreatePrintDialog"},
    };
    for (const Pair &p : hooks) {
        // Starts with both halves non-null, so finding nulls afterwards proves that the getter
        // wrote both of them.
        KxMethod got{reinterpret_cast<void *>(1), reinterpret_cast<void *>(1)};
        slot<void>(report, p.get, &got);
        EXPECT_EQ(got.code, nullptr) << "slot " << p.get;
        EXPECT_EQ(got.data, nullptr) << "slot " << p.get;
        slot<void>(report, p.get + 1, hook);
        // The probe's number for a hook member is its code pointer. The data half is checked
        // through the getter below.
        EXPECT_EQ(number(report, p.member), int64_t(reinterpret_cast<intptr_t>(hook.code)))
            << "slot " << p.get + 1;
        slot<void>(report, p.get, &got);
        EXPECT_EQ(got.code, hook.code) << "slot " << p.get;
        EXPECT_EQ(got.data, hook.data) << "slot " << p.get;
    }
}

TEST_F(ReportSlots, QueriesOfAFreshReportAnswerAsTheTableSays)
{
    void *obj = nullptr;
    // Asking for the report's own interface gives back the same pointer.
    EXPECT_EQ(slot<int32_t>(report, 0, &IID_iTkxReport, &obj), KX_S_OK);
    EXPECT_EQ(obj, report);
    EXPECT_EQ(slot<int32_t>(report, 0, &IID_iTppDBPipeline, &obj), KX_E_NOINTERFACE);
    // Positions 1 and 2 are the reference counting calls, and both answer -1 instead of a count.
    // The owner decides how long the report lives, so the reference obtained by the query above
    // needs no release.
    EXPECT_EQ(slot<int32_t>(report, 1), -1);
    EXPECT_EQ(slot<int32_t>(report, 2), -1);

    EXPECT_EQ(slot<int32_t>(report, 31), 0) << "GetAbsolutePageCount";
    EXPECT_NE(slot<void *>(report, 42), reinterpret_cast<void *>(1)) << "GetDSDane_org";
    slot<void>(report, 43, static_cast<void *>(nullptr));
    EXPECT_EQ(number(report, "FDSDane_org"), 0) << "SetDSDane_org";
    // A non-null start value shows that the slot really stores null and does not just leave the
    // variable alone.
    iTppDBPipeline *pipeline = reinterpret_cast<iTppDBPipeline *>(1);
    slot<void>(report, 44, &pipeline);
    EXPECT_EQ(pipeline, nullptr) << "GetDataPipeline";
    slot<void>(report, 45, static_cast<iTppDBPipeline *>(nullptr));
    EXPECT_EQ(slot<void *>(report, 48), nullptr) << "GetDataSetDane_org without its source";
    EXPECT_EQ(slot<void *>(report, 50), nullptr) << "GetDataSetRaport without a host";
    slot<void>(report, 51, static_cast<void *>(nullptr));
    iTppPrinterSetup *setup = nullptr;
    slot<void>(report, 57, &setup);
    // An ASSERT, because the next line calls through the pointer.
    ASSERT_NE(setup, nullptr) << "GetPrinterSetup";
    EXPECT_GE(setup->GetCopies(), 1);
    setup->Release();
    EXPECT_EQ(slot<void *>(report, 58), nullptr) << "GetFileDevice";
    EXPECT_EQ(slot<int32_t>(report, 59), 0) << "AutoSearchFieldCount";
    EXPECT_EQ(slot<uint8_t>(report, 60), 1) << "NoDataPipeline";
    EXPECT_EQ(slot<uint8_t>(report, 78), 0) << "GetLastPrintDialogCanceled";
    EXPECT_EQ(textSlot(report, 80), u"") << "TemplateFilename";
    EXPECT_EQ(slot<uint8_t>(report, 83), 1) << "TestInOutCondition without bands";
    // Marker values: when the answer is 0 both must come back unchanged.
    int32_t chars = 7, lines = 9;
    EXPECT_EQ(slot<uint8_t>(report, 82, &chars, &lines), 0) << "CharacterGridLabelExist";
    EXPECT_EQ(chars, 7);
    EXPECT_EQ(lines, 9);
    slot<void>(report, 81, &chars, &lines); // FileDevice_CharacterGrid: no file device, nothing

    KxStr named = nullptr;
    slot<void>(report, 76, text(u"/out/lista.pdf").get(), &named);
    EXPECT_EQ(std::u16string(named, size_t(kxStrLength(named))), u"/out/lista.pdf")
        << "PrefixSufixToFileName with empty prefix and suffix";
    kxStrRelease(named);
    KxStr var = nullptr;
    slot<void>(report, 70, text(u"NABYWCA").get(), &var);
    EXPECT_EQ(var, nullptr) << "GetTextOfVar of nothing";
    EXPECT_EQ(slot<uint8_t>(report, 71, text(u"NABYWCA").get()), 0) << "IsVarOnReport";
    EXPECT_EQ(slot<void *>(report, 72, static_cast<const KxClassDescriptor *>(nullptr)), nullptr)
        << "IsComponent";
    EXPECT_EQ(slot<uint8_t>(report, 73, text(u"TppLabel").get()), 0) << "IsClassNameOnReport";
    EXPECT_EQ(slot<uint8_t>(report, 74), 0) << "IsUTF8ConnectionComponentOnReport";
    // This call and the next have no result to compare. They pass if they return without raising
    // an error on an empty report.
    slot<void>(report, 68, text(u"NABYWCA").get(), text(u"Alfa").get());
    slot<void>(report, 69);
    // The variant goes in as const and stays empty, so it needs no clearing afterwards.
    KxVariant v;
    kxVariantInit(&v);
    slot<void>(report, 77, text(u"OKRES").get(), dtString, static_cast<const KxVariant *>(&v));

    // Printing is refused without AllowPrint (except the preview, left to the printing tests).
    slot<void>(report, 20, uint8_t(0));
    EXPECT_EQ(slot<uint8_t>(report, 67, text(u"PDF").get(), uint8_t(0)), 0) << "Drukuj";
    slot<void>(report, 12, text(u"Printer").get());
    slot<void>(report, 79); // Print: no output, no error
    // Position 27 reads FWasPrint. Its 0 confirms that neither print call went through.
    EXPECT_EQ(slot<uint8_t>(report, 27), 0);
    KxStr name = nullptr;
    slot<void>(report, 84, &name); // Printer_PrinterName: whatever the printer object says
    kxStrRelease(name);
    slot<void>(report, 75, static_cast<void *>(report)); // Transfer from itself: nothing
}

TEST_F(ReportSlots, TemplateSlotsLoadSaveAndRefuseWithoutTheTemplateField)
{
    // The process id keeps test runs that share the temporary directory from using the same file.
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("kxrb-slots-" + std::to_string(getpid()) + ".rtm"))
                                 .string();
    kxrb::Text path = kxrb::Text::fromUtf8(file);
    EXPECT_EQ(slot<uint8_t>(report, 61), 1) << "New";
    EXPECT_EQ(slot<uint8_t>(report, 65, path.get()), 1) << "SaveToFile";
    // Saving records the path in the member. Position 80 is read only after loading, so the two
    // checks cover both directions.
    EXPECT_EQ(field("TemplateFileName"),
              std::u16string(path.get(), size_t(kxStrLength(path.get()))));
    EXPECT_EQ(slot<uint8_t>(report, 63, path.get()), 1) << "LoadFromFile";
    EXPECT_EQ(textSlot(report, 80), std::u16string(path.get(), size_t(kxStrLength(path.get()))));
    // The checks above do not stop the test when they fail, so the file is removed even then.
    std::remove(file.c_str());
    try {
        slot<uint8_t>(report, 62, text(u"FAKTURA").get());
        // ADD_FAILURE records the failure and goes on, so the remaining slots are still tested.
        ADD_FAILURE() << "LoadFromDataBase without a template dataset";
    } catch (const kxrb::KxException &e) {
        EXPECT_EQ(e.messageView(), u"Błąd odczytu z bazy danych - odczyt z pola: TEMPLATE");
    }
    // Here only the type of the error is checked, while the load above also checks its text.
    EXPECT_THROW(slot<uint8_t>(report, 64, text(u"FAKTURA").get()), kxrb::KxException)
        << "SaveToDataBase without a template dataset";
    iTkxAutoSearchField *f = nullptr;
    // A fresh report has no search fields, so even index 0 is out of range.
    EXPECT_THROW(slot<void>(report, 52, int32_t(0), &f), kxrb::KxException)
        << "GetAutoSearchField out of range";
}
