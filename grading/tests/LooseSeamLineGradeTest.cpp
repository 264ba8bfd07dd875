// Seam lines that name no edge (as a piece file from elsewhere may hold them) follow the edges they
// lie beside through 点推码, and every size is cut on its own allowance.
#include "CutPieceTestSupport.h"
#include "PointGradeSupport.h"

#include "base/PointList.h"
#include "cutpieces/LooseSeamLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace gradora_test;

namespace {

// How far p lies inside the piece's cutting line, negative outside.
double InsideCut(const CDrawCutPiece& piece, FloatPoint p)
{
    return cut_test::Inside(piece.CuttingPoints(), p);
}

class LooseSeamLineGradeTest : public PointGradeViewTest {
protected:
    // The 200 × 160 front of size M, its outline bottom, right, top and left, with seam lines
    // naming no edge 10 beside its right edge and its bottom edge (drawn right to left), and one
    // across its inside beside no edge; every size a copy of it, written as a graded piece file
    // and opened with 打开.
    void OpenLooseStyle()
    {
        Start();
        Frame()->resize(1500, 800);
        {
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable(FourSizes(), &space));
            auto piece = cut_test::SewnPiece(cut_test::Lines({{0, 0}, {200, 0}, {200, 160}, {0, 160}, {0, 0}}), {},
                                             10.0f);
            piece->m_pSeamOutline = new CDrawComposite;
            piece->m_pSeamOutline->AddChild(new CDrawLine(210, 0, 210, 160));
            piece->m_pSeamOutline->AddChild(new CDrawLine(200, -10, 0, -10));
            piece->m_pSeamOutline->AddChild(new CDrawLine(40, 40, 120, 100));
            piece->MarkMembers();
            auto cut = std::make_unique<CDrawCutPiece>(*piece, 0);
            cut->m_info.SetText(CutPieceInfo::kName, "front");
            cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
            cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            ASSERT_TRUE(AddCutPiece(cut, &space));
            ASSERT_TRUE(WriteExtendFile(Path("style.pie"), &space));
        }
        ASSERT_TRUE(Open(Path("style.pie")));
        ShowOpenedDocument();
        ClickBar(0);
    }
};

} // namespace

TEST_F(LooseSeamLineGradeTest, LooseSeamLinesFollowTheirEdgesThroughPointGrading)
{
    for (const bool box : {false, true}) {
        SCOPED_TRACE(box ? "both corners in one box" : "corner by corner");
        OpenLooseStyle();
        GradeRightSide(box);
        const float dx[] = {-8, 0, 8, 16}, dy[] = {-6.4f, 0, 6.4f, 12.8f};
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            CDrawCutPiece* piece = GetGroupPieceAt("front", "fabric", k, &theGradingSpace);
            ASSERT_NE(piece, nullptr);
            // The right edge moved by the size's grading: from (200 + dx, dy) to (200 + dx, 160 + dy).
            const FloatPoint bottomRight{200 + dx[k], dy[k]}, topRight{200 + dx[k], 160 + dy[k]};
            ASSERT_NEAR(piece->GetOutlineElement(1)->GetPointX(0), bottomRight.x, 0.01f);
            ASSERT_NEAR(piece->GetOutlineElement(1)->GetPointY(1), topRight.y, 0.01f);
            ASSERT_EQ(piece->CutsOn(), CCutPieceData::CutOn::CuttingLine);
            // The right seam line 10 beside the right edge, over its length.
            const CDrawObj* right = piece->m_pSeamOutline->GetChild(0);
            for (int i = 0; i < 2; ++i)
                EXPECT_NEAR(right->GetPointX(i), bottomRight.x + 10.0f, 0.05f) << "point " << i;
            EXPECT_NEAR(std::min(right->GetPointY(0), right->GetPointY(1)), bottomRight.y, 0.05f);
            EXPECT_NEAR(std::max(right->GetPointY(0), right->GetPointY(1)), topRight.y, 0.05f);
            // The bottom seam line 10 beside the bottom edge (0, 0) to the moved corner.
            const CDrawObj* bottom = piece->m_pSeamOutline->GetChild(1);
            const FloatPoint a{0, 0}, b = bottomRight;
            const float len = std::hypot(b.x - a.x, b.y - a.y);
            const FloatPoint out{(b.y - a.y) / len, -(b.x - a.x) / len};
            for (int i = 0; i < 2; ++i) {
                const FloatPoint p{bottom->GetPointX(i), bottom->GetPointY(i)};
                const FloatPoint foot = i == 0 ? b : a;
                EXPECT_NEAR(p.x, foot.x + 10 * out.x, 0.05f) << "bottom point " << i;
                EXPECT_NEAR(p.y, foot.y + 10 * out.y, 0.05f) << "bottom point " << i;
            }
            // The line beside no edge stays where the file has it in every size.
            const CDrawObj* stray = piece->m_pSeamOutline->GetChild(2);
            EXPECT_EQ(stray->GetPointX(0), 40.0f);
            EXPECT_EQ(stray->GetPointY(1), 100.0f);
            // Each size is cut on its own allowances: their middles inside, nothing beyond them.
            const FloatPoint midRight{bottomRight.x + 5, bottomRight.y + 80};
            const FloatPoint midBottom{b.x / 2 + 5 * out.x, b.y / 2 + 5 * out.y};
            EXPECT_GT(InsideCut(*piece, midRight), 4.0);
            EXPECT_GT(InsideCut(*piece, midBottom), 4.0);
            EXPECT_LT(InsideCut(*piece, {bottomRight.x + 13, bottomRight.y + 80}), -2.0);
            EXPECT_LT(InsideCut(*piece, {b.x / 2 + 13 * out.x, b.y / 2 + 13 * out.y}), -2.0);
            EXPECT_NEAR(piece->GetBounds().GetPointX(1), bottomRight.x + 10.0f, 0.05f);
        }
        TearDown();
        SetUp();
    }
}
