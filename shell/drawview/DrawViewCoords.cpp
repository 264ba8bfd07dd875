// CDrawView: the transforms between model, view, logical and client coordinates.
#include "drawview/DrawView.h"

#include "Numeric.h"

#include <QScrollBar>

#include <cstdint>

namespace {

// TruncToInt of a float, which every point drawn goes through: within the int range (the usual
// case) the plain conversion, else TruncToInt's own clamping (and 0 for NaN).
inline int TruncFloat(float v)
{
    if (v > -2147483648.0f && v < 2147483648.0f) [[likely]]
        return static_cast<int>(v);
    return TruncToInt(v);
}

// A point of the window plus the large-extent offset: together they may pass what an int holds
// in a world near its largest, so the sum is made wide.
void StoreLogical(const CPoint& p, const CPoint& offset, FloatPoint* out)
{
    out->x = static_cast<float>(int64_t{p.x} + offset.x);
    out->y = static_cast<float>(int64_t{p.y} + offset.y);
}

} // namespace

CPoint CDrawView::GetViewportOrigin() const
{
    CPoint org{-horizontalScrollBar()->value(), -verticalScrollBar()->value()};
    if (m_nMapMode && m_bCenter) {
        // A world smaller than the window is centred in it.
        const QSize vp = viewport()->size();
        if (m_totalDev.cx < vp.width())
            org.x = (vp.width() - m_totalDev.cx) / 2;
        if (m_totalDev.cy < vp.height())
            org.y = (vp.height() - m_totalDev.cy) / 2;
    }
    return org;
}

CPoint CDrawView::GetDeviceScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CDrawView::ScreenDPtoLP(CPoint* pts, int n) const { m_screenDC.DPtoLP(pts, n); }

void CDrawView::ScreenDPtoLP(CSize* size) const { m_screenDC.DPtoLP(size); }

void CDrawView::ScreenLPtoDP(CPoint* pts, int n) const { m_screenDC.LPtoDP(pts, n); }

// ---- From client coordinates ----

void CDrawView::ClientToLogical(CPoint* pts, int n, FloatPoint* out) const
{
    const CPoint org = GetViewportOrigin();
    for (int i = 0; i < n; ++i)
        pts[i] = {pts[i].x - org.x, pts[i].y - org.y};
    ScreenDPtoLP(pts, n);
    for (int i = 0; i < n; ++i)
        StoreLogical(pts[i], LargeExtentOffset, &out[i]);
}

void CDrawView::ClientToModel(CPoint* pts, int n, FloatPoint* out) const
{
    ClientToLogical(pts, n, out);
    for (int i = 0; i < n; ++i) {
        out[i].x = out[i].x / Scale - static_cast<float>(Origin.x);
        out[i].y = out[i].y / Scale - static_cast<float>(Origin.y);
    }
}

void CDrawView::ClientRectToLogical(CRect* rect, FloatRect* out) const
{
    CPoint p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    FloatPoint f[2];
    ClientToLogical(p, 2, f);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
    *out = {f[0].x, f[0].y, f[1].x, f[1].y};
}

void CDrawView::ClientRectToModel(CRect* rect, FloatRect* out) const
{
    CPoint p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    FloatPoint f[2];
    ClientToModel(p, 2, f);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
    *out = {f[0].x, f[0].y, f[1].x, f[1].y};
}

// ---- From model coordinates ----

void CDrawView::ModelToView(FloatPoint* pts, int n) const
{
    const float ox = static_cast<float>(Origin.x);
    const float oy = static_cast<float>(Origin.y);
    for (int i = 0; i < n; ++i) {
        pts[i].x = (pts[i].x + ox) * Scale;
        pts[i].y = (pts[i].y + oy) * Scale;
    }
}

void CDrawView::ModelRectToView(FloatRect* rect) const
{
    FloatPoint p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ModelToView(p, 2);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

void CDrawView::ViewRectToModel(FloatRect* rect) const
{
    const float ox = static_cast<float>(Origin.x);
    const float oy = static_cast<float>(Origin.y);
    rect->left = rect->left / Scale - ox;
    rect->top = rect->top / Scale - oy;
    rect->right = rect->right / Scale - ox;
    rect->bottom = rect->bottom / Scale - oy;
}

// ModelToLogical and ModelToLogicalF are ModelToView followed by the offset, in one pass with the
// transform read once (the points written cannot be any of it): the painter converts every
// point it draws.
void CDrawView::ModelToLogical(FloatPoint* pts, int n, CPoint* out) const
{
    const float ox = static_cast<float>(Origin.x), oy = static_cast<float>(Origin.y);
    const float scale = Scale;
    const float dx = static_cast<float>(LargeExtentOffset.x);
    const float dy = static_cast<float>(LargeExtentOffset.y);
    for (int i = 0; i < n; ++i) {
        pts[i].x = (pts[i].x + ox) * scale;
        pts[i].y = (pts[i].y + oy) * scale;
        out[i] = {TruncFloat(pts[i].x - dx), TruncFloat(pts[i].y - dy)};
    }
}

void CDrawView::ModelToLogicalF(FloatPoint* pts, int n) const
{
    const float ox = static_cast<float>(Origin.x), oy = static_cast<float>(Origin.y);
    const float scale = Scale;
    const float dx = static_cast<float>(LargeExtentOffset.x);
    const float dy = static_cast<float>(LargeExtentOffset.y);
    for (int i = 0; i < n; ++i) {
        pts[i].x = (pts[i].x + ox) * scale - dx;
        pts[i].y = (pts[i].y + oy) * scale - dy;
    }
}

void CDrawView::ModelRectToLogical(FloatRect* rect, CRect* out) const
{
    FloatPoint p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    CPoint l[2];
    ModelToLogical(p, 2, l);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
    *out = {l[0].x, l[0].y, l[1].x, l[1].y};
}

void CDrawView::ModelRectToLogicalF(FloatRect* rect) const
{
    FloatPoint p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ModelToLogicalF(p, 2);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

void CDrawView::LogicalRectToModel(FloatRect* rect) const
{
    FloatPoint p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    LogicalToModelF(p, 2);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
}

void CDrawView::LogicalToModelF(FloatPoint* pts, int n) const
{
    const float dx = static_cast<float>(LargeExtentOffset.x);
    const float dy = static_cast<float>(LargeExtentOffset.y);
    const float ox = static_cast<float>(Origin.x);
    const float oy = static_cast<float>(Origin.y);
    for (int i = 0; i < n; ++i) {
        pts[i].x = (pts[i].x + dx) / Scale - ox;
        pts[i].y = (pts[i].y + dy) / Scale - oy;
    }
}

void CDrawView::ModelToClient(FloatPoint* pts, int n, CPoint* out) const
{
    ModelToLogical(pts, n, out);
    ScreenLPtoDP(out, n);
    const CPoint org = GetViewportOrigin();
    for (int i = 0; i < n; ++i)
        out[i] = {out[i].x + org.x, out[i].y + org.y};
}

void CDrawView::ModelRectToClient(FloatRect* rect, CRect* out) const
{
    FloatPoint p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    CPoint c[2];
    ModelToClient(p, 2, c);
    *rect = {p[0].x, p[0].y, p[1].x, p[1].y};
    *out = {c[0].x, c[0].y, c[1].x, c[1].y};
}

// ---- The client area ----

CRect CDrawView::GetLogicalClientRect() const
{
    CPoint p[2] = {{0, 0}, {viewport()->width(), viewport()->height()}};
    if (m_nMapMode) {
        const CPoint org = GetViewportOrigin();
        for (CPoint& q : p)
            q = {q.x - org.x, q.y - org.y};
    }
    ScreenDPtoLP(p, 2);
    const auto x = [this](int v) { return ClampToInt(int64_t{v} + LargeExtentOffset.x); };
    const auto y = [this](int v) { return ClampToInt(int64_t{v} + LargeExtentOffset.y); };
    return {x(p[0].x), y(p[0].y), x(p[1].x), y(p[1].y)};
}

CPoint CDrawView::GetLogicalClientCentre() const
{
    const CRect r = GetLogicalClientRect();
    return {static_cast<int>((int64_t{r.left} + r.right) / 2), static_cast<int>((int64_t{r.top} + r.bottom) / 2)};
}
