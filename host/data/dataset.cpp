/*
 * The host dataset: result buffer, cursor, bookmarks, Locate and write-back (see dataset.h).
 */
#include "data/dataset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "data/database.h"
#include "data/snapshot.h"
#include "data/sql_dialect.h"
#include "data/transaction.h"
#include "kxrb/ikxquery.h"
#include "procs/text.h"

namespace kxhost
{

namespace
{

// Bookmark tokens are unique in the process, so one dataset never accepts another's.
uintptr_t g_nextBookmark = 0x4B580001u;

// Cuts a key list at each semicolon, trims spaces around the pieces and drops empty ones, so " Id
// ; ;Name" gives "Id" and "Name". Other white space stays part of a name.
std::vector<std::u16string> splitFieldList(std::u16string_view list)
{
    std::vector<std::u16string> names;
    size_t start = 0;
    // The loop ends because start becomes size + 1 after the last piece. For "A;B" start goes 0,
    // 2, 4, and 4 is past the size of 3.
    while (start <= list.size()) {
        size_t end = list.find(u';', start);
        if (end == std::u16string_view::npos)
            end = list.size();
        std::u16string_view n = list.substr(start, end - start);
        while (!n.empty() && n.front() == u' ')
            n.remove_prefix(1);
        while (!n.empty() && n.back() == u' ')
            n.remove_suffix(1);
        if (!n.empty())
            names.emplace_back(n);
        start = end + 1;
    }
    return names;
}

// Compares the field's value in the current record with a Locate key. The field's type decides
// how, the key is converted to suit it, and partial and caseInsensitive count only in the text
// branch. A null key matches only a null value.
bool keyMatches(const TkxField &f, const KxVariant &key, bool caseInsensitive, bool partial)
{
    const Value &v = f.value();
    if (variantIsNull(key))
        return v.isNull();
    if (v.isNull())
        return false;
    const FieldType t = f.type();
    const bool keyIsText = key.vt == kxvarUString || key.vt == kxvarOleStr || key.vt == kxvarString;
    // Text and blob fields compare as text whatever the key is, so a numeric key is turned into
    // text first. The last part of the condition sends a text key here too when the field is not a
    // number, a date or a boolean.
    if (t == FieldType::ftString || t == FieldType::ftMemo || t == FieldType::ftWideString ||
        isBlobFieldType(t) ||
        (keyIsText && !isNumericFieldType(t) && !isDateTimeFieldType(t) &&
         t != FieldType::ftBoolean)) {
        std::u16string value = f.text();
        std::u16string wanted = variantToText(key);
        // With a partial key the value is cut to the key's length in UTF-16 units: "Kowalski"
        // against "Kow" becomes "Kow" and matches. An empty partial key therefore matches any
        // value that is not null.
        if (partial && value.size() > wanted.size())
            value.resize(wanted.size());
        return caseInsensitive ? comparePolishIgnoreCase(value, wanted) == 0 : value == wanted;
    }
    if (t == FieldType::ftBoolean)
        return f.getAsBoolean() == variantToBool(key);
    if (isDateTimeFieldType(t)) {
        // A text key that is no date becomes -1e18, a day number far from real dates, so it simply
        // matches nothing instead of raising.
        double k = keyIsText
                       ? parseIsoDateTime(kxrb::utf16ToUtf8(variantToText(key))).value_or(-1e18)
                       : variantToDouble(key);
        // Date values count days, so the tolerance is half a second. An exact comparison would
        // miss equal moments whose day fractions were rounded differently.
        return std::fabs(f.getAsDateTime() - k) < 0.5 / 86400.0;
    }
    if (keyIsText) {
        std::optional<double> k = parseFloat(variantToText(key));
        return k && f.getAsFloat() == *k;
    }
    // Two integers are compared as integers because a double cannot tell neighbouring values apart
    // above 2^53.
    if (v.kind == Value::Kind::Integer && variantInteger(key))
        return v.i == *variantInteger(key);
    return f.getAsFloat() == variantToDouble(key);
}

} // namespace

namespace
{

// Rows a dataset keeps behind the last one read while it has not edited (at most twice
// as many): enough for the engine's look-backs, a fixed memory whatever the result's size.
constexpr size_t kWindowRows = 1024;

} // namespace

// A guard that tells the observers about a move when the moving method ends. Methods create it as
// their first local, so it is destroyed last and observers see the finished position on each
// return path. It does not check that the position changed: MoveBy(0) notifies as well.
class TkxDataSet::RecordMoveNotice
{
  public:
    explicit RecordMoveNotice(TkxDataSet &ds) : m_ds(ds) {}
    // May raise: an observer's work (a detail query running again) fails like the step.
    ~RecordMoveNotice() noexcept(false)
    {
        // If the method is being left by an exception, the count is higher than at construction
        // and nobody is notified; an observer raising then would end the process. Comparing with
        // the stored count rather than with zero keeps notices working for moves made while an
        // outer exception is unwinding.
        if (std::uncaught_exceptions() == m_exceptions && m_ds.getActive())
            m_ds.notifyObservers(&DataSetObserver::dataSetScrolled);
    }

  private:
    TkxDataSet &m_ds;
    const int m_exceptions = std::uncaught_exceptions();
};

TkxDataSet::TkxDataSet() = default;

TkxDataSet::~TkxDataSet()
{
    // The body runs before the members are destroyed, so observers can still reach this class's
    // data, but any derived part is already gone.
    forEachInSnapshot(m_observers, [this](DataSetObserver *o) { o->dataSetDestroyed(*this); });
}

const KxClassDescriptor *TkxDataSet::classDescriptor()
{
    using D = TkxDataSet;
    // Builder and descriptor are function statics, so the class is described on the first call and
    // later calls return the same pointer.
    static kxrb::ClassBuilder b(u"TDataSet", u"Data.DB", HostComponent::classDescriptor());
    static const KxClassDescriptor *d =
        b.method<&D::Open>(u"Open")
            .method<&D::Close>(u"Close")
            .method<&D::First>(u"First")
            .method<&D::Last>(u"Last")
            .method<&D::Next>(u"Next")
            .method<&D::Prior>(u"Prior")
            .method<&D::MoveBy>(u"MoveBy", {u"Distance"})
            .method<&D::FindField>(u"FindField", {u"FieldName"})
            .method<&D::FieldByName>(u"FieldByName", {u"FieldName"})
            .method<&D::GetBookmark>(u"GetBookmark")
            .method<&D::GotoBookmark>(u"GotoBookmark", {u"Bookmark"})
            .method<&D::FreeBookmark>(u"FreeBookmark", {u"Bookmark"})
            .method<&D::BookmarkValid>(u"BookmarkValid", {u"Bookmark"})
            .method<&D::CompareBookmarks>(u"CompareBookmarks", {u"Bookmark1", u"Bookmark2"})
            .method<&D::Locate>(u"Locate", {u"KeyFields", u"KeyValues", u"Options"})
            .method<&D::Edit>(u"Edit")
            .method<&D::Insert>(u"Insert")
            .method<&D::Append>(u"Append")
            .method<&D::Post>(u"Post")
            .method<&D::Cancel>(u"Cancel")
            .method<&D::Delete>(u"Delete")
            .method<&D::Refresh>(u"Refresh")
            .method<&D::DisableControls>(u"DisableControls")
            .method<&D::EnableControls>(u"EnableControls")
            .method<&D::IsEmpty>(u"IsEmpty")
            .property<&D::getActive, &D::setActive>(u"Active")
            .property<&D::getEOF>(u"EOF")
            .property<&D::getBOF>(u"BOF")
            .property<&D::getRecNo, &D::setRecNo>(u"RecNo")
            .property<&D::getRecordCount>(u"RecordCount")
            .property<&D::getFieldCount>(u"FieldCount")
            .property(
                u"State", kxtEnum,
                [](void *o, void *v) {
                    *static_cast<int32_t *>(v) = kxrb::detail::self<D>(o)->getState();
                },
                nullptr)
            .property<&D::getDatabase, &D::setDatabase>(u"Database")
            .property<&D::getTransaction, &D::setTransaction>(u"Transaction")
            .property<&D::getControlsDisabled>(u"ControlsDisabled")
            .property<&D::getModified>(u"Modified")
            .build();
    return d;
}

// ---- database and transaction ----

TkxDatabase *TkxDataSet::database() const
{
    // The reference is resolved anew at each use, and one to another kind of object gives null, so
    // callers have to test the result.
    return dynamic_cast<TkxDatabase *>(HostObject::fromReference(m_database));
}

TkxTransaction *TkxDataSet::transaction() const
{
    return dynamic_cast<TkxTransaction *>(HostObject::fromReference(m_transaction));
}

void *TkxDataSet::getDatabase() const
{
    TkxDatabase *db = database();
    return db ? db->reference() : nullptr;
}

void TkxDataSet::setDatabase(void *database)
{
    // An unknown non-null object raises before anything is changed, while null is accepted and
    // detaches the dataset.
    TkxDatabase *db = resolveDatabase(database);
    if (database && !db)
        raiseDatabaseError(u"Nieznany obiekt bazy danych");
    // An open statement belongs to the old database's connection, so a change of database closes
    // the dataset. Assigning the same database again leaves it open.
    if (getActive() && db != this->database())
        Close();
    m_database = db ? db->reference() : nullptr;
}

void *TkxDataSet::getTransaction() const
{
    TkxTransaction *t = transaction();
    return t ? t->reference() : nullptr;
}

void TkxDataSet::setTransaction(void *transaction)
{
    // Transactions of the library's own proxies carry nothing the host could use.
    TkxTransaction *t = dynamic_cast<TkxTransaction *>(HostObject::fromReference(transaction));
    // Unlike an unknown database, an unknown transaction raises nothing and is stored as none.
    m_transaction = t ? t->reference() : nullptr;
}

SqliteConnection &TkxDataSet::connection() const
{
    TkxDatabase *db = database();
    if (!db)
        raiseDatabaseError(u"Zbiór danych '" + name() + u"' nie ma przypisanej bazy danych");
    return db->connection();
}

// ---- opening and reading ----

void TkxDataSet::checkActive() const
{
    if (!getActive())
        raiseDatabaseError(u"Operacja niedozwolona na zamkniętym zbiorze danych '" + name() + u"'");
}

void TkxDataSet::checkInactive(std::u16string_view operation) const
{
    if (getActive())
        raiseDatabaseError(std::u16string(operation) +
                           u": operacja niedozwolona na otwartym zbiorze danych");
}

void TkxDataSet::setActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// Runs the SELECT and reads one row. Preparing, checking and binding come before the state
// changes, so if one of them raises, the dataset still counts as closed.
void TkxDataSet::Open()
{
    if (getActive())
        return;
    SqliteConnection &db = connection();
    SqliteStatement stmt = db.prepare(selectStatement());
    // This has to come before bindFields, which already steps the statement: a writing statement
    // would have been carried out by then.
    if (!sqlite3_stmt_readonly(stmt.handle()))
        raiseDatabaseError(u"Zbiór danych wykonuje tylko zapytania SELECT");
    bindParameters(stmt);
    bindFields(stmt);
    m_stmt.emplace(std::move(stmt));
    resetRows();
    m_bookmarks.clear();
    m_seqIndex.clear();
    invalidateCurrent();
    m_state = State::Browse;
    m_index = 0;
    // One row is enough to tell an empty result, which starts with both BOF and EOF true. A result
    // with rows starts on index 0 with only BOF true.
    fetchUntil(1);
    m_bof = true;
    m_eof = rowCount() == 0;
    notifyActiveChanged();
}

// Drops the statement, the rows, the bookmarks and any unposted edit, which is not written. The
// field objects stay, so TkxField pointers handed out earlier remain valid and can serve the next
// Open.
void TkxDataSet::Close()
{
    if (!getActive())
        return;
    m_stmt.reset();
    resetRows();
    m_rows.shrink_to_fit();
    m_bookmarks.clear();
    m_seqIndex.clear();
    m_editBuffer.clear();
    invalidateCurrent();
    m_state = State::Inactive;
    // Both flags are true on a closed dataset, so a loop that runs until EOF ends.
    m_bof = m_eof = true;
    m_index = 0;
    notifyActiveChanged();
}

// Matches the result's columns with field objects and records where each column comes from. It
// steps the statement once to see a first row and resets it at the end, so the caller's reading
// starts again at row 0.
void TkxDataSet::bindFields(SqliteStatement &stmt)
{
    sqlite3_stmt *h = stmt.handle();
    const int n = stmt.columnCount();
    // Expression columns without a declared type take the type of their first value, so
    // the first row is looked at before the fields are made.
    int firstStep = sqlite3_step(h);
    m_activeFields.clear();
    // The look-up cache holds pointers to fields of the previous result, which may not take part
    // in the new one.
    std::fill(std::begin(m_foundFields), std::end(m_foundFields), FoundField{});
    m_origins.clear();
    for (int c = 0; c < n; ++c) {
        std::u16string fname = kxrb::utf8ToUtf16(stmt.columnName(c));
        const char *decl = sqlite3_column_decltype(h, c);
        FieldTypeInfo type;
        // A declared column type wins over the value found. Without one, a null or text first
        // value, or a result with no rows, makes a string field of 255.
        if (decl) {
            type = fieldTypeFromDeclaration(decl);
        } else if (firstStep == SQLITE_ROW) {
            switch (sqlite3_column_type(h, c)) {
            case SQLITE_INTEGER:
                type = {FieldType::ftLargeint, 0};
                break;
            case SQLITE_FLOAT:
                type = {FieldType::ftFloat, 0};
                break;
            case SQLITE_BLOB:
                type = {FieldType::ftBlob, 0};
                break;
            default:
                type = {FieldType::ftString, 255};
                break;
            }
        } else {
            type = {FieldType::ftString, 255};
        }
        ColumnOrigin origin;
        const char *table = sqlite3_column_table_name(h, c);
        const char *column = sqlite3_column_origin_name(h, c);
        // An expression column has no origin and keeps an empty table name, which writeTarget
        // later takes as "not writable".
        if (table && column) {
            origin.table = table;
            origin.column = column;
            // pk is 0 unless the column belongs to the table's primary key. writeTarget needs at
            // least one such column before it allows a change.
            int pk = 0;
            sqlite3_table_column_metadata(connection().handle(), sqlite3_column_database_name(h, c),
                                          table, column, nullptr, nullptr, nullptr, &pk, nullptr);
            origin.primaryKey = pk != 0;
        }
        m_origins.push_back(origin);
        TkxField *f = nullptr;
        for (auto &kept : m_allFields) {
            // A field is used once per result, so two columns both named "Id" get two objects.
            // When the dataset opens again they are taken in the same order.
            bool taken = std::find(m_activeFields.begin(), m_activeFields.end(), kept.get()) !=
                         m_activeFields.end();
            if (!taken && sameIdentifier(kept->fieldName(), fname)) {
                f = kept.get();
                break;
            }
        }
        if (f) {
            // The existing object is given its new column number and type instead of being
            // replaced, which keeps pointers to it valid across openings.
            f->rebind(c, type);
        } else {
            m_allFields.push_back(std::make_unique<TkxField>(*this, c, fname, type));
            f = m_allFields.back().get();
        }
        m_activeFields.push_back(f);
    }
    // A reset keeps the bound parameters, so the statement can be stepped from the beginning
    // without binding again.
    sqlite3_reset(h);
}

// Steps the statement one row and adds that row to the window; false means the result is finished.
// m_stmtRow counts the rows this run of the statement has passed, while m_rowsRead is the furthest
// count of any run and does not fall when the SELECT is run again.
bool TkxDataSet::fetchRow(bool copy)
{
    if (!m_stmt)
        return false;
    if (!m_stmt->step()) {
        m_stmt.reset(); // finished: the read lock goes with it
        return false;
    }
    // Walking a result forward (a report's page-counting pass) mostly never reads a field,
    // so once a result has outgrown the window a row's columns are copied only when it is
    // read while the statement still stands on it (row()); a row stepped over unread costs
    // only the step. A result that fits the window is copied whole as it is stepped through:
    // walking it again shows the same rows without running the SELECT again.
    const size_t index = m_stmtRow++;
    // The number depends only on the position, so a row read again gets the number it had before
    // and its bookmarks still match.
    const uint64_t seq = m_seqBase + index;
    // True for rows 0 to 1023 while nothing has been dropped from the front. From row 1024 on, a
    // row is stored without its columns unless one of the other conditions asks for them.
    const bool fitsWindow = m_rowsBase == 0 && m_rows.size() < kWindowRows;
    if (copy || m_holdAll || m_copyEveryRow || fitsWindow)
        m_rows.push_back(Row{seq, encodeStatementRow(), true});
    else
        m_rows.push_back(Row{seq, std::string(), false});
    // Only a row met for the first time raises these counters; running the SELECT again over known
    // rows leaves them as they are.
    if (index >= m_rowsRead) {
        m_rowsRead = index + 1;
        m_nextSeq = seq + 1;
    }
    if (m_holdAll) {
        // A valid index is extended by the new row. A stale one is left alone, since indexOfSeq
        // builds it anew from all rows.
        if (!m_seqIndexDirty)
            m_seqIndex[seq] = m_rows.size() - 1;
    } else if (m_rows.size() >= 2 * kWindowRows) {
        // At 2048 rows the older 1024 go and the base rises by 1024. Base plus window size is the
        // same before and after, so absolute row numbers do not shift.
        m_rows.erase(m_rows.begin(), m_rows.begin() + long(kWindowRows));
        m_rowsBase += kWindowRows;
    }
    return true;
}

// Packs the row the statement stands on into one string: a kind byte, then 8 bytes for a number or
// a 4-byte length and the bytes for text and blobs; a null is the kind byte alone. An integer, the
// text "ab" and a null take 9 + 7 + 1 = 17 bytes. decodeInto reads this layout and encode writes
// it too, so the three must change together.
std::string TkxDataSet::encodeStatementRow() const
{
    // Encoded straight from the columns (the layout of encode). The columns are read once
    // and the record's size measured, so that its bytes are written into storage of the
    // right size at once rather than grown cell by cell.
    sqlite3_stmt *h = m_stmt->handle();
    const int n = int(m_activeFields.size());
    struct Column {
        int type;
        uint32_t length;
        const void *bytes;
    };
    // Rows of up to 32 columns use the stack array, so measuring them allocates nothing.
    constexpr int kLocalColumns = 32;
    Column localColumns[kLocalColumns];
    std::vector<Column> moreColumns;
    Column *columns = localColumns;
    if (n > kLocalColumns) {
        moreColumns.resize(size_t(n));
        columns = moreColumns.data();
    }
    size_t size = 0;
    for (int c = 0; c < n; ++c) {
        Column &col = columns[c];
        col.type = sqlite3_column_type(h, c);
        switch (col.type) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            size += 1 + sizeof(int64_t);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            // The byte count is asked after the bytes, so that it is that of the UTF-8 text.
            col.bytes = col.type == SQLITE_TEXT
                            ? static_cast<const void *>(sqlite3_column_text(h, c))
                            : sqlite3_column_blob(h, c);
            col.length = uint32_t(sqlite3_column_bytes(h, c));
            size += 1 + sizeof(uint32_t) + col.length;
            break;
        default:
            size += 1;
            break;
        }
    }
    std::string data(size, '\0');
    char *out = data.data();
    auto put = [&out](const void *p, size_t len) {
        std::memcpy(out, p, len);
        out += len;
    };
    // The pointers taken in the first pass are still good here, because the statement has not been
    // stepped and no text or blob column is converted in between.
    for (int c = 0; c < n; ++c) {
        const Column &col = columns[c];
        switch (col.type) {
        case SQLITE_INTEGER: {
            const int64_t i = sqlite3_column_int64(h, c);
            *out++ = char(Value::Kind::Integer);
            put(&i, sizeof i);
            break;
        }
        case SQLITE_FLOAT: {
            const double r = sqlite3_column_double(h, c);
            *out++ = char(Value::Kind::Real);
            put(&r, sizeof r);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            *out++ = char(col.type == SQLITE_TEXT ? Value::Kind::Text : Value::Kind::Blob);
            put(&col.length, sizeof col.length);
            // SQLite gives a null pointer for an empty blob, and memcpy must not get one even for
            // a length of zero.
            if (col.length)
                put(col.bytes, col.length);
            break;
        default:
            *out++ = char(Value::Kind::Null);
            break;
        }
    }
    return data;
}

void TkxDataSet::fetchUntil(size_t count)
{
    // Stops early when the result runs out, so callers look at rowCount() again afterwards instead
    // of relying on count.
    while (rowCount() < count && fetchRow()) {
    }
}

void TkxDataSet::fetchAll()
{
    // Last, Locate and editing read rows of what they fetch; RecordCount also walks it.
    while (fetchRow(true)) {
    }
}

// Forgets the rows and returns to window mode. It does not touch m_stmt or m_bookmarks; the
// callers handle those themselves.
void TkxDataSet::resetRows()
{
    m_rows.clear();
    m_rowsBase = m_rowsRead = m_stmtRow = 0;
    m_holdAll = false;
    m_copyEveryRow = false;
    m_seqBase = m_nextSeq; // bookmarks of an earlier result never match
    m_seqIndexDirty = true;
}

const TkxDataSet::Row &TkxDataSet::windowRow(size_t index) const
{
    // The window is a cache of the result: filling it changes nothing the dataset shows.
    auto *self = const_cast<TkxDataSet *>(this);
    // Going back starts half a window before the wanted row, so further steps back find their rows
    // ready. For row 1500 the SELECT is run again from row 988. The test against 512 keeps the
    // unsigned subtraction from wrapping for rows near the start.
    if (index < m_rowsBase)
        self->readAgainFrom(index > kWindowRows / 2 ? index - kWindowRows / 2 : 0);
    while (index >= m_rowsBase + m_rows.size() && self->fetchRow()) {
    }
    if (index >= m_rowsBase + m_rows.size()) {
        static const Row none{0, {}, true}; // the result has become shorter: a row of nulls
        return none;
    }
    // The row may still lack its columns; row() is the method that guarantees them. The reference
    // holds only until the next fetch, which can move or drop the window's rows.
    return m_rows[index - m_rowsBase];
}

// Returns the row with its columns copied. It tries the window, then the statement if it still
// stands on the row, and as a last resort runs the SELECT again.
const TkxDataSet::Row &TkxDataSet::row(size_t index) const
{
    const Row &r = windowRow(index);
    if (r.copied)
        return r;
    auto *self = const_cast<TkxDataSet *>(this);
    // m_stmtRow counts rows passed, so the statement stands on row m_stmtRow - 1. After five steps
    // only row 4 can still be read from it.
    if (m_stmt && index + 1 == m_stmtRow) {
        // The statement still stands on the row.
        Row &current = self->m_rows[index - m_rowsBase];
        current.data = encodeStatementRow();
        current.copied = true;
        return current;
    }
    // Stepped over unread: the SELECT runs again to it. Reading back once usually means
    // reading back again, so every row is copied from now on rather than run for again.
    self->m_copyEveryRow = true;
    // This empties m_rows, so the reference r is dead from here on. The windowRow call below steps
    // forward to the row, and with m_copyEveryRow set it arrives copied.
    self->readAgainFrom(index > kWindowRows / 2 ? index - kWindowRows / 2 : 0);
    return windowRow(index);
}

// Runs the SELECT again and skips the first rows without storing them. m_rowsRead and m_seqBase
// stay, so positions and bookmarks keep their meaning; a row is recognised by its position alone.
void TkxDataSet::readAgainFrom(size_t from)
{
    m_stmt.reset();
    SqliteStatement stmt = connection().prepare(selectStatement());
    bindParameters(stmt);
    m_stmt.emplace(std::move(stmt));
    m_rows.clear();
    for (m_stmtRow = 0; m_stmtRow < from; ++m_stmtRow) {
        if (!m_stmt->step()) {
            m_stmt.reset();
            break;
        }
    }
    // The base is the number of rows really skipped, which is less than asked for when the result
    // has become shorter.
    m_rowsBase = m_stmtRow;
}

// Brings the whole result into m_rows, with each row copied and the base at 0. The editing methods
// rely on this, as they index m_rows directly with m_index. The mode lasts until resetRows.
void TkxDataSet::holdAllRows()
{
    if (m_holdAll)
        return;
    // Every row is copied while rows are kept: one stepped over unread is read again.
    if (m_rowsBase > 0 ||
        std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return !r.copied; }))
        readAgainFrom(0);
    // The flag has to be set before fetchAll, or fetchRow would go on dropping the front of the
    // window at 2048 rows.
    m_holdAll = true;
    m_seqIndexDirty = true;
    fetchAll();
}

// Writes the same layout as encodeStatementRow, but from decoded cells; Post uses it to store a
// changed or inserted record.
std::string TkxDataSet::encode(const std::vector<Value> &cells) const
{
    std::string out;
    for (const Value &v : cells) {
        out.push_back(char(v.kind));
        switch (v.kind) {
        case Value::Kind::Null:
            break;
        case Value::Kind::Integer:
            out.append(reinterpret_cast<const char *>(&v.i), sizeof v.i);
            break;
        case Value::Kind::Real:
            out.append(reinterpret_cast<const char *>(&v.r), sizeof v.r);
            break;
        default: {
            uint32_t len = uint32_t(v.bytes.size());
            out.append(reinterpret_cast<const char *>(&len), sizeof len);
            out += v.bytes;
            break;
        }
        }
    }
    return out;
}

std::vector<Value> TkxDataSet::decode(const std::string &data) const
{
    std::vector<Value> cells;
    decodeInto(data, cells);
    return cells;
}

void TkxDataSet::decodeInto(const std::string &data, std::vector<Value> &cells) const
{
    // The cells are overwritten in place: the current record is decoded at every move, and
    // its texts reuse the storage of the record before.
    cells.resize(m_activeFields.size());
    size_t count = 0;
    size_t p = 0;
    while (p < data.size()) {
        if (count == cells.size())
            cells.emplace_back();
        Value &v = cells[count++];
        v.kind = Value::Kind(uint8_t(data[p++]));
        // The cell may hold a value of the previous record, so both numbers are cleared. Text and
        // blob bytes are overwritten by assign below, which keeps their storage.
        v.i = 0;
        v.r = 0;
        if (v.kind != Value::Kind::Text && v.kind != Value::Kind::Blob)
            v.bytes.clear();
        switch (v.kind) {
        case Value::Kind::Null:
            break;
        case Value::Kind::Integer:
            // Numbers follow a one-byte kind and so lie at any address; memcpy reads them without
            // needing alignment.
            std::memcpy(&v.i, data.data() + p, sizeof v.i);
            p += sizeof v.i;
            break;
        case Value::Kind::Real:
            std::memcpy(&v.r, data.data() + p, sizeof v.r);
            p += sizeof v.r;
            break;
        default: {
            uint32_t len = 0;
            std::memcpy(&len, data.data() + p, sizeof len);
            p += sizeof len;
            v.bytes.assign(data.data() + p, len);
            p += len;
            break;
        }
        }
    }
    // Cuts the list to the cells found. An empty record, such as the row of nulls from windowRow,
    // leaves none, and fieldValue then answers null for each index.
    cells.resize(count);
}

// The place where a field's value comes from: the edit buffer while editing or inserting,
// otherwise the current row, decoded once and kept in m_current. A negative index turns into a
// huge unsigned one and reads as null. The reference can change its content with the next move or
// edit.
const Value &TkxDataSet::fieldValue(int32_t index) const
{
    checkActive();
    static const Value null;
    if (m_state == State::Edit || m_state == State::Insert)
        return size_t(index) < m_editBuffer.size() ? m_editBuffer[size_t(index)] : null;
    if (m_index >= rowCount())
        return null; // an empty result reads as nulls
    // The decoded record is known only by its index. Code that changes what stands at the same
    // index, as Post and Delete do, has to call invalidateCurrent, or old values would be shown.
    if (m_currentDecoded != m_index) {
        decodeInto(row(m_index).data, m_current);
        m_currentDecoded = m_index;
    }
    return size_t(index) < m_current.size() ? m_current[size_t(index)] : null;
}

void TkxDataSet::setFieldValue(int32_t index, Value v)
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        raiseDatabaseError(u"Zbiór danych '" + name() +
                           u"' nie jest w trybie edycji ani wstawiania");
    // An index beyond the buffer is ignored without an error and does not mark the record as
    // modified.
    if (size_t(index) >= m_editBuffer.size())
        return;
    m_editBuffer[size_t(index)] = std::move(v);
    m_modified = true;
}

// A null gives an empty string, text and blobs give their bytes unchanged, and a number gives its
// text in UTF-8.
std::string TkxDataSet::blobOf(const TkxField &f) const
{
    const Value &v = fieldValue(f.index());
    return v.isNull() ? std::string()
                      : (v.kind == Value::Kind::Text || v.kind == Value::Kind::Blob
                             ? v.bytes
                             : kxrb::utf16ToUtf8(f.text()));
}

void TkxDataSet::setBlob(TkxField &f, std::string bytes)
{
    if (f.type() == FieldType::ftMemo || f.type() == FieldType::ftString)
        setFieldValue(f.index(), Value::text(std::move(bytes)));
    else
        setFieldValue(f.index(), Value::blob(std::move(bytes)));
}

// ---- navigation ----

void TkxDataSet::moveTo(size_t index)
{
    // Arriving on a known row clears both flags, even on the first or last row. BOF and EOF tell
    // of an attempt to go past an end, or of First and Last.
    m_index = index;
    m_bof = m_eof = false;
}

void TkxDataSet::First()
{
    const RecordMoveNotice notice(*this);
    checkActive();
    checkBrowseMode();
    fetchUntil(1);
    m_index = 0;
    m_bof = true;
    m_eof = rowCount() == 0;
}

void TkxDataSet::Last()
{
    const RecordMoveNotice notice(*this);
    checkActive();
    checkBrowseMode();
    fetchAll();
    // The test for an empty result keeps 0 - 1 from wrapping to a huge index.
    m_index = rowCount() == 0 ? 0 : rowCount() - 1;
    m_eof = true;
    m_bof = rowCount() == 0;
}

void TkxDataSet::Next()
{
    MoveBy(1);
}

void TkxDataSet::Prior()
{
    MoveBy(-1);
}

// Returns the signed number of rows really moved. On index 8 of 10 rows, MoveBy(5) goes to index
// 9, finds no further row, sets EOF and returns 1. On index 1, MoveBy(-1) returns -1 and leaves
// BOF false although the first row is reached.
int32_t TkxDataSet::MoveBy(int32_t distance)
{
    const RecordMoveNotice notice(*this);
    checkActive();
    checkBrowseMode();
    if (distance == 0)
        return 0;
    int32_t moved = 0;
    if (distance > 0) {
        m_bof = false;
        while (moved < distance) {
            // The row after the current one has index m_index + 1, so m_index + 2 rows must have
            // been read to know that it exists.
            fetchUntil(m_index + 2);
            if (m_index + 1 >= rowCount()) {
                m_eof = true;
                break;
            }
            ++m_index;
            ++moved;
        }
    } else {
        m_eof = false;
        while (moved > distance) {
            if (m_index == 0) {
                m_bof = true;
                break;
            }
            // Going back only changes the index; the row is fetched again, if it has left the
            // window, when a field is read.
            --m_index;
            --moved;
        }
    }
    // In an empty result one direction alone would set just one of the flags.
    if (rowCount() == 0)
        m_bof = m_eof = true;
    return moved;
}

// Numbers start at 1, and 0 stands for a closed or empty dataset. During an insert the number is
// that of the place the new record will take.
int32_t TkxDataSet::getRecNo() const
{
    if (!getActive() || rowCount() == 0)
        return 0;
    if (m_state == State::Insert)
        return int32_t(m_insertAt + 1);
    return int32_t(m_index + 1);
}

void TkxDataSet::setRecNo(int32_t recNo)
{
    const RecordMoveNotice notice(*this);
    checkActive();
    checkBrowseMode();
    // Numbers below 1 or past the end are ignored without an error and the position stays. Looking
    // for a number past the end still reads the result to its end.
    if (recNo < 1)
        return;
    fetchUntil(size_t(recNo));
    if (size_t(recNo) <= rowCount())
        moveTo(size_t(recNo) - 1);
}

int32_t TkxDataSet::getRecordCount()
{
    if (!getActive())
        return 0;
    // Rows are counted by reading to the end, so the first call on a large result costs a full
    // walk. The current position is not changed.
    fetchAll();
    return int32_t(rowCount());
}

bool TkxDataSet::IsEmpty()
{
    if (!getActive())
        return true;
    fetchUntil(1);
    // A record being inserted counts as content although it is not among the rows yet.
    return rowCount() == 0 && m_state != State::Insert;
}

// ---- fields ----

TkxField *TkxDataSet::field(int32_t index) const
{
    return index >= 0 && size_t(index) < m_activeFields.size() ? m_activeFields[size_t(index)]
                                                               : nullptr;
}

// Finds a field by name, with a small cache in front of the search. If two columns share a name,
// the first one is returned.
TkxField *TkxDataSet::findField(std::u16string_view name) const
{
    const auto at = uint64_t(reinterpret_cast<uintptr_t>(name.data()));
    // The slot is chosen by the address of the name's text, not by its letters. The shift by 58
    // leaves the top 6 bits of the product, a slot from 0 to 63.
    FoundField &found = m_foundFields[(at * 0x9E3779B97F4A7C15ull) >> 58];
    // The same address can hold another text later, so the name is compared even when the address
    // agrees; a hit saves only the walk through the fields.
    if (found.text == name.data() && found.field && sameIdentifier(found.field->fieldName(), name))
        return found.field;
    for (TkxField *f : m_activeFields)
        if (sameIdentifier(f->fieldName(), name)) {
            found = {name.data(), f};
            return f;
        }
    return nullptr;
}

std::vector<std::u16string> TkxDataSet::fieldNames() const
{
    std::vector<std::u16string> names;
    for (TkxField *f : m_activeFields)
        names.push_back(f->fieldName());
    return names;
}

void *TkxDataSet::FindField(KxStr fieldName)
{
    TkxField *f = findField(viewOf(fieldName));
    return f ? f->reference() : nullptr;
}

// Raises for an unknown name, where FindField returns null.
void *TkxDataSet::FieldByName(KxStr fieldName)
{
    TkxField *f = findField(viewOf(fieldName));
    if (!f)
        raiseDatabaseError(name() + u": nie znaleziono pola '" + std::u16string(viewOf(fieldName)) +
                           u"'");
    return f->reference();
}

bool TkxDataSet::hasDynamicProperty(std::u16string_view name) const
{
    return findField(name) != nullptr;
}

kxrb::Variant TkxDataSet::readDynamicProperty(std::u16string_view name) const
{
    TkxField *f = findField(name);
    // An unknown name reads as an empty variant, so callers that must tell it from a null field
    // ask hasDynamicProperty first.
    return f ? f->toVariant() : kxrb::Variant();
}

bool TkxDataSet::writeDynamicProperty(std::u16string_view name, const KxVariant &value)
{
    TkxField *f = findField(name);
    if (!f)
        return false;
    f->setValue(&value);
    return true;
}

// ---- bookmarks ----

std::optional<size_t> TkxDataSet::indexOfSeq(uint64_t seq) const
{
    // Without edits the row number is plain subtraction: with a base of 5000, number 5007 is row
    // 7, provided at least 8 rows have been read. Inserting or deleting shifts rows, which is why
    // the held mode uses a map instead.
    if (!m_holdAll) {
        // Rows keep their position until the dataset edits.
        if (seq >= m_seqBase && seq - m_seqBase < m_rowsRead)
            return size_t(seq - m_seqBase);
        return std::nullopt;
    }
    if (m_seqIndexDirty) {
        // The map is rebuilt on the first look-up after a change, so a series of inserts or
        // deletes does not pay for it each time.
        m_seqIndex.clear();
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_seqIndex[m_rows[i].seq] = i;
        m_seqIndexDirty = false;
    }
    auto it = m_seqIndex.find(seq);
    if (it == m_seqIndex.end())
        return std::nullopt;
    return it->second;
}

// The result is a counter value dressed as a pointer and must not be dereferenced. Two calls on
// one row give two tokens, and each is kept until FreeBookmark or until the dataset is opened,
// closed or refreshed.
void *TkxDataSet::GetBookmark()
{
    if (!getActive() || rowCount() == 0 || m_index >= rowCount())
        return nullptr;
    uintptr_t token = g_nextBookmark++;
    // windowRow is enough here, because the row's number is needed but its columns are not.
    m_bookmarks[token] = windowRow(m_index).seq;
    return reinterpret_cast<void *>(token);
}

bool TkxDataSet::BookmarkValid(void *bookmark)
{
    if (!bookmark || !getActive())
        return false;
    auto it = m_bookmarks.find(reinterpret_cast<uintptr_t>(bookmark));
    return it != m_bookmarks.end() && indexOfSeq(it->second).has_value();
}

// Null leaves the position alone, while an unknown token or one whose row was deleted raises. A
// pending edit has been posted by then in either case.
void TkxDataSet::GotoBookmark(void *bookmark)
{
    const RecordMoveNotice notice(*this);
    checkActive();
    checkBrowseMode();
    if (!bookmark)
        return;
    auto it = m_bookmarks.find(reinterpret_cast<uintptr_t>(bookmark));
    std::optional<size_t> index;
    if (it != m_bookmarks.end())
        index = indexOfSeq(it->second);
    if (!index)
        raiseDatabaseError(u"Nie znaleziono rekordu zakładki");
    moveTo(*index);
}

void TkxDataSet::FreeBookmark(void *bookmark)
{
    m_bookmarks.erase(reinterpret_cast<uintptr_t>(bookmark));
}

int32_t TkxDataSet::CompareBookmarks(void *bookmark1, void *bookmark2)
{
    // Null sorts before everything; unknown tokens are compared as null.
    auto position = [&](void *b) -> long long {
        auto it = m_bookmarks.find(reinterpret_cast<uintptr_t>(b));
        if (!b || it == m_bookmarks.end())
            return -1;
        std::optional<size_t> i = indexOfSeq(it->second);
        return i ? (long long)*i : -1;
    };
    long long a = position(bookmark1), b = position(bookmark2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// ---- Locate ----

bool TkxDataSet::Locate(KxStr keyFields, const KxVariant *keyValues, uint8_t options)
{
    const RecordMoveNotice notice(*this);
    checkActive();
    checkBrowseMode();
    std::vector<std::u16string> names = splitFieldList(viewOf(keyFields));
    if (names.empty())
        raiseDatabaseError(u"Locate: nie podano pól klucza");
    std::vector<TkxField *> fields;
    for (auto &n : names) {
        TkxField *f = findField(n);
        if (!f)
            raiseDatabaseError(name() + u": nie znaleziono pola '" + n + u"'");
        fields.push_back(f);
    }
    if (fields.size() > 1)
        // Several keys come as a variant array, for which the boundary has no layout.
        raiseDatabaseError(u"Locate: wyszukiwanie po kilku polach nie jest obsługiwane");
    KxVariant empty;
    kxVariantInit(&empty);
    // A null pointer for the key acts as a Null key and finds the first record whose field is
    // null.
    const KxVariant &key = keyValues ? *keyValues : empty;
    const bool ci = (options & KXRB_LOCATE_OPTION(loCaseInsensitive)) != 0;
    const bool partial = (options & KXRB_LOCATE_OPTION(loPartialKey)) != 0;
    fetchAll();
    const size_t saved = m_index;
    for (size_t i = 0; i < rowCount(); ++i) {
        // The field reads whatever record is current, so the search moves m_index itself. It runs
        // from the first row and stops at the first match; BOF and EOF change only when moveTo is
        // called.
        m_index = i;
        if (keyMatches(*fields[0], key, ci, partial)) {
            moveTo(i);
            return true;
        }
    }
    // Without a match the index goes back, so the dataset stays on the record it had before.
    m_index = saved;
    return false;
}

// ---- editing ----

void TkxDataSet::checkBrowseMode()
{
    // Moving away from a record under edit saves it. If Post raises, the move does not take place
    // and the dataset stays in its editing state.
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
}

// Works out which table and columns a change may write. For a result of Id, Name and an
// expression, with Id the primary key, columns is {0, 1} and keyColumns is {0}. Columns from two
// tables, or no key column in the result, raise.
TkxDataSet::WriteTarget TkxDataSet::writeTarget() const
{
    WriteTarget t;
    for (size_t c = 0; c < m_origins.size(); ++c) {
        const ColumnOrigin &o = m_origins[c];
        if (o.table.empty())
            continue;
        if (t.table.empty())
            t.table = o.table;
        else if (t.table != o.table)
            raiseDatabaseError(u"Zbiór danych łączy kilka tabel i nie może być zmieniany");
        t.columns.push_back(int32_t(c));
        if (o.primaryKey)
            t.keyColumns.push_back(int32_t(c));
    }
    if (t.table.empty() || t.keyColumns.empty())
        raiseDatabaseError(u"Zbiór danych '" + name() +
                           u"' jest tylko do odczytu (brak klucza głównego tabeli w wyniku)");
    return t;
}

void TkxDataSet::Edit()
{
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    fetchUntil(1);
    if (rowCount() == 0) {
        // Editing an empty result starts a new record instead of raising.
        Insert();
        return;
    }
    writeTarget(); // refuse read-only results before any change
    holdAllRows(); // no read statement stays open while the table is written
    // The buffer is a copy, so Cancel has only to drop it and the stored row keeps the old values
    // for Post to compare with.
    m_editBuffer = decode(m_rows[m_index].data);
    m_state = State::Edit;
    m_modified = false;
}

void TkxDataSet::Insert()
{
    checkActive();
    checkBrowseMode();
    writeTarget();
    holdAllRows();
    // The new record goes in front of the current one. m_index itself stays, so after Cancel the
    // same record is current again.
    m_insertAt = m_rows.empty() ? 0 : m_index;
    m_editBuffer.assign(m_activeFields.size(), Value());
    m_state = State::Insert;
    m_modified = false;
}

void TkxDataSet::Append()
{
    checkActive();
    checkBrowseMode();
    writeTarget();
    holdAllRows();
    // The place after the last row; holdAllRows has to run first, or m_rows.size() would not be
    // the full count.
    m_insertAt = m_rows.size();
    m_editBuffer.assign(m_activeFields.size(), Value());
    m_state = State::Insert;
    m_modified = false;
}

void TkxDataSet::Cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_editBuffer.clear();
    m_state = State::Browse;
    m_modified = false;
    invalidateCurrent();
}

// Writes the edit to the table first, then to m_rows, and leaves the editing state last. If the
// database refuses, the buffer and the state are untouched and the user can correct the record or
// cancel.
void TkxDataSet::Post()
{
    const RecordMoveNotice notice(*this);
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    WriteTarget t = writeTarget();
    SqliteConnection &db = connection();
    const std::string table = quoteIdentifier(t.table);
    std::vector<Value> values = m_editBuffer;
    if (m_state == State::Insert) {
        std::string cols, marks;
        std::vector<int32_t> bound;
        for (int32_t c : t.columns) {
            // Unset key columns are left to the table (an integer key numbers itself).
            if (values[size_t(c)].isNull() && m_origins[size_t(c)].primaryKey)
                continue;
            // Columns and marks grow together, and bound keeps their order for the binding below.
            // With an unset key Id and a Name, the text is an INSERT of Name alone with one mark.
            if (!cols.empty()) {
                cols += ", ";
                marks += ", ";
            }
            cols += quoteIdentifier(m_origins[size_t(c)].column);
            marks += "?";
            bound.push_back(c);
        }
        // SQL has no INSERT with an empty column list, so a record with nothing but unset keys is
        // written with DEFAULT VALUES.
        std::string sql = bound.empty()
                              ? "INSERT INTO " + table + " DEFAULT VALUES"
                              : "INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")";
        SqliteStatement s = db.prepare(sql);
        for (size_t k = 0; k < bound.size(); ++k)
            s.bind(int(k + 1), values[size_t(bound[k])]);
        s.step();
        // The number the table gave is put into the stored record, since a later Edit or Delete
        // finds the row by it. With several key columns there is no single one to receive it.
        if (t.keyColumns.size() == 1 && values[size_t(t.keyColumns[0])].isNull())
            values[size_t(t.keyColumns[0])] = Value::integer(db.lastInsertRowId());
        // The number has not been used before, so no older bookmark can match the new row.
        uint64_t seq = m_nextSeq++;
        m_rows.insert(m_rows.begin() + long(m_insertAt), Row{seq, encode(values)});
        m_seqIndexDirty = true;
        m_index = m_insertAt;
    } else {
        // The stored row still has the values from before the edit. They show which columns
        // changed and give the key for the WHERE part.
        std::vector<Value> old = decode(m_rows[m_index].data);
        std::string set;
        std::vector<int32_t> changed;
        for (int32_t c : t.columns) {
            if (values[size_t(c)] == old[size_t(c)])
                continue;
            if (!set.empty())
                set += ", ";
            set += quoteIdentifier(m_origins[size_t(c)].column) + " = ?";
            changed.push_back(c);
        }
        // If nothing differs, no statement is run and the edit simply ends.
        if (!changed.empty()) {
            std::string where;
            for (int32_t k : t.keyColumns) {
                if (!where.empty())
                    where += " AND ";
                where += quoteIdentifier(m_origins[size_t(k)].column) + " = ?";
            }
            SqliteStatement s = db.prepare("UPDATE " + table + " SET " + set + " WHERE " + where);
            // Values are bound in the order of the marks: first the new values of the SET part,
            // then the old key values. Using the old key lets an edit change the key itself and
            // still find its row.
            int i = 1;
            for (int32_t c : changed)
                s.bind(i++, values[size_t(c)]);
            for (int32_t k : t.keyColumns)
                s.bind(i++, old[size_t(k)]);
            s.step();
            // No row changed means the old key is no longer in the table, so the stored copy is
            // left as it was.
            if (sqlite3_changes(db.handle()) == 0)
                raiseDatabaseError(
                    u"Rekord został zmieniony lub usunięty przez innego użytkownika");
            m_rows[m_index].data = encode(values);
        }
    }
    m_editBuffer.clear();
    m_state = State::Browse;
    m_modified = false;
    m_bof = m_eof = false;
    // The index may be the same as before while its content is new, so the decoded record has to
    // go.
    invalidateCurrent();
}

// Deletes the current record in the table by its stored key and then from m_rows. On a record
// being inserted it only cancels the insert, as nothing is in the table yet.
void TkxDataSet::Delete()
{
    const RecordMoveNotice notice(*this);
    checkActive();
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    // An unposted edit is dropped rather than saved, because the record is about to go.
    Cancel();
    holdAllRows();
    if (m_rows.empty())
        raiseDatabaseError(u"Nie można usunąć rekordu z pustego zbioru danych");
    WriteTarget t = writeTarget();
    std::vector<Value> old = decode(m_rows[m_index].data);
    std::string where;
    for (int32_t k : t.keyColumns) {
        if (!where.empty())
            where += " AND ";
        where += quoteIdentifier(m_origins[size_t(k)].column) + " = ?";
    }
    SqliteStatement s =
        connection().prepare("DELETE FROM " + quoteIdentifier(t.table) + " WHERE " + where);
    int i = 1;
    for (int32_t k : t.keyColumns)
        s.bind(i++, old[size_t(k)]);
    s.step();
    // The row leaves the memory copy only after the statement has succeeded. A bookmark of it is
    // no longer found once the index is rebuilt.
    m_rows.erase(m_rows.begin() + long(m_index));
    m_seqIndexDirty = true;
    invalidateCurrent();
    if (m_rows.empty()) {
        m_index = 0;
        m_bof = m_eof = true;
    } else {
        // The index now points at the record that followed the deleted one. After deleting index 2
        // of 3 rows it is beyond the end and falls back to 1.
        if (m_index >= m_rows.size())
            m_index = m_rows.size() - 1;
        m_bof = m_eof = false;
    }
}

void TkxDataSet::Refresh()
{
    const RecordMoveNotice notice(*this);
    checkActive();
    checkBrowseMode();
    // The place is kept as a row number, not as a key, so rows added or removed in front of it put
    // another record here.
    const size_t at = m_index;
    const bool bof = m_bof, eof = m_eof;
    // Reading everything again keeps the position; bookmarks of rows that still exist stay
    // usable only by position, so they are dropped like on Close.
    m_stmt.reset();
    SqliteStatement stmt = connection().prepare(selectStatement());
    bindParameters(stmt);
    bindFields(stmt);
    m_stmt.emplace(std::move(stmt));
    resetRows();
    m_bookmarks.clear();
    invalidateCurrent();
    fetchUntil(at + 1);
    if (rowCount() == 0) {
        m_index = 0;
        m_bof = m_eof = true;
    } else {
        // If the result has shrunk, the last row is taken: position 9 with 5 rows left becomes 4.
        // BOF and EOF survive only where they still fit the new position.
        m_index = std::min(at, rowCount() - 1);
        m_bof = bof && m_index == 0;
        m_eof = eof && m_index + 1 >= rowCount();
    }
}

// ---- observers ----

void TkxDataSet::addObserver(DataSetObserver *o)
{
    // An observer added twice is kept once, so it is told once about each event and one removal is
    // enough.
    if (std::find(m_observers.begin(), m_observers.end(), o) == m_observers.end())
        m_observers.push_back(o);
}

void TkxDataSet::removeObserver(DataSetObserver *o)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
}

void TkxDataSet::notifyObservers(void (DataSetObserver::*event)(TkxDataSet &))
{
    forEachInSnapshot(m_observers, [this, event](DataSetObserver *o) { (o->*event)(*this); });
}

void TkxDataSet::notifyActiveChanged()
{
    // Open and Close call this as their last step, so observers asking getActive get the new
    // state.
    notifyObservers(&DataSetObserver::dataSetActiveChanged);
}

} // namespace kxhost
