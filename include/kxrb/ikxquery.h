/*
 * kxRBcore SDK: the interfaces a host's query and database components implement.
 *
 * Every dataset a report reads lives in the host. The library asks a host dataset object
 * for IKXQuery by its identifier anew on every operation and walks, positions and reads the
 * dataset through these slots; a host database object offers IKXDatabase the same way. The library
 * calls by position, so the order below is the binary contract. Slot numbers in the comments count
 * from the first operation after Release (QueryInterface, AddRef and Release take table positions
 * 0-2).
 *
 * Slots marked reserved belong to the host: the library never calls them, but they hold
 * their positions so that every later slot stays where the host put it. A host without a
 * use for them implements them as no-ops.
 *
 * Argument conventions as in rbmgr.h: texts are borrowed KxStr, text and interface results
 * go through a last result argument, flags are uint8_t, objects, fields and bookmarks are
 * pointer-sized. Lists of lines (SQL, field names) travel as one text in delimited form:
 * comma-separated, items with blanks, commas or quotes in double quotes.
 *
 * TLocateOptions compiles as C; the interfaces are C++ only.
 */
#ifndef KXRB_IKXQUERY_H
#define KXRB_IKXQUERY_H

#include "kxrb/types.h"
#include "kxrb/unknown.h"

#ifndef KXRB_STATIC_ASSERT
#ifdef __cplusplus
#define KXRB_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define KXRB_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#endif

/* Options of Locate: a set held in one byte, bit n standing for the option of ordinal n. */
typedef enum TLocateOption { loCaseInsensitive = 0, loPartialKey = 1 } TLocateOption;
typedef uint8_t TLocateOptions;
#define KXRB_LOCATE_OPTION(o) ((TLocateOptions)(1u << (o)))

KXRB_STATIC_ASSERT(KXRB_LOCATE_OPTION(loCaseInsensitive) == 0x01 &&
                       KXRB_LOCATE_OPTION(loPartialKey) == 0x02,
                   "TLocateOptions bits");
KXRB_STATIC_ASSERT(sizeof(TLocateOptions) == 1, "TLocateOptions is one byte");

#ifdef __cplusplus

/* {832FD839-1F0A-4836-B38F-3C47E3E761F6} */
inline constexpr KxGUID IID_IKXQuery =
    KXRB_GUID(0x832FD839, 0x1F0A, 0x4836, 0xB3, 0x8F, 0x3C, 0x47, 0xE3, 0xE7, 0x61, 0xF6);
/* {69FB4944-911F-4933-9B56-0B98ED94C1D6} */
inline constexpr KxGUID IID_IKXDatabase =
    KXRB_GUID(0x69FB4944, 0x911F, 0x4933, 0x9B, 0x56, 0x0B, 0x98, 0xED, 0x94, 0xC1, 0xD6);

/* The host's query component. */
struct IKXQuery : public IKxUnknown {
    /* 0: the dataset's database as an interface reference (ask it for IKXDatabase). */
    virtual void KXRB_CALL GetDatabase(IKxUnknown **result) = 0;
    virtual void KXRB_CALL SetDatabase(void *Database) = 0;
    /* 2: reserved; the transaction counterpart of GetDatabase, not called by the library. */
    virtual void KXRB_CALL GetTransaction(IKxUnknown **result) = 0;
    virtual void KXRB_CALL SetTransaction(void *Transaction) = 0;
    virtual void KXRB_CALL GetSQL(KxStr *result) = 0; /* 4: delimited form */
    virtual void KXRB_CALL SetSQL(KxStr Value) = 0;   /* 5: delimited form */
    virtual uint8_t KXRB_CALL BOF() = 0;
    /* 7: not spelled EOF, which <stdio.h> defines as a macro. */
    virtual uint8_t KXRB_CALL Eof() = 0;
    virtual uint8_t KXRB_CALL GetActive() = 0;
    virtual void KXRB_CALL SetActive(uint8_t Value) = 0;
    virtual void KXRB_CALL Reserved10() = 0; /* 10-13: reserved */
    virtual void KXRB_CALL Reserved11() = 0;
    virtual void KXRB_CALL Reserved12() = 0;
    virtual void KXRB_CALL Reserved13() = 0;
    virtual void *KXRB_CALL GetField(int32_t Index) = 0; /* 14: field object, index from 0 */
    /* 15: copies Size bytes from Buffer into a binary field during the call. */
    virtual void KXRB_CALL LoadFieldFromBuffer(void *Field, void *Buffer, int64_t Size) = 0;
    /* 16: a binary field's content in a buffer the host allocates from the shared memory
     * manager; the library frees it when Size is positive. Buffer stays null for none. */
    virtual void KXRB_CALL SaveFieldToBuffer(void *Field, void **Buffer, int64_t *Size) = 0;
    virtual void KXRB_CALL GetFieldNames(KxStr *result) = 0; /* 17: delimited form */
    virtual int32_t KXRB_CALL GetFieldCount() = 0;
    virtual void KXRB_CALL Reserved19() = 0; /* 19-21: reserved */
    virtual void KXRB_CALL Reserved20() = 0;
    virtual void KXRB_CALL Reserved21() = 0;
    virtual void *KXRB_CALL GetBookmark() = 0; /* 22 */
    virtual void KXRB_CALL GotoBookmark(void *Bookmark) = 0;
    virtual uint8_t KXRB_CALL BookmarkValid(void *Bookmark) = 0;
    virtual int32_t KXRB_CALL CompareBookmarks(void *Bookmark1, void *Bookmark2) = 0;
    virtual void KXRB_CALL FreeBookmark(void *Bookmark) = 0;
    virtual uint8_t KXRB_CALL Locate(KxStr KeyFields, KxVariant *KeyValues,
                                     TLocateOptions Options) = 0; /* 27 */
    virtual uint8_t KXRB_CALL InheritsFrom(KxStr ClassName) = 0;
    virtual void KXRB_CALL Open() = 0;
    virtual void KXRB_CALL Prepare() = 0; /* 30 */
    virtual void KXRB_CALL First() = 0;
    virtual void KXRB_CALL Last() = 0;
    virtual int32_t KXRB_CALL MoveBy(int32_t Distance) = 0; /* rows actually moved */
    virtual void KXRB_CALL Next() = 0;
    virtual void KXRB_CALL Edit() = 0;
    virtual void KXRB_CALL Insert() = 0;
    virtual void KXRB_CALL Delete() = 0;
    virtual void KXRB_CALL Post() = 0;
    virtual void KXRB_CALL Refresh() = 0;
    virtual void KXRB_CALL Close() = 0; /* 40 */

  protected:
    ~IKXQuery() = default;
};

/* The host's database component. The library uses these six operations; a host may
 * append its own after them. */
struct IKXDatabase : public IKxUnknown {
    virtual void *KXRB_CALL GetDefaultTransaction() = 0; /* 0 */
    virtual void KXRB_CALL SetDefaultTransaction(void *Value) = 0;
    virtual uint8_t KXRB_CALL GetConnected() = 0;
    virtual void KXRB_CALL SetConnected(uint8_t Value) = 0;
    virtual void KXRB_CALL GetDatabaseName(KxStr *result) = 0;
    virtual void KXRB_CALL SetDatabaseName(KxStr Value) = 0; /* 5 */

  protected:
    ~IKXDatabase() = default;
};

static_assert(sizeof(IKXQuery) == sizeof(void *), "interface without data");
static_assert(sizeof(IKXDatabase) == sizeof(void *), "interface without data");

#else /* C: the interfaces are opaque */

typedef struct IKXQuery IKXQuery;
typedef struct IKXDatabase IKXDatabase;

#endif /* __cplusplus */

#endif /* KXRB_IKXQUERY_H */
