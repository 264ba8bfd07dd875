// Where lines, arcs and circles meet, in every intersection mode and from either side of the
// pair; the crossing test; tangents from a point; common tangents of two circles; and what rests
// on crossings: points at a straight distance from a point off an entity, angles at a crossing.
#include "ArcTestSupport.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace arctest;

namespace {

// (-200, 50) to (200, 50): crosses the circle of radius 100 at x = ±86.60.
const CDrawLine kAcross(-200, 50, 200, 50);
// (0, 50) to (50, 50): stops short of the circle.
const CDrawLine kShort(0, 50, 50, 50);
// y = 100 touches the circle at (0, 100); y = 150 misses it.
const CDrawLine kTouching(-200, 100, 200, 100);
const CDrawLine kMissing(-200, 150, 200, 150);
const CDrawLine kPointLine(5, 5, 5, 5);

// Stands in for a curve or a chain, which answer a pair with an arc themselves: it records how
// the arc asked.
class CPartnerProbe : public CDrawLineBase {
public:
    explicit CPartnerProbe(uint32_t kind) { m_dwType |= kind; }
    bool GetIntersections(const CDrawObj* other, CPointList* out, int mode) const override
    {
        m_asks.push_back({other, mode});
        out->AddPointIfApart(1, 2, 1.0f);
        return true;
    }
    bool Intersects(const CDrawObj* other) const override
    {
        m_asks.push_back({other, -1});
        return true;
    }
    bool GetCommonTangents(const CDrawObj* pick1, const CDrawObj* other, const CDrawObj* pick2,
                           CDrawLine* out) const override
    {
        m_tangentAsk = {pick1, other, pick2};
        out->SetLine(0, 0, 10, 0);
        return true;
    }
    bool PlacePointOn(float*, float*) const override { return false; }

    struct Ask {
        const CDrawObj* by;
        int mode;
    };
    mutable std::vector<Ask> m_asks;
    mutable std::vector<const CDrawObj*> m_tangentAsk;
};

constexpr float kX = 86.60254f;
// The crossings of two circles of radius 100 whose centres lie 150 apart on the x axis.
constexpr float kY = 66.14378f;

} // namespace

TEST(ArcIntersectTest, EveryPairOfLinesArcsAndCirclesInEveryMode)
{
    const CDrawArc quarter = Quarter();
    const CDrawArc circle = Circle();
    const CDrawArc upper(0, 0, 100, 0, kPi);
    const CDrawArc lower(0, 0, 100, kPi, 2 * kPi);
    const CDrawArc right = Circle(150, 0);
    // The quarter of the right circle from π/2 to π: it holds the upper crossing only.
    const CDrawArc rightQuarter(150, 0, 100, kHalfPi, kPi);
    const CDrawArc touchOutside = Circle(150, 0, 50), touchInside = Circle(50, 0, 50), touchBelow = Circle(0, -150, 50);
    const CDrawArc apart = Circle(300, 0), nested = Circle(10, 0, 20), concentric = Circle(0, 0, 50);
    const CDrawArc tiny = Tiny();
    const CDrawPoint point(100, 0);

    struct Case {
        const char* what;
        const CDrawLineBase* self;
        const CDrawObj* other;
        int mode;
        bool found;
        std::vector<FloatPoint> points;
    };
    const std::vector<FloatPoint> both{{kX, 50}, {-kX, 50}};
    const std::vector<FloatPoint> twoCircles{{75, -kY}, {75, kY}};
    const Case cases[] = {
        // Arc with a line: mode 0 on both, 1 on the line (arc extended), 2 on the arc (line
        // extended), 3 anywhere.
        {"arc, line across, 0", &quarter, &kAcross, 0, true, {{kX, 50}}},
        {"arc, line across, 1", &quarter, &kAcross, 1, true, both},
        {"arc, line across, 2", &quarter, &kAcross, 2, true, {{kX, 50}}},
        {"arc, line across, 3", &quarter, &kAcross, 3, true, both},
        {"arc, short line, 0", &quarter, &kShort, 0, false, {}},
        {"arc, short line, 1", &quarter, &kShort, 1, false, {}},
        {"arc, short line, 2", &quarter, &kShort, 2, true, {{kX, 50}}},
        {"arc, short line, 3", &quarter, &kShort, 3, true, both},
        {"arc, touching line, 0", &quarter, &kTouching, 0, true, {{0, 100}}},
        {"arc, touching line, 3", &quarter, &kTouching, 3, true, {{0, 100}}},
        {"arc, missing line, 3", &quarter, &kMissing, 3, false, {}},
        {"arc, degenerate line, 3", &quarter, &kPointLine, 3, false, {}},
        // The line hands the pair to the arc with modes 1 and 2 exchanged.
        {"line across, arc, 0", &kAcross, &quarter, 0, true, {{kX, 50}}},
        {"line across, arc, 1", &kAcross, &quarter, 1, true, {{kX, 50}}},
        {"line across, arc, 2", &kAcross, &quarter, 2, true, both},
        {"short line, arc, 1", &kShort, &quarter, 1, true, {{kX, 50}}},
        {"short line, arc, 2", &kShort, &quarter, 2, false, {}},
        // Circle with a line: the sweep never refuses.
        {"circle, line across, 0", &circle, &kAcross, 0, true, both},
        {"circle, short line, 0", &circle, &kShort, 0, false, {}},
        {"circle, short line, 2", &circle, &kShort, 2, true, both},
        {"line across, circle, 1", &kAcross, &circle, 1, true, both},
        {"short line, circle, 3", &kShort, &circle, 3, true, both},
        // Two circles: the crossing below the line of the centres first.
        {"circles, 0", &circle, &right, 0, true, twoCircles},
        {"circles, 3", &circle, &right, 3, true, twoCircles},
        // Arc with circle, circle with arc.
        {"upper half, circle, 0", &upper, &right, 0, true, {{75, kY}}},
        {"upper half, circle, 1", &upper, &right, 1, true, twoCircles},
        {"upper half, circle, 2", &upper, &right, 2, true, {{75, kY}}},
        {"circle, upper half, 0", &right, &upper, 0, true, {{75, kY}}},
        // Seen from the right circle the line of the centres runs the other way: the upper
        // crossing lies on its right and comes first.
        {"circle, upper half, 2", &right, &upper, 2, true, {{75, kY}, {75, -kY}}},
        // Arc with arc: the lower half holds the lower crossing, the right quarter the upper.
        {"arcs, 0", &lower, &rightQuarter, 0, false, {}},
        {"arcs, 1", &lower, &rightQuarter, 1, true, {{75, kY}}},
        {"arcs, 2", &lower, &rightQuarter, 2, true, {{75, -kY}}},
        {"arcs, 3", &lower, &rightQuarter, 3, true, twoCircles},
        {"arcs meeting, 0", &upper, &rightQuarter, 0, true, {{75, kY}}},
        // Touching from outside and from inside: one point, whichever is this arc.
        {"touching outside", &circle, &touchOutside, 0, true, {{100, 0}}},
        {"touching outside, reversed", &touchOutside, &circle, 0, true, {{100, 0}}},
        {"touching inside", &circle, &touchInside, 0, true, {{100, 0}}},
        {"touching inside, reversed", &touchInside, &circle, 0, true, {{100, 0}}},
        {"touching off the sweep", &upper, &touchBelow, 0, false, {}},
        {"touching off the sweep, 1", &upper, &touchBelow, 1, true, {{0, -100}}},
        // Circles apart, nested or concentric never meet.
        {"apart", &circle, &apart, 3, false, {}},
        {"nested", &circle, &nested, 3, false, {}},
        {"concentric", &circle, &concentric, 3, false, {}},
        // What the arc refuses.
        {"not valid", &tiny, &kAcross, 3, false, {}},
        {"a mode beyond 3", &quarter, &kAcross, 4, false, {}},
        {"a point", &quarter, &point, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPointList out;
        EXPECT_EQ(c.self->GetIntersections(c.other, &out, c.mode), c.found);
        ExpectPoints(out, c.points);
    }
}

TEST(ArcIntersectTest, CurvesAndChainsAnswerThePairThemselvesWithModesExchanged)
{
    const CDrawArc quarter = Quarter();
    for (const uint32_t kind : {static_cast<uint32_t>(DOT_CURVE), static_cast<uint32_t>(DOT_POLY | DOT_COMPOSITE)}) {
        SCOPED_TRACE(kind);
        const CPartnerProbe partner(kind);
        for (const int mode : {0, 1, 2, 3}) {
            CPointList out;
            EXPECT_TRUE(quarter.GetIntersections(&partner, &out, mode));
            ExpectPoints(out, {{1, 2}});
        }
        EXPECT_TRUE(quarter.Intersects(&partner));
        ASSERT_EQ(partner.m_asks.size(), 5u);
        const int exchanged[] = {0, 2, 1, 3, -1};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(partner.m_asks[i].by, &quarter);
            EXPECT_EQ(partner.m_asks[i].mode, exchanged[i]);
        }
    }
    // The common tangent with a curve: the curve's, with the roles exchanged.
    const CPartnerProbe curve(DOT_CURVE);
    const CDrawPoint pick1(0, -150), pick2(300, -80);
    CDrawLine out;
    EXPECT_TRUE(quarter.GetCommonTangents(&pick1, &curve, &pick2, &out));
    EXPECT_EQ(curve.m_tangentAsk, (std::vector<const CDrawObj*>{&pick2, &quarter, &pick1}));
    EXPECT_EQ(out.GetPointX(1), 10.0f);
}

TEST(ArcIntersectTest, ALineExtendsTrimsAndSplitsAtAnArc)
{
    // The line's extension reaches the circle at (100, 0) first (mode 1: the line taken as
    // infinite, the circle as it is).
    CDrawLine line(0, 0, 10, 0);
    const CDrawArc circle = Circle();
    ASSERT_TRUE(line.ExtendToBoundary(&circle, 0, 0));
    EXPECT_NEAR(line.GetPointX(1), 100, kTol);
    EXPECT_NEAR(line.GetPointX(0), 0, kTol);

    // The crossings with an arc cut the line: the stretch inside the circle is trimmed away.
    const CDrawLine across(-200, 50, 200, 50);
    CPointList cuts;
    ASSERT_TRUE(across.GetIntersections(&circle, &cuts, 0));
    CDrawComposite trimmed;
    ASSERT_TRUE(across.Trim(0, 50, &cuts, &trimmed));
    ASSERT_EQ(trimmed.GetChildCount(), 2);
    EXPECT_NEAR(trimmed.GetChild(0)->GetPointX(1), -kX, kTol);
    EXPECT_NEAR(trimmed.GetChild(1)->GetPointX(0), kX, kTol);
    CDrawComposite split;
    ASSERT_TRUE(across.SplitAtPoints(&cuts, &split));
    EXPECT_EQ(split.GetChildCount(), 3);
}

TEST(ArcIntersectTest, ResultsAppendAndARefusedRepeatStillCounts)
{
    // The list is not cleared; a crossing within 1.0 of its last point is not appended twice,
    // yet the answer is true.
    CPointList out;
    out.AddPointIfApart(kX + 0.5f, 50, 0);
    EXPECT_TRUE(Quarter().GetIntersections(&kAcross, &out, 0));
    ExpectPoints(out, {{kX + 0.5f, 50}});
}

TEST(ArcIntersectTest, CrossingTest)
{
    const CDrawArc quarter = Quarter();
    const CDrawArc lower(0, 0, 100, kPi, 2 * kPi);
    const CDrawArc rightQuarter(150, 0, 100, kHalfPi, kPi);
    struct Case {
        const char* what;
        const CDrawObj* a;
        const CDrawObj* b;
        bool crosses;
    };
    const CDrawArc circle = Circle();
    const CDrawArc right = Circle(150, 0);
    const CDrawArc touching = Circle(150.5f, 0, 50); // 0.5 apart: within the tolerance
    const CDrawArc apart = Circle(152, 0, 50);
    const CDrawArc inside = Circle(50, 0, 50);
    const CDrawArc concentric = Circle(0, 0, 50);
    const CDrawArc tiny = Tiny();
    const Case cases[] = {
        {"arc and line", &quarter, &kAcross, true},
        {"arc and short line", &quarter, &kShort, false},
        {"line and arc", &kAcross, &quarter, true},
        {"short line and arc", &kShort, &quarter, false},
        {"arc and circle", &quarter, &right, true},
        {"arcs off each other's sweep", &lower, &rightQuarter, false},
        {"touching within 1.0", &circle, &touching, true},
        {"2.0 apart", &circle, &apart, false},
        {"touching inside", &inside, &circle, true},
        {"concentric", &circle, &concentric, false},
        {"not valid", &tiny, &kAcross, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(static_cast<const CDrawLineBase*>(c.a)->Intersects(c.b), c.crosses);
    }
}

TEST(ArcIntersectTest, TangentPointsAndTangentLinesFromAPoint)
{
    const CDrawArc circle = Circle();
    const CDrawArc upper(0, 0, 100, 0, kPi);
    const CDrawArc lower(0, 0, 100, kPi, 2 * kPi);

    CPointList out;
    EXPECT_TRUE(circle.GetTangentPoints(200, 0, &out));
    ExpectPoints(out, {{50, kX}, {50, -kX}});
    CPointList inside;
    EXPECT_FALSE(circle.GetTangentPoints(50, 0, &inside));
    EXPECT_TRUE(inside.IsEmpty());
    CPointList half;
    EXPECT_TRUE(upper.GetTangentPoints(200, 0, &half));
    ExpectPoints(half, {{50, kX}});
    CPointList onCircle; // both touching points coincide
    EXPECT_TRUE(circle.GetTangentPoints(100, 0, &onCircle));
    ExpectPoints(onCircle, {{100, 0}});
    CPointList offSweep;
    EXPECT_FALSE(CDrawArc(0, 0, 100, kPi, kPi + 0.5f).GetTangentPoints(200, 0, &offSweep));

    // The tangent line runs from the touching point nearer the pick to the point.
    struct Case {
        const char* what;
        const CDrawArc* arc;
        float pickX, pickY;
        bool found;
        float x0, y0;
    };
    const Case cases[] = {
        {"circle, pick below", &circle, 50, -80, true, 50, -kX},
        {"circle, pick above", &circle, 40, 90, true, 50, kX},
        {"lower half", &lower, 50, -80, true, 50, -kX},
        {"upper half, whatever the pick", &upper, 50, -80, true, 50, kX},
        {"pick on the point", &circle, 200, 0.5f, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawLine line;
        EXPECT_EQ(c.arc->GetTangentFrom(200, 0, c.pickX, c.pickY, &line), c.found);
        if (!c.found)
            continue;
        EXPECT_NEAR(line.GetPointX(0), c.x0, kTol);
        EXPECT_NEAR(line.GetPointY(0), c.y0, kTol);
        EXPECT_NEAR(line.GetPointX(1), 200, kTol);
        EXPECT_NEAR(line.GetPointY(1), 0, kTol);
    }
    CDrawLine none;
    EXPECT_FALSE(circle.GetTangentFrom(50, 0, 100, 0, &none)); // from inside
    EXPECT_FALSE(Tiny().GetTangentFrom(200, 0, 100, 0, &none));
}

TEST(ArcIntersectTest, CommonTangentsOfTwoCircles)
{
    // Radius 100 about the origin and 50 about (300, 0): sin α = 50 / 300 for the outer
    // tangents, cos α = 150 / 300 for the crossing ones.
    const CDrawArc big = Circle();
    const CDrawArc small = Circle(300, 0, 50);
    const float s = 100.0f / 6.0f, c = 98.601329f;
    const CDrawPoint below1(0, -150), below2(300, -80), above1(0, 150), above2(300, 80);
    struct Case {
        const char* what;
        const CDrawArc* self;
        const CDrawArc* other;
        const CDrawPoint* pick1;
        const CDrawPoint* pick2;
        bool found;
        FloatPoint t1, t2;
    };
    const CDrawArc equal1 = Circle(0, 0, 100), equal2 = Circle(150, 0, 100), inner = Circle(10, 0, 20);
    const Case cases[] = {
        {"outer, below", &big, &small, &below1, &below2, true, {s, -c}, {300 + s / 2, -c / 2}},
        {"outer, above", &big, &small, &above1, &above2, true, {s, c}, {300 + s / 2, c / 2}},
        {"crossing, this below", &big, &small, &below1, &above2, true, {50, -kX}, {275, kX / 2}},
        {"crossing, this above", &big, &small, &above1, &below2, true, {50, kX}, {275, -kX / 2}},
        {"overlapping circles have no crossing tangent", &equal1, &equal2, &below1, &above2, false, {}, {}},
        {"nested circles have no outer tangent", &big, &inner, &below1, &below2, false, {}, {}},
        {"concentric", &big, &equal1, &below1, &below2, false, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CDrawLine out;
        EXPECT_EQ(k.self->GetCommonTangents(k.pick1, k.other, k.pick2, &out), k.found);
        if (!k.found)
            continue;
        EXPECT_NEAR(out.GetPointX(0), k.t1.x, 0.02f);
        EXPECT_NEAR(out.GetPointY(0), k.t1.y, 0.02f);
        EXPECT_NEAR(out.GetPointX(1), k.t2.x, 0.02f);
        EXPECT_NEAR(out.GetPointY(1), k.t2.y, 0.02f);
    }
    CDrawLine out;
    EXPECT_FALSE(big.GetCommonTangents(&below1, &kAcross, &below2, &out)); // not an arc
}

TEST(ArcIntersectTest, PointsAtADistanceFromAPointOffTheEntity)
{
    // The points of the entity at straight distance dist from the point: where the circle about
    // it crosses the entity.
    const CDrawLine line(0, 0, 100, 0);
    const CDrawPoint above(50, 30), beyond(120, 0);
    CPointList two;
    EXPECT_TRUE(line.PointsAtDistance(50, &two, &above));
    ExpectPoints(two, {{90, 0}, {10, 0}});
    CPointList one;
    EXPECT_TRUE(line.PointsAtDistance(30, &one, &beyond));
    ExpectPoints(one, {{90, 0}});
    CPointList none;
    EXPECT_FALSE(line.PointsAtDistance(20, &none, &above));
    EXPECT_TRUE(none.IsEmpty());

    const CDrawArc quarter = Quarter();
    const CDrawPoint corner(100, 100), centre(0, 0);
    CPointList ends;
    EXPECT_TRUE(quarter.PointsAtDistance(100, &ends, &corner));
    ExpectPoints(ends, {{100, 0}, {0, 100}});
    CPointList negative; // the distance counts without its sign
    EXPECT_TRUE(quarter.PointsAtDistance(-100, &negative, &corner));
    ExpectPoints(negative, {{100, 0}, {0, 100}});
    CPointList fromCentre;
    EXPECT_FALSE(quarter.PointsAtDistance(100, &fromCentre, &centre)); // concentric: no crossing
}

TEST(ArcIntersectTest, AnglesAtTheFirstCrossing)
{
    // The line y = 50 meets the quarter arc at 30°, where the arc travels at 120°.
    const CDrawArc quarter = Quarter();
    EXPECT_NEAR(kAcross.GetAngle(&quarter, nullptr), -2 * kPi / 3, 1e-3f);
    EXPECT_NEAR(quarter.GetAngle(&kAcross, nullptr), -2 * kPi / 3, 1e-3f);
    EXPECT_EQ(kShort.GetAngle(&quarter, nullptr), -10.0f);

    // The quarter arc and the circle about (150, 0) meet at (75, 66.14), at the angle a about
    // the origin and π - a about (150, 0): they travel at a + π/2 and (as atan2 gives it)
    // -(a + π/2), so the angle between them is 2a + π, not normalised.
    const double a = std::acos(0.75);
    const CDrawArc right = Circle(150, 0);
    EXPECT_NEAR(quarter.GetAngle(&right, nullptr), 2 * a + kPi, 1e-3);
    const CDrawArc lower(0, 0, 100, kPi, 2 * kPi);
    const CDrawArc rightQuarter(150, 0, 100, kHalfPi, kPi);
    EXPECT_EQ(lower.GetAngle(&rightQuarter, nullptr), -10.0f);
}

// The operations the pattern view's tangent tools rest on, with hand-computed values: the foot of
// the normal and the tangent at a point of an arc, the tangent from an outside point and from a
// point inside an arc's circle (none, the line left as it was), and the common tangents of two
// circles of radii 20 and 10 whose centres lie 100 apart.
namespace arctangenttooltest {

// The arc about the origin of radius 50 from -30 to 30 degrees, counter-clockwise.
CDrawArc RightArc()
{
    return CDrawArc(0, 0, 50, -kPi / 6, kPi / 6);
}

void ExpectLine(const CDrawLine& line, float x0, float y0, float x1, float y1)
{
    EXPECT_NEAR(line.GetPointX(0), x0, kTol);
    EXPECT_NEAR(line.GetPointY(0), y0, kTol);
    EXPECT_NEAR(line.GetPointX(1), x1, kTol);
    EXPECT_NEAR(line.GetPointY(1), y1, kTol);
}

TEST(ArcTangentToolGeometryTest, TangentAtThePointOfAnArcNearestAClick)
{
    const CDrawArc arc = RightArc();
    // From (52, 0) the normal meets the arc at (50, 0); the opposite point of the circle lies off
    // the sweep.
    CPointList feet;
    ASSERT_TRUE(arc.GetFootOfPerpendicular(52, 0, &feet));
    ExpectPoints(feet, {{50, 0}});
    // There the arc runs along (0, 1): the tangent's equation is x - 50 = 0.
    CDrawLine tangent;
    ASSERT_TRUE(arc.GetTangentLineAt(50, 0, &tangent));
    ExpectLine(tangent, 50, 0, 50, 10000);
    float a, b, c;
    ASSERT_TRUE(tangent.GetLineEquation(&a, &b, &c));
    EXPECT_NEAR(a, 1.0f, 1e-6f);
    EXPECT_NEAR(b, 0.0f, 1e-6f);
    EXPECT_NEAR(c, -50.0f, 1e-3f);
}

TEST(ArcTangentToolGeometryTest, TangentFromAPointTouchesNearestThePickAndNoneFromInside)
{
    // From (100, 0) the tangents touch the circle of radius 50 at ±60 degrees: (25, ±43.30).
    const CDrawArc circle = Circle(0, 0, 50);
    CDrawLine line;
    ASSERT_TRUE(circle.GetTangentFrom(100, 0, 10, 49, &line));
    ExpectLine(line, 25, 43.30127f, 100, 0);
    ASSERT_TRUE(circle.GetTangentFrom(100, 0, 10, -49, &line));
    ExpectLine(line, 25, -43.30127f, 100, 0);

    // From inside the circle of an arc (r / d > 1) there is none, also from a point whose own
    // direction lies on the sweep; the line stays as it was.
    const CDrawArc arc = RightArc();
    struct Case {
        const char* what;
        const CDrawArc* entity;
        float x, y, pickX, pickY;
    };
    const Case cases[] = {
        {"arc, inside on the sweep's direction", &arc, 10, 0, 50, 0},
        {"arc, just inside", &arc, 49.5f, 0, 48, 14},
        {"arc, near the centre", &arc, 1, 1, 48, 14},
        {"circle, inside", &circle, 10, 0, 0, 50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CDrawLine kept(k.x, k.y, k.pickX, k.pickY);
        EXPECT_FALSE(k.entity->GetTangentFrom(k.x, k.y, k.pickX, k.pickY, &kept));
        ExpectLine(kept, k.x, k.y, k.pickX, k.pickY);
        CPointList touching;
        EXPECT_FALSE(k.entity->GetTangentPoints(k.x, k.y, &touching));
        EXPECT_TRUE(touching.IsEmpty());
    }
}

TEST(ArcTangentToolGeometryTest, CommonTangentsOfTwoCirclesBySidesOfThePicks)
{
    // Radii 20 and 10, centres 100 apart. Outer: the normal at the touching points makes
    // cos θ = (20 - 10) / 100 = 0.1 with the line of the centres. Crossing: cos α = (20 + 10) / 100
    // = 0.3, so the touching points are 20·(0.3, ±0.9539) from (0, 0) and 10·(0.3, ±0.9539)
    // back from (100, 0).
    const CDrawArc first = Circle(0, 0, 20), second = Circle(100, 0, 10);
    const float s = std::sqrt(0.99f), t = std::sqrt(0.91f);
    struct Case {
        const char* what;
        CDrawPoint pick1, pick2;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"outer, above", {0, 20}, {100, 10}, 2, 20 * s, 101, 10 * s},
        {"outer, below", {0, -20}, {100, -10}, 2, -20 * s, 101, -10 * s},
        {"crossing, first above", {0, 20}, {100, -10}, 6, 20 * t, 97, -10 * t},
        {"crossing, first below", {0, -20}, {100, 10}, 6, -20 * t, 97, 10 * t},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CDrawLine line;
        ASSERT_TRUE(first.GetCommonTangents(&k.pick1, &second, &k.pick2, &line));
        ExpectLine(line, k.x0, k.y0, k.x1, k.y1);
    }
    // Centres 20 apart, radii 15 and 10: they overlap, so no crossing tangent; the outer ones stay.
    const CDrawArc near1 = Circle(0, 0, 15), near2 = Circle(20, 0, 10);
    const CDrawPoint above1(0, 15), below2(20, -10), above2(20, 10);
    CDrawLine none;
    EXPECT_FALSE(near1.GetCommonTangents(&above1, &near2, &below2, &none));
    EXPECT_TRUE(near1.GetCommonTangents(&above1, &near2, &above2, &none));
}

} // namespace arctangenttooltest
