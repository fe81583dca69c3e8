// The binary template format: constants, bounded byte input and output, and the value
// model shared by the component reader and writer and the text conversion.
//
//   template   = signature "KXT1", object, end marker "KXTE"
//   object     = name(class), name(component), { name(property) value } 00,
//                { 01 object } 00                        (owned components, in order)
//   name       = length byte, ASCII letters, digits, "_" and "." (property paths)
//   value      = tag byte and payload, all numbers little-endian:
//     00 end of a list          01 Null          02 Unassigned       03 nil
//     04 False                  05 True          06 int8             07 int16
//     08 int32                  09 int64         0A double (8)       0B extended (10)
//     0C currency (int64 x 10,000)               0D date-time (double)
//     0E text: uint32 count, UTF-16 code units   0F 8-bit text: uint32 count, bytes
//     10 character (uint16)     11 identifier: name (enumeration value)
//     12 set: names, ended by an empty name      13 set as mask: uint64
//     14 reference: name        15 list: values, ended by 00
//     16 collection: { 01 properties-ending-in-00 } 00       17 bytes: uint32 count, bytes
// Integers are written in the smallest tag that holds them. Nesting (owned components,
// collections in items, lists) is limited to kMaxDepth levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rtl/ustring.h"

namespace engine::detail
{

inline constexpr uint8_t kSignature[4] = {'K', 'X', 'T', '1'};
inline constexpr uint8_t kEndMarker[4] = {'K', 'X', 'T', 'E'};
inline constexpr uint8_t kItemStart = 1;
inline constexpr int kMaxDepth = 64;

enum ValueTag : uint8_t {
    vtEnd = 0x00,
    vtNull = 0x01,
    vtEmpty = 0x02,
    vtNil = 0x03,
    vtFalse = 0x04,
    vtTrue = 0x05,
    vtInt8 = 0x06,
    vtInt16 = 0x07,
    vtInt32 = 0x08,
    vtInt64 = 0x09,
    vtDouble = 0x0A,
    vtExtended = 0x0B,
    vtCurrency = 0x0C,
    vtDateTime = 0x0D,
    vtString = 0x0E,
    vtAnsiString = 0x0F,
    vtChar = 0x10,
    vtIdent = 0x11,
    vtSet = 0x12,
    vtSetMask = 0x13,
    vtReference = 0x14,
    vtList = 0x15,
    vtCollection = 0x16,
    vtBinary = 0x17,
};

// One scalar value, or a list of them (vtList). Collections are walked, never held.
struct Value {
    uint8_t tag = vtEmpty;
    int64_t i = 0;                  // integers, currency units, character, set mask
    double d = 0;                   // double, date-time
    long double x = 0;              // extended
    rtl::String s;                  // text, identifier, reference
    std::string bytes;              // 8-bit text, binary data
    std::vector<rtl::String> names; // set
    std::vector<Value> list;

    static Value ofInt(int64_t v);
};

bool isValidName(std::u16string_view s, bool allowEmpty, bool allowDots);

class BinaryInput
{
  public:
    BinaryInput(const uint8_t *data, size_t size, const rtl::String &templateName)
        : m_data(data), m_size(size), m_templateName(templateName)
    {
    }

    size_t offset() const { return m_pos; }
    size_t remaining() const { return m_size - m_pos; }
    const rtl::String &templateName() const { return m_templateName; }

    uint8_t byte();
    uint8_t peek();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    void raw(void *dest, size_t n);
    rtl::String name(bool allowEmpty, bool allowDots);

    void signature();
    void endMarker();

    // The value after its tag byte; vtCollection is the caller's (false).
    bool scalar(uint8_t tag, Value &v, int depth);
    void skipValue(uint8_t tag, int depth);
    void skipProperties(int depth);
    void skipObject(int depth);

    // EReadError: the template, what is wrong, the byte offset.
    [[noreturn]] void corrupt(std::u16string_view what, size_t at) const;
    [[noreturn]] void corrupt(std::u16string_view what) const { corrupt(what, m_pos); }

  private:
    void need(size_t n);

    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
    rtl::String m_templateName;
};

class BinaryOutput
{
  public:
    std::vector<uint8_t> &bytes() { return m_bytes; }
    void byte(uint8_t b) { m_bytes.push_back(b); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void raw(const void *p, size_t n);
    // EWriteError for a name the format cannot carry.
    void name(std::u16string_view s, bool allowEmpty, bool allowDots);
    void value(const Value &v);
    void signature() { raw(kSignature, 4); }
    void endMarker() { raw(kEndMarker, 4); }

  private:
    std::vector<uint8_t> m_bytes;
};

[[noreturn]] void depthExceeded(const BinaryInput &in);

} // namespace engine::detail
