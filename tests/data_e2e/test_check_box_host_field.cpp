// The data check box over a Boolean field of a host table: the field's text as the host gives
// it, compared with BooleanTrue / BooleanFalse.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "bridge/HostProcResolver.h"
#include "components/myChkBox.h"
#include "data/DB_RTTI.h"
#include "data/HostHandles.h"
#include "data/HostObjects.h"
#include "data/TppDBPipeline.h"
#include "data/database.h"
#include "data/database_procedures.h"
#include "data/host_data.h"
#include "procs/procedures.h"
#include "rtl/tstrings.h"

using namespace DB_RTTI;

namespace
{

// Writes the address of the named host procedure into the entry. For an unknown name the entry is
// left as it came, so the caller has to start with a value it can recognise as not found.
void KXRB_CALL resolveHostProcedure(const char16_t *name, KxVariant *entry)
{
    if (const void *p = kxhost::hostProcedureEntry(name))
        kxVariantSetPointer(entry, p);
}

// Each test gets its own host database with one three-record table, read through a chain of query,
// data source and pipeline. The test adds the box at the end of that chain, and TearDown takes
// everything apart from the box back to the database.
class CheckBoxHostField : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        // Two random numbers in the name give each test its own directory, so no data is left over
        // from another run.
        m_dir = std::filesystem::temp_directory_path() /
                ("kxrb-checkbox-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        kxhost::HostData::instance().open(m_dir.string());
        kxhost::registerDatabaseProcedures();
        kx::SetResolver(&resolveHostProcedure);
        // The ids fix the order of the records as true, false, null, which is the order of the
        // characters in every expected states string.
        kxhost::HostData::instance().company().exec(
            "CREATE TABLE PL_ZGODY (ID INTEGER PRIMARY KEY, ZGODA BOOLEAN);"
            "INSERT INTO PL_ZGODY VALUES (1, 1);"
            "INSERT INTO PL_ZGODY VALUES (2, 0);"
            "INSERT INTO PL_ZGODY VALUES (3, NULL);");
        m_query = IntOrgCreate(u"TkxQuery");
        // A failure here leaves SetUp early, but TearDown still runs; that is why it checks the
        // later pointers for null.
        ASSERT_NE(m_query, nullptr);
        WriteHostProperty(
            m_query, u"Database",
            kxrb::Variant::ofPointer(kxhost::HostData::instance().companyDatabase()->reference()));
        rtl::TStringList lines;
        lines.Add(rtl::String(u"SELECT ID, ZGODA FROM PL_ZGODY ORDER BY ID"));
        // SetSQL takes one string, so the lines are packed into delimited text first.
        GetQueryOf(m_query)->SetSQL(lines.DelimitedText().kx());
        m_source = TDataSourceH::Create(nullptr);
        TDataSourceH(m_source).SetDataSet(m_query);
        m_pipeline = new TppDBPipeline();
        m_pipeline->SetDataSource(m_source);
        m_pipeline->Open();
    }
    void TearDown() override
    {
        // Users go before what they use: box, pipeline, data source, query. The resolver and the
        // host data stay until the last host object is freed.
        delete m_box;
        if (m_pipeline)
            m_pipeline->Free();
        if (m_source)
            TDataSourceH(m_source).Free();
        if (m_query)
            FreeHostObject(m_query);
        kx::SetResolver(nullptr);
        kxhost::HostData::instance().close();
        std::error_code ec;
        // The error code overload does not throw, so a directory that cannot be removed does not
        // fail the test.
        std::filesystem::remove_all(m_dir, ec);
    }

    // The box's state on each of the three records (true, false, null).
    std::string statesOverTheRecords()
    {
        std::string out;
        // Starts from the first record each time, so it can be called again after the rules
        // change.
        for (m_pipeline->First(); !m_pipeline->Eof(); m_pipeline->Next())
            out += m_box->GetChecked() ? 'x' : '.';
        return out;
    }

    std::filesystem::path m_dir;
    void *m_query = nullptr, *m_source = nullptr;
    TppDBPipeline *m_pipeline = nullptr;
    TmyDBCheckBox *m_box = nullptr;
};

} // namespace

TEST_F(CheckBoxHostField, BooleanFieldThroughTheComparisonRules)
{
    m_box = new TmyDBCheckBox(nullptr);
    m_box->SetDataPipeline(m_pipeline);
    m_box->SetDataField(rtl::String(u"ZGODA"));
    m_pipeline->First();
    // Read on the record with the value 1, before any display values are written.
    const std::string hostTrue = m_pipeline->GetFieldAsString(u"ZGODA").utf8();

    struct Case {
        const char16_t *booleanTrue, *booleanFalse, *displayValues;
        const char *states; // records true, false, null
        const char *why;
    };
    // With an empty BooleanTrue and BooleanFalse set to False, the texts True, False and empty are
    // each checked for being different from False, which gives "x.x". With both empty a text only
    // has to be non-empty, which gives "xx.".
    const Case cases[] = {
        {u"True", u"False", nullptr, "x..", "the defaults: only the host's True"},
        {u"T", u"False", nullptr, "...", "BooleanTrue compares the whole text"},
        {u"", u"False", nullptr, "x.x", "without BooleanTrue: all but False (null is empty)"},
        {u"", u"", nullptr, "xx.", "neither: any text (False is a text too)"},
        {u"True", u"False", u"Tak;Nie", "...", "display values change the text"},
        {u"Tak", u"", u"Tak;Nie", "x..", "and BooleanTrue follows them"},
        {u"", u"Nie", u"Tak;Nie", "x.x", "BooleanFalse too"},
    };
    ASSERT_EQ(hostTrue, "True") << "the host's Boolean text";
    for (const Case &k : cases) {
        SCOPED_TRACE(k.why);
        TField f = m_pipeline->FindFieldThroughLink(u"ZGODA");
        ASSERT_TRUE(TFieldH(f).IsBooleanField());
        // The field keeps its display values between cases, so a case without its own writes
        // True;False back. The part before the semicolon is the text for true.
        WriteHostProperty(
            f, u"DisplayValues",
            kxrb::Variant::ofText(kxrb::Text(k.displayValues ? k.displayValues : u"True;False")));
        m_box->SetBooleanTrue(rtl::String(k.booleanTrue));
        m_box->SetBooleanFalse(rtl::String(k.booleanFalse));
        EXPECT_EQ(statesOverTheRecords(), k.states);
    }
}

TEST_F(CheckBoxHostField, UnknownFieldIsUnchecked)
{
    m_box = new TmyDBCheckBox(nullptr);
    m_box->SetDataPipeline(m_pipeline);
    m_box->SetDataField(rtl::String(u"BRAK_POLA"));
    // With both texts empty any non-empty field text would check the box, so this is the setting
    // where an unknown field could show up as checked.
    m_box->SetBooleanTrue(rtl::String());
    m_box->SetBooleanFalse(rtl::String());
    EXPECT_EQ(statesOverTheRecords(), "...");
}
