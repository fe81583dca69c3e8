/*
 * kxhost print and preview (see print_command.h).
 */
#include "app/print_command.h"

#include <cstdio>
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
#include "procs/settings.h"

namespace kxhost
{

namespace
{

// The data each of the host's printing forms hands its report: the form that prints a
// template decides what it prints from. Templates no form knows print without data.
//
// A form may let search fields of its templates narrow its rows: each searchable TABLE.FIELD
// names the column of the form's query the condition goes to, and whether it holds dates or
// text.
struct SearchColumn {
    enum Kind { Date, Text };
    const char16_t *table, *field, *column;
    Kind kind = Date;
};

// A second pipeline of a form: the detail rows the report prints per row of the main one. Its
// query follows the main query (its DataSource is the main one's): each :NAME in it takes the
// main query's current value of the field NAME.
struct DetailData {
    const char16_t *pipelineName = nullptr;
    const char16_t *select = nullptr;
};

struct FormData {
    const char *templateName;
    const char16_t *select;
    const char16_t *orderBy = u"";
    std::vector<SearchColumn> searchable = {};
    const char16_t *pipelineName = u"plDane";
    DetailData detail = {};
};

const FormData kForms[] = {
    {"Lista kontrahentów",
     u"SELECT ID, KOD, NAZWA, NIP, ULICA, KOD_POCZTOWY, MIEJSCOWOSC, DATA_DODANIA "
     u"FROM KONTRAHENCI",
     u" ORDER BY NAZWA",
     {{u"KONTRAHENCI", u"NAZWA", u"NAZWA", SearchColumn::Text},
      {u"KONTRAHENCI", u"MIEJSCOWOSC", u"MIEJSCOWOSC", SearchColumn::Text},
      {u"KONTRAHENCI", u"DATA_DODANIA", u"DATA_DODANIA"}}},
    // The invoices with their customers, one per invoice ID (the template's group starts each
    // on a new page); the lines print from the detail query, which follows the invoice.
    {"Faktura VAT",
     u"SELECT F.ID, F.NUMER, F.DATA_WYSTAWIENIA, F.DATA_SPRZEDAZY, F.TERMIN_PLATNOSCI, "
     u"F.ZAPLACONA, K.NAZWA AS KONTRAHENT, K.NIP, K.ULICA, K.KOD_POCZTOWY, K.MIEJSCOWOSC "
     u"FROM FAKTURY F JOIN KONTRAHENCI K ON K.ID = F.ID_KONTRAHENTA",
     u" ORDER BY F.ID",
     {{u"FAKTURY", u"NUMER", u"F.NUMER", SearchColumn::Text},
      {u"FAKTURY", u"DATA_WYSTAWIENIA", u"F.DATA_WYSTAWIENIA"}},
     u"plFaktura",
     {u"plPozycje", u"SELECT P.ID_FAKTURY, P.LP, P.NAZWA AS TOWAR, P.ILOSC, P.CENA_NETTO, "
                    u"P.WARTOSC_NETTO AS NETTO, P.WARTOSC_BRUTTO AS BRUTTO FROM POZYCJE_FAKTURY P "
                    u"WHERE P.ID_FAKTURY = :ID ORDER BY P.LP"}},
    {"Dokument tekstowy", u"SELECT ID, KOD, NAZWA FROM KONTRAHENCI", u" ORDER BY KOD"},
    {"Faktury w okresie",
     u"SELECT F.NUMER, F.DATA_WYSTAWIENIA, K.NAZWA AS KONTRAHENT, F.WARTOSC_BRUTTO "
     u"FROM FAKTURY F JOIN KONTRAHENCI K ON K.ID = F.ID_KONTRAHENTA",
     u" ORDER BY F.DATA_WYSTAWIENIA, F.ID",
     {{u"FAKTURY", u"DATA_WYSTAWIENIA", u"F.DATA_WYSTAWIENIA"}}},
};

const FormData *formOf(const std::string &templateName)
{
    for (const FormData &f : kForms)
        if (templateName == f.templateName)
            return &f;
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

// What the report's host hooks see: the report and what the job asked for. --verbose logs each
// step of the print; before printing to a character printer's file the hook sizes the file's
// character grid from the template's grid label, as the host's printing forms do.
struct HookContext {
    iTkxReport *report = nullptr;
    bool verbose = false;
    bool textFile = false;
    const FormData *form = nullptr;
    TkxQuery *query = nullptr;
    std::string searchError; // a search field this host could not apply
};

// "yyyy-mm-dd" at the start of text (the library's short date format), or empty. Only such
// digits go into the query, so a search text cannot change what the SQL does.
std::u16string isoDateAt(std::u16string_view text)
{
    if (text.size() < 10)
        return {};
    for (size_t i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != u'-' : (text[i] < u'0' || text[i] > u'9'))
            return {};
    }
    return std::u16string(text.substr(0, 10));
}

std::u16string trimmed(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    return std::u16string(text);
}

// The SQL condition of one date search field on column, or empty with error set.
std::u16string dateCondition(std::u16string_view column, TppSearchOperatorType op,
                             std::u16string_view expression, std::string &error)
{
    const std::u16string col = u"date(" + std::u16string(column) + u")";
    if (op == soBetween) {
        const size_t comma = expression.find(u',');
        const std::u16string from = isoDateAt(trimmed(expression.substr(0, comma)));
        const std::u16string to = comma == std::u16string_view::npos
                                      ? std::u16string()
                                      : isoDateAt(trimmed(expression.substr(comma + 1)));
        if (!from.empty() && !to.empty())
            return col + u" BETWEEN '" + from + u"' AND '" + to + u"'";
    } else if (op == soEqual || op == soLessThan || op == soLessThanOrEqualTo ||
               op == soGreaterThan || op == soGreaterThanOrEqualTo) {
        static const char16_t *const ops[] = {u" = ", u"", u" < ", u" <= ", u" > ", u" >= "};
        if (const std::u16string day = isoDateAt(trimmed(expression)); !day.empty())
            return col + ops[op] + u"'" + day + u"'";
    }
    error = "cannot apply the search '" + kxrb::utf16ToUtf8(expression) + "' to " +
            kxrb::utf16ToUtf8(column);
    return {};
}

} // namespace

std::u16string sqlTextLiteral(std::u16string_view text)
{
    std::u16string out = u"'";
    for (char16_t c : text) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    return out + u"'";
}

namespace
{

// The SQL condition of one text search field on column, or empty with error set. "Like" is
// the engine's starts-with: the value is a LIKE pattern, and one without a wildcard matches
// the texts that start with it.
std::u16string textCondition(std::u16string_view column, TppSearchOperatorType op,
                             std::u16string_view expression, std::string &error)
{
    const std::u16string col(column);
    static const char16_t *const ops[] = {u" = ", u" <> ", u" < ", u" <= ", u" > ", u" >= "};
    if (op >= soEqual && op <= soGreaterThanOrEqualTo)
        return col + ops[op] + sqlTextLiteral(expression);
    if (op == soLike || op == soNotLike) {
        std::u16string pattern(expression);
        if (pattern.find_first_of(u"%_") == std::u16string::npos)
            pattern += u'%';
        return col + (op == soLike ? u" LIKE " : u" NOT LIKE ") + sqlTextLiteral(pattern);
    }
    if (op == soBlank || op == soNotBlank)
        return u"COALESCE(" + col + (op == soBlank ? u", '') = ''" : u", '') <> ''");
    error = "cannot apply the search '" + kxrb::utf16ToUtf8(expression) + "' to " +
            kxrb::utf16ToUtf8(column);
    return {};
}

// Before the data opens, the search fields the library has filled (the search text's
// keywords already turned into dates) narrow the form's query.
void applySearchFields(HookContext &ctx)
{
    if (!ctx.form || !ctx.query || ctx.form->searchable.empty())
        return;
    std::u16string where;
    for (int32_t i = 0, n = ctx.report->AutoSearchFieldCount(); i < n; ++i) {
        iTkxAutoSearchField *f = nullptr;
        ctx.report->GetAutoSearchField(i, &f);
        if (!f)
            continue;
        struct Release {
            iTkxAutoSearchField *f;
            ~Release() { f->Release(); }
        } release{f};
        if (f->GetShowAllValues())
            continue;
        kxrb::Text table, field, expression;
        f->GetTableName(table.out());
        f->GetFIELDName(field.out());
        f->GetSearchExpression(expression.out());
        for (const SearchColumn &c : ctx.form->searchable) {
            if (table.view() != c.table || field.view() != c.field)
                continue;
            const std::u16string condition =
                c.kind == SearchColumn::Text ? textCondition(c.column, f->GetSearchOperator(),
                                                             expression.view(), ctx.searchError)
                                             : dateCondition(c.column, f->GetSearchOperator(),
                                                             expression.view(), ctx.searchError);
            if (condition.empty()) {
                // Printing every row for a search that could not be applied would look like
                // its answer; the job prints none and fails.
                where = u" WHERE 0";
                ctx.query->setSqlLines({std::u16string(ctx.form->select) + where});
                return;
            }
            where += (where.empty() ? u" WHERE " : u" AND ") + condition;
        }
    }
    ctx.query->setSqlLines({std::u16string(ctx.form->select) + where + ctx.form->orderBy});
}

template <const char *Step> void KXRB_CALL logStep(void *data)
{
    if (static_cast<HookContext *>(data)->verbose)
        std::fprintf(stderr, "kxhost: %s\n", Step);
}

constexpr char kBeforeOpen[] = "before-open", kAfterOpen[] = "after-open",
               kBeforePrint[] = "before-print", kPrintingComplete[] = "printing-complete";

void KXRB_CALL beforePrint(void *data)
{
    logStep<kBeforePrint>(data);
    auto *ctx = static_cast<HookContext *>(data);
    int32_t characters = 0, lines = 0;
    if (ctx->textFile && ctx->report->CharacterGridLabelExist(&characters, &lines))
        ctx->report->FileDevice_CharacterGrid(&characters, &lines);
}

void KXRB_CALL beforeOpen(void *data)
{
    logStep<kBeforeOpen>(data);
    applySearchFields(*static_cast<HookContext *>(data));
}

TProcedureOfObject hook(TProcedureOfObjectCode code, HookContext &ctx)
{
    return {reinterpret_cast<void *>(code), &ctx};
}

// The interface reaches no after-print hook; the after-print step the host sees is the
// report-server notice to its connection manager, so --verbose turns that mode on. It changes
// nothing else this host does: its connection manager keeps no connection to drop.
void watchAfterPrint(LibraryLoader &lib)
{
    exported<PFN_RB_Void>(lib, "RB_GoSerwerRaportowMode")();
    HostData::instance().onCanForceDisconnect = [](bool) {
        std::fprintf(stderr, "kxhost: after-print\n");
    };
}

// G_DrukDoPlikTekstowy answers true while the job prints to a character printer's file.
struct TextFileFlag {
    explicit TextFileFlag(bool on) : m_was(hostSettings().printingToTextFile)
    {
        hostSettings().printingToTextFile = on;
    }
    ~TextFileFlag() { hostSettings().printingToTextFile = m_was; }
    bool m_was;
};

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
    std::unique_ptr<HostData_> data, detailData;
    const FormData *formData = formOf(job.templateName);
    if (formData)
        data = std::make_unique<HostData_>(std::u16string(formData->select) + formData->orderBy);
    if (formData && formData->detail.select)
        detailData = std::make_unique<HostData_>(formData->detail.select);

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

    // The pipelines exist, named, before the template loads: the template's components name
    // the pipeline they print from, and the library finds it among the form's objects.
    auto makePipeline = [&](const char16_t *name, HostData_ &source) {
        iTppDBPipeline *p = nullptr;
        createPipeline(static_cast<kxrb::KxObject *>(&form), &p);
        if (!p)
            throw std::runtime_error("the library made no pipeline");
        const kxrb::Text pipelineName(name);
        p->kxsetName(pipelineName.get());
        p->kxsetUserName(pipelineName.get());
        p->setDataSource(source.source.reference());
        return p;
    };
    iTppDBPipeline *pipeline = data ? makePipeline(formData->pipelineName, *data) : nullptr;
    if (detailData) {
        // The lines follow the invoice: the detail query runs again for each master record.
        detailData->query.setDataSource(data->source.reference());
        makePipeline(formData->detail.pipelineName, *detailData);
    }
    // Component values are queued before the template loads: the report sets them into its
    // components as it loads. The library compares the names upper-cased on its own side
    // only, so the host queues them upper-cased (ASCII letters, as the library folds them).
    for (const auto &[component, value] : job.values) {
        std::string name = component;
        for (char &c : name)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        report->SetComponentValue(text(name).get(), text(value).get());
    }
    if (!report->LoadFromDataBase(text(job.templateName).get()))
        throw std::runtime_error("template '" + job.templateName + "' could not be loaded");
    if (pipeline)
        report->SetDataPipeline(pipeline);

    for (const auto &[name, value] : job.parameters) {
        kxrb::Variant v = kxrb::Variant::ofText(text(value));
        report->AddParameter(text(name).get(), dtString, v.get());
    }
    if (job.searchGiven) {
        report->SetFilterStr(text(job.search).get());
    } else {
        kxrb::Text stored;
        exported<PFN_GetSearchExpressionRF>(lib, "GetSearchExpressionRF")(report, stored.out());
        report->SetFilterStr(stored.get());
    }
    const std::string answers = job.answersFile.empty() ? "" : withCrLf(readAll(job.answersFile));
    if (job.ask) {
        // The dialog starts with what the prompted components hold: the answers go into them
        // first, silently.
        if (!answers.empty())
            exported<PFN_RunAutoMemoDlg>(lib, "RunAutoMemoDlg")(0, report, text(answers).get(), 0,
                                                                nullptr);
        report->SetShowAutoMemoDlg(1);
    } else if (!answers.empty()) {
        report->SetAutoAskValues(text(answers).get());
        report->SetShowAutoMemoDlg(0);
    } else if (job.device != "Screen") {
        // Unattended output asks nothing: the prompted components print as they stand.
        report->SetShowAutoMemoDlg(0);
    }
    report->SetShowCancelDialog(0);
    report->SetShowAutoSearchDialog(0);
    // The output file takes the report's file-name prefix and suffix (the parameters
    // kxFileNamePrefix and kxFileNameSufix, from the template or --param).
    std::string outFile;
    if (!job.outFile.empty()) {
        kxrb::Text named;
        report->PrefixSufixToFileName(text(job.outFile).get(), named.out());
        outFile = named.utf8();
        report->SetTextFileName(text(outFile).get());
    }
    HookContext hooks{report,
                      job.verbose,
                      job.device == "ReportTextFile",
                      formData,
                      data ? &data->query : nullptr,
                      {}};
    report->SetBeforePrintExt(hook(&beforePrint, hooks));
    report->SetOnStartProcDef(hook(&beforeOpen, hooks));
    if (job.verbose) {
        report->SetOnStopProcDef(hook(&logStep<kAfterOpen>, hooks));
        report->SetPrintingComplete(hook(&logStep<kPrintingComplete>, hooks));
        watchAfterPrint(lib);
    }

    TextFileFlag textFile(job.device == "ReportTextFile");
    const bool printed = job.device == "Screen"
                             ? report->Preview() != 0
                             : report->Drukuj(text(job.device).get(), job.printDialog ? 1 : 0) != 0;
    if (!hooks.searchError.empty())
        throw std::runtime_error(hooks.searchError);
    if (!printed)
        throw std::runtime_error("the report was not printed");
    // Drukuj answers true for a print the user called off (a cancelled fill-in or print
    // dialog); only the report knows whether pages went out.
    if (job.device != "Screen" && !report->GetWasPrint())
        throw std::runtime_error(report->GetLastPrintDialogCanceled()
                                     ? "the print dialog was cancelled: nothing printed"
                                     : "the print was cancelled: nothing printed");
    if (job.device == "Screen")
        out << "previewed " << job.templateName << ": " << report->GetAbsolutePageCount()
            << " page(s)\n";
    else
        out << "printed " << job.templateName << " to " << job.device
            << (outFile.empty() ? std::string() : " (" + outFile + ")") << "\n";
}

} // namespace kxhost
