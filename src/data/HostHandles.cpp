// Forwarding of dataset, data-source, field and link operations to host objects.
#include "data/HostHandles.h"

#include "bridge/VariantValues.h"
#include "bridge/uRTTI.h"
#include "data/DB_RTTI.h"
#include "data/HostObjects.h"
#include "rtl/casemap.h"
#include "rtl/exceptions.h"
#include "rtl/streams.h"
#include "rtl/tstrings.h"

namespace DB_RTTI
{

namespace
{

using namespace kx::variants;

// The null argument array is harmless because the count is 0: IntOrgFunction takes its stack path
// and the copy loop never runs, so the pointer is not read.
kxrb::Variant call(void *obj, std::u16string_view method)
{
    return IntOrgFunction(obj, method, nullptr, 0);
}

// Goes through the copying overload of IntOrgFunction, so the callee works on a copy and arg stays
// as the caller had it, even where the host takes the parameter by reference.
kxrb::Variant call(void *obj, std::u16string_view method, const kxrb::Variant &arg)
{
    return IntOrgFunction(obj, method, arg.get(), 1);
}

// The property name is a template argument, so each distinct name has one static text block that
// is lent to the host; a read allocates nothing for its name. Names known only at run time cannot
// be used here.
template <detail::NameLiteral Name> kxrb::Variant read(void *obj)
{
    return ReadHostProperty(obj, constantName<Name>());
}

// The temporary variant lives until the end of the full expression, so it is still valid while
// toString converts it.
template <detail::NameLiteral Name> rtl::String readText(void *obj)
{
    return toString(*read<Name>(obj).get());
}

template <detail::NameLiteral Name> void write(void *obj, const kxrb::Variant &value)
{
    WriteHostProperty(obj, constantName<Name>(), value);
}

kxrb::Variant address(const void *p)
{
    return kxrb::Variant::ofPointer(p);
}

kxrb::Variant text(const rtl::String &s)
{
    kxrb::Variant v;
    kxVariantSetStr(v.get(), s.kx());
    return v;
}

// Ends the operations that have no by-name fallback: Locate, InheritsFrom, GetFieldNames and the
// two field stream transfers. Since it never returns, its callers use q after the check without an
// else branch. The operation name is appended to the message.
[[noreturn]] void needsQuery(const char16_t *operation)
{
    throw rtl::EDatabaseError(std::u16string(u"Zbiór danych hosta nie udostępnia interfejsu "
                                             u"IKXQuery wymaganego przez operację ") +
                              operation);
}

// Fast path when the dataset offers IKXQuery, the by-name call otherwise.
#define KX_DATASET_OP(Name, Method, Text)                                                          \
    void TDataSetH::Name()                                                                         \
    {                                                                                              \
        if (QueryRef q = GetQueryOf(m_ds))                                                         \
            q->Method();                                                                           \
        else                                                                                       \
            call(m_ds, Text);                                                                      \
    }

} // namespace

// Each expansion asks for the interface afresh and holds it only for the one call, so nothing
// about the dataset is cached between operations. On the by-name path the returned variant is
// dropped. The third argument must be the host's method name, because it is looked up at run time.
KX_DATASET_OP(First, First, u"First")
KX_DATASET_OP(Next, Next, u"Next")
KX_DATASET_OP(Last, Last, u"Last")
KX_DATASET_OP(Open, Open, u"Open")
KX_DATASET_OP(Close, Close, u"Close")
KX_DATASET_OP(Refresh, Refresh, u"Refresh")
KX_DATASET_OP(Edit, Edit, u"Edit")
KX_DATASET_OP(Insert, Insert, u"Insert")
KX_DATASET_OP(Delete, Delete, u"Delete")
KX_DATASET_OP(Post, Post, u"Post")
#undef KX_DATASET_OP

int32_t TDataSetH::MoveBy(int32_t distance)
{
    // A zero distance is answered here without any host call, so it cannot raise a host error.
    if (distance == 0)
        return 0;
    if (QueryRef q = GetQueryOf(m_ds))
        return q->MoveBy(distance);
    return toInt32(*call(m_ds, u"MoveBy", kxrb::Variant::ofInt(distance)).get());
}

bool TDataSetH::BOF()
{
    if (QueryRef q = GetQueryOf(m_ds))
        return q->BOF() != 0;
    // On the fallback path this is a property read, not a method call like the navigation
    // operations above.
    return toBool(*read<u"BOF">(m_ds).get());
}

bool TDataSetH::Eof()
{
    if (QueryRef q = GetQueryOf(m_ds))
        return q->Eof() != 0;
    return toBool(*read<u"EOF">(m_ds).get());
}

TBookmark TDataSetH::GetBookmark()
{
    if (QueryRef q = GetQueryOf(m_ds))
        return q->GetBookmark();
    // The bookmark is an opaque host pointer. It travels inside a variant on the by-name path and
    // comes back unchanged through GotoBookmark, CompareBookmarks or FreeBookmark, each of which
    // picks its path again by the same test.
    return toPointer(*call(m_ds, u"GetBookmark").get());
}

void TDataSetH::GotoBookmark(TBookmark bookmark)
{
    if (QueryRef q = GetQueryOf(m_ds))
        q->GotoBookmark(bookmark);
    else
        call(m_ds, u"GotoBookmark", address(bookmark));
}

void TDataSetH::FreeBookmark(TBookmark bookmark)
{
    if (QueryRef q = GetQueryOf(m_ds))
        q->FreeBookmark(bookmark);
    else
        call(m_ds, u"FreeBookmark", address(bookmark));
}

bool TDataSetH::BookmarkValid(TBookmark bookmark)
{
    // Whatever either path throws, including the error for a missing method, counts as "not
    // valid", so callers can test a bookmark without a handler of their own.
    try {
        if (QueryRef q = GetQueryOf(m_ds))
            return q->BookmarkValid(bookmark) != 0;
        return toBool(*call(m_ds, u"BookmarkValid", address(bookmark)).get());
    } catch (...) {
        return false;
    }
}

int32_t TDataSetH::CompareBookmarks(TBookmark a, TBookmark b)
{
    if (QueryRef q = GetQueryOf(m_ds))
        return q->CompareBookmarks(a, b);
    // A kxrb::Variant is exactly one KxVariant (IntOrgFunction asserts it), so the pointer to the
    // first element serves as an array of two. The order a, b decides the sign of the result.
    kxrb::Variant args[2] = {address(a), address(b)};
    return toInt32(*IntOrgFunction(m_ds, u"CompareBookmarks", args[0].get(), 2).get());
}

bool TDataSetH::Locate(const rtl::String &keyFields, const KxVariant &keyValues,
                       TLocateOptions options)
{
    QueryRef q = GetQueryOf(m_ds);
    if (!q)
        needsQuery(u"Locate");
    kxrb::Variant values(keyValues); // passed by reference: the host may change its copy
    return q->Locate(keyFields.kx(), values.get(), options) != 0;
}

bool TDataSetH::InheritsFrom(const rtl::String &className)
{
    QueryRef q = GetQueryOf(m_ds);
    if (!q)
        needsQuery(u"InheritsFrom");
    return q->InheritsFrom(className.kx()) != 0;
}

void TDataSetH::GetFieldNames(rtl::TStrings &list)
{
    QueryRef q = GetQueryOf(m_ds);
    if (!q)
        needsQuery(u"GetFieldNames");
    // GetFieldNames hands back one delimited text through the out parameter. adopt takes over that
    // reference without adding one, so the text is released when the local string goes;
    // SetDelimitedText then splits it into the list.
    KxStr names = nullptr;
    q->GetFieldNames(&names);
    rtl::String text = rtl::String::adopt(names);
    list.SetDelimitedText(text);
}

TField TDataSetH::FindField(const rtl::String &name)
{
    // Asked for every field printed on every record. The name is lent to the call as it is
    // (the text parameter borrows it; nothing keeps or releases it), so the call takes no
    // reference of its own.
    KxVariant lent;
    // lent must not be cleared afterwards: it holds no reference of its own, and clearing it would
    // release the one that belongs to name. InvokeByName is called directly because IntOrgFunction
    // would first copy the argument.
    kxVariantInit(&lent);
    lent.vt = kxvarUString;
    lent.vUString = name.kx();
    return toPointer(*uRTTI::InvokeByName(m_ds, u"FindField", &lent, 1, nullptr).get());
}

bool TDataSetH::Active()
{
    // This and the three reads below go by property name even when the dataset offers IKXQuery.
    return toBool(*read<u"Active">(m_ds).get());
}
rtl::String TDataSetH::Name()
{
    return readText<u"Name">(m_ds);
}
int32_t TDataSetH::RecordCount()
{
    return toInt32(*read<u"RecordCount">(m_ds).get());
}
int32_t TDataSetH::RecNo()
{
    return toInt32(*read<u"RecNo">(m_ds).get());
}

// ---- data sources -----------------------------------------------------------------------

TDataSource TDataSourceH::Create(void *owner)
{
    kxrb::Variant arg;
    // The address is stored first and only the type tag is replaced after it, so the payload bits
    // stay as they are: 64-bit builds send a UInt64, 32-bit ones a LongWord.
    kxVariantSetPointer(arg.get(), owner);
    // The owner's address as an unsigned pointer-sized integer.
    arg.get()->vt = sizeof(void *) == 8 ? kxvarUInt64 : kxvarLongWord;
    return IntOrgCreate(u"Data.DB.TDataSource", arg.get(), 1);
}

void TDataSourceH::Free()
{
    FreeHostObject(m_ds);
}
TDataSet TDataSourceH::DataSet()
{
    return toPointer(*read<u"DataSet">(m_ds).get());
}
void TDataSourceH::SetDataSet(TDataSet ds)
{
    write<u"DataSet">(m_ds, address(ds));
}

// ---- fields -------------------------------------------------------------------------------

rtl::String TFieldH::AsString()
{
    // The field accessors are property reads under constant names; the host yields a variant and
    // the conversion to the C++ type happens on this side.
    return readText<u"AsString">(m_f);
}
void TFieldH::SetAsString(const rtl::String &value)
{
    write<u"AsString">(m_f, text(value));
}
int32_t TFieldH::AsInteger()
{
    return toInt32(*read<u"AsInteger">(m_f).get());
}
int64_t TFieldH::AsLargeInt()
{
    // Reads a property of its own instead of widening AsInteger, so a value such as 3000000000,
    // above the 32-bit limit of 2147483647, can come through whole.
    return toInt64(*read<u"AsLargeInt">(m_f).get());
}
double TFieldH::AsFloat()
{
    return toDouble(*read<u"AsFloat">(m_f).get());
}
KxCurrency TFieldH::AsCurrency()
{
    return toCurrency(*read<u"AsCurrency">(m_f).get());
}
KxDateTime TFieldH::AsDateTime()
{
    return toDateTime(*read<u"AsDateTime">(m_f).get());
}
bool TFieldH::AsBoolean()
{
    return toBool(*read<u"AsBoolean">(m_f).get());
}
rtl::String TFieldH::DisplayValues()
{
    return readText<u"DisplayValues">(m_f);
}
bool TFieldH::IsNull()
{
    return toBool(*read<u"IsNull">(m_f).get());
}
bool TFieldH::Calculated()
{
    return toBool(*read<u"Calculated">(m_f).get());
}
int32_t TFieldH::Alignment()
{
    return toInt32(*read<u"Alignment">(m_f).get());
}
int32_t TFieldH::DataType()
{
    return toInt32(*read<u"DataType">(m_f).get());
}
int32_t TFieldH::DisplayWidth()
{
    return toInt32(*read<u"DisplayWidth">(m_f).get());
}
int32_t TFieldH::Size()
{
    return toInt32(*read<u"Size">(m_f).get());
}
rtl::String TFieldH::FieldName()
{
    return readText<u"FieldName">(m_f);
}
rtl::String TFieldH::DisplayLabel()
{
    return readText<u"DisplayLabel">(m_f);
}
TDataSet TFieldH::DataSet()
{
    return toPointer(*read<u"DataSet">(m_f).get());
}
void TFieldH::SetValue(const KxVariant &value)
{
    write<u"Value">(m_f, kxrb::Variant(value));
}

void TFieldH::SaveToStream(rtl::TStream &destination)
{
    // The interface belongs to the dataset, not the field, so the field's DataSet property is read
    // first.
    QueryRef q = GetQueryOf(DataSet());
    if (!q)
        needsQuery(u"SaveToStream");
    void *buffer = nullptr;
    int64_t size = 0;
    q->SaveFieldToBuffer(m_f, &buffer, &size);
    // With no buffer there is nothing to copy or release, and the destination is left untouched.
    if (!buffer)
        return;
    // The host allocated the buffer from the shared memory manager; with a positive size
    // releasing it is ours. With size 0 the host keeps it (a host may hand out a pointer
    // to storage of its own for an empty value).
    struct Release {
        void *buffer;
        int64_t size;
        // Runs on every way out, also when one of the stream calls below throws, so the host's
        // block is not leaked.
        ~Release()
        {
            if (size > 0)
                kxMemoryManager()->FreeMem(buffer);
        }
    } release{buffer, size};
    rtl::TMemoryStream temp;
    const int32_t n = int32_t(uint32_t(uint64_t(size) & 0xFFFFFFFFu));
    if (n > 0) {
        temp.SetSize(n);
        temp.WriteBuffer(buffer, n);
        // Writing left the position at the end; CopyFrom reads from the current position, so
        // without the rewind it would find no data.
        temp.SetPosition(0);
        destination.CopyFrom(temp, n);
    }
}

void TFieldH::LoadFromStream(rtl::TStream &source)
{
    QueryRef q = GetQueryOf(DataSet());
    if (!q)
        needsQuery(u"LoadFromStream");
    // The source is gathered into one contiguous block, since the host takes a pointer and a size.
    // The block belongs to temp and goes with it on return, so it is valid only during the call.
    rtl::TMemoryStream temp;
    temp.LoadFromStream(source);
    q->LoadFieldFromBuffer(m_f, temp.Memory(), int64_t(temp.Size()));
}

// Host classes are not C++ types here, so the test walks the class descriptors from the object's
// own class up through its parents and compares names without regard to case. For a TMemoField the
// first step fails and the TBlobField parent matches. Descriptors without a name are passed over.
bool ClassChainContains(const void *obj, std::u16string_view className)
{
    for (const KxClassDescriptor *d = kxClassOf(obj); d; d = d->parent)
        if (d->className && rtl::SameText(d->className, className))
            return true;
    return false;
}

bool TFieldH::IsBlobField() const
{
    return ClassChainContains(m_f, u"TBlobField");
}
bool TFieldH::IsBooleanField() const
{
    return ClassChainContains(m_f, u"TBooleanField");
}

// ---- data links ---------------------------------------------------------------------------

TFieldDataLink TFieldDataLinkH::Create()
{
    // No owner is passed, unlike for a data source, so the link's creator has to end it with Free.
    return IntOrgCreate(u"Vcl.DBCtrls.TFieldDataLink");
}
void TFieldDataLinkH::Free()
{
    FreeHostObject(m_l);
}
rtl::String TFieldDataLinkH::FieldName()
{
    return readText<u"FieldName">(m_l);
}
void TFieldDataLinkH::SetFieldName(const rtl::String &name)
{
    write<u"FieldName">(m_l, text(name));
}
TField TFieldDataLinkH::Field()
{
    return toPointer(*read<u"Field">(m_l).get());
}
TDataSource TFieldDataLinkH::DataSource()
{
    return toPointer(*read<u"DataSource">(m_l).get());
}
void TFieldDataLinkH::SetDataSource(TDataSource ds)
{
    write<u"DataSource">(m_l, address(ds));
}

TPipelineLink TPipelineLinkH::Create()
{
    return IntOrgCreate(u"TKXppDBDataLink");
}
void TPipelineLinkH::Free()
{
    FreeHostObject(m_l);
}
TDataSource TPipelineLinkH::DataSource()
{
    return toPointer(*read<u"DataSource">(m_l).get());
}
void TPipelineLinkH::SetDataSource(TDataSource ds)
{
    write<u"DataSource">(m_l, address(ds));
}
TDataSet TPipelineLinkH::DataSet()
{
    return toPointer(*read<u"DataSet">(m_l).get());
}
bool TPipelineLinkH::Active()
{
    return toBool(*read<u"Active">(m_l).get());
}

void TPipelineLinkH::SetOnActiveChanged(const KxMethod *handler)
{
    // What is sent is the address of the KxMethod record, not its contents, so the record must
    // exist at least while the property is written. The tag is changed from pointer to unsigned
    // integer, as for the data source's owner.
    kxrb::Variant v = address(handler);
    v.get()->vt = sizeof(void *) == 8 ? kxvarUInt64 : kxvarLongWord;
    write<u"OnActiveChanged">(m_l, v);
}

void TPipelineLinkH::SetOnDataSetChanged(const KxMethod *handler)
{
    kxrb::Variant v = address(handler);
    v.get()->vt = sizeof(void *) == 8 ? kxvarUInt64 : kxvarLongWord;
    write<u"OnDataSetChanged">(m_l, v);
}

} // namespace DB_RTTI
