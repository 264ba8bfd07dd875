// The grading view's checks across sizes: each command puts the view into its pick mode with the
// view's own checks taking the picks (tools/CheckTool.cpp).
#include "view/DesignView.h"

#include "tools/CheckTool.h"

void CDesignView::StartCheck(int mode)
{
    if (!m_pCheckTool)
        m_pCheckTool = std::make_unique<CGradeCheckTool>(*this);
    SetCheckPicks(m_pCheckTool.get());
    m_bModifyCurveOn = 0;
    g_nGradeMode = mode;
    m_nCheckStep = 0;
    if (mode != GRADE_PICK_CHECK_NOTCHES)
        MouseMode = MouseNone;
    static_cast<CGradeCheckTool*>(m_pCheckTool.get())->Start(mode);
    SetToolCursor(1, 0);
}

void CDesignView::OnNotchCheck() { StartCheck(GRADE_PICK_CHECK_DIALOG); }

void CDesignView::OnButtonCheck() { StartCheck(GRADE_PICK_CHECK_NOTCHES); }

void CDesignView::OnSeamCheck() { StartCheck(GRADE_PICK_CHECK_SEAMS); }
