/*
 * The host's dataset over SQLite: runs one SELECT, keeps its result in a compact buffer
 * filled as the cursor advances, and offers the usual dataset operations on it.
 *
 * Cursor: the buffer is read lazily (RecordCount, Last and Locate read it to the end).
 * It keeps a window of the rows last read, not the whole result, so that walking a large
 * result needs the same memory as walking a small one: a move back past the window runs
 * the SELECT again and steps to the row. Past the first window's worth of rows, a row the
 * cursor steps over is copied out of the statement only when one of its fields is read while
 * the statement still stands on it (a page-counting pass walks without reading); reading a
 * row stepped over unread runs the SELECT again, and from then on every row is copied. Once the
 * dataset edits, it keeps every row, so that the buffer stays in step with what it wrote. BOF is
 * set by First and by moving before the first row, EOF by moving past the last; an empty result is
 * BOF and EOF at once. RecNo counts from 1 (0 when empty).
 *
 * Bookmarks are opaque tokens, never addresses: the dataset maps a token to the identity
 * of a buffered row, so a stale, freed or foreign bookmark is simply not valid (and a
 * bookmark of another dataset never matches). Tokens die with Close.
 *
 * Editing (Edit, Insert, Append, Post, Cancel, Delete) writes back to the table the result
 * comes from: every column of the result that names a table column must come from one
 * table, and that table's primary key must be among them. Values are always bound as
 * parameters. Post keeps the buffer in step with the table.
 *
 * Locate compares in memory, never through SQL: key values can hold anything.
 *
 * Class "TDataSet" (unit "Data.DB") under TComponent; TkxQuery and TkxTable derive from it.
 */
#ifndef KXHOST_DATA_DATASET_H
#define KXHOST_DATA_DATASET_H

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/field.h"
#include "data/host_object.h"
#include "data/sqlite_connection.h"
#include "data/values.h"

namespace kxhost
{

class TkxDatabase;
class TkxTransaction;
class TkxDataSet;

// Told when a dataset opens, closes or goes away (data sources watch their dataset), when
// its current record may have moved or changed (navigation, Post, Delete, Refresh), and when
// it ran its query again with new rows (a detail query following its master).
class DataSetObserver
{
  public:
    virtual void dataSetActiveChanged(TkxDataSet &dataSet) = 0;
    virtual void dataSetDestroyed(TkxDataSet &dataSet) = 0;
    virtual void dataSetScrolled(TkxDataSet &) {}
    virtual void dataSetRequeried(TkxDataSet &) {}

  protected:
    ~DataSetObserver() = default;
};

class TkxDataSet : public HostComponent
{
  public:
    enum class State : int32_t { Inactive = 0, Browse = 1, Edit = 2, Insert = 3 };

    TkxDataSet();
    ~TkxDataSet() override;

    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    // ---- published methods ----
    void Open();
    void Close();
    void First();
    void Last();
    void Next();
    void Prior();
    int32_t MoveBy(int32_t distance);
    void *FindField(KxStr fieldName);
    void *FieldByName(KxStr fieldName); // raises for an unknown name
    void *GetBookmark();
    void GotoBookmark(void *bookmark);
    void FreeBookmark(void *bookmark);
    bool BookmarkValid(void *bookmark);
    int32_t CompareBookmarks(void *bookmark1, void *bookmark2);
    // keyFields separated by ";"; options: bit 0 case-insensitive, bit 1 partial key.
    bool Locate(KxStr keyFields, const KxVariant *keyValues, uint8_t options);
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    void DisableControls() { ++m_disableCount; }
    void EnableControls()
    {
        if (m_disableCount > 0)
            --m_disableCount;
    }
    bool IsEmpty();

    // ---- published properties ----
    bool getActive() const { return m_state != State::Inactive; }
    void setActive(bool active);
    bool getEOF() const { return m_eof; }
    bool getBOF() const { return m_bof; }
    int32_t getRecNo() const;
    void setRecNo(int32_t recNo);
    int32_t getRecordCount();
    int32_t getFieldCount() const { return int32_t(m_activeFields.size()); }
    int32_t getState() const { return int32_t(m_state); }
    void *getDatabase() const;
    void setDatabase(void *database);
    void *getTransaction() const;
    void setTransaction(void *transaction);
    bool getControlsDisabled() const { return m_disableCount > 0; }
    bool getModified() const { return m_modified; }

    // ---- host side ----
    TkxField *field(int32_t index) const;
    TkxField *findField(std::u16string_view name) const;
    std::vector<std::u16string> fieldNames() const;
    const Value &fieldValue(int32_t index) const;
    void setFieldValue(int32_t index, Value v);
    State state() const { return m_state; }
    TkxDatabase *database() const;
    TkxTransaction *transaction() const;
    // The connection of the dataset's database (connecting it when needed).
    SqliteConnection &connection() const;
    // Binary contents of a field (copies; the buffer belongs to the caller).
    std::string blobOf(const TkxField &f) const;
    void setBlob(TkxField &f, std::string bytes);
    void addObserver(DataSetObserver *o);
    void removeObserver(DataSetObserver *o);

    bool hasDynamicProperty(std::u16string_view name) const override;
    kxrb::Variant readDynamicProperty(std::u16string_view name) const override;
    bool writeDynamicProperty(std::u16string_view name, const KxVariant &value) override;

  protected:
    // The UTF-8 SQL the dataset runs, already in SQLite's dialect.
    virtual std::string selectStatement() const = 0;
    // Binds the statement's parameters before it first runs (Open, Refresh); none by default.
    virtual void bindParameters(SqliteStatement &) {}
    void notifyObservers(void (DataSetObserver::*event)(TkxDataSet &));
    // Raises unless the dataset is open.
    void checkActive() const;
    void checkInactive(std::u16string_view operation) const;

  private:
    // Tells the observers, when a navigation or write step ends normally, that the current
    // record may have changed (dataSetScrolled).
    class RecordMoveNotice;
    struct Row {
        uint64_t seq;
        std::string data;   // encoded cells, once copied
        bool copied = true; // false: stepped over without copying its columns
    };
    struct ColumnOrigin {
        std::string table, column; // empty for expressions
        bool primaryKey = false;
    };

    void bindFields(SqliteStatement &stmt);
    // Steps to the next row of the result and adds it to the window; its columns are copied
    // when `copy` is set (or every row is kept), otherwise only when the row is read.
    bool fetchRow(bool copy = false);
    std::string encodeStatementRow() const;
    void fetchUntil(size_t count);
    void fetchAll();
    // Rows of the result read so far; windowRow(i) brings row i into the window when it is
    // not, row(i) also copies its columns when they were not.
    size_t rowCount() const { return m_holdAll ? m_rows.size() : m_rowsRead; }
    const Row &windowRow(size_t index) const;
    const Row &row(size_t index) const;
    // Runs the SELECT again with an empty window that starts at row `from`.
    void readAgainFrom(size_t from);
    // Every row in memory from now on (until Open, Close or Refresh): editing needs them.
    void holdAllRows();
    void resetRows();
    std::string encode(const std::vector<Value> &cells) const;
    std::vector<Value> decode(const std::string &data) const;
    void decodeInto(const std::string &data, std::vector<Value> &cells) const;
    void invalidateCurrent() { m_currentDecoded = SIZE_MAX; }
    std::optional<size_t> indexOfSeq(uint64_t seq) const;
    void checkBrowseMode();
    void notifyActiveChanged();
    // What Post writes: the table, its key columns (result indexes) and writable columns.
    struct WriteTarget {
        std::string table;
        std::vector<int32_t> keyColumns;
        std::vector<int32_t> columns;
    };
    WriteTarget writeTarget() const;
    void moveTo(size_t index);

    std::vector<std::unique_ptr<TkxField>> m_allFields; // kept for the dataset's life
    std::vector<TkxField *> m_activeFields;             // those of the current result
    // The field last found for a name by the name text's address, tried first (the name is
    // compared again): a report asks for the same few fields by the same texts on every
    // record. Kept fields live as long as the dataset; emptied when a result's fields are
    // bound.
    struct FoundField {
        const char16_t *text = nullptr;
        TkxField *field = nullptr;
    };
    static constexpr size_t kFoundFieldSlots = 64; // the slot is the top six bits of a hash
    mutable FoundField m_foundFields[kFoundFieldSlots];
    std::vector<ColumnOrigin> m_origins;
    // While rows remain to be read; it returns row m_stmtRow next, the row after the window.
    std::optional<SqliteStatement> m_stmt;
    size_t m_stmtRow = 0;
    // The window: rows m_rowsBase .. m_rowsBase + m_rows.size() - 1 of the result. Row i
    // carries the sequence number m_seqBase + i while the dataset has not edited.
    std::deque<Row> m_rows;
    size_t m_rowsBase = 0;
    size_t m_rowsRead = 0;
    bool m_holdAll = false;
    // Set once a row stepped over without copying had to be read again: from then on (until
    // Open, Close or Refresh) every row is copied as it is read from the statement.
    bool m_copyEveryRow = false;
    uint64_t m_seqBase = 1;
    uint64_t m_nextSeq = 1;
    size_t m_index = 0;
    bool m_bof = true, m_eof = true;
    State m_state = State::Inactive;
    mutable std::vector<Value> m_current;
    mutable size_t m_currentDecoded = SIZE_MAX;
    std::vector<Value> m_editBuffer;
    bool m_modified = false;
    size_t m_insertAt = 0;
    std::unordered_map<uintptr_t, uint64_t> m_bookmarks; // token -> row seq
    mutable std::unordered_map<uint64_t, size_t> m_seqIndex;
    mutable bool m_seqIndexDirty = true;
    void *m_database = nullptr;    // host database reference, checked on use
    void *m_transaction = nullptr; // host transaction reference, checked on use
    int32_t m_disableCount = 0;
    std::vector<DataSetObserver *> m_observers;
};

} // namespace kxhost

#endif
