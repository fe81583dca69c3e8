/*
 * Field types of the host's datasets: the ordinals of the usual field-type enumeration
 * (which the library maps to its report data types) and how a column's declared SQL type
 * chooses one.
 *
 * Declared types (case-insensitive, first match):
 *   BOOLEAN                               ftBoolean
 *   SMALLINT                              ftSmallint
 *   BIGINT, INT64                         ftLargeint
 *   INTEGER, INT                          ftInteger
 *   NUMERIC(p,s), DECIMAL(p,s)            ftBCD (Size = s)
 *   CURRENCY, MONEY                       ftCurrency
 *   DOUBLE, FLOAT, REAL                   ftFloat
 *   TIMESTAMP, DATETIME                   ftDateTime
 *   DATE / TIME                           ftDate / ftTime
 *   VARCHAR(n), CHAR(n)                   ftString (Size = n)
 *   BLOB SUB_TYPE TEXT, MEMO, TEXT        ftMemo
 *   GRAPHIC, IMAGE                        ftGraphic
 *   BLOB                                  ftBlob
 *   anything else                         ftString
 * Expression columns without a declared type take the storage class of their first value
 * (integer ftLargeint, real ftFloat, blob ftBlob, text or null ftString).
 */
#ifndef KXHOST_DATA_FIELD_TYPES_H
#define KXHOST_DATA_FIELD_TYPES_H

#include <cstdint>
#include <string_view>

namespace kxhost
{

enum class FieldType : int32_t {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftWideString = 24,
    ftLargeint = 25,
    ftGuid = 35,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
    ftWideMemo = 39,
};

// The ordinals the library's type mapping expects.
static_assert(int32_t(FieldType::ftBoolean) == 5 && int32_t(FieldType::ftCurrency) == 7 &&
                  int32_t(FieldType::ftDate) == 9 && int32_t(FieldType::ftDateTime) == 11 &&
                  int32_t(FieldType::ftBlob) == 15 && int32_t(FieldType::ftMemo) == 16 &&
                  int32_t(FieldType::ftGraphic) == 17 && int32_t(FieldType::ftLargeint) == 25,
              "field-type ordinals");

struct FieldTypeInfo {
    FieldType type = FieldType::ftString;
    int32_t size = 0; // string length, BCD scale
};

FieldTypeInfo fieldTypeFromDeclaration(std::string_view declaredType);

bool isNumericFieldType(FieldType t);
bool isBlobFieldType(FieldType t);
bool isDateTimeFieldType(FieldType t);

} // namespace kxhost

#endif
