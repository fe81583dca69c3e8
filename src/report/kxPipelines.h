// Database pipelines the host creates, and views of pipelines it did not create.
//
// TkxDBPipeline is a real database pipeline (routed to a host data source) that the host asks
// for with CreateDBPipeline, names, points at one of its data sources and hands to a report.
// It is owned through the fake owner of the host object it was created for; its interface
// does not count references. TkxDataPipeline lets the host configure a pipeline that came
// with a loaded template: a reference-counted view that holds the pipeline without owning it
// (and without hearing when it is freed: it must not outlive the report's pipeline).
#pragma once

#include <cstdint>

#include "data/TppDBPipeline.h"
#include "kxrb/rbmgr.h"
#include "report/kxViews.h"

class TkxDBPipeline : public TppDBPipeline, public iTppDBPipeline
{
    RTL_CLASS(TkxDBPipeline)
  public:
    // AOwner: a fake owner (its true owner becomes TrueOwner), a library component, a host
    // object reference or null; see kxResolveOwner.
    explicit TkxDBPipeline(void *AOwner);
    ~TkxDBPipeline() override;

    // The host object the pipeline was created for; never read by the library.
    void *TrueOwner = nullptr;

    iTppDBPipeline *Interface() { return this; }
    // The pipeline behind an interface this library handed out as a TkxDBPipeline; null for
    // anything else (checked against the live pipelines, never dereferenced otherwise).
    static TkxDBPipeline *FromInterface(iTppDBPipeline *intf);

    // Owners' streaming does not write the pipeline as their child.
    bool HasParent() const override { return true; }

    // ---- iTppDBPipeline (references are not counted) ----
    int32_t KXRB_CALL QueryInterface(const KxGUID *iid, void **obj) override;
    int32_t KXRB_CALL AddRef() override { return -1; }
    int32_t KXRB_CALL Release() override { return -1; }
    void KXRB_CALL kxsetUserName(KxStr aV) override;
    void KXRB_CALL kxsetName(KxStr aV) override;
    void KXRB_CALL setVisble(uint8_t aV) override;
    void KXRB_CALL setDataSource(void *aV) override;

  private:
    explicit TkxDBPipeline(const struct kxResolvedOwner &owner);
};

class TkxDataPipeline final : public detail::TkxCountedView<iTppDBPipeline, IID_iTppDBPipeline>
{
  public:
    explicit TkxDataPipeline(engine::TppDataPipeline *aPipeline);
    ~TkxDataPipeline() override;

    // The pipeline behind a view this library handed out; null for anything else.
    static TkxDataPipeline *FromInterface(iTppDBPipeline *intf);
    engine::TppDataPipeline *Pipeline() const { return FTppDBPipelineHolder; }

    void KXRB_CALL kxsetUserName(KxStr aV) override;
    void KXRB_CALL kxsetName(KxStr aV) override;
    void KXRB_CALL setVisble(uint8_t aV) override;
    // Only a database pipeline has a data source; for any other pipeline nothing happens.
    void KXRB_CALL setDataSource(void *aV) override;

  private:
    engine::TppDataPipeline *FTppDBPipelineHolder;
};

// For the report's GetDataPipeline: the pipeline's own interface when it implements
// iTppDBPipeline (a TkxDBPipeline), otherwise a new view with one reference added; null for
// null.
iTppDBPipeline *kxPipelineInterface(engine::TppDataPipeline *pipeline);
// For the report's SetDataPipeline: the engine pipeline behind an interface from
// CreateDBPipeline or kxPipelineInterface; null for null and for a foreign implementation.
engine::TppDataPipeline *kxPipelineOfInterface(iTppDBPipeline *intf);

// Registers TkxDBPipeline with the class registry (idempotent).
void RegisterPipelineWrapperClasses();
