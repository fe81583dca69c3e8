// Registration of the check boxes, the prompted components and their designer menus.
#include "components/LibraryComponents.h"

#include "components/RBKomponenty.h"
#include "components/RBKomponentyMenus.h"
#include "components/TppKwotaSlownie.h"
#include "components/myChkBox.h"
#include "engine/registry/ComponentRegistry.h"
#include "engine/registry/TppPopupMenuManager.h"
#include "rtl/classregistry.h"

namespace
{

// Guards both functions below: it is true from the start of a registration until the start of the
// matching removal, so repeated calls of either one do nothing.
bool g_registered = false;

template <class Menu> rtl::TComponent *createMenu(rtl::TComponent *owner)
{
    return new Menu(owner);
}

// Ties a designer menu to its component class. Each instantiation passes its own createMenu<Menu>,
// a plain function pointer that builds exactly that menu type for a given owner.
template <class Component, class Menu> void registerMenu()
{
    engine::TppPopupMenuManager::RegisterMenuClass(Component::staticClass(), Menu::staticClass(),
                                                   &createMenu<Menu>);
}

} // namespace

void RegisterLibraryComponents()
{
    if (g_registered)
        return;
    // Set before the first registration, so if one of them throws, UnregisterLibraryComponents
    // still runs its whole sequence.
    g_registered = true;
    const rtl::String kStandard(u"Standard Components");
    const rtl::String kData(u"Data Components");

    engine::RegisterComponent<TmyCheckBox>(kStandard, 10, rtl::String(u"CheckBox"));
    engine::RegisterComponent<TmyDBCheckBox>(kData, 10, rtl::String(u"DBCheckBox"));

    engine::RegisterComponent<TppLabelAsk>(kStandard, 12, rtl::String(u"Pytaj o tekst"));
    engine::RegisterComponent<TppMemoAsk>(kStandard, 13, rtl::String(u"Pytaj o notatki"));
    engine::RegisterComponent<TppCheckBoxAsk>(kStandard, 14, rtl::String(u"Pytaj o check"));
    engine::RegisterComponent<TppDataAsk>(kStandard, 15, rtl::String(u"Pytaj o datę"));
    engine::RegisterComponent<TppGetFiltrValue>(kStandard, 18,
                                                rtl::String(u"Podaj wartość filtra"));

    // Only the five prompted components get a menu here; the two check boxes have none, so a new
    // pair added here also needs its UnregisterMenuClass call below.
    registerMenu<TppLabelAsk, TppLabelAskPopupMenu>();
    registerMenu<TppMemoAsk, TppMemoAskPopupMenu>();
    registerMenu<TppCheckBoxAsk, TppCheckBoxAskPopupMenu>();
    registerMenu<TppDataAsk, TppDataAskPopupMenu>();
    registerMenu<TppGetFiltrValue, TppGetFiltrValuePopupMenu>();

    KwotaSlownie::RegisterComponents();
}

// Undoes the registration in reverse order: KwotaSlownie first, then the menus, then the component
// classes. After it the flag is clear and RegisterLibraryComponents can run again.
void UnregisterLibraryComponents()
{
    if (!g_registered)
        return;
    g_registered = false;
    KwotaSlownie::UnregisterComponents();
    // The component class alone identifies the entry to remove; the menu class is not needed.
    engine::TppPopupMenuManager::UnregisterMenuClass(TppGetFiltrValue::staticClass());
    engine::TppPopupMenuManager::UnregisterMenuClass(TppDataAsk::staticClass());
    engine::TppPopupMenuManager::UnregisterMenuClass(TppCheckBoxAsk::staticClass());
    engine::TppPopupMenuManager::UnregisterMenuClass(TppMemoAsk::staticClass());
    engine::TppPopupMenuManager::UnregisterMenuClass(TppLabelAsk::staticClass());

    // The list runs from the last class registered to the first, and each class leaves the
    // engine's registry before the rtl one.
    for (const KxClassDescriptor *cls :
         {TppGetFiltrValue::staticClass(), TppDataAsk::staticClass(), TppCheckBoxAsk::staticClass(),
          TppMemoAsk::staticClass(), TppLabelAsk::staticClass(), TmyDBCheckBox::staticClass(),
          TmyCheckBox::staticClass()}) {
        engine::UnregisterComponent(cls);
        rtl::UnRegisterClass(cls);
    }
}
