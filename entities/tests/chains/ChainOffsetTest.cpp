#include "CommonTestSupport.h"
#include "Deliverable.h"
#include "RecordTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CDrawPoly> Polyline(std::initializer_list<Pt> points)
{
    auto chain = std::make_unique<CDrawPoly>();
    const std::vector<Pt> v(points);
    for (size_t i = 1; i < v.size(); ++i)
        chain->AddChild(new CDrawLine(v[i - 1].x, v[i - 1].y, v[i].x, v[i].y));
    return chain;
}

// The elements as straight lines, each given by its two ends.
void ExpectLines(const CDrawPoly& chain, std::vector<std::pair<Pt, Pt>> expected)
{
    ASSERT_EQ(chain.GetChildCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < chain.GetChildCount(); ++i) {
        const CDrawObj* e = chain.GetChild(i);
        SCOPED_TRACE(testing::Message() << "element " << i);
        ASSERT_EQ(e->GetPointCount(), 2);
        const auto& [a, b] = expected[static_cast<size_t>(i)];
        EXPECT_NEAR(e->GetPointX(0), a.x, 1e-3);
        EXPECT_NEAR(e->GetPointY(0), a.y, 1e-3);
        EXPECT_NEAR(e->GetPointX(1), b.x, 1e-3);
        EXPECT_NEAR(e->GetPointY(1), b.y, 1e-3);
    }
}

// Consecutive elements meet where one ends and the next begins (an offset curve places its
// displaced nodes to within a few hundredths).
void ExpectJoined(const CDrawPoly& chain, float tol = 1e-2f)
{
    for (int i = 1; i < chain.GetChildCount(); ++i) {
        const CDrawObj* a = chain.GetChild(i - 1);
        const CDrawObj* b = chain.GetChild(i);
        const int last = a->GetPointCount() - 1;
        EXPECT_NEAR(a->GetPointX(last), b->GetPointX(0), tol) << "joint " << i;
        EXPECT_NEAR(a->GetPointY(last), b->GetPointY(0), tol) << "joint " << i;
    }
}

} // namespace

TEST(ChainOffsetTest, CornersOfTwoLines)
{
    // Outward: the tangents meet at (110, -10), bridged by two connecting lines.
    auto outer = Polyline({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_TRUE(outer->OffsetParallel(10, 10, 0, 0));
    ExpectLines(*outer, {{{0, -10}, {100, -10}}, {{100, -10}, {110, -10}}, {{110, -10}, {110, 0}}, {{110, 0}, {110, 100}}});

    // Inward: the two offset lines are cut where they cross.
    auto inner = Polyline({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_TRUE(inner->OffsetParallel(-10, -10, 0, 0));
    ExpectLines(*inner, {{{0, 10}, {90, 10}}, {{90, 10}, {90, 100}}});

    // A gap of 1.0 or less is only snapped.
    auto small = Polyline({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_TRUE(small->OffsetParallel(0.5f, 0.5f, 0, 0));
    ASSERT_EQ(small->GetChildCount(), 2);
    ExpectJoined(*small);
}

TEST(ChainOffsetTest, DistancesRunLinearlyAlongTheChain)
{
    auto chain = Polyline({{0, 0}, {50, 0}, {100, 0}});
    EXPECT_TRUE(chain->OffsetParallel(0, 20, 0, 0));
    ExpectLines(*chain, {{{0, 0}, {50, -10}}, {{50, -10}, {100, -20}}});

    // Width pairs per leaf: each leaf keeps a constant offset of its own.
    auto widths = Polyline({{0, 0}, {50, 0}, {100, 0}});
    const float starts[] = {5, 10};
    const float ends[] = {5, 10};
    EXPECT_TRUE(widths->OffsetParallelWithWidths(0, 0, starts, ends));
    EXPECT_NEAR(widths->GetChild(0)->GetPointY(0), -5, 1e-3);
    EXPECT_NEAR(widths->GetChild(widths->GetChildCount() - 1)->GetPointY(1), -10, 1e-3);

    // Without any length the distribution is still defined: nothing becomes infinite.
    auto degenerate = Polyline({{5, 5}, {5, 5}, {5, 5}});
    EXPECT_TRUE(degenerate->OffsetParallel(0, 10, 0, 0));
    for (int i = 0; i < degenerate->GetPointCount(); ++i)
        EXPECT_TRUE(std::isfinite(degenerate->GetPointX(i)) && std::isfinite(degenerate->GetPointY(i)));
}

TEST(ChainOffsetTest, NestedChainsAreFlattenedAndFreed)
{
    CCountedPoint::Live() = 0;
    auto chain = Polyline({{0, 0}, {100, 0}});
    chain->AddChild(Polyline({{100, 0}, {200, 0}, {300, 0}}).release());
    EXPECT_TRUE(chain->OffsetParallel(10, 10, 0, 0));
    ExpectLines(*chain, {{{0, -10}, {100, -10}}, {{100, -10}, {200, -10}}, {{200, -10}, {300, -10}}});
    for (int i = 0; i < chain->GetChildCount(); ++i)
        EXPECT_FALSE(chain->GetChild(i)->m_dwType & DOT_COMPOSITE);

    // A chain whose only element is a nested chain hands the call on and keeps it.
    CDrawPoly holder;
    holder.AddChild(Polyline({{0, 0}, {100, 0}, {100, 100}}).release());
    EXPECT_TRUE(holder.OffsetParallel(10, 10, 0, 0));
    ASSERT_EQ(holder.GetChildCount(), 1);
    EXPECT_EQ(dynamic_cast<CDrawPoly*>(holder.GetChild(0))->GetChildCount(), 4);

    // One element: its own offset, its answer.
    CDrawPoly single;
    single.AddChild(new CDrawLine(0, 0, 100, 0));
    EXPECT_TRUE(single.OffsetParallel(10, 10, 0, 0));
    EXPECT_NEAR(single.GetChild(0)->GetPointY(0), -10, 1e-3);
}

TEST(ChainOffsetTest, LoopsFurtherAlongAreCutAway)
{
    // A notch 5 wide and 5 deep, offset by 10 on its open side: the offset of the notch's walls
    // crosses the offset of the line beyond it.
    auto notch = Polyline({{0, 0}, {50, 0}, {50, -5}, {55, -5}, {55, 0}, {100, 0}});
    EXPECT_TRUE(notch->OffsetParallel(10, 10, 0, 0));
    ExpectJoined(*notch);
    const std::vector<Pt> expected = {{0, -10},  {40, -10}, {40, -15}, {50, -15},
                                      {55, -15}, {65, -15}, {65, -10}, {100, -10}};
    ASSERT_EQ(notch->GetPointCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < notch->GetPointCount(); ++i) {
        EXPECT_NEAR(notch->GetPointX(i), expected[static_cast<size_t>(i)].x, 1e-3) << i;
        EXPECT_NEAR(notch->GetPointY(i), expected[static_cast<size_t>(i)].y, 1e-3) << i;
    }
}

TEST(ChainOffsetTest, ZigzagOffsets)
{
    // Teeth 10 high and 10 apart at 45 degrees. A small offset keeps every tooth: its corners lie
    // on the zigzag moved by d times the square root of 2, the inner ones cut, the outer ones
    // bridged by two connecting lines.
    const float r = 1.4142136f;
    const float h = 8.0f * r; // 11.31
    const float e = 8.0f / r; // 5.66
    // An offset wider than the teeth on the peak side: the offset of the second element crosses
    // that of the fifth further along, and the loop between them (the middle tooth) goes.
    const float a = 20.0f / r; // 14.14
    struct Case {
        float d;
        std::vector<Pt> points;
    };
    const Case cases[] = {
        {8,
         {{e, -e}, {10, 10 - h}, {20 - e, -e}, {20, -h}, {20 + e, -e}, {30, 10 - h}, {40 - e, -e}, {40, -h},
          {40 + e, -e}, {50, 10 - h}, {60 - e, -e}}},
        {-8,
         {{-e, e}, {10 - e, 10 + e}, {10, 10 + h}, {10 + e, 10 + e}, {20, h}, {30 - e, 10 + e}, {30, 10 + h},
          {30 + e, 10 + e}, {40, h}, {50 - e, 10 + e}, {50, 10 + h}, {50 + e, 10 + e}, {60 + e, e}}},
        {-20,
         {{-a, a}, {10 - a, 10 + a}, {10, 10 + 2 * a}, {10 + a, 10 + a}, {30, 10 + 2 * a - 20}, {50 - a, 10 + a},
          {50, 10 + 2 * a}, {50 + a, 10 + a}, {60 + a, a}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        auto zigzag = Polyline({{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}, {50, 10}, {60, 0}});
        EXPECT_TRUE(zigzag->OffsetParallel(c.d, c.d, 0, 0));
        ExpectJoined(*zigzag);
        ASSERT_EQ(zigzag->GetPointCount(), static_cast<int>(c.points.size()));
        for (int i = 0; i < zigzag->GetPointCount(); ++i) {
            EXPECT_NEAR(zigzag->GetPointX(i), c.points[static_cast<size_t>(i)].x, 1e-3) << i;
            EXPECT_NEAR(zigzag->GetPointY(i), c.points[static_cast<size_t>(i)].y, 1e-3) << i;
        }
    }
}

TEST(ChainOffsetTest, ClosedChainsStayClosed)
{
    struct Case {
        const char* name;
        float d;
        Pt low, high;
    };
    for (const Case& c : {Case{"outward", 10, {-10, -10}, {110, 110}}, Case{"inward", -10, {10, 10}, {90, 90}}}) {
        SCOPED_TRACE(c.name);
        auto rect = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
        ASSERT_TRUE(rect->IsClosed());
        EXPECT_TRUE(rect->OffsetParallel(c.d, c.d, 0, 0));
        ExpectJoined(*rect);
        EXPECT_TRUE(rect->IsClosed());
        const int last = rect->GetPointCount() - 1;
        EXPECT_NEAR(rect->GetPointX(0), rect->GetPointX(last), 1e-2) << "the corner at the start is closed";
        EXPECT_NEAR(rect->GetPointY(0), rect->GetPointY(last), 1e-2);
        const CDrawRect box = rect->GetBounds();
        EXPECT_NEAR(box.GetPointX(0), c.low.x, 1e-3);
        EXPECT_NEAR(box.GetPointY(0), c.low.y, 1e-3);
        EXPECT_NEAR(box.GetPointX(1), c.high.x, 1e-3);
        EXPECT_NEAR(box.GetPointY(1), c.high.y, 1e-3);
        // Every joint lies on the offset rectangle's outline.
        for (int i = 0; i <= last; ++i) {
            const float x = rect->GetPointX(i), y = rect->GetPointY(i);
            const bool onSide = std::fabs(x - c.low.x) < 1e-2 || std::fabs(x - c.high.x) < 1e-2 ||
                                std::fabs(y - c.low.y) < 1e-2 || std::fabs(y - c.high.y) < 1e-2;
            EXPECT_TRUE(onSide) << i << ": (" << x << ", " << y << ")";
        }
    }
}

TEST(ChainOffsetTest, ArcsAndLinesKeepTheirCorners)
{
    // A line into a quarter arc, tangent at the joint: the offset stays joined without bridges.
    auto chain = Polyline({{0, 0}, {100, 0}});
    chain->AddChild(new CDrawArc(100, 50, 50, -1.5707964f, 0.0f)); // (100, 0) to (150, 50)
    ASSERT_EQ(chain->GetChildCount(), 2);
    EXPECT_TRUE(chain->OffsetParallel(-10, -10, 0, 0));
    ExpectJoined(*chain);
    const int last = chain->GetPointCount() - 1;
    EXPECT_NEAR(chain->GetPointX(0), 0, 1e-2);
    EXPECT_NEAR(chain->GetPointY(0), 10, 1e-2);
    EXPECT_NEAR(chain->GetPointX(last), 140, 1e-2);
    EXPECT_NEAR(chain->GetPointY(last), 50, 1e-2);
}

TEST(ChainOffsetTest, AClosedOutlineOfLinesAndArcsStaysJoinedAndClosed)
{
    // Lines and arcs in turn round a wavy outline (corners turning both ways).
    CDrawPoly outline;
    const int pairs = 24;
    const double step = 2.0 * 3.14159265358979 / pairs;
    auto at = [](double a, double r) { return Pt{float(r * std::cos(a)), float(r * std::sin(a))}; };
    for (int i = 0; i < pairs; ++i) {
        const double a0 = i * step;
        const double r0 = 300.0 + (i % 2 == 0 ? 0.0 : 30.0);
        const double r1 = 300.0 + ((i + 1) % 2 == 0 ? 0.0 : 30.0);
        const Pt p0 = at(a0, r0), pm = at(a0 + step * 0.5, (r0 + r1) * 0.5);
        const Pt pb = at(a0 + step * 0.75, (r0 + r1) * 0.5 + 6.0), p1 = at(a0 + step, r1);
        ASSERT_GE(outline.AddChild(new CDrawLine(p0.x, p0.y, pm.x, pm.y)), 0);
        ASSERT_GE(outline.AddChild(new CDrawArc(pm.x, pm.y, pb.x, pb.y, p1.x, p1.y)), 0);
    }
    ASSERT_TRUE(outline.IsClosed());
    const CDrawRect before = outline.GetBounds();
    for (float d : {10.0f, -10.0f}) {
        SCOPED_TRACE(d);
        CDrawPoly copy(outline);
        EXPECT_TRUE(copy.OffsetParallel(d, d, 0, 0));
        ExpectJoined(copy);
        EXPECT_TRUE(copy.IsClosed());
        const CDrawRect after = copy.GetBounds();
        // The outline is counter-clockwise, so a positive distance moves it outward.
        EXPECT_NEAR(after.GetPointX(1) - before.GetPointX(1), d, 1.5f);
        EXPECT_NEAR(before.GetPointX(0) - after.GetPointX(0), d, 1.5f);
    }
}

TEST(ChainOffsetTest, CurvesTakeTheirOffsetFormAndStayJoined)
{
    // A line, a gentle curve and a line, each turning a little to the left.
    auto curve = std::make_unique<CDrawCurve>();
    curve->AppendNode(100, 0, 1.0f, false);
    curve->AppendNode(150, 10, 1.0f, false);
    curve->AppendNode(200, 40, 1.0f, true);
    CDrawPoly chain;
    chain.AddChild(new CDrawLine(0, 0, 100, 0));
    ASSERT_EQ(chain.AddChild(curve.release()), 1);
    chain.AddChild(new CDrawLine(200, 40, 240, 80));
    for (float d : {10.0f, -10.0f}) {
        SCOPED_TRACE(d);
        CDrawPoly copy(chain);
        EXPECT_TRUE(copy.OffsetParallel(d, d, 0, 0));
        ExpectJoined(copy, 0.1f);
        EXPECT_NEAR(copy.GetPointY(0), -d, 1e-3);
        // The chain still meets a line across it once per crossing.
        const CDrawLine across(150, -100, 150, 100);
        CPointList crossings;
        EXPECT_TRUE(copy.GetIntersections(&across, &crossings, 0));
        EXPECT_EQ(crossings.GetSize(), 1);
    }
}

namespace {

// A closed chain of straight lines through the corners, begun at corner `start`.
std::unique_ptr<CDrawPoly> ClosedPolyline(const std::vector<Pt>& corners, size_t start)
{
    auto chain = std::make_unique<CDrawPoly>();
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const Pt a = corners[(start + i) % n], b = corners[(start + i + 1) % n];
        chain->AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    return chain;
}

// The area the chain's polyline encloses, positive when it runs counter-clockwise (y up).
double Area(const CDrawPoly& chain)
{
    CPointList pts;
    chain.CollectPoints(0.5f, &pts, 0);
    double area = 0.0;
    const int n = pts.GetSize();
    for (int i = 0; i < n; ++i) {
        const FloatPoint a = pts[i], b = pts[(i + 1) % n];
        area += (double(a.x) * b.y - double(a.y) * b.x) * 0.5;
    }
    return area;
}

void ExpectClosedOutline(const CDrawPoly& chain, double area, double areaTol = 0.05)
{
    ExpectJoined(chain);
    EXPECT_TRUE(chain.IsClosed());
    const int last = chain.GetPointCount() - 1;
    EXPECT_NEAR(chain.GetPointX(0), chain.GetPointX(last), 1e-2) << "the chain's own start is a joint";
    EXPECT_NEAR(chain.GetPointY(0), chain.GetPointY(last), 1e-2);
    EXPECT_NEAR(Area(chain), area, areaTol);
}

} // namespace

// Offset 15 inward, a closed square outline 100 by 100 (counter-clockwise) whose features are
// all too small for that distance becomes the plain square from (15, 15) to (85, 85), from
// whichever corner the chain starts.
void ExpectInnerSquareFromEveryStart(const std::vector<Pt>& corners)
{
    for (size_t start = 0; start < corners.size(); ++start) {
        SCOPED_TRACE(testing::Message() << "from corner " << start);
        auto chain = ClosedPolyline(corners, start);
        ASSERT_TRUE(chain->IsClosed());
        EXPECT_TRUE(chain->OffsetParallel(-15, -15, 0, 0));
        ExpectClosedOutline(*chain, 4900.0);
        const CDrawRect box = chain->GetBounds();
        EXPECT_NEAR(box.GetPointX(0), 15, 1e-2);
        EXPECT_NEAR(box.GetPointY(0), 15, 1e-2);
        EXPECT_NEAR(box.GetPointX(1), 85, 1e-2);
        EXPECT_NEAR(box.GetPointY(1), 85, 1e-2);
    }
}

TEST(ChainOffsetTest, ClosedChainLosesItsLoopsWhereverItStarts)
{
    // A notch 10 wide and 10 deep out of the bottom side; corners chamfered by 5.
    const std::vector<Pt> notch = {{0, 0}, {45, 0}, {45, -10}, {55, -10}, {55, 0}, {100, 0}, {100, 100}, {0, 100}};
    const std::vector<Pt> chamfered = {{5, 0}, {95, 0}, {100, 5}, {100, 95}, {95, 100}, {5, 100}, {0, 95}, {0, 5}};
    {
        SCOPED_TRACE("notch");
        ExpectInnerSquareFromEveryStart(notch);
    }
    {
        SCOPED_TRACE("chamfered");
        ExpectInnerSquareFromEveryStart(chamfered);
    }
}

TEST(ChainOffsetTest, ANotchOfManyElementsIsCutAway)
{
    // The same notch with each of its three sides drawn as three lines: the notch has more
    // elements than the rest of the square, yet its offset is what goes.
    const std::vector<Pt> notch = {{0, 0},    {45, 0},  {45, -3}, {45, -6}, {45, -10}, {48, -10},  {52, -10},
                                   {55, -10}, {55, -6}, {55, -3}, {55, 0},  {100, 0},  {100, 100}, {0, 100}};
    ExpectInnerSquareFromEveryStart(notch);
}

TEST(ChainOffsetTest, TheLoopKeptRunsTheWayTheChainRuns)
{
    // A square 30 by 30 (counter-clockwise) with a notch 2 wide and 2 deep out of the middle of
    // its bottom side. Offset inward, the notch's walls move far past each other: what is left of
    // the notch makes loops longer and larger than the small square that should remain, but they
    // run the other way round, so they go.
    const std::vector<Pt> corners = {{0, 0}, {14, 0}, {14, -2}, {16, -2}, {16, 0}, {30, 0}, {30, 30}, {0, 30}};
    struct Case {
        float d;
        Pt low, high;
    };
    for (const Case& c :
         {Case{-10, {10, 10}, {20, 20}}, Case{-13, {13, 13}, {17, 17}}, Case{-14, {14, 14}, {16, 16}}}) {
        for (size_t start = 0; start < corners.size(); ++start) {
            SCOPED_TRACE(testing::Message() << "offset " << c.d << " from corner " << start);
            auto chain = ClosedPolyline(corners, start);
            ASSERT_TRUE(chain->IsClosed());
            EXPECT_TRUE(chain->OffsetParallel(c.d, c.d, 0, 0));
            const double side = double(c.high.x) - double(c.low.x);
            ExpectClosedOutline(*chain, side * side);
            const CDrawRect box = chain->GetBounds();
            EXPECT_NEAR(box.GetPointX(0), c.low.x, 1e-2);
            EXPECT_NEAR(box.GetPointY(0), c.low.y, 1e-2);
            EXPECT_NEAR(box.GetPointX(1), c.high.x, 1e-2);
            EXPECT_NEAR(box.GetPointY(1), c.high.y, 1e-2);
        }
    }

    // The same outline drawn clockwise is offset inward by a positive distance and gives the same
    // squares, running clockwise.
    const std::vector<Pt> clockwise(corners.rbegin(), corners.rend());
    for (const Case& c : {Case{10, {10, 10}, {20, 20}}, Case{14, {14, 14}, {16, 16}}}) {
        for (size_t start = 0; start < clockwise.size(); ++start) {
            SCOPED_TRACE(testing::Message() << "clockwise, offset " << c.d << " from corner " << start);
            auto chain = ClosedPolyline(clockwise, start);
            ASSERT_TRUE(chain->IsClosed());
            EXPECT_TRUE(chain->OffsetParallel(c.d, c.d, 0, 0));
            const double side = double(c.high.x) - double(c.low.x);
            ExpectClosedOutline(*chain, -side * side);
            const CDrawRect box = chain->GetBounds();
            EXPECT_NEAR(box.GetPointX(0), c.low.x, 1e-2);
            EXPECT_NEAR(box.GetPointY(0), c.low.y, 1e-2);
            EXPECT_NEAR(box.GetPointX(1), c.high.x, 1e-2);
            EXPECT_NEAR(box.GetPointY(1), c.high.y, 1e-2);
        }
    }

    // Offset by more than half the side, nothing of the square is left. The offset is still
    // made, as always once the chain has elements: the answer is true and the chain keeps the
    // elements that remain, at finite places.
    for (float d : {-16.0f, -20.0f}) {
        for (size_t start = 0; start < corners.size(); ++start) {
            SCOPED_TRACE(testing::Message() << "offset " << d << " from corner " << start);
            auto chain = ClosedPolyline(corners, start);
            EXPECT_TRUE(chain->OffsetParallel(d, d, 0, 0));
            EXPECT_GT(chain->GetChildCount(), 0);
            for (int i = 0; i < chain->GetPointCount(); ++i)
                EXPECT_TRUE(std::isfinite(chain->GetPointX(i)) && std::isfinite(chain->GetPointY(i))) << i;
        }
    }
}

TEST(ChainOffsetTest, CornerArcsSmallerThanTheOffsetGo)
{
    // A rectangle 200 by 100 with corners rounded to radius 20, counter-clockwise. Offset 30
    // inward, the corner arcs would turn inside out: the offset is the rectangle from (30, 30)
    // to (170, 70) with sharp corners, from whichever element the chain starts.
    const float q = 1.5707964f;
    auto make = [&]() {
        std::vector<CDrawObj*> v = {new CDrawLine(20, 0, 180, 0),     new CDrawArc(180, 20, 20, -q, 0),
                                    new CDrawLine(200, 20, 200, 80),  new CDrawArc(180, 80, 20, 0, q),
                                    new CDrawLine(180, 100, 20, 100), new CDrawArc(20, 80, 20, q, 2 * q),
                                    new CDrawLine(0, 80, 0, 20),      new CDrawArc(20, 20, 20, 2 * q, 3 * q)};
        return v;
    };
    for (size_t start = 0; start < 8; ++start) {
        SCOPED_TRACE(testing::Message() << "from element " << start);
        std::vector<CDrawObj*> v = make();
        CDrawPoly chain;
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_GE(chain.AddChild(v[(start + i) % v.size()]), 0);
        ASSERT_TRUE(chain.IsClosed());
        EXPECT_TRUE(chain.OffsetParallel(-30, -30, 0, 0));
        ExpectClosedOutline(chain, 140.0 * 40.0);
        for (int i = 0; i < chain.GetChildCount(); ++i)
            EXPECT_TRUE(chain.GetChild(i)->m_dwType & DOT_LINE) << "element " << i << " is not straight";
    }
}

TEST(ChainOffsetTest, ElementsWithoutLengthLeaveNoGap)
{
    // A line of no length at the corner, or in the middle of a side, is passed over: the offset
    // is that of the chain without it.
    struct Case {
        const char* name;
        std::vector<Pt> points;
    };
    for (const Case& c : {Case{"at the corner", {{0, 0}, {100, 0}, {100, 0}, {100, 100}}},
                          Case{"along a side", {{0, 0}, {50, 0}, {50, 0}, {100, 0}, {100, 100}}},
                          Case{"at the start", {{0, 0}, {0, 0}, {100, 0}, {100, 100}}}}) {
        SCOPED_TRACE(c.name);
        auto chain = std::make_unique<CDrawPoly>();
        for (size_t i = 1; i < c.points.size(); ++i)
            chain->AddChild(new CDrawLine(c.points[i - 1].x, c.points[i - 1].y, c.points[i].x, c.points[i].y));
        ASSERT_EQ(chain->GetChildCount(), static_cast<int>(c.points.size()) - 1);
        EXPECT_TRUE(chain->OffsetParallel(10, 10, 0, 0));
        ExpectJoined(*chain);
        const int last = chain->GetPointCount() - 1;
        EXPECT_NEAR(chain->GetPointX(0), 0, 1e-3);
        EXPECT_NEAR(chain->GetPointY(0), -10, 1e-3);
        EXPECT_NEAR(chain->GetPointX(last), 110, 1e-3);
        EXPECT_NEAR(chain->GetPointY(last), 100, 1e-3);
        const CDrawRect box = chain->GetBounds();
        EXPECT_NEAR(box.GetPointX(1), 110, 1e-3);
        EXPECT_NEAR(box.GetPointY(0), -10, 1e-3);
    }

    // A side drawn in a hundred steps of 0.5 is a side all the same.
    auto steps = Polyline({{0, 0}, {100, 0}});
    for (int k = 0; k < 100; ++k)
        steps->AddChild(new CDrawLine(100, k * 0.5f, 100, (k + 1) * 0.5f));
    EXPECT_TRUE(steps->OffsetParallel(10, 10, 0, 0));
    ExpectJoined(*steps);
    const int stepsLast = steps->GetPointCount() - 1;
    EXPECT_NEAR(steps->GetPointX(stepsLast), 110, 1e-3);
    EXPECT_NEAR(steps->GetPointY(stepsLast), 50, 1e-3);

    // A closed square with a line of no length at one corner stays closed.
    auto square = ClosedPolyline({{0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}}, 0);
    ASSERT_TRUE(square->IsClosed());
    EXPECT_TRUE(square->OffsetParallel(-10, -10, 0, 0));
    ExpectClosedOutline(*square, 6400.0);
}

namespace {

// A closed wavy outline of 200 elements: lines, and arcs and curves in turn, as a piece's
// outline in the grading library has them.
std::unique_ptr<CDrawPoly> WavyOutline()
{
    auto chain = std::make_unique<CDrawPoly>();
    const int pairs = 100;
    const double step = 2.0 * 3.14159265358979 / pairs;
    auto at = [](double a, double r) { return Pt{float(r * std::cos(a)), float(r * std::sin(a))}; };
    for (int i = 0; i < pairs; ++i) {
        const double a0 = i * step;
        const double r0 = 500.0 + (i % 2 == 0 ? 0.0 : 40.0);
        const double r1 = 500.0 + ((i + 1) % 2 == 0 ? 0.0 : 40.0);
        const Pt p0 = at(a0, r0), pm = at(a0 + step * 0.5, (r0 + r1) * 0.5);
        const Pt pb = at(a0 + step * 0.75, (r0 + r1) * 0.5 + 6.0), p1 = at(a0 + step, r1);
        chain->CDrawComposite::AddChild(new CDrawLine(p0.x, p0.y, pm.x, pm.y));
        if (i % 2 == 0) {
            chain->CDrawComposite::AddChild(new CDrawArc(pm.x, pm.y, pb.x, pb.y, p1.x, p1.y));
        } else {
            auto* curve = new CDrawCurve;
            curve->AppendNode(pm.x, pm.y, 1.0f, false);
            curve->AppendNode(pb.x, pb.y, 1.0f, false);
            curve->AppendNode(p1.x, p1.y, 1.0f, true);
            chain->CDrawComposite::AddChild(curve);
        }
    }
    return chain;
}

// The offset chain as text: one line per element, its kind and its points.
std::vector<std::string> Describe(const CDrawPoly& chain)
{
    std::vector<std::string> lines;
    for (int i = 0; i < chain.GetChildCount(); ++i) {
        const CDrawObj* e = chain.GetChild(i);
        std::ostringstream line;
        line << (dynamic_cast<const CDrawCurve*>(e) ? 'C' : dynamic_cast<const CDrawArc*>(e) ? 'A' : 'L');
        line << ' ' << e->GetPointCount();
        for (int k = 0; k < e->GetPointCount(); ++k)
            line << ' ' << e->GetPointX(k) << ' ' << e->GetPointY(k);
        lines.push_back(line.str());
    }
    return lines;
}

} // namespace

// Both builds' offsets of a long wavy outline, outward and inward (deep enough to cut loops),
// against the output they gave when the offset was last rewritten for speed.
TEST(ChainOffsetTest, ALongWavyOutlineOffsetsAsBefore)
{
    const std::string path = std::string(SUITE_TEST_DATA_DIR) + "/wavy-outline-offsets.txt";
    std::vector<std::string> actual;
    const Deliverable before = CurrentDeliverable();
    for (const Deliverable build : {Deliverable::Gradlib, Deliverable::Velmora})
        for (const float d : {10.0f, -10.0f, 25.0f, -30.0f}) {
            SetCurrentDeliverable(build);
            auto chain = WavyOutline();
            ASSERT_EQ(chain->GetChildCount(), 200);
            EXPECT_TRUE(chain->OffsetParallel(d, d, 0, 0));
            SetCurrentDeliverable(before);
            std::ostringstream head;
            head << "# " << (build == Deliverable::Gradlib ? "library" : "pattern") << ' ' << d << ' '
                 << chain->GetChildCount();
            actual.push_back(head.str());
            for (std::string& line : Describe(*chain))
                actual.push_back(std::move(line));
        }
    if (std::getenv("SUITE_WRITE_OFFSET_GOLDEN") != nullptr) {
        std::ofstream out(path);
        for (const std::string& line : actual)
            out << line << '\n';
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        expected.push_back(line);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i + 1 << ": " << expected[i]);
        std::istringstream a(actual[i]), e(expected[i]);
        std::string kindA, kindE;
        a >> kindA;
        e >> kindE;
        ASSERT_EQ(kindA, kindE);
        if (kindA == "#") {
            EXPECT_EQ(actual[i], expected[i]);
            continue;
        }
        int countA = 0, countE = 0;
        a >> countA;
        e >> countE;
        ASSERT_EQ(countA, countE);
        for (int k = 0; k < 2 * countA; ++k) {
            double va = 0, ve = 0;
            a >> va;
            e >> ve;
            EXPECT_NEAR(va, ve, 1e-2) << "coordinate " << k;
        }
    }
}
