// The seam allowance of a pattern piece: seam lines made afresh from their elements and records,
// seam steps, the symmetry axis's seam line, and the corner shapes between seam lines.
#include "PieceTestSupport.h"
#include "SeamTestSupport.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace piece_test;
using namespace seam_test;

namespace {

TEST(PieceSeamTest, PlainSeamLinesAreOffsetCopiesOfTheirElements)
{
    // A rectangle run counter-clockwise: positive widths lie outside.
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    SetWidths(*piece, 1, 10.0f, 20.0f); // the right edge widens from 10 to 20
    piece->RebuildSeamAllowance();
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    const struct {
        int element;
        FloatPoint start, end;
    } cases[] = {
        {0, {0, -10}, {100, -10}},
        {1, {110, 0}, {120, 80}},
        {2, {100, 90}, {0, 90}},
        {3, {-10, 80}, {-10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        const CDrawObj* seam = piece->GetSeamLine(piece->GetOutlineElement(c.element));
        ASSERT_NE(seam, nullptr);
        ExpectNear(FirstPointOf(seam), c.start);
        ExpectNear(LastPointOf(seam), c.end);
        EXPECT_TRUE(seam->m_dwType & DOT_PIECE);
    }
}

TEST(PieceSeamTest, ArcCurveAndChainElementsKeepTheirClass)
{
    // A half disc: the straight diameter, then a counter-clockwise arc of radius 50 back to it.
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(-50, 0, 50, 0));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawArc(0, 0, 50, 0.0f, 3.1415927f));
    piece->MarkMembers();
    AddSeamLines(*piece, 10.0f);
    SetWidths(*piece, 1, 10.0f, 20.0f); // an arc's seam line keeps its start width
    piece->RebuildSeamAllowance();
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    const auto* seamArc = dynamic_cast<const CDrawArc*>(piece->GetSeamLine(piece->GetOutlineElement(1)));
    ASSERT_NE(seamArc, nullptr);
    EXPECT_NEAR(seamArc->GetRadius(), 60.0f, 0.01f);
    ExpectNear(FirstPointOf(seamArc), {60, 0});

    // A chain element: its seam line is a chain, widths running along its length.
    auto chained = MakeChainPiece();
    chained->RebuildSeamAllowance();
    EXPECT_EQ(CheckPieceInvariants(*chained), "");
    const CDrawObj* seamChain = chained->GetSeamLine(chained->GetOutlineElement(0));
    ASSERT_NE(dynamic_cast<const CDrawPoly*>(seamChain), nullptr);
    ExpectNear(FirstPointOf(seamChain), {0, -10});
    ExpectNear(LastPointOf(seamChain), {100, -10});
}

TEST(PieceSeamTest, RecordsMadeHereCarryTheirTag)
{
    EXPECT_EQ(CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 1, 2)->m_nTag, PRT_SEAM_LINE);
    // The folded axis's zero-width seam line gets such a record too.
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    CDrawObj* axis = piece->GetOutlineElement(3);
    piece->RemoveEntity(piece->GetSeamLine(axis), true);
    axis->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    piece->RebuildSeamAllowance();
    const int row = piece->FindRelation(axis, PRT_SEAM_LINE);
    ASSERT_GE(row, 0);
    CRelationInfo* info = nullptr;
    piece->m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_nTag, PRT_SEAM_LINE);
    EXPECT_EQ(info->m_values[0], static_cast<int32_t>(SLK_PLAIN));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

TEST(PieceSeamTest, TheAxisSeamLineFollowsTheFoldState)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    CDrawObj* axis = piece->GetOutlineElement(3);
    axis->m_nRole = PER_SYMMETRY_AXIS;
    // Folded: the axis had a width of 10; it is now a copy of the axis itself.
    piece->m_dwFlags = 0x2;
    piece->RebuildSeamAllowance();
    const CDrawObj* seam = piece->GetSeamLine(axis);
    ASSERT_NE(seam, nullptr);
    ExpectNear(FirstPointOf(seam), {0, 80});
    ExpectNear(LastPointOf(seam), {0, 0});
    // Unfolded: the axis has no seam line.
    piece->m_dwFlags = 0x3;
    piece->RebuildSeamAllowance();
    EXPECT_EQ(piece->GetSeamLine(axis), nullptr);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_SEAM), 3);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

// Seam steps on the bottom edge (0,0)-(100,0) of the rectangle, widths 10 before and 20 after.
TEST(PieceSeamTest, SeamStepsOfEachType)
{
    const struct {
        const char* name;
        uint32_t kind;
        float distance, angle;
        int fromEnd;
        std::vector<FloatPoint> path; // the joints of the stepped seam line
    } cases[] = {
        {"perpendicular", SLK_STEP | SLK_STEP_PERPENDICULAR, 40, 0, 0, {{0, -10}, {40, -10}, {40, -20}, {100, -20}}},
        {"vertical", SLK_STEP | SLK_STEP_VERTICAL, 40, 0, 0, {{0, -10}, {40, -10}, {40, -20}, {100, -20}}},
        {"angle 90", SLK_STEP | SLK_STEP_ANGLE, 40, 90, 0, {{0, -10}, {40, -10}, {40, -20}, {100, -20}}},
        {"angle 45", SLK_STEP | SLK_STEP_ANGLE, 40, 45, 0, {{0, -10}, {40, -10}, {30, -20}, {100, -20}}},
        {"angle 90 from the end", SLK_STEP | SLK_STEP_ANGLE, 40, 90, 1, {{0, -10}, {40, -10}, {40, -20}, {100, -20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
        SetStep(*piece, 0, c.kind, 10.0f, 20.0f, c.distance, c.angle, c.fromEnd);
        piece->RebuildSeamAllowance();
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        const CDrawObj* seam = piece->GetSeamLine(piece->GetOutlineElement(0));
        ASSERT_NE(dynamic_cast<const CDrawPoly*>(seam), nullptr);
        ExpectPath(LeafPath(seam), c.path);
    }
}

// A step that cannot be built keeps that seam line as it was, and the rows after it are still
// rebuilt (the seam lines of the other edges follow the moved outline).
TEST(PieceSeamTest, AStepThatCannotBeBuiltKeepsItsLineAndThePassGoesOn)
{
    const struct {
        const char* name;
        uint32_t kind;
        float distance;
    } cases[] = {
        {"at the start", SLK_STEP | SLK_STEP_PERPENDICULAR, 0},
        {"at the full length", SLK_STEP | SLK_STEP_PERPENDICULAR, 100},
        {"horizontal guide along the edge", SLK_STEP | SLK_STEP_HORIZONTAL, 40},
        {"no step type", SLK_STEP, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
        const CDrawObj* before = piece->GetSeamLine(piece->GetOutlineElement(0));
        SetStep(*piece, 0, c.kind, 10.0f, 20.0f, c.distance, 0, 0);
        SetWidths(*piece, 2, 30.0f, 30.0f);
        piece->RebuildSeamAllowance();
        EXPECT_EQ(piece->GetSeamLine(piece->GetOutlineElement(0)), before);
        ExpectNear(FirstPointOf(piece->GetSeamLine(piece->GetOutlineElement(2))), {100, 110});
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
}

TEST(PieceSeamTest, ThePassMakesNewLinesInTheSamePlaces)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    piece->GetSeamLine(piece->GetOutlineElement(2))->m_dwType |= DOT_MIRRORED;
    piece->RebuildSeamAllowance();
    std::unique_ptr<CDrawPiece> once(static_cast<CDrawPiece*>(CloneObject(piece.get())));
    const CDrawObj* third = piece->GetSeamElement(2);
    piece->RebuildSeamAllowance();
    EXPECT_EQ(CompareShapes(*once, *piece), "");
    EXPECT_NE(piece->GetSeamElement(2), third); // a new entity
    EXPECT_TRUE(piece->GetSeamElement(2)->m_dwType & DOT_MIRRORED);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

} // namespace
