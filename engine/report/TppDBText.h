// TppDBText: the value of a pipeline field, shown through the component's display format.
#pragma once

#include "engine/report/TppLabel.h"

namespace engine
{

class TppDBText : public TppCustomText
{
    RTL_CLASS(TppDBText)
  public:
    explicit TppDBText(rtl::TComponent *owner);
    bool IsDataAware() const override { return true; }
    // The field's value formatted with DisplayFormat; empty without pipeline or field, or
    // while the pipeline is not on a record.
    rtl::String GetText() override;
};

// The display text of a field of the current record through a display format (shared by
// the data-aware components).
rtl::String fieldDisplayText(TppDataPipeline *pipeline, const rtl::String &fieldName,
                             const rtl::String &displayFormat);

} // namespace engine
