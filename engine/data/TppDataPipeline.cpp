// The pipeline base: fields, traversal state, bookmarks, master-field links and events.
#include "engine/data/TppDataPipeline.h"

#include <algorithm>

#include "engine/data/PublishedAccessors.h"
#include "engine/data/TppMemoryPipeline.h"
#include "engine/data/TppPicture.h"
#include "engine/registry/EngineHooks.h"
#include "rtl/classregistry.h"
#include "rtl/currency.h"
#include "rtl/datetime.h"
#include "rtl/format.h"
#include "rtl/numconv.h"
#include "rtl/textscan.h"

namespace engine
{

using namespace detail;

// ---- class descriptors ------------------------------------------------------------------------

RTL_DEFINE_CLASS(TppField, rtl::TComponent, u"ppDB", [](kxrb::ClassBuilder &b) {
    using F = TppField;
    b.property(u"FieldName", kxtString, &getText<F, &F::FieldName>, &setText<F, &F::SetFieldName>);
    b.property(u"FieldAlias", kxtString, &getText<F, &F::FieldAlias>,
               &setText<F, &F::SetFieldAlias>);
    // Enumerations cross the descriptor as 32-bit ordinals: getOrd widens the getter's result and
    // setOrd passes the incoming number through ordinalAs for the enumeration. The plain integer
    // properties below use the same pair with int32_t as their type.
    b.property(u"DataType", kxtEnum, &getOrd<F, &F::DataType>,
               &setOrd<F, TppDataType, &F::SetDataType>);
    b.property(u"DisplayWidth", kxtInteger, &getOrd<F, &F::DisplayWidth>,
               &setOrd<F, int32_t, &F::SetDisplayWidth>);
    b.property(u"FieldLength", kxtInteger, &getOrd<F, &F::FieldLength>,
               &setOrd<F, int32_t, &F::SetFieldLength>);
    b.property(u"Alignment", kxtEnum, &getOrd<F, &F::Alignment>,
               &setOrd<F, TAlignment, &F::SetAlignment>);
    b.property(u"Linkable", kxtBoolean, &getFlag<F, &F::Linkable>, &setFlag<F, &F::SetLinkable>);
    b.property(u"Searchable", kxtBoolean, &getFlag<F, &F::Searchable>,
               &setFlag<F, &F::SetSearchable>);
    b.property(u"Sortable", kxtBoolean, &getFlag<F, &F::Sortable>, &setFlag<F, &F::SetSortable>);
})

RTL_DEFINE_CLASS(TppMasterFieldLink, rtl::TCollectionItem, u"ppDB", [](kxrb::ClassBuilder &b) {
    using L = TppMasterFieldLink;
    b.property(u"MasterFieldName", kxtString, &getText<L, &L::MasterFieldName>,
               &setText<L, &L::SetMasterFieldName>);
    b.property(u"DetailFieldName", kxtString, &getText<L, &L::DetailFieldName>,
               &setText<L, &L::SetDetailFieldName>);
})

RTL_DEFINE_CLASS(TppMasterFieldLinks, rtl::TCollection, u"ppDB", nullptr)

RTL_DEFINE_CLASS(TppDataPipeline, rtl::TComponent, u"ppDB", [](kxrb::ClassBuilder &b) {
    using P = TppDataPipeline;
    b.property(u"UserName", kxtString, &getText<P, &P::UserName>, &setText<P, &P::SetUserName>);
    b.property(u"Visible", kxtBoolean, &getFlag<P, &P::Visible>, &setFlag<P, &P::SetVisible>);
    b.property(u"AutoCreateFields", kxtBoolean, &getFlag<P, &P::AutoCreateFields>,
               &setFlag<P, &P::SetAutoCreateFields>);
    // The setter thunk casts the incoming object with dynamic_cast, so an object that is not a
    // TppDataPipeline arrives as null and clears the master.
    b.property(u"MasterDataPipeline", kxtObject, &getObject<P, &P::MasterDataPipeline>,
               &setObject<P, TppDataPipeline, &P::SetMasterDataPipeline>);
    // A null or an object of another class empties the existing links; the collection object
    // itself is never replaced, see SetMasterFieldLinks.
    b.property(u"MasterFieldLinks", kxtObject, &getObject<P, &P::MasterFieldLinks>,
               &setObject<P, TppMasterFieldLinks, &P::SetMasterFieldLinks>);
    b.property(u"RangeBegin", kxtEnum, &getOrd<P, &P::RangeBegin>,
               &setOrd<P, TppRangeBeginType, &P::SetRangeBegin>);
    b.property(u"RangeEnd", kxtEnum, &getOrd<P, &P::RangeEnd>,
               &setOrd<P, TppRangeEndType, &P::SetRangeEnd>);
    // Next reads this count only while RangeEnd is reCount, and takes a value below 1 as 1.
    b.property(u"RangeEndCount", kxtInteger, &getOrd<P, &P::RangeEndCount>,
               &setOrd<P, int32_t, &P::SetRangeEndCount>);
    b.property(u"SkipWhenNoRecords", kxtBoolean, &getFlag<P, &P::SkipWhenNoRecords>,
               &setFlag<P, &P::SetSkipWhenNoRecords>);
})

// ---- TppField ---------------------------------------------------------------------------------

TppField::TppField(rtl::TComponent *owner) : rtl::TComponent(owner)
{
    // A field made inside a pipeline (by the streaming reader) joins that pipeline.
    if (auto *p = dynamic_cast<TppDataPipeline *>(owner))
        SetDataPipeline(p);
}

TppField::~TppField()
{
    // Leaving the pipeline here takes this field out of the pipeline's list and drops its lookup
    // entries, so neither keeps a pointer to a destroyed field.
    SetDataPipeline(nullptr);
}

void TppField::SetDataPipeline(TppDataPipeline *pipeline)
{
    // Setting the same pipeline again must change nothing: going on would move the field to the
    // end of the list and change its Index.
    if (pipeline == m_pipeline)
        return;
    if (m_pipeline) {
        // The lookups hold raw field pointers, so they are dropped before the field leaves;
        // otherwise FieldByName could hand out a field that is no longer in this pipeline.
        m_pipeline->forgetFieldLookups();
        auto &v = m_pipeline->m_fields;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    m_pipeline = pipeline;
    if (m_pipeline) {
        m_pipeline->forgetFieldLookups();
        m_pipeline->m_fields.push_back(this);
    }
}

void TppField::SetFieldName(const rtl::String &v)
{
    m_fieldName = v;
    // A lookup entry stands for the field found under a name, so a rename drops them all and the
    // next FieldByName searches the list afresh.
    if (m_pipeline)
        m_pipeline->forgetFieldLookups();
}

int32_t TppField::Index() const
{
    if (!m_pipeline)
        return -1;
    const auto &v = m_pipeline->m_fields;
    auto it = std::find(v.begin(), v.end(), this);
    // The index is the position in the pipeline's list, so it shifts when an earlier field leaves.
    // A field without a pipeline answers -1.
    return it == v.end() ? -1 : int32_t(it - v.begin());
}

rtl::Variant TppField::Value() const
{
    return m_pipeline ? m_pipeline->GetFieldValue(m_fieldName) : rtl::Variant();
}

rtl::String TppField::AsString() const
{
    return m_pipeline ? m_pipeline->GetFieldAsString(m_fieldName) : rtl::String();
}

rtl::TComponent *TppField::GetParentComponent() const
{
    return m_pipeline;
}

// ---- master-field links -----------------------------------------------------------------------

TppMasterFieldLink::TppMasterFieldLink(rtl::TCollection *collection)
    : rtl::TCollectionItem(collection)
{
}

rtl::String TppMasterFieldLink::DisplayName() const
{
    return m_masterFieldName + u" = " + m_detailFieldName;
}

void TppMasterFieldLink::Assign(rtl::TPersistent *source)
{
    if (auto *l = dynamic_cast<TppMasterFieldLink *>(source)) {
        m_masterFieldName = l->m_masterFieldName;
        m_detailFieldName = l->m_detailFieldName;
        return;
    }
    // A source of another class is left to the base class, which decides what to do with it.
    rtl::TCollectionItem::Assign(source);
}

TppMasterFieldLinks::TppMasterFieldLinks()
    : rtl::TCollection(&rtl::TCollection::factoryOf<TppMasterFieldLink>)
{
}

TppMasterFieldLink *TppMasterFieldLinks::Items(int index) const
{
    return static_cast<TppMasterFieldLink *>(rtl::TCollection::Items(index));
}

TppMasterFieldLink *TppMasterFieldLinks::Add(const rtl::String &masterFieldName,
                                             const rtl::String &detailFieldName)
{
    auto *l = static_cast<TppMasterFieldLink *>(rtl::TCollection::Add());
    l->SetMasterFieldName(masterFieldName);
    l->SetDetailFieldName(detailFieldName);
    return l;
}

// ---- TppDataPipeline: fields ------------------------------------------------------------------

TppDataPipeline::TppDataPipeline(rtl::TComponent *owner)
    : rtl::TComponent(owner), m_masterFieldLinks(std::make_unique<TppMasterFieldLinks>())
{
}

TppDataPipeline::~TppDataPipeline()
{
    detachFromMaster();
    // The loops run over copies because each call erases an entry from the very vector being
    // walked: d leaves m_details through detachFromMaster, and a field leaves m_fields through
    // SetDataPipeline.
    for (TppDataPipeline *d : std::vector<TppDataPipeline *>(m_details))
        d->SetMasterDataPipeline(nullptr);
    // Fields owned by another component only leave this list.
    for (TppField *f : std::vector<TppField *>(m_fields))
        f->SetDataPipeline(nullptr);
}

TppField *TppDataPipeline::Fields(int32_t index) const
{
    if (index < 0 || index >= FieldCount())
        throw rtl::EListError(rtl::Format(u"Pole o indeksie %d nie istnieje w potoku danych %s",
                                          {index, UserName()}));
    return m_fields[size_t(index)];
}

void TppDataPipeline::forgetFieldLookups()
{
    for (FieldLookup &l : m_fieldLookups)
        l = FieldLookup();
    m_nextFieldLookup = m_lastFieldLookup = 0;
}

// Three passes, cheapest first: the small table of recent hits, then an exact comparison over all
// fields, then the host's comparison of names. Returns null when none of them matches.
TppField *TppDataPipeline::FieldByName(std::u16string_view fieldName) const
{
    // Every entry is tried, so a band's few names all stay (a slot chosen by the address let
    // two of them push each other out on every record). The search starts at the entry last
    // found: a band asks its names in the same order every record, usually each twice (its
    // type, then its value), and the entries were made in that order.
    for (size_t i = 0; i < kFieldLookups; ++i) {
        // The index wraps around the table: with 4 entries and the last hit at 3, the order of
        // tries is 3, 0, 1, 2.
        const size_t at = (m_lastFieldLookup + i) % kFieldLookups;
        const FieldLookup &lookup = m_fieldLookups[at];
        // The address comparison rejects most entries cheaply, but it is not enough alone: the
        // same buffer may hold another name by the next call, so the text is compared too.
        if (lookup.name == fieldName.data() && lookup.field &&
            rtl::sameUnits(lookup.field->FieldName().view(), fieldName)) {
            m_lastFieldLookup = at;
            return lookup.field;
        }
    }
    // A name spelled exactly as a field's is that field under any comparison of names
    // (a pipeline's field names are unique), so the host's comparison, a call out of the
    // library for every field passed, is asked only for names spelled differently.
    for (TppField *f : m_fields)
        if (rtl::sameUnits(f->FieldName().view(), fieldName)) {
            m_lastFieldLookup = m_nextFieldLookup;
            // The table is filled as a ring, so once it is full a new name overwrites the entry
            // that was made longest ago.
            m_fieldLookups[m_nextFieldLookup] = {fieldName.data(), f};
            m_nextFieldLookup = (m_nextFieldLookup + 1) % kFieldLookups;
            return f;
        }
    // A hit in this pass is not stored: the table compares spellings exactly, so an entry for a
    // name spelled differently from its field's would never match.
    for (TppField *f : m_fields)
        if (sameName(f->FieldName(), fieldName))
            return f;
    return nullptr;
}

TppField *TppDataPipeline::FieldByFieldAlias(std::u16string_view alias) const
{
    // The first field in list order wins when several share an alias.
    for (TppField *f : m_fields)
        if (sameName(f->FieldAlias(), alias))
            return f;
    return nullptr;
}

TppField *TppDataPipeline::AddField(const rtl::String &fieldName, TppDataType type,
                                    int32_t displayWidth, int32_t fieldLength)
{
    // The constructor finds that its owner is a pipeline and joins the list by itself, so nothing
    // is appended here. The pipeline also owns the field, which is what lets RemoveField free it.
    auto *f = new TppField(this);
    f->SetFieldName(fieldName);
    f->SetDataType(type);
    f->SetDisplayWidth(displayWidth);
    f->SetFieldLength(fieldLength);
    if (type == dtInteger || type == dtLongint || type == dtSingle || type == dtDouble ||
        type == dtExtended || type == dtCurrency || type == dtLargeInt)
        f->SetAlignment(taRightJustify);
    return f;
}

void TppDataPipeline::RemoveField(TppField *field)
{
    if (field && field->DataPipeline() == this) {
        // The field leaves the list first and is then freed only if this pipeline owns it. A field
        // owned by another component lives on without a pipeline; null and fields of other
        // pipelines are ignored.
        field->SetDataPipeline(nullptr);
        if (field->Owner() == this)
            field->Free();
    }
}

void TppDataPipeline::FreeFields()
{
    // RemoveField erases from m_fields, so the loop needs a copy of the list.
    for (TppField *f : std::vector<TppField *>(m_fields))
        RemoveField(f);
}

// Replaces the automatically created fields by what the source reports now. Fields added by hand
// stay, with their settings, and a reported name they already cover is skipped. Does nothing while
// AutoCreateFields is off.
void TppDataPipeline::RebuildFields()
{
    // Asking a source for a field's type may open it, and opening rebuilds the fields.
    if (!m_autoCreateFields || m_rebuilding)
        return;
    m_rebuilding = true;
    // The guard clears the flag on every way out, including an exception from the source; a flag
    // left set would turn all later rebuilds into no-ops.
    struct Guard {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{m_rebuilding};
    for (TppField *f : std::vector<TppField *>(m_fields))
        if (f->AutoCreated())
            RemoveField(f);
    rtl::TStringList names;
    GetFieldNames(names);
    for (int i = 0; i < names.Count(); ++i) {
        if (FieldByName(names[i]))
            continue;
        // The type is asked after the field exists only as a name: the source answers it.
        TppField *f = AddField(names[i], dtNotKnown);
        // The mark is what makes the next rebuild remove this field. AddField leaves it to the
        // caller, so fields added elsewhere are not swept away unless they are marked too.
        f->SetAutoCreated(true);
        TppDataType t = GetFieldDataType(names[i]);
        f->SetDataType(t);
        // AddField was given dtNotKnown and so could not choose the alignment; the choice is
        // repeated here with the real type.
        if (t == dtInteger || t == dtLongint || t == dtSingle || t == dtDouble || t == dtExtended ||
            t == dtCurrency || t == dtLargeInt)
            f->SetAlignment(taRightJustify);
        f->SetDisplayWidth(GetFieldDisplayWidth(names[i]));
        f->SetFieldLength(GetFieldSize(names[i]));
    }
}

// ---- opening ----------------------------------------------------------------------------------

void TppDataPipeline::Open()
{
    // Runs even when the pipeline turns out to be open already, so values and the active state
    // remembered from an earlier record are read again.
    ForgetRecordReads();
    // A source opened by someone else still needs the pipeline's own opening steps.
    if (m_opened && Active())
        return;
    OpenDataSet();
    // Set before the fields are rebuilt and the position is read, so an Open called again from
    // those steps returns early as long as the source is active.
    m_opened = true;
    if (m_autoCreateFields)
        RebuildFields();
    m_traversalCount = 0;
    m_rangeEnded = false;
    m_bof = CheckBOF();
    m_eof = CheckEOF();
    // A source that is at its beginning and its end at once has no records. The record number is
    // then 0, otherwise numbering starts at 1.
    m_noRecords = m_bof && m_eof;
    m_recordNo = m_noRecords ? 0 : 1;
    fire(OnOpen);
}

void TppDataPipeline::Close()
{
    if (!m_opened)
        return;
    // Cleared before the source closes, so a Close called again from CloseDataSet or from an
    // OnClose handler returns at once. OnClose fires after the reset and its handlers see the
    // closed state.
    m_opened = false;
    CloseDataSet();
    ResetState();
    fire(OnClose);
}

void TppDataPipeline::ResetState()
{
    ForgetRecordReads();
    // A closed pipeline looks like an empty one: with both ends set, Next and Prior return without
    // touching the source.
    m_bof = m_eof = m_noRecords = true;
    m_rangeEnded = false;
    m_recordNo = 0;
    m_traversalCount = 0;
}

bool TppDataPipeline::Active()
{
    return IsDataSetActive();
}

// ---- traversal --------------------------------------------------------------------------------

bool TppDataPipeline::HasNoRecords()
{
    return CheckBOF() && CheckEOF();
}

void TppDataPipeline::First()
{
    // An ended range belongs to the previous traversal. It has to be cleared before UpdateState,
    // which would otherwise report the end on the first record.
    m_rangeEnded = false;
    if (m_rangeBegin != rbCurrentRecord)
        GotoFirstRecord();
    m_noRecords = HasNoRecords();
    // With rbCurrentRecord the source was not moved, so its number is kept, raised to 1 if it was
    // still 0; in the other cases numbering restarts at 1.
    m_recordNo = m_noRecords ? 0 : (m_rangeBegin == rbCurrentRecord ? std::max(m_recordNo, 1) : 1);
    m_traversalCount = 0;
    // A detail starts on the first record of its master's record; none means no records.
    if (IsLinkedDetail() && Active() && m_master->Active() && !m_noRecords) {
        // Ending the range makes UpdateState set m_eof although the source itself may have rows. A
        // loop over this detail then runs zero times, and OnTraversal does not fire.
        if (!PositionLinkedDetail())
            m_rangeEnded = true;
    }
    UpdateState();
    fire(OnFirst);
    if (!m_eof)
        fire(OnTraversal);
}

void TppDataPipeline::Next()
{
    if (m_eof)
        return;
    // The source moves first and the range is judged on the record it lands on, so when a range
    // ends the source already stands one record beyond it.
    GotoNextRecord();
    // Once moved forward a source is past its beginning: only the end needs asking.
    m_bof = false;
    if (CheckEOF()) {
        // The record number is not raised here: after 3 records it stays 3, which is the count of
        // records passed and not the position behind them.
        m_eof = true;
        RecordPositionChanged();
        fire(OnNext);
        return;
    }
    ++m_recordNo;
    // Counts the steps since First. With RangeEndCount 3 the steps onto records 2 and 3 give 1 and
    // 2, and the step onto record 4 gives 3 and ends the range, so exactly records 1 to 3 are
    // traversed.
    ++m_traversalCount;
    if (m_rangeEnd == reCurrentRecord)
        m_rangeEnded = true;
    else if (m_rangeEnd == reCount && m_traversalCount >= std::max(m_rangeEndCount, 1))
        m_rangeEnded = true;
    else if (IsLinkedDetail() && m_master->Active() && !currentDetailMatchesMaster())
        m_rangeEnded = true;
    m_eof = m_rangeEnded;
    // Remembered values are dropped before any event fires, so a handler reading through
    // RecordFieldValue gets the new record and not the one just left.
    RecordPositionChanged();
    fire(OnNext);
    if (!m_eof)
        fire(OnTraversal);
}

void TppDataPipeline::Last()
{
    GotoLastRecord();
    m_rangeEnded = false;
    // The source's own number is taken only if it knows one; for 0 or less the previous number
    // stays.
    const int32_t n = SourceRecordNo();
    if (n > 0)
        m_recordNo = n;
    UpdateState();
    fire(OnLast);
}

void TppDataPipeline::Prior()
{
    if (m_bof)
        return;
    GotoPriorRecord();
    if (!CheckBOF() || m_recordNo > 1) {
        m_recordNo = std::max(m_recordNo - 1, m_noRecords ? 0 : 1);
        m_traversalCount = std::max(m_traversalCount - 1, 0);
    }
    // Stepping back reopens a range that had ended; otherwise UpdateState would keep reporting the
    // end.
    m_rangeEnded = false;
    UpdateState();
    fire(OnPrior);
}

int32_t TppDataPipeline::MoveBy(int32_t distance)
{
    if (distance == 0)
        return 0;
    const int32_t moved = MoveRecordBy(distance);
    // The number follows the steps really made, not those asked for, and never drops below 1 while
    // there are records.
    m_recordNo = std::max(m_recordNo + moved, m_noRecords ? 0 : 1);
    m_traversalCount = std::max(m_traversalCount + moved, 0);
    m_rangeEnded = false;
    UpdateState();
    return moved;
}

// Moves step by step and returns the signed number of steps that did not run into an end. On the
// first of 3 rows, a distance of 5 counts the steps to rows 2 and 3; the step that reaches the end
// is not counted, so the result is 2.
int32_t TppDataPipeline::MoveRecordBy(int32_t distance)
{
    int32_t moved = 0;
    for (; distance > 0 && !CheckEOF(); --distance) {
        GotoNextRecord();
        if (!CheckEOF())
            ++moved;
    }
    for (; distance < 0 && !CheckBOF(); ++distance) {
        GotoPriorRecord();
        if (!CheckBOF())
            --moved;
    }
    return moved;
}

// Reads both ends from the source again and adds the pipeline's own end of range. Callers settle
// m_rangeEnded first, because m_eof is derived from it here.
void TppDataPipeline::UpdateState()
{
    m_bof = CheckBOF();
    const bool eof = CheckEOF();
    m_noRecords = m_bof && eof;
    m_eof = eof || m_rangeEnded;
    RecordPositionChanged();
}

void TppDataPipeline::RecordPositionChanged()
{
    ForgetRecordReads();
    fire(OnRecordPositionChange);
}

void TppDataPipeline::ForgetRecordReads()
{
    m_recordReads.clear();
    // -1 means not asked yet; RecordActive replaces it by 0 or 1 on the next call.
    m_recordActive = -1;
}

bool TppDataPipeline::RecordActive()
{
    if (m_recordActive < 0)
        m_recordActive = Active() ? 1 : 0;
    return m_recordActive != 0;
}

// Reads a field once per record: repeated calls answer from the remembered list until the position
// changes. The value of a field changed in the source meanwhile shows only after
// ForgetRecordReads.
rtl::Variant TppDataPipeline::RecordFieldValue(const rtl::String &fieldName)
{
    for (const RecordRead &r : m_recordReads)
        if (r.fieldName == fieldName)
            return r.value;
    rtl::Variant v = GetFieldValue(fieldName);
    // A band prints a handful of fields; a list that long is a component asking many names.
    if (m_recordReads.size() < 16)
        m_recordReads.push_back({fieldName, v});
    return v;
}

void TppDataPipeline::fire(const TppNotifyEvent &event)
{
    if (event)
        event(this);
}

// ---- field readers (the base answers from its field definitions) ------------------------------

rtl::Variant TppDataPipeline::GetFieldValue(const rtl::String &)
{
    return rtl::Variant();
}

rtl::String TppDataPipeline::GetFieldAsString(const rtl::String &fieldName)
{
    return ppValueToText(GetFieldValue(fieldName), GetFieldDataType(fieldName));
}

double TppDataPipeline::GetFieldAsDouble(const rtl::String &fieldName)
{
    rtl::Variant v = GetFieldValue(fieldName);
    // Empty, null and unconvertible values all count as 0, so a caller that must tell them from a
    // real zero asks GetFieldIsNull.
    if (v.isEmpty() || v.isNull())
        return 0;
    try {
        return v.toDouble();
    } catch (const rtl::Exception &) {
        return 0;
    }
}

KxGUID TppDataPipeline::GetFieldAsGUID(const rtl::String &)
{
    return KxGUID{};
}

bool TppDataPipeline::GetFieldIsNull(const rtl::String &fieldName)
{
    rtl::Variant v = GetFieldValue(fieldName);
    return v.isEmpty() || v.isNull();
}

bool TppDataPipeline::GetFieldIsCalculated(const rtl::String &)
{
    return false;
}

TAlignment TppDataPipeline::GetFieldAlignment(const rtl::String &fieldName)
{
    TppField *f = definedField(fieldName);
    return f ? f->Alignment() : taLeftJustify;
}

int32_t TppDataPipeline::GetFieldDisplayWidth(const rtl::String &fieldName)
{
    TppField *f = definedField(fieldName);
    return f ? f->DisplayWidth() : 0;
}

int32_t TppDataPipeline::GetFieldSize(const rtl::String &fieldName)
{
    TppField *f = definedField(fieldName);
    return f ? f->FieldLength() : 0;
}

TppDataType TppDataPipeline::GetFieldDataType(const rtl::String &fieldName)
{
    TppField *f = definedField(fieldName);
    return f ? f->DataType() : dtNotKnown;
}

void TppDataPipeline::GetFieldAsStream(const rtl::String &, rtl::TStream &) {}

// Loads the field's content into one image component that the pipeline owns and finds again by its
// name. The returned picture belongs to that component and the next call for any field loads into
// the same one. Null means no content or content that could not be loaded.
TppPicture *TppDataPipeline::GetFieldAsPicture(const rtl::String &fieldName)
{
    rtl::TMemoryStream content;
    GetFieldAsStream(fieldName, content);
    if (content.Size() == 0)
        return nullptr;
    auto *image = dynamic_cast<TppImageComponent *>(FindComponent(u"TppPipeline_Picture"));
    if (!image) {
        image = new TppImageComponent(this);
        image->SetName(u"TppPipeline_Picture");
    }
    // Writing the field left the position at the end of the stream; without going back the loader
    // would find nothing to read.
    content.SetPosition(0);
    if (!image->Picture()->LoadFromStream(content))
        return nullptr;
    return image->Picture();
}

void TppDataPipeline::SetFieldFromStream(const rtl::String &fieldName, rtl::TStream &)
{
    // The base has no way to write, so it refuses with an error instead of losing the change
    // silently. Insert and SetFieldValue do the same.
    throw EDataError(rtl::Format(u"Potok danych %s nie pozwala zmieniać wartości pola %s",
                                 {UserName(), fieldName}));
}

void TppDataPipeline::Insert()
{
    throw EDataError(rtl::Format(u"Potok danych %s nie pozwala dodawać rekordów", {UserName()}));
}

void TppDataPipeline::SetFieldValue(const rtl::String &fieldName, const rtl::Variant &)
{
    throw EDataError(rtl::Format(u"Potok danych %s nie pozwala zmieniać wartości pola %s",
                                 {UserName(), fieldName}));
}

bool TppDataPipeline::Locate(const rtl::String &, const rtl::Variant &, TppLocateOptions)
{
    // Finds nothing, so on a source that keeps this version a linked detail has records only if
    // its current record already matches the master.
    return false;
}

rtl::String TppDataPipeline::GetDataSetName()
{
    return rtl::String();
}

void TppDataPipeline::GetFieldNames(rtl::TStrings &list)
{
    list.Clear();
    for (TppField *f : m_fields)
        list.Add(f->FieldName());
}

// ---- bookmarks --------------------------------------------------------------------------------

TppBookmark TppDataPipeline::GetBookmark()
{
    TppBookmark b;
    b.value = GetBookmarkValue();
    b.recordNo = m_recordNo;
    b.traversalCount = m_traversalCount;
    b.bof = m_bof;
    b.eof = m_eof;
    return b;
}

// Puts the source back first and the counters after it, then derives the ends from the source. The
// stored bof is not used, since UpdateState asks for it again.
void TppDataPipeline::GotoBookmark(const TppBookmark &bookmark)
{
    GotoBookmarkValue(bookmark.value, bookmark.traversalCount);
    m_recordNo = bookmark.recordNo;
    m_traversalCount = bookmark.traversalCount;
    // The traversal state comes back with the record: an ended range stays ended.
    m_rangeEnded = bookmark.eof && !CheckEOF();
    UpdateState();
}

void TppDataPipeline::FreeBookmark(TppBookmark &bookmark)
{
    if (bookmark.value)
        FreeBookmarkValue(bookmark.value);
    // The whole bookmark is cleared, so freeing it a second time finds a null value and does
    // nothing.
    bookmark = TppBookmark{};
}

bool TppDataPipeline::BookmarkValid(const TppBookmark &bookmark)
{
    return BookmarkValueValid(bookmark.value);
}

int32_t TppDataPipeline::CompareBookmarks(const TppBookmark &a, const TppBookmark &b)
{
    return CompareBookmarkValues(a.value, b.value);
}

void TppDataPipeline::GotoBookmarkValue(void *, int32_t traversalCount)
{
    // Without bookmarks of its own a source is walked again from its first record.
    GotoFirstRecord();
    // The number of steps rebuilds the place: a count of 2 walks from the first record to the
    // third, stopping early if the source has become shorter.
    for (int32_t i = 0; i < traversalCount && !CheckEOF(); ++i)
        GotoNextRecord();
}

int32_t TppDataPipeline::CompareBookmarkValues(void *a, void *b)
{
    // Orders the handles as plain addresses, which tells equal from different but says nothing
    // about the order of the records.
    auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- master and detail ------------------------------------------------------------------------

void TppDataPipeline::SetMasterDataPipeline(TppDataPipeline *master)
{
    if (master == m_master)
        return;
    // Walks up the chain of masters, starting with the new one itself, so both a direct and an
    // indirect circle are caught. It runs before detaching, so a refused master leaves the old
    // link in place.
    for (TppDataPipeline *p = master; p; p = p->m_master)
        if (p == this)
            throw EDataError(rtl::Format(
                u"Potok danych %s nie może być swoim własnym potokiem nadrzędnym", {UserName()}));
    detachFromMaster();
    m_master = master;
    if (m_master) {
        m_master->m_details.push_back(this);
        // Asks to be told when the master is freed; Notification then detaches, and m_master does
        // not outlive the object.
        m_master->FreeNotification(this);
    }
}

void TppDataPipeline::detachFromMaster()
{
    if (!m_master)
        return;
    auto &d = m_master->m_details;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    m_master->RemoveFreeNotification(this);
    m_master = nullptr;
}

void TppDataPipeline::SetMasterFieldLinks(TppMasterFieldLinks *links)
{
    // The property may be set to its own collection; returning here keeps it from being assigned
    // to itself.
    if (links == m_masterFieldLinks.get())
        return;
    if (links)
        m_masterFieldLinks->Assign(links);
    else
        m_masterFieldLinks->Clear();
}

bool TppDataPipeline::IsLinkedDetail() const
{
    // A master without field links does not restrict the detail, which is then traversed in full.
    return m_master && m_masterFieldLinks->Count() > 0;
}

bool TppDataPipeline::PositionLinkedDetail()
{
    if (!IsLinkedDetail())
        return false;
    for (int i = 0; i < m_masterFieldLinks->Count(); ++i) {
        const TppMasterFieldLink *link = m_masterFieldLinks->Items(i);
        rtl::Variant masterValue = m_master->GetFieldValue(link->MasterFieldName());
        rtl::Variant detailValue = GetFieldValue(link->DetailFieldName());
        if (rtl::VarSameValue(masterValue, detailValue))
            return true;
        const int32_t before = SourceRecordNo();
        if (Locate(link->DetailFieldName(), masterValue, 0)) {
            // Locate moves the source, so the number is shifted by the same distance: from record
            // 1, a jump of the source from 1 to 7 adds 6 and gives 7.
            m_recordNo += SourceRecordNo() - before;
            UpdateState();
            return true;
        }
    }
    return false;
}

bool TppDataPipeline::currentDetailMatchesMaster()
{
    for (int i = 0; i < m_masterFieldLinks->Count(); ++i) {
        const TppMasterFieldLink *link = m_masterFieldLinks->Items(i);
        // Reads through GetFieldValue and not RecordFieldValue: Next calls this right after
        // moving, before the remembered values are dropped, and would compare the previous
        // record's.
        if (!rtl::VarSameValue(m_master->GetFieldValue(link->MasterFieldName()),
                               GetFieldValue(link->DetailFieldName())))
            return false;
    }
    return true;
}

void TppDataPipeline::Notification(rtl::TComponent *component, rtl::TOperation operation)
{
    rtl::TComponent::Notification(component, operation);
    if (operation != rtl::opRemove)
        return;
    if (component == m_master)
        detachFromMaster();
    auto &d = m_details;
    d.erase(std::remove(d.begin(), d.end(), component), d.end());
    if (auto *f = dynamic_cast<TppField *>(component); f && f->DataPipeline() == this)
        f->SetDataPipeline(nullptr);
}

// ---- helpers ----------------------------------------------------------------------------------

rtl::String ppValueToText(const rtl::Variant &value, TppDataType type)
{
    // Null and empty values print as empty text whatever the type, so a missing number does not
    // appear as 0.
    if (value.isEmpty() || value.isNull())
        return rtl::String();
    try {
        switch (type) {
        case dtDate:
            return rtl::DateToStr(value.toDate());
        case dtTime:
            return rtl::TimeToStr(value.toDate());
        case dtDateTime:
            return rtl::DateTimeToStr(value.toDate());
        case dtSingle:
        case dtDouble:
        case dtExtended:
            return rtl::FloatToStr(value.toDouble());
        case dtCurrency:
            return rtl::CurrToStr(value.toCurrency());
        default:
            return rtl::VarToStr(value);
        }
    } catch (const rtl::Exception &) {
        // A value that does not convert to the field's declared type is still printed, in its
        // plain text form, instead of stopping the caller.
        return rtl::VarToStr(value);
    }
}

void RegisterPipelineClasses()
{
    rtl::RegisterClass<TppField>();
    rtl::RegisterClass<TppMemoryPipeline>();
    rtl::RegisterClass<TppImageComponent>();
    rtl::RegisterClass<TppDataPipeline>();
}

namespace
{
// Templates may name the pipeline classes as soon as the engine is loaded.
const bool g_registered = (RegisterPipelineClasses(), true);
} // namespace

} // namespace engine
