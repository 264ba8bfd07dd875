// The pattern view's block tools: 定义块 (32796) and 解除块的定义 (32797), the block menu (351) and
// the tools that move, turn and scale a block inside a pattern piece (33141, 33148, 33162).
//
// A block inside a piece cannot be picked by the general edit tools, so the piece-block tools
// edit a copy of the piece: the member is moved, turned or scaled in the copy through a block
// that refers to it, and the copy takes the piece's place when the operation is finished, one
// undo step. The pick stack owns what it holds, and whatever ends the tool (a right click,
// another command, an undo) deletes it; so it holds only the tool's own entities (the piece
// copy, the member's copy at its old place, the referring block, which never deletes its child,
// and the rubber line), and the document's piece is kept beside it in PieceBlockPiece.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "document/CmdUI.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "VirtualKeys.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <memory>
#include <vector>

namespace blocktools {
namespace {

constexpr double kBlockPi = 3.14159265358979323846;
constexpr unsigned kMoveToolCommand = 32820;
constexpr unsigned kRotateToolCommand = 32821;
// Model units of rubber line per unit of scale, and the smallest scale a move sets.
constexpr float kUnitsPerScale = 300.0f;
constexpr float kSmallestPointerScale = 0.02f;
constexpr unsigned kTypedValueBit = 0x800000;
// A client point far outside any window: a right release there only ends a tool's picking.
constexpr int kFarAway = -5000;

// The pick tolerance of the block tools: five pixels of the view.
float PickTolerance(float scale)
{
    return 5.0f / scale;
}

// Clears the selected mark of e, of its children when it is a block, and of theirs.
void DeselectWithChildren(CDrawObj* e, int depth = 0)
{
    if (!e)
        return;
    e->Select(false);
    e->m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED);
    if (depth > 1)
        return;
    if (auto* block = dynamic_cast<CDrawBlock*>(e))
        for (int i = 0; i < block->GetChildCount(); ++i)
            DeselectWithChildren(block->GetChild(i), depth + 1);
}

// Inner entity i of the piece, counted as PieceHoldingBlock counts; null outside them.
CDrawObj* InnerEntityAt(const CDrawPiece* piece, int i)
{
    if (!piece || !piece->m_pInner || i < 0 || i >= piece->m_pInner->GetChildCount())
        return nullptr;
    return piece->m_pInner->GetChild(i);
}

// The direction of the rubber line, radians; 0 for a line of no length.
float RubberDirection(const CDrawLine& line)
{
    const double dx = static_cast<double>(line.GetPointX(1)) - line.GetPointX(0);
    const double dy = static_cast<double>(line.GetPointY(1)) - line.GetPointY(0);
    if (dx == 0.0 && dy == 0.0)
        return 0.0f;
    return static_cast<float>(std::atan2(dy, dx));
}

// The entries of a piece-block tool at step 1, popped from the pick stack (the caller owns
// them); all null, and nothing popped, when the stack does not hold them.
struct PieceBlockPicks {
    std::unique_ptr<CDrawPiece> pieceCopy;
    std::unique_ptr<CDrawBlock> copyBlock;
    std::unique_ptr<CDrawBlock> memberBlock;
    std::unique_ptr<CDrawLine> line;
};

// Whether the top four entries of the stack are a piece-block tool's.
bool HoldsPieceBlockPicks(CDesignDoc* doc)
{
    const int n = doc->GetPickedCount();
    return n >= 4 && dynamic_cast<CDrawLine*>(doc->GetPickedAt(n - 1)) &&
           dynamic_cast<CDrawBlock*>(doc->GetPickedAt(n - 2)) && dynamic_cast<CDrawBlock*>(doc->GetPickedAt(n - 3)) &&
           dynamic_cast<CDrawPiece*>(doc->GetPickedAt(n - 4));
}

PieceBlockPicks PopPieceBlockPicks(CDesignDoc* doc, unsigned command)
{
    PieceBlockPicks picks;
    if (!HoldsPieceBlockPicks(doc))
        return picks;
    picks.line.reset(static_cast<CDrawLine*>(doc->PopPicked(command)));
    picks.memberBlock.reset(static_cast<CDrawBlock*>(doc->PopPicked(command)));
    picks.copyBlock.reset(static_cast<CDrawBlock*>(doc->PopPicked(command)));
    picks.pieceCopy.reset(static_cast<CDrawPiece*>(doc->PopPicked(command)));
    return picks;
}

// The scale reached so far (entry 0 of the index array); 1 without one.
float ReachedScale(CDesignDoc* doc)
{
    const int* entries = doc->GetIndexArray();
    return entries && doc->GetIndexCount() >= 1 ? toolhelpers::LoadFloat(entries, 0) : 1.0f;
}

} // namespace
} // namespace blocktools

namespace blk = blocktools;

// ---- 定义块 ----

void CDesignView::ToolBlockDefine(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kBlockDefineCommand);
    const bool point = (kind & TOOL_LCLICK) != 0;
    if (step == 0) {
        if (point) {
            // Blocks are not picked by a click; a selection box takes them.
            if (std::isfinite(x) && std::isfinite(y))
                PickEntity(x, y, true, 0xFFFFFFFFu, DOT_BLOCK);
            return;
        }
        doc->SetStep(1, kBlockDefineCommand);
        PostToMainWindow(WM_SHOWPROMPT, kBlockDefineCommand, 1);
        SetToolCursor(2, 0);
        return;
    }
    if (!point) {
        EndTool();
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // The selected entities, referred to (not owned) in selection order.
    CDrawBlock gathered;
    doc->CollectSelected(&gathered, 0xFFFFFFFFu, 0);
    gathered.m_bOwnsChildren = 0;
    gathered.SetBasePoint(x, y);
    std::vector<CDrawObj*> olds;
    for (int i = 0; i < gathered.GetChildCount(); ++i) {
        CDrawObj* child = gathered.GetChild(i);
        blk::DeselectWithChildren(child);
        olds.push_back(child);
    }
    if (!olds.empty()) {
        auto block = std::make_unique<CDrawBlock>(gathered);
        CDrawObj* added = block.get();
        if (doc->ReplaceObjects(olds.data(), static_cast<int>(olds.size()), &added, 1))
            block.release();
    }
    RestartTool();
}

// ---- 解除块的定义 ----

void CDesignView::ToolBlockUndefine(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (!(kind & TOOL_LCLICK)) {
        EndTool();
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const float tol = blk::PickTolerance(Scale);
    CDrawObj* hit = doc->HitTest(x, y, DOT_BLOCK | DOT_PIECE, 0, tol);
    if (!hit)
        return;
    if (hit->m_dwType == DOT_BLOCK) {
        auto* block = dynamic_cast<CDrawBlock*>(hit);
        if (!block)
            return;
        // Copies of the children take the block's place; the base point and the names go.
        CDrawBlock copy(*block);
        std::vector<CDrawObj*> children;
        for (int i = 0; i < copy.GetChildCount(); ++i)
            if (CDrawObj* child = copy.GetChild(i))
                children.push_back(child);
        CDrawObj* old = block;
        if (doc->ReplaceObjects(&old, 1, children.data(), static_cast<int>(children.size())))
            copy.m_bOwnsChildren = 0;
        EndTool();
        return;
    }
    if ((hit->m_dwType & DOT_BLOCK) && (hit->m_dwType & DOT_PIECE)) {
        auto* block = dynamic_cast<CDrawBlock*>(hit);
        int index = -1;
        CDrawPiece* piece = block ? PieceHoldingBlock(block, &index) : nullptr;
        if (!piece)
            return;
        std::unique_ptr<CDrawObj> copied(CloneObject(piece));
        auto* copy = dynamic_cast<CDrawPiece*>(copied.get());
        if (!copy)
            return;
        // The block's counterpart in the copy: the inner entity at the same position.
        CDrawObj* inCopy = blk::InnerEntityAt(copy, index);
        if (!inCopy || !(inCopy->m_dwType & DOT_BLOCK))
            return;
        copy->RemoveEntity(inCopy, true);
        for (int i = 0; i < block->GetChildCount(); ++i)
            if (CDrawObj* child = block->GetChild(i))
                if (CDrawObj* clone = CloneObject(child))
                    copy->AddInnerEntity(clone, 0);
        CDrawObj* old = piece;
        if (doc->ReplaceObject(old, copy))
            copied.release();
        Invalidate(true);
    }
}

// ---- The block menu ----

bool CDesignView::OnBlockMenuCmdMsg(unsigned id, CCmdUI* ui)
{
    void (CDesignView::*run)() = nullptr;
    switch (id) {
    case ID_BLOCK_MOVE:
        run = &CDesignView::OnBlockMenuMove;
        break;
    case ID_BLOCK_ROTATE:
        run = &CDesignView::OnBlockMenuRotate;
        break;
    case ID_BLOCK_SCALE:
        run = &CDesignView::OnBlockMenuScale;
        break;
    case ID_BLOCK_DISSOLVE:
        run = &CDesignView::OnBlockMenuDissolve;
        break;
    case ID_BLOCK_REPLACE:
        run = &CDesignView::OnBlockMenuReplace;
        break;
    case ID_BLOCK_SAVE:
        run = &CDesignView::OnBlockMenuSave;
        break;
    default:
        return false;
    }
    if (!ui) {
        (this->*run)();
        return true;
    }
    // 块替换 and 块保存 are offered while the commands they start are.
    if (id == ID_BLOCK_REPLACE || id == ID_BLOCK_SAVE) {
        const unsigned started = id == ID_BLOCK_REPLACE ? kBlockReplace : kBlockSaveCommand;
        CCmdUI state(started);
        ui->Enable(OnCmdMsg(started, &state) && state.m_bEnabled);
        return true;
    }
    ui->Enable(true);
    return true;
}

void CDesignView::OnBlockMenuMove()
{
    RunBlockMenuTransform(blk::kMoveToolCommand, kPieceBlockMoveCommand);
}

void CDesignView::OnBlockMenuRotate()
{
    RunBlockMenuTransform(blk::kRotateToolCommand, kPieceBlockRotateCommand);
}

void CDesignView::OnBlockMenuScale()
{
    RunBlockMenuTransform(kScaleCommand, kPieceBlockScaleCommand);
}

void CDesignView::RunBlockMenuTransform(unsigned generalCommand, unsigned pieceCommand)
{
    if (generalCommand != kScaleCommand)
        OnEditCommand(generalCommand);
    CDrawObj* hit = GetDocument()->HitTest(MenuPoint.x, MenuPoint.y, 0xFFFFFFFFu, 0, blk::PickTolerance(Scale));
    if (!hit)
        return;
    if (hit->m_dwType == DOT_BLOCK) {
        if (generalCommand == kScaleCommand)
            OnEditScale();
        // The block picked, the picking ended, the base point at the menu point: the tool then
        // waits for its target.
        OnLButtonUp(MK_LBUTTON, MenuClientPoint);
        OnRButtonUp(MK_RBUTTON, CPoint(blk::kFarAway, blk::kFarAway));
        OnLButtonUp(MK_LBUTTON, MenuClientPoint);
        return;
    }
    ActivatePieceBlockTool(pieceCommand);
}

void CDesignView::ActivatePieceBlockTool(unsigned command)
{
    EndTool();
    EnableBoxSelect(false);
    CurrentCommand = command;
    GetDocument()->SetStep(0, command);
    PostToMainWindow(WM_SHOWPROMPT, command, 0);
    const ToolRow* row = FindToolRow(command);
    ToolClickHandler = row ? row->step : nullptr;
    ToolMoveHandler = row ? row->preview : nullptr;
    SnapMarkerShown = 0;
    OnLButtonUp(MK_LBUTTON, MenuClientPoint);
}

void CDesignView::OnBlockMenuDissolve()
{
    OnDrawCommand(kBlockUndefineCommand);
    OnLButtonUp(MK_LBUTTON, MenuClientPoint);
}

void CDesignView::OnBlockMenuReplace()
{
    OnBlockReplace();
    OnLButtonUp(MK_LBUTTON, MenuClientPoint);
}

void CDesignView::OnBlockMenuSave()
{
    OnDrawCommand(kBlockSaveCommand);
    OnLButtonUp(MK_LBUTTON, MenuClientPoint);
}

// ---- The piece-block tools ----

CDrawPiece* CDesignView::PieceHoldingBlock(const CDrawObj* block, int* index)
{
    CDesignDoc* doc = GetDocument();
    if (!block || !doc)
        return nullptr;
    for (int i = 0; i < doc->GetObjectCount(); ++i) {
        auto* piece = dynamic_cast<CDrawPiece*>(doc->GetObjectAt(i));
        if (!piece || !piece->m_pInner)
            continue;
        for (int k = 0; k < piece->m_pInner->GetChildCount(); ++k)
            if (piece->m_pInner->GetChild(k) == block) {
                if (index)
                    *index = k;
                return piece;
            }
    }
    return nullptr;
}

void CDesignView::ToolPieceBlockMove(unsigned kind, float x, float y)
{
    PieceBlockStep(kPieceBlockMoveCommand, kind, x, y);
}

void CDesignView::ToolPieceBlockRotate(unsigned kind, float x, float y)
{
    PieceBlockStep(kPieceBlockRotateCommand, kind, x, y);
}

void CDesignView::ToolPieceBlockScale(unsigned kind, float x, float y)
{
    PieceBlockStep(kPieceBlockScaleCommand, kind, x, y);
}

void CDesignView::PieceBlockStep(unsigned command, unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(command);
    if (!(kind & TOOL_LCLICK)) {
        // At step 1 the tool's own entities go with the pick stack; the piece stays as it was.
        PieceBlockPiece = nullptr;
        EndTool();
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const float tol = blk::PickTolerance(Scale);

    if (step == 0) {
        // Only a block inside a piece is taken, never an outline element that a snapped click
        // may lie on; the piece is the one that holds the block.
        CDrawObj* hit = doc->HitTest(x, y, DOT_BLOCK | DOT_PIECE, 0, tol);
        if (!hit || !(hit->m_dwType & DOT_BLOCK) || !(hit->m_dwType & DOT_PIECE))
            return;
        int index = -1;
        CDrawPiece* piece = PieceHoldingBlock(hit, &index);
        if (!piece)
            return;
        std::unique_ptr<CDrawObj> copied(CloneObject(piece));
        auto* copy = dynamic_cast<CDrawPiece*>(copied.get());
        if (!copy)
            return;
        CDrawObj* member = blk::InnerEntityAt(copy, index);
        if (!member || !(member->m_dwType & DOT_BLOCK))
            return;
        member->Select(false);
        // The block that refers to the member never deletes it: the member is the piece copy's.
        auto memberBlock = std::make_unique<CDrawBlock>();
        memberBlock->m_bOwnsChildren = 0;
        memberBlock->AddChild(member);
        auto copyBlock = std::make_unique<CDrawBlock>(*memberBlock);
        copyBlock->m_bOwnsChildren = 1;
        doc->PushPicked(copied.release(), command);
        doc->PushPicked(copyBlock.release(), command);
        doc->PushPicked(memberBlock.release(), command);
        doc->PushPicked(new CDrawLine(x, y, x, y), command);
        PieceBlockPiece = piece;
        if (command != kPieceBlockMoveCommand) {
            if (!doc->AllocIndexArray(1)) {
                PieceBlockPiece = nullptr;
                EndTool();
                return;
            }
            toolhelpers::StoreFloat(doc->GetIndexArray(), 0, 1.0f);
        }
        doc->SetStep(1, command);
        PostToMainWindow(WM_SHOWPROMPT, command, 1);
        return;
    }
    if (step != 1 || !blk::HoldsPieceBlockPicks(doc))
        return;

    // The part of the transform the preview has not applied yet.
    const bool typed = (kind & blk::kTypedValueBit) != 0;
    float factor = 1.0f;
    if (command == kPieceBlockScaleCommand && typed) {
        // The ratio as typed becomes the whole scale; one that is not above 0 would collapse or
        // mirror the member: refused, the step stays.
        const float ratio = TypedNumber(x);
        const float reached = blk::ReachedScale(doc);
        if (!std::isfinite(ratio) || !(ratio > 0.0f) || !std::isfinite(reached) || !(reached > 0.0f))
            return;
        factor = ratio / reached;
        if (!std::isfinite(factor) || !(factor > 0.0f))
            return;
    }
    blk::PieceBlockPicks picks = blk::PopPieceBlockPicks(doc, command);
    CDrawLine& line = *picks.line;
    const float x0 = line.GetPointX(0), y0 = line.GetPointY(0);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(&line);
    }
    switch (command) {
    case kPieceBlockMoveCommand:
        picks.memberBlock->Offset(x - line.GetPointX(1), y - line.GetPointY(1));
        break;
    case kPieceBlockRotateCommand: {
        const float theta =
            typed ? static_cast<float>(TypedNumber(x) * blk::kBlockPi / 180.0)
                  : static_cast<float>(std::atan2(static_cast<double>(y) - y0, static_cast<double>(x) - x0));
        if (std::isfinite(theta))
            picks.memberBlock->Rotate(x0, y0, theta - blk::RubberDirection(line));
        break;
    }
    default:
        if (factor != 1.0f)
            picks.memberBlock->Scale(x0, y0, factor, factor);
        break;
    }
    blk::DeselectWithChildren(picks.memberBlock.get());
    if (CopyMode) {
        // The piece keeps the member at its old place too.
        for (int i = 0; i < picks.copyBlock->GetChildCount(); ++i)
            if (CDrawObj* child = picks.copyBlock->GetChild(i))
                picks.pieceCopy->AddInnerEntity(child, 0);
        picks.copyBlock->m_bOwnsChildren = 0;
    }
    CDrawObj* piece = PieceBlockPiece;
    PieceBlockPiece = nullptr;
    bool inDocument = false;
    for (int i = 0; piece && i < doc->GetObjectCount() && !inDocument; ++i)
        inDocument = doc->GetObjectAt(i) == piece;
    if (inDocument && doc->ReplaceObject(piece, picks.pieceCopy.get()))
        picks.pieceCopy.release();
    SnapMarkerShown = 0;
    EndTool();
}

// ---- Previews ----

void CDesignView::PreviewPieceBlockMove(unsigned, float x, float y)
{
    PieceBlockPreview(kPieceBlockMoveCommand, x, y);
}

void CDesignView::PreviewPieceBlockRotate(unsigned, float x, float y)
{
    PieceBlockPreview(kPieceBlockRotateCommand, x, y);
}

void CDesignView::PreviewPieceBlockScale(unsigned, float x, float y)
{
    PieceBlockPreview(kPieceBlockScaleCommand, x, y);
}

void CDesignView::DrawPieceBlockMembers(CXorDrawing& xorDrawing, CDrawBlock* block)
{
    for (int i = 0; i < block->GetChildCount(); ++i) {
        CDrawObj* child = block->GetChild(i);
        if (!child)
            continue;
        if (child->m_dwType & DOT_TEXT) {
            if (auto* text = dynamic_cast<CDrawText*>(child)) {
                for (int k = 0; k < 4; ++k) {
                    CDrawLine edge;
                    text->GetBoxEdge(edge, k);
                    edge.m_crColor = child->m_crColor;
                    xorDrawing.Draw(&edge);
                }
                continue;
            }
        }
        if (child->m_dwType == DOT_PIECE) {
            if (auto* piece = dynamic_cast<CDrawPiece*>(child))
                xorDrawing.Draw(piece->m_pOutline);
            continue;
        }
        xorDrawing.Draw(child);
    }
}

void CDesignView::PieceBlockPreview(unsigned command, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(command) < 1 || !blk::HoldsPieceBlockPicks(doc) || !std::isfinite(x) || !std::isfinite(y))
        return;
    std::unique_ptr<CDrawLine> line(static_cast<CDrawLine*>(doc->PopPicked(command)));
    auto* member = static_cast<CDrawBlock*>(doc->TopPicked(command));
    const float x0 = line->GetPointX(0), y0 = line->GetPointY(0);
    bool shown = false;
    float shownValue = 0.0f;
    {
        CXorDrawing xorDrawing(*this);
        DrawPieceBlockMembers(xorDrawing, member);
        xorDrawing.Draw(line.get());
        switch (command) {
        case kPieceBlockMoveCommand:
            member->Offset(x - line->GetPointX(1), y - line->GetPointY(1));
            break;
        case kPieceBlockRotateCommand: {
            const float theta =
                static_cast<float>(std::atan2(static_cast<double>(y) - y0, static_cast<double>(x) - x0));
            member->Rotate(x0, y0, theta - blk::RubberDirection(*line));
            shown = true;
            shownValue = static_cast<float>(theta * 180.0 / blk::kBlockPi);
            break;
        }
        default: {
            // The rubber line as the move before left it gives the scale of this move.
            const float length = static_cast<float>(
                std::hypot(static_cast<double>(line->GetPointX(1)) - x0, static_cast<double>(line->GetPointY(1)) - y0));
            const float scale = length / blk::kUnitsPerScale;
            const float reached = blk::ReachedScale(doc);
            if (std::isfinite(scale) && scale >= blk::kSmallestPointerScale && reached > 0.0f) {
                const float step = scale / reached;
                member->Scale(x0, y0, step, step);
                if (int* entries = doc->GetIndexArray(); entries && doc->GetIndexCount() >= 1)
                    toolhelpers::StoreFloat(entries, 0, scale);
                shown = true;
                shownValue = scale;
            }
            break;
        }
        }
        line->SetPoint(1, x, y);
        DrawPieceBlockMembers(xorDrawing, member);
        xorDrawing.Draw(line.get());
    }
    doc->PushPicked(line.release(), command);
    if (shown)
        PostShownValue(shownValue, false);
}
