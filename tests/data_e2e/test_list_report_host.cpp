// A list report over the demo company database, end to end in one process: a host query
// (invoices joined with their contractors) behind a host data source, the database pipeline,
// generation, and the "PDF" and "ReportTextFile" devices writing real files. The PDF is read
// back with poppler's pdfinfo and pdftotext; the text file as the character grid it is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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
#include "engine/devices/TppDevice.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppSystemVariable.h"
#include "rtl/tstrings.h"

using namespace DB_RTTI;
using namespace engine;

namespace
{

// Prints invoice lists and small calc reports through the real pipeline and devices, then compares
// the result with figures read straight from SQLite. HostSource makes the query, data source and
// pipeline; InvoiceList builds the report on top of them and also predicts its page count from the
// same band sizes. The fixture gives each test a database in a fresh directory and installs a
// resolver, which must be in place before anything prints. The resolver shares a look-up counter
// with the PDF test, and the small text helpers bring expected and printed text into one form.
const char16_t kTitle[] = u"Faktury sprzedaży – zestawienie należności";

// The tests compare record r of this query with element r of expectedInvoices, so both must keep
// the same join and the order by F.ID.
const char16_t kInvoiceSql[] =
    u"SELECT F.ID, F.NUMER, K.NAZWA, K.MIEJSCOWOSC, F.DATA_WYSTAWIENIA, F.WARTOSC_BRUTTO "
    u"FROM FAKTURY F JOIN KONTRAHENCI K ON K.ID = F.ID_KONTRAHENTA ORDER BY F.ID";

// Counts look-ups by name, not calls of the procedure. It is global because a plain function
// pointer serves as resolver, so SetUp has to reset it for every test.
int g_zaokLookups = 0;

// The reference host's resolver, with a count of the rounding procedure's look-ups.
void KXRB_CALL countingResolver(const char16_t *name, KxVariant *entry)
{
    // The null check comes first because a string view cannot be built from a null pointer; a null
    // name still goes on to the host's resolver.
    if (name && std::u16string_view(name) == u"ZAOK")
        ++g_zaokLookups;
    kxhost::resolveHostProcedure(name, entry);
}

// The same host without its rounding procedure: the library rounds by itself.
void KXRB_CALL resolverWithoutRounding(const char16_t *name, KxVariant *entry)
{
    // For ZAOK the entry is left as the caller passed it, which is how this resolver reports that
    // the procedure does not exist.
    if (!name || std::u16string_view(name) != u"ZAOK")
        kxhost::resolveHostProcedure(name, entry);
}

// Collects the command's standard output only. The exit status is dropped and a command that
// cannot start yields an empty string, so a missing tool shows up as a failed text comparison in
// the caller.
std::string run(const std::string &command)
{
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Reads in binary mode so that CR LF and form feeds arrive unchanged, since the grid test checks
// them. A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps empty parts: n separators give n + 1 parts, so "a\fb\f" becomes "a", "b" and "". The tests
// rely on that last empty part to see that a page or row was properly ended.
std::vector<std::string> split(const std::string &text, char sep)
{
    std::vector<std::string> parts;
    std::string::size_type from = 0, at;
    while ((at = text.find(sep, from)) != std::string::npos) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

// The no-break space of the Polish thousands separator read as a plain blank.
std::string plainBlanks(std::string s)
{
    // Each pass turns two bytes into one blank that cannot match again, so the loop ends once no
    // such pair is left.
    for (std::string::size_type at; (at = s.find("\xC2\xA0")) != std::string::npos;)
        s.replace(at, 2, " ");
    return s;
}

size_t codePoints(const std::string &utf8)
{
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each character counts
    // once: "ść" is four bytes but two code points.
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

// An amount of cents as "#,##0.00" prints it in Polish (blank thousands, decimal comma).
std::string polishAmount(int64_t cents)
{
    // The sign is taken off first and written separately, so that -5 cents gives "-0,05"; whole
    // units alone would lose the minus.
    std::string digits = std::to_string(std::llabs(cents) / 100), out = cents < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A blank goes in wherever a multiple of three digits remains. 1234567 cents has the whole
        // part "12345"; at i = 2 three digits remain, which gives "12 345,67".
        if (i && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    // Exactly enough for the comma, two digits and the terminating zero.
    char frac[4];
    std::snprintf(frac, sizeof frac, ",%02d", int(std::llabs(cents) % 100));
    return out + frac;
}

struct Invoice {
    std::string numer, nazwa, miejscowosc, amount;
};

// A host query over the company database behind a host data source, and a database
// pipeline on that source: what a host form hands the library.
struct HostSource {
    explicit HostSource(const std::u16string &sql)
    {
        query = IntOrgCreate(u"TkxQuery");
        if (!query)
            throw std::runtime_error("the host made no query");
        // The query needs its database before it is opened; the pipeline opens it later, when a
        // report runs.
        WriteHostProperty(
            query, u"Database",
            kxrb::Variant::ofPointer(kxhost::HostData::instance().companyDatabase()->reference()));
        // SetSQL is given the delimited text of a string list, so the statement is added as one
        // line and quoted by the list instead of being passed raw.
        rtl::TStringList lines;
        lines.Add(rtl::String(sql));
        GetQueryOf(query)->SetSQL(lines.DelimitedText().kx());
        source = TDataSourceH::Create(nullptr);
        TDataSourceH(source).SetDataSet(query);
        pipeline = new TppDBPipeline();
        pipeline->SetDataSource(source);
    }
    ~HostSource()
    {
        // Frees in the reverse order of creation: the pipeline refers to the source and the source
        // to the query, so neither may lose its target while still in use.
        pipeline->Free();
        TDataSourceH(source).Free();
        FreeHostObject(query);
    }
    // The three pointers are owned, and a copy would free them a second time.
    HostSource(const HostSource &) = delete;
    HostSource &operator=(const HostSource &) = delete;

    void *query = nullptr;
    void *source = nullptr;
    TppDBPipeline *pipeline = nullptr;
};

// The list report, built in code as a host form builds it: page header with the title and
// the captions, one detail line per invoice, "Page X of Y" in the page footer and the total
// in the summary. Millimetres throughout.
struct InvoiceList {
    static constexpr double kHeader = 16, kDetail = 5, kFooter = 8, kSummary = 8, kMargin = 10;

    // The pipeline member is copied from data, which works because data is declared, and so
    // constructed, before it.
    explicit InvoiceList(const std::u16string &sql) : data(sql), pipeline(data.pipeline)
    {
        pipeline->SetName(rtl::String(u"plFaktury"));
        report = std::make_unique<TppReport>(nullptr);
        report->SetDataPipeline(pipeline);
        // Both dialogs are off because a test run has nobody to answer them.
        report->SetShowPrintDialog(false);
        report->SetShowCancelDialog(false);
        TppPrinterSetup *ps = report->PrinterSetup();
        ps->SetPaperName(rtl::String(u"A4"));
        // The setters take thousandths of a millimetre, so the margin of 10 is passed as 10000.
        // The same constant feeds the page arithmetic below, which keeps layout and prediction in
        // step.
        for (auto set : {&TppPrinterSetup::SetmmMarginTop, &TppPrinterSetup::SetmmMarginBottom,
                         &TppPrinterSetup::SetmmMarginLeft, &TppPrinterSetup::SetmmMarginRight})
            (ps->*set)(int32_t(kMargin * 1000));

        auto *header = report->EnsureBand<TppHeaderBand>();
        header->SetHeight(kHeader);
        auto *title = header->Add<TppLabel>();
        title->SetCaption(rtl::String(kTitle));
        title->Font()->SetSize(12);
        title->Font()->SetStyle(fsBold);
        title->SetBounds(0, 0, 190, 7);
        auto *detail = report->EnsureBand<TppDetailBand>();
        detail->SetHeight(kDetail);
        struct Column {
            const char16_t *field, *caption;
            double left, width;
            const char16_t *format;
        };
        // The boxes leave 1 mm between columns and end at 160 + 30 = 190, the full width of A4
        // between the margins (210 - 2 * 10). The amount has to stay last, as the tests look for
        // it at the end of the line.
        const Column columns[] = {{u"NUMER", u"Numer", 0, 28, u""},
                                  {u"NAZWA", u"Kontrahent", 29, 78, u""},
                                  {u"MIEJSCOWOSC", u"Miejscowość", 108, 30, u""},
                                  {u"DATA_WYSTAWIENIA", u"Data", 139, 20, u"dd.mm.yyyy"},
                                  {u"WARTOSC_BRUTTO", u"Kwota brutto", 160, 30, u"#,##0.00"}};
        for (const Column &c : columns) {
            // Compares the characters of the format, not the pointers. Only the amount column is
            // right-aligned, so amounts of different length still end at the same edge.
            const TppTextAlignment align =
                c.format == std::u16string_view(u"#,##0.00") ? taRightJustified : taLeftJustified;
            auto *caption = header->Add<TppLabel>();
            caption->SetCaption(rtl::String(c.caption));
            caption->Font()->SetSize(8);
            caption->Font()->SetStyle(fsBold);
            caption->SetTextAlignment(align);
            // Same left edge and width as the field below it, so caption and values line up. It
            // ends at 15 mm, inside the 16 mm header.
            caption->SetBounds(c.left, 10, c.width, 5);
            auto *text = detail->Add<TppDBText>();
            text->SetDataPipeline(pipeline);
            text->SetDataField(rtl::String(c.field));
            text->SetDisplayFormat(rtl::String(c.format));
            text->Font()->SetSize(8);
            text->SetTextAlignment(align);
            text->SetBounds(c.left, 0, c.width, kDetail);
        }
        auto *footer = report->EnsureBand<TppFooterBand>();
        footer->SetHeight(kFooter);
        auto *pageOf = footer->Add<TppSystemVariable>();
        pageOf->SetVarType(vtPageSetDesc);
        pageOf->Font()->SetSize(8);
        pageOf->SetTextAlignment(taRightJustified);
        // The grid test works out the footer's row and last column from this box, so its top of 2
        // and its right end of 190 are repeated there.
        pageOf->SetBounds(0, 2, 190, 5);
        auto *summary = report->EnsureBand<TppSummaryBand>();
        summary->SetHeight(kSummary);
        auto *label = summary->Add<TppLabel>();
        label->SetCaption(rtl::String(u"Razem:"));
        label->Font()->SetStyle(fsBold);
        label->SetBounds(139, 1, 20, 5);
        // No calc type is set here; the tests expect the default to be the sum over all records.
        // The box has the same left edge and width as the amount column.
        total = summary->Add<TppDBCalc>();
        total->SetDataPipeline(pipeline);
        total->SetDataField(rtl::String(u"WARTOSC_BRUTTO"));
        total->SetDisplayFormat(rtl::String(u"#,##0.00"));
        total->Font()->SetStyle(fsBold);
        total->SetTextAlignment(taRightJustified);
        total->SetBounds(160, 1, 30, 5);
    }

    // Detail lines per page, and pages for n records with the summary after the last one.
    static int rowsPerPage()
    {
        // A4 leaves 297 - 20 - 16 - 8 = 253 mm for details, and 253 / 5 = 50.6 gives 50 lines. The
        // small addition keeps an exact quotient from falling to the next lower number through
        // floating-point error.
        return int(std::floor((297 - 2 * kMargin - kHeader - kFooter) / kDetail + 1e-9));
    }
    static int pagesFor(int records)
    {
        const int perPage = rowsPerPage();
        // Rounds up, and never below one page: without records (0 + 49) / 50 is 0, yet the header
        // and summary still need a page.
        const int pages = std::max(1, (records + perPage - 1) / perPage);
        const int onLast = records - (pages - 1) * perPage;
        const double used = kHeader + onLast * kDetail;
        // The summary moves to a page of its own when it no longer fits above the footer. For 300
        // records the sixth page holds 50 lines: 16 + 250 + 8 = 274 exceeds 269, so the answer is
        // 7. With 49 lines it would be exactly 269 and still fit, which is what the tolerance is
        // for.
        return used + kSummary > 297 - 2 * kMargin - kFooter + 1e-9 ? pages + 1 : pages;
    }

    HostSource data; // outlives the report
    TppDBPipeline *pipeline;
    std::unique_ptr<TppReport> report;
    TppDBCalc *total = nullptr;
};

class ListReportHost : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A random directory name keeps test processes that run at the same time out of each
        // other's database and output files.
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                ("kxrb-list-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        kxhost::HostData::instance().open(m_dir.string());
        kxhost::registerDatabaseProcedures();
        kx::SetResolver(&countingResolver);
        // The library installs these when it loads; a test program may run before that.
        kx::InstallEngineHostSteps();
        g_zaokLookups = 0;
    }
    void TearDown() override
    {
        // Replaces whichever resolver the test left installed. The database is closed before its
        // directory is deleted, and the error code overload keeps a failed deletion from throwing
        // out of the teardown.
        kx::SetResolver(nullptr);
        kxhost::HostData::instance().close();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The invoices as SQLite itself sees them, and their total in cents.
    std::vector<Invoice> expectedInvoices(int64_t &totalCents)
    {
        kxhost::SqliteStatement s = kxhost::HostData::instance().company().prepare(
            "SELECT F.NUMER, K.NAZWA, K.MIEJSCOWOSC, F.WARTOSC_BRUTTO FROM FAKTURY F "
            "JOIN KONTRAHENCI K ON K.ID = F.ID_KONTRAHENTA ORDER BY F.ID");
        std::vector<Invoice> out;
        // Cents are rounded, not truncated: 2.3 * 100 comes out slightly below 230 as a double,
        // and a plain cast would give 229.
        while (s.step())
            out.push_back({s.columnText(0), s.columnText(1), s.columnText(2),
                           polishAmount(std::llround(s.columnDouble(3) * 100))});
        kxhost::SqliteStatement sum = kxhost::HostData::instance().company().prepare(
            "SELECT SUM(WARTOSC_BRUTTO) FROM FAKTURY");
        // The aggregate query has a single row, and it must be stepped to before its column can be
        // read.
        sum.step();
        totalCents = std::llround(sum.columnDouble(0) * 100);
        return out;
    }

    std::filesystem::path m_dir;
};

} // namespace

TEST_F(ListReportHost, PrintsToPdfWithHeaderFooterRowsAndTotalOnEveryPage)
{
    int64_t totalCents = 0;
    const std::vector<Invoice> invoices = expectedInvoices(totalCents);
    // The page count and the row loops below use 300 as a literal, so a change in the demo data
    // has to stop the test here.
    ASSERT_EQ(invoices.size(), 300u);
    int polish = 0;
    // A text with more bytes than code points contains a character outside ASCII, so this counts
    // the invoices whose contractor or town has one.
    for (const Invoice &i : invoices)
        polish += codePoints(i.nazwa + i.miejscowosc) != (i.nazwa + i.miejscowosc).size();
    ASSERT_GT(polish, 50) << "the demo data must exercise Polish letters";

    const std::filesystem::path pdf = m_dir / "faktury.pdf";
    {
        // The block destroys the report before other programs open the file it wrote.
        InvoiceList list(kInvoiceSql);
        list.report->SetDeviceType(rtl::String(u"PDF"));
        list.report->SetTextFileName(rtl::String::fromUtf8(pdf.string()));
        list.report->Print();
        EXPECT_EQ(list.report->LastPageCount(), InvoiceList::pagesFor(300));
    }
    // Every amount and the total went through the host's rounding.
    EXPECT_GE(g_zaokLookups, 301);

    const int pages = InvoiceList::pagesFor(300);
    const std::string info = run("pdfinfo '" + pdf.string() + "'");
    // Matches pdfinfo's own column spacing; the line end stops 7 pages from matching 70.
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos)
        << info;
    // The layout option keeps the columns of a report line on one text line, and the final dash
    // sends the text to standard output, where run collects it.
    const std::vector<std::string> texts =
        split(plainBlanks(run("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -")), '\f');
    ASSERT_GE(texts.size(), size_t(pages)); // pdftotext ends the last page with a form feed
    const rtl::String title(kTitle);
    const int perPage = InvoiceList::rowsPerPage();
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const std::string &page = texts[p];
        EXPECT_NE(page.find(title.utf8()), std::string::npos);
        for (const char *caption : {"Numer", "Kontrahent", "Miejscowość", "Kwota brutto"})
            EXPECT_NE(page.find(caption), std::string::npos) << caption;
        EXPECT_NE(page.find("Strona " + std::to_string(p + 1) + " z " + std::to_string(pages)),
                  std::string::npos);
        // This page's invoices, each on a line of its own with its contractor and amount.
        const std::vector<std::string> lines = split(page, '\n');
        // Page p holds records p * 50 to p * 50 + 49. The seventh page starts at 300, so the loop
        // has nothing to do there and only the header, footer and summary are checked.
        for (int r = p * perPage; r < std::min<int>(300, (p + 1) * perPage); ++r) {
            const Invoice &inv = invoices[r];
            bool found = false;
            for (const std::string &line : lines) {
                // The blank after the number keeps it from matching the beginning of a longer one.
                const auto at = line.find(inv.numer + " ");
                if (at == std::string::npos)
                    continue;
                // Name and town are searched to the right of the number, while the amount must be
                // the very end of the line. The size test comes before the subtraction, which
                // would otherwise wrap round on a short line.
                found = line.find(inv.nazwa, at) != std::string::npos &&
                        line.find(inv.miejscowosc, at) != std::string::npos &&
                        line.size() >= inv.amount.size() &&
                        line.compare(line.size() - inv.amount.size(), std::string::npos,
                                     inv.amount) == 0;
                break;
            }
            EXPECT_TRUE(found) << inv.numer << " " << inv.nazwa << " " << inv.amount;
        }
    }
    // Indexed by page count because texts may end with an empty part after the last form feed.
    const std::string &last = texts[pages - 1];
    EXPECT_NE(last.find("Razem:"), std::string::npos);
    EXPECT_NE(last.find(polishAmount(totalCents)), std::string::npos)
        << "total " << polishAmount(totalCents);
}

TEST_F(ListReportHost, PrintsToReportTextFileOnTheCharacterGridOfItsSettings)
{
    int64_t totalCents = 0;
    const std::vector<Invoice> invoices = expectedInvoices(totalCents);
    // On A4 a cell is about 1.59 mm wide and 4.24 mm high. Detail lines are 5 mm apart, more than
    // one cell, so two invoices cannot fall on the same row.
    constexpr int kColumns = 132, kLines = 70;
    const std::filesystem::path txt = m_dir / "faktury.txt";
    {
        InvoiceList list(kInvoiceSql);
        // Created without an owner, so the test holds the device; declared after the list, it is
        // destroyed before it.
        std::unique_ptr<TppDevice> device(CreateDevice(rtl::String(u"ReportTextFile"), nullptr));
        ASSERT_NE(device, nullptr);
        device->SetFileName(rtl::String::fromUtf8(txt.string()));
        device->SetCharactersPerLine(kColumns);
        device->SetLinesPerPage(kLines);
        device->SetEncoding(TextEncoding::Utf8);
        list.report->PrintToDevice(device.get());
    }
    const int pages = InvoiceList::pagesFor(300);
    std::vector<std::string> texts = split(readFile(txt), '\f');
    ASSERT_EQ(texts.size(), size_t(pages) + 1) << "every page ends with a form feed";
    EXPECT_EQ(texts.back(), "");
    // The footer's text starts 2 mm into the footer band: its row is the page's last one.
    const double cell = 297.0 / kLines;
    // (297 - 10 - 8 + 2) / 4.243 is 66.2, so the footer is on row 66 counted from zero. A page is
    // therefore written as 67 rows, not 70: nothing follows the last row with text.
    const size_t footerRow = size_t((297 - InvoiceList::kMargin - InvoiceList::kFooter + 2) / cell);
    const int perPage = InvoiceList::rowsPerPage();
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        std::vector<std::string> lines = split(texts[p], '\n');
        ASSERT_EQ(lines.back(), "") << "rows end in CR LF";
        // Drops the empty part after the final line end, so that the size is the number of rows.
        lines.pop_back();
        ASSERT_EQ(lines.size(), footerRow + 1);
        for (std::string &line : lines) {
            ASSERT_TRUE(!line.empty() && line.back() == '\r');
            line.pop_back();
            // Width is measured in characters, because a row with Polish letters has more bytes
            // than columns.
            EXPECT_LE(codePoints(line), size_t(kColumns)) << line;
        }
        EXPECT_NE(
            lines.back().find("Strona " + std::to_string(p + 1) + " z " + std::to_string(pages)),
            std::string::npos);
        // The box ends 200 mm from the paper's left edge, and 200 / 1.59 is 125.7, so the text
        // ends after 125 characters. Equality also shows that rows are not padded with blanks.
        const size_t rightEdge = size_t((InvoiceList::kMargin + 190) / (210.0 / kColumns));
        EXPECT_EQ(codePoints(lines.back()), rightEdge) << "right-aligned to the box's end";
        const std::string page = plainBlanks(texts[p]);
        EXPECT_NE(page.find(rtl::String(kTitle).utf8()), std::string::npos);
        for (int r = p * perPage; r < std::min<int>(300, (p + 1) * perPage); ++r) {
            const Invoice &inv = invoices[r];
            const auto at = page.find(inv.numer + " ");
            ASSERT_NE(at, std::string::npos) << inv.numer;
            // Cuts from the invoice number to the row's CR, so that a town or amount from a
            // neighbouring row cannot satisfy the checks.
            const std::string line = page.substr(at, page.find('\r', at) - at);
            EXPECT_NE(line.find(inv.miejscowosc), std::string::npos) << line;
            EXPECT_NE(line.find(inv.amount), std::string::npos) << line;
        }
    }
    EXPECT_NE(plainBlanks(texts[pages - 1]).find(polishAmount(totalCents)), std::string::npos);
}

TEST_F(ListReportHost, AmountsAreRoundedForDisplayByTheHost)
{
    // 2.675 as a double lies just below the halfway point: rounding the binary value gives
    // 2.67, the host's decimal rounding 2.68.
    kxhost::HostData::instance().company().exec(
        "UPDATE FAKTURY SET WARTOSC_BRUTTO = 2.675 WHERE ID = 1");
    struct Case {
        TkxProcResolver resolver;
        const char *amount;
    };
    // The same record is printed twice and only the resolver differs. It is set before the report
    // is built, so every look-up of that pass goes through it.
    for (Case c : {Case{&countingResolver, "2,68"}, Case{&resolverWithoutRounding, "2,67"}}) {
        SCOPED_TRACE(c.amount);
        kx::SetResolver(c.resolver);
        // Both passes use one path, so the device has to replace the file: with the old text still
        // in front, the second search would find the first pass's 2,68.
        const std::filesystem::path txt = m_dir / "jedna.txt";
        {
            InvoiceList list(u"SELECT F.ID, F.NUMER, K.NAZWA, K.MIEJSCOWOSC, F.DATA_WYSTAWIENIA, "
                             u"F.WARTOSC_BRUTTO FROM FAKTURY F JOIN KONTRAHENCI K "
                             u"ON K.ID = F.ID_KONTRAHENTA WHERE F.ID = 1");
            std::unique_ptr<TppDevice> device(
                CreateDevice(rtl::String(u"ReportTextFile"), nullptr));
            device->SetFileName(rtl::String::fromUtf8(txt.string()));
            device->SetEncoding(TextEncoding::Utf8);
            list.report->PrintToDevice(device.get());
        }
        const std::string text = readFile(txt);
        const auto at = text.find("FV/1/01/2024");
        ASSERT_NE(at, std::string::npos);
        const std::string line = text.substr(at, text.find('\r', at) - at);
        // The amount is the last column, so the row ends with it; both expected texts are four
        // single-byte characters.
        EXPECT_EQ(line.substr(line.size() - 4), c.amount) << line;
    }
}

TEST_F(ListReportHost, SummaryCalcsLeaveOutNullHostValues)
{
    kxhost::HostData::instance().company().exec(
        "CREATE TABLE KWOTY (ID INTEGER PRIMARY KEY, KWOTA NUMERIC(15,2));"
        "INSERT INTO KWOTY VALUES (1, 1.5), (2, NULL), (3, 2.25), (4, NULL), (5, 4);");
    struct Case {
        TppDBCalcType type;
        const char *text;
    };
    // Only 1.5, 2.25 and 4 count. Their average is 7.75 / 3 = 2.583; nulls taken as zeros would
    // give 7.75 / 5 = 1.55, a count of 5 and a minimum of 0.
    const Case cases[] = {
        {dcSum, "7,75"}, {dcCount, "3,00"}, {dcAverage, "2,58"}, {dcMin, "1,50"}, {dcMax, "4,00"}};
    // Declared before the report so that it is destroyed after it.
    HostSource data(u"SELECT ID, KWOTA FROM KWOTY ORDER BY ID");
    TppReport report(nullptr);
    report.SetDataPipeline(data.pipeline);
    auto *detail = report.EnsureBand<TppDetailBand>();
    auto *amount = detail->Add<TppDBText>();
    amount->SetDataPipeline(data.pipeline);
    amount->SetDataField(rtl::String(u"KWOTA"));
    auto *summary = report.EnsureBand<TppSummaryBand>();
    std::vector<TppDBCalc *> calcs;
    for (const Case &c : cases) {
        auto *calc = summary->Add<TppDBCalc>();
        calc->SetDataPipeline(data.pipeline);
        calc->SetDataField(rtl::String(u"KWOTA"));
        calc->SetDBCalcType(c.type);
        calc->SetDisplayFormat(rtl::String(u"#,##0.00"));
        calcs.push_back(calc);
    }
    std::unique_ptr<TppDevice> device(CreateDevice(rtl::String(u"ReportTextFile"), nullptr));
    device->SetFileName(rtl::String::fromUtf8((m_dir / "kwoty.txt").string()));
    report.PrintToDevice(device.get());
    // The calcs keep their final text after printing. It is read from them and not from the file,
    // as none was given bounds that would set its output apart from the others.
    for (size_t i = 0; i < calcs.size(); ++i)
        EXPECT_EQ(calcs[i]->GetText().utf8(), cases[i].text) << "calc " << i;
}
