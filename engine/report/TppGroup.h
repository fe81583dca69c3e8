// TppGroup: records that share the value of a break field, with a header band before and a
// footer band after them.
//
// Groups nest in the order they are owned by the report (the first is the outermost). A
// group breaks when its break field's value differs from the previous record's, and a break
// of an outer group breaks the inner ones too. The header and footer bands are created with
// the group and owned by it.
#pragma once

#include "engine/report/TppBand.h"

namespace engine
{

class TppGroup : public rtl::TComponent
{
    RTL_CLASS(TppGroup)
  public:
    explicit TppGroup(rtl::TComponent *owner);

    TppCustomReport *Report() const;
    bool HasParent() const override { return Owner() != nullptr; }
    rtl::TComponent *GetParentComponent() const override { return Owner(); }

    rtl::String UserName() const { return m_userName.isEmpty() ? Name() : m_userName; }
    void SetUserName(const rtl::String &v) { m_userName = v; }
    // The field whose value change starts a new group.
    const rtl::String &BreakName() const { return m_breakName; }
    void SetBreakName(const rtl::String &v) { m_breakName = v; }
    // The pipeline the break field is read from (null: the report's).
    TppDataPipeline *DataPipeline() const { return m_pipeline; }
    void SetDataPipeline(TppDataPipeline *p);
    bool NewPage() const { return m_newPage; }
    void SetNewPage(bool v) { m_newPage = v; }
    // The group header stays on the page of the band after it (its first record).
    bool KeepTogether() const { return m_keepTogether; }
    void SetKeepTogether(bool v) { m_keepTogether = v; }
    // The group header prints again at the top of every further page the group runs on.
    bool ReprintOnSubsequentPage() const { return m_reprint; }
    void SetReprintOnSubsequentPage(bool v) { m_reprint = v; }
    bool ResetPageNo() const { return m_resetPageNo; }
    void SetResetPageNo(bool v) { m_resetPageNo = v; }

    // The header and footer band (found among the owned components; created when missing).
    TppGroupHeaderBand *HeaderBand();
    TppGroupFooterBand *FooterBand();

    // The break value of the current record.
    rtl::Variant BreakValue();

    TppNotifyEvent BeforeGroupBreak, AfterGroupBreak;

  protected:
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;

  private:
    rtl::String m_userName;
    rtl::String m_breakName;
    TppDataPipeline *m_pipeline = nullptr;
    bool m_newPage = false;
    bool m_keepTogether = false;
    bool m_reprint = false;
    bool m_resetPageNo = false;
};

} // namespace engine
