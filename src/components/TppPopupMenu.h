// The designer's popup menus of report components: the least the library's menus build on.
//
// A menu is created for a component class through TppPopupMenuManager; the designer calls
// Popup(component) each time it opens the menu on a component: the items are built once
// (CreateMenuItems, which derived menus extend after calling the inherited one), then DoPopup
// binds them to that component. Items are ordered by their sort key (insertion order among
// equal keys); Click() runs an item's handler as choosing it in the designer would.
//
// These belong with the engine's designer registries (engine/registry) and live here only
// until the designer lands there.
#pragma once

#include <functional>
#include <vector>

#include "engine/report/TppComponent.h"
#include "rtl/tcomponent.h"

namespace engine
{

class TppPopupMenu;

class TppMenuItem : public rtl::TComponent
{
    RTL_CLASS(TppMenuItem)
  public:
    explicit TppMenuItem(rtl::TComponent *owner);

    const rtl::String &Caption() const { return m_caption; }
    void SetCaption(const rtl::String &v) { m_caption = v; }
    int32_t SortKey() const { return m_sortKey; }
    void SetSortKey(int32_t v) { m_sortKey = v; }
    bool Checkable() const { return m_checkable; }
    void SetCheckable(bool v) { m_checkable = v; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool v) { m_checked = v; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }

    std::function<void(rtl::TObject *sender)> OnClick;
    // Runs OnClick (nothing when unbound or disabled).
    void Click();

  private:
    rtl::String m_caption;
    int32_t m_sortKey = 0;
    bool m_checkable = false;
    bool m_checked = false;
    bool m_enabled = true;
};

class TppPopupMenu : public rtl::TComponent
{
    RTL_CLASS(TppPopupMenu)
  public:
    explicit TppPopupMenu(rtl::TComponent *owner);
    ~TppPopupMenu() override;

    // The component the menu was last opened for (null before the first Popup).
    TppComponent *Component() const { return m_component; }
    // Opens the menu for a component: builds the items on first use, then DoPopup(this).
    void Popup(TppComponent *component);

    // Items in menu order.
    int32_t ItemCount() const { return int32_t(m_items.size()); }
    TppMenuItem *Items(int32_t index) const;                 // EListError on a bad index
    TppMenuItem *ItemByName(std::u16string_view name) const; // null when absent

  protected:
    virtual void CreateMenuItems() {}
    virtual void DoPopup(rtl::TObject *sender) { (void)sender; }
    TppMenuItem *AddItem(int32_t sortKey, const rtl::String &name, const rtl::String &caption,
                         bool checkable);
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;

  private:
    TppComponent *m_component = nullptr;
    bool m_built = false;
    std::vector<TppMenuItem *> m_items; // owned as components of the menu
};

// Items of every component: "Visible" (checkable).
class TppComponentPopupMenu : public TppPopupMenu
{
    RTL_CLASS(TppComponentPopupMenu)
  public:
    explicit TppComponentPopupMenu(rtl::TComponent *owner);

  protected:
    void CreateMenuItems() override;
    void DoPopup(rtl::TObject *sender) override;
};

// Adds "AutoSize" and "Transparent" (checkable).
class TppLabelPopupMenu : public TppComponentPopupMenu
{
    RTL_CLASS(TppLabelPopupMenu)
  public:
    explicit TppLabelPopupMenu(rtl::TComponent *owner);

  protected:
    void CreateMenuItems() override;
    void DoPopup(rtl::TObject *sender) override;
};

// Adds "Stretch" and "Transparent" (checkable).
class TppMemoPopupMenu : public TppComponentPopupMenu
{
    RTL_CLASS(TppMemoPopupMenu)
  public:
    explicit TppMemoPopupMenu(rtl::TComponent *owner);

  protected:
    void CreateMenuItems() override;
    void DoPopup(rtl::TObject *sender) override;
};

} // namespace engine
