/*
 * The host dataset's row window: a result longer than the window keeps only the rows last
 * read, and every operation that reaches a row outside it (moving back, RecNo, bookmarks,
 * Locate, editing, a detail query following its master) must see the same rows as a dataset
 * that kept them all; so must reaching a row the cursor stepped over without reading it.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostDataFixture.h"
#include "data/data_source.h"
#include "data/database.h"
#include "data/host_data.h"
#include "data/query.h"
#include "data/values.h"

namespace
{

using namespace kxhost;

// Several windows' worth of rows: the window holds at most 2,048.
constexpr int kRows = 5000;

std::string note(int id)
{
    return "wiersz " + std::to_string(id) + " – zażółć";
}

class RowWindow : public HostDataFixture
{
  protected:
    void SetUp() override
    {
        HostDataFixture::SetUp();
        // Row i has ID i, its note and, for the detail test, a master key: rows 1..3000
        // belong to master 1, the rest to master 2.
        HostData::instance().company().exec(
            "CREATE TABLE OKNO (ID INTEGER PRIMARY KEY, OPIS TEXT, ID_M INTEGER);"
            "INSERT INTO OKNO (ID, OPIS, ID_M) WITH RECURSIVE c(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
            std::to_string(kRows) +
            ") SELECT x, 'wiersz ' || x || ' – zażółć', CASE WHEN x <= 3000 THEN 1 ELSE 2 END "
            "FROM c;"
            "CREATE TABLE OKNO_M (ID INTEGER PRIMARY KEY);"
            "INSERT INTO OKNO_M VALUES (1), (2);");
    }

    std::unique_ptr<TkxQuery> query(const std::u16string &sql)
    {
        auto q = std::make_unique<TkxQuery>();
        q->setDatabase(HostData::instance().companyDatabase()->reference());
        q->setSqlLines({sql});
        q->Open();
        return q;
    }
    std::unique_ptr<TkxQuery> rows() { return query(u"SELECT ID, OPIS FROM OKNO ORDER BY ID"); }

    // The current record is row `id`: its number, its key and its text agree.
    static void expectAt(TkxQuery &q, int id, const std::string &why)
    {
        EXPECT_EQ(q.getRecNo(), id) << why;
        EXPECT_EQ(q.findField(u"ID")->getAsInteger(), id) << why;
        EXPECT_EQ(kxrb::utf16ToUtf8(q.findField(u"OPIS")->text()), note(id)) << why;
    }
    static void walkToEnd(TkxQuery &q)
    {
        while (!q.getEOF())
            q.Next();
    }
    static kxrb::Text t(std::u16string_view s) { return kxrb::Text(s); }
};

TEST_F(RowWindow, MovesBackPastTheWindowSeeTheSameRows)
{
    auto q = rows();
    walkToEnd(*q);
    expectAt(*q, kRows, "last row");
    EXPECT_EQ(q->getRecordCount(), kRows);

    // Steps inside the window, back past its start and forward past its end again.
    struct Step {
        int moveBy; // 0: First
        int expected;
    };
    const Step steps[] = {
        {-1, kRows - 1},    // inside the window
        {-2999, 2000},      // back past the window
        {-1999, 1},         // to the first row
        {4000, 4001},       // forward again
        {-4001, 1},         // stops at the first row
        {0, 1},             // First
        {kRows + 10, kRows} // stops at the last row
    };
    for (const Step &s : steps) {
        if (s.moveBy == 0)
            q->First();
        else
            q->MoveBy(s.moveBy);
        expectAt(*q, s.expected, "MoveBy " + std::to_string(s.moveBy));
    }
    EXPECT_TRUE(q->getEOF());

    // Prior across the window's start, one row at a time.
    q->setRecNo(1030);
    for (int id = 1030; id > 1015; --id) {
        expectAt(*q, id, "Prior");
        q->Prior();
    }
}

TEST_F(RowWindow, RecNoAndBookmarksReachRowsOutsideTheWindow)
{
    auto q = rows();
    q->setRecNo(10);
    void *early = q->GetBookmark();
    q->setRecNo(4990);
    void *late = q->GetBookmark();
    walkToEnd(*q);

    EXPECT_TRUE(q->BookmarkValid(early)) << "a bookmark outside the window stays valid";
    EXPECT_EQ(q->CompareBookmarks(early, late), -1);
    q->GotoBookmark(early);
    expectAt(*q, 10, "bookmark of row 10");
    q->GotoBookmark(late);
    expectAt(*q, 4990, "bookmark of row 4990");

    for (int recNo : {3, 4999, 1, 2500, 2049, 2048}) {
        q->setRecNo(recNo);
        expectAt(*q, recNo, "RecNo " + std::to_string(recNo));
    }

    q->FreeBookmark(early);
    EXPECT_FALSE(q->BookmarkValid(early));
    q->FreeBookmark(late);
}

TEST_F(RowWindow, LocateFindsRowsBeforeAndAfterTheWindow)
{
    auto q = rows();
    struct Case {
        int startAt;
        int key;
        bool found;
        int endsAt;
    };
    const Case cases[] = {
        {kRows, 5, true, 5},        // behind the window
        {1, 4800, true, 4800},      // not read yet
        {3000, 2999, true, 2999},   // just behind
        {4000, 77777, false, 4000}, // a miss leaves the cursor where it was
    };
    for (const Case &c : cases) {
        q->setRecNo(c.startAt);
        kxrb::Variant key = kxrb::Variant::ofInt(c.key);
        EXPECT_EQ(q->Locate(t(u"ID").get(), key.get(), 0), c.found) << c.key;
        expectAt(*q, c.endsAt, "Locate " + std::to_string(c.key));
    }
    // By text, case-insensitive, of a row far behind.
    q->setRecNo(kRows);
    kxrb::Variant text = kxrb::Variant::ofText(t(u"WIERSZ 12 – ZAŻÓŁĆ"));
    EXPECT_TRUE(q->Locate(t(u"OPIS").get(), text.get(), KXRB_LOCATE_OPTION(loCaseInsensitive)));
    expectAt(*q, 12, "Locate by text");
}

TEST_F(RowWindow, EditAndPostAfterTheWindowMovedOn)
{
    auto q = query(u"SELECT ID, OPIS FROM OKNO ORDER BY ID");
    q->setRecNo(4000);
    q->setRecNo(20); // far behind the window
    q->Edit();
    q->findField(u"OPIS")->setAsString(t(u"poprawiony").get());
    q->Post();
    EXPECT_EQ(q->getRecNo(), 20);
    EXPECT_EQ(q->findField(u"OPIS")->text(), u"poprawiony");

    // A second edit ahead of where the cursor has been.
    q->setRecNo(4900);
    q->Edit();
    q->findField(u"OPIS")->setAsString(t(u"też poprawiony").get());
    q->Post();

    // The dataset and the table agree on every row.
    auto expected = [](int id) -> std::u16string {
        if (id == 20)
            return u"poprawiony";
        if (id == 4900)
            return u"też poprawiony";
        return kxrb::utf8ToUtf16(note(id));
    };
    int id = 0;
    for (q->First(); !q->getEOF(); q->Next()) {
        ++id;
        ASSERT_EQ(q->findField(u"ID")->getAsInteger(), id);
        ASSERT_EQ(q->findField(u"OPIS")->text(), expected(id)) << id;
    }
    EXPECT_EQ(id, kRows);
    auto check = query(u"SELECT ID, OPIS FROM OKNO WHERE ID IN (19, 20, 4900) ORDER BY ID");
    for (int want : {19, 20, 4900}) {
        EXPECT_EQ(check->findField(u"OPIS")->text(), expected(want)) << want;
        check->Next();
    }
}

// A row the cursor steps over without reading it holds no values yet, even inside the
// window: every way back to it must read it again, and editing must start from all rows.
TEST_F(RowWindow, RowsSteppedOverUnreadAreReadAgainWhenReached)
{
    // Past the first window's worth of rows a walk that reads nothing copies nothing.
    auto q = rows();
    q->MoveBy(2999);
    void *unread = q->GetBookmark();
    walkToEnd(*q);
    expectAt(*q, kRows, "the last row, read after the statement finished");
    q->MoveBy(-2);
    expectAt(*q, kRows - 2, "back over rows stepped over unread");
    q->First();
    expectAt(*q, 1, "First");
    q->GotoBookmark(unread);
    expectAt(*q, 3000, "bookmark of a row stepped over unread");
    q->FreeBookmark(unread);

    // A new walk that reads only some rows, then goes back to those it did not read.
    auto r = rows();
    r->MoveBy(3004);
    expectAt(*r, 3005, "read while the statement stands on it");
    r->Next();
    r->Prior();
    expectAt(*r, 3005, "read before");
    r->Prior();
    expectAt(*r, 3004, "stepped over unread");

    // Editing after an unread walk.
    auto e = rows();
    e->setRecNo(3006);
    e->Edit();
    EXPECT_EQ(e->findField(u"OPIS")->text(), kxrb::utf8ToUtf16(note(3006)));
    e->findField(u"OPIS")->setAsString(t(u"szósty").get());
    e->Post();
    int id = 0;
    for (e->First(); !e->getEOF(); e->Next()) {
        ++id;
        ASSERT_EQ(e->findField(u"ID")->getAsInteger(), id);
        EXPECT_EQ(e->findField(u"OPIS")->text(),
                  id == 3006 ? std::u16string(u"szósty") : kxrb::utf8ToUtf16(note(id)));
    }
    EXPECT_EQ(id, kRows);
}

TEST_F(RowWindow, AResultThatFitsTheWindowIsWalkedAgainAsItWasRead)
{
    // A report walks a short result twice (counting pages, then printing): the second walk
    // sees the rows of the first, not a new run of the SELECT, even when nothing was read.
    auto q = query(u"SELECT ID, OPIS FROM OKNO WHERE ID <= 10 ORDER BY ID");
    walkToEnd(*q);
    HostData::instance().company().exec("UPDATE OKNO SET OPIS = 'zmieniony' WHERE ID = 1");
    q->First();
    expectAt(*q, 1, "the first row as the first walk met it");
    q->MoveBy(9);
    expectAt(*q, 10, "the last row");
}

TEST_F(RowWindow, DetailQueryReadsAgainPastItsWindow)
{
    auto master = query(u"SELECT ID FROM OKNO_M ORDER BY ID");
    TDataSource masterSource;
    masterSource.setDataSet(master->reference());
    TkxQuery detail;
    detail.setDatabase(HostData::instance().companyDatabase()->reference());
    detail.setSqlLines({u"SELECT ID, OPIS FROM OKNO WHERE ID_M = :ID ORDER BY ID"});
    detail.setDataSource(masterSource.reference());
    detail.Open();

    // Master 1 has rows 1..3000, master 2 rows 3001..5000; each is walked, then read again
    // from its first row after the window has left it.
    const struct {
        int master, first, last;
    } cases[] = {{1, 1, 3000}, {2, 3001, kRows}, {1, 1, 3000}};
    for (const auto &c : cases) {
        master->setRecNo(c.master);
        ASSERT_EQ(master->findField(u"ID")->getAsInteger(), c.master);
        int count = 0;
        for (detail.First(); !detail.getEOF(); detail.Next())
            ++count;
        EXPECT_EQ(count, c.last - c.first + 1) << "master " << c.master;
        EXPECT_EQ(detail.findField(u"ID")->getAsInteger(), c.last);
        detail.First();
        EXPECT_EQ(detail.findField(u"ID")->getAsInteger(), c.first) << "master " << c.master;
        EXPECT_EQ(detail.getRecNo(), 1);
        detail.setRecNo(c.last - c.first); // the row before the last
        EXPECT_EQ(detail.findField(u"ID")->getAsInteger(), c.last - 1);
    }
}

} // namespace
