// The pattern view's seam corner and seam step tools: 加切角 (32942) shapes the seam allowance at
// corners of a pattern piece's outline, 段差生成 (32944) puts a step into the seam allowance of one
// outline element. Neither has a preview.
//
// Both keep the document's piece untouched while the user picks and answers: the picks are the
// document's own elements (the selection and the index array hold them), and only when a change
// is applied is the piece copied, the copy edited and put in the piece's place, one undo step. A
// change that leaves the copy as it was records nothing.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "dialogs/CornerStyleDlg.h"
#include "dialogs/SeamStepDlg.h"
#include "factory/EntityFactory.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceWorkCopy.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned kSeamCornerCmd = CDesignView::kCornerCutCommand;

// The factors that take a value typed in the display unit back to millimetres (mm, cm, inch, 市寸).
constexpr float kSeamStepToMm[] = {1.0f, 10.0f, 25.4f, 33.333f};

bool SeamPickFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// 1 when (x, y) lies strictly nearer the element's last point than its first, else 0.
int SeamPickEndFlag(const CDrawObj* element, float x, float y)
{
    const FloatPoint p{x, y};
    return Dist(p, Last(element)) < Dist(p, First(element)) ? 1 : 0;
}

// The pattern piece itself (not a member) under a model point; null when there is none.
CDrawPiece* SeamPieceAt(CDesignDoc* doc, float x, float y, float tol)
{
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
    return hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
}

int SeamLineCount(const CDrawPiece* piece)
{
    return piece->GetEntityCount(CDrawPiece::PART_SEAM);
}

// A working copy of the document's piece; null when it cannot be made.
std::unique_ptr<CDrawPiece> SeamWorkCopy(CDrawPiece* piece)
{
    return std::unique_ptr<CDrawPiece>(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
}

CPieceBar* SeamPieceBar()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->m_wndPieceBar : nullptr;
}

// The piece bar's cut piece follows the changed piece.
void SeamUpdateCutPiece(CPieceBar* bar, CDrawPiece* piece)
{
    if (bar)
        bar->UpdateCutPiece(piece->m_strName, piece->m_strMaterial, piece->m_strSize, piece);
}

} // namespace

CDrawObj* CDesignView::SeamOutlineElementAt(CDrawPiece* piece, float x, float y)
{
    CDrawObj* member = m_pDocument->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, 5.0f / Scale);
    if (!member || !piece)
        return nullptr;
    if (piece->IsOutlineElement(member))
        return member;
    // A member of an outline chain stands for its chain.
    int outlineIndex = -1, childIndex = -1;
    if (piece->FindInOutline(member, &outlineIndex, &childIndex))
        return piece->GetOutlineElement(outlineIndex);
    return nullptr;
}

void CDesignView::MarkSeamPick(CDrawPiece* piece, CDrawObj* element)
{
    CDC* dc = GetDC();
    DrawVertexMarks(dc, piece, 1);
    ReleaseDC(dc);
    MarkPickedEntity(element);
}

// ---- 加切角 ----

void CDesignView::ToolCornerCut(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kSeamCornerCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    const int selected = doc->GetSelectionCount();

    if (kind & 0x1u) {
        if (!SeamPickFinite(x, y))
            return;
        // The parallel-line corner asks for a reference edge, but no corner is built from one.
        if (step == 3) {
            EndTool();
            return;
        }
        if (selected == 0) {
            CDrawPiece* piece = SeamPieceAt(doc, x, y, 5.0f / Scale);
            CDrawObj* element = SeamOutlineElementAt(piece, x, y);
            if (!element)
                return;
            if (!doc->AllocIndexArray(1))
                return;
            doc->GetIndexArray()[0] = SeamPickEndFlag(element, x, y);
            MarkSeamPick(piece, element);
            CDrawObj* picks[2] = {piece, element};
            doc->AddToSelection(picks, 2, false, false);
            doc->SetStep(1, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
            return;
        }
        if (selected >= 2) {
            auto* piece = dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0));
            CDrawObj* element = SeamOutlineElementAt(piece, x, y);
            if (!element)
                return;
            // The flags so far, and this one after them.
            std::vector<int> flags(doc->GetIndexArray(), doc->GetIndexArray() + doc->GetIndexCount());
            flags.push_back(SeamPickEndFlag(element, x, y));
            if (!doc->AllocIndexArray(static_cast<int>(flags.size())))
                return;
            std::copy(flags.begin(), flags.end(), doc->GetIndexArray());
            MarkSeamPick(piece, element);
            doc->AddToSelection(&element, 1, false, false);
            doc->SetStep(2, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
            return;
        }
        EndTool();
        return;
    }
    if (kind & 0x2u) {
        if (selected >= 3)
            ExtendPickedCorners();
        else if (selected == 2)
            ShapePickedCorner();
        else
            EndTool();
        return;
    }
    EndTool();
}

void CDesignView::ExtendPickedCorners()
{
    CDesignDoc* doc = m_pDocument;
    auto* piece = dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0));
    std::unique_ptr<CDrawPiece> copy = piece ? SeamWorkCopy(piece) : nullptr;
    const int picks = doc->GetSelectionCount() - 1;
    if (!copy || doc->GetIndexCount() != picks) {
        EndTool();
        return;
    }
    std::vector<CDrawObj*> elements;
    std::vector<int> sides;
    for (int i = 0; i < picks; ++i) {
        if (CDrawObj* e = piece_work_copy::Counterpart(*piece, *copy, doc->GetSelectedAt(i + 1))) {
            elements.push_back(e);
            sides.push_back(doc->GetIndexArray()[i]);
        }
    }
    const std::vector<uint8_t> before = toolhelpers::SavedRecord(*copy);
    const int seamLinesBefore = SeamLineCount(copy.get());
    copy->SetExtendedCorners(elements.data(), sides.data(), static_cast<int>(elements.size()));
    if (toolhelpers::SavedRecord(*copy) != before && doc->ReplaceObject(piece, copy.get())) {
        CDrawPiece* changed = copy.release();
        CPieceBar* bar = SeamPieceBar();
        if (bar)
            bar->SyncEdgeGroup(elements.data(), sides.data(), static_cast<int>(elements.size()), changed);
        changed->NumberParts();
        if (bar && SeamLineCount(changed) > 0)
            bar->SyncRecompute(static_cast<float>(changed->GetEntityCount(CDrawPiece::PART_OUTLINE)),
                               static_cast<float>(SeamLineCount(changed) - seamLinesBefore), changed);
        SeamUpdateCutPiece(bar, changed);
    }
    EndTool();
}

void CDesignView::ShapePickedCorner()
{
    constexpr unsigned cmd = kSeamCornerCmd;
    CDesignDoc* doc = m_pDocument;
    CCornerStyleDlg dlg(SCK_EXTENDED, 0.0f, 2.0f, 2.0f, 2.0f, nullptr);
    if (dlg.DoModal() != IDOK) {
        EndTool();
        return;
    }
    if (dlg.m_nKind == SCK_PARALLEL) {
        // The piece and the pick stay chosen while the reference edge is asked for.
        doc->SetStep(3, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
        return;
    }
    auto* piece = dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0));
    std::unique_ptr<CDrawPiece> copy = piece ? SeamWorkCopy(piece) : nullptr;
    CDrawObj* element = copy ? piece_work_copy::Counterpart(*piece, *copy, doc->GetSelectedAt(1)) : nullptr;
    if (!element || doc->GetIndexCount() < 1 || dlg.m_nKind < 0) {
        EndTool();
        return;
    }
    const int side = doc->GetIndexArray()[0];
    const float angle = static_cast<float>(dlg.m_fAngle * std::numbers::pi / 180.0);
    const std::vector<uint8_t> before = toolhelpers::SavedRecord(*copy);
    const int seamLinesBefore = SeamLineCount(copy.get());
    copy->SetSeamCorner(element, dlg.m_nKind, side, 0, angle, dlg.m_fRadius, dlg.m_fCut1, dlg.m_fCut2);
    if (toolhelpers::SavedRecord(*copy) != before && doc->ReplaceObject(piece, copy.get())) {
        CDrawPiece* changed = copy.release();
        CPieceBar* bar = SeamPieceBar();
        const float values[7] = {static_cast<float>(dlg.m_nKind),
                                 static_cast<float>(side),
                                 0.0f,
                                 angle,
                                 dlg.m_fRadius,
                                 dlg.m_fCut1,
                                 dlg.m_fCut2};
        if (bar)
            bar->SyncCornerCut(element, values, changed);
        SeamUpdateCutPiece(bar, changed);
        changed->NumberParts();
        if (bar && SeamLineCount(changed) > 0)
            bar->SyncRecompute(static_cast<float>(changed->GetEntityCount(CDrawPiece::PART_OUTLINE)),
                               static_cast<float>(SeamLineCount(changed) - seamLinesBefore), changed);
    }
    EndTool();
}

// ---- 段差生成 ----

void CDesignView::ToolSeamStep(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!SeamPickFinite(x, y))
        return;
    CDrawPiece* piece = SeamPieceAt(doc, x, y, 5.0f / Scale);
    CDrawObj* element = SeamOutlineElementAt(piece, x, y);
    if (!element)
        return;
    MarkSeamPick(piece, element);
    const int fromEnd = SeamPickEndFlag(element, x, y);
    const float length = piece->GetMeasuredLength(element);

    // The display unit: shown by its factor, typed values back by their own; a unit that names
    // none shows nothing and takes millimetres.
    const int unit = doc->m_nUnit;
    const bool knownUnit = unit >= 0 && unit <= 3;
    const float shown = knownUnit ? DisplayFactor() : 0.0f;
    const float back = knownUnit ? kSeamStepToMm[unit] : 1.0f;

    CSeamStepDlg dlg(nullptr);
    if (const int row = piece->FindRelation(element, PRT_SEAM_LINE); row >= 0 && piece->m_pRelations) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        CRelationInfo* info = nullptr;
        piece->m_pRelations->GetAt(row, &a, &b, &type, &info);
        const auto lineKind = info ? static_cast<uint32_t>(info->m_values[0]) : 0u;
        if (info && info->m_values[0] >= 1) {
            dlg.m_nKind = (lineKind & SLK_STEP_PERPENDICULAR) ? 0
                          : (lineKind & SLK_STEP_VERTICAL)    ? 1
                          : (lineKind & SLK_STEP_HORIZONTAL)  ? 2
                          : (lineKind & SLK_STEP_ANGLE)       ? 3
                                                              : 0;
            dlg.m_fAngle = (lineKind & SLK_STEP_ANGLE) ? info->GetFloat(4) : 0.0f;
            const float v1 = info->GetFloat(1), v2 = info->GetFloat(2);
            // A plain seam line keeps no step position.
            const bool stepped = (lineKind & SLK_STEP) != 0;
            const float position = stepped ? info->GetFloat(3) : 0.0f;
            dlg.m_fInner = fromEnd ? v2 : v1;
            dlg.m_fOuter = fromEnd ? v1 : v2;
            dlg.m_fDistance = !stepped || v1 == v2 ? 0.0f : fromEnd ? length - position : position;
            dlg.m_fInner *= shown;
            dlg.m_fOuter *= shown;
            dlg.m_fDistance *= shown;
        }
    }
    if (dlg.DoModal() != IDOK) {
        EndTool();
        return;
    }
    const float inner = dlg.m_fInner * back;
    const float outer = dlg.m_fOuter * back;
    const float distance = dlg.m_fDistance * back;
    const float signedDistance = fromEnd ? -distance : distance;
    const int shape = dlg.m_nKind;
    const float angle = dlg.m_fAngle;

    std::unique_ptr<CDrawPiece> copy = SeamWorkCopy(piece);
    CDrawObj* inCopy = copy ? piece_work_copy::Counterpart(*piece, *copy, element) : nullptr;
    const int seamLinesBefore = copy ? SeamLineCount(copy.get()) : 0;
    const std::vector<uint8_t> before = copy ? toolhelpers::SavedRecord(*copy) : std::vector<uint8_t>{};
    if (!inCopy || !copy->AddSeamStep(inCopy, inner, outer, signedDistance, shape, angle, fromEnd)) {
        EndTool();
        return;
    }
    // The mirror twin runs the other way along the outline: the same step, measured from the
    // twin's other end, the widths exchanged.
    if (copy->m_dwFlags & 0x1) {
        CDrawObj* twin = copy->GetMirrorTwin(inCopy);
        if (twin && copy->IsOutlineElement(twin)) {
            const float twinDistance = copy->GetMeasuredLength(twin) - distance;
            copy->AddSeamStep(twin, outer, inner, fromEnd ? -twinDistance : twinDistance, shape, angle, 1 - fromEnd);
        }
    }
    // A step entered again as it stands leaves the copy as it was: nothing to record.
    if (toolhelpers::SavedRecord(*copy) == before || !doc->ReplaceObject(piece, copy.get())) {
        EndTool();
        return;
    }
    CDrawPiece* changed = copy.release();
    if (CPieceBar* bar = SeamPieceBar()) {
        const float values[6] = {
            inner, outer, signedDistance, static_cast<float>(shape), angle, static_cast<float>(fromEnd)};
        bar->SyncSeamStep(inCopy, values, changed);
        SeamUpdateCutPiece(bar, changed);
        const int added = SeamLineCount(changed) - seamLinesBefore;
        if (added > 0)
            bar->SyncRecompute(static_cast<float>(changed->GetEntityCount(CDrawPiece::PART_OUTLINE)),
                               static_cast<float>(added), changed);
    }
    SnapMarkerShown = 0;
    EndTool();
}
