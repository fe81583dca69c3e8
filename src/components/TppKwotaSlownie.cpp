// Amount in words: text production, the short form's word table, the two properties, the
// designer menus and the registration.
#include "components/TppKwotaSlownie.h"

#include <string>
#include <vector>

#include "bridge/kxGlobal.h"
#include "engine/registry/ComponentRegistry.h"
#include "engine/registry/TppPopupMenuManager.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/streaming/PropertyTypes.h"
#include "rtl/classregistry.h"

namespace KwotaSlownie::detail
{
namespace
{

// Amounts are integers with four implied decimals, so 12.34 is held as 123400. ShortForm divides
// by this to split off the whole part.
constexpr int64_t kCurrencyScale = 10000;

// Word of a character of the whole part in the short form; null for a character not in the
// table.
const char16_t *digitWord(char c, TJezykSlownie language)
{
    // Both tables are indexed by the digit's value, so entry order matters: '7' - '0' is 7 and
    // gives "sie*" or "seven*". The range check below must stay ahead of the lookup, because a
    // character outside '0'..'9' would index past the ten entries.
    static const char16_t *const kPolish[] = {u"zer*", u"jed*", u"dwa*", u"trz*", u"czt*",
                                              u"pię*", u"sze*", u"sie*", u"osi*", u"dzi*"};
    static const char16_t *const kEnglish[] = {u"zero*", u"one*", u"two*",   u"three*", u"four*",
                                               u"five*", u"six*", u"seven*", u"eight*", u"nine*"};
    // A minus sign is worded the same in both languages, so a whole part of -12 in Polish becomes
    // "- jed*dwa*".
    if (c == '-')
        return u"- ";
    if (c < '0' || c > '9')
        return nullptr;
    // Any language other than jsAngielski falls back to the Polish table.
    return language == jsAngielski ? kEnglish[c - '0'] : kPolish[c - '0'];
}

// FormatSlownie as a one-byte set: the streaming layer writes it by the member names
// registered for it.
template <class C> struct FormatProperty {
    // The raw pointer addresses exactly one byte, matching the kxtByte type under which describe()
    // publishes the property.
    static void KXRB_CALL get(void *self, void *raw)
    {
        *static_cast<uint8_t *>(raw) = kxrb::detail::self<C>(self)->FormatSlownie().bits;
    }
    static void KXRB_CALL set(void *self, const void *raw)
    {
        // Goes through the notifying setter, so a value equal to the current one is dropped and a
        // different one raises the change notifications.
        kxrb::detail::self<C>(self)->SetFormatSlownie(
            TFormatSlownieSet::fromBits(*static_cast<const uint8_t *>(raw)));
    }
};

// Shared by both component classes, which have no common base for these properties; it relies only
// on C having getters and setters of the same names.
template <class C> void describe(kxrb::ClassBuilder &b)
{
    b.property(u"FormatSlownie", kxtByte, &FormatProperty<C>::get, &FormatProperty<C>::set);
    engine::publish<&C::JezykSlownie, &C::SetJezykSlownie>(b, u"JezykSlownie");
}

// Common body of both SetFormatSlownie setters. It stores through SetFormatSlownieQuietly, because
// calling SetFormatSlownie here would lead straight back into this function.
template <class C> void setFormat(C &c, TFormatSlownieSet value)
{
    if (c.FormatSlownie() == value)
        return;
    // BeforePropertyChange has to run while the component still holds the old value, and
    // PropertyChange only after the new one is stored. An unchanged value has already returned
    // above, so it raises neither.
    c.BeforePropertyChange(u"FormatSlownie");
    c.SetFormatSlownieQuietly(value);
    c.PropertyChange();
    c.InvalidateDesignControl();
}

// Same sequence as setFormat, but the value is written through a reference. The field passed in
// must be c's own language member, otherwise the comparison and the notification would concern
// different state.
template <class C> void setLanguage(C &c, TJezykSlownie value, TJezykSlownie &field)
{
    if (field == value)
        return;
    c.BeforePropertyChange(u"JezykSlownie");
    field = value;
    c.PropertyChange();
    c.InvalidateDesignControl();
}

// The menu's submenu items: a submenu's entries are components of its item.
engine::TppMenuItem *addSubItem(engine::TppMenuItem *submenu, const char16_t *name,
                                const char16_t *caption)
{
    // The submenu item is passed as owner, which is what lets subItem find the entry later through
    // FindComponent on that item.
    auto *item = new engine::TppMenuItem(submenu);
    item->SetName(rtl::String(name));
    item->SetCaption(rtl::String(caption));
    item->SetCheckable(true);
    return item;
}

// Fills the two submenus of a menu.
void addMenuItems(engine::TppMenuItem *format, engine::TppMenuItem *language)
{
    // These names are keys, not just labels: bindItems looks the entries up by them and the click
    // handler branches on them, so a rename must be made in all three places.
    addSubItem(format, u"TMenuItemBEZ", u"Bez symbolu waluty (zł/gr)");
    addSubItem(format, u"TMenuItemSKROT", u"Postać skrótowa");
    addSubItem(language, u"TMenuItemJEZYKPL", u"Polski");
    addSubItem(language, u"TMenuItemJEZYKANG", u"Angielski");
}

// Two-step lookup, first the submenu in the menu, then the entry among the submenu's components.
// Gives null when either is absent or the entry is not a menu item.
engine::TppMenuItem *subItem(engine::TppPopupMenu &menu, std::u16string_view submenu,
                             std::u16string_view name)
{
    engine::TppMenuItem *parent = menu.ItemByName(submenu);
    if (!parent)
        return nullptr;
    return dynamic_cast<engine::TppMenuItem *>(parent->FindComponent(name));
}

// Binds the four items to the menu's component (of class C) and sets their check marks.
template <class C> void bindItems(engine::TppPopupMenu &menu)
{
    // Binding is all or nothing: if the component is not a C or one of the four items is missing,
    // no handler is attached and no check mark is touched.
    auto *c = dynamic_cast<C *>(menu.Component());
    engine::TppMenuItem *bez = subItem(menu, u"PM_FormatKwoty", u"TMenuItemBEZ");
    engine::TppMenuItem *skrot = subItem(menu, u"PM_FormatKwoty", u"TMenuItemSKROT");
    engine::TppMenuItem *pl = subItem(menu, u"PM_Jezyk", u"TMenuItemJEZYKPL");
    engine::TppMenuItem *ang = subItem(menu, u"PM_Jezyk", u"TMenuItemJEZYKANG");
    if (!c || !bez || !skrot || !pl || !ang)
        return;
    // One handler serves all four items and tells them apart by the sender's name. It holds the
    // component pointer taken at this popup; each DoPopup binds again to the menu's current
    // component.
    auto onClick = [c](rtl::TObject *sender) {
        auto *item = dynamic_cast<engine::TppMenuItem *>(sender);
        if (!item)
            return;
        // Each item toggles its own check mark; the handler then acts on the new state.
        item->SetChecked(!item->Checked());
        const bool checked = item->Checked();
        const rtl::String &name = item->Name();
        // The format items edit the set without notification: the designer shows the new
        // form at its next redraw.
        if (name == u"TMenuItemBEZ" || name == u"TMenuItemSKROT") {
            const bool bezItem = name == u"TMenuItemBEZ";
            // Each format item switches between two opposite members. Checking TMenuItemBEZ gives
            // on = fsBezZlGr and off = fsZlGr, unchecking it swaps them; TMenuItemSKROT does the
            // same with fsSkrot and fsPelny.
            const TFormatSlownie on =
                bezItem ? (checked ? fsBezZlGr : fsZlGr) : (checked ? fsSkrot : fsPelny);
            const TFormatSlownie off =
                bezItem ? (checked ? fsZlGr : fsBezZlGr) : (checked ? fsPelny : fsSkrot);
            // Works on a copy and changes only one pair, so the other pair keeps its setting.
            // Excluding one member and including its opposite leaves exactly one of the two in the
            // set.
            TFormatSlownieSet s = c->FormatSlownie();
            s.exclude(off);
            s.include(on);
            c->SetFormatSlownieQuietly(s);
        } else if (name == u"TMenuItemJEZYKPL") {
            // Only checking a language item changes the component. Clicking the already checked
            // one clears its mark but leaves the language alone, and the next popup sets the marks
            // from the component again.
            if (checked)
                c->SetJezykSlownie(jsPolski);
        } else if (name == u"TMenuItemJEZYKANG") {
            if (checked)
                c->SetJezykSlownie(jsAngielski);
        }
    };
    for (engine::TppMenuItem *item : {bez, skrot, pl, ang})
        item->OnClick = onClick;
    // The marks are derived from the component at every popup, not remembered by the menu, so
    // changes made elsewhere show up as well.
    bez->SetChecked(c->FormatSlownie().contains(fsBezZlGr));
    skrot->SetChecked(c->FormatSlownie().contains(fsSkrot));
    pl->SetChecked(c->JezykSlownie() == jsPolski);
    ang->SetChecked(c->JezykSlownie() == jsAngielski);
}

bool g_registered = false;

// Factory with the plain function signature the menu manager takes; one instance is generated for
// each menu class and its address is handed over at registration.
template <class Menu> rtl::TComponent *createMenu(rtl::TComponent *owner)
{
    return new Menu(owner);
}

} // namespace
} // namespace KwotaSlownie::detail

namespace
{
namespace d = KwotaSlownie::detail;
} // namespace

// Spells the whole part digit by digit and leaves the hundredths as figures. For 1234.56 in Polish
// with currency the result is "jed*dwa*trz*czt*zł*  56/100 gr.", with two spaces before the
// figures: one ends the currency word, one is added in either case.
rtl::String KwotaSlownie::ShortForm(int64_t amount, bool withCurrency, TJezykSlownie language)
{
    // The whole part keeps all its digits even beyond the 32-bit range, where a shorter
    // integer would print a different number.
    const int64_t whole = amount / d::kCurrencyScale; // truncates toward zero
    // The last two of the four decimals are cut off, not rounded: 12345678 (1234.5678) leaves 5678
    // after the whole part, and 5678 / 100 is 56.
    const int64_t hundredths = (amount - whole * d::kCurrencyScale) / 100;
    std::u16string out;
    for (char c : std::to_string(whole))
        if (const char16_t *word = d::digitWord(c, language))
            out += word;
    if (withCurrency)
        out += language == jsAngielski ? u"zl* " : u"zł* ";
    out += u" ";
    for (char c : std::to_string(hundredths))
        out += char16_t(c);
    out += u"/100";
    if (withCurrency)
        out += u" gr.";
    return rtl::String(out);
}

rtl::String KwotaSlownie::AmountText(const rtl::String &baseText, TFormatSlownieSet format,
                                     TJezykSlownie language)
{
    // An empty text stays empty and never reaches the host's conversion.
    if (baseText.isEmpty())
        return rtl::String();
    KxCurrency amount = 0;
    // Only the conversion is guarded. Widening the block over the wording calls below would hide
    // their errors behind the unworded text.
    try {
        amount = kxGlobal::StrStToCurr(kxrb::Text(baseText.view()));
    } catch (...) {
        // Whatever the host raises for a text that is not an amount, the text prints as it
        // stands: a caption such as "do zapłaty" is not an error of the report.
        return baseText;
    }
    // Only fsBezZlGr and fsSkrot are consulted. A set lacking both members of a pair therefore
    // prints with currency and in the full wording.
    const bool withCurrency = !format.contains(fsBezZlGr);
    if (format.contains(fsSkrot))
        return ShortForm(amount, withCurrency, language);
    // Errors of the wording procedures themselves go to the engine, like any host error.
    const kxrb::Text words = language == jsAngielski
                                 ? kxGlobal::SlownieAng(withCurrency, false, 0, amount, 0, true)
                                 : kxGlobal::Slownie(withCurrency, false, 0, amount, 0);
    return rtl::String(words.view());
}

RTL_DEFINE_CLASS(TppKwotaSlownie, engine::TppLabel, u"RBKomponenty",
                 [](kxrb::ClassBuilder &b) { d::describe<TppKwotaSlownie>(b); })
RTL_DEFINE_CLASS(TppDBKwotaSlownie, engine::TppDBText, u"RBKomponenty",
                 [](kxrb::ClassBuilder &b) { d::describe<TppDBKwotaSlownie>(b); })
RTL_DEFINE_CLASS(TppKwotaSlowniePopupMenu, engine::TppLabelPopupMenu, u"RBKomponenty", nullptr)
RTL_DEFINE_CLASS(TppDBKwotaSlowniePopupMenu, engine::TppLabelPopupMenu, u"RBKomponenty", nullptr)

// ---- TppKwotaSlownie ----

TppKwotaSlownie::TppKwotaSlownie(rtl::TComponent *owner) : engine::TppLabel(owner) {}

void TppKwotaSlownie::SetFormatSlownie(TFormatSlownieSet value)
{
    d::setFormat(*this, value);
}

void TppKwotaSlownie::SetJezykSlownie(TJezykSlownie value)
{
    d::setLanguage(*this, value, m_jezykSlownie);
}

rtl::String TppKwotaSlownie::GetText()
{
    // The qualified base call fetches the label's own text; an unqualified GetText() would call
    // this override again without end.
    return KwotaSlownie::AmountText(engine::TppLabel::GetText(), m_formatSlownie, m_jezykSlownie);
}

// ---- TppDBKwotaSlownie ----

TppDBKwotaSlownie::TppDBKwotaSlownie(rtl::TComponent *owner) : engine::TppDBText(owner)
{
    m_formatSlownie = KwotaSlownie::kDefaultFormat;
    m_jezykSlownie = jsPolski;
}

void TppDBKwotaSlownie::SetFormatSlownie(TFormatSlownieSet value)
{
    d::setFormat(*this, value);
}

void TppDBKwotaSlownie::SetJezykSlownie(TJezykSlownie value)
{
    d::setLanguage(*this, value, m_jezykSlownie);
}

rtl::String TppDBKwotaSlownie::GetText()
{
    // Same conversion as the plain label, but the amount comes from the text TppDBText supplies.
    return KwotaSlownie::AmountText(engine::TppDBText::GetText(), m_formatSlownie, m_jezykSlownie);
}

// ---- menus ----

TppKwotaSlowniePopupMenu::TppKwotaSlowniePopupMenu(rtl::TComponent *owner)
    : engine::TppLabelPopupMenu(owner)
{
}

void TppKwotaSlowniePopupMenu::CreateMenuItems()
{
    engine::TppLabelPopupMenu::CreateMenuItems();
    // C++ does not fix which of the two AddItem calls runs first, so the menu order has to rest on
    // the sort keys 30 and 40, not on the order written here.
    d::addMenuItems(
        AddItem(30, rtl::String(u"PM_FormatKwoty"), rtl::String(u"Format kwoty"), false),
        AddItem(40, rtl::String(u"PM_Jezyk"), rtl::String(u"Język"), false));
}

void TppKwotaSlowniePopupMenu::DoPopup(rtl::TObject *sender)
{
    engine::TppLabelPopupMenu::DoPopup(sender);
    // Runs at each popup, after the base class has done its part, since the items' handlers and
    // marks depend on the component the menu is opened for.
    d::bindItems<TppKwotaSlownie>(*this);
}

TppDBKwotaSlowniePopupMenu::TppDBKwotaSlowniePopupMenu(rtl::TComponent *owner)
    : engine::TppLabelPopupMenu(owner)
{
}

void TppDBKwotaSlowniePopupMenu::CreateMenuItems()
{
    engine::TppLabelPopupMenu::CreateMenuItems();
    d::addMenuItems(
        AddItem(30, rtl::String(u"PM_FormatKwoty"), rtl::String(u"Format kwoty"), false),
        AddItem(40, rtl::String(u"PM_Jezyk"), rtl::String(u"Język"), false));
}

void TppDBKwotaSlowniePopupMenu::DoPopup(rtl::TObject *sender)
{
    engine::TppLabelPopupMenu::DoPopup(sender);
    d::bindItems<TppDBKwotaSlownie>(*this);
}

// ---- registration ----

void KwotaSlownie::RegisterComponents()
{
    if (d::g_registered)
        return;
    // Set before the registrations, so a repeated call returns at once and UnregisterComponents
    // will act even if a step below did not complete.
    d::g_registered = true;
    engine::RegisterComponent<TppKwotaSlownie>(rtl::String(u"Standard Components"), 10,
                                               rtl::String(u"Kwota słownie"));
    engine::RegisterComponent<TppDBKwotaSlownie>(rtl::String(u"Data Components"), 7,
                                                 rtl::String(u"Kwota słownie z bazy"));
    // Both classes publish the same two properties, and the member names are registered per class,
    // so each needs its own entry.
    for (const KxClassDescriptor *cls :
         {TppKwotaSlownie::staticClass(), TppDBKwotaSlownie::staticClass()}) {
        engine::RegisterSetNames(cls, u"FormatSlownie",
                                 {u"fsBezZlGr", u"fsZlGr", u"fsPelny", u"fsSkrot"});
        engine::RegisterEnumNames(cls, u"JezykSlownie", {u"jsPolski", u"jsAngielski"});
    }
    engine::TppPopupMenuManager::RegisterMenuClass(TppKwotaSlownie::staticClass(),
                                                   TppKwotaSlowniePopupMenu::staticClass(),
                                                   &d::createMenu<TppKwotaSlowniePopupMenu>);
    engine::TppPopupMenuManager::RegisterMenuClass(TppDBKwotaSlownie::staticClass(),
                                                   TppDBKwotaSlowniePopupMenu::staticClass(),
                                                   &d::createMenu<TppDBKwotaSlowniePopupMenu>);
}

void KwotaSlownie::UnregisterComponents()
{
    if (!d::g_registered)
        return;
    d::g_registered = false;
    // Undoes the registration in reverse: the menu bindings go first, then each class leaves the
    // palette, the property type names and the class registry. The cleared flag lets
    // RegisterComponents run again later.
    engine::TppPopupMenuManager::UnregisterMenuClass(TppDBKwotaSlownie::staticClass());
    engine::TppPopupMenuManager::UnregisterMenuClass(TppKwotaSlownie::staticClass());
    for (const KxClassDescriptor *cls :
         {TppDBKwotaSlownie::staticClass(), TppKwotaSlownie::staticClass()}) {
        engine::UnregisterComponent(cls);
        engine::UnregisterPropertyTypes(cls);
        rtl::UnRegisterClass(cls);
    }
}
