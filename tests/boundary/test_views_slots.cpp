// The pipeline interface and the small views, reached across dlopen by slot position, the way
// a foreign host calls them: every operation's effect is read back through another slot or
// through the probe's look at the engine object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ProbeFixture.h"
#include "kxrb/rbmgr.h"

using namespace testhost;

namespace
{

// Table position k of an interface, called with the interface as its first argument.
template <class R, class... A> R callSlot(void *intf, int k, A... args)
{
    using Fn = R(KXRB_CALL *)(void *, A...);
    // An interface pointer addresses an object whose first word is its table, so one dereference
    // gives the table and k picks the entry. The slot's signature is built from R and the deduced
    // argument types, with nothing to check it against the real one. Callers therefore cast
    // literals to the exact width, such as int32_t(2) or uint8_t(1).
    return reinterpret_cast<Fn>((*static_cast<void ***>(intf))[k])(intf, args...);
}

// For slots that return text through an out parameter. The string written to s is adopted by a
// Text, and the caller gets a std::u16string copy that outlives it.
std::u16string textSlot(void *intf, int k)
{
    KxStr s = nullptr;
    callSlot<void>(intf, k, &s);
    kxrb::Text t = kxrb::Text::adopt(s);
    return t.str();
}

std::u16string adoptText(KxStr s)
{
    return kxrb::Text::adopt(s).str();
}

class ViewSlots : public ProbeTest
{
  protected:
    // The base SetUp has to run first, because the symbols are looked up in the library held by
    // probe.
    void SetUp() override
    {
        ProbeTest::SetUp();
        const Library &lib = probe->lib;
        createDBPipeline = lib.sym<PFN_CreateDBPipeline>("CreateDBPipeline");
        createGroups = lib.sym<PFN_CreateAutosearchGroups>("CreateAutosearchGroups");
        newPrinterSetup = lib.sym<void *(*)()>("kxProbeNewPrinterSetup");
        printerSetupView = lib.sym<void *(*)(void *)>("kxProbePrinterSetupView");
        marginLeft = lib.sym<int32_t (*)(void *)>("kxProbePrinterSetupMarginLeft");
        newSearchFields = lib.sym<void *(*)()>("kxProbeNewSearchFields");
        addSearchField = lib.sym<void *(*)(void *, KxStr)>("kxProbeAddSearchField");
        searchFieldView = lib.sym<void *(*)(void *)>("kxProbeSearchFieldView");
        newMemoryPipeline = lib.sym<void *(*)()>("kxProbeNewMemoryPipeline");
        pipelineView = lib.sym<void *(*)(void *)>("kxProbePipelineView");
        pipelineOf = lib.sym<void *(*)(void *)>("kxProbePipelineOf");
        pipelineOwner = lib.sym<void *(*)(void *)>("kxProbePipelineOwner");
        pipelineTrueOwner = lib.sym<void *(*)(void *)>("kxProbePipelineTrueOwner");
        pipelineState =
            lib.sym<void (*)(void *, KxStr *, KxStr *, uint8_t *)>("kxProbePipelineState");
        freeEngineObject = lib.sym<void (*)(void *)>("kxProbeFreeEngineObject");
    }

    struct PipelineState {
        std::u16string userName, name;
        bool visible;
    };
    // Reads the engine object through the probe and not through the interface, so a setter slot is
    // checked without relying on a matching getter slot.
    PipelineState stateOf(void *intf)
    {
        KxStr u = nullptr, n = nullptr;
        uint8_t v = 0;
        pipelineState(intf, &u, &n, &v);
        return {adoptText(u), adoptText(n), v != 0};
    }

    // Slots 3-6 of iTppDBPipeline: user name, name, visibility.
    void configure(void *intf, const char16_t *userName, const char16_t *name, bool visible)
    {
        // Both strings belong to this call and are gone when it returns. A later stateOf sees the
        // right names only if the slots kept their own copy or reference.
        kxrb::Text u(userName), n(name);
        callSlot<void>(intf, 3, u.get());
        callSlot<void>(intf, 4, n.get());
        callSlot<void>(intf, 5, uint8_t(visible));
    }

    PFN_CreateDBPipeline createDBPipeline;
    PFN_CreateAutosearchGroups createGroups;
    void *(*newPrinterSetup)();
    void *(*printerSetupView)(void *);
    int32_t (*marginLeft)(void *);
    void *(*newSearchFields)();
    void *(*addSearchField)(void *, KxStr);
    void *(*searchFieldView)(void *);
    void *(*newMemoryPipeline)();
    void *(*pipelineView)(void *);
    void *(*pipelineOf)(void *);
    void *(*pipelineOwner)(void *);
    void *(*pipelineTrueOwner)(void *);
    void (*pipelineState)(void *, KxStr *, KxStr *, uint8_t *);
    void (*freeEngineObject)(void *);
};

} // namespace

TEST_F(ViewSlots, DBPipelineFromTheFactory)
{
    HostDataset hostForm;
    iTppDBPipeline *p = nullptr;
    createDBPipeline(&hostForm, &p);
    ASSERT_NE(p, nullptr);
    // The true owner is the form itself, while the plain owner is the object the probe keeps for
    // that form. The two must not be mixed up.
    EXPECT_EQ(pipelineTrueOwner(p), &hostForm);
    EXPECT_EQ(pipelineOwner(p), probe->getFakeOwner(&hostForm));

    configure(p, u"Faktury", u"plFaktury", false);
    PipelineState s = stateOf(p);
    EXPECT_EQ(s.userName, u"Faktury");
    EXPECT_EQ(s.name, u"plFaktury");
    EXPECT_FALSE(s.visible);
    callSlot<void>(p, 6, static_cast<void *>(nullptr)); // slot 6: data source (none)

    void *obj = nullptr;
    // Slots 0 to 2 follow the COM order of QueryInterface, AddRef and Release. Asking for the
    // interface's own IID must give back the same pointer.
    EXPECT_EQ(callSlot<int32_t>(p, 0, &IID_iTppDBPipeline, &obj), KX_S_OK);
    EXPECT_EQ(obj, p);
    EXPECT_EQ(callSlot<int32_t>(p, 0, &IID_iTkxReport, &obj), KX_E_NOINTERFACE);
    // A factory object is not reference counted: both calls answer -1 and the object stays, as the
    // pipelineOf check after them shows.
    EXPECT_EQ(callSlot<int32_t>(p, 1), -1);
    EXPECT_EQ(callSlot<int32_t>(p, 2), -1);
    EXPECT_NE(pipelineOf(p), nullptr) << "Release does not free a factory object";

    // The host form decides the lifetime here. Its free notification ends the pipeline, so p is
    // used afterwards only to ask pipelineOf about it.
    probe->freeNotification(&hostForm);
    EXPECT_EQ(pipelineOf(p), nullptr) << "freed with the host object";

    iTppDBPipeline *orphan = nullptr;
    // Without an owner no host notification can end the pipeline, so the test looks up the engine
    // object behind the interface and frees it itself.
    createDBPipeline(nullptr, &orphan);
    EXPECT_EQ(pipelineOwner(orphan), nullptr);
    EXPECT_EQ(pipelineTrueOwner(orphan), nullptr);
    freeEngineObject(pipelineOf(orphan));
}

TEST_F(ViewSlots, PipelineViewCountsReferences)
{
    void *memory = newMemoryPipeline();
    // Two views of one pipeline are separate objects with separate counts. Writing through a and
    // reading through b shows that the values live in the pipeline and not in the view.
    void *a = pipelineView(memory);
    void *b = pipelineView(memory);
    EXPECT_NE(a, b);
    configure(a, u"Pozycje", u"plPozycje", false);
    callSlot<void>(a, 6, static_cast<void *>(&memory)); // not a database pipeline: ignored
    PipelineState s = stateOf(b);
    EXPECT_EQ(s.userName, u"Pozycje");
    EXPECT_EQ(s.name, u"plPozycje");
    EXPECT_FALSE(s.visible);
    // A new view starts with one reference, so AddRef gives 2 and the two releases give 1 and 0.
    // The last one destroys the view but not the pipeline, which the test frees after both views
    // are gone.
    EXPECT_EQ(callSlot<int32_t>(a, 1), 2);
    EXPECT_EQ(callSlot<int32_t>(a, 2), 1);
    EXPECT_EQ(callSlot<int32_t>(a, 2), 0);
    EXPECT_EQ(pipelineOf(a), nullptr) << "the view is gone";
    EXPECT_EQ(pipelineOf(b), memory) << "the pipeline and other views stay";
    EXPECT_EQ(callSlot<int32_t>(b, 2), 0);
    freeEngineObject(memory);
}

TEST_F(ViewSlots, PrinterSetupEverySlot)
{
    void *setup = newPrinterSetup();
    // Values are written through a and read through b, so a setter that only changed its own view
    // would fail here.
    void *a = printerSetupView(setup);
    void *b = printerSetupView(setup);
    EXPECT_NE(a, b);
    EXPECT_EQ(callSlot<void *>(a, 3), setup);

    kxrb::Text printer(u"Biuro"), paper(u"A5");
    callSlot<void>(a, 4, printer.get());
    EXPECT_EQ(textSlot(b, 5), u"Biuro");
    callSlot<void>(a, 6, int32_t(2));
    EXPECT_EQ(callSlot<int32_t>(b, 7), 2);
    // From here on each setter sits ten slots above its getter: 18 writes what 8 reads, and so on
    // up to 27 and 17.
    callSlot<void>(a, 18, int32_t(1));
    EXPECT_EQ(callSlot<int32_t>(b, 8), 1);
    // An out-of-range value must leave the earlier one in place, so slot 8 still answers 1.
    callSlot<void>(a, 18, int32_t(9)); // ignored
    EXPECT_EQ(callSlot<int32_t>(b, 8), 1);
    callSlot<void>(a, 19, uint8_t(0));
    EXPECT_EQ(callSlot<uint8_t>(b, 9), 0);
    // Margins 20-23 read back at 10-13.
    const float margins[] = {11.f, 12.5f, 13.f, 14.25f};
    for (int i = 0; i < 4; ++i) {
        callSlot<void>(a, 20 + i, margins[i]);
        EXPECT_FLOAT_EQ(callSlot<float>(b, 10 + i), margins[i]) << "slot " << 20 + i;
    }
    // The engine holds margins as whole thousandths: 12.5 becomes 12500. The four margins all
    // differ, so this also proves that slot 21, the second one written, is the left margin.
    EXPECT_EQ(marginLeft(setup), 12500);
    callSlot<void>(a, 24, int32_t(1));
    EXPECT_EQ(callSlot<int32_t>(b, 14), 1);
    // Naming a paper also sets its size, here the 148 by 210 mm of A5. The sizes are read before
    // slots 25 and 27 replace them, and those are written after the name so that it can't
    // overwrite them.
    callSlot<void>(a, 26, paper.get());
    EXPECT_EQ(textSlot(b, 16), u"A5");
    EXPECT_FLOAT_EQ(callSlot<float>(b, 17), 148.f);
    EXPECT_FLOAT_EQ(callSlot<float>(b, 15), 210.f);
    callSlot<void>(a, 25, 250.f);
    callSlot<void>(a, 27, 120.f);
    EXPECT_FLOAT_EQ(callSlot<float>(b, 15), 250.f);
    EXPECT_FLOAT_EQ(callSlot<float>(b, 17), 120.f);

    // Each view holds a single reference, so one release ends it. The setup is a separate object
    // and is freed last.
    EXPECT_EQ(callSlot<int32_t>(a, 2), 0);
    EXPECT_EQ(callSlot<int32_t>(b, 2), 0);
    freeEngineObject(setup);
}

TEST_F(ViewSlots, SearchFieldEverySlot)
{
    void *fields = newSearchFields();
    kxrb::Text pl(u"plZamowienia");
    void *field = addSearchField(fields, pl.get());
    void *v = searchFieldView(field);
    // Slot 23 gives the engine field behind the view, which the group test uses to tell fields
    // apart.
    EXPECT_EQ(callSlot<void *>(v, 23), field);

    kxrb::Text alias(u"Data"), name(u"DATA_WYST"), expr(u"2022-06-01,2022-06-30"),
        table(u"FAKTURY");
    // Setters 3 to 11 pair with getters 12 to 20, always nine slots apart.
    callSlot<void>(v, 3, dtDate);
    EXPECT_EQ(callSlot<TppDataType>(v, 12), dtDate);
    callSlot<void>(v, 4, alias.get());
    EXPECT_EQ(textSlot(v, 13), u"Data");
    // A negative number shows that the sign survives the trip in both directions.
    callSlot<void>(v, 5, int32_t(-13));
    EXPECT_EQ(callSlot<int32_t>(v, 14), -13);
    callSlot<void>(v, 6, name.get());
    EXPECT_EQ(textSlot(v, 15), u"DATA_WYST");
    callSlot<void>(v, 7, uint8_t(1));
    EXPECT_EQ(callSlot<uint8_t>(v, 16), 1);
    callSlot<void>(v, 8, expr.get());
    EXPECT_EQ(textSlot(v, 17), u"2022-06-01,2022-06-30");
    callSlot<void>(v, 9, soBetween);
    EXPECT_EQ(callSlot<TppSearchOperatorType>(v, 18), soBetween);
    callSlot<void>(v, 10, uint8_t(1));
    EXPECT_EQ(callSlot<uint8_t>(v, 19), 1);
    callSlot<void>(v, 11, table.get());
    EXPECT_EQ(textSlot(v, 20), u"FAKTURY");
    // The between expression holds two dates split by a comma, so there are two values, at indexes
    // 0 and 1. Index 2 is the first one out of range.
    EXPECT_EQ(callSlot<int32_t>(v, 21), 2);
    kxrb::Variant value;
    callSlot<void>(v, 22, int32_t(0), value.get());
    EXPECT_EQ(value.get()->vt, kxvarDate);

    // The exception is thrown inside the loaded library and caught here by type, so its class must
    // be recognised across the boundary. ADD_FAILURE covers the case where the call simply
    // returns.
    try {
        callSlot<void>(v, 22, int32_t(2), value.get());
        ADD_FAILURE() << "no error for index 2";
    } catch (const kxrb::KxException &e) {
        EXPECT_STREQ(e.className(), "EListError");
        // The message belongs to the exception, while adoptText releases what it is given. The
        // added reference balances that release.
        EXPECT_EQ(adoptText(kxStrAddRef(e.message())), u"List index out of bounds (2)");
    }
    EXPECT_EQ(callSlot<int32_t>(v, 2), 0);
    freeEngineObject(fields);
}

TEST_F(ViewSlots, SearchGroupsAndGroupSlots)
{
    HostDataset hostForm;
    iTkxAutoSearchGroups *groups = nullptr;
    createGroups(&hostForm, &groups);
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(callSlot<int32_t>(groups, 6), 0);

    void *fields = newSearchFields();
    kxrb::Text orders(u"plZamowienia"), lines(u"plPozycje");
    void *list[] = {addSearchField(fields, orders.get()), addSearchField(fields, lines.get()),
                    addSearchField(fields, orders.get())};
    // The last argument is the highest index and not the count, so 2 passes all three fields. They
    // are grouped by pipeline name: fields 0 and 2 form the first group and field 1 the second.
    callSlot<void>(groups, 5, static_cast<void *const *>(list), int32_t(2));
    ASSERT_EQ(callSlot<int32_t>(groups, 6), 2);

    void *g = nullptr;
    callSlot<void>(groups, 3, int32_t(0), &g);
    ASSERT_NE(g, nullptr);
    // The caption starts out as the pipeline name until slot 4 changes it.
    EXPECT_EQ(textSlot(g, 3), u"plZamowienia");
    kxrb::Text caption(u"Zamówienia");
    callSlot<void>(g, 4, caption.get());
    EXPECT_EQ(textSlot(g, 3), u"Zamówienia");
    EXPECT_EQ(callSlot<int32_t>(g, 7), 2);
    EXPECT_NE(callSlot<void *>(g, 6), nullptr);
    void *f = nullptr;
    callSlot<void>(g, 5, int32_t(1), &f);
    // The second field of the first group is the third one passed in, which proves that the order
    // within a group is kept.
    EXPECT_EQ(callSlot<void *>(f, 23), list[2]);
    // The views handed out for a field and a group carry one reference for the caller, so a single
    // release brings each to 0. The group list itself keeps its contents.
    EXPECT_EQ(callSlot<int32_t>(f, 2), 0);
    EXPECT_THROW(callSlot<void>(g, 5, int32_t(2), &f), kxrb::KxException);
    EXPECT_EQ(callSlot<int32_t>(g, 2), 0);
    EXPECT_THROW(callSlot<void>(groups, 3, int32_t(5), &g), kxrb::KxException);

    iTkxAutoSearchGroups *copy = nullptr;
    createGroups(&hostForm, &copy);
    // Slot 4 fills the second list from the first. The source must still hold its two groups
    // afterwards.
    callSlot<void>(copy, 4, groups);
    EXPECT_EQ(callSlot<int32_t>(copy, 6), 2);
    EXPECT_EQ(callSlot<int32_t>(groups, 1), -1);
    EXPECT_EQ(callSlot<int32_t>(groups, 2), -1);
    EXPECT_EQ(callSlot<int32_t>(groups, 6), 2) << "Release does not free a factory object";

    probe->freeNotification(&hostForm);
    // The search fields were created apart from the form, so its notification doesn't cover them
    // and the test frees them itself.
    freeEngineObject(fields);
}
