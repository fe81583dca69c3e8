// Host datasets reached by the library through its handles, over the reference host's
// SQLite objects, across a real dlopen boundary: creation by class name and query tags,
// the fast path through IKXQuery against the by-name fallback, bookmarks, Locate, field
// names and binary fields.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <climits>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "../boundary/KeepQtResident.h"
#include "app/resolver.h"
#include "data/database_procedures.h"
#include "data/field.h"
#include "data/host_data.h"
#include "data/query.h"
#include "kxrb/object.hpp"

namespace
{

using kxrb::Text;
using kxrb::Variant;

// Loads the library and collects its entry points. The pointers are valid only while the handle is
// open, so nothing may call them after the destructor.
struct Probe {
    Probe()
    {
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test.
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so they are reached
        // through dlsym.
        handle = dlopen(KXRB_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            throw std::runtime_error(dlerror());
        defineProc = sym<void (*)(TkxProcResolver)>("kxDefineProc");
        create = sym<void *(*)(KxStr)>("kxProbeIntOrgCreate");
        setTagCounter = sym<void (*)(int32_t)>("kxProbeSetQueryTagCounter");
        freeObject = sym<void (*)(void *)>("kxProbeFreeHostObject");
        dataSet =
            sym<void (*)(const char *, void *, const KxVariant *, const KxVariant *, KxVariant *)>(
                "kxProbeDataSet");
        field = sym<void (*)(const char *, void *, const KxVariant *, KxVariant *)>("kxProbeField");
        // The library finds the host's procedures through this resolver, so it is set before any
        // test can create a host object.
        defineProc(&kxhost::resolveHostProcedure);
    }
    ~Probe() { dlclose(handle); }
    // A missing export throws with its name, which stops the test in SetUp instead of letting it
    // call a null pointer later.
    template <class F> F sym(const char *n)
    {
        void *p = dlsym(handle, n);
        if (!p)
            throw std::runtime_error(n);
        return reinterpret_cast<F>(p);
    }
    void *handle;
    void (*defineProc)(TkxProcResolver);
    void *(*create)(KxStr);
    void (*setTagCounter)(int32_t);
    void (*freeObject)(void *);
    void (*dataSet)(const char *, void *, const KxVariant *, const KxVariant *, KxVariant *);
    void (*field)(const char *, void *, const KxVariant *, KxVariant *);
};

class HostDatasets : public ::testing::Test
{
  protected:
    // The data directory and the host procedures are ready before the library is loaded, so the
    // library finds a complete host from its first call.
    void SetUp() override
    {
        std::random_device rd;
        // The random suffix gives each test its own directory, so parallel runs don't share
        // database files.
        m_dir = std::filesystem::temp_directory_path() /
                ("kxrb-e2e-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        kxhost::HostData::instance().open(m_dir.string());
        kxhost::registerDatabaseProcedures();
        probe = std::make_unique<Probe>();
    }
    void TearDown() override
    {
        // Taken down in reverse: the library is unloaded while the host data is still open, then
        // the database is closed, and only then are its files deleted. With the error_code
        // argument a failed delete doesn't throw.
        probe.reset();
        kxhost::HostData::instance().close();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    void *create(const char16_t *cls)
    {
        Text t(cls);
        return probe->create(t.get());
    }
    // A host query over the company database, created through the library.
    void *query(const char16_t *sql)
    {
        void *q = create(u"TkxQuery");
        // The void pointer stands for a KxObject, so it goes back to that type first and only then
        // down to the query class. A direct cast would skip any pointer adjustment between the
        // two. The test must free the result with freeObject.
        auto *host = static_cast<kxhost::TkxQuery *>(static_cast<kxrb::KxObject *>(q));
        host->setDatabase(kxhost::HostData::instance().companyDatabase());
        host->setSqlLines({sql});
        return q;
    }
    // Runs one dataset operation inside the library, chosen by name. Unused arguments go in as
    // empty variants, and an operation without a result leaves r as it was created.
    Variant ds(const char *op, void *d, const Variant &a = Variant(), const Variant &b = Variant())
    {
        Variant r;
        probe->dataSet(op, d, a.get(), b.get(), r.get());
        return r;
    }
    Variant fld(const char *op, void *f, const Variant &a = Variant())
    {
        Variant r;
        probe->field(op, f, a.get(), r.get());
        return r;
    }
    // A value that isn't text comes back as its type number in angle brackets. A wrong type then
    // shows up in the failed comparison instead of being read as a string.
    static std::string text(const Variant &v)
    {
        if (v.type() == kxvarUString)
            return Text::borrow(v.get()->vUString).utf8();
        return "<" + std::to_string(v.type()) + ">";
    }
    static Variant str(const char16_t *s) { return Variant::ofText(Text(s)); }
    // Object handles travel as the 64-bit integer of the variant.
    static void *ptr(const Variant &v) { return reinterpret_cast<void *>(v.get()->vInt64); }

    std::unique_ptr<Probe> probe;

  private:
    std::filesystem::path m_dir;
};

int32_t tagOf(void *obj)
{
    return static_cast<kxhost::HostComponent *>(static_cast<kxrb::KxObject *>(obj))->getTag();
}

} // namespace

TEST_F(HostDatasets, QueriesCreatedByNameGetConsecutiveTagsThatWrap)
{
    void *a = create(u"TkxQuery");
    void *b = create(u"tKXqUERY"); // the class name without regard to case
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(tagOf(a), 1);
    EXPECT_EQ(tagOf(b), 2);
    void *db = create(u"TkxDatabase");
    ASSERT_NE(db, nullptr);
    // Only queries take a number from the counter; a database keeps tag 0.
    EXPECT_EQ(tagOf(db), 0);

    // With the counter one below the maximum, the next query gets INT32_MAX and the one after it
    // wraps to 1, so a query's tag never becomes 0 or negative here.
    probe->setTagCounter(INT32_MAX - 1);
    void *last = create(u"TkxQuery");
    void *wrapped = create(u"TkxQuery");
    EXPECT_EQ(tagOf(last), INT32_MAX);
    EXPECT_EQ(tagOf(wrapped), 1);
    for (void *o : {a, b, db, last, wrapped})
        probe->freeObject(o);
    // An unknown class name gives null and not an exception.
    EXPECT_EQ(create(u"TNoSuchHostClass"), nullptr);
}

// The same walk of a table through IKXQuery (TkxQuery) and by name (TkxTable, which offers
// no IKXQuery) must read exactly the same values.
TEST_F(HostDatasets, FastPathAndFallbackWalkATableIdentically)
{
    // The rows are compared in order, so the query sorts by ID to match the order in which the
    // table delivers its rows.
    void *q = query(u"SELECT * FROM FAKTURY ORDER BY ID");
    void *t = create(u"TkxTable");
    auto *table = static_cast<kxhost::TkxTable *>(static_cast<kxrb::KxObject *>(t));
    table->setDatabase(kxhost::HostData::instance().companyDatabase());
    Text name(u"FAKTURY");
    table->setTableName(name.get());

    const char16_t *fields[] = {u"ID",        u"NUMER",          u"DATA_WYSTAWIENIA",
                                u"ZAPLACONA", u"WARTOSC_BRUTTO", u"UWAGI"};
    // Builds one string per row: first each field as text, then the ID, amount, date and flag
    // through their typed getters. A difference in either kind of access makes the rows unequal.
    // std::to_string prints floating-point values with six decimals, so smaller differences don't
    // show.
    auto walk = [&](void *d) {
        std::vector<std::string> rows;
        ds("Open", d);
        ds("First", d);
        EXPECT_TRUE(ds("BOF", d).get()->vBoolean);
        while (!ds("EOF", d).get()->vBoolean) {
            std::string row;
            for (const char16_t *f : fields) {
                void *field = ptr(ds("FindField", d, str(f)));
                EXPECT_NE(field, nullptr);
                row += text(fld("AsString", field)) + "|";
            }
            void *id = ptr(ds("FindField", d, str(u"ID")));
            void *amount = ptr(ds("FindField", d, str(u"WARTOSC_BRUTTO")));
            void *date = ptr(ds("FindField", d, str(u"DATA_WYSTAWIENIA")));
            void *paid = ptr(ds("FindField", d, str(u"ZAPLACONA")));
            row += std::to_string(fld("AsInteger", id).get()->vInteger) + "|" +
                   std::to_string(fld("AsCurrency", amount).get()->vCurrency) + "|" +
                   std::to_string(fld("AsDateTime", date).get()->vDate) + "|" +
                   std::to_string(fld("AsBoolean", paid).get()->vBoolean) + "|" +
                   std::to_string(fld("AsFloat", amount).get()->vDouble);
            rows.push_back(row);
            // Without this step EOF would never become true and the loop would not end.
            ds("Next", d);
        }
        return rows;
    };
    std::vector<std::string> fast = walk(q), slow = walk(t);
    // The row count guards against both walks being empty, which would also compare as equal.
    EXPECT_EQ(fast.size(), 300u);
    EXPECT_EQ(fast, slow);
    probe->freeObject(q);
    probe->freeObject(t);
}

TEST_F(HostDatasets, MoveByBookmarksAndLocate)
{
    void *q = query(u"SELECT ID, NAZWA, MIEJSCOWOSC FROM KONTRAHENCI ORDER BY ID");
    ds("Open", q);
    ds("First", q);
    // Moving by 0 stays on record 1. Moving by 4 from there lands on record 5, the place the
    // bookmark must bring back after Last has moved away.
    EXPECT_EQ(ds("MoveBy", q, Variant::ofInt(0)).get()->vInteger, 0);
    EXPECT_EQ(ds("RecNo", q).get()->vInteger, 1);
    EXPECT_EQ(ds("MoveBy", q, Variant::ofInt(4)).get()->vInteger, 4);
    Variant mark = ds("GetBookmark", q);
    ds("Last", q);
    EXPECT_TRUE(ds("BookmarkValid", q, mark).get()->vBoolean);
    ds("GotoBookmark", q, mark);
    EXPECT_EQ(ds("RecNo", q).get()->vInteger, 5);
    Variant other = ds("GetBookmark", q);
    // Two bookmarks taken separately on the same record compare as 0. Each is then freed on its
    // own.
    EXPECT_EQ(ds("CompareBookmarks", q, mark, other).get()->vInteger, 0);
    ds("FreeBookmark", q, mark);
    ds("FreeBookmark", q, other);
    // A bookmark the host never handed out is simply not valid.
    EXPECT_FALSE(ds("BookmarkValid", q, Variant::ofPointer(&other)).get()->vBoolean);

    // Locate by a key the way users type it: whole, without regard to case, or partial.
    void *name = ptr(ds("FindField", q, str(u"NAZWA")));
    // Seven steps from record 1 reach record 8, whose name becomes the search key. Going back to
    // First means Locate has to move the cursor itself, and it must stop at 8, so no earlier
    // record may hold the same name.
    ds("First", q);
    ds("MoveBy", q, Variant::ofInt(7));
    std::string wanted = text(fld("AsString", name));
    ds("First", q);
    EXPECT_TRUE(
        ds("Locate", q, str(u"NAZWA"), Variant::ofText(Text::fromUtf8(wanted))).get()->vBoolean);
    EXPECT_EQ(ds("RecNo", q).get()->vInteger, 8);
    ds("First", q);
    // Both the cut and the lower-casing work on UTF-8 bytes, so the key is five characters long
    // only if the name begins with plain ASCII letters.
    std::string prefix = wanted.substr(0, 5);
    for (auto &c : prefix)
        c = char(std::tolower(c));
    EXPECT_TRUE(ds("LocatePartial", q, str(u"NAZWA"), Variant::ofText(Text::fromUtf8(prefix)))
                    .get()
                    ->vBoolean);

    // A key made to break out of an SQL string finds nothing and harms nothing.
    EXPECT_FALSE(ds("LocateCI", q, str(u"NAZWA"), str(u"x' OR '1'='1")).get()->vBoolean);
    EXPECT_FALSE(
        ds("Locate", q, str(u"NAZWA"), str(u"'; DROP TABLE KONTRAHENCI; --")).get()->vBoolean);
    // Reading the table again and finding the last record at 40 shows that the DROP text was
    // treated as a value and the rows are still there.
    ds("Refresh", q);
    ds("Last", q);
    EXPECT_EQ(ds("RecNo", q).get()->vInteger, 40);
    probe->freeObject(q);
}

TEST_F(HostDatasets, FieldNamesClassChainsAndInheritance)
{
    void *q = query(u"SELECT NAZWA, OPIS FROM TOWARY");
    ds("Open", q);
    // The names come back as one string, in query order and split by a bar.
    EXPECT_EQ(text(ds("GetFieldNames", q)), "NAZWA|OPIS");
    EXPECT_TRUE(ds("InheritsFrom", q, str(u"TDataSet")).get()->vBoolean);
    // A dataset is not a field, so the negative case shows that the class chain is really checked.
    EXPECT_FALSE(ds("InheritsFrom", q, str(u"TField")).get()->vBoolean);

    void *all = query(u"SELECT NAZWA, OPIS, ZDJECIE, CENA FROM TOWARY");
    ds("Open", all);
    // The expected answers depend on the class chain of each field: a memo or graphic field counts
    // as a blob through its parent class, not through its own name.
    struct {
        const char16_t *field;
        bool blob;
        bool boolean;
    } cases[] = {{u"NAZWA", false, false},  // TStringField
                 {u"OPIS", true, false},    // TMemoField under TBlobField
                 {u"ZDJECIE", true, false}, // TGraphicField under TBlobField
                 {u"CENA", false, false}};
    for (auto &c : cases) {
        void *f = ptr(ds("FindField", all, str(c.field)));
        EXPECT_EQ(fld("IsBlobField", f).get()->vBoolean != 0, c.blob) << text(str(c.field));
        EXPECT_EQ(fld("IsBooleanField", f).get()->vBoolean != 0, c.boolean);
    }
    // None of the fields above is boolean, so this column supplies the positive case.
    void *k = query(u"SELECT DOSTAWCA FROM KONTRAHENCI");
    ds("Open", k);
    EXPECT_TRUE(fld("IsBooleanField", ptr(ds("FindField", k, str(u"DOSTAWCA")))).get()->vBoolean);
    for (void *o : {q, all, k})
        probe->freeObject(o);
}

TEST_F(HostDatasets, BinaryFieldContentsCrossBothWays)
{
    void *q = query(u"SELECT ID, ZDJECIE FROM TOWARY WHERE ID = 3");
    ds("Open", q);
    void *picture = ptr(ds("FindField", q, str(u"ZDJECIE")));
    // 8 signature bytes, 5000 zeros and 6 letters make 5014 bytes. Code that stopped at the first
    // zero would keep only the first 8, and the text at the end shows that the tail arrived too.
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, '\0') + "koniec";
    Variant blob;
    blob.get()->vt = kxvarString;
    // The length is passed explicitly because the data contains zero bytes.
    blob.get()->vString = kxAnsiNew(bytes.data(), int32_t(bytes.size()));
    // The field can be changed only between Edit and Post. Refresh then reads the record again, so
    // the comparison is with the stored data and not with the edit buffer, and the field is looked
    // up anew afterwards.
    ds("Edit", q);
    fld("LoadFromStream", picture, blob);
    ds("Post", q);
    ds("Refresh", q);
    picture = ptr(ds("FindField", q, str(u"ZDJECIE")));
    Variant back = fld("SaveToStream", picture);
    ASSERT_EQ(back.type(), kxvarString);
    EXPECT_EQ(std::string(back.get()->vString, size_t(kxAnsiLength(back.get()->vString))), bytes);
    probe->freeObject(q);
}

namespace
{

// A host query whose binary-field and bookmark answers are scripted, to pin down what the
// library does with the host's buffer and with a host error.
class ScriptedQuery : public kxhost::TkxQuery
{
  public:
    enum class Buffer { Unset, SetWithZeroSize, Normal } buffer = Buffer::Normal;
    void *handedOut = nullptr;

    void KXRB_CALL SaveFieldToBuffer(void *field, void **out, int64_t *size) override
    {
        switch (buffer) {
        case Buffer::Unset:
            *size = 7; // a size without a buffer: nothing to copy
            return;
        // m_own is a member array and not a heap block, so releasing it would be an invalid free.
        case Buffer::SetWithZeroSize:
            *out = handedOut = &m_own; // the host's own storage, not to be released
            *size = 0;
            return;
        case Buffer::Normal:
            kxhost::TkxQuery::SaveFieldToBuffer(field, out, size);
            handedOut = *out;
            return;
        }
    }
    // Throws before looking at the bookmark, so a caller can pass any pointer.
    uint8_t KXRB_CALL BookmarkValid(void *) override
    {
        throw kxrb::KxException("EDatabaseError", u"Zakładka nie należy do tego zbioru");
    }

  private:
    char m_own[8] = "wlasne";
};

// A by-name-only dataset that counts the calls it gets.
class CountingDataSet : public kxrb::KxObject
{
  public:
    int moveByCalls = 0;
    // Returns the distance unchanged, as if the full move had succeeded, without keeping a
    // position.
    int32_t MoveBy(int32_t distance)
    {
        ++moveByCalls;
        return distance;
    }
    const KxClassDescriptor *KXRB_CALL kxClass() const override
    {
        // The builder and the descriptor are static, so they are built once, on the first call,
        // and stay valid for every instance. MoveBy is the only method registered here, and the
        // library can reach it only by this name.
        static kxrb::ClassBuilder b(u"TCountingDataSet", u"Tests", nullptr);
        static const KxClassDescriptor *d =
            b.method<&CountingDataSet::MoveBy>(u"MoveBy", {u"Distance"}).build();
        return d;
    }
};

} // namespace

TEST_F(HostDatasets, MoveByZeroCallsNothingInTheHost)
{
    // The result alone proves little, since MoveBy would also answer 0 if it were called; the
    // counter shows that the library never called it. Moving by 3 then shows that the counter does
    // work.
    CountingDataSet d;
    EXPECT_EQ(ds("MoveBy", &d, Variant::ofInt(0)).get()->vInteger, 0);
    EXPECT_EQ(d.moveByCalls, 0);
    EXPECT_EQ(ds("MoveBy", &d, Variant::ofInt(3)).get()->vInteger, 3);
    EXPECT_EQ(d.moveByCalls, 1);
}

TEST_F(HostDatasets, BookmarkValidTurnsAHostErrorIntoFalse)
{
    // The query is never opened. The scripted error is raised inside the host call, and the
    // library must catch it and answer false.
    ScriptedQuery q;
    EXPECT_FALSE(ds("BookmarkValid", &q, Variant::ofPointer(&q)).get()->vBoolean);
}

TEST_F(HostDatasets, SaveToStreamFollowsTheBufferRules)
{
    ScriptedQuery q;
    q.setDatabase(kxhost::HostData::instance().companyDatabase());
    q.setSqlLines({u"SELECT ID, OPIS FROM TOWARY WHERE ID = 1"});
    ds("Open", &q);
    void *memo = ptr(ds("FindField", &q, str(u"OPIS")));
    // An empty result may be a null string, which std::string can't take, so it is replaced by a
    // literal and the length decides how much is read.
    auto bytes = [&] {
        Variant v = fld("SaveToStream", memo);
        return std::string(v.get()->vString ? v.get()->vString : "",
                           size_t(kxAnsiLength(v.get()->vString)));
    };
    // The script reports size 7 but sets no buffer. The result must be empty, so the library may
    // not trust the size alone.
    q.buffer = ScriptedQuery::Buffer::Unset;
    EXPECT_EQ(bytes(), "");
    q.buffer = ScriptedQuery::Buffer::SetWithZeroSize;
    EXPECT_EQ(bytes(), ""); // and the host's own storage was not freed (ASan would tell)
    q.buffer = ScriptedQuery::Buffer::Normal;
    std::string text = bytes();
    EXPECT_FALSE(text.empty());
    void *f = ptr(ds("FindField", &q, str(u"OPIS")));
    // The bytes saved from the memo must equal the UTF-8 form of the same field read as text, so
    // both paths agree on the content and the encoding.
    EXPECT_EQ(text, kxrb::Text::borrow(fld("AsString", f).get()->vUString).utf8());
}
