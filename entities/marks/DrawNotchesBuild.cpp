// CDrawNotches: placing the notches along the element and building their shapes.
#include "marks/DrawNotches.h"

#include "Deliverable.h"
#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/LineHelpers.h"
#include "marks/MarkHelpers.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr float kHalfPi = 0.5f * kPi;
// The guide line of a notch reaches this far (2^31 mm): far enough to meet any cut edge.
constexpr float kLongRayLength = 2147483648.0f;

// Not negative, by whole turns.
float NotNegative(float a)
{
    a = NearTurns(a);
    if (!std::isfinite(a))
        return a;
    while (a < 0.0f)
        a += kTwoPi;
    return a;
}

// The opposite direction: half a turn towards zero.
float Opposite(float dir) { return dir < 0.0f ? dir + kPi : dir - kPi; }

// The point at length len from the element's start. A chain finds no point exactly at its end,
// so a length at the very end takes the element's last point.
bool PointAtLengthOrEnd(const CDrawLineBase* line, float len, float L, FloatPoint* out)
{
    CPointList points;
    if (line->PointsAtDistance(len, &points, nullptr) && !points.IsEmpty()) {
        *out = points[0];
        return true;
    }
    const int n = line->GetPointCount();
    if (n > 0 && len >= 0.0f && std::fabs(L - len) < 0.01f) {
        *out = FloatPoint{line->GetPointX(n - 1), line->GetPointY(n - 1)};
        return true;
    }
    return false;
}

CDrawLine Ray(FloatPoint from, float dir)
{
    return CDrawLine(from.x, from.y, from.x + kLongRayLength * std::cos(dir), from.y + kLongRayLength * std::sin(dir));
}

FloatPoint Start(const CDrawLine& l) { return {l.GetPointX(0), l.GetPointY(0)}; }
FloatPoint End(const CDrawLine& l)
{
    return {l.GetPointX(1), l.GetPointY(1)};
}

float Dist2(FloatPoint a, FloatPoint b)
{
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(dx * dx + dy * dy);
}

// Cuts side line s where it meets the cut edge (the hit nearest ref when there are several) and
// turns it round, so that it starts on the cut edge and runs depth towards the notch's element.
bool CutFromEdge(CDrawLine& s, const CDrawObj* cutEdge, FloatPoint ref, float depth)
{
    CPointList hits;
    s.GetIntersections(cutEdge, &hits, 0);
    if (hits.IsEmpty())
        return false;
    FloatPoint hit = hits[0];
    for (int i = 1; i < hits.GetSize(); ++i)
        if (Dist2(hits[i], ref) < Dist2(hit, ref))
            hit = hits[i];
    const FloatPoint start = Start(s);
    s.SetLine(hit.x, hit.y, start.x, start.y);
    s.SetLength(depth);
    return true;
}

} // namespace

CDrawNotches::NotchArray CDrawNotches::GetSpacingsInMm(float len) const
{
    NotchArray mm = m_afSpacing;
    if (IsRatioMode())
        for (float& v : mm) {
            if (!(v > 0.0f))
                break;
            v *= len;
        }
    return mm;
}

void CDrawNotches::UpdatePositions()
{
    if (m_afPosition[0] != 0.0f)
        return;
    m_afPosition.fill(0.0f);
    const CDrawLineBase* line = AsLine(m_pElement);
    if (line == nullptr)
        return;
    const float L = line->GetLength(nullptr, true);
    const NotchArray mm = GetSpacingsInMm(L);
    float acc = 0.0f;
    for (int i = 0; i < kMaxNotches && mm[i] > 0.0f; ++i) {
        acc += mm[i];
        if (acc <= L)
            m_afPosition[i] = IsFromEnd() ? L - acc : acc;
    }
}

void CDrawNotches::UpdateNetSpacings()
{
    const CDrawLineBase* line = AsLine(m_pElement);
    if (line == nullptr || LinkedPiece() == nullptr)
        return;
    const float L = line->GetLength(nullptr, true);
    NotchArray working = GetSpacingsInMm(L);
    const auto* chain = dynamic_cast<const CDrawComposite*>(m_pElement);
    if (!(m_pElement->m_dwType & DOT_POLY) || chain == nullptr) {
        // Nothing is sewn into an element that is not a chain: its spacings are its net ones.
        m_afNetSpacing = working;
        return;
    }
    const int n = chain->GetChildCount();
    for (int j = 0; j < n; ++j) {
        const CDrawObj* child = chain->GetChild(IsFromEnd() ? n - 1 - j : j);
        if (!IsDartOrPleatChain(child) || child->GetPointCount() < 1)
            continue;
        const int last = child->GetPointCount() - 1;
        float a = line->LengthToXY(child->GetPointX(0), child->GetPointY(0), 1);
        float b = line->LengthToXY(child->GetPointX(last), child->GetPointY(last), 1);
        if (IsFromEnd()) {
            a = L - a;
            b = L - b;
        }
        const float s = std::fmin(a, b);
        float acc = 0.0f;
        for (int i = 0; i < kMaxNotches && working[i] > 0.0f; ++i) {
            if (acc < s && s < acc + working[i]) {
                working[i] += AsLine(child)->GetLength(nullptr, true);
                break;
            }
            acc += working[i];
        }
    }
    m_afNetSpacing = working;
}

float CDrawNotches::GetMeasuredLength() const
{
    const CDrawLineBase* line = AsLine(m_pElement);
    if (line == nullptr)
        return 0.0f;
    float L = line->GetLength(nullptr, true);
    const auto* chain = dynamic_cast<const CDrawComposite*>(m_pElement);
    if (LinkedPiece() == nullptr || !(m_pElement->m_dwType & DOT_POLY) || chain == nullptr)
        return L;
    for (int j = 0; j < chain->GetChildCount(); ++j)
        if (const CDrawObj* child = chain->GetChild(j); IsDartOrPleatChain(child))
            L -= AsLine(child)->GetLength(nullptr, true);
    return L;
}

void CDrawNotches::GetNotchPoints(CFloatPointArray& out) const
{
    const CDrawLineBase* line = AsLine(m_pElement);
    if (line == nullptr)
        return;
    const float L = line->GetLength(nullptr, true);
    const NotchArray mm = GetSpacingsInMm(L);
    float acc = 0.0f;
    for (int i = 0; i < kMaxNotches && mm[i] > 0.0f; ++i) {
        acc += mm[i];
        FloatPoint p;
        if (acc <= L && PointAtLengthOrEnd(line, IsFromEnd() ? L - acc : acc, L, &p))
            out.Add(p);
    }
}

bool CDrawNotches::BuildMarks(CDrawObj* element, CDrawObj* cutEdge)
{
    if (element)
        m_pElement = element;
    else if (const CDrawPiece* piece = LinkedPiece();
             piece && piece->m_pRelations && CurrentDeliverable() != Deliverable::Velmora) {
        // The relation table names the marked element; a replace in the later builds moves only
        // the table's entry, so the link is taken from there before it is read.
        const int row = piece->FindRelation(this, PRT_NOTCH);
        if (row >= 0) {
            CDrawObj *a = nullptr, *b = nullptr;
            piece->m_pRelations->GetAt(row, &a, &b, nullptr, nullptr);
            m_pElement = a == this ? b : a;
        }
    }
    if (cutEdge)
        m_pCutEdge = cutEdge;
    // The grading program's notch group has one builder: the piece passes, splits and seam steps
    // place its notches by its own rule too, against the cut edge they keep.
    if (CurrentDeliverable() == Deliverable::Gradora)
        return BuildGradingMarks(false);
    const CDrawLineBase* line = AsLine(m_pElement);
    if (line == nullptr)
        return false;

    RemoveAllPoints();
    m_points.RemoveAll();
    m_bCutShort = false;

    const float L = line->GetLength(nullptr, true);
    const NotchArray mm = GetSpacingsInMm(L);
    UpdateNetSpacings();

    // The notch points; a notch beyond the element is left out and the later ones still tried.
    float acc = 0.0f;
    for (int i = 0; i < kMaxNotches && mm[i] > 0.0f; ++i) {
        acc += m_afNetSpacing[i] != 0.0f ? m_afNetSpacing[i] : mm[i];
        FloatPoint p;
        if (acc <= L && PointAtLengthOrEnd(line, IsFromEnd() ? L - acc : acc, L, &p))
            m_points.Add(p);
    }

    // The shapes, until a side line misses the cut edge.
    const int placed = std::min(m_points.GetSize(), kMaxNotches);
    for (int k = 0; k < placed; ++k)
        if (!BuildNotch(k, m_points[k])) {
            m_bCutShort = true;
            return false;
        }
    return true;
}

bool CDrawNotches::BuildNotch(int k, FloatPoint p)
{
    const CDrawLineBase* line = AsLine(m_pElement);
    const bool cut = m_pCutEdge != nullptr;

    // The direction: a relative angle turns the notch with its element.
    const CDrawPoint at(p.x, p.y);
    const float raw = line->GetAngle(nullptr, &at);
    const float t = IntoHalfTurns(raw);
    float& A = m_afAngle[static_cast<size_t>(k)];
    float& R = m_afRelAngle[static_cast<size_t>(k)];
    float dir = 0.0f;
    if (std::fabs(R) > 0.01f) {
        // R stays exactly as stored (dir - t would only round it again).
        A = t + R;
        dir = A;
    } else {
        dir = std::fabs(A) >= 0.01f ? A : raw - kHalfPi;
        R = dir - t;
    }
    if (cut) {
        // The direction is kept as the next load takes it again from the relative one, so that
        // a group reads back as it was written.
        A = t + R;
    } else {
        // At the element the notch always points to the same side of it.
        const float tp = NotNegative(raw), dp = NotNegative(dir);
        const float diff = tp > dp ? tp - dp : kTwoPi - (dp - tp);
        if (diff >= kPi)
            dir = Opposite(dir);
        A = dir;
    }
    return BuildShape(p, dir);
}

bool CDrawNotches::BuildShape(FloatPoint p, float dir)
{
    const bool cut = m_pCutEdge != nullptr;
    const float w = m_fWidth, half = 0.5f * m_fWidth;

    // The guide line and the two side lines beside it.
    CDrawLine guide = Ray(p, cut ? dir : dir + kPi);
    if (cut) {
        CPointList hits;
        guide.GetIntersections(m_pCutEdge, &hits, 0);
        if (hits.GetSize() != 1)
            guide = Ray(p, Opposite(dir));
    }
    CDrawLine s1, s2;
    guide.GetParallelLine(half, &s1);
    guide.GetParallelLine(-half, &s2);
    const FloatPoint start1 = Start(s1), start2 = Start(s2);
    if (cut) {
        const FloatPoint ref{start1.x, start2.y};
        if (!CutFromEdge(s1, m_pCutEdge, ref, m_fDepth) || !CutFromEdge(s2, m_pCutEdge, ref, m_fDepth))
            return false;
    } else {
        s1.SetLength(m_fDepth);
        s2.SetLength(m_fDepth);
    }
    // Both side lines start on the edge and end depth inside it; c lies between their ends.
    const FloatPoint c = Mid(End(s1), End(s2));

    auto shape = std::make_unique<CDrawComposite>();
    switch (m_nNotchType) {
    case NOTCH_U: {
        s1.SetLength(m_fDepth - half);
        s2.SetLength(m_fDepth - half);
        const FloatPoint e1 = End(s1), e2 = End(s2);
        shape->AddChild(new CDrawLine(s1));
        shape->AddChild(new CDrawArc(e1.x, e1.y, c.x, c.y, e2.x, e2.y));
        shape->AddChild(new CDrawLine(s2));
        break;
    }
    case NOTCH_V:
        s1.SetEndPoint(1, c.x, c.y);
        s2.SetEndPoint(1, c.x, c.y);
        shape->AddChild(new CDrawLine(s1));
        shape->AddChild(new CDrawLine(s2));
        break;
    case NOTCH_T: {
        const FloatPoint base = Mid(Start(s1), Start(s2));
        const FloatPoint e1 = End(s1), e2 = End(s2);
        auto bar = std::make_unique<CDrawLine>(e2.x, e2.y, e1.x, e1.y);
        auto centre = std::make_unique<CDrawLine>(base.x, base.y, c.x, c.y);
        if (cut) {
            // The side lines may end staggered along an oblique cut edge: the bar is set square
            // to the centre line at its inner end.
            const float len = std::hypot(c.x - base.x, c.y - base.y);
            if (len > 0.0f) {
                float nx = -(c.y - base.y) / len, ny = (c.x - base.x) / len;
                if (nx * (e1.x - e2.x) + ny * (e1.y - e2.y) < 0.0f) {
                    nx = -nx;
                    ny = -ny;
                }
                auto square = std::make_unique<CDrawLine>(c.x - half * nx, c.y - half * ny, c.x + half * nx,
                                                          c.y + half * ny);
                if (square->m_dwState & DOS_VALID)
                    bar = std::move(square);
            }
        }
        shape->AddChild(bar.release());
        shape->AddChild(centre.release());
        break;
    }
    case NOTCH_TADPOLE: {
        const FloatPoint base = Mid(Start(s1), Start(s2));
        auto centre = std::make_unique<CDrawLine>(base.x, base.y, c.x, c.y);
        centre->SetLength(m_fDepth - w);
        const FloatPoint inner = End(*centre);
        const FloatPoint middle = Mid(inner, c);
        const float r = 0.5f * std::hypot(c.x - inner.x, c.y - inner.y);
        shape->AddChild(centre.release());
        shape->AddChild(new CDrawArc(middle.x, middle.y, r, 0.0f, kTwoPi));
        break;
    }
    default:
        break; // a kind without a shape: the notch keeps an empty group
    }
    AddChild(shape.release());
    return true;
}

// ---------------------------------------------------------------------------------------------
// The grading program's builds

void CDrawNotches::UpdateSpacings()
{
    const CDrawLineBase* line = AsLine(m_pElement);
    if (m_afPosition[0] == 0.0f || line == nullptr)
        return;
    m_afSpacing.fill(0.0f);
    m_bRatio = 0;
    if (!IsFromEnd()) {
        for (int i = 0; i < kMaxNotches && m_afPosition[i] > 0.0f; ++i)
            m_afSpacing[i] = i == 0 ? m_afPosition[0] : std::fabs(m_afPosition[i] - m_afPosition[i - 1]);
        return;
    }
    int n = 0;
    while (n < kMaxNotches && m_afPosition[n] > 0.0f)
        ++n;
    if (n == 0)
        return;
    m_afSpacing[0] = line->GetLength(nullptr, true) - m_afPosition[0];
    for (int i = 1; i < n; ++i)
        m_afSpacing[i] = m_afPosition[i - 1] - m_afPosition[i];
}

bool CDrawNotches::BuildMarks(CDrawObj* element, CDrawObj* cutEdge, bool withCutEdge)
{
    if (element)
        m_pElement = element;
    m_pCutEdge = withCutEdge ? cutEdge : nullptr;
    return BuildGradingMarks(false);
}

bool CDrawNotches::BuildMarksOnSeam(bool withCutEdge, CDrawObj* element, CDrawObj* cutEdge)
{
    if (element)
        m_pElement = element;
    if (!withCutEdge)
        m_pCutEdge = nullptr;
    else if (cutEdge)
        m_pCutEdge = cutEdge;
    return BuildGradingMarks(true);
}

bool CDrawNotches::BuildGradingMarks(bool onSeam)
{
    // On the seam the positions place the notches while the first is positive, and every notch
    // stands square to its element.
    const bool fromPositions = onSeam && m_afPosition[0] > 0.0f;
    const CDrawLineBase* line = AsLine(m_pElement);
    if (line == nullptr)
        return false;
    RemoveAllPoints();
    m_points.RemoveAll();
    m_bCutShort = false;

    // The spacings in mm are worked on a copy: the stored ones stay as they are, also in ratio
    // mode on an element of no length.
    const float L = line->GetLength(nullptr, true);
    if (fromPositions) {
        for (int i = 0; i < kMaxNotches && m_afPosition[i] > 0.0f; ++i) {
            FloatPoint p;
            if (m_afPosition[i] <= L && PointAtLengthOrEnd(line, m_afPosition[i], L, &p))
                m_points.Add(p);
        }
    } else {
        const NotchArray mm = GetSpacingsInMm(L);
        float acc = 0.0f;
        for (int i = 0; i < kMaxNotches && mm[i] > 0.0f; ++i) {
            acc += mm[i];
            FloatPoint p;
            if (acc <= L && PointAtLengthOrEnd(line, IsFromEnd() ? L - acc : acc, L, &p))
                m_points.Add(p);
        }
    }
    const int placed = std::min(m_points.GetSize(), kMaxNotches);
    for (int k = 0; k < placed; ++k) {
        const FloatPoint p = m_points[k];
        const CDrawPoint at(p.x, p.y);
        const float stored = m_afAngle[static_cast<size_t>(k)];
        const float dir = !onSeam && std::fabs(stored) >= 0.01f ? stored : line->GetAngle(nullptr, &at) - kHalfPi;
        if (!BuildShape(p, dir)) {
            m_bCutShort = true;
            return false;
        }
    }
    return true;
}
