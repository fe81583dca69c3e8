/*
 * kxRBcore SDK: the value types that cross the boundary between a host and the library.
 *
 * Host and library live in one process but have separate copies of their class libraries,
 * so nothing richer than these plain layouts may cross: texts, variants, currency and
 * date-time values, GUIDs, method pointers, and opaque object references that expose one
 * class descriptor. The layouts are C-compatible and fixed; the static_asserts at the end
 * are the contract. Nothing here depends on the C++ standard library.
 */
#ifndef KXRB_TYPES_H
#define KXRB_TYPES_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#ifndef __cplusplus
#include <uchar.h>
#endif
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#ifndef RTLD_DEFAULT
#define RTLD_DEFAULT ((void *)0)
#endif
#endif

#include "kxrb/config.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Shared memory manager -------------------------------------------------------------
 * Texts, variants and buffers allocated by one side are released by the other, so both
 * allocate from one table. A host that wants its own allocator publishes it as the
 * exported data symbol KXRB_MEMORY_MANAGER_SYMBOL of its executable (link with
 * -rdynamic or --export-dynamic-symbol). Otherwise both sides use the process's C
 * allocator, which on this platform is one and the same for every module: that default
 * is the table the library "publishes" for a host that brings none. */
typedef struct KxMemoryManager {
    void *(*GetMem)(size_t size);
    void (*FreeMem)(void *p);
    void *(*ReallocMem)(void *p, size_t size);
} KxMemoryManager;

#define KXRB_MEMORY_MANAGER_SYMBOL "kxSharedMemoryManager"

/* Each module resolves the table once, on first use; the library does so while it loads.
 * A host that publishes its own must have the symbol in place before loading the library. */
static inline const KxMemoryManager *kxrbResolveMemoryManager(void)
{
    static const KxMemoryManager def = {malloc, free, realloc};
#if defined(_WIN32)
    const KxMemoryManager *mm =
        (const KxMemoryManager *)GetProcAddress(GetModuleHandleW(0), KXRB_MEMORY_MANAGER_SYMBOL);
#else
    const KxMemoryManager *mm =
        (const KxMemoryManager *)dlsym(RTLD_DEFAULT, KXRB_MEMORY_MANAGER_SYMBOL);
#endif
    return mm ? mm : &def;
}

#ifdef __cplusplus
inline
#else
static inline
#endif
    const KxMemoryManager *
    kxMemoryManager(void)
{
    static const KxMemoryManager *mm = 0;
    if (!mm)
        mm = kxrbResolveMemoryManager();
    return mm;
}

/* ---- Texts -----------------------------------------------------------------------------
 * KxStr: reference-counted UTF-16 text. The handle points at the first code unit; the
 * header {refCount, length} sits right in front of it and the payload is NUL-terminated.
 * A null handle is the empty text. refCount -1 marks a constant that is never freed.
 * KxAnsiStr: the same layout with single-byte (code page 1250) characters.
 * Parameters of type KxStr are borrowed: the callee adds a reference to keep one. */
typedef char16_t *KxStr;
typedef char *KxAnsiStr;

typedef struct KxStrRec {
    int32_t refCount;
    int32_t length; /* code units (KxStr) or bytes (KxAnsiStr), without the NUL */
} KxStrRec;

/* KxOleStr: OLE text (variant type 8): a 4-byte byte length in front of NUL-terminated
 * UTF-16, not reference-counted. */
typedef char16_t *KxOleStr;

/* ---- Numbers and times -----------------------------------------------------------------*/
typedef int64_t KxCurrency;     /* value x 10,000 */
typedef double KxDateTime;      /* days since 1899-12-30, time of day as the fraction */
typedef long double KxExtended; /* 80-bit on x86 */

typedef struct KxGUID {
    uint32_t D1;
    uint16_t D2;
    uint16_t D3;
    uint8_t D4[8];
} KxGUID;

/* A method pointer (event handler): code is called with data as its first argument. */
typedef struct KxMethod {
    void *code;
    void *data;
} KxMethod;

/* ---- Variant ---------------------------------------------------------------------------
 * 16 bytes, OLE layout and type codes, plus the library's own UTF-16 string kind
 * (kxvarUString) and single-byte string kind (kxvarString). Objects and pointers travel as
 * pointer-sized integers (kxvarNativeInt): a 32-bit cell would cut 64-bit addresses. */
enum {
    kxvarEmpty = 0x0000,
    kxvarNull = 0x0001,
    kxvarSmallint = 0x0002,
    kxvarInteger = 0x0003,
    kxvarSingle = 0x0004,
    kxvarDouble = 0x0005,
    kxvarCurrency = 0x0006,
    kxvarDate = 0x0007,
    kxvarOleStr = 0x0008,
    kxvarDispatch = 0x0009,
    kxvarError = 0x000A,
    kxvarBoolean = 0x000B,
    kxvarVariant = 0x000C,
    kxvarUnknown = 0x000D,
    kxvarShortInt = 0x0010,
    kxvarByte = 0x0011,
    kxvarWord = 0x0012,
    kxvarLongWord = 0x0013,
    kxvarInt64 = 0x0014,
    kxvarUInt64 = 0x0015,
    kxvarString = 0x0100,
    kxvarUString = 0x0102,
    kxvarArray = 0x2000,
    kxvarByRef = 0x4000,
    kxvarTypeMask = 0x0FFF
};

#if UINTPTR_MAX > 0xFFFFFFFFu
#define kxvarNativeInt kxvarInt64
#else
#define kxvarNativeInt kxvarInteger
#endif

typedef struct KxVariant {
    uint16_t vt;
    uint16_t reserved1;
    uint16_t reserved2;
    uint16_t reserved3;
    union {
        int16_t vSmallint;
        int32_t vInteger;
        float vSingle;
        double vDouble;
        KxCurrency vCurrency;
        KxDateTime vDate;
        KxOleStr vOleStr;
        void *vDispatch;
        int32_t vError;
        int16_t vBoolean; /* OLE: -1 true, 0 false */
        void *vUnknown;
        int8_t vShortInt;
        uint8_t vByte;
        uint16_t vWord;
        uint32_t vLongWord;
        int64_t vInt64;
        uint64_t vUInt64;
        KxAnsiStr vString;
        KxStr vUString;
        void *vPointer;
    };
} KxVariant;

/* ---- Class descriptors for late-bound access ------------------------------------------
 * Every object that crosses the boundary, the host's and the library's, answers one class
 * descriptor: its first word points at a table whose first entry is KxClassOfFn. In C++
 * that is the first virtual function of kxrb::KxObject, which must be the primary base of
 * the class (object references always point at it). The descriptor names the class, its
 * unit and parent, and lists published properties, methods with typed parameters and the
 * interfaces the class implements, enough to read and write properties and to call
 * methods by name with variant arguments. */
typedef enum KxTypeKind {
    kxtVoid = 0,        /* no result */
    kxtInteger = 1,     /* int32_t */
    kxtInt64 = 2,       /* int64_t */
    kxtByte = 3,        /* uint8_t */
    kxtBoolean = 4,     /* uint8_t, 0 or 1 */
    kxtChar = 5,        /* char16_t */
    kxtEnum = 6,        /* int32_t ordinal */
    kxtDouble = 7,      /* double */
    kxtExtended = 8,    /* long double */
    kxtCurrency = 9,    /* int64_t x 10,000 */
    kxtDateTime = 10,   /* double */
    kxtString = 11,     /* KxStr */
    kxtAnsiString = 12, /* KxAnsiStr */
    kxtVariant = 13,    /* KxVariant */
    kxtObject = 14,     /* void *, an object reference */
    kxtInterface = 15,  /* interface pointer */
    kxtClassRef = 16,   /* const KxClassDescriptor * */
    kxtPointer = 17,    /* void * */
    kxtMethod = 18,     /* KxMethod */
    kxtProcedure = 19,  /* plain function pointer */
    kxtUntyped = 20     /* untyped by-reference parameter: pointer to the argument's data */
} KxTypeKind;

/* Parameter passing. By value: integers, floats, characters and pointers in their native
 * type; KxStr and KxAnsiStr as the (borrowed) handle; variants and method pointers by
 * address (const KxVariant *, const KxMethod *). By reference (var/out): the address of
 * the native storage. A result of kind string, ansi string, variant, interface or method
 * is written through an extra last argument (pointer to storage the caller initialised
 * empty); other results are returned directly. */
enum { kxpByValue = 0, kxpVar = 1, kxpConst = 2, kxpOut = 4 };

typedef struct KxParamInfo {
    const char16_t *name;
    int32_t kind;  /* KxTypeKind */
    int32_t flags; /* kxpVar, kxpOut, kxpConst */
} KxParamInfo;

/* code is called as code(self, arguments..., [result]) in KXRB_CALL convention. A null
 * code means the description lacks the entry address. */
typedef struct KxMethodInfo {
    const char16_t *name;
    const KxParamInfo *params;
    int32_t paramCount;
    int32_t resultKind; /* KxTypeKind, kxtVoid for procedures */
    void *code;
} KxMethodInfo;

/* get(self, value) writes the native value to *value; strings come back as a new
 * reference and variants as an owned copy (the caller initialised the storage empty).
 * set(self, value) reads the native value from *value (borrowed); null for read-only. */
typedef struct KxPropertyInfo {
    const char16_t *name;
    int32_t kind; /* KxTypeKind */
    void(KXRB_CALL *get)(void *self, void *value);
    void(KXRB_CALL *set)(void *self, const void *value);
} KxPropertyInfo;

/* get(self) returns the interface pointer with one reference added, as QueryInterface. */
typedef struct KxInterfaceEntry {
    KxGUID iid;
    void *(KXRB_CALL *get)(void *self);
} KxInterfaceEntry;

typedef struct KxClassDescriptor {
    uint32_t structSize; /* sizeof(KxClassDescriptor) of the describing side */
    const char16_t *className;
    const char16_t *unitName;
    const struct KxClassDescriptor *parent;
    const KxPropertyInfo *properties;
    int32_t propertyCount;
    const KxMethodInfo *methods;
    int32_t methodCount;
    const KxInterfaceEntry *interfaces;
    int32_t interfaceCount;
} KxClassDescriptor;

typedef const KxClassDescriptor *(KXRB_CALL *KxClassOfFn)(const void *self);

/* The class descriptor of a boundary object (null for a null reference). */
static inline const KxClassDescriptor *kxClassOf(const void *obj)
{
    if (!obj)
        return 0;
    KxClassOfFn fn = (*(KxClassOfFn *const *)obj)[0];
    return fn(obj);
}

/* ---- Text helpers ----------------------------------------------------------------------*/
static inline KxStrRec *kxStrRec(const void *s)
{
    return (KxStrRec *)((char *)(s) - sizeof(KxStrRec));
}

static inline int32_t kxStrLength(const KxStr s)
{
    return s ? kxStrRec(s)->length : 0;
}
static inline int32_t kxAnsiLength(const KxAnsiStr s)
{
    return s ? kxStrRec(s)->length : 0;
}

/* A new text of len code units copied from chars (chars may be null: zero-filled). */
static inline KxStr kxStrNew(const char16_t *chars, int32_t len)
{
    if (len <= 0)
        return 0;
    KxStrRec *rec = (KxStrRec *)kxMemoryManager()->GetMem(sizeof(KxStrRec) + ((size_t)len + 1) * 2);
    rec->refCount = 1;
    rec->length = len;
    KxStr s = (KxStr)(rec + 1);
    if (chars)
        memcpy(s, chars, (size_t)len * 2);
    else
        memset(s, 0, (size_t)len * 2);
    s[len] = 0;
    return s;
}

static inline KxStr kxStrFromZ(const char16_t *z)
{
    int32_t n = 0;
    if (z)
        while (z[n])
            ++n;
    return kxStrNew(z, n);
}

static inline KxAnsiStr kxAnsiNew(const char *chars, int32_t len)
{
    if (len <= 0)
        return 0;
    KxStrRec *rec = (KxStrRec *)kxMemoryManager()->GetMem(sizeof(KxStrRec) + (size_t)len + 1);
    rec->refCount = 1;
    rec->length = len;
    KxAnsiStr s = (KxAnsiStr)(rec + 1);
    if (chars)
        memcpy(s, chars, (size_t)len);
    else
        memset(s, 0, (size_t)len);
    s[len] = 0;
    return s;
}

/* Reference counting is shared by both text kinds (same header). */
static inline void *kxStrAddRefRaw(void *s)
{
    if (s && kxStrRec(s)->refCount >= 0)
        ++kxStrRec(s)->refCount;
    return s;
}

static inline void kxStrReleaseRaw(void *s)
{
    if (s) {
        KxStrRec *rec = kxStrRec(s);
        if (rec->refCount > 0 && --rec->refCount == 0)
            kxMemoryManager()->FreeMem(rec);
    }
}

static inline KxStr kxStrAddRef(KxStr s)
{
    return (KxStr)kxStrAddRefRaw(s);
}
static inline void kxStrRelease(KxStr s)
{
    kxStrReleaseRaw(s);
}
static inline void kxAnsiRelease(KxAnsiStr s)
{
    kxStrReleaseRaw(s);
}

/* *dest = src with reference counting; dest's old value is released. */
static inline void kxStrAssign(KxStr *dest, KxStr src)
{
    kxStrAddRef(src);
    kxStrRelease(*dest);
    *dest = src;
}

static inline void kxAnsiAssign(KxAnsiStr *dest, KxAnsiStr src)
{
    kxStrAddRefRaw(src);
    kxStrReleaseRaw(*dest);
    *dest = src;
}

static inline KxOleStr kxOleStrNew(const char16_t *chars, int32_t len)
{
    if (len < 0)
        len = 0;
    uint32_t *p = (uint32_t *)kxMemoryManager()->GetMem(4 + ((size_t)len + 1) * 2);
    *p = (uint32_t)len * 2;
    KxOleStr s = (KxOleStr)(p + 1);
    if (len)
        memcpy(s, chars, (size_t)len * 2);
    s[len] = 0;
    return s;
}

static inline int32_t kxOleStrLength(const KxOleStr s)
{
    return s ? (int32_t)(((const uint32_t *)s)[-1] / 2) : 0;
}

static inline void kxOleStrFree(KxOleStr s)
{
    if (s)
        kxMemoryManager()->FreeMem(((uint32_t *)s) - 1);
}

/* ---- Variant helpers -------------------------------------------------------------------*/
static inline void kxVariantInit(KxVariant *v)
{
    memset(v, 0, sizeof *v);
}

static inline void kxVariantClear(KxVariant *v)
{
    switch (v->vt) {
    case kxvarOleStr:
        kxOleStrFree(v->vOleStr);
        break;
    case kxvarUString:
        kxStrRelease(v->vUString);
        break;
    case kxvarString:
        kxAnsiRelease(v->vString);
        break;
    case kxvarUnknown:
    case kxvarDispatch:
        if (v->vUnknown) {
            /* IUnknown::Release is slot 2 */
            typedef int32_t(KXRB_CALL * ReleaseFn)(void *);
            ReleaseFn rel = (*(ReleaseFn *const *)v->vUnknown)[2];
            rel(v->vUnknown);
        }
        break;
    default:
        break;
    }
    memset(v, 0, sizeof *v);
}

/* Whether clearing v has something to release (a text or an interface reference); a variant
 * for which it is false may be overwritten as it stands. */
static inline int kxVariantHoldsReference(const KxVariant *v)
{
    switch (v->vt) {
    case kxvarOleStr:
    case kxvarUString:
    case kxvarString:
    case kxvarUnknown:
    case kxvarDispatch:
        return 1;
    default:
        return 0;
    }
}

/* dest = copy of src (dest's old value is cleared). */
static inline void kxVariantCopy(KxVariant *dest, const KxVariant *src)
{
    if (dest == src)
        return;
    KxVariant tmp = *src;
    switch (src->vt) {
    case kxvarOleStr:
        tmp.vOleStr = kxOleStrNew(src->vOleStr, kxOleStrLength(src->vOleStr));
        break;
    case kxvarUString:
        kxStrAddRef(src->vUString);
        break;
    case kxvarString:
        kxStrAddRefRaw(src->vString);
        break;
    case kxvarUnknown:
    case kxvarDispatch:
        if (src->vUnknown) {
            typedef int32_t(KXRB_CALL * AddRefFn)(void *);
            AddRefFn add = (*(AddRefFn *const *)src->vUnknown)[1];
            add(src->vUnknown);
        }
        break;
    default:
        break;
    }
    kxVariantClear(dest);
    *dest = tmp;
}

static inline void kxVariantSetInteger(KxVariant *v, int32_t x)
{
    kxVariantClear(v);
    v->vt = kxvarInteger;
    v->vInteger = x;
}

static inline void kxVariantSetInt64(KxVariant *v, int64_t x)
{
    kxVariantClear(v);
    v->vt = kxvarInt64;
    v->vInt64 = x;
}

static inline void kxVariantSetDouble(KxVariant *v, double x)
{
    kxVariantClear(v);
    v->vt = kxvarDouble;
    v->vDouble = x;
}

static inline void kxVariantSetBoolean(KxVariant *v, int b)
{
    kxVariantClear(v);
    v->vt = kxvarBoolean;
    v->vBoolean = b ? -1 : 0;
}

static inline void kxVariantSetCurrency(KxVariant *v, KxCurrency c)
{
    kxVariantClear(v);
    v->vt = kxvarCurrency;
    v->vCurrency = c;
}

static inline void kxVariantSetDate(KxVariant *v, KxDateTime d)
{
    kxVariantClear(v);
    v->vt = kxvarDate;
    v->vDate = d;
}

/* Takes a new reference to s. */
static inline void kxVariantSetStr(KxVariant *v, KxStr s)
{
    kxStrAddRef(s);
    kxVariantClear(v);
    v->vt = kxvarUString;
    v->vUString = s;
}

/* An object or pointer as a pointer-sized integer (v's old value is released). */
static inline void kxVariantSetPointer(KxVariant *v, const void *p)
{
    if (kxVariantHoldsReference(v))
        kxVariantClear(v);
    v->vt = kxvarNativeInt;
#if UINTPTR_MAX > 0xFFFFFFFFu
    v->vInt64 = (int64_t)(intptr_t)p;
#else
    v->vInteger = (int32_t)(intptr_t)p;
#endif
}

#ifdef __cplusplus
} /* extern "C" */
#endif

#ifdef __cplusplus
static_assert(sizeof(KxVariant) == 16, "variant must keep the OLE layout");
static_assert(offsetof(KxVariant, vInteger) == 8, "variant payload starts at byte 8");
static_assert(sizeof(KxGUID) == 16, "GUID layout");
static_assert(sizeof(KxMethod) == 2 * sizeof(void *), "method pointer is {code, data}");
static_assert(sizeof(KxStrRec) == 8, "text header is {refCount, length}");
static_assert(sizeof(char16_t) == 2, "UTF-16 code unit");
#endif

#endif /* KXRB_TYPES_H */
