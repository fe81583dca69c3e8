// Templates and reports with values outside what their types and a page can hold: read
// errors naming the property, print errors naming what is wrong, and nothing undefined on the
// way (the sanitizer build runs these too). The templates under repro/ are inputs that once
// crashed, overflowed or printed stack bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/data/TppMemoryPipeline.h"
#include "engine/devices/OutputFile.h"
#include "engine/devices/PdfWriter.h"
#include "engine/devices/TppDevice.h"
#include "engine/generation/ReportGenerator.h"
#include "engine/report/TppAutoSearchField.h"
#include "engine/report/TppBarCode.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppMemo.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppShape.h"
#include "engine/report/TppSubReport.h"
#include "engine/report/TppSystemVariable.h"
#include "engine/report/TppVariable.h"
#include "engine/streaming/PropertyAccess.h"
#include "engine/streaming/PropertyTypes.h"
#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "rtl/streams.h"

using namespace engine;

namespace
{

// The directory comes from the build as a macro, so the tests find the templates whatever
// directory they are started from.
const std::filesystem::path kRepro = KXRB_LIMITS_REPRO_DIR;

// Reads in binary mode, since the damaged templates are checked by byte offset and a translated
// line end would shift it. A file that does not open is recorded as a failure and gives an empty
// string; ASSERT_TRUE cannot be used in a function that returns a value.
std::string fileText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stores a copy of each page it receives, after the base class has had it, so that a test can look
// at the pages once the print is over. It needs no output file.
class PagesKept : public TppDevice
{
  public:
    PagesKept() : TppDevice(nullptr) {}
    void ReceivePage(const Page &page) override
    {
        TppDevice::ReceivePage(page);
        pages.push_back(page);
    }
    rtl::String DeviceType() const override { return rtl::String(u"Kept"); }
    std::vector<Page> pages;
};

// A report read from a template in the text form, its "plDane" the pipeline given.
struct ReadReport {
    TppReport report{nullptr};
    TppMemoryPipeline data{nullptr};
    int resolver;

    // The template names its pipeline as text, and the resolver turns "plDane" into the data
    // member while reading; other names give null. The dialogs are switched off so that a print
    // does not wait for a user.
    ReadReport()
    {
        RegisterReportClasses();
        data.SetName(rtl::String(u"plDane"));
        // The resolver captures this, so it must not outlive the object. The number returned is
        // kept for the destructor, which takes the resolver out before the members it points to
        // are destroyed.
        resolver = AddReferenceResolver([this](std::u16string_view name) -> rtl::TComponent * {
            return name == u"plDane" ? &data : nullptr;
        });
        report.SetShowPrintDialog(false);
        report.SetShowCancelDialog(false);
    }
    ~ReadReport() { RemoveReferenceResolver(resolver); }

    // The reader's error text; empty when the template read.
    std::string read(const std::string &text)
    {
        rtl::TMemoryStream in, binary;
        in.WriteBuffer(text.data(), int64_t(text.size()));
        // Writing leaves the stream at its end, so it is set back before being read; the same goes
        // for the binary stream below.
        in.SetPosition(0);
        try {
            TextToBinary(in, binary);
            binary.SetPosition(0);
            ReadComponent(binary, &report, rtl::String(u"T"));
        } catch (const rtl::EReadError &e) {
            return e.Message().utf8();
        }
        return {};
    }

    std::vector<Page> print()
    {
        PagesKept device;
        report.PrintToDevice(&device);
        return device.pages;
    }
};

// Prints and returns the message of a refused print, or an empty string when the print went
// through. Only EPrintError is caught, so an error of another class fails the test instead of
// passing for a clear message.
std::string printError(TppReport &report)
{
    PagesKept device;
    try {
        report.PrintToDevice(&device);
    } catch (const EPrintError &e) {
        return e.Message().utf8();
    }
    return {};
}

} // namespace

// ---- the reproducers ------------------------------------------------------------------------

TEST(Reproducers, ValuesNoPageOrTypeHoldsAreReadErrorsOfTheirProperty)
{
    // Each message must name the full property path and the value as given, and for some also the
    // range allowed, so that the faulty line of the template can be found from the message alone.
    struct Case {
        const char *file;
        std::vector<std::string> named; // in the reader's message
    } cases[] = {
        {"enum-out-of-range.txt", {"AutoSearchFields[0].SearchOperator", "99", "0..13"}},
        {"margins-max.txt", {"PrinterSetup.mmMarginTop", "2147483647", "0..5080000"}},
        {"band-height-max.txt", {"mmHeight", "2147483647"}},
        {"font-size-max.txt", {"lblT", "Font.Size", "1E308"}},
    };
    for (const Case &c : cases) {
        // A new report for each file, because a read that failed half way leaves behind the
        // properties it had already set.
        ReadReport r;
        const std::string error = r.read(fileText(kRepro / c.file));
        ASSERT_FALSE(error.empty()) << c.file;
        EXPECT_NE(error.find("Szablon \"T\""), std::string::npos) << error;
        for (const std::string &part : c.named)
            EXPECT_NE(error.find(part), std::string::npos) << c.file << ": " << error;
    }
}

TEST(Reproducers, DamagedStoredTemplatesFailWithTheOffset)
{
    for (auto [file, offset] : {std::pair{"empty-template.bin", "(bajt 0)"},
                                std::pair{"truncated-template.bin", "(bajt 1190)"}}) {
        // These files hold the stored binary form, so they go straight to ReadComponent without
        // the conversion from text.
        const std::string bytes = fileText(kRepro / file);
        rtl::TMemoryStream in;
        in.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        in.SetPosition(0);
        TppReport report(nullptr);
        try {
            ReadComponent(in, &report, rtl::String(u"T"));
            // Reaching this line means that the damage went unnoticed. ADD_FAILURE notes it and
            // lets the other file be tried as well.
            ADD_FAILURE() << file << " read";
        } catch (const rtl::EReadError &e) {
            EXPECT_NE(e.Message().utf8().find("Szablon \"T\" jest uszkodzony"), std::string::npos)
                << e.Message().utf8();
            EXPECT_NE(e.Message().utf8().find(offset), std::string::npos) << e.Message().utf8();
        }
    }
}

// The picture "0e+0#000000000000000": placeholders after the exponent once read digits past
// the end of the integer part and printed whatever followed it in memory.
TEST(Reproducers, PictureWithPlaceholdersAfterTheExponentPrintsTheMantissaAndExponentOnly)
{
    ReadReport r;
    r.data.AddField(rtl::String(u"NUMER"), dtString);
    r.data.AddField(rtl::String(u"DATA_WYSTAWIENIA"), dtDate);
    r.data.AddField(rtl::String(u"KONTRAHENT"), dtString);
    r.data.AddField(rtl::String(u"WARTOSC_BRUTTO"), dtDouble);
    // The values cover a small exponent, one of two digits, a negative number that rounds up and
    // zero. The mantissa has one digit, so -98765, which is -9.8765e+4, rounds to -10e+4 and must
    // show as "-1e+5".
    const double values[] = {1234.5, 5e10, -98765, 0};
    for (double v : values)
        r.data.AddRow({rtl::Variant(rtl::String(u"FV")), rtl::Variant::fromDate(45000),
                       rtl::Variant(rtl::String(u"Firma")), rtl::Variant(v)});
    ASSERT_EQ(r.read(fileText(kRepro / "picture-after-exponent.txt")), "");
    const std::vector<Page> pages = r.print();
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> shown;
    // The column is picked by its left edge, 167.35 mm from the edge of the page. Its heading
    // "Brutto" shares that edge and therefore comes first in the expected list.
    for (const DrawCommand &c : pages[0].commands)
        if (auto *t = std::get_if<TextCmd>(&c); t && t->x == 6350 + 161000)
            shown.push_back(t->text.utf8());
    EXPECT_EQ(shown, (std::vector<std::string>{"Brutto", "1e+3", "5e+10", "-1e+5", "0e+0"}));
}

// ---- a table of values per property kind ----------------------------------------------------

TEST(TemplateLimits, OutOfRangeValuesAreReadErrorsNamingThePropertyAndValue)
{
    // One line of template text per case, put at the level that where names. Many limits come as a
    // pair, the last value accepted and one beyond it, such as 14400.0 and 14401.0 for Font.Size,
    // so a limit that moves in either direction is noticed.
    struct Case {
        const char *where; // "report", "band" or a component class
        const char *line;
        bool refused;
        const char *named; // a part of the message besides the property name
    } cases[] = {
        {"report", "PrinterSetup.mmPaperWidth = 1000", true, "1059..5080000"},
        {"report", "PrinterSetup.mmPaperWidth = 1059", false, ""},
        {"report", "PrinterSetup.mmPaperHeight = 5080001", true, "5080001"},
        {"report", "PrinterSetup.mmPaperHeight = 5080000", false, ""},
        {"report", "PrinterSetup.mmMarginLeft = -1", true, "-1"},
        {"report", "PrinterSetup.mmMarginBottom = 5080000", false, ""},
        {"report", "PrinterSetup.Orientation = 2", true, "0..1"},
        {"report", "PrinterSetup.Duplex = 3", true, "0..2"},
        {"report", "Units = 5", true, "0..4"},
        {"report", "Units = 4", false, ""},
        {"band", "mmHeight = -1", true, "-1"},
        {"band", "mmHeight = 5080000", false, ""},
        {"band", "mmBottomOffset = 5080001", true, "5080001"},
        {"TppLabel", "mmLeft = -5080001", true, "-5080001"},
        {"TppLabel", "mmLeft = -5080000", false, ""},
        {"TppLabel", "mmTop = 2147480000", true, "2147480000"},
        {"TppLabel", "mmWidth = -1", true, "-1"},
        {"TppLabel", "mmHeight = 5080001", true, "5080001"},
        {"TppLabel", "Font.Size = 14401.0", true, "14401"},
        {"TppLabel", "Font.Size = 14400.0", false, ""},
        {"TppLabel", "Font.Size = -1.0", true, "-1"},
        {"TppLabel", "Font.Style = 16", true, "0..15"},
        {"TppLabel", "Font.Style = 15", false, ""},
        {"TppLabel", "TextAlignment = 4", true, "0..3"},
        {"TppLabel", "TextAlignment = -1", true, "-1"},
        {"TppShape", "Shape = 6", true, "0..5"},
        {"TppShape", "mmPenWidth = -5", true, "-5"},
        {"TppLine", "Weight = 14401.0", true, "14401"},
        {"TppLine", "Position = 4", true, "0..3"},
        {"TppLine", "PenStyle = 3", true, "0..2"},
        {"TppMemo", "mmLeading = 5080001", true, "5080001"},
        {"TppSystemVariable", "VarType = 9", true, "0..8"},
        {"TppSystemVariable", "VarType = 8", false, ""},
        {"TppDBCalc", "DBCalcType = 5", true, "0..4"},
        {"TppBarCode", "BarCodeType = 12", true, "0..11"},
        {"TppVariable", "DataType = 19", true, "0..18"},
        {"TppVariable", "DataType = 18", false, ""},
        {"TppSubReport", "PrintBehavior = 2", true, "0..1"},
    };
    for (const Case &c : cases) {
        const std::string where = c.where;
        // Builds the smallest template that can hold the line. For a "TppLabel" case the label is
        // an object inside the detail band and the line stands after its UserName; for "report"
        // and "band" no component is written.
        std::string text = "object rptT: TppReport\n";
        if (where == "report")
            text += std::string("  ") + c.line + "\n";
        text += "  object TppDetailBand\n";
        if (where == "band")
            text += std::string("    ") + c.line + "\n";
        // This height follows the line under test, so in a band case mmHeight is given twice. The
        // refusal must come as the first one is read, not from the value left at the end.
        text += "    mmHeight = 6000\n";
        if (where != "report" && where != "band")
            text += "    object cmpT: " + where + "\n      UserName = 'cmpT'\n      " + c.line +
                    "\n    end\n";
        text += "  end\nend\n";
        ReadReport r;
        const std::string error = r.read(text);
        // The property name is the text before the first space: "Font.Size = 14401.0" gives
        // "Font.Size". The message must hold it in full, with the object path before the dot.
        const std::string property = std::string(c.line).substr(0, std::string(c.line).find(' '));
        if (!c.refused) {
            // The accepted cases must read without an error; a check that is too strict would
            // refuse templates that use the limits themselves.
            EXPECT_EQ(error, "") << c.line;
            continue;
        }
        EXPECT_NE(error.find("właściwość " + property), std::string::npos)
            << c.line << ": " << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.line << ": " << error;
    }
}

// Numbers in the text form beyond every type: refused by the text reader or by the property,
// never read as some other value.
TEST(TemplateLimits, NumbersBeyondEveryTypeAreRefused)
{
    // The integers lie outside 64 bits, except 9223372036854775807, which is the largest that fits
    // and must be stopped by the property. The reals exceed a double, whose largest value is about
    // 1.8E308, and the exponent 2147483648 is one more than a 32-bit int holds.
    for (const char *value : {"99999999999999999999", "-9223372036854775809", "9223372036854775807",
                              "1.0E999", "1.0E4932", "1.5E+2147483648", "-1.0E309"}) {
        for (const char *property : {"mmHeight", "mmBottomOffset"}) {
            ReadReport r;
            const std::string error =
                r.read(std::string("object rptT: TppReport\n  object TppDetailBand\n    ") +
                       property + " = " + value + "\n  end\nend\n");
            // Any message will do here, since the text reader may refuse a number before a
            // property gets to see it.
            EXPECT_FALSE(error.empty()) << property << " = " << value;
        }
        // Font.Size is a real property and gets the same values, the integers too, so that
        // conversion from a large integer to a real is covered as well.
        ReadReport r;
        const std::string error =
            r.read(std::string("object rptT: TppReport\n  object TppDetailBand\n    object lblT: "
                               "TppLabel\n      Font.Size = ") +
                   value + "\n    end\n  end\nend\n");
        EXPECT_FALSE(error.empty()) << "Font.Size = " << value;
    }
}

// Every enumeration property of the report classes refuses an ordinal outside its type, not
// only the ones the table above names: one published without a stated range would take any.
TEST(TemplateLimits, EveryEnumerationPropertyRefusesAnOrdinalOutsideItsType)
{
    TppReport report(nullptr);
    TppMemoryPipeline data(nullptr);
    report.SetDataPipeline(&data);
    auto *detail = report.EnsureBand<TppDetailBand>();
    // The properties are found through the class of a live object, so a class takes part only if
    // an instance of it is in this list. A new report class with enumeration properties has to be
    // added here to be checked.
    std::vector<rtl::TObject *> objects{
        &report, report.PrinterSetup(),    detail,
        &data,   report.OutlineSettings(), report.PreviewFormSettings()};
    // Collection items and groups exist only after being added, so one of each is made for its
    // class to be reached.
    objects.push_back(
        report.AutoSearchFields()->Add(rtl::String(u"T"), rtl::String(u"F"), dtString, soEqual));
    objects.push_back(report.AddGroup(rtl::String(u"x")));
    objects.push_back(detail->Add<TppLabel>());
    objects.push_back(detail->Add<TppDBText>());
    objects.push_back(detail->Add<TppMemo>());
    objects.push_back(detail->Add<TppShape>());
    objects.push_back(detail->Add<TppLine>());
    objects.push_back(detail->Add<TppSystemVariable>());
    objects.push_back(detail->Add<TppVariable>());
    objects.push_back(detail->Add<TppDBCalc>());
    objects.push_back(detail->Add<TppBarCode>());
    objects.push_back(detail->Add<TppSubReport>());
    objects.push_back(data.AddField(rtl::String(u"f"), dtString));
    int checked = 0;
    for (rtl::TObject *obj : objects) {
        // The local variable named detail does not get in the way of the namespace: before "::"
        // the compiler looks up only namespaces, types and templates.
        for (const KxPropertyInfo *p : detail::publishedProperties(obj->ClassType())) {
            // Properties without a setter are passed over, since there is no way to store a value
            // in them.
            if (p->kind != kxtEnum || !p->set)
                continue;
            // One ordinal lies just below the first of an enumeration, the other far above the
            // last. A check of only the upper bound would let -1 through.
            for (int64_t ord : {int64_t(-1), int64_t(1000)}) {
                rtl::String error;
                try {
                    // A refusal may be returned as a text or thrown by the setter. Both end up in
                    // error, and only an empty one means that the value was taken.
                    error = detail::setValue(obj, *p, detail::Value::ofInt(ord));
                } catch (const rtl::Exception &e) {
                    error = e.Message();
                }
                EXPECT_FALSE(error.isEmpty()) << obj->ClassName().utf8() << "."
                                              << rtl::String(p->name).utf8() << " = " << ord;
            }
            ++checked;
        }
    }
    // Guards against a test that passes because it looked at nothing, for instance when no class
    // publishes its properties any more.
    EXPECT_GT(checked, 0);
}

// ---- reports built in code ------------------------------------------------------------------

TEST(PageLimits, ReportsBuiltInCodeAreCheckedBeforeAPrint)
{
    // Setters called from code do not pass through the template reader, so these values are still
    // in the report when the print begins. Each case changes a valid report in one respect, and
    // the message must name the place and the value in millimetres.
    struct Case {
        const char *why;
        std::function<void(TppReport &, TppDetailBand *, TppLabel *)> shape;
        std::vector<std::string> named;
    } cases[] = {
        {"paper of 1 µm",
         [](TppReport &r, TppDetailBand *, TppLabel *) { r.PrinterSetup()->SetmmPaperWidth(1); },
         {"papier", "0,001 mm"}},
        {"paper beyond a PDF page",
         [](TppReport &r, TppDetailBand *, TppLabel *) {
             r.PrinterSetup()->SetmmPaperHeight(5080001);
         },
         {"papier", "5080,001 mm"}},
        {"margins wider than the paper",
         [](TppReport &r, TppDetailBand *, TppLabel *) {
             // 150 and 60 mm add up to exactly the paper's 210 mm: no width is left, though
             // neither margin alone is too large.
             r.PrinterSetup()->SetmmMarginLeft(150000);
             r.PrinterSetup()->SetmmMarginRight(60000);
         },
         {"lewy 150 mm", "prawy 60 mm", "210 mm"}},
        {"margins leaving less than the smallest page",
         [](TppReport &r, TppDetailBand *, TppLabel *) {
             // The two margins leave 297 - 296 = 1 mm, which is positive but less than the 1,059
             // mm of the smallest page.
             r.PrinterSetup()->SetmmMarginTop(148000);
             r.PrinterSetup()->SetmmMarginBottom(148000);
         },
         {"górny 148 mm", "dolny 148 mm", "297 mm", "1,059 mm"}},
        {"margins of the largest int",
         [](TppReport &r, TppDetailBand *, TppLabel *) {
             // Added as 32-bit integers the two margins would overflow and could look like a small
             // sum, so the check has to refuse them without such an addition.
             r.PrinterSetup()->SetmmMarginTop(2147483647);
             r.PrinterSetup()->SetmmMarginBottom(2147483647);
         },
         {"górny 2147483,647 mm"}},
        {"band of the largest int",
         [](TppReport &, TppDetailBand *d, TppLabel *) { d->SetmmHeight(2147483647); },
         {"TppDetailBand", "mmHeight = 2147483,647 mm"}},
        {"component far below its band",
         [](TppReport &, TppDetailBand *, TppLabel *l) { l->SetmmTop(2147480000); },
         {"lblX", "mmTop"}},
        {"font beyond the highest page",
         [](TppReport &, TppDetailBand *, TppLabel *l) { l->Font()->SetSize(1e308); },
         {"lblX", "Font.Size = 1E308"}},
    };
    for (const Case &c : cases) {
        TppReport report(nullptr);
        report.SetName(rtl::String(u"rptX"));
        auto *detail = report.EnsureBand<TppDetailBand>();
        detail->SetmmHeight(5000);
        auto *label = detail->Add<TppLabel>();
        label->SetName(rtl::String(u"lblX"));
        label->SetCaption(rtl::String(u"x"));
        c.shape(report, detail, label);
        const std::string error = printError(report);
        ASSERT_FALSE(error.empty()) << c.why;
        EXPECT_NE(error.find("Raport \"rptX\""), std::string::npos) << error;
        for (const std::string &part : c.named)
            EXPECT_NE(error.find(part), std::string::npos) << c.why << ": " << error;
    }
}

// The largest page, a band and a font as large as a page holds: a PDF of that size, texts
// included, and nothing overflows on the way (a long text that high is wider than a Micron).
TEST(PageLimits, TheLargestPageAndLengthsPrintToPdf)
{
    TppReport report(nullptr);
    report.SetShowPrintDialog(false);
    report.SetShowCancelDialog(false);
    report.PrinterSetup()->SetmmPaperWidth(kMaxPaperMicron);
    report.PrinterSetup()->SetmmPaperHeight(kMaxPaperMicron);
    auto *detail = report.EnsureBand<TppDetailBand>();
    // 20 mm less than the paper, which leaves room for the margins so that the band still fits on
    // one page.
    detail->SetmmHeight(kMaxPaperMicron - 20000);
    // Right and centred texts are placed by subtracting the text's width, which is enormous at
    // this size, so each alignment takes a path of its own. Underline and strike-out need that
    // width too, for the length of their lines.
    for (TppTextAlignment align : {taLeftJustified, taRightJustified, taCentered}) {
        auto *label = detail->Add<TppLabel>();
        label->SetCaption(rtl::String(u"Wielki napis, bardzo długi, w największej czcionce"));
        label->SetBounds(0, 0, 5000, 5000);
        label->SetTextAlignment(align);
        label->Font()->SetSize(kMaxFontPoints);
        label->Font()->SetStyle(fsUnderline | fsStrikeOut);
    }
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "kxrb_limits_max.pdf").string();
    // A file left by an earlier run is removed first; otherwise its bytes could pass for the
    // result of this print.
    std::filesystem::remove(pdf);
    report.SetDeviceType(rtl::String(u"PDF"));
    report.SetTextFileName(rtl::String::fromUtf8(pdf));
    report.Print();
    const std::string bytes = fileText(pdf);
    std::filesystem::remove(pdf);
    // A point is 25.4 / 72 mm, so the largest side of 5080 mm is exactly 14400 points.
    EXPECT_NE(bytes.find("/MediaBox [0 0 14400 14400]"), std::string::npos);
}

// Texts at the smallest and largest sizes: a size too small to measure is taken as 1 pt (as
// zero always was), and a stretching text taller than a component may grow is a print error
// naming the component, not an overflow of its height.
TEST(PageLimits, TextsOfAnySizeLayOutOrFailClearly)
{
    {
        TppReport report(nullptr);
        auto *detail = report.EnsureBand<TppDetailBand>();
        detail->SetmmHeight(20000);
        auto *memo = detail->Add<TppMemo>();
        memo->SetBounds(0, 0, 50, 10);
        memo->SetWordWrap(true);
        memo->SetStretch(true);
        memo->SetLinesText(rtl::String(u"drobny tekst, który się zawija\r\nw kilku wierszach"));
        // The first two are so small that a double holds them only with reduced precision. NaN is
        // listed because every comparison with it is false: a check written as "size < 1" would
        // let it through.
        for (double tiny : {1e-308, 4.9e-324, 0.0, -5.0, std::nan("")}) {
            memo->Font()->SetSize(tiny);
            EXPECT_EQ(memo->Font()->Size(), 1.0) << tiny;
        }
        // The size set last was NaN, so this print shows that the 1 pt put in its place reaches
        // the layout of wrapped, stretching text.
        PagesKept device;
        report.PrintToDevice(&device);
        EXPECT_EQ(device.pages.size(), 1u);
    }
    {
        TppReport report(nullptr);
        report.SetName(rtl::String(u"rptDuzy"));
        auto *detail = report.EnsureBand<TppDetailBand>();
        detail->SetmmHeight(20000);
        auto *memo = detail->Add<TppMemo>();
        memo->SetName(rtl::String(u"mmoDuzy"));
        memo->SetBounds(0, 0, 50, 10);
        memo->SetStretch(true);
        // At this size a single line is about as tall as the largest page, so the hundred lines
        // below need about a hundred times the height a component may have.
        memo->Font()->SetSize(kMaxFontPoints);
        std::u16string lines;
        for (int i = 0; i < 100; ++i)
            lines += u"wiersz\r\n";
        memo->SetLinesText(rtl::String(lines));
        const std::string error = printError(report);
        // The message has to name the memo, as the report's name alone would not lead to it, and
        // has to speak of its lines.
        EXPECT_NE(error.find("mmoDuzy"), std::string::npos) << error;
        EXPECT_NE(error.find("wierszy"), std::string::npos) << error;
    }
}

// Layouts at the edges of what the limits allow: the smallest and largest paper, bands and
// components as large as a page, placed at either end, a group kept together, a stretching
// memo that shifts what follows, a child report of page-sized bands. They print (every page
// inside the PDF range) without an overflow on the way.
TEST(PageLimits, LayoutsAtTheEdgesOfTheLimitsPrint)
{
    struct Paper {
        Micron width, height, margin;
        TppOrientation orientation;
    } papers[] = {
        {kMinPaperMicron, kMinPaperMicron + 1, 0, poPortrait},
        {kMinPaperMicron * 3, kMinPaperMicron * 3, kMinPaperMicron, poPortrait},
        {kMaxPaperMicron, kMaxPaperMicron - 1, 6350, poLandscape},
        {210000, 297000, 6350, poPortrait},
    };
    // A band as high as the largest page takes thousands of the smallest: those print bands
    // of a few millimetres.
    const Micron bands[] = {0, 1, 3000, kMaxPaperMicron};
    for (const Paper &paper : papers)
        for (Micron band : bands) {
            // On the smallest paper 100 * 1060 is 106000, far below the largest band of 5080000,
            // so that pair is skipped; the paper three times as large skips it too. The largest
            // paper and A4 run with every band.
            if (band > 100 * paper.height)
                continue;
            SCOPED_TRACE("paper " + std::to_string(paper.width) + " band " + std::to_string(band));
            TppReport report(nullptr);
            TppMemoryPipeline data(nullptr);
            data.AddField(rtl::String(u"k"), dtString);
            data.AddField(rtl::String(u"t"), dtString);
            // The key is "a" for two rows and "b" for the third: one group with two details to
            // keep together, and then a change of group.
            for (int i = 0; i < 3; ++i)
                data.AddRow({rtl::Variant(rtl::String(i < 2 ? u"a" : u"b")),
                             rtl::Variant(rtl::String(u"jeden dwa trzy cztery pięć sześć"))});
            report.SetDataPipeline(&data);
            TppPrinterSetup *ps = report.PrinterSetup();
            ps->SetmmPaperWidth(paper.width);
            ps->SetmmPaperHeight(paper.height);
            ps->SetOrientation(paper.orientation);
            // The setters are called through member pointers, so the four margins cannot differ by
            // mistake.
            for (auto set : {&TppPrinterSetup::SetmmMarginTop, &TppPrinterSetup::SetmmMarginBottom,
                             &TppPrinterSetup::SetmmMarginLeft, &TppPrinterSetup::SetmmMarginRight})
                (ps->*set)(paper.margin);
            report.EnsureBand<TppHeaderBand>()->SetmmHeight(band);
            // Integer division makes this 0 for bands of 0 and 1, so the footer is also tried
            // without any height.
            report.EnsureBand<TppFooterBand>()->SetmmHeight(band / 3);
            TppGroup *group = report.AddGroup(rtl::String(u"k"));
            group->SetKeepTogether(true);
            group->HeaderBand()->SetmmHeight(band);
            auto *detail = report.EnsureBand<TppDetailBand>();
            detail->SetmmHeight(band);
            detail->SetKeepTogether(true);
            auto *memo = detail->Add<TppDBMemo>();
            memo->SetDataPipeline(&data);
            memo->SetDataField(rtl::String(u"t"));
            // The memo starts one full page width to the left and is one wide, so its right edge
            // is exactly at 0. It begins a full page height down and is almost flat, so nearly all
            // of its final height comes from stretching.
            memo->SetmmLeft(-kMaxPaperMicron);
            memo->SetmmTop(kMaxPaperMicron);
            memo->SetmmWidth(kMaxPaperMicron);
            memo->SetmmHeight(1);
            memo->SetStretch(true);
            memo->SetWordWrap(true);
            // The font is as high as the page but never above the limit for fonts. On the smallest
            // paper that is about 3 pt, which keeps the wrapped text from being refused as too
            // tall.
            memo->Font()->SetSize(std::min(kMaxFontPoints, micronToPt(paper.height)));
            auto *below = detail->Add<TppLabel>();
            below->SetCaption(rtl::String(u"pod spodem"));
            below->SetmmLeft(kMaxPaperMicron);
            below->SetmmTop(kMaxPaperMicron);
            below->SetmmWidth(kMaxPaperMicron);
            below->SetmmHeight(kMaxPaperMicron);
            // The label is at the lowest top allowed and as high as a page, so its bottom is at
            // twice the largest length even before the memo's growth moves it further down.
            below->SetShiftRelativeTo(memo);
            below->SetTextAlignment(taCentered);
            auto *shape = detail->Add<TppShape>();
            // Half of a pen lies outside the outline on either side, so a pen as wide as the page
            // stretches the area drawn well past the shape's own bounds.
            shape->SetmmPenWidth(kMaxPaperMicron);
            shape->SetmmWidth(kMaxPaperMicron);
            shape->SetmmHeight(kMaxPaperMicron);
            auto *sub = detail->Add<TppSubReport>();
            sub->SetmmTop(band / 2);
            TppDetailBand *childDetail = sub->ChildReport()->EnsureBand<TppDetailBand>();
            childDetail->SetmmHeight(band);
            childDetail->Add<TppLabel>()->SetCaption(rtl::String(u"dziecko"));
            PagesKept device;
            report.PrintToDevice(&device);
            ASSERT_FALSE(device.pages.empty());
            for (const Page &p : device.pages) {
                // The smaller and larger sides are compared, not width and height, because the
                // orientation decides which of them is which.
                ASSERT_GE(std::min(p.paperWidth, p.paperHeight), kMinPaperMicron);
                ASSERT_LE(std::max(p.paperWidth, p.paperHeight), kMaxPaperMicron);
            }
            // And through the PDF writer, which works in points and hundredths of them.
            const std::string pdf =
                (std::filesystem::temp_directory_path() / "kxrb_limits_edges.pdf").string();
            std::filesystem::remove(pdf);
            report.SetShowPrintDialog(false);
            report.SetShowCancelDialog(false);
            report.SetDeviceType(rtl::String(u"PDF"));
            report.SetTextFileName(rtl::String::fromUtf8(pdf));
            report.Print();
            EXPECT_GT(std::filesystem::file_size(pdf), 0u);
            std::filesystem::remove(pdf);
        }
}

// A sum that its type cannot hold, or over a value that is no number, fails the print naming
// the calculation and its field.
TEST(PageLimits, SumsOutsideTheirTypeFailNamingTheCalculation)
{
    // The first amount fits a 64-bit integer once: two rows make 18000000000000000000 units, above
    // the limit of 9223372036854775807, so the failure comes from the addition. In the second case
    // the value itself cannot be turned into a number.
    struct Case {
        TppDataType type;
        rtl::Variant value;
        std::vector<std::string> named;
    } cases[] = {
        {dtCurrency,
         rtl::Variant(rtl::Currency::fromUnits(9000000000000000000)),
         {"dcSuma", "kwota", "typu walutowego"}},
        {dtString, rtl::Variant(rtl::String(u"abc")), {"dcSuma", "\"abc\"", "kwota", "liczbą"}},
    };
    for (const Case &c : cases) {
        TppReport report(nullptr);
        TppMemoryPipeline data(nullptr);
        data.AddField(rtl::String(u"kwota"), c.type);
        data.AddRow({c.value});
        data.AddRow({c.value});
        report.SetDataPipeline(&data);
        report.EnsureBand<TppDetailBand>()->SetmmHeight(5000);
        auto *sum = report.EnsureBand<TppSummaryBand>()->Add<TppDBCalc>();
        sum->SetName(rtl::String(u"dcSuma"));
        sum->SetDataPipeline(&data);
        sum->SetDataField(rtl::String(u"kwota"));
        PagesKept device;
        // Calculation errors arrive as EConvertError, which printError does not catch, so the
        // print is run here directly.
        try {
            report.PrintToDevice(&device);
            ADD_FAILURE() << "printed";
        } catch (const rtl::EConvertError &e) {
            for (const std::string &part : c.named)
                EXPECT_NE(e.Message().utf8().find(part), std::string::npos) << e.Message().utf8();
        }
    }
}

// A page from elsewhere (an archive replayed) may hold any values: a page outside the PDF range
// is refused naming its size, and commands anywhere a Micron reaches are written as numbers.
TEST(PageLimits, ThePdfWriterTakesAnyPageOrRefusesItsSize)
{
    FontTable fonts;
    FontSpec spec;
    spec.size = 1e300; // measured at the largest size a page shows
    const int32_t font = fonts.intern(spec);
    const std::string path =
        (std::filesystem::temp_directory_path() / "kxrb_limits_writer.pdf").string();
    {
        // The writer is driven without a report or a device, so none of the checks made before a
        // print stand between these values and the output.
        OutputFile file;
        file.open(rtl::String::fromUtf8(path), u"PDF");
        PdfWriter writer(file);
        writer.begin(rtl::String(u"t"));
        Page page;
        // The widest and lowest page allowed at once, so both limits are shown to be accepted.
        page.paperWidth = kMaxPaperMicron;
        page.paperHeight = kMinPaperMicron;
        // The extremes are used as position and size together. At INT32_MAX the right edge x +
        // width is 4294967294, which a 32-bit sum cannot hold, and right and centred texts depend
        // on that sum.
        for (Micron v : {INT32_MIN, INT32_MAX, 0}) {
            TextCmd t;
            t.x = t.y = t.width = t.height = v;
            t.font = font;
            t.text = rtl::String(u"tekst");
            for (HAlign a : {HAlign::Left, HAlign::Right, HAlign::Center}) {
                t.align = a;
                page.commands.push_back(t);
            }
            LineCmd l;
            l.x1 = l.y1 = v;
            l.x2 = l.y2 = -v - 1;
            l.penWidth = v;
            page.commands.push_back(l);
            ShapeCmd s;
            s.x = s.y = s.width = s.height = s.penWidth = v;
            s.penColour = s.brushColour = clBlack;
            page.commands.push_back(s);
        }
        writer.addPage(page, fonts);
        // The first is too narrow, the second one micron too high, and the third wrong in both
        // directions, one of them negative.
        for (auto [w, h] :
             {std::pair{1, 297000}, std::pair{210000, 5080001}, std::pair{INT32_MIN, INT32_MAX}}) {
            Page bad;
            // The number is set so that the message can be checked for the page it blames, "Strona
            // 7".
            bad.pageNo = 7;
            bad.paperWidth = w;
            bad.paperHeight = h;
            try {
                // Three refusals follow a page that was written. The writer has to remain usable
                // after them, because finish is still called and the file must hold the page added
                // before.
                writer.addPage(bad, fonts);
                ADD_FAILURE() << w << " x " << h;
            } catch (const EPrintError &e) {
                EXPECT_NE(e.Message().utf8().find("Strona 7"), std::string::npos)
                    << e.Message().utf8();
                EXPECT_NE(e.Message().utf8().find("poza zakresem strony PDF"), std::string::npos);
            }
        }
        writer.finish();
        // The file is closed before it is read back, so that everything written has reached it.
        file.close();
    }
    const std::string bytes = fileText(path);
    std::filesystem::remove(path);
    // 1059 microns are 3.002 points, written as 3: the smallest page is the first whole micron
    // that is not below 3 points, since 1058 microns would be 2.999.
    EXPECT_NE(bytes.find("/MediaBox [0 0 14400 3]"), std::string::npos);
}
