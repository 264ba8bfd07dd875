#include "cutpieces/CutPieceData.h"
#include "CutPieceTestSupport.h"
#include "DC.h"
#include "File.h"
#include "MessageBox.h"
#include "RecordTestSupport.h"
#include "Rgn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

std::vector<uint8_t> OwnRecord(CCutPieceData& part)
{
    CMemFile file;
    part.SaveOwnPart(&file);
    return file.Data();
}

} // namespace

// ---- The information block and the record ----

TEST(CutPieceData, TextsAreCutWithoutSplittingADoubleByteCharacter)
{
    CutPieceInfo info;
    // 18 ASCII bytes and a two-byte character: the character does not fit in the 19 bytes.
    info.SetText(CutPieceInfo::kName, std::string(18, 'a') + "\xC7\xB0");
    EXPECT_EQ(info.GetText(CutPieceInfo::kName), std::string(18, 'a'));
    info.SetText(CutPieceInfo::kName, "\xC7\xB0\xC6\xAC"); // 前片
    EXPECT_EQ(info.GetText(CutPieceInfo::kName), "\xC7\xB0\xC6\xAC");
}

TEST(CutPieceData, OwnPartRoundTripsByteForByteWithItsMatchingPoints)
{
    auto piece = CTestCutPiece::Square(100, 200, 10);
    piece->m_info.SetInt(CutPieceInfo::kMainPiece, 0);
    piece->m_info.SetFloat(CutPieceInfo::kArea, 12.5f);
    piece->m_info.bytes[100] = 0x5A; // a byte this class does not name travels unchanged
    piece->m_matchIds = {7, -3};
    piece->m_matchPoints.Add({1.5f, 2.5f});
    piece->m_matchPoints.Add({-4.0f, 8.25f});
    const auto bytes = OwnRecord(*piece);

    CTestCutPiece copy({{0, 0}, {1, 1}});
    CMemFile file(bytes);
    copy.TakeOwnPart(CCutPieceData::ReadOwnPart(&file));
    EXPECT_EQ(file.GetPosition(), bytes.size());
    EXPECT_EQ(copy.m_info, piece->m_info);
    EXPECT_EQ(copy.m_matchIds, piece->m_matchIds);
    ASSERT_EQ(copy.m_matchPoints.GetSize(), 2);
    EXPECT_EQ(copy.m_matchPoints[1].y, 8.25f);
    EXPECT_EQ(copy.m_matchPoints.GetGrowBy(), 10);
    EXPECT_EQ(OwnRecord(copy), bytes);
    // After the block: the bounds as a base record, N, the ids, then the positions.
    EXPECT_EQ(U32At(bytes, bytes.size() - 28), 2u);
    EXPECT_EQ(I32At(bytes, bytes.size() - 24), 7);
    EXPECT_EQ(F32At(bytes, bytes.size() - 16), 1.5f);
}

TEST(CutPieceData, FixedTextsAreTerminatedWhenSavedAndWhenReadIntoAnExistingPiece)
{
    auto piece = CTestCutPiece::Square(0, 0, 10);
    std::memset(&piece->m_info.bytes[CutPieceInfo::kMaterial], 'M', 60); // all three full
    auto bytes = OwnRecord(*piece);
    for (size_t end : {181u, 201u, 221u}) {
        EXPECT_EQ(bytes[end], 0) << end;
        EXPECT_EQ(piece->m_info.bytes[end], 0) << end; // in the object too
    }
    // A record from elsewhere whose texts run to the end of their fields.
    std::memset(&bytes[CutPieceInfo::kMaterial], 'N', 60);
    CMemFile file(bytes);
    piece->TakeOwnPart(CCutPieceData::ReadOwnPart(&file));
    EXPECT_EQ(piece->m_info.GetText(CutPieceInfo::kName), std::string(19, 'N'));
    for (size_t end : {181u, 201u, 221u})
        EXPECT_EQ(piece->m_info.bytes[end], 0) << end;
}

TEST(CutPieceData, DamagedRecordsAreRefusedWithoutChangingThePiece)
{
    auto piece = CTestCutPiece::Square(0, 0, 10);
    piece->m_matchIds = {1};
    piece->m_matchPoints.Add({1, 1});
    const auto good = OwnRecord(*piece);
    const auto before = good;

    // Cut short anywhere.
    for (size_t n = 0; n < good.size(); ++n) {
        CMemFile file(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_THROW(CCutPieceData::ReadOwnPart(&file), CFileException) << n;
    }
    // A count of matching points beyond the bytes present, or beyond any piece.
    for (uint32_t n : {2u, 0x10000000u, 0xFFFFFFFFu}) {
        auto bad = good;
        PutU32At(bad, bad.size() - 16, n);
        CMemFile file(bad);
        try {
            CCutPieceData::ReadOwnPart(&file);
            ADD_FAILURE() << n;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::badFormat) << n;
        }
    }
    // A bounds record without its two corners.
    auto bad = good;
    PutU32At(bad, CutPieceInfo::kSize, 1); // its point count
    CMemFile file(bad);
    EXPECT_THROW(CCutPieceData::ReadOwnPart(&file), CFileException);
    EXPECT_EQ(OwnRecord(*piece), before);
}

// ---- Area and stored data ----

TEST(CutPieceData, AreaOfTheIntegerOutlineInSquareCentimetres)
{
    auto piece = CTestCutPiece::Square(0, 0, 10);
    piece->m_info.SetFloat(CutPieceInfo::kArea, 3.0f);
    piece->ComputeArea(); // no outline: unchanged
    EXPECT_EQ(piece->m_info.GetFloat(CutPieceInfo::kArea), 3.0f);
    struct Case {
        std::vector<CPoint> outline;
        float area;
    } cases[] = {
        {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1.0f},
        {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, 1.0f},
        {{{0, 0}, {300, 0}, {0, 400}}, 6.0f},
        {{{5, 5}}, 0.0f},
    };
    for (const Case& c : cases) {
        piece->m_regionOutline = c.outline;
        piece->ComputeArea();
        EXPECT_FLOAT_EQ(piece->m_info.GetFloat(CutPieceInfo::kArea), c.area);
    }
}
