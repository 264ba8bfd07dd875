#include "CommonTestSupport.h"
#include "CurveTestSupport.h"
#include "FillTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// A source composite owning the given elements, in order.
std::unique_ptr<CDrawComposite> Source(std::initializer_list<CDrawObj*> elements)
{
    auto source = std::make_unique<CDrawComposite>();
    for (CDrawObj* e : elements)
        source->AddChild(e);
    return source;
}

CDrawLine* Line(float x0, float y0, float x1, float y1) { return new CDrawLine(x0, y0, x1, y1); }

std::vector<CDrawObj*> Lines(std::initializer_list<FloatPoint> corners, bool closed)
{
    const std::vector<FloatPoint> c(corners);
    std::vector<CDrawObj*> out;
    for (size_t i = 0; i + 1 < c.size() + (closed ? 1 : 0); ++i) {
        const FloatPoint a = c[i], b = c[(i + 1) % c.size()];
        out.push_back(Line(a.x, a.y, b.x, b.y));
    }
    return out;
}

std::unique_ptr<CDrawComposite> SourceOf(const std::vector<CDrawObj*>& elements)
{
    auto source = std::make_unique<CDrawComposite>();
    for (CDrawObj* e : elements)
        source->AddChild(e);
    return source;
}

void ExpectStarts(const CDrawFill& fill, const std::vector<FloatPoint>& want)
{
    const std::vector<FloatPoint> got = ChildStarts(fill);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "child " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "child " << i;
    }
}

} // namespace

TEST(FillFinder, SquareWithItsDiagonalGivesTheFourSidesCounterClockwise)
{
    auto source = Source({Line(0, 0, 100, 0), Line(100, 0, 100, 100), Line(100, 100, 0, 100), Line(0, 100, 0, 0),
                          Line(0, 0, 100, 100)});
    CDrawFill fill;
    ASSERT_TRUE(fill.BuildFillRegion(source.get()));
    ExpectStarts(fill, {{100, 0}, {100, 100}, {0, 100}, {0, 0}});
    EXPECT_TRUE(fill.m_dwState & DOS_VALID);
    EXPECT_TRUE(fill.IsClosed());
    EXPECT_FLOAT_EQ(fill.GetArea(), 10000.0f);
    // Every copy carries its element's place in the graph's list.
    for (int i = 0; i < fill.GetChildCount(); ++i)
        EXPECT_LT(dynamic_cast<CDrawLineBase*>(fill.GetChild(i))->m_dwReserved, 5u);
}

TEST(FillFinder, OuterBoundaryOfTwoRoomsJoinsThePiecesOfEachSide)
{
    auto source = Source({Line(0, 0, 100, 0), Line(100, 0, 100, 100), Line(100, 100, 0, 100), Line(0, 100, 0, 0),
                          Line(50, 0, 50, 100)});
    CDrawFill fill;
    ASSERT_TRUE(fill.BuildFillRegion(source.get()));
    ExpectStarts(fill, {{100, 0}, {100, 100}, {0, 100}, {0, 0}});
    EXPECT_FLOAT_EQ(fill.GetArea(), 10000.0f);
    // Unnumbered source elements were given -i.
    EXPECT_EQ(source->GetChild(3)->m_nIndex, -3);
}

TEST(FillFinder, ConcaveOutlinesKeepEveryCorner)
{
    auto source = SourceOf(Lines({{0, 0}, {90, 0}, {90, 90}, {60, 90}, {60, 30}, {30, 30}, {30, 90}, {0, 90}}, true));
    CDrawFill fill;
    ASSERT_TRUE(fill.BuildFillRegion(source.get()));
    EXPECT_EQ(fill.GetChildCount(), 8);
    EXPECT_FLOAT_EQ(fill.GetArea(), 8100.0f - 1800.0f);
}

TEST(FillFinder, ArcsAndCurvesTakePartLikeLines)
{
    // A bottom line, an arc bulging right, a curve bulging up, a left side, and a line across
    // the inside that cuts the arc and the left side.
    auto curve = CurveThrough({{100, 100}, {50, 120}, {0, 100}});
    // The cap between the curve and its chord y = 100, from the curve's own finely sampled points.
    double cap = 0.0;
    {
        CPointList pts;
        curve->CollectPoints(0.1f, &pts, 0);
        for (int i = 0; i + 1 < pts.GetSize(); ++i)
            cap += (pts[i].x - pts[i + 1].x) * ((pts[i].y - 100.0) + (pts[i + 1].y - 100.0)) * 0.5;
    }
    ASSERT_GT(cap, 0.0);
    auto source = Source({Line(0, 0, 100, 0), new CDrawArc(100, 50, 50, -kHalfPi, kHalfPi), curve.release(),
                          Line(0, 100, 0, 0), Line(0, 50, 150, 50)});
    CDrawFill fill;
    ASSERT_TRUE(fill.BuildFillRegion(source.get()));
    ASSERT_EQ(fill.GetChildCount(), 4);
    EXPECT_TRUE(fill.GetChild(0)->m_dwType & DOT_ARC); // from the lowest point on the right
    EXPECT_TRUE(fill.GetChild(1)->m_dwType & DOT_CURVE);
    EXPECT_TRUE(fill.GetChild(2)->m_dwType & DOT_LINE);
    EXPECT_TRUE(fill.GetChild(3)->m_dwType & DOT_LINE);
    EXPECT_TRUE(fill.IsClosed());
    // The square, the half disc right of x = 100 and the cap above y = 100; the line across the inside
    // takes nothing away. The fill measures its outline's polygon at 1 mm steps, whose chords cut
    // about a square millimetre off the arc's and the curve's bulges.
    EXPECT_NEAR(fill.GetArea(), 10000.0 + 1250.0 * std::acos(-1.0) + cap, 2.0);
}

TEST(FillFinder, SetsWithoutAClosedPathFailCleanly)
{
    struct Case {
        const char* name;
        std::vector<CDrawObj*> elements;
    };
    std::vector<Case> cases;
    cases.push_back({"an X and a loose line", {Line(0, 0, 100, 100), Line(0, 100, 100, 0), Line(200, 0, 300, 0)}});
    cases.push_back({"an open U", Lines({{0, 100}, {0, 0}, {100, 0}, {100, 100}}, false)});
    cases.push_back({"a corner 3.0 apart", Lines({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 3}}, false)});
    cases.push_back({"an open arc alone", {new CDrawArc(0, 0, 50, 0, 3)}});
    cases.push_back({"nothing longer than 1.0", {Line(0, 0, 0.5f, 0)}});
    cases.push_back({"nothing", {}});
    // Two squares joined by a line: the walk crosses the line, goes round the far square and
    // finds the line gone when it must cross back.
    std::vector<CDrawObj*> dumbbell = Lines({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    for (CDrawObj* e : Lines({{200, 0}, {300, 0}, {300, 100}, {200, 100}}, true))
        dumbbell.push_back(e);
    dumbbell.push_back(Line(100, 50, 200, 50));
    cases.push_back({"a dumbbell", dumbbell});
    // A closed chain hanging from a corner, which the rightmost turn takes: it ends where it
    // starts, so the walk cannot go on from it.
    std::vector<CDrawObj*> loop = Lines({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    auto* chain = new CDrawPoly;
    for (CDrawObj* e : Lines({{100, 100}, {150, 100}, {150, 150}}, true))
        chain->AddChild(e);
    loop.push_back(chain);
    cases.push_back({"a loop at a corner", loop});

    for (Case& c : cases) {
        auto source = SourceOf(c.elements);
        CDrawFill fill;
        fill.AddChild(Line(5, 5, 6, 6)); // whatever it held is dropped
        EXPECT_FALSE(fill.BuildFillRegion(source.get())) << c.name;
        EXPECT_EQ(fill.GetChildCount(), 0) << c.name;
        EXPECT_EQ(fill.m_dwState & DOS_VALID, 0u) << c.name;
    }
    CDrawFill fill;
    fill.AddChild(Line(5, 5, 6, 6));
    EXPECT_FALSE(fill.BuildFillRegion(nullptr));
    EXPECT_EQ(fill.GetChildCount(), 0);
}

TEST(FillFinder, ClosedCurvesAloneOrAmongOtherLines)
{
    {
        auto source = Source({CircleCurve(0, 0, 50, 8).release()});
        CDrawFill fill;
        ASSERT_TRUE(fill.BuildFillRegion(source.get()));
        ASSERT_EQ(fill.GetChildCount(), 1);
        EXPECT_TRUE(fill.GetChild(0)->m_dwType & DOT_CURVE);
        EXPECT_EQ(fill.m_dwState & DOS_VALID, 0u); // taken as it is
    }
    {
        // Apart from the square: dropped, the square found alone.
        std::vector<CDrawObj*> e = Lines({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
        e.push_back(CircleCurve(500, 500, 50, 8).release());
        auto source = SourceOf(e);
        CDrawFill fill;
        ASSERT_TRUE(fill.BuildFillRegion(source.get()));
        EXPECT_EQ(fill.GetChildCount(), 4);
    }
    {
        // A full circle crossed by a line across it: the circle is cut at the crossings, its two
        // halves are the outer boundary (the line inside is left out) and join again into the
        // whole circle.
        auto source = Source({new CDrawArc(0, 0, 50, 0, 7), Line(-80, 0, 80, 0)});
        CDrawFill fill;
        ASSERT_TRUE(fill.BuildFillRegion(source.get()));
        ASSERT_EQ(fill.GetChildCount(), 1);
        const auto* circle = dynamic_cast<CDrawArc*>(fill.GetChild(0));
        ASSERT_NE(circle, nullptr);
        EXPECT_TRUE(circle->IsFullCircle());
        EXPECT_TRUE(fill.m_dwState & DOS_VALID);
        // It runs counter-clockwise, as the walk round it did.
        EXPECT_EQ(circle->m_nDirection, 1);
        EXPECT_NEAR(fill.GetArea(), 3.1415927f * 2500.0f, 5.0f);
    }
}

TEST(FillFinder, ASideDrawnTwiceIsOneSide)
{
    // A square of four sides, one of them drawn a second time over itself (either way round):
    // the outline is the square.
    const FloatPoint corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int side = 0; side < 4; ++side) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "side " << side << (reversed ? " reversed" : ""));
            std::vector<CDrawObj*> e = Lines({corners[0], corners[1], corners[2], corners[3]}, true);
            FloatPoint a = corners[side], b = corners[(side + 1) % 4];
            if (reversed)
                std::swap(a, b);
            e.push_back(Line(a.x, a.y, b.x, b.y));
            auto source = SourceOf(e);
            CDrawFill fill;
            ASSERT_TRUE(fill.BuildFillRegion(source.get()));
            ExpectStarts(fill, {{100, 0}, {100, 100}, {0, 100}, {0, 0}});
            EXPECT_TRUE(fill.IsClosed());
            EXPECT_FLOAT_EQ(fill.GetArea(), 10000.0f);
        }
    }
}

TEST(FillFinder, SmallGapsAreClosedAndShortElementsLeaveTheSource)
{
    // Corners missing each other by 0.4 in x and y are snapped together; a gap of 0.9 is joined
    // by the node search; a tiny element is deleted from the source first.
    auto source = Source({Line(0, 0, 100, 0), Line(100.4f, 0.4f, 100, 100), Line(100, 100.9f, 0, 100),
                          Line(0, 100, 0, 0), Line(50, 50, 50.5f, 50)});
    CDrawFill fill;
    ASSERT_TRUE(fill.BuildFillRegion(source.get()));
    EXPECT_EQ(fill.GetChildCount(), 4);
    EXPECT_TRUE(fill.IsClosed());
    EXPECT_EQ(source->GetChildCount(), 4);
    EXPECT_FLOAT_EQ(source->GetChild(1)->GetPointX(0), 100.0f); // moved onto the earlier end
}

TEST(FillFinder, PiecesShorterThanTheNodeBoxKeepTheirTwoEnds)
{
    // A corner cut 1.27 long at 45 degrees, picked first: each of its ends lies within 1.0 in x
    // and y of the other's node, yet it joins two nodes.
    auto source = SourceOf(Lines({{0, 100}, {0, 0}, {100, 0}, {100, 99.1f}}, false));
    source->InsertChild(0, Line(99.1f, 100, 100, 99.1f));
    source->AddChild(Line(99.1f, 100, 0, 100));
    CDrawFill fill;
    ASSERT_TRUE(fill.BuildFillRegion(source.get()));
    EXPECT_EQ(fill.GetChildCount(), 5);
    EXPECT_TRUE(fill.IsClosed());
}

TEST(FillFinder, TiesGoByTheOrderOfTheSourceNotByMemory)
{
    // The bottom edge given twice: which copy the walk takes depends on their order only.
    auto run = [](bool swapped) {
        std::vector<CDrawObj*> e = Lines({{100, 0}, {100, 100}, {0, 100}, {0, 0}}, false);
        CDrawObj* a = Line(0, 0, 100, 0);
        CDrawObj* b = Line(0, 0, 100, 0);
        a->m_nIndex = 7;
        b->m_nIndex = 9;
        e.push_back(swapped ? b : a);
        e.push_back(swapped ? a : b);
        auto source = SourceOf(e);
        CDrawFill fill;
        EXPECT_TRUE(fill.BuildFillRegion(source.get()));
        std::vector<int> indices;
        for (int i = 0; i < fill.GetChildCount(); ++i)
            indices.push_back(fill.GetChild(i)->m_nIndex);
        return indices;
    };
    const std::vector<int> first = run(false);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(run(false), first); // the same every time
    std::vector<int> swapped = run(true);
    ASSERT_EQ(swapped.size(), 4u);
    // Swapping the two swaps the one taken.
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] == 7 || first[i] == 9) {
            EXPECT_EQ(swapped[i], first[i] == 7 ? 9 : 7);
        }
}

TEST(FillFinder, NodeAndPieceNumbersGoBeyondSixteenBits)
{
    // A grid of 257 by 257 lines ending on its border lines: 66049 nodes and over 130000
    // pieces; the outline is the border, joined again into four sides.
    constexpr int kLines = 257;
    constexpr float kStep = 2.0f, kEnd = (kLines - 1) * kStep;
    auto source = std::make_unique<CDrawComposite>();
    for (int k = 0; k < kLines; ++k) {
        source->AddChild(Line(0, k * kStep, kEnd, k * kStep));
        source->AddChild(Line(k * kStep, 0, k * kStep, kEnd));
    }
    CDrawFill fill;
    ASSERT_TRUE(fill.BuildFillRegion(source.get()));
    ExpectStarts(fill, {{kEnd, 0}, {kEnd, kEnd}, {0, kEnd}, {0, 0}});
    EXPECT_FLOAT_EQ(fill.GetArea(), kEnd * kEnd);
}
