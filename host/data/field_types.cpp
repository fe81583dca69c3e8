/*
 * Declared SQL types to field types (see field_types.h).
 */
#include "data/field_types.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace kxhost
{

namespace
{

// The numbers in parentheses of "VARCHAR(40)" or "NUMERIC(15,2)".
void typeArguments(const std::string &t, int &first, int &second)
{
    // Both results stay 0 without parentheses, and second stays 0 without a comma. atoi stops at
    // the first character that is not a digit, so "NUMERIC(15,2)" gives 15 and 2, and
    // "VARCHAR(40)" gives 40 and 0.
    first = second = 0;
    size_t open = t.find('(');
    if (open == std::string::npos)
        return;
    first = std::atoi(t.c_str() + open + 1);
    size_t comma = t.find(',', open);
    if (comma != std::string::npos)
        second = std::atoi(t.c_str() + comma + 1);
}

} // namespace

FieldTypeInfo fieldTypeFromDeclaration(std::string_view declaredType)
{
    std::string t(declaredType);
    for (char &c : t)
        c = char(std::toupper((unsigned char)c));
    auto has = [&](const char *s) { return t.find(s) != std::string::npos; };
    auto starts = [&](const char *s) { return t.rfind(s, 0) == 0; };
    int a, b;
    typeArguments(t, a, b);
    if (starts("BOOL"))
        return {FieldType::ftBoolean, 0};
    if (starts("SMALLINT"))
        return {FieldType::ftSmallint, 0};
    // INT64 has to be caught before the INT prefix test below, which would make it a 32-bit field.
    if (starts("BIGINT") || starts("INT64"))
        return {FieldType::ftLargeint, 0};
    if (starts("INT"))
        return {FieldType::ftInteger, 0};
    // Only the scale is kept: "DECIMAL(10)" has none and gets size 0.
    if (starts("NUMERIC") || starts("DECIMAL"))
        return {FieldType::ftBCD, b};
    if (starts("CURRENCY") || starts("MONEY"))
        return {FieldType::ftCurrency, 0};
    if (starts("DOUBLE") || starts("FLOAT") || starts("REAL"))
        return {FieldType::ftFloat, 0};
    // Must stay ahead of the DATE and TIME tests, whose prefixes also match DATETIME and
    // TIMESTAMP.
    if (starts("TIMESTAMP") || starts("DATETIME"))
        return {FieldType::ftDateTime, 0};
    if (starts("DATE"))
        return {FieldType::ftDate, 0};
    if (starts("TIME"))
        return {FieldType::ftTime, 0};
    // Searched anywhere in the text, so NVARCHAR(40) matches too and gets size 40. A missing or
    // zero length becomes 255.
    if (has("CHAR"))
        return {FieldType::ftString, a > 0 ? a : 255};
    // A BLOB with TEXT in its declaration must be picked out before the plain BLOB test below.
    if ((starts("BLOB") && has("TEXT")) || starts("MEMO") || starts("TEXT") || starts("CLOB"))
        return {FieldType::ftMemo, 0};
    if (starts("GRAPHIC") || starts("IMAGE"))
        return {FieldType::ftGraphic, 0};
    if (starts("BLOB"))
        return {FieldType::ftBlob, 0};
    return {FieldType::ftString, 255};
}

// Booleans and dates do not count as numeric. ftWord, ftAutoInc and ftFMTBcd are accepted although
// fieldTypeFromDeclaration never yields them.
bool isNumericFieldType(FieldType t)
{
    switch (t) {
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint:
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

bool isBlobFieldType(FieldType t)
{
    return t == FieldType::ftBlob || t == FieldType::ftMemo || t == FieldType::ftGraphic ||
           t == FieldType::ftFmtMemo || t == FieldType::ftWideMemo;
}

bool isDateTimeFieldType(FieldType t)
{
    return t == FieldType::ftDate || t == FieldType::ftTime || t == FieldType::ftDateTime ||
           t == FieldType::ftTimeStamp;
}

} // namespace kxhost
