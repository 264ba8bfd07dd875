// CDeviceMap: a model point to its logical point (the view's transform, as ModelToLogical finds
// it) and its device pixel (the device context's mapping, as CDC::LPtoDP finds it) in one step,
// with the very arithmetic of the two, so that the pixels drawn are the same bit for bit. The
// painter converts every point of the curves, arcs and lines it sets into an image this way.
#pragma once

#include "DC.h"
#include "Numeric.h"

#include <cstdint>

class CDeviceMap {
public:
    CDeviceMap(float scale, CPoint origin, CPoint offset, const CDC& dc)
        : m_ox(static_cast<float>(origin.x)), m_oy(static_cast<float>(origin.y)), m_scale(scale),
          m_dx(static_cast<float>(offset.x)), m_dy(static_cast<float>(offset.y)),
          m_loMetric(dc.GetMapMode() == MM_LOMETRIC), m_windowX(dc.GetWindowOrg().x),
          m_windowY(dc.GetWindowOrg().y), m_viewportX(dc.GetViewportOrg().x), m_viewportY(dc.GetViewportOrg().y),
          m_dpiX(dc.GetResolutionX()), m_dpiY(dc.GetResolutionY())
    {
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
        if (v > -2147483648.0f && v < 2147483648.0f) [[likely]]
            return static_cast<int>(v);
        return TruncToInt(v);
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
};
