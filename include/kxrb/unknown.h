/*
 * kxRBcore SDK: the basic reference-counted interface every boundary interface derives from.
 *
 * Interfaces are C++ abstract classes whose virtual functions sit in the documented slot
 * order (QueryInterface, AddRef, Release, then the interface's own operations). Slot
 * positions never move: new operations may only be appended.
 */
#ifndef KXRB_UNKNOWN_H
#define KXRB_UNKNOWN_H

#include "kxrb/types.h"

#define KX_S_OK 0
#define KX_E_NOINTERFACE ((int32_t)0x80004002u)

/* Builds a KxGUID from its textual parts {D1-D2-D3-D4[0..1]-D4[2..7]}. */
#define KXRB_GUID(d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7)                                      \
    KxGUID                                                                                         \
    {                                                                                              \
        d1, d2, d3,                                                                                \
        {                                                                                          \
            b0, b1, b2, b3, b4, b5, b6, b7                                                         \
        }                                                                                          \
    }

static inline int kxGuidEqual(const KxGUID *a, const KxGUID *b)
{
    return memcmp(a, b, sizeof(KxGUID)) == 0;
}

#ifdef __cplusplus
/* IUnknown: {00000000-0000-0000-C000-000000000046}. */
inline constexpr KxGUID IID_IKxUnknown =
    KXRB_GUID(0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

struct IKxUnknown {
    virtual int32_t KXRB_CALL QueryInterface(const KxGUID *iid, void **obj) = 0;
    virtual int32_t KXRB_CALL AddRef() = 0;
    virtual int32_t KXRB_CALL Release() = 0;

  protected:
    ~IKxUnknown() = default;
};
#endif

#endif /* KXRB_UNKNOWN_H */
