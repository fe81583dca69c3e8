// The host's pipeline from CreateDBPipeline, and a view of a report's database pipeline,
// pointed at a data source of the reference host through their interfaces.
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
#include "data/query.h"
#include "kxrb/exports.h"
#include "procs/procedures.h"
#include "report/kxPipelines.h"
#include "rtl/tstrings.h"

using namespace DB_RTTI;

namespace
{

// Checks that a data source set through the iTppDBPipeline interface reaches the object behind it:
// the tests compare the object's own DataSource with the pointer and then count the rows it walks.
// The fixture opens a database in a fresh directory and installs this resolver, which leaves the
// entry untouched for names the host does not know. Objects the tests make are entered in the
// fixture's lists, and TearDown frees them.
void KXRB_CALL resolveHostProcedure(const char16_t *name, KxVariant *entry)
{
    if (const void *p = kxhost::hostProcedureEntry(name))
        kxVariantSetPointer(entry, p);
}

class PipelineWrappersHost : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                ("kxrb-wrappers-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        kxhost::HostData::instance().open(m_dir.string());
        kxhost::registerDatabaseProcedures();
        kx::SetResolver(&resolveHostProcedure);
    }
    void TearDown() override
    {
        // Pipelines go first, then the sources they read, then the queries behind those, all while
        // the resolver and the database are still in place.
        for (rtl::TObject *p : m_pipelines)
            p->Free();
        for (void *s : m_sources)
            TDataSourceH(s).Free();
        for (void *q : m_queries)
            FreeHostObject(q);
        kx::SetResolver(nullptr);
        kxhost::HostData::instance().close();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A host data source over a host query of the demo company.
    void *hostSource(const std::u16string &sql)
    {
        void *q = IntOrgCreate(u"TkxQuery");
        // EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_NE(q, nullptr);
        m_queries.push_back(q);
        WriteHostProperty(
            q, u"Database",
            kxrb::Variant::ofPointer(kxhost::HostData::instance().companyDatabase()->reference()));
        rtl::TStringList lines;
        lines.Add(rtl::String(sql));
        GetQueryOf(q)->SetSQL(lines.DelimitedText().kx());
        void *source = TDataSourceH::Create(nullptr);
        m_sources.push_back(source);
        TDataSourceH(source).SetDataSet(q);
        return source;
    }

    // Opens and closes the pipeline itself, so callers pass it closed and get it back closed.
    static int rowsOf(engine::TppDataPipeline *p)
    {
        p->Open();
        int rows = 0;
        for (p->First(); !p->Eof(); p->Next())
            ++rows;
        p->Close();
        return rows;
    }

    std::filesystem::path m_dir;
    std::vector<void *> m_queries, m_sources;
    std::vector<rtl::TObject *> m_pipelines;
};

} // namespace

TEST_F(PipelineWrappersHost, FactoryPipelineReadsTheHostDataSourceItWasGiven)
{
    iTppDBPipeline *intf = nullptr;
    CreateDBPipeline(nullptr, &intf);
    TkxDBPipeline *p = TkxDBPipeline::FromInterface(intf);
    ASSERT_NE(p, nullptr);
    // The fixture frees the object, so the interface is not released separately.
    m_pipelines.push_back(p);

    void *source = hostSource(u"SELECT ID, NAZWA FROM KONTRAHENCI ORDER BY ID");
    intf->setDataSource(source);
    EXPECT_EQ(p->DataSource(), source);
    EXPECT_EQ(rowsOf(p), 40);
    // Read after rowsOf has closed the pipeline: the field list must survive the close.
    ASSERT_EQ(p->FieldCount(), 2);
    EXPECT_EQ(p->Fields(1)->FieldName(), u"NAZWA");
}

TEST_F(PipelineWrappersHost, ViewOfADatabasePipelinePassesTheDataSourceOn)
{
    auto *db = new TppDBPipeline();
    m_pipelines.push_back(db);
    iTppDBPipeline *view = kxPipelineInterface(db);
    void *source = hostSource(u"SELECT ID FROM KONTRAHENCI WHERE ID <= 5");
    view->setDataSource(source);
    EXPECT_EQ(db->DataSource(), source);
    EXPECT_EQ(rowsOf(db), 5);
    // Gives up the view only; the pipeline behind it is freed in TearDown.
    view->Release();
}
