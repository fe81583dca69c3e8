// The host's database pipelines, the views of a report's other pipelines, and the small
// reference-counted views of printer setup, search fields and search groups.
#include <gtest/gtest.h>

#include "bridge/HostProcResolver.h"
#include "core/kxFakeOwner.h"
#include "engine/data/TppMemoryPipeline.h"
#include "kxrb/exports.h"
#include "report/kxPipelines.h"
#include "report/kxViews.h"
#include "rtl/exceptions.h"
#include "rtl/variant.h"

namespace
{

// A host-side owner that is a KxObject but no TComponent, so the library cannot own components
// through it directly and needs a fake owner.
struct HostForm : kxrb::KxObject {
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        static kxrb::ClassBuilder b(u"TForm", u"Vcl.Forms", nullptr);
        static const KxClassDescriptor *d = b.build();
        return d;
    }
};

// ASSERT_NE cannot be used in a function that returns a value, so a null is reported as a failure
// and still handed back to the caller.
TkxDBPipeline *pipelineOf(iTppDBPipeline *intf)
{
    TkxDBPipeline *p = TkxDBPipeline::FromInterface(intf);
    EXPECT_NE(p, nullptr);
    return p;
}

// Takes the getter as a member pointer, so one helper serves the printer-setup, field and group
// views. The handle the getter fills is passed to adopt, so it is not released here.
template <class I> rtl::String textOf(I *view, void (KXRB_CALL I::*get)(KxStr *))
{
    KxStr s = nullptr;
    (view->*get)(&s);
    return rtl::String::adopt(s);
}

} // namespace

TEST(DBPipelineFactory, OwnerResolutionAndTrueOwner)
{
    // Works without a resolver: creating and owning pipelines must not depend on host procedures.
    kx::SetResolver(nullptr);
    HostForm form;
    iTppDBPipeline *withHost = nullptr, *withoutOwner = nullptr;
    CreateDBPipeline(&form, &withHost);
    CreateDBPipeline(nullptr, &withoutOwner);

    TkxDBPipeline *p = pipelineOf(withHost);
    EXPECT_EQ(p->TrueOwner, &form);
    // Asking for the fake owner of the same host object again has to give the same component;
    // otherwise pipelines of one form would end up under different owners.
    EXPECT_EQ(p->Owner(), TkxFakeOwner::GetFakeOwner(&form));
    EXPECT_TRUE(p->HasParent());

    TkxDBPipeline *orphan = pipelineOf(withoutOwner);
    EXPECT_EQ(orphan->TrueOwner, nullptr);
    EXPECT_EQ(orphan->Owner(), nullptr);

    // Created directly: a fake owner gives its true owner, a library component owns itself.
    rtl::Owned<rtl::TComponent> component(new rtl::TComponent(nullptr));
    // Shares its owner with p, so the notification below frees both and the test must not.
    auto *viaFake = new TkxDBPipeline(TkxFakeOwner::GetFakeOwner(&form));
    // Owned by the component, which rtl::Owned frees at the end of the test together with this
    // pipeline.
    auto *viaComponent = new TkxDBPipeline(component.get());
    EXPECT_EQ(viaFake->TrueOwner, &form);
    EXPECT_EQ(viaFake->Owner(), p->Owner());
    EXPECT_EQ(viaComponent->TrueOwner, component.get());
    EXPECT_EQ(viaComponent->Owner(), component.get());

    // The host object dies: its pipelines go with its fake owner.
    TkxFakeOwner::kxFreeNotification(&form);
    // withHost is a stale address by now and is used merely as a key for the lookup.
    EXPECT_EQ(TkxDBPipeline::FromInterface(withHost), nullptr);
    EXPECT_EQ(TkxDBPipeline::FromInterface(withoutOwner), orphan);
    // It has no owner, so the notification passed it by and the test has to free it.
    orphan->Free();
}

TEST(DBPipelineFactory, InterfaceConfiguresThePipelineAndCountsNoReferences)
{
    kx::SetResolver(nullptr);
    iTppDBPipeline *intf = nullptr;
    CreateDBPipeline(nullptr, &intf);
    TkxDBPipeline *p = pipelineOf(intf);

    rtl::String user(u"Kontrahenci"), name(u"plKontrahenci");
    intf->kxsetUserName(user.kx());
    intf->kxsetName(name.kx());
    intf->setVisble(0);
    intf->setDataSource(nullptr); // the data source over a real host: data_e2e
    EXPECT_EQ(p->UserName(), u"Kontrahenci");
    EXPECT_EQ(p->Name(), u"plKontrahenci");
    EXPECT_FALSE(p->Visible());
    // The flag is moved both ways, since a setter that could only hide the pipeline would pass the
    // check before this one.
    intf->setVisble(1);
    EXPECT_TRUE(p->Visible());

    EXPECT_EQ(intf->AddRef(), -1);
    // More releases than references: a counted object would be gone after the second one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(intf->Release(), -1);
    EXPECT_EQ(TkxDBPipeline::FromInterface(intf), p) << "still alive after the releases";

    void *obj = nullptr;
    EXPECT_EQ(intf->QueryInterface(&IID_iTppDBPipeline, &obj), KX_S_OK);
    EXPECT_EQ(obj, intf);
    EXPECT_EQ(intf->QueryInterface(&IID_IKxUnknown, &obj), KX_S_OK);
    EXPECT_EQ(intf->QueryInterface(&IID_iTkxReport, &obj), KX_E_NOINTERFACE);
    // The pointer from the successful queries has to be overwritten with null, so a caller that
    // ignores the result code does not use it.
    EXPECT_EQ(obj, nullptr);

    // A report's pipeline that is a TkxDBPipeline answers its own interface.
    EXPECT_EQ(kxPipelineInterface(p), intf);
    EXPECT_EQ(kxPipelineOfInterface(intf), p);
    p->Free();
    // The reverse lookup has to cope with an address whose pipeline has been freed, as
    // FromInterface does.
    EXPECT_EQ(kxPipelineOfInterface(intf), nullptr) << "a freed pipeline is not recognised";
}

TEST(DataPipelineView, NewViewPerRequestOverTheHeldPipeline)
{
    engine::TppMemoryPipeline memory;
    // A memory pipeline is not a TkxDBPipeline, so it has no interface of its own and gets a
    // separate counted view. The caller holds the first reference and must release it.
    iTppDBPipeline *a = kxPipelineInterface(&memory);
    iTppDBPipeline *b = kxPipelineInterface(&memory);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b) << "a new view on every call";
    EXPECT_EQ(kxPipelineOfInterface(a), &memory);
    EXPECT_EQ(kxPipelineInterface(nullptr), nullptr);

    rtl::String user(u"Pozycje"), name(u"plPozycje");
    // One name is set through each view and both arrive in the pipeline, which shows that the
    // views keep no copy.
    a->kxsetUserName(user.kx());
    b->kxsetName(name.kx());
    a->setVisble(0);
    int dataSource = 0;
    a->setDataSource(&dataSource); // not a database pipeline: ignored
    EXPECT_EQ(memory.UserName(), u"Pozycje");
    EXPECT_EQ(memory.Name(), u"plPozycje");
    EXPECT_FALSE(memory.Visible());

    // Reference counted: the view goes with its last release, the pipeline stays.
    EXPECT_EQ(a->AddRef(), 2);
    // The count goes 1 at creation, 2 after AddRef, then 1 and 0. The second Release therefore
    // ends the view, and it is not touched again except for lookups by address.
    EXPECT_EQ(a->Release(), 1);
    EXPECT_EQ(a->Release(), 0);
    EXPECT_EQ(TkxDataPipeline::FromInterface(a), nullptr);
    EXPECT_EQ(kxPipelineOfInterface(a), nullptr);
    EXPECT_EQ(b->Release(), 0);
    // The pipeline is a local object of this test, so a view that freed it with its last release
    // would destroy it twice.
    EXPECT_EQ(memory.Name(), u"plPozycje");

    TkxDataPipeline empty(nullptr);
    empty.kxsetName(name.kx()); // holds nothing: nothing happens
    empty.setVisble(1);
}

TEST(PrinterSetupView, TwoViewsOverOneSetup)
{
    engine::TppPrinterSetup setup;
    iTppPrinterSetup *a = TkxPrinterSetup::NewView(&setup);
    iTppPrinterSetup *b = TkxPrinterSetup::NewView(&setup);
    EXPECT_NE(a, b);
    // The true pointer is the engine object itself, not the view, so it is the same for both views
    // although their addresses differ.
    EXPECT_EQ(a->kxGetTruePointer(), &setup);

    // Values are written through one view and read through the other, so the checks hold only if
    // both work on the shared setup.
    a->SetMarginLeft(12.5f);
    EXPECT_FLOAT_EQ(b->GetMarginLeft(), 12.5f);
    a->SetMarginTop(20.f);
    a->SetMarginRight(5.f);
    a->SetMarginBottom(7.25f);
    // The interface speaks millimetres as floats, the engine stores thousandths of a millimetre:
    // 20.0 is kept as 20000, and the paper width of 100.0 below as 100000.
    EXPECT_EQ(setup.mmMarginTop(), 20000);
    EXPECT_FLOAT_EQ(b->GetMarginRight(), 5.f);
    EXPECT_FLOAT_EQ(b->GetMarginBottom(), 7.25f);
    rtl::String printer(u"Biuro"), paper(u"A5");
    a->SetPrinterName(printer.kx());
    EXPECT_EQ(textOf(b, &iTppPrinterSetup::GetPrinterName), u"Biuro");
    a->SetPaperName(paper.kx());
    EXPECT_EQ(textOf(b, &iTppPrinterSetup::GetPaperName), u"A5");
    // Choosing the paper by name also sets its size: A5 is 148 mm wide, though no width has been
    // given yet.
    EXPECT_FLOAT_EQ(b->GetPaperWidth(), 148.f);
    a->SetPaperWidth(100.f);
    a->SetPaperHeight(200.f);
    EXPECT_FLOAT_EQ(b->GetPaperHeight(), 200.f);
    EXPECT_EQ(setup.mmPaperWidth(), 100000);
    a->SetCopies(3);
    EXPECT_EQ(b->GetCopies(), 3);
    a->SetCollation(0);
    EXPECT_EQ(b->GetCollation(), 0);
    a->SetOrientation(1);
    EXPECT_EQ(setup.Orientation(), engine::poLandscape);
    EXPECT_EQ(b->GetOrientation(), 1);

    // Duplex: 0 none, 1 vertical, 2 horizontal, 3 printer default; others change nothing.
    const struct {
        // The order of the rows matters, because a refused value keeps what the row before left.
        // The fifth row stores 2, then 4 and -1 are refused and 2 is still read back.
        int32_t set, get;
    } duplex[] = {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {2, 2}, {4, 2}, {-1, 2}};
    for (const auto &d : duplex) {
        a->SetDuplex(d.set);
        EXPECT_EQ(b->GetDuplex(), d.get) << d.set;
    }
    a->SetDuplex(1);
    EXPECT_EQ(setup.Duplex(), engine::dpVertical);

    void *obj = nullptr;
    EXPECT_EQ(a->QueryInterface(&IID_iTppPrinterSetup, &obj), KX_S_OK);
    EXPECT_EQ(obj, a);
    // The successful query took a reference, so the count was 2 and this returns 1. The refused
    // query on the next line takes none, which is why the following Release reaches 0.
    EXPECT_EQ(a->Release(), 1);
    EXPECT_EQ(a->QueryInterface(&IID_iTkxAutoSearchField, &obj), KX_E_NOINTERFACE);
    EXPECT_EQ(a->Release(), 0);
    EXPECT_EQ(b->Release(), 0);
}

TEST(AutoSearchFieldView, ReadsAndWritesTheEngineField)
{
    engine::TppAutoSearchFields fields;
    // The field belongs to the collection. The view made from it refers to it, and releasing that
    // view at the end leaves the field in place.
    engine::TppAutoSearchField *f = fields.Add(u"ORDERS", u"TOTAL", dtInteger, soBetween);
    iTkxAutoSearchField *v = TkxAutoSearchField::NewView(f);
    EXPECT_EQ(v->kxGetTruePointer(), f);

    v->SetFieldLength(-13);
    EXPECT_EQ(v->GetFieldLength(), -13) << "stored as given";
    rtl::String alias(u"Kwota"), expr(u"10,20"), table(u"FAKTURY"), name(u"BRUTTO");
    v->SetFieldAlias(alias.kx());
    v->SetSearchExpression(expr.kx());
    v->SetTableName(table.kx());
    v->SetFIELDName(name.kx());
    v->SetMandatory(1);
    v->SetShowAllValues(1);
    v->SetSearchOperator(soInList);
    v->SetDataType(dtDouble);
    EXPECT_EQ(f->FieldAlias(), u"Kwota");
    EXPECT_EQ(textOf(v, &iTkxAutoSearchField::GetSearchExpression), u"10,20");
    EXPECT_EQ(textOf(v, &iTkxAutoSearchField::GetTableName), u"FAKTURY");
    EXPECT_EQ(textOf(v, &iTkxAutoSearchField::GetFIELDName), u"BRUTTO");
    EXPECT_EQ(textOf(v, &iTkxAutoSearchField::GetFieldAlias), u"Kwota");
    EXPECT_EQ(v->GetMandatory(), 1);
    EXPECT_EQ(v->GetShowAllValues(), 1);
    EXPECT_EQ(v->GetSearchOperator(), soInList);
    EXPECT_EQ(v->GetDataType(), dtDouble);

    // With the in-list operator the expression "10,20" splits at the comma into two values. The
    // data type is dtDouble by now, so index 1 gives 20.0.
    ASSERT_EQ(v->GetValueCount(), 2);
    rtl::Variant value;
    v->getValues(1, value.kxPtr());
    EXPECT_DOUBLE_EQ(value.toDouble(), 20.0);
    // Valid indexes are 0 and 1; these are the first one past the end and the first one below the
    // start.
    for (int32_t bad : {2, -1}) {
        try {
            v->getValues(bad, value.kxPtr());
            // Reached only if no error was raised. try and catch are used instead of EXPECT_THROW
            // because the message text is checked too.
            ADD_FAILURE() << "no error for index " << bad;
        } catch (const rtl::EListError &e) {
            EXPECT_EQ(e.Message(), rtl::String(u"List index out of bounds (") +
                                       (bad == 2 ? u"2" : u"-1") + u")");
        }
    }
    EXPECT_EQ(v->Release(), 0);
}

TEST(AutoSearchGroups, BuiltFromFieldViewsAndReferringToTheFields)
{
    engine::TppAutoSearchFields fields;
    engine::TppAutoSearchField *orders = fields.Add(u"ORDERS", u"DATE", dtDateTime, soEqual);
    engine::TppAutoSearchField *lines = fields.Add(u"LINES", u"QTY", dtInteger, soEqual);
    engine::TppAutoSearchField *total = fields.Add(u"ORDERS", u"TOTAL", dtDouble, soEqual);
    // orders and total share a pipeline name but lines was added between them, so the grouping has
    // to collect fields that are not neighbours.
    orders->SetDataPipelineName(u"plOrders");
    total->SetDataPipelineName(u"plOrders");
    lines->SetDataPipelineName(u"plLines");

    HostForm form;
    iTkxAutoSearchGroups *groups = nullptr;
    CreateAutosearchGroups(&form, &groups);
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->Count(), 0);

    // The host passes engine references it got from field views.
    std::vector<void *> list;
    for (engine::TppAutoSearchField *f : {orders, lines, total}) {
        iTkxAutoSearchField *view = TkxAutoSearchField::NewView(f);
        // The list keeps the engine pointer, not the view. The pointer outlives the release on the
        // next line because the field belongs to the collection.
        list.push_back(view->kxGetTruePointer());
        view->Release();
    }
    list.insert(list.begin() + 1, nullptr); // skipped
    // The second argument is the highest index, not the count: four entries, one of them null, are
    // passed as 3. An empty list is therefore passed as -1, as further down.
    groups->AssignAutoSearchFields(list.data(), int32_t(list.size()) - 1);
    ASSERT_EQ(groups->Count(), 2);

    iTkxAutoSearchGroup *first = nullptr;
    groups->getKxGroups(0, &first);
    EXPECT_EQ(textOf(first, &iTkxAutoSearchGroup::GetDescription), u"plOrders");
    // The three fields form two groups in order of first appearance: plOrders with orders and
    // total, then plLines with lines. Index 1 of the first group is therefore total.
    ASSERT_EQ(first->FieldCount(), 2);
    iTkxAutoSearchField *second = nullptr;
    first->getKxFields(1, &second);
    EXPECT_EQ(second->kxGetTruePointer(), total);
    rtl::String value(u"99");
    second->SetSearchExpression(value.kx());
    EXPECT_EQ(total->SearchExpression(), u"99") << "the group's field is the report's field";
    second->Release();
    rtl::String caption(u"Zamówienia");
    first->SetDescription(caption.kx());
    auto *engineGroup = static_cast<engine::TppAutoSearchGroup *>(first->kxGetTruePointer());
    EXPECT_EQ(engineGroup->Caption(), u"Zamówienia");

    iTkxAutoSearchGroup *again = nullptr;
    groups->getKxGroups(0, &again);
    EXPECT_NE(again, first) << "a new view on every request";
    EXPECT_EQ(again->kxGetTruePointer(), first->kxGetTruePointer());
    // The group has two fields, so 2 is the first index out of range. The same holds for the two
    // groups further down.
    EXPECT_THROW(again->getKxFields(2, &second), rtl::EListError);
    again->Release();
    EXPECT_EQ(first->Release(), 0);
    EXPECT_THROW(groups->getKxGroups(2, &first), rtl::EListError);

    // Assign copies the groups of another collection; an empty list clears.
    iTkxAutoSearchGroups *copy = nullptr;
    CreateAutosearchGroups(nullptr, &copy);
    copy->Assign(groups);
    EXPECT_EQ(copy->Count(), 2);
    iTkxAutoSearchGroup *copied = nullptr;
    copy->getKxGroups(1, &copied);
    // The second group is plLines, which holds a single field.
    EXPECT_EQ(copied->FieldCount(), 1);
    copied->Release();
    EXPECT_THROW(copy->Assign(nullptr), rtl::EInvalidCast);
    groups->AssignAutoSearchFields(nullptr, -1);
    EXPECT_EQ(groups->Count(), 0);
    // The copy has groups of its own, so clearing the source does not empty it.
    EXPECT_EQ(copy->Count(), 2);

    EXPECT_EQ(groups->AddRef(), -1);
    EXPECT_EQ(groups->Release(), -1);
    // Frees the first collection through the form's fake owner. The copy was created without an
    // owner and needs the explicit Free.
    TkxFakeOwner::kxFreeNotification(&form);
    EXPECT_EQ(TkxAutosearchGroups::FromInterface(groups), nullptr);
    TkxAutosearchGroups::FromInterface(copy)->Free();
}
