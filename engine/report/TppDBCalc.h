// TppDBCalc: the sum, count, minimum, maximum or average of a pipeline field over the
// records printed so far, reset when its group breaks (ResetGroup) or per generation.
//
// Generation calls Accumulate() once per record of the calc's report before the detail band
// prints, so a calc in the detail band shows the running value, one in a group footer the
// group's value and one in the summary the report's. Null values are not counted.
#pragma once

#include "engine/report/TppLabel.h"

namespace engine
{

class TppGroup;

class TppDBCalc : public TppCustomText
{
    RTL_CLASS(TppDBCalc)
  public:
    explicit TppDBCalc(rtl::TComponent *owner);

    TppDBCalcType DBCalcType() const { return m_calcType; }
    void SetDBCalcType(TppDBCalcType t) { m_calcType = t; }
    TppGroup *ResetGroup() const { return m_resetGroup; }
    void SetResetGroup(TppGroup *g);
    bool IsDataAware() const override { return true; }

    rtl::String GetText() override;
    void Init() override { Reset(); }
    void Accumulate();
    void Reset();
    // The current result (null before the first counted value, except count: 0).
    rtl::Variant Value() const;

  protected:
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;

  private:
    TppDBCalcType m_calcType = dcSum;
    TppGroup *m_resetGroup = nullptr;
    long double m_sum = 0;
    int64_t m_count = 0;
    rtl::Variant m_min, m_max;
    TppDataType m_valueType = dtDouble;
};

} // namespace engine
