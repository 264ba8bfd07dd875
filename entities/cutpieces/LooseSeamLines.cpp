// Seam lines that name no element: which run of outline elements each lies beside, and how it
// follows them through grading (see LooseSeamLines.h for the rule).
#include "cutpieces/LooseSeamLines.h"
#include "cutpieces/ElementPoints.h"

#include "base/PathGeometry.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace loose_seam_lines {
namespace {

struct P2 {
    double x = 0.0, y = 0.0;
};
using Path = std::vector<P2>;

// A step no longer than this about p is one of rounding only (10^-4 mm near the origin, a few float
// steps where a copy lies metres along a marker), not a way a path runs.
double RoundingStepAt(double x, double y)
{
    return std::max(1e-4, 4.0 * path_geometry::FloatStepAt(std::max(std::fabs(x), std::fabs(y))));
}

// The points of a line-like entity 1.0 apart, in its own direction (finite ones only), without
// steps of rounding only (a curve's last sample and its end a float step apart): the direction a
// path runs on in is taken from its first and last steps. Taken about `origin` (the outline's first
// point), as the cutting line's trace takes them: a curve sampled as a copy of it moved there, so
// that a copy of the piece anywhere along a marker gives the points the piece gives about its own
// first point, not the float steps of where it lies; any other entity's points moved (exactly: the
// difference of two floats).
Path PathOf(const CDrawObj* e, P2 origin = {})
{
    std::vector<FloatPoint> points;
    P2 shift = origin;
    if (const auto* curve = dynamic_cast<const CDrawCurve*>(e); curve && (origin.x != 0.0 || origin.y != 0.0)) {
        CDrawCurve about(*curve);
        about.Offset(static_cast<float>(-origin.x), static_cast<float>(-origin.y));
        points = cut_pieces::ElementPoints(&about);
        shift = {};
    } else {
        points = cut_pieces::ElementPoints(e);
    }
    Path path;
    for (size_t i = 0; i < points.size(); ++i) {
        const P2 q{points[i].x - shift.x, points[i].y - shift.y};
        if (!path.empty() && std::hypot(q.x - path.back().x, q.y - path.back().y) < RoundingStepAt(q.x, q.y)) {
            if (i + 1 == points.size() && path.size() > 1)
                path.back() = q; // the end itself stays
            continue;
        }
        path.push_back(q);
    }
    return path;
}

double Dist(P2 a, P2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The points of a line-like entity as PathOf takes them, but for one shorter than their spacing (a
// millimetre: one point) its two ends.
Path WithBothEnds(const CDrawObj* e, P2 origin = {})
{
    Path path = PathOf(e, origin);
    const int last = e ? e->GetPointCount() - 1 : -1;
    if (path.size() != 1 || last < 1 || !dynamic_cast<const CDrawLineBase*>(e))
        return path;
    const P2 a{e->GetPointX(0) - origin.x, e->GetPointY(0) - origin.y};
    const P2 b{e->GetPointX(last) - origin.x, e->GetPointY(last) - origin.y};
    if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) && Dist(a, b) >= 1e-4)
        path = {a, b};
    return path;
}

double LengthOf(const Path& path)
{
    double length = 0.0;
    for (size_t i = 1; i < path.size(); ++i)
        length += Dist(path[i - 1], path[i]);
    return length;
}

// The outline's elements as paths each turned to run on from the one before (the way the outline
// runs), and whether the outline turns anticlockwise (its outer side to the right of its way). An
// element shorter than the points' spacing (a millimetre) has one point in paths, and runs from
// its start to its end in shortOnes (empty for the others).
struct Outline {
    std::vector<Path> paths, shortOnes;
    std::vector<double> lengths;
    std::vector<bool> reversed; // turned against the element's own direction
    std::vector<double> at;     // the length round the outline to each element's start
    double perimeter = 0.0;
    bool anticlockwise = true;
};

// Element k's path, or its ends for a short one when shortToo.
const Path& Traced(const Outline& o, size_t k, bool shortToo)
{
    return shortToo && !o.shortOnes[k].empty() ? o.shortOnes[k] : o.paths[k];
}

Outline ChainOf(const CDrawComposite* outline, P2 origin = {})
{
    Outline o;
    const int n = outline ? outline->GetChildCount() : 0;
    for (int i = 0; i < n; ++i) {
        o.paths.push_back(PathOf(outline->GetChild(i), origin));
        o.shortOnes.emplace_back();
        if (o.paths.back().size() == 1) {
            Path ends = WithBothEnds(outline->GetChild(i), origin);
            if (ends.size() == 2)
                o.shortOnes.back() = std::move(ends);
        }
    }
    o.reversed.assign(o.paths.size(), false);
    // Each element turned to start where the one before ends (the first towards the second), short
    // ones among them: a run of them turns the next by where it ends.
    const auto traced = [&](size_t k) -> const Path& { return Traced(o, k, true); };
    for (size_t k = 0; k < o.paths.size(); ++k) {
        const Path& p = traced(k);
        if (p.size() < 2)
            continue;
        bool turn = false;
        if (k == 0) {
            const Path* next = nullptr;
            for (size_t j = 1; j < o.paths.size() && !next; ++j)
                if (traced(j).size() >= 2)
                    next = &traced(j);
            if (next) {
                const double atEnd = std::min(Dist(p.back(), next->front()), Dist(p.back(), next->back()));
                const double atStart = std::min(Dist(p.front(), next->front()), Dist(p.front(), next->back()));
                turn = atStart < atEnd;
            }
        } else {
            const Path* before = nullptr;
            for (size_t j = k; j-- > 0 && !before;)
                if (traced(j).size() >= 2)
                    before = &traced(j);
            turn = before && Dist(p.back(), before->back()) < Dist(p.front(), before->back());
        }
        if (turn) {
            std::reverse(o.paths[k].begin(), o.paths[k].end());
            std::reverse(o.shortOnes[k].begin(), o.shortOnes[k].end());
            o.reversed[k] = true;
        }
    }
    double twice = 0.0;
    P2 last{};
    bool any = false;
    for (const Path& p : o.paths)
        for (const P2& q : p) {
            if (any)
                twice += last.x * q.y - q.x * last.y;
            last = q;
            any = true;
        }
    for (const Path& p : o.paths)
        if (!p.empty()) {
            twice += last.x * p.front().y - p.front().x * last.y;
            break;
        }
    o.anticlockwise = twice >= 0.0;
    for (const Path& p : o.paths) {
        o.lengths.push_back(LengthOf(p));
        o.at.push_back(o.perimeter);
        o.perimeter += o.lengths.back();
    }
    return o;
}

// Where a point lies against a path: s the length along it to the foot (below 0 or past the
// length beyond its ends, on the straight run-on of its first or last step), dist the distance to
// the foot, d that distance signed (positive on the outline's outer side), along the direction of
// the step at the foot, and the foot.
struct Foot {
    double s = 0.0, dist = std::numeric_limits<double>::infinity(), d = 0.0;
    P2 foot, along;
    bool runOn = false; // on the straight run-on before or beyond the path
    int element = -1;   // the run's element it lies on (FeetOnRun)
};

// The foot on step i (a to b, s0 the length to a) of a path; the step run on before a when
// before, beyond b when beyond.
Foot OnStep(P2 p, P2 a, P2 b, double s0, bool before, bool beyond, bool anticlockwise)
{
    Foot f;
    const double ux = b.x - a.x, uy = b.y - a.y, len = std::hypot(ux, uy);
    if (!(len > 0.0))
        return f;
    double t = ((p.x - a.x) * ux + (p.y - a.y) * uy) / (len * len);
    if (t < 0.0 && !before)
        t = 0.0;
    if (t > 1.0 && !beyond)
        t = 1.0;
    f.runOn = t < 0.0 || t > 1.0;
    f.foot = {a.x + t * ux, a.y + t * uy};
    f.s = s0 + t * len;
    f.dist = Dist(p, f.foot);
    f.along = {ux / len, uy / len};
    // The outer side: right of the way for an anticlockwise outline.
    const double cross = ux * (p.y - a.y) - uy * (p.x - a.x);
    const bool outer = anticlockwise ? cross <= 0.0 : cross >= 0.0;
    f.d = outer ? f.dist : -f.dist;
    return f;
}

// The nearest foot of p on the path, its length counted from s0, the path run on before its
// start and beyond its end where asked.
Foot OnPath(P2 p, const Path& path, double s0, bool before, bool beyond, bool anticlockwise)
{
    Foot best;
    double s = s0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const Foot f = OnStep(p, path[i], path[i + 1], s, before && i == 0, beyond && i + 2 == path.size(),
                              anticlockwise);
        if (f.dist < best.dist)
            best = f;
        s += Dist(path[i], path[i + 1]);
    }
    return best;
}

// A run of elements: first, and count of them, around the outline.
struct Run {
    int first = 0, count = 0;
};

// A loose line given to a run of elements (grading moves it with them).
struct Given {
    const CDrawObj* line = nullptr;
    Run run;
};

// A turn of the outline (radians) past which two elements meet at a corner, where a seam line may
// be run on or cut back to its neighbour's (about 2 degrees; a digitised curve turns less at each
// point).
constexpr double kCornerTurn = 0.035;
constexpr double kPi = 3.141592653589793;

// The feet of points on a run: each point's nearest foot on the run's elements, the run's path
// run on before its first element and beyond its last; s along the whole run. Of feet as near, the
// first along the run. The run's first and last steps (run on without end) are looked at for every
// point, the others through a grid of about as many cells as steps, each step in the cells it
// passes through, searched ring by ring out from the point's cell until no nearer step can lie
// beyond: about linear in the points and the steps, as a grading step over a long piece needs.
std::vector<Foot> FeetOnRun(const Path& points, const Outline& o, Run run)
{
    struct RunStep {
        P2 a, b;
        double s0 = 0.0;
        int element = 0;
        bool before = false, beyond = false;
    };
    const int n = static_cast<int>(o.paths.size());
    std::vector<RunStep> steps;
    double s0 = 0.0;
    for (int r = 0; r < run.count; ++r) {
        const Path& path = o.paths[static_cast<size_t>((run.first + r) % n)];
        double s = s0;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            steps.push_back({path[i], path[i + 1], s, r, r == 0 && i == 0, r + 1 == run.count && i + 2 == path.size()});
            s += Dist(path[i], path[i + 1]);
        }
        s0 += o.lengths[static_cast<size_t>((run.first + r) % n)];
    }
    std::vector<Foot> feet(points.size());
    // The first of the nearest, as the steps come along the run.
    const auto take = [&](size_t j, size_t i, size_t* best) {
        const RunStep& st = steps[i];
        if (!st.before && !st.beyond && std::isfinite(feet[j].dist)) {
            // A step plainly farther than the nearest so far is passed over at the cost of a
            // product or two (no root).
            const P2 p = points[j];
            const double ux = st.b.x - st.a.x, uy = st.b.y - st.a.y, len2 = ux * ux + uy * uy;
            const double t = len2 > 0.0 ? std::clamp(((p.x - st.a.x) * ux + (p.y - st.a.y) * uy) / len2, 0.0, 1.0) : 0.0;
            const double ex = st.a.x + t * ux - p.x, ey = st.a.y + t * uy - p.y;
            const double reach = feet[j].dist * (1.0 + 1e-9) + 1e-9;
            if (ex * ex + ey * ey > reach * reach)
                return;
        }
        Foot f = OnStep(points[j], st.a, st.b, st.s0, st.before, st.beyond, o.anticlockwise);
        if (f.dist < feet[j].dist || (f.dist == feet[j].dist && std::isfinite(f.dist) && i < *best)) {
            f.element = st.element;
            feet[j] = f;
            *best = i;
        }
    };
    // The grid over the other steps' box.
    std::vector<size_t> ends, inner;
    double total = 0.0;
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const RunStep& st = steps[i];
        const bool finite = std::isfinite(st.a.x) && std::isfinite(st.a.y) && std::isfinite(st.b.x) && std::isfinite(st.b.y);
        if (st.before || st.beyond || !finite) {
            ends.push_back(i);
            continue;
        }
        inner.push_back(i);
        total += Dist(st.a, st.b);
        x0 = std::min({x0, st.a.x, st.b.x}), y0 = std::min({y0, st.a.y, st.b.y});
        x1 = std::max({x1, st.a.x, st.b.x}), y1 = std::max({y1, st.a.y, st.b.y});
    }
    const double w = x1 - x0, h = y1 - y0, count = static_cast<double>(inner.size());
    // (No finer than a step's length on average either, so that the steps make about four entries
    // each, however they fold.)
    const double cell = std::max({std::sqrt(w * h / (4.0 * std::max(count, 1.0))), w / std::max(count, 1.0),
                                  h / std::max(count, 1.0), total / std::max(count, 1.0), 1e-3});
    long long nx = 1, ny = 1;
    std::vector<int> cellStart, cellSteps;
    if (!inner.empty() && std::isfinite(cell)) {
        nx = static_cast<long long>(w / cell) + 1;
        ny = static_cast<long long>(h / cell) + 1;
        const auto cellOf = [&](P2 p) {
            const long long cx = std::clamp(static_cast<long long>((p.x - x0) / cell), 0LL, nx - 1);
            const long long cy = std::clamp(static_cast<long long>((p.y - y0) / cell), 0LL, ny - 1);
            return cx * ny + cy;
        };
        // Each step in the cells it passes through: walked a quarter cell at a time, with the
        // cells beside each (a step between two such points lies in them).
        std::vector<std::pair<long long, int>> entries;
        for (const size_t i : inner) {
            const RunStep& st = steps[i];
            const double parts = std::min(std::ceil(Dist(st.a, st.b) / (0.25 * cell)), 4.0 * count + 4.0);
            long long last = -1;
            for (double t = 0.0; t <= parts; t += 1.0) {
                const double u = parts > 0.0 ? t / parts : 0.0;
                const long long c = cellOf({st.a.x + u * (st.b.x - st.a.x), st.a.y + u * (st.b.y - st.a.y)});
                if (c == last)
                    continue;
                last = c;
                const long long cx = c / ny, cy = c % ny;
                for (long long dx = -1; dx <= 1; ++dx)
                    for (long long dy = -1; dy <= 1; ++dy)
                        if (cx + dx >= 0 && cx + dx < nx && cy + dy >= 0 && cy + dy < ny)
                            entries.push_back({(cx + dx) * ny + cy + dy, static_cast<int>(i)});
            }
        }
        std::sort(entries.begin(), entries.end());
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        cellStart.assign(static_cast<size_t>(nx * ny) + 1, 0);
        for (const auto& e : entries)
            ++cellStart[static_cast<size_t>(e.first) + 1];
        for (size_t c = 1; c < cellStart.size(); ++c)
            cellStart[c] += cellStart[c - 1];
        for (const auto& e : entries)
            cellSteps.push_back(e.second);
    }
    std::vector<size_t> seen(steps.size(), 0);
    for (size_t j = 0; j < points.size(); ++j) {
        size_t best = steps.size();
        for (const size_t i : ends)
            take(j, i, &best);
        if (cellSteps.empty()) {
            if (cellStart.empty())
                for (const size_t i : inner)
                    take(j, i, &best);
            continue;
        }
        const P2 p = points[j];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        // The point's cell, out of the grid as far as it lies; rings nearer than the grid are empty.
        const double fx = std::floor((p.x - x0) / cell), fy = std::floor((p.y - y0) / cell);
        const double farX = std::max({0.0, -fx, fx - static_cast<double>(nx - 1)});
        const double farY = std::max({0.0, -fy, fy - static_cast<double>(ny - 1)});
        const double first = std::max(farX, farY);
        const double last = first + static_cast<double>(std::max(nx, ny));
        for (double r = first; r <= last; r += 1.0) {
            // (Cells of ring r: clipped to the grid.)
            const auto visit = [&](double cx, double cy) {
                if (cx < 0.0 || cy < 0.0 || cx >= static_cast<double>(nx) || cy >= static_cast<double>(ny))
                    return;
                const size_t c = static_cast<size_t>(static_cast<long long>(cx) * ny + static_cast<long long>(cy));
                for (int at = cellStart[c]; at < cellStart[c + 1]; ++at) {
                    const size_t i = static_cast<size_t>(cellSteps[static_cast<size_t>(at)]);
                    if (seen[i] == j + 1)
                        continue;
                    seen[i] = j + 1;
                    take(j, i, &best);
                }
            };
            const auto row = [&](double cy) {
                for (double cx = std::max(fx - r, 0.0); cx <= std::min(fx + r, static_cast<double>(nx - 1)); cx += 1.0)
                    visit(cx, cy);
            };
            const auto column = [&](double cx) {
                for (double cy = std::max(fy - r + 1.0, 0.0); cy <= std::min(fy + r - 1.0, static_cast<double>(ny - 1)); cy += 1.0)
                    visit(cx, cy);
            };
            row(fy - r);
            if (r > 0.0) {
                row(fy + r);
                column(fx - r);
                column(fx + r);
            }
            // A step in a cell of a farther ring lies at least r cells away.
            if (feet[j].dist < r * cell)
                break;
        }
    }
    return feet;
}

double RunLength(const Outline& o, Run run)
{
    const int n = static_cast<int>(o.paths.size());
    double length = 0.0;
    for (int r = 0; r < run.count; ++r)
        length += o.lengths[static_cast<size_t>((run.first + r) % n)];
    return length;
}

// A run's path (its elements' points, no point twice running) with the length to each step's end,
// to find the point at a length along it by halving.
struct RunWay {
    Path path;
    std::vector<double> ends;

    RunWay(const Outline& o, Run run)
    {
        const int n = static_cast<int>(o.paths.size());
        for (int r = 0; r < run.count; ++r)
            for (const P2& q : o.paths[static_cast<size_t>((run.first + r) % n)])
                if (path.empty() || Dist(path.back(), q) > 0.0)
                    path.push_back(q);
        double s0 = 0.0;
        for (size_t i = 0; i + 1 < path.size(); ++i)
            ends.push_back(s0 += Dist(path[i], path[i + 1]));
    }

    // The point at length s along the run (run on straight before and beyond it), with the
    // direction of the step there; false for a run without steps.
    bool At(double s, P2* at, P2* along) const
    {
        if (ends.empty())
            return false;
        const size_t i = std::min(static_cast<size_t>(std::lower_bound(ends.begin(), ends.end(), s) - ends.begin()),
                                  ends.size() - 1);
        const double s0 = i == 0 ? 0.0 : ends[i - 1];
        const double t = (s - s0) / Dist(path[i], path[i + 1]);
        const P2 a = path[i], b = path[i + 1];
        const double l = Dist(a, b);
        *at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        *along = {(b.x - a.x) / l, (b.y - a.y) / l};
        return true;
    }
};

// The path with points put in so that none is more than a millimetre from the next (a straight
// line's points are its ends only): where a line passes from one element to the next is found to
// the millimetre. A line of more than 20 m is taken at 20,000 points.
Path Dense(const Path& path)
{
    Path out;
    const double apart = std::max(1.0, LengthOf(path) / 20000.0);
    for (size_t i = 0; i < path.size(); ++i) {
        if (i > 0) {
            const P2 a = path[i - 1], b = path[i];
            const double steps = std::ceil(Dist(a, b) / apart);
            for (double t = 1.0; t < steps; t += 1.0)
                out.push_back({a.x + (b.x - a.x) * t / steps, a.y + (b.y - a.y) * t / steps});
        }
        out.push_back(path[i]);
    }
    return out;
}

// The point halfway along a path of two points or more, and the direction of the step it lies on.
P2 HalfwayAlong(const Path& path, P2* along)
{
    const double half = 0.5 * LengthOf(path);
    double walked = 0.0;
    *along = {1.0, 0.0};
    for (size_t i = 1; i < path.size(); ++i) {
        const double step = Dist(path[i - 1], path[i]);
        if ((walked + step >= half || i + 1 == path.size()) && step > 0.0) {
            const double t = std::clamp((half - walked) / step, 0.0, 1.0);
            *along = {(path[i].x - path[i - 1].x) / step, (path[i].y - path[i - 1].y) / step};
            return {path[i - 1].x + t * (path[i].x - path[i - 1].x), path[i - 1].y + t * (path[i].y - path[i - 1].y)};
        }
        walked += step;
    }
    return path.back();
}

// How far short of an element's end (or beyond it) a line may end for the allowance beside it to
// run to that end: its width there, or kEndReach.
double EndReach(double width)
{
    return std::max(kEndReach, width);
}

// ---- Where the points of a line lie against the outline ----

// The outline's steps in cells of a square grid over the outline's box (grown by kMaxWidth), so
// that the nearest point of the outline to a point is found by looking at the cells around it only:
// the work about linear in the points of the lines and the outline, whatever their number. The grid
// holds at most kMostCells cells (its cells grow for a larger box, a damaged file's kilometre
// element) and each step is entered in as many cells as it crosses; the steps looked at by all the
// queries together are counted, and past kMostVisits the search gives up (Exhausted): the piece
// is then cut on a line that holds all its lines (see GiveToElements), never waited on.
class Steps {
public:
    struct Step {
        P2 a, b;
        int element = 0;
        double s0 = 0.0;      // length along the element (the outline's way) to a
        double length2 = 0.0; // its length squared
    };
    static constexpr double kFinestCell = 4.0;
    static constexpr double kMostCells = 1 << 19; // (at most about three times as many)
    static constexpr double kMostVisits = 3.0e7;
    static constexpr double kMostEntries = 8.0e6;

    // (Of the short elements' ends too when shortToo.)
    Steps(const Outline& o, const std::vector<bool>& take, bool shortToo = false) : m_o(o)
    {
        double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
        for (size_t k = 0; k < o.paths.size(); ++k) {
            if (!take[k])
                continue;
            const Path& path = Traced(o, k, shortToo);
            double s = 0.0;
            for (size_t i = 0; i + 1 < path.size(); ++i) {
                const double len = Dist(path[i], path[i + 1]);
                if (len > 0.0 && std::isfinite(len)) {
                    m_steps.push_back({path[i], path[i + 1], static_cast<int>(k), s, len * len});
                    for (const P2& q : {path[i], path[i + 1]}) {
                        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
                        x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
                    }
                }
                s += len;
            }
        }
        if (m_steps.empty())
            return;
        const double margin = kMaxWidth + kFinestCell;
        m_x0 = x0 - margin, m_y0 = y0 - margin;
        const double w = x1 - x0 + 2.0 * margin, h = y1 - y0 + 2.0 * margin;
        // (No side of more than kMostCells cells either: a long thin box.)
        m_cell = std::max({kFinestCell, std::sqrt(w * h / kMostCells), w / kMostCells, h / kMostCells});
        if (!std::isfinite(m_cell)) {
            m_visits = std::numeric_limits<double>::infinity();
            return;
        }
        m_nx = static_cast<long long>(std::ceil(w / m_cell)) + 1;
        m_ny = static_cast<long long>(std::ceil(h / m_cell)) + 1;
        // Each step in the cells it passes through (walked half a cell at a time; a query looks
        // one cell further than it needs): counted first, and a grid of more than kMostEntries
        // (thousands of long elements crossing the box) is not made.
        double count = 0.0;
        for (const Step& st : m_steps)
            count += std::ceil(Dist(st.a, st.b) / (0.5 * m_cell)) + 2.0;
        if (!(count <= kMostEntries)) {
            m_visits = std::numeric_limits<double>::infinity();
            return;
        }
        std::vector<std::pair<long long, int>> entries;
        entries.reserve(static_cast<size_t>(count));
        for (size_t i = 0; i < m_steps.size(); ++i) {
            const Step& st = m_steps[i];
            const double len = Dist(st.a, st.b);
            const long long parts = static_cast<long long>(std::ceil(len / (0.5 * m_cell))) + 1;
            long long last = -1;
            for (long long t = 0; t <= parts; ++t) {
                const double u = static_cast<double>(t) / static_cast<double>(parts);
                const long long cell = CellOf({st.a.x + u * (st.b.x - st.a.x), st.a.y + u * (st.b.y - st.a.y)});
                if (cell != last)
                    entries.push_back({cell, static_cast<int>(i)});
                last = cell;
            }
        }
        // Each cell's steps in a row: where they start for each cell, one more at the end.
        m_cellStart.assign(static_cast<size_t>(m_nx * m_ny) + 1, 0);
        for (const auto& [cell, step] : entries)
            ++m_cellStart[static_cast<size_t>(cell) + 1];
        for (size_t c = 1; c < m_cellStart.size(); ++c)
            m_cellStart[c] += m_cellStart[c - 1];
        m_cellSteps.resize(entries.size());
        std::vector<int> filled(m_cellStart.begin(), m_cellStart.end() - 1);
        for (const auto& [cell, step] : entries)
            m_cellSteps[static_cast<size_t>(filled[static_cast<size_t>(cell)]++)] = step;
        m_seen.assign(m_steps.size(), 0);
        m_cellSeen.assign(m_cellStart.size(), 0);
    }

    bool Empty() const { return m_steps.empty(); }

    // Whether the queries have looked at more steps than the search may take.
    bool Exhausted() const { return m_visits > kMostVisits; }

    // The nearest point of the outline's steps to p within reach (dist infinite for none): its
    // element, the length along the element to it, and p's distance, signed positive on the
    // outline's outer side.
    Foot Nearest(P2 p, double reach) const
    {
        Foot best;
        if (m_steps.empty() || Exhausted() || !std::isfinite(p.x) || !std::isfinite(p.y))
            return best;
        ++m_stamp;
        long long cx = 0, cy = 0;
        if (!CellXY(p, &cx, &cy))
            return best;
        const int rings = static_cast<int>(std::ceil(reach / m_cell)) + 1;
        for (int r = 0; r <= rings; ++r) {
            ForEachInRing(cx, cy, r, [&](int i) {
                const Step& st = m_steps[static_cast<size_t>(i)];
                // A step plainly farther than the best so far is passed over at the cost of a
                // product or two (no root).
                const double ux = st.b.x - st.a.x, uy = st.b.y - st.a.y;
                const double t = std::clamp(((p.x - st.a.x) * ux + (p.y - st.a.y) * uy) / st.length2, 0.0, 1.0);
                const double ex = st.a.x + t * ux - p.x, ey = st.a.y + t * uy - p.y;
                if (std::isfinite(best.dist) && ex * ex + ey * ey > (best.dist + 1e-6) * (best.dist + 1e-6))
                    return;
                Foot f = OnStep(p, st.a, st.b, st.s0, false, false, m_o.anticlockwise);
                // (Off a corner, where two steps' feet meet, the point lies on the outer side when
                // it does of either: the convex corner's wedge is outside.)
                if (f.dist < best.dist - 1e-9 ||
                    (f.dist <= best.dist + 1e-9 && (f.d > best.d || (f.d == best.d && Before(st, best))))) {
                    f.element = st.element;
                    best = f;
                }
            });
            // Whatever lies in the cells beyond this ring lies farther than r cells.
            if (best.dist + 1e-9 < r * m_cell || r * m_cell > reach + m_cell)
                break;
        }
        if (best.dist > reach)
            return Foot{};
        return best;
    }

    // The elements with a step within reach of p.
    std::vector<int> ElementsNear(P2 p, double reach) const
    {
        std::vector<int> out;
        if (m_steps.empty() || Exhausted())
            return out;
        ++m_stamp;
        long long cx = 0, cy = 0;
        if (!CellXY(p, &cx, &cy))
            return out;
        const int rings = static_cast<int>(std::ceil(reach / m_cell)) + 1;
        for (int r = 0; r <= rings; ++r)
            ForEachInRing(cx, cy, r, [&](int i) {
                const Step& st = m_steps[static_cast<size_t>(i)];
                // (Its nearest point's distance squared: no root.)
                const double ux = st.b.x - st.a.x, uy = st.b.y - st.a.y;
                const double t = std::clamp(((p.x - st.a.x) * ux + (p.y - st.a.y) * uy) / st.length2, 0.0, 1.0);
                const double ex = st.a.x + t * ux - p.x, ey = st.a.y + t * uy - p.y;
                if (ex * ex + ey * ey <= reach * reach)
                    out.push_back(st.element);
            });
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    // The elements with a step that crosses the segment from a to b: looked for in the cells along
    // it (and those beside them) only.
    std::vector<int> ElementsAcross(P2 a, P2 b) const
    {
        std::vector<int> out;
        if (m_steps.empty() || Exhausted())
            return out;
        ++m_stamp;
        const auto side = [](P2 o, P2 p, P2 q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
        const long long parts = static_cast<long long>(std::ceil(Dist(a, b) / (0.5 * m_cell))) + 1;
        long long lastX = 0, lastY = 0;
        for (long long t = 0; t <= parts; ++t) {
            const double u = static_cast<double>(t) / static_cast<double>(parts);
            long long cx = 0, cy = 0;
            if (!CellXY({a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)}, &cx, &cy) ||
                (t > 0 && cx == lastX && cy == lastY))
                continue;
            lastX = cx, lastY = cy;
            // (Each cell once a query: the cells round one point are most of those round the next.)
            for (long long ix = cx - 1; ix <= cx + 1; ++ix)
                for (long long iy = cy - 1; iy <= cy + 1; ++iy) {
                    if (ix < 0 || iy < 0 || ix >= m_nx || iy >= m_ny)
                        continue;
                    const size_t c = static_cast<size_t>(ix * m_ny + iy);
                    if (m_cellSeen[c] == m_stamp)
                        continue;
                    m_cellSeen[c] = m_stamp;
                    ForCell(c, [&](int i) {
                        const Step& st = m_steps[static_cast<size_t>(i)];
                        if ((side(a, b, st.a) > 0.0) != (side(a, b, st.b) > 0.0) &&
                            (side(st.a, st.b, a) > 0.0) != (side(st.a, st.b, b) > 0.0))
                            out.push_back(st.element);
                    });
                }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    // Whether the step comes before the one the foot lies on (the element, then the length along
    // it): of two feet alike, the first round the outline, whatever order the cells hold them in.
    static bool Before(const Step& st, const Foot& f)
    {
        return st.element < f.element || (st.element == f.element && st.s0 < f.s);
    }
    // The cell of p (clamped into the grid), false for a point beyond it by more than reach can
    // bring back (its cells are empty).
    bool CellXY(P2 p, long long* cx, long long* cy) const
    {
        const double fx = std::floor((p.x - m_x0) / m_cell), fy = std::floor((p.y - m_y0) / m_cell);
        if (!(fx > -2.0 * kMostCells && fx < 2.0 * kMostCells && fy > -2.0 * kMostCells && fy < 2.0 * kMostCells))
            return false;
        *cx = static_cast<long long>(fx);
        *cy = static_cast<long long>(fy);
        return true;
    }
    long long CellOf(P2 p) const
    {
        long long cx = 0, cy = 0;
        CellXY(p, &cx, &cy);
        return std::clamp(cx, 0LL, m_nx - 1) * m_ny + std::clamp(cy, 0LL, m_ny - 1);
    }
    // Calls visit with each step of cell c not yet visited in this query.
    template <typename Visit> void ForCell(size_t c, Visit&& visit) const
    {
        ++m_visits;
        for (int at = m_cellStart[c]; at < m_cellStart[c + 1]; ++at) {
            const int i = m_cellSteps[static_cast<size_t>(at)];
            if (m_seen[static_cast<size_t>(i)] == m_stamp)
                continue;
            m_seen[static_cast<size_t>(i)] = m_stamp;
            ++m_visits;
            visit(i);
        }
    }
    // Calls visit with each step (once per query) of the cells of ring r round (cx, cy).
    template <typename Visit> void ForEachInRing(long long cx, long long cy, int r, Visit&& visit) const
    {
        auto cell = [&](long long ix, long long iy) {
            if (ix < 0 || iy < 0 || ix >= m_nx || iy >= m_ny)
                return;
            ForCell(static_cast<size_t>(ix * m_ny + iy), visit);
        };
        if (r == 0) {
            cell(cx, cy);
            return;
        }
        for (long long d = -r; d <= r; ++d) {
            cell(cx + d, cy - r);
            cell(cx + d, cy + r);
        }
        for (long long d = -r + 1; d <= r - 1; ++d) {
            cell(cx - r, cy + d);
            cell(cx + r, cy + d);
        }
    }

    const Outline& m_o;
    std::vector<Step> m_steps;
    double m_x0 = 0.0, m_y0 = 0.0, m_cell = kFinestCell;
    long long m_nx = 1, m_ny = 1;
    std::vector<int> m_cellStart; // where each cell's steps start in m_cellSteps (one more at the end)
    std::vector<int> m_cellSteps;
    mutable std::vector<unsigned> m_seen;
    mutable std::vector<unsigned> m_cellSeen; // the query (its stamp) that last looked at each cell
    mutable unsigned m_stamp = 0;
    mutable double m_visits = 0.0;
};

// The direction of a path's first (atEnd false) or last step longer than rounding, as it runs.
bool DirectionOf(const Path& path, bool atEnd, P2* d)
{
    const size_t n = path.size();
    for (size_t i = 1; i < n; ++i) {
        const P2 a = atEnd ? path[n - i - 1] : path[i - 1], b = atEnd ? path[n - i] : path[i];
        const double len = Dist(a, b);
        if (len > RoundingStepAt(b.x, b.y)) {
            *d = {(b.x - a.x) / len, (b.y - a.y) / len};
            return true;
        }
    }
    return false;
}

double Cross(P2 a, P2 b)
{
    return a.x * b.y - a.y * b.x;
}

// ---- Lines given whole to one element, as if they named it ----

// The angle the outline turns by at the start of element k (from the step before it, across
// elements of one point: they make no corner of their own, the turn across them is at both their
// ends), positive anticlockwise.
double TurnAt(const Outline& o, int k, bool shortToo = false)
{
    const int n = static_cast<int>(o.paths.size());
    const auto path = [&](int i) -> const Path& { return Traced(o, static_cast<size_t>(i), shortToo); };
    P2 before, after;
    int h = (k + n - 1) % n, j = k;
    for (int i = 0; i < n && path(h).size() == 1; ++i)
        h = (h + n - 1) % n;
    for (int i = 0; i < n && path(j).size() == 1; ++i)
        j = (j + 1) % n;
    if (!DirectionOf(path(h), true, &before) || !DirectionOf(path(j), false, &after))
        return kPi;
    return std::atan2(Cross(before, after), before.x * after.x + before.y * after.y);
}

// The elements listed (in order, once each) with the short ones beside them.
std::vector<int> WithShortNeighbours(std::vector<int> elements, const std::vector<bool>& isShort)
{
    const int n = static_cast<int>(isShort.size());
    const size_t listed = elements.size();
    for (size_t i = 0; i < listed; ++i)
        for (const int j : {(elements[i] + n - 1) % n, (elements[i] + 1) % n})
            if (isShort[static_cast<size_t>(j)])
                elements.push_back(j);
    std::sort(elements.begin(), elements.end());
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    return elements;
}

// How well a loose line fits element k as its own seam line (see the header): how far its ends lie
// from the normals at the element's ends, plus its mean distance from the element (the less the
// better); negative when it is not drawn as k's own seam line would be; *exact whether it is drawn
// exactly for k. A part of a joined line (runOnBesideCorner false) is not asked whether its run-on
// lies beside the corner: the parts before and after it lie along the outline beyond.
double AsOwnLine(const Path& line, const Outline& o, int k, const std::vector<double>& turn, const Steps& steps,
                 bool* exact, bool runOnBesideCorner = true)
{
    *exact = false;
    const int n = static_cast<int>(o.paths.size());
    // (A short element from its start to its end.)
    const Path& e = Traced(o, static_cast<size_t>(k), true);
    const double length = e.size() == 2 ? Dist(e.front(), e.back()) : o.lengths[static_cast<size_t>(k)];
    if (e.size() < 2 || line.size() < 2 || !(length > 0.0))
        return -1.0;
    // Nine points evenly along the line, its ends among them.
    constexpr int kSamples = 9;
    const double total = LengthOf(line);
    // (In arrays of their own: a line is tried against several elements, each try would allocate.)
    std::array<P2, kSamples> samples;
    samples.front() = line.front();
    double walked = 0.0;
    size_t i = 0;
    for (int j = 1; j + 1 < kSamples; ++j) {
        const double want = total * j / (kSamples - 1);
        while (i + 2 < line.size() && walked + Dist(line[i], line[i + 1]) < want) {
            walked += Dist(line[i], line[i + 1]);
            ++i;
        }
        const double step = Dist(line[i], line[i + 1]);
        const double t = step > 0.0 ? std::clamp((want - walked) / step, 0.0, 1.0) : 0.0;
        samples[static_cast<size_t>(j)] = {line[i].x + t * (line[i + 1].x - line[i].x),
                                           line[i].y + t * (line[i + 1].y - line[i].y)};
    }
    samples.back() = line.back();
    std::array<Foot, kSamples> feet;
    for (size_t j = 0; j < samples.size(); ++j)
        feet[j] = OnPath(samples[j], e, 0.0, true, true, o.anticlockwise);
    if (feet.back().s < feet.front().s) {
        std::reverse(feet.begin(), feet.end());
        std::reverse(samples.begin(), samples.end());
    }
    double dmax = 0.0;
    for (size_t j = 0; j < feet.size(); ++j) {
        const Foot& f = feet[j];
        if (!std::isfinite(f.dist) || f.d < -0.05 || f.dist > kMaxWidth)
            return -1.0;
        if (j > 0 && f.s < feet[j - 1].s - 0.05)
            return -1.0; // not one way along it
        dmax = std::max(dmax, f.d);
    }
    // At one distance, or at one tapering evenly from end to end, beside the element itself (where
    // it runs on past a corner it may turn to its neighbour's line, as the seam tools join a narrow
    // seam line to a wide one's square end: that part lies beside the corner, below).
    const double span = feet.back().s - feet.front().s;
    if (!(span > 0.0))
        return -1.0;
    // (The taper is taken between its first and last points beside the element: past a corner it
    // may turn to its neighbour's line.)
    const auto beside = [&](const Foot& f) { return f.s >= -0.05 && f.s <= length + 0.05; };
    const auto firstBeside = std::find_if(feet.begin(), feet.end(), beside);
    const auto lastBeside = std::find_if(feet.rbegin(), feet.rend(), beside);
    const bool byEnds = firstBeside == feet.end() || !(lastBeside->s - firstBeside->s > 0.0);
    const Foot& from = byEnds ? feet.front() : *firstBeside;
    const Foot& to = byEnds ? feet.back() : *lastBeside;
    for (const Foot& f : feet) {
        if (!beside(f))
            continue;
        const double u = (f.s - from.s) / (to.s - from.s);
        const double want = from.d + u * (to.d - from.d);
        if (std::fabs(f.d - want) > 0.5 + 0.1 * dmax)
            return -1.0;
    }
    // Its ends on the normals at the element's ends, or run on past a corner (by its width, or as
    // far as the corner turns), or cut back at a reflex corner (where its neighbour's seam line crosses it) by a few
    // widths; one that stops short of a convex corner by more than its width (or kEndReach) is no
    // element's own (the rest of the edge's line is drawn apart).
    auto reach = [&](double runOn, int corner, bool atItsEnd) {
        const double angle = std::fabs(turn[static_cast<size_t>(corner)]);
        const bool reflex = (turn[static_cast<size_t>(corner)] < 0.0) == o.anticlockwise;
        // (At a sharp convex tip the lines of its two sides meet as far out as the widths over the
        // sine of its turn.)
        const double tip = !reflex && angle > 0.5 * kPi ? (kMaxWidth + dmax) / std::max(std::sin(angle), 1e-3) : 0.0;
        const double past = 2.0 * kMaxWidth * std::min(1.0, angle / kCornerTurn);
        if (runOn >= 0.0)
            return runOn <= 0.05 + std::max({EndReach(dmax), past, tip});
        // (A part of a joined line is cut back at its end where the next part crosses it, however
        // wide that one is.)
        // (A wider neighbour's line crosses it as far back as the widths' difference over the
        // sine of the turn: at a slight reflex corner far behind it, up to four times.)
        const double slight = 1.0 / std::max(std::sin(std::min(angle, 0.5 * kPi)), 0.25);
        const double cutBack = runOnBesideCorner || !atItsEnd ? (4.0 * dmax + kEndReach) * slight : 2.0 * kMaxWidth;
        return -runOn <= 0.05 + (reflex ? cutBack : EndReach(dmax)) * std::min(1.0, angle / kCornerTurn);
    };
    const double atStart = std::fabs(feet.front().s), atEnd = std::fabs(feet.back().s - length);
    // Drawn exactly as the element's own line: each end on the normal at the element's end, or
    // about where the seam tools end it at a slight corner (a divided curve's, turning less than
    // 20 degrees) for a line of one width on both sides of it (run on or cut back by the width
    // times the tangent of half the turn), within a millimetre.
    auto onNormal = [&](double off, int corner, double width) {
        const double angle = std::fabs(turn[static_cast<size_t>(corner)]);
        return off <= 0.05 + (angle < 0.35 ? std::min(1.0, 2.0 * width * std::tan(0.5 * angle)) : 0.0);
    };
    if (!reach(-feet.front().s, k, false) || !reach(feet.back().s - length, (k + 1) % n, true))
        return -1.0;
    // Run on beyond a corner it lies beside the corner itself (as far as the neighbour's line),
    // not along the outline beyond it (a line along several edges is no one element's): where its
    // nearest point of the outline lies along the outline from the corner, it lies near the corner.
    const double perimeter = o.perimeter, before = o.at[static_cast<size_t>(k)];
    const std::vector<double>& at = o.at;
    for (size_t j = 0; runOnBesideCorner && j < feet.size(); ++j) {
        const Foot& f = feet[j];
        // (Run on by no more than its width, it is at the corner.)
        const double runOn = f.s < 0.0 ? -f.s : f.s - length;
        if (runOn <= std::max(kEndReach, 2.0 * f.dist))
            continue;
        const Foot nearest = steps.Nearest(samples[j], kMaxWidth);
        // (A run-on inside the piece, where the seam tools met the lines of a narrow reflex corner
        // behind it, lies along no edge: the piece holds it.)
        if (!std::isfinite(nearest.dist) || nearest.d < -0.05)
            continue;
        const double corner = f.s < 0.0 ? before : before + length;
        // (Along the outline the way it runs on, on past the element's end or back past its
        // start: a nearest point behind the corner is the outline of a narrow tip the run-on of
        // its side passes by, not an edge it runs along.)
        double along = at[static_cast<size_t>(nearest.element)] + nearest.s - corner;
        along = std::fmod(std::fmod(f.s < 0.0 ? -along : along, perimeter) + perimeter, perimeter);
        if (along > std::max(kEndReach, 2.0 * f.dist) && along < total + kMaxWidth)
            return -1.0;
    }
    // The nearer the better: a line lies nearest its own element, wherever its ends.
    double mean = 0.0;
    for (const Foot& f : feet)
        mean += f.d / static_cast<double>(feet.size());
    // (and about parallel to it: tapered by no more than half a millimetre a millimetre).
    *exact = onNormal(atStart, k, std::fabs(feet.front().d)) &&
             onNormal(atEnd, (k + 1) % n, std::fabs(feet.back().d)) &&
             std::fabs(feet.back().d - feet.front().d) <= 0.05 + 0.5 * span;
    // The more nearly parallel the better: the line of one leg of a notch lies across the other
    // leg, nearer to it than to its own, but turned to it by the notch's angle (by how much nearer
    // or farther it runs beside the element from end to end).
    return atStart + atEnd + mean + std::fabs(to.d - from.d);
}

// ---- Lines joined of several elements' own lines ----

// A part of a loose line given to an element whole.
struct Part {
    int element = 0;
    Path points;
};

// The spacing of a curve's points as the seam lines are read (ElementPoints): a curve's last
// point may lie up to this short of its end.
constexpr double kSampleStep = 1.0;

// Where p lies against the normal at element k's start (atEnd false) or end: along the element's
// way from it (along), and out from the element (positive on the outline's outer side); false for
// an element without a direction there. A curve's direction at an end is its end step's turned by
// half the turn between its two end steps (the steps are chords of the curve).
bool AgainstNormalAt(P2 p, const Outline& o, int k, bool atEnd, double* along, double* out)
{
    const Path& e = o.paths[static_cast<size_t>(k)];
    P2 t;
    if (e.size() < 2 || !DirectionOf(e, atEnd, &t))
        return false;
    if (e.size() >= 3) {
        const size_t z = e.size();
        const P2 a = atEnd ? e[z - 3] : e[2], b = atEnd ? e[z - 2] : e[1], c = atEnd ? e[z - 1] : e[0];
        const double turned = 0.5 * std::atan2(Cross({b.x - a.x, b.y - a.y}, {c.x - b.x, c.y - b.y}),
                                               (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y));
        t = {t.x * std::cos(turned) - t.y * std::sin(turned), t.x * std::sin(turned) + t.y * std::cos(turned)};
    }
    const P2 at = atEnd ? e.back() : e.front();
    const P2 v{p.x - at.x, p.y - at.y};
    *along = v.x * t.x + v.y * t.y;
    // The outer side: right of the way for an anticlockwise outline.
    *out = o.anticlockwise ? v.x * t.y - v.y * t.x : v.y * t.x - v.x * t.y;
    return true;
}

// Whether p lies on the normal at element k's start (atEnd false) or end (or up to `before` short
// of its end, along the element), on the outline's outer side within kMaxWidth, to a float step of
// the seam tools' arithmetic (a curve's direction at its end is known to a few thousandths).
bool OnNormalAt(P2 p, const Outline& o, int k, bool atEnd, double before = 0.0)
{
    double along = 0.0, out = 0.0;
    if (!AgainstNormalAt(p, o, k, atEnd, &along, &out))
        return false;
    const double tolerance = 0.02 + (o.paths[static_cast<size_t>(k)].size() > 2 ? 0.006 : 0.002) * std::fabs(out);
    return along >= -tolerance - (atEnd ? before : 0.0) && along <= tolerance + (atEnd ? 0.0 : before) && out >= -0.05 &&
           out <= kMaxWidth;
}

// The element after k round the outline that has points of its own (an element of one point
// makes no corner: its neighbours meet across it).
int NextWithPoints(const Outline& o, int k)
{
    const int n = static_cast<int>(o.paths.size());
    for (int d = 1; d < n; ++d)
        if (o.paths[static_cast<size_t>((k + d) % n)].size() >= 2)
            return (k + d) % n;
    return k;
}

// The angle the path turns by at point j (from the step before to the step after), positive
// anticlockwise.
double TurnOfPath(const Path& path, size_t j)
{
    const P2 a{path[j].x - path[j - 1].x, path[j].y - path[j - 1].y};
    const P2 b{path[j + 1].x - path[j].x, path[j + 1].y - path[j].y};
    return std::atan2(Cross(a, b), a.x * b.x + a.y * b.y);
}

// How far the path turns at point j the `sense` way (positive anticlockwise): a turn back on
// itself (a line run a little past where it meets the next one's, and the next one's from there)
// counts as half a turn, whichever way its float steps lean.
double TurnToward(const Path& path, size_t j, double sense)
{
    const double turned = TurnOfPath(path, j);
    return std::fabs(turned) > 2.5 ? 3.141592653589793 : sense * turned;
}

// The parts of a line joined of the own seam lines of elements first, first + 1, ... round the
// outline's way, as the seam tools draw them one after the other (see SplitJoined): empty when
// some part is no element's own line.
std::vector<Part> PartsFrom(const Path& line, int first, const Outline& o, const std::vector<bool>& canTake,
                            const std::vector<double>& turn, const Steps& steps)
{
    const int n = static_cast<int>(o.paths.size());
    const size_t last = line.size() - 1;
    std::vector<Part> parts;
    size_t i = 0;
    int k = first;
    bool exact = false; // (a part fits or not, exactly or not)
    for (int tried = 0; tried < n; ++tried) {
        const size_t kk = static_cast<size_t>(k);
        if (!canTake[kk])
            return {};
        if (i == last) {
            // A last line shorter than the points' spacing, drawn as its start only.
            if (!OnNormalAt(line[i], o, k, false))
                return {};
            parts.push_back({k, Path{line[i]}});
            return parts;
        }
        const int next = NextWithPoints(o, k);
        size_t b = i + 1;
        if (o.paths[kk].size() > 2) {
            // A curve's line ends on the normal at its end (its points are a millimetre apart:
            // its last may lie up to that short of it), or one step on, run on straight to
            // where it meets the next one's at an extended corner, else where it meets the next
            // one's cut back (the point of the line nearby that turns the most the corner's way),
            // else at the line's end. Looked for over no more of the line than the element's own
            // line can be long (twice the element and four widths of run-on).
            const P2 end = o.paths[kk].back();
            const double sense = turn[static_cast<size_t>(next)] >= 0.0 ? 1.0 : -1.0;
            const double longest = 2.0 * o.lengths[kk] + 4.0 * kMaxWidth;
            size_t onNormal = 0, meet = 0, j = i + 1;
            double most = 0.0, looked = 0.0;
            for (; j <= last && !onNormal && looked <= longest; ++j) {
                looked += Dist(line[j - 1], line[j]);
                if (OnNormalAt(line[j], o, k, true, kSampleStep)) {
                    onNormal = j;
                    while (onNormal < last && OnNormalAt(line[onNormal + 1], o, k, true, kSampleStep) &&
                           !OnNormalAt(line[onNormal + 1], o, next, false))
                        ++onNormal;
                } else if (j < last && Dist(line[j], end) <= kMaxWidth && TurnToward(line, j, sense) > most) {
                    most = TurnToward(line, j, sense);
                    meet = j;
                }
            }
            const bool toLast = j > last;
            b = onNormal ? onNormal : toLast ? last : meet;
            // (Run on from there straight to where it meets the next one's, at an extended
            // corner: a point nearer the normal at this one's end than at the next one's end.)
            double pastThis = 0.0, pastNext = 0.0, out = 0.0;
            if (onNormal && b < last && !OnNormalAt(line[b + 1], o, next, false) &&
                AgainstNormalAt(line[b + 1], o, k, true, &pastThis, &out) &&
                (!AgainstNormalAt(line[b + 1], o, next, true, &pastNext, &out) || std::fabs(pastThis) < std::fabs(pastNext)))
                ++b;
            // (A point on the normal at its end beyond where it meets the next one's cut back
            // is the next one's line, run on wider past the corner.)
            if (onNormal && meet && b > meet && most >= 3.0) {
                const Path upTo(line.begin() + static_cast<std::ptrdiff_t>(i), line.begin() + static_cast<std::ptrdiff_t>(b) + 1);
                if (AsOwnLine(upTo, o, k, turn, steps, &exact, false) < 0.0)
                    b = meet;
            }
            if (!onNormal && toLast && meet) {
                const Path rest(line.begin() + static_cast<std::ptrdiff_t>(i), line.end());
                if (AsOwnLine(rest, o, k, turn, steps, &exact, false) < 0.0)
                    b = meet;
            }
            if (b <= i)
                return {};
        }
        Part part{k, Path(line.begin() + static_cast<std::ptrdiff_t>(i), line.begin() + static_cast<std::ptrdiff_t>(b) + 1)};
        if (AsOwnLine(part.points, o, k, turn, steps, &exact, false) < 0.0)
            return {};
        parts.push_back(std::move(part));
        if (b == last)
            return parts;
        // An element of one point between this one and the next (a line under a millimetre: its
        // neighbours meet across it, and the cutting line passes over it) has the bit of the line
        // drawn for it passed over: the points on from this one's end within a millimetre of
        // it, short of the next one's start normal.
        bool tookOnePoint = false;
        for (int s = (k + 1) % n; s != next; s = (s + 1) % n) {
            size_t j = b;
            while (j < last && Dist(line[b], line[j + 1]) <= kSampleStep + 0.05 && !OnNormalAt(line[j + 1], o, next, false))
                ++j;
            if (j == last)
                return parts;
            tookOnePoint = tookOnePoint || j > b;
            b = j;
        }
        // The next element's line starts where this one ends (an extended corner, or a line
        // shorter than the points' spacing), or after the straight join from this one's end on
        // its end normal to the next one's start on its start normal (a plain corner: the named
        // corner rule joins them so). Where one is cut back at a reflex corner it may run a float
        // step past the next one's, which starts there turned back.
        if (tookOnePoint ? !OnNormalAt(line[b], o, next, false) && OnNormalAt(line[b + 1], o, next, false)
                         : OnNormalAt(line[b], o, k, true, o.paths[kk].size() > 2 ? kSampleStep : 0.0) &&
                               OnNormalAt(line[b + 1], o, next, false))
            ++b;
        else if (b > 0 && b + 1 < last && Dist(line[b], line[b + 1]) < 0.1 && std::fabs(TurnOfPath(line, b)) > 2.5)
            ++b;
        i = b;
        k = next;
    }
    return {};
}

// A loose line joined of the own seam lines of a run of elements (the seam tools' lines of each
// run of sewn edges in one line, each turned the run's way, one's end joined straight to the
// next one's start or meeting it at an extended corner): split into the elements' lines, each of
// which fits its element as its own (AsOwnLine), so that each bounds its allowance as a named
// one does. Tried from the elements its first point lies on the start normal of (the four it lies
// nearest on) and the element its first step lies beside (and that one's neighbours), running each
// way: the first that splits whole, the element its first step lies beside tried first. Empty for
// a line that is not so joined (it bounds the area beside it).
std::vector<Part> SplitJoined(const Path& line, const Outline& o, const std::vector<bool>& canTake,
                              const std::vector<double>& turn, const Steps& steps)
{
    const int n = static_cast<int>(o.paths.size());
    if (line.size() < 3 || Dist(line.front(), line.back()) < 0.05)
        return {};
    // (Without points a float step from the one before: a line drawn down to a point where the
    // one before ends, an element of one point between two.)
    Path points;
    for (const P2& q : line)
        if (points.empty() || Dist(points.back(), q) > 0.005)
            points.push_back(q);
    if (points.size() < 3)
        return {};
    for (const bool reversed : {false, true}) {
        Path way = points;
        if (reversed)
            std::reverse(way.begin(), way.end());
        // (Of the elements whose start normal it lies on, the four it lies nearest on: a bounded
        // number of tries whatever the outline.)
        std::vector<std::pair<double, int>> onNormal;
        const P2 p = way.front(), middle{0.5 * (way[0].x + way[1].x), 0.5 * (way[0].y + way[1].y)};
        for (const int k : steps.ElementsNear(p, kMaxWidth)) {
            double along = 0.0, out = 0.0;
            if (OnNormalAt(p, o, k, false) && AgainstNormalAt(p, o, k, false, &along, &out))
                onNormal.push_back({std::fabs(along), k});
        }
        std::sort(onNormal.begin(), onNormal.end());
        std::vector<int> firsts;
        for (size_t j = 0; j < onNormal.size() && j < 4; ++j)
            firsts.push_back(onNormal[j].second);
        const Foot f = steps.Nearest(middle, kMaxWidth);
        if (std::isfinite(f.dist))
            for (const int d : {0, -1, 1})
                firsts.push_back((f.element + d + n) % n);
        std::sort(firsts.begin(), firsts.end());
        firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
        // (The element its first step lies beside first: a short one before it may take the first
        // part as its own line run on past the corner as well.)
        if (std::isfinite(f.dist))
            std::stable_partition(firsts.begin(), firsts.end(), [&](int k) { return k == f.element; });
        for (const int first : firsts) {
            std::vector<Part> parts = PartsFrom(way, first, o, canTake, turn, steps);
            if (parts.size() >= 2)
                return parts;
        }
    }
    return {};
}

// The elements along the outline from those found (either way, as far as kMaxWidth along it)
// that a line's ends lie on the end normals of (within a millimetre along the element, as
// AsOwnLine's exact fit asks): the work bounded by the elements within that length of the few
// found.
std::vector<int> ElementsWithEndNormalAt(const Path& line, const Outline& o, const std::vector<int>& found)
{
    const int n = static_cast<int>(o.paths.size());
    // (One end on the normal at its start, the other on the normal at its end.)
    const auto onNormal = [&](P2 p, int k, bool atEnd) {
        double along = 0.0, outward = 0.0;
        return AgainstNormalAt(p, o, k, atEnd, &along, &outward) && std::fabs(along) <= 1.1 && outward >= -0.05 &&
               outward <= kMaxWidth;
    };
    const auto onEndNormal = [&](int k) {
        return (onNormal(line.front(), k, false) && onNormal(line.back(), k, true)) ||
               (onNormal(line.back(), k, false) && onNormal(line.front(), k, true));
    };
    std::vector<int> near;
    for (const int from : found)
        for (const int way : {1, -1}) {
            double walked = 0.0;
            // (From the found one's end that way: its own length is not walked.)
            for (int k = from, i = 0; i < n && walked <= kMaxWidth; ++i, k = (k + way + n) % n) {
                near.push_back(k);
                walked += k == from ? 0.0 : o.lengths[static_cast<size_t>(k)];
            }
        }
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    std::vector<int> out;
    for (const int k : near)
        if (onEndNormal(k))
            out.push_back(k);
    return out;
}

// The lines, among those asked about (each with the elements it fits as their own line, none
// exactly), that split into the own lines of several elements (SplitJoined) and run along the
// elements it does not fit for a fifth of its length or more: the parts of those elements that
// run along half their element or more (from the foot of their first point to that of their
// last), and the joins between two parts of two points or more (the bits passed over for elements
// under a millimetre among them). A line so joined is no one element's own line run on past a
// corner along the outline beyond, however near one element's its fit. (An element's own line
// run on to where it meets the next one's at an extended corner may split too, but its run-on
// lies beyond the next element or beside a few millimetres of it, or is taken for the join to a
// last part of one point.)
std::vector<bool> SplitRatherThanWhole(const std::vector<Path>& paths, const std::vector<std::vector<int>>& fitted,
                                       const Outline& o, const std::vector<bool>& canTake,
                                       const std::vector<double>& turn, const Steps& steps)
{
    std::vector<bool> out(paths.size(), false);
    for (size_t l = 0; l < paths.size(); ++l) {
        if (fitted[l].empty())
            continue;
        const std::vector<Part> parts = SplitJoined(paths[l], o, canTake, turn, steps);
        double beside = 0.0;
        for (size_t j = 0; j < parts.size(); ++j) {
            const Part& part = parts[j];
            if (part.points.size() < 2)
                continue;
            if (j > 0 && parts[j - 1].points.size() >= 2)
                beside += Dist(parts[j - 1].points.back(), part.points.front());
            const size_t k = static_cast<size_t>(part.element);
            const Path& e = o.paths[k];
            const double s0 = OnPath(part.points.front(), e, 0.0, true, true, o.anticlockwise).s;
            const double s1 = OnPath(part.points.back(), e, 0.0, true, true, o.anticlockwise).s;
            const double covered = std::fabs(std::clamp(s1, 0.0, o.lengths[k]) - std::clamp(s0, 0.0, o.lengths[k]));
            if (std::find(fitted[l].begin(), fitted[l].end(), part.element) == fitted[l].end() &&
                covered >= 0.5 * o.lengths[k])
                beside += LengthOf(part.points);
        }
        out[l] = parts.size() >= 2 && beside >= LengthOf(paths[l]) / 5.0;
    }
    return out;
}

// ---- The areas the other loose lines bound ----

// Where a loose line lies beside the outline: each point's nearest point of an element that may
// take it, when it lies on the outer side within kMaxWidth.
struct Beside {
    Path points;
    std::vector<Foot> feet; // dist infinite where it lies beside none
    bool closed = false;
    std::vector<std::pair<size_t, size_t>> runs; // first and count of points beside, in a row
};

Beside BesideOf(const Path& line, const Steps& steps)
{
    Beside b;
    b.points = Dense(line);
    b.closed = b.points.size() > 3 && Dist(b.points.front(), b.points.back()) < 0.05;
    if (b.closed)
        b.points.pop_back();
    const size_t m = b.points.size();
    b.feet.resize(m);
    std::vector<bool> beside(m, false);
    for (size_t j = 0; j < m; ++j) {
        const Foot f = steps.Nearest(b.points[j], kMaxWidth);
        if (std::isfinite(f.dist) && f.d >= -0.05) {
            b.feet[j] = f;
            beside[j] = true;
        }
    }
    if (m < 2)
        return b;
    // The points beside in a row (round the end of a closed line).
    size_t start = 0;
    if (b.closed) {
        if (std::all_of(beside.begin(), beside.end(), [](bool x) { return x; })) {
            b.runs.push_back({0, m});
        } else {
            for (size_t j = 0; j < m; ++j)
                if (!beside[j] && beside[(j + 1) % m]) {
                    start = (j + 1) % m;
                    break;
                }
        }
    }
    if (b.runs.empty())
        for (size_t i = 0; i < m;) {
            const size_t j = (start + i) % m;
            if (!beside[j]) {
                ++i;
                continue;
            }
            size_t count = 1;
            while (i + count < m && beside[(start + i + count) % m])
                ++count;
            b.runs.push_back({j, count});
            i += count;
        }
    // A row that runs along the outline: as long as twice how much nearer it comes to the outline
    // (a line tapered fourfold along its edge), not a line drawn across it. Where a row does not,
    // its ends that run across (each step nearer or farther by more than two thirds of its length:
    // a seam line that runs on into a reflex corner, past its neighbour's line, to the outline
    // there) are left out and the rest is judged so.
    std::vector<std::pair<size_t, size_t>> along;
    const auto steep = [&](size_t i, size_t j) {
        return std::abs(b.feet[j].dist - b.feet[i].dist) > (2.0 / 3.0) * Dist(b.points[i], b.points[j]);
    };
    for (const auto& run : b.runs) {
        size_t first = run.first, count = run.second;
        if (count < 2)
            continue;
        const auto alongRow = [&]() {
            double dmin = std::numeric_limits<double>::infinity(), dmax = -dmin, length = 0.0;
            for (size_t i = 0; i < count; ++i) {
                const size_t j = (first + i) % m;
                dmin = std::min(dmin, b.feet[j].dist);
                dmax = std::max(dmax, b.feet[j].dist);
                if (i > 0)
                    length += Dist(b.points[(first + i - 1) % m], b.points[j]);
            }
            return length >= 1.5 * (dmax - dmin) && length > 0.0;
        };
        if (!alongRow()) {
            while (count >= 2 && steep((first + count - 2) % m, (first + count - 1) % m))
                --count;
            while (count >= 2 && steep(first, (first + 1) % m)) {
                first = (first + 1) % m;
                --count;
            }
            if (count < 2 || !alongRow())
                continue;
        }
        along.push_back({first, count});
    }
    b.runs = std::move(along);
    return b;
}

// Whether p lies inside the closed path (winding either way).
bool Winds(const Path& loop, P2 p)
{
    int winding = 0;
    const size_t m = loop.size();
    for (size_t i = 0; i < m; ++i) {
        const P2 a = loop[i], b = loop[(i + 1) % m];
        if (a.y <= p.y) {
            if (b.y > p.y && Cross({b.x - a.x, b.y - a.y}, {p.x - a.x, p.y - a.y}) > 0.0)
                ++winding;
        } else if (b.y <= p.y && Cross({b.x - a.x, b.y - a.y}, {p.x - a.x, p.y - a.y}) < 0.0) {
            --winding;
        }
    }
    return winding != 0;
}

// Whether a closed line holds the piece: most of the points just inside the outline (a twentieth of
// a millimetre in from the middle of some sixteen of its elements) lie inside the line. Taken just
// inside, not on the outline, so that a line drawn along the outline itself where an edge is not
// sewn (a cutting line given back as a seam line) holds the piece as plainly as one drawn round it.
bool HoldsThePiece(const Path& loop, const Outline& o)
{
    constexpr double kIn = 0.05;
    const size_t n = o.paths.size();
    int inside = 0, tried = 0;
    for (size_t k = 0; k < n; k += std::max<size_t>(1, n / 16)) {
        const Path& e = o.paths[k];
        if (e.size() < 2)
            continue;
        const size_t j = (e.size() - 2) / 2;
        const double len = Dist(e[j], e[j + 1]);
        if (!(len > 0.0))
            continue;
        // The inner side: left of the way for an anticlockwise outline.
        const double side = o.anticlockwise ? kIn : -kIn;
        const P2 in{0.5 * (e[j].x + e[j + 1].x) - side * (e[j + 1].y - e[j].y) / len,
                    0.5 * (e[j].y + e[j + 1].y) + side * (e[j + 1].x - e[j].x) / len};
        ++tried;
        inside += Winds(loop, in);
    }
    return tried > 0 && 2 * inside > tried;
}

std::vector<FloatPoint> InFloats(const Path& path)
{
    std::vector<FloatPoint> out;
    out.reserve(path.size());
    for (const P2& q : path) {
        const FloatPoint f{static_cast<float>(q.x), static_cast<float>(q.y)};
        if (out.empty() || out.back().x != f.x || out.back().y != f.y)
            out.push_back(f);
    }
    return out;
}

// A point of a loose line whose foot lies within element `element`: the millimetre of the element
// the foot lies in, how far out the point lies, and the line.
struct FootWithin {
    size_t element = 0;
    double millimetre = 0.0;
    double dist = 0.0;
    size_t line = 0;
};

// How many millimetres of each element each line lies outermost beside (where lines overlap, the
// farther bounds the allowance: the element is cut on it there): per element, (line, millimetres)
// pairs. Of lines at one distance in a millimetre, the one whose first point comes first (by x, then
// y): never by the file's order.
std::vector<std::vector<std::pair<size_t, int>>> OutermostAlong(std::vector<FootWithin> feet,
                                                                 const std::vector<Path>& paths, size_t elements)
{
    const auto first = [&](size_t l) { return std::pair{paths[l].front().x, paths[l].front().y}; };
    std::sort(feet.begin(), feet.end(), [&](const FootWithin& a, const FootWithin& b) {
        if (a.element != b.element)
            return a.element < b.element;
        if (a.millimetre != b.millimetre)
            return a.millimetre < b.millimetre;
        if (a.dist != b.dist)
            return a.dist > b.dist;
        return first(a.line) < first(b.line);
    });
    std::vector<std::vector<std::pair<size_t, int>>> won(elements);
    for (size_t i = 0; i < feet.size(); ++i) {
        if (i > 0 && feet[i].element == feet[i - 1].element && feet[i].millimetre == feet[i - 1].millimetre)
            continue;
        std::vector<std::pair<size_t, int>>& of = won[feet[i].element];
        const auto at = std::find_if(of.begin(), of.end(), [&](const auto& w) { return w.first == feet[i].line; });
        if (at == of.end())
            of.push_back({feet[i].line, 1});
        else
            ++at->second;
    }
    return won;
}

// The end of a loose line at a corner of the outline: the corner (the start of element `at`), the
// element it lies beside there (at or the one before it), the line's end, its foot, and the
// direction the line runs in at its end, away from the rest of it.
struct End {
    int at = 0;
    bool before = false; // beside the element before the corner
    P2 point, foot, out;
    double width = 0.0;
    Path tail; // the line's points from its end inward, over a few widths
};

} // namespace

FloatPoint FirstPointOf(const CDrawComposite* outline)
{
    for (int i = 0; outline && i < outline->GetChildCount(); ++i)
        if (const CDrawObj* e = outline->GetChild(i); e && e->GetPointCount() > 0)
            return {e->GetPointX(0), e->GetPointY(0)};
    return {};
}

void GiveToElements(const CDrawComposite* outline, std::vector<const CDrawObj*>& of,
                    std::vector<const CDrawObj*>& loose, Bounds* bounds, std::vector<GivenLine>* given)
{
    const size_t nk = of.size();
    if (bounds) {
        bounds->whole.assign(nk, false);
        for (size_t k = 0; k < nk; ++k)
            bounds->whole[k] = of[k] != nullptr;
        bounds->reachedAtStart.assign(nk, false);
        bounds->reachedAtEnd.assign(nk, false);
        bounds->atStart.assign(nk, {});
        bounds->atEnd.assign(nk, {});
        bounds->parts.assign(nk, {});
        bounds->areas.clear();
        bounds->held.clear();
        bounds->lines.clear();
        bounds->gaveUp = false;
    }
    if (!outline || loose.empty() || nk != static_cast<size_t>(outline->GetChildCount()))
        return;
    // Everything about the outline's first point (see PathOf): what is decided, and the points the
    // bounds give, are the same for every copy of the piece wherever it lies.
    const FloatPoint first = FirstPointOf(outline);
    const P2 origin{first.x, first.y};
    if (bounds)
        bounds->origin = first;
    const Outline o = ChainOf(outline, origin);
    const int n = static_cast<int>(nk);
    // The elements that name no seam line of their own take loose ones.
    std::vector<bool> free(nk);
    for (size_t k = 0; k < nk; ++k)
        free[k] = !of[k] && o.paths[k].size() >= 2;
    const Steps steps(o, free);
    std::vector<double> turn(nk);
    for (int k = 0; k < n; ++k)
        turn[static_cast<size_t>(k)] = TurnAt(o, k);
    std::vector<Path> paths;
    for (const CDrawObj* line : loose)
        paths.push_back(WithBothEnds(line, origin));
    // An element shorter than the points' spacing (a millimetre: one point) bounds no allowance of
    // its own (the cutting line's corner across it closes it), but takes a seam line drawn for it
    // (run on to the corner beyond) as one named: looked at from its start to its end for that.
    std::vector<bool> isShort(nk, false);
    for (size_t k = 0; k < nk; ++k)
        isShort[k] = !of[k] && !o.shortOnes[k].empty();
    const Steps shortSteps(o, isShort, true);
    // (A short element's own corners turn from and to its own direction.)
    std::vector<double> turnOfShort = turn;
    for (size_t k = 0; k < nk; ++k)
        if (isShort[k]) {
            turnOfShort[k] = TurnAt(o, static_cast<int>(k), true);
            turnOfShort[(k + 1) % nk] = TurnAt(o, static_cast<int>((k + 1) % nk), true);
        }
    // The elements found on the outline's steps, the short ones beside them and the short ones
    // found among their own steps (one element once).
    auto withShort = [&](const std::vector<int>& found, const std::vector<int>& shortFound) {
        std::vector<int> out = WithShortNeighbours(found, isShort);
        if (!shortFound.empty()) {
            out.insert(out.end(), shortFound.begin(), shortFound.end());
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
        return out;
    };
    // The elements near p that may take a line whole (a step within reach), and those with a step
    // across the segment from a to b.
    auto takersNear = [&](P2 p, double reach) {
        return withShort(steps.ElementsNear(p, reach),
                         shortSteps.Empty() ? std::vector<int>{} : shortSteps.ElementsNear(p, reach));
    };
    auto takersAcross = [&](P2 a, P2 b) {
        return withShort(steps.ElementsAcross(a, b),
                         shortSteps.Empty() ? std::vector<int>{} : shortSteps.ElementsAcross(a, b));
    };

    // Lines drawn as one element's own seam line: given to it whole, as if they named it. Each
    // element takes one, each line goes to one: the nearest fits first (then by where they lie,
    // so that the file's order does not matter).
    struct Fit {
        bool exact;
        double off;
        size_t line;
        int element;
    };
    std::vector<Fit> fits;
    for (size_t l = 0; l < paths.size(); ++l) {
        const Path& line = paths[l];
        if (line.size() < 2 || Dist(line.front(), line.back()) < 0.05)
            continue;
        // Its element lies about as far from its points as the outline does (within twice the
        // farthest of its ends' and middle's nearest distances, and half its length, at most
        // kMaxWidth): looked for round its middle (halfway along it: a straight line has two
        // points only).
        P2 along;
        const P2 middle = HalfwayAlong(line, &along);
        double reach = 0.0, nearest = kMaxWidth;
        std::vector<int> nearestElements; // (the elements nearest its ends and middle)
        for (const P2& p : {line.front(), middle, line.back()}) {
            const Foot f = steps.Nearest(p, kMaxWidth);
            reach = std::max(reach, std::isfinite(f.dist) ? f.dist : kMaxWidth);
            nearest = std::min(nearest, std::isfinite(f.dist) ? f.dist : kMaxWidth);
            if (std::isfinite(f.dist))
                nearestElements.push_back(f.element);
        }
        // (Whether it fits one of them exactly.)
        // (Farther than its near elements, only a line drawn exactly for it.)
        auto fitTo = [&](int k, bool exactOnly) {
            bool exact = false;
            const bool isShortOne = isShort[static_cast<size_t>(k)];
            const double off = AsOwnLine(line, o, k, isShortOne ? turnOfShort : turn, steps, &exact);
            if (off >= 0.0 && (exact || !exactOnly))
                fits.push_back({exact, off, l, k});
            return off >= 0.0 && exact;
        };
        const double near = std::min(kMaxWidth, 1.0 + 2.0 * reach + 0.5 * LengthOf(line));
        const std::vector<int> tried = takersNear(middle, near);
        bool fitted = false;
        for (const int k : tried)
            fitted = fitTo(k, false) || fitted;
        // A line that fits none of them exactly may lie nearer another element than its own (beside
        // a reflex corner, across a notch's or a dart's other leg): the elements its normal at its
        // middle crosses as far as kMaxWidth either way, and where none of those fits it exactly
        // either and it runs nearer the outline at one end or its middle than elsewhere (not
        // along it), all as far as kMaxWidth from its middle.
        if (!fitted && near < kMaxWidth) {
            const P2 normal{-along.y * kMaxWidth, along.x * kMaxWidth};
            std::vector<int> more = takersAcross({middle.x - normal.x, middle.y - normal.y},
                                                 {middle.x + normal.x, middle.y + normal.y});
            for (const int k : more)
                if (!std::binary_search(tried.begin(), tried.end(), k))
                    fitted = fitTo(k, true) || fitted;
            if (!fitted && reach - nearest > 0.5 + 0.1 * reach) {
                more.insert(more.end(), tried.begin(), tried.end());
                std::sort(more.begin(), more.end());
                for (const int k : takersNear(middle, kMaxWidth))
                    if (!std::binary_search(more.begin(), more.end(), k))
                        fitted = fitTo(k, true) || fitted;
            } else if (!fitted) {
                // A line drawn for a short element beside a sharp reflex corner, tapered along
                // it: nearer the element before the corner than its own, and its normal misses its
                // own: the elements along the outline from those nearest it that its ends lie on the end
                // normals of.
                // (Those tried already fit it otherwise.)
                for (const int k : ElementsWithEndNormalAt(line, o, nearestElements))
                    fitTo(k, true);
            }
        }
    }
    // A line that fits elements as their own line, none exactly, and splits into several
    // elements' own lines along the outline is split (below), not given whole (two edges' lines
    // joined at a reflex corner fit the one edge as its own run on past the corner along the
    // other). It is split among the elements no line fits exactly: those are given their own.
    {
        std::vector<std::vector<int>> inexact(paths.size());
        std::vector<bool> exact(paths.size(), false), canTake = free;
        for (const Fit& f : fits) {
            inexact[f.line].push_back(f.element);
            exact[f.line] = exact[f.line] || f.exact;
            if (f.exact)
                canTake[static_cast<size_t>(f.element)] = false;
        }
        for (size_t l = 0; l < paths.size(); ++l)
            if (exact[l])
                inexact[l].clear();
        const std::vector<bool> split = SplitRatherThanWhole(paths, inexact, o, canTake, turn, steps);
        fits.erase(std::remove_if(fits.begin(), fits.end(), [&](const Fit& f) { return split[f.line]; }), fits.end());
    }
    auto placeOf = [&](size_t l) { return std::pair{paths[l].front().x + paths[l].back().x, paths[l].front().y + paths[l].back().y}; };
    std::sort(fits.begin(), fits.end(), [&](const Fit& a, const Fit& b) {
        if (a.exact != b.exact)
            return a.exact;
        if (a.off != b.off)
            return a.off < b.off;
        if (placeOf(a.line) != placeOf(b.line))
            return placeOf(a.line) < placeOf(b.line);
        return a.element < b.element;
    });
    std::vector<bool> lineWhole(paths.size(), false), elementWhole(nk, false);
    std::vector<Given> lines;
    for (const Fit& f : fits) {
        if (lineWhole[f.line] || elementWhole[static_cast<size_t>(f.element)])
            continue;
        lineWhole[f.line] = true;
        elementWhole[static_cast<size_t>(f.element)] = true;
        of[static_cast<size_t>(f.element)] = loose[f.line];
        if (bounds)
            bounds->whole[static_cast<size_t>(f.element)] = true;
        lines.push_back({loose[f.line], {f.element, 1}});
    }

    // A line the seam tools drew down to one point (its neighbours' lines run on past it at an
    // extended corner) goes to the element, beside which it lies, whose neighbour's line given
    // whole or named ends at that point.
    for (size_t l = 0; l < paths.size(); ++l) {
        const Path& line = paths[l];
        if (lineWhole[l] || line.empty() || LengthOf(line) > 0.05)
            continue;
        const P2 point = line.front();
        for (const int k : steps.ElementsNear(point, kMaxWidth)) {
            if (lineWhole[l])
                break;
            const size_t kk = static_cast<size_t>(k);
            if (!free[kk] || elementWhole[kk] || o.paths[kk].size() < 2)
                continue;
            const Foot f = OnPath(point, o.paths[kk], 0.0, true, true, o.anticlockwise);
            if (!(f.d >= -0.05 && f.dist <= kMaxWidth))
                continue;
            bool meets = false;
            for (const int j : {(k + n - 1) % n, (k + 1) % n}) {
                const CDrawObj* other = of[static_cast<size_t>(j)];
                if (!other || j == k)
                    continue;
                const Path own = PathOf(other, origin);
                meets = meets || (!own.empty() && std::min(Dist(own.front(), point), Dist(own.back(), point)) < 0.05);
            }
            if (!meets)
                continue;
            lineWhole[l] = true;
            elementWhole[kk] = true;
            of[kk] = loose[l];
            if (bounds)
                bounds->whole[kk] = true;
            lines.push_back({loose[l], {k, 1}});
        }
    }

    // Lines joined of several elements' own lines: split into them, each given to its element
    // whole. Where two lines would give parts to one element, neither is split (they bound the
    // areas beside them), whatever their order.
    {
        std::vector<bool> canTake(nk);
        for (size_t k = 0; k < nk; ++k)
            canTake[k] = free[k] && !elementWhole[k];
        std::vector<std::vector<Part>> split(paths.size());
        std::vector<int> claims(nk, 0);
        for (size_t l = 0; l < paths.size(); ++l) {
            if (lineWhole[l])
                continue;
            split[l] = SplitJoined(paths[l], o, canTake, turn, steps);
            for (const Part& part : split[l])
                ++claims[static_cast<size_t>(part.element)];
        }
        for (size_t l = 0; l < paths.size(); ++l) {
            if (split[l].empty() || std::any_of(split[l].begin(), split[l].end(), [&](const Part& part) {
                    return claims[static_cast<size_t>(part.element)] > 1;
                }))
                continue;
            lineWhole[l] = true;
            for (const Part& part : split[l]) {
                const size_t k = static_cast<size_t>(part.element);
                elementWhole[k] = true;
                of[k] = loose[l];
                if (bounds) {
                    bounds->whole[k] = true;
                    bounds->parts[k] = InFloats(part.points);
                }
            }
            const int a = split[l].front().element, c = split[l].back().element;
            lines.push_back({loose[l], {a, (c - a + n) % n + 1}});
        }
    }

    // The others bound the area between themselves and the outline points they lie beside, each
    // line's own (united with the piece and the rest): where one runs over another, the farther
    // bounds; a closed line round the piece bounds all it holds.
    // Per element: how many points of each line lie beside it within it, and how near.
    struct LineBeside {
        int count = 0;
        double mean = 0.0;
        size_t line = 0;
    };
    std::vector<std::vector<LineBeside>> feetOn(nk);
    std::vector<FootWithin> feetWithin; // every line's points beside an element, within it
    std::vector<int> count(nk, 0);
    std::vector<double> nearness(nk, 0.0);
    std::vector<End> ends;
    std::vector<const CDrawObj*> beside;
    for (size_t l = 0; l < paths.size(); ++l) {
        if (lineWhole[l])
            continue;
        const Beside b = BesideOf(paths[l], steps);
        if (b.runs.empty())
            continue;
        const size_t m = b.points.size();
        beside.push_back(loose[l]);
        if (bounds)
            bounds->lines.push_back(InFloats(paths[l]));
        std::vector<size_t> touched; // the elements count (and nearness) holds points for
        std::vector<int> sequence; // the elements it runs along, in its order
        // A closed line round the piece bounds all it holds, and nothing beyond itself: the areas
        // from its points to their nearest outline points are not taken (where that foot jumps to
        // the edge beyond a reflex corner, such an area reaches past the line).
        const bool holds = b.closed && bounds && HoldsThePiece(b.points, o);
        for (const auto& [first, length] : b.runs) {
            Path area;
            Path feet;
            for (size_t i = 0; i < length; ++i) {
                const size_t j = (first + i) % m;
                const Foot& f = b.feet[j];
                area.push_back(b.points[j]);
                if (feet.empty() || Dist(feet.back(), f.foot) > 1e-6)
                    feet.push_back(f.foot);
                const size_t k = static_cast<size_t>(f.element);
                // (A foot at the element's very end may as well be the next one's.)
                const bool within = f.s > 1e-6 && f.s < o.lengths[k] - 1e-6;
                if (within) {
                    if (count[k] == 0)
                        touched.push_back(k);
                    ++count[k];
                    nearness[k] += f.dist;
                    feetWithin.push_back({k, std::floor(f.s), f.dist, l});
                }
                if (sequence.empty() || sequence.back() != f.element)
                    sequence.push_back(f.element);
                if (bounds && within) {
                    if (f.s <= EndReach(f.dist))
                        bounds->reachedAtStart[k] = true;
                    if (o.lengths[k] - f.s <= EndReach(f.dist))
                        bounds->reachedAtEnd[k] = true;
                }
            }
            area.insert(area.end(), feet.rbegin(), feet.rend());
            if (bounds && !holds)
                bounds->areas.push_back(InFloats(area));
            // Its ends at corners (an open line's own ends only).
            if (b.closed)
                continue;
            for (const size_t j : {first, first + length - 1}) {
                if (j != 0 && j != m - 1)
                    continue;
                const Foot& f = b.feet[j];
                const int k = f.element;
                const double len = o.lengths[static_cast<size_t>(k)];
                const bool nearStart = f.s <= EndReach(f.dist), nearEnd = len - f.s <= EndReach(f.dist);
                if (!nearStart && !nearEnd)
                    continue;
                P2 out;
                const Path tail = j == 0 ? Path(b.points.begin(), b.points.begin() + std::min<size_t>(m, 3))
                                         : Path(b.points.end() - std::min<size_t>(m, 3), b.points.end());
                if (!DirectionOf(tail, j != 0, &out))
                    continue;
                if (j == 0)
                    out = {-out.x, -out.y};
                End e;
                e.point = b.points[j];
                e.foot = f.foot;
                e.width = f.dist;
                e.out = out;
                for (size_t i = 0; i < m; ++i) {
                    const P2 q = b.points[j == 0 ? i : m - 1 - i];
                    e.tail.push_back(q);
                    if (Dist(q, e.point) >= 2.0 * f.dist + 2.0)
                        break;
                }
                // The corner it lies at, and on which side: the side it runs along there.
                bool atEnd = nearEnd && (!nearStart || len - f.s < f.s);
                e.at = atEnd ? (k + 1) % n : k;
                const int a = (e.at + n - 1) % n, c = e.at;
                // The side is the element the line's points lie beside as it comes to its end
                // (the first foot from the end that lies within either), else the element the
                // line runs along the more nearly there.
                int side = -1;
                for (size_t i = 0; i < length && side < 0; ++i) {
                    const Foot& g = b.feet[(j == 0 ? first + i : first + length - 1 - i) % m];
                    if ((g.element == a || g.element == c) && g.s > 1e-6 &&
                        g.s < o.lengths[static_cast<size_t>(g.element)] - 1e-6)
                        side = g.element;
                }
                P2 da, dc;
                const bool hasA = DirectionOf(o.paths[static_cast<size_t>(a)], true, &da);
                const bool hasC = DirectionOf(o.paths[static_cast<size_t>(c)], false, &dc);
                if (side >= 0 && a != c)
                    e.before = side == a;
                else if (hasA && hasC)
                    e.before = out.x * da.x + out.y * da.y >= -(out.x * dc.x + out.y * dc.y);
                else
                    e.before = atEnd;
                ends.push_back(e);
            }
        }
        if (holds)
            bounds->held.push_back(InFloats(paths[l]));
        for (const size_t k : touched) {
            feetOn[k].push_back({count[k], nearness[k] / count[k], l});
            count[k] = 0;
            nearness[k] = 0.0;
        }
        // The run it runs along (all of them for a line that goes round), which grading moves it with.
        Run run{sequence.front(), 1};
        if (sequence.size() > 1) {
            int forwardSteps = 0, backwardSteps = 0;
            std::vector<int> seen = sequence;
            std::sort(seen.begin(), seen.end());
            seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
            for (size_t i = 0; i < sequence.size(); ++i) {
                if (i == 0)
                    continue;
                const int step = (sequence[i] - sequence[i - 1] + n) % n;
                forwardSteps += step == 1;
                backwardSteps += step == n - 1;
            }
            const bool forward = forwardSteps >= backwardSteps;
            const int a = sequence.front(), c = sequence.back();
            if (b.closed || static_cast<int>(seen.size()) == n)
                run = {forward ? a : (a + 1) % n, n};
            else
                run = forward ? Run{a, (c - a + n) % n + 1} : Run{c, (a - c + n) % n + 1};
        }
        lines.push_back({loose[l], run});
    }
    // Each element that names none and is given none whole is sewn on (its notches are cut into)
    // the line it is cut on along most of it: the line that lies outermost beside most of its
    // millimetres; of as many, the one with most points beside it; then the nearer (its points'
    // mean distance); of lines alike in all, the one whose first point comes first (by x, then
    // y): never by the file's order.
    const std::vector<std::vector<std::pair<size_t, int>>> outermost = OutermostAlong(std::move(feetWithin), paths, nk);
    for (size_t k = 0; k < nk; ++k) {
        if (!free[k] || elementWhole[k] || feetOn[k].empty())
            continue;
        const auto wonBy = [&](size_t l) {
            for (const auto& [line, won] : outermost[k])
                if (line == l)
                    return won;
            return 0;
        };
        const LineBeside* best = &feetOn[k].front();
        for (const LineBeside& c : feetOn[k]) {
            const P2 p = paths[c.line].front(), q = paths[best->line].front();
            const int a = wonBy(c.line), b = wonBy(best->line);
            if (a != b                   ? a > b
                : c.count != best->count ? c.count > best->count
                : c.mean != best->mean   ? c.mean < best->mean
                                         : std::pair{p.x, p.y} < std::pair{q.x, q.y})
                best = &c;
        }
        of[k] = loose[best->line];
    }

    // The corners a line ends at: the area from its end to its foot and on to the corner (a line
    // that ends short of the corner, within its reach, bounds the allowance to it); and the line's
    // end, for the cutting line's corners (the straight run to the seam line of the edge beyond,
    // or at a convex corner beside an unsewn edge the bounded run-on to that edge's straight
    // run-on, as a named seam line is). Where several end on one side of a corner, the widest.
    if (bounds) {
        std::vector<double> widthAtEnd(nk, -1.0), widthAtStart(nk, -1.0);
        std::vector<P2> pointAtEnd(nk), pointAtStart(nk);
        for (const End& e : ends) {
            const int a = (e.at + n - 1) % n, c = e.at;
            const int own = e.before ? a : c;
            const size_t ko = static_cast<size_t>(own);
            const Path& ownPath = o.paths[ko];
            if (ownPath.size() < 2 || bounds->whole[ko])
                continue;
            const P2 corner = e.before ? ownPath.back() : ownPath.front();
            bounds->areas.push_back(InFloats(Path{e.foot, corner, e.point}));
            // The line's end as it runs the element's way (the outline's way, turned back for an
            // element drawn against it).
            Path tail = e.tail; // from the end inward
            const bool endOfElement = e.before != o.reversed[ko];
            if (endOfElement)
                std::reverse(tail.begin(), tail.end());
            std::vector<double>& widths = endOfElement ? widthAtEnd : widthAtStart;
            std::vector<P2>& points = endOfElement ? pointAtEnd : pointAtStart;
            std::vector<std::vector<FloatPoint>>& to = endOfElement ? bounds->atEnd : bounds->atStart;
            const double width = Dist(e.point, corner);
            if (width > widths[ko] || (width == widths[ko] && std::pair{e.point.x, e.point.y} <
                                                                  std::pair{points[ko].x, points[ko].y})) {
                widths[ko] = width;
                points[ko] = e.point;
                to[ko] = InFloats(tail);
            }
        }
    }
    // A search past its bound (a damaged file's outline: kilometres of elements, thousands
    // crossing one another) found nothing it can stand by: every loose line is cut, on a line
    // that holds them all with the piece (the cutting line's fallback), and none is sewn on.
    if (steps.Exhausted()) {
        for (size_t k = 0; k < nk; ++k)
            if (free[k])
                of[k] = nullptr;
        if (bounds) {
            bounds->gaveUp = true;
            bounds->whole.assign(nk, false);
            for (size_t k = 0; k < nk; ++k)
                bounds->whole[k] = !free[k] && of[k];
            bounds->areas.clear();
            bounds->held.clear();
            bounds->lines.clear();
            for (const Path& line : paths)
                bounds->lines.push_back(InFloats(line));
            bounds->atStart.assign(nk, {});
            bounds->atEnd.assign(nk, {});
            bounds->parts.assign(nk, {});
        }
        loose.clear();
        if (given)
            given->clear();
        return;
    }
    // The lines given whole or lying beside some element are cut; those beside none stay, but for
    // a line drawn down to one point that no element takes (it bounds nothing, cut or not).
    std::vector<const CDrawObj*> cut = beside;
    for (size_t l = 0; l < paths.size(); ++l)
        if (lineWhole[l] || LengthOf(paths[l]) <= 0.05)
            cut.push_back(loose[l]);
    loose.erase(std::remove_if(loose.begin(), loose.end(),
                               [&](const CDrawObj* line) { return std::find(cut.begin(), cut.end(), line) != cut.end(); }),
                loose.end());
    if (given) {
        given->clear();
        for (const Given& g : lines)
            given->push_back({g.line, g.run.first, g.run.count});
    }
}

void Follow(const CDrawPiece& base, CDrawPiece& piece)
{
    if (&base == &piece || !base.m_pOutline || !piece.m_pOutline || !base.m_pSeamOutline || !piece.m_pSeamOutline)
        return;
    const int n = base.m_pOutline->GetChildCount();
    const int m = base.m_pSeamOutline->GetChildCount();
    if (n == 0 || n != piece.m_pOutline->GetChildCount() || m != piece.m_pSeamOutline->GetChildCount())
        return;
    const PieceSeamLines found = Find(base.m_pOutline, base.m_pSeamOutline, base.m_pRelations);
    // The base's loose lines given to elements, with the runs they run along.
    std::vector<Given> given;
    for (const GivenLine& g : found.given)
        if (g.count > 0 && base.FindRelation(g.line, PRT_SEAM_LINE) < 0)
            given.push_back({g.line, {g.first, g.count}});
    if (given.empty())
        return;
    const Outline from = ChainOf(base.m_pOutline), to = ChainOf(piece.m_pOutline);
    // Each element's way in the piece, made when a point first lands on it.
    std::vector<std::optional<RunWay>> ways(static_cast<size_t>(n));
    const auto ElementWay = [&](const Outline& o, int k) -> const RunWay& {
        std::optional<RunWay>& way = ways[static_cast<size_t>(k)];
        return way ? *way : way.emplace(o, Run{k, 1});
    };
    for (const Given& g : given) {
        std::optional<RunWay> whole;
        const int j = base.m_pSeamOutline->FindChild(g.line);
        CDrawObj* target = j >= 0 ? piece.m_pSeamOutline->GetChild(j) : nullptr;
        if (!target || target->m_dwType != g.line->m_dwType || piece.FindRelation(target, PRT_SEAM_LINE) >= 0)
            continue;
        const int count = g.line->GetPointCount();
        if (count != target->GetPointCount())
            continue;
        const double L = RunLength(from, g.run), L2 = RunLength(to, g.run);
        if (!(L > 0.0) || !(L2 > 0.0))
            continue;
        // (A chain's joints found in one walk each: by index, each would walk the chain again.)
        const auto* chain = dynamic_cast<const CDrawPoly*>(g.line);
        auto* targetChain = dynamic_cast<CDrawPoly*>(target);
        const std::vector<std::pair<int, int>> places = chain ? chain->JointPlaces() : std::vector<std::pair<int, int>>{};
        const std::vector<std::pair<int, int>> targetPlaces =
            targetChain ? targetChain->JointPlaces() : std::vector<std::pair<int, int>>{};
        if ((chain && static_cast<int>(places.size()) != count) ||
            (targetChain && static_cast<int>(targetPlaces.size()) != count))
            continue;
        Path points;
        for (int i = 0; i < count; ++i) {
            const CDrawObj* e = chain ? chain->GetChild(places[static_cast<size_t>(i)].first) : g.line;
            const int at = chain ? places[static_cast<size_t>(i)].second : i;
            points.push_back({e->GetPointX(at), e->GetPointY(at)});
        }
        const std::vector<Foot> feet = FeetOnRun(points, from, g.run);
        // Where each of the run's elements starts along it, in the base and in the piece.
        std::vector<double> at1{0.0}, at2{0.0};
        for (int r = 0; r < g.run.count; ++r) {
            const size_t k = static_cast<size_t>((g.run.first + r) % n);
            at1.push_back(at1.back() + from.lengths[k]);
            at2.push_back(at2.back() + to.lengths[k]);
        }
        for (int i = 0; i < count; ++i) {
            const Foot& f = feet[static_cast<size_t>(i)];
            if (!std::isfinite(f.dist) || f.element < 0)
                continue;
            // The same share of the length of the element its foot lies on (a point off a corner
            // stays off that corner); beyond the run's ends, as far on.
            const size_t r = static_cast<size_t>(f.element);
            const double own1 = at1[r + 1] - at1[r], own2 = at2[r + 1] - at2[r];
            double s = f.s < 0.0 ? f.s : f.s > L ? L2 + (f.s - L) : at2[r];
            if (f.s >= 0.0 && f.s <= L && own1 > 0.0)
                s += std::clamp(f.s - at1[r], 0.0, own1) * own2 / own1;
            P2 at, along;
            // Within the run, on the element itself (its direction there, not its neighbour's at
            // a corner); beyond it, on the run's straight run-on.
            const bool within = f.s >= 0.0 && f.s <= L;
            if (within ? !ElementWay(to, (g.run.first + f.element) % n).At(s - at2[r], &at, &along)
                       : !(whole ? *whole : whole.emplace(to, g.run)).At(s, &at, &along))
                continue;
            // The point's offset from its foot, turned as the run turned there.
            const P2 v{points[static_cast<size_t>(i)].x - f.foot.x, points[static_cast<size_t>(i)].y - f.foot.y};
            const double c = f.along.x * along.x + f.along.y * along.y;
            const double sn = f.along.x * along.y - f.along.y * along.x;
            const P2 q{at.x + c * v.x - sn * v.y, at.y + sn * v.x + c * v.y};
            if (!std::isfinite(q.x) || !std::isfinite(q.y))
                continue;
            if (targetChain)
                targetChain->SetPointAt(i, targetPlaces[static_cast<size_t>(i)], static_cast<float>(q.x),
                                        static_cast<float>(q.y));
            else
                target->SetPoint(i, static_cast<float>(q.x), static_cast<float>(q.y));
        }
    }
}

} // namespace loose_seam_lines
