// The pattern view's seam allowance tools: 加缝边 (32941) gives pattern pieces seam allowance,
// edge by edge or to whole pieces, and 删除缝边 (32943) takes it away again.
//
// 加缝边 keeps its state in the document and the view. Step 0 picks, step 1 waits for the width
// of the last edge picked, step 2 for the width of the chosen pieces. Edge mode is told by the
// index array, a one-entry marker (entry 0 the number of picks, as a float) that the end of the
// operation frees; the picks themselves, elements of the document's piece, wait in
// SeamAllowancePicks. Piece mode keeps the chosen pieces in a block that does not own them on
// the pick stack. The document's pieces are never changed while the user picks: the edit is
// made on copies, which take the pieces' places as one undo step when it is applied, so a miss,
// a right click or an end of the tool leaves no step behind; an edit that leaves a copy as its
// piece was records nothing for it.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <memory>
#include <vector>

namespace seamallowancetools {
namespace {

constexpr unsigned kAdd = CDesignView::kAddSeamAllowanceCommand;

// The tool's cursors: picking, and waiting for a typed width.
constexpr int kPickCursor = 1;
constexpr int kWidthCursor = 16;

// The message of a refused width.
constexpr const char* kBadWidthText = "缝宽应在0到1000毫米之间，请重新输入...";

bool IsTypedValue(unsigned kind)
{
    return (kind & 0x800000u) != 0;
}

using toolhelpers::AsPiece;

using toolhelpers::PieceBar;

// The outline elements of the piece, in order.
std::vector<CDrawObj*> OutlineElements(const CDrawPiece& piece)
{
    std::vector<CDrawObj*> out;
    const int n = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back(piece.GetOutlineElement(i));
    return out;
}

// The position of e in the piece's outline; -1 when it is no outline element.
int OutlinePosition(const CDrawPiece& piece, const CDrawObj* e)
{
    const int n = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < n; ++i)
        if (piece.GetOutlineElement(i) == e)
            return i;
    return -1;
}

// Whether two of the outline positions are neighbours on the closed outline of n elements.
bool AnyNeighbours(const std::vector<int>& positions, int n)
{
    for (size_t i = 0; i < positions.size(); ++i)
        for (size_t j = i + 1; j < positions.size(); ++j) {
            const int a = positions[i], b = positions[j];
            if (std::abs(a - b) == 1 || (n > 2 && ((a == 0 && b == n - 1) || (b == 0 && a == n - 1))))
                return true;
        }
    return false;
}

// The piece's cut piece made again, and the grading points told of the seam lines added.
void TellPieceBar(CDrawPiece& piece, CPieceBar* bar, int seamLinesBefore)
{
    if (!bar)
        return;
    bar->UpdateCutPiece(piece.m_strName, piece.m_strMaterial, piece.m_strSize, &piece);
    bar->SyncRecompute(static_cast<float>(piece.GetEntityCount(CDrawPiece::PART_OUTLINE)),
                       static_cast<float>(piece.GetEntityCount(CDrawPiece::PART_SEAM) - seamLinesBefore), &piece);
}

using toolhelpers::InDocument;

using toolhelpers::CopyOf;

} // namespace
} // namespace seamallowancetools

using namespace seamallowancetools;

// ---- 加缝边 (32941) ----

bool CDesignView::AcceptSeamWidth(float width)
{
    if (std::isfinite(width) && width >= 0.0f && width <= kMaxSeamWidth)
        return true;
    ShowMessageBox(kBadWidthText, MB_OK);
    return false;
}

void CDesignView::ToolAddSeamAllowance(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kAdd);
    const bool edgeMode = doc->GetIndexCount() > 0;
    const float tol = 5.0f / Scale;

    if (IsTypedValue(kind)) {
        if (step == 1 && edgeMode && !SeamAllowancePicks.empty()) {
            // The width of the last pick.
            if (!AcceptSeamWidth(x))
                return;
            SeamAllowancePicks.back().width = x;
            SetToolStep(kAdd, 0);
            SetToolCursor(kPickCursor, 0);
            return;
        }
        if (step == 2 && !edgeMode) {
            // The width of every outline element of the chosen pieces.
            if (!AcceptSeamWidth(x))
                return;
            std::unique_ptr<CDrawObj> chosen(doc->PopPicked(kAdd));
            if (auto* block = dynamic_cast<CDrawBlock*>(chosen.get()))
                ApplyPieceSeamAllowance(block, x);
            EndTool();
            return;
        }
        EndTool();
        return;
    }

    if ((kind & 0x1u) && step == 0) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
        if (!piece)
            return;
        if (edgeMode && piece != SeamAllowancePiece)
            return; // edge mode stays on the first pick's piece
        CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
        if (!hit)
            return;
        const bool onOutline = piece->IsOutlineElement(hit);
        if (!onOutline) {
            if (edgeMode)
                return;
            // Piece mode: the piece joins the choice, in the document's selection so that every
            // end of the tool clears its mark.
            bool listed = false;
            for (int i = 0; i < doc->GetSelectionCount() && !listed; ++i)
                listed = doc->GetSelectedAt(i) == piece;
            if (!listed) {
                CDrawObj* chosen = piece;
                doc->AddToSelection(&chosen, 1, false, false);
            }
            piece->Select(true);
            Invalidate(true);
            return;
        }
        int atEnd = 0;
        if (!edgeMode) {
            // The first edge: edge mode starts on its piece. The first pick always sets its
            // element's start width.
            doc->ClearSelection();
            doc->SetStep(0, kAdd);
            doc->AllocIndexArray(1);
            SeamAllowancePiece = piece;
            SeamAllowancePicks.clear();
        } else {
            const int last = hit->GetPointCount() - 1;
            const CDrawPoint first = hit->GetPointEntity(0);
            const CDrawPoint end = hit->GetPointEntity(last < 0 ? 0 : last);
            atEnd = end.DistanceToXY(x, y) < first.DistanceToXY(x, y) ? 1 : 0;
        }
        SeamAllowancePicks.push_back({hit, atEnd, NAN});
        toolhelpers::StoreFloat(doc->GetIndexArray(), 0, static_cast<float>(SeamAllowancePicks.size()));
        // The element lights up on the window until the next repaint.
        CDC* dc = GetDC();
        dc->SetROP2(R2_MASKNOTPEN);
        CBrush* oldBrush = dc->SelectObject(&HollowBrush);
        DrawVertexMarks(dc, piece, 0);
        hit->Select(true);
        DrawObject(hit, dc, PaintNormal);
        hit->Select(false);
        dc->SelectObject(oldBrush);
        ReleaseDC(dc);
        SnapMarkerShown = 0;
        SetToolStep(kAdd, 1);
        SetToolCursor(kWidthCursor, 0);
        return;
    }

    if ((kind & 0x2u) && step == 0) {
        if (edgeMode) {
            ApplyEdgeSeamAllowance();
            EndTool();
            return;
        }
        // The end of the piece choice: the selected pieces, in the document's order.
        CDrawBlock collected;
        doc->CollectSelected(&collected, 0xFFFFFFFFu, 0);
        auto chosen = std::make_unique<CDrawBlock>();
        chosen->m_bOwnsChildren = 0;
        for (int i = 0; i < collected.GetChildCount(); ++i) {
            CDrawObj* e = collected.GetChild(i);
            if (!e)
                continue;
            e->Select(false);
            if (AsPiece(e))
                chosen->AddChild(e);
        }
        // The pieces are held by the pick stack now: the selection lets them go unmarked.
        doc->EmptySelection();
        if (chosen->GetChildCount() == 0) {
            EndTool();
            return;
        }
        doc->PushPicked(chosen.release(), kAdd);
        SetToolStep(kAdd, 2);
        SetToolCursor(kWidthCursor, 0);
        Invalidate(true);
        return;
    }

    // Any other input ends the tool; widths not yet applied go with it.
    EndTool();
}

void CDesignView::ApplyEdgeSeamAllowance()
{
    CDrawPiece* piece = SeamAllowancePiece;
    CDesignDoc* doc = GetDocument();
    if (!piece || SeamAllowancePicks.empty() || !InDocument(*doc, piece))
        return;
    std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
    if (!copy)
        return;
    // The picks on the copy's own elements; a pick whose width was never typed is left out.
    const int n = copy->GetEntityCount(CDrawPiece::PART_OUTLINE);
    std::vector<CDrawObj*> elements;
    std::vector<int> ends, positions;
    std::vector<float> widths;
    for (const SeamAllowancePick& pick : SeamAllowancePicks) {
        const int at = OutlinePosition(*piece, pick.element);
        if (at < 0 || !std::isfinite(pick.width))
            continue;
        elements.push_back(copy->GetOutlineElement(at));
        ends.push_back(pick.atEnd);
        widths.push_back(pick.width);
        positions.push_back(at);
    }
    const int k = static_cast<int>(elements.size());
    if (k == 0)
        return;
    // The copy is the piece as it stands, never marked as chosen.
    copy->Select(false);
    copy->NumberParts();
    const std::vector<uint8_t> before = toolhelpers::SavedRecord(*copy);
    const int seamLinesBefore = copy->GetEntityCount(CDrawPiece::PART_SEAM);
    copy->SetSeamAllowance(elements.data(), ends.data(), widths.data(), k);
    copy->BuildDartCapsOnSeam(elements.data(), k);
    const bool everyCorner = k == n || AnyNeighbours(positions, n);
    CPieceBar* bar = PieceBar();
    // The bar's calls come after the replacement, so that they see the piece in the document.
    std::vector<CDrawObj*> all;
    std::vector<int> sides;
    if (everyCorner) {
        all = OutlineElements(*copy);
        sides.assign(all.size(), 0);
        copy->SetExtendedCorners(all.data(), sides.data(), n);
        copy->BuildDartCapsOnSeam(all.data(), n);
    }
    copy->NumberParts();
    // Widths given again as they stand (or picks only on the symmetry axis) change nothing, and
    // nothing is recorded.
    if (toolhelpers::SavedRecord(*copy) == before)
        return;
    CDrawPiece* edited = copy.get();
    if (!doc->ReplaceObject(piece, edited))
        return;
    (void)copy.release();
    SeamAllowancePiece = nullptr;
    SeamAllowancePicks.clear();
    if (bar) {
        bar->SyncSeamAllowanceEdges(elements.data(), ends.data(), widths.data(), k, edited);
        bar->SyncSeamAllowanceElement(elements.data(), k, edited);
        if (everyCorner) {
            bar->SyncEdgeGroup(all.data(), sides.data(), n, edited);
            bar->SyncSeamAllowanceElement(all.data(), n, edited);
        }
    }
    TellPieceBar(*edited, bar, seamLinesBefore);
}

void CDesignView::ApplyPieceSeamAllowance(CDrawBlock* chosen, float width)
{
    CDesignDoc* doc = GetDocument();
    std::vector<CDrawObj*> olds;
    std::vector<std::unique_ptr<CDrawPiece>> copies;
    std::vector<int> seamLinesBefore;
    for (int i = 0; i < chosen->GetChildCount(); ++i) {
        CDrawPiece* piece = AsPiece(chosen->GetChild(i));
        if (!piece || !InDocument(*doc, piece))
            continue;
        std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
        if (!copy)
            continue;
        copy->Select(false);
        copy->NumberParts();
        const std::vector<uint8_t> before = toolhelpers::SavedRecord(*copy);
        std::vector<CDrawObj*> all = OutlineElements(*copy);
        const int n = static_cast<int>(all.size());
        const std::vector<int> ends(all.size(), 0);
        const std::vector<float> widths(all.size(), width);
        const int seamLines = copy->GetEntityCount(CDrawPiece::PART_SEAM);
        copy->SetSeamAllowance(all.data(), ends.data(), widths.data(), n);
        copy->SetExtendedCorners(all.data(), ends.data(), n);
        copy->BuildDartCapsOnSeam(all.data(), n);
        copy->NumberParts();
        // A piece that already had this width everywhere keeps its place.
        if (toolhelpers::SavedRecord(*copy) == before)
            continue;
        olds.push_back(piece);
        seamLinesBefore.push_back(seamLines);
        copies.push_back(std::move(copy));
    }
    if (copies.empty())
        return;
    std::vector<CDrawObj*> news;
    for (const auto& copy : copies)
        news.push_back(copy.get());
    if (!doc->ReplaceObjectsPairwise(olds.data(), news.data(), static_cast<int>(news.size())))
        return;
    for (auto& copy : copies)
        (void)copy.release();
    if (CPieceBar* bar = PieceBar()) {
        for (size_t i = 0; i < news.size(); ++i) {
            auto* piece = static_cast<CDrawPiece*>(news[i]);
            std::vector<CDrawObj*> all = OutlineElements(*piece);
            const int n = static_cast<int>(all.size());
            // The calls the piece's own edit made: every start width, every corner at its start.
            const std::vector<int> starts(all.size(), 0);
            const std::vector<float> widths(all.size(), width);
            bar->SyncSeamAllowanceEdges(all.data(), starts.data(), widths.data(), n, piece);
            bar->SyncEdgeGroup(all.data(), starts.data(), n, piece);
            bar->SyncSeamAllowanceElement(all.data(), n, piece);
            TellPieceBar(*piece, bar, seamLinesBefore[i]);
        }
    }
}

// ---- 删除缝边 (32943) ----

void CDesignView::ToolDeleteSeamAllowance(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    CDrawPiece* piece = nullptr;
    if ((kind & 0x1u) && !IsTypedValue(kind) && std::isfinite(x) && std::isfinite(y))
        piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, 20.0f / Scale));
    if (piece && piece->m_pSeamOutline && InDocument(*doc, piece)) {
        // A copy loses the seam allowance and takes the piece's place: undo brings back the piece
        // itself, record for record (a copy's relation rows may list their two ends the other way
        // round).
        std::unique_ptr<CDrawPiece> copy = CopyOf(piece);
        if (copy && copy->DeleteSeamAllowance()) {
            copy->NumberParts();
            if (doc->ReplaceObject(piece, copy.get()))
                (void)copy.release();
        }
    }
    EndTool();
}
