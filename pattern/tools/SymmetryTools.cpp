// The pattern view's symmetric piece tools: 样片对称展开 (32870) unfolds a half piece about its
// symmetry axis, 对称片闭合 (32869) folds an unfolded piece back to its half, 样片取消对称性 (32847)
// makes a symmetric piece an ordinary one. Each is one click on a piece; none has a preview.
//
// The piece operation runs on a copy of the piece. When it succeeds the copy takes the piece's
// place as one undo step and the tool ends; when it refuses, the copy is dropped, nothing is
// recorded and the tool waits for another click. No message is shown.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceWorkCopy.h"

#include <cmath>
#include <memory>

namespace {

// The topmost pattern piece itself under a model point; null when there is none.
CDrawPiece* SymmetryPieceAt(CDesignDoc* doc, float x, float y, float tol)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return nullptr;
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
    return hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
}

std::unique_ptr<CDrawPiece> SymmetryCopy(const CDrawPiece* piece)
{
    return std::unique_ptr<CDrawPiece>(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
}

} // namespace

// ---- 样片对称展开 ----

void CDesignView::ToolSymmetryUnfold(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    const float tol = 5.0f / Scale;
    CDrawPiece* piece = SymmetryPieceAt(doc, x, y, tol);
    if (!piece)
        return;
    // Without an axis of its own, the line clicked is the axis; one with seam allowance is not.
    CDrawObj* axis = piece->GetSymmetryAxis();
    if (!axis) {
        axis = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
        if (!axis || piece->GetSeamLine(axis))
            return;
    }
    piece->NumberParts();
    std::unique_ptr<CDrawPiece> copy = SymmetryCopy(piece);
    CDrawObj* copyAxis = copy ? piece_work_copy::Counterpart(*piece, *copy, axis) : nullptr;
    if (!copyAxis || !copy->UnfoldSymmetric(copyAxis))
        return;
    if (doc->ReplaceObject(piece, copy.get()))
        copy.release();
    EndTool();
}

// ---- 对称片闭合 ----

void CDesignView::ToolSymmetryClose(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    CDrawPiece* piece = SymmetryPieceAt(doc, x, y, 5.0f / Scale);
    if (!piece)
        return;
    std::unique_ptr<CDrawPiece> copy = SymmetryCopy(piece);
    if (!copy || !copy->FoldSymmetric(nullptr))
        return;
    copy->RebuildSeamAllowance();
    copy->RebuildSeamCorners(false);
    copy->RefitMarks(true);
    copy->SortInnerEntities();
    copy->NumberParts();
    if (doc->ReplaceObject(piece, copy.get()))
        copy.release();
    EndTool();
}

// ---- 样片取消对称性 ----

void CDesignView::ToolSymmetryCancel(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    CDrawPiece* piece = SymmetryPieceAt(doc, x, y, 5.0f / Scale);
    if (!piece)
        return;
    std::unique_ptr<CDrawPiece> copy = SymmetryCopy(piece);
    if (!copy || !copy->CancelSymmetry(nullptr))
        return;
    if (doc->ReplaceObject(piece, copy.get()))
        copy.release();
    EndTool();
}
