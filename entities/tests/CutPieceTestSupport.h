// Cut pieces for the tests: real cut pieces made from pattern pieces with an outline of straight
// lines, and a cut piece part on a plain outline for the tests of the part alone.
#pragma once

#include "Deliverable.h"
#include "File.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "cutpieces/CutPieceData.h"
#include "cutpieces/DrawCutPiece.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace cut_test {

// The turns (radians) of a star-shaped piece's corners round its middle, each drawn by `draw`, in
// order; and the widest step between two neighbours, the last round to the first. The outline goes
// round its middle without crossing itself while that step stays under a half turn.
struct StarTurns {
    std::vector<float> angles;
    float widestStep = 0.0f;
};
template <typename Draw> StarTurns DrawStarTurns(int n, Draw&& draw)
{
    StarTurns star;
    for (int i = 0; i < n; ++i)
        star.angles.push_back(draw());
    std::sort(star.angles.begin(), star.angles.end());
    star.widestStep = star.angles.front() + 6.2831853f - star.angles.back();
    for (size_t i = 1; i < star.angles.size(); ++i)
        star.widestStep = std::max(star.widestStep, star.angles[i] - star.angles[i - 1]);
    return star;
}

// The points of a line-like element 1 mm apart, as a piece's outline and cutting line sample it: a
// curve or a chain ending at its end (samples kept a millimetre apart leave out an end that lies
// nearer the sample before: a seam line drawn as a curve's offset, whose last sample then gives way
// to it; a chain's last line under a millimetre long). A line alone under a millimetre is one point.
inline std::vector<FloatPoint> PointsOf(const CDrawObj* e)
{
    CPointList list;
    static_cast<const CDrawLineBase*>(e)->CollectPoints(1.0f, &list, 0);
    std::vector<FloatPoint> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i]);
    if (!dynamic_cast<const CDrawCurve*>(e) && !dynamic_cast<const CDrawComposite*>(e))
        return out;
    const CDrawObj* last = e;
    while (const auto* chain = dynamic_cast<const CDrawComposite*>(last))
        last = chain->GetChildCount() > 0 ? chain->GetChild(chain->GetChildCount() - 1) : nullptr;
    const bool curve = dynamic_cast<const CDrawCurve*>(last) != nullptr;
    if (out.empty() || (!curve && !dynamic_cast<const CDrawLine*>(last)) || last->GetPointCount() < 2)
        return out;
    const int n = last->GetPointCount() - 1;
    const FloatPoint end{last->GetPointX(n), last->GetPointY(n)};
    if (end.x == out.back().x && end.y == out.back().y)
        return out;
    if (curve && out.size() >= 2 && std::hypot(end.x - out.back().x, end.y - out.back().y) < 1.0f)
        out.back() = end;
    else
        out.push_back(end);
    return out;
}

// The distance from p to the segment a-b.
inline double SegmentDistance(FloatPoint p, FloatPoint a, FloatPoint b)
{
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) / len2
                          : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// How far p lies inside the closed polygon (even-odd): its distance to the boundary, negative
// outside. A polygon given closed (its last point its first) is read the same.
inline double Inside(const std::vector<FloatPoint>& poly, FloatPoint p)
{
    bool in = false;
    double least = 1e30;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const FloatPoint a = poly[i], b = poly[j];
        const double dy = static_cast<double>(b.y) - a.y;
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y) / dy + a.x)
            in = !in;
        least = std::min(least, SegmentDistance(p, a, b));
    }
    return in ? least : -least;
}

// A pattern piece whose outline is the chain of straight lines through the points in order (not
// closed by itself); no seam outline.
inline std::unique_ptr<CDrawPiece> PathPiece(const std::vector<FloatPoint>& path)
{
    CDrawFill outline;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        outline.CDrawComposite::AddChild(new CDrawLine(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y));
    outline.m_dwState |= DOS_VALID;
    return std::make_unique<CDrawPiece>(outline);
}

// The path of a rectangle traced from its minimum corner (x0, y0) through the middle of each side
// and back to the start.
inline std::vector<FloatPoint> RectanglePath(float x0, float y0, float w, float h)
{
    const float x1 = x0 + w, y1 = y0 + h, mx = x0 + w / 2, my = y0 + h / 2;
    return {{x0, y0}, {mx, y0}, {x1, y0}, {x1, my}, {x1, y1}, {mx, y1}, {x0, y1}, {x0, my}, {x0, y0}};
}

// Straight lines through the points in order, for SewnPiece.
inline std::vector<CDrawObj*> Lines(const std::vector<FloatPoint>& path)
{
    std::vector<CDrawObj*> out;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        out.push_back(new CDrawLine(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y));
    return out;
}

// A pattern piece whose outline is the elements in order (copied; the elements are deleted),
// with a plain seam line of width w on each element whose index is in sewn, set as the
// seam-allowance tool of the pattern program sets it, one element at a time.
inline std::unique_ptr<CDrawPiece> SewnPiece(const std::vector<CDrawObj*>& elements, const std::vector<int>& sewn,
                                             float w)
{
    CDrawFill outline;
    for (CDrawObj* e : elements)
        outline.CDrawComposite::AddChild(e);
    outline.m_dwState |= DOS_VALID;
    auto piece = std::make_unique<CDrawPiece>(outline);
    const Deliverable was = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Velmora);
    for (int i : sewn) {
        CDrawObj* e = piece->GetOutlineElement(i);
        CDrawObj* both[2] = {e, e};
        const int ends[2] = {0, 1};
        const float widths[2] = {w, w};
        piece->SetSeamAllowance(both, ends, widths, 2);
    }
    SetCurrentDeliverable(was);
    return piece;
}

// Gently curved edges round the closed polygon of the corners, shifted by origin: each edge a curve
// through five points bulging outward (to the right of its direction) by bulge at its middle.
inline std::vector<CDrawObj*> CurvedEdges(const std::vector<FloatPoint>& corners, float bulge,
                                          FloatPoint origin = {})
{
    std::vector<CDrawObj*> edges;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const FloatPoint a = corners[i], b = corners[(i + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        const FloatPoint out{dy / length, -dx / length};
        auto* curve = new CDrawCurve;
        for (int k = 0; k <= 4; ++k) {
            const float t = static_cast<float>(k) / 4.0f, at = bulge * 4.0f * t * (1.0f - t);
            curve->AppendNode(origin.x + a.x + t * dx + at * out.x, origin.y + a.y + t * dy + at * out.y, 1.0f, true);
        }
        edges.push_back(curve);
    }
    return edges;
}

// A cut piece made from the pattern piece of the path.
inline std::unique_ptr<CDrawCutPiece> CutPath(const std::vector<FloatPoint>& path)
{
    return std::make_unique<CDrawCutPiece>(*PathPiece(path), 0);
}

// A cut piece made from a rectangle piece (see RectanglePath).
inline std::unique_ptr<CDrawCutPiece> CutRectangle(float x0, float y0, float w, float h)
{
    return CutPath(RectanglePath(x0, y0, w, h));
}

// Where the cut piece's outline starts: moves of the piece show here.
inline FloatPoint Start(const CDrawCutPiece& cut)
{
    return {cut.m_pOutline->GetPointX(0), cut.m_pOutline->GetPointY(0)};
}

// The size of the pattern piece's part of a cut piece's record.
inline size_t PiecePartSize(CDrawCutPiece& cut)
{
    CMemFile file;
    cut.CDrawPiece::Save(&file, false);
    return file.Data().size();
}

// The pattern piece of the benches and cost tests: `length` mm long and half as wide, at (x0, y0),
// its top a curve through nine points rising and falling 5 % of its width, sewn 10 mm on its top
// and its bottom only.
inline std::unique_ptr<CDrawPiece> LongPatternPiece(float length, float x0 = 0.0f, float y0 = 0.0f)
{
    const float width = length / 2.0f;
    std::vector<CDrawObj*> edges;
    edges.push_back(new CDrawLine(x0, y0, x0 + length, y0));
    edges.push_back(new CDrawLine(x0 + length, y0, x0 + length, y0 + width));
    auto* top = new CDrawCurve;
    for (int k = 0; k <= 8; ++k) {
        const float t = static_cast<float>(k) / 8.0f;
        top->AppendNode(x0 + length * (1.0f - t), y0 + width + 0.05f * width * std::sin(6.2831853f * t), 1.0f, true);
    }
    edges.push_back(top);
    edges.push_back(new CDrawLine(x0, y0 + width, x0, y0));
    return SewnPiece(edges, {0, 2}, 10.0f);
}

// The outline of a damaged piece: a bottom edge and above it `teeth` teeth 10 mm apart, each tip
// and each gap at its own height, so that a line across meets thousands of sides.
inline std::vector<FloatPoint> ToothedOutline(int teeth)
{
    const float step = 10.0f, length = step * static_cast<float>(teeth);
    std::vector<FloatPoint> path{{0, 0}, {length, 0}};
    for (int k = teeth - 1; k >= 0; --k) {
        const float x = step * static_cast<float>(k);
        path.push_back({x + 0.5f * step, 2000.0f + 0.37f * static_cast<float>(k)});
        path.push_back({x, 1.0f + 0.29f * static_cast<float>(k)});
    }
    path.back().y = 0.0f;
    return path;
}

} // namespace cut_test

class CTestCutPiece : public CCutPieceData {
public:
    // An outline of straight lines through the points in order (not closed by itself).
    explicit CTestCutPiece(std::initializer_list<FloatPoint> path)
    {
        const std::vector<FloatPoint> p(path);
        for (size_t i = 0; i + 1 < p.size(); ++i)
            m_outline.AddChild(new CDrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y));
        CDrawRect bounds = GetPieceBounds();
        InitFromPiece(bounds, "", "", "", false);
    }
    // The cut piece's copy over a copy of the outline (no seam outline).
    CTestCutPiece(const CTestCutPiece& src) : CCutPieceData(src), m_outline(src.m_outline) {}
    // A closed rectangle traced from (x0, y0) through the middle of each side.
    static std::unique_ptr<CTestCutPiece> Square(float x0, float y0, float side)
    {
        const float h = side / 2, x1 = x0 + side, y1 = y0 + side;
        return std::make_unique<CTestCutPiece>(std::initializer_list<FloatPoint>{
            {x0, y0}, {x0 + h, y0}, {x1, y0}, {x1, y0 + h}, {x1, y1}, {x0 + h, y1}, {x0, y1}, {x0, y0 + h}, {x0, y0}});
    }

    CDrawRect GetPieceBounds() const override { return m_outline.GetBounds(); }
    CDrawRect GetRecordPieceBounds() const override { return m_outline.GetBounds(); }
    void OffsetPiecePart(float dx, float dy) override
    {
        m_outline.Offset(dx, dy);
        ++m_nMoves;
    }
    void RotatePiecePart(float cx, float cy, float angle) override { m_outline.Rotate(cx, cy, angle); }
    void CollectPiecePoints(CPointList* out) const override
    {
        CollectCuttingOutline(&m_outline, m_pSeam.get(), &m_relations, out);
    }

    float StartX() const { return m_outline.GetChild(0)->GetPointX(0); }
    float StartY() const { return m_outline.GetChild(0)->GetPointY(0); }

    CDrawComposite m_outline;
    std::unique_ptr<CDrawComposite> m_pSeam;
    CEntityRelationTable m_relations;
    int m_nMoves = 0;
};
