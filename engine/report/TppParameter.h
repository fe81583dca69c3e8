// Report parameters: named, typed values the host and report code set before a run.
//
// TppParameterList is a collection owned by the report (streamed as an item list); names
// are compared through the engine's compare hook.
#pragma once

#include "engine/report/ReportTypes.h"
#include "rtl/tcollection.h"

namespace engine
{

class TppParameter : public rtl::TCollectionItem
{
    RTL_CLASS(TppParameter)
  public:
    explicit TppParameter(rtl::TCollection *collection);

    const rtl::String &Name() const { return m_name; }
    void SetName(const rtl::String &v) { m_name = v; }
    TppDataType DataType() const { return m_dataType; }
    void SetDataType(TppDataType v) { m_dataType = v; }
    const rtl::Variant &Value() const { return m_value; }
    void SetValue(const rtl::Variant &v) { m_value = v; }
    // Value as text ("" for null and empty).
    rtl::String AsString() const;
    rtl::String DisplayName() const override { return m_name; }
    void Assign(rtl::TPersistent *source) override;

  private:
    rtl::String m_name;
    TppDataType m_dataType = dtString;
    rtl::Variant m_value;
};

class TppParameterList : public rtl::TCollection
{
    RTL_CLASS(TppParameterList)
  public:
    TppParameterList();
    TppParameter *Items(int index) const;
    TppParameter *Add(const rtl::String &name, TppDataType type, const rtl::Variant &value);
    TppParameter *Find(std::u16string_view name) const; // null when missing
    int IndexOf(std::u16string_view name) const;
    // Creates the parameter when missing; sets the value either way.
    void SetValue(std::u16string_view name, const rtl::Variant &value);
};

} // namespace engine
