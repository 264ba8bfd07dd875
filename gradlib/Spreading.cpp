#include "Spreading.h"

#include "Deliverable.h"
#include "ExtendFile.h"
#include "File.h"
#include "MessageBox.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/PathGeometry.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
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

// The length along the part from its start to (x, y), a point lying on it between its vertices;
// 0 for a part that is not line-like.
double LengthTo(const CDrawObj* part, float x, float y)
{
    const CDrawLineBase* line = AsLine(part);
    return line ? line->LengthToXY(x, y, 1) : 0.0;
}

// Whether a record at (rx, ry) is the list's record for a place (x, y): the grading point list's
// own matching (less than 2 apart in x and in y).
bool AtPlace(float rx, float ry, float x, float y)
{
    return std::fabs(std::trunc(rx - x)) <= 1.0f && std::fabs(std::trunc(ry - y)) <= 1.0f;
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

// L(v) of every vertex of a part, vertex after vertex along it: a chain's elements and a curve's
// segments are summed as the part sums them when it finds the point at a length along itself,
// a point inside an element measured along that element. A vertex is never measured by where it
// lies: where a part folds back, nearly closes or runs along itself within a millimetre, a place
// belongs to more than one stretch of it, and the length to that place is the length to the
// first of them. Any other kind of part measures each vertex by its place, never less than the
// vertex before it.
std::vector<double> PartLengths(const CDrawObj* part)
{
    const int n = part ? part->GetPointCount() : 0;
    std::vector<double> out;
    if (n <= 0)
        return out;
    out.reserve(static_cast<size_t>(n));
    if (typeid(*part) == typeid(CDrawCurve)) {
        const auto* curve = static_cast<const CDrawCurve*>(part);
        if (curve->GetSegmentCount() == n - 1) {
            float sum = 0.0f;
            for (int i = 0; i < n; ++i) {
                out.push_back(sum);
                if (i + 1 < n)
                    sum += static_cast<float>(curve->GetSegmentLength(i));
            }
            return out;
        }
    }
    if (typeid(*part) == typeid(CDrawPoly)) {
        const auto* chain = static_cast<const CDrawPoly*>(part);
        float before = 0.0f;
        bool whole = chain->GetChildCount() > 0;
        for (const CDrawObj* element : chain->GetChildren()) {
            const CDrawLineBase* line = AsLine(element);
            if (!line || element->GetPointCount() < 2) {
                whole = false;
                break;
            }
            const float length = line->GetLength(nullptr, true);
            for (int j = 0; j + 1 < element->GetPointCount(); ++j) {
                const float along = j == 0 ? 0.0f : line->LengthToXY(element->GetPointX(j), element->GetPointY(j), 1);
                out.push_back(before + std::clamp(along, 0.0f, length));
            }
            before += length;
        }
        out.push_back(before);
        if (whole && static_cast<int>(out.size()) == n)
            return out;
        out.clear();
    }
    double last = 0.0;
    for (int v = 0; v < n; ++v) {
        const double at = v == 0 ? 0.0 : LengthTo(part, part->GetPointX(v), part->GetPointY(v));
        last = std::max(last, at);
        out.push_back(last);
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

// What a base part's vertices stand for among the group's grading points: for each vertex m the
// last bracket at or before it (-1 for none) and the first at or after it (the vertex count for
// none); and the vertices that move with a record although no record links them. A vertex is a
// bracket when the list's first record at its place is a grading point (in the grading program,
// on a curve, not a notch point); when that record links another vertex of the part instead (the
// list keeps one grading point for places less than 2 apart: a digitized stretch whose vertices
// lie closer, the end of a ring that lies at its start), the vertex is that grading point and
// moves with it. The last vertex of a part that lies at the record of its first vertex moves with
// that record too, grading point or not: the part is closed.
struct PartIndex {
    std::vector<int> before;
    std::vector<int> after;
    std::unordered_map<const GradePointRecord*, std::vector<int>> with;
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

    // L(v) of a base part (PartLengths, made once).
    double Length(const CDrawObj* base, int v)
    {
        auto it = m_lengths.find(base);
        if (it == m_lengths.end())
            it = m_lengths.emplace(base, PartLengths(base)).first;
        return v >= 0 && static_cast<size_t>(v) < it->second.size() ? it->second[static_cast<size_t>(v)] : 0.0;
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

    // The index of base part `part` (PartIndex), for all its vertices at once: the group's records
    // are sorted into cells of 2 mm, so that each vertex looks at the records of the nine cells
    // about it only.
    const PartIndex& IndexOf(const CGradePointList& points, const CDrawCutPiece* piece, int part, const CDrawObj* base,
                             bool skipNotches)
    {
        auto it = m_index.find({base, skipNotches});
        if (it != m_index.end())
            return it->second;
        const auto key =
            std::make_pair(CGradePointList::KeyText(PieceName(piece)), CGradePointList::KeyText(PieceMaterial(piece)));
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
        const int n = at.Count();
        std::vector<const GradePointRecord*> first(static_cast<size_t>(n), nullptr);
        for (int m = 0; m < n; ++m) {
            const FloatPoint p = at.Get(m);
            // The first record of the group in list order whose position matches.
            size_t found = group.size();
            auto look = [&](const std::vector<size_t>& candidates) {
                for (size_t i : candidates)
                    if (i < found && AtPlace(group[i]->x, group[i]->y, p.x, p.y))
                        found = i;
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
            first[static_cast<size_t>(m)] = found < group.size() ? group[found] : nullptr;
        }
        // The vertices that records link as their points of the part, and those records.
        std::vector<char> linked(static_cast<size_t>(n), 0);
        std::set<const GradePointRecord*> onPart;
        for (const GradePointRecord* r : RecordsOn(points, piece, part).All())
            for (int k = 0; k < r->linkCount && k < GradePointRecord::kMaxLinks; ++k)
                if (r->partIndex[k] == part && r->pointIndex[k] >= 0 && r->pointIndex[k] < n) {
                    linked[static_cast<size_t>(r->pointIndex[k])] = 1;
                    onPart.insert(r);
                }
        PartIndex index;
        index.before.assign(static_cast<size_t>(n), -1);
        index.after.assign(static_cast<size_t>(n), n);
        std::vector<char> bracket(static_cast<size_t>(n), 0);
        for (int m = 0; m < n; ++m) {
            const GradePointRecord* r = first[static_cast<size_t>(m)];
            bracket[static_cast<size_t>(m)] =
                r && r->grading && !(skipNotches && (r->kind & GradePointRecord::kNotchKind)) ? 1 : 0;
            if (linked[static_cast<size_t>(m)] || !r)
                continue;
            // A vertex at a grading point's place is that grading point, also where it is no
            // bracket (a notch point on a curve in the grading program); the last vertex at the
            // place of another vertex of the part (the one before it on a dense part, the first on
            // a ring) moves with that vertex's record, grading point or not: the part ends where
            // the next one starts.
            if (r->grading || (m == n - 1 && n > 2 && onPart.count(r)))
                index.with[r].push_back(m);
        }
        for (int m = 0, last = -1; m < n; ++m)
            index.before[static_cast<size_t>(m)] = last = bracket[static_cast<size_t>(m)] ? m : last;
        for (int m = n - 1, next = n; m >= 0; --m)
            index.after[static_cast<size_t>(m)] = next = bracket[static_cast<size_t>(m)] ? m : next;
        return m_index.emplace(std::make_pair(base, skipNotches), std::move(index)).first->second;
    }

    // The vertices of a target part that have been placed during this graded point: those that a
    // marked record links as its points of the part, or that move with it (PartIndex::with). Made
    // from the marks when first asked for, then kept by Marked.
    const std::set<int>& Placed(const CGradePointList& points, const CDrawCutPiece* piece, int part,
                                const PartIndex& index)
    {
        auto it = m_placed.find({piece, part});
        if (it != m_placed.end())
            return it->second.vertices;
        Placement placed{{}, &index};
        for (GradePointRecord* r : RecordsOn(points, piece, part).All())
            if (r->mark)
                placed.Add(*r, part);
        return m_placed.emplace(std::make_pair(piece, part), std::move(placed)).first->second.vertices;
    }
    // A record has just been marked: its points join the placed vertices kept of its parts.
    void Marked(const GradePointRecord& r)
    {
        if (m_placed.empty())
            return;
        const auto key = CGradePointList::RecordKey(r);
        for (auto& [at, placed] : m_placed)
            if (std::make_pair(CGradePointList::KeyText(PieceName(at.first)),
                               CGradePointList::KeyText(PieceMaterial(at.first))) == key)
                placed.Add(r, at.second);
    }

private:
    struct Placement {
        std::set<int> vertices;
        const PartIndex* index;
        void Add(const GradePointRecord& r, int part)
        {
            for (int k = 0; k < r.linkCount && k < GradePointRecord::kMaxLinks; ++k)
                if (r.partIndex[k] == part && r.pointIndex[k] >= 0)
                    vertices.insert(r.pointIndex[k]);
            if (auto it = index->with.find(&r); it != index->with.end())
                vertices.insert(it->second.begin(), it->second.end());
        }
    };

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
    std::map<std::pair<const CDrawObj*, bool>, PartIndex> m_index;
    std::map<std::pair<const CDrawCutPiece*, int>, Placement> m_placed;
    static thread_local inline SpreadRun* s_current = nullptr;
};

// Whether the record keeps a fixed length along part e (a link to it of index -2 or -3).
bool KeepsLengthOn(const GradePointRecord& record, int e)
{
    for (int k = 0; k < record.linkCount && k < GradePointRecord::kMaxLinks; ++k)
        if (record.partIndex[k] == e && record.pointIndex[k] < -1)
            return true;
    return false;
}

// The point of the part at arc length s from its start.
bool PointAtLength(const CDrawObj* part, double s, FloatPoint* out)
{
    const CDrawLineBase* line = AsLine(part);
    return line && line->FirstPointAtLength(static_cast<float>(s), out);
}

// Moves vertex p of the target part to the displacement (dx, dy) and spreads the move to the
// vertices between the brackets or placed vertices lo and hi about it: vertex v takes
// r·(dx, dy) + (1 − r)·D(bracket), r its share of the arc length of the base part between the
// bracket and p, so that no vertex moves further than the moves it is made of. A stretch of at
// most 1 goes back to the base size. The time grows with the stretch alone: brackets and placed
// vertices are looked up, points read and moved through PartPoints, the arc lengths summed once.
void SpreadAlongPart(CDrawObj* target, const CDrawObj* base, int e, int p, float dx, float dy,
                     const CDrawCutPiece* piece, const CGradePointList& points)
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
    const PartIndex& index = run.IndexOf(points, piece, e, base, skipNotches);
    const std::set<int>& placed = run.Placed(points, piece, e, index);
    // lo: the last bracket or placed vertex before p (0 for none); hi: the first after p, the last
    // vertex for none.
    int lo = 0, hi = n - 1;
    if (p - 1 >= 1)
        lo = std::max(lo, index.before[static_cast<size_t>(p - 1)]);
    if (auto it = placed.lower_bound(p); it != placed.begin() && *std::prev(it) >= 1)
        lo = std::max(lo, *std::prev(it));
    if (p + 1 <= n - 2)
        hi = std::min(hi, index.after[static_cast<size_t>(p + 1)]);
    if (auto it = placed.upper_bound(p); it != placed.end() && *it <= n - 2)
        hi = std::min(hi, *it);
    if ((target->m_dwType & DOT_LINEBASE) && target->m_nRole != 13 && hi - lo > 1) {
        auto length = [&](int v) { return run.Length(base, v); };
        // One increment per vertex between the brackets, all worked out before any moves.
        std::vector<FloatPoint> increments(static_cast<size_t>(hi - lo - 1), FloatPoint{0.0f, 0.0f});
        auto wanted = [&](int v, double r, FloatPoint bracket) {
            const FloatPoint at = displacement(v);
            const double wx = r * dx + (1.0 - r) * bracket.x, wy = r * dy + (1.0 - r) * bracket.y;
            increments[static_cast<size_t>(v - lo - 1)] = {static_cast<float>(wx - at.x),
                                                           static_cast<float>(wy - at.y)};
        };
        if (p > lo + 1) {
            const double span = length(p) - length(lo);
            const FloatPoint at = displacement(lo);
            for (int v = lo + 1; v < p; ++v)
                if (span * span > 1.0)
                    wanted(v, std::clamp((length(v) - length(lo)) / span, 0.0, 1.0), at);
                else
                    wanted(v, 0.0, {0.0f, 0.0f});
        }
        if (p < hi - 1) {
            const double span = length(hi) - length(p);
            const FloatPoint at = displacement(hi);
            for (int v = p + 1; v < hi; ++v)
                if (span * span > 1.0)
                    wanted(v, std::clamp((length(hi) - length(v)) / span, 0.0, 1.0), at);
                else
                    wanted(v, 0.0, {0.0f, 0.0f});
        }
        // A curve solves its spline again at every node moved: the nodes between are moved
        // alone and the spline solved once after them, as the last of those moves leaves it.
        auto* curve = typeid(*target) == typeid(CDrawCurve) && (target->m_dwState & DOS_VALID)
                          ? static_cast<CDrawCurve*>(target)
                          : nullptr;
        if (curve)
            curve->m_dwState &= ~DOS_VALID;
        bool reshaped = false;
        for (int v = lo + 1; v < hi; ++v) {
            const FloatPoint inc = increments[static_cast<size_t>(v - lo - 1)];
            if (v != p && (inc.x != 0.0f || inc.y != 0.0f)) {
                t.Move(v, inc.x, inc.y);
                reshaped = reshaped || std::fabs(inc.x) > 0.0001f || std::fabs(inc.y) > 0.0001f;
            }
        }
        if (curve) {
            curve->m_dwState |= DOS_VALID;
            if (reshaped) {
                curve->m_bTangentsFixed = 0;
                curve->m_bComputed = 0;
                curve->RecomputeSpline();
            }
        }
    }
    const FloatPoint now = displacement(p);
    t.Move(p, dx - now.x, dy - now.y);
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
    const std::vector<double> along = PartLengths(target);
    if (along.size() != static_cast<size_t>(target->GetPointCount()))
        return false;
    const double s0 = along[static_cast<size_t>(i0)], s1 = along[static_cast<size_t>(i1)];
    return PointAtLength(target, s0 + t * (s1 - s0), out);
}

// The spreading of one graded point, worked through with a stack of its own instead of calls
// within calls: a point moved spreads along its parts, each part moves the points that follow it,
// each of those spreads along its own parts, and so on, as deep as the piece's points depend on
// each other (a digitized part of thousands of vertices, each a following point of the part). The
// order is that of the calls: a part's following points are taken one by one, and each one's
// spreading is finished before the next is looked at.
class Spreading {
public:
    explicit Spreading(GradingSpace* space) : m_space(space) {}

    // PropagateGradeDisplacement, given the record itself.
    void MoveRecord(GradePointRecord* record, CDrawCutPiece* piece, float dx, float dy, float radiusChange)
    {
        Push(record, piece, dx, dy, radiusChange, -1);
        Run();
    }
    // RegradeDependentPoints.
    void FollowPart(int e, CDrawCutPiece* piece, const CDrawObj* base, CDrawObj* target)
    {
        PushPart(e, piece, base, target);
        Run();
    }

private:
    // A record being moved: its links, taken in order.
    struct RecordStep {
        GradePointRecord* self;
        GradePointRecord links; // as they stood when it moved: the spreading reaches other records only
        CDrawCutPiece* piece;
        const CDrawCutPiece* basePiece;
        float dx, dy, radiusChange;
        int from; // the part whose following point it is (its vertex lies where that part put it), or -1
        int k;    // the next link
        // After its links, a record that holds all it can: the parts it could not link with their
        // vertices at its place (found once), and the next of them.
        bool beyondFound = false;
        std::vector<std::pair<int, std::vector<int>>> beyond;
        size_t nextBeyond = 0;
    };
    // A part whose following points are being moved: its records, taken in list order.
    struct PartStep {
        int e;
        CDrawCutPiece* piece;
        const CDrawObj* base;
        CDrawObj* target;
        PartRecords* records;
        int last, targetCount;
        bool started;
        size_t i;                 // the record being looked at
        GradePointRecord* record; // null between records
        int k, n;                 // its next link and its link count
        float x, y;               // its position
    };
    struct Step {
        bool part;
        RecordStep record;
        PartStep follow;
    };

    void Push(GradePointRecord* record, CDrawCutPiece* piece, float dx, float dy, float radiusChange, int from)
    {
        if (record->mark)
            return;
        record->mark = 1;
        SpreadRun::Current().Marked(*record);
        if (IsBaseSizePiece(piece, m_space))
            return;
        const auto key = CGradePointList::RecordKey(*record);
        const CDrawCutPiece* basePiece = IsGradingProgram() ? FindBaseSizePiece(key.first, key.second, m_space)
                                                            : FindBaseSizePieceOf(piece, m_space);
        if (!basePiece)
            return;
        Step s{};
        s.part = false;
        s.record = {record, *record, piece, basePiece, dx, dy, radiusChange, from, 0, false, {}, 0};
        m_steps.push_back(s);
    }

    void PushPart(int e, CDrawCutPiece* piece, const CDrawObj* base, CDrawObj* target)
    {
        if (!piece || !base || !target || IsBaseSizePiece(piece, m_space))
            return;
        SpreadRun& run = SpreadRun::Current();
        Step s{};
        s.part = true;
        s.follow.e = e;
        s.follow.piece = piece;
        s.follow.base = base;
        s.follow.target = target;
        s.follow.records = &run.RecordsOn(m_space->points, piece, e);
        s.follow.last = run.Count(base) - 1;
        s.follow.targetCount = run.Count(target);
        m_steps.push_back(s);
    }

    void Run()
    {
        while (!m_steps.empty()) {
            if (m_steps.back().part)
                StepPart();
            else
                StepRecord();
        }
    }

    // The record's next link: the point moves in that part and spreads along it, then the part's
    // following points follow.
    void StepRecord()
    {
        RecordStep& s = m_steps.back().record;
        if (s.k >= s.links.linkCount) {
            if (!s.beyondFound) {
                s.beyondFound = true;
                s.beyond = PartsBeyondLinks(s.links, s.self, s.basePiece);
            }
            if (s.nextBeyond >= s.beyond.size()) {
                m_steps.pop_back();
                return;
            }
            const std::pair<int, std::vector<int>> beyond = s.beyond[s.nextBeyond++];
            MoveBeyondLinks(beyond.first, beyond.second, s.piece, s.basePiece, s.dx, s.dy);
            return;
        }
        const int e = s.links.partIndex[s.k], p = s.links.pointIndex[s.k];
        ++s.k;
        if (e < 0 || p < 0)
            return;
        CDrawCutPiece* piece = s.piece;
        CDrawObj* target = GetPiecePart(piece, e, m_space);
        const CDrawObj* base = GetPiecePart(s.basePiece, e, m_space);
        if (!target || !base)
            return;
        if (e == s.from) {
            // A following point of part e already lies where e's spreading put it; the vertices of
            // e that are this point without a record of their own (the end of a dense part) are
            // put with it.
            FollowWithRecord(s.self, target, base, e, piece, s.dx, s.dy);
            return;
        }
        if (IsGradingProgram())
            if (const CDrawArc* baseCircle = AsFullCircle(base); baseCircle && AsFullCircle(target))
                static_cast<CDrawArc*>(target)->SetRadius(baseCircle->GetRadius() + s.radiusChange);
        SpreadRun& run = SpreadRun::Current();
        if (p < run.Count(target) && run.Count(target) == run.Count(base)) {
            SpreadAlongPart(target, base, e, p, s.dx, s.dy, piece, m_space->points);
            // The vertices of the part that are this grading point without a record of their own
            // move with it.
            const bool skipNotches = IsGradingProgram() && (target->m_dwType & DOT_CURVE);
            const PartIndex& index = run.IndexOf(m_space->points, piece, e, base, skipNotches);
            if (auto it = index.with.find(s.self); it != index.with.end())
                for (int q : it->second)
                    SpreadAlongPart(target, base, e, q, s.dx, s.dy, piece, m_space->points);
        }
        PushPart(e, piece, base, target);
    }

    // The parts of the base-size piece that a record holding its 20 links does not link, with
    // their vertices that lie at its place and whose first record there it is: the list found no
    // room for them in the record (a finely digitized edge, its lines shorter than the 2.0 of the
    // list's matching, more of them starting at a corner than a record links). The outline's
    // elements and the inner members the list takes points of; none for a record with room left.
    std::vector<std::pair<int, std::vector<int>>>
    PartsBeyondLinks(const GradePointRecord& links, const GradePointRecord* self, const CDrawCutPiece* basePiece)
    {
        std::vector<std::pair<int, std::vector<int>>> out;
        if (links.linkCount < GradePointRecord::kMaxLinks || !basePiece)
            return out;
        const auto key = CGradePointList::RecordKey(*self);
        SpreadRun& run = SpreadRun::Current();
        auto consider = [&](int part, const CDrawObj* base) {
            for (int k = 0; k < links.linkCount && k < GradePointRecord::kMaxLinks; ++k)
                if (links.partIndex[k] == part)
                    return;
            PartPoints& points = run.Points(base);
            std::vector<int> at;
            for (int m = 0; m < points.Count(); ++m) {
                const FloatPoint p = points.Get(m);
                if (AtPlace(self->x, self->y, p.x, p.y) &&
                    CGradePointList::GetRecord(m_space->points.FindIndexAt(key.first, key.second, p.x, p.y)) == self)
                    at.push_back(m);
            }
            if (!at.empty())
                out.emplace_back(part, std::move(at));
        };
        const int outline = basePiece->GetEntityCount(CDrawPiece::PART_OUTLINE);
        for (int i = 0; i < outline; ++i)
            if (const CDrawObj* e = basePiece->GetOutlineElement(i))
                consider(i, e);
        const int innerBase = outline + basePiece->GetEntityCount(CDrawPiece::PART_SEAM);
        const int inner = basePiece->GetEntityCount(CDrawPiece::PART_INNER);
        for (int k = 0; k < inner; ++k)
            if (const CDrawObj* e = basePiece->GetInnerEntity(k); e && CGradePointList::TakesInnerPoints(e))
                consider(innerBase + k, e);
        return out;
    }

    // A part beyond a record's links moved as a link would move it: its vertices at the record's
    // place to the record's displacement, the part spread from them, its following points after.
    void MoveBeyondLinks(int e, const std::vector<int>& vertices, CDrawCutPiece* piece, const CDrawCutPiece* basePiece,
                         float dx, float dy)
    {
        CDrawObj* target = GetPiecePart(piece, e, m_space);
        const CDrawObj* base = GetPiecePart(basePiece, e, m_space);
        if (!target || !base)
            return;
        SpreadRun& run = SpreadRun::Current();
        if (run.Count(target) != run.Count(base))
            return;
        for (int q : vertices)
            SpreadAlongPart(target, base, e, q, dx, dy, piece, m_space->points);
        PushPart(e, piece, base, target);
    }

    // The vertices of target part e that move with the record without a link of their own, put at
    // the record's displacement (dx, dy) as they stand: the part's spreading placed the rest.
    void FollowWithRecord(const GradePointRecord* self, CDrawObj* target, const CDrawObj* base, int e,
                          const CDrawCutPiece* piece, float dx, float dy)
    {
        SpreadRun& run = SpreadRun::Current();
        if (run.Count(target) != run.Count(base))
            return;
        const bool skipNotches = IsGradingProgram() && (target->m_dwType & DOT_CURVE);
        const PartIndex& index = run.IndexOf(m_space->points, piece, e, base, skipNotches);
        const auto it = index.with.find(self);
        if (it == index.with.end())
            return;
        PartPoints& t = run.Points(target);
        PartPoints& b = run.Points(base);
        for (int q : it->second) {
            const FloatPoint a = t.Get(q), o = b.Get(q);
            const float mx = dx - (a.x - o.x), my = dy - (a.y - o.y);
            if (mx != 0.0f || my != 0.0f)
                t.Move(q, mx, my);
        }
    }

    // The part's next following point that has not moved, link by link.
    void StepPart()
    {
        PartStep& s = m_steps.back().follow;
        if (!s.record || s.k >= s.n) {
            s.i = s.started ? s.records->Unsettled(s.i + 1) : s.records->Unsettled(0);
            s.started = true;
            if (s.i >= s.records->Size()) {
                m_steps.pop_back();
                return;
            }
            s.record = s.records->At(s.i);
            s.k = 0;
            s.n = s.record->linkCount;
            s.x = s.record->x;
            s.y = s.record->y;
        }
        const int k = s.k++;
        GradePointRecord* record = s.record;
        const int e = s.e, n = s.n;
        const float x = s.x, y = s.y;
        if (record->partIndex[k] != e)
            return;
        CDrawCutPiece* piece = s.piece;
        const CDrawObj* base = s.base;
        CDrawObj* target = s.target;
        const int p = record->pointIndex[k];
        FloatPoint at{};
        bool follow = false;
        if (p == -1 && n == 2) {
            follow = FollowOnPart(x, y, piece, e, base, target, m_space, &at);
        } else if (p == -1 && n > 2) {
            // A crossing: the new intersection with the other part through the point.
            const CDrawObj* other = nullptr;
            for (int j = 0; j < n && !other; ++j) {
                const int q = record->partIndex[j], qp = record->pointIndex[j];
                if (q == e)
                    continue;
                const CDrawObj* part = GetPiecePart(piece, q, m_space);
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
                follow = FollowOnPart(x, y, piece, e, base, target, m_space, &at);
            }
        } else if (p == -2) {
            follow = PointAtLength(target, LengthTo(base, x, y), &at);
        } else if (p == -3) {
            double s3 = LengthTo(base, x, y) +
                        (double(ElementArcLength(0, s.last, target)) - double(ElementArcLength(0, s.last, base)));
            if (IsGradingProgram() && s3 < 0.0)
                s3 = 0.0;
            follow = PointAtLength(target, s3, &at);
        } else if (p > 0 && p < s.last && p < s.targetCount && !KeepsLengthOn(*record, e)) {
            // (A point that keeps a length along the part is placed by that link, its vertex of
            // the part moving with it.)
            SpreadRun& run = SpreadRun::Current();
            const FloatPoint a = run.Points(target).Get(p);
            const FloatPoint o = run.Points(base).Get(p);
            Push(record, piece, a.x - o.x, a.y - o.y, 0.0f, e);
            return;
        }
        if (follow)
            Push(record, piece, at.x - x, at.y - y, 0.0f, -1);
    }

    GradingSpace* m_space;
    std::vector<Step> m_steps;
};

} // namespace

float ElementArcLength(int a, int b, const CDrawObj* part)
{
    if (!part || a < 0 || b < 0 || a >= part->GetPointCount() || b >= part->GetPointCount())
        return 0.0f;
    const std::vector<double> lengths = PartLengths(part);
    if (static_cast<size_t>(std::max(a, b)) >= lengths.size())
        return 0.0f;
    return static_cast<float>(lengths[static_cast<size_t>(b)] - lengths[static_cast<size_t>(a)]);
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
        Spreading(space).MoveRecord(record, piece, dx, dy, radiusChange);
}

void RegradeDependentPoints(int e, CDrawCutPiece* piece, const CDrawObj* base, CDrawObj* target, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (!piece || !base || !target || IsBaseSizePiece(piece, space))
        return;
    const SpreadRun run;
    Spreading(space).FollowPart(e, piece, base, target);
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
        if (CDrawObj* target = GetPiecePart(piece, part, space)) {
            RegradeDependentPoints(part, piece, base, target, space);
            if (!IsBaseSizePiece(piece, space))
                RebuildOnOutline(*piece, space);
        }
    }
}

namespace {

// How far the points of one grading point may lie in a graded size off where they lie in the
// base-size piece, beyond rounding: the points of a record that links vertices of several parts
// less than 2 mm apart are each spread along their own part.
constexpr float kSizeCornerSlack = 0.5f;

// The piece's outline as one closed path: each element's drawn points in turn, a point that
// repeats the one before (an element's end where the next starts) dropped, and the closing point
// too.
std::vector<FloatPoint> OutlinePath(const CDrawPiece* piece)
{
    std::vector<FloatPoint> path;
    if (!piece || !piece->m_pOutline)
        return path;
    CPointList points;
    piece->m_pOutline->CollectPoints(1.0f, &points, 0);
    const auto same = [](FloatPoint a, FloatPoint b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) < 1e-4f; };
    for (int i = 0; i < points.GetSize(); ++i) {
        const FloatPoint p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return {};
        if (path.empty() || !same(path.back(), p))
            path.push_back(p);
    }
    while (path.size() > 1 && same(path.front(), path.back()))
        path.pop_back();
    return path;
}

} // namespace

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
    // The base size never changes: nothing moves, and nothing of the workspace is touched (the
    // records' working marks are written into a file too).
    if (!piece || IsBaseSizePiece(piece, space))
        return piece ? 1 : 0;
    // A piece is graded only where it holds the record's links at the corner they name in the
    // base-size piece: a size kept of the shape before its group's base-size piece was given anew
    // with other parts, or numbered from another corner, would have another vertex moved, or one
    // end of a corner only.
    if (!NumberedAsBase(piece, basePiece) || !LinksMeetIn(*found, piece, basePiece, false, space, kSizeCornerSlack))
        return 0;
    // The graded piece is what the workspace's file gives back of it, so that what the library
    // hands out is what a reader of its file finds. Moves that are finite numbers each can still
    // carry a vertex past any float together (a point graded far one way and then far the other):
    // the piece would hold coordinates that no piece file reads back. The piece is then kept as it
    // was and the point refused, and so is a move that would open the outline where it was closed
    // or make it cross itself where it did not.
    const CDrawCutPiece before(*piece);
    const std::vector<float> gapsBefore = OutlineJointGaps(piece);
    // An outline that was simple may not be made to cross itself (a large grade folding it over);
    // one that crossed itself already is graded as it stands.
    const bool simpleBefore = path_geometry::IsSimpleFloatPath(OutlinePath(piece));
    std::vector<uint8_t> marks;
    for (auto pos = points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
        marks.push_back(CGradePointList::GetRecord(pos)->mark);
    points.ClearMarks();
    {
        const SpreadRun run;
        Spreading(space).MoveRecord(found, piece, dx, dy, 0.0f);
    }
    const std::vector<float> gapsAfter = OutlineJointGaps(piece);
    bool opened = gapsAfter.size() != gapsBefore.size();
    for (size_t i = 0; i < gapsAfter.size() && !opened; ++i)
        opened = !(gapsAfter[i] <= gapsBefore[i] + 0.01f);
    const bool folded = !opened && simpleBefore && !path_geometry::IsSimpleFloatPath(OutlinePath(piece));
    std::unique_ptr<CDrawCutPiece> given;
    if (!opened && !folded) {
        RebuildOnOutline(*piece, space);
        given = PieceAsFileGivesBack(*piece, space);
    }
    const int answer = given ? 1 : 0;
    for (std::unique_ptr<CDrawCutPiece>& slot : space->pieces)
        if (slot.get() == piece)
            slot = given ? std::move(given) : std::make_unique<CDrawCutPiece>(before);
    if (!answer) {
        size_t i = 0;
        for (auto pos = points.GetHeadPosition(); pos && i < marks.size(); pos = CGradePointList::GetNext(pos))
            CGradePointList::GetRecord(pos)->mark = marks[i++];
    }
    return answer;
}
