// The grading view's mouse: the picks of the grading dialogs, the nest move, the point box, the
// grading lines entered by clicks, the status bar's cursor position and the nest menu.
#include "view/DesignView.h"

#include "GradingSpace.h"
#include "PopupMenu.h"
#include "Spreading.h"
#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "base/DrawObj.h"
#include "chains/DrawPoly.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/GradePointList.h"
#include "grade/PointGradeCommands.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawRect.h"
#include "marks/DrawNotches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Model millimetres in the display unit of g_nDisplayUnit.
float InDisplayUnit(float mm)
{
    switch (g_nDisplayUnit) {
    case 1: return mm * 0.1f;
    case 2: return mm * 0.03937008f;
    case 3: return mm * 0.0300003f;
    default: return mm;
    }
}

void SetPrompt(const char* text)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetPrompt(text);
}

bool IsPointPickMode(int mode)
{
    return (mode >= GRADE_PICK_COPY_X && mode <= GRADE_PICK_MIRROR_Y) || mode == GRADE_PICK_COPY_POINT ||
           mode == GRADE_PICK_MIRROR_POINT;
}

} // namespace

// ---- Left button ----

void CDesignView::OnLButtonDown(unsigned flags, CPoint point)
{
    if (g_pPointGradeDlg) {
        const FloatPoint p = ClientModel(point);
        m_dragRect = {p.x, p.y, p.x, p.y};
        m_bDragging = true;
        m_bDragShown = false;
    }
    CDrawView::OnLButtonDown(flags, point);
}

bool CDesignView::viewportEvent(QEvent* event)
{
    const int before = MouseMode;
    const bool result = CDrawView::viewportEvent(event);
    EndZoomWindowIfOver(before);
    return result;
}

void CDesignView::keyPressEvent(QKeyEvent* event)
{
    const int before = MouseMode;
    CDrawView::keyPressEvent(event);
    EndZoomWindowIfOver(before);
}

void CDesignView::EndZoomWindowIfOver(int modeBefore)
{
    // The drawing view turns a finished zoom window into box selection; here a drag with the
    // left button belongs to the grading picks again.
    if (modeBefore != MouseZoomWindow || MouseMode != MouseBoxSelect)
        return;
    MouseMode = MouseNone;
    SetPrompt("");
    SetToolCursor(ToolCursor, 0);
}

void CDesignView::OnLButtonUp(unsigned flags, CPoint point)
{
    const FloatPoint model = ClientModel(point);
    const int nest = HitNest(point);
    const int hit = HitGradePoint(point);
    if (nest >= 0 && nest != m_nCurNest) {
        std::snprintf(g_szCurPieceName, sizeof g_szCurPieceName, "%s", GetNest(nest).name.c_str());
        std::snprintf(g_szCurMaterial, sizeof g_szCurMaterial, "%s", GetNest(nest).material.c_str());
        Invalidate();
    }
    const int mode = g_nGradeMode;
    if (mode >= GRADE_PICK_CHECK_DIALOG && mode <= GRADE_PICK_CHECK_SEAMS) {
        if (m_pChecks && nest >= 0) {
            const FloatPoint shift = NestShift(GetNest(nest));
            m_pChecks->OnCheckPick(mode, m_nCheckStep, {model.x - shift.x, model.y - shift.y}, GetNest(nest).name,
                                   GetNest(nest).material);
        }
    } else if (mode == GRADE_PICK_MOVE_NEST) {
        if (m_nCurNest >= 0 && m_nCurNest < GetNestCount()) {
            if (m_moveLast.x != kNoPoint)
                DrawMovePreview();
            GradeNest& n = *m_nests[static_cast<size_t>(m_nCurNest)];
            const float dx = std::trunc(model.x - m_moveStart.x);
            const float dy = std::trunc(model.y - m_moveStart.y);
            n.left += dx;
            n.right += dx;
            n.top += dy;
            n.bottom += dy;
            n.minX += dx;
            n.maxX += dx;
            n.minY += dy;
            n.maxY += dy;
            RecomputeCellExtent();
        }
        g_nGradeMode = GRADE_PICK_NONE;
        SetToolCursor(m_nMoveSavedCursor, 0);
        Invalidate();
    } else if (g_pPointGradeDlg) {
        if (mode == GRADE_PICK_FIXED_LENGTH) {
            FixedLengthStep(point);
        } else if (IsPointPickMode(mode) || mode == GRADE_PICK_ALIGN) {
            // Alignment off every point aligns at the grain line (index -1).
            if (hit >= 0 || (mode == GRADE_PICK_ALIGN && nest >= 0)) {
                if (mode == GRADE_PICK_ALIGN) {
                    if (nest >= 0)
                        g_pPointGradeDlg->AlignAtPoint(hit, GetNest(nest).name, GetNest(nest).material);
                } else {
                    g_pPointGradeDlg->CopyFromPoint(mode, hit);
                }
                EndPickMode();
                if (nest >= 0)
                    m_nCurNest = nest;
            }
        } else if (mode == GRADE_PICK_NONE) {
            PointPickUp(point, hit);
            if (nest >= 0)
                m_nCurNest = nest;
        }
    } else if (g_pLineGradeDlg) {
        if (mode == GRADE_PICK_VERTICAL_LINE || mode == GRADE_PICK_HORIZONTAL_LINE) {
            AddLinePoint(flags, model);
        } else if (mode == GRADE_PICK_REFERENCE) {
            if (nest >= 0) {
                const GradeNest& n = GetNest(nest);
                const FloatPoint shift = NestShift(n);
                if (SetGroupReferencePoint(FindGroupIndex(n.name, n.material, &theGradingSpace),
                                           {model.x - shift.x, model.y - shift.y}, &theGradingSpace))
                    NoteGradingWorkChanged();
            }
            EndPickMode();
        } else if (mode == GRADE_PICK_NONE) {
            PickGradeLine(model, nest);
            if (nest >= 0)
                m_nCurNest = nest;
        }
    } else if (m_pTool) {
        m_pTool->OnClick(*this, flags, model);
    } else if (nest >= 0 && nest != m_nCurNest) {
        m_nCurNest = nest;
        Invalidate();
    }
    m_bDragging = false;
}

void CDesignView::EndPickMode()
{
    g_nGradeMode = GRADE_PICK_NONE;
    if (g_pPointGradeDlg)
        g_pPointGradeDlg->OnPickEnded();
    SetPrompt("");
    Invalidate();
}

// ---- The point box and plain clicks with the point grading dialog open ----

void CDesignView::PointPickUp(CPoint client, int hit)
{
    if (m_bDragShown)
        DrawDragRect();
    m_bDragShown = false;
    if (m_bDragging) {
        const FloatPoint p = ClientModel(client);
        m_dragRect.right = p.x;
        m_dragRect.bottom = p.y;
    }
    FloatRect r = m_dragRect;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.bottom > r.top)
        std::swap(r.bottom, r.top);
    const bool box = m_bDragging && r.right - r.left > 50.0f && r.top - r.bottom > 50.0f;
    // Every group with a nest loses its marks; a box marks the grading points inside it.
    int selected = 0;
    for (const auto& nestPtr : m_nests) {
        const GradeNest& n = *nestPtr;
        const FloatPoint shift = NestShift(n);
        for (CGradePointList::Position pos = theGradingSpace.points.GetHeadPosition(); pos;
             pos = CGradePointList::GetNext(pos)) {
            GradePointRecord& rec = *CGradePointList::GetRecord(pos);
            const auto key = CGradePointList::RecordKey(rec);
            if (key.first != n.name || key.second != n.material)
                continue;
            rec.selected = 0;
            if (!box || !rec.grading)
                continue;
            const float x = rec.x + shift.x, y = rec.y + shift.y;
            if (x > r.left && x < r.right && y > r.bottom && y < r.top) {
                rec.selected = 1;
                ++selected;
            }
        }
    }
    Invalidate();
    if (!box) {
        g_pPointGradeDlg->SetCurrentPoint(hit);
    } else if (selected == 1) {
        g_pPointGradeDlg->SetCurrentPoint(hit);
    } else if (selected > 1) {
        g_pPointGradeDlg->TakeSelection();
    }
}

// ---- Mode 1: the fixed-length end of the current point ----

void CDesignView::FixedLengthStep(CPoint client)
{
    const int current = g_pPointGradeDlg->GetCurrentPoint();
    GradePointRecord* r = current >= 0 ? theGradingSpace.points.GetAt(current) : nullptr;
    if (!r)
        return;
    const int hit = HitLinkEnd(client);
    if (r->kind == GradePointRecord::kNotchKind) {
        FixedLengthNotchStep(*r, hit);
        return;
    }
    if (r->linkCount < 2 || hit == kNoLinkEnd)
        return;
    const auto key = CGradePointList::RecordKey(*r);
    // The line clicked keeps the length from the end clicked (-2 its first, -3 its last); where
    // the point is a vertex of that line the vertex link stays beside the length's, so that link
    // 0 keeps the point's place and the vertex moves with the point.
    int link = -1;
    if (hit >= 2 || hit < -1)
        link = hit >= 2 ? hit - 1 : ~hit;
    else if ((hit == 1 && r->pointIndex[0] >= 0) || hit == -1)
        link = 0;
    if (link < 0 || !MarkFixedLength(*r, link, hit > 0 ? -2 : -3))
        return;
    RegradePartAllSizes(r->partIndex[link], key.first, key.second, &theGradingSpace);
    NoteGradingWorkChanged();
    UpdateNestFrames();
    EndPickMode();
}

void CDesignView::FixedLengthNotchStep(GradePointRecord& r, int n)
{
    const auto [name, material] = CGradePointList::RecordKey(r);
    CDrawCutPiece* base = FindBaseSizePiece(name, material, &theGradingSpace);
    if (!base)
        return;
    // The notch group among the links, else link 0; k is the notch's number in it.
    const int links = std::clamp(r.linkCount, 0, GradePointRecord::kMaxLinks);
    int link = 0;
    for (int i = 0; i < links; ++i) {
        const CDrawObj* part = GetPiecePart(base, r.partIndex[i], &theGradingSpace);
        if (part && (part->m_dwType & DOT_NOTCHES)) {
            link = i;
            break;
        }
    }
    const int partIndex = r.partIndex[link];
    const int k = r.pointIndex[link];
    CDrawObj* part = GetPiecePart(base, partIndex, &theGradingSpace);
    if (!part || !(part->m_dwType & DOT_NOTCHES))
        return;
    auto* notches = static_cast<CDrawNotches*>(part);
    const CDrawObj* line = notches->m_pElement;
    // A notch number outside the group's positions moves nothing.
    if (!line || !(line->m_dwType & DOT_LINEBASE) || n < 0 || n >= line->GetPointCount() || k < 0 ||
        k >= CDrawNotches::kMaxNotches)
        return;
    notches->m_afPosition.fill(0.0f);
    notches->UpdatePositions();
    const auto* baseLine = static_cast<const CDrawLineBase*>(line);
    const float offset =
        notches->m_afPosition[static_cast<size_t>(k)] - baseLine->LengthToXY(line->GetPointX(n), line->GetPointY(n), 1);
    for (const PieceSizeRecord& size : theGradingSpace.sizes) {
        // A size without a piece, or whose piece lacks the notch group or its line, is left out.
        CDrawCutPiece* piece = FindPieceOfSize(name, material, size.Name(), &theGradingSpace);
        CDrawObj* own = piece ? GetPiecePart(piece, partIndex, &theGradingSpace) : nullptr;
        if (!own || !(own->m_dwType & DOT_NOTCHES))
            continue;
        auto* group = static_cast<CDrawNotches*>(own);
        const CDrawObj* ownLine = group->m_pElement;
        if (!ownLine || !(ownLine->m_dwType & DOT_LINEBASE) || n >= ownLine->GetPointCount())
            continue;
        group->UpdatePositions();
        group->m_afPosition[static_cast<size_t>(k)] =
            static_cast<const CDrawLineBase*>(ownLine)->LengthToXY(ownLine->GetPointX(n), ownLine->GetPointY(n), 1) +
            offset;
        group->UpdateSpacings();
        group->BuildMarks(nullptr, nullptr, false);
        RebuildOnOutline(*piece);
    }
    NoteGradingWorkChanged();
    UpdateNestFrames();
    Invalidate();
    MouseMode = MouseNone;
}

// ---- Grading lines ----

void CDesignView::AddLinePoint(unsigned flags, FloatPoint model)
{
    FloatPoint p{std::trunc(model.x), std::trunc(model.y)};
    if ((flags & MK_SHIFT) && !m_linePoints.empty()) {
        // Square to the previous point: along whichever axis is nearer.
        const FloatPoint last = m_linePoints.back();
        if (std::fabs(p.x - last.x) >= std::fabs(p.y - last.y))
            p.y = last.y;
        else
            p.x = last.x;
    }
    m_linePoints.push_back(p);
    g_nLinePointCount = static_cast<int>(m_linePoints.size());
    m_lineEnd = {kNoPoint, kNoPoint};
    Invalidate();
}

void CDesignView::FinishGradeLine()
{
    if (m_linePoints.size() >= 2 && m_nCurNest >= 0 && m_nCurNest < GetNestCount()) {
        const GradeNest& n = GetNest(m_nCurNest);
        const int g = FindGroupIndex(n.name, n.material, &theGradingSpace);
        if (g >= 0) {
            const FloatPoint centre = GetGroupCentre(n.name, n.material, &theGradingSpace);
            const FloatPoint cell = n.CellCentre();
            auto line = std::make_unique<CDrawPoly>();
            auto back = [&](FloatPoint p) {
                return FloatPoint{p.x + std::trunc(centre.x - cell.x), p.y + std::trunc(centre.y - cell.y)};
            };
            for (size_t i = 1; i < m_linePoints.size(); ++i) {
                const FloatPoint a = back(m_linePoints[i - 1]), b = back(m_linePoints[i]);
                line->AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
            }
            const int kind = g_nGradeMode == GRADE_PICK_VERTICAL_LINE ? kGradeLineVertical : kGradeLineHorizontal;
            const int entry = AddGradeLineEntry(g, kind, std::move(line), &theGradingSpace);
            if (entry >= 0)
                NoteGradingWorkChanged();
            if (entry >= 0 && g_pLineGradeDlg)
                g_pLineGradeDlg->ShowGradeLine(n.name, n.material, entry);
        }
    }
    if (!m_linePoints.empty()) {
        m_linePoints.clear();
        m_lineEnd = {kNoPoint, kNoPoint};
        g_nLinePointCount = 0;
        Invalidate();
    } else {
        EndPickMode();
    }
}

void CDesignView::PickGradeLine(FloatPoint model, int nest)
{
    if (nest < 0 || !g_pLineGradeDlg)
        return;
    const GradeNest& n = GetNest(nest);
    const int g = FindGroupIndex(n.name, n.material, &theGradingSpace);
    if (g < 0)
        return;
    const FloatPoint shift = NestShift(n);
    const PieceGroupRecord& record = theGradingSpace.groups[static_cast<size_t>(g)];
    for (int e = 0; e < record.EntryCount(); ++e) {
        CDrawPoly* line = record.Line(e);
        float x = model.x - shift.x, y = model.y - shift.y;
        if (line && line->GetChildCount() > 0 && line->HitTest(&x, &y, 20.0f, DOT_LINEBASE)) {
            g_pLineGradeDlg->SetCurrentLine(n.name, n.material, e);
            Invalidate();
            return;
        }
    }
}

// ---- Right button ----

void CDesignView::OnRButtonUp(unsigned flags, CPoint point)
{
    const FloatPoint model = ClientModel(point);
    if (m_pTool && m_pTool->OnRightClick(*this, flags, model))
        return;
    if (MouseMode == MouseZoomWindow) {
        // The zoom window given up before its band.
        MouseMode = MouseBoxSelect;
        EndZoomWindowIfOver(MouseZoomWindow);
        return;
    }
    const int mode = g_nGradeMode;
    if ((mode == GRADE_PICK_CHECK_SEAMS || mode == GRADE_PICK_CHECK_DIALOG) && m_pChecks &&
        !m_pChecks->CanCloseGroup(mode, m_nCheckStep))
        return;
    if ((mode == GRADE_PICK_CHECK_SEAMS || mode == GRADE_PICK_CHECK_DIALOG) && m_nCheckStep == 0) {
        m_nCheckStep = 1;
        SetPrompt(mode == GRADE_PICK_CHECK_SEAMS ? "拼合检查    第二组线条 请选择第1条(右键结束)"
                                                 : "检查(刀口)    第二组线条 请选择第1条(右键结束)");
        return;
    }
    if ((mode == GRADE_PICK_CHECK_SEAMS || mode == GRADE_PICK_CHECK_DIALOG) && m_nCheckStep == 1) {
        m_nCheckStep = 0;
        if (m_pChecks)
            m_pChecks->OnCheckFinish(mode);
        EndPickMode();
        return;
    }
    if (mode == GRADE_PICK_VERTICAL_LINE || mode == GRADE_PICK_HORIZONTAL_LINE) {
        FinishGradeLine();
        return;
    }
    if (mode != GRADE_PICK_NONE) {
        if (mode == GRADE_PICK_MOVE_NEST)
            SetToolCursor(m_nMoveSavedCursor, 0);
        if (mode == GRADE_PICK_CHECK_NOTCHES)
            SetToolCursor(0, 0);
        m_nCheckStep = 0;
        EndPickMode();
        return;
    }
    const int nest = HitNest(point);
    if (nest >= 0) {
        m_nCurNest = nest;
        Invalidate();
        ShowNestMenu(point);
    }
}

void CDesignView::ShowNestMenu(CPoint client)
{
    CMenu menu;
    menu.AppendItem(ID_HIDE_NEST, "不显示裁片");
    menu.AppendSeparator();
    menu.AppendItem(ID_MOVE_NEST, "移动");
    menu.AppendItem(32931, "直立/水平");
    menu.AppendItem(ID_SHOW_KEY_POINTS, "显示关键点");
    menu.AppendSeparator();
    menu.AppendItem(32938, "修改曲线");
    menu.AppendSeparator();
    menu.AppendItem(32932, "删除裁片");
    menu.AppendItem(32944, "裁片分割");
    menu.AppendItem(ID_SHOW_GRADE_TRAILS, "推码线显示");
    menu.CheckItem(ID_SHOW_KEY_POINTS, m_bShowKeyPoints != 0);
    menu.CheckItem(ID_SHOW_GRADE_TRAILS, m_bShowGradeLines != 0);
    menu.CheckItem(32938, m_bModifyCurveOn != 0);
    const QPoint screen = viewport()->mapToGlobal(QPoint(client.x, client.y));
    const unsigned id = menu.Track(screen.x(), screen.y(), this);
    if (!id)
        return;
    // The choice goes along the frame's routing, as a menu command does.
    if (CMainFrame* frame = GetMainFrame())
        frame->OnCommand(id);
    else
        OnCmdMsg(id, nullptr);
}

// ---- Mouse move ----

void CDesignView::OnMouseMove(unsigned flags, CPoint point)
{
    CDrawView::OnMouseMove(flags, point);
    const FloatPoint model = ClientModel(point);
    const int mode = g_nGradeMode;
    const bool buttons = (flags & (MK_LBUTTON | MK_RBUTTON)) != 0;
    if (mode == GRADE_PICK_MOVE_NEST) {
        if (m_moveLast.x != kNoPoint)
            DrawMovePreview();
        m_moveLast = model;
        DrawMovePreview();
    } else if (g_pPointGradeDlg) {
        if (mode >= GRADE_PICK_COPY_X && mode <= GRADE_PICK_MIRROR_Y) {
            ShowHoverMark(point, !buttons);
        } else if (mode == GRADE_PICK_FIXED_LENGTH) {
            ShowHoverMark(point, !buttons && HitLinkEnd(point) != kNoLinkEnd);
        } else if (!g_pLineGradeDlg) {
            ShowHoverMark(point, !buttons);
            if ((flags & MK_LBUTTON) && m_bDragging)
                TrackDragRect(point);
        }
    }
    if (g_pLineGradeDlg && (mode == GRADE_PICK_VERTICAL_LINE || mode == GRADE_PICK_HORIZONTAL_LINE) &&
        !m_linePoints.empty()) {
        FloatPoint end{std::trunc(model.x), std::trunc(model.y)};
        if (flags & MK_SHIFT) {
            const FloatPoint last = m_linePoints.back();
            if (std::fabs(end.x - last.x) >= std::fabs(end.y - last.y))
                end.y = last.y;
            else
                end.x = last.x;
        }
        if (end.x != m_lineEnd.x || end.y != m_lineEnd.y) {
            if (m_bLineEndShown)
                DrawRubberBand();
            m_lineEnd = end;
            DrawRubberBand();
        }
    }
    if (!g_pPointGradeDlg && !g_pLineGradeDlg && !g_pEqualGradeDlg && m_pTool)
        m_pTool->OnMove(*this, flags, model);
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowCursorPosition(InDisplayUnit(model.x), InDisplayUnit(model.y));
}

void CDesignView::ShowHoverMark(CPoint client, bool show)
{
    // The point a click there would take.
    FloatPoint found{kNoPoint, kNoPoint};
    int point = -1;
    if (show) {
        FloatPoint v;
        point = NearestGradePoint(client, &v);
        // The mark is kept in logical units (view units less the large-extent offset).
        if (point >= 0)
            found = {v.x - static_cast<float>(LargeExtentOffset.x), v.y - static_cast<float>(LargeExtentOffset.y)};
    }
    if (found.x == m_hoverMark.x && found.y == m_hoverMark.y) {
        m_nHoverPoint = point;
        return;
    }
    if (m_hoverMark.x != kNoPoint)
        DrawHoverCircle(m_hoverMark);
    // (A repaint due, made as the old circle is erased, clears the mark: the new one is set after.)
    m_hoverMark = found;
    m_nHoverPoint = point;
    if (m_hoverMark.x != kNoPoint)
        DrawHoverCircle(m_hoverMark);
}

void CDesignView::DrawHoverCircle(FloatPoint logical)
{
    CDC* dc = GetDC();
    CPen pen(PS_SOLID, 1, BackgroundColor ^ 0x000000FF);
    CPen* before = dc->SelectObject(&pen);
    CBrush* brushBefore = dc->SelectObject(&HollowBrush);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    const int x = static_cast<int>(logical.x), y = static_cast<int>(logical.y);
    dc->Ellipse(x - 18, y + 18, x + 18, y - 18);
    dc->SetROP2(rop);
    dc->SelectObject(brushBefore);
    dc->SelectObject(before);
    ReleaseDC(dc);
}

void CDesignView::TrackDragRect(CPoint client)
{
    if (m_bDragShown)
        DrawDragRect();
    const FloatPoint p = ClientModel(client);
    m_dragRect.right = p.x;
    m_dragRect.bottom = p.y;
    DrawDragRect();
}

void CDesignView::DrawDragRect()
{
    CDC* dc = GetDC();
    CPen red(PS_SOLID, 1, 0x000000FF);
    CPen* before = dc->SelectObject(&red);
    CBrush* brushBefore = dc->SelectObject(&HollowBrush);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    FloatRect r = m_dragRect;
    ModelRectToLogicalF(&r);
    ClampedRectangle(dc, r);
    dc->SetROP2(rop);
    dc->SelectObject(brushBefore);
    dc->SelectObject(before);
    ReleaseDC(dc);
    m_bDragShown = !m_bDragShown;
}

void CDesignView::DrawMovePreview()
{
    if (m_nCurNest < 0 || m_nCurNest >= GetNestCount() || m_moveLast.x == kNoPoint)
        return;
    const GradeNest& n = GetNest(m_nCurNest);
    const float dx = m_moveLast.x - m_moveStart.x, dy = m_moveLast.y - m_moveStart.y;
    CDC* dc = GetDC();
    CPen dotted(PS_DOT, 1, 0x00646400);
    CPen* before = dc->SelectObject(&dotted);
    CBrush* brushBefore = dc->SelectObject(&HollowBrush);
    const int rop = dc->SetROP2(R2_NOT);
    FloatRect r{n.minX + dx, n.maxY + dy, n.maxX + dx, n.minY + dy};
    ModelRectToLogicalF(&r);
    ClampedRectangle(dc, r);
    dc->SetROP2(rop);
    dc->SelectObject(brushBefore);
    dc->SelectObject(before);
    ReleaseDC(dc);
}

void CDesignView::DrawRubberBand()
{
    if (m_linePoints.empty() || m_lineEnd.x == kNoPoint)
        return;
    CDC* dc = GetDC();
    CPen pen(PS_SOLID, 1, PenColor);
    CPen* before = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    DrawModelLine(dc, m_linePoints.back(), m_lineEnd);
    dc->SetROP2(rop);
    dc->SelectObject(before);
    ReleaseDC(dc);
    m_bLineEndShown = !m_bLineEndShown;
}

// ---- Box selection of the document's objects ----

void CDesignView::OnPointClick(CPoint point)
{
    OnLButtonUp(MK_LBUTTON, point);
}

void CDesignView::OnBoxSelect(CRect box)
{
    CPatternData* data = GetDocumentData();
    if (!data)
        return;
    // The band went from right to left: only what lies wholly inside it; else what touches it.
    const bool inside = box.left > box.right || box.bottom > box.top;
    CRect n = box;
    n.NormalizeRect();
    const CDrawRect rect(static_cast<float>(n.left), static_cast<float>(n.top), static_cast<float>(n.right),
                         static_cast<float>(n.bottom));
    CDC* dc = GetDC();
    CPen pen(PS_SOLID, 1, BackgroundColor ^ PenColor ^ 0xFF);
    CPen* before = dc->SelectObject(&pen);
    CBrush* brushBefore = dc->SelectObject(&HollowBrush);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    for (int i = 0; i < data->GetObjectCount(); ++i) {
        CDrawObj* e = data->GetObjectAt(i);
        if (!e || (e->m_dwState & DOS_SELECTED))
            continue;
        const int where = rect.ClassifyEntity(e);
        if (inside ? where != 1 : where < 0)
            continue;
        e->Select(true);
        DrawObject(e, dc, PaintWithCurrentPen);
    }
    dc->SetROP2(rop);
    dc->SelectObject(brushBefore);
    dc->SelectObject(before);
    ReleaseDC(dc);
}
