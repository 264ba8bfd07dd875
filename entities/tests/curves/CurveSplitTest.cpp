// Splitting curves at points, joining the pieces back, trimming away the picked piece and keeping
// the pieces on one side of a cutter.
#include "CurveTestSupport.h"
#include "RecordTestSupport.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// A drawn curve with set end tangents and one segment of another scale.
std::unique_ptr<CDrawCurve> Shaped(float scale = 1.0f)
{
    auto curve = CurveThrough({{0, 0}, {40, 30}, {90, 20}, {130, 60}, {180, 50}, {220, 80}});
    curve->m_tangents[0] = {1, 0.5f};
    curve->m_tangents[5] = {0.6f, 1};
    curve->m_segments[2].scale = scale;
    curve->m_bTangentsFixed = 0;
    curve->m_bComputed = 0;
    curve->RecomputeSpline();
    return curve;
}

// The largest distance of points sampled along piece from the curve (as a dense polyline).
double Deviation(const CDrawCurve& curve, const CDrawCurve& piece)
{
    std::vector<FloatPoint> dense;
    const int n = curve.GetPointCount();
    for (int k = 0; k <= (n - 1) * 2000; ++k)
        dense.push_back(CurvePointAt(curve, k / 2000.0f));
    double worst = 0.0;
    const int m = piece.GetPointCount();
    for (int k = 0; k <= (m - 1) * 20; ++k) {
        const FloatPoint p = CurvePointAt(piece, k / 20.0f);
        double best = DBL_MAX;
        for (const FloatPoint& q : dense)
            best = std::min(best, std::hypot(static_cast<double>(p.x) - q.x, static_cast<double>(p.y) - q.y));
        worst = std::max(worst, best);
    }
    return worst;
}

CDrawCurve* Child(const CDrawComposite& out, int i)
{
    return dynamic_cast<CDrawCurve*>(out.GetChild(i));
}

CPointList CutPoints(std::initializer_list<FloatPoint> points)
{
    CPointList list;
    for (const FloatPoint& p : points)
        list.AddPointIfApart(p.x, p.y, 0.0f);
    return list;
}

} // namespace

TEST(CurveSplitTest, PiecesRunAlongTheCurveAndJoinBackIntoIt)
{
    for (const float scale : {1.0f, 0.8f}) {
        SCOPED_TRACE(scale);
        const auto curve = Shaped(scale);
        // One cut inside the segment of the other scale, one inside the last segment.
        const CPointList cuts = CutPoints({CurvePointAt(*curve, 2.4f), CurvePointAt(*curve, 4.5f)});
        CDrawComposite out;
        ASSERT_TRUE(curve->SplitAtPoints(&cuts, &out));
        ASSERT_EQ(out.GetChildCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(Deviation(*curve, *Child(out, i)), 0.05) << i;
            ExpectRoundTrip(*Child(out, i));
        }
        EXPECT_EQ(Child(out, 0)->GetPointCount(), 4);
        EXPECT_EQ(Child(out, 1)->GetPointCount(), 4);

        // The pieces join back into the curve. Where the curve's scale is 1.0 the cut nodes go
        // and the curve is as it was; elsewhere the junction test does not see the junction as
        // smooth, and the cut node stays on the curve.
        CDrawCurve joined(*Child(out, 0));
        ASSERT_TRUE(joined.MergeWith(Child(out, 1)));
        ASSERT_TRUE(joined.MergeWith(Child(out, 2)));
        ExpectRoundTrip(joined);
        if (scale != 1.0f) {
            EXPECT_EQ(joined.GetPointCount(), curve->GetPointCount() + 1);
            EXPECT_LT(Deviation(*curve, joined), 0.05);
            continue;
        }
        ASSERT_EQ(joined.GetPointCount(), curve->GetPointCount());
        for (int i = 0; i < curve->GetPointCount(); ++i) {
            EXPECT_NEAR(joined.m_points[i].x, curve->m_points[i].x, 1e-3) << i;
            EXPECT_NEAR(joined.m_points[i].y, curve->m_points[i].y, 1e-3) << i;
        }
        for (float t = 0.0f; t <= 5.0f; t += 0.1f) {
            const FloatPoint a = CurvePointAt(joined, t), b = CurvePointAt(*curve, t);
            EXPECT_NEAR(a.x, b.x, 0.02) << t;
            EXPECT_NEAR(a.y, b.y, 0.02) << t;
        }
    }
}

TEST(CurveSplitTest, WhereTheCutsFall)
{
    const auto curve = Shaped();
    // Along segment 4 from node 4: a point 0.6 of chord parameter on.
    const CurveSegment& s4 = curve->GetSegment(4);
    const float past4 = static_cast<float>(4.0 + 0.6 / s4.length);
    const FloatPoint a = CurvePointAt(*curve, 1.5f);
    // A point 0.8 from a, along the curve.
    const FloatPoint near = CurvePointAt(*curve, 1.5f + 0.8f / curve->GetSegment(1).length);
    struct Case {
        const char* name;
        std::vector<FloatPoint> cuts;
        int pieces;
        int firstNodes; // nodes of the first piece
        FloatPoint firstEnd;
        double deviation; // how far the pieces may stray from the curve
    };
    const std::vector<Case> cases = {
        {"next to the start: the whole curve", {CurvePointAt(*curve, 0.005f)}, 1, 6, curve->m_points[5], 0.0},
        // A snapped cut keeps its point but cuts at the node: the end segments bend a little.
        {"snapped up to node 3", {CurvePointAt(*curve, 2.996f)}, 2, 4, CurvePointAt(*curve, 2.996f), 0.1},
        {"snapped down to node 3", {CurvePointAt(*curve, 3.004f)}, 2, 4, CurvePointAt(*curve, 3.004f), 0.1},
        {"just past node 4: it replaces the node",
         {CurvePointAt(*curve, past4)},
         2,
         5,
         CurvePointAt(*curve, past4),
         0.25},
        {"a repeat within 1.0 is passed over", {a, near}, 2, 3, a, 0.05},
        {"not when another cut comes between", {a, CurvePointAt(*curve, 3.5f), near}, 4, 3, a, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPointList cuts;
        for (const FloatPoint& p : c.cuts)
            cuts.AddPointIfApart(p.x, p.y, 0.0f);
        CDrawComposite out;
        ASSERT_TRUE(curve->SplitAtPoints(&cuts, &out));
        ASSERT_EQ(out.GetChildCount(), c.pieces);
        const CDrawCurve& first = *Child(out, 0);
        ASSERT_EQ(first.GetPointCount(), c.firstNodes);
        EXPECT_EQ(first.m_points[c.firstNodes - 1].x, c.firstEnd.x);
        EXPECT_EQ(first.m_points[c.firstNodes - 1].y, c.firstEnd.y);
        for (int i = 0; i < out.GetChildCount(); ++i)
            EXPECT_LE(Deviation(*curve, *Child(out, i)), c.deviation) << i;
    }

    // An empty list splits nothing; a closed curve without a cut inside gives nothing.
    CDrawComposite out;
    CPointList none;
    EXPECT_FALSE(curve->SplitAtPoints(&none, &out));
    auto ring = CircleCurve(0, 0, 50, 8);
    const CPointList atStart = CutPoints({{50, 0}});
    EXPECT_TRUE(ring->SplitAtPoints(&atStart, &out));
    EXPECT_EQ(out.GetChildCount(), 0);
}

TEST(CurveSplitTest, PiecesTakeTheIndexAndLinksButNotThePen)
{
    auto curve = Shaped();
    curve->m_nIndex = 17;
    curve->m_bLinked = 1;
    curve->m_linkIds = {4, 9};
    curve->m_crColor = RGB(255, 0, 0);
    curve->m_nLineStyle = 2;
    CDrawComposite out;
    const CPointList cuts = CutPoints({CurvePointAt(*curve, 2.5f)});
    ASSERT_TRUE(curve->SplitAtPoints(&cuts, &out));
    ASSERT_EQ(out.GetChildCount(), 2);
    const CDrawCurve fresh;
    for (int i = 0; i < 2; ++i) {
        const CDrawCurve& piece = *Child(out, i);
        EXPECT_EQ(piece.m_nIndex, 17);
        EXPECT_EQ(piece.m_bLinked, 1);
        EXPECT_EQ(piece.m_linkIds, (std::vector<int32_t>{4, 9}));
        EXPECT_EQ(piece.m_crColor, fresh.m_crColor);
        EXPECT_EQ(piece.m_nLineStyle, fresh.m_nLineStyle);
    }
    // The whole-curve copy keeps everything.
    CDrawComposite whole;
    const CPointList atEnd = CutPoints({curve->m_points[5]});
    ASSERT_TRUE(curve->SplitAtPoints(&atEnd, &whole));
    ASSERT_EQ(whole.GetChildCount(), 1);
    EXPECT_EQ(Child(whole, 0)->m_crColor, RGB(255, 0, 0));
}

TEST(CurveSplitTest, OffsetPiecesCarryTheOffsetOnFromPieceToPiece)
{
    auto curve = Shaped();
    ASSERT_TRUE(curve->OffsetParallel(2.0f, 6.0f, 0, 0));
    CDrawCurve plain(*Shaped());
    // Cut where the displayed curve passes.
    const CPointList cuts = CutPoints({CurvePointAt(*curve, 1.5f), CurvePointAt(*curve, 3.5f)});
    CDrawComposite out;
    ASSERT_TRUE(curve->SplitAtPoints(&cuts, &out));
    ASSERT_EQ(out.GetChildCount(), 3);
    EXPECT_FLOAT_EQ(Child(out, 0)->m_fOffsetStart, 2.0f);
    EXPECT_FLOAT_EQ(Child(out, 0)->m_fOffsetEnd, Child(out, 1)->m_fOffsetStart);
    EXPECT_FLOAT_EQ(Child(out, 1)->m_fOffsetEnd, Child(out, 2)->m_fOffsetStart);
    EXPECT_NEAR(Child(out, 2)->m_fOffsetEnd, 6.0f, 1e-4);
    EXPECT_LT(Child(out, 0)->m_fOffsetEnd, Child(out, 1)->m_fOffsetEnd);
    for (int i = 0; i < 3; ++i) {
        CDrawCurve piece(*Child(out, i));
        EXPECT_TRUE(piece.m_bOffsetMode);
        ExpectRoundTrip(piece);
        // The nodes are points of the spline itself.
        piece.OffsetParallel(-piece.m_fOffsetStart, -piece.m_fOffsetEnd, 0, 0);
        EXPECT_LT(Deviation(plain, piece), 0.05) << i;
    }
}

TEST(CurveSplitTest, KeepingOneEndMakesTheSamePieceAsTheWholeSplit)
{
    auto offset = Shaped();
    ASSERT_TRUE(offset->OffsetParallel(2.0f, 6.0f, 0, 0));
    auto plain = Shaped();
    for (const CDrawCurve* curve : {plain.get(), offset.get()}) {
        const CPointList cuts =
            CutPoints({CurvePointAt(*curve, 3.5f), CurvePointAt(*curve, 1.5f), CurvePointAt(*curve, 0.001f)});
        CDrawComposite all;
        ASSERT_TRUE(curve->SplitAtPoints(&cuts, &all));
        ASSERT_EQ(all.GetChildCount(), 3);
        for (bool last : {false, true}) {
            SCOPED_TRACE(last);
            CDrawComposite one;
            EXPECT_TRUE(curve->SplitKeepingEnd(&cuts, last, &one));
            ASSERT_EQ(one.GetChildCount(), 1);
            CDrawObj* expected = all.GetChild(last ? 2 : 0);
            EXPECT_EQ(Record(*one.GetChild(0)), Record(*expected));
        }
    }
    // Without a cut inside, the whole curve either way.
    const CPointList ends = CutPoints({CurvePointAt(*plain, 0.0f)});
    CDrawComposite whole;
    EXPECT_TRUE(plain->SplitKeepingEnd(&ends, true, &whole));
    ASSERT_EQ(whole.GetChildCount(), 1);
    EXPECT_EQ(Record(*whole.GetChild(0)), Record(*plain));
}

TEST(CurveSplitTest, TrimRemovesExactlyThePickedPiece)
{
    const auto curve = Shaped();
    const FloatPoint c1 = CurvePointAt(*curve, 1.5f), c2 = CurvePointAt(*curve, 3.5f);
    struct Case {
        const char* name;
        float pick;
        std::vector<std::pair<float, float>> kept; // parameter spans of the pieces made
    };
    const std::vector<Case> cases = {
        // Only the cuts next to the pick cut.
        {"before the first cut", 0.7f, {{1.5f, 5.0f}}},
        {"between the cuts", 2.2f, {{0.0f, 1.5f}, {3.5f, 5.0f}}},
        {"after the last cut", 4.2f, {{0.0f, 3.5f}}},
        {"exactly on the last cut: counts as after it", 3.5f, {{0.0f, 3.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Given in the other order, with the first repeated where two boundaries meet there.
        const CPointList cuts = CutPoints({c2, c1, c1});
        CDrawComposite out;
        CCountedPoint::Live() = 0;
        out.AddChild(new CCountedPoint(1, 1)); // held by the caller before the trim
        const FloatPoint pick = CurvePointAt(*curve, c.pick);
        ASSERT_TRUE(curve->Trim(pick.x, pick.y, &cuts, &out));
        ASSERT_EQ(out.GetChildCount(), 1 + static_cast<int>(c.kept.size()));
        EXPECT_NE(dynamic_cast<CCountedPoint*>(out.GetChild(0)), nullptr);
        for (size_t k = 0; k < c.kept.size(); ++k) {
            const CDrawCurve& piece = *Child(out, static_cast<int>(k) + 1);
            const FloatPoint s = CurvePointAt(*curve, c.kept[k].first), e = CurvePointAt(*curve, c.kept[k].second);
            EXPECT_NEAR(piece.m_points[0].x, s.x, 0.01) << k;
            EXPECT_NEAR(piece.m_points[piece.GetPointCount() - 1].x, e.x, 0.01) << k;
            EXPECT_NEAR(piece.m_points[piece.GetPointCount() - 1].y, e.y, 0.01) << k;
        }
    }

    CDrawComposite out;
    const FloatPoint pick = CurvePointAt(*curve, 2.0f);
    // No cut inside the curve, a pick off the curve: nothing.
    const CPointList ends = CutPoints({curve->m_points[0], curve->m_points[5], {500, 500}});
    EXPECT_FALSE(curve->Trim(pick.x, pick.y, &ends, &out));
    const CPointList cuts = CutPoints({c1});
    EXPECT_FALSE(curve->Trim(pick.x + 30, pick.y - 30, &cuts, &out));
    EXPECT_EQ(out.GetChildCount(), 0);
}

TEST(CurveSplitTest, TrimNeverRemovesAPieceTheCallerHolds)
{
    // The curve starts slowly (its start tangent is zero): a point 0.02 along lies within 1.0
    // of the start, so the split takes it for the start and makes no piece before it.
    const auto curve = CurveThrough({{0, 0}, {100, 40}, {200, 0}});
    const FloatPoint cut = CurvePointAt(*curve, 0.02f);
    ASSERT_LT(std::hypot(cut.x, cut.y), 1.0f);
    const CPointList cuts = CutPoints({cut});
    CDrawComposite out;
    CCountedPoint::Live() = 0;
    out.AddChild(new CCountedPoint(1, 1));
    out.AddChild(new CCountedPoint(2, 2));
    EXPECT_FALSE(curve->Trim(0.0f, 0.0f, &cuts, &out));
    EXPECT_EQ(out.GetChildCount(), 2);
    EXPECT_EQ(CCountedPoint::Live(), 2);
}

TEST(CurveSplitTest, TrimPickedPieceWithOneCut)
{
    const auto curve = Shaped();
    const CPointList cuts = CutPoints({CurvePointAt(*curve, 2.5f)});
    CDrawComposite out;
    const CDrawPoint before(CurvePointAt(*curve, 1.0f).x, CurvePointAt(*curve, 1.0f).y);
    ASSERT_TRUE(curve->TrimPickedPiece(&before, &cuts, &out));
    ASSERT_EQ(out.GetChildCount(), 1);
    EXPECT_NEAR(Child(out, 0)->m_points[0].x, CurvePointAt(*curve, 2.5f).x, 0.01);
    EXPECT_EQ(Child(out, 0)->m_points[Child(out, 0)->GetPointCount() - 1].x, curve->m_points[5].x);

    CDrawComposite none;
    const CDrawPoint off(300, 300);
    EXPECT_FALSE(curve->TrimPickedPiece(&off, &cuts, &none));
    EXPECT_EQ(none.GetChildCount(), 0);
}

TEST(CurveSplitTest, KeepSideWithoutCrossingAndBounds)
{
    const auto curve = Shaped();
    // A cutter below the whole curve: the curve lies on one side of it.
    const CDrawLine below(-50, -20, 300, -20);
    const int side = below.GetSideOf(curve.get());
    ASSERT_TRUE(side == 1 || side == -1);
    CDrawComposite out;
    EXPECT_TRUE(curve->KeepSideOf(&below, &out, side));
    ASSERT_EQ(out.GetChildCount(), 1);
    EXPECT_TRUE(Child(out, 0)->IsSameAs(curve.get()));
    EXPECT_FALSE(curve->KeepSideOf(&below, &out, -side));
    EXPECT_EQ(out.GetChildCount(), 1);

    const CDrawRect box = curve->GetBounds();
    EXPECT_TRUE(curve->IsNearBounds(box.GetPointX(0) - 0.05f, box.GetPointY(0)));
    EXPECT_FALSE(curve->IsNearBounds(box.GetPointX(0) - 0.2f, box.GetPointY(0)));
}

TEST(CurveSplitTest, KeepSideOfACrossingCutter)
{
    // An arch crossed twice by a horizontal cutter running +x: above it is side -1 (the line's
    // normal points to the right of its direction, -y).
    auto arch = CurveThrough({{0, 0}, {50, 40}, {100, 0}});
    const CDrawLine cutter(-10, 20, 110, 20);
    for (const int side : {-1, 1}) {
        SCOPED_TRACE(side);
        CDrawComposite out;
        CCountedPoint::Live() = 0;
        out.AddChild(new CCountedPoint(1, 1)); // below the cutter, held by the caller
        ASSERT_TRUE(arch->KeepSideOf(&cutter, &out, side));
        ASSERT_EQ(out.GetChildCount(), side == -1 ? 2 : 3);
        EXPECT_EQ(CCountedPoint::Live(), 1);
        for (int i = 1; i < out.GetChildCount(); ++i) {
            const CDrawCurve& piece = *Child(out, i);
            EXPECT_EQ(cutter.GetSideOf(&piece), side) << i;
            EXPECT_LT(Deviation(*arch, piece), 0.05) << i;
            ExpectRoundTrip(*Child(out, i));
        }
        if (side == -1) {
            const CDrawCurve& top = *Child(out, 1);
            EXPECT_NEAR(top.m_points[0].y, 20.0f, 0.05);
            EXPECT_NEAR(top.m_points[top.GetPointCount() - 1].y, 20.0f, 0.05);
        }
    }
}
