// CGridCtrl: the keyboard. Arrows, Tab, the page keys, Home and End move the current cell (Shift
// extends the selection), Delete clears it, a typed character starts an edit, and Ctrl+A, C, X
// and V select all, copy, cut and paste; every other Ctrl+key stops at the grid.
#include "GridCtrl.h"

#include "GridInPlaceEdit.h"
#include "GridTipWnd.h"
#include "VirtualKeys.h"
#include "WindowCodes.h"

#include <QDialog>
#include <QKeyEvent>

#include <algorithm>

bool CGridCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // A Ctrl+key is the grid's before any shortcut of the window sees it.
        auto* ke = static_cast<QKeyEvent*>(event);
        if ((ke->modifiers() & Qt::ControlModifier) && ke->key() != Qt::Key_Control) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && (OnGetDlgCode() & DLGC_WANTTAB)) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    if (m_pTipWnd)
        m_pTipWnd->Hide();
    const unsigned vk = VirtualKeyFromQt(event->key());
    if (event->modifiers() & Qt::ControlModifier) {
        PreTranslateKey(vk);
        event->accept();
        return;
    }
    // Escape, and Enter inside a dialog, belong to the dialog (its Cancel and default buttons).
    if (vk == VK_ESCAPE || (vk == VK_RETURN && qobject_cast<QDialog*>(window()))) {
        event->ignore();
        return;
    }
    if (vk)
        OnKeyDown(vk, event->isAutoRepeat() ? 2 : 1, 0);
    const QString text = event->text();
    if (!text.isEmpty() && text[0] != QChar(0x7F) && !(event->modifiers() & Qt::AltModifier))
        OnChar(text[0].unicode(), 1, 0);
    event->accept();
}

bool CGridCtrl::PreTranslateKey(unsigned vk)
{
    switch (vk) {
    case 'A':
        SelectAllCommand();
        break;
    case 'C':
        CopySelection();
        break;
    case 'V':
        PasteSelection();
        break;
    case 'X':
        CutSelection();
        break;
    default:
        break;
    }
    return true;
}

unsigned CGridCtrl::OnGetDlgCode() const
{
    unsigned code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (m_bTabKeyOn && !IsKeyDown(VK_CONTROL))
        code |= DLGC_WANTTAB;
    return code;
}

void CGridCtrl::OnChar(unsigned ch, unsigned, unsigned)
{
    if (IsKeyDown(VK_CONTROL) || m_nMouseState != GMS_IDLE)
        return;
    if (ch == '\t' && m_bTabKeyOn)
        return;
    if (m_cellCurrent.row >= 0 && m_cellCurrent.col >= 0)
        BeginCellEdit(m_cellCurrent.row, m_cellCurrent.col, ch | kGridTypedChar);
}

void CGridCtrl::OnKeyDown(unsigned key, unsigned, unsigned)
{
    if (!IsCellIdInRange(m_cellCurrent))
        return;
    const bool shift = IsKeyDown(VK_SHIFT);
    GridCellId target = m_cellCurrent;
    bool wrapped = false;
    switch (key) {
    case VK_TAB:
        if (!shift) {
            if (target.col < m_nColCount - 1) {
                ++target.col;
            } else if (target.row < m_nRowCount - 1) {
                ++target.row;
                target.col = m_nHeaderCols;
                wrapped = true;
            } else {
                return;
            }
        } else {
            if (target.col > m_nHeaderCols) {
                --target.col;
            } else if (target.row > m_nHeaderRows) {
                --target.row;
                target.col = m_nColCount - 1;
                wrapped = true;
            } else {
                return;
            }
        }
        break;
    case VK_PRIOR: {
        const int before = FirstScrolledCell().row;
        OnVScroll(SB_PAGEUP);
        const int moved = before - FirstScrolledCell().row;
        target.row = moved > 0 ? std::max(m_nHeaderRows, target.row - moved) : m_nHeaderRows;
        break;
    }
    case VK_NEXT: {
        const int before = FirstScrolledCell().row;
        OnVScroll(SB_PAGEDOWN);
        const int moved = FirstScrolledCell().row - before;
        target.row = moved > 0 ? std::min(m_nRowCount - 1, target.row + moved) : m_nRowCount - 1;
        break;
    }
    case VK_HOME:
        OnVScroll(SB_TOP);
        target.row = m_nHeaderRows;
        break;
    case VK_END:
        OnVScroll(SB_BOTTOM);
        target.row = m_nRowCount - 1;
        break;
    case VK_LEFT:
        target.col = std::max(m_nHeaderCols, target.col - 1);
        break;
    case VK_RIGHT:
        target.col = std::min(m_nColCount - 1, target.col + 1);
        break;
    case VK_UP:
        target.row = std::max(m_nHeaderRows, target.row - 1);
        break;
    case VK_DOWN:
        target.row = std::min(m_nRowCount - 1, target.row + 1);
        break;
    case VK_DELETE:
        if (CanEditCellId(m_cellCurrent)) {
            const GridCellId cell = m_cellCurrent;
            NotifyOwner(cell.row, cell.col, LVN_BEGINLABELEDIT);
            GridCellRecord* record = Cell(cell.row, cell.col);
            DisposeCellValue(record, cell.row, cell.col);
            // The cell is still current; the owner learns that the grid changed.
            if (cell == m_cellCurrent && (record = Cell(cell.row, cell.col)))
                record->state |= GCS_FOCUS;
            MarkChanged(true, cell.row, cell.col);
            NotifyOwner(cell.row, cell.col, LVN_ENDLABELEDIT);
            RepaintCell(cell.row, cell.col);
        }
        return;
    default:
        return;
    }
    if (target == m_cellCurrent)
        return;
    if (m_nMouseState == GMS_IDLE) {
        m_setKept.clear();
        m_nMouseState = m_bRowMode ? GMS_SELECT_ROWS : GMS_SELECT_CELLS;
        if (!shift || key == VK_TAB)
            m_cellAnchor = target;
        SelectToCell(&target);
        m_nMouseState = GMS_IDLE;
    }
    SetCurrentCell(target.row, target.col);
    if (IsCellIdOnScreen(target))
        return;
    ScrollCellIntoView(target.row, target.col);
    switch (key) {
    case VK_LEFT:
        OnHScroll(SB_LINEUP);
        break;
    case VK_RIGHT:
        OnHScroll(SB_LINEDOWN);
        break;
    case VK_UP:
        OnVScroll(SB_LINEUP);
        break;
    case VK_DOWN:
        OnVScroll(SB_LINEDOWN);
        break;
    case VK_TAB:
        if (!wrapped) {
            OnHScroll(shift ? SB_LINEUP : SB_LINEDOWN);
        } else if (!shift) {
            OnVScroll(SB_LINEDOWN);
            WriteScrollPos(SB_HORZ, 0);
        } else {
            OnVScroll(SB_LINEUP);
            WriteScrollPos(SB_HORZ, m_nHorzScrollLimit);
        }
        break;
    default:
        break;
    }
    InvalidateAll();
}
