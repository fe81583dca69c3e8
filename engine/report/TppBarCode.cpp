// Bar codes through libzint.
#include "engine/report/TppBarCode.h"

#include <zint.h>

#include <memory>

#include "engine/pages/FontMetrics.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppDBText.h"

namespace engine
{

// Turns the component's text into a matrix of bar code modules with libzint and puts it on the
// page as one command. Layout() takes the text from Text(), passes it to encodeBarCode() and, when
// that fails, draws the text through the base class's layoutText() instead. encodeBarCode()
// depends on no component, just on the type and the data. The data-aware class changes the source
// of the text and publishes the data properties.
RTL_DEFINE_CLASS(TppBarCode, TppComponent, u"ppBarCod", [](kxrb::ClassBuilder &b) {
    publish<&TppBarCode::Data, &TppBarCode::SetData>(b, u"Data");
    publish<&TppBarCode::BarCodeType, &TppBarCode::SetBarCodeType>(b, u"BarCodeType");
    publish<&TppBarCode::PrintHumanReadable, &TppBarCode::SetPrintHumanReadable>(
        b, u"PrintHumanReadable");
    publish<&TppBarCode::BarColor, &TppBarCode::SetBarColor>(b, u"BarColor");
})

RTL_DEFINE_CLASS(TppDBBarCode, TppBarCode, u"ppBarCod",
                 [](kxrb::ClassBuilder &b) { TppComponent::describeDataProperties(b); })

namespace
{

int zintSymbology(TppBarCodeType type)
{
    switch (type) {
    case bcCode128:
        return BARCODE_CODE128;
    case bcCode39:
        return BARCODE_CODE39;
    case bcEAN_13:
    case bcEAN_8:
        return BARCODE_EANX; // the length of the data tells EAN-13 from EAN-8
    case bcUPC_A:
        return BARCODE_UPCA;
    case bcInterleaved2of5:
        return BARCODE_C25INTER;
    case bcCodabar:
        return BARCODE_CODABAR;
    case bcCode93:
        return BARCODE_CODE93;
    case bcPostnet:
        return BARCODE_POSTNET;
    case bcQRCode:
        return BARCODE_QRCODE;
    case bcDataMatrix:
        return BARCODE_DATAMATRIX;
    case bcPDF417:
        return BARCODE_PDF417;
    }
    // A value outside the enumeration is encoded as Code 128.
    return BARCODE_CODE128;
}

// A symbol made by ZBarcode_Create must be freed by ZBarcode_Delete; as the deleter of a
// unique_ptr this covers each return path of encodeBarCode.
struct ZintDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

bool encodeBarCode(TppBarCodeType type, const rtl::String &data,
                   std::vector<std::vector<bool>> &rows, rtl::String *error)
{
    rows.clear();
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        if (error)
            *error = rtl::String(u"brak pamięci");
        return false;
    }
    symbol->symbology = zintSymbology(type);
    // Tells zint that the bytes are UTF-8, which must match the conversion below.
    symbol->input_mode = UNICODE_MODE;
    std::string utf8 = data.utf8();
    int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.data()),
                             int(utf8.size()));
    // Codes below ZINT_ERROR are warnings that still leave a symbol, so they pass.
    if (rc >= ZINT_ERROR || symbol->rows <= 0 || symbol->width <= 0) {
        if (error)
            *error = rtl::String::fromUtf8(symbol->errtxt);
        return false;
    }
    rows.resize(size_t(symbol->rows));
    for (int r = 0; r < symbol->rows; ++r) {
        rows[size_t(r)].resize(size_t(symbol->width));
        // Zint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
        for (int c = 0; c < symbol->width; ++c)
            rows[size_t(r)][size_t(c)] = ((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1) != 0;
    }
    return true;
}

TppBarCode::TppBarCode(rtl::TComponent *owner) : TppComponent(owner)
{
    SetTransparent(true);
}

void TppBarCode::SetData(const rtl::String &data)
{
    if (m_data == data)
        return;
    m_data = data;
    PropertyChange();
}

void TppBarCode::SetBarCodeType(TppBarCodeType t)
{
    m_type = t;
    PropertyChange();
}

Micron TppBarCode::Layout(LayoutContext &ctx)
{
    // With no output list this is a measuring pass; the height does not depend on the data, so
    // nothing is encoded.
    if (!ctx.out)
        return mmHeight();
    rtl::String text = Text();
    if (text.isEmpty())
        return mmHeight();
    const Micron top = mmTop() + ctx.shift;
    BarCodeCmd cmd;
    rtl::String error;
    if (!encodeBarCode(m_type, text, cmd.rows, &error)) {
        // Visible on paper: the data that could not be encoded, in place of the bars.
        TppDrawText t;
        PropertiesToDrawCommand(t);
        // PropertiesToDrawCommand calls Text() again, and an OnGetText handler may answer
        // differently; this restores the string that failed to encode.
        t.text = text;
        // layoutText adds ctx.shift itself, so t.top stays unshifted here.
        layoutText(ctx, t);
        return mmHeight();
    }
    cmd.x = mmLeft();
    cmd.y = top;
    cmd.width = mmWidth();
    cmd.height = mmHeight();
    cmd.colour = m_barColor;
    // Symbols of several rows, such as QR codes, get no text below them.
    const bool linear = cmd.rows.size() == 1;
    if (m_humanReadable && linear) {
        cmd.humanReadable = text;
        cmd.font = ctx.fonts ? ctx.fonts->intern(Font()->spec()) : 0;
    }
    ctx.out->push_back(std::move(cmd));
    return mmHeight();
}

TppDBBarCode::TppDBBarCode(rtl::TComponent *owner) : TppBarCode(owner) {}

rtl::String TppDBBarCode::GetText()
{
    // The field is encoded as DisplayFormat renders it, so a format changes the bars too.
    return fieldDisplayText(DataPipeline(), DataField(), DisplayFormat());
}

} // namespace engine
