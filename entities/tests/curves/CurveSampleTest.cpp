// Curves as points and boxes: the samplers of one segment, the polyline of the whole curve, the
// bounds and the extreme point.
#include "CurveTestSupport.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// A straight two-node curve from (0, 0) along x: its chord and segment are length long.
// (Inserted, as appending refuses a node within 0.5 of the last.)
std::unique_ptr<CDrawCurve> Straight(float length)
{
    auto curve = std::make_unique<CDrawCurve>();
    curve->InsertNode(0, 0, 0);
    curve->InsertNode(1, length, 0);
    curve->RecomputeSpline();
    return curve;
}

} // namespace

TEST(CurveSampleTest, SampleSegmentStepsAndEnds)
{
    struct Case {
        float length;
        int steps;       // steps made for 20 asked
        double stepSize; // u between samples
    };
    for (const Case& c : {Case{10.0f, 20, 0.5}, Case{1.55f, 15, 0.1}, Case{1.0f, 10, 0.1}, Case{0.05f, 0, 0.1}}) {
        SCOPED_TRACE(c.length);
        auto curve = Straight(c.length);
        const CurveSegment& s = curve->m_segments[0];
        std::vector<FloatPoint> buffer(21, FloatPoint{-1, -1});
        int n = 20;
        EXPECT_EQ(curve->SampleSegment(0, buffer.data(), &n), 1);
        EXPECT_EQ(n, c.steps);
        // The ends are the nodes exactly; the samples lie at u = j · step between them.
        EXPECT_EQ(buffer[static_cast<size_t>(n)].x, c.length);
        if (n > 0) {
            EXPECT_EQ(buffer[0].x, 0.0f);
        }
        for (int j = 1; j < n; ++j)
            EXPECT_NEAR(buffer[static_cast<size_t>(j)].x, s.X(j * c.stepSize), 1e-4) << j;
        if (n + 1 < 21) {
            EXPECT_EQ(buffer[static_cast<size_t>(n) + 1].x, -1.0f) << "nothing written past the last point";
        }
    }
}

TEST(CurveSampleTest, FlattenSegmentMakesAnEvenNumberOfSteps)
{
    struct Case {
        float length;
        int steps;
    };
    for (const Case& c : {Case{10.0f, 12}, Case{100.0f, 22}}) {
        auto curve = Straight(c.length);
        int n = 20;
        const std::vector<FloatPoint> p = curve->FlattenSegment(0, &n);
        EXPECT_EQ(n, c.steps);
        ASSERT_EQ(p.size(), static_cast<size_t>(c.steps) + 1);
        EXPECT_EQ(p.back().x, c.length);
        EXPECT_NEAR(p[1].x, curve->m_segments[0].X(c.length / c.steps), 1e-4);
    }
    CDrawCurve invalid;
    int n = 20;
    EXPECT_TRUE(invalid.FlattenSegment(0, &n).empty());
    EXPECT_EQ(n, 20);
    auto curve = Straight(10);
    EXPECT_TRUE(curve->FlattenSegment(5, &n).empty()) << "an index that names no segment";
}

TEST(CurveSampleTest, CollectPointsPlainAndOffset)
{
    auto curve = Straight(5.5f);
    CPointList pts;
    curve->CollectPoints(1.0f, &pts, 0);
    ASSERT_EQ(pts.GetSize(), 8) << "node 0, six samples, node 1 again";
    EXPECT_EQ(pts[0].x, 0.0f);
    EXPECT_EQ(pts[7].x, 5.5f);
    EXPECT_NEAR(pts[6].x, 5.5f, 1e-4);

    // In offset mode the samples (20 steps of 0.275) are kept only 1.0 apart.
    curve->OffsetParallel(1, 1, 0, 0);
    CPointList offset;
    curve->CollectPoints(1.0f, &offset, 0);
    ASSERT_GE(offset.GetSize(), 5);
    for (int k = 1; k < offset.GetSize(); ++k)
        EXPECT_GE(std::hypot(offset[k].x - offset[k - 1].x, offset[k].y - offset[k - 1].y), 1.0f);
    EXPECT_NEAR(offset[0].y, -1.0f, 1e-4);

    // A spacing that is not positive would ask for endless points: nothing is collected. A tiny
    // one gives a bounded number.
    auto circle = CircleCurve(0, 0, 100, 12);
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        CPointList none;
        circle->CollectPoints(bad, &none, 0);
        EXPECT_TRUE(none.IsEmpty()) << bad;
    }
    CPointList many;
    circle->CollectPoints(1e-30f, &many, 0);
    EXPECT_LE(many.GetSize(), 12 * (CDrawCurve::kMaxSegmentSteps + 2) + 2);

    // A curve of many enormous segments (a damaged record) gives a bounded polyline as a whole.
    CDrawCurve huge;
    for (int k = 0; k < 400; ++k)
        huge.AppendNode(1e7f * static_cast<float>(k), 1e7f * static_cast<float>(k % 2), 1.0f, false);
    huge.RecomputeSpline();
    CPointList bounded;
    huge.CollectPoints(1.0f, &bounded, 0);
    EXPECT_LE(bounded.GetSize(), CDrawCurve::kMaxCollectedPoints + 2 * 400 + 2);
    EXPECT_GE(bounded.GetSize(), CDrawCurve::kMaxCollectedPoints / 2);
}

TEST(CurveSampleTest, BoundsHoldTheBulges)
{
    // An arch bulging above its three nodes.
    auto arch = CurveThrough({{0, 0}, {50, 40}, {100, 0}});
    const CDrawRect box = arch->GetBounds();
    double top = -1e9, left = 1e9;
    for (float t = 0; t <= 2.0f; t += 0.001f) {
        CDrawPoint p;
        arch->GetPointAt(t, &p);
        top = std::max(top, static_cast<double>(p.GetPointY(0)));
        left = std::min(left, static_cast<double>(p.GetPointX(0)));
    }
    EXPECT_NEAR(box.GetPointY(1), top, 0.01);
    EXPECT_NEAR(box.GetPointX(0), left, 0.01);
    EXPECT_EQ(box.GetPointY(0), 0.0f);

    // The circle's box is the circle's square.
    auto circle = CircleCurve(10, 20, 100, 12);
    const CDrawRect square = circle->GetBounds();
    EXPECT_NEAR(square.GetPointX(0), -90, 0.05);
    EXPECT_NEAR(square.GetPointY(1), 120, 0.05);

    // A single node: its own box. No nodes: a box that widens nothing it is merged into.
    auto one = CurveThrough({{5, 6}});
    EXPECT_EQ(one->GetBounds().GetPointX(0), 5.0f);
    EXPECT_EQ(one->GetBounds().GetPointY(1), 6.0f);
    CDrawCurve empty;
    const CDrawRect none = empty.GetBounds();
    EXPECT_EQ(none.GetPointX(0), FLT_MAX);
    EXPECT_EQ(none.GetPointX(1), -FLT_MAX);
    EXPECT_EQ(arch->GetSegmentBounds(7).GetPointX(0), FLT_MAX);
}

TEST(CurveSampleTest, ExtremePoints)
{
    // A segment that bulges below both its nodes: the lowest point lies inside it.
    auto dip = CurveThrough({{0, 0}, {50, -30}, {100, 0}});
    float x = 0, y = 0;
    dip->GetExtremePoint(2, &x, &y);
    double lowest = 1e9;
    for (float t = 0; t <= 2.0f; t += 0.001f) {
        CDrawPoint p;
        dip->GetPointAt(t, &p);
        lowest = std::min(lowest, static_cast<double>(p.GetPointY(0)));
    }
    EXPECT_NEAR(y, lowest, 0.01);
    float x6 = 0, y6 = 0;
    dip->GetExtremePoint(6, &x6, &y6);
    EXPECT_EQ(x6, x);
    EXPECT_EQ(y6, y) << "which is taken modulo 4";

    // The circle: its four extreme points.
    auto circle = CircleCurve(0, 0, 100, 12);
    struct Case {
        int which;
        float x, y;
    };
    for (const Case& c : {Case{0, -100, 0}, Case{1, 100, 0}, Case{2, 0, -100}, Case{3, 0, 100}}) {
        circle->GetExtremePoint(c.which, &x, &y);
        EXPECT_NEAR(x, c.x, 0.05) << c.which;
        EXPECT_NEAR(y, c.y, 0.05) << c.which;
    }

    // Level within 0.01: the larger other coordinate wins.
    struct Tie {
        float x2;
        FloatPoint want;
    };
    for (const Tie& t : {Tie{10.004f, {10.0f, 8.0f}}, Tie{10.02f, {10.0f, 5.0f}}}) {
        auto pair = CurveThrough({{10, 5}, {t.x2, 8}});
        pair->GetExtremePoint(0, &x, &y);
        EXPECT_EQ(x, t.want.x);
        EXPECT_EQ(y, t.want.y);
    }

    // One node answers itself; none writes nothing.
    auto one = CurveThrough({{3, 4}});
    one->GetExtremePoint(1, &x, &y);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
    CDrawCurve empty;
    x = y = -7;
    empty.GetExtremePoint(0, &x, &y);
    EXPECT_EQ(x, -7.0f);

    // In offset mode a point of the displaced curve.
    dip->OffsetParallel(5, 5, 0, 0); // to the right of travel: below the dip
    dip->GetExtremePoint(2, &x, &y);
    EXPECT_NEAR(y, lowest - 5, 0.05);
}

TEST(CurveSampleTest, LongOffsetCurvesAreSampledAndMeasuredThroughOneTable)
{
    // A gentle wave of 20000 nodes shown 5 mm to the right of travel: every displaced point needs
    // the chord sums before and after it, which a whole-curve operation reads from one table.
    CDrawCurve curve;
    for (int k = 0; k < 20000; ++k)
        curve.AppendNode(2.0f * static_cast<float>(k), 10.0f * std::sin(0.01f * static_cast<float>(k)), 1.0f, false);
    curve.RecomputeSpline();
    const float plain = curve.GetLength(nullptr, true);
    ASSERT_TRUE(curve.OffsetParallel(5, 5, 0, 0));

    // With or without the table, the same displaced nodes.
    const float x = curve.GetPointX(12345), y = curve.GetPointY(12345);
    {
        const CDrawCurve::ChordSumScope sums(curve);
        EXPECT_EQ(curve.GetPointX(12345), x);
        EXPECT_EQ(curve.GetPointY(12345), y);
    }

    CPointList out;
    curve.CollectPoints(1.0f, &out, 0);
    EXPECT_GT(out.GetSize(), 20000);
    const CDrawRect box = curve.GetBounds();
    // The wave from -10 to 10, shown 5 lower (to the right of travel towards +x).
    EXPECT_NEAR(box.GetPointY(0), -15.0f, 0.1);
    EXPECT_NEAR(box.GetPointY(1), 5.0f, 0.1);
    // Parallel to a curve that bends both ways evenly: about as long as the curve itself.
    EXPECT_NEAR(curve.GetLength(nullptr, true), plain, 0.001 * plain);
}

TEST(CurveSampleTest, ASegmentIsCutIntoTheStepsAskedWhateverItsLength)
{
    // A segment h long asked for n steps is cut into n steps of h / n (at least 0.1), never one
    // fewer where h / (h / n) rounds just under n: the samples of an offset tapering along the
    // segment run to its end at the end's offset.
    for (int k = 0; k < 4000; ++k) {
        const float length = 20.0f + 0.0137f * static_cast<float>(k);
        auto curve = Straight(length);
        const float h = curve->m_segments[0].length;
        const int asked = static_cast<int>(h);
        std::vector<FloatPoint> buffer(static_cast<size_t>(asked) + 1);
        int n = asked;
        curve->SampleSegment(0, buffer.data(), &n);
        ASSERT_EQ(n, asked) << h;
    }
}
