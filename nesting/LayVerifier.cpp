#include "LayVerifier.h"

#include "BoostGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace nest {

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint, false>;
using BgMultiPolygon = bg::model::multi_polygon<BgPolygon>;

namespace {

// The thickest rounding sliver between touching copies, as a share of their extent: the engine's own
// lays of every bundled instance leave at most about 3e-8.
constexpr double kSliver = 1e-7;

double Extent(const bg::model::box<BgPoint>& box)
{
    return std::max(box.max_corner().x() - box.min_corner().x(), box.max_corner().y() - box.min_corner().y());
}

// Whether `angle` is `listed` turned by whole turns (both as laid and as listed, e.g. -90 and 270).
bool SameTurn(double angle, double listed)
{
    double d = std::fmod(angle - listed, 360.0);
    if (d < 0)
        d += 360.0;
    return d < 1e-9 || d > 360.0 - 1e-9;
}

// The copy's outline where the lay says it lies, figured here with Boost.Geometry's matrix transform
// rather than the engine's own: mirrored (x -> -x) when flipped, turned counter-clockwise by the
// angle about the outline's origin, then moved by the position. The engine turns quarter turns
// exactly; the rounding of cos(90 degrees) here moves a point by far less than the tolerances below.
// A piece with an outline for each turn lies as that turn's outline says, only moved: what lies on
// the fabric, not the piece's outline turned.
BgPolygon PlacedPolygon(const CNestItem& item, const CPlacement& p)
{
    if (!item.m_turnOutlines.empty()) {
        BgPolygon placed;
        for (size_t k = 0; k < item.m_angles.size() && k < item.m_turnOutlines.size(); ++k)
            if (SameTurn(p.m_angle, item.m_angles[k])) {
                for (const SPoint& q : item.m_turnOutlines[k])
                    bg::append(placed.outer(), BgPoint(q.x + p.m_x, q.y + p.m_y));
                break;
            }
        return placed;
    }
    const double radians = p.m_angle * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians), m = p.m_flipped ? -1.0 : 1.0;
    const bg::strategy::transform::matrix_transformer<double, 2, 2> place(c * m, -s, p.m_x, s * m, c, p.m_y, 0.0,
                                                                          0.0, 1.0);
    BgPolygon local, placed;
    for (const SPoint& q : item.m_outline)
        bg::append(local.outer(), BgPoint(q.x, q.y));
    bg::transform(local, placed, place);
    return placed;
}

} // namespace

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
    for (const CPlacement& p : lay.m_placements) {
        ++laid[p.m_item];
        const auto item = byId.find(p.m_item);
        if (item == byId.end())
            continue;
        bool listed = false;
        for (double a : item->second->m_angles)
            listed = listed || SameTurn(p.m_angle, a);
        if (!listed)
            faults.push_back("piece " + std::to_string(p.m_item) + " is laid at a turn it does not allow (" +
                             NumberText(p.m_angle) + " degrees)");
        if (p.m_flipped && !item->second->m_flippable)
            faults.push_back("piece " + std::to_string(p.m_item) + " is laid mirrored but may not be");
    }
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
        BgPolygon poly = PlacedPolygon(*byId[p.m_item], p);
        bool outside = false;
        for (const BgPoint& q : poly.outer()) {
            length = std::max(length, q.x());
            outside = outside || q.x() < -tol || q.y() < -tol || q.y() > width + tol;
        }
        if (outside)
            faults.push_back("copy " + std::to_string(i) + " (piece " + std::to_string(p.m_item) +
                             ") lies outside the fabric");
        bg::correct(poly);
        area += bg::area(poly);
        boxes.push_back(bg::return_envelope<bg::model::box<BgPoint>>(poly));
        polygons.push_back(std::move(poly));
    }
    // Fixed copies lie where the instance says; they may reach past the edges and overlap each other,
    // but no laid copy may overlap one or come closer than the gap.
    std::vector<BgPolygon> fixedPolygons;
    std::vector<bg::model::box<BgPoint>> fixedBoxes;
    for (const CFixedCopy& fixed : instance.m_fixed) {
        BgPolygon poly;
        for (const SPoint& q : fixed.m_outline) {
            bg::append(poly.outer(), BgPoint(q.x, q.y));
            length = std::max(length, q.x);
        }
        bg::correct(poly);
        area += bg::area(poly);
        fixedBoxes.push_back(bg::return_envelope<bg::model::box<BgPoint>>(poly));
        fixedPolygons.push_back(std::move(poly));
    }
    auto checkPair = [&](const BgPolygon& pa, const bg::model::box<BgPoint>& boxA, const BgPolygon& pb,
                         const bg::model::box<BgPoint>& boxB, const std::string& names) {
        bg::model::box<BgPoint> ea = boxA;
        bg::expand(ea, BgPoint(ea.min_corner().x() - gap, ea.min_corner().y() - gap));
        bg::expand(ea, BgPoint(ea.max_corner().x() + gap, ea.max_corner().y() + gap));
        if (!bg::intersects(ea, boxB))
            return;
        // Two copies overlap when their common part is more than a sliver of rounding: some piece
        // of it must be thicker (twice its area over its perimeter, the inscribed circle's diameter
        // for a triangle) than kSliver of the larger copy's extent. The intersection matrix alone
        // cannot decide it: it misses pokes a millionth deep and takes outlines touching along a
        // slanted edge for overlapping, and the intersection itself rounds its corners to about a
        // millionth of the outlines' size.
        bool overlap = false;
        if (bg::intersects(pa, pb)) {
            BgMultiPolygon common;
            bg::intersection(pa, pb, common);
            const double extent = std::max({Extent(boxA), Extent(boxB)});
            for (const BgPolygon& part : common) {
                const double perimeter = bg::perimeter(part);
                const double thickness = perimeter > 0 ? 2 * bg::area(part) / perimeter : 0.0;
                overlap = overlap || thickness > kSliver * extent;
            }
            if (overlap && overlapTolerance > 0)
                overlap = bg::area(common) > overlapTolerance * std::min(bg::area(pa), bg::area(pb));
        }
        if (overlap)
            faults.push_back(names + " overlap");
        else if (gap > 0 && bg::distance(pa, pb) < gap * (1 - 1e-6))
            faults.push_back(names + " are closer than the gap");
    };
    for (size_t a = 0; a < polygons.size(); ++a) {
        for (size_t b = a + 1; b < polygons.size(); ++b)
            checkPair(polygons[a], boxes[a], polygons[b], boxes[b],
                      "copies " + std::to_string(a) + " and " + std::to_string(b));
        for (size_t f = 0; f < fixedPolygons.size(); ++f)
            checkPair(polygons[a], boxes[a], fixedPolygons[f], fixedBoxes[f],
                      "copy " + std::to_string(a) + " and fixed copy " + std::to_string(instance.m_fixed[f].m_id));
    }
    if (std::fabs(length - lay.m_usedLength) > tol)
        faults.push_back("the used length is reported as " + NumberText(lay.m_usedLength) + " but is " +
                         NumberText(length));
    const double utilisation = length > 0 ? area / (width * length) : 0.0;
    if (lay.m_utilisation > utilisation + 1e-9)
        faults.push_back("the utilisation is reported better than it is");
    return faults;
}

} // namespace nest
