#include "tools/CheckTool.h"

#include "GradingSpace.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "cutpieces/DrawCutPiece.h"
#include "dialogs/CheckDlg.h"
#include "marks/DrawNotches.h"
#include "view/DesignView.h"

#include <cstdio>

void CGradeCheckTool::Start(int mode)
{
    m_nPhase = 0;
    m_picks[0] = m_picks[1] = 0;
    m_sizeNames.clear();
    m_totals[0].clear();
    m_totals[1].clear();
    m_notches[0].Reset(0);
    m_notches[1].Reset(0);
    for (int k = 0; k < 2; ++k) {
        m_strName[k].clear();
        m_strMaterial[k].clear();
        m_nPart[k] = -1;
    }
    m_strBaseSize.clear();
    switch (mode) {
    case GRADE_PICK_CHECK_DIALOG: Prompt("检查(刀口)   第一组线条 请选择第1条(右键结束)"); break;
    case GRADE_PICK_CHECK_NOTCHES: Prompt("检查扣    选择扣的附着边"); break;
    case GRADE_PICK_CHECK_SEAMS: Prompt("拼合检查    第一组线条 请选择第1条(右键结束)"); break;
    default: break;
    }
}

void CGradeCheckTool::Prompt(const char* text) const
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetPrompt(text);
}

bool CGradeCheckTool::PickLine(FloatPoint model, const std::string& name, const std::string& material, bool inner,
                               CDrawCutPiece** piece, int* part) const
{
    CDrawCutPiece* base = FindBaseSizePiece(name, material, &theGradingSpace);
    CDrawObj* line = PickCheckLine(base, model, kLineTolerance, inner);
    if (!line)
        return false;
    *piece = base;
    *part = CheckPartNumber(base, line);
    return *part >= 0;
}

void CGradeCheckTool::OnCheckPick(int mode, int step, FloatPoint model, const std::string& name,
                                  const std::string& material)
{
    switch (mode) {
    case GRADE_PICK_CHECK_DIALOG: NotchCheckStep(step, model, name, material); break;
    case GRADE_PICK_CHECK_NOTCHES: ButtonCheckStep(model, name, material); break;
    case GRADE_PICK_CHECK_SEAMS: SeamCheckStep(step, model, name, material); break;
    default: break;
    }
}

bool CGradeCheckTool::CanCloseGroup(int, int step) const
{
    // Before the first line is picked a right click does nothing: the check goes on.
    return step > 0 || m_nPhase > 0;
}

void CGradeCheckTool::SeamCheckStep(int step, FloatPoint model, const std::string& name, const std::string& material)
{
    if (m_nPhase == 0) {
        if (!FindBaseSizePiece(name, material, &theGradingSpace))
            return;
        m_sizeNames.clear();
        for (const PieceSizeRecord& size : theGradingSpace.sizes)
            m_sizeNames.push_back(size.Name());
        m_totals[0].assign(m_sizeNames.size(), 0.0f);
        m_totals[1].assign(m_sizeNames.size(), 0.0f);
        m_picks[0] = m_picks[1] = 0;
    }
    CDrawCutPiece* piece = nullptr;
    int part = -1;
    if (!PickLine(model, name, material, true, &piece, &part))
        return;
    const int group = step > 0 ? 1 : 0;
    AddSeamLine(m_totals[group], FindLineInSizes(name, material, part, &theGradingSpace));
    ++m_picks[group];
    char text[96];
    if (group == 0) {
        // The first pick's prompt has a blank less than the later ones.
        std::snprintf(text, sizeof text,
                      m_nPhase == 0 ? "拼合检查   第一组线条 请选择第%d条(右键结束)"
                                    : "拼合检查    第一组线条 请选择第%d条(右键结束)",
                      m_picks[0] + 1);
        m_nPhase = 1;
    } else {
        std::snprintf(text, sizeof text, "拼合检查    第二组线条 请选择第%d条(右键结束)", m_picks[1] + 1);
        m_nPhase = 2;
    }
    Prompt(text);
}

void CGradeCheckTool::NotchCheckStep(int step, FloatPoint model, const std::string& name, const std::string& material)
{
    if (m_nPhase == 0) {
        CDrawCutPiece* base = FindBaseSizePiece(name, material, &theGradingSpace);
        if (!base)
            return;
        m_strBaseSize = PieceSizeName(base);
        m_sizeNames.clear();
        for (const PieceSizeRecord& size : theGradingSpace.sizes)
            m_sizeNames.push_back(size.Name());
        m_notches[0].Reset(static_cast<int>(m_sizeNames.size()));
        m_notches[1].Reset(static_cast<int>(m_sizeNames.size()));
        m_picks[0] = m_picks[1] = 0;
    }
    CDrawCutPiece* piece = nullptr;
    int part = -1;
    if (!PickLine(model, name, material, false, &piece, &part))
        return;
    const int group = step > 0 ? 1 : 0;
    m_notches[group].AddLine(FindLineInSizes(name, material, part, &theGradingSpace));
    ++m_picks[group];
    m_strName[group] = name;
    m_strMaterial[group] = material;
    m_nPart[group] = part;
    m_nPhase = group + 1;
    char text[96];
    std::snprintf(text, sizeof text,
                  group == 0 ? "检查(刀口)   第一组线条 请选择第%d条(右键结束)"
                             : "检查(刀口)    第二组线条 请选择第%d条(右键结束)",
                  m_picks[group] + 1);
    Prompt(text);
}

void CGradeCheckTool::ButtonCheckStep(FloatPoint model, const std::string& name, const std::string& material)
{
    CDrawCutPiece* base = FindBaseSizePiece(name, material, &theGradingSpace);
    CDrawObj* line = PickCheckLine(base, model, kButtonLineTolerance, true);
    CDrawButtons* row = CheckButtonRowOf(base, line);
    // A line without a button row leaves the check waiting for another.
    if (!row)
        return;
    CCheckDlg::CreateButtonCheck(&m_view, base, line, row);
    Prompt("");
    g_nGradeMode = GRADE_PICK_NONE;
    m_view.SetToolCursor(0, 0);
    m_view.Invalidate();
}

void CGradeCheckTool::OnCheckFinish(int mode)
{
    Handover(mode);
    Start(GRADE_PICK_NONE);
    m_view.SetToolCursor(0, 0);
}

void CGradeCheckTool::Handover(int mode)
{
    if (mode == GRADE_PICK_CHECK_SEAMS) {
        if (m_nPhase == 0)
            return;
        CCheckDlg::CreateMatchingCheck(&m_view, m_totals[0], m_totals[1], m_sizeNames);
        return;
    }
    if (mode != GRADE_PICK_CHECK_DIALOG || m_nPhase == 0)
        return;
    if (m_picks[0] == 1 && m_picks[1] == 1) {
        // One line on each side: the spacing check of the two lines themselves.
        CDrawCutPiece* pieces[2] = {nullptr, nullptr};
        CDrawObj* lines[2] = {nullptr, nullptr};
        CDrawNotches* groups[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            pieces[k] = FindBaseSizePiece(m_strName[k], m_strMaterial[k], &theGradingSpace);
            if (pieces[k]) {
                pieces[k]->NumberParts();
                lines[k] = pieces[k]->GetEntity(m_nPart[k]);
            }
            groups[k] = CheckNotchGroupOf(pieces[k], lines[k]);
        }
        if (!groups[0] || !groups[1])
            groups[0] = groups[1] = nullptr;
        CCheckDlg::CreateNotchSpacingCheck(&m_view, pieces[0], pieces[1], lines[0], lines[1], groups[0], groups[1]);
        return;
    }
    CCheckDlg::CreateNotchPositionCheck(&m_view, m_notches[0].values, m_notches[1].values, m_sizeNames,
                                        m_notches[0].columns, m_notches[1].columns, m_notches[0].totals,
                                        m_notches[1].totals, m_strBaseSize);
}
