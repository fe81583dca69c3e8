/*
 * Slot positions and identifiers of the host-facing interfaces.
 *
 * A host calls interface operations by position, so a moved, missing or extra virtual
 * function breaks every host silently. For each interface a recorder implements every
 * operation (with the exact signature: a changed signature no longer overrides and the
 * recorder stops compiling) so that it records its own name; the test then calls table
 * position k through the raw table, as a foreign host would, and compares the recorded
 * name with the documented operation at k. One operation added after the interface's own
 * marks its end, which pins the slot count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kxrb/kxrb.h"

namespace
{

// Checks the binary contract of nine host interfaces: which operation answers at which table
// position, and how their identifiers read as text. One macro list per interface generates both a
// recorder class and the array of expected rows, and InterfaceCase bundles these for a single
// parameterised test. That test calls a position through callSlot, the recorder's override stores
// its name in this variable through recordCall, and callSlot returns it for comparison. The
// variable is shared by the recorders and cleared before a raw call, so calls must not overlap
// between threads.
const char *g_called = nullptr;

// Common body of the recorder operations. It keeps the pointer and not a copy, so name must have
// static lifetime; the callers pass string literals and kEnd.
template <class R> R recordCall(const char *name)
{
    g_called = name;
    // R() is zero for numbers and enumerations and null for pointers, and it is also a valid
    // return expression when R is void. One template therefore serves all the result types in the
    // lists.
    return R();
}

// The brackets and spaces cannot occur in a C++ identifier, so this text never equals the name of
// a real operation.
constexpr const char *kEnd = "<end of table>";

/* X(position, result, name, parameters): the documented table of one interface. */
#define KX_UNKNOWN_SLOTS(X)                                                                        \
    X(0, int32_t, QueryInterface, (const KxGUID *, void **))                                       \
    X(1, int32_t, AddRef, ())                                                                      \
    X(2, int32_t, Release, ())

// The list opens with the three base rows because a derived interface's table begins with its
// base's entries; own operations therefore start at 3. With four of them the table has 7 rows, 0
// to 6. Names must be spelled just as the interface spells them, setVisble included, since each
// becomes an override that has to match.
#define KX_DBPIPELINE_SLOTS(X)                                                                     \
    KX_UNKNOWN_SLOTS(X)                                                                            \
    X(3, void, kxsetUserName, (KxStr))                                                             \
    X(4, void, kxsetName, (KxStr))                                                                 \
    X(5, void, setVisble, (uint8_t))                                                               \
    X(6, void, setDataSource, (void *))

// Apart from the copies, where the setter comes first, getters fill 8 to 17 and the setters follow
// in the same order ten positions later: GetMarginTop is 13 and SetMarginTop is 23. The four
// margin getters share one signature, so swapping two of them in the interface would still compile
// and still override. Only the recorded name shows such a swap.
#define KX_PRINTERSETUP_SLOTS(X)                                                                   \
    KX_UNKNOWN_SLOTS(X)                                                                            \
    X(3, void *, kxGetTruePointer, ())                                                             \
    X(4, void, SetPrinterName, (KxStr))                                                            \
    X(5, void, GetPrinterName, (KxStr *))                                                          \
    X(6, void, SetCopies, (int32_t))                                                               \
    X(7, int32_t, GetCopies, ())                                                                   \
    X(8, int32_t, GetDuplex, ())                                                                   \
    X(9, uint8_t, GetCollation, ())                                                                \
    X(10, float, GetMarginBottom, ())                                                              \
    X(11, float, GetMarginLeft, ())                                                                \
    X(12, float, GetMarginRight, ())                                                               \
    X(13, float, GetMarginTop, ())                                                                 \
    X(14, int32_t, GetOrientation, ())                                                             \
    X(15, float, GetPaperHeight, ())                                                               \
    X(16, void, GetPaperName, (KxStr *))                                                           \
    X(17, float, GetPaperWidth, ())                                                                \
    X(18, void, SetDuplex, (int32_t))                                                              \
    X(19, void, SetCollation, (uint8_t))                                                           \
    X(20, void, SetMarginBottom, (float))                                                          \
    X(21, void, SetMarginLeft, (float))                                                            \
    X(22, void, SetMarginRight, (float))                                                           \
    X(23, void, SetMarginTop, (float))                                                             \
    X(24, void, SetOrientation, (int32_t))                                                         \
    X(25, void, SetPaperHeight, (float))                                                           \
    X(26, void, SetPaperName, (KxStr))                                                             \
    X(27, void, SetPaperWidth, (float))

// Setters come first here, at 3 to 11, and their getters follow nine positions later:
// SetFieldLength is 5 and GetFieldLength is 14. This is the reverse of the printer setup list, so
// a position cannot be carried over from one interface to another. Text results leave through a
// KxStr pointer, while numbers, flags and enumerations are returned directly.
#define KX_AUTOSEARCHFIELD_SLOTS(X)                                                                \
    KX_UNKNOWN_SLOTS(X)                                                                            \
    X(3, void, SetDataType, (TppDataType))                                                         \
    X(4, void, SetFieldAlias, (KxStr))                                                             \
    X(5, void, SetFieldLength, (int32_t))                                                          \
    X(6, void, SetFIELDName, (KxStr))                                                              \
    X(7, void, SetMandatory, (uint8_t))                                                            \
    X(8, void, SetSearchExpression, (KxStr))                                                       \
    X(9, void, SetSearchOperator, (TppSearchOperatorType))                                         \
    X(10, void, SetShowAllValues, (uint8_t))                                                       \
    X(11, void, SetTableName, (KxStr))                                                             \
    X(12, TppDataType, GetDataType, ())                                                            \
    X(13, void, GetFieldAlias, (KxStr *))                                                          \
    X(14, int32_t, GetFieldLength, ())                                                             \
    X(15, void, GetFIELDName, (KxStr *))                                                           \
    X(16, uint8_t, GetMandatory, ())                                                               \
    X(17, void, GetSearchExpression, (KxStr *))                                                    \
    X(18, TppSearchOperatorType, GetSearchOperator, ())                                            \
    X(19, uint8_t, GetShowAllValues, ())                                                           \
    X(20, void, GetTableName, (KxStr *))                                                           \
    X(21, int32_t, GetValueCount, ())                                                              \
    X(22, void, getValues, (int32_t, KxVariant *))                                                 \
    X(23, void *, kxGetTruePointer, ())

// kxGetTruePointer is at 6 here, at 3 in the printer setup and at 23 in the search field. It is
// not part of the common base, so a caller has to know which interface it holds before calling it
// by position.
#define KX_AUTOSEARCHGROUP_SLOTS(X)                                                                \
    KX_UNKNOWN_SLOTS(X)                                                                            \
    X(3, void, GetDescription, (KxStr *))                                                          \
    X(4, void, SetDescription, (KxStr))                                                            \
    X(5, void, getKxFields, (int32_t, iTkxAutoSearchField **))                                     \
    X(6, void *, kxGetTruePointer, ())                                                             \
    X(7, int32_t, FieldCount, ())

// A parameter list is written in its own parentheses so that its commas do not split it into
// several macro arguments. AssignAutoSearchFields, with two parameters, still passes as a single
// params argument.
#define KX_AUTOSEARCHGROUPS_SLOTS(X)                                                               \
    KX_UNKNOWN_SLOTS(X)                                                                            \
    X(3, void, getKxGroups, (int32_t, iTkxAutoSearchGroup **))                                     \
    X(4, void, Assign, (iTkxAutoSearchGroups *))                                                   \
    X(5, void, AssignAutoSearchFields, (void *const *, int32_t))                                   \
    X(6, int32_t, Count, ())

// Getters and setters alternate from 3 to 12, then 13 to 17 are setters without a getter, and the
// database name brings one more pair at 18 and 19. Positions therefore cannot be worked out from a
// get/set rhythm; the numbers in the rows are what counts.
#define KX_DESIGNER_SLOTS(X)                                                                       \
    KX_UNKNOWN_SLOTS(X)                                                                            \
    X(3, uint8_t, GetAllowDataSettingsChange, ())                                                  \
    X(4, void, SetAllowDataSettingsChange, (uint8_t))                                              \
    X(5, void, GetReport, (iTkxReport **))                                                         \
    X(6, void, SetReport, (iTkxReport *))                                                          \
    X(7, void, GetCaption, (KxStr *))                                                              \
    X(8, void, SetCaption, (KxStr))                                                                \
    X(9, void, GetOnClose, (TCloseEvent *))                                                        \
    X(10, void, SetOnClose, (TCloseEvent))                                                         \
    X(11, void, GetIniStorageName, (KxStr *))                                                      \
    X(12, void, SetIniStorageName, (KxStr))                                                        \
    X(13, void, SetAllowEditSQL, (uint8_t))                                                        \
    X(14, void, SetDatabaseType, (int32_t))                                                        \
    X(15, void, SetSQLType, (int32_t))                                                             \
    X(16, void, SetSessionType, (KxStr))                                                           \
    X(17, void, SetCollationType, (int32_t))                                                       \
    X(18, void, GetDatabaseName, (KxStr *))                                                        \
    X(19, void, SetDatabaseName, (KxStr))                                                          \
    X(20, void, ShowModal, ())

// The longest table, with 82 own operations at 3 to 84. Getters sit at odd positions up to 29, but
// GetAbsolutePageCount at 31 has no setter, so the pairs after it start at even positions, such as
// 32 and 33. An operation inserted in the middle moves all that follow: a new one at 31 would push
// GetAbsolutePageCount to 32 and Printer_PrinterName to 85. An addition that keeps existing
// positions has to go after 84.
#define KX_REPORT_SLOTS(X)                                                                         \
    KX_UNKNOWN_SLOTS(X)                                                                            \
    X(3, void, GetBeforePrintExt, (TProcedureOfObject *))                                          \
    X(4, void, SetBeforePrintExt, (TProcedureOfObject))                                            \
    X(5, void, GetOnStartProcDef, (TProcedureOfObject *))                                          \
    X(6, void, SetOnStartProcDef, (TProcedureOfObject))                                            \
    X(7, void, GetOnStopProcDef, (TProcedureOfObject *))                                           \
    X(8, void, SetOnStopProcDef, (TProcedureOfObject))                                             \
    X(9, void, GetPrintingComplete, (TProcedureOfObject *))                                        \
    X(10, void, SetPrintingComplete, (TProcedureOfObject))                                         \
    X(11, void, GetDeviceType, (KxStr *))                                                          \
    X(12, void, SetDeviceType, (KxStr))                                                            \
    X(13, uint8_t, GetShowPrintDialog, ())                                                         \
    X(14, void, SetShowPrintDialog, (uint8_t))                                                     \
    X(15, uint8_t, GetShowCancelDialog, ())                                                        \
    X(16, void, SetShowCancelDialog, (uint8_t))                                                    \
    X(17, void, GetTextFileName, (KxStr *))                                                        \
    X(18, void, SetTextFileName, (KxStr))                                                          \
    X(19, uint8_t, GetAllowPrint, ())                                                              \
    X(20, void, SetAllowPrint, (uint8_t))                                                          \
    X(21, uint8_t, GetAllowPrintPreview, ())                                                       \
    X(22, void, SetAllowPrintPreview, (uint8_t))                                                   \
    X(23, uint8_t, GetOutlineSettingsVisible, ())                                                  \
    X(24, void, SetOutlineSettingsVisible, (uint8_t))                                              \
    X(25, int32_t, GetWersja, ())                                                                  \
    X(26, void, SetWersja, (int32_t))                                                              \
    X(27, uint8_t, GetWasPrint, ())                                                                \
    X(28, void, SetWasPrint, (uint8_t))                                                            \
    X(29, uint8_t, GetShowAutoMemoDlg, ())                                                         \
    X(30, void, SetShowAutoMemoDlg, (uint8_t))                                                     \
    X(31, int32_t, GetAbsolutePageCount, ())                                                       \
    X(32, uint8_t, GetShowAutoSearchDialog, ())                                                    \
    X(33, void, SetShowAutoSearchDialog, (uint8_t))                                                \
    X(34, void, GetArchiveFileName, (KxStr *))                                                     \
    X(35, void, SetArchiveFileName, (KxStr))                                                       \
    X(36, uint8_t, GetAutoFilterStr, ())                                                           \
    X(37, void, SetAutoFilterStr, (uint8_t))                                                       \
    X(38, uint8_t, GetReadOnlyReport, ())                                                          \
    X(39, void, SetReadOnlyReport, (uint8_t))                                                      \
    X(40, void, GetFilterStr, (KxStr *))                                                           \
    X(41, void, SetFilterStr, (KxStr))                                                             \
    X(42, void *, GetDSDane_org, ())                                                               \
    X(43, void, SetDSDane_org, (void *))                                                           \
    X(44, void, GetDataPipeline, (iTppDBPipeline **))                                              \
    X(45, void, SetDataPipeline, (iTppDBPipeline *))                                               \
    X(46, void, GetonFilter, (TonFilter *))                                                        \
    X(47, void, SetonFilter, (TonFilter))                                                          \
    X(48, void *, GetDataSetDane_org, ())                                                          \
    X(49, void, SetDataSetDane_org, (void *))                                                      \
    X(50, void *, GetDataSetRaport, ())                                                            \
    X(51, void, SetDataSetRaport, (void *))                                                        \
    X(52, void, GetAutoSearchField, (int32_t, iTkxAutoSearchField **))                             \
    X(53, void, GetAutoAskValues, (KxStr *))                                                       \
    X(54, void, SetAutoAskValues, (KxStr))                                                         \
    X(55, void, GetDoAfterCreatePrintDialog, (TNotifyEvent *))                                     \
    X(56, void, SetDoAfterCreatePrintDialog, (TNotifyEvent))                                       \
    X(57, void, GetPrinterSetup, (iTppPrinterSetup **))                                            \
    X(58, void *, GetFileDevice, ())                                                               \
    X(59, int32_t, AutoSearchFieldCount, ())                                                       \
    X(60, uint8_t, NoDataPipeline, ())                                                             \
    X(61, uint8_t, New, ())                                                                        \
    X(62, uint8_t, LoadFromDataBase, (KxStr))                                                      \
    X(63, uint8_t, LoadFromFile, (KxStr))                                                          \
    X(64, uint8_t, SaveToDataBase, (KxStr))                                                        \
    X(65, uint8_t, SaveToFile, (KxStr))                                                            \
    X(66, uint8_t, Preview, ())                                                                    \
    X(67, uint8_t, Drukuj, (KxStr, uint8_t))                                                       \
    X(68, void, SetComponentValue, (KxStr, KxStr))                                                 \
    X(69, void, ClearComponentValue, ())                                                           \
    X(70, void, GetTextOfVar, (KxStr, KxStr *))                                                    \
    X(71, uint8_t, IsVarOnReport, (KxStr))                                                         \
    X(72, void *, IsComponent, (const KxClassDescriptor *))                                        \
    X(73, uint8_t, IsClassNameOnReport, (KxStr))                                                   \
    X(74, uint8_t, IsUTF8ConnectionComponentOnReport, ())                                          \
    X(75, void, Transfer, (void *))                                                                \
    X(76, void, PrefixSufixToFileName, (KxStr, KxStr *))                                           \
    X(77, void, AddParameter, (KxStr, TppDataType, const KxVariant *))                             \
    X(78, uint8_t, GetLastPrintDialogCanceled, ())                                                 \
    X(79, void, Print, ())                                                                         \
    X(80, void, TemplateFilename, (KxStr *))                                                       \
    X(81, void, FileDevice_CharacterGrid, (int32_t *, int32_t *))                                  \
    X(82, uint8_t, CharacterGridLabelExist, (int32_t *, int32_t *))                                \
    X(83, uint8_t, TestInOutCondition, ())                                                         \
    X(84, void, Printer_PrinterName, (KxStr *))

/* Own slots 0-40 of the query interface sit at table positions 3-43. */
#define KX_QUERY_SLOTS(X)                                                                          \
    KX_UNKNOWN_SLOTS(X)                                                                            \
    X(3, void, GetDatabase, (IKxUnknown **))                                                       \
    X(4, void, SetDatabase, (void *))                                                              \
    X(5, void, GetTransaction, (IKxUnknown **))                                                    \
    X(6, void, SetTransaction, (void *))                                                           \
    X(7, void, GetSQL, (KxStr *))                                                                  \
    X(8, void, SetSQL, (KxStr))                                                                    \
    X(9, uint8_t, BOF, ())                                                                         \
    X(10, uint8_t, Eof, ())                                                                        \
    X(11, uint8_t, GetActive, ())                                                                  \
    X(12, void, SetActive, (uint8_t))                                                              \
    X(13, void, Reserved10, ())                                                                    \
    X(14, void, Reserved11, ())                                                                    \
    X(15, void, Reserved12, ())                                                                    \
    X(16, void, Reserved13, ())                                                                    \
    X(17, void *, GetField, (int32_t))                                                             \
    X(18, void, LoadFieldFromBuffer, (void *, void *, int64_t))                                    \
    X(19, void, SaveFieldToBuffer, (void *, void **, int64_t *))                                   \
    X(20, void, GetFieldNames, (KxStr *))                                                          \
    X(21, int32_t, GetFieldCount, ())                                                              \
    X(22, void, Reserved19, ())                                                                    \
    X(23, void, Reserved20, ())                                                                    \
    X(24, void, Reserved21, ())                                                                    \
    X(25, void *, GetBookmark, ())                                                                 \
    X(26, void, GotoBookmark, (void *))                                                            \
    X(27, uint8_t, BookmarkValid, (void *))                                                        \
    X(28, int32_t, CompareBookmarks, (void *, void *))                                             \
    X(29, void, FreeBookmark, (void *))                                                            \
    X(30, uint8_t, Locate, (KxStr, KxVariant *, TLocateOptions))                                   \
    X(31, uint8_t, InheritsFrom, (KxStr))                                                          \
    X(32, void, Open, ())                                                                          \
    X(33, void, Prepare, ())                                                                       \
    X(34, void, First, ())                                                                         \
    X(35, void, Last, ())                                                                          \
    X(36, int32_t, MoveBy, (int32_t))                                                              \
    X(37, void, Next, ())                                                                          \
    X(38, void, Edit, ())                                                                          \
    X(39, void, Insert, ())                                                                        \
    X(40, void, Delete, ())                                                                        \
    X(41, void, Post, ())                                                                          \
    X(42, void, Refresh, ())                                                                       \
    X(43, void, Close, ())

// GetDefaultTransaction returns its pointer directly, while GetTransaction in the query list
// writes through an IKxUnknown pointer. The rows must keep that difference, because an override
// with another result type or parameter list does not compile.
#define KX_DATABASE_SLOTS(X)                                                                       \
    KX_UNKNOWN_SLOTS(X)                                                                            \
    X(3, void *, GetDefaultTransaction, ())                                                        \
    X(4, void, SetDefaultTransaction, (void *))                                                    \
    X(5, uint8_t, GetConnected, ())                                                                \
    X(6, void, SetConnected, (uint8_t))                                                            \
    X(7, void, GetDatabaseName, (KxStr *))                                                         \
    X(8, void, SetDatabaseName, (KxStr))

// Turns a row into an overriding member function. The printer setup row for GetCopies becomes an
// int32_t function without parameters that returns recordCall<int32_t>("GetCopies"). An override
// keeps the table entry of the function it overrides, so neither pos nor the order of rows affects
// where it lands; that is decided by the interface alone. The parameters stay unnamed, so the body
// cannot read arguments that the raw call does not pass.
#define KX_RECORD_OP(pos, R, name, params)                                                         \
    R KXRB_CALL name params override                                                               \
    {                                                                                              \
        return recordCall<R>(#name);                                                               \
    }
// The same row as expected data: GetCopies gives {7, "GetCopies"}. The expected name and the
// recorded name come from one token, so a mismatch in the test points to a position and not to a
// spelling. The trailing comma separates the array elements.
#define KX_SLOT_ROW(pos, R, name, params) {pos, #name},

// One expected row of an interface table.
struct Slot {
    // Repeats the row's index in the array on purpose. The test compares the two, which exposes a
    // duplicated, skipped or swapped row in the list.
    int position;
    const char *name;
};

/* The recorder of interface I: every operation records its name; EndOfTable is the first
 * operation after the interface's own and so lands at the position one past its last. */
#define KX_RECORDER(I, SLOTS)                                                                      \
    struct I##Recorder final : I {                                                                 \
        using Interface = I;                                                                       \
        SLOTS(KX_RECORD_OP)                                                                        \
        virtual void KXRB_CALL EndOfTable() { recordCall<void>(kEnd); }                            \
    };                                                                                             \
    const Slot I##Slots[] = {SLOTS(KX_SLOT_ROW)};

// This line defines iTkxReportRecorder and iTkxReportSlots, names that KX_CASE later pastes
// together again. If an operation is pure virtual in the interface but absent from its list, the
// recorder stays abstract and the static object in callSlot does not compile. EndOfTable must
// remain a name that none of the interfaces use; otherwise it would override that operation
// instead of adding a new entry at the end.
KX_RECORDER(iTkxReport, KX_REPORT_SLOTS)
KX_RECORDER(iTppDBPipeline, KX_DBPIPELINE_SLOTS)
KX_RECORDER(iTppDesigner, KX_DESIGNER_SLOTS)
KX_RECORDER(iTppPrinterSetup, KX_PRINTERSETUP_SLOTS)
KX_RECORDER(iTkxAutoSearchGroups, KX_AUTOSEARCHGROUPS_SLOTS)
KX_RECORDER(iTkxAutoSearchGroup, KX_AUTOSEARCHGROUP_SLOTS)
KX_RECORDER(iTkxAutoSearchField, KX_AUTOSEARCHFIELD_SLOTS)
KX_RECORDER(IKXQuery, KX_QUERY_SLOTS)
KX_RECORDER(IKXDatabase, KX_DATABASE_SLOTS)

/* Calls table position `position` of a fresh recorder the way a host does: through the
 * raw table, with the interface pointer as the only argument. The recorders read none of
 * their arguments and return scalars, so this is sound wherever the caller cleans the
 * stack (every 64-bit convention, and cdecl). */
template <class Recorder> const char *callSlot(int position)
{
    // Each recorder type gets its own instance, built on the first call and reused afterwards.
    // Reuse is harmless because recorders have no data members. Position 2 runs Release as well,
    // which here records its name and destroys nothing, so later calls still find the object.
    static Recorder recorder;
    // Converting to the interface type gives the address a host would hold. The object behind it
    // starts with its table pointer, which is what the copy below relies on.
    typename Recorder::Interface *itf = &recorder;
    using Entry = void(KXRB_CALL *)(void *);
    // Seen this way the table is an array of function pointers of one type, and position is a
    // plain index into it.
    const Entry *table;
    // Copying the bytes avoids reading the object through a pointer of an unrelated type, which
    // the aliasing rules forbid. The size is that of the pointer itself, 8 bytes on a 64-bit
    // build, and not that of the table.
    std::memcpy(&table, static_cast<const void *>(itf), sizeof table); // the table pointer
    // Without this reset, an entry that records nothing would seem to answer with the name left by
    // the previous call.
    g_called = nullptr;
    // There is no bounds check: position must lie between 0 and the interface's row count, where
    // the upper end is EndOfTable. A larger index would read past the table and jump to whatever
    // is there. Results, floats included, are ignored.
    table[position](itf);
    // The substitute text keeps the result non-null, so a failed comparison prints a readable
    // reason.
    return g_called ? g_called : "<nothing recorded>";
}

// Describes one interface in a form without template parameters, so that recorders of unrelated
// types fit into one array and one parameterised test. The pointers refer to literals and
// namespace-scope arrays, which outlive the tests; nothing here is owned.
struct InterfaceCase {
    const char *name;
    const Slot *slots;
    // Includes the three base rows, so it is 85 for the report interface. It is also the position
    // at which EndOfTable is expected.
    int slotCount;
    int ownOperations; /* as documented: operations after QueryInterface, AddRef, Release */
    // The recorder type is fixed inside the function it points to; the position is left for run
    // time.
    const char *(*call)(int position);
};

// Taking the array by reference lets the compiler deduce N, so the row count always follows the
// list. ownOperations is passed separately, so that the list can be checked against a number not
// derived from it.
template <class Recorder, size_t N>
InterfaceCase makeCase(const char *name, const Slot (&slots)[N], int ownOperations)
{
    // The explicit int(N) is needed because braces reject a narrowing conversion from size_t.
    // Taking the address of callSlot<Recorder> also instantiates it, and with it the recorder
    // object.
    return {name, slots, int(N), ownOperations, &callSlot<Recorder>};
}
// KX_CASE(IKXQuery, 41) becomes makeCase<IKXQueryRecorder>("IKXQuery", IKXQuerySlots, 41).
// Recorder, rows and printed name therefore cannot come from different interfaces.
#define KX_CASE(I, own) makeCase<I##Recorder>(#I, I##Slots, own)

// The counts are literals, independent of the lists above. Adding an operation means changing both
// its list and its count here, which makes a row lost by accident show up. An interface that has a
// recorder but no entry in this array is not tested.
const InterfaceCase kInterfaces[] = {
    KX_CASE(iTkxReport, 82),          KX_CASE(iTppDBPipeline, 4),
    KX_CASE(iTppDesigner, 18),        KX_CASE(iTppPrinterSetup, 25),
    KX_CASE(iTkxAutoSearchGroups, 4), KX_CASE(iTkxAutoSearchGroup, 5),
    KX_CASE(iTkxAutoSearchField, 21), KX_CASE(IKXQuery, 41),
    KX_CASE(IKXDatabase, 6),
};

// googletest finds this function through the namespace of InterfaceCase and uses it to print the
// parameter. Without it the printout would be a dump of the structure's bytes.
void PrintTo(const InterfaceCase &c, std::ostream *os)
{
    *os << c.name;
}

// Holds no state; it exists to give the test its parameter type, and GetParam then returns the
// interface under test.
class InterfaceSlots : public ::testing::TestWithParam<InterfaceCase>
{
};

// Works in two stages. It first proves that the expected list is consistent in itself, then calls
// the real table and compares. Run for one interface at a time, it reports a break in one without
// hiding the others.
TEST_P(InterfaceSlots, EveryOperationSitsAtItsDocumentedPosition)
{
#if defined(_WIN32) && !defined(_WIN64)
    // _WIN32 is defined on 64-bit Windows too, hence the second condition. With stdcall, a
    // function that expects three arguments would remove three from the stack although the raw
    // call pushed one, leaving the stack pointer wrong on return.
    GTEST_SKIP() << "stdcall callees pop their own arguments; the raw calls need exact shapes";
#endif
    // The checks on the list use ASSERT and stop the test, since comparing calls with a faulty
    // list would only give misleading failures. For the database interface the first one reads 9
    // == 6 + 3.
    const InterfaceCase &c = GetParam();
    // The table itself: complete and in position order, so a typo in it cannot hide a gap.
    ASSERT_EQ(c.slotCount, c.ownOperations + 3);
    // If rows 6 and 7 were exchanged in a list, the entry at index 6 would carry position 7 and
    // fail here, before a call is made.
    for (int k = 0; k < c.slotCount; ++k)
        ASSERT_EQ(c.slots[k].position, k) << "row " << k << " of the table of " << c.name;

    // EXPECT lets the loop go on, so one run lists all the displaced positions. If GetMarginRight
    // and GetMarginTop changed places in the printer interface, 12 would report GetMarginTop and
    // 13 GetMarginRight, while the other positions still passed.
    for (int k = 0; k < c.slotCount; ++k)
        EXPECT_STREQ(c.call(k), c.slots[k].name) << c.name << " position " << k;
    // The loop above cannot notice an operation added behind the last one. The pipeline has 7
    // rows, so position 7 must be EndOfTable; one more operation in the interface would take that
    // position and push EndOfTable to 8.
    EXPECT_STREQ(c.call(c.slotCount), kEnd) << c.name << " has operations after its last";
}

// Creates one test per array element, so a single interface can be selected with a test filter.
INSTANTIATE_TEST_SUITE_P(Sdk, InterfaceSlots, ::testing::ValuesIn(kInterfaces),
                         [](const ::testing::TestParamInfo<InterfaceCase> &info) {
                             // googletest requires these suffixes to be unique and made of
                             // letters, digits and underscores. Interface names meet that, and
                             // they replace the default numeric suffix.
                             return std::string(info.param.name);
                         });

/* Identifiers in their registry form, {D1-D2-D3-D4[0..1]-D4[2..7]}. */
std::string guidText(const KxGUID &g)
{
    // The text takes 38 characters: 32 hexadecimal digits, 4 hyphens and 2 braces. With the
    // terminating zero that is 39, so 40 is enough.
    char buf[40];
    // The fixed widths keep leading zeros, as in the printer setup identifier, which starts with
    // 0FD977B9. The first three fields print as numbers and D4 byte by byte in storage order, so
    // the result does not depend on the machine's byte order. The casts make the arguments match
    // the unsigned type that X expects.
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  unsigned(g.D1), unsigned(g.D2), unsigned(g.D3), g.D4[0], g.D4[1], g.D4[2],
                  g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
    // The conversion to std::string copies the characters, so nothing refers to the local buffer
    // after the return.
    return buf;
}

// Compares the identifier constants of the same nine interfaces with literal texts. A digit
// changed in a constant would leave the slot tests passing, because the recorders never look at
// the identifier handed to QueryInterface.
TEST(InterfaceIdentifiers, MatchTheirRegistryForm)
{
    const struct {
        // A reference, so the check reads the SDK's own constant and not a copy of it.
        const KxGUID &iid;
        const char *text;
    } cases[] = {
        {IID_iTkxReport, "{3A822944-E439-4CCC-8061-DBE954EE3913}"},
        {IID_iTppDBPipeline, "{595720A2-029A-460C-9B3E-6926B269001A}"},
        {IID_iTppDesigner, "{6BCB01C2-73C6-4806-BB50-254738CF7D51}"},
        {IID_iTppPrinterSetup, "{0FD977B9-2CCF-4F1B-9E48-BBEC31D45C54}"},
        {IID_iTkxAutoSearchGroups, "{3A6313D2-532C-406F-B257-FE2E0B6DCD92}"},
        {IID_iTkxAutoSearchGroup, "{F6817284-DEF2-4D33-8207-E96BFEC178B1}"},
        {IID_iTkxAutoSearchField, "{6D35A26E-94F1-458C-812B-4B69042D9B52}"},
        {IID_IKXQuery, "{832FD839-1F0A-4836-B38F-3C47E3E761F6}"},
        {IID_IKXDatabase, "{69FB4944-911F-4933-9B56-0B98ED94C1D6}"},
    };
    // Comparing text instead of bytes makes a failure show both identifiers in full. The literals
    // must use upper-case digits, because guidText prints them that way.
    for (const auto &c : cases)
        EXPECT_EQ(guidText(c.iid), c.text);
}

} // namespace
