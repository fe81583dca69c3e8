// Rows of variants walked like a dataset: Bof after First, Eof after moving past the end.
#include "engine/data/TppMemoryPipeline.h"

#include <algorithm>

#include "engine/registry/EngineHooks.h"
#include "rtl/casemap.h"

namespace engine
{

// Keeps a table of variants in memory and walks it with a row cursor. The column names and types
// run in parallel, and each row has one cell per column, so one index serves all three. Reads find
// their value through a shared lookup that yields nothing unless the pipeline is open and on a
// row. Moves keep the cursor on an existing row and record running off either end in two flags,
// which the Bof and Eof checks then report.
RTL_DEFINE_CLASS(TppMemoryPipeline, TppDataPipeline, u"ppDB", nullptr)

TppMemoryPipeline::TppMemoryPipeline(rtl::TComponent *owner) : TppDataPipeline(owner)
{
    // The fields are the columns given with AddField.
    SetAutoCreateFields(false);
}

// Rows that already exist gain an empty cell for the new column, which keeps every row as wide as
// the column list.
TppField *TppMemoryPipeline::AddField(const rtl::String &fieldName, TppDataType type,
                                      int32_t displayWidth, int32_t fieldLength)
{
    m_columns.push_back(fieldName);
    m_types.push_back(type);
    for (auto &row : m_rows)
        row.resize(m_columns.size());
    return TppDataPipeline::AddField(fieldName, type, displayWidth, fieldLength);
}

void TppMemoryPipeline::AddRow(std::vector<rtl::Variant> values)
{
    // Short rows are padded with empty variants and surplus values are dropped, so a column index
    // is valid in any row.
    values.resize(m_columns.size());
    m_rows.push_back(std::move(values));
    // A pipeline opened while empty has no current row; the first row added becomes current.
    if (m_current < 0 && m_open)
        m_current = 0;
}

// The columns stay defined. With no rows the cursor is -1 and both end flags are set, the same
// state GotoFirstRecord gives an empty table.
void TppMemoryPipeline::ClearRows()
{
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
}

// Searches in the order of AddField, so the first of two columns with matching names wins; -1
// means no such column.
int32_t TppMemoryPipeline::columnOf(std::u16string_view fieldName) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (sameName(m_columns[i], fieldName))
            return int32_t(i);
    return -1;
}

// Null when closed, off the rows or for an unknown field. The pointer leads into the row's own
// storage, so use it before AddField or ClearRows changes the rows.
const rtl::Variant *TppMemoryPipeline::cell(std::u16string_view fieldName) const
{
    if (!m_open || m_current < 0 || m_current >= RowCount())
        return nullptr;
    const int32_t c = columnOf(fieldName);
    return c < 0 ? nullptr : &m_rows[size_t(m_current)][size_t(c)];
}

// A null cell and a missing one both come back as an empty variant.
rtl::Variant TppMemoryPipeline::GetFieldValue(const rtl::String &fieldName)
{
    const rtl::Variant *v = cell(fieldName);
    return v && !v->isNull() ? *v : rtl::Variant();
}

rtl::String TppMemoryPipeline::GetFieldAsString(const rtl::String &fieldName)
{
    const int32_t c = columnOf(fieldName);
    // An unknown field has no entry in m_types, so its empty value is formatted as dtString.
    return ppValueToText(GetFieldValue(fieldName), c < 0 ? dtString : m_types[size_t(c)]);
}

bool TppMemoryPipeline::GetFieldIsNull(const rtl::String &fieldName)
{
    const rtl::Variant *v = cell(fieldName);
    return !v || v->isEmpty() || v->isNull();
}

void TppMemoryPipeline::GetFieldAsStream(const rtl::String &fieldName, rtl::TStream &dest)
{
    const rtl::Variant *v = cell(fieldName);
    if (!v || v->isEmpty() || v->isNull())
        return;
    // Blobs are held as texts whose code units are the bytes (0-255).
    const rtl::String s = v->toString();
    std::vector<uint8_t> bytes(s.size());
    // The cast keeps the low 8 bits of each code unit: U+00FF gives FF, while U+0141 would give
    // 41.
    for (size_t i = 0; i < s.size(); ++i)
        bytes[i] = uint8_t(s[i]);
    if (!bytes.empty())
        dest.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TppMemoryPipeline::SetFieldValue(const rtl::String &fieldName, const rtl::Variant &value)
{
    // Runs before the checks, so earlier record reads are forgotten even when the call throws.
    ForgetRecordReads();
    const int32_t c = columnOf(fieldName);
    if (c < 0 || m_current < 0 || m_current >= RowCount())
        throw EDataError(u"Potok danych " + UserName() + u" nie ma bieżącego rekordu z polem " +
                         fieldName);
    m_rows[size_t(m_current)][size_t(c)] = value;
}

void TppMemoryPipeline::SetFieldFromStream(const rtl::String &fieldName, rtl::TStream &source)
{
    // Takes the bytes from the stream's current position to its end, without rewinding.
    std::vector<uint8_t> bytes(size_t(source.Size() - source.Position()));
    if (!bytes.empty())
        source.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    // Each byte widens to one code unit (FF becomes U+00FF), which lets GetFieldAsStream restore
    // the same bytes.
    std::u16string units(bytes.begin(), bytes.end());
    SetFieldValue(fieldName, rtl::Variant(rtl::String(units)));
}

void TppMemoryPipeline::Insert()
{
    ForgetRecordReads();
    if (!m_open)
        throw EDataError(u"Potok danych " + UserName() + u" nie jest otwarty");
    // Builds a row of m_columns.size() empty variants, keeping the row width equal to the column
    // count.
    m_rows.emplace_back(m_columns.size());
    m_current = RowCount() - 1;
    m_bof = m_eof = false;
}

// Returns true with the cursor on the first matching row. On failure the cursor and both end flags
// stay as they were.
bool TppMemoryPipeline::Locate(const rtl::String &fieldName, const rtl::Variant &keyValue,
                               TppLocateOptions options)
{
    ++m_locateCount;
    ForgetRecordReads();
    const int32_t c = columnOf(fieldName);
    if (!m_open || c < 0)
        return false;
    // The options matter only for a text key; other keys are compared by value.
    const bool text = rtl::VarIsStr(keyValue);
    const rtl::String key = text ? keyValue.toString() : rtl::String();
    for (int32_t r = 0; r < RowCount(); ++r) {
        const rtl::Variant &v = m_rows[size_t(r)][size_t(c)];
        bool match;
        if (text) {
            rtl::String s = rtl::VarToStr(v);
            // The cell is cut to the key's length before comparing: key "AB" finds "ABC". An empty
            // key therefore matches the first row.
            if (options & ppLocatePartialKey)
                s = rtl::String(s.view().substr(0, key.size()));
            match = (options & ppLocateCaseInsensitive) ? rtl::AnsiSameText(s, key) : s == key;
        } else {
            match = rtl::VarSameValue(v, keyValue);
        }
        if (match) {
            m_current = r;
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

void TppMemoryPipeline::GetFieldNames(rtl::TStrings &list)
{
    list.Clear();
    for (const rtl::String &c : m_columns)
        list.Add(c);
}

void TppMemoryPipeline::GotoFirstRecord()
{
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
}

void TppMemoryPipeline::GotoNextRecord()
{
    if (m_current + 1 < RowCount()) {
        ++m_current;
        m_bof = m_eof = false;
    } else {
        // The last row stays current and readable; only the flag tells that the move ran past it.
        m_eof = true;
    }
}

// Sets the Eof flag at once, whereas GotoNextRecord sets it only on a further step from the last
// row.
void TppMemoryPipeline::GotoLastRecord()
{
    m_current = RowCount() - 1;
    m_eof = true;
    m_bof = m_rows.empty();
}

void TppMemoryPipeline::GotoPriorRecord()
{
    if (m_current > 0) {
        --m_current;
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

// Returns the distance really moved. With 5 rows and row 3 current, +4 aims at 7, sets the Eof
// flag, stops at row 4 and returns 1; +1 lands on row 4 with the flag clear.
int32_t TppMemoryPipeline::MoveRecordBy(int32_t distance)
{
    // std::clamp needs a valid range, and without rows the upper bound would be -1.
    if (m_rows.empty())
        return 0;
    int32_t target = m_current + distance;
    m_bof = target < 0;
    m_eof = target >= RowCount();
    target = std::clamp(target, 0, RowCount() - 1);
    const int32_t moved = target - m_current;
    m_current = target;
    return moved;
}

bool TppMemoryPipeline::CheckBOF()
{
    return !m_open || m_rows.empty() || m_bof;
}
bool TppMemoryPipeline::CheckEOF()
{
    return !m_open || m_rows.empty() || m_eof;
}

void *TppMemoryPipeline::GetBookmarkValue()
{
    // Stored as position plus one, so that row 0 gives 1 and null can mean no row.
    return m_current < 0 ? nullptr : reinterpret_cast<void *>(intptr_t(m_current) + 1);
}

// Checks only the range. A bookmark names a position, so after ClearRows and new rows it leads to
// whatever row now stands there.
bool TppMemoryPipeline::BookmarkValueValid(void *bookmark)
{
    const intptr_t row = reinterpret_cast<intptr_t>(bookmark) - 1;
    return bookmark && row >= 0 && row < RowCount();
}

void TppMemoryPipeline::GotoBookmarkValue(void *bookmark, int32_t traversalCount)
{
    if (!BookmarkValueValid(bookmark)) {
        TppDataPipeline::GotoBookmarkValue(bookmark, traversalCount);
        return;
    }
    m_current = int32_t(reinterpret_cast<intptr_t>(bookmark) - 1);
    m_bof = m_eof = false;
}

int32_t TppMemoryPipeline::CompareBookmarkValues(void *a, void *b)
{
    return TppDataPipeline::CompareBookmarkValues(a, b);
}

} // namespace engine
