// CDeviceMap: a model point to its logical point (the view's transform, as ModelToLogical finds
// it) and its device pixel (the device context's mapping, as CDC::LPtoDP finds it) in one step,
// with the very arithmetic of the two, so that the pixels drawn are the same bit for bit. The
// painter converts every point of the curves, arcs and lines it sets into an image this way.
#pragma once

#include "DC.h"
#include "Numeric.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <vector>

// The device pixels of a run of logical units on each axis in the 0.1 mm mapping, found once by
// the mapping's own arithmetic for a context's window origin, viewport origin and resolution:
// looked up for the points that a repaint of a window's size meets, found for any other.
struct CDeviceTables {
    // What the tables were found for.
    int64_t windowX = 0, windowY = 0, viewportX = 0, viewportY = 0, dpiX = 0, dpiY = 0;
    bool found = false;
    // The device pixel of logical x0 + i is x[i], of y0 + i is y[i].
    int64_t x0 = 0, y0 = 0;
    std::vector<int> x, y;
};

class CDeviceMap {
public:
    CDeviceMap(float scale, CPoint origin, CPoint offset, const CDC& dc, const CDeviceTables* tables = nullptr)
        : m_ox(static_cast<float>(origin.x)), m_oy(static_cast<float>(origin.y)), m_scale(scale),
          m_dx(static_cast<float>(offset.x)), m_dy(static_cast<float>(offset.y)),
          m_loMetric(dc.GetMapMode() == MM_LOMETRIC), m_windowX(dc.GetWindowOrg().x),
          m_windowY(dc.GetWindowOrg().y), m_viewportX(dc.GetViewportOrg().x), m_viewportY(dc.GetViewportOrg().y),
          m_dpiX(dc.GetResolutionX()), m_dpiY(dc.GetResolutionY())
    {
        if (tables && m_loMetric && tables->found && tables->windowX == m_windowX && tables->windowY == m_windowY &&
            tables->viewportX == m_viewportX && tables->viewportY == m_viewportY && tables->dpiX == m_dpiX &&
            tables->dpiY == m_dpiY) {
            m_tableX = tables->x.data();
            m_tableY = tables->y.data();
            m_x0 = tables->x0;
            m_y0 = tables->y0;
            m_sizeX = tables->x.size();
            m_sizeY = tables->y.size();
        }
    }

    // The tables for dc's mapping, found again when it differs from theirs: for the logical
    // units of about the device's points from -margin to size + margin on each axis.
    static void Prepare(CDeviceTables& tables, const CDC& dc, int width, int height, int margin)
    {
        const CDeviceMap map(1.0f, {0, 0}, {0, 0}, dc);
        if (!map.m_loMetric || map.m_dpiX <= 0 || map.m_dpiY <= 0 || width <= 0 || height <= 0)
            return;
        if (tables.found && tables.windowX == map.m_windowX && tables.windowY == map.m_windowY &&
            tables.viewportX == map.m_viewportX && tables.viewportY == map.m_viewportY && tables.dpiX == map.m_dpiX &&
            tables.dpiY == map.m_dpiY)
            return;
        tables.found = false;
        // Logical units of the device run, a little wider than it (each way of rounding).
        auto run = [&](int64_t window, int64_t viewport, int64_t dpi, int64_t size, bool down, int64_t& first,
                       std::vector<int>& out) {
            const int64_t d0 = -margin - viewport, d1 = size + margin - viewport;
            int64_t a = d0 * 254 / dpi, b = d1 * 254 / dpi;
            if (down) {
                a = -a;
                b = -b;
            }
            const int64_t lo = std::min(a, b) - 2 + window, hi = std::max(a, b) + 2 + window;
            if (hi - lo > (1 << 20))
                return false;
            first = lo;
            out.resize(static_cast<size_t>(hi - lo + 1));
            for (int64_t l = lo; l <= hi; ++l) {
                const CPoint p = map.Compute({down ? 0 : static_cast<int>(l), down ? static_cast<int>(l) : 0});
                out[static_cast<size_t>(l - lo)] = down ? p.y : p.x;
            }
            return true;
        };
        if (!run(map.m_windowX, map.m_viewportX, map.m_dpiX, width, false, tables.x0, tables.x) ||
            !run(map.m_windowY, map.m_viewportY, map.m_dpiY, height, true, tables.y0, tables.y))
            return;
        tables.windowX = map.m_windowX;
        tables.windowY = map.m_windowY;
        tables.viewportX = map.m_viewportX;
        tables.viewportY = map.m_viewportY;
        tables.dpiX = map.m_dpiX;
        tables.dpiY = map.m_dpiY;
        tables.found = true;
    }

    [[gnu::always_inline]] void Map(float x, float y, CPoint& logical, CPoint& device) const
    {
        const float vx = (x + m_ox) * m_scale;
        const float vy = (y + m_oy) * m_scale;
        logical = {Trunc(vx - m_dx), Trunc(vy - m_dy)};
        device = ToDevice(logical);
    }

    [[gnu::always_inline]] CPoint ToDevice(CPoint logical) const
    {
        if (m_tableX) {
            const uint64_t ix = static_cast<uint64_t>(static_cast<int64_t>(logical.x) - m_x0);
            const uint64_t iy = static_cast<uint64_t>(static_cast<int64_t>(logical.y) - m_y0);
            if (ix < m_sizeX && iy < m_sizeY) [[likely]]
                return {m_tableX[ix], m_tableY[iy]};
        }
        return Compute(logical);
    }

    CPoint Compute(CPoint logical) const
    {
        const int64_t lx = static_cast<int64_t>(logical.x) - m_windowX;
        const int64_t ly = static_cast<int64_t>(logical.y) - m_windowY;
        if (!m_loMetric)
            return {::ClampToInt(lx + m_viewportX), ::ClampToInt(ly + m_viewportY)};
        return {::ClampToInt(RoundDiv254(lx * m_dpiX) + m_viewportX),
                ::ClampToInt(m_viewportY - RoundDiv254(ly * m_dpiY))};
    }

private:
    // TruncToInt of a float: within the int range the plain conversion.
    static int Trunc(float v)
    {
#if defined(__SSE__)
        // The processor's truncation gives the one value 0x80000000 for anything beyond the int
        // range (and NaN): only that value needs TruncToInt's clamping.
        const int i = _mm_cvtt_ss2si(_mm_set_ss(v));
        if (i != INT_MIN) [[likely]]
            return i;
        return TruncToInt(v);
#else
        if (v > -2147483648.0f && v < 2147483648.0f) [[likely]]
            return static_cast<int>(v);
        return TruncToInt(v);
#endif
    }
    // a / 254 rounded half away from zero, on the magnitude (0.1 mm to the inch).
    static int64_t RoundDiv254(int64_t a)
    {
        const uint64_t magnitude = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
        const int64_t q = static_cast<int64_t>((magnitude + 127) / 254);
        return a < 0 ? -q : q;
    }

    float m_ox, m_oy, m_scale, m_dx, m_dy;
    bool m_loMetric;
    int64_t m_windowX, m_windowY, m_viewportX, m_viewportY, m_dpiX, m_dpiY;
    const int* m_tableX = nullptr;
    const int* m_tableY = nullptr;
    int64_t m_x0 = 0, m_y0 = 0;
    uint64_t m_sizeX = 0, m_sizeY = 0;
};
