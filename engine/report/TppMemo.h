// The memos: TppCustomMemo (lines of text, word-wrapped, stretching), TppMemo and the
// data-aware TppDBMemo.
//
// Before a memo is measured for a record, generation calls LoadMemo(): the memo (re)builds
// its lines there (the data memo reads its field; derived memos compose their own lines) and
// calls LinesChanged().
#pragma once

#include "engine/report/TppComponent.h"
#include "rtl/tstrings.h"

namespace engine
{

class TppCustomMemo : public TppComponent
{
    RTL_CLASS(TppCustomMemo)
  public:
    explicit TppCustomMemo(rtl::TComponent *owner);
    ~TppCustomMemo() override;

    rtl::TStringList *Lines() const { return m_lines.get(); }
    void SetLines(rtl::TStrings *lines); // copies
    // The lines as one text (the streamed form of Lines), CR LF between lines.
    rtl::String LinesText() const;
    void SetLinesText(const rtl::String &text);

    bool CharWrap() const { return m_charWrap; }
    void SetCharWrap(bool v) { m_charWrap = v; }
    int32_t mmLeading() const { return m_leading; }
    void SetmmLeading(int32_t v) { m_leading = v; }

    bool IsTextComponent() const override { return true; }
    rtl::String GetText() override;
    virtual void LoadMemo() {}
    virtual void LinesChanged() {}
    Micron Layout(LayoutContext &ctx) override;
    bool CanChangeHeight() const override { return true; }

  private:
    std::unique_ptr<rtl::TStringList> m_lines;
    bool m_charWrap = false;
    int32_t m_leading = 0;
};

class TppMemo : public TppCustomMemo
{
    RTL_CLASS(TppMemo)
  public:
    explicit TppMemo(rtl::TComponent *owner);
};

class TppDBMemo : public TppCustomMemo
{
    RTL_CLASS(TppDBMemo)
  public:
    explicit TppDBMemo(rtl::TComponent *owner);
    bool IsDataAware() const override { return true; }
    void LoadMemo() override;
};

} // namespace engine
