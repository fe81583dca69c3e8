/*
 * The application object and its lifetime.
 */
#include "rtl/application.h"

namespace rtl
{

namespace
{

TApplication *g_application = nullptr;

void KXRB_CALL getTitle(void *self, void *value)
{
    *static_cast<KxStr *>(value) = kxrb::detail::self<TApplication>(self)->Title().detach();
}

void KXRB_CALL setTitle(void *self, const void *value)
{
    kxrb::detail::self<TApplication>(self)->SetTitle(
        String::fromKx(*static_cast<const KxStr *>(value)));
}

} // namespace

RTL_DEFINE_CLASS(TApplication, TComponent, u"Vcl.Forms", [](kxrb::ClassBuilder &b) {
    b.property(u"Title", kxtString, &getTitle, &setTitle);
})

TApplication::TApplication(TComponent *owner) : TComponent(owner) {}

TApplication *Application()
{
    if (!g_application)
        g_application = new TApplication();
    return g_application;
}

bool ApplicationExists()
{
    return g_application != nullptr;
}

void DestroyApplication()
{
    // Cleared before the destruction, so that code run by owned components' destructors sees
    // no half-destroyed application.
    TApplication *app = g_application;
    g_application = nullptr;
    rtl::Free(app);
}

} // namespace rtl
