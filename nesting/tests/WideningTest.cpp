// The outline the engine keeps the gap with: each attitude's outline widened by half the gap with
// mitred corners. Checked against a construction of the test's own over thousands of random
// outlines of fine detail (steps of a grid as wide as the widening, slits and spikes a step or two
// across, curves sampled finely), turned and mirrored: the widened outline is one simple outline
// that holds the outline with the widening round it, and reaches nowhere more than a hundredth of a
// millimetre beyond the mitred widening. And the region outline of a curved piece sewn all round
// edge by edge, as the automatic lay hands it over, is laid at the automatic lay's gap.
#include "InstanceReader.h"
#include "LayVerifier.h"
#include "Nester.h"
#include "PieceShape.h"
#include "TestItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace nest;

namespace widening_test {
namespace {

// ---- The test's own geometry (none of the engine's) ----

struct Pt {
    double x, y;
};
using Ring = std::vector<Pt>;

double Cross(Pt o, Pt a, Pt b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double Area2(const Ring& r)
{
    double a = 0;
    for (size_t i = 0; i < r.size(); ++i)
        a += r[i].x * r[(i + 1) % r.size()].y - r[(i + 1) % r.size()].x * r[i].y;
    return a;
}

double SegDistance(Pt p, Pt a, Pt b)
{
    const double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * vx, p.y - a.y - t * vy);
}

// Whether p lies inside the ring (even-odd).
bool Inside(const Ring& ring, Pt p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Pt a = ring[j], b = ring[i];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

// Whether the ring is simple: no two edges meet but neighbours at their corner (exact predicates on
// doubles are enough for the test's purpose: a crossing shows as a change of side).
bool Simple(const Ring& r)
{
    const size_t n = r.size();
    if (n < 3)
        return false;
    auto sgn = [](double v) { return (v > 0) - (v < 0); };
    auto onSeg = [](Pt a, Pt b, Pt c) {
        return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
               c.y <= std::max(a.y, b.y);
    };
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    auto lo = [&](size_t i) { return std::min(r[i].x, r[(i + 1) % n].x); };
    auto hi = [&](size_t i) { return std::max(r[i].x, r[(i + 1) % n].x); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo(a) < lo(b); });
    std::vector<size_t> active;
    for (size_t i : order) {
        std::erase_if(active, [&](size_t j) { return hi(j) < lo(i); });
        const Pt a = r[i], b = r[(i + 1) % n];
        if (a.x == b.x && a.y == b.y)
            return false;
        for (size_t j : active) {
            const Pt c = r[j], d = r[(j + 1) % n];
            if ((i + 1) % n == j || (j + 1) % n == i) {
                const Pt far = (i + 1) % n == j ? d : c, near = (i + 1) % n == j ? a : b, corner = (i + 1) % n == j ? b : a;
                if (Cross(near, corner, far) == 0 &&
                    (far.x - corner.x) * (near.x - corner.x) + (far.y - corner.y) * (near.y - corner.y) > 0)
                    return false;
                continue;
            }
            const int o1 = sgn(Cross(a, b, c)), o2 = sgn(Cross(a, b, d)), o3 = sgn(Cross(c, d, a)),
                      o4 = sgn(Cross(c, d, b));
            if ((o1 * o2 < 0 && o3 * o4 < 0) || (o1 == 0 && onSeg(a, b, c)) || (o2 == 0 && onSeg(a, b, d)) ||
                (o3 == 0 && onSeg(c, d, a)) || (o4 == 0 && onSeg(c, d, b)))
                return false;
        }
        active.push_back(i);
    }
    return true;
}

// Segments filed by the cells of a grid of at most 48 x 48 cells over their bounds, for distance
// queries.
class SegmentGrid {
public:
    SegmentGrid(std::vector<std::pair<Pt, Pt>> segments, double reach) : m_segments(std::move(segments))
    {
        m_x0 = m_y0 = INFINITY;
        double x1 = -INFINITY, y1 = -INFINITY;
        for (const auto& [a, b] : m_segments)
            for (const Pt& p : {a, b}) {
                m_x0 = std::min(m_x0, p.x), m_y0 = std::min(m_y0, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        m_cell = std::max({(x1 - m_x0) / 48, (y1 - m_y0) / 48, reach, 1e-9});
        m_nx = static_cast<long>((x1 - m_x0) / m_cell) + 1;
        m_ny = static_cast<long>((y1 - m_y0) / m_cell) + 1;
        m_cells.resize(static_cast<size_t>(m_nx * m_ny));
        for (size_t s = 0; s < m_segments.size(); ++s) {
            const auto [a, b] = m_segments[s];
            for (long cx = CellX(std::min(a.x, b.x)); cx <= CellX(std::max(a.x, b.x)); ++cx)
                for (long cy = CellY(std::min(a.y, b.y)); cy <= CellY(std::max(a.y, b.y)); ++cy)
                    m_cells[static_cast<size_t>(cy * m_nx + cx)].push_back(s);
        }
    }
    // The least distance from p to a segment, looking at least `reach` (at most the reach the grid
    // was made for) around p; INFINITY when none is that near.
    double Distance(Pt p, double reach) const
    {
        double best = INFINITY;
        for (long cx = CellX(p.x - reach); cx <= CellX(p.x + reach); ++cx)
            for (long cy = CellY(p.y - reach); cy <= CellY(p.y + reach); ++cy)
                for (size_t s : m_cells[static_cast<size_t>(cy * m_nx + cx)])
                    best = std::min(best, SegDistance(p, m_segments[s].first, m_segments[s].second));
        return best;
    }

private:
    long CellX(double v) const { return std::clamp(static_cast<long>(std::floor((v - m_x0) / m_cell)), 0L, m_nx - 1); }
    long CellY(double v) const { return std::clamp(static_cast<long>(std::floor((v - m_y0) / m_cell)), 0L, m_ny - 1); }
    std::vector<std::pair<Pt, Pt>> m_segments;
    double m_x0, m_y0, m_cell;
    long m_nx, m_ny;
    std::vector<std::vector<size_t>> m_cells;
};

// The mitred widening of a simple counter-clockwise ring by m, as the union of convex parts: a band
// of width m outside each edge and, at each convex corner, the wedge between the two bands' ends out
// to the meeting of their outer sides, cut off across the corner's bisector at kLimit x m from the
// corner. Its outer boundary lies on the parts' sides, so a point of the widened outline's boundary
// lies within d of the widening exactly when it lies within d of a part.
constexpr double kLimit = 4.0;

class Widening {
public:
    Widening(const Ring& ring, double m)
    {
        const size_t n = ring.size();
        auto normal = [&](size_t i) { // outward unit normal of edge i (from corner i to corner i + 1)
            const Pt a = ring[i], b = ring[(i + 1) % n];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            return Pt{(b.y - a.y) / len, -(b.x - a.x) / len};
        };
        for (size_t i = 0; i < n; ++i) {
            const Pt a = ring[i], b = ring[(i + 1) % n], u = normal(i);
            m_parts.push_back({a, b, {b.x + m * u.x, b.y + m * u.y}, {a.x + m * u.x, a.y + m * u.y}});
            // The corner at b, between edge i and edge i + 1.
            const Pt c = ring[(i + 2) % n], v = normal((i + 1) % n);
            if (Cross(a, b, c) <= 0)
                continue; // concave or straight: the two bands meet
            const Pt p1{b.x + m * u.x, b.y + m * u.y}, p2{b.x + m * v.x, b.y + m * v.y};
            const double bx = u.x + v.x, by = u.y + v.y, bl = std::hypot(bx, by);
            if (bl < 1e-12)
                continue; // turning right back: the cut lies across the bands' ends
            const Pt dir{bx / bl, by / bl};
            const double cosHalf = u.x * dir.x + u.y * dir.y; // the mitre reaches m / cosHalf
            if (m / cosHalf <= kLimit * m) {
                m_parts.push_back({b, p1, {b.x + dir.x * m / cosHalf, b.y + dir.y * m / cosHalf}, p2});
            } else {
                // The outer sides run on from p1 along edge i and back from p2 along edge i + 1 to
                // the line across the bisector at kLimit x m.
                const Pt d1{(b.x - a.x), (b.y - a.y)}, d2{(b.x - c.x), (b.y - c.y)};
                const double l1 = std::hypot(d1.x, d1.y), l2 = std::hypot(d2.x, d2.y);
                const Pt e1{d1.x / l1, d1.y / l1}, e2{d2.x / l2, d2.y / l2};
                const double t1 = (kLimit * m - m * cosHalf) / (e1.x * dir.x + e1.y * dir.y);
                const double t2 = (kLimit * m - m * cosHalf) / (e2.x * dir.x + e2.y * dir.y);
                m_parts.push_back({b, p1, {p1.x + t1 * e1.x, p1.y + t1 * e1.y}, {p2.x + t2 * e2.x, p2.y + t2 * e2.y}, p2});
            }
        }
        std::vector<std::pair<Pt, Pt>> sides;
        for (const Ring& part : m_parts)
            for (size_t k = 0; k < part.size(); ++k)
                sides.push_back({part[k], part[(k + 1) % part.size()]});
        m_grid = std::make_unique<SegmentGrid>(std::move(sides), 0.01);
    }

    // Whether p lies within d of the widening (d well below m).
    bool Within(Pt p, double d) const
    {
        // Within d of a side of a part: then within d of the part.
        if (m_grid->Distance(p, d) <= d)
            return true;
        // Else inside a part (convex, counter-clockwise or clockwise) that no side comes near: such a
        // part has a side within kLimit x m + its edge's length of p; look through them all.
        for (const Ring& part : m_parts) {
            int pos = 0, neg = 0;
            for (size_t k = 0; k < part.size(); ++k) {
                const double c = Cross(part[k], part[(k + 1) % part.size()], p);
                pos += c > 0;
                neg += c < 0;
            }
            if (pos == 0 || neg == 0)
                return true;
        }
        return false;
    }

private:
    std::vector<Ring> m_parts;
    std::unique_ptr<SegmentGrid> m_grid;
};

// ---- Random outlines of fine detail ----

double Uniform(std::mt19937& rng, double a, double b)
{
    return std::uniform_real_distribution<double>(a, b)(rng);
}

// A wavy closed curve about (c, c) sampled `spacing` apart, put on a grid of `step` (none when 0) and
// then drawn in steps along the grid's lines (a region outline's stairs) when `stairs`; slits cut in
// towards the middle and spikes out, `width` across.
Ring Curve(std::mt19937& rng, double step, bool stairs, double spacing, double width)
{
    const double size = Uniform(rng, 1, 200), amp = Uniform(rng, 0, 0.3), phase = Uniform(rng, 0, 6.3);
    const int waves = std::uniform_int_distribution<int>(0, 9)(rng);
    const int samples = std::clamp(static_cast<int>(2 * std::numbers::pi * size / spacing), 12, 150);
    auto grid = [step](double v) { return step > 0 ? std::round(v / step) * step : v; };
    const double c = 2 * size;
    Ring ring;
    auto add = [&](Pt p) {
        if (ring.empty() || ring.back().x != p.x || ring.back().y != p.y)
            ring.push_back(p);
    };
    for (int i = 0; i < samples; ++i) {
        const double a = 2 * std::numbers::pi * i / samples;
        const double r = size * (1 + amp * std::sin(waves * a + phase));
        const Pt p{grid(c + r * std::cos(a)), grid(c + r * std::sin(a))};
        if (stairs && !ring.empty() && ring.back().x != p.x && ring.back().y != p.y)
            add(i % 2 ? Pt{p.x, ring.back().y} : Pt{ring.back().x, p.y});
        add(p);
        const double roll = Uniform(rng, 0, 1);
        if (width > 0 && roll < 0.04) {
            // Along the radius, in (a slit) or out (a spike), and back `width` further round.
            const double depth = roll < 0.02 ? -Uniform(rng, 0.1, 0.5) * r : Uniform(rng, 0.5, 10);
            const Pt t{-std::sin(a), std::cos(a)};
            const Pt q{grid(p.x + depth * std::cos(a)), grid(p.y + depth * std::sin(a))};
            add(q);
            add({grid(q.x + width * t.x), grid(q.y + width * t.y)});
            add({grid(p.x + width * t.x), grid(p.y + width * t.y)});
        }
    }
    while (ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
        ring.pop_back();
    return ring;
}

COutline ToOutline(const Ring& r)
{
    COutline o;
    for (const Pt& p : r)
        o.push_back({p.x, p.y});
    return o;
}

// The ring mirrored (x -> -x) when flipped, then turned counter-clockwise by quarters, exactly.
Ring Attitude(const Ring& r, int quarters, bool flipped)
{
    Ring out;
    for (Pt p : r) {
        if (flipped)
            p.x = -p.x;
        for (int k = 0; k < quarters; ++k)
            p = {-p.y, p.x};
        out.push_back(p);
    }
    if (Area2(out) < 0)
        std::reverse(out.begin(), out.end());
    return out;
}

TEST(Widening, RandomOutlinesOfFineDetailWidenWithinAHundredthOfTheMitredWidening)
{
    constexpr double kBeyond = 0.01; // what the widened outline may reach beyond the mitred widening
    std::mt19937 rng(20261217);
    int tried = 0;
    for (int shape = 0; tried < 2000 && shape < 6000; ++shape) {
        SCOPED_TRACE(shape);
        const int kind = shape % 4;
        double gap = 0.2;
        Ring ring;
        switch (kind) {
        case 0: // a region outline's stairs on the grid of 0.1 mm, widened by a step
            ring = Curve(rng, 0.1, true, Uniform(rng, 0.1, 1), 0);
            break;
        case 1: // the same with slits and spikes one to three steps across
            ring = Curve(rng, 0.1, true, Uniform(rng, 0.1, 1), 0.1 * std::uniform_int_distribution<int>(1, 3)(rng));
            break;
        case 2: // such stairs as the lay hands them: off the grid by a fraction of a step
        {
            ring = Curve(rng, 0.1, true, Uniform(rng, 0.1, 1), 0.1 * std::uniform_int_distribution<int>(1, 3)(rng));
            const double dx = 0.0488, dy = -0.0512;
            for (Pt& p : ring)
                p = {p.x + dx, p.y + dy};
            gap = 0.05 * std::uniform_int_distribution<int>(1, 6)(rng);
            break;
        }
        default: // fine curves off any grid, slits and spikes of any width, any gap
            ring = Curve(rng, 0, false, Uniform(rng, 0.01, 0.5), Uniform(rng, 0.01, 0.3));
            gap = Uniform(rng, 0.02, 6);
            break;
        }
        if (Area2(ring) < 0)
            std::reverse(ring.begin(), ring.end());
        if (!Simple(ring))
            continue; // the engine takes simple outlines only
        ++tried;
        const int quarters = shape / 4 % 4;
        const bool flipped = shape / 16 % 2 != 0;
        const Ring turned = Attitude(ring, quarters, flipped);
        COutline widened;
        ASSERT_NO_THROW(widened = WidenForGap(ToOutline(turned), gap / 2, 1)) << ring.size() << " points, gap " << gap;
        Ring grown;
        for (const SPoint& p : widened)
            grown.push_back({p.x, p.y});
        const double m = gap / 2;
        ASSERT_TRUE(Simple(grown)) << grown.size() << " points";
        // It holds the outline with the widening round it: every corner and point along the edges
        // inside, at least the widening from its boundary (less the 3 % that a mitre cut at 4 x m
        // across a corner's bisector comes nearer the corner, and the rounding of the turn).
        std::vector<std::pair<Pt, Pt>> grownSides;
        for (size_t i = 0; i < grown.size(); ++i)
            grownSides.push_back({grown[i], grown[(i + 1) % grown.size()]});
        const SegmentGrid grownGrid(std::move(grownSides), m);
        ASSERT_TRUE(Inside(grown, turned.front()));
        for (size_t i = 0; i < turned.size(); ++i) {
            const Pt a = turned[i], b = turned[(i + 1) % turned.size()];
            for (int k = 0; k < 2; ++k) {
                const Pt p{a.x + (b.x - a.x) * k / 2, a.y + (b.y - a.y) * k / 2};
                ASSERT_GE(grownGrid.Distance(p, m), 0.97 * m - 1e-9) << p.x << ", " << p.y;
            }
        }
        // And reaches nowhere more than kBeyond beyond the mitred widening.
        const Widening exact(turned, m);
        for (size_t i = 0; i < grown.size(); ++i) {
            const Pt a = grown[i], b = grown[(i + 1) % grown.size()];
            for (int k = 0; k < 2; ++k) {
                const Pt p{a.x + (b.x - a.x) * k / 2, a.y + (b.y - a.y) * k / 2};
                ASSERT_TRUE(exact.Within(p, kBeyond)) << p.x << ", " << p.y << " (corner " << i << ")";
            }
        }
    }
    EXPECT_EQ(tried, 2000);
}

} // namespace
} // namespace widening_test

namespace widening_test {

TEST(Nester, LaysTheRegionOutlineOfACurvedPieceSewnAllRoundEdgeByEdgeAtTheGap)
{
    // The region outline of a 300 x 200 mm piece of ten gently curved edges sewn 10 mm all round
    // with the seam allowance given one edge at a time, grown by 0.15 mm, as the automatic lay hands
    // it to the engine: steps of 0.1 mm, off that grid by 0.0488 mm. Widened by the lay's half gap
    // of 0.1 mm, every step's widened edge lies level with the next step's corner.
    const CNestInstance instance =
        CInstanceReader::ReadFile(std::string(SUITE_TEST_DATA_DIR) + "/sewn-curved-region.json");
    CNestOptions options;
    options.m_gap = 0.2;
    options.m_iterations = 20;
    options.m_threads = 1;
    options.m_seconds = 600;
    CLayResult lay;
    ASSERT_NO_THROW(lay = CNester::Nest(instance, options));
    EXPECT_EQ(lay.m_placements.size(), 2u);
    EXPECT_TRUE(CLayVerifier::Check(instance, lay, 0.2).empty());
    // Each copy's widened outline reaches no more than a hundredth of a millimetre beyond the
    // piece's own outline widened by the half gap, mitred.
    for (double angle : {0.0, 180.0}) {
        const CPieceShape shape(instance.m_items.front(), 0, angle, false, 0.2);
        Ring turned;
        for (const SPoint& p : instance.m_items.front().m_outline)
            turned.push_back(angle == 0 ? Pt{p.x, p.y} : Pt{-p.x, -p.y});
        if (Area2(turned) < 0)
            std::reverse(turned.begin(), turned.end());
        const Widening exact(turned, 0.1);
        for (const SPoint& q : shape.m_outline)
            EXPECT_TRUE(exact.Within({q.x - shape.m_origin.x, q.y - shape.m_origin.y}, 0.01)) << q.x << ", " << q.y;
    }
}

} // namespace widening_test
