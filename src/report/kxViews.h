// The small host-facing views: a report's printer setup, auto-search fields and groups, and
// the stand-alone collection of auto-search groups.
//
// A view is a reference-counted object that shows one engine object and owns nothing. A new
// view is made for every request and freed by the host's last Release; the engine object
// lives on with its report. kxGetTruePointer answers the engine object itself, so that the
// host can hand it back where the library expects an engine object (AssignAutoSearchFields).
// A view must not be used once the report that owns its engine object is freed.
//
// TkxAutosearchGroups is different: the factory creates it for a host owner and it lives
// until that owner's fake owner frees it; its interface does not count references.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/report/TppAutoSearchField.h"
#include "engine/report/TppPrinterSetup.h"
#include "kxrb/rbmgr.h"
#include "rtl/tcomponent.h"

class TkxAutosearchGroups;

namespace detail
{

// QueryInterface, AddRef and Release of a view answering IID_IKxUnknown and Iid.
template <class I, const KxGUID &Iid> class TkxCountedView : public I
{
  public:
    int32_t KXRB_CALL QueryInterface(const KxGUID *iid, void **obj) override
    {
        if (!obj)
            return KX_E_NOINTERFACE;
        if (iid && (kxGuidEqual(iid, &Iid) || kxGuidEqual(iid, &IID_IKxUnknown))) {
            *obj = static_cast<I *>(this);
            AddRef();
            return KX_S_OK;
        }
        *obj = nullptr;
        return KX_E_NOINTERFACE;
    }
    int32_t KXRB_CALL AddRef() override { return ++m_refCount; }
    int32_t KXRB_CALL Release() override
    {
        const int32_t n = --m_refCount;
        if (n == 0)
            delete this;
        return n;
    }

  protected:
    TkxCountedView() = default;
    virtual ~TkxCountedView() = default;

  private:
    int32_t m_refCount = 0;
};

} // namespace detail

class TkxPrinterSetup final : public detail::TkxCountedView<iTppPrinterSetup, IID_iTppPrinterSetup>
{
  public:
    explicit TkxPrinterSetup(engine::TppPrinterSetup *aPrinterSetup) : FPrinterSetup(aPrinterSetup)
    {
    }
    // A new view with one reference, for an interface result.
    static iTppPrinterSetup *NewView(engine::TppPrinterSetup *aPrinterSetup);

    void *KXRB_CALL kxGetTruePointer() override { return FPrinterSetup; }
    void KXRB_CALL SetPrinterName(KxStr Value) override;
    void KXRB_CALL GetPrinterName(KxStr *result) override;
    void KXRB_CALL SetCopies(int32_t Value) override;
    int32_t KXRB_CALL GetCopies() override;
    int32_t KXRB_CALL GetDuplex() override;
    uint8_t KXRB_CALL GetCollation() override;
    float KXRB_CALL GetMarginBottom() override;
    float KXRB_CALL GetMarginLeft() override;
    float KXRB_CALL GetMarginRight() override;
    float KXRB_CALL GetMarginTop() override;
    int32_t KXRB_CALL GetOrientation() override;
    float KXRB_CALL GetPaperHeight() override;
    void KXRB_CALL GetPaperName(KxStr *result) override;
    float KXRB_CALL GetPaperWidth() override;
    void KXRB_CALL SetDuplex(int32_t Value) override;
    void KXRB_CALL SetCollation(uint8_t Value) override;
    void KXRB_CALL SetMarginBottom(float Value) override;
    void KXRB_CALL SetMarginLeft(float Value) override;
    void KXRB_CALL SetMarginRight(float Value) override;
    void KXRB_CALL SetMarginTop(float Value) override;
    void KXRB_CALL SetOrientation(int32_t Value) override;
    void KXRB_CALL SetPaperHeight(float Value) override;
    void KXRB_CALL SetPaperName(KxStr Value) override;
    void KXRB_CALL SetPaperWidth(float Value) override;

  private:
    engine::TppPrinterSetup *FPrinterSetup;
};

class TkxAutoSearchField final
    : public detail::TkxCountedView<iTkxAutoSearchField, IID_iTkxAutoSearchField>
{
  public:
    explicit TkxAutoSearchField(engine::TppAutoSearchField *aAutoSearchField)
        : FAutoSearchField(aAutoSearchField)
    {
    }
    static iTkxAutoSearchField *NewView(engine::TppAutoSearchField *aAutoSearchField);

    void KXRB_CALL SetDataType(TppDataType Value) override;
    void KXRB_CALL SetFieldAlias(KxStr Value) override;
    void KXRB_CALL SetFieldLength(int32_t Value) override;
    void KXRB_CALL SetFIELDName(KxStr Value) override;
    void KXRB_CALL SetMandatory(uint8_t Value) override;
    void KXRB_CALL SetSearchExpression(KxStr Value) override;
    void KXRB_CALL SetSearchOperator(TppSearchOperatorType Value) override;
    void KXRB_CALL SetShowAllValues(uint8_t Value) override;
    void KXRB_CALL SetTableName(KxStr Value) override;
    TppDataType KXRB_CALL GetDataType() override;
    void KXRB_CALL GetFieldAlias(KxStr *result) override;
    int32_t KXRB_CALL GetFieldLength() override;
    void KXRB_CALL GetFIELDName(KxStr *result) override;
    uint8_t KXRB_CALL GetMandatory() override;
    void KXRB_CALL GetSearchExpression(KxStr *result) override;
    TppSearchOperatorType KXRB_CALL GetSearchOperator() override;
    uint8_t KXRB_CALL GetShowAllValues() override;
    void KXRB_CALL GetTableName(KxStr *result) override;
    int32_t KXRB_CALL GetValueCount() override;
    // EListError for an index outside 0..GetValueCount()-1.
    void KXRB_CALL getValues(int32_t Index, KxVariant *result) override;
    void *KXRB_CALL kxGetTruePointer() override { return FAutoSearchField; }

  private:
    engine::TppAutoSearchField *FAutoSearchField;
};

class TkxAutoSearchGroup final
    : public detail::TkxCountedView<iTkxAutoSearchGroup, IID_iTkxAutoSearchGroup>
{
  public:
    // aGroups: the collection whose fields the group lists.
    TkxAutoSearchGroup(engine::TppAutoSearchGroup *aAutoSearchGroup, TkxAutosearchGroups *aGroups)
        : FAutoSearchGroup(aAutoSearchGroup), m_groups(aGroups)
    {
    }

    void KXRB_CALL GetDescription(KxStr *result) override;
    void KXRB_CALL SetDescription(KxStr Value) override;
    // A new view of the group's field at Index; EListError outside 0..FieldCount()-1.
    void KXRB_CALL getKxFields(int32_t Index, iTkxAutoSearchField **result) override;
    void *KXRB_CALL kxGetTruePointer() override { return FAutoSearchGroup; }
    int32_t KXRB_CALL FieldCount() override;

  private:
    engine::TppAutoSearchGroup *FAutoSearchGroup;
    TkxAutosearchGroups *m_groups;
};

// The engine's group collection, owned by a component so that a fake owner can free it.
// Groups gather fields by pipeline name. They refer to the fields they were built from (the
// report's own fields, reached through kxGetTruePointer) rather than copying them, so that a
// value set through a group's field view is the report's condition.
class TkxAutosearchGroups : public rtl::TComponent, public iTkxAutoSearchGroups
{
    RTL_CLASS(TkxAutosearchGroups)
  public:
    explicit TkxAutosearchGroups(rtl::TComponent *AOwner);
    ~TkxAutosearchGroups() override;

    using rtl::TComponent::Assign; // the engine's Assign(TPersistent *) stays visible
    iTkxAutoSearchGroups *Interface() { return this; }
    // The collection behind an interface this library handed out; null for anything else.
    static TkxAutosearchGroups *FromInterface(iTkxAutoSearchGroups *intf);

    engine::TppAutoSearchGroups &Groups() { return m_groups; }
    // The fields of one of this collection's groups, in order (not owned).
    const std::vector<engine::TppAutoSearchField *> &FieldsOf(engine::TppAutoSearchGroup *group);
    // Clears the groups, then adds each field to the group of its pipeline (created on first
    // use, captioned with the pipeline name); null entries are skipped.
    void AssignFields(const std::vector<engine::TppAutoSearchField *> &fields);
    // Copies the groups (and their field references) of another collection.
    void AssignGroups(TkxAutosearchGroups &source);

    // ---- iTkxAutoSearchGroups (references are not counted) ----
    int32_t KXRB_CALL QueryInterface(const KxGUID *iid, void **obj) override;
    int32_t KXRB_CALL AddRef() override { return -1; }
    int32_t KXRB_CALL Release() override { return -1; }
    void KXRB_CALL getKxGroups(int32_t Index, iTkxAutoSearchGroup **result) override;
    void KXRB_CALL Assign(iTkxAutoSearchGroups *Source) override;
    void KXRB_CALL AssignAutoSearchFields(void *const *Fields, int32_t High) override;
    int32_t KXRB_CALL Count() override { return m_groups.Count(); }

  private:
    engine::TppAutoSearchGroups m_groups;
    // Field references per group, by the group's collection ID.
    std::unordered_map<int, std::vector<engine::TppAutoSearchField *>> m_fields;
};
