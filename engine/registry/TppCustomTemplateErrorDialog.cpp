// The abstract template-error dialog.
#include "engine/registry/TppCustomTemplateErrorDialog.h"

namespace engine
{

// Registers the abstract error dialog with its two published properties and gives ErrorMessage its
// default storage in a member.
RTL_DEFINE_CLASS(TppCustomTemplateErrorDialog, rtl::TComponent, u"ppTmplDlg",
                 [](kxrb::ClassBuilder &b) {
                     // The kx accessors call the virtual getter and setter, so a descendant that
                     // overrides those also changes what the published property reads and writes.
                     b.property<&TppCustomTemplateErrorDialog::kxGetErrorMessage,
                                &TppCustomTemplateErrorDialog::kxSetErrorMessage>(u"ErrorMessage");
                     b.property<&TppCustomTemplateErrorDialog::kxGetLanguage,
                                &TppCustomTemplateErrorDialog::kxSetLanguage>(u"Language");
                 })

TppCustomTemplateErrorDialog::TppCustomTemplateErrorDialog(rtl::TComponent *owner)
    : rtl::TComponent(owner)
{
}

rtl::String TppCustomTemplateErrorDialog::GetErrorMessage() const
{
    return m_errorMessage;
}

void TppCustomTemplateErrorDialog::SetErrorMessage(const rtl::String &text)
{
    m_errorMessage = text;
}

} // namespace engine
