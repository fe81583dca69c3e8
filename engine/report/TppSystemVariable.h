// TppSystemVariable: page numbers, the page count, "Strona X z Y", date and time.
//
// The texts come from the report's generation state (page number, page count, the moment
// the generation started). A report that prints the page count is generated twice: a first
// pass only counts the pages. The page descriptions read "Strona 3" and "Strona 3 z 12".
// DisplayFormat, when set, formats the dates and times; for the page descriptions it
// replaces that wording, with %d standing for the page number and the page count in that
// order (e.g. "Page %d of %d"); a template's own wording is kept as it was stored. In a
// section subreport that numbers its own pages (ResetPageNo) the page number and the page
// count are the section's.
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
