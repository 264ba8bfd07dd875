// The pattern view's edit commands: undo and redo state, delete, select all and none, the copy
// mode, and copy, cut and paste of entities through the clipboard's entity block
// (lines/ClipboardBlock.h), with the command state of each.
#include "view/DesignView.h"

#include "OleData.h"
#include "app/DesignDoc.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "document/CmdUI.h"
#include "lines/ClipboardBlock.h"
#include "lines/DrawBlock.h"
#include "pieces/DrawPiece.h"
#include "process/ClipboardFormat.h"
#include "view/NewPieceNames.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The command of the precise-drawing switch.
constexpr unsigned kPreciseDrawingCommand = 33800;

// Whether some entity of the array is selected (select true) or not selected (select false).
bool AnyEntity(const CPatternData& doc, bool selected)
{
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (const CDrawObj* e = doc.GetObjectAt(i); e && ((e->m_dwState & DOS_SELECTED) != 0) == selected)
            return true;
    return false;
}

// Whether a part of a pattern piece is selected: an outline element, an inner entity or a seam
// element.
bool AnyPiecePartSelected(const CPatternData& doc)
{
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        const CDrawObj* e = doc.GetObjectAt(i);
        const auto* piece = e && e->m_dwType == DOT_PIECE ? dynamic_cast<const CDrawPiece*>(e) : nullptr;
        if (!piece)
            continue;
        for (int k = 0; k < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++k)
            if (const CDrawObj* part = piece->GetOutlineElement(k); part && (part->m_dwState & DOS_SELECTED))
                return true;
        for (int k = 0; k < piece->GetEntityCount(CDrawPiece::PART_INNER); ++k)
            if (const CDrawObj* part = piece->GetInnerEntity(k); part && (part->m_dwState & DOS_SELECTED))
                return true;
        for (int k = 0; k < piece->GetEntityCount(CDrawPiece::PART_SEAM); ++k)
            if (const CDrawObj* part = piece->GetSeamElement(k); part && (part->m_dwState & DOS_SELECTED))
                return true;
    }
    return false;
}

} // namespace

bool CDesignView::OnEditCmdMsg(unsigned id, CCmdUI* ui)
{
    switch (id) {
    case ID_EDIT_COPY_MODE:
        ui ? OnUpdateCopyMode(ui) : OnToggleCopyMode();
        return true;
    case kPreciseDrawingCommand:
        ui ? OnUpdatePreciseDrawing(ui) : OnPreciseDrawingSwitch();
        return true;
    case ID_EDIT_UNDO:
        ui ? OnUpdateEditUndo(ui) : OnEditUndo();
        return true;
    case ID_EDIT_REDO:
        ui ? OnUpdateEditRedo(ui) : OnEditRedo();
        return true;
    case ID_EDIT_CLEAR:
        ui ? OnUpdateEditDelete(ui) : OnEditDelete();
        return true;
    case ID_EDIT_COPY:
        ui ? OnUpdateEditCopy(ui) : OnEditCopy();
        return true;
    case ID_EDIT_CUT:
        ui ? OnUpdateEditCut(ui) : OnEditCut();
        return true;
    case ID_EDIT_PASTE:
        ui ? OnUpdateEditPaste(ui) : OnEditPaste();
        return true;
    case ID_EDIT_SELECT_ALL:
        ui ? OnUpdateEditSelectAll(ui) : OnEditSelectAll();
        return true;
    case ID_EDIT_DESELECT_ALL:
        ui ? OnUpdateDeselectAll(ui) : OnEditDeselectAll();
        return true;
    case kScaleCommand:
        ui ? OnUpdateScale(ui) : OnEditScale();
        return true;
    default:
        return false;
    }
}

void CDesignView::OnToggleCopyMode()
{
    CopyMode = !CopyMode;
}

void CDesignView::OnUpdateCopyMode(CCmdUI* ui)
{
    ui->SetCheck(CopyMode != 0);
}

void CDesignView::OnUpdatePreciseDrawing(CCmdUI* ui)
{
    ui->SetCheck(PreciseDrawing != 0);
}

void CDesignView::OnUpdateEditUndo(CCmdUI* ui)
{
    ui->Enable(CurrentCommand == 0 && m_pDocument->GetUndoCurrent()->Prev != nullptr);
}

void CDesignView::OnUpdateEditRedo(CCmdUI* ui)
{
    ui->Enable(CurrentCommand == 0 && m_pDocument->GetUndoCurrent()->Next != nullptr);
}

void CDesignView::OnUpdateEditDelete(CCmdUI* ui)
{
    ui->Enable(CurrentCommand == 0 && AnyEntity(*m_pDocument, true));
}

void CDesignView::OnUpdateEditCopy(CCmdUI* ui)
{
    ui->Enable(AnyEntity(*m_pDocument, true));
}

void CDesignView::OnUpdateEditCut(CCmdUI* ui)
{
    ui->Enable(CurrentCommand == 0 && AnyEntity(*m_pDocument, true));
}

void CDesignView::OnUpdateEditPaste(CCmdUI* ui)
{
    ui->Enable(IsClipboardBlockAvailable(ClipboardEntityMimeType()));
}

void CDesignView::OnUpdateEditSelectAll(CCmdUI* ui)
{
    ui->Enable(AnyEntity(*m_pDocument, false));
}

void CDesignView::OnUpdateDeselectAll(CCmdUI* ui)
{
    ui->Enable(AnyEntity(*m_pDocument, true) || AnyPiecePartSelected(*m_pDocument));
}

void CDesignView::OnUpdateScale(CCmdUI* ui)
{
    ui->Enable(false);
}

void CDesignView::OnEditSelectAll()
{
    m_pDocument->SelectAll(true);
    Invalidate(true);
}

void CDesignView::OnEditDeselectAll()
{
    m_pDocument->SelectAll(false);
    Invalidate(true);
}

void CDesignView::OnEditDelete()
{
    // A digitizer run keeps its work (the digitized piece, the loose elements) on the pick stack
    // and its state in the view: deleting during a run deletes the selection only.
    const bool run = DigitizerActive != 0;
    // What a tool had picked goes too.
    for (int i = 0; i < m_pDocument->GetObjectCount() && !run; ++i)
        if (CDrawObj* e = m_pDocument->GetObjectAt(i))
            e->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
    CDrawBlock collected;
    m_pDocument->CollectSelected(&collected, 0xFFFFFFFFu, 0);
    std::vector<CDrawObj*> objs(collected.m_children.begin(), collected.m_children.end());
    if (!objs.empty())
        m_pDocument->RemoveObjects(objs.data(), static_cast<int>(objs.size()));
    m_pDocument->UpdateAllViews();
    if (!run)
        EndTool();
}

std::string CDesignView::ClipboardEntityMimeType()
{
    const CPatternApp* app = GetPatternApp();
    const uint32_t format =
        app && app->m_nClipboardFormat ? app->m_nClipboardFormat : RegisterClipboardFormat("ZeruzODA Objects");
    return ClipboardFormatMimeType(format);
}

FloatPoint CDesignView::ClientCentreModel() const
{
    // The client rectangle as the window system gives it: right and bottom one past the last pixel.
    const QRect rc = viewport()->rect();
    CPoint centre((rc.left() + rc.right() + 1) / 2, (rc.top() + rc.bottom() + 1) / 2);
    FloatPoint model;
    ClientToModel(&centre, 1, &model);
    return model;
}

bool CDesignView::CopySelectionToClipboard(std::vector<CDrawObj*>& collected)
{
    CDrawBlock block;
    m_pDocument->CollectSelected(&block, 0xFFFFFFFFu, 0);
    collected.assign(block.m_children.begin(), block.m_children.end());
    const std::vector<uint8_t> bytes =
        WriteClipboardBlock(collected.data(), static_cast<int>(collected.size()), ClientCentreModel());
    return SetClipboardBlock(ClipboardEntityMimeType(),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void CDesignView::OnEditCopy()
{
    std::vector<CDrawObj*> collected;
    CopySelectionToClipboard(collected);
}

void CDesignView::OnEditCut()
{
    // A tool keeps entities between its steps (its picks, a piece it works on): none may go while
    // it runs.
    if (CurrentCommand != 0)
        return;
    std::vector<CDrawObj*> collected;
    // The entities leave only once the clipboard holds them.
    if (!CopySelectionToClipboard(collected))
        return;
    if (!collected.empty())
        m_pDocument->RemoveObjects(collected.data(), static_cast<int>(collected.size()));
    m_pDocument->UpdateAllViews();
}

void CDesignView::OnEditPaste()
{
    const std::optional<std::string> bytes = GetClipboardBlock(ClipboardEntityMimeType());
    if (!bytes)
        return;
    FloatPoint copied;
    std::unique_ptr<CDrawBlock> block = ReadClipboardBlock(bytes->data(), bytes->size(), &copied);
    if (!block || block->GetChildCount() == 0)
        return;
    // The entities keep their place relative to the middle of the visible area.
    const FloatPoint now = ClientCentreModel();
    const float dx = now.x - copied.x, dy = now.y - copied.y;
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    block->Offset(dx, dy);

    RenumberNewPieces(*m_pDocument);
    for (CDrawObj* child : block->m_children)
        if (child && (child->m_dwType & DOT_PIECE))
            if (auto* piece = dynamic_cast<CDrawPiece*>(child))
                piece->m_strName = TakeNewPieceName();

    // The document takes the children; the block lets them go.
    std::vector<CDrawObj*> objs(block->m_children.begin(), block->m_children.end());
    block->m_bOwnsChildren = 0;
    m_pDocument->AddObjects(objs.data(), static_cast<int>(objs.size()));
    m_pDocument->UpdateAllViews();
}
