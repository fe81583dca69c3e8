// The report object model: registration by class name, published properties, the structure
// of bands, groups and subreports, a template round trip, and the small converters.
#include <gtest/gtest.h>

#include "engine/data/TppMemoryPipeline.h"
#include "engine/registry/ComponentRegistry.h"
#include "engine/report/TppBarCode.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppDBText.h"
#include "engine/report/TppImage.h"
#include "engine/report/TppMemo.h"
#include "engine/report/TppReport.h"
#include "engine/report/TppRichText.h"
#include "engine/report/TppShape.h"
#include "engine/report/TppSubReport.h"
#include "engine/report/TppSystemVariable.h"
#include "engine/report/TppVariable.h"
#include "engine/streaming/TemplateStream.h"
#include "rtl/classregistry.h"

using namespace engine;

namespace
{

// Reads a published property through the class descriptor, as streaming does.
template <class T> T getRaw(rtl::TObject *obj, const char16_t *name)
{
    // The lookup goes through the object's run-time class, so a property published by the actual
    // class is found even when the caller holds only a base pointer.
    const KxPropertyInfo *p = rtl::findProperty(obj->ClassType(), name);
    EXPECT_NE(p, nullptr) << rtl::String(name).utf8();
    // The value starts at zero, so a missing property gives a defined result. The null check above
    // is an EXPECT because gtest's ASSERT macros need a function returning void. T must have the
    // size of the property's storage, since the getter writes through an untyped pointer.
    T value{};
    if (p)
        p->get(static_cast<kxrb::KxObject *>(obj), &value);
    return value;
}

} // namespace

TEST(ReportModel, EveryClassIsCreatableByNameAndOnThePalette)
{
    // The template round trip test calls this as well, so it has to bear being called more than
    // once in one process.
    RegisterReportClasses();
    const char16_t *classes[] = {
        u"TppReport",          u"TppChildReport",    u"TppTitleBand",   u"TppHeaderBand",
        u"TppDetailBand",      u"TppFooterBand",     u"TppSummaryBand", u"TppGroupHeaderBand",
        u"TppGroupFooterBand", u"TppGroup",          u"TppLabel",       u"TppMemo",
        u"TppRichText",        u"TppSystemVariable", u"TppVariable",    u"TppImage",
        u"TppShape",           u"TppLine",           u"TppBarCode",     u"TppSubReport",
        u"TppDBText",          u"TppDBMemo",         u"TppDBRichText",  u"TppDBCalc",
        u"TppDBImage",         u"TppDBBarCode"};
    for (const char16_t *name : classes) {
        SCOPED_TRACE(rtl::String(name).utf8());
        const rtl::TPersistentClassEntry *e = rtl::GetClass(name);
        // ASSERT leaves the whole test at the first unknown name, because the factory call below
        // would go through a null entry. The trace above says which name it was.
        ASSERT_NE(e, nullptr);
        // The component is made without an owner, so the Owned wrapper has to hold it for the
        // length of one pass.
        rtl::Owned<rtl::TComponent> c(e->factory(nullptr));
        // Compares the created object with the name it was looked up by, which catches a factory
        // registered under another class's name.
        EXPECT_TRUE(c->ClassNameIs(name));
    }
    // The palette is sampled with one class from each of two pages: a plain label, and a
    // calculation that belongs to the data components.
    const TppComponentRegistration *label = FindComponentRegistration(u"TppLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->page, rtl::String(u"Standard Components"));
    const TppComponentRegistration *calc = FindComponentRegistration(u"TppDBCalc");
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->page, rtl::String(u"Data Components"));
}

TEST(ReportModel, GeometryInReportUnitsOverMicrometres)
{
    TppReport report(nullptr);
    auto *label = report.EnsureBand<TppDetailBand>()->Add<TppLabel>();
    // A new report counts in millimetres while positions are stored as whole micrometres, so 12.5
    // becomes 12.5 * 1000 = 12500. The mm accessors return that stored number, not millimetres.
    label->SetLeft(12.5);
    EXPECT_EQ(label->mmLeft(), 12500);
    EXPECT_EQ(getRaw<int32_t>(label, u"mmLeft"), 12500);
    // Changing the units must not move anything: the stored 12500 stays, and only the reading
    // changes, to 12500 / 25400, about 0.492 inch.
    report.SetUnits(utInches);
    EXPECT_DOUBLE_EQ(label->Left(), 12500 / 25400.0);
    // Setters follow the new unit too, so a width of 1 is now one inch, stored as 25400.
    label->SetWidth(1);
    EXPECT_EQ(label->mmWidth(), 25400);
}

TEST(ReportModel, PublishedPropertiesGoThroughTheDescriptor)
{
    TppReport report(nullptr);
    auto *label = report.EnsureBand<TppDetailBand>()->Add<TppLabel>();
    label->SetCaption(rtl::String(u"Suma"));
    label->Font()->SetSize(14);
    label->SetTextAlignment(taCentered);

    // The getter hands back a raw string handle, and adopt wraps it in a String that manages it
    // from here on.
    rtl::String caption = rtl::String::adopt(getRaw<KxStr>(label, u"Caption"));
    EXPECT_EQ(caption, rtl::String(u"Suma"));
    // The enum is read as a 32-bit integer, the form in which the descriptor passes it, and not as
    // the C++ enum type.
    EXPECT_EQ(getRaw<int32_t>(label, u"TextAlignment"), int32_t(taCentered));
    // An object property arrives as an untyped pointer to its KxObject base. It has to be cast
    // back to exactly that type before going on to TObject, because a void pointer carries no
    // information for adjusting the address.
    auto *font =
        static_cast<rtl::TObject *>(static_cast<kxrb::KxObject *>(getRaw<void *>(label, u"Font")));
    ASSERT_NE(dynamic_cast<TppFont *>(font), nullptr);
    // The font is an object with a descriptor of its own, so nested properties are read in the
    // same way, one level down.
    EXPECT_EQ(getRaw<double>(font, u"Size"), 14.0);

    // A setter given an object of a wrong class refuses it.
    const KxPropertyInfo *pipe = rtl::findProperty(TppDBText::staticClass(), u"DataPipeline");
    ASSERT_NE(pipe, nullptr);
    // Detail() returns the band that EnsureBand created above, so the label and the data text
    // share one band.
    auto *dbtext = report.Detail()->Add<TppDBText>();
    // The label is cast up to KxObject first, as a real caller would pass it. The compiler cannot
    // see the mismatch behind the void pointer, so only the setter's run-time check can refuse it.
    // The setter takes the address of the value, hence the ampersand in the call.
    void *notAPipeline = static_cast<kxrb::KxObject *>(static_cast<rtl::TObject *>(label));
    EXPECT_THROW(pipe->set(static_cast<kxrb::KxObject *>(static_cast<rtl::TObject *>(dbtext)),
                           &notAPipeline),
                 rtl::EInvalidCast);
}

TEST(ReportModel, BandOrderAndComponentOrderWithSubreports)
{
    TppReport report(nullptr);
    // Created out of order on purpose: band order does not depend on creation order.
    auto *summary = report.EnsureBand<TppSummaryBand>();
    auto *detail = report.EnsureBand<TppDetailBand>();
    auto *footer = report.EnsureBand<TppFooterBand>();
    auto *header = report.EnsureBand<TppHeaderBand>();
    auto *title = report.EnsureBand<TppTitleBand>();
    // Groups nest in the order they are added: A is the outer one and B lies inside it.
    TppGroup *outer = report.AddGroup(rtl::String(u"A"));
    TppGroup *inner = report.AddGroup(rtl::String(u"B"));
    // Headers open from the outer group to the inner one and footers close in reverse, so each
    // group encloses the next around the detail band. The page footer comes last, after the
    // summary.
    std::vector<TppBand *> expected = {title,
                                       header,
                                       outer->HeaderBand(),
                                       inner->HeaderBand(),
                                       detail,
                                       inner->FooterBand(),
                                       outer->FooterBand(),
                                       summary,
                                       footer};
    EXPECT_EQ(report.Bands(), expected);

    auto *a = detail->Add<TppLabel>();
    a->SetUserName(rtl::String(u"A1"));
    auto *sub1 = detail->Add<TppSubReport>();
    // Each subreport has a child report with bands of its own, so this label belongs to the child
    // and not to the outer detail band.
    auto *inSub = sub1->ChildReport()->EnsureBand<TppDetailBand>()->Add<TppLabel>();
    inSub->SetUserName(rtl::String(u"InSub"));
    // The second subreport sits inside the first one's child report, giving two levels of nesting
    // for the checks below.
    auto *sub2 = sub1->ChildReport()->Detail()->Add<TppSubReport>();
    auto *inSub2 = sub2->ChildReport()->EnsureBand<TppDetailBand>()->Add<TppLabel>();
    auto *b = summary->Add<TppLabel>();
    // The list reaches through child reports: sub2 is included although it is not placed in any
    // band of the main report.
    EXPECT_EQ(report.SubReports(), (std::vector<TppSubReport *>{sub1, sub2}));
    std::vector<TppComponent *> visited;
    report.ForEachComponent([&](TppComponent *c) { visited.push_back(c); });
    // A report's own bands are finished before its child reports are entered. That is why b, in
    // the summary band, comes before inSub, although the subreport holding inSub stands earlier,
    // in the detail band.
    EXPECT_EQ(visited, (std::vector<TppComponent *>{a, sub1, b, inSub, sub2, inSub2}));
    // The search ignores case and also looks inside child reports.
    EXPECT_EQ(report.FindUserObject(u"insub"), inSub);
    // MainReport climbs to the outermost report, here through two levels, while Report in the next
    // check stops at the nearest one.
    EXPECT_EQ(inSub2->MainReport(), &report);
    EXPECT_EQ(inSub->Report(), sub1->ChildReport());
}

TEST(ReportModel, TemplateRoundTripKeepsStructureAndProperties)
{
    RegisterReportClasses();
    TppReport source(nullptr);
    source.SetName(rtl::String(u"rptSource"));
    source.SetDeviceType(rtl::String(u"PDF"));
    source.PrinterSetup()->SetOrientation(poLandscape);
    source.PrinterSetup()->SetmmMarginTop(12000);
    source.Parameters()->Add(rtl::String(u"kxFileNamePrefix"), dtString,
                             rtl::Variant(rtl::String(u"a/b")));
    source.AutoSearchFields()->Add(rtl::String(u"KLIENCI"), rtl::String(u"MIASTO"), dtString,
                                   soLike);
    auto *detail = source.EnsureBand<TppDetailBand>();
    detail->SetName(rtl::String(u"ppDetailBand1"));
    detail->SetmmHeight(7000);
    auto *label = detail->Add<TppLabel>();
    label->SetName(rtl::String(u"ppLabel1"));
    // Letters outside ASCII show whether the text keeps its encoding on the way through the
    // stream.
    label->SetCaption(rtl::String(u"Zażółć"));
    label->SetmmLeft(3000);
    label->Font()->SetStyle(fsBold);
    auto *memo = detail->Add<TppMemo>();
    memo->SetName(rtl::String(u"ppMemo1"));
    memo->Lines()->Add(rtl::String(u"jeden"));
    memo->Lines()->Add(rtl::String(u"dwa"));
    TppGroup *group = source.AddGroup(rtl::String(u"MIASTO"));
    group->SetName(rtl::String(u"ppGroup1"));
    group->HeaderBand()->SetName(rtl::String(u"ppGroupHeaderBand1"));
    group->FooterBand()->SetName(rtl::String(u"ppGroupFooterBand1"));
    auto *calc = group->FooterBand()->Add<TppDBCalc>();
    calc->SetName(rtl::String(u"ppDBCalc1"));
    calc->SetDBCalcType(dcMax);
    // A reference from one component to another. After loading it must lead to the loaded group,
    // which is checked at the end.
    calc->SetResetGroup(group);
    auto *sub = detail->Add<TppSubReport>();
    sub->SetName(rtl::String(u"ppSubReport1"));
    sub->ChildReport()->SetName(rtl::String(u"ppChildReport1"));
    auto *cd = sub->ChildReport()->EnsureBand<TppDetailBand>();
    cd->SetName(rtl::String(u"ppDetailBand2"));
    auto *sv = cd->Add<TppSystemVariable>();
    sv->SetName(rtl::String(u"ppSystemVariable1"));
    sv->SetVarType(vtPageSetDesc);

    rtl::TMemoryStream stream;
    source.Template()->SaveToStream(stream);
    TppReport loaded(nullptr);
    // The stream is not rewound after saving, so the test relies on the load starting from the
    // beginning by itself.
    loaded.Template()->LoadFromStream(stream);

    EXPECT_EQ(loaded.DeviceType(), rtl::String(u"PDF"));
    EXPECT_EQ(loaded.PrinterSetup()->Orientation(), poLandscape);
    EXPECT_EQ(loaded.PrinterSetup()->mmMarginTop(), 12000);
    // Counts are asserted before an element is fetched, so a lost item ends the test instead of
    // leading to a read out of range.
    ASSERT_EQ(loaded.Parameters()->Count(), 1);
    EXPECT_EQ(loaded.Parameters()->Items(0)->AsString(), rtl::String(u"a/b"));
    ASSERT_EQ(loaded.AutoSearchFieldCount(), 1);
    EXPECT_EQ(loaded.AutoSearchFields()->Items(0)->SearchOperator(), soLike);
    ASSERT_NE(loaded.Detail(), nullptr);
    EXPECT_EQ(loaded.Detail()->mmHeight(), 7000);
    // The three are the label, the memo and the subreport, in the order they were added. The
    // calculation is not among them because it lives in the group footer.
    ASSERT_EQ(loaded.Detail()->ObjectCount(), 3);
    auto *l = dynamic_cast<TppLabel *>(loaded.Detail()->Objects(0));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Caption(), rtl::String(u"Zażółć"));
    EXPECT_EQ(l->mmLeft(), 3000);
    EXPECT_TRUE(l->Font()->Bold());
    auto *m = dynamic_cast<TppMemo *>(loaded.Detail()->Objects(1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Lines()->Count(), 2);
    ASSERT_EQ(loaded.GroupCount(), 1);
    TppGroup *g = loaded.Groups()[0];
    EXPECT_EQ(g->BreakName(), rtl::String(u"MIASTO"));
    ASSERT_EQ(g->FooterBand()->ObjectCount(), 1);
    auto *c = dynamic_cast<TppDBCalc *>(g->FooterBand()->Objects(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->DBCalcType(), dcMax);
    // Comparing with g, the loaded group, proves that the reference was resolved inside the new
    // report and does not point back into the source.
    EXPECT_EQ(c->ResetGroup(), g);
    ASSERT_EQ(loaded.SubReports().size(), 1u);
    TppChildReport *child = loaded.SubReports()[0]->FindChildReport();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->Detail(), nullptr);
    auto *v = dynamic_cast<TppSystemVariable *>(child->Detail()->Objects(0));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->VarType(), vtPageSetDesc);
}

TEST(ReportModel, RichTextPrintsAsPlainText)
{
    struct Case {
        std::u16string rtf, plain;
        const char *why;
    } cases[] = {
        {u"zwykły tekst", u"zwykły tekst", "plain text stays"},
        {u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Ala \\b ma\\b0  kota\\par}",
         u"Ala ma kota", "font table and formatting dropped"},
        {u"{\\rtf1 pierwszy\\par drugi}", u"pierwszy\r\ndrugi", "paragraphs become lines"},
        {u"{\\rtf1 \\'b3\\'f3d\\'9f}", u"łódź", "code page 1250 escapes"},
        {u"{\\rtf1\\uc1 \\u321?\\u243?d\\u378?}", u"Łódź", "unicode escapes skip their stand-ins"},
        {u"{\\rtf1 a\\{b\\}c\\\\d}", u"a{b}c\\d", "escaped braces and backslash"},
        {u"{\\rtf1{\\*\\generator Riched20;}tekst}", u"tekst", "ignorable groups dropped"},
        {u"{\\rtf1 bez końca", u"bez końca", "unterminated RTF is read to its end"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(rtfToPlainText(c.rtf), rtl::String(c.plain));
    }
}

TEST(ReportModel, BarCodesEncodeThroughZint)
{
    std::vector<std::vector<bool>> rows;
    // Only twelve digits are passed, so the encoder has to work out the thirteenth, the check
    // digit. Here it is 7: 17 + 3 * 22 = 83, and 7 more make 90.
    ASSERT_TRUE(encodeBarCode(bcEAN_13, rtl::String(u"590123412345"), rows));
    // A linear code gives a single row, in which true is a dark module. The 95 modules are 3 + 42
    // + 5 + 42 + 3: guard, six digits, centre guard, six digits, guard.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 95u); // EAN-13: 95 modules
    EXPECT_TRUE(rows[0][0]);        // start guard 101
    EXPECT_FALSE(rows[0][1]);
    EXPECT_TRUE(rows[0][2]);
    // The same vector is used again, so the call must replace its contents: a leftover row of 95
    // modules would break the square check. The smallest QR code is 21 modules wide, hence more
    // than 20.
    ASSERT_TRUE(encodeBarCode(bcQRCode, rtl::String(u"Zażółć"), rows));
    EXPECT_GT(rows.size(), 20u);
    EXPECT_EQ(rows.size(), rows[0].size());
    rtl::String error;
    // EAN-13 takes digits only. The call reports failure by its result and puts the reason in the
    // optional last argument, which the calls above leave out.
    EXPECT_FALSE(encodeBarCode(bcEAN_13, rtl::String(u"ABC"), rows, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ReportModel, AutoSearchFieldValues)
{
    TppAutoSearchFields fields;
    TppAutoSearchField *f =
        fields.Add(rtl::String(u"FAKTURY"), rtl::String(u"KWOTA"), dtInteger, soBetween);
    // With the between operator the expression is a list: it is split at the comma and each part
    // is converted, giving 1 and 10. Value() then stands for the first of them.
    f->SetSearchExpression(rtl::String(u"1, 10"));
    EXPECT_EQ(f->ValueCount(), 2);
    EXPECT_EQ(f->Values(0).toInt(), 1);
    EXPECT_EQ(f->Values(1).toInt(), 10);
    EXPECT_EQ(f->Value().toInt(), 1);
    // The operator decides how the expression is read, so after this change the comma below is
    // part of the text and no longer a separator.
    f->SetSearchOperator(soEqual);
    f->SetDataType(dtString);
    f->SetSearchExpression(rtl::String(u"Kowalski, Jan"));
    EXPECT_EQ(f->Value().toString(), rtl::String(u"Kowalski, Jan")); // one text, commas and all
    f->Init();
    // The name is built from the table and field given to Add, joined by a dot, and the later
    // changes of operator and type do not affect it.
    EXPECT_EQ(f->SQLString(), rtl::String(u"FAKTURY.KWOTA"));
}

TEST(ReportModel, PaperNamesSetTheSizeAndOrientationSwapsIt)
{
    TppPrinterSetup ps;
    // The lower-case name must be recognised too. A5 is 148 by 210 mm, stored in micrometres.
    ps.SetPaperName(rtl::String(u"a5"));
    EXPECT_EQ(ps.mmPaperWidth(), 148000);
    EXPECT_EQ(ps.mmPaperHeight(), 210000);
    ps.SetOrientation(poLandscape);
    // The printed size is what the orientation swaps, so for landscape the longer side of the
    // sheet becomes the width.
    EXPECT_EQ(ps.printedWidth(), 210000);
    EXPECT_EQ(ps.printedHeight(), 148000);
}

// A template kept in a database table: saving a new name adds its row, saving again changes
// that row only, and the saved layout loads back; without a pipeline the save says why.
TEST(TemplateDatabase, SavesIntoTheRowOfItsNameAndLoadsBack)
{
    TppMemoryPipeline table(nullptr);
    table.AddField(rtl::String(u"NAZWA"), dtString);
    table.AddField(rtl::String(u"TEMPLATE"), dtBLOB);
    // A row under another name, there to show at the end that saving did not touch it.
    table.AddRow({rtl::Variant(rtl::String(u"Inny")), rtl::Variant(rtl::String(u"bez zmian"))});
    // Both reports get the same table, key and field names, so what one saves is what the other
    // finds.
    const auto useTable = [&](TppReport &r) {
        TppTemplateDatabaseSettings *db = r.Template()->DatabaseSettings();
        db->SetDataPipeline(&table);
        db->SetName(rtl::String(u"Lista"));
        db->SetNameField(rtl::String(u"NAZWA"));
        db->SetTemplateField(rtl::String(u"TEMPLATE"));
    };

    TppReport source(nullptr);
    useTable(source);
    auto *label = source.EnsureBand<TppDetailBand>()->Add<TppLabel>();
    label->SetCaption(rtl::String(u"Pierwszy"));
    source.Template()->SaveToDatabase();
    // The count includes the unrelated row: one was there and one was added.
    ASSERT_EQ(table.RowCount(), 2) << "a new name gets a row";
    label->SetCaption(rtl::String(u"Drugi – zmieniony"));
    source.Template()->SaveToDatabase();
    ASSERT_EQ(table.RowCount(), 2) << "the same name changes its row";

    TppReport loaded(nullptr);
    useTable(loaded);
    loaded.Template()->LoadFromDatabase();
    ASSERT_NE(loaded.Detail(), nullptr);
    ASSERT_EQ(loaded.Detail()->ObjectCount(), 1);
    auto *l = dynamic_cast<TppLabel *>(loaded.Detail()->Objects(0));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Caption(), rtl::String(u"Drugi – zmieniony"));
    // Locate makes the found row the current one, and the field read below takes its value from
    // the current row, so the order matters.
    ASSERT_TRUE(table.Locate(rtl::String(u"NAZWA"), rtl::Variant(rtl::String(u"Inny")), 0));
    EXPECT_EQ(table.GetFieldAsString(rtl::String(u"TEMPLATE")), rtl::String(u"bez zmian"));

    // Only the name is set here. With no pipeline to write to, the save must throw instead of
    // quietly doing nothing.
    TppReport unset(nullptr);
    unset.Template()->DatabaseSettings()->SetName(rtl::String(u"Lista"));
    EXPECT_THROW(unset.Template()->SaveToDatabase(), rtl::EWriteError);
}
