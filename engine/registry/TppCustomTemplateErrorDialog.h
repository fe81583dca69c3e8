// The abstract template-error dialog: asks whether a problem met while reading a template
// is to be ignored.
//
// The template reader creates the registered class, sets the language, writes
// ErrorMessage, calls ShowModal and frees the dialog. Answers: mrStopReading (2) stops the
// read with the error, mrIgnoreAll (12) ignores the rest of that template's problems,
// anything else (mrIgnoreThis, 6, from the standard dialog) ignores this one. The base does
// no window work in its constructor, so a descendant that never shows anything (the silent
// dialog of unattended operation) costs nothing.
#pragma once

#include "rtl/tcomponent.h"

namespace engine
{

enum TppLanguageType : int32_t { lgEnglish = 0, lgPolish = 1 };

constexpr int mrStopReading = 2; // the "Abort" answer
constexpr int mrIgnoreThis = 6;  // the "Yes" answer
constexpr int mrIgnoreAll = 12;  // the "Yes to all" answer

// The question the reader appends to its error text, after CR LF.
inline constexpr char16_t kTemplateErrorQuestion[] = u"Czy zignorować błąd i kontynuować?";

class TppCustomTemplateErrorDialog : public rtl::TComponent
{
    RTL_CLASS(TppCustomTemplateErrorDialog)
  public:
    explicit TppCustomTemplateErrorDialog(rtl::TComponent *owner);

    // The published ErrorMessage goes through these two, so descendants can back it.
    virtual rtl::String GetErrorMessage() const;
    virtual void SetErrorMessage(const rtl::String &text);
    rtl::String ErrorMessage() const { return GetErrorMessage(); }

    virtual TppLanguageType Language() const { return m_language; }
    virtual void SetLanguage(TppLanguageType language) { m_language = language; }

    virtual int ShowModal() = 0;

  private:
    rtl::String m_errorMessage;
    TppLanguageType m_language = lgPolish;

  public: // published accessors in the boundary's native types
    KxStr kxGetErrorMessage() const { return GetErrorMessage().detach(); }
    void kxSetErrorMessage(KxStr s) { SetErrorMessage(rtl::String::fromKx(s)); }
    int32_t kxGetLanguage() const { return Language(); }
    void kxSetLanguage(int32_t v) { SetLanguage(TppLanguageType(v)); }
};

} // namespace engine
