// A detail query that follows its master (TkxQuery.DataSource), under the library's database
// pipeline: the pipeline walks the lines of the master's current record after every move, the
// master's values reach the SQL as typed bindings (a quote in a key is a plain character), the
// query runs again only when its parameter values change, and bad links are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bridge/HostProcResolver.h"
#include "data/TppDBPipeline.h"
#include "data/data_links.h"
#include "data/data_source.h"
#include "data/database.h"
#include "data/database_procedures.h"
#include "data/host_data.h"
#include "data/query.h"
#include "procs/procedures.h"

namespace
{

void KXRB_CALL resolveHostProcedure(const char16_t *name, KxVariant *entry)
{
    if (const void *p = kxhost::hostProcedureEntry(name))
        kxVariantSetPointer(entry, p);
}

// Counts the announcements of new rows that a data source passes on.
class CountingLink : public kxhost::DataLinkBase
{
  public:
    void dataSetChanged() override { ++changes; }
    int changes = 0;
};

class MasterDetailHost : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("kxrb-md-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        kxhost::HostData::instance().open(m_dir.string());
        kxhost::registerDatabaseProcedures();
        kx::SetResolver(&resolveHostProcedure);
        kxhost::HostData::instance().company().exec(
            "CREATE TABLE MD_M (ID INTEGER PRIMARY KEY, KOD TEXT);"
            "INSERT INTO MD_M VALUES (1, 'A'), (2, 'A'), (3, 'O''Brien'), (4, 'C');"
            "CREATE TABLE MD_D (KOD TEXT, LP INTEGER, OPIS TEXT);"
            "INSERT INTO MD_D VALUES ('A', 1, 'a1'), ('A', 2, 'a2'), ('O''Brien', 1, 'o1'),"
            "('O', 1, 'nie'), ('X', 1, 'x1');");
        for (kxhost::TkxQuery *q : {&master, &detail})
            q->setDatabase(kxhost::HostData::instance().companyDatabase()->reference());
        master.setSqlLines({u"SELECT ID, KOD FROM MD_M ORDER BY ID"});
        detail.setSqlLines({u"SELECT LP, OPIS FROM MD_D WHERE KOD = :KOD ORDER BY LP"});
        masterSource.setDataSet(master.reference());
        detailSource.setDataSet(detail.reference());
    }
    void TearDown() override
    {
        kx::SetResolver(nullptr);
        kxhost::HostData::instance().close();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::filesystem::path m_dir;
    kxhost::TkxQuery master, detail;
    kxhost::TDataSource masterSource, detailSource;
};

TEST_F(MasterDetailHost, PipelineWalksTheLinesOfEachMasterRecord)
{
    detail.setDataSource(masterSource.reference());
    CountingLink watcher;
    watcher.setDataSource(detailSource.reference());
    TppDBPipeline lines;
    lines.SetDataSource(detailSource.reference());
    master.Open();
    lines.Open();
    watcher.changes = 0; // attaching it counted one
    const struct {
        int id;
        std::vector<std::string> lines;
        int changes; // announcements of new rows so far
    } expected[] = {
        {1, {"a1", "a2"}, 0},
        {2, {"a1", "a2"}, 0}, // the same key: the query does not run again
        {3, {"o1"}, 1},       // the quote is part of the value, not of the SQL
        {4, {}, 2},
    };
    for (const auto &e : expected) {
        ASSERT_FALSE(master.getEOF()) << e.id;
        std::vector<std::string> walked;
        for (lines.First(); !lines.Eof(); lines.Next())
            walked.push_back(lines.GetFieldAsString(rtl::String(u"OPIS")).utf8());
        EXPECT_EQ(walked, e.lines) << "master " << e.id;
        EXPECT_EQ(watcher.changes, e.changes) << "master " << e.id;
        master.Next();
    }
    // Back to the first record, and the master closed: the lines follow both.
    master.First();
    lines.First();
    EXPECT_EQ(lines.GetFieldAsString(rtl::String(u"OPIS")).utf8(), "a1");
    master.Close();
    EXPECT_TRUE(detail.getActive());
    EXPECT_TRUE(detail.IsEmpty());
    lines.Close();
}

TEST_F(MasterDetailHost, BadLinksAreRefused)
{
    // A query cannot follow itself, directly or through its detail.
    kxhost::TDataSource ownSource;
    ownSource.setDataSet(detail.reference());
    EXPECT_THROW(detail.setDataSource(ownSource.reference()), kxrb::KxException);
    detail.setDataSource(masterSource.reference());
    EXPECT_THROW(master.setDataSource(detailSource.reference()), kxrb::KxException);

    // A parameter the master has no field for fails the open with the names involved.
    detail.setSqlLines({u"SELECT OPIS FROM MD_D WHERE KOD = :BRAK"});
    master.Open();
    try {
        detail.Open();
        ADD_FAILURE() << "opened";
    } catch (const kxrb::KxException &e) {
        EXPECT_NE(std::string(e.what()).find("BRAK"), std::string::npos) << e.what();
    }
    // Without a master the parameters are null: no rows, no error.
    detail.setDataSource(nullptr);
    detail.Open();
    EXPECT_TRUE(detail.IsEmpty());
}

} // namespace
