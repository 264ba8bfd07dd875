// CGridCtrl: printing the grid for an owner's print job: the whole width of the grid scaled to
// the paper, a page header with the program's title and the window's text, the header rows on
// every page, the body rows that fit, and a footer with the page number and the date.
#include "GridCtrl.h"

#include "PainterDC.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

#include <ctime>

namespace {

constexpr char kMeasureText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

} // namespace

// The number of body rows from firstRow that fill one page body.
int CGridCtrl::BodyRowsOfPage(int firstRow) const
{
    int used = 0, count = 0;
    for (int row = firstRow; row < m_nRowCount; ++row) {
        const int h = HeightOfRow(row);
        if (count > 0 && used + h > m_nPageBodyHeight)
            break;
        used += h;
        ++count;
    }
    return count;
}

void CGridCtrl::BeginGridPrint(CDC* printer, CPrintInfo* info)
{
    if (!printer || !info || m_nRowCount <= m_nHeaderRows)
        return;
    LOGFONT lf;
    lf.lfHeight = -9;
    lf.lfWeight = FW_NORMAL;
    SetFaceName(lf, "Times New Roman");
    m_fontPrint.CreateFontIndirect(&lf);
    CFont* old = printer->SelectObject(&m_fontPrint);
    const CSize extent = printer->GetTextExtent(kMeasureText);
    printer->SelectObject(old);
    m_szChar = {std::max(1, extent.cx / 52), std::max(1, extent.cy)};
    CRect paper;
    printer->GetClipBox(&paper);
    m_szPaper = {std::max(1, paper.Width()), std::max(1, paper.Height())};
    m_szLogicalPage.cx = TotalColumnsWidth() + 2 * m_szChar.cx;
    m_szLogicalPage.cy = static_cast<int>(static_cast<long long>(m_szLogicalPage.cx) * m_szPaper.cy / m_szPaper.cx);
    m_nPageBodyHeight = m_szLogicalPage.cy - 6 * m_szChar.cy - HeaderRowsHeight();
    unsigned pages = 0;
    for (int row = m_nHeaderRows; row < m_nRowCount; row += BodyRowsOfPage(row))
        ++pages;
    info->SetMaxPage(pages);
    info->m_nCurPage = 1;
}

void CGridCtrl::PrintGridPage(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info || m_szLogicalPage.cx <= 0 || m_szLogicalPage.cy <= 0)
        return;
    const int saved = dc->SaveDC();
    dc->SelectObject(&m_fontPrint);
    // The logical page scaled onto the paper, one character width of margin at the left.
    QPainter* painter = nullptr;
    if (auto* pdc = dynamic_cast<CPainterDC*>(dc)) {
        painter = pdc->GetPainter();
        painter->save();
        painter->scale(static_cast<double>(m_szPaper.cx) / m_szLogicalPage.cx,
                       static_cast<double>(m_szPaper.cy) / m_szLogicalPage.cy);
    }
    dc->SetWindowOrg(-m_szChar.cx, 0);

    PrintPageHeader(dc, info);
    PrintHeadingRows(dc, info);
    // The rows of this page.
    int first = m_nHeaderRows;
    for (unsigned page = 1; page < info->m_nCurPage && first < m_nRowCount; ++page)
        first += BodyRowsOfPage(first);
    const int count = first < m_nRowCount ? BodyRowsOfPage(first) : 0;
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&black);
    int y = 2 * m_szChar.cy + HeaderRowsHeight();
    for (int row = first; row < first + count; ++row) {
        int x = 0;
        const int h = HeightOfRow(row);
        for (int col = 0; col < m_nColCount; ++col) {
            const int w = WidthOfColumn(col);
            const CRect rect{x, y, x + w - 1, y + h - 1};
            DrawCell(dc, row, col, rect);
            if (m_nLineMode == GLM_HORZ || m_nLineMode == GLM_BOTH) {
                dc->MoveTo(x, y + h - 1);
                dc->LineTo(x + w, y + h - 1);
                if (row == 0) {
                    dc->MoveTo(x, y);
                    dc->LineTo(x + w, y);
                }
            }
            if (m_nLineMode == GLM_VERT || m_nLineMode == GLM_BOTH) {
                dc->MoveTo(x + w - 1, y);
                dc->LineTo(x + w - 1, y + h);
                if (col == 0) {
                    dc->MoveTo(x, y);
                    dc->LineTo(x, y + h);
                }
            }
            x += w;
        }
        y += h;
    }
    dc->SelectObject(oldPen);
    PrintPageFooter(dc, info);
    if (painter)
        painter->restore();
    dc->RestoreDC(saved);
}

void CGridCtrl::PrintHeadingRows(CDC* dc, CPrintInfo*)
{
    if (!dc)
        return;
    int y = 2 * m_szChar.cy;
    for (int row = 0; row < m_nHeaderRows; ++row) {
        int x = 0;
        const int h = HeightOfRow(row);
        for (int col = 0; col < m_nColCount; ++col) {
            const int w = WidthOfColumn(col);
            DrawHeaderCell(dc, row, col, {x, y, x + w - 1, y + h - 1});
            x += w;
        }
        y += h;
    }
}

void CGridCtrl::PrintPageHeader(CDC* dc, CPrintInfo*)
{
    if (!dc)
        return;
    LOGFONT lf = m_fontPrint.LogFont();
    lf.lfWeight = FW_BOLD;
    CFont bold(lf);
    const int saved = dc->SaveDC();
    dc->SelectObject(&bold);
    dc->SetBkMode(TRANSPARENT);
    CRect rect{0, 0, m_szLogicalPage.cx - 2 * m_szChar.cx, 2 * m_szChar.cy};
    const std::string title = QCoreApplication::applicationName().toStdString();
    CRect r = rect;
    dc->DrawText(title, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    std::string windowText;
    for (QWidget* w = parentWidget(); w && windowText.empty(); w = w->parentWidget())
        windowText = w->windowTitle().toStdString();
    r = rect;
    dc->DrawText(windowText, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    dc->SelectObject(&black);
    dc->MoveTo(rect.left, rect.bottom);
    dc->LineTo(rect.right, rect.bottom);
    dc->RestoreDC(saved);
}

void CGridCtrl::PrintPageFooter(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info)
        return;
    LOGFONT lf = m_fontPrint.LogFont();
    lf.lfWeight = FW_BOLD;
    CFont bold(lf);
    const int saved = dc->SaveDC();
    CRect rect{0, m_szLogicalPage.cy - 2 * m_szChar.cy, m_szLogicalPage.cx - 2 * m_szChar.cx, m_szLogicalPage.cy};
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    dc->SelectObject(&black);
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->SelectObject(&bold);
    dc->SetBkMode(TRANSPARENT);
    rect.top += m_szChar.cy / 2;
    rect.bottom += m_szChar.cy / 2;
    char page[64];
    std::snprintf(page, sizeof page, "Page %u of %u", info->m_nCurPage, info->GetMaxPage());
    CRect r = rect;
    dc->DrawText(page, &r, DT_LEFT | DT_SINGLELINE);
    char when[128];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%c", &local);
    r = rect;
    dc->DrawText(when, &r, DT_RIGHT | DT_SINGLELINE);
    dc->RestoreDC(saved);
}

void CGridCtrl::EndGridPrint(CDC*, CPrintInfo*)
{
    m_fontPrint.DeleteObject();
}
