// kxrb-template: the build's converter of templates in their readable text form.
//
//   kxrb-template IN.txt OUT            the binary template of IN.txt
//   kxrb-template --embed OUT.cpp F...  a C++ source with the binary templates of the text
//                                       files F, each under its file name without ".txt"
//                                       (kxhost::sampleTemplates(), host/demo/sample_templates.h)
//   kxrb-template --dump DIR            writes the host's sample templates, built here in code,
//                                       as DIR/<name>.txt
//   kxrb-template --check DIR           exit code 1 when DIR's texts differ from that dump
//
// The samples are built in code so that their text is what the engine itself writes; the
// text files in host/samples/ are that output, kept under version control for review and diffs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "components/RBKomponenty.h"
#include "components/kxTextPrinter.h"
#include "components/myChkBox.h"
#include "engine/data/TppMemoryPipeline.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppGroup.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppParameter.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppSubReport.h"
#include "engine/report/TppSystemVariable.h"
#include "engine/report/TppVariable.h"
#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "rtl/exceptions.h"
#include "rtl/streams.h"

namespace
{

using namespace engine;

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string bytesOf(rtl::TMemoryStream &m)
{
    return std::string(static_cast<const char *>(m.Memory()), size_t(m.Size()));
}

std::string textToBinary(const std::string &text)
{
    rtl::TMemoryStream in, out;
    in.WriteBuffer(text.data(), int32_t(text.size()));
    in.SetPosition(0);
    TextToBinary(in, out);
    return bytesOf(out);
}

std::string componentToText(rtl::TComponent *root)
{
    rtl::TMemoryStream binary, text;
    WriteComponent(binary, root);
    binary.SetPosition(0);
    BinaryToText(binary, text);
    return bytesOf(text);
}

rtl::String s(const char *utf8)
{
    return rtl::String::fromUtf8(utf8);
}

template <class T> T *named(TppBand *band, const char *name)
{
    T *c = band->Add<T>();
    c->SetName(s(name));
    return c;
}

TppLabel *label(TppBand *band, const char *name, const char *caption, double left, double top,
                double width, bool bold = false)
{
    auto *l = named<TppLabel>(band, name);
    l->SetCaption(s(caption));
    l->SetBounds(left, top, width, 5);
    if (bold)
        l->Font()->SetStyle(fsBold);
    return l;
}

TppDBText *field(TppBand *band, TppDataPipeline *data, const char *name, const char *fieldName,
                 double left, double top, double width)
{
    auto *t = named<TppDBText>(band, name);
    t->SetDataPipeline(data);
    t->SetDataField(s(fieldName));
    t->SetBounds(left, top, width, 5);
    return t;
}

TppAutoSearchField *searchField(TppReport &report, const char *table, const char *fieldName,
                                const char *alias, TppDataType type, TppSearchOperatorType op,
                                const char *pipelineName)
{
    auto *f = report.AutoSearchFields()->Add(s(table), s(fieldName), type, op);
    f->SetFieldAlias(s(alias));
    f->SetDataPipelineName(s(pipelineName));
    f->SetShowAllValues(true);
    return f;
}

// The customer list over KONTRAHENCI, with search fields on the name and the town (starting
// with, or a LIKE pattern) and on the day a customer was added (between two dates; the stored
// value is a relative keyword, used when the field is switched on). Without a search text
// every customer prints.
std::string customerList()
{
    TppMemoryPipeline data(nullptr);
    data.SetName(s("plDane"));
    TppReport report(nullptr);
    report.SetName(s("rptKontrahenci"));
    report.SetDataPipeline(&data);
    searchField(report, "KONTRAHENCI", "NAZWA", "Nazwa", dtString, soLike, "plDane");
    searchField(report, "KONTRAHENCI", "MIEJSCOWOSC", "Miejscowość", dtString, soLike, "plDane");
    searchField(report, "KONTRAHENCI", "DATA_DODANIA", "Data dodania", dtDate, soBetween, "plDane")
        ->SetSearchExpression(s("AKT_MIESIAC"));

    auto *header = report.EnsureBand<TppHeaderBand>();
    header->SetmmHeight(18000);
    auto *title = label(header, "lblTytul", "Lista kontrahentów", 0, 0, 120, true);
    title->Font()->SetSize(14);
    title->SetHeight(7);
    label(header, "lblKod", "Kod", 0, 11, 25, true);
    label(header, "lblNazwa", "Nazwa", 27, 11, 85, true);
    label(header, "lblMiejscowosc", "Miejscowość", 114, 11, 40, true);
    label(header, "lblNip", "NIP", 156, 11, 30, true);

    auto *detail = report.EnsureBand<TppDetailBand>();
    detail->SetmmHeight(6000);
    field(detail, &data, "dbKod", "KOD", 0, 0, 25);
    field(detail, &data, "dbNazwa", "NAZWA", 27, 0, 85);
    field(detail, &data, "dbMiejscowosc", "MIEJSCOWOSC", 114, 0, 40);
    field(detail, &data, "dbNip", "NIP", 156, 0, 30);

    auto *footer = report.EnsureBand<TppFooterBand>();
    footer->SetmmHeight(10000);
    auto *page = named<TppSystemVariable>(footer, "svStrona");
    page->SetVarType(vtPageSetDesc);
    page->SetBounds(0, 3, 60, 5);

    auto *summary = report.EnsureBand<TppSummaryBand>();
    summary->SetmmHeight(10000);
    label(summary, "lblLiczba", "Liczba kontrahentów:", 0, 3, 50, true);
    auto *count = named<TppDBCalc>(summary, "dcLiczba");
    count->SetDataPipeline(&data);
    count->SetDataField(s("KOD"));
    count->SetDBCalcType(dcCount);
    count->SetBounds(52, 3, 30, 5);
    return componentToText(&report);
}

// Invoices over a master and a detail pipeline: plFaktura holds one row per invoice with its
// customer, plPozycje the lines of plFaktura's current invoice (the host's detail query
// follows its master). The detail band prints the invoice and runs a subreport over its
// lines, whose summary prints the invoice's total; a group on the invoice starts each one on
// a new page and ends it with a prompted note. Which invoices: the search field on the number
// holds the first invoice's, the one on the issue date shows all values. The place of issue
// is the report parameter "MiejsceWystawienia".
std::string invoice()
{
    TppMemoryPipeline data(nullptr);
    data.SetName(s("plFaktura"));
    TppMemoryPipeline lines(nullptr);
    lines.SetName(s("plPozycje"));
    TppReport report(nullptr);
    report.SetName(s("rptFaktura"));
    report.SetDataPipeline(&data);
    auto *number =
        searchField(report, "FAKTURY", "NUMER", "Numer faktury", dtString, soEqual, "plFaktura");
    number->SetSearchExpression(s("FV/1/01/2024"));
    number->SetShowAllValues(false);
    searchField(report, "FAKTURY", "DATA_WYSTAWIENIA", "Data wystawienia", dtDate, soBetween,
                "plFaktura");
    report.Parameters()->Add(s("MiejsceWystawienia"), dtString, rtl::Variant(s("Warszawa")));

    TppGroup *group = report.AddGroup(s("ID"));
    group->SetName(s("grFaktura"));
    group->SetNewPage(true);
    group->HeaderBand()->SetmmHeight(0);
    auto *groupFooter = group->FooterBand();
    groupFooter->SetmmHeight(12000);
    // Asked before printing when the report asks; unattended it prints its caption.
    auto *note = named<TppLabelAsk>(groupFooter, "laUwagi");
    note->SetCaption(s("Dziękujemy za zakupy."));
    note->SetTekstAsk(rtl::AnsiString(std::string_view("Uwagi na fakturze")));
    note->SetBounds(0, 3, 150, 5);

    auto *invoiceBand = report.EnsureBand<TppDetailBand>();
    invoiceBand->SetmmHeight(68000);
    auto *heading = label(invoiceBand, "lblFaktura", "Faktura VAT nr", 0, 0, 45, true);
    heading->Font()->SetSize(14);
    heading->SetHeight(7);
    auto *numberText = field(invoiceBand, &data, "dbNumer", "NUMER", 47, 0, 80);
    numberText->Font()->SetSize(14);
    numberText->Font()->SetStyle(fsBold);
    numberText->SetHeight(7);
    label(invoiceBand, "lblMiejsce", "Miejsce wystawienia:", 100, 10, 40);
    auto *place = named<TppVariable>(invoiceBand, "vaMiejsce");
    place->SetParameterName(s("MiejsceWystawienia"));
    place->SetBounds(142, 10, 48, 5);
    label(invoiceBand, "lblDataWystawienia", "Data wystawienia:", 0, 10, 40);
    field(invoiceBand, &data, "dbDataWystawienia", "DATA_WYSTAWIENIA", 42, 10, 30);
    label(invoiceBand, "lblDataSprzedazy", "Data sprzedaży:", 0, 16, 40);
    field(invoiceBand, &data, "dbDataSprzedazy", "DATA_SPRZEDAZY", 42, 16, 30);
    label(invoiceBand, "lblTermin", "Termin płatności:", 0, 22, 40);
    field(invoiceBand, &data, "dbTermin", "TERMIN_PLATNOSCI", 42, 22, 30);
    auto *original = named<TmyCheckBox>(invoiceBand, "cbOryginal");
    original->SetChecked(true);
    original->SetBounds(155, 0, 5, 5);
    label(invoiceBand, "lblOryginal", "Oryginał", 162, 0, 28);

    label(invoiceBand, "lblNabywca", "Nabywca:", 0, 30, 40, true);
    field(invoiceBand, &data, "dbKontrahent", "KONTRAHENT", 0, 36, 120);
    field(invoiceBand, &data, "dbUlica", "ULICA", 0, 42, 80);
    field(invoiceBand, &data, "dbKodPocztowy", "KOD_POCZTOWY", 0, 48, 15);
    field(invoiceBand, &data, "dbMiejscowosc", "MIEJSCOWOSC", 17, 48, 60);
    label(invoiceBand, "lblNip", "NIP:", 100, 36, 10);
    field(invoiceBand, &data, "dbNip", "NIP", 111, 36, 40);

    label(invoiceBand, "lblLp", "Lp.", 0, 56, 10, true);
    label(invoiceBand, "lblTowar", "Nazwa", 11, 56, 75, true);
    label(invoiceBand, "lblIlosc", "Ilość", 87, 56, 20, true);
    label(invoiceBand, "lblCena", "Cena netto", 108, 56, 25, true);
    label(invoiceBand, "lblNetto", "Wartość netto", 134, 56, 27, true);
    label(invoiceBand, "lblBrutto", "Wartość brutto", 162, 56, 28, true);

    auto *sub = named<TppSubReport>(invoiceBand, "srPozycje");
    sub->SetBounds(0, 62, 190, 5);
    TppChildReport *child = sub->ChildReport();
    child->SetName(s("crPozycje"));
    child->SetDataPipeline(&lines);
    auto *detail = child->EnsureBand<TppDetailBand>();
    detail->SetmmHeight(6000);
    field(detail, &lines, "dbLp", "LP", 0, 0, 10);
    field(detail, &lines, "dbTowar", "TOWAR", 11, 0, 75);
    auto *quantity = field(detail, &lines, "dbIlosc", "ILOSC", 87, 0, 20);
    quantity->SetDisplayFormat(s("#,##0.###"));
    quantity->SetTextAlignment(taRightJustified);
    for (auto [name, fieldName, left] :
         {std::tuple{"dbCena", "CENA_NETTO", 108.0}, std::tuple{"dbNetto", "NETTO", 134.0},
          std::tuple{"dbBrutto", "BRUTTO", 162.0}}) {
        auto *amount = field(detail, &lines, name, fieldName, left, 0, left == 108.0 ? 25 : 27);
        amount->SetDisplayFormat(s("#,##0.00"));
        amount->SetTextAlignment(taRightJustified);
    }

    auto *linesSummary = child->EnsureBand<TppSummaryBand>();
    linesSummary->SetmmHeight(10000);
    label(linesSummary, "lblRazem", "Razem do zapłaty:", 108, 3, 50, true);
    auto *total = named<TppDBCalc>(linesSummary, "dcRazem");
    total->SetDataPipeline(&lines);
    total->SetDataField(s("BRUTTO"));
    total->SetDisplayFormat(s("#,##0.00"));
    total->SetTextAlignment(taRightJustified);
    total->Font()->SetStyle(fsBold);
    total->SetBounds(158, 3, 31, 5);
    return componentToText(&report);
}

// A document for a character printer (the ReportTextFile device) over KONTRAHENCI: an 80 x 60
// character grid, a title in bold at 10 characters per inch, the rows condensed to 17, and the
// program's footer with the logged-in user.
std::string textDocument()
{
    TppMemoryPipeline data(nullptr);
    data.SetName(s("plDane"));
    TppReport report(nullptr);
    report.SetName(s("rptDokumentTekstowy"));
    report.SetDataPipeline(&data);

    auto *header = report.EnsureBand<TppHeaderBand>();
    header->SetmmHeight(16000);
    auto *grid = named<TppCharacterGridLabel>(header, "cgSiatka");
    // The label reads its caption through the host, and this tool has none (it would fall back
    // to the 120 x 66 default): the caption is stored as it stands and read when printed.
    grid->engine::TppLabel::SetCaption(s("Znaki:80xLinie:60"));
    grid->SetBounds(150, 0, 40, 5);
    auto *title = named<TppLabelTekstowy>(header, "ltTytul");
    title->SetCaption(s("Kontrahenci - wydruk tekstowy"));
    title->Font()->SetStyle(fsBold);
    title->SetBounds(0, 0, 120, 5);
    auto *columns = named<TppLabelTekstowy>(header, "ltKolumny");
    columns->SetCaption(s("Kod    Nazwa"));
    columns->SetZnakiSterujacePrzed({zs17CPI});
    columns->SetBounds(0, 8, 120, 5);

    auto *detail = report.EnsureBand<TppDetailBand>();
    detail->SetmmHeight(5000);
    field(detail, &data, "dbKod", "KOD", 0, 0, 20);
    field(detail, &data, "dbNazwa", "NAZWA", 22, 0, 100);

    auto *footer = report.EnsureBand<TppFooterBand>();
    footer->SetmmHeight(10000);
    auto *stopka = named<TppStopkaStrony>(footer, "ssStopka");
    stopka->SetCaption(s("Lista kontrahentów"));
    stopka->SetBounds(0, 0, 120, 5);
    auto *user = named<TppLoggedUser>(footer, "luUzytkownik");
    user->SetCaption(s("Wydrukował:"));
    user->SetBounds(0, 5, 120, 5);
    return componentToText(&report);
}

// The invoices of a period over FAKTURY: a search field on the issue date (between two dates),
// filled by a search text such as "FAKTURY.DATA_WYSTAWIENIA=POP_MIESIAC"; without one every
// invoice prints.
std::string invoicesOfPeriod()
{
    TppMemoryPipeline data(nullptr);
    data.SetName(s("plDane"));
    TppReport report(nullptr);
    report.SetName(s("rptFakturyWOkresie"));
    report.SetDataPipeline(&data);
    auto *date =
        report.AutoSearchFields()->Add(s("FAKTURY"), s("DATA_WYSTAWIENIA"), dtDate, soBetween);
    date->SetFieldAlias(s("Data wystawienia"));
    date->SetDataPipelineName(s("plDane"));
    date->SetShowAllValues(true);

    auto *header = report.EnsureBand<TppHeaderBand>();
    header->SetmmHeight(18000);
    auto *title = label(header, "lblTytul", "Faktury w okresie", 0, 0, 120, true);
    title->Font()->SetSize(14);
    title->SetHeight(7);
    label(header, "lblNumer", "Numer", 0, 11, 40, true);
    label(header, "lblData", "Data wystawienia", 42, 11, 35, true);
    label(header, "lblKontrahent", "Nabywca", 79, 11, 80, true);
    label(header, "lblBrutto", "Brutto", 161, 11, 28, true);

    auto *detail = report.EnsureBand<TppDetailBand>();
    detail->SetmmHeight(6000);
    field(detail, &data, "dbNumer", "NUMER", 0, 0, 40);
    field(detail, &data, "dbData", "DATA_WYSTAWIENIA", 42, 0, 35);
    field(detail, &data, "dbKontrahent", "KONTRAHENT", 79, 0, 80);
    auto *gross = field(detail, &data, "dbBrutto", "WARTOSC_BRUTTO", 161, 0, 28);
    gross->SetDisplayFormat(s("#,##0.00"));
    gross->SetTextAlignment(taRightJustified);

    auto *summary = report.EnsureBand<TppSummaryBand>();
    summary->SetmmHeight(10000);
    label(summary, "lblLiczba", "Liczba faktur:", 0, 3, 40, true);
    auto *count = named<TppDBCalc>(summary, "dcLiczba");
    count->SetDataPipeline(&data);
    count->SetDataField(s("NUMER"));
    count->SetDBCalcType(dcCount);
    count->SetBounds(42, 3, 30, 5);
    return componentToText(&report);
}

std::string cppString(const std::string &bytes)
{
    std::string out;
    char buf[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0)
            out += "\n    \"";
        std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(uint8_t(bytes[i])));
        out += buf;
        if (i % 16 == 15 || i + 1 == bytes.size())
            out += "\"";
    }
    return out;
}

void embed(const std::filesystem::path &outFile, const std::vector<std::filesystem::path> &inputs)
{
    std::string src =
        "// Generated by kxrb-template --embed from host/samples/*.txt; do not edit.\n"
        "#include \"demo/sample_templates.h\"\n\nnamespace kxhost\n{\n\n"
        "const std::vector<SampleTemplate> &sampleTemplates()\n{\n"
        "    static const std::vector<SampleTemplate> templates = {\n";
    for (const auto &in : inputs) {
        const std::string bytes = textToBinary(readFile(in));
        src += "        {" + cppString(in.stem().string()) + ",\n         std::string(" +
               cppString(bytes) + ",\n             " + std::to_string(bytes.size()) + ")},\n";
    }
    src += "    };\n    return templates;\n}\n\n} // namespace kxhost\n";
    writeFile(outFile, src);
}

int usage()
{
    std::cerr << "usage: kxrb-template IN.txt OUT | --embed OUT.cpp IN.txt... | --dump DIR | "
                 "--check DIR\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() >= 2 && args[0] == "--embed") {
            embed(args[1], std::vector<std::filesystem::path>(args.begin() + 2, args.end()));
        } else if (args.size() == 2 && (args[0] == "--dump" || args[0] == "--check")) {
            const std::filesystem::path dir = args[1];
            const std::pair<const char *, std::string> samples[] = {
                {"Lista kontrahentów.txt", customerList()},
                {"Faktura VAT.txt", invoice()},
                {"Dokument tekstowy.txt", textDocument()},
                {"Faktury w okresie.txt", invoicesOfPeriod()}};
            for (const auto &[file, text] : samples) {
                if (args[0] == "--dump") {
                    writeFile(dir / file, text);
                } else if (readFile(dir / file) != text) {
                    std::cerr << "kxrb-template: " << (dir / file).string()
                              << " is not what the code builds (run --dump)\n";
                    return 1;
                }
            }
        } else if (args.size() == 2 && args[0].rfind("--", 0) != 0) {
            writeFile(args[1], textToBinary(readFile(args[0])));
        } else {
            return usage();
        }
        return 0;
    } catch (const rtl::Exception &e) {
        std::cerr << "kxrb-template: " << e.Message().utf8() << "\n";
    } catch (const std::exception &e) {
        std::cerr << "kxrb-template: " << e.what() << "\n";
    }
    return 1;
}
