// The archive device and its reader.
#include "engine/devices/TppArchiveDevice.h"

#include <cstring>

#include "engine/devices/OutputFile.h"
#include "rtl/exceptions.h"

namespace engine
{

// Stores a print job as a binary stream of drawing commands and replays it into another device. On
// the writing side StartJob puts out the header, each ReceivePage adds the fonts and images not
// stored yet and then the page, and EndJob closes with an end record. ArchiveReader takes the
// header in its constructor, and nextPage() absorbs font and image records until it meets a page,
// so definitions have to precede their use. The put helpers and the reader's u8, u32, f64 and str
// mirror each other byte for byte; a change to one side needs the same change on the other.
RTL_DEFINE_CLASS(TppArchiveDevice, TppDevice, u"ppArchiv", nullptr)

namespace detail
{
namespace
{ // file-local: other engine files have their own helpers

// Exactly eight bytes with no terminating zero, hence the explicit length wherever it is written
// or compared.
constexpr char kArchiveSignature[8] = {'K', 'X', 'R', 'B', 'A', 'R', 'C', 'H'};
constexpr uint32_t kArchiveVersion = 1;
// These values are stored in the files, so renumbering them would make existing archives
// unreadable; new commands belong at the end.
enum : uint8_t { cmdText = 1, cmdLine, cmdShape, cmdImage, cmdBarCode };
// Upper bounds that no real page reaches; they stop a damaged count from allocating wildly.
constexpr uint32_t kMaxText = 1u << 24, kMaxCommands = 1u << 24;

void put8(std::string &b, uint8_t v)
{
    b += char(v);
}
void put32(std::string &b, uint32_t v)
{
    // Low byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
    char c[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    b.append(c, 4);
}
void putI(std::string &b, int32_t v)
{
    put32(b, uint32_t(v));
}
void putF(std::string &b, double v)
{
    uint64_t u;
    // Copies the bit pattern, so a size comes back exactly, without rounding through text.
    std::memcpy(&u, &v, 8);
    put32(b, uint32_t(u));
    put32(b, uint32_t(u >> 32));
}
void putS(std::string &b, const rtl::String &s)
{
    // The length counts UTF-16 units, not bytes: "ab" is stored as 2 in four bytes, then 61 00 62
    // 00.
    put32(b, uint32_t(s.size()));
    for (char16_t c : s.view()) {
        b += char(c & 0xFF);
        b += char(c >> 8);
    }
}

} // namespace
} // namespace detail

using namespace detail;

TppArchiveDevice::TppArchiveDevice(rtl::TComponent *owner) : TppDevice(owner) {}

TppArchiveDevice::~TppArchiveDevice() = default;

void TppArchiveDevice::StartJob(const JobInfo &job)
{
    m_out = std::make_unique<OutputFile>();
    m_out->open(FileName(), u"Archive");
    // Font and image numbering starts afresh with each job, because every archive has to define
    // all it refers to.
    m_fontsWritten = 0;
    m_images.clear();
    m_buf.assign(kArchiveSignature, 8);
    put32(m_buf, kArchiveVersion);
    putS(m_buf, job.documentName);
    putI(m_buf, job.copies);
    m_out->write(m_buf);
    TppDevice::StartJob(job);
}

void TppArchiveDevice::ReceivePage(const Page &page)
{
    if (!m_out)
        return;
    m_buf.clear();
    // The font table may have grown since the last page, so only the new tail is written. The
    // records carry no number: their order in the file gives the index that text commands use.
    if (const FontTable *fonts = Job().fonts)
        for (; m_fontsWritten < fonts->size(); ++m_fontsWritten) {
            const FontSpec &f = fonts->at(m_fontsWritten);
            put8(m_buf, 'F');
            putS(m_buf, f.name);
            putF(m_buf, f.size);
            put8(m_buf, f.style);
            put32(m_buf, f.colour);
        }
    // Images go out before the page record, as the reader must know an id when a command names it.
    // The key is the object's address: one image on ten pages is stored once, while two objects
    // with equal bytes are stored twice.
    for (const DrawCommand &cmd : page.commands)
        if (const ImageCmd *im = std::get_if<ImageCmd>(&cmd);
            im && im->image && !m_images.count(im->image.get())) {
            uint32_t id = uint32_t(m_images.size());
            m_images.emplace(im->image.get(), std::make_pair(id, im->image));
            put8(m_buf, 'I');
            put32(m_buf, id);
            putI(m_buf, im->image->pixelWidth);
            putI(m_buf, im->image->pixelHeight);
            put32(m_buf, uint32_t(im->image->bytes.size()));
            m_buf.append(reinterpret_cast<const char *>(im->image->bytes.data()),
                         im->image->bytes.size());
        }
    put8(m_buf, 'P');
    putI(m_buf, page.pageNo);
    putI(m_buf, page.paperWidth);
    putI(m_buf, page.paperHeight);
    put8(m_buf, uint8_t(page.orientation));
    put32(m_buf, uint32_t(page.outline.size()));
    for (const rtl::String &o : page.outline)
        putS(m_buf, o);
    put32(m_buf, uint32_t(page.commands.size()));
    for (const DrawCommand &cmd : page.commands) {
        if (const TextCmd *t = std::get_if<TextCmd>(&cmd)) {
            put8(m_buf, cmdText);
            putI(m_buf, t->x), putI(m_buf, t->y), putI(m_buf, t->width), putI(m_buf, t->height);
            putI(m_buf, t->font);
            put8(m_buf, uint8_t(t->align));
            putS(m_buf, t->text);
        } else if (const LineCmd *l = std::get_if<LineCmd>(&cmd)) {
            put8(m_buf, cmdLine);
            putI(m_buf, l->x1), putI(m_buf, l->y1), putI(m_buf, l->x2), putI(m_buf, l->y2);
            putI(m_buf, l->penWidth);
            put32(m_buf, l->colour);
            put8(m_buf, l->style);
        } else if (const ShapeCmd *s = std::get_if<ShapeCmd>(&cmd)) {
            put8(m_buf, cmdShape);
            put8(m_buf, uint8_t(s->kind));
            putI(m_buf, s->x), putI(m_buf, s->y), putI(m_buf, s->width), putI(m_buf, s->height);
            putI(m_buf, s->penWidth);
            put32(m_buf, s->penColour);
            put32(m_buf, s->brushColour);
        } else if (const ImageCmd *im = std::get_if<ImageCmd>(&cmd)) {
            put8(m_buf, cmdImage);
            putI(m_buf, im->x), putI(m_buf, im->y), putI(m_buf, im->width), putI(m_buf, im->height);
            // All ones marks a command without an image; real ids count up from 0.
            put32(m_buf, im->image ? m_images.at(im->image.get()).first : 0xFFFFFFFFu);
            // One bit per flag: stretch and center without keepAspect give 1 | 4 = 5.
            put8(m_buf, uint8_t(im->stretch | im->keepAspect << 1 | im->center << 2));
        } else if (const BarCodeCmd *b = std::get_if<BarCodeCmd>(&cmd)) {
            put8(m_buf, cmdBarCode);
            putI(m_buf, b->x), putI(m_buf, b->y), putI(m_buf, b->width), putI(m_buf, b->height);
            put32(m_buf, b->colour);
            putI(m_buf, b->font);
            putS(m_buf, b->humanReadable);
            put32(m_buf, uint32_t(b->rows.size()));
            for (const auto &row : b->rows) {
                put32(m_buf, uint32_t(row.size()));
                // Eight modules per byte, the first in the lowest bit: 1, 0, 1 becomes 5. A row of
                // 10 takes two bytes, and the stored row length tells the reader which bits of the
                // last one count.
                for (size_t i = 0; i < row.size(); i += 8) {
                    uint8_t bits = 0;
                    for (size_t k = 0; k < 8 && i + k < row.size(); ++k)
                        bits |= uint8_t(row[i + k]) << k;
                    put8(m_buf, bits);
                }
            }
        }
    }
    // The page is assembled in memory and handed over in a single write.
    m_out->write(m_buf);
    TppDevice::ReceivePage(page);
}

void TppArchiveDevice::EndJob()
{
    if (m_out) {
        try {
            m_buf.clear();
            put8(m_buf, 'E');
            // The page count is known only now, which is why it stands in the end record and not
            // in the header.
            putI(m_buf, PagesReceived());
            m_out->write(m_buf);
            m_out->close();
        } catch (...) {
            // A failed last write or close discards the output through CancelJob(), then the
            // caller still gets the original exception.
            CancelJob();
            throw;
        }
    }
    m_out.reset();
    m_images.clear();
    TppDevice::EndJob();
}

void TppArchiveDevice::CancelJob()
{
    // Without an open file this step is skipped, so cancelling before StartJob or after EndJob
    // touches no output.
    if (m_out)
        m_out->discard();
    m_out.reset();
    m_images.clear();
    TppDevice::CancelJob();
}

// ---- reading ------------------------------------------------------------------------------

ArchiveReader::ArchiveReader(const rtl::String &fileName) : m_name(fileName)
{
    m_file = std::fopen(fileName.utf8().c_str(), "rb");
    if (!m_file)
        throw rtl::EFOpenError((u"Nie można otworzyć pliku archiwum \"" + fileName + u"\"").view());
    if (std::fseek(m_file, 0, SEEK_END) == 0) {
        long size = std::ftell(m_file);
        // m_left holds the bytes still unread; need() checks every count from the file against it.
        m_left = size > 0 ? uint64_t(size) : 0;
        std::fseek(m_file, 0, SEEK_SET);
    }
    char sig[8];
    // 12 is the signature (8) plus the version (4).
    if (m_left < 12)
        corrupt("to nie jest plik archiwum wydruku");
    read(sig, 8);
    if (std::memcmp(sig, kArchiveSignature, 8) != 0)
        corrupt("to nie jest plik archiwum wydruku");
    uint32_t version = u32();
    if (version != kArchiveVersion)
        corrupt("nieobsługiwana wersja formatu");
    m_job.documentName = str();
    m_job.copies = i32();
    // Points into the reader itself: the table fills up as nextPage() runs and is valid only while
    // the reader lives.
    m_job.fonts = &m_fonts;
}

ArchiveReader::~ArchiveReader()
{
    if (m_file)
        std::fclose(m_file);
}

void ArchiveReader::corrupt(const char *what) const
{
    // Always throws, so callers go on after a failed check without a return.
    throw rtl::EReadError(
        (u"Plik archiwum \"" + m_name + u"\" jest uszkodzony: " + rtl::String::fromUtf8(what))
            .view());
}

void ArchiveReader::need(uint64_t n) const
{
    if (n > m_left)
        corrupt("nieoczekiwany koniec pliku");
}

void ArchiveReader::read(void *p, size_t n)
{
    need(n);
    // A zero length skips fread, since the data pointer of an empty buffer may be null.
    if (n && std::fread(p, 1, n, m_file) != n)
        corrupt("błąd odczytu");
    m_left -= n;
}

uint8_t ArchiveReader::u8()
{
    uint8_t v;
    read(&v, 1);
    return v;
}

uint32_t ArchiveReader::u32()
{
    uint8_t b[4];
    read(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

double ArchiveReader::f64()
{
    // Two declarators are initialised in order, so the low half is read first; both calls inside
    // one expression would have no fixed order.
    uint64_t lo = u32(), hi = u32();
    uint64_t u = lo | hi << 32;
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

rtl::String ArchiveReader::str()
{
    uint32_t n = u32();
    if (n > kMaxText)
        corrupt("zbyt długi tekst");
    // Checked before the strings are allocated, and in 64 bits so that doubling cannot overflow.
    need(uint64_t(n) * 2);
    std::u16string s(n, u'\0');
    std::string raw(size_t(n) * 2, '\0');
    read(raw.data(), raw.size());
    for (uint32_t i = 0; i < n; ++i)
        s[i] = char16_t(uint8_t(raw[2 * i]) | uint8_t(raw[2 * i + 1]) << 8);
    return rtl::String(s);
}

// Returns true with the next page filled in, false once the end record is reached and on every
// later call. A file that stops before its end record raises an error instead of passing for a
// shorter job.
bool ArchiveReader::nextPage(Page &page)
{
    while (!m_ended) {
        uint8_t tag = u8();
        if (tag == 'F') {
            FontSpec f;
            f.name = str();
            f.size = f64();
            f.style = u8();
            f.colour = u32();
            // Written as a negated range so that NaN, which fails every comparison, is rejected
            // too.
            if (!(f.size > 0 && f.size < 10000))
                corrupt("nieprawidłowy rozmiar czcionki");
            m_fonts.intern(f);
        } else if (tag == 'I') {
            uint32_t id = u32();
            auto img = std::make_shared<ImageData>();
            img->pixelWidth = i32();
            img->pixelHeight = i32();
            uint32_t n = u32();
            // Keeps a damaged length from allocating more than the file still holds.
            need(n);
            img->bytes.resize(n);
            read(img->bytes.data(), n);
            m_images[id] = std::move(img);
        } else if (tag == 'P') {
            // Callers may pass the same Page again, as Print() does, so the previous page's
            // contents are dropped first.
            page = Page();
            page.pageNo = i32();
            page.paperWidth = i32();
            page.paperHeight = i32();
            uint8_t o = u8();
            if (o > 1 || page.paperWidth <= 0 || page.paperHeight <= 0)
                corrupt("nieprawidłowy rozmiar strony");
            page.orientation = Orientation(o);
            uint32_t nOutline = u32();
            // Each string takes at least its four length bytes, so 10 entries need 40 bytes to be
            // left.
            need(uint64_t(nOutline) * 4);
            for (uint32_t i = 0; i < nOutline; ++i)
                page.outline.push_back(str());
            uint32_t n = u32();
            if (n > kMaxCommands)
                corrupt("zbyt wiele poleceń na stronie");
            // A lower bound, checked before reserve: the smallest command, an image, takes 22
            // bytes, so a valid page always passes.
            need(uint64_t(n) * 9);
            page.commands.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t kind = u8();
                if (kind == cmdText) {
                    TextCmd t;
                    t.x = i32(), t.y = i32(), t.width = i32(), t.height = i32();
                    t.font = i32();
                    uint8_t a = u8();
                    // Range checks come before the cast to the enum, and the font must be among
                    // those already read from the file.
                    if (a > uint8_t(HAlign::Justify) || t.font < 0 || t.font >= m_fonts.size())
                        corrupt("nieprawidłowe polecenie tekstu");
                    t.align = HAlign(a);
                    t.text = str();
                    page.commands.emplace_back(std::move(t));
                } else if (kind == cmdLine) {
                    LineCmd l;
                    l.x1 = i32(), l.y1 = i32(), l.x2 = i32(), l.y2 = i32();
                    l.penWidth = i32();
                    l.colour = u32();
                    l.style = u8();
                    page.commands.emplace_back(l);
                } else if (kind == cmdShape) {
                    ShapeCmd s;
                    uint8_t k = u8();
                    if (k > uint8_t(ShapeKind::Circle))
                        corrupt("nieznany rodzaj kształtu");
                    s.kind = ShapeKind(k);
                    s.x = i32(), s.y = i32(), s.width = i32(), s.height = i32();
                    s.penWidth = i32();
                    s.penColour = u32();
                    s.brushColour = u32();
                    page.commands.emplace_back(s);
                } else if (kind == cmdImage) {
                    ImageCmd im;
                    im.x = i32(), im.y = i32(), im.width = i32(), im.height = i32();
                    uint32_t id = u32();
                    uint8_t flags = u8();
                    if (id != 0xFFFFFFFFu) {
                        auto it = m_images.find(id);
                        if (it == m_images.end())
                            corrupt("odwołanie do nieznanego obrazu");
                        im.image = it->second;
                    }
                    im.stretch = flags & 1, im.keepAspect = flags & 2, im.center = flags & 4;
                    page.commands.emplace_back(std::move(im));
                } else if (kind == cmdBarCode) {
                    BarCodeCmd b;
                    b.x = i32(), b.y = i32(), b.width = i32(), b.height = i32();
                    b.colour = u32();
                    b.font = i32();
                    b.humanReadable = str();
                    uint32_t rows = u32();
                    need(uint64_t(rows) * 4);
                    for (uint32_t r = 0; r < rows; ++r) {
                        uint32_t bits = u32();
                        // Rounds up to whole bytes, 10 bits to 2; the sum is 64-bit because a
                        // count near 2^32 would wrap to a tiny one.
                        need((uint64_t(bits) + 7) / 8);
                        std::vector<bool> row(bits);
                        for (uint32_t k = 0; k < bits; k += 8) {
                            uint8_t v = u8();
                            for (uint32_t j = 0; j < 8 && k + j < bits; ++j)
                                row[k + j] = (v >> j) & 1;
                        }
                        b.rows.push_back(std::move(row));
                    }
                    page.commands.emplace_back(std::move(b));
                } else
                    corrupt("nieznane polecenie rysowania");
            }
            return true;
        } else if (tag == 'E') {
            m_job.pageCount = i32();
            m_ended = true;
        } else
            corrupt("nieznany rekord");
    }
    return false;
}

// The reader is constructed first, so a file with a bad header throws before the device has
// started a job. Once started, a failure while reading or drawing cancels the job and is passed
// on; pages delivered up to then have already reached the device.
void ArchiveReader::Print(const rtl::String &fileName, TppDevice &device)
{
    ArchiveReader reader(fileName);
    device.StartJob(reader.job());
    try {
        Page page;
        while (reader.nextPage(page))
            device.ReceivePage(page);
    } catch (...) {
        device.CancelJob();
        throw;
    }
    device.EndJob();
}

} // namespace engine
