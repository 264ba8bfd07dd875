// Where curves meet straight lines, arcs, circles and other curves in every intersection mode,
// asked from either side of the pair; the extension rays; the crossing test; the refinements;
// and what rests on crossings: points at a straight distance from a point off the curve, the
// angle at a crossing, the perpendicular and the end angles.
//
// The shapes are chosen so that the answers can be computed by hand: a spline through collinear
// points is the straight run through them, and a spline through (0, 0), (50, 20), (100, 0) is
// symmetric about x = 50, so it peaks at its middle node.
#include "CommonTestSupport.h"
#include "CurveTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The hump from (0, 0) over (50, 20) to (100, 0).
std::unique_ptr<CDrawCurve> Hump()
{
    return CurveThrough({{0, 0}, {50, 20}, {100, 0}});
}

std::vector<FloatPoint> SortedPoints(const CPointList& list)
{
    std::vector<FloatPoint> v(list.GetData(), list.GetData() + list.GetSize());
    std::sort(v.begin(), v.end(), [](FloatPoint a, FloatPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return v;
}

std::string DescribePoints(const std::vector<FloatPoint>& v)
{
    std::string s;
    for (const FloatPoint& p : v)
        s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return s.empty() ? "none" : s;
}

// The points match the expected ones in any order, each within tol.
void ExpectSameCuts(const CPointList& list, std::vector<FloatPoint> expected, float tol, const std::string& what)
{
    const std::vector<FloatPoint> got = SortedPoints(list);
    std::sort(expected.begin(), expected.end(),
              [](FloatPoint a, FloatPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    ASSERT_EQ(got.size(), expected.size()) << what << ": got " << DescribePoints(got);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, tol) << what << ": got " << DescribePoints(got);
        EXPECT_NEAR(got[i].y, expected[i].y, tol) << what << ": got " << DescribePoints(got);
    }
}

int Exchanged(int mode)
{
    return mode == 1 ? 2 : mode == 2 ? 1 : mode;
}

// One pair: the curve, the other entity, the mode as the curve is asked, the crossings.
struct PairCase {
    const char* name;
    std::function<std::unique_ptr<CDrawCurve>()> curve;
    std::function<std::unique_ptr<CDrawLineBase>()> other;
    int mode;
    std::vector<FloatPoint> expected;
};

std::unique_ptr<CDrawLineBase> OwnedLine(float x0, float y0, float x1, float y1)
{
    return std::make_unique<CDrawLine>(x0, y0, x1, y1);
}

std::unique_ptr<CDrawLineBase> Arc(float cx, float cy, float r, float a0, float a1)
{
    return std::make_unique<CDrawArc>(cx, cy, r, a0, a1);
}

std::unique_ptr<CDrawLineBase> CircleOf(float cx, float cy, float r)
{
    return std::make_unique<CDrawArc>(cx, cy, r, 0.0f, 2.0f * kPi);
}

std::unique_ptr<CDrawLineBase> Through(std::initializer_list<FloatPoint> pts)
{
    return CurveThrough(pts);
}

// Runs every case from the curve's side and from the other's side (modes 1 and 2 exchanged).
void RunCases(const std::vector<PairCase>& cases, float tol)
{
    for (const PairCase& c : cases) {
        for (int mode = 0; mode < 4; ++mode) {
            if (c.mode != mode)
                continue;
            auto curve = c.curve();
            auto other = c.other();
            CPointList fromCurve, fromOther;
            const bool a = curve->GetIntersections(other.get(), &fromCurve, mode);
            const bool b = other->GetIntersections(curve.get(), &fromOther, Exchanged(mode));
            const std::string what = std::string(c.name) + " mode " + std::to_string(mode);
            EXPECT_EQ(a, !c.expected.empty()) << what;
            EXPECT_EQ(b, !c.expected.empty()) << what << " (other side)";
            ExpectSameCuts(fromCurve, c.expected, tol, what);
            ExpectSameCuts(fromOther, c.expected, tol, what + " (other side)");
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The table of pairs

TEST(CurveIntersectTest, CurveWithStraightLinesInEveryMode)
{
    // Across the run at x = 30; above it, stopping 5 short; beyond the run's end at x = 130,
    // crossing its extension, and stopping short of it too; the hump's top touched by y = 20;
    // y = 30 missing everything.
    auto across = [] { return OwnedLine(30, -10, 30, 10); };
    auto shortAbove = [] { return OwnedLine(30, 5, 30, 20); };
    auto beyond = [] { return OwnedLine(130, -10, 130, 10); };
    auto beyondAbove = [] { return OwnedLine(130, 5, 130, 20); };
    auto top = [] { return OwnedLine(0, 20, 100, 20); };
    auto high = [] { return OwnedLine(-50, 30, 150, 30); };
    std::vector<PairCase> cases;
    for (int m = 0; m < 4; ++m) {
        cases.push_back({"across", StraightRun, across, m, {{30, 0}}});
        // The other extended (bit 2) reaches the run; the run's ray runs along y = 0 and misses.
        cases.push_back({"short above", StraightRun, shortAbove, m,
                         m & 2 ? std::vector<FloatPoint>{{30, 0}} : std::vector<FloatPoint>{}});
        // The line's bounds take 1.0 of slack: 0.8 short still meets, 1.5 short only extended.
        cases.push_back({"0.8 short", StraightRun, [] { return OwnedLine(30, 0.8f, 30, 20); }, m, {{30, 0}}});
        cases.push_back({"1.5 short", StraightRun, [] { return OwnedLine(30, 1.5f, 30, 20); }, m,
                         m & 2 ? std::vector<FloatPoint>{{30, 0}} : std::vector<FloatPoint>{}});
        // The run extended (bit 1) reaches the line past its end.
        cases.push_back({"beyond the end", StraightRun, beyond, m,
                         m & 1 ? std::vector<FloatPoint>{{130, 0}} : std::vector<FloatPoint>{}});
        // Only both extended meet.
        cases.push_back({"beyond and above", StraightRun, beyondAbove, m,
                         m == 3 ? std::vector<FloatPoint>{{130, 0}} : std::vector<FloatPoint>{}});
        cases.push_back({"touching the top", Hump, top, m, {{50, 20}}});
        cases.push_back({"missing", Hump, high, m, {}});
    }
    RunCases(cases, 0.01f);
}

TEST(CurveIntersectTest, CurveWithArcsAndCirclesInEveryMode)
{
    // The circle of radius 20 about (50, 0) crosses the run at x = 30 and x = 70; its quarter
    // from 0 to π/2 holds only (70, 0); the arc over the top (π/4 … 3π/4) holds neither. The
    // circle about (150, 0) lies beyond the run's end; the one about (50, 30) of radius 30
    // touches the run at (50, 0); the one about (50, 50) misses it.
    auto circle = [] { return CircleOf(50, 0, 20); };
    auto quarter = [] { return Arc(50, 0, 20, 0, kPi / 2); };
    auto over = [] { return Arc(50, 0, 20, kPi / 4, 3 * kPi / 4); };
    auto beyond = [] { return CircleOf(150, 0, 20); };
    auto beyondArc = [] { return Arc(150, 0, 20, kPi / 4, 3 * kPi / 4); };
    auto touching = [] { return CircleOf(50, 30, 30); };
    auto apart = [] { return CircleOf(50, 50, 20); };
    const std::vector<FloatPoint> both{{30, 0}, {70, 0}};
    const std::vector<FloatPoint> none;
    std::vector<PairCase> cases;
    for (int m = 0; m < 4; ++m) {
        cases.push_back({"circle", StraightRun, circle, m, both});
        cases.push_back({"quarter", StraightRun, quarter, m, m & 2 ? both : std::vector<FloatPoint>{{70, 0}}});
        // The run's ray meets the arc's circle but not its sweep: a partial arc gets no second ray.
        cases.push_back({"over the top", StraightRun, over, m, m & 2 ? both : none});
        cases.push_back(
            {"beyond the end", StraightRun, beyond, m, m & 1 ? std::vector<FloatPoint>{{130, 0}, {170, 0}} : none});
        cases.push_back({"arc beyond the end", StraightRun, beyondArc, m,
                         m == 3 ? std::vector<FloatPoint>{{130, 0}, {170, 0}} : none});
        cases.push_back({"touching", StraightRun, touching, m, {{50, 0}}});
        cases.push_back({"apart", StraightRun, apart, m, none});
        // The hump meets the circle of radius 20 about its top where the circle dips through it.
    }
    RunCases(cases, 0.01f);
}

TEST(CurveIntersectTest, CurveWithCurvesInEveryMode)
{
    // Curves straight up at x = 30, at x = 130 (beyond the run's end), one that starts above
    // the run's extension at (150, 50) going up, the straight curve along y = 20 that touches the
    // hump's top, and one along y = 50 that misses.
    auto across = [] { return Through({{30, -50}, {30, -10}, {30, 50}}); };
    auto beyond = [] { return Through({{130, -50}, {130, 10}, {130, 50}}); };
    auto startsAbove = [] { return Through({{150, 50}, {150, 80}, {150, 100}}); };
    auto top = [] { return Through({{0, 20}, {40, 20}, {100, 20}}); };
    auto high = [] { return Through({{0, 50}, {50, 50}, {100, 50}}); };
    const std::vector<FloatPoint> none;
    std::vector<PairCase> cases;
    for (int m = 0; m < 4; ++m) {
        cases.push_back({"across", StraightRun, across, m, {{30, 0}}});
        cases.push_back({"beyond the end", StraightRun, beyond, m, m & 1 ? std::vector<FloatPoint>{{130, 0}} : none});
        // The run's ray misses the other curve; it meets the ray back from the other's start.
        cases.push_back(
            {"starting above", StraightRun, startsAbove, m, m & 1 ? std::vector<FloatPoint>{{150, 0}} : none});
        cases.push_back({"touching the top", Hump, top, m, {{50, 20}}});
        cases.push_back({"missing", Hump, high, m, none});
    }
    RunCases(cases, 0.01f);

    // The other curve extended: its ray from its end at (30, 10) upward misses the run; the run
    // ending at (30, 0) from the left is met by the ray of the other curve that ends above it
    // pointing down.
    auto run = StraightRun();
    auto down = CurveThrough({{100, 80}, {100, 60}, {100, 40}});
    auto left = CurveThrough({{-50, -60}, {-30, -20}, {0, 0}});
    CPointList out;
    EXPECT_TRUE(run->GetIntersections(down.get(), &out, 2));
    ExpectSameCuts(out, {{100, 0}}, 0.01f, "the other's ray");
    // A curve that ends on the run's first point meets it there.
    CPointList touch;
    EXPECT_TRUE(run->GetIntersections(left.get(), &touch, 0));
    ExpectSameCuts(touch, {{0, 0}}, 0.01f, "end to start");
}

TEST(CurveIntersectTest, CurveWithChainsInEveryMode)
{
    // A zigzag of two lines crossing the run at x = 30 and x = 50, and the same zigzag beyond
    // the run's end, met by the run's ray at x = 130 and x = 150. The chain's own extension (its
    // straight end elements) meets the run's line beyond its end only, so mode 2 adds nothing.
    auto zigzag = [](float x) {
        auto chain = std::make_unique<CDrawPoly>();
        chain->AddChild(new CDrawLine(x, -10, x + 20, 10));
        chain->AddChild(new CDrawLine(x + 20, 10, x + 40, -10));
        return std::unique_ptr<CDrawLineBase>(std::move(chain));
    };
    std::vector<PairCase> cases;
    for (int m = 0; m < 4; ++m) {
        cases.push_back({"zigzag", StraightRun, [&] { return zigzag(20); }, m, {{30, 0}, {50, 0}}});
        cases.push_back({"zigzag beyond", StraightRun, [&] { return zigzag(120); }, m,
                         m & 1 ? std::vector<FloatPoint>{{130, 0}, {150, 0}} : std::vector<FloatPoint>{}});
        // A chain whose first element lies along the hump's top touches it there.
        cases.push_back({"touching the top", Hump, [] {
                             auto chain = std::make_unique<CDrawPoly>();
                             chain->AddChild(new CDrawLine(10, 20, 90, 20));
                             chain->AddChild(new CDrawLine(90, 20, 90, 40));
                             return std::unique_ptr<CDrawLineBase>(std::move(chain));
                         },
                         m, {{50, 20}}});
    }
    RunCases(cases, 0.01f);

    // The run's ray misses a chain that starts above it at (150, 50) going up; it meets the
    // chain's way back from its start at (150, 0).
    CDrawPoly above;
    above.AddChild(new CDrawLine(150, 50, 150, 80));
    above.AddChild(new CDrawLine(150, 80, 170, 100));
    auto run = StraightRun();
    CPointList out;
    EXPECT_TRUE(run->GetIntersections(&above, &out, 1));
    ExpectSameCuts(out, {{150, 0}}, 0.01f, "the chain's way back");
    CPointList none;
    EXPECT_FALSE(run->GetIntersections(&above, &none, 0));
}

TEST(CurveIntersectTest, CurvedCurvesMeetWhereTheyCross)
{
    // A closed curve through 12 points of the circle of radius 100 about the origin crosses the
    // x axis at ±100 and the line y = 50 near x = ±86.6 (within the spline's distance from the
    // circle).
    auto ring = CircleCurve(0, 0, 100, 12);
    const CDrawLine chord(-200, 50, 200, 50);
    CPointList out;
    ASSERT_TRUE(ring->GetIntersections(&chord, &out, 0));
    ExpectSameCuts(out, {{-86.60f, 50}, {86.60f, 50}}, 0.2f, "ring and chord");
    // Two such rings 100 apart meet at (50, ±86.6).
    auto other = CircleCurve(100, 0, 100, 12);
    CPointList rings;
    ASSERT_TRUE(ring->GetIntersections(other.get(), &rings, 0));
    ExpectSameCuts(rings, {{50, -86.60f}, {50, 86.60f}}, 0.2f, "two rings");
    // Every crossing found lies on both curves.
    for (int i = 0; i < rings.GetSize(); ++i) {
        EXPECT_GE(ring->GetParameterAtPoint(rings[i].x, rings[i].y), 0.0f);
        EXPECT_GE(other->GetParameterAtPoint(rings[i].x, rings[i].y), 0.0f);
    }
    // The ring against the circle it was built on: the hump's crossings with a circle.
    auto hump = Hump();
    const CDrawArc circle(50, 20, 10, 0, 2 * kPi);
    CPointList dips;
    ASSERT_TRUE(hump->GetIntersections(&circle, &dips, 0));
    ASSERT_EQ(dips.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(std::hypot(dips[i].x - 50, dips[i].y - 20), 10.0, 0.01);
        EXPECT_GE(hump->GetParameterAtPoint(dips[i].x, dips[i].y), 0.0f);
    }
    EXPECT_NEAR(dips[0].x + dips[1].x, 100.0, 0.02); // symmetric about x = 50
}

TEST(CurveIntersectTest, OffsetCurvesMeetWhatTheyShow)
{
    // The run shown 10 to the right of its direction of travel: along y = -10.
    auto run = StraightRun();
    ASSERT_TRUE(run->OffsetParallel(10, 10, 0, 0));
    ASSERT_NEAR(CurvePointAt(*run, 0.6f).y, -10.0f, 1e-3);
    const CDrawLine across(30, -20, 30, 20);
    CPointList line;
    EXPECT_TRUE(run->GetIntersections(&across, &line, 0));
    ExpectSameCuts(line, {{30, -10}}, 0.01f, "offset and line");
    // The arc's sweep is not asked of an offset curve: the quarter about (50, -10) holds only
    // (70, -10), yet both crossings of its circle come back.
    const CDrawArc quarter(50, -10, 20, 0, kPi / 2);
    CPointList arc;
    EXPECT_TRUE(run->GetIntersections(&quarter, &arc, 0));
    ExpectSameCuts(arc, {{30, -10}, {70, -10}}, 0.01f, "offset and arc");
    // The arc over the top holds neither crossing: both come back in every mode.
    const CDrawArc over(50, -10, 20, kPi / 4, 3 * kPi / 4);
    for (int mode = 0; mode < 4; ++mode) {
        CPointList overArc;
        EXPECT_TRUE(run->GetIntersections(&over, &overArc, mode)) << mode;
        ExpectSameCuts(overArc, {{30, -10}, {70, -10}}, 0.01f, "offset and arc over the top");
    }
    auto up = CurveThrough({{30, -50}, {30, -10}, {30, 50}});
    CPointList curves, back;
    EXPECT_TRUE(run->GetIntersections(up.get(), &curves, 0));
    ExpectSameCuts(curves, {{30, -10}}, 0.01f, "offset and curve");
    EXPECT_TRUE(up->GetIntersections(run.get(), &back, 0));
    ExpectSameCuts(back, {{30, -10}}, 0.01f, "curve and offset");
    // A curve that stops 0.8 short of the shown curve touches it: its last point is taken,
    // asked from either side.
    auto stops = CurveThrough({{50, 40}, {50, 20}, {50, -9.2f}});
    CPointList end, endBack;
    EXPECT_TRUE(run->GetIntersections(stops.get(), &end, 0));
    ExpectSameCuts(end, {{50, -9.2f}}, 0.01f, "touching the offset curve");
    EXPECT_TRUE(stops->GetIntersections(run.get(), &endBack, 0));
    ExpectSameCuts(endBack, {{50, -9.2f}}, 0.01f, "touching the offset curve, other side");
}

TEST(CurveIntersectTest, RepeatsAndRefusals)
{
    auto hump = Hump();
    // A line through the first point: the root there is the first point itself.
    const CDrawLine atStart(-10, 10, 10, -10);
    CPointList out;
    EXPECT_TRUE(hump->GetIntersections(&atStart, &out, 0));
    ExpectSameCuts(out, {{0, 0}}, 1e-4f, "at the start");
    // A crossing already last in the list is not added again, but counts.
    CPointList twice;
    twice.AddPointIfApart(0.5f, 0, 1.0f);
    EXPECT_TRUE(hump->GetIntersections(&atStart, &twice, 0));
    EXPECT_EQ(twice.GetSize(), 1);
    // Crossings 0.5 apart found one after the other give one point; with another found between
    // them, all three stay (only the last point is compared).
    const CDrawLine left(29.75f, -10, 29.75f, 30), right(30.25f, -10, 30.25f, 30), far(60, -10, 60, 30);
    CPointList adjacent, between;
    for (const CDrawLine* l : {&left, &right})
        EXPECT_TRUE(hump->GetIntersections(l, &adjacent, 0));
    EXPECT_EQ(adjacent.GetSize(), 1);
    for (const CDrawLine* l : {&left, &far, &right})
        EXPECT_TRUE(hump->GetIntersections(l, &between, 0));
    EXPECT_EQ(between.GetSize(), 3);
    // Not valid, a mode outside 0 … 3, the curve itself: nothing.
    const CDrawLine across(30, -10, 30, 30);
    CPointList none;
    EXPECT_FALSE(hump->GetIntersections(&across, &none, 4));
    EXPECT_FALSE(hump->GetIntersections(hump.get(), &none, 0));
    CDrawCurve empty;
    EXPECT_FALSE(empty.GetIntersections(&across, &none, 0));
    EXPECT_TRUE(none.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Crossing test

TEST(CurveIntersectTest, CrossingTest)
{
    auto hump = Hump();
    auto run = StraightRun();
    const CDrawLine across(30, -10, 30, 30), above(30, 25, 30, 40);
    // Wholly inside the first segment's box, crossing the hump: seen.
    const CDrawLine inside(20, 2, 20, 18);
    EXPECT_TRUE(hump->Intersects(&across));
    EXPECT_TRUE(across.Intersects(hump.get()));
    EXPECT_FALSE(hump->Intersects(&above));
    EXPECT_TRUE(hump->Intersects(&inside));
    EXPECT_TRUE(hump->Intersects(run.get()));
    EXPECT_TRUE(run->Intersects(hump.get()));
    const CDrawArc circle(50, 20, 10, 0, 2 * kPi), apart(50, 60, 10, 0, 2 * kPi);
    EXPECT_TRUE(hump->Intersects(&circle));
    EXPECT_TRUE(circle.Intersects(hump.get()));
    EXPECT_FALSE(hump->Intersects(&apart));
    auto high = CurveThrough({{0, 50}, {50, 50}, {100, 50}});
    EXPECT_FALSE(hump->Intersects(high.get()));
    // In offset mode the shown curve counts.
    ASSERT_TRUE(run->OffsetParallel(10, 10, 0, 0));
    EXPECT_FALSE(run->Intersects(&inside));
    const CDrawLine low(30, -20, 30, -5);
    EXPECT_TRUE(run->Intersects(&low));
    auto up = CurveThrough({{30, -50}, {30, -10}, {30, 50}});
    EXPECT_TRUE(up->Intersects(run.get()));
    EXPECT_TRUE(run->Intersects(up.get()));
    EXPECT_FALSE(hump->Intersects(run.get()));
}

// ---------------------------------------------------------------------------------------------
// Refinement

TEST(CurveIntersectTest, RefinementsConvergeOrFail)
{
    auto run = StraightRun();
    // The circle of radius 20 about (50, 0): from t = 0.2 (x = 10) the search reaches x = 30.
    const CDrawArc circle(50, 0, 20, 0, 2 * kPi);
    float t = 0.2f, angle = 0.0f;
    EXPECT_TRUE(run->RefineArcIntersection(&t, &circle, &angle));
    EXPECT_NEAR(CurvePointAt(*run, t).x, 30.0f, 0.001);
    EXPECT_NEAR(angle, kPi, 1e-4);
    // Started past the crossing, it comes back.
    t = 0.9f;
    EXPECT_TRUE(run->RefineArcIntersection(&t, &circle, &angle));
    EXPECT_NEAR(CurvePointAt(*run, t).x, 30.0f, 0.001);
    // A circle the run does not meet: failure.
    const CDrawArc apart(50, 50, 20, 0, 2 * kPi);
    t = 1.0f;
    EXPECT_FALSE(run->RefineArcIntersection(&t, &apart, &angle));

    // Two curves: from estimates on either side of the crossing (30, 0).
    auto up = CurveThrough({{30, -50}, {30, -10}, {30, 50}});
    for (float start : {0.3f, 0.9f}) {
        float t1 = start, t2 = 0.2f;
        EXPECT_TRUE(run->RefineCurveIntersection(&t1, up.get(), &t2)) << start;
        EXPECT_NEAR(CurvePointAt(*run, t1).x, 30.0f, 0.002) << start;
        EXPECT_NEAR(CurvePointAt(*up, t2).y, 0.0f, 0.002) << start;
    }
    // Curves 30 apart: failure.
    auto high = CurveThrough({{0, 30}, {50, 30}, {100, 30}});
    float t1 = 0.5f, t2 = 0.5f;
    EXPECT_FALSE(run->RefineCurveIntersection(&t1, high.get(), &t2));
}

// ---------------------------------------------------------------------------------------------
// What rests on crossings

TEST(CurveIntersectTest, PointsAtDistanceFromAPointOffTheCurve)
{
    auto run = StraightRun();
    // 50 from (50, 30): (10, 0) and (90, 0).
    const CDrawPoint from(50, 30);
    CPointList out;
    EXPECT_TRUE(run->PointsAtDistance(50, &out, &from));
    ExpectSameCuts(out, {{10, 0}, {90, 0}}, 0.01f, "at 50");
    CPointList none;
    EXPECT_FALSE(run->PointsAtDistance(20, &none, &from));
    EXPECT_TRUE(none.IsEmpty());
}

TEST(CurveIntersectTest, AnglesPerpendicularAndSide)
{
    auto run = StraightRun();
    const CDrawLine up(30, -10, 30, 10);
    // The run's direction 0 minus the line's π/2.
    EXPECT_NEAR(run->GetAngle(&up, nullptr), -kPi / 2, 1e-4);
    // Another curve: the angle between the two directions.
    auto upCurve = CurveThrough({{30, -50}, {30, -10}, {30, 50}});
    EXPECT_NEAR(run->GetAngle(upCurve.get(), nullptr), -kPi / 2, 1e-3);
    // Also where the crossing lies on the other curve's first segment, and with a chain.
    auto upFromBelow = CurveThrough({{30, -10}, {30, 50}, {30, 100}});
    EXPECT_NEAR(run->GetAngle(upFromBelow.get(), nullptr), -kPi / 2, 1e-3);
    CDrawPoly chain;
    chain.AddChild(new CDrawLine(40, -10, 40, 10));
    chain.AddChild(new CDrawLine(40, 10, 60, 10));
    EXPECT_NEAR(run->GetAngle(&chain, nullptr), -kPi / 2, 1e-3);
    // From the line's side: its direction π/2 minus the run's 0.
    EXPECT_NEAR(up.GetAngle(run.get(), nullptr), kPi / 2, 1e-4);
    // An arc: the quarter about (50, 0) runs up (π/2) where it crosses the run at (70, 0).
    const CDrawArc quarter(50, 0, 20, 0, kPi / 2);
    EXPECT_NEAR(run->GetAngle(&quarter, nullptr), -kPi / 2, 1e-3);
    EXPECT_NEAR(quarter.GetAngle(run.get(), nullptr), kPi / 2, 1e-3);
    // A crossing at parameter 0.08 (the run starts slowly: x = 0.03 u² - 0.0002 u³), and none
    // at all.
    const CDrawLine nearStart(0.5f, -10, 0.5f, 10), apart(30, 10, 30, 20);
    EXPECT_EQ(run->GetAngle(&nearStart, nullptr), 100.0f);
    EXPECT_EQ(run->GetAngle(&apart, nullptr), -100.0f);
    // A point alone: the direction there; off the curve or nothing at all: -10.
    const CDrawPoint on(75, 0), off(75, 30);
    EXPECT_NEAR(run->GetAngle(nullptr, &on), 0.0f, 1e-4);
    EXPECT_EQ(run->GetAngle(nullptr, &off), -10.0f);
    EXPECT_EQ(run->GetAngle(nullptr, nullptr), -10.0f);
    // Asked back with a point: on the first segment 100, else the direction.
    const CDrawPoint first(25, 0);
    EXPECT_EQ(run->GetAngle(&up, &first), 100.0f);
    EXPECT_NEAR(run->GetAngle(&up, &on), 0.0f, 1e-4);

    // The end angles.
    auto hump = Hump();
    EXPECT_NEAR(hump->GetEndAngle(1), 0.0f, 1e-4);
    EXPECT_NEAR(hump->GetEndAngle(2), -hump->GetEndAngle(0), 1e-4);
    EXPECT_LT(hump->GetEndAngle(2), 0.0f);
    EXPECT_EQ(hump->GetEndAngle(3), -10.0f);
    EXPECT_EQ(hump->GetEndAngle(-1), -10.0f);

    // The perpendicular at a point of the run ends 10000 below it; from a point off the run it
    // goes to the foot.
    CDrawLine perp;
    ASSERT_TRUE(run->GetPerpendicularLine(30, 0, &perp));
    EXPECT_NEAR(perp.GetPointX(1), 30.0f, 0.01);
    EXPECT_NEAR(perp.GetPointY(1), -10000.0f, 0.01);
    ASSERT_TRUE(run->GetPerpendicularLine(40, 25, &perp));
    EXPECT_NEAR(perp.GetPointX(1), 40.0f, 0.01);
    EXPECT_NEAR(perp.GetPointY(1), 0.0f, 0.01);

    EXPECT_EQ(run->GetSideOf(&apart), 0);

    // Placing a point 4.9 beside the horizontal run keeps x and moves y onto it; 5.1 is too far.
    float x = 30, y = 4.9f;
    EXPECT_TRUE(run->PlacePointOn(&x, &y));
    EXPECT_NEAR(x, 30.0f, 1e-4);
    EXPECT_NEAR(y, 0.0f, 1e-4);
    x = 30, y = 5.1f;
    EXPECT_FALSE(run->PlacePointOn(&x, &y));
    EXPECT_EQ(y, 5.1f);
    // The hit test takes no notice of the type mask.
    x = 30, y = 0.5f;
    EXPECT_EQ(run->HitTest(&x, &y, 1.0f, 0), run.get());
    // Within 0.1 of an end on each axis hits whatever the tolerance; further out the tolerance
    // and the box's 0.1 decide. In offset mode the spline's ends are not hit that way.
    for (FloatPoint p : {FloatPoint{100.09f, 0.09f}, FloatPoint{-0.09f, -0.09f}}) {
        x = p.x, y = p.y;
        EXPECT_EQ(hump->HitTest(&x, &y, 0.001f, 0), hump.get()) << p.x;
    }
    x = 100.2f, y = 0;
    EXPECT_EQ(hump->HitTest(&x, &y, 0.001f, 0), nullptr);
    auto shown = StraightRun();
    ASSERT_TRUE(shown->OffsetParallel(10, 10, 0, 0));
    x = 0.05f, y = 0.05f;
    EXPECT_EQ(shown->HitTest(&x, &y, 0.001f, 0), nullptr);
    x = 0.05f, y = -10.0f;
    EXPECT_EQ(shown->HitTest(&x, &y, 0.5f, 0), shown.get());
}
