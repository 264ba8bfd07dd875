// Measurement and queries of arcs and circles: lengths, perpendiculars and their feet, points at
// a length, the bounds test, tangents, angles, the polyline, the side of the chord, the end
// directions and the exact extreme points.
#include "ArcTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace arctest;

namespace {

CDrawArc Seam()
{
    return CDrawArc(0, 0, 100, 3 * kPi / 4, 5 * kPi / 4);
}
CDrawArc SeamCw()
{
    return CDrawArc(0, 0, 100, 5 * kPi / 4, 3 * kPi / 4);
}

} // namespace

TEST(ArcMeasureTest, Lengths)
{
    struct Case {
        const char* name;
        CDrawArc arc;
        bool withPoint;
        float x, y;
        bool along;
        float expected;
    };
    const Case cases[] = {
        {"quarter", Quarter(), false, 0, 0, false, 157.0796f},
        {"circle", Circle(), false, 0, 0, false, 628.3185f},
        {"seam", Seam(), false, 0, 0, false, 157.0796f},
        {"not valid", Tiny(), false, 0, 0, false, 0.0f},
        {"along to the end", Quarter(), true, 0, 100, true, 157.0796f},
        {"along to just past the start", Quarter(), true, 100, 0.5f, true, 0.0f},
        {"along off the sweep", Quarter(), true, 0, -100, true, -1.0f},
        {"along, only the direction counts", Quarter(), true, 0, 300, true, 157.0796f},
        {"distance to a point on the circle off the sweep", Quarter(), true, 0, -100, false, 0.0f},
        {"distance from outside", Quarter(), true, 200, 0, false, 100.0f},
        {"on the arc, not along", Quarter(), true, r2, r2, false, 78.5398f},
        {"clockwise along to its start", QuarterCw(), true, 0, 100, true, 0.0f},
        {"clockwise along to its end", QuarterCw(), true, 100, 0, true, 157.0796f},
        // Across the seam, both ways: from point 0 to (-100, 0) is half the arc.
        {"seam along", Seam(), true, -100, 0, true, 78.5398f},
        {"seam along to point 2", Seam(), true, -r2, -r2, true, 157.0796f},
        {"seam clockwise along to point 2", SeamCw(), true, -r2, r2, true, 157.0796f},
        {"seam clockwise along, near its start", SeamCw(), true, -r2, -r2, true, 0.0f},
        {"circle along", Circle(), true, 0, -100, true, 471.2389f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CDrawPoint at(c.x, c.y);
        EXPECT_NEAR(c.arc.GetLength(c.withPoint ? &at : nullptr, c.along), c.expected, kTol);
    }
}

TEST(ArcMeasureTest, PerpendicularsAndTheirFeet)
{
    CDrawLine out;
    const CDrawArc quarter = Quarter();
    ASSERT_TRUE(quarter.GetPerpendicularLine(200, 0, &out));
    EXPECT_NEAR(out.GetPointX(0), 200, kTol);
    EXPECT_NEAR(out.GetPointX(1), 100, kTol);
    // Through a point of the circle: the diameter.
    ASSERT_TRUE(quarter.GetPerpendicularLine(100, 0, &out));
    EXPECT_NEAR(out.GetPointX(1), -100, kTol);
    EXPECT_NEAR(out.GetPointY(1), 0, kTol);
    EXPECT_FALSE(quarter.GetPerpendicularLine(0.5f, 0.5f, &out)); // at the centre
    EXPECT_FALSE(Tiny().GetPerpendicularLine(200, 0, &out));

    struct Case {
        const char* name;
        CDrawArc arc;
        float x, y;
        bool answer;
        std::vector<FloatPoint> feet;
    };
    const Case cases[] = {
        {"quarter: the near foot only", Quarter(), 200, 200, true, {{r2, r2}}},
        {"circle: near and far", Circle(), 200, 200, true, {{r2, r2}, {-r2, -r2}}},
        {"quarter from behind", Quarter(), -200, -200, false, {}},
        {"quarter: just past an end gives that end", Quarter(), 200, -1, true, {{100, 0}}},
        {"upper half from below: off the sweep, the far foot not tried",
         CDrawArc(0, 0, 100, 0, kPi),
         0,
         -200,
         false,
         {}},
        {"three quarters across the seam: near and far",
         CDrawArc(0, 0, 100, kHalfPi, 2 * kPi),
         200,
         -200,
         true,
         {{r2, -r2}, {-r2, r2}}},
        {"seam arc from the right", Seam(), 300, 0, false, {}},
        {"seam arc from the left", Seam(), -300, 0, true, {{-100, 0}}},
        {"clockwise: an end by its angle", QuarterCw(), -1, 200, true, {{0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPointList feet;
        EXPECT_EQ(c.arc.GetFootOfPerpendicular(c.x, c.y, &feet), c.answer);
        ExpectPoints(feet, c.feet);
    }
}

TEST(ArcMeasureTest, PointsAtALength)
{
    struct Case {
        const char* name;
        CDrawArc arc;
        float dist;
        bool answer;
        std::vector<FloatPoint> points;
    };
    const Case cases[] = {
        {"middle", Quarter(), 78.54f, true, {{r2, r2}}},
        {"start", Quarter(), 0, true, {{100, 0}}},
        {"before the start", Quarter(), -1, false, {}},
        {"far beyond", Quarter(), 200, false, {}},
        {"just past the end gives point 2", Quarter(), 157.5f, true, {{0, 100}}},
        {"clockwise runs from point 0", QuarterCw(), 78.54f / 2, true, {{38.268f, 92.388f}}},
        {"seam", Seam(), 78.54f, true, {{-100, 0}}},
        {"seam clockwise", SeamCw(), 39.27f, true, {{-92.388f, -38.268f}}},
        {"a circle has no start", Circle(), 10, false, {}},
        {"not valid", Tiny(), 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPointList out;
        EXPECT_EQ(c.arc.PointsAtDistance(c.dist, &out, nullptr), c.answer);
        ExpectPoints(out, c.points);
    }

    // From a point on the arc: both ways along it, each kept while it lies on the arc.
    const CDrawArc quarter = Quarter();
    const CDrawPoint middle(r2, r2);
    CPointList both;
    EXPECT_TRUE(quarter.PointsAtDistance(39.27f, &both, &middle));
    ExpectPoints(both, {{92.388f, 38.268f}, {38.268f, 92.388f}});
    CPointList ends;
    EXPECT_TRUE(quarter.PointsAtDistance(78.54f, &ends, &middle));
    ExpectPoints(ends, {{100, 0}, {0, 100}});
    CPointList none;
    EXPECT_FALSE(quarter.PointsAtDistance(100.0f, &none, &middle)); // both beyond the ends
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ArcMeasureTest, BoundsTestTangentsAndAngles)
{
    const CDrawArc quarter = Quarter();
    EXPECT_TRUE(quarter.IsNearBounds(50, 50));
    EXPECT_TRUE(quarter.IsNearBounds(100.05f, -0.05f)); // widened by 0.1
    EXPECT_FALSE(quarter.IsNearBounds(100.2f, 50));
    EXPECT_FALSE(Tiny().IsNearBounds(100, 0));

    // Tangents run in the direction of travel.
    CDrawLine tangent;
    ASSERT_TRUE(quarter.GetTangentLineAt(0, 100, &tangent));
    EXPECT_NEAR(tangent.GetPointX(1), -10000, kTol);
    EXPECT_NEAR(tangent.GetPointY(1), 100, 0.1f);
    ASSERT_TRUE(QuarterCw().GetTangentLineAt(0, 100, &tangent));
    EXPECT_NEAR(tangent.GetPointX(1), 10000, kTol);
    ASSERT_TRUE(Seam().GetTangentLineAt(-100, 0, &tangent));
    EXPECT_NEAR(tangent.GetPointY(1), -10000, kTol);
    EXPECT_FALSE(quarter.GetTangentLineAt(0, -100, &tangent));

    struct Case {
        const char* name;
        CDrawArc arc;
        bool withPoint;
        float x, y;
        float expected;
    };
    const Case cases[] = {
        {"the sweep", Quarter(), false, 0, 0, kHalfPi},
        {"a circle's stored sweep", Circle(), false, 0, 0, 2 * kPi},
        {"travel at the end", Quarter(), true, 0, 100, kPi},
        {"travel clockwise", QuarterCw(), true, 0, 100, 0},
        {"travel on a circle", Circle(), true, 0, -100, 0},
        {"travel across the seam", Seam(), true, -100, 0, 3 * kPi / 2},
        {"off the arc", Quarter(), true, 0, -100, -10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CDrawPoint at(c.x, c.y);
        EXPECT_NEAR(c.arc.GetAngle(nullptr, c.withPoint ? &at : nullptr), c.expected, 1e-4f);
    }

    // Between two arcs at a given point: the difference of their tangent directions, 3π/4 on
    // the quarter arc at (r2, r2) and π/2 on the circle whose rightmost point it is.
    const CDrawArc other(r2 - 50, r2, 50, 0, 2 * kPi);
    const CDrawPoint crossing(r2, r2);
    EXPECT_NEAR(quarter.GetAngle(&other, &crossing), kPi / 4, 1e-4f);
    // Kinds without tangents give no angle.
    const CDrawPoint point(1, 1);
    EXPECT_EQ(quarter.GetAngle(&point, nullptr), -10.0f);
}

TEST(ArcMeasureTest, EndDirectionsAndSides)
{
    const CDrawArc quarter = Quarter();
    const CDrawArc cw = QuarterCw();
    EXPECT_NEAR(quarter.GetEndAngle(0), kHalfPi, 1e-6f);
    EXPECT_NEAR(quarter.GetEndAngle(2), kPi, 1e-6f);
    EXPECT_NEAR(quarter.GetEndAngle(1), 3 * kPi / 4, 1e-6f);
    EXPECT_NEAR(cw.GetEndAngle(0), 0, 1e-6f);
    EXPECT_NEAR(cw.GetEndAngle(2), -kHalfPi, 1e-6f);
    EXPECT_NEAR(SeamCw().GetEndAngle(0), 3 * kPi / 4, 1e-6f);
    EXPECT_EQ(Circle().GetEndAngle(0), 10.0f);
    EXPECT_EQ(Tiny().GetEndAngle(0), -10.0f);

    // The side of the chord from (100, 0) to (0, 100): the centre lies left of it, beyond the
    // bulge lies right (the normal's side); a clockwise arc's chord runs the other way.
    const CDrawPoint origin(0, 0);
    const CDrawPoint beyond(100, 100);
    const CDrawPoint onChord(50, 50);
    EXPECT_EQ(quarter.GetSideOf(&origin), -1);
    EXPECT_EQ(quarter.GetSideOf(&beyond), 1);
    EXPECT_EQ(quarter.GetSideOf(&onChord), 0);
    EXPECT_EQ(cw.GetSideOf(&origin), 1);
    EXPECT_EQ(Circle().GetSideOf(&origin), -2);
    EXPECT_EQ(Tiny().GetSideOf(&origin), 0);
}

TEST(ArcMeasureTest, Polyline)
{
    // Mode 1, step 5: n = 32, every point kept.
    CPointList coarse;
    Quarter().CollectPoints(5.0f, &coarse, 1);
    ASSERT_EQ(coarse.GetSize(), 33);
    for (int k = 0; k <= 32; ++k) {
        const double a = k * (kPi / 64.0);
        EXPECT_NEAR(coarse[k].x, 100 * std::cos(a), kTol) << k;
        EXPECT_NEAR(coarse[k].y, 100 * std::sin(a), kTol) << k;
    }

    // Mode 0, step 1: n = 158 steps just under 1.0 long; every other one is refused.
    CPointList fine;
    Quarter().CollectPoints(1.0f, &fine, 0);
    ASSERT_EQ(fine.GetSize(), 80);
    EXPECT_NEAR(fine[0].x, 100, kTol);
    EXPECT_NEAR(fine[79].y, 100, kTol);

    // A clockwise arc runs from point 0 (its end angle); outside mode 1 the spacing stays at most
    // 1.0; at least 24 points.
    CPointList cw;
    QuarterCw().CollectPoints(5.0f, &cw, 0);
    EXPECT_EQ(cw.GetSize(), 80);
    EXPECT_NEAR(cw[0].y, 100, kTol);
    EXPECT_NEAR(cw[79].x, 100, kTol);
    CPointList small;
    CDrawArc(0, 0, 10, 0, kHalfPi).CollectPoints(1.0f, &small, 0);
    EXPECT_EQ(small.GetSize(), 13); // n = 24 steps of 0.65: every other one kept, and both ends

    // Across the seam, clockwise: from (-70.7, -70.7) through (-100, 0).
    CPointList seam;
    SeamCw().CollectPoints(5.0f, &seam, 1);
    ASSERT_EQ(seam.GetSize(), 33);
    EXPECT_NEAR(seam[0].x, -r2, kTol);
    EXPECT_NEAR(seam[0].y, -r2, kTol);
    EXPECT_NEAR(seam[16].x, -100, kTol);
    EXPECT_NEAR(seam[32].y, r2, kTol);

    // A circle's last point repeats its first.
    CPointList circle;
    Circle().CollectPoints(10.0f, &circle, 1);
    ASSERT_EQ(circle.GetSize(), 64);
    EXPECT_NEAR(circle[63].x, circle[0].x, kTol);
    EXPECT_NEAR(circle[63].y, circle[0].y, kTol);

    // Steps that would make no polyline or an endless one: at least 24, at most the cap.
    for (float step : {0.0f, -1.0f, std::nanf("")}) {
        CPointList odd;
        Quarter().CollectPoints(step, &odd, 1);
        EXPECT_GE(odd.GetSize(), 2) << step;
        EXPECT_LE(odd.GetSize(), CDrawArc::kMaxPolylinePoints + 1) << step;
    }
    CPointList none;
    Tiny().CollectPoints(1.0f, &none, 0);
    EXPECT_TRUE(none.IsEmpty());
}

// The circle on the chord holds every point of the polyline of an arc of up to about half a
// turn, far from the origin and close to it, either way round; other arcs have none.
TEST(ArcMeasureTest, PolylineChordReach)
{
    struct Case {
        const char* name;
        CDrawArc arc;
        bool known;
    };
    const Case cases[] = {
        {"quarter", Quarter(), true},
        {"quarter clockwise", QuarterCw(), true},
        {"across the seam, clockwise", SeamCw(), true},
        {"nearly half a turn", CDrawArc(0, 0, 100, 0.1f, 3.05f), true},
        {"small, far out", CDrawArc(480, -130, 12, 1.0f, 1.9f), true},
        {"through three points", CDrawArc(500, 0, 505, 9, 501, 20), true},
        {"more than half a turn", CDrawArc(0, 0, 100, 0, 3.2f), false},
        {"circle", Circle(), false},
        {"degenerate", Tiny(), false},
    };
    for (const Case& c : cases) {
        double cx = 0, cy = 0, reach = 0, count = 0;
        ASSERT_EQ(c.arc.GetPolylineChordReach(1.0f, &cx, &cy, &reach, &count), c.known) << c.name;
        if (!c.known)
            continue;
        CPointList points;
        c.arc.CollectPoints(1.0f, &points, 0);
        ASSERT_FALSE(points.IsEmpty()) << c.name;
        EXPECT_LE(points.GetSize(), count) << c.name;
        double farthest = 0;
        for (int k = 0; k < points.GetSize(); ++k)
            farthest = std::max(farthest, std::hypot(points[k].x - cx, points[k].y - cy));
        EXPECT_LE(farthest, reach) << c.name;
        // Near: no farther out than the arc's half chord and the rounding.
        EXPECT_LE(reach, farthest + 0.01 + 2e-6 * (std::fabs(cx) + std::fabs(cy) + std::fabs(c.arc.m_fRadius)) + 1.0)
            << c.name;
    }
}

TEST(ArcMeasureTest, ExtremePoints)
{
    struct Case {
        const char* name;
        CDrawArc arc;
        int which;
        float x, y;
    };
    const Case cases[] = {
        {"quarter leftmost: point 2", Quarter(), 0, 0, 100},
        {"quarter rightmost: the circle's", Quarter(), 1, 100, 0},
        {"quarter lowest: point 0", Quarter(), 2, 100, 0},
        {"quarter highest: the circle's top", Quarter(), 3, 0, 100},
        {"which taken modulo 4", Quarter(), 5, 100, 0},
        {"negative which", Quarter(), -1, 0, 100},
        {"upper half lowest: a tie, the larger x", CDrawArc(0, 0, 100, 0, kPi), 2, 100, 0},
        {"seam leftmost: the circle's", Seam(), 0, -100, 0},
        {"seam rightmost: a tie, the higher", Seam(), 1, -r2, r2},
        {"seam clockwise lowest", SeamCw(), 2, -r2, -r2},
        {"circle highest", CDrawArc(5, 5, 10, 0, 2 * kPi), 3, 5, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 0, y = 0;
        c.arc.GetArcExtremePoint(c.which, &x, &y);
        EXPECT_NEAR(x, c.x, kTol);
        EXPECT_NEAR(y, c.y, kTol);
    }
}
