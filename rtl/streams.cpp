/*
 * Streams: the base helpers, memory, file and string streams, and the descriptors that make
 * them callable by name.
 */
#include "rtl/streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rtl/format.h"

namespace rtl
{

namespace
{

// Implements byte streams over a growable memory block and over POSIX file descriptors, and
// registers them under names so a host can drive them late-bound. The base class builds size
// queries, positioning, exact transfers and copying on the virtual Read, Write and Seek. Read and
// Write may move fewer bytes than asked; ReadBuffer and WriteBuffer turn that into exceptions. The
// string stream adds text encoding on top of the memory stream's bytes. The thunks turn the host's
// plain function calls into virtual calls, so a late-bound call reaches the same override as a
// direct one.
TStream *streamOf(void *self)
{
    return kxrb::detail::self<TStream>(self);
}

int32_t KXRB_CALL readThunk(void *self, void *buffer, int32_t count)
{
    return streamOf(self)->Read(buffer, count);
}

int32_t KXRB_CALL writeThunk(void *self, const void *buffer, int32_t count)
{
    return streamOf(self)->Write(buffer, count);
}

void KXRB_CALL getPosition(void *self, void *value)
{
    *static_cast<int64_t *>(value) = streamOf(self)->Position();
}

void KXRB_CALL setPosition(void *self, const void *value)
{
    streamOf(self)->SetPosition(*static_cast<const int64_t *>(value));
}

void KXRB_CALL getSize(void *self, void *value)
{
    *static_cast<int64_t *>(value) = streamOf(self)->GetSize();
}

// Goes through the virtual SetSize, so writing the property on a stream that does not override it
// changes nothing.
void KXRB_CALL setSize(void *self, const void *value)
{
    streamOf(self)->SetSize(*static_cast<const int64_t *>(value));
}

// The address goes stale as soon as setCapacity moves or frees the block, so it has to be fetched
// again after a write or a resize.
void KXRB_CALL getMemory(void *self, void *value)
{
    *static_cast<void **>(value) = kxrb::detail::self<TMemoryStream>(self)->Memory();
}

} // namespace

RTL_DEFINE_CLASS(TStream, TObject, u"System.Classes", [](kxrb::ClassBuilder &b) {
    // Read and Write are described by hand because their buffer is an untyped by-reference
    // parameter, which reaches the thunk as a bare address; the methods below are bound from their
    // member pointers.
    b.method(u"Read", {{u"Buffer", kxtUntyped, kxpVar}, {u"Count", kxtInteger, kxpByValue}},
             kxtInteger, reinterpret_cast<void *>(&readThunk));
    b.method(u"Write", {{u"Buffer", kxtUntyped, kxpConst}, {u"Count", kxtInteger, kxpByValue}},
             kxtInteger, reinterpret_cast<void *>(&writeThunk));
    b.method<&TStream::Seek>(u"Seek", {u"Offset", u"Origin"});
    b.method<&TStream::GetSize>(u"GetSize");
    b.method<&TStream::SetSize>(u"SetSize", {u"NewSize"});
    b.property(u"Position", kxtInt64, &getPosition, &setPosition);
    b.property(u"Size", kxtInt64, &getSize, &setSize);
})

RTL_DEFINE_CLASS(TMemoryStream, TStream, u"System.Classes", [](kxrb::ClassBuilder &b) {
    b.property(u"Memory", kxtPointer, &getMemory, nullptr);
})

RTL_DEFINE_CLASS(TFileStream, TStream, u"System.Classes", nullptr)
RTL_DEFINE_CLASS(TStringStream, TMemoryStream, u"System.Classes", nullptr)

// ---- TStream -----------------------------------------------------------------------------------

int64_t TStream::GetSize()
{
    // Measures by seeking to the end and back, so the position is saved first and restored
    // afterwards. A descendant that knows its size overrides this.
    int64_t pos = Seek(0, soCurrent);
    int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// Resizing is optional: a stream without an override ignores the request instead of raising an
// error.
void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void *buffer, int64_t count)
{
    auto *p = static_cast<uint8_t *>(buffer);
    while (count > 0) {
        // Read takes a 32-bit count, so larger requests are split: 3,000,000,000 bytes go as
        // 2,147,483,647 and then 852,516,353.
        int32_t n = int32_t(std::min<int64_t>(count, INT32_MAX));
        // A short read is final here, not retried, so a descendant's Read has to keep going itself
        // until it has everything or can get no more. The bytes already read stay in the buffer
        // when this throws.
        if (Read(p, n) != n)
            throw EReadError(u"Stream read error");
        p += n;
        count -= n;
    }
}

void TStream::WriteBuffer(const void *buffer, int64_t count)
{
    auto *p = static_cast<const uint8_t *>(buffer);
    while (count > 0) {
        int32_t n = int32_t(std::min<int64_t>(count, INT32_MAX));
        if (Write(p, n) != n)
            throw EWriteError(u"Stream write error");
        p += n;
        count -= n;
    }
}

int64_t TStream::CopyFrom(TStream &source, int64_t count)
{
    // A negative count is treated like 0. With a positive count the source is read from where it
    // stands, and a source that ends too early raises EReadError after the earlier chunks have
    // already been written.
    if (count <= 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    const int64_t total = count;
    uint8_t buf[65536];
    while (count > 0) {
        // Copies through a fixed buffer: 100,000 bytes go as 65,536 and then 34,464.
        int32_t n = int32_t(std::min<int64_t>(count, sizeof buf));
        source.ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        count -= n;
    }
    return total;
}

// ---- TMemoryStream -----------------------------------------------------------------------------

TMemoryStream::~TMemoryStream()
{
    setCapacity(0);
}

// Changes the block alone; m_size and m_position are left to the caller, which must keep m_size
// within the new capacity.
void TMemoryStream::setCapacity(int64_t capacity)
{
    if (capacity == m_capacity)
        return;
    if (capacity == 0) {
        kxMemoryManager()->FreeMem(m_memory);
        m_memory = nullptr;
    } else {
        // The result goes into a local first, so when the allocation fails the old block and its
        // capacity are still in place as the exception leaves.
        void *p = m_memory ? kxMemoryManager()->ReallocMem(m_memory, size_t(capacity))
                           : kxMemoryManager()->GetMem(size_t(capacity));
        if (!p)
            throw EStreamError(u"Out of memory while expanding memory stream");
        m_memory = static_cast<uint8_t *>(p);
    }
    m_capacity = capacity;
}

int32_t TMemoryStream::Read(void *buffer, int32_t count)
{
    // Seek accepts positions outside the data, so they are caught here: before the start or at or
    // past the end, nothing is read.
    if (m_position < 0 || count <= 0 || m_position >= m_size)
        return 0;
    int32_t n = int32_t(std::min<int64_t>(count, m_size - m_position));
    std::memcpy(buffer, m_memory + m_position, size_t(n));
    m_position += n;
    return n;
}

int32_t TMemoryStream::Write(const void *buffer, int32_t count)
{
    if (m_position < 0 || count <= 0)
        return 0;
    int64_t end = m_position + count;
    if (end > m_size) {
        // Doubling, with a minimum of 256, keeps a run of small writes from reallocating each
        // time. A first write of 10 bytes reserves 256; with 250 bytes used, 10 more need 260 and
        // the block grows to 512.
        if (end > m_capacity)
            setCapacity(std::max<int64_t>(end, std::max<int64_t>(m_capacity * 2, 256)));
        // With 10 bytes stored and the position at 20, writing 5 bytes zeroes bytes 10 to 19 and
        // leaves a size of 25.
        if (m_position > m_size) // a seek past the end leaves a gap: zeros, not stale bytes
            std::memset(m_memory + m_size, 0, size_t(m_position - m_size));
        m_size = end;
    }
    std::memcpy(m_memory + m_position, buffer, size_t(count));
    m_position = end;
    return count;
}

// Stores the position without checking it against the data; Read and Write decide what an outside
// position means. An unknown origin leaves the position as it was.
int64_t TMemoryStream::Seek(int64_t offset, int32_t origin)
{
    switch (origin) {
    case soBeginning:
        m_position = offset;
        break;
    case soCurrent:
        m_position += offset;
        break;
    case soEnd:
        m_position = m_size + offset;
        break;
    default:
        break;
    }
    return m_position;
}

void TMemoryStream::SetSize(int64_t newSize)
{
    if (newSize < 0)
        newSize = 0;
    int64_t old = m_size;
    // Grows to the exact size, without the slack Write adds, and gives memory back when less than
    // a quarter would be used: at capacity 512, a new size of 100 reallocates, while 128 keeps the
    // block.
    if (newSize > m_capacity || newSize < m_capacity / 4)
        setCapacity(newSize);
    if (newSize > old)
        std::memset(m_memory + old, 0, size_t(newSize - old));
    m_size = newSize;
    // Unlike Seek, a resize does not leave the position past the end.
    if (m_position > newSize)
        m_position = newSize;
}

void TMemoryStream::Clear()
{
    setCapacity(0);
    m_size = 0;
    m_position = 0;
}

void TMemoryStream::LoadFromStream(TStream &stream)
{
    // The source is rewound, so its whole content is taken whatever its position was. The old
    // content here is overwritten, and this stream ends up at its start, ready for reading.
    stream.SetPosition(0);
    int64_t n = stream.Size();
    SetSize(n);
    if (n)
        stream.ReadBuffer(m_memory, n);
    m_position = 0;
}

// Writes the whole block at the target's current position, without moving this stream's own
// position.
void TMemoryStream::SaveToStream(TStream &stream)
{
    if (m_size)
        stream.WriteBuffer(m_memory, m_size);
}

void TMemoryStream::LoadFromFile(const String &fileName)
{
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const String &fileName)
{
    TFileStream f(fileName, fmCreate);
    SaveToStream(f);
}

// ---- TFileStream -------------------------------------------------------------------------------

TFileStream::TFileStream(const String &fileName, uint16_t mode) : m_fileName(fileName)
{
    std::string path = fileName.utf8();
    // fmCreate fills the whole high byte, so all of its bits are compared. An existing file is
    // emptied, and the descriptor is open for both reading and writing.
    if ((mode & fmCreate) == fmCreate) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0)
            throw EFCreateError(Format(u"Cannot create file \"%s\". %s",
                                       {fileName, String::fromUtf8(std::strerror(errno))}));
        return;
    }
    // The low two bits hold the access mode; masking drops the share bits, so fmOpenWrite |
    // fmShareDenyWrite (0x0021) gives 1, write only.
    int flags = (mode & 3) == fmOpenWrite       ? O_WRONLY
                : (mode & 3) == fmOpenReadWrite ? O_RDWR
                                                : O_RDONLY;
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (m_fd < 0)
        throw EFOpenError(Format(u"Cannot open file \"%s\". %s",
                                 {fileName, String::fromUtf8(std::strerror(errno))}));
}

TFileStream::~TFileStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int32_t TFileStream::Read(void *buffer, int32_t count)
{
    // One system call may deliver less than asked, so this loops until the count is reached, the
    // file ends or an error occurs. Calls interrupted by a signal are repeated. An error shows to
    // the caller just as a short count.
    int32_t done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, static_cast<uint8_t *>(buffer) + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += int32_t(n);
    }
    return done;
}

int32_t TFileStream::Write(const void *buffer, int32_t count)
{
    int32_t done = 0;
    while (done < count) {
        ssize_t n =
            ::write(m_fd, static_cast<const uint8_t *>(buffer) + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += int32_t(n);
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, int32_t origin)
{
    // An origin other than soCurrent or soEnd counts from the beginning.
    int whence = origin == soCurrent ? SEEK_CUR : origin == soEnd ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(m_fd, off_t(offset), whence);
    return r < 0 ? -1 : int64_t(r);
}

void TFileStream::SetSize(int64_t newSize)
{
    int64_t pos = Position();
    if (::ftruncate(m_fd, off_t(newSize)) != 0)
        throw EStreamError(Format(u"Cannot resize file \"%s\". %s",
                                  {m_fileName, String::fromUtf8(std::strerror(errno))}));
    // ftruncate does not move the file offset, so after shrinking below it the position is pulled
    // back to the new end.
    if (pos > newSize)
        SetPosition(newSize);
}

// ---- TStringStream -----------------------------------------------------------------------------

TStringStream::TStringStream(const String &text, Encoding encoding) : m_encoding(encoding)
{
    WriteString(text);
    // Writing left the position at the end; rewinding lets the first read start at the text. It
    // also means that a WriteString right after construction overwrites from the start: "X" into
    // "abc" gives "Xbc".
    SetPosition(0);
}

String TStringStream::decode(const uint8_t *bytes, size_t n) const
{
    std::string_view v(reinterpret_cast<const char *>(bytes), n);
    return m_encoding == Cp1250 ? AnsiString(v).toString() : String::fromUtf8(v);
}

// Decodes the whole content whatever the position, and leaves the position alone.
String TStringStream::DataString()
{
    return decode(static_cast<const uint8_t *>(Memory()), size_t(Size()));
}

void TStringStream::WriteString(const String &text)
{
    if (m_encoding == Cp1250) {
        AnsiString a = AnsiString::fromString(text.view());
        WriteBuffer(a.c_str(), a.length());
    } else {
        std::string u = text.utf8();
        WriteBuffer(u.data(), int64_t(u.size()));
    }
}

String TStringStream::ReadString(int32_t count)
{
    // count is in encoded bytes, not characters, and is cut to what is left. A position past the
    // end makes left negative, which yields an empty string.
    int64_t left = Size() - Position();
    if (count > left)
        count = int32_t(left < 0 ? 0 : left);
    std::string bytes(size_t(count > 0 ? count : 0), '\0');
    if (count > 0)
        Read(bytes.data(), count);
    return decode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

} // namespace rtl
