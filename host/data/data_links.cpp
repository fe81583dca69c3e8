/*
 * Data links (see data_links.h).
 */
#include "data/data_links.h"

namespace kxhost
{

// The source holds a raw pointer to each attached link, so a link has to take itself off that list
// before it dies; otherwise the next event would be called on a destroyed object. After
// sourceDestroyed() the pointer is null and nothing is left to detach.
DataLinkBase::~DataLinkBase()
{
    if (m_source)
        m_source->detach(this);
}

const KxClassDescriptor *DataLinkBase::classDescriptor()
{
    using L = DataLinkBase;
    // The static initialiser runs the lambda once, on the first call. The parent's descriptor is
    // requested on the way, so it is built before this one.
    static const KxClassDescriptor *const d = [] {
        static kxrb::ClassBuilder b(u"TDataLink", u"Data.DB", HostPersistent::classDescriptor());
        return b.property<&L::getDataSource, &L::setDataSource>(u"DataSource")
            .property<&L::getDataSet>(u"DataSet")
            .property<&L::getActive>(u"Active")
            .build();
    }();
    return d;
}

void *DataLinkBase::getDataSource() const
{
    return m_source ? m_source->reference() : nullptr;
}

void DataLinkBase::setDataSource(void *dataSource)
{
    // A reference that is not a TDataSource raises before any state changes, so a failed
    // assignment leaves the link on its old source.
    TDataSource *s = dynamic_cast<TDataSource *>(HostObject::fromReference(dataSource));
    if (dataSource && !s)
        raiseDatabaseError(u"Łącze danych przyjmuje tylko źródła danych programu");
    if (s == m_source)
        return;
    // The link leaves the old source before joining the new one, so it is never in two lists and
    // hears no events from a source it has left.
    if (m_source)
        m_source->detach(this);
    m_source = s;
    if (m_source)
        m_source->attach(this);
    // Called on the link itself, not through the source, so it also runs when the new source is
    // disabled or null. m_source is already updated, so a handler reads the new DataSet.
    dataSetChanged();
}

void *DataLinkBase::getDataSet() const
{
    return m_source && m_source->dataSet() ? m_source->dataSet()->reference() : nullptr;
}

// An open dataset behind a disabled source reads as inactive.
bool DataLinkBase::getActive() const
{
    return m_source && m_source->getEnabled() && m_source->dataSet() &&
           m_source->dataSet()->getActive();
}

void DataLinkBase::sourceDestroyed()
{
    // Cleared before the event: a handler then reads a null DataSet, and one that assigns another
    // source does not call detach() on the one being destroyed.
    m_source = nullptr;
    dataSetChanged();
}

const KxClassDescriptor *TFieldDataLink::classDescriptor()
{
    using L = TFieldDataLink;
    static const KxClassDescriptor *const d = [] {
        static kxrb::ClassBuilder b(u"TFieldDataLink", u"Vcl.DBCtrls",
                                    DataLinkBase::classDescriptor());
        return b.property<&L::getFieldName, &L::setFieldName>(u"FieldName")
            .property<&L::getField>(u"Field")
            .build();
    }();
    return d;
}

KxStr TFieldDataLink::getFieldName() const
{
    return newText(m_fieldName);
}
void TFieldDataLink::setFieldName(KxStr name)
{
    m_fieldName.assign(viewOf(name)); // written for every field a report reads by name
}

// The field is looked up by name on each read and never cached, so a dataset that was reopened or
// replaced leaves no stale pointer here. Unlike getActive(), this ignores whether the source is
// enabled.
void *TFieldDataLink::getField() const
{
    TkxDataSet *ds = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!ds || !ds->getActive() || m_fieldName.empty())
        return nullptr;
    TkxField *f = ds->findField(m_fieldName);
    return f ? f->reference() : nullptr;
}

const KxClassDescriptor *TKXppDBDataLink::classDescriptor()
{
    using L = TKXppDBDataLink;
    static const KxClassDescriptor *const d = [] {
        static kxrb::ClassBuilder b(u"TKXppDBDataLink", u"kxHostData",
                                    DataLinkBase::classDescriptor());
        return b
            .property(
                u"OnActiveChanged", kxtPointer,
                [](void *o, void *v) {
                    *static_cast<void **>(v) = kxrb::detail::self<L>(o)->getOnActiveChanged();
                },
                [](void *o, const void *v) {
                    kxrb::detail::self<L>(o)->setOnActiveChanged(*static_cast<void *const *>(v));
                })
            .property(
                u"OnDataSetChanged", kxtPointer,
                [](void *o, void *v) {
                    *static_cast<void **>(v) = kxrb::detail::self<L>(o)->getOnDataSetChanged();
                },
                [](void *o, const void *v) {
                    kxrb::detail::self<L>(o)->setOnDataSetChanged(*static_cast<void *const *>(v));
                })
            .build();
    }();
    return d;
}

void TKXppDBDataLink::call(void *handler)
{
    // Only the record's address is stored, so code and data are read afresh at each event. A null
    // handler, or a record with null code, means no handler is set.
    const KxMethod *m = static_cast<const KxMethod *>(handler);
    if (!m || !m->code)
        return;
    using Handler = void(KXRB_CALL *)(void *data, void *sender);
    reinterpret_cast<Handler>(m->code)(m->data, reference());
}

void TKXppDBDataLink::activeChanged()
{
    call(m_onActiveChanged);
}
void TKXppDBDataLink::dataSetChanged()
{
    call(m_onDataSetChanged);
}

} // namespace kxhost
