// The pattern view's linked matching check 连动对合检查 (32968).
//
// The user picks a base line on the moving piece A and one on the docking piece B, then a start
// and a stop point on each. A copy of A is laid start on start, the two lines touching there,
// and timer 1 walks it along B's line: every tick both current points advance 2.0 mm along their
// own lines and the copy is moved and turned so that its line keeps touching B's at the current
// points. When one side stands on its stop, the next tick ends the walk and shows the walked
// lengths (or, when both lines carry notches, the notch check table). The walk can be paused,
// stepped by hand with the mouse, cut short with its result, or left. The document does not
// change (but for what the notch check table writes back) and no undo step is recorded.
//
// The run's record is the document's index array of 12 entries: [0] A's index in the document,
// [1] A's base line within A, [2] B's index, [3] B's base line within B, then as float bits
// [4] sA, [5] sB (start positions: lengths along the lines from their first points), [6] eA,
// [7] eB (stops), [8] and [9] the tangent directions at the current points, [10] pA and [11] pB
// (current positions). From step 6 on the pick stack holds, bottom to top, the start on A, the
// start on B, the stop on A, the stop on B and the moving copy.
#include "base/BaseHelpers.h"
#include "view/DesignView.h"

#include "GridCtrl.h"
#include "PopupMenu.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "dialogs/LengthCheckDlg.h"
#include "dialogs/NotchCheckDlg.h"
#include "document/CmdUI.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "tools/CheckPicking.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace linkedcheck {
namespace {

constexpr unsigned kCommand = CDesignView::kLinkedMatchCommand;
constexpr int kRecord = 12;
constexpr int kWalkStep = 6;
constexpr float kStepLength = 2.0f;
// A mouse movement longer than this (client pixels) only moves the manual anchor.
constexpr double kManualJump = 10.0;

using checkpicking::AsLine;
using checkpicking::AsPiece;
using toolhelpers::LoadFloat;
using toolhelpers::StoreFloat;

// Entry line of the piece at entry piece of the record (numbered first).
CDrawLineBase* RecordLine(CPatternData* doc, const int* entries, int piece, int line)
{
    CDrawPiece* p = entries ? AsPiece(doc->GetObjectAt(entries[piece])) : nullptr;
    if (!p)
        return nullptr;
    p->NumberParts();
    return AsLine(p->GetEntity(entries[line]));
}

// The walk's directions: dA +1 when A's stop lies after its start (or on it), else -1; dB the
// same for a pair that runs the same way, the other way for an opposite pair (also when a start
// equals its stop).
struct Directions {
    float dA;
    float dB;
    bool opposite;
};

Directions WalkDirections(const int* e)
{
    const float sA = LoadFloat(e, 4), sB = LoadFloat(e, 5), eA = LoadFloat(e, 6), eB = LoadFloat(e, 7);
    const bool same = (sA > eA && sB > eB) || (sA < eA && sB < eB);
    const float dA = sA > eA ? -1.0f : 1.0f;
    return {dA, same ? dA : -dA, !same};
}

// Stops both positions at their stops: what one side overshoots is taken from both, so that the
// two always advance by the same length.
void ClampAtStops(float& pA, float& pB, float eA, float eB, const Directions& d)
{
    const float overA = (pA - eA) * d.dA;
    if (overA > 0.0f) {
        pA = eA;
        pB -= overA * d.dB;
    }
    const float overB = (pB - eB) * d.dB;
    if (overB > 0.0f) {
        pB = eB;
        pA -= overB * d.dA;
    }
}

// The point of the line at length pos from its first point; false when it has none.
bool PointAlong(const CDrawLineBase* line, float pos, CDrawPoint& out)
{
    CPointList points;
    if (!line || !line->PointsAtDistance(pos, &points, nullptr) || points.IsEmpty())
        return false;
    return out.SetPoint(0, points[0].x, points[0].y);
}

} // namespace
} // namespace linkedcheck

namespace lk = linkedcheck;

void CDesignView::DrawLinkedWithRop(CDrawObj* e, int rop)
{
    DrawWithRop(e, rop);
}

void CDesignView::ToolLinkedMatchCheck(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = lk::kCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    // A picked piece that left the document ends the check; the others are found again.
    if (!FindCheckPieces(step)) {
        KillTimer(TOOL_TIMER_LINKED_CHECK);
        EndTool();
        return;
    }
    if (!(kind & 0x1u)) {
        if (!(kind & 0x2u))
            return;
        if (step == 0) {
            EndTool();
        } else if (step < lk::kWalkStep) {
            RestartTool();
        } else {
            // The walk pauses and the menu offers the result, the manual mode, the walk again and
            // the way out.
            KillTimer(TOOL_TIMER_LINKED_CHECK);
            CMenu menu;
            if (LoadPopupMenu(kLinkedMatchMenu, menu))
                TrackViewMenu(menu, ClientOf(x, y));
        }
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const float tol = 5.0f / Scale;
    int* e = doc->GetIndexArray();
    if (step >= 1 && (!e || doc->GetIndexCount() < lk::kRecord))
        return;
    switch (step) {
    case 0: {
        const checkpicking::BasePick first = checkpicking::PickBaseLine(doc, x, y, tol);
        if (!first.base)
            return;
        MarkPickedEntity(first.base);
        CDrawObj* picked = first.piece;
        doc->AddToSelection(&picked, 1, true, false);
        if (int* started = checkpicking::StartCheckRecord(doc, lk::kRecord, first))
            KeepPiece(&started[0], first.piece, 0);
        SetToolStep(cmd, 1);
        return;
    }
    case 1: {
        const checkpicking::BasePick second = checkpicking::PickSecondBaseLine(doc, e, x, y, tol);
        if (!second.base)
            return;
        MarkPickedEntity(second.base);
        checkpicking::KeepSecondBase(e, second);
        KeepPiece(&e[2], second.piece, 1);
        doc->EmptySelection();
        SetToolStep(cmd, 2);
        SetToolCursor(2, 0);
        return;
    }
    case lk::kWalkStep:
        // A left click pauses the walk and resumes it; in the manual mode it only stops the timer.
        if (!KillTimer(TOOL_TIMER_LINKED_CHECK) && !ManualScroll)
            SetTimer(TOOL_TIMER_LINKED_CHECK, kLinkedCheckPeriod);
        return;
    default:
        break;
    }
    if (step > 5)
        return;

    // Steps 2 to 5: a point on A's base line (steps 2 and 4) or on B's (3 and 5).
    const bool onA = step == 2 || step == 4;
    CDrawLineBase* line = lk::RecordLine(doc, e, onA ? 0 : 2, onA ? 1 : 3);
    if (!line)
        return;
    float hx = x, hy = y;
    if (!line->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
        return;
    float px = x, py = y;
    line->PlacePointOn(&px, &py);
    if (!std::isfinite(px) || !std::isfinite(py))
        return;
    const float pos = line->LengthToXY(px, py, 1);
    if (!std::isfinite(pos) || pos < 0.0f)
        return;
    auto point = std::make_unique<CDrawPoint>(px, py);
    switch (step) {
    case 2:
    case 3:
        lk::StoreFloat(e, step == 2 ? 4 : 5, pos);
        lk::StoreFloat(e, step == 2 ? 8 : 9, line->GetAngle(nullptr, point.get()));
        doc->PushPicked(point.release(), cmd);
        SetToolStep(cmd, step + 1);
        return;
    case 4:
        lk::StoreFloat(e, 6, pos);
        doc->PushPicked(point.release(), cmd);
        SetToolStep(cmd, 5);
        return;
    default:
        break;
    }

    // Step 5: the stop on B; the copy is laid and the walk starts.
    CDrawPiece* moving = lk::AsPiece(doc->GetObjectAt(e[0]));
    if (!moving)
        return;
    std::unique_ptr<CDrawObj> copy(CloneObject(moving));
    if (!copy)
        return;
    lk::StoreFloat(e, 7, pos);
    lk::StoreFloat(e, 10, lk::LoadFloat(e, 4));
    lk::StoreFloat(e, 11, lk::LoadFloat(e, 5));
    SetToolStep(cmd, lk::kWalkStep);
    std::unique_ptr<CDrawObj> stopA(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> startB(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> startA(doc->PopPicked(cmd));
    if (!stopA || !startB || !startA) {
        EndTool();
        return;
    }
    const lk::Directions d = lk::WalkDirections(e);
    const float sax = startA->GetPointX(0), say = startA->GetPointY(0);
    const float sbx = startB->GetPointX(0), sby = startB->GetPointY(0);
    copy->Offset(sbx - sax, sby - say);
    copy->Rotate(sbx, sby, lk::LoadFloat(e, 9) - lk::LoadFloat(e, 8) + (d.opposite ? kPi : 0.0f));
    DrawLinkedWithRop(copy.get(), R2_NOTXORPEN);
    doc->PushPicked(startA.release(), cmd);
    doc->PushPicked(startB.release(), cmd);
    doc->PushPicked(stopA.release(), cmd);
    doc->PushPicked(point.release(), cmd);
    doc->PushPicked(copy.release(), cmd);
    SetTimer(TOOL_TIMER_LINKED_CHECK, kLinkedCheckPeriod);
}

bool CDesignView::PlaceLinkedCopy(CDrawObj* copy)
{
    int* e = m_pDocument->GetIndexArray();
    CDrawPiece* k = lk::AsPiece(copy);
    if (!e || !k)
        return false;
    k->NumberParts();
    CDrawLineBase* lineK = lk::AsLine(k->GetEntity(e[1]));
    CDrawLineBase* lineB = lk::RecordLine(m_pDocument, e, 2, 3);
    CDrawPoint p(0.0f, 0.0f), q(0.0f, 0.0f);
    if (!lk::PointAlong(lineK, lk::LoadFloat(e, 10), p) || !lk::PointAlong(lineB, lk::LoadFloat(e, 11), q))
        return false;
    const float a8 = lineK->GetAngle(nullptr, &p), a9 = lineB->GetAngle(nullptr, &q);
    lk::StoreFloat(e, 8, a8);
    lk::StoreFloat(e, 9, a9);
    const float qx = q.GetPointX(0), qy = q.GetPointY(0);
    copy->Offset(qx - p.GetPointX(0), qy - p.GetPointY(0));
    copy->Rotate(qx, qy, a9 - a8 + (lk::WalkDirections(e).opposite ? kPi : 0.0f));
    return true;
}

void CDesignView::LinkedMatchTick()
{
    constexpr unsigned cmd = lk::kCommand;
    CDesignDoc* doc = m_pDocument;
    int* e = doc->GetIndexArray();
    if (!e || doc->GetIndexCount() < lk::kRecord || !doc->TopPicked(cmd)) {
        KillTimer(TOOL_TIMER_LINKED_CHECK);
        return;
    }
    if (!FindCheckPieces(doc->GetStep(cmd))) {
        KillTimer(TOOL_TIMER_LINKED_CHECK);
        EndTool();
        return;
    }
    std::unique_ptr<CDrawObj> copy(doc->PopPicked(cmd));
    DrawLinkedWithRop(copy.get(), R2_NOTXORPEN);
    float pA = lk::LoadFloat(e, 10), pB = lk::LoadFloat(e, 11);
    const float eA = lk::LoadFloat(e, 6), eB = lk::LoadFloat(e, 7);
    // A side that stood on its stop at the previous tick (the clamp sets it exactly) ends the walk:
    // the last frame stays on the screen for one period.
    if (pA == eA || pB == eB) {
        KillTimer(TOOL_TIMER_LINKED_CHECK);
        copy.reset();
        FinishLinkedMatch(true, false);
        return;
    }
    const lk::Directions d = lk::WalkDirections(e);
    pA += lk::kStepLength * d.dA;
    pB += lk::kStepLength * d.dB;
    lk::ClampAtStops(pA, pB, eA, eB, d);
    lk::StoreFloat(e, 10, pA);
    lk::StoreFloat(e, 11, pB);
    // A copy that cannot be placed stays where it stood and is drawn there again: the copy on the
    // pick stack is always the one on the screen, so the next erase takes it away.
    PlaceLinkedCopy(copy.get());
    DrawLinkedWithRop(copy.get(), R2_NOTXORPEN);
    doc->PushPicked(copy.release(), cmd);
    SnapMarkerShown = 0;
}

void CDesignView::ManualMatchStep(int x, int y)
{
    constexpr unsigned cmd = lk::kCommand;
    CDesignDoc* doc = m_pDocument;
    int* e = doc->GetIndexArray();
    std::unique_ptr<CDrawObj> copy(doc->PopPicked(cmd));
    if (!copy || !e || doc->GetIndexCount() < lk::kRecord) {
        EndTool();
        return;
    }
    if (CDrawPiece* k = lk::AsPiece(copy.get()))
        k->NumberParts();
    DrawLinkedWithRop(copy.get(), R2_NOTXORPEN);
    const double d = std::hypot(double(x) - ManualAnchor.x, double(y) - ManualAnchor.y);
    if (d > lk::kManualJump) {
        // A fast movement does not step.
        ManualAnchor = CPoint(x, y);
        DrawLinkedWithRop(copy.get(), R2_NOTXORPEN);
        doc->PushPicked(copy.release(), cmd);
        return;
    }
    const float sense = (x < ManualAnchor.x || d == 0.0) ? -1.0f : 1.0f;
    const lk::Directions dir = lk::WalkDirections(e);
    float pA = lk::LoadFloat(e, 10) + sense * lk::kStepLength * dir.dA;
    float pB = lk::LoadFloat(e, 11) + sense * lk::kStepLength * dir.dB;
    lk::ClampAtStops(pA, pB, lk::LoadFloat(e, 6), lk::LoadFloat(e, 7), dir);
    // Stepping back may pass the start of a line: a position stays within its line, as a
    // negative length would be taken from the line's other end.
    CDrawPiece* k = lk::AsPiece(copy.get());
    CDrawLineBase* lineK = k ? lk::AsLine(k->GetEntity(e[1])) : nullptr;
    CDrawLineBase* lineB = lk::RecordLine(doc, e, 2, 3);
    if (lineK)
        pA = std::clamp(pA, 0.0f, lineK->GetLength(nullptr, true));
    if (lineB)
        pB = std::clamp(pB, 0.0f, lineB->GetLength(nullptr, true));
    lk::StoreFloat(e, 10, pA);
    lk::StoreFloat(e, 11, pB);
    if (!PlaceLinkedCopy(copy.get())) {
        doc->PushPicked(copy.release(), cmd);
        EndTool();
        return;
    }
    DrawLinkedWithRop(copy.get(), R2_NOTXORPEN);
    ManualAnchor = CPoint(x, y);
    doc->PushPicked(copy.release(), cmd);
}

void CDesignView::ShowLinkedMatchResult(CDrawObj* startA, CDrawObj* startB, CDrawObj* stopA, CDrawObj* stopB)
{
    CDesignDoc* doc = m_pDocument;
    const int* e = doc->GetIndexArray();
    if (!e || doc->GetIndexCount() < lk::kRecord)
        return;
    CDrawPiece* a = lk::AsPiece(doc->GetObjectAt(e[0]));
    CDrawPiece* b = lk::AsPiece(doc->GetObjectAt(e[2]));
    CDrawLineBase* lineA = lk::RecordLine(doc, e, 0, 1);
    CDrawLineBase* lineB = lk::RecordLine(doc, e, 2, 3);
    if (!a || !b || !lineA || !lineB)
        return;
    const int reverseA = lineA->GetLength(stopA, true) < lineA->GetLength(startA, true) ? 1 : 0;
    const int reverseB = lineB->GetLength(stopB, true) < lineB->GetLength(startB, true) ? 1 : 0;

    // The notch groups of the two lines, when both carry one.
    auto notchesOf = [](CDrawPiece* piece, CDrawObj* line) -> CDrawNotches* {
        const int at = piece->FindRelation(line, PRT_NOTCH, 0);
        if (at < 0 || !piece->m_pRelations)
            return nullptr;
        CDrawObj *first = nullptr, *second = nullptr;
        int type = 0;
        CRelationInfo* extra = nullptr;
        piece->m_pRelations->GetAt(at, &first, &second, &type, &extra);
        return dynamic_cast<CDrawNotches*>(first == line ? second : first);
    };
    CDrawNotches* notchesA = notchesOf(a, lineA);
    CDrawNotches* notchesB = notchesOf(b, lineB);
    if (notchesA && notchesB) {
        CNotchCheckDlg dlg(this, notchesA, notchesB, reverseA, reverseB, doc->m_nUnit, doc);
        dlg.DoModal();
        return;
    }
    const float factor = CheckUnitFactor(doc->m_nUnit);
    const float l1 = std::fabs(lk::LoadFloat(e, 6) - lk::LoadFloat(e, 4)) * factor;
    const float l2 = std::fabs(lk::LoadFloat(e, 7) - lk::LoadFloat(e, 5)) * factor;
    CLengthCheckDlg dlg(this);
    CGridCtrl& grid = *dlg.m_pGrid;
    grid.SetNumRows(2);
    for (int col = 1; col <= 3; ++col)
        grid.SetCellKind(1, col, GCK_REAL);
    grid.SetCellEditable(1, 3, false);
    grid.SetCellReal(1, 1, l1);
    grid.SetCellReal(1, 2, l2);
    grid.SetCellReal(1, 3, l1 - l2);
    dlg.DoModal();
}

void CDesignView::FinishLinkedMatch(bool showResult, bool copyOnScreen)
{
    constexpr unsigned cmd = lk::kCommand;
    CDesignDoc* doc = m_pDocument;
    if (copyOnScreen) {
        std::unique_ptr<CDrawObj> copy(doc->PopPicked(cmd));
        DrawLinkedWithRop(copy.get(), R2_NOTXORPEN);
    }
    std::unique_ptr<CDrawObj> stopB(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> stopA(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> startB(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> startA(doc->PopPicked(cmd));
    if (showResult && stopB && stopA && startB && startA)
        ShowLinkedMatchResult(startA.get(), startB.get(), stopA.get(), stopB.get());
    Invalidate(true);
    // The dialog may have ended the check already (another tool chosen meanwhile).
    if (CurrentCommand == cmd)
        EndTool();
}

// ---- The commands of the walk's menu ----

bool CDesignView::OnLinkedMatchCmdMsg(unsigned id, CCmdUI* ui)
{
    if (id < kMatchShowList || id > kMatchExit)
        return false;
    const bool walking = CurrentCommand == lk::kCommand && m_pDocument->GetStep(lk::kCommand) == lk::kWalkStep;
    if (ui) {
        ui->Enable(walking);
        return true;
    }
    if (!walking)
        return true;
    if (!FindCheckPieces(lk::kWalkStep)) {
        KillTimer(TOOL_TIMER_LINKED_CHECK);
        EndTool();
        return true;
    }
    switch (id) {
    case kMatchShowList:
        OnMatchShowList();
        break;
    case kMatchManualScroll:
        OnMatchManualScroll();
        break;
    case kMatchContinue:
        OnMatchContinue();
        break;
    default:
        OnMatchExit();
        break;
    }
    return true;
}

void CDesignView::OnMatchShowList()
{
    KillTimer(TOOL_TIMER_LINKED_CHECK);
    FinishLinkedMatch(true, true);
}

void CDesignView::OnMatchManualScroll()
{
    ManualScroll = 1;
    KillTimer(TOOL_TIMER_LINKED_CHECK);
}

void CDesignView::OnMatchContinue()
{
    SetTimer(TOOL_TIMER_LINKED_CHECK, kLinkedCheckPeriod);
}

void CDesignView::OnMatchExit()
{
    KillTimer(TOOL_TIMER_LINKED_CHECK);
    EndTool();
}
