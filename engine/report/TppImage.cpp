// Pictures on the page.
#include "engine/report/TppImage.h"

#include <algorithm>

#include "engine/data/TppDataPipeline.h"
#include "engine/report/PropertyHelpers.h"

namespace engine
{

// Prints a picture as a draw command and streams its encoded bytes as a property. Layout takes the
// picture from currentPicture, so the data-aware class replaces just that source and shares the
// rest. With no picture to print, the box still reports its height but nothing is drawn.
RTL_DEFINE_CLASS(TppImage, TppComponent, u"ppCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TppImage::PictureData, &TppImage::SetPictureData>(b, u"PictureData");
    publish<&TppImage::MaintainAspectRatio, &TppImage::SetMaintainAspectRatio>(
        b, u"MaintainAspectRatio");
    publish<&TppImage::Center, &TppImage::SetCenter>(b, u"Center");
})

RTL_DEFINE_CLASS(TppDBImage, TppImage, u"ppDBPipe",
                 [](kxrb::ClassBuilder &b) { TppComponent::describeDataProperties(b); })

TppImage::TppImage(rtl::TComponent *owner) : TppComponent(owner)
{
    SetStretch(true);
}

rtl::AnsiString TppImage::PictureData() const
{
    const auto &img = m_picture.Image();
    if (!img || img->bytes.empty())
        return rtl::AnsiString();
    return rtl::AnsiString(
        std::string_view(reinterpret_cast<const char *>(img->bytes.data()), img->bytes.size()));
}

void TppImage::SetPictureData(const rtl::AnsiString &bytes)
{
    std::string_view v = bytes.view();
    // An empty string clears the picture, which mirrors the getter: it returns an empty string
    // when there is no image.
    if (v.empty())
        m_picture.Clear();
    else
        m_picture.LoadFromBytes(std::vector<uint8_t>(v.begin(), v.end()));
    PropertyChange();
}

Micron TppImage::Layout(LayoutContext &ctx)
{
    // Without an output list the pass just measures, so the field's picture is not fetched.
    if (!ctx.out)
        return mmHeight();
    const TppPicture *pic = currentPicture();
    if (!pic || pic->Empty())
        return mmHeight();
    ImageCmd cmd;
    cmd.x = mmLeft();
    cmd.y = mmTop() + ctx.shift;
    cmd.width = mmWidth();
    cmd.height = mmHeight();
    cmd.image = pic->Image();
    cmd.stretch = Stretch();
    cmd.keepAspect = m_keepAspect;
    cmd.center = m_center;
    ctx.out->push_back(std::move(cmd));
    return mmHeight();
}

TppDBImage::TppDBImage(rtl::TComponent *owner) : TppImage(owner) {}

const TppPicture *TppDBImage::currentPicture()
{
    TppDataPipeline *p = DataPipeline();
    // Record number 0 counts as no current record. Layout takes the null as nothing to draw.
    if (!p || DataField().isEmpty() || !p->Active() || p->RecordNo() == 0)
        return nullptr;
    return p->GetFieldAsPicture(DataField());
}

} // namespace engine
