// Where a point lies on a curve and which way the curve runs there, lengths and points at a
// distance, the change of length, the hit test, and the feet of perpendiculars, tangent points
// and tangent line, checked against shapes whose answers are known: a straight run and a closed
// curve through points of a circle.
#include "CommonTestSupport.h"
#include "CurveTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kDoublePi = 3.14159265358979;

} // namespace

// ---------------------------------------------------------------------------------------------
// Parameters and directions

TEST(CurveMeasureTest, ParametersOfPointsOnTheCurve)
{
    auto circle = CircleCurve(0, 0, 100, 12);
    // Every curve point found again at its own parameter.
    for (float t : {0.3f, 1.5f, 4.25f, 7.8f, 11.6f}) {
        const FloatPoint p = CurvePointAt(*circle, t);
        EXPECT_NEAR(circle->GetParameterAtPoint(p.x, p.y), t, 2e-3) << t;
        const CDrawPoint entity(p.x, p.y);
        EXPECT_NEAR(circle->GetParameterAtPointObj(&entity), t, 2e-3) << t;
    }
    // The ends without solving; on a closed curve the first test wins.
    EXPECT_EQ(circle->GetParameterAtPoint(100.05f, 0.05f), 0.0f);
    auto run = StraightRun();
    EXPECT_EQ(run->GetParameterAtPoint(99.95f, 0.05f), 2.0f);
    // Within 1.0 of a node, the node.
    EXPECT_EQ(run->GetParameterAtPoint(50.5f, 0), 1.0f);
    EXPECT_EQ(run->GetParameterAtPoint(49.5f, 0), 1.0f);
    // 1.05 beside a horizontal segment: found with the loose test, not with the point entity's.
    const float t = run->GetParameterAtPoint(30, 1.05f);
    EXPECT_NEAR(CurvePointAt(*run, t).x, 30.0f, 0.01);
    const CDrawPoint beside(30, 1.05f);
    EXPECT_EQ(run->GetParameterAtPointObj(&beside), -1.0f);
    EXPECT_EQ(run->GetParameterAtPoint(30, 5), -1.0f);
    EXPECT_EQ(run->GetParameterAtPoint(std::nanf(""), 0), -1.0f);

    // In offset mode the displayed curve is searched.
    circle->OffsetParallel(10, 10, 0, 0);
    const FloatPoint q = CurvePointAt(*circle, 2.5f);
    EXPECT_NEAR(std::hypot(q.x, q.y), 110.0, 0.05);
    EXPECT_NEAR(circle->GetParameterAtPoint(q.x, q.y), 2.5f, 0.01);
    EXPECT_NEAR(circle->GetOffsetParameterAt(q.x, q.y), 2.5f, 0.01);
    float refined = 2.45f;
    EXPECT_TRUE(circle->RefinePointParameter(&refined, q.x, q.y));
    EXPECT_NEAR(refined, 2.5f, 0.01);
}

TEST(CurveMeasureTest, TangentDirections)
{
    auto circle = CircleCurve(0, 0, 100, 12);
    for (float t : {0.5f, 3.0f, 6.7f}) {
        const FloatPoint p = CurvePointAt(*circle, t);
        // Counter-clockwise: the direction is the radius turned a quarter left.
        const double want = std::atan2(p.y, p.x) + kDoublePi / 2;
        EXPECT_NEAR(std::remainder(circle->GetTangentAngleAt(t) - want, 2 * kDoublePi), 0.0, 0.01) << t;

        CDrawLine tangent;
        ASSERT_TRUE(circle->GetTangentLineAt(p.x, p.y, &tangent));
        EXPECT_EQ(tangent.GetPointX(0), p.x);
        const double a = std::atan2(tangent.GetPointY(1) - p.y, tangent.GetPointX(1) - p.x);
        EXPECT_NEAR(std::remainder(a - want, 2 * kDoublePi), 0.0, 0.01) << t;
    }
    CDrawLine untouched(1, 2, 3, 4);
    EXPECT_FALSE(circle->GetTangentLineAt(0, 0, &untouched));
    EXPECT_EQ(untouched.GetPointX(0), 1.0f);

    // Equal end offsets run parallel to the spline; offsets that differ turn the direction.
    auto run = StraightRun();
    run->OffsetParallel(5.0f, 5.05f, 0, 0);
    EXPECT_NEAR(run->GetTangentAngleAt(0.5f), 0.0, 1e-6);
    run->OffsetParallel(0.0f, 10.0f, 0, 0); // 5 at the start, 15 at the end: drifting right
    const FloatPoint a = CurvePointAt(*run, 0.49f), b = CurvePointAt(*run, 0.51f);
    EXPECT_NEAR(run->GetTangentAngleAt(0.5f), std::atan2(b.y - a.y, b.x - a.x), 0.002);
    EXPECT_LT(run->GetTangentAngleAt(0.5f), -0.05);
}

// ---------------------------------------------------------------------------------------------
// Lengths

TEST(CurveMeasureTest, LengthsOfAStraightRunAndACircle)
{
    auto run = StraightRun();
    EXPECT_NEAR(run->GetLength(nullptr, true), 100.0, 0.1);
    auto circle = CircleCurve(0, 0, 100, 12);
    EXPECT_NEAR(circle->GetLength(nullptr, true), 2 * kDoublePi * 100, 0.3);
    EXPECT_EQ(CurveThrough({{3, 3}})->GetLength(nullptr, true), 0.0f);

    // The length along the curve to a point on it, and the distance of a point from it.
    EXPECT_NEAR(run->GetLengthToXY(30, 0, true), 30.0, 0.1);
    EXPECT_NEAR(run->GetLengthToXY(100, 0, true), 100.0, 0.1);
    EXPECT_NEAR(run->GetLengthToXY(30, 10, false), 10.0, 0.01);
    EXPECT_NEAR(circle->GetLengthToXY(0, 50, false), 50.0, 0.05);
    EXPECT_EQ(run->GetLengthToXY(30, 10, true), -1.0f);
    const FloatPoint quarter = CurvePointAt(*circle, 3.0f);
    const CDrawPoint at(quarter.x, quarter.y);
    EXPECT_NEAR(circle->GetLength(&at, true), kDoublePi * 100 / 2, 0.2);

    // The parallel curve 10 outside the circle (right of counter-clockwise travel) is 2π·110
    // long; 10 inside it, 2π·90.
    circle->OffsetParallel(10, 10, 0, 0);
    EXPECT_NEAR(circle->GetLength(nullptr, true), 2 * kDoublePi * 110, 1.0);
    circle->OffsetParallel(-20, -20, 0, 0);
    EXPECT_NEAR(circle->GetLength(nullptr, true), 2 * kDoublePi * 90, 1.0);
    // A parallel straight run keeps its length.
    run->OffsetParallel(4, 4, 0, 0);
    EXPECT_NEAR(run->GetLength(nullptr, true), 100.0, 0.2);
}

TEST(CurveMeasureTest, ParameterAtLengthInASegment)
{
    auto circle = CircleCurve(0, 0, 100, 12);
    const double segment = circle->GetSegmentLength(2);
    EXPECT_NEAR(segment, 2 * kDoublePi * 100 / 12, 0.05);
    EXPECT_EQ(circle->GetParameterAtLength(0.0f, 2), 0.0f);
    EXPECT_EQ(circle->GetParameterAtLength(-3.0f, 2), 0.0f);
    EXPECT_EQ(circle->GetParameterAtLength(static_cast<float>(segment + 1), 2), 1.0f);
    const float f = circle->GetParameterAtLength(static_cast<float>(segment / 2), 2);
    EXPECT_NEAR(f, 0.5f, 0.01) << "a circle's arc runs evenly";
}

TEST(CurveMeasureTest, PointsAtADistance)
{
    auto run = StraightRun();
    struct Case {
        float dist;
        bool found;
        float x;
    };
    for (const Case& c : {Case{30, true, 30}, Case{0, true, 0}, Case{-5, true, 0}, Case{100.8f, true, 100},
                          Case{101.5f, false, 0}}) {
        SCOPED_TRACE(c.dist);
        CPointList out;
        EXPECT_EQ(run->PointsAtDistance(c.dist, &out, nullptr), c.found);
        ASSERT_EQ(out.GetSize(), c.found ? 1 : 0);
        if (c.found) {
            EXPECT_NEAR(out[0].x, c.x, 0.05);
            EXPECT_NEAR(out[0].y, 0.0f, 1e-3);
        }
    }

    // From a point on the curve: before and after it, where they fit.
    const CDrawPoint from(40, 0);
    CPointList both;
    EXPECT_TRUE(run->PointsAtDistance(25, &both, &from));
    ASSERT_EQ(both.GetSize(), 2);
    EXPECT_NEAR(both[0].x, 65, 0.1);
    EXPECT_NEAR(both[1].x, 15, 0.1);
    CPointList one;
    EXPECT_TRUE(run->PointsAtDistance(50, &one, &from));
    ASSERT_EQ(one.GetSize(), 1);
    EXPECT_NEAR(one[0].x, 90, 0.1);
    // Nothing found by this call is reported as such, whatever the list held before.
    CPointList held;
    held.Add({7, 7});
    EXPECT_FALSE(run->PointsAtDistance(70, &held, &from));
    EXPECT_EQ(held.GetSize(), 1);

    // From a point off the curve: the crossings with the circle about it, 50 ± √700 on the run.
    const CDrawPoint off(50, 30);
    CPointList crossings;
    EXPECT_TRUE(run->PointsAtDistance(40, &crossings, &off));
    ASSERT_EQ(crossings.GetSize(), 2);
    EXPECT_NEAR(std::fabs(crossings[0].x - 50), 26.4575, 0.01);
    EXPECT_NEAR(crossings[0].x + crossings[1].x, 100.0, 0.01);
}

TEST(CurveMeasureTest, SetLengthBulgesBetweenTheEnds)
{
    auto arch = CurveThrough({{0, 0}, {40, 20}, {60, 20}, {100, 0}});
    const float before = arch->GetLength(nullptr, true);
    EXPECT_TRUE(arch->SetLength(before + 20));
    EXPECT_NEAR(arch->GetLength(nullptr, true), before + 20, 0.15);
    EXPECT_EQ(arch->m_points[0].x, 0.0f);
    EXPECT_EQ(arch->m_points[3].x, 100.0f);
    EXPECT_TRUE(arch->SetLength(before - 5));
    EXPECT_NEAR(arch->GetLength(nullptr, true), before - 5, 0.15);

    // The length it has: a single pass with a ratio within 0.001 of 1, the nodes where they were.
    const std::vector<FloatPoint> shaped(arch->m_points.GetData(), arch->m_points.GetData() + 4);
    EXPECT_TRUE(arch->SetLength(arch->GetLength(nullptr, true)));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(arch->m_points[i].x, shaped[static_cast<size_t>(i)].x, 0.05);
        EXPECT_NEAR(arch->m_points[i].y, shaped[static_cast<size_t>(i)].y, 0.05);
    }

    // Refused, nothing changed: a closed curve, two nodes, a length not above the chord.
    auto circle = CircleCurve(0, 0, 100, 12);
    EXPECT_FALSE(circle->SetLength(1000));
    auto two = CurveThrough({{0, 0}, {100, 0}});
    EXPECT_FALSE(two->SetLength(150));
    EXPECT_FALSE(arch->SetLength(100));

    // A curve that cannot reach the length in its passes keeps the nodes it had.
    auto flat = CurveThrough({{0, 0}, {50, 0.0001f}, {100, 0}});
    const std::vector<FloatPoint> nodes(flat->m_points.GetData(), flat->m_points.GetData() + 3);
    EXPECT_FALSE(flat->SetLength(110));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(flat->m_points[i].x, nodes[static_cast<size_t>(i)].x);
        EXPECT_EQ(flat->m_points[i].y, nodes[static_cast<size_t>(i)].y);
    }
}

// ---------------------------------------------------------------------------------------------
// Hit test

TEST(CurveMeasureTest, HitTestAndPlacingPointsOnTheCurve)
{
    auto circle = CircleCurve(0, 0, 100, 12);
    float x = 70.71f, y = 70.71f;
    EXPECT_EQ(circle->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu), circle.get());
    x = 72.5f;
    y = 72.5f;
    EXPECT_EQ(circle->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(circle->FindSegmentAtPoint(-25.88f * 1.005f, 96.59f * 1.005f, 1.0f), 3);
    float px = 3.0f, py = 97.0f;
    EXPECT_TRUE(circle->PlacePointOn(&px, &py));
    EXPECT_NEAR(std::hypot(px, py), 100.0, 0.05);
    px = 0;
    py = 0;
    EXPECT_FALSE(circle->PlacePointOn(&px, &py));

    // The displayed curve of an offset far larger than the tolerance is hit.
    circle->OffsetParallel(20, 20, 0, 0);
    x = 0;
    y = 120;
    EXPECT_EQ(circle->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu), circle.get());
    y = 100;
    EXPECT_EQ(circle->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Feet, tangent points, tangent line

TEST(CurveMeasureTest, FeetOfPerpendiculars)
{
    // From beside a straight run: the foot below the point, not the run's ends (whose zero
    // tangents would answer every point).
    auto run = StraightRun();
    CPointList feet;
    EXPECT_TRUE(run->GetFootOfPerpendicular(30, 10, &feet));
    ASSERT_EQ(feet.GetSize(), 1);
    EXPECT_NEAR(feet[0].x, 30, 0.01);
    EXPECT_NEAR(feet[0].y, 0, 0.01);

    // A point on the curve is its own foot.
    CPointList on;
    EXPECT_TRUE(run->GetFootOfPerpendicular(70, 0.2f, &on));
    EXPECT_EQ(Points(on).size(), 1u);
    EXPECT_EQ(on[0].x, 70.0f);

    // Beyond the end there is none: false, even when the list held points before.
    CPointList held;
    held.Add({1, 1});
    EXPECT_FALSE(run->GetFootOfPerpendicular(150, 10, &held));
    EXPECT_EQ(held.GetSize(), 1);

    // From inside the circle: the near and the far point on the line through the centre.
    auto circle = CircleCurve(0, 0, 100, 12);
    CPointList circleFeet;
    EXPECT_TRUE(circle->GetFootOfPerpendicular(30, 40, &circleFeet));
    bool near = false, far = false;
    for (const FloatPoint& p : Points(circleFeet)) {
        EXPECT_NEAR(std::hypot(p.x, p.y), 100.0, 0.05);
        near |= std::hypot(p.x - 60, p.y - 80) < 0.5;
        far |= std::hypot(p.x + 60, p.y + 80) < 0.5;
    }
    EXPECT_TRUE(near && far);

    // On the axis of a symmetric arch: its top is a foot.
    auto arch = CurveThrough({{-50, 0}, {0, 50}, {50, 0}});
    CPointList top;
    const CDrawPoint above(0, 100);
    EXPECT_TRUE(arch->GetPerpendicularFeetFromPointObj(&above, &top));
    bool hasTop = false;
    for (const FloatPoint& p : Points(top))
        hasTop |= std::fabs(p.x) < 0.01f && std::fabs(p.y - 50) < 0.01f;
    EXPECT_TRUE(hasTop);
}

TEST(CurveMeasureTest, TangentPointsFromAPoint)
{
    auto circle = CircleCurve(0, 0, 100, 12);
    // From (200, 0) the tangents touch the circle at 60° either side of the x axis.
    CPointList touch;
    EXPECT_TRUE(circle->GetTangentPoints(200, 0, &touch));
    bool upper = false, lower = false;
    for (const FloatPoint& p : Points(touch)) {
        upper |= std::hypot(p.x - 50, p.y - 86.6) < 0.5;
        lower |= std::hypot(p.x - 50, p.y + 86.6) < 0.5;
    }
    EXPECT_TRUE(upper && lower) << touch.GetSize();

    CPointList inside;
    EXPECT_FALSE(circle->GetTangentPoints(10, 5, &inside));
    EXPECT_TRUE(inside.IsEmpty());

    // A straight run has no tangent points; its zero end tangents give none either.
    auto run = StraightRun();
    CPointList none;
    EXPECT_FALSE(run->GetTangentPoints(50, 30, &none));

    circle->OffsetParallel(5, 5, 0, 0);
    EXPECT_FALSE(circle->GetTangentPoints(200, 0, &none));
}

TEST(CurveMeasureTest, CornersAreCutOnlyWithAStraightPartner)
{
    // Only a straight line cuts a corner; an arc cannot, nor a curve whose type word merely
    // carries the straight line's bit (a damaged record).
    auto run = StraightRun();
    CDrawLine line(0, 0, 0, 100);
    CDrawArc arc(0, 0, 50, 0.0f, 1.0f);
    auto posing = StraightRun();
    posing->m_dwType |= DOT_LINE;
    CDrawComposite out;
    EXPECT_EQ(run->CutCorner(10, &line, 10, &out), line.CutCorner(10, run.get(), 10, &out));
    EXPECT_FALSE(run->CutCorner(10, &arc, 10, &out));
    EXPECT_FALSE(run->CutCorner(10, posing.get(), 10, &out));
    EXPECT_FALSE(run->CutCorner(10, nullptr, 10, &out));
}
