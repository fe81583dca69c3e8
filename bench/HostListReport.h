// The benchmark's list report through the whole host path.
//
// The reference host's data layer opens its databases in a directory of the caller's and
// gets a table of N deterministic rows (ListData.h); a host query ("TkxQuery", created by
// class name through the host as the library's callers create it) selects them behind a
// host data source, a TppDBPipeline reads that source through the dataset handles, and a
// TppReport built in code lays the list out: A4 portrait, a page header with the title and
// the six column captions, one detail line per row with the amount right-aligned in
// "#,##0.00", "Page X of Y" in the page footer and the total of the amount in the summary.
// The caller's device receives the pages from generation one at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rtl/ustring.h"

class TppDBPipeline;

namespace engine
{
class TppDBCalc;
class TppDevice;
class TppReport;
} // namespace engine

namespace bench
{

class HostListReport
{
  public:
    // The character grid that gives every detail line of the report a text row of its own.
    static constexpr int32_t kTextColumns = 140, kTextLines = 90;

    // Opens (creating) the host's databases in dir, registers the host's procedures and
    // fills the list table with rows rows.
    HostListReport(const std::string &dir, int64_t rows);
    ~HostListReport();
    HostListReport(const HostListReport &) = delete;
    HostListReport &operator=(const HostListReport &) = delete;

    // Prints the report onto device (the device is not freed).
    void print(engine::TppDevice *device);
    int32_t pages() const;
    // The summary's total as printed.
    rtl::String total() const;

  private:
    void fillTable(int64_t rows);
    void buildReport();

    void *m_query = nullptr;
    void *m_source = nullptr;
    TppDBPipeline *m_pipeline = nullptr;
    std::unique_ptr<engine::TppReport> m_report;
    engine::TppDBCalc *m_total = nullptr;
};

} // namespace bench
