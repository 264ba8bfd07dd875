// The grading view's own commands: the nest menu's 直立/水平, 删除裁片, 修改曲线 and 裁片分割,
// the zoom window and zoom out, scrolling by keys, the picks of the editing tools and the view's end.
#include "view/DesignView.h"

#include "GradingSpace.h"
#include "MessageBox.h"
#include "VirtualKeys.h"
#include "WindowCodes.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/GradePointList.h"
#include "document/CmdUI.h"
#include "marks/DrawGrainLine.h"
#include "tools/ModifyLineTool.h"
#include "tools/SplitPieceTool.h"

#include <QDialog>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

void ShowViewCommandPrompt(const char* text)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetPrompt(text);
}

} // namespace

bool CDesignView::OnViewCommandMsg(unsigned id, CCmdUI* ui)
{
    switch (id) {
    case 32931:
        if (!ui)
            OnUprightHorizontal();
        return true;
    case 32932:
        if (!ui)
            OnDeletePieceGroup();
        return true;
    case ID_VIEW_ZOOM_WINDOW:
        if (ui)
            ui->SetCheck(MouseMode == MouseZoomWindow ? 1 : 0);
        else
            OnZoomWindow();
        return true;
    case ID_VIEW_ZOOM_OUT:
        if (!ui)
            OnZoomOut();
        return true;
    case ID_MODIFY_CURVE:
        if (ui)
            ui->SetCheck(m_bModifyCurveOn ? 1 : 0);
        else
            OnModifyCurve();
        return true;
    case ID_SPLIT_PIECE:
        if (!ui)
            OnSplitPiece();
        return true;
    case ID_FILE_SAVE:
        if (!ui)
            OnFileSave();
        return true;
    case ID_FILE_SAVE_AS:
        if (!ui)
            OnFileSaveAs();
        return true;
    case ID_PIECES_ADD:
        if (!ui)
            OnAddPieces();
        return true;
    default: return false;
    }
}

// ---- 直立/水平 ----

void CDesignView::OnUprightHorizontal()
{
    if (m_nCurNest >= 0 && m_nCurNest < GetNestCount()) {
        const GradeNest& nest = GetNest(m_nCurNest);
        CDrawCutPiece* base = FindBaseSizePiece(nest.name, nest.material, &theGradingSpace);
        if (base && base->m_pGrainLine) {
            const CDrawPoint ref = base->GetReferencePoint();
            const float px = ref.GetPointX(0), py = ref.GetPointY(0);
            float a = base->m_pGrainLine->GetAngle(nullptr, nullptr);
            if (a > 2.35619455575943f)
                a -= 3.14159265358979f;
            if (a < -0.7853982f)
                a += 3.14159265358979f;
            const float turn = a <= 0.7853982f ? 1.5707964f - a : -a;
            bool baseTurned = false;
            for (const auto& p : theGradingSpace.pieces) {
                if (!p || CGradePointList::KeyText(PieceName(p.get())) != nest.name ||
                    CGradePointList::KeyText(PieceMaterial(p.get())) != nest.material)
                    continue;
                const bool turned = p->RotateIfAllowed(px, py, turn, false);
                if (turned)
                    NoteGradingWorkChanged();
                if (p.get() == base)
                    baseTurned = turned;
            }
            // The grading points belong to the base-size piece: they turn only when it did.
            if (baseTurned) {
                for (auto pos = theGradingSpace.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
                    GradePointRecord* r = CGradePointList::GetRecord(pos);
                    const auto key = CGradePointList::RecordKey(*r);
                    if (key.first != nest.name || key.second != nest.material)
                        continue;
                    const float dx = r->x - px, dy = r->y - py;
                    const float radius = std::sqrt(dx * dx + dy * dy);
                    const float theta = std::atan2(dy, dx) + turn;
                    r->x = px + radius * std::cos(theta);
                    r->y = py + radius * std::sin(theta);
                }
            }
        }
    }
    m_nCurNest = -1;
    UpdateNestFrames();
    Invalidate();
    if (CMainFrame* frame = GetMainFrame())
        frame->RefreshPieceBar();
}

// ---- 删除裁片 ----

bool CDesignView::DeletePieceGroupAsked()
{
    // One group left: nothing is asked.
    if (static_cast<int>(std::count_if(theGradingSpace.pieces.begin(), theGradingSpace.pieces.end(),
                                       [](const auto& p) { return p != nullptr; })) <= theGradingSpace.SizeCount())
        return false;
    return ShowMessageBox("是否真要删除裁片？", MB_YESNO | MB_ICONEXCLAMATION, "警告") == IDYES;
}

void CDesignView::OnDeletePieceGroup()
{
    if (!DeletePieceGroupAsked())
        return;
    if (m_nCurNest >= 0 && m_nCurNest < GetNestCount()) {
        const std::string name = GetNest(m_nCurNest).name, material = GetNest(m_nCurNest).material;
        auto& groups = theGradingSpace.groups;
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [&](const PieceGroupRecord& g) {
                                        return CGradePointList::KeyText(g.Name()) == name &&
                                               CGradePointList::KeyText(g.Material()) == material;
                                    }),
                     groups.end());
        theGradingSpace.points.RemovePieceRecords(name, material);
        auto& pieces = theGradingSpace.pieces;
        // A running tool holds no piece: it finds its group again by name and material.
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [&](const auto& p) {
                                        return p && CGradePointList::KeyText(PieceName(p.get())) == name &&
                                               CGradePointList::KeyText(PieceMaterial(p.get())) == material;
                                    }),
                     pieces.end());
        NoteGradingWorkChanged();
        m_nests.erase(m_nests.begin() + m_nCurNest);
        if (g_szCurPieceName == name && g_szCurMaterial == material) {
            g_szCurPieceName[0] = '\0';
            g_szCurMaterial[0] = '\0';
        }
    }
    m_nCurNest = -1;
    UpdateNestFrames();
    Invalidate();
    if (CMainFrame* frame = GetMainFrame())
        frame->RefreshPieceBar();
}

// ---- Zoom ----

void CDesignView::OnZoomWindow()
{
    if (MouseMode == MouseZoomWindow) {
        MouseMode = MouseNone;
        SetToolCursor(0, 0);
        ShowViewCommandPrompt("");
    } else {
        MouseMode = MouseZoomWindow;
        SetToolCursor(14, 0);
        ShowViewCommandPrompt("放大矩形框中内容, 右键结束");
    }
    Invalidate();
}

void CDesignView::OnZoomOut()
{
    // One click, one step out: a zoom window waiting for its band ends with it, so that no zoom
    // stays pressed.
    if (MouseMode == MouseZoomWindow)
        OnZoomWindow();
    ApplyZoom(Scale / 2.0f);
    UpdateNestFrames();
    Invalidate();
}

// ---- Keys and scrolling ----

void CDesignView::OnKeyUp(unsigned key, unsigned repeat, unsigned flags)
{
    switch (key) {
    case VK_PRIOR: OnVScroll(SB_PAGEUP, 0); break;
    case VK_NEXT: OnVScroll(SB_PAGEDOWN, 0); break;
    case VK_UP: OnVScroll(SB_LINEUP, 0); break;
    case VK_DOWN: OnVScroll(SB_LINEDOWN, 0); break;
    case VK_LEFT: OnHScroll(SB_LINEUP, 0); break;
    case VK_RIGHT: OnHScroll(SB_LINEDOWN, 0); break;
    default: CDrawView::OnKeyUp(key, repeat, flags); break;
    }
}

void CDesignView::OnHScroll(unsigned code, int pos)
{
    // What is drawn straight on the screen would be left behind by the scroll.
    const int mode = g_nGradeMode;
    if (((mode == GRADE_PICK_VERTICAL_LINE || mode == GRADE_PICK_HORIZONTAL_LINE) && !m_linePoints.empty()) ||
        m_hoverMark.x != kNoPoint || mode == GRADE_PICK_MOVE_NEST) {
        m_hoverMark = {kNoPoint, kNoPoint};
        m_nHoverPoint = -1;
        Invalidate();
    }
    CDrawView::OnHScroll(code, pos);
}

void CDesignView::OnVScroll(unsigned code, int pos)
{
    const int mode = g_nGradeMode;
    if (((mode == GRADE_PICK_VERTICAL_LINE || mode == GRADE_PICK_HORIZONTAL_LINE) && !m_linePoints.empty()) ||
        m_hoverMark.x != kNoPoint || mode == GRADE_PICK_MOVE_NEST) {
        m_hoverMark = {kNoPoint, kNoPoint};
        m_nHoverPoint = -1;
        Invalidate();
    }
    CDrawView::OnVScroll(code, pos);
}

// ---- The view's end ----

void CDesignView::OnDestroy()
{
    // Each open grading dialog is cancelled, as its Cancel button would; a dialog that does not
    // clear its pointer on closing has it cleared here, as it is gone with the view.
    if (auto* d = dynamic_cast<QDialog*>(g_pPointGradeDlg))
        d->reject();
    if (auto* d = dynamic_cast<QDialog*>(g_pLineGradeDlg))
        d->reject();
    if (auto* d = dynamic_cast<QDialog*>(g_pEqualGradeDlg))
        d->reject();
    g_pPointGradeDlg = nullptr;
    g_pLineGradeDlg = nullptr;
    g_pEqualGradeDlg = nullptr;
}

// ---- The editing tools ----

void CDesignView::OnModifyCurve()
{
    m_bModifyCurveOn = !m_bModifyCurveOn;
    if (m_bModifyCurveOn) {
        m_pEndedTool = std::move(m_pTool);
        SetToolCursor(1, 0);
        m_pTool = std::make_unique<CModifyLineTool>();
    } else if (dynamic_cast<CModifyLineTool*>(m_pTool.get())) {
        EndViewTool();
    }
    Invalidate();
}

void CDesignView::OnSplitPiece()
{
    m_bModifyCurveOn = 0;
    if (m_pTool)
        EndViewTool();
    SetToolCursor(1, 0);
    m_pTool = std::make_unique<CSplitPieceTool>();
    ShowViewCommandPrompt("选择分割边，右键结束");
}

void CDesignView::EndViewTool()
{
    if (dynamic_cast<CModifyLineTool*>(m_pTool.get()))
        m_bModifyCurveOn = 0;
    m_pEndedTool = std::move(m_pTool);
    SetToolCursor(0, 0);
    if (CDesignDoc* doc = GetDocument())
        doc->ClearSelection();
    EnableBoxSelect(true);
    ShowViewCommandPrompt("");
    Invalidate();
}

void CDesignView::RemoveNestOf(const std::string& name, const std::string& material)
{
    const int n = FindNest(CGradePointList::KeyText(name), CGradePointList::KeyText(material));
    if (n < 0)
        return;
    m_nests.erase(m_nests.begin() + n);
    if (m_nCurNest == n)
        m_nCurNest = -1;
    else if (m_nCurNest > n)
        --m_nCurNest;
    RecomputeCellExtent();
    Invalidate();
}

bool CDesignView::FindGradedLineAt(FloatPoint model, uint32_t mask, GradedHit* hit)
{
    return FindGradedHit(model, mask, 2.0f, true, hit);
}

bool CDesignView::FindGradedPieceAt(FloatPoint model, uint32_t mask, GradedHit* hit)
{
    return FindGradedHit(model, mask, 5.0f, false, hit);
}

bool CDesignView::FindGradedHit(FloatPoint model, uint32_t mask, float tol, bool shownOnly, GradedHit* hit)
{
    int nest = -1;
    for (size_t i = 0; i < m_nests.size() && nest < 0; ++i) {
        const GradeNest& n = *m_nests[i];
        if (model.x > n.minX && model.x < n.maxX && model.y > n.minY && model.y < n.maxY)
            nest = static_cast<int>(i);
    }
    if (nest < 0 && !g_pEqualGradeDlg && !m_nests.empty())
        nest = GetNestCount() - 1;
    if (nest < 0)
        return false;
    const GradeNest& n = GetNest(nest);
    m_nCurNest = nest;
    std::snprintf(g_szCurPieceName, sizeof g_szCurPieceName, "%s", n.name.c_str());
    std::snprintf(g_szCurMaterial, sizeof g_szCurMaterial, "%s", n.material.c_str());
    const FloatPoint shift = NestShift(n);
    for (const auto& p : theGradingSpace.pieces) {
        if (!p || CGradePointList::KeyText(PieceName(p.get())) != n.name ||
            CGradePointList::KeyText(PieceMaterial(p.get())) != n.material)
            continue;
        if (shownOnly && !IsPieceSizeShown(p.get(), &theGradingSpace))
            continue;
        float x = model.x - shift.x, y = model.y - shift.y;
        if (CDrawObj* e = p->HitTest(&x, &y, tol, mask)) {
            *hit = {e, p.get(), nest, shift};
            return true;
        }
    }
    return false;
}
