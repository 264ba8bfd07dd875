#include "PainterDC.h"

#include "Rgn.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Angle of a device point seen from the centre of an ellipse, in degrees counter-clockwise on
// the screen (device y grows downward), measured on the ellipse's parameter.
double ScreenAngle(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = rx > 0 ? (x - cx) / rx : x - cx;
    const double dy = ry > 0 ? (cy - y) / ry : cy - y;
    return std::atan2(dy, dx) * 180.0 / M_PI;
}

} // namespace

CPainterDC::CPainterDC(QPaintDevice* device)
    : m_ownPainter(std::make_unique<QPainter>(device)), m_pPainter(m_ownPainter.get())
{
    TakeResolution();
    ApplyPen();
    ApplyBrush();
}

CPainterDC::CPainterDC(QPainter* painter) : m_pPainter(painter)
{
    TakeResolution();
    ApplyPen();
    ApplyBrush();
}

CPainterDC::~CPainterDC()
{
    if (m_ownPainter && m_ownPainter->isActive())
        m_ownPainter->end();
}

void CPainterDC::TakeResolution()
{
    const QPaintDevice* device = m_pPainter->device();
    if (device && device->physicalDpiX() > 0 && device->physicalDpiY() > 0)
        SetResolution(device->physicalDpiX(), device->physicalDpiY());
}

void CPainterDC::ApplyPen()
{
    const CPen& p = *m_pPen;
    // Widths above one are logical units; one and less are a single device pixel.
    int width = p.m_nWidth;
    if (width > 1 && m_nMapMode == MM_LOMETRIC) {
        CSize s{width, width};
        LPtoDP(&s);
        width = s.cx;
    }
    if (width <= 1)
        width = 0;
    if (m_bPenApplied && m_appliedPen.m_nStyle == p.m_nStyle && m_appliedPen.m_crColor == p.m_crColor &&
        m_nAppliedPenWidth == width)
        return;
    m_bPenApplied = true;
    m_appliedPen = p;
    m_nAppliedPenWidth = width;
    if (p.m_nStyle == PS_NULL) {
        m_pPainter->setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(p.m_crColor));
    pen.setWidth(width);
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
        // The gaps between hatch lines take the background colour in the opaque mode.
        m_pPainter->setBackgroundMode(m_nBkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
        m_pPainter->setBackground(QBrush(ToQColor(m_crBk)));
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

void CPainterDC::DeviceBox(int x1, int y1, int x2, int y2, int& left, int& top, int& right, int& bottom) const
{
    CPoint p[2] = {{x1, y1}, {x2, y2}};
    LPtoDP(p, 2);
    left = std::min(p[0].x, p[1].x);
    right = std::max(p[0].x, p[1].x) - 1;
    top = std::min(p[0].y, p[1].y);
    bottom = std::max(p[0].y, p[1].y) - 1;
}

void CPainterDC::DrawLine(CPoint from, CPoint to)
{
    ApplyPen();
    CPoint p[2] = {from, to};
    LPtoDP(p, 2);
    m_pPainter->drawLine(p[0].x, p[0].y, p[1].x, p[1].y);
}

void CPainterDC::DrawPolyline(const CPoint* points, int count)
{
    ApplyPen();
    std::vector<CPoint> d(points, points + count);
    LPtoDP(d.data(), count);
    std::vector<QPoint> q;
    q.reserve(d.size());
    for (const CPoint& p : d)
        q.emplace_back(p.x, p.y);
    m_pPainter->drawPolyline(q.data(), count);
}

void CPainterDC::DrawPolygon(const CPoint* points, int count)
{
    ApplyPen();
    ApplyBrush();
    std::vector<CPoint> d(points, points + count);
    LPtoDP(d.data(), count);
    std::vector<QPoint> q;
    q.reserve(d.size());
    for (const CPoint& p : d)
        q.emplace_back(p.x, p.y);
    m_pPainter->drawPolygon(q.data(), count, Qt::OddEvenFill);
}

void CPainterDC::DrawRectangle(int x1, int y1, int x2, int y2)
{
    ApplyPen();
    ApplyBrush();
    int l, t, r, b;
    DeviceBox(x1, y1, x2, y2, l, t, r, b);
    m_pPainter->drawRect(QRect(QPoint(l, t), QPoint(r, b)));
}

void CPainterDC::DrawEllipse(int x1, int y1, int x2, int y2)
{
    ApplyPen();
    ApplyBrush();
    int l, t, r, b;
    DeviceBox(x1, y1, x2, y2, l, t, r, b);
    m_pPainter->drawEllipse(QRect(QPoint(l, t), QPoint(r, b)));
}

void CPainterDC::DrawArc(const CRect& box, CPoint start, CPoint end)
{
    ApplyPen();
    int l, t, r, b;
    DeviceBox(box.left, box.top, box.right, box.bottom, l, t, r, b);
    CPoint ends[2] = {start, end};
    LPtoDP(ends, 2);
    const double cx = (l + r) / 2.0;
    const double cy = (t + b) / 2.0;
    const double rx = (r - l) / 2.0;
    const double ry = (b - t) / 2.0;
    const double a0 = ScreenAngle(ends[0].x, ends[0].y, cx, cy, rx, ry);
    const double a1 = ScreenAngle(ends[1].x, ends[1].y, cx, cy, rx, ry);
    double span = a1 - a0;
    while (span <= 0.0)
        span += 360.0;
    while (span > 360.0)
        span -= 360.0;
    m_pPainter->drawArc(QRectF(l, t, r - l, b - t), static_cast<int>(std::lround(a0 * 16.0)),
                        static_cast<int>(std::lround(span * 16.0)));
}

void CPainterDC::DrawBezier(const CPoint* points, int count)
{
    ApplyPen();
    std::vector<CPoint> d(points, points + count);
    LPtoDP(d.data(), count);
    QPainterPath path(QPointF(d[0].x, d[0].y));
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(d[i].x, d[i].y, d[i + 1].x, d[i + 1].y, d[i + 2].x, d[i + 2].y);
    m_pPainter->strokePath(path, m_pPainter->pen());
}

void CPainterDC::DrawRoundRect(const CRect& box, int width, int height)
{
    ApplyPen();
    ApplyBrush();
    int l, t, r, b;
    DeviceBox(box.left, box.top, box.right, box.bottom, l, t, r, b);
    CSize corner{width, height};
    LPtoDP(&corner);
    m_pPainter->drawRoundedRect(QRectF(l, t, r - l, b - t), std::abs(corner.cx) / 2.0, std::abs(corner.cy) / 2.0);
}

void CPainterDC::FillRegion(const CRgn& rgn)
{
    ApplyBrush();
    if (m_pBrush->m_kind == CBrush::Hollow)
        return;
    QPainterPath path;
    path.setFillRule(rgn.GetFillMode() == ALTERNATE ? Qt::OddEvenFill : Qt::WindingFill);
    for (const auto& poly : rgn.GetPolygons()) {
        std::vector<CPoint> d(poly);
        LPtoDP(d.data(), static_cast<int>(d.size()));
        QPolygonF q;
        q.reserve(static_cast<int>(d.size()));
        for (const CPoint& p : d)
            q << QPointF(p.x, p.y);
        path.addPolygon(q);
        path.closeSubpath();
    }
    m_pPainter->fillPath(path, m_pPainter->brush());
}

void CPainterDC::DrawPixel(int x, int y, COLORREF color)
{
    CPoint p{x, y};
    LPtoDP(&p);
    QPen old = m_pPainter->pen();
    m_pPainter->setPen(ToQColor(color));
    m_pPainter->drawPoint(p.x, p.y);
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
        ForgetAppliedState();
        RestoreDC(SaveDC());
    }
    return ok;
}

COLORREF CImageDC::GetPixel(int x, int y) const
{
    QRgb p = m_image->pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
