// Spreading a pattern piece along cut lines: a 200 x 100 rectangle (seam 10) cut across at x = 100
// with the left half staying, opened by widths, by offsets and by picked points; inner lines
// bridged, batches of cuts, cuts that cannot be spread, and the relations of a darted edge.
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "chains/DrawPoly.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace piece_test;
using namespace seam_test;

namespace {

using Values = CDrawPiece::MoveStretchValues;

std::unique_ptr<CDrawPiece> Rectangle()
{
    return MakePolygonPiece({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 10.0f);
}

// The outline as its corners (see ClosedOutline).
std::vector<FloatPoint> Corners(const CDrawPiece& piece)
{
    return ClosedOutline(LeafPath(piece.m_pOutline));
}

Values Singles(float first, float second)
{
    Values v;
    v.fFirstA = first;
    v.fSecondA = second;
    v.bFirstSingle = v.bSecondSingle = true;
    return v;
}

Values Pairs(float ax, float ay, float bx, float by)
{
    Values v;
    v.fFirstA = ax;
    v.fFirstB = ay;
    v.fSecondA = bx;
    v.fSecondB = by;
    return v;
}

Values Picked(FloatPoint p, FloatPoint q)
{
    Values v = Pairs(p.x, p.y, q.x, q.y);
    v.fFirstPicked = v.fSecondPicked = 1.0f;
    return v;
}

// The rows of the code.
int Rows(const CDrawPiece& piece, int code)
{
    int count = 0;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_RELATIONS); ++i) {
        int type = -1;
        piece.m_pRelations->GetAt(i, nullptr, nullptr, &type, nullptr);
        count += type == code ? 1 : 0;
    }
    return count;
}

FloatPoint Turned(FloatPoint p, FloatPoint c, double angle)
{
    const double dx = p.x - c.x, dy = p.y - c.y;
    return {static_cast<float>(c.x + dx * std::cos(angle) - dy * std::sin(angle)),
            static_cast<float>(c.y + dx * std::sin(angle) + dy * std::cos(angle))};
}

CDrawComposite Grouped(std::vector<CDrawObj*> lines)
{
    CDrawComposite out;
    for (CDrawObj* line : lines)
        out.AddChild(line);
    return out;
}

const CDrawPoint kLeft(50, 50); // on the side that stays

} // namespace

// Openings of 30 at both ends shift the right half by 30: the outline and its seam become a
// 230 x 100 rectangle; each opening runs from its end to the fold line at x = 115 and on to the
// moved end. Fractions are kept: 30.5 gives 230.5.
TEST(PieceSpreadTest, EqualOpeningsShiftTheMovingSide)
{
    for (float w : {30.0f, 30.5f}) {
        SCOPED_TRACE(w);
        auto piece = Rectangle();
        CDrawComposite cuts = Grouped({new CDrawLine(100, -20, 100, 120)});
        EXPECT_EQ(piece->MoveStretchLines(&cuts, Singles(w, w), kLeft), 1);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ExpectPath(Corners(*piece), {{0, 0}, {200 + w, 0}, {200 + w, 100}, {0, 100}});
        // No corner is stored: the seam lines end square with their elements.
        ExpectPath(
            ClosedOutline(SeamOutlinePath(*piece)),
            {{0, -10}, {200 + w, -10}, {210 + w, 0}, {210 + w, 100}, {200 + w, 110}, {0, 110}, {-10, 100}, {-10, 0}});

        // The bottom edge: the fixed piece, the opening through the fold line, the moved piece.
        const auto* bottom = dynamic_cast<const CDrawPoly*>(piece->GetOutlineElement(0));
        ASSERT_NE(bottom, nullptr);
        ExpectPath(LeafPath(bottom), {{0, 0}, {100, 0}, {100 + w / 2, 0}, {100 + w, 0}, {200 + w, 0}});
        EXPECT_EQ(Rows(*piece, PRT_PLEAT_SEGMENT1), 1);
        EXPECT_EQ(Rows(*piece, PRT_PLEAT_SEGMENT2), 1);
        // The cut is gone; its two edges are inner lines.
        ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 2);
        ExpectNear(FirstPointOf(piece->GetInnerEntity(0)), {100, 0});
        ExpectNear(FirstPointOf(piece->GetInnerEntity(1)), {100 + w, 0});
        ExpectNear(LastPointOf(piece->GetInnerEntity(1)), {100 + w, 100});
    }
}

// Openings 30 and 0: the fold line passes through B, which stays; the moving side turns about B
// so that A lands 30 away, and only A gets an opening, folded at the point of the bottom line
// equally far from A and its moved place.
TEST(PieceSpreadTest, OneOpeningTurnsAboutTheOtherEnd)
{
    auto piece = Rectangle();
    CDrawComposite cuts = Grouped({new CDrawLine(100, -20, 100, 120)});
    EXPECT_EQ(piece->MoveStretchLines(&cuts, Singles(30, 0), kLeft), 1);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    const FloatPoint b{100, 100};
    const FloatPoint a2{129.661f, 4.5f};
    const double turn = 2.0 * std::asin(0.15);
    ExpectNear(Turned({100, 0}, b, turn), a2, 0.01f);
    const float fold = (a2.x * a2.x + a2.y * a2.y - 100.0f * 100.0f) / (2.0f * (a2.x - 100.0f));
    ExpectPath(
        Corners(*piece),
        ClosedOutline(
            {{0, 0}, {100, 0}, {fold, 0}, a2, Turned({200, 0}, b, turn), Turned({200, 100}, b, turn), b, {0, 100}}),
        0.02f);
    EXPECT_EQ(Rows(*piece, PRT_PLEAT_SEGMENT1), 1);
    EXPECT_EQ(Rows(*piece, PRT_PLEAT_SEGMENT2), 0);
}

// The modes the answers select, and the cut's tag choosing its first end.
TEST(PieceSpreadTest, AnswersSelectTheMode)
{
    const double turn = 2.0 * std::asin(0.15);
    const FloatPoint a2 = Turned({100, 100}, {100, 0}, -turn);
    const float fold = (a2.x * a2.x + (100 - a2.y) * (100 - a2.y) - 100.0f * 100.0f) / (2.0f * (a2.x - 100.0f));
    // Offsets (20, 0) at A only: B2 is brought back to the cut's length from A2 = (120, 0), so it
    // lies slightly off B and B gets its own opening; the side turns about A2.
    const double len = std::hypot(-20.0, 100.0);
    const FloatPoint b2{static_cast<float>(120 - 2000 / len), static_cast<float>(10000 / len)};
    const double offsetTurn = std::atan2(b2.y, b2.x - 120.0) - std::asin(1.0);
    struct Case {
        const char* name;
        Values values;
        int tag;
        int spread;
        std::vector<FloatPoint> corners;
    };
    const std::vector<Case> cases = {
        {"offsets by picked points", Picked({10, 10}, {60, 10}), 0, 1, {{0, 0}, {250, 0}, {250, 100}, {0, 100}}},
        {"typed offsets", Pairs(20, 0, 20, 0), 0, 1, {{0, 0}, {220, 0}, {220, 100}, {0, 100}}},
        // A single number read as an offset counts as (number, 0).
        {"single and pair",
         [] {
             Values v = Pairs(20, 0, 20, 0);
             v.bFirstSingle = true;
             v.fFirstB = 999999.0f;
             return v;
         }(),
         0,
         1,
         {{0, 0}, {220, 0}, {220, 100}, {0, 100}}},
        {"offsets at A only",
         Pairs(20, 0, 0, 0),
         0,
         1,
         {{0, 0},
          {120, 0},
          Turned({220, 0}, {120, 0}, offsetTurn),
          Turned({220, 100}, {120, 0}, offsetTurn),
          b2,
          {100, 100},
          {0, 100}}},
        {"no openings", Singles(0, 0), 0, 0, {{0, 0}, {200, 0}, {200, 100}, {0, 100}}},
        {"no offsets", Pairs(0, 0, 0, 0), 0, 0, {{0, 0}, {200, 0}, {200, 100}, {0, 100}}},
        {"offsets below 1", Pairs(0.5f, -0.5f, 0.5f, 0.5f), 0, 0, {{0, 0}, {200, 0}, {200, 100}, {0, 100}}},
        {"one picked, one typed",
         [] {
             Values v = Picked({10, 10}, {60, 10});
             v.fSecondPicked = 0.0f;
             return v;
         }(),
         0,
         0,
         {{0, 0}, {200, 0}, {200, 100}, {0, 100}}},
        // With the tag set the first amount applies at the far crossing: the side turns about
        // (100, 0).
        {"tag swaps the ends",
         Singles(30, 0),
         1,
         1,
         {{0, 0},
          {100, 0},
          Turned({200, 0}, {100, 0}, -turn),
          Turned({200, 100}, {100, 0}, -turn),
          a2,
          {fold, 100},
          {0, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = Rectangle();
        auto* cut = new CDrawLine(100, -20, 100, 120);
        cut->m_nTag = c.tag;
        CDrawComposite cuts = Grouped({cut});
        EXPECT_EQ(piece->MoveStretchLines(&cuts, c.values, kLeft), c.spread);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ExpectPath(Corners(*piece), ClosedOutline(c.corners), 0.02f);
        // Nothing spread: the copied cut stays as an inner line.
        EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), c.spread == 0 ? 1 : 2);
    }
}

// A cut that cannot be spread leaves the piece exactly as it was, the cut line included.
TEST(PieceSpreadTest, ACutThatCannotBeSpreadChangesNothing)
{
    struct Case {
        const char* name;
        CDrawLine cut;
        float a, b;
    };
    const std::vector<Case> cases = {
        {"one crossing", CDrawLine(100, 50, 100, 150), 30, 30},
        {"no crossing", CDrawLine(20, 20, 80, 80), 30, 30},
        {"both openings below 1", CDrawLine(100, -20, 100, 120), 0.5f, 0.9f},
        {"an opening wider than twice the cut", CDrawLine(100, -20, 100, 120), 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = Rectangle();
        auto* cut = new CDrawLine(c.cut);
        piece->AddInnerEntity(cut, PER_PLAIN);
        const std::vector<uint8_t> before = Record(*piece);
        CDrawComposite batch;
        batch.SetOwnsChildren(false);
        batch.AddChild(cut);
        EXPECT_FALSE(piece->SpreadByOpenings(cut, c.a, c.b, &kLeft, &batch));
        EXPECT_EQ(Record(*piece), before);
        EXPECT_EQ(batch.GetChild(0), cut);
        EXPECT_TRUE(piece->IsInnerEntity(cut));
    }
}

// Inner members: a line across the cut becomes its fixed piece, a bridge over the opening and its
// moved piece; a point on the moving side moves, one on the fixed side stays. A second cut of the
// batch on the moving side is carried by the first spread and spread in its new place.
TEST(PieceSpreadTest, InnerMembersFollowTheMovingSide)
{
    auto piece = Rectangle();
    auto* across = new CDrawLine(20, 50, 180, 50);
    piece->AddInnerEntity(across, PER_SYMMETRY_AXIS);
    piece->AddInnerEntity(new CDrawPoint(150, 20), PER_PLAIN);
    piece->AddInnerEntity(new CDrawPoint(50, 20), PER_PLAIN);
    auto* cut1 = new CDrawLine(60, -20, 60, 120);
    auto* cut2 = new CDrawLine(140, -20, 140, 120);
    piece->AddInnerEntity(cut1, PER_PLAIN);
    piece->AddInnerEntity(cut2, PER_PLAIN);
    CDrawComposite batch;
    batch.SetOwnsChildren(false);
    batch.AddChild(cut1);
    batch.AddChild(cut2);

    EXPECT_EQ(piece->MoveStretchInnerLines(&batch, Singles(20, 20), CDrawPoint(10, 50)), 2);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    ExpectPath(Corners(*piece), {{0, 0}, {240, 0}, {240, 100}, {0, 100}});
    EXPECT_EQ(batch.GetChild(0), nullptr);
    EXPECT_EQ(batch.GetChild(1), nullptr);

    // The line, cut twice: pieces and bridges, in order, with its role.
    const CDrawObj* line = piece->GetInnerEntity(0);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->m_dwType & DOT_POLY);
    EXPECT_EQ(line->m_nRole, PER_SYMMETRY_AXIS);
    ExpectPath(LeafPath(line), {{20, 50}, {60, 50}, {80, 50}, {160, 50}, {180, 50}, {220, 50}});
    // Members are the piece's copies after a spread.
    ExpectNear(FirstPointOf(piece->GetInnerEntity(1)), {190, 20});
    ExpectNear(FirstPointOf(piece->GetInnerEntity(2)), {50, 20});
    // Two edges per cut.
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 3 + 4);
}

// Cuts through a vertex, along an arc and with both ends on one edge: the outline stays closed and
// every relation names a live member. Openings 20 at A and 10 at B: the fold line touches the
// circles of radius 10 about A and 5 about B on the moving side, and A2, B2 are A and B reflected
// across it. The area is the rectangle's 20000 and the gap between the cut, its moved copy and the
// two openings. The outline holds only straight pieces (the cut stays an inner line), so float
// rounding of coordinates near 100 is all that separates the program from these values: 0.05.
TEST(PieceSpreadTest, OutlineStaysClosed)
{
    struct Case {
        const char* name;
        CDrawObj* cut;
        CDrawPoint ref;
        FloatPoint stays; // a corner on the side that stays
        double area;
    };
    auto* arc = new CDrawArc;
    arc->SetArcAroundPoint(CDrawPoint(100, 0), 30.0f, 0.0f, 3.1415927f);
    const std::vector<Case> cases = {
        // A = (0, 0), B = (100, 100); the lower right side moves. The fold's normal m has
        // m.(B - A) = 10 - 5, so A2 = A + 20m = (14.633, -13.633), B2 = B + 10m = (107.317, 93.183).
        // The fixed side's edges at A and B, reflected about the cut, run along y = 0 and x = 100
        // and meet the fold at (13.667, 0) and (100, 92.665). The gap, the hexagon A, (13.667, 0),
        // A2, B2, (100, 92.665), B, is the trapezoid 15 * sqrt(141.421^2 - 5^2) = 2119.994 less
        // the triangles cut off at A (93.166) and at B (26.834): 1999.994.
        {"through a vertex", new CDrawLine(-10, -10, 110, 110), CDrawPoint(20, 80), {0, 100}, 21999.994},
        // A = (130, 0), B = (70, 0); the half disc under the arc moves. The fold is the common
        // tangent below both circles: m = (-1/12, -sqrt(143)/12), A2 = (128.333, -19.930),
        // B2 = (69.167, -9.965), a turn of -0.16686. The fold lines at the ends are the end
        // tangents of the arc moved half way (vertical lines turned by -0.08343 through
        // (129.167, -9.965) and (69.375, -4.965)); the bottom edge reflected about the arc's end
        // tangents meets them at (130, 0) = A and (69.791, 0). The chord from B to A becomes
        // B, (69.791, 0), B2, A2, A, enclosing 897.913.
        {"an arc on one edge", arc, CDrawPoint(20, 80), {200, 100}, 20897.913},
        // A = (84.167, 0), B = (125.833, 100); the right side moves. As above,
        // A2 = (102.964, -6.832), B2 = (135.232, 96.584); the bottom and top edges of the left
        // side, reflected about the cut, meet the fold at (91.953, -7.852) and (129.726, 96.074).
        // The hexagon A, (91.953, -7.852), A2, B2, (129.726, 96.074), B encloses 1658.665.
        {"slanted", new CDrawLine(80, -10, 130, 110), CDrawPoint(20, 80), {0, 0}, 21658.665},
        // Folded twice; the part from A to B (the right side) stays. The fold, 10 from A and 5 from
        // B on the left, meets the cut at P = (100, 200): the left side turns about P by
        // t = 2 asin(10 / 200).
        // Each opening folds along the cut turned about P by t / 4 and 3t / 4: its corners lie
        // at r / cos(t / 4) from P at t / 4 and 3t / 4, its middle at r at t / 2 (r = 200 at A,
        // 100 at B). The gap is the fan of the A opening, 4 * 200^2 tan(t / 4) / 2, less that of
        // the B opening, 4 * 100^2 tan(t / 4) / 2: 60000 tan(t / 4) = 1500.939.
        {"reference on the cut",
         new CDrawLine(100, -20, 100, 120),
         CDrawPoint(100, 50),
         {200, 0},
         20000.0 + 60000.0 * std::tan(std::asin(10.0 / 200.0) / 2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = Rectangle();
        CDrawComposite cuts = Grouped({c.cut});
        EXPECT_EQ(piece->MoveStretchLines(&cuts, Singles(20, 10), c.ref), 1);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_NEAR(std::fabs(piece->m_pOutline->GetArea()), c.area, 0.05);
        EXPECT_GE(Rows(*piece, PRT_PLEAT_SEGMENT1), 1);
        const std::vector<FloatPoint> corners = Corners(*piece);
        EXPECT_TRUE(std::any_of(corners.begin(), corners.end(),
                                [&](FloatPoint p) { return std::hypot(p.x - c.stays.x, p.y - c.stays.y) < 0.01f; }));
    }
}

// A cut across the darted bottom chain: the chain becomes the end chain with the opening as one
// member, the dart's legs keep their relations at their new place, and the record reads back with
// every row.
TEST(PieceSpreadTest, ChainMembersKeepTheirRelations)
{
    PieceParts parts;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&parts));
    CDrawComposite cuts = Grouped({new CDrawLine(20, -10, 20, 90)});
    EXPECT_EQ(piece->MoveStretchLines(&cuts, Singles(10, 10), CDrawPoint(80, 40)), 1);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    // The left strip moved 10 to the left.
    ExpectPath(Corners(*piece), ClosedOutline({{-10, 0}, {40, 0}, {50, 30}, {60, 0}, {100, 0}, {100, 80}, {-10, 80}}));
    const auto* edge = dynamic_cast<const CDrawPoly*>(piece->GetOutlineElement(0));
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->GetChildCount(), 5); // moved head, opening, tail, legs, rest
    CDrawObj* dart = piece->GetFeatureRecord(0);
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(piece->GetDartSidePartner(dart), edge->GetChild(3));
    EXPECT_EQ(piece->GetDartEdgePartner(dart), edge);
    EXPECT_EQ(piece->GetRelationPartner(edge->GetChild(1), PRT_PLEAT_SEGMENT1), nullptr);
    EXPECT_GE(piece->FindRelation(edge->GetChild(1), PRT_PLEAT_SEGMENT1), 0);

    std::unique_ptr<CDrawObj> read = Read(Record(*piece));
    const auto* back = dynamic_cast<const CDrawPiece*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nDroppedOnLoad, 0);
    EXPECT_EQ(CompareShapes(*piece, *back), "");
}
