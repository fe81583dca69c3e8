// Auto-search fields: the search conditions a report asks for before it runs, and their
// groups (conditions of one pipeline).
//
// The fields are items of a collection owned by the report; groups are a second collection
// whose items name a pipeline and list the indices of their fields. Values holds the values
// of the list and range operators (soBetween: the first two).
#pragma once

#include "engine/report/ReportTypes.h"
#include "rtl/tcollection.h"
#include "rtl/tstrings.h"

namespace engine
{

class TppAutoSearchField : public rtl::TCollectionItem
{
    RTL_CLASS(TppAutoSearchField)
  public:
    explicit TppAutoSearchField(rtl::TCollection *collection);
    ~TppAutoSearchField() override;

    const rtl::String &TableName() const { return m_tableName; }
    void SetTableName(const rtl::String &v) { m_tableName = v; }
    const rtl::String &FieldName() const { return m_fieldName; }
    void SetFieldName(const rtl::String &v) { m_fieldName = v; }
    rtl::String FieldAlias() const { return m_fieldAlias.isEmpty() ? m_fieldName : m_fieldAlias; }
    void SetFieldAlias(const rtl::String &v) { m_fieldAlias = v; }
    TppDataType DataType() const { return m_dataType; }
    void SetDataType(TppDataType v) { m_dataType = v; }
    TppSearchOperatorType SearchOperator() const { return m_operator; }
    void SetSearchOperator(TppSearchOperatorType v) { m_operator = v; }
    // The condition's value(s) as text: one value, "lo,hi" for a range, "a,b,c" for a list.
    const rtl::String &SearchExpression() const { return m_expression; }
    void SetSearchExpression(const rtl::String &v);
    // The first value, typed by DataType (empty when the expression is empty).
    rtl::Variant Value() const;
    void SetValue(const rtl::Variant &v);
    // All values of the expression (list and range operators), typed.
    int32_t ValueCount() const;
    rtl::Variant Values(int32_t index) const;
    bool ShowAllValues() const { return m_showAllValues; }
    void SetShowAllValues(bool v) { m_showAllValues = v; }
    bool Mandatory() const { return m_mandatory; }
    void SetMandatory(bool v) { m_mandatory = v; }
    int32_t FieldLength() const { return m_fieldLength; }
    void SetFieldLength(int32_t v) { m_fieldLength = v; }
    // The SQL column reference ("table.field") the condition applies to.
    const rtl::String &SQLString() const { return m_sqlString; }
    void SetSQLString(const rtl::String &v) { m_sqlString = v; }
    const rtl::String &DataPipelineName() const { return m_pipelineName; }
    void SetDataPipelineName(const rtl::String &v) { m_pipelineName = v; }

    // Before the search dialog: clears nothing, but fills an empty SQLString.
    void Init();
    rtl::String DisplayName() const override { return FieldAlias(); }
    void Assign(rtl::TPersistent *source) override;

  private:
    rtl::Variant typed(const rtl::String &text) const;
    std::vector<rtl::String> items() const;

    rtl::String m_tableName, m_fieldName, m_fieldAlias;
    TppDataType m_dataType = dtString;
    TppSearchOperatorType m_operator = soEqual;
    rtl::String m_expression;
    bool m_showAllValues = false;
    bool m_mandatory = false;
    int32_t m_fieldLength = 0;
    rtl::String m_sqlString, m_pipelineName;
};

class TppAutoSearchFields : public rtl::TCollection
{
    RTL_CLASS(TppAutoSearchFields)
  public:
    TppAutoSearchFields();
    TppAutoSearchField *Items(int index) const;
    TppAutoSearchField *Add(const rtl::String &tableName, const rtl::String &fieldName,
                            TppDataType type, TppSearchOperatorType op);
};

class TppAutoSearchGroup : public rtl::TCollectionItem
{
    RTL_CLASS(TppAutoSearchGroup)
  public:
    explicit TppAutoSearchGroup(rtl::TCollection *collection);

    const rtl::String &DataPipelineName() const { return m_pipelineName; }
    void SetDataPipelineName(const rtl::String &v) { m_pipelineName = v; }
    const rtl::String &Caption() const { return m_caption; }
    void SetCaption(const rtl::String &v) { m_caption = v; }
    // Indices of the fields (in the report's field collection) that belong to this group.
    const std::vector<int32_t> &FieldIndexes() const { return m_fields; }
    void AddFieldIndex(int32_t index) { m_fields.push_back(index); }
    // Streamed form of the indices: "0,2,5".
    rtl::String FieldIndexText() const;
    void SetFieldIndexText(const rtl::String &text);
    void Assign(rtl::TPersistent *source) override;

  private:
    rtl::String m_pipelineName, m_caption;
    std::vector<int32_t> m_fields;
};

class TppAutoSearchGroups : public rtl::TCollection
{
    RTL_CLASS(TppAutoSearchGroups)
  public:
    TppAutoSearchGroups();
    TppAutoSearchGroup *Items(int index) const;
};

} // namespace engine
