// TppVariable: a value set by events (OnCalc, once per record of its band's report) or by
// code, printed through DisplayFormat in its DataType.
//
// A variable that names a report parameter (ParameterName) prints that parameter of its main
// report instead, through DisplayFormat in the parameter's data type, as it stands when the
// variable prints: the host and report code set parameters before and during a run. A name
// the report has no parameter for prints nothing.
#pragma once

#include "engine/report/TppLabel.h"

namespace engine
{

class TppGroup;

class TppVariable : public TppCustomText
{
    RTL_CLASS(TppVariable)
  public:
    explicit TppVariable(rtl::TComponent *owner);

    TppDataType DataType() const { return m_dataType; }
    void SetDataType(TppDataType t) { m_dataType = t; }
    const rtl::Variant &Value() const { return m_value; }
    void SetValue(const rtl::Variant &v) { m_value = v; }
    // Cleared (to the type's empty value) when this group breaks; null: never.
    TppGroup *ResetGroup() const { return m_resetGroup; }
    void SetResetGroup(TppGroup *g);
    const rtl::String &ParameterName() const { return m_parameterName; }
    void SetParameterName(const rtl::String &v) { m_parameterName = v; }

    rtl::String GetText() override;
    void Init() override;
    // Called by generation once per record.
    void Calc();
    void Reset();

    TppCalcEvent OnCalc;

  protected:
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;

  private:
    TppDataType m_dataType = dtString;
    rtl::Variant m_value;
    TppGroup *m_resetGroup = nullptr;
    rtl::String m_parameterName;
};

} // namespace engine
