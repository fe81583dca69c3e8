/*
 * Data links: what a control (or the library's database pipeline) attaches to a data
 * source to follow its dataset.
 *
 * DataLinkBase is "TDataLink" (unit "Data.DB", under TPersistent) with DataSource (read
 * and write), DataSet and Active.
 *
 * TFieldDataLink ("TFieldDataLink", unit "Vcl.DBCtrls") adds FieldName and Field (the
 * dataset's field of that name while the dataset is open).
 *
 * TKXppDBDataLink ("TKXppDBDataLink", unit "kxHostData") adds OnActiveChanged and
 * OnDataSetChanged. The library writes each as the address of a {code, data} method record
 * that it keeps alive while the link lives; the link calls code(data, link) when the
 * dataset opens or closes, respectively when the source gets another dataset or the dataset
 * ran its query again (a detail query that followed its master to new rows). The
 * address is an opaque handler: the host never reads it for anything but this call.
 */
#ifndef KXHOST_DATA_DATA_LINKS_H
#define KXHOST_DATA_DATA_LINKS_H

#include <string>

#include "data/data_source.h"

namespace kxhost
{

class DataLinkBase : public HostPersistent
{
  public:
    ~DataLinkBase() override;
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    void *getDataSource() const;
    void setDataSource(void *dataSource);
    void *getDataSet() const;
    bool getActive() const;

    TDataSource *dataSource() const { return m_source; }
    // Called by the data source: the dataset opened or closed; the source got another dataset
    // or the dataset read new rows; the dataset's current record moved or changed.
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void recordChanged() {}
    void sourceDestroyed();

  private:
    TDataSource *m_source = nullptr;
};

class TFieldDataLink : public DataLinkBase
{
  public:
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    KxStr getFieldName() const;
    void setFieldName(KxStr name);
    void *getField() const;

  private:
    std::u16string m_fieldName;
};

class TKXppDBDataLink : public DataLinkBase
{
  public:
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    void *getOnActiveChanged() const { return m_onActiveChanged; }
    void setOnActiveChanged(void *handler) { m_onActiveChanged = handler; }
    void *getOnDataSetChanged() const { return m_onDataSetChanged; }
    void setOnDataSetChanged(void *handler) { m_onDataSetChanged = handler; }

    void activeChanged() override;
    void dataSetChanged() override;

  private:
    void call(void *handler);
    void *m_onActiveChanged = nullptr;  // const KxMethod *
    void *m_onDataSetChanged = nullptr; // const KxMethod *
};

} // namespace kxhost

#endif
