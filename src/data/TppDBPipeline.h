// The database pipeline: a report pipeline over a host dataset.
//
// The host gives the pipeline one of its data sources; everything the pipeline does to the
// dataset behind it (open, walk, bookmarks, locate, field values, blobs) is a handle
// operation on host objects (HostHandles.h). The pipeline owns two host objects: a pipeline
// link ("TKXppDBDataLink") that follows the data source and tells the pipeline when the
// dataset opens, closes or is replaced, and a field data link through which fields are
// reached by name. The dataset is always the link's current one, read again for each
// operation; the data source and dataset handles are never freed by the pipeline.
#pragma once

#include <cstdint>

#include "data/HostHandles.h"
#include "engine/data/TppDataPipeline.h"

namespace engine
{
class TppImageComponent;
}

class TppDBPipeline : public engine::TppDataPipeline
{
    RTL_CLASS(TppDBPipeline)
  public:
    explicit TppDBPipeline(rtl::TComponent *owner = nullptr);
    ~TppDBPipeline() override;

    DB_RTTI::TDataSource DataSource();
    void SetDataSource(DB_RTTI::TDataSource dataSource);
    // The dataset behind the link now (null without one).
    DB_RTTI::TDataSet DataSet();

    // Open the host dataset when the pipeline opens (true at creation).
    bool OpenDataSource() const { return m_openDataSource; }
    void SetOpenDataSource(bool v) { m_openDataSource = v; }
    // Close the host dataset when the pipeline closes (false at creation).
    bool CloseDataSource() const { return m_closeDataSource; }
    void SetCloseDataSource(bool v) { m_closeDataSource = v; }
    // Refresh the host dataset after each post (false at creation).
    bool RefreshAfterPost() const { return m_refreshAfterPost; }
    void SetRefreshAfterPost(bool v) { m_refreshAfterPost = v; }
    bool BookmarksExist() const { return m_bookmarksExist; }

    // The host dataset's record number (RecNo), 0 without dataset.
    int32_t KX_GetRecNo();

    // The master data source of the host dataset: its "DataSource" property, else its
    // "MasterSource"; none when it has neither or there is no dataset.
    DB_RTTI::TDataSource MasterDataSource();
    void SetMasterDataSource(DB_RTTI::TDataSource source);

    void Edit() override;
    void Insert() override;
    void Delete();
    void Post() override;

    // ---- field readers ----
    rtl::Variant GetFieldValue(const rtl::String &fieldName) override;
    rtl::String GetFieldAsString(const rtl::String &fieldName) override;
    double GetFieldAsDouble(const rtl::String &fieldName) override;
    KxGUID GetFieldAsGUID(const rtl::String &fieldName) override;
    bool GetFieldIsNull(const rtl::String &fieldName) override;
    bool GetFieldIsCalculated(const rtl::String &fieldName) override;
    engine::TAlignment GetFieldAlignment(const rtl::String &fieldName) override;
    int32_t GetFieldDisplayWidth(const rtl::String &fieldName) override;
    int32_t GetFieldSize(const rtl::String &fieldName) override;
    engine::TppDataType GetFieldDataType(const rtl::String &fieldName) override;
    void GetFieldAsStream(const rtl::String &fieldName, rtl::TStream &dest) override;
    // Kept by an image component named "TppDBPipeline_GetFieldAsPicture" that the pipeline
    // owns and reuses.
    engine::TppPicture *GetFieldAsPicture(const rtl::String &fieldName) override;
    void SetFieldFromStream(const rtl::String &fieldName, rtl::TStream &source) override;
    void SetFieldValue(const rtl::String &fieldName, const rtl::Variant &value) override;
    // Always searched from the first record; a text key longer than the field is cut to the
    // field's size. Only the case-insensitive and partial-key options are passed on.
    bool Locate(const rtl::String &fieldName, const rtl::Variant &keyValue,
                engine::TppLocateOptions options) override;
    rtl::String GetDataSetName() override;
    // An error while listing gives an empty list.
    void GetFieldNames(rtl::TStrings &list) override;

    // The field of that name through the field data link (null when the look-up fails).
    DB_RTTI::TField FindFieldThroughLink(const rtl::String &fieldName);

  protected:
    void OpenDataSet() override;
    void CloseDataSet() override;
    bool IsDataSetActive() override;
    void GotoFirstRecord() override;
    void GotoNextRecord() override;
    void GotoLastRecord() override;
    void GotoPriorRecord() override;
    int32_t MoveRecordBy(int32_t distance) override;
    bool CheckBOF() override;
    bool CheckEOF() override;
    int32_t SourceRecordNo() override { return KX_GetRecNo(); }
    void *GetBookmarkValue() override;
    void GotoBookmarkValue(void *bookmark, int32_t traversalCount) override;
    void FreeBookmarkValue(void *bookmark) override;
    bool BookmarkValueValid(void *bookmark) override;
    int32_t CompareBookmarkValues(void *a, void *b) override;

  private:
    static void KXRB_CALL linkActiveChanged(void *self, void *sender);
    static void KXRB_CALL linkDataSetChanged(void *self, void *sender);
    void activeChanged();
    void dataSetChanged();
    // The master-source property the host dataset has ("DataSource", else "MasterSource").
    const char16_t *masterSourceProperty(DB_RTTI::TDataSet ds);
    // The data type of a field whose definition (null when none) was already looked up: the
    // definition's type when known, else the host field's.
    engine::TppDataType dataTypeOf(engine::TppField *def, const rtl::String &fieldName);

    DB_RTTI::TPipelineLink m_dataLink = nullptr;
    DB_RTTI::TDataSource m_dataSource = nullptr;
    DB_RTTI::TDataSet m_dataSet = nullptr;
    DB_RTTI::TFieldDataLink m_fieldDataLink = nullptr;
    bool m_openDataSource = true;
    bool m_bookmarksExist = false;
    bool m_closeDataSource = false;
    bool m_refreshAfterPost = false;
    // The handler records whose addresses the link holds; they live as long as the link.
    KxMethod m_onActiveChanged{};
    KxMethod m_onDataSetChanged{};
};
