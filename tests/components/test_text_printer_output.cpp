// The text-printer components on a report: printed to the character-grid text file with the
// grid their label gives, and carried through a template.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TextPrinterTestHost.h"
#include "components/kxTextPrinter.h"
#include "engine/devices/TppReportTextFileDevice.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppReport.h"
#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "report/kxReport.h"
#include "rtl/streams.h"

using engine::fsBold;
using textprintertest::host;
using textprintertest::WithTextPrinterHost;

namespace
{

// A printed page and a saved template are both checked on one report, whose title band holds six
// components placed on a known character grid. The tests build it with buildDocument, then print
// it to a text file and compare the bytes, ask the report for its grid, or write it to a stream
// and read it back. Components are fetched again by the names given while building, so those names
// must match in the builder and the tests. The answers of the host from the base class decide
// whether control sequences are printed and whether the grid caption can be split.
class TextPrinterOutput : public WithTextPrinterHost
{
  protected:
    // A 200 x 200 mm page without margins: on a 40 x 20 grid every cell is 5 x 10 mm.
    void buildDocument(engine::TppReport &report)
    {
        // Lengths are stored in thousandths of a millimetre, so 200000 is 200 mm. With zero
        // margins a position on the band is also the position on the page.
        report.PrinterSetup()->SetmmPaperWidth(200000);
        report.PrinterSetup()->SetmmPaperHeight(200000);
        report.PrinterSetup()->SetmmMarginLeft(0);
        report.PrinterSetup()->SetmmMarginTop(0);
        report.PrinterSetup()->SetmmMarginRight(0);
        report.PrinterSetup()->SetmmMarginBottom(0);
        auto *band = report.EnsureBand<engine::TppTitleBand>();
        band->SetmmHeight(60000);
        // Places a component at (left, top) mm, 100 mm wide, so that no text is cut.
        auto place = [](engine::TppComponent *c, const char16_t *name, int32_t left, int32_t top) {
            // The tests find each component again with FindComponent by this name.
            c->SetName(rtl::String(name));
            c->SetmmLeft(left * 1000);
            c->SetmmTop(top * 1000);
            // On 5 mm cells this width gives a text 20 columns.
            c->SetmmWidth(100000);
        };
        auto *grid = band->Add<TppCharacterGridLabel>();
        place(grid, u"siatka", 0, 1);
        // The caption itself carries the grid: 40 characters per line make 200 / 40 = 5 mm
        // columns, and 20 lines per page make 200 / 20 = 10 mm rows. The label prints nothing, so
        // it can share the first row with the title.
        grid->SetCaption(rtl::String(u"Znaki:40xLinie:20"));

        auto *title = band->Add<TppLabelTekstowy>();
        place(title, u"tytul", 1, 1);
        title->SetCaption(rtl::String(u"FAKTURA"));
        // Replaces the default zs10CPI, so this label's expected output starts with ESC M while
        // the next label's starts with ESC P.
        title->SetZnakiSterujacePrzed({zs12CPI});
        // Bold also shows in the output as a sequence: ESC E here, ESC F before the label that is
        // not bold.
        title->Font()->SetStyle(fsBold);

        auto *number = band->Add<TppLabelTekstowy>();
        place(number, u"numer", 101, 11); // column 20 of 40 (it would be 60 of 120)
        number->SetCaption(rtl::String(u"Nr 12/2024"));

        auto *footer = band->Add<TppStopkaStrony>();
        place(footer, u"stopka", 1, 21);
        // The printed line is longer than the caption, since program text goes before it: 34
        // characters need 170 mm, more than the common 100 mm.
        footer->SetmmWidth(198000);
        footer->SetCaption(rtl::String(u"Strona 1"));

        auto *user = band->Add<TppLoggedUser>();
        place(user, u"wystawil", 1, 31);
        user->SetCaption(rtl::String(u"Wystawił:"));

        // This component adds no line to the printed page; only its presence on the report is
        // tested.
        place(band->Add<TppUTF8Connection>(), u"utf8", 1, 41);
    }

    // Binary mode keeps the line ends and escape bytes as they were written. A file that cannot be
    // opened gives an empty string, so the comparison fails rather than the read.
    static std::string readFile(const std::filesystem::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace

TEST_F(TextPrinterOutput, ControlSequencesReachTheTextFileUnchangedOnTheLabelsGrid)
{
    engine::TppReport report(nullptr);
    buildDocument(report);
    auto *grid = dynamic_cast<TppCharacterGridLabel *>(
        report.EnsureBand<engine::TppTitleBand>()->FindComponent(u"siatka"));
    // Stops here if the name is missing or belongs to another class, because the loop reads the
    // grid through this pointer.
    ASSERT_NE(grid, nullptr);

    struct Case {
        const char *why;
        bool toTextFile;
        std::string expected; // code page 1250
    };
    // The footer and user lines carry no sequences, so both cases share this ending. In code page
    // 1250 the letter ł is the single byte B3, and the form feed closes the page.
    const std::string rest = "Druk Trelvix v. 7.2.0.15  Strona 1\r\n"
                             "Wystawi\xb3: jkowalski\r\n"
                             "\f";
    // The literals are cut after \x1b where the next character is a hex digit, as E, F and 5 are;
    // joined, they would be read as part of the escape. The 20 spaces come first and the sequences
    // follow them, so the text still starts in column 20.
    const Case cases[] = {
        {"to a text file: sequences before each text, taking no columns", true,
         "\x1bM\x1b"
         "E\x1b"
         "5FAKTURA\r\n" +
             std::string(20, ' ') +
             "\x1bP\x1b"
             "F\x1b"
             "5Nr 12/2024\r\n" +
             rest},
        {"the host says it is no text-file print: plain texts", false,
         "FAKTURA\r\n" + std::string(20, ' ') + "Nr 12/2024\r\n" + rest},
    };
    // The process id keeps test runs going on at the same time from writing to the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("kxrb_text_printer_" + std::to_string(::getpid()) + ".txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Both cases print to the same kind of device; only this answer of the host differs, so it
        // has to be set before printing.
        host().toTextFile = c.toTextFile;
        engine::TppReportTextFileDevice device(nullptr);
        device.SetFileName(rtl::String::fromUtf8(file.string()));
        // The label's 40 and 20 are handed to the device here, before printing.
        device.SetCharactersPerLine(grid->CharactersPerLine());
        device.SetLinesPerPage(grid->LinesPerPage());
        report.PrintToDevice(&device);
        EXPECT_EQ(readFile(file), c.expected);
        // Removed after each case, so that the second one cannot pass or fail on the first one's
        // output.
        std::filesystem::remove(file);
    }
}

TEST_F(TextPrinterOutput, TheReportFindsTheGridOfItsLabel)
{
    rtl::Owned<TkxReport> report(new TkxReport(nullptr));
    // The start values differ from 40 and 20, so the later checks prove that the call filled them
    // in.
    int32_t characters = 1, lines = 1;
    EXPECT_FALSE(report->CharacterGridLabelExist(characters, lines));
    buildDocument(*report);
    ASSERT_TRUE(report->CharacterGridLabelExist(characters, lines));
    EXPECT_EQ(characters, 40);
    EXPECT_EQ(lines, 20);
    EXPECT_TRUE(report->IsUTF8ConnectionComponentOnReport());
}

TEST_F(TextPrinterOutput, ComponentsAndTheirSetsTravelWithTheTemplate)
{
    engine::TppReport source(nullptr);
    source.SetName(rtl::String(u"rptFaktura"));
    buildDocument(source);
    engine::TppBand *band = source.EnsureBand<engine::TppTitleBand>();
    auto *grid = dynamic_cast<TppCharacterGridLabel *>(band->FindComponent(u"siatka"));
    // 80 x 72 differs both from the built grid and from the default 120 x 66, so the loaded values
    // show where they came from.
    grid->SetCaption(rtl::String(u"Znaki:80xLinie:72"));
    auto *title = dynamic_cast<TppLabelTekstowy *>(band->FindComponent(u"tytul"));
    title->SetZnakiSterujacePrzed({zs15CPI, zsBoldOn});
    // An empty set is not the default, which is zs10CPI, so it must be stored as [] or loading
    // would bring the default back.
    title->SetZnakiSterujacePo({});

    rtl::TMemoryStream stream;
    engine::WriteComponent(stream, &source);

    // The readable form names the codes; defaults and the read-only grid are not stored.
    stream.SetPosition(0);
    rtl::TMemoryStream textForm;
    engine::BinaryToText(stream, textForm);
    // Built with an explicit size, since the memory block is not taken to end with a zero.
    const std::string text(static_cast<const char *>(textForm.Memory()), size_t(textForm.Size()));
    EXPECT_NE(text.find("ZnakiSterujacePrzed = [zs15CPI, zsBoldOn]"), text.npos) << text;
    EXPECT_NE(text.find("ZnakiSterujacePo = []"), text.npos) << text;
    EXPECT_NE(text.find("Caption = 'Znaki:80xLinie:72'"), text.npos) << text;
    EXPECT_EQ(text.find("CharactersPerLine"), text.npos) << text;
    // First and last occurrence are the same place: only the title stores this set.
    EXPECT_EQ(text.find("ZnakiSterujacePrzed"), text.rfind("ZnakiSterujacePrzed"))
        << "the label with the default sets stores none";

    struct Case {
        const char *why;
        bool hostSplits;
        int32_t characters, lines;
    };
    // The case without splitting must come last, because the loop does not put the removed
    // procedure back.
    const Case cases[] = {
        {"the grid comes back through the caption", true, 80, 72},
        {"loaded where the host cannot split the caption: the defaults", false, 120, 66},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        if (!c.hostSplits)
            removeProc(u"GetNazwaPola");
        // Both passes read the same stream, so each one starts by rewinding it.
        stream.SetPosition(0);
        engine::TppReport copy(nullptr);
        engine::ReadComponent(stream, &copy, rtl::String(u"rptFaktura"));
        engine::TppBand *band2 = copy.EnsureBand<engine::TppTitleBand>();
        auto *grid2 = dynamic_cast<TppCharacterGridLabel *>(band2->FindComponent(u"siatka"));
        auto *title2 = dynamic_cast<TppLabelTekstowy *>(band2->FindComponent(u"tytul"));
        auto *number2 = dynamic_cast<TppLabelTekstowy *>(band2->FindComponent(u"numer"));
        ASSERT_TRUE(grid2 && title2 && number2);
        EXPECT_NE(dynamic_cast<TppStopkaStrony *>(band2->FindComponent(u"stopka")), nullptr);
        EXPECT_NE(dynamic_cast<TppLoggedUser *>(band2->FindComponent(u"wystawil")), nullptr);
        EXPECT_NE(dynamic_cast<TppUTF8Connection *>(band2->FindComponent(u"utf8")), nullptr);

        // The numbers are not in the stream, so they are worked out again from the loaded caption,
        // or stay at the defaults when it cannot be split.
        EXPECT_EQ(grid2->CharactersPerLine(), c.characters);
        EXPECT_EQ(grid2->LinesPerPage(), c.lines);
        EXPECT_FALSE(grid2->Visible());
        EXPECT_EQ(title2->ZnakiSterujacePrzed(), (TZnakiSterujaceSet{zs15CPI, zsBoldOn}));
        EXPECT_EQ(title2->ZnakiSterujacePo(), TZnakiSterujaceSet{});
        EXPECT_TRUE(title2->Font()->Bold());
        // Nothing was stored for this label, so its sets are the ones a new label starts with.
        EXPECT_EQ(number2->ZnakiSterujacePrzed(), TZnakiSterujaceSet{zs10CPI});
        EXPECT_EQ(number2->ZnakiSterujacePo(), TZnakiSterujaceSet{zs10CPI});
    }
}
