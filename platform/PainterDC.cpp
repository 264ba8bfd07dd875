#include "PainterDC.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

std::vector<QPoint> ToQPoints(const CPoint* points, int count)
{
    std::vector<QPoint> q;
    q.reserve(count);
    for (int i = 0; i < count; ++i)
        q.emplace_back(points[i].x, points[i].y);
    return q;
}

} // namespace

CPainterDC::CPainterDC(QPaintDevice* device)
    : m_ownPainter(std::make_unique<QPainter>(device)), m_pPainter(m_ownPainter.get())
{
    ApplyPen();
    ApplyBrush();
}

CPainterDC::CPainterDC(QPainter* painter) : m_pPainter(painter)
{
    ApplyPen();
    ApplyBrush();
}

CPainterDC::~CPainterDC()
{
    if (m_ownPainter && m_ownPainter->isActive())
        m_ownPainter->end();
}

void CPainterDC::ApplyPen()
{
    const CPen& p = *m_pPen;
    if (p.m_nStyle == PS_NULL) {
        m_pPainter->setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(p.m_crColor));
    pen.setWidth(p.m_nWidth <= 1 ? 0 : p.m_nWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    switch (p.m_nStyle) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    m_pPainter->setPen(pen);
}

void CPainterDC::ApplyBrush()
{
    const CBrush& b = *m_pBrush;
    if (b.m_kind == CBrush::Hollow) {
        m_pPainter->setBrush(Qt::NoBrush);
        return;
    }
    Qt::BrushStyle style = Qt::SolidPattern;
    if (b.m_kind == CBrush::Hatched) {
        switch (b.m_nHatch) {
        case HS_HORIZONTAL: style = Qt::HorPattern; break;
        case HS_VERTICAL: style = Qt::VerPattern; break;
        case HS_FDIAGONAL: style = Qt::FDiagPattern; break;
        case HS_BDIAGONAL: style = Qt::BDiagPattern; break;
        case HS_CROSS: style = Qt::CrossPattern; break;
        default: style = Qt::DiagCrossPattern; break;
        }
    }
    m_pPainter->setBrush(QBrush(ToQColor(b.m_crColor), style));
}

void CPainterDC::ApplyRop()
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_nRop) {
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_NOTCOPYPEN: mode = QPainter::RasterOp_NotSource; break;
    case R2_MASKPEN: mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_MERGEPEN: mode = QPainter::RasterOp_SourceOrDestination; break;
    case R2_NOTMERGEPEN: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    default: break;
    }
    m_pPainter->setCompositionMode(mode);
}

int CPainterDC::SetROP2(int rop)
{
    int old = CDC::SetROP2(rop);
    ApplyRop();
    return old;
}

bool CPainterDC::RestoreDC(int saved)
{
    if (!CDC::RestoreDC(saved))
        return false;
    ApplyPen();
    ApplyBrush();
    ApplyRop();
    return true;
}

void CPainterDC::DrawLine(CPoint from, CPoint to)
{
    ApplyPen();
    m_pPainter->drawLine(from.x, from.y, to.x, to.y);
}

void CPainterDC::DrawPolyline(const CPoint* points, int count)
{
    ApplyPen();
    auto q = ToQPoints(points, count);
    m_pPainter->drawPolyline(q.data(), count);
}

void CPainterDC::DrawPolygon(const CPoint* points, int count)
{
    ApplyPen();
    ApplyBrush();
    auto q = ToQPoints(points, count);
    m_pPainter->drawPolygon(q.data(), count, Qt::OddEvenFill);
}

void CPainterDC::DrawRectangle(int x1, int y1, int x2, int y2)
{
    ApplyPen();
    ApplyBrush();
    m_pPainter->drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized());
}

void CPainterDC::DrawEllipse(int x1, int y1, int x2, int y2)
{
    ApplyPen();
    ApplyBrush();
    m_pPainter->drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized());
}

void CPainterDC::DrawPixel(int x, int y, COLORREF color)
{
    QPen old = m_pPainter->pen();
    m_pPainter->setPen(ToQColor(color));
    m_pPainter->drawPoint(x, y);
    m_pPainter->setPen(old);
}

// ---------------------------------------------------------------------------------------------

CImageHolder::CImageHolder(int width, int height)
    : m_image(std::make_unique<QImage>(width, height, QImage::Format_RGB32))
{
    m_image->fill(Qt::white);
}

CImageHolder::~CImageHolder() = default;

CImageDC::CImageDC(int width, int height) : CImageHolder(width, height), CPainterDC(m_image.get()) {}

CImageDC::~CImageDC()
{
    if (GetPainter()->isActive())
        GetPainter()->end();
}

bool CImageDC::SavePng(const std::string& path)
{
    bool active = GetPainter()->isActive();
    if (active)
        GetPainter()->end();
    bool ok = m_image->save(QString::fromStdString(path), "PNG");
    if (active) {
        GetPainter()->begin(m_image.get());
        SetROP2(GetROP2());
    }
    return ok;
}

COLORREF CImageDC::GetPixel(int x, int y) const
{
    QRgb p = m_image->pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
