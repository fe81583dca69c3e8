// Prompted components: printable components whose value the user gives just before printing.
//
// Each carries a question (TekstAsk). Before a print the fill-in dialog collects the prompted
// components of the report, asks every distinct question once and writes the answers in:
//
//   TppLabelAsk     caption                 (Caption / SetCaption, inherited)
//   TppMemoAsk      memo lines              (LinesText / SetLinesText, Lines, inherited)
//   TppCheckBoxAsk  check state             (Checked / SetChecked, inherited)
//   TppDataAsk      a date, shown through FormatDaty   (Data / SetData)
//
// TppGetFiltrValue asks nothing: it prints the value entered for the report's search field
// whose name its TekstAsk holds.
//
// The question is single-byte text (the host's code page) of at most 255 characters. When
// none is stored the question is the component's designer name, converted by the host
// ("convertToAnsiString"); the dialog turns a question into text with "convertToString".
#pragma once

#include "components/myChkBox.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppMemo.h"
#include "rtl/ansistring.h"
#include "rtl/datetime.h"

namespace RBKomponenty
{
// The longest question or date format (the capacity of the host's short text buffer).
inline constexpr int32_t kMaxAskLength = 255;
} // namespace RBKomponenty

class TppLabelAsk : public engine::TppLabel
{
    RTL_CLASS(TppLabelAsk)
  public:
    explicit TppLabelAsk(rtl::TComponent *owner);

    // The question: the stored one, else the designer name.
    rtl::AnsiString TekstAsk() const;
    // Stores the question (cut to 255 bytes).
    void SetTekstAsk(const rtl::AnsiString &value);
    // The stored question as it stands (empty when none was set).
    const rtl::AnsiString &StoredTekstAsk() const { return m_tekstAsk; }

  private:
    rtl::AnsiString m_tekstAsk;
};

class TppMemoAsk : public engine::TppMemo
{
    RTL_CLASS(TppMemoAsk)
  public:
    explicit TppMemoAsk(rtl::TComponent *owner);

    rtl::AnsiString TekstAsk() const;
    void SetTekstAsk(const rtl::AnsiString &value);
    const rtl::AnsiString &StoredTekstAsk() const { return m_tekstAsk; }

  private:
    rtl::AnsiString m_tekstAsk;
};

class TppCheckBoxAsk : public TmyCheckBox
{
    RTL_CLASS(TppCheckBoxAsk)
  public:
    explicit TppCheckBoxAsk(rtl::TComponent *owner);

    rtl::AnsiString TekstAsk() const;
    void SetTekstAsk(const rtl::AnsiString &value);
    const rtl::AnsiString &StoredTekstAsk() const { return m_tekstAsk; }

  private:
    rtl::AnsiString m_tekstAsk;
};

class TppDataAsk : public engine::TppLabel
{
    RTL_CLASS(TppDataAsk)
  public:
    explicit TppDataAsk(rtl::TComponent *owner);

    rtl::AnsiString TekstAsk() const;
    void SetTekstAsk(const rtl::AnsiString &value);
    const rtl::AnsiString &StoredTekstAsk() const { return m_tekstAsk; }

    // The date picture (FormatDateTime notation, e.g. "dd.mm.yyyy"); empty: the short date,
    // with the time when there is one.
    const rtl::AnsiString &FormatDaty() const { return m_formatDaty; }
    void SetFormatDaty(const rtl::AnsiString &value); // cut to 255 bytes

    // The caption read as a date in the short date format; today (no time) when it does not
    // read as one.
    rtl::TDateTime Data() const;
    // Caption := the date formatted with FormatDaty.
    void SetData(rtl::TDateTime value);

  private:
    rtl::AnsiString m_tekstAsk;
    rtl::AnsiString m_formatDaty;
};

class TppGetFiltrValue : public engine::TppLabel
{
    RTL_CLASS(TppGetFiltrValue)
  public:
    explicit TppGetFiltrValue(rtl::TComponent *owner);

    // Here the name of a search field, not a question.
    rtl::AnsiString TekstAsk() const;
    void SetTekstAsk(const rtl::AnsiString &value);
    const rtl::AnsiString &StoredTekstAsk() const { return m_tekstAsk; }

    // The value of the first search field of the report named by the stored TekstAsk (letter
    // case ignored), skipping mandatory and show-all fields: its Value, or "first;second" of
    // its Values for the between operators; empty when none matches or off a report.
    rtl::String GetText() override;

  private:
    rtl::AnsiString m_tekstAsk;
};

namespace RBKomponenty
{
// The question of a component the user answers (TppLabelAsk, TppMemoAsk, TppCheckBoxAsk,
// TppDataAsk: the TekstAsk getter of its class); false for any other object (TppGetFiltrValue
// included: it asks nothing), question untouched.
bool TryGetTekstAsk(const rtl::TObject *component, rtl::AnsiString &question);
} // namespace RBKomponenty
