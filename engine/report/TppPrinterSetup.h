// TppPrinterSetup: the paper and printer settings of a report, a persistent sub-object.
//
// Paper sizes in report-independent micrometres (mmPaperWidth/mmPaperHeight, portrait
// orientation; landscape swaps them when printing) and in millimetres (PaperWidth,
// PaperHeight). Setting PaperName to a known name ("A4", "A5", "A3", "Letter", "Legal")
// sets the size; setting a size leaves the name as it is.
#pragma once

#include "engine/pages/Page.h"
#include "engine/report/ReportTypes.h"
#include "rtl/tcomponent.h"

namespace engine
{

class TppPrinterSetup : public rtl::TPersistent
{
    RTL_CLASS(TppPrinterSetup)
  public:
    TppPrinterSetup() = default;

    const rtl::String &PrinterName() const { return m_printerName; }
    void SetPrinterName(const rtl::String &v) { m_printerName = v; }
    const rtl::String &DocumentName() const { return m_documentName; }
    void SetDocumentName(const rtl::String &v) { m_documentName = v; }
    int32_t Copies() const { return m_copies; }
    void SetCopies(int32_t v) { m_copies = v < 1 ? 1 : v; }
    TppDuplexType Duplex() const { return m_duplex; }
    void SetDuplex(TppDuplexType v) { m_duplex = v; }
    bool Collation() const { return m_collation; }
    void SetCollation(bool v) { m_collation = v; }
    TppOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TppOrientation v) { m_orientation = v; }
    const rtl::String &PaperName() const { return m_paperName; }
    void SetPaperName(const rtl::String &v);
    int32_t BinName() const { return 0; }

    int32_t mmPaperWidth() const { return m_paperWidth; }
    void SetmmPaperWidth(int32_t v) { m_paperWidth = v > 0 ? v : m_paperWidth; }
    int32_t mmPaperHeight() const { return m_paperHeight; }
    void SetmmPaperHeight(int32_t v) { m_paperHeight = v > 0 ? v : m_paperHeight; }
    double PaperWidth() const { return micronToMm(m_paperWidth); }
    void SetPaperWidth(double mm) { SetmmPaperWidth(mmToMicron(mm)); }
    double PaperHeight() const { return micronToMm(m_paperHeight); }
    void SetPaperHeight(double mm) { SetmmPaperHeight(mmToMicron(mm)); }

    int32_t mmMarginTop() const { return m_marginTop; }
    void SetmmMarginTop(int32_t v) { m_marginTop = v < 0 ? 0 : v; }
    int32_t mmMarginBottom() const { return m_marginBottom; }
    void SetmmMarginBottom(int32_t v) { m_marginBottom = v < 0 ? 0 : v; }
    int32_t mmMarginLeft() const { return m_marginLeft; }
    void SetmmMarginLeft(int32_t v) { m_marginLeft = v < 0 ? 0 : v; }
    int32_t mmMarginRight() const { return m_marginRight; }
    void SetmmMarginRight(int32_t v) { m_marginRight = v < 0 ? 0 : v; }

    // The paper as printed (landscape swapped) in micrometres.
    Micron printedWidth() const;
    Micron printedHeight() const;

    void Assign(rtl::TPersistent *source) override;

  private:
    rtl::String m_printerName = rtl::String(u"Default");
    rtl::String m_documentName = rtl::String(u"Report");
    int32_t m_copies = 1;
    TppDuplexType m_duplex = dpNone;
    bool m_collation = true;
    TppOrientation m_orientation = poPortrait;
    rtl::String m_paperName = rtl::String(u"A4");
    int32_t m_paperWidth = 210000, m_paperHeight = 297000;
    int32_t m_marginTop = 6350, m_marginBottom = 6350, m_marginLeft = 6350, m_marginRight = 6350;
};

} // namespace engine
