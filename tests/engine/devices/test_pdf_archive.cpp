// The PDF device (checked with poppler's tools), the archive and its round trip, and the
// page painter behind the printer and the preview.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "DeviceTestSupport.h"
#include "engine/devices/PagePainter.h"
#include "engine/devices/TppArchiveDevice.h"
#include "engine/devices/TppPDFDevice.h"
#include "engine/devices/TppPrinterDevice.h"
#include "rtl/exceptions.h"

using namespace engine;
using devtest::text;

namespace
{

// Prints a sample job of three pages and compares what the PDF device, the archive and the page
// painter make of it. Text commands name their font by its number in the job's table, so pages and
// table travel together. A written PDF is read back with poppler's tools as text or as a raster
// image; an archive of the same job is replayed into a second PDF and compared byte by byte. The
// painter draws the first page straight onto an image. Positions are in microns, and the pixel
// checks convert millimetres at 72 pixels per inch.
std::shared_ptr<ImageData> encodedImage(const char *format, bool alpha)
{
    QImage img(40, 20, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Alpha 128 of 255 is about half, so this blue over white shows as roughly red 127, green 127,
    // blue 255. The rendering test relies on that.
    img.fill(alpha ? QColor(0, 0, 255, 128) : QColor(255, 0, 0));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    auto d = std::make_shared<ImageData>();
    d->bytes.assign(bytes.begin(), bytes.end());
    // The size is stated beside the encoded bytes and has to agree with the image made above.
    d->pixelWidth = 40, d->pixelHeight = 20;
    return d;
}

// Three pages using every kind of draw command, two fonts and a picture shown twice.
struct SampleJob {
    FontTable fonts;
    std::vector<Page> pages;
    SampleJob()
    {
        int32_t regular = fonts.intern(FontSpec());
        // Encoded once and shared by pointer, so the three pages refer to the same picture data.
        auto png = encodedImage("PNG", true), jpeg = encodedImage("JPG", false);
        for (int i = 1; i <= 3; ++i) {
            Page p;
            p.pageNo = i;
            p.outline.push_back(rtl::String(u"Strona ") +
                                rtl::String(std::u16string(1, char16_t(u'0' + i))));
            p.commands.emplace_back(
                text(20000, 20000, 170000, regular, u"Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ"));
            p.commands.emplace_back(
                text(20000, 30000, 170000, regular, u"12 345,67", HAlign::Right));
            p.commands.emplace_back(LineCmd{20000, 40000, 190000, 40000, 500, clBlack, 1});
            p.commands.emplace_back(
                ShapeCmd{ShapeKind::Rectangle, 20000, 50000, 30000, 20000, 0, clNone, 0x000000});
            p.commands.emplace_back(
                ShapeCmd{ShapeKind::RoundRect, 60000, 50000, 30000, 20000, 400, 0xFF0000, clNone});
            p.commands.emplace_back(
                ShapeCmd{ShapeKind::Ellipse, 100000, 50000, 30000, 20000, 300, 0, 0x00FF00});
            p.commands.emplace_back(ImageCmd{20000, 80000, 40000, 20000, png, true, false, false});
            p.commands.emplace_back(ImageCmd{70000, 80000, 40000, 40000, jpeg, true, true, true});
            BarCodeCmd bc{120000, 80000, 60000, 20000, {}, clBlack, rtl::String(u"5901234123457"),
                          0};
            bc.rows.push_back({1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1});
            p.commands.emplace_back(bc);
            // The second font appears on the last page alone, so the devices meet a font that the
            // pages before did not use. The table is complete all the same before printing starts.
            if (i == 3)
                p.commands.emplace_back(text(
                    20000, 130000, 170000,
                    fonts.intern(FontSpec{rtl::String(u"Times New Roman"), 14, fsBold, 0x0000FF}),
                    u"Razem: 1 234,00 zł"));
            pages.push_back(std::move(p));
        }
    }
};

// Prints the whole job into the shared temporary folder and returns the path. printPages ends the
// job, so the file is finished on return. The title is fixed here and looked for by the pdfinfo
// check.
std::string writePdf(const SampleJob &job, const std::string &name)
{
    TppPDFDevice pdf(nullptr);
    std::string path = devtest::tempPath(name);
    pdf.SetFileName(rtl::String::fromUtf8(path));
    devtest::printPages(pdf, job.fonts, job.pages, u"Próba wydruku");
    return path;
}

TEST(PdfDevice, PolishTextSurvivesExtractionAndEveryPageIsThere)
{
    SampleJob job;
    std::string path = writePdf(job, "sample.pdf");
    int rc = -1;
    std::string info = devtest::run("pdfinfo '" + path + "'", &rc);
    ASSERT_EQ(rc, 0) << info;
    // The blanks are the column layout of pdfinfo and must match exactly.
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Próba wydruku"), std::string::npos) << info;
    EXPECT_NE(info.find("A4"), std::string::npos) << info;
    std::string txt = devtest::run("pdftotext -layout '" + path + "' -", &rc);
    ASSERT_EQ(rc, 0);
    for (const char *expected : {"Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "12 345,67",
                                 "5901234123457", "Razem: 1 234,00 zł"})
        EXPECT_NE(txt.find(expected), std::string::npos) << expected << "\n" << txt;
    // pdftotext ends each page with a form feed, so their number is the number of pages.
    EXPECT_EQ(std::count(txt.begin(), txt.end(), '\f'), 3);
    std::string fonts = devtest::run("pdffonts '" + path + "'", &rc);
    // The blank at the end keeps a longer name such as LiberationSans-Bold from matching.
    EXPECT_NE(fonts.find("LiberationSans "), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif-Bold"), std::string::npos) << fonts;
    // Poppler parses everything, fonts and pictures included, without a complaint.
    std::string out = devtest::run(
        "pdftoppm -r 30 -png '" + path + "' '" + devtest::tempPath("sample") + "'", &rc);
    EXPECT_EQ(rc, 0);
    // run joins the error output to the normal one, so an empty text means that there was no
    // warning either.
    EXPECT_EQ(out, "");
}

TEST(PdfDevice, RenderedPageShowsShapesAndRightAlignedText)
{
    SampleJob job;
    std::string path = writePdf(job, "render.pdf");
    std::string prefix = devtest::tempPath("render");
    int rc = -1;
    devtest::run("pdftoppm -r 72 -f 1 -l 1 -png '" + path + "' '" + prefix + "'", &rc);
    ASSERT_EQ(rc, 0);
    // pdftoppm adds the page number to the prefix, without leading zeros for a document of three
    // pages.
    QImage img(QString::fromStdString(prefix + "-1.png"));
    ASSERT_FALSE(img.isNull());
    // Turns millimetres on the page into a pixel: 35 mm is 35 / 25.4 * 72 = 99.2, so column 99.
    auto at = [&](double xmm, double ymm) {
        return img.pixelColor(int(xmm / 25.4 * 72), int(ymm / 25.4 * 72));
    };
    EXPECT_LT(at(35, 60).lightness(), 40);  // inside the black rectangle
    EXPECT_GT(at(75, 60).lightness(), 200); // inside the unfilled round rectangle
    EXPECT_GT(at(115, 60).green(), 200);    // the green ellipse
    EXPECT_LT(at(115, 60).red(), 60);
    EXPECT_GT(at(40, 90).blue(), 200); // half-transparent blue PNG over white
    // An opaque blue would leave red at 0; a value above 80 shows the white paper through the
    // picture.
    EXPECT_GT(at(40, 90).red(), 80);
    // The right-aligned amount ends at the box's right edge (190 mm).
    int lastDark = 0;
    // Rows from 30 to 34 mm cover the box of the amount and nothing else. Columns run from left to
    // right, so the last dark one found is the end of the text.
    for (int x = 0; x < img.width(); ++x)
        for (int y = int(30 / 25.4 * 72); y < int(34 / 25.4 * 72); ++y)
            if (img.pixelColor(x, y).lightness() < 128)
                lastDark = x;
    // The box starts at 20 mm and is 170 mm wide, which gives 190. The tolerance of 1 mm is nearly
    // three pixels.
    EXPECT_NEAR(lastDark / 72.0 * 25.4, 190, 1.0);
}

TEST(PdfDevice, SamePagesGiveTheSameBytes)
{
    SampleJob job;
    // The two runs differ in file name and moment, so neither may leave a trace in the bytes.
    EXPECT_EQ(devtest::readFile(writePdf(job, "a.pdf")), devtest::readFile(writePdf(job, "b.pdf")));
}

TEST(Archive, PrintingAnArchiveGivesTheSamePdfAsPrintingDirectly)
{
    SampleJob job;
    std::string direct = devtest::readFile(writePdf(job, "direct.pdf"));
    TppArchiveDevice archive(nullptr);
    std::string arc = devtest::tempPath("job.kxa");
    archive.SetFileName(rtl::String::fromUtf8(arc));
    // The title must equal the one in writePdf, because it is part of the PDF that is compared
    // below.
    devtest::printPages(archive, job.fonts, job.pages, u"Próba wydruku");

    TppPDFDevice pdf(nullptr);
    std::string again = devtest::tempPath("again.pdf");
    pdf.SetFileName(rtl::String::fromUtf8(again));
    // Equal bytes mean that the archive kept whatever the PDF needs: title, fonts, pages and
    // pictures.
    ArchiveReader::Print(rtl::String::fromUtf8(arc), pdf);
    EXPECT_EQ(devtest::readFile(again), direct);

    // The pictures are stored once although every page shows them.
    std::string bytes = devtest::readFile(arc);
    // The first page has nine commands, so the bound is 2 * (9 * 200 + 4000) = 11600 bytes for the
    // whole archive.
    EXPECT_LT(bytes.size(), 2 * (job.pages[0].commands.size() * 200 + 4000));
    ArchiveReader reader(rtl::String::fromUtf8(arc));
    Page p;
    int n = 0;
    while (reader.nextPage(p))
        ++n;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(reader.job().pageCount, 3);
    EXPECT_EQ(reader.job().documentName, rtl::String(u"Próba wydruku"));
}

TEST(Archive, DamagedFilesFailWithAClearErrorNeverACrash)
{
    SampleJob job;
    TppArchiveDevice archive(nullptr);
    std::string arc = devtest::tempPath("good.kxa");
    archive.SetFileName(rtl::String::fromUtf8(arc));
    devtest::printPages(archive, job.fonts, job.pages);
    const std::string good = devtest::readFile(arc);

    // Reads up to the last page, so damage far into the file comes to light as well. The error may
    // come from the constructor or from nextPage; callers catch both around this call.
    auto readAll = [](const std::string &bytes) {
        std::string path = devtest::tempPath("bad.kxa");
        // The temporary stream is closed at the end of the statement, before the reader opens the
        // file.
        std::ofstream(path, std::ios::binary) << bytes;
        ArchiveReader reader(rtl::String::fromUtf8(path));
        Page p;
        while (reader.nextPage(p)) {
        }
    };
    // Cut anywhere: always an EReadError naming the file.
    for (size_t cut : {size_t(0), size_t(5), size_t(12), size_t(40), good.size() / 3,
                       good.size() / 2, good.size() - 5, good.size() - 1}) {
        try {
            // Even the loss of the last byte must be reported, so that a shortened file never
            // passes for a complete one.
            readAll(good.substr(0, cut));
            ADD_FAILURE() << "no error for a file cut at " << cut;
        } catch (const rtl::EReadError &e) {
            EXPECT_NE(e.Message().utf8().find("bad.kxa"), std::string::npos);
        }
    }
    std::string foreign = good;
    foreign[0] = 'Z';
    EXPECT_THROW(readAll(foreign), rtl::EReadError);
    // Flipped bits: either the damage is harmless or it is reported; nothing else.
    for (size_t at = 8; at < good.size(); at += 37) {
        std::string bad = good;
        // XOR with a value other than zero changes the byte whatever it held before.
        bad[at] = char(bad[at] ^ 0x5A);
        try {
            readAll(bad);
        } catch (const rtl::EReadError &) {
        }
    }
}

TEST(PagePainter, PaintsTheCommandsOfAPage)
{
    // Qt needs a QGuiApplication before a painter may draw text, even onto an image.
    ensureGuiApplication();
    SampleJob job;
    // Pixels per micron: an inch has 25400 microns and 72 pixels here, so 20000 microns become
    // 56.7 pixels.
    const double scale = 72 / 25400.0;
    QImage img(int(210 / 25.4 * 72), int(297 / 25.4 * 72), QImage::Format_RGB32);
    // A new QImage has undefined content, so the paper has to be painted white before pixels are
    // judged.
    img.fill(Qt::white);
    {
        // The block ends the painter before the image is read.
        QPainter p(&img);
        PagePainter::paint(p, job.pages[0], job.fonts, scale);
    }
    auto at = [&](double xmm, double ymm) {
        return img.pixelColor(int(xmm / 25.4 * 72), int(ymm / 25.4 * 72));
    };
    EXPECT_LT(at(35, 60).lightness(), 40);
    EXPECT_GT(at(115, 60).green(), 200);
    int dark = 0;
    for (int x = int(20 / 25.4 * 72); x < int(120 / 25.4 * 72); ++x)
        for (int y = int(20 / 25.4 * 72); y < int(24 / 25.4 * 72); ++y)
            dark += img.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 50); // the text line is drawn
}

TEST(PrinterDevice, PrintsOrSaysThatThereIsNoPrinter)
{
    TppPrinterDevice printer(nullptr);
    SampleJob job;
    // The result depends on the machine. Without a printer, StartJob must refuse with a readable
    // message, and the test then ends as skipped.
    if (!TppPrinterDevice::PrinterAvailable()) {
        JobInfo info;
        info.fonts = &job.fonts;
        try {
            printer.StartJob(info);
            FAIL() << "no error without a printer";
        } catch (const rtl::EInvalidOperation &e) {
            // The stem of the Polish word for printer, so different endings of the word match.
            EXPECT_NE(e.Message().utf8().find("drukark"), std::string::npos);
        }
        GTEST_SKIP() << "no printer installed";
    }
    // The name means "there is no such printer". An unknown name must raise an error instead of
    // printing on some other printer.
    printer.SetPrinterName(rtl::String(u"Nie ma takiej drukarki"));
    // The job information keeps its defaults, so the refusal has to come before fonts or pages are
    // needed.
    JobInfo info;
    EXPECT_THROW(printer.StartJob(info), rtl::EInvalidOperation);
}

} // namespace
