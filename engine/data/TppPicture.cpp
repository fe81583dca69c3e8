// Picture kinds by their first bytes and pixel sizes from the image headers.
#include "engine/data/TppPicture.h"

#include <cstring>

namespace engine
{

// Recognises encoded pictures and reads their pixel size without decoding them. Loading a stream
// ends in loading bytes, which first picks the kind from the leading bytes and then reads the
// header for that kind; a picture is kept only if both succeed. Kind and image are set and cleared
// together, so an empty picture has no image. The accepted bytes sit in a shared constant block,
// which assignment shares instead of copying.
RTL_DEFINE_CLASS(TppPicture, rtl::TPersistent, u"ppDB", nullptr)
RTL_DEFINE_CLASS(TppImageComponent, rtl::TComponent, u"ppDB", nullptr)

namespace
{

// Big-endian readers for PNG and JPEG: 01 2C gives 300. None of these four helpers checks bounds;
// pixelSize tests the length first.
uint32_t be16(const uint8_t *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t be32(const uint8_t *p)
{
    return be16(p) << 16 | be16(p + 2);
}
uint32_t le16(const uint8_t *p)
{
    return uint32_t(p[1]) << 8 | p[0];
}
// Combined unsigned and then converted, so a set top bit gives a negative number: 9C FF FF FF is
// -100, as a top-down bitmap height needs.
int32_t le32(const uint8_t *p)
{
    return int32_t(le16(p + 2) << 16 | le16(p));
}

// The pixel size from the header of each kind; false when the header is cut or damaged.
bool pixelSize(TppGraphicKind kind, const std::vector<uint8_t> &b, int32_t &w, int32_t &h)
{
    const size_t n = b.size();
    switch (kind) {
    case TppGraphicKind::PNG: // signature, then the IHDR chunk
        // Width and height take bytes 16 to 23, hence the 24. A value with its top bit set turns
        // negative and fails the test below.
        if (n < 24 || std::memcmp(&b[12], "IHDR", 4) != 0)
            return false;
        w = int32_t(be32(&b[16]));
        h = int32_t(be32(&b[20]));
        return w > 0 && h > 0;
    case TppGraphicKind::GIF: // logical screen size after the 6-byte signature
        if (n < 10)
            return false;
        w = int32_t(le16(&b[6]));
        h = int32_t(le16(&b[8]));
        return true;
    case TppGraphicKind::Bitmap: { // file header, then the info header (core or later)
        if (n < 26)
            return false;
        // A size of 12 marks the core header with 16-bit dimensions at 18 and 20; later headers
        // have 32-bit ones at 18 and 22, ending at byte 25.
        const int32_t infoSize = le32(&b[14]);
        if (infoSize == 12) {
            w = int32_t(le16(&b[18]));
            h = int32_t(le16(&b[20]));
        } else {
            w = le32(&b[18]);
            h = le32(&b[22]);
            h = h < 0 ? -h : h; // top-down bitmaps have a negative height
        }
        return w > 0 && h > 0;
    }
    case TppGraphicKind::JPEG: // the first start-of-frame segment
        // Starts after the two-byte start marker. The bound covers the furthest read, i + 8, the
        // low byte of the width.
        for (size_t i = 2; i + 9 < n;) {
            if (b[i] != 0xFF)
                return false;
            const uint8_t marker = b[i + 1];
            // Extra FF bytes may pad the space before a marker, so step over one and look again.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            const size_t len = be16(&b[i + 2]);
            // C4, C8 and CC lie in the start-of-frame range but do not begin a frame.
            const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                             marker != 0xCC;
            if (sof) {
                // Height comes before width here, after the length and one precision byte.
                h = int32_t(be16(&b[i + 5]));
                w = int32_t(be16(&b[i + 7]));
                return w > 0 && h > 0;
            }
            if (len < 2)
                return false;
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 leads to 20.
            i += 2 + len;
        }
        return false;
    case TppGraphicKind::None:
        break;
    }
    return false;
}

} // namespace

// Each length test comes before the reads it covers, so an empty buffer gives None without being
// touched.
TppGraphicKind DetectGraphicKind(const uint8_t *b, size_t n)
{
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return TppGraphicKind::JPEG;
    if (n >= 3 && std::memcmp(b, "GIF", 3) == 0)
        return TppGraphicKind::GIF;
    if (n >= 4 && b[0] == 0x89 && std::memcmp(b + 1, "PNG", 3) == 0)
        return TppGraphicKind::PNG;
    if (n >= 2 && b[0] == 'B' && b[1] == 'M')
        return TppGraphicKind::Bitmap;
    return TppGraphicKind::None;
}

bool TppPicture::LoadFromStream(rtl::TStream &stream)
{
    // Rewinds first, so the caller's position in the stream is lost.
    stream.SetPosition(0);
    const int64_t size = stream.Size();
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    return LoadFromBytes(std::move(bytes));
}

bool TppPicture::LoadFromBytes(std::vector<uint8_t> bytes)
{
    // Cleared before any check, so a failed load leaves the picture empty and not showing the old
    // one.
    Clear();
    const TppGraphicKind kind = DetectGraphicKind(bytes.data(), bytes.size());
    int32_t w = 0, h = 0;
    if (kind == TppGraphicKind::None || !pixelSize(kind, bytes, w, h))
        return false;
    // Each load makes a new block; others still sharing the previous one keep it unchanged.
    auto image = std::make_shared<ImageData>();
    image->bytes = std::move(bytes);
    image->pixelWidth = w;
    image->pixelHeight = h;
    m_image = std::move(image);
    m_kind = kind;
    return true;
}

void TppPicture::Clear()
{
    m_kind = TppGraphicKind::None;
    m_image.reset();
}

void TppPicture::Assign(rtl::TPersistent *source)
{
    if (auto *p = dynamic_cast<TppPicture *>(source)) {
        m_kind = p->m_kind;
        // Both pictures now share one block, which is constant, so neither can alter the other's
        // image. A null source clears instead, and other types go to the base class.
        m_image = p->m_image;
        return;
    }
    if (!source) {
        Clear();
        return;
    }
    rtl::TPersistent::Assign(source);
}

TppImageComponent::TppImageComponent(rtl::TComponent *owner) : rtl::TComponent(owner) {}

} // namespace engine
