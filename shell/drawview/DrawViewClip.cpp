// CDrawView: drawing in model coordinates within the 16-bit logical range of the window system.
// Segments are clipped to ClipRect; curve calls that the window system refuses fall back to
// drawing sampled points; lines, curves and arcs that reach beyond the 16-bit window are cut at
// its edges and only the pieces inside are drawn; a hatched region's outline is clipped to the
// window, the window's border standing in for the parts beyond it.
#include "drawview/DrawView.h"

#include "Numeric.h"
#include "PainterDC.h"
#include "drawview/DeviceMap.h"
#include "drawview/MemberPixels.h"
#include "Rgn.h"
#include "WindowDC.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace {

bool AbsAtMost(int v, int limit) { return v >= -limit && v <= limit; }

uint32_t Bits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

int Clamp16(int v) { return std::clamp(v, -32767, 32767); }

// obj as a T, or null: the cast of dynamic_cast, taken at once when obj is a T itself (as nearly
// every entity painted is) rather than by walking the class tree.
template <typename T> const T* As(const CDrawObj* obj)
{
    if (typeid(*obj) == typeid(T))
        return static_cast<const T*>(obj);
    return dynamic_cast<const T*>(obj);
}

// Whether an arc or circle is drawn at all: only with usable geometry (the valid bit and a
// centre), and one of role 3 (a piece's mark) only while marks are shown. known: obj as an arc
// when that is known already.
const CDrawArc* DrawableArc(const CDrawObj* obj, bool marksShown, const CDrawArc* known)
{
    if (!(obj->m_dwState & DOS_VALID) || (obj->m_nRole == 3 && !marksShown))
        return nullptr;
    const CDrawArc* arc = known ? known : dynamic_cast<const CDrawArc*>(obj);
    return arc && arc->HasCenter() ? arc : nullptr;
}

// A box that holds the whole entity, found without solving for its extremes: a line's ends, an
// arc's points and the sides of its circle that it sweeps past, a curve's nodes and Bézier
// control points; widened a little against
// rounding, so that what it shows wholly inside or outside a box the entity's own bounds show
// so too. False when there is none that cheap (then the entity's own bounds serve). A curve
// comes as curve, an arc as arc (null when obj is not one after all); a curve's control points
// are left in beziers, 8 floats a segment.
bool HullBox(const CDrawObj* obj, const CDrawCurve* curve, const CDrawArc* arc, std::vector<float>& beziers,
             float& x0, float& y0, float& x1, float& y1)
{
    x0 = y0 = FLT_MAX;
    x1 = y1 = -FLT_MAX;
    auto add = [&](float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    const int n = obj->GetPointCount();
    if (n < 1)
        return false;
    float arcPad = 0.0f;
    if (obj->m_dwType & DOT_LINE) {
        if (n != 2)
            return false;
    } else if (obj->m_dwType & DOT_CURVE) {
        if (!curve || curve->m_bOffsetMode)
            return false;
        const int segments = curve->GetSegmentCount();
        beziers.resize(static_cast<size_t>(segments) * 8);
        if (!curve->GetSegmentBeziers(beziers.data()))
            return false;
        for (int i = 0; i < segments; ++i) {
            const float* b = beziers.data() + static_cast<size_t>(i) * 8;
            add(b[2], b[3]);
            add(b[4], b[5]);
        }
    } else if (obj->m_dwType & DOT_ARC) {
        if (!arc || !arc->HasCenter())
            return false;
        const FloatPoint c = *arc->GetCenterPoint();
        const float r = std::fabs(arc->m_fRadius);
        // The arc reaches its circle's side on an axis only where its sweep (its angles ascending
        // from the start to the end, as its own bounds take them) passes that axis: an axis
        // within a hair of the sweep counts as passed. Elsewhere its points bound it.
        const double start = arc->m_fStartAngle, end = arc->m_fEndAngle;
        const bool swept = n == 3 && std::isfinite(start) && std::isfinite(end) && start <= end && end - start < 6.2;
        constexpr double kQuarter = 1.5707963267948966, kTurn = 6.283185307179586, kHair = 1e-3;
        const float sides[4][2] = {{c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
        for (int k = 0; k < 4; ++k) {
            const double axis = k * kQuarter;
            const double passed = axis + kTurn * std::ceil((start - kHair - axis) / kTurn);
            if (!swept || passed <= end + kHair)
                add(sides[k][0], sides[k][1]);
        }
        // Its ends as its bounds find them from its angles lie within a hair of its points.
        arcPad = 1e-5f * r;
    } else {
        return false;
    }
    for (int i = 0; i < n; ++i)
        add(obj->GetPointX(i), obj->GetPointY(i));
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    const float pad = 0.01f + arcPad + 1e-4f * std::max({std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)});
    x0 -= pad;
    y0 -= pad;
    x1 += pad;
    y1 += pad;
    return true;
}

} // namespace

bool CDrawView::HullBounds(const CDrawObj* obj, float& x0, float& y0, float& x1, float& y1)
{
    const uint32_t type = obj->m_dwType;
    const CDrawCurve* curve = !(type & DOT_LINE) && (type & DOT_CURVE) ? As<CDrawCurve>(obj) : nullptr;
    const CDrawArc* arc = !(type & (DOT_LINE | DOT_CURVE)) && (type & DOT_ARC) ? As<CDrawArc>(obj) : nullptr;
    return HullBox(obj, curve, arc, m_bezierScratch, x0, y0, x1, y1);
}

// ---- Primitives ----

bool CDrawView::DrawModelLine(CDC* dc, FloatPoint p0, FloatPoint p1)
{
    if (!dc)
        return false;
    FloatPoint p[2] = {p0, p1};
    CPoint l[2];
    ModelToLogical(p, 2, l);
    if (!ClipRect.ClipSegment(&l[0], &l[1]))
        return false;
    dc->MoveTo(l[0]);
    return dc->LineTo(l[1]);
}

void CDrawView::DrawModelRect(CDC* dc, FloatRect rect)
{
    if (!dc)
        return;
    CRect r;
    ModelRectToLogical(&rect, &r);
    const int left = Clamp16(r.left), top = Clamp16(r.top), right = Clamp16(r.right), bottom = Clamp16(r.bottom);
    dc->MoveTo(left, top);
    dc->LineTo(right, top);
    dc->LineTo(right, bottom);
    dc->LineTo(left, bottom);
    dc->LineTo(left, top);
}

void CDrawView::DrawModelArc(CDC* dc, FloatRect rect, FloatPoint start, FloatPoint end, CDrawObj* obj)
{
    if (!dc)
        return;
    CRect r;
    ModelRectToLogical(&rect, &r);
    FloatPoint ends[2] = {start, end};
    CPoint l[2];
    ModelToLogical(ends, 2, l);
    if (AbsAtMost(r.left, 32767) && AbsAtMost(r.right, 32767) && AbsAtMost(r.top, 32766) && AbsAtMost(r.bottom, 32766))
        dc->Arc(r.left, r.top, r.right, r.bottom, l[0].x, l[0].y, l[1].x, l[1].y);
    else if (obj)
        DrawByPoints(dc, obj);
}

void CDrawView::DrawModelCircle(CDC* dc, FloatPoint centre, float radius, CDrawObj* obj)
{
    if (!dc)
        return;
    FloatPoint c = centre;
    CPoint l;
    ModelToLogical(&c, 1, &l);
    const float r = radius * Scale;
    const float x = static_cast<float>(l.x);
    const float y = static_cast<float>(l.y);
    if (!dc->Ellipse(TruncToInt(x - r), TruncToInt(y - r), TruncToInt(x + r), TruncToInt(y + r)))
        DrawByPoints(dc, obj);
}

void CDrawView::DrawModelBezier(CDC* dc, const FloatPoint* pts, CDrawObj* obj)
{
    if (!dc || !obj || !pts)
        return;
    FloatPoint p[4] = {pts[0], pts[1], pts[2], pts[3]};
    CPoint l[4];
    ModelToLogical(p, 4, l);
    if (!dc->PolyBezier(l, 4))
        DrawByPoints(dc, obj);
}

void CDrawView::DrawModelPolyline(CDC* dc, const FloatPoint* pts, int n)
{
    if (!dc || !pts || n < 1)
        return;
    std::vector<FloatPoint> p(pts, pts + n);
    std::vector<CPoint> l(static_cast<size_t>(n));
    ModelToLogical(p.data(), n, l.data());
    dc->Polyline(l.data(), n);
}

void CDrawView::DrawByPoints(CDC* dc, CDrawObj* obj)
{
    if (!dc || !obj || !(obj->m_dwType & DOT_LINEBASE))
        return;
    const CDrawLineBase* line = static_cast<const CDrawLineBase*>(obj);
    // A degenerate entity (no length, or the no-result -1.0) has nothing to sample; a step of 0
    // would never advance.
    const float step = line->GetLength(nullptr, true) * 0.002f;
    if (!(step > 0.0f) || !std::isfinite(step))
        return;
    CPointList points;
    const CDrawArc* arc = (obj->m_dwType & DOT_ARC) && typeid(*obj) == typeid(CDrawArc) ? static_cast<const CDrawArc*>(obj)
                                                                                          : nullptr;
    if (arc) {
        // What CollectPoints finds the points from, as exact bit patterns.
        const FloatPoint* centre = arc->GetCenterPoint();
        const int count = arc->m_points.GetSize();
        uint32_t words[10] = {arc->m_dwState,
                              static_cast<uint32_t>(count),
                              centre ? 1u : 0u,
                              centre ? Bits(centre->x) : 0u,
                              centre ? Bits(centre->y) : 0u,
                              Bits(arc->m_fRadius),
                              static_cast<uint32_t>(arc->m_nDirection),
                              Bits(arc->m_fStartAngle),
                              Bits(arc->m_fEndAngle),
                              Bits(step)};
        if (m_arcPoints.size() >= 1024)
            m_arcPoints.clear();
        KeptArcPoints& kept = m_arcPoints[obj];
        const size_t size = std::size(words) + static_cast<size_t>(count) * 2;
        bool same = kept.from.size() == size && std::memcmp(kept.from.data(), words, sizeof words) == 0 &&
                    (count == 0 || std::memcmp(kept.from.data() + std::size(words), arc->m_points.GetData(),
                                               static_cast<size_t>(count) * sizeof(FloatPoint)) == 0);
        if (!same) {
            CPointList found;
            line->CollectPoints(step, &found, 1);
            kept.points.assign(found.GetData(), found.GetData() + found.GetSize());
            kept.from.resize(size);
            std::memcpy(kept.from.data(), words, sizeof words);
            if (count > 0)
                std::memcpy(kept.from.data() + std::size(words), arc->m_points.GetData(),
                            static_cast<size_t>(count) * sizeof(FloatPoint));
        }
        for (const FloatPoint& p : kept.points)
            points.Add(p);
    } else {
        line->CollectPoints(step, &points, 1);
    }
    const int n = points.GetSize();
    if (n == 0)
        return;
    std::vector<CPoint> l(static_cast<size_t>(n));
    ModelToLogical(points.GetData(), n, l.data());
    ClipRect = CClipRect::Window16();
    for (int i = 0; i + 1 < n; ++i) {
        CPoint a = l[static_cast<size_t>(i)];
        CPoint b = l[static_cast<size_t>(i) + 1];
        if (ClipRect.ClipSegment(&a, &b)) {
            dc->MoveTo(a);
            dc->LineTo(b);
        }
    }
}

// ---- Clipped drawing of lines, curves and arcs ----

const CDrawView::ModelWindow& CDrawView::CurrentModelWindow()
{
    ModelWindow& w = m_modelWindow;
    if (w.found && w.scale == Scale && w.origin == Origin && w.offset == LargeExtentOffset)
        return w;
    w.scale = Scale;
    w.origin = Origin;
    w.offset = LargeExtentOffset;
    w.found = true;
    // The corners of the 16-bit window in model units: top left, top right, bottom left, bottom
    // right; and the window as a model box widened by 1 (its point test adds 0.1).
    FloatPoint* corner = w.corner;
    corner[0] = {-32766.0f, 32766.0f};
    corner[1] = {32766.0f, 32766.0f};
    corner[2] = {-32766.0f, -32766.0f};
    corner[3] = {32766.0f, -32766.0f};
    LogicalToModelF(corner, 4);
    w.x0 = std::min(corner[2].x, corner[1].x) - 1.0f;
    w.y0 = std::min(corner[2].y, corner[1].y) - 1.0f;
    w.x1 = std::max(corner[2].x, corner[1].x) + 1.0f;
    w.y1 = std::max(corner[2].y, corner[1].y) + 1.0f;
    return w;
}

bool CDrawView::ModelBoxInside(const CDC* dc, const float box[4])
{
    // Each member's cheap box lies within box, and each test below holds of it when it holds of
    // box: the transforms keep the order of coordinates at a positive scale.
    if (!(box[0] <= box[2] && box[1] <= box[3]) || !(Scale > 0.0f))
        return false;
    const ModelWindow& w = CurrentModelWindow();
    if (!(box[0] >= w.x0 - 0.1f && box[2] <= w.x1 + 0.1f && box[1] >= w.y0 - 0.1f && box[3] <= w.y1 + 0.1f))
        return false;
    FloatRect b{box[0], box[1], box[2], box[3]};
    ModelRectToLogicalF(&b);
    const float lo = -32766.0f, hi = 32766.0f;
    if (!(b.left > lo && b.right < hi && b.top > lo && b.bottom < hi))
        return false;
    if (dc != m_pClipDC)
        return true;
    const float m = static_cast<float>(m_nClipMargin);
    return b.left >= m_clipBox.left - m && b.right <= m_clipBox.right + m && b.top >= m_clipBox.top - m &&
           b.bottom <= m_clipBox.bottom + m;
}

void CDrawView::DrawClippedObject(CDC* dc, CDrawObj* obj)
{
    if (!dc || !obj || !(obj->m_dwType & DOT_LINEBASE))
        return;
    const CDrawLineBase* line = static_cast<const CDrawLineBase*>(obj);
    // The entity as the one kind its type bits make it, the line first, as everywhere here.
    const uint32_t type = obj->m_dwType;
    const CDrawCurve* curve = !(type & DOT_LINE) && (type & DOT_CURVE) ? As<CDrawCurve>(obj) : nullptr;
    const CDrawArc* arc = !(type & (DOT_LINE | DOT_CURVE)) && (type & DOT_ARC) ? As<CDrawArc>(obj) : nullptr;
    // A member of a piece whose members all lie inside the window and the clip box.
    if (m_bMembersInside) {
        DrawClippedPart(obj, dc, curve, arc, nullptr);
        return;
    }

    const ModelWindow w = CurrentModelWindow();
    const FloatPoint* corner = w.corner;
    const float windowX0 = w.x0, windowY0 = w.y0, windowX1 = w.x1, windowY1 = w.y1;

    // Most entities lie wholly inside the window or wholly outside it; their bounds tell so
    // without cutting them. Inside: drawn whole, as the one piece the cut would leave. Outside:
    // every point the window test would sample lies outside, so nothing is drawn. A box about
    // the entity's defining points mostly tells the same much faster.
    const float lo = -32766.0f, hi = 32766.0f;
    float hx0, hy0, hx1, hy1;
    const bool hull = HullBox(obj, curve, arc, m_bezierScratch, hx0, hy0, hx1, hy1);
    if (m_pMembersBox) {
        float* box = m_pMembersBox;
        m_bMembersBoxKnown = m_bMembersBoxKnown && hull;
        if (hull) {
            box[0] = std::min(box[0], hx0);
            box[1] = std::min(box[1], hy0);
            box[2] = std::max(box[2], hx1);
            box[3] = std::max(box[3], hy1);
        }
    }
    if (hull) {
        if (hx1 < windowX0 - 0.1f || hx0 > windowX1 + 0.1f || hy1 < windowY0 - 0.1f || hy0 > windowY1 + 0.1f)
            return;
        FloatRect b{hx0, hy0, hx1, hy1};
        ModelRectToLogicalF(&b);
        // Beyond the clip box of the context that OnDraw paints, by more than the pen and a few
        // pixels: nothing of it would show.
        if (dc == m_pClipDC && line->m_bShowPoints != 1) {
            const CPen* pen = dc->GetCurrentPen();
            const float m = static_cast<float>(m_nClipMargin + (pen ? std::max(pen->m_nWidth, 0) : 0));
            if (b.right < m_clipBox.left - m || b.left > m_clipBox.right + m || b.bottom < m_clipBox.top - m ||
                b.top > m_clipBox.bottom + m) {
                m_bClipSkipped = true;
                return;
            }
        }
        if (b.left > lo && b.right < hi && b.top > lo && b.bottom < hi) {
            DrawClippedPart(obj, dc, curve, arc, curve ? &m_bezierScratch : nullptr);
            return;
        }
    }
    const CDrawRect bounds = obj->GetBounds();
    const float bx0 = bounds.GetPointX(0), by0 = bounds.GetPointY(0);
    const float bx1 = bounds.GetPointX(1), by1 = bounds.GetPointY(1);
    if (std::isfinite(bx0) && std::isfinite(by0) && std::isfinite(bx1) && std::isfinite(by1)) {
        const float wx0 = windowX0 - 0.1f, wy0 = windowY0 - 0.1f;
        const float wx1 = windowX1 + 0.1f, wy1 = windowY1 + 0.1f;
        if (bx1 < wx0 || bx0 > wx1 || by1 < wy0 || by0 > wy1)
            return;
        FloatRect b{bx0, by0, bx1, by1};
        ModelRectToLogicalF(&b);
        if (b.left > lo && b.right < hi && b.top > lo && b.bottom < hi) {
            DrawClippedPart(obj, dc);
            return;
        }
    }

    const CDrawRect window(windowX0, windowY0, windowX1, windowY1);
    // The edge lines, left, top, bottom and right, and the entity's crossings with them.
    const CDrawLine edges[4] = {
        CDrawLine(corner[2].x, corner[2].y, corner[0].x, corner[0].y), // left
        CDrawLine(corner[0].x, corner[0].y, corner[1].x, corner[1].y), // top
        CDrawLine(corner[2].x, corner[2].y, corner[3].x, corner[3].y), // bottom
        CDrawLine(corner[3].x, corner[3].y, corner[1].x, corner[1].y), // right
    };
    CPointList crossings;
    for (const CDrawLine& edge : edges)
        line->GetIntersections(&edge, &crossings, 0);

    // A curve that cannot be cut at the window's edges (no crossing found, or no pieces made)
    // would be dropped whole by the steps below. It is drawn point by point instead, every
    // segment clipped to the window, which shows the same part of it as the cut pieces would.
    // With no crossing found this also serves one that lies wholly outside: nothing is left of
    // its segments. Arcs are cut at the edges like lines.
    CDrawComposite pieces;
    const bool cut = line->SplitAtPoints(&crossings, &pieces) && pieces.GetChildCount() > 0;
    if ((obj->m_dwType & DOT_CURVE) && !cut) {
        if (obj->m_dwState & DOS_VALID) {
            DrawByPoints(dc, obj);
            if (line->m_bShowPoints == 1)
                DrawShownPoints(obj, dc);
        }
        return;
    }

    if (!cut) {
        pieces.RemoveAllPoints();
        if (CDrawObj* whole = CloneObject(obj))
            pieces.AddChild(whole);
    }

    // Pieces with a sampled point outside the window lie beyond it and are dropped.
    for (int i = pieces.GetChildCount() - 1; i >= 0; --i) {
        CDrawObj* piece = pieces.GetChild(i);
        if (!piece || !(piece->m_dwType & DOT_LINEBASE)) {
            pieces.RemovePoints(i, 1);
            continue;
        }
        const CDrawLineBase* part = static_cast<const CDrawLineBase*>(piece);
        const float step = std::max(part->GetLength(nullptr, true) / 15.0f, 0.1f);
        CPointList samples;
        part->CollectPoints(step, &samples, 1);
        bool outside = false;
        for (int k = 0; k < samples.GetSize() && !outside; ++k)
            outside = !window.ContainsPoint(samples[k].x, samples[k].y);
        if (outside)
            pieces.RemovePoints(i, 1);
    }

    // The pieces are copies, which do not carry the show-points flag and the role of the entity;
    // they take them over so that the defining points are marked, and a hidden seam allowance or
    // mark stays hidden, as on an entity drawn whole.
    const uint8_t showPoints = line->m_bShowPoints;
    for (int i = 0; i < pieces.GetChildCount(); ++i) {
        CDrawObj* piece = pieces.GetChild(i);
        static_cast<CDrawLineBase*>(piece)->m_bShowPoints = showPoints;
        piece->m_nRole = obj->m_nRole;
        DrawClippedPart(piece, dc);
    }
}

void CDrawView::DrawClippedPart(CDrawObj* obj, CDC* dc) { DrawClippedPart(obj, dc, nullptr, nullptr, nullptr); }

void CDrawView::DrawClippedPart(CDrawObj* obj, CDC* dc, const CDrawCurve* knownCurve, const CDrawArc* knownArc,
                                const std::vector<float>* beziers, bool plain)
{
    if (!obj || !dc || (obj->m_dwState & (DOS_HIDDEN | DOS_NODRAW)))
        return;
    if (obj->m_dwType & DOT_LINE) {
        if (obj->m_nRole == 9 && !DisplayFlags[FlagSeamAllowance])
            return;
        // A plain line's points read as its own, as GetPointX and GetPointY answer them.
        const FloatPoint* own = plain ? obj->m_points.GetData() : nullptr;
        if ((plain ? obj->m_points.GetSize() : obj->GetPointCount()) < 2)
            return;
        const float x0 = own ? own[0].x : obj->GetPointX(0), y0 = own ? own[0].y : obj->GetPointY(0);
        const float x1 = own ? own[1].x : obj->GetPointX(1), y1 = own ? own[1].y : obj->GetPointY(1);
        CPainterDC* painter = PixelPainter(dc);
        CPoint l[2], d[2];
        bool inside = false;
        if (painter) {
            // Logical and device points found together; a segment inside the clip rectangle is
            // left as it is by clipping.
            if (m_pKeyedMap && dc == m_pKeyedDC) {
                m_pKeyedMap->Map(x0, y0, l[0], d[0]);
                m_pKeyedMap->Map(x1, y1, l[1], d[1]);
            } else {
                const CDeviceMap map(Scale, Origin, LargeExtentOffset, *dc, &m_deviceTables);
                map.Map(x0, y0, l[0], d[0]);
                map.Map(x1, y1, l[1], d[1]);
            }
            const CClipRect& c = ClipRect;
            inside = c.m_nLeft < l[0].x && l[0].x < c.m_nRight && c.m_nBottom < l[0].y && l[0].y < c.m_nTop &&
                     c.m_nLeft < l[1].x && l[1].x < c.m_nRight && c.m_nBottom < l[1].y && l[1].y < c.m_nTop;
        }
        if (!inside) {
            FloatPoint p[2] = {{x0, y0}, {x1, y1}};
            ModelToLogical(p, 2, l);
        }
        if (inside || ClipRect.ClipSegment(&l[0], &l[1])) {
            // Straight into the pixels where the context takes them, as LineTo would set them; a
            // line within one pixel is that pixel (a segment leaves its last pixel out).
            // DrawPixels declines exactly where the context cannot take pixels, before setting any.
            if (painter && !inside) {
                d[0] = l[0];
                d[1] = l[1];
                painter->LPtoDP(d, 2);
            }
            if (painter && painter->DrawPixels(d, d[0] == d[1] ? 1 : 2)) {
                dc->MoveTo(l[1]);
            } else {
                dc->MoveTo(l[0]);
                dc->LineTo(l[1]);
            }
        }
    } else if (obj->m_dwType & DOT_CURVE) {
        // By the Bézier form of each segment; the parallel form in offset mode by 21 sampled
        // points per segment.
        const CDrawCurve* curve = knownCurve ? knownCurve : dynamic_cast<const CDrawCurve*>(obj);
        if (!curve || !(obj->m_dwState & DOS_VALID))
            return;
        if (curve->m_bOffsetMode) {
            const CDrawCurve::ChordSumScope sums(*curve);
            FloatPoint samples[21];
            for (int i = curve->GetSegmentCount() - 1; i >= 0; --i) {
                int n = 20;
                curve->SampleSegment(i, samples, &n);
                DrawModelPolyline(dc, samples, n + 1);
            }
        } else {
            const int segments = curve->GetSegmentCount();
            const bool found = beziers && beziers->size() == static_cast<size_t>(segments) * 8;
            for (int i = DrawCurvePixels(dc, curve, found ? beziers : nullptr) ? segments : 0; i < segments; ++i) {
                float own[8];
                const float* b = found ? beziers->data() + static_cast<size_t>(i) * 8 : own;
                if (!found && !curve->GetSegmentBezier(i, own))
                    continue;
                const FloatPoint control[4] = {{b[0], b[1]}, {b[2], b[3]}, {b[4], b[5]}, {b[6], b[7]}};
                DrawModelBezier(dc, control, obj);
            }
        }
    } else if (obj->m_dwType & DOT_ARC) {
        const CDrawArc* arc = DrawableArc(obj, DisplayFlags[FlagMarks], knownArc);
        if (!arc)
            return;
        const FloatPoint c = *arc->GetCenterPoint();
        const float r = arc->m_fRadius;
        if (arc->IsFullCircle()) {
            DrawModelCircle(dc, c, r, obj);
        } else {
            // The window system's arc runs counter-clockwise: a clockwise arc from point 2 to
            // point 0.
            // An arc of that very class reads its own points, as its GetPointX and GetPointY
            // answer them for an arc that is not a full circle.
            const FloatPoint* own = plain ? arc->m_points.GetData() : nullptr;
            const FloatPoint p0 = own ? own[0] : FloatPoint{arc->GetPointX(0), arc->GetPointY(0)};
            const FloatPoint p2 = own ? own[2] : FloatPoint{arc->GetPointX(2), arc->GetPointY(2)};
            const bool counterClockwise = arc->m_nDirection == 1;
            const FloatRect square{c.x - r, c.y + r, c.x + r, c.y - r};
            const FloatPoint start = counterClockwise ? p0 : p2, end = counterClockwise ? p2 : p0;
            if (!DrawArcPixels(dc, arc, square, start, end))
                DrawModelArc(dc, square, start, end, obj);
        }
    } else {
        return;
    }
    if ((obj->m_dwType & DOT_LINEBASE) && static_cast<const CDrawLineBase*>(obj)->m_bShowPoints == 1)
        DrawShownPoints(obj, dc);
}

void CDrawView::ScreenKey(const CDC* dc, uint32_t key[kScreenKeySize]) const
{
    const CPoint window = dc->GetWindowOrg();
    const uint32_t words[kScreenWords] = {static_cast<uint32_t>(dc->GetMapMode()),
                                          static_cast<uint32_t>(window.x),
                                          static_cast<uint32_t>(window.y),
                                          static_cast<uint32_t>(dc->GetResolutionX()),
                                          static_cast<uint32_t>(dc->GetResolutionY()),
                                          Bits(Scale),
                                          static_cast<uint32_t>(Origin.x),
                                          static_cast<uint32_t>(Origin.y),
                                          static_cast<uint32_t>(LargeExtentOffset.x),
                                          static_cast<uint32_t>(LargeExtentOffset.y)};
    // Every curve and arc keeps the key, so it keeps a number for it instead: one for each
    // different key, for the last few keys met, the one met last looked at first. A key met
    // again after it was forgotten takes a new number (and what was kept for it is found again).
    struct Known {
        uint32_t words[kScreenWords];
        uint64_t number;
    };
    // Numbers are never given twice in the process, whatever thread paints.
    static std::atomic<uint64_t> last{0};
    thread_local std::vector<Known> known;
    size_t at = 0;
    while (at < known.size() && std::memcmp(known[at].words, words, sizeof words) != 0)
        ++at;
    if (at == known.size()) {
        if (known.size() >= 16)
            known.pop_back();
        Known added;
        std::memcpy(added.words, words, sizeof words);
        added.number = ++last;
        known.insert(known.begin(), added);
        at = 0;
    } else if (at > 0) {
        std::rotate(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(at),
                    known.begin() + static_cast<std::ptrdiff_t>(at) + 1);
        at = 0;
    }
    key[0] = static_cast<uint32_t>(known[0].number);
    key[1] = static_cast<uint32_t>(known[0].number >> 32);
}

CPainterDC* CDrawView::PixelPainter(CDC* dc) const
{
    // On the window outside a repaint the curve calls draw, so the context sees what they touch.
    if (dc && m_windowDC && dc == static_cast<CDC*>(m_windowDC.get()))
        return nullptr;
    return dc && dc == m_pClipDC ? m_pClipPainter : dynamic_cast<CPainterDC*>(dc);
}

bool CDrawView::DrawCurvePixels(CDC* dc, const CDrawCurve* curve, const std::vector<float>* beziers)
{
    CPainterDC* painter = PixelPainter(dc);
    const int segments = curve->GetSegmentCount();
    if (!painter || segments < 1)
        return false;
    if (!beziers) {
        m_screenBeziers.resize(static_cast<size_t>(segments) * 8);
        if (!curve->GetSegmentBeziers(m_screenBeziers.data()))
            return false;
        beziers = &m_screenBeziers;
    }
    uint32_t key[kScreenKeySize];
    MemberScreenKey(dc, key);
    CScreenPolyline& kept = curve->m_screen;
    const CPoint at = dc->GetViewportOrg();
    // Pixels kept go straight to DrawPixels, which declines where CanDrawPixels would.
    if (!CMemberPixels::KeptFrom(kept, key, kScreenKeySize, beziers->data(), beziers->size(), at)) {
        if (!painter->CanDrawPixels())
            return false;
        kept.pixels.clear();
        kept.move.Clear();
        // The segments' control points as DrawModelBezier converts them, to logical units (for the
        // range of the curve calls) and the device (for the pixels) together.
        std::optional<CDeviceMap> own;
        const CDeviceMap& map = MemberDeviceMap(*dc, own);
        const size_t count = static_cast<size_t>(segments) * 3 + 1;
        // Only grown: every point the mapping reads it sets first.
        std::vector<CPoint>& control = m_screenScratch;
        if (control.size() < 2 * count)
            control.resize(2 * count);
        CPoint* const logical = control.data();
        CPoint* const device = logical + count;
        if (!CMemberPixels::MapCurve(map, beziers->data(), segments, m_bMembersInside, logical, device))
            return false;
        CPainterDC::BezierDevicePixels(device, static_cast<int>(count), &kept.pixels, &kept.move);
        if (kept.pixels.empty())
            return false;
        kept.at = at;
        CMemberPixels::Keep(kept, key, kScreenKeySize, beziers->data(), beziers->size());
        return painter->DrawCheckedPixels(kept.pixels.data(), static_cast<int>(kept.pixels.size()), &kept.move);
    }
    return painter->DrawPixels(kept.pixels.data(), static_cast<int>(kept.pixels.size()), &kept.move);
}

bool CDrawView::DrawArcPixels(CDC* dc, const CDrawArc* arc, const FloatRect& square, FloatPoint start, FloatPoint end)
{
    CPainterDC* painter = PixelPainter(dc);
    if (!painter)
        return false;
    const float geometry[8] = {square.left, square.top, square.right, square.bottom, start.x, start.y, end.x, end.y};
    uint32_t key[kScreenKeySize];
    MemberScreenKey(dc, key);
    CScreenPolyline& kept = arc->m_screen;
    const CPoint at = dc->GetViewportOrg();
    if (!CMemberPixels::KeptFrom(kept, key, kScreenKeySize, geometry, 8, at)) {
        if (!painter->CanDrawPixels())
            return false;
        kept.pixels.clear();
        // The arc as DrawModelArc draws it, within the range of the window system's arc.
        std::optional<CDeviceMap> own;
        CPoint d[4];
        if (!CMemberPixels::MapArc(MemberDeviceMap(*dc, own), geometry, m_bMembersInside, d) ||
            !CPainterDC::ArcDevicePixels(d, &kept.pixels, &kept.move) || kept.pixels.empty())
            return false;
        kept.at = at;
        CMemberPixels::Keep(kept, key, kScreenKeySize, geometry, 8);
        return painter->DrawCheckedPixels(kept.pixels.data(), static_cast<int>(kept.pixels.size()), &kept.move);
    }
    return painter->DrawPixels(kept.pixels.data(), static_cast<int>(kept.pixels.size()), &kept.move);
}

// The defining points of an entity that a tool shows: small green circles in client pixels on
// the view itself.
void CDrawView::DrawShownPoints(const CDrawObj* obj, CDC*)
{
    CDC* dc = GetDC();
    dc->SetROP2(R2_COPYPEN);
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    dc->SelectObject(&green);
    dc->SelectObject(&HollowBrush);
    dc->SetMapMode(MM_TEXT);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    for (int i = 0; i < obj->GetPointCount(); ++i) {
        FloatPoint p{obj->GetPointX(i), obj->GetPointY(i)};
        CPoint c;
        ModelToClient(&p, 1, &c);
        if (c.x > -32767 && c.x < 32767 && c.y > -32767 && c.y < 32767)
            dc->Ellipse(c.x - 1, c.y - 1, c.x + 1, c.y + 1);
    }
    ReleaseDC(dc);
}

// ---- Region fill ----

std::vector<CPoint> CDrawView::ClipOutlineToWindow(const std::vector<CPoint>& outline) const
{
    std::vector<CPoint> polygon;
    const size_t n = outline.size();
    if (n < 2)
        return polygon;

    // Nothing is painted unless some edge of the outline reaches into the window, even for an
    // outline that encloses the whole window.
    const CClipRect window = CClipRect::Window16();
    // An outline strictly inside: every edge whose ends differ reaches in, and the clipping
    // below keeps every point, so the polygon is the outline without its repeated points.
    const bool strictlyInside = std::all_of(outline.begin(), outline.end(), [&](CPoint p) {
        return p.x > window.m_nLeft && p.x < window.m_nRight && p.y > window.m_nBottom && p.y < window.m_nTop;
    });
    if (strictlyInside) {
        polygon.reserve(n);
        for (size_t i = 0; i < n; ++i)
            if (polygon.empty() || !(polygon.back() == outline[i]))
                polygon.push_back(outline[i]);
        if (polygon.size() < 3)
            polygon.clear();
        return polygon;
    }
    bool reaches = false;
    for (size_t i = 0; i < n && !reaches; ++i) {
        CPoint a = outline[i];
        CPoint b = outline[(i + 1) % n];
        reaches = !(a == b) && window.ClipSegment(&a, &b);
    }
    if (!reaches)
        return polygon;

    // The outline clipped to the window one edge at a time: a run of the outline outside an
    // edge is replaced by the stretch of the edge between the points where it left and came
    // back. That keeps every point of the window inside or outside the region as it was (the
    // replaced runs only enclose area beyond the edge), and it puts the window's corners in
    // wherever the region covers them, in order along the border.
    for (size_t i = 0; i < n; ++i)
        if (polygon.empty() || !(polygon.back() == outline[i]))
            polygon.push_back(outline[i]);
    const int edges[4] = {CClipRect::EdgeLeft, CClipRect::EdgeRight, CClipRect::EdgeBottom, CClipRect::EdgeTop};
    for (int edge : edges) {
        auto inside = [&](CPoint p) {
            switch (edge) {
            case CClipRect::EdgeLeft: return p.x >= window.m_nLeft;
            case CClipRect::EdgeRight: return p.x <= window.m_nRight;
            case CClipRect::EdgeBottom: return p.y >= window.m_nBottom;
            default: return p.y <= window.m_nTop;
            }
        };
        std::vector<CPoint> out;
        const size_t m = polygon.size();
        for (size_t i = 0; i < m; ++i) {
            const CPoint cur = polygon[i];
            const CPoint prev = polygon[(i + m - 1) % m];
            CPoint cut;
            if (inside(cur)) {
                if (!inside(prev)) {
                    window.CutAtEdge(&cut, cur, prev, edge);
                    out.push_back(cut);
                }
                out.push_back(cur);
            } else if (inside(prev)) {
                window.CutAtEdge(&cut, prev, cur, edge);
                out.push_back(cut);
            }
        }
        polygon.swap(out);
        if (polygon.empty())
            break;
    }
    if (polygon.size() < 3)
        polygon.clear();
    return polygon;
}

namespace {

// The brush, background mode and colour a region's hatch is painted with, selected for the
// while. On the screen the gaps between the hatch lines are the view's background, as if the
// hatch were laid on it; a printed page keeps the device context's own (its paper's white).
class HatchLook {
public:
    HatchLook(CDC* dc, int hatch, COLORREF colour, COLORREF background)
        : m_dc(dc), m_brush(hatch, colour), m_oldBrush(dc->SelectObject(&m_brush)), m_oldMode(dc->SetBkMode(OPAQUE)),
          m_screen(!dc->IsPrinting()), m_oldBackground(m_screen ? dc->SetBkColor(background) : 0)
    {
    }
    ~HatchLook()
    {
        if (m_screen)
            m_dc->SetBkColor(m_oldBackground);
        m_dc->SetBkMode(m_oldMode);
        m_dc->SelectObject(m_oldBrush);
    }
    HatchLook(const HatchLook&) = delete;
    HatchLook& operator=(const HatchLook&) = delete;

private:
    CDC* m_dc;
    CBrush m_brush;
    CBrush* m_oldBrush;
    int m_oldMode;
    bool m_screen;
    COLORREF m_oldBackground;
};

} // namespace

void CDrawView::FillClippedOutline(CDC* dc, const std::vector<CPoint>& outline, int hatch, COLORREF colour,
                                   CRegionRaster* kept)
{
    if (!dc)
        return;
    const std::vector<CPoint> polygon = ClipOutlineToWindow(outline);
    if (polygon.empty())
        return;
    const int count = static_cast<int>(polygon.size());
    CPainterDC* const painter = kept ? PixelPainter(dc) : nullptr;
    if (painter) {
        // The region the painter fills is the one PaintRgn would, made of the same points.
        if (!CRgn::CanCreatePolygonRgn(polygon.data(), count, ALTERNATE))
            return;
        HatchLook look(dc, hatch, colour, BackgroundColor);
        painter->PaintPolygonRegion(polygon.data(), count, ALTERNATE, kept);
        return;
    }
    CRgn region;
    if (!region.CreatePolygonRgn(polygon.data(), count, ALTERNATE))
        return;
    HatchLook look(dc, hatch, colour, BackgroundColor);
    dc->PaintRgn(&region);
}

void CDrawView::DrawFilledRegion(CDC* dc, const CDrawObj* obj)
{
    if (!dc || !obj || !(obj->m_dwType & DOT_MARKREGION))
        return;
    const CDrawMarkRegion* region = dynamic_cast<const CDrawMarkRegion*>(obj);
    if (!region)
        return;
    const COLORREF colour = (region->m_dwState & DOS_SELECTED) ? RGB(255, 0, 0) : region->m_crHatchColor;
    CRegionRaster* kept = nullptr;
    if (PixelPainter(dc)) {
        // What the region's outline on the device is found from, its viewport origin aside: the
        // context's mapping and the view's transform, then the region's points.
        kept = &region->m_screen;
        uint32_t screen[kScreenKeySize];
        MemberScreenKey(dc, screen);
        const int points = region->m_points.GetSize();
        static_assert(sizeof(FloatPoint) == 2 * sizeof(uint32_t), "points are pairs of words");
        const size_t words = kScreenKeySize + 1 + static_cast<size_t>(points) * 2;
        const bool same = kept->from.size() == words && std::equal(screen, screen + kScreenKeySize, kept->from.begin()) &&
                          kept->from[kScreenKeySize] == static_cast<uint32_t>(points) &&
                          (points == 0 || std::memcmp(kept->from.data() + kScreenKeySize + 1, region->m_points.GetData(),
                                                      static_cast<size_t>(points) * sizeof(FloatPoint)) == 0);
        if (same) {
            HatchLook look(dc, region->m_nHatchStyle, colour, BackgroundColor);
            if (PixelPainter(dc)->PaintKeptRegion(*kept))
                return;
        } else {
            kept->Forget();
            kept->from.resize(words);
            std::copy(screen, screen + kScreenKeySize, kept->from.begin());
            kept->from[kScreenKeySize] = static_cast<uint32_t>(points);
            if (points > 0)
                std::memcpy(kept->from.data() + kScreenKeySize + 1, region->m_points.GetData(),
                            static_cast<size_t>(points) * sizeof(FloatPoint));
        }
    }
    const int n = region->GetPointCount();
    const FloatPoint* const points = region->m_points.GetData();
    std::vector<FloatPoint> model(points, points + n);
    std::vector<CPoint> outline(static_cast<size_t>(n));
    ModelToLogical(model.data(), n, outline.data());
    FillClippedOutline(dc, outline, region->m_nHatchStyle, colour, kept);
}
