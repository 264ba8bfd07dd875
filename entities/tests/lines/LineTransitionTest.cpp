// Curves bent from a straight line, the bisector of two lines, corner cuts and fillets.
#include "CurveTestSupport.h"
#include "RecordTestSupport.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

CDrawLine* LineChild(const CDrawComposite& out, int i)
{
    return dynamic_cast<CDrawLine*>(out.GetChild(i));
}

void ExpectLine(const CDrawLine* l, float x0, float y0, float x1, float y1, float tol = 1e-3f)
{
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(l->GetPointX(0), x0, tol);
    EXPECT_NEAR(l->GetPointY(0), y0, tol);
    EXPECT_NEAR(l->GetPointX(1), x1, tol);
    EXPECT_NEAR(l->GetPointY(1), y1, tol);
}

} // namespace

TEST(LineTransitionTest, CurveBentTowardsAPoint)
{
    const CDrawLine line(0, 0, 100, 0);
    struct Case {
        FloatPoint pull;
        std::vector<FloatPoint> nodes;
    };
    const std::vector<Case> cases = {
        {{50, 20}, {{0, 0}, {50, 20}, {100, 0}}},
        {{20, 20}, {{0, 0}, {14, 14}, {20, 20}, {44, 14}, {100, 0}}},
    };
    for (const Case& c : cases) {
        const CDrawPoint pull(c.pull.x, c.pull.y);
        CDrawCurve out;
        ASSERT_TRUE(line.BuildCurveWith(&pull, &out, 0));
        ASSERT_EQ(out.GetPointCount(), static_cast<int>(c.nodes.size()));
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            EXPECT_NEAR(out.m_points[static_cast<int>(i)].x, c.nodes[i].x, 1e-4) << i;
            EXPECT_NEAR(out.m_points[static_cast<int>(i)].y, c.nodes[i].y, 1e-4) << i;
        }
        const float d0 = std::hypot(c.pull.x, c.pull.y), d1 = std::hypot(c.pull.x - 100.0f, c.pull.y);
        EXPECT_NEAR(out.m_tangents.front().x, d0 / 61.8f, 1e-5);
        EXPECT_NEAR(out.m_tangents.back().x, d1 / 61.8f, 1e-5);
        EXPECT_EQ(out.m_tangents.front().y, 0.0f);
        const std::vector<uint8_t> bytes = Record(out);
        EXPECT_EQ(Record(*Read(bytes)), bytes);
    }

    // Mode 2: one cubic whose end tangents point at and from the pull point.
    const CDrawPoint pull(50, 30);
    CDrawCurve cubic;
    ASSERT_TRUE(line.BuildCurveWith(&pull, &cubic, 2));
    ASSERT_EQ(cubic.GetPointCount(), 2);
    EXPECT_NEAR(cubic.m_tangents[0].x, 1.5f, 1e-6);
    EXPECT_NEAR(cubic.m_tangents[0].y, 0.9f, 1e-6);
    EXPECT_NEAR(cubic.m_tangents[1].y, -0.9f, 1e-6);
    EXPECT_NEAR(CurvePointAt(cubic, 0.5f).y, 22.5f, 1e-3); // both inner control points at the pull point
    // Mode 1: through the pull point.
    CDrawCurve through;
    ASSERT_TRUE(line.BuildCurveWith(&pull, &through, 1));
    EXPECT_EQ(through.GetPointCount(), 3);

    // Refused: pull point too near the line or an end, a line too short. out is untouched.
    CDrawCurve kept;
    kept.AppendNode(5, 5, 1.0f, false);
    for (const FloatPoint p : {FloatPoint{50, 0.5f}, FloatPoint{0.3f, 0.9f}, FloatPoint{99.5f, 0.5f}}) {
        const CDrawPoint bad(p.x, p.y);
        EXPECT_FALSE(line.BuildCurveWith(&bad, &kept, 0));
    }
    const CDrawLine shortLine(0, 0, 1.6f, 0);
    const CDrawPoint above(0.8f, 10);
    EXPECT_FALSE(shortLine.BuildCurveWith(&above, &kept, 0));
    EXPECT_EQ(kept.GetPointCount(), 1);
}

TEST(LineTransitionTest, BisectorHalfwayBetweenThePicks)
{
    // Two lines crossing at (0, 0); the picks lie at 170° and -170° from the crossing: the
    // bisector points along -x (the plain mean of the two angles would point along +x).
    const CDrawLine a(0, 0, -100, 17.6327f);
    const CDrawLine b(0, 0, -100, -17.6327f);
    const CDrawPoint pa(-50, 8.816f), pb(-50, -8.816f);
    CDrawLine out;
    ASSERT_TRUE(a.MakeBisectorLine(&b, &out, 10.0f, &pa, &pb));
    ExpectLine(&out, 0, 0, -10, 0);
    // Picks at right angles: the diagonal.
    const CDrawLine h(0, 0, 100, 0), v(0, 0, 0, 100);
    const CDrawPoint ph(40, 0), pv(0, 40);
    ASSERT_TRUE(h.MakeBisectorLine(&v, &out, std::sqrt(200.0f), &ph, &pv));
    ExpectLine(&out, 0, 0, 10, 10);
    // Parallel lines.
    const CDrawLine p(0, 10, 100, 10);
    EXPECT_FALSE(h.MakeBisectorLine(&p, &out, 10.0f, &ph, &pv));
}

TEST(LineTransitionTest, CornerCut)
{
    const CDrawLine h(0, 0, 100, 0);
    const CDrawLine v(0, 100, 0, 0);
    CDrawComposite out;
    ASSERT_TRUE(h.CutCorner(10, &v, 20, &out));
    ASSERT_EQ(out.GetChildCount(), 3);
    ExpectLine(LineChild(out, 0), 100, 0, 10, 0);
    ExpectLine(LineChild(out, 1), 10, 0, 0, 20);
    ExpectLine(LineChild(out, 2), 0, 20, 0, 100);

    // A distance longer than its line, parallel lines, an arc or curve partner: false.
    CDrawComposite none;
    EXPECT_FALSE(h.CutCorner(150, &v, 20, &none));
    const CDrawLine p(0, 10, 100, 10);
    EXPECT_FALSE(h.CutCorner(10, &p, 20, &none));
    const CDrawArc arc(0, 50, 50, -1.5f, 1.5f);
    EXPECT_FALSE(arc.CutCorner(10, &h, 20, &none));
    EXPECT_EQ(none.GetChildCount(), 0);
}

TEST(LineTransitionTest, FilletBetweenTwoLines)
{
    const CDrawLine h(0, 0, 100, 0);
    const CDrawLine v(0, 0, 0, 100);
    const CDrawPoint ph(60, 0), pv(0, 60);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        CDrawComposite out;
        ASSERT_TRUE(h.BuildTransitionWith(&ph, &v, &pv, 10.0f, keep, &out));
        ASSERT_EQ(out.GetChildCount(), 3);
        const CDrawArc* arc = dynamic_cast<const CDrawArc*>(out.GetChild(1));
        ASSERT_NE(arc, nullptr);
        ASSERT_NE(arc->m_pCenter, nullptr);
        EXPECT_NEAR(arc->m_pCenter->x, 10.0f, 1e-3);
        EXPECT_NEAR(arc->m_pCenter->y, 10.0f, 1e-3);
        EXPECT_NEAR(arc->m_fRadius, 10.0f, 1e-3);
        EXPECT_NEAR(arc->GetPointX(0), 10.0f, 1e-3);
        EXPECT_NEAR(arc->GetPointY(2), 10.0f, 1e-3);
        if (keep) {
            ExpectLine(LineChild(out, 0), 0, 0, 100, 0);
            ExpectLine(LineChild(out, 2), 0, 0, 0, 100);
        } else {
            ExpectLine(LineChild(out, 0), 10, 0, 100, 0);
            ExpectLine(LineChild(out, 2), 0, 10, 0, 100);
        }
    }
    // A line that stops short of its tangent point: a new line reaching it.
    const CDrawLine shortH(30, 0, 100, 0);
    CDrawComposite out;
    ASSERT_TRUE(shortH.BuildTransitionWith(&ph, &v, &pv, 20.0f, false, &out));
    ExpectLine(LineChild(out, 0), 100, 0, 20, 0);

    // Too small a radius; lines whose directions from the picks differ by less than 0.02.
    CDrawComposite none;
    EXPECT_FALSE(h.BuildTransitionWith(&ph, &v, &pv, 0.5f, false, &none));
    const CDrawLine almost(0, 0, 100, 1.0f);
    const CDrawPoint pa(60, 0.6f);
    EXPECT_FALSE(h.BuildTransitionWith(&ph, &almost, &pa, 10.0f, false, &none));
    EXPECT_EQ(none.GetChildCount(), 0);
}

TEST(LineTransitionTest, FilletBetweenALineAndACurve)
{
    const CDrawLine line(0, 0, 100, 0);
    auto curve = CurveThrough({{40, -40}, {50, 0}, {65, 60}});
    const CDrawPoint pa(90, 0);
    const FloatPoint b = CurvePointAt(*curve, 1.6f);
    const CDrawPoint pb(b.x, b.y);
    CDrawComposite out;
    ASSERT_TRUE(line.BuildTransitionWith(&pa, curve.get(), &pb, 10.0f, false, &out));
    ASSERT_EQ(out.GetChildCount(), 3);
    ExpectLine(LineChild(out, 0), 0, 0, 100, 0);
    const CDrawArc* arc = dynamic_cast<const CDrawArc*>(out.GetChild(1));
    ASSERT_NE(arc, nullptr);
    ASSERT_NE(arc->m_pCenter, nullptr);
    // The centre lies 10 above the line, on the side of the pick on the curve, and 10 from the
    // curve; the arc ends on the line and on the curve.
    EXPECT_NEAR(arc->m_pCenter->y, 10.0f, 0.1);
    EXPECT_GT(arc->m_pCenter->x, 50.0f);
    EXPECT_NEAR(arc->m_fRadius, 10.0f, 0.1);
    EXPECT_NEAR(arc->GetPointY(0), 0.0f, 0.01);
    EXPECT_NEAR(curve->GetLengthToXY(arc->GetPointX(2), arc->GetPointY(2), false), 0.0f, 0.1);
    EXPECT_NE(dynamic_cast<const CDrawCurve*>(out.GetChild(2)), nullptr);

    // A line that does not reach the curve has no corner with it.
    const CDrawLine apart(0, 0, 30, 0);
    CDrawComposite none;
    EXPECT_FALSE(apart.BuildTransitionWith(&pa, curve.get(), &pb, 10.0f, false, &none));
    EXPECT_EQ(none.GetChildCount(), 0);
}
