// Merging two pattern pieces along a common edge: two 100 x 100 squares, the staying one with seam
// 10 and the moving one (100 to the right of it) with seam 5.
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace piece_test;
using namespace seam_test;

namespace {

std::unique_ptr<CDrawPiece> SquarePiece(float x0, float side, float width)
{
    auto piece = MakePolygonPiece({{x0, 0}, {x0 + side, 0}, {x0 + side, 100}, {x0, 100}}, width);
    piece->NumberParts();
    return piece;
}

// A non-owning composite of outline elements of the piece; the first one's tag is the flag.
std::unique_ptr<CDrawComposite> Edges(CDrawPiece& piece, std::vector<int> elements, int flag)
{
    auto edges = std::make_unique<CDrawComposite>();
    edges->SetOwnsChildren(false);
    for (int i : elements)
        edges->AddChild(piece.GetOutlineElement(i));
    edges->GetChild(0)->m_nTag = flag;
    return edges;
}

} // namespace

// The moving square's left edge, picked near its lower end, lands on the staying square's right
// edge: one 200 x 100 outline of six elements, the edge once as a plain inner line, each element
// with the seam of the piece it came from, name and grain line from the staying piece.
TEST(PieceMergeTest, TwoSquaresShareAnEdge)
{
    auto staying = SquarePiece(0, 100, 10.0f);
    staying->m_strName = "S";
    staying->SetGrainLine(new CDrawGrainLine(50, 20.6f, 50, 80));
    auto moving = SquarePiece(200, 100, 5.0f);
    moving->m_strName = "T";
    const std::vector<uint8_t> stayingBefore = Record(*staying), movingBefore = Record(*moving);

    auto es = Edges(*staying, {1}, 0); // (100,0)-(100,100) forward
    auto et = Edges(*moving, {3}, 1);  // (200,100)-(200,0), anchored at (200,0)
    CDrawPiece merged;
    ASSERT_TRUE(merged.MergePiece(es.get(), staying.get(), et.get(), moving.get()));
    EXPECT_EQ(CheckPieceInvariants(merged), "");
    EXPECT_EQ(merged.GetEntityCount(CDrawPiece::PART_OUTLINE), 6);
    ExpectPath(ClosedOutline(LeafPath(merged.m_pOutline)), {{0, 0}, {200, 0}, {200, 100}, {0, 100}});
    ASSERT_EQ(merged.GetEntityCount(CDrawPiece::PART_INNER), 1);
    const CDrawObj* inner = merged.GetInnerEntity(0);
    EXPECT_EQ(inner->m_nRole, PER_PLAIN);
    ExpectNear(FirstPointOf(inner), {100, 0});
    ExpectNear(LastPointOf(inner), {100, 100});
    for (int i = 0; i < 6; ++i) {
        const CDrawObj* e = merged.GetOutlineElement(i);
        const bool fromMoving = FirstPointOf(e).x + LastPointOf(e).x > 200.0f;
        ASSERT_NE(SeamRecord(merged, i), nullptr) << i;
        EXPECT_FLOAT_EQ(SeamRecord(merged, i)->GetFloat(1), fromMoving ? 5.0f : 10.0f) << i;
    }
    EXPECT_EQ(merged.m_strName, "S");
    ASSERT_NE(merged.m_pGrainLine, nullptr);
    // Half the grain line's vector, truncated: (0, 29).
    const CDrawPoint ref = merged.GetReferencePoint();
    ExpectNear(FirstPointOf(merged.m_pGrainLine), {ref.GetPointX(0), ref.GetPointY(0) - 29});
    ExpectNear(LastPointOf(merged.m_pGrainLine), {ref.GetPointX(0), ref.GetPointY(0) + 29});
    // The two pieces are as they were.
    EXPECT_EQ(Record(*staying), stayingBefore);
    EXPECT_EQ(Record(*moving), movingBefore);
    std::unique_ptr<CDrawObj> read = Read(Record(merged));
    EXPECT_EQ(dynamic_cast<CDrawPiece*>(read.get())->m_nDroppedOnLoad, 0);
}

// Chords 1.0 apart still merge, 1.5 apart do not; edges that are not neighbours along the outline
// do not join into a closed outline. A merge that fails leaves the new piece untouched.
TEST(PieceMergeTest, MismatchedEdgesFail)
{
    struct Case {
        const char* name;
        float height;              // of the moving piece
        std::vector<int> elements; // its edge
        bool merges;
    };
    const std::vector<Case> cases = {
        {"chords 100 and 101", 101.0f, {3}, true},
        {"chords 100 and 101.5", 101.5f, {3}, false},
        {"not neighbours", 100.0f, {0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto staying = SquarePiece(0, 100, 10.0f);
        auto moving = MakePolygonPiece({{200, 0}, {300, 0}, {300, c.height}, {200, c.height}}, 5.0f);
        auto es = Edges(*staying, {1}, 0);
        auto et = Edges(*moving, c.elements, c.elements.size() == 1 ? 1 : 0);
        CDrawPiece merged;
        const std::vector<uint8_t> before = Record(merged);
        EXPECT_EQ(merged.MergePiece(es.get(), staying.get(), et.get(), moving.get()), c.merges);
        if (c.merges)
            EXPECT_EQ(CheckPieceInvariants(merged, 1.01f), "");
        else
            EXPECT_EQ(Record(merged), before);
    }
}

// The moving piece's dart comes over with its legs found in the joined outline, and the
// dimension of its top edge with that edge.
TEST(PieceMergeTest, DartsAndMarksComeOver)
{
    auto staying = MakePolygonPiece({{-100, 0}, {0, 0}, {0, 80}, {-100, 80}}, 10.0f);
    PieceParts parts;
    std::unique_ptr<CDrawPiece> moving(MakeDartPiece(&parts)); // 100 x 80 from (0, 0)
    auto es = Edges(*staying, {1}, 0);                         // (0,0)-(0,80)
    auto et = Edges(*moving, {3}, 1);                          // (0,80)-(0,0), anchored at (0,0)
    CDrawPiece merged;
    ASSERT_TRUE(merged.MergePiece(es.get(), staying.get(), et.get(), moving.get()));
    EXPECT_EQ(CheckPieceInvariants(merged), "");
    ASSERT_EQ(merged.GetEntityCount(CDrawPiece::PART_FEATURES), 1);
    const CDrawObj* legs = merged.GetDartSidePartner(merged.GetFeatureRecord(0));
    ASSERT_NE(legs, nullptr);
    ExpectNear(FirstPointOf(legs), {40, 0});
    ExpectNear(LastPointOf(legs), {60, 0});
    int dimensions = 0;
    for (const CDrawObj* m : merged.m_pMarks ? merged.m_pMarks->m_children : std::vector<CDrawObj*>{})
        dimensions += (m->m_dwType & DOT_DIMENSION) ? 1 : 0;
    EXPECT_EQ(dimensions, 1);
    // The moving piece's inner line and point, the staying edge.
    EXPECT_EQ(merged.GetEntityCount(CDrawPiece::PART_INNER), 3);
}

// A moving square whose edge lies across the staying one's is turned into place: its bottom edge,
// picked near its right end, is anchored there and laid on the staying right edge, the piece
// turned a quarter clockwise about the anchor; its inner line goes with it.
TEST(PieceMergeTest, ATurnedPieceIsLaidOnTheEdge)
{
    auto staying = SquarePiece(0, 100, 10.0f);
    auto moving = MakePolygonPiece({{200, 200}, {300, 200}, {300, 300}, {200, 300}}, 5.0f);
    moving->AddInnerEntity(new CDrawLine(210, 210, 250, 210), PER_PLAIN);
    moving->NumberParts();
    const std::vector<uint8_t> movingBefore = Record(*moving);
    auto es = Edges(*staying, {1}, 0); // (100,0)-(100,100)
    auto et = Edges(*moving, {0}, 1);  // (200,200)-(300,200), anchored at (300,200)
    CDrawPiece merged;
    ASSERT_TRUE(merged.MergePiece(es.get(), staying.get(), et.get(), moving.get()));
    EXPECT_EQ(CheckPieceInvariants(merged), "");
    EXPECT_EQ(merged.GetEntityCount(CDrawPiece::PART_OUTLINE), 6);
    ExpectPath(ClosedOutline(LeafPath(merged.m_pOutline)), {{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 0.01f);
    for (int i = 0; i < 6; ++i) {
        const CDrawObj* e = merged.GetOutlineElement(i);
        const bool fromMoving = FirstPointOf(e).x + LastPointOf(e).x > 200.0f;
        ASSERT_NE(SeamRecord(merged, i), nullptr) << i;
        EXPECT_FLOAT_EQ(SeamRecord(merged, i)->GetFloat(1), fromMoving ? 5.0f : 10.0f) << i;
    }
    ASSERT_EQ(merged.GetEntityCount(CDrawPiece::PART_INNER), 2);
    ExpectNear(FirstPointOf(merged.GetInnerEntity(0)), {110, 90}, 0.01f);
    ExpectNear(LastPointOf(merged.GetInnerEntity(0)), {110, 50}, 0.01f);
    EXPECT_EQ(Record(*moving), movingBefore);
}
