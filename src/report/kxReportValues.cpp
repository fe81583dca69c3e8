// TkxReport: what the host puts into a report before it runs and reads back afterwards —
// queued component values, component look-ups by user name and class, parameters, the
// search text and the prompted values of the fill-in dialog.
//
// User names are compared upper-cased on the component's side only (UpperCase, ASCII
// letters): the host passes the names it queues in upper case, as it always has.
#include "dialogs/oAutoMemoDlg.h"
#include "engine/report/TppBarCode.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppMemo.h"
#include "engine/report/TppRichText.h"
#include "report/kxReport.h"
#include "report/kxSearchExpression.h"
#include "rtl/casemap.h"

namespace detail
{
namespace
{

// Sets one queued value into a component, by the component's exact class: descendants
// (the prompted label, the grid label, the data-aware variants) keep what they print.
void applyComponentValue(engine::TppComponent *c, const rtl::String &value)
{
    const rtl::String cls = c->ClassName();
    if (cls == u"TppLabel")
        static_cast<engine::TppLabel *>(c)->SetCaption(value);
    else if (cls == u"TppMemo")
        static_cast<engine::TppMemo *>(c)->Lines()->Add(value);
    else if (cls == u"TppRichText")
        static_cast<engine::TppRichText *>(c)->SetText(value);
    else if (cls == u"TppBarCode")
        static_cast<engine::TppBarCode *>(c)->SetData(value);
}

} // namespace
} // namespace detail

// ---- queued component values --------------------------------------------------------------

void TkxReport::SetComponentValue(const rtl::String &aTypComponent, const rtl::String &aValue)
{
    if (!FvarComponent)
        FvarComponent = std::make_unique<std::vector<TvarComponentValue>>();
    FvarComponent->push_back(TvarComponentValue{aTypComponent, aValue});
}

void TkxReport::ClearComponentValue()
{
    if (FvarComponent)
        FvarComponent->clear();
}

void TkxReport::ApplyComponentValues()
{
    if (!FvarComponent || FvarComponent->empty())
        return;
    ForEachComponent([this](engine::TppComponent *c) {
        const rtl::String userName = rtl::UpperCase(c->UserName());
        for (const TvarComponentValue &v : *FvarComponent)
            if (v.FComponent == userName)
                detail::applyComponentValue(c, v.FValue);
    });
}

// ---- look-ups -----------------------------------------------------------------------------

rtl::String TkxReport::GetTextOfVar(const rtl::String &aValue)
{
    const rtl::String wanted = rtl::UpperCase(aValue);
    rtl::String text;
    // The main report only: what a subreport prints depends on the master record.
    ForEachComponent(
        [&](engine::TppComponent *c) {
            if (text.isEmpty() && rtl::UpperCase(c->UserName()) == wanted)
                text = c->Text();
        },
        false);
    return text;
}

bool TkxReport::IsVarOnReport(const rtl::String &aValue)
{
    const rtl::String wanted = rtl::UpperCase(aValue);
    bool found = false;
    ForEachComponent([&](engine::TppComponent *c) {
        if (!found && rtl::UpperCase(c->UserName()) == wanted)
            found = true;
    });
    return found;
}

bool TkxReport::IsClassNameOnReport(const rtl::String &AClassName)
{
    const rtl::String wanted = rtl::UpperCase(AClassName);
    bool found = false;
    ForEachComponent([&](engine::TppComponent *c) {
        if (!found && rtl::UpperCase(c->ClassName()) == wanted)
            found = true;
    });
    return found;
}

rtl::TComponent *TkxReport::IsComponent(const KxClassDescriptor *aInstanceClass)
{
    if (!aInstanceClass)
        return nullptr;
    engine::TppComponent *found = nullptr;
    ForEachComponent([&](engine::TppComponent *c) {
        if (!found && c->InheritsFrom(aInstanceClass))
            found = c;
    });
    return found;
}

bool TkxReport::IsUTF8ConnectionComponentOnReport()
{
    return IsClassNameOnReport(rtl::String(u"TppUTF8Connection"));
}

// ---- parameters ---------------------------------------------------------------------------

void TkxReport::AddParameter(const rtl::String &AParameterName, TppDataType AType,
                             const rtl::Variant &AValue)
{
    // An existing parameter keeps its type: the template decided it.
    if (engine::TppParameter *p = Parameters()->Find(AParameterName.view()))
        p->SetValue(AValue);
    else
        Parameters()->Add(AParameterName, AType, AValue);
}

// ---- search values and prompted values ----------------------------------------------------

void TkxReport::DoBeforeAutoSearch(rtl::TObject *)
{
    // The fill-in dialog's answer is not used here: a cancel is picked up by
    // DisplayAutoSearchDialog through the dialog's cancel flag.
    if (FAutoMemoDlg) {
        if (FShowAutoMemoDlg)
            FAutoMemoDlg->RUN(this, rtl::String(), true);
        else if (!fAutoAskValues.isEmpty())
            FAutoMemoDlg->RUN(this, fAutoAskValues, false);
    }

    kx::SetSearchExpressionRF(this, FFilterStr);

    if (FonFilter.code) {
        auto filter = reinterpret_cast<TonFilterCode>(FonFilter.code);
        engine::TppAutoSearchFields *fields = AutoSearchFields();
        for (int i = 0; i < fields->Count(); ++i) {
            engine::TppAutoSearchField *f = fields->Items(i);
            const rtl::String tableName = f->TableName();
            const rtl::String fieldName = f->FieldName();
            const rtl::String alias = f->FieldAlias();
            // The host may replace the value (kxStrAssign); we own whatever it leaves.
            KxStr value = f->SearchExpression().detach();
            try {
                filter(FonFilter.data, tableName.kx(), fieldName.kx(), alias.kx(),
                       f->Mandatory() ? 1 : 0, &value);
            } catch (...) {
                kxStrRelease(value);
                throw;
            }
            f->SetSearchExpression(rtl::String::adopt(value));
        }
    }

    FFilterStr = rtl::String();
}

void TkxReport::DoGetAutoSearchValues(rtl::TObject *)
{
    FFilterStr = kx::GetSearchExpressionRF(this);
}

rtl::String TkxReport::GetAutoAskValues()
{
    if (FAutoMemoDlg)
        fAutoAskValues = FAutoMemoDlg->WarunkiStr();
    return fAutoAskValues;
}
