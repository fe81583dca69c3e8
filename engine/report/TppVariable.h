// TppVariable: a value set by events (OnCalc, once per record of its band's report) or by
// code, printed through DisplayFormat in its DataType.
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
};

} // namespace engine
