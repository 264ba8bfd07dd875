// Darts opened on an outline element, relations moved along a rebuilt chain, and inner lines kept
// attached, cut and re-attached at a dart's legs.
#include "PieceTestSupport.h"

#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace piece_test;

namespace {

float Distance(float x0, float y0, float x1, float y1)
{
    return std::hypot(x1 - x0, y1 - y0);
}
int LastIndex(const CDrawObj* e)
{
    return e->GetPointCount() - 1;
}

// Whether some stretch of a direct inner member (not hidden) runs inside the triangle (a, b, c),
// sampled along its polyline.
bool RunsInside(const CDrawPiece& piece, FloatPoint a, FloatPoint b, FloatPoint c)
{
    auto side = [](FloatPoint p, FloatPoint q, FloatPoint r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    auto inside = [&](FloatPoint r) {
        const float s1 = side(a, b, r), s2 = side(b, c, r), s3 = side(c, a, r);
        const float m = 5.0f; // well inside, away from the legs
        return (s1 > m && s2 > m && s3 > m) || (s1 < -m && s2 < -m && s3 < -m);
    };
    for (const CDrawObj* g : piece.m_pInner->m_children) {
        // A plain composite's polyline jumps between its members: they are checked one by one.
        if (!(g->m_dwType & DOT_LINEBASE) || (g->m_dwState & DOS_HIDDEN) ||
            ((g->m_dwType & DOT_COMPOSITE) && !(g->m_dwType & DOT_POLY)))
            continue;
        CPointList pts;
        dynamic_cast<const CDrawLineBase*>(g)->CollectPoints(1.0f, &pts, 0);
        for (int i = 0; i + 1 < pts.GetSize(); ++i)
            for (int k = 0; k <= 20; ++k) {
                const float t = k / 20.0f;
                if (inside({pts[i].x + t * (pts[i + 1].x - pts[i].x), pts[i].y + t * (pts[i + 1].y - pts[i].y)}))
                    return true;
            }
    }
    return false;
}

} // namespace

TEST(DrawPieceDartGeometryTest, EdgeDartChordEqualsItsWidthAndLegsAreEqual)
{
    struct Case {
        const char* name;
        bool arc;
        float ax, ay;    // apex
        bool firstMoves; // the first outline point is the one moved onto the circle
    };
    // The right side runs (100,0)-(100,80); the leg line ends at (100,40), the dart is 10 wide.
    const Case cases[] = {
        {"apex level: equally far, the first point moves", false, 70, 40, true},
        {"apex low: the first point is nearer and moves", false, 70, 30, true},
        {"apex high: the second point is nearer and moves", false, 70, 50, false},
        {"on an arc the chord is the width too", true, 50, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        std::unique_ptr<CDrawObj> arc;
        CDrawObj* e = p.sides[0];
        float tx = 100, ty = 40;
        if (c.arc) {
            arc = std::make_unique<CDrawArc>(50.0f, 0.0f, 50.0f, 0.0f, static_cast<float>(M_PI));
            e = arc.get();
            tx = 50;
            ty = 50;
        }
        // An inner line ending where the moving outline point stands follows it.
        const float w = 10.0f;
        CPointList at;
        dynamic_cast<CDrawLineBase*>(e)->PointsAtDistance(Len(e) / 2 + (c.firstMoves ? -w / 2 : w / 2), &at, nullptr);
        auto* follower = new CDrawLine(80, 10, at[0].x, at[0].y);
        piece->AddInnerEntity(follower, PER_INNER);
        piece->MarkMembers();

        const CDrawLine legLine(c.ax, c.ay, tx, ty);
        auto* dart = new CDrawDart;
        CDrawPoly* legs = nullptr;
        int first = 0, last = 0;
        std::unique_ptr<CDrawPoly> edge(piece->BuildEdgeDart(e, w, &legLine, &legs, &first, &last, dart));
        ASSERT_NE(edge, nullptr);
        ASSERT_EQ(edge->GetChildCount(), 3);
        EXPECT_EQ(edge->GetChild(1), legs);
        EXPECT_EQ(first, -1);
        EXPECT_TRUE(legs->m_dwType & DOT_CHAINMEMBER);
        EXPECT_TRUE(edge->m_dwType & DOT_PIECE);
        const CDrawObj* leg0 = legs->GetChild(0);
        const CDrawObj* leg1 = legs->GetChild(1);
        EXPECT_NEAR(Distance(leg0->GetPointX(0), leg0->GetPointY(0), leg1->GetPointX(1), leg1->GetPointY(1)), w, 1e-3);
        EXPECT_NEAR(Len(leg0), Len(leg1), 1e-3);
        EXPECT_NEAR(leg0->GetPointX(1), c.ax, 1e-4);
        EXPECT_NEAR(leg1->GetPointY(0), c.ay, 1e-4);
        // The outline runs on through the dart: piece 0 ends at leg 0, piece 2 starts at leg 1.
        const CDrawObj* p0 = edge->GetChild(0);
        const CDrawObj* p2 = edge->GetChild(2);
        const float tol = c.arc ? 0.05f : 1e-3f; // an arc's end move refits the arc
        EXPECT_NEAR(p0->GetPointX(LastIndex(p0)), leg0->GetPointX(0), tol);
        EXPECT_NEAR(p0->GetPointY(LastIndex(p0)), leg0->GetPointY(0), tol);
        EXPECT_NEAR(p2->GetPointX(0), leg1->GetPointX(1), tol);
        EXPECT_NEAR(p2->GetPointY(0), leg1->GetPointY(1), tol);
        const CDrawObj* movedLeg = c.firstMoves ? leg0 : leg1;
        const int movedEnd = c.firstMoves ? 0 : 1;
        if (c.firstMoves) {
            EXPECT_NEAR(follower->GetPointX(1), movedLeg->GetPointX(movedEnd), tol);
            EXPECT_NEAR(follower->GetPointY(1), movedLeg->GetPointY(movedEnd), tol);
        } else {
            // It ends at the start of the member whose start moves: length ratio 0, it stays.
            EXPECT_NEAR(follower->GetPointX(1), at[0].x, 1e-4);
            EXPECT_NEAR(follower->GetPointY(1), at[0].y, 1e-4);
        }

        if (!c.arc) {
            // Put the dart into the piece as the dart operations do, and check the whole.
            piece->ReplaceEntity(e, edge.get(), true);
            delete e;
            CDrawPoly* newEdge = edge.release();
            piece->AddFeatureRecord(dart, 0);
            piece->AddEntityRelation(newEdge, dart, PRT_DART_EDGE);
            piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
            piece->MarkMembers();
            EXPECT_EQ(CheckPieceInvariants(*piece), "");
            EXPECT_EQ(piece->GetDartSidePartner(dart), legs);
        } else {
            delete dart;
        }
    }
}

TEST(DrawPieceDartGeometryTest, EdgeDartThatDoesNotFitChangesNothing)
{
    struct Case {
        const char* name;
        float w, tx, ty;
    };
    const Case cases[] = {
        {"wider than the element", 200, 100, 40},
        {"a dart point beyond the start", 20, 100, 5},
        {"a dart point beyond the end", 20, 100, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        piece->AddInnerEntity(new CDrawLine(80, 10, 100, 35), PER_INNER);
        const CDrawPiece before(*piece);
        const CDrawLine legLine(70, 40, c.tx, c.ty);
        CDrawDart dart;
        CDrawPoly* legs = nullptr;
        int first = 0, last = 0;
        EXPECT_EQ(piece->BuildEdgeDart(p.sides[0], c.w, &legLine, &legs, &first, &last, &dart), nullptr);
        EXPECT_EQ(legs, nullptr);
        EXPECT_EQ(CompareShapes(before, *piece), "");
    }
}

TEST(DrawPieceDartGeometryTest, EdgeDartInAChainKeepsTheOtherMembersAndMovesTheirRelations)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    // A second dart on the last member of the bottom edge, (60,0)-(100,0), apex (80,20).
    const CDrawLine legLine(80, 20, 80, 0);
    auto* dart = new CDrawDart;
    CDrawPoly* legs = nullptr;
    int first = 0, last = 0;
    CDrawPoly* edge = piece->BuildEdgeDart(p.edge, 8.0f, &legLine, &legs, &first, &last, dart);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    ASSERT_EQ(edge->GetChildCount(), 5);
    EXPECT_EQ(edge->GetChild(3), legs);
    // The member cut in three leaves two pieces around the legs: relations after it move two on.
    const int split[] = {2};
    const int kind[] = {1};
    piece->RemapChainRelations(p.edge, edge, split, kind, 1);
    EXPECT_EQ(piece->GetDartSidePartner(p.dart), edge->GetChild(1));
    // The legs have moved already: the edge is replaced without the dart check.
    piece->ReplaceEntity(p.edge, edge, false);
    delete p.edge;
    piece->AddFeatureRecord(dart, 0);
    piece->AddEntityRelation(edge, dart, PRT_DART_EDGE);
    piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    piece->MarkMembers();
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(piece->GetDartEdgePartner(p.dart), edge);
    EXPECT_NEAR(Distance(legs->GetChild(0)->GetPointX(0), legs->GetChild(0)->GetPointY(0),
                         legs->GetChild(1)->GetPointX(1), legs->GetChild(1)->GetPointY(1)),
                8.0f, 1e-3);
}

TEST(DrawPieceDartGeometryTest, RemappedRelationsShiftByTheSplitsAndDartsOnASplitMemberGo)
{
    struct Case {
        const char* name;
        std::vector<int> split, kind;
        int legsAt; // -1: the dart is gone
    };
    const Case cases[] = {
        {"member before cut in three", {0}, {1}, 3},
        {"member before cut in two", {0}, {0}, 2},
        {"two cuts before", {0, 0}, {0, 1}, 1 + 3},
        {"member after cut", {2}, {1}, 1},
        {"the legs themselves cut", {1}, {0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        // A new chain with enough copies of the members; only the relations are looked at here.
        auto* chain = new CDrawPoly;
        for (int k = 0; k < 8; ++k)
            chain->CDrawComposite::AddChild(CloneObject(p.edge->GetChild(k % 3)));
        piece->RemapChainRelations(p.edge, chain, c.split.data(), c.kind.data(), static_cast<int>(c.split.size()));
        if (c.legsAt < 0) {
            EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_FEATURES), 0);
        } else {
            EXPECT_EQ(piece->GetDartSidePartner(p.dart), chain->GetChild(c.legsAt));
        }
        delete chain;
    }

    // After a split at index t, members past it move two places (four with two splits).
    for (bool two : {false, true}) {
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* chain = new CDrawPoly;
        for (int k = 0; k < 8; ++k)
            chain->CDrawComposite::AddChild(CloneObject(p.edge->GetChild(k % 3)));
        piece->RemapChainRelationsAfterSplit(p.edge, chain, 0, two);
        EXPECT_EQ(piece->GetDartSidePartner(p.dart), chain->GetChild(two ? 5 : 3));
        delete chain;
    }
}

TEST(DrawPieceDartGeometryTest, InnerLinesFollowAMovedEndAReplacedElementAndATurn)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    // Lines ending on the right side (100,0)-(100,80): at its middle, at its start, at its end.
    auto* mid = new CDrawLine(80, 40, 100, 40);
    auto* atStart = new CDrawLine(80, 10, 100, 0);
    auto* atEnd = new CDrawLine(80, 70, 100, 80);
    auto* group = new CDrawComposite;
    group->AddChild(new CDrawLine(90, 20, 100, 20)); // a plain composite's member follows too
    for (CDrawObj* g : {static_cast<CDrawObj*>(mid), static_cast<CDrawObj*>(atStart), static_cast<CDrawObj*>(atEnd),
                        static_cast<CDrawObj*>(group)})
        piece->AddInnerEntity(g, PER_INNER);
    piece->MarkMembers();

    // The side's start moves down to (100,-80): the length doubles, ratios stay.
    piece->MoveLinesWithElementEnd(p.sides[0], 0, 100, -80);
    EXPECT_NEAR(mid->GetPointY(1), 0.0f, 1e-3);
    EXPECT_NEAR(group->GetChild(0)->GetPointY(1), -40.0f, 1e-3);
    EXPECT_NEAR(atStart->GetPointY(1), 0.0f, 1e-3) << "length ratio 0 stays";
    EXPECT_NEAR(atEnd->GetPointY(1), 80.0f, 1e-3) << "the far end keeps its place";

    // Onto a new element: same ratio on it, no lower limit.
    CDrawLine moved(110, 0, 110, 80);
    piece->MoveLinesToNewElement(p.sides[0], &moved);
    EXPECT_NEAR(mid->GetPointX(1), 110.0f, 1e-3) << "it ended at the side's start";
    EXPECT_NEAR(mid->GetPointY(1), 0.0f, 1e-3);
    EXPECT_NEAR(atStart->GetPointX(1), 110.0f, 1e-3);
    EXPECT_NEAR(atStart->GetPointY(1), 0.0f, 1e-3);
    EXPECT_NEAR(atEnd->GetPointX(1), 110.0f, 1e-3);

    // Turning: the ends on the top edge (100,80)-(0,80) turn a quarter about (50,80).
    auto* onTop = new CDrawLine(50, 60, 70, 80);
    piece->AddInnerEntity(onTop, PER_INNER);
    piece->RotateLineEndsOn(p.sides[1], CDrawPoint(50, 80), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(onTop->GetPointX(1), 50.0f, 1e-3);
    EXPECT_NEAR(onTop->GetPointY(1), 100.0f, 1e-3);
    EXPECT_NEAR(onTop->GetPointX(0), 50.0f, 1e-3) << "the end off the element stays";
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

TEST(DrawPieceDartGeometryTest, LinesCrossingTheLegsTwiceLoseTheirPartInsideTheDart)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    // The legs run (40,0)-(50,30)-(60,0).
    auto* once = new CDrawLine(45, 10, 70, 10);
    auto* twiceA = new CDrawLine(30, 10, 70, 10);
    auto* twiceB = new CDrawLine(30, 20, 70, 20); // right after another cut line: looked at too
    auto* four = new CDrawPoly;
    four->CDrawComposite::AddChild(new CDrawLine(30, 5, 70, 5));
    four->CDrawComposite::AddChild(new CDrawLine(70, 5, 70, 15));
    four->CDrawComposite::AddChild(new CDrawLine(70, 15, 30, 15));
    auto* hidden = new CDrawLine(30, 25, 70, 25);
    hidden->m_dwState |= DOS_HIDDEN;
    auto* group = new CDrawComposite;
    CDrawObj* nested = new CDrawLine(30, 12, 70, 12);
    group->AddChild(nested);
    for (CDrawObj* g : {static_cast<CDrawObj*>(once), static_cast<CDrawObj*>(twiceA), static_cast<CDrawObj*>(twiceB),
                        static_cast<CDrawObj*>(four), static_cast<CDrawObj*>(hidden), static_cast<CDrawObj*>(group)})
        piece->AddInnerEntity(g, 2);
    piece->MarkMembers();

    piece->CutLinesAtDart(p.legs);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_TRUE(piece->IsInnerEntity(once));
    EXPECT_TRUE(piece->IsInnerEntity(hidden));
    // The lines cut twice are gone whole (they may be freed: the piece is asked by their ends).
    EXPECT_FALSE(HoldsInnerRunning(*piece, {30, 10}, {70, 10}));
    EXPECT_FALSE(HoldsInnerRunning(*piece, {30, 20}, {70, 20}));
    EXPECT_FALSE(HoldsInnerRunning(*piece, {30, 5}, {30, 15}));
    // Of the 2 + 2 + 3 kept pieces none crosses the legs twice; each carries the role of its line.
    // The original inner line and point, once, hidden, the group and 7 pieces.
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 2 + 3 + 7);
    hidden->m_dwState &= ~DOS_HIDDEN;
    EXPECT_TRUE(RunsInside(*piece, {40, 0}, {50, 30}, {60, 0})) << "the hidden line stays whole";
    hidden->m_dwState |= DOS_HIDDEN;
    once->m_dwState |= DOS_HIDDEN; // it starts inside the dart and stays so
    EXPECT_FALSE(RunsInside(*piece, {40, 0}, {50, 30}, {60, 0}));
    int pieces = 0;
    for (const CDrawObj* g : piece->m_pInner->m_children)
        if (g->m_nRole == 2 && g != once && g != hidden && g != group)
            ++pieces;
    EXPECT_EQ(pieces, 7);
    // The composite's member is replaced inside the composite by its two kept pieces.
    ASSERT_EQ(group->GetChildCount(), 2);
    EXPECT_NEAR(group->GetChild(0)->GetPointX(1), 44.0f, 1e-3);
    EXPECT_NEAR(group->GetChild(1)->GetPointX(0), 56.0f, 1e-3);
}

TEST(DrawPieceDartGeometryTest, ReattachedPiecesEndAtTheRecordedDistanceOnEachLeg)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* line = new CDrawLine(30, 15, 70, 15);
    auto* hidden = new CDrawLine(30, 6, 70, 6);
    hidden->m_dwState |= DOS_HIDDEN;
    auto* other = new CDrawLine(30, 9, 70, 9); // crosses, but has no record
    piece->AddInnerEntity(line, PER_INNER);
    piece->AddInnerEntity(hidden, PER_INNER);
    piece->AddInnerEntity(other, PER_INNER);
    piece->MarkMembers();
    piece->NumberParts();
    const DartCrossingRecord records[] = {{4.0f, static_cast<float>(hidden->m_nIndex)},
                                          {5.0f, static_cast<float>(line->m_nIndex)}};
    piece->ReattachCrossingLines(p.legs, 2, records);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_FALSE(HoldsInnerRunning(*piece, {30, 15}, {70, 15})) << "the line re-attached in pieces";
    EXPECT_TRUE(piece->IsInnerEntity(hidden));
    EXPECT_TRUE(piece->IsInnerEntity(other));
    // Leg 0 from (40,0), leg 1 to (60,0), both sqrt(1000) long: 5 along each from the outline.
    const float f = 5.0f / std::sqrt(1000.0f);
    int found = 0;
    for (const CDrawObj* g : piece->m_pInner->m_children) {
        if (g == hidden || g == other || g->GetPointCount() != 2 || (g->GetPointY(0) != 15.0f && g->GetPointY(1) != 15.0f))
            continue;
        ++found;
        const bool left = g->GetPointX(0) < 50;
        const float ex = left ? 40 + 10 * f : 60 - 10 * f;
        EXPECT_NEAR(g->GetPointX(left ? 1 : 0), ex, 1e-3);
        EXPECT_NEAR(g->GetPointY(left ? 1 : 0), 30 * f, 1e-3);
    }
    EXPECT_EQ(found, 2);
}
