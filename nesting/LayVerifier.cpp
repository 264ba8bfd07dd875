#include "LayVerifier.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <cmath>
#include <map>

namespace nest {

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint, false>;
using BgMultiPolygon = bg::model::multi_polygon<BgPolygon>;

std::vector<std::string> CLayVerifier::Check(const CNestInstance& instance, const CLayResult& lay, double gap,
                                             double overlapTolerance)
{
    std::vector<std::string> faults;
    std::map<int, const CNestItem*> byId;
    long copies = 0;
    for (const CNestItem& item : instance.m_items) {
        byId[item.m_id] = &item;
        copies += item.m_demand;
    }
    std::map<int, int> laid;
    for (const CPlacement& p : lay.m_placements)
        ++laid[p.m_item];
    for (int id : lay.m_unplacedItems)
        ++laid[id];
    for (const auto& [id, count] : laid)
        if (!byId.count(id) || count > byId[id]->m_demand)
            faults.push_back("piece " + std::to_string(id) + " is laid more often than asked");
    if (static_cast<long>(lay.m_placements.size() + lay.m_unplacedItems.size()) != copies)
        faults.push_back("placed and unplaced copies do not add up to the quantity asked");
    if (lay.m_placed != static_cast<int>(lay.m_placements.size()) ||
        lay.m_unplaced != static_cast<int>(lay.m_unplacedItems.size()))
        faults.push_back("the placed or unplaced count is wrong");
    if (!faults.empty())
        return faults;

    const double width = instance.m_stripWidth;
    const double tol = 1e-9 * std::max(width, lay.m_usedLength);
    std::vector<BgPolygon> polygons;
    std::vector<bg::model::box<BgPoint>> boxes;
    double area = 0.0, length = 0.0;
    for (size_t i = 0; i < lay.m_placements.size(); ++i) {
        const CPlacement& p = lay.m_placements[i];
        const COutline outline = PlacedOutline(*byId[p.m_item], p);
        BgPolygon poly;
        for (const SPoint& q : outline) {
            bg::append(poly.outer(), BgPoint(q.x, q.y));
            length = std::max(length, q.x);
            if (q.x < -tol || q.y < -tol || q.y > width + tol)
                faults.push_back("copy " + std::to_string(i) + " (piece " + std::to_string(p.m_item) +
                                 ") lies outside the fabric");
        }
        bg::correct(poly);
        area += bg::area(poly);
        boxes.push_back(bg::return_envelope<bg::model::box<BgPoint>>(poly));
        polygons.push_back(std::move(poly));
    }
    for (size_t a = 0; a < polygons.size(); ++a)
        for (size_t b = a + 1; b < polygons.size(); ++b) {
            bg::model::box<BgPoint> ea = boxes[a];
            bg::expand(ea, BgPoint(ea.min_corner().x() - gap, ea.min_corner().y() - gap));
            bg::expand(ea, BgPoint(ea.max_corner().x() + gap, ea.max_corner().y() + gap));
            if (!bg::intersects(ea, boxes[b]))
                continue;
            // Outlines that share no point cannot overlap; asked first, because on thin pieces the
            // intersection itself can return a sliver of rounding between outlines that are apart.
            double overlap = 0.0;
            if (bg::intersects(polygons[a], polygons[b])) {
                BgMultiPolygon common;
                bg::intersection(polygons[a], polygons[b], common);
                overlap = bg::area(common);
            }
            const double smaller = std::min(bg::area(polygons[a]), bg::area(polygons[b]));
            if (overlap > overlapTolerance * smaller) {
                faults.push_back("copies " + std::to_string(a) + " and " + std::to_string(b) + " overlap (area " +
                                 std::to_string(overlap) + ")");
            } else if (gap > 0 && bg::distance(polygons[a], polygons[b]) < gap * (1 - 1e-6)) {
                faults.push_back("copies " + std::to_string(a) + " and " + std::to_string(b) +
                                 " are closer than the gap");
            }
        }
    if (std::fabs(length - lay.m_usedLength) > tol)
        faults.push_back("the used length is reported as " + std::to_string(lay.m_usedLength) + " but is " +
                         std::to_string(length));
    const double utilisation = length > 0 ? area / (width * length) : 0.0;
    if (lay.m_utilisation > utilisation + 1e-9)
        faults.push_back("the utilisation is reported better than it is");
    return faults;
}

} // namespace nest
