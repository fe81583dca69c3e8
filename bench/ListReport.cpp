// The benchmark's built-in list layout loop.
#include "ListReport.h"

#include "ListData.h"
#include "engine/pages/FontMetrics.h"

namespace bench
{

using namespace engine;

// Appends to out without clearing it, so a caller that reuses a buffer clears it first. For
// -1234567 it writes the minus, splits off 12345 whole units, stores their digits as 5, 4, 3, 2, 1
// and ends with "-12 345,67".
void formatAmount(int64_t cents, std::u16string &out)
{
    if (cents < 0) {
        out += u'-';
        cents = -cents;
    }
    int64_t whole = cents / 100;
    char16_t digits[24];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole);
    for (int i = n - 1; i >= 0; --i) {
        out += digits[i];
        // i is the number of digits still to come, so a blank follows when that is a multiple of
        // three but not zero: 12345 gets one after the 2, and 123 gets none.
        if (i && i % 3 == 0)
            out += u' ';
    }
    out += u',';
    // The two digits are written separately so that 5 cents come out as ",05".
    out += char16_t(u'0' + cents % 100 / 10);
    out += char16_t(u'0' + cents % 10);
}

// Works out the rows per page and the page count first, then fills one page after another and
// hands each to sink. The same Page object is cleared and refilled for the next page, so a sink
// must take what it needs before it returns. With rows 0 there is still one page, with the
// captions and a total of "0,00".
ListReportResult layoutListReport(int64_t rows, FontTable &fonts, const PageSink &sink)
{
    FontSpec titleFont, captionFont, detailFont;
    titleFont.size = 14;
    titleFont.style = fsBold;
    captionFont.size = 8;
    captionFont.style = fsBold;
    detailFont.size = 8;
    // The text commands carry these font numbers and not the fonts, so whoever reads the pages
    // needs the same font table.
    const int32_t fTitle = fonts.intern(titleFont), fCaption = fonts.intern(captionFont),
                  fDetail = fonts.intern(detailFont);
    const Micron titleH = FontMetrics::of(titleFont).lineHeight();
    const Micron captionH = FontMetrics::of(captionFont).lineHeight();
    const Micron lineH = FontMetrics::of(detailFont).lineHeight();

    const Micron left = 15000, right = 195000, top = 12000, bottom = 285000;
    struct Column {
        Micron x, width;
        HAlign align;
        const char16_t *caption;
    };
    const Column cols[6] = {{left, 12000, HAlign::Right, u"Id"},
                            {left + 14000, 42000, HAlign::Left, u"Nazwa"},
                            {left + 58000, 24000, HAlign::Left, u"Miasto"},
                            {left + 83000, 17000, HAlign::Left, u"Data"},
                            {left + 101000, 22000, HAlign::Right, u"Kwota"},
                            {left + 126000, right - left - 126000, HAlign::Left, u"Uwagi"}};
    // Must agree with the steps of y in the page loop: the captions start 2000 below the title,
    // the rule lies 500 below the captions, and the remaining 1000 separates it from the first
    // row.
    const Micron headerEnd = top + titleH + 2000 + captionH + 1500;
    const Micron footerTop = bottom - lineH;
    // The division drops a partial line, and 2000 stays free above the footer. The lower bound of
    // 1 keeps the page count below from dividing by zero.
    const int64_t perPage = std::max<int64_t>(1, (footerTop - 2000 - headerEnd) / lineH);
    // The summary needs a line of its own; it moves to a new page when the last one is full.
    int64_t pageCount = rows == 0 ? 1 : (rows + perPage - 1) / perPage;
    // If a page held 70 rows, 139 rows would take 2 pages with room left for the summary, while
    // 140 would fill both pages and get a third for the summary alone.
    if (rows % perPage == 0 && rows > 0)
        ++pageCount;

    ListReportResult result;
    result.pages = int32_t(pageCount);
    ListRowGenerator source;
    ListRow data;
    Page page;
    std::u16string buf;
    int64_t row = 0;
    for (int64_t p = 1; p <= pageCount; ++p) {
        page.pageNo = int32_t(p);
        page.commands.clear();
        page.outline.clear();
        // Six commands per row, and at most twelve others: the title, six captions, the rule,
        // three for the summary and the footer. The reserve avoids regrowing the vector while a
        // page is filled.
        page.commands.reserve(size_t(perPage) * 6 + 20);
        page.commands.emplace_back(TextCmd{left, top, right - left, titleH, fTitle, HAlign::Left,
                                           rtl::String(u"Zestawienie kontrahentów i należności")});
        Micron y = top + titleH + 2000;
        for (const Column &c : cols)
            page.commands.emplace_back(
                TextCmd{c.x, y, c.width, captionH, fCaption, c.align, rtl::String(c.caption)});
        y += captionH + 500;
        page.commands.emplace_back(LineCmd{left, y, right, y, 300, clBlack, 0});
        y = headerEnd;
        // row runs on across the pages while k restarts on each; on a page added for the summary
        // alone the loop does not run at all.
        for (int64_t k = 0; k < perPage && row < rows; ++k, ++row) {
            source.next(data);
            result.totalCents += data.cents;
            buf.clear();
            appendInt(buf, data.id);
            page.commands.emplace_back(TextCmd{cols[0].x, y, cols[0].width, lineH, fDetail,
                                               HAlign::Right, rtl::String(buf)});
            page.commands.emplace_back(TextCmd{cols[1].x, y, cols[1].width, lineH, fDetail,
                                               HAlign::Left, rtl::String(data.name)});
            page.commands.emplace_back(TextCmd{cols[2].x, y, cols[2].width, lineH, fDetail,
                                               HAlign::Left, rtl::String(data.city)});
            page.commands.emplace_back(TextCmd{cols[3].x, y, cols[3].width, lineH, fDetail,
                                               HAlign::Left, rtl::String(data.date)});
            buf.clear();
            formatAmount(data.cents, buf);
            page.commands.emplace_back(TextCmd{cols[4].x, y, cols[4].width, lineH, fDetail,
                                               HAlign::Right, rtl::String(buf)});
            page.commands.emplace_back(TextCmd{cols[5].x, y, cols[5].width, lineH, fDetail,
                                               HAlign::Left, rtl::String(data.note)});
            y += lineH;
        }
        // The source is read to its end by the time the last page is reached, so totalCents is
        // complete here.
        if (p == pageCount) {
            y += 1000;
            page.commands.emplace_back(
                LineCmd{cols[4].x, y, cols[4].x + cols[4].width, y, 300, clBlack, 0});
            y += 500;
            page.commands.emplace_back(TextCmd{cols[3].x, y, cols[3].width, lineH, fCaption,
                                               HAlign::Left, rtl::String(u"Razem:")});
            buf.clear();
            formatAmount(result.totalCents, buf);
            page.commands.emplace_back(TextCmd{cols[4].x, y, cols[4].width, lineH, fCaption,
                                               HAlign::Right, rtl::String(buf)});
        }
        // The page count was computed before the loop, so "of Y" can be written on the first page
        // without a second pass.
        buf.assign(u"Page ");
        appendInt(buf, p);
        buf += u" of ";
        appendInt(buf, pageCount);
        page.commands.emplace_back(TextCmd{left, footerTop, right - left, lineH, fDetail,
                                           HAlign::Right, rtl::String(buf)});
        sink(page);
    }
    return result;
}

} // namespace bench
