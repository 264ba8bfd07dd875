// CGridCtrl: the selection, its spans and bounds, header clicks and the dividers between rows and
// columns.
#include "GridCtrl.h"

#include <algorithm>

void CGridCtrl::SelectBlock(int minRow, int minCol, int maxRow, int maxCol, bool)
{
    if (!m_bSelectOn)
        return;
    const bool valid = minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol && maxRow < m_nRowCount &&
                       maxCol < m_nColCount;
    auto inBlock = [&](int row, int col) {
        return valid && row >= minRow && row <= maxRow && col >= minCol && col <= maxCol;
    };
    const auto selected = m_setSelected;
    for (const auto& [row, col] : selected)
        if (GridCellRecord* c = Cell(row, col)) {
            CellSetState(c, row, col, c->state & ~GCS_SELECTED);
            if (!inBlock(row, col))
                RepaintCell(row, col);
        }
    if (!m_bOneRowOnly)
        for (const auto& [row, col] : m_setKept)
            if (GridCellRecord* c = Cell(row, col)) {
                CellSetState(c, row, col, c->state | GCS_SELECTED);
                RepaintCell(row, col);
            }
    if (!valid)
        return;
    for (int row = minRow; row <= maxRow; ++row)
        for (int col = minCol; col <= maxCol; ++col) {
            GridCellRecord* c = Cell(row, col);
            if (c->state & GCS_SELECTED)
                continue;
            CellSetState(c, row, col, c->state | GCS_SELECTED);
            if (!selected.count({row, col}))
                RepaintCell(row, col);
        }
}

void CGridCtrl::SelectWholeGrid()
{
    if (m_bSelectOn)
        SelectBlock(m_nHeaderRows, m_nHeaderCols, m_nRowCount - 1, m_nColCount - 1);
}

void CGridCtrl::SelectColumnSpan(int, int col)
{
    if (!m_bSelectOn || col < m_nHeaderCols)
        return;
    SelectBlock(m_nHeaderRows, std::min(m_cellAnchor.col, col), m_nRowCount - 1, std::max(m_cellAnchor.col, col));
}

void CGridCtrl::SelectRowSpan(int row, int)
{
    if (!m_bSelectOn || row < m_nHeaderRows)
        return;
    if (m_bRowMode && m_bOneRowOnly)
        SelectBlock(row, m_nHeaderCols, row, m_nColCount - 1);
    else
        SelectBlock(std::min(m_cellAnchor.row, row), m_nHeaderCols, std::max(m_cellAnchor.row, row), m_nColCount - 1);
}

void CGridCtrl::SelectBlockTo(int row, int col)
{
    if (!m_bSelectOn || row < m_nHeaderRows || col < m_nHeaderCols)
        return;
    SelectBlock(std::min(m_cellAnchor.row, row), std::min(m_cellAnchor.col, col), std::max(m_cellAnchor.row, row),
                std::max(m_cellAnchor.col, col));
}

void CGridCtrl::SelectToCell(GridCellId* cell)
{
    if (!m_bSelectOn || !cell)
        return;
    switch (m_nMouseState) {
    case GMS_SELECT_ALL:
        SelectWholeGrid();
        break;
    case GMS_SELECT_COLUMNS:
        SelectColumnSpan(cell->row, cell->col);
        break;
    case GMS_SELECT_ROWS:
        SelectRowSpan(cell->row, cell->col);
        break;
    case GMS_SELECT_CELLS:
        SelectBlockTo(cell->row, cell->col);
        break;
    default:
        break;
    }
    SetCurrentCell(std::max(cell->row, m_nHeaderRows), std::max(cell->col, m_nHeaderCols));
}

GridCellRange CGridCtrl::GetSelectionBounds() const
{
    GridCellRange range{m_nRowCount, m_nColCount, -1, -1};
    for (const auto& [row, col] : m_setSelected) {
        range.minRow = std::min(range.minRow, row);
        range.minCol = std::min(range.minCol, col);
        range.maxRow = std::max(range.maxRow, row);
        range.maxCol = std::max(range.maxCol, col);
    }
    return range;
}

void CGridCtrl::SelectAllCommand()
{
    SelectWholeGrid();
}

void CGridCtrl::OnHeaderRowClick(GridCellId* cell)
{
    if (!cell)
        return;
    if (!m_bRowMode) {
        m_nMouseState = cell->col >= m_nHeaderCols ? GMS_SELECT_COLUMNS : GMS_SELECT_ALL;
        SelectToCell(cell);
    } else if (m_bSortOnHeader) {
        // A wait cursor while the rows are sorted; the same column again reverses the order.
        setCursor(Qt::WaitCursor);
        if (cell->col != m_nSortColumn) {
            m_nSortColumn = cell->col;
            m_bSortAscending = true;
        } else {
            m_bSortAscending = !m_bSortAscending;
        }
        SortRowsByColumn(m_nSortColumn, m_bSortAscending);
        InvalidateAll();
        unsetCursor();
    }
}

void CGridCtrl::OnHeaderColumnClick(GridCellId* cell)
{
    if (!cell)
        return;
    m_nMouseState = cell->row < m_nHeaderRows ? GMS_SELECT_ALL : GMS_SELECT_ROWS;
    SelectToCell(cell);
}

bool CGridCtrl::IsOnRowDivider(const CPoint* p) const
{
    if (!p || p->x >= HeaderColumnsWidth())
        return false;
    const GridCellId cell = HitTestCell(p->x, p->y, true);
    CPoint topLeft;
    if (!CellIdTopLeft(cell, &topLeft))
        return false;
    if (cell.row > 0 && p->y < topLeft.y + m_nDividerSlack)
        return true;
    return p->y >= topLeft.y + HeightOfRow(cell.row) - m_nDividerSlack;
}

bool CGridCtrl::IsOnColumnDivider(const CPoint* p) const
{
    if (!p || p->y >= HeaderRowsHeight())
        return false;
    const GridCellId cell = HitTestCell(p->x, p->y, true);
    CPoint topLeft;
    if (!CellIdTopLeft(cell, &topLeft))
        return false;
    if (cell.col > 0 && p->x < topLeft.x + m_nDividerSlack)
        return true;
    return p->x >= topLeft.x + WidthOfColumn(cell.col) - m_nDividerSlack;
}
