// Node moves and the transforms of whole curves: tangents follow the nodes, the shape is kept,
// reversing twice restores the curve.
#include "CommonTestSupport.h"
#include "CurveTestSupport.h"
#include "RecordTestSupport.h"
#include "curves/DrawCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A drawn curve whose end tangents a tool has set.
std::unique_ptr<CDrawCurve> ShapedCurve()
{
    auto curve = CurveThrough({{0, 0}, {40, 30}, {90, 20}, {130, 60}});
    curve->m_tangents[0] = {1, 0.5f};
    curve->m_tangents[3] = {0.2f, 1};
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    return curve;
}

// Applies the map to sample points of the curve before and compares them with the curve after.
template <typename Map>
void ExpectSameShape(const CDrawCurve& before, const CDrawCurve& after, Map map, float tol = 0.01f)
{
    for (float t = 0.0f; t <= before.GetPointCount() - 1; t += 0.25f) {
        const FloatPoint want = map(CurvePointAt(before, t));
        const FloatPoint got = CurvePointAt(after, t);
        EXPECT_NEAR(got.x, want.x, tol) << t;
        EXPECT_NEAR(got.y, want.y, tol) << t;
    }
}

} // namespace

TEST(CurveEditTest, TransformsKeepTheShape)
{
    auto original = ShapedCurve();
    {
        CDrawCurve c(*original);
        c.Offset(10, -5);
        ExpectSameShape(*original, c, [](FloatPoint p) { return FloatPoint{p.x + 10, p.y - 5}; });
    }
    {
        CDrawCurve c(*original);
        c.Rotate(10, 20, kPi / 2);
        ExpectSameShape(*original, c, [](FloatPoint p) { return FloatPoint{10 - (p.y - 20), 20 + (p.x - 10)}; });
    }
    {
        CDrawCurve c(*original);
        EXPECT_TRUE(c.MirrorAboutLine(0, 0, 1, 1));
        ExpectSameShape(*original, c, [](FloatPoint p) { return FloatPoint{p.y, p.x}; });
        EXPECT_FALSE(c.MirrorAboutLine(5, 5, 5, 5));
    }
    {
        CDrawCurve c(*original);
        c.MirrorAboutPoint(50, 50);
        ExpectSameShape(*original, c, [](FloatPoint p) { return FloatPoint{100 - p.x, 100 - p.y}; });
    }
    {
        // Uniform scaling keeps the shape when the tangents scale with it; the stored tangents
        // stay, so the curve is the one through the scaled nodes with the same end tangents.
        CDrawCurve c(*original);
        c.Scale(0, 0, 2, 2);
        EXPECT_EQ(c.m_points[3].x, 260.0f);
        EXPECT_EQ(c.m_tangents[0].x, 1.0f);
    }
    // A closed curve through points of a circle stays on the rotated circle.
    auto circle = CircleCurve(0, 0, 100, 12);
    CDrawCurve turned(*circle);
    turned.Rotate(0, 0, 0.3f);
    for (float t = 0.0f; t < 12.0f; t += 0.37f) {
        const FloatPoint p = CurvePointAt(turned, t);
        EXPECT_NEAR(std::hypot(p.x, p.y), 100.0, 0.05) << t;
    }
}

TEST(CurveEditTest, ReversingTwiceRestoresTheCurve)
{
    auto curve = ShapedCurve();
    curve->m_segments[0].scale = 0.8f;
    curve->m_bComputed = 0;
    curve->RecomputeSpline();
    curve->OffsetParallel(2, 5, 0, 0);
    const std::vector<uint8_t> before = Record(*curve);

    CDrawCurve once(*curve);
    once.ReversePoints();
    EXPECT_EQ(once.m_points[0].x, 130.0f);
    EXPECT_EQ(once.m_segments[2].scale, 0.8f);
    EXPECT_EQ(once.m_fOffsetStart, -2.0f) << "negated, not exchanged";
    // The reversed spline passes the same points the other way.
    CDrawCurve plain(*curve);
    plain.OffsetParallel(-2, -5, 0, 0);
    CDrawCurve plainReversed(plain);
    plainReversed.ReversePoints();
    const FloatPoint p = CurvePointAt(plain, 2.4f);
    const FloatPoint q = CurvePointAt(plainReversed, 0.6f);
    EXPECT_NEAR(p.x, q.x, 0.5);
    EXPECT_NEAR(p.y, q.y, 0.5);

    once.ReversePoints();
    EXPECT_EQ(Record(once), before);

    // A closed curve too.
    auto circle = CircleCurve(0, 0, 100, 12);
    const std::vector<uint8_t> ring = Record(*circle);
    circle->ReversePoints();
    circle->ReversePoints();
    const std::vector<uint8_t> back = Record(*circle);
    ASSERT_EQ(back.size(), ring.size());
    CDrawCurve& c = *circle;
    auto again = CircleCurve(0, 0, 100, 12);
    for (size_t i = 0; i < c.m_tangents.size(); ++i) {
        EXPECT_NEAR(c.m_tangents[i].x, again->m_tangents[i].x, 1e-4);
        EXPECT_NEAR(c.m_tangents[i].y, again->m_tangents[i].y, 1e-4);
    }
}

TEST(CurveEditTest, MovingNodes)
{
    // Moving the last node by (10, 0) turns and stretches both end tangents with the chord about
    // the first node.
    auto curve = ShapedCurve();
    const double turn = std::atan2(60.0, 140.0) - std::atan2(60.0, 130.0);
    const double stretch = std::hypot(140.0, 60.0) / std::hypot(130.0, 60.0);
    const FloatPoint m0 = curve->m_tangents[0];
    curve->MovePoint(3, 10, 0);
    EXPECT_EQ(curve->m_points[3].x, 140.0f);
    const double a0 = std::atan2(m0.y, m0.x) + turn;
    const double l0 = std::hypot(m0.x, m0.y) * stretch;
    EXPECT_NEAR(curve->m_tangents[0].x, l0 * std::cos(a0), 1e-4);
    EXPECT_NEAR(curve->m_tangents[0].y, l0 * std::sin(a0), 1e-4);
    EXPECT_NEAR(CurvePointAt(*curve, 3.0f).x, 140.0f, 1e-3);

    // An inner node leaves the end tangents alone.
    const FloatPoint end = curve->m_tangents[3];
    curve->MovePoint(1, 0, 5);
    EXPECT_EQ(curve->m_tangents[3].x, end.x);
    EXPECT_NEAR(CurvePointAt(*curve, 1.0f).y, 35.0f, 1e-3);

    // A tiny offset moves without recomputing; a larger one recomputes.
    const float ax = curve->m_segments[0].ax;
    curve->Offset(0.0005f, 0.0005f);
    EXPECT_EQ(curve->m_segments[0].ax, ax);
    curve->Offset(0.01f, 0);
    EXPECT_NE(curve->m_segments[0].ax, ax);

    // SetPoint brings the node to the point; nothing for a tiny move or an index not a node.
    EXPECT_TRUE(curve->SetPoint(2, 95, 15));
    EXPECT_EQ(curve->m_points[2].x, 95.0f);
    EXPECT_FALSE(curve->SetPoint(9, 0, 0));
    EXPECT_FALSE(curve->SetPoint(0, std::nanf(""), 0));
}

TEST(CurveEditTest, SettingAnEndOfAnOffsetCurveCutsItBack)
{
    auto run = CurveThrough({{0, 0}, {50, 0}, {100, 0}});
    run->OffsetParallel(5, 5, 0, 0);
    // A point of the displayed curve in the last segment: the end is cut back there.
    const FloatPoint p = CurvePointAt(*run, 1.8f);
    EXPECT_TRUE(run->SetPoint(2, p.x, p.y));
    EXPECT_NEAR(run->GetPointX(2), p.x, 0.05);
    EXPECT_NEAR(run->GetPointY(2), p.y, 0.05);
    EXPECT_EQ(run->GetPointCount(), 3);

    // A point not on the displayed curve moves the node.
    auto other = CurveThrough({{0, 0}, {50, 0}, {100, 0}});
    other->OffsetParallel(5, 5, 0, 0);
    EXPECT_TRUE(other->SetPoint(2, 110, 20));
    EXPECT_NEAR(other->m_points[2].x, 110.0f, 1.0f);
}

TEST(CurveEditTest, EditsThatWouldOverflowChangeNothing)
{
    auto curve = ShapedCurve();
    const std::vector<uint8_t> before = Record(*curve);
    curve->Scale(0, 0, 1e38f, 1e38f);
    EXPECT_EQ(Record(*curve), before);
    curve->Rotate(std::nanf(""), 0, 1);
    EXPECT_EQ(Record(*curve), before);
    // Far away but finite stands; twice as far does not.
    curve->Offset(2e38f, 0);
    const std::vector<uint8_t> far = Record(*curve);
    EXPECT_NE(far, before);
    curve->Offset(2e38f, 0);
    EXPECT_EQ(Record(*curve), far);
    curve->MovePoint(3, 2e38f, 0);
    EXPECT_EQ(Record(*curve), far);
}
