// The engine's outlines as Boost.Geometry polygons, for the few jobs done with it: checking an outline,
// growing it, its convex hull and the outline of a pair. The independent overlap check keeps its own
// conversions, so that it shares nothing with the engine.
#pragma once

#include "NestGeometry.h"

#include "BoostGeometry.h"

namespace nest {

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint, false>; // counter-clockwise, closed
using BgMultiPolygon = bg::model::multi_polygon<BgPolygon>;

// The outline moved by `shift`, closed and oriented as the polygon type wants.
inline BgPolygon ToBgPolygon(const COutline& outline, SPoint shift = {})
{
    BgPolygon poly;
    for (const SPoint& p : outline)
        bg::append(poly.outer(), BgPoint(p.x + shift.x, p.y + shift.y));
    bg::append(poly.outer(), BgPoint(outline.front().x + shift.x, outline.front().y + shift.y));
    bg::correct(poly);
    return poly;
}

// A ring as an outline (without the repeated closing point).
template <typename Ring> COutline FromBgRing(const Ring& ring)
{
    COutline result;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        result.push_back({ring[i].x(), ring[i].y()});
    return result;
}

// Corners whose mitre would reach farther than this many times the margin from the corner are cut.
constexpr double kMitreLimit = 4.0;

// The polygon grown outwards by `margin` with mitred corners (the mitred offset contains the round one).
inline BgMultiPolygon GrowMitred(const BgPolygon& poly, double margin)
{
    BgMultiPolygon grown;
    bg::buffer(poly, grown, bg::strategy::buffer::distance_symmetric<double>(margin),
               bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_miter(kMitreLimit),
               bg::strategy::buffer::end_flat(), bg::strategy::buffer::point_square());
    return grown;
}

} // namespace nest
