// Seam lines that name no element: which run of outline elements each lies beside, and how it
// follows them through grading (see LooseSeamLines.h for the rule).
#include "cutpieces/LooseSeamLines.h"
#include "cutpieces/ElementPoints.h"

#include "base/PointList.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace loose_seam_lines {
namespace {

struct P2 {
    double x = 0.0, y = 0.0;
};
using Path = std::vector<P2>;

// The points of a line-like entity 1.0 apart, in its own direction (finite ones only), without
// steps of rounding only (a curve's last sample and its end a float step apart): the direction a
// path runs on in is taken from its first and last steps.
Path PathOf(const CDrawObj* e)
{
    constexpr double kRoundingStep = 1e-4;
    const std::vector<FloatPoint> points = cut_pieces::ElementPoints(e);
    Path path;
    for (size_t i = 0; i < points.size(); ++i) {
        const P2 q{points[i].x, points[i].y};
        if (!path.empty() && std::hypot(q.x - path.back().x, q.y - path.back().y) < kRoundingStep) {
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

double LengthOf(const Path& path)
{
    double length = 0.0;
    for (size_t i = 1; i < path.size(); ++i)
        length += Dist(path[i - 1], path[i]);
    return length;
}

// The outline's elements as paths each turned to run on from the one before (the way the outline
// runs), and whether the outline turns anticlockwise (its outer side to the right of its way).
struct Outline {
    std::vector<Path> paths;
    std::vector<double> lengths;
    std::vector<bool> reversed; // turned against the element's own direction
    bool anticlockwise = true;
};

Outline ChainOf(const CDrawComposite* outline)
{
    Outline o;
    const int n = outline ? outline->GetChildCount() : 0;
    for (int i = 0; i < n; ++i)
        o.paths.push_back(PathOf(outline->GetChild(i)));
    o.reversed.assign(o.paths.size(), false);
    // Each element turned to start where the one before ends (the first towards the second).
    for (size_t k = 0; k < o.paths.size(); ++k) {
        Path& p = o.paths[k];
        if (p.size() < 2)
            continue;
        if (k == 0) {
            const Path* next = nullptr;
            for (size_t j = 1; j < o.paths.size() && !next; ++j)
                if (o.paths[j].size() >= 2)
                    next = &o.paths[j];
            if (next) {
                const double atEnd = std::min(Dist(p.back(), next->front()), Dist(p.back(), next->back()));
                const double atStart = std::min(Dist(p.front(), next->front()), Dist(p.front(), next->back()));
                if (atStart < atEnd) {
                    std::reverse(p.begin(), p.end());
                    o.reversed[k] = true;
                }
            }
            continue;
        }
        const Path* before = nullptr;
        for (size_t j = k; j-- > 0 && !before;)
            if (o.paths[j].size() >= 2)
                before = &o.paths[j];
        if (before && Dist(p.back(), before->back()) < Dist(p.front(), before->back())) {
            std::reverse(p.begin(), p.end());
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
    for (const Path& p : o.paths)
        o.lengths.push_back(LengthOf(p));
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

// The points of a loose line looked at against the outline: 33 evenly along its length, both
// ends among them.
Path Samples(const Path& line)
{
    constexpr int kSamples = 33;
    const double length = LengthOf(line);
    if (line.size() < 2 || !(length > 0.0))
        return line;
    Path out{line.front()};
    double walked = 0.0;
    size_t i = 0;
    for (int k = 1; k + 1 < kSamples; ++k) {
        const double want = length * k / (kSamples - 1);
        while (i + 1 < line.size() && walked + Dist(line[i], line[i + 1]) < want) {
            walked += Dist(line[i], line[i + 1]);
            ++i;
        }
        if (i + 1 >= line.size())
            break;
        const double step = Dist(line[i], line[i + 1]);
        const double t = step > 0.0 ? (want - walked) / step : 0.0;
        out.push_back({line[i].x + t * (line[i + 1].x - line[i].x), line[i].y + t * (line[i + 1].y - line[i].y)});
    }
    out.push_back(line.back());
    return out;
}

// A run of elements: first, and count of them, around the outline.
struct Run {
    int first = 0, count = 0;
};

// How a line lies against a run: lies says it lies beside it by the rule, mean its mean distance.
struct Against {
    bool lies = false;
    double mean = 0.0;
};

// The feet of points on a run: each point's nearest foot on the run's elements, the run's path
// run on before its first element and beyond its last; s along the whole run.
std::vector<Foot> FeetOnRun(const Path& points, const Outline& o, Run run)
{
    const int n = static_cast<int>(o.paths.size());
    std::vector<Foot> feet(points.size());
    double s0 = 0.0;
    for (int r = 0; r < run.count; ++r) {
        const size_t k = static_cast<size_t>((run.first + r) % n);
        for (size_t j = 0; j < points.size(); ++j) {
            Foot f = OnPath(points[j], o.paths[k], s0, r == 0, r + 1 == run.count, o.anticlockwise);
            f.element = r;
            if (f.dist < feet[j].dist)
                feet[j] = f;
        }
        s0 += o.lengths[k];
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

// The feet of a line's samples on each element alone, made once for all the runs: without run-on,
// run on before its start, beyond its end, and both.
struct ElementFeet {
    std::vector<Foot> inner, before, beyond, both;
};

std::vector<ElementFeet> FeetOnElements(const Path& samples, const Outline& o)
{
    std::vector<ElementFeet> all(o.paths.size());
    for (size_t k = 0; k < o.paths.size(); ++k)
        for (const P2& p : samples) {
            all[k].inner.push_back(OnPath(p, o.paths[k], 0.0, false, false, o.anticlockwise));
            all[k].before.push_back(OnPath(p, o.paths[k], 0.0, true, false, o.anticlockwise));
            all[k].beyond.push_back(OnPath(p, o.paths[k], 0.0, false, true, o.anticlockwise));
            all[k].both.push_back(OnPath(p, o.paths[k], 0.0, true, true, o.anticlockwise));
        }
    return all;
}

// FeetOnRun of the samples, from their feet on each element.
std::vector<Foot> FeetOnRun(const std::vector<ElementFeet>& each, size_t count, const Outline& o, Run run)
{
    const int n = static_cast<int>(o.paths.size());
    std::vector<Foot> feet(count);
    double s0 = 0.0;
    for (int r = 0; r < run.count; ++r) {
        const size_t k = static_cast<size_t>((run.first + r) % n);
        const bool first = r == 0, last = r + 1 == run.count;
        const std::vector<Foot>& on = first && last ? each[k].both
                                      : first       ? each[k].before
                                      : last        ? each[k].beyond
                                                    : each[k].inner;
        for (size_t j = 0; j < count; ++j)
            if (on[j].dist < feet[j].dist) {
                feet[j] = on[j];
                feet[j].s += s0;
                feet[j].element = r;
            }
        s0 += o.lengths[k];
    }
    return feet;
}

Against LineAgainstRun(const std::vector<ElementFeet>& each, size_t count, const Outline& o, Run run)
{
    Against a;
    if (count < 2)
        return a;
    const std::vector<Foot> feet = FeetOnRun(each, count, o, run);
    double dmin = std::numeric_limits<double>::infinity(), dmax = -dmin, sum = 0.0;
    for (const Foot& f : feet) {
        if (!std::isfinite(f.dist))
            return a;
        dmin = std::min(dmin, f.d);
        dmax = std::max(dmax, f.d);
        sum += f.dist;
    }
    // Outside or on the run, not too far, at about one distance.
    if (dmin < -0.05 || dmax > kMaxWidth || dmax - dmin > std::max(kWidthSlack, kWidthSpread * dmax))
        return a;
    // One way along the run.
    const bool forward = feet.back().s >= feet.front().s;
    for (size_t j = 1; j < feet.size(); ++j) {
        const double step = forward ? feet[j].s - feet[j - 1].s : feet[j - 1].s - feet[j].s;
        if (step < -kWidthSlack)
            return a;
    }
    // Its ends at the run's ends.
    const double length = RunLength(o, run);
    const double reach = std::max(kEndReach, kEndReachPerWidth * dmax);
    const double s0 = forward ? feet.front().s : feet.back().s, s1 = forward ? feet.back().s : feet.front().s;
    if (std::fabs(s0) > reach || std::fabs(s1 - length) > reach)
        return a;
    // Most of it beside the run itself, not beside the run-on of its ends; beside each of its
    // elements.
    std::vector<bool> besideElement(static_cast<size_t>(run.count), false);
    size_t onRun = 0;
    for (const Foot& f : feet)
        if (!f.runOn) {
            ++onRun;
            besideElement[static_cast<size_t>(f.element)] = true;
        }
    if (2 * onRun < feet.size() ||
        std::find(besideElement.begin(), besideElement.end(), false) != besideElement.end())
        return a;
    // A run of several elements: the line runs along at least half of each of them.
    if (run.count > 1) {
        const int n = static_cast<int>(o.paths.size());
        double at = 0.0;
        for (int r = 0; r < run.count; ++r) {
            const double own = o.lengths[static_cast<size_t>((run.first + r) % n)];
            if (std::min(s1, at + own) - std::max(s0, at) < 0.5 * own)
                return a;
            at += own;
        }
    }
    a.lies = true;
    // Nearest first; of two runs at one distance, the one whose ends the line's ends meet best.
    a.mean = sum / static_cast<double>(feet.size()) + 0.5 * (std::fabs(s0) + std::fabs(s1 - length));
    return a;
}

struct Given {
    const CDrawObj* line = nullptr;
    Run run;
};

// The runs the loose lines are given to (see the header), a line beside no run left out.
std::vector<Given> Assign(const Outline& o, const std::vector<const CDrawObj*>& of,
                          const std::vector<const CDrawObj*>& loose)
{
    std::vector<Given> given;
    const int n = static_cast<int>(o.paths.size());
    if (n == 0 || loose.empty())
        return given;
    // Whether element k may take a loose line: it names none and has points.
    auto free = [&](int k) {
        const size_t i = static_cast<size_t>(k % n);
        return !of[i] && o.paths[i].size() >= 2;
    };
    struct Candidate {
        size_t line;
        Run run;
        double mean;
    };
    std::vector<Candidate> candidates;
    const double farthestReach = std::max(kEndReach, kEndReachPerWidth * kMaxWidth);
    for (size_t l = 0; l < loose.size(); ++l) {
        const Path line = PathOf(loose[l]);
        if (line.size() < 2)
            continue;
        const Path samples = Samples(line);
        const std::vector<ElementFeet> each = FeetOnElements(samples, o);
        const double lineLength = LengthOf(line);
        // Each run tried costs its samples times its elements: an outline of very many short
        // elements (a digitised one) would ask for about the cube of them. Past this much work a
        // line is not tried as a whole any further, and is given point by point instead.
        constexpr double kMostRunWork = 4.0e7;
        double work = 0.0;
        // A run starts at an element one of the line's ends lies near.
        for (int first = 0; first < n && work <= kMostRunWork; ++first) {
            if (!free(first))
                continue;
            const ElementFeet& at = each[static_cast<size_t>(first)];
            if (std::min(at.before.front().dist, at.before.back().dist) > kMaxWidth + farthestReach)
                continue;
            double length = 0.0;
            for (int count = 1; count <= n && free(first + count - 1); ++count) {
                length += o.lengths[static_cast<size_t>((first + count - 1) % n)];
                // No run far longer than the line (a line cut back at both ends by its reach).
                if (length > lineLength + 2.0 * farthestReach)
                    break;
                work += static_cast<double>(samples.size()) * count;
                if (work > kMostRunWork)
                    break;
                const Run run{first, count};
                const Against a = LineAgainstRun(each, samples.size(), o, run);
                if (a.lies)
                    candidates.push_back({l, run, a.mean});
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.mean != b.mean)
            return a.mean < b.mean;
        return a.run.count < b.run.count;
    });
    std::vector<bool> lineTaken(loose.size(), false), elementTaken(static_cast<size_t>(n), false);
    for (const Candidate& c : candidates) {
        if (lineTaken[c.line])
            continue;
        bool clear = true;
        for (int r = 0; r < c.run.count && clear; ++r)
            clear = !elementTaken[static_cast<size_t>((c.run.first + r) % n)];
        if (!clear)
            continue;
        lineTaken[c.line] = true;
        for (int r = 0; r < c.run.count; ++r)
            elementTaken[static_cast<size_t>((c.run.first + r) % n)] = true;
        given.push_back({loose[c.line], c.run});
    }
    return given;
}

// The point at length s along a run (run on straight before and beyond it), with the direction of
// the step there; false for a run without steps.
bool AtLength(const Outline& o, Run run, double s, P2* at, P2* along)
{
    const int n = static_cast<int>(o.paths.size());
    Path path;
    for (int r = 0; r < run.count; ++r) {
        const Path& p = o.paths[static_cast<size_t>((run.first + r) % n)];
        for (const P2& q : p)
            if (path.empty() || Dist(path.back(), q) > 0.0)
                path.push_back(q);
    }
    if (path.size() < 2)
        return false;
    double s0 = 0.0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const double len = Dist(path[i], path[i + 1]);
        const bool last = i + 2 == path.size();
        if (s <= s0 + len || last) {
            const double t = (s - s0) / len;
            const P2 a = path[i], b = path[i + 1];
            *at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            *along = {(b.x - a.x) / len, (b.y - a.y) / len};
            return true;
        }
        s0 += len;
    }
    return false;
}

// ---- The stretches of the lines that bound the elements' allowances ----

// A stretch of a line given to one element, in the outline's terms: its points in the outline's
// way along the element, the part of the element its allowance runs along (from, to), and where
// it lies in its line (first and last of its points there, for a stretch of a line taken point by
// point).
struct Stretch {
    const CDrawObj* line = nullptr;
    int element = -1;
    Path points;
    double from = 0.0, to = 0.0;
    size_t first = 0, last = 0;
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

// How far short of an element's end (or beyond it) a line may end for the allowance beside it to
// run to that end: its width there, or kEndReach.
double EndReach(double width)
{
    return std::max(kEndReach, width);
}

// The stretches of a line given to a run: its points go, in order, to the element of the run they
// lie nearest (never back to one before). The allowance runs from element to element, and at the
// run's ends to where the line ends.
void SplitOverRun(const CDrawObj* lineEntity, const Outline& o, Run run, std::vector<Stretch>* out)
{
    const int n = static_cast<int>(o.paths.size());
    Path points = Dense(PathOf(lineEntity));
    std::vector<Foot> feet = FeetOnRun(points, o, run);
    if (feet.empty())
        return;
    if (feet.back().s < feet.front().s) {
        std::reverse(points.begin(), points.end());
        std::reverse(feet.begin(), feet.end());
    }
    std::vector<Stretch> parts(static_cast<size_t>(run.count));
    std::vector<size_t> firstFoot(parts.size(), 0), lastFoot(parts.size(), 0);
    int at = 0;
    for (size_t j = 0; j < points.size(); ++j) {
        if (!std::isfinite(feet[j].dist))
            continue;
        at = std::max(at, feet[j].element);
        Stretch& part = parts[static_cast<size_t>(at)];
        if (part.points.empty())
            firstFoot[static_cast<size_t>(at)] = j;
        lastFoot[static_cast<size_t>(at)] = j;
        part.points.push_back(points[j]);
    }
    double s0 = 0.0;
    for (int r = 0; r < run.count; ++r) {
        const size_t k = static_cast<size_t>((run.first + r) % n);
        const double length = o.lengths[k];
        Stretch& part = parts[static_cast<size_t>(r)];
        part.line = lineEntity;
        part.element = static_cast<int>(k);
        part.from = 0.0;
        part.to = length;
        if (!part.points.empty()) {
            if (r == 0) {
                const Foot& f = feet[firstFoot[0]];
                if (f.s - s0 > EndReach(f.dist))
                    part.from = std::min(f.s - s0, length);
            }
            if (r + 1 == run.count) {
                const Foot& f = feet[lastFoot[static_cast<size_t>(r)]];
                if (length - (f.s - s0) > EndReach(f.dist))
                    part.to = std::max(f.s - s0, part.from);
            }
            out->push_back(std::move(part));
        }
        s0 += length;
    }
}

struct Box {
    double x0, y0, x1, y1;
};

// The stretches of a line beside no run as a whole, taken point by point (see the header): each
// point goes to the element mayTake allows whose nearest point it lies nearest (keeping the
// element of the point before where that is as near), on its outer side within kMaxWidth; the
// stretches that lie beside their element and overlap none of taken on it.
std::vector<Stretch> StretchesOf(const CDrawObj* lineEntity, const Outline& o, const std::vector<bool>& mayTake,
                                 const std::vector<Box>& boxes, const std::vector<Stretch>& taken)
{
    std::vector<Stretch> accepted;
    const int n = static_cast<int>(o.paths.size());
    Path points = Dense(PathOf(lineEntity));
    const bool closed = points.size() > 3 && Dist(points.front(), points.back()) < 0.05;
    if (closed)
        points.pop_back();
    const size_t m = points.size();
    if (m < 2)
        return accepted;
    auto nearest = [&](P2 p, int keep, Foot* best) {
        int chosen = -1;
        *best = Foot{};
        Foot kept;
        for (int k = 0; k < n; ++k) {
            if (!mayTake[static_cast<size_t>(k)])
                continue;
            const Box& b = boxes[static_cast<size_t>(k)];
            const double dx = std::max({b.x0 - p.x, 0.0, p.x - b.x1}), dy = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
            const double away = std::hypot(dx, dy);
            if (k != keep && (away > kMaxWidth || away > best->dist))
                continue;
            const Foot f = OnPath(p, o.paths[static_cast<size_t>(k)], 0.0, false, false, o.anticlockwise);
            if (k == keep)
                kept = f;
            if (f.dist < best->dist) {
                *best = f;
                chosen = k;
            }
        }
        if (keep >= 0 && kept.dist <= best->dist + 1e-6) {
            *best = kept;
            chosen = keep;
        }
        return chosen;
    };
    std::vector<int> label(m, -1);
    std::vector<Foot> feet(m);
    int before = -1;
    if (closed) {
        Foot f;
        before = nearest(points[m - 1], -1, &f);
    }
    for (size_t j = 0; j < m; ++j) {
        Foot f;
        const int k = nearest(points[j], before, &f);
        const bool beside = k >= 0 && f.d >= -0.05 && f.dist <= kMaxWidth;
        label[j] = beside ? k : -1;
        feet[j] = f;
        before = label[j];
    }
    // The stretches: points in a row of one element (round the end of a closed line).
    size_t start = 0;
    if (closed) {
        for (size_t j = 0; j < m; ++j)
            if (label[j] != label[(j + m - 1) % m]) {
                start = j;
                break;
            }
    }
    struct Span {
        size_t first, count;
    };
    std::vector<Span> spans;
    for (size_t i = 0; i < m;) {
        const size_t j = (start + i) % m;
        size_t count = 1;
        while (i + count < m && label[(start + i + count) % m] == label[j])
            ++count;
        if (label[j] >= 0)
            spans.push_back({j, count});
        i += count;
    }
    for (const Span& span : spans) {
        const int k = label[span.first];
        const double length = o.lengths[static_cast<size_t>(k)];
        double dmin = std::numeric_limits<double>::infinity(), dmax = -dmin, from = dmin, to = -dmin;
        double firstS = 0.0, lastS = 0.0;
        int besides = 0;
        for (size_t i = 0; i < span.count; ++i) {
            const Foot& f = feet[(span.first + i) % m];
            from = std::min(from, f.s);
            to = std::max(to, f.s);
            if (f.s <= 1e-6 || f.s >= length - 1e-6)
                continue; // at an end of the element, not beside it
            dmin = std::min(dmin, f.d);
            dmax = std::max(dmax, f.d);
            if (besides == 0)
                firstS = f.s;
            lastS = f.s;
            ++besides;
        }
        if (besides < 2 || dmax - dmin > std::max(kWidthSlack, kWidthSpread * dmax))
            continue;
        const bool forward = lastS >= firstS;
        // One way along the element.
        double worst = 0.0, last = firstS;
        for (size_t i = 0; i < span.count; ++i) {
            const Foot& f = feet[(span.first + i) % m];
            if (f.s <= 1e-6 || f.s >= length - 1e-6)
                continue;
            worst = std::max(worst, forward ? last - f.s : f.s - last);
            last = f.s;
        }
        if (worst > kWidthSlack)
            continue;
        bool clear = true;
        for (const Stretch& t : taken)
            if (t.element == k && std::min(to, t.to) - std::max(from, t.from) > kWidthSlack)
                clear = false;
        for (const Stretch& t : accepted)
            if (t.element == k && std::min(to, t.to) - std::max(from, t.from) > kWidthSlack)
                clear = false;
        if (!clear)
            continue;
        Stretch stretch;
        stretch.line = lineEntity;
        stretch.element = k;
        for (size_t i = 0; i < span.count; ++i)
            stretch.points.push_back(points[(span.first + i) % m]);
        stretch.first = span.first;
        stretch.last = (span.first + span.count - 1) % m;
        const Foot& atFrom = feet[forward ? stretch.first : stretch.last];
        const Foot& atTo = feet[forward ? stretch.last : stretch.first];
        stretch.from = from > EndReach(atFrom.dist) ? from : 0.0;
        stretch.to = length - to > EndReach(atTo.dist) ? to : length;
        if (!forward)
            std::reverse(stretch.points.begin(), stretch.points.end());
        accepted.push_back(std::move(stretch));
    }
    // Where the line runs on from one element's stretch into its neighbour's, the allowance of
    // each runs to the corner between them.
    for (size_t i = 0; accepted.size() > 1 && i < accepted.size(); ++i) {
        if (!closed && i + 1 == accepted.size())
            break;
        Stretch& a = accepted[i];
        Stretch& b = accepted[(i + 1) % accepted.size()];
        if ((a.last + 1) % m != b.first)
            continue;
        const int next = (a.element + 1) % n, previous = (a.element + n - 1) % n;
        if (b.element == next) {
            a.to = o.lengths[static_cast<size_t>(a.element)];
            b.from = 0.0;
        } else if (b.element == previous) {
            a.from = 0.0;
            b.to = o.lengths[static_cast<size_t>(b.element)];
        }
    }
    return accepted;
}

// The run of elements a line taken point by point runs along: from its first stretch's element to
// its last's, the way it runs round the outline (all of them for a line that goes round).
Run RunOf(const std::vector<Stretch>& stretches, int n)
{
    Run run{stretches.front().element, 1};
    if (stretches.size() < 2)
        return run;
    int forwardSteps = 0, backwardSteps = 0;
    std::vector<bool> seen(static_cast<size_t>(n), false);
    for (size_t i = 0; i < stretches.size(); ++i) {
        seen[static_cast<size_t>(stretches[i].element)] = true;
        if (i == 0)
            continue;
        const int step = (stretches[i].element - stretches[i - 1].element + n) % n;
        forwardSteps += step == 1;
        backwardSteps += step == n - 1;
    }
    const bool forward = forwardSteps >= backwardSteps;
    const int a = stretches.front().element, b = stretches.back().element;
    if (std::count(seen.begin(), seen.end(), true) == n)
        return {forward ? a : (a + 1) % n, n};
    return forward ? Run{a, (b - a + n) % n + 1} : Run{b, (a - b + n) % n + 1};
}

} // namespace

void GiveToElements(const CDrawComposite* outline, std::vector<const CDrawObj*>& of,
                    std::vector<const CDrawObj*>& loose, std::vector<std::vector<Part>>* parts,
                    std::vector<GivenLine>* given)
{
    if (!outline || loose.empty() || of.size() != static_cast<size_t>(outline->GetChildCount()))
        return;
    const Outline o = ChainOf(outline);
    const int n = static_cast<int>(of.size());
    std::vector<bool> mayTake(of.size());
    std::vector<Box> boxes(of.size());
    for (size_t k = 0; k < of.size(); ++k) {
        mayTake[k] = !of[k] && o.paths[k].size() >= 2;
        Box b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        for (const P2& q : o.paths[k])
            b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
        boxes[k] = b;
    }
    // Whole lines to runs first.
    const std::vector<Given> runs = Assign(o, of, loose);
    std::vector<Stretch> stretches;
    std::vector<GivenLine> lines;
    for (const Given& g : runs) {
        for (int r = 0; r < g.run.count; ++r)
            of[static_cast<size_t>((g.run.first + r) % n)] = g.line;
        loose.erase(std::find(loose.begin(), loose.end(), g.line));
        SplitOverRun(g.line, o, g.run, &stretches);
        lines.push_back({g.line, g.run.first, g.run.count});
    }
    // Then the others point by point.
    for (auto it = loose.begin(); it != loose.end();) {
        std::vector<Stretch> own = StretchesOf(*it, o, mayTake, boxes, stretches);
        if (own.empty()) {
            ++it;
            continue;
        }
        const Run run = RunOf(own, n);
        lines.push_back({*it, run.first, run.count});
        stretches.insert(stretches.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
        it = loose.erase(it);
    }
    // Each element is sewn on the line of its longest stretch (a line given to its run that has
    // no stretch beside it stays).
    std::vector<double> longest(of.size(), -1.0);
    for (const Stretch& st : stretches) {
        const size_t k = static_cast<size_t>(st.element);
        if (mayTake[k] && st.to - st.from > longest[k]) {
            of[k] = st.line;
            longest[k] = st.to - st.from;
        }
    }
    if (parts) {
        parts->assign(of.size(), {});
        for (const Stretch& st : stretches) {
            const size_t k = static_cast<size_t>(st.element);
            Part part;
            part.line = st.line;
            const double length = o.lengths[k];
            part.from = o.reversed[k] ? length - st.to : st.from;
            part.to = o.reversed[k] ? length - st.from : st.to;
            for (const P2& q : st.points)
                part.points.push_back({static_cast<float>(q.x), static_cast<float>(q.y)});
            if (o.reversed[k])
                std::reverse(part.points.begin(), part.points.end());
            (*parts)[k].push_back(std::move(part));
        }
        for (std::vector<Part>& own : *parts)
            std::stable_sort(own.begin(), own.end(), [](const Part& a, const Part& b) { return a.from < b.from; });
    }
    if (given)
        *given = std::move(lines);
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
    for (const Given& g : given) {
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
        Path points;
        for (int i = 0; i < count; ++i)
            points.push_back({g.line->GetPointX(i), g.line->GetPointY(i)});
        const std::vector<Foot> feet = FeetOnRun(points, from, g.run);
        for (int i = 0; i < count; ++i) {
            const Foot& f = feet[static_cast<size_t>(i)];
            if (!std::isfinite(f.dist))
                continue;
            // The same share of the run's length; beyond an end, as far on.
            const double s = f.s < 0.0 ? f.s : f.s > L ? L2 + (f.s - L) : f.s * L2 / L;
            P2 at, along;
            if (!AtLength(to, g.run, s, &at, &along))
                continue;
            // The point's offset from its foot, turned as the run turned there.
            const P2 v{points[static_cast<size_t>(i)].x - f.foot.x, points[static_cast<size_t>(i)].y - f.foot.y};
            const double c = f.along.x * along.x + f.along.y * along.y;
            const double sn = f.along.x * along.y - f.along.y * along.x;
            const P2 q{at.x + c * v.x - sn * v.y, at.y + sn * v.x + c * v.y};
            if (std::isfinite(q.x) && std::isfinite(q.y))
                target->SetPoint(i, static_cast<float>(q.x), static_cast<float>(q.y));
        }
    }
}

} // namespace loose_seam_lines
