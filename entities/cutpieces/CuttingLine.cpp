// What a cut piece is cut on (CCutPieceData::DecideCutOn) and the cutting line of a piece that is
// neither cut on its outline nor on its seam outline; the cutting kept with the piece is in
// CuttingLineCache.cpp.
//
// The cutting line is the outer boundary of the union of: the piece (every point its outline winds
// round), its outline drawn a grid step wide (so that spikes and touching lobes stay), for each
// element with a seam line the allowance between the element and the seam line (for a loose seam
// line, the area between it and the outline it lies beside, see LooseSeamLines.h), and each corner
// next to an allowance: between two sewn elements the straight run from the one's seam line to the
// next one's, as around a piece sewn all round (StraightRunBetweenSeamLines); between a sewn and an
// unsewn element, at a convex corner, the seam line run on to the unsewn edge's straight run-on, no
// farther than four widths along it, cut square there, nor than a width across it beside its
// way (SeamLineRunOn, RunOnBesideItsWay; a tip folded back a little past no angle as that tip,
// over a share of the bound), each way taken over a
// stretch set by the corner (a width; the outline's way past it up to four at a sharp corner), not
// from a millimetre at the corner. The union is taken on a grid of 0.01 mm about the outline's
// first point by the polygon clipping library, the paths sampled every millimetre entered as the
// few points that stand for them within 0.01 mm, and only its outer boundary is kept, without the
// pockets it touches at a corner: one closed line that neither crosses nor touches itself.
//
// TraceCuttingLine takes these steps, each a function named for its rule: the piece about its first
// point (TraceAboutFirstPoint, its curves sampled about it in PathAbout, the loose lines' ends at
// corners in AddLooseSeamLineEnds), the piece's area (AddPieceArea), spikes and folded tips
// (AddSpikesAndFoldedTips), the allowances (AddAllowanceBands, the areas loose lines bound in
// AddLooseSeamLineAreas), the corners (CornerAreas: StraightRunBetweenSeamLines, SeamLineRunOnAt with
// SeamLineStretch, SeamLineWay, LeavingOver with RunOnWayReach, MeanWayOver, MeetRunOn,
// MeetNeedleRunOn, FoldedRunOnShare and ReflexOrStraight), the
// cost guard (SweepWork), the unions (EachUnitedWithItself, OuterContourAround), the parts joined and
// slits closed (SimpleOnePartContour: JoinedAtPoints, WithSlitsClosed, StrictlySimpleOnePart,
// WithLobesJoined) and the fallback (HullLine).
#include "cutpieces/CutPieceData.h"
#include "cutpieces/ElementPoints.h"
#include "cutpieces/LooseSeamLines.h"
#include "cutpieces/SeamLineRows.h"

#include "base/EntityRelationTable.h"
#include "base/PathGeometry.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "base/PointList.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using cut_pieces::ForEachSeamLineRow;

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
    std::vector<int> ofPlace; // of[k]'s place in the seam outline (-1: none), as the rows name them
};

// Searches for the seam lines the rows name (CCutPieceData::SeamLineSearches).
std::atomic<uint64_t> seamLineSearches{0};

// The seam lines the rows name: what a piece is cut on is decided by these alone.
SeamLines FindNamedSeamLines(const CDrawComposite* outline, const CDrawComposite* seam,
                             const CEntityRelationTable* relations)
{
    seamLineSearches.fetch_add(1, std::memory_order_relaxed);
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
    found.ofPlace.reserve(found.of.size());
    for (const CDrawObj* line : found.of) {
        const auto at = line ? memberAt.find(line) : memberAt.end();
        found.ofPlace.push_back(at == memberAt.end() ? -1 : at->second);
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

// How far a seam line's run-on at a convex corner between a sewn and an unsewn element reaches at
// most along the unsewn edge's run-on, in widths of its allowance (from the corner to the seam
// line's end): beyond, the run-on is cut square across there, as a mitred join is bounded in
// drawing (lines that meet at less than about 14° meet beyond it).
constexpr double kRunOnLimit = 4.0;
// The most points a direction at a corner is taken over: a damaged outline of thousands of short
// elements costs a corner no more than this.
constexpr size_t kMostDirectionPoints = 4096;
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

// The outline's first point: the piece is traced about it.
Vec OriginOf(const CDrawComposite* outline)
{
    return V(loose_seam_lines::FirstPointOf(outline));
}

// The points moved by d.
CutPath Shifted(const CutPath& path, Vec d)
{
    CutPath out;
    out.reserve(path.size());
    for (const FloatPoint& p : path)
        out.push_back({static_cast<float>(p.x + d.x), static_cast<float>(p.y + d.y)});
    return out;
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

// The direction from `from` to where the points, in their order, first reach `reach` from it (on
// the step between the point before and the first that lies so far), or to the farthest of them
// when none does: the way a path leaves `from` over that
// stretch, so that a hook, a flat or a jog a millimetre long at its start turns it by no more than
// a millimetre over the reach, and the float steps of a piece far from the origin not at all. False
// when every point lies on `from`.
bool DirectionOver(const CutPath& points, Vec from, double reach, Vec* d, double* reached = nullptr)
{
    Vec best, last;
    double farthest = 0.0;
    for (const FloatPoint& p : points) {
        const Vec step = V(p) - from;
        const double length = Length(step);
        if (length >= reach && reach > 0.0) {
            // Where the path crosses the circle of the reach, between the point before and this
            // one: the same direction however finely the path is sampled.
            const Vec d = step - last;
            const double a = Dot(d, d), b = Dot(last, d), c = Dot(last, last) - reach * reach;
            const double k = a > 0.0 ? std::clamp((-b + std::sqrt(std::max(0.0, b * b - a * c))) / a, 0.0, 1.0) : 1.0;
            best = last + k * d;
            farthest = Length(best);
            break;
        }
        if (length > farthest) {
            farthest = length;
            best = step;
        }
        last = step;
    }
    // Steps within the float step of the corner's place are its rounding, no direction.
    if (!(farthest > 4.0 * path_geometry::FloatStepAt(std::max(std::fabs(from.x), std::fabs(from.y)))))
        return false;
    *d = (1.0 / farthest) * best;
    if (reached)
        *reached = farthest;
    return true;
}

// The way a path leaves `from` over `reach` as the mean of its ways to where it first lies each
// distance from `from` between half the reach and the reach (half the farthest it lies and that,
// when less): the path taken as starting at `from`, each step straight, integrated exactly over the
// distances it first reaches. Where the path turns back round a tip about as far as the reach, the
// tip's way counts for the distances between where the tip lies and the reach, so that the way
// turns by a share of the turn round the tip as a millimetre's change moves the tip across the
// reach, not all at once as the way to where the path first reaches it turns. False when every
// point lies on `from`.
bool MeanWayOver(const CutPath& points, Vec from, double reach, Vec* d)
{
    double far = 0.0;
    for (const FloatPoint& p : points)
        far = std::max(far, Length(V(p) - from));
    far = std::min(far, reach);
    if (!(far > 4.0 * path_geometry::FloatStepAt(std::max(std::fabs(from.x), std::fabs(from.y)))))
        return false;
    const double near = 0.5 * far;
    Vec sum, last;
    double most = 0.0; // the farthest the path has lain from `from` so far
    for (const FloatPoint& p : points) {
        if (most >= far)
            break;
        const Vec next = V(p) - from;
        const double r = std::min(Length(next), far);
        if (r > most && r > near) {
            // Along the step, the distance falls and then rises: it first passes `most` where it
            // rises through it, and from there to the step's end (or `far`) every distance is
            // reached for the first time. With the foot of the step's line `across` from `from`,
            // the path is across + s e; the unit way (across + s e) / |across + s e| integrated
            // over the distance |across + s e| from s0 to s1.
            const Vec step = next - last;
            const Vec e = (1.0 / Length(step)) * step;
            const Vec across = last - Dot(last, e) * e;
            const double c2 = Dot(across, across), c = std::sqrt(c2), from0 = std::max(most, near);
            const double s0 = std::sqrt(std::max(0.0, from0 * from0 - c2)), s1 = std::sqrt(std::max(0.0, r * r - c2));
            const double logs = c2 + s0 * s0 > 0.0 ? 0.5 * std::log((c2 + s1 * s1) / (c2 + s0 * s0)) : 0.0;
            const double turned = c > 0.0 ? c * (std::atan2(s1, c) - std::atan2(s0, c)) : 0.0;
            sum = sum + logs * across + (s1 - s0 - turned) * e;
        }
        most = std::max(most, r);
        last = next;
    }
    const double length = Length(sum);
    if (!(length > 0.0))
        return false;
    *d = (1.0 / length) * sum;
    return true;
}

// The points of a path from its end back (fromEnd) or from its start on, as far as the first that
// lies `reach` or more from that end; at most kMostDirectionPoints.
CutPath EndOf(const CutPath& path, bool fromEnd, double reach)
{
    CutPath out;
    const size_t n = path.size();
    if (n == 0)
        return out;
    const Vec end = V(fromEnd ? path.back() : path.front());
    for (size_t i = 0; i < n && out.size() < kMostDirectionPoints; ++i) {
        const FloatPoint p = fromEnd ? path[n - 1 - i] : path[i];
        out.push_back(p);
        if (Length(V(p) - end) >= reach)
            break;
    }
    return out;
}

// The outline's points walked on from the end of element k (forward) or back from the start of
// element k, element after element round the piece, as far as the first that lies `reach` or more
// from `from`; at most kMostDirectionPoints.
CutPath OutlineBeyond(const std::vector<CutPath>& own, size_t k, bool forward, Vec from, double reach)
{
    CutPath out;
    const size_t n = own.size();
    for (size_t step = 1; step <= n && out.size() < kMostDirectionPoints; ++step) {
        const CutPath& e = own[forward ? (k + step) % n : (k + n - step % n) % n];
        for (size_t i = 0; i < e.size() && out.size() < kMostDirectionPoints; ++i) {
            const FloatPoint p = forward ? e[i] : e[e.size() - 1 - i];
            out.push_back(p);
            if (Length(V(p) - from) >= reach)
                return out;
        }
    }
    return out;
}

// A seam line, or the stretch of one, that bounds an element's allowance, sampled every
// millimetre and turned to run the element's way, with the part of the element (lengths along it)
// its allowance runs along.
struct SeamPart {
    CutPath points;
    double from = 0.0, to = 0.0;
};

// A reflex corner between a sewn and an unsewn element (or one straight on): the outline turns
// towards the allowance's side (`end`, the seam line's end at the corner v), or not at all. The
// allowance starts at the corner, and nothing lies beyond the unsewn edge.
bool ReflexOrStraight(Vec v, Vec end, Vec arriving, Vec leaving)
{
    return Cross(arriving, end - v) * Cross(arriving, leaving) >= 0.0;
}

// Where the seam line's run-on at a convex corner meets the unsewn edge's run-on back past the
// corner (the line through the corner v along `leaving`, taken the other way).
struct RunOnMeeting {
    bool runsOn = false; // false: the allowance's end reaches past the run-on already
    bool meets = false;  // the seam line's run-on meets it, `along` from the seam line's end
    double along = 0.0;
    double reach = 0.0;  // how far along the run-on from the corner they meet (meets)
};

// The seam line's run-on from its end (`end`, the seam line running on along `along`) against the
// unsewn edge's run-on. Where the seam line's run-on meets it nowhere ahead of its end while it runs
// on past the corner and its end lies on the piece's side of the unsewn edge's line (side by side
// with it: a spike; or turning out past its way: the seam line of a curve or a taper at a sharp
// tip), it still runs on, to be cut square at the bound: as it does where they meet just beyond the
// bound, so that a turn of a degree there does not take the run-on away.
RunOnMeeting MeetRunOn(Vec v, Vec end, Vec along, Vec arriving, Vec leaving)
{
    RunOnMeeting meeting;
    const Vec back = -1.0 * leaving;
    double s = 0.0, t = 0.0;
    if (RayMeetsLine(end, along, v, leaving, &s, &t) && s > 0.0) {
        if (t >= 0.0)
            return meeting; // it meets the unsewn edge itself: nothing past the corner
        meeting.runsOn = meeting.meets = true;
        meeting.along = s;
        meeting.reach = -t;
        return meeting;
    }
    const bool pieceSide = Cross(leaving, end - v) * Cross(arriving, leaving) > 0.0;
    meeting.runsOn = pieceSide && Dot(along, back) > 0.0;
    return meeting;
}

// How far past a tip of no angle a corner folds back on itself: the angle by which the unsewn edge
// leaving the corner v turns past the sewn one (`arriving`) towards the allowance's side (`end`,
// the seam line's end); none at a convex corner. A reflex corner folds back by 180° less its turn.
double FoldedBy(Vec v, Vec end, Vec arriving, Vec leaving)
{
    const double side = Cross(arriving, end - v) < 0.0 ? -1.0 : 1.0;
    const Vec back = -1.0 * leaving;
    return std::max(0.0, -std::atan2(side * Cross(arriving, back), Dot(arriving, back)));
}

// The share of the run-on's bound a corner keeps (FoldedRunOnShare): all of it at a convex corner
// and at a tip of no angle; folded back past that, less in proportion to the angle, none from
// kFoldedRunOnAngle on. So a tip whose unsewn edge leaves along the sewn one within a fraction of a
// degree, either side, is cut alike, and a millimetre that turns it from convex to folded back
// takes no run-on of four widths away at once.
constexpr double kFoldedRunOnAngle = 30.0;
double FoldedRunOnShare(Vec v, Vec end, Vec arriving, Vec leaving)
{
    const double pi = std::acos(-1.0);
    return std::clamp(1.0 - FoldedBy(v, end, arriving, leaving) / (kFoldedRunOnAngle * pi / 180.0), 0.0, 1.0);
}

// MeetRunOn at a tip of no angle, where the unsewn edge's run-on back past the corner runs on along
// the sewn element's own way (`arriving`): the seam line's run-on meeting the sewn element's line
// behind the corner meets the unsewn edge folded back along it (no run-on); meeting nowhere ahead,
// it runs on when it runs on past the corner. The limit of MeetRunOn as a convex corner sharpens
// to no angle, taken for a corner folded back past that.
RunOnMeeting MeetNeedleRunOn(Vec v, Vec end, Vec along, Vec arriving)
{
    RunOnMeeting meeting;
    double s = 0.0, t = 0.0;
    if (RayMeetsLine(end, along, v, arriving, &s, &t) && s > 0.0) {
        if (t <= 0.0)
            return meeting;
        meeting.runsOn = meeting.meets = true;
        meeting.along = s;
        meeting.reach = t;
        return meeting;
    }
    meeting.runsOn = Dot(along, arriving) > 0.0;
    return meeting;
}

// The run-on `run` (from the corner v round to the run-on back past it, along `back`) no farther
// across that run-on, on the seam line's side, than the seam line's end lies nor than a width: a
// seam line that turns out past the run-on's way (a taper widening sharply into a needle tip)
// meets it nowhere ahead, and cut square at the reach it lay any distance to the side. Squared
// there instead, beside the run-on's way, no point lies farther from the corner than
// kRunOnLimit widths along the run-on and one across it; a run-on that stays within is kept as it
// is, and one that turns a degree out moves by about as much.
std::vector<Vec> RunOnBesideItsWay(const std::vector<Vec>& run, Vec v, Vec end, Vec back, double width)
{
    const Vec across{-back.y, back.x}; // Cross(back, across) == 1
    const double side = Cross(back, end - v) < 0.0 ? -1.0 : 1.0;
    const double most = std::min(side * Cross(back, end - v), width);
    auto beside = [&](Vec p) { return side * Dot(p - v, across); };
    std::vector<Vec> kept;
    for (size_t i = 0; i < run.size(); ++i) {
        const Vec p = run[i], q = run[(i + 1) % run.size()];
        const double bp = beside(p), bq = beside(q);
        if (bp <= most)
            kept.push_back(p);
        if ((bp <= most) != (bq <= most))
            kept.push_back(p + ((most - bp) / (bq - bp)) * (q - p));
    }
    return kept;
}

// The seam line run on at a convex corner between a sewn and an unsewn element, as a cutter cuts
// it: from the seam line's end on along its own way to where it meets the unsewn edge's straight
// run-on back past the corner, and along that to the corner; no farther than kRunOnLimit widths
// along the run-on, cut square across it there (a sharp corner, a spike). `v` is the corner, `end`
// the seam line's end there, `along` the way the seam line runs on, `arriving` the way the sewn
// element arrives at the corner, `leaving` the way the outline leaves it past the corner (unit
// vectors; for the seam line of the element after the corner, each as walked back round the
// piece). Nothing at a reflex corner, straight on, or where the allowance's square end reaches past
// the run-on already (MeetRunOn).
Path SeamLineRunOn(Vec v, Vec end, Vec along, Vec arriving, Vec leaving)
{
    const double width = std::fabs(Cross(arriving, end - v));
    if (!(width > 0.0))
        return {};
    // A corner folded back a little past a tip of no angle runs on as that tip, over a share of the
    // bound (FoldedRunOnShare); folded back farther, a reflex corner or one straight on, not at all:
    // the allowance starts at the corner.
    const bool folded = ReflexOrStraight(v, end, arriving, leaving);
    const double share = folded ? FoldedRunOnShare(v, end, arriving, leaving) : 1.0;
    if (!(share > 0.0))
        return {};
    const double reach = kRunOnLimit * width * share;
    const RunOnMeeting meeting = folded ? MeetNeedleRunOn(v, end, along, arriving) : MeetRunOn(v, end, along, arriving, leaving);
    if (!meeting.runsOn)
        return {};
    // The run-on back past the corner, from v along back.
    const Vec back = folded ? arriving : -1.0 * leaving;
    std::vector<Vec> run{v, end};
    if (meeting.meets && meeting.reach <= reach) {
        run.push_back(end + meeting.along * along);
    } else {
        // Cut square across the run-on at the reach: where the seam line's run-on crosses that.
        // (Not back past the seam line's end, where a short share of the bound cuts across the
        // allowance's own end: there the run-on narrows to the corner.)
        const double ahead = Dot(along, back), past = reach - Dot(end - v, back);
        if (ahead > 0.0 && past > 0.0)
            run.push_back(end + (past / ahead) * along);
        run.push_back(v + reach * back);
    }
    Path corner;
    for (const Vec p : RunOnBesideItsWay(run, v, end, back, width)) {
        const IntPoint q = ToGrid(p);
        if (corner.empty() || !(corner.back() == q))
            corner.push_back(q);
    }
    return corner;
}

// How far past a corner the outline's way is taken again for a seam line's run-on there, in widths
// of the allowance at the corner, by the angle between the seam line's run-on and the unsewn edge's
// run-on back past the corner (as the outline's way over a width gives them): one width where they
// meet square, kRunOnLimit widths where they meet at kSharpRunOnAngle or less (or meet nowhere
// ahead), in proportion to the angle between. A reach set by the corner, not by where the run-on
// it gives meets: a sharp corner's run-on meets at a shallow angle, where the meeting moves by many
// times the turn of either way, and taken over the reach the run-on met at, a short or curved
// unsewn edge fed that reach back into itself.
constexpr double kSharpRunOnAngle = 30.0;
double RunOnWayReach(Vec along, Vec back)
{
    const double pi = std::acos(-1.0);
    const double angle = std::atan2(std::fabs(Cross(along, back)), Dot(along, back));
    const double sharp = kSharpRunOnAngle * pi / 180.0;
    return 1.0 + (kRunOnLimit - 1.0) * std::clamp((0.5 * pi - angle) / (0.5 * pi - sharp), 0.0, 1.0);
}

// The way the outline leaves the corner past it (forward from element k's end, or back from its
// start): first over a width, which tells whether the seam line runs on there (at a corner folded
// back past a tip of no angle by less than kFoldedRunOnAngle, as at that tip: MeetNeedleRunOn);
// where it does, again over the reach that sets (RunOnWayReach: from one width at a corner the
// run-on barely passes to four at a sharp one), as the mean of its ways over the farther half of
// that reach (MeanWayOver), walking on past short elements, taken wholly where the seam
// line's run-on meets the unsewn edge's a width or more past the seam line's end, and with the way
// over a width in proportion where it meets nearer (where they meet at its end the run-on is
// nothing, whichever way is taken). So a hook, a flat or a jog a millimetre long at the corner
// turns a long run-on by about a millimetre over its length.
bool LeavingOver(const std::vector<CutPath>& own, size_t k, bool forward, Vec v, Vec end, Vec along, Vec arriving,
                 Vec* leaving)
{
    const double width = std::fabs(Cross(arriving, end - v)), limit = kRunOnLimit * width;
    const CutPath beyond = OutlineBeyond(own, k, forward, v, limit);
    if (!(width > 0.0) || !DirectionOver(beyond, v, width, leaving))
        return false;
    const bool folded = ReflexOrStraight(v, end, arriving, *leaving);
    if (folded && !(FoldedRunOnShare(v, end, arriving, *leaving) > 0.0))
        return true; // no run-on
    const RunOnMeeting meeting =
        folded ? MeetNeedleRunOn(v, end, along, arriving) : MeetRunOn(v, end, along, arriving, *leaving);
    Vec again;
    if (!meeting.runsOn || !MeanWayOver(beyond, v, width * RunOnWayReach(along, -1.0 * *leaving), &again))
        return true;
    const double near = meeting.meets ? std::clamp(meeting.along / width, 0.0, 1.0) : 1.0;
    const Vec way = (1.0 - near) * *leaving + near * again;
    const double length = Length(way);
    *leaving = length > 0.0 ? (1.0 / length) * way : again;
    return true;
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

// The line as the floats it is given in where the piece lies (the grid's points about `origin`),
// without a point repeated in a row (nor the last the first).
CutPath InFloats(const Path& contour, Vec origin)
{
    CutPath line;
    line.reserve(contour.size());
    for (const IntPoint& p : contour) {
        const FloatPoint f{static_cast<float>(origin.x + static_cast<double>(p.X) / kGrid),
                           static_cast<float>(origin.y + static_cast<double>(p.Y) / kGrid)};
        if (line.empty() || line.back().x != f.x || line.back().y != f.y)
            line.push_back(f);
    }
    while (line.size() > 1 && line.back().x == line.front().x && line.back().y == line.front().y)
        line.pop_back();
    return line;
}

// The line a piece is cut on when its traced line is not sound or would take too long (a damaged
// piece far past any garment): the convex hull of its outline and seam lines, simple and holding
// every point of both; when that is no simple line in floats (all the points on one line, or its
// corners met once turned into floats), their box, a float step wider where it has none.
CutPath HullLine(const std::vector<CutPath>& own, const std::vector<CutPath>& seam, Vec origin)
{
    Path points;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool any = false;
    for (const std::vector<CutPath>* paths : {&own, &seam})
        for (const CutPath& path : *paths) {
            AppendToGrid(path, points);
            for (const FloatPoint& q : path) {
                const FloatPoint p{static_cast<float>(origin.x + q.x), static_cast<float>(origin.y + q.y)};
                x0 = any ? std::min(x0, p.x) : p.x, y0 = any ? std::min(y0, p.y) : p.y;
                x1 = any ? std::max(x1, p.x) : p.x, y1 = any ? std::max(y1, p.y) : p.y;
                any = true;
            }
        }
    if (!any)
        return {};
    const CutPath hull = InFloats(path_geometry::ConvexHull(std::move(points)), origin);
    if (hull.size() >= 3 && path_geometry::IsSimpleFloatPath(hull))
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

// The contour made strictly simple (where it touches itself at a corner, split there), when that
// leaves one part (the pockets it pinched off, wound the other way, filled); else nothing, as for a
// contour of more than kMostStrictlySimple corners: several parts would each hold some of the piece.
Path StrictlySimpleOnePart(const Path& contour)
{
    if (contour.size() < 3 || contour.size() > kMostStrictlySimple)
        return {};
    ClipperLib::Clipper again;
    again.AddPath(contour, ClipperLib::ptSubject, true);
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
    return positive == 1 ? *only : Path{};
}

// Between two sewn elements: the straight run from the one's seam line to the next one's, as
// around the piece sewn all round.
Path StraightRunBetweenSeamLines(Vec va, Vec endA, Vec startB, Vec vb)
{
    Path corner;
    for (Vec p : {va, endA, startB, vb}) {
        const IntPoint q = ToGrid(p);
        if (corner.empty() || !(corner.back() == q))
            corner.push_back(q);
    }
    return corner;
}

// How near, in widths of the allowance at a corner, the seam lines of two sewn elements must end to
// be taken as one line for the way of the seam line at that corner: those of a curve divided into
// short elements, each drawn on its own and ended square, part by the width times the turn between
// two elements (a few hundredths of it); at a corner of the outline they part by far more, and
// where the seam tools run them on to meet they meet.
constexpr double kSeamLineJoin = 0.1;

// The seam line that ends at the corner (`part`, at the end of element a when after, else at its
// start) from that end back, as far as the first point that lies `reach` or more from it: on past
// its own start over the seam lines of the sewn elements before it (after it, at its start) as long
// as each bounds its whole element and ends where the one after it starts (within kSeamLineJoin
// times the reach). So the seam lines of a curve divided into short elements, each drawn on its
// own, give the way one line drawn along the curve gives; at most kMostDirectionPoints.
CutPath SeamLineStretch(const std::vector<CutPath>& own, const std::vector<std::vector<SeamPart>>& seam,
                        const std::vector<double>& lengths, size_t a, const SeamPart& part, bool after, double reach)
{
    CutPath out;
    const Vec end = V(after ? part.points.back() : part.points.front());
    // Takes the points from the corner's side on; true when one reaches `reach` (or the bound).
    auto take = [&out, &end, after, reach](const CutPath& points) {
        for (size_t i = 0; i < points.size() && out.size() < kMostDirectionPoints; ++i) {
            const FloatPoint p = after ? points[points.size() - 1 - i] : points[i];
            out.push_back(p);
            if (Length(V(p) - end) >= reach)
                return true;
        }
        return out.size() >= kMostDirectionPoints;
    };
    auto whole = [&lengths](const SeamPart& p, size_t k) { return p.from <= 1e-3 && p.to >= lengths[k] - 1e-3; };
    if (take(part.points) || !whole(part, a))
        return out;
    const size_t n = own.size();
    for (size_t step = 1; step < n; ++step) {
        const size_t k = after ? (a + n - step) % n : (a + step) % n;
        if (own[k].size() < 2)
            continue; // a point: its neighbours meet across it
        const SeamPart* next = nullptr;
        for (const SeamPart& candidate : seam[k])
            if (after ? candidate.to >= lengths[k] - 1e-3 : (!next && candidate.from <= 1e-3))
                next = &candidate;
        if (!next || next->points.empty() ||
            Length(V(after ? next->points.back() : next->points.front()) - V(out.back())) > kSeamLineJoin * reach ||
            take(next->points) || !whole(*next, k))
            break;
    }
    return out;
}

// The way a seam line runs on from its end `end`, given its points from there back (`stretch`):
// its way over the last width, as far as it reaches. A seam line shorter than that (a short
// curve's seam line drawn with a wide allowance, down to a point or nearly) has no way of its own
// over a width: its way is taken with the sewn element's (`arriving`) for the part of the width it
// does not reach, so that as it shrinks to a point its run-on turns to the element's way, not to
// wherever its last millimetre points.
Vec SeamLineWay(const CutPath& stretch, Vec end, double width, Vec arriving)
{
    Vec back;
    double reached = 0.0;
    if (!DirectionOver(stretch, end, width, &back, &reached))
        return arriving;
    const double own = std::min(1.0, reached / width);
    const Vec way = (-own) * back + (1.0 - own) * arriving;
    const double length = Length(way);
    return length > 0.0 ? (1.0 / length) * way : arriving;
}

// The run-on of the seam line that ends at the end of element a (after) or starts at the start of
// element a (before, walked back round the piece), at a convex corner with an unsewn neighbour
// (SeamLineRunOn): the element's way and the seam line's (over its stretch: SeamLineStretch) taken
// over the allowance's width at the corner, the outline's way past the corner by LeavingOver.
// Nothing where no way is found.
Path SeamLineRunOnAt(const std::vector<CutPath>& own, const std::vector<std::vector<SeamPart>>& seam,
                     const std::vector<double>& lengths, size_t a, const SeamPart& part, bool after)
{
    const Vec v = V(after ? own[a].back() : own[a].front());
    const Vec end = V(after ? part.points.back() : part.points.front());
    const double width = Length(end - v);
    Vec returning, leaving;
    if (!(width > 0.0) || !DirectionOver(EndOf(own[a], after, width), v, width, &returning))
        return {};
    const Vec arriving = -1.0 * returning;
    const Vec along = SeamLineWay(SeamLineStretch(own, seam, lengths, a, part, after, width), end, width, arriving);
    if (!LeavingOver(own, a, after, v, end, along, arriving, &leaving))
        return {};
    return SeamLineRunOn(v, end, along, arriving, leaving);
}

// The corners next to an allowance (see the file comment): between two sewn elements the straight
// run between their seam lines; between a sewn and an unsewn one the seam line's run-on. Elements
// of fewer than two points make no corner of their own: their neighbours meet across them.
// The ends of loose seam lines at corners (loose_seam_lines::Bounds): a line that ends at element k's
// end (atEnd[k]) or start (atStart[k]), its points running the element's way (none: no points), and
// whether a loose line's area reaches past the element's end or start (the corner is closed by the
// line's own areas).
struct LooseEnds {
    std::vector<SeamPart> atEnd, atStart;
    std::vector<bool> reachedAtEnd, reachedAtStart;
};

Paths CornerAreas(const std::vector<CutPath>& own, const std::vector<std::vector<SeamPart>>& seam,
                  const std::vector<double>& lengths, const LooseEnds& loose)
{
    auto has = [](const std::vector<SeamPart>& parts, size_t k) { return k < parts.size() && !parts[k].points.empty(); };
    auto reached = [](const std::vector<bool>& flags, size_t k) { return k < flags.size() && flags[k]; };
    Paths corners;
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
        // A loose line that ends at the corner bounds it as a named one ending there; one whose
        // area runs on round the corner closes it itself.
        if (!pa && has(loose.atEnd, a))
            pa = &loose.atEnd[a];
        if (!pb && has(loose.atStart, b))
            pb = &loose.atStart[b];
        if ((!pa && reached(loose.reachedAtEnd, a)) || (!pb && reached(loose.reachedAtStart, b)))
            continue;
        if (pa && pb)
            corners.push_back(StraightRunBetweenSeamLines(V(own[a].back()), V(pa->points.back()), V(pb->points.front()),
                                                          V(own[b].front())));
        else if (pa)
            corners.push_back(SeamLineRunOnAt(own, seam, lengths, a, *pa, true));
        else if (pb)
            corners.push_back(SeamLineRunOnAt(own, seam, lengths, b, *pb, false));
    }
    return corners;
}

// The points of an element (or its seam line) about `origin`: a curve sampled as a copy of it moved
// there, so that a copy of the piece anywhere along a long marker samples its curves as the piece
// itself does, not in the float steps of where it lies (there a seam line drawn as a curve's offset
// turns its normals with those steps, up to a millimetre off near a tight bend); any other element
// sampled where it lies and moved.
CutPath PathAbout(const CDrawObj* e, Vec origin)
{
    if (const auto* curve = dynamic_cast<const CDrawCurve*>(e); curve && (origin.x != 0.0 || origin.y != 0.0)) {
        CDrawCurve about(*curve);
        about.Offset(static_cast<float>(-origin.x), static_cast<float>(-origin.y));
        return PathOf(&about);
    }
    return Shifted(PathOf(e), -1.0 * origin);
}

// Points of what the loose seam lines bound (taken about the outline's first point, as the trace
// takes the piece) about the trace's origin: as they are.
CutPath LooseAbout(const CutPath& points, const loose_seam_lines::Bounds& bounds, Vec origin)
{
    const Vec d = V(bounds.origin) - origin;
    return d.x == 0.0 && d.y == 0.0 ? points : Shifted(points, d);
}

// The piece as it is traced: each element's points and the seam lines that bound its allowance,
// both sampled every millimetre and taken about the outline's first point (`origin`), so that a copy
// anywhere on a long marker is traced as the piece itself, on the same grid about its points.
struct TracedPiece {
    Vec origin;
    std::vector<CutPath> own;                // each element's points
    std::vector<std::vector<SeamPart>> seam; // the seam lines bounding each element's allowance
    std::vector<double> lengths;             // each element's length
    CutPath piece;                           // every element's points in a row
    LooseEnds loose;                         // loose seam lines' ends at corners
    std::vector<CutPath> looseLines;         // the loose seam lines that bound areas
};

// The seam line element k names, turned to run the element's way and bounding its whole length.
// A seam line the tool drew down to one point (a short curve with a wide allowance) still bounds
// the allowance: from the element to that point.
void AddNamedSeamLine(const SeamLines& seams, size_t k, TracedPiece& traced)
{
    const std::vector<std::vector<FloatPoint>>& parts = seams.loose.parts;
    CutPath path = k < parts.size() && !parts[k].empty() ? LooseAbout(parts[k], seams.loose, traced.origin)
                                                          : PathAbout(seams.of[k], traced.origin);
    if (!path.empty() && OnGrid(path)) {
        AlongElement(path, traced.own[k]);
        traced.seam[k].push_back({std::move(path), 0.0, traced.lengths[k]});
    }
}

// The ends of loose seam lines at element k's corners (LooseSeamLines.h), for CornerAreas: each
// run on or joined at its corner as a named seam line ending there is.
void AddLooseSeamLineEnds(const SeamLines& seams, size_t k, TracedPiece& traced)
{
    const loose_seam_lines::Bounds& bounds = seams.loose;
    LooseEnds& loose = traced.loose;
    const size_t n = traced.own.size();
    for (auto [from, to] : {std::pair{&bounds.atEnd, &loose.atEnd}, std::pair{&bounds.atStart, &loose.atStart}}) {
        to->resize(n);
        if (k < from->size() && !(*from)[k].empty() && OnGrid((*from)[k]))
            (*to)[k] = {LooseAbout((*from)[k], bounds, traced.origin), 0.0, 0.0};
    }
    loose.reachedAtEnd.resize(n, false);
    loose.reachedAtStart.resize(n, false);
    loose.reachedAtEnd[k] = k < bounds.reachedAtEnd.size() && bounds.reachedAtEnd[k];
    loose.reachedAtStart[k] = k < bounds.reachedAtStart.size() && bounds.reachedAtStart[k];
}

// The piece's elements and their seam lines about the outline's first point: the whole of the line
// an element names, else the stretches of loose seam lines beside it. False when the outline has
// no points or lies beyond the grid.
bool TraceAboutFirstPoint(const CDrawComposite* outline, const SeamLines& seams, TracedPiece& traced)
{
    const int n = outline->GetChildCount();
    traced.origin = OriginOf(outline);
    if (!(std::fabs(traced.origin.x) < kGridLimit) || !(std::fabs(traced.origin.y) < kGridLimit))
        return false;
    traced.own.assign(static_cast<size_t>(n), {});
    traced.seam.assign(static_cast<size_t>(n), {});
    traced.lengths.assign(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        CutPath& own = traced.own[k];
        own = PathAbout(outline->GetChild(i), traced.origin);
        for (size_t j = 1; j < own.size(); ++j)
            traced.lengths[k] += Distance(own[j - 1], own[j]);
        traced.piece.insert(traced.piece.end(), own.begin(), own.end());
        if (own.size() < 2)
            continue;
        if (k < seams.named.size() && seams.named[k])
            AddNamedSeamLine(seams, k, traced);
        else
            AddLooseSeamLineEnds(seams, k, traced);
    }
    for (const CutPath& line : seams.loose.lines)
        if (OnGrid(line))
            traced.looseLines.push_back(LooseAbout(line, seams.loose, traced.origin));
    return traced.piece.size() >= 2 && OnGrid(traced.piece);
}

// Every seam line's points, as the allowances take them.
std::vector<CutPath> SeamPathsOf(const TracedPiece& traced)
{
    std::vector<CutPath> paths;
    for (const std::vector<SeamPart>& parts : traced.seam)
        for (const SeamPart& part : parts)
            paths.push_back(part.points);
    paths.insert(paths.end(), traced.looseLines.begin(), traced.looseLines.end());
    return paths;
}

// How far a traced path may stray from its samples: kReduceTolerance, but far from the origin, where
// the samples stray from the curve by a float step or so, two such steps, so that noise does not
// enter the union as points.
double ReduceToleranceFor(const TracedPiece& traced, const std::vector<CutPath>& seamPaths)
{
    double magnitude = 0.0;
    for (const std::vector<CutPath>* paths : {&traced.own, &seamPaths})
        for (const CutPath& path : *paths)
            for (const FloatPoint& p : path)
                magnitude = std::max({magnitude, std::fabs(traced.origin.x + p.x), std::fabs(traced.origin.y + p.y)});
    return std::max(kReduceTolerance, 2.0 * path_geometry::FloatStepAt(magnitude));
}

// The areas whose union the piece is cut on, each what it covers on its own (outer contours wound
// positively, holes negatively), so that the union counts a point once for every area that covers it
// however each was drawn. Gathered as drawn first (`counted` false: still to be united with itself),
// so that a piece whose unions would take too long is known before any.
struct UnionAreas {
    Paths areas;
    std::vector<bool> counted;

    void Add(const Path& area)
    {
        if (area.size() < 3)
            return;
        areas.push_back(area);
        counted.push_back(false);
    }
    // Areas that each cover what they wind round already.
    void AddCounted(const Paths& more)
    {
        areas.insert(areas.end(), more.begin(), more.end());
        counted.resize(areas.size(), true);
    }
};

// The piece: every point its outline winds round, either way (both lobes of a figure eight). Each
// element on the grid in `ownOnGrid`; the whole outline returned.
Path AddPieceArea(const std::vector<CutPath>& own, double tolerance, UnionAreas& areas, std::vector<Path>& ownOnGrid)
{
    ownOnGrid.assign(own.size(), {});
    Path whole;
    for (size_t k = 0; k < own.size(); ++k) {
        AppendToGrid(path_geometry::Simplified(own[k], tolerance), ownOnGrid[k]);
        for (const IntPoint& p : ownOnGrid[k])
            if (whole.empty() || !(whole.back() == p))
                whole.push_back(p);
    }
    while (whole.size() > 1 && whole.back() == whole.front())
        whole.pop_back();
    areas.Add(whole);
    return whole;
}

// A spike out and back along one line has no area, and the tip of a corner that turns back nearly on
// itself (to within kFoldSine) is narrower than the grid for a way: each is drawn a grid step wide,
// each side on its own, squared a grid step on at both ends (past the tip, and into the piece at its
// base, which it would touch at one point only): a path turning back on itself strokes into a tip
// that crosses itself.
void AddSpikesAndFoldedTips(const Path& whole, UnionAreas& areas)
{
    const size_t w = whole.size();
    for (size_t i = 0; w >= 3 && i < w; ++i) {
        const IntPoint &p = whole[(i + w - 1) % w], &v = whole[i], &q = whole[(i + 1) % w];
        const double ax = static_cast<double>(v.X - p.X), ay = static_cast<double>(v.Y - p.Y);
        const double bx = static_cast<double>(q.X - v.X), by = static_cast<double>(q.Y - v.Y);
        if (ax * bx + ay * by >= 0.0 ||
            (path_geometry::Side(p, v, q) != 0 && std::fabs(ax * by - ay * bx) > kFoldSine * std::hypot(ax, ay) * std::hypot(bx, by)))
            continue;
        for (const Path& side : {Path{p, v}, Path{v, q}}) {
            ClipperLib::ClipperOffset stroke;
            stroke.AddPath(side, ClipperLib::jtMiter, ClipperLib::etOpenSquare);
            Paths sliver;
            stroke.Execute(sliver, 1.0);
            areas.AddCounted(sliver);
        }
    }
}

// Each allowance: along the element (or the part of it the seam line bounds), across to the seam
// line's end, back along the seam line and across to the element's start. The bands returned.
Paths AddAllowanceBands(const TracedPiece& traced, const std::vector<Path>& ownOnGrid, double tolerance,
                        UnionAreas& areas)
{
    Paths bands;
    for (size_t k = 0; k < traced.own.size(); ++k)
        for (const SeamPart& part : traced.seam[k]) {
            Path band;
            if (part.from <= 0.0 && part.to >= traced.lengths[k])
                band = ownOnGrid[k];
            else
                AppendToGrid(path_geometry::Simplified(Between(traced.own[k], part.from, part.to), tolerance), band);
            const CutPath back = path_geometry::Simplified(CutPath(part.points.rbegin(), part.points.rend()), tolerance);
            AppendToGrid(back, band);
            areas.Add(band);
            bands.push_back(std::move(band));
        }
    return bands;
}

// What loose seam lines bound beyond the allowances given whole (loose_seam_lines::Bounds::areas):
// the area between each line and the outline points it lies beside; and all that a closed line
// round the piece holds (Bounds::held), as drawn.
void AddLooseSeamLineAreas(const SeamLines& seams, Vec origin, double tolerance, UnionAreas& areas)
{
    for (const std::vector<CutPath>* each : {&seams.loose.areas, &seams.loose.held})
        for (const CutPath& area : *each) {
            if (area.size() < 3 || !OnGrid(area))
                continue;
            Path band;
            const CutPath about = LooseAbout(area, seams.loose, origin);
            AppendToGrid(each == &seams.loose.held ? about : path_geometry::Simplified(about, tolerance), band);
            while (band.size() > 1 && band.back() == band.front())
                band.pop_back();
            areas.Add(band);
        }
}

// The most points of an area that EachUnitedWithItself takes as it stands when it is simple.
constexpr size_t kMostPointsOfAnAreaTakenAsItIs = 16;

// Whether the closed path of a few points is simple: no point repeated, no two steps meeting but
// neighbours at their common corner, and no neighbours running back over each other. Exact on the
// grid (every pair of steps tested: for a few points only).
bool IsSmallSimplePath(const Path& path)
{
    const size_t n = path.size();
    if (n < 3)
        return false;
    auto orient = [](const IntPoint& a, const IntPoint& b, const IntPoint& c) {
        const __int128 v = static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
        return v > 0 ? 1 : v < 0 ? -1 : 0;
    };
    // Whether c, on the line through a and b, lies within the segment.
    auto within = [](const IntPoint& a, const IntPoint& b, const IntPoint& c) {
        return std::min(a.X, b.X) <= c.X && c.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= c.Y && c.Y <= std::max(a.Y, b.Y);
    };
    for (size_t i = 0; i < n; ++i) {
        const IntPoint &p = path[i], &q = path[(i + 1) % n], &t = path[(i + 2) % n];
        if (p == q)
            return false;
        // (Neighbours running back over each other.)
        if (orient(p, q, t) == 0 &&
            static_cast<__int128>(q.X - p.X) * (t.X - q.X) + static_cast<__int128>(q.Y - p.Y) * (t.Y - q.Y) < 0)
            return false;
        for (size_t j = i + 2; j < n; ++j) {
            if ((j + 1) % n == i)
                continue; // the step before i: neighbours
            const IntPoint &r = path[j], &u = path[(j + 1) % n];
            const int o1 = orient(p, q, r), o2 = orient(p, q, u), o3 = orient(r, u, p), o4 = orient(r, u, q);
            if (o1 * o2 < 0 && o3 * o4 < 0)
                return false;
            if ((o1 == 0 && within(p, q, r)) || (o2 == 0 && within(p, q, u)) || (o3 == 0 && within(r, u, p)) ||
                (o4 == 0 && within(r, u, q)))
                return false;
        }
    }
    return true;
}

// Each area united with itself, counting what it winds round either way: its contours may touch at
// corners, which the union of all counts alike. (Made strictly simple instead, as the union of all
// needs not, an area took about the square of its points.)
Paths EachUnitedWithItself(UnionAreas&& gathered)
{
    Paths each;
    for (size_t i = 0; i < gathered.areas.size(); ++i) {
        if (gathered.counted[i]) {
            each.push_back(std::move(gathered.areas[i]));
            continue;
        }
        // A small simple area (most are: a band, a corner, the area a loose seam line bounds)
        // covers what it winds round as it stands, wound positively; none at all without area.
        if (Path& area = gathered.areas[i]; area.size() <= kMostPointsOfAnAreaTakenAsItIs && IsSmallSimplePath(area)) {
            const double twice = ClipperLib::Area(area);
            if (twice < 0.0)
                ClipperLib::ReversePath(area);
            if (twice != 0.0)
                each.push_back(std::move(area));
            continue;
        }
        ClipperLib::Clipper clipper;
        clipper.AddPath(gathered.areas[i], ClipperLib::ptSubject, true);
        Paths covered;
        clipper.Execute(ClipperLib::ctUnion, covered, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        for (Path& c : covered)
            each.push_back(std::move(c));
    }
    return each;
}

// The contour kept grown by a grid step (WithinContour).
Paths GrownByAStep(const Path& kept)
{
    ClipperLib::ClipperOffset grow;
    grow.AddPath(kept, ClipperLib::jtSquare, ClipperLib::etClosedPolygon);
    Paths grown;
    grow.Execute(grown, 1.0);
    return grown;
}

// Whether an outer contour of the union lies within the contour kept, in a hole of it (as where an
// outline crosses itself at a shallow angle: a sliver of the piece past the crossing, inside the loop
// the crossing closes, is such a part or a part of the contour as the float steps of where the piece
// lies fall): none of it beyond the kept contour `grown` by a grid step (the union's corners are put
// on the grid, and two of its contours may cross by a fraction of a step where they touch).
bool WithinContour(const Path& part, const Paths& grown)
{
    ClipperLib::Clipper clipper;
    clipper.AddPath(part, ClipperLib::ptSubject, true);
    clipper.AddPaths(grown, ClipperLib::ptClip, true);
    Paths beyond;
    return clipper.Execute(ClipperLib::ctDifference, beyond, ClipperLib::pftNonZero, ClipperLib::pftNonZero) &&
           beyond.empty();
}

// The union's outer contour around the piece's start (the largest when none holds it), without the
// pockets it touches at a corner; `parts`: how many outer contours the union has, those within that
// one not counted (simple when 1: the outer boundary is one piece's). (Its contours are asked for as
// paths, outer ones wound positively: asked for as a tree of outer contours and holes, the library
// sorted the contours anew at each edge two areas share, about the square of the points of a large
// piece.)
Path OuterContourAround(const Paths& all, IntPoint start, int* parts)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(all, ClipperLib::ptSubject, true);
    Paths contours;
    if (!clipper.Execute(ClipperLib::ctUnion, contours, ClipperLib::pftPositive, ClipperLib::pftPositive))
        return {};
    *parts = 0;
    const Path* best = nullptr;
    double bestArea = 0.0;
    bool bestHolds = false;
    std::vector<const Path*> outer;
    for (const Path& contour : contours) {
        const double area = ClipperLib::Area(contour);
        if (!(area > 0.0) || contour.size() < 3)
            continue; // a hole
        outer.push_back(&contour);
        const bool holds = ClipperLib::PointInPolygon(start, contour) != 0;
        if (!best || (holds && !bestHolds) || (holds == bestHolds && area > bestArea)) {
            best = &contour;
            bestArea = area;
            bestHolds = holds;
        }
    }
    const Paths grown = outer.size() > 1 ? GrownByAStep(*best) : Paths{};
    for (const Path* contour : outer)
        *parts += contour == best || !WithinContour(*contour, grown);
    return best ? WithoutPinchedPockets(*best) : Path{};
}

// Parts of the piece that hold together at a point only (the lobes of a figure eight, an element
// along another, an allowance narrower than the grid where its seam line runs along its end): the
// whole outline and every allowance's edge drawn a grid step wide join them. Added to `areas`; the
// union's outer contour again, none when it is still in parts (a part left out would hold some of
// the piece).
Path JoinedAtPoints(Paths& areas, const Path& whole, const Paths& bands, int* parts)
{
    ClipperLib::ClipperOffset stroke;
    stroke.AddPath(whole, ClipperLib::jtMiter, ClipperLib::etClosedLine);
    stroke.AddPaths(bands, ClipperLib::jtMiter, ClipperLib::etClosedLine);
    Paths ring;
    stroke.Execute(ring, 1.0);
    areas.insert(areas.end(), ring.begin(), ring.end());
    Path joined = OuterContourAround(areas, whole.front(), parts);
    if (*parts != 1)
        joined.clear();
    return joined;
}

// Slits narrower than a few grid steps (a seam line folding back on itself) closed: the contour grown
// by two steps and shrunk again. The contour as it was when that leaves no simple line.
Path WithSlitsClosed(Path contour)
{
    if (path_geometry::IsSimplePath(contour) || contour.size() < 3)
        return contour;
    // Round joins: mitred, a sharp tip grown and shrunk again would stand out past its own tip.
    ClipperLib::ClipperOffset grow;
    grow.AddPath(contour, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    Paths grown, shrunk;
    grow.Execute(grown, 2.0);
    ClipperLib::ClipperOffset shrink;
    shrink.AddPaths(grown, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    shrink.Execute(shrunk, -2.0);
    const Path* largest = nullptr;
    for (const Path& part : shrunk)
        if (ClipperLib::Area(part) > 0.0 && (!largest || ClipperLib::Area(part) > ClipperLib::Area(*largest)))
            largest = &part;
    if (largest) {
        Path closed = WithoutPinchedPockets(*largest);
        if (path_geometry::IsSimplePath(closed))
            return closed;
    }
    return contour;
}

// A contour of one part that passes a corner twice, the loop between wound its own way (a lobe held
// to the piece at that corner only, as where a hook folds over its own corner): at each pass the
// corner's outer wedge is filled between its two steps, as far along them as the shorter reaches, so
// that the lobe is held by a neck about as wide as the lobe itself. Nothing when that leaves no
// simple contour, or for a contour of more than kMostStrictlySimple corners.
Path WithLobesJoined(const Path& contour)
{
    const size_t n = contour.size();
    if (n < 3 || n > kMostStrictlySimple)
        return {};
    const bool positive = ClipperLib::Orientation(contour);
    std::map<std::pair<ClipperLib::cInt, ClipperLib::cInt>, size_t> firstAt;
    Paths wedges;
    for (size_t i = 0; i < n; ++i) {
        const auto [seen, fresh] = firstAt.emplace(std::make_pair(contour[i].X, contour[i].Y), i);
        if (fresh)
            continue;
        for (const size_t at : {seen->second, i}) {
            const IntPoint &a = contour[(at + n - 1) % n], &v = contour[at], &b = contour[(at + 1) % n];
            const Vec va{static_cast<double>(a.X - v.X), static_cast<double>(a.Y - v.Y)};
            const Vec vb{static_cast<double>(b.X - v.X), static_cast<double>(b.Y - v.Y)};
            const double reach = std::min(Length(va), Length(vb));
            if (!(reach > 0.0))
                continue;
            auto along = [&v, reach](Vec d) {
                const double k = reach / Length(d);
                return IntPoint(v.X + static_cast<ClipperLib::cInt>(std::llround(k * d.x)),
                                v.Y + static_cast<ClipperLib::cInt>(std::llround(k * d.y)));
            };
            Path wedge{v, along(va), along(vb)};
            if (ClipperLib::Orientation(wedge) != positive)
                ClipperLib::ReversePath(wedge);
            wedges.push_back(std::move(wedge));
        }
    }
    if (wedges.empty())
        return {};
    ClipperLib::Clipper clipper;
    clipper.AddPath(contour, ClipperLib::ptSubject, true);
    clipper.AddPaths(wedges, ClipperLib::ptSubject, true);
    Paths united;
    if (!clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
        return {};
    const Path* largest = nullptr;
    for (const Path& part : united)
        if (ClipperLib::Orientation(part) == positive &&
            (!largest || std::fabs(ClipperLib::Area(part)) > std::fabs(ClipperLib::Area(*largest))))
            largest = &part;
    if (!largest)
        return {};
    // The wedges' ends on the steps, put on the grid, may leave a sliver off a step: points within
    // a grid step of the line through their neighbours are left out.
    Path cleaned;
    ClipperLib::CleanPolygon(*largest, cleaned, 1.0);
    Path joined = WithoutPinchedPockets(cleaned);
    return path_geometry::IsSimplePath(joined) ? joined : Path{};
}

// The union's outer contour when it is in parts or touches itself: joined where its parts hold at a
// point, its slits closed; else that made strictly simple when that leaves one part; else, when the
// union was one part (a hook of the outline folding over its own corner), the union as it was made
// strictly simple when joining split it, or its lobes joined to it (WithLobesJoined). Nothing when
// none of these is one simple contour.
Path SimpleOnePartContour(const Path& first, int firstParts, Paths& areas, const Path& whole, const Paths& bands)
{
    int parts = firstParts;
    const Path joined = WithSlitsClosed(JoinedAtPoints(areas, whole, bands, &parts));
    if (path_geometry::IsSimplePath(joined))
        return joined;
    if (Path simple = StrictlySimpleOnePart(joined); !simple.empty())
        return simple;
    if (firstParts != 1)
        return {};
    if (parts != 1)
        if (Path simple = StrictlySimpleOnePart(first); !simple.empty())
            return simple;
    return WithLobesJoined(first);
}

// The outer boundary of the piece and its allowances (see the file comment); empty when the
// outline has no points or lies beyond the grid. Traced about the outline's first point and moved
// where the piece lies.
CutPath TraceCuttingLine(const CDrawComposite* outline, const SeamLines& seams)
{
    TracedPiece traced;
    if (!TraceAboutFirstPoint(outline, seams, traced))
        return {};
    const std::vector<CutPath> seamPaths = SeamPathsOf(traced);
    const double tolerance = ReduceToleranceFor(traced, seamPaths);

    UnionAreas gathered;
    std::vector<Path> ownOnGrid;
    const Path whole = AddPieceArea(traced.own, tolerance, gathered, ownOnGrid);
    AddSpikesAndFoldedTips(whole, gathered);
    const Paths bands = AddAllowanceBands(traced, ownOnGrid, tolerance, gathered);
    AddLooseSeamLineAreas(seams, traced.origin, tolerance, gathered);
    // The corners next to each allowance (CornerAreas): between two sewn elements the straight run
    // between their seam lines; at a convex corner between a sewn and an unsewn element the seam
    // line's bounded run-on; at a reflex corner nothing.
    for (const Path& corner : CornerAreas(traced.own, traced.seam, traced.lengths, traced.loose))
        gathered.Add(corner);

    // A piece whose unions would take far longer than any garment's (a damaged piece of thousands
    // of teeth) is cut on the hull of its outline and seam lines instead of waiting on them.
    auto hullLine = [&traced, &seamPaths]() { return HullLine(traced.own, seamPaths, traced.origin); };
    const CutPath placed = Shifted(traced.piece, traced.origin);
    // (So is a piece whose loose seam lines could not be told apart within their search's bound.)
    if (seams.loose.gaveUp || SweepWork(gathered.areas) > kMostSweepWork)
        return Finished(hullLine(), placed);
    Paths areas = EachUnitedWithItself(std::move(gathered));

    int parts = 0;
    Path contour = OuterContourAround(areas, whole.front(), &parts);
    if (parts != 1 || !path_geometry::IsSimplePath(contour))
        contour = SimpleOnePartContour(contour, parts, areas, whole, bands);
    // Checked: a line that is not simple in the floats it is given in gives way to the hull.
    CutPath line;
    if (contour.size() >= 3)
        line = InFloats(contour, traced.origin);
    if (line.size() < 3 || !path_geometry::IsSimpleFloatPath(line))
        line = hullLine();
    return Finished(std::move(line), placed);
}

} // namespace

CCutPieceData::CutOn CCutPieceData::DecideCutOn(const CDrawComposite* outline, const CDrawComposite* seam,
                                                const CEntityRelationTable* relations)
{
    return DecideCutOn(outline, seam, relations, nullptr);
}

CCutPieceData::CutOn CCutPieceData::DecideCutOn(const CDrawComposite* outline, const CDrawComposite* seam,
                                                const CEntityRelationTable* relations, std::vector<int>* seamLineAt)
{
    if (seamLineAt)
        seamLineAt->clear();
    if (!outline || outline->GetChildCount() == 0 || !seam || seam->GetChildCount() == 0)
        return CutOn::Outline;
    SeamLines found = FindNamedSeamLines(outline, seam, relations);
    if (!found.everyElementOwnMember)
        return CutOn::CuttingLine;
    // Every element's seam line is a member of the seam outline, each its own.
    if (seamLineAt)
        *seamLineAt = std::move(found.ofPlace);
    return CutOn::SeamOutline;
}

uint64_t CCutPieceData::SeamLineSearches()
{
    return seamLineSearches.load(std::memory_order_relaxed);
}

void CCutPieceData::CollectCuttingOutline(const CDrawComposite* outline, const CDrawComposite* seam,
                                          const CEntityRelationTable* relations, CPointList* out, LooseFound* loose)
{
    if (loose)
        *loose = {};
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
        const SeamLines seams = FindSeamLines(outline, seam, relations);
        if (loose) {
            loose->loose = static_cast<int>(FindNamedSeamLines(outline, seam, relations).unnamed.size());
            std::unordered_map<const CDrawObj*, int> memberAt;
            for (int j = 0; seam && j < seam->GetChildCount(); ++j)
                memberAt.emplace(seam->GetChild(j), j);
            auto at = [&memberAt](const CDrawObj* line) {
                const auto it = line ? memberAt.find(line) : memberAt.end();
                return it == memberAt.end() ? -1 : it->second;
            };
            for (const CDrawObj* line : seams.unnamed)
                if (const int j = at(line); j >= 0)
                    loose->uncut.push_back(j);
            for (const CDrawObj* line : seams.of)
                loose->sewnOn.push_back(at(line));
            loose->gaveUp = seams.loose.gaveUp;
        }
        const CutPath line = TraceCuttingLine(outline, seams);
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

loose_seam_lines::PieceSeamLines loose_seam_lines::Find(const CDrawComposite* outline, const CDrawComposite* seam,
                                                        const CEntityRelationTable* relations)
{
    std::vector<loose_seam_lines::GivenLine> given;
    SeamLines found = FindSeamLines(outline, seam, relations, &given);
    return {std::move(found.of), std::move(found.unnamed), std::move(given)};
}
