/*
 * TStream and its descendants: TMemoryStream, TFileStream, TStringStream.
 *
 * Streams are TObject descendants with class descriptors, so a host can drive a library
 * stream late-bound: the methods Read(Buffer, Count), Write(Buffer, Count), Seek(Offset,
 * Origin), GetSize() and SetSize(NewSize) are callable by name (Buffer is an untyped
 * by-reference parameter: the address of the caller's bytes), and Position and Size are
 * published properties. ReadBuffer/WriteBuffer raise EReadError "Stream read error" /
 * EWriteError "Stream write error" on a short transfer.
 */
#ifndef RTL_STREAMS_H
#define RTL_STREAMS_H

#include <cstdint>
#include <cstdio>

#include "rtl/ansistring.h"
#include "rtl/tobject.h"

namespace rtl
{

enum TSeekOrigin : int32_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };
constexpr int32_t soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2;

// File modes: one access mode, optionally or-ed with a share mode (accepted, not enforced:
// the platform has no mandatory sharing locks).
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

class TStream : public TObject
{
    RTL_CLASS(TStream)
  public:
    // Transfer up to count bytes; the result is the number moved.
    virtual int32_t Read(void *buffer, int32_t count) = 0;
    virtual int32_t Write(const void *buffer, int32_t count) = 0;
    virtual int64_t Seek(int64_t offset, int32_t origin) = 0;
    virtual int64_t GetSize();
    virtual void SetSize(int64_t newSize);

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
    int64_t Size() { return GetSize(); }

    void ReadBuffer(void *buffer, int64_t count);
    void WriteBuffer(const void *buffer, int64_t count);
    // Copies count bytes from source's position (count 0: all of source, from its start).
    int64_t CopyFrom(TStream &source, int64_t count);
};

// A stream over a growable block from the shared memory manager.
class TMemoryStream : public TStream
{
    RTL_CLASS(TMemoryStream)
  public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    int32_t Read(void *buffer, int32_t count) override;
    int32_t Write(const void *buffer, int32_t count) override;
    int64_t Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override { return m_size; }
    void SetSize(int64_t newSize) override;

    void *Memory() const { return m_memory; }
    void Clear();
    void LoadFromStream(TStream &stream);
    void SaveToStream(TStream &stream);
    void LoadFromFile(const String &fileName);
    void SaveToFile(const String &fileName);

  private:
    void setCapacity(int64_t capacity);

    uint8_t *m_memory = nullptr;
    int64_t m_size = 0;
    int64_t m_position = 0;
    int64_t m_capacity = 0;
};

class TFileStream : public TStream
{
    RTL_CLASS(TFileStream)
  public:
    // EFCreateError "Cannot create file "%s". <reason>" / EFOpenError "Cannot open file "%s".
    // <reason>" when the file cannot be opened.
    TFileStream(const String &fileName, uint16_t mode);
    ~TFileStream() override;

    int32_t Read(void *buffer, int32_t count) override;
    int32_t Write(const void *buffer, int32_t count) override;
    int64_t Seek(int64_t offset, int32_t origin) override;
    void SetSize(int64_t newSize) override;
    const String &FileName() const { return m_fileName; }

  private:
    String m_fileName;
    int m_fd = -1;
};

// A memory stream whose bytes are a text's: UTF-8 by default, or code page 1250.
class TStringStream : public TMemoryStream
{
    RTL_CLASS(TStringStream)
  public:
    enum Encoding { Utf8, Cp1250 };
    explicit TStringStream(const String &text = String(), Encoding encoding = Utf8);
    String DataString();
    void WriteString(const String &text);
    String ReadString(int32_t count);

  private:
    String decode(const uint8_t *bytes, size_t n) const;
    Encoding m_encoding;
};

} // namespace rtl

#endif // RTL_STREAMS_H
