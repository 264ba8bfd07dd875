// The closed outline: construction, record, region and the queries built on it, output polygon,
// intersections and the operations on its children.
#include "fills/DrawFill.h"

#include "Numeric.h"
#include "Rgn.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"

#include <bit>
#include <cmath>

namespace {

// A coordinate in the region frame: (v - origin) truncated toward zero; false when it does not
// fit the region's grid (or is not a number).
bool ToGrid(float v, float origin, int* out)
{
    const float d = v - origin;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<float>(CRgn::kMaxCoord))
        return false;
    *out = static_cast<int>(d);
    return true;
}

// FNV-1a over 32-bit words.
void Mix(uint64_t& h, uint32_t word)
{
    for (int i = 0; i < 4; ++i) {
        h ^= (word >> (8 * i)) & 0xFFu;
        h *= 1099511628211ULL;
    }
}

void Mix(uint64_t& h, float v) { Mix(h, std::bit_cast<uint32_t>(v)); }

void MixEntity(uint64_t& h, const CDrawObj* e, int depth)
{
    if (!e) {
        Mix(h, 0xFFFFFFFFu);
        return;
    }
    Mix(h, e->m_dwType);
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        Mix(h, static_cast<uint32_t>(group->GetChildCount()));
        // Nesting deeper than any outline holds is keyed by its size alone.
        if (depth < 64)
            for (int i = 0; i < group->GetChildCount(); ++i)
                MixEntity(h, group->GetChild(i), depth + 1);
        return;
    }
    Mix(h, static_cast<uint32_t>(e->m_points.GetSize()));
    for (int i = 0; i < e->m_points.GetSize(); ++i) {
        Mix(h, e->m_points[i].x);
        Mix(h, e->m_points[i].y);
    }
    if (const auto* arc = dynamic_cast<const CDrawArc*>(e)) {
        const CDrawPoint c = arc->GetCenter();
        Mix(h, arc->HasCenter() ? 1u : 0u);
        Mix(h, c.GetPointX(0));
        Mix(h, c.GetPointY(0));
        Mix(h, arc->GetRadius());
    } else if (const auto* curve = dynamic_cast<const CDrawCurve*>(e)) {
        Mix(h, static_cast<uint32_t>(curve->m_bOffsetMode | curve->m_bClosed << 8 | curve->m_bComputed << 16));
        Mix(h, curve->m_fOffsetStart);
        Mix(h, curve->m_fOffsetEnd);
        for (const FloatPoint& t : curve->m_tangents) {
            Mix(h, t.x);
            Mix(h, t.y);
        }
        for (const CurveSegment& s : curve->m_segments)
            Mix(h, s.scale);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDrawFill::CDrawFill()
{
    m_dwType |= DOT_FILL;
}

CDrawFill::CDrawFill(const CDrawFill& src) : CDrawPoly(src) {}

CDrawFill::CDrawFill(CFile* file) : CDrawPoly(file) {}

CDrawFill::~CDrawFill() = default;

// ---------------------------------------------------------------------------------------------
// Record

void CDrawFill::Load(CFile* file)
{
    CDrawComposite::Load(file);
    DeleteRegion();
}

void CDrawFill::Save(CFile* file, bool withType)
{
    CDrawComposite::Save(file, withType);
}

// ---------------------------------------------------------------------------------------------
// Region

uint64_t CDrawFill::OutlineKey() const
{
    uint64_t h = 14695981039346656037ULL;
    MixEntity(h, this, 0);
    return h;
}

void CDrawFill::GetRegionOrigin(float* ox, float* oy) const
{
    const CDrawRect bounds = GetBounds();
    *ox = bounds.GetPointX(0);
    *oy = bounds.GetPointY(0);
}

std::unique_ptr<CRgn> CDrawFill::BuildRegion(const CDrawFill& fill, float ox, float oy)
{
    CPointList pts;
    fill.CollectPoints(1.0f, &pts, 0);
    std::vector<CPoint> grid(static_cast<size_t>(pts.GetSize()));
    for (int i = 0; i < pts.GetSize(); ++i)
        if (!ToGrid(pts[i].x, ox, &grid[static_cast<size_t>(i)].x) ||
            !ToGrid(pts[i].y, oy, &grid[static_cast<size_t>(i)].y))
            return nullptr;
    auto rgn = std::make_unique<CRgn>();
    if (!rgn->CreatePolygonRgn(grid.data(), static_cast<int>(grid.size()), WINDING))
        return nullptr;
    return rgn;
}

CRgn* CDrawFill::MakeRegion()
{
    const uint64_t key = OutlineKey();
    if (m_hRegion && key == m_nRegionKey)
        return m_hRegion.get();
    m_hRegion.reset();
    GetRegionOrigin(&m_fRegionX, &m_fRegionY);
    m_hRegion = BuildRegion(*this, m_fRegionX, m_fRegionY);
    m_nRegionKey = key;
    return m_hRegion.get();
}

bool CDrawFill::DeleteRegion()
{
    if (!m_hRegion)
        return false;
    m_hRegion.reset();
    return true;
}

bool CDrawFill::ContainsPoint(const CDrawObj* point)
{
    if (!point || point->GetPointCount() < 1)
        return false;
    const CRgn* rgn = MakeRegion();
    int x = 0, y = 0;
    if (!rgn || !ToGrid(point->GetPointX(0), m_fRegionX, &x) || !ToGrid(point->GetPointY(0), m_fRegionY, &y))
        return false;
    return rgn->PtInRegion(x, y);
}

int CDrawFill::ClassifyEntity(const CDrawObj* entity)
{
    if (!entity)
        return -1;
    const auto* arc = dynamic_cast<const CDrawArc*>(entity);
    if (arc && (entity->m_dwType & DOT_ARC) && arc->IsFullCircle()) {
        const CRgn* rgn = MakeRegion();
        if (!rgn)
            return 0;
        const CDrawPoint c = arc->GetCenter();
        const float cx = c.GetPointX(0), cy = c.GetPointY(0), r = arc->GetRadius();
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        CRgn disc;
        if (!ToGrid(cx - r, m_fRegionX, &x0) || !ToGrid(cy - r, m_fRegionY, &y0) || !ToGrid(cx + r, m_fRegionX, &x1) ||
            !ToGrid(cy + r, m_fRegionY, &y1) || !disc.CreateEllipticRgn(x0, y0, x1, y1))
            return 0;
        switch (disc.CombineRgn(&disc, rgn, RGN_AND)) {
        case NULLREGION:
            return -1;
        case COMPLEXREGION:
            return 1;
        default:
            return 0;
        }
    }

    const int n = entity->GetPointCount();
    if (n < 1)
        return -1;
    const CDrawPoint first = entity->GetPointEntity(0);
    const bool inside = ContainsPoint(&first);
    for (int i = 1; i < n; ++i) {
        const CDrawPoint p = entity->GetPointEntity(i);
        if (ContainsPoint(&p) != inside)
            return 0;
    }
    return inside ? 1 : -1;
}

float CDrawFill::GetArea() const
{
    CPointList pts;
    CollectPoints(1.0f, &pts, 0);
    const int n = pts.GetSize();
    if (n < 2)
        return 0.0f;
    double area = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        area += (static_cast<double>(pts[i].x) * pts[i + 1].y - static_cast<double>(pts[i].y) * pts[i + 1].x) * 0.5;
    area += (static_cast<double>(pts[n - 1].x) * pts[0].y - static_cast<double>(pts[n - 1].y) * pts[0].x) * 0.5;
    return static_cast<float>(area);
}

// ---------------------------------------------------------------------------------------------
// Output

void CDrawFill::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                  std::vector<int>& weights, float originX, float originY, float scaleX, float scaleY)
{
    CPointList pts;
    CollectPoints(1.0f, &pts, 0);
    if (pts.GetSize() < 2)
        return;
    const float sx = scaleX * 10.0f;
    const float sy = scaleY == -1.0f ? sx : scaleY * 10.0f;
    auto map = [&](const FloatPoint& p) {
        return CPoint{TruncToInt((p.x - originX) * sx), TruncToInt((p.y - originY) * sy)};
    };
    auto diff = [](CPoint a, CPoint b) {
        // Far-away points are clamped to the int range: their differences take 33 bits and the
        // products of the collinearity test more than 64.
        return std::pair<int64_t, int64_t>{static_cast<int64_t>(a.x) - b.x, static_cast<int64_t>(a.y) - b.y};
    };
    auto collinear = [](std::pair<int64_t, int64_t> e, std::pair<int64_t, int64_t> d) {
        return static_cast<__int128>(e.first) * d.second == static_cast<__int128>(e.second) * d.first;
    };

    std::vector<CPoint> out{map(pts[0]), map(pts[1])};
    std::pair<int64_t, int64_t> d = diff(out[1], out[0]);
    for (int i = 2; i < pts.GetSize(); ++i) {
        const CPoint q = map(pts[i]);
        const auto e = diff(q, out.back());
        if (collinear(e, d)) {
            out.back() = q;
            d = diff(q, out[out.size() - 2]);
        } else {
            out.push_back(q);
            d = e;
        }
    }
    const CPoint q = map(pts[0]);
    if (collinear(diff(q, out.back()), d))
        out.back() = q;
    else
        out.push_back(q);

    records.push_back({static_cast<int>(out.size()), 0});
    records.insert(records.end(), out.begin(), out.end());
    colours.push_back(m_crColor);
    weights.push_back(m_nLineWeight);
}

// ---------------------------------------------------------------------------------------------
// Intersections

bool CDrawFill::GetIntersections(const CDrawObj* other, CPointList* out, int mode) const
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(other);
    if (!line || !out)
        return true;
    const int forwarded = (mode & 2) ? 1 : 0;
    for (const CDrawObj* child : m_children)
        if (child)
            line->GetIntersections(child, out, forwarded);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Children

void CDrawFill::NumberChildren()
{
    for (int i = 0; i < GetChildCount(); ++i)
        if (CDrawObj* child = GetChild(i))
            child->m_nIndex = i;
}

CDrawFill* CDrawFill::CopyStartingAt(const CDrawObj* child) const
{
    const int start = child ? FindChild(child) : -1;
    if (start < 0)
        return nullptr;
    auto* copy = new CDrawFill;
    const int n = GetChildCount();
    for (int k = 0; k < n; ++k)
        if (const CDrawObj* c = GetChild((start + k) % n))
            copy->AddChildCopy(c);
    return copy;
}
