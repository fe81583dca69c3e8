// Lines and shapes.
#include "engine/report/TppShape.h"

#include "engine/report/PropertyHelpers.h"

namespace engine
{

// Publishes the line and shape properties and turns each component into one drawing command.
// Layout works in two modes: without an output list it only reports the height, with one it also
// appends the command. Both modes return the same height, so measuring and drawing agree.
// StretchWithParent is only stored and published here; a stretched height reaches Layout through
// the context.
RTL_DEFINE_CLASS(TppLine, TppComponent, u"ppCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TppLine::Position, &TppLine::SetPosition>(b, u"Position");
    publish<&TppLine::Weight, &TppLine::SetWeight>(b, u"Weight");
    publish<&TppLine::PenColor, &TppLine::SetPenColor>(b, u"PenColor");
    publish<&TppLine::PenStyle, &TppLine::SetPenStyle>(b, u"PenStyle");
    publish<&TppLine::StretchWithParent, &TppLine::SetStretchWithParent>(b, u"StretchWithParent");
})

RTL_DEFINE_CLASS(TppShape, TppComponent, u"ppCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TppShape::Shape, &TppShape::SetShape>(b, u"Shape");
    publish<&TppShape::PenColor, &TppShape::SetPenColor>(b, u"PenColor");
    publish<&TppShape::mmPenWidth, &TppShape::SetmmPenWidth>(b, u"mmPenWidth");
    publish<&TppShape::BrushColor, &TppShape::SetBrushColor>(b, u"BrushColor");
    publish<&TppShape::StretchWithParent, &TppShape::SetStretchWithParent>(b, u"StretchWithParent");
})

TppLine::TppLine(rtl::TComponent *owner) : TppComponent(owner) {}

Micron TppLine::Layout(LayoutContext &ctx)
{
    // A positive height from the context overrides the component's own; zero or less means use its
    // own.
    const Micron h = ctx.height > 0 ? ctx.height : mmHeight();
    if (!ctx.out)
        return h;
    // The shift moves the output down only; the left edge stays as designed.
    const Micron x = mmLeft(), y = mmTop() + ctx.shift, w = mmWidth();
    // Weight is in points, 72 to the inch, and an inch has 25400 microns: 0.75 gives about 264.6.
    const Micron pen = saturatedMicron(m_weight * 25400.0 / 72.0); // any weight code set
    LineCmd l;
    l.penWidth = pen;
    l.colour = m_penColor;
    l.style = uint8_t(m_penStyle);
    // The line runs along the chosen side, inside the box by half its width.
    switch (m_position) {
    // With a height of 5000 and a pen of 200, the top line runs at y + 100 and the bottom one at y
    // + 4900, so neither sticks out of the box.
    case lpTop:
        l.x1 = x, l.x2 = x + w, l.y1 = l.y2 = y + pen / 2;
        break;
    case lpBottom:
        l.x1 = x, l.x2 = x + w, l.y1 = l.y2 = y + h - pen / 2;
        break;
    case lpLeft:
        l.y1 = y, l.y2 = y + h, l.x1 = l.x2 = x + pen / 2;
        break;
    case lpRight:
        l.y1 = y, l.y2 = y + h, l.x1 = l.x2 = x + w - pen / 2;
        break;
    }
    ctx.out->push_back(l);
    return h;
}

TppShape::TppShape(rtl::TComponent *owner) : TppComponent(owner) {}

Micron TppShape::Layout(LayoutContext &ctx)
{
    const Micron h = ctx.height > 0 ? ctx.height : mmHeight();
    if (!ctx.out)
        return h;
    ShapeCmd s;
    s.x = mmLeft();
    s.y = mmTop() + ctx.shift;
    s.width = mmWidth();
    s.height = h;
    s.penWidth = m_penWidth;
    s.penColour = m_penColor;
    s.brushColour = m_brushColor;
    switch (m_shape) {
    case stRectangle:
        s.kind = ShapeKind::Rectangle;
        break;
    case stSquare:
        s.kind = ShapeKind::Square;
        break;
    // Both rounded types share one kind; the command carries the box's own width and height.
    case stRoundRect:
    case stRoundSquare:
        s.kind = ShapeKind::RoundRect;
        break;
    case stEllipse:
        s.kind = ShapeKind::Ellipse;
        break;
    case stCircle:
        s.kind = ShapeKind::Circle;
        break;
    }
    ctx.out->push_back(s);
    return s.height;
}

} // namespace engine
