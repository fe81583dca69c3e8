// The report factory export.
#include "core/kxFakeOwner.h"
#include "kxrb/exports.h"
#include "report/kxReport.h"

// Creates a report owned through the fake owner of aTrueOwner (no owner for null); the
// report's TrueOwner is aTrueOwner. Construction errors propagate to the host.
extern "C" KXRB_API void KXRB_CALL CreateKxReport(void *aTrueOwner, iTkxReport **result)
{
    auto *report = new TkxReport(TkxFakeOwner::GetFakeOwner(aTrueOwner));
    *result = report->Interface();
}
