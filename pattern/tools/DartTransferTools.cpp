// The pattern view's dart transfer tools: 比率分省 (32853) moves a dart's opening onto dart-move
// lines by typed ratios about a transfer centre, 等分移省 (32854) spreads it over dart-move lines in
// equal parts, 省合并 (32856) closes one dart into another about a merge centre. None has a
// preview.
//
// The picks are the document's own entities in the selection: the piece, its dart, then the
// dart-move lines (or the fixed dart). The operation runs on a copy of the piece; only when it
// succeeds does the copy take the piece's place, together with the free move lines leaving the
// document, as one undo step. A failed operation discards the copy and records nothing.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceWorkCopy.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kRatioSplitCmd = CDesignView::kDartRatioSplitCommand;
constexpr unsigned kEqualMoveCmd = CDesignView::kDartEqualMoveCommand;
constexpr unsigned kMergeCmd = CDesignView::kDartMergeCommand;
constexpr unsigned kTypedValueBit = 0x800000u;
// A dart-move line of the ratio split may not meet the outline this near an element's end.
constexpr float kVertexDistance = 0.1f;

constexpr const char* kCappedRatioText = "已加入省山的省,不能作比率分省";
constexpr const char* kCappedEqualText = "已加入省山的省,不能做等分移省";
constexpr const char* kCappedMergeText = "已加入省山的省,不能合并";

bool DartFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// The dart record of the piece under (x, y); null when none is there.
CDrawDart* DartAt(CDrawPiece* piece, float x, float y, float tol)
{
    float hx = x, hy = y;
    CDrawObj* hit = piece->HitTest(&hx, &hy, tol, DOT_DART);
    return hit && (hit->m_dwType & DOT_DART) ? dynamic_cast<CDrawDart*>(hit) : nullptr;
}

// Whether the line meets an element of the outline within kVertexDistance of the element's ends
// (a chain's: of the ends of each of its members), judged by its first crossing with the element.
bool MeetsOutlineAtVertex(const CDrawPiece& piece, const CDrawObj* line)
{
    if (!piece.m_pOutline)
        return false;
    for (CDrawObj* element : piece.m_pOutline->GetChildren()) {
        const auto* base = dynamic_cast<const CDrawLineBase*>(element);
        if (!base)
            continue;
        CPointList points;
        base->GetIntersections(line, &points, 0);
        if (points.GetSize() == 0)
            continue;
        const FloatPoint p = points[0];
        auto nearEnds = [&](const CDrawObj* e) {
            return Dist(p, First(e)) < kVertexDistance || Dist(p, Last(e)) < kVertexDistance;
        };
        if (element->m_dwType & DOT_POLY) {
            if (const auto* chain = dynamic_cast<const CDrawComposite*>(element))
                for (const CDrawObj* member : chain->GetChildren())
                    if (member && nearEnds(member))
                        return true;
        } else if (nearEnds(element)) {
            return true;
        }
    }
    return false;
}

// Draws the dart's legs (and cap) as picked; the document's entities keep their state.
void ShowPickedDart(CDesignView& view, CDrawPiece* piece, CDrawDart* dart)
{
    CDC* dc = view.GetDC();
    dart->Select(true);
    view.DrawAdjacentElements(dc, piece, dart);
    dart->Select(false);
    for (CDrawObj* partner : {piece->GetDartCapPartner(dart), piece->GetDartSidePartner(dart)})
        if (partner)
            partner->Select(false);
    view.ReleaseDC(dc);
}

} // namespace

// ---- What the three tools share ----

bool CDesignView::PickPieceDart(unsigned cmd, float x, float y, const char* cappedText)
{
    CDesignDoc* doc = m_pDocument;
    const float tol = 5.0f / Scale;
    auto* piece = dynamic_cast<CDrawPiece*>(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece)
        return false;
    CDC* dc = GetDC();
    DrawVertexMarks(dc, piece, 1);
    ReleaseDC(dc);
    SnapMarkerShown = 0;
    CDrawDart* dart = DartAt(piece, x, y, tol);
    if (!dart)
        return false;
    if (dart->m_bCapped) {
        ShowMessageBox(cappedText, MB_OK);
        return false;
    }
    ShowPickedDart(*this, piece, dart);
    CDrawObj* picks[2] = {piece, dart};
    doc->AddToSelection(picks, 2, false, false);
    const int next = doc->GetStep(cmd) + 1;
    doc->SetStep(next, cmd);
    PostToMainWindow(WM_SHOWPROMPT, cmd, next);
    return true;
}

CDrawObj* CDesignView::DartMoveLineAt(float x, float y, bool vertexTest)
{
    CDesignDoc* doc = m_pDocument;
    auto* piece = doc->GetSelectionCount() >= 2 ? dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0)) : nullptr;
    if (!piece)
        return nullptr;
    CDrawObj* line = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, 5.0f / Scale);
    if (!line || line == piece || !dynamic_cast<CDrawLineBase*>(line))
        return nullptr;
    // An inner line of this piece, or a line standing alone in the drawing: never an outline
    // element or a member of another piece.
    const bool standalone = doc->GetObjectAt(line->m_nIndex) == line;
    if (!standalone && !piece->IsInnerEntity(line))
        return nullptr;
    if (vertexTest && MeetsOutlineAtVertex(*piece, line))
        return nullptr;
    return line;
}

void CDesignView::DrawDartMoveLine(int i)
{
    CDesignDoc* doc = m_pDocument;
    if (i < 0 || 2 + i >= doc->GetSelectionCount())
        return;
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(doc->GetSelectedAt(2 + i));
}

bool CDesignView::ApplyDartTransfer(bool ratioSplit)
{
    CDesignDoc* doc = m_pDocument;
    const int picks = doc->GetSelectionCount();
    auto* piece = picks >= 2 ? dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0)) : nullptr;
    auto* dart = picks >= 2 ? dynamic_cast<CDrawDart*>(doc->GetSelectedAt(1)) : nullptr;
    if (!piece || !dart)
        return false;
    piece->NumberParts();
    std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
    if (!copy)
        return false;
    auto* copyDart = dynamic_cast<CDrawDart*>(piece_work_copy::Counterpart(*piece, *copy, dart));
    if (!copyDart)
        return false;
    copyDart->Select(false);

    CDrawComposite lines;
    lines.SetOwnsChildren(false);
    std::vector<CDrawObj*> leaving; // the free move lines, then the piece
    std::vector<CDrawObj*> members; // the copy's own move lines
    for (int i = 2; i < picks; ++i) {
        CDrawObj* line = doc->GetSelectedAt(i);
        if (piece->IsInnerEntity(line)) {
            CDrawObj* own = piece_work_copy::Counterpart(*piece, *copy, line);
            if (!own)
                return false;
            lines.CDrawComposite::AddChild(own);
            if (std::find(members.begin(), members.end(), own) == members.end())
                members.push_back(own);
        } else {
            lines.CDrawComposite::AddChild(line);
            leaving.push_back(line);
        }
    }

    if (ratioSplit) {
        const int* entries = doc->GetIndexArray();
        if (!entries || doc->GetIndexCount() < lines.GetChildCount())
            return false;
        std::vector<float> ratios(static_cast<size_t>(std::max(1, lines.GetChildCount())), 0.0f);
        for (int i = 0; i < lines.GetChildCount(); ++i)
            ratios[static_cast<size_t>(i)] = toolhelpers::LoadFloat(entries, i);
        if (!copy->SplitDartByRatio(copyDart, &DartTransferCentre, &lines, ratios.data()))
            return false;
        // The copy's move lines have left it and are ours.
        for (CDrawObj* own : members)
            if (!copy->ContainsEntity(own))
                delete own;
    } else if (!copy->MoveDartEqualParts(copyDart, &lines)) {
        return false;
    }
    copy->Select(false);
    leaving.push_back(piece);
    CDrawObj* arriving = copy.get();
    if (!doc->ReplaceObjects(leaving.data(), static_cast<int>(leaving.size()), &arriving, 1))
        return false;
    CDrawPiece* placed = copy.release();
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(placed);
    return true;
}

// ---- 比率分省 ----

void CDesignView::ToolDartRatioSplit(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kRatioSplitCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);

    if (kind & 0x2u) {
        if (step != 2) {
            EndTool();
            return;
        }
        if (!doc->AllocIndexArray(kMaxDartRatioLines)) {
            EndTool();
            return;
        }
        std::fill(doc->GetIndexArray(), doc->GetIndexArray() + kMaxDartRatioLines, 0);
        DartRatioCount = 0;
        doc->SetStep(3, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
        SetToolCursor(16, 0);
        DrawDartMoveLine(0);
        return;
    }
    if (!(kind & 0x1u))
        return;
    if (step == 3) {
        if (!(kind & kTypedValueBit)) {
            EndTool();
            return;
        }
        const int lines = doc->GetSelectionCount() - 2;
        int* entries = doc->GetIndexArray();
        if (!entries || DartRatioCount < 0 || DartRatioCount >= doc->GetIndexCount()) {
            EndTool();
            return;
        }
        // The ratio as typed in the display unit.
        const float ratio = TypedNumber(x);
        if (!std::isfinite(ratio))
            return;
        toolhelpers::StoreFloat(entries, DartRatioCount, ratio);
        ++DartRatioCount;
        if (DartRatioCount < lines) {
            DrawDartMoveLine(DartRatioCount - 1);
            DrawDartMoveLine(DartRatioCount);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
            return;
        }
        if (ApplyDartTransfer(true)) {
            EndTool();
            return;
        }
        // The ratios are asked again from the first line.
        DrawDartMoveLine(lines - 1);
        DrawDartMoveLine(0);
        DartRatioCount = 0;
        std::fill(entries, entries + doc->GetIndexCount(), 0);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
        return;
    }
    if (!DartFinite(x, y))
        return;
    switch (step) {
    case 0: {
        DartTransferCentre = CDrawPoint(x, y);
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(&DartTransferCentre);
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        SetToolCursor(1, 0);
        return;
    }
    case 1:
        PickPieceDart(cmd, x, y, kCappedRatioText);
        return;
    case 2: {
        // One ratio per line, and the ratio array holds kMaxDartRatioLines.
        if (doc->GetSelectionCount() - 2 >= kMaxDartRatioLines)
            return;
        CDrawObj* line = DartMoveLineAt(x, y, true);
        if (!line)
            return;
        MarkPickedEntity(line);
        doc->AddToSelection(&line, 1, false, false);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
        return;
    }
    default:
        EndTool();
        return;
    }
}

// ---- 等分移省 ----

void CDesignView::ToolDartEqualMove(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kEqualMoveCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);

    if (kind & 0x2u) {
        // Without a move line there is nothing to move.
        if (step == 1 && doc->GetSelectionCount() > 2) {
            if (ApplyDartTransfer(false))
                EndTool();
            return;
        }
        EndTool();
        return;
    }
    if (!(kind & 0x1u) || !DartFinite(x, y))
        return;
    if (step == 0) {
        PickPieceDart(cmd, x, y, kCappedEqualText);
        return;
    }
    if (step == 1) {
        CDrawObj* line = DartMoveLineAt(x, y, false);
        if (!line)
            return;
        MarkPickedEntity(line);
        doc->AddToSelection(&line, 1, false, false);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
    }
}

// ---- 省合并 ----

void CDesignView::ToolDartMerge(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kMergeCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);

    if (kind & 0x2u) {
        EndTool();
        return;
    }
    if (!(kind & 0x1u) || !DartFinite(x, y))
        return;
    switch (step) {
    case 0:
        PickPieceDart(cmd, x, y, kCappedMergeText);
        return;
    case 1: {
        auto* piece = doc->GetSelectionCount() >= 2 ? dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0)) : nullptr;
        if (!piece)
            return;
        CDrawDart* fixed = DartAt(piece, x, y, 5.0f / Scale);
        // The fixed dart is another dart than the one to move.
        if (!fixed || fixed == doc->GetSelectedAt(1))
            return;
        if (fixed->m_bCapped) {
            ShowMessageBox(kCappedMergeText, MB_OK);
            return;
        }
        ShowPickedDart(*this, piece, fixed);
        CDrawObj* pick = fixed;
        doc->AddToSelection(&pick, 1, false, false);
        doc->SetStep(2, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
        SetToolCursor(2, 0);
        return;
    }
    case 2: {
        auto* piece = doc->GetSelectionCount() >= 3 ? dynamic_cast<CDrawPiece*>(doc->GetSelectedAt(0)) : nullptr;
        if (!piece) {
            EndTool();
            return;
        }
        CDrawPoint centre(x, y);
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(&centre);
        }
        piece->NumberParts();
        std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
        auto* moving =
            copy ? dynamic_cast<CDrawDart*>(piece_work_copy::Counterpart(*piece, *copy, doc->GetSelectedAt(1)))
                 : nullptr;
        auto* fixed = copy
                          ? dynamic_cast<CDrawDart*>(piece_work_copy::Counterpart(*piece, *copy, doc->GetSelectedAt(2)))
                          : nullptr;
        // A merge that cannot be done leaves the piece as it is.
        if (moving && fixed && moving != fixed && copy->MergeDarts(fixed, moving, centre)) {
            // The merge turned part of the outline: its seam allowance, corners and marks follow.
            if (copy->m_pSeamOutline)
                copy->RebuildSeamAllowance();
            if (copy->m_pRelations)
                copy->RebuildSeamCorners(false);
            if (copy->m_pMarks)
                copy->RefitMarks(true);
            copy->Select(false);
            if (doc->ReplaceObject(piece, copy.get())) {
                CDrawPiece* placed = copy.release();
                CXorDrawing xorDrawing(*this);
                xorDrawing.Draw(placed);
            }
        }
        EndTool();
        return;
    }
    default:
        EndTool();
        return;
    }
}
