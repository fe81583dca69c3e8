// Totals over pipeline fields.
#include "engine/report/TppDBCalc.h"

#include "engine/data/TppDataPipeline.h"
#include "engine/formats/DisplayFormat.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppGroup.h"
#include "rtl/exceptions.h"

namespace engine
{

// Keeps a running total of one pipeline field and turns it into a result on demand. Accumulate()
// adds the current record to the sum, count, minimum or maximum, Value() derives the result for
// the chosen calculation, and GetText() formats it. Reset() must run before a new series of
// records, since the totals otherwise carry on; Init() does so through the same method.
RTL_DEFINE_CLASS(TppDBCalc, TppCustomText, u"ppCtrls", [](kxrb::ClassBuilder &b) {
    TppComponent::describeDataProperties(b);
    publish<&TppDBCalc::DBCalcType, &TppDBCalc::SetDBCalcType>(b, u"DBCalcType");
    publish<&TppDBCalc::ResetGroup, &TppDBCalc::SetResetGroup>(b, u"ResetGroup");
})

TppDBCalc::TppDBCalc(rtl::TComponent *owner) : TppCustomText(owner) {}

void TppDBCalc::SetResetGroup(TppGroup *g)
{
    rtl::setReference(this, m_resetGroup, g);
}

void TppDBCalc::Notification(rtl::TComponent *component, rtl::TOperation operation)
{
    TppCustomText::Notification(component, operation);
    if (operation == rtl::opRemove)
        rtl::forgetReference(m_resetGroup, component);
}

void TppDBCalc::Reset()
{
    m_sum = 0;
    m_count = 0;
    // An empty variant means that no value was seen yet, so the first counted value becomes both
    // minimum and maximum. Starting from 0 would give a wrong minimum for all-positive fields.
    m_min = rtl::Variant();
    m_max = rtl::Variant();
}

void TppDBCalc::Accumulate()
{
    TppDataPipeline *p = DataPipeline();
    if (!p || DataField().isEmpty() || !p->RecordActive() || p->RecordNo() == 0)
        return;
    // A null field gives an empty (or null) value: the value alone tells, without a second
    // trip to the pipeline's source for every record. The value is the one the field's text
    // on the same record prints (one read per record).
    rtl::Variant v = p->RecordFieldValue(DataField());
    // Leaves before the count goes up, so nulls do not lower an average: 10, null, 20 gives sum
    // 30, count 2 and average 15.
    if (v.isEmpty() || v.isNull())
        return;
    m_valueType = p->GetFieldDataType(DataField());
    ++m_count;
    // Counting ends before any conversion to a number, so text fields can be counted as well.
    if (m_calcType == dcCount)
        return;
    if (m_calcType == dcMin || m_calcType == dcMax) {
        if (m_min.isEmpty() || v < m_min)
            m_min = v;
        if (m_max.isEmpty() || v > m_max)
            m_max = v;
        return;
    }
    // Sums in long double: 100,000 amounts with two decimals add up without visible drift.
    try {
        m_sum += v.toDouble();
    } catch (const rtl::EVariantError &) {
        throw rtl::EConvertError(u"Obliczenie \"" + UserName() + u"\": wartość \"" +
                                 rtl::VarToStr(v) + u"\" pola " + DataField() +
                                 u" nie jest liczbą");
    }
}

rtl::Variant TppDBCalc::Value() const
{
    switch (m_calcType) {
    case dcCount:
        return rtl::Variant(int64_t(m_count));
    case dcMin:
        return m_min;
    case dcMax:
        return m_max;
    case dcAverage:
        // With nothing counted the average is Null instead of a division by zero, and GetText()
        // prints it as empty text.
        return m_count ? rtl::Variant(double(m_sum / m_count)) : rtl::Variant::Null();
    case dcSum:
        break;
    }
    // A currency field's sum goes back to Currency so that it is formatted as an amount. The
    // conversion can fail, and the error is raised again with the calc and field named.
    if (m_valueType == dtCurrency) {
        try {
            return rtl::Variant(rtl::Currency::fromDouble(double(m_sum)));
        } catch (const rtl::EConvertError &e) {
            throw rtl::EConvertError(u"Obliczenie \"" + UserName() + u"\" pola " + DataField() +
                                     u": " + e.Message());
        }
    }
    return rtl::Variant(double(m_sum));
}

rtl::String TppDBCalc::GetText()
{
    rtl::Variant v = Value();
    if (v.isNull() || v.isEmpty())
        return rtl::String();
    // Minimum and maximum keep the field's own type. A count is always an integer, and an average
    // is a double even over integers, as 1 and 2 give 1.5.
    TppDataType type = m_valueType;
    if (m_calcType == dcCount)
        type = dtInteger;
    else if (m_calcType == dcAverage || (m_calcType == dcSum && type != dtCurrency))
        type = dtDouble;
    return FormatValue(DisplayFormat(), v, type);
}

} // namespace engine
