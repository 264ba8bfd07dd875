// The cutting line of random pieces sewn on some edges only, checked against a construction of the
// test's own: straight and curved edges, widths that differ and taper, spikes without width (out of
// the piece and into it), figure eights, and seam lines that name no edge (drawn by this test
// beside some edges, each bounding the allowance of the edge it lies beside). The line is closed
// and simple, holds every point of the outline and of each allowance (between a sewn edge and its
// seam line as the seam-allowance tool, or the test, drew it), reaches beyond an unsewn edge only
// where it closes a convex corner up to the edge's straight run-on, runs on no farther than four
// widths along that run-on (measured on the line itself: RunOnReach), and has, between two sewn
// edges, the corner the same piece sewn all round has.
//
// The random pieces come in families, each a test of its own so that they run side by side; the
// checks read each polygon through a table of horizontal strips, so that a point is tried against
// the few sides near it only.
#include "CutPieceTestSupport.h"
#include "curves/DrawCurve.h"
#include "cutpieces/LooseSeamLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace cutting_line_property_test {
namespace {

using Poly = std::vector<FloatPoint>;

// How far (mm) a point may lie outside a region and still count as in it: the line is traced on a
// grid of 0.01 mm from paths kept within 0.01 mm.
constexpr double kTolerance = 0.05;

struct P {
    double x, y;
};
P Of(FloatPoint p)
{
    return {p.x, p.y};
}

double SegmentDistance(P p, P a, P b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// The winding number of the closed polygon around p.
int Winding(const Poly& poly, P p)
{
    int w = 0;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const P a = Of(poly[i]), b = Of(poly[(i + 1) % n]);
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0)
                ++w;
        } else if (b.y <= p.y && side < 0) {
            --w;
        }
    }
    return w;
}

double BoundaryDistance(const Poly& poly, P p)
{
    double best = 1e300;
    for (size_t i = 0; i < poly.size(); ++i)
        best = std::min(best, SegmentDistance(p, Of(poly[i]), Of(poly[(i + 1) % poly.size()])));
    return best;
}

// In the region the closed polygon winds round (either way), or within the tolerance of it.
bool In(const Poly& poly, P p)
{
    return poly.size() >= 2 && (Winding(poly, p) != 0 || BoundaryDistance(poly, p) <= kTolerance);
}

// A closed polygon read for many points: its corners in plain arrays (the first again at the end),
// its box widened by the tolerance, and its sides sorted into horizontal strips, each side into
// every strip its height (widened by the tolerance) reaches. A side that crosses the level of a
// point, or passes within the tolerance of it, is in the point's strip.
struct Region {
    std::vector<double> xs, ys;
    double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    double strip = 1.0;
    int strips = 0;
    std::vector<int> first; // where each strip's sides start in sides; strips + 1 of them
    std::vector<int> sides;
};

Region RegionOf(const Poly& poly)
{
    Region r;
    const size_t n = poly.size();
    if (n < 2)
        return r;
    r.xs.resize(n + 1);
    r.ys.resize(n + 1);
    double* xs = r.xs.data();
    double* ys = r.ys.data();
    r.x0 = r.y0 = 1e300;
    r.x1 = r.y1 = -1e300;
    for (size_t i = 0; i < n; ++i) {
        xs[i] = poly[i].x;
        ys[i] = poly[i].y;
        r.x0 = xs[i] < r.x0 ? xs[i] : r.x0;
        r.x1 = xs[i] > r.x1 ? xs[i] : r.x1;
        r.y0 = ys[i] < r.y0 ? ys[i] : r.y0;
        r.y1 = ys[i] > r.y1 ? ys[i] : r.y1;
    }
    xs[n] = xs[0];
    ys[n] = ys[0];
    r.x0 -= kTolerance;
    r.y0 -= kTolerance;
    r.x1 += kTolerance;
    r.y1 += kTolerance;
    // About three sides a strip.
    r.strips = static_cast<int>(n / 3) + 1;
    r.strip = (r.y1 - r.y0) / r.strips;
    if (!(r.strip > 0.0)) {
        r.strips = 1;
        r.strip = 1.0;
    }
    std::vector<int> lo(n), hi(n);
    r.first.assign(static_cast<size_t>(r.strips) + 1, 0);
    int* first = r.first.data();
    for (size_t i = 0; i < n; ++i) {
        const double a = std::min(ys[i], ys[i + 1]) - kTolerance, b = std::max(ys[i], ys[i + 1]) + kTolerance;
        lo[i] = std::clamp(static_cast<int>((a - r.y0) / r.strip), 0, r.strips - 1);
        hi[i] = std::clamp(static_cast<int>((b - r.y0) / r.strip), 0, r.strips - 1);
        for (int s = lo[i]; s <= hi[i]; ++s)
            ++first[s + 1];
    }
    for (int s = 0; s < r.strips; ++s)
        first[s + 1] += first[s];
    r.sides.resize(static_cast<size_t>(first[r.strips]));
    std::vector<int> fill(r.first.begin(), r.first.end() - 1);
    for (size_t i = 0; i < n; ++i)
        for (int s = lo[i]; s <= hi[i]; ++s)
            r.sides[static_cast<size_t>(fill[static_cast<size_t>(s)]++)] = static_cast<int>(i);
    return r;
}

// In the region the polygon winds round (either way), or within the tolerance of its boundary.
bool In(const Region& r, double px, double py)
{
    if (px < r.x0 || px > r.x1 || py < r.y0 || py > r.y1)
        return false;
    int s = static_cast<int>((py - r.y0) / r.strip);
    s = s < 0 ? 0 : s >= r.strips ? r.strips - 1 : s;
    const int* side = r.sides.data() + r.first[static_cast<size_t>(s)];
    const int* end = r.sides.data() + r.first[static_cast<size_t>(s) + 1];
    const double* xs = r.xs.data();
    const double* ys = r.ys.data();
    const double tol2 = kTolerance * kTolerance;
    int w = 0;
    for (; side != end; ++side) {
        const int i = *side;
        const double ax = xs[i], ay = ys[i], bx = xs[i + 1], by = ys[i + 1];
        const double dx = bx - ax, dy = by - ay;
        const double cross = dx * (py - ay) - (px - ax) * dy;
        if (ay <= py) {
            if (by > py && cross > 0)
                ++w;
        } else if (by <= py && cross < 0) {
            --w;
        }
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
        t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
        const double ex = ax + t * dx - px, ey = ay + t * dy - py;
        if (ex * ex + ey * ey <= tol2)
            return true;
    }
    return w != 0;
}

bool In(const Region& r, P p)
{
    return In(r, p.x, p.y);
}

double Cross(P o, P a, P b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether segments a-b and c-d cross or come within 1e-4 of each other.
bool Touch(P a, P b, P c, P d)
{
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return SegmentDistance(a, c, d) < 1e-4 || SegmentDistance(b, c, d) < 1e-4 || SegmentDistance(c, a, b) < 1e-4 ||
           SegmentDistance(d, a, b) < 1e-4;
}

// The first two sides of the closed polygon that meet without being neighbours, or neighbours that
// fold back over each other; empty when it is simple. The sides are taken in order of their
// leftmost x, each against those that start before it ends.
std::string SelfContact(const Poly& poly)
{
    const size_t n = poly.size();
    if (n < 3)
        return "fewer than three corners";
    std::vector<P> at(n + 1);
    for (size_t i = 0; i < n; ++i)
        at[i] = Of(poly[i]);
    at[n] = at[0];
    const P* pt = at.data();
    for (size_t i = 0; i < n; ++i) {
        const P a = pt[i], b = pt[i + 1];
        if (std::hypot(b.x - a.x, b.y - a.y) < 1e-6)
            return "a repeated corner at " + std::to_string(i);
        // Neighbours folding back: the next side runs back along this one.
        const P c = pt[(i + 2) % n];
        if (std::fabs(Cross(a, b, c)) < 1e-9 && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0)
            return "sides " + std::to_string(i) + " and " + std::to_string((i + 1) % n) + " fold back";
    }
    std::vector<double> left(n), right(n), low(n), high(n);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        left[i] = std::min(pt[i].x, pt[i + 1].x) - 1e-4;
        right[i] = std::max(pt[i].x, pt[i + 1].x) + 1e-4;
        low[i] = std::min(pt[i].y, pt[i + 1].y) - 1e-4;
        high[i] = std::max(pt[i].y, pt[i + 1].y) + 1e-4;
        order[i] = i;
    }
    const double* l = left.data();
    std::sort(order.begin(), order.end(), [l](size_t a, size_t b) { return l[a] < l[b]; });
    const size_t* o = order.data();
    const double *r = right.data(), *lo = low.data(), *hi = high.data();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = o[k];
        for (size_t m = k + 1; m < n && l[o[m]] <= r[i]; ++m) {
            const size_t j = o[m];
            const size_t gap = i > j ? i - j : j - i;
            if (gap == 1 || gap == n - 1 || lo[j] > hi[i] || hi[j] < lo[i])
                continue;
            if (Touch(pt[i], pt[i + 1], pt[j], pt[j + 1]))
                return "sides " + std::to_string(std::min(i, j)) + " and " + std::to_string(std::max(i, j));
        }
    }
    return "";
}

using cut_test::PointsOf;

Poly Reversed(Poly p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

// An outline edge of the random piece: from a to b, straight or bowed by `bow` (a share of its
// length, to its left) through its middle; sewn with the widths w0 at its start and w1 at its end.
// On a piece with loose seam lines a sewn edge has a seam line of its own beside it that names no
// edge, run on beyond the edge's normals by run0 and run1 (cut back where negative), drawn the
// other way when reversed.
struct Edge {
    FloatPoint a, b;
    float bow = 0.0f;
    bool sewn = false;
    float w0 = 0.0f, w1 = 0.0f;
    float run0 = 0.0f, run1 = 0.0f;
    bool reversed = false;
};

CDrawObj* MakeElement(const Edge& e)
{
    if (e.bow == 0.0f)
        return new CDrawLine(e.a.x, e.a.y, e.b.x, e.b.y);
    const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
    auto* curve = new CDrawCurve;
    curve->AppendNode(e.a.x, e.a.y, 1.0f, true);
    curve->AppendNode(0.5f * (e.a.x + e.b.x) - e.bow * dy, 0.5f * (e.a.y + e.b.y) + e.bow * dx, 1.0f, true);
    curve->AppendNode(e.b.x, e.b.y, 1.0f, true);
    return curve;
}

// The loose seam line of a sewn edge of a piece wound anticlockwise (its outer side to the right),
// as this test draws it: a straight edge's ends moved out along its normal by the widths and run
// on or back along it; a curved edge's points, every eighth, moved out along their own normals by
// the width tapered between the ends, the ends run on along the end directions.
CDrawObj* MakeLooseLine(const Edge& e)
{
    if (e.bow == 0.0f) {
        const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, len = std::hypot(dx, dy);
        const FloatPoint u{dx / len, dy / len}, out{u.y, -u.x};
        FloatPoint p{e.a.x + e.w0 * out.x - e.run0 * u.x, e.a.y + e.w0 * out.y - e.run0 * u.y};
        FloatPoint q{e.b.x + e.w1 * out.x + e.run1 * u.x, e.b.y + e.w1 * out.y + e.run1 * u.y};
        if (e.reversed)
            std::swap(p, q);
        return new CDrawLine(p.x, p.y, q.x, q.y);
    }
    CDrawObj* element = MakeElement(e);
    Poly along;
    for (const FloatPoint p : PointsOf(element))
        if (along.empty() || std::hypot(p.x - along.back().x, p.y - along.back().y) > 1e-3f)
            along.push_back(p);
    delete element;
    const size_t m = along.size();
    // The direction at a point: between its neighbours half a millimetre or more away.
    auto near = [&along](size_t i, size_t j) {
        return std::hypot(along[i].x - along[j].x, along[i].y - along[j].y) < 0.5f;
    };
    std::vector<size_t> at;
    for (size_t k = 0; k + 4 < m; k += 8)
        at.push_back(k);
    at.push_back(m - 1);
    std::vector<FloatPoint> nodes;
    for (const size_t k : at) {
        size_t h = k, j = k;
        while (h > 0 && near(h, k))
            --h;
        while (j + 1 < m && near(j, k))
            ++j;
        const FloatPoint a = along[h], b = along[j];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        const FloatPoint u{(b.x - a.x) / len, (b.y - a.y) / len}, out{u.y, -u.x};
        const float f = static_cast<float>(k) / static_cast<float>(m - 1);
        const float w = e.w0 + f * (e.w1 - e.w0);
        const float run = k == 0 ? -e.run0 : k + 1 == m ? e.run1 : 0.0f;
        nodes.push_back({along[k].x + w * out.x + run * u.x, along[k].y + w * out.y + run * u.y});
    }
    if (e.reversed)
        std::reverse(nodes.begin(), nodes.end());
    auto* curve = new CDrawCurve;
    for (const FloatPoint p : nodes)
        curve->AppendNode(p.x, p.y, 1.0f, true);
    return curve;
}

struct Shape {
    std::vector<Edge> edges;
    std::string kind;
    bool loose = false; // the sewn edges have loose seam lines, not seam lines of their own
    bool stray = false; // and a loose seam line lies far from the piece, beside no edge
    bool oneRun = false; // the sewn edges given in one run of the tool, which makes every corner
                         // extended (the seam lines brought to where they meet)
};

// The pattern piece of the shape. Each sewn edge is given its widths by the seam-allowance tool one
// edge at a time (all of them when allRound, the unsewn ones 10 wide); on a piece with loose seam
// lines the seam outline holds the loose line of each sewn edge in the edges' order, then the stray
// one, and no seam-line row. Given in one run, every corner is then made extended, as the tool does.
std::unique_ptr<CDrawPiece> MakePiece(const Shape& shape, bool allRound)
{
    const std::vector<Edge>& edges = shape.edges;
    std::vector<CDrawObj*> elements;
    for (const Edge& e : edges)
        elements.push_back(MakeElement(e));
    auto piece = cut_test::SewnPiece(elements, {}, 0.0f);
    if (shape.loose) {
        piece->m_pSeamOutline = new CDrawComposite;
        for (const Edge& e : edges)
            if (e.sewn)
                piece->m_pSeamOutline->AddChild(MakeLooseLine(e));
        if (shape.stray)
            piece->m_pSeamOutline->AddChild(new CDrawLine(900, 900, 1000, 920));
        piece->MarkMembers();
        return piece;
    }
    const Deliverable was = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Velmora);
    for (size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i].sewn && !allRound)
            continue;
        CDrawObj* e = piece->GetOutlineElement(static_cast<int>(i));
        CDrawObj* both[2] = {e, e};
        const int ends[2] = {0, 1};
        const float widths[2] = {edges[i].sewn ? edges[i].w0 : 10.0f, edges[i].sewn ? edges[i].w1 : 10.0f};
        piece->SetSeamAllowance(both, ends, widths, 2);
    }
    if (shape.oneRun) {
        std::vector<CDrawObj*> all;
        for (size_t i = 0; i < edges.size(); ++i)
            all.push_back(piece->GetOutlineElement(static_cast<int>(i)));
        const std::vector<int> sides(all.size(), 0);
        piece->SetExtendedCorners(all.data(), sides.data(), static_cast<int>(all.size()));
    }
    SetCurrentDeliverable(was);
    return piece;
}

std::unique_ptr<CDrawPiece> MakePiece(const std::vector<Edge>& edges, bool allRound, bool oneRun = false)
{
    Shape shape{edges, "", false, false};
    shape.oneRun = oneRun;
    return MakePiece(shape, allRound);
}

// The seam line's points turned to run the element's way: its ends nearer the element's ends.
Poly AlongElement(Poly seam, const Poly& element)
{
    auto d = [](FloatPoint a, FloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
    if (d(seam.front(), element.back()) + d(seam.back(), element.front()) <
        d(seam.front(), element.front()) + d(seam.back(), element.back()))
        std::reverse(seam.begin(), seam.end());
    return seam;
}

struct Unit {
    P d;
    bool ok = false;
};
Unit Direction(P from, P to)
{
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    if (!(len > 1e-4))
        return {};
    return {{(to.x - from.x) / len, (to.y - from.y) / len}, true};
}
Unit EndDirection(const Poly& p)
{
    for (size_t i = p.size() - 1; i-- > 0;)
        if (Unit u = Direction(Of(p[i]), Of(p.back())); u.ok)
            return u;
    return {};
}

// The unit vector from `from` to where the points first reach `reach` from it, or to the farthest
// when none does.
Unit Towards(P from, const Poly& points, double reach)
{
    P far = from, before = from;
    double farthest = 0.0;
    for (const FloatPoint q : points) {
        const double d = std::hypot(q.x - from.x, q.y - from.y);
        if (d >= reach) {
            // Halve the step from the point before to this one down to where it crosses the circle.
            P lo = before, hi = Of(q);
            for (int k = 0; k < 60; ++k) {
                const P mid{0.5 * (lo.x + hi.x), 0.5 * (lo.y + hi.y)};
                (std::hypot(mid.x - from.x, mid.y - from.y) < reach ? lo : hi) = mid;
            }
            return Direction(from, hi);
        }
        if (d > farthest) {
            farthest = d;
            far = Of(q);
        }
        before = Of(q);
    }
    return Direction(from, far);
}

// The mean of the unit vectors from `from` to where the points (taken as starting at `from`) first
// lie each distance from it, over the distances from half the reach to the reach (half the farthest
// they lie and that, when less): each step cut into 256, and every piece that lies farther than any
// before counted by how much farther within those distances, at its middle.
Unit MeanTowards(P from, const Poly& points, double reach)
{
    double far = 0.0;
    for (const FloatPoint q : points)
        far = std::max(far, std::hypot(q.x - from.x, q.y - from.y));
    far = std::min(far, reach);
    P before = from, sum{0.0, 0.0};
    double most = 0.5 * far;
    for (const FloatPoint q : points) {
        for (int k = 1; k <= 256 && most < far; ++k) {
            const double t0 = (k - 1) / 256.0, t1 = k / 256.0;
            const P a{before.x + t0 * (q.x - before.x), before.y + t0 * (q.y - before.y)};
            const P b{before.x + t1 * (q.x - before.x), before.y + t1 * (q.y - before.y)};
            const double rb = std::min(far, std::hypot(b.x - from.x, b.y - from.y));
            if (rb <= most)
                continue;
            const P mid{0.5 * (a.x + b.x) - from.x, 0.5 * (a.y + b.y) - from.y};
            const double rm = std::hypot(mid.x, mid.y);
            if (rm > 0.0) {
                sum.x += (rb - most) * mid.x / rm;
                sum.y += (rb - most) * mid.y / rm;
            }
            most = rb;
        }
        before = Of(q);
    }
    return Direction({0.0, 0.0}, sum);
}

// How far a run-on reaches at most along the unsewn edge's run-on, in widths.
constexpr double kRunOnWidths = 4.0;

// What the line may hold beyond the piece and its allowances at a convex corner between a sewn
// element and an unsewn one: the seam line (with those it joins before it: SeamRun) run on straight
// (its way over the last millimetres, as far as its end lies from the corner, taken with the
// element's for what it does not reach) to where it meets the run-on back past the corner of the
// outline's way beyond it (taken over a width, then again over one width where the two meet square
// up to four where they meet at 30° or less, by their angle, as the mean of the ways to where the
// outline first lies each distance over the farther half of that: MeanTowards; taken with the first
// as they meet within a width of the seam line's end), and cut square across that run-on four widths
// from the corner. A corner that folds back past a tip of no angle (the outline's way turning past
// the element's own way back towards the allowance) by less than 30° is closed as that tip, its
// run-on along the element's way, cut square at four widths less in proportion to the angle.
// `seam` runs towards the corner `v`, `element` (the sewn one) arrives
// there, `beyond` is the rest of the outline from the corner on.
Poly CornerClosing(const Poly& seam, FloatPoint v, const Poly& beyond, const Poly& element)
{
    const P end = Of(seam.back()), pv = Of(v);
    const double span = std::hypot(end.x - pv.x, end.y - pv.y);
    if (!(span > 0))
        return {};
    const Unit back = Towards(end, Reversed(seam), span), returning = Towards(pv, Reversed(element), span);
    if (!returning.ok)
        return {};
    const P del{-returning.d.x, -returning.d.y};
    // A seam line shorter than the span runs on the element's way for the part it does not reach.
    double reached = 0.0;
    for (const FloatPoint q : Reversed(seam)) {
        const double d = std::hypot(q.x - end.x, q.y - end.y);
        reached = std::max(reached, std::min(d, span));
        if (d >= span)
            break;
    }
    P ds = del;
    if (back.ok) {
        const double own = std::min(1.0, reached / span);
        const P way{-own * back.d.x + (1.0 - own) * del.x, -own * back.d.y + (1.0 - own) * del.y};
        const double len = std::hypot(way.x, way.y);
        if (len > 0)
            ds = {way.x / len, way.y / len};
    }
    const double side = del.x * (end.y - pv.y) - del.y * (end.x - pv.x);
    // The allowance's width at the corner: how far the seam line's end lies off the element's way.
    const double width = std::fabs(side);
    Unit de = Towards(pv, beyond, width);
    if (!(width > 0) || !de.ok)
        return {};
    // end + s ds on the line v + t de.
    auto meet = [&](const P& e, double* sm, double* t) {
        const double den = ds.x * e.y - ds.y * e.x;
        if (std::fabs(den) <= 1e-9)
            return false;
        const double wx = pv.x - end.x, wy = pv.y - end.y;
        *sm = (wx * e.y - wy * e.x) / den;
        *t = (wx * ds.y - wy * ds.x) / den;
        return true;
    };
    auto convex = [&](const P& e) { return side * (del.x * e.y - del.y * e.x) < 0; };
    // How much of the four widths a corner keeps: all where convex; folded back, the angle between
    // the run-on back past it and the element's way, from 1 at none to 0 at 30°.
    const double pi = std::acos(-1.0);
    auto share = [&](const P& e) {
        if (convex(e))
            return 1.0;
        const double folded = std::acos(std::clamp(-(del.x * e.x + del.y * e.y), -1.0, 1.0));
        return std::clamp(1.0 - folded / (pi / 6.0), 0.0, 1.0);
    };
    if (!(share(de.d) > 0.0))
        return {};
    // Whether the seam line runs on to the run-on back past the corner of the way e: where it meets
    // that ahead of its end and behind the corner, or where it meets it nowhere ahead (side by side,
    // or turned out past it) while its end lies on the piece's side of the unsewn edge's line and it
    // runs on past the corner.
    auto runsOn = [&](P e, double* sm, double* t, bool* meets) {
        *meets = false;
        if (!convex(e)) {
            // Folded back: as the tip of no angle, the unsewn edge leaving back along the element.
            e = P{-del.x, -del.y};
            if (meet(e, sm, t) && *sm > 0) {
                *meets = *t < 0;
                return *meets;
            }
            return ds.x * e.x + ds.y * e.y < 0;
        }
        if (meet(e, sm, t) && *sm > 0) {
            *meets = *t < 0;
            return *meets;
        }
        const double pieceSide = (e.x * (end.y - pv.y) - e.y * (end.x - pv.x)) * (del.x * e.y - del.y * e.x);
        return pieceSide > 0 && ds.x * e.x + ds.y * e.y < 0;
    };
    double sm = 0.0, t = 0.0;
    bool meets = false;
    if (!runsOn(de.d, &sm, &t, &meets))
        return {};
    // Taken again over one width where the two run-ons meet square, four where they meet at 30° or
    // less (or nowhere ahead), in proportion to the angle between; where they meet within a width of
    // the seam line's end, the two ways taken together in proportion to how far from it they meet.
    const double angle = std::acos(std::clamp(-(ds.x * de.d.x + ds.y * de.d.y), -1.0, 1.0));
    const Unit again = MeanTowards(pv, beyond, width * (1.0 + 3.0 * std::clamp((0.5 * pi - angle) / (pi / 3.0), 0.0, 1.0)));
    if (!again.ok)
        return {};
    const double near = meets ? std::clamp(sm / width, 0.0, 1.0) : 1.0;
    const P blend{(1.0 - near) * de.d.x + near * again.d.x, (1.0 - near) * de.d.y + near * again.d.y};
    const double blendLength = std::hypot(blend.x, blend.y);
    de.d = blendLength > 0.0 ? P{blend.x / blendLength, blend.y / blendLength} : again.d;
    const double limit = kRunOnWidths * width * share(de.d);
    if (!de.ok || !(limit > 0.0))
        return {};
    const P run = convex(de.d) ? P{-de.d.x, -de.d.y} : del;
    auto at = [](P o, P d, double k) { return FloatPoint{static_cast<float>(o.x + k * d.x), static_cast<float>(o.y + k * d.y)}; };
    if (!runsOn(de.d, &sm, &t, &meets))
        return {};
    if (meets && -t <= limit)
        return {v, seam.back(), at(end, ds, sm)};
    // Cut square across the run-on at the limit (narrowing to the corner where that lies short of
    // the seam line's end).
    Poly out{v, seam.back()};
    const double ahead = ds.x * run.x + ds.y * run.y;
    const double past = limit - ((end.x - pv.x) * run.x + (end.y - pv.y) * run.y);
    if (ahead > 0 && past > 0)
        out.push_back(at(end, ds, past / ahead));
    out.push_back(at(pv, run, limit));
    return out;
}

// The outline from the end of element k on (forward), or from its start back, element after
// element round the piece.
Poly OutlineAfter(const std::vector<Poly>& own, size_t k, bool forward)
{
    Poly out;
    const size_t n = own.size();
    for (size_t step = 1; step <= n; ++step) {
        const Poly& e = own[forward ? (k + step) % n : (k + n - step % n) % n];
        if (forward)
            out.insert(out.end(), e.begin(), e.end());
        else
            out.insert(out.end(), e.rbegin(), e.rend());
    }
    return out;
}

// The seam line of the element present[i] with those of the sewn elements before it (ending = true:
// a run ending with present[i]'s) or after it (a run starting with it), in their order round the
// piece, as long as each ends within a tenth of the allowance's width at the corner (`width`) of
// where the next starts: the seam line's way at the run's end is taken over them all, as over one
// line drawn along them.
Poly SeamRun(const std::vector<Poly>& seam, const std::vector<size_t>& present, size_t i, bool ending, double width)
{
    const size_t m = present.size();
    std::vector<const Poly*> run{&seam[present[i]]};
    for (size_t step = 1; step < m; ++step) {
        const Poly& next = seam[present[ending ? (i + m - step) % m : (i + step) % m]];
        const FloatPoint from = ending ? run.back()->front() : run.back()->back();
        const FloatPoint to = next.empty() ? from : ending ? next.back() : next.front();
        if (next.empty() || std::hypot(to.x - from.x, to.y - from.y) > 0.1 * width)
            break;
        run.push_back(&next);
    }
    if (ending)
        std::reverse(run.begin(), run.end());
    Poly out;
    for (const Poly* p : run)
        out.insert(out.end(), p->begin(), p->end());
    return out;
}

std::string Describe(const Shape& s)
{
    std::ostringstream out;
    out << s.kind << ":";
    for (const Edge& e : s.edges) {
        out << " (" << e.a.x << ", " << e.a.y << ")" << (e.bow != 0 ? " bowed " + std::to_string(e.bow) : "");
        if (e.sewn) {
            out << " sewn " << e.w0 << "/" << e.w1;
            if (s.loose)
                out << " loose, run " << e.run0 << "/" << e.run1 << (e.reversed ? " reversed" : "");
        }
    }
    return out.str();
}

enum class Family { Polygon, Spike, Eight, Loose };

float Round(float v)
{
    return std::round(v * 10.0f) / 10.0f;
}

// A random shape of the family; none (no edges) when the draw makes no such shape.
//   Polygon: a star-shaped polygon of three to eight corners round the origin, wound anticlockwise,
//            a third of its edges bowed, about half of them sewn, a third of those tapered.
//   Spike:   such a polygon with a spike out and back (no width) at the middle of one or two unsewn
//            straight edges, out along the normal or in towards the middle.
//   Eight:   a figure eight (its two crossing edges crossing in the middle), turned, a quarter of
//            its edges bowed.
//   Loose:   such a polygon whose sewn edges (30 mm or longer) have loose seam lines, widths that
//            may differ by up to 60 % of the wider, run on or cut back at each end; now and then a
//            spike, and a stray loose line far from the piece.
Shape RandomShape(std::mt19937& random, Family family)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Shape shape;
    std::vector<FloatPoint> corners;
    if (family == Family::Eight) {
        shape.kind = "figure eight";
        const float a = 40.0f + 80.0f * unit(random), b = 40.0f + 80.0f * unit(random);
        const float turn = unit(random) * 6.2831853f, c = std::cos(turn), s = std::sin(turn);
        for (const FloatPoint p : {FloatPoint{0, 0}, FloatPoint{a, b}, FloatPoint{a, 0}, FloatPoint{0, b}})
            corners.push_back({Round(c * p.x - s * p.y), Round(s * p.x + c * p.y)});
    } else {
        shape.kind = family == Family::Loose ? "loose seam lines" : "polygon";
        const int n = 3 + static_cast<int>(random() % 6);
        const cut_test::StarTurns star = cut_test::DrawStarTurns(n, [&] { return unit(random) * 6.2831853f; });
        const std::vector<float>& angles = star.angles;
        const float gap = star.widestStep;
        if (gap >= 3.0f)
            return {};
        for (float a : angles) {
            const float r = 20.0f + 80.0f * unit(random);
            corners.push_back({Round(r * std::cos(a)), Round(r * std::sin(a))});
        }
    }
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        Edge e;
        e.a = corners[i];
        e.b = corners[(i + 1) % n];
        const float len = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
        if (len < 5.0f)
            return {};
        if (random() % (family == Family::Eight ? 4 : 3) == 0)
            e.bow = (unit(random) - 0.5f) * 0.3f;
        if (family == Family::Loose) {
            e.sewn = len >= 30.0f && random() % 2 == 0;
            const float widest = std::min(20.0f, len / 7.0f);
            e.w0 = 2.0f + (widest - 2.0f) * unit(random);
            e.w1 = random() % 3 == 0 ? e.w0 * (0.6f + unit(random)) : e.w0;
            const float w = std::max(e.w0, e.w1);
            if (e.bow == 0.0f) {
                e.run0 = (unit(random) - 0.5f) * w;
                e.run1 = (unit(random) - 0.5f) * w;
            } else {
                e.run0 = 0.3f * w * unit(random);
                e.run1 = 0.3f * w * unit(random);
            }
            e.reversed = random() % 2 == 0;
        } else {
            e.sewn = random() % 2 == 0;
            e.w0 = 2.0f + 18.0f * unit(random);
            e.w1 = random() % 3 == 0 ? 2.0f + 18.0f * unit(random) : e.w0;
        }
        shape.edges.push_back(e);
    }
    int spikes = family == Family::Spike ? 1 + static_cast<int>(random() % 2)
                 : family == Family::Loose && random() % 4 == 0 ? 1
                                                                 : 0;
    for (size_t i = 0; spikes > 0 && i < shape.edges.size(); ++i) {
        Edge& e = shape.edges[i];
        if (e.sewn || e.bow != 0.0f)
            continue;
        const FloatPoint m{0.5f * (e.a.x + e.b.x), 0.5f * (e.a.y + e.b.y)};
        const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, len = std::hypot(dx, dy);
        FloatPoint tip;
        if (random() % 3 != 0) {
            // Out along the normal.
            const float l = 10.0f + 30.0f * unit(random);
            tip = {Round(m.x + l * dy / len), Round(m.y - l * dx / len)};
        } else {
            // In towards the middle, at most 0.6 of the way.
            const float f = 0.15f + 0.45f * unit(random);
            tip = {Round(m.x * (1.0f - f)), Round(m.y * (1.0f - f))};
            if (std::hypot(tip.x - m.x, tip.y - m.y) < 3.0f)
                continue;
        }
        Edge first = e, out = e, back = e, last = e;
        first.b = m;
        out.a = m;
        out.b = tip;
        back.a = tip;
        back.b = m;
        last.a = m;
        shape.kind += ", a spike";
        shape.edges.erase(shape.edges.begin() + static_cast<long>(i));
        shape.edges.insert(shape.edges.begin() + static_cast<long>(i), {first, out, back, last});
        i += 3;
        --spikes;
    }
    if (family == Family::Spike && spikes > 0 && shape.kind == "polygon")
        return {};
    int sewn = 0;
    for (const Edge& e : shape.edges)
        sewn += e.sewn;
    if (sewn == 0 || (family != Family::Loose && sewn == static_cast<int>(shape.edges.size())))
        return {};
    shape.loose = family == Family::Loose;
    if (shape.loose) {
        // A loose line only beside an edge whose neighbours are long beside its width, and run on
        // only beside a long one: beside a short neighbour a line may lie beside both edges.
        const size_t m = shape.edges.size();
        auto length = [&shape](size_t i) {
            const Edge& e = shape.edges[i];
            return std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
        };
        int sewn = 0;
        for (size_t i = 0; i < m; ++i) {
            Edge& e = shape.edges[i];
            const float before = length((i + m - 1) % m), after = length((i + 1) % m);
            const float w = std::max(e.w0, e.w1);
            e.sewn = e.sewn && std::min(before, after) >= 5.0f * w;
            if (before < 30.0f)
                e.run0 = std::min(e.run0, 0.0f);
            if (after < 30.0f)
                e.run1 = std::min(e.run1, 0.0f);
            sewn += e.sewn;
        }
        if (sewn == 0)
            return {};
    }
    shape.stray = shape.loose && random() % 4 == 0;
    return shape;
}

struct Counts {
    int checked = 0, curved = 0, tapered = 0, spikes = 0, eights = 0, loose = 0, looseCurved = 0, corners = 0,
        closings = 0;
    int nearBound = 0;     // pieces whose line runs on past three widths (RunOnReach)
    double farthest = 0.0; // the farthest any line reached, in widths
};

// A corner between a sewn and an unsewn element: where it lies, and how far its seam line's end
// lies from it.
struct SewnToUnsewn {
    P v;
    double width = 0.0;
};

// How far the line reaches beyond the piece, its allowances and the corners between sewn elements
// (`held`) along the run-on it makes at a corner between a sewn and an unsewn element, in widths of
// the allowance there; measured on the traced line alone, not from the ways the rule takes. Each
// point of the line that nothing in `held` holds (its corners, and the middle of each side longer
// than 2 mm) belongs to the corner nearest it in that corner's widths. A run-on runs back to its
// corner along the unsewn edge's run-on: a corner of the line held by nothing whose side on to the
// next corner (or from the one before) points straight at the run-on's corner (within the grid's
// rounding) is the tip of that run-on, and gives its way. Each point's reach is how far it lies
// from its corner along that way (the farthest tip's), or from the corner itself where the line
// shows no tip; less the grid's rounding. The farthest reach, and where it is.
double RunOnReach(const Poly& line, const std::vector<Region>& held, const std::vector<SewnToUnsewn>& corners,
                  std::string* at)
{
    const size_t n = line.size();
    if (corners.empty() || n < 3)
        return 0.0;
    std::vector<P> beyond;
    std::vector<size_t> cornerOf;
    std::vector<bool> tip;
    auto outside = [&held](P p) {
        for (const Region& r : held)
            if (In(r, p))
                return false;
        return true;
    };
    auto nearest = [&corners](P p) {
        size_t best = 0;
        double least = 1e300;
        for (size_t c = 0; c < corners.size(); ++c) {
            const double d = std::hypot(p.x - corners[c].v.x, p.y - corners[c].v.y) / std::max(corners[c].width, 1e-9);
            if (d < least) {
                least = d;
                best = c;
            }
        }
        return best;
    };
    for (size_t k = 0; k < n; ++k) {
        const P a = Of(line[k]), b = Of(line[(k + 1) % n]);
        if (outside(a)) {
            const size_t c = nearest(a);
            const P v = corners[c].v;
            // Straight on to the corner: the next (or the one before) lies nearer it on the line
            // from here to it.
            bool pointsAtCorner = false;
            for (const P q : {b, Of(line[(k + n - 1) % n])}) {
                const double toA = std::hypot(a.x - v.x, a.y - v.y), toQ = std::hypot(q.x - v.x, q.y - v.y);
                // How far q lies off the line from the corner through a, and along it towards a.
                const double off = std::fabs(Cross(v, a, q)) / std::max(toA, 1e-9);
                const double ahead = ((q.x - v.x) * (a.x - v.x) + (q.y - v.y) * (a.y - v.y)) / std::max(toA, 1e-9);
                pointsAtCorner = pointsAtCorner || (toQ < toA && off <= 0.03 && ahead >= -0.03);
            }
            beyond.push_back(a);
            cornerOf.push_back(c);
            tip.push_back(pointsAtCorner);
        }
        if (std::hypot(b.x - a.x, b.y - a.y) > 2.0) {
            const P m{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
            if (outside(m)) {
                beyond.push_back(m);
                cornerOf.push_back(nearest(m));
                tip.push_back(false);
            }
        }
    }
    // Each corner's way: to its farthest tip.
    std::vector<P> way(corners.size());
    std::vector<double> tipReach(corners.size(), -1.0);
    for (size_t i = 0; i < beyond.size(); ++i) {
        if (!tip[i])
            continue;
        const P v = corners[cornerOf[i]].v, p = beyond[i];
        const double d = std::hypot(p.x - v.x, p.y - v.y);
        if (d > tipReach[cornerOf[i]]) {
            tipReach[cornerOf[i]] = d;
            way[cornerOf[i]] = {(p.x - v.x) / d, (p.y - v.y) / d};
        }
    }
    double farthest = 0.0;
    for (size_t i = 0; i < beyond.size(); ++i) {
        const size_t c = cornerOf[i];
        const P v = corners[c].v, p = beyond[i];
        const double along =
            tipReach[c] > 0.0 ? (p.x - v.x) * way[c].x + (p.y - v.y) * way[c].y : std::hypot(p.x - v.x, p.y - v.y);
        const double reach = std::max(0.0, along - kTolerance) / std::max(corners[c].width, 1e-9);
        if (reach > farthest) {
            farthest = reach;
            *at = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")" + (tipReach[c] > 0.0 ? "" : " (no tip)");
        }
    }
    return farthest;
}

// Checks the cutting line of the shape (see the file comment); counts what it met.
void CheckLine(const Shape& shape, const std::string& where, Counts& counts)
{
    auto piece = MakePiece(shape, false);
    CDrawCutPiece cut(*piece, 0);
    ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine) << where;
    ++counts.checked;
    const int n = cut.m_pOutline->GetChildCount();
    ASSERT_EQ(n, static_cast<int>(shape.edges.size()));
    const std::vector<FloatPoint>& points = cut.CuttingPoints();
    Poly line(points.begin(), points.end());
    ASSERT_GE(line.size(), 4u) << where;
    EXPECT_EQ(line.front().x, line.back().x);
    EXPECT_EQ(line.front().y, line.back().y);
    line.pop_back();
    const std::string contact = SelfContact(line);
    ASSERT_EQ(contact, "") << where;
    const Region lineRegion = RegionOf(line);

    // The outline, each allowance and each corner closing, as this test builds them.
    std::vector<Poly> own(static_cast<size_t>(n)), seam(static_cast<size_t>(n));
    Poly outline;
    int looseLine = 0;
    // The seam line each element is sewn on, found once for the piece (the cut piece's SewnOn
    // finds them all for each element it is asked about).
    const std::vector<const CDrawObj*> sewnOn =
        shape.loose ? loose_seam_lines::Find(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations).of
                    : std::vector<const CDrawObj*>{};
    for (int i = 0; i < n; ++i) {
        const Edge& edge = shape.edges[static_cast<size_t>(i)];
        const CDrawObj* e = cut.m_pOutline->GetChild(i);
        own[static_cast<size_t>(i)] = PointsOf(e);
        outline.insert(outline.end(), own[static_cast<size_t>(i)].begin(), own[static_cast<size_t>(i)].end());
        const CDrawObj* s = nullptr;
        if (shape.loose) {
            // The loose line this test drew beside the edge bounds its allowance; no other edge is
            // sewn on one.
            s = edge.sewn ? cut.m_pSeamOutline->GetChild(looseLine++) : nullptr;
            ASSERT_EQ(sewnOn.size(), static_cast<size_t>(n));
            ASSERT_EQ(sewnOn[static_cast<size_t>(i)], s)
                << "edge " << i << (edge.sewn ? " not sewn on its loose line" : " sewn") << ", " << where;
            if (looseLine == 1 && s) {
                ASSERT_EQ(cut.SewnOn(e), s) << "edge " << i << ", " << where;
            }
        } else {
            s = cut.GetSeamLine(e);
            ASSERT_EQ(s != nullptr, edge.sewn) << "edge " << i << ", " << where;
        }
        if (s) {
            seam[static_cast<size_t>(i)] = AlongElement(PointsOf(s), own[static_cast<size_t>(i)]);
            counts.tapered += edge.w0 != edge.w1;
            counts.looseCurved += shape.loose && edge.bow != 0.0f;
        }
        counts.curved += edge.bow != 0.0f;
    }
    counts.loose += looseLine;
    if (shape.loose) {
        ASSERT_EQ(cut.UncutSeamLines().size(), shape.stray ? 1u : 0u) << where;
    }
    counts.spikes += shape.kind.find("spike") != std::string::npos;
    counts.eights += shape.kind == "figure eight";
    std::vector<Poly> allowed{outline};
    for (int i = 0; i < n; ++i) {
        const Poly& s = seam[static_cast<size_t>(i)];
        if (s.empty())
            continue;
        const Poly& el = own[static_cast<size_t>(i)];
        Poly band = el;
        const Poly back = Reversed(s);
        band.insert(band.end(), back.begin(), back.end());
        allowed.push_back(band);
        const Region bandRegion = RegionOf(band);
        // Every point of the band: between the element and its seam line, along every third
        // sample of the element (1 mm apart) and its end, halfway across and on the seam line.
        for (size_t k = 0; k < el.size(); ++k) {
            if (k % 3 != 0 && k + 1 != el.size())
                continue;
            const double f = el.size() > 1 ? static_cast<double>(k) / static_cast<double>(el.size() - 1) : 0.0;
            const P q = Of(s[static_cast<size_t>(std::lround(f * static_cast<double>(s.size() - 1)))]);
            for (const double t : {0.5, 1.0}) {
                const P p{el[k].x + t * (q.x - el[k].x), el[k].y + t * (q.y - el[k].y)};
                // A band point the element's own neighbours fold over is the test's sampling, not
                // the allowance: only points the band itself winds round.
                if (!In(bandRegion, p))
                    continue;
                ASSERT_TRUE(In(lineRegion, p))
                    << "band of " << i << " at (" << p.x << ", " << p.y << "), " << where;
            }
        }
    }
    // The corners: an element shorter than the sampling (a point) makes none of its own, its
    // neighbours meeting across it.
    std::vector<size_t> present;
    for (size_t k = 0; k < own.size(); ++k)
        if (own[k].size() >= 2)
            present.push_back(k);
    std::vector<SewnToUnsewn> runOnCorners;
    for (size_t i = 0; present.size() > 1 && i < present.size(); ++i) {
        const size_t a = present[i], b = present[(i + 1) % present.size()];
        if (!seam[a].empty() && seam[b].empty())
            runOnCorners.push_back({Of(own[a].back()), std::hypot(seam[a].back().x - own[a].back().x,
                                                                  seam[a].back().y - own[a].back().y)});
        else if (seam[a].empty() && !seam[b].empty())
            runOnCorners.push_back({Of(own[b].front()), std::hypot(seam[b].front().x - own[b].front().x,
                                                                   seam[b].front().y - own[b].front().y)});
    }
    // The piece and its allowances, and below the corners between sewn elements: what the line
    // holds apart from its run-ons.
    std::vector<Region> apartFromRunOns;
    for (const Poly& r : allowed)
        apartFromRunOns.push_back(RegionOf(r));
    for (size_t i = 0; present.size() > 1 && i < present.size(); ++i) {
        const size_t a = present[i], b = present[(i + 1) % present.size()];
        if (!seam[a].empty() && !seam[b].empty()) {
            // Two sewn elements: the corner of the piece sewn all round, straight from the one seam
            // line to the next.
            allowed.push_back({own[a].back(), seam[a].back(), seam[b].front(), own[b].front()});
            apartFromRunOns.push_back(RegionOf(allowed.back()));
            ++counts.corners;
        } else if (!seam[a].empty()) {
            const double width = std::hypot(seam[a].back().x - own[a].back().x, seam[a].back().y - own[a].back().y);
            const Poly c =
                CornerClosing(SeamRun(seam, present, i, true, width), own[a].back(), OutlineAfter(own, a, true), own[a]);
            counts.closings += !c.empty();
            if (!c.empty())
                allowed.push_back(c);
        } else if (!seam[b].empty()) {
            // Mirrored: b's seam line run back towards the corner, a run on beyond it.
            const double width = std::hypot(seam[b].front().x - own[b].front().x, seam[b].front().y - own[b].front().y);
            const Poly c = CornerClosing(Reversed(SeamRun(seam, present, (i + 1) % present.size(), false, width)),
                                         own[b].front(), OutlineAfter(own, b, false), Reversed(own[b]));
            counts.closings += !c.empty();
            if (!c.empty())
                allowed.push_back(c);
        }
    }
    // The outline inside the line: every element's ends (the corners, a spike's tip) and every
    // third sample between.
    for (const Poly& el : own)
        for (size_t k = 0; k < el.size(); ++k) {
            if (k % 3 != 0 && k + 1 != el.size())
                continue;
            ASSERT_TRUE(In(lineRegion, Of(el[k]))) << "outline point (" << el[k].x << ", " << el[k].y << "), " << where;
        }
    // Nothing beyond the piece, its allowances and its corner closings: every corner of the line
    // and the middle of every side longer than 2 mm.
    std::vector<Region> regions;
    for (const Poly& r : allowed)
        regions.push_back(RegionOf(r));
    for (size_t k = 0; k < line.size(); ++k) {
        const P a = Of(line[k]), b = Of(line[(k + 1) % line.size()]);
        const bool longSide = std::hypot(b.x - a.x, b.y - a.y) > 2.0;
        for (const P p : {a, P{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}}) {
            if (!longSide && p.x != a.x)
                continue;
            bool held = false;
            for (size_t r = 0; r < regions.size() && !held; ++r)
                held = In(regions[r], p);
            ASSERT_TRUE(held) << "line point (" << p.x << ", " << p.y << ") beyond the piece, " << where;
        }
    }
    // No run-on past the bound, measured on the line itself.
    std::string at;
    const double reach = RunOnReach(line, apartFromRunOns, runOnCorners, &at);
    EXPECT_LE(reach, kRunOnWidths) << "the line at " << at << ", " << where;
    counts.nearBound += reach > 3.0;
    counts.farthest = std::max(counts.farthest, reach);
}

// Checks `count` random shapes of the family drawn from the seed.
Counts CheckRandomShapes(Family family, unsigned seed, int count)
{
    std::mt19937 random(seed);
    Counts counts;
    for (int round = 0; counts.checked < count && round < 4 * count; ++round) {
        Shape shape = RandomShape(random, family);
        if (shape.edges.empty())
            continue;
        // Every third piece given its allowances in one run of the tool.
        shape.oneRun = !shape.loose && round % 3 == 1;
        CheckLine(shape, "round " + std::to_string(round) + (shape.oneRun ? " in one run " : " ") + Describe(shape),
                  counts);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    EXPECT_EQ(counts.checked, count);
    ::testing::Test::RecordProperty("farthest run-on", std::to_string(counts.farthest) + " widths, " +
                                                           std::to_string(counts.nearBound) + " past three");
    return counts;
}

// Two halves of one family, each a test of its own: the loose-line rule is the costly part.
void CheckPiecesWithLooseSeamLines(unsigned seed)
{
    const Counts counts = CheckRandomShapes(Family::Loose, seed, 500);
    EXPECT_GT(counts.loose, 700);
    EXPECT_GT(counts.looseCurved, 200);
    EXPECT_GT(counts.curved, 700);
    EXPECT_GT(counts.tapered, 200);
    EXPECT_GT(counts.spikes, 70);
    EXPECT_GT(counts.corners, 200);
    EXPECT_GT(counts.closings, 350);
    EXPECT_GT(counts.nearBound, 20);
}

} // namespace

TEST(CuttingLineProperty, RandomPiecesSewnOnSomeEdgesAreCutOnTheirWholeAllowancesAndNothingBeyond)
{
    const Counts counts = CheckRandomShapes(Family::Polygon, 1372026, 1000);
    EXPECT_GT(counts.curved, 1000);
    EXPECT_GT(counts.tapered, 500);
    EXPECT_GT(counts.corners, 500);
    EXPECT_GT(counts.closings, 500);
    EXPECT_GT(counts.nearBound, 30);
}

TEST(CuttingLineProperty, RandomPiecesWithSpikesOfNoWidth)
{
    const Counts counts = CheckRandomShapes(Family::Spike, 13720261, 800);
    EXPECT_EQ(counts.spikes, 800);
    EXPECT_GT(counts.curved, 500);
    EXPECT_GT(counts.tapered, 300);
    EXPECT_GT(counts.closings, 500);
    EXPECT_GT(counts.nearBound, 30);
}

TEST(CuttingLineProperty, RandomFigureEights)
{
    const Counts counts = CheckRandomShapes(Family::Eight, 13720262, 500);
    EXPECT_EQ(counts.eights, 500);
    EXPECT_GT(counts.curved, 300);
    EXPECT_GT(counts.tapered, 100);
    EXPECT_GT(counts.corners, 100);
    EXPECT_GT(counts.closings, 200);
}

TEST(CuttingLineProperty, RandomPiecesWithLooseSeamLines)
{
    CheckPiecesWithLooseSeamLines(13720263);
}

TEST(CuttingLineProperty, MoreRandomPiecesWithLooseSeamLines)
{
    CheckPiecesWithLooseSeamLines(13720264);
}

TEST(CuttingLineProperty, BetweenSewnEdgesTheCornerIsThatOfThePieceSewnAllRound)
{
    // The seam lines the tool draws for a sewn edge end where they end on the same piece sewn all
    // round, and the line runs straight from one to the next there, as the seam outline does.
    std::mt19937 random(20261218);
    int corners = 0;
    for (int round = 0; round < 1500; ++round) {
        const Shape shape = RandomShape(random, Family::Polygon);
        if (shape.edges.empty())
            continue;
        // Every other piece, and the same piece sewn all round, given its allowances in one run.
        const bool oneRun = round % 2 == 1;
        auto part = MakePiece(shape.edges, false, oneRun);
        auto all = MakePiece(shape.edges, true, oneRun);
        CDrawCutPiece cut(*part, 0), whole(*all, 0);
        if (cut.CutsOn() != CCutPieceData::CutOn::CuttingLine || whole.CutsOn() != CCutPieceData::CutOn::SeamOutline)
            continue;
        const std::vector<FloatPoint>& points = cut.CuttingPoints();
        const Poly line(points.begin(), points.end() - 1);
        const int n = cut.m_pOutline->GetChildCount();
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            if (!cut.GetSeamLine(cut.m_pOutline->GetChild(i)) || !cut.GetSeamLine(cut.m_pOutline->GetChild(j)))
                continue;
            const Poly own = PointsOf(whole.m_pOutline->GetChild(i));
            const Poly next = PointsOf(whole.m_pOutline->GetChild(j));
            const Poly endOf = AlongElement(PointsOf(whole.GetSeamLine(whole.m_pOutline->GetChild(i))), own);
            const Poly startOf = AlongElement(PointsOf(whole.GetSeamLine(whole.m_pOutline->GetChild(j))), next);
            // Where the sewn-all-round seam outline turns the corner (its run from edge i's seam line
            // to edge j's): on the line, at both ends and between.
            const FloatPoint v = own.back();
            const FloatPoint from = endOf.back();
            const FloatPoint to = startOf.front();
            // Only where the corner is convex does the seam outline's corner make the line's.
            const P pv = Of(v), pf = Of(from), pt = Of(to);
            const double outward = Cross(pv, pf, pt);
            const Unit d = EndDirection(own);
            const double side = d.d.x * (pf.y - pv.y) - d.d.y * (pf.x - pv.x);
            if (!d.ok || outward * side >= 0.0)
                continue;
            for (const double t : {0.0, 0.5, 1.0}) {
                const P p{pf.x + t * (pt.x - pf.x), pf.y + t * (pt.y - pf.y)};
                EXPECT_TRUE(In(line, p))
                    << "corner " << i << " at (" << p.x << ", " << p.y << "), round " << round << " " << Describe(shape);
            }
            ++corners;
        }
    }
    EXPECT_GT(corners, 400);
}

// The examples of pieces that lost a part of what they are cut on, or gained fabric beyond an
// unsewn edge: the points the line holds and those it keeps out.
TEST(CuttingLineProperty, TheLineHoldsEachAllowanceAndOutlineAndNothingBeyondAnUnsewnEdge)
{
    struct Sewing {
        int element;
        float width;
    };
    struct Case {
        const char* name;
        std::vector<FloatPoint> path;
        std::vector<Sewing> sewn;
        std::vector<FloatPoint> inside, outside, corners;
        std::vector<float> bows = {}; // each edge's, as Edge::bow; none when empty
    };
    const Case cases[] = {
        // A convex corner between a 20 mm seam and an 8 mm one turning up by 10°: edge 0's allowance
        // whole to its end at (100, -20), then straight to edge 1's seam line at (101.39, -7.88), as
        // the piece sewn all round has it.
        {"seams of different widths", {{0, 0}, {100, 0}, {200, 17.63f}, {200, 150}, {0, 150}, {0, 0}}, {{0, 20}, {1, 8}},
         {{90, -19}, {99.9f, -19.9f}, {50, -19.9f}},
         {},
         {{100, -20}, {101.39f, -7.88f}}},
        // The unsewn bottom edge meets the sewn one at a reflex corner: the allowance starts at the
        // corner, and nothing lies below the bottom edge before it.
        {"an unsewn edge at a reflex corner", {{0, 0}, {100, 0}, {200, -17.63f}, {200, 150}, {0, 150}, {0, 0}}, {{1, 10}},
         {{150, -15}},
         {{42.5f, -0.5f}, {70, -1}, {95, -1}},
         {}},
        // A spike 50 mm out and back on the top of a 50 × 30 piece sewn on its bottom edge.
        {"a spike", {{0, 0}, {50, 0}, {50, 30}, {25, 30}, {25, 80}, {25, 30}, {0, 30}, {0, 0}}, {{0, 10}},
         {{25, 79.99f}, {25, 55}, {25, -9.9f}},
         {{26, 55}},
         {}},
        // A figure eight sewn on one edge: both lobes.
        {"a figure eight", {{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}}, {{1, 10}},
         {{83, 50}, {17, 50}, {5, 90}, {5, 10}, {95, 95}},
         {},
         {}},
        // A turned figure eight of curved edges whose corner at (-71.8, 44.4) turns back to within
        // half a degree of itself: its sides narrower than the grid for a millimetre, the tip kept.
        {"a corner turning back nearly on itself",
         {{0, 0}, {-38.6f, 98}, {33.2f, 53.6f}, {-71.8f, 44.4f}, {0, 0}},
         {{0, 8.4f}, {1, 8}},
         {{-71.75f, 44.38f}},
         {},
         {{-71.8f, 44.4f}},
         {0, -0.129232f, 0.135981f, 0.043061f}},
        // A spike out and back, slanting, on a piece that joins its parts by their outline drawn a
        // grid step wide: the tip of the spike is not twisted across itself.
        {"a slanting spike",
         {{84, 3}, {43, 5}, {80, 58}, {57.6f, 51.65f}, {54, 64}, {57.6f, 51.65f}, {35, 46}, {4, 30}, {-2, 43}, {-19, -50},
          {19, -13}, {49, -29}, {84, 3}},
         {{0, 2}, {1, 12}},
         {{55.8f, 57.825f}},
         {},
         {{54, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Edge> edges;
        for (size_t i = 0; i + 1 < c.path.size(); ++i)
            edges.push_back({c.path[i], c.path[i + 1], i < c.bows.size() ? c.bows[i] : 0.0f});
        for (const Sewing& s : c.sewn) {
            Edge& e = edges[static_cast<size_t>(s.element)];
            e.sewn = true;
            e.w0 = e.w1 = s.width;
        }
        auto piece = MakePiece(edges, false);
        CDrawCutPiece cut(*piece, 0);
        ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const std::vector<FloatPoint>& points = cut.CuttingPoints();
        const Poly line(points.begin(), points.end() - 1);
        EXPECT_EQ(SelfContact(line), "");
        for (const FloatPoint p : c.inside)
            EXPECT_TRUE(In(line, Of(p))) << p.x << ", " << p.y;
        for (const FloatPoint p : c.outside)
            EXPECT_FALSE(In(line, Of(p))) << p.x << ", " << p.y;
        for (const FloatPoint p : c.corners)
            EXPECT_LE(BoundaryDistance(line, Of(p)), kTolerance) << p.x << ", " << p.y;
    }
}

} // namespace cutting_line_property_test


namespace cutting_line_property_test {
namespace {

// How far (mm) the closed line a lies at most from the closed line b: from every corner of a and
// every millimetre along its longer sides (with `outsideOnly`, those that lie outside b: how far
// the piece cut on a reaches outside the piece cut on b), the distance to the nearest side of b.
double FarthestFrom(const Poly& a, const Poly& b, bool outsideOnly = false)
{
    const Region inB = outsideOnly ? RegionOf(b) : Region{};
    double far = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const P p = Of(a[i]), q = Of(a[(i + 1) % a.size()]);
        const int steps = std::max(1, static_cast<int>(std::hypot(q.x - p.x, q.y - p.y)));
        for (int k = 0; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const P at{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
            if (!outsideOnly || !In(inB, at))
                far = std::max(far, BoundaryDistance(b, at));
        }
    }
    return far;
}

double Apart(const Poly& a, const Poly& b)
{
    return std::max(FarthestFrom(a, b), FarthestFrom(b, a));
}

// How far apart (mm) the pieces cut on the closed lines a and b are: the farthest either reaches
// outside the other. (Where the two lines meet at a shallow angle, a millimetre's change may move
// where they part by centimetres along them while the pieces differ by a sliver a millimetre wide.)
double CutApart(const Poly& a, const Poly& b)
{
    return std::max(FarthestFrom(a, b, true), FarthestFrom(b, a, true));
}

Poly LineOf(const CDrawCutPiece& cut)
{
    const std::vector<FloatPoint>& points = cut.CuttingPoints();
    return Poly(points.begin(), points.end() - 1);
}

enum class Detail { Hook, Flat, Jog };

// The shape with a detail of the given size (under a millimetre) added at the corner after edge i,
// as a digitiser or a careless hand leaves one: a hook (a short edge turning back by 150° to 175°
// either way), a flat (the corner cut across), a jog (a short edge any way). The edges it adds are
// unsewn and straight; a flat shortens its two edges by half the size each.
Shape WithDetail(const Shape& shape, size_t i, Detail detail, float size, std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Shape out = shape;
    const size_t n = out.edges.size(), j = (i + 1) % n;
    Edge& a = out.edges[i];
    Edge& b = out.edges[j];
    const FloatPoint v = a.b;
    auto unitOf = [](FloatPoint from, FloatPoint to) {
        const float len = std::hypot(to.x - from.x, to.y - from.y);
        return FloatPoint{(to.x - from.x) / len, (to.y - from.y) / len};
    };
    const FloatPoint ua = unitOf(a.a, a.b), ub = unitOf(b.a, b.b);
    Edge added;
    if (detail == Detail::Flat) {
        a.b = {v.x - 0.5f * size * ua.x, v.y - 0.5f * size * ua.y};
        b.a = {v.x + 0.5f * size * ub.x, v.y + 0.5f * size * ub.y};
        added.a = a.b;
        added.b = b.a;
    } else {
        float angle = unit(random) * 6.2831853f;
        if (detail == Detail::Hook) {
            const float back = (150.0f + 25.0f * unit(random)) * 3.14159265f / 180.0f;
            angle = std::atan2(ua.y, ua.x) + (random() % 2 == 0 ? back : -back);
        }
        added.a = v;
        added.b = {v.x + size * std::cos(angle), v.y + size * std::sin(angle)};
        b.a = added.b;
    }
    out.edges.insert(out.edges.begin() + static_cast<long>(i) + 1, added);
    return out;
}

// The piece to compare the shape with a hook or a jog after edge i with (`changed`, made by
// WithDetail from `shape`): the detail's edge taken out and its far end joined to the longer of the
// two edges it lay between. Left in `shape`, the detail moves the start of the edge after it, and
// where that edge is the shorter (a sewn edge of a few millimetres) turns it and its seam line by
// degrees: a change of the piece itself, which moves its allowance's run-on at the edge's far end
// by as much, not of how the corner is cut. Taken out of the longer edge, the turn is that
// edge's, a millimetre over its length. A flat shortens both edges along their own lines: `shape`.
Shape WithoutDetail(const Shape& shape, const Shape& changed, size_t i, Detail detail)
{
    if (detail == Detail::Flat)
        return shape;
    const size_t n = changed.edges.size();
    const Edge &a = changed.edges[i], &added = changed.edges[(i + 1) % n], &b = changed.edges[(i + 2) % n];
    auto length = [](const Edge& e) { return std::hypot(e.b.x - e.a.x, e.b.y - e.a.y); };
    if (length(b) >= length(a))
        return shape;
    Shape out = changed;
    out.edges[i].b = added.b;
    out.edges.erase(out.edges.begin() + static_cast<long>((i + 1) % n));
    return out;
}

} // namespace

// How many times its own size a detail at a corner may move the cut piece (and 0.05 mm, the grid's
// rounding): the detail moves the corner by its size and turns the ways a run-on is taken over by
// about its size over a width or more; where the run-on meets the unsewn edge's run-on at a shallow
// angle near its bound, its tip moves by up to about four times that.
constexpr double kDetailTimes = 6.0;

TEST(CuttingLineProperty, AHookAFlatOrAJogUnderAMillimetreAtACornerMovesTheLineByAboutAsMuch)
{
    // Random pieces sewn on some edges, and each again with a hook, a flat or a jog of 0.1 to 1 mm
    // at a random corner (between an unsewn edge and a sewn one, two unsewn or two sewn ones): the
    // piece cut on the one line reaches no farther than kDetailTimes the detail's size outside the
    // piece cut on the other, the piece without the detail (WithoutDetail; a millimetre more or less
    // of outline, not a horn of centimetres), and
    // the line of the piece with the detail holds its outline and allowances and runs on no farther
    // than the bound (CheckLine).
    std::mt19937 random(1442026);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int checked = 0, convex = 0, betweenSewn = 0, beyond = 0;
    Counts counts;
    double worst = 0.0;
    std::string worstWhere, beyondWhere;
    for (int round = 0; checked < 600 && round < 3000; ++round) {
        const Shape shape = RandomShape(random, Family::Polygon);
        if (shape.edges.empty())
            continue;
        const size_t n = shape.edges.size(), i = random() % n;
        const Edge &a = shape.edges[i], &b = shape.edges[(i + 1) % n];
        const Detail detail = static_cast<Detail>(random() % 3);
        const float size = 0.1f + 0.9f * unit(random);
        const Shape changed = WithDetail(shape, i, detail, size, random);
        auto before = MakePiece(WithoutDetail(shape, changed, i, detail), false);
        auto after = MakePiece(changed, false);
        CDrawCutPiece cutBefore(*before, 0), cutAfter(*after, 0);
        ASSERT_EQ(cutBefore.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        ASSERT_EQ(cutAfter.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const double apart = CutApart(LineOf(cutBefore), LineOf(cutAfter));
        const char* kinds[] = {"hook", "flat", "jog"};
        const std::string where = "round " + std::to_string(round) + " " + kinds[static_cast<int>(detail)] + " of " +
                                  std::to_string(size) + " after edge " + std::to_string(i) + " " + Describe(shape);
        if (apart > kDetailTimes * size + 0.05) {
            ++beyond;
            beyondWhere += std::to_string(apart) + " at " + where + "\n";
        }
        if (apart / size > worst) {
            worst = apart / size;
            worstWhere = where;
        }
        CheckLine(changed, where, counts);
        if (::testing::Test::HasFatalFailure())
            break;
        const P pv = Of(a.b), pa = Of(a.a), pb = Of(b.b);
        convex += (a.sewn != b.sewn) && Cross(pa, pv, pb) > 0.0;
        betweenSewn += a.sewn && b.sewn;
        ++checked;
    }
    EXPECT_EQ(checked, 600);
    EXPECT_GT(convex, 100);
    EXPECT_GT(betweenSewn, 50);
    EXPECT_EQ(beyond, 0) << beyondWhere;
    RecordProperty("worst", std::to_string(worst) + " " + worstWhere);
}

TEST(CuttingLineProperty, APieceLaidAnywhereOnAThirtyMetreMarkerIsCutOnItsOwnLineMoved)
{
    // Random pieces of straight and curved edges sewn on some of them (seam lines of their own, or
    // loose ones), each moved to random places up to 30 m along and 3 m across: the line there is
    // the piece's own line moved, within 0.05 mm.
    std::mt19937 random(1442027);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int checked = 0, far = 0, beyond = 0;
    std::string beyondWhere;
    for (int round = 0; checked < 300 && round < 2000; ++round) {
        const Shape shape = RandomShape(random, round % 3 == 2 ? Family::Loose : Family::Polygon);
        if (shape.edges.empty())
            continue;
        auto piece = MakePiece(shape, false);
        CDrawCutPiece cut(*piece, 0);
        ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const Poly own = LineOf(cut);
        for (int place = 0; place < 2; ++place) {
            CDrawCutPiece moved(cut);
            const float x0 = moved.m_pOutline->GetChild(0)->GetPointX(0), y0 = moved.m_pOutline->GetChild(0)->GetPointY(0);
            moved.Offset(30000.0f * unit(random), 3000.0f * (unit(random) - 0.5f));
            const double dx = static_cast<double>(moved.m_pOutline->GetChild(0)->GetPointX(0)) - x0;
            const double dy = static_cast<double>(moved.m_pOutline->GetChild(0)->GetPointY(0)) - y0;
            far += dx > 20000.0;
            Poly expected;
            for (const FloatPoint p : own)
                expected.push_back({static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)});
            const double apart = Apart(LineOf(moved), expected);
            if (apart > 0.05) {
                ++beyond;
                beyondWhere += std::to_string(apart) + " at round " + std::to_string(round) + " moved by " +
                               std::to_string(dx) + ", " + std::to_string(dy) + " " + Describe(shape) + "\n";
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, 300);
    EXPECT_GT(far, 100);
    EXPECT_EQ(beyond, 0) << beyondWhere;
}

TEST(CuttingLineProperty, PiecesOnceCutOffTheirOwnLineFarAlongAreCutOnItMoved)
{
    // Pieces the random draw above once found cut off their own line moved, each laid where it was:
    //  - the seam line of a curved edge, drawn by the seam-allowance tool as the curve's offset,
    //    sampled a millimetre apart: where its end lay within a millimetre of the sample before, it
    //    was left out, and which sample that was turned on the float steps of where the copy lay (the
    //    straight run to the next edge's seam line 0.19 mm off);
    //  - an outline whose long curved edge crosses its sewn neighbour at a shallow angle: a sliver of
    //    the piece past the crossing, inside the loop the crossing closes, made the union two parts or
    //    one as the float steps fell, and two parts were joined by drawing the outline a grid step
    //    wide, which filled a sharp reflex corner elsewhere by 0.054 mm.
    struct Case {
        const char* what;
        Shape shape;
        float dx, dy;
    };
    const std::vector<Case> cases = {
        {"a curved edge's seam line ending near its last sample",
         {{{{40.7999992f, 78.3000031f}, {24.2999992f, 85.6999969f}, 0.0620974153f, true, 4.02904415f, 4.02904415f},
           {{24.2999992f, 85.6999969f}, {-14.6999998f, 29.0f}, -0.0129302237f, true, 13.1822386f, 4.72956991f},
           {{-14.6999998f, 29.0f}, {-8.5f, -21.8999996f}, -0.0896634981f, false},
           {{-8.5f, -21.8999996f}, {63.4000015f, -63.0999985f}, 0.0f, true, 19.6608086f, 19.6608086f},
           {{63.4000015f, -63.0999985f}, {40.7999992f, 78.3000031f}}},
          "polygon"},
         18669.125f,
         1178.28369f},
        {"an outline crossing itself at a shallow angle",
         {{{{83.4000015f, 7.0999999f}, {-97.4000015f, 14.8999996f}, 0.100516357f},
           {{-97.4000015f, 14.8999996f}, {-55.2000008f, -15.3000002f}, 0.0f, true, 4.0346899f, 4.0346899f,
            0.328751206f, 0.550233781f},
           {{-55.2000008f, -15.3000002f}, {-6.20000076f, -41.1000023f}},
           {{-6.20000076f, -41.1000023f}, {-12.6999998f, -53.5f}},
           {{-12.6999998f, -53.5f}, {-6.20000076f, -41.1000023f}},
           {{-6.20000076f, -41.1000023f}, {42.7999992f, -66.9000015f}},
           {{42.7999992f, -66.9000015f}, {54.4000015f, -32.2000008f}},
           {{54.4000015f, -32.2000008f}, {44.9000015f, -7.5f}, 0.0597373396f},
           {{44.9000015f, -7.5f}, {83.4000015f, 7.0999999f}, 0.0571449474f, true, 2.89473391f, 2.94230509f, 0.0f,
            0.0341145135f, true}},
          "loose seam lines, a spike",
          true,
          true},
         26531.8652f,
         705.912354f},
    };
    for (const Case& c : cases) {
        auto piece = MakePiece(c.shape, false);
        CDrawCutPiece cut(*piece, 0);
        ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine) << c.what;
        const Poly own = LineOf(cut);
        CDrawCutPiece moved(cut);
        const float x0 = moved.m_pOutline->GetChild(0)->GetPointX(0), y0 = moved.m_pOutline->GetChild(0)->GetPointY(0);
        moved.Offset(c.dx, c.dy);
        const double dx = static_cast<double>(moved.m_pOutline->GetChild(0)->GetPointX(0)) - x0;
        const double dy = static_cast<double>(moved.m_pOutline->GetChild(0)->GetPointY(0)) - y0;
        Poly expected;
        for (const FloatPoint p : own)
            expected.push_back({static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)});
        EXPECT_LE(Apart(LineOf(moved), expected), 0.05) << c.what;
        Counts counts;
        CheckLine(c.shape, c.what, counts);
    }
}

TEST(CuttingLineProperty, ASeamLineKeepsItsShapeWhereverItsPieceIsMoved)
{
    // The seam lines the seam-allowance tool draws along random curved edges, tapered or not, moved
    // with their piece (as 移动 and laying a copy move it) a few millimetres, a metre or 30 m: each
    // lies where it lay moved, within the float steps of where it comes to lie (a curve solved again
    // where it lands took another shape, up to 0.2 mm off).
    std::mt19937 random(1442028);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int curved = 0;
    double worst = 0.0;
    std::string worstWhere;
    for (int round = 0; curved < 300 && round < 3000; ++round) {
        const Shape shape = RandomShape(random, Family::Polygon);
        if (shape.edges.empty())
            continue;
        auto piece = MakePiece(shape, false);
        for (const float reach : {5.0f, 1000.0f, 30000.0f}) {
            const float mx = reach * unit(random), my = reach * (unit(random) - 0.5f);
            auto moved = MakePiece(shape, false);
            moved->Offset(mx, my);
            for (int e = 0; e < piece->m_pSeamOutline->GetChildCount(); ++e) {
                const CDrawObj* was = piece->m_pSeamOutline->GetChild(e);
                if (!dynamic_cast<const CDrawCurve*>(was))
                    continue;
                curved += reach == 5.0f;
                const Poly before = PointsOf(was);
                const Poly after = PointsOf(moved->m_pSeamOutline->GetChild(e));
                Poly back;
                for (const FloatPoint q : after)
                    back.push_back({static_cast<float>(q.x - static_cast<double>(mx)), static_cast<float>(q.y - static_cast<double>(my))});
                const double apart = Apart(before, back);
                if (apart > worst) {
                    worst = apart;
                    worstWhere = "round " + std::to_string(round) + " moved " + std::to_string(mx) + ", " +
                                 std::to_string(my) + " seam line " + std::to_string(e) + " " + Describe(shape);
                }
            }
        }
    }
    EXPECT_GE(curved, 300);
    // The float step at 30 m is 0.002 mm: a few of them.
    EXPECT_LE(worst, 0.01) << worstWhere;
}

// The point turned by `degrees` about the origin, mirrored across the y axis first when `mirrored`.
FloatPoint TurnedPoint(FloatPoint p, double degrees, bool mirrored)
{
    const double a = degrees * std::acos(-1.0) / 180.0, c = std::cos(a), s = std::sin(a);
    const double x = mirrored ? -p.x : p.x;
    return {static_cast<float>(c * x - s * p.y), static_cast<float>(s * x + c * p.y)};
}

// The shape turned (and mirrored) so: mirrored, its edges are taken the other way round, so that
// it still winds anticlockwise, each keeping its bow and its widths swapped end for end.
Shape TurnedShape(const Shape& shape, double degrees, bool mirrored)
{
    Shape out = shape;
    for (Edge& e : out.edges) {
        e.a = TurnedPoint(e.a, degrees, mirrored);
        e.b = TurnedPoint(e.b, degrees, mirrored);
        if (mirrored) {
            std::swap(e.a, e.b);
            std::swap(e.w0, e.w1);
        }
    }
    if (mirrored)
        std::reverse(out.edges.begin(), out.edges.end());
    return out;
}

TEST(CuttingLineProperty, APieceInsideItsRunOnsReachIsCutAlikeTurnedAndMirrored)
{
    // A piece 65 mm across sewn 19.9 mm along the edge that arrives at a sharp corner: the outline
    // past that corner lies within the reach its way is taken over for the run-on (four widths),
    // farthest at the far end of the sewn edge itself, straight back along it. Whether the corner
    // then read as convex or straight on (a run-on of four widths or none) turned on the float steps
    // of where the piece lay; so the random draw once found it cut beyond its allowances, with a
    // jog of 0.63 mm at another corner. Turned and mirrored, with and without the jog, it holds its
    // outline and allowances, runs on no farther than the bound, and is cut on the same line turned.
    Shape shape;
    shape.kind = "polygon";
    shape.edges = {
        {{17.2999992f, 15.3000002f}, {-24.7999992f, -13.3000002f}, -0.0112924669f, true, 12.8616943f, 12.8616943f},
        {{-24.7999992f, -13.3000002f}, {32.9000015f, -43.0f}, 0.0f, true, 19.8638992f, 19.8638992f},
        {{32.9000015f, -43.0f}, {16.6000004f, -13.3999996f}},
        {{16.6000004f, -13.3999996f}, {16.2590275f, -13.9327955f}},
        {{16.2590275f, -13.9327955f}, {17.2999992f, 15.3000002f}, 0.0f, true, 18.2053089f, 6.89877415f}};
    Shape plain = shape;
    plain.edges.erase(plain.edges.begin() + 3);
    plain.edges[2].b = plain.edges[3].a;
    Counts counts;
    for (const Shape* base : {&shape, &plain}) {
        auto piece = MakePiece(*base, false);
        CDrawCutPiece cut(*piece, 0);
        const Poly own = LineOf(cut);
        for (const double degrees : {0.0, 90.0, 180.0, 270.0, 33.0, 211.7}) {
            for (const bool mirrored : {false, true}) {
                const Shape turned = TurnedShape(*base, degrees, mirrored);
                const std::string where = std::to_string(degrees) + (mirrored ? "° mirrored, " : "°, ") +
                                          std::to_string(base->edges.size()) + " edges";
                CheckLine(turned, where, counts);
                if (::testing::Test::HasFatalFailure())
                    return;
                auto turnedPiece = MakePiece(turned, false);
                CDrawCutPiece turnedCut(*turnedPiece, 0);
                Poly expected;
                for (const FloatPoint p : own)
                    expected.push_back(TurnedPoint(p, degrees, mirrored));
                EXPECT_LE(Apart(LineOf(turnedCut), expected), 0.05) << where;
            }
        }
    }
    EXPECT_EQ(counts.checked, 24);
}

} // namespace cutting_line_property_test
