#include "PainterDC.h"

#include "PainterColor.h"
#include "Rgn.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <atomic>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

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
    if (m_pPainter->isActive())
        FlushLines();
    if (m_ownPainter && m_ownPainter->isActive())
        m_ownPainter->end();
}

void CPainterDC::DrawPendingLines() const
{
    m_pPainter->drawLines(m_pendingLines.data(), static_cast<int>(m_pendingLines.size()));
    m_pendingLines.clear();
}

void CPainterDC::TakeResolution()
{
    const QPaintDevice* device = m_pPainter->device();
    if (device && device->physicalDpiX() > 0 && device->physicalDpiY() > 0)
        SetResolution(device->physicalDpiX(), device->physicalDpiY());
}

inline void CPainterDC::ApplyPen()
{
    // The same one-pixel pen as the last, as for nearly every element painted: nothing to do.
    const CPen& p = *m_pPen;
    if (m_bPenApplied && p.m_nWidth <= 1 && m_nAppliedPenWidth == 0 && m_appliedPen.m_nStyle == p.m_nStyle &&
        m_appliedPen.m_crColor == p.m_crColor)
        return;
    ApplyOtherPen();
}

void CPainterDC::ApplyOtherPen()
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
    FlushLines();
    m_nDirectLines = -1;
    m_bBatchReady = false;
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
    FlushLines();
    const CBrush& b = *m_pBrush;
    if (b.m_kind == CBrush::Hollow) {
        m_pPainter->setBrush(Qt::NoBrush);
        return;
    }
    Qt::BrushStyle style = Qt::SolidPattern;
    if (b.m_kind == CBrush::Hatched) {
        style = ToQtHatch(b.m_nHatch);
        // The gaps between hatch lines take the background colour in the opaque mode.
        m_pPainter->setBackgroundMode(m_nBkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
        m_pPainter->setBackground(QBrush(ToQColor(m_crBk)));
    }
    m_pPainter->setBrush(QBrush(ToQColor(b.m_crColor), style));
}

void CPainterDC::ApplyRop()
{
    FlushLines();
    m_nDirectLines = -1;
    m_bBatchReady = false;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (m_nRop) {
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_NOTCOPYPEN: mode = QPainter::RasterOp_NotSource; break;
    case R2_MASKPEN: mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_MERGEPEN: mode = QPainter::RasterOp_SourceOrDestination; break;
    case R2_NOTMERGEPEN: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    // Black and white whatever the pen's colour.
    case R2_BLACK: mode = QPainter::RasterOp_ClearDestination; break;
    case R2_WHITE: mode = QPainter::RasterOp_SetDestination; break;
    default: break;
    }
    m_pPainter->setCompositionMode(mode);
}

int CPainterDC::SetROP2(int rop)
{
    Unrecorded();
    int old = CDC::SetROP2(rop);
    ApplyRop();
    return old;
}

bool CPainterDC::RestoreDC(int saved)
{
    Unrecorded();
    FlushLines();
    m_nDirectLines = -1;
    m_bBatchReady = false;
    if (!CDC::RestoreDC(saved))
        return false;
    ApplyPen();
    ApplyBrush();
    ApplyRop();
    ApplyClip();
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
    if (DrawLineDirect(p[0], p[1]))
        return;
    Unrecorded();
    m_pendingLines.emplace_back(p[0].x, p[0].y, p[1].x, p[1].y);
    if (m_pendingLines.size() >= 4096)
        FlushLines();
}

inline QImage* CPainterDC::DirectImage() const
{
    if (m_nDirectLines < 0) {
        m_bBatchReady = false;
        QImage* image = nullptr;
        QPaintDevice* device = m_pPainter->device();
        if (device && device->devType() == QInternal::Image)
            image = static_cast<QImage*>(device);
        m_nDirectLines = image && image->format() == QImage::Format_RGB32 && m_pPen->m_nStyle == PS_SOLID &&
                         m_nAppliedPenWidth == 0 && !m_pPainter->hasClipping() &&
                         m_pPainter->combinedTransform().isIdentity();
        m_pDirectImage = m_nDirectLines ? image : nullptr;
        if (m_pDirectImage) {
            // A shared image would be copied by writing into it, behind the painter's back.
            if (!m_pDirectImage->isDetached()) {
                m_nDirectLines = -1; // looked at again next time
                return nullptr;
            }
            m_directPixels = {image->bits(), image->bytesPerLine(), image->width(), image->height()};
        }
    }
    if (!m_nDirectLines || !m_pDirectImage->isDetached())
        return nullptr;
    return m_pDirectImage;
}

inline bool CPainterDC::BeginDirect(DirectPixels& pixels)
{
    QImage* image = DirectImage();
    if (!image)
        return false;
    FlushLines();
    pixels = m_directPixels;
    return true;
}

namespace {

// Nearest integer, halves away from zero: the same as std::lround, without the library call for
// the coordinates a picture holds (the fraction is exact for them).
inline int RoundToInt(double v)
{
    if (!(std::fabs(v) < 1.0e9))
        return static_cast<int>(std::lround(v));
    int i = static_cast<int>(v);
    const double f = v - i;
    if (f >= 0.5)
        ++i;
    else if (f <= -0.5)
        --i;
    return i;
}

} // namespace

// RoundToInt; while a move is kept, a value within a hair of a half adds its axis to axes (a
// value too far out for its last bits to be all that a move changes makes the pixels unmovable).
inline int CPainterDC::PixelPolyline::Round(double v, int axis, int& axes)
{
    if (!(std::fabs(v) < 1.0e6)) [[unlikely]] {
        if (m_move)
            m_move->movable = false;
        return RoundToInt(v);
    }
    const int i = static_cast<int>(v);
    const double f = v - i;
    const int rounded = f >= 0.5 ? i + 1 : f <= -0.5 ? i - 1 : i;
    if (m_move && std::fabs(std::fabs(f) - 0.5) < 1.0e-6) [[unlikely]] {
        axes |= axis;
        m_rounded[axis >> 1] = rounded;
    }
    return rounded;
}

inline CPainterDC::PixelPolyline::PixelPolyline(std::vector<CPoint>& out, CPixelsMove* move) : m_out(out), m_move(move)
{
    if (m_move)
        m_move->Clear();
}

inline int CPainterDC::PixelPolyline::MoveTo(double x, double y)
{
    int axes = 0;
    m_out.push_back({Round(x, 1, axes), Round(y, 2, axes)});
    return axes;
}

inline void CPainterDC::PixelPolyline::LineToPixel(CPoint to)
{
    if (!(to == m_out.back()))
        m_out.push_back(to);
}

inline int CPainterDC::PixelPolyline::LineTo(double x, double y)
{
    int axes = 0;
    const CPoint to{Round(x, 1, axes), Round(y, 2, axes)};
    if (!(to == m_out.back()))
        m_out.push_back(to);
    return axes;
}

inline bool CPainterDC::PixelPolyline::LineToClear(double x, double y)
{
    // Within the range where Round keeps no tie for being far out.
    constexpr double kClearRange = 1.0e6 - 1.0;
    if (!(std::fabs(x) < kClearRange) || !(std::fabs(y) < kClearRange)) [[unlikely]]
        return false;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const double fx = x - ix, fy = y - iy;
    if (std::fabs(std::fabs(fx) - 0.5) < kNearHalf || std::fabs(std::fabs(fy) - 0.5) < kNearHalf) [[unlikely]]
        return false;
    const CPoint to{fx > 0.5 ? ix + 1 : fx < -0.5 ? ix - 1 : ix, fy > 0.5 ? iy + 1 : fy < -0.5 ? iy - 1 : iy};
    if (m_out.empty() || !(to == m_out.back()))
        m_out.push_back(to);
    return true;
}

void CPainterDC::PixelPolyline::BezierTies(int axes, const double* w, const QPointF* p)
{
    for (int axis = 1; axis <= 2; ++axis) {
        if (!(axes & axis))
            continue;
        CPixelTie& tie = m_move->ties.emplace_back();
        tie.pixel = m_rounded[axis >> 1];
        tie.y = axis == 2;
        for (int k = 0; k < 4; ++k) {
            tie.w[k] = w[k];
            tie.p[k] = tie.y ? p[k].y() : p[k].x();
        }
    }
}

void CPainterDC::PixelPolyline::ArcTies(int axes, double cx, double cy, double ox, double oy)
{
    for (int axis = 1; axis <= 2; ++axis) {
        if (!(axes & axis))
            continue;
        CPixelTie tie;
        tie.pixel = m_rounded[axis >> 1];
        tie.y = axis == 2;
        tie.arc = true;
        tie.p[0] = tie.y ? cy : cx;
        tie.w[0] = tie.y ? oy : ox;
        m_move->ties.push_back(tie);
    }
}

bool CPainterDC::DrawLineDirect(CPoint from, CPoint to)
{
    DirectPixels pixels;
    if (!BeginDirect(pixels))
        return false;
    SetLinePixels(pixels, from.x, from.y, to.x, to.y);
    return true;
}

namespace {

// Calls f with the raster operation rop of the pen's colour on a pixel, as a function of the
// pixel's colour; the operation is decided once, not at every pixel.
template <typename F> void WithRop(int rop, QRgb pen, F&& f)
{
    switch (rop) {
    case R2_NOTXORPEN: f([pen](QRgb d) -> QRgb { return ~(pen ^ d) | 0xFF000000u; }); break;
    case R2_XORPEN: f([pen](QRgb d) -> QRgb { return (pen ^ d) | 0xFF000000u; }); break;
    case R2_NOT: f([](QRgb d) -> QRgb { return ~d | 0xFF000000u; }); break;
    case R2_NOTCOPYPEN: f([pen](QRgb) -> QRgb { return ~pen | 0xFF000000u; }); break;
    case R2_MASKPEN: f([pen](QRgb d) -> QRgb { return pen & d; }); break;
    case R2_MERGEPEN: f([pen](QRgb d) -> QRgb { return pen | d; }); break;
    case R2_NOTMERGEPEN: f([pen](QRgb d) -> QRgb { return ~(pen | d) | 0xFF000000u; }); break;
    case R2_BLACK: f([](QRgb) -> QRgb { return 0xFF000000u; }); break;
    case R2_WHITE: f([](QRgb) -> QRgb { return 0xFFFFFFFFu; }); break;
    default: f([pen](QRgb) -> QRgb { return pen; }); break;
    }
}

} // namespace

namespace {

// The pixels of the segment from (fromX, fromY) to (toX, toY) on an image of w × h pixels, in the
// order they are drawn, each given to visit as (x, y): the part on the image (parametric
// clipping), the last pixel left out unless lastPixelToo or the end was cut off. Every segment
// that is set into an image, or whose pixels are kept, is walked here.
// onImage: both ends are known to lie on the image.
template <typename Visit>
inline void WalkSegment(int w, int h, int fromX, int fromY, int toX, int toY, bool lastPixelToo, Visit&& visit,
                        bool onImage = false)
{
    // Both ends on the image (the usual case): nothing to cut.
    const bool inside = onImage || (static_cast<unsigned>(fromX) < static_cast<unsigned>(w) &&
                                    static_cast<unsigned>(fromY) < static_cast<unsigned>(h) &&
                                    static_cast<unsigned>(toX) < static_cast<unsigned>(w) &&
                                    static_cast<unsigned>(toY) < static_cast<unsigned>(h));
    int ax = fromX, ay = fromY, bx = toX, by = toY;
    bool lastPixel = lastPixelToo;
    if (!inside) {
        const double x0 = fromX, y0 = fromY;
        const double dx = static_cast<double>(toX) - fromX, dy = static_cast<double>(toY) - fromY;
        double t0 = 0.0, t1 = 1.0;
        auto clip = [&](double p, double q) {
            if (p == 0.0)
                return q >= 0.0;
            const double r = q / p;
            if (p < 0.0) {
                if (r > t1)
                    return false;
                if (r > t0)
                    t0 = r;
            } else {
                if (r < t0)
                    return false;
                if (r < t1)
                    t1 = r;
            }
            return true;
        };
        if (!clip(-dx, x0) || !clip(dx, (w - 1) - x0) || !clip(-dy, y0) || !clip(dy, (h - 1) - y0))
            return;
        ax = RoundToInt(x0 + t0 * dx);
        ay = RoundToInt(y0 + t0 * dy);
        bx = RoundToInt(x0 + t1 * dx);
        by = RoundToInt(y0 + t1 * dy);
        lastPixel = lastPixel || t1 < 1.0;
    }
    const int ddx = std::abs(bx - ax), ddy = -std::abs(by - ay);
    // Most of a curve's steps go to a neighbouring pixel: without its last pixel that is its
    // first pixel alone.
    if (!lastPixel && ddx <= 1 && ddy >= -1) {
        if (ddx != 0 || ddy != 0)
            visit(ax, ay);
        return;
    }
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int err = ddx + ddy;
    while (ax != bx || ay != by) {
        visit(ax, ay);
        const int e2 = 2 * err;
        if (e2 >= ddy) {
            err += ddy;
            ax += sx;
        }
        if (e2 <= ddx) {
            err += ddx;
            ay += sy;
        }
    }
    if (lastPixel)
        visit(bx, by);
}

// The pixels of a polyline of device points, each segment without its last pixel. onImage: every
// point is known to lie on the image.
template <typename Visit>
inline void WalkPolyline(int w, int h, const CPoint* points, int count, Visit&& visit, bool onImage = false)
{
    for (int i = 1; i < count; ++i)
        WalkSegment(w, h, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, false, visit, onImage);
}

QRgb PenRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// How many pixels a segment sets on an image of w × h pixels at most, its last one with them: a
// segment cut at the image's edges lies on it, and is no longer.
inline size_t SegmentPixelsAtMost(int w, int h, int fromX, int fromY, int toX, int toY)
{
    const int64_t across = std::max(w, h);
    const int64_t side = std::max(std::abs(static_cast<int64_t>(toX) - fromX), std::abs(static_cast<int64_t>(toY) - fromY));
    return static_cast<size_t>(std::min(side, across)) + 1;
}

// The sum of SegmentPixelsAtMost over a polyline's segments.
[[gnu::noinline]] size_t PolylinePixelsAtMost(int w, int h, const CPoint* points, int count)
{
    size_t most = 0;
    for (int i = 1; i < count; ++i)
        most += SegmentPixelsAtMost(w, h, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return most;
}

} // namespace

inline size_t CPainterDC::RecordedRow(const DirectPixels& pixels)
{
    // Offsets into the image's rows of pixels, all of one image.
    const int row = static_cast<int>(pixels.stride / static_cast<qsizetype>(sizeof(QRgb)));
    int* image = m_pRecord->image;
    if (image[0] == 0 && image[1] == 0) {
        image[0] = pixels.width;
        image[1] = pixels.height;
        image[2] = row;
    } else if (image[0] != pixels.width || image[1] != pixels.height || image[2] != row) {
        m_pRecord->whole = false;
    }
    return static_cast<size_t>(row);
}

inline void CPainterDC::RecordedBox(const DirectPixels&, int left, int top, int right, int bottom)
{
    // The box starts out inverted (see BeginPixelRecord), so that each polyline only widens it;
    // whether it reaches off the image is looked at once, when the recording ends.
    RecordedShape& shape = m_pRecord->shape;
    shape.left = std::min(shape.left, left);
    shape.right = std::max(shape.right, right);
    shape.top = std::min(shape.top, top);
    shape.bottom = std::max(shape.bottom, bottom);
}

[[gnu::always_inline]] inline void CPainterDC::RecordedRun(QRgb pen, size_t count)
{
    // A polyline in the pen and raster operation of the one before adds its pixels to that one's
    // run: the runs are set again in order, so one run of both sets the very same pixels.
    const uint32_t rop = static_cast<uint32_t>(m_nRop);
    if (m_recordRunsUsed >= 3) {
        uint32_t* last = m_recordRuns.data() + m_recordRunsUsed - 3;
        if (last[0] == pen && last[1] == rop) {
            last[2] += static_cast<uint32_t>(count);
            return;
        }
    }
    if (m_recordRuns.size() < m_recordRunsUsed + 3)
        m_recordRuns.resize(std::max<size_t>(m_recordRunsUsed + 3, 2 * m_recordRuns.size()));
    uint32_t* run = m_recordRuns.data() + m_recordRunsUsed;
    run[0] = pen;
    run[1] = rop;
    run[2] = static_cast<uint32_t>(count);
    m_recordRunsUsed += 3;
}

inline uint32_t* CPainterDC::RecordSpace(size_t most)
{
    const size_t needed = m_recordUsed + most;
    if (m_recordPixels.size() < needed)
        m_recordPixels.resize(std::max(needed, 2 * m_recordPixels.size()));
    return m_recordPixels.data() + m_recordUsed;
}

void CPainterDC::SetLinePixels(const DirectPixels& pixels, int fromX, int fromY, int toX, int toY, bool lastPixelToo)
{
    uchar* const bits = pixels.bits;
    const qsizetype stride = pixels.stride;
    const QRgb pen = PenRgb(m_pPen->m_crColor);
    if (m_pRecord) {
        RecordedBox(pixels, std::min(fromX, toX), std::min(fromY, toY), std::max(fromX, toX), std::max(fromY, toY));
        const size_t row = RecordedRow(pixels);
        // At most the longer side of the segment and one pixel, and no more than the image holds
        // across.
        const size_t most = SegmentPixelsAtMost(pixels.width, pixels.height, fromX, fromY, toX, toY);
        uint32_t* const first = RecordSpace(most);
        uint32_t* out = first;
        WalkSegment(pixels.width, pixels.height, fromX, fromY, toX, toY, lastPixelToo, [&](int x, int y) {
            *out++ = static_cast<uint32_t>(static_cast<size_t>(y) * row + static_cast<size_t>(x));
        });
        m_recordUsed += static_cast<size_t>(out - first);
        RecordedRun(pen, static_cast<size_t>(out - first));
    }
    // The walk is made once for each raster operation, so that the operation is not decided
    // again at every pixel.
    WithRop(m_nRop, pen, [&](auto combine) {
        WalkSegment(pixels.width, pixels.height, fromX, fromY, toX, toY, lastPixelToo, [bits, stride, combine](int x, int y) {
            QRgb* pixel = reinterpret_cast<QRgb*>(bits + y * stride) + x;
            *pixel = combine(*pixel);
        });
    });
}

void CPainterDC::DrawPolyline(const CPoint* points, int count)
{
    FlushLines();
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
    Unrecorded();
    FlushLines();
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
    Unrecorded();
    FlushLines();
    ApplyPen();
    ApplyBrush();
    int l, t, r, b;
    DeviceBox(x1, y1, x2, y2, l, t, r, b);
    // A background painted over the whole of an image that no one shares, as a view's repaint
    // begins: every pixel takes the brush's colour, which filling the image does at once.
    if (m_pPen->m_nStyle == PS_NULL && m_pBrush->m_kind == CBrush::Solid && m_nRop == R2_COPYPEN && l <= 0 &&
        t <= 0) {
        QPaintDevice* device = m_pPainter->device();
        QImage* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
        if (image && image->format() == QImage::Format_RGB32 && r >= image->width() - 1 &&
            b >= image->height() - 1 && image->isDetached() && !m_pPainter->hasClipping() &&
            m_pPainter->combinedTransform().isIdentity()) {
            image->fill(ToQColor(m_pBrush->m_crColor));
            return;
        }
    }
    // A filled box with a one-pixel solid pen copied onto an image that lines go straight into, as
    // a piece's reference mark is drawn at every repaint: set here as the painter sets it, the
    // pen's ring on the columns l and r + 1 and the rows t and b + 1, the brush inside.
    DirectPixels pixels;
    if (m_pBrush->m_kind == CBrush::Solid && m_nRop == R2_COPYPEN && r >= l && b >= t && BeginDirect(pixels) &&
        l >= 0 && t >= 0 && r + 1 < pixels.width && b + 1 < pixels.height) {
        const QRgb pen = PenRgb(m_pPen->m_crColor), brush = PenRgb(m_pBrush->m_crColor);
        for (int y = t; y <= b + 1; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(pixels.bits + y * pixels.stride);
            const bool edge = y == t || y == b + 1;
            row[l] = pen;
            for (int x = l + 1; x <= r; ++x)
                row[x] = edge ? pen : brush;
            row[r + 1] = pen;
        }
        return;
    }
    m_pPainter->drawRect(QRect(QPoint(l, t), QPoint(r, b)));
}

void CPainterDC::DrawEllipse(int x1, int y1, int x2, int y2)
{
    Unrecorded();
    FlushLines();
    ApplyPen();
    ApplyBrush();
    int l, t, r, b;
    DeviceBox(x1, y1, x2, y2, l, t, r, b);
    m_pPainter->drawEllipse(QRect(QPoint(l, t), QPoint(r, b)));
}

void CPainterDC::DrawArc(const CRect& box, CPoint start, CPoint end)
{
    FlushLines();
    ApplyPen();
    DirectPixels pixels;
    CPixelsMove& move = m_moveScratch;
    if (DirectImage() && ArcPixels(box, start, end, &m_deviceScratch, m_pRecord ? &move : nullptr) &&
        BeginDirect(pixels)) {
        if (m_pRecord)
            m_pRecord->shape.move.Add(move);
        SetPolylinePixels(pixels, m_deviceScratch.data(), static_cast<int>(m_deviceScratch.size()));
        return;
    }
    Unrecorded();
    int l, t, r, b;
    DeviceBox(box.left, box.top, box.right, box.bottom, l, t, r, b);
    CPoint ends[2] = {start, end};
    LPtoDP(ends, 2);
    const double cx = (l + r) / 2.0;
    const double cy = (t + b) / 2.0;
    const double a0 = ScreenAngle(ends[0].x, ends[0].y, cx, cy, (r - l) / 2.0, (b - t) / 2.0);
    const double a1 = ScreenAngle(ends[1].x, ends[1].y, cx, cy, (r - l) / 2.0, (b - t) / 2.0);
    double span = a1 - a0;
    while (span <= 0.0)
        span += 360.0;
    while (span > 360.0)
        span -= 360.0;
    m_pPainter->drawArc(QRectF(l, t, r - l, b - t), static_cast<int>(std::lround(a0 * 16.0)),
                        static_cast<int>(std::lround(span * 16.0)));
}

namespace {

// The angle in degrees of a chord a quarter pixel from a circle of the radius at its middle. The
// radius of an arc on the screen is a whole number of half pixels: the angles of the smaller ones,
// which nearly every arc has, are found once each and kept.
double ArcChordDegrees(double radius)
{
    auto degrees = [](double r) { return 2.0 * std::acos(std::max(1.0 - 0.25 / r, -1.0)) * 180.0 / M_PI; };
    constexpr int kKeptHalves = 8192;
    const double halves = 2.0 * radius;
    if (!(halves < kKeptHalves) || halves != static_cast<int>(halves))
        return degrees(radius);
    // Zero until found; any thread that finds one finds the same value.
    static std::atomic<double> kept[kKeptHalves];
    const int at = static_cast<int>(halves);
    double found = kept[at].load(std::memory_order_relaxed);
    if (found == 0.0) [[unlikely]] {
        found = degrees(radius);
        kept[at].store(found, std::memory_order_relaxed);
    }
    return found;
}

// The sine and cosine of an angle of at most 64 radians, within about 1e-15 of the library's
// (the angle brought within a quarter turn of zero in two steps, then the minimax polynomials of
// the classic C mathematics library's kernels); false for a larger angle.
inline bool FastSinCos(double a, double* sine, double* cosine)
{
    if (!(std::fabs(a) <= 64.0))
        return false;
    // Pi / 2 in two parts, the first of 33 bits: k times it is exact for the k met here.
    constexpr double kHalfPi1 = 1.57079632673412561417e+00, kHalfPi1Tail = 6.07710050650619224932e-11;
    const double q = a * (2.0 / M_PI);
    const double k = static_cast<int>(q + (q >= 0.0 ? 0.5 : -0.5)); // the nearest quarter turn
    const double r = (a - k * kHalfPi1) - k * kHalfPi1Tail;
    const double z = r * r;
    const double s = r + r * z * (-1.66666666666666324348e-01 +
                                  z * (8.33333333332248946124e-03 +
                                       z * (-1.98412698298579493134e-04 +
                                            z * (2.75573137070700676789e-06 +
                                                 z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    const double c = 1.0 - 0.5 * z +
                     z * z * (4.16666666666666019037e-02 +
                              z * (-1.38888888888741095749e-03 +
                                   z * (2.48015872894767294178e-05 +
                                        z * (-2.75573143513906633035e-07 +
                                             z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    switch (static_cast<int>(k) & 3) {
    case 0: *sine = s; *cosine = c; break;
    case 1: *sine = c; *cosine = -s; break;
    case 2: *sine = -s; *cosine = -c; break;
    default: *sine = -c; *cosine = s; break;
    }
    return true;
}

// The arc tangent of x > 0 within about two units in the last place of the library's (the
// classic C mathematics library's reduction to four reference angles and its polynomial).
inline double FastAtan(double x)
{
    constexpr double kAtanHi[4] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                   9.82793723247329054082e-01, 1.57079632679489655800e+00};
    constexpr double kAtanLo[4] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                   1.39033110312309984516e-17, 6.12323399573676603587e-17};
    int id = -1;
    if (x >= 0.4375) {
        if (x < 1.1875) {
            if (x < 0.6875) {
                id = 0;
                x = (2.0 * x - 1.0) / (2.0 + x);
            } else {
                id = 1;
                x = (x - 1.0) / (x + 1.0);
            }
        } else if (x < 2.4375) {
            id = 2;
            x = (x - 1.5) / (1.0 + 1.5 * x);
        } else {
            id = 3;
            x = -1.0 / x;
        }
    }
    const double z = x * x, w = z * z;
    const double s1 = z * (3.33333333333329318027e-01 +
                           w * (1.42857142725034663711e-01 +
                                w * (9.09088713343650656196e-02 +
                                     w * (6.66107313738753120669e-02 +
                                          w * (4.97687799461593236017e-02 + w * 1.62858201153657823623e-02)))));
    const double s2 = w * (-1.99999999998764832476e-01 +
                           w * (-1.11111104054623557880e-01 +
                                w * (-7.69187620504482999495e-02 +
                                     w * (-5.83357013379057348645e-02 + w * -3.65315727442169155270e-02))));
    if (id < 0)
        return x - x * (s1 + s2);
    return kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
}

// ScreenAngle within about 1e-13 degrees of it, without the library's arc tangent: false for a
// point whose slope is too steep or too flat for FastAtan to stand for it (or not finite).
inline bool FastScreenAngle(double x, double y, double cx, double cy, double rx, double ry, double* degrees)
{
    const double dx = rx > 0 ? (x - cx) / rx : x - cx;
    const double dy = ry > 0 ? (cy - y) / ry : cy - y;
    double angle;
    if (dy == 0.0 && dx != 0.0) {
        // On the level through the centre: zero or a half turn, as the library gives them.
        angle = dx > 0.0 ? dy : std::copysign(M_PI, dy);
    } else if (dx == 0.0 && dy != 0.0) {
        angle = std::copysign(M_PI / 2.0, dy);
    } else {
        const double slope = std::fabs(dy / dx);
        if (!(slope > 1.0e-12 && slope < 1.0e12))
            return false;
        // Pi in two parts.
        constexpr double kPi = 3.1415926535897931160e+00, kPiTail = 1.2246467991473531772e-16;
        const double z = FastAtan(slope);
        if (dx > 0.0)
            angle = dy > 0.0 ? z : -z;
        else
            angle = dy > 0.0 ? kPi - (z - kPiTail) : (z - kPiTail) - kPi;
    }
    *degrees = angle * 180.0 / M_PI;
    return true;
}

} // namespace

bool CPainterDC::ArcPixels(const CRect& box, CPoint start, CPoint end, std::vector<CPoint>* out,
                           CPixelsMove* move) const
{
    if (!out)
        return false;
    // The box's corners (as DeviceBox takes them) and the ends converted in one pass.
    CPoint corners[4] = {{box.left, box.top}, {box.right, box.bottom}, start, end};
    LPtoDP(corners, 4);
    return ArcDevicePixels(corners, out, move);
}

namespace {

// The span counter-clockwise on the screen from one angle to the other, in (0, 360] degrees.
double ArcSpanBetween(double from, double to)
{
    double span = to - from;
    while (span <= 0.0)
        span += 360.0;
    while (span > 360.0)
        span -= 360.0;
    return span;
}

} // namespace

// The chord point i of n at the angle (a0 + span i / n) degrees, its sine and cosine found by the
// library, as every point was once found: any point that the shortcuts cannot round for certain.
void CPainterDC::ArcLibraryPoint(PixelPolyline& line, const CPoint* ends, double cx, double cy, double rx, double ry,
                                 int i, int n, ArcAngles& angles)
{
    if (!angles.known) {
        angles.a0 = ScreenAngle(ends[0].x, ends[0].y, cx, cy, rx, ry);
        angles.span = ArcSpanBetween(angles.a0, ScreenAngle(ends[1].x, ends[1].y, cx, cy, rx, ry));
        angles.known = true;
    }
    const double a = (angles.a0 + angles.span * i / n) * M_PI / 180.0;
    const double ox = rx * std::cos(a), oy = ry * std::sin(a);
    const double x = cx + ox, y = cy - oy;
    const int ties = i == 0 ? line.MoveTo(x, y) : line.LineTo(x, y);
    // cy - oy is cy + (-oy), bit for bit.
    if (ties) [[unlikely]]
        line.ArcTies(ties, cx, cy, ox, -oy);
}

bool CPainterDC::ArcDevicePixels(const CPoint corners[4], std::vector<CPoint>* out, CPixelsMove* move)
{
    if (!out)
        return false;
    out->clear();
    const int l = std::min(corners[0].x, corners[1].x), r = std::max(corners[0].x, corners[1].x) - 1;
    const int t = std::min(corners[0].y, corners[1].y), b = std::max(corners[0].y, corners[1].y) - 1;
    const CPoint* ends = corners + 2;
    const double cx = (l + r) / 2.0;
    const double cy = (t + b) / 2.0;
    const double rx = (r - l) / 2.0;
    const double ry = (b - t) / 2.0;
    // The ends' angles, and the span from the one to the other counter-clockwise on the screen.
    auto spanOf = ArcSpanBetween;
    // Chords at most a quarter pixel from the ellipse, counter-clockwise on the screen.
    const double radius = std::max(std::max(std::fabs(rx), std::fabs(ry)), 0.25);
    const double step = std::max(ArcChordDegrees(radius), 0.5);
    // The angles by FastScreenAngle, within about 1e-13 degrees of the library's: they stand for
    // those unless the span or the count of chords could come out otherwise, near a whole turn
    // or a whole number of chords.
    constexpr double kAngleBand = 1.0e-9;
    // The shortcuts stray from the library by at most about 3e-15 of the radius and the centre's
    // distance from the origin: they serve arcs within 1e5 pixels of it.
    constexpr double kShortcutRange = 1.0e5;
    const bool shortcuts = std::fabs(cx) < kShortcutRange && std::fabs(cy) < kShortcutRange &&
                           std::fabs(rx) < kShortcutRange && std::fabs(ry) < kShortcutRange;
    double a0 = 0.0, a1 = 0.0, span = 0.0, chords = 0.0;
    bool fast = shortcuts && FastScreenAngle(ends[0].x, ends[0].y, cx, cy, rx, ry, &a0) &&
                FastScreenAngle(ends[1].x, ends[1].y, cx, cy, rx, ry, &a1) && std::fabs(a1 - a0) > kAngleBand &&
                std::fabs(a1 - a0) < 360.0 - kAngleBand;
    if (fast) {
        span = spanOf(a0, a1);
        chords = span / step;
        fast = std::fabs(chords - static_cast<int>(chords + 0.5)) > kAngleBand;
    }
    if (!fast) {
        a0 = ScreenAngle(ends[0].x, ends[0].y, cx, cy, rx, ry);
        a1 = ScreenAngle(ends[1].x, ends[1].y, cx, cy, rx, ry);
        span = spanOf(a0, a1);
        if (!std::isfinite(a0) || !std::isfinite(span))
            return false;
        chords = span / step;
    }
    // The ceiling of the chords needed (at most 2048), without the library call.
    int n = static_cast<int>(chords);
    if (n < chords)
        ++n;
    n = std::clamp(n, 1, 2048);
    PixelPolyline line(*out, move);
    // The library's angles, found when a point first needs them.
    ArcAngles angles{!fast, a0, span};
    // Every other point's sine and cosine come from FastSinCos, which strays from the library's
    // by at most a few units in the last place (and its angle from the library's by as little):
    // far less than the band about half way between
    // two pixels (PixelPolyline's kNearHalf) in which a point is found as above instead. Outside
    // that band both values round to the same pixel, and neither is a tie of the pixels' move.
#if defined(__SSE2__)
    if (shortcuts) [[likely]] {
        // The angles a chord apart by one product each (within a few units in the last place of
        // the angle the library's points take), and each point's two coordinates, cx + rx cos a
        // and cy - ry sin a bit for bit, rounded at once as LineToClear rounds them.
        const double perChord = span / n;
        const __m128d centre = _mm_set_pd(cy, cx), radii = _mm_set_pd(ry, rx);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
        const __m128d half = _mm_set1_pd(0.5);
        for (int i = 0; i <= n; ++i) {
            const double a = (a0 + perChord * i) * (M_PI / 180.0);
            double sine, cosine;
            if (FastSinCos(a, &sine, &cosine)) [[likely]] {
                const __m128d v = _mm_add_pd(centre, _mm_mul_pd(radii, _mm_set_pd(-sine, cosine)));
                const __m128i whole = _mm_cvttpd_epi32(v);
                const __m128d f = _mm_sub_pd(v, _mm_cvtepi32_pd(whole));
                const __m128d off = _mm_and_pd(_mm_sub_pd(_mm_and_pd(f, magnitude), half), magnitude);
                if (_mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(v, magnitude), _mm_set1_pd(1.0e6 - 1.0))) == 3 &&
                    _mm_movemask_pd(_mm_cmplt_pd(off, _mm_set1_pd(PixelPolyline::kNearHalf))) == 0) [[likely]] {
                    const __m128i up =
                        _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(f, half)), _MM_SHUFFLE(3, 3, 2, 0));
                    const __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(f, _mm_set1_pd(-0.5))),
                                                           _MM_SHUFFLE(3, 3, 2, 0));
                    alignas(16) int rounded[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(rounded),
                                    _mm_add_epi32(_mm_sub_epi32(whole, up), down));
                    const CPoint to{rounded[0], rounded[1]};
                    if (out->empty() || !(to == out->back()))
                        out->push_back(to);
                    continue;
                }
            }
            ArcLibraryPoint(line, ends, cx, cy, rx, ry, i, n, angles);
        }
        return true;
    }
#endif
    for (int i = 0; i <= n; ++i) {
        const double a = (a0 + span * i / n) * M_PI / 180.0;
        double sine, cosine;
        if (!shortcuts || !FastSinCos(a, &sine, &cosine) || !line.LineToClear(cx + rx * cosine, cy - ry * sine))
            [[unlikely]] ArcLibraryPoint(line, ends, cx, cy, rx, ry, i, n, angles);
    }
    return true;
}

namespace {

#if !defined(__SSE2__)
// The length of a device-pixel segment: the square root of the exact sum of squares, which is
// what the painter's own length gives up to its last bit (with SSE2 two legs are measured at once).
inline double PixelLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
#endif

// Within this range Round takes a whole number as it is, without a tie.
constexpr int kPlainEnd = 1000000;

#if defined(__SSE2__)
// The point v = (x, y) rounded to its pixel as PixelPolyline's Round rounds each coordinate (the
// same truncation, fraction and comparisons, on both at once), when that is all Round makes of
// them: both within its range and, while ties are kept, neither within its hair of a half. False
// (nothing found) otherwise, for the caller to take the point the common way.
[[gnu::always_inline]] inline bool RoundedPixel(__m128d v, bool ties, CPoint* pixel)
{
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    if (_mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(v, magnitude), _mm_set1_pd(1.0e6))) != 3) [[unlikely]]
        return false;
    const __m128i whole = _mm_cvttpd_epi32(v);
    const __m128d f = _mm_sub_pd(v, _mm_cvtepi32_pd(whole));
    const __m128d half = _mm_set1_pd(0.5);
    if (ties) {
        const __m128d off = _mm_and_pd(_mm_sub_pd(_mm_and_pd(f, magnitude), half), magnitude);
        if (_mm_movemask_pd(_mm_cmplt_pd(off, _mm_set1_pd(1.0e-6))) != 0) [[unlikely]]
            return false;
    }
    // One up where the fraction is at least a half, one down where it is at most minus a half.
    const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(f, half)), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i down =
        _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(f, _mm_set1_pd(-0.5))), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i rounded = _mm_add_epi32(_mm_sub_epi32(whole, up), down);
    pixel->x = _mm_cvtsi128_si32(rounded);
    pixel->y = _mm_cvtsi128_si32(_mm_shuffle_epi32(rounded, _MM_SHUFFLE(1, 1, 1, 1)));
    return true;
}
#endif

// Chords for a Bézier segment whose control polygon is length long: n pieces of a cubic stray at
// most about 3 length / (4 n²) from it, so ceil(sqrt(3 length)) pieces stay within a quarter
// pixel. Only where the root lies within a hair of a whole number could the last bit of the
// length tell, and there the painter's own lengths decide, as they always did.
int BezierPieces(double length, const CPoint* d)
{
    double root = std::sqrt(3.0 * length);
    // Device points are within 16 bits, so the root is far below the int range.
    if (!(root < 1.0e6))
        return root >= 1.0e6 ? 1024 : 1;
    if (std::fabs(root - static_cast<int>(root + 0.5)) < 1e-9 * std::max(root, 1.0)) [[unlikely]] {
        // Legs along an axis have the same exact lengths both ways (a whole number of pixels):
        // only a slanting leg's could differ in the last bit.
        auto slants = [](const CPoint& a, const CPoint& b) { return a.x != b.x && a.y != b.y; };
        if (slants(d[0], d[1]) || slants(d[1], d[2]) || slants(d[2], d[3])) {
            const QPointF p0(d[0].x, d[0].y), p1(d[1].x, d[1].y), p2(d[2].x, d[2].y), p3(d[3].x, d[3].y);
            const double exact = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
            root = std::sqrt(3.0 * exact);
        }
    }
    // The ceiling of the root, without the library call.
    int pieces = static_cast<int>(root);
    if (pieces < root)
        ++pieces;
    return std::clamp(pieces, 1, 1024);
}

} // namespace

namespace {

// The weights of a cubic's control points at t = k / n, each the product the curve's formula
// makes, (1 - t)³, 3 (1 - t)² t, 3 (1 - t) t², t³, in that order of multiplication.
struct BezierWeights {
    BezierWeights() = default;
    BezierWeights(int k, int n)
    {
        const double t = static_cast<double>(k) / n, u = 1.0 - t;
        w0 = u * u * u;
        w1 = 3.0 * u * u * t;
        w2 = 3.0 * u * t * t;
        w3 = t * t * t;
    }
    double w0 = 0.0, w1 = 0.0, w2 = 0.0, w3 = 0.0;
};

// The weights for k = 0 … n of the small piece counts that nearly every curve on a screen has,
// found once; null for larger counts.
constexpr int kTabledPieces = 32;

const BezierWeights* WeightsFor(int n)
{
    struct Table {
        Table()
        {
            for (int m = 1; m <= kTabledPieces; ++m)
                for (int k = 0; k <= m; ++k)
                    weights[m][k] = BezierWeights(k, m);
        }
        BezierWeights weights[kTabledPieces + 1][kTabledPieces + 1];
    };
    static const Table table;
    return n >= 1 && n <= kTabledPieces ? table.weights[n] : nullptr;
}

} // namespace

void CPainterDC::DrawBezier(const CPoint* points, int count)
{
    FlushLines();
    ApplyPen();
    DirectPixels pixels;
    if (DirectImage() && BeginDirect(pixels)) {
        CPixelsMove& move = m_moveScratch;
        BezierPixels(points, count, &m_deviceScratch, m_pRecord ? &move : nullptr);
        if (m_pRecord)
            m_pRecord->shape.move.Add(move);
        SetPolylinePixels(pixels, m_deviceScratch.data(), static_cast<int>(m_deviceScratch.size()));
        return;
    }
    Unrecorded();
    std::vector<CPoint> d(points, points + count);
    LPtoDP(d.data(), count);
    QPainterPath path(QPointF(d[0].x, d[0].y));
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(d[i].x, d[i].y, d[i + 1].x, d[i + 1].y, d[i + 2].x, d[i + 2].y);
    m_pPainter->strokePath(path, m_pPainter->pen());
}

bool CPainterDC::BezierPixels(const CPoint* points, int count, std::vector<CPoint>* out, CPixelsMove* move) const
{
    if (!points || count < 1 || !out) {
        if (move)
            move->Clear();
        if (out)
            out->clear();
        return false;
    }
    // The points of a curve of a few segments stay on the stack.
    CPoint few[16];
    std::vector<CPoint> many;
    CPoint* d = few;
    if (count > static_cast<int>(std::size(few))) {
        many.assign(points, points + count);
        d = many.data();
    } else {
        std::copy(points, points + count, few);
    }
    LPtoDP(d, count);
    return BezierDevicePixels(d, count, out, move);
}

namespace {

#if defined(__SSE2__)
// A device point as two doubles (x, y).
[[gnu::always_inline]] inline __m128d PointPair(const CPoint& p)
{
    return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p)));
}
#endif

// The exact sums of a segment's points. With whole-pixel control points P, a point at t = k / n
// times n³ is a whole number, sum over i of C(3, i) (n - k)^(3 - i) k^i P_i, a cubic in k whose
// differences from one k to the next are whole numbers too: the points follow by adds alone,
// exactly, while every number stays within the 53 bits of a double (control points within
// kExactRange of the origin, at most kExactPieces pieces: all below 2^47). Such a point times
// 1 / n³ strays from the true one by less than 1e-9 pixel, and so does the curve's weighted sum:
// a point at least kClearOfHalf from half way between two pixels rounds to the same pixel both
// ways and is no tie; a nearer one is found by the weighted sum, as every point once was.
constexpr int kExactPieces = 256;
constexpr int kExactRange = 1 << 19;
constexpr double kClearOfHalf = 2.0e-6;

struct ExactPieceInverses {
    constexpr ExactPieceInverses()
    {
        for (int n = 1; n <= kExactPieces; ++n)
            inverse[n] = 1.0 / (static_cast<double>(n) * n * n);
    }
    double inverse[kExactPieces + 1] = {};
};
constexpr ExactPieceInverses kExactPieceInverses;

// For the small piece counts nearly every curve on a screen has, the whole weights of each point
// times n³ at once, (n - k)³, 3 (n - k)² k, 3 (n - k) k², k³: fewer steps than the differences
// for the two or three points of a small segment.
constexpr int kWholeWeightPieces = 16;
struct WholeWeights {
    constexpr WholeWeights()
    {
        for (int n = 1; n <= kWholeWeightPieces; ++n) {
            for (int k = 0; k <= n; ++k) {
                const int u = n - k;
                w[n][k][0] = u * u * u;
                w[n][k][1] = 3 * u * u * k;
                w[n][k][2] = 3 * u * k * k;
                w[n][k][3] = k * k * k;
            }
        }
    }
    double w[kWholeWeightPieces + 1][kWholeWeightPieces + 1][4] = {};
};
constexpr WholeWeights kWholeWeights;

} // namespace

// The point k of n of the segment of the device control points s by the curve's formula, its
// weights times the control points, added to line with its ties.
void CPainterDC::BezierFormulaPoint(PixelPolyline& line, const CPoint* s, int k, int n, bool keepsTies)
{
    const BezierWeights* weights = WeightsFor(n);
    const BezierWeights w = weights ? weights[k] : BezierWeights(k, n);
    const QPointF p0(s[0].x, s[0].y), p1(s[1].x, s[1].y), p2(s[2].x, s[2].y), p3(s[3].x, s[3].y);
#if defined(__SSE2__)
    // Both coordinates' sums at once, in the same order of operations as QPointF's,
    // ((w0 p0 + w1 p1) + w2 p2) + w3 p3: the very values.
    const __m128d sum = _mm_add_pd(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(w.w0), PointPair(s[0])),
                              _mm_mul_pd(_mm_set1_pd(w.w1), PointPair(s[1]))),
                   _mm_mul_pd(_mm_set1_pd(w.w2), PointPair(s[2]))),
        _mm_mul_pd(_mm_set1_pd(w.w3), PointPair(s[3])));
    CPoint pixel;
    if (RoundedPixel(sum, keepsTies, &pixel)) [[likely]] {
        line.LineToPixel(pixel);
        return;
    }
    const QPointF p(_mm_cvtsd_f64(sum), _mm_cvtsd_f64(_mm_unpackhi_pd(sum, sum)));
#else
    const QPointF p = w.w0 * p0 + w.w1 * p1 + w.w2 * p2 + w.w3 * p3;
#endif
    if (const int ties = line.LineTo(p.x(), p.y())) [[unlikely]] {
        const double ws[4] = {w.w0, w.w1, w.w2, w.w3};
        const QPointF control[4] = {p0, p1, p2, p3};
        line.BezierTies(ties, ws, control);
    }
}

bool CPainterDC::BezierDevicePixels(const CPoint* d, int count, std::vector<CPoint>* out, CPixelsMove* move)
{
    if (move)
        move->Clear();
    if (!out)
        return false;
    out->clear();
    if (!d || count < 1)
        return false;
    PixelPolyline line(*out, move);
    line.MoveTo(d[0].x, d[0].y);
    // A curve whose control points all lie on one pixel stays on it (each of its points is a
    // weighted mean of them).
    if (std::all_of(d + 1, d + count, [&](const CPoint& p) { return p == d[0]; }))
        return true;
    const bool keepsTies = move != nullptr;
    // Each segment in pieces at most a quarter pixel from it, each point rounded to its pixel as
    // it is found.
    for (int i = 1; i + 2 < count; i += 3) {
        const CPoint* s = d + i - 1;
#if defined(__SSE2__)
        const __m128d c0 = PointPair(s[0]), c1 = PointPair(s[1]), c2 = PointPair(s[2]), c3 = PointPair(s[3]);
        // The legs' lengths, the first two at once: each the root of dx² + dy², exact sums of
        // whole numbers, added in the order (l1 + l2) + l3.
        const __m128d e1 = _mm_sub_pd(c1, c0), e2 = _mm_sub_pd(c2, c1), e3 = _mm_sub_pd(c3, c2);
        const __m128d q1 = _mm_mul_pd(e1, e1), q2 = _mm_mul_pd(e2, e2), q3 = _mm_mul_pd(e3, e3);
        const __m128d legs = _mm_sqrt_pd(_mm_add_pd(_mm_unpacklo_pd(q1, q2), _mm_unpackhi_pd(q1, q2)));
        const __m128d leg3 = _mm_sqrt_sd(q3, _mm_add_sd(q3, _mm_unpackhi_pd(q3, q3)));
        const double length =
            _mm_cvtsd_f64(_mm_add_sd(_mm_add_sd(legs, _mm_unpackhi_pd(legs, legs)), leg3));
        const int n = BezierPieces(length, s);
        // A segment of one piece (whole-pixel control points all on one pixel) is its end pixel,
        // within the range where that pixel is all that Round makes of it.
        if (n == 1 && s[3].x > -kPlainEnd && s[3].x < kPlainEnd && s[3].y > -kPlainEnd && s[3].y < kPlainEnd) {
            line.LineToPixel(s[3]);
            continue;
        }
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
        const __m128d farthest =
            _mm_max_pd(_mm_max_pd(_mm_and_pd(c0, magnitude), _mm_and_pd(c1, magnitude)),
                       _mm_max_pd(_mm_and_pd(c2, magnitude), _mm_and_pd(c3, magnitude)));
        if (n <= kExactPieces &&
            _mm_movemask_pd(_mm_cmplt_pd(farthest, _mm_set1_pd(static_cast<double>(kExactRange)))) == 3)
            [[likely]] {
            const __m128d inverse = _mm_set1_pd(kExactPieceInverses.inverse[n]);
            const __m128d half = _mm_set1_pd(0.5);
            // The point's pixel when it lies clear of half way between two, else by the formula.
            auto wholePoint = [&](__m128d sum, int k) {
                const __m128d v = _mm_mul_pd(sum, inverse);
                const __m128i whole = _mm_cvttpd_epi32(v);
                const __m128d f = _mm_sub_pd(v, _mm_cvtepi32_pd(whole));
                const __m128d off = _mm_and_pd(_mm_sub_pd(_mm_and_pd(f, magnitude), half), magnitude);
                if (_mm_movemask_pd(_mm_cmplt_pd(off, _mm_set1_pd(kClearOfHalf))) != 0) [[unlikely]] {
                    BezierFormulaPoint(line, s, k, n, keepsTies);
                    return;
                }
                const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(f, half)), _MM_SHUFFLE(3, 3, 2, 0));
                const __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmplt_pd(f, _mm_set1_pd(-0.5))),
                                                       _MM_SHUFFLE(3, 3, 2, 0));
                CPoint pixel;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(&pixel), _mm_add_epi32(_mm_sub_epi32(whole, up), down));
                line.LineToPixel(pixel);
            };
            if (n <= kWholeWeightPieces) {
                for (int k = 1; k < n; ++k) {
                    const double* w = kWholeWeights.w[n][k];
                    wholePoint(_mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(w[0]), c0),
                                                                _mm_mul_pd(_mm_set1_pd(w[1]), c1)),
                                                     _mm_mul_pd(_mm_set1_pd(w[2]), c2)),
                                          _mm_mul_pd(_mm_set1_pd(w[3]), c3)),
                               k);
                }
                line.LineToPixel(s[3]);
                continue;
            }
            // n³ times the point: N(k) = a k³ + b k² + c k + n³ P0 with a = P3 - 3 P2 + 3 P1 - P0,
            // b = 3 n (P0 - 2 P1 + P2), c = 3 n² (P1 - P0); its first, second and third
            // differences at k = 0.
            const double nd = n;
            const __m128d a = _mm_add_pd(_mm_sub_pd(c3, c0), _mm_mul_pd(_mm_set1_pd(3.0), _mm_sub_pd(c1, c2)));
            const __m128d b =
                _mm_mul_pd(_mm_set1_pd(3.0 * nd), _mm_sub_pd(_mm_add_pd(c0, c2), _mm_add_pd(c1, c1)));
            const __m128d c = _mm_mul_pd(_mm_set1_pd(3.0 * nd * nd), e1);
            const __m128d a6 = _mm_mul_pd(_mm_set1_pd(6.0), a);
            __m128d sum = _mm_mul_pd(_mm_set1_pd(nd * nd * nd), c0);
            __m128d d1 = _mm_add_pd(_mm_add_pd(a, b), c);
            __m128d d2 = _mm_add_pd(a6, _mm_add_pd(b, b));
            // The last point, at t = 1, is the end point itself (the other weights are 0, its own
            // 1), a whole pixel within the range where it is all that Round makes of it.
            for (int k = 1; k < n; ++k) {
                sum = _mm_add_pd(sum, d1);
                d1 = _mm_add_pd(d1, d2);
                d2 = _mm_add_pd(d2, a6);
                wholePoint(sum, k);
            }
            line.LineToPixel(s[3]);
            continue;
        }
#else
        auto leg = [](const CPoint& a, const CPoint& b) {
            return PixelLength(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
        };
        const int n = BezierPieces(leg(s[0], s[1]) + leg(s[1], s[2]) + leg(s[2], s[3]), s);
#endif
        // The last point, at t = 1, is the end point itself (the other weights are 0, its own 1),
        // a whole pixel: no tie, and no sum to make, within the range where the pixel is all that
        // Round makes of it.
        const CPoint end = s[3];
        const bool endItself = end.x > -kPlainEnd && end.x < kPlainEnd && end.y > -kPlainEnd && end.y < kPlainEnd;
        const int last = endItself ? n - 1 : n;
        for (int k = 1; k <= last; ++k)
            BezierFormulaPoint(line, s, k, n, keepsTies);
        if (endItself)
            line.LineToPixel(end);
    }
    return true;
}

bool CPainterDC::CanDrawPixelsAfresh()
{
    ApplyPen();
    return DirectImage() != nullptr;
}

inline void CPainterDC::SetRunPixels(const DirectPixels& direct, const CPoint* pixels, int count,
                                     const CPixelsMove* move)
{
    SetPixels(direct, pixels, count, move);
    if (m_bBatchOpen)
        BatchAfterPixels();
}

bool CPainterDC::DrawPixels(const CPoint* pixels, int count, const CPixelsMove* move)
{
    if (!pixels || count < 1)
        return false;
    if (BatchPenHolds()) {
        SetBatchedPixels(pixels, count, move);
        return true;
    }
    ApplyPen();
    DirectPixels direct;
    if (!BeginDirect(direct))
        return false;
    SetRunPixels(direct, pixels, count, move);
    return true;
}

bool CPainterDC::DrawCheckedPixels(const CPoint* pixels, int count, const CPixelsMove* move)
{
    if (!pixels || count < 1)
        return false;
    if (BatchPenHolds()) {
        SetBatchedPixels(pixels, count, move);
        return true;
    }
    // The pen and the image as CanDrawPixels found them.
    FlushLines();
    SetRunPixels(m_directPixels, pixels, count, move);
    return true;
}

void CPainterDC::BatchAfterPixels()
{
    // Everything a polyline in this pen copied needs was found and is held until something that
    // could change it is done: the pen applied (ApplyOtherPen), the image's check (DirectImage),
    // the raster operation, the clipping, the recording (begun or ended).
    if (m_nRop != R2_COPYPEN || m_nDirectLines != 1 || !m_bPenApplied || m_nAppliedPenWidth != 0 ||
        !SelectedPenApplied())
        return;
    m_bBatchReady = true;
    m_batchPen = PenRgb(m_pPen->m_crColor);
}

void CPainterDC::SetBatchedPixels(const CPoint* pixels, int count, const CPixelsMove* move)
{
    // No pending segments: none are put off while lines go straight into the image.
    if (m_pRecord && move)
        m_pRecord->shape.move.Add(*move);
    CopyPixels(m_directPixels, m_batchPen, pixels, count, true);
}

inline void CPainterDC::SetPixels(const DirectPixels& direct, const CPoint* pixels, int count, const CPixelsMove* move)
{
    if (m_pRecord && move)
        m_pRecord->shape.move.Add(*move);
    if (m_nRop == R2_COPYPEN)
        CopyPixels(direct, PenRgb(m_pPen->m_crColor), pixels, count, false);
    else if (count == 1)
        SetLinePixels(direct, pixels[0].x, pixels[0].y, pixels[0].x, pixels[0].y, true);
    else
        SetPolylinePixels(direct, pixels, count);
}

namespace {

// The pixels of a polyline set in one colour copied, each segment without its last pixel, as
// WalkPolyline walks them, each pixel's offset in the image's rows written at out when out is
// given: the end of what was written. onImage: every point lies on the image (else a segment
// that does not is cut at its edges by WalkSegment).
template <bool kRecord>
[[gnu::always_inline]] inline uint32_t* CopyPolylinePixels(QRgb* image, size_t row, int w, int h, QRgb pen,
                                                          const CPoint* points, int count, bool onImage, uint32_t* out)
{
    for (int i = 1; i < count; ++i) {
        const int ax = points[i - 1].x, ay = points[i - 1].y;
        const int bx = points[i].x, by = points[i].y;
        if (!onImage) [[unlikely]] {
            WalkSegment(w, h, ax, ay, bx, by, false, [&out, image, row, pen](int x, int y) {
                const size_t offset = static_cast<size_t>(y) * row + static_cast<size_t>(x);
                image[offset] = pen;
                if (kRecord)
                    *out++ = static_cast<uint32_t>(offset);
            });
            continue;
        }
        // WalkSegment's steps for a segment on the image.
        const int dx = bx - ax, dy = by - ay;
        size_t offset = static_cast<size_t>(ay) * row + static_cast<size_t>(ax);
        if (static_cast<unsigned>(dx + 1) <= 2u && static_cast<unsigned>(dy + 1) <= 2u) {
            // A step to a neighbouring pixel, as most of a curve's are: its first pixel alone.
            if (dx != 0 || dy != 0) {
                image[offset] = pen;
                if (kRecord)
                    *out++ = static_cast<uint32_t>(offset);
            }
            continue;
        }
        // WalkSegment's steps along the longer side: on it every step moves (the error never
        // falls below half of the other side's length there), on the other side as the error
        // tells, and the walk ends when the longer side is walked.
        const int ddx = std::abs(dx), ddy = -std::abs(dy);
        const std::ptrdiff_t sx = ax < bx ? 1 : -1;
        const std::ptrdiff_t stepY = ay < by ? static_cast<std::ptrdiff_t>(row) : -static_cast<std::ptrdiff_t>(row);
        int err = ddx + ddy;
        if (ddx >= -ddy) {
            for (int k = 0; k < ddx; ++k) {
                image[offset] = pen;
                if (kRecord)
                    *out++ = static_cast<uint32_t>(offset);
                const int e2 = 2 * err;
                err += ddy;
                offset += sx;
                if (e2 <= ddx) {
                    err += ddx;
                    offset += stepY;
                }
            }
        } else {
            for (int k = 0; k < -ddy; ++k) {
                image[offset] = pen;
                if (kRecord)
                    *out++ = static_cast<uint32_t>(offset);
                const int e2 = 2 * err;
                err += ddx;
                offset += stepY;
                if (e2 >= ddy) {
                    err += ddy;
                    offset += sx;
                }
            }
        }
    }
    return out;
}

} // namespace

void CPainterDC::SetPolylinePixels(const DirectPixels& pixels, const CPoint* points, int count)
{
    if (m_nRop == R2_COPYPEN) {
        SetCopiedPolylinePixels(pixels, points, count);
        return;
    }
    // The raster operation is chosen once for the polyline.
    uchar* const bits = pixels.bits;
    const qsizetype stride = pixels.stride;
    const QRgb pen = PenRgb(m_pPen->m_crColor);
    if (m_pRecord) {
        // Walked once, each pixel kept as it is set: at most the longer side of each segment and
        // one pixel (a segment cut at the image's edges is no longer).
        const size_t row = RecordedRow(pixels);
        // The points' box goes to the recording's shape on the way. A polyline of a few points, as
        // nearly every one is, takes room for segments as long as its box is across (and the image
        // at most), without measuring each.
        constexpr int kFewPoints = 64;
        int left = count > 0 ? points[0].x : 0, right = left, top = count > 0 ? points[0].y : 0, bottom = top;
        for (int i = 1; i < count; ++i) {
            const int x = points[i].x, y = points[i].y;
            left = x < left ? x : left;
            right = x > right ? x : right;
            top = y < top ? y : top;
            bottom = y > bottom ? y : bottom;
        }
        const int64_t across = std::max(static_cast<int64_t>(right) - left, static_cast<int64_t>(bottom) - top);
        const int64_t side = std::min(across, static_cast<int64_t>(std::max(pixels.width, pixels.height)));
        const size_t most = count <= kFewPoints
                                ? static_cast<size_t>(std::max(count - 1, 0)) * (static_cast<size_t>(side) + 1)
                                : PolylinePixelsAtMost(pixels.width, pixels.height, points, count);
        if (count > 0)
            RecordedBox(pixels, left, top, right, bottom);
        uint32_t* const first = RecordSpace(most);
        uint32_t* out = first;
        QRgb* const image = reinterpret_cast<QRgb*>(bits);
        // The points' box on the image: no segment needs cutting.
        const bool onImage = left >= 0 && top >= 0 && right < pixels.width && bottom < pixels.height;
        WithRop(m_nRop, pen, [&](auto combine) {
            WalkPolyline(
                pixels.width, pixels.height, points, count,
                [&out, image, row, combine](int x, int y) {
                    const uint32_t offset = static_cast<uint32_t>(static_cast<size_t>(y) * row + static_cast<size_t>(x));
                    *out++ = offset;
                    QRgb* pixel = image + offset;
                    *pixel = combine(*pixel);
                },
                onImage);
        });
        m_recordUsed += static_cast<size_t>(out - first);
        RecordedRun(pen, static_cast<size_t>(out - first));
        return;
    }
    WithRop(m_nRop, pen, [&](auto combine) {
        WalkPolyline(pixels.width, pixels.height, points, count, [bits, stride, combine](int x, int y) {
            QRgb* pixel = reinterpret_cast<QRgb*>(bits + y * stride) + x;
            *pixel = combine(*pixel);
        });
    });
}

void CPainterDC::SetCopiedPolylinePixels(const DirectPixels& pixels, const CPoint* points, int count)
{
    // A polyline of one point has no segment: nothing is set.
    if (count == 1) {
        if (m_pRecord) {
            RecordedRow(pixels);
            RecordedBox(pixels, points[0].x, points[0].y, points[0].x, points[0].y);
            RecordedRun(PenRgb(m_pPen->m_crColor), 0);
        }
        return;
    }
    CopyPixels(pixels, PenRgb(m_pPen->m_crColor), points, count, false);
}

[[gnu::always_inline]] inline void CPainterDC::CopyPixels(const DirectPixels& pixels, uint32_t pen,
                                                           const CPoint* points, int count, bool batched)
{
    QRgb* const image = reinterpret_cast<QRgb*>(pixels.bits);
    const int w = pixels.width, h = pixels.height;
    if (!m_pRecord) {
        const size_t row = static_cast<size_t>(pixels.stride / static_cast<qsizetype>(sizeof(QRgb)));
        const bool onImage = std::all_of(points, points + count, [w, h](const CPoint& p) {
            return static_cast<unsigned>(p.x) < static_cast<unsigned>(w) && static_cast<unsigned>(p.y) < static_cast<unsigned>(h);
        });
        if (count == 1) {
            // A single pixel, as SetLinePixels sets it with its last pixel: when it lies on the image.
            if (onImage)
                image[static_cast<size_t>(points[0].y) * row + static_cast<size_t>(points[0].x)] = pen;
            return;
        }
        CopyPolylinePixels<false>(image, row, w, h, pen, points, count, onImage, nullptr);
        return;
    }
    // As the recording path of SetPolylinePixels: the points' box to the recording's shape, room
    // for the pixels by it, each pixel's offset kept as it is set. The recording's image was
    // found the same for the polyline before in a batch.
    const size_t row = batched ? static_cast<size_t>(pixels.stride / static_cast<qsizetype>(sizeof(QRgb)))
                               : RecordedRow(pixels);
    int left = count > 0 ? points[0].x : 0, right = left, top = count > 0 ? points[0].y : 0, bottom = top;
    for (int i = 1; i < count; ++i) {
        const int x = points[i].x, y = points[i].y;
        left = x < left ? x : left;
        right = x > right ? x : right;
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
    }
    constexpr int kFewPoints = 64;
    const int64_t across = std::max(static_cast<int64_t>(right) - left, static_cast<int64_t>(bottom) - top);
    const int64_t side = std::min(across, static_cast<int64_t>(std::max(w, h)));
    // A single pixel takes the room of one.
    const size_t most = count == 1            ? 1
                        : count <= kFewPoints ? static_cast<size_t>(std::max(count - 1, 0)) * (static_cast<size_t>(side) + 1)
                                              : PolylinePixelsAtMost(w, h, points, count);
    if (count > 0)
        RecordedBox(pixels, left, top, right, bottom);
    uint32_t* const first = RecordSpace(most);
    const bool onImage = left >= 0 && top >= 0 && right < w && bottom < h;
    uint32_t* end = first;
    if (count == 1) {
        if (onImage) {
            const size_t offset = static_cast<size_t>(top) * row + static_cast<size_t>(left);
            image[offset] = pen;
            *end++ = static_cast<uint32_t>(offset);
        }
    } else {
        end = CopyPolylinePixels<true>(image, row, w, h, pen, points, count, onImage, first);
    }
    const size_t set = static_cast<size_t>(end - first);
    m_recordUsed += set;
    RecordedRun(pen, set);
}

void CPainterDC::BeginPixelRecord(std::vector<uint32_t>* runs, std::vector<uint32_t>* pixels)
{
    m_bBatchReady = false;
    m_recordUsed = 0;
    m_recordRunsUsed = 0;
    // The ties' room is kept from one recording to the next.
    std::vector<CPixelTie> ties;
    ties.swap(m_record.shape.move.ties);
    ties.clear();
    m_record = {runs, pixels, {0, 0, 0}, runs && pixels, {}};
    m_record.shape.move.ties.swap(ties);
    m_record.shape.left = INT_MAX;
    m_record.shape.top = INT_MAX;
    m_record.shape.right = INT_MIN;
    m_record.shape.bottom = INT_MIN;
    m_pRecord = m_record.whole ? &m_record : nullptr;
}

bool CPainterDC::EndPixelRecord(int image[3]) { return EndPixelRecord(image, nullptr); }

bool CPainterDC::EndPixelRecord(int image[3], RecordedShape* shape)
{
    m_bBatchReady = false;
    const bool whole = m_pRecord && m_pRecord->whole;
    // The pixels set meanwhile go to the caller's list at once.
    if (m_pRecord && m_recordUsed > 0)
        m_pRecord->pixels->insert(m_pRecord->pixels->end(), m_recordPixels.data(),
                                  m_recordPixels.data() + m_recordUsed);
    if (m_pRecord && m_recordRunsUsed > 0)
        m_pRecord->runs->insert(m_pRecord->runs->end(), m_recordRuns.data(), m_recordRuns.data() + m_recordRunsUsed);
    m_recordUsed = 0;
    m_recordRunsUsed = 0;
    for (int i = 0; i < 3; ++i)
        image[i] = m_pRecord ? m_pRecord->image[i] : 0;
    if (whole) {
        RecordedShape& kept = m_pRecord->shape;
        if (kept.right < kept.left) {
            kept.left = kept.top = 0;
            kept.right = kept.bottom = -1;
        } else if (kept.left < 0 || kept.top < 0 || kept.right >= m_pRecord->image[0] ||
                   kept.bottom >= m_pRecord->image[1]) {
            // A segment reaching off the image is cut at its edge, where the pixels it keeps
            // depend on where it lies.
            kept.move.movable = false;
        }
    }
    if (shape)
        *shape = whole ? m_pRecord->shape : RecordedShape{};
    m_pRecord = nullptr;
    return whole;
}

bool CPainterDC::DrawRecordedPixels(const std::vector<uint32_t>& runs, const std::vector<uint32_t>& pixels,
                                    const int image[3])
{
    if (runs.size() % 3 != 0)
        return false;
    // The conditions of DirectImage but the pen's.
    QPaintDevice* device = m_pPainter->device();
    QImage* target = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (!target || target->format() != QImage::Format_RGB32 || m_pPainter->hasClipping() ||
        !m_pPainter->combinedTransform().isIdentity() || !target->isDetached() || target->width() != image[0] ||
        target->height() != image[1] || target->bytesPerLine() != static_cast<qsizetype>(image[2]) * 4)
        return false;
    FlushLines();
    Unrecorded();
    QRgb* const bits = reinterpret_cast<QRgb*>(target->bits());
    const size_t size = static_cast<size_t>(image[2]) * static_cast<size_t>(image[1]);
    size_t at = 0;
    for (size_t r = 0; r < runs.size(); r += 3) {
        const size_t count = std::min<size_t>(runs[r + 2], pixels.size() - at);
        const uint32_t* offsets = pixels.data() + at;
        at += count;
        WithRop(static_cast<int>(runs[r + 1]), runs[r], [&](auto combine) {
            for (size_t i = 0; i < count; ++i) {
                if (offsets[i] < size) {
                    QRgb* pixel = bits + offsets[i];
                    *pixel = combine(*pixel);
                }
            }
        });
    }
    return true;
}

void CPainterDC::DrawRoundRect(const CRect& box, int width, int height)
{
    Unrecorded();
    FlushLines();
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
    Unrecorded();
    FlushLines();
    ApplyBrush();
    if (m_pBrush->m_kind == CBrush::Hollow)
        return;
    QPainterPath path;
    path.setFillRule(rgn.GetFillMode() == ALTERNATE ? Qt::OddEvenFill : Qt::WindingFill);
    for (const auto& poly : rgn.GetPolygons()) {
        std::vector<CPoint> d(poly);
        LPtoDP(d.data(), static_cast<int>(d.size()));
        AddDevicePolygon(path, d.data(), static_cast<int>(d.size()), 0, 0);
    }
    m_pPainter->fillPath(path, m_pPainter->brush());
}

void CPainterDC::DrawPixel(int x, int y, COLORREF color)
{
    Unrecorded();
    FlushLines();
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
    FlushLines();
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
    FlushLines();
    QRgb p = m_image->pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
