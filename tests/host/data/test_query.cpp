/*
 * The host query over the demo database: navigation, both access paths, bookmarks,
 * Locate, write-back, binary fields, fields, the table without IKXQuery, and data links.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "HostDataFixture.h"
#include "data/data_links.h"
#include "data/data_source.h"
#include "data/database.h"
#include "data/host_data.h"
#include "data/query.h"
#include "data/values.h"

namespace
{

using namespace kxhost;

// The by-name path: a described method called through its entry, as a dynamic call would.
template <class R, class... A> R callByName(void *obj, std::u16string_view name, A... args)
{
    // The search starts at the object's own class and climbs to its parents, so an entry in a
    // derived class wins over an inherited one. Only the name and the number of arguments are
    // compared. The object itself is not part of paramCount.
    for (const KxClassDescriptor *d = kxClassOf(obj); d; d = d->parent)
        for (int32_t i = 0; i < d->methodCount; ++i)
            if (sameIdentifier(name, d->methods[i].name) &&
                d->methods[i].paramCount == int32_t(sizeof...(A))) {
                using Fn = R (*)(void *, A...);
                // The entry is called as a plain function that takes the object first. Nothing
                // checks the types, so R and the arguments must be spelled exactly as the method
                // declares them. That is why callers write int32_t(-3) rather than leave the type
                // to chance.
                return reinterpret_cast<Fn>(d->methods[i].code)(obj, args...);
            }
    // A missing method marks the test as failed but does not stop it. The caller goes on with a
    // default result, which is null for a pointer and nothing for void.
    ADD_FAILURE() << "no method " << kxrb::utf16ToUtf8(name);
    return R();
}

kxrb::Variant prop(void *obj, std::u16string_view name)
{
    return readProperty(obj, name);
}
std::string text(void *obj, std::u16string_view name)
{
    // The Variant that prop returns is a temporary. It lives until the end of the full expression,
    // so reading through get() is fine here, but keeping that pointer for a later statement would
    // not be.
    return kxrb::utf16ToUtf8(variantToText(*prop(obj, name).get()));
}
// Also used for properties that hold an object, such as DataSet, where the result is the address
// as an integer.
int64_t number(void *obj, std::u16string_view name)
{
    return variantToInt64(*prop(obj, name).get());
}

// Climbs the class chain until a descriptor lists the IKXQuery identifier, then lets that entry
// turn the object into the interface pointer. Null means that no class in the chain offers it.
// TableWithoutIKXQueryWorksByName relies on that, while most other tests use the result unchecked
// and so must pass a query.
IKXQuery *queryOf(void *obj)
{
    for (const KxClassDescriptor *d = kxClassOf(obj); d; d = d->parent)
        for (int32_t i = 0; i < d->interfaceCount; ++i)
            if (kxGuidEqual(&d->interfaces[i].iid, &IID_IKXQuery))
                return static_cast<IKXQuery *>(d->interfaces[i].get(obj));
    return nullptr;
}

// Base of the tests here. It adds a helper that returns an opened query owned by the test, and a
// short way to build text arguments.
class QueryTest : public HostDataFixture
{
  protected:
    std::unique_ptr<TkxQuery> query(const std::u16string &sql,
                                    std::u16string_view db = kCompanyDatabaseName)
    {
        auto q = std::make_unique<TkxQuery>();
        // The database and the SQL have to be in place before Open, which runs the statement.
        q->setDatabase(HostData::instance().fixedDatabase(db)->reference());
        q->setSqlLines({sql});
        q->Open();
        return q;
    }
    // Returns a temporary, so t(...).get() is good only within the call it is written in.
    static kxrb::Text t(std::u16string_view s) { return kxrb::Text(s); }
};

// Pins down the cursor rules: where it stands after Open, how it stops at both ends, and what an
// empty result reports.
TEST_F(QueryTest, NavigationBofEofRecNoAndMoveBy)
{
    auto q = query(u"SELECT ID, NAZWA FROM KONTRAHENCI ORDER BY ID");
    EXPECT_TRUE(q->getBOF());
    EXPECT_FALSE(q->getEOF());
    EXPECT_EQ(q->getRecNo(), 1);
    int rows = 0;
    // EOF turns true only when Next finds no further row. The loop body therefore runs for row 40
    // as well, and the count comes to 40 and not 39.
    for (q->First(); !q->getEOF(); q->Next())
        ++rows;
    EXPECT_EQ(rows, 40);
    EXPECT_EQ(q->getRecNo(), 40) << "Next past the end stays on the last row";
    EXPECT_EQ(q->getRecordCount(), 40);

    // One move, with the distance asked for, the distance really covered, and the position and
    // flags expected afterwards.
    struct Step {
        int32_t distance, moved, recNo;
        bool bof, eof;
    };
    // Last sets EOF while the cursor stays on row 40, which is the starting point of the table
    // below.
    q->Last();
    EXPECT_TRUE(q->getEOF());
    // The steps build on one another, so their order matters. From 40, -5 gives 35. Then 100
    // covers only 5 and sets EOF at 40, and -100 covers -39 and sets BOF at 1. A move of 0 leaves
    // BOF as it was, and 3 reaches row 4 and clears it.
    const Step steps[] = {{-5, -5, 35, false, false},
                          {100, 5, 40, false, true},
                          {-100, -39, 1, true, false},
                          {0, 0, 1, true, false},
                          {3, 3, 4, false, false}};
    for (const Step &s : steps) {
        EXPECT_EQ(q->MoveBy(s.distance), s.moved) << s.distance;
        EXPECT_EQ(q->getRecNo(), s.recNo) << s.distance;
        EXPECT_EQ(q->getBOF(), s.bof) << s.distance;
        EXPECT_EQ(q->getEOF(), s.eof) << s.distance;
    }
    // Rows are ordered by ID and the demo IDs run from 1 without gaps here, so record 17 must
    // carry ID 17.
    q->setRecNo(17);
    EXPECT_EQ(q->findField(u"ID")->getAsInteger(), 17);

    // With no rows both flags are true at once, the record number is 0 rather than 1, and a move
    // covers nothing. The field still exists and reads as null.
    auto empty = query(u"SELECT ID FROM KONTRAHENCI WHERE ID < 0");
    EXPECT_TRUE(empty->getBOF() && empty->getEOF());
    EXPECT_EQ(empty->getRecNo(), 0);
    EXPECT_EQ(empty->getRecordCount(), 0);
    EXPECT_EQ(empty->MoveBy(1), 0);
    EXPECT_TRUE(empty->findField(u"ID")->getIsNull());
}

// The library walks a dataset either through IKXQuery or by name; both must see the same.
TEST_F(QueryTest, FastAndByNamePathsAgree)
{
    // Makes one full pass by the chosen path and returns what it saw as a list of strings. Each
    // pass opens its own query, so neither inherits a cursor position from the other.
    auto walk = [&](bool fast) {
        auto q = query(u"SELECT FIRST 12 NUMER, DATA_WYSTAWIENIA, WARTOSC_BRUTTO FROM FAKTURY "
                       u"ORDER BY ID DESC");
        void *obj = q->reference();
        std::vector<std::string> seen;
        IKXQuery *iq = queryOf(obj);
        EXPECT_NE(iq, nullptr);
        // Puts the record number beside the field text, so the lists differ if the cursors drift
        // apart even where the texts happen to match. Both passes read values this way; what
        // differs is how they move and how they find the fields.
        auto record = [&](void *field) {
            return text(field, u"AsString") + "|" +
                   std::to_string(number(q->reference(), u"RecNo"));
        };
        if (fast) {
            iq->First();
            while (!iq->Eof()) {
                seen.push_back(record(iq->GetField(0)) + record(iq->GetField(2)));
                iq->Next();
            }
            // The loop ended on row 12 with EOF set. Going back 3 reaches row 9, where both flags
            // must be clear again, and they are added as the final entry.
            EXPECT_EQ(iq->MoveBy(-3), -3);
            seen.push_back(std::to_string(iq->BOF()) + std::to_string(iq->Eof()));
        } else {
            callByName<void>(obj, u"First");
            while (!variantToBool(*prop(obj, u"EOF").get())) {
                // Positions 0 and 2 of the fast path are NUMER and WARTOSC_BRUTTO in the SELECT.
                // The lower-case name has to find the same field as position 0.
                void *f0 = callByName<void *>(obj, u"FindField", t(u"numer").get());
                void *f2 = callByName<void *>(obj, u"FieldByName", t(u"WARTOSC_BRUTTO").get());
                seen.push_back(record(f0) + record(f2));
                callByName<void>(obj, u"Next");
            }
            EXPECT_EQ(callByName<int32_t>(obj, u"MoveBy", int32_t(-3)), -3);
            // The flags go through int so that they print as 0 or 1, the same form as in the fast
            // pass.
            seen.push_back(std::to_string(int(variantToBool(*prop(obj, u"BOF").get()))) +
                           std::to_string(int(variantToBool(*prop(obj, u"EOF").get()))));
        }
        return seen;
    };
    std::vector<std::string> fast = walk(true), byName = walk(false);
    // Twelve rows plus the entry with the flags. Without this check two empty lists would also
    // count as agreeing.
    EXPECT_EQ(fast.size(), 13u);
    EXPECT_EQ(fast, byName);
}

// Covers the life of a bookmark: taken on a row, compared, checked, freed, and ended by Close.
TEST_F(QueryTest, Bookmarks)
{
    auto q = query(u"SELECT ID FROM TOWARY ORDER BY ID");
    // Runs the same SQL, so its bookmarks stand for equal rows and can be told apart only by the
    // dataset they belong to.
    auto other = query(u"SELECT ID FROM TOWARY ORDER BY ID");
    q->setRecNo(5);
    void *b5 = q->GetBookmark();
    q->setRecNo(9);
    void *b9 = q->GetBookmark();
    // Moves away first, so that reaching row 5 afterwards can only be the work of GotoBookmark.
    q->First();
    q->GotoBookmark(b5);
    EXPECT_EQ(q->getRecNo(), 5);
    // The result follows row order: row 5 comes before row 9, so it is -1, and 1 the other way
    // round. Null sorts before a real bookmark.
    EXPECT_EQ(q->CompareBookmarks(b5, b9), -1);
    EXPECT_EQ(q->CompareBookmarks(b9, b5), 1);
    EXPECT_EQ(q->CompareBookmarks(b9, b9), 0);
    EXPECT_EQ(q->CompareBookmarks(nullptr, b5), -1);

    struct Check {
        void *bookmark;
        bool valid;
        const char *why;
    };
    // The made-up address points at nothing the test owns, so the answer has to be false without
    // reading through it.
    const Check checks[] = {{b5, true, "own live bookmark"},
                            {nullptr, false, "null"},
                            {reinterpret_cast<void *>(uintptr_t(0x12345)), false, "made up"},
                            {other->GetBookmark(), false, "another dataset's"}};
    for (const Check &c : checks)
        EXPECT_EQ(q->BookmarkValid(c.bookmark), c.valid) << c.why;
    // By name too, with the bookmark as a pointer-sized argument.
    EXPECT_TRUE(callByName<bool>(q->reference(), u"BookmarkValid", b9));

    q->FreeBookmark(b5);
    EXPECT_FALSE(q->BookmarkValid(b5));
    EXPECT_THROW(q->GotoBookmark(b5), kxrb::KxException);
    // b9 was not freed, so its end here comes from Close alone. Opening the same SQL again does
    // not bring it back, although the rows are the same.
    q->Close();
    q->Open();
    EXPECT_FALSE(q->BookmarkValid(b9)) << "bookmarks end with Close";
}

// Checks how the options change matching, that key text is compared as data and not run as SQL,
// and what a miss or an unknown field does.
TEST_F(QueryTest, LocateOptionsAndHostileKeys)
{
    auto q = query(u"SELECT ID, KOD, NAZWA, MIEJSCOWOSC FROM KONTRAHENCI ORDER BY ID");
    q->setRecNo(7);
    const std::string name7 = kxrb::utf16ToUtf8(q->findField(u"NAZWA")->text());
    // Raises only a to z, by subtracting 32 ('a' is 97, 'A' is 65). Characters outside that range
    // stay as they are stored.
    const std::u16string upper7 = [&] {
        std::u16string s = kxrb::utf8ToUtf16(name7);
        for (auto &c : s)
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - 32);
        return s;
    }();
    struct Case {
        std::u16string field, key;
        uint8_t options;
        bool found;
        const char *why;
    };
    // The options are bits of a set, so both together are ci | pk. In C++ that expression is an
    // int, hence the cast back to uint8_t in the table.
    const uint8_t ci = KXRB_LOCATE_OPTION(loCaseInsensitive), pk = KXRB_LOCATE_OPTION(loPartialKey);
    const std::vector<Case> cases = {
        {u"KOD", u"K0007", 0, true, "exact"},
        {u"KOD", u"k0007", 0, false, "case matters by default"},
        {u"KOD", u"k0007", ci, true, "case-insensitive"},
        {u"KOD", u"K000", 0, false, "partial only with the option"},
        {u"KOD", u"K000", pk, true, "partial key"},
        {u"kod", u"k000", uint8_t(ci | pk), true, "both, field name in any case"},
        {u"NAZWA", upper7, ci, true, "Polish letters fold case too"},
        {u"NAZWA", u"x' OR '1'='1", 0, false, "quote trick"},
        {u"NAZWA", u"'; DROP TABLE KONTRAHENCI; --", ci, false, "statement trick"},
        {u"NAZWA", u"%", pk, false, "a LIKE wildcard is a plain character"},
    };
    for (const Case &c : cases) {
        // Puts the cursor back on the first row, so no case depends on where the one before it
        // ended.
        q->First();
        kxrb::Variant key = kxrb::Variant::ofText(kxrb::Text(c.key));
        EXPECT_EQ(q->Locate(t(c.field).get(), key.get(), c.options), c.found) << c.why;
    }
    // A numeric key, through the interface slot.
    kxrb::Variant id = kxrb::Variant::ofInt(17);
    EXPECT_TRUE(queryOf(q->reference())->Locate(t(u"ID").get(), id.get(), 0));
    EXPECT_EQ(q->getRecNo(), 17);
    // A miss leaves the cursor where it was.
    kxrb::Variant none = kxrb::Variant::ofInt(4711);
    EXPECT_FALSE(q->Locate(t(u"ID").get(), none.get(), 0));
    EXPECT_EQ(q->getRecNo(), 17);
    // An unknown field name raises an exception, unlike a key that is not found, which only
    // returns false.
    EXPECT_THROW(q->Locate(t(u"NO_SUCH; DROP").get(), none.get(), 0), kxrb::KxException);

    auto count = query(u"SELECT COUNT(*) AS N FROM KONTRAHENCI");
    EXPECT_EQ(count->field(0)->getAsInteger(), 40) << "the table survived";
}

// Follows changes through to the table. Results are read back with a new query, so a value held
// only by the editing dataset would not pass.
TEST_F(QueryTest, EditInsertDeleteWriteBack)
{
    const std::u16string hostile = u"O'Brien\"; DROP TABLE KONTRAHENCI; --";
    {
        // ID is selected although the test does not read it, because a result without the table's
        // key cannot be edited.
        auto q = query(u"SELECT ID, NAZWA, DOSTAWCA FROM KONTRAHENCI WHERE ID = 3");
        q->Edit();
        q->findField(u"NAZWA")->setAsString(t(hostile).get());
        q->findField(u"DOSTAWCA")->setAsBoolean(true);
        EXPECT_TRUE(q->getModified());
        q->Post();
        EXPECT_EQ(q->findField(u"NAZWA")->text(), hostile);
        // Cancel drops an edit.
        q->Edit();
        q->findField(u"NAZWA")->setAsString(t(u"nie zapisane").get());
        q->Cancel();
        EXPECT_EQ(q->findField(u"NAZWA")->text(), hostile);
    }
    auto check = query(u"SELECT NAZWA, DOSTAWCA FROM KONTRAHENCI WHERE ID = 3");
    EXPECT_EQ(check->field(0)->text(), hostile);
    EXPECT_TRUE(check->field(1)->getAsBoolean());

    // Insert through the interface: the key numbers itself and the row is in the table.
    auto q = query(u"SELECT ID, KOD, NAZWA, DOSTAWCA FROM KONTRAHENCI ORDER BY ID");
    IKXQuery *iq = queryOf(q->reference());
    // Fields 1 to 3 are KOD, NAZWA and DOSTAWCA. Field 0, the ID, is left unset on purpose. With
    // 40 rows present the new one gets 41, and the cursor stands on it after Post.
    iq->Insert();
    writeProperty(iq->GetField(1), u"AsString", *kxrb::Variant::ofText(t(u"K9999")).get());
    writeProperty(iq->GetField(2), u"Value", *kxrb::Variant::ofText(t(u"Nowy kontrahent")).get());
    writeProperty(iq->GetField(3), u"AsBoolean", *kxrb::Variant::ofBool(false).get());
    iq->Post();
    EXPECT_EQ(q->findField(u"ID")->getAsInteger(), 41);
    EXPECT_EQ(q->getRecordCount(), 41);
    auto added = query(u"SELECT NAZWA FROM KONTRAHENCI WHERE KOD = 'K9999'");
    EXPECT_EQ(added->field(0)->text(), u"Nowy kontrahent");

    // Removes the current row, which is still the one just inserted. Moving the cursor before this
    // call would delete a different customer.
    iq->Delete();
    EXPECT_EQ(q->getRecordCount(), 40);
    auto gone = query(u"SELECT COUNT(*) FROM KONTRAHENCI WHERE KOD = 'K9999'");
    EXPECT_EQ(gone->field(0)->getAsInteger(), 0);

    // Without the table's key, or over two tables, the result cannot be written.
    auto noKey = query(u"SELECT NAZWA FROM KONTRAHENCI");
    EXPECT_THROW(noKey->Edit(), kxrb::KxException);
    // The keys of both tables are selected here, so it is the join itself that makes the result
    // unwritable.
    auto joined = query(u"SELECT F.ID, K.ID AS KID, K.NAZWA FROM FAKTURY F JOIN KONTRAHENCI K "
                        u"ON K.ID = F.ID_KONTRAHENTA");
    EXPECT_THROW(joined->Edit(), kxrb::KxException);
    // Writing a field outside edit mode is refused.
    EXPECT_THROW(q->findField(u"NAZWA")->setAsString(t(u"x").get()), kxrb::KxException);
}

TEST_F(QueryTest, BinaryFieldsThroughTheSharedMemoryManager)
{
    // The length is given because the data holds zero bytes. Built from the literal alone, the
    // string would end at the first one and be empty.
    const std::string bytes("\x00\x01TPF0\xff\x00 end", 12);
    {
        auto q = query(u"SELECT ID, NAZWA, TEMPLATE FROM RB_SZABLONY");
        IKXQuery *iq = queryOf(q->reference());
        iq->Insert();
        q->findField(u"NAZWA")->setAsString(t(u"Faktura testowa").get());
        iq->LoadFieldFromBuffer(iq->GetField(2), const_cast<char *>(bytes.data()),
                                int64_t(bytes.size()));
        iq->Post();
        // The second record gets no TEMPLATE at all, which provides the null field read further
        // down.
        iq->Insert();
        q->findField(u"NAZWA")->setAsString(t(u"Pusty").get());
        iq->Post();
    }
    // The demo database has sample templates of its own.
    auto q = query(u"SELECT NAZWA, TEMPLATE FROM RB_SZABLONY WHERE NAZWA IN ('Faktura testowa', "
                   u"'Pusty') ORDER BY NAZWA");
    IKXQuery *iq = queryOf(q->reference());
    void *blob = iq->GetField(1);
    void *buffer = nullptr;
    // Starts at -1 so that a call that leaves the size untouched is noticed.
    int64_t size = -1;
    iq->SaveFieldToBuffer(blob, &buffer, &size);
    // These two stop the test on failure, because the comparison below reads through the buffer
    // for the full length.
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(size, int64_t(bytes.size()));
    EXPECT_EQ(std::memcmp(buffer, bytes.data(), bytes.size()), 0);
    kxMemoryManager()->FreeMem(buffer); // the library's duty: it comes from the shared manager

    // Moves from 'Faktura testowa' to 'Pusty'. The field pointer taken earlier stays in use and
    // now gives the value of the new current row.
    iq->Next();
    // Both outputs are filled with junk first, so null and 0 afterwards prove that the call wrote
    // them.
    buffer = reinterpret_cast<void *>(1);
    size = 7;
    iq->SaveFieldToBuffer(blob, &buffer, &size);
    EXPECT_EQ(buffer, nullptr) << "a null field hands out no buffer";
    EXPECT_EQ(size, 0);

    // A field of another dataset is refused rather than followed.
    auto other = query(u"SELECT NAZWA FROM RB_SZABLONY");
    EXPECT_THROW(iq->SaveFieldToBuffer(other->field(0)->reference(), &buffer, &size),
                 kxrb::KxException);
    EXPECT_THROW(iq->LoadFieldFromBuffer(blob, buffer, 0), kxrb::KxException) << "not in edit mode";
}

TEST_F(QueryTest, FieldClassesTypesAndValues)
{
    // Asks for the columns but no rows, so the field classes and types checked below cannot have
    // been worked out from stored values.
    auto q = query(u"SELECT FIRST 0 * FROM FAKTURY");
    EXPECT_EQ(q->getRecordCount(), 0);
    struct Expect {
        const char16_t *field;
        int32_t dataType;
        const char16_t *className;
        bool blob, boolean;
    };
    const Expect expected[] = {
        {u"ID", 3, u"TIntegerField", false, false},
        {u"NUMER", 1, u"TStringField", false, false},
        {u"DATA_WYSTAWIENIA", 9, u"TDateField", false, false},
        {u"ZAPLACONA", 5, u"TBooleanField", false, true},
        {u"WARTOSC_BRUTTO", 8, u"TBCDField", false, false},
        {u"UWAGI", 16, u"TMemoField", true, false},
    };
    for (const Expect &e : expected) {
        TkxField *f = q->findField(e.field);
        // Stops here if the field is missing, since the next lines use the pointer.
        ASSERT_NE(f, nullptr) << kxrb::utf16ToUtf8(e.field);
        EXPECT_EQ(number(f->reference(), u"DataType"), e.dataType);
        // The class name must match exactly, while the checks below follow the parents. TMemoField
        // therefore counts as a blob field by descent, and the lower-case name shows that case
        // does not matter.
        EXPECT_EQ(std::u16string(kxClassOf(f->reference())->className), e.className);
        EXPECT_EQ(inheritsFrom(kxClassOf(f->reference()), u"tblobfield"), e.blob);
        EXPECT_EQ(inheritsFrom(kxClassOf(f->reference()), u"TBooleanField"), e.boolean);
        EXPECT_TRUE(inheritsFrom(kxClassOf(f->reference()), u"TField"));
    }
    EXPECT_EQ(number(q->findField(u"NUMER")->reference(), u"Size"), 30);
    EXPECT_EQ(number(q->findField(u"WARTOSC_BRUTTO")->reference(), u"Alignment"), 1);
    EXPECT_EQ(text(q->findField(u"NUMER")->reference(), u"DisplayLabel"), "NUMER");
    EXPECT_EQ(number(q->findField(u"NUMER")->reference(), u"DataSet"),
              int64_t(intptr_t(q->reference())));
    EXPECT_TRUE(queryOf(q->reference())->InheritsFrom(t(u"TDATASET").get()));
    EXPECT_FALSE(queryOf(q->reference())->InheritsFrom(t(u"TField").get()));

    auto one = query(u"SELECT * FROM FAKTURY WHERE ID = 1");
    TkxField *issued = one->findField(u"DATA_WYSTAWIENIA");
    // Dates are day counts in which 2024-01-01 is 45292, so the next day is 45293. The zero
    // fraction means midnight.
    EXPECT_EQ(issued->getAsDateTime(), 45293.0); // 2024-01-02
    EXPECT_EQ(issued->text(), u"2024-01-02");
    EXPECT_EQ(prop(issued->reference(), u"Value").type(), kxvarDate);
    TkxField *gross = one->findField(u"WARTOSC_BRUTTO");
    // Currency is an integer count of ten-thousandths, so 12.34 would be 123400. Rounding removes
    // the small binary error of the floating-point value before the comparison.
    EXPECT_EQ(gross->getAsCurrency(), KxCurrency(std::llround(gross->getAsFloat() * 10000)));
    EXPECT_EQ(prop(one->reference(), u"NUMER").type(), kxvarUString)
        << "a dataset offers its current values under the field names";
    EXPECT_FALSE(propertyExists(one->reference(), u"NO_SUCH_FIELD"));
}

// Drives a dataset that offers no interface purely through property and method names, as a caller
// must when queryOf returns null.
TEST_F(QueryTest, TableWithoutIKXQueryWorksByName)
{
    TkxTable table;
    EXPECT_EQ(queryOf(table.reference()), nullptr);
    void *obj = table.reference();
    writeProperty(
        obj, u"Database",
        *kxrb::Variant::ofPointer(HostData::instance().companyDatabase()->reference()).get());
    writeProperty(obj, u"TableName", *kxrb::Variant::ofText(t(u"towary")).get());
    callByName<void>(obj, u"Open");
    EXPECT_EQ(number(obj, u"RecordCount"), 60);
    // The bookmark is taken on row 60 and the cursor sent to row 1, so a final RecNo of 60 shows
    // that the jump worked.
    callByName<void>(obj, u"Last");
    EXPECT_TRUE(variantToBool(*prop(obj, u"EOF").get()));
    void *bm = callByName<void *>(obj, u"GetBookmark");
    callByName<void>(obj, u"First");
    callByName<void>(obj, u"GotoBookmark", bm);
    EXPECT_EQ(number(obj, u"RecNo"), 60);

    TkxTable hostile;
    hostile.setDatabase(HostData::instance().companyDatabase()->reference());
    // Setting the name is accepted as it stands. The refusal comes from Open, so only that call is
    // expected to throw.
    hostile.setTableName(t(u"TOWARY; DROP TABLE TOWARY").get());
    EXPECT_THROW(hostile.Open(), kxrb::KxException);
}

// Follows events from a dataset through a source to its links while the dataset is attached,
// opened, closed and destroyed.
TEST_F(QueryTest, DataSourcesAndLinksFollowTheDataSet)
{
    struct Counter {
        int active = 0, dataSet = 0;
    } counts;
    // A handler is a code pointer paired with a data pointer, which comes back as the first
    // argument. The unary plus turns the lambda into a plain function pointer, which works only
    // because it captures nothing; the counter travels as the data.
    KxMethod onActive{reinterpret_cast<void *>(
                          +[](void *data, void *) { ++static_cast<Counter *>(data)->active; }),
                      &counts};
    KxMethod onDataSet{reinterpret_cast<void *>(
                           +[](void *data, void *) { ++static_cast<Counter *>(data)->dataSet; }),
                       &counts};
    auto q = std::make_unique<TkxQuery>();
    q->setDatabase(HostData::instance().companyDatabase()->reference());
    q->setSqlLines({u"SELECT ID, NAZWA FROM TOWARY"});

    TDataSource source;
    TKXppDBDataLink link;
    TFieldDataLink fieldLink;
    writeProperty(link.reference(), u"OnActiveChanged", *kxrb::Variant::ofPointer(&onActive).get());
    writeProperty(link.reference(), u"OnDataSetChanged",
                  *kxrb::Variant::ofPointer(&onDataSet).get());
    link.setDataSource(source.reference());
    fieldLink.setDataSource(source.reference());
    fieldLink.setFieldName(t(u"nazwa").get());
    // Clears whatever was counted while the links were being set up, so the numbers below belong
    // to the dataset alone.
    counts = {};
    writeProperty(source.reference(), u"DataSet", *kxrb::Variant::ofPointer(q->reference()).get());
    EXPECT_EQ(counts.dataSet, 1);
    EXPECT_EQ(number(link.reference(), u"DataSet"), int64_t(intptr_t(q->reference())));
    EXPECT_FALSE(link.getActive());
    EXPECT_EQ(fieldLink.getField(), nullptr) << "no field while closed";
    // Opening through the interface must reach the links just as Open would. The count of 1 also
    // shows that attaching the closed dataset raised no active event.
    queryOf(q->reference())->SetActive(1);
    EXPECT_EQ(counts.active, 1);
    EXPECT_TRUE(variantToBool(*prop(link.reference(), u"Active").get()));
    EXPECT_EQ(fieldLink.getField(), q->findField(u"NAZWA")->reference());
    q->Close();
    EXPECT_EQ(counts.active, 2);
    // Destroys the dataset while the source still refers to it. The source must drop the pointer
    // and tell its link, which brings the dataset count to 2.
    q.reset();
    EXPECT_EQ(source.getDataSet(), nullptr) << "a freed dataset leaves the source";
    EXPECT_EQ(counts.dataSet, 2);
    // A foreign address is not taken as a dataset.
    int notAnObject = 0;
    EXPECT_THROW(source.setDataSet(&notAnObject), kxrb::KxException);
}

} // namespace

// The host answers a property name through the last property it found at the same name
// address: a caller that reuses one buffer for different names, or asks objects of other
// classes with it, must get each name's own property.
TEST_F(QueryTest, PropertyNamesInAReusedBufferAnswerTheirOwnProperty)
{
    auto q = query(u"SELECT ID, NAZWA FROM KONTRAHENCI ORDER BY ID");
    void *obj = q->reference();
    // The list mixes spellings that differ only in case, a shortened name, a lengthened one and a
    // repeat, so the length or the address alone is not enough to tell neighbours apart.
    const std::u16string names[] = {u"Active", u"RecNo",   u"active",      u"RECNO",
                                    u"Act",    u"Activex", u"RecordCount", u"Active"};
    char16_t buffer[32];
    for (const std::u16string &name : names) {
        SCOPED_TRACE(kxrb::utf16ToUtf8(name));
        // Overwrites the previous name completely. For "Act" the buffer then holds the three
        // letters, a zero and only Z after it, so nothing of "activ" is left to match by chance.
        std::fill(std::begin(buffer), std::end(buffer), u'Z');
        std::copy(name.begin(), name.end(), buffer);
        buffer[name.size()] = 0;
        const std::u16string fresh(name); // the same name at another address
        const kxrb::Variant viaBuffer = readProperty(obj, std::u16string_view(buffer, name.size()));
        const kxrb::Variant viaFresh = readProperty(obj, fresh);
        EXPECT_EQ(viaBuffer.get()->vt, viaFresh.get()->vt);
        // An unknown name such as "Act" reads as empty both ways and has no value to compare.
        if (viaFresh.get()->vt != kxvarEmpty) {
            EXPECT_EQ(variantToInt64(*viaBuffer.get()), variantToInt64(*viaFresh.get()));
        }
        EXPECT_EQ(propertyExists(obj, std::u16string_view(buffer, name.size())),
                  propertyExists(obj, fresh));
    }
    // The same buffer asked of an object of another class.
    TDataSource source;
    // Copies six letters and the closing zero, while the view covers just the six.
    std::copy_n(u"Active", 7, buffer);
    EXPECT_EQ(propertyExists(source.reference(), std::u16string_view(buffer, 6)),
              propertyExists(source.reference(), u"Active"));
    std::copy_n(u"DataSet", 8, buffer);
    EXPECT_TRUE(propertyExists(source.reference(), std::u16string_view(buffer, 7)));
    EXPECT_EQ(propertyExists(obj, std::u16string_view(buffer, 7)), propertyExists(obj, u"DataSet"));
}

// Fields are found by the text of their name: the same buffer holding another name, or asked
// again after the query was opened on another result, finds that name's field of the result
// now open (or none).
TEST_F(QueryTest, FieldNamesInAReusedBufferFindTheirOwnField)
{
    auto q = query(u"SELECT ID, NAZWA FROM KONTRAHENCI ORDER BY ID");
    char16_t buffer[16];
    // Writes the name into the one shared buffer before looking it up, so successive lookups use
    // the same address with different text. A dash stands for no field.
    auto found = [&](std::u16string_view name) -> std::string {
        std::fill(std::begin(buffer), std::end(buffer), u'Z');
        std::copy(name.begin(), name.end(), buffer);
        buffer[name.size()] = 0;
        const TkxField *f = q->findField(std::u16string_view(buffer, name.size()));
        return f ? kxrb::utf16ToUtf8(f->fieldName()) : "-";
    };
    const struct {
        std::u16string_view name;
        const char *field;
    } first[] = {{u"ID", "ID"}, {u"nazwa", "NAZWA"}, {u"IDX", "-"},  {u"Id", "ID"},
                 {u"I", "-"},   {u"NAZWA", "NAZWA"}, {u"NAZWB", "-"}};
    for (const auto &c : first)
        EXPECT_EQ(found(c.name), c.field) << kxrb::utf16ToUtf8(c.name);

    q->Close();
    // The ID column now appears under the name NUMER, so ID must no longer be found, and NAZWA
    // moves from position 1 to 0.
    q->setSqlLines({u"SELECT NAZWA, ID AS NUMER FROM KONTRAHENCI ORDER BY ID"});
    q->Open();
    const struct {
        std::u16string_view name;
        const char *field;
    } second[] = {{u"NAZWA", "NAZWA"}, {u"ID", "-"}, {u"numer", "NUMER"}, {u"Id", "-"}};
    for (const auto &c : second)
        EXPECT_EQ(found(c.name), c.field) << kxrb::utf16ToUtf8(c.name);
    // Compares the field objects themselves: the lookup must return the field at position 0 of the
    // result now open.
    EXPECT_EQ(q->findField(u"NAZWA"), q->field(0));
}
