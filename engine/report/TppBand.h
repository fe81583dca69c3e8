// The bands of a report: a strip of components printed once per occasion of its kind.
//
// Title (first page, after the page header), page header and footer (every page), detail
// (once per record), group header and footer (on a group break; owned by their TppGroup) and
// summary (after the last record). A band owns its components; Objects(i) lists the
// printable ones in their print order.
#pragma once

#include <vector>

#include "engine/report/TppComponent.h"

namespace engine
{

class TppGroup;

class TppBand : public rtl::TComponent
{
    RTL_CLASS(TppBand)
  public:
    explicit TppBand(rtl::TComponent *owner);

    virtual TppBandType BandType() const = 0;
    // The report of the band (a group band: its group's report).
    TppCustomReport *Report() const;
    bool HasParent() const override { return Owner() != nullptr; }
    rtl::TComponent *GetParentComponent() const override { return Owner(); }

    rtl::String UserName() const { return m_userName.isEmpty() ? Name() : m_userName; }
    void SetUserName(const rtl::String &v) { m_userName = v; }
    int32_t mmHeight() const { return m_height; }
    void SetmmHeight(int32_t v) { m_height = v < 0 ? 0 : v; }
    double Height() const;
    void SetHeight(double v);
    int32_t mmBottomOffset() const { return m_bottomOffset; }
    void SetmmBottomOffset(int32_t v) { m_bottomOffset = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    // A band that does not fit the rest of the page moves to the next page whole rather than
    // breaking there; one taller than a page breaks anyway. Off, it breaks where the page
    // ends and continues on the next one.
    bool KeepTogether() const { return m_keepTogether; }
    void SetKeepTogether(bool v) { m_keepTogether = v; }
    bool PrintOnFirstPage() const { return m_printOnFirstPage; }
    void SetPrintOnFirstPage(bool v) { m_printOnFirstPage = v; }
    bool PrintOnLastPage() const { return m_printOnLastPage; }
    void SetPrintOnLastPage(bool v) { m_printOnLastPage = v; }
    // Title and summary: a page of their own.
    bool NewPage() const { return m_newPage; }
    void SetNewPage(bool v) { m_newPage = v; }

    int32_t ObjectCount() const;
    TppComponent *Objects(int32_t index) const;
    // Adds a component of class T owned by this band.
    template <class T> T *Add() { return new T(this); }

    TppNotifyEvent BeforePrint, AfterPrint;

  private:
    rtl::String m_userName;
    int32_t m_height = 6350; // a quarter of an inch
    int32_t m_bottomOffset = 0;
    bool m_visible = true;
    bool m_keepTogether = true;
    bool m_printOnFirstPage = true;
    bool m_printOnLastPage = true;
    bool m_newPage = false;
};

#define KXRB_DECLARE_BAND(Cls, Kind)                                                               \
    class Cls : public TppBand                                                                     \
    {                                                                                              \
        RTL_CLASS(Cls)                                                                             \
      public:                                                                                      \
        explicit Cls(rtl::TComponent *owner) : TppBand(owner) {}                                   \
        TppBandType BandType() const override { return Kind; }                                     \
    };

KXRB_DECLARE_BAND(TppTitleBand, btTitle)
KXRB_DECLARE_BAND(TppHeaderBand, btHeader)
KXRB_DECLARE_BAND(TppDetailBand, btDetail)
KXRB_DECLARE_BAND(TppFooterBand, btFooter)
KXRB_DECLARE_BAND(TppSummaryBand, btSummary)

class TppGroupBand : public TppBand
{
    RTL_CLASS(TppGroupBand)
  public:
    explicit TppGroupBand(rtl::TComponent *owner) : TppBand(owner) {}
    TppGroup *Group() const;
};

class TppGroupHeaderBand : public TppGroupBand
{
    RTL_CLASS(TppGroupHeaderBand)
  public:
    explicit TppGroupHeaderBand(rtl::TComponent *owner) : TppGroupBand(owner) {}
    TppBandType BandType() const override { return btGroupHeader; }
};

class TppGroupFooterBand : public TppGroupBand
{
    RTL_CLASS(TppGroupFooterBand)
  public:
    explicit TppGroupFooterBand(rtl::TComponent *owner) : TppGroupBand(owner) {}
    TppBandType BandType() const override { return btGroupFooter; }
};

#undef KXRB_DECLARE_BAND

} // namespace engine
