// CGridCtrl: cell geometry, scroll bars and scrolling, fonts, colours and sizing to contents.
#include "GridCtrl.h"

#include "Bitmap.h"
#include "Deliverable.h"
#include "GridTipWnd.h"
#include "PainterDC.h"
#include "SysColor.h"
#include "WindowCodes.h"

#include <QEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

// ---- Geometry ----

CRect CGridCtrl::ClientRect() const
{
    return {0, 0, viewport()->width(), viewport()->height()};
}

GridCellId CGridCtrl::FirstScrolledCell() const
{
    GridCellId first{m_nHeaderRows, m_nHeaderCols};
    // A position inside a row shows the next row first: the body starts with a whole row.
    const int vpos = ReadScrollPos(SB_VERT);
    for (long long skipped = 0; skipped < vpos && first.row < m_nRowCount - 1; ++first.row)
        skipped += m_aRowHeight[first.row];
    const int hpos = ReadScrollPos(SB_HORZ);
    for (long long skipped = 0; skipped < hpos && first.col < m_nColCount - 1; ++first.col)
        skipped += m_aColWidth[first.col];
    return first;
}

bool CGridCtrl::CellTopLeft(int row, int col, CPoint* pt) const
{
    if (!IsCellInRange(row, col) || !pt)
        return false;
    const GridCellId first = FirstScrolledCell();
    long long x = 0, y = 0;
    if (col < m_nHeaderCols) {
        for (int c = 0; c < col; ++c)
            x += m_aColWidth[c];
    } else {
        if (col < first.col)
            return false;
        x = HeaderColumnsWidth();
        for (int c = first.col; c < col; ++c)
            x += m_aColWidth[c];
    }
    if (row < m_nHeaderRows) {
        for (int r = 0; r < row; ++r)
            y += m_aRowHeight[r];
    } else {
        if (row < first.row)
            return false;
        y = HeaderRowsHeight();
        for (int r = first.row; r < row; ++r)
            y += m_aRowHeight[r];
    }
    pt->x = static_cast<int>(std::min<long long>(x, INT32_MAX));
    pt->y = static_cast<int>(std::min<long long>(y, INT32_MAX));
    return true;
}

bool CGridCtrl::CellBounds(int row, int col, CRect* rect) const
{
    CPoint p;
    if (!rect || !CellTopLeft(row, col, &p))
        return false;
    *rect = {p.x, p.y, p.x + m_aColWidth[col] - 1, p.y + m_aRowHeight[row] - 1};
    return true;
}

bool CGridCtrl::CellTextBounds(int row, int col, CRect* rect) const
{
    if (!CellBounds(row, col, rect))
        return false;
    BITMAP bm;
    if (const CBitmap* image = CellImage(Cell(row, col)); image && image->GetBitmap(&bm))
        rect->left += bm.bmWidth + m_nCellMargin;
    return true;
}

GridCellId CGridCtrl::HitTestCell(int x, int y, bool withHeaders) const
{
    const GridCellId first = FirstScrolledCell();
    // One axis: the header strip first, then the body from the first shown cell on.
    auto hit = [withHeaders](int v, const std::vector<int>& sizes, int headers, int count, int firstBody) {
        if (v < 0)
            return -1;
        long long headerSize = 0;
        for (int i = 0; i < headers; ++i)
            headerSize += sizes[i];
        if (v < headerSize) {
            if (!withHeaders)
                return -1;
            long long sum = 0;
            for (int i = 0; i < headers; ++i) {
                sum += sizes[i];
                if (sum > v)
                    return i;
            }
            return headers;
        }
        long long sum = headerSize;
        for (int i = firstBody; i < count; ++i) {
            sum += sizes[i];
            if (sum > v)
                return i;
        }
        return -1;
    };
    return {hit(y, m_aRowHeight, m_nHeaderRows, m_nRowCount, first.row),
            hit(x, m_aColWidth, m_nHeaderCols, m_nColCount, first.col)};
}

GridCellRange CGridCtrl::VisibleBodyRange(CRect* covered) const
{
    const GridCellId first = FirstScrolledCell();
    const CRect client = ClientRect();
    long long y = HeaderRowsHeight();
    int maxRow = first.row;
    for (; maxRow < m_nRowCount; ++maxRow) {
        y += m_aRowHeight[maxRow];
        if (y >= client.bottom)
            break;
    }
    maxRow = std::min(maxRow, m_nRowCount - 1);
    long long x = HeaderColumnsWidth();
    int maxCol = first.col;
    for (; maxCol < m_nColCount; ++maxCol) {
        x += m_aColWidth[maxCol];
        if (x >= client.right)
            break;
    }
    maxCol = std::min(maxCol, m_nColCount - 1);
    if (covered)
        *covered = {0, 0, static_cast<int>(std::min<long long>(x, client.right)),
                    static_cast<int>(std::min<long long>(y, client.bottom))};
    return {first.row, first.col, maxRow, maxCol};
}

GridCellRange CGridCtrl::WhollyVisibleRange() const
{
    GridCellRange range = VisibleBodyRange();
    const CRect client = ClientRect();
    CRect last;
    if (range.maxRow > range.minRow && CellBounds(range.maxRow, range.minCol, &last) && last.bottom + 1 > client.bottom)
        --range.maxRow;
    if (range.maxCol > range.minCol && CellBounds(range.minRow, range.maxCol, &last) && last.right + 1 > client.right)
        --range.maxCol;
    return range;
}

bool CGridCtrl::IsCellOnScreen(int row, int col) const
{
    CPoint p;
    if (!m_bCreated || !CellTopLeft(row, col, &p))
        return false;
    const CRect client = ClientRect();
    return p.x < client.right && p.y < client.bottom;
}

void CGridCtrl::ScrollCellIntoView(int row, int col)
{
    if (!IsCellInRange(row, col))
        return;
    const GridCellRange range = VisibleBodyRange();
    for (int c = range.maxCol; c < col; ++c)
        OnHScroll(SB_LINEDOWN);
    for (int c = col; c < range.minCol; ++c)
        OnHScroll(SB_LINEUP);
    for (int r = range.maxRow; r < row; ++r)
        OnVScroll(SB_LINEDOWN);
    for (int r = row; r < range.minRow; ++r)
        OnVScroll(SB_LINEUP);
    CRect rect;
    const CRect client = ClientRect();
    if (CellBounds(row, col, &rect) && rect.right > client.right)
        OnHScroll(SB_LINEDOWN);
    if (CellBounds(row, col, &rect) && rect.bottom > client.bottom)
        OnVScroll(SB_LINEDOWN);
}

// ---- Scroll bars ----

int CGridCtrl::ReadScrollPos(int bar, bool tracking) const
{
    const QScrollBar* sb = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
    if (!sb)
        return 0;
    return tracking ? sb->sliderPosition() : sb->value();
}

int CGridCtrl::WriteScrollPos(int bar, int pos, bool)
{
    QScrollBar* sb = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
    const int old = sb->value();
    sb->setValue(pos);
    return old;
}

void CGridCtrl::RecalcScrollBars()
{
    if (!m_bCreated || !m_bRedrawOn)
        return;
    const GridCellId firstBefore = FirstScrolledCell();
    // Showing or hiding a bar changes the client area: go again until it stays.
    for (int pass = 0; pass < 3; ++pass) {
        const CRect client = ClientRect();
        const int pageH = client.Width() - HeaderColumnsWidth();
        const int pageV = client.Height() - HeaderRowsHeight();
        if (pageH <= 0 || pageV <= 0)
            return;
        const GridCellRange range = WhollyVisibleRange();
        if (range.minRow < 0 || range.minCol < 0 || range.maxRow < range.minRow || range.maxCol < range.minCol ||
            range.maxRow >= m_nRowCount || range.maxCol >= m_nColCount)
            return;
        const int bodyV = TotalRowsHeight() - HeaderRowsHeight();
        const int bodyH = TotalColumnsWidth() - HeaderColumnsWidth();
        m_nVertScrollLimit = bodyV > pageV ? bodyV - 1 : 0;
        m_nHorzScrollLimit = bodyH > pageH ? bodyH - 1 : 0;
        // A bar of range 0 … limit with a page of pageV reaches limit - page + 1 at most.
        QScrollBar* v = verticalScrollBar();
        QScrollBar* h = horizontalScrollBar();
        v->setPageStep(pageV);
        h->setPageStep(pageH);
        v->setRange(0, m_nVertScrollLimit ? m_nVertScrollLimit - pageV + 1 : 0);
        h->setRange(0, m_nHorzScrollLimit ? m_nHorzScrollLimit - pageH + 1 : 0);
        if (ClientRect() == client)
            break;
    }
    if (!(FirstScrolledCell() == firstBefore))
        InvalidateAll();
}

void CGridCtrl::OnHScroll(unsigned code)
{
    OnScroll(SB_HORZ, code);
}
void CGridCtrl::OnVScroll(unsigned code)
{
    OnScroll(SB_VERT, code);
}

void CGridCtrl::OnScroll(int bar, unsigned code)
{
    if (m_pTipWnd)
        m_pTipWnd->Hide();
    if (m_bCreated)
        setFocus();
    const bool horz = bar == SB_HORZ;
    const int pos = ReadScrollPos(bar);
    const GridCellId first = FirstScrolledCell();
    const CRect client = ClientRect();
    const int headerSize = horz ? HeaderColumnsWidth() : HeaderRowsHeight();
    const int firstIndex = horz ? first.col : first.row;
    const int headers = horz ? m_nHeaderCols : m_nHeaderRows;
    const int count = horz ? m_nColCount : m_nRowCount;
    const std::vector<int>& sizes = horz ? m_aColWidth : m_aRowHeight;
    const int page = (horz ? client.Width() : client.Height()) - headerSize;
    const int limit = ScrollLimit(bar);

    // The marker program repaints the whole client area after every change of position.
    const bool repaintWhole = CurrentDeliverable() == Deliverable::Layora;
    // Moves the painted body by whole cells when the first shown cell changed by a few, else
    // repaints it; the header strip stays.
    auto moveBody = [&]() {
        if (repaintWhole) {
            if (ReadScrollPos(bar) != pos)
                InvalidateAll();
            return;
        }
        const GridCellId now = FirstScrolledCell();
        const int nowIndex = horz ? now.col : now.row;
        if (nowIndex == firstIndex)
            return;
        long long shift = 0;
        for (int i = std::min(nowIndex, firstIndex); i < std::max(nowIndex, firstIndex); ++i)
            shift += sizes[i];
        const QRect body = horz ? QRect(headerSize, 0, client.Width() - headerSize, client.Height())
                                : QRect(0, headerSize, client.Width(), client.Height() - headerSize);
        const int extent = horz ? body.width() : body.height();
        if (!m_bCreated || !m_bRedrawOn)
            return;
        if (shift >= extent) {
            viewport()->update(body);
            return;
        }
        const int d = static_cast<int>(nowIndex > firstIndex ? -shift : shift);
        viewport()->scroll(horz ? d : 0, horz ? 0 : d, body);
    };
    // The body less the header strip; a thumb move repaints it only when another cell comes
    // first.
    auto invalidateBody = [&](bool always) {
        if (!always && FirstScrolledCell() == first)
            return;
        if (repaintWhole)
            InvalidateAll();
        else if (horz)
            InvalidateRect({headerSize, 0, client.right, client.bottom});
        else
            InvalidateRect({0, headerSize, client.right, client.bottom});
    };

    switch (code) {
    case SB_LINEUP:
        if (pos == 0 || firstIndex <= headers || firstIndex >= count)
            return;
        WriteScrollPos(bar, std::max(0, pos - sizes[firstIndex - 1]));
        moveBody();
        break;
    case SB_LINEDOWN:
        if (pos >= limit || firstIndex >= count)
            return;
        WriteScrollPos(bar, pos + sizes[firstIndex]);
        if (ReadScrollPos(bar) == pos)
            return;
        moveBody();
        break;
    case SB_PAGEUP:
        if (pos == 0)
            return;
        WriteScrollPos(bar, std::max(0, pos - page));
        invalidateBody(true);
        break;
    case SB_PAGEDOWN:
        if (pos >= limit)
            return;
        WriteScrollPos(bar, std::min(limit, pos + page));
        invalidateBody(true);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        WriteScrollPos(bar, ReadScrollPos(bar, true));
        invalidateBody(false);
        break;
    case SB_TOP:
        if (pos == 0)
            return;
        WriteScrollPos(bar, 0);
        InvalidateAll();
        break;
    case SB_BOTTOM:
        if (pos >= limit)
            return;
        WriteScrollPos(bar, limit);
        if (!repaintWhole || ReadScrollPos(bar) != pos)
            InvalidateAll();
        break;
    default:
        break;
    }
}

// The scroll bars' own actions, turned into the grid's scroll requests before the bar applies
// them.
void CGridCtrl::OnScrollBarAction(int bar, int action)
{
    QScrollBar* sb = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
    unsigned code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    if (code != SB_THUMBTRACK)
        sb->setSliderPosition(sb->value());
    OnScroll(bar, code);
    sb->setSliderPosition(sb->value());
}

void CGridCtrl::OnMouseWheel(unsigned, int delta, CPoint)
{
    int n;
    unsigned up, down;
    if (m_nWheelLines != -1) {
        n = static_cast<int>(static_cast<long long>(delta) * m_nWheelLines / 120);
        up = SB_LINEUP;
        down = SB_LINEDOWN;
    } else {
        n = delta / 120;
        up = SB_PAGEUP;
        down = SB_PAGEDOWN;
    }
    const unsigned code = n > 0 ? up : down;
    for (int i = 0; i < (n > 0 ? n : -n); ++i)
        QMetaObject::invokeMethod(
            this, [this, code] { OnVScroll(code); }, Qt::QueuedConnection);
}

void CGridCtrl::OnSize(unsigned, int, int)
{
    if (m_bInSize || !m_bCreated)
        return;
    m_bInSize = true;
    setFocus();
    RecalcScrollBars();
    m_bInSize = false;
}

bool CGridCtrl::viewportEvent(QEvent* event)
{
    if (ViewportMouseEvent(event))
        return true;
    const bool result = QAbstractScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        OnSize(SIZE_RESTORED, viewport()->width(), viewport()->height());
    return result;
}

void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    OnMouseWheel(0, event->angleDelta().y(), {p.x(), p.y()});
    event->accept();
}

void CGridCtrl::scrollContentsBy(int, int)
{
    // The scroll handlers move and repaint the body themselves.
}

void CGridCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        OnSysColorChange();
    QAbstractScrollArea::changeEvent(event);
}

// ---- Fonts and colours ----

std::unique_ptr<CDC> CGridCtrl::CreateMeasureDC() const
{
    return std::make_unique<CImageDC>(1, 1);
}

void CGridCtrl::OnSetFont(const CFont* font, bool)
{
    LOGFONT lf;
    if (!font || !font->GetLogFont(&lf))
        return;
    m_lfDefault = lf;
    for (auto& cells : m_aRows)
        for (auto& cell : cells)
            cell->font = lf;
    m_fontGrid.CreateFontIndirect(&m_lfDefault);
    m_nCellMargin = 0;
    if (std::unique_ptr<CDC> dc = CreateMeasureDC()) {
        CFont* old = dc->SelectObject(&m_fontGrid);
        TEXTMETRIC tm;
        dc->GetTextMetrics(&tm);
        dc->SelectObject(old);
        m_nDefaultRowHeight = tm.tmHeight + tm.tmExternalLeading + 2 * m_nCellMargin;
        m_nDefaultColWidth = 2 * (m_nCellMargin + 6 * tm.tmAveCharWidth);
    }
    if (m_bCreated)
        InvalidateAll();
}

void CGridCtrl::ReadSysColors()
{
    m_crSysWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_crSysWindow = GetSysColor(COLOR_WINDOW);
    m_crSys3DFace = GetSysColor(COLOR_3DFACE);
    m_crSys3DShadow = GetSysColor(COLOR_3DSHADOW);
}

void CGridCtrl::OnSysColorChange()
{
    // Colours still taken from the desktop follow it; colours the owner chose stay.
    if (m_crCellText == m_crSysWindowText)
        m_crCellText = GetSysColor(COLOR_WINDOWTEXT);
    if (m_crHeaderText == m_crSysWindowText)
        m_crHeaderText = GetSysColor(COLOR_WINDOWTEXT);
    if (m_crCellBack == m_crSysWindow)
        m_crCellBack = GetSysColor(COLOR_WINDOW);
    if (m_crOutside == m_crSys3DShadow)
        m_crOutside = GetSysColor(COLOR_3DSHADOW);
    if (m_crHeaderBack == m_crSys3DFace)
        m_crHeaderBack = GetSysColor(COLOR_3DFACE);
    ReadSysColors();
}

// ---- Sizing ----

CSize CGridCtrl::MeasureText(const std::string& text, bool bold)
{
    std::unique_ptr<CDC> dc = CreateMeasureDC();
    if (!dc)
        return {0, 0};
    LOGFONT lf = m_lfDefault;
    if (bold)
        lf.lfWeight = FW_SEMIBOLD;
    CFont font(bold || !m_fontGrid.IsCreated() ? lf : m_fontGrid.LogFont());
    dc->SelectObject(&font);
    CSize size = dc->GetTextExtent(text);
    size.cx += 2 * m_nCellMargin;
    size.cy += 2 * m_nCellMargin;
    return size;
}

void CGridCtrl::MeasureCell(CSize* size, int row, int col, CDC* dc)
{
    const GridCellRecord* cell = Cell(row, col);
    if (!size || !dc || !cell)
        return;
    LOGFONT lf = cell->font;
    if (row < m_nHeaderRows || col < m_nHeaderCols)
        lf.lfWeight = FW_SEMIBOLD;
    CFont font(lf);
    CFont* old = dc->SelectObject(&font);
    CSize text = dc->GetTextExtent(GetCellText(row, col));
    dc->SelectObject(old);
    CSize image;
    BITMAP bm;
    if (const CBitmap* bitmap = CellImage(cell); bitmap && bitmap->GetBitmap(&bm))
        image = {bm.bmWidth, bm.bmHeight};
    size->cx = text.cx + 4 * m_nCellMargin + image.cx;
    if (cell->kind == GCK_COLOR)
        size->cx += text.cy + 2 * m_nCellMargin;
    size->cy = std::max(text.cy + 2 * m_nCellMargin, image.cy);
}

bool CGridCtrl::FitColumnToContents(int col)
{
    return FitToContents(false, col);
}

bool CGridCtrl::FitRowToContents(int row)
{
    return FitToContents(true, row);
}

// The row's height (the column's width) becomes the largest measured cell across it.
bool CGridCtrl::FitToContents(bool row, int index)
{
    std::vector<int>& sizes = row ? m_aRowHeight : m_aColWidth;
    if (index < 0 || index >= static_cast<int>(sizes.size()))
        return false;
    std::unique_ptr<CDC> dc = CreateMeasureDC();
    if (!dc)
        return false;
    int largest = 0;
    const int across = row ? m_nColCount : m_nRowCount;
    for (int i = 0; i < across; ++i) {
        CSize size;
        MeasureCell(&size, row ? index : i, row ? i : index, dc.get());
        largest = std::max(largest, row ? size.cy : size.cx);
    }
    sizes[index] = largest;
    RecalcScrollBars();
    return true;
}
