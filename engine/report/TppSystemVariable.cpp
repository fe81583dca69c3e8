// Page numbers, page counts, dates and times.
#include "engine/report/TppSystemVariable.h"

#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppCustomReport.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppSubReport.h"
#include "rtl/datetime.h"
#include "rtl/numconv.h"

namespace engine
{

// VarType is the only property published here. The class keeps no text of its own: GetText works
// it out from the report's print state each time it is asked.
RTL_DEFINE_CLASS(TppSystemVariable, TppCustomText, u"ppCtrls", [](kxrb::ClassBuilder &b) {
    publish<&TppSystemVariable::VarType, &TppSystemVariable::SetVarType>(b, u"VarType");
})

TppSystemVariable::TppSystemVariable(rtl::TComponent *owner) : TppCustomText(owner) {}

namespace
{

// Page numbers and counts go through here, so they print as plain digits; DisplayFormat reaches
// them only through fillIn.
rtl::String number(int32_t n)
{
    return rtl::IntToStr(n);
}

// "%d" replaced in turn by the values; the rest as it stands.
rtl::String fillIn(std::u16string_view pattern, std::initializer_list<int32_t> values)
{
    // With {3, 12}, "Strona %d z %d" gives "Strona 3 z 12". Surplus values are ignored, so "Page
    // %d" gives "Page 3". There is no escape: "%%d" gives "%3".
    rtl::String out;
    auto it = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u'd') {
            // A "%d" with no value left is dropped, not printed: "%d/%d/%d" with {3, 12} gives
            // "3/12/".
            if (it != values.end())
                out += number(*it++);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The section subreport that numbers its own pages and holds the report, through the child
// reports printed inline in it; null outside one.
const TppSubReport *numberingSection(const TppCustomReport *report)
{
    // Climbs one nesting level per turn, from a child report to the report holding its subreport.
    // The innermost section that numbers its pages wins; reaching a report that is no child report
    // ends the search with null.
    while (auto *child = dynamic_cast<const TppChildReport *>(report)) {
        const TppSubReport *sub = child->SubReport();
        if (!sub)
            return nullptr;
        if (sub->NumbersOwnPages())
            return sub;
        report = sub->Report();
    }
    return nullptr;
}

} // namespace

rtl::String TppSystemVariable::GetText()
{
    TppCustomReport *report = Report();
    // Stands in when there is no report, so st can be read below without null checks. It must be
    // declared before st, which may refer to it.
    TppPrintState none;
    const TppPrintState &st = report ? report->PrintState() : none;
    // While printing, every date and time uses the one stored moment, so pages generated across
    // midnight still agree. Outside printing the current time is shown.
    const double moment = st.printing ? st.printDateTime : double(rtl::Now());
    const rtl::String &fmt = DisplayFormat();
    // Generation keeps pageNo counting within such a section.
    const TppSubReport *section =
        m_varType == vtPageCount || m_varType == vtPageSetDesc ? numberingSection(report) : nullptr;
    const int32_t pageCount = section ? section->SectionPageCount() : st.absolutePageCount;
    switch (m_varType) {
    case vtPageNo:
        return number(st.pageNo);
    case vtPageCount:
        return number(pageCount);
    case vtPageNoDesc:
        return fillIn(fmt.isEmpty() ? std::u16string_view(u"Strona %d") : fmt.view(), {st.pageNo});
    case vtPageSetDesc:
        // Number and count must come from the same scope: the section's pageNo with the section's
        // count, or the absolute number with the absolute count.
        return fillIn(fmt.isEmpty() ? std::u16string_view(u"Strona %d z %d") : fmt.view(),
                      {section ? st.pageNo : st.absolutePageNo, pageCount});
    case vtDate:
        return fmt.isEmpty() ? rtl::DateToStr(moment) : rtl::FormatDateTime(fmt.view(), moment);
    case vtTime:
        return fmt.isEmpty() ? rtl::TimeToStr(moment) : rtl::FormatDateTime(fmt.view(), moment);
    case vtDateTime:
    case vtPrintDateTime:
        return fmt.isEmpty() ? rtl::DateTimeToStr(moment) : rtl::FormatDateTime(fmt.view(), moment);
    case vtDocumentName: {
        TppReport *main = MainReport();
        return main ? main->DocumentName() : rtl::String();
    }
    }
    // Reached by a VarType that has no case above; it prints as empty text.
    return rtl::String();
}

} // namespace engine
