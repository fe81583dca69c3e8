// Registration of the report classes with the class registry and the component palette.
//
// Runs from a static initializer of this file, which the report's own file references, so
// every program that can create a report can also read one from a template.
#include "engine/registry/ComponentRegistry.h"
#include "engine/report/TppBarCode.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppImage.h"
#include "engine/report/TppMemo.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppRichText.h"
#include "engine/report/TppShape.h"
#include "engine/report/TppSubReport.h"
#include "engine/report/TppSystemVariable.h"
#include "engine/report/TppVariable.h"
#include "engine/streaming/PropertyTypes.h"
#include "rtl/classregistry.h"

namespace engine
{

void RegisterReportClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const rtl::String kStandard(u"Standard Components");
    const rtl::String kData(u"Data Components");
    rtl::RegisterClass<TppReport>();
    rtl::RegisterClass<TppChildReport>();
    rtl::RegisterClass<TppTitleBand>();
    rtl::RegisterClass<TppHeaderBand>();
    rtl::RegisterClass<TppDetailBand>();
    rtl::RegisterClass<TppFooterBand>();
    rtl::RegisterClass<TppSummaryBand>();
    rtl::RegisterClass<TppGroupHeaderBand>();
    rtl::RegisterClass<TppGroupFooterBand>();
    rtl::RegisterClass<TppGroup>();
    rtl::RegisterClass<TppCustomComponent>();

    RegisterComponent<TppLabel>(kStandard, 1, rtl::String(u"Etykieta"));
    RegisterComponent<TppMemo>(kStandard, 2, rtl::String(u"Notatka"));
    RegisterComponent<TppRichText>(kStandard, 3, rtl::String(u"Tekst sformatowany"));
    RegisterComponent<TppSystemVariable>(kStandard, 4, rtl::String(u"Zmienna systemowa"));
    RegisterComponent<TppVariable>(kStandard, 5, rtl::String(u"Zmienna"));
    RegisterComponent<TppImage>(kStandard, 6, rtl::String(u"Obraz"));
    RegisterComponent<TppShape>(kStandard, 7, rtl::String(u"Kształt"));
    RegisterComponent<TppLine>(kStandard, 8, rtl::String(u"Linia"));
    RegisterComponent<TppBarCode>(kStandard, 9, rtl::String(u"Kod kreskowy"));
    RegisterComponent<TppSubReport>(kStandard, 22, rtl::String(u"Podraport"));
    RegisterComponent<TppDBText>(kData, 1, rtl::String(u"Pole z bazy"));
    RegisterComponent<TppDBMemo>(kData, 2, rtl::String(u"Notatka z bazy"));
    RegisterComponent<TppDBRichText>(kData, 3, rtl::String(u"Tekst sformatowany z bazy"));
    RegisterComponent<TppDBCalc>(kData, 4, rtl::String(u"Obliczenie z bazy"));
    RegisterComponent<TppDBImage>(kData, 5, rtl::String(u"Obraz z bazy"));
    RegisterComponent<TppDBBarCode>(kData, 6, rtl::String(u"Kod kreskowy z bazy"));

    // What a template may give the lengths and sizes (see kMaxPaperMicron): a value no page
    // can hold is a bad value of its property when the template is read.
    constexpr double kPage = kMaxPaperMicron;
    const KxClassDescriptor *setup = TppPrinterSetup::staticClass();
    RegisterValueRange(setup, u"mmPaperWidth", kMinPaperMicron, kPage);
    RegisterValueRange(setup, u"mmPaperHeight", kMinPaperMicron, kPage);
    for (const char16_t *margin :
         {u"mmMarginTop", u"mmMarginBottom", u"mmMarginLeft", u"mmMarginRight"})
        RegisterValueRange(setup, margin, 0, kPage);
    RegisterValueRange(TppBand::staticClass(), u"mmHeight", 0, kPage);
    RegisterValueRange(TppBand::staticClass(), u"mmBottomOffset", 0, kPage);
    const KxClassDescriptor *component = TppComponent::staticClass();
    RegisterValueRange(component, u"mmLeft", -kPage, kPage);
    RegisterValueRange(component, u"mmTop", -kPage, kPage);
    RegisterValueRange(component, u"mmWidth", 0, kPage);
    RegisterValueRange(component, u"mmHeight", 0, kPage);
    RegisterValueRange(TppCustomMemo::staticClass(), u"mmLeading", -kPage, kPage);
    RegisterValueRange(TppShape::staticClass(), u"mmPenWidth", 0, kPage);
    RegisterValueRange(TppLine::staticClass(), u"Weight", 0, kMaxFontPoints);
    RegisterValueRange(TppFont::staticClass(), u"Size", 0, kMaxFontPoints);
    RegisterValueRange(TppFont::staticClass(), u"Style", 0,
                       fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

namespace detail
{
// Referenced from TppReport.cpp so that a static link keeps this file.
extern const bool reportClassesRegistered = (RegisterReportClasses(), true);
} // namespace detail

} // namespace engine
