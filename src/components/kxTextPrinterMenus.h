// The designer menu of TppLabelTekstowy: the label menu plus a submenu that picks the pitch
// sent before the text.
//
// The submenu is the item "PM_ZnakiSterPrzed" ("Znaki sterujące", sort key 30); its five
// checkable items are menu items owned by it, in pitch order, each tagged with its code's
// ordinal (TMenuItem10CPI .. TMenuItem20CPI). Choosing one makes its pitch the only one in
// ZnakiSterujacePrzed; bold and italic codes stay, and no change notification is sent.
#pragma once

#include <vector>

#include "components/TppPopupMenu.h"

class TppLabelTekstowyPopupMenu : public engine::TppLabelPopupMenu
{
    RTL_CLASS(TppLabelTekstowyPopupMenu)
  public:
    explicit TppLabelTekstowyPopupMenu(rtl::TComponent *owner);

    // The submenu's items in pitch order (empty before the menu was first opened).
    std::vector<engine::TppMenuItem *> PitchItems() const;

  protected:
    void DoPopup(rtl::TObject *sender) override;
    void CreateMenuItems() override;
};
