// Compiled on its own (outside the folder's batch), so that the clipping library's header stays out
// of the sources that include Boost.Geometry.
#include "GridGrowth.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace nest {

std::vector<COutline> GrowOnGrid(const COutline& outline, double margin, double mitreLimit)
{
    if (!(margin > 0) || outline.size() < 3)
        return {};
    ClipperLib::Path path;
    for (const SPoint& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e8 || std::fabs(p.y) > 1e8)
            return {};
        const ClipperLib::IntPoint q(static_cast<ClipperLib::cInt>(std::llround(p.x * kGrowthGridScale)),
                                     static_cast<ClipperLib::cInt>(std::llround(p.y * kGrowthGridScale)));
        if (path.empty() || !(path.back() == q))
            path.push_back(q);
    }
    while (path.size() > 1 && path.front() == path.back())
        path.pop_back();
    if (path.size() < 3)
        return {};
    // Each corner put on the grid moves by at most 0.71 steps, and each corner of the widening as
    // well: two steps more than asked keep every point within `margin` of the outline inside.
    const double delta = std::ceil(margin * kGrowthGridScale) + 2;
    std::vector<COutline> best;
    // Should the outer contour touch itself where two of its stretches just meet (a slit whose walls
    // lie twice the margin apart), a few steps more growth joins them.
    for (const double more : {0.0, 4.0, 16.0}) {
        ClipperLib::ClipperOffset offset(mitreLimit);
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths band;
        offset.Execute(band, delta + more);
        ClipperLib::Clipper clipper;
        clipper.StrictlySimple(true);
        clipper.AddPaths(band, ClipperLib::ptSubject, true);
        ClipperLib::PolyTree tree;
        if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
            continue;
        std::vector<COutline> outer;
        for (const ClipperLib::PolyNode* node : tree.Childs) {
            if (node->IsHole() || node->Contour.size() < 3)
                continue;
            ClipperLib::Path contour = node->Contour;
            if (!ClipperLib::Orientation(contour))
                ClipperLib::ReversePath(contour);
            COutline o;
            o.reserve(contour.size());
            for (const ClipperLib::IntPoint& q : contour)
                o.push_back({static_cast<double>(q.X) / kGrowthGridScale, static_cast<double>(q.Y) / kGrowthGridScale});
            outer.push_back(std::move(o));
        }
        if (!outer.empty() && (best.empty() || outer.size() < best.size()))
            best = std::move(outer);
        if (best.size() == 1)
            break;
    }
    return best;
}

} // namespace nest
