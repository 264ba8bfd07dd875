// What a cut piece is cut on (CCutPieceData::DecideCutOn), the cutting line of a piece that is
// neither cut on its outline nor on its seam outline, and the cutting kept with the piece.
//
// The cutting line is the outer boundary of the union of: the piece (every point its outline winds
// round), its outline drawn a grid step wide (so that spikes and touching lobes stay), for each
// element with a seam line the allowance between the element and the seam line (or each stretch of
// a loose seam line beside it, see LooseSeamLines.h), and each corner
// next to an allowance: between two sewn elements the straight run from the one's seam line to the
// next one's, as around a piece sewn all round; between a sewn and an unsewn element, at a convex
// corner, the seam line run on to the unsewn edge's straight run-on. The union is taken on a grid of
// 0.01 mm by the polygon clipping library, the paths sampled every millimetre entered as the few
// points that stand for them within 0.01 mm, and only its outer boundary is kept, without the
// pockets it touches at a corner: one closed line that neither crosses nor touches itself.
#include "cutpieces/CutPieceData.h"
#include "cutpieces/ElementPoints.h"
#include "cutpieces/LooseSeamLines.h"

#include "base/EntityRelationTable.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Calls visit(a, b) for each seam-line row of the table, in the table's order.
template <typename Visit> void ForEachSeamLineRow(const CEntityRelationTable* relations, Visit visit)
{
    for (int row = 0; relations && row < relations->GetCount(); ++row) {
        CDrawObj* a = nullptr;
        CDrawObj* b = nullptr;
        int type = 0;
        relations->GetAt(row, &a, &b, &type, nullptr);
        if (type == CCutPieceData::kSeamLineRelation)
            visit(a, b);
    }
}

using CutPath = std::vector<FloatPoint>;

// The points of an element (or its seam line), 1.0 apart, in the element's own direction.
CutPath PathOf(const CDrawObj* e)
{
    return cut_pieces::ElementPoints(e);
}

double Distance(FloatPoint a, FloatPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// The grid of the union: hundredths of a millimetre.
constexpr double kGrid = 100.0;
// Coordinates the grid takes (millimetres): far beyond any fabric, well within the library's range.
constexpr double kGridLimit = 1.0e9;

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

bool OnGrid(const CutPath& path)
{
    return std::all_of(path.begin(), path.end(), [](FloatPoint p) {
        return std::fabs(static_cast<double>(p.x)) < kGridLimit && std::fabs(static_cast<double>(p.y)) < kGridLimit;
    });
}

void AppendToGrid(const CutPath& path, Path& out)
{
    for (const FloatPoint& p : path) {
        const IntPoint q(static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(p.x) * kGrid)),
                         static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(p.y) * kGrid)));
        if (out.empty() || !(out.back() == q))
            out.push_back(q);
    }
}

// A seam line's path turned to run the way its element runs (ends nearer the element's ends).
void AlongElement(CutPath& seam, const CutPath& element)
{
    if (seam.size() < 2 || element.size() < 2)
        return;
    const double same = Distance(seam.front(), element.front()) + Distance(seam.back(), element.back());
    const double back = Distance(seam.front(), element.back()) + Distance(seam.back(), element.front());
    if (back < same)
        std::reverse(seam.begin(), seam.end());
}

// Which seam line each outline element names (null: none), and the seam outline's members that no
// element names, in their order.
struct SeamLines {
    std::vector<const CDrawObj*> of;
    std::vector<const CDrawObj*> unnamed;
    bool everyElementOwnMember = false; // each element names a member of its own, every member named
    // What the loose lines bound (loose_seam_lines), once given to elements.
    loose_seam_lines::Bounds loose;
    std::vector<bool> named; // of[k] bounds the element's allowance whole (named, or given whole)
};

// The seam lines the rows name: what a piece is cut on is decided by these alone.
SeamLines FindNamedSeamLines(const CDrawComposite* outline, const CDrawComposite* seam,
                             const CEntityRelationTable* relations)
{
    SeamLines found;
    const int n = outline ? outline->GetChildCount() : 0;
    found.of.assign(static_cast<size_t>(n), nullptr);
    std::unordered_map<const CDrawObj*, int> elementAt, memberAt;
    for (int i = 0; i < n; ++i)
        elementAt.emplace(outline->GetChild(i), i);
    const int m = seam ? seam->GetChildCount() : 0;
    for (int j = 0; j < m; ++j)
        memberAt.emplace(seam->GetChild(j), j);
    // The first seam-line row naming an element gives its seam line, as a lookup from the start of
    // the table finds it.
    ForEachSeamLineRow(relations, [&](CDrawObj* a, CDrawObj* b) {
        for (auto [element, other] : {std::pair{a, b}, std::pair{b, a}}) {
            const auto at = elementAt.find(element);
            if (at == elementAt.end() || found.of[static_cast<size_t>(at->second)] || !other || other == element)
                continue;
            if (dynamic_cast<const CDrawLineBase*>(other))
                found.of[static_cast<size_t>(at->second)] = other;
            // A row is looked at from both ends, but an element keeps its first row only.
            break;
        }
    });
    std::vector<bool> named(static_cast<size_t>(m), false);
    bool own = n > 0 && m == n;
    for (const CDrawObj* line : found.of) {
        const auto at = line ? memberAt.find(line) : memberAt.end();
        if (at == memberAt.end()) {
            own = false;
            continue;
        }
        if (named[static_cast<size_t>(at->second)])
            own = false;
        named[static_cast<size_t>(at->second)] = true;
    }
    for (int j = 0; j < m; ++j)
        if (!named[static_cast<size_t>(j)] && dynamic_cast<const CDrawLineBase*>(seam->GetChild(j)))
            found.unnamed.push_back(seam->GetChild(j));
    found.everyElementOwnMember = own;
    found.named.resize(found.of.size());
    for (size_t k = 0; k < found.of.size(); ++k)
        found.named[k] = found.of[k] != nullptr;
    return found;
}

// The seam lines the rows name, and what the seam lines that name no element bound
// (loose_seam_lines::GiveToElements): those beside no element stay unnamed, drawn and not cut.
SeamLines FindSeamLines(const CDrawComposite* outline, const CDrawComposite* seam,
                        const CEntityRelationTable* relations, std::vector<loose_seam_lines::GivenLine>* given = nullptr)
{
    SeamLines found = FindNamedSeamLines(outline, seam, relations);
    loose_seam_lines::GiveToElements(outline, found.of, found.unnamed, &found.loose, given);
    if (found.loose.whole.size() == found.of.size())
        found.named = found.loose.whole;
    return found;
}

double TwiceArea(const CutPath& path)
{
    double twice = 0.0;
    for (size_t i = 0; i < path.size(); ++i) {
        const FloatPoint p = path[i], q = path[(i + 1) % path.size()];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return twice;
}

// The outer contour of a union without the pockets it touches at a single corner: where the
// contour comes back to a corner it has passed, the loop in between, when it winds the other way
// (a pocket the allowances close off but for that corner), is left out, so that the line touches
// itself nowhere.
Path WithoutPinchedPockets(const Path& contour)
{
    const double outer = ClipperLib::Area(contour);
    Path kept;
    // twice[i]: twice the signed area swept (exact) from kept[0] along kept to kept[i], so that a loop's
    // area is told without walking it again.
    std::vector<__int128> twice;
    std::map<std::pair<ClipperLib::cInt, ClipperLib::cInt>, size_t> placeOf; // a corner's last place in kept
    auto cross = [](const IntPoint& a, const IntPoint& b) {
        return static_cast<__int128>(a.X) * b.Y - static_cast<__int128>(b.X) * a.Y;
    };
    for (const IntPoint& p : contour) {
        const auto corner = std::make_pair(p.X, p.Y);
        const auto seen = placeOf.find(corner);
        // A place past the end of kept, or holding another corner now, was cut away with a loop.
        if (seen != placeOf.end() && seen->second < kept.size() && kept[seen->second] == p) {
            const size_t at = seen->second;
            // The loop kept[at..] closed back to p: its area from the running sums.
            const __int128 area = twice.back() - twice[at] + cross(kept.back(), p);
            if (area == 0 || (area < 0) != (outer < 0.0)) {
                kept.resize(at + 1);
                twice.resize(at + 1);
                continue;
            }
        }
        placeOf[corner] = kept.size();
        twice.push_back(kept.empty() ? 0 : twice.back() + cross(kept.back(), p));
        kept.push_back(p);
    }
    return kept;
}

// How far a seam line runs on to meet an unsewn edge's run-on at a convex corner, in widths of its
// allowance: lines that meet at more than about 3.6° meet within it; nearer one direction (a
// spike), the run-on stops there.
constexpr double kMiterLimit = 16.0;
// A corner that turns back to within this sine of its own line (about 10°) is drawn a grid step
// wide at its tip: narrower than the grid for up to about 0.06 mm, it would otherwise be lost.
constexpr double kFoldSine = 0.17;
// How far a traced path may stray from the points it stands for (millimetres): a straight run or a
// gentle curve sampled every millimetre enters the union as a few points.
constexpr double kReduceTolerance = 0.01;

struct Vec {
    double x = 0.0, y = 0.0;
};
Vec V(FloatPoint p)
{
    return {p.x, p.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator*(double s, Vec a)
{
    return {s * a.x, s * a.y};
}
double Cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}
double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
double Length(Vec a)
{
    return std::hypot(a.x, a.y);
}

// The path with the points dropped that lie within the tolerance of the chord between the points
// kept either side of them (Douglas-Peucker); its ends are always kept, and so is a spike's tip.
// A path that would take far more than its points times their logarithm (a damaged curve that
// splits a point at a time) is kept whole.
CutPath Reduced(const CutPath& path, double tolerance)
{
    const size_t n = path.size();
    if (n < 3)
        return path;
    std::vector<bool> keep(n, false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<size_t, size_t>> spans{{0, n - 1}};
    uint64_t work = 0;
    const uint64_t mostWork = 64 * static_cast<uint64_t>(n) + (uint64_t{1} << 20);
    while (!spans.empty()) {
        if (work > mostWork)
            return path;
        const auto [a, b] = spans.back();
        spans.pop_back();
        if (b <= a + 1)
            continue;
        const Vec pa = V(path[a]), chord = V(path[b]) - pa;
        const double length = Length(chord);
        double worst = -1.0;
        size_t at = a;
        work += b - a;
        for (size_t i = a + 1; i < b; ++i) {
            const Vec d = V(path[i]) - pa;
            // Off the chord, or beyond its ends (a path turning back on itself).
            double off = 0.0;
            if (!(length > 0.0))
                off = Length(d);
            else {
                const double t = Dot(d, chord) / (length * length);
                off = t < 0.0 ? Length(d) : t > 1.0 ? Length(V(path[i]) - V(path[b])) : std::fabs(Cross(chord, d)) / length;
            }
            if (off > worst) {
                worst = off;
                at = i;
            }
        }
        if (worst > tolerance) {
            keep[at] = true;
            spans.push_back({a, at});
            spans.push_back({at, b});
        }
    }
    CutPath out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(path[i]);
    return out;
}

// The direction a path leaves its start (atEnd false) or arrives at its end, from its first (last)
// step of some length; none for a path of one place.
bool DirectionOf(const CutPath& path, bool atEnd, Vec* d)
{
    const size_t n = path.size();
    for (size_t i = 1; i < n; ++i) {
        const Vec step = atEnd ? V(path[n - i]) - V(path[n - i - 1]) : V(path[i]) - V(path[i - 1]);
        const double length = Length(step);
        if (length > 1e-4) {
            *d = (1.0 / length) * step;
            return true;
        }
    }
    return false;
}

IntPoint ToGrid(Vec p)
{
    return {static_cast<ClipperLib::cInt>(std::llround(p.x * kGrid)), static_cast<ClipperLib::cInt>(std::llround(p.y * kGrid))};
}

// Where the ray from p along d meets the line through q along e: the distance along the ray, and
// along the line from q (either sign); false when they are parallel.
bool RayMeetsLine(Vec p, Vec d, Vec q, Vec e, double* s, double* t)
{
    const double den = Cross(d, e);
    if (std::fabs(den) < 1e-9)
        return false;
    const Vec w = q - p;
    *s = Cross(w, e) / den;
    *t = Cross(w, d) / den;
    return true;
}

// Orientation of r against the line p-q: 1 left, -1 right, 0 on it (exact on the grid).
int Side(const IntPoint& p, const IntPoint& q, const IntPoint& r)
{
    const __int128 v = static_cast<__int128>(q.X - p.X) * (r.Y - p.Y) - static_cast<__int128>(q.Y - p.Y) * (r.X - p.X);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

bool Within(const IntPoint& p, const IntPoint& q, const IntPoint& r)
{
    return std::min(p.X, q.X) <= r.X && r.X <= std::max(p.X, q.X) && std::min(p.Y, q.Y) <= r.Y &&
           r.Y <= std::max(p.Y, q.Y);
}

// Whether segments p0-p1 and q0-q1 share a point.
bool SegmentsTouch(const IntPoint& p0, const IntPoint& p1, const IntPoint& q0, const IntPoint& q1)
{
    const int a = Side(p0, p1, q0), b = Side(p0, p1, q1), c = Side(q0, q1, p0), d = Side(q0, q1, p1);
    if (a * b < 0 && c * d < 0)
        return true;
    return (a == 0 && Within(p0, p1, q0)) || (b == 0 && Within(p0, p1, q1)) || (c == 0 && Within(q0, q1, p0)) ||
           (d == 0 && Within(q0, q1, p1));
}

// Whether r lies within half a grid step of the segment p-q (ends included): nearer than that, a
// corner and a side the grid holds apart may meet once turned into millimetres.
bool Near(const IntPoint& r, const IntPoint& p, const IntPoint& q)
{
    const double dx = static_cast<double>(q.X - p.X), dy = static_cast<double>(q.Y - p.Y);
    const double rx = static_cast<double>(r.X - p.X), ry = static_cast<double>(r.Y - p.Y);
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0.0 ? std::clamp((rx * dx + ry * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(rx - t * dx, ry - t * dy) < 0.5;
}

// Whether the closed path (no point repeated in a row, at least three) is simple: no two of its
// steps meet but neighbours at their common corner. The steps are sorted into cells of a grid
// about as fine as a step is long, each into the cells it passes through, and only steps that
// share a cell are tested: about linear in the steps. A path whose steps crowd into few cells
// (more tests than a few dozen a step) is not shown simple: false, as for one that is not.
bool IsSimple(const Path& path)
{
    const size_t n = path.size();
    if (n < 3 || n >= UINT32_MAX)
        return false;
    ClipperLib::cInt x0 = path[0].X, y0 = path[0].Y, x1 = x0, y1 = y0;
    double total = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const IntPoint &p = path[i], &q = path[(i + 1) % n];
        if (p == q)
            return false;
        x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
        total += std::hypot(static_cast<double>(q.X - p.X), static_cast<double>(q.Y - p.Y));
    }
    const double cellSize = std::max(1.0, 2.0 * total / static_cast<double>(n));
    const double spanX = static_cast<double>(x1 - x0), spanY = static_cast<double>(y1 - y0);
    // At most about 4n cells either way keep the table small for a long thin path.
    const double cell = std::max({cellSize, spanX / (4.0 * static_cast<double>(n)), spanY / (4.0 * static_cast<double>(n))});
    const auto cols = static_cast<int64_t>(spanX / cell) + 1;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells;
    cells.reserve(2 * n);
    auto column = [&](double x) { return static_cast<int64_t>((x - static_cast<double>(x0)) / cell); };
    auto row = [&](double y) { return static_cast<int64_t>((y - static_cast<double>(y0)) / cell); };
    uint64_t tests = 0;
    const uint64_t mostTests = 64 * static_cast<uint64_t>(n) + (uint64_t{1} << 20);
    // Tests step i against the steps filed in the cell and files it there; false when they meet.
    auto file = [&](size_t i, int64_t r, int64_t c) {
        std::vector<uint32_t>& bucket = cells[r * cols + c];
        if (!bucket.empty() && bucket.back() == i)
            return true;
        const IntPoint &p = path[i], &q = path[(i + 1) % n];
        for (uint32_t j : bucket) {
            if (++tests > mostTests)
                return false;
            const size_t gap = (i > j) ? i - j : j - i;
            const IntPoint &s = path[j], &t = path[(j + 1) % n];
            if (gap == 1 || gap == n - 1) {
                // Neighbours share one corner: they may not run back over each other.
                const IntPoint& shared = (gap == 1) == (i > j) ? p : q;
                const IntPoint& mine = shared == p ? q : p;
                const IntPoint& theirs = shared == s ? t : s;
                if (Side(shared, mine, theirs) == 0 &&
                    (static_cast<__int128>(mine.X - shared.X) * (theirs.X - shared.X) +
                         static_cast<__int128>(mine.Y - shared.Y) * (theirs.Y - shared.Y) >
                     0))
                    return false;
                continue;
            }
            if (SegmentsTouch(p, q, s, t) || Near(p, s, t) || Near(q, s, t) || Near(s, p, q) || Near(t, p, q))
                return false;
        }
        bucket.push_back(static_cast<uint32_t>(i));
        return true;
    };
    for (size_t i = 0; i < n; ++i) {
        const IntPoint &p = path[i], &q = path[(i + 1) % n];
        const double px = static_cast<double>(p.X), py = static_cast<double>(p.Y);
        const double qx = static_cast<double>(q.X), qy = static_cast<double>(q.Y);
        const int64_t ra = row(std::min(py, qy) - 1.0), rb = row(std::max(py, qy) + 1.0);
        const int64_t ca = column(std::min(px, qx) - 1.0), cb = column(std::max(px, qx) + 1.0);
        // Column by column, the rows the step crosses there (a grid step more either way, so
        // that rounding loses no cell).
        for (int64_t c = ca; c <= cb; ++c) {
            int64_t r0 = ra, r1 = rb;
            if (px != qx) {
                const double xa = std::max(std::min(px, qx), static_cast<double>(x0) + static_cast<double>(c) * cell);
                const double xb = std::min(std::max(px, qx), static_cast<double>(x0) + static_cast<double>(c + 1) * cell);
                const double ya = py + (xa - px) * (qy - py) / (qx - px), yb = py + (xb - px) * (qy - py) / (qx - px);
                r0 = std::max(ra, row(std::min(ya, yb) - 1.0));
                r1 = std::min(rb, row(std::max(ya, yb) + 1.0));
            }
            for (int64_t r = r0; r <= r1; ++r)
                if (!file(i, r, c))
                    return false;
        }
    }
    return true;
}

// The spacing of floats about the given magnitude (millimetres): points that far from the origin
// lie no closer together, and a curve sampled there strays from its chords by about as much.
double FloatStepAt(double magnitude)
{
    if (!(magnitude > 0.0))
        return 0.0;
    int e = 0;
    std::frexp(magnitude, &e); // magnitude in [2^(e-1), 2^e)
    return std::ldexp(1.0, e - std::numeric_limits<float>::digits);
}

// About how many steps the union's sweep takes over the areas: each corner once, and each side
// once for every band between the heights of corners that it spans (the sides a sweep line meets,
// summed over its stops). Near linear for a piece; a damaged piece of thousands of teeth of
// differing heights asks for about the square of its points.
double SweepWork(const Paths& areas)
{
    std::vector<ClipperLib::cInt> heights;
    for (const Path& area : areas)
        for (const IntPoint& p : area)
            heights.push_back(p.Y);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    double work = static_cast<double>(heights.size());
    auto at = [&heights](ClipperLib::cInt y) { return std::lower_bound(heights.begin(), heights.end(), y) - heights.begin(); };
    for (const Path& area : areas)
        for (size_t i = 0; i < area.size(); ++i) {
            const IntPoint &p = area[i], &q = area[(i + 1) % area.size()];
            work += static_cast<double>(std::abs(at(p.Y) - at(q.Y)));
        }
    return work;
}

// The convex hull of the points, counter-clockwise, without corners on its sides; fewer than three
// corners when the points lie on one line.
Path ConvexHull(Path points)
{
    std::sort(points.begin(), points.end(),
              [](const IntPoint& a, const IntPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    Path hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Side(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Side(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The line as the floats it is given in, without a point repeated in a row (nor the last the first).
CutPath InFloats(const Path& contour)
{
    CutPath line;
    line.reserve(contour.size());
    for (const IntPoint& p : contour) {
        const FloatPoint f{static_cast<float>(static_cast<double>(p.X) / kGrid),
                           static_cast<float>(static_cast<double>(p.Y) / kGrid)};
        if (line.empty() || line.back().x != f.x || line.back().y != f.y)
            line.push_back(f);
    }
    while (line.size() > 1 && line.back().x == line.front().x && line.back().y == line.front().y)
        line.pop_back();
    return line;
}

// Whether a line turned from the grid into floats is still simple, tested on the floats
// themselves: beyond about 160 m floats no longer hold every hundredth of a millimetre, and points
// the grid held apart may meet. Each such float is 0 or at least 2^-7 and below 2^30, hence a whole
// multiple of 2^-30 that 64-bit integers hold exactly.
bool IsSimpleInFloats(const CutPath& line)
{
    Path exact;
    exact.reserve(line.size());
    for (const FloatPoint& p : line)
        exact.emplace_back(static_cast<ClipperLib::cInt>(std::ldexp(static_cast<double>(p.x), 30)),
                           static_cast<ClipperLib::cInt>(std::ldexp(static_cast<double>(p.y), 30)));
    return IsSimple(exact);
}

// The line a piece is cut on when its traced line is not sound or would take too long (a damaged
// piece far past any garment): the convex hull of its outline and seam lines, simple and holding
// every point of both; when that is no simple line in floats (all the points on one line, or its
// corners met once turned into floats), their box, a float step wider where it has none.
CutPath HullLine(const std::vector<CutPath>& own, const std::vector<CutPath>& seam)
{
    Path points;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool any = false;
    for (const std::vector<CutPath>* paths : {&own, &seam})
        for (const CutPath& path : *paths) {
            AppendToGrid(path, points);
            for (const FloatPoint& p : path) {
                x0 = any ? std::min(x0, p.x) : p.x, y0 = any ? std::min(y0, p.y) : p.y;
                x1 = any ? std::max(x1, p.x) : p.x, y1 = any ? std::max(y1, p.y) : p.y;
                any = true;
            }
        }
    if (!any)
        return {};
    const CutPath hull = InFloats(ConvexHull(std::move(points)));
    if (hull.size() >= 3 && IsSimpleInFloats(hull))
        return hull;
    if (x0 == x1) {
        x0 = std::nextafter(x0, -std::numeric_limits<float>::infinity());
        x1 = std::nextafter(x1, std::numeric_limits<float>::infinity());
    }
    if (y0 == y1) {
        y0 = std::nextafter(y0, -std::numeric_limits<float>::infinity());
        y1 = std::nextafter(y1, std::numeric_limits<float>::infinity());
    }
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The most sweep steps (SweepWork) the areas may ask for: the unions of a piece that asks for this
// many take about a second in an optimised build; a piece 12 m long asks for some 7,000, one 400 m
// long some 15,000.
constexpr double kMostSweepWork = 4.0e6;
// The most corners a contour is made strictly simple with, a step whose time grows with their
// square.
constexpr size_t kMostStrictlySimple = 4096;

// The closed line turned the outline's way, from its point nearest the outline's start, and
// closed; nothing for no line.
CutPath Finished(CutPath line, const CutPath& piece)
{
    if (line.size() < 3)
        return {};
    if ((TwiceArea(line) < 0.0) != (TwiceArea(piece) < 0.0))
        std::reverse(line.begin(), line.end());
    size_t first = 0;
    for (size_t i = 1; i < line.size(); ++i)
        if (Distance(line[i], piece.front()) < Distance(line[first], piece.front()))
            first = i;
    std::rotate(line.begin(), line.begin() + static_cast<long>(first), line.end());
    line.push_back(line.front());
    return line;
}

// The part of a path from length `from` to length `to` along it, its ends put in between its points.
CutPath Between(const CutPath& path, double from, double to)
{
    CutPath out;
    double walked = 0.0;
    auto at = [](FloatPoint p, FloatPoint q, double t) {
        return FloatPoint{static_cast<float>(p.x + t * (static_cast<double>(q.x) - p.x)),
                          static_cast<float>(p.y + t * (static_cast<double>(q.y) - p.y))};
    };
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const double step = Distance(path[i], path[i + 1]);
        const double next = walked + step;
        if (next >= from && walked <= to && step > 0.0) {
            if (out.empty())
                out.push_back(from > walked ? at(path[i], path[i + 1], (from - walked) / step) : path[i]);
            out.push_back(to < next ? at(path[i], path[i + 1], (to - walked) / step) : path[i + 1]);
        }
        walked = next;
    }
    if (out.empty() && !path.empty())
        out.push_back(path.front());
    return out;
}

// The outer boundary of the piece and its allowances (see the file comment); empty when the
// outline has no points or lies beyond the grid.
CutPath TraceCuttingLine(const CDrawComposite* outline, const SeamLines& seams)
{
    const int n = outline->GetChildCount();
    // Each element's points and the seam lines that bound its allowance, both sampled every
    // millimetre: the whole of the line it names (turned to run the element's way), else the
    // stretches of loose seam lines beside it, each with the part of the element its allowance runs
    // along. The ends of each and the directions there are taken from these.
    struct SeamPart {
        CutPath points;
        double from = 0.0, to = 0.0;
    };
    std::vector<CutPath> own(static_cast<size_t>(n));
    std::vector<std::vector<SeamPart>> seam(static_cast<size_t>(n));
    std::vector<double> lengths(static_cast<size_t>(n), 0.0);
    CutPath piece;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        own[k] = PathOf(outline->GetChild(i));
        for (size_t j = 1; j < own[k].size(); ++j)
            lengths[k] += Distance(own[k][j - 1], own[k][j]);
        piece.insert(piece.end(), own[k].begin(), own[k].end());
        if (own[k].size() < 2)
            continue;
        if (k < seams.named.size() && seams.named[k]) {
            CutPath path = PathOf(seams.of[k]);
            // A seam line the tool drew down to one point (a short curve with a wide allowance)
            // still bounds the allowance: from the element to that point.
            if (!path.empty() && OnGrid(path)) {
                AlongElement(path, own[k]);
                seam[k].push_back({std::move(path), 0.0, lengths[k]});
            }
        }
    }
    if (piece.size() < 2 || !OnGrid(piece))
        return {};
    // Far from the origin the samples stray from the curve by a float step or so: a path stands
    // for them within two such steps there, so that noise does not enter the union as points.
    // Every seam line's points, as the allowances take them.
    std::vector<CutPath> seamPaths;
    for (const std::vector<SeamPart>& parts : seam)
        for (const SeamPart& part : parts)
            seamPaths.push_back(part.points);
    for (const CutPath& line : seams.loose.lines)
        if (OnGrid(line))
            seamPaths.push_back(line);
    double magnitude = 0.0;
    for (const std::vector<CutPath>* paths : {&own, &seamPaths})
        for (const CutPath& path : *paths)
            for (const FloatPoint& p : path)
                magnitude = std::max({magnitude, std::fabs(static_cast<double>(p.x)), std::fabs(static_cast<double>(p.y))});
    const double tolerance = std::max(kReduceTolerance, 2.0 * FloatStepAt(magnitude));

    // The areas whose union the piece is cut on, each what it covers on its own (outer contours
    // wound positively, holes negatively), so that the union counts a point once for every area
    // that covers it however each was drawn. Gathered as drawn first (`counted` false: still to be
    // united with itself), so that a piece whose unions would take too long is known before any.
    Paths areas;
    std::vector<bool> counted;
    auto addArea = [&areas, &counted](const Path& area) {
        if (area.size() < 3)
            return;
        areas.push_back(area);
        counted.push_back(false);
    };
    // The piece: every point its outline winds round, either way (both lobes of a figure eight).
    std::vector<Path> ownOnGrid(static_cast<size_t>(n));
    Path whole;
    for (size_t k = 0; k < own.size(); ++k) {
        AppendToGrid(Reduced(own[k], tolerance), ownOnGrid[k]);
        for (const IntPoint& p : ownOnGrid[k])
            if (whole.empty() || !(whole.back() == p))
                whole.push_back(p);
    }
    while (whole.size() > 1 && whole.back() == whole.front())
        whole.pop_back();
    addArea(whole);
    // A spike out and back along one line has no area, and the tip of a corner that turns back
    // nearly on itself is narrower than the grid for a way: each is drawn a grid step wide.
    const size_t w = whole.size();
    for (size_t i = 0; w >= 3 && i < w; ++i) {
        const IntPoint &p = whole[(i + w - 1) % w], &v = whole[i], &q = whole[(i + 1) % w];
        const double ax = static_cast<double>(v.X - p.X), ay = static_cast<double>(v.Y - p.Y);
        const double bx = static_cast<double>(q.X - v.X), by = static_cast<double>(q.Y - v.Y);
        if (ax * bx + ay * by >= 0.0 ||
            (Side(p, v, q) != 0 && std::fabs(ax * by - ay * bx) > kFoldSine * std::hypot(ax, ay) * std::hypot(bx, by)))
            continue;
        // Each side on its own, squared a grid step on at both ends (past the tip, and into the
        // piece at its base, which it would touch at one point only): a path turning back on
        // itself strokes into a tip that crosses itself.
        for (const Path& side : {Path{p, v}, Path{v, q}}) {
            ClipperLib::ClipperOffset stroke;
            stroke.AddPath(side, ClipperLib::jtMiter, ClipperLib::etOpenSquare);
            Paths sliver;
            stroke.Execute(sliver, 1.0);
            areas.insert(areas.end(), sliver.begin(), sliver.end());
            counted.resize(areas.size(), true);
        }
    }
    // Each allowance: along the element, across to the seam line's end, back along the seam line
    // and across to the element's start.
    Paths bands;
    for (size_t k = 0; k < own.size(); ++k)
        for (const SeamPart& part : seam[k]) {
            Path band;
            if (part.from <= 0.0 && part.to >= lengths[k])
                band = ownOnGrid[k];
            else
                AppendToGrid(Reduced(Between(own[k], part.from, part.to), tolerance), band);
            const CutPath back = Reduced(CutPath(part.points.rbegin(), part.points.rend()), tolerance);
            AppendToGrid(back, band);
            addArea(band);
            bands.push_back(std::move(band));
        }
    // What loose seam lines bound beyond the allowances given whole (loose_seam_lines).
    for (const CutPath& area : seams.loose.areas)
        if (area.size() >= 3 && OnGrid(area)) {
            Path band;
            AppendToGrid(Reduced(area, tolerance), band);
            while (band.size() > 1 && band.back() == band.front())
                band.pop_back();
            addArea(band);
        }
    // The corners. Between two sewn elements the seam outline runs straight from the one's seam line
    // to the next one's, as it does around a piece sewn all round: the corner between them is filled
    // so. Between a sewn and an unsewn element, at a convex corner the seam line runs on straight to
    // the unsewn edge's own straight run-on, where a cutter meets it (no further than the miter limit);
    // at a reflex corner the allowance starts at the corner, and nothing lies beyond the unsewn edge.
    std::vector<size_t> present;
    for (size_t k = 0; k < own.size(); ++k)
        if (own[k].size() >= 2)
            present.push_back(k);
    for (size_t i = 0; present.size() > 1 && i < present.size(); ++i) {
        const size_t a = present[i], b = present[(i + 1) % present.size()];
        // The allowances that reach the corner: the one that runs to a's end, and to b's start.
        // Where one loose line runs on from a to b, these are its two stretches, and the corner
        // is filled between two neighbouring points of the line: the line itself closes it.
        const SeamPart* pa = nullptr;
        const SeamPart* pb = nullptr;
        for (const SeamPart& part : seam[a])
            if (part.to >= lengths[a] - 1e-3)
                pa = &part;
        for (const SeamPart& part : seam[b])
            if (!pb && part.from <= 1e-3)
                pb = &part;
        const bool sewnA = pa != nullptr, sewnB = pb != nullptr;
        if (!sewnA && !sewnB)
            continue;
        // A corner a loose line's area reaches on the other side is closed by that line's own areas.
        auto reached = [](const std::vector<bool>& flags, size_t k) { return k < flags.size() && flags[k]; };
        if ((!sewnA && reached(seams.loose.reachedAtEnd, a)) || (!sewnB && reached(seams.loose.reachedAtStart, b)))
            continue;
        const Vec va = V(own[a].back()), vb = V(own[b].front());
        Path corner;
        auto add = [&corner](Vec p) {
            const IntPoint q = ToGrid(p);
            if (corner.empty() || !(corner.back() == q))
                corner.push_back(q);
        };
        if (sewnA && sewnB) {
            add(va);
            add(V(pa->points.back()));
            add(V(pb->points.front()));
            add(vb);
        } else if (sewnA) {
            // The seam line of a runs on along its last direction to the line of b run back from
            // its start, when the corner turns away from a's allowance.
            const Vec end = V(pa->points.back());
            Vec da, db, ea;
            if (!DirectionOf(pa->points, true, &da) || !DirectionOf(own[a], true, &ea) || !DirectionOf(own[b], false, &db))
                continue;
            const double side = Cross(ea, end - va), turn = Cross(ea, db);
            const double width = Length(end - va);
            if (!(width > 0.0) || side * turn >= 0.0)
                continue; // a reflex corner, or straight on
            double s = 0.0, t = 0.0;
            if (RayMeetsLine(end, da, vb, db, &s, &t)) {
                if (s <= 0.0 || t >= 0.0)
                    continue; // the allowance's end reaches past the run-on already
            } else if (Dot(da, db) > 0.0) {
                continue;
            } else {
                s = kMiterLimit * width; // straight back along a: a spike
            }
            s = std::min(s, kMiterLimit * width);
            add(va);
            add(end);
            add(end + s * da);
            add(vb);
        } else {
            // The seam line of b run back from its start along its first direction to the line of a
            // run on from its end.
            const Vec start = V(pb->points.front());
            Vec db, da, eb;
            if (!DirectionOf(pb->points, false, &db) || !DirectionOf(own[a], true, &da) || !DirectionOf(own[b], false, &eb))
                continue;
            const double side = Cross(eb, start - vb), turn = Cross(da, eb);
            const double width = Length(start - vb);
            if (!(width > 0.0) || side * turn >= 0.0)
                continue;
            const Vec back = -1.0 * db;
            double s = 0.0, t = 0.0;
            if (RayMeetsLine(start, back, va, da, &s, &t)) {
                if (s <= 0.0 || t <= 0.0)
                    continue;
            } else if (Dot(db, da) > 0.0) {
                continue;
            } else {
                s = kMiterLimit * width;
            }
            s = std::min(s, kMiterLimit * width);
            add(va);
            add(start + s * back);
            add(start);
            add(vb);
        }
        addArea(corner);
    }

    // A piece whose unions would take far longer than any garment's (a damaged piece of thousands
    // of teeth) is cut on the hull of its outline and seam lines instead of waiting on them.
    auto hullLine = [&own, &seamPaths]() { return HullLine(own, seamPaths); };
    if (SweepWork(areas) > kMostSweepWork)
        return Finished(hullLine(), piece);
    // Each area united with itself, counting what it winds round either way: its contours may
    // touch at corners, which the union of all counts alike. (Made strictly simple instead, as the
    // union of all needs not, an area took about the square of its points.)
    {
        Paths each;
        for (size_t i = 0; i < areas.size(); ++i) {
            if (counted[i]) {
                each.push_back(std::move(areas[i]));
                continue;
            }
            ClipperLib::Clipper clipper;
            clipper.AddPath(areas[i], ClipperLib::ptSubject, true);
            Paths covered;
            clipper.Execute(ClipperLib::ctUnion, covered, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            for (Path& c : covered)
                each.push_back(std::move(c));
        }
        areas = std::move(each);
    }

    // The union's outer contour around the piece's start (the largest when none holds it), without
    // the pockets it touches at a corner; simple when `parts` is 1: the union is one piece.
    const IntPoint start = whole.front();
    // (Its contours are asked for as paths, outer ones wound positively: asked for as a tree of
    // outer contours and holes, the library sorted the contours anew at each edge two areas share,
    // about the square of the points of a large piece.)
    auto outer = [&start](const Paths& all, int* parts) -> Path {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(all, ClipperLib::ptSubject, true);
        Paths contours;
        if (!clipper.Execute(ClipperLib::ctUnion, contours, ClipperLib::pftPositive, ClipperLib::pftPositive))
            return {};
        const Path* best = nullptr;
        double bestArea = 0.0;
        bool bestHolds = false;
        *parts = 0;
        for (const Path& contour : contours) {
            const double area = ClipperLib::Area(contour);
            if (!(area > 0.0) || contour.size() < 3)
                continue; // a hole
            ++*parts;
            const bool holds = ClipperLib::PointInPolygon(start, contour) != 0;
            if (!best || (holds && !bestHolds) || (holds == bestHolds && area > bestArea)) {
                best = &contour;
                bestArea = area;
                bestHolds = holds;
            }
        }
        return best ? WithoutPinchedPockets(*best) : Path{};
    };
    int parts = 0;
    Path contour = outer(areas, &parts);
    if (parts != 1 || !IsSimple(contour)) {
        // Parts of the piece that hold together at a point only (the lobes of a figure eight, an
        // element along another, an allowance narrower than the grid where its seam line runs
        // along its end): the whole outline and every allowance's edge drawn a grid step wide join
        // them.
        ClipperLib::ClipperOffset stroke;
        stroke.AddPath(whole, ClipperLib::jtMiter, ClipperLib::etClosedLine);
        stroke.AddPaths(bands, ClipperLib::jtMiter, ClipperLib::etClosedLine);
        Paths ring;
        stroke.Execute(ring, 1.0);
        areas.insert(areas.end(), ring.begin(), ring.end());
        Path joined = outer(areas, &parts);
        if (parts != 1)
            joined.clear(); // a part left out would hold some of the piece
        if (!IsSimple(joined) && joined.size() >= 3) {
            // Slits narrower than a few grid steps (a seam line folding back on itself) closed:
            // the contour grown by two steps and shrunk again.
            ClipperLib::ClipperOffset grow(1000.0);
            grow.AddPath(joined, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
            Paths grown, shrunk;
            grow.Execute(grown, 2.0);
            ClipperLib::ClipperOffset shrink(1000.0);
            shrink.AddPaths(grown, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
            shrink.Execute(shrunk, -2.0);
            const Path* largest = nullptr;
            for (const Path& part : shrunk)
                if (ClipperLib::Area(part) > 0.0 && (!largest || ClipperLib::Area(part) > ClipperLib::Area(*largest)))
                    largest = &part;
            if (largest) {
                Path closed = WithoutPinchedPockets(*largest);
                if (IsSimple(closed))
                    joined = std::move(closed);
            }
        }
        if (IsSimple(joined))
            contour = joined;
        else if (joined.size() >= 3 && joined.size() <= kMostStrictlySimple) {
            // It still touches itself at a corner: made strictly simple, it is kept when it stays
            // one part (the pockets it pinched off, wound the other way, filled); several parts
            // would each hold some of the piece.
            ClipperLib::Clipper again;
            again.AddPath(joined, ClipperLib::ptSubject, true);
            again.StrictlySimple(true);
            Paths split;
            again.Execute(ClipperLib::ctUnion, split, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            const Path* only = nullptr;
            int positive = 0;
            for (const Path& part : split)
                if (ClipperLib::Area(part) > 0.0) {
                    ++positive;
                    only = &part;
                }
            contour = positive == 1 ? *only : Path{};
        } else
            contour.clear();
    }
    // Checked: a line that is not simple in the floats it is given in gives way to the hull.
    CutPath line;
    if (contour.size() >= 3)
        line = InFloats(contour);
    if (line.size() < 3 || !IsSimpleInFloats(line))
        line = hullLine();
    return Finished(std::move(line), piece);
}

// A 64-bit running hash of the words it is fed.
struct KeyHash {
    uint64_t h = 0xcbf29ce484222325ull;
    void Add(uint64_t v)
    {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
    }
    void Add(float f)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Add(uint64_t{bits});
    }
    // The kind and points of an entity, a chain member by member.
    void AddShape(const CDrawObj* e)
    {
        if (!e) {
            Add(uint64_t{0x5eed});
            return;
        }
        Add(uint64_t{e->m_dwType});
        if (const auto* chain = dynamic_cast<const CDrawComposite*>(e)) {
            Add(static_cast<uint64_t>(chain->GetChildCount()));
            for (int i = 0; i < chain->GetChildCount(); ++i)
                AddShape(chain->GetChild(i));
            return;
        }
        Add(uint64_t{(e->m_dwState & DOS_VALID) != 0});
        const int n = e->GetPointCount();
        Add(static_cast<uint64_t>(n));
        for (int i = 0; i < n; ++i) {
            Add(e->GetPointX(i));
            Add(e->GetPointY(i));
        }
        // What else the points an element gives depend on: a curve's segments and tangents, an
        // arc's circle and sweep (a full circle's only point is its centre).
        if (const auto* curve = dynamic_cast<const CDrawCurve*>(e)) {
            Add(uint64_t{curve->m_bOffsetMode} | uint64_t{curve->m_bClosed} << 8 |
                uint64_t{curve->m_bTangentsFixed} << 16 | uint64_t{curve->m_bComputed} << 24);
            Add(curve->m_fOffsetStart);
            Add(curve->m_fOffsetEnd);
            Add(static_cast<uint64_t>(curve->m_segments.size()));
            // A segment's ten numbers, two to a word.
            static_assert(sizeof(CurveSegment) == 5 * sizeof(uint64_t));
            for (const CurveSegment& s : curve->m_segments) {
                uint64_t words[5];
                std::memcpy(words, &s, sizeof words);
                for (uint64_t w : words)
                    Add(w);
            }
            // The tangents shape the points only of a curve drawn offset (the others' are in
            // their segments).
            if (curve->m_bOffsetMode) {
                Add(static_cast<uint64_t>(curve->m_tangents.size()));
                for (const FloatPoint& m : curve->m_tangents) {
                    Add(m.x);
                    Add(m.y);
                }
            }
        } else if (const auto* arc = dynamic_cast<const CDrawArc*>(e)) {
            Add(arc->m_fRadius);
            Add(arc->m_fStartAngle);
            Add(arc->m_fEndAngle);
            Add(static_cast<uint64_t>(static_cast<uint32_t>(arc->m_nDirection)));
            const FloatPoint* centre = arc->GetCenterPoint();
            Add(uint64_t{centre != nullptr});
            if (centre) {
                Add(centre->x);
                Add(centre->y);
            }
        }
    }
};

} // namespace

CCutPieceData::CutOn CCutPieceData::DecideCutOn(const CDrawComposite* outline, const CDrawComposite* seam,
                                                const CEntityRelationTable* relations)
{
    if (!outline || outline->GetChildCount() == 0 || !seam || seam->GetChildCount() == 0)
        return CutOn::Outline;
    return FindNamedSeamLines(outline, seam, relations).everyElementOwnMember ? CutOn::SeamOutline
                                                                               : CutOn::CuttingLine;
}

void CCutPieceData::CollectCuttingOutline(const CDrawComposite* outline, const CDrawComposite* seam,
                                          const CEntityRelationTable* relations, CPointList* out)
{
    if (!outline || !out)
        return;
    switch (DecideCutOn(outline, seam, relations)) {
    case CutOn::Outline:
        outline->CollectPoints(1.0f, out, 0);
        return;
    case CutOn::SeamOutline: {
        const SeamLines seams = FindNamedSeamLines(outline, seam, relations);
        for (const CDrawObj* line : seams.of)
            static_cast<const CDrawLineBase*>(line)->CollectPoints(1.0f, out, 0);
        return;
    }
    case CutOn::CuttingLine: {
        const CutPath line = TraceCuttingLine(outline, FindSeamLines(outline, seam, relations));
        if (line.empty()) {
            // Nothing to trace on the grid (a piece beyond it): the outline.
            outline->CollectPoints(1.0f, out, 0);
            return;
        }
        for (const FloatPoint& p : line)
            out->AddPointIfApart(p.x, p.y, 0.001f);
        return;
    }
    }
}

std::unique_ptr<CDrawComposite> CCutPieceData::MakeCuttingLine(const CDrawComposite* outline,
                                                              const CDrawComposite* seam,
                                                              const CEntityRelationTable* relations)
{
    if (DecideCutOn(outline, seam, relations) != CutOn::CuttingLine)
        return nullptr;
    CPointList points;
    CollectCuttingOutline(outline, seam, relations, &points);
    const int n = points.GetSize();
    if (n < 2)
        return nullptr;
    auto line = std::make_unique<CDrawComposite>();
    for (int i = 0; i < n; ++i) {
        const FloatPoint p = points[i], q = points[(i + 1) % n];
        if (p.x != q.x || p.y != q.y)
            line->AddChild(new CDrawLine(p.x, p.y, q.x, q.y));
    }
    line->m_dwState |= DOS_VALID;
    return line;
}

uint64_t CCutPieceData::ShapeKey(const CDrawComposite* outline, const CDrawComposite* seam,
                                 const CEntityRelationTable* relations)
{
    KeyHash key;
    key.AddShape(outline);
    key.AddShape(seam);
    // The entities whose shapes the key holds already.
    std::vector<const CDrawObj*> members;
    for (const CDrawComposite* chain : {outline, seam})
        for (int i = 0; chain && i < chain->GetChildCount(); ++i)
            members.push_back(chain->GetChild(i));
    std::sort(members.begin(), members.end(), std::less<>());
    // Which entity each seam-line row relates to which: the members by themselves, whose shapes the
    // key holds (a member put in another's place and shaped alike names the same line).
    ForEachSeamLineRow(relations, [&](const CDrawObj* a, const CDrawObj* b) {
        key.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(a)));
        key.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(b)));
        // A seam line may lie outside the seam outline: its shape too.
        for (const CDrawObj* e : {a, b})
            if (!std::binary_search(members.begin(), members.end(), e, std::less<>()))
                key.AddShape(e);
    });
    // 0 stands for no kept cutting.
    return key.h ? key.h : 1;
}

int CCutPieceData::SeamLineRows(const CEntityRelationTable* relations)
{
    int rows = 0;
    ForEachSeamLineRow(relations, [&](const CDrawObj*, const CDrawObj*) { ++rows; });
    return rows;
}

uint64_t CCutPieceData::StructureKey(const CDrawComposite* outline, const CDrawComposite* seam,
                                     const CEntityRelationTable* relations)
{
    KeyHash key;
    for (const CDrawComposite* chain : {outline, seam}) {
        key.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(chain)));
        const int n = chain ? chain->GetChildCount() : 0;
        key.Add(static_cast<uint64_t>(n));
        for (int i = 0; i < n; ++i) {
            const CDrawObj* e = chain->GetChild(i);
            key.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e)));
            key.Add(uint64_t{e ? e->m_dwType : 0});
        }
    }
    ForEachSeamLineRow(relations, [&](const CDrawObj* a, const CDrawObj* b) {
        for (const CDrawObj* e : {a, b}) {
            key.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e)));
            key.Add(uint64_t{e ? e->m_dwType : 0});
        }
    });
    return key.h ? key.h : 1;
}

const CCutPieceData::Cutting& CCutPieceData::CuttingOf(const CDrawComposite* outline, const CDrawComposite* seam,
                                                        const CEntityRelationTable* relations) const
{
    // The decision follows which entities the piece holds and relates, not their shapes: a piece
    // cut on its outline or its seam outline keeps nothing else, and pays no key of its shapes.
    const uint64_t structure = StructureKey(outline, seam, relations);
    if (m_cutting && m_cuttingStructure == structure) {
        if (m_cutting->on != CutOn::CuttingLine)
            return *m_cutting;
        if (m_cuttingKey == ShapeKey(outline, seam, relations))
            return *m_cutting;
    }
    auto cutting = std::make_unique<Cutting>();
    cutting->on = DecideCutOn(outline, seam, relations);
    m_cutting = std::move(cutting);
    m_cuttingStructure = structure;
    m_cuttingKey = m_cutting->on == CutOn::CuttingLine ? ShapeKey(outline, seam, relations) : 0;
    // The seam outline and the outline are drawn as they are: their points are made when asked for.
    if (m_cutting->on == CutOn::CuttingLine)
        MakeCuttingPoints(outline, seam, relations);
    return *m_cutting;
}

void CCutPieceData::MakeCuttingPoints(const CDrawComposite* outline, const CDrawComposite* seam,
                                      const CEntityRelationTable* relations) const
{
    Cutting* cutting = m_cutting.get();
    CPointList points;
    CollectCuttingOutline(outline, seam, relations, &points);
    cutting->points.clear();
    cutting->points.reserve(static_cast<size_t>(points.GetSize()));
    for (int i = 0; i < points.GetSize(); ++i)
        cutting->points.push_back(points[i]);
    cutting->pointsMade = true;
    if (cutting->on == CutOn::CuttingLine && points.GetSize() >= 2) {
        auto line = std::make_unique<CDrawComposite>();
        const size_t n = cutting->points.size();
        for (size_t i = 0; i < n; ++i) {
            const FloatPoint p = cutting->points[i], q = cutting->points[(i + 1) % n];
            if (p.x != q.x || p.y != q.y)
                line->AddChild(new CDrawLine(p.x, p.y, q.x, q.y));
        }
        line->m_dwState |= DOS_VALID;
        cutting->line = std::move(line);
    }
    if (!cutting->points.empty()) {
        float x0 = cutting->points[0].x, y0 = cutting->points[0].y, x1 = x0, y1 = y0;
        for (const FloatPoint& p : cutting->points) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        cutting->box = CDrawRect(x0, y0, x1, y1);
        cutting->hasBox = true;
    }
}

const std::vector<FloatPoint>& CCutPieceData::CuttingPointsOf(const CDrawComposite* outline,
                                                             const CDrawComposite* seam,
                                                             const CEntityRelationTable* relations) const
{
    const Cutting& cutting = CuttingOf(outline, seam, relations);
    // Only a cutting line is kept with its points; the seam outline's or outline's follow the shape
    // as it stands.
    if (!cutting.pointsMade || cutting.on != CutOn::CuttingLine)
        MakeCuttingPoints(outline, seam, relations);
    return m_cutting->points;
}

void CCutPieceData::MoveCutting(uint64_t keyBefore, float dx, float dy, const CDrawComposite* outline,
                                const CDrawComposite* seam, const CEntityRelationTable* relations)
{
    if (!m_cutting || m_cutting->on != CutOn::CuttingLine || m_cuttingKey != keyBefore ||
        m_carryingCutting == 0) {
        m_cutting.reset();
        return;
    }
    m_cutting->moved = true;
    for (FloatPoint& p : m_cutting->points) {
        p.x += dx;
        p.y += dy;
    }
    if (m_cutting->line)
        m_cutting->line->Offset(dx, dy);
    if (m_cutting->hasBox)
        m_cutting->box.Offset(dx, dy);
    m_cuttingKey = ShapeKey(outline, seam, relations);
}

void CCutPieceData::EndCarryingCuttingLine()
{
    if (m_carryingCutting > 0 && --m_carryingCutting == 0 && m_cutting && m_cutting->moved)
        m_cutting.reset();
}

void CCutPieceData::CopyCuttingFrom(const CCutPieceData& src, uint64_t key, uint64_t structure)
{
    m_cutting.reset();
    if (!src.m_cutting || src.m_cutting->on != CutOn::CuttingLine || src.m_cutting->moved || !key)
        return;
    auto copy = std::make_unique<Cutting>();
    copy->on = src.m_cutting->on;
    copy->points = src.m_cutting->points;
    copy->pointsMade = src.m_cutting->pointsMade;
    if (src.m_cutting->line)
        copy->line = std::make_unique<CDrawComposite>(*src.m_cutting->line);
    copy->hasBox = src.m_cutting->hasBox;
    copy->box = src.m_cutting->box;
    m_cutting = std::move(copy);
    m_cuttingKey = key;
    m_cuttingStructure = structure;
}

loose_seam_lines::PieceSeamLines loose_seam_lines::Find(const CDrawComposite* outline, const CDrawComposite* seam,
                                                        const CEntityRelationTable* relations)
{
    std::vector<loose_seam_lines::GivenLine> given;
    SeamLines found = FindSeamLines(outline, seam, relations, &given);
    return {std::move(found.of), std::move(found.unnamed), std::move(given)};
}
