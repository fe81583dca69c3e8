// Probe entry points for the pipeline and view interfaces: engine objects for the test host
// to look at through views, and read-outs of what its calls did to them.
#include "engine/data/TppMemoryPipeline.h"
#include "engine/report/TppAutoSearchField.h"
#include "engine/report/TppPrinterSetup.h"
#include "report/kxPipelines.h"
#include "report/kxViews.h"

#define PROBE_API extern "C" KXRB_API

namespace
{

rtl::TObject *objectOf(void *p)
{
    return static_cast<rtl::TObject *>(static_cast<kxrb::KxObject *>(p));
}

} // namespace

// An engine printer setup and a new view of it (one reference).
PROBE_API void *kxProbeNewPrinterSetup()
{
    return static_cast<kxrb::KxObject *>(new engine::TppPrinterSetup);
}
PROBE_API iTppPrinterSetup *kxProbePrinterSetupView(void *setup)
{
    return TkxPrinterSetup::NewView(static_cast<engine::TppPrinterSetup *>(objectOf(setup)));
}
PROBE_API int32_t kxProbePrinterSetupMarginLeft(void *setup)
{
    return static_cast<engine::TppPrinterSetup *>(objectOf(setup))->mmMarginLeft();
}

// A collection of search fields; fields added to it carry the pipeline name given.
PROBE_API void *kxProbeNewSearchFields()
{
    return static_cast<kxrb::KxObject *>(new engine::TppAutoSearchFields);
}
PROBE_API void *kxProbeAddSearchField(void *fields, KxStr pipelineName)
{
    auto *f = static_cast<engine::TppAutoSearchFields *>(objectOf(fields))
                  ->Add(u"ORDERS", u"DATE", dtDateTime, soEqual);
    f->SetDataPipelineName(rtl::String::fromKx(pipelineName));
    return static_cast<kxrb::KxObject *>(f);
}
PROBE_API iTkxAutoSearchField *kxProbeSearchFieldView(void *field)
{
    return TkxAutoSearchField::NewView(static_cast<engine::TppAutoSearchField *>(objectOf(field)));
}

// A memory pipeline and a view of it as a report's GetDataPipeline gives it.
PROBE_API void *kxProbeNewMemoryPipeline()
{
    return static_cast<kxrb::KxObject *>(new engine::TppMemoryPipeline);
}
PROBE_API iTppDBPipeline *kxProbePipelineView(void *pipeline)
{
    return kxPipelineInterface(static_cast<engine::TppDataPipeline *>(objectOf(pipeline)));
}

// The engine pipeline behind a pipeline interface, its owner and TrueOwner (null for a
// view), and its names and visibility.
PROBE_API void *kxProbePipelineOf(iTppDBPipeline *intf)
{
    return static_cast<kxrb::KxObject *>(kxPipelineOfInterface(intf));
}
PROBE_API void *kxProbePipelineOwner(iTppDBPipeline *intf)
{
    engine::TppDataPipeline *p = kxPipelineOfInterface(intf);
    return p ? static_cast<kxrb::KxObject *>(p->Owner()) : nullptr;
}
PROBE_API void *kxProbePipelineTrueOwner(iTppDBPipeline *intf)
{
    TkxDBPipeline *p = TkxDBPipeline::FromInterface(intf);
    return p ? p->TrueOwner : nullptr;
}
PROBE_API void kxProbePipelineState(iTppDBPipeline *intf, KxStr *userName, KxStr *name,
                                    uint8_t *visible)
{
    engine::TppDataPipeline *p = kxPipelineOfInterface(intf);
    *userName = p->UserName().detach();
    *name = p->Name().detach();
    *visible = p->Visible() ? 1 : 0;
}

// Frees an engine object the probe made (or a pipeline from CreateDBPipeline).
PROBE_API void kxProbeFreeEngineObject(void *obj)
{
    rtl::Free(objectOf(obj));
}
