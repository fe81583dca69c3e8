// An in-memory pipeline: fields and rows of variants held by the pipeline itself.
//
// Used by the engine's own tests and by the benchmark to feed reports without a host. The
// rows are kept as given; Locate scans from the first row; bookmarks are row positions.
#pragma once

#include <vector>

#include "engine/data/TppDataPipeline.h"

namespace engine
{

class TppMemoryPipeline : public TppDataPipeline
{
    RTL_CLASS(TppMemoryPipeline)
  public:
    explicit TppMemoryPipeline(rtl::TComponent *owner = nullptr);

    // Defines a column of the rows (and the pipeline field of that name).
    TppField *AddField(const rtl::String &fieldName, TppDataType type, int32_t displayWidth = 0,
                       int32_t fieldLength = 0);
    // One value per column, in the order of AddField; missing values are empty.
    void AddRow(std::vector<rtl::Variant> values);
    void ClearRows();
    int32_t RowCount() const { return int32_t(m_rows.size()); }
    // The current row position from 0 (-1 before the first, RowCount() after the last).
    int32_t CurrentRow() const { return m_current; }
    // Number of Locate calls so far (the tests watch it).
    int32_t LocateCount() const { return m_locateCount; }

    rtl::Variant GetFieldValue(const rtl::String &fieldName) override;
    rtl::String GetFieldAsString(const rtl::String &fieldName) override;
    bool GetFieldIsNull(const rtl::String &fieldName) override;
    void GetFieldAsStream(const rtl::String &fieldName, rtl::TStream &dest) override;
    void SetFieldValue(const rtl::String &fieldName, const rtl::Variant &value) override;
    // Blobs are kept as texts whose code units are the bytes, as GetFieldAsStream reads them.
    void SetFieldFromStream(const rtl::String &fieldName, rtl::TStream &source) override;
    // Adds an empty row at the end and makes it current.
    void Insert() override;
    bool Locate(const rtl::String &fieldName, const rtl::Variant &keyValue,
                TppLocateOptions options) override;
    void GetFieldNames(rtl::TStrings &list) override;

  protected:
    void OpenDataSet() override
    {
        m_open = true;
        GotoFirstRecord();
    }
    void CloseDataSet() override { m_open = false; }
    bool IsDataSetActive() override { return m_open; }
    void GotoFirstRecord() override;
    void GotoNextRecord() override;
    void GotoLastRecord() override;
    void GotoPriorRecord() override;
    int32_t MoveRecordBy(int32_t distance) override;
    bool CheckBOF() override;
    bool CheckEOF() override;
    int32_t SourceRecordNo() override { return m_current < 0 ? 0 : m_current + 1; }
    void *GetBookmarkValue() override;
    void GotoBookmarkValue(void *bookmark, int32_t traversalCount) override;
    bool BookmarkValueValid(void *bookmark) override;
    int32_t CompareBookmarkValues(void *a, void *b) override;

  private:
    int32_t columnOf(std::u16string_view fieldName) const;
    const rtl::Variant *cell(std::u16string_view fieldName) const;

    std::vector<rtl::String> m_columns;
    std::vector<TppDataType> m_types;
    std::vector<std::vector<rtl::Variant>> m_rows;
    bool m_open = false;
    bool m_bof = true; // moved before the first row
    bool m_eof = true; // moved past the last row
    int32_t m_current = -1;
    int32_t m_locateCount = 0;
};

} // namespace engine
