// Handles to host datasets, data sources, fields and data links, and the operations the
// engine performs on them.
//
// The engine was written against dataset, data-source, field and field-data-link objects;
// here those are opaque references to host objects and every operation is forwarded to the
// host. Dataset operations take the fast path through the dataset's IKXQuery (asked for
// anew on each operation, never kept) and fall back to calls and properties by name when
// the host object does not offer it. Field, data-source and link operations always go by
// name, except binary field contents, which need IKXQuery.
//
// A handle does not own its object, unless its holder made it with a Create operation; the
// holder then releases it with Free.
#pragma once

#include <cstdint>

#include "kxrb/ikxquery.h"
#include "kxrb/object.hpp"
#include "rtl/ustring.h"

namespace rtl
{
class TStream;
class TStrings;
} // namespace rtl

namespace DB_RTTI
{

using TDataSet = void *;
using TDataSource = void *;
using TField = void *;
using TFieldDataLink = void *;
using TPipelineLink = void *;
using TBookmark = void *;

// The component state of a host object cannot be observed: always the empty set.
using TComponentState = uint32_t;

class TDataSetH
{
  public:
    explicit TDataSetH(TDataSet ds) : m_ds(ds) {}
    TDataSet handle() const { return m_ds; }

    void First();
    void Next();
    void Last();
    void Open();
    void Close();
    void Refresh();
    void Edit();
    void Insert();
    void Delete();
    void Post();
    int32_t MoveBy(int32_t distance);
    bool BOF();
    bool Eof();
    TBookmark GetBookmark();
    void GotoBookmark(TBookmark bookmark);
    void FreeBookmark(TBookmark bookmark);
    // Any error on either path means "not valid".
    bool BookmarkValid(TBookmark bookmark);
    int32_t CompareBookmarks(TBookmark a, TBookmark b);
    // These three need IKXQuery; without it they raise EDatabaseError.
    bool Locate(const rtl::String &keyFields, const KxVariant &keyValues, TLocateOptions options);
    bool InheritsFrom(const rtl::String &className);
    void GetFieldNames(rtl::TStrings &list);
    TField FindField(const rtl::String &name);
    bool Active();
    rtl::String Name();
    int32_t RecordCount();
    int32_t RecNo();
    TComponentState ComponentState() const { return 0; }
    void FreeNotification(void *) {}

  private:
    TDataSet m_ds;
};

class TDataSourceH
{
  public:
    explicit TDataSourceH(TDataSource ds) : m_ds(ds) {}
    TDataSource handle() const { return m_ds; }
    static TDataSource Create(void *owner);
    void Free();
    TDataSet DataSet();
    void SetDataSet(TDataSet ds);
    TComponentState ComponentState() const { return 0; }
    void FreeNotification(void *) {}

  private:
    TDataSource m_ds;
};

class TFieldH
{
  public:
    explicit TFieldH(TField f) : m_f(f) {}
    TField handle() const { return m_f; }

    rtl::String AsString();
    void SetAsString(const rtl::String &value);
    int32_t AsInteger();
    int64_t AsLargeInt();
    double AsFloat();
    KxCurrency AsCurrency();
    KxDateTime AsDateTime();
    bool AsBoolean();
    rtl::String DisplayValues();
    bool IsNull();
    bool Calculated();
    int32_t Alignment();
    int32_t DataType();
    int32_t DisplayWidth();
    int32_t Size();
    rtl::String FieldName();
    rtl::String DisplayLabel();
    TDataSet DataSet();
    void SetValue(const KxVariant &value);

    // Binary contents through the dataset's IKXQuery (required).
    void SaveToStream(rtl::TStream &destination);
    void LoadFromStream(rtl::TStream &source);

    // By the class-name chain of the host field object.
    bool IsBlobField() const;
    bool IsBooleanField() const;

  private:
    TField m_f;
};

class TFieldDataLinkH
{
  public:
    explicit TFieldDataLinkH(TFieldDataLink l) : m_l(l) {}
    TFieldDataLink handle() const { return m_l; }
    static TFieldDataLink Create();
    void Free();
    rtl::String FieldName();
    void SetFieldName(const rtl::String &name);
    TField Field();
    TDataSource DataSource();
    void SetDataSource(TDataSource ds);

  private:
    TFieldDataLink m_l;
};

class TPipelineLinkH
{
  public:
    explicit TPipelineLinkH(TPipelineLink l) : m_l(l) {}
    TPipelineLink handle() const { return m_l; }
    static TPipelineLink Create();
    void Free();
    TDataSource DataSource();
    void SetDataSource(TDataSource ds);
    TDataSet DataSet();
    bool Active();
    // The handler is written as the address of a {code, data} record that must outlive
    // the link: the host calls code(data) and so reaches the right pipeline.
    void SetOnActiveChanged(const KxMethod *handler);
    void SetOnDataSetChanged(const KxMethod *handler);

  private:
    TPipelineLink m_l;
};

// True when the class of the host object, or one of its ancestors, has that name
// (compared without regard to case).
bool ClassChainContains(const void *obj, std::u16string_view className);

} // namespace DB_RTTI
