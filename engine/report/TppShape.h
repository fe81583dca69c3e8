// TppLine and TppShape: lines along a side of their box, and rectangles, ellipses and the
// like with pen and brush.
//
// StretchWithParent makes either follow its band's printed height: its bottom keeps its
// distance to the band's bottom when the band grows (the frames and vertical lines of a table
// row whose memo stretched).
#pragma once

#include "engine/report/TppComponent.h"

namespace engine
{

class TppLine : public TppComponent
{
    RTL_CLASS(TppLine)
  public:
    explicit TppLine(rtl::TComponent *owner);

    TppLinePosition Position() const { return m_position; }
    void SetPosition(TppLinePosition p) { m_position = p; }
    double Weight() const { return m_weight; } // points
    void SetWeight(double w) { m_weight = w; }
    Colour PenColor() const { return m_penColor; }
    void SetPenColor(Colour c) { m_penColor = c; }
    TppPenStyle PenStyle() const { return m_penStyle; }
    void SetPenStyle(TppPenStyle s) { m_penStyle = s; }
    bool StretchWithParent() const { return m_stretchWithParent; }
    void SetStretchWithParent(bool v) { m_stretchWithParent = v; }

    bool HasFont() const override { return false; }
    Micron Layout(LayoutContext &ctx) override;

  private:
    TppLinePosition m_position = lpTop;
    double m_weight = 0.75;
    Colour m_penColor = clBlack;
    TppPenStyle m_penStyle = psSolid;
    bool m_stretchWithParent = false;
};

class TppShape : public TppComponent
{
    RTL_CLASS(TppShape)
  public:
    explicit TppShape(rtl::TComponent *owner);

    TppShapeType Shape() const { return m_shape; }
    void SetShape(TppShapeType s) { m_shape = s; }
    Colour PenColor() const { return m_penColor; }
    void SetPenColor(Colour c) { m_penColor = c; }
    int32_t mmPenWidth() const { return m_penWidth; }
    void SetmmPenWidth(int32_t w) { m_penWidth = w; }
    Colour BrushColor() const { return m_brushColor; }
    void SetBrushColor(Colour c) { m_brushColor = c; }
    bool StretchWithParent() const { return m_stretchWithParent; }
    void SetStretchWithParent(bool v) { m_stretchWithParent = v; }

    bool HasFont() const override { return false; }
    Micron Layout(LayoutContext &ctx) override;

  private:
    TppShapeType m_shape = stRectangle;
    Colour m_penColor = clBlack;
    int32_t m_penWidth = 265; // 0.75 pt
    Colour m_brushColor = clWhite;
    bool m_stretchWithParent = false;
};

} // namespace engine
