// Traversal, ranges and bookmarks of the pipeline base, through the in-memory pipeline.
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/TppMemoryPipeline.h"
#include "rtl/classregistry.h"

using namespace engine;

namespace
{

// id 1..n, name "r<id>".
void fill(TppMemoryPipeline &p, int rows)
{
    p.AddField(u"id", dtInteger);
    p.AddField(u"name", dtString, 10, 10);
    // The name is built from a single digit, so it is right for up to nine rows: fill(p, 5) gives
    // r1 to r5.
    for (int i = 1; i <= rows; ++i)
        p.AddRow({rtl::Variant(i), rtl::Variant(u"r" + rtl::String(std::u16string(1, u'0' + i)))});
}

// The ids a whole traversal visits (First, then Next until Eof).
std::vector<int> walk(TppDataPipeline &p)
{
    std::vector<int> ids;
    // First applies the range settings, so with a range that begins at the current record the
    // result depends on where the pipeline stands at the call. Afterwards the pipeline is at Eof.
    for (p.First(); !p.Eof(); p.Next())
        ids.push_back(p.GetFieldValue(u"id").toInt());
    return ids;
}

} // namespace

TEST(PipelineTraversal, WalksEveryRecordWithRecordNumbersAndCounts)
{
    TppMemoryPipeline p;
    fill(p, 4);
    p.Open();
    ASSERT_TRUE(p.Active());
    std::vector<int> recNos, counts;
    for (p.First(); !p.Eof(); p.Next()) {
        // Record numbers count from 1 and the traversal count from 0: the third record gives 3 and
        // 2.
        recNos.push_back(p.RecordNo());
        counts.push_back(p.TraversalCount());
    }
    EXPECT_EQ(recNos, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3}));
    // Eof keeps the last record current and the counters where they were.
    EXPECT_EQ(p.GetFieldValue(u"id").toInt(), 4);
    EXPECT_EQ(p.RecordNo(), 4);

    // Eof is no position behind the last row: record 4 was still current, so one step back gives
    // record 3 and clears Eof.
    p.Prior();
    EXPECT_EQ(p.GetFieldValue(u"id").toInt(), 3);
    EXPECT_FALSE(p.Eof());
    // MoveBy returns the signed number of steps it could make, here -2 of -5, and stops on the
    // first record with Bof set.
    EXPECT_EQ(p.MoveBy(-5), -2); // only two rows lie before
    EXPECT_TRUE(p.Bof());
    EXPECT_EQ(p.GetFieldValue(u"id").toInt(), 1);
    EXPECT_EQ(p.MoveBy(2), 2);
    EXPECT_EQ(p.GetFieldValue(u"id").toInt(), 3);
    // Last sets Eof at once, whereas a walk with Next arrives on record 4 first and reports Eof at
    // the following step.
    p.Last();
    EXPECT_EQ(p.RecordNo(), 4);
    EXPECT_TRUE(p.Eof());
}

TEST(PipelineTraversal, EmptyAndClosedPipelinesAreBofAndEofWithEmptyValues)
{
    TppMemoryPipeline p;
    fill(p, 0);
    // The first pass runs on the closed pipeline, the second on the open one without rows. Both
    // must answer alike, and the order matters because Open happens inside the loop.
    for (bool open : {false, true}) {
        if (open)
            p.Open();
        p.First();
        EXPECT_TRUE(p.Bof());
        EXPECT_TRUE(p.Eof());
        EXPECT_EQ(p.RecordNo(), 0);
        // Without a current record, reading gives an empty value, null or empty text instead of an
        // error.
        EXPECT_TRUE(p.GetFieldValue(u"id").isEmpty());
        EXPECT_TRUE(p.GetFieldIsNull(u"id"));
        EXPECT_EQ(p.GetFieldAsString(u"name"), u"");
        p.Next(); // harmless at Eof
        EXPECT_TRUE(p.Eof());
    }
    p.Close();
    EXPECT_FALSE(p.Active());
}

TEST(PipelineTraversal, RangeSettingsLimitTheTraversal)
{
    struct Case {
        TppRangeBeginType begin;
        TppRangeEndType end;
        int count;
        int startAt; // records moved before the traversal
        std::vector<int> ids;
    };
    // With a begin at the current record, startAt 2 stands on id 3, so a walk to the last record
    // gives 3, 4, 5. With a begin at the first record, First moves to id 1 before the end is
    // judged, so an end at the current record gives 1 and not 3. A count is an upper bound: 9 over
    // five rows visits five.
    const Case cases[] = {
        {rbFirstRecord, reLastRecord, 0, 0, {1, 2, 3, 4, 5}},
        {rbFirstRecord, reCount, 3, 0, {1, 2, 3}},
        {rbFirstRecord, reCount, 9, 0, {1, 2, 3, 4, 5}},
        {rbFirstRecord, reCurrentRecord, 0, 2, {1}},
        {rbCurrentRecord, reLastRecord, 0, 2, {3, 4, 5}},
        {rbCurrentRecord, reCount, 2, 1, {2, 3}},
        {rbCurrentRecord, reCurrentRecord, 0, 3, {4}},
    };
    for (const Case &c : cases) {
        // Each case gets a new pipeline, so neither position nor range settings carry over.
        TppMemoryPipeline p;
        fill(p, 5);
        p.Open();
        p.First();
        // The start is reached while the default range is still in force; the First inside walk is
        // the one that meets the new settings.
        p.MoveBy(c.startAt);
        p.SetRangeBegin(c.begin);
        p.SetRangeEnd(c.end);
        p.SetRangeEndCount(c.count);
        EXPECT_EQ(walk(p), c.ids) << "begin " << c.begin << " end " << c.end << " count "
                                  << c.count;
    }
}

TEST(PipelineBookmarks, ReturnToTheRecordAndItsCounters)
{
    TppMemoryPipeline p;
    fill(p, 5);
    p.Open();
    p.First();
    p.Next();
    p.Next();
    // Taken on record 3 after two steps, so RecordNo 3 and TraversalCount 2 are what it has to
    // bring back.
    TppBookmark b = p.GetBookmark();
    ASSERT_TRUE(p.BookmarkValid(b));
    // Two steps reach record 5 and the third sets Eof, which the return must clear again.
    p.Next();
    p.Next();
    p.Next();
    ASSERT_TRUE(p.Eof());
    p.GotoBookmark(b);
    EXPECT_FALSE(p.Eof());
    EXPECT_EQ(p.GetFieldValue(u"id").toInt(), 3);
    EXPECT_EQ(p.RecordNo(), 3);
    EXPECT_EQ(p.TraversalCount(), 2);

    TppBookmark later = p.GetBookmark();
    p.Next();
    later = p.GetBookmark();
    // The first bookmark stands on record 3, the later one on record 4. Just the sign of the
    // result counts, and it must flip when the arguments are swapped.
    EXPECT_LT(p.CompareBookmarks(b, later), 0);
    EXPECT_GT(p.CompareBookmarks(later, b), 0);
    EXPECT_EQ(p.CompareBookmarks(b, b), 0);
    // Freeing must also empty the caller's own variable, so that it tests as false afterwards.
    p.FreeBookmark(b);
    EXPECT_FALSE(b);
}

TEST(PipelineBookmarks, AStaleBookmarkIsReachedAgainByItsTraversalCount)
{
    TppMemoryPipeline p;
    fill(p, 5);
    p.Open();
    p.First();
    // Three steps from the first record give a traversal count of 3, standing on record 4.
    p.MoveBy(3);
    TppBookmark b = p.GetBookmark();
    ASSERT_EQ(b.traversalCount, 3);
    // The rows are replaced: the old position no longer exists as a row.
    p.ClearRows();
    for (int i = 1; i <= 4; ++i)
        p.AddRow({rtl::Variant(10 * i), rtl::Variant(u"x")});
    // The position becomes 99, which fits none of the four new rows, while the traversal count of
    // 3 stays intact.
    b.value = reinterpret_cast<void *>(intptr_t(99));
    ASSERT_FALSE(p.BookmarkValid(b));
    p.GotoBookmark(b);
    // Three steps from the first new row pass 10, 20 and 30 and end on 40.
    EXPECT_EQ(p.GetFieldValue(u"id").toInt(), 40);
}

// The fields found lately are kept by where the asked name lies: more names than are kept,
// asked in rounds, and one buffer that holds another name each time must each find their own
// field.
TEST(PipelineFields, KeptLookupsFindTheFieldTheTextNames)
{
    TppMemoryPipeline p;
    std::vector<rtl::String> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back(rtl::String(u"f" + std::u16string(1, char16_t(u'a' + i))));
        p.AddField(names.back(), dtString);
    }
    // The buffer keeps its length and so its address, while its text changes with each lookup. A
    // lookup that trusted the address alone would return the field found before.
    std::u16string buffer = u"f?";
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(p.FieldByName(names[size_t(i)].view()), p.Fields(i)) << i;
            // 5 and 12 share no factor, so a round asks for each of the twelve fields once in a
            // scattered order: 0, 5, 10, 3 and so on.
            buffer[1] = char16_t(u'a' + (i * 5) % 12);
            EXPECT_EQ(p.FieldByName(buffer), p.Fields((i * 5) % 12)) << i;
        }
}

TEST(PipelineFields, NamesAliasesTypesAndLocate)
{
    TppMemoryPipeline p;
    p.SetName(u"plKlienci");
    fill(p, 3);
    // Until a user name is set, the pipeline's Name answers for it.
    EXPECT_EQ(p.UserName(), u"plKlienci");
    p.SetUserName(u"Klienci");
    EXPECT_EQ(p.UserName(), u"Klienci");
    ASSERT_EQ(p.FieldCount(), 2);
    // Field names match without regard to case. An unknown name gives null, whereas an index out
    // of range throws.
    EXPECT_EQ(p.FieldByName(u"NAME"), p.Fields(1));
    EXPECT_EQ(p.FieldByName(u"missing"), nullptr);
    EXPECT_THROW(p.Fields(2), rtl::EListError);
    // The same name text asked again finds the field it names now: after a rename, and after
    // a field earlier in the list takes the name too (the first of the list answers).
    const rtl::String asked(u"name");
    // The text of asked stays at one address through the lookups below, so a remembered result has
    // to be checked against the field's present name each time.
    EXPECT_EQ(p.FieldByName(asked.view()), p.Fields(1));
    p.Fields(1)->SetFieldName(u"label");
    EXPECT_EQ(p.FieldByName(asked.view()), nullptr);
    p.Fields(1)->SetFieldName(u"name");
    EXPECT_EQ(p.FieldByName(asked.view()), p.Fields(1));
    // Kept so that the first field can get its name back: the checks further down look for id
    // again.
    const rtl::String firstName = p.Fields(0)->FieldName();
    p.Fields(0)->SetFieldName(u"name");
    EXPECT_EQ(p.FieldByName(asked.view()), p.Fields(0));
    p.Fields(0)->SetFieldName(firstName);
    EXPECT_EQ(p.FieldByName(asked.view()), p.Fields(1));
    TppField *name = p.FieldByName(u"name");
    // The alias follows the field name until one is set, and lookup by alias ignores case as well.
    EXPECT_EQ(name->FieldAlias(), u"name");
    name->SetFieldAlias(u"Nazwa");
    EXPECT_EQ(p.FieldByFieldAlias(u"nazwa"), name);
    EXPECT_EQ(p.GetFieldDataType(u"id"), dtInteger);
    // The integer field was added without an alignment, so the right alignment comes from its
    // type.
    EXPECT_EQ(p.GetFieldAlignment(u"id"), taRightJustify);
    EXPECT_EQ(p.GetFieldSize(u"name"), 10);
    // An unknown name is answered with a type value of its own, not with an error.
    EXPECT_EQ(p.GetFieldDataType(u"missing"), dtNotKnown);

    p.Open();
    // The stored text is r2, so R2 is found with the case-insensitive option and must be missed
    // with option 0.
    EXPECT_TRUE(p.Locate(u"name", rtl::Variant(u"R2"), ppLocateCaseInsensitive));
    EXPECT_EQ(name->AsString(), u"r2");
    EXPECT_FALSE(p.Locate(u"name", rtl::Variant(u"R2"), 0));
    EXPECT_TRUE(p.Locate(u"id", rtl::Variant(3), 0));
    EXPECT_EQ(p.GetFieldAsDouble(u"id"), 3.0);
}

TEST(PipelineFields, PublishedPropertiesAndRegisteredClasses)
{
    // Templates create pipelines and fields by class name and stream their properties.
    for (const char16_t *cls : {u"TppMemoryPipeline", u"TppField", u"ppDB.TppDataPipeline"})
        EXPECT_NE(rtl::GetClass(cls), nullptr) << std::string(cls, cls + 5);
    const KxClassDescriptor *d = TppMemoryPipeline::staticClass();
    for (const char16_t *prop : {u"UserName", u"MasterDataPipeline", u"MasterFieldLinks",
                                 u"RangeEnd", u"RangeEndCount", u"SkipWhenNoRecords", u"Name"})
        EXPECT_NE(rtl::findProperty(d, prop), nullptr);

    TppMemoryPipeline p;
    const KxPropertyInfo *userName = rtl::findProperty(d, u"UserName");
    rtl::String value(u"Zamówienia");
    // The accessors take untyped pointers, so the variable must have exactly the property's own
    // type: a KxStr for text, an int32_t for the enumeration below.
    KxStr raw = value.kx();
    userName->set(static_cast<kxrb::KxObject *>(&p), &raw);
    EXPECT_EQ(p.UserName(), u"Zamówienia");

    const KxPropertyInfo *dataType = rtl::findProperty(TppField::staticClass(), u"DataType");
    TppField *f = p.AddField(u"kwota", dtCurrency);
    // -1 is replaced only if the getter really writes, so a getter that does nothing would show
    // up.
    int32_t ord = -1;
    dataType->get(static_cast<kxrb::KxObject *>(f), &ord);
    EXPECT_EQ(ord, int32_t(dtCurrency));
}
