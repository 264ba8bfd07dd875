// The tests of 点推码 (point grading): the dialog opened through the frame, points clicked in the
// view and the dialog's toolbar buttons clicked, as the grader does; and the style most of them
// grade, written as a graded piece file and opened with 打开.
#pragma once

#include "GradingViewSupport.h"

#include "CutPieceTestSupport.h"
#include "ExtendFile.h"
#include "Spreading.h"
#include "curves/DrawCurve.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPleat.h"

#include <QAbstractButton>
#include <QAction>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <utility>
#include <vector>

namespace gradora_test {

// The pleated style's piece "front"/"fabric" of size M: 200 × 160, its top edge a straight line or
// a curve rising to 175 over x = 100, with a knife pleat of 20 made on the line x = 100, laid to
// either side (side: 0 or PLEAT_FOLD_SIDE), or a box pleat (kind PLEAT_BOX); sewn, with a seam
// allowance of 10 on every edge set before the pleat. A symmetric half has its left edge for its
// axis and comes unfolded, as a piece shown unfolded is cut.
inline std::unique_ptr<CDrawCutPiece> PleatedFront(bool curve, int side, bool sewn, int kind = PLEAT_KNIFE,
                                                   bool symmetricHalf = false)
{
    CDrawFill outline;
    outline.CDrawComposite::AddChild(new CDrawLine(0, 0, 200, 0));
    outline.CDrawComposite::AddChild(new CDrawLine(200, 0, 200, 160));
    if (curve) {
        auto* top = new CDrawCurve;
        for (const FloatPoint p : {FloatPoint{200, 160}, {150, 171}, {100, 175}, {50, 171}, {0, 160}})
            top->AppendNode(p.x, p.y, 1.0f, false);
        top->RecomputeSpline();
        outline.CDrawComposite::AddChild(top);
    } else {
        outline.CDrawComposite::AddChild(new CDrawLine(200, 160, 0, 160));
    }
    outline.CDrawComposite::AddChild(new CDrawLine(0, 160, 0, 0));
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    if (symmetricHalf) {
        piece.GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
        piece.m_dwFlags = 0x2;
    }
    if (sewn) {
        CDrawObj* const edges[] = {piece.GetOutlineElement(0), piece.GetOutlineElement(1), piece.GetOutlineElement(2),
                                   piece.GetOutlineElement(3)};
        const int atStart[] = {0, 0, 0, 0};
        const float widths[] = {10, 10, 10, 10};
        piece.SetSeamAllowance(edges, atStart, widths, 4);
    }
    auto* fold = new CDrawLine(100, 190, 100, -10);
    piece.AddInnerEntity(fold, PER_INNER);
    piece.MarkMembers();
    EXPECT_NE(piece.MakePleats(fold, 20.0f, 20.0f, kind | side | (1 << PLEAT_COUNT_SHIFT), nullptr, false), nullptr);
    auto cut = std::make_unique<CDrawCutPiece>(piece, 0);
    if (symmetricHalf) {
        EXPECT_EQ(cut->SetUnfolded(1), 1);
    }
    cut->m_info.SetText(CutPieceInfo::kName, "front");
    cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
    return cut;
}

// The sizes of the pleated style: S, M (the base), L and XL.
inline std::vector<PieceSizeRecord> FourSizes()
{
    return {MakeSizeRecord("S", 0x0000FF, false), MakeSizeRecord("M", 0x808000, true),
            MakeSizeRecord("L", 0x00C0C0, false), MakeSizeRecord("XL", 0xC000C0, false)};
}

class PointGradeViewTest : public GradingViewTest {
protected:
    // 点推码 through the frame.
    CPointGradeDlg& OpenDialog()
    {
        Frame()->OnCommand(ID_GRADE_POINT);
        shelltest::ProcessEvents();
        auto* dlg = dynamic_cast<CPointGradeDlg*>(g_pPointGradeDlg);
        EXPECT_NE(dlg, nullptr);
        return *dlg;
    }
    CPointGradeDlg& Dlg() { return *dynamic_cast<CPointGradeDlg*>(g_pPointGradeDlg); }
    // A click on the point at (x, y) of the base piece in the view.
    void ClickPoint(float x, float y) { LeftClick(ClientOf(InNest(0, {x, y}))); }
    // A click on the dialog's toolbar button of a command.
    void Tool(unsigned id)
    {
        QAction* action = Dlg().GetToolAction(id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        for (unsigned bar : {IDR_POINT_GRADE_AMOUNTS, IDR_POINT_GRADE_FRAME})
            if (QWidget* button = Dlg().GetToolBar(bar)->widgetForAction(action)) {
                QTest::mouseClick(button, Qt::LeftButton);
                shelltest::ProcessEvents();
                return;
            }
        FAIL() << "no button for " << id;
    }

    // The style: a rectangle "front" (0,0)-(100,80) in four sizes, the second the base, its corner
    // (100,80) graded (-4,-3), (4,3), (8,6) in the others; written to style.pie, opened with 打开 and
    // its group brought into the view.
    void OpenGradedRectangle(std::vector<PieceSizeRecord> sizes)
    {
        Start();
        Frame()->resize(1500, 800);
        {
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable(std::move(sizes), &space));
            auto cut = cut_test::CutRectangle(0, 0, 100, 80);
            cut->m_info.SetText(CutPieceInfo::kName, "front");
            cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
            cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            ASSERT_TRUE(AddCutPiece(cut, &space));
            const int corner = IndexIn(space, 100, 80);
            ASSERT_GE(corner, 0);
            const float by[4][2] = {{-4, -3}, {0, 0}, {4, 3}, {8, 6}};
            for (int k : {0, 2, 3}) {
                space.points.ClearMarks();
                PropagateGradeDisplacement(corner, space.pieces[static_cast<size_t>(k)].get(), by[k][0], by[k][1], 0,
                                           &space);
            }
            ASSERT_TRUE(WriteExtendFile(Path("style.pie"), &space));
        }
        ASSERT_TRUE(Open(Path("style.pie")));
        ShowOpenedDocument();
        ClickBar(0);
    }

    // The pleated style (PleatedFront) in FourSizes, ungraded, written to style.pie and opened
    // with 打开, its group brought into the view.
    void OpenPleatedStyle(bool curve, int side, bool sewn)
    {
        Start();
        Frame()->resize(1500, 800);
        {
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable(FourSizes(), &space));
            auto cut = PleatedFront(curve, side, sewn);
            ASSERT_TRUE(AddCutPiece(cut, &space));
            ASSERT_TRUE(WriteExtendFile(Path("style.pie"), &space));
        }
        ASSERT_TRUE(Open(Path("style.pie")));
        ShowOpenedDocument();
        ClickBar(0);
    }
    // A click on a button's left part, as the grader clicks a radio's or check box's mark.
    static void ClickButton(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
        shelltest::ProcessEvents();
    }
    // 点推码 of the pleated style's right side, 4 % of its width and height a size: its corners
    // (200, 160) and (200, 0) clicked one after the other, or both taken in one box, or the upper
    // one alone (topOnly, which slants the fold line), the absolute dX (-8, 0, 8, 16) and dY (-6.4,
    // 0, 6.4, 12.8) of S, M, L and XL typed and 放码 clicked.
    void GradeRightSide(bool box, bool topOnly = false)
    {
        CPointGradeDlg& dlg = OpenDialog();
        ClickButton(dlg.m_pAmountMode[0]);
        auto grade = [&] {
            const char* dx[] = {"-8", "0", "8", "16"};
            const char* dy[] = {"-6.4", "0", "6.4", "12.8"};
            for (int row = 1; row <= 4; ++row) {
                TypeIntoGridCell(dlg, *dlg.Grid(), row, 3, dx[row - 1]);
                TypeIntoGridCell(dlg, *dlg.Grid(), row, 4, dy[row - 1]);
            }
            ClickButton(dlg.m_pGrade);
        };
        if (box) {
            LeftDrag(ClientOf(InNest(0, {170, -20})), ClientOf(InNest(0, {240, 200})));
            ASSERT_TRUE(dlg.State().multi);
            grade();
            return;
        }
        for (const FloatPoint corner : {FloatPoint{200, 160}, FloatPoint{200, 0}}) {
            if (topOnly && corner.y == 0)
                break;
            ClickPoint(corner.x, corner.y);
            ASSERT_EQ(dlg.GetCurrentPoint(), IndexAt(corner.x, corner.y));
            grade();
        }
    }
};

} // namespace gradora_test
