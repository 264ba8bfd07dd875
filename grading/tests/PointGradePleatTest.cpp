// A piece with a knife pleat graded point by point (点推码, 放码) as the grader grades it: the
// pleat's fold line moves in each size, and its fold mark goes with it, on screen, in a plot and
// in the file alike.
#include "PointGradeSupport.h"

#include "lines/DrawBlock.h"
#include "pieces/DrawPleat.h"

#include <cmath>

using namespace gradora_test;

namespace {

FloatPoint Middle(const CDrawObj* line)
{
    const int last = line->GetPointCount() - 1;
    return {(line->GetPointX(0) + line->GetPointX(last)) / 2, (line->GetPointY(0) + line->GetPointY(last)) / 2};
}

class PointGradePleatTest : public PointGradeViewTest {};

} // namespace

// The right side's corners graded 8 mm a size in x, one after the other or both in one box, so
// that the fold line's ends move 4 mm a size: in every size the pleat's fold mark crosses its
// fold line at the middle, as closing the pleat lays it, and the file written and opened again
// holds the marks where the view showed them.
TEST_F(PointGradePleatTest, TheFoldMarkFollowsItsFoldLineInEverySize)
{
    for (bool curve : {false, true})
        for (int side : {0, static_cast<int>(PLEAT_FOLD_SIDE)})
            for (bool box : {false, true}) {
                SCOPED_TRACE(std::string(curve ? "curve" : "lines") + (side ? ", other side" : ", usual side") +
                             (box ? ", a box of points" : ", point by point"));
                OpenPleatedStyle(curve, side, false);
                GradeRightSide(box);
                std::vector<FloatPoint> marks;
                for (int k = 0; k < 4; ++k) {
                    SCOPED_TRACE(k);
                    CDrawCutPiece& piece = *theGradingSpace.pieces[static_cast<size_t>(k)];
                    ASSERT_NE(piece.m_pFeatures, nullptr);
                    ASSERT_EQ(piece.m_pFeatures->GetChildCount(), 1);
                    auto* pleat = dynamic_cast<CDrawPleat*>(piece.m_pFeatures->GetChild(0));
                    ASSERT_NE(pleat, nullptr);
                    ASSERT_EQ(pleat->m_bClosed, 1);
                    const CDrawObj* fold = piece.GetPleatPartner9(pleat);
                    const CDrawObj* mark = piece.GetPleatPartner13(pleat);
                    ASSERT_NE(fold, nullptr);
                    ASSERT_NE(mark, nullptr);
                    ASSERT_EQ(mark->GetPointCount(), 2);
                    const FloatPoint f = Middle(fold), m = Middle(mark);
                    EXPECT_NEAR(f.x, 100.0f + 4.0f * static_cast<float>(k - 1), 1e-2f);
                    EXPECT_NEAR(m.x, f.x, 1e-3f);
                    EXPECT_NEAR(m.y, f.y, 1e-3f);
                    // Across the fold at 45 degrees, 40 either side of it.
                    const float dx = mark->GetPointX(1) - mark->GetPointX(0), dy = mark->GetPointY(1) - mark->GetPointY(0);
                    EXPECT_NEAR(std::hypot(dx, dy), 80.0f, 1e-2f);
                    EXPECT_NEAR(std::fabs(dx), std::fabs(dy), 1e-2f);
                    marks.push_back(m);
                }
                const std::string saved = Path("graded.pie");
                {
                    CFileDialogCapture dialog({saved});
                    Frame()->OnCommand(ID_FILE_SAVE_AS);
                    shelltest::ProcessEvents();
                }
                CloseDocument();
                ASSERT_TRUE(Open(saved));
                for (int k = 0; k < 4; ++k) {
                    CDrawCutPiece& piece = *theGradingSpace.pieces[static_cast<size_t>(k)];
                    auto* pleat = dynamic_cast<CDrawPleat*>(piece.m_pFeatures->GetChild(0));
                    ASSERT_NE(pleat, nullptr);
                    const FloatPoint m = Middle(piece.GetPleatPartner13(pleat));
                    EXPECT_NEAR(m.x, marks[static_cast<size_t>(k)].x, 1e-3f) << k;
                    EXPECT_NEAR(m.y, marks[static_cast<size_t>(k)].y, 1e-3f) << k;
                }
                CloseDocument();
                m_app.reset();
                shelltest::ProcessEvents();
            }
}
