// Tangent lines from a point to a curve and common tangents of a curve with an arc or another
// curve: the lines found really touch where they end.
#include "CurveTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// An arch from (0, 0) over (50, 40) to (100, 0), leaving and arriving at 45°.
std::unique_ptr<CDrawCurve> Arch(float dx = 0.0f, float top = 40.0f)
{
    auto curve = CurveThrough({{dx, 0}, {dx + 50, top}, {dx + 100, 0}});
    curve->m_tangents[0] = {1, 1};
    curve->m_tangents[2] = {1, -1};
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    return curve;
}

FloatPoint LineStart(const CDrawLine& l)
{
    return {l.GetPointX(0), l.GetPointY(0)};
}

FloatPoint End(const CDrawLine& l)
{
    return {l.GetPointX(1), l.GetPointY(1)};
}

// The angle between the line's direction and the curve's direction of travel where it passes p.
double AngleToCurve(const CDrawLine& line, const CDrawCurve& curve, FloatPoint p)
{
    const float t = curve.m_bOffsetMode ? curve.GetOffsetParameterAt(p.x, p.y) : curve.GetParameterAtPoint(p.x, p.y);
    EXPECT_GE(t, 0.0f);
    const double a = std::atan2(curve.GetDerivativeYAt(t), curve.GetDerivativeXAt(t));
    const double b = std::atan2(line.GetPointY(1) - line.GetPointY(0), line.GetPointX(1) - line.GetPointX(0));
    double d = std::fmod(std::fabs(a - b), 3.14159265358979);
    return std::min(d, 3.14159265358979 - d);
}

// Distance of (x, y) from the infinite line.
double FromLine(const CDrawLine& line, double x, double y)
{
    const FloatPoint s = LineStart(line), e = End(line);
    const double dx = e.x - s.x, dy = e.y - s.y;
    return std::fabs((x - s.x) * dy - (y - s.y) * dx) / std::hypot(dx, dy);
}

} // namespace

TEST(CurveTangentTest, TangentFromAPointTouchesTheNearerPoint)
{
    // An S-shaped single segment: a point beside it sees two touching points on it, one on
    // either bend.
    auto s = CurveThrough({{0, 0}, {100, 0}});
    s->m_tangents[0] = {1, 2};
    s->m_tangents[1] = {1, 2};
    s->m_bTangentsFixed = 1;
    s->RecomputeSpline();
    const float x = -100.0f, y = 5.0f;
    CPointList all;
    ASSERT_TRUE(s->GetTangentPoints(x, y, &all));
    ASSERT_GE(all.GetSize(), 2);
    FloatPoint nearest{};
    double best = DBL_MAX;
    for (int k = 0; k < all.GetSize(); ++k) {
        const double d = std::hypot(all[k].x - x, all[k].y - y);
        if (d < best) {
            best = d;
            nearest = all[k];
        }
    }
    CDrawLine out;
    const FloatPoint pick = CurvePointAt(*s, 0.5f);
    ASSERT_TRUE(s->GetTangentFrom(x, y, pick.x, pick.y, &out));
    EXPECT_EQ(LineStart(out).x, x);
    EXPECT_EQ(LineStart(out).y, y);
    EXPECT_NEAR(End(out).x, nearest.x, 1e-3);
    EXPECT_NEAR(End(out).y, nearest.y, 1e-3);
    EXPECT_LT(AngleToCurve(out, *s, End(out)), 1e-3);

    // Only the picked segment is searched: the arch's left half from a point to its left.
    auto arch = Arch();
    const FloatPoint left = CurvePointAt(*arch, 0.5f);
    ASSERT_TRUE(arch->GetTangentFrom(-50, 0, left.x, left.y, &out));
    EXPECT_LT(End(out).x, 50.0f);
    EXPECT_LT(AngleToCurve(out, *arch, End(out)), 1e-3);
}

TEST(CurveTangentTest, TangentFromAPointFailsCleanly)
{
    auto arch = Arch();
    const FloatPoint pick = CurvePointAt(*arch, 0.5f);
    CDrawLine preset(-20, 60, -20, 60);
    auto unchanged = [&] { return LineStart(preset).x == -20.0f && End(preset).x == -20.0f && End(preset).y == 60.0f; };
    // Not valid; a pick more than 5.0 away; values beyond the float range.
    CDrawCurve invalid(*arch);
    invalid.m_dwState &= ~DOS_VALID;
    EXPECT_FALSE(invalid.GetTangentFrom(-20, 60, pick.x, pick.y, &preset));
    EXPECT_FALSE(arch->GetTangentFrom(-20, 60, pick.x, pick.y + 6.0f, &preset));
    EXPECT_TRUE(unchanged());
    for (const float far : {1e30f, -1e30f, 3e38f}) {
        const bool found = arch->GetTangentFrom(far, far, pick.x, pick.y, &preset);
        EXPECT_TRUE(std::isfinite(End(preset).x) && std::isfinite(End(preset).y)) << far;
        if (!found) {
            EXPECT_TRUE(unchanged()) << far;
        }
    }
}

TEST(CurveTangentTest, TangentFromAPointToAnOffsetCurve)
{
    auto arch = Arch();
    ASSERT_TRUE(arch->OffsetParallel(-5.0f, -5.0f, 0, 0)); // outwards, to the left of travel
    const FloatPoint pick = CurvePointAt(*arch, 0.5f);
    CDrawLine out;
    ASSERT_TRUE(arch->GetTangentFrom(-20, 60, pick.x, pick.y, &out));
    EXPECT_EQ(LineStart(out).x, -20.0f);
    // The touching point is on the displayed curve, and the line runs along it there.
    const FloatPoint q = End(out);
    EXPECT_GE(arch->GetOffsetParameterAt(q.x, q.y), 0.0f);
    EXPECT_LT(AngleToCurve(out, *arch, q), 0.05);
}

TEST(CurveTangentTest, CommonTangentWithACircleOrArc)
{
    auto arch = Arch();
    const CDrawPoint onArch(CurvePointAt(*arch, 0.4f).x, CurvePointAt(*arch, 0.4f).y);
    // A circle of radius 20 above the arch's left half.
    CDrawArc circle(20, 70, 20, 0, 2.0f * CDrawArc::kPi);
    CDrawLine out;
    ASSERT_TRUE(arch->GetCommonTangents(&onArch, &circle, nullptr, &out));
    const FloatPoint q = LineStart(out), p = End(out);
    EXPECT_NEAR(std::hypot(q.x - 20.0, q.y - 70.0), 20.0, 1e-3);
    EXPECT_NEAR(FromLine(out, 20, 70), 20.0, 0.2);
    EXPECT_LT(AngleToCurve(out, *arch, p), 0.03);

    // Asked of the arc with the curve as the other entity: the same line.
    const CDrawPoint onCircle(q.x, q.y);
    CDrawLine fromArc;
    ASSERT_TRUE(circle.GetCommonTangents(&onCircle, arch.get(), &onArch, &fromArc));
    EXPECT_EQ(LineStart(fromArc).x, q.x);
    EXPECT_EQ(End(fromArc).y, p.y);

    // An arc of that circle that covers neither touching point candidate: false, out kept.
    const float a = static_cast<float>(std::atan2(q.y - 70.0, q.x - 20.0));
    CDrawArc away(20, 70, 20, a + 0.5f, a + 1.5f);
    CDrawLine preset(1, 2, 3, 4);
    EXPECT_FALSE(arch->GetCommonTangents(&onArch, &away, nullptr, &preset));
    EXPECT_EQ(LineStart(preset).x, 1.0f);

    // Kinds other than arcs and curves; a pick off this curve.
    const CDrawLine line(0, 100, 100, 100);
    EXPECT_FALSE(arch->GetCommonTangents(&onArch, &line, &onArch, &preset));
    const CDrawPoint off(50, 100);
    EXPECT_FALSE(arch->GetCommonTangents(&off, &circle, nullptr, &preset));
}

TEST(CurveTangentTest, CommonTangentOfTwoCurves)
{
    auto a = Arch();
    auto b = Arch(150.0f, 60.0f);
    const CDrawPoint onA(CurvePointAt(*a, 0.5f).x, CurvePointAt(*a, 0.5f).y);
    const CDrawPoint onB(CurvePointAt(*b, 0.5f).x, CurvePointAt(*b, 0.5f).y);
    CDrawLine out;
    ASSERT_TRUE(a->GetCommonTangents(&onA, b.get(), &onB, &out));
    const FloatPoint p = LineStart(out), q = End(out);
    EXPECT_LT(p.x, 50.0f);
    EXPECT_GT(q.x, 150.0f);
    EXPECT_LT(AngleToCurve(out, *a, p), 0.02);
    EXPECT_LT(AngleToCurve(out, *b, q), 0.02);

    CDrawLine preset(1, 2, 3, 4);
    // A second pick more than 5.0 from the other curve.
    const CDrawPoint offB(200, 66);
    EXPECT_FALSE(a->GetCommonTangents(&onA, b.get(), &offB, &preset));
    // A straight segment has no tangent parallel to anything but itself.
    auto straight = CurveThrough({{150, 0}, {250, 0}});
    straight->m_tangents[0] = straight->m_tangents[1] = {1, 0};
    straight->m_bTangentsFixed = 1;
    straight->RecomputeSpline();
    ASSERT_EQ(straight->GetSegment(0).cx, 0.0f);
    ASSERT_EQ(straight->GetSegment(0).dx, 0.0f);
    const CDrawPoint onStraight(200, 0);
    EXPECT_FALSE(a->GetCommonTangents(&onA, straight.get(), &onStraight, &preset));
    EXPECT_EQ(LineStart(preset).x, 1.0f);
}
