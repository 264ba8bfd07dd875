// The marker program's part of the cut piece: its matching points with their links, main
// matching points and marker data, copy and assignment, mirroring, shrinkage and the marker's
// own region and rotation rules.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "Rgn.h"
#include "cutpieces/DrawCutPiece.h"
#include "marks/DrawGrainLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using cut_test::CutPath;
using cut_test::CutRectangle;
using cut_test::PiecePartSize;
using piece_test::CompareShapes;

namespace {

class MarkerPiece : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentDeliverable(Deliverable::Layora); }
    void TearDown() override { SetCurrentDeliverable(Deliverable::Velmora); }
};

// Little-endian words appended by hand, as the tables give them.
struct MarkerWords {
    std::vector<uint8_t> data;
    MarkerWords& I32(int32_t v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        data.insert(data.end(), p, p + 4);
        return *this;
    }
    MarkerWords& F32(float v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        data.insert(data.end(), p, p + 4);
        return *this;
    }
    MarkerWords& Raw(const uint8_t* p, size_t n)
    {
        data.insert(data.end(), p, p + n);
        return *this;
    }
};

std::vector<uint8_t> MarkerDataOf(const CDrawCutPiece& piece)
{
    CMemFile file;
    piece.SaveMarkerData(&file);
    return file.Data();
}

// A piece whose outline has no symmetry: (10, 20) (110, 20) (110, 50) (10, 80), bounds
// (10, 20)-(110, 80).
std::unique_ptr<CDrawCutPiece> MarkerWedge()
{
    return CutPath({{10, 20}, {110, 20}, {110, 50}, {10, 80}, {10, 20}});
}

// A wedge with two matching points and one main matching point, a marker value and counts.
std::unique_ptr<CDrawCutPiece> MarkedWedge()
{
    auto piece = MarkerWedge();
    piece->AddMatchPoint(30, 27, 11, 5, 13);
    piece->AddMatchPoint(60, 40, 21, 6, 23);
    piece->AddMainMatchPoint(50, 30, 31, 32, 33);
    piece->m_markerValue = 7;
    piece->m_info.SetInt(CutPieceInfo::kToLay, 4);
    piece->m_info.SetInt(CutPieceInfo::kOrientation, 1);
    return piece;
}

FloatPoint MatchPointOf(const CDrawCutPiece& piece, int i)
{
    FloatPoint p;
    piece.GetMatchPoint(i, &p.x, &p.y, nullptr);
    return p;
}

} // namespace

TEST_F(MarkerPiece, RecordAndMarkerDataFollowTheTables)
{
    auto piece = MarkedWedge();
    const CDrawRect& b = piece->m_bounds;
    // The piece record: the pattern piece's part, the block, the bounds as a base record, n, the
    // ids and the positions relative to the bounds' corner (10, 20).
    MarkerWords expected;
    CMemFile piecePart;
    piece->CDrawPiece::Save(&piecePart, false);
    expected.Raw(piecePart.Data().data(), piecePart.Data().size());
    CutPieceInfo info = piece->m_info;
    info.TerminateTexts();
    expected.Raw(info.bytes.data(), CutPieceInfo::kSize);
    expected.I32(2).F32(10).F32(20).F32(110).F32(80);
    expected.I32(static_cast<int32_t>(b.m_dwType)).I32(b.m_nIndex).I32(0).I32(0).I32(b.m_nRole);
    expected.I32(static_cast<int32_t>(b.m_dwState)).I32(static_cast<int32_t>(b.m_crColor));
    expected.I32(b.m_nLineStyle).I32(b.m_nLineWeight).I32(b.m_nReserved);
    expected.I32(2).I32(5).I32(6).F32(20).F32(7).F32(50).F32(20);
    EXPECT_EQ(Record(*piece, false), expected.data);

    // The marker data: value, n, first ints, third ints, m, second, third and first ints of the
    // main matching points, their positions relative to the corner.
    MarkerWords marker;
    marker.I32(7).I32(2).I32(11).I32(21).I32(13).I32(23);
    marker.I32(1).I32(32).I32(33).I32(31).F32(40).F32(10);
    EXPECT_EQ(MarkerDataOf(*piece), marker.data);

    // Read back as a lay file holds it: the record, then the marker data.
    std::vector<uint8_t> entry = expected.data;
    entry.insert(entry.end(), marker.data.begin(), marker.data.end());
    CMemFile file(entry);
    CDrawCutPiece back(&file);
    back.LoadMarkerData(&file);
    EXPECT_EQ(file.GetPosition(), entry.size());
    EXPECT_EQ(Record(back, false), expected.data);
    EXPECT_EQ(MarkerDataOf(back), marker.data);
    // Or by the load operation of a default piece, as split records are read.
    CMemFile again(entry);
    CDrawCutPiece loaded;
    loaded.Load(&again);
    loaded.LoadMarkerData(&again);
    EXPECT_EQ(Record(loaded, false), expected.data);
    EXPECT_EQ(MarkerDataOf(loaded), marker.data);
    const struct {
        int i;
        FloatPoint at;
        int id, first, third;
    } points[] = {
        {0, {30, 27}, 5, 11, 13}, {1, {60, 40}, 6, 21, 23}, {2, {-1, -1}, -1, -1, -1}, {-1, {-1, -1}, -1, -1, -1}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.i);
        float x = 0, y = 0;
        int id = 0, first = 0, third = 0;
        back.GetMatchPoint(p.i, &x, &y, &id, &first, &third);
        EXPECT_EQ(x, p.at.x);
        EXPECT_EQ(y, p.at.y);
        EXPECT_EQ(id, p.id);
        EXPECT_EQ(first, p.first);
        EXPECT_EQ(third, p.third);
    }
    ASSERT_EQ(back.GetMainMatchPointCount(), 1);
    for (int i : {0, 1}) {
        float x = 0, y = 0;
        int second = 0, first = 0, third = 0;
        back.GetMainMatchPoint(i, &x, &y, &second, &first, &third);
        EXPECT_EQ(x, i == 0 ? 50.0f : -1.0f);
        EXPECT_EQ(y, i == 0 ? 30.0f : -1.0f);
        EXPECT_EQ(second, i == 0 ? 32 : -1);
        EXPECT_EQ(first, i == 0 ? 31 : -1);
        EXPECT_EQ(third, i == 0 ? 33 : -1);
    }

    // The pattern program keeps no main matching points and gives no matching point out.
    SetCurrentDeliverable(Deliverable::Velmora);
    EXPECT_EQ(back.GetMainMatchPointCount(), 0);
    int id = 0;
    back.GetMatchPoint(0, nullptr, nullptr, &id);
    EXPECT_EQ(id, -1);
}

TEST_F(MarkerPiece, HostileMarkerDataIsRefusedWithNothingKept)
{
    auto piece = MarkedWedge();
    const std::vector<uint8_t> before = MarkerDataOf(*piece);
    const struct {
        const char* what;
        std::vector<int32_t> words;
    } cases[] = {
        {"n is not the record's count", {1, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"n below 0", {1, -1, 0}},
        {"n past the bytes", {1, 2, 0}},
        {"m below 0", {1, 2, 0, 0, 0, 0, -5}},
        {"m past the bytes", {1, 2, 0, 0, 0, 0, 0x10000000, 0, 0}},
        {"m of 2 with one point's bytes", {1, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"nothing at all", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkerWords bytes;
        for (int32_t w : c.words)
            bytes.I32(w);
        CMemFile file(bytes.data);
        EXPECT_THROW(piece->LoadMarkerData(&file), CFileException);
        EXPECT_EQ(MarkerDataOf(*piece), before);
    }
}

TEST_F(MarkerPiece, CopyAndAssignmentKeepEveryField)
{
    auto source = MarkedWedge();
    source->m_info.SetInt(CutPieceInfo::kFlippedCount, 2);
    source->m_info.SetInt(CutPieceInfo::kFlipAllowed, 0);
    source->m_info.SetColour(RGB(1, 2, 3));
    ASSERT_TRUE(source->SetShrinkage(0.02f, 0.03f));
    // Positions written into the members no longer count: the copy numbers the source again.
    for (int i = 0; i < source->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        source->GetOutlineElement(i)->m_nIndex = 99;
    auto expectSame = [&](const CDrawCutPiece& copy) {
        EXPECT_EQ(CompareShapes(copy, *source, 0.0f), "");
        EXPECT_EQ(copy.m_info, source->m_info);
        EXPECT_EQ(copy.m_matchIds, source->m_matchIds);
        EXPECT_EQ(copy.m_matchLinks, source->m_matchLinks);
        EXPECT_EQ(copy.m_mainMatchPoints, source->m_mainMatchPoints);
        EXPECT_EQ(copy.m_markerValue, source->m_markerValue);
        EXPECT_EQ(copy.m_shrinkX, source->m_shrinkX);
        EXPECT_EQ(copy.m_shrinkY, source->m_shrinkY);
        EXPECT_EQ(MarkerDataOf(copy), MarkerDataOf(*source));
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(copy.m_bounds.GetPointX(p), source->m_bounds.GetPointX(p));
            EXPECT_EQ(copy.m_bounds.GetPointY(p), source->m_bounds.GetPointY(p));
        }
        EXPECT_TRUE(copy.m_regionOutline.empty());
        EXPECT_EQ(copy.GetRegion(), nullptr);
    };
    {
        SCOPED_TRACE("copy");
        CDrawCutPiece copy(*source);
        expectSame(copy);
    }
    {
        SCOPED_TRACE("assignment over another piece with a region");
        auto target = CutRectangle(500, 500, 40, 40);
        target->AddMatchPoint(510, 510, 1, 1, 1);
        target->AddMainMatchPoint(520, 520, 1, 1, 1);
        ASSERT_TRUE(target->MakeRegion(true));
        *target = *source;
        expectSame(*target);
        const std::vector<uint8_t> record = Record(*target, false);
        CDrawCutPiece& self = *target;
        *target = self;
        EXPECT_EQ(Record(*target, false), record);
    }
}

TEST_F(MarkerPiece, MirrorTurnsThePieceOverAboutItsMiddleAndKeepsThePhase)
{
    {
        SCOPED_TRACE("no permission");
        auto piece = MarkedWedge();
        piece->m_info.SetInt(CutPieceInfo::kFlipAllowed, 0);
        const auto record = Record(*piece, false);
        const auto marker = MarkerDataOf(*piece);
        EXPECT_FALSE(piece->Mirror(0, 30));
        EXPECT_EQ(Record(*piece, false), record);
        EXPECT_EQ(MarkerDataOf(*piece), marker);
    }
    {
        SCOPED_TRACE("no stripes");
        auto piece = MarkedWedge();
        piece->SetGrainLine(new CDrawGrainLine(30, 35, 90, 35));
        EXPECT_TRUE(piece->Mirror(0, 0));
        // A grain line along the length keeps its direction.
        ASSERT_NE(piece->m_pGrainLine, nullptr);
        EXPECT_LT(piece->m_pGrainLine->GetPointX(0), piece->m_pGrainLine->GetPointX(1));
        EXPECT_FLOAT_EQ(piece->m_pGrainLine->GetPointY(0), 65.0f);
        EXPECT_FLOAT_EQ(piece->m_pGrainLine->GetPointY(1), 65.0f);
        // About y = 50: the wedge's short side moves to the bottom.
        EXPECT_EQ(cut_test::Start(*piece).y, 80.0f);
        EXPECT_FLOAT_EQ(MatchPointOf(*piece, 0).y, 73.0f);
        EXPECT_FLOAT_EQ(MatchPointOf(*piece, 1).y, 60.0f);
        EXPECT_FLOAT_EQ(MatchPointOf(*piece, 0).x, 30.0f);
        float x = 0, y = 0;
        piece->GetMainMatchPoint(0, &x, &y, nullptr);
        EXPECT_FLOAT_EQ(y, 70.0f);
        EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kOrientation), 3);
        EXPECT_EQ(piece->m_bounds.GetPointY(0), 20.0f);
        EXPECT_EQ(piece->m_bounds.GetPointY(1), 80.0f);
    }
    {
        SCOPED_TRACE("stripes of 10 and 20 mm across");
        auto piece = MarkedWedge();
        EXPECT_TRUE(piece->Mirror(30, 30));
        // The first matching point goes from 27 to 73, and the piece moves by 14 so that it
        // stands at 87: 27 within the repeat of 30 again. Across the length nothing moves.
        const FloatPoint first = MatchPointOf(*piece, 0);
        EXPECT_NEAR(first.y, 87.0f, 0.01f);
        EXPECT_NEAR(std::fmod(first.y, 30.0f), 27.0f, 0.01f);
        EXPECT_FLOAT_EQ(first.x, 30.0f);
        EXPECT_NEAR(cut_test::Start(*piece).y, 94.0f, 0.01f);
        EXPECT_NEAR(piece->m_bounds.GetPointY(0), 34.0f, 0.01f);
    }
    {
        SCOPED_TRACE("twice");
        auto piece = MarkedWedge();
        auto original = MarkedWedge();
        for (float repeat : {0.0f, 30.0f, 7.0f}) {
            SCOPED_TRACE(repeat);
            EXPECT_TRUE(piece->Mirror(repeat, repeat));
            EXPECT_TRUE(piece->Mirror(repeat, repeat));
            EXPECT_EQ(CompareShapes(*piece, *original, 0.01f), "");
            for (int i = 0; i < 2; ++i) {
                EXPECT_NEAR(MatchPointOf(*piece, i).x, MatchPointOf(*original, i).x, 0.01f);
                EXPECT_NEAR(MatchPointOf(*piece, i).y, MatchPointOf(*original, i).y, 0.01f);
            }
            EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kOrientation), 1);
        }
    }
}

TEST_F(MarkerPiece, ShrinkageScalesAboutTheCornerAndIsUndone)
{
    auto piece = MarkedWedge();
    auto original = MarkedWedge();
    ASSERT_TRUE(piece->SetShrinkage(0.02f, 0.02f));
    EXPECT_NEAR(piece->m_bounds.GetPointX(1), 10.0f + 100.0f / 0.98f, 1e-3f);
    EXPECT_NEAR(piece->m_bounds.GetPointY(1), 20.0f + 60.0f / 0.98f, 1e-3f);
    EXPECT_NEAR(piece->m_info.GetFloat(CutPieceInfo::kExtentX), 100.0f / 0.98f, 1e-3f);
    EXPECT_NEAR(MatchPointOf(*piece, 0).x, 10.0f + 20.0f / 0.98f, 1e-3f);
    EXPECT_EQ(piece->m_bounds.GetPointX(0), 10.0f);
    // A fraction outside 0 to 99 % changes nothing.
    const auto shrunk = Record(*piece, false);
    for (float bad : {1.0f, 0.995f, -0.01f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(piece->SetShrinkage(bad, 0.0f));
        EXPECT_FALSE(piece->SetShrinkage(0.0f, bad));
    }
    EXPECT_EQ(Record(*piece, false), shrunk);
    ASSERT_TRUE(piece->SetShrinkage(0.0f, 0.0f));
    EXPECT_EQ(CompareShapes(*piece, *original, 1e-3f), "");
    EXPECT_NEAR(MatchPointOf(*piece, 0).x, 30.0f, 1e-3f);
    EXPECT_NEAR(piece->m_bounds.GetPointY(1), 80.0f, 1e-3f);
    EXPECT_TRUE(piece->SetShrinkage(0.99f, 0.0f));
}

TEST_F(MarkerPiece, CountsRegionAndRotationOfTheMarker)
{
    auto piece = MarkedWedge();
    piece->m_info.SetInt(CutPieceInfo::kPieceCount, 3);
    piece->m_info.SetInt(CutPieceInfo::kFlippedCount, 1);
    piece->m_info.StartLayCounts();
    EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kToLay), 3);
    EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kFlippedToLay), 1);
    EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kFlippedCount), 1);

    // The marker keeps no region after a hit test, a hit included.
    EXPECT_NE(piece->ContainsPoint(20.0f, 30.0f, 0), nullptr);
    EXPECT_EQ(piece->GetRegion(), nullptr);

    // A rotation without accumulating leaves the accumulated angle; the matching points turn
    // with the piece.
    EXPECT_TRUE(piece->RotateIfAllowed(10.0f, 20.0f, 3.1415927f, false, false));
    EXPECT_EQ(piece->m_info.GetFloat(CutPieceInfo::kRotation), 0.0f);
    EXPECT_NEAR(MatchPointOf(*piece, 0).x, -10.0f, 1e-3f);
    EXPECT_NEAR(MatchPointOf(*piece, 0).y, 13.0f, 1e-3f);
    EXPECT_TRUE(piece->RotateIfAllowed(10.0f, 20.0f, 0.5f, false));
    EXPECT_EQ(piece->m_info.GetFloat(CutPieceInfo::kRotation), 0.5f);

    // A default piece: flip permission 1, marker value -1, nothing else.
    CDrawCutPiece empty;
    EXPECT_EQ(empty.m_dwType & DOT_CUTPIECE, static_cast<uint32_t>(DOT_CUTPIECE));
    EXPECT_EQ(empty.m_info.GetInt(CutPieceInfo::kFlipAllowed), 1);
    EXPECT_EQ(empty.m_markerValue, -1);
    EXPECT_EQ(empty.GetMatchPointCount(), 0);
}

TEST_F(MarkerPiece, ASpacedPieceKeepsItsMarksThroughSaveAndLoad)
{
    auto piece = MarkedWedge();
    piece->m_info.SetInt(CutPieceInfo::kMainPiece, 0);
    piece->m_info.SetFloat(CutPieceInfo::kPlaidX, 5.0f);
    piece->m_info.SetFloat(CutPieceInfo::kPlaidY, 6.0f);
    piece->SetSpacing(6, 4);
    // Every position the piece keeps relative to its corner, in model coordinates.
    auto marks = [](const CDrawCutPiece& p) {
        std::vector<float> at;
        for (int i = 0; i < 2; ++i) {
            const FloatPoint m = MatchPointOf(p, i);
            at.insert(at.end(), {m.x, m.y});
        }
        float x = 0, y = 0;
        p.GetMainMatchPoint(0, &x, &y, nullptr);
        FloatPoint plaid;
        p.GetPlaidReference(&plaid, nullptr);
        at.insert(at.end(), {x, y, plaid.x, plaid.y, p.m_bounds.GetPointX(0), p.m_bounds.GetPointY(0),
                             p.m_bounds.GetPointX(1), p.m_bounds.GetPointY(1)});
        return at;
    };
    const std::vector<float> before = marks(*piece);
    EXPECT_EQ(before[8], 7.0f); // the bounds widened by half the spacing: (7, 18)-(113, 82)
    EXPECT_EQ(before[9], 18.0f);
    const std::vector<uint8_t> record = Record(*piece, false);
    EXPECT_EQ(marks(*piece), before) << "saving";
    std::vector<uint8_t> entry = record;
    const std::vector<uint8_t> marker = MarkerDataOf(*piece);
    entry.insert(entry.end(), marker.begin(), marker.end());
    CMemFile file(entry);
    CDrawCutPiece back(&file);
    back.LoadMarkerData(&file);
    EXPECT_EQ(marks(back), before) << "loading";
    EXPECT_EQ(Record(back, false), record);
    CMemFile again(entry);
    CDrawCutPiece loaded;
    loaded.Load(&again);
    loaded.LoadMarkerData(&again);
    EXPECT_EQ(marks(loaded), before) << "loading into a default piece";
}
