#include "CutPieceData.h"
#include "CutPieceTestSupport.h"
#include "DC.h"
#include "DrawLine.h"
#include "MessageBox.h"
#include "Rgn.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

std::vector<std::pair<int, int>> Pairs(const std::vector<CPoint>& points)
{
    std::vector<std::pair<int, int>> out;
    for (const CPoint& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

} // namespace

TEST(CutPieceRegion, OutlineMergesCollinearRunsAndKeepsTheFirstPoint)
{
    auto piece = CTestCutPiece::Square(0, 0, 10);
    ASSERT_TRUE(piece->MakeRegion(true));
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Pairs(piece->GetRegionOutline()), (P{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}));
    ASSERT_NE(piece->GetRegion(), nullptr);
    EXPECT_EQ(piece->m_nMoves, 0); // the corner is on the grid already

    // Starting in the middle of a side, that start stays.
    CTestCutPiece mid({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}});
    ASSERT_TRUE(mid.MakeRegion(false));
    EXPECT_EQ(mid.GetRegion(), nullptr);
    EXPECT_EQ(Pairs(mid.GetRegionOutline()), (P{{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}}));
}

TEST(CutPieceRegion, MakeRegionSnapsThePieceTowardTheTenthMillimetreGrid)
{
    auto piece = CTestCutPiece::Square(12.345f, 7.0f, 10);
    ASSERT_TRUE(piece->MakeRegion(true));
    EXPECT_FLOAT_EQ(piece->StartX(), 12.345f - 0.04f);
    EXPECT_EQ(piece->StartY(), 7.0f);
    EXPECT_FLOAT_EQ(piece->m_bounds.GetPointX(0), 12.345f - 0.04f);
    // A second call rebuilds nothing and moves nothing.
    piece->DeleteRegion();
    ASSERT_TRUE(piece->MakeRegion(true));
    EXPECT_EQ(piece->m_nMoves, 1);
}

TEST(CutPieceRegion, HitTestIsAQueryThatCachesTheRegionAfterAHitOnly)
{
    // A right triangle: the rectangle's corner (0, 10) is outside the outline.
    CTestCutPiece piece({{0.05f, 0}, {10.05f, 0}, {0.05f, 10}, {0.05f, 0}});
    const float x0 = piece.StartX();
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {
        {1, 1, true},    {0.05f, 0, true}, // on the rectangle's corner, decided by the region
        {-1, 1, false},                    // outside the rectangle
        {9, 9, false},                     // inside the rectangle, outside the outline
        {NAN, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(piece.ContainsModelPoint(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(piece.m_nMoves, 0); // never moved by the queries
    EXPECT_EQ(piece.StartX(), x0);

    ASSERT_TRUE(piece.ContainsModelPoint(1, 1));
    const CRgn* region = piece.GetRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(piece.ContainsModelPoint(2, 2));
    EXPECT_EQ(piece.GetRegion(), region); // reused after a hit
    EXPECT_FALSE(piece.ContainsModelPoint(-5, 1));
    EXPECT_EQ(piece.GetRegion(), region); // outside the rectangle: untouched
    EXPECT_FALSE(piece.ContainsModelPoint(9, 9));
    EXPECT_EQ(piece.GetRegion(), nullptr); // a miss drops it, the outline stays
    EXPECT_FALSE(piece.GetRegionOutline().empty());
    EXPECT_TRUE(piece.ContainsModelPoint(1, 1));
    EXPECT_EQ(piece.m_nMoves, 0);
}

TEST(CutPieceRegion, MovesAreCutToHundredthsAndKeepTheRegionValid)
{
    auto piece = CTestCutPiece::Square(0, 0, 10);
    ASSERT_TRUE(piece->ContainsModelPoint(5, 5));
    piece->OffsetCutPiece(0.004f, 0.009f);
    EXPECT_EQ(piece->m_nMoves, 0);
    piece->OffsetCutPiece(0.019f, -0.019f);
    EXPECT_FLOAT_EQ(piece->StartX(), 0.01f);
    EXPECT_FLOAT_EQ(piece->StartY(), -0.01f);
    EXPECT_FLOAT_EQ(piece->m_bounds.GetPointY(1), 9.99f);
    piece->OffsetCutPiece(100.0f, 50.0f);
    EXPECT_NE(piece->GetRegion(), nullptr);
    EXPECT_TRUE(piece->ContainsModelPoint(105, 55));
    EXPECT_FALSE(piece->ContainsModelPoint(111, 55));
    EXPECT_FALSE(piece->ContainsModelPoint(5, 5));
    // Absurd displacements do not overflow.
    piece->OffsetCutPiece(1e30f, NAN);
    EXPECT_GT(piece->StartX(), 1e6f);
}

TEST(CutPieceRegion, RotationFollowsTheRotationRule)
{
    struct Case {
        int32_t rule;
        float angle;
        bool force, rotates;
    } cases[] = {
        {1, 0.5f, false, false},  {1, 0.5f, true, true},    {1, kPi, false, false}, {-1, kPi, false, true},
        {-1, -kPi, false, false}, {-1, 0.5f, false, false}, {-1, 0.5f, true, true}, {0, 0.5f, false, true},
        {7, -2.0f, false, true},  {0, 0.0f, false, false},  {0, 0.0f, true, false}, {1, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        auto piece = CTestCutPiece::Square(0, 0, 10);
        piece->m_info.SetInt(CutPieceInfo::kRotationRule, c.rule);
        ASSERT_TRUE(piece->MakeRegion(true));
        EXPECT_EQ(piece->RotateIfAllowed(0, 0, c.angle, c.force), c.rotates) << c.rule << " " << c.angle;
        EXPECT_EQ(piece->GetRegionOutline().empty(), c.rotates);
        EXPECT_EQ(piece->GetRegion() == nullptr, c.rotates);
        EXPECT_EQ(piece->m_info.GetFloat(CutPieceInfo::kRotation), c.rotates ? c.angle : 0.0f);
    }

    auto piece = CTestCutPiece::Square(0, 0, 10);
    piece->m_info.SetInt(CutPieceInfo::kSpacingX, 4);
    ASSERT_TRUE(piece->RotateIfAllowed(0, 0, 0.5f, false));
    ASSERT_TRUE(piece->RotateIfAllowed(0, 0, 0.5f, false));
    EXPECT_EQ(piece->m_info.GetFloat(CutPieceInfo::kRotation), 1.0f);
    // Bounds of the turned square, widened by the spacing in x, and the extents from them.
    const CDrawRect b = piece->GetPieceBounds();
    EXPECT_FLOAT_EQ(piece->m_bounds.GetPointX(0), b.GetPointX(0) - 2.0f);
    EXPECT_FLOAT_EQ(piece->m_bounds.GetPointY(0), b.GetPointY(0));
    EXPECT_FLOAT_EQ(piece->m_info.GetFloat(CutPieceInfo::kExtentX), b.GetPointX(1) - b.GetPointX(0) + 4.0f);
}

TEST(CutPieceRegion, FitsWithinLimits)
{
    CTestCutPiece piece({{0, 10}, {500, 1390}});
    const CPageLimits limits(140, 50, 10);
    EXPECT_TRUE(piece.FitsWithinLimits(limits));
    struct Case {
        float dx, dy;
        bool fits;
    } cases[] = {{0.01f, 0, false}, {0, 0.01f, false}, {0, -0.01f, false}, {-0.01f, 0, false}};
    for (const Case& c : cases) {
        CTestCutPiece moved(piece);
        moved.OffsetCutPiece(c.dx, c.dy);
        EXPECT_EQ(moved.FitsWithinLimits(limits), c.fits) << c.dx << "," << c.dy;
    }
    EXPECT_FALSE(piece.FitsWithinLimits(CPageLimits{}));
    // Limits at the ends of the range do not overflow.
    EXPECT_TRUE(piece.FitsWithinLimits(CPageLimits(INT32_MAX, INT32_MAX, 0)));
}

TEST(CutPieceRegion, AxisParallelAngles)
{
    struct Case {
        float angle;
        bool parallel;
    } cases[] = {
        {0.0f, true},
        {kPi, true},
        {-kPi, true},
        {kPi / 2, true},
        {-kPi / 2, false},
        {0.004f, true},
        {0.006f, false},
        {3 * kPi / 2, true},
        {0.785f, false},
        {-10.0f, false},
        {kPi / 2 + 0.004f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCutPieceData::IsAxisParallelAngle(c.angle), c.parallel) << c.angle;

    CTestCutPiece piece({{0, 0}, {10, 0}, {10, 10}, {0, 0}}); // right, up, and a diagonal
    EXPECT_EQ(CCutPieceData::CountAxisParallelElements(&piece.m_outline), 2);
    EXPECT_EQ(CCutPieceData::CountAxisParallelElements(nullptr), 0);
}

TEST(CutPieceRegion, CuttingOutlineTakesSeamLinesAndCopesWithAMissingRelation)
{
    auto piece = CTestCutPiece::Square(0, 0, 10);
    // Seam lines 1 mm outside, one per outline element; the third element has no relation.
    piece->m_pSeam = std::make_unique<CDrawComposite>();
    for (int i = 0; i < piece->m_outline.GetChildCount(); ++i) {
        CDrawObj* e = piece->m_outline.GetChild(i);
        auto* seam = new CDrawLine(e->GetPointX(0) + 100, e->GetPointY(0), e->GetPointX(1) + 100, e->GetPointY(1));
        piece->m_pSeam->AddChild(seam);
        if (i != 2)
            piece->m_relations.Add(e, seam, CCutPieceData::kSeamLineRelation);
    }
    CPointList points;
    piece->CollectPiecePoints(&points);
    ASSERT_EQ(points.GetSize(), 16); // a straight line gives its start and its end
    EXPECT_EQ(points[0].x, 100.0f);
    EXPECT_EQ(points[4].x, 10.0f); // the element without a seam line gives its own points
    EXPECT_EQ(points[6].x, 110.0f);

    // A seam outline of another element count is not used.
    piece->m_pSeam->AddChild(new CDrawLine(0, 0, 1, 1));
    CPointList own;
    piece->CollectPiecePoints(&own);
    EXPECT_EQ(own[0].x, 0.0f);
}

TEST(CutPieceRegion, DegeneratePiecesMakeNoRegionAndNoNaN)
{
    // Fewer than two points.
    CTestCutPiece dot({{5, 5}, {5.5f, 5}});
    EXPECT_FALSE(dot.MakeRegion(true));
    EXPECT_TRUE(dot.MakeRegion(false));
    EXPECT_FALSE(dot.ContainsModelPoint(5, 5));

    // No outline at all: bounds that span the plane are not snapped.
    CTestCutPiece none(std::initializer_list<FloatPoint>{});
    EXPECT_FALSE(none.MakeRegion(true));
    EXPECT_EQ(none.m_nMoves, 0);

    // Seam lines far beyond the grid's range: the collinear test works on the clamped points.
    auto far = CTestCutPiece::Square(0, 0, 10);
    far->m_pSeam = std::make_unique<CDrawComposite>();
    const float big = 1e30f;
    const float ends[8][4] = {{-big, -big, big, big}, {-big, big, big, -big}, {big, big, -big, big}, {0, 0, 1, 1},
                              {1, 1, 2, 0},           {2, 0, 3, 3},           {3, 3, 4, 0},          {4, 0, 0, 0}};
    for (int i = 0; i < 8; ++i) {
        auto* line = new CDrawLine(ends[i][0], ends[i][1], ends[i][2], ends[i][3]);
        far->m_pSeam->AddChild(line);
        far->m_relations.Add(far->m_outline.GetChild(i), line, CCutPieceData::kSeamLineRelation);
    }
    EXPECT_TRUE(far->MakeRegion(false));
    EXPECT_GE(far->GetRegionOutline().size(), 3u);

    // A piece with no width and a spacing in x: the outline is not stretched by 0/0.
    CTestCutPiece line({{0, 0}, {0, 10}, {0, 20}});
    line.m_info.SetInt(CutPieceInfo::kSpacingX, 4);
    CMessageBoxCapture boxes;
    EXPECT_FALSE(line.MakeRegion(true)); // two points make no polygon region
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "region create err!");
    for (const CPoint& p : line.GetRegionOutline())
        EXPECT_EQ(p.x, 20); // 2 mm from the widened corner
    EXPECT_FLOAT_EQ(line.m_bounds.GetPointX(0), -2.0f);
    EXPECT_FALSE(line.MakeRegion(true)); // cached outline: no second message
    EXPECT_EQ(boxes.m_requests.size(), 1u);
}

TEST(CutPieceRegion, SpacingStretchesTheOutlineToTheWidenedBounds)
{
    auto piece = CTestCutPiece::Square(0, 0, 10);
    piece->m_info.SetInt(CutPieceInfo::kSpacingX, 2);
    piece->m_info.SetInt(CutPieceInfo::kSpacingY, 4);
    ASSERT_TRUE(piece->MakeRegion(true));
    EXPECT_EQ(piece->m_bounds.GetPointX(0), -1.0f);
    EXPECT_EQ(piece->m_bounds.GetPointY(1), 12.0f);
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Pairs(piece->GetRegionOutline()), (P{{0, 0}, {120, 0}, {120, 140}, {0, 140}, {0, 0}}));
}

TEST(CutPieceRegion, DrawColourFollowsThePieceColourAndTheDevice)
{
    auto piece = CTestCutPiece::Square(0, 0, 10);
    CRecordingDC screen, printer;
    printer.SetPrinting(true);
    const COLORREF white = RGB(255, 255, 255), black = 0, red = RGB(255, 0, 0), none = static_cast<COLORREF>(-1);
    struct Case {
        COLORREF piece, given;
        COLORREF onScreen, onPrinter;
    } cases[] = {
        {white, none, white, black},  {black, none, white, black}, {red, none, red, red},
        {white, black, black, black}, {red, white, white, white},
    };
    for (const Case& c : cases) {
        piece->m_info.SetColour(c.piece);
        EXPECT_EQ(piece->GetDrawColour(c.given, &screen), c.onScreen);
        EXPECT_EQ(piece->GetDrawColour(c.given, &printer), c.onPrinter);
    }
    piece->m_info.SetColour(black);
    COLORREF used = 1;
    const float answer = piece->DrawWithPieceColour(&screen, none, [&] {
        used = screen.GetCurrentPen() ? screen.GetCurrentPen()->m_crColor : 1;
        return 2.5f;
    });
    EXPECT_EQ(answer, 2.5f);
    EXPECT_EQ(used, white);
}
