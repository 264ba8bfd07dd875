#include "CommonTestSupport.h"
#include "RecordTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// A chain of straight lines through the given points, built through AddChild.
std::unique_ptr<CDrawPoly> CheckedPolyline(std::initializer_list<Pt> points)
{
    auto chain = std::make_unique<CDrawPoly>();
    const std::vector<Pt> v(points);
    for (size_t i = 1; i < v.size(); ++i)
        EXPECT_GE(chain->AddChild(new CDrawLine(v[i - 1].x, v[i - 1].y, v[i].x, v[i].y)), 0);
    return chain;
}

std::vector<Pt> Joints(const CDrawObj& obj)
{
    std::vector<Pt> out;
    for (int i = 0; i < obj.GetPointCount(); ++i)
        out.push_back({obj.GetPointX(i), obj.GetPointY(i)});
    return out;
}

#define EXPECT_AT(obj, i, X, Y)                                                                                        \
    do {                                                                                                               \
        EXPECT_NEAR((obj).GetPointX(i), (X), 1e-3) << "point " << (i);                                                 \
        EXPECT_NEAR((obj).GetPointY(i), (Y), 1e-3) << "point " << (i);                                                 \
    } while (0)

#define EXPECT_PT(list, i, X, Y)                                                                                       \
    do {                                                                                                               \
        ASSERT_GT((list).GetSize(), (i));                                                                              \
        EXPECT_NEAR((list)[i].x, (X), 1e-3);                                                                           \
        EXPECT_NEAR((list)[i].y, (Y), 1e-3);                                                                           \
    } while (0)

} // namespace

// ---------------------------------------------------------------------------------------------
// Joints, adding, the closed test

TEST(ChainTest, JointsRunThroughTheElements)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}, {10, 5}});
    EXPECT_EQ(chain->m_dwType & 0xFF, 0xC2u);
    ASSERT_EQ(chain->GetPointCount(), 3);
    EXPECT_AT(*chain, 1, 10, 0);
    EXPECT_AT(*chain, 2, 10, 5);
    EXPECT_EQ(chain->GetPointX(3), -FLT_MAX);
    EXPECT_FALSE(chain->SetPoint(3, 1, 1));

    // An arc adds its middle and end points.
    auto withArc = CheckedPolyline({{0, 0}, {10, 0}});
    withArc->AddChild(new CDrawArc(10, 5, 5, -1.5707964f, 1.5707964f)); // from (10, 0) to (10, 10)
    ASSERT_EQ(withArc->GetPointCount(), 4);
    EXPECT_AT(*withArc, 2, 15, 5);
    EXPECT_AT(*withArc, 3, 10, 10);

    // The shared joint moves in both elements.
    auto two = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_TRUE(two->SetPoint(1, 12, 1));
    EXPECT_AT(*two->GetChild(0), 1, 12, 1);
    EXPECT_AT(*two->GetChild(1), 0, 12, 1);
    two->MovePoint(1, -2, -1);
    EXPECT_AT(*two->GetChild(0), 1, 10, 0);
    EXPECT_AT(*two->GetChild(1), 0, 10, 0);

    // Joint 0 is the first element's start alone, also on a closed chain.
    auto closed = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    ASSERT_TRUE(closed->IsClosed());
    closed->MovePoint(0, 0, -3);
    EXPECT_AT(*closed->GetChild(0), 0, 0, -3);
    EXPECT_AT(*closed->GetChild(2), 1, 0, 0);
}

// Where JointPlaces puts each joint is where the lookup by index does, also past an element of
// one point (taken as is, not joined) and an arc; SetPointAt moves what SetPoint moves.
TEST(ChainTest, JointPlacesAreThoseOfTheLookupByIndex)
{
    const auto make = [] {
        auto chain = std::make_unique<CDrawPoly>();
        chain->CDrawComposite::AddChild(new CDrawPoint(-5, -5));
        chain->CDrawComposite::AddChild(new CDrawLine(0, 0, 10, 0));
        chain->CDrawComposite::AddChild(new CDrawPoint(11, 1));
        chain->CDrawComposite::AddChild(new CDrawLine(12, 2, 20, 2));
        chain->CDrawComposite::AddChild(new CDrawArc(20, 7, 5, -1.5707964f, 1.5707964f));
        chain->CDrawComposite::AddChild(new CDrawLine(21, 13, 30, 13));
        return chain;
    };
    const auto chain = make();
    const auto places = chain->JointPlaces();
    ASSERT_EQ(static_cast<int>(places.size()), chain->GetPointCount());
    for (int i = 0; i < chain->GetPointCount(); ++i) {
        SCOPED_TRACE(i);
        const auto [k, p] = places[static_cast<size_t>(i)];
        EXPECT_EQ(chain->GetChild(k)->GetPointX(p), chain->GetPointX(i));
        EXPECT_EQ(chain->GetChild(k)->GetPointY(p), chain->GetPointY(i));
        auto bySet = make(), byPlace = make();
        bySet->SetPoint(i, 100.0f + i, 200.0f);
        byPlace->SetPointAt(i, places[static_cast<size_t>(i)], 100.0f + i, 200.0f);
        for (int j = 0; j < chain->GetChildCount(); ++j)
            EXPECT_EQ(Joints(*bySet->GetChild(j)), Joints(*byPlace->GetChild(j))) << "element " << j;
    }
}

TEST(ChainTest, AddChildPlacesAndTurnsElements)
{
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        int index;
        Pt first, last; // the chain's ends afterwards
    };
    const Case cases[] = {
        {"continues at the end", 10, 0, 10, 5, 1, {0, 0}, {10, 5}},
        {"reversed to continue at the end", 10, 5, 10, 0, 1, {0, 0}, {10, 5}},
        {"in front as it is", -5, 0, 0, 0, 0, {-5, 0}, {10, 0}},
        {"reversed in front", 0, 0, -5, 0, 0, {-5, 0}, {10, 0}},
        {"far away: appended with a gap", 30, 30, 40, 40, 1, {0, 0}, {40, 40}},
        // d1 = |S - s| = 5.9 and d2 = |S - t| = 5.2 truncate alike: d1's pairing wins.
        {"tie in whole millimetres", -5.9f, 0, -5.2f, 0, 0, {-5.2f, 0}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto chain = CheckedPolyline({{0, 0}, {10, 0}});
        EXPECT_EQ(chain->AddChild(new CDrawLine(c.x0, c.y0, c.x1, c.y1)), c.index);
        const int last = chain->GetPointCount() - 1;
        EXPECT_AT(*chain, 0, c.first.x, c.first.y);
        EXPECT_AT(*chain, last, c.last.x, c.last.y);
        EXPECT_FALSE(chain->IsClosed());
    }

    auto square = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    EXPECT_TRUE(square->IsClosed());
    CDrawLine extra(0, 0, 5, 5);
    EXPECT_EQ(square->AddChild(&extra), -1);
    EXPECT_EQ(square->AddChild(nullptr), -1);
    EXPECT_EQ(square->AddChildCopy(&extra), -1);
    EXPECT_EQ(square->GetChildCount(), 4);

    CDrawPoly circle;
    circle.AddChild(new CDrawArc(0, 0, 10, 0, 6.3f));
    EXPECT_TRUE(circle.IsClosed());
    CDrawPoly arc;
    arc.AddChild(new CDrawArc(0, 0, 10, 0, 2));
    EXPECT_FALSE(arc.IsClosed());
}

TEST(ChainTest, AnEmptyChainAnswersItsNoResultValues)
{
    CDrawPoly chain;
    EXPECT_EQ(chain.GetPointCount(), 0);
    EXPECT_FALSE(chain.IsClosed());
    EXPECT_FALSE(chain.SetEndPoint(0, 1, 1));
    EXPECT_FALSE(chain.OffsetParallel(5, 5, 0, 0));
    EXPECT_EQ(chain.GetSideOf(nullptr), CDrawLineBase::kNoSide);
    const CDrawRect box = chain.GetBounds();
    EXPECT_EQ(box.GetPointX(0), -FLT_MAX);
    EXPECT_EQ(box.GetPointX(1), FLT_MAX);
    EXPECT_EQ(chain.GetPointEntity(0).GetPointX(0), FLT_MAX);
}

// ---------------------------------------------------------------------------------------------
// Records

TEST(ChainTest, RecordsWithNestedChainsRoundTripThroughTheFactory)
{
    auto inner = CheckedPolyline({{10, 0}, {10, 10}, {0, 10}});
    inner->m_bStretchable = 0;
    CDrawPoly outer;
    outer.m_linkIds = {4};
    outer.m_bLinked = 1;
    outer.AddChild(new CDrawLine(0, 0, 10, 0));
    outer.AddChild(inner.release());
    outer.AddChild(new CDrawArc(0, 10, 5, 1.5707964f, 3.1415927f));

    const std::vector<uint8_t> bytes = Record(outer);
    EXPECT_EQ(U32At(bytes, 0), outer.m_dwType);
    std::unique_ptr<CDrawObj> loaded = Read(bytes);
    ASSERT_NE(loaded, nullptr);
    auto* chain = dynamic_cast<CDrawPoly*>(loaded.get());
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetChildCount(), 3);
    EXPECT_NE(dynamic_cast<CDrawPoly*>(chain->GetChild(1)), nullptr) << "a nested chain stays a chain";
    EXPECT_EQ(Record(*chain), bytes);
    EXPECT_TRUE(chain->IsSameAs(&outer));

    // Copies are chains too, and a regular record cut short gives nothing.
    std::unique_ptr<CDrawObj> copy(CloneObject(&outer));
    ASSERT_NE(dynamic_cast<CDrawPoly*>(copy.get()), nullptr);
    EXPECT_EQ(Record(*copy), bytes);
    for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t{70}}) {
        const std::vector<uint8_t> shortened(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_EQ(Read(shortened), nullptr) << cut;
    }
}

// ---------------------------------------------------------------------------------------------
// Positions along the chain

TEST(ChainTest, LengthsAndElementIndices)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}, {20, 0}});
    EXPECT_FLOAT_EQ(chain->GetLengthToPoint(20, 0, 1), 20.0f);
    EXPECT_FLOAT_EQ(chain->GetLengthToPoint(20, 0, 0), 20.0f);
    EXPECT_FLOAT_EQ(chain->GetLengthToPoint(5, 1.5f, 1), -1.0f);

    const struct {
        float x;
        float index;
    } cases[] = {{5, 0.5f}, {9.5f, 1}, {0.6f, 0}, {15, 1.5f}, {19.5f, 2}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(chain->GetElementIndexAt(c.x, 0), c.index) << c.x;
    EXPECT_FLOAT_EQ(chain->GetElementIndexAt(5, 3), -1.0f);

    int first = 0, last = 0;
    chain->FindElementRange(15, 0, 10, 0, &first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1) << "a point at a joint belongs to the later element";
    chain->FindElementRange(15, 0, 10, 5, &first, &last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);

    CDrawComposite out;
    out.SetOwnsChildren(false);
    chain->ExtractBetween(15, 0, 3, 0, &first, &last, &out);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    ASSERT_EQ(out.GetChildCount(), 2);
    EXPECT_EQ(out.GetChild(0), chain->GetChild(0)) << "pointers, not copies";

    CPointList division;
    const CDrawPoint a(2, 0), b(18, 0);
    chain->DivideBetween(4, &division, &a, &b);
    ASSERT_EQ(division.GetSize(), 3);
    EXPECT_PT(division, 0, 6, 0);
    EXPECT_PT(division, 2, 14, 0);
    division.RemoveAll();
    chain->DivideBetween(1, &division, &a, &b);
    EXPECT_TRUE(division.IsEmpty());
}

TEST(ChainTest, DivisionPointsDoNotDriftOverManySteps)
{
    // 7,000 parts of 30 m: every point lies i × 30000 / 7000 mm along, the last one too (a running
    // sum of the step in single precision ends about a millimetre off).
    auto chain = CheckedPolyline({{0, 0}, {12000, 0}, {30000, 0}});
    const CDrawPoint a(0, 0), b(30000, 0);
    CPointList division;
    chain->DivideBetween(7000, &division, &a, &b);
    ASSERT_EQ(division.GetSize(), 6999);
    double worst = 0.0;
    for (int i = 0; i < division.GetSize(); ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(division[i].x) - 30000.0 * (i + 1) / 7000.0));
    EXPECT_LT(worst, 0.01);
}

TEST(ChainTest, LengthsPointsAndAnglesAlongThreeLines)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(chain->GetPointCount(), 4);
    EXPECT_FLOAT_EQ(chain->GetLength(nullptr, true), 30.0f);
    const CDrawPoint at(10, 4);
    EXPECT_FLOAT_EQ(chain->GetLength(&at, true), 14.0f);
    EXPECT_FLOAT_EQ(chain->GetLength(&at, false), -1.0f);

    EXPECT_EQ(chain->GetPointEntity(9).GetPointX(0), FLT_MAX);
    EXPECT_NEAR(chain->GetEndAngle(1), 1.5707964f, 1e-5) << "a shared joint answers the later element";
    EXPECT_EQ(chain->GetEndAngle(9), -FLT_MAX);

    CPointList pts;
    EXPECT_TRUE(chain->PointsAtDistance(25, &pts, nullptr));
    EXPECT_PT(pts, 0, 5, 10);
    EXPECT_FALSE(chain->PointsAtDistance(30, &pts, nullptr));
    pts.RemoveAll();
    EXPECT_TRUE(chain->PointsAtDistance(-5, &pts, nullptr)) << "back from the end";
    EXPECT_PT(pts, 0, 5, 10);
    pts.RemoveAll();
    EXPECT_TRUE(chain->PointsAtDistance(3, &pts, &at));
    ASSERT_EQ(pts.GetSize(), 2);
    EXPECT_PT(pts, 0, 10, 7);
    EXPECT_PT(pts, 1, 10, 1);

    const CDrawPoint off(20, 20);
    EXPECT_EQ(chain->GetAngle(nullptr, &off), CDrawLineBase::kNoAngle);
    EXPECT_NEAR(chain->GetAngle(nullptr, &at), 1.5707964f, 1e-5);

    CDrawLine perpendicular;
    EXPECT_TRUE(chain->GetPerpendicularAt(5, 10, &perpendicular));
    EXPECT_FALSE(chain->GetPerpendicularAt(5, 5, &perpendicular));

    // The tools' names answer alike.
    EXPECT_FLOAT_EQ(chain->LengthAlongToXY(10, 4, false), 14.0f);
    EXPECT_FLOAT_EQ(chain->LengthAlongToXY(5, 5, true), -1.0f);
    EXPECT_TRUE(chain->GetPerpendicularLineAt(5, 10, &perpendicular));
    EXPECT_TRUE(chain->AnyElementNearPoint(&at));
    EXPECT_FALSE(chain->AnyElementNearPoint(&off));
    CPointList cuts;
    cuts.Add({10, 5});
    CDrawComposite pieces;
    EXPECT_TRUE(chain->TrimElementsAtPoint(&at, &cuts, &pieces));
    EXPECT_EQ(pieces.GetChildCount(), 1) << "the second element less its piece holding the pick";
}

TEST(ChainTest, IntersectionsExtendOnlyStraightOpenEnds)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        const char* name;
        CDrawLine other;
        int mode;
        std::vector<Pt> expected;
    };
    const Case cases[] = {
        {"crossing two elements", CDrawLine(5, -5, 5, 20), 0, {{5, 0}, {5, 10}}},
        {"the other extended", CDrawLine(5, 1, 5, 2), 2, {{5, 0}, {5, 10}}},
        {"beyond the chain's start", CDrawLine(-5, -5, -5, 5), 1, {{-5, 0}}},
        {"beyond the start, not extended", CDrawLine(-5, -5, -5, 5), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPointList out;
        EXPECT_EQ(chain->GetIntersections(&c.other, &out, c.mode), !c.expected.empty());
        ASSERT_EQ(out.GetSize(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < out.GetSize(); ++i)
            EXPECT_PT(out, i, c.expected[static_cast<size_t>(i)].x, c.expected[static_cast<size_t>(i)].y);
    }

    // Beyond the end only a straight last element is extended: not an arc.
    auto endsInArc = CheckedPolyline({{0, 0}, {10, 0}});
    endsInArc->AddChild(new CDrawArc(10, 5, 5, -1.5707964f, 0.0f)); // from (10, 0) to (15, 5)
    const CDrawLine aboveArc(0, 8, 30, 8); // would meet the arc's circle at (14, 8)
    const CDrawLine beforeStart(-5, -5, -5, 5);
    CPointList beyond;
    EXPECT_FALSE(endsInArc->GetIntersections(&aboveArc, &beyond, 1));
    EXPECT_TRUE(beyond.IsEmpty());
    EXPECT_TRUE(endsInArc->GetIntersections(&beforeStart, &beyond, 1));
    EXPECT_PT(beyond, 0, -5, 0);

    // The line asks the chain with the modes exchanged.
    const CDrawLine vertical(5, -5, 5, 20);
    CPointList out;
    EXPECT_TRUE(vertical.GetIntersections(chain.get(), &out, 0));
    EXPECT_EQ(out.GetSize(), 2);
}

TEST(ChainTest, SidesAreCommonToEveryElement)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}});
    const CDrawPoint inside(5, 5); // left of both elements
    EXPECT_EQ(chain->GetSideOf(&inside), -1);
    const CDrawPoint across(15, 5); // left of the first, right of the second
    EXPECT_EQ(chain->GetSideOf(&across), CDrawLineBase::kNoSide);
}

// ---------------------------------------------------------------------------------------------
// Splitting and trimming

TEST(ChainTest, SplitsAreOpenAndUnwrapSinglePieces)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    chain->m_nIndex = 7;
    CPointList ends;
    ends.Add({0, 0});
    ends.Add({0, 10});
    CDrawComposite none;
    EXPECT_FALSE(chain->SplitAtPoints(&ends, &none));
    EXPECT_EQ(none.GetChildCount(), 0);

    CPointList cuts;
    cuts.Add({10, 5});
    cuts.Add({5, 0}); // given out of order
    CDrawComposite out;
    ASSERT_TRUE(chain->SplitAtPoints(&cuts, &out));
    ASSERT_EQ(out.GetChildCount(), 3);
    EXPECT_EQ(out.GetChild(0)->m_dwType, CDrawLine().m_dwType) << "one piece alone";
    EXPECT_AT(*out.GetChild(0), 1, 5, 0);
    auto* middle = dynamic_cast<CDrawPoly*>(out.GetChild(1));
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->m_nIndex, 7);
    ASSERT_EQ(middle->GetPointCount(), 3);
    EXPECT_AT(*middle, 0, 5, 0);
    EXPECT_AT(*middle, 2, 10, 5);
    EXPECT_AT(*out.GetChild(2), 0, 10, 5);
    EXPECT_AT(*out.GetChild(2), 2, 0, 10);

    CPointList joint;
    joint.Add({10, 0});
    CDrawComposite atJoint;
    ASSERT_TRUE(chain->SplitAtPoints(&joint, &atJoint));
    ASSERT_EQ(atJoint.GetChildCount(), 2);
    EXPECT_EQ(atJoint.GetChild(0)->GetPointCount(), 2);
    EXPECT_EQ(dynamic_cast<CDrawPoly*>(atJoint.GetChild(1))->GetChildCount(), 2);
}

TEST(ChainTest, TrimRemovesThePickedPiece)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    CPointList none;
    CDrawComposite whole;
    EXPECT_FALSE(chain->Trim(20, 0, &none, &whole));
    ASSERT_EQ(whole.GetChildCount(), 1) << "a copy of the whole chain";
    CDrawComposite gone;
    EXPECT_TRUE(chain->Trim(10, 5, &none, &gone));
    EXPECT_EQ(gone.GetChildCount(), 0);

    CPointList cuts;
    cuts.Add({5, 0});
    cuts.Add({5, 10});
    CDrawComposite rest;
    EXPECT_TRUE(chain->Trim(10, 5, &cuts, &rest));
    ASSERT_EQ(rest.GetChildCount(), 2);
    EXPECT_AT(*rest.GetChild(0), 1, 5, 0);
    EXPECT_AT(*rest.GetChild(1), 0, 5, 10);

    // The pick lies on the middle piece and within reach of the last: the middle one goes.
    CPointList near;
    near.Add({5, 0});
    near.Add({10, 5});
    CDrawComposite kept;
    EXPECT_TRUE(chain->Trim(10, 2, &near, &kept));
    ASSERT_EQ(kept.GetChildCount(), 2);
    ASSERT_EQ(kept.GetChild(0)->GetPointCount(), 2);
    EXPECT_AT(*kept.GetChild(0), 0, 0, 0);
    EXPECT_AT(*kept.GetChild(0), 1, 5, 0);
    ASSERT_EQ(kept.GetChild(1)->GetPointCount(), 3);
    EXPECT_AT(*kept.GetChild(1), 0, 10, 5);
    EXPECT_AT(*kept.GetChild(1), 1, 10, 10);
    EXPECT_AT(*kept.GetChild(1), 2, 0, 10);
}

// ---------------------------------------------------------------------------------------------
// Dragging an end

TEST(ChainTest, DraggingAnEndTurnsAndScalesAboutTheOther)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_TRUE(chain->SetEndPoints(0, 0, 20, 0));
    EXPECT_AT(*chain, 0, 0, 0);
    EXPECT_AT(*chain, 1, 10, -10);
    EXPECT_AT(*chain, 2, 20, 0);

    auto start = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_TRUE(start->SetEndPoint(0, 20, 10));
    EXPECT_AT(*start, 0, 20, 10);
    EXPECT_AT(*start, 2, 10, 10);

    // The fixed end on the dragged one (a closed chain): only that end moves, no division by a
    // zero distance.
    auto closed = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    EXPECT_TRUE(closed->SetEndPoint(1, 3, -4));
    for (const Pt& p : Joints(*closed)) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    EXPECT_AT(*closed, 0, 0, 0);
    EXPECT_AT(*closed, 1, 10, 0);
    EXPECT_AT(*closed, 3, 3, -4);

    auto stiff = CheckedPolyline({{0, 0}, {10, 0}});
    stiff->AddChild(new CDrawLine(10, 0, 20, 0));
    stiff->m_bStretchable = 0;
    EXPECT_FALSE(stiff->SetEndPoint(1, 5, 5));
    EXPECT_AT(*stiff, 2, 20, 0);

    // A rigid element keeps its length and stays joined.
    auto mixed = CheckedPolyline({{0, 0}, {10, 0}, {20, 0}});
    dynamic_cast<CDrawLineBase*>(mixed->GetChild(1))->m_bStretchable = 0;
    mixed->SetEndPoint(1, 30, 0);
    EXPECT_AT(*mixed, 2, 30, 0);
    EXPECT_NEAR(mixed->GetChild(1)->GetPointX(0), mixed->GetChild(0)->GetPointX(1), 1e-3);
    EXPECT_NEAR(dynamic_cast<CDrawLineBase*>(mixed->GetChild(1))->GetLength(nullptr, true), 10.0f, 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Ownership and the other operations

TEST(ChainTest, SelectionReachesEveryElement)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}});
    chain->Select(true);
    EXPECT_TRUE(chain->m_dwState & DOS_SELECTED);
    EXPECT_TRUE(chain->GetChild(1)->m_dwState & DOS_SELECTED);
    chain->Select(false);
    EXPECT_FALSE(chain->GetChild(0)->m_dwState & DOS_SELECTED);
}

TEST(ChainTest, TakenElementsAreNeverLeftWithoutAnOwner)
{
    CCountedPoint::Live() = 0;
    {
        auto target = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}});
        auto source = std::make_unique<CDrawPoly>();
        source->AddChild(new CDrawLine(10, 10, 0, 0)); // closes the target
        source->AddChild(new CCountedPoint(0, 0));     // refused by the closed target
        EXPECT_EQ(target->TakeElements(source.get()), 1);
        EXPECT_TRUE(target->IsClosed());
        ASSERT_EQ(source->GetChildCount(), 1) << "the refused element stays with its owner";
        EXPECT_EQ(CCountedPoint::Live(), 1);
    }
    EXPECT_EQ(CCountedPoint::Live(), 0);

    auto chain = CheckedPolyline({{0, 0}, {10, 0}});
    CDrawPoly copies;
    EXPECT_EQ(copies.AppendEntity(chain.get()), 1);
    EXPECT_EQ(copies.GetChildCount(), 1);
    EXPECT_NE(copies.GetChild(0), chain->GetChild(0));
    EXPECT_EQ(copies.FindSameElement(chain.get()), &copies);

    CDrawBlock block;
    CDrawPoly holder;
    holder.AddChild(new CDrawLine(0, 0, 10, 0));
    holder.AddChild(CheckedPolyline({{10, 0}, {10, 10}, {0, 10}}).release());
    holder.GetChild(0)->m_dwType |= DOT_PIECE;
    EXPECT_TRUE(holder.CollectLineElements(&block));
    EXPECT_EQ(block.GetChildCount(), 3);
    EXPECT_FALSE(holder.GetChild(0)->m_dwType & DOT_PIECE);
    block.m_bOwnsChildren = 0;
}

TEST(ChainTest, MergingThatCannotAddEverythingChangesNothing)
{
    auto chain = CheckedPolyline({{0, 0}, {10, 0}});
    auto more = CheckedPolyline({{10, 0}, {10, 10}, {20, 10}});
    EXPECT_TRUE(chain->MergeWith(more.get()));
    EXPECT_EQ(chain->GetChildCount(), 3);

    // The continuation closes the chain part way: the rest would be refused, so nothing is added.
    auto open = CheckedPolyline({{0, 0}, {10, 0}, {10, 10}});
    auto closing = CheckedPolyline({{10, 10}, {0, 0}, {-10, 0}});
    const std::vector<uint8_t> before = Record(*open);
    EXPECT_FALSE(open->MergeWith(closing.get()));
    EXPECT_EQ(Record(*open), before);
    EXPECT_EQ(closing->GetChildCount(), 2);
}
