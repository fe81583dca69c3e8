// Designer popup menus of the prompted components: the question and date-format items.
#include "components/RBKomponentyMenus.h"

#include <cstring>

#include "bridge/kxGlobal.h"
#include "components/RBKomponenty.h"

namespace RBKomponenty::detail
{
namespace
{

constexpr int32_t kItemSortKey = 30;

// Lets the host edit a short text under a prompt: a length-prefixed buffer of 255 bytes,
// edited in place. A host without the procedure leaves the buffer as it was.
rtl::AnsiString editShortText(const rtl::AnsiString &current, const rtl::String &prompt)
{
    uint8_t buffer[1 + kMaxAskLength] = {};
    const std::string_view text = current.view().substr(0, size_t(kMaxAskLength));
    buffer[0] = uint8_t(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
    kxGlobal::PodajTekstAsk(buffer, kxrb::Text(prompt.view()));
    return rtl::AnsiString(std::string_view(reinterpret_cast<const char *>(buffer + 1), buffer[0]));
}

// Binds "PM_Tekst" to the question of the menu's component (of class C).
template <class C> void bindQuestionItem(engine::TppPopupMenu *menu)
{
    engine::TppMenuItem *item = menu->ItemByName(u"PM_Tekst");
    auto *c = dynamic_cast<C *>(menu->Component());
    if (!item || !c)
        return;
    item->OnClick = [c, item](rtl::TObject *) {
        // The getter, so that an unset question is offered (and kept) as the designer name.
        c->SetTekstAsk(editShortText(c->TekstAsk(), item->Caption()));
    };
}

} // namespace
} // namespace RBKomponenty::detail

namespace
{
namespace d = RBKomponenty::detail;
const rtl::String kQuestionCaption(u"Tekst pytania");
} // namespace

RTL_DEFINE_CLASS(TppLabelAskPopupMenu, engine::TppLabelPopupMenu, u"RBKomponenty", nullptr)
RTL_DEFINE_CLASS(TppMemoAskPopupMenu, engine::TppMemoPopupMenu, u"RBKomponenty", nullptr)
RTL_DEFINE_CLASS(TppCheckBoxAskPopupMenu, engine::TppComponentPopupMenu, u"RBKomponenty", nullptr)
RTL_DEFINE_CLASS(TppDataAskPopupMenu, engine::TppLabelPopupMenu, u"RBKomponenty", nullptr)
RTL_DEFINE_CLASS(TppGetFiltrValuePopupMenu, engine::TppLabelPopupMenu, u"RBKomponenty", nullptr)

TppLabelAskPopupMenu::TppLabelAskPopupMenu(rtl::TComponent *owner)
    : engine::TppLabelPopupMenu(owner)
{
}

void TppLabelAskPopupMenu::DoPopup(rtl::TObject *sender)
{
    engine::TppLabelPopupMenu::DoPopup(sender);
    d::bindQuestionItem<TppLabelAsk>(this);
}

void TppLabelAskPopupMenu::CreateMenuItems()
{
    engine::TppLabelPopupMenu::CreateMenuItems();
    AddItem(d::kItemSortKey, rtl::String(u"PM_Tekst"), kQuestionCaption, false);
}

TppMemoAskPopupMenu::TppMemoAskPopupMenu(rtl::TComponent *owner) : engine::TppMemoPopupMenu(owner)
{
}

void TppMemoAskPopupMenu::DoPopup(rtl::TObject *sender)
{
    engine::TppMemoPopupMenu::DoPopup(sender);
    d::bindQuestionItem<TppMemoAsk>(this);
}

void TppMemoAskPopupMenu::CreateMenuItems()
{
    engine::TppMemoPopupMenu::CreateMenuItems();
    AddItem(d::kItemSortKey, rtl::String(u"PM_Tekst"), kQuestionCaption, false);
}

TppCheckBoxAskPopupMenu::TppCheckBoxAskPopupMenu(rtl::TComponent *owner)
    : engine::TppComponentPopupMenu(owner)
{
}

void TppCheckBoxAskPopupMenu::DoPopup(rtl::TObject *sender)
{
    engine::TppComponentPopupMenu::DoPopup(sender);
    d::bindQuestionItem<TppCheckBoxAsk>(this);
}

void TppCheckBoxAskPopupMenu::CreateMenuItems()
{
    engine::TppComponentPopupMenu::CreateMenuItems();
    AddItem(d::kItemSortKey, rtl::String(u"PM_Tekst"), kQuestionCaption, false);
}

TppDataAskPopupMenu::TppDataAskPopupMenu(rtl::TComponent *owner) : engine::TppLabelPopupMenu(owner)
{
}

void TppDataAskPopupMenu::DoPopup(rtl::TObject *sender)
{
    engine::TppLabelPopupMenu::DoPopup(sender);
    d::bindQuestionItem<TppDataAsk>(this);
    engine::TppMenuItem *item = ItemByName(u"PM_Format");
    auto *c = dynamic_cast<TppDataAsk *>(Component());
    if (!item || !c)
        return;
    item->OnClick = [c, item](rtl::TObject *) {
        c->SetFormatDaty(d::editShortText(c->FormatDaty(), item->Caption()));
    };
}

void TppDataAskPopupMenu::CreateMenuItems()
{
    engine::TppLabelPopupMenu::CreateMenuItems();
    AddItem(d::kItemSortKey, rtl::String(u"PM_Tekst"), kQuestionCaption, false);
    AddItem(d::kItemSortKey, rtl::String(u"PM_Format"), rtl::String(u"Format daty"), false);
}

TppGetFiltrValuePopupMenu::TppGetFiltrValuePopupMenu(rtl::TComponent *owner)
    : engine::TppLabelPopupMenu(owner)
{
}

void TppGetFiltrValuePopupMenu::DoPopup(rtl::TObject *sender)
{
    engine::TppLabelPopupMenu::DoPopup(sender);
    d::bindQuestionItem<TppGetFiltrValue>(this);
}

void TppGetFiltrValuePopupMenu::CreateMenuItems()
{
    engine::TppLabelPopupMenu::CreateMenuItems();
    // Here the item edits the name of the search field whose value the component prints.
    AddItem(d::kItemSortKey, rtl::String(u"PM_Tekst"), rtl::String(u"Nazwa pola"), false);
}
