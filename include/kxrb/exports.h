/*
 * kxRBcore SDK: the library's exported entry points.
 *
 * A host loads the library at run time and resolves these by name (the typedefs give the
 * pointer types for dlsym/GetProcAddress). Interface and text results come back through a
 * result argument after the declared arguments; the caller initialises it to null.
 *
 * Calling order: kxDefineProc first; optionally the mode switches and RB_FIX_Redirect; the
 * factories with the host object that is to own the new object; kxFreeNotification for
 * every such host object when it dies; RB_FIX_UndoRedirect before unloading.
 *
 * Errors: the exports and the interfaces they hand out report failures by throwing
 * kxrb::KxException (kxrb/object.hpp), which carries the library's exception class name
 * (className(), e.g. "EPrintError") and the message (what() in UTF-8, messageView() in
 * UTF-16). A C++ host catches it around its calls into the library; an exception a host
 * procedure throws comes back the same way. Handle every such exception completely before
 * unloading the library (dlclose): its type information and text live in the library, so
 * an exception still propagating or caught when the library goes crashes the host. Keep the
 * library loaded until the last error is handled, and catch everything at the host's top.
 */
#ifndef KXRB_EXPORTS_H
#define KXRB_EXPORTS_H

#include "kxrb/types.h"

#ifdef __cplusplus
struct iTkxReport;
struct iTppDBPipeline;
struct iTppDesigner;
struct iTkxAutoSearchGroups;
#else
typedef struct iTkxReport iTkxReport;
typedef struct iTppDBPipeline iTppDBPipeline;
typedef struct iTppDesigner iTppDesigner;
typedef struct iTkxAutoSearchGroups iTkxAutoSearchGroups;
#endif

/* The host's procedure resolver: fills *entry with the entry address of the named
 * procedure as a pointer-sized integer variant, or leaves it empty (or sets the integer
 * 10) when it does not know the name. The name ends in two NUL code units. */
typedef void(KXRB_CALL *TkxProcResolver)(const char16_t *name, KxVariant *entry);

#ifdef __cplusplus
extern "C" {
#endif

/* Factories. aTrueOwner is the host object the new object belongs to: a boundary object of
 * the host or null. A boundary object is a kxrb::KxObject (as the primary base) or, in C, an
 * object whose table's first slot answers its class descriptor (see kxClassOf): the library
 * reads that descriptor to tell a host object from one of its own, so any other pointer (a
 * plain struct, a Qt object, an address inside an object) is undefined behaviour. The new
 * object lives until kxFreeNotification(aTrueOwner); one made with a null owner is never
 * freed. The interfaces do not count references. */
KXRB_API void KXRB_CALL CreateKxReport(void *aTrueOwner, struct iTkxReport **result);
KXRB_API void KXRB_CALL CreateDBPipeline(void *aTrueOwner, struct iTppDBPipeline **result);
KXRB_API void KXRB_CALL CreateDesigner(void *aTrueOwner, struct iTppDesigner **result);
KXRB_API void KXRB_CALL CreateAutosearchGroups(void *aTrueOwner,
                                               struct iTkxAutoSearchGroups **result);

/* Frees every library object created for the host object aObject. */
KXRB_API void KXRB_CALL kxFreeNotification(void *aObject);

/* Registers (or, with null, removes) the host's procedure resolver. */
KXRB_API void KXRB_CALL kxDefineProc(TkxProcResolver resolver);

/* Search texts with relative-date keywords. */
KXRB_API void KXRB_CALL SetSearchExpressionRF(struct iTkxReport *report, KxStr text);
KXRB_API void KXRB_CALL GetSearchExpressionRF(struct iTkxReport *report, KxStr *result);

/* The fill-in dialog outside a print run. */
KXRB_API uint8_t KXRB_CALL RunAutoMemoDlg(uint8_t mode, struct iTkxReport *report, KxStr text,
                                          uint8_t show, KxStr *resultText);

/* Unattended operation and platform fixes. */
KXRB_API void KXRB_CALL RB_GoServerMode(KxMethod event);
KXRB_API void KXRB_CALL RB_GoSerwerRaportowMode(void);
KXRB_API void KXRB_CALL RB_FIX_Redirect(void);
KXRB_API void KXRB_CALL RB_FIX_UndoRedirect(void);

/* Kept for hosts that resolve it; it carries no behaviour. */
KXRB_API void KXRB_CALL TMethodImplementationIntercept(void);

#ifdef __cplusplus
}
#endif

typedef void(KXRB_CALL *PFN_CreateKxReport)(void *, struct iTkxReport **);
typedef void(KXRB_CALL *PFN_CreateDBPipeline)(void *, struct iTppDBPipeline **);
typedef void(KXRB_CALL *PFN_CreateDesigner)(void *, struct iTppDesigner **);
typedef void(KXRB_CALL *PFN_CreateAutosearchGroups)(void *, struct iTkxAutoSearchGroups **);
typedef void(KXRB_CALL *PFN_kxFreeNotification)(void *);
typedef void(KXRB_CALL *PFN_kxDefineProc)(TkxProcResolver);
typedef void(KXRB_CALL *PFN_SetSearchExpressionRF)(struct iTkxReport *, KxStr);
typedef void(KXRB_CALL *PFN_GetSearchExpressionRF)(struct iTkxReport *, KxStr *);
typedef uint8_t(KXRB_CALL *PFN_RunAutoMemoDlg)(uint8_t, struct iTkxReport *, KxStr, uint8_t,
                                               KxStr *);
typedef void(KXRB_CALL *PFN_RB_GoServerMode)(KxMethod);
typedef void(KXRB_CALL *PFN_RB_Void)(void);

#endif /* KXRB_EXPORTS_H */
