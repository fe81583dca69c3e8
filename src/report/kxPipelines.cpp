// The host's database pipelines and the views of a report's other pipelines.
#include "report/kxPipelines.h"

#include <unordered_set>

#include "core/kxFakeOwner.h"
#include "rtl/classregistry.h"

RTL_DEFINE_CLASS(TkxDBPipeline, TppDBPipeline, u"kxReport", [](kxrb::ClassBuilder &b) {
    // Read-only, so templates never store it: it is there for inspection by name.
    b.property(
        u"TrueOwner", kxtPointer,
        [](void *self, void *out) KXRB_CALL {
            *static_cast<void **>(out) = static_cast<TkxDBPipeline *>(self)->TrueOwner;
        },
        nullptr);
})

namespace
{

// The live pipelines and views, so that an interface coming back from the host is
// recognised without casting a pointer the library did not make. The library's unload
// step frees the remaining objects before static storage goes (and skips that at process
// exit), so plain statics suffice and unloading leaks nothing.
std::unordered_set<iTppDBPipeline *> &livePipelines()
{
    static std::unordered_set<iTppDBPipeline *> s;
    return s;
}
std::unordered_set<iTppDBPipeline *> &liveViews()
{
    static std::unordered_set<iTppDBPipeline *> s;
    return s;
}

} // namespace

// ---- TkxDBPipeline ------------------------------------------------------------------------------

TkxDBPipeline::TkxDBPipeline(void *AOwner) : TkxDBPipeline(kxResolveOwner(AOwner)) {}

TkxDBPipeline::TkxDBPipeline(const kxResolvedOwner &owner)
    : TppDBPipeline(owner.engineOwner), TrueOwner(owner.trueOwner)
{
    livePipelines().insert(this);
}

TkxDBPipeline::~TkxDBPipeline()
{
    livePipelines().erase(this);
}

TkxDBPipeline *TkxDBPipeline::FromInterface(iTppDBPipeline *intf)
{
    if (!intf || !livePipelines().count(intf))
        return nullptr;
    return static_cast<TkxDBPipeline *>(intf);
}

int32_t KXRB_CALL TkxDBPipeline::QueryInterface(const KxGUID *iid, void **obj)
{
    if (!obj)
        return KX_E_NOINTERFACE;
    if (iid && (kxGuidEqual(iid, &IID_iTppDBPipeline) || kxGuidEqual(iid, &IID_IKxUnknown))) {
        *obj = static_cast<iTppDBPipeline *>(this);
        return KX_S_OK;
    }
    *obj = nullptr;
    return KX_E_NOINTERFACE;
}

void KXRB_CALL TkxDBPipeline::kxsetUserName(KxStr aV)
{
    SetUserName(rtl::String::fromKx(aV));
}

void KXRB_CALL TkxDBPipeline::kxsetName(KxStr aV)
{
    SetName(rtl::String::fromKx(aV));
}

void KXRB_CALL TkxDBPipeline::setVisble(uint8_t aV)
{
    SetVisible(aV != 0);
}

void KXRB_CALL TkxDBPipeline::setDataSource(void *aV)
{
    SetDataSource(aV);
}

// ---- TkxDataPipeline ----------------------------------------------------------------------------

TkxDataPipeline::TkxDataPipeline(engine::TppDataPipeline *aPipeline)
    : FTppDBPipelineHolder(aPipeline)
{
    liveViews().insert(this);
}

TkxDataPipeline::~TkxDataPipeline()
{
    liveViews().erase(this);
}

TkxDataPipeline *TkxDataPipeline::FromInterface(iTppDBPipeline *intf)
{
    if (!intf || !liveViews().count(intf))
        return nullptr;
    return static_cast<TkxDataPipeline *>(intf);
}

void KXRB_CALL TkxDataPipeline::kxsetUserName(KxStr aV)
{
    if (FTppDBPipelineHolder)
        FTppDBPipelineHolder->SetUserName(rtl::String::fromKx(aV));
}

void KXRB_CALL TkxDataPipeline::kxsetName(KxStr aV)
{
    if (FTppDBPipelineHolder)
        FTppDBPipelineHolder->SetName(rtl::String::fromKx(aV));
}

void KXRB_CALL TkxDataPipeline::setVisble(uint8_t aV)
{
    if (FTppDBPipelineHolder)
        FTppDBPipelineHolder->SetVisible(aV != 0);
}

void KXRB_CALL TkxDataPipeline::setDataSource(void *aV)
{
    if (auto *db = dynamic_cast<TppDBPipeline *>(FTppDBPipelineHolder))
        db->SetDataSource(aV);
}

// ---- the report's side --------------------------------------------------------------------------

iTppDBPipeline *kxPipelineInterface(engine::TppDataPipeline *pipeline)
{
    if (!pipeline)
        return nullptr;
    if (auto *own = dynamic_cast<TkxDBPipeline *>(pipeline))
        return own->Interface();
    iTppDBPipeline *view = new TkxDataPipeline(pipeline);
    view->AddRef();
    return view;
}

engine::TppDataPipeline *kxPipelineOfInterface(iTppDBPipeline *intf)
{
    if (TkxDBPipeline *own = TkxDBPipeline::FromInterface(intf))
        return own;
    if (TkxDataPipeline *view = TkxDataPipeline::FromInterface(intf))
        return view->Pipeline();
    return nullptr;
}

void RegisterPipelineWrapperClasses()
{
    rtl::RegisterClass<TkxDBPipeline>();
}
