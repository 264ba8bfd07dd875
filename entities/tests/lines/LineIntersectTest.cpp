#include "CommonTestSupport.h"
#include "base/PointList.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <vector>

// Found by argument-dependent lookup, so kept out of the unnamed namespace.
static bool operator==(const FloatPoint& a, const FloatPoint& b)
{
    return a.x == b.x && a.y == b.y;
}
static void PrintTo(const FloatPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// Stands in for an arc, curve or chain: those kinds answer a pair with a straight line
// themselves. It records how it was asked and answers with fixed values.
class CHandOverProbe : public CDrawLineBase {
public:
    explicit CHandOverProbe(uint32_t kind) { m_dwType |= kind; }

    bool GetIntersections(const CDrawObj* other, CPointList* out, int mode) const override
    {
        m_pAskedBy = other;
        m_nMode = mode;
        out->AddPointIfApart(4, 0, 1.0f);
        return true;
    }
    bool Intersects(const CDrawObj* other) const override
    {
        m_pAskedBy = other;
        return true;
    }
    bool GetTangentLineAt(float x, float y, CDrawLine* out) const override
    {
        m_tangentAt = {x, y};
        out->SetLine(x, y, x, y + 10000); // straight up
        return true;
    }
    bool PlacePointOn(float*, float*) const override { return false; }

    mutable const CDrawObj* m_pAskedBy = nullptr;
    mutable int m_nMode = -1;
    mutable FloatPoint m_tangentAt{-1, -1};
};

// The pieces in out as (x0, y0, x1, y1).
std::vector<std::vector<float>> Pieces(const CDrawComposite& out)
{
    std::vector<std::vector<float>> pieces;
    for (int i = 0; i < out.GetChildCount(); ++i) {
        const CDrawObj* p = out.GetChild(i);
        pieces.push_back({p->GetPointX(0), p->GetPointY(0), p->GetPointX(1), p->GetPointY(1)});
    }
    return pieces;
}

using Pieces_t = std::vector<std::vector<float>>;

} // namespace

// ---------------------------------------------------------------------------------------------
// Intersections

TEST(LineIntersectTest, LineLineCasesByMode)
{
    const CDrawLine base(0, 0, 10, 0);
    CDrawLine unbounded(20, 2, 20, 8);
    unbounded.m_nBounds = 2; // bit 0x1 clear: no extent test

    struct Case {
        const char* what;
        CDrawLine other;
        int mode;
        bool found;
        std::vector<FloatPoint> points;
    };
    const Case cases[] = {
        // A shared end is taken in every mode, without solving.
        {"shared end, mode 0", CDrawLine(10, 0, 10, 5), 0, true, {{10, 0}}},
        {"shared end, unknown mode", CDrawLine(10, 5, 10.005f, 0), 9, true, {{10, 0}}},
        {"beyond this segment, mode 0", CDrawLine(20, -5, 20, 5), 0, false, {}},
        {"beyond this segment, mode 2", CDrawLine(20, -5, 20, 5), 2, false, {}},
        {"beyond this segment, mode 1", CDrawLine(20, -5, 20, 5), 1, true, {{20, 0}}},
        {"beyond this segment, mode 3", CDrawLine(20, -5, 20, 5), 3, true, {{20, 0}}},
        {"within 1.0 of the end", CDrawLine(10.5f, -5, 10.5f, 5), 0, true, {{10.5f, 0}}},
        {"beyond the other, mode 2", CDrawLine(5, 2, 5, 8), 2, true, {{5, 0}}},
        {"beyond the other, mode 1", CDrawLine(5, 2, 5, 8), 1, false, {}},
        {"unknown mode", CDrawLine(5, -5, 5, 5), 4, false, {}},
        {"parallel", CDrawLine(0, 3, 10, 3), 3, false, {}},
        {"collinear, apart", CDrawLine(20, 0, 30, 0), 3, false, {}},
        {"degenerate", CDrawLine(5, 5, 5, 5), 3, false, {}},
    };
    for (const Case& c : cases) {
        CPointList out;
        EXPECT_EQ(base.GetIntersections(&c.other, &out, c.mode), c.found) << c.what;
        EXPECT_EQ(Points(out), c.points) << c.what;
    }

    // An unbounded other passes every extent test of its own.
    CPointList out;
    EXPECT_FALSE(base.GetIntersections(&unbounded, &out, 0));
    EXPECT_TRUE(base.GetIntersections(&unbounded, &out, 1));

    // A found point within 1.0 of the list's last is not appended again; the answer stays true.
    CPointList list;
    list.AddPointIfApart(5, 0.5f, 0);
    const CDrawLine vertical(5, -5, 5, 5);
    EXPECT_TRUE(base.GetIntersections(&vertical, &list, 0));
    EXPECT_EQ(list.GetSize(), 1);

    // Nearly parallel far-away lines do not hand out points beyond the float range.
    const CDrawLine far1(-3e38f, 0, 3e38f, 1);
    const CDrawLine far2(-3e38f, 0.5f, 3e38f, 1.5f);
    CPointList none;
    far1.GetIntersections(&far2, &none, 3);
    for (const FloatPoint& p : Points(none)) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_TRUE(std::isfinite(p.y));
    }
}

TEST(LineIntersectTest, ArcsCurvesAndChainsAnswerThePairThemselves)
{
    const CDrawLine line(0, 0, 10, 0);
    for (uint32_t kind : {uint32_t{DOT_ARC}, uint32_t{DOT_CURVE}, uint32_t{DOT_POLY | DOT_COMPOSITE}}) {
        CHandOverProbe other(kind);
        const int modes[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {7, 0}};
        for (const auto& m : modes) {
            CPointList out;
            EXPECT_TRUE(line.GetIntersections(&other, &out, m[0]));
            EXPECT_EQ(other.m_pAskedBy, &line);
            EXPECT_EQ(other.m_nMode, m[1]) << std::hex << kind << " mode " << m[0];
        }
        other.m_pAskedBy = nullptr;
        EXPECT_TRUE(line.Intersects(&other));
        EXPECT_EQ(other.m_pAskedBy, &line);
    }

    // Points, plain composites and other kinds have no crossings with a line.
    CHandOverProbe group(DOT_COMPOSITE);
    const CDrawPoint point(5, 0);
    CPointList out;
    EXPECT_FALSE(line.GetIntersections(&group, &out, 0));
    EXPECT_FALSE(line.GetIntersections(&point, &out, 0));
    EXPECT_FALSE(line.GetIntersections(nullptr, &out, 0));
    EXPECT_FALSE(line.Intersects(&group));
    EXPECT_EQ(group.m_nMode, -1);
}

TEST(LineIntersectTest, CrossingTestCountsTouchingAndCollinear)
{
    const CDrawLine base(0, 0, 10, 0);
    struct Case {
        const char* what;
        CDrawLine other;
        bool crosses;
    };
    const Case cases[] = {
        {"crossing", CDrawLine(5, -5, 5, 5), true},          {"touching within 1.0", CDrawLine(5, 0.9f, 5, 5), true},
        {"one side", CDrawLine(5, 1.5f, 5, 5), false},       {"beyond the end", CDrawLine(12, -5, 12, 5), false},
        {"collinear, apart", CDrawLine(20, 0, 30, 0), true}, {"parallel", CDrawLine(0, 3, 10, 3), false},
        {"degenerate", CDrawLine(5, 0, 5, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base.Intersects(&c.other), c.crosses) << c.what;
}

// ---------------------------------------------------------------------------------------------
// Splitting, trimming, extending, keeping a side

TEST(LineIntersectTest, SplitSortsDropsRepeatsAndShortPieces)
{
    CDrawLine line(0, 0, 10, 0);
    line.m_nIndex = 6;
    line.m_bLinked = 1;
    line.m_linkIds = {3, 4};
    line.m_crColor = 0x123456;

    CPointList pts;
    for (FloatPoint p : std::vector<FloatPoint>{{5, 0}, {5.5f, 0}, {0.5f, 0}, {7, 3}})
        pts.AddPointIfApart(p.x, p.y, 0);
    CDrawComposite out;
    ASSERT_TRUE(line.SplitAtPoints(&pts, &out));
    EXPECT_EQ(Pieces(out), (Pieces_t{{0, 0, 5, 0}, {5, 0, 10, 0}}));
    for (int i = 0; i < out.GetChildCount(); ++i) {
        const auto* piece = dynamic_cast<const CDrawLine*>(out.GetChild(i));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->m_nIndex, 6);
        EXPECT_EQ(piece->m_bLinked, 1);
        EXPECT_EQ(piece->m_linkIds, line.m_linkIds);
        EXPECT_NE(piece->m_crColor, line.m_crColor); // new lines take the pen defaults
    }
    // No point on the line: the last piece is the whole line.
    CPointList off;
    off.AddPointIfApart(5, 3, 0);
    CDrawComposite whole;
    EXPECT_TRUE(line.SplitAtPoints(&off, &whole));
    EXPECT_EQ(Pieces(whole), (Pieces_t{{0, 0, 10, 0}}));
}

// The first or last piece alone is the one the whole split puts first or last, with the
// same links; no piece when the split makes none.
TEST(LineIntersectTest, SplitKeepingAnEndMakesThatPieceOfTheWholeSplit)
{
    CDrawLine line(0, 0, 10, 0);
    line.m_nIndex = 6;
    line.m_linkIds = {3, 4};
    const std::vector<std::vector<FloatPoint>> cases = {
        {{5, 0}},
        {{5, 0}, {5.5f, 0}, {0.5f, 0}, {7, 3}},
        {{9.5f, 0}, {2, 0}, {8, 0}},
        {{5, 3}},
        {},
        {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {9.6f, 0}},
    };
    for (size_t c = 0; c < cases.size(); ++c)
        for (const bool last : {false, true}) {
            SCOPED_TRACE(testing::Message() << "case " << c << (last ? " last" : " first"));
            CPointList pts;
            for (FloatPoint p : cases[c])
                pts.Add(p);
            CDrawComposite whole, one;
            const bool split = line.SplitAtPoints(&pts, &whole);
            EXPECT_EQ(line.SplitKeepingEnd(&pts, last, &one), split);
            if (whole.GetChildCount() == 0) {
                EXPECT_EQ(one.GetChildCount(), 0);
                continue;
            }
            ASSERT_EQ(one.GetChildCount(), 1);
            const CDrawObj* expected = whole.GetChild(last ? whole.GetChildCount() - 1 : 0);
            const auto* piece = dynamic_cast<const CDrawLine*>(one.GetChild(0));
            ASSERT_NE(piece, nullptr);
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(piece->GetPointX(k), expected->GetPointX(k));
                EXPECT_EQ(piece->GetPointY(k), expected->GetPointY(k));
            }
            EXPECT_EQ(piece->m_nIndex, 6);
            EXPECT_EQ(piece->m_linkIds, line.m_linkIds);
        }
}

TEST(LineIntersectTest, TrimRemovesTheStretchAroundThePick)
{
    const CDrawLine line(0, 0, 10, 0);
    CPointList cuts;
    cuts.AddPointIfApart(7, 0, 0);
    cuts.AddPointIfApart(3, 0, 0);
    cuts.AddPointIfApart(9.5f, 0, 0); // at the end: ignored

    struct Case {
        float pick;
        Pieces_t pieces;
    };
    const Case cases[] = {
        {5, {{0, 0, 3, 0}, {7, 0, 10, 0}}},
        {1, {{3, 0, 10, 0}}},
        {8, {{0, 0, 7, 0}}},
        {7, {{0, 0, 7, 0}}}, // on the last cut: taken as after it
        {3, {{0, 0, 3, 0}, {7, 0, 10, 0}}},
    };
    for (const Case& c : cases) {
        CDrawComposite out;
        EXPECT_TRUE(line.Trim(c.pick, 0, &cuts, &out)) << c.pick;
        EXPECT_EQ(Pieces(out), c.pieces) << c.pick;
    }

    CDrawComposite out;
    CPointList empty;
    CPointList endsOnly;
    endsOnly.AddPointIfApart(0.5f, 0, 0);
    EXPECT_FALSE(line.Trim(5, 2, &cuts, &out)); // pick off the line
    EXPECT_FALSE(line.Trim(5, 0, &empty, &out));
    EXPECT_FALSE(line.Trim(5, 0, &endsOnly, &out));
    EXPECT_EQ(out.GetChildCount(), 0);
}

TEST(LineIntersectTest, ExtendToBoundaryMovesTheEndOnTheCrossingsSide)
{
    struct Case {
        const char* what;
        CDrawLine line;
        CDrawLine boundary;
        bool moved;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"ahead", CDrawLine(0, 0, 10, 0), CDrawLine(15, -5, 15, 5), true, 0, 0, 15, 0},
        {"behind", CDrawLine(0, 0, 10, 0), CDrawLine(-4, -5, -4, 5), true, -4, 0, 10, 0},
        {"reversed line, behind", CDrawLine(10, 0, 0, 0), CDrawLine(15, -5, 15, 5), true, 15, 0, 0, 0},
        {"steep", CDrawLine(0, 0, 0, 10), CDrawLine(-5, 12, 5, 12), true, 0, 0, 0, 12},
        {"already on it", CDrawLine(0, 0, 10, 0), CDrawLine(5, -5, 5, 5), false, 0, 0, 10, 0},
        {"boundary missed", CDrawLine(0, 0, 10, 0), CDrawLine(15, 2, 15, 5), false, 0, 0, 10, 0},
    };
    for (Case c : cases) {
        EXPECT_EQ(c.line.ExtendToBoundary(&c.boundary, 0, 0), c.moved) << c.what;
        EXPECT_EQ(c.line.GetPointX(0), c.x0) << c.what;
        EXPECT_EQ(c.line.GetPointY(0), c.y0) << c.what;
        EXPECT_EQ(c.line.GetPointX(1), c.x1) << c.what;
        EXPECT_EQ(c.line.GetPointY(1), c.y1) << c.what;
    }
}

TEST(LineIntersectTest, KeepSideOfACutter)
{
    const CDrawLine line(0, -10, 0, 10);
    const CDrawLine cutter(-5, 0, 5, 0); // positive side: y < 0
    CDrawComposite out;
    ASSERT_TRUE(line.KeepSideOf(&cutter, &out, 1));
    ASSERT_TRUE(line.KeepSideOf(&cutter, &out, -1));
    EXPECT_EQ(Pieces(out), (Pieces_t{{0, -10, 0, 0}, {0, 0, 0, 10}}));

    // Without a crossing: a copy when the line lies on that side, else nothing.
    const CDrawLine below(0, -10, 0, -5);
    CDrawComposite copies;
    EXPECT_TRUE(below.KeepSideOf(&cutter, &copies, 1));
    EXPECT_FALSE(below.KeepSideOf(&cutter, &copies, -1));
    EXPECT_EQ(Pieces(copies), (Pieces_t{{0, -10, 0, -5}}));
}

// ---------------------------------------------------------------------------------------------
// Merging

TEST(LineIntersectTest, MergeJoinsOnlyCollinearContinuations)
{
    struct Case {
        const char* what;
        CDrawLine line;
        CDrawLine other;
        bool merged;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"continues at the end", CDrawLine(0, 0, 10.5f, 0), CDrawLine(10, 0, 20, 0), true, 0, 0, 20, 0},
        {"continues at the start", CDrawLine(0, 0, 10.5f, 0), CDrawLine(-10, 0, 0.5f, 0), true, -10, 0, 10.5f, 0},
        {"drawn the other way", CDrawLine(0, 0, 10, 0), CDrawLine(20, 0, 10, 0), true, 0, 0, 20, 0},
        {"steep", CDrawLine(0, 0, 0, 10), CDrawLine(0, 10, 0, 30), true, 0, 0, 0, 30},
        {"across the pi seam", CDrawLine(10, 0, 0, 0), CDrawLine(0, 0.0001f, -10, 0), true, 10, 0, -10, 0},
        // A V: directions +a and -a have equal absolute angles but are not parallel.
        {"V", CDrawLine(0, 0, 10, 5), CDrawLine(10, 5, 20, 0), false, 0, 0, 10, 5},
        {"V downwards", CDrawLine(0, 0, 10, -5), CDrawLine(10, -5, 20, 0), false, 0, 0, 10, -5},
        // Parallel and touching within 1.0 in x and y, but 1.27 beside the line.
        {"parallel beside", CDrawLine(0, 0, 100, 100), CDrawLine(100.9f, 99.1f, 200.9f, 199.1f), false, 0, 0, 100, 100},
        // Within 0.01 radian, but its far end 2.5 off the line.
        {"slightly turned", CDrawLine(0, 0, 10, 0), CDrawLine(10, 0, 300, 2.5f), false, 0, 0, 10, 0},
        {"collinear, apart", CDrawLine(0, 0, 10, 0), CDrawLine(12, 0, 20, 0), false, 0, 0, 10, 0},
        {"crossing", CDrawLine(0, 0, 10, 0), CDrawLine(10, 0, 10, 10), false, 0, 0, 10, 0},
    };
    for (Case c : cases) {
        EXPECT_EQ(c.line.MergeWith(&c.other), c.merged) << c.what;
        EXPECT_EQ(c.line.GetPointX(0), c.x0) << c.what;
        EXPECT_EQ(c.line.GetPointY(0), c.y0) << c.what;
        EXPECT_EQ(c.line.GetPointX(1), c.x1) << c.what;
        EXPECT_EQ(c.line.GetPointY(1), c.y1) << c.what;
    }
    CDrawLine line(0, 0, 10, 0);
    const CDrawPoint point(10, 0);
    EXPECT_FALSE(line.MergeWith(&point));
}

// ---------------------------------------------------------------------------------------------
// Lengths, points at a distance, angles

TEST(LineIntersectTest, LengthsAlongAndAcross)
{
    const CDrawLine line(0, 0, 10, 0);
    const CDrawPoint on(4, 0.5f);
    const CDrawPoint off(4, 3);
    EXPECT_FLOAT_EQ(line.GetLength(nullptr, true), 10);
    EXPECT_FLOAT_EQ(line.GetLength(&on, true), std::sqrt(16.25f));
    EXPECT_FLOAT_EQ(line.GetLength(&off, true), -1);
    EXPECT_FLOAT_EQ(line.GetLength(&off, false), 3);
    EXPECT_FLOAT_EQ(CDrawLine(1, 1, 1, 1).GetLength(&off, false), -1);
}

TEST(LineIntersectTest, PointsAtDistanceFromTheEndsAndFromAPoint)
{
    const CDrawLine line(0, 0, 10, 0);
    struct Case {
        float dist;
        bool found;
        std::vector<FloatPoint> points;
    };
    const Case fromEnds[] = {
        {3, true, {{3, 0}}},      {-3, true, {{7, 0}}}, {9.95f, true, {{10, 0}}},
        {-9.95f, true, {{0, 0}}}, {12, false, {}},      {std::numeric_limits<float>::quiet_NaN(), false, {}},
    };
    for (const Case& c : fromEnds) {
        CPointList out;
        EXPECT_EQ(line.PointsAtDistance(c.dist, &out, nullptr), c.found) << c.dist;
        EXPECT_EQ(Points(out), c.points) << c.dist;
    }

    // From a point on the line: both ways, each kept inside the ends' box widened by 0.1.
    const CDrawPoint at(4, 0);
    CPointList both;
    EXPECT_TRUE(line.PointsAtDistance(3, &both, &at));
    EXPECT_EQ(Points(both), (std::vector<FloatPoint>{{1, 0}, {7, 0}}));
    CPointList one;
    EXPECT_TRUE(line.PointsAtDistance(5, &one, &at));
    EXPECT_EQ(Points(one), (std::vector<FloatPoint>{{9, 0}}));
    CPointList outside;
    EXPECT_FALSE(line.PointsAtDistance(20, &outside, &at));

    // From a point off the line: where the circle about it crosses the segment.
    struct OffCase {
        const char* name;
        float fx, fy, dist;
        std::vector<FloatPoint> points;
    };
    const OffCase offLine[] = {
        {"two crossings", 5, 3, 5, {{1, 0}, {9, 0}}},
        {"a negative distance is a length", 5, 3, -5, {{1, 0}, {9, 0}}},
        {"touching", 5, 3, 3, {{5, 0}}},
        {"one crossing beyond the end", 12, 3, 5, {{8, 0}}},
        {"too short to reach", 5, 3, 2, {}},
        {"both crossings beyond the ends", 5, 3, 20, {}},
    };
    for (const OffCase& c : offLine) {
        SCOPED_TRACE(c.name);
        const CDrawPoint from(c.fx, c.fy);
        CPointList out;
        EXPECT_EQ(line.PointsAtDistance(c.dist, &out, &from), !c.points.empty());
        ASSERT_EQ(out.GetSize(), static_cast<int>(c.points.size()));
        std::vector<FloatPoint> got = Points(out);
        std::sort(got.begin(), got.end(), [](FloatPoint a, FloatPoint b) { return a.x < b.x; });
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.points[i].x, 1e-3f) << i;
            EXPECT_NEAR(got[i].y, c.points[i].y, 1e-3f) << i;
        }
    }
}

TEST(LineIntersectTest, AnglesBetweenEntities)
{
    const CDrawLine line(0, 0, 10, 0);
    const CDrawLine up(0, 0, 0, 10);
    const float half = std::numbers::pi_v<float> / 2;
    EXPECT_FLOAT_EQ(line.GetAngle(nullptr, nullptr), 0);
    EXPECT_FLOAT_EQ(up.GetAngle(nullptr, &line), half);
    EXPECT_FLOAT_EQ(line.GetAngle(&up, nullptr), -half);
    // Not brought into any range.
    EXPECT_FLOAT_EQ(CDrawLine(0, 0, -10, -0.001f).GetAngle(&up, nullptr), std::atan2(-0.001f, -10.0f) - half);

    // With an arc, curve or chain: the other's tangent at the first crossing or at the point.
    CHandOverProbe arc(DOT_ARC);
    EXPECT_FLOAT_EQ(line.GetAngle(&arc, nullptr), -half);
    EXPECT_EQ(arc.m_tangentAt, (FloatPoint{4, 0}));
    const CDrawPoint at(6, 0);
    EXPECT_FLOAT_EQ(line.GetAngle(&arc, &at), -half);
    EXPECT_EQ(arc.m_tangentAt, (FloatPoint{6, 0}));

    const CDrawPoint point(1, 1);
    EXPECT_FLOAT_EQ(line.GetAngle(&point, nullptr), -10);
}
