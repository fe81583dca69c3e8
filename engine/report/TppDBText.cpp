// Field values as text.
#include "engine/report/TppDBText.h"

#include "engine/data/TppDataPipeline.h"
#include "engine/formats/DisplayFormat.h"
#include "engine/report/PropertyHelpers.h"

namespace engine
{

RTL_DEFINE_CLASS(TppDBText, TppCustomText, u"ppCtrls",
                 [](kxrb::ClassBuilder &b) { TppComponent::describeDataProperties(b); })

TppDBText::TppDBText(rtl::TComponent *owner) : TppCustomText(owner) {}

rtl::String TppDBText::GetText()
{
    return fieldDisplayText(DataPipeline(), DataField(), DisplayFormat());
}

rtl::String fieldDisplayText(TppDataPipeline *pipeline, const rtl::String &fieldName,
                             const rtl::String &displayFormat)
{
    // Active and the value are the record's, shared by every component printing it.
    if (!pipeline || fieldName.isEmpty() || !pipeline->RecordActive() || pipeline->RecordNo() == 0)
        return rtl::String();
    const TppDataType type = pipeline->GetFieldDataType(fieldName);
    switch (type) {
    case dtString:
    case dtChar:
    case dtMemo:
        // Texts print as they stand; a display format does not apply to them. The text is
        // the field's value, read like every other printed value (one read per record).
        return rtl::VarToStr(pipeline->RecordFieldValue(fieldName));
    case dtBLOB:
    case dtGraphic:
        return rtl::String();
    default:
        return FormatValue(displayFormat, pipeline->RecordFieldValue(fieldName), type);
    }
}

} // namespace engine
