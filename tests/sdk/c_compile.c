/*
 * The SDK compiled as C: every header a C host may include, and the layout facts of
 * layout_probes.h as this compiler sees them, for test_c_view.cpp to compare.
 */
#include "kxrb/config.h"
#include "kxrb/exports.h"
#include "kxrb/hostprocs.h"
#include "kxrb/ikxquery.h"
#include "kxrb/kxrb.h"
#include "kxrb/rbmgr.h"
#include "kxrb/types.h"
#include "kxrb/unknown.h"

#include "sdk/layout_probes.h"

#ifdef __cplusplus
#error "this file checks the C view of the SDK and must be compiled as C"
#endif

/* The callbacks' shapes as a C host writes them. */
static void KXRB_CALL onFilter(void *data, KxStr TableName, KxStr FiledName, KxStr DisplayLabel,
                               uint8_t Mandatory, KxStr *Value)
{
    (void)data, (void)TableName, (void)FiledName, (void)DisplayLabel, (void)Mandatory;
    (void)Value;
}

static void KXRB_CALL hook(void *data)
{
    (void)data;
}

/* Referenced so that the shapes are checked and the functions are not unused. */
const TonFilterCode kxrbCFilterCode = onFilter;
const TProcedureOfObjectCode kxrbCHookCode = hook;

#define KXRB_C_VALUE(expr) (long long)(expr),
#define KXRB_C_NAME(expr) #expr,

const long long kxrbCLayoutValues[] = {KXRB_LAYOUT_PROBES(KXRB_C_VALUE)};
const char *const kxrbCLayoutNames[] = {KXRB_LAYOUT_PROBES(KXRB_C_NAME)};
const int kxrbCLayoutCount = (int)(sizeof kxrbCLayoutValues / sizeof kxrbCLayoutValues[0]);
