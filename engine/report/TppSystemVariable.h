// TppSystemVariable: page numbers, the page count, "Page X of Y", date and time.
//
// The texts come from the report's generation state (page number, page count, the moment
// the generation started). A report that prints the page count is generated twice: a first
// pass only counts the pages. DisplayFormat, when set, formats the dates and times; for the
// page descriptions it replaces the built-in wording, with %d standing for the page number
// and the page count in that order (e.g. "Strona %d z %d"). In a section subreport that numbers
// its own pages (ResetPageNo) the page number and the page count are the section's.
#pragma once

#include "engine/report/TppLabel.h"

namespace engine
{

class TppSystemVariable : public TppCustomText
{
    RTL_CLASS(TppSystemVariable)
  public:
    explicit TppSystemVariable(rtl::TComponent *owner);

    TppVarType VarType() const { return m_varType; }
    void SetVarType(TppVarType t) { m_varType = t; }
    bool NeedsPageCount() const { return m_varType == vtPageCount || m_varType == vtPageSetDesc; }

    rtl::String GetText() override;

  private:
    TppVarType m_varType = vtPrintDateTime;
};

} // namespace engine
