// Text-printer components: control sequences, the character grid, the footer and the user
// label, and their registration.
#include "components/kxTextPrinter.h"

#include "bridge/kxGlobal.h"
#include "components/kxTextPrinterMenus.h"
#include "engine/registry/ComponentRegistry.h"
#include "engine/registry/TppPopupMenuManager.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/streaming/PropertyTypes.h"
#include "rtl/numconv.h"

namespace kxTextPrinter::detail
{
namespace
{

// Makes report labels ask the host for printer sequences, user, program and version at print time,
// and registers those labels with the designer and the streaming. The engine's GetText supplies
// the caption, each override adds its host text around it, and the two converters here carry
// strings between the engine's and the host's text types. The grid label works the other way: its
// SetCaption parses the text into numbers and rewrites it. Registration and its reverse are
// guarded by one shared flag, so repeated calls do nothing.
rtl::String fromHost(const kxrb::Text &text)
{
    return rtl::String(text.view());
}

kxrb::Text toHost(const rtl::String &text)
{
    return kxrb::Text(text.view());
}

rtl::String controlSequence(TZnakiSterujace code)
{
    return fromHost(kxGlobal::GetZnakSterujacy(int32_t(code)));
}

// A control-code set published as an integer bit mask (the streaming layer writes it by the
// element names registered for it).
template <TZnakiSterujaceSet (TppLabelTekstowy::*Get)() const,
          void (TppLabelTekstowy::*Set)(TZnakiSterujaceSet)>
struct SetProperty {
    // The property is declared kxtInteger, so raw points to a full int32_t although the set has 16
    // bits; the getter writes all four bytes.
    static void KXRB_CALL get(void *self, void *raw)
    {
        *static_cast<int32_t *>(raw) = (kxrb::detail::self<TppLabelTekstowy>(self)->*Get)().bits;
    }
    static void KXRB_CALL set(void *self, const void *raw)
    {
        // Bits above 15 are dropped: a mask of 0x10001 is stored as 0x0001.
        const auto mask = uint16_t(*static_cast<const int32_t *>(raw));
        (kxrb::detail::self<TppLabelTekstowy>(self)->*Set)(TZnakiSterujaceSet::fromBits(mask));
    }
};

template <class P> void publishSet(kxrb::ClassBuilder &b, std::u16string_view name)
{
    b.property(name, kxtInteger, &P::get, &P::set);
}

// Field `inner` (separator ':') of field `outer` (separator 'x') of a grid caption, as the
// host splits texts; false when it does not read as an integer.
bool gridNumber(const rtl::String &caption, int32_t outer, int32_t &value)
{
    // For "Znaki:120xLinie:66" and outer 2, the first split gives "Linie:66" and the second gives
    // "66". A caption without the expected separators fails at the integer conversion.
    const kxrb::Text part = kxGlobal::GetNazwaPola(toHost(caption), outer, u'x');
    const kxrb::Text number = kxGlobal::GetNazwaPola(part, 2, u':');
    return rtl::TryStrToInt(number.view(), value);
}

bool g_registered = false;

} // namespace
} // namespace kxTextPrinter::detail

namespace
{
namespace d = kxTextPrinter::detail;
} // namespace

RTL_DEFINE_CLASS(TppLabelTekstowy, engine::TppLabel, u"RBKomponenty", [](kxrb::ClassBuilder &b) {
    // The set type has its own getter and setter adapters, and the element names for both
    // properties are added in RegisterTextPrinterComponents.
    d::publishSet<d::SetProperty<&TppLabelTekstowy::ZnakiSterujacePrzed,
                                 &TppLabelTekstowy::SetZnakiSterujacePrzed>>(
        b, u"ZnakiSterujacePrzed");
    d::publishSet<d::SetProperty<&TppLabelTekstowy::ZnakiSterujacePo,
                                 &TppLabelTekstowy::SetZnakiSterujacePo>>(b, u"ZnakiSterujacePo");
})

// The grid is published read-only: the caption carries it in templates and sets it on load.
RTL_DEFINE_CLASS(
    TppCharacterGridLabel, engine::TppLabel, u"RBKomponenty", [](kxrb::ClassBuilder &b) {
        engine::publishReadOnly<&TppCharacterGridLabel::CharactersPerLine>(b, u"CharactersPerLine");
        engine::publishReadOnly<&TppCharacterGridLabel::LinesPerPage>(b, u"LinesPerPage");
    })

RTL_DEFINE_CLASS(TppStopkaStrony, engine::TppLabel, u"RBKomponenty", nullptr)
RTL_DEFINE_CLASS(TppLoggedUser, engine::TppLabel, u"RBKomponenty", nullptr)
RTL_DEFINE_CLASS(TppUTF8Connection, engine::TppCustomComponent, u"RBKomponenty", nullptr)

// ---- TppLabelTekstowy ----

TppLabelTekstowy::TppLabelTekstowy(rtl::TComponent *owner) : engine::TppLabel(owner) {}

rtl::String TppLabelTekstowy::GetText()
{
    const rtl::String text = engine::TppLabel::GetText();
    // Asked on every call, so the same label prints its bare caption as soon as the host is not
    // writing a text file.
    if (!kxGlobal::G_DrukDoPlikTekstowy())
        return text;
    rtl::String prefix;
    // Every pitch in the set is sent, in this fixed order. Bold and italic codes in the set are
    // not read here, because the style comes from the font.
    for (TZnakiSterujace pitch : {zs10CPI, zs12CPI, zs15CPI, zs17CPI, zs20CPI})
        if (m_znakiSterujacePrzed.contains(pitch))
            prefix += d::controlSequence(pitch);
    // Both switches are always sent, so a style left on by the text before cannot leak in.
    const bool bold = Font()->Bold();
    const bool italic = Font()->Italic();
    // Exactly one bold and one italic sequence goes out, the "on" codes first: a bold, upright
    // font sends zsBoldOn and then zsItalicOff.
    if (bold)
        prefix += d::controlSequence(zsBoldOn);
    if (italic)
        prefix += d::controlSequence(zsItalicOn);
    if (!bold)
        prefix += d::controlSequence(zsBoldOff);
    if (!italic)
        prefix += d::controlSequence(zsItalicOff);
    // The sequences are sent even when the caption is empty.
    return prefix + text;
}

// ---- TppCharacterGridLabel ----

TppCharacterGridLabel::TppCharacterGridLabel(rtl::TComponent *owner) : engine::TppLabel(owner)
{
    // The label carries the grid in its caption and is not meant to print, so it starts hidden.
    SetVisible(false);
}

void TppCharacterGridLabel::SetCaption(const rtl::String &caption)
{
    int32_t characters = 0;
    // The two numbers fall back separately: "Znaki:80xLinie:0" keeps 80 characters and takes the
    // default 66 lines.
    if (!d::gridNumber(caption, 1, characters) || characters <= 0)
        characters = kDefaultCharactersPerLine;
    int32_t lines = 0;
    if (!d::gridNumber(caption, 2, lines) || lines <= 0)
        lines = kDefaultLinesPerPage;
    // Stored before the inherited call, so anything that call triggers already reads the new grid.
    m_charactersPerLine = characters;
    m_linesPerPage = lines;
    // The rewritten caption parses back to the same two numbers, so saving and loading a template
    // leaves the grid unchanged.
    engine::TppLabel::SetCaption(rtl::String(u"Znaki:") + rtl::IntToStr(characters) + u"x" +
                                 u"Linie" + u":" + rtl::IntToStr(lines));
}

// ---- TppStopkaStrony ----

TppStopkaStrony::TppStopkaStrony(rtl::TComponent *owner) : engine::TppLabel(owner) {}

rtl::String TppStopkaStrony::GetText()
{
    const rtl::String caption = engine::TppLabel::GetText();
    // An empty caption switches the whole footer off, before the host is asked for anything.
    if (caption.isEmpty())
        return caption;
    const rtl::String program = kxGlobal::zg_NazProg_JestDysData()
                                    ? d::fromHost(kxGlobal::zg_NazProg_DaneDystrybutora())
                                    : rtl::String(u"Trelvix");
    const rtl::String version = d::fromHost(kxGlobal::GetFileVersionInfoParam());
    // Two blanks set the caption apart: program P, version 2.1 and caption "Strona 3" give "Druk P
    // v. 2.1  Strona 3".
    return rtl::String(u"Druk ") + program + u" v. " + version + u"  " + caption;
}

// ---- TppLoggedUser ----

TppLoggedUser::TppLoggedUser(rtl::TComponent *owner) : engine::TppLabel(owner) {}

rtl::String TppLoggedUser::GetText()
{
    // The name is fetched on each print, so the label follows a change of user.
    const kxrb::Text user = kxGlobal::Konfig_AktUserName();
    kxrb::Text caption = d::toHost(engine::TppLabel::GetText());
    if (!caption.empty()) {
        // Taken out so that a caption already naming the user does not print it twice. An
        // empty name has nothing to take out (and a host's replace loop need not see it).
        if (!user.empty())
            kxGlobal::Zastap(user, kxrb::Text(), caption);
        return d::fromHost(caption) + u" " + d::fromHost(user);
    }
    // With no caption the name stands alone, without the separating blank.
    return d::fromHost(user);
}

// ---- TppUTF8Connection ----

TppUTF8Connection::TppUTF8Connection(rtl::TComponent *owner) : engine::TppCustomComponent(owner) {}

// ---- registration ----

namespace
{

// Factory handed to the popup-menu manager; the owner passed in frees the menu.
rtl::TComponent *createLabelTekstowyMenu(rtl::TComponent *owner)
{
    return new TppLabelTekstowyPopupMenu(owner);
}

} // namespace

void RegisterTextPrinterComponents()
{
    if (d::g_registered)
        return;
    // Stays set until UnregisterTextPrinterComponents clears it, after which the components can be
    // registered again.
    d::g_registered = true;
    const rtl::String kStandard(u"Standard Components");
    engine::RegisterComponent<TppStopkaStrony>(kStandard, 16, rtl::String(u"Stopka strony"));
    engine::RegisterComponent<TppLoggedUser>(kStandard, 17, rtl::String(u"Zalogowany użytkownik"));
    engine::RegisterComponent<TppLabelTekstowy>(kStandard, 19, rtl::String(u"Label tekstowy"));
    engine::RegisterComponent<TppCharacterGridLabel>(
        kStandard, 20, rtl::String(u"Siatka znaków dla eksportu do pliku tekstowego"));
    engine::RegisterComponent<TppUTF8Connection>(kStandard, 21, rtl::String(u"Połączenie UTF8"));

    // The masks are published as plain integers, so their element names come from this list. One
    // list serves both properties because they hold the same set type.
    const std::vector<rtl::String> codes{u"zs10CPI",   u"zs12CPI",    u"zs15CPI",
                                         u"zs17CPI",   u"zs20CPI",    u"zsBoldOn",
                                         u"zsBoldOff", u"zsItalicOn", u"zsItalicOff"};
    engine::RegisterSetNames(TppLabelTekstowy::staticClass(), u"ZnakiSterujacePrzed", codes);
    engine::RegisterSetNames(TppLabelTekstowy::staticClass(), u"ZnakiSterujacePo", codes);

    engine::TppPopupMenuManager::RegisterMenuClass(TppLabelTekstowy::staticClass(),
                                                   TppLabelTekstowyPopupMenu::staticClass(),
                                                   &createLabelTekstowyMenu);
}

void UnregisterTextPrinterComponents()
{
    if (!d::g_registered)
        return;
    d::g_registered = false;
    // The menu binding goes first, while the label class it refers to is still registered.
    engine::TppPopupMenuManager::UnregisterMenuClass(TppLabelTekstowy::staticClass());
    // Reverse of the order of registration. Each class leaves the palette, the property types and
    // the class registry, so an unloaded library leaves no entries behind.
    for (const KxClassDescriptor *cls :
         {TppUTF8Connection::staticClass(), TppCharacterGridLabel::staticClass(),
          TppLabelTekstowy::staticClass(), TppLoggedUser::staticClass(),
          TppStopkaStrony::staticClass()}) {
        engine::UnregisterComponent(cls);
        engine::UnregisterPropertyTypes(cls);
        rtl::UnRegisterClass(cls);
    }
}
