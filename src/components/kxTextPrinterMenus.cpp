// Designer menu of TppLabelTekstowy: the pitch submenu.
#include "components/kxTextPrinterMenus.h"

#include <iterator>

#include "components/kxTextPrinter.h"

namespace kxTextPrinter::detail
{
namespace
{

// Adds a submenu to the text label's designer menu where one printer pitch is picked, as with
// radio buttons. CreateMenuItems makes one item per pitch and stores the pitch in its tag; DoPopup
// sets the check marks from the label's set and binds the clicks. A click passes the tag to
// choosePitch, which writes the changed set back to the label, and then all marks are refreshed.
// The tag serves both as a code ordinal and as an index into this table, so the table's order must
// match the ordinals.
constexpr TZnakiSterujace kPitches[] = {zs10CPI, zs12CPI, zs15CPI, zs17CPI, zs20CPI};

// Runs parallel to kPitches: the entry at an index names the pitch at the same index, so both
// tables must change together.
const struct {
    const char16_t *name;
    const char16_t *caption;
} kPitchItems[] = {
    {u"TMenuItem10CPI", u"10 CPI"}, {u"TMenuItem12CPI", u"12 CPI"}, {u"TMenuItem15CPI", u"15 CPI"},
    {u"TMenuItem17CPI", u"17 CPI"}, {u"TMenuItem20CPI", u"20 CPI"},
};
// Catches a table that grew alone, but not entries in a different order.
static_assert(std::size(kPitchItems) == std::size(kPitches));

// Makes the item's pitch the only pitch of the set; everything else in it stays.
void choosePitch(TppLabelTekstowy *label, intptr_t tag)
{
    // The tag indexes kPitches below, so values outside the table are ignored.
    if (tag < 0 || tag >= intptr_t(std::size(kPitches)))
        return;
    TZnakiSterujaceSet codes = label->ZnakiSterujacePrzed();
    // Clearing all pitches first keeps the choice single: {zs10CPI, zsBoldOn} with zs17CPI chosen
    // becomes {zs17CPI, zsBoldOn}.
    for (TZnakiSterujace pitch : kPitches)
        codes.exclude(pitch);
    codes.include(kPitches[tag]);
    label->SetZnakiSterujacePrzed(codes);
}

} // namespace
} // namespace kxTextPrinter::detail

namespace
{
namespace d = kxTextPrinter::detail;
} // namespace

RTL_DEFINE_CLASS(TppLabelTekstowyPopupMenu, engine::TppLabelPopupMenu, u"RBKomponenty", nullptr)

TppLabelTekstowyPopupMenu::TppLabelTekstowyPopupMenu(rtl::TComponent *owner)
    : engine::TppLabelPopupMenu(owner)
{
}

void TppLabelTekstowyPopupMenu::CreateMenuItems()
{
    engine::TppLabelPopupMenu::CreateMenuItems();
    // Key 30 puts the submenu below the inherited items, whose keys are 10 and 20. It is not
    // checkable itself.
    engine::TppMenuItem *submenu =
        AddItem(30, rtl::String(u"PM_ZnakiSterPrzed"), rtl::String(u"Znaki sterujące"), false);
    for (size_t i = 0; i < std::size(d::kPitchItems); ++i) {
        // Owned by the submenu item, not the menu, so the menu's ItemByName does not find it;
        // PitchItems does.
        auto *item = new engine::TppMenuItem(submenu);
        item->SetName(rtl::String(d::kPitchItems[i].name));
        item->SetCaption(rtl::String(d::kPitchItems[i].caption));
        item->SetCheckable(true);
        item->SetTag(intptr_t(d::kPitches[i]));
    }
}

std::vector<engine::TppMenuItem *> TppLabelTekstowyPopupMenu::PitchItems() const
{
    std::vector<engine::TppMenuItem *> items;
    engine::TppMenuItem *submenu = ItemByName(u"PM_ZnakiSterPrzed");
    // Before the first Popup has built the items there is no submenu, and the list is empty.
    if (!submenu)
        return items;
    for (int i = 0; i < submenu->ComponentCount(); ++i)
        if (auto *item = dynamic_cast<engine::TppMenuItem *>(submenu->Components(i)))
            items.push_back(item);
    return items;
}

void TppLabelTekstowyPopupMenu::DoPopup(rtl::TObject *sender)
{
    engine::TppLabelPopupMenu::DoPopup(sender);
    auto *label = dynamic_cast<TppLabelTekstowy *>(Component());
    for (engine::TppMenuItem *item : PitchItems()) {
        // When the menu's component is not a text label, every pitch shows unchecked and a click
        // does nothing.
        item->SetChecked(label &&
                         label->ZnakiSterujacePrzed().contains(TZnakiSterujace(item->Tag())));
        // The component is looked up at the click, so a label freed meanwhile is never used.
        item->OnClick = [this](rtl::TObject *clicked) {
            auto *current = dynamic_cast<TppLabelTekstowy *>(Component());
            auto *chosen = dynamic_cast<engine::TppMenuItem *>(clicked);
            if (!current || !chosen)
                return;
            d::choosePitch(current, chosen->Tag());
            // The menu stays true to the set while it is open.
            for (engine::TppMenuItem *other : PitchItems())
                other->SetChecked(
                    current->ZnakiSterujacePrzed().contains(TZnakiSterujace(other->Tag())));
        };
    }
}
