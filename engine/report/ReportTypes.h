// Types shared by the report objects: units, alignments, the kinds of bands, system variables
// and calculations, and the event signatures.
//
// Geometry is kept in micrometres everywhere inside the engine; a report shows it to its
// users in its Units (millimetres unless changed), and the conversions live here.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/pages/Page.h"
#include "kxrb/rbmgr.h"
#include "rtl/streams.h"
#include "rtl/tobject.h"
#include "rtl/ustring.h"
#include "rtl/variant.h"

namespace engine
{

using TppDataType = ::TppDataType;
using TppSearchOperatorType = ::TppSearchOperatorType;

using TppNotifyEvent = std::function<void(rtl::TObject *sender)>;
// The text a component is about to print; the handler may change it.
using TppGetTextEvent = std::function<void(rtl::TObject *sender, rtl::String &text)>;
// A value being computed (TppVariable.OnCalc).
using TppCalcEvent = std::function<void(rtl::TObject *sender, rtl::Variant &value)>;
// Template streams around loading and saving (the stream holds the whole template).
using TppStreamEvent = std::function<void(rtl::TObject *sender, rtl::TStream &stream)>;

enum TppUnitType : int32_t {
    utInches = 0,
    utMillimeters = 1,
    utScreenPixels = 2,
    utPrinterPixels = 3,
    utMMThousandths = 4,
};

// Report units <-> micrometres (screen pixels at 96 per inch, printer pixels at 600).
double micronToUnits(Micron value, TppUnitType units);
Micron unitsToMicron(double value, TppUnitType units);

enum TppTextAlignment : int32_t {
    taLeftJustified = 0,
    taRightJustified = 1,
    taCentered = 2,
    taFullJustified = 3,
};

HAlign toHAlign(TppTextAlignment a);

enum TppBandType : int32_t {
    btTitle = 0,
    btHeader = 1,
    btGroupHeader = 2,
    btDetail = 3,
    btGroupFooter = 4,
    btSummary = 5,
    btFooter = 6,
};

enum TppOrientation : int32_t { poPortrait = 0, poLandscape = 1 };
enum TppDuplexType : int32_t { dpNone = 0, dpHorizontal = 1, dpVertical = 2 };

enum TppVarType : int32_t {
    vtPageNo = 0,      // "3"
    vtPageCount = 1,   // "12"
    vtPageNoDesc = 2,  // "Strona 3"
    vtPageSetDesc = 3, // "Strona 3 z 12"
    vtDate = 4,
    vtTime = 5,
    vtDateTime = 6,
    vtPrintDateTime = 7, // the moment the generation started
    vtDocumentName = 8,
};

enum TppDBCalcType : int32_t { dcSum = 0, dcCount = 1, dcMin = 2, dcMax = 3, dcAverage = 4 };

enum TppShapeType : int32_t {
    stRectangle = 0,
    stSquare = 1,
    stRoundRect = 2,
    stRoundSquare = 3,
    stEllipse = 4,
    stCircle = 5,
};

enum TppLinePosition : int32_t { lpTop = 0, lpBottom = 1, lpLeft = 2, lpRight = 3 };
enum TppPenStyle : int32_t { psSolid = 0, psDash = 1, psDot = 2 };

enum TppTemplateSaveTo : int32_t { stDatabase = 0, stFile = 1 };
enum TppFormatType : int32_t { ftBinary = 0, ftASCII = 1 };

enum TppZoomSetting : int32_t { zsWholePage = 0, zsPageWidth = 1, zsPercentage = 2 };
enum TppWindowState : int32_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

} // namespace engine
