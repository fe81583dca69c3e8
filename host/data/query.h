/*
 * The host's query component, and a table component that offers only the by-name path.
 *
 * TkxQuery ("TkxQuery", unit "kxHostData", under TDataSet) runs the SQL lines it is given
 * (the library's dialect, translated for SQLite when prepared) and implements IKXQuery:
 * every slot calls the same member as the by-name path, so both give identical results.
 * Published beyond TDataSet: SQL (the lines in delimited form), SQLText (the lines joined
 * by line breaks), Prepared, DataSource, and the method Prepare.
 *
 * Master and detail: a query given a DataSource (the master's data source) binds each
 * parameter :NAME of its SQL to the master's current value of the field NAME, as a typed
 * SQLite binding (null while the master is closed or empty; a name the master lacks is an
 * error). When the master's current record moves, or the master opens or closes, an open
 * detail whose parameter values differ runs its query again and tells its data sources
 * (dataSetRequeried), so data links and the library's pipelines over it see the new rows.
 * Parameters of a query without a DataSource stay null.
 *
 * TkxTable ("TkxTable", same unit, under TDataSet) reads one table named by TableName
 * (checked against the catalogue) and deliberately offers no IKXQuery.
 *
 * Binary fields through IKXQuery: SaveFieldToBuffer hands out a copy allocated from the
 * shared memory manager (null and 0 for an empty or null field); LoadFieldFromBuffer
 * copies the caller's bytes into the field of the record being edited.
 */
#ifndef KXHOST_DATA_QUERY_H
#define KXHOST_DATA_QUERY_H

#include <string>
#include <vector>

#include "data/dataset.h"
#include "kxrb/ikxquery.h"

namespace kxhost
{

class TDataSource;

namespace detail
{
class MasterLink;
}

class TkxQuery : public TkxDataSet, public IKXQuery
{
  public:
    TkxQuery();
    ~TkxQuery() override;
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    // ---- IKXQuery ----
    int32_t KXRB_CALL QueryInterface(const KxGUID *iid, void **obj) override;
    int32_t KXRB_CALL AddRef() override { return -1; }
    int32_t KXRB_CALL Release() override { return -1; }
    void KXRB_CALL GetDatabase(IKxUnknown **result) override;
    void KXRB_CALL SetDatabase(void *database) override { setDatabase(database); }
    void KXRB_CALL GetTransaction(IKxUnknown **result) override;
    void KXRB_CALL SetTransaction(void *transaction) override { setTransaction(transaction); }
    void KXRB_CALL GetSQL(KxStr *result) override;
    void KXRB_CALL SetSQL(KxStr value) override { setSQL(value); }
    uint8_t KXRB_CALL BOF() override { return getBOF(); }
    uint8_t KXRB_CALL Eof() override { return getEOF(); }
    uint8_t KXRB_CALL GetActive() override { return getActive(); }
    void KXRB_CALL SetActive(uint8_t value) override { setActive(value != 0); }
    void KXRB_CALL Reserved10() override {}
    void KXRB_CALL Reserved11() override {}
    void KXRB_CALL Reserved12() override {}
    void KXRB_CALL Reserved13() override {}
    void *KXRB_CALL GetField(int32_t index) override;
    void KXRB_CALL LoadFieldFromBuffer(void *field, void *buffer, int64_t size) override;
    void KXRB_CALL SaveFieldToBuffer(void *field, void **buffer, int64_t *size) override;
    void KXRB_CALL GetFieldNames(KxStr *result) override;
    int32_t KXRB_CALL GetFieldCount() override { return getFieldCount(); }
    void KXRB_CALL Reserved19() override {}
    void KXRB_CALL Reserved20() override {}
    void KXRB_CALL Reserved21() override {}
    void *KXRB_CALL GetBookmark() override { return TkxDataSet::GetBookmark(); }
    void KXRB_CALL GotoBookmark(void *b) override { TkxDataSet::GotoBookmark(b); }
    uint8_t KXRB_CALL BookmarkValid(void *b) override { return TkxDataSet::BookmarkValid(b); }
    int32_t KXRB_CALL CompareBookmarks(void *a, void *b) override
    {
        return TkxDataSet::CompareBookmarks(a, b);
    }
    void KXRB_CALL FreeBookmark(void *b) override { TkxDataSet::FreeBookmark(b); }
    uint8_t KXRB_CALL Locate(KxStr keyFields, KxVariant *keyValues, TLocateOptions options) override
    {
        return TkxDataSet::Locate(keyFields, keyValues, options);
    }
    uint8_t KXRB_CALL InheritsFrom(KxStr className) override;
    void KXRB_CALL Open() override { TkxDataSet::Open(); }
    void KXRB_CALL Prepare() override;
    void KXRB_CALL First() override { TkxDataSet::First(); }
    void KXRB_CALL Last() override { TkxDataSet::Last(); }
    int32_t KXRB_CALL MoveBy(int32_t distance) override { return TkxDataSet::MoveBy(distance); }
    void KXRB_CALL Next() override { TkxDataSet::Next(); }
    void KXRB_CALL Edit() override { TkxDataSet::Edit(); }
    void KXRB_CALL Insert() override { TkxDataSet::Insert(); }
    void KXRB_CALL Delete() override { TkxDataSet::Delete(); }
    void KXRB_CALL Post() override { TkxDataSet::Post(); }
    void KXRB_CALL Refresh() override { TkxDataSet::Refresh(); }
    void KXRB_CALL Close() override { TkxDataSet::Close(); }

    // ---- published ----
    KxStr getSQL() const;
    void setSQL(KxStr delimited);
    KxStr getSQLText() const;
    void setSQLText(KxStr text);
    bool getPrepared() const { return m_prepared; }
    // The master's data source (a host reference; null for none). A source whose dataset is
    // this query, or a detail of it, is refused.
    void *getDataSource() const;
    void setDataSource(void *dataSource);

    // ---- host side ----
    void setSqlLines(std::vector<std::u16string> lines);
    const std::vector<std::u16string> &sqlLines() const { return m_sql; }
    TDataSource *masterSource() const;

  protected:
    std::string selectStatement() const override;
    void bindParameters(SqliteStatement &stmt) override;

  private:
    friend class detail::MasterLink;
    TkxField *ownField(void *reference) const;
    // The master's current value for a parameter name (without its ":").
    Value masterValue(std::u16string_view name) const;
    // The master moved, opened, closed or read new rows.
    void masterChanged();
    std::vector<std::u16string> m_sql;
    bool m_prepared = false;
    std::unique_ptr<detail::MasterLink> m_masterLink;
    // The parameters the current rows were read with, by name (":" left off).
    std::vector<std::pair<std::u16string, Value>> m_boundParameters;
    bool m_requerying = false;
};

class TkxTable : public TkxDataSet
{
  public:
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    KxStr getTableName() const;
    void setTableName(KxStr name);

  protected:
    std::string selectStatement() const override;

  private:
    std::u16string m_tableName;
};

} // namespace kxhost

#endif
