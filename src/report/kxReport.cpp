// TkxReport: construction, defaults, engine event wiring, destruction, Transfer and the
// search step before generation.
#include "report/kxReport.h"

#include <unordered_set>

#include "bridge/kxGlobal.h"
#include "core/kxFakeOwner.h"
#include "data/TppDBPipeline.h"
#include "dialogs/oAutoMemoDlg.h"
#include "engine/streaming/TemplateStream.h"
#include "report/kxReportInterface.h"
#include "rtl/classregistry.h"
#include "rtl/formatsettings.h"

RTL_DEFINE_CLASS(TkxReport, engine::TppReport, u"kxReport", nullptr)

namespace
{

// The interfaces of the live reports: FromInterface answers only for these.
std::unordered_set<const iTkxReport *> &liveInterfaces()
{
    static std::unordered_set<const iTkxReport *> set;
    return set;
}

// The template pipeline is the report's own plumbing, not part of its layout: a class of its
// own that the class registry does not know, so that the template writer leaves it out of
// every template and no template can read into it.
class TkxTemplatePipeline final : public TppDBPipeline
{
    RTL_CLASS(TkxTemplatePipeline)
  public:
    explicit TkxTemplatePipeline(rtl::TComponent *owner) : TppDBPipeline(owner) {}
    bool HasParent() const override { return true; }
    rtl::TComponent *GetParentComponent() const override { return Owner(); }
};

// All dates the library writes read year-month-day with "-", whatever the machine says.
void setPolishThreadLocale()
{
    rtl::SetThreadLocalePolish();
    rtl::TFormatSettings &fs = rtl::FormatSettings();
    if (fs.ShortDateFormat != u"yyyy/MM/dd" || fs.DateSeparator != u'-') {
        fs.ShortDateFormat = rtl::String(u"yyyy/MM/dd");
        fs.DateSeparator = u'-';
    }
}

// The locale comes first, before anything of the report exists; then the owner resolution.
kxResolvedOwner polishLocaleThenOwner(rtl::TComponent *AOwner)
{
    setPolishThreadLocale();
    return kxResolveOwner(static_cast<kxrb::KxObject *>(AOwner));
}

} // namespace

// ---- the fill-in dialog ------------------------------------------------------------------

// The report frees its dialog itself rather than owning it as a component: the template writer
// writes every registered component the report owns, and the dialog is no part of a layout.
TfAutoMemoDlg *TkxReport::createFillInDialog()
{
    auto *dialog = new TfAutoMemoDlg(nullptr);
    m_fillInDialog = dialog;
    return dialog;
}
void TkxReport::freeFillInDialog()
{
    if (TfAutoMemoDlg *dialog = FAutoMemoDlg) {
        FAutoMemoDlg = nullptr;
        m_fillInDialog = nullptr;
        dialog->Free();
    }
}
bool TkxReport::takeFillInDialogCancel()
{
    if (!FAutoMemoDlg || !FAutoMemoDlg->ByloAnuluj())
        return false;
    FAutoMemoDlg->SetByloAnuluj(false);
    return true;
}

RTL_DEFINE_CLASS(TkxTemplatePipeline, TppDBPipeline, u"kxReport", nullptr)

TkxReport::TkxReport(rtl::TComponent *AOwner) : TkxReport(polishLocaleThenOwner(AOwner)) {}

TkxReport::TkxReport(const kxResolvedOwner &owner)
    : engine::TppReport(owner.engineOwner), TrueOwner(owner.trueOwner)
{
    m_interface = std::make_unique<detail::TkxReportInterface>(this);
    liveInterfaces().insert(m_interface.get());

    // The instance a template save takes its defaults from only answers properties: it
    // makes no host objects, no fill-in dialog and leaves the host's list of query tables
    // alone.
    const bool defaultsOnly = engine::ConstructingDefaultsInstance();

    // The two host data sources, the template source first.
    kxrb::KxObject *self = this;
    if (!defaultsOnly) {
        FDSRaport = DB_RTTI::TDataSourceH::Create(self);
        FDSDane_org = DB_RTTI::TDataSourceH::Create(self);
    }

    // The hidden template pipeline over the template source.
    FppDBPRaport = new TkxTemplatePipeline(this);
    FppDBPRaport->SetDataSource(FDSRaport);
    FppDBPRaport->SetVisible(false);

    SetDataPipeline(nullptr);
    if (!defaultsOnly)
        FAutoMemoDlg = createFillInDialog();
    ApplyDefaults();

    FShowAutoMemoDlg = true;
    FAllowPrint = true;
    FAllowPrintPreview = true;
    FBreakPrinting = false;

    // A new report starts with an empty list of tables taking part in report queries.
    if (!defaultsOnly)
        kxGlobal::G_AddProcDefRB(kxrb::Text(), kxrb::Text(), true);
}

// Free() runs BeforeDestruction, where the component layer frees the owned components, before
// any destructor; a plain delete goes through the destructors only. Both reach this first.
void TkxReport::BeforeDestruction()
{
    releaseOwnParts();
    engine::TppReport::BeforeDestruction();
}

TkxReport::~TkxReport()
{
    releaseOwnParts();
}

void TkxReport::releaseOwnParts()
{
    if (m_released)
        return;
    m_released = true;
    liveInterfaces().erase(m_interface.get());
    freeFillInDialog();
    FvarComponent.reset();
    // The template pipeline lets go of the template source before the host frees it, so that
    // its link never follows a freed object.
    if (FppDBPRaport)
        FppDBPRaport->SetDataSource(nullptr);
    if (FDSRaport) {
        DB_RTTI::TDataSource ds = FDSRaport;
        FDSRaport = nullptr;
        DB_RTTI::TDataSourceH(ds).Free();
    }
    if (FDSDane_org) {
        DB_RTTI::TDataSource ds = FDSDane_org;
        FDSDane_org = nullptr;
        DB_RTTI::TDataSourceH(ds).Free();
    }
    if (FppDBPRaport) {
        if (Template()->DatabaseSettings()->DataPipeline() == FppDBPRaport)
            Template()->DatabaseSettings()->SetDataPipeline(nullptr);
        TppDBPipeline *p = FppDBPRaport;
        FppDBPRaport = nullptr;
        p->Free();
    }
}

iTkxReport *TkxReport::Interface() const
{
    return m_interface.get();
}

TkxReport *TkxReport::FromInterface(iTkxReport *intf)
{
    if (!intf || !liveInterfaces().count(intf))
        return nullptr;
    return static_cast<detail::TkxReportInterface *>(intf)->Report();
}

// ---- defaults and event wiring -----------------------------------------------------------

void TkxReport::ApplyDefaults()
{
    FFilterStr = rtl::String();
    SetAllowPrintToArchive(true);
    SetAllowPrintToFile(true);
    FAutoFilterStr = true;
    SetSaveAsTemplate(true);
    SetSavePrinterSetup(true);
    SetUnits(engine::utMillimeters);

    engine::TppTemplateDatabaseSettings *db = Template()->DatabaseSettings();
    db->SetDataPipeline(FppDBPRaport);
    db->SetNameField(rtl::String(u"NAZWA"));
    db->SetTemplateField(rtl::String(u"TEMPLATE"));

    engine::TppPreviewFormSettings *preview = PreviewFormSettings();
    preview->SetWindowState(engine::wsMaximized);
    preview->SetZoomPercentage(100);
    preview->SetZoomSetting(engine::zsPageWidth);

    engine::TppOutlineSettings *outline = OutlineSettings();
    outline->SetCreateNode(FOutlineSettingsVisible);
    outline->SetCreatePageNodes(FOutlineSettingsVisible);
    outline->SetEnabled(FOutlineSettingsVisible);
    outline->SetVisible(FOutlineSettingsVisible);

    AttachEngineEvents();

    OnLoadTemplate = [this](rtl::TObject *) { ApplyComponentValues(); };
    Template()->OnLoadStart = [this](rtl::TObject *, rtl::TStream &stream) {
        ReadTemplateTrailer(stream);
        // The layout read next replaces the current one rather than merging into it.
        clearLayout();
    };
    Template()->OnSaveEnd = [this](rtl::TObject *, rtl::TStream &stream) {
        WriteTemplateTrailer(stream);
    };

    Template()->SetFormat(engine::ftBinary);
    fAutoAskValues = rtl::String();
    EnsureFileNameParameters();
}

void TkxReport::AttachEngineEvents()
{
    BeforeAutoSearchDialogCreate = [this](rtl::TObject *s) { DoBeforeAutoSearch(s); };
    BeforePrint = [this](rtl::TObject *s) { DoBeforePrint(s); };
    AfterPrint = [this](rtl::TObject *s) { DoAfterPrint(s); };
    OnPrintingComplete = [this](rtl::TObject *s) { DoPrintingComplete(s); };
    OnGetAutoSearchValues = [this](rtl::TObject *s) { DoGetAutoSearchValues(s); };
    OnCancel = [this](rtl::TObject *s) { DoCancel(s); };
    BeforeOpenDataPipelines = [this](rtl::TObject *s) { DoBeforeOpenDataPipelines(s); };
    AfterOpenDataPipelines = [this](rtl::TObject *s) { DoAfterOpenDataPipelines(s); };
}

void TkxReport::DetachEngineEvents()
{
    BeforeAutoSearchDialogCreate = nullptr;
    BeforePrint = nullptr;
    OnGetAutoSearchValues = nullptr;
    OnCancel = nullptr;
    BeforeOpenDataPipelines = nullptr;
}

// ---- engine steps ------------------------------------------------------------------------

void TkxReport::Transfer(engine::TppReport *aSource)
{
    engine::TppReport::Transfer(aSource);
    auto *source = dynamic_cast<TkxReport *>(aSource);
    if (!source || source == this)
        return;
    if (source->FBeforePrintExt.code)
        FBeforePrintExt = source->FBeforePrintExt;
    else if (FBeforePrintExt.code)
        source->FBeforePrintExt = FBeforePrintExt;
}

void TkxReport::SetDeviceType(const rtl::String &Value)
{
    engine::TppReport::SetDeviceType(Value);
}

bool TkxReport::DisplayAutoSearchDialog()
{
    DoBeforeAutoSearchDialogCreate();
    if (takeFillInDialogCancel())
        return false;
    if (!ShowAutoSearchDialog())
        return true;
    DoAutoSearchDialogCreated();
    FAutoFilterStr = kxGlobal::SearchExpression_RUN(Interface());
    if (!FAutoFilterStr)
        return false;
    Reset();
    engine::TppReport::DoGetAutoSearchValues();
    return FAllowPrintPreview;
}

// ---- host data sources -------------------------------------------------------------------

DB_RTTI::TDataSet TkxReport::GetDataSetDane_org()
{
    return FDSDane_org ? DB_RTTI::TDataSourceH(FDSDane_org).DataSet() : nullptr;
}

void TkxReport::SetDataSetDane_org(DB_RTTI::TDataSet v)
{
    if (FDSDane_org)
        DB_RTTI::TDataSourceH(FDSDane_org).SetDataSet(v);
}

DB_RTTI::TDataSet TkxReport::GetDataSetRaport()
{
    return FDSRaport ? DB_RTTI::TDataSourceH(FDSRaport).DataSet() : nullptr;
}

void TkxReport::SetDataSetRaport(DB_RTTI::TDataSet v)
{
    if (FDSRaport)
        DB_RTTI::TDataSourceH(FDSRaport).SetDataSet(v);
}

// ---- class registry ----------------------------------------------------------------------

void RegisterReportClass()
{
    rtl::RegisterClass<TkxReport>();
}

void UnRegisterReportClass()
{
    rtl::UnRegisterClass<TkxReport>();
}
