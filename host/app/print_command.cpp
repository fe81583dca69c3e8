/*
 * kxhost print and preview (see print_command.h).
 */
#include "app/print_command.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/library_loader.h"
#include "data/data_source.h"
#include "data/database.h"
#include "data/host_data.h"
#include "data/query.h"
#include "data/template_store.h"
#include "kxrb/object.hpp"
#include "kxrb/rbmgr.h"

namespace kxhost
{

namespace
{

// The data each of the host's printing forms hands its report: the form that prints a
// template decides what it prints from. Templates no form knows print without data.
struct FormData {
    const char *templateName;
    const char16_t *sql;
};

const FormData kForms[] = {
    {"Lista kontrahentów",
     u"SELECT ID, KOD, NAZWA, NIP, ULICA, KOD_POCZTOWY, MIEJSCOWOSC FROM KONTRAHENCI ORDER BY "
     u"NAZWA"},
    // One row per line of the first invoice, with the invoice and its customer.
    {"Faktura VAT",
     u"SELECT F.NUMER, F.DATA_WYSTAWIENIA, F.DATA_SPRZEDAZY, F.TERMIN_PLATNOSCI, F.ZAPLACONA, "
     u"K.NAZWA AS KONTRAHENT, K.NIP, K.ULICA, K.KOD_POCZTOWY, K.MIEJSCOWOSC, P.LP, "
     u"P.NAZWA AS TOWAR, P.ILOSC, P.CENA_NETTO, P.WARTOSC_NETTO AS NETTO, "
     u"P.WARTOSC_BRUTTO AS BRUTTO FROM FAKTURY F JOIN KONTRAHENCI K ON K.ID = F.ID_KONTRAHENTA "
     u"JOIN POZYCJE_FAKTURY P ON P.ID_FAKTURY = F.ID "
     u"WHERE F.ID = (SELECT MIN(ID) FROM FAKTURY) ORDER BY P.LP"},
};

const char16_t *formDataSql(const std::string &templateName)
{
    for (const FormData &f : kForms)
        if (templateName == f.templateName)
            return f.sql;
    return nullptr;
}

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Answers files are written by hand as often as by the library: lone line feeds become the
// CR LF the answers text uses.
std::string withCrLf(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

template <class F> F exported(LibraryLoader &lib, const char *name)
{
    auto f = reinterpret_cast<F>(lib.symbol(name));
    if (!f)
        throw std::runtime_error(lib.path() + " does not export " + name);
    return f;
}

// The object the print job's library objects belong to: freeing it (kxFreeNotification)
// frees the report and the pipeline, before the host objects they read.
struct PrintForm : kxrb::KxObject {
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        static kxrb::ClassBuilder b(u"TkxPrintForm", u"kxHostApp", nullptr);
        static const KxClassDescriptor *d = b.build();
        return d;
    }
};

// A host query over the company database with its data source.
struct HostData_ {
    explicit HostData_(const std::u16string &sql)
    {
        query.setDatabase(HostData::instance().companyDatabase()->reference());
        query.setSqlLines({sql});
        source.setDataSet(query.reference());
    }
    TkxQuery query;
    TDataSource source;
};

kxrb::Text text(const std::string &utf8)
{
    return kxrb::Text::fromUtf8(utf8);
}

} // namespace

bool splitAssignment(const std::string &text, std::pair<std::string, std::string> &out)
{
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    out = {text.substr(0, eq), text.substr(eq + 1)};
    return true;
}

bool isKnownDevice(const std::string &device)
{
    static const char *const devices[] = {"Screen",   "Printer",        "PDF",
                                          "TextFile", "ReportTextFile", "Archive",
                                          "XLSData",  "XLSReport",      "RTF"};
    for (const char *d : devices)
        if (device == d)
            return true;
    return false;
}

bool canShowWindows()
{
    for (const char *var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *v = std::getenv(var); v && *v)
            return true;
    return false;
}

void runPrintJob(const PrintJob &job, LibraryLoader &lib, std::ostream &out)
{
    auto createReport = exported<PFN_CreateKxReport>(lib, "CreateKxReport");
    auto createPipeline = exported<PFN_CreateDBPipeline>(lib, "CreateDBPipeline");
    auto freeNotification = exported<PFN_kxFreeNotification>(lib, "kxFreeNotification");

    // The template rows, read by the report through its template pipeline.
    TkxQuery templates;
    templates.setDatabase(HostData::instance().companyDatabase()->reference());
    templates.setSqlLines({kxrb::utf8ToUtf16(templateQuerySql())});
    std::unique_ptr<HostData_> data;
    if (const char16_t *sql = formDataSql(job.templateName))
        data = std::make_unique<HostData_>(sql);

    PrintForm form;
    struct Release {
        PFN_kxFreeNotification free;
        void *owner;
        ~Release() { free(owner); }
    } release{freeNotification, static_cast<kxrb::KxObject *>(&form)};

    iTkxReport *report = nullptr;
    createReport(static_cast<kxrb::KxObject *>(&form), &report);
    if (!report)
        throw std::runtime_error("the library made no report");
    report->SetDataSetRaport(templates.reference());

    // The pipeline exists, named, before the template loads: the template's components name
    // the pipeline they print from, and the library finds it among the form's objects.
    iTppDBPipeline *pipeline = nullptr;
    if (data) {
        createPipeline(static_cast<kxrb::KxObject *>(&form), &pipeline);
        if (!pipeline)
            throw std::runtime_error("the library made no pipeline");
        pipeline->kxsetName(text("plDane").get());
        pipeline->kxsetUserName(text("plDane").get());
        pipeline->setDataSource(data->source.reference());
    }
    if (!report->LoadFromDataBase(text(job.templateName).get()))
        throw std::runtime_error("template '" + job.templateName + "' could not be loaded");
    if (pipeline)
        report->SetDataPipeline(pipeline);

    for (const auto &[name, value] : job.parameters) {
        kxrb::Variant v = kxrb::Variant::ofText(text(value));
        report->AddParameter(text(name).get(), dtString, v.get());
    }
    for (const auto &[component, value] : job.values)
        report->SetComponentValue(text(component).get(), text(value).get());
    if (!job.search.empty())
        report->SetFilterStr(text(job.search).get());
    if (!job.answersFile.empty()) {
        report->SetAutoAskValues(text(withCrLf(readAll(job.answersFile))).get());
        report->SetShowAutoMemoDlg(0);
    } else if (job.device != "Screen") {
        // Unattended output asks nothing: the prompted components print as they stand.
        report->SetShowAutoMemoDlg(0);
    }
    report->SetShowCancelDialog(0);
    report->SetShowAutoSearchDialog(0);
    if (!job.outFile.empty())
        report->SetTextFileName(text(job.outFile).get());

    const bool printed = job.device == "Screen" ? report->Preview() != 0
                                                : report->Drukuj(text(job.device).get(), 0) != 0;
    if (!printed)
        throw std::runtime_error("the report was not printed");
    if (job.device != "Screen")
        out << "printed " << job.templateName << " to " << job.device
            << (job.outFile.empty() ? std::string() : " (" + job.outFile + ")") << "\n";
}

} // namespace kxhost
