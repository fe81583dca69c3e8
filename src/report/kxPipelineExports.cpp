// The exports of the pipeline, auto-search group and search-text work: the two factories
// and the two search-text functions.
#include "core/kxFakeOwner.h"
#include "kxrb/exports.h"
#include "report/kxPipelines.h"
#include "report/kxReport.h"
#include "report/kxSearchExpression.h"
#include "report/kxViews.h"

extern "C" KXRB_API void KXRB_CALL CreateDBPipeline(void *aTrueOwner, iTppDBPipeline **result)
{
    // Given the fake owner, the constructor records its true owner (aTrueOwner) as TrueOwner.
    auto *pipeline = new TkxDBPipeline(TkxFakeOwner::GetFakeOwner(aTrueOwner));
    *result = pipeline->Interface();
}

extern "C" KXRB_API void KXRB_CALL CreateAutosearchGroups(void *aTrueOwner,
                                                          iTkxAutoSearchGroups **result)
{
    auto *groups = new TkxAutosearchGroups(TkxFakeOwner::GetFakeOwner(aTrueOwner));
    *result = groups->Interface();
}

extern "C" KXRB_API void KXRB_CALL SetSearchExpressionRF(iTkxReport *report, KxStr text)
{
    kx::SetSearchExpressionRF(TkxReport::FromInterface(report), rtl::String::fromKx(text));
}

extern "C" KXRB_API void KXRB_CALL GetSearchExpressionRF(iTkxReport *report, KxStr *result)
{
    rtl::String text = kx::GetSearchExpressionRF(TkxReport::FromInterface(report));
    kxStrRelease(*result);
    *result = text.release();
}
