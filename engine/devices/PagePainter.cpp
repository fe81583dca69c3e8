// QPainter rendering of pages.
#include "engine/devices/PagePainter.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <map>
#include <memory>
#include <mutex>

#include "engine/fonts/TrueTypeFont.h"
#include "engine/pages/FontMetrics.h"

namespace engine
{

namespace detail
{
namespace
{ // file-local: other engine files have their own helpers

// Colour keeps red in its lowest byte, then green, then blue: 0x000080FF gives red 255, green 128,
// blue 0.
QColor toQColor(Colour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Returns the cached font for a file and pixel size, loading it on first use. The reference stays
// valid because map entries do not move and none is removed.
const QRawFont &rawFont(const std::string &file, double pixelSize)
{
    // Never destroyed: Qt's font engines must not be released after Qt has shut down.
    static auto &cache = *new std::map<std::pair<std::string, long long>, QRawFont>();
    // Sizes are compared in 64ths of a pixel, cut down: 12.30 and 12.31 both give 787 and share
    // the font built for whichever came first.
    auto key = std::make_pair(file, (long long)(pixelSize * 64));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache
                 .emplace(key,
                          QRawFont(QString::fromStdString(file), pixelSize, QFont::PreferNoHinting))
                 .first;
    return it->second;
}

} // namespace
} // namespace detail

void ensureGuiApplication()
{
    // Concurrent first callers wait until the one running the lambda has finished; later calls do
    // nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt allows one application object per process, so one the host program has already made
        // is kept.
        if (QCoreApplication::instance())
            return;
        // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these
        // must be static, not locals.
        static int argc = 1;
        static char name[] = "kxrbcore";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv); // lives as long as the process
    });
}

// Draws the commands in list order, so later ones cover earlier ones. Text and bar code captions
// share drawText; the other kinds are drawn in place.
void PagePainter::paint(QPainter &p, const Page &page, const FontTable &fonts, double scale,
                        QPointF origin)
{
    // Page micrometres to device units: at 300 dpi scale is 300 / 25400, so 25400 um lands 300
    // units from the origin.
    auto X = [&](double um) { return origin.x() + um * scale; };
    auto Y = [&](double um) { return origin.y() + um * scale; };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    std::vector<quint32> glyphs;
    QList<QPointF> positions;
    // Draws one line whose left edge and top are given in page micrometres, and returns its width
    // in micrometres. A bad font index, or text with nothing to draw, gives 0.
    auto drawText = [&](int32_t fontIndex, std::u16string_view s, double x, double top) {
        if (fontIndex < 0 || fontIndex >= fonts.size())
            return 0.0;
        const FontSpec &spec = fonts.at(fontIndex);
        const FontMetrics &fm = FontMetrics::of(spec);
        const TrueTypeFont &ttf = fm.font();
        // Points to micrometres to device units: 12 pt is 4233.3 um, which is 50 units at 300 dpi.
        double pixelSize = fm.size() * 25400.0 / 72.0 * scale;
        const QRawFont &raw = detail::rawFont(ttf.path(), pixelSize);
        double unit = fm.unitScale() * scale;
        glyphs.clear();
        positions.clear();
        // The caller gives the top of the line, while glyphs are placed on the baseline, one
        // ascent lower.
        double pen = X(x), baseline = Y(top + fm.ascent());
        for (char16_t c : s) {
            if (c < 32)
                continue;
            uint16_t g = ttf.glyphOf(c);
            glyphs.push_back(g);
            positions.append(QPointF(pen, baseline));
            pen += ttf.advance(g) * unit;
        }
        if (glyphs.empty())
            return 0.0;
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(QList<quint32>(glyphs.begin(), glyphs.end()));
        // The positions are already absolute device coordinates, which is why the run is drawn at
        // (0, 0).
        run.setPositions(positions);
        run.setUnderline(spec.style & fsUnderline);
        run.setStrikeOut(spec.style & fsStrikeOut);
        p.setPen(detail::toQColor(spec.colour));
        p.drawGlyphRun(QPointF(0, 0), run);
        return (pen - X(x)) / scale;
    };

    for (const DrawCommand &cmd : page.commands) {
        if (const TextCmd *t = std::get_if<TextCmd>(&cmd)) {
            double x = t->x;
            if (t->align == HAlign::Right || t->align == HAlign::Center) {
                // Checked before fonts.at is used for measuring; a bad index leaves x alone and
                // drawText then skips the text.
                if (t->font >= 0 && t->font < fonts.size()) {
                    Micron w = FontMetrics::of(fonts.at(t->font)).textWidth(t->text.view());
                    // With x 10000, width 50000 and a text 20000 wide, right alignment starts at
                    // 40000 and centring at 25000. Text wider than its box sticks out on the left.
                    x = t->align == HAlign::Right ? t->x + t->width - w
                                                  : t->x + (t->width - w) / 2.0;
                }
            }
            drawText(t->font, t->text.view(), x, t->y);
        } else if (const LineCmd *l = std::get_if<LineCmd>(&cmd)) {
            if (l->colour == clNone)
                continue;
            // Never thinner than one device unit: 100 um at 96 dpi would be about 0.38 and fade
            // out under antialiasing.
            QPen pen(detail::toQColor(l->colour), std::max(1.0, l->penWidth * scale));
            pen.setStyle(l->style == 1   ? Qt::DashLine
                         : l->style == 2 ? Qt::DotLine
                                         : Qt::SolidLine);
            p.setPen(pen);
            p.drawLine(QPointF(X(l->x1), Y(l->y1)), QPointF(X(l->x2), Y(l->y2)));
        } else if (const ShapeCmd *s = std::get_if<ShapeCmd>(&cmd)) {
            double x = s->x, y = s->y, w = s->width, h = s->height;
            if (s->kind == ShapeKind::Square || s->kind == ShapeKind::Circle) {
                // The largest square that fits, centred: a 40 by 20 box gives side 20, moved right
                // by 10.
                double side = std::min(w, h);
                x += (w - side) / 2, y += (h - side) / 2, w = h = side;
            }
            bool stroke = s->penColour != clNone && s->penWidth > 0;
            if (stroke) {
                // QPainter centres the pen on the outline, so pulling each edge in by half the pen
                // width keeps the stroke inside the box.
                double half = s->penWidth / 2.0;
                x += half, y += half, w -= 2 * half, h -= 2 * half;
                p.setPen(QPen(detail::toQColor(s->penColour), std::max(1.0, s->penWidth * scale)));
            } else
                p.setPen(Qt::NoPen);
            p.setBrush(s->brushColour == clNone ? QBrush(Qt::NoBrush)
                                                : QBrush(detail::toQColor(s->brushColour)));
            QRectF r(X(x), Y(y), w * scale, h * scale);
            if (s->kind == ShapeKind::Ellipse || s->kind == ShapeKind::Circle)
                p.drawEllipse(r);
            else if (s->kind == ShapeKind::RoundRect)
                p.drawRoundedRect(r, std::min(r.width(), r.height()) / 4,
                                  std::min(r.width(), r.height()) / 4);
            else
                p.drawRect(r);
            p.setBrush(Qt::NoBrush);
        } else if (const ImageCmd *im = std::get_if<ImageCmd>(&cmd)) {
            if (!im->image)
                continue;
            QImage img;
            if (!img.loadFromData(im->image->bytes.data(), int(im->image->bytes.size())))
                continue;
            double w = im->width, h = im->height;
            // Only stretch without keepAspect fills the box as it is. Otherwise the size starts
            // from the pixels taken at 96 dpi, so 96 pixels are 25400 um.
            if (im->keepAspect || !im->stretch) {
                double natW = img.width() * 25400.0 / 96.0, natH = img.height() * 25400.0 / 96.0;
                if (im->keepAspect) {
                    // A 25400 by 12700 picture in a 50800 square gives min(2, 4) = 2; without
                    // stretch this is capped at 1, so the picture may shrink but not grow.
                    double sc = std::min(im->width / natW, im->height / natH);
                    if (!im->stretch)
                        sc = std::min(sc, 1.0);
                    natW *= sc, natH *= sc;
                }
                w = natW, h = natH;
            }
            double x = im->x, y = im->y;
            if (im->center)
                x += (im->width - w) / 2, y += (im->height - h) / 2;
            // The inner save and restore confine the clip to this picture; without them later
            // commands would be cut to its box.
            p.save();
            p.setClipRect(QRectF(X(im->x), Y(im->y), im->width * scale, im->height * scale));
            p.drawImage(QRectF(X(x), Y(y), w * scale, h * scale), img);
            p.restore();
        } else if (const BarCodeCmd *b = std::get_if<BarCodeCmd>(&cmd)) {
            if (b->rows.empty())
                continue;
            double textH = 0;
            bool text = !b->humanReadable.isEmpty() && b->font >= 0 && b->font < fonts.size();
            if (text)
                textH = FontMetrics::of(fonts.at(b->font)).lineHeight();
            // The caption takes its line height from the bars, but they keep at least half: height
            // 10000 with a 7000 line leaves 5000, not 3000.
            double barsH = std::max(b->height - textH, b->height / 2.0);
            double rowH = barsH / double(b->rows.size());
            p.setPen(Qt::NoPen);
            p.setBrush(detail::toQColor(b->colour));
            for (size_t r = 0; r < b->rows.size(); ++r) {
                const auto &row = b->rows[r];
                if (row.empty())
                    continue;
                double mw = double(b->width) / double(row.size());
                for (size_t i = 0; i < row.size();) {
                    if (!row[i]) {
                        ++i;
                        continue;
                    }
                    // Neighbouring set modules become one rectangle, so antialiasing leaves no
                    // pale seams between them: 1 1 0 1 gives one bar two modules wide and one a
                    // single module wide.
                    size_t j = i;
                    while (j < row.size() && row[j])
                        ++j;
                    p.drawRect(QRectF(X(b->x + i * mw), Y(b->y + r * rowH), (j - i) * mw * scale,
                                      rowH * scale));
                    i = j;
                }
            }
            p.setBrush(Qt::NoBrush);
            if (text) {
                Micron w = FontMetrics::of(fonts.at(b->font)).textWidth(b->humanReadable.view());
                drawText(b->font, b->humanReadable.view(), b->x + (b->width - w) / 2.0,
                         b->y + barsH);
            }
        }
    }
    p.restore();
}

} // namespace engine
