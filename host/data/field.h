/*
 * A field of a host dataset: one column of its result, read and written through the
 * current record of the dataset.
 *
 * The dataset owns its fields and keeps them while it lives (reopening reuses a field of
 * the same name), so a field reference the library holds never dangles while the dataset
 * exists; "Free" on a field does nothing.
 *
 * Class chains (unit "Data.DB", all ending in TField -> TComponent -> TPersistent -> TObject):
 *   TStringField; TSmallintField -> TIntegerField -> TNumericField; TLargeintField ->
 *   TNumericField; TFloatField -> TNumericField; TCurrencyField -> TFloatField; TBCDField ->
 *   TNumericField; TBooleanField; TDateField, TTimeField -> TDateTimeField; TBlobField;
 *   TMemoField, TGraphicField -> TBlobField.
 * Published (TField): AsString, AsInteger, AsLargeInt, AsFloat, AsCurrency, AsDateTime,
 *   AsBoolean, Value (variant), Text, DisplayText, IsNull, Calculated, Alignment, DataType,
 *   DisplayWidth, Size, FieldName, DisplayLabel, DataSet, FieldNo, Index, ReadOnly,
 *   Required; TBooleanField adds DisplayValues ("True text;False text", empty by default).
 */
#ifndef KXHOST_DATA_FIELD_H
#define KXHOST_DATA_FIELD_H

#include <string>

#include "data/field_types.h"
#include "data/host_object.h"
#include "data/values.h"

namespace kxhost
{

class TkxDataSet;

class TkxField : public HostComponent
{
  public:
    TkxField(TkxDataSet &dataSet, int32_t index, std::u16string fieldName, FieldTypeInfo type);

    const KxClassDescriptor *KXRB_CALL kxClass() const override;
    static const KxClassDescriptor *descriptorFor(FieldType type);
    void Free() override {}

    // ---- published ----
    KxStr getAsString() const;
    void setAsString(KxStr value);
    int32_t getAsInteger() const;
    void setAsInteger(int32_t value);
    int64_t getAsLargeInt() const;
    void setAsLargeInt(int64_t value);
    double getAsFloat() const;
    void setAsFloat(double value);
    KxCurrency getAsCurrency() const;
    void setAsCurrency(KxCurrency value);
    KxDateTime getAsDateTime() const;
    void setAsDateTime(KxDateTime value);
    bool getAsBoolean() const;
    void setAsBoolean(bool value);
    KxVariant getValue() const;
    void setValue(const KxVariant *value);
    bool getIsNull() const;
    bool getCalculated() const { return false; }
    int32_t getAlignment() const; // taLeftJustify 0, taRightJustify 1, taCenter 2
    int32_t getDataType() const { return int32_t(m_type.type); }
    int32_t getDisplayWidth() const;
    void setDisplayWidth(int32_t w) { m_displayWidth = w; }
    int32_t getSize() const { return m_type.size; }
    KxStr getFieldName() const;
    KxStr getDisplayLabel() const;
    void setDisplayLabel(KxStr label);
    KxStr getDisplayValues() const;
    void setDisplayValues(KxStr values);
    void *getDataSet() const;
    int32_t getFieldNo() const { return m_index + 1; }
    int32_t getIndex() const { return m_index; }
    bool getReadOnly() const { return m_readOnly; }
    void setReadOnly(bool r) { m_readOnly = r; }
    bool getRequired() const { return false; }

    // ---- host side ----
    const std::u16string &fieldName() const { return m_fieldName; }
    FieldType type() const { return m_type.type; }
    int32_t index() const { return m_index; }
    TkxDataSet &dataSet() const { return m_dataSet; }
    // Re-binds a kept field after reopening (same name, maybe another position or type).
    void rebind(int32_t index, FieldTypeInfo type);
    const Value &value() const;
    // The stored form of a value typed by the user, by the field's type.
    void assign(Value v);
    std::u16string text() const;
    Value fromVariant(const KxVariant &v) const;
    Value fromText(std::u16string_view text) const;
    kxrb::Variant toVariant() const;

  private:
    TkxDataSet &m_dataSet;
    int32_t m_index;
    std::u16string m_fieldName;
    FieldTypeInfo m_type;
    // The class of m_type, asked at every property access by name.
    const KxClassDescriptor *m_class;
    std::u16string m_displayLabel;
    std::u16string m_displayValues;
    int32_t m_displayWidth = -1;
    bool m_readOnly = false;
};

} // namespace kxhost

#endif
