// The smooth curve: building node by node, the open and closed spline solves, evaluation at a
// parameter and in offset mode, the node list, the entity record, the factory and the clone.
#include "CommonTestSupport.h"
#include "CurveTestSupport.h"
#include "File.h"
#include "RecordTestSupport.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

FloatPoint PointAtParam(const CDrawCurve& curve, float t)
{
    CDrawPoint p(-999, -999);
    curve.GetPointAt(t, &p);
    return {p.GetPointX(0), p.GetPointY(0)};
}

// Every stored value is a finite number, with one tangent per node and n - 1 or n segments.
void ExpectCurveSound(const CDrawCurve& curve)
{
    const size_t n = static_cast<size_t>(curve.m_points.GetSize());
    EXPECT_EQ(curve.m_tangents.size(), n);
    EXPECT_TRUE(curve.m_segments.size() == n || curve.m_segments.size() + 1 == n) << curve.m_segments.size();
    for (const CurveSegment& s : curve.m_segments)
        for (float v : {s.ax, s.bx, s.cx, s.dx, s.ay, s.by, s.cy, s.dy, s.length, s.scale})
            EXPECT_TRUE(std::isfinite(v));
    for (const FloatPoint& m : curve.m_tangents)
        EXPECT_TRUE(std::isfinite(m.x) && std::isfinite(m.y));
    for (int i = 0; i < curve.m_points.GetSize(); ++i)
        EXPECT_TRUE(std::isfinite(curve.m_points[i].x) && std::isfinite(curve.m_points[i].y));
}

// Every segment starts at its node and ends at the next one.
void ExpectInterpolates(const CDrawCurve& curve, float tol = 1e-3f)
{
    for (int i = 0; i < curve.GetSegmentCount(); ++i) {
        const CurveSegment& s = curve.m_segments[static_cast<size_t>(i)];
        EXPECT_NEAR(s.X(0), curve.m_points[i].x, tol) << i;
        EXPECT_NEAR(s.Y(0), curve.m_points[i].y, tol) << i;
        EXPECT_NEAR(s.X(s.length), curve.m_points[i + 1].x, tol) << i;
        EXPECT_NEAR(s.Y(s.length), curve.m_points[i + 1].y, tol) << i;
    }
}

std::vector<uint8_t> SegmentBytes(const std::vector<CurveSegment>& segments)
{
    std::vector<uint8_t> out(segments.size() * sizeof(CurveSegment));
    if (!out.empty())
        std::memcpy(out.data(), segments.data(), out.size());
    return out;
}

// Offset of the curve part in a record written with its type word: type word, base part
// (44 + 8n bytes), line-base part (13 bytes and the link ids).
size_t CurvePartOffset(const CDrawCurve& curve)
{
    return 4 + 44 + 8 * static_cast<size_t>(curve.m_points.GetSize()) + 13 + 4 * curve.m_linkIds.size();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Building and solving

TEST(CurveTest, ANewCurveIsEmptyAndAppendingRefusesCloseNodes)
{
    CDrawCurve curve;
    EXPECT_EQ(curve.m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_CURVE));
    EXPECT_EQ(curve.GetPointCount(), 0);
    EXPECT_EQ(curve.m_bComputed + curve.m_bOffsetMode + curve.m_bClosed + curve.m_bTangentsFixed, 0);

    EXPECT_EQ(curve.AppendNode(10, 20, 1.0f, true), 0);
    EXPECT_EQ(curve.AppendNode(10.3f, 20.2f, 1.0f, true), -1) << "within 0.5 in x and y";
    EXPECT_EQ(curve.AppendNode(kNaN, 0, 1.0f, true), -1);
    EXPECT_EQ(curve.AppendNode(10.6f, 20, 1.0f, true), 1);
    EXPECT_EQ(curve.m_bComputed, 0) << "the second node does not recompute";
    EXPECT_EQ(curve.m_segments.size(), 1u);
    EXPECT_EQ(curve.AppendNode(30, 40, 1.0f, true), 2);
    EXPECT_EQ(curve.m_bComputed, 1);
    EXPECT_EQ(curve.m_bTangentsFixed, 1);
    EXPECT_TRUE(curve.m_dwState & DOS_VALID);
    ExpectCurveSound(curve);

    const CDrawPoint from(60, 10);
    EXPECT_EQ(curve.AppendNodeFromPoint(&from, 1.0f, false), 3);
    EXPECT_EQ(curve.m_bComputed, 0);
    EXPECT_EQ(curve.m_bTangentsFixed, 0);
}

TEST(CurveTest, AnOpenCurveInterpolatesWithZeroEndsAndSmoothInnerNodes)
{
    auto curve = CurveThrough({{0, 0}, {40, 30}, {90, 20}, {130, 60}});
    ExpectCurveSound(*curve);
    ExpectInterpolates(*curve);
    // A newly drawn curve keeps its zero end tangents.
    EXPECT_EQ(curve->m_segments[0].bx, 0.0f);
    EXPECT_EQ(curve->m_segments[0].by, 0.0f);
    EXPECT_EQ(curve->m_tangents[3].x, 0.0f);
    // The first and the second derivative are continuous at the inner nodes.
    for (int i = 1; i < 3; ++i) {
        const CurveSegment& a = curve->m_segments[static_cast<size_t>(i) - 1];
        const CurveSegment& b = curve->m_segments[static_cast<size_t>(i)];
        EXPECT_NEAR(a.DX(a.length), b.DX(0), 1e-3) << i;
        EXPECT_NEAR(a.DY(a.length), b.DY(0), 1e-3) << i;
        EXPECT_NEAR(2 * a.cx + 6 * a.dx * a.length, 2 * b.cx, 1e-3) << i;
        EXPECT_NEAR(2 * a.cy + 6 * a.dy * a.length, 2 * b.cy, 1e-3) << i;
    }

    // With the tangents fixed, a second recompute rebuilds the same coefficients without solving.
    const std::vector<uint8_t> before = SegmentBytes(curve->m_segments);
    curve->m_bComputed = 0;
    curve->RecomputeSpline();
    EXPECT_EQ(SegmentBytes(curve->m_segments), before);
}

TEST(CurveTest, AClosedCurveThroughPointsOnACircleFollowsTheCircle)
{
    auto curve = CircleCurve(20, -10, 100, 12);
    ExpectCurveSound(*curve);
    ExpectInterpolates(*curve);
    EXPECT_EQ(curve->m_bClosed, 1);
    EXPECT_EQ(curve->m_bTangentsFixed, 0) << "a closed curve is solved at every recompute";
    EXPECT_EQ(curve->m_tangents.front().x, curve->m_tangents.back().x);
    EXPECT_EQ(curve->m_tangents.front().y, curve->m_tangents.back().y);

    // By symmetry every node tangent of a regular polygon's spline is as long as the others,
    // the closing node's too, and points along the circle.
    const double m0 = std::hypot(curve->m_tangents[0].x, curve->m_tangents[0].y);
    for (int i = 1; i < 12; ++i) {
        const FloatPoint m = curve->m_tangents[static_cast<size_t>(i)];
        EXPECT_NEAR(std::hypot(m.x, m.y), m0, 1e-3 * m0) << i;
        const double rx = curve->m_points[i].x - 20.0, ry = curve->m_points[i].y + 10.0;
        EXPECT_NEAR((m.x * rx + m.y * ry) / (m0 * 100.0), 0.0, 1e-4) << "tangent at node " << i;
    }
    // The curve stays within 0.05 mm of the circle everywhere.
    double worst = 0.0;
    for (float t = 0.0f; t <= 12.0f; t += 0.05f) {
        const FloatPoint p = PointAtParam(*curve, t);
        worst = std::max(worst, std::fabs(std::hypot(p.x - 20.0, p.y + 10.0) - 100.0));
    }
    EXPECT_LT(worst, 0.05);

    // With the solved tangents fixed, the fixed path gives the same coefficients.
    const std::vector<uint8_t> solved = SegmentBytes(curve->m_segments);
    curve->m_bTangentsFixed = 1;
    curve->RecomputeSpline();
    EXPECT_EQ(SegmentBytes(curve->m_segments), solved);
}

TEST(CurveTest, AClosedCurveIsSmoothAtEveryNodeAndTheClosingOne)
{
    // Unevenly spaced points on an ellipse: the first and second derivatives agree where every
    // segment meets the next, the last segment meeting the first included.
    CDrawCurve curve;
    for (double a : {0.0, 0.4, 1.1, 1.5, 2.6, 3.0, 3.9, 4.8, 5.5, 6.283185307179586})
        curve.AppendNode(static_cast<float>(120 * std::cos(a)), static_cast<float>(60 * std::sin(a)), 1.0f, false);
    curve.RecomputeSpline();
    ASSERT_EQ(curve.m_bClosed, 1);
    ExpectCurveSound(curve);
    ExpectInterpolates(curve);
    const int k = curve.GetSegmentCount();
    for (int i = 0; i < k; ++i) {
        SCOPED_TRACE(i);
        const CurveSegment& a = curve.m_segments[static_cast<size_t>(i)];
        const CurveSegment& b = curve.m_segments[static_cast<size_t>((i + 1) % k)];
        EXPECT_NEAR(a.DX(a.length), b.DX(0), 1e-4);
        EXPECT_NEAR(a.DY(a.length), b.DY(0), 1e-4);
        EXPECT_NEAR(2 * a.cx + 6 * a.dx * a.length, 2 * b.cx, 1e-4);
        EXPECT_NEAR(2 * a.cy + 6 * a.dy * a.length, 2 * b.cy, 1e-4);
    }

    // Unusual segment scales are solved with pivoting; the result still passes every node.
    curve.m_segments[3].scale = -0.5f;
    curve.m_bTangentsFixed = 0;
    curve.RecomputeSpline();
    ExpectCurveSound(curve);
    ExpectInterpolates(curve);
}

TEST(CurveTest, ALongClosedCurveIsSolvedWithoutADenseSystem)
{
    // Four thousand nodes: a dense system would take a 128 MB matrix and minutes to solve.
    auto circle = CircleCurve(0, 0, 1000, 4000);
    ExpectCurveSound(*circle);
    ExpectInterpolates(*circle);
    EXPECT_EQ(circle->m_tangents.front().x, circle->m_tangents.back().x);
    double worst = 0.0;
    for (float t = 0.0f; t < 4000.0f; t += 3.7f) {
        const FloatPoint p = PointAtParam(*circle, t);
        worst = std::max(worst, std::fabs(std::hypot(p.x, p.y) - 1000.0));
    }
    EXPECT_LT(worst, 0.01);

    // Past the pivoting solver's size, unusual scales keep the tangents the curve had.
    const std::vector<FloatPoint> before = circle->m_tangents;
    circle->m_segments[10].scale = -1.0f;
    circle->RecomputeSpline();
    ExpectCurveSound(*circle);
    EXPECT_EQ(circle->m_tangents[500].x, before[500].x);
    EXPECT_EQ(circle->m_tangents[500].y, before[500].y);
}

TEST(CurveTest, EndsWithinOneMillimetreCloseTheCurve)
{
    struct Case {
        float gap;
        bool closed;
    };
    for (const Case c : {Case{0.6f, true}, Case{1.0f, true}, Case{1.2f, false}}) {
        SCOPED_TRACE(c.gap);
        auto curve = CurveThrough({{0, 0}, {50, 0}, {50, 50}, {c.gap, 0}});
        EXPECT_EQ(curve->m_bClosed, c.closed ? 1 : 0);
        EXPECT_EQ(curve->m_points[0].x, c.closed ? c.gap : 0.0f) << "a closed curve's first node moves onto its last";
        ExpectInterpolates(*curve);
    }
}

TEST(CurveTest, DegenerateCurvesNeverStoreValuesThatAreNotNumbers)
{
    // A closed curve of two nodes.
    auto two = CurveThrough({{0, 0}, {0.6f, 0.6f}});
    ExpectCurveSound(*two);
    EXPECT_EQ(two->m_bClosed, 1);

    // A node inserted onto its neighbour: a chord of no length, open and closed.
    auto open = CurveThrough({{0, 0}, {40, 30}, {90, 20}});
    open->InsertNode(1, 40, 30);
    open->m_bTangentsFixed = 0;
    open->RecomputeSpline();
    ExpectCurveSound(*open);
    EXPECT_EQ(open->m_segments[1].length, 0.0f);
    auto closed = CircleCurve(0, 0, 50, 6);
    closed->InsertNode(3, closed->m_points[3].x, closed->m_points[3].y);
    closed->RecomputeSpline();
    ExpectCurveSound(*closed);

    // A zero scale makes the open system singular: the tangents stay as they were.
    CDrawCurve singular;
    singular.AppendNode(0, 0, 1.0f, false);
    singular.AppendNode(50, 50, 0.0f, false);
    singular.AppendNode(100, 0, 1.0f, false);
    singular.m_tangents[1] = {3, 4};
    singular.RecomputeSpline();
    ExpectCurveSound(singular);
    EXPECT_EQ(singular.m_tangents[1].x, 3.0f);
    EXPECT_EQ(singular.m_tangents[1].y, 4.0f);

    // A chord so short that the coefficients would overflow keeps its curl.
    auto tiny = CurveThrough({{0, 0}, {40, 30}, {90, 20}});
    tiny->m_points[1] = {1e-30f, 0};
    tiny->m_points[0] = {0, 0};
    tiny->m_bTangentsFixed = 0;
    tiny->m_tangents[0] = {1e30f, 1e30f};
    tiny->RecomputeSpline();
    ExpectCurveSound(*tiny);
}

// ---------------------------------------------------------------------------------------------
// Evaluation

TEST(CurveTest, PointsAtParameters)
{
    auto curve = CurveThrough({{0, 0}, {40, 30}, {90, 20}, {130, 60}});
    struct Case {
        float t;
        FloatPoint want;
    };
    const CurveSegment& s0 = curve->m_segments[0];
    const double u = -0.5 * s0.length;
    const Case cases[] = {
        {0.0f, {0, 0}},
        {1.0f, {40, 30}},
        {2.0f, {90, 20}},
        {3.0f, {130, 60}},
        {3.5f, {130, 60}},      // [n - 1, n) is the last node
        {1e9f, {130, 60}},      // held to the last node
        {-0.5f, {static_cast<float>(s0.X(u)), static_cast<float>(s0.Y(u))}}, // segment 0 extrapolated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const FloatPoint p = PointAtParam(*curve, c.t);
        EXPECT_NEAR(p.x, c.want.x, 1e-3);
        EXPECT_NEAR(p.y, c.want.y, 1e-3);
    }
    const FloatPoint nan = PointAtParam(*curve, kNaN);
    EXPECT_TRUE(std::isfinite(nan.x) && std::isfinite(nan.y));

    // A curve of one node writes nothing.
    auto one = CurveThrough({{5, 5}});
    EXPECT_EQ(PointAtParam(*one, 0.0f).x, -999.0f);
}

TEST(CurveTest, DerivativesTangentsAndBezierForm)
{
    auto curve = CurveThrough({{0, 0}, {40, 30}, {90, 20}, {130, 60}});
    curve->m_tangents[0] = {1, 0};
    curve->m_tangents[3] = {0, 2};
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    const CurveSegment& s0 = curve->m_segments[0];
    const CurveSegment& s2 = curve->m_segments[2];

    // Near the ends a difference quotient over 0.1, elsewhere the polynomial derivative.
    const double u0 = 0.02 * s0.length;
    EXPECT_NEAR(curve->GetDerivativeXAt(0.02f), (s0.X(u0 + 0.1) - s0.X(u0)) / 0.1, 1e-3);
    EXPECT_NEAR(curve->GetDerivativeYAt(3.0f), (s2.Y(s2.length - 0.1) - s2.Y(s2.length)) / -0.1, 1e-2);
    EXPECT_NEAR(curve->GetDerivativeXAt(1.5f), curve->m_segments[1].DX(0.5 * curve->m_segments[1].length), 1e-3);
    // At the end of the last segment the stored end tangent.
    EXPECT_EQ(curve->GetTangentYAt(3.0f), 2.0f);
    EXPECT_EQ(curve->GetTangentXAt(3.0f), 0.0f);

    // The Bézier form traces the same cubic.
    float b[8];
    ASSERT_TRUE(curve->GetSegmentBezier(1, b));
    const CurveSegment& s1 = curve->m_segments[1];
    const double bx = 0.125 * b[0] + 0.375 * b[2] + 0.375 * b[4] + 0.125 * b[6];
    const double by = 0.125 * b[1] + 0.375 * b[3] + 0.375 * b[5] + 0.125 * b[7];
    EXPECT_NEAR(bx, s1.X(s1.length / 2), 1e-3);
    EXPECT_NEAR(by, s1.Y(s1.length / 2), 1e-3);
    EXPECT_EQ(b[6], 90.0f);
    EXPECT_FALSE(curve->GetSegmentBezier(3, b));
    EXPECT_FALSE(curve->GetSegmentBezier(-1, b));

    // The small accessors hold their index to the segments there are.
    EXPECT_EQ(curve->GetSegmentChordLength(99), s2.length);
    EXPECT_EQ(curve->GetSegmentBy(-5), s0.by);
    EXPECT_EQ(curve->GetNodeDistance(0, 1), 50.0f);
    EXPECT_EQ(curve->GetNodeDistance(1, 1), 0.0f);
    EXPECT_EQ(curve->GetNodeDistance(0, 9), 0.0f);
}

TEST(CurveTest, OffsetModeShowsTheParallelCurve)
{
    auto curve = CurveThrough({{0, 0}, {50, 0}, {100, 0}});
    EXPECT_TRUE(curve->OffsetParallel(2, 4, 0, 0));
    EXPECT_EQ(curve->m_bOffsetMode, 1);
    // To the right of travel (y up): below a run towards +x; 2 at the start, 4 at the end.
    struct Case {
        float t;
        FloatPoint want;
    };
    for (const Case& c : {Case{0.0f, {0, -2}}, Case{1.0f, {50, -3}}, Case{2.0f, {100, -4}}}) {
        SCOPED_TRACE(c.t);
        const FloatPoint p = PointAtParam(*curve, c.t);
        EXPECT_NEAR(p.x, c.want.x, 1e-3);
        EXPECT_NEAR(p.y, c.want.y, 1e-3);
    }
    // Half way along the first segment's chord parameter: 2.5 off the spline point there.
    const CurveSegment& s0 = curve->m_segments[0];
    EXPECT_NEAR(PointAtParam(*curve, 0.5f).x, s0.X(25), 1e-3);
    EXPECT_NEAR(PointAtParam(*curve, 0.5f).y, -2.5f, 1e-3);
    EXPECT_NEAR(curve->GetPointY(0), -2.0f, 1e-4);
    EXPECT_NEAR(curve->GetPointY(1), -3.0f, 1e-4);
    EXPECT_NEAR(curve->GetPointY(2), -4.0f, 1e-4);
    EXPECT_EQ(curve->m_points[1].y, 0.0f) << "the spline itself stays";
    float b[8];
    EXPECT_FALSE(curve->GetSegmentBezier(0, b));

    EXPECT_TRUE(curve->OffsetParallel(-2, -4, 0, 0));
    EXPECT_EQ(curve->m_bOffsetMode, 0) << "both sums 0: offset mode ends";
    EXPECT_TRUE(curve->OffsetParallel(0, 0, 0, 0));
    EXPECT_EQ(curve->m_bOffsetMode, 0);
    EXPECT_FALSE(curve->OffsetParallel(kNaN, 1, 0, 0));

    CDrawCurve invalid;
    EXPECT_FALSE(invalid.OffsetParallel(1, 1, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Node list

TEST(CurveTest, InsertingAndRemovingNodesKeepsTheArraysInStep)
{
    auto curve = CurveThrough({{0, 0}, {40, 30}, {90, 20}, {130, 60}});
    curve->RemoveNodes(0, 1);
    EXPECT_EQ(curve->GetPointCount(), 3);
    EXPECT_EQ(curve->m_segments.size(), 3u) << "one spare record after a removal from the start";
    EXPECT_EQ(curve->m_tangents.size(), 3u);
    curve->RemoveNodes(1, 1);
    EXPECT_EQ(curve->m_segments.size(), 2u);
    curve->InsertNode(1, 70, 70);
    EXPECT_EQ(curve->GetPointCount(), 3);
    EXPECT_EQ(curve->m_segments[1].scale, 1.0f);
    curve->InsertNode(5, 200, 0); // past the end: the list grows
    EXPECT_EQ(curve->GetPointCount(), 6);
    ExpectCurveSound(*curve);
    curve->RemoveNodes(0, 99);
    EXPECT_EQ(curve->GetPointCount(), 0);
    ExpectCurveSound(*curve);
    curve->RemoveNodes(-1, 1);
    curve->InsertNode(-1, 0, 0);
    ExpectCurveSound(*curve);

    auto again = CurveThrough({{0, 0}, {40, 30}});
    again->RemoveAllPoints();
    EXPECT_TRUE(again->m_segments.empty() && again->m_tangents.empty() && again->m_points.IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Entity record, factory and clone

TEST(CurveTest, RecordsRoundTripByteForByteOpenAndClosed)
{
    auto open = CurveThrough({{0, 0}, {40, 30}, {90, 20}, {130, 60}});
    open->m_linkIds = {7};
    open->m_bLinked = 1;
    open->m_segments[1].scale = 0.75f;
    auto closed = CircleCurve(0, 0, 80, 8);
    auto offset = CurveThrough({{0, 0}, {50, 10}, {100, 0}});
    offset->OffsetParallel(3, -2, 0, 0);
    CDrawCurve empty;
    auto spare = CurveThrough({{0, 0}, {40, 30}, {90, 20}, {130, 60}});
    spare->RemoveNodes(0, 1);

    for (CDrawCurve* c : {open.get(), closed.get(), offset.get(), &empty, spare.get()}) {
        SCOPED_TRACE(c->GetPointCount());
        const std::vector<uint8_t> bytes = Record(*c);
        const size_t part = CurvePartOffset(*c);
        ASSERT_EQ(bytes.size(), part + 4 + 8 + 4 + 40 * c->m_segments.size() + 4 + 8 * c->m_tangents.size());
        EXPECT_EQ(bytes[part], c->m_bClosed);
        EXPECT_EQ(bytes[part + 1], c->m_bOffsetMode);
        EXPECT_EQ(U32At(bytes, part + 12), c->m_segments.size());
        const std::vector<uint8_t> segments = SegmentBytes(c->m_segments);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<long>(part) + 16,
                                       bytes.begin() + static_cast<long>(part + 16 + segments.size())),
                  segments);

        std::unique_ptr<CDrawObj> read = Read(bytes);
        ASSERT_NE(dynamic_cast<CDrawCurve*>(read.get()), nullptr);
        EXPECT_EQ(Record(*read), bytes);
        auto copy = std::unique_ptr<CDrawObj>(CloneObject(c));
        ASSERT_NE(dynamic_cast<CDrawCurve*>(copy.get()), nullptr);
        EXPECT_EQ(Record(*copy), bytes);
    }
}

TEST(CurveTest, SavingOutsideOffsetModeClearsTheOffsets)
{
    auto curve = CurveThrough({{0, 0}, {50, 10}, {100, 0}});
    curve->m_fOffsetStart = 2.5f; // left offset mode with offsets kept
    curve->m_fOffsetEnd = 1.5f;
    const std::vector<uint8_t> bytes = Record(*curve);
    float written = 0;
    std::memcpy(&written, bytes.data() + CurvePartOffset(*curve) + 4, 4);
    EXPECT_EQ(written, 2.5f);
    EXPECT_EQ(curve->m_fOffsetStart, 0.0f);
    EXPECT_EQ(curve->m_fOffsetEnd, 0.0f);
    std::unique_ptr<CDrawObj> read = Read(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<CDrawCurve*>(read.get())->m_fOffsetStart, 0.0f);

    // Load, unlike the load constructor, keeps the offsets as stored.
    CMemFile stored(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
    CDrawCurve loaded;
    loaded.Load(&stored);
    EXPECT_EQ(loaded.m_fOffsetStart, 2.5f);
    EXPECT_EQ(loaded.m_fOffsetEnd, 1.5f);
    EXPECT_EQ(loaded.m_bOffsetMode, 0);
    EXPECT_EQ(Record(loaded), bytes);

    // An empty record read into a curve with nodes leaves it empty.
    CDrawCurve empty;
    const std::vector<uint8_t> none = Record(empty, false);
    CMemFile file(none);
    curve->Load(&file);
    EXPECT_EQ(curve->GetPointCount(), 0);
    EXPECT_TRUE(curve->m_segments.empty() && curve->m_tangents.empty());
}

TEST(CurveTest, InconsistentAndHostileRecordsAreRefused)
{
    auto curve = CurveThrough({{0, 0}, {40, 30}, {90, 20}});
    const std::vector<uint8_t> good = Record(*curve);
    const size_t part = CurvePartOffset(*curve);
    const size_t tangentCount = part + 16 + 40 * curve->m_segments.size();

    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    const float nan = kNaN;
    uint32_t nanBits = 0;
    std::memcpy(&nanBits, &nan, 4);
    const Case cases[] = {
        {"segment count past the bytes left", part + 12, 0x7FFFFFFF},
        {"one segment too few", part + 12, 1},
        {"tangent count not the node count", tangentCount, 2},
        {"tangent count past the bytes left", tangentCount, 0xFFFFFFFF},
        {"a coefficient that is not a number", part + 16 + 8, nanBits},
        {"an offset that is not a number", part + 4, nanBits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        PutU32At(bad, c.offset, c.value);
        EXPECT_EQ(Read(bad), nullptr);

        // Read into an existing curve, the refused record changes nothing.
        auto target = CurveThrough({{5, 5}, {60, 5}, {60, 60}});
        const std::vector<uint8_t> before = Record(*target);
        CMemFile file(std::vector<uint8_t>(bad.begin() + 4, bad.end()));
        EXPECT_THROW(target->Load(&file), CFileException);
        EXPECT_EQ(Record(*target), before);
    }
    // Cut short anywhere in the curve part.
    for (size_t cut = part; cut < good.size(); cut += 7)
        EXPECT_EQ(Read(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))), nullptr) << cut;
}

TEST(CurveTest, CopiesCarryTheShapeAndOffsetsOnlyInOffsetMode)
{
    auto curve = CurveThrough({{0, 0}, {50, 10}, {100, 0}});
    curve->m_fOffsetStart = 4; // not in offset mode
    CDrawCurve copy(*curve);
    EXPECT_EQ(copy.m_fOffsetStart, 0.0f);
    EXPECT_EQ(SegmentBytes(copy.m_segments), SegmentBytes(curve->m_segments));
    EXPECT_TRUE(copy.m_dwState & DOS_VALID);
    curve->OffsetParallel(1, 2, 0, 0);
    CDrawCurve target;
    target.m_fOffsetStart = 9;
    target = *curve;
    EXPECT_EQ(target.m_fOffsetStart, 1.0f);
    EXPECT_EQ(target.m_bOffsetMode, 1);
    EXPECT_TRUE(target.IsSameAs(curve.get()));
    target.m_fOffsetEnd = 3;
    EXPECT_FALSE(target.IsSameAs(curve.get()));
}
