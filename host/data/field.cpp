/*
 * Fields of host datasets: typed views of the current record (see field.h).
 */
#include "data/field.h"

#include <cmath>

#include "data/dataset.h"

namespace kxhost
{

namespace
{

// Puts the offending text and the Polish name of the expected type into the message. Being
// noreturn, it can end a getter's default branch that has no value to return.
[[noreturn]] void raiseConvert(std::u16string_view text, std::u16string_view what)
{
    throw kxrb::KxException("EConvertError", u"'" + std::u16string(text) +
                                                 u"' nie jest poprawną wartością typu " +
                                                 std::u16string(what));
}

// ClassBuilder takes its parent at construction; these builders are made in dependency
// order so that each parent descriptor exists first.
struct FieldDescriptors {
    const KxClassDescriptor *field, *string, *numeric, *integer, *smallint, *largeint, *floating,
        *currency, *bcd, *boolean, *dateTime, *date, *time, *blob, *memo, *graphic;
};

// Built once, on the first call, and shared by all fields. The builders are static as well, so
// they outlive the lambda whose pointers are handed out.
const FieldDescriptors &descriptors()
{
    static const FieldDescriptors d = [] {
        FieldDescriptors r{};
        using F = TkxField;
        // AsCurrency, AsDateTime, Alignment and DataType have hand-written accessors: their
        // native types (int64, double, int32) would otherwise describe them as plain numbers.
        static kxrb::ClassBuilder field(u"TField", u"Data.DB", HostComponent::classDescriptor());
        // Text is a second name for AsString, and DisplayText reads through the same getter, so
        // the three give equal texts. Alignment and DataType pass nullptr where the others have a
        // setter. This descriptor must be built first, since the classes below name it, directly
        // or through another class, as their parent.
        r.field =
            field.property<&F::getAsString, &F::setAsString>(u"AsString")
                .property<&F::getAsInteger, &F::setAsInteger>(u"AsInteger")
                .property<&F::getAsLargeInt, &F::setAsLargeInt>(u"AsLargeInt")
                .property<&F::getAsFloat, &F::setAsFloat>(u"AsFloat")
                .property(
                    u"AsCurrency", kxtCurrency,
                    [](void *o, void *v) {
                        *static_cast<int64_t *>(v) = kxrb::detail::self<F>(o)->getAsCurrency();
                    },
                    [](void *o, const void *v) {
                        // A currency crosses this interface as an integer count of
                        // ten-thousandths, so 1.5 arrives as 15000.
                        kxrb::detail::self<F>(o)->setAsCurrency(*static_cast<const int64_t *>(v));
                    })
                .property(
                    u"AsDateTime", kxtDateTime,
                    [](void *o, void *v) {
                        *static_cast<double *>(v) = kxrb::detail::self<F>(o)->getAsDateTime();
                    },
                    [](void *o, const void *v) {
                        kxrb::detail::self<F>(o)->setAsDateTime(*static_cast<const double *>(v));
                    })
                .property<&F::getAsBoolean, &F::setAsBoolean>(u"AsBoolean")
                .property<&F::getValue, &F::setValue>(u"Value")
                .property<&F::getAsString, &F::setAsString>(u"Text")
                .property<&F::getAsString>(u"DisplayText")
                .property<&F::getIsNull>(u"IsNull")
                .property<&F::getCalculated>(u"Calculated")
                .property(
                    u"Alignment", kxtEnum,
                    [](void *o, void *v) {
                        *static_cast<int32_t *>(v) = kxrb::detail::self<F>(o)->getAlignment();
                    },
                    nullptr)
                .property(
                    u"DataType", kxtEnum,
                    [](void *o, void *v) {
                        *static_cast<int32_t *>(v) = kxrb::detail::self<F>(o)->getDataType();
                    },
                    nullptr)
                .property<&F::getDisplayWidth, &F::setDisplayWidth>(u"DisplayWidth")
                .property<&F::getSize>(u"Size")
                .property<&F::getFieldName>(u"FieldName")
                .property<&F::getDisplayLabel, &F::setDisplayLabel>(u"DisplayLabel")
                .property<&F::getDataSet>(u"DataSet")
                .property<&F::getFieldNo>(u"FieldNo")
                .property<&F::getIndex>(u"Index")
                .property<&F::getReadOnly, &F::setReadOnly>(u"ReadOnly")
                .property<&F::getRequired>(u"Required")
                .build();
        static kxrb::ClassBuilder string(u"TStringField", u"Data.DB", r.field);
        r.string = string.build();
        static kxrb::ClassBuilder numeric(u"TNumericField", u"Data.DB", r.field);
        r.numeric = numeric.build();
        static kxrb::ClassBuilder integer(u"TIntegerField", u"Data.DB", r.numeric);
        r.integer = integer.build();
        // Small integers descend from the integer class, while large integers sit beside it under
        // the numeric class. A new class must come after the one it names as parent, or it would
        // be given a null pointer.
        static kxrb::ClassBuilder smallint(u"TSmallintField", u"Data.DB", r.integer);
        r.smallint = smallint.build();
        static kxrb::ClassBuilder largeint(u"TLargeintField", u"Data.DB", r.numeric);
        r.largeint = largeint.build();
        static kxrb::ClassBuilder floating(u"TFloatField", u"Data.DB", r.numeric);
        r.floating = floating.build();
        static kxrb::ClassBuilder currency(u"TCurrencyField", u"Data.DB", r.floating);
        r.currency = currency.build();
        static kxrb::ClassBuilder bcd(u"TBCDField", u"Data.DB", r.numeric);
        r.bcd = bcd.build();
        static kxrb::ClassBuilder boolean(u"TBooleanField", u"Data.DB", r.field);
        // The accessors live in the one C++ field class, but the property is published for boolean
        // fields only.
        r.boolean =
            boolean.property<&F::getDisplayValues, &F::setDisplayValues>(u"DisplayValues").build();
        static kxrb::ClassBuilder dateTime(u"TDateTimeField", u"Data.DB", r.field);
        r.dateTime = dateTime.build();
        static kxrb::ClassBuilder date(u"TDateField", u"Data.DB", r.dateTime);
        r.date = date.build();
        static kxrb::ClassBuilder time(u"TTimeField", u"Data.DB", r.dateTime);
        r.time = time.build();
        static kxrb::ClassBuilder blob(u"TBlobField", u"Data.DB", r.field);
        r.blob = blob.build();
        static kxrb::ClassBuilder memo(u"TMemoField", u"Data.DB", r.blob);
        r.memo = memo.build();
        static kxrb::ClassBuilder graphic(u"TGraphicField", u"Data.DB", r.blob);
        r.graphic = graphic.build();
        return r;
    }();
    return d;
}

// With "Tak;Nie" true gives "Tak" and false gives "Nie"; with "Tak" alone false gives an empty
// text. Only the first semicolon splits, so anything after it belongs to the false text. The
// result is a view into displayValues or a literal, so it must be used or copied before the
// display values change.
std::u16string_view boolText(std::u16string_view displayValues, bool value)
{
    if (displayValues.empty())
        return value ? u"True" : u"False";
    size_t semi = displayValues.find(u';');
    if (semi == std::u16string_view::npos)
        return value ? displayValues : std::u16string_view();
    return value ? displayValues.substr(0, semi) : displayValues.substr(semi + 1);
}

// Types other than date and time give DateTime, so a caller that may hold a non-date field checks
// the type itself.
DateTimePart partOf(FieldType t)
{
    return t == FieldType::ftDate
               ? DateTimePart::Date
               : (t == FieldType::ftTime ? DateTimePart::Time : DateTimePart::DateTime);
}

} // namespace

// The field keeps a reference to its dataset and must not outlive it; the dataset holds its fields
// in m_allFields for its own lifetime.
TkxField::TkxField(TkxDataSet &dataSet, int32_t index, std::u16string fieldName, FieldTypeInfo type)
    : m_dataSet(dataSet), m_index(index), m_fieldName(std::move(fieldName)), m_type(type),
      m_class(descriptorFor(type.type))
{
    setOwner(dataSet.reference());
}

// Several types share one class: word and auto-increment fields are integer fields, and a
// timestamp is a date-time field. A type without a case of its own, ftString among them, is
// described as a string field.
const KxClassDescriptor *TkxField::descriptorFor(FieldType type)
{
    const FieldDescriptors &d = descriptors();
    switch (type) {
    case FieldType::ftSmallint:
        return d.smallint;
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
        return d.integer;
    case FieldType::ftLargeint:
        return d.largeint;
    case FieldType::ftFloat:
        return d.floating;
    case FieldType::ftCurrency:
        return d.currency;
    case FieldType::ftBCD:
    case FieldType::ftFMTBcd:
        return d.bcd;
    case FieldType::ftBoolean:
        return d.boolean;
    case FieldType::ftDate:
        return d.date;
    case FieldType::ftTime:
        return d.time;
    case FieldType::ftDateTime:
    case FieldType::ftTimeStamp:
        return d.dateTime;
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
    case FieldType::ftWideMemo:
        return d.memo;
    case FieldType::ftGraphic:
        return d.graphic;
    case FieldType::ftBlob:
    case FieldType::ftBytes:
    case FieldType::ftVarBytes:
        return d.blob;
    default:
        return d.string;
    }
}

const KxClassDescriptor *KXRB_CALL TkxField::kxClass() const
{
    return m_class;
}

// Lets the same field object serve a new result. Index, type and class have to change together,
// because the getters read the column by index and interpret it by type. Label, width, display
// values and the read-only flag are left as they were.
void TkxField::rebind(int32_t index, FieldTypeInfo type)
{
    m_index = index;
    m_type = type;
    m_class = descriptorFor(type.type);
}

// A field stores no value of its own: the value getters read the dataset's current record through
// here. The reference belongs to the dataset, so use it at once and do not keep it across a cursor
// move or a write.
const Value &TkxField::value() const
{
    return m_dataSet.fieldValue(m_index);
}

// The value setters end here, after converting. A text that cannot be converted therefore raises
// the conversion error even on a read-only field, since that happens before this check.
void TkxField::assign(Value v)
{
    if (m_readOnly)
        raiseDatabaseError(u"Pole '" + m_fieldName + u"' jest tylko do odczytu");
    m_dataSet.setFieldValue(m_index, std::move(v));
}

// The form depends on both the stored kind and the field's type: an integer 1 in a boolean field
// with "Tak;Nie" reads "Tak", but in an integer field "1". Null gives an empty text.
std::u16string TkxField::text() const
{
    const Value &v = value();
    switch (v.kind) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Integer:
        if (m_type.type == FieldType::ftBoolean)
            return std::u16string(boolText(m_displayValues, v.i != 0));
        // A number in a date field is taken as the date-time value itself, so a whole number goes
        // to the same formatter as a real one.
        if (isDateTimeFieldType(m_type.type))
            return kxrb::utf8ToUtf16(formatIsoDateTime(double(v.i), partOf(m_type.type)));
        return kxrb::utf8ToUtf16(std::to_string(v.i));
    case Value::Kind::Real:
        if (isDateTimeFieldType(m_type.type))
            return kxrb::utf8ToUtf16(formatIsoDateTime(v.r, partOf(m_type.type)));
        return formatFloat(v.r);
    case Value::Kind::Text:
        // A stored date text is parsed and formatted again to show just the part the field's type
        // has. A text that does not parse is shown as stored instead of raising, unlike in
        // getAsDateTime.
        if (isDateTimeFieldType(m_type.type))
            if (std::optional<KxDateTime> t = parseIsoDateTime(v.bytes))
                return kxrb::utf8ToUtf16(formatIsoDateTime(*t, partOf(m_type.type)));
        return kxrb::utf8ToUtf16(v.bytes);
    case Value::Kind::Blob:
        return kxrb::utf8ToUtf16(v.bytes);
    }
    return {};
}

KxStr TkxField::getAsString() const
{
    // A stored text is converted straight into the result, without a text of its own in
    // between: reading texts is what a report does on every record.
    const Value &v = value();
    // This shortcut has to give what text() would. Texts in date fields are left out because
    // text() reformats them.
    if (v.kind == Value::Kind::Blob ||
        (v.kind == Value::Kind::Text && !isDateTimeFieldType(m_type.type)))
        return newTextUtf8(v.bytes);
    return newText(text());
}
void TkxField::setAsString(KxStr value)
{
    assign(fromText(viewOf(value)));
}

// Null reads as 0, and reals round half away from zero, so 2.5 gives 3 and -2.5 gives -3. Texts
// and blobs are parsed from their display form, which the error message then quotes.
int64_t TkxField::getAsLargeInt() const
{
    const Value &v = value();
    switch (v.kind) {
    case Value::Kind::Null:
        return 0;
    case Value::Kind::Integer:
        return v.i;
    case Value::Kind::Real:
        return int64_t(std::llround(v.r));
    default: {
        std::u16string t = text();
        if (std::optional<int64_t> x = parseInteger(t))
            return *x;
        raiseConvert(t, u"całkowitego");
    }
    }
}

// The field's type picks the stored kind: 7 becomes the text "7" in a string field, a real 7 in a
// float field and an integer in an integer field.
void TkxField::setAsLargeInt(int64_t value)
{
    if (m_type.type == FieldType::ftString || isBlobFieldType(m_type.type))
        assign(Value::text(std::to_string(value)));
    else if (m_type.type == FieldType::ftFloat || m_type.type == FieldType::ftBCD ||
             m_type.type == FieldType::ftCurrency)
        assign(Value::real(double(value)));
    else
        assign(Value::integer(value));
}

// Takes over the conversions of getAsLargeInt, so null reads as 0 and 2.5 as 3 here too.
int32_t TkxField::getAsInteger() const
{
    return int32_t(getAsLargeInt());
}
void TkxField::setAsInteger(int32_t value)
{
    setAsLargeInt(value);
}

double TkxField::getAsFloat() const
{
    const Value &v = value();
    switch (v.kind) {
    case Value::Kind::Null:
        return 0;
    case Value::Kind::Integer:
        return double(v.i);
    case Value::Kind::Real:
        return v.r;
    default: {
        // A date text is tried first, so AsFloat of a date field gives the same number as
        // AsDateTime. If it does not parse, it still gets a chance as a plain number below.
        if (isDateTimeFieldType(m_type.type))
            if (std::optional<KxDateTime> t = parseIsoDateTime(v.bytes))
                return *t;
        std::u16string t = text();
        if (std::optional<double> x = parseFloat(t))
            return *x;
        raiseConvert(t, u"zmiennoprzecinkowego");
    }
    }
}

// Strings get the formatted number and date fields go through setAsDateTime, which stores ISO
// text. An integer field rounds, so 2.5 is stored as 3.
void TkxField::setAsFloat(double value)
{
    if (m_type.type == FieldType::ftString || isBlobFieldType(m_type.type))
        assign(Value::text(kxrb::utf16ToUtf8(formatFloat(value))));
    else if (isDateTimeFieldType(m_type.type))
        setAsDateTime(value);
    else if (m_type.type == FieldType::ftFloat || m_type.type == FieldType::ftBCD ||
             m_type.type == FieldType::ftCurrency)
        assign(Value::real(value));
    else
        assign(Value::integer(int64_t(std::llround(value))));
}

KxCurrency TkxField::getAsCurrency() const
{
    const Value &v = value();
    if (v.kind == Value::Kind::Integer)
        return v.i * 10000;
    return KxCurrency(std::llround(getAsFloat() * 10000.0));
}

// Undoes the scaling and leaves the choice of stored kind to setAsFloat: 123400 becomes 12.34,
// which a float field keeps and an integer field rounds to 12.
void TkxField::setAsCurrency(KxCurrency value)
{
    setAsFloat(double(value) / 10000.0);
}

// A stored text or blob must be a readable date whatever the field's type, or this raises. Numbers
// are taken as the date-time value itself, and null gives 0.
KxDateTime TkxField::getAsDateTime() const
{
    const Value &v = value();
    if (v.kind == Value::Kind::Text || v.kind == Value::Kind::Blob) {
        if (std::optional<KxDateTime> t = parseIsoDateTime(v.bytes))
            return *t;
        raiseConvert(kxrb::utf8ToUtf16(v.bytes), u"data");
    }
    return getAsFloat();
}

// Dates are stored as ISO text, not as numbers. Date and time fields get their own part only,
// while a field of another type, such as a string, gets both.
void TkxField::setAsDateTime(KxDateTime value)
{
    DateTimePart part =
        isDateTimeFieldType(m_type.type) ? partOf(m_type.type) : DateTimePart::DateTime;
    assign(Value::text(formatIsoDateTime(value, part)));
}

bool TkxField::getAsBoolean() const
{
    const Value &v = value();
    switch (v.kind) {
    case Value::Kind::Null:
        return false;
    case Value::Kind::Integer:
        return v.i != 0;
    case Value::Kind::Real:
        return v.r != 0;
    default: {
        kxrb::Variant t = kxrb::Variant::ofText(kxrb::Text::fromUtf8(v.bytes));
        return variantToBool(*t.get());
    }
    }
}

// SQLite has no boolean storage type, so a boolean is kept as 1 or 0. A string field gets the word
// instead, "True" or "False" when no display values are set.
void TkxField::setAsBoolean(bool value)
{
    if (m_type.type == FieldType::ftString)
        assign(Value::text(kxrb::utf16ToUtf8(boolText(m_displayValues, value))));
    else
        assign(Value::integer(value ? 1 : 0));
}

// The variant's type follows the field's declared type, not the stored kind: an integer 1 in a
// boolean field comes out as a boolean. The getters do the conversion, so a stored text that does
// not fit the type raises here as well.
kxrb::Variant TkxField::toVariant() const
{
    const Value &v = value();
    if (v.isNull()) {
        kxrb::Variant n;
        n.get()->vt = kxvarNull;
        return n;
    }
    switch (m_type.type) {
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
        return kxrb::Variant::ofInt(getAsInteger());
    case FieldType::ftLargeint:
        return kxrb::Variant::ofInt64(getAsLargeInt());
    case FieldType::ftBoolean:
        return kxrb::Variant::ofBool(getAsBoolean());
    case FieldType::ftFloat:
        return kxrb::Variant::ofDouble(getAsFloat());
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftFMTBcd: {
        kxrb::Variant c;
        // Decimal fields travel as currency, which keeps four decimals: 1.23456 is rounded to
        // 12346 ten-thousandths, that is 1.2346.
        kxVariantSetCurrency(c.get(), getAsCurrency());
        return c;
    }
    case FieldType::ftDate:
    case FieldType::ftTime:
    case FieldType::ftDateTime:
    case FieldType::ftTimeStamp: {
        kxrb::Variant d;
        kxVariantSetDate(d.get(), getAsDateTime());
        return d;
    }
    default:
        return kxrb::Variant::ofText(kxrb::Text(text()));
    }
}

KxVariant TkxField::getValue() const
{
    return toVariant().release();
}

// Turns a text into the kind the field stores, by type; setAsString and the string branch of
// fromVariant share it. String and blob types come first because they accept any text.
Value TkxField::fromText(std::u16string_view t) const
{
    const FieldType ft = m_type.type;
    if (ft == FieldType::ftString || ft == FieldType::ftMemo || ft == FieldType::ftWideString ||
        isBlobFieldType(ft))
        return ft == FieldType::ftBlob || ft == FieldType::ftGraphic
                   ? Value::blob(kxrb::utf16ToUtf8(t))
                   : Value::text(kxrb::utf16ToUtf8(t));
    // String and blob fields have returned already and keep an empty text as it is. For numbers,
    // dates and booleans an empty text means null.
    if (t.empty())
        return Value::null();
    if (ft == FieldType::ftBoolean) {
        kxrb::Variant v = kxrb::Variant::ofText(kxrb::Text(t));
        // With display values set, only an exact match of the true text gives 1. For "Tak;Nie",
        // "Tak" gives 1, while "tak", "Nie" or any other text gives 0 without an error.
        if (!m_displayValues.empty())
            return Value::integer(t == boolText(m_displayValues, true) ? 1 : 0);
        return Value::integer(variantToBool(*v.get()) ? 1 : 0);
    }
    if (isDateTimeFieldType(ft)) {
        std::optional<KxDateTime> d = parseIsoDateTime(kxrb::utf16ToUtf8(t));
        if (!d)
            raiseConvert(t, u"data");
        // Formatting the parsed date again stores one uniform form, limited to the part the
        // field's type has, however the input was written.
        return Value::text(formatIsoDateTime(*d, partOf(ft)));
    }
    if (ft == FieldType::ftFloat || ft == FieldType::ftCurrency || ft == FieldType::ftBCD ||
        ft == FieldType::ftFMTBcd) {
        std::optional<double> x = parseFloat(t);
        if (!x)
            raiseConvert(t, u"zmiennoprzecinkowego");
        return Value::real(*x);
    }
    // The types left are stored as whole numbers, and a text that is not one raises instead of
    // being stored as text.
    std::optional<int64_t> x = parseInteger(t);
    if (!x)
        raiseConvert(t, u"całkowitego");
    return Value::integer(*x);
}

Value TkxField::fromVariant(const KxVariant &v) const
{
    if (variantIsNull(v))
        return Value::null();
    const FieldType ft = m_type.type;
    // A string variant is handled by its own type before the field's, so assigning a text to Value
    // follows the same rules as AsString, display values and empty-means-null included.
    switch (v.vt) {
    case kxvarOleStr:
    case kxvarUString:
    case kxvarString:
        return fromText(variantToText(v));
    default:
        break;
    }
    if (ft == FieldType::ftString || ft == FieldType::ftMemo || isBlobFieldType(ft))
        return fromText(variantToText(v));
    if (ft == FieldType::ftBoolean)
        return Value::integer(variantToBool(v) ? 1 : 0);
    if (isDateTimeFieldType(ft))
        return Value::text(formatIsoDateTime(variantToDouble(v), partOf(ft)));
    // A currency variant holds ten-thousandths, so 123400 is stored as the real 12.34; other
    // variants are converted to double.
    if (ft == FieldType::ftFloat || ft == FieldType::ftCurrency || ft == FieldType::ftBCD ||
        ft == FieldType::ftFMTBcd)
        return Value::real(v.vt == kxvarCurrency ? double(v.vCurrency) / 10000.0
                                                 : variantToDouble(v));
    return Value::integer(variantToInt64(v));
}

// A null pointer is replaced by an empty variant, so that fromVariant has an object to refer to.
void TkxField::setValue(const KxVariant *value)
{
    KxVariant empty;
    kxVariantInit(&empty);
    assign(fromVariant(value ? *value : empty));
}

// Tests the stored kind, so an empty text in a string field is not null even though both read as
// an empty AsString.
bool TkxField::getIsNull() const
{
    return value().isNull();
}

int32_t TkxField::getAlignment() const
{
    return isNumericFieldType(m_type.type) ? 1 : 0;
}

// A width that was set wins, and 0 counts as set because only a negative value means none.
// Otherwise the type decides, so the width may change with rebind. The defaults fit the longest
// usual text: "False" takes 5 characters, -32768 takes 6 and -2147483648 takes 11.
int32_t TkxField::getDisplayWidth() const
{
    if (m_displayWidth >= 0)
        return m_displayWidth;
    switch (m_type.type) {
    case FieldType::ftString:
        return m_type.size;
    case FieldType::ftBoolean:
        return 5;
    case FieldType::ftDate:
        return 10;
    case FieldType::ftTime:
        return 8;
    case FieldType::ftDateTime:
        return 19;
    case FieldType::ftSmallint:
        return 6;
    case FieldType::ftInteger:
        return 11;
    case FieldType::ftLargeint:
        return 20;
    default:
        return isBlobFieldType(m_type.type) ? 10 : 15;
    }
}

KxStr TkxField::getFieldName() const
{
    return newText(m_fieldName);
}

// An empty label falls back to the field name, so setting an empty label brings the name back.
KxStr TkxField::getDisplayLabel() const
{
    return newText(m_displayLabel.empty() ? m_fieldName : m_displayLabel);
}

void TkxField::setDisplayLabel(KxStr label)
{
    // Copies the characters, since the field must not depend on the caller's text staying alive.
    m_displayLabel = std::u16string(viewOf(label));
}

KxStr TkxField::getDisplayValues() const
{
    return newText(m_displayValues);
}
// The text is stored unchecked; boolText splits it at each use, so a change takes effect at the
// next read or write of the field.
void TkxField::setDisplayValues(KxStr values)
{
    m_displayValues = std::u16string(viewOf(values));
}

void *TkxField::getDataSet() const
{
    return m_dataSet.reference();
}

} // namespace kxhost
