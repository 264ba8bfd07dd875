#include "bars/PieceBarExtendWnd.h"

#include "DC.h"
#include "Font.h"
#include "PainterDC.h"
#include "ScreenMetrics.h"
#include "TextCodec.h"
#include "VirtualKeys.h"
#include "cutpieces/DrawCutPiece.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>

namespace {

// The label font's record: "宋体", 10 pixels high, normal weight, the GB2312 character set, stroke
// output and clip precision, draft quality, variable pitch.
LOGFONT LabelFont()
{
    LOGFONT lf;
    lf.lfHeight = -10;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = 134;      // GB2312
    lf.lfOutPrecision = 3;   // stroke
    lf.lfClipPrecision = 2;  // stroke
    lf.lfQuality = 1;        // draft
    lf.lfPitchAndFamily = 2; // variable pitch
    SetFaceName(lf, Utf8ToGb("宋体"));
    return lf;
}

} // namespace

CPieceBarExtendWnd::CPieceBarExtendWnd() : m_timers([this](unsigned id) { OnTimer(id); })
{
    m_labelFont = LabelFont();
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
}

CPieceBarExtendWnd::~CPieceBarExtendWnd()
{
    if (GetCapture() == this)
        ReleaseCapture();
}

bool CPieceBarExtendWnd::Create(QWidget* bar)
{
    m_pBar = bar;
    setParent(bar, Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 10, 10);
    hide();
    return true;
}

void CPieceBarExtendWnd::RemoveAll()
{
    m_items.clear();
    m_nFirst = 0;
    m_nVisible = 0;
    m_nHot = -1;
}

int CPieceBarExtendWnd::MaxCells() const
{
    const QSize screen = GetScreenSize();
    return (m_bHorizontal ? screen.width() : screen.height()) / (2 * kCellSize);
}

void CPieceBarExtendWnd::AddItem(CDrawCutPiece* piece)
{
    m_items.push_back(piece);
    if (m_nVisible < MaxCells()) {
        ++m_nVisible;
        ResizeToCells();
    }
}

void CPieceBarExtendWnd::ResizeToCells()
{
    if (m_bHorizontal)
        resize(m_nVisible * kCellSize, kCellSize);
    else
        resize(kCellSize, m_nVisible * kCellSize);
}

CDrawCutPiece* CPieceBarExtendWnd::GetItem(int i) const
{
    return i >= 0 && i < GetCount() ? m_items[static_cast<size_t>(i)] : nullptr;
}

CDrawCutPiece* CPieceBarExtendWnd::GetHotItem() const
{
    return m_nHot < 0 ? nullptr : GetItem(m_nHot);
}

int CPieceBarExtendWnd::CellAt(int x, int y) const
{
    int cell = -1;
    if (m_bHorizontal) {
        if (y > 0 && y < kCellSize && x >= 0)
            cell = x / kCellSize;
    } else if (x > 0 && x < kCellSize && y >= 0) {
        cell = y / kCellSize;
    }
    return cell >= m_nVisible ? -1 : cell;
}

QRect CPieceBarExtendWnd::CellRect(int i) const
{
    return m_bHorizontal ? QRect(i * kCellSize, 0, kCellSize, kCellSize)
                         : QRect(0, i * kCellSize, kCellSize, kCellSize);
}

void CPieceBarExtendWnd::StartScrollTimer()
{
    if (!m_timers.IsSet(kScrollTimer))
        m_timers.Set(kScrollTimer, kScrollMs);
}

void CPieceBarExtendWnd::StopScrollTimer()
{
    m_timers.Kill(kScrollTimer);
}

void CPieceBarExtendWnd::OnMouseMove(int x, int y)
{
    const int cell = CellAt(x, y);
    if (cell < 0 && m_nHot < 0)
        return;
    if (cell >= 0 && m_nFirst + cell == m_nHot)
        return;
    if (m_nHot >= 0)
        update(CellRect(m_nHot - m_nFirst));
    if (cell == 0) {
        m_nScrollToFirst = 1;
        m_nHot = m_nFirst;
        if (m_nFirst != 0)
            StartScrollTimer();
    } else if (cell == m_nVisible - 1) {
        m_nScrollToFirst = 0;
        m_nHot = m_nFirst + cell;
        if (m_nHot != GetCount() - 1)
            StartScrollTimer();
    } else if (cell >= 0) {
        m_nHot = m_nFirst + cell;
        StopScrollTimer();
    } else {
        m_nHot = -1;
        StopScrollTimer();
    }
    if (m_nHot >= 0)
        update(CellRect(m_nHot - m_nFirst).adjusted(2, 2, -4, -4));
}

void CPieceBarExtendWnd::OnTimer(unsigned id)
{
    if (id != kScrollTimer)
        return;
    const QPoint at = mapFromGlobal(GetCursorPos());
    if (!rect().contains(at)) {
        StopScrollTimer();
        return;
    }
    if (m_nScrollToFirst) {
        if (m_nFirst > 0) {
            --m_nFirst;
            --m_nHot;
        }
        if (m_nFirst == 0)
            StopScrollTimer();
    } else {
        if (m_nHot < GetCount() - 1) {
            ++m_nFirst;
            ++m_nHot;
        }
        if (m_nHot >= GetCount() - 1)
            StopScrollTimer();
    }
    update();
}

void CPieceBarExtendWnd::OnLButtonUp(int x, int y)
{
    StopScrollTimer();
    const QPoint global = mapToGlobal(QPoint(x, y));
    hide();
    if (GetCapture() == this)
        ReleaseCapture();
    if (!m_pBar)
        return;
    m_pBar->setFocus();
    const QPoint local = m_pBar->mapFromGlobal(global);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(m_pBar, &release);
}

void CPieceBarExtendWnd::OnActivate(bool active)
{
    if (active) {
        SetCapture(this);
        update();
    } else {
        StopScrollTimer();
        if (GetCapture() == this)
            ReleaseCapture();
        hide();
    }
}

void CPieceBarExtendWnd::Paint(CDC* dc)
{
    if (m_items.empty() || m_nVisible == 0)
        return;
    CPen hotPen(PS_SOLID, 1, RGB(255, 0, 0));
    CFont font(m_labelFont);
    for (int i = 0; i < m_nVisible; ++i) {
        CDrawCutPiece* piece = GetItem(m_nFirst + i);
        if (!piece)
            break;
        const bool hot = m_nFirst + i == m_nHot;
        const QRect q = CellRect(i);
        CRect cell{q.left(), q.top(), q.left() + kCellSize, q.top() + kCellSize};
        CRect frame = cell;
        dc->DrawFrameControl(&frame, DFC_BUTTON, DFCS_BUTTONPUSH);
        dc->SetTextColor(hot ? RGB(255, 0, 0) : RGB(0, 0, 255));
        CPen* oldPen = hot ? dc->SelectObject(&hotPen) : nullptr;
        const float picture[4] = {static_cast<float>(cell.left + 10), static_cast<float>(cell.top),
                                  static_cast<float>(cell.right - 10), static_cast<float>(cell.bottom - 20)};
        piece->DrawCutPiece(picture, dc, PDF_SEAM | PDF_MARKS, false, piece->m_info.GetColour(), std::string(),
                            std::string());
        if (oldPen)
            dc->SelectObject(oldPen);

        CFont* oldFont = dc->SelectObject(&font);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        CRect label{cell.left, cell.bottom - 20, cell.right, cell.bottom};
        dc->DrawText(GbToUtf8(piece->m_info.GetText(CutPieceInfo::kSizeName)), &label,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->SetBkMode(oldMode);
        dc->SelectObject(oldFont);

        if (!(piece->m_dwState & DOS_HIDDEN)) {
            const int x = cell.left, y = cell.top;
            dc->MoveTo(x + 2, y + 4);
            dc->LineTo((x + 2 + x + 7) / 2, y + 7);
            dc->LineTo(x + 7, y + 2);
        }
    }
}

bool CPieceBarExtendWnd::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        OnActivate(true);
    else if (e->type() == QEvent::WindowDeactivate)
        OnActivate(false);
    return QWidget::event(e);
}

void CPieceBarExtendWnd::paintEvent(QPaintEvent*)
{
    CPainterDC dc(this);
    Paint(&dc);
}

void CPieceBarExtendWnd::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    OnMouseMove(p.x(), p.y());
}

void CPieceBarExtendWnd::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}

void CPieceBarExtendWnd::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    OnLButtonUp(p.x(), p.y());
}
