// The work around building a piece from picked entities: the merge of collinear lines in one
// pass, darts from flagged leg pairs on the outline (in the middle, across the closing corner,
// one element apart, side by side, legs drawn against the outline's way), notch and dart points
// merged, the vertical grain line, the notch points of a notch group (millimetres, ratio mode,
// from the end, across a dart), and the free entities of a dissolved piece.
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include "arcs/DrawArc.h"
#include "pieces/PieceExtract.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace pieceextracttest {

using namespace piece_test;

constexpr float kHalfTurn = 3.1415927f;

using Seg = std::array<float, 4>;

// A piece built from straight lines (those flagged in `legs` carry the dart-leg flag).
std::unique_ptr<CDrawPiece> BuildFrom(const std::vector<Seg>& lines, const std::vector<int>& legs = {})
{
    CDrawBlock picked;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto* line = new CDrawLine(lines[i][0], lines[i][1], lines[i][2], lines[i][3]);
        if (std::find(legs.begin(), legs.end(), static_cast<int>(i)) != legs.end())
            line->m_dwType |= DOT_DARTLEG;
        picked.AddChild(line);
    }
    auto piece = std::make_unique<CDrawPiece>();
    if (!piece->BuildFromEntities(&picked))
        return nullptr;
    return piece;
}

// A piece on the rectangle (0, 0)-(w, h), its outline bottom, right, top, left.
CDrawPiece* RectanglePiece(float w, float h)
{
    CDrawFill fill;
    fill.CDrawComposite::AddChild(new CDrawLine(0, 0, w, 0));
    fill.CDrawComposite::AddChild(new CDrawLine(w, 0, w, h));
    fill.CDrawComposite::AddChild(new CDrawLine(w, h, 0, h));
    fill.CDrawComposite::AddChild(new CDrawLine(0, h, 0, 0));
    fill.m_dwState |= DOS_VALID;
    return new CDrawPiece(fill);
}

// The leaf segments of an outline element, in order.
std::vector<Seg> LeafSegments(const CDrawObj* e)
{
    std::vector<const CDrawObj*> leaves;
    Leaves(e, leaves);
    std::vector<Seg> out;
    for (const CDrawObj* l : leaves)
        out.push_back({l->GetPointX(0), l->GetPointY(0), l->GetPointX(1), l->GetPointY(1)});
    return out;
}

void ExpectSegs(const std::vector<Seg>& got, const std::vector<Seg>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[i][static_cast<size_t>(k)], want[i][static_cast<size_t>(k)], 1e-3f) << i << " " << k;
}

// ---- The merge of collinear lines ----

TEST(PieceExtractTest, ChainsOfOverlappingCollinearLinesBecomeOneLine)
{
    // The bottom drawn as three segments, each overlapping the next only; the left side drawn
    // as a long line holding two short ones.
    auto piece = BuildFrom({{0, 0, 40, 0},
                            {30, 0, 70, 0},
                            {100, 0, 60, 0},
                            {100, 0, 100, 80},
                            {100, 80, 0, 80},
                            {0, 10, 0, 30},
                            {0, 80, 0, 0},
                            {0, 50, 0, 60}});
    ASSERT_NE(piece, nullptr);
    std::vector<Seg> outline;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        outline.push_back(LeafSegments(piece->GetOutlineElement(i)).front());
    // Counter-clockwise from the lower right corner.
    ExpectSegs(outline, {{100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}, {0, 0, 100, 0}});
    EXPECT_EQ(piece->m_pInner, nullptr);
}

// ---- Darts ----

struct DartCase {
    const char* name;
    std::vector<Seg> lines;
    std::vector<int> legs;
    int darts;
    std::vector<std::vector<Seg>> outline; // the leaves of each outline element
};

TEST(PieceExtractTest, FlaggedLegPairsBecomeDarts)
{
    const DartCase cases[] = {
        {"one dart in the bottom edge",
         {{0, 0, 40, 0}, {40, 0, 50, 30}, {50, 30, 60, 0}, {60, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 80},
          {0, 80, 0, 0}},
         {1, 2},
         1,
         {{{100, 0, 100, 80}},
          {{100, 80, 0, 80}},
          {{0, 80, 0, 0}},
          {{0, 0, 40, 0}, {40, 0, 50, 30}, {50, 30, 60, 0}, {60, 0, 100, 0}}}},
        // The tip is the lowest point: the outline starts with the second leg and ends with the
        // first.
        {"across the closing corner",
         {{0, 0, 40, 0}, {40, 0, 50, -30}, {50, -30, 60, 0}, {60, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 80},
          {0, 80, 0, 0}},
         {1, 2},
         1,
         {{{100, 0, 100, 80}},
          {{100, 80, 0, 80}},
          {{0, 80, 0, 0}},
          {{0, 0, 40, 0}, {40, 0, 50, -30}, {50, -30, 60, 0}, {60, 0, 100, 0}}}},
        // The element between is the first dart's q, then the second dart's p: the second edge
        // holds copies of the first edge's elements.
        {"two darts one element apart",
         {{0, 0, 20, 0}, {20, 0, 25, 20}, {25, 20, 30, 0}, {30, 0, 60, 0}, {60, 0, 65, 20}, {65, 20, 70, 0},
          {70, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}},
         {1, 2, 4, 5},
         2,
         {{{100, 0, 100, 80}},
          {{100, 80, 0, 80}},
          {{0, 80, 0, 0}},
          {{0, 0, 20, 0},
           {20, 0, 25, 20},
           {25, 20, 30, 0},
           {30, 0, 60, 0},
           {60, 0, 65, 20},
           {65, 20, 70, 0},
           {70, 0, 100, 0}}}},
        // No element between the pairs: the first leg of the second pair is the first dart's q.
        {"two leg pairs side by side",
         {{0, 0, 20, 0}, {20, 0, 25, 20}, {25, 20, 30, 0}, {30, 0, 35, 20}, {35, 20, 40, 0}, {40, 0, 100, 0},
          {100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}},
         {1, 2, 3, 4},
         1,
         {{{100, 0, 100, 80}},
          {{100, 80, 0, 80}},
          {{0, 80, 0, 0}},
          {{0, 0, 20, 0}, {20, 0, 25, 20}, {25, 20, 30, 0}, {30, 0, 35, 20}},
          {{35, 20, 40, 0}},
          {{40, 0, 100, 0}}}},
    };
    for (const DartCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = BuildFrom(c.lines, c.legs);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(pieceextract::RecogniseDarts(*piece), c.darts);
        ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), static_cast<int>(c.outline.size()));
        for (size_t i = 0; i < c.outline.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSegs(LeafSegments(piece->GetOutlineElement(static_cast<int>(i))), c.outline[i]);
        }
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        const auto darts = Darts(*piece);
        ASSERT_EQ(darts.size(), static_cast<size_t>(c.darts));
        for (const auto& [dart, legs] : darts) {
            EXPECT_EQ(dart->m_bCurvedLegs, 0);
            EXPECT_EQ(dart->m_bCapped, 0);
            EXPECT_EQ(dart->m_bReserved1, 0);
            EXPECT_EQ(dart->m_bReserved2, 1);
            ASSERT_NE(legs, nullptr);
            EXPECT_EQ(legs->m_dwType & (DOT_PIECE | DOT_CHAINMEMBER), DOT_PIECE | DOT_CHAINMEMBER);
            ASSERT_EQ(legs->GetChildCount(), 2);
            // Child 0 runs to the tip, child 1 from it.
            EXPECT_EQ(Last(legs->GetChild(0)).x, First(legs->GetChild(1)).x);
            EXPECT_EQ(Last(legs->GetChild(0)).y, First(legs->GetChild(1)).y);
            // The edge is an outline element holding the legs.
            auto* edge = dynamic_cast<CDrawPoly*>(piece->GetDartEdgePartner(dart));
            ASSERT_NE(edge, nullptr);
            EXPECT_TRUE(piece->IsOutlineElement(edge));
            EXPECT_EQ(edge->m_dwType & (DOT_PIECE | DOT_CHAINMEMBER), static_cast<uint32_t>(DOT_PIECE));
            EXPECT_EQ(edge->FindSameElement(legs), legs);
        }
        // The piece's record reads back.
        ExpectRoundTrip(*piece);
    }
}

TEST(PieceExtractTest, LegsDrawnAgainstTheOutlineAreTurnedInTheirChains)
{
    // An outline whose leg lines run against its way (as a hand-made or read outline may; the
    // outline finder itself turns every element its way): the chains join their elements end to
    // start, so the legs chain still runs from the first dart end to the tip and on to the second,
    // and the edge chain runs along the outline.
    struct Case {
        const char* what;
        Seg first, second;
    };
    const Case cases[] = {
        {"second leg reversed", {40, 0, 50, 30}, {60, 0, 50, 30}},
        {"first leg reversed", {50, 30, 40, 0}, {50, 30, 60, 0}},
        {"both legs reversed", {50, 30, 40, 0}, {60, 0, 50, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawFill fill;
        const std::vector<Seg> segs = {{0, 0, 40, 0},     c.first,          c.second, {60, 0, 100, 0},
                                       {100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}};
        for (size_t i = 0; i < segs.size(); ++i) {
            auto* line = new CDrawLine(segs[i][0], segs[i][1], segs[i][2], segs[i][3]);
            if (i == 1 || i == 2)
                line->m_dwType |= DOT_DARTLEG;
            fill.CDrawComposite::AddChild(line);
        }
        fill.m_dwState |= DOS_VALID;
        CDrawPiece piece(fill);
        ASSERT_EQ(pieceextract::RecogniseDarts(piece), 1);
        ASSERT_EQ(piece.GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
        ExpectSegs(LeafSegments(piece.GetOutlineElement(0)),
                   {{0, 0, 40, 0}, {40, 0, 50, 30}, {50, 30, 60, 0}, {60, 0, 100, 0}});
        const auto darts = Darts(piece);
        ASSERT_EQ(darts.size(), 1u);
        const CDrawPoly* legs = darts[0].second;
        ASSERT_NE(legs, nullptr);
        ASSERT_EQ(legs->GetChildCount(), 2);
        ExpectSegs(LeafSegments(legs), {{40, 0, 50, 30}, {50, 30, 60, 0}});
        EXPECT_EQ(CheckPieceInvariants(piece), "");
    }
}

TEST(PieceExtractTest, CurvedLegsAreNotedAndShortOutlinesMakeNoDart)
{
    auto piece = BuildFrom({{0, 0, 40, 0}, {40, 0, 50, 30}, {50, 30, 60, 0}, {60, 0, 100, 0}, {100, 0, 100, 80},
                            {100, 80, 0, 80}, {0, 80, 0, 0}},
                           {1, 2});
    ASSERT_NE(piece, nullptr);
    piece->GetOutlineElement(5)->m_dwType |= DOT_CURVE;
    ASSERT_EQ(pieceextract::RecogniseDarts(*piece), 1);
    EXPECT_EQ(Darts(*piece)[0].first->m_bCurvedLegs, 1);

    // A half disc of two flagged elements: no dart, the outline as it was.
    CDrawBlock picked;
    auto* chord = new CDrawLine(-50, 0, 50, 0);
    auto* arc = new CDrawArc(0, 0, 50, 0.0f, kHalfTurn);
    for (CDrawObj* e : {static_cast<CDrawObj*>(chord), static_cast<CDrawObj*>(arc)}) {
        e->m_dwType |= DOT_DARTLEG;
        picked.AddChild(e);
    }
    CDrawPiece half;
    ASSERT_TRUE(half.BuildFromEntities(&picked));
    ASSERT_EQ(half.GetEntityCount(CDrawPiece::PART_OUTLINE), 2);
    const std::vector<uint8_t> before = Record(half);
    EXPECT_EQ(pieceextract::RecogniseDarts(half), 0);
    EXPECT_EQ(Record(half), before);
}

// ---- Notch and dart points ----

TEST(PieceExtractTest, NotchAndDartPointsCloseTogetherAreMerged)
{
    struct Pt {
        float x, y;
        int shape;
        float angle;
    };
    struct Case {
        const char* name;
        std::vector<Pt> points;
        std::vector<Pt> want; // in inner order afterwards
    };
    const Case cases[] = {
        {"0.05 apart", {{10, 10, 3, 0.5f}, {10.05f, 10, 3, 0.7f}}, {{10, 10, 3, 0.5f}}},
        {"0.5 apart, one after the other", {{10, 10, 3, 0.5f}, {10.5f, 10, 3, 0.7f}}, {{10, 10, 3, 0.5f}}},
        {"0.5 apart with another between",
         {{10, 10, 3, 0.5f}, {20, 10, 3, 0.6f}, {10.5f, 10, 3, 0.7f}},
         {{10, 10, 3, 0.5f}, {20, 10, 3, 0.6f}, {10.5f, 10, 3, 0.7f}}},
        {"dart points after the notch points, each kind on its own",
         {{30, 30, 4, 0}, {10, 10, 3, 0.5f}, {30.2f, 30, 4, 0}, {10, 10, 4, 0}},
         {{10, 10, 3, 0.5f}, {30, 30, 4, 0}, {10, 10, 4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDrawPiece> piece(RectanglePiece(100, 80));
        auto* line = new CDrawLine(5, 5, 50, 50);
        piece->AddInnerEntity(line, PER_INNER);
        for (const Pt& p : c.points) {
            auto* point = new CDrawPoint(p.x, p.y);
            point->m_nDotShape = p.shape;
            point->m_fAngle = p.angle;
            piece->AddInnerEntity(point, PER_INNER);
        }
        pieceextract::MergeNotchAndDartPoints(*piece);
        ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), static_cast<int>(c.want.size()) + 1);
        EXPECT_EQ(piece->GetInnerEntity(0), line);
        for (size_t i = 0; i < c.want.size(); ++i) {
            auto* p = dynamic_cast<CDrawPoint*>(piece->GetInnerEntity(static_cast<int>(i) + 1));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetPointX(0), c.want[i].x);
            EXPECT_EQ(p->GetPointY(0), c.want[i].y);
            EXPECT_EQ(p->m_nDotShape, c.want[i].shape);
            EXPECT_EQ(p->m_fAngle, c.want[i].angle);
            EXPECT_EQ(p->m_nRole, PER_INNER);
            EXPECT_TRUE(p->m_dwType & DOT_PIECE);
        }
        pieceextract::RemoveDartPoints(*piece);
        for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_INNER); ++i)
            if (auto* p = dynamic_cast<CDrawPoint*>(piece->GetInnerEntity(i))) {
                EXPECT_NE(p->m_nDotShape, 4);
            }
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
}

TEST(PieceExtractTest, MoreThanAHundredNotchPointsAreAllKept)
{
    std::unique_ptr<CDrawPiece> piece(RectanglePiece(400, 80));
    for (int i = 0; i < 150; ++i) {
        auto* point = new CDrawPoint(2.0f + 2.0f * static_cast<float>(i), 0.0f);
        point->m_nDotShape = 3;
        piece->AddInnerEntity(point, PER_INNER);
    }
    pieceextract::MergeNotchAndDartPoints(*piece);
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 150);
    EXPECT_EQ(piece->GetInnerEntity(149)->GetPointX(0), 300.0f);
}

// ---- The grain line ----

TEST(PieceExtractTest, TheGrainLineIsAThirdOfTheNearerCrossingOrASixthOfOne)
{
    struct Case {
        const char* name;
        float rx, ry;
        float half;
    };
    // The rectangle (0, 0)-(100, 60): bottom, right, top, left.
    const Case cases[] = {
        {"the centre", 50, 30, 10},
        {"nearer the top", 50, 45, 5},        // min(45, 15) / 3
        {"nearer the bottom", 50, 12, 4},     // min(12, 48) / 3 = 4, raised to 5
        // Outside: crossings on one side only, the first in element order taken.
        {"below", 50, -60, 10}, // the bottom at 60: 60 / 6
        {"above", 50, 120, 20}, // the bottom (first) at 120, not the top at 60: 120 / 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDrawPiece> piece(RectanglePiece(100, 60));
        piece->SetReferencePoint(c.rx, c.ry);
        pieceextract::GiveVerticalGrainLine(*piece);
        ASSERT_NE(piece->m_pGrainLine, nullptr);
        const float want = std::max(c.half, 5.0f);
        EXPECT_NEAR(piece->m_pGrainLine->GetPointX(0), c.rx, 1e-4f);
        EXPECT_NEAR(piece->m_pGrainLine->GetPointX(1), c.rx, 1e-4f);
        EXPECT_NEAR(piece->m_pGrainLine->GetPointY(0), c.ry - want, 1e-3f);
        EXPECT_NEAR(piece->m_pGrainLine->GetPointY(1), c.ry + want, 1e-3f);
        EXPECT_NEAR(piece->GetReferencePoint().GetPointY(0), c.ry, 1e-4f);
    }
}

// ---- Notch points of a notch group ----

TEST(PieceExtractTest, NotchGroupsGiveTheirPointsInMillimetres)
{
    struct Case {
        const char* name;
        bool onDartEdge;
        int ratio, fromEnd;
        std::vector<float> spacings;
        std::vector<FloatPoint> want;
    };
    const Case cases[] = {
        // The right side (100, 0)-(100, 80).
        {"millimetres", false, 0, 0, {20, 30}, {{100, 20}, {100, 50}}},
        {"ratio mode", false, 1, 0, {0.25f, 0.5f}, {{100, 20}, {100, 60}}},
        {"ratio mode from the end", false, 1, 1, {0.25f}, {{100, 60}}},
        {"beyond the element", false, 0, 0, {50, 40}, {{100, 50}}},
        // The bottom edge with its dart between 40 and 60: the spacings count the net edge.
        {"across the dart", true, 0, 0, {30, 20}, {{30, 0}, {70, 0}}},
        {"across the dart from the end", true, 0, 1, {30, 20}, {{70, 0}, {30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts parts;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&parts));
        CDrawObj* element = c.onDartEdge ? static_cast<CDrawObj*>(parts.edge) : parts.sides[0];
        auto* group = new CDrawNotches;
        group->m_bRatio = c.ratio;
        group->m_bFromEnd = c.fromEnd;
        for (size_t i = 0; i < c.spacings.size(); ++i) {
            group->m_afSpacing[i] = c.spacings[i];
            group->m_afAngle[i] = 0.25f * static_cast<float>(i + 1);
        }
        piece->m_pMarks->AddChild(group);
        piece->AddEntityRelation(element, group, PRT_NOTCH);
        std::vector<CDrawObj*> out;
        pieceextract::NotchPointsOfGroup(*piece, *group, out);
        ASSERT_EQ(out.size(), c.want.size());
        for (size_t i = 0; i < out.size(); ++i) {
            auto* p = dynamic_cast<CDrawPoint*>(out[i]);
            ASSERT_NE(p, nullptr);
            EXPECT_NEAR(p->GetPointX(0), c.want[i].x, 1e-3f);
            EXPECT_NEAR(p->GetPointY(0), c.want[i].y, 1e-3f);
            EXPECT_EQ(p->m_nDotShape, 3);
            EXPECT_EQ(p->m_fAngle, 0.25f * static_cast<float>(i + 1));
        }
        for (CDrawObj* e : out)
            delete e;
    }
}

// ---- Dissolving ----

TEST(PieceExtractTest, ADissolvedPieceLeavesFreeCopiesAndIsNotChanged)
{
    PieceParts parts;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&parts));
    parts.legs->GetChild(0)->m_dwType |= DOT_DARTLEG;
    parts.legs->GetChild(1)->m_dwType |= DOT_DARTLEG;
    const std::vector<uint8_t> before = Record(*piece);
    std::vector<CDrawObj*> free = pieceextract::GatherDissolved(*piece);
    EXPECT_EQ(Record(*piece), before);
    std::vector<std::unique_ptr<CDrawObj>> owned(free.begin(), free.end());
    ASSERT_EQ(free.size(), 10u);
    // The dimension, the seven outline lines, the inner line and point.
    EXPECT_TRUE(free[0]->m_dwType & DOT_DIMENSION);
    std::vector<Seg> lines;
    for (size_t i = 1; i <= 7; ++i)
        lines.push_back({free[i]->GetPointX(0), free[i]->GetPointY(0), free[i]->GetPointX(1), free[i]->GetPointY(1)});
    ExpectSegs(lines, {{0, 0, 40, 0},
                       {40, 0, 50, 30},
                       {50, 30, 60, 0},
                       {60, 0, 100, 0},
                       {100, 0, 100, 80},
                       {100, 80, 0, 80},
                       {0, 80, 0, 0}});
    EXPECT_TRUE(free[2]->m_dwType & DOT_DARTLEG);
    EXPECT_TRUE(free[3]->m_dwType & DOT_DARTLEG);
    EXPECT_FALSE(free[1]->m_dwType & DOT_DARTLEG);
    ExpectSegs({{free[8]->GetPointX(0), free[8]->GetPointY(0), free[8]->GetPointX(1), free[8]->GetPointY(1)}},
               {{20, 40, 80, 40}});
    EXPECT_NE(dynamic_cast<CDrawPoint*>(free[9]), nullptr);
    for (CDrawObj* e : free) {
        EXPECT_EQ(e->m_dwType & DOT_PIECE, 0u);
        EXPECT_NE(e, static_cast<CDrawObj*>(parts.innerLine));
    }
}

TEST(PieceExtractTest, PieceChainsAmongThePicksGiveTheirElements)
{
    PieceParts parts;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&parts));
    CDrawPoly freeChain;
    freeChain.CDrawComposite::AddChild(new CDrawLine(0, 0, 10, 0));
    freeChain.CDrawComposite::AddChild(new CDrawLine(10, 0, 10, 10));
    CDrawBlock picked;
    picked.m_bOwnsChildren = 0;
    picked.AddChild(parts.sides[0]);
    picked.AddChild(parts.edge);
    picked.AddChild(&freeChain);
    std::vector<std::unique_ptr<CDrawObj>> temporaries;
    pieceextract::FlattenPieceChains(picked, temporaries);
    std::vector<Seg> got;
    for (CDrawObj* e : picked.m_children) {
        EXPECT_FALSE((e->m_dwType & DOT_POLY) && (e->m_dwType & DOT_PIECE));
        EXPECT_NE(e, static_cast<CDrawObj*>(parts.edge));
        if (e == &freeChain)
            got.push_back({-1, -1, -1, -1});
        else
            got.push_back({e->GetPointX(0), e->GetPointY(0), e->GetPointX(1), e->GetPointY(1)});
    }
    ExpectSegs(got, {{100, 0, 100, 80},
                     {0, 0, 40, 0},
                     {40, 0, 50, 30},
                     {50, 30, 60, 0},
                     {60, 0, 100, 0},
                     {-1, -1, -1, -1}});
    EXPECT_EQ(picked.m_children[0], parts.sides[0]);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

} // namespace pieceextracttest
