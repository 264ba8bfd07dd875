#include "view/PrintPages.h"

#include <algorithm>
#include <cmath>

PrintPageLayout LayOutPrintPages(float w, float h, int pageWidth, int pageHeight, float scale, bool oneSheet)
{
    PrintPageLayout out;
    const float hs = static_cast<float>(pageWidth), vs = static_cast<float>(pageHeight);
    if (oneSheet) {
        // A drawing without width or height fits at any scale along that axis.
        float fit = 1.0f;
        if (w > 0.0f)
            fit = std::min(fit, hs / w);
        if (h > 0.0f)
            fit = std::min(fit, vs / h);
        scale = fit;
    } else {
        const float kept[] = {0.23f, 0.196f, 0.158f};
        if (std::none_of(std::begin(kept), std::end(kept), [&](float s) { return std::fabs(scale - s) < 0.001f; }))
            scale = 0.196f;
    }
    out.scale = scale;
    if (pageWidth <= 0 || pageHeight <= 0)
        return out;
    out.across = static_cast<int>(std::trunc((w * scale - 1.0f) / hs + 1.0f));
    out.down = static_cast<int>(std::trunc((h * scale - 1.0f) / vs + 1.0f));
    if (out.across <= 0 || out.down <= 0) {
        out.across = std::max(out.across, 0);
        out.down = std::max(out.down, 0);
        return out;
    }
    out.pageCount = out.across * out.down + (out.down >= 2 ? 1 : 0);
    return out;
}

std::vector<PageMapCell> PageMapCells(int across, int down)
{
    std::vector<PageMapCell> cells;
    for (int i = 1; i <= down; ++i)
        for (int j = 1; j <= across; ++j)
            cells.push_back({(down - i) * across + j, 150 + (j - 1) * 100, -150 - (i - 1) * 100});
    return cells;
}
