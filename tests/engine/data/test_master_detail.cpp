// Detail pipelines linked to a master by master-field links, and pictures read from fields.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/data/TppMemoryPipeline.h"
#include "engine/data/TppPicture.h"

using namespace engine;

namespace
{

// Checks how a detail pipeline follows the current record of its master, and how picture fields
// are recognised and sized. The fixture joins two in-memory pipelines by a link from ID to KLIENT;
// its tests move the master and then read the detail. The detail is positioned by First or by
// PositionLinkedDetail, so one of them has to be called after a move of the master before the
// detail's values mean anything. The picture tests need no fixture: they feed raw bytes to the
// detection and to a graphic field.
class MasterDetail : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        master.SetName(u"Klienci");
        master.AddField(u"ID", dtInteger);
        for (int id : {1, 2, 3, 4})
            master.AddRow({rtl::Variant(id)});
        // Orders in customer order; customer 3 has none.
        detail.SetName(u"Zamowienia");
        detail.AddField(u"KLIENT", dtInteger);
        detail.AddField(u"NR", dtString);
        // Customers 1 to 4 own 2, 3, 0 and 1 orders, and the rows of one customer stay together.
        // Some tests rely on the exact row order.
        const std::pair<int, const char16_t *> rows[] = {{1, u"A1"}, {1, u"A2"}, {2, u"B1"},
                                                         {2, u"B2"}, {2, u"B3"}, {4, u"D1"}};
        for (auto [client, nr] : rows)
            detail.AddRow({rtl::Variant(client), rtl::Variant(nr)});
        detail.SetMasterDataPipeline(&master);
        // The first name is a field of the master, the second the detail field that must hold the
        // same value.
        detail.MasterFieldLinks()->Add(u"ID", u"KLIENT");
        master.Open();
        detail.Open();
    }

    // Walks the detail from First to Eof and so leaves it at its end. What it collects depends on
    // the master record that is current at the call.
    std::vector<rtl::String> detailNumbers()
    {
        std::vector<rtl::String> nrs;
        for (detail.First(); !detail.Eof(); detail.Next())
            nrs.push_back(detail.GetFieldAsString(u"NR"));
        return nrs;
    }

    // Members are destroyed in reverse order, so the detail goes before the master it is linked
    // to.
    TppMemoryPipeline master, detail;
};

} // namespace

TEST_F(MasterDetail, EachMasterRecordSeesOnlyItsDetails)
{
    std::map<int, std::vector<rtl::String>> seen;
    for (master.First(); !master.Eof(); master.Next())
        seen[master.GetFieldValue(u"ID").toInt()] = detailNumbers();
    EXPECT_EQ(seen[1], (std::vector<rtl::String>{u"A1", u"A2"}));
    EXPECT_EQ(seen[2], (std::vector<rtl::String>{u"B1", u"B2", u"B3"}));
    // With no matching row, First has to report Eof at once.
    EXPECT_TRUE(seen[3].empty());
    EXPECT_EQ(seen[4], (std::vector<rtl::String>{u"D1"}));
    EXPECT_EQ(detail.MasterDataPipeline(), &master);
    ASSERT_EQ(master.DetailPipelines().size(), 1u);
}

TEST_F(MasterDetail, LocatedDetailCarriesTheSourceRecordNumber)
{
    master.First();
    master.Next(); // customer 2: its first order is the third row
    detail.First();
    EXPECT_EQ(detail.GetFieldAsString(u"NR"), u"B1");
    // The record number counts in the whole source, where A1 and A2 lie before B1. The traversal
    // count belongs to this walk and starts at 0.
    EXPECT_EQ(detail.RecordNo(), 3);
    EXPECT_EQ(detail.TraversalCount(), 0);
}

TEST_F(MasterDetail, AMatchingDetailNeedsNoLocate)
{
    master.First();
    detail.First();
    ASSERT_EQ(detail.GetFieldAsString(u"NR"), u"A1");
    // Taken after First, so that the comparisons below measure just the locates made from here on.
    const int before = detail.LocateCount();
    // Already on a record of customer 1 (the second one): positioning keeps it.
    detail.Next();
    ASSERT_EQ(detail.GetFieldAsString(u"NR"), u"A2");
    EXPECT_TRUE(detail.PositionLinkedDetail());
    EXPECT_EQ(detail.LocateCount(), before);
    EXPECT_EQ(detail.GetFieldAsString(u"NR"), u"A2");

    // The detail still stands on A2, which does not belong to customer 2, so exactly one locate is
    // due. It lands on the first of the three matching rows.
    master.Next();
    EXPECT_TRUE(detail.PositionLinkedDetail());
    EXPECT_EQ(detail.LocateCount(), before + 1);
    EXPECT_EQ(detail.GetFieldAsString(u"NR"), u"B1");
}

TEST_F(MasterDetail, LinksAreTriedInOrderAndFreeingTheMasterUnlinks)
{
    // The first link finds nothing (no such field), the second one positions.
    detail.MasterFieldLinks()->Clear();
    detail.MasterFieldLinks()->Add(u"ID", u"BRAK");
    detail.MasterFieldLinks()->Add(u"ID", u"KLIENT");
    master.First();
    master.MoveBy(3); // customer 4
    EXPECT_TRUE(detail.PositionLinkedDetail());
    EXPECT_EQ(detail.GetFieldAsString(u"NR"), u"D1");

    auto *other = new TppMemoryPipeline();
    // Both sides hold the relation, so a change of master must also take the detail off the old
    // master's list.
    detail.SetMasterDataPipeline(other);
    EXPECT_TRUE(master.DetailPipelines().empty());
    // Freeing the master has to clear the detail's pointer, which would dangle otherwise.
    other->Free();
    EXPECT_EQ(detail.MasterDataPipeline(), nullptr);
    EXPECT_THROW(master.SetMasterDataPipeline(&master), EDataError);
}

TEST(PipelinePictures, KindsByTheFirstBytes)
{
    // A signature must be complete to count: a lone B is too short for BM, and FF D8 without
    // another FF is no JPEG. The empty vector passes size 0, and its data pointer may be null.
    const std::pair<std::vector<uint8_t>, TppGraphicKind> cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, TppGraphicKind::JPEG},
        {{'G', 'I', 'F', '8', '9', 'a'}, TppGraphicKind::GIF},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A}, TppGraphicKind::PNG},
        {{'B', 'M', 0, 0}, TppGraphicKind::Bitmap},
        {{'B'}, TppGraphicKind::None},
        {{0xFF, 0xD8, 0x00}, TppGraphicKind::None},
        {{'%', 'P', 'D', 'F'}, TppGraphicKind::None},
        {{}, TppGraphicKind::None},
    };
    for (const auto &[bytes, kind] : cases)
        EXPECT_EQ(DetectGraphicKind(bytes.data(), bytes.size()), kind) << bytes.size();
}

TEST(PipelinePictures, PictureFieldGivesSizedPictureAndDamagedHeadersNone)
{
    // A 3 x 2 bitmap header (BITMAPINFOHEADER) with no pixel data needed for the size.
    std::u16string bmp = {u'B', u'M'};
    // The file header takes 14 bytes and the info header 40, together 54. Each char16_t carries
    // one byte of the picture, so the image below has 54 bytes too.
    bmp.resize(54, 0);
    // Offset 14 holds the info header's size, 18 the width and 22 the height, as little-endian
    // 32-bit numbers. Small values need just their lowest byte.
    bmp[14] = 40;
    bmp[18] = 3;
    bmp[22] = 2;
    TppMemoryPipeline p;
    p.AddField(u"FOTO", dtGraphic);
    p.AddRow({rtl::Variant(rtl::String(bmp))});
    p.AddRow({rtl::Variant(rtl::String(u"BM"))}); // cut short
    p.AddRow({rtl::Variant(rtl::String(u"plain text"))});
    p.Open();
    p.First();
    TppPicture *pic = p.GetFieldAsPicture(u"FOTO");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Kind(), TppGraphicKind::Bitmap);
    EXPECT_EQ(pic->Width(), 3);
    EXPECT_EQ(pic->Height(), 2);
    ASSERT_NE(pic->Image(), nullptr);
    EXPECT_EQ(pic->Image()->bytes.size(), 54u);
    p.Next();
    // The two letters match the bitmap signature, but without a header there is no size, so the
    // field gives no picture at all.
    EXPECT_EQ(p.GetFieldAsPicture(u"FOTO"), nullptr);
    p.Next();
    EXPECT_EQ(p.GetFieldAsPicture(u"FOTO"), nullptr);
}
