// The small views and the stand-alone auto-search group collection.
#include "report/kxViews.h"

#include <unordered_set>

#include "rtl/exceptions.h"
#include "rtl/variant.h"

// Lets the host reach engine objects through library interfaces: printer settings, auto-search
// fields, and auto-search fields grouped by data pipeline. The printer and field views forward
// each call to the engine object they were given, converting strings, flags, units and duplex
// numbers on the way. The group collection works differently: it builds its own groups from a list
// of engine fields and keeps, per group ID, the pointers to those fields. A group view asks its
// collection for that list, and the list entries are wrapped in field views on request.
// Collections register themselves while they live, so that an interface pointer can be matched to
// its object.
RTL_DEFINE_CLASS(TkxAutosearchGroups, rtl::TComponent, u"RBMgrImpl", nullptr)

namespace
{

// Hands a string to the host through its own slot. The slot's old string is released first, so it
// must be initialised before the call; afterwards the host owns the detached string.
void setText(KxStr *result, const rtl::String &value)
{
    kxStrRelease(*result);
    *result = value.detach();
}

// The live collections (see livePipelines in kxPipelines.cpp for why a plain static).
std::unordered_set<iTkxAutoSearchGroups *> &liveCollections()
{
    // Keyed by the interface pointer, because that is what the host passes in; its address may
    // differ from that of the component object.
    static std::unordered_set<iTkxAutoSearchGroups *> s;
    return s;
}

} // namespace

// ---- TkxPrinterSetup ----------------------------------------------------------------------------
//
// Margins and paper sizes in millimetres, as the engine's printer setup gives the paper size.

iTppPrinterSetup *TkxPrinterSetup::NewView(engine::TppPrinterSetup *aPrinterSetup)
{
    iTppPrinterSetup *view = new TkxPrinterSetup(aPrinterSetup);
    // The reference taken here belongs to the caller, who gives it back with Release.
    view->AddRef();
    return view;
}

namespace
{

float micronsToMm(int32_t microns)
{
    return float(microns / 1000.0);
}

// The cast truncates toward zero, so half a unit is added away from zero first. 6.35f times 1000
// is about 6349.9999, which a bare cast would turn into 6349; with 0.5 added it becomes 6350.
// Negative values mirror this: -6.35f gives -6350.
int32_t mmToMicrons(float mm)
{
    return int32_t(mm * 1000.0 + (mm < 0 ? -0.5 : 0.5));
}

// The interface numbers duplex 0 none, 1 vertical, 2 horizontal, 3 printer default; the
// engine's own enumeration orders horizontal before vertical and has no name for the
// printer's default, which it keeps as ordinal 3.
constexpr engine::TppDuplexType kDuplexPrinterDefault = engine::TppDuplexType(3);

} // namespace

void KXRB_CALL TkxPrinterSetup::SetPrinterName(KxStr Value)
{
    FPrinterSetup->SetPrinterName(rtl::String::fromKx(Value));
}

void KXRB_CALL TkxPrinterSetup::GetPrinterName(KxStr *result)
{
    setText(result, FPrinterSetup->PrinterName());
}

void KXRB_CALL TkxPrinterSetup::SetCopies(int32_t Value)
{
    FPrinterSetup->SetCopies(Value);
}

int32_t KXRB_CALL TkxPrinterSetup::GetCopies()
{
    return FPrinterSetup->Copies();
}

// Translates by name instead of casting, since the ordinals for vertical and horizontal are in a
// different order on the two sides. An engine value without a case of its own, ordinal 3 included,
// reads as 3.
int32_t KXRB_CALL TkxPrinterSetup::GetDuplex()
{
    switch (FPrinterSetup->Duplex()) {
    case engine::dpNone:
        return 0;
    case engine::dpVertical:
        return 1;
    case engine::dpHorizontal:
        return 2;
    default:
        return 3;
    }
}

void KXRB_CALL TkxPrinterSetup::SetDuplex(int32_t Value)
{
    switch (Value) {
    case 0:
        FPrinterSetup->SetDuplex(engine::dpNone);
        break;
    case 1:
        FPrinterSetup->SetDuplex(engine::dpVertical);
        break;
    case 2:
        FPrinterSetup->SetDuplex(engine::dpHorizontal);
        break;
    case 3:
        FPrinterSetup->SetDuplex(kDuplexPrinterDefault);
        break;
    default:
        break; // not a duplex setting: no change
    }
}

uint8_t KXRB_CALL TkxPrinterSetup::GetCollation()
{
    return FPrinterSetup->Collation() ? 1 : 0;
}

void KXRB_CALL TkxPrinterSetup::SetCollation(uint8_t Value)
{
    // Any non-zero byte counts as on, so a value of 255 is read back as 1.
    FPrinterSetup->SetCollation(Value != 0);
}

float KXRB_CALL TkxPrinterSetup::GetMarginBottom()
{
    return micronsToMm(FPrinterSetup->mmMarginBottom());
}

float KXRB_CALL TkxPrinterSetup::GetMarginLeft()
{
    return micronsToMm(FPrinterSetup->mmMarginLeft());
}

float KXRB_CALL TkxPrinterSetup::GetMarginRight()
{
    return micronsToMm(FPrinterSetup->mmMarginRight());
}

float KXRB_CALL TkxPrinterSetup::GetMarginTop()
{
    return micronsToMm(FPrinterSetup->mmMarginTop());
}

void KXRB_CALL TkxPrinterSetup::SetMarginBottom(float Value)
{
    FPrinterSetup->SetmmMarginBottom(mmToMicrons(Value));
}

void KXRB_CALL TkxPrinterSetup::SetMarginLeft(float Value)
{
    FPrinterSetup->SetmmMarginLeft(mmToMicrons(Value));
}

void KXRB_CALL TkxPrinterSetup::SetMarginRight(float Value)
{
    FPrinterSetup->SetmmMarginRight(mmToMicrons(Value));
}

void KXRB_CALL TkxPrinterSetup::SetMarginTop(float Value)
{
    FPrinterSetup->SetmmMarginTop(mmToMicrons(Value));
}

int32_t KXRB_CALL TkxPrinterSetup::GetOrientation()
{
    // Unlike duplex, orientation crosses as the engine's ordinal in both directions, so reordering
    // TppOrientation would change what the host sees.
    return int32_t(FPrinterSetup->Orientation());
}

void KXRB_CALL TkxPrinterSetup::SetOrientation(int32_t Value)
{
    FPrinterSetup->SetOrientation(engine::TppOrientation(Value));
}

float KXRB_CALL TkxPrinterSetup::GetPaperHeight()
{
    // Only the number type changes here; the thousandths used for margins do not apply to paper
    // sizes.
    return float(FPrinterSetup->PaperHeight());
}

float KXRB_CALL TkxPrinterSetup::GetPaperWidth()
{
    return float(FPrinterSetup->PaperWidth());
}

void KXRB_CALL TkxPrinterSetup::SetPaperHeight(float Value)
{
    FPrinterSetup->SetPaperHeight(Value);
}

void KXRB_CALL TkxPrinterSetup::SetPaperWidth(float Value)
{
    FPrinterSetup->SetPaperWidth(Value);
}

void KXRB_CALL TkxPrinterSetup::GetPaperName(KxStr *result)
{
    setText(result, FPrinterSetup->PaperName());
}

void KXRB_CALL TkxPrinterSetup::SetPaperName(KxStr Value)
{
    FPrinterSetup->SetPaperName(rtl::String::fromKx(Value));
}

// ---- TkxAutoSearchField -------------------------------------------------------------------------

iTkxAutoSearchField *TkxAutoSearchField::NewView(engine::TppAutoSearchField *aAutoSearchField)
{
    iTkxAutoSearchField *view = new TkxAutoSearchField(aAutoSearchField);
    view->AddRef();
    return view;
}

void KXRB_CALL TkxAutoSearchField::SetDataType(TppDataType Value)
{
    FAutoSearchField->SetDataType(Value);
}

void KXRB_CALL TkxAutoSearchField::SetFieldAlias(KxStr Value)
{
    FAutoSearchField->SetFieldAlias(rtl::String::fromKx(Value));
}

void KXRB_CALL TkxAutoSearchField::SetFieldLength(int32_t Value)
{
    // A negative length marks a relative date: convertValue stores -14 for POP_MIESIAC, and
    // reverseValue uses it to restore the keyword. Setting zero or a positive length here drops
    // the mark, and the search text then carries the dates themselves.
    FAutoSearchField->SetFieldLength(Value);
}

void KXRB_CALL TkxAutoSearchField::SetFIELDName(KxStr Value)
{
    FAutoSearchField->SetFieldName(rtl::String::fromKx(Value));
}

void KXRB_CALL TkxAutoSearchField::SetMandatory(uint8_t Value)
{
    // The flag decides how search texts treat the field: a mandatory one gets no line of its own,
    // and CopyMandatoryTwins overwrites its expression when a matching non-mandatory field exists.
    FAutoSearchField->SetMandatory(Value != 0);
}

void KXRB_CALL TkxAutoSearchField::SetSearchExpression(KxStr Value)
{
    // Forwards the text alone. While ShowAllValues is set, GetSearchExpressionRF writes nothing
    // after the equals sign, so a condition meant to count needs that flag off as well.
    FAutoSearchField->SetSearchExpression(rtl::String::fromKx(Value));
}

void KXRB_CALL TkxAutoSearchField::SetSearchOperator(TppSearchOperatorType Value)
{
    FAutoSearchField->SetSearchOperator(Value);
}

void KXRB_CALL TkxAutoSearchField::SetShowAllValues(uint8_t Value)
{
    FAutoSearchField->SetShowAllValues(Value != 0);
}

void KXRB_CALL TkxAutoSearchField::SetTableName(KxStr Value)
{
    FAutoSearchField->SetTableName(rtl::String::fromKx(Value));
}

TppDataType KXRB_CALL TkxAutoSearchField::GetDataType()
{
    return FAutoSearchField->DataType();
}

void KXRB_CALL TkxAutoSearchField::GetFieldAlias(KxStr *result)
{
    setText(result, FAutoSearchField->FieldAlias());
}

int32_t KXRB_CALL TkxAutoSearchField::GetFieldLength()
{
    return FAutoSearchField->FieldLength();
}

void KXRB_CALL TkxAutoSearchField::GetFIELDName(KxStr *result)
{
    setText(result, FAutoSearchField->FieldName());
}

uint8_t KXRB_CALL TkxAutoSearchField::GetMandatory()
{
    return FAutoSearchField->Mandatory() ? 1 : 0;
}

void KXRB_CALL TkxAutoSearchField::GetSearchExpression(KxStr *result)
{
    setText(result, FAutoSearchField->SearchExpression());
}

TppSearchOperatorType KXRB_CALL TkxAutoSearchField::GetSearchOperator()
{
    return FAutoSearchField->SearchOperator();
}

uint8_t KXRB_CALL TkxAutoSearchField::GetShowAllValues()
{
    return FAutoSearchField->ShowAllValues() ? 1 : 0;
}

void KXRB_CALL TkxAutoSearchField::GetTableName(KxStr *result)
{
    setText(result, FAutoSearchField->TableName());
}

int32_t KXRB_CALL TkxAutoSearchField::GetValueCount()
{
    return FAutoSearchField->ValueCount();
}

void KXRB_CALL TkxAutoSearchField::getValues(int32_t Index, KxVariant *result)
{
    if (Index < 0 || Index >= FAutoSearchField->ValueCount())
        rtl::raiseListIndexError(Index);
    // Fetched before the caller's variant is cleared, so an exception from the engine leaves the
    // old value in place. The release below then passes ownership to the caller.
    rtl::Variant v = FAutoSearchField->Values(Index);
    kxVariantClear(result);
    *result = v.release();
}

// ---- TkxAutoSearchGroup -------------------------------------------------------------------------

void KXRB_CALL TkxAutoSearchGroup::GetDescription(KxStr *result)
{
    setText(result, FAutoSearchGroup->Caption());
}

void KXRB_CALL TkxAutoSearchGroup::SetDescription(KxStr Value)
{
    FAutoSearchGroup->SetCaption(rtl::String::fromKx(Value));
}

int32_t KXRB_CALL TkxAutoSearchGroup::FieldCount()
{
    return int32_t(m_groups->FieldsOf(FAutoSearchGroup).size());
}

void KXRB_CALL TkxAutoSearchGroup::getKxFields(int32_t Index, iTkxAutoSearchField **result)
{
    const auto &fields = m_groups->FieldsOf(FAutoSearchGroup);
    // The negative test comes first because size_t(-1) is a huge number; equality with the size is
    // already out of range.
    if (Index < 0 || size_t(Index) >= fields.size())
        rtl::raiseListIndexError(Index);
    // The new view exists before the old one in the slot is released, so a failure while creating
    // it leaves the slot usable. The slot must hold null or a valid view on entry.
    iTkxAutoSearchField *view = TkxAutoSearchField::NewView(fields[size_t(Index)]);
    if (*result)
        (*result)->Release();
    *result = view;
}

// ---- TkxAutosearchGroups ------------------------------------------------------------------------

TkxAutosearchGroups::TkxAutosearchGroups(rtl::TComponent *AOwner) : rtl::TComponent(AOwner)
{
    liveCollections().insert(this);
}

TkxAutosearchGroups::~TkxAutosearchGroups()
{
    liveCollections().erase(this);
}

TkxAutosearchGroups *TkxAutosearchGroups::FromInterface(iTkxAutoSearchGroups *intf)
{
    // The set is searched by address before anything is cast or dereferenced. A null pointer,
    // another implementation of the interface or a destroyed collection therefore yields null.
    if (!intf || !liveCollections().count(intf))
        return nullptr;
    return static_cast<TkxAutosearchGroups *>(intf);
}

const std::vector<engine::TppAutoSearchField *> &
TkxAutosearchGroups::FieldsOf(engine::TppAutoSearchGroup *group)
{
    // Indexing creates an empty list for a group that has none, so the reference is valid for any
    // group, but even a read may add an entry. Reassigning the collection clears the lists and
    // ends the reference.
    return m_fields[group->ID()];
}

// Rebuilds the groups in order of each pipeline name's first appearance. Fields of pipelines A, B,
// A give group A with the first and third field and group B with the second. The field pointers
// are stored, not copies, so the fields must outlive their use here.
void TkxAutosearchGroups::AssignFields(const std::vector<engine::TppAutoSearchField *> &fields)
{
    m_groups.Clear();
    m_fields.clear();
    for (engine::TppAutoSearchField *field : fields) {
        if (!field)
            continue;
        engine::TppAutoSearchGroup *group = nullptr;
        for (int i = 0; i < m_groups.Count() && !group; ++i)
            if (m_groups.Items(i)->DataPipelineName() == field->DataPipelineName())
                group = m_groups.Items(i);
        if (!group) {
            group = static_cast<engine::TppAutoSearchGroup *>(m_groups.Add());
            group->SetDataPipelineName(field->DataPipelineName());
            // The caption starts as the pipeline name; SetDescription can change it later without
            // affecting the grouping, which compares DataPipelineName.
            group->SetCaption(field->DataPipelineName());
        }
        // Membership is recorded twice, as an index in the group and as a pointer under the
        // group's ID. FieldCount and getKxFields read the pointers, so both records must change
        // together.
        group->AddFieldIndex(field->Index());
        m_fields[group->ID()].push_back(field);
    }
}

void TkxAutosearchGroups::AssignGroups(TkxAutosearchGroups &source)
{
    // Without this test, clearing the groups below would empty the source before it is read.
    if (&source == this)
        return;
    m_groups.Clear();
    m_fields.clear();
    for (int i = 0; i < source.m_groups.Count(); ++i) {
        engine::TppAutoSearchGroup *from = source.m_groups.Items(i);
        auto *to = static_cast<engine::TppAutoSearchGroup *>(m_groups.Add());
        to->Assign(from);
        // The list is filed under the new group's own ID, the key FieldsOf will use. Both
        // collections then point at the same engine fields.
        m_fields[to->ID()] = source.FieldsOf(from);
    }
}

int32_t KXRB_CALL TkxAutosearchGroups::QueryInterface(const KxGUID *iid, void **obj)
{
    if (!obj)
        return KX_E_NOINTERFACE;
    // Both identifiers get the same pointer, and no reference is added. An unknown or null
    // identifier sets the output to null.
    if (iid && (kxGuidEqual(iid, &IID_iTkxAutoSearchGroups) || kxGuidEqual(iid, &IID_IKxUnknown))) {
        *obj = static_cast<iTkxAutoSearchGroups *>(this);
        return KX_S_OK;
    }
    *obj = nullptr;
    return KX_E_NOINTERFACE;
}

void KXRB_CALL TkxAutosearchGroups::getKxGroups(int32_t Index, iTkxAutoSearchGroup **result)
{
    engine::TppAutoSearchGroup *group = m_groups.Items(Index); // EListError outside the range
    iTkxAutoSearchGroup *view = new TkxAutoSearchGroup(group, this);
    view->AddRef();
    if (*result)
        (*result)->Release();
    *result = view;
}

void KXRB_CALL TkxAutosearchGroups::Assign(iTkxAutoSearchGroups *Source)
{
    TkxAutosearchGroups *source = FromInterface(Source);
    // Rejected before AssignGroups clears anything, so a bad source leaves the present groups
    // intact.
    if (!source)
        rtl::raiseInvalidCast();
    AssignGroups(*source);
}

// High is the last index, not a count: 2 reads three entries and -1 none. A null array or an empty
// range still reaches AssignFields and so empties the collection. Entries must point to engine
// auto-search fields, as the cast cannot check them; null entries are skipped later.
void KXRB_CALL TkxAutosearchGroups::AssignAutoSearchFields(void *const *Fields, int32_t High)
{
    std::vector<engine::TppAutoSearchField *> list;
    if (Fields)
        for (int32_t i = 0; i <= High; ++i)
            list.push_back(static_cast<engine::TppAutoSearchField *>(Fields[i]));
    AssignFields(list);
}
