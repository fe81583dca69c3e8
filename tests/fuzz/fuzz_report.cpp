// libFuzzer target: a binary template read with the real report classes (the engine's and
// the library's components), then generated into pages.
//
// Any input may fail to read or to print, but only with the library's own exceptions. A
// report that reads is printed over data pipelines that answer every name (a few rows with
// the field names of the sample templates, in every data type); its pages go to a device
// that reads every text, to the PDF writer and to the archive device, and the archive is
// read back. Then the report is written out again and that template must read too.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/data/TppMemoryPipeline.h"
#include "engine/devices/TppArchiveDevice.h"
#include "engine/devices/TppPDFDevice.h"
#include "engine/report/TppReport.h"
#include "engine/streaming/TemplateStream.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/currency.h"
#include "rtl/exceptions.h"
#include "rtl/streams.h"

namespace
{

using namespace engine;

// The data of every pipeline a template names: the sample templates' fields, three rows.
TppMemoryPipeline *makePipeline(std::u16string_view name)
{
    auto *p = new TppMemoryPipeline(nullptr);
    p->SetName(rtl::String(name));
    struct Field {
        const char16_t *name;
        TppDataType type;
    };
    static const Field fields[] = {{u"ID", dtInteger},
                                   {u"LP", dtLongint},
                                   {u"NUMER", dtString},
                                   {u"NAZWA", dtString},
                                   {u"KOD", dtString},
                                   {u"NIP", dtString},
                                   {u"ULICA", dtString},
                                   {u"MIEJSCOWOSC", dtString},
                                   {u"KOD_POCZTOWY", dtString},
                                   {u"KONTRAHENT", dtString},
                                   {u"TOWAR", dtMemo},
                                   {u"ILOSC", dtDouble},
                                   {u"CENA_NETTO", dtCurrency},
                                   {u"NETTO", dtCurrency},
                                   {u"BRUTTO", dtCurrency},
                                   {u"WARTOSC_BRUTTO", dtCurrency},
                                   {u"DATA_SPRZEDAZY", dtDate},
                                   {u"DATA_WYSTAWIENIA", dtDateTime},
                                   {u"TERMIN_PLATNOSCI", dtDate},
                                   {u"AKTYWNY", dtBoolean}};
    for (const Field &f : fields)
        p->AddField(rtl::String(f.name), f.type);
    for (int row = 0; row < 3; ++row) {
        std::vector<rtl::Variant> values;
        for (const Field &f : fields) {
            if (row == 2 && f.type != dtInteger) {
                values.emplace_back(); // a row of nulls
                continue;
            }
            switch (f.type) {
            case dtInteger:
            case dtLongint:
                values.emplace_back(row + 1);
                break;
            case dtDouble:
                values.emplace_back(row ? -1.5e9 : 2.5);
                break;
            case dtCurrency:
                values.emplace_back(rtl::Currency::fromUnits(row ? -123456789 : 1999900));
                break;
            case dtDate:
            case dtDateTime:
                values.emplace_back(45000.5 + row);
                break;
            case dtBoolean:
                values.emplace_back(row == 0);
                break;
            default:
                values.emplace_back(
                    rtl::String(row ? u"Zażółć gęślą jaźń\r\ndruga linia" : u"FV/1/01/2024"));
            }
        }
        p->AddRow(std::move(values));
    }
    return p;
}

TppMemoryPipeline *pipelineNamed(std::u16string_view name)
{
    static std::map<std::u16string, std::unique_ptr<TppMemoryPipeline>> pipelines;
    auto &p = pipelines[std::u16string(name)];
    if (!p)
        p.reset(makePipeline(name));
    return p.get();
}

void printAndReadBack(TppReport &report)
{
    report.SetShowPrintDialog(false);
    report.SetShowCancelDialog(false);
    fuzzsupport::InspectingDevice inspect;
    TppPDFDevice pdf(nullptr);
    pdf.SetFileName(rtl::String::fromUtf8(fuzzsupport::scratchPath("out.pdf")));
    TppArchiveDevice archive(nullptr);
    const std::string archiveFile = fuzzsupport::scratchPath("out.kxa");
    archive.SetFileName(rtl::String::fromUtf8(archiveFile));
    fuzzsupport::TeeDevice tee({&inspect, &pdf, &archive});
    report.PrintToDevice(&tee);
    fuzzsupport::InspectingDevice replay;
    ArchiveReader::Print(rtl::String::fromUtf8(archiveFile), replay);
    if (replay.pages != inspect.pages || replay.checksum != inspect.checksum)
        std::abort(); // the archive does not hold what was printed
    // Seeds for the archive target: KXRB_FUZZ_KEEP_ARCHIVE=DIR keeps each archive printed.
    if (const char *keep = std::getenv("KXRB_FUZZ_KEEP_ARCHIVE")) {
        static int n = 0;
        std::filesystem::copy_file(
            archiveFile, std::filesystem::path(keep) / ("printed" + std::to_string(++n) + ".kxa"),
            std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        fuzzsupport::ignoreTemplateErrors();
        AddReferenceResolver(
            [](std::u16string_view name) -> rtl::TComponent * { return pipelineNamed(name); });
        return true;
    }();
    (void)ready;

    rtl::TMemoryStream in;
    if (size)
        in.WriteBuffer(data, int64_t(size));
    in.SetPosition(0);
    rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
    TppReport *report = nullptr;
    try {
        report = dynamic_cast<TppReport *>(ReadNewComponent(in, owner.get(), u"fuzz"));
    } catch (const rtl::Exception &) {
        return 0;
    }
    if (!report)
        return 0;
    try {
        printAndReadBack(*report);
    } catch (const rtl::Exception &) {
        // A clear print error is a good answer; the template is still written back below.
    }
    rtl::TMemoryStream saved;
    WriteComponent(saved, report);
    saved.SetPosition(0);
    rtl::Owned<rtl::TComponent> again(new rtl::TComponent(nullptr));
    try {
        ReadNewComponent(saved, again.get(), u"fuzz (saved)");
    } catch (const rtl::Exception &e) {
        // What the engine writes it must read.
        std::fprintf(stderr, "saved template does not read: %s\n", e.Message().utf8().c_str());
        std::abort();
    }
    return 0;
}
