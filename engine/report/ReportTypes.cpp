// Unit conversions and the mapping of text alignments to page alignments.
#include "engine/report/ReportTypes.h"

#include <cmath>

namespace engine
{

namespace
{

// Micrometres per unit.
double micronsPer(TppUnitType units)
{
    switch (units) {
    case utInches:
        return 25400.0;
    case utMillimeters:
        return 1000.0;
    case utScreenPixels:
        return 25400.0 / 96.0;
    case utPrinterPixels:
        return 25400.0 / 600.0;
    case utMMThousandths:
        return 1.0;
    }
    // A value outside the enumeration is treated as millimetres.
    return 1000.0;
}

} // namespace

double micronToUnits(Micron value, TppUnitType units)
{
    // Dividing by a double keeps the fraction: 1500 in utMillimeters gives 1.5.
    return value / micronsPer(units);
}

Micron unitsToMicron(double value, TppUnitType units)
{
    // The inverse multiplies: 2.5 in utMillimeters gives 2500.0, which saturatedMicron then turns
    // into a Micron.
    return saturatedMicron(value * micronsPer(units));
}

HAlign toHAlign(TppTextAlignment a)
{
    switch (a) {
    case taRightJustified:
        return HAlign::Right;
    case taCentered:
        return HAlign::Center;
    case taFullJustified:
        return HAlign::Justify;
    // Covers taLeftJustified and also values outside the enumeration.
    default:
        return HAlign::Left;
    }
}

} // namespace engine
