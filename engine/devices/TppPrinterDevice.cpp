// The printer device.
#include "engine/devices/TppPrinterDevice.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "engine/devices/PagePainter.h"
#include "engine/registry/EngineHooks.h"
#include "rtl/exceptions.h"

namespace engine
{

// Prints by painting each page on a QPrinter with PagePainter. StartJob picks the printer and
// creates an idle painter; the first ReceivePage begins painting, once a page size is known, and
// later pages start a new sheet. EndJob and CancelJob both release the painter before the printer
// it paints on.
RTL_DEFINE_CLASS(TppPrinterDevice, TppDevice, u"ppPrnDev", nullptr)

namespace detail
{
namespace
{ // file-local: other engine files have their own helpers

QString toQString(const rtl::String &s)
{
    return QString::fromUtf16(s.c_str(), qsizetype(s.size()));
}

void applyPageSize(QPrinter &printer, const Page &page)
{
    // Paper sizes are in microns. A4 landscape, 297000 by 210000, becomes 297 by 210 mm, is
    // swapped to the upright 210 by 297 and turned again by the Landscape layout.
    QSizeF mm(page.paperWidth / 1000.0, page.paperHeight / 1000.0);
    bool landscape = page.orientation == Orientation::Landscape;
    QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter);
    printer.setPageLayout(QPageLayout(
        size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Puts the origin at the corner of the paper, not of the printable area, so page positions
    // need no margin offset.
    printer.setFullPage(true);
}

} // namespace
} // namespace detail

TppPrinterDevice::TppPrinterDevice(rtl::TComponent *owner) : TppDevice(owner) {}

TppPrinterDevice::~TppPrinterDevice()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool TppPrinterDevice::PrinterAvailable()
{
    ensureGuiApplication();
    return !QPrinterInfo::availablePrinters().isEmpty();
}

void TppPrinterDevice::StartJob(const JobInfo &job)
{
    ensureGuiApplication();
    QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (printers.isEmpty())
        throw rtl::EInvalidOperation(
            u"Nie można drukować: w systemie nie ma zainstalowanej żadnej drukarki.");
    QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    if (!m_printerName.isEmpty()) {
        // The default is dropped first, so that a name without a match shows up as a null entry.
        // If several names compare equal, the last one wins.
        chosen = QPrinterInfo();
        for (const QPrinterInfo &pi : printers)
            if (sameName(pi.printerName().toStdU16String(), m_printerName.view()))
                chosen = pi;
        if (chosen.isNull())
            throw rtl::EInvalidOperation(
                (u"Nie znaleziono drukarki \"" + m_printerName + u"\".").view());
    }
    // A system can have printers but no default one; the first listed then serves.
    if (chosen.isNull())
        chosen = printers.front();
    m_printer = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
    m_printer->setDocName(detail::toQString(job.documentName));
    m_printer->setCopyCount(std::max(1, job.copies));
    m_painter = std::make_unique<QPainter>();
    TppDevice::StartJob(job);
}

void TppPrinterDevice::ReceivePage(const Page &page)
{
    if (!m_printer)
        return;
    // The layout must be set before begin or newPage, because it applies to the sheet they start.
    detail::applyPageSize(*m_printer, page);
    if (!m_painter->isActive()) {
        if (!m_painter->begin(m_printer.get()))
            throw rtl::EInvalidOperation((u"Nie można rozpocząć wydruku na drukarce \"" +
                                          rtl::String(m_printer->printerName().toStdU16String()) +
                                          u"\".")
                                             .view());
    } else
        m_printer->newPage();
    static const FontTable empty;
    // Printer dots per micron, with 25400 microns to the inch: at 600 dpi a width of 210000
    // microns comes to about 4961 dots.
    double scale = m_printer->resolution() / 25400.0;
    PagePainter::paint(*m_painter, page, Job().fonts ? *Job().fonts : empty, scale);
    TppDevice::ReceivePage(page);
}

void TppPrinterDevice::EndJob()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_printer.reset();
    TppDevice::EndJob();
}

void TppPrinterDevice::CancelJob()
{
    // Aborting comes before the painter ends, since ending it first would complete the print job.
    if (m_printer)
        m_printer->abort();
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_printer.reset();
    TppDevice::CancelJob();
}

} // namespace engine
