// CGridCtrl: the mouse. Presses select cells, rows, columns or everything and start edits and
// drags; the dividers in the header strips resize rows and columns; a timer scrolls while a
// selection is dragged out of the body.
#include "GridCtrl.h"

#include "GridTipWnd.h"
#include "VirtualKeys.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace {

bool IsValidCell(const GridCellId& cell)
{
    return cell.row >= 0 && cell.col >= 0;
}

} // namespace

bool CGridCtrl::ViewportMouseEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint q = me->position().toPoint();
        const CPoint p{q.x(), q.y()};
        const unsigned flags = MouseKeyFlags(me->modifiers(), me->buttons());
        if (event->type() == QEvent::MouseMove) {
            OnMouseMove(flags, p);
            return true;
        }
        if (me->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress)
            OnLButtonDown(flags, p);
        else if (event->type() == QEvent::MouseButtonRelease)
            OnLButtonUp(flags, p);
        else
            OnLButtonDblClk(flags, p);
        return true;
    }
    case QEvent::Leave:
        if (m_nMouseState == GMS_OVER_COL_DIVIDER || m_nMouseState == GMS_OVER_ROW_DIVIDER) {
            m_nMouseState = GMS_IDLE;
            viewport()->unsetCursor();
        }
        return false;
    default:
        return false;
    }
}

void CGridCtrl::StartAutoScroll()
{
    if (!m_nAutoScrollTimer)
        m_nAutoScrollTimer = startTimer(m_nTimerPeriod);
}

void CGridCtrl::StopAutoScroll()
{
    if (m_nAutoScrollTimer)
        killTimer(m_nAutoScrollTimer);
    m_nAutoScrollTimer = 0;
}

void CGridCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nAutoScrollTimer)
        OnTimer(kGridAutoScrollTimer);
    else
        QAbstractScrollArea::timerEvent(event);
}

bool CGridCtrl::ReadCursorPos(CPoint* p) const
{
    if (!p)
        return false;
    const QPoint q = viewport()->mapFromGlobal(QCursor::pos());
    *p = {q.x(), q.y()};
    return true;
}

void CGridCtrl::SetTracker(const CRect& rect)
{
    auto area = [](const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); };
    if (!m_rcTracker.IsRectEmpty())
        viewport()->update(area(m_rcTracker));
    m_rcTracker = rect;
    if (!m_rcTracker.IsRectEmpty())
        viewport()->update(area(m_rcTracker));
}

void CGridCtrl::PaintTracker(QPainter& painter)
{
    if (m_rcTracker.IsRectEmpty())
        return;
    // The sizing line inverts what lies under it.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(QRect(m_rcTracker.left, m_rcTracker.top, m_rcTracker.Width(), m_rcTracker.Height()), Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CGridCtrl::OnLButtonDown(unsigned flags, CPoint p)
{
    m_ptDown = p;
    m_cellDown = HitTestCell(p.x, p.y, true);
    if (!IsValidCell(m_cellDown))
        return;
    if (m_pTipWnd)
        m_pTipWnd->Hide();
    m_cellAnchor = (flags & MK_SHIFT) ? m_cellCurrent : m_cellDown;
    if (m_bCreated)
        setFocus(Qt::MouseFocusReason); // ends an in-place edit, storing its text
    if (m_cellDown == m_cellCurrent) {
        m_nMouseState = GMS_PRESSED_CURRENT;
        return;
    }
    if (m_nMouseState != GMS_OVER_ROW_DIVIDER && m_nMouseState != GMS_OVER_COL_DIVIDER) {
        SetCurrentCell(-1, -1);
        SetCurrentCell(std::max(m_cellDown.row, m_nHeaderRows), std::max(m_cellDown.col, m_nHeaderCols));
    }
    if (m_bDragDropOn && (GetCellState(m_cellDown.row, m_cellDown.col) & GCS_SELECTED)) {
        m_nMouseState = GMS_PRESSED_SELECTED;
        return;
    }
    m_bCapture = true;
    if (m_nMouseState == GMS_IDLE) {
        if (m_bColSizing && IsOnColumnDivider(&p)) {
            m_nMouseState = GMS_OVER_COL_DIVIDER;
            viewport()->setCursor(Qt::SizeHorCursor);
        } else if (m_bRowSizing && IsOnRowDivider(&p)) {
            m_nMouseState = GMS_OVER_ROW_DIVIDER;
            viewport()->setCursor(Qt::SizeVerCursor);
        }
    }
    const CRect client = ClientRect();
    if (m_nMouseState == GMS_OVER_COL_DIVIDER) {
        m_nMouseState = GMS_SIZING_COLUMN;
        CPoint topLeft;
        int col = m_cellDown.col;
        if (CellTopLeft(m_cellDown.row, col, &topLeft) && p.x < topLeft.x + m_nDividerSlack && col > 0)
            --col;
        m_nSizingIndex = col;
        SetTracker({p.x, client.top, p.x + 2, client.bottom});
    } else if (m_nMouseState == GMS_OVER_ROW_DIVIDER) {
        m_nMouseState = GMS_SIZING_ROW;
        CPoint topLeft;
        int row = m_cellDown.row;
        if (CellTopLeft(row, m_cellDown.col, &topLeft) && p.y < topLeft.y + m_nDividerSlack && row > 0)
            --row;
        m_nSizingIndex = row;
        SetTracker({client.left, p.y, client.right, p.y + 2});
    } else {
        m_setKept.clear();
        if (flags & MK_CONTROL)
            m_setKept = m_setSelected;
        if (m_cellDown.row < m_nHeaderRows) {
            OnHeaderRowClick(&m_cellDown);
        } else if (m_cellDown.col >= m_nHeaderCols) {
            m_nMouseState = m_bRowMode ? GMS_SELECT_ROWS : GMS_SELECT_CELLS;
            SelectToCell(&m_cellDown);
        } else {
            OnHeaderColumnClick(&m_cellDown);
        }
        StartAutoScroll();
    }
    m_ptLast = p;
}

// The left edge of the row or column being resized, in client coordinates.
static int SizingEdge(const CGridCtrl& grid, bool column, int index)
{
    int edge = 0;
    CPoint topLeft;
    if (column) {
        const int row = grid.m_nHeaderRows > 0 ? 0 : grid.FirstScrolledCell().row;
        if (grid.CellTopLeft(row, index, &topLeft))
            edge = topLeft.x;
    } else {
        const int col = grid.m_nHeaderCols > 0 ? 0 : grid.FirstScrolledCell().col;
        if (grid.CellTopLeft(index, col, &topLeft))
            edge = topLeft.y;
    }
    return edge;
}

void CGridCtrl::OnMouseMove(unsigned flags, CPoint p)
{
    const CRect client = ClientRect();
    const bool inside = p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
    if (!inside && m_nMouseState != GMS_DRAGGING)
        return;
    if ((flags & MK_LBUTTON) && m_nMouseState != GMS_IDLE && IsValidCell(m_cellDown)) {
        switch (m_nMouseState) {
        case GMS_SELECT_COLUMNS:
        case GMS_SELECT_ROWS:
        case GMS_SELECT_CELLS: {
            GridCellId cell = HitTestCell(p.x, p.y, true);
            if (!IsValidCell(cell))
                return;
            if (!(cell == m_cellCurrent))
                SelectToCell(&cell);
            break;
        }
        case GMS_SIZING_ROW: {
            // The pointer stays below the row's top edge.
            const int y = std::max(p.y, SizingEdge(*this, false, m_nSizingIndex));
            SetTracker({client.left, y, client.right, y + 2});
            p.y = y;
            break;
        }
        case GMS_SIZING_COLUMN: {
            const int x = std::max(p.x, SizingEdge(*this, true, m_nSizingIndex));
            SetTracker({x, client.top, x + 2, client.bottom});
            p.x = x;
            break;
        }
        case GMS_PRESSED_SELECTED:
            StartSelectionDrag();
            break;
        default:
            break;
        }
        m_ptLast = p;
        return;
    }
    if (m_bColSizing && IsOnColumnDivider(&p)) {
        viewport()->setCursor(Qt::SizeHorCursor);
        m_nMouseState = GMS_OVER_COL_DIVIDER;
    } else if (m_bRowSizing && IsOnRowDivider(&p)) {
        viewport()->setCursor(Qt::SizeVerCursor);
        m_nMouseState = GMS_OVER_ROW_DIVIDER;
    } else if (m_nMouseState != GMS_IDLE) {
        m_nMouseState = GMS_IDLE;
        viewport()->unsetCursor();
    }
    if (m_nMouseState == GMS_OVER_COL_DIVIDER || m_nMouseState == GMS_OVER_ROW_DIVIDER) {
        m_ptLast = p;
        return;
    }
    if (m_bTipsOn && m_pTipWnd) {
        const GridCellId cell = HitTestCell(p.x, p.y, true);
        CRect text, area;
        if (IsValidCell(cell) && CellTextBounds(cell.row, cell.col, &text) && CellBounds(cell.row, cell.col, &area))
            m_pTipWnd->ShowTip(text, GetCellText(cell.row, cell.col), 0, &area, GetCellFont(cell.row, cell.col));
    }
    m_ptLast = p;
}

void CGridCtrl::OnLButtonUp(unsigned, CPoint p)
{
    if (m_bCapture) {
        m_bCapture = false;
        StopAutoScroll();
    }
    if (m_nMouseState == GMS_PRESSED_CURRENT) {
        BeginCellEdit(m_cellCurrent.row, m_cellCurrent.col, VK_LBUTTON);
    } else if (m_nMouseState == GMS_PRESSED_SELECTED) {
        DropSelection();
    } else if (m_nMouseState == GMS_SIZING_COLUMN) {
        SetTracker({});
        if (!(p == m_ptDown)) {
            const int left = SizingEdge(*this, true, m_nSizingIndex);
            SetWidthOfColumn(m_nSizingIndex, std::max(0, p.x - left));
            RecalcScrollBars();
            InvalidateAll();
        }
    } else if (m_nMouseState == GMS_SIZING_ROW) {
        SetTracker({});
        if (!(p == m_ptDown)) {
            const int top = SizingEdge(*this, false, m_nSizingIndex);
            SetHeightOfRow(m_nSizingIndex, std::max(0, p.y - top));
            RecalcScrollBars();
            InvalidateAll();
        }
    }
    m_nMouseState = GMS_IDLE;
    viewport()->unsetCursor();
    // The pointer is seen again where it was released (the window system's move after the
    // capture ends), so that a double click on a divider finds it.
    if (m_bColSizing && IsOnColumnDivider(&p)) {
        m_nMouseState = GMS_OVER_COL_DIVIDER;
        viewport()->setCursor(Qt::SizeHorCursor);
    } else if (m_bRowSizing && IsOnRowDivider(&p)) {
        m_nMouseState = GMS_OVER_ROW_DIVIDER;
        viewport()->setCursor(Qt::SizeVerCursor);
    }
    if (IsValidCell(m_cellDown))
        NotifyOwner(m_cellCurrent.row, m_cellCurrent.col, NM_CLICK);
}

void CGridCtrl::OnLButtonDblClk(unsigned, CPoint p)
{
    const GridCellId cell = HitTestCell(p.x, p.y, true);
    if (m_nMouseState == GMS_OVER_COL_DIVIDER || m_nMouseState == GMS_OVER_ROW_DIVIDER) {
        const bool column = m_nMouseState == GMS_OVER_COL_DIVIDER;
        CPoint topLeft;
        if (!CellIdTopLeft(cell, &topLeft))
            return;
        if (column) {
            int col = cell.col;
            if (p.x < topLeft.x + m_nDividerSlack && col > 0)
                --col;
            FitColumnToContents(col);
        } else {
            int row = cell.row;
            if (p.y < topLeft.y + m_nDividerSlack && row > 0)
                --row;
            FitRowToContents(row);
        }
        InvalidateAll();
        return;
    }
    if (m_nMouseState != GMS_IDLE)
        return;
    if (m_cellDown.row >= m_nHeaderRows && m_cellDown.col >= m_nHeaderCols && IsCellIdInRange(m_cellDown)) {
        BeginCellEdit(m_cellCurrent.row, m_cellCurrent.col, VK_LBUTTON);
    } else if (m_bRowMode && cell.row >= m_nHeaderRows && cell.col >= 0 && cell.col < m_nHeaderCols) {
        BeginCellEdit(cell.row, cell.col, VK_LBUTTON);
    }
}

void CGridCtrl::AutoScrollTo(CPoint p)
{
    GridCellId cell = HitTestCell(p.x, p.y, true);
    if (cell.row < 0)
        cell.row = m_nRowCount - 1;
    if (cell.col < 0)
        cell.col = m_nColCount - 1;
    SelectToCell(&cell);
}

void CGridCtrl::OnTimer(unsigned id)
{
    if (id != kGridAutoScrollTimer)
        return;
    CPoint p;
    if (!ReadCursorPos(&p))
        return;
    const CRect client = ClientRect();
    const int headerW = HeaderColumnsWidth();
    const int headerH = HeaderRowsHeight();
    auto clampX = [&](int x) { return std::clamp(x, headerW + 1, std::max(headerW + 1, client.right - 1)); };
    auto clampY = [&](int y) { return std::clamp(y, headerH + 1, std::max(headerH + 1, client.bottom - 1)); };
    if (p.y >= client.bottom) {
        OnKeyDown(VK_DOWN);
        AutoScrollTo({clampX(p.x), client.bottom - 1});
    } else if (p.y < headerH) {
        OnKeyDown(VK_UP);
        AutoScrollTo({clampX(p.x), headerH + 1});
    }
    if (p.x >= client.right) {
        OnKeyDown(VK_RIGHT);
        AutoScrollTo({client.right - 1, clampY(p.y)});
    } else if (p.x < headerW) {
        OnKeyDown(VK_LEFT);
        AutoScrollTo({headerW + 1, clampY(p.y)});
    }
}

void CGridCtrl::OnCaptureChanged()
{
    m_bCapture = false;
    StopAutoScroll();
    if (m_nMouseState == GMS_DRAGGING)
        m_nMouseState = GMS_IDLE;
}
