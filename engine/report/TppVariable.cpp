// Values computed by events.
#include "engine/report/TppVariable.h"

#include "engine/formats/DisplayFormat.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppGroup.h"
#include "engine/report/TppParameter.h"
#include "engine/report/TppReport.h"

namespace engine
{

// DataType decides both the empty value Reset stores and how GetText formats the current one.
RTL_DEFINE_CLASS(TppVariable, TppCustomText, u"ppVar", [](kxrb::ClassBuilder &b) {
    publish<&TppVariable::DataType, &TppVariable::SetDataType>(b, u"DataType");
    publish<&TppVariable::ResetGroup, &TppVariable::SetResetGroup>(b, u"ResetGroup");
    publish<&TppVariable::ParameterName, &TppVariable::SetParameterName>(b, u"ParameterName");
})

TppVariable::TppVariable(rtl::TComponent *owner) : TppCustomText(owner) {}

void TppVariable::SetResetGroup(TppGroup *g)
{
    // Setting the group goes through the reference helper because the variable does not own it;
    // Notification drops the pointer when the group is removed.
    rtl::setReference(this, m_resetGroup, g);
}

void TppVariable::Notification(rtl::TComponent *component, rtl::TOperation operation)
{
    TppCustomText::Notification(component, operation);
    if (operation == rtl::opRemove)
        rtl::forgetReference(m_resetGroup, component);
}

rtl::String TppVariable::GetText()
{
    // A parameter name takes precedence over m_value, even when the parameter is not found.
    // Without a main report the text is empty too.
    if (!m_parameterName.isEmpty()) {
        TppReport *report = MainReport();
        const TppParameter *p =
            report ? report->Parameters()->Find(m_parameterName.view()) : nullptr;
        return p ? FormatValue(DisplayFormat(), p->Value(), p->DataType()) : rtl::String();
    }
    return FormatValue(DisplayFormat(), m_value, m_dataType);
}

void TppVariable::Init()
{
    // A value assigned before Init is lost here.
    Reset();
}

void TppVariable::Reset()
{
    // Stores an empty value matching DataType, so that formatting and an OnCalc handler that adds
    // to the value start from the right kind. SetDataType does not convert m_value, so after a
    // change of type the old value stays until the next Reset.
    switch (m_dataType) {
    case dtString:
    case dtChar:
    case dtMemo:
        m_value = rtl::Variant(rtl::String());
        break;
    case dtBoolean:
        m_value = rtl::Variant(false);
        break;
    case dtDate:
    case dtTime:
    case dtDateTime:
        m_value = rtl::Variant::fromDate(0);
        break;
    case dtInteger:
    case dtLongint:
    case dtLargeInt:
        m_value = rtl::Variant(int32_t(0));
        break;
    case dtCurrency:
        m_value = rtl::Variant(rtl::Currency());
        break;
    case dtSingle:
    case dtDouble:
    case dtExtended:
        m_value = rtl::Variant(0.0);
        break;
    default:
        // Types not listed above start as an empty variant.
        m_value = rtl::Variant();
        break;
    }
}

void TppVariable::Calc()
{
    // The value is not cleared first, so a handler can build a running total across records:
    // adding 5 each time gives 5, 10, 15 until Reset.
    if (OnCalc)
        OnCalc(this, m_value);
}

} // namespace engine
