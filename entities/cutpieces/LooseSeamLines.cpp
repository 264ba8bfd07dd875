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

// The points of a line-like entity 1.0 apart, in its own direction (finite ones only).
Path PathOf(const CDrawObj* e)
{
    Path path;
    for (const FloatPoint& q : cut_pieces::ElementPoints(e))
        path.push_back({q.x, q.y});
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
    bool anticlockwise = true;
};

Outline ChainOf(const CDrawComposite* outline)
{
    Outline o;
    const int n = outline ? outline->GetChildCount() : 0;
    for (int i = 0; i < n; ++i)
        o.paths.push_back(PathOf(outline->GetChild(i)));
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
                if (atStart < atEnd)
                    std::reverse(p.begin(), p.end());
            }
            continue;
        }
        const Path* before = nullptr;
        for (size_t j = k; j-- > 0 && !before;)
            if (o.paths[j].size() >= 2)
                before = &o.paths[j];
        if (before && Dist(p.back(), before->back()) < Dist(p.front(), before->back()))
            std::reverse(p.begin(), p.end());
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
        // A run starts at an element one of the line's ends lies near.
        for (int first = 0; first < n; ++first) {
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

} // namespace

void GiveToElements(const CDrawComposite* outline, std::vector<const CDrawObj*>& of,
                    std::vector<const CDrawObj*>& loose)
{
    if (!outline || loose.empty() || of.size() != static_cast<size_t>(outline->GetChildCount()))
        return;
    const Outline o = ChainOf(outline);
    const std::vector<Given> given = Assign(o, of, loose);
    const int n = static_cast<int>(of.size());
    for (const Given& g : given) {
        for (int r = 0; r < g.run.count; ++r)
            of[static_cast<size_t>((g.run.first + r) % n)] = g.line;
        loose.erase(std::find(loose.begin(), loose.end(), g.line));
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
    // The base's loose lines given to runs, by their place in the seam outline.
    std::vector<Given> given;
    for (int k = 0; k < n; ++k) {
        const CDrawObj* line = found.of[static_cast<size_t>(k)];
        if (!line || base.FindRelation(line, PRT_SEAM_LINE) >= 0)
            continue;
        const CDrawObj* before = found.of[static_cast<size_t>((k + n - 1) % n)];
        if (before == line && n > 1)
            continue; // not the run's first element
        int count = 1;
        while (count < n && found.of[static_cast<size_t>((k + count) % n)] == line)
            ++count;
        given.push_back({line, {k, count}});
    }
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
