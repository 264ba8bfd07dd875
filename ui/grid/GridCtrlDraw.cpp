// CGridCtrl: painting the cells, the header frames, the grid lines and the area round the cells.
#include "GridCtrl.h"

#include "Bitmap.h"
#include "BufferedDC.h"
#include "Dib.h"
#include "Resources.h"
#include "SysColor.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The exclusive rectangle of an inclusive one.
CRect Exclusive(const CRect& r)
{
    return {r.left, r.top, r.right + 1, r.bottom + 1};
}

// A black frame just inside the rectangle.
void FrameBlack(CDC* dc, const CRect& r)
{
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CBrush hollow = CBrush::MakeHollow();
    CPen* oldPen = dc->SelectObject(&black);
    CBrush* oldBrush = dc->SelectObject(&hollow);
    dc->Rectangle(r.left, r.top, r.right, r.bottom);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

} // namespace

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect r = event->rect();
    const CRect clip{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    if (m_bOffscreenPaint) {
        CBufferedDC dc(&painter, clip);
        OnDraw(&dc);
    } else {
        CPainterDC dc(&painter);
        dc.IntersectClipRect(clip);
        OnDraw(&dc);
    }
    PaintTracker(painter);
}

void CGridCtrl::RenderTo(QImage& image, const CRect* clip)
{
    QPainter painter(&image);
    const CRect box = clip ? *clip : CRect{0, 0, image.width(), image.height()};
    CBufferedDC dc(&painter, box);
    OnDraw(&dc);
}

void CGridCtrl::InvalidateAll()
{
    viewport()->update();
}

void CGridCtrl::InvalidateRect(const CRect& rect)
{
    viewport()->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

bool CGridCtrl::InvalidateCell(GridCellId cell)
{
    CRect rect;
    if (!m_bCreated || !m_bRedrawOn || !IsCellIdOnScreen(cell) || !CellIdBounds(cell, &rect))
        return false;
    InvalidateRect({rect.left, rect.top, rect.right + 2, rect.bottom + 2});
    return true;
}

bool CGridCtrl::RepaintCell(int row, int col, CDC* dc)
{
    CRect rect;
    if (!m_bRedrawOn || !IsCellOnScreen(row, col) || !CellBounds(row, col, &rect))
        return false;
    if (!dc) {
        // Widgets paint only when asked to: the cell is painted with the next repaint.
        InvalidateCell({row, col});
        return true;
    }
    if (row < m_nHeaderRows || col < m_nHeaderCols)
        return DrawHeaderCell(dc, row, col, rect);
    DrawCell(dc, row, col, rect);
    DrawGridLines(dc, rect);
    return true;
}

void CGridCtrl::DrawGridLines(CDC* dc, const CRect& cell)
{
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&black);
    if (m_nLineMode == GLM_HORZ || m_nLineMode == GLM_BOTH) {
        dc->MoveTo(cell.left, cell.bottom);
        dc->LineTo(cell.right + 1, cell.bottom);
    }
    if (m_nLineMode == GLM_VERT || m_nLineMode == GLM_BOTH) {
        dc->MoveTo(cell.right, cell.top);
        dc->LineTo(cell.right, cell.bottom + 1);
    }
    dc->SelectObject(old);
}

void CGridCtrl::FillOutsideCells(CDC* dc)
{
    CRect clip;
    dc->GetClipBox(&clip);
    CRect covered;
    VisibleBodyRange(&covered);
    const int headerW = HeaderColumnsWidth();
    const int headerH = HeaderRowsHeight();
    auto fill = [dc](int l, int t, int r, int b, COLORREF c) {
        if (r > l && b > t)
            dc->FillSolidRect({l, t, r, b}, c);
    };
    fill(clip.left, clip.top, std::min(headerW, clip.right), std::min(covered.bottom, clip.bottom), m_crHeaderBack);
    fill(std::max(headerW - 1, clip.left), clip.top, std::min(covered.right, clip.right),
         std::min(headerH, clip.bottom), m_crHeaderBack);
    fill(std::max(clip.left, headerW), std::max(clip.top, headerH), std::min(clip.right, covered.right),
         std::min(clip.bottom, covered.bottom), m_crCellBack);
    fill(std::max(covered.right, clip.left), clip.top, clip.right, clip.bottom, m_crOutside);
    fill(clip.left, std::max(covered.bottom, clip.top), std::min(covered.right, clip.right), clip.bottom, m_crOutside);
}

void CGridCtrl::OnDraw(CDC* dc)
{
    CRect clip;
    if (!dc->GetClipBox(&clip) || clip.IsRectEmpty())
        return;
    FillOutsideCells(dc);
    CRect covered;
    const GridCellRange range = VisibleBodyRange(&covered);
    const int headerW = HeaderColumnsWidth();
    const int headerH = HeaderRowsHeight();

    // The header corner, fixed.
    int y = 0;
    for (int row = 0; row < m_nHeaderRows; ++row) {
        int x = 0;
        for (int col = 0; col < m_nHeaderCols; ++col) {
            DrawHeaderCell(dc, row, col, {x, y, x + m_aColWidth[col] - 1, y + m_aRowHeight[row] - 1});
            x += m_aColWidth[col];
        }
        y += m_aRowHeight[row];
    }

    // Visible body rows (from the header edge down), and within them the visible columns, each
    // walk skipping what lies before the clip box and stopping at the first cell past it.
    auto walk = [](const std::vector<int>& sizes, int first, int last, int start, int clipStart, int clipEnd,
                   auto&& each) {
        int at = start;
        for (int i = first; i <= last && i < static_cast<int>(sizes.size()); ++i) {
            const int size = sizes[i];
            if (at >= clipEnd)
                break;
            if (at + size - 1 >= clipStart)
                each(i, at, size);
            at += size;
        }
    };
    auto forRows = [&](auto&& each) {
        walk(m_aRowHeight, range.minRow, range.maxRow, headerH, clip.top, clip.bottom, each);
    };
    auto forCols = [&](auto&& each) {
        walk(m_aColWidth, range.minCol, range.maxCol, headerW, clip.left, clip.right, each);
    };

    // Header columns of the body rows.
    forRows([&](int row, int top, int h) {
        int x = 0;
        for (int col = 0; col < m_nHeaderCols; ++col) {
            DrawHeaderCell(dc, row, col, {x, top, x + m_aColWidth[col] - 1, top + h - 1});
            x += m_aColWidth[col];
        }
    });
    // Header rows of the body columns.
    forCols([&](int col, int left, int w) {
        int top = 0;
        for (int row = 0; row < m_nHeaderRows; ++row) {
            DrawHeaderCell(dc, row, col, {left, top, left + w - 1, top + m_aRowHeight[row] - 1});
            top += m_aRowHeight[row];
        }
    });
    // The body.
    forRows([&](int row, int top, int h) {
        forCols([&](int col, int left, int w) { DrawCell(dc, row, col, {left, top, left + w - 1, top + h - 1}); });
    });

    // Grid lines of the body; header cells frame themselves.
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&black);
    if (m_nLineMode == GLM_VERT || m_nLineMode == GLM_BOTH) {
        int x = headerW;
        for (int col = range.minCol; col <= range.maxCol && col < m_nColCount; ++col) {
            x += m_aColWidth[col];
            dc->MoveTo(x - 1, headerH);
            dc->LineTo(x - 1, covered.bottom);
        }
    }
    if (m_nLineMode == GLM_HORZ || m_nLineMode == GLM_BOTH) {
        int yy = headerH;
        for (int row = range.minRow; row <= range.maxRow && row < m_nRowCount; ++row) {
            yy += m_aRowHeight[row];
            dc->MoveTo(headerW, yy - 1);
            dc->LineTo(covered.right, yy - 1);
        }
    }
    dc->SelectObject(old);
}

const CBitmap* CGridCtrl::CellImage(const GridCellRecord* cell) const
{
    if (!m_pImages || cell->image < 0 || cell->image >= static_cast<int>(m_pImages->size()))
        return nullptr;
    return &(*m_pImages)[cell->image];
}

void CGridCtrl::DrawCellImage(CDC* dc, const GridCellRecord* cell, CRect* r)
{
    // The margins left and right; an image at the top-left, the rest after it.
    r->left += m_nCellMargin;
    r->right -= m_nCellMargin;
    BITMAP bm;
    if (const CBitmap* image = CellImage(cell); image && image->GetBitmap(&bm)) {
        DrawBitmapAt(dc, image, r->left, r->top);
        r->left += bm.bmWidth + m_nCellMargin;
    }
}

bool CGridCtrl::DrawHeaderCell(CDC* dc, int row, int col, CRect rect, bool)
{
    const GridCellRecord* cell = Cell(row, col);
    if (!m_bRedrawOn || !cell)
        return false;
    if (!dc->IsPrinting())
        dc->FillSolidRect(Exclusive(rect), cell->backColor != kGridDefaultColor ? cell->backColor : m_crHeaderBack);
    const int saved = dc->SaveDC();
    dc->SetTextColor(cell->textColor != kGridDefaultColor ? cell->textColor : m_crHeaderText);

    const bool current = m_cellCurrent.row >= 0 && m_cellCurrent.col >= 0;
    const bool inLine = current && (m_cellCurrent.row == row || m_cellCurrent.col == col);
    LOGFONT lf = cell->font;
    if (inLine)
        lf.lfWeight = FW_SEMIBOLD;
    CFont font(lf);
    dc->SelectObject(&font);

    if (inLine) {
        // The headers of the current cell's row and column look pressed.
        CRect edge = Exclusive(rect);
        dc->DrawEdge(&edge, BDR_SUNKENINNER, BF_RECT);
    } else {
        CPen light(PS_SOLID, 0, GetSysColor(COLOR_3DHILIGHT));
        CPen dark(PS_SOLID, 0, GetSysColor(COLOR_3DDKSHADOW));
        dc->SelectObject(&light);
        dc->MoveTo(rect.right, rect.top);
        dc->LineTo(rect.left, rect.top);
        dc->LineTo(rect.left, rect.bottom);
        dc->SelectObject(&dark);
        dc->MoveTo(rect.right, rect.top);
        dc->LineTo(rect.right, rect.bottom);
        dc->LineTo(rect.left, rect.bottom);
        dc->SelectObject(static_cast<CPen*>(nullptr));
    }
    CRect text{rect.left + 1, rect.top + 1, rect.right, rect.bottom}; // inside the frame, exclusive

    dc->SetBkMode(TRANSPARENT);
    DrawCellImage(dc, cell, &text);
    dc->DrawText(GetCellText(row, col), &text, cell->format);
    dc->RestoreDC(saved);
    return true;
}

bool CGridCtrl::DrawCell(CDC* dc, int row, int col, CRect rect, bool)
{
    const GridCellRecord* cell = Cell(row, col);
    if (!m_bRedrawOn || !cell)
        return false;
    const COLORREF back = cell->backColor != kGridDefaultColor ? cell->backColor : m_crCellBack;
    const COLORREF textColor = cell->textColor != kGridDefaultColor ? cell->textColor : m_crCellText;
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);

    CRect r = Exclusive(rect); // the cell with the pixels of its grid lines
    const bool screen = !dc->IsPrinting();
    if (screen && (cell->state & GCS_FOCUS)) {
        dc->FillSolidRect(r, back);
        FrameBlack(dc, r);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        dc->SetTextColor(textColor);
    } else if (screen && (cell->state & GCS_SELECTED)) {
        dc->FillSolidRect(r, GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        dc->FillSolidRect(r, cell->editable ? back : GetSysColor(COLOR_3DFACE));
        dc->SetTextColor(textColor);
    }
    if (screen && (cell->state & GCS_DROPTARGET))
        FrameBlack(dc, r);

    CFont font(cell->font);
    dc->SelectObject(&font);
    DrawCellImage(dc, cell, &r);

    switch (cell->kind) {
    case GCK_BITMAP: {
        CBitmap bitmap;
        if (LoadResourceBitmap(cell->kindValue & 0xFFFF, bitmap))
            DrawBitmapAt(dc, &bitmap, r.left, r.top);
        break;
    }
    case GCK_COLOR:
        dc->FillSolidRect(r, cell->kindValue);
        break;
    case GCK_CHECK:
        dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONCHECK | (cell->kindValue ? DFCS_CHECKED : 0u));
        break;
    case GCK_RADIO:
        dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONRADIO | (cell->kindValue ? DFCS_CHECKED : 0u));
        break;
    case GCK_USERDATA:
        if (cell->ownerDraw && cell->ownerDraw->draw)
            cell->ownerDraw->draw(r, dc, cell->ownerDraw->userValue);
        else
            dc->FillSolidRect(r, m_crCellBack);
        break;
    default:
        dc->DrawText(GetCellText(row, col), &r, cell->format);
        break;
    }
    dc->RestoreDC(saved);
    return true;
}
