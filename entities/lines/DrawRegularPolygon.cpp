#include "lines/DrawRegularPolygon.h"

#include "base/BaseHelpers.h"
#include "lines/DrawLine.h"

#include <cmath>

bool CDrawRegularPolygon::Vertices(float cx, float cy, float size, int sizeMode, int sideCount, float startAngle,
                                   std::vector<FloatPoint>& out)
{
    if (sideCount < 3)
        return false;
    const float h = kPi / static_cast<float>(sideCount);
    float radius = size;
    if (sizeMode == 1)
        radius = size / std::cos(h);
    else if (sizeMode == 2)
        radius = size / (2.0f * std::sin(h));
    // Also refuses a radius that is not a number.
    if (!(radius >= 1.0f) || !std::isfinite(radius))
        return false;
    out.clear();
    out.reserve(static_cast<size_t>(sideCount) + 1);
    for (int i = 0; i <= sideCount; ++i) {
        const float a = startAngle - 2.0f * static_cast<float>(i) * h;
        out.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    out.back() = out.front();
    return true;
}

CDrawRegularPolygon::CDrawRegularPolygon(float cx, float cy, float size, int sizeMode, int sideCount,
                                         float startAngle)
{
    std::vector<FloatPoint> v;
    if (!Vertices(cx, cy, size, sizeMode, sideCount, startAngle, v))
        return;
    // The sides are placed directly: they are known to follow one another.
    for (size_t i = 1; i < v.size(); ++i)
        m_children.push_back(new CDrawLine(v[i - 1].x, v[i - 1].y, v[i].x, v[i].y));
    m_dwState |= DOS_VALID;
}

CDrawRegularPolygon::~CDrawRegularPolygon() = default;

bool CDrawRegularPolygon::Rebuild(float cx, float cy, float size, int sizeMode, int sideCount, float startAngle)
{
    std::vector<FloatPoint> v;
    if (!Vertices(cx, cy, size, sizeMode, sideCount, startAngle, v)) {
        m_dwState &= ~static_cast<uint32_t>(DOS_VALID);
        return false;
    }
    m_dwState |= DOS_VALID;
    if (GetChildCount() != sideCount) {
        RemoveAllPoints();
        for (int i = 0; i < sideCount; ++i)
            m_children.push_back(new CDrawLine);
    }
    for (int i = 1; i <= sideCount; ++i) {
        auto* side = dynamic_cast<CDrawLine*>(GetChild(i - 1));
        if (side != nullptr)
            side->SetLine(v[static_cast<size_t>(i) - 1].x, v[static_cast<size_t>(i) - 1].y, v[static_cast<size_t>(i)].x,
                          v[static_cast<size_t>(i)].y);
    }
    return true;
}
