// TppRichText: formatted text; prints the plain text of simple RTF or of plain text.
//
// The RichText property keeps what was given (RTF or plain); printing strips the RTF control
// words and groups to plain text, keeping paragraph breaks (\par, \line) and the escaped
// characters (\'xx in code page 1250, \uN). Formatting inside the text is not kept.
#pragma once

#include "engine/report/TppMemo.h"

namespace engine
{

class TppRichText : public TppCustomMemo
{
    RTL_CLASS(TppRichText)
  public:
    explicit TppRichText(rtl::TComponent *owner);

    const rtl::String &RichText() const { return m_richText; }
    void SetRichText(const rtl::String &text);
    // The host sets the printed text with this (plain text replaces the content).
    void SetText(const rtl::String &text) { SetRichText(text); }
    rtl::String PlainText() const;

    void LoadMemo() override;

  private:
    rtl::String m_richText;
};

class TppDBRichText : public TppRichText
{
    RTL_CLASS(TppDBRichText)
  public:
    explicit TppDBRichText(rtl::TComponent *owner);
    bool IsDataAware() const override { return true; }
    void LoadMemo() override;
};

// Plain text of RTF (a text not starting with "{\rtf" is returned unchanged).
rtl::String rtfToPlainText(std::u16string_view rtf);

} // namespace engine
