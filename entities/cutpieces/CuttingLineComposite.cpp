#include "cutpieces/CuttingLineComposite.h"

#include "Deliverable.h"
#include "Numeric.h"

void CCuttingLineComposite::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                              std::vector<int>& weights, float originX, float originY, float sx,
                                              float sy)
{
    // As the line base: the library's build outputs no polyline.
    if (CurrentDeliverable() == Deliverable::Gradlib)
        return;
    const float fx = sx * 10.0f;
    const float fy = sy == -1.0f ? fx : sy * 10.0f;
    auto map = [&](float x, float y) { return CPoint{TruncToInt((x - originX) * fx), TruncToInt((y - originY) * fy)}; };
    std::vector<CPoint> kept;
    // Every point, a step that maps to no move left out.
    auto add = [&](CPoint p) {
        if (kept.empty() || kept.back().x != p.x || kept.back().y != p.y)
            kept.push_back(p);
    };
    auto flush = [&]() {
        if (kept.size() >= 2) {
            records.push_back({static_cast<int>(kept.size()), 0});
            records.insert(records.end(), kept.begin(), kept.end());
            colours.push_back(m_crColor);
            weights.push_back(m_nLineWeight);
        }
        kept.clear();
    };
    bool joined = false;
    float lastX = 0.0f, lastY = 0.0f;
    for (CDrawObj* step : m_children) {
        if (!step || (step->m_dwState & DOS_HIDDEN) || step->GetPointCount() < 2)
            continue;
        const int last = step->GetPointCount() - 1;
        const float x0 = step->GetPointX(0), y0 = step->GetPointY(0);
        if (!joined || x0 != lastX || y0 != lastY) {
            flush();
            add(map(x0, y0));
        }
        lastX = step->GetPointX(last);
        lastY = step->GetPointY(last);
        add(map(lastX, lastY));
        joined = true;
    }
    flush();
}
