// The seam-corner pass: stored corners shaped again after every edit, the axis corners of a
// folded piece, the corner rows put in outline order, and the post-edit passes run twice.
#include "PieceTestSupport.h"
#include "SeamTestSupport.h"
#include "arcs/DrawArc.h"

#include "Deliverable.h"
#include "base/PointList.h"

#include <gtest/gtest.h>

using namespace piece_test;
using namespace seam_test;

namespace {

void SetCorner(CDrawPiece& piece, int element, int kind, int side = 1, float a = 0, float b = 0)
{
    CDrawObj* e = piece.GetOutlineElement(element);
    piece.RemoveSeamCorner(e);
    piece.AddEntityRelation(nullptr, e, PRT_SEAM_CORNER, CDrawPiece::NewSeamCornerRecord(kind, side, a, b));
}

// The elements named by the corner rows, in table order.
std::vector<int> CornerOrder(const CDrawPiece& piece)
{
    std::vector<int> order;
    for (int row = 0; row < piece.m_pRelations->GetCount(); ++row) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        piece.m_pRelations->GetAt(row, &a, &b, &type, nullptr);
        if (type == PRT_SEAM_CORNER)
            order.push_back(piece.m_pOutline->FindChild(a ? a : b));
    }
    return order;
}

TEST(PieceCornerPassTest, RunningThePassesTwiceChangesNothing)
{
    const struct {
        const char* name;
        std::vector<FloatPoint> outline;
        std::vector<int> kinds; // per corner
    } cases[] = {
        {"rectangle extended", {{0, 0}, {100, 0}, {100, 80}, {0, 80}}, {0, 0, 0, 0}},
        {"rectangle of every shape", {{0, 0}, {100, 0}, {100, 80}, {0, 80}}, {SCK_RIGHT_ANGLE, SCK_ROUND, SCK_BEVEL, SCK_REVERSED}},
        {"L with a parallel-line corner", {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}, {0, 2, 4, 0, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePolygonPiece(c.outline, 10.0f);
        for (size_t i = 0; i < c.kinds.size(); ++i)
            SetCorner(*piece, static_cast<int>(i), c.kinds[i], 1, 15.0f, 15.0f);
        RunPasses(*piece);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        std::unique_ptr<CDrawPiece> once(static_cast<CDrawPiece*>(CloneObject(piece.get())));
        RunPasses(*piece);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_EQ(CompareShapes(*once, *piece), "");
    }
}

TEST(PieceCornerPassTest, StoredCornersShapeTheSeamOutline)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    for (int i : {2, 0, 3, 1})
        SetCorner(*piece, i, SCK_EXTENDED);
    RunPasses(*piece);
    ExpectPath(SeamOutlinePath(*piece), {{-10, -10}, {110, -10}, {110, 90}, {-10, 90}, {-10, -10}});
    EXPECT_EQ(CountMarks(*piece, PER_CORNER_PIECE), 8);
    // Every corner has a row: the rows now run in outline order.
    EXPECT_EQ(CornerOrder(*piece), (std::vector<int>{0, 1, 2, 3}));

    // With a corner missing they are only shaped, in the order stored.
    auto partial = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    SetCorner(*partial, 2, SCK_EXTENDED);
    SetCorner(*partial, 0, SCK_EXTENDED);
    RunPasses(*partial);
    EXPECT_EQ(CornerOrder(*partial), (std::vector<int>{2, 0}));
    EXPECT_EQ(CountMarks(*partial, PER_CORNER_PIECE), 4);
}

TEST(PieceCornerPassTest, AParallelLineCornerKeepsItsRowAndChangesNothing)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    SetCorner(*piece, 0, SCK_PARALLEL, 1, 3.0f, 4.0f);
    RunPasses(*piece);
    ExpectPath(LeafPath(piece->GetSeamLine(piece->GetOutlineElement(0))), {{0, -10}, {100, -10}});
    ExpectPath(LeafPath(piece->GetSeamLine(piece->GetOutlineElement(1))), {{110, 0}, {110, 80}});
    ASSERT_EQ(CornerOrder(*piece), (std::vector<int>{0}));
    CRelationInfo* info = nullptr;
    piece->m_pRelations->GetAt(piece->FindRelation(piece->GetOutlineElement(0), PRT_SEAM_CORNER), nullptr, nullptr,
                               nullptr, &info);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_values[0], SCK_PARALLEL);
    EXPECT_EQ(info->GetFloat(2), 3.0f);
    EXPECT_EQ(CountMarks(*piece, PER_CORNER_PIECE), 0);
}

TEST(PieceCornerPassTest, TheFoldedAxisCornersAreExtendedWithoutTicks)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    CDrawObj* axis = piece->GetOutlineElement(3);
    axis->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    // Corners a caller tried to set at the axis ends are not kept.
    SetCorner(*piece, 2, SCK_ROUND, 1, 10.0f);
    SetCorner(*piece, 3, SCK_BEVEL, 1, 10.0f, 10.0f);
    SetCorner(*piece, 0, SCK_EXTENDED);
    RunPasses(*piece);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(CornerOrder(*piece), (std::vector<int>{0}));
    EXPECT_EQ(CountMarks(*piece, PER_ROUND_CORNER) + CountMarks(*piece, PER_BEVEL_CORNER), 0);
    EXPECT_EQ(CountMarks(*piece, PER_CORNER_PIECE), 2); // only the stored corner's
    // The axis's zero-width seam line meets the top and bottom seam lines.
    const CDrawObj* axisSeam = piece->GetSeamLine(axis);
    ASSERT_NE(axisSeam, nullptr);
    ExpectPath(LeafPath(axisSeam), {{0, 90}, {0, -10}});
}

// A piece of one closed element is its own next element: its corner shapes nothing and nothing is
// freed twice.
TEST(PieceCornerPassTest, AnOutlineOfOneElementHasNoCornerToShape)
{
    for (const int kind : {SCK_EXTENDED, SCK_REVERSED, SCK_RIGHT_ANGLE, SCK_ROUND, SCK_BEVEL}) {
        SCOPED_TRACE(kind);
        auto piece = std::make_unique<CDrawPiece>();
        piece->m_pOutline = new CDrawFill;
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawArc(0, 0, 50, 0.0f, 2.0f * 3.1415927f));
        piece->MarkMembers();
        AddSeamLines(*piece, 10.0f);
        SetCorner(*piece, 0, kind, 1, 10.0f, 10.0f);
        RunPasses(*piece);
        EXPECT_EQ(CheckPieceInvariants(*piece, 1.0f), "");
        const auto* seam = dynamic_cast<const CDrawArc*>(piece->GetSeamLine(piece->GetOutlineElement(0)));
        ASSERT_NE(seam, nullptr);
        EXPECT_NEAR(seam->GetRadius(), 60.0f, 0.01f);
        EXPECT_EQ(piece->m_pMarks ? piece->m_pMarks->m_children.size() : 0u, 0u);
    }
}

// The ends of the leaves of every seam line taken in outline order, as one closed path; empty
// when two leaves that do not follow each other cross (a loop) or the path breaks.
std::vector<FloatPoint> LoopFreeSeamOutline(const CDrawPiece& piece)
{
    std::vector<const CDrawObj*> leaves;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        if (const CDrawObj* seam = piece.GetSeamLine(piece.GetOutlineElement(i)))
            CollectLeaves(seam, leaves);
    const size_t n = leaves.size();
    for (size_t i = 0; i < n; ++i) {
        const FloatPoint end = LastPointOf(leaves[i]), next = FirstPointOf(leaves[(i + 1) % n]);
        if (std::hypot(end.x - next.x, end.y - next.y) > 1.0f)
            return {};
        for (size_t k = i + 2; k < n; ++k) {
            CPointList crossings;
            if ((i > 0 || k + 1 < n) &&
                static_cast<const CDrawLineBase*>(leaves[i])->GetIntersections(leaves[k], &crossings, 0) &&
                crossings.GetSize() > 0)
                return {};
        }
    }
    return ClosedOutline(SeamOutlinePath(piece));
}

// An L whose concave-corner edge runs in from (100,50) as a chain with a short first member
// (100,50)-(96,47) and then (96,47)-(50,50), every corner extended, seam width 18. The short
// member's seam lies far inside the next one's: the extended corner at (100,50) leaves the chain's
// seam line doubling back over itself, so the repair rebuilds it along the path that skips the
// loop, and the corners are shaped again on the rebuilt line.
std::unique_ptr<CDrawPiece> MakeShortMemberPiece(int longPieces)
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    const FloatPoint points[] = {{0, 0}, {100, 0}, {100, 50}};
    for (int i = 0; i < 2; ++i)
        piece->m_pOutline->CDrawComposite::AddChild(
            new CDrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y));
    auto* chain = new CDrawPoly;
    chain->CDrawComposite::AddChild(new CDrawLine(100, 50, 96, 47));
    for (int k = 0; k < longPieces; ++k) {
        const float t0 = static_cast<float>(k) / static_cast<float>(longPieces);
        const float t1 = static_cast<float>(k + 1) / static_cast<float>(longPieces);
        chain->CDrawComposite::AddChild(new CDrawLine(96 - 46 * t0, 47 + 3 * t0, 96 - 46 * t1, 47 + 3 * t1));
    }
    piece->m_pOutline->CDrawComposite::AddChild(chain);
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(50, 50, 50, 100));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(50, 100, 0, 100));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 100, 0, 0));
    piece->MarkMembers();
    AddSeamLines(*piece, 18.0f);
    for (int i = 0; i < 6; ++i)
        SetCorner(*piece, i, SCK_EXTENDED);
    return piece;
}

TEST(PieceCornerPassTest, AChainSeamLineThatLoopsIsRebuiltAndTheCornersShapedAgain)
{
    auto piece = MakeShortMemberPiece(1);
    RunPasses(*piece);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    // The chain's seam line runs on the first member's offset to where it meets the second's.
    ExpectPath(LoopFreeSeamOutline(*piece), ClosedOutline({{-18, -18},
                                                           {118, -18},
                                                           {118, 86},
                                                           {90.527f, 65.395f},
                                                           {68, 66.864f},
                                                           {68, 118},
                                                           {-18, 118}}));
    // The second shaping made the marks of one shaping, no more.
    EXPECT_EQ(CountMarks(*piece, PER_CORNER_PIECE), 10);
    std::unique_ptr<CDrawPiece> once(static_cast<CDrawPiece*>(CloneObject(piece.get())));
    RunPasses(*piece);
    EXPECT_EQ(CompareShapes(*once, *piece), "");
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    // A chain of more members than are looked at (as a damaged file may hold) is left looping.
    auto huge = MakeShortMemberPiece(600);
    RunPasses(*huge);
    EXPECT_EQ(CheckPieceInvariants(*huge), "");
    EXPECT_TRUE(LoopFreeSeamOutline(*huge).empty());
}

// A seam line that runs past the next one is cut back where they cross, once every corner has a
// row (the parallel-line corners shape nothing, so the seam lines overlap at the L's concave
// corner as the seam pass made them); with a corner missing the marker program and the grading
// library still do it.
TEST(PieceCornerPassTest, ASeamLineRunningPastTheNextIsCutBack)
{
    const struct {
        const char* name;
        Deliverable program;
        bool everyCorner;
        FloatPoint end; // of the seam line of (100,50)-(50,50)
    } cases[] = {
        {"every corner", Deliverable::Velmora, true, {60, 60}},
        {"one corner missing", Deliverable::Velmora, false, {50, 60}},
        {"one corner missing, marker program", Deliverable::Layora, false, {60, 60}},
        {"one corner missing, grading library", Deliverable::Gradlib, false, {60, 60}},
        {"one corner missing, grading program", Deliverable::Gradora, false, {50, 60}},
    };
    const Deliverable before = CurrentDeliverable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetCurrentDeliverable(c.program);
        auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}, 10.0f);
        for (int i = 0; i < 6; ++i)
            if (c.everyCorner || i != 0)
                SetCorner(*piece, i, SCK_PARALLEL);
        RunPasses(*piece);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ExpectPath(LeafPath(piece->GetSeamLine(piece->GetOutlineElement(2))), {{100, 60}, c.end});
        // Only the line ending at the corner is cut; the next one keeps its course.
        ExpectPath(LeafPath(piece->GetSeamLine(piece->GetOutlineElement(3))), {{60, 50}, {60, 100}});
    }
    SetCurrentDeliverable(before);
}

} // namespace
