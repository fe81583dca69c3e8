// The list report of the benchmark, laid out by a small built-in loop (`--layout builtin`).
//
// The same rows (ListData.h) and nearly the same page as the host path (HostListReport.h):
// a page header with the title and six column captions, one detail line per row with the
// amount right-aligned in "#,##0.00", a page footer "Page X of Y" and a summary with the
// total. The pages go to a sink one at a time, as generation hands them to a device; the
// loop does no data access, formatting through display formats or band layout, so it
// measures what the devices cost on their own.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/pages/Page.h"

namespace bench
{

using PageSink = std::function<void(const engine::Page &)>;

struct ListReportResult {
    int32_t pages = 0;
    int64_t totalCents = 0;
};

// Lays the report out into pages; fonts is the job's font table (filled here).
ListReportResult layoutListReport(int64_t rows, engine::FontTable &fonts, const PageSink &sink);

// The amount in "#,##0.00" with the Polish separators (blank for thousands, comma).
void formatAmount(int64_t cents, std::u16string &out);

} // namespace bench
