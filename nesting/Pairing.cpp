#include "Pairing.h"

#include "BoostShapes.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace nest {

namespace {

double NormalAngle(double degrees)
{
    double n = std::fmod(degrees, 360.0);
    return n < 0 ? n + 360.0 : n;
}

int FindAttitude(const std::vector<CPieceShape>& shapes, double angle, bool flipped)
{
    const double a = NormalAngle(angle);
    for (int k = 0; k < static_cast<int>(shapes.size()); ++k)
        if (NormalAngle(shapes[k].m_angle) == a && shapes[k].m_flipped == flipped)
            return k;
    return -1;
}

SPoint Turn(SPoint p, double angle, bool flipped)
{
    return TurnOutline({p}, angle, flipped).front();
}

// Whether the piece's attitudes are whole quarter turns that compose into each other (with mirrors
// where allowed), all of them fitting the fabric: then a pair turned any allowed way is two copies
// in allowed attitudes.
bool ClosedAttitudes(const CNestItem& item, const std::vector<CPieceShape>& shapes)
{
    // A pair turned whole turns both its copies: only copies whose outlines are each other's turned.
    if (!item.m_turnOutlines.empty())
        return false;
    std::set<double> angles;
    for (double a : item.m_angles) {
        if (std::fmod(a, 90.0) != 0)
            return false;
        angles.insert(NormalAngle(a));
    }
    if (!angles.count(0.0))
        return false;
    for (double a : angles)
        for (double b : angles)
            if (!angles.count(NormalAngle(a + b)) || !angles.count(NormalAngle(-a)))
                return false;
    return shapes.size() == angles.size() * (item.m_flippable ? 2 : 1);
}

double Cross(SPoint a, SPoint b) { return a.x * b.y - a.y * b.x; }

// How far `moving`, placed at `at`, travels along -d before it first touches `fixed` (INFINITY when
// it passes by): the least distance at which a corner of one meets an edge of the other.
double ContactDistance(const COutline& fixed, const COutline& moving, SPoint at, SPoint d)
{
    double best = INFINITY;
    auto hits = [&](const COutline& corners, SPoint shift, const COutline& edges, SPoint edgeShift, double sign) {
        for (size_t j = 0, m = edges.size(); j < m; ++j) {
            const SPoint a{edges[j].x + edgeShift.x, edges[j].y + edgeShift.y};
            const SPoint b{edges[(j + 1) % m].x + edgeShift.x, edges[(j + 1) % m].y + edgeShift.y};
            const SPoint e{b.x - a.x, b.y - a.y};
            const double den = Cross(d, e);
            if (den == 0)
                continue;
            for (const SPoint& c : corners) {
                const SPoint w{c.x + shift.x - a.x, c.y + shift.y - a.y};
                const double t = sign * Cross(w, e) / den;
                const double u = Cross(w, d) / -den;
                if (t >= 0 && u >= 0 && u <= 1 && t < best)
                    best = t;
            }
        }
    };
    hits(moving, at, fixed, {0, 0}, 1.0);   // corners of the moving outline against the fixed edges
    hits(fixed, {0, 0}, moving, at, -1.0);  // corners of the fixed outline against the moving edges
    return best;
}

// The outline of both copies, each grown by `margin` so that the two, a hair apart, make one piece
// that holds both; a hole the two enclose is covered (nothing else is laid in it). Empty when they do
// not make one piece.
COutline PairOutline(const COutline& a, const COutline& b, SPoint offset, double margin)
{
    BgMultiPolygon both;
    bg::union_(GrowMitred(ToBgPolygon(a), margin), GrowMitred(ToBgPolygon(b, offset), margin), both);
    if (both.size() != 1)
        return {};
    return FromBgRing(both.front().outer());
}

// The best pair of two copies of one piece: the first as drawn, the second in any allowed attitude
// slid against it from many directions; the least box area wins.
bool FindPair(const std::vector<CPieceShape>& shapes, int shapeA, CPairing::SPair& pair)
{
    const CPieceShape& a = shapes[shapeA];
    double bestScore = INFINITY;
    for (int sb = 0; sb < static_cast<int>(shapes.size()); ++sb) {
        const CPieceShape& b = shapes[sb];
        const double reach = std::hypot(a.m_width, a.m_height) / 2 + std::hypot(b.m_width, b.m_height) / 2;
        const double back = 1e-9 * reach;
        auto score = [&](SPoint o) {
            const double w = std::max(a.m_width, o.x + b.m_width) - std::min(0.0, o.x);
            const double h = std::max(a.m_height, o.y + b.m_height) - std::min(0.0, o.y);
            return w * h;
        };
        // B's place when its centre starts `2 reach` out from A's centre along (cos phi, sin phi), `s`
        // off to the side, and slides back until it touches.
        auto slide = [&](double phi, double s, SPoint& o) {
            const SPoint d{std::cos(phi), std::sin(phi)};
            const SPoint start{a.m_width / 2 + 2 * reach * d.x - s * d.y - b.m_width / 2,
                               a.m_height / 2 + 2 * reach * d.y + s * d.x - b.m_height / 2};
            const double t = ContactDistance(a.m_outline, b.m_outline, start, d);
            if (!std::isfinite(t))
                return false;
            o = {start.x - (t - back) * d.x, start.y - (t - back) * d.y};
            return true;
        };
        constexpr int kDirections = CPairing::kDirections, kShifts = CPairing::kShifts;
        double bestPhi = 0, bestS = 0, localBest = INFINITY;
        SPoint bestO;
        auto consider = [&](double phi, double s) {
            SPoint o;
            if (!slide(phi, s, o))
                return;
            const double v = score(o);
            if (v < localBest) {
                localBest = v;
                bestPhi = phi;
                bestS = s;
                bestO = o;
            }
        };
        const double dPhi = 2 * M_PI / kDirections, dS = 2 * reach / kShifts;
        for (int k = 0; k < kDirections; ++k)
            for (int l = 0; l < kShifts; ++l)
                consider(k * dPhi, -reach + (l + 0.5) * dS);
        // Straight above, below or beside A with the boxes' sides in line.
        for (int k = 0; k < 4; ++k) {
            const double phi = k * M_PI / 2;
            const SPoint d{std::cos(phi), std::sin(phi)};
            // Across the slide B's box starts at ca + sgn * s - cb (centres and sizes taken across it).
            const bool alongY = (k % 2) == 1;
            const double ca = alongY ? a.m_width / 2 : a.m_height / 2, cb = alongY ? b.m_width / 2 : b.m_height / 2;
            const double wa = alongY ? a.m_width : a.m_height, wb = alongY ? b.m_width : b.m_height;
            const double sgn = alongY ? -d.y : d.x;
            for (double lo : {0.0, wa - wb, wa, -wb})
                consider(phi, (lo - ca + cb) / sgn);
        }
        for (int round = 1; round <= 4 && std::isfinite(localBest); ++round) {
            const double phi0 = bestPhi, s0 = bestS, fp = dPhi / (1 << round), fs = dS / (1 << round);
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j)
                    consider(phi0 + i * fp, s0 + j * fs);
        }
        if (!(localBest < bestScore) || CLayout::ShapesCollide(a, 0, 0, b, bestO.x, bestO.y))
            continue;
        bestScore = localBest;
        pair.shapeA = shapeA;
        pair.shapeB = sb;
        pair.offset = bestO;
    }
    return std::isfinite(bestScore);
}

} // namespace

CPairing::CPairing(const CNestInstance& instance, const CShapeSet& set, const std::vector<int>& copyItems, double gap,
                   const SPairOptions& options)
    : m_outSet(&set)
{
    m_outFirst.assign(instance.m_items.size(), -1);
    for (int c = static_cast<int>(copyItems.size()) - 1; c >= 0; --c)
        m_outFirst[copyItems[c]] = c;
    if (gap > 0)
        return;
    std::vector<int> copies(instance.m_items.size(), 0);
    for (int item : copyItems)
        ++copies[item];
    double largest = 0.0;
    for (const auto& shapes : set.m_shapes)
        if (!shapes.empty())
            largest = std::max(largest, shapes.front().m_area);
    double work = 0.0;
    for (size_t i = 0; i < instance.m_items.size(); ++i) {
        const std::vector<CPieceShape>& shapes = set.m_shapes[i];
        if (copies[i] < 2 || !ClosedAttitudes(instance.m_items[i], shapes) ||
            shapes.front().m_area < options.minAreaShare * largest)
            continue;
        // Each slide tries every corner of one copy against every edge of the other: detailed outlines
        // are left unpaired once the whole search for pairs would take more than a moment.
        const double points = static_cast<double>(shapes.front().m_outline.size());
        const double cost = 2.0 * points * points * static_cast<double>(shapes.size()) * kSlides;
        if (work + cost > kMaxPairWork)
            continue;
        work += cost;
        SPair pair;
        pair.item = static_cast<int>(i);
        if (!FindPair(shapes, FindAttitude(shapes, 0.0, false), pair))
            continue;
        const CPieceShape& a = shapes[pair.shapeA];
        const CPieceShape& b = shapes[pair.shapeB];
        const SPoint o = pair.offset;
        const double boxArea = (std::max(a.m_width, o.x + b.m_width) - std::min(0.0, o.x)) *
                               (std::max(a.m_height, o.y + b.m_height) - std::min(0.0, o.y));
        pair.fill = 2 * a.m_area / boxArea;
        pair.singleFill = a.m_area / (a.m_width * a.m_height);
        if (pair.fill < options.minGain * pair.singleFill)
            continue;
        const double size = std::max({a.m_width, a.m_height, b.m_width, b.m_height});
        pair.outline = PairOutline(a.m_outline, b.m_outline, o, 1e-7 * size);
        if (pair.outline.size() < 3)
            continue;
        m_pairs.push_back(std::move(pair));
    }

    // The paired instance; a pair that does not fit the fabric in any attitude is dropped.
    for (;;) {
        if (m_pairs.empty())
            return;
        m_instance = CNestInstance{};
        m_instance.m_name = instance.m_name;
        m_instance.m_stripWidth = instance.m_stripWidth;
        m_itemOf.clear();
        m_pairOf.clear();
        size_t next = 0;
        for (size_t i = 0; i < instance.m_items.size(); ++i) {
            if (copies[i] == 0)
                continue;
            CNestItem item = instance.m_items[i];
            int singles = copies[i];
            if (next < m_pairs.size() && m_pairs[next].item == static_cast<int>(i)) {
                CNestItem paired = item;
                paired.m_outline = m_pairs[next].outline;
                paired.m_demand = copies[i] / 2;
                paired.m_id = static_cast<int>(m_instance.m_items.size());
                m_instance.m_items.push_back(std::move(paired));
                m_itemOf.push_back(static_cast<int>(i));
                m_pairOf.push_back(static_cast<int>(next));
                singles = copies[i] % 2;
                ++next;
            }
            if (singles > 0) {
                item.m_demand = singles;
                item.m_id = static_cast<int>(m_instance.m_items.size());
                m_instance.m_items.push_back(std::move(item));
                m_itemOf.push_back(static_cast<int>(i));
                m_pairOf.push_back(-1);
            }
        }
        try {
            m_instance.Validate();
            m_set = CShapeSet::Build(m_instance, 0.0);
        } catch (const CNestError&) {
            m_pairs.clear();
            return;
        }
        std::vector<int> unfit;
        for (size_t j = 0; j < m_instance.m_items.size(); ++j)
            if (m_set.m_shapes[j].empty())
                unfit.push_back(m_pairOf[j]);
        if (unfit.empty())
            break;
        std::vector<SPair> kept;
        for (size_t p = 0; p < m_pairs.size(); ++p)
            if (std::find(unfit.begin(), unfit.end(), static_cast<int>(p)) == unfit.end())
                kept.push_back(std::move(m_pairs[p]));
        if (kept.size() == m_pairs.size()) { // a single copy that fits nowhere: not for the pairs to fix
            m_pairs.clear();
            return;
        }
        m_pairs = std::move(kept);
    }
    m_copyItems.clear();
    for (size_t j = 0; j < m_instance.m_items.size(); ++j)
        for (int k = 0; k < m_instance.m_items[j].m_demand; ++k)
            m_copyItems.push_back(static_cast<int>(j));
}

std::vector<SCopy> CPairing::Expand(const std::vector<SCopy>& copies) const
{
    size_t total = 0;
    for (const SCopy& c : copies)
        total += m_pairOf[c.m_item] < 0 ? 1 : 2;
    std::vector<SCopy> out(total);
    std::vector<int> next = m_outFirst;
    for (const SCopy& c : copies) {
        const int item = m_itemOf[c.m_item];
        const int p = m_pairOf[c.m_item];
        if (p < 0) {
            SCopy single = c;
            single.m_item = item;
            out[next[item]++] = single;
            continue;
        }
        const SPair& pair = m_pairs[p];
        const std::vector<CPieceShape>& shapes = m_outSet->m_shapes[item];
        const CPieceShape& g = m_set.m_shapes[c.m_item][c.m_shape];
        const CPieceShape& b = shapes[pair.shapeB];
        const int shapeA = FindAttitude(shapes, g.m_angle, g.m_flipped);
        const int shapeB =
            FindAttitude(shapes, g.m_angle + (g.m_flipped ? -b.m_angle : b.m_angle), g.m_flipped != b.m_flipped);
        const SPoint originA = shapes[pair.shapeA].m_origin;
        const SPoint toA = Turn(originA, g.m_angle, g.m_flipped);
        const SPoint toB = Turn({b.m_origin.x + pair.offset.x, b.m_origin.y + pair.offset.y}, g.m_angle, g.m_flipped);
        SCopy first = c, second = c;
        first.m_item = second.m_item = item;
        first.m_shape = shapeA;
        second.m_shape = shapeB;
        first.m_x = c.m_x + g.m_origin.x + toA.x - shapes[shapeA].m_origin.x;
        first.m_y = c.m_y + g.m_origin.y + toA.y - shapes[shapeA].m_origin.y;
        second.m_x = c.m_x + g.m_origin.x + toB.x - shapes[shapeB].m_origin.x;
        second.m_y = c.m_y + g.m_origin.y + toB.y - shapes[shapeB].m_origin.y;
        out[next[item]++] = first;
        out[next[item]++] = second;
    }
    return out;
}

} // namespace nest
