// Amount in words: a label and a data-aware text that print their amount written out.
//
// TppKwotaSlownie takes the amount from its caption, TppDBKwotaSlownie from its pipeline
// field (as the engine formats it). Both turn that text into an amount through the host
// ("StrStToCurr") and print instead either the full wording, which is the host's ("Slownie",
// "SlownieAng"), or the short digit-by-digit form built here from a fixed word table:
//
//   1234.56   "jed*dwa*trz*czt*zł*  56/100 gr."     (Polish, with currency words)
//   -12.30    "- jed*dwa*zł*  -30/100 gr."
//   1234.56   "jed*dwa*trz*czt* 56/100"              (fsBezZlGr)
//
// A text the host cannot convert prints unchanged; an empty text prints nothing. Only
// fsBezZlGr and fsSkrot decide the printed text; the designer menu keeps the pairs
// (fsBezZlGr, fsZlGr) and (fsPelny, fsSkrot) complementary, but a template may hold any set.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "components/TppPopupMenu.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppLabel.h"
#include "engine/streaming/OrdinalRange.h"

enum TFormatSlownie : int32_t { fsBezZlGr = 0, fsZlGr = 1, fsPelny = 2, fsSkrot = 3 };

// Set of TFormatSlownie in one byte, bit n for member n (templates carry it by member names).
struct TFormatSlownieSet {
    uint8_t bits = 0;

    constexpr TFormatSlownieSet() = default;
    constexpr TFormatSlownieSet(std::initializer_list<TFormatSlownie> members)
    {
        for (TFormatSlownie m : members)
            include(m);
    }
    static constexpr TFormatSlownieSet fromBits(uint8_t mask)
    {
        TFormatSlownieSet s;
        s.bits = mask;
        return s;
    }
    constexpr bool contains(TFormatSlownie m) const { return (bits >> unsigned(m)) & 1u; }
    constexpr void include(TFormatSlownie m) { bits = uint8_t(bits | (1u << unsigned(m))); }
    constexpr void exclude(TFormatSlownie m) { bits = uint8_t(bits & ~(1u << unsigned(m))); }
    friend constexpr bool operator==(TFormatSlownieSet, TFormatSlownieSet) = default;
};
static_assert(sizeof(TFormatSlownieSet) == 1);

enum TJezykSlownie : int32_t { jsPolski = 0, jsAngielski = 1 };
namespace engine
{
ENGINE_ORDINAL_RANGE(::TJezykSlownie, ::jsAngielski);
}

namespace KwotaSlownie
{
// With the currency words, in full wording (byte value 6).
inline constexpr TFormatSlownieSet kDefaultFormat{fsZlGr, fsPelny};

// The text printed for a base text: empty for an empty text, the text itself when the host
// cannot convert it, else the amount in words in the given format and language.
rtl::String AmountText(const rtl::String &baseText, TFormatSlownieSet format,
                       TJezykSlownie language);
// The short form of an amount (Currency units of 1/10,000).
rtl::String ShortForm(int64_t amount, bool withCurrency, TJezykSlownie language);

// Registration with the palette, the popup-menu manager and the template streaming.
void RegisterComponents();
void UnregisterComponents();
} // namespace KwotaSlownie

class TppKwotaSlownie : public engine::TppLabel
{
    RTL_CLASS(TppKwotaSlownie)
  public:
    explicit TppKwotaSlownie(rtl::TComponent *owner);

    TFormatSlownieSet FormatSlownie() const { return m_formatSlownie; }
    void SetFormatSlownie(TFormatSlownieSet value);
    TJezykSlownie JezykSlownie() const { return m_jezykSlownie; }
    void SetJezykSlownie(TJezykSlownie value);
    // The designer menu's format items change the set without a change notification.
    void SetFormatSlownieQuietly(TFormatSlownieSet value) { m_formatSlownie = value; }

    // The caption's amount in words.
    rtl::String GetText() override;

  private:
    TFormatSlownieSet m_formatSlownie = KwotaSlownie::kDefaultFormat;
    TJezykSlownie m_jezykSlownie = jsPolski;
};

class TppDBKwotaSlownie : public engine::TppDBText
{
    RTL_CLASS(TppDBKwotaSlownie)
  public:
    explicit TppDBKwotaSlownie(rtl::TComponent *owner);

    TFormatSlownieSet FormatSlownie() const { return m_formatSlownie; }
    void SetFormatSlownie(TFormatSlownieSet value);
    TJezykSlownie JezykSlownie() const { return m_jezykSlownie; }
    void SetJezykSlownie(TJezykSlownie value);
    void SetFormatSlownieQuietly(TFormatSlownieSet value) { m_formatSlownie = value; }

    // The field's amount in words.
    rtl::String GetText() override;

  private:
    TFormatSlownieSet m_formatSlownie = KwotaSlownie::kDefaultFormat;
    TJezykSlownie m_jezykSlownie = jsPolski;
};

// Designer menus of both: after the text-component items, the submenus "PM_FormatKwoty"
// ("TMenuItemBEZ", "TMenuItemSKROT") and "PM_Jezyk" ("TMenuItemJEZYKPL", "TMenuItemJEZYKANG").
// A submenu's items are the components owned by its item, in order.
class TppKwotaSlowniePopupMenu : public engine::TppLabelPopupMenu
{
    RTL_CLASS(TppKwotaSlowniePopupMenu)
  public:
    explicit TppKwotaSlowniePopupMenu(rtl::TComponent *owner);

  protected:
    void DoPopup(rtl::TObject *sender) override;
    void CreateMenuItems() override;
};

class TppDBKwotaSlowniePopupMenu : public engine::TppLabelPopupMenu
{
    RTL_CLASS(TppDBKwotaSlowniePopupMenu)
  public:
    explicit TppDBKwotaSlowniePopupMenu(rtl::TComponent *owner);

  protected:
    void DoPopup(rtl::TObject *sender) override;
    void CreateMenuItems() override;
};
