// The list report over a host table: the table, the host query and the report.
#include "HostListReport.h"

#include "ListData.h"
#include "app/resolver.h"
#include "bridge/EngineHostSteps.h"
#include "bridge/HostProcResolver.h"
#include "data/DB_RTTI.h"
#include "data/HostHandles.h"
#include "data/HostObjects.h"
#include "data/TppDBPipeline.h"
#include "data/database.h"
#include "data/database_procedures.h"
#include "data/host_data.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppShape.h"
#include "engine/report/TppSystemVariable.h"
#include "rtl/exceptions.h"
#include "rtl/tstrings.h"

namespace bench
{

using namespace engine;

namespace
{

const char16_t kTitle[] = u"Zestawienie kontrahentów i należności";

// The detail line's height in millimetres: one row of the text grid (297 / kTextLines) fits.
constexpr double kDetailHeight = 3.3;

} // namespace

// The order of the steps matters. fillTable and buildReport both take the company database from
// HostData, so the directory is opened first, and LISTA exists before the query that names it is
// set up. The resolver is process-wide state that the destructor clears, so two of these reports
// must not be alive at once.
HostListReport::HostListReport(const std::string &dir, int64_t rows)
{
    kxhost::HostData::instance().open(dir);
    kxhost::registerDatabaseProcedures();
    kx::SetResolver(&kxhost::resolveHostProcedure);
    // Installed when the library loads; repeated here for a program linked without that.
    kx::InstallEngineHostSteps();
    fillTable(rows);
    buildReport();
}

// Takes things down in the reverse order of buildReport, users before what they use: the report,
// the pipeline, the data source and the query, then the resolver and the databases.
HostListReport::~HostListReport()
{
    // Reset by hand because a member is otherwise destroyed after the destructor's body, when the
    // pipeline that the report's components were given would already be freed.
    m_report.reset();
    if (m_pipeline)
        m_pipeline->Free();
    if (m_source)
        DB_RTTI::TDataSourceH(m_source).Free();
    if (m_query)
        DB_RTTI::FreeHostObject(m_query);
    kx::SetResolver(nullptr);
    kxhost::HostData::instance().close();
}

// The CREATE TABLE has no IF NOT EXISTS, so the directory must not already hold a LISTA table.
// With rows 0 the table stays empty and the report is still built over it.
void HostListReport::fillTable(int64_t rows)
{
    kxhost::SqliteConnection &db = kxhost::HostData::instance().company();
    db.exec("CREATE TABLE LISTA (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(20), "
            "date DATE, amount NUMERIC(15,2), note VARCHAR(60))");
    // One transaction spans all the inserts; without it SQLite would commit each row separately,
    // which is far slower for a large table.
    db.exec("BEGIN");
    kxhost::SqliteStatement insert =
        db.prepare("INSERT INTO LISTA VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    ListRowGenerator source;
    ListRow row;
    for (int64_t i = 0; i < rows; ++i) {
        source.next(row);
        insert.bindInt(1, row.id);
        insert.bindText(2, rtl::String(row.name).utf8());
        insert.bindText(3, rtl::String(row.city).utf8());
        insert.bindText(4, rtl::String(row.date).utf8());
        // The generator counts in cents and the column holds whole units, so 8999999 cents is
        // stored as 89999.99.
        insert.bindDouble(5, double(row.cents) / 100);
        insert.bindText(6, rtl::String(row.note).utf8());
        insert.step();
        // The statement is prepared once and run for each row; SQLite refuses new bindings on a
        // stepped statement until it is reset.
        insert.reset();
    }
    db.exec("COMMIT");
}

// Builds a chain in which each object is handed the one before it: query, data source, pipeline,
// then the report and its data-aware components. Band heights and component bounds are in
// millimetres.
void HostListReport::buildReport()
{
    using namespace DB_RTTI;
    m_query = IntOrgCreate(u"TkxQuery");
    if (!m_query)
        throw rtl::Exception(u"the host made no TkxQuery");
    WriteHostProperty(
        m_query, u"Database",
        kxrb::Variant::ofPointer(kxhost::HostData::instance().companyDatabase()->reference()));
    rtl::TStringList sql;
    // ORDER BY id prints the rows in the order fillTable inserted them. The detail columns and the
    // total ask for these field names, so a renamed column has to change there too.
    sql.Add(rtl::String(u"SELECT id, name, city, date, amount, note FROM LISTA ORDER BY id"));
    GetQueryOf(m_query)->SetSQL(sql.DelimitedText().kx());
    m_source = TDataSourceH::Create(nullptr);
    TDataSourceH(m_source).SetDataSet(m_query);
    m_pipeline = new TppDBPipeline();
    m_pipeline->SetName(rtl::String(u"plLista"));
    m_pipeline->SetDataSource(m_source);

    m_report = std::make_unique<TppReport>(nullptr);
    TppReport &r = *m_report;
    r.SetDataPipeline(m_pipeline);
    r.SetShowPrintDialog(false);
    r.SetShowCancelDialog(false);
    TppPrinterSetup *ps = r.PrinterSetup();
    ps->SetPaperName(rtl::String(u"A4"));
    ps->SetOrientation(poPortrait);
    // The margins are in thousandths of a millimetre: 10 mm on each side leaves 190 of A4's 210
    // mm, the width that the title, the rule and the columns are laid out to.
    for (auto set : {&TppPrinterSetup::SetmmMarginTop, &TppPrinterSetup::SetmmMarginBottom,
                     &TppPrinterSetup::SetmmMarginLeft, &TppPrinterSetup::SetmmMarginRight})
        (ps->*set)(10000);

    auto *header = r.EnsureBand<TppHeaderBand>();
    header->SetHeight(14);
    auto *title = header->Add<TppLabel>();
    title->SetCaption(rtl::String(kTitle));
    title->Font()->SetSize(14);
    title->Font()->SetStyle(fsBold);
    title->SetBounds(0, 0, 190, 7);
    auto *rule = header->Add<TppLine>();
    rule->SetPosition(lpBottom);
    rule->SetWeight(0.75);
    // The box runs from 8 to 13 mm and the line sits on its bottom edge, so it is drawn at 13 mm,
    // where the captions (top 9, height 4) end.
    rule->SetBounds(0, 8, 190, 5);

    auto *detail = r.EnsureBand<TppDetailBand>();
    detail->SetHeight(kDetailHeight);
    struct Column {
        const char16_t *field, *caption;
        double left, width;
        TppTextAlignment align;
        const char16_t *format;
    };
    // One entry places both the caption in the header and the field in the detail band, so the two
    // stay aligned. The last column ends at 126 + 64 = 190 mm, the full printable width.
    const Column columns[] = {{u"id", u"Id", 0, 12, taRightJustified, u""},
                              {u"name", u"Nazwa", 14, 42, taLeftJustified, u""},
                              {u"city", u"Miasto", 58, 24, taLeftJustified, u""},
                              {u"date", u"Data", 83, 17, taLeftJustified, u"yyyy-mm-dd"},
                              {u"amount", u"Kwota", 101, 22, taRightJustified, u"#,##0.00"},
                              {u"note", u"Uwagi", 126, 64, taLeftJustified, u""}};
    for (const Column &c : columns) {
        auto *caption = header->Add<TppLabel>();
        caption->SetCaption(rtl::String(c.caption));
        caption->Font()->SetSize(8);
        caption->Font()->SetStyle(fsBold);
        caption->SetTextAlignment(c.align);
        caption->SetBounds(c.left, 9, c.width, 4);
        auto *text = detail->Add<TppDBText>();
        text->SetDataPipeline(m_pipeline);
        text->SetDataField(rtl::String(c.field));
        text->SetDisplayFormat(rtl::String(c.format));
        text->Font()->SetSize(8);
        text->SetTextAlignment(c.align);
        text->SetBounds(c.left, 0, c.width, kDetailHeight);
    }

    auto *footer = r.EnsureBand<TppFooterBand>();
    footer->SetHeight(6);
    auto *pageOf = footer->Add<TppSystemVariable>();
    pageOf->SetVarType(vtPageSetDesc);
    pageOf->Font()->SetSize(8);
    pageOf->SetTextAlignment(taRightJustified);
    pageOf->SetBounds(0, 1.5, 190, 4);

    auto *summary = r.EnsureBand<TppSummaryBand>();
    summary->SetHeight(8);
    auto *sumRule = summary->Add<TppLine>();
    sumRule->SetPosition(lpTop);
    sumRule->SetWeight(0.75);
    // 101 and 22 repeat the left and width of the amount column, as the total's bounds below do;
    // if that column moves, these must follow or the total no longer stands under the amounts.
    sumRule->SetBounds(101, 1, 22, 1);
    auto *label = summary->Add<TppLabel>();
    label->SetCaption(rtl::String(u"Razem:"));
    label->Font()->SetSize(8);
    label->Font()->SetStyle(fsBold);
    label->SetBounds(83, 2, 17, 4);
    m_total = summary->Add<TppDBCalc>();
    m_total->SetDataPipeline(m_pipeline);
    m_total->SetDataField(rtl::String(u"amount"));
    m_total->SetDisplayFormat(rtl::String(u"#,##0.00"));
    m_total->Font()->SetSize(8);
    m_total->Font()->SetStyle(fsBold);
    m_total->SetTextAlignment(taRightJustified);
    m_total->SetBounds(101, 2, 22, 4);
}

void HostListReport::print(TppDevice *device)
{
    m_report->PrintToDevice(device);
}

int32_t HostListReport::pages() const
{
    return m_report->LastPageCount();
}

// Reads the text from the calc component in the summary band, so it is meant to be called after
// print.
rtl::String HostListReport::total() const
{
    return m_total->GetText();
}

} // namespace bench
