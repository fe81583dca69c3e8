// The database pipeline's operations, each a short series of handle operations on the
// host's link, field data link, dataset and fields.
#include "data/TppDBPipeline.h"

#include "bridge/EnginePropertyHelpers.h"
#include "bridge/VariantValues.h"
#include "data/DB_RTTI.h"
#include "data/ppDBFieldMapping.h"
#include "engine/data/PublishedAccessors.h"
#include "engine/data/TppPicture.h"
#include "engine/registry/EngineHooks.h"
#include "engine/streaming/TemplateStream.h"
#include "rtl/classregistry.h"
#include "rtl/currency.h"
#include "rtl/tstrings.h"

using namespace DB_RTTI;
using engine::TppDataType;

RTL_DEFINE_CLASS(TppDBPipeline, engine::TppDataPipeline, u"ppDBPipe", [](kxrb::ClassBuilder &b) {
    using P = TppDBPipeline;
    using namespace engine::detail;
    // OpenDataSource and CloseDataSource decide whether OpenDataSet and CloseDataSet touch the
    // host dataset at all; RefreshAfterPost makes Post reload it.
    b.property(u"OpenDataSource", kxtBoolean, &getFlag<P, &P::OpenDataSource>,
               &setFlag<P, &P::SetOpenDataSource>);
    b.property(u"CloseDataSource", kxtBoolean, &getFlag<P, &P::CloseDataSource>,
               &setFlag<P, &P::SetCloseDataSource>);
    b.property(u"RefreshAfterPost", kxtBoolean, &getFlag<P, &P::RefreshAfterPost>,
               &setFlag<P, &P::SetRefreshAfterPost>);
})

namespace
{

// GetFieldAsPicture finds its image component again under this name, so repeated calls reuse one
// component.
constexpr std::u16string_view kPictureComponentName = u"TppDBPipeline_GetFieldAsPicture";

// Registered when the library loads, so that templates can name the class.
const bool g_registered = (rtl::RegisterClass<TppDBPipeline>(), true);

// Gives 0 to 15, or -1 for any other character; 'a' gives 10 and 'F' gives 15.
int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional); false for anything else.
bool parseGuid(std::u16string_view s, KxGUID &g)
{
    // Braces are removed only as a pair, which turns 38 characters into 36. A single brace leaves
    // 37, which the next test rejects.
    if (s.size() == 38 && s.front() == u'{' && s.back() == u'}')
        s = s.substr(1, 36);
    if (s.size() != 36 || s[8] != u'-' || s[13] != u'-' || s[18] != u'-' || s[23] != u'-')
        return false;
    uint8_t bytes[16];
    size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (s[pos] == u'-')
            ++pos;
        const int hi = hexDigit(s[pos]), lo = hexDigit(s[pos + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // The first digit of a pair is the high half: "7F" gives 7 << 4 | 15, which is 127.
        bytes[i] = uint8_t(hi << 4 | lo);
        pos += 2;
    }
    // The first three groups are read with the most significant byte first, whatever the machine's
    // byte order, so "00000102" gives D1 = 258. The last eight bytes stay in text order.
    g.D1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    g.D2 = uint16_t(bytes[4] << 8 | bytes[5]);
    g.D3 = uint16_t(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.D4[i] = bytes[8 + i];
    return true;
}

} // namespace

// ---- lifetime -----------------------------------------------------------------------------------

TppDBPipeline::TppDBPipeline(rtl::TComponent *owner) : engine::TppDataPipeline(owner)
{
    // Both records are filled before the link sees them and are members because the link is given
    // only their addresses. They must stay in place until the destructor clears the handlers.
    m_onActiveChanged = KxMethod{reinterpret_cast<void *>(&linkActiveChanged), this};
    m_onDataSetChanged = KxMethod{reinterpret_cast<void *>(&linkDataSetChanged), this};
    // The instance a template save takes its defaults from has no links: it is never
    // connected, and saving must create no host objects.
    if (engine::ConstructingDefaultsInstance())
        return;
    // The result may be null. The methods that use the link test for that and then behave as if
    // there were no dataset.
    m_dataLink = TPipelineLinkH::Create();
    if (m_dataLink) {
        TPipelineLinkH link(m_dataLink);
        link.SetOnActiveChanged(&m_onActiveChanged);
        link.SetOnDataSetChanged(&m_onDataSetChanged);
    }
    m_fieldDataLink = TFieldDataLinkH::Create();
}

TppDBPipeline::~TppDBPipeline()
{
    // Closing comes before the links are freed, because DataSet() reaches the dataset through
    // m_dataLink.
    Close();
    if (m_dataLink) {
        // The link must not call back into a pipeline that is going away.
        TPipelineLinkH link(m_dataLink);
        link.SetOnActiveChanged(nullptr);
        link.SetOnDataSetChanged(nullptr);
        link.Free();
    }
    // The constructor made this link with Create, so the pipeline has to free it.
    if (m_fieldDataLink)
        TFieldDataLinkH(m_fieldDataLink).Free();
}

// self is the data half of the record filled in the constructor, that is, the pipeline itself. The
// second argument is not used.
void KXRB_CALL TppDBPipeline::linkActiveChanged(void *self, void *)
{
    static_cast<TppDBPipeline *>(self)->activeChanged();
}

void KXRB_CALL TppDBPipeline::linkDataSetChanged(void *self, void *)
{
    static_cast<TppDBPipeline *>(self)->dataSetChanged();
}

void TppDBPipeline::activeChanged()
{
    // The host dataset opened or closed under the pipeline: its traversal is no longer ours.
    if (IsDataSetActive())
        UpdateState();
    else
        ResetState();
}

void TppDBPipeline::dataSetChanged()
{
    ForgetRecordReads();
    // The kept handle is renewed before the fields are rebuilt, since the link may now lead to
    // another dataset or to none.
    m_dataSet = DataSet();
    RebuildFields();
}

// ---- data source and dataset --------------------------------------------------------------------

DB_RTTI::TDataSource TppDBPipeline::DataSource()
{
    return m_dataLink ? TPipelineLinkH(m_dataLink).DataSource() : nullptr;
}

void TppDBPipeline::SetDataSource(DB_RTTI::TDataSource dataSource)
{
    m_dataSource = dataSource;
    if (m_dataLink)
        TPipelineLinkH(m_dataLink).SetDataSource(dataSource);
    // Done here as well as in dataSetChanged, so the handle and the fields are brought up to date
    // even when no link exists to report the change.
    m_dataSet = DataSet();
    RebuildFields();
}

DB_RTTI::TDataSet TppDBPipeline::DataSet()
{
    return m_dataLink ? TPipelineLinkH(m_dataLink).DataSet() : nullptr;
}

bool TppDBPipeline::IsDataSetActive()
{
    // Asks the host link, not the pipeline's own Active(), because the host dataset can be opened
    // or closed without the pipeline.
    return m_dataLink && TPipelineLinkH(m_dataLink).Active();
}

int32_t TppDBPipeline::KX_GetRecNo()
{
    TDataSet ds = DataSet();
    return ds ? TDataSetH(ds).RecNo() : 0;
}

const char16_t *TppDBPipeline::masterSourceProperty(DB_RTTI::TDataSet ds)
{
    // DataSource is tried first, so it wins when a dataset has both properties. With neither,
    // MasterDataSource gives null and SetMasterDataSource does nothing.
    if (kx::PropertyExists(ds, u"DataSource"))
        return u"DataSource";
    if (kx::PropertyExists(ds, u"MasterSource"))
        return u"MasterSource";
    return nullptr;
}

DB_RTTI::TDataSource TppDBPipeline::MasterDataSource()
{
    TDataSet ds = DataSet();
    if (!ds)
        return nullptr;
    const char16_t *prop = masterSourceProperty(ds);
    return prop ? kx::variants::toPointer(*ReadHostProperty(ds, prop).get()) : nullptr;
}

void TppDBPipeline::SetMasterDataSource(DB_RTTI::TDataSource source)
{
    TDataSet ds = DataSet();
    if (!ds)
        return;
    // Written pointer-sized: an ordinal write of 32 bits would cut a 64-bit address.
    if (const char16_t *prop = masterSourceProperty(ds))
        WriteHostProperty(ds, prop, kxrb::Variant::ofPointer(source));
}

void TppDBPipeline::OpenDataSet()
{
    // The kept handle is renewed even when opening is switched off, because FreeBookmarkValue
    // relies on it.
    m_dataSet = DataSet();
    if (!m_openDataSource || !m_dataSet)
        return;
    TDataSetH ds(m_dataSet);
    // Host errors and standard exceptions both become EDataError with their message kept, so
    // callers have one type to catch. A dataset that is already active is left as it is.
    try {
        if (!ds.Active())
            ds.Open();
    } catch (const kxrb::KxException &e) {
        throw engine::EDataError(rtl::String::fromKx(e.message()));
    } catch (const std::exception &e) {
        throw engine::EDataError(rtl::String::fromUtf8(e.what()));
    }
}

void TppDBPipeline::CloseDataSet()
{
    // With the flag off the host dataset stays open, whoever opened it.
    if (!m_closeDataSource)
        return;
    if (TDataSet ds = DataSet())
        TDataSetH(ds).Close();
}

// ---- moving -------------------------------------------------------------------------------------

void TppDBPipeline::GotoFirstRecord()
{
    if (TDataSet ds = DataSet()) {
        TDataSetH h(ds);
        // A dataset that already reports its beginning is not moved again.
        if (!h.BOF())
            h.First();
    }
}

void TppDBPipeline::GotoNextRecord()
{
    if (TDataSet ds = DataSet())
        TDataSetH(ds).Next();
}

void TppDBPipeline::GotoLastRecord()
{
    if (TDataSet ds = DataSet()) {
        TDataSetH h(ds);
        if (!h.Eof())
            h.Last();
    }
}

void TppDBPipeline::GotoPriorRecord()
{
    // The handle offers no operation for the prior record, so a relative move of -1 does the work.
    if (TDataSet ds = DataSet())
        TDataSetH(ds).MoveBy(-1);
}

int32_t TppDBPipeline::MoveRecordBy(int32_t distance)
{
    TDataSet ds = DataSet();
    return ds ? TDataSetH(ds).MoveBy(distance) : 0;
}

bool TppDBPipeline::CheckBOF()
{
    TDataSet ds = DataSet();
    // Without a dataset both CheckBOF and CheckEOF answer true, so a loop that runs until the end
    // stops at once.
    return !ds || TDataSetH(ds).BOF();
}

bool TppDBPipeline::CheckEOF()
{
    TDataSet ds = DataSet();
    return !ds || TDataSetH(ds).Eof();
}

// ---- bookmarks ----------------------------------------------------------------------------------

void *TppDBPipeline::GetBookmarkValue()
{
    TDataSet ds = DataSet();
    if (!ds)
        return nullptr;
    // Set only when there is a dataset, and before the host call, so it stays true even if that
    // call raises.
    m_bookmarksExist = true;
    return TDataSetH(ds).GetBookmark();
}

void TppDBPipeline::GotoBookmarkValue(void *bookmark, int32_t traversalCount)
{
    TDataSet ds = DataSet();
    if (!ds)
        return;
    TDataSetH h(ds);
    // The bookmark is the preferred way back. The count is used only when the bookmark is null or
    // is not accepted by BookmarkValueValid.
    if (bookmark && BookmarkValueValid(bookmark)) {
        h.GotoBookmark(bookmark);
        return;
    }
    // Walked again from the first record to where the bookmark was taken.
    if (traversalCount > 0) {
        // With a count of 3, First and three Next calls lead to the fourth record, if there are
        // that many. A count of 0 leaves the position unchanged.
        h.First();
        for (int32_t i = 0; i < traversalCount; ++i)
            h.Next();
    }
}

void TppDBPipeline::FreeBookmarkValue(void *bookmark)
{
    // The kept handle is tried first, so a bookmark can still be handed back when the link no
    // longer returns a dataset.
    TDataSet ds = m_dataSet ? m_dataSet : DataSet();
    if (ds)
        TDataSetH(ds).FreeBookmark(bookmark);
}

bool TppDBPipeline::BookmarkValueValid(void *bookmark)
{
    TDataSet ds = DataSet();
    if (!ds)
        return false;
    TDataSetH h(ds);
    if (h.BookmarkValid(bookmark))
        return true;
    // Those datasets reject bookmarks they can still go to.
    try {
        // A host error during this class test counts as "not valid", and GotoBookmarkValue then
        // falls back to its traversal count.
        return h.InheritsFrom(u"TIBCustomDataSet");
    } catch (const kxrb::KxException &) {
        return false;
    }
}

int32_t TppDBPipeline::CompareBookmarkValues(void *a, void *b)
{
    TDataSet ds = DataSet();
    // Without a dataset the host cannot compare, so the base class decides.
    if (!ds)
        return engine::TppDataPipeline::CompareBookmarkValues(a, b);
    return TDataSetH(ds).CompareBookmarks(a, b);
}

// ---- editing ------------------------------------------------------------------------------------

void TppDBPipeline::Edit()
{
    // Remembered reads are dropped before the host call, here and in the other editing methods, so
    // no old value survives even if that call raises part of the way through.
    ForgetRecordReads();
    if (TDataSet ds = DataSet())
        TDataSetH(ds).Edit();
}

void TppDBPipeline::Insert()
{
    ForgetRecordReads();
    if (TDataSet ds = DataSet())
        TDataSetH(ds).Insert();
}

void TppDBPipeline::Delete()
{
    ForgetRecordReads();
    if (TDataSet ds = DataSet())
        TDataSetH(ds).Delete();
}

void TppDBPipeline::Post()
{
    ForgetRecordReads();
    TDataSet ds = DataSet();
    if (!ds)
        return;
    TDataSetH h(ds);
    // Refresh runs only after a successful Post; when Post raises, the dataset is not reloaded and
    // the error reaches the caller.
    h.Post();
    if (m_refreshAfterPost)
        h.Refresh();
}

// ---- fields -------------------------------------------------------------------------------------

DB_RTTI::TField TppDBPipeline::FindFieldThroughLink(const rtl::String &fieldName)
{
    // Both links are needed: one holds the field name, the other supplies the data source to look
    // it up in.
    if (!m_fieldDataLink || !m_dataLink)
        return nullptr;
    TFieldDataLinkH fdl(m_fieldDataLink);
    try {
        TDataSource source = TPipelineLinkH(m_dataLink).DataSource();
        // The field link follows the pipeline link's data source. It is brought into line before
        // the name is handled, so that the name is resolved against the current dataset, and an
        // unchanged source is not written again.
        if (fdl.DataSource() != source)
            fdl.SetDataSource(source);
        // The link keeps the last name: reading the same field again skips the change. The
        // same code units are the same name under any rule of case; only others are compared.
        const rtl::String current = fdl.FieldName();
        if (current.view() != fieldName.view() && !engine::sameName(current, fieldName))
            fdl.SetFieldName(fieldName);
        return fdl.Field();
    } catch (...) {
        // If the failed name stayed in the link, the next request for it would skip SetFieldName
        // and return whatever Field() still held. Clearing it forces a new lookup. An error while
        // clearing is dropped too, so callers see a plain null for every failure.
        try {
            fdl.SetFieldName(rtl::String());
        } catch (...) {
        }
        return nullptr;
    }
}

rtl::String TppDBPipeline::GetFieldAsString(const rtl::String &fieldName)
{
    TField f = FindFieldThroughLink(fieldName);
    // A missing field or a pipeline without records reads as empty text. Errors raised by AsString
    // itself still reach the caller, because only the lookup catches them.
    if (!f || NoRecords())
        return rtl::String();
    return TFieldH(f).AsString();
}

double TppDBPipeline::GetFieldAsDouble(const rtl::String &fieldName)
{
    TField f = FindFieldThroughLink(fieldName);
    if (!f || NoRecords())
        return 0;
    return TFieldH(f).AsFloat();
}

KxGUID TppDBPipeline::GetFieldAsGUID(const rtl::String &fieldName)
{
    KxGUID g{};
    TField f = FindFieldThroughLink(fieldName);
    if (!f || NoRecords())
        return g;
    // An empty or malformed text gives the all-zero GUID rather than an error mid-report.
    KxGUID parsed{};
    if (parseGuid(TFieldH(f).AsString().view(), parsed))
        g = parsed;
    return g;
}

bool TppDBPipeline::GetFieldIsNull(const rtl::String &fieldName)
{
    TField f = FindFieldThroughLink(fieldName);
    // A missing field counts as null, in line with the empty values that the other readers return
    // for it.
    if (!f || NoRecords())
        return true;
    return TFieldH(f).IsNull();
}

bool TppDBPipeline::GetFieldIsCalculated(const rtl::String &fieldName)
{
    TField f = FindFieldThroughLink(fieldName);
    // NoRecords is not tested here, since being calculated belongs to the field and not to the
    // current record.
    return f && TFieldH(f).Calculated();
}

engine::TAlignment TppDBPipeline::GetFieldAlignment(const rtl::String &fieldName)
{
    TField f = FindFieldThroughLink(fieldName);
    if (!f)
        return engine::TppDataPipeline::GetFieldAlignment(fieldName);
    // The host's number is cast unchanged, so engine::TAlignment has to keep the same numbering as
    // the host.
    return engine::TAlignment(TFieldH(f).Alignment());
}

int32_t TppDBPipeline::GetFieldDisplayWidth(const rtl::String &fieldName)
{
    // With fields defined by hand, a width in the definition wins: 20 is returned without asking
    // the host. A width of 0 counts as not set and falls through to the host field.
    if (!AutoCreateFields())
        if (engine::TppField *def = FieldByName(fieldName); def && def->DisplayWidth() != 0)
            return def->DisplayWidth();
    TField f = FindFieldThroughLink(fieldName);
    return f ? TFieldH(f).DisplayWidth() : 0;
}

int32_t TppDBPipeline::GetFieldSize(const rtl::String &fieldName)
{
    // Same precedence as in GetFieldDisplayWidth: a nonzero length in the definition wins, and 0
    // means ask the host.
    if (!AutoCreateFields())
        if (engine::TppField *def = FieldByName(fieldName); def && def->FieldLength() != 0)
            return def->FieldLength();
    TField f = FindFieldThroughLink(fieldName);
    return f ? TFieldH(f).Size() : 0;
}

TppDataType TppDBPipeline::GetFieldDataType(const rtl::String &fieldName)
{
    return dataTypeOf(FieldByName(fieldName), fieldName);
}

TppDataType TppDBPipeline::dataTypeOf(engine::TppField *def, const rtl::String &fieldName)
{
    // A known type in the definition settles the matter without any host call.
    if (def && def->DataType() != dtNotKnown)
        return def->DataType();
    // For fields defined by hand even dtNotKnown is final. The host is asked only when there is no
    // definition, or when an automatically created one has no known type.
    if (def && !AutoCreateFields())
        return def->DataType();
    // Asking for a type can therefore open the pipeline. A failure to open is swallowed, and the
    // lookup below then decides; without a field the answer is dtNotKnown.
    if (!Active()) {
        try {
            Open();
        } catch (...) {
        }
    }
    TField f = FindFieldThroughLink(fieldName);
    return f ? HostFieldTypeToDataType(TFieldH(f).DataType()) : dtNotKnown;
}

rtl::Variant TppDBPipeline::GetFieldValue(const rtl::String &fieldName)
{
    TDataSet ds = DataSet();
    if (!ds)
        return rtl::Variant();
    // The lookup goes to the dataset itself, so the field link keeps its current name unless
    // dataTypeOf has to ask the host for the type.
    TField f = TDataSetH(ds).FindField(fieldName);
    if (!f || NoRecords())
        return rtl::Variant();
    TFieldH field(f);
    // Tested before the typed reads, so a null field gives an empty variant and cannot be mistaken
    // for a real zero, false or empty text.
    if (field.IsNull())
        return rtl::Variant();
    // The definition is looked up here, after the host's answers, as the type read always
    // was: a name spelled differently from its definition asks the host's name comparison.
    switch (dataTypeOf(FieldByName(fieldName), fieldName)) {
    case dtBoolean:
        // A Boolean field with display texts of its own prints them.
        if (field.IsBooleanField() && !field.DisplayValues().isEmpty())
            return rtl::Variant(field.AsString());
        return rtl::Variant(field.AsBoolean());
    case dtDate:
    case dtTime:
    case dtDateTime:
        return rtl::Variant::fromDate(field.AsDateTime());
    case dtInteger:
    case dtLongint:
        return rtl::Variant(field.AsInteger());
    case dtSingle:
    case dtDouble:
    case dtExtended:
        return rtl::Variant(field.AsFloat());
    case dtCurrency:
        // The amount is passed on in its own units and not by way of AsFloat, which keeps binary
        // rounding out of it.
        return rtl::Variant(rtl::Currency::fromUnits(field.AsCurrency()));
    case dtChar:
    case dtString:
    case dtMemo:
    case dtGUID:
        return rtl::Variant(field.AsString());
    case dtLargeInt:
        return rtl::Variant(int64_t(field.AsLargeInt()));
    // Types without a case above, dtNotKnown among them, give an empty variant even when the field
    // holds a value.
    default:
        return rtl::Variant();
    }
}

void TppDBPipeline::GetFieldAsStream(const rtl::String &fieldName, rtl::TStream &dest)
{
    // A missing field leaves dest untouched and raises nothing, unlike SetFieldFromStream.
    if (TField f = FindFieldThroughLink(fieldName))
        TFieldH(f).SaveToStream(dest);
}

engine::TppPicture *TppDBPipeline::GetFieldAsPicture(const rtl::String &fieldName)
{
    TField f = FindFieldThroughLink(fieldName);
    if (!f || NoRecords() || !TFieldH(f).IsBlobField())
        return nullptr;
    rtl::TMemoryStream content;
    TFieldH(f).SaveToStream(content);
    // The pipeline owns the image component, and the caller only borrows its picture. The next
    // successful call loads over that same picture, even for another field, so a caller that needs
    // it longer has to copy it.
    auto *image = dynamic_cast<engine::TppImageComponent *>(FindComponent(kPictureComponentName));
    if (!image) {
        image = new engine::TppImageComponent(this);
        image->SetName(rtl::String(kPictureComponentName));
    }
    const auto *bytes = static_cast<const uint8_t *>(content.Memory());
    // Unrecognised or empty content is turned away before the load, so the picture from an earlier
    // call stays as it was.
    if (engine::DetectGraphicKind(bytes, size_t(content.Size())) == engine::TppGraphicKind::None)
        return nullptr;
    if (!image->Picture()->LoadFromStream(content))
        return nullptr;
    return image->Picture();
}

void TppDBPipeline::SetFieldFromStream(const rtl::String &fieldName, rtl::TStream &source)
{
    ForgetRecordReads();
    TField f = FindFieldThroughLink(fieldName);
    // Reads answer a missing field with an empty value, but a write raises, because returning
    // quietly would lose the data. The same holds in SetFieldValue.
    if (!f)
        throw engine::EDataError(u"Pole " + fieldName + u" nie istnieje w potoku danych " +
                                 UserName());
    TFieldH(f).LoadFromStream(source);
}

void TppDBPipeline::SetFieldValue(const rtl::String &fieldName, const rtl::Variant &value)
{
    ForgetRecordReads();
    TField f = FindFieldThroughLink(fieldName);
    if (!f)
        throw engine::EDataError(u"Pole " + fieldName + u" nie istnieje w potoku danych " +
                                 UserName());
    TFieldH(f).SetValue(value.kx());
}

bool TppDBPipeline::Locate(const rtl::String &fieldName, const rtl::Variant &keyValue,
                           engine::TppLocateOptions options)
{
    ForgetRecordReads(); // the host dataset moves
    TDataSet ds = DataSet();
    if (!ds)
        return false;
    TDataSetH h(ds);
    // The search needs an open dataset, so it is opened here whatever OpenDataSource says.
    if (!h.Active())
        h.Open();
    rtl::Variant key = keyValue;
    // Only text keys are looked up and shortened; other keys go to the host unchanged, without a
    // check that the field exists.
    if (rtl::VarIsStr(keyValue)) {
        TField f = FindFieldThroughLink(fieldName);
        if (!f)
            return false;
        const int32_t size = TFieldH(f).Size();
        const rtl::String text = keyValue.toString();
        // A key longer than the field can never match the stored value whole.
        if (size > 0 && text.length() > size)
            key = rtl::Variant(text.view().substr(0, size_t(size)));
    }
    // The old position is given up here, and nothing below returns to it when the search finds no
    // match.
    h.First();
    // The mask lets only these two options through to the host. It relies on the engine's options
    // using the same bits as the host's.
    const TLocateOptions passed =
        options & (KXRB_LOCATE_OPTION(loCaseInsensitive) | KXRB_LOCATE_OPTION(loPartialKey));
    return h.Locate(fieldName, key.kx(), passed);
}

rtl::String TppDBPipeline::GetDataSetName()
{
    TDataSet ds = DataSet();
    return ds ? TDataSetH(ds).Name() : rtl::String();
}

void TppDBPipeline::GetFieldNames(rtl::TStrings &list)
{
    // Cleared before the dataset is tested, so without a dataset the caller gets an empty list and
    // not its earlier contents.
    list.Clear();
    TDataSet ds = DataSet();
    if (!ds)
        return;
    try {
        TDataSetH(ds).GetFieldNames(list);
    } catch (...) {
        // The host may have added some names before failing. They are dropped, so the list is
        // either complete or empty, and the error goes no further.
        list.Clear();
    }
}
