// The view's commands that open the line grading and equal division dialogs, and the pick modes
// the line grading dialog's tools start.
#include "view/DesignView.h"

#include "app/MainFrame.h"
#include "dialogs/EqualGradeDlg.h"
#include "dialogs/LineGradeDlg.h"

void CDesignView::OnGradeLine()
{
    // One grading dialog at a time.
    if (g_pPointGradeDlg || g_pLineGradeDlg || g_pEqualGradeDlg)
        return;
    new CLineGradeDlg(this);
}

void CDesignView::OnGradeEqual()
{
    if (g_pPointGradeDlg || g_pLineGradeDlg || g_pEqualGradeDlg)
        return;
    new CEqualGradeDlg(this);
}

void CDesignView::StartGradePick(int mode, const char* prompt)
{
    g_nGradeMode = mode;
    m_linePoints.clear();
    m_lineEnd = {kNoPoint, kNoPoint};
    g_nLinePointCount = 0;
    SetToolCursor(2, 0);
    if (CMainFrame* frame = GetMainFrame())
        frame->SetPrompt(prompt);
    Invalidate();
}

std::vector<std::pair<std::string, std::string>> CDesignView::GetNestGroups() const
{
    std::vector<std::pair<std::string, std::string>> groups;
    for (const auto& nest : m_nests)
        groups.emplace_back(nest->name, nest->material);
    return groups;
}
