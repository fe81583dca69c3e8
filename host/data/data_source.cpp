/*
 * Data sources (see data_source.h).
 */
#include "data/data_source.h"

#include <algorithm>

#include "data/data_links.h"
#include "data/snapshot.h"

namespace kxhost
{

TDataSource::~TDataSource()
{
    // The dataset is told first, so it no longer calls this observer while the links are being
    // released.
    if (m_dataSet)
        m_dataSet->removeObserver(this);
    // The loop runs over a copy because a link's dataSetChanged() can run report code that
    // attaches or detaches links, which would invalidate iterators into m_links.
    std::vector<DataLinkBase *> links = m_links;
    for (DataLinkBase *l : links)
        l->sourceDestroyed();
}

const KxClassDescriptor *TDataSource::classDescriptor()
{
    using S = TDataSource;
    static const KxClassDescriptor *const d = [] {
        static kxrb::ClassBuilder b(u"TDataSource", u"Data.DB", HostComponent::classDescriptor());
        return b.property<&S::getDataSet, &S::setDataSet>(u"DataSet")
            .property<&S::getEnabled, &S::setEnabled>(u"Enabled")
            .property(
                u"State", kxtEnum,
                [](void *o, void *v) {
                    *static_cast<int32_t *>(v) = kxrb::detail::self<S>(o)->getState();
                },
                nullptr)
            .build();
    }();
    return d;
}

const KxClassDescriptor *TppChildDataSource::classDescriptor()
{
    static const KxClassDescriptor *const d = [] {
        static kxrb::ClassBuilder b(u"TppChildDataSource", u"kxHostData",
                                    TDataSource::classDescriptor());
        return b.build();
    }();
    return d;
}

void *TDataSource::getDataSet() const
{
    return m_dataSet ? m_dataSet->reference() : nullptr;
}

void TDataSource::setDataSet(void *dataSet)
{
    TkxDataSet *ds = dynamic_cast<TkxDataSet *>(HostObject::fromReference(dataSet));
    if (dataSet && !ds)
        raiseDatabaseError(u"Źródło danych przyjmuje tylko zbiory danych programu");
    if (ds == m_dataSet)
        return;
    // The observer registration moves together with m_dataSet: the old dataset must stop calling
    // this source, and the new one must know whom to clear when it goes away.
    if (m_dataSet)
        m_dataSet->removeObserver(this);
    m_dataSet = ds;
    if (m_dataSet)
        m_dataSet->addObserver(this);
    // This loop does not ask m_enabled, unlike notifyLinks(): links of a disabled source still
    // learn that their dataset was replaced.
    std::vector<DataLinkBase *> links = m_links;
    for (DataLinkBase *l : links)
        l->dataSetChanged();
}

void TDataSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // Set before the links are called, so getActive() already gives the new answer in their
    // handlers. notifyLinks() would not do here: on a change from true to false it would find the
    // source disabled and pass nothing on.
    m_enabled = enabled;
    std::vector<DataLinkBase *> links = m_links;
    for (DataLinkBase *l : links)
        l->activeChanged();
}

int32_t TDataSource::getState() const
{
    // 0 stands for both no dataset and a disabled source, even if the dataset itself is open.
    return m_dataSet && m_enabled ? m_dataSet->getState() : 0;
}

void TDataSource::attach(DataLinkBase *link)
{
    // A link attached twice is kept once, so it gets each event once and a single detach() removes
    // it.
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
        m_links.push_back(link);
}

void TDataSource::detach(DataLinkBase *link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void TDataSource::notifyLinks(void (DataLinkBase::*event)())
{
    // Events that arrive while the source is disabled are dropped, not queued. Enabling it again
    // sends activeChanged() only, from setEnabled().
    if (m_enabled)
        forEachInSnapshot(m_links, [event](DataLinkBase *l) { (l->*event)(); });
}

void TDataSource::dataSetActiveChanged(TkxDataSet &)
{
    notifyLinks(&DataLinkBase::activeChanged);
}

void TDataSource::dataSetScrolled(TkxDataSet &)
{
    notifyLinks(&DataLinkBase::recordChanged);
}

void TDataSource::dataSetRequeried(TkxDataSet &)
{
    notifyLinks(&DataLinkBase::dataSetChanged);
}

void TDataSource::dataSetDestroyed(TkxDataSet &dataSet)
{
    if (m_dataSet != &dataSet)
        return;
    // No removeObserver() here, since the dataset is already going away. The pointer is cleared
    // before the links are told, so that they read a null DataSet.
    m_dataSet = nullptr;
    std::vector<DataLinkBase *> links = m_links;
    for (DataLinkBase *l : links)
        l->dataSetChanged();
}

} // namespace kxhost
