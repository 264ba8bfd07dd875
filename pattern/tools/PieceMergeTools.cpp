// The pattern view's piece merge tool 样片合并 (32867): a chain of outline lines on the piece that
// moves, then a chain on the piece that stays; the right click after the second chain joins the
// two pieces along them (CDrawPiece::MergePiece), the merged piece replacing both as one undo
// step. No preview.
//
// The picks are kept as indices in the index array (the pieces' slots and the outline positions
// of the chain lines), together with the document's change count at the first pick: the chains
// are built from the document's lines only for the merge, so a document that changed in between
// leaves nothing dangling and merges nothing. The pieces are listed in the selection, the moving
// one first, without being marked selected.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "lines/DrawComposite.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kPieceMergeCmd = CDesignView::kPieceMergeCommand;

// The index array: the two slots, the two end marks, the change count (two halves), the two
// chain lengths, then the moving chain's positions and the fixed chain's.
constexpr int kPieceMergeHeader = 8;

CDrawPiece* MergePieceAt(CDesignDoc* doc, float x, float y, float tol)
{
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
    return hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
}

CDrawPiece* MergePieceInSlot(CDesignDoc* doc, int slot)
{
    CDrawObj* e = doc->GetObjectAt(slot);
    return e && e->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(e) : nullptr;
}

int MergeSlotOf(CDesignDoc* doc, const CDrawObj* e)
{
    for (int slot = 0; slot < doc->GetObjectCount(); ++slot)
        if (doc->GetObjectAt(slot) == e)
            return slot;
    return -1;
}

// The position of the outline element in the piece's outline; -1.
int MergeOutlinePosition(const CDrawPiece& piece, const CDrawObj* e)
{
    const int n = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < n; ++i)
        if (piece.GetOutlineElement(i) == e)
            return i;
    return -1;
}

// 0 when (x, y) lies strictly nearer the line's first point than its last point, else 1.
int MergeEndMark(const CDrawObj* line, float x, float y)
{
    const FloatPoint p{x, y};
    return Dist(p, First(line)) < Dist(p, Last(line)) ? 0 : 1;
}

// A non-owning chain of the piece's outline elements at the positions; null when one is gone.
std::unique_ptr<CDrawComposite> MergeChainOf(const CDrawPiece& piece, const std::vector<int>& positions, int endMark)
{
    auto chain = std::make_unique<CDrawComposite>();
    chain->SetOwnsChildren(false);
    for (int position : positions) {
        CDrawObj* e = piece.GetOutlineElement(position);
        if (!e)
            return nullptr;
        chain->AddChild(e);
    }
    if (chain->GetChildCount() == 0)
        return nullptr;
    chain->GetChild(0)->m_nTag = endMark;
    return chain;
}

} // namespace

CDesignView::MergePicks CDesignView::LoadMergePicks()
{
    MergePicks picks;
    const int n = m_pDocument->GetIndexCount();
    const int* e = m_pDocument->GetIndexArray();
    if (n < kPieceMergeHeader)
        return picks;
    const int moving = e[6], fixed = e[7];
    if (moving < 0 || fixed < 0 || n != kPieceMergeHeader + moving + fixed)
        return picks;
    picks.movingSlot = e[0];
    picks.fixedSlot = e[1];
    picks.movingEnd = e[2];
    picks.fixedEnd = e[3];
    uint32_t low, high;
    std::memcpy(&low, e + 4, sizeof low);
    std::memcpy(&high, e + 5, sizeof high);
    picks.changeCount = (static_cast<uint64_t>(high) << 32) | low;
    picks.moving.assign(e + kPieceMergeHeader, e + kPieceMergeHeader + moving);
    picks.fixed.assign(e + kPieceMergeHeader + moving, e + n);
    return picks;
}

void CDesignView::StoreMergePicks(const MergePicks& picks)
{
    std::vector<int> e(kPieceMergeHeader);
    e[0] = picks.movingSlot;
    e[1] = picks.fixedSlot;
    e[2] = picks.movingEnd;
    e[3] = picks.fixedEnd;
    const auto low = static_cast<uint32_t>(picks.changeCount), high = static_cast<uint32_t>(picks.changeCount >> 32);
    std::memcpy(&e[4], &low, sizeof low);
    std::memcpy(&e[5], &high, sizeof high);
    e[6] = static_cast<int>(picks.moving.size());
    e[7] = static_cast<int>(picks.fixed.size());
    e.insert(e.end(), picks.moving.begin(), picks.moving.end());
    e.insert(e.end(), picks.fixed.begin(), picks.fixed.end());
    if (m_pDocument->AllocIndexArray(static_cast<int>(e.size())))
        std::memcpy(m_pDocument->GetIndexArray(), e.data(), e.size() * sizeof(int));
}

void CDesignView::ToolPieceMerge(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kPieceMergeCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (!(kind & 0x1u)) {
        if (step == 1) {
            doc->SetStep(2, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
        } else if (step == 3) {
            MergePickedPieces();
        } else {
            EndTool();
        }
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y) || step < 0 || step > 3)
        return;
    const float tol = 5.0f / Scale;

    if (step == 0 || step == 2) {
        // The first line of a chain: an outline element of the piece under the click. The fixed
        // piece must be another piece than the moving one.
        CDrawPiece* piece = MergePieceAt(doc, x, y, tol);
        CDrawObj* line = piece ? SeamOutlineElementAt(piece, x, y) : nullptr;
        if (!line)
            return;
        const int position = MergeOutlinePosition(*piece, line);
        const int slot = MergeSlotOf(doc, piece);
        if (position < 0 || slot < 0)
            return;
        MergePicks picks = step == 0 ? MergePicks{} : LoadMergePicks();
        if (step == 0) {
            picks.movingSlot = slot;
            picks.movingEnd = MergeEndMark(line, x, y);
            picks.changeCount = doc->GetChangeCount();
            picks.moving = {position};
        } else {
            if (slot == picks.movingSlot || picks.moving.empty())
                return;
            picks.fixedSlot = slot;
            picks.fixedEnd = MergeEndMark(line, x, y);
            picks.fixed = {position};
        }
        MarkSeamPick(piece, line);
        CDrawObj* listed = piece;
        doc->AddToSelection(&listed, 1, false, false);
        StoreMergePicks(picks);
        doc->SetStep(step + 1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, step + 1);
        return;
    }

    // Steps 1 and 3: a further outline line of the chain's own piece.
    MergePicks picks = LoadMergePicks();
    const bool fixed = step == 3;
    CDrawPiece* piece = MergePieceInSlot(doc, fixed ? picks.fixedSlot : picks.movingSlot);
    if (!piece || picks.changeCount != doc->GetChangeCount())
        return;
    CDrawObj* line = SeamOutlineElementAt(piece, x, y);
    const int position = line ? MergeOutlinePosition(*piece, line) : -1;
    std::vector<int>& chain = fixed ? picks.fixed : picks.moving;
    // A line already in the chain is not taken twice.
    if (position < 0 || std::find(chain.begin(), chain.end(), position) != chain.end())
        return;
    chain.push_back(position);
    StoreMergePicks(picks);
    MarkPickedEntity(line);
    PostToMainWindow(WM_SHOWPROMPT, cmd, step);
}

void CDesignView::MergePickedPieces()
{
    CDesignDoc* doc = m_pDocument;
    const MergePicks picks = LoadMergePicks();
    CDrawPiece* moving = MergePieceInSlot(doc, picks.movingSlot);
    CDrawPiece* fixed = MergePieceInSlot(doc, picks.fixedSlot);
    if (!moving || !fixed || moving == fixed || picks.changeCount != doc->GetChangeCount()) {
        EndTool();
        return;
    }
    std::unique_ptr<CDrawComposite> fixedChain = MergeChainOf(*fixed, picks.fixed, picks.fixedEnd);
    std::unique_ptr<CDrawComposite> movingChain = MergeChainOf(*moving, picks.moving, picks.movingEnd);
    auto merged = std::make_unique<CDrawPiece>();
    if (fixedChain && movingChain && merged->MergePiece(fixedChain.get(), fixed, movingChain.get(), moving)) {
        CDrawObj* olds[2] = {fixed, moving};
        CDrawObj* news[1] = {merged.get()};
        merged->m_dwState |= DOS_VALID;
        if (doc->ReplaceObjects(olds, 2, news, 1))
            merged.release();
    }
    EndTool();
}
