// What a cut piece is cut on (CCutPieceData::DecideCutOn), the cutting line of a piece that is
// neither cut on its outline nor on its seam outline, and the cutting kept with the piece.
//
// The cutting line is the outer boundary of the union of the piece (its outline) and its seam
// allowances: for each element with a seam line the area between the element and the seam line,
// the seam line first run on or cut back at each corner as a cutter cuts it (JoinCutPaths). The
// union is taken on a grid of 0.01 mm by the polygon clipping library, each area covering every
// point it winds round, and only its outer boundary is kept, without the pockets it
// touches at a corner: one closed line without crossings.
#include "cutpieces/CutPieceData.h"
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
    CutPath path;
    const auto* line = dynamic_cast<const CDrawLineBase*>(e);
    if (!line)
        return path;
    CPointList points;
    line->CollectPoints(1.0f, &points, 0);
    path.reserve(static_cast<size_t>(points.GetSize()));
    for (int i = 0; i < points.GetSize(); ++i)
        if (std::isfinite(points[i].x) && std::isfinite(points[i].y))
            path.push_back(points[i]);
    return path;
}

double Distance(FloatPoint a, FloatPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Where the segments p0-p1 and q0-q1 meet, their ends included; false when they are parallel or
// apart.
bool SegmentsMeet(FloatPoint p0, FloatPoint p1, FloatPoint q0, FloatPoint q1, FloatPoint* at)
{
    const double rx = static_cast<double>(p1.x) - p0.x, ry = static_cast<double>(p1.y) - p0.y;
    const double sx = static_cast<double>(q1.x) - q0.x, sy = static_cast<double>(q1.y) - q0.y;
    const double den = rx * sy - ry * sx;
    const double lr = std::hypot(rx, ry), ls = std::hypot(sx, sy);
    if (!(lr > 0.0) || !(ls > 0.0) || !(std::fabs(den) > 1e-9 * lr * ls))
        return false;
    const double qx = static_cast<double>(q0.x) - p0.x, qy = static_cast<double>(q0.y) - p0.y;
    const double t = (qx * sy - qy * sx) / den;
    const double u = (qx * ry - qy * rx) / den;
    constexpr double kEnds = 1e-6;
    if (t < -kEnds || t > 1.0 + kEnds || u < -kEnds || u > 1.0 + kEnds)
        return false;
    *at = {static_cast<float>(p0.x + t * rx), static_cast<float>(p0.y + t * ry)};
    return true;
}

double LengthOf(const CutPath& path)
{
    double length = 0.0;
    for (size_t i = 1; i < path.size(); ++i)
        length += Distance(path[i - 1], path[i]);
    return length;
}

// How far a line may run on (or be cut back) at a corner, in gaps between the two lines' ends:
// the meeting of lines at an angle θ lies about gap / sin θ from either end, so lines that meet at
// more than about 3.6° are joined where they meet; lines nearer to one direction are not.
constexpr double kMiterLimit = 16.0;

// Joins the end of a to the start of b, as a cutter cuts the corner where a seam line meets its
// neighbour: where the two cross near the corner both are cut back to the crossing; where they
// stop short, both run on straight (a along its last step, b back along its first) to where they
// meet. Each runs on or is cut back at most as far as the longer of the two is long, and never
// further than the miter limit (kMiterLimit times the gap between them); lines that meet nowhere
// so near (nearly in one direction) keep their ends, and the cutting line runs straight across
// the gap.
void JoinCutPaths(CutPath& a, CutPath& b)
{
    if (a.size() < 2 || b.size() < 2)
        return;
    const FloatPoint ae = a.back(), bs = b.front();
    const double gap = Distance(ae, bs);
    if (gap < 1e-3)
        return;
    const double reach =
        std::max({4.0 * gap, 1.0, std::min(kMiterLimit * gap, std::max(LengthOf(a), LengthOf(b)))});
    auto unit = [](FloatPoint from, FloatPoint to) {
        const double d = Distance(from, to);
        return d > 0.0 ? FloatPoint{static_cast<float>((to.x - from.x) / d), static_cast<float>((to.y - from.y) / d)}
                       : FloatPoint{0.0f, 0.0f};
    };
    // a's segments near its end, the last first, and a's end run on by the reach (index size-1);
    // b's run back by the reach (index -1), then b's segments near its start.
    const FloatPoint da = unit(a[a.size() - 2], ae), db = unit(b[0], b[1]);
    struct Segment {
        FloatPoint p, q;
        long index;
    };
    std::vector<Segment> as, bs_;
    as.push_back({ae, {static_cast<float>(ae.x + reach * da.x), static_cast<float>(ae.y + reach * da.y)},
                  static_cast<long>(a.size()) - 1});
    for (long i = static_cast<long>(a.size()) - 2; i >= 0; --i) {
        if (Distance(a[static_cast<size_t>(i) + 1], ae) > 2.0 * reach)
            break;
        as.push_back({a[static_cast<size_t>(i)], a[static_cast<size_t>(i) + 1], i});
    }
    bs_.push_back({{static_cast<float>(bs.x - reach * db.x), static_cast<float>(bs.y - reach * db.y)}, bs, -1});
    for (size_t j = 0; j + 1 < b.size(); ++j) {
        if (Distance(b[j], bs) > 2.0 * reach)
            break;
        bs_.push_back({b[j], b[j + 1], static_cast<long>(j)});
    }
    // The meeting nearest the corner.
    bool found = false;
    double best = 0.0;
    FloatPoint at{};
    long ai = 0, bj = 0;
    for (const Segment& s : as)
        for (const Segment& t : bs_) {
            FloatPoint x;
            if (!SegmentsMeet(s.p, s.q, t.p, t.q, &x))
                continue;
            const double d = Distance(x, ae) + Distance(x, bs);
            if (d > 2.0 * reach || (found && d >= best))
                continue;
            found = true;
            best = d;
            at = x;
            ai = s.index;
            bj = t.index;
        }
    if (!found)
        return;
    // Both keep the meeting point, so that each keeps a direction at its end for the next join.
    a.resize(static_cast<size_t>(ai) + 1);
    a.push_back(at);
    b.erase(b.begin(), b.begin() + (bj + 1));
    b.insert(b.begin(), at);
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
};

SeamLines FindSeamLines(const CDrawComposite* outline, const CDrawComposite* seam,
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
    // Each seam line that names no element bounds the allowance of the elements it lies beside
    // (loose_seam_lines::GiveToElements); only those beside none stay unnamed, drawn and not cut.
    // What a piece is cut on is decided by the rows alone (above).
    loose_seam_lines::GiveToElements(outline, found.of, found.unnamed);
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
    std::map<std::pair<ClipperLib::cInt, ClipperLib::cInt>, size_t> placeOf; // a corner's place in kept
    for (const IntPoint& p : contour) {
        const auto corner = std::make_pair(p.X, p.Y);
        const auto seen = placeOf.find(corner);
        if (seen != placeOf.end()) {
            const size_t at = seen->second;
            const double area = ClipperLib::Area(Path(kept.begin() + static_cast<long>(at), kept.end()));
            if (area == 0.0 || (area < 0.0) != (outer < 0.0)) {
                kept.resize(at + 1);
                std::erase_if(placeOf, [at](const auto& entry) { return entry.second > at; });
                continue;
            }
        }
        placeOf[corner] = kept.size();
        kept.push_back(p);
    }
    return kept;
}

// The outer boundary of the piece and its allowances (see the file comment); empty when the
// outline has no points or lies beyond the grid.
CutPath TraceCuttingLine(const CDrawComposite* outline, const SeamLines& seams)
{
    const int n = outline->GetChildCount();
    std::vector<CutPath> own(static_cast<size_t>(n)), cut(static_cast<size_t>(n));
    std::vector<bool> sewn(static_cast<size_t>(n), false);
    CutPath piece;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        own[k] = PathOf(outline->GetChild(i));
        piece.insert(piece.end(), own[k].begin(), own[k].end());
        if (const CDrawObj* line = seams.of[k]) {
            CutPath path = PathOf(line);
            if (path.size() >= 2 && own[k].size() >= 2) {
                AlongElement(path, own[k]);
                cut[k] = std::move(path);
                sewn[k] = true;
                continue;
            }
        }
        cut[k] = own[k];
    }
    if (piece.size() < 2 || !OnGrid(piece))
        return {};
    // Each path joined to the next at the corner, as a cutter cuts it.
    std::vector<size_t> present;
    for (size_t k = 0; k < cut.size(); ++k)
        if (!cut[k].empty())
            present.push_back(k);
    for (size_t i = 0; present.size() > 1 && i < present.size(); ++i)
        JoinCutPaths(cut[present[i]], cut[present[(i + 1) % present.size()]]);

    Paths areas;
    Path whole;
    AppendToGrid(piece, whole);
    areas.push_back(std::move(whole));
    for (size_t k = 0; k < cut.size(); ++k) {
        if (!sewn[k] || !OnGrid(cut[k]))
            continue;
        // The allowance: along the element, across to the seam line's end, back along the seam line
        // and across to the element's start.
        Path band;
        AppendToGrid(own[k], band);
        CutPath back(cut[k].rbegin(), cut[k].rend());
        AppendToGrid(back, band);
        areas.push_back(std::move(band));
    }
    // Each area is first made what it covers on its own (every point it winds round, either way),
    // as outer contours wound positively and holes negatively, so that the union counts a point
    // once for every area that covers it, however each was wound.
    ClipperLib::Clipper clipper;
    for (const Path& area : areas) {
        if (area.size() < 3)
            continue;
        Paths covered;
        ClipperLib::SimplifyPolygon(area, covered, ClipperLib::pftNonZero);
        clipper.AddPaths(covered, ClipperLib::ptSubject, true);
    }
    ClipperLib::PolyTree tree;
    if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftPositive, ClipperLib::pftPositive))
        return {};
    // The outer boundary: the outer contour around the piece (the allowances all hold on to it;
    // seam lines that name no element may close off an area apart from it), the largest when none
    // holds the piece's start.
    const IntPoint start(static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(piece.front().x) * kGrid)),
                         static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(piece.front().y) * kGrid)));
    const ClipperLib::PolyNode* best = nullptr;
    double bestArea = 0.0;
    bool bestHolds = false;
    for (const ClipperLib::PolyNode* node : tree.Childs) {
        if (node->IsHole() || node->Contour.size() < 3)
            continue;
        const double area = std::fabs(ClipperLib::Area(node->Contour));
        const bool holds = tree.Childs.size() > 1 && ClipperLib::PointInPolygon(start, node->Contour) != 0;
        if (!best || (holds && !bestHolds) || (holds == bestHolds && area > bestArea)) {
            best = node;
            bestArea = area;
            bestHolds = holds;
        }
    }
    if (!best)
        return {};
    CutPath line;
    // Slivers of the grid's width, where an allowance's edge runs along an edge of the piece a
    // rounding apart, are closed first.
    Path cleaned;
    ClipperLib::CleanPolygon(best->Contour, cleaned, 1.5);
    const Path contour = WithoutPinchedPockets(cleaned);
    if (contour.size() < 3)
        return {};
    line.reserve(contour.size() + 1);
    for (const IntPoint& p : contour)
        line.push_back({static_cast<float>(static_cast<double>(p.X) / kGrid),
                        static_cast<float>(static_cast<double>(p.Y) / kGrid)});
    // The outline's sense, from the point nearest its start, closed.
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
    return FindSeamLines(outline, seam, relations).everyElementOwnMember ? CutOn::SeamOutline : CutOn::CuttingLine;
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
        const SeamLines seams = FindSeamLines(outline, seam, relations);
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

const CCutPieceData::Cutting& CCutPieceData::CuttingOf(const CDrawComposite* outline, const CDrawComposite* seam,
                                                        const CEntityRelationTable* relations) const
{
    const uint64_t key = ShapeKey(outline, seam, relations);
    if (m_cutting && m_cuttingKey == key)
        return *m_cutting;
    auto cutting = std::make_unique<Cutting>();
    cutting->on = DecideCutOn(outline, seam, relations);
    m_cutting = std::move(cutting);
    m_cuttingKey = key;
    // The seam outline and the outline are drawn as they are: their points wait until asked for.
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
    if (!cutting.pointsMade)
        MakeCuttingPoints(outline, seam, relations);
    return m_cutting->points;
}

void CCutPieceData::MoveCutting(uint64_t keyBefore, float dx, float dy, const CDrawComposite* outline,
                                const CDrawComposite* seam, const CEntityRelationTable* relations)
{
    if (!m_cutting || m_cuttingKey != keyBefore) {
        m_cutting.reset();
        return;
    }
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

void CCutPieceData::CopyCuttingFrom(const CCutPieceData& src, uint64_t key)
{
    m_cutting.reset();
    if (!src.m_cutting || !key)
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
}

loose_seam_lines::PieceSeamLines loose_seam_lines::Find(const CDrawComposite* outline, const CDrawComposite* seam,
                                                        const CEntityRelationTable* relations)
{
    SeamLines found = FindSeamLines(outline, seam, relations);
    return {std::move(found.of), std::move(found.unnamed)};
}
