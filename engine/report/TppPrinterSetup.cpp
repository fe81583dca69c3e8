// Paper and printer settings.
#include "engine/report/TppPrinterSetup.h"

#include "engine/registry/EngineHooks.h"
#include "engine/report/PropertyHelpers.h"

namespace engine
{

// Keeps the paper, margin and printer settings of a report. A known paper name fills in the sizes
// from a table, and the sizes stay in portrait form; orientation is applied when the printed width
// or height is asked for.
RTL_DEFINE_CLASS(TppPrinterSetup, rtl::TPersistent, u"ppPrintr", [](kxrb::ClassBuilder &b) {
    publish<&TppPrinterSetup::PrinterName, &TppPrinterSetup::SetPrinterName>(b, u"PrinterName");
    publish<&TppPrinterSetup::DocumentName, &TppPrinterSetup::SetDocumentName>(b, u"DocumentName");
    publish<&TppPrinterSetup::Copies, &TppPrinterSetup::SetCopies>(b, u"Copies");
    publish<&TppPrinterSetup::Duplex, &TppPrinterSetup::SetDuplex>(b, u"Duplex");
    publish<&TppPrinterSetup::Collation, &TppPrinterSetup::SetCollation>(b, u"Collation");
    publish<&TppPrinterSetup::Orientation, &TppPrinterSetup::SetOrientation>(b, u"Orientation");
    publish<&TppPrinterSetup::PaperName, &TppPrinterSetup::SetPaperName>(b, u"PaperName");
    publish<&TppPrinterSetup::mmPaperWidth, &TppPrinterSetup::SetmmPaperWidth>(b, u"mmPaperWidth");
    publish<&TppPrinterSetup::mmPaperHeight, &TppPrinterSetup::SetmmPaperHeight>(b,
                                                                                 u"mmPaperHeight");
    publish<&TppPrinterSetup::mmMarginTop, &TppPrinterSetup::SetmmMarginTop>(b, u"mmMarginTop");
    publish<&TppPrinterSetup::mmMarginBottom, &TppPrinterSetup::SetmmMarginBottom>(
        b, u"mmMarginBottom");
    publish<&TppPrinterSetup::mmMarginLeft, &TppPrinterSetup::SetmmMarginLeft>(b, u"mmMarginLeft");
    publish<&TppPrinterSetup::mmMarginRight, &TppPrinterSetup::SetmmMarginRight>(b,
                                                                                 u"mmMarginRight");
})

namespace
{

struct PaperSize {
    const char16_t *name;
    int32_t width, height;
};

// Sizes are in micrometres, width first and in portrait: A4 is 210000 by 297000, which is 210 by
// 297 mm. A new entry must keep this order, since landscape is made by swapping the two.
constexpr PaperSize kPapers[] = {
    {u"A3", 297000, 420000}, {u"A4", 210000, 297000},     {u"A5", 148000, 210000},
    {u"B5", 176000, 250000}, {u"Letter", 215900, 279400}, {u"Legal", 215900, 355600},
};

} // namespace

void TppPrinterSetup::SetPaperName(const rtl::String &v)
{
    // The name is stored even when the table does not know it, and the sizes then stay as they
    // were. A known name overwrites both sizes, so a custom size must be set after the name.
    m_paperName = v;
    for (const PaperSize &p : kPapers)
        if (sameName(v.view(), p.name)) {
            m_paperWidth = p.width;
            m_paperHeight = p.height;
            return;
        }
}

Micron TppPrinterSetup::printedWidth() const
{
    // A4 in landscape gives 297000 here and 210000 for the height. The stored sizes do not change,
    // so switching the orientation back needs no conversion.
    return m_orientation == poLandscape ? m_paperHeight : m_paperWidth;
}

Micron TppPrinterSetup::printedHeight() const
{
    return m_orientation == poLandscape ? m_paperWidth : m_paperHeight;
}

void TppPrinterSetup::Assign(rtl::TPersistent *source)
{
    auto *s = dynamic_cast<TppPrinterSetup *>(source);
    if (!s) {
        rtl::TPersistent::Assign(source);
        return;
    }
    m_printerName = s->m_printerName;
    m_documentName = s->m_documentName;
    m_copies = s->m_copies;
    m_duplex = s->m_duplex;
    m_collation = s->m_collation;
    m_orientation = s->m_orientation;
    // Name and sizes are copied as fields, not through SetPaperName, so a custom size stored under
    // a known name survives the copy.
    m_paperName = s->m_paperName;
    m_paperWidth = s->m_paperWidth;
    m_paperHeight = s->m_paperHeight;
    m_marginTop = s->m_marginTop;
    m_marginBottom = s->m_marginBottom;
    m_marginLeft = s->m_marginLeft;
    m_marginRight = s->m_marginRight;
}

} // namespace engine
