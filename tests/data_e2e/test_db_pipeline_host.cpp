// The database pipeline over the reference host's SQLite datasets, in one process: the
// library reaches the host objects only through their class descriptors, IKXQuery and the
// host procedures, exactly as across the module boundary.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bridge/HostProcResolver.h"
#include "data/DB_RTTI.h"
#include "data/HostHandles.h"
#include "data/HostObjects.h"
#include "data/TppDBPipeline.h"
#include "data/database.h"
#include "data/database_procedures.h"
#include "data/host_data.h"
#include "data/query.h"
#include "engine/data/TppPicture.h"
#include "procs/procedures.h"
#include "rtl/streams.h"
#include "rtl/tstrings.h"

using namespace DB_RTTI;
using engine::EDataError;

namespace
{

// The library asks for host procedures by name through this callback, which SetUp installs and
// TearDown takes out. An unknown name leaves the entry unchanged.
void KXRB_CALL resolveHostProcedure(const char16_t *name, KxVariant *entry)
{
    if (const void *p = kxhost::hostProcedureEntry(name))
        kxVariantSetPointer(entry, p);
}

// A host query that notes what the library asks of it through IKXQuery.
class WatchedQuery : public kxhost::TkxQuery
{
  public:
    // Counted before the call is passed on, so a Locate that follows already sees this First in
    // the count.
    void KXRB_CALL First() override
    {
        ++firsts;
        kxhost::TkxQuery::First();
    }
    // Notes the key and options exactly as they arrive, then lets the real query search, so
    // watching does not change the result. The count of First calls is saved as well, which lets a
    // test prove that First came before the search and not after it.
    uint8_t KXRB_CALL Locate(KxStr keyFields, KxVariant *keyValues, TLocateOptions options) override
    {
        ++locates;
        firstsBeforeLastLocate = firsts;
        lastKey = rtl::Variant::fromKx(*keyValues);
        lastOptions = options;
        return kxhost::TkxQuery::Locate(keyFields, keyValues, options);
    }
    int firsts = 0, locates = 0, firstsBeforeLastLocate = 0;
    rtl::Variant lastKey;
    TLocateOptions lastOptions = 0;
};

// Each test runs on a freshly opened host database with an added table PL_TEST. The helpers make
// queries and put a data source and a pipeline over them, and every object is put on a list as it
// is made. TearDown frees those lists from the pipelines down to the queries, so a test may stop
// at any failed check without cleaning up.
class DBPipelineHost : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                ("kxrb-pipeline-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        kxhost::HostData::instance().open(m_dir.string());
        kxhost::registerDatabaseProcedures();
        kx::SetResolver(&resolveHostProcedure);
        // Row 1 fills KOD to its 10 characters and gives KOD0 12, for the key cutting test. Its
        // FOTO has 2 + 12 + 12 + 4 = 30 bytes and is read as a 5 x 7 bitmap. Row 2 has bytes that
        // are no picture, and row 3 has nulls in AKTYWNY and FOTO.
        kxhost::HostData::instance().company().exec(
            "CREATE TABLE PL_TEST (ID INTEGER PRIMARY KEY, KOD VARCHAR(10), KOD0 STRING, "
            "AKTYWNY BOOLEAN, FOTO BLOB);"
            "INSERT INTO PL_TEST VALUES (1, 'ABCDEFGHIJ', 'ABCDEFGHIJKL', 1, "
            "X'424D' || zeroblob(12) || X'280000000500000007000000' || zeroblob(4));"
            "INSERT INTO PL_TEST VALUES (2, 'KLMNOPQRST', 'KLMNOPQRST', 0, X'25504446');"
            "INSERT INTO PL_TEST VALUES (3, 'ABC', 'ABC', NULL, NULL);");
    }
    void TearDown() override
    {
        // Pipelines go first, then the data sources they read from, then the datasets under those.
        // The resolver and the host data are still in place while this happens.
        for (TppDBPipeline *p : m_pipelines)
            p->Free();
        for (void *s : m_sources)
            TDataSourceH(s).Free();
        // Only queries made by class name are freed through the host; the watched ones belong to
        // m_queries and go with it.
        for (void *q : m_created)
            FreeHostObject(q);
        m_queries.clear();
        kx::SetResolver(nullptr);
        kxhost::HostData::instance().close();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A query made by class name through the host, as the library's callers make them.
    void *hostQuery(const std::u16string &sql)
    {
        void *q = IntOrgCreate(u"TkxQuery");
        // EXPECT is used because a fatal assertion can only stand in a function that returns
        // nothing.
        EXPECT_NE(q, nullptr);
        m_created.push_back(q);
        WriteHostProperty(
            q, u"Database",
            kxrb::Variant::ofPointer(kxhost::HostData::instance().companyDatabase()->reference()));
        QueryRef iq = GetQueryOf(q);
        rtl::TStringList lines;
        lines.Add(rtl::String(sql));
        // The statement goes in through the query interface as delimited text, while the database
        // is set above as a property by name.
        iq->SetSQL(lines.DelimitedText().kx());
        return q;
    }
    // Creation by class name would give a plain host query, so the watched one is built directly
    // and set up with its own methods. The list owns it; the returned pointer stays good when the
    // list grows, because only the owning pointers move. Callers hand its reference() to the
    // pipeline, not the object itself.
    WatchedQuery *watchedQuery(const std::u16string &sql)
    {
        auto q = std::make_unique<WatchedQuery>();
        q->setDatabase(kxhost::HostData::instance().companyDatabase()->reference());
        q->setSqlLines({sql});
        m_queries.push_back(std::move(q));
        return static_cast<WatchedQuery *>(m_queries.back().get());
    }
    // The pipeline comes back closed, so a test can still set the master, the links or the open
    // and close options before it calls Open.
    TppDBPipeline *pipelineOver(void *dataSet)
    {
        void *source = TDataSourceH::Create(nullptr);
        m_sources.push_back(source);
        TDataSourceH(source).SetDataSet(dataSet);
        auto *p = new TppDBPipeline();
        m_pipelines.push_back(p);
        p->SetDataSource(source);
        return p;
    }

    std::filesystem::path m_dir;
    // Plain handles that TearDown has to free one by one, unlike the queries below, which their
    // owning pointers delete.
    std::vector<void *> m_created, m_sources;
    std::vector<std::unique_ptr<kxhost::TkxQuery>> m_queries;
    std::vector<TppDBPipeline *> m_pipelines;
};

} // namespace

TEST_F(DBPipelineHost, WalksAHostTableWithItsFieldsAndRecordNumbers)
{
    TppDBPipeline *p = pipelineOver(hostQuery(u"SELECT ID, NAZWA FROM KONTRAHENCI ORDER BY ID"));
    // Setting the data source alone opens nothing.
    EXPECT_FALSE(p->Active());
    p->Open();
    ASSERT_TRUE(p->Active()) << "the host dataset is opened with the pipeline";
    ASSERT_EQ(p->FieldCount(), 2);
    EXPECT_EQ(p->Fields(0)->FieldName(), u"ID");
    EXPECT_EQ(p->Fields(0)->DataType(), dtInteger);
    EXPECT_EQ(p->Fields(1)->DataType(), dtString);
    EXPECT_EQ(p->Fields(1)->FieldLength(), 120);
    int rows = 0;
    for (p->First(); !p->Eof(); p->Next()) {
        ++rows;
        // The ids run from 1 without gaps, so one counter serves for the id, the pipeline's record
        // number and the host's. ASSERT stops at the first wrong row instead of repeating the
        // failure for the rest.
        ASSERT_EQ(p->GetFieldValue(u"ID").toInt(), rows);
        ASSERT_EQ(p->RecordNo(), rows);
        ASSERT_EQ(p->KX_GetRecNo(), rows);
        ASSERT_FALSE(p->GetFieldAsString(u"nazwa").isEmpty()) << "names ignore case";
    }
    EXPECT_EQ(rows, 40);
    EXPECT_EQ(p->GetDataSetName(), TDataSetH(p->DataSet()).Name());

    // First and two Next calls lead to record 3. Going to the last record, 40, and back to the
    // bookmark must restore the record number too, not just the data.
    p->First();
    p->Next();
    p->Next();
    engine::TppBookmark b = p->GetBookmark();
    EXPECT_TRUE(p->BookmarksExist());
    p->Last();
    EXPECT_EQ(p->KX_GetRecNo(), 40);
    p->GotoBookmark(b);
    EXPECT_EQ(p->GetFieldValue(u"ID").toInt(), 3);
    EXPECT_EQ(p->RecordNo(), 3);
    // The bookmark is released by the one who asked for it.
    p->FreeBookmark(b);
}

TEST_F(DBPipelineHost, WithoutDataSourceEverythingIsEmpty)
{
    // Made without pipelineOver, which would attach a data source, so it is put on the list by
    // hand for TearDown to free.
    auto *p = new TppDBPipeline();
    m_pipelines.push_back(p);
    EXPECT_EQ(p->DataSource(), nullptr);
    p->Open();
    p->First();
    // Both ends are reported at once, so a loop from First until Eof does not run at all.
    EXPECT_TRUE(p->Bof());
    EXPECT_TRUE(p->Eof());
    EXPECT_EQ(p->MoveBy(3), 0);
    EXPECT_FALSE(p->Locate(u"ID", rtl::Variant(1), 0));
    EXPECT_TRUE(p->GetFieldValue(u"ID").isEmpty());
    EXPECT_EQ(p->GetFieldAsString(u"ID"), u"");
    // A field that cannot be found counts as null, while its text is empty and its number is zero.
    EXPECT_TRUE(p->GetFieldIsNull(u"ID"));
    EXPECT_EQ(p->GetFieldAsDouble(u"ID"), 0.0);
    EXPECT_EQ(p->GetFieldDataType(u"ID"), dtNotKnown);
    EXPECT_EQ(p->KX_GetRecNo(), 0);
    EXPECT_EQ(p->GetDataSetName(), u"");
    EXPECT_EQ(p->MasterDataSource(), nullptr);
    EXPECT_EQ(p->GetFieldAsPicture(u"FOTO"), nullptr);
    rtl::TStringList names;
    p->GetFieldNames(names);
    EXPECT_EQ(names.Count(), 0);
}

TEST_F(DBPipelineHost, LocateStartsAtTheFirstRecordWithTheKeyCutToTheFieldSize)
{
    WatchedQuery *q = watchedQuery(u"SELECT ID, KOD, KOD0 FROM PL_TEST ORDER BY ID");
    TppDBPipeline *p = pipelineOver(q->reference());
    p->Open();
    // Starting from the last record makes the first match, in row 1, prove that the search does
    // not go on from the current position.
    p->Last();
    struct Case {
        const char16_t *field;
        const char16_t *key;
        engine::TppLocateOptions options;
        const char16_t *keySent; // what reaches the host
        bool found;
        int id;
    };
    // The fourth case adds 0x80 to the partial key option. Only the low two bits reach the host,
    // so the extra bit is dropped and KLM still finds row 2.
    const Case cases[] = {
        // KOD is VARCHAR(10): 12 characters are cut to 10, which then match row 1.
        {u"KOD", u"ABCDEFGHIJKL", 0, u"ABCDEFGHIJ", true, 1},
        // KOD0 has no size: the key goes whole.
        {u"KOD0", u"ABCDEFGHIJKL", 0, u"ABCDEFGHIJKL", true, 1},
        {u"KOD", u"abc", engine::ppLocateCaseInsensitive, u"abc", true, 3},
        {u"KOD", u"KLM", engine::ppLocatePartialKey | 0x80, u"KLM", true, 2},
        {u"KOD", u"ZZZ", 0, u"ZZZ", false, 0},
    };
    for (const Case &c : cases) {
        // Taken anew for each case, so the check asks for exactly one First per Locate, already
        // made when the search starts.
        const int firstsBefore = q->firsts;
        const bool found = p->Locate(c.field, rtl::Variant(c.key), c.options);
        // The message shows the first three characters of the key; every key in the table has at
        // least that many.
        EXPECT_EQ(found, c.found) << std::string(c.key, c.key + 3);
        EXPECT_EQ(q->lastKey.toString(), c.keySent);
        EXPECT_EQ(q->firstsBeforeLastLocate, firstsBefore + 1) << "First before every Locate";
        EXPECT_EQ(q->lastOptions, c.options & 0x03) << "only the two known options pass";
        // After a failed search the position is not checked.
        if (found) {
            EXPECT_EQ(p->GetFieldValue(u"ID").toInt(), c.id);
        }
    }
    // Non-text keys are passed as they are.
    EXPECT_TRUE(p->Locate(u"ID", rtl::Variant(2), 0));
    EXPECT_EQ(q->lastKey.toInt(), 2);
}

TEST_F(DBPipelineHost, HostFieldTypesMapToReportTypesAndValues)
{
    TppDBPipeline *p = pipelineOver(hostQuery(
        u"SELECT NUMER, DATA_WYSTAWIENIA, ZAPLACONA, WARTOSC_BRUTTO, UWAGI, ID_KONTRAHENTA "
        u"FROM FAKTURY ORDER BY ID"));
    p->Open();
    p->First();
    // One column for each report type under test. Text comes as dtString or dtMemo depending on
    // the host field, so the two are listed apart.
    const std::pair<const char16_t *, TppDataType> types[] = {
        {u"NUMER", dtString},      {u"DATA_WYSTAWIENIA", dtDate},
        {u"ZAPLACONA", dtBoolean}, {u"WARTOSC_BRUTTO", dtDouble},
        {u"UWAGI", dtMemo},        {u"ID_KONTRAHENTA", dtInteger}};
    for (auto [name, type] : types)
        EXPECT_EQ(p->GetFieldDataType(name), type) << std::string(name, name + 4);

    TField numer = p->FindFieldThroughLink(u"NUMER");
    ASSERT_NE(numer, nullptr);
    // The pipeline's value is compared with the text of the host field itself, so the test does
    // not depend on the data in the table.
    EXPECT_EQ(p->GetFieldValue(u"NUMER").toString(), TFieldH(numer).AsString());
    rtl::Variant date = p->GetFieldValue(u"DATA_WYSTAWIENIA");
    EXPECT_EQ(date.VarType(), kxvarDate);
    EXPECT_GT(date.toDate(), 40000.0);
    EXPECT_EQ(p->GetFieldValue(u"ZAPLACONA").VarType(), kxvarBoolean);
    EXPECT_EQ(p->GetFieldValue(u"WARTOSC_BRUTTO").VarType(), kxvarDouble);
    EXPECT_EQ(p->GetFieldAlignment(u"WARTOSC_BRUTTO"), engine::taRightJustify);
    // An unknown name gives an empty value and counts as null, also on an open dataset.
    EXPECT_TRUE(p->GetFieldValue(u"BRAK").isEmpty());
    EXPECT_TRUE(p->GetFieldIsNull(u"BRAK"));
}

TEST_F(DBPipelineHost, BooleanFieldWithDisplayValuesGivesItsText)
{
    TppDBPipeline *p = pipelineOver(hostQuery(u"SELECT ID, AKTYWNY FROM PL_TEST ORDER BY ID"));
    p->Open();
    p->First();
    EXPECT_EQ(p->GetFieldValue(u"AKTYWNY").VarType(), kxvarBoolean);
    EXPECT_TRUE(p->GetFieldValue(u"AKTYWNY").toBool());
    TField f = p->FindFieldThroughLink(u"AKTYWNY");
    ASSERT_TRUE(TFieldH(f).IsBooleanField());
    // Written while the dataset is open and takes effect on the current record at once: the value
    // changes from a Boolean to the text Tak, the part before the semicolon.
    WriteHostProperty(f, u"DisplayValues", kxrb::Variant::ofText(kxrb::Text(u"Tak;Nie")));
    EXPECT_EQ(p->GetFieldValue(u"AKTYWNY").toString(), u"Tak");
    p->Next();
    EXPECT_EQ(p->GetFieldValue(u"AKTYWNY").toString(), u"Nie");
    p->Next();
    // A null stays empty and does not turn into Nie, so false and null can still be told apart.
    EXPECT_TRUE(p->GetFieldValue(u"AKTYWNY").isEmpty()) << "null";
}

TEST_F(DBPipelineHost, PicturesAreDetectedAndTheImageComponentIsReused)
{
    TppDBPipeline *p = pipelineOver(hostQuery(u"SELECT ID, FOTO, KOD FROM PL_TEST ORDER BY ID"));
    p->Open();
    p->First();
    engine::TppPicture *bmp = p->GetFieldAsPicture(u"FOTO");
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Kind(), engine::TppGraphicKind::Bitmap);
    EXPECT_EQ(bmp->Width(), 5);
    EXPECT_EQ(bmp->Height(), 7);
    // The picture lives in a component that the pipeline owns under this fixed name, which is how
    // the test can find it again.
    rtl::TComponent *image = p->FindComponent(u"TppDBPipeline_GetFieldAsPicture");
    ASSERT_NE(image, nullptr);

    rtl::TMemoryStream raw;
    p->GetFieldAsStream(u"FOTO", raw);
    // The stream gets the stored bytes whole, all 30 of them, not a converted picture.
    EXPECT_EQ(raw.Size(), 30);

    p->Next(); // "%PDF": not a picture
    EXPECT_EQ(p->GetFieldAsPicture(u"FOTO"), nullptr);
    p->Next(); // null
    EXPECT_EQ(p->GetFieldAsPicture(u"FOTO"), nullptr);
    EXPECT_EQ(p->GetFieldAsPicture(u"KOD"), nullptr) << "not a blob field";
    p->First();
    // Back on the first row the same picture object is returned, even after calls that gave null.
    // A caller that keeps the pointer shares it with later calls.
    EXPECT_EQ(p->GetFieldAsPicture(u"FOTO"), bmp);
    EXPECT_EQ(p->FindComponent(u"TppDBPipeline_GetFieldAsPicture"), image);
    // The pipeline's fields are components of it as well, so the count is the fields plus the one
    // image.
    EXPECT_EQ(p->ComponentCount(), 1 + p->FieldCount()) << "one image component only";
}

TEST_F(DBPipelineHost, LinkedDetailIsLocatedOnlyWhenItsRecordDoesNotMatch)
{
    TppDBPipeline *master = pipelineOver(hostQuery(u"SELECT ID FROM KONTRAHENCI ORDER BY ID"));
    // Sorting by the linking field first keeps the invoices of one master together, so the detail
    // can be read in sequence until the key changes.
    WatchedQuery *q =
        watchedQuery(u"SELECT ID, ID_KONTRAHENTA FROM FAKTURY ORDER BY ID_KONTRAHENTA, ID");
    TppDBPipeline *detail = pipelineOver(q->reference());
    detail->SetMasterDataPipeline(master);
    // The first name is the master's field, the second the detail's. The link is in place before
    // either pipeline is opened.
    detail->MasterFieldLinks()->Add(u"ID", u"ID_KONTRAHENTA");
    master->Open();
    detail->Open();

    // Every master sees exactly its invoices, with the host's record numbers.
    int details = 0;
    for (master->First(); !master->Eof(); master->Next()) {
        const int id = master->GetFieldValue(u"ID").toInt();
        // First moves the detail to the current master's invoices, and Eof comes where they end,
        // not at the end of the host dataset. A master without invoices adds nothing.
        for (detail->First(); !detail->Eof(); detail->Next()) {
            ASSERT_EQ(detail->GetFieldValue(u"ID_KONTRAHENTA").toInt(), id);
            ASSERT_EQ(detail->RecordNo(), detail->KX_GetRecNo());
            ++details;
        }
    }
    // Equal totals mean that no invoice was left out between masters and none was read under two
    // of them.
    EXPECT_EQ(details, TDataSetH(q->reference()).RecordCount()) << "every invoice once";

    // The first master's first invoice is the detail's first record: no locate.
    master->First();
    // Earlier steps already made searches, so only the difference from this count matters.
    const int before = q->locates;
    detail->First();
    EXPECT_EQ(q->locates, before);
    // Another master: one locate, and the record number moves with the host's.
    master->Next();
    detail->First();
    // The second master may have no invoices; then there is no record to compare and both checks
    // are skipped.
    if (!detail->Eof()) {
        EXPECT_EQ(q->locates, before + 1);
        EXPECT_EQ(detail->RecordNo(), detail->KX_GetRecNo());
    }
}

TEST_F(DBPipelineHost, HostErrorOnOpenBecomesTheDataErrorWithItsMessage)
{
    // Making the query with a missing table raises nothing yet; the error appears when the
    // pipeline opens it.
    TppDBPipeline *p = pipelineOver(hostQuery(u"SELECT NIE_MA FROM NIE_MA_TABELI"));
    try {
        p->Open();
        // Leaves the test at once by returning, not by throwing, so the handler below does not see
        // it.
        FAIL() << "no error";
    } catch (const EDataError &e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // Not asked to open: the pipeline stays inactive without an error.
    TppDBPipeline *q = pipelineOver(hostQuery(u"SELECT ID FROM KONTRAHENCI"));
    // Opening the pipeline then leaves a closed host dataset closed.
    q->SetOpenDataSource(false);
    q->Open();
    EXPECT_FALSE(q->Active());
}

TEST_F(DBPipelineHost, ClosingTheHostDatasetResetsThePipeline)
{
    void *ds = hostQuery(u"SELECT ID FROM KONTRAHENCI ORDER BY ID");
    TppDBPipeline *p = pipelineOver(ds);
    // Matters only for the last step, where closing goes from the pipeline to the host; before
    // that the host closes first.
    p->SetCloseDataSource(true);
    p->Open();
    p->First();
    p->Next();
    ASSERT_EQ(p->RecordNo(), 2);
    TDataSetH(ds).Close(); // the link tells the pipeline
    // After the close the pipeline is inactive, at its end and on record 0 instead of 2, so a loop
    // that tests Eof stops.
    EXPECT_FALSE(p->Active());
    EXPECT_TRUE(p->Eof());
    EXPECT_EQ(p->RecordNo(), 0);
    // The link survives the close: opening again needs no new data source, and reading starts from
    // the first record.
    p->Open();
    p->First();
    EXPECT_EQ(p->GetFieldValue(u"ID").toInt(), 1);
    p->Close();
    EXPECT_FALSE(TDataSetH(ds).Active()) << "CloseDataSource closes the host dataset";
}
