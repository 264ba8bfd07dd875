#include "Spreading.h"

#include "Deliverable.h"
#include "File.h"
#include "MessageBox.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "cutpieces/DrawCutPiece.h"
#include "lines/DrawLineBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A part with more vertices than this (a digitized or imported curve) is spread the long way
// (SpreadLongPart), whose time grows with its vertex count alone; shorter parts go as they
// always have.
constexpr int kLongPart = 64;

bool IsGradingProgram()
{
    return CurrentDeliverable() == Deliverable::Gradora;
}

const CDrawLineBase* AsLine(const CDrawObj* e)
{
    return e && (e->m_dwType & DOT_LINEBASE) ? dynamic_cast<const CDrawLineBase*>(e) : nullptr;
}

const CDrawArc* AsFullCircle(const CDrawObj* e)
{
    const auto* arc = e && (e->m_dwType & DOT_ARC) ? dynamic_cast<const CDrawArc*>(e) : nullptr;
    return arc && arc->IsFullCircle() ? arc : nullptr;
}

// The length along the part from its start to (x, y); 0 for a part that is not line-like.
double LengthTo(const CDrawObj* part, float x, float y)
{
    const CDrawLineBase* line = AsLine(part);
    return line ? line->LengthToXY(x, y, 1) : 0.0;
}

// How near the last vertex of a part must lie to its first for the part to be closed.
constexpr float kOnStart = 0.01f;

double VertexLength(const CDrawObj* part, int v)
{
    // A vertex the part does not have (a record of another piece's part) measures nothing.
    const int n = part->GetPointCount();
    if (v < 0 || v >= n)
        return 0.0;
    const float x = part->GetPointX(v), y = part->GetPointY(v);
    // The last vertex of a closed part (a pocket, a ring) lies on its first: measured to where it
    // lies, it would be at the start, and the stretch before it would run backwards. It lies at
    // the part's end.
    if (v > 0 && v == n - 1 && std::fabs(x - part->GetPointX(0)) <= kOnStart &&
        std::fabs(y - part->GetPointY(0)) <= kOnStart)
        if (const CDrawLineBase* line = AsLine(part))
            return line->GetLength(nullptr, true);
    return LengthTo(part, x, y);
}

// The points of a part, read and moved in constant time. A chain finds the element of a point by
// walking its elements at every call: a chain whose elements all have two points or more has them
// mapped once, point by point, and moves a point as the chain does (the element's point, and the
// previous element's last point at a shared joint).
class PartPoints {
public:
    explicit PartPoints(CDrawObj* part) : m_part(part), m_count(part->GetPointCount())
    {
        const auto* chain = typeid(*part) == typeid(CDrawPoly) ? static_cast<const CDrawPoly*>(part) : nullptr;
        if (!chain || chain->GetChildCount() == 0)
            return;
        for (CDrawObj* element : chain->GetChildren())
            if (!element || element->GetPointCount() < 2)
                return;
        std::vector<Joint> joints;
        CDrawObj* previous = nullptr;
        for (CDrawObj* element : chain->GetChildren()) {
            const int c = element->GetPointCount();
            for (int j = 0; j + 1 < c; ++j)
                joints.push_back(
                    {element, j, j == 0 ? previous : nullptr, previous ? previous->GetPointCount() - 1 : 0});
            previous = element;
        }
        joints.push_back({previous, previous->GetPointCount() - 1, nullptr, 0});
        if (static_cast<int>(joints.size()) == m_count)
            m_joints = std::move(joints);
    }

    int Count() const { return m_count; }
    FloatPoint Get(int i) const
    {
        if (m_joints.empty())
            return {m_part->GetPointX(i), m_part->GetPointY(i)};
        const Joint& j = m_joints[static_cast<size_t>(i)];
        return {j.element->GetPointX(j.point), j.element->GetPointY(j.point)};
    }
    void Move(int i, float dx, float dy)
    {
        if (m_joints.empty()) {
            m_part->MovePoint(i, dx, dy);
            return;
        }
        const Joint& j = m_joints[static_cast<size_t>(i)];
        j.element->MovePoint(j.point, dx, dy);
        if (j.previous)
            j.previous->MovePoint(j.previousPoint, dx, dy);
    }

private:
    struct Joint {
        CDrawObj* element;
        int point;
        CDrawObj* previous; // the element ending at this joint, which moves with it
        int previousPoint;
    };
    CDrawObj* m_part;
    int m_count;
    std::vector<Joint> m_joints; // empty: the part's own calls
};

// The arc lengths of a long part's vertices in one pass: a chain's element lengths and a curve's
// segment lengths summed as the part sums them when it measures a length along itself; an
// empty list for another kind of part.
std::vector<double> LongPartLengths(const CDrawObj* part, int n)
{
    std::vector<double> out;
    if (typeid(*part) == typeid(CDrawCurve)) {
        const auto* curve = static_cast<const CDrawCurve*>(part);
        if (curve->GetSegmentCount() != n - 1)
            return out;
        out.reserve(static_cast<size_t>(n));
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            out.push_back(sum);
            if (i + 1 < n)
                sum += static_cast<float>(curve->GetSegmentLength(i));
        }
        return out;
    }
    if (typeid(*part) == typeid(CDrawPoly)) {
        // A joint is measured as the chain measures it, along the element that ends there: an
        // arc measures its own end in its way, which need not be its whole length.
        const auto* chain = static_cast<const CDrawPoly*>(part);
        float before = 0.0f;
        const CDrawLineBase* previous = nullptr;
        const CDrawObj* previousElement = nullptr;
        float previousBefore = 0.0f;
        auto end = [&]() {
            // An element of no length measures no length to its end: the joint lies where it
            // starts.
            const int last = previousElement->GetPointCount() - 1;
            const float along =
                previous->LengthToXY(previousElement->GetPointX(last), previousElement->GetPointY(last), 1);
            return along < 0.0f ? before : previousBefore + along;
        };
        for (const CDrawObj* element : chain->GetChildren()) {
            const CDrawLineBase* line = AsLine(element);
            if (!line || element->GetPointCount() < 2)
                return {};
            for (int j = 0; j + 1 < element->GetPointCount(); ++j)
                out.push_back(j == 0 ? (previous ? end() : before)
                                     : before + line->LengthToXY(element->GetPointX(j), element->GetPointY(j), 1));
            previous = line;
            previousElement = element;
            previousBefore = before;
            before += line->GetLength(nullptr, true);
        }
        if (!previous)
            return {};
        out.push_back(end());
        if (static_cast<int>(out.size()) != n)
            out.clear();
    }
    return out;
}

// The records of a piece's group that link one part, in list order, with a walk that passes
// over the records that have moved (marked) or are grading points: neither comes back while one
// graded point is spread.
class PartRecords {
public:
    PartRecords(const CGradePointList& points, const std::pair<std::string, std::string>& key, int part)
    {
        for (auto pos = points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
            GradePointRecord* r = CGradePointList::GetRecord(pos);
            bool links = false;
            for (int k = 0; k < r->linkCount && k < GradePointRecord::kMaxLinks && !links; ++k)
                links = r->partIndex[k] == part;
            if (links && CGradePointList::RecordKey(*r) == key)
                m_records.push_back(r);
        }
        m_next.resize(m_records.size() + 1);
        for (size_t i = 0; i <= m_records.size(); ++i)
            m_next[i] = i;
    }
    size_t Size() const { return m_records.size(); }
    GradePointRecord* At(size_t i) const { return m_records[i]; }
    const std::vector<GradePointRecord*>& All() const { return m_records; }
    // The first record from i on that has not moved and is no grading point (Size() for none).
    size_t Unsettled(size_t i)
    {
        size_t root = i;
        while (root < m_records.size() && (m_next[root] != root || Settled(root)))
            root = m_next[root] != root ? m_next[root] : (m_next[root] = root + 1);
        while (i != root) {
            const size_t up = m_next[i];
            m_next[i] = root;
            i = up;
        }
        return root;
    }

private:
    bool Settled(size_t i) const { return m_records[i]->mark || m_records[i]->grading; }

    std::vector<GradePointRecord*> m_records;
    std::vector<size_t> m_next; // i itself, or a later place to look from
};

// The brackets of a long base part: for each vertex m the last bracket at or before it (-1 for
// none) and the first at or after it (the vertex count for none).
struct SpreadBrackets {
    std::vector<int> before;
    std::vector<int> after;
};

// What is kept while one graded point is spread: the base size does not change meanwhile, the
// records' flags do not change, and marks are only ever set. The outermost operation of a run
// makes it and drops it when it returns.
class SpreadRun {
public:
    SpreadRun() : m_outermost(s_current == nullptr)
    {
        if (m_outermost)
            s_current = this;
    }
    ~SpreadRun()
    {
        if (m_outermost)
            s_current = nullptr;
    }
    SpreadRun(const SpreadRun&) = delete;
    SpreadRun& operator=(const SpreadRun&) = delete;

    static SpreadRun& Current() { return *s_current; }

    // L(v) of a base part: a long part's from LongPartLengths, any other's from its own length
    // operation vertex by vertex.
    double Length(const CDrawObj* base, int v)
    {
        const int n = Count(base);
        if (v < 0 || v >= n)
            return 0.0;
        std::vector<double>& lengths = m_lengths[base];
        if (lengths.size() != static_cast<size_t>(n)) {
            lengths.clear();
            if (n > kLongPart)
                lengths = LongPartLengths(base, n);
            if (lengths.size() != static_cast<size_t>(n))
                lengths.assign(static_cast<size_t>(n), -1.0);
        }
        double& l = lengths[static_cast<size_t>(v)];
        if (l < 0.0)
            l = VertexLength(base, v);
        return l;
    }

    // The part's point count: a chain counts its elements' points at every call.
    int Count(const CDrawObj* part) { return Points(part).Count(); }

    PartPoints& Points(const CDrawObj* part)
    {
        auto it = m_points.find(part);
        if (it == m_points.end())
            it = m_points.emplace(part, PartPoints(const_cast<CDrawObj*>(part))).first;
        return it->second;
    }

    PartRecords& RecordsOn(const CGradePointList& points, const CDrawCutPiece* piece, int part)
    {
        const auto key =
            std::make_pair(CGradePointList::KeyText(PieceName(piece)), CGradePointList::KeyText(PieceMaterial(piece)));
        auto it = m_records.find({piece, part});
        if (it == m_records.end())
            it = m_records.emplace(std::make_pair(piece, part), PartRecords(points, key, part)).first;
        return it->second;
    }

    // Whether each vertex of a long base part is a bracket (IsBracket), for all its vertices at
    // once: the group's records are sorted into cells of 2 mm, so that each vertex looks at the
    // records of the nine cells about it only.
    const SpreadBrackets& BracketsOf(const CGradePointList& points, const std::pair<std::string, std::string>& key,
                                     const CDrawObj* base, bool skipNotches)
    {
        auto it = m_brackets.find({base, skipNotches});
        if (it != m_brackets.end())
            return it->second;
        std::vector<GradePointRecord*> group;
        for (auto pos = points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
            if (CGradePointList::RecordKey(*CGradePointList::GetRecord(pos)) == key)
                group.push_back(CGradePointList::GetRecord(pos));
        std::unordered_map<uint64_t, std::vector<size_t>> cells;
        std::vector<size_t> far; // positions no cell holds
        for (size_t i = 0; i < group.size(); ++i) {
            uint64_t cell = 0;
            if (CellOf(group[i]->x, group[i]->y, 0, 0, &cell))
                cells[cell].push_back(i);
            else
                far.push_back(i);
        }
        const PartPoints& at = Points(base);
        std::vector<char> out(static_cast<size_t>(at.Count()), 0);
        for (int m = 0; m < at.Count(); ++m) {
            const FloatPoint p = at.Get(m);
            // The first record of the group in list order whose position matches.
            size_t first = group.size();
            auto look = [&](const std::vector<size_t>& candidates) {
                for (size_t i : candidates)
                    if (i < first && std::fabs(std::trunc(group[i]->x - p.x)) <= 1.0f &&
                        std::fabs(std::trunc(group[i]->y - p.y)) <= 1.0f)
                        first = i;
            };
            uint64_t cell = 0;
            if (CellOf(p.x, p.y, 0, 0, &cell)) {
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (CellOf(p.x, p.y, dx, dy, &cell))
                            if (auto c = cells.find(cell); c != cells.end())
                                look(c->second);
                look(far);
            } else {
                std::vector<size_t> all(group.size());
                for (size_t i = 0; i < all.size(); ++i)
                    all[i] = i;
                look(all);
            }
            const GradePointRecord* r = first < group.size() ? group[first] : nullptr;
            out[static_cast<size_t>(m)] =
                r && r->grading && !(skipNotches && (r->kind & GradePointRecord::kNotchKind)) ? 1 : 0;
        }
        SpreadBrackets found;
        const int n = at.Count();
        found.before.assign(static_cast<size_t>(n), -1);
        found.after.assign(static_cast<size_t>(n), n);
        for (int m = 0, last = -1; m < n; ++m)
            found.before[static_cast<size_t>(m)] = last = out[static_cast<size_t>(m)] ? m : last;
        for (int m = n - 1, next = n; m >= 0; --m)
            found.after[static_cast<size_t>(m)] = next = out[static_cast<size_t>(m)] ? m : next;
        return m_brackets.emplace(std::make_pair(base, skipNotches), std::move(found)).first->second;
    }

    // The vertices of a long target part that have been placed during this graded point (those
    // that a marked record links as its points of the part): made from the marks when first
    // asked for, then kept by Marked.
    std::set<int>& Placed(const CGradePointList& points, const CDrawCutPiece* piece, int part)
    {
        auto it = m_placed.find({piece, part});
        if (it != m_placed.end())
            return it->second;
        std::set<int> placed;
        for (GradePointRecord* r : RecordsOn(points, piece, part).All())
            if (r->mark)
                for (int k = 0; k < r->linkCount && k < GradePointRecord::kMaxLinks; ++k)
                    if (r->partIndex[k] == part && r->pointIndex[k] >= 0)
                        placed.insert(r->pointIndex[k]);
        return m_placed.emplace(std::make_pair(piece, part), std::move(placed)).first->second;
    }
    // A record has just been marked: its points join the placed vertices kept of its parts.
    void Marked(const GradePointRecord& r)
    {
        if (m_placed.empty())
            return;
        const auto key = CGradePointList::RecordKey(r);
        for (auto& [at, placed] : m_placed) {
            if (std::make_pair(CGradePointList::KeyText(PieceName(at.first)),
                               CGradePointList::KeyText(PieceMaterial(at.first))) != key)
                continue;
            for (int k = 0; k < r.linkCount && k < GradePointRecord::kMaxLinks; ++k)
                if (r.partIndex[k] == at.second && r.pointIndex[k] >= 0)
                    placed.insert(r.pointIndex[k]);
        }
    }

    // The stretches of a long target part [a, b] whose vertices have been set in proportion to
    // their arc lengths between the displacements of a and b during this graded point, and moved
    // by nothing else since.
    std::vector<std::pair<int, int>>& Proportional(const CDrawObj* part) { return m_proportional[part]; }

private:
    // The cell of 2 mm by 2 mm about (x, y), moved by (dx, dy) cells; false far out.
    static bool CellOf(float x, float y, int dx, int dy, uint64_t* cell)
    {
        const double cx = std::floor(double(x) / 2.0) + dx, cy = std::floor(double(y) / 2.0) + dy;
        if (!(std::fabs(cx) < 1e9) || !(std::fabs(cy) < 1e9))
            return false;
        *cell = (static_cast<uint64_t>(static_cast<int64_t>(cx) & 0xFFFFFFFF) << 32) |
                static_cast<uint64_t>(static_cast<int64_t>(cy) & 0xFFFFFFFF);
        return true;
    }

    bool m_outermost;
    std::map<const CDrawObj*, std::vector<double>> m_lengths;
    std::map<const CDrawObj*, PartPoints> m_points;
    std::map<std::pair<const CDrawCutPiece*, int>, PartRecords> m_records;
    std::map<std::pair<const CDrawObj*, bool>, SpreadBrackets> m_brackets;
    std::map<std::pair<const CDrawCutPiece*, int>, std::set<int>> m_placed;
    std::map<const CDrawObj*, std::vector<std::pair<int, int>>> m_proportional;
    static thread_local inline SpreadRun* s_current = nullptr;
};

// The point of the part at arc length s from its start.
bool PointAtLength(const CDrawObj* part, double s, FloatPoint* out)
{
    const CDrawLineBase* line = AsLine(part);
    return line && line->FirstPointAtLength(static_cast<float>(s), out);
}

FloatPoint Displacement(const CDrawObj* target, const CDrawObj* base, int v)
{
    return {target->GetPointX(v) - base->GetPointX(v), target->GetPointY(v) - base->GetPointY(v)};
}

// Whether vertex m of the base part is a bracket: the first record of the group at its place is
// a grading point (in the grading program, on a curve, not a notch point).
bool IsBracket(const CGradePointList& points, const std::pair<std::string, std::string>& key, const CDrawObj* base,
               int m, bool skipNotches)
{
    const GradePointRecord* r =
        CGradePointList::GetRecord(points.FindIndexAt(key.first, key.second, base->GetPointX(m), base->GetPointY(m)));
    return r && r->grading && !(skipNotches && (r->kind & GradePointRecord::kNotchKind));
}

// The vertices of part e that have been placed already during this graded point: those that a
// record moved (it is marked) links as its points of e. A part spread again from one of its
// following points keeps them.
std::vector<bool> PlacedVertices(const CGradePointList& points, const CDrawCutPiece* piece, int e, int n)
{
    std::vector<bool> placed(static_cast<size_t>(n), false);
    for (auto pos = points.FindFirstOnElement(e, piece); pos;) {
        const GradePointRecord* r = points.FindNextOnElement(pos, e, piece);
        if (!r->mark)
            continue;
        for (int k = 0; k < r->linkCount; ++k)
            if (r->partIndex[k] == e && r->pointIndex[k] >= 0 && r->pointIndex[k] < n)
                placed[static_cast<size_t>(r->pointIndex[k])] = true;
    }
    return placed;
}

// A long part spread as SpreadAlongPart spreads it, in time that grows with its vertex count
// alone: the brackets and placed vertices are looked up, the points read and moved through
// PartPoints, the arc lengths summed once. Spreading again from a following point whose
// neighbouring brackets lie within a stretch set in proportion already (its displacement being the
// one it was given there) changes nothing but rounding: that stretch is left as it is.
void SpreadLongPart(CDrawObj* target, const CDrawObj* base, int e, int p, float dx, float dy,
                    const CDrawCutPiece* piece, const CGradePointList& points,
                    const std::pair<std::string, std::string>& key)
{
    SpreadRun& run = SpreadRun::Current();
    PartPoints& t = run.Points(target);
    PartPoints& b = run.Points(base);
    const int n = t.Count();
    auto displacement = [&](int v) {
        const FloatPoint a = t.Get(v), o = b.Get(v);
        return FloatPoint{a.x - o.x, a.y - o.y};
    };
    const bool skipNotches = IsGradingProgram() && (target->m_dwType & DOT_CURVE);
    const SpreadBrackets& brackets = run.BracketsOf(points, key, base, skipNotches);
    const std::set<int>& placed = run.Placed(points, piece, e);
    // lo: the last bracket or placed vertex before p (0 for none); hi: the first after p, the last
    // vertex for none.
    int lo = 0, hi = n - 1;
    if (p - 1 >= 1)
        lo = std::max(lo, brackets.before[static_cast<size_t>(p - 1)]);
    if (auto it = placed.lower_bound(p); it != placed.begin() && *std::prev(it) >= 1)
        lo = std::max(lo, *std::prev(it));
    if (p + 1 <= n - 2)
        hi = std::min(hi, brackets.after[static_cast<size_t>(p + 1)]);
    if (auto it = placed.upper_bound(p); it != placed.end() && *it <= n - 2)
        hi = std::min(hi, *it);
    const FloatPoint now = displacement(p);
    if ((target->m_dwType & DOT_LINEBASE) && target->m_nRole != 13) {
        auto length = [&](int v) { return run.Length(base, v); };
        const double t1 = p > lo + 1 ? length(p) - length(lo) : 0.0;
        const double t2 = p < hi - 1 ? length(hi) - length(p) : 0.0;
        const bool evenBefore = p <= lo + 1 || t1 * t1 > 1.0;
        const bool evenAfter = p >= hi - 1 || t2 * t2 > 1.0;
        std::vector<std::pair<int, int>>& proportional = run.Proportional(target);
        bool within = false;
        for (const auto& [a, z] : proportional)
            within = within || (a <= lo && hi <= z);
        if (!(within && evenBefore && evenAfter && now.x == dx && now.y == dy)) {
            // One increment per vertex between the brackets, all worked out before any moves.
            std::vector<FloatPoint> increments(static_cast<size_t>(std::max(hi - lo - 1, 0)), FloatPoint{0.0f, 0.0f});
            auto wanted = [&](int v, double r, FloatPoint bracket) {
                const FloatPoint at = displacement(v);
                const double wx = r * dx + (1.0 - r) * bracket.x, wy = r * dy + (1.0 - r) * bracket.y;
                increments[static_cast<size_t>(v - lo - 1)] = {static_cast<float>(wx - at.x),
                                                               static_cast<float>(wy - at.y)};
            };
            if (p > lo + 1) {
                const FloatPoint at = displacement(lo);
                for (int v = lo + 1; v < p; ++v)
                    if (t1 * t1 > 1.0)
                        wanted(v, (length(v) - length(lo)) / t1, at);
                    else
                        wanted(v, 0.0, {0.0f, 0.0f});
            }
            if (p < hi - 1) {
                const FloatPoint at = displacement(hi);
                for (int v = p + 1; v < hi; ++v)
                    if (t2 * t2 > 1.0)
                        wanted(v, (length(hi) - length(v)) / t2, at);
                    else
                        wanted(v, 0.0, {0.0f, 0.0f});
            }
            for (int v = lo + 1; v < hi; ++v) {
                const FloatPoint inc = increments[static_cast<size_t>(v - lo - 1)];
                if (v != p && (inc.x != 0.0f || inc.y != 0.0f))
                    t.Move(v, inc.x, inc.y);
            }
            // The stretches touched are set anew: those in proportion now are kept.
            const int from = std::min(lo, p), to = std::max(hi, p);
            std::erase_if(proportional,
                          [&](const std::pair<int, int>& s) { return s.first <= to && s.second >= from; });
            if (evenBefore && lo < p)
                proportional.push_back({lo, p});
            if (evenAfter && p < hi)
                proportional.push_back({p, hi});
        }
    }
    t.Move(p, dx - now.x, dy - now.y);
}

// Spreads the move of vertex p of the target part to the vertices between the brackets lo and hi,
// then moves vertex p itself to the displacement (dx, dy).
void SpreadAlongPart(CDrawObj* target, const CDrawObj* base, int e, int p, float dx, float dy,
                     const CDrawCutPiece* piece, const CGradePointList& points,
                     const std::pair<std::string, std::string>& key)
{
    const int n = SpreadRun::Current().Count(target);
    if (n > kLongPart) {
        SpreadLongPart(target, base, e, p, dx, dy, piece, points, key);
        return;
    }
    SpreadRun& run = SpreadRun::Current();
    const bool skipNotches = IsGradingProgram() && (target->m_dwType & DOT_CURVE);
    const std::vector<bool> placed = PlacedVertices(points, piece, e, n);
    int lo = 0, hi = n - 1;
    for (int m = 0; m < n; ++m) {
        if (m == p || !(placed[static_cast<size_t>(m)] || IsBracket(points, key, base, m, skipNotches)))
            continue;
        if (m < p)
            lo = m;
        else if (m < hi)
            hi = m;
    }
    if ((target->m_dwType & DOT_LINEBASE) && target->m_nRole != 13) {
        // One increment per vertex of the part, however many it has.
        std::vector<FloatPoint> increments(static_cast<size_t>(n), FloatPoint{0.0f, 0.0f});
        std::vector<double> lengths(static_cast<size_t>(n), 0.0);
        for (int v = lo; v <= hi; ++v)
            lengths[static_cast<size_t>(v)] = run.Length(base, v);
        auto wanted = [&](int v, double r, FloatPoint bracket) {
            const FloatPoint now = Displacement(target, base, v);
            const double wx = r * dx + (1.0 - r) * bracket.x, wy = r * dy + (1.0 - r) * bracket.y;
            increments[static_cast<size_t>(v)] = {static_cast<float>(wx - now.x), static_cast<float>(wy - now.y)};
        };
        if (p > lo + 1) {
            const double t = lengths[static_cast<size_t>(p)] - lengths[static_cast<size_t>(lo)];
            const FloatPoint at = Displacement(target, base, lo);
            for (int v = lo + 1; v < p; ++v) {
                if (t * t > 1.0)
                    wanted(v, (lengths[static_cast<size_t>(v)] - lengths[static_cast<size_t>(lo)]) / t, at);
                else
                    wanted(v, 0.0, {0.0f, 0.0f});
            }
        }
        if (p < hi - 1) {
            const double t = lengths[static_cast<size_t>(hi)] - lengths[static_cast<size_t>(p)];
            const FloatPoint at = Displacement(target, base, hi);
            for (int v = p + 1; v < hi; ++v) {
                if (t * t > 1.0)
                    wanted(v, (lengths[static_cast<size_t>(hi)] - lengths[static_cast<size_t>(v)]) / t, at);
                else
                    wanted(v, 0.0, {0.0f, 0.0f});
            }
        }
        for (int v = lo + 1; v < hi; ++v) {
            const FloatPoint inc = increments[static_cast<size_t>(v)];
            if (v != p && (inc.x != 0.0f || inc.y != 0.0f))
                target->MovePoint(v, inc.x, inc.y);
        }
    }
    const FloatPoint now = Displacement(target, base, p);
    target->MovePoint(p, dx - now.x, dy - now.y);
}

// The new place of a point lying between vertices of part e (a -1 link): at the same fraction of
// the same base segment, measured along the target; in the grading program a point on a full
// circle keeps its angle about the centre.
bool FollowOnPart(float x, float y, CDrawCutPiece* piece, int e, const CDrawObj* base, const CDrawObj* target,
                  GradingSpace* space, FloatPoint* out)
{
    if (IsGradingProgram()) {
        const CDrawArc* baseCircle = AsFullCircle(base);
        const CDrawArc* targetCircle = AsFullCircle(target);
        if (baseCircle && targetCircle && baseCircle->HasCenter() && targetCircle->HasCenter()) {
            const FloatPoint bc = *baseCircle->GetCenterPoint(), tc = *targetCircle->GetCenterPoint();
            const double angle = std::atan2(double(y) - bc.y, double(x) - bc.x);
            const double r = targetCircle->GetRadius();
            *out = {static_cast<float>(tc.x + r * std::cos(angle)), static_cast<float>(tc.y + r * std::sin(angle))};
            return true;
        }
    }
    int i0 = 0, i1 = 0;
    if (!FindBracketingSegment(x, y, &i0, &i1, piece, e, space))
        return false;
    if (i1 >= target->GetPointCount())
        return false;
    SpreadRun& run = SpreadRun::Current();
    const double segment = run.Length(base, i1) - run.Length(base, i0);
    const double t = segment != 0.0 ? (LengthTo(base, x, y) - run.Length(base, i0)) / segment : 0.0;
    const double s = VertexLength(target, i0) + t * ElementArcLength(i0, i1, target);
    return PointAtLength(target, s, out);
}

// Whether the piece's record, as a file holds it, reads back as a piece.
bool ReadsBack(CDrawCutPiece& piece)
{
    CMemFile out;
    piece.Save(&out, false);
    CMemFile in(out.Data().data(), out.Data().size());
    try {
        const CDrawCutPiece read(&in);
        return in.GetPosition() == out.Data().size();
    } catch (const CFileException&) {
        return false;
    }
}

// Moves grading point `record` of the piece to its base-size position plus (dx, dy) and spreads
// the move (PropagateGradeDisplacement, given the record itself).
void PropagateRecord(GradePointRecord* record, CDrawCutPiece* piece, float dx, float dy, float radiusChange,
                     GradingSpace* space);

} // namespace

float ElementArcLength(int a, int b, const CDrawObj* part)
{
    if (!part || a < 0 || b < 0 || a >= part->GetPointCount() || b >= part->GetPointCount())
        return 0.0f;
    return static_cast<float>(VertexLength(part, b) - VertexLength(part, a));
}

bool FindBracketingSegment(float x, float y, int* first, int* second, const CDrawCutPiece* piece, int part,
                           GradingSpace* space)
{
    space = ResolveSpace(space);
    const SpreadRun run;
    const CDrawCutPiece* basePiece = FindBaseSizePieceOf(piece, space);
    const CDrawObj* base = basePiece ? GetPiecePart(basePiece, part, space) : nullptr;
    if (base) {
        const double d = LengthTo(base, x, y);
        const int n = base->GetPointCount();
        for (int i = 1; i < n; ++i)
            if (SpreadRun::Current().Length(base, i) > d) {
                *first = i - 1;
                *second = i;
                return true;
            }
    }
    ShowMessageBox("Error", MB_OK);
    return false;
}

void PropagateGradeDisplacement(int index, CDrawCutPiece* piece, float dx, float dy, float radiusChange,
                                GradingSpace* space)
{
    space = ResolveSpace(space);
    if (index < 0 || !piece)
        return;
    const SpreadRun run;
    if (GradePointRecord* record = space->points.GetAt(index))
        PropagateRecord(record, piece, dx, dy, radiusChange, space);
}

namespace {

void PropagateRecord(GradePointRecord* record, CDrawCutPiece* piece, float dx, float dy, float radiusChange,
                     GradingSpace* space)
{
    if (record->mark)
        return;
    record->mark = 1;
    SpreadRun::Current().Marked(*record);
    if (IsBaseSizePiece(piece, space))
        return;
    const auto key = CGradePointList::RecordKey(*record);
    const CDrawCutPiece* basePiece =
        IsGradingProgram() ? FindBaseSizePiece(key.first, key.second, space) : FindBaseSizePieceOf(piece, space);
    if (!basePiece)
        return;
    // The links as they stand now: the spreading below reaches other records only.
    const GradePointRecord links = *record;
    for (int k = 0; k < links.linkCount; ++k) {
        const int e = links.partIndex[k], p = links.pointIndex[k];
        if (e < 0 || p < 0)
            continue;
        CDrawObj* target = GetPiecePart(piece, e, space);
        const CDrawObj* base = GetPiecePart(basePiece, e, space);
        if (!target || !base)
            continue;
        if (IsGradingProgram())
            if (const CDrawArc* baseCircle = AsFullCircle(base); baseCircle && AsFullCircle(target))
                static_cast<CDrawArc*>(target)->SetRadius(baseCircle->GetRadius() + radiusChange);
        SpreadRun& run = SpreadRun::Current();
        if (p < run.Count(target) && run.Count(target) == run.Count(base))
            SpreadAlongPart(target, base, e, p, dx, dy, piece, space->points, key);
        RegradeDependentPoints(e, piece, base, target, space);
    }
}

} // namespace

void RegradeDependentPoints(int e, CDrawCutPiece* piece, const CDrawObj* base, CDrawObj* target, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (!piece || !base || !target || IsBaseSizePiece(piece, space))
        return;
    const SpreadRun run;
    CGradePointList& points = space->points;
    SpreadRun& current = SpreadRun::Current();
    PartRecords& records = current.RecordsOn(points, piece, e);
    const int last = current.Count(base) - 1;
    const int targetCount = current.Count(target);
    for (size_t i = records.Unsettled(0); i < records.Size(); i = records.Unsettled(i + 1)) {
        GradePointRecord* record = records.At(i);
        const int n = record->linkCount;
        const float x = record->x, y = record->y;
        for (int k = 0; k < n; ++k) {
            if (record->partIndex[k] != e)
                continue;
            const int p = record->pointIndex[k];
            FloatPoint at{};
            bool follow = false;
            if (p == -1 && n == 2) {
                follow = FollowOnPart(x, y, piece, e, base, target, space, &at);
            } else if (p == -1 && n > 2) {
                // A crossing: the new intersection with the other part through the point.
                const CDrawObj* other = nullptr;
                for (int j = 0; j < n && !other; ++j) {
                    const int q = record->partIndex[j], qp = record->pointIndex[j];
                    if (q == e)
                        continue;
                    const CDrawObj* part = GetPiecePart(piece, q, space);
                    if (part && qp != 0 && qp != part->GetPointCount() - 1)
                        other = part;
                }
                if (other) {
                    CPointList crossings;
                    const CDrawLineBase* line = AsLine(target);
                    if (line && line->GetIntersections(other, &crossings, 0) && !crossings.IsEmpty()) {
                        at = crossings[0];
                        follow = true;
                    }
                } else {
                    follow = FollowOnPart(x, y, piece, e, base, target, space, &at);
                }
            } else if (p == -2) {
                follow = PointAtLength(target, LengthTo(base, x, y), &at);
            } else if (p == -3) {
                double s = LengthTo(base, x, y) +
                           (double(ElementArcLength(0, last, target)) - double(ElementArcLength(0, last, base)));
                if (IsGradingProgram() && s < 0.0)
                    s = 0.0;
                follow = PointAtLength(target, s, &at);
            } else if (p > 0 && p < last && p < targetCount) {
                FloatPoint d;
                if (targetCount > kLongPart) {
                    const FloatPoint a = current.Points(target).Get(p);
                    const FloatPoint o = current.Points(base).Get(p);
                    d = {a.x - o.x, a.y - o.y};
                } else {
                    d = Displacement(target, base, p);
                }
                PropagateRecord(record, piece, d.x, d.y, 0.0f, space);
                continue;
            }
            if (follow)
                PropagateRecord(record, piece, at.x - x, at.y - y, 0.0f, space);
        }
    }
}

void RegradePartAllSizes(int part, const std::string& name, const std::string& material, GradingSpace* space)
{
    space = ResolveSpace(space);
    const CDrawCutPiece* basePiece = FindBaseSizePiece(name, material, space);
    const CDrawObj* base = basePiece ? GetPiecePart(basePiece, part, space) : nullptr;
    if (!base)
        return;
    for (int k = 0; k < space->SizeCount(); ++k) {
        CDrawCutPiece* piece = GetGroupPieceAt(name, material, k, space);
        if (!piece)
            continue;
        space->points.ClearMarks();
        if (CDrawObj* target = GetPiecePart(piece, part, space))
            RegradeDependentPoints(part, piece, base, target, space);
    }
}

int ApplyGradedPoint(const std::string& name, const std::string& material, FloatPoint basePoint, FloatPoint graded,
                     const std::string& sizeName, GradingSpace* space)
{
    space = ResolveSpace(space);
    // A point that is no number, or two whose difference is none, would leave the size's piece
    // with coordinates that no piece file holds.
    const float dx = graded.x - basePoint.x, dy = graded.y - basePoint.y;
    if (!std::isfinite(basePoint.x) || !std::isfinite(basePoint.y) || !std::isfinite(dx) || !std::isfinite(dy))
        return 0;
    CDrawCutPiece* basePiece = FindBaseSizePiece(name, material, space);
    if (!basePiece)
        return 0;
    const float xr = basePiece->m_ptReference.GetPointX(0), yr = basePiece->m_ptReference.GetPointY(0);
    CGradePointList& points = space->points;
    GradePointRecord* found = nullptr;
    for (auto pos = points.FindPieceRecord(basePiece); pos && !found;) {
        GradePointRecord* r = points.GetNextOfPiece(basePiece, pos, false);
        if (r->key && std::fabs(r->x - xr - basePoint.x) <= 3.0f && std::fabs(r->y - yr - basePoint.y) <= 3.0f)
            found = r;
    }
    if (!found)
        return 0;
    const auto key = CGradePointList::RecordKey(*found);
    CDrawCutPiece* piece = nullptr;
    for (int k = 0; k < space->SizeCount() && !piece; ++k) {
        CDrawCutPiece* candidate = GetGroupPieceAt(key.first, key.second, k, space);
        if (candidate && PieceSizeName(candidate) == sizeName)
            piece = candidate;
    }
    if (!piece)
        return 0;
    // Moves that are finite numbers each can still carry a vertex past any float together (a point
    // graded far one way and then far the other): the piece would hold coordinates that no piece
    // file reads back. The piece is kept as it was and the point refused.
    const CDrawCutPiece before(*piece);
    points.ClearMarks();
    {
        const SpreadRun run;
        PropagateRecord(found, piece, dx, dy, 0.0f, space);
    }
    if (ReadsBack(*piece))
        return 1;
    for (std::unique_ptr<CDrawCutPiece>& slot : space->pieces)
        if (slot.get() == piece)
            slot = std::make_unique<CDrawCutPiece>(before);
    return 0;
}
