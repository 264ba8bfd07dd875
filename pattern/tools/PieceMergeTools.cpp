// The pattern view's piece merge tool 样片合并 (32867): a chain of outline lines on the piece that
// moves, then a chain on the piece that stays; the right click after the second chain joins the
// two pieces along them (CDrawPiece::MergePiece), the merged piece replacing both as one undo
// step. No preview.
//
// The picks are kept in the index array: each piece as an identity key (its address, compared
// with the document's entities and followed only once found among them) and the outline positions
// of its chain lines. The chains are built from the document's lines only for the merge, and
// pieces are never edited in place, so a piece found again still has the lines picked on it,
// whatever else changed in between (a save that closed the document's gaps, say); a picked piece
// that left the document ends the tool. The pieces are listed in the selection, the moving one
// first, without being marked selected.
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

// The index array: the two pieces' keys (two halves each), the two end marks, the two chain
// lengths, then the moving chain's positions and the fixed chain's.
constexpr int kPieceMergeHeader = 8;

void StoreMergeKey(int* at, const CDrawObj* piece)
{
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(piece));
    const auto low = static_cast<uint32_t>(bits), high = static_cast<uint32_t>(bits >> 32);
    std::memcpy(at, &low, sizeof low);
    std::memcpy(at + 1, &high, sizeof high);
}

const CDrawObj* LoadMergeKey(const int* at)
{
    uint32_t low, high;
    std::memcpy(&low, at, sizeof low);
    std::memcpy(&high, at + 1, sizeof high);
    return reinterpret_cast<const CDrawObj*>(static_cast<uintptr_t>((static_cast<uint64_t>(high) << 32) | low));
}

CDrawPiece* MergePieceAt(CDesignDoc* doc, float x, float y, float tol)
{
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
    return hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
}

// The document's piece whose key is given; null when it is no longer in the document. The key is
// only compared: it may name a piece that was freed.
CDrawPiece* MergePieceOf(CDesignDoc* doc, const CDrawObj* key)
{
    if (!key)
        return nullptr;
    for (int slot = 0; slot < doc->GetObjectCount(); ++slot) {
        CDrawObj* e = doc->GetObjectAt(slot);
        if (e == key)
            return e->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(e) : nullptr;
    }
    return nullptr;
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
    picks.movingPiece = LoadMergeKey(e);
    picks.fixedPiece = LoadMergeKey(e + 2);
    picks.movingEnd = e[4];
    picks.fixedEnd = e[5];
    picks.moving.assign(e + kPieceMergeHeader, e + kPieceMergeHeader + moving);
    picks.fixed.assign(e + kPieceMergeHeader + moving, e + n);
    return picks;
}

void CDesignView::StoreMergePicks(const MergePicks& picks)
{
    std::vector<int> e(kPieceMergeHeader);
    StoreMergeKey(&e[0], picks.movingPiece);
    StoreMergeKey(&e[2], picks.fixedPiece);
    e[4] = picks.movingEnd;
    e[5] = picks.fixedEnd;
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
        if (position < 0)
            return;
        MergePicks picks = step == 0 ? MergePicks{} : LoadMergePicks();
        if (step == 0) {
            picks.movingPiece = piece;
            picks.movingEnd = MergeEndMark(line, x, y);
            picks.moving = {position};
        } else {
            // The moving piece left the document (an undo between the picks): nothing to merge.
            if (!MergePieceOf(doc, picks.movingPiece) || picks.moving.empty()) {
                EndTool();
                return;
            }
            if (piece == picks.movingPiece)
                return;
            picks.fixedPiece = piece;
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
    CDrawPiece* piece = MergePieceOf(doc, fixed ? picks.fixedPiece : picks.movingPiece);
    if (!piece) {
        EndTool();
        return;
    }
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
    CDrawPiece* moving = MergePieceOf(doc, picks.movingPiece);
    CDrawPiece* fixed = MergePieceOf(doc, picks.fixedPiece);
    if (!moving || !fixed || moving == fixed) {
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
