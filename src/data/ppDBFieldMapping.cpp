// Host field types to report data types: one table, indexed by the low seven bits.
#include "data/ppDBFieldMapping.h"

#include <array>

namespace DB_RTTI
{

namespace
{

constexpr std::array<TppDataType, 128> buildTable()
{
    std::array<TppDataType, 128> t{};
    for (auto &e : t)
        e = dtString;
    t[2] = t[3] = dtInteger;  // small integer, integer
    t[4] = t[14] = dtLongint; // word, auto-increment
    t[5] = dtBoolean;
    t[6] = t[8] = t[37] = t[45] = dtDouble; // float, BCD, FMT BCD, extended
    t[7] = dtCurrency;
    t[9] = dtDate;
    t[10] = dtTime;
    t[11] = t[36] = dtDateTime; // date-time, time stamp
    t[12] = t[13] = t[15] = t[18] = t[19] = t[20] = t[21] = t[30] = dtBLOB;
    t[16] = t[31] = t[39] = dtMemo; // memo, ORA CLOB, wide memo
    t[17] = dtGraphic;
    t[25] = dtLargeInt;
    t[35] = dtGUID;
    t[51] = dtSingle;
    return t;
}

constexpr std::array<TppDataType, 128> kTable = buildTable();

} // namespace

TppDataType HostFieldTypeToDataType(int32_t hostFieldType)
{
    return kTable[size_t(uint32_t(hostFieldType) & 0x7F)];
}

} // namespace DB_RTTI
