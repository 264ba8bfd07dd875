// CGridCtrl: cell texts out of and into the grid (the clipboard and drag and drop) and sorting
// the body rows by a column.
//
// The text is CF_TEXT: GB18030 bytes, fields separated by TAB, rows by LF. Every kind of cell has
// a text that pastes back to the same value (yes/no as TRUE or FALSE, check and radio as 1 or 0,
// colours as #RRGGBB, fonts as their face and numbers). A paste keeps fields by their position:
// an empty field (nothing between two TABs, what an unselected cell of a copied range gives)
// leaves its cell alone, a field of white space empties it.
#include "GridCtrl.h"

#include "Deliverable.h"
#include "GridDropHandler.h"
#include "GridTransferText.h"
#include "OleData.h"
#include "TextCodec.h"
#include "VirtualKeys.h"

#include <QMouseEvent>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>

namespace {

// Reads the CF_TEXT block of the data into lines of fields.
std::optional<GridTransferBlock> ReadGridTransferBlock(COleDataObject* data)
{
    std::string block;
    if (!data || !data->GetGlobalData(CF_TEXT, &block))
        return std::nullopt;
    return ReadGridTransferText(block);
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return i == a.size() && !b[i];
}

// A yes/no value: TRUE or FALSE (any case), else a number (non-zero is yes).
int TruthOf(const std::string& text)
{
    if (EqualsNoCase(text, "TRUE"))
        return 1;
    if (EqualsNoCase(text, "FALSE"))
        return 0;
    return std::strtol(text.c_str(), nullptr, 10) != 0 ? 1 : 0;
}

std::string RealText(float value)
{
    char buf[64];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (static_cast<float>(std::strtod(buf, nullptr)) == value)
            break;
    }
    return buf;
}

} // namespace

// ---- Texts of the kinds ----

std::string CGridCtrl::CellTransferText(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return {};
    char buf[96];
    switch (cell->kind) {
    case GCK_REAL: {
        // The text shown when it reads back as the value, else the shortest text that does.
        const float value = GetCellReal(row, col);
        if (static_cast<float>(std::strtod(cell->text.c_str(), nullptr)) == value)
            return cell->text;
        return RealText(value);
    }
    case GCK_BITMAP:
        std::snprintf(buf, sizeof buf, "%u", cell->kindValue);
        return buf;
    case GCK_COLOR:
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(cell->kindValue), GetGValue(cell->kindValue),
                      GetBValue(cell->kindValue));
        return buf;
    case GCK_CHECK:
    case GCK_RADIO:
        return cell->kindValue ? "1" : "0";
    case GCK_FONT: {
        const LOGFONT& lf = cell->font;
        std::snprintf(buf, sizeof buf, ";%d;%d;%d;%u;%u;%u;%u;%u", lf.lfHeight, lf.lfWidth, lf.lfWeight, lf.lfItalic,
                      lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfPitchAndFamily);
        return GbToUtf8(GetFaceName(lf)) + buf;
    }
    case GCK_USERDATA:
        return {};
    default:
        return cell->text;
    }
}

bool CGridCtrl::SetCellTransferText(int row, int col, const std::string& text)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return false;
    switch (cell->kind) {
    case GCK_INTEGER:
    case GCK_REAL:
    case GCK_BOOL:
        if (text.empty()) {
            // A blank field empties the cell, as a copied empty cell was: no 0, 0.000 or FALSE.
            if (cell->kind == GCK_REAL && !cell->editable &&
                (CurrentDeliverable() == Deliverable::Gradora || CurrentDeliverable() == Deliverable::Gradlib))
                return false; // as SetCellReal keeps such a cell's value there
            cell->kindValue = 0;
            cell->text.clear();
            return true;
        }
        if (cell->kind == GCK_BOOL)
            return SetCellBoolean(row, col, TruthOf(text));
        return SetCellTextByKind(row, col, text);
    case GCK_COMBO:
    case GCK_LIST:
        if (text.empty()) {
            // An empty field chooses nothing; it adds no empty choice.
            if (cell->choices)
                cell->choices->index = -1;
            cell->text.clear();
            return true;
        }
        return SelectListChoice(row, col, text);
    case GCK_CHECK:
        return SetCellCheck(row, col, TruthOf(text));
    case GCK_RADIO:
        if (TruthOf(text))
            return SetCellRadio(row, col, 1);
        cell->kindValue = 0;
        return true;
    case GCK_COLOR: {
        unsigned r = 0, g = 0, b = 0;
        if (text.size() == 7 && text[0] == '#' && std::sscanf(text.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3)
            return SetCellColor(row, col, RGB(r, g, b));
        return SetCellColor(row, col, static_cast<COLORREF>(std::strtoul(text.c_str(), nullptr, 10)));
    }
    case GCK_FONT: {
        // "face;height;width;weight;italic;underline;strikeout;charset;pitch", or a face alone.
        LOGFONT lf = m_lfDefault;
        const size_t semi = text.find(';');
        SetFaceName(lf, Utf8ToGb(text.substr(0, semi)));
        if (semi != std::string::npos) {
            int h = 0, w = 0, weight = 0;
            unsigned it = 0, un = 0, st = 0, cs = 0, pf = 0;
            if (std::sscanf(text.c_str() + semi, ";%d;%d;%d;%u;%u;%u;%u;%u", &h, &w, &weight, &it, &un, &st, &cs,
                            &pf) == 8) {
                lf.lfHeight = h;
                lf.lfWidth = w;
                lf.lfWeight = weight;
                lf.lfItalic = static_cast<uint8_t>(it);
                lf.lfUnderline = static_cast<uint8_t>(un);
                lf.lfStrikeOut = static_cast<uint8_t>(st);
                lf.lfCharSet = static_cast<uint8_t>(cs);
                lf.lfPitchAndFamily = static_cast<uint8_t>(pf);
            }
        }
        return SetCellFontValue(row, col, &lf);
    }
    default:
        return SetCellTextByKind(row, col, text);
    }
}

// ---- Clipboard ----

std::unique_ptr<COleDataSource> CGridCtrl::MakeSelectionData()
{
    const GridCellRange range = GetSelectionBounds();
    if (range.maxRow < 0 || range.maxCol < 0)
        return nullptr;
    GridTransferBlock block;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        auto& line = block.emplace_back();
        for (int col = range.minCol; col <= range.maxCol; ++col)
            line.push_back(m_setSelected.count({row, col}) ? std::optional(CellTransferText(row, col)) : std::nullopt);
    }
    auto source = std::make_unique<COleDataSource>();
    source->CacheGlobalData(CF_TEXT, WriteGridTransferText(block));
    return source;
}

void CGridCtrl::CopySelection()
{
    if (std::unique_ptr<COleDataSource> source = MakeSelectionData())
        source->SetClipboard();
}

void CGridCtrl::CutSelection()
{
    if (!m_bEditOn)
        return;
    CopySelection();
    ClearSelectedText();
}

void CGridCtrl::PasteSelection()
{
    if (!m_bEditOn)
        return;
    const GridCellRange range = GetSelectionBounds();
    if (range.maxRow < 0 || range.maxCol < 0)
        return;
    COleDataObject data;
    data.AttachClipboard();
    if (range.minRow == range.maxRow && range.minCol == range.maxCol)
        PasteAtCell(range.minRow, range.minCol, &data);
    else
        PasteIntoRange(range.minRow, range.minCol, range.maxRow, range.maxCol, &data);
}

void CGridCtrl::ClearSelectedText()
{
    if (!m_bEditOn)
        return;
    const auto selected = m_setSelected;
    for (const auto& [row, col] : selected) {
        if (!CanEditCell(row, col))
            continue;
        NotifyOwner(row, col, LVN_BEGINLABELEDIT);
        DisposeCellValue(Cell(row, col), row, col);
        MarkChanged(true, row, col);
        NotifyOwner(row, col, LVN_ENDLABELEDIT);
    }
    InvalidateAll();
}

namespace {

// Stores the block with its top-left at (row, col) into the cells that exist, lie in the clip
// range (when given) and may be edited.
void PasteFields(CGridCtrl& grid, int row, int col, const GridTransferBlock& block, const GridCellRange* clip)
{
    for (size_t i = 0; i < block.size(); ++i) {
        for (size_t j = 0; j < block[i].size(); ++j) {
            const std::optional<std::string>& field = block[i][j];
            const long long r = row + static_cast<long long>(i);
            const long long c = col + static_cast<long long>(j);
            if (!field || r >= grid.m_nRowCount || c >= grid.m_nColCount)
                continue;
            if (clip && (r < clip->minRow || r > clip->maxRow || c < clip->minCol || c > clip->maxCol))
                continue;
            const int rr = static_cast<int>(r), cc = static_cast<int>(c);
            if (!grid.CanEditCell(rr, cc))
                continue;
            grid.NotifyOwner(rr, cc, LVN_BEGINLABELEDIT);
            grid.SetCellTransferText(rr, cc, *field);
            grid.MarkChanged(true, rr, cc);
            grid.NotifyOwner(rr, cc, LVN_ENDLABELEDIT);
            grid.SetCellState(rr, cc, grid.GetCellState(rr, cc) & ~GCS_SELECTED);
        }
    }
}

} // namespace

bool CGridCtrl::PasteAtCell(int row, int col, COleDataObject* data)
{
    if (!IsCellInRange(row, col) || !CanEditCell(row, col))
        return false;
    const std::optional<GridTransferBlock> block = ReadGridTransferBlock(data);
    if (!block)
        return false;
    PasteFields(*this, row, col, *block, nullptr);
    InvalidateAll();
    return true;
}

bool CGridCtrl::PasteIntoRange(int minRow, int minCol, int maxRow, int maxCol, COleDataObject* data)
{
    if (minRow < 0 || minCol < 0 || maxRow < minRow || maxCol < minCol)
        return false;
    const std::optional<GridTransferBlock> block = ReadGridTransferBlock(data);
    if (!block)
        return false;
    // The block repeats down the range, then across it, and is cut off at the range's edges.
    const int lines = static_cast<int>(block->size());
    size_t widest = 1;
    for (const auto& line : *block)
        widest = std::max(widest, line.size());
    const int width = static_cast<int>(std::min<size_t>(widest, static_cast<size_t>(INT32_MAX)));
    const GridCellRange clip{minRow, minCol, maxRow, maxCol};
    for (long long c = minCol; c <= maxCol; c += width)
        for (long long r = minRow; r <= maxRow; r += lines)
            PasteFields(*this, static_cast<int>(r), static_cast<int>(c), *block, &clip);
    InvalidateAll();
    return true;
}

// ---- Drag and drop ----

void CGridCtrl::StartSelectionDrag()
{
    if (!m_bDragDropOn || m_setSelected.empty())
        return;
    const GridCellRange range = GetSelectionBounds();
    NotifyOwner(range.minRow, range.minCol, LVN_BEGINDRAG);
    m_nMouseState = GMS_DRAGGING;
    std::unique_ptr<COleDataSource> source = MakeSelectionData();
    if (!source) {
        m_nMouseState = GMS_IDLE;
        return;
    }
    const unsigned effect = source->DoDragDrop(this, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    if (effect == DROPEFFECT_MOVE)
        ClearSelectedText();
    // The drag took the button's release: the mouse is idle again.
    m_nMouseState = GMS_IDLE;
    m_bCapture = false;
    StopAutoScroll();
}

unsigned CGridCtrl::DragEnterCell(COleDataObject* data, unsigned keyState, CPoint p)
{
    if (!m_bDragDropOn || !data || !data->IsDataAvailable(CF_TEXT))
        return DROPEFFECT_NONE;
    const GridCellId cell = HitTestCell(p.x, p.y, false);
    m_cellDropTarget = cell;
    if (!IsCellIdInRange(cell) || !CanEditCellId(cell))
        return DROPEFFECT_NONE;
    SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) | GCS_DROPTARGET);
    RepaintCell(cell.row, cell.col);
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

unsigned CGridCtrl::DragOverCell(COleDataObject* data, unsigned keyState, CPoint p)
{
    if (!m_bDragDropOn || !m_bEditOn || !data || !data->IsDataAvailable(CF_TEXT))
        return DROPEFFECT_NONE;
    const GridCellId cell = HitTestCell(p.x, p.y, false);
    if (!IsCellIdInRange(cell)) {
        DragLeaveGrid();
        m_cellDropTarget = {-1, -1};
        return DROPEFFECT_NONE;
    }
    if (!CanEditCellId(cell))
        return DROPEFFECT_NONE;
    if (!(cell == m_cellDropTarget)) {
        DragLeaveGrid();
        m_cellDropTarget = cell;
        SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) | GCS_DROPTARGET);
        RepaintCell(cell.row, cell.col);
    }
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CGridCtrl::DragLeaveGrid()
{
    const GridCellId cell = m_cellDropTarget;
    if (!IsCellIdInRange(cell))
        return;
    SetCellState(cell.row, cell.col, GetCellState(cell.row, cell.col) & ~GCS_DROPTARGET);
    RepaintCell(cell.row, cell.col);
}

bool CGridCtrl::DropOnCell(COleDataObject* data, unsigned, CPoint)
{
    if (!m_bDragDropOn || !CanEditCellId(m_cellDropTarget))
        return false;
    m_nMouseState = GMS_IDLE;
    DragLeaveGrid();
    return PasteAtCell(m_cellDropTarget.row, m_cellDropTarget.col, data);
}

// ---- Sorting ----

bool CGridCtrl::SortRowsByColumn(int col, bool ascending)
{
    DropSelection();
    return SortRowRange(col, ascending, m_nHeaderRows, -1);
}

bool CGridCtrl::SortRowRange(int col, bool ascending, int lo, int hi)
{
    if (col < 0 || col >= m_nColCount)
        return false;
    if (hi == -1)
        hi = m_nRowCount - 1;
    if (lo < 0 || hi >= m_nRowCount || hi <= lo)
        return false;
    // The texts as GB bytes, compared byte by byte (a double-byte character compares whole, as
    // its lead byte decides first); rows of equal text keep their order.
    std::vector<std::string> keys(static_cast<size_t>(hi - lo + 1));
    for (int row = lo; row <= hi; ++row)
        keys[static_cast<size_t>(row - lo)] = Utf8ToGb(m_aRows[row][col]->text);
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });
    std::vector<std::vector<std::unique_ptr<GridCellRecord>>> rows(order.size());
    std::vector<int> heights(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        rows[i] = std::move(m_aRows[lo + order[i]]);
        heights[i] = m_aRowHeight[lo + order[i]];
    }
    for (size_t i = 0; i < order.size(); ++i) {
        m_aRows[lo + i] = std::move(rows[i]);
        m_aRowHeight[lo + i] = heights[i];
    }
    // The selection and the current cell follow their cells.
    m_setSelected.clear();
    GridCellId focus{-1, -1};
    for (int row = 0; row < m_nRowCount; ++row)
        for (int c = 0; c < m_nColCount; ++c) {
            const uint32_t state = m_aRows[row][c]->state;
            if (state & GCS_SELECTED)
                m_setSelected.insert({row, c});
            if ((state & GCS_FOCUS) && m_cellCurrent.row >= 0)
                focus = {row, c};
        }
    m_cellCurrent = focus;
    if (m_bCreated)
        InvalidateAll();
    return true;
}
