// Designer popup menus: items, their order and the component they act on.
#include "components/TppPopupMenu.h"

#include <algorithm>

#include "rtl/casemap.h"
#include "rtl/exceptions.h"

namespace engine
{

// Builds a designer menu once and rebinds it to a report component each time it opens. Popup
// records the component, has CreateMenuItems fill the sorted item list on the first call, then
// runs DoPopup, where derived menus look items up by name and attach toggle handlers. Derived
// overrides call the inherited version first, so base items exist and are bound before the
// additions. The menu and its component are tied by free notifications, which is how the stored
// pointer is cleared when the component goes away.
RTL_DEFINE_CLASS(TppMenuItem, rtl::TComponent, u"ppPopupMenus", nullptr)
RTL_DEFINE_CLASS(TppPopupMenu, rtl::TComponent, u"ppPopupMenus", nullptr)
RTL_DEFINE_CLASS(TppComponentPopupMenu, TppPopupMenu, u"ppPopupMenus", nullptr)
RTL_DEFINE_CLASS(TppLabelPopupMenu, TppComponentPopupMenu, u"ppPopupMenus", nullptr)
RTL_DEFINE_CLASS(TppMemoPopupMenu, TppComponentPopupMenu, u"ppPopupMenus", nullptr)

TppMenuItem::TppMenuItem(rtl::TComponent *owner) : rtl::TComponent(owner) {}

void TppMenuItem::Click()
{
    // Testing OnClick matters because calling an empty std::function throws.
    if (m_enabled && OnClick)
        OnClick(this);
}

TppPopupMenu::TppPopupMenu(rtl::TComponent *owner) : rtl::TComponent(owner) {}

TppPopupMenu::~TppPopupMenu()
{
    // Without this the component would keep a destroyed menu on its notification list.
    if (m_component)
        m_component->RemoveFreeNotification(this);
}

void TppPopupMenu::Popup(TppComponent *component)
{
    // Reopening on the same component keeps the existing registration. On a change the old
    // component is released first, so the menu listens to one component at a time.
    if (component != m_component) {
        if (m_component)
            m_component->RemoveFreeNotification(this);
        m_component = component;
        if (component)
            component->FreeNotification(this);
    }
    if (!m_built) {
        // Items last for the menu's lifetime: opening it on another component rebinds them but
        // does not rebuild them.
        m_built = true;
        CreateMenuItems();
    }
    // Runs on every opening, even for the same component, so check marks follow property changes
    // made in between.
    DoPopup(this);
}

TppMenuItem *TppPopupMenu::Items(int32_t index) const
{
    if (index < 0 || index >= ItemCount())
        rtl::raiseListIndexError(index);
    return m_items[size_t(index)];
}

TppMenuItem *TppPopupMenu::ItemByName(std::u16string_view name) const
{
    // Case is ignored and the first match in menu order wins. Only items added through AddItem are
    // searched, not those owned by a submenu item.
    for (TppMenuItem *item : m_items)
        if (rtl::CompareText(item->Name(), name) == 0)
            return item;
    return nullptr;
}

TppMenuItem *TppPopupMenu::AddItem(int32_t sortKey, const rtl::String &name,
                                   const rtl::String &caption, bool checkable)
{
    // The menu owns the item as its component; m_items only keeps the order.
    auto *item = new TppMenuItem(this);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetSortKey(sortKey);
    item->SetCheckable(checkable);
    // upper_bound finds the place after equal keys: with keys 10, 20, 20 a new 20 goes last, while
    // a 15 goes to index 1.
    auto at =
        std::upper_bound(m_items.begin(), m_items.end(), sortKey,
                         [](int32_t key, const TppMenuItem *i) { return key < i->SortKey(); });
    m_items.insert(at, item);
    return item;
}

void TppPopupMenu::Notification(rtl::TComponent *component, rtl::TOperation operation)
{
    rtl::TComponent::Notification(component, operation);
    if (operation != rtl::opRemove)
        return;
    if (component == m_component)
        m_component = nullptr;
    // The freed component may be one of the items; the pointer is dropped so the list never holds
    // a dead one. For other components this changes nothing.
    m_items.erase(std::remove(m_items.begin(), m_items.end(), component), m_items.end());
}

namespace
{

// Binds a checkable item to a Boolean property of the menu's component.
template <class C>
void bindToggle(TppPopupMenu *menu, std::u16string_view itemName, bool (C::*get)() const,
                void (C::*set)(bool))
{
    TppMenuItem *item = menu->ItemByName(itemName);
    auto *c = dynamic_cast<C *>(menu->Component());
    if (!item || !c)
        return;
    item->SetChecked((c->*get)());
    item->OnClick = [c, item, get, set](rtl::TObject *) {
        (c->*set)(!(c->*get)());
        // Read back from the component instead of assumed, so the mark shows the value the setter
        // really left.
        item->SetChecked((c->*get)());
    };
}

} // namespace

TppComponentPopupMenu::TppComponentPopupMenu(rtl::TComponent *owner) : TppPopupMenu(owner) {}

void TppComponentPopupMenu::CreateMenuItems()
{
    AddItem(10, rtl::String(u"PM_Visible"), rtl::String(u"Widoczny"), true);
}

void TppComponentPopupMenu::DoPopup(rtl::TObject *sender)
{
    TppPopupMenu::DoPopup(sender);
    bindToggle<TppComponent>(this, u"PM_Visible", &TppComponent::Visible,
                             &TppComponent::SetVisible);
}

TppLabelPopupMenu::TppLabelPopupMenu(rtl::TComponent *owner) : TppComponentPopupMenu(owner) {}

void TppLabelPopupMenu::CreateMenuItems()
{
    TppComponentPopupMenu::CreateMenuItems();
    // Equal keys keep call order, so AutoSize stays above Transparent, and both follow Visible
    // with key 10.
    AddItem(20, rtl::String(u"PM_AutoSize"), rtl::String(u"Autodopasowanie"), true);
    AddItem(20, rtl::String(u"PM_Transparent"), rtl::String(u"Przezroczysty"), true);
}

void TppLabelPopupMenu::DoPopup(rtl::TObject *sender)
{
    TppComponentPopupMenu::DoPopup(sender);
    bindToggle<TppComponent>(this, u"PM_AutoSize", &TppComponent::AutoSize,
                             &TppComponent::SetAutoSize);
    bindToggle<TppComponent>(this, u"PM_Transparent", &TppComponent::Transparent,
                             &TppComponent::SetTransparent);
}

TppMemoPopupMenu::TppMemoPopupMenu(rtl::TComponent *owner) : TppComponentPopupMenu(owner) {}

void TppMemoPopupMenu::CreateMenuItems()
{
    TppComponentPopupMenu::CreateMenuItems();
    AddItem(20, rtl::String(u"PM_Stretch"), rtl::String(u"Rozciąganie"), true);
    AddItem(20, rtl::String(u"PM_Transparent"), rtl::String(u"Przezroczysty"), true);
}

void TppMemoPopupMenu::DoPopup(rtl::TObject *sender)
{
    TppComponentPopupMenu::DoPopup(sender);
    bindToggle<TppComponent>(this, u"PM_Stretch", &TppComponent::Stretch,
                             &TppComponent::SetStretch);
    bindToggle<TppComponent>(this, u"PM_Transparent", &TppComponent::Transparent,
                             &TppComponent::SetTransparent);
}

} // namespace engine
