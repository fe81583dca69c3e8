// TppImage (a picture stored with the template) and TppDBImage (the picture of a field).
//
// The picture keeps its encoded bytes (PNG, JPEG, GIF, bitmap) and goes to the page as an
// ImageCmd that shares them; Stretch scales it to the box, MaintainAspectRatio keeps its
// proportions, Center centres it. The stored picture streams as the byte string PictureData.
#pragma once

#include "engine/data/TppPicture.h"
#include "engine/report/TppComponent.h"
#include "rtl/ansistring.h"

namespace engine
{

class TppImage : public TppComponent
{
    RTL_CLASS(TppImage)
  public:
    explicit TppImage(rtl::TComponent *owner);

    TppPicture *Picture() { return &m_picture; }
    // The encoded bytes as a byte string (for streaming).
    rtl::AnsiString PictureData() const;
    void SetPictureData(const rtl::AnsiString &bytes);

    bool MaintainAspectRatio() const { return m_keepAspect; }
    void SetMaintainAspectRatio(bool v) { m_keepAspect = v; }
    bool Center() const { return m_center; }
    void SetCenter(bool v) { m_center = v; }

    Micron Layout(LayoutContext &ctx) override;
    bool CanChangeHeight() const override { return false; }

  protected:
    // The picture printed for the current record.
    virtual const TppPicture *currentPicture() { return &m_picture; }

  private:
    TppPicture m_picture;
    bool m_keepAspect = false;
    bool m_center = false;
};

class TppDBImage : public TppImage
{
    RTL_CLASS(TppDBImage)
  public:
    explicit TppDBImage(rtl::TComponent *owner);
    bool IsDataAware() const override { return true; }

  protected:
    const TppPicture *currentPicture() override;
};

} // namespace engine
