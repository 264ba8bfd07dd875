// CGridCtrl: construction, window, rows and columns, current cell, notifications.
#include "GridCtrl.h"

#include "Deliverable.h"
#include "GridDropHandler.h"
#include "GridTipWnd.h"
#include "SettingsStore.h"
#include "SysColor.h"
#include "WindowCodes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// The grading program's display unit of real cells.
int g_nDisplayUnit = 0;

// The desktop's lines per wheel notch; 3 without a desktop.
int ReadWheelLines()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::wheelScrollLines() : 3;
}

} // namespace

CGridCtrl::CGridCtrl(int rows, int cols, int headerRows, int headerCols)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // The scroll bars' own steps become the grid's scroll requests (a line is a row or column).
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollBarAction(SB_HORZ, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollBarAction(SB_VERT, action); });

    ReadSysColors();
    m_crCellText = m_crSysWindowText;
    m_crCellBack = m_crSysWindow;
    m_crOutside = m_crSys3DShadow;
    m_crHeaderText = m_crSysWindowText;
    m_crHeaderBack = m_crSys3DFace;
    m_nWheelLines = ReadWheelLines();
    m_lfDefault = GetMessageLogFont();

    SetNumRows(rows);
    SetNumColumns(cols);
    SetNumHeaderRows(headerRows);
    SetNumHeaderColumns(headerCols);
}

CGridCtrl::~CGridCtrl()
{
    m_bCreated = false; // the owner hears nothing while the grid goes
    // An open edit box or drop-down goes first, without handing its text to a grid that is going.
    const QObjectList children = viewport()->children();
    for (QObject* child : children)
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child))
            delete child;
    if (m_pTipWnd)
        m_pTipWnd->Hide();
    if (m_pDropHandler)
        m_pDropHandler->Revoke();
    RemoveAllCells();
}

bool CGridCtrl::Create(const CRect& rect, QWidget* parent, unsigned id, unsigned style)
{
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    m_nID = id;
    // The grading program's grids carry a window name.
    if (CurrentDeliverable() == Deliverable::Gradora)
        setWindowTitle(QStringLiteral("Grid Ctrl"));
    if (style & WS_BORDER)
        setFrameShape(QFrame::Box);
    setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // The new window takes a font made from the default, as a grid attached to an existing window
    // does, so the default row height and column width below follow that font.
    const CFont font(m_lfDefault);
    OnSetFont(&font, false);
    m_bCreated = true;
    viewport()->setMouseTracking(true);
    if (!m_pDropHandler) {
        m_pDropHandler = std::make_unique<CGridDropHandler>();
        m_pDropHandler->RegisterGrid(this);
    }
    if (m_bTipsOn && !m_pTipWnd) {
        m_pTipWnd = std::make_unique<CGridTipWnd>();
        m_pTipWnd->CreateTip(viewport());
    }
    for (int& h : m_aRowHeight)
        h = m_nDefaultRowHeight;
    for (int& w : m_aColWidth)
        w = m_nDefaultColWidth;
    if (style & WS_VISIBLE)
        show();
    if (!isVisible()) {
        // A hidden widget lays out its viewport only when shown; the client area is needed now.
        QResizeEvent resized(size(), QSize());
        QCoreApplication::sendEvent(this, &resized);
    }
    RecalcScrollBars();
    return true;
}

// ---- Rows and columns ----

GridCellRecord* CGridCtrl::Cell(int row, int col) const
{
    if (!IsCellInRange(row, col))
        return nullptr;
    return m_aRows[row][col].get();
}

bool CGridCtrl::SetNumRows(int n)
{
    n = std::max(n, 0);
    if (n == m_nRowCount)
        return true;
    if (m_nHeaderRows > n)
        m_nHeaderRows = n;
    if (n <= m_cellCurrent.row)
        m_cellCurrent = {-1, -1};
    for (int row = n; row < m_nRowCount; ++row) {
        for (int col = 0; col < m_nColCount; ++col)
            DisposeCellValue(m_aRows[row][col].get(), row, col);
    }
    const int old = m_nRowCount;
    m_nRowCount = n;
    m_aRows.resize(n);
    m_aRowHeight.resize(n, m_nDefaultRowHeight);
    for (int row = old; row < n; ++row) {
        m_aRows[row].resize(m_nColCount);
        for (int col = 0; col < m_nColCount; ++col)
            m_aRows[row][col].reset(NewCell(row, col));
    }
    if (m_bCreated && m_bRedrawOn) {
        RecalcScrollBars();
        InvalidateAll();
    }
    return true;
}

bool CGridCtrl::SetNumColumns(int n)
{
    n = std::max(n, 0);
    if (n == m_nColCount)
        return true;
    if (m_nHeaderCols > n)
        m_nHeaderCols = n;
    if (n <= m_cellCurrent.col)
        m_cellCurrent = {-1, -1};
    for (int row = 0; row < m_nRowCount; ++row) {
        for (int col = n; col < m_nColCount; ++col)
            DisposeCellValue(m_aRows[row][col].get(), row, col);
    }
    const int old = m_nColCount;
    m_nColCount = n;
    m_aColWidth.resize(n, m_nDefaultColWidth);
    for (int row = 0; row < m_nRowCount; ++row) {
        m_aRows[row].resize(n);
        for (int col = old; col < n; ++col)
            m_aRows[row][col].reset(NewCell(row, col));
    }
    if (m_bCreated && m_bRedrawOn) {
        RecalcScrollBars();
        InvalidateAll();
    }
    return true;
}

bool CGridCtrl::SetNumHeaderRows(int n)
{
    n = std::max(n, 0);
    if (n > m_nRowCount)
        SetNumRows(n);
    if (m_cellCurrent.row >= 0 && m_cellCurrent.row < n)
        SetCurrentCell(-1, -1);
    m_nHeaderRows = n;
    if (m_bCreated && m_bRedrawOn)
        InvalidateAll();
    return true;
}

bool CGridCtrl::SetNumHeaderColumns(int n)
{
    n = std::max(n, 0);
    if (n > m_nColCount)
        SetNumColumns(n);
    if (m_cellCurrent.col >= 0 && m_cellCurrent.col < n)
        SetCurrentCell(-1, -1);
    m_nHeaderCols = n;
    if (m_bCreated && m_bRedrawOn)
        InvalidateAll();
    return true;
}

int CGridCtrl::AddColumn(const std::string& heading, unsigned format, int before)
{
    if (before >= 0 && before >= m_nColCount)
        return -1;
    if (before < -1)
        return -1;
    DropSelection();
    if (m_nRowCount == 0)
        SetNumRows(1);
    const int col = before >= 0 ? before : m_nColCount;
    m_aColWidth.insert(m_aColWidth.begin() + col, 0);
    for (int row = 0; row < m_nRowCount; ++row)
        m_aRows[row].insert(m_aRows[row].begin() + col, std::unique_ptr<GridCellRecord>(NewCell(row, col)));
    ++m_nColCount;
    SetCellTextByKind(0, col, heading);
    for (int row = 0; row < m_nRowCount; ++row)
        m_aRows[row][col]->format = format;
    m_aColWidth[col] = MeasureText(GetCellText(0, col), true).cx;
    RecalcScrollBars();
    return col;
}

int CGridCtrl::AddRow(const std::string& heading, int before)
{
    if (before >= 0 && before >= m_nRowCount)
        return -1;
    if (before < -1)
        return -1;
    DropSelection();
    if (m_nColCount == 0)
        SetNumColumns(1);
    const int row = before >= 0 ? before : m_nRowCount;
    m_aRowHeight.insert(m_aRowHeight.begin() + row, 0);
    std::vector<std::unique_ptr<GridCellRecord>> cells(m_nColCount);
    for (int col = 0; col < m_nColCount; ++col)
        cells[col].reset(NewCell(row, col));
    // The grading program right-aligns every cell of a new row.
    if (CurrentDeliverable() == Deliverable::Gradora)
        for (auto& cell : cells)
            cell->format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    m_aRows.insert(m_aRows.begin() + row, std::move(cells));
    ++m_nRowCount;
    SetCellTextByKind(row, 0, heading);
    m_aRowHeight[row] = MeasureText(GetCellText(row, 0), true).cy;
    RecalcScrollBars();
    return row;
}

bool CGridCtrl::RemoveColumn(int col)
{
    if (col < 0 || col >= m_nColCount)
        return false;
    DropSelection();
    for (int row = 0; row < m_nRowCount; ++row) {
        DisposeCellValue(m_aRows[row][col].get(), row, col);
        m_aRows[row].erase(m_aRows[row].begin() + col);
    }
    m_aColWidth.erase(m_aColWidth.begin() + col);
    --m_nColCount;
    if (col < m_nHeaderCols)
        --m_nHeaderCols;
    RecalcScrollBars();
    return true;
}

bool CGridCtrl::RemoveRow(int row)
{
    if (row < 0 || row >= m_nRowCount)
        return false;
    DropSelection();
    for (int col = 0; col < m_nColCount; ++col)
        DisposeCellValue(m_aRows[row][col].get(), row, col);
    m_aRows.erase(m_aRows.begin() + row);
    m_aRowHeight.erase(m_aRowHeight.begin() + row);
    --m_nRowCount;
    if (row < m_nHeaderRows)
        --m_nHeaderRows;
    RecalcScrollBars();
    return true;
}

bool CGridCtrl::RemoveAllCells()
{
    DropSelection();
    for (int row = 0; row < m_nRowCount; ++row)
        for (int col = 0; col < m_nColCount; ++col)
            DisposeCellValue(m_aRows[row][col].get(), row, col);
    m_aRows.clear();
    m_aRowHeight.clear();
    m_aColWidth.clear();
    m_nRowCount = m_nColCount = m_nHeaderRows = m_nHeaderCols = 0;
    return true;
}

int CGridCtrl::HeightOfRow(int row) const
{
    return row >= 0 && row < m_nRowCount ? m_aRowHeight[row] : -1;
}

int CGridCtrl::WidthOfColumn(int col) const
{
    return col >= 0 && col < m_nColCount ? m_aColWidth[col] : -1;
}

bool CGridCtrl::SetHeightOfRow(int row, int height)
{
    if (row < 0 || row >= m_nRowCount || height < 0)
        return false;
    m_aRowHeight[row] = height;
    const Deliverable d = CurrentDeliverable();
    if (d == Deliverable::Gradora || d == Deliverable::Gradlib)
        RecalcScrollBars();
    return true;
}

bool CGridCtrl::SetWidthOfColumn(int col, int width)
{
    if (col < 0 || col >= m_nColCount || width < 0)
        return false;
    m_aColWidth[col] = width;
    const Deliverable d = CurrentDeliverable();
    if (d == Deliverable::Gradora || d == Deliverable::Gradlib)
        RecalcScrollBars();
    return true;
}

namespace {

int Sum(const std::vector<int>& sizes, int from, int to)
{
    long long total = 0;
    for (int i = from; i < to; ++i)
        total += sizes[i];
    return static_cast<int>(std::min<long long>(total, INT32_MAX));
}

} // namespace

int CGridCtrl::HeaderRowsHeight() const
{
    return Sum(m_aRowHeight, 0, m_nHeaderRows);
}
int CGridCtrl::HeaderColumnsWidth() const
{
    return Sum(m_aColWidth, 0, m_nHeaderCols);
}
int CGridCtrl::TotalRowsHeight() const
{
    return Sum(m_aRowHeight, 0, m_nRowCount);
}
int CGridCtrl::TotalColumnsWidth() const
{
    return Sum(m_aColWidth, 0, m_nColCount);
}

// ---- Current cell and selection ----

GridCellId CGridCtrl::SetCurrentCell(int row, int col)
{
    const GridCellId old = m_cellCurrent;
    const GridCellId cell{row, col};
    if (cell == old)
        return old;
    m_cellCurrent = cell;
    if (GridCellRecord* c = Cell(old.row, old.col)) {
        NotifyOwner(old.row, old.col, LVN_ITEMCHANGING);
        CellSetState(c, old.row, old.col, c->state & ~GCS_FOCUS);
        RepaintCell(old.row, old.col);
        if (old.col != col)
            for (int r = 0; r < m_nHeaderRows; ++r)
                RepaintCell(r, old.col);
        if (old.row != row)
            for (int c2 = 0; c2 < m_nHeaderCols; ++c2)
                RepaintCell(old.row, c2);
    }
    if (GridCellRecord* c = Cell(row, col)) {
        CellSetState(c, row, col, c->state | GCS_FOCUS);
        RepaintCell(row, col);
        if (old.col != col)
            for (int r = 0; r < m_nHeaderRows; ++r)
                RepaintCell(r, col);
        if (old.row != row)
            for (int c2 = 0; c2 < m_nHeaderCols; ++c2)
                RepaintCell(row, c2);
        NotifyOwner(row, col, LVN_ITEMCHANGED);
    }
    return old;
}

void CGridCtrl::DropSelection()
{
    const auto selected = m_setSelected;
    for (const auto& [row, col] : selected)
        if (GridCellRecord* c = Cell(row, col)) {
            CellSetState(c, row, col, c->state & ~GCS_SELECTED);
            RepaintCell(row, col);
        }
    m_setSelected.clear();
    SetCurrentCell(-1, -1);
}

// ---- Notifications ----

long CGridCtrl::NotifyOwner(int row, int col, int code)
{
    if (!m_bCreated)
        return 0;
    CNotifyTarget* target = m_pOwner ? m_pOwner : dynamic_cast<CNotifyTarget*>(parentWidget());
    if (!target)
        return 0;
    GridCellNotify n;
    n.hdr.hwndFrom = this;
    n.hdr.idFrom = m_nID;
    n.hdr.code = code;
    n.row = row;
    n.col = col;
    return target->OnNotify(m_nID, &n.hdr);
}

void CGridCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    NotifyOwner(-1, -1, GCN_FOCUS);
}

// ---- Display unit ----

void CGridCtrl::SetDisplayUnit(int unit)
{
    g_nDisplayUnit = unit;
}
int CGridCtrl::GetDisplayUnit()
{
    return g_nDisplayUnit;
}

void CGridCtrl::ReadDisplayUnitSetting()
{
    uint32_t unit = 0;
    if (CSettingsStore::Instance().GetDword("Software\\KEST Software\\Velmora\\Settings", "Scale Int Item", unit))
        g_nDisplayUnit = static_cast<int>(unit);
}
