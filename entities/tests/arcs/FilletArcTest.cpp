// The fillet arc of a corner between two crossing entities: between two straight lines at right
// angles (radius 10 about a centre 10√2 along the bisector), the smallest radius near the corner,
// between an arc and a line, between a straight curve and a line, and the refusals.
#include "arcs/FilletArc.h"
#include "CurveTestSupport.h"
#include "arcs/DrawArc.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace filletarctest {

void ExpectNear(FloatPoint got, FloatPoint want, float tol)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

FloatPoint ArcPoint(const CDrawArc& arc, int i)
{
    return {arc.GetPointX(i), arc.GetPointY(i)};
}

// The lines y = 0 and x = 0 cross at the origin; the centre (10, 10) lies 10√2 along the bisector
// of the upper right quarter: radius 10, feet (10, 0) and (0, 10), and the arc's middle point
// 10 from the centre towards the corner, at 10 − 10/√2 on both axes.
TEST(FilletArcTest, RightAngleCornerOfTwoLines)
{
    const CDrawLine first(-100, 0, 100, 0), second(0, -100, 0, 100);
    CDrawArc arc;
    FilletArcShape shape;
    ASSERT_TRUE(ShapeFilletArc(first, second, {0, 0}, {10, 10}, &arc, &shape));
    EXPECT_TRUE(shape.shaped);
    EXPECT_FLOAT_EQ(shape.radius, 10.0f);
    ExpectNear(shape.foot1, {10, 0}, 1e-4f);
    ExpectNear(shape.foot2, {0, 10}, 1e-4f);
    ASSERT_TRUE(arc.m_dwState & DOS_VALID);
    ASSERT_EQ(arc.GetPointCount(), 3);
    ExpectNear(ArcPoint(arc, 0), {10, 0}, 1e-4f);
    const float m = 10.0f - 10.0f / std::sqrt(2.0f);
    ExpectNear(ArcPoint(arc, 1), {m, m}, 1e-3f);
    ExpectNear(ArcPoint(arc, 2), {0, 10}, 1e-4f);
    ASSERT_TRUE(arc.HasCenter());
    ExpectNear(*arc.GetCenterPoint(), {10, 10}, 1e-3f);
    EXPECT_NEAR(arc.GetRadius(), 10.0f, 1e-3f);
}

// A centre 0.2 from both lines lies on them (within 1.0): the radius is raised to 2, the feet are
// the centre itself (the entities answer a point on them with the normal through it, no foot)
// and the arc stays as it was. About (1.5, 1.5) the radius is 2 as well, and the middle point lies 2 from the
// centre towards the corner; about (3, 3) the radius is 3.
TEST(FilletArcTest, NearTheCornerTheRadiusStopsAtItsLowerLimit)
{
    const CDrawLine first(-100, 0, 100, 0), second(0, -100, 0, 100);
    CDrawArc arc(0, 0, 50, 0.0f, 1.0f);
    const float a0 = arc.GetPointX(0);
    FilletArcShape shape;
    ASSERT_TRUE(ShapeFilletArc(first, second, {0, 0}, {0.2f, 0.2f}, &arc, &shape));
    EXPECT_FLOAT_EQ(shape.radius, kMinFilletRadius);
    EXPECT_FLOAT_EQ(shape.radius, 2.0f);
    EXPECT_FALSE(shape.shaped);
    ExpectNear(shape.foot1, {0.2f, 0.2f}, 1e-6f);
    ExpectNear(shape.foot2, {0.2f, 0.2f}, 1e-6f);
    EXPECT_FLOAT_EQ(arc.GetPointX(0), a0);
    EXPECT_FLOAT_EQ(arc.GetRadius(), 50.0f);

    // On the first line only, 0.5 from it: no fillet either, the other foot is found.
    ASSERT_TRUE(ShapeFilletArc(first, second, {0, 0}, {20, 0.5f}, &arc, &shape));
    EXPECT_FALSE(shape.shaped);
    ExpectNear(shape.foot1, {20, 0.5f}, 1e-6f);
    ExpectNear(shape.foot2, {0, 0.5f}, 1e-6f);
    EXPECT_FLOAT_EQ(arc.GetRadius(), 50.0f);

    ASSERT_TRUE(ShapeFilletArc(first, second, {0, 0}, {1.5f, 1.5f}, &arc, &shape));
    EXPECT_FLOAT_EQ(shape.radius, 2.0f);
    EXPECT_TRUE(shape.shaped);
    const float m = 1.5f - 2.0f / std::sqrt(2.0f);
    ExpectNear(ArcPoint(arc, 0), {1.5f, 0}, 1e-5f);
    ExpectNear(ArcPoint(arc, 1), {m, m}, 1e-5f);
    ExpectNear(ArcPoint(arc, 2), {0, 1.5f}, 1e-5f);

    ASSERT_TRUE(ShapeFilletArc(first, second, {0, 0}, {3, 3}, &arc, &shape));
    EXPECT_TRUE(shape.shaped);
    EXPECT_FLOAT_EQ(shape.radius, 3.0f);
    EXPECT_NEAR(arc.GetRadius(), 3.0f, 1e-4f);
}

// The upper half of the circle of radius 50 about the origin and the line x = 30 cross at
// (30, 40). About (24, 18), 30 from the origin: the foot on the arc is (40, 30), 20 away (the
// radius); the foot on the line is (30, 18); the middle point lies 20 from the centre towards the
// corner, whose segment is √520 long.
TEST(FilletArcTest, ArcAndLine)
{
    const CDrawArc half(0, 0, 50, 0.0f, CDrawArc::kPi);
    const CDrawLine line(30, -100, 30, 100);
    CDrawArc arc;
    FilletArcShape shape;
    ASSERT_TRUE(ShapeFilletArc(half, line, {30, 40}, {24, 18}, &arc, &shape));
    EXPECT_TRUE(shape.shaped);
    EXPECT_NEAR(shape.radius, 20.0f, 1e-4f);
    ExpectNear(shape.foot1, {40, 30}, 1e-3f);
    ExpectNear(shape.foot2, {30, 18}, 1e-4f);
    const float k = 20.0f / std::sqrt(520.0f);
    ExpectNear(ArcPoint(arc, 0), {40, 30}, 1e-3f);
    ExpectNear(ArcPoint(arc, 1), {24 + 6 * k, 18 + 22 * k}, 1e-3f);
    ExpectNear(ArcPoint(arc, 2), {30, 18}, 1e-4f);
}

// A curve along y = 0 from (0, 0) to (100, 0) and the line x = 50: about (60, 10) the fillet is
// that of two straight lines, radius 10.
TEST(FilletArcTest, CurveAndLine)
{
    const auto curve = StraightRun();
    const CDrawLine line(50, -100, 50, 100);
    CDrawArc arc;
    FilletArcShape shape;
    ASSERT_TRUE(ShapeFilletArc(*curve, line, {50, 0}, {60, 10}, &arc, &shape));
    EXPECT_TRUE(shape.shaped);
    EXPECT_NEAR(shape.radius, 10.0f, 1e-2f);
    ExpectNear(shape.foot1, {60, 0}, 1e-2f);
    ExpectNear(shape.foot2, {50, 10}, 1e-4f);
    const float m = 10.0f / std::sqrt(2.0f);
    ExpectNear(ArcPoint(arc, 1), {60 - m, 10 - m}, 1e-2f);
    EXPECT_NEAR(arc.GetRadius(), 10.0f, 1e-2f);
}

// A centre or corner that is not a finite number, or an entity from which no perpendicular falls
// (an undefined arc), leaves the arc and the shape as they were.
TEST(FilletArcTest, RefusedWithoutPerpendicularOrFinitePoints)
{
    const CDrawLine first(-100, 0, 100, 0), second(0, -100, 0, 100);
    const CDrawArc undefined;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const CDrawLineBase* a;
        const CDrawLineBase* b;
        FloatPoint corner, centre;
    };
    const Case cases[] = {
        {&first, &second, {0, 0}, {nan, 10}},
        {&first, &second, {nan, 0}, {10, 10}},
        {&first, &undefined, {0, 0}, {10, 10}},
        {&undefined, &second, {0, 0}, {10, 10}},
    };
    for (const Case& c : cases) {
        CDrawArc arc(0, 0, 50, 0.0f, 1.0f);
        FilletArcShape shape;
        shape.radius = -1.0f;
        EXPECT_FALSE(ShapeFilletArc(*c.a, *c.b, c.corner, c.centre, &arc, &shape));
        EXPECT_EQ(shape.radius, -1.0f);
        EXPECT_FLOAT_EQ(arc.GetRadius(), 50.0f);
    }
}

} // namespace filletarctest
