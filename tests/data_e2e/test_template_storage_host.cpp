// Templates in the reference host's template table (RB_SZABLONY: NAZWA, TEMPLATE), read and
// written by a report through its template dataset, in one process with the SQLite host.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "bridge/HostProcResolver.h"
#include "data/DB_RTTI.h"
#include "data/HostHandles.h"
#include "data/HostObjects.h"
#include "data/database.h"
#include "data/database_procedures.h"
#include "data/host_data.h"
#include "data/template_store.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppLabel.h"
#include "kxrb/exports.h"
#include "procs/procedures.h"
#include "report/kxReport.h"
#include "rtl/exceptions.h"
#include "rtl/streams.h"
#include "rtl/tstrings.h"

using namespace DB_RTTI;

namespace
{

// Saves report templates to a SQLite table and loads them back, checking the stored bytes, the
// errors for bad rows, names and datasets, and the host objects a report holds. hostQuery builds a
// query on the company database, report() hands it to a new TkxReport as template dataset, and
// SaveToDataBase and LoadFromDataBase then work on the row with the given name. Tests that save
// first store an empty row under that name. The fixture keeps all reports and queries and frees
// them before it closes the database.
void KXRB_CALL resolveHostProcedure(const char16_t *name, KxVariant *entry)
{
    if (const void *p = kxhost::hostProcedureEntry(name))
        kxVariantSetPointer(entry, p);
}

class TemplateStorageHost : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                ("kxrb-tplhost-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        kxhost::HostData::instance().open(m_dir.string());
        kxhost::registerDatabaseProcedures();
        kx::SetResolver(&resolveHostProcedure);
    }
    void TearDown() override
    {
        // Reports go before the queries, since they still hold them as datasets.
        for (TkxReport *r : m_reports)
            r->Free();
        for (void *q : m_created)
            FreeHostObject(q);
        kx::SetResolver(nullptr);
        kxhost::HostData::instance().close();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    void *hostQuery(const std::string &sql)
    {
        void *q = IntOrgCreate(u"TkxQuery");
        // A fatal assertion is not possible in a function that returns a value, so a null query is
        // only recorded here.
        EXPECT_NE(q, nullptr);
        m_created.push_back(q);
        WriteHostProperty(
            q, u"Database",
            kxrb::Variant::ofPointer(kxhost::HostData::instance().companyDatabase()->reference()));
        rtl::TStringList lines;
        lines.Add(rtl::String::fromUtf8(sql));
        GetQueryOf(q)->SetSQL(lines.DelimitedText().kx());
        return q;
    }
    // A report whose template dataset is the host's template query, as the host sets it up.
    TkxReport *report(const std::string &sql = kxhost::templateQuerySql())
    {
        iTkxReport *intf = nullptr;
        CreateKxReport(nullptr, &intf);
        TkxReport *r = TkxReport::FromInterface(intf);
        m_reports.push_back(r);
        intf->SetDataSetRaport(hostQuery(sql));
        return r;
    }
    static void addLabel(TkxReport *r, const char16_t *name, const char16_t *caption)
    {
        // A new report may have no detail band yet, and the label needs one as its parent.
        if (!r->Detail())
            r->CreateDefaultBands();
        auto *label = new engine::TppLabel(r->Detail());
        label->SetName(rtl::String(name));
        // caption() finds labels by user name, so the component name alone would not be enough.
        label->SetUserName(rtl::String(name));
        label->SetCaption(rtl::String(caption));
    }
    static rtl::String caption(TkxReport *r, const char16_t *name)
    {
        auto *l = dynamic_cast<engine::TppLabel *>(r->FindUserObject(name));
        // A missing object, or one that is not a label, gives a marker text, so the comparison
        // fails readably instead of through a null pointer.
        return l ? l->Caption() : rtl::String(u"<none>");
    }
    kxhost::SqliteConnection &company() { return kxhost::HostData::instance().company(); }

    std::filesystem::path m_dir;
    std::vector<void *> m_created;
    std::vector<TkxReport *> m_reports;
};

} // namespace

TEST_F(TemplateStorageHost, SaveAndLoadThroughTheHostsTemplateTable)
{
    kxhost::storeTemplate(company(), "FAKTURA", std::string());
    TkxReport *saved = report();
    addLabel(saved, u"NABYWCA", u"Nabywca: Firma Testowa");
    saved->SetWersja(358);
    iTkxReport *si = saved->Interface();
    ASSERT_TRUE(si->SaveToDataBase(rtl::String(u"FAKTURA").kx()));

    // The row holds the engine template followed by the version tag.
    auto stored = kxhost::loadTemplate(company(), "FAKTURA");
    ASSERT_TRUE(stored.has_value());
    rtl::TMemoryStream engineOnly;
    saved->Template()->SaveToStream(engineOnly); // writes the trailer again at its end
    // Built with an explicit length because the template is binary and may contain zero bytes.
    const std::string all(static_cast<const char *>(engineOnly.Memory()),
                          size_t(engineOnly.Size()));
    EXPECT_EQ(*stored, all);
    // Guards the subtraction in the next check, which would wrap round on a shorter row.
    ASSERT_GE(stored->size(), 4u);
    // The tag is the last four bytes; for version 358 the byte after VER is 158.
    EXPECT_EQ(stored->substr(stored->size() - 4), std::string("VER") + char(158));

    TkxReport *loaded = report();
    loaded->SetWersja(358);
    // Asks in lower case for a row stored in upper case, so the search must ignore case. The
    // report then keeps the spelling it was asked for, not the one in the table.
    ASSERT_TRUE(loaded->Interface()->LoadFromDataBase(rtl::String(u"faktura").kx()))
        << "the row is found by its name";
    EXPECT_EQ(caption(loaded, u"NABYWCA"), u"Nabywca: Firma Testowa");
    EXPECT_FALSE(loaded->GetReadOnlyReport());
    EXPECT_EQ(loaded->TemplateFilename(), u"faktura");
}

TEST_F(TemplateStorageHost, CorruptRowFailsClearlyAndOtherTemplatesStillLoad)
{
    kxhost::storeTemplate(company(), "LISTA", std::string());
    // Starts with TPF0, the signature of Delphi's binary component streams, so the row resembles a
    // template until its contents are read. The escape ends at 07 because g is not a hexadecimal
    // digit.
    kxhost::storeTemplate(company(), "ZEPSUTY", std::string("TPF0\x07garbage that is no template"));
    TkxReport *author = report();
    addLabel(author, u"TYTUL", u"Lista kontrahentów");
    author->SaveToDataBase(rtl::String(u"LISTA"));

    TkxReport *r = report();
    try {
        r->LoadFromDataBase(rtl::String(u"ZEPSUTY"));
        FAIL() << "a corrupt template loaded";
    } catch (const rtl::EReadError &e) {
        EXPECT_NE(e.Message().view().find(u"ZEPSUTY"), std::u16string_view::npos)
            << "the error names the template: " << e.Message().utf8();
    }
    // The failed load must leave the report usable. The new report two lines below shows that the
    // good row can also be read independently of it.
    ASSERT_TRUE(r->LoadFromDataBase(rtl::String(u"LISTA"))) << "the same report loads the next";
    EXPECT_EQ(caption(r, u"TYTUL"), u"Lista kontrahentów");
    EXPECT_TRUE(report()->LoadFromDataBase(rtl::String(u"LISTA")));

    // An unknown name raises an error too; it does not just return false.
    EXPECT_THROW(r->LoadFromDataBase(rtl::String(u"NIE_MA_TAKIEGO")), rtl::EReadError);
}

TEST_F(TemplateStorageHost, TemplateDatasetWithoutTheTemplateFieldIsRefused)
{
    // The table and the name column are valid and only TEMPLATE is left out, so the error must
    // come from that field, and the message has to name it.
    TkxReport *r = report("SELECT ID, NAZWA FROM RB_SZABLONY");
    try {
        r->LoadFromDataBase(rtl::String(u"FAKTURA"));
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.Message(), u"Błąd odczytu z bazy danych - odczyt z pola: TEMPLATE");
    }
}

TEST_F(TemplateStorageHost, TheReportCreatesAndFreesItsHostDataSources)
{
    TkxReport *r = report();
    void *templates = r->GetDataSetRaport();
    EXPECT_NE(templates, nullptr);
    // Both data sources already exist before a data query is set, and they must be two separate
    // objects.
    EXPECT_NE(r->DSRaport(), nullptr);
    EXPECT_NE(r->GetDSDane_org(), nullptr);
    EXPECT_NE(r->DSRaport(), r->GetDSDane_org());
    void *data = hostQuery("SELECT ID FROM KONTRAHENCI");
    r->Interface()->SetDataSetDane_org(data);
    EXPECT_EQ(r->Interface()->GetDataSetDane_org(), data);
    // Setting the data query must not displace the template query, as the report uses the two side
    // by side.
    EXPECT_EQ(r->Interface()->GetDataSetRaport(), templates);
}
