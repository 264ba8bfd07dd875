#include "CommonTestSupport.h"
#include "CutPieceTestSupport.h"
#include "DC.h"
#include "MessageBox.h"
#include "RecordTestSupport.h"
#include "Rgn.h"
#include "cutpieces/CutPieceData.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/OutlineGrowth.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using cut_test::CutPath;
using cut_test::CutRectangle;
using cut_test::PathPiece;
using cut_test::PiecePartSize;
using cut_test::RectanglePath;
using cut_test::Start;

namespace {

using IndexPairs = std::vector<std::pair<int, int>>;

IndexPairs PairsOf(const std::vector<CPoint>& points)
{
    IndexPairs out;
    for (const CPoint& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

std::vector<float> RectCorners(const CDrawRect& r)
{
    return {r.GetPointX(0), r.GetPointY(0), r.GetPointX(1), r.GetPointY(1)};
}

} // namespace

TEST(CutPieceRegion, OutlineMergesCollinearRunsAndKeepsTheFirstPoint)
{
    auto cut = CutRectangle(0, 0, 10, 10);
    ASSERT_TRUE(cut->MakeRegion(true));
    EXPECT_EQ(PairsOf(cut->GetRegionOutline()), (IndexPairs{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}));
    ASSERT_NE(cut->GetRegion(), nullptr);
    EXPECT_EQ(Start(*cut).x, 0.0f); // the corner is on the grid already: no move
    EXPECT_EQ(Start(*cut).y, 0.0f);

    // Starting in the middle of a side, that start stays.
    auto mid = CutPath({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}});
    ASSERT_TRUE(mid->MakeRegion(false));
    EXPECT_EQ(mid->GetRegion(), nullptr);
    EXPECT_EQ(PairsOf(mid->GetRegionOutline()), (IndexPairs{{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}}));
}

TEST(CutPieceRegion, MakeRegionSnapsThePieceTowardTheTenthMillimetreGrid)
{
    auto cut = CutRectangle(12.345f, 7.0f, 10, 10);
    const FloatPoint reference{cut->m_ptReference.GetPointX(0), cut->m_ptReference.GetPointY(0)};
    ASSERT_TRUE(cut->MakeRegion(true));
    EXPECT_FLOAT_EQ(Start(*cut).x, 12.345f - 0.04f);
    EXPECT_EQ(Start(*cut).y, 7.0f);
    EXPECT_FLOAT_EQ(cut->m_bounds.GetPointX(0), 12.345f - 0.04f);
    EXPECT_FLOAT_EQ(cut->m_ptReference.GetPointX(0), reference.x - 0.04f); // the whole piece moves
    // A second call rebuilds nothing and moves nothing.
    const FloatPoint moved = Start(*cut);
    cut->DeleteRegion();
    ASSERT_TRUE(cut->MakeRegion(true));
    EXPECT_EQ(Start(*cut).x, moved.x);
}

TEST(CutPieceRegion, HitTestIsAQueryThatCachesTheRegionAfterAHitOnly)
{
    // A right triangle: the rectangle's corner (0.05, 10) is outside the outline.
    auto cut = CutPath({{0.05f, 0}, {10.05f, 0}, {0.05f, 10}, {0.05f, 0}});
    const auto record = Record(*cut);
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
        EXPECT_EQ(cut->ContainsPoint(c.x, c.y, 0) == cut.get(), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(Record(*cut), record); // never moved by the queries

    const float x1 = 1, y1 = 1, x2 = 2, y2 = 2, far = -5, x9 = 9;
    ASSERT_EQ(cut->ContainsPoint(x1, y1, 0), cut.get());
    const CRgn* region = cut->GetRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(cut->ContainsPoint(x2, y2, 0), cut.get());
    EXPECT_EQ(cut->GetRegion(), region); // reused after a hit
    EXPECT_EQ(cut->ContainsPoint(far, y1, 0), nullptr);
    EXPECT_EQ(cut->GetRegion(), region); // outside the rectangle: untouched
    EXPECT_EQ(cut->ContainsPoint(x9, x9, 0), nullptr);
    EXPECT_EQ(cut->GetRegion(), nullptr); // a miss drops it, the outline stays
    EXPECT_FALSE(cut->GetRegionOutline().empty());
    EXPECT_EQ(cut->ContainsPoint(x1, y1, 0), cut.get());
    EXPECT_EQ(Record(*cut), record);
}

TEST(CutPieceRegion, HitTestAnswersFromTheCurrentPieceAndItsSpacingWithoutChangingIt)
{
    // A piece read into an existing cut piece keeps the stale rectangle of its record; a spacing
    // set after the bounds were taken has not widened them. The hit test answers as if the
    // outline had been made by MakeRegion (bounds taken afresh, widened by the spacing), yet
    // changes nothing: neither the piece, nor its rectangle, nor its block.
    auto source = CutRectangle(0, 0, 100, 80);
    auto bytes = Record(*source, false);
    const float stale[4] = {1, 2, 3, 4};
    std::memcpy(&bytes[PiecePartSize(*source) + CutPieceInfo::kSize + 4], stale, sizeof stale);
    auto loaded = [&bytes] {
        auto cut = CutRectangle(500, 500, 1, 1);
        CMemFile file(bytes);
        cut->Load(&file);
        return cut;
    };
    auto spaced = [] {
        auto cut = CutRectangle(0, 0, 10, 10);
        cut->m_info.SetInt(CutPieceInfo::kSpacingX, 4);
        cut->m_info.SetInt(CutPieceInfo::kSpacingY, 2);
        return cut;
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CDrawCutPiece>()> make;
        float x, y;
        bool hit;
    } cases[] = {
        {"loaded, inside the piece", loaded, 50, 40, true},
        {"loaded, inside the stale rectangle", loaded, 2, 3, true},
        {"loaded, outside", loaded, 150, 40, false},
        {"spaced, in the widened x", spaced, 11.5f, 5, true},
        {"spaced, in the widened y", spaced, 5, -0.8f, true},
        {"spaced, beyond the spacing", spaced, 12.5f, 5, false},
        {"spaced, inside", spaced, 5, 5, true},
    };
    for (const Case& c : cases) {
        auto cut = c.make();
        const auto bounds = RectCorners(cut->m_bounds);
        const CutPieceInfo info = cut->m_info;
        EXPECT_EQ(cut->ContainsPoint(c.x, c.y, 0) == cut.get(), c.hit) << c.what;
        EXPECT_EQ(RectCorners(cut->m_bounds), bounds) << c.what;
        EXPECT_EQ(cut->m_info, info) << c.what;
        EXPECT_EQ(Record(*cut), Record(*c.make())) << c.what;

        // The same answer as after the outline was made with its snap and widened bounds.
        auto made = c.make();
        ASSERT_TRUE(made->MakeRegion(true)) << c.what;
        EXPECT_EQ(made->ContainsPoint(c.x, c.y, 0) == made.get(), c.hit) << c.what;
    }
}

TEST(CutPieceRegion, MovesAreCutToHundredthsAndKeepTheRegionValid)
{
    auto cut = CutRectangle(0, 0, 10, 10);
    ASSERT_EQ(cut->ContainsPoint(5.0f, 5.0f, 0), cut.get());
    const auto outline = cut->GetRegionOutline();
    const CRgn* region = cut->GetRegion();
    cut->Offset(0.004f, 0.009f);
    EXPECT_EQ(Start(*cut).x, 0.0f);
    EXPECT_EQ(Start(*cut).y, 0.0f);
    cut->Offset(0.019f, -0.019f);
    EXPECT_FLOAT_EQ(Start(*cut).x, 0.01f);
    EXPECT_FLOAT_EQ(Start(*cut).y, -0.01f);
    EXPECT_FLOAT_EQ(cut->m_bounds.GetPointY(1), 9.99f);
    cut->Offset(100.0f, 50.0f);
    EXPECT_EQ(cut->GetRegion(), region);
    EXPECT_EQ(cut->GetRegionOutline(), outline);
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {{105, 55, true}, {111, 55, false}, {5, 5, false}, {100.5f, 50.5f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(cut->ContainsPoint(c.x, c.y, 0) == cut.get(), c.hit) << c.x << "," << c.y;
    // Absurd displacements do not overflow.
    cut->Offset(1e30f, NAN);
    EXPECT_GT(Start(*cut).x, 1e6f);
    EXPECT_FLOAT_EQ(Start(*cut).y, 49.99f);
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
        auto cut = CutRectangle(0, 0, 10, 10);
        cut->m_info.SetInt(CutPieceInfo::kRotationRule, c.rule);
        ASSERT_TRUE(cut->MakeRegion(true));
        EXPECT_EQ(cut->RotateIfAllowed(0, 0, c.angle, c.force), c.rotates) << c.rule << " " << c.angle;
        EXPECT_EQ(cut->GetRegionOutline().empty(), c.rotates);
        EXPECT_EQ(cut->GetRegion() == nullptr, c.rotates);
        EXPECT_EQ(cut->m_info.GetFloat(CutPieceInfo::kRotation), c.rotates ? c.angle : 0.0f);
        // A refused rotation leaves the piece where it was; an applied one turns it.
        EXPECT_EQ(cut->m_pOutline->GetPointX(2) == 10.0f && cut->m_pOutline->GetPointY(2) == 0.0f, !c.rotates);
    }

    auto cut = CutRectangle(0, 0, 10, 10);
    cut->m_info.SetInt(CutPieceInfo::kSpacingX, 4);
    ASSERT_TRUE(cut->RotateIfAllowed(0, 0, 0.5f, false));
    ASSERT_TRUE(cut->RotateIfAllowed(0, 0, 0.5f, false));
    EXPECT_EQ(cut->m_info.GetFloat(CutPieceInfo::kRotation), 1.0f);
    // Bounds of the turned square, widened by the spacing in x, and the extents from them.
    const CDrawRect b = cut->GetBounds();
    EXPECT_FLOAT_EQ(cut->m_bounds.GetPointX(0), b.GetPointX(0) - 2.0f);
    EXPECT_FLOAT_EQ(cut->m_bounds.GetPointY(0), b.GetPointY(0));
    EXPECT_FLOAT_EQ(cut->m_info.GetFloat(CutPieceInfo::kExtentX), b.GetPointX(1) - b.GetPointX(0) + 4.0f);
    EXPECT_FLOAT_EQ(cut->m_info.GetFloat(CutPieceInfo::kExtentY), b.GetPointY(1) - b.GetPointY(0));
    EXPECT_NEAR(cut->m_pOutline->GetPointX(2), 10.0f * std::cos(1.0f), 1e-4);
}

TEST(CutPieceRegion, FitsWithinLimits)
{
    auto cut = CutRectangle(0, 10, 500, 1380); // bounds (0, 10) - (500, 1390)
    const CPageLimits limits(140, 50, 10);
    EXPECT_TRUE(cut->FitsWithinLimits(limits));
    struct Case {
        float dx, dy;
        bool fits;
    } cases[] = {{0.01f, 0, false}, {0, 0.01f, false}, {0, -0.01f, false}, {-0.01f, 0, false}, {0.009f, 0, true}};
    for (const Case& c : cases) {
        CDrawCutPiece moved(*cut);
        moved.Offset(c.dx, c.dy);
        EXPECT_EQ(moved.FitsWithinLimits(limits), c.fits) << c.dx << "," << c.dy;
    }
    EXPECT_FALSE(cut->FitsWithinLimits(CPageLimits{}));
    // Limits at the ends of the range do not overflow.
    EXPECT_TRUE(cut->FitsWithinLimits(CPageLimits(INT32_MAX, INT32_MAX, 0)));
    EXPECT_FALSE(cut->FitsWithinLimits(CPageLimits(INT32_MIN, INT32_MAX, INT32_MAX)));
}

TEST(CutPieceRegion, AxisParallelEdges)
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

    // Right, up and a diagonal back; a rectangle traced right, up, left, down (two elements a
    // side): the elements running down (-π/2) are not counted.
    EXPECT_EQ(CutPath({{0, 0}, {10, 0}, {10, 10}, {0, 0}})->CountAxisParallelEdges(), 2);
    EXPECT_EQ(CutRectangle(0, 0, 10, 10)->CountAxisParallelEdges(), 6);
    EXPECT_EQ(CDrawCutPiece(CDrawPiece(), 0).CountAxisParallelEdges(), 0);
}

TEST(CutPieceRegion, CuttingOutlineTakesSeamLinesAndCopesWithAMissingRelation)
{
    auto piece = PathPiece(RectanglePath(0, 0, 10, 10));
    // Seam lines 100 mm to the right, one per outline element, each named by its element.
    piece->m_pSeamOutline = new CDrawComposite;
    std::vector<CDrawObj*> seams;
    for (int i = 0; i < piece->m_pOutline->GetChildCount(); ++i) {
        CDrawObj* e = piece->m_pOutline->GetChild(i);
        auto* seam = new CDrawLine(e->GetPointX(0) + 100, e->GetPointY(0), e->GetPointX(1) + 100, e->GetPointY(1));
        piece->m_pSeamOutline->AddChild(seam);
        seams.push_back(seam);
        piece->AddEntityRelation(e, seam, PRT_SEAM_LINE);
    }
    piece->MarkMembers();
    {
        CDrawCutPiece cut(*piece, 0);
        EXPECT_EQ(cut.CutsOn(), CCutPieceData::CutOn::SeamOutline);
        CPointList points;
        CCutPieceData::CollectCuttingOutline(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations, &points);
        ASSERT_EQ(points.GetSize(), 16); // a straight line gives its start and its end
        EXPECT_EQ(points[0].x, 100.0f);
        EXPECT_EQ(points[4].x, 110.0f);
        // The outline made from them starts on the seam lines, in the frame of the seam outline's
        // bounds.
        ASSERT_TRUE(cut.MakeRegion(false));
        EXPECT_EQ(cut.m_bounds.GetPointX(0), 100.0f);
        EXPECT_EQ(cut.GetRegionOutline()[0], (CPoint{0, 0}));
    }

    // The third element names no seam line, or a seam line more names no element: the piece is cut
    // on its cutting line, around the piece and every seam line.
    for (const bool extra : {false, true}) {
        SCOPED_TRACE(extra ? "a seam line more" : "a relation missing");
        auto other = std::make_unique<CDrawPiece>(*piece);
        if (extra)
            other->m_pSeamOutline->AddChild(new CDrawLine(0, 0, 1, 1));
        else
            other->m_pRelations->RemoveAt(other->FindRelation(other->m_pOutline->GetChild(2), PRT_SEAM_LINE));
        other->MarkMembers();
        CDrawCutPiece cut(*other, 0);
        EXPECT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const CDrawRect box = cut.GetBounds();
        EXPECT_NEAR(box.GetPointX(0), 0.0f, 0.01f);
        EXPECT_NEAR(box.GetPointX(1), 110.0f, 0.01f);
        for (const FloatPoint p : {FloatPoint{5, 5}, FloatPoint{105, 5}, FloatPoint{50, 2}})
            EXPECT_EQ(cut.ContainsPoint(p.x, p.y, 0), &cut) << p.x << ", " << p.y;
    }
}

TEST(CutPieceRegion, DegeneratePiecesMakeNoRegionAndNoNaN)
{
    // Fewer than two points.
    auto dot = CutPath({{5, 5}, {5.5f, 5}});
    EXPECT_FALSE(dot->MakeRegion(true));
    EXPECT_TRUE(dot->MakeRegion(false));
    const float x = 5, y = 5;
    EXPECT_EQ(dot->ContainsPoint(x, y, 0), nullptr);

    // No outline at all: bounds that span the plane are not snapped.
    CDrawCutPiece none(CDrawPiece(), 0);
    const auto before = Record(none);
    EXPECT_FALSE(none.MakeRegion(true));
    EXPECT_EQ(none.ContainsPoint(x, y, 0), nullptr);
    EXPECT_EQ(Record(none), before);

    // Seam lines far beyond the grid's range: the collinear test works on the clamped points.
    auto piece = PathPiece(RectanglePath(0, 0, 10, 10));
    piece->m_pSeamOutline = new CDrawComposite;
    const float big = 1e30f;
    const float ends[8][4] = {{-big, -big, big, big}, {-big, big, big, -big}, {big, big, -big, big}, {0, 0, 1, 1},
                              {1, 1, 2, 0},           {2, 0, 3, 3},           {3, 3, 4, 0},          {4, 0, 0, 0}};
    for (int i = 0; i < 8; ++i) {
        auto* line = new CDrawLine(ends[i][0], ends[i][1], ends[i][2], ends[i][3]);
        piece->m_pSeamOutline->AddChild(line);
        piece->AddEntityRelation(piece->m_pOutline->GetChild(i), line, PRT_SEAM_LINE);
    }
    piece->MarkMembers();
    CDrawCutPiece far(*piece, 0);
    EXPECT_TRUE(far.MakeRegion(false));
    EXPECT_GE(far.GetRegionOutline().size(), 3u);

    // A piece with no width and a spacing in x: the outline is not stretched by 0/0.
    auto line = CutPath({{0, 0}, {0, 10}, {0, 20}});
    line->m_info.SetInt(CutPieceInfo::kSpacingX, 4);
    CMessageBoxCapture boxes;
    EXPECT_FALSE(line->MakeRegion(true)); // two points make no polygon region
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "region create err!");
    EXPECT_EQ(boxes.m_requests[0].caption, "");
    for (const CPoint& p : line->GetRegionOutline())
        EXPECT_EQ(p.x, 20); // 2 mm from the widened corner
    EXPECT_FLOAT_EQ(line->m_bounds.GetPointX(0), -2.0f);
    EXPECT_FALSE(line->MakeRegion(true)); // cached outline: no second message
    EXPECT_EQ(boxes.m_requests.size(), 1u);
}

TEST(CutPieceRegion, SpacingGrowsTheOutlineOutwardInTheFabricsAxes)
{
    auto cut = CutRectangle(0, 0, 10, 10);
    cut->m_info.SetInt(CutPieceInfo::kSpacingX, 2);
    cut->m_info.SetInt(CutPieceInfo::kSpacingY, 4);
    ASSERT_TRUE(cut->MakeRegion(true));
    EXPECT_EQ(RectCorners(cut->m_bounds), (std::vector<float>{-1, -2, 11, 12}));
    EXPECT_EQ(PairsOf(cut->GetRegionOutline()), (IndexPairs{{0, 0}, {120, 0}, {120, 140}, {0, 140}, {0, 0}}));
    EXPECT_EQ(Start(*cut).x, 0.0f); // the piece itself is not grown
    EXPECT_EQ(cut->m_pOutline->GetPointX(4), 10.0f);

    // Every edge moves out by half the spacing along x and half along y, the floor of a notch and
    // a sloped side as much as the outermost edges: no point of the outline keeps less.
    struct Case {
        const char* what;
        std::vector<FloatPoint> path;
        int sx, sy;
        IndexPairs region; // from the widened corner, in tenths
    } cases[] = {
        {"100 x 60 with a 40 x 30 notch from the top, 3 x 3",
         {{0, 0}, {100, 0}, {100, 60}, {70, 60}, {70, 30}, {30, 30}, {30, 60}, {0, 60}, {0, 0}}, 3, 3,
         {{0, 0}, {1030, 0}, {1030, 630}, {700, 630}, {700, 330}, {330, 330}, {330, 630}, {0, 630}, {0, 0}}},
        {"the notched piece, 5 x 0",
         {{0, 0}, {100, 0}, {100, 60}, {70, 60}, {70, 30}, {30, 30}, {30, 60}, {0, 60}, {0, 0}}, 5, 0,
         {{0, 0}, {1050, 0}, {1050, 600}, {700, 600}, {700, 300}, {350, 300}, {350, 600}, {0, 600}, {0, 0}}},
        {"a trapezoid 100 below, 60 above, 50 high, 1 x 3",
         {{0, 0}, {100, 0}, {80, 50}, {20, 50}, {0, 0}}, 1, 3,
         {{0, 0}, {1010, 0}, {1010, 30}, {810, 530}, {200, 530}, {0, 30}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto piece = CutPath(c.path);
        piece->m_info.SetInt(CutPieceInfo::kSpacingX, c.sx);
        piece->m_info.SetInt(CutPieceInfo::kSpacingY, c.sy);
        ASSERT_TRUE(piece->MakeRegion(true));
        EXPECT_EQ(PairsOf(piece->GetRegionOutline()), c.region);
        EXPECT_EQ(RectCorners(piece->m_bounds), (std::vector<float>{-0.5f * c.sx, -0.5f * c.sy, 100 + 0.5f * c.sx,
                                                                    (c.path.size() == 5 ? 50 : 60) + 0.5f * c.sy}));
    }
}

TEST(CutPieceRegion, DrawColourFollowsThePieceColourAndTheDevice)
{
    auto cut = CutRectangle(0, 0, 10, 10);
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
        cut->m_info.SetColour(c.piece);
        EXPECT_EQ(cut->GetDrawColour(c.given, &screen), c.onScreen);
        EXPECT_EQ(cut->GetDrawColour(c.given, &printer), c.onPrinter);
    }
    cut->m_info.SetColour(black);
    COLORREF used = 1;
    const float answer = cut->DrawWithPieceColour(&screen, none, [&] {
        used = screen.GetCurrentPen() ? screen.GetCurrentPen()->m_crColor : 1;
        return 2.5f;
    });
    EXPECT_EQ(answer, 2.5f);
    EXPECT_EQ(used, white);
}

// An outline grown by a box: exactly the points whose box reaches the outline's area, on sloped,
// concave and axis-parallel edges alike, with either half of the box zero.
namespace growth_test {

struct Pt {
    double x, y;
};

bool InsideEvenOdd(const std::vector<CPoint>& ring, Pt p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Pt a{static_cast<double>(ring[i].x), static_cast<double>(ring[i].y)};
        const Pt b{static_cast<double>(ring[j].x), static_cast<double>(ring[j].y)};
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Whether the segment a-b meets the box [x0, x1] x [y0, y1] (clipped to it, Liang-Barsky).
bool SegmentMeetsBox(Pt a, Pt b, double x0, double y0, double x1, double y1)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    return t0 <= t1;
}

// Whether the box of halves (hx, hy) about p reaches the area of the outline.
bool BoxReaches(const std::vector<CPoint>& outline, Pt p, double hx, double hy)
{
    if (InsideEvenOdd(outline, p))
        return true;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const Pt a{static_cast<double>(outline[i].x), static_cast<double>(outline[i].y)};
        const Pt b{static_cast<double>(outline[i + 1].x), static_cast<double>(outline[i + 1].y)};
        if (SegmentMeetsBox(a, b, p.x - hx, p.y - hy, p.x + hx, p.y + hy))
            return true;
    }
    return false;
}

std::vector<CPoint> Closed(std::vector<CPoint> ring)
{
    ring.push_back(ring.front());
    return ring;
}

struct Shape {
    const char* what;
    std::vector<CPoint> outline; // closed, tenths of a millimetre
};

// The halves of a box, in tenths of a millimetre.
struct Box {
    int hx, hy;
};

// Each shape grown by each box holds exactly the points whose box reaches the shape's area.
void ExpectGrowthHoldsThePointsItsBoxReaches(const std::vector<Shape>& shapes, const std::vector<Box>& boxes)
{
    for (const Shape& s : shapes)
        for (const Box& box : boxes) {
            SCOPED_TRACE(std::string(s.what) + " by " + std::to_string(box.hx) + " x " + std::to_string(box.hy));
            const std::vector<CPoint> grown = GrowOutlineByBox(s.outline, box.hx, box.hy);
            ASSERT_GE(grown.size(), 4u);
            EXPECT_EQ(grown.front(), grown.back());
            int x0 = grown[0].x, y0 = grown[0].y, x1 = x0, y1 = y0;
            for (const CPoint& p : grown) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            // Sample points off the grid; within a tenth of the boundary (the crossings are
            // rounded to the grid) either answer holds.
            int wrong = 0;
            for (double y = y0 - 20.5; y <= y1 + 20.5; y += 5)
                for (double x = x0 - 20.5; x <= x1 + 20.5; x += 5) {
                    const bool surely = BoxReaches(s.outline, {x, y}, box.hx - 1.0, box.hy - 1.0);
                    const bool maybe = BoxReaches(s.outline, {x, y}, box.hx + 1.0, box.hy + 1.0);
                    const bool in = InsideEvenOdd(grown, {x, y});
                    if ((surely && !in) || (!maybe && in))
                        ++wrong;
                }
            EXPECT_EQ(wrong, 0);
        }
}

} // namespace growth_test

TEST(OutlineGrowth, TheGrownOutlineHoldsExactlyThePointsWhoseBoxReachesTheOutline)
{
    using namespace growth_test;
    const std::vector<Shape> shapes = {
        {"trapezoid", Closed({{0, 0}, {1000, 0}, {800, 500}, {200, 500}})},
        {"notched 100 x 60, a 40 x 30 notch from the top, clockwise",
         Closed({{0, 0}, {0, 600}, {300, 600}, {300, 300}, {700, 300}, {700, 600}, {1000, 600}, {1000, 0}})},
        {"a narrow slot the growth closes", Closed({{0, 0}, {400, 0}, {400, 300}, {210, 300}, {210, 100},
                                                    {190, 100}, {190, 300}, {0, 300}})},
        {"a comb of sloped teeth", Closed({{0, 0}, {600, 0}, {600, 200}, {550, 400}, {500, 200}, {450, 400},
                                           {400, 200}, {350, 400}, {300, 200}, {250, 400}, {200, 200},
                                           {150, 400}, {100, 200}, {50, 400}, {0, 200}})},
        {"a sharp sloped spike", Closed({{0, 0}, {600, 0}, {600, 100}, {340, 100}, {320, 600}, {300, 100}, {0, 100}})},
        {"lines crossing at a corner", Closed({{0, 0}, {1020, 0}, {1000, -20}, {1000, 500}, {0, 500}})},
    };
    ExpectGrowthHoldsThePointsItsBoxReaches(shapes, {{15, 15}, {5, 15}, {25, 0}, {0, 25}, {40, 7}});
}

TEST(OutlineGrowth, NothingToGrowGivesNothing)
{
    using growth_test::Closed;
    const std::vector<CPoint> square = Closed({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(GrowOutlineByBox(square, 0, 0).empty());
    EXPECT_TRUE(GrowOutlineByBox(square, -1, 5).empty());
    EXPECT_TRUE(GrowOutlineByBox({{0, 0}, {0, 10}, {0, 20}}, 5, 5).empty()); // no area
    EXPECT_TRUE(GrowOutlineByBox({{0, 0}, {10, 0}}, 5, 5).empty());
    EXPECT_TRUE(GrowOutlineByBox({{0, 0}, {1 << 30, 0}, {0, 10}}, 5, 5).empty()); // beyond the grid
    // A square grows to the square of its box, traced counter-clockwise from its lowest corner.
    const std::vector<CPoint> grown = GrowOutlineByBox(square, 3, 2);
    EXPECT_EQ(grown, (std::vector<CPoint>{{-3, -2}, {13, -2}, {13, 12}, {-3, 12}, {-3, -2}}));
}


// Outlines that meet themselves, outlines at the grid's limit and outlines too detailed to grow.
namespace growth_test {

// The points of the path turned by `turn` radians about the origin and, when `mirror` is set,
// mirrored in the y axis (which traces it the other way round).
std::vector<FloatPoint> Placed(const std::vector<FloatPoint>& path, float turn, bool mirror)
{
    std::vector<FloatPoint> out;
    for (const FloatPoint& p : path) {
        const float x = mirror ? -p.x : p.x;
        out.push_back({x * std::cos(turn) - p.y * std::sin(turn), x * std::sin(turn) + p.y * std::cos(turn)});
    }
    return out;
}

// The tall L: 60 wide at its foot and 900 high (tenths), its long outer side a fine wave of 9,000
// points 1 mm apart, 9,005 points in all; turned by quarters and mirrored.
std::vector<CPoint> TallL(int quarters, bool mirror)
{
    std::vector<CPoint> path{{0, 0}, {6000, 0}, {6000, 1000}, {1000, 1000}, {1000, 90000}};
    for (int i = 0; i < 9000; ++i)
        path.push_back({i % 2 == 0 ? 0 : 3, 90000 - 10 * i});
    for (CPoint& p : path) {
        if (mirror)
            p.x = -p.x;
        for (int q = 0; q < quarters; ++q)
            p = {-p.y, p.x};
    }
    return path;
}

} // namespace growth_test

TEST(OutlineGrowth, OutlinesThatMeetThemselvesGrowAroundAllTheyEncloseAndEveryPointOfThem)
{
    using namespace growth_test;
    const std::vector<Shape> shapes = {
        {"a figure eight of two equal lobes (its signed area sums to zero)",
         Closed({{0, 0}, {400, 400}, {400, 0}, {0, 400}})},
        {"a figure eight of unequal lobes", Closed({{0, 0}, {300, 300}, {500, 0}, {500, 600}, {300, 300}, {0, 400}})},
        {"a rectangle with a spike out and back along one line",
         Closed({{0, 0}, {500, 0}, {500, 150}, {1000, 150}, {500, 150}, {500, 300}, {0, 300}})},
        {"a sloped spike from a corner, clockwise", Closed({{0, 0}, {0, 300}, {500, 300}, {800, 700}, {500, 300},
                                                             {500, 0}})},
        {"a spike where the outline closes", {{1000, 150}, {500, 150}, {500, 300}, {0, 300}, {0, 0}, {500, 0},
                                              {500, 150}, {1000, 150}}},
    };
    ExpectGrowthHoldsThePointsItsBoxReaches(shapes, {{20, 20}, {20, 10}, {0, 25}});
}

// Random outlines that meet themselves: spikes of no width out and back from one corner (two to
// five of them, the outline starting at the corner or at a tip, alone or from a polygon's corner),
// spikes from the middle of a polygon's sides, and figure eights and stars whose sides cross. Grown
// by random halves (a square box now and then), every point of the outline (each
// corner and points along each side) lies at least the halves inside the grown outline: its box
// of those halves meets no side of the grown outline, which holds it. And every corner of the
// grown outline lies within the halves of some side of the outline: the growth is no larger.
TEST(OutlineGrowth, EveryPointOfARandomOutlineThatMeetsItselfLiesTheHalvesInside)
{
    using namespace growth_test;
    std::mt19937 rng(144);
    auto uniform = [&rng](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    auto polygon = [&](int n, int radius, CPoint centre) {
        std::vector<CPoint> corners;
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * (i + uniform(10, 90) / 100.0) / n;
            const double r = uniform(radius / 4, radius);
            corners.push_back({centre.x + static_cast<int>(std::lround(r * std::cos(a))),
                               centre.y + static_cast<int>(std::lround(r * std::sin(a)))});
        }
        return corners;
    };
    auto randomWay = [&](int length) {
        // Along an axis, at 45 degrees or at any slope.
        switch (uniform(0, 3)) {
        case 0:
            return CPoint{uniform(0, 1) ? length : -length, 0};
        case 1:
            return CPoint{0, uniform(0, 1) ? length : -length};
        case 2:
            return CPoint{uniform(0, 1) ? length : -length, uniform(0, 1) ? length : -length};
        default: {
            const double a = uniform(0, 359999) / 1000.0 * 3.141592653589793 / 180.0;
            return CPoint{static_cast<int>(std::lround(length * std::cos(a))),
                          static_cast<int>(std::lround(length * std::sin(a)))};
        }
        }
    };
    // Spikes out and back from `at`, appended to the outline.
    auto spikesFrom = [&](std::vector<CPoint>& outline, CPoint at, int count) {
        for (int k = 0; k < count; ++k) {
            const CPoint way = randomWay(uniform(5, 30000));
            outline.push_back({at.x + way.x, at.y + way.y});
            outline.push_back(at);
        }
    };
    int grown = 0;
    for (int shape = 0; shape < 3000; ++shape) {
        std::vector<CPoint> outline;
        const int family = shape % 5;
        const char* what = "";
        if (family == 0) {
            what = "spikes from one corner";
            const CPoint corner{uniform(-5000, 5000), uniform(-5000, 5000)};
            outline.push_back(corner);
            spikesFrom(outline, corner, uniform(2, 5));
            outline.pop_back();
        } else if (family == 1) {
            what = "spikes from one corner, the outline starting at a tip";
            const CPoint corner{uniform(-5000, 5000), uniform(-5000, 5000)};
            outline.push_back(corner);
            spikesFrom(outline, corner, uniform(2, 5));
            outline.pop_back();
            std::rotate(outline.begin(), outline.begin() + 1 + 2 * uniform(0, static_cast<int>(outline.size() / 2) - 1),
                        outline.end());
        } else if (family == 2) {
            what = "a polygon with spikes from a corner";
            const std::vector<CPoint> corners = polygon(uniform(3, 7), uniform(200, 5000), {0, 0});
            const size_t at = static_cast<size_t>(uniform(0, static_cast<int>(corners.size()) - 1));
            for (size_t i = 0; i < corners.size(); ++i) {
                outline.push_back(corners[i]);
                if (i == at)
                    spikesFrom(outline, corners[i], uniform(1, 4));
            }
        } else if (family == 3) {
            what = "a polygon with spikes from its sides";
            const std::vector<CPoint> corners = polygon(uniform(3, 7), uniform(200, 5000), {0, 0});
            for (size_t i = 0; i < corners.size(); ++i) {
                const CPoint a = corners[i], b = corners[(i + 1) % corners.size()];
                outline.push_back(a);
                if (uniform(0, 1))
                    spikesFrom(outline, {(a.x + b.x) / 2, (a.y + b.y) / 2}, uniform(1, 3));
            }
        } else {
            what = "a figure eight or a star whose sides cross";
            const int n = uniform(4, 9);
            const std::vector<CPoint> corners = polygon(n, uniform(200, 5000), {0, 0});
            // Visited in a shuffled order, so that sides cross; a spike now and then.
            std::vector<size_t> order(corners.size());
            std::iota(order.begin(), order.end(), size_t{0});
            std::shuffle(order.begin(), order.end(), rng);
            for (size_t i : order) {
                outline.push_back(corners[i]);
                if (uniform(0, 3) == 0)
                    spikesFrom(outline, corners[i], 1);
            }
        }
        outline.push_back(outline.front());
        const int hx = uniform(1, 60), hy = uniform(0, 3) == 0 ? hx : uniform(1, 60);
        SCOPED_TRACE(std::string(what) + ", shape " + std::to_string(shape) + " by " + std::to_string(hx) + " x " +
                     std::to_string(hy));
        const std::vector<CPoint> ring = GrowOutlineByBox(outline, hx, hy);
        // An outline with all its points on one line encloses nothing and grows to nothing.
        bool line = true;
        for (const CPoint& p : outline)
            line = line && static_cast<long long>(outline[1].x - outline[0].x) * (p.y - outline[0].y) ==
                               static_cast<long long>(outline[1].y - outline[0].y) * (p.x - outline[0].x);
        if (line)
            continue;
        ASSERT_GE(ring.size(), 4u);
        ++grown;
        // The grown corners are rounded to the grid: within one of the halves.
        const double ix = std::max(0.0, hx - 1.0), iy = std::max(0.0, hy - 1.0);
        int outside = 0;
        for (size_t i = 0; i + 1 < outline.size(); ++i) {
            const growth_test::Pt a{static_cast<double>(outline[i].x), static_cast<double>(outline[i].y)};
            const growth_test::Pt b{static_cast<double>(outline[i + 1].x), static_cast<double>(outline[i + 1].y)};
            for (int k = 0; k < 8; ++k) {
                const double t = k / 8.0;
                // Off the grid by a little, so that no point lies on a side of the grown outline.
                const growth_test::Pt p{a.x + t * (b.x - a.x) + 0.013, a.y + t * (b.y - a.y) + 0.011};
                bool in = InsideEvenOdd(ring, p);
                for (size_t j = 0; in && j + 1 < ring.size(); ++j)
                    in = !SegmentMeetsBox({static_cast<double>(ring[j].x), static_cast<double>(ring[j].y)},
                                          {static_cast<double>(ring[j + 1].x), static_cast<double>(ring[j + 1].y)},
                                          p.x - ix, p.y - iy, p.x + ix, p.y + iy);
                if (!in && ++outside <= 3)
                    ADD_FAILURE() << "(" << p.x << ", " << p.y << ") of side " << i << " lies outside";
            }
        }
        EXPECT_EQ(outside, 0);
        for (const CPoint& c : ring) {
            bool near = false;
            for (size_t i = 0; !near && i + 1 < outline.size(); ++i)
                near = SegmentMeetsBox({static_cast<double>(outline[i].x), static_cast<double>(outline[i].y)},
                                       {static_cast<double>(outline[i + 1].x), static_cast<double>(outline[i + 1].y)},
                                       c.x - hx - 1.0, c.y - hy - 1.0, c.x + hx + 1.0, c.y + hy + 1.0);
            EXPECT_TRUE(near) << "grown corner (" << c.x << ", " << c.y << ")";
        }
    }
    EXPECT_GT(grown, 2500);
}

TEST(OutlineGrowth, AnOutlineAtTheGridsLimitWoundOnItselfGrowsExactly)
{
    // A square 2^27 tenths across wound 512 times: its signed area sums to 2^64, past any 64-bit
    // integer.
    const int r = 1 << 26;
    std::vector<CPoint> wound;
    for (int lap = 0; lap < 512; ++lap)
        for (const CPoint& p : {CPoint{-r, -r}, CPoint{r, -r}, CPoint{r, r}, CPoint{-r, r}})
            wound.push_back(p);
    EXPECT_EQ(GrowOutlineByBox(wound, 20, 10),
              (std::vector<CPoint>{{-r - 20, -r - 10}, {r + 20, -r - 10}, {r + 20, r + 10}, {-r - 20, r + 10},
                                   {-r - 20, -r - 10}}));
    // The grid's own limit, grown by as much again, wound the other way.
    const int m = CRgn::kMaxCoord;
    std::vector<CPoint> limit;
    for (int lap = 0; lap < 3; ++lap)
        for (const CPoint& p : {CPoint{-m, -m}, CPoint{-m, m}, CPoint{m, m}, CPoint{m, -m}})
            limit.push_back(p);
    EXPECT_EQ(GrowOutlineByBox(limit, m, 1),
              (std::vector<CPoint>{{-2 * m, -m - 1}, {2 * m, -m - 1}, {2 * m, m + 1}, {-2 * m, m + 1},
                                   {-2 * m, -m - 1}}));
}

TEST(OutlineGrowth, AFineTallPieceGrowsInEveryTurnAndADamagedOutlineTakesItsBoxBeforeTheWork)
{
    using namespace growth_test;
    // The tall L in each of its turns and mirrored, at a spacing of 3 x 1 and 10 x 4: grown, not
    // boxed. A point in the bend of the L within the growth lies inside, one beyond it outside.
    auto placed = [](CPoint p, int quarters, bool mirror) {
        if (mirror)
            p.x = -p.x;
        for (int q = 0; q < quarters; ++q)
            p = {-p.y, p.x};
        return growth_test::Pt{p.x + 0.5, p.y + 0.5};
    };
    for (int quarters = 0; quarters < 4; ++quarters)
        for (const bool mirror : {false, true})
            for (const auto& [hx, hy] : {std::pair{15, 5}, std::pair{50, 20}}) {
                SCOPED_TRACE(std::to_string(quarters) + " quarters" + (mirror ? ", mirrored" : "") + " by " +
                             std::to_string(hx) + " x " + std::to_string(hy));
                OutlineGrowthWork work;
                const std::vector<CPoint> grown = GrowOutlineByBox(TallL(quarters, mirror), hx, hy, &work);
                EXPECT_FALSE(work.tookBox);
                // The growth keeps to the grid's axes whatever the turn.
                const int least = std::min(hx, hy) - 2, most = std::max(hx, hy) + 2;
                EXPECT_TRUE(InsideEvenOdd(grown, placed({1000 + least, 1000 + least}, quarters, mirror)));
                EXPECT_FALSE(InsideEvenOdd(grown, placed({1000 + most, 1000 + most}, quarters, mirror)));
            }

    // Outlines only a damaged piece has take their grown box, decided on counts before a single
    // pair of edges is tested: 3,000 chords of a circle each crossing nearly every other, and an
    // outline of more than 20,000 points.
    std::vector<CPoint> star, many;
    for (int i = 0; i < 3000; ++i) {
        const double t = 3.141592653589793 * i * (1.0 - 1.0 / 3000);
        star.emplace_back(static_cast<int>(std::lround(5000 * std::cos(t))),
                          static_cast<int>(std::lround(5000 * std::sin(t))));
    }
    for (int i = 0; i < 20001; ++i) {
        const double t = 2 * 3.141592653589793 * i / 20001;
        many.emplace_back(static_cast<int>(std::lround(40000 * std::cos(t))),
                          static_cast<int>(std::lround(40000 * std::sin(t))));
    }
    for (const auto* outline : {&star, &many}) {
        OutlineGrowthWork work;
        const std::vector<CPoint> grown = GrowOutlineByBox(*outline, 15, 5, &work);
        EXPECT_TRUE(work.tookBox);
        EXPECT_EQ(work.tested, 0);
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (const CPoint& p : *outline) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        EXPECT_EQ(grown, (std::vector<CPoint>{{x0 - 15, y0 - 5}, {x1 + 15, y0 - 5}, {x1 + 15, y1 + 5},
                                              {x0 - 15, y1 + 5}, {x0 - 15, y0 - 5}}));
    }
}

TEST(CutPieceRegion, TheSpacingGrowsAroundASpikeAndAFigureEightOfTheCuttingOutline)
{
    using growth_test::Placed;
    // A 50 x 30 piece with a 50 mm spike out and back along one line (as the 0.1 mm grid makes of a
    // near-reversal), and a figure eight of two equal lobes; turned and mirrored, at a spacing of
    // 4 x 4 and 4 x 2. The region holds every point within half the spacing of the spike's tip (of
    // a lobe's far corner) along x and along y at once, and none a little beyond.
    struct Shape {
        const char* what;
        std::vector<FloatPoint> path;
        FloatPoint tip, out; // the point and the way it points
    };
    const Shape shapes[] = {
        {"a spike from a side",
         {{0, 0}, {50, 0}, {50, 15}, {100, 15}, {50, 15}, {50, 30}, {0, 30}, {0, 0}},
         {100, 15},
         {1, 0}},
        {"a sloped spike from the top",
         {{0, 0}, {50, 0}, {50, 30}, {25, 30}, {55, 70}, {25, 30}, {0, 30}, {0, 0}},
         {55, 70},
         {0.6f, 0.8f}},
        {"a spike from a corner", {{0, 0}, {50, 0}, {50, 30}, {85, 65}, {50, 30}, {0, 30}, {0, 0}}, {85, 65}, {1, 1}},
        {"a figure eight", {{0, 0}, {40, 40}, {40, 0}, {0, 40}, {0, 0}}, {0, 0}, {-1, -1}},
    };
    const struct {
        float turn;
        bool mirror;
    } placings[] = {{0, false}, {0.7f, false}, {kHalfPi, false}, {0, true}, {2.5f, true}};
    const struct {
        int sx, sy;
    } spacings[] = {{4, 4}, {4, 2}};
    auto sign = [](float v) { return v < -1e-3f ? -1.0f : 1.0f; };
    for (const Shape& s : shapes)
        for (const auto& placing : placings)
            for (const auto& spacing : spacings) {
                SCOPED_TRACE(std::string(s.what) + " turned " + std::to_string(placing.turn) +
                             (placing.mirror ? ", mirrored" : "") + " at " + std::to_string(spacing.sx) + " x " +
                             std::to_string(spacing.sy));
                auto cut = CutPath(Placed(s.path, placing.turn, placing.mirror));
                cut->m_info.SetInt(CutPieceInfo::kSpacingX, spacing.sx);
                cut->m_info.SetInt(CutPieceInfo::kSpacingY, spacing.sy);
                const FloatPoint tip = Placed({s.tip}, placing.turn, placing.mirror)[0];
                const FloatPoint way = Placed({s.out}, placing.turn, placing.mirror)[0];
                const float hx = 0.5f * static_cast<float>(spacing.sx), hy = 0.5f * static_cast<float>(spacing.sy);
                for (const float dx : {-1.0f, 1.0f})
                    for (const float dy : {-1.0f, 1.0f})
                        EXPECT_EQ(cut->ContainsPoint(tip.x + dx * (hx - 0.25f), tip.y + dy * (hy - 0.25f), 0),
                                  cut.get())
                            << dx << ", " << dy;
                EXPECT_EQ(cut->ContainsPoint(tip.x + sign(way.x) * (hx + 0.3f), tip.y + sign(way.y) * (hy + 0.3f), 0),
                          nullptr);
            }
}
