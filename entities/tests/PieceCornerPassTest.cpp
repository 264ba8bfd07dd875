// The seam-corner pass: stored corners shaped again after every edit, the axis corners of a
// folded piece, the corner rows put in outline order, and the post-edit passes run twice.
#include "DrawArc.h"
#include "PieceTestSupport.h"
#include "SeamTestSupport.h"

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

void RunPasses(CDrawPiece& piece)
{
    piece.RebuildSeamAllowance();
    piece.RebuildSeamCorners(false);
    piece.RefitMarks(true);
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

} // namespace
