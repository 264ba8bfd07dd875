// The grading view's commands that open the modeless grading dialogs, and the rule that only one
// grading dialog is open at a time: while the point grading, line grading or equal-division
// dialog is open, 编辑推码号型, 点推码, 线推码 and 等分放缩 are disabled.
#include "view/DesignView.h"

#include "app/Resource.h"
#include "dialogs/PointGradeDlg.h"
#include "document/CmdUI.h"

#include <QDialog>

#include <algorithm>

bool AnyGradeDialogOpen()
{
    return g_pPointGradeDlg || g_pLineGradeDlg || g_pEqualGradeDlg;
}

void CloseGradeDialogs()
{
    // Each dialog's Cancel closes it and clears its pointer; a dialog that is no window (none of
    // the program's) is only forgotten.
    auto close = [](auto*& dialog) {
        if (!dialog)
            return;
        if (auto* window = dynamic_cast<QDialog*>(dialog))
            window->reject();
        dialog = nullptr;
    };
    close(g_pPointGradeDlg);
    close(g_pLineGradeDlg);
    close(g_pEqualGradeDlg);
}

bool CDesignView::OnGradeDialogCommand(unsigned id, CCmdUI* ui)
{
    const bool gradeCommand =
        id == ID_GRADE_EDIT_SIZES || id == ID_GRADE_POINT || id == ID_GRADE_LINE || id == ID_GRADE_EQUAL;
    if (!gradeCommand)
        return false;
    // While a dialog is open the four are disabled; run all the same (as the document's own
    // handler is run to edit the sizes), 点推码 opens no second dialog and the others go on to
    // their handlers.
    if (ui && AnyGradeDialogOpen()) {
        ui->Enable(false);
        return true;
    }
    if (id != ID_GRADE_POINT)
        return false;
    if (!ui && !AnyGradeDialogOpen())
        OnPointGrade();
    return true;
}

void CDesignView::OnPointGrade()
{
    m_bModifyCurveOn = 0;
    auto* dialog = new CPointGradeDlg(this);
    g_pPointGradeDlg = dialog;
    dialog->show();
    // Beside the view: against its right edge, level with its top.
    const QPoint corner = viewport()->mapToGlobal(QPoint(viewport()->width(), 0));
    dialog->move(std::max(corner.x() - dialog->frameGeometry().width(), 0), corner.y());
    Invalidate();
}
