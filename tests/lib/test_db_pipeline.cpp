// The database pipeline's host-free parts: the field-type mapping and a pipeline whose host
// objects could not be made (no host to ask).
#include <gtest/gtest.h>

#include <map>

#include "bridge/HostProcResolver.h"
#include "data/TppDBPipeline.h"
#include "data/ppDBFieldMapping.h"
#include "rtl/classregistry.h"

// Checks the field-type mapping exhaustively, then drives a pipeline that has no dataset behind
// it. The mapping is a pure function of the ordinal, so a table and a loop cover it. The pipeline
// tests call the public methods directly: one walks through opening, moving, reading, writing and
// bookmarks, the other reads the defaults and the registered properties.
TEST(DBFieldMapping, EveryHostOrdinalMapsByItsLowSevenBits)
{
    // Lists just the ordinals with a type of their own; an ordinal missing here is expected to map
    // to dtString.
    const std::map<int32_t, TppDataType> table = {
        {2, dtInteger},  {3, dtInteger},   {4, dtLongint},   {14, dtLongint},  {5, dtBoolean},
        {6, dtDouble},   {8, dtDouble},    {37, dtDouble},   {45, dtDouble},   {7, dtCurrency},
        {9, dtDate},     {10, dtTime},     {11, dtDateTime}, {36, dtDateTime}, {12, dtBLOB},
        {13, dtBLOB},    {15, dtBLOB},     {18, dtBLOB},     {19, dtBLOB},     {20, dtBLOB},
        {21, dtBLOB},    {30, dtBLOB},     {16, dtMemo},     {31, dtMemo},     {39, dtMemo},
        {17, dtGraphic}, {25, dtLargeInt}, {35, dtGUID},     {51, dtSingle}};
    for (int32_t ordinal = 0; ordinal < 128; ++ordinal) {
        auto it = table.find(ordinal);
        const TppDataType expected = it == table.end() ? dtString : it->second;
        EXPECT_EQ(DB_RTTI::HostFieldTypeToDataType(ordinal), expected) << ordinal;
        // Only the low seven bits count.
        EXPECT_EQ(DB_RTTI::HostFieldTypeToDataType(ordinal | 0x80), expected) << ordinal;
        // Sets bits 8 to 14, where the check above set bit 7. Ordinal 3 thus becomes 0x7F03 and
        // must still give dtInteger.
        EXPECT_EQ(DB_RTTI::HostFieldTypeToDataType(ordinal | 0x7F00), expected) << ordinal;
    }
    // Repeats some fallback ordinals without the table, so an entry added there by mistake cannot
    // hide a change.
    for (int32_t stringLike : {0, 1, 24, 42, 43, 44, 127})
        EXPECT_EQ(DB_RTTI::HostFieldTypeToDataType(stringLike), dtString) << stringLike;
}

TEST(DBPipelineWithoutHost, AnswersAsWithoutDatasetAndNeverCrashes)
{
    kx::SetResolver(nullptr); // nothing can be created: both host objects stay null
    TppDBPipeline p;
    p.SetDataSource(nullptr);
    p.Open();
    EXPECT_FALSE(p.Active());
    p.First();
    // Both ends hold at once, as for an empty dataset, so a loop that runs until Eof ends
    // immediately.
    EXPECT_TRUE(p.Bof() && p.Eof());
    EXPECT_EQ(p.MoveBy(1), 0);
    EXPECT_FALSE(p.Locate(u"ID", rtl::Variant(u"x"), 0));
    EXPECT_TRUE(p.GetFieldValue(u"ID").isEmpty());
    EXPECT_EQ(p.GetFieldAsString(u"ID"), u"");
    EXPECT_TRUE(p.GetFieldIsNull(u"ID"));
    EXPECT_EQ(p.GetFieldDataType(u"ID"), dtNotKnown);
    EXPECT_EQ(p.GetFieldAsPicture(u"ID"), nullptr);
    // Reading falls back to empty values, but writing throws, so a lost value does not go
    // unnoticed.
    EXPECT_THROW(p.SetFieldValue(u"ID", rtl::Variant(1)), engine::EDataError);
    EXPECT_EQ(p.KX_GetRecNo(), 0);
    // A bookmark can be taken and passed back without an exception, yet it does not count as
    // valid.
    engine::TppBookmark b = p.GetBookmark();
    p.GotoBookmark(b);
    EXPECT_FALSE(p.BookmarkValid(b));
}

TEST(DBPipelineWithoutHost, DefaultsAndStreamedProperties)
{
    TppDBPipeline p;
    EXPECT_TRUE(p.OpenDataSource());
    EXPECT_FALSE(p.CloseDataSource());
    EXPECT_FALSE(p.RefreshAfterPost());
    EXPECT_FALSE(p.BookmarksExist());
    EXPECT_TRUE(p.AutoCreateFields());
    // Stops the test here if the class is not registered under its name.
    ASSERT_NE(rtl::GetClass(u"TppDBPipeline"), nullptr);
    // Looks the names up in the class's property table; their values are not checked here.
    for (const char16_t *prop : {u"OpenDataSource", u"CloseDataSource", u"RefreshAfterPost",
                                 u"UserName", u"MasterFieldLinks"})
        EXPECT_NE(rtl::findProperty(TppDBPipeline::staticClass(), prop), nullptr);
}
