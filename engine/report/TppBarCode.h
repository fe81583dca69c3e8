// TppBarCode: a bar code of Data (or of a pipeline field, TppDBBarCode), encoded by libzint.
//
// BarCodeType names the symbology (TppBarCodeType below); the encoded modules go to the page
// as a BarCodeCmd, scaled to the component's box, with the human-readable text below the
// bars when PrintHumanReadable is on. Data the symbology cannot encode prints no bars and
// its text instead, so a wrong value is visible on paper rather than silently missing.
#pragma once

#include "engine/report/TppComponent.h"

namespace engine
{

enum TppBarCodeType : int32_t {
    bcCode128 = 0,
    bcCode39 = 1,
    bcEAN_13 = 2,
    bcEAN_8 = 3,
    bcUPC_A = 4,
    bcInterleaved2of5 = 5,
    bcCodabar = 6,
    bcCode93 = 7,
    bcPostnet = 8,
    bcQRCode = 9,
    bcDataMatrix = 10,
    bcPDF417 = 11,
};
ENGINE_ORDINAL_RANGE(TppBarCodeType, bcPDF417);

class TppBarCode : public TppComponent
{
    RTL_CLASS(TppBarCode)
  public:
    explicit TppBarCode(rtl::TComponent *owner);

    const rtl::String &Data() const { return m_data; }
    void SetData(const rtl::String &data);
    TppBarCodeType BarCodeType() const { return m_type; }
    void SetBarCodeType(TppBarCodeType t);
    bool PrintHumanReadable() const { return m_humanReadable; }
    void SetPrintHumanReadable(bool v) { m_humanReadable = v; }
    Colour BarColor() const { return m_barColor; }
    void SetBarColor(Colour c) { m_barColor = c; }

    // The data printed (Data, or the field's text for TppDBBarCode).
    rtl::String GetText() override { return m_data; }
    Micron Layout(LayoutContext &ctx) override;

  private:
    rtl::String m_data;
    TppBarCodeType m_type = bcCode128;
    bool m_humanReadable = true;
    Colour m_barColor = clBlack;
};

class TppDBBarCode : public TppBarCode
{
    RTL_CLASS(TppDBBarCode)
  public:
    explicit TppDBBarCode(rtl::TComponent *owner);
    bool IsDataAware() const override { return true; }
    rtl::String GetText() override;
};

// Encodes data in the symbology: rows of modules (dark = true); false with the zint error
// text in error when the data does not fit the symbology.
bool encodeBarCode(TppBarCodeType type, const rtl::String &data,
                   std::vector<std::vector<bool>> &rows, rtl::String *error = nullptr);

} // namespace engine
