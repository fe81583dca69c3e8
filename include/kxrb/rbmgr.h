/*
 * kxRBcore SDK: the host-facing interfaces of the library's objects and the types they use.
 *
 * A host reaches every library object through one of these interfaces: the report
 * (iTkxReport), the database pipeline (iTppDBPipeline), the end-user designer
 * (iTppDesigner), a report's printer setup (iTppPrinterSetup), and auto-search groups and
 * fields (iTkxAutoSearchGroups, iTkxAutoSearchGroup, iTkxAutoSearchField). The host never
 * sees engine types, so the two engine enumerations the interfaces use are repeated here
 * with the engine's ordinals.
 *
 * The host calls operations by position: the order of the virtual functions below is the
 * binary contract and only ever grows at the end. Argument conventions:
 *   text argument      KxStr, borrowed
 *   text result        an extra last argument KxStr *result (caller initialises it to null)
 *   interface result   an extra last argument I **result, one reference added
 *   method result      an extra last argument (TProcedureOfObject *result, ...)
 *   variant            const KxVariant * by value, KxVariant * by reference, results through
 *                      KxVariant *result
 *   flag               uint8_t, 0 or 1;  integer int32_t;  real float (single precision)
 *   object, handle     void *, pointer-sized (never cut to 32 bits)
 * The interfaces of the objects the factories create (report, pipeline, designer, group
 * collection) do not count references; the small views (printer setup, auto-search group
 * and field, pipeline view) do and are freed by their last Release.
 *
 * The enumerations and callback typedefs compile as C; the interfaces are C++ only (a C
 * host sees them as opaque structs).
 */
#ifndef KXRB_RBMGR_H
#define KXRB_RBMGR_H

#include "kxrb/types.h"
#include "kxrb/unknown.h"

#ifndef KXRB_STATIC_ASSERT
#ifdef __cplusplus
#define KXRB_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define KXRB_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#endif

/* ---- Callbacks ---------------------------------------------------------------------------
 * Method pointers {code, data}: code is called with data as its first argument, then the
 * arguments of the callback. The *Code typedefs give the shape of code. */

/* A hook without parameters (before/after print, around opening the data pipelines). */
typedef KxMethod TProcedureOfObject;
typedef void(KXRB_CALL *TProcedureOfObjectCode)(void *data);

/* The host's filter, run for each auto-search field before the search dialog; it may
 * replace *Value (a text the library owns; assign with kxStrAssign). FiledName is spelled
 * as the host declares it. */
typedef KxMethod TonFilter;
typedef void(KXRB_CALL *TonFilterCode)(void *data, KxStr TableName, KxStr FiledName,
                                       KxStr DisplayLabel, uint8_t Mandatory, KxStr *Value);

/* An event taking its sender object. */
typedef KxMethod TNotifyEvent;
typedef void(KXRB_CALL *TNotifyEventCode)(void *data, void *Sender);

/* What happens to a window that is being closed; the close event may change it. */
typedef enum TCloseAction { caNone = 0, caHide, caFree, caMinimize } TCloseAction;

/* The designer's close event: sender and the close action by reference. */
typedef KxMethod TCloseEvent;
typedef void(KXRB_CALL *TCloseEventCode)(void *data, void *Sender, TCloseAction *Action);

/* ---- Engine enumerations -----------------------------------------------------------------
 * Ordinals are fixed and coincide with the engine's, so values pass through unchanged. They
 * travel as 32-bit ordinals; the assertions below are the table. */
typedef enum TppSearchOperatorType {
    soEqual = 0,
    soNotEqual,
    soLessThan,
    soLessThanOrEqualTo,
    soGreaterThan,
    soGreaterThanOrEqualTo,
    soLike,
    soNotLike,
    soBetween,
    soNotBetween,
    soInList,
    soNotInList,
    soBlank,
    soNotBlank
} TppSearchOperatorType;

typedef enum TppDataType {
    dtBoolean = 0,
    dtDate,
    dtTime,
    dtDateTime,
    dtInteger,
    dtSingle,
    dtDouble,
    dtExtended,
    dtCurrency,
    dtChar,
    dtString,
    dtLargeInt,
    dtVariant,
    dtLongint,
    dtBLOB,
    dtMemo,
    dtGraphic,
    dtNotKnown,
    dtGUID
} TppDataType;

KXRB_STATIC_ASSERT(sizeof(TppSearchOperatorType) == sizeof(int32_t), "32-bit ordinal");
KXRB_STATIC_ASSERT(sizeof(TppDataType) == sizeof(int32_t), "32-bit ordinal");
KXRB_STATIC_ASSERT(sizeof(TCloseAction) == sizeof(int32_t), "32-bit ordinal");

KXRB_STATIC_ASSERT(soEqual == 0 && soNotEqual == 1 && soLessThan == 2 && soLessThanOrEqualTo == 3 &&
                       soGreaterThan == 4 && soGreaterThanOrEqualTo == 5 && soLike == 6,
                   "TppSearchOperatorType ordinals 0-6");
KXRB_STATIC_ASSERT(soNotLike == 7 && soBetween == 8 && soNotBetween == 9 && soInList == 10 &&
                       soNotInList == 11 && soBlank == 12 && soNotBlank == 13,
                   "TppSearchOperatorType ordinals 7-13");
KXRB_STATIC_ASSERT(dtBoolean == 0 && dtDate == 1 && dtTime == 2 && dtDateTime == 3 &&
                       dtInteger == 4 && dtSingle == 5 && dtDouble == 6 && dtExtended == 7 &&
                       dtCurrency == 8 && dtChar == 9,
                   "TppDataType ordinals 0-9");
KXRB_STATIC_ASSERT(dtString == 10 && dtLargeInt == 11 && dtVariant == 12 && dtLongint == 13 &&
                       dtBLOB == 14 && dtMemo == 15 && dtGraphic == 16 && dtNotKnown == 17 &&
                       dtGUID == 18,
                   "TppDataType ordinals 10-18");
KXRB_STATIC_ASSERT(caNone == 0 && caHide == 1 && caFree == 2 && caMinimize == 3,
                   "TCloseAction ordinals");

/* ---- Interfaces ------------------------------------------------------------------------*/
#ifdef __cplusplus

/* {3A822944-E439-4CCC-8061-DBE954EE3913} */
inline constexpr KxGUID IID_iTkxReport =
    KXRB_GUID(0x3A822944, 0xE439, 0x4CCC, 0x80, 0x61, 0xDB, 0xE9, 0x54, 0xEE, 0x39, 0x13);
/* {595720A2-029A-460C-9B3E-6926B269001A} */
inline constexpr KxGUID IID_iTppDBPipeline =
    KXRB_GUID(0x595720A2, 0x029A, 0x460C, 0x9B, 0x3E, 0x69, 0x26, 0xB2, 0x69, 0x00, 0x1A);
/* {6BCB01C2-73C6-4806-BB50-254738CF7D51} */
inline constexpr KxGUID IID_iTppDesigner =
    KXRB_GUID(0x6BCB01C2, 0x73C6, 0x4806, 0xBB, 0x50, 0x25, 0x47, 0x38, 0xCF, 0x7D, 0x51);
/* {0FD977B9-2CCF-4F1B-9E48-BBEC31D45C54} */
inline constexpr KxGUID IID_iTppPrinterSetup =
    KXRB_GUID(0x0FD977B9, 0x2CCF, 0x4F1B, 0x9E, 0x48, 0xBB, 0xEC, 0x31, 0xD4, 0x5C, 0x54);
/* {3A6313D2-532C-406F-B257-FE2E0B6DCD92} */
inline constexpr KxGUID IID_iTkxAutoSearchGroups =
    KXRB_GUID(0x3A6313D2, 0x532C, 0x406F, 0xB2, 0x57, 0xFE, 0x2E, 0x0B, 0x6D, 0xCD, 0x92);
/* {F6817284-DEF2-4D33-8207-E96BFEC178B1} */
inline constexpr KxGUID IID_iTkxAutoSearchGroup =
    KXRB_GUID(0xF6817284, 0xDEF2, 0x4D33, 0x82, 0x07, 0xE9, 0x6B, 0xFE, 0xC1, 0x78, 0xB1);
/* {6D35A26E-94F1-458C-812B-4B69042D9B52} */
inline constexpr KxGUID IID_iTkxAutoSearchField =
    KXRB_GUID(0x6D35A26E, 0x94F1, 0x458C, 0x81, 0x2B, 0x4B, 0x69, 0x04, 0x2D, 0x9B, 0x52);

struct iTkxReport;

/* A database pipeline, created by CreateDBPipeline or shown through a report. */
struct iTppDBPipeline : public IKxUnknown {
    virtual void KXRB_CALL kxsetUserName(KxStr aV) = 0; /* 3: name in the designer and code */
    virtual void KXRB_CALL kxsetName(KxStr aV) = 0;     /* 4: component name */
    virtual void KXRB_CALL setVisble(uint8_t aV) = 0;   /* 5: listed among the report's data */
    virtual void KXRB_CALL setDataSource(void *aV) = 0; /* 6: host data-source handle */

  protected:
    ~iTppDBPipeline() = default;
};

/* A view of a report's printer setup. Duplex: 0 none, 1 vertical, 2 horizontal, 3 printer
 * default. Orientation: 0 portrait, 1 landscape. */
struct iTppPrinterSetup : public IKxUnknown {
    virtual void *KXRB_CALL kxGetTruePointer() = 0; /* 3: the engine printer setup */
    virtual void KXRB_CALL SetPrinterName(KxStr Value) = 0;
    virtual void KXRB_CALL GetPrinterName(KxStr *result) = 0;
    virtual void KXRB_CALL SetCopies(int32_t Value) = 0;
    virtual int32_t KXRB_CALL GetCopies() = 0;
    virtual int32_t KXRB_CALL GetDuplex() = 0;
    virtual uint8_t KXRB_CALL GetCollation() = 0;
    virtual float KXRB_CALL GetMarginBottom() = 0; /* 10 */
    virtual float KXRB_CALL GetMarginLeft() = 0;
    virtual float KXRB_CALL GetMarginRight() = 0;
    virtual float KXRB_CALL GetMarginTop() = 0;
    virtual int32_t KXRB_CALL GetOrientation() = 0;
    virtual float KXRB_CALL GetPaperHeight() = 0;
    virtual void KXRB_CALL GetPaperName(KxStr *result) = 0;
    virtual float KXRB_CALL GetPaperWidth() = 0;
    virtual void KXRB_CALL SetDuplex(int32_t Value) = 0; /* 18: other values are ignored */
    virtual void KXRB_CALL SetCollation(uint8_t Value) = 0;
    virtual void KXRB_CALL SetMarginBottom(float Value) = 0; /* 20 */
    virtual void KXRB_CALL SetMarginLeft(float Value) = 0;
    virtual void KXRB_CALL SetMarginRight(float Value) = 0;
    virtual void KXRB_CALL SetMarginTop(float Value) = 0;
    virtual void KXRB_CALL SetOrientation(int32_t Value) = 0;
    virtual void KXRB_CALL SetPaperHeight(float Value) = 0;
    virtual void KXRB_CALL SetPaperName(KxStr Value) = 0;
    virtual void KXRB_CALL SetPaperWidth(float Value) = 0; /* 27 */

  protected:
    ~iTppPrinterSetup() = default;
};

/* A view of one auto-search field of a report or group. */
struct iTkxAutoSearchField : public IKxUnknown {
    virtual void KXRB_CALL SetDataType(TppDataType Value) = 0; /* 3 */
    virtual void KXRB_CALL SetFieldAlias(KxStr Value) = 0;
    /* Stored as given, without validation: negative lengths carry relative-date codes. */
    virtual void KXRB_CALL SetFieldLength(int32_t Value) = 0;
    virtual void KXRB_CALL SetFIELDName(KxStr Value) = 0;
    virtual void KXRB_CALL SetMandatory(uint8_t Value) = 0;
    virtual void KXRB_CALL SetSearchExpression(KxStr Value) = 0;
    virtual void KXRB_CALL SetSearchOperator(TppSearchOperatorType Value) = 0;
    virtual void KXRB_CALL SetShowAllValues(uint8_t Value) = 0; /* 10 */
    virtual void KXRB_CALL SetTableName(KxStr Value) = 0;
    virtual TppDataType KXRB_CALL GetDataType() = 0;
    virtual void KXRB_CALL GetFieldAlias(KxStr *result) = 0;
    virtual int32_t KXRB_CALL GetFieldLength() = 0;
    virtual void KXRB_CALL GetFIELDName(KxStr *result) = 0;
    virtual uint8_t KXRB_CALL GetMandatory() = 0;
    virtual void KXRB_CALL GetSearchExpression(KxStr *result) = 0;
    virtual TppSearchOperatorType KXRB_CALL GetSearchOperator() = 0;
    virtual uint8_t KXRB_CALL GetShowAllValues() = 0;
    virtual void KXRB_CALL GetTableName(KxStr *result) = 0; /* 20 */
    virtual int32_t KXRB_CALL GetValueCount() = 0;
    virtual void KXRB_CALL getValues(int32_t Index, KxVariant *result) = 0;
    virtual void *KXRB_CALL kxGetTruePointer() = 0; /* 23: the engine field */

  protected:
    ~iTkxAutoSearchField() = default;
};

/* A view of one auto-search group. */
struct iTkxAutoSearchGroup : public IKxUnknown {
    virtual void KXRB_CALL GetDescription(KxStr *result) = 0; /* 3 */
    virtual void KXRB_CALL SetDescription(KxStr Value) = 0;
    virtual void KXRB_CALL getKxFields(int32_t Index, iTkxAutoSearchField **result) = 0;
    virtual void *KXRB_CALL kxGetTruePointer() = 0; /* 6: the engine group */
    virtual int32_t KXRB_CALL FieldCount() = 0;

  protected:
    ~iTkxAutoSearchGroup() = default;
};

/* A collection of auto-search groups, created by CreateAutosearchGroups. */
struct iTkxAutoSearchGroups : public IKxUnknown {
    virtual void KXRB_CALL getKxGroups(int32_t Index, iTkxAutoSearchGroup **result) = 0; /* 3 */
    virtual void KXRB_CALL Assign(iTkxAutoSearchGroups *Source) = 0;
    /* Rebuilds the groups from a list of engine fields (kxGetTruePointer of field views):
     * Fields points at the first reference, High is the index of the last (-1: none). */
    virtual void KXRB_CALL AssignAutoSearchFields(void *const *Fields, int32_t High) = 0;
    virtual int32_t KXRB_CALL Count() = 0; /* 6 */

  protected:
    ~iTkxAutoSearchGroups() = default;
};

/* The end-user report designer, created by CreateDesigner. The database type, query-text
 * dialect and collation type are the engine's ordinals of its data settings. */
struct iTppDesigner : public IKxUnknown {
    virtual uint8_t KXRB_CALL GetAllowDataSettingsChange() = 0; /* 3 */
    virtual void KXRB_CALL SetAllowDataSettingsChange(uint8_t Value) = 0;
    /* Null when the designer has no report or its report is not one of the library's. */
    virtual void KXRB_CALL GetReport(iTkxReport **result) = 0;
    virtual void KXRB_CALL SetReport(iTkxReport *Value) = 0; /* null detaches */
    virtual void KXRB_CALL GetCaption(KxStr *result) = 0;
    virtual void KXRB_CALL SetCaption(KxStr Value) = 0;
    virtual void KXRB_CALL GetOnClose(TCloseEvent *result) = 0;
    virtual void KXRB_CALL SetOnClose(TCloseEvent Value) = 0; /* 10 */
    virtual void KXRB_CALL GetIniStorageName(KxStr *result) = 0;
    virtual void KXRB_CALL SetIniStorageName(KxStr Value) = 0;
    virtual void KXRB_CALL SetAllowEditSQL(uint8_t Value) = 0;
    virtual void KXRB_CALL SetDatabaseType(int32_t Value) = 0;
    virtual void KXRB_CALL SetSQLType(int32_t Value) = 0;
    virtual void KXRB_CALL SetSessionType(KxStr Value) = 0;
    virtual void KXRB_CALL SetCollationType(int32_t Value) = 0;
    virtual void KXRB_CALL GetDatabaseName(KxStr *result) = 0;
    virtual void KXRB_CALL SetDatabaseName(KxStr Value) = 0;
    virtual void KXRB_CALL ShowModal() = 0; /* 20: returns when the designer closes */

  protected:
    ~iTppDesigner() = default;
};

/* The report, created by CreateKxReport. Data-source and dataset handles are host objects
 * (void *); a class reference is the class descriptor of a library class. */
struct iTkxReport : public IKxUnknown {
    virtual void KXRB_CALL GetBeforePrintExt(TProcedureOfObject *result) = 0; /* 3 */
    virtual void KXRB_CALL SetBeforePrintExt(TProcedureOfObject Value) = 0;
    virtual void KXRB_CALL GetOnStartProcDef(TProcedureOfObject *result) = 0;
    virtual void KXRB_CALL SetOnStartProcDef(TProcedureOfObject Value) = 0;
    virtual void KXRB_CALL GetOnStopProcDef(TProcedureOfObject *result) = 0;
    virtual void KXRB_CALL SetOnStopProcDef(TProcedureOfObject Value) = 0;
    virtual void KXRB_CALL GetPrintingComplete(TProcedureOfObject *result) = 0;
    virtual void KXRB_CALL SetPrintingComplete(TProcedureOfObject Value) = 0; /* 10 */
    virtual void KXRB_CALL GetDeviceType(KxStr *result) = 0;
    virtual void KXRB_CALL SetDeviceType(KxStr Value) = 0;
    virtual uint8_t KXRB_CALL GetShowPrintDialog() = 0;
    virtual void KXRB_CALL SetShowPrintDialog(uint8_t Value) = 0;
    virtual uint8_t KXRB_CALL GetShowCancelDialog() = 0;
    virtual void KXRB_CALL SetShowCancelDialog(uint8_t Value) = 0;
    virtual void KXRB_CALL GetTextFileName(KxStr *result) = 0;
    virtual void KXRB_CALL SetTextFileName(KxStr Value) = 0;
    virtual uint8_t KXRB_CALL GetAllowPrint() = 0;
    virtual void KXRB_CALL SetAllowPrint(uint8_t Value) = 0; /* 20 */
    virtual uint8_t KXRB_CALL GetAllowPrintPreview() = 0;
    virtual void KXRB_CALL SetAllowPrintPreview(uint8_t Value) = 0;
    virtual uint8_t KXRB_CALL GetOutlineSettingsVisible() = 0;
    virtual void KXRB_CALL SetOutlineSettingsVisible(uint8_t Value) = 0;
    virtual int32_t KXRB_CALL GetWersja() = 0;
    virtual void KXRB_CALL SetWersja(int32_t Value) = 0;
    virtual uint8_t KXRB_CALL GetWasPrint() = 0;
    virtual void KXRB_CALL SetWasPrint(uint8_t Value) = 0;
    virtual uint8_t KXRB_CALL GetShowAutoMemoDlg() = 0;
    virtual void KXRB_CALL SetShowAutoMemoDlg(uint8_t Value) = 0; /* 30 */
    virtual int32_t KXRB_CALL GetAbsolutePageCount() = 0;
    virtual uint8_t KXRB_CALL GetShowAutoSearchDialog() = 0;
    virtual void KXRB_CALL SetShowAutoSearchDialog(uint8_t Value) = 0;
    virtual void KXRB_CALL GetArchiveFileName(KxStr *result) = 0;
    virtual void KXRB_CALL SetArchiveFileName(KxStr Value) = 0;
    virtual uint8_t KXRB_CALL GetAutoFilterStr() = 0;
    virtual void KXRB_CALL SetAutoFilterStr(uint8_t Value) = 0;
    virtual uint8_t KXRB_CALL GetReadOnlyReport() = 0;
    virtual void KXRB_CALL SetReadOnlyReport(uint8_t Value) = 0;
    virtual void KXRB_CALL GetFilterStr(KxStr *result) = 0; /* 40 */
    virtual void KXRB_CALL SetFilterStr(KxStr Value) = 0;
    virtual void *KXRB_CALL GetDSDane_org() = 0;
    virtual void KXRB_CALL SetDSDane_org(void *Value) = 0;
    virtual void KXRB_CALL GetDataPipeline(iTppDBPipeline **result) = 0;
    virtual void KXRB_CALL SetDataPipeline(iTppDBPipeline *Value) = 0;
    virtual void KXRB_CALL GetonFilter(TonFilter *result) = 0;
    virtual void KXRB_CALL SetonFilter(TonFilter Value) = 0;
    virtual void *KXRB_CALL GetDataSetDane_org() = 0;
    virtual void KXRB_CALL SetDataSetDane_org(void *Value) = 0;
    virtual void *KXRB_CALL GetDataSetRaport() = 0; /* 50 */
    virtual void KXRB_CALL SetDataSetRaport(void *Value) = 0;
    virtual void KXRB_CALL GetAutoSearchField(int32_t Index, iTkxAutoSearchField **result) = 0;
    virtual void KXRB_CALL GetAutoAskValues(KxStr *result) = 0;
    virtual void KXRB_CALL SetAutoAskValues(KxStr Value) = 0;
    virtual void KXRB_CALL GetDoAfterCreatePrintDialog(TNotifyEvent *result) = 0;
    virtual void KXRB_CALL SetDoAfterCreatePrintDialog(TNotifyEvent Value) = 0;
    virtual void KXRB_CALL GetPrinterSetup(iTppPrinterSetup **result) = 0;
    virtual void *KXRB_CALL GetFileDevice() = 0;
    virtual int32_t KXRB_CALL AutoSearchFieldCount() = 0;
    virtual uint8_t KXRB_CALL NoDataPipeline() = 0; /* 60 */
    virtual uint8_t KXRB_CALL New() = 0;
    virtual uint8_t KXRB_CALL LoadFromDataBase(KxStr aNazwa) = 0;
    virtual uint8_t KXRB_CALL LoadFromFile(KxStr aFileName) = 0;
    virtual uint8_t KXRB_CALL SaveToDataBase(KxStr aNazwa) = 0;
    virtual uint8_t KXRB_CALL SaveToFile(KxStr aFileName) = 0;
    virtual uint8_t KXRB_CALL Preview() = 0;
    virtual uint8_t KXRB_CALL Drukuj(KxStr aDeviceType, uint8_t aShowPrintDialog) = 0;
    virtual void KXRB_CALL SetComponentValue(KxStr aTypComponent, KxStr aValue) = 0;
    virtual void KXRB_CALL ClearComponentValue() = 0;
    virtual void KXRB_CALL GetTextOfVar(KxStr aValue, KxStr *result) = 0; /* 70 */
    virtual uint8_t KXRB_CALL IsVarOnReport(KxStr aValue) = 0;
    virtual void *KXRB_CALL IsComponent(const KxClassDescriptor *aInstanceClass) = 0;
    virtual uint8_t KXRB_CALL IsClassNameOnReport(KxStr AClassName) = 0;
    virtual uint8_t KXRB_CALL IsUTF8ConnectionComponentOnReport() = 0;
    virtual void KXRB_CALL Transfer(void *aSource) = 0;
    virtual void KXRB_CALL PrefixSufixToFileName(KxStr AFileName, KxStr *result) = 0;
    virtual void KXRB_CALL AddParameter(KxStr AParameterName, TppDataType AType,
                                        const KxVariant *AValue) = 0;
    virtual uint8_t KXRB_CALL GetLastPrintDialogCanceled() = 0;
    virtual void KXRB_CALL Print() = 0;
    virtual void KXRB_CALL TemplateFilename(KxStr *result) = 0; /* 80 */
    /* Only reads the two values; they are by reference for the host's calling shape. */
    virtual void KXRB_CALL FileDevice_CharacterGrid(int32_t *aCharactersPerLine,
                                                    int32_t *aLinesPerPage) = 0;
    virtual uint8_t KXRB_CALL CharacterGridLabelExist(int32_t *ACharactersPerLine,
                                                      int32_t *ALinesPerPage) = 0;
    virtual uint8_t KXRB_CALL TestInOutCondition() = 0;
    virtual void KXRB_CALL Printer_PrinterName(KxStr *result) = 0; /* 84 */

  protected:
    ~iTkxReport() = default;
};

/* Interfaces carry no data: an interface pointer is exactly a pointer to its table. */
static_assert(sizeof(iTkxReport) == sizeof(void *), "interface without data");
static_assert(sizeof(iTppDBPipeline) == sizeof(void *), "interface without data");
static_assert(sizeof(iTppDesigner) == sizeof(void *), "interface without data");
static_assert(sizeof(iTppPrinterSetup) == sizeof(void *), "interface without data");
static_assert(sizeof(iTkxAutoSearchGroups) == sizeof(void *), "interface without data");
static_assert(sizeof(iTkxAutoSearchGroup) == sizeof(void *), "interface without data");
static_assert(sizeof(iTkxAutoSearchField) == sizeof(void *), "interface without data");

#else /* C: the interfaces are opaque */

typedef struct iTkxReport iTkxReport;
typedef struct iTppDBPipeline iTppDBPipeline;
typedef struct iTppDesigner iTppDesigner;
typedef struct iTppPrinterSetup iTppPrinterSetup;
typedef struct iTkxAutoSearchGroups iTkxAutoSearchGroups;
typedef struct iTkxAutoSearchGroup iTkxAutoSearchGroup;
typedef struct iTkxAutoSearchField iTkxAutoSearchField;

#endif /* __cplusplus */

#endif /* KXRB_RBMGR_H */
