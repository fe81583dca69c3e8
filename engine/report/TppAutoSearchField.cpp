// Search conditions and their groups.
#include "engine/report/TppAutoSearchField.h"

#include "engine/report/PropertyHelpers.h"
#include "rtl/datetime.h"
#include "rtl/numconv.h"

namespace engine
{

// Holds search conditions and their groups as collection items whose properties are published for
// streaming. A condition keeps its expression as plain text and converts it to the field's data
// type each time a value is read, so changing the type or operator later changes what the same
// text yields. Lists and ranges are comma-separated parts of that one text. A group refers to its
// fields by integer indexes, which are also published as comma-separated text. The two collection
// classes supply the item factories and typed access.
RTL_DEFINE_CLASS(TppAutoSearchField, rtl::TCollectionItem, u"ppASField", [](kxrb::ClassBuilder &b) {
    using F = TppAutoSearchField;
    publish<&F::TableName, &F::SetTableName>(b, u"TableName");
    publish<&F::FieldName, &F::SetFieldName>(b, u"FieldName");
    publish<&F::FieldAlias, &F::SetFieldAlias>(b, u"FieldAlias");
    publish<&F::DataType, &F::SetDataType>(b, u"DataType");
    publish<&F::SearchOperator, &F::SetSearchOperator>(b, u"SearchOperator");
    publish<&F::SearchExpression, &F::SetSearchExpression>(b, u"SearchExpression");
    publish<&F::ShowAllValues, &F::SetShowAllValues>(b, u"ShowAllValues");
    publish<&F::Mandatory, &F::SetMandatory>(b, u"Mandatory");
    publish<&F::FieldLength, &F::SetFieldLength>(b, u"FieldLength");
    publish<&F::SQLString, &F::SetSQLString>(b, u"SQLString");
    publish<&F::DataPipelineName, &F::SetDataPipelineName>(b, u"DataPipelineName");
})

RTL_DEFINE_CLASS(TppAutoSearchFields, rtl::TCollection, u"ppASField", nullptr)

RTL_DEFINE_CLASS(TppAutoSearchGroup, rtl::TCollectionItem, u"ppASField", [](kxrb::ClassBuilder &b) {
    using G = TppAutoSearchGroup;
    publish<&G::DataPipelineName, &G::SetDataPipelineName>(b, u"DataPipelineName");
    publish<&G::Caption, &G::SetCaption>(b, u"Caption");
    // The index list is published through its text form, so it streams as one string property such
    // as "0,2,5".
    publish<&G::FieldIndexText, &G::SetFieldIndexText>(b, u"FieldIndexes");
})

RTL_DEFINE_CLASS(TppAutoSearchGroups, rtl::TCollection, u"ppASField", nullptr)

TppAutoSearchField::TppAutoSearchField(rtl::TCollection *collection)
    : rtl::TCollectionItem(collection)
{
}

TppAutoSearchField::~TppAutoSearchField() = default;

void TppAutoSearchField::SetSearchExpression(const rtl::String &v)
{
    m_expression = v;
}

// Splits at every comma and trims the parts, keeping empty ones: "a, ,b" gives "a", "" and "b".
// There is no quoting, so an item cannot itself contain a comma.
std::vector<rtl::String> TppAutoSearchField::items() const
{
    std::vector<rtl::String> out;
    std::u16string_view s = m_expression.view();
    // Without this check an empty expression would give one empty item, and ValueCount would be 1
    // instead of 0.
    if (s.empty())
        return out;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(u',', start);
        // For the last item comma is npos, and substr cuts the oversized length at the end of the
        // text.
        out.push_back(rtl::Trim(rtl::String(s.substr(start, comma - start))));
        if (comma == s.npos)
            break;
        start = comma + 1;
    }
    return out;
}

rtl::Variant TppAutoSearchField::typed(const rtl::String &text) const
{
    // Empty text means no value for every data type, strings included.
    if (text.isEmpty())
        return rtl::Variant();
    // Each case returns on success and otherwise breaks to the final return, so text that cannot
    // be parsed is neither lost nor an error: "abc" under dtInteger comes back as the string
    // "abc". Callers must be ready for a Variant of another type than the field's.
    switch (m_dataType) {
    case dtInteger:
    case dtLongint:
    case dtLargeInt: {
        int64_t n;
        if (rtl::TryStrToInt64(text.view(), n))
            return rtl::Variant(n);
        break;
    }
    case dtSingle:
    case dtDouble:
    case dtExtended:
    case dtCurrency: {
        double d;
        if (rtl::TryStrToFloat(text.view(), d))
            return rtl::Variant(d);
        break;
    }
    case dtDate:
    case dtDateTime:
    case dtTime: {
        rtl::TDateTime dt;
        if (rtl::TryStrToDateTime(text.view(), dt))
            return rtl::Variant::fromDate(double(dt));
        break;
    }
    case dtBoolean: {
        bool b;
        if (rtl::TryStrToBool(text.view(), b))
            return rtl::Variant(b);
        break;
    }
    default:
        break;
    }
    return rtl::Variant(text); // a text that does not convert stays a text
}

rtl::Variant TppAutoSearchField::Value() const
{
    // A list or range has several items; the single value is the whole expression for the
    // other operators (a text value may contain commas).
    switch (m_operator) {
    // With dtInteger and "10,20", soBetween gives 10, the lower bound; the upper one is reached
    // with Values(1).
    case soBetween:
    case soNotBetween:
    case soInList:
    case soNotInList: {
        auto v = items();
        return v.empty() ? rtl::Variant() : typed(v.front());
    }
    default:
        return typed(m_expression);
    }
}

void TppAutoSearchField::SetValue(const rtl::Variant &v)
{
    // Only the text is kept, so reading the value back converts it by the field's data type, not
    // by the type of the Variant passed in. Text with commas counts as several items under the
    // list and range operators.
    m_expression = rtl::VarToStr(v);
}

int32_t TppAutoSearchField::ValueCount() const
{
    // Counts comma-separated parts whatever the operator is, so "red, blue" counts 2 even where
    // Value() returns it whole.
    return int32_t(items().size());
}

rtl::Variant TppAutoSearchField::Values(int32_t index) const
{
    auto v = items();
    // An index out of range gives an empty Variant, the same answer as for an empty item;
    // ValueCount() tells them apart.
    if (index < 0 || size_t(index) >= v.size())
        return rtl::Variant();
    return typed(v[size_t(index)]);
}

void TppAutoSearchField::Init()
{
    // Fills the SQL name only while it is empty, so one that was set or streamed stays. Table
    // "Orders" and field "Id" give "Orders.Id"; without a table it is just "Id". Later changes to
    // either name do not alter a text already filled in.
    if (m_sqlString.isEmpty() && !m_fieldName.isEmpty())
        m_sqlString = m_tableName.isEmpty() ? m_fieldName : m_tableName + u"." + m_fieldName;
}

void TppAutoSearchField::Assign(rtl::TPersistent *source)
{
    auto *s = dynamic_cast<TppAutoSearchField *>(source);
    // A null source or one of another class lands here and is left to the base class.
    if (!s) {
        rtl::TCollectionItem::Assign(source);
        return;
    }
    m_tableName = s->m_tableName;
    m_fieldName = s->m_fieldName;
    m_fieldAlias = s->m_fieldAlias;
    m_dataType = s->m_dataType;
    m_operator = s->m_operator;
    m_expression = s->m_expression;
    m_showAllValues = s->m_showAllValues;
    m_mandatory = s->m_mandatory;
    m_fieldLength = s->m_fieldLength;
    m_sqlString = s->m_sqlString;
    m_pipelineName = s->m_pipelineName;
}

// The factory makes every item added through the base class a TppAutoSearchField, which the
// static_casts in Items and Add depend on.
TppAutoSearchFields::TppAutoSearchFields() : rtl::TCollection(&factoryOf<TppAutoSearchField>) {}

TppAutoSearchField *TppAutoSearchFields::Items(int index) const
{
    return static_cast<TppAutoSearchField *>(rtl::TCollection::Items(index));
}

TppAutoSearchField *TppAutoSearchFields::Add(const rtl::String &tableName,
                                             const rtl::String &fieldName, TppDataType type,
                                             TppSearchOperatorType op)
{
    auto *f = static_cast<TppAutoSearchField *>(rtl::TCollection::Add());
    f->SetTableName(tableName);
    f->SetFieldName(fieldName);
    f->SetDataType(type);
    f->SetSearchOperator(op);
    return f;
}

TppAutoSearchGroup::TppAutoSearchGroup(rtl::TCollection *collection)
    : rtl::TCollectionItem(collection)
{
}

// Writes the form that SetFieldIndexText reads, without blanks: indexes 1 and 4 give "1,4".
rtl::String TppAutoSearchGroup::FieldIndexText() const
{
    rtl::String out;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i)
            out += u',';
        out += rtl::IntToStr(m_fields[i]);
    }
    return out;
}

// Replaces the whole list. Parts that are not integers are dropped silently, so "1, x,,3" leaves 1
// and 3, and an empty text leaves no indexes.
void TppAutoSearchGroup::SetFieldIndexText(const rtl::String &text)
{
    m_fields.clear();
    std::u16string_view s = text.view();
    size_t start = 0;
    // start may equal the size after a trailing comma: for "1," the second pass reads an empty
    // part, adds nothing and ends at the npos check.
    while (start <= s.size() && !s.empty()) {
        size_t comma = s.find(u',', start);
        int32_t n;
        if (rtl::TryStrToInt(rtl::Trim(rtl::String(s.substr(start, comma - start))).view(), n))
            m_fields.push_back(n);
        if (comma == s.npos)
            break;
        start = comma + 1;
    }
}

void TppAutoSearchGroup::Assign(rtl::TPersistent *source)
{
    auto *s = dynamic_cast<TppAutoSearchGroup *>(source);
    if (!s) {
        rtl::TCollectionItem::Assign(source);
        return;
    }
    m_pipelineName = s->m_pipelineName;
    m_caption = s->m_caption;
    m_fields = s->m_fields;
}

TppAutoSearchGroups::TppAutoSearchGroups() : rtl::TCollection(&factoryOf<TppAutoSearchGroup>) {}

TppAutoSearchGroup *TppAutoSearchGroups::Items(int index) const
{
    return static_cast<TppAutoSearchGroup *>(rtl::TCollection::Items(index));
}

} // namespace engine
