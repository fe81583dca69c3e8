// Data pipelines: the engine's uniform view of a record source.
//
// A report never touches a dataset directly; it walks a pipeline (First, Next until Eof) and
// asks it for field values by field name. TppDataPipeline keeps what every pipeline shares:
// the field definitions, the traversal state (Bof, Eof, the record number and the traversal
// count), bookmarks that remember where the traversal was, the link of a detail pipeline to
// its master (master-field links), the range settings and the events. A concrete pipeline
// (the in-memory one here, the database pipeline of the library over host datasets) supplies
// the protected steps: open and close its source, move, answer Bof/Eof, and read fields.
//
// A detail pipeline with a master and master-field links is positioned on the first record
// that matches the master's current record when its traversal starts, and its traversal ends
// at the first record that no longer matches (the detail data is expected in master order,
// which a linked host query gives by itself).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/streaming/OrdinalRange.h"
#include "kxrb/rbmgr.h"
#include "rtl/exceptions.h"
#include "rtl/streams.h"
#include "rtl/tcollection.h"
#include "rtl/tcomponent.h"
#include "rtl/tstrings.h"
#include "rtl/ustring.h"
#include "rtl/variant.h"

namespace engine
{

class TppDataPipeline;
class TppPicture;

using TppDataType = ::TppDataType;

// The pipeline's data error: a source that cannot be opened, a field that does not exist.
RTL_DECLARE_EXCEPTION(EDataError, rtl::Exception);

enum TAlignment : int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// Where a traversal starts and where it stops.
enum TppRangeBeginType : int32_t { rbFirstRecord = 0, rbCurrentRecord = 1 };
enum TppRangeEndType : int32_t { reLastRecord = 0, reCurrentRecord = 1, reCount = 2 };
ENGINE_ORDINAL_RANGE(TAlignment, taCenter);
ENGINE_ORDINAL_RANGE(TppRangeBeginType, rbCurrentRecord);
ENGINE_ORDINAL_RANGE(TppRangeEndType, reCount);

// Locate options, as a bit set (bit 0 case-insensitive, bit 1 partial key).
enum : uint8_t { ppLocateCaseInsensitive = 1, ppLocatePartialKey = 2 };
using TppLocateOptions = uint8_t;

using TppNotifyEvent = std::function<void(rtl::TObject *sender)>;

// A field of a pipeline: its name in the source, the name shown to the user and what the
// engine needs to lay it out and link it.
class TppField : public rtl::TComponent
{
    RTL_CLASS(TppField)
  public:
    explicit TppField(rtl::TComponent *owner = nullptr);
    ~TppField() override;

    TppDataPipeline *DataPipeline() const { return m_pipeline; }
    void SetDataPipeline(TppDataPipeline *pipeline);
    int32_t Index() const; // position in the pipeline's field list, -1 without pipeline

    const rtl::String &FieldName() const { return m_fieldName; }
    void SetFieldName(const rtl::String &v);
    // The alias falls back to the field name when it was never set.
    rtl::String FieldAlias() const { return m_fieldAlias.isEmpty() ? m_fieldName : m_fieldAlias; }
    void SetFieldAlias(const rtl::String &v) { m_fieldAlias = v; }
    TppDataType DataType() const { return m_dataType; }
    void SetDataType(TppDataType v) { m_dataType = v; }
    int32_t DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int32_t v) { m_displayWidth = v; }
    int32_t FieldLength() const { return m_fieldLength; }
    void SetFieldLength(int32_t v) { m_fieldLength = v; }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment v) { m_alignment = v; }
    bool Linkable() const { return m_linkable; }
    void SetLinkable(bool v) { m_linkable = v; }
    bool Searchable() const { return m_searchable; }
    void SetSearchable(bool v) { m_searchable = v; }
    bool Sortable() const { return m_sortable; }
    void SetSortable(bool v) { m_sortable = v; }
    // True for a field the pipeline made from its source (not defined by the user).
    bool AutoCreated() const { return m_autoCreated; }
    void SetAutoCreated(bool v) { m_autoCreated = v; }

    // The value of this field on the pipeline's current record.
    rtl::Variant Value() const;
    rtl::String AsString() const;

    bool HasParent() const override { return m_pipeline != nullptr; }
    rtl::TComponent *GetParentComponent() const override;

  private:
    TppDataPipeline *m_pipeline = nullptr;
    rtl::String m_fieldName;
    rtl::String m_fieldAlias;
    TppDataType m_dataType = dtString;
    int32_t m_displayWidth = 0;
    int32_t m_fieldLength = 0;
    TAlignment m_alignment = taLeftJustify;
    bool m_linkable = true;
    bool m_searchable = true;
    bool m_sortable = true;
    bool m_autoCreated = false;
};

// One link of a detail pipeline to its master: the detail record belongs to the master
// record when the detail field's value equals the master field's value.
class TppMasterFieldLink : public rtl::TCollectionItem
{
    RTL_CLASS(TppMasterFieldLink)
  public:
    explicit TppMasterFieldLink(rtl::TCollection *collection);

    const rtl::String &MasterFieldName() const { return m_masterFieldName; }
    void SetMasterFieldName(const rtl::String &v) { m_masterFieldName = v; }
    const rtl::String &DetailFieldName() const { return m_detailFieldName; }
    void SetDetailFieldName(const rtl::String &v) { m_detailFieldName = v; }
    rtl::String DisplayName() const override;
    void Assign(rtl::TPersistent *source) override;

  private:
    rtl::String m_masterFieldName;
    rtl::String m_detailFieldName;
};

class TppMasterFieldLinks : public rtl::TCollection
{
    RTL_CLASS(TppMasterFieldLinks)
  public:
    TppMasterFieldLinks();
    TppMasterFieldLink *Items(int index) const;
    TppMasterFieldLink *Add(const rtl::String &masterFieldName, const rtl::String &detailFieldName);
};

// Where a traversal was: the source's own bookmark plus the engine's counters.
struct TppBookmark {
    void *value = nullptr; // the source's bookmark (owned until FreeBookmark)
    int32_t recordNo = 0;
    int32_t traversalCount = 0;
    bool bof = true;
    bool eof = true;
    explicit operator bool() const { return value != nullptr || recordNo != 0; }
};

class TppDataPipeline : public rtl::TComponent
{
    RTL_CLASS(TppDataPipeline)
  public:
    explicit TppDataPipeline(rtl::TComponent *owner = nullptr);
    ~TppDataPipeline() override;

    // ---- identity ----
    // The name shown in the designer and used by report code; the component name when empty.
    rtl::String UserName() const { return m_userName.isEmpty() ? Name() : m_userName; }
    void SetUserName(const rtl::String &v) { m_userName = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    // Fields are built from the source at each open (true) or are the ones defined (false).
    bool AutoCreateFields() const { return m_autoCreateFields; }
    void SetAutoCreateFields(bool v) { m_autoCreateFields = v; }

    // ---- fields ----
    int32_t FieldCount() const { return int32_t(m_fields.size()); }
    TppField *Fields(int32_t index) const;                        // EListError on a bad index
    TppField *FieldByName(std::u16string_view fieldName) const;   // null when unknown
    TppField *FieldByFieldAlias(std::u16string_view alias) const; // null when unknown
    TppField *AddField(const rtl::String &fieldName, TppDataType type, int32_t displayWidth = 0,
                       int32_t fieldLength = 0);
    void RemoveField(TppField *field);
    void FreeFields();
    // Builds the field list from the source's field names (auto-created fields only).
    void RebuildFields();

    // ---- opening ----
    void Open();
    void Close();
    bool Active();

    // ---- traversal ----
    void First();
    void Next();
    void Last();
    void Prior();
    int32_t MoveBy(int32_t distance); // rows actually moved
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    // The engine's record number: 1 on the first record of the source, 0 before any.
    int32_t RecordNo() const { return m_recordNo; }
    // Records moved over with Next since the traversal started with First.
    int32_t TraversalCount() const { return m_traversalCount; }
    // True when the source has no records (its Bof and Eof are both true).
    bool HasNoRecords();

    // ---- fields of the current record ----
    virtual rtl::Variant GetFieldValue(const rtl::String &fieldName);
    virtual rtl::String GetFieldAsString(const rtl::String &fieldName); // display text
    virtual double GetFieldAsDouble(const rtl::String &fieldName);
    virtual KxGUID GetFieldAsGUID(const rtl::String &fieldName);
    virtual bool GetFieldIsNull(const rtl::String &fieldName);
    virtual bool GetFieldIsCalculated(const rtl::String &fieldName);
    virtual TAlignment GetFieldAlignment(const rtl::String &fieldName);
    virtual int32_t GetFieldDisplayWidth(const rtl::String &fieldName);
    virtual int32_t GetFieldSize(const rtl::String &fieldName);
    virtual TppDataType GetFieldDataType(const rtl::String &fieldName);
    // Blob and picture contents written at dest's position.
    virtual void GetFieldAsStream(const rtl::String &fieldName, rtl::TStream &dest);
    // The field's content as a picture (owned by the pipeline, replaced by the next call);
    // null when the field holds no picture of a known kind.
    virtual TppPicture *GetFieldAsPicture(const rtl::String &fieldName);
    virtual void SetFieldFromStream(const rtl::String &fieldName, rtl::TStream &source);
    virtual void SetFieldValue(const rtl::String &fieldName, const rtl::Variant &value);
    // Writing a record: Edit before changing the current one, Insert to add one (it becomes
    // current), Post to keep the changes. A pipeline that writes its values straight into
    // its rows needs no Edit or Post; one that cannot add records refuses Insert.
    virtual void Edit() {}
    virtual void Insert();
    virtual void Post() {}
    virtual bool Locate(const rtl::String &fieldName, const rtl::Variant &keyValue,
                        TppLocateOptions options);
    virtual rtl::String GetDataSetName();
    // The source's field names, in order.
    virtual void GetFieldNames(rtl::TStrings &list);

    // ---- reads shared by the components that print one record ----
    // Active, asked of the source once per record position: every data-aware component of a
    // band asks it before it reads its field, on the same record.
    bool RecordActive();
    // GetFieldValue, read from the source once per record position and field name (spelled
    // the same): the text of a field and a total over it print from one read.
    rtl::Variant RecordFieldValue(const rtl::String &fieldName);

    // ---- bookmarks ----
    TppBookmark GetBookmark();
    void GotoBookmark(const TppBookmark &bookmark);
    void FreeBookmark(TppBookmark &bookmark);
    bool BookmarkValid(const TppBookmark &bookmark);
    int32_t CompareBookmarks(const TppBookmark &a, const TppBookmark &b);

    // ---- master and detail ----
    TppDataPipeline *MasterDataPipeline() const { return m_master; }
    void SetMasterDataPipeline(TppDataPipeline *master);
    TppMasterFieldLinks *MasterFieldLinks() const { return m_masterFieldLinks.get(); }
    void SetMasterFieldLinks(TppMasterFieldLinks *links); // copies the items
    // True when this is a detail pipeline with at least one link to a master.
    bool IsLinkedDetail() const;
    // Positions this detail on a record that matches the master's current record; false when
    // no link found one. Run at the start of a detail traversal when both are active.
    bool PositionLinkedDetail();
    // The pipelines that name this one as their master.
    const std::vector<TppDataPipeline *> &DetailPipelines() const { return m_details; }

    // ---- range and report settings ----
    TppRangeBeginType RangeBegin() const { return m_rangeBegin; }
    void SetRangeBegin(TppRangeBeginType v) { m_rangeBegin = v; }
    TppRangeEndType RangeEnd() const { return m_rangeEnd; }
    void SetRangeEnd(TppRangeEndType v) { m_rangeEnd = v; }
    int32_t RangeEndCount() const { return m_rangeEndCount; }
    void SetRangeEndCount(int32_t v) { m_rangeEndCount = v; }
    // A detail without records suppresses its master's record in the report.
    bool SkipWhenNoRecords() const { return m_skipWhenNoRecords; }
    void SetSkipWhenNoRecords(bool v) { m_skipWhenNoRecords = v; }

    // ---- events ----
    TppNotifyEvent OnOpen, OnClose, OnFirst, OnNext, OnLast, OnPrior;
    TppNotifyEvent OnRecordPositionChange; // after any move of the current record
    TppNotifyEvent OnTraversal;            // after First and every Next that found a record

  protected:
    // ---- steps of a concrete pipeline ----
    virtual void OpenDataSet() {}
    virtual void CloseDataSet() {}
    virtual bool IsDataSetActive() { return false; }
    virtual void GotoFirstRecord() {}
    virtual void GotoNextRecord() {}
    virtual void GotoLastRecord() {}
    virtual void GotoPriorRecord() {}
    virtual int32_t MoveRecordBy(int32_t distance);
    virtual bool CheckBOF() { return true; }
    virtual bool CheckEOF() { return true; }
    // The source's own 1-based number of the current record (0 when not known); the linked
    // detail positioning adds its change to the engine's record number.
    virtual int32_t SourceRecordNo() { return 0; }
    virtual void *GetBookmarkValue() { return nullptr; }
    // Positions on bookmark; traversalCount is what the bookmark recorded.
    virtual void GotoBookmarkValue(void *bookmark, int32_t traversalCount);
    virtual void FreeBookmarkValue(void *) {}
    virtual bool BookmarkValueValid(void *bookmark) { return bookmark != nullptr; }
    virtual int32_t CompareBookmarkValues(void *a, void *b);

    // Re-reads Bof and Eof from the source (and the master range) and announces the record
    // position change.
    void UpdateState();
    // Forgets the traversal (the source closed or changed under the pipeline).
    void ResetState();
    // Whether the source had no records when the state was last read (field readers use it
    // instead of asking the source again for every value).
    bool NoRecords() const { return m_noRecords; }
    void RecordPositionChanged();
    // Forgets what RecordActive and RecordFieldValue keep: the record moved or was written,
    // or the source changed under the pipeline. Every move of the pipeline does it.
    void ForgetRecordReads();
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;

    // For field readers: the field definition (null when unknown).
    TppField *definedField(std::u16string_view fieldName) const { return FieldByName(fieldName); }

  private:
    friend class TppField;
    bool currentDetailMatchesMaster();
    void detachFromMaster();
    void fire(const TppNotifyEvent &event);

    rtl::String m_userName;
    bool m_visible = true;
    bool m_autoCreateFields = true;
    std::vector<TppField *> m_fields;
    std::unique_ptr<TppMasterFieldLinks> m_masterFieldLinks;
    TppDataPipeline *m_master = nullptr;
    std::vector<TppDataPipeline *> m_details;
    TppRangeBeginType m_rangeBegin = rbFirstRecord;
    TppRangeEndType m_rangeEnd = reLastRecord;
    int32_t m_rangeEndCount = 0;
    bool m_skipWhenNoRecords = false;

    struct RecordRead {
        rtl::String fieldName;
        rtl::Variant value;
    };
    std::vector<RecordRead> m_recordReads;
    int8_t m_recordActive = -1; // -1: not asked on this record

    // Fields lately found by FieldByName under their exact names, by where the asked name's
    // text lies (a component asks with the same name text every record), the oldest replaced
    // first. A hit still compares the text, so a freed and reused address cannot answer a
    // wrong field; any change to the fields or their names forgets them all.
    struct FieldLookup {
        const char16_t *name = nullptr;
        TppField *field = nullptr;
    };
    static constexpr size_t kFieldLookups = 8;
    mutable FieldLookup m_fieldLookups[kFieldLookups];
    mutable size_t m_nextFieldLookup = 0; // the entry replaced next
    mutable size_t m_lastFieldLookup = 0; // the entry last found or made
    void forgetFieldLookups();
    bool m_opened = false;
    bool m_rebuilding = false;
    bool m_bof = true;
    bool m_eof = true;
    bool m_noRecords = true;
    bool m_rangeEnded = false;
    int32_t m_recordNo = 0;
    int32_t m_traversalCount = 0;
};

// The display text of a value as pipelines give it (numbers without grouping, dates in the
// thread's short date format).
rtl::String ppValueToText(const rtl::Variant &value, TppDataType type);

// Registers the pipeline classes with the class registry (called once by the engine).
void RegisterPipelineClasses();

} // namespace engine
