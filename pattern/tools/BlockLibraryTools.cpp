// The pattern view's tools between the drawing and the block library: 插入块 (32794), 块替换
// (33155) and 保存块 (32795).
//
// 插入块 keeps the chosen block on the pick stack until the click that adds it; 块替换 and 保存块
// keep nothing between calls. Each opens its dialog from the click; the entity clicked is found
// again after the dialog has closed, so that nothing the dialog's time may have changed is used.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "dialogs/BlockInsertDlg.h"
#include "dialogs/BlockSaveDlg.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPiece.h"

#include <cmath>
#include <memory>

namespace blocklibrarytools {

constexpr uint32_t kFreeBlock = DOT_BLOCK;
constexpr uint32_t kPieceBlock = DOT_BLOCK | DOT_PIECE;

// The diagonal of an entity's bounds; 0 for bounds without extent (a single point, or bounds
// that span the whole plane because nothing in the entity is measured).
double BoundsDiagonal(const CDrawObj* e)
{
    const CDrawRect box = e->GetBounds();
    const float w = box.GetPointX(1) - box.GetPointX(0);
    const float h = box.GetPointY(1) - box.GetPointY(0);
    if (!std::isfinite(w) || !std::isfinite(h) || w < 0.0f || h < 0.0f || w >= 1.0e30f || h >= 1.0e30f)
        return 0.0;
    return std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
}

// The block chosen in dialog 348 (null for Cancel or no choice); cancelled tells them apart.
std::unique_ptr<CDrawBlock> ChooseLibraryBlock(QWidget* parent, bool& cancelled)
{
    CBlockInsertDlg dlg(parent);
    cancelled = dlg.DoModal() != IDOK;
    if (cancelled || !dlg.Chosen)
        return nullptr;
    return std::move(dlg.ChosenBlock);
}

} // namespace blocklibrarytools

using namespace blocklibrarytools;

// ---- 插入块 ----

void CDesignView::ToolBlockInsert(unsigned kind, float x, float y)
{
    (void)x;
    (void)y;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kBlockInsertCommand);
    if (!(kind & 1u)) {
        if (step == 0)
            EndTool();
        else
            RestartTool(); // the block on the pick stack goes with it
        return;
    }
    if (step == 0) {
        bool cancelled = false;
        std::unique_ptr<CDrawBlock> block = ChooseLibraryBlock(this, cancelled);
        if (cancelled)
            return;
        if (!block) {
            RestartTool();
            return;
        }
        // A free block of the drawing: a piece-member mark a stored block may carry goes.
        block->m_dwType &= ~static_cast<uint32_t>(DOT_PIECE);
        // Hidden until the first preview, which then has nothing to take from the screen.
        block->m_dwState |= DOS_HIDDEN;
        doc->PushPicked(block.release(), kBlockInsertCommand);
        SetToolStep(kBlockInsertCommand, 1);
        return;
    }
    // Added where the preview last put it.
    std::unique_ptr<CDrawObj> block(doc->PopPicked(kBlockInsertCommand));
    if (block) {
        block->m_dwState &= ~static_cast<uint32_t>(DOS_HIDDEN);
        if (doc->AddObject(block.get()))
            block.release();
    }
    RestartTool();
}

void CDesignView::PreviewBlockInsert(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(kBlockInsertCommand) < 1 || !std::isfinite(x) || !std::isfinite(y))
        return;
    auto* block = dynamic_cast<CDrawBlock*>(doc->TopPicked(kBlockInsertCommand));
    if (!block)
        return;
    CXorDrawing xorDrawing(*this);
    if (!(block->m_dwState & DOS_HIDDEN))
        xorDrawing.Draw(block);
    block->m_dwState &= ~static_cast<uint32_t>(DOS_HIDDEN);
    block->MoveBaseTo(x, y);
    xorDrawing.Draw(block);
}

// ---- 块替换 ----

void CDesignView::OnBlockReplace()
{
    ActivateTool(kBlockReplace);
}

void CDesignView::ToolBlockReplace(unsigned kind, float x, float y)
{
    if (!(kind & 1u)) {
        EndTool();
        return;
    }
    CDesignDoc* doc = GetDocument();
    const float tol = 5.0f / Scale;
    const CDrawObj* hit = doc->HitTest(x, y, kPieceBlock, 0, tol);
    if (!hit || (hit->m_dwType != kFreeBlock && hit->m_dwType != kPieceBlock))
        return;
    const bool inPiece = hit->m_dwType == kPieceBlock;

    bool cancelled = false;
    std::unique_ptr<CDrawBlock> block = ChooseLibraryBlock(this, cancelled);
    if (cancelled) {
        EndTool();
        return;
    }
    if (!block)
        return;

    // The block under the click, found again now that the dialog has closed.
    auto* old = dynamic_cast<CDrawBlock*>(doc->HitTest(x, y, kPieceBlock, 0, tol));
    if (!old || old->m_dwType != (inPiece ? kPieceBlock : kFreeBlock)) {
        EndTool();
        return;
    }
    FloatPoint base;
    old->GetBasePoint(&base);
    block->MoveBaseTo(base.x, base.y);

    if (!inPiece) {
        block->m_dwType &= ~static_cast<uint32_t>(DOT_PIECE);
        if (doc->ReplaceObject(old, block.get()))
            block.release();
        EndTool();
        return;
    }

    // The piece that holds the block, not whichever piece a hit test answers at the point.
    CDrawObj* piece = PieceHoldingBlock(old);
    std::unique_ptr<CDrawPiece> copy(piece ? dynamic_cast<CDrawPiece*>(CloneObject(piece)) : nullptr);
    if (!copy) {
        EndTool();
        return;
    }
    float hx = x, hy = y;
    CDrawObj* member = copy->HitTest(&hx, &hy, tol, DOT_BLOCK);
    if (!dynamic_cast<CDrawBlock*>(member)) {
        EndTool();
        return;
    }
    // The new block takes the old one's size: the ratio of the bounding diagonals. A block
    // without extent (nothing to measure, or bounds without end) has no such ratio and is refused.
    const double oldDiagonal = BoundsDiagonal(member);
    const double newDiagonal = BoundsDiagonal(block.get());
    const double factor = newDiagonal > 0.0 ? oldDiagonal / newDiagonal : 0.0;
    if (!(factor > 0.0) || !std::isfinite(static_cast<float>(factor))) {
        EndTool();
        return;
    }
    block->Scale(base.x, base.y, static_cast<float>(factor), static_cast<float>(factor));
    copy->RemoveEntity(member, true);
    copy->AddInnerEntity(block.release(), 0);
    if (doc->ReplaceObject(piece, copy.get()))
        copy.release();
    EndTool();
}

// ---- 保存块 ----

void CDesignView::ToolBlockSave(unsigned kind, float x, float y)
{
    if (!(kind & 1u)) {
        EndTool();
        return;
    }
    CDesignDoc* doc = GetDocument();
    const float tol = 5.0f / Scale;
    auto* block = dynamic_cast<CDrawBlock*>(doc->HitTest(x, y, DOT_BLOCK, 0, tol));
    if (!block || (block->m_dwType & DOT_PIECE))
        return;
    std::string category, name, description;
    {
        CBlockSaveDlg dlg(block, this);
        if (dlg.DoModal() != IDOK || !dlg.TextsTaken)
            return;
        category = dlg.m_strCategory;
        name = dlg.m_strName;
        description = dlg.m_strDescription;
    }
    // The texts go to the pattern's block as one undo step: a copy carrying them takes its place.
    block = dynamic_cast<CDrawBlock*>(doc->HitTest(x, y, DOT_BLOCK, 0, tol));
    if (!block || (block->m_dwType & DOT_PIECE))
        return;
    if (block->m_strCategory == category && block->m_strName == name && block->m_strDescription == description)
        return;
    auto copy = std::make_unique<CDrawBlock>(*block);
    copy->m_strCategory = category;
    copy->m_strName = name;
    copy->m_strDescription = description;
    if (doc->ReplaceObject(block, copy.get())) {
        copy.release();
        doc->SetModifiedFlag(true);
        Invalidate(true);
    }
}
