// The tests of 点推码 (point grading): the dialog opened through the frame, points clicked in the
// view and the dialog's toolbar buttons clicked, as the grader does; and the style most of them
// grade, written as a graded piece file and opened with 打开.
#pragma once

#include "GradingViewSupport.h"

#include "CutPieceTestSupport.h"
#include "ExtendFile.h"
#include "Spreading.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

#include <utility>
#include <vector>

namespace gradora_test {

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
};

} // namespace gradora_test
