// Cutting arcs and circles (split, trim, the side of a cutting line) and reshaping them in place
// (extend to a wall, move the ends, merge a continuation, parallel offset). Every arc an edit
// leaves behind must write a record that reads back the same.
#include "ArcTestSupport.h"
#include "RecordTestSupport.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace arctest;

namespace {

// The arc writes a record that reads back as the same arc.
void ExpectArcRoundTrip(CDrawArc& arc)
{
    CDrawArc& source = arc;
    const std::unique_ptr<CDrawObj> read = Read(Record(source));
    const CDrawArc* back = dynamic_cast<const CDrawArc*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->HasCenter(), arc.HasCenter());
    if (arc.HasCenter())
        ExpectArc(back, arc.GetCenter().GetPointX(0), arc.GetCenter().GetPointY(0), arc.m_fRadius, arc.m_fStartAngle,
                  arc.m_fEndAngle, arc.m_nDirection, 0.0f);
    ASSERT_EQ(back->m_points.GetSize(), arc.m_points.GetSize());
    for (int i = 0; i < arc.m_points.GetSize(); ++i) {
        EXPECT_EQ(back->m_points[i].x, arc.m_points[i].x);
        EXPECT_EQ(back->m_points[i].y, arc.m_points[i].y);
    }
    EXPECT_EQ(back->m_dwState & DOS_VALID, arc.m_dwState & DOS_VALID);
}

CDrawArc* ArcAt(const CDrawComposite& out, int i)
{
    return dynamic_cast<CDrawArc*>(out.GetChild(i));
}

// A point of the circle of radius 100 about the origin.
FloatPoint OnCircle(float angle)
{
    return {100 * std::cos(angle), 100 * std::sin(angle)};
}

CPointList Cuts(std::initializer_list<FloatPoint> points)
{
    CPointList list;
    for (const FloatPoint& p : points)
        list.AddPointIfApart(p.x, p.y, 0);
    return list;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Splitting

TEST(ArcEditTest, SplitGivesPiecesInTheArcsDirectionWithItsLinks)
{
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        CDrawArc arc = clockwise ? QuarterCw() : Quarter();
        arc.m_nIndex = 7;
        arc.m_bLinked = 1;
        arc.m_linkIds = {3, 5};
        CDrawComposite out;
        const CPointList middle = Cuts({{r2, r2}});
        ASSERT_TRUE(arc.SplitAtPoints(&middle, &out));
        ASSERT_EQ(out.GetChildCount(), 2);
        // The pieces run from the arc's point 0 to its point 2.
        const int first = clockwise ? 1 : 0;
        ExpectArc(out.GetChild(first), 0, 0, 100, 0, kPi / 4, clockwise ? -1 : 1);
        ExpectArc(out.GetChild(1 - first), 0, 0, 100, kPi / 4, kHalfPi, clockwise ? -1 : 1);
        EXPECT_NEAR(out.GetChild(0)->GetPointX(0), arc.GetPointX(0), kTol);
        EXPECT_NEAR(out.GetChild(1)->GetPointY(2), arc.GetPointY(2), kTol);
        for (int i = 0; i < 2; ++i) {
            CDrawArc* piece = ArcAt(out, i);
            EXPECT_EQ(piece->m_nIndex, 7);
            EXPECT_EQ(piece->m_bLinked, 1);
            EXPECT_EQ(piece->m_linkIds, (std::vector<int32_t>{3, 5}));
            ExpectArcRoundTrip(*piece);
        }
    }
}

TEST(ArcEditTest, SplitCases)
{
    struct Case {
        const char* what;
        CDrawArc arc;
        CPointList cuts;
        bool found;
        std::vector<std::vector<float>> pieces; // start, end
    };
    const Case cases[] = {
        {"at its start: the whole arc", Quarter(), Cuts({{100, 0}}), true, {{0, kHalfPi}}},
        {"off the sweep", Quarter(), Cuts({{0, -100}}), false, {}},
        {"off the circle", Quarter(), Cuts({{50, 50}}), false, {}},
        // A point within 1.0 of the one before stands for it, with its own angle.
        {"unsorted, with a repeat",
         Quarter(),
         Cuts({OnCircle(3 * kPi / 8), OnCircle(kPi / 8), OnCircle(kPi / 8 + 0.005f)}),
         true,
         {{0, kPi / 8 + 0.005f}, {kPi / 8 + 0.005f, 3 * kPi / 8}, {3 * kPi / 8, kHalfPi}}},
        {"circle at two points", Circle(), Cuts({{100, 0}, {-100, 0}}), true, {{-kPi, 0}, {0, kPi}}},
        {"not valid", Tiny(), Cuts({{100, 0}}), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawComposite out;
        EXPECT_EQ(c.arc.SplitAtPoints(&c.cuts, &out), c.found);
        ASSERT_EQ(out.GetChildCount(), static_cast<int>(c.pieces.size()));
        for (size_t i = 0; i < c.pieces.size(); ++i)
            ExpectArc(out.GetChild(static_cast<int>(i)), 0, 0, 100, c.pieces[i][0], c.pieces[i][1], 1);
    }

    // A circle cut at one point opens there: one piece round the whole turn.
    CDrawComposite out;
    const CPointList top = Cuts({{0, 100}});
    ASSERT_TRUE(Circle().SplitAtPoints(&top, &out));
    ASSERT_EQ(out.GetChildCount(), 1);
    EXPECT_TRUE(ArcAt(out, 0)->IsFullCircle());
    EXPECT_NEAR(ArcAt(out, 0)->m_fEndAngle - ArcAt(out, 0)->m_fStartAngle, 2 * kPi, 1e-5f);
}

TEST(ArcEditTest, ACircleReadWithAFarEndAngleSplitsAtOnce)
{
    // A circle's record whose end angle lies far below its start (found by fuzzing). A cut's
    // angle is brought toward such a sweep by a limited number of turns, to about -400, where
    // float rounding leaves the piece a turn back a few bits short of a whole turn; widening it
    // stepped toward -8 pi, that is upward from there, and never ended.
    CDrawArc circle = Circle(10, 20, 100);
    std::vector<uint8_t> record = Record(circle);
    ASSERT_EQ(record.size(), 87u);
    const size_t endAngle = 4 + 44 + 13 + 12;
    for (const float end : {-3e38f, -1000.0f}) {
        SCOPED_TRACE(end);
        std::memcpy(record.data() + endAngle, &end, 4);
        const std::unique_ptr<CDrawObj> read = Read(record);
        const auto* far = dynamic_cast<const CDrawArc*>(read.get());
        ASSERT_NE(far, nullptr);
        ASSERT_TRUE(far->IsFullCircle());
        for (const float at : {0.0f, 1.0f, 2.5f, -2.0f}) {
            SCOPED_TRACE(at);
            const CPointList cut = Cuts({{10 + 100 * std::cos(at), 20 + 100 * std::sin(at)}});
            CDrawComposite out;
            ASSERT_TRUE(far->SplitAtPoints(&cut, &out));
            ASSERT_EQ(out.GetChildCount(), 1);
            const CDrawArc* piece = ArcAt(out, 0);
            EXPECT_TRUE(std::isfinite(piece->m_fStartAngle) && std::isfinite(piece->m_fEndAngle));
            EXPECT_GE(piece->m_fEndAngle - piece->m_fStartAngle, 2 * kPi);
            EXPECT_LT(piece->m_fEndAngle - piece->m_fStartAngle, 2 * kPi + 1e-3f);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Trimming

TEST(ArcEditTest, TrimRemovesExactlyThePickedStretch)
{
    const CPointList cuts = Cuts({OnCircle(3 * kPi / 8), OnCircle(kPi / 8)});
    struct Case {
        const char* what;
        CDrawArc arc;
        FloatPoint pick;
        CPointList cuts;
        bool found;
        std::vector<std::vector<float>> pieces;
    };
    const Case cases[] = {
        {"between the cuts", Quarter(), OnCircle(kPi / 4), cuts, true, {{0, kPi / 8}, {3 * kPi / 8, kHalfPi}}},
        {"before the first cut", Quarter(), {99.9f, 4.4f}, cuts, true, {{kPi / 8, kHalfPi}}},
        {"after the last cut", Quarter(), OnCircle(7 * kPi / 16), cuts, true, {{0, 3 * kPi / 8}}},
        {"on the last cut: as after it", Quarter(), OnCircle(3 * kPi / 8), cuts, true, {{0, 3 * kPi / 8}}},
        // A clockwise arc leaves counter-clockwise pieces.
        {"clockwise", QuarterCw(), OnCircle(kPi / 4), cuts, true, {{0, kPi / 8}, {3 * kPi / 8, kHalfPi}}},
        {"a cut at the start alone", Quarter(), OnCircle(kPi / 4), Cuts({{100, 0}}), false, {}},
        {"a pick off the arc", Quarter(), {50, 50}, cuts, false, {}},
        {"no cuts", Quarter(), OnCircle(kPi / 4), CPointList(), false, {}},
        {"circle, pick above", Circle(), {0, 100}, Cuts({{100, 0}, {-100, 0}}), true, {{kPi, 2 * kPi}}},
        {"circle, pick below", Circle(), {0, -100}, Cuts({{100, 0}, {-100, 0}}), true, {{0, kPi}}},
        {"circle, three cuts", Circle(), {0, -100}, Cuts({{100, 0}, {0, 100}, {-100, 0}}), true, {{0, kPi}}},
        {"circle, pick in the middle stretch",
         Circle(),
         OnCircle(3 * kPi / 4),
         Cuts({{100, 0}, {0, 100}, {-100, 0}}),
         true,
         {{kPi, 2.5f * kPi}}},
        // One cut bounds no stretch of a circle.
        {"circle, one cut", Circle(), {0, -100}, Cuts({{100, 0}}), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawComposite out;
        EXPECT_EQ(c.arc.Trim(c.pick.x, c.pick.y, &c.cuts, &out), c.found);
        ASSERT_EQ(out.GetChildCount(), static_cast<int>(c.pieces.size()));
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            CDrawArc* piece = ArcAt(out, static_cast<int>(i));
            ExpectArc(piece, 0, 0, 100, c.pieces[i][0], c.pieces[i][1], 1);
            EXPECT_TRUE(piece->m_dwState & DOS_VALID);
            ExpectArcRoundTrip(*piece);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Extending and moving ends

TEST(ArcEditTest, ExtendMovesTheEndNearerThePickOntoTheWall)
{
    const CDrawLine wall(-50, -200, -50, 200);
    const float third = 2 * kPi / 3;
    struct Case {
        const char* what;
        CDrawArc arc;
        const CDrawLine* wall;
        FloatPoint pick;
        bool moved;
        float start, end;
        int direction;
    };
    const CDrawLine touching(-200, 100, 200, 100); // touches the circle at the arc's end
    const CDrawLine missing(-200, 300, 200, 300);
    // The chord between π/8 and 3π/8: both crossings lie on the arc, none beyond an end.
    const CDrawLine chord(OnCircle(kPi / 8).x, OnCircle(kPi / 8).y, OnCircle(3 * kPi / 8).x, OnCircle(3 * kPi / 8).y);
    const Case cases[] = {
        {"the end at π/2", Quarter(), &wall, {0, 100}, true, 0, third, 1},
        {"the end at 0", Quarter(), &wall, {100, 0}, true, -third, kHalfPi, 1},
        {"clockwise, its point 0", QuarterCw(), &wall, {0, 100}, true, 0, third, -1},
        {"a single crossing already on the arc", Quarter(), &touching, {0, 100}, false, 0, kHalfPi, 1},
        {"no crossing beyond the end", Quarter(), &chord, {0, 100}, false, 0, kHalfPi, 1},
        {"no crossing", Quarter(), &missing, {0, 100}, false, 0, kHalfPi, 1},
        {"a pick off the sweep", Quarter(), &wall, {0, -100}, false, 0, kHalfPi, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawArc arc = c.arc;
        EXPECT_EQ(arc.ExtendToBoundary(c.wall, c.pick.x, c.pick.y), c.moved);
        ExpectArc(&arc, 0, 0, 100, c.start, c.end, c.direction);
        ExpectArcRoundTrip(arc);
    }
    CDrawArc arc = Quarter();
    ASSERT_TRUE(arc.ExtendToBoundary(&wall, 0, 100));
    EXPECT_NEAR(arc.GetPointX(2), -50, kTol);
    EXPECT_NEAR(arc.GetPointY(2), 86.60254f, kTol);
    CDrawArc circle = Circle();
    EXPECT_FALSE(circle.ExtendToBoundary(&wall, 0, 100));
}

TEST(ArcEditTest, SetEndPointTurnsAndScalesTheArcAboutItsOtherEnd)
{
    CDrawArc arc = Quarter();
    ASSERT_TRUE(arc.SetEndPoint(2, 0, -100));
    ExpectArc(&arc, 100, -100, 100, kHalfPi, kPi, 1);
    EXPECT_NEAR(arc.GetPointX(1), 29.289f, kTol);
    EXPECT_NEAR(arc.GetPointY(1), -29.289f, kTol);
    EXPECT_NEAR(arc.GetPointX(2), 0, kTol);
    EXPECT_NEAR(arc.GetPointY(2), -100, kTol);
    ExpectArcRoundTrip(arc);

    // Point 0 moves about point 2 the same way: twice as far, the arc twice as large.
    CDrawArc doubled = Quarter();
    ASSERT_TRUE(doubled.SetEndPoint(0, 200, -100));
    EXPECT_NEAR(doubled.m_fRadius, 200, 0.01f);
    EXPECT_NEAR(doubled.m_fEndAngle - doubled.m_fStartAngle, kHalfPi, 1e-4f);
    ExpectArcRoundTrip(doubled);

    // A target on one of the three points, a full circle, an arc that is not valid: refused.
    CDrawArc same = Quarter();
    EXPECT_FALSE(same.SetEndPoint(2, 0.5f, 100.5f));
    EXPECT_FALSE(same.SetEndPoint(2, r2, r2));
    ExpectArc(&same, 0, 0, 100, 0, kHalfPi, 1);
    CDrawArc circle = Circle();
    EXPECT_FALSE(circle.SetEndPoint(2, 0, -100));

    // Points in line (a damaged record can hold them beside a centre) stay in line under the
    // move, and no arc fits through them: false, and the arc is left as it was rather than
    // losing its centre while claiming success.
    CDrawArc flat = Quarter();
    flat.m_points[0] = {0, 0};
    flat.m_points[1] = {50, 0};
    flat.m_points[2] = {100, 0};
    EXPECT_FALSE(flat.SetEndPoint(2, 200, 0));
    ASSERT_TRUE(flat.HasCenter());
    EXPECT_TRUE(flat.m_dwState & DOS_VALID);
    EXPECT_EQ(flat.GetPointX(1), 50.0f);
    EXPECT_EQ(flat.GetPointX(2), 100.0f);
    ExpectArcRoundTrip(flat);
}

TEST(ArcEditTest, SetEndPointsMovesThenReshapes)
{
    CDrawArc arc = Quarter();
    ASSERT_TRUE(arc.SetEndPoints(200, 0, 100, -100));
    ExpectArc(&arc, 200, -100, 100, kHalfPi, kPi, 1);
    ExpectArcRoundTrip(arc);

    // A plain move already puts point 2 on its target.
    CDrawArc moved = Quarter();
    ASSERT_TRUE(moved.SetEndPoints(110, 10, 10, 110));
    ExpectArc(&moved, 10, 10, 100, 0, kHalfPi, 1);

    // Point 2 asked onto point 1: false, the arc not moved either.
    CDrawArc refused = Quarter();
    EXPECT_FALSE(refused.SetEndPoints(100, 0, r2, r2));
    ExpectArc(&refused, 0, 0, 100, 0, kHalfPi, 1);
    EXPECT_NEAR(refused.GetPointX(0), 100, kTol);
}

// ---------------------------------------------------------------------------------------------
// Keeping one side of a cutter

TEST(ArcEditTest, KeepSideOfACuttingLine)
{
    // The cutter y = 50 runs toward +x: side 1 lies below it, -1 above.
    const CDrawLine cutter(-200, 50, 200, 50);
    const float sixth = kPi / 6;
    struct Case {
        const char* what;
        CDrawArc arc;
        int side;
        bool found;
        std::vector<std::vector<float>> pieces; // start, end, direction
    };
    const Case cases[] = {
        {"one crossing, below", Quarter(), 1, true, {{0, sixth, -1}}},
        {"one crossing, above", Quarter(), -1, true, {{sixth, kHalfPi, 1}}},
        {"two crossings, above", CDrawArc(0, 0, 100, 0, kPi), -1, true, {{sixth, 5 * sixth, 1}}},
        {"two crossings, below", CDrawArc(0, 0, 100, 0, kPi), 1, true, {{0, sixth, 1}, {5 * sixth, kPi, 1}}},
        {"circle, above", Circle(), -1, true, {{sixth, 5 * sixth, 1}}},
        {"circle, below", Circle(), 1, true, {{-7 * sixth, sixth, -1}}},
        {"wholly below", CDrawArc(0, -100, 100, 0, kHalfPi), 1, true, {{0, kHalfPi, 1}}},
        {"wholly below, above asked", CDrawArc(0, -100, 100, 0, kHalfPi), -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawComposite out;
        EXPECT_EQ(c.arc.KeepSideOf(&cutter, &out, c.side), c.found);
        ASSERT_EQ(out.GetChildCount(), static_cast<int>(c.pieces.size()));
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            CDrawArc* piece = ArcAt(out, static_cast<int>(i));
            ExpectArc(piece, 0, c.arc.GetCenter().GetPointY(0), 100, c.pieces[i][0], c.pieces[i][1],
                      static_cast<int>(c.pieces[i][2]));
            ExpectArcRoundTrip(*piece);
        }
    }

    // A circle the cutter only touches lies wholly on one side; what out held stays.
    const CDrawLine touching(-200, 100, 200, 100);
    CDrawComposite out;
    out.AddChild(new CDrawLine(0, 0, 10, 0));
    EXPECT_TRUE(Circle().KeepSideOf(&touching, &out, 1));
    ASSERT_EQ(out.GetChildCount(), 2);
    EXPECT_TRUE(ArcAt(out, 1)->IsFullCircle());
    EXPECT_FALSE(Circle().KeepSideOf(&touching, &out, -1));
}

// ---------------------------------------------------------------------------------------------
// Merging and offsetting

TEST(ArcEditTest, MergeJoinsAContinuationOfTheSameCircle)
{
    CDrawArc first(0, 0, 100, 0, kPi / 4);
    const CDrawArc second(0, 0, 100, kPi / 4, kHalfPi);
    ASSERT_TRUE(first.MergeWith(&second));
    ExpectArc(&first, 0, 0, 100, 0, kHalfPi, 1);
    EXPECT_NEAR(first.GetPointX(1), r2, kTol);
    EXPECT_NEAR(first.GetPointY(1), r2, kTol);
    EXPECT_NEAR(first.GetPointY(2), 100, kTol);
    ExpectArcRoundTrip(first);

    // Two halves close the circle.
    CDrawArc upper(0, 0, 100, 0, kPi);
    const CDrawArc lower(0, 0, 100, kPi, 2 * kPi);
    ASSERT_TRUE(upper.MergeWith(&lower));
    EXPECT_TRUE(upper.IsFullCircle());
    EXPECT_EQ(upper.m_nDirection, 0);
    EXPECT_NEAR(upper.m_fEndAngle, 2 * kPi, 1e-6f);
    ExpectArcRoundTrip(upper);

    // Split, then merged again: the clockwise quarter comes back.
    const CDrawArc cw = QuarterCw();
    CDrawComposite pieces;
    const CPointList middle = Cuts({{r2, r2}});
    ASSERT_TRUE(cw.SplitAtPoints(&middle, &pieces));
    CDrawArc* joined = ArcAt(pieces, 0);
    ASSERT_TRUE(joined->MergeWith(pieces.GetChild(1)));
    ExpectArc(joined, 0, 0, 100, 0, kHalfPi, -1);
    for (int i : {0, 2}) {
        EXPECT_NEAR(joined->GetPointX(i), cw.GetPointX(i), kTol);
        EXPECT_NEAR(joined->GetPointY(i), cw.GetPointY(i), kTol);
    }

    // A continuation that leaves a small gap (within the slack): the joined arc ends where the
    // other did, its end angle on the point 2 it took over, both counter-clockwise and clockwise.
    CDrawArc gapped(0, 0, 100, 0, kPi / 4);
    const CDrawArc afterGap(0, 0, 100, kPi / 4 + 0.008f, kHalfPi);
    ASSERT_TRUE(gapped.MergeWith(&afterGap));
    ExpectArc(&gapped, 0, 0, 100, 0, kHalfPi, 1, 1e-5f);
    CDrawArc gappedCw(0, 0, 100, kPi / 4, kHalfPi);
    gappedCw.ReversePoints();
    CDrawArc nextCw(0, 0, 100, 0, kPi / 4 - 0.008f);
    nextCw.ReversePoints();
    ASSERT_TRUE(gappedCw.MergeWith(&nextCw));
    ExpectArc(&gappedCw, 0, 0, 100, 0, kHalfPi, -1, 1e-5f);
    EXPECT_NEAR(gappedCw.GetPointX(2), 100, kTol);
    ExpectArcRoundTrip(gappedCw);

    struct Case {
        const char* what;
        CDrawArc other;
    };
    const Case refused[] = {
        {"another radius", CDrawArc(0, 0, 102, kPi / 4, kHalfPi)},
        {"another centre", CDrawArc(5, 0, 100, kPi / 4, kHalfPi)},
        {"the other way round", CDrawArc(0, 0, 100, kHalfPi, kPi / 4)},
        {"not continuing", CDrawArc(0, 0, 100, kPi, 3 * kHalfPi)},
        {"a circle", Circle()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        CDrawArc arc(0, 0, 100, 0, kPi / 4);
        EXPECT_FALSE(arc.MergeWith(&c.other));
        ExpectArc(&arc, 0, 0, 100, 0, kPi / 4, 1);
    }
}

TEST(ArcEditTest, OffsetMovesToTheRightOfTravel)
{
    struct Case {
        const char* what;
        CDrawArc arc;
        float d;
        bool done;
        float radius;
    };
    const Case cases[] = {
        {"counter-clockwise: outward", Quarter(), 10, true, 110},
        {"clockwise: inward", QuarterCw(), 10, true, 90},
        {"circle", Circle(), 10, true, 110},
        {"circle, inward", Circle(), -30, true, 70},
        // A radius that would vanish or turn negative leaves no arc.
        {"circle past its centre", Circle(), -150, false, 100},
        {"clockwise past its centre", QuarterCw(), 100, false, 100},
        {"counter-clockwise past its centre", Quarter(), -120, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawArc arc = c.arc;
        EXPECT_EQ(arc.OffsetParallel(c.d, 0, 0, 0), c.done);
        EXPECT_NEAR(arc.m_fRadius, c.radius, 0.01f);
        EXPECT_NEAR(arc.m_fStartAngle, c.arc.m_fStartAngle, 1e-4f);
        EXPECT_NEAR(arc.m_fEndAngle, c.arc.m_fEndAngle, 1e-4f);
        EXPECT_EQ(arc.m_nDirection, c.arc.m_nDirection);
        EXPECT_TRUE(arc.m_dwState & DOS_VALID);
        ExpectArcRoundTrip(arc);
    }
}
