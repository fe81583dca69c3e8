// Prompted components: questions, the date component's value and the search-field value.
#include "components/RBKomponenty.h"

#include <string>

#include "bridge/kxGlobal.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppReport.h"
#include "rtl/casemap.h"
#include "rtl/variant.h"

namespace RBKomponenty::detail
{
namespace
{

rtl::AnsiString cutToAskLength(const rtl::AnsiString &value)
{
    if (value.length() <= kMaxAskLength)
        return value;
    return rtl::AnsiString(value.view().substr(0, size_t(kMaxAskLength)));
}

// The designer name as a question: through the host's conversion, which yields its own
// "no such procedure" text when the host lacks it.
rtl::AnsiString designerNameQuestion(const engine::TppComponent &component)
{
    std::string ansi =
        kxGlobal::convertToAnsiString(kxrb::Text(std::u16string_view(component.UserName().view())));
    if (ansi.size() > size_t(kMaxAskLength))
        ansi.resize(size_t(kMaxAskLength));
    return rtl::AnsiString(ansi);
}

rtl::AnsiString question(const rtl::AnsiString &stored, const engine::TppComponent &component)
{
    return stored.isEmpty() ? designerNameQuestion(component) : stored;
}

} // namespace
} // namespace RBKomponenty::detail

namespace
{
namespace d = RBKomponenty::detail;
} // namespace

// The question and the date picture stream as single-byte texts of the host's code page.
RTL_DEFINE_CLASS(TppLabelAsk, engine::TppLabel, u"RBKomponenty", [](kxrb::ClassBuilder &b) {
    engine::publish<&TppLabelAsk::TekstAsk, &TppLabelAsk::SetTekstAsk>(b, u"TekstAsk");
})

RTL_DEFINE_CLASS(TppMemoAsk, engine::TppMemo, u"RBKomponenty", [](kxrb::ClassBuilder &b) {
    engine::publish<&TppMemoAsk::TekstAsk, &TppMemoAsk::SetTekstAsk>(b, u"TekstAsk");
})

RTL_DEFINE_CLASS(TppCheckBoxAsk, TmyCheckBox, u"RBKomponenty", [](kxrb::ClassBuilder &b) {
    engine::publish<&TppCheckBoxAsk::TekstAsk, &TppCheckBoxAsk::SetTekstAsk>(b, u"TekstAsk");
})

RTL_DEFINE_CLASS(TppDataAsk, engine::TppLabel, u"RBKomponenty", [](kxrb::ClassBuilder &b) {
    engine::publish<&TppDataAsk::TekstAsk, &TppDataAsk::SetTekstAsk>(b, u"TekstAsk");
    engine::publish<&TppDataAsk::FormatDaty, &TppDataAsk::SetFormatDaty>(b, u"FormatDaty");
})

RTL_DEFINE_CLASS(TppGetFiltrValue, engine::TppLabel, u"RBKomponenty", [](kxrb::ClassBuilder &b) {
    engine::publish<&TppGetFiltrValue::TekstAsk, &TppGetFiltrValue::SetTekstAsk>(b, u"TekstAsk");
})

// ---- TppLabelAsk ----

TppLabelAsk::TppLabelAsk(rtl::TComponent *owner) : engine::TppLabel(owner)
{
    m_tekstAsk = d::designerNameQuestion(*this);
}

rtl::AnsiString TppLabelAsk::TekstAsk() const
{
    return d::question(m_tekstAsk, *this);
}

void TppLabelAsk::SetTekstAsk(const rtl::AnsiString &value)
{
    m_tekstAsk = d::cutToAskLength(value);
}

// ---- TppMemoAsk ----

// The memo keeps no question of its own until one is set: its question is its designer name.
TppMemoAsk::TppMemoAsk(rtl::TComponent *owner) : engine::TppMemo(owner) {}

rtl::AnsiString TppMemoAsk::TekstAsk() const
{
    return d::question(m_tekstAsk, *this);
}

void TppMemoAsk::SetTekstAsk(const rtl::AnsiString &value)
{
    m_tekstAsk = d::cutToAskLength(value);
}

// ---- TppCheckBoxAsk ----

TppCheckBoxAsk::TppCheckBoxAsk(rtl::TComponent *owner) : TmyCheckBox(owner)
{
    m_tekstAsk = d::designerNameQuestion(*this);
}

rtl::AnsiString TppCheckBoxAsk::TekstAsk() const
{
    return d::question(m_tekstAsk, *this);
}

void TppCheckBoxAsk::SetTekstAsk(const rtl::AnsiString &value)
{
    m_tekstAsk = d::cutToAskLength(value);
}

// ---- TppDataAsk ----

TppDataAsk::TppDataAsk(rtl::TComponent *owner) : engine::TppLabel(owner)
{
    m_tekstAsk = d::designerNameQuestion(*this);
}

rtl::AnsiString TppDataAsk::TekstAsk() const
{
    return d::question(m_tekstAsk, *this);
}

void TppDataAsk::SetTekstAsk(const rtl::AnsiString &value)
{
    m_tekstAsk = d::cutToAskLength(value);
}

void TppDataAsk::SetFormatDaty(const rtl::AnsiString &value)
{
    m_formatDaty = d::cutToAskLength(value);
}

rtl::TDateTime TppDataAsk::Data() const
{
    // A caption that is not a short-date text (another picture, a time, free text) gives
    // today, never an error: the dialog then simply offers today.
    rtl::TDateTime value = 0;
    if (rtl::TryStrToDate(Caption().view(), value))
        return value;
    return rtl::Date();
}

void TppDataAsk::SetData(rtl::TDateTime value)
{
    SetCaption(rtl::FormatDateTime(m_formatDaty.toString().view(), value));
}

// ---- TppGetFiltrValue ----

TppGetFiltrValue::TppGetFiltrValue(rtl::TComponent *owner) : engine::TppLabel(owner)
{
    m_tekstAsk = d::designerNameQuestion(*this);
}

rtl::AnsiString TppGetFiltrValue::TekstAsk() const
{
    return d::question(m_tekstAsk, *this);
}

void TppGetFiltrValue::SetTekstAsk(const rtl::AnsiString &value)
{
    m_tekstAsk = d::cutToAskLength(value);
}

rtl::String TppGetFiltrValue::GetText()
{
    engine::TppReport *report = MainReport();
    if (!report)
        return rtl::String();
    // The stored name only: a component that names no field prints nothing rather than
    // looking for a field called like itself.
    const rtl::String wanted = rtl::AnsiUpperCase(m_tekstAsk.toString());
    engine::TppAutoSearchFields *fields = report->AutoSearchFields();
    for (int i = 0; i < fields->Count(); ++i) {
        engine::TppAutoSearchField *field = fields->Items(i);
        if (field->ShowAllValues() || field->Mandatory())
            continue;
        if (rtl::AnsiUpperCase(field->FieldName()) != wanted)
            continue;
        const TppSearchOperatorType op = field->SearchOperator();
        if (op != soBetween && op != soNotBetween)
            return rtl::VarToStr(field->Value());
        return rtl::VarToStr(field->Values(0)) + u";" + rtl::VarToStr(field->Values(1));
    }
    return rtl::String();
}

// ---- helpers ----

bool RBKomponenty::TryGetTekstAsk(const rtl::TObject *component, rtl::AnsiString &question)
{
    const rtl::TObject *obj = component;
    if (auto *c = dynamic_cast<const TppLabelAsk *>(obj))
        question = c->TekstAsk();
    else if (auto *c = dynamic_cast<const TppMemoAsk *>(obj))
        question = c->TekstAsk();
    else if (auto *c = dynamic_cast<const TppCheckBoxAsk *>(obj))
        question = c->TekstAsk();
    else if (auto *c = dynamic_cast<const TppDataAsk *>(obj))
        question = c->TekstAsk();
    else
        return false;
    return true;
}
