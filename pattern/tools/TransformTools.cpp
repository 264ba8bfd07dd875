// The pattern view's transform tools: 移动 (32820), 旋转 (32821) and 镜像 (32822).
//
// All three run one dialogue. Step 0 chooses entities (a click picks the entity under it, a box
// selects, a right click ends the choice); step 1 takes the base point; step 2 the target (move,
// rotate) or the second point of the mirror axis. The choice is cloned into a working block on
// the pick stack, with the base line (point 0 the base point, point 1 the last pointer position)
// on top of it from step 1 on. The previews keep the block's outline and the base line on the
// screen in XOR, following the pointer; the last step erases them, transforms the block and puts
// its copies into the document as one undo step: each chosen entity is replaced by its copy, or
// in copy mode the copies are added beside the chosen entities, pattern pieces among them named
// "新建N" after the largest such number the document holds.
//
// Entities that belong to a pattern piece (their type word has the piece bit besides others) are
// never chosen, except texts by the move tool. The plain modes of move and rotate and both modes
// of mirror keep the chosen entities in the document's selection list, in the order of their
// copies: the replacement pairs them, and the mirror rebuilds its copies from them at every move
// so that no error builds up.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "view/NewPieceNames.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr unsigned kMoveEntitiesCommand = 32820;
constexpr unsigned kRotateEntitiesCommand = 32821;
constexpr unsigned kMirrorEntitiesCommand = 32822;

constexpr double kTransformPi = 3.14159265358979323846;

// Whether the tool of command keeps its chosen entities in the selection list: the last step
// replaces them (move and rotate in plain mode) or the copies are rebuilt from them (mirror).
bool TransformKeepsSelection(unsigned command, int copyMode)
{
    return command == kMirrorEntitiesCommand || copyMode == 0;
}

// The working block's child i, or null.
CDrawObj* TransformChild(const CDrawBlock& block, int i)
{
    return i >= 0 && i < block.GetChildCount() ? block.GetChild(i) : nullptr;
}

// Clears the selected mark of every child of a block (a block's children are selected with it).
void TransformClearChildMarks(CDrawObj* e)
{
    if (!e || !(e->m_dwType & DOT_BLOCK))
        return;
    if (auto* block = dynamic_cast<CDrawBlock*>(e))
        for (int i = 0; i < block->GetChildCount(); ++i)
            if (CDrawObj* child = block->GetChild(i))
                child->m_dwState &= ~DOS_SELECTED;
}

// The direction from (x0, y0) to (x, y), radians.
float TransformDirection(float x0, float y0, float x, float y)
{
    return static_cast<float>(std::atan2(static_cast<double>(y) - y0, static_cast<double>(x) - x0));
}

// The two entries of the pick stack from step 2 on: the base line on top, the working block
// below it. Popped; null when the stack does not hold them (nothing is popped then).
struct TransformPicks {
    CDrawLine* line = nullptr;
    CDrawBlock* block = nullptr;
};

TransformPicks PopTransformPicks(CDesignDoc* doc, unsigned command)
{
    TransformPicks picks;
    auto* line = dynamic_cast<CDrawLine*>(doc->TopPicked(command));
    if (!line || doc->GetPickedCount() < 2)
        return picks;
    auto* block = dynamic_cast<CDrawBlock*>(doc->GetPickedAt(doc->GetPickedCount() - 2));
    if (!block)
        return picks;
    picks.line = static_cast<CDrawLine*>(doc->PopPicked(command));
    picks.block = static_cast<CDrawBlock*>(doc->PopPicked(command));
    return picks;
}

// The working block emptied and filled again with fresh copies of the selection list's entities,
// their hidden marks cleared.
void RebuildFromSelection(CDesignDoc* doc, CDrawBlock& block)
{
    block.RemoveAllPoints();
    for (int i = 0; i < doc->GetSelectionCount(); ++i) {
        const CDrawObj* chosen = doc->GetSelectedAt(i);
        if (!chosen)
            continue;
        const int at = block.AddChildCopy(chosen);
        if (at >= 0)
            block.GetChild(at)->m_dwState &= ~DOS_HIDDEN;
    }
}

} // namespace

// ---- The group drawing ----

void CDesignView::DrawEditGroup(CXorDrawing& xorDrawing, CDrawObj* group)
{
    auto drawChild = [&](CDrawObj* e) {
        if (!e)
            return;
        if (e->m_dwType & DOT_TEXT) {
            if (const auto* text = dynamic_cast<const CDrawText*>(e)) {
                for (int k = 0; k < 4; ++k) {
                    CDrawLine edge;
                    text->GetBoxEdge(edge, k);
                    xorDrawing.Draw(&edge);
                }
                return;
            }
        }
        if (e->m_dwType == DOT_PIECE) {
            if (auto* piece = dynamic_cast<CDrawPiece*>(e))
                xorDrawing.Draw(piece->m_pOutline);
            return;
        }
        xorDrawing.Draw(e);
    };
    if (!group)
        return;
    if (auto* block = dynamic_cast<CDrawBlock*>(group)) {
        for (int i = 0; i < block->GetChildCount(); ++i)
            drawChild(block->GetChild(i));
    } else if (auto* composite = dynamic_cast<CDrawComposite*>(group)) {
        for (int i = 0; i < composite->GetChildCount(); ++i)
            drawChild(composite->GetChild(i));
    }
}

// ---- The step functions ----

void CDesignView::ToolMoveEntities(unsigned kind, float x, float y)
{
    TransformEntitiesStep(kMoveEntitiesCommand, kind, x, y);
}

void CDesignView::ToolRotateEntities(unsigned kind, float x, float y)
{
    TransformEntitiesStep(kRotateEntitiesCommand, kind, x, y);
}

void CDesignView::ToolMirrorEntities(unsigned kind, float x, float y)
{
    TransformEntitiesStep(kMirrorEntitiesCommand, kind, x, y);
}

void CDesignView::TransformEntitiesStep(unsigned command, unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(command);
    const bool point = (kind & TOOL_LCLICK) != 0;

    if (step == 0) {
        if (point) {
            if (std::isfinite(x) && std::isfinite(y))
                PickEntity(x, y, true, 0xFFFFFFFFu, 0);
            return;
        }
        if (!ChooseTransformedEntities(command)) {
            EndTool();
            return;
        }
        doc->SetStep(1, command);
        PostToMainWindow(WM_SHOWPROMPT, command, 1);
        SetToolCursor(2, 0);
        return;
    }
    if (!point) {
        // Cancelled: the picks go, nothing is changed.
        RestartTool();
        return;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (step == 1) {
        auto* block = dynamic_cast<CDrawBlock*>(doc->TopPicked(command));
        if (!block)
            return;
        auto* line = new CDrawLine(x, y, x, y);
        {
            CXorDrawing xorDrawing(*this);
            DrawEditGroup(xorDrawing, block);
            xorDrawing.Draw(line);
        }
        doc->PushPicked(line, command);
        doc->SetStep(2, command);
        PostToMainWindow(WM_SHOWPROMPT, command, 2);
        return;
    }
    if (step == 2)
        CommitTransform(command, kind, x, y);
}

bool CDesignView::ChooseTransformedEntities(unsigned command)
{
    CDesignDoc* doc = GetDocument();
    CDrawBlock gathered;
    doc->CollectSelected(&gathered, 0xFFFFFFFFu, 0);
    std::vector<CDrawObj*> chosen;
    for (int i = 0; i < gathered.GetChildCount(); ++i) {
        CDrawObj* e = gathered.GetChild(i);
        if (!e)
            continue;
        e->m_dwState &= ~DOS_SELECTED;
        // A block's children are selected with it; the mirror leaves them for its copies to lose.
        if (command != kMirrorEntitiesCommand)
            TransformClearChildMarks(e);
        const bool member = (e->m_dwType & DOT_PIECE) && e->m_dwType != DOT_PIECE;
        const bool movedText = command == kMoveEntitiesCommand && dynamic_cast<CDrawText*>(e);
        if (member && !movedText)
            continue;
        chosen.push_back(e);
    }
    gathered.RemoveAllPoints(); // not owned: nothing is deleted

    // The copies, in the order of the chosen entities; an entity that cannot be copied stays out
    // of the operation, so that the selection list and the copies pair up.
    auto* block = new CDrawBlock;
    std::vector<CDrawObj*> copied;
    for (CDrawObj* e : chosen)
        if (block->AddChildCopy(e) >= 0)
            copied.push_back(e);
    if (copied.empty()) {
        delete block;
        return false;
    }
    if (TransformKeepsSelection(command, CopyMode))
        doc->AddToSelection(copied.data(), static_cast<int>(copied.size()), false, false);
    doc->PushPicked(block, command);
    return true;
}

void CDesignView::CommitTransform(unsigned command, unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const TransformPicks picks = PopTransformPicks(doc, command);
    CDrawLine* line = picks.line;
    CDrawBlock* block = picks.block;
    if (!line || !block)
        return;
    const float bx = line->GetPointX(0), by = line->GetPointY(0);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(line);
        DrawEditGroup(xorDrawing, block);

        switch (command) {
        case kMoveEntitiesCommand:
            // The preview has moved the copies to point 1 already.
            block->Offset(x - line->GetPointX(1), y - line->GetPointY(1));
            break;
        case kRotateEntitiesCommand: {
            // A typed angle arrives as a length in millimetres: back to the degrees typed.
            const float target = (kind & 0x800000u)
                                     ? static_cast<float>(static_cast<double>(TypedNumber(x)) * kTransformPi / 180.0)
                                     : TransformDirection(bx, by, x, y);
            // The preview keeps the copies turned by the base line's direction.
            if (std::isfinite(target))
                block->Rotate(bx, by, target - line->GetAngle(nullptr, nullptr));
            break;
        }
        default:
            RebuildFromSelection(doc, *block);
            block->MirrorAboutLine(bx, by, x, y);
            break;
        }
        // The copies come unselected, blocks' children too.
        block->m_dwState &= ~DOS_SELECTED;
        for (int i = 0; i < block->GetChildCount(); ++i)
            if (CDrawObj* child = block->GetChild(i)) {
                child->m_dwState &= ~DOS_SELECTED;
                TransformClearChildMarks(child);
            }
        xorDrawing.Draw(block);
    }

    // Every tool that names pieces "新建N" takes the number after the largest one the document
    // holds.
    RenumberNewPieces(*doc);
    std::vector<CDrawObj*> copies;
    for (int i = 0; i < block->GetChildCount(); ++i)
        if (CDrawObj* child = TransformChild(*block, i))
            copies.push_back(child);
    if (CopyMode) {
        for (CDrawObj* child : copies)
            if (child->m_dwType == DOT_PIECE)
                if (auto* piece = dynamic_cast<CDrawPiece*>(child))
                    piece->m_strName = TakeNewPieceName();
        doc->AddObjects(copies.data(), static_cast<int>(copies.size()));
    } else {
        std::vector<CDrawObj*> chosen;
        for (int i = 0; i < doc->GetSelectionCount(); ++i)
            chosen.push_back(doc->GetSelectedAt(i));
        const int n = static_cast<int>(std::min(chosen.size(), copies.size()));
        doc->ReplaceObjectsPairwise(chosen.data(), copies.data(), n);
    }
    // The copies that the document took are its own; any other goes with the block.
    block->m_bOwnsChildren = 0;
    for (CDrawObj* child : copies)
        if (doc->GetObjectAt(child->m_nIndex) != child)
            delete child;
    block->RemoveAllPoints();
    delete block;
    delete line;
    RestartTool();
}

// ---- The previews ----

void CDesignView::PreviewMoveEntities(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (!std::isfinite(x) || !std::isfinite(y) || doc->GetStep(kMoveEntitiesCommand) < 2)
        return;
    const TransformPicks picks = PopTransformPicks(doc, kMoveEntitiesCommand);
    if (!picks.line)
        return;
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(picks.line);
        DrawEditGroup(xorDrawing, picks.block);
        picks.block->Offset(x - picks.line->GetPointX(1), y - picks.line->GetPointY(1));
        picks.line->SetPoint(1, x, y);
        xorDrawing.Draw(picks.line);
        DrawEditGroup(xorDrawing, picks.block);
    }
    doc->PushPicked(picks.block, kMoveEntitiesCommand);
    doc->PushPicked(picks.line, kMoveEntitiesCommand);
}

void CDesignView::PreviewRotateEntities(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (!std::isfinite(x) || !std::isfinite(y) || doc->GetStep(kRotateEntitiesCommand) < 2)
        return;
    const TransformPicks picks = PopTransformPicks(doc, kRotateEntitiesCommand);
    if (!picks.line)
        return;
    const float bx = picks.line->GetPointX(0), by = picks.line->GetPointY(0);
    const float a = TransformDirection(bx, by, x, y);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(picks.line);
        DrawEditGroup(xorDrawing, picks.block);
        picks.block->Rotate(bx, by, a - picks.line->GetAngle(nullptr, nullptr));
        picks.line->SetPoint(1, x, y);
        xorDrawing.Draw(picks.line);
        DrawEditGroup(xorDrawing, picks.block);
    }
    doc->PushPicked(picks.block, kRotateEntitiesCommand);
    doc->PushPicked(picks.line, kRotateEntitiesCommand);
    PostShownValue(static_cast<float>(a * 180.0 / kTransformPi), false);
}

void CDesignView::PreviewMirrorEntities(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    if (!std::isfinite(x) || !std::isfinite(y) || doc->GetStep(kMirrorEntitiesCommand) < 2)
        return;
    const TransformPicks picks = PopTransformPicks(doc, kMirrorEntitiesCommand);
    if (!picks.line)
        return;
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(picks.line);
        DrawEditGroup(xorDrawing, picks.block);
        RebuildFromSelection(doc, *picks.block);
        picks.line->SetPoint(1, x, y);
        xorDrawing.Draw(picks.line);
        picks.block->MirrorAboutLine(picks.line->GetPointX(0), picks.line->GetPointY(0), x, y);
        DrawEditGroup(xorDrawing, picks.block);
    }
    doc->PushPicked(picks.block, kMirrorEntitiesCommand);
    doc->PushPicked(picks.line, kMirrorEntitiesCommand);
}
