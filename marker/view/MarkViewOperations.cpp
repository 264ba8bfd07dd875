// The marker view's operations on laid pieces: the selection as the user makes it (a click, Ctrl
// and a click to add or take away, a band dragged over empty fabric), blocks of pieces that move
// as one, dragging the selection (a copy drawn with not-XOR on the view's image follows the
// pointer, the pieces move only when let go where they fit), turns, flips, locks, pushing pieces
// together until they touch, the arrow keys' nudges and the context menu of a laid piece.
//
// Pieces touch on the 0.1 mm grid of their regions: two pieces overlap when their regions share
// a cell, and a push or nudge stops where the next 0.1 mm step would make them share one. The
// distance to contact is found from the regions' cells: each region's rows of cells (its columns
// for a move across the fabric) are compared with those of the pieces ahead, after a bounds test
// that leaves out every piece off the way; the place found is checked once more by combining the
// regions.
#include "view/MarkView.h"

#include "PopupMenu.h"
#include "Rgn.h"
#include "ScreenMetrics.h"
#include "app/ClothInfo.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "app/Resource.h"
#include "app/SizeWay.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"

#include <QKeyEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_set>

namespace {

constexpr float kOpHalfTurn = 3.1415927f;
constexpr float kOpQuarterTurn = 1.5707964f;

// Mouse flags of the drawing view.
constexpr unsigned kOpFlagControl = 0x8;

const char* const kOpLockedText = "裁片已锁定，不能移动";
const char* const kOpNoFitText = "裁片与其他裁片重叠或超出布料可用范围，不能放下";

// The piece moved by whole cells of the 0.1 mm grid: the displacement is given a little beyond
// the cells so that the move's truncation to 0.01 mm keeps every cell.
void OpOffsetByCells(CDrawCutPiece* piece, int cx, int cy)
{
    auto mm = [](int c) { return c == 0 ? 0.0f : static_cast<float>(c * 0.1 + (c > 0 ? 0.001 : -0.001)); };
    piece->OffsetCutPiece(mm(cx), mm(cy));
}

// The piece's minimum corner brought to the given one.
void OpMoveCornerTo(CDrawCutPiece* piece, FloatPoint corner)
{
    piece->OffsetCutPiece(corner.x - piece->m_bounds.GetPointX(0), corner.y - piece->m_bounds.GetPointY(0));
}

FloatPoint OpCornerOf(const CDrawCutPiece* piece)
{
    return {piece->m_bounds.GetPointX(0), piece->m_bounds.GetPointY(0)};
}

struct OpPieceBox {
    float x0, y0, x1, y1;
};

OpPieceBox OpBoxOf(const CDrawCutPiece* p)
{
    const CDrawRect& r = p->m_bounds;
    return {std::min(r.GetPointX(0), r.GetPointX(1)), std::min(r.GetPointY(0), r.GetPointY(1)),
            std::max(r.GetPointX(0), r.GetPointX(1)), std::max(r.GetPointY(0), r.GetPointY(1))};
}

// The cells of a piece's region as rectangles of rows (across: of columns, x and y exchanged),
// shifted by (sx, sy) cells first; empty when the region cannot be made.
std::vector<CRect> OpRegionCells(const CDrawCutPiece* piece, int sx, int sy, bool across)
{
    CRgn rgn;
    if (!piece->MakeMovedRegion(rgn, sx, sy, across))
        return {};
    return rgn.GetRects();
}

// The cells a row-banded set of rectangles a can move along x (dir ±1) before it shares a cell
// with b; 0 when they share one already; limit when nothing of b lies in the way.
int OpCellsToContact(const std::vector<CRect>& a, const std::vector<CRect>& b, int dir, int limit)
{
    int best = limit;
    for (const CRect& r : a) {
        // b's bands run from the top down: the first whose rows reach below r's top.
        auto it = std::partition_point(b.begin(), b.end(), [&](const CRect& o) { return o.bottom <= r.top; });
        for (; it != b.end() && it->top < r.bottom; ++it) {
            const CRect& o = *it;
            int gap;
            if (dir > 0) {
                if (o.left >= r.right)
                    gap = o.left - r.right;
                else if (o.right <= r.left)
                    continue;
                else
                    return 0;
            } else {
                if (r.left >= o.right)
                    gap = r.left - o.right;
                else if (r.right <= o.left)
                    continue;
                else
                    return 0;
            }
            best = std::min(best, gap);
        }
    }
    return best;
}

// Whether the piece is among the pieces.
bool OpHolds(const std::vector<CDrawCutPiece*>& pieces, const CDrawCutPiece* piece)
{
    return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
}

// Whether the moving pieces lie within the band and share no cell with a laid piece that is not
// left out (the moving pieces' originals while copies are tested).
CMarkView::DropCheck OpFitAmongLaid(CMarkView& view, const std::vector<CDrawCutPiece*>& moving,
                                    const std::vector<CDrawCutPiece*>& leftOut)
{
    CMarkDoc* doc = view.GetDocument();
    if (!doc)
        return CMarkView::DropOutsideBand;
    const CClothInfo& fabric = *doc->GetFabric();
    for (CDrawCutPiece* piece : moving)
        if (!fabric.HoldsPiece(*piece))
            return CMarkView::DropOutsideBand;
    for (CDrawCutPiece* piece : moving) {
        for (int i = 0; i < doc->GetObjectCount(); ++i) {
            CDrawCutPiece* other = doc->GetPieceAt(i);
            if (!other || OpHolds(moving, other) || OpHolds(leftOut, other))
                continue;
            int overlap = CMarkView::PiecesOverlap(piece, other);
            if (overlap < 0) {
                // Out of region memory: every region is freed and the test made once more.
                if (CMessageTarget* frame = GetMainWnd())
                    frame->SendMessage(WM_FREE_REGIONS, 0, 0);
                else
                    doc->FreeRegions();
                overlap = CMarkView::PiecesOverlap(piece, other);
                if (overlap < 0)
                    return CMarkView::DropNoRegion;
            }
            if (overlap > 0)
                return CMarkView::DropOverlaps;
        }
    }
    // The snap of a region just made may have moved a piece over the band's edge.
    for (CDrawCutPiece* piece : moving)
        if (!fabric.HoldsPiece(*piece))
            return CMarkView::DropOutsideBand;
    return CMarkView::DropFits;
}

// The pieces' copies, to put them back as they were after a refused turn or flip.
std::vector<std::unique_ptr<CDrawCutPiece>> OpBackups(const std::vector<CDrawCutPiece*>& pieces)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> out;
    for (CDrawCutPiece* p : pieces) {
        p->NumberParts();
        out.push_back(std::make_unique<CDrawCutPiece>(*p));
    }
    return out;
}

void OpRestoreBackups(const std::vector<CDrawCutPiece*>& pieces, std::vector<std::unique_ptr<CDrawCutPiece>>& backups)
{
    for (size_t i = 0; i < pieces.size() && i < backups.size(); ++i) {
        backups[i]->NumberParts();
        *pieces[i] = *backups[i];
        pieces[i]->DeleteRegion();
    }
}

// The elements of what the piece is cut on (CDrawCutPiece::CuttingOutline), kept with the piece.
std::vector<CDrawObj*> OpCuttingOutlineOf(const CDrawCutPiece* piece)
{
    const CDrawComposite* line = piece->CuttingOutline();
    std::vector<CDrawObj*> out = line ? line->GetChildren() : std::vector<CDrawObj*>{};
    out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    return out;
}

// The cutting outlines of the pieces drawn on dc with the view's not-XOR pen, so that a second
// drawing takes them away pixel for pixel; the context's raster operation, pen and brush are
// given back after.
void OpDrawNotXor(CMarkView& view, CDC* dc, const std::vector<CDrawCutPiece*>& pieces)
{
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    CBrush* oldBrush = dc->SelectObject(&view.HollowBrush);
    CPen pen(PS_SOLID, 1, (view.PenColor ^ view.BackgroundColor) & 0xFFFFFF);
    CPen* oldPen = dc->SelectObject(&pen);
    for (CDrawCutPiece* piece : pieces) {
        for (CDrawObj* e : OpCuttingOutlineOf(piece))
            view.DrawObject(e, dc, CDrawView::PaintWithCurrentPen);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetROP2(rop);
}

struct OpMenuGroup {
    unsigned first, last;
};
// The context menu: turns and flip, lock, pushes, blocks, then take back, split, properties and
// the length line.
constexpr OpMenuGroup kOpMenuGroups[] = {{ID_LAY_ROTATE_90, ID_LAY_FLIP},
                                         {ID_LAY_LOCK, ID_LAY_LOCK},
                                         {ID_LAY_PUSH_LEFT, ID_LAY_PUSH_DOWN},
                                         {ID_LAY_MAKE_BLOCK, ID_LAY_BREAK_BLOCK},
                                         {ID_LAY_TAKE_BACK, ID_LAY_LENGTH_LINE}};

} // namespace

// ---- Selection and blocks ----

std::vector<CDrawCutPiece*> CMarkView::SelectedPieces() const
{
    std::vector<CDrawCutPiece*> out;
    if (!m_pDoc)
        return out;
    for (int i = 0; i < m_pDoc->GetSelectionCount(); ++i)
        if (auto* piece = dynamic_cast<CDrawCutPiece*>(m_pDoc->GetSelectedAt(i)); piece && !OpHolds(out, piece))
            out.push_back(piece);
    return out;
}

void CMarkView::SelectPieces(const std::vector<CDrawCutPiece*>& pieces)
{
    if (!m_pDoc)
        return;
    m_pDoc->EmptySelection();
    std::vector<CDrawCutPiece*> chosen;
    for (CDrawCutPiece* piece : pieces) {
        std::vector<CDrawCutPiece*> group = BlockOf(piece);
        if (group.empty())
            group.push_back(piece);
        for (CDrawCutPiece* p : group)
            if (!OpHolds(chosen, p))
                chosen.push_back(p);
    }
    for (CDrawCutPiece* p : chosen) {
        CDrawObj* obj = p;
        m_pDoc->AddToSelection(&obj, 1, false, false);
        p->m_dwState |= DOS_SELECTED;
    }
    Invalidate();
}

bool CMarkView::IsLocked(const CDrawCutPiece* piece) const
{
    return std::find(m_locked.begin(), m_locked.end(), piece) != m_locked.end();
}

std::vector<CDrawCutPiece*> CMarkView::BlockOf(const CDrawCutPiece* piece) const
{
    for (const std::vector<CDrawCutPiece*>& block : m_blocks)
        if (OpHolds(block, piece))
            return block;
    return {};
}

void CMarkView::PruneOperationState()
{
    std::unordered_set<const CDrawCutPiece*> laid;
    if (m_pDoc)
        for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
            if (const CDrawCutPiece* p = m_pDoc->GetPieceAt(i))
                laid.insert(p);
    auto gone = [&](const CDrawCutPiece* p) { return laid.count(p) == 0; };
    m_locked.erase(std::remove_if(m_locked.begin(), m_locked.end(), gone), m_locked.end());
    for (std::vector<CDrawCutPiece*>& block : m_blocks)
        block.erase(std::remove_if(block.begin(), block.end(), gone), block.end());
    m_blocks.erase(std::remove_if(m_blocks.begin(), m_blocks.end(), [](const auto& b) { return b.size() < 2; }),
                   m_blocks.end());
}

void CMarkView::ForgetOperations()
{
    if (m_drag.pressed)
        EndDrag(false);
    ErasePlacingCopy();
    m_blocks.clear();
    m_locked.clear();
    if (m_pDoc)
        m_pDoc->EmptySelection();
    SetOperationCursor(CursorSelect);
}

CDrawCutPiece* CMarkView::PieceAt(CPoint point)
{
    if (!m_pDoc)
        return nullptr;
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    for (int i = m_pDoc->GetObjectCount() - 1; i >= 0; --i)
        if (CDrawCutPiece* piece = m_pDoc->GetPieceAt(i); piece && piece->ContainsModelPoint(model.x, model.y))
            return piece;
    return nullptr;
}

void CMarkView::OnBoxSelect(CRect r)
{
    if (!m_pDoc)
        return;
    const float x0 = static_cast<float>(std::min(r.left, r.right)), x1 = static_cast<float>(std::max(r.left, r.right));
    const float y0 = static_cast<float>(std::min(r.top, r.bottom)), y1 = static_cast<float>(std::max(r.top, r.bottom));
    std::vector<CDrawCutPiece*> inside = m_drag.boxAdds ? SelectedPieces() : std::vector<CDrawCutPiece*>{};
    for (int i = 0; i < m_pDoc->GetObjectCount(); ++i)
        if (CDrawCutPiece* p = m_pDoc->GetPieceAt(i)) {
            const OpPieceBox b = OpBoxOf(p);
            if (b.x0 >= x0 && b.x1 <= x1 && b.y0 >= y0 && b.y1 <= y1 && !OpHolds(inside, p))
                inside.push_back(p);
        }
    m_drag.boxAdds = false;
    SelectPieces(inside);
    SetOperationCursor(CursorSelect);
}

void CMarkView::OnPointClick(CPoint)
{
    // A click on empty fabric: the press has already let the selection go.
    m_drag.boxAdds = false;
    SetOperationCursor(CursorSelect);
}

// ---- Mouse ----

bool CMarkView::OnOperationMouseDown(unsigned flags, CPoint point)
{
    if (m_bPlacingCopy) {
        // The copy is dropped or refused by the view's placing: taken off the image first.
        ErasePlacingCopy();
        return false;
    }
    if (!m_pDoc || (MouseMode != MouseNone && MouseMode != MouseBoxSelect))
        return false;
    PruneOperationState();
    CDrawCutPiece* hit = PieceAt(point);
    const bool control = (flags & kOpFlagControl) != 0;
    if (!hit) {
        // Empty fabric: a band dragged from here selects the pieces inside it.
        if (!control)
            SelectPieces({});
        m_drag.boxAdds = control;
        MouseMode = MouseBoxSelect;
        SetOperationCursor(CursorBoxSelect);
        CDrawView::OnLButtonDown(flags, point);
        return true;
    }
    std::vector<CDrawCutPiece*> selected = SelectedPieces();
    if (control) {
        // Ctrl and a click adds the piece (with its block) or takes it away.
        std::vector<CDrawCutPiece*> group = BlockOf(hit);
        if (group.empty())
            group.push_back(hit);
        if (OpHolds(selected, hit))
            selected.erase(
                std::remove_if(selected.begin(), selected.end(), [&](CDrawCutPiece* p) { return OpHolds(group, p); }),
                selected.end());
        else
            selected.insert(selected.end(), group.begin(), group.end());
        SelectPieces(selected);
        return true;
    }
    if (!OpHolds(selected, hit))
        SelectPieces({hit});
    // The press may start a drag of the whole selection.
    m_drag = DragState{};
    m_drag.pressed = true;
    m_drag.hit = hit;
    ClientToModel(&point, 1, &m_drag.start);
    m_drag.pieces = SelectedPieces();
    for (CDrawCutPiece* p : m_drag.pieces) {
        p->MakeRegion(false); // on the grid before the drag measures from it
        m_drag.corners.push_back(OpCornerOf(p));
    }
    SetCapture(viewport());
    return true;
}

void CMarkView::DrawDragCopies()
{
    std::vector<CDrawCutPiece*> copies;
    for (const auto& copy : m_drag.copies)
        copies.push_back(copy.get());
    CDC* dc = GetDC();
    OpDrawNotXor(*this, dc, copies);
    ReleaseDC(dc);
    m_drag.shown = !m_drag.shown;
}

void CMarkView::PaintOperationOverlay(CDC* dc)
{
    if (!dc)
        return;
    // The repaint wiped the copies off the image: drawn again, they are there for the next erase.
    CDrawCutPiece* placing = m_pDoc && m_bPlacingCopy ? m_pDoc->GetPlacingPiece() : nullptr;
    if (m_placingXor.shown &&
        (!placing || placing != m_placingXor.piece || OpCornerOf(placing).x != m_placingXor.corner.x ||
         OpCornerOf(placing).y != m_placingXor.corner.y))
        m_placingXor.shown = false;
    std::vector<CDrawCutPiece*> shown;
    if (m_placingXor.shown)
        shown.push_back(placing);
    if (m_drag.shown)
        for (const auto& copy : m_drag.copies)
            shown.push_back(copy.get());
    if (!shown.empty())
        OpDrawNotXor(*this, dc, shown);
}

void CMarkView::XorPlacingCopy()
{
    CDrawCutPiece* copy = m_pDoc ? m_pDoc->GetPlacingPiece() : nullptr;
    if (!copy)
        return;
    CDC* dc = GetDC();
    OpDrawNotXor(*this, dc, {copy});
    ReleaseDC(dc);
    m_placingXor.shown = !m_placingXor.shown;
    m_placingXor.piece = copy;
    m_placingXor.corner = OpCornerOf(copy);
}

void CMarkView::ErasePlacingCopy()
{
    if (!m_placingXor.shown)
        return;
    CDrawCutPiece* copy = m_pDoc && m_bPlacingCopy ? m_pDoc->GetPlacingPiece() : nullptr;
    if (copy && copy == m_placingXor.piece && OpCornerOf(copy).x == m_placingXor.corner.x &&
        OpCornerOf(copy).y == m_placingXor.corner.y) {
        XorPlacingCopy();
        return;
    }
    // Not where it was drawn: the whole view is painted afresh.
    m_placingXor.shown = false;
    Invalidate();
}

void CMarkView::ShowPlacingCopy()
{
    if (m_bPlacingCopy && m_pDoc && m_pDoc->GetPlacingPiece() && !m_placingXor.shown)
        XorPlacingCopy();
}

bool CMarkView::OnOperationMouseMove(unsigned, CPoint point)
{
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    if (!m_drag.pressed) {
        if (MouseMode == MouseNone || MouseMode == MouseBoxSelect)
            SetOperationCursor(m_bPlacingCopy ? CursorPlacing : CursorSelect);
        // The copy being placed follows the pointer, its centre under it: taken away where it
        // was and drawn where it is now.
        CDrawCutPiece* copy = m_pDoc && m_bPlacingCopy ? m_pDoc->GetPlacingPiece() : nullptr;
        if (copy && std::isfinite(model.x) && std::isfinite(model.y)) {
            ErasePlacingCopy();
            const CDrawRect& b = copy->m_bounds;
            copy->OffsetCutPiece(model.x - (b.GetPointX(0) + b.GetPointX(1)) * 0.5f,
                                 model.y - (b.GetPointY(0) + b.GetPointY(1)) * 0.5f);
            ShowPlacingCopy();
        }
        return false;
    }
    if (!std::isfinite(model.x) || !std::isfinite(model.y))
        return true;
    // The displacement on the 0.1 mm grid, so that the pieces stay on it.
    const FloatPoint want{std::round((model.x - m_drag.start.x) * 10.0f) / 10.0f,
                          std::round((model.y - m_drag.start.y) * 10.0f) / 10.0f};
    if (!m_drag.active) {
        if (want.x == 0.0f && want.y == 0.0f)
            return true;
        for (CDrawCutPiece* p : m_drag.pieces)
            if (IsLocked(p)) {
                Prompt(kOpLockedText);
                EndDrag(false);
                return true;
            }
        for (CDrawCutPiece* p : m_drag.pieces) {
            p->NumberParts();
            auto copy = std::make_unique<CDrawCutPiece>(*p);
            // The copy follows the pointer with its cutting line carried along; the pieces are
            // moved once at the drop, where their lines are traced afresh.
            copy->BeginCarryingCuttingLine();
            OpMoveCornerTo(copy.get(), OpCornerOf(p));
            m_drag.copies.push_back(std::move(copy));
        }
        m_drag.active = true;
    } else if (want.x == m_drag.moved.x && want.y == m_drag.moved.y) {
        return true;
    }
    MoveDragCopies(want);
    return true;
}

void CMarkView::MoveDragCopies(FloatPoint moved)
{
    if (m_drag.shown)
        DrawDragCopies(); // erases
    for (size_t i = 0; i < m_drag.copies.size(); ++i)
        OpMoveCornerTo(m_drag.copies[i].get(), {m_drag.corners[i].x + moved.x, m_drag.corners[i].y + moved.y});
    m_drag.moved = moved;
    DrawDragCopies();
    std::vector<CDrawCutPiece*> copies;
    for (const auto& c : m_drag.copies)
        copies.push_back(c.get());
    m_drag.fits = OpFitAmongLaid(*this, copies, m_drag.pieces) == DropFits;
    SetOperationCursor(m_drag.fits ? CursorDragging : CursorNoDrop);
}

bool CMarkView::OnOperationMouseUp(unsigned, CPoint)
{
    if (!m_drag.pressed) {
        // After a copy was dropped (or refused): the lay painted afresh, a copy still being
        // placed over it, and the lay's cursor once placing is over.
        if (MouseMode == MouseNone || MouseMode == MouseBoxSelect) {
            SetOperationCursor(m_bPlacingCopy ? CursorPlacing : CursorSelect);
            Invalidate();
            ShowPlacingCopy();
        }
        return false;
    }
    CDrawCutPiece* clicked = m_drag.active ? nullptr : m_drag.hit;
    EndDrag(true);
    // A click that did not drag picks the piece (with its block) out of a larger selection.
    if (clicked)
        SelectPieces({clicked});
    return true;
}

void CMarkView::EndDrag(bool drop)
{
    if (m_drag.shown)
        DrawDragCopies();
    ReleaseCapture();
    DragState drag = std::move(m_drag);
    m_drag = DragState{};
    if (drop && drag.active && m_pDoc) {
        for (size_t i = 0; i < drag.pieces.size(); ++i)
            OpMoveCornerTo(drag.pieces[i], {drag.corners[i].x + drag.moved.x, drag.corners[i].y + drag.moved.y});
        AlignPiecesToPlaid(drag.pieces);
        if (DropMovedPieces(drag.pieces, drag.corners))
            m_pDoc->SetModifiedFlag(true);
    }
    SetOperationCursor(CursorSelect);
    Invalidate();
}

bool CMarkView::DropMovedPieces(const std::vector<CDrawCutPiece*>& pieces, const std::vector<FloatPoint>& corners)
{
    const DropCheck check = CheckPiecesFit(pieces);
    if (check == DropFits)
        return true;
    for (size_t i = 0; i < pieces.size() && i < corners.size(); ++i)
        OpMoveCornerTo(pieces[i], corners[i]);
    Prompt(check == DropNoRegion ? "裁片区域不能建立，不能放下" : kOpNoFitText);
    return false;
}

CMarkView::DropCheck CMarkView::CheckPiecesFit(const std::vector<CDrawCutPiece*>& pieces)
{
    return OpFitAmongLaid(*this, pieces, {});
}

// ---- Turns, flips, locks ----

bool CMarkView::TurnSelection(int degrees)
{
    const std::vector<CDrawCutPiece*> pieces = SelectedPieces();
    if (pieces.empty() || !m_pDoc)
        return false;
    for (CDrawCutPiece* p : pieces)
        if (IsLocked(p)) {
            Prompt("裁片已锁定，不能旋转");
            return false;
        }
    const int grain = m_pDoc->GetFabric()->m_block.grainLimit;
    if (grain == 3) {
        Prompt("布料纱向固定，裁片不能旋转");
        return false;
    }
    if (degrees != 180 && grain != 0) {
        Prompt("布料纱向限制，裁片只能旋转180度");
        return false;
    }
    if (sizeway::Applies(*m_pDoc->GetFabric())) {
        // Turned against the same size: every laid copy of each size turns together.
        for (CDrawCutPiece* p : pieces)
            for (CDrawCutPiece* other : m_pDoc->LaidPieces())
                if (!OpHolds(pieces, other) && sizeway::SameGroup(*other, *p)) {
                    Prompt("布料纱向限制，同号型的裁片须一起旋转180度");
                    return false;
                }
    }
    const float angle = degrees == 180 ? kOpHalfTurn : kOpQuarterTurn;
    for (CDrawCutPiece* p : pieces) {
        const int rule = p->m_info.GetInt(CutPieceInfo::kRotationRule);
        if (rule == 1 || (rule == -1 && degrees != 180)) {
            Prompt(rule == 1 ? "裁片不允许旋转" : "裁片只允许旋转180度");
            return false;
        }
    }
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (CDrawCutPiece* p : pieces) {
        const OpPieceBox b = OpBoxOf(p);
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    auto backups = OpBackups(pieces);
    bool turned = true;
    for (CDrawCutPiece* p : pieces)
        turned = p->RotateIfAllowed(cx, cy, angle, false, true) && turned;
    if (turned)
        AlignPiecesToPlaid(pieces);
    const DropCheck check = turned ? CheckPiecesFit(pieces) : DropOverlaps;
    if (check != DropFits) {
        OpRestoreBackups(pieces, backups);
        Prompt(check == DropNoRegion ? "裁片区域不能建立，不能旋转" : "旋转后裁片重叠或超出布料可用范围，不能旋转");
        Invalidate();
        return false;
    }
    m_pDoc->SetModifiedFlag(true);
    Invalidate();
    return true;
}

bool CMarkView::FlipSelection()
{
    const std::vector<CDrawCutPiece*> pieces = SelectedPieces();
    if (pieces.empty() || !m_pDoc)
        return false;
    for (CDrawCutPiece* p : pieces) {
        if (IsLocked(p)) {
            Prompt("裁片已锁定，不能翻转");
            return false;
        }
        if (p->m_info.GetInt(CutPieceInfo::kFlipAllowed) != 1) {
            Prompt("裁片不允许翻转");
            return false;
        }
    }
    const CClothInfo& fabric = *m_pDoc->GetFabric();
    auto backups = OpBackups(pieces);
    bool flipped = true;
    for (CDrawCutPiece* p : pieces)
        flipped = p->Mirror(FabricRepeatX(fabric), FabricRepeatY(fabric)) && flipped;
    if (flipped)
        AlignPiecesToPlaid(pieces);
    const DropCheck check = flipped ? CheckPiecesFit(pieces) : DropOverlaps;
    if (check != DropFits) {
        OpRestoreBackups(pieces, backups);
        Prompt(check == DropNoRegion ? "裁片区域不能建立，不能翻转" : "翻转后裁片重叠或超出布料可用范围，不能翻转");
        Invalidate();
        return false;
    }
    m_pDoc->SetModifiedFlag(true);
    Invalidate();
    return true;
}

// ---- Pushing together and nudging ----

int CMarkView::ContactSteps(const std::vector<CDrawCutPiece*>& pieces, int dx, int dy, int limit)
{
    if (!m_pDoc || pieces.empty() || (dx == 0) == (dy == 0))
        return 0;
    auto regions = [&]() {
        for (CDrawCutPiece* p : pieces)
            if (!p->MakeRegion(true))
                return false;
        return true;
    };
    if (!regions()) {
        if (CMessageTarget* frame = GetMainWnd())
            frame->SendMessage(WM_FREE_REGIONS, 0, 0);
        else
            m_pDoc->FreeRegions();
        if (!regions())
            return -1;
    }
    // The band: as many whole cells as lie between each piece and the edge ahead of it.
    const ClothBlock& fabric = m_pDoc->GetFabric()->m_block;
    const double length = fabric.length * 10.0, width = fabric.width * 10.0, margin = fabric.yMargin;
    int best = limit;
    for (CDrawCutPiece* p : pieces) {
        const OpPieceBox b = OpBoxOf(p);
        const double room = dx < 0 ? b.x0 : dx > 0 ? length - b.x1 : dy < 0 ? b.y0 - margin : width - margin - b.y1;
        best = std::min(best, std::max(0, static_cast<int>(std::floor(room * 10.0 + 1e-3))));
    }
    // The pieces in the way, nearest by their bounds first: none further than the contact found.
    struct Obstacle {
        float gap;
        CDrawCutPiece* piece;
    };
    std::vector<Obstacle> ahead;
    const bool across = dy != 0;
    const int dir = across ? dy : dx;
    for (int i = 0; i < m_pDoc->GetObjectCount(); ++i) {
        CDrawCutPiece* o = m_pDoc->GetPieceAt(i);
        if (!o || OpHolds(pieces, o))
            continue;
        const OpPieceBox ob = OpBoxOf(o);
        float gap = INFINITY;
        for (CDrawCutPiece* p : pieces) {
            const OpPieceBox b = OpBoxOf(p);
            const bool side = across ? (ob.x0 < b.x1 && b.x0 < ob.x1) : (ob.y0 < b.y1 && b.y0 < ob.y1);
            if (!side)
                continue;
            const float lead =
                across ? (dir > 0 ? ob.y0 - b.y1 : b.y0 - ob.y1) : (dir > 0 ? ob.x0 - b.x1 : b.x0 - ob.x1);
            const float trail =
                across ? (dir > 0 ? ob.y1 - b.y0 : b.y1 - ob.y0) : (dir > 0 ? ob.x1 - b.x0 : b.x1 - ob.x0);
            if (trail <= 0.0f)
                continue; // behind the piece
            gap = std::min(gap, std::max(0.0f, lead));
        }
        if (std::isfinite(gap))
            ahead.push_back({gap, o});
    }
    std::sort(ahead.begin(), ahead.end(), [](const Obstacle& a, const Obstacle& b) { return a.gap < b.gap; });
    for (const Obstacle& ob : ahead) {
        // Bounds this far apart leave at least this many clear cells (less one for the grid).
        if (ob.gap * 10.0f - 2.0f > static_cast<float>(best))
            break;
        CDrawCutPiece* o = ob.piece;
        if (!o->MakeRegion(true))
            return -1;
        for (CDrawCutPiece* p : pieces) {
            const FloatPoint po = p->GetRegionOrigin(), oo = o->GetRegionOrigin();
            const double sx = std::round(10.0 * (static_cast<double>(oo.x) - po.x));
            const double sy = std::round(10.0 * (static_cast<double>(oo.y) - po.y));
            if (std::fabs(sx) > CRgn::kMaxCoord / 2 || std::fabs(sy) > CRgn::kMaxCoord / 2)
                continue;
            const std::vector<CRect> mine = OpRegionCells(p, 0, 0, across);
            const std::vector<CRect> theirs = OpRegionCells(o, static_cast<int>(sx), static_cast<int>(sy), across);
            if (mine.empty() || theirs.empty())
                continue;
            best = std::min(best, OpCellsToContact(mine, theirs, dir, best));
        }
    }
    return best;
}

bool CMarkView::NudgeSelection(int dx, int dy, int cells)
{
    const std::vector<CDrawCutPiece*> pieces = SelectedPieces();
    if (pieces.empty() || !m_pDoc || m_bPlacingCopy || m_drag.pressed)
        return false;
    for (CDrawCutPiece* p : pieces)
        if (IsLocked(p)) {
            Prompt(kOpLockedText);
            return false;
        }
    if (pieces.size() == 1)
        if (const int plaid = NudgePlaidPiece(pieces.front(), dx, dy, cells); plaid >= 0)
            return plaid == 1;
    return MoveByContact(pieces, dx, dy, cells);
}

bool CMarkView::PushSelection(int dx, int dy)
{
    std::vector<CDrawCutPiece*> pieces = SelectedPieces();
    if (pieces.empty() || !m_pDoc)
        return false;
    // A locked piece stays where it is; the others push on as one.
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [&](CDrawCutPiece* p) { return IsLocked(p); }),
                 pieces.end());
    if (pieces.empty()) {
        Prompt("裁片已锁定，不能靠拢");
        return false;
    }
    SetOperationCursor(CursorPushing);
    const bool moved = MoveByContact(pieces, dx, dy, INT_MAX / 4);
    SetOperationCursor(CursorSelect);
    return moved;
}

bool CMarkView::MoveByContact(const std::vector<CDrawCutPiece*>& pieces, int dx, int dy, int cells)
{
    int steps = ContactSteps(pieces, dx, dy, cells);
    if (steps < 0) {
        Prompt("裁片区域不能建立，不能移动");
        return false;
    }
    if (steps == 0)
        return false;
    std::vector<FloatPoint> corners;
    for (CDrawCutPiece* p : pieces) {
        corners.push_back(OpCornerOf(p));
        OpOffsetByCells(p, dx * steps, dy * steps);
    }
    // The regions' cells decide: a cell given away by rounding at the ends is taken back; a
    // place that still does not fit leaves the pieces where they were.
    for (int back = 0; CheckPiecesFit(pieces) != DropFits; ++back) {
        if (back == 2 || steps == 1) {
            for (size_t i = 0; i < pieces.size(); ++i)
                OpMoveCornerTo(pieces[i], corners[i]);
            return false;
        }
        for (CDrawCutPiece* p : pieces)
            OpOffsetByCells(p, -dx, -dy);
        --steps;
    }
    m_pDoc->SetModifiedFlag(true);
    Invalidate();
    return true;
}

bool CMarkView::OnOperationKey(QKeyEvent* event)
{
    struct Arrow {
        int key;
        int dx, dy;
    };
    // Up and down as the fabric shows them: its width grows upward on the screen.
    static constexpr Arrow kArrows[] = {
        {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, 1}, {Qt::Key_Down, 0, -1}};
    for (const Arrow& a : kArrows) {
        if (event->key() != a.key)
            continue;
        if (!m_pDoc || m_bPlacingCopy || m_drag.pressed || m_pDoc->GetSelectionCount() == 0)
            return false;
        PruneOperationState();
        const Qt::KeyboardModifiers mods = event->modifiers();
        const int cells = (mods & Qt::ShiftModifier)     ? kShiftNudgeCells
                          : (mods & Qt::ControlModifier) ? kCtrlNudgeCells
                                                         : kNudgeCells;
        NudgeSelection(a.dx, a.dy, cells);
        event->accept();
        return true;
    }
    return false;
}

// ---- Context menu and commands ----

bool CMarkView::OnOperationRButtonUp(unsigned, CPoint point)
{
    if (m_bPlacingCopy)
        ErasePlacingCopy(); // the view's placing ends: the copy goes back to the bar
    if (!m_pDoc || m_bPlacingCopy || m_drag.pressed)
        return false;
    CDrawCutPiece* hit = PieceAt(point);
    if (!hit)
        return false;
    if (!OpHolds(SelectedPieces(), hit))
        SelectPieces({hit});
    CMenu menu;
    bool first = true;
    for (const OpMenuGroup& g : kOpMenuGroups) {
        if (!first)
            menu.AppendSeparator();
        first = false;
        for (unsigned id = g.first; id <= g.last; ++id)
            menu.AppendItem(id, CommandName(id));
    }
    // Each item as the command route answers for it; one that nothing handles is grey.
    CMainFrame* frame = GetMainFrame();
    for (unsigned id : menu.CommandIds()) {
        CCmdUI ui(id);
        const bool handled = frame && frame->GetView() == this ? frame->RouteCommand(id, &ui) : OnCmdMsg(id, &ui);
        menu.EnableItem(id, handled && ui.m_bEnabled);
        menu.CheckItem(id, ui.m_nCheck > 0);
    }
    const QPoint global = viewport()->mapToGlobal(QPoint(point.x, point.y));
    const unsigned chosen = menu.Track(global.x(), global.y(), this);
    const CMenu::Item* item = chosen ? menu.FindItem(chosen) : nullptr;
    if (!item || !item->enabled)
        return true;
    if (frame && frame->GetView() == this)
        frame->OnCommand(chosen);
    else
        OnCmdMsg(chosen, nullptr);
    return true;
}

bool CMarkView::OnOperationCommand(unsigned id, CCmdUI* ui)
{
    if (id < ID_LAY_ROTATE_90 || id > ID_LAY_LENGTH_LINE || id == ID_LAY_TAKE_BACK || id == ID_LAY_SPLIT ||
        id == ID_LAY_LENGTH_LINE)
        return false;
    if (!ui)
        PruneOperationState();
    const std::vector<CDrawCutPiece*> pieces = SelectedPieces();
    const bool idle = m_pDoc && !m_bPlacingCopy && !m_drag.pressed;
    if (ui) {
        bool enable = idle && !pieces.empty();
        if (id == ID_LAY_MAKE_BLOCK)
            enable = enable && pieces.size() >= 2;
        else if (id == ID_LAY_BREAK_BLOCK)
            enable = enable &&
                     std::any_of(pieces.begin(), pieces.end(), [&](CDrawCutPiece* p) { return !BlockOf(p).empty(); });
        else if (id == ID_LAY_PROPERTIES)
            enable = enable && pieces.size() == 1;
        else if (id == ID_LAY_LOCK)
            ui->SetCheck(!pieces.empty() &&
                         std::all_of(pieces.begin(), pieces.end(), [&](CDrawCutPiece* p) { return IsLocked(p); }));
        ui->Enable(enable);
        return true;
    }
    if (!idle || pieces.empty())
        return true;
    switch (id) {
    case ID_LAY_ROTATE_90:
        TurnSelection(90);
        break;
    case ID_LAY_ROTATE_180:
        TurnSelection(180);
        break;
    case ID_LAY_FLIP:
        FlipSelection();
        break;
    case ID_LAY_LOCK:
        if (std::all_of(pieces.begin(), pieces.end(), [&](CDrawCutPiece* p) { return IsLocked(p); })) {
            m_locked.erase(
                std::remove_if(m_locked.begin(), m_locked.end(), [&](CDrawCutPiece* p) { return OpHolds(pieces, p); }),
                m_locked.end());
        } else {
            for (CDrawCutPiece* p : pieces)
                if (!IsLocked(p))
                    m_locked.push_back(p);
        }
        break;
    case ID_LAY_PUSH_LEFT:
        PushSelection(-1, 0);
        break;
    case ID_LAY_PUSH_RIGHT:
        PushSelection(1, 0);
        break;
    case ID_LAY_PUSH_UP:
        PushSelection(0, 1);
        break;
    case ID_LAY_PUSH_DOWN:
        PushSelection(0, -1);
        break;
    case ID_LAY_MAKE_BLOCK:
        if (pieces.size() >= 2) {
            // A piece belongs to one block: the blocks it was in give it up.
            for (std::vector<CDrawCutPiece*>& block : m_blocks)
                block.erase(
                    std::remove_if(block.begin(), block.end(), [&](CDrawCutPiece* p) { return OpHolds(pieces, p); }),
                    block.end());
            m_blocks.push_back(pieces);
            PruneOperationState();
        }
        break;
    case ID_LAY_BREAK_BLOCK:
        m_blocks.erase(std::remove_if(m_blocks.begin(), m_blocks.end(),
                                      [&](const std::vector<CDrawCutPiece*>& block) {
                                          return std::any_of(block.begin(), block.end(),
                                                             [&](CDrawCutPiece* p) { return OpHolds(pieces, p); });
                                      }),
                       m_blocks.end());
        break;
    case ID_LAY_PROPERTIES:
        if (pieces.size() == 1)
            if (CMessageTarget* frame = GetMainWnd())
                frame->SendMessage(WM_SHOW_PIECE_PROPERTIES, reinterpret_cast<uintptr_t>(pieces[0]), 0);
        break;
    default:
        break;
    }
    return true;
}

// ---- Cursor and prompts ----

void CMarkView::SetOperationCursor(int index)
{
    if (index == m_nOperationCursor)
        return;
    m_nOperationCursor = index;
    SetToolCursor(index, 0);
}

void CMarkView::Prompt(const char* text)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetPromptF("%s", text);
}
