// TkxReport: preview, print, the print dialog and its host veto, devices and export file
// names.
//
// The engine does the generation and the output; the report adds the gate that refuses
// output other than the preview (FAllowPrint), the host hook that may call a print off
// right after the print dialog was created, the host callbacks around printing and around
// the opening of the data pipelines, the file-name prefix and suffix a report may carry, the
// character grid of the text-printer device and the report-server condition.
//
// Which host callbacks may fail the print: the before-print, after-print and
// printing-complete hooks run after the host has decided to print and only observe it, so
// their errors are swallowed; the hooks around opening the pipelines and the print-dialog
// hook take part in the print, so their errors end it.
#include <exception>

#include "bridge/kxGlobal.h"
#include "components/myChkBox.h"
#include "engine/devices/TppReportTextFileDevice.h"
#include "engine/registry/TppCustomCancelDialog.h"
#include "engine/report/TppCustomPrintDialog.h"
#include "report/kxReport.h"
#include "report/kxServerMode.h"
#include "rtl/casemap.h"
#include "rtl/tlist.h"

namespace detail
{

// The sender of the print-dialog hook: the report and the dialog, in this order. The host
// calls printing off by removing one entry, so the list describes the operations a host
// reaches by name (Count, Items, IndexOf, Delete, Remove).
class TkxPrintDialogList : public rtl::TList
{
    RTL_CLASS(TkxPrintDialogList)
  public:
    // The by-name form of IndexOf (a described method takes plain object references).
    int32_t IndexOfItem(void *item) const { return IndexOf(item); }
};

RTL_DEFINE_CLASS(TkxPrintDialogList, rtl::TList, u"kxReport", [](kxrb::ClassBuilder &b) {
    using L = rtl::TList;
    b.property<&L::Count>(u"Count");
    b.method<&L::Items>(u"Items", {u"Index"});
    b.method<&TkxPrintDialogList::IndexOfItem>(u"IndexOf", {u"Item"});
    b.method<&L::Delete>(u"Delete", {u"Index"});
    b.method<&L::Remove>(u"Remove", {u"Item"});
})

namespace
{

void callHook(const TProcedureOfObject &hook)
{
    if (hook.code)
        reinterpret_cast<TProcedureOfObjectCode>(hook.code)(hook.data);
}

// Runs a host hook whose errors must not reach the print.
template <class F> void swallowErrors(F &&f)
{
    try {
        f();
    } catch (...) {
        // Deliberately ignored: see the top of this file.
    }
}

bool isPathDelimiter(char16_t c)
{
    return c == u'/' || c == u'\\' || c == u':';
}

// Characters a file name must not hold, each replaced by "_": the nine that Windows
// forbids, the path separators among them, and the control characters (also forbidden
// there; NUL would cut the name short on POSIX).
bool isForbiddenFileNameChar(char16_t c)
{
    switch (c) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'/':
    case u'\\':
    case u'|':
    case u'?':
    case u'*':
        return true;
    default:
        return c < 0x20;
    }
}

std::u16string cleanFileNamePart(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t &c : out)
        if (isForbiddenFileNameChar(c))
            c = u'_';
    return out;
}

// The text of a string-typed file-name parameter, cleaned; empty when the parameter is
// missing or of another type.
std::u16string fileNameParameter(const engine::TppParameterList &params, std::u16string_view name)
{
    const engine::TppParameter *p = params.Find(name);
    if (!p || p->DataType() != dtString)
        return {};
    return cleanFileNamePart(p->AsString().view());
}

bool onlyDots(std::u16string_view s)
{
    return !s.empty() && s.find_first_not_of(u'.') == std::u16string_view::npos;
}

} // namespace

} // namespace detail

// ---- preview and print --------------------------------------------------------------------

bool TkxReport::Preview()
{
    engine::TppOutlineSettings *outline = OutlineSettings();
    outline->SetCreateNode(FOutlineSettingsVisible);
    outline->SetCreatePageNodes(FOutlineSettingsVisible);
    outline->SetEnabled(FOutlineSettingsVisible);
    outline->SetVisible(FOutlineSettingsVisible);
    SetDeviceType(rtl::String(u"Screen"));
    Print();
    return true;
}

bool TkxReport::Drukuj(const rtl::String &aDeviceType, bool aShowPrintDialog)
{
    // The gate holds for "Screen" too: a host that wants the preview despite it calls Preview.
    if (!FAllowPrint)
        return false;
    SetShowPrintDialog(aShowPrintDialog);
    SetDeviceType(aDeviceType);
    Print();
    return true;
}

void TkxReport::Print()
{
    FLastPrintDialogCanceled = false;
    FWasPrint = false;
    if (FAllowPrint || DeviceType() == u"Screen")
        engine::TppReport::Print();
}

rtl::TComponent *TkxReport::CreatePrintDialog()
{
    rtl::TComponent *dialog = engine::TppReport::CreatePrintDialog();
    if (!FDoAfterCreatePrintDialog.code)
        return dialog;

    rtl::Owned<detail::TkxPrintDialogList> list(new detail::TkxPrintDialogList);
    list->Add(static_cast<kxrb::KxObject *>(this));
    list->Add(dialog ? static_cast<kxrb::KxObject *>(dialog) : nullptr);
    std::exception_ptr error;
    try {
        reinterpret_cast<TNotifyEventCode>(FDoAfterCreatePrintDialog.code)(
            FDoAfterCreatePrintDialog.data, static_cast<kxrb::KxObject *>(list.get()));
    } catch (...) {
        error = std::current_exception();
    }
    const bool vetoed = list->Count() == 1;
    // The entries are the report and the dialog, not the list's to free.
    list->Clear();
    list.reset();
    if (vetoed) {
        rtl::Free(dialog);
        dialog = nullptr;
        // The veto also silences the progress dialog of later prints of this report, until
        // the host switches it on again.
        SetShowCancelDialog(false);
        FBreakPrinting = true;
    }
    if (error) {
        // Nobody else would free a dialog that is never returned.
        rtl::Free(dialog);
        std::rethrow_exception(error);
    }
    return dialog;
}

void TkxReport::PrintDialogClosed()
{
    engine::TppReport::PrintDialogClosed();
    // A dialog of a class the engine cannot ask goes on printing, so it is no cancel.
    auto *pd = dynamic_cast<engine::TppCustomPrintDialog *>(PrintDialog());
    FLastPrintDialogCanceled = pd && pd->ModalResult() != engine::mrOk;
}

void TkxReport::PrintToDevices()
{
    if (FBreakPrinting) {
        FBreakPrinting = false;
        return;
    }
    engine::TppReport::PrintToDevices();
}

// ---- engine event handlers ----------------------------------------------------------------

void TkxReport::DoBeforePrint(rtl::TObject *)
{
    detail::swallowErrors([&] { detail::callHook(FBeforePrintExt); });
}

void TkxReport::DoAfterPrint(rtl::TObject *)
{
    // The notice and the host's hook are guarded one by one: a failing notice must not cost
    // the host its after-print step.
    if (kxServerMode::SerwerRaportowMode())
        detail::swallowErrors([] { kxGlobal::UTF8_CanForceDisconnect_set(true); });
    detail::swallowErrors([&] { detail::callHook(FAfterPrintExt); });
}

void TkxReport::DoPrintingComplete(rtl::TObject *)
{
    FWasPrint = true;
    detail::swallowErrors([&] { detail::callHook(FPrintingComplete); });
}

void TkxReport::DoCancel(rtl::TObject *) {}

void TkxReport::DoBeforeOpenDataPipelines(rtl::TObject *)
{
    detail::callHook(FOnStartProcDef);
}

void TkxReport::DoAfterOpenDataPipelines(rtl::TObject *)
{
    detail::callHook(FOnStopProcDef);
}

// ---- export file names --------------------------------------------------------------------

void TkxReport::EnsureFileNameParameters()
{
    for (const char16_t *name : {u"kxFileNamePrefix", u"kxFileNameSufix"})
        if (!Parameters()->Find(name))
            Parameters()->Add(rtl::String(name), dtString, rtl::Variant(rtl::String()));
}

rtl::String TkxReport::PrefixSufixToFileName(const rtl::String &AFileName)
{
    const std::u16string_view path = AFileName.view();
    size_t nameStart = 0;
    for (size_t i = path.size(); i > 0; --i)
        if (detail::isPathDelimiter(path[i - 1])) {
            nameStart = i;
            break;
        }
    const std::u16string_view directory = path.substr(0, nameStart);
    const std::u16string_view fileName = path.substr(nameStart);
    const size_t dot = fileName.rfind(u'.');
    const std::u16string_view bareName =
        dot == std::u16string_view::npos ? fileName : fileName.substr(0, dot);
    const std::u16string_view extension =
        dot == std::u16string_view::npos ? std::u16string_view() : fileName.substr(dot);

    // The prefix and suffix come from the template or the host's parameters: with the path
    // characters replaced they can only rename the file, never move it.
    std::u16string prefix = detail::fileNameParameter(*Parameters(), u"kxFileNamePrefix");
    std::u16string suffix = detail::fileNameParameter(*Parameters(), u"kxFileNameSufix");
    std::u16string name = prefix + std::u16string(bareName) + suffix + std::u16string(extension);
    if ((!prefix.empty() || !suffix.empty()) && detail::onlyDots(name)) {
        // "." or ".." as the whole name would point at a directory.
        for (auto *part : {&prefix, &suffix})
            for (char16_t &c : *part)
                if (c == u'.')
                    c = u'_';
        name = prefix + std::u16string(bareName) + suffix + std::u16string(extension);
    }
    return rtl::String(std::u16string(directory) + name);
}

// ---- devices ------------------------------------------------------------------------------

engine::TppDevice *TkxReport::GetFileDevice()
{
    return FileDevice();
}

void TkxReport::FileDevice_CharacterGrid(int32_t aCharactersPerLine, int32_t aLinesPerPage)
{
    if (auto *device = dynamic_cast<engine::TppReportTextFileDevice *>(FileDevice())) {
        device->SetCharactersPerLine(aCharactersPerLine);
        device->SetLinesPerPage(aLinesPerPage);
    }
}

namespace detail
{
namespace
{

// An integer published property of a library component; false when it has none.
bool readIntegerProperty(rtl::TObject *obj, std::u16string_view name, int32_t &value)
{
    const KxPropertyInfo *p = rtl::findProperty(obj->ClassType(), name);
    if (!p || !p->get || p->kind != kxtInteger)
        return false;
    p->get(static_cast<kxrb::KxObject *>(obj), &value);
    return true;
}

} // namespace
} // namespace detail

bool TkxReport::CharacterGridLabelExist(int32_t &ACharactersPerLine, int32_t &ALinesPerPage)
{
    // Found by class name, so that the text-printer components stay a plug-in of the report.
    engine::TppComponent *found = nullptr;
    ForEachComponent([&](engine::TppComponent *c) {
        if (!found && c->InheritsFrom(u"TppCharacterGridLabel"))
            found = c;
    });
    if (!found)
        return false;
    int32_t characters = ACharactersPerLine, lines = ALinesPerPage;
    detail::readIntegerProperty(found, u"CharactersPerLine", characters);
    detail::readIntegerProperty(found, u"LinesPerPage", lines);
    ACharactersPerLine = characters;
    ALinesPerPage = lines;
    return true;
}

bool TkxReport::TestInOutCondition()
{
    const std::vector<engine::TppBand *> bands = Bands();
    if (bands.empty())
        return true;
    for (engine::TppBand *band : bands)
        for (int32_t i = 0; i < band->ComponentCount(); ++i) {
            auto *box = dynamic_cast<TmyCheckBox *>(band->Components(i));
            if (box && rtl::UpperCase(box->UserName()) == u"WARUNEK_SERWER_RAP" && box->Checked())
                return true;
        }
    return false;
}

rtl::String TkxReport::Printer_PrinterName()
{
    return PrinterSetup()->PrinterName();
}
