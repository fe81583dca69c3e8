// Our PDF writer: pages of draw commands streamed into a PDF file as they arrive.
//
// Each page is written at once (its content stream, compressed, and its page object);
// what stays in memory until the end is only the object offsets, the page object ids, the
// set of glyphs used per font face and the images already written. At the end the fonts
// are embedded as TrueType subsets (CIDFontType2 with Identity-H encoding, a W array with
// the advance widths and a ToUnicode CMap, so that text extraction gives back the
// characters), followed by the page tree, the catalog and the cross-reference table.
//
// Text is written straight into the content stream with the glyph ids of our own font
// reader, positioned with the same advance widths that layout measured with; this is what
// makes the writer fast and keeps every device's line breaks identical. The output is
// deterministic (no dates, subset tags derived from the glyph sets), so the same pages give
// the same bytes.
#pragma once

#include <memory>
#include <string>

#include "engine/pages/Page.h"

namespace engine
{

class OutputFile;

namespace detail
{
struct PdfState;
}

class PdfWriter
{
  public:
    explicit PdfWriter(OutputFile &out);
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    // zlib level of the streams (0: uncompressed, for debugging); default 6.
    void setCompressionLevel(int level);

    void begin(const rtl::String &title);
    // Writes one page; fonts refers to the job's font table (it may grow between pages).
    void addPage(const Page &page, const FontTable &fonts);
    // Embeds the fonts and writes the document structure; the file stays open.
    void finish();

  private:
    std::unique_ptr<detail::PdfState> m_s;
};

} // namespace engine
