// Shared pieces of the generation tests: a device that keeps the pages it receives, a list
// report over an in-memory pipeline, and readers of the texts on a page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/TppMemoryPipeline.h"
#include "engine/devices/TppDevice.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppMemo.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppSystemVariable.h"

namespace enginetest
{

using namespace engine;

// Captures what a report prints as plain data and supplies a ready-made list report to print. A
// test builds a ListReport, changes its bands or rows through the public members, prints it to a
// RecordingDevice, then reads the stored pages with the text helpers. The report draws its rows
// from the pipeline it is wired to, so rows and layout changes must be in place before printing.
class RecordingDevice : public TppDevice
{
  public:
    explicit RecordingDevice(rtl::TComponent *owner = nullptr) : TppDevice(owner) {}
    void StartJob(const JobInfo &job) override
    {
        TppDevice::StartJob(job);
        jobPageCount = job.pageCount;
        fonts = job.fonts;
        ++starts;
    }
    void ReceivePage(const Page &page) override
    {
        TppDevice::ReceivePage(page);
        // Stores a copy, so a test can keep the pages after the device is gone. Nothing empties
        // the list in StartJob, so a second job on the same device appends its pages to those of
        // the first.
        pages.push_back(page);
    }
    void EndJob() override
    {
        TppDevice::EndJob();
        ++ends;
    }
    void CancelJob() override
    {
        TppDevice::CancelJob();
        ++cancels;
    }
    rtl::String DeviceType() const override { return rtl::String(u"Recording"); }

    std::vector<Page> pages;
    // Borrowed from the last job started and null before that; the device doesn't own the table.
    const FontTable *fonts = nullptr;
    // The page count stays at -1 until a job starts, which tells "no job yet" from a job
    // announcing 0 pages.
    int jobPageCount = -1, starts = 0, ends = 0, cancels = 0;
};

// The texts of a page, top to bottom as generated.
inline std::vector<std::string> texts(const Page &page)
{
    std::vector<std::string> out;
    // Keeps the order of the draw commands without sorting by position; lines, shapes and other
    // commands are skipped.
    for (const DrawCommand &c : page.commands)
        if (auto *t = std::get_if<TextCmd>(&c))
            out.push_back(t->text.utf8());
    return out;
}

// Matches the whole text, so "Row 1" is not found in "Row 10".
inline bool hasText(const Page &page, const std::string &text)
{
    for (const std::string &t : texts(page))
        if (t == text)
            return true;
    return false;
}

// Returns the first exact match as a pointer into the page's own commands, or null; it is valid
// only while that page lives and its commands stay unchanged.
inline const TextCmd *findText(const Page &page, const std::string &text)
{
    for (const DrawCommand &c : page.commands)
        if (auto *t = std::get_if<TextCmd>(&c))
            if (t->text.utf8() == text)
                return t;
    return nullptr;
}

inline int countPrefix(const Page &page, const std::string &prefix)
{
    int n = 0;
    // rfind from position 0 can match only at the start, so this is a starts-with test: "Row 1"
    // counts "Row 1" and "Row 10" alike.
    for (const std::string &t : texts(page))
        if (t.rfind(prefix, 0) == 0)
            ++n;
    return n;
}

// A list: page header "Lista" with a caption, detail "Row <n>", city and amount, page footer
// "Page X of Y", summary with the total of amount. Cities change every 10 records.
struct ListReport {
    explicit ListReport(int rows)
    {
        // Created without an owner component, so the unique_ptr alone deletes it.
        report = std::make_unique<TppReport>(nullptr);
        pipeline = std::make_unique<TppMemoryPipeline>(nullptr);
        pipeline->SetName(rtl::String(u"plData"));
        // The values of each AddRow below follow this field order: name, city, amount.
        pipeline->AddField(rtl::String(u"name"), dtString);
        pipeline->AddField(rtl::String(u"city"), dtString);
        pipeline->AddField(rtl::String(u"amount"), dtDouble);
        // Row 10 gets (10 - 1) / 10 + 1 = "City 1" and row 11 "City 2". With 0 rows the loop is
        // skipped, leaving the fields defined for a test to add its own rows.
        for (int i = 1; i <= rows; ++i)
            pipeline->AddRow(
                {rtl::Variant(rtl::String::fromUtf8("Row " + std::to_string(i))),
                 rtl::Variant(rtl::String::fromUtf8("City " + std::to_string((i - 1) / 10 + 1))),
                 rtl::Variant(double(i) + 0.25)});
        report->SetDataPipeline(pipeline.get());
        report->SetShowPrintDialog(false);
        report->SetShowCancelDialog(false);

        header = report->EnsureBand<TppHeaderBand>();
        // Band heights are in thousandths of a millimetre, SetBounds takes millimetres: 10000 here
        // is 10 mm.
        header->SetmmHeight(10000);
        auto *title = header->Add<TppLabel>();
        title->SetName(rtl::String(u"lblTitle"));
        title->SetCaption(rtl::String(u"Lista"));
        title->SetBounds(0, 0, 60, 6);

        detail = report->EnsureBand<TppDetailBand>();
        detail->SetmmHeight(5000);
        name = detail->Add<TppDBText>();
        name->SetDataPipeline(pipeline.get());
        name->SetDataField(rtl::String(u"name"));
        name->SetBounds(0, 0, 40, 5);
        city = detail->Add<TppDBText>();
        city->SetDataPipeline(pipeline.get());
        city->SetDataField(rtl::String(u"city"));
        city->SetBounds(50, 0, 40, 5);
        amount = detail->Add<TppDBText>();
        amount->SetDataPipeline(pipeline.get());
        amount->SetDataField(rtl::String(u"amount"));
        amount->SetDisplayFormat(rtl::String(u"0.00"));
        amount->SetTextAlignment(taRightJustified);
        amount->SetBounds(100, 0, 40, 5);

        footer = report->EnsureBand<TppFooterBand>();
        footer->SetmmHeight(10000);
        pageOf = footer->Add<TppSystemVariable>();
        // The tests look for this text in Polish, as in "Strona 2 z 2".
        pageOf->SetVarType(vtPageSetDesc);
        pageOf->SetBounds(0, 2, 60, 5);

        summary = report->EnsureBand<TppSummaryBand>();
        summary->SetmmHeight(6000);
        total = summary->Add<TppDBCalc>();
        total->SetDataPipeline(pipeline.get());
        total->SetDataField(rtl::String(u"amount"));
        total->SetDisplayFormat(rtl::String(u"0.00"));
        // Same left and width as the amount column; three rows give 1.25 + 2.25 + 3.25 = 6.75.
        total->SetBounds(100, 0, 40, 5);
    }

    // Records that fit on a page: the body between header and footer over the detail height.
    int rowsPerPage() const
    {
        const TppPrinterSetup *ps = report->PrinterSetup();
        // Reads the current heights, so call it after changing them. On A4 with 6.35 mm margins
        // the body is 297000 - 12700 - 20000 = 264300, and over 5000 that gives 52, the partial
        // row dropped. Title, group and summary bands are not counted, and the detail height must
        // not be 0.
        int body = ps->mmPaperHeight() - ps->mmMarginTop() - ps->mmMarginBottom() -
                   header->mmHeight() - footer->mmHeight();
        return body / detail->mmHeight();
    }

    std::unique_ptr<TppReport> report;
    std::unique_ptr<TppMemoryPipeline> pipeline;
    // Plain pointers to parts created through the report, not deleted here; use them only while
    // the report exists.
    TppHeaderBand *header;
    TppDetailBand *detail;
    TppFooterBand *footer;
    TppSummaryBand *summary;
    TppDBText *name, *city, *amount;
    TppSystemVariable *pageOf;
    TppDBCalc *total;
};

} // namespace enginetest
