// Components for documents printed on character printers, and small labels that ask the host
// for what they print.
//
//   TppLabelTekstowy       a label that, while the report goes to a text file, puts the
//                          printer's control sequences (pitch, bold, italic) before its text
//   TppCharacterGridLabel  an invisible label whose caption ("Znaki:120xLinie:66") gives the
//                          character grid of the text-file export
//   TppStopkaStrony        a page footer: "Druk <program> v. <version>  <caption>"
//   TppLoggedUser          its caption followed by the name of the logged-in user
//   TppUTF8Connection      prints nothing; its presence makes the report's data access use
//                          the host's UTF-8 database connection
//
// The control sequences, the user, the program name and version all come from the host on
// every print (GetZnakSterujacy, Konfig_AktUserName, ...); nothing is cached.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/report/TppLabel.h"
#include "kxrb/hostprocs.h"

// A set of control codes, 16 bits wide: bit n holds the code of ordinal n. Templates store it
// by element names ("[zs10CPI, zsBoldOn]").
struct TZnakiSterujaceSet {
    uint16_t bits = 0;

    constexpr TZnakiSterujaceSet() = default;
    constexpr TZnakiSterujaceSet(std::initializer_list<TZnakiSterujace> codes)
    {
        for (TZnakiSterujace z : codes)
            bits = uint16_t(bits | (1u << unsigned(z)));
    }
    static constexpr TZnakiSterujaceSet fromBits(uint16_t mask)
    {
        TZnakiSterujaceSet s;
        s.bits = mask;
        return s;
    }
    constexpr bool contains(TZnakiSterujace z) const { return (bits >> unsigned(z)) & 1u; }
    constexpr void include(TZnakiSterujace z) { bits = uint16_t(bits | (1u << unsigned(z))); }
    constexpr void exclude(TZnakiSterujace z) { bits = uint16_t(bits & ~(1u << unsigned(z))); }
    friend constexpr bool operator==(TZnakiSterujaceSet, TZnakiSterujaceSet) = default;
};
static_assert(sizeof(TZnakiSterujaceSet) == 2);
static_assert(zsItalicOff < 16, "every code must fit the 16-bit set");

class TppLabelTekstowy : public engine::TppLabel
{
    RTL_CLASS(TppLabelTekstowy)
  public:
    explicit TppLabelTekstowy(rtl::TComponent *owner);

    // Codes sent before the text. Plain fields: setting them notifies nobody.
    TZnakiSterujaceSet ZnakiSterujacePrzed() const { return m_znakiSterujacePrzed; }
    void SetZnakiSterujacePrzed(TZnakiSterujaceSet value) { m_znakiSterujacePrzed = value; }
    // Kept with the template for the designer; the output does not use it.
    TZnakiSterujaceSet ZnakiSterujacePo() const { return m_znakiSterujacePo; }
    void SetZnakiSterujacePo(TZnakiSterujaceSet value) { m_znakiSterujacePo = value; }

    // The caption; while the host prints to a text file, preceded by the sequences of the
    // chosen pitches (in code order) and of the font's bold and italic state.
    rtl::String GetText() override;

  private:
    TZnakiSterujaceSet m_znakiSterujacePrzed{zs10CPI};
    TZnakiSterujaceSet m_znakiSterujacePo{zs10CPI};
};

class TppCharacterGridLabel : public engine::TppLabel
{
    RTL_CLASS(TppCharacterGridLabel)
  public:
    static constexpr int32_t kDefaultCharactersPerLine = 120;
    static constexpr int32_t kDefaultLinesPerPage = 66;

    explicit TppCharacterGridLabel(rtl::TComponent *owner);

    int32_t CharactersPerLine() const { return m_charactersPerLine; }
    int32_t LinesPerPage() const { return m_linesPerPage; }

    // Reads "Znaki:<n>xLinie:<m>" (fields taken with the host's GetNazwaPola), falls back to
    // 120 and 66 for what is missing, unreadable or not positive, and keeps the caption in
    // that normalised form. Runs for template loading too, so the grid follows the caption.
    void SetCaption(const rtl::String &caption) override;

  private:
    int32_t m_charactersPerLine = kDefaultCharactersPerLine;
    int32_t m_linesPerPage = kDefaultLinesPerPage;
};

class TppStopkaStrony : public engine::TppLabel
{
    RTL_CLASS(TppStopkaStrony)
  public:
    explicit TppStopkaStrony(rtl::TComponent *owner);

    // Empty for an empty caption, else "Druk <program> v. <version>  <caption>".
    rtl::String GetText() override;
};

class TppLoggedUser : public engine::TppLabel
{
    RTL_CLASS(TppLoggedUser)
  public:
    explicit TppLoggedUser(rtl::TComponent *owner);

    // The caption (with the user name taken out of it, and a blank after it) and the user.
    rtl::String GetText() override;
};

class TppUTF8Connection : public engine::TppCustomComponent
{
    RTL_CLASS(TppUTF8Connection)
  public:
    explicit TppUTF8Connection(rtl::TComponent *owner);
};

// Puts the five classes on the "Standard Components" palette (positions 16, 17, 19, 20, 21),
// registers them for template streaming and gives TppLabelTekstowy its designer menu.
// Idempotent; called from the library's load step.
void RegisterTextPrinterComponents();
// Takes them off the palette and out of the registries again (unload).
void UnregisterTextPrinterComponents();
