// Paints a page's draw commands with a QPainter: the printer device and the preview use it.
//
// Text is drawn as glyph runs of the very font file and glyph ids the metrics came from,
// placed with our own advance widths, so the printed line looks exactly like the PDF.
// Coordinates: the painter's device units; scale gives device units per micrometre
// (dpi / 25400), origin the page's top-left corner in device units.
#pragma once

#include <QPointF>

#include "engine/pages/Page.h"

class QPainter;

namespace engine
{

class PagePainter
{
  public:
    static void paint(QPainter &painter, const Page &page, const FontTable &fonts, double scale,
                      QPointF origin = QPointF());
};

// Makes sure a Qt GUI application object exists (fonts and printing need one); creates one
// with the platform Qt chooses (QT_QPA_PLATFORM) when the process has none.
void ensureGuiApplication();

} // namespace engine
