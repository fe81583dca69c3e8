/*
 * Data sources: the link between a dataset and the controls (data links) that show it.
 *
 * TDataSource ("TDataSource", unit "Data.DB", under TComponent; created by name also as
 * "Data.DB.TDataSource") publishes DataSet, Enabled and State. TppChildDataSource
 * ("TppChildDataSource", unit "kxHostData") is a TDataSource the report's query views own.
 *
 * A data source watches its dataset: opening or closing it, a move of its current record and
 * a query run again are passed on to the data links attached to the source (a disabled source
 * passes none on), and a dataset that goes away is cleared from the source.
 */
#ifndef KXHOST_DATA_DATA_SOURCE_H
#define KXHOST_DATA_DATA_SOURCE_H

#include <vector>

#include "data/dataset.h"

namespace kxhost
{

class DataLinkBase;

class TDataSource : public HostComponent, public DataSetObserver
{
  public:
    ~TDataSource() override;
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    void *getDataSet() const;
    void setDataSet(void *dataSet);
    bool getEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int32_t getState() const;

    TkxDataSet *dataSet() const { return m_dataSet; }
    void attach(DataLinkBase *link);
    void detach(DataLinkBase *link);

    void dataSetActiveChanged(TkxDataSet &dataSet) override;
    void dataSetDestroyed(TkxDataSet &dataSet) override;
    void dataSetScrolled(TkxDataSet &dataSet) override;
    void dataSetRequeried(TkxDataSet &dataSet) override;

  private:
    void notifyLinks(void (DataLinkBase::*event)());
    TkxDataSet *m_dataSet = nullptr; // cleared by the dataset when it goes away
    bool m_enabled = true;
    std::vector<DataLinkBase *> m_links;
};

class TppChildDataSource : public TDataSource
{
  public:
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();
};

} // namespace kxhost

#endif
