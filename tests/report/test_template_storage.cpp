// Template storage: the trailer after the engine template (read-only mark, version tag and
// the newer-version warning), file round trips, what loads and saves do to the report and
// what saves leave undone on the host.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ReportTestHost.h"
#include "data/TppDBPipeline.h"
#include "engine/data/TppMemoryPipeline.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppLabel.h"
#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "report/kxReport.h"
#include "rtl/exceptions.h"
#include "rtl/streams.h"

using reporttest::HostProcedures;
using reporttest::text;

namespace
{

// The host callbacks are plain function pointers with no context argument, so whatever they
// observe goes into these globals. SetUp resets all four before each test; a test that loops over
// cases has to reset them itself where it needs a fresh count.
std::vector<std::u16string> g_messages;
int g_decodes = 0;
std::u16string g_decodedClass;
uint8_t g_key = 0; // XOR key of the test host's coding; 0 leaves the bytes as they are

// Folds the message and its parameter into one string, so a single comparison checks both: a
// parameter of 100 appends "|100", any other value "|?".
void KXRB_CALL bladOk(KxStr message, int32_t param)
{
    g_messages.push_back(text(message) + u"|" + (param == 100 ? u"100" : u"?"));
}

// The host's decoding: works on the library's stream object, which it recognises by class.
void KXRB_CALL decode(void **stream)
{
    ++g_decodes;
    // The class name is recorded before the object is touched, so a test can check what the host
    // would recognise the stream by.
    const KxClassDescriptor *cls = kxClassOf(*stream);
    g_decodedClass = cls ? std::u16string(cls->className) : std::u16string();
    // The untyped pointer is read as kxrb::KxObject first and cast down to the stream from there,
    // so the compiler can apply any offset between base and derived class; a direct cast from
    // void* would not.
    auto *m = static_cast<rtl::TMemoryStream *>(static_cast<kxrb::KxObject *>(*stream));
    auto *bytes = static_cast<uint8_t *>(m->Memory());
    // Works in place on all Size() bytes, whatever the stream's position. XOR with the same key
    // undoes itself, so the same loop serves for coding and decoding.
    for (int64_t i = 0; i < m->Size(); ++i)
        bytes[i] ^= g_key;
}

class TemplateStorage : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_messages.clear();
        g_decodes = 0;
        g_decodedClass.clear();
        g_key = 0;
        std::random_device rd;
        // Two random numbers in the name keep test processes running side by side out of each
        // other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("kxrb-templates-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        for (TkxReport *r : m_reports)
            r->Free();
        // With an error_code, remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not break the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The report has no owner, so the fixture keeps the pointer and frees it in TearDown. A test
    // must not free it, and objects on a test's own stack are gone before the report is.
    TkxReport *report()
    {
        m_reports.push_back(new TkxReport(nullptr));
        return m_reports.back();
    }
    // A report with a detail band holding one named label.
    TkxReport *reportWithLabel(const char16_t *name, const char16_t *caption)
    {
        TkxReport *r = report();
        // The bands must exist first, because the label is constructed with the detail band.
        r->CreateDefaultBands();
        auto *label = new engine::TppLabel(r->Detail());
        label->SetName(rtl::String(name));
        label->SetUserName(rtl::String(name));
        label->SetCaption(rtl::String(caption));
        return r;
    }
    rtl::String path(const char *file) const
    {
        return rtl::String::fromUtf8((m_dir / file).string());
    }
    // A file that cannot be opened gives an empty vector, not an error, so check the size before
    // doing arithmetic on the iterators.
    std::vector<uint8_t> fileBytes(const char *file) const
    {
        std::vector<uint8_t> out;
        if (FILE *f = std::fopen((m_dir / file).string().c_str(), "rb")) {
            // An int, not a char: the byte 0xFF arrives as 255 and stays distinct from the
            // negative EOF.
            int c;
            while ((c = std::fgetc(f)) != EOF)
                out.push_back(uint8_t(c));
            std::fclose(f);
        }
        return out;
    }
    // The engine template of a small report, without any trailer.
    std::vector<uint8_t> engineTemplate()
    {
        TkxReport *r = reportWithLabel(u"ETYKIETA", u"Faktura");
        rtl::TMemoryStream s;
        // Goes straight to the engine's template object and so bypasses the report's own saving,
        // which is what adds the trailer.
        r->Template()->SaveToStream(s);
        const auto *p = static_cast<const uint8_t *>(s.Memory());
        // The bytes are copied out because the stream's memory goes away with it on return.
        return std::vector<uint8_t>(p, p + s.Size());
    }
    // Gives nullptr both when nothing has that name and when the object found is not a label, so a
    // null result can stand for "the layout is gone".
    static engine::TppLabel *label(TkxReport *r, const char16_t *name)
    {
        return dynamic_cast<engine::TppLabel *>(r->FindUserObject(name));
    }

    std::filesystem::path m_dir;
    std::vector<TkxReport *> m_reports;
};

// The left operand is taken by value, so appending changes a copy. The shared template can
// therefore be extended again for each case, as in tpl + "IRO" + "VER".
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The terminating zero is left out: bytes("VER", {158}) gives exactly four bytes, 56 45 52 9E in
// hexadecimal.
std::vector<uint8_t> bytes(const char *ascii, std::initializer_list<uint8_t> more = {})
{
    std::vector<uint8_t> v(ascii, ascii + std::char_traits<char>::length(ascii));
    v.insert(v.end(), more);
    return v;
}

// Fits one pair of versions: the file's 358 (stored byte 158 plus 200) and a report set to 300.
// The tail "|100" is what bladOk appends for the parameter.
const char16_t kNewerWarning358[] =
    u"Formularz został zapisany w wyższej wersji (358) niż aktualna wersja programu (300)."
    u"\r\nFormularz może nie zostać otwarty.|100";

} // namespace

TEST_F(TemplateStorage, TrailerIsReadByVersionAndMark)
{
    HostProcedures host({{u"BladOk", reinterpret_cast<void *>(&bladOk)},
                         {u"KodujDekodujRF", reinterpret_cast<void *>(&decode)}});
    const std::vector<uint8_t> tpl = engineTemplate();
    struct Case {
        const char *what;
        std::vector<uint8_t> stream;
        int32_t wersja;
        bool readOnly;
        std::u16string warning; // empty: none
    };
    // The mark comes before the four-byte version tag, whose last byte plus 200 is the file's
    // version. For a report at 300, byte 158 means 358 and warns, 100 means 300 and 50 means 250,
    // and both stay silent. At version 150 the tag is not skipped, so the last three bytes are
    // 'E', 'R' and 158, and the mark in front of them goes unnoticed.
    const std::vector<Case> cases = {
        {"no trailer", tpl, 300, false, u""},
        {"no trailer, no version", tpl, 0, false, u""},
        {"read-only mark", tpl + bytes("IRO"), 0, true, u""},
        {"mark and newer version", tpl + bytes("IRO") + bytes("VER", {158}), 300, true,
         kNewerWarning358},
        {"newer version without mark", tpl + bytes("VER", {158}), 300, false, kNewerWarning358},
        {"same version", tpl + bytes("IRO") + bytes("VER", {100}), 300, true, u""},
        {"older version", tpl + bytes("IRO") + bytes("VER", {50}), 300, true, u""},
        {"version 200 writes byte 0, read by 200", tpl + bytes("VER", {0}), 200, false, u""},
        {"tag not examined below 200: mark looked for 3 bytes before the end",
         tpl + bytes("IRO") + bytes("VER", {158}), 150, false, u""},
        {"stream shorter than the trailer", bytes("IR"), 300, false, u""},
        {"stream of exactly the mark", bytes("IRO"), 300, true, u""},
        {"empty stream", {}, 300, false, u""},
    };
    for (const Case &c : cases) {
        g_messages.clear();
        g_decodes = 0;
        TkxReport *r = report();
        r->SetWersja(c.wersja);
        r->SetReadOnlyReport(!c.readOnly); // the read must set it either way
        rtl::TMemoryStream s;
        // An empty vector may return a null data pointer, so the write is skipped and the stream
        // stays at size zero. After a write the position is at the end, and it is handed over
        // without a rewind.
        if (!c.stream.empty())
            s.WriteBuffer(c.stream.data(), int64_t(c.stream.size()));
        r->ReadTemplateTrailer(s);
        EXPECT_EQ(r->GetReadOnlyReport(), c.readOnly) << c.what;
        // With g_key at 0 decoding leaves the bytes unchanged, so the call count is the evidence
        // that the host was asked.
        EXPECT_EQ(g_decodes, c.readOnly ? 1 : 0) << c.what << ": decoded only when marked";
        if (c.warning.empty())
            EXPECT_TRUE(g_messages.empty()) << c.what;
        else
            EXPECT_EQ(g_messages, std::vector<std::u16string>{c.warning}) << c.what;
    }
    // Not reset inside the loop, so it holds the class seen in the last marked case.
    EXPECT_EQ(g_decodedClass, u"TMemoryStream");
}

TEST_F(TemplateStorage, TrailerIsWrittenByVersionAndMark)
{
    struct Case {
        bool readOnly;
        int32_t wersja;
        std::vector<uint8_t> trailer;
    };
    // The tag appears from version 200 on and has one byte for the version less 200. 358 is stored
    // as 158, while 457 gives 257, which wraps to 1 and would read back as version 201.
    const std::vector<Case> cases = {
        {false, 0, {}},
        {false, 199, {}},
        {true, 0, bytes("IRO")},
        {false, 200, bytes("VER", {0})},
        {true, 358, bytes("IRO") + bytes("VER", {158})},
        {false, 456, bytes("VER", {0})}, // (456 - 200) mod 256
        {true, 457, bytes("IRO") + bytes("VER", {1})},
    };
    const std::vector<uint8_t> tpl = engineTemplate();
    for (const Case &c : cases) {
        TkxReport *r = report();
        r->SetReadOnlyReport(c.readOnly);
        r->SetWersja(c.wersja);
        rtl::TMemoryStream s;
        // The stream already holds the template and stands at its end, so the comparison below
        // covers two things: the trailer is appended, and the template bytes before it are left as
        // they were.
        s.WriteBuffer(tpl.data(), int64_t(tpl.size()));
        r->WriteTemplateTrailer(s);
        const auto *p = static_cast<const uint8_t *>(s.Memory());
        EXPECT_EQ(std::vector<uint8_t>(p, p + s.Size()), tpl + c.trailer)
            << "read-only " << c.readOnly << ", version " << c.wersja;
    }
}

TEST_F(TemplateStorage, FileRoundTripKeepsLayoutMarkAndVersion)
{
    HostProcedures host({{u"BladOk", reinterpret_cast<void *>(&bladOk)},
                         {u"KodujDekodujRF", reinterpret_cast<void *>(&decode)}});
    TkxReport *saved = reportWithLabel(u"ETYKIETA", u"Faktura VAT");
    saved->AddParameter(rtl::String(u"OKRES"), dtString, rtl::Variant(rtl::String(u"2022-06")));
    saved->SetReadOnlyReport(true);
    saved->SetWersja(358);
    ASSERT_TRUE(saved->Interface()->SaveToFile(path("a.rtm").kx()));
    EXPECT_EQ(saved->TemplateFilename(), path("a.rtm"));
    EXPECT_FALSE(saved->GetReadOnlyReport() == false);

    const std::vector<uint8_t> file = fileBytes("a.rtm");
    // Guards the end() - 7 below: three bytes of mark plus four of version tag.
    ASSERT_GE(file.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 7, file.end()), bytes("IRO") + bytes("VER", {158}));

    TkxReport *loaded = report();
    loaded->SetWersja(300);
    ASSERT_TRUE(loaded->Interface()->LoadFromFile(path("a.rtm").kx()));
    EXPECT_EQ(g_messages, std::vector<std::u16string>{kNewerWarning358}) << "loading continues";
    EXPECT_TRUE(loaded->GetReadOnlyReport());
    // Counted since SetUp, so the save is included: writing a marked template did not call the
    // decoding, reading it did so once.
    EXPECT_EQ(g_decodes, 1);
    ASSERT_NE(label(loaded, u"ETYKIETA"), nullptr);
    EXPECT_EQ(label(loaded, u"ETYKIETA")->Caption(), u"Faktura VAT");
    ASSERT_NE(loaded->Parameters()->Find(u"OKRES"), nullptr);
    EXPECT_EQ(loaded->Parameters()->Find(u"OKRES")->Value().toString(), u"2022-06");
    EXPECT_NE(loaded->Parameters()->Find(u"kxFileNamePrefix"), nullptr) << "defaults ran";
    EXPECT_EQ(loaded->TemplateFilename(), path("a.rtm"));

    // Plain: no trailer at all, the bytes are the engine's template.
    TkxReport *plain = reportWithLabel(u"ETYKIETA", u"x");
    // Neither the mark nor a version was set on this report, so the saved file must equal what the
    // engine writes by itself.
    plain->SaveToFile(path("b.rtm"));
    rtl::TMemoryStream engineOnly;
    plain->Template()->SaveToStream(engineOnly);
    const auto *p = static_cast<const uint8_t *>(engineOnly.Memory());
    EXPECT_EQ(fileBytes("b.rtm"), std::vector<uint8_t>(p, p + engineOnly.Size()));
}

TEST_F(TemplateStorage, ReadOnlyTemplateIsDecodedByTheHostBeforeTheEngineReadsIt)
{
    HostProcedures host({{u"KodujDekodujRF", reinterpret_cast<void *>(&decode)}});
    std::vector<uint8_t> coded = engineTemplate() + bytes("IRO");
    // A key other than zero makes the template unreadable unless the host's decoding really runs.
    g_key = 0x5A;
    for (uint8_t &b : coded)
        b ^= g_key; // the whole stored stream as the host codes it ...
    // A second XOR restores the last three bytes: 'I' is 0x49, becomes 0x13 in the first loop and
    // 0x49 again here. Without this the mark would not be found and no decoding would be asked
    // for.
    for (size_t i = coded.size() - 3; i < coded.size(); ++i)
        coded[i] ^= g_key; // ... but the mark stays readable
    {
        // Written by hand, because saving through the report does not call the host's coding and
        // would store plain bytes.
        FILE *f = std::fopen((m_dir / "ro.rtm").string().c_str(), "wb");
        std::fwrite(coded.data(), 1, coded.size(), f);
        std::fclose(f);
    }
    TkxReport *r = report();
    ASSERT_TRUE(r->LoadFromFile(path("ro.rtm")));
    EXPECT_TRUE(r->GetReadOnlyReport());
    ASSERT_NE(label(r, u"ETYKIETA"), nullptr);
    EXPECT_EQ(label(r, u"ETYKIETA")->Caption(), u"Faktura");

    // Without the host procedure nothing decodes the bytes and the engine rejects them.
    host.remove(u"KodujDekodujRF");
    EXPECT_THROW(report()->LoadFromFile(path("ro.rtm")), rtl::EReadError);
}

TEST_F(TemplateStorage, LoadReplacesTheLayoutAndClearsParametersFirst)
{
    reportWithLabel(u"PIERWSZA", u"1")->SaveToFile(path("first.rtm"));
    reportWithLabel(u"DRUGA", u"2")->SaveToFile(path("second.rtm"));
    TkxReport *r = report();
    r->LoadFromFile(path("first.rtm"));
    // This parameter is in neither file, so its absence after the second load shows that the load
    // cleared the list.
    r->AddParameter(rtl::String(u"TYLKO_TU"), dtInteger, rtl::Variant(int32_t(5)));
    r->LoadFromFile(path("second.rtm"));
    EXPECT_EQ(label(r, u"PIERWSZA"), nullptr) << "the first layout is gone";
    ASSERT_NE(label(r, u"DRUGA"), nullptr);
    EXPECT_EQ(r->Parameters()->Find(u"TYLKO_TU"), nullptr);
    // The band count of one layout: bands added to the first layout's instead of replacing them
    // would give more.
    EXPECT_EQ(r->Bands().size(), 3u);
    EXPECT_NE(r->TemplatePipeline(), nullptr);
    EXPECT_EQ(r->TemplatePipeline()->Owner(), r) << "the report's own pipeline survives loads";

    // A broken file fails with the engine's error; the next good file loads.
    {
        FILE *f = std::fopen((m_dir / "broken.rtm").string().c_str(), "wb");
        // Starts with TPF0, the signature of Delphi's binary component streams, followed by text
        // that is no component.
        std::fputs("TPF0 this is not a template", f);
        std::fclose(f);
    }
    EXPECT_THROW(r->LoadFromFile(path("broken.rtm")), rtl::Exception);
    EXPECT_THROW(r->LoadFromFile(path("missing.rtm")), rtl::Exception);
    // The same report object is used after both failures, so a failed load must leave it able to
    // load again.
    ASSERT_TRUE(r->LoadFromFile(path("first.rtm")));
    EXPECT_NE(label(r, u"PIERWSZA"), nullptr);
}

TEST_F(TemplateStorage, SaveDetachesFiveEventsUntilTheNextLoadOrNew)
{
    TkxReport *r = reportWithLabel(u"ETYKIETA", u"x");
    r->SaveToFile(path("s.rtm"));
    EXPECT_FALSE(r->BeforeAutoSearchDialogCreate);
    EXPECT_FALSE(r->BeforePrint);
    EXPECT_FALSE(r->OnGetAutoSearchValues);
    EXPECT_FALSE(r->OnCancel);
    EXPECT_FALSE(r->BeforeOpenDataPipelines);
    EXPECT_TRUE(r->AfterPrint && r->OnPrintingComplete && r->AfterOpenDataPipelines);
    r->LoadFromFile(path("s.rtm"));
    EXPECT_TRUE(r->BeforeAutoSearchDialogCreate && r->BeforePrint && r->OnGetAutoSearchValues &&
                r->OnCancel && r->BeforeOpenDataPipelines);
    // The load has just attached the events again, so a second save is needed to detach them
    // before New() can show that it restores them too.
    r->SaveToFile(path("s.rtm"));
    r->New();
    EXPECT_TRUE(r->BeforePrint && r->BeforeOpenDataPipelines);
}

TEST_F(TemplateStorage, NewEmptiesTheReport)
{
    TkxReport *r = reportWithLabel(u"ETYKIETA", u"x");
    r->SaveToFile(path("n.rtm"));
    // Mark, filter and parameter all get values an empty report does not have; otherwise the
    // checks after New() could pass without it doing anything.
    r->SetReadOnlyReport(true);
    r->SetFilterStr(rtl::String(u"A.B=1"));
    r->AddParameter(rtl::String(u"P"), dtString, rtl::Variant(rtl::String(u"v")));
    ASSERT_TRUE(r->Interface()->New());
    EXPECT_FALSE(r->GetReadOnlyReport());
    EXPECT_EQ(label(r, u"ETYKIETA"), nullptr);
    EXPECT_EQ(r->Parameters()->Find(u"P"), nullptr);
    EXPECT_EQ(r->Parameters()->Count(), 2) << "only the two file-name parameters";
    EXPECT_TRUE(r->GetFilterStr().isEmpty());
    EXPECT_NE(r->TemplatePipeline(), nullptr);
}

TEST_F(TemplateStorage, DatabaseLoadWithoutTemplateFieldFailsWithTheFieldInTheMessage)
{
    // No template dataset (no host here): the pipeline has no field "TEMPLATE".
    TkxReport *r = report();
    // Makes the zero count below meaningful: the list is cleared before the read fails, and the
    // two default file-name parameters are not added after the failure.
    r->AddParameter(rtl::String(u"P"), dtString, rtl::Variant(rtl::String(u"v")));
    try {
        r->Interface()->LoadFromDataBase(rtl::String(u"FAKTURA").kx());
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.Message(), u"Błąd odczytu z bazy danych - odczyt z pola: TEMPLATE");
    }
    EXPECT_EQ(r->Parameters()->Count(), 0) << "nothing loaded, the parameters stay cleared";
    // The name is taken over before the field is read, so it stays in both places even though the
    // load failed.
    EXPECT_EQ(r->TemplateFilename(), u"FAKTURA");
    EXPECT_EQ(r->Template()->DatabaseSettings()->Name(), u"FAKTURA");
}

namespace
{

// The host's object factory: it is asked, but makes nothing (the report copes with that).
void *KXRB_CALL createHostObject(KxStr, const KxVariant *, int32_t)
{
    return nullptr;
}
void KXRB_CALL addProcDef(KxStr, KxStr, uint8_t) {}

// The host procedures resolved since the list was last cleared, but the name comparisons
// (which only answer), one per line.
std::string proceduresBeyondComparisons()
{
    // Returning the names as text, not a count, lets a failed comparison print which procedures
    // were asked for.
    std::string out;
    for (const std::u16string &name : reporttest::resolved())
        if (name != u"kxAnsiCompareTxt" && name != u"kxAnsiCompareStr")
            out += rtl::String(name).utf8() + "\n";
    return out;
}

} // namespace

TEST_F(TemplateStorage, SavingAsksTheHostNothingButNameComparisons)
{
    HostProcedures host({{u"kxCrateOrginObject", reinterpret_cast<void *>(&createHostObject)},
                         {u"G_AddProcDefRB", reinterpret_cast<void *>(&addProcDef)}});
    // What a template holds that has host-facing parts of its own: a database pipeline.
    TkxReport *r = reportWithLabel(u"ETYKIETA", u"Faktura");
    (new TppDBPipeline(r))->SetName(rtl::String(u"plDane"));
    // Takes the place of the template table: one field for the name, one for the stored template.
    // It starts without rows, so a count of 1 later means one row was written.
    engine::TppMemoryPipeline templates;
    templates.AddField(rtl::String(u"NAZWA"), dtString);
    templates.AddField(rtl::String(u"TEMPLATE"), dtBLOB);

    const struct {
        const char *how;
        // The ASSERT macros leave the function with a plain return, so they need callables that
        // return void.
        std::function<void()> save;
    } saves[] = {
        {"SaveToFile", [&] { ASSERT_TRUE(r->Interface()->SaveToFile(path("z.rtm").kx())); }},
        {"SaveToDataBase",
         [&] {
             r->Template()->DatabaseSettings()->SetDataPipeline(&templates);
             ASSERT_TRUE(r->Interface()->SaveToDataBase(rtl::String(u"FAKTURA").kx()));
             // The pipeline lives on this test's stack, but the report is freed later, in
             // TearDown; detaching it keeps the report from holding a pointer to a destroyed
             // object.
             r->Template()->DatabaseSettings()->SetDataPipeline(nullptr);
         }},
    };
    for (const auto &s : saves) {
        // Building the report and its pipeline may resolve procedures as well, so the list is
        // cleared right before each save.
        reporttest::resolved().clear();
        s.save();
        // Before, each save made and freed six host objects (the report's two data sources,
        // two links of each pipeline) and reset the host's list of query tables.
        EXPECT_EQ(proceduresBeyondComparisons(), "") << s.how;
    }
    EXPECT_EQ(templates.RowCount(), 1) << "the database save wrote its row";
    TkxReport *back = report();
    ASSERT_TRUE(back->LoadFromFile(path("z.rtm")));
    ASSERT_NE(label(back, u"ETYKIETA"), nullptr);
    EXPECT_EQ(label(back, u"ETYKIETA")->Caption(), u"Faktura");
}

TEST_F(TemplateStorage, ANewReportDiffersInNothingFromTheDefaultsASaveComparesWith)
{
    // The save takes the defaults from an instance made without the host: had that instance
    // other defaults than a report made the ordinary way, a new report would save more than
    // the file-name parameters every report carries and the pipeline's name.
    HostProcedures host({{u"kxCrateOrginObject", reinterpret_cast<void *>(&createHostObject)}});
    TkxReport *r = report();
    (new TppDBPipeline(r))->SetName(rtl::String(u"plDane"));
    rtl::TMemoryStream binary, text;
    engine::WriteComponent(binary, r);
    // Writing leaves the position at the end; without the rewind the conversion would find nothing
    // to read.
    binary.SetPosition(0);
    engine::BinaryToText(binary, text);
    // The stream's memory has no terminating zero, so the length must be passed along.
    const std::string form(static_cast<const char *>(text.Memory()), size_t(text.Size()));
    // Properties equal to the default are not written, so a default that differs between the two
    // ways of making a report would show up as an extra line. The pipeline's UserName is there
    // although the test sets just its Name.
    EXPECT_EQ(form, "object TkxReport\n"
                    "  Parameters = <\n"
                    "    item\n"
                    "      Name = 'kxFileNamePrefix'\n"
                    "      Value = ''\n"
                    "    end\n"
                    "    item\n"
                    "      Name = 'kxFileNameSufix'\n"
                    "      Value = ''\n"
                    "    end>\n"
                    "  object plDane: TppDBPipeline\n"
                    "    UserName = 'plDane'\n"
                    "  end\n"
                    "end\n");
}

TEST_F(TemplateStorage, AFailedSaveKeepsTheTemplateThatWasThere)
{
    reportWithLabel(u"PIERWSZA", u"1")->SaveToFile(path("keep.rtm"));
    const std::vector<uint8_t> before = fileBytes("keep.rtm");
    TkxReport *big = reportWithLabel(u"DRUGA", u"a much longer caption than the first one had");

    // The save's file grows past a size limit, as on a full disk: the write fails.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, the write
    // fails with an error instead, which the save can report.
    auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Just the soft limit is lowered: an unprivileged process could not raise a lowered hard limit
    // again. Sixteen bytes are far fewer than the template needs.
    limit.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_THROW(big->SaveToFile(path("keep.rtm")), rtl::EWriteError);
    // The limit holds for each file the process writes, so it is lifted right after the one save
    // under test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(fileBytes("keep.rtm"), before);

    // A name that is a folder is refused before anything is written.
    std::filesystem::create_directory(m_dir / "folder.rtm");
    EXPECT_THROW(big->SaveToFile(path("folder.rtm")), rtl::EFCreateError);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "folder.rtm"));
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(m_dir))
        left.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before comparing. The list
    // covers both failed saves: a leftover from either would appear as an extra entry.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder.rtm", "keep.rtm"})) << "no work file left";
}
