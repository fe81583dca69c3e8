/*
 * The component tree: ownership and destruction order, notifications (owner and free
 * notification partners), names, class descriptors, the class registry, the application
 * object and the exception classes as the host sees them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/application.h"
#include "rtl/classregistry.h"
#include "rtl/tcollection.h"
#include "rtl/tcomponent.h"
#include "rtl/tlist.h"

using namespace rtl;

namespace
{

// Shared by the objects of a test, so their lines stand in the order things happened. Tests clear
// it again after building their tree to drop the lines of the insertions.
std::vector<std::string> g_log;

// Logs its destruction and every notification it hears (while still complete).
class TLogged : public TComponent
{
    RTL_CLASS(TLogged)
  public:
    // The base constructor inserts the object into its owner before the name is set, so listeners
    // hear of a component that is still nameless and log "Owner +" with nothing after it. The
    // default name allows construction from an owner alone.
    TLogged(TComponent *owner, const char16_t *name = u"") : TComponent(owner)
    {
        SetName(String(name));
    }
    // Runs before the base destructor, while Name() can still be read. A "free" line therefore
    // marks the start of the object's destructor, not its end.
    ~TLogged() override { g_log.push_back("free " + Name().utf8()); }

  protected:
    // The base call comes first and passes the news on to owned components, so their lines stand
    // before this object's own: "A +" before "Owner +". Logging first would turn the expected
    // orders round.
    void Notification(TComponent *c, TOperation op) override
    {
        TComponent::Notification(c, op);
        g_log.push_back(Name().utf8() + (op == opInsert ? " +" : " -") + c->Name().utf8());
    }
};

} // namespace

// The unit name given here is the part before the dot in "TestUnit.TLogged", and the registry can
// be asked for the class by that full name.
RTL_DEFINE_CLASS(TLogged, TComponent, u"TestUnit", nullptr)

namespace
{

class ComponentTest : public ::testing::Test
{
  protected:
    void SetUp() override { g_log.clear(); }
};

} // namespace

TEST_F(ComponentTest, OwnerFreesWhatItOwnsLastFirst)
{
    auto *owner = new TLogged(nullptr, u"Owner");
    new TLogged(owner, u"A");
    auto *b = new TLogged(owner, u"B");
    new TLogged(b, u"B1");
    new TLogged(owner, u"C");
    // B1 belongs to B, so it is not counted: an owner counts only its direct components. Indexes
    // start at 0, which gives B index 1.
    EXPECT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(b->Owner(), owner);
    EXPECT_EQ(b->ComponentIndex(), 1);
    g_log.clear();
    owner->Free();
    // "free B1" comes before "free B" although B's destructor logs first of all: Free lets a
    // component release what it owns before its destructor starts. There are no "-" lines, because
    // plain components that go down with their owner are not announced.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"free C", "free B1", "free B", "free A", "free Owner"}));
}

TEST_F(ComponentTest, OwnerHearsInsertAndRemoveAndPassesThemOn)
{
    Owned<TLogged> owner(new TLogged(nullptr, u"Owner"));
    auto *a = new TLogged(owner.get(), u"A");
    auto *b = new TLogged(owner.get(), u"B");
    (void)a;
    // The newcomer never logs its own insertion. That happens inside the TComponent constructor,
    // where a virtual call does not yet reach TLogged's override.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Owner +", "A +", "Owner +"}))
        << "names are set after the insertion; A hears B's insertion through the owner";
    g_log.clear();
    // The owner passes the removal on from its last component to its first, B then A, and logs its
    // own line after them. "free B" comes last, so listeners can still read the name of the
    // leaving component.
    b->Free();
    // Everything the owner owns hears it, the leaving component included (it is still there).
    EXPECT_EQ(g_log, (std::vector<std::string>{"B -B", "A -B", "Owner -B", "free B"}));
    EXPECT_EQ(owner->ComponentCount(), 1);
}

TEST_F(ComponentTest, FreeNotificationAcrossOwners)
{
    Owned<TLogged> x(new TLogged(nullptr, u"X")), y(new TLogged(nullptr, u"Y"));
    auto *a = new TLogged(x.get(), u"A");
    auto *b = new TLogged(y.get(), u"B");
    // The two have different owners, so without this call A would never hear that B goes away and
    // would keep a dangling reference.
    b->FreeNotification(a); // a holds a reference to b
    EXPECT_TRUE(b->hasState(csFreeNotification));
    g_log.clear();
    y.reset(); // frees B with its owner
    // A is told before "free B", in time to drop its reference while B still exists. B's removal
    // is announced here although its owner is going down too; the free notification makes the
    // difference.
    EXPECT_EQ(g_log, (std::vector<std::string>{"B -B", "Y -B", "A -B", "free B", "free Y"}));
    g_log.clear();
    // The link is kept on both sides, so B's end must also have removed it from A. Otherwise
    // freeing A would reach for the B that no longer exists.
    a->Free(); // the partnership is gone: nobody hears about A but its owner
    EXPECT_EQ(g_log, (std::vector<std::string>{"A -A", "X -A", "free A"}));
}

TEST_F(ComponentTest, RemovedFreeNotificationIsSilent)
{
    Owned<TLogged> x(new TLogged(nullptr, u"X")), y(new TLogged(nullptr, u"Y"));
    auto *a = new TLogged(x.get(), u"A");
    auto *b = new TLogged(y.get(), u"B");
    b->FreeNotification(a);
    b->RemoveFreeNotification(a);
    g_log.clear();
    b->Free();
    // Compared with the test above, only the line "A -B" is missing: B itself and its owner hear
    // the removal without any registration.
    EXPECT_EQ(g_log, (std::vector<std::string>{"B -B", "Y -B", "free B"}));
}

TEST_F(ComponentTest, DeletingWithoutFreeStillUnlinks)
{
    Owned<TComponent> owner(new TComponent(nullptr));
    auto *child = new TComponent(owner.get());
    new TComponent(child);
    delete child; // no BeforeDestruction: the base destructor still frees and unlinks
    // If the deleted child were still listed, the owner would free it a second time at the end of
    // the test.
    EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST_F(ComponentTest, NamesAreUniquePerOwnerAndFoundWithoutCase)
{
    Owned<TComponent> owner(new TComponent(nullptr));
    auto *a = new TComponent(owner.get());
    a->SetName(u"ppLabel1");
    auto *b = new TComponent(owner.get());
    EXPECT_EQ(owner->FindComponent(u"PPLABEL1"), a);
    // Component b has no name at this point, yet it is not returned: an empty name stands for no
    // name and matches nothing.
    EXPECT_EQ(owner->FindComponent(u""), nullptr);
    try {
        // Differs from a's name only in case, which is enough for a clash. The message quotes the
        // name as it was asked for, not as the other component spells it.
        b->SetName(u"PPLabel1");
        FAIL() << "duplicate name accepted";
    } catch (const EComponentError &e) {
        EXPECT_STREQ(e.what(), "A component named PPLabel1 already exists");
    }
    // A name must be an identifier, so it cannot begin with a digit.
    EXPECT_THROW(b->SetName(u"1x"), EComponentError);
    // The clash check has to leave out the component being renamed, or it would find its own old
    // name.
    a->SetName(u"PPLABEL1"); // renaming itself in another case is fine
    EXPECT_EQ(a->Name().utf8(), "PPLABEL1");
    // Moving a component to another owner takes it out of the first one.
    Owned<TComponent> other(new TComponent(nullptr));
    // Afterwards a is in exactly one list. Were it in both, each owner would free it.
    other->InsertComponent(a);
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(a->Owner(), other.get());
    EXPECT_THROW(owner->Components(5), EListError);
}

// Past a few dozen components an owner finds names through an index; it must answer as the
// plain search does through renames, removals, moves and refused clashes.
TEST_F(ComponentTest, NamesOfALargeOwnerFollowRenamesRemovalsAndMoves)
{
    Owned<TComponent> owner(new TComponent(nullptr));
    std::vector<TComponent *> c;
    for (int i = 0; i < 100; ++i) {
        c.push_back(new TComponent(owner.get()));
        c.back()->SetName(String::fromUtf8("Pole" + std::to_string(i)));
    }
    EXPECT_EQ(owner->FindComponent(u"POLE42"), c[42]);
    // A rename is two changes to the index: "Pole42" goes and "Suma" comes. Missing the first
    // would still find c[42] under the old name.
    c[42]->SetName(u"Suma");
    EXPECT_EQ(owner->FindComponent(u"Pole42"), nullptr) << "the old name is gone";
    EXPECT_EQ(owner->FindComponent(u"sUMA"), c[42]);
    // The check must come before any change, so that a refused rename leaves both the name and the
    // index entry as they were.
    EXPECT_THROW(c[7]->SetName(u"SUMA"), EComponentError);
    EXPECT_EQ(owner->FindComponent(u"Pole7"), c[7]) << "a refused rename keeps the name";
    // From here on c[7] points to a freed object and is not used again; late takes over its name
    // under a new address, so a stale index entry would show at once.
    c[7]->Free();
    EXPECT_EQ(owner->FindComponent(u"Pole7"), nullptr);
    auto *late = new TComponent(owner.get());
    late->SetName(u"Pole7");
    EXPECT_EQ(owner->FindComponent(u"pole7"), late) << "a freed name can be taken again";
    Owned<TComponent> other(new TComponent(nullptr));
    // The move has to clear the entry in the large owner and make the component known in the new
    // one, which is small enough to be searched plainly.
    other->InsertComponent(c[60]);
    EXPECT_EQ(owner->FindComponent(u"Pole60"), nullptr);
    EXPECT_EQ(other->FindComponent(u"Pole60"), c[60]);
    // Losing its name takes the component out of the name search but not out of the owner.
    c[61]->SetName(u"");
    EXPECT_EQ(owner->FindComponent(u"Pole61"), nullptr);
    // 100 were made; Pole7 was freed and late added, and Pole60 moved away: 100 - 1 + 1 - 1 = 99.
    // The nameless c[61] still counts.
    EXPECT_EQ(owner->ComponentCount(), 99);
}

namespace
{

// Reacts only to references going away, so it asks to hear no insertions.
class TQuiet : public TLogged
{
    RTL_CLASS(TQuiet)
  public:
    TQuiet(TComponent *owner, const char16_t *name) : TLogged(owner, name)
    {
        // Called after the base constructor has already inserted the object, so it affects
        // insertions that come later, not the object's own. Removals must still arrive, since they
        // are the sign to drop a reference.
        IgnoreInsertNotifications();
    }
};

} // namespace

RTL_DEFINE_CLASS(TQuiet, TLogged, u"TestUnit", nullptr)

TEST_F(ComponentTest, ComponentsThatIgnoreInsertionsHearOnlyRemovals)
{
    Owned<TLogged> owner(new TLogged(nullptr, u"Owner"));
    auto *a = new TLogged(owner.get(), u"A");
    new TQuiet(owner.get(), u"Q");
    auto *b = new TLogged(owner.get(), u"B");
    g_log.clear();
    new TLogged(owner.get(), u"C");
    // C's arrival goes from the last component to the first. Q stands between B and A and is left
    // out without cutting A off.
    EXPECT_EQ(g_log, (std::vector<std::string>{"B +", "A +", "Owner +"}));
    g_log.clear();
    b->Free();
    // For the removal Q is back in its place: C, B, Q, A by falling index, then the owner.
    EXPECT_EQ(g_log, (std::vector<std::string>{"C -B", "B -B", "Q -B", "A -B", "Owner -B",
                                               "free B"}));
    g_log.clear();
    a->Free(); // a listener that leaves hears nothing more
    // Listeners are now C and the owner: A is gone and Q hears no insertions.
    new TLogged(owner.get(), u"D");
    EXPECT_EQ(g_log, (std::vector<std::string>{"C -A", "Q -A", "A -A", "Owner -A", "free A",
                                               "C +", "Owner +"}));
}

TEST_F(ComponentTest, StateFlags)
{
    Owned<TComponent> owner(new TComponent(nullptr));
    auto *child = new TComponent(owner.get());
    owner->SetDesigning(true);
    EXPECT_TRUE(child->hasState(csDesigning));
    // Made after SetDesigning, so the flag comes from the insertion and not from the call that
    // reached child.
    auto *late = new TComponent(owner.get());
    EXPECT_TRUE(late->hasState(csDesigning)) << "inserted into a designing owner";
    late->includeState(csLoading);
    late->Loaded();
    EXPECT_FALSE(late->hasState(csLoading));
    // Only marks the tree, down to the owned components. Nothing is freed by it, so child can
    // still be read on the next line.
    owner->Destroying();
    EXPECT_TRUE(child->hasState(csDestroying));
}

TEST_F(ComponentTest, ClassDescriptorsDescribeTheChain)
{
    Owned<TLogged> c(new TLogged(nullptr, u"Lbl"));
    const KxClassDescriptor *d = kxClassOf(c.get());
    // One descriptor per class, compared by address: the object and the class itself must lead to
    // the same one.
    EXPECT_EQ(d, TLogged::staticClass());
    EXPECT_EQ(c->ClassName().utf8(), "TLogged");
    EXPECT_EQ(c->QualifiedClassName().utf8(), "TestUnit.TLogged");
    EXPECT_EQ(c->ClassParent(), TComponent::staticClass());
    // The test walks up the parents, TLogged, TComponent, TPersistent and on to TObject. Names are
    // compared without case, and a descriptor can be given in place of a name.
    EXPECT_TRUE(c->InheritsFrom(u"tpersistent"));
    EXPECT_TRUE(c->InheritsFrom(TObject::staticClass()));
    EXPECT_FALSE(c->InheritsFrom(u"TStream"));
    EXPECT_EQ(descriptorName(TComponent::staticClass()->parent).utf8(), "TPersistent");

    // The published Name and Tag work through the descriptor alone, as the host uses them.
    const KxPropertyInfo *name = findProperty(d, u"name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->kind, kxtString);
    // Setters take the address of the value. The caller keeps its own reference and releases it
    // after the call, so the component must hold the text for itself.
    KxStr value = kxStrFromZ(u"Other");
    name->set(c.get(), &value);
    kxStrRelease(value);
    KxStr got = nullptr;
    name->get(c.get(), &got);
    // The getter hands over a string that the caller owns. adopt takes that reference without
    // adding one, so it is released when the temporary String ends.
    EXPECT_EQ(String::adopt(got).utf8(), "Other");
    const KxPropertyInfo *tag = findProperty(d, u"Tag");
    ASSERT_NE(tag, nullptr);
    int32_t t = 42;
    tag->set(c.get(), &t);
    EXPECT_EQ(c->Tag(), 42);
}

TEST_F(ComponentTest, IsLibraryComponentUsesDescriptorIdentity)
{
    // A host object whose class library also has a "TComponent", described by the host.
    struct HostObject : kxrb::KxObject {
        const KxClassDescriptor *KXRB_CALL kxClass() const override
        {
            // Same class name as the library's own TComponent, but a separate descriptor. A test
            // by name would take the host object for a library component and then call methods it
            // does not have.
            static kxrb::ClassBuilder root(u"TComponent", u"System.Classes", nullptr);
            // Needs the finished root descriptor as its parent, so root must be declared and built
            // first.
            static kxrb::ClassBuilder cls(u"TkxQuery", u"HostUnit", root.build());
            static const KxClassDescriptor *d = cls.build();
            return d;
        }
    } host;
    Owned<TLogged> lib(new TLogged(nullptr));
    TList list;
    EXPECT_TRUE(IsLibraryComponent(lib.get()));
    EXPECT_FALSE(IsLibraryComponent(&host));
    // A TList comes from the library but is no component, so the answer is false, as it is for
    // null.
    EXPECT_FALSE(IsLibraryComponent(&list));
    EXPECT_FALSE(IsLibraryComponent(nullptr));
}

TEST_F(ComponentTest, ClassRegistry)
{
    RegisterClass<TLogged>();
    RegisterClass<TLogged>(); // again: harmless
    EXPECT_EQ(FindClass(u"tlogged").descriptor, TLogged::staticClass());
    // A name with a unit must match in both parts; "Other.TLogged" therefore finds nothing.
    // GetClass answers a miss with null, FindClass with an exception.
    EXPECT_EQ(GetClass(u"TestUnit.TLogged")->descriptor, TLogged::staticClass());
    EXPECT_EQ(GetClass(u"Other.TLogged"), nullptr);
    Owned<TComponent> owner(new TComponent(nullptr));
    // The registry creates objects from an owner alone, and the owner takes the new component
    // over, so made is not freed here.
    TComponent *made = FindClass(u"TLogged").factory(owner.get());
    EXPECT_EQ(made->Owner(), owner.get());
    EXPECT_EQ(made->ClassName().utf8(), "TLogged");

    // The same name with another descriptor is refused, while registering the same descriptor
    // twice is accepted: one name can stand for one class only.
    static kxrb::ClassBuilder clash(u"TLogged", u"Elsewhere", TComponent::staticClass());
    EXPECT_THROW(RegisterClass(clash.build(), nullptr), EFilerError);

    // The registry outlives the test, so the class is taken out again.
    UnRegisterClass<TLogged>();
    EXPECT_EQ(GetClass(u"TLogged"), nullptr);
    try {
        FindClass(u"TNope");
        FAIL();
    } catch (const kxrb::KxException &e) {
        EXPECT_STREQ(e.className(), "EClassNotFound");
        EXPECT_STREQ(e.what(), "Class TNope not found");
    }
}

TEST_F(ComponentTest, ApplicationOwnsUntilDestroyed)
{
    TApplication *app = Application();
    EXPECT_EQ(Application(), app);
    new TLogged(app, u"Fake1");
    new TLogged(app, u"Fake2");
    g_log.clear();
    // The application frees what it owns as any owner does, last first, and a later call finds
    // that nothing is there.
    DestroyApplication();
    EXPECT_EQ(g_log, (std::vector<std::string>{"free Fake2", "free Fake1"}));
    EXPECT_FALSE(ApplicationExists());
    DestroyApplication(); // twice: nothing
}

TEST(Exceptions, CrossTheBoundaryAsTheSdkClass)
{
    // The lambdas capture nothing and so convert to plain function pointers.
    struct Case {
        void (*raise)();
        const char *cls, *message;
    } cases[] = {
        {[] { raiseListIndexError(7); }, "EListError", "List index out of bounds (7)"},
        {[] { raiseInvalidCast(); }, "EInvalidCast", "Invalid class typecast"},
        {[] { Abort(); }, "EAbort", "Operation aborted"},
        {[] { throw EDatabaseError(u"Brak pola „NAZWA”"); }, "EDatabaseError", "Brak pola „NAZWA”"},
        {[] { throw EReadError(u"Stream read error"); }, "EReadError", "Stream read error"},
        {[] { throw EInsufficientRtti(u"x"); }, "EInsufficientRtti", "x"},
        {[] { throw EResNotFound(u"Resource X not found"); }, "EResNotFound",
         "Resource X not found"},
    };
    for (const Case &c : cases) {
        try {
            // Caught as the common base class, with only the class name and the UTF-8 text to go
            // by. The name must be that of the class thrown, not of the base.
            c.raise();
            // ADD_FAILURE lets the loop go on, so one missing exception does not hide the cases
            // after it.
            ADD_FAILURE() << c.cls << " not raised";
        } catch (const kxrb::KxException &e) {
            EXPECT_STREQ(e.className(), c.cls);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // These pin the ancestry: a handler for a base class such as EFilerError must also catch a
    // read error.
    EXPECT_THROW(throw EFOpenError(u"x"), EStreamError);
    EXPECT_THROW(throw EReadError(u"x"), EFilerError);
    EXPECT_THROW(throw EVariantTypeCastError(u"x"), Exception);
    try {
        raiseOSError(2, u"open");
    } catch (const EOSError &e) {
        EXPECT_EQ(e.ErrorCode(), 2);
        // rfind with position 0 can match only at the start, so this asks for a prefix. What
        // follows the code is the system's own wording and may vary.
        EXPECT_EQ(e.Message().utf8().rfind("open: System Error.  Code: 2.", 0), 0u);
    }
}

TEST(Lists, PointerListChecksIndexes)
{
    // The list stores bare addresses and does not own them, so pointers to locals without a value
    // will do.
    TList list;
    int a, b, c;
    list.Add(&a);
    list.Add(&b);
    list.Insert(0, &c);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0), &c);
    EXPECT_EQ(list.IndexOf(&b), 2);
    // The order goes from c, a, b to a, b, c. Remove then returns the index where a stood, 0, and
    // leaves b, c.
    list.Move(0, 2);
    EXPECT_EQ(list.Last(), &c);
    EXPECT_EQ(list.Remove(&a), 0);
    try {
        // Two entries are left, so the valid indexes are 0 and 1 and the count itself is already
        // out of range.
        list.Items(2);
        FAIL();
    } catch (const EListError &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (2)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Insert(3, &a), EListError);
    list.Add(nullptr);
    // Drops null entries only: b, c, null becomes b, c.
    list.Pack();
    EXPECT_EQ(list.Count(), 2);
}

namespace
{

class TNamedItem : public TCollectionItem
{
    RTL_CLASS(TNamedItem)
  public:
    using TCollectionItem::TCollectionItem;
    ~TNamedItem() override { ++destroyed; }
    static int destroyed;
};
int TNamedItem::destroyed = 0;

} // namespace

RTL_DEFINE_CLASS(TNamedItem, TCollectionItem, u"TestUnit", nullptr)

TEST(Collections, OwnItemsWithStableIds)
{
    // The counter is static and would carry over if the test ran more than once in a process.
    TNamedItem::destroyed = 0;
    {
        // The collection makes its own items through this factory, so Add and Insert take no item
        // from the caller.
        TCollection coll(&TCollection::factoryOf<TNamedItem>);
        TCollectionItem *a = coll.Add();
        TCollectionItem *b = coll.Add();
        TCollectionItem *c = coll.Insert(0);
        EXPECT_EQ(c->Index(), 0);
        EXPECT_EQ(b->Index(), 2);
        // IDs follow the order of creation, indexes the position: after Insert(0) the order is c,
        // a, b, with the IDs 2, 0, 1.
        EXPECT_EQ(c->ID(), 2);
        EXPECT_EQ(coll.FindItemID(1), b);
        // An item that is freed takes itself out of its collection, which would otherwise free it
        // again.
        a->Free();
        EXPECT_EQ(coll.Count(), 2);
        EXPECT_EQ(coll.Add()->ID(), 3) << "IDs are not reused";
        EXPECT_THROW(coll.Items(9), EListError);
    }
    // One freed by hand and the three left in the collection, which frees them at the end of the
    // block.
    EXPECT_EQ(TNamedItem::destroyed, 4);
}
