/*
 * kxRBcore SDK: everything a host compiles against, in one include.
 *
 * The C part (types, exports, host procedures, enumerations and callback types) compiles
 * as C; C++ hosts also get the interfaces and the helpers of object.hpp (boundary
 * exception, owning text and variant wrappers, class descriptor builder).
 */
#ifndef KXRB_KXRB_H
#define KXRB_KXRB_H

#include "kxrb/config.h"
#include "kxrb/exports.h"
#include "kxrb/hostprocs.h"
#include "kxrb/ikxquery.h"
#include "kxrb/rbmgr.h"
#include "kxrb/types.h"
#include "kxrb/unknown.h"

#ifdef __cplusplus
#include "kxrb/object.hpp"
#endif

#endif /* KXRB_KXRB_H */
