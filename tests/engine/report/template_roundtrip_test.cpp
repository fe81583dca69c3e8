// A template that uses every band and every printable component survives the binary and
// the text form of the stream: binary -> text -> binary is byte-identical, and reading the
// binary back into a fresh report writes the same bytes again.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/TppMemoryPipeline.h"
#include "engine/report/TppBarCode.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppImage.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppMemo.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppRichText.h"
#include "engine/report/TppShape.h"
#include "engine/report/TppSubReport.h"
#include "engine/report/TppSystemVariable.h"
#include "engine/report/TppVariable.h"
#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "rtl/streams.h"

using namespace engine;

namespace {

// The size is passed explicitly because the stream holds zero bytes, at which a plain C string
// would end. The result is a copy, so it stays valid when the stream is read or moved later.
std::string bytesOf(rtl::TMemoryStream &m)
{
    return std::string(static_cast<const char *>(m.Memory()), size_t(m.Size()));
}

// Adds the component to the band and names it, returning the concrete type so that a setter can be
// chained to the call.
template <class T> T *named(TppBand *band, const char16_t *name)
{
    T *c = band->Add<T>();
    c->SetName(rtl::String(name));
    return c;
}

// One of everything, with values that differ from the defaults.
void buildEverything(TppReport &report, TppMemoryPipeline &data)
{
    report.SetName(rtl::String(u"rptWszystko"));
    // The pipeline lives outside the report, so the template can hold only a reference to it,
    // which has to be resolved on reading.
    report.SetDataPipeline(&data);

    auto *title = report.EnsureBand<TppTitleBand>();
    named<TppLabel>(title, u"lblTytul")->SetCaption(rtl::String(u"Zażółć gęślą jaźń"));
    named<TppRichText>(title, u"rtOpis")->SetRichText(rtl::String(u"{\\rtf1 Opis}"));
    auto *code = named<TppBarCode>(title, u"bcKod");
    code->SetData(rtl::String(u"5901234123457"));
    code->SetPrintHumanReadable(true);

    auto *header = report.EnsureBand<TppHeaderBand>();
    auto *line = named<TppLine>(header, u"lnGora");
    line->SetWeight(1.5);
    line->SetPosition(lpBottom);
    auto *shape = named<TppShape>(header, u"shRamka");
    shape->SetBrushColor(0x00DDEEFF);
    // The length is given because the data ends in a zero byte, which a string built from the bare
    // literal would lose.
    named<TppImage>(header, u"imgLogo")->SetPictureData(rtl::AnsiString(std::string_view("BM\x02\x00", 4)));

    // Adding the group also brings its header and footer bands, whose class names the test looks
    // for although nothing here asks for them directly.
    TppGroup *group = report.AddGroup(rtl::String(u"miasto"));
    (void)group;

    auto *detail = report.EnsureBand<TppDetailBand>();
    auto *text = named<TppDBText>(detail, u"dbNazwa");
    text->SetDataPipeline(&data);
    text->SetDataField(rtl::String(u"nazwa"));
    auto *memo = named<TppDBMemo>(detail, u"dbUwagi");
    memo->SetDataPipeline(&data);
    memo->SetDataField(rtl::String(u"uwagi"));
    // This one gets neither a pipeline nor a field, so an unset reference goes through the stream
    // as well.
    named<TppDBImage>(detail, u"dbZdjecie");
    auto *variable = named<TppVariable>(detail, u"varLp");
    variable->SetDataType(dtInteger);
    auto *sub = named<TppSubReport>(detail, u"srPozycje");
    // The child report gets its own detail band, so the template contains a report nested inside a
    // report.
    auto *childDetail = sub->ChildReport()->EnsureBand<TppDetailBand>();
    named<TppLabel>(childDetail, u"lblPozycja")->SetCaption(rtl::String(u"pozycja"));

    auto *footer = report.EnsureBand<TppFooterBand>();
    named<TppSystemVariable>(footer, u"svStrona")->SetVarType(vtPageSetDesc);
    // The line break separates two lines, so the memo is streamed with more than one entry.
    named<TppMemo>(footer, u"mmStopka")->SetLinesText(rtl::String(u"pierwsza\r\ndruga"));

    auto *summary = report.EnsureBand<TppSummaryBand>();
    auto *total = named<TppDBCalc>(summary, u"dcSuma");
    total->SetDataPipeline(&data);
    total->SetDataField(rtl::String(u"kwota"));
    total->SetDisplayFormat(rtl::String(u"#,##0.00 zł"));
}

} // namespace

TEST(TemplateRoundTrip, EveryBandAndComponentSurvivesBothForms)
{
    // Declared before the report and therefore destroyed after it, since the report keeps pointers
    // to this pipeline.
    TppMemoryPipeline data(nullptr);
    data.SetName(rtl::String(u"plDane"));
    TppReport report(nullptr);
    buildEverything(report, data);
    // When a template is read, the name plDane must lead back to this object. Without the resolver
    // the loaded report would have no pipeline, and writing it again would give different bytes.
    // Any other name is answered with null.
    int resolver = AddReferenceResolver([&](std::u16string_view name) -> rtl::TComponent * {
        return name == u"plDane" ? &data : nullptr;
    });

    rtl::TMemoryStream binary;
    WriteComponent(binary, &report);
    const std::string original = bytesOf(binary);
    // Class names stand in the binary form as plain text, so a search of the bytes is enough to
    // show that none was left out before the forms are compared.
    for (const char *cls : {"TppTitleBand", "TppHeaderBand", "TppGroupHeaderBand",
                            "TppDetailBand", "TppGroupFooterBand", "TppFooterBand",
                            "TppSummaryBand", "TppLabel", "TppRichText", "TppBarCode", "TppLine",
                            "TppShape", "TppImage", "TppDBText", "TppDBMemo", "TppDBImage",
                            "TppVariable", "TppSubReport", "TppChildReport", "TppSystemVariable",
                            "TppMemo", "TppDBCalc"})
        EXPECT_NE(original.find(cls), std::string::npos) << cls << " is not in the stream";

    // Writing leaves the position at the end, so each stream is set back to the start before it is
    // read.
    binary.SetPosition(0);
    rtl::TMemoryStream text, again;
    BinaryToText(binary, text);
    text.SetPosition(0);
    TextToBinary(text, again);
    EXPECT_EQ(bytesOf(again), original) << "binary -> text -> binary changed the bytes";

    TppReport loaded(nullptr);
    loaded.SetName(rtl::String(u"rptWszystko")); // reading keeps the report's own name
    binary.SetPosition(0);
    ReadComponent(binary, &loaded, rtl::String(u"rptWszystko"));
    rtl::TMemoryStream rewritten;
    WriteComponent(rewritten, &loaded);
    if (bytesOf(rewritten) != original) { // compare the readable forms, to show where
        rtl::TMemoryStream a, b;
        binary.SetPosition(0);
        rewritten.SetPosition(0);
        BinaryToText(binary, a);
        BinaryToText(rewritten, b);
        EXPECT_EQ(bytesOf(b), bytesOf(a)) << "read and written again, the stream differs";
    }
    // The resolver captures a local by reference, so it must go before the test returns. The
    // checks above are all EXPECT for that reason too: an ASSERT would return early and leave it
    // registered.
    RemoveReferenceResolver(resolver);
}
