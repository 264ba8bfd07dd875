// CDrawView: zoom with its limits and history, the zoom commands, the scroll ranges and the
// large-extent offset that reaches a world beyond the 16-bit logical range.
#include "drawview/DrawView.h"

#include "Deliverable.h"
#include "MessageBeep.h"
#include "MessageBox.h"
#include "Numeric.h"
#include "WindowCodes.h"
#include "base/DrawObj.h"
#include "lines/DrawRect.h"
#include "store/PatternData.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The window system's 16-bit range and its half, in logical units.
constexpr int kMaxExtent = 32767;
constexpr int kHalfRange = 16384;

// Scroll position and large-extent offset of one axis that centre the client (centre c, in
// logical units counted from the top or left) on v (view units counted the same way), for a
// world of total extent t. Reckoned wide: a far-away v (a huge piece) ends at the world's edge.
void CentreAxis(bool large, int64_t v, int64_t c, int64_t t, int& pos, int& offset)
{
    int64_t p = 0, o = 0;
    if (!large) {
        p = v - c;
    } else if (v < c) {
    } else if (v < kHalfRange) {
        p = v - c;
    } else if (c + v > t) {
        p = (kHalfRange - c) * 2;
        o = t - 2 * kHalfRange;
    } else if (v + kHalfRange <= t) {
        p = kHalfRange - c;
        o = v - kHalfRange;
    } else {
        p = v - t - c + 2 * kHalfRange;
        o = t - 2 * kHalfRange;
    }
    pos = ClampToInt(p);
    offset = ClampToInt(o);
}

// Bounds that stand for no real box: the whole plane (an entity without geometry of its own)
// or values that are not finite.
bool IsUsableBox(float x0, float y0, float x1, float y1)
{
    for (float v : {x0, y0, x1, y1})
        if (!std::isfinite(v) || std::fabs(v) >= FLT_MAX)
            return false;
    return true;
}

} // namespace

// ---- Zoom ----

void CDrawView::SetWorldSize(int cx, int cy)
{
    WorldSize = {cx, cy};
    SetScrollSizesEx(MM_LOMETRIC, TruncToInt(static_cast<float>(cx) * Scale), TruncToInt(static_cast<float>(cy) * Scale));
    Origin = {cx / 2, -(cy / 2)};
}

void CDrawView::SetZoom(float scale)
{
    // The grading program's view keeps no zoom history; the later build (every program but the
    // pattern program) leaves the cursor as it is.
    const Deliverable d = CurrentDeliverable();
    if (d == Deliverable::Gradora) {
        ApplyZoom(scale);
        return;
    }
    float s = scale;
    if (s < MinScale) {
        MessageBeep(MB_ICONEXCLAMATION);
        s = MinScale;
    } else if (s > MaxScale) {
        MessageBeep(MB_ICONEXCLAMATION);
        s = MaxScale;
    }
    if (s != Scale) {
        PushZoomHistory();
        Scale = s;
        SetScrollSizesEx(MM_LOMETRIC, TruncToInt(static_cast<float>(WorldSize.cx) * Scale),
                         TruncToInt(static_cast<float>(WorldSize.cy) * Scale));
    }
    if (d == Deliverable::Velmora)
        SetToolCursor(ToolCursor, 0);
}

void CDrawView::ApplyZoom(float scale)
{
    float s = scale;
    if (s < MinScale) {
        MessageBeep(MB_ICONEXCLAMATION);
        s = MinScale;
    } else if (s > MaxScale) {
        MessageBeep(MB_ICONEXCLAMATION);
        s = MaxScale;
    }
    if (s != Scale) {
        Scale = s;
        SetScrollSizesEx(MM_LOMETRIC, TruncToInt(static_cast<float>(WorldSize.cx) * Scale),
                         TruncToInt(static_cast<float>(WorldSize.cy) * Scale));
    }
    // The marker program's only zoom loads the tool's cursor again, whatever the scale became.
    if (CurrentDeliverable() == Deliverable::Layora)
        SetToolCursor(ToolCursor, 0);
}

void CDrawView::PushZoomHistory()
{
    if (CurrentDeliverable() == Deliverable::Gradora)
        return;
    CRect client{0, 0, viewport()->width(), viewport()->height()};
    FloatRect r;
    ClientRectToLogical(&client, &r);
    if (static_cast<int>(ZoomHistory.size()) >= kZoomHistoryLimit)
        ZoomHistory.pop_back();
    ZoomHistory.push_front({Scale, (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f});
}

void CDrawView::ZoomIn() { SetZoom(Scale * 2.0f); }

void CDrawView::ZoomOut() { SetZoom(Scale * 0.5f); }

void CDrawView::ZoomWindow()
{
    MouseMode = MouseZoomWindow;
    SetToolCursor(14, 0);
}

void CDrawView::ZoomPrevious()
{
    if (ZoomHistory.empty())
        return;
    const ZoomHistoryEntry e = ZoomHistory.front();
    ZoomHistory.pop_front();
    ApplyZoom(e.scale);
    ScrollToLogical(TruncToInt(e.cx), TruncToInt(e.cy));
}

void CDrawView::ZoomRestore()
{
    SetZoom(1.0f);
    FloatPoint centre{0.0f, 0.0f};
    ModelToView(&centre, 1);
    ScrollToLogical(TruncToInt(centre.x), TruncToInt(centre.y));
}

void CDrawView::ZoomAll()
{
    if (!m_pData)
        return;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (int i = 0; i < m_pData->GetObjectCount(); ++i) {
        const CDrawObj* obj = m_pData->GetObjectAt(i);
        if (!obj)
            continue;
        const CDrawRect b = obj->GetBounds();
        const float x1 = b.GetPointX(0), y1 = b.GetPointY(0), x2 = b.GetPointX(1), y2 = b.GetPointY(1);
        // An entity without a box of its own would make the fit span the whole plane.
        if (!IsUsableBox(x1, y1, x2, y2))
            continue;
        if (x1 - 5.0f < minX)
            minX = x1 - 5.0f;
        if (y1 - 5.0f < minY)
            minY = y1 - 5.0f;
        if (x2 + 5.0f > maxX)
            maxX = x2 + 5.0f;
        if (y2 + 5.0f > maxY)
            maxY = y2 + 5.0f;
    }
    if (minX == FLT_MAX || minY == FLT_MAX)
        return;

    FloatRect r{minX, minY, maxX, maxY};
    if (r.right - r.left == 0.0f || r.bottom - r.top == 0.0f) {
        ModelRectToView(&r);
        ScrollToLogical(TruncToInt((r.left + r.right) / 2.0f), TruncToInt((r.top + r.bottom) / 2.0f));
        return;
    }
    // The fit is made again when the new scale brought or took away a scroll bar, which
    // changes the client area it was made for; the later passes add no history entry.
    for (int pass = 0; pass < 3; ++pass) {
        const QSize before = viewport()->size();
        CRect client = FitClientRect();
        FloatRect c;
        ClientRectToLogical(&client, &c);
        FloatRect v = r;
        ModelRectToView(&v);
        const float sx = std::fabs((c.right - c.left) / (v.right - v.left));
        const float sy = std::fabs((c.bottom - c.top) / (v.bottom - v.top));
        const float f = sx <= sy ? sx : sy;
        if (pass == 0)
            SetZoom(f * Scale);
        else if (const float s = f * Scale; s >= MinScale && s <= MaxScale)
            ApplyZoom(s);
        // The scroll bars show or hide through a queued call of the scroll area: run it now.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        FloatPoint centre{(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f};
        ModelToView(&centre, 1);
        ScrollToLogical(TruncToInt(centre.x), TruncToInt(centre.y));
        if (viewport()->size() == before)
            break;
    }
}

CRect CDrawView::FitClientRect() const
{
    // Pens and point marks reach a few pixels beyond an entity's box whatever the scale, and the
    // 5 mm margin shrinks below a pixel when a large pattern is fitted: a band of pixels stays
    // free on every side as well.
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int mx = w > 4 * kFitMarginPixels ? kFitMarginPixels : 0;
    const int my = h > 4 * kFitMarginPixels ? kFitMarginPixels : 0;
    return CRect{mx, my, w - mx, h - my};
}

void CDrawView::ZoomToBand(CRect band)
{
    CRect corners = band;
    FloatRect v;
    ClientRectToLogical(&corners, &v);
    CPoint centre{(band.left + band.right) / 2, (band.top + band.bottom) / 2};
    FloatPoint modelCentre;
    ClientToModel(&centre, 1, &modelCentre);

    const int dx = std::abs(TruncToInt(v.right) - TruncToInt(v.left));
    const int dy = std::abs(TruncToInt(v.bottom) - TruncToInt(v.top));
    const CRect lc = GetLogicalClientRect();
    const int w = std::abs(lc.Width());
    const int h = std::abs(lc.Height());
    if (dx == 0 || dy == 0)
        return;
    const float scale = h < MulDiv(dy, w, dx) ? Scale * static_cast<float>(h) / static_cast<float>(dy)
                                              : Scale * static_cast<float>(w) / static_cast<float>(dx);
    const float old = Scale;
    SetZoom(scale);
    if (Scale != old) {
        ModelToView(&modelCentre, 1);
        ScrollToLogical(TruncToInt(modelCentre.x), TruncToInt(modelCentre.y));
    }
}

// ---- Scroll sizes ----

void CDrawView::SetScrollSizesEx(int mapMode, int cx, int cy, CSize page, CSize line)
{
    const int tx = cx;
    const int ty = cy;
    const int capX = tx > kMaxExtent ? kMaxExtent : tx;
    const int capY = ty > kMaxExtent ? kMaxExtent : ty;
    LargeExtentH = tx != capX;
    LargeExtentV = ty != capY;
    const bool yUp = mapMode != MM_TEXT;
    if (!m_nMapMode) {
        // First sizing: the anchor is the middle of the capped range, the offset puts the capped
        // range in the middle of the world (y counted downward in a y-up mode).
        ScrollAnchor = {capX / 2, yUp ? -(capY / 2) : capY / 2, tx, ty};
        LargeExtentOffset = {(tx - capX) / 2, yUp ? -((ty - capY) / 2) : (ty - capY) / 2};
    } else {
        UpdateScrollAnchor();
    }
    m_screenDC.SetMapMode(mapMode);
    PixelLogicalSize = 0;
    if (mapMode != MM_TEXT) {
        CPoint p{1, 1};
        ScreenDPtoLP(&p, 1);
        PixelLogicalSize = p.x;
    }

    m_bSizing = true;
    viewport()->setUpdatesEnabled(false);
    SetScrollSizes(mapMode, {capX, capY}, page, line);
    TotalExtent = {tx, ty};
    RestoreScrollAnchor();
    viewport()->setUpdatesEnabled(true);
    m_bSizing = false;
    Invalidate(true);
}

void CDrawView::SetScrollSizes(int mapMode, CSize total, CSize page, CSize line)
{
    m_nMapMode = mapMode;
    m_screenDC.SetMapMode(mapMode);
    m_totalLog = total;
    m_totalDev = total;
    m_screenDC.LPtoDP(&m_totalDev);
    m_pageDev = page;
    m_screenDC.LPtoDP(&m_pageDev);
    m_lineDev = line;
    m_screenDC.LPtoDP(&m_lineDev);
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    UpdateBars();
}

void CDrawView::UpdateBars()
{
    const bool was = m_bSettingScroll;
    m_bSettingScroll = true;
    const QSize vp = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int maxX = m_nMapMode ? std::max(0, m_totalDev.cx - vp.width()) : 0;
    const int maxY = m_nMapMode ? std::max(0, m_totalDev.cy - vp.height()) : 0;
    h->setPageStep(std::max(1, m_pageDev.cx));
    h->setSingleStep(std::max(1, m_lineDev.cx));
    v->setPageStep(std::max(1, m_pageDev.cy));
    v->setSingleStep(std::max(1, m_lineDev.cy));
    h->setRange(0, maxX);
    v->setRange(0, maxY);
    m_bSettingScroll = was;
}

// ---- Scrolling ----

void CDrawView::ScrollToDevicePosition(CPoint device)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int x = std::clamp(device.x, 0, h->maximum());
    const int y = std::clamp(device.y, 0, v->maximum());
    if (x == h->value() && y == v->value())
        return;
    const bool was = m_bSettingScroll;
    m_bSettingScroll = true;
    h->setValue(x);
    v->setValue(y);
    m_bSettingScroll = was;
    Invalidate();
}

void CDrawView::ScrollToPosition(CPoint logical)
{
    CPoint p = logical;
    ScreenLPtoDP(&p, 1);
    ScrollToDevicePosition(p);
}

void CDrawView::ScrollToLogical(int x, int y)
{
    const CPoint oldOffset = LargeExtentOffset;
    const bool yUp = m_nMapMode != MM_TEXT && m_nMapMode != 0;
    CPoint c{viewport()->width() / 2, viewport()->height() / 2};
    if (m_nMapMode != MM_TEXT)
        ScreenDPtoLP(&c, 1);
    int64_t ty = y;
    if (yUp) {
        // Count y downward from the top, as the scroll position does.
        c.y = -c.y;
        ty = -ty;
    }
    int posX, offX, posY, offY;
    CentreAxis(LargeExtentH, x, c.x, TotalExtent.cx, posX, offX);
    CentreAxis(LargeExtentV, ty, c.y, TotalExtent.cy, posY, offY);
    if (yUp) {
        posY = ClampToInt(-static_cast<int64_t>(posY));
        offY = ClampToInt(-static_cast<int64_t>(offY));
    }
    LargeExtentOffset = {offX, offY};
    ScrollToPosition({posX, posY});
    if (!(LargeExtentOffset == oldOffset))
        Invalidate(); // every logical coordinate moved: repaint the whole window
    UpdateScrollAnchor();
}

void CDrawView::PanByPixels(int dx, int dy)
{
    const CPoint centre = GetLogicalClientCentre();
    CPoint d{dx, dy};
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0)
        ScreenDPtoLP(&d, 1);
    ScrollToLogical(centre.x - d.x, centre.y - d.y);
}

void CDrawView::UpdateScrollAnchor()
{
    const CPoint c = GetLogicalClientCentre();
    ScrollAnchor = {c.x, c.y, TotalExtent.cx, TotalExtent.cy};
}

void CDrawView::RestoreScrollAnchor()
{
    // The anchor keeps its place in the world when the extent changes (a zoom).
    if (ScrollAnchor.cx != 0)
        ScrollAnchor.x = MulDiv(ScrollAnchor.x, TotalExtent.cx, ScrollAnchor.cx);
    if (ScrollAnchor.cy != 0)
        ScrollAnchor.y = MulDiv(ScrollAnchor.y, TotalExtent.cy, ScrollAnchor.cy);
    ScrollToLogical(ScrollAnchor.x, ScrollAnchor.y);
}

// ---- Scroll bar requests ----

void CDrawView::OnScrollBarAction(bool horizontal, int action)
{
    unsigned code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // The bar has already moved its slider; the request is carried out by the handler instead.
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int pos = bar->sliderPosition();
    bar->setSliderPosition(bar->value());
    if (horizontal)
        OnHScroll(code, pos);
    else
        OnVScroll(code, pos);
}

namespace {

// Where a scroll-bar request takes the position cur of one axis, given that axis's line and page
// steps and its largest position.
int ScrollTarget(unsigned code, int pos, int cur, int line, int page, int maximum)
{
    switch (code) {
    case SB_LINEUP: return cur - line;
    case SB_LINEDOWN: return cur + line;
    case SB_PAGEUP: return cur - page;
    case SB_PAGEDOWN: return cur + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return maximum;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return pos;
    default: return cur;
    }
}

} // namespace

void CDrawView::OnHScroll(unsigned code, int pos)
{
    LargeExtentStep(true, code);
    const CPoint cur = GetDeviceScrollPosition();
    const int x = ScrollTarget(code, pos, cur.x, m_lineDev.cx, m_pageDev.cx, horizontalScrollBar()->maximum());
    ScrollToDevicePosition({x, cur.y});
    UpdateScrollAnchor();
}

void CDrawView::OnVScroll(unsigned code, int pos)
{
    LargeExtentStep(false, code);
    const CPoint cur = GetDeviceScrollPosition();
    const int y = ScrollTarget(code, pos, cur.y, m_lineDev.cy, m_pageDev.cy, verticalScrollBar()->maximum());
    ScrollToDevicePosition({cur.x, y});
    UpdateScrollAnchor();
}

void CDrawView::LargeExtentStep(bool horizontal, unsigned code)
{
    if (!(horizontal ? LargeExtentH : LargeExtentV) || code == SB_ENDSCROLL)
        return;
    if (!ScrollHistoryPushed) {
        ScrollHistoryPushed = 1;
        PushZoomHistory();
    }
    // Everything counted in logical units from the top or left of the capped range.
    int stepDev = 0;
    if (code == SB_LINEUP || code == SB_LINEDOWN)
        stepDev = horizontal ? m_lineDev.cx : m_lineDev.cy;
    else if (code == SB_PAGEUP || code == SB_PAGEDOWN)
        stepDev = horizontal ? m_pageDev.cx : m_pageDev.cy;
    const CPoint devPos = GetDeviceScrollPosition();
    CSize step{stepDev, stepDev};
    CSize position{devPos.x, devPos.y};
    CSize client{viewport()->width(), viewport()->height()};
    ScreenDPtoLP(&step);
    ScreenDPtoLP(&position);
    ScreenDPtoLP(&client);
    const int s = horizontal ? step.cx : step.cy;
    const int p = horizontal ? position.cx : position.cy;
    const int clientLog = horizontal ? client.cx : client.cy;
    const int total = horizontal ? TotalExtent.cx : TotalExtent.cy;
    int offset = horizontal ? LargeExtentOffset.x : -LargeExtentOffset.y;

    // At an end of the range only a request toward that end moves the offset: a request the
    // other way is an ordinary scroll.
    const bool towardStart = code == SB_LINEUP || code == SB_PAGEUP;
    const bool towardEnd = code == SB_LINEDOWN || code == SB_PAGEDOWN;
    const int devicePos = horizontal ? devPos.x : devPos.y;
    if (devicePos == 0) {
        if (!towardStart)
            return;
        offset -= s;
        if (offset < 0) {
            offset = 0;
            MessageBeep(MB_ICONEXCLAMATION);
        }
    } else if (p >= kMaxExtent - PixelLogicalSize - clientLog) {
        if (!towardEnd)
            return;
        offset += s;
        if (offset > total - kMaxExtent) {
            offset = total - kMaxExtent;
            MessageBeep(MB_ICONEXCLAMATION);
        }
    } else {
        return;
    }
    if (horizontal)
        LargeExtentOffset.x = offset;
    else
        LargeExtentOffset.y = -offset;
    Invalidate();
}
