// Pictures read from pipeline fields: encoded image bytes with their kind and size.
//
// The engine keeps pictures encoded (pages carry the same bytes to every device); what it
// needs from the content is its kind, told by the first bytes (JPEG, GIF, PNG, bitmap), and
// its size in pixels, read from the image header. TppImageComponent is the small image
// component a pipeline keeps to hand out the picture of its last picture read.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/pages/Page.h"
#include "rtl/streams.h"
#include "rtl/tcomponent.h"

namespace engine
{

enum class TppGraphicKind : int32_t { None, Bitmap, JPEG, GIF, PNG };

// The kind of an encoded picture by its first bytes: FF D8 FF JPEG, "GIF" GIF, 89 "PNG" PNG,
// "BM" bitmap; anything else None.
TppGraphicKind DetectGraphicKind(const uint8_t *bytes, size_t size);

class TppPicture : public rtl::TPersistent
{
    RTL_CLASS(TppPicture)
  public:
    TppPicture() = default;

    TppGraphicKind Kind() const { return m_kind; }
    bool Empty() const { return m_kind == TppGraphicKind::None; }
    int32_t Width() const { return m_image ? m_image->pixelWidth : 0; }
    int32_t Height() const { return m_image ? m_image->pixelHeight : 0; }
    // The encoded bytes, shareable with the pages that show the picture (null when empty).
    const std::shared_ptr<const ImageData> &Image() const { return m_image; }

    // Loads the whole stream from its start; false (and empty) when the content is not a
    // picture of a known kind or its header is damaged.
    bool LoadFromStream(rtl::TStream &stream);
    bool LoadFromBytes(std::vector<uint8_t> bytes);
    void Clear();
    void Assign(rtl::TPersistent *source) override;

  private:
    TppGraphicKind m_kind = TppGraphicKind::None;
    std::shared_ptr<const ImageData> m_image;
};

class TppImageComponent : public rtl::TComponent
{
    RTL_CLASS(TppImageComponent)
  public:
    explicit TppImageComponent(rtl::TComponent *owner = nullptr);
    TppPicture *Picture() { return &m_picture; }

  private:
    TppPicture m_picture;
};

} // namespace engine
