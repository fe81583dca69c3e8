/*
 * kxhost print and preview (see print_command.h).
 */
#include "app/print_command.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/errors.h"
#include "app/library_loader.h"
#include "app/output_file.h"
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
        throw JobError("nie można odczytać pliku '" + path + "'");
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
        throw JobError(lib.path() + " nie eksportuje " + name);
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
    // The values of the search text by key (TABLE.FIELD), as the user wrote them.
    std::map<std::u16string, std::u16string> searchValues;
    bool opened = false; // the form's query was open after the pipelines opened
    bool noRows = false; // ... and had no rows
};

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

bool digitsAt(std::u16string_view text, size_t at, size_t count)
{
    if (text.size() < at + count)
        return false;
    for (size_t i = at; i < at + count; ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

int numberAt(std::u16string_view text, size_t at, size_t count)
{
    int n = 0;
    for (size_t i = at; i < at + count; ++i)
        n = n * 10 + (text[i] - u'0');
    return n;
}

// The day of a date value, "yyyy-mm-dd" (the library's short date format), or empty. The
// library writes relative dates with a time after the day ("hh:nn" or "hh:nn:ss") and a
// count of days as a comment ("/*7*/"); the day is what the host compares. Anything else
// after the day makes the value no date. Only these checked digits go into the query, so a
// search text cannot change what the SQL does.
std::u16string isoDate(std::u16string_view text)
{
    text = trimmed(text);
    if (text.size() < 10 || !digitsAt(text, 0, 4) || text[4] != u'-' || !digitsAt(text, 5, 2) ||
        text[7] != u'-' || !digitsAt(text, 8, 2))
        return {};
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int month = numberAt(text, 5, 2), day = numberAt(text, 8, 2);
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1])
        return {};
    std::u16string_view rest = text.substr(10);
    if (const size_t comment = rest.find(u"/*"); comment != std::u16string_view::npos) {
        const std::u16string_view count = rest.substr(comment + 2);
        if (count.size() < 3 || count.substr(count.size() - 2) != u"*/" ||
            !digitsAt(count, 0, count.size() - 2))
            return {};
        rest = trimmed(rest.substr(0, comment));
    }
    if (!rest.empty()) {
        // " hh:nn" or " hh:nn:ss"
        const bool time = rest[0] == u' ' && (rest.size() == 6 || rest.size() == 9) &&
                          digitsAt(rest, 1, 2) && rest[3] == u':' && digitsAt(rest, 4, 2) &&
                          (rest.size() == 6 || (rest[6] == u':' && digitsAt(rest, 7, 2)));
        if (!time || numberAt(rest, 1, 2) > 23 || numberAt(rest, 4, 2) > 59 ||
            (rest.size() == 9 && numberAt(rest, 7, 2) > 59))
            return {};
    }
    return std::u16string(text.substr(0, 10));
}

// The SQL condition of one date search field on column, or empty when the value is no date
// (or a range of two) for the operator.
std::u16string dateCondition(std::u16string_view column, TppSearchOperatorType op,
                             std::u16string_view expression)
{
    const std::u16string col = u"date(" + std::u16string(column) + u")";
    if (op == soBetween) {
        const size_t comma = expression.find(u',');
        if (comma == std::u16string_view::npos)
            return {};
        const std::u16string from = isoDate(expression.substr(0, comma));
        const std::u16string to = isoDate(expression.substr(comma + 1));
        if (!from.empty() && !to.empty())
            return col + u" BETWEEN '" + from + u"' AND '" + to + u"'";
    } else if (op == soEqual || op == soLessThan || op == soLessThanOrEqualTo ||
               op == soGreaterThan || op == soGreaterThanOrEqualTo) {
        static const char16_t *const ops[] = {u" = ", u"", u" < ", u" <= ", u" > ", u" >= "};
        if (const std::u16string day = isoDate(expression); !day.empty())
            return col + ops[op] + u"'" + day + u"'";
    }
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

// The SQL condition of one text search field on column, or empty for an operator the host
// cannot apply. "Like" is the engine's starts-with: the value is a LIKE pattern, and one
// without a wildcard matches the texts that start with it.
std::u16string textCondition(std::u16string_view column, TppSearchOperatorType op,
                             std::u16string_view expression)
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
    return {};
}

// Why the search of a field could not be applied, naming its key and the value as the user
// wrote it (the library has turned keywords into dates by now).
std::string searchErrorText(const HookContext &ctx, const SearchColumn &c,
                            std::u16string_view expression)
{
    const std::u16string key = std::u16string(c.table) + u"." + c.field;
    const auto given = ctx.searchValues.find(key);
    const std::string value = kxrb::utf16ToUtf8(
        given != ctx.searchValues.end() ? std::u16string_view(given->second) : expression);
    if (c.kind == SearchColumn::Date)
        return "wartość wyszukiwania " + kxrb::utf16ToUtf8(key) + "='" + value +
               "' nie jest datą rrrr-mm-dd (ani zakresem OD,DO, ani słowem takim jak " +
               "AKT_MIESIAC)";
    return "wartości wyszukiwania " + kxrb::utf16ToUtf8(key) + "='" + value +
           "' nie da się zastosować: tego operatora wydruk nie obsługuje";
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
                c.kind == SearchColumn::Text
                    ? textCondition(c.column, f->GetSearchOperator(), expression.view())
                    : dateCondition(c.column, f->GetSearchOperator(), expression.view());
            if (condition.empty()) {
                ctx.searchError = searchErrorText(ctx, c, expression.view());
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

// Once the pipelines are open, the form's query tells whether the report has any rows.
void KXRB_CALL afterOpen(void *data)
{
    logStep<kAfterOpen>(data);
    auto *ctx = static_cast<HookContext *>(data);
    if (ctx->query && ctx->query->getActive()) {
        ctx->opened = true;
        ctx->noRows = ctx->query->getEOF();
    }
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

namespace
{

// The engine's device registry: the devices it makes by name, the file devices first.
const char *const kFileDevices[] = {"PDF", "TextFile", "ReportTextFile", "Archive"};
const char *const kOtherDevices[] = {"Screen", "Printer"};

// The report a job (or a template check) works on, owned by a host object of the job:
// freeing that (kxFreeNotification) frees the report and the pipelines, before the host
// objects they read.
struct JobReport {
    explicit JobReport(LibraryLoader &lib)
        : createReport(exported<PFN_CreateKxReport>(lib, "CreateKxReport")),
          createPipeline(exported<PFN_CreateDBPipeline>(lib, "CreateDBPipeline")),
          freeNotification(exported<PFN_kxFreeNotification>(lib, "kxFreeNotification"))
    {
        createReport(owner(), &report);
        if (!report)
            throw JobError("biblioteka nie utworzyła raportu");
    }
    JobReport(const JobReport &) = delete;
    ~JobReport() { freeNotification(owner()); }
    kxrb::KxObject *owner() { return &form; }

    PFN_CreateKxReport createReport;
    PFN_CreateDBPipeline createPipeline;
    PFN_kxFreeNotification freeNotification;
    PrintForm form;
    iTkxReport *report = nullptr;
};

std::vector<std::u16string> searchLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of(u"\r\n", start);
        const std::u16string_view line = text.substr(
            start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        if (!trimmed(line).empty())
            lines.emplace_back(line);
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The search text's keys checked against the template's search fields before printing: a
// line the library would pass over (no "=", a key no field of the template has, more lines
// of a key than fields) would print as if it had not been given. Answers the values by key.
std::map<std::u16string, std::u16string>
checkSearchText(iTkxReport *report, const std::string &templateName, std::u16string_view text)
{
    // The keys of the fields a search text fills (the mandatory ones follow their twins), as
    // the library compares them: upper case, exactly.
    std::vector<std::u16string> keys;
    for (int32_t i = 0, n = report->AutoSearchFieldCount(); i < n; ++i) {
        iTkxAutoSearchField *f = nullptr;
        report->GetAutoSearchField(i, &f);
        if (!f)
            continue;
        struct Release {
            iTkxAutoSearchField *f;
            ~Release() { f->Release(); }
        } release{f};
        if (f->GetMandatory())
            continue;
        kxrb::Text table, field;
        f->GetTableName(table.out());
        f->GetFIELDName(field.out());
        std::u16string key = std::u16string(table.view()) + u"." + std::u16string(field.view());
        for (char16_t &c : key)
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
        keys.push_back(key);
    }
    auto fieldList = [&] {
        std::string list;
        std::vector<std::u16string> shown;
        for (const std::u16string &k : keys) {
            bool again = false;
            for (const std::u16string &s : shown)
                again = again || s == k;
            if (!again) {
                list += (shown.empty() ? "" : ", ") + kxrb::utf16ToUtf8(k);
                shown.push_back(k);
            }
        }
        return shown.empty() ? std::string("szablon nie ma pól wyszukiwania")
                             : "pola wyszukiwania szablonu: " + list;
    };
    std::map<std::u16string, std::u16string> values;
    std::map<std::u16string, int> used;
    for (const std::u16string &line : searchLines(text)) {
        const size_t eq = line.find(u'=');
        if (eq == std::u16string::npos)
            throw UsageError("wiersz wyszukiwania '" + kxrb::utf16ToUtf8(line) +
                             "' nie ma postaci TABELA.POLE=WARTOŚĆ (" + fieldList() + ")");
        // The library reads "TABLE;FIELD" as "TABLE.FIELD", and the first two parts decide.
        std::u16string key = line.substr(0, eq);
        for (char16_t &c : key)
            if (c == u';')
                c = u'.';
        if (const size_t dot = key.find(u'.'); dot != std::u16string::npos)
            if (const size_t second = key.find(u'.', dot + 1); second != std::u16string::npos)
                key.resize(second);
        int fields = 0;
        for (const std::u16string &k : keys)
            fields += k == key;
        if (fields == 0)
            throw UsageError("klucz wyszukiwania '" + kxrb::utf16ToUtf8(line.substr(0, eq)) +
                             "' nie pasuje do żadnego pola szablonu '" + templateName + "' (" +
                             fieldList() + ")");
        if (++used[key] > fields)
            throw UsageError("klucz wyszukiwania '" + kxrb::utf16ToUtf8(key) +
                             "' podany więcej razy, niż szablon '" + templateName +
                             "' ma takich pól");
        values.emplace(key, line.substr(eq + 1));
    }
    return values;
}

} // namespace

bool isKnownDevice(const std::string &device)
{
    for (const char *d : kFileDevices)
        if (device == d)
            return true;
    for (const char *d : kOtherDevices)
        if (device == d)
            return true;
    return false;
}

bool isFileDevice(const std::string &device)
{
    for (const char *d : kFileDevices)
        if (device == d)
            return true;
    return false;
}

std::string knownDevices()
{
    std::string list;
    for (const char *d : kOtherDevices)
        list += (list.empty() ? "" : ", ") + std::string(d);
    for (const char *d : kFileDevices)
        list += ", " + std::string(d);
    return list;
}

bool canShowWindows()
{
    for (const char *var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *v = std::getenv(var); v && *v)
            return true;
    return false;
}

void checkTemplateFile(LibraryLoader &lib, const std::string &file, const std::string &name)
{
    JobReport job(lib);
    try {
        if (!job.report->LoadFromFile(text(file).get()))
            throw JobError("biblioteka odmówiła wczytania");
    } catch (...) {
        throw JobError("szablonu '" + name + "' (plik " + file +
                       ") nie da się wczytać: " + currentErrorText());
    }
}

void runPrintJob(const PrintJob &job, LibraryLoader &lib, std::ostream &out)
{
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

    JobReport jobReport(lib);
    iTkxReport *report = jobReport.report;
    report->SetDataSetRaport(templates.reference());

    // The pipelines exist, named, before the template loads: the template's components name
    // the pipeline they print from, and the library finds it among the form's objects.
    auto makePipeline = [&](const char16_t *name, HostData_ &source) {
        iTppDBPipeline *p = nullptr;
        jobReport.createPipeline(jobReport.owner(), &p);
        if (!p)
            throw JobError("biblioteka nie utworzyła potoku danych");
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
        throw JobError("nie udało się wczytać szablonu '" + job.templateName + "'");
    if (pipeline)
        report->SetDataPipeline(pipeline);

    for (const auto &[name, value] : job.parameters) {
        kxrb::Variant v = kxrb::Variant::ofText(text(value));
        report->AddParameter(text(name).get(), dtString, v.get());
    }
    HookContext hooks{report,
                      job.verbose,
                      job.device == "ReportTextFile",
                      formData,
                      data ? &data->query : nullptr,
                      {},
                      {},
                      false,
                      false};
    if (job.searchGiven) {
        const kxrb::Text search = text(job.search);
        hooks.searchValues = checkSearchText(report, job.templateName, search.view());
        report->SetFilterStr(search.get());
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
    // kxFileNamePrefix and kxFileNameSufix, from the template or --param). The library writes
    // a staging file beside it, which replaces it once the job has succeeded; with the print
    // dialog the user may pick another file and device, so the library writes there itself.
    std::string outFile;
    std::optional<StagedFile> staged;
    if (!job.outFile.empty()) {
        kxrb::Text named;
        report->PrefixSufixToFileName(text(job.outFile).get(), named.out());
        outFile = named.utf8();
        if (outFile != job.outFile)
            checkOutputPath(outFile, "pliku wyjściowego");
    } else if (isFileDevice(job.device)) {
        // A template may name the file it prints to; without one the job needs --out.
        kxrb::Text own;
        if (job.device == "Archive")
            report->GetArchiveFileName(own.out());
        else
            report->GetTextFileName(own.out());
        outFile = own.utf8();
        if (outFile.empty())
            throw UsageError("urządzenie " + job.device + " zapisuje plik: podaj --out PLIK");
        checkOutputPath(outFile, "pliku wyjściowego");
    }
    if (!outFile.empty()) {
        if (!job.printDialog && isFileDevice(job.device))
            staged.emplace(outFile);
        const kxrb::Text written = text(staged ? staged->staging() : outFile);
        report->SetTextFileName(written.get());
        report->SetArchiveFileName(written.get());
    }
    report->SetBeforePrintExt(hook(&beforePrint, hooks));
    report->SetOnStartProcDef(hook(&beforeOpen, hooks));
    report->SetOnStopProcDef(hook(&afterOpen, hooks));
    if (job.verbose) {
        report->SetPrintingComplete(hook(&logStep<kPrintingComplete>, hooks));
        watchAfterPrint(lib);
    }

    TextFileFlag textFile(job.device == "ReportTextFile");
    bool printed = false;
    try {
        printed = job.device == "Screen"
                      ? report->Preview() != 0
                      : report->Drukuj(text(job.device).get(), job.printDialog ? 1 : 0) != 0;
    } catch (...) {
        // The user named the output file, not its staging file: the library's message says
        // which file it could not write in the user's terms.
        std::string message = currentErrorText();
        if (staged) {
            const std::string stagingName = std::filesystem::path(staged->staging()).filename();
            for (const std::string &from : {staged->staging(), stagingName})
                for (size_t at; (at = message.find(from)) != std::string::npos;)
                    message.replace(at, from.size(), outFile);
        }
        throw JobError(message);
    }
    if (!hooks.searchError.empty())
        throw JobError(hooks.searchError + ": nic nie wydrukowano");
    if (!printed)
        throw JobError("raport '" + job.templateName + "' nie został wydrukowany");
    // Drukuj answers true for a print the user called off (a cancelled fill-in or print
    // dialog); only the report knows whether pages went out.
    if (job.device != "Screen" && !report->GetWasPrint())
        throw JobError(report->GetLastPrintDialogCanceled()
                           ? "anulowano okno wydruku: nic nie wydrukowano"
                           : "anulowano wydruk: nic nie wydrukowano");
    if (hooks.opened && hooks.noRows)
        throw CommandError(kExitNoRows,
                           "raport '" + job.templateName + "' nie znalazł żadnych wierszy" +
                               (job.searchGiven ? " dla podanych wartości wyszukiwania" : "") +
                               ": nic nie wydrukowano");
    if (job.device == "Screen") {
        out << "podgląd szablonu '" << job.templateName
            << "': stron: " << report->GetAbsolutePageCount() << "\n";
        return;
    }
    // What was written, as the report has it after the print (the print dialog may have
    // changed the device and the file).
    kxrb::Text deviceText;
    report->GetDeviceType(deviceText.out());
    const std::string device = deviceText.view().empty() ? job.device : deviceText.utf8();
    std::string written;
    if (staged) {
        staged->commit();
        written = outFile;
    } else if (isFileDevice(device)) {
        kxrb::Text name;
        if (device == "Archive")
            report->GetArchiveFileName(name.out());
        else
            report->GetTextFileName(name.out());
        written = name.utf8();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(written, ec))
            throw JobError("urządzenie " + device + " nie zapisało pliku '" + written + "'");
    }
    out << "wydrukowano szablon '" << job.templateName << "' na urządzeniu " << device
        << (written.empty() ? std::string() : " do pliku " + written) << "\n";
}

} // namespace kxhost
