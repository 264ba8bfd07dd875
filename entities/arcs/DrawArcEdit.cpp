// CDrawArc: cutting an arc or circle into pieces (split, trim, the side of a cutting line) and
// changing its shape in place (extend to a wall, move its ends, merge a continuation, parallel
// offset).
//
// New pieces are new arcs about the same centre with the same radius, made from a lower to a
// higher angle, so they run counter-clockwise unless said otherwise. An edit in place that
// cannot give a sound arc (its points would fall in line, a radius would vanish) answers false
// and leaves the arc as it was.
#include "arcs/DrawArc.h"

#include "arcs/ArcHelpers.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Cut angles in ascending order (equal angles keep their order).
void SortAscending(std::vector<float>& angles)
{
    std::stable_sort(angles.begin(), angles.end());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Splitting and trimming

bool CDrawArc::SplitAtPoints(const CPointList* pts, CDrawComposite* out) const
{
    if (pts == nullptr || out == nullptr || !IsDefined())
        return false;
    const float cx = m_pCenter->x, cy = m_pCenter->y;

    // The cut angles on the sweep, without repeats: a point within 1.0 of the previous one
    // stands for it, with its own angle.
    CPointList onArc;
    std::vector<float> cuts;
    for (int i = 0; i < pts->GetSize(); ++i) {
        const FloatPoint p = (*pts)[i];
        if (!IsFinite(p.x, p.y) || !(std::fabs(std::hypot(static_cast<double>(p.x) - cx, static_cast<double>(p.y) - cy) -
                                                m_fRadius) < 1.0))
            continue;
        bool inSweep;
        const float theta = SweepAngle(p.x, p.y, &inSweep);
        if (!inSweep && !IsFullCircle())
            continue;
        const FloatPoint q = PointAt(theta);
        if (onArc.AddPointIfApart(q.x, q.y, 1.0f) >= 0)
            cuts.push_back(theta);
        else
            cuts.back() = theta;
    }
    if (cuts.empty())
        return false;
    SortAscending(cuts);

    std::vector<std::unique_ptr<CDrawArc>> pieces;
    auto addPiece = [&](float a0, float a1) { pieces.push_back(std::make_unique<CDrawArc>(cx, cy, m_fRadius, a0, a1)); };
    float a;
    if (IsFullCircle()) {
        // Round the whole turn: from the last cut, a turn back, through every cut to it again.
        a = cuts.back() - kTwoPi;
        // Rounding must not leave a single cut's piece short of the whole turn it stands for:
        // step a down by its last bits (always down, whatever its size; a few steps at most).
        for (int i = 0; i < kMaxTurns && cuts.back() - a < kTwoPi; ++i)
            a = std::nextafter(a, -std::numeric_limits<float>::infinity());
    } else {
        a = m_fStartAngle;
    }
    for (const float theta : cuts) {
        if (theta - a > kSlack) {
            addPiece(a, theta);
            a = theta;
        }
    }
    if (!IsFullCircle() && m_fEndAngle - a >= kSlack)
        addPiece(a, m_fEndAngle);

    for (std::unique_ptr<CDrawArc>& piece : pieces) {
        piece->m_nIndex = m_nIndex;
        piece->m_bLinked = m_bLinked;
        piece->m_linkIds = m_linkIds;
    }
    // A clockwise arc's pieces run as it does, from its point 0 to its point 2.
    if (!IsFullCircle() && m_nDirection == -1) {
        std::reverse(pieces.begin(), pieces.end());
        for (std::unique_ptr<CDrawArc>& piece : pieces)
            piece->ReversePoints();
    }
    for (std::unique_ptr<CDrawArc>& piece : pieces)
        out->AddChild(piece.release());
    return true;
}

bool CDrawArc::Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const
{
    if (cuts == nullptr || out == nullptr || cuts->IsEmpty() || !IsDefined() || !IsHitAt(pickX, pickY, 1.0f))
        return false;
    bool inSweep;
    const float theta = SweepAngle(pickX, pickY, &inSweep);

    CPointList onArc;
    for (int i = 0; i < cuts->GetSize(); ++i) {
        const FloatPoint p = (*cuts)[i];
        if (IsFinite(p.x, p.y) && IsHitAt(p.x, p.y, 1.0f))
            onArc.AddPointIfApart(p.x, p.y, 1.0f);
    }
    if (onArc.IsEmpty())
        return false;

    const float cx = m_pCenter->x, cy = m_pCenter->y;
    std::vector<float> a;
    if (!IsFullCircle()) {
        // Cuts at the ends cut nothing off.
        for (int i = 0; i < onArc.GetSize(); ++i) {
            const float phi = SweepAngle(onArc[i].x, onArc[i].y, &inSweep);
            if (m_fStartAngle + kSlack <= phi && phi + kSlack <= m_fEndAngle)
                a.push_back(phi);
        }
        if (a.empty())
            return false;
        SortAscending(a);
        const size_t last = a.size() - 1;
        if (theta < a[0]) {
            out->AddChild(new CDrawArc(cx, cy, m_fRadius, a[0], m_fEndAngle));
        } else if (theta >= a[last]) {
            // A pick exactly on the last cut counts as lying after it.
            out->AddChild(new CDrawArc(cx, cy, m_fRadius, m_fStartAngle, a[last]));
        } else {
            size_t i = 1;
            while (!(theta < a[i]))
                ++i;
            out->AddChild(new CDrawArc(cx, cy, m_fRadius, m_fStartAngle, a[i - 1]));
            out->AddChild(new CDrawArc(cx, cy, m_fRadius, a[i], m_fEndAngle));
        }
        return true;
    }

    // A full circle: the stretch between the two cuts around the pick goes, the rest of the turn
    // remains. One cut alone bounds no stretch.
    for (int i = 0; i < onArc.GetSize(); ++i) {
        float phi = AngleOf(onArc[i].x, onArc[i].y);
        phi = TurnWhile(phi, kTwoPi, [&](float v) { return v < m_fStartAngle; });
        phi = TurnWhile(phi, -kTwoPi, [&](float v) { return v > m_fEndAngle; });
        a.push_back(phi);
    }
    SortAscending(a);
    if (a.size() < 2)
        return false;
    const size_t last = a.size() - 1;
    if (theta < a[0] || theta >= a[last]) {
        out->AddChild(new CDrawArc(cx, cy, m_fRadius, a[0], a[last]));
    } else {
        size_t i = 1;
        while (!(theta < a[i]))
            ++i;
        const float to = TurnWhile(a[i - 1], kTwoPi, [&](float v) { return v <= a[i]; });
        out->AddChild(new CDrawArc(cx, cy, m_fRadius, a[i], to));
    }
    return true;
}

bool CDrawArc::KeepSideOf(const CDrawLine* cutter, CDrawComposite* out, int side) const
{
    if (cutter == nullptr || out == nullptr || !IsDefined())
        return false;
    CPointList crossings;
    GetIntersections(cutter, &crossings, 0);
    const int n = crossings.GetSize();

    // A circle that the cutter only touches lies wholly on one side, as one it misses.
    if (n == 0 || (IsFullCircle() && n != 2)) {
        if (cutter->GetSideOf(this) != side)
            return false;
        out->AddChild(new CDrawArc(*this));
        return true;
    }

    if (n == 2 && IsFullCircle()) {
        // The half on the asked side, through the point halfway round.
        const FloatPoint p1 = crossings[0], p2 = crossings[1];
        const double middle = (static_cast<double>(AngleOf(p1.x, p1.y)) + AngleOf(p2.x, p2.y)) / 2.0;
        FloatPoint m = PointAt(middle);
        if (cutter->GetSideOfPoint(m.x, m.y) != side)
            m = PointAt(middle + kPi);
        out->AddChild(new CDrawArc(p1.x, p1.y, m.x, m.y, p2.x, p2.y));
        return true;
    }

    if (n == 2) {
        // Cut at both crossings; the pieces on the other side go.
        CDrawComposite pieces;
        SplitAtPoints(&crossings, &pieces);
        bool added = false;
        for (int i = 0; i < pieces.GetChildCount(); ++i) {
            CDrawObj* piece = pieces.GetChild(i);
            if (cutter->GetSideOf(piece) != side)
                continue;
            pieces.SetChild(i, nullptr);
            out->AddChild(piece);
            added = true;
        }
        return added;
    }

    // One crossing: the arc from it toward the end on the asked side.
    const FloatPoint p = crossings[0];
    float thetaP = AngleOf(p.x, p.y);
    if (thetaP < m_fStartAngle)
        thetaP += kTwoPi;
    else if (thetaP > m_fEndAngle)
        thetaP -= kTwoPi;
    FloatPoint m = PointAt((static_cast<double>(thetaP) + m_fEndAngle) / 2.0);
    FloatPoint e;
    if (cutter->GetSideOfPoint(m.x, m.y) == side) {
        e = EndPointAtAngle(true);
    } else {
        m = PointAt((static_cast<double>(thetaP) + m_fStartAngle) / 2.0);
        e = EndPointAtAngle(false);
    }
    if (!(PointDistance(m, e) > 1.0))
        return false;
    out->AddChild(new CDrawArc(p.x, p.y, m.x, m.y, e.x, e.y));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reshaping in place

bool CDrawArc::ExtendToBoundary(const CDrawObj* boundary, float pickX, float pickY)
{
    if (boundary == nullptr || !IsDefined() || IsFullCircle() || !IsFinite(pickX, pickY))
        return false;
    CPointList crossings;
    if (!GetIntersections(boundary, &crossings, 1) || crossings.IsEmpty())
        return false;

    // The pick chooses the end: the one at the start angle when it lies in the lower half of the
    // sweep, else the one at the end angle.
    float pick = AngleOf(pickX, pickY);
    pick = TurnWhile(pick, kTwoPi, [&](float v) { return v + kSlack < m_fStartAngle; });
    pick = TurnWhile(pick, -kTwoPi, [&](float v) { return v > m_fEndAngle + kSlack; });
    if (pick + kSlack < m_fStartAngle)
        return false;
    const bool atStart = 2.0f * pick < m_fStartAngle + m_fEndAngle;
    const int moving = atStart == (m_nDirection == 1) ? 0 : 2;

    FloatPoint target{};
    bool found = false;
    if (crossings.GetSize() == 1) {
        // A single crossing (a wall touching the circle) already on the arc extends nothing.
        target = crossings[0];
        found = !IsHitAt(target.x, target.y, 1.0f);
    } else {
        // The nearest crossing beyond the chosen end.
        float best = 0.0f;
        for (int i = 0; i < crossings.GetSize(); ++i) {
            float phi = AngleOf(crossings[i].x, crossings[i].y);
            bool candidate;
            if (atStart) {
                phi = TurnWhile(phi, kTwoPi, [&](float v) { return v + kSlack < m_fStartAngle; });
                phi = TurnWhile(phi, -kTwoPi, [&](float v) { return v > m_fEndAngle + kSlack; });
                candidate = phi + kSlack <= m_fStartAngle && (!found || phi > best);
            } else {
                phi = TurnWhile(phi, -kTwoPi, [&](float v) { return v > m_fEndAngle + kSlack; });
                phi = TurnWhile(phi, kTwoPi, [&](float v) { return v + kSlack < m_fStartAngle; });
                candidate = phi > m_fEndAngle + kSlack && (!found || phi < best);
            }
            if (candidate) {
                best = phi;
                target = PointAt(phi);
                found = true;
            }
        }
    }
    if (!found)
        return false;
    // The point setter fits the arc through its three points again: the circle stays and the
    // angles follow the moved end.
    const Geometry before = TakeGeometry();
    if (!SetPoint(moving, target.x, target.y)) {
        RestoreGeometry(before);
        return false;
    }
    return true;
}

bool CDrawArc::SetEndPoint(int which, float x, float y)
{
    if (!IsDefined() || IsFullCircle() || !IsFinite(x, y))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(x - m_points[i].x) <= 1.0f && std::fabs(y - m_points[i].y) <= 1.0f)
            return false;
    }
    // The similarity about the fixed end F that carries the moving end M onto (x, y), applied to
    // point 1.
    const int fixed = which != 0 ? 0 : 2;
    const int moving = 2 - fixed;
    const FloatPoint f = m_points[fixed], mv = m_points[moving], mid = m_points[1];
    const FloatPoint target{x, y};
    const double fm = PointDistance(f, mv);
    if (fm + 1.0 == 1.0)
        return false;
    const double k = PointDistance(f, target) / fm;
    auto angleFromF = [&](FloatPoint p) { return std::atan2(static_cast<double>(p.y) - f.y, static_cast<double>(p.x) - f.x); };
    const double phi = angleFromF(mid) + angleFromF(target) - angleFromF(mv);
    const double reach = k * PointDistance(f, mid);
    FloatPoint p[3];
    p[fixed] = f;
    p[moving] = target;
    p[1] = {static_cast<float>(f.x + reach * std::cos(phi)), static_cast<float>(f.y + reach * std::sin(phi))};

    const Geometry before = TakeGeometry();
    if (!SetArcThroughPoints(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y)) {
        RestoreGeometry(before);
        return false;
    }
    return true;
}

bool CDrawArc::SetEndPoints(float x0, float y0, float x1, float y1)
{
    if (!IsDefined() || IsFullCircle() || !IsFinite(x0, y0) || !IsFinite(x1, y1))
        return false;
    const Geometry before = TakeGeometry();
    Offset(x0 - m_points[0].x, y0 - m_points[0].y);
    // The move alone may have brought point 2 onto its target.
    if (std::fabs(x1 - m_points[2].x) <= 1.0f && std::fabs(y1 - m_points[2].y) <= 1.0f)
        return true;
    if (!SetEndPoint(2, x1, y1)) {
        RestoreGeometry(before);
        return false;
    }
    return true;
}

bool CDrawArc::MergeWith(const CDrawObj* other)
{
    const CDrawArc* next = other != nullptr && (other->m_dwType & DOT_ARC) ? dynamic_cast<const CDrawArc*>(other) : nullptr;
    if (next == nullptr || next == this || !IsDefined() || IsFullCircle() || !next->IsDefined() || next->IsFullCircle())
        return false;
    // Arcs of one circle only: the same radius and centre within 1.0.
    if (std::fabs(m_fRadius - next->m_fRadius) > 1.0f || PointDistance(*m_pCenter, *next->m_pCenter) > 1.0)
        return false;
    // Opposite directions never meet in path order.
    if (next->m_nDirection != m_nDirection)
        return false;

    auto gap = [](float a, float b) {
        double g = std::fabs(static_cast<double>(a) - b);
        for (int i = 0; i < kMaxTurns && g > kPi; ++i)
            g -= kTwoPi;
        return std::fabs(g);
    };
    const double g1 = gap(m_fEndAngle, next->m_fStartAngle);
    const double g2 = gap(next->m_fEndAngle, m_fStartAngle);
    const float sweep = m_fEndAngle - m_fStartAngle;
    const float nextSweep = next->m_fEndAngle - next->m_fStartAngle;
    auto becomeCircle = [&] {
        RemoveAllPoints();
        m_fStartAngle = 0.0f;
        m_fEndAngle = kTwoPi;
        m_nDirection = 0;
        return true;
    };
    const bool continues = m_nDirection == 1 ? g1 <= kSlack : g2 <= kSlack;
    if (!continues)
        return false;
    if ((g1 <= kSlack && g2 <= kSlack) || sweep + nextSweep >= kTwoPi)
        return becomeCircle();
    // The junction becomes point 1; the other's far end becomes point 2. The sweep grows by the
    // other's, at the end angle (counter-clockwise) or at the start angle (clockwise). The moved
    // angle is the other's own, turned by whole turns to where the sum of the sweeps puts it, so
    // that it matches the point 2 taken over even when the two arcs left a small gap.
    auto nearestTurn = [](float angle, double near) {
        const double turns = std::round((near - angle) / kTwoPi);
        return static_cast<float>(angle + turns * kTwoPi);
    };
    m_points[1] = m_points[2];
    m_points[2] = next->m_points[2];
    if (m_nDirection == 1)
        m_fEndAngle = nearestTurn(next->m_fEndAngle, static_cast<double>(m_fStartAngle) + sweep + nextSweep);
    else
        m_fStartAngle = nearestTurn(next->m_fStartAngle, static_cast<double>(m_fEndAngle) - sweep - nextSweep);
    return true;
}

bool CDrawArc::OffsetParallel(float dStart, float /*dEnd*/, int /*reserved1*/, int /*reserved2*/)
{
    if (!IsDefined() || !std::isfinite(dStart))
        return false;
    // To the right of the direction of travel: outward on a counter-clockwise arc and a circle,
    // inward on a clockwise arc. A radius that would not stay above 1.0 leaves no arc.
    const float shift = !IsFullCircle() && m_nDirection == -1 ? -dStart : dStart;
    const float radius = m_fRadius + shift;
    if (!(radius > 1.0f) || !std::isfinite(radius))
        return false;
    if (IsFullCircle()) {
        m_fRadius = radius;
        return true;
    }
    const FloatPoint c = *m_pCenter;
    FloatPoint p[3];
    for (int i = 0; i < 3; ++i) {
        const double k = static_cast<double>(shift) / m_fRadius;
        p[i] = {static_cast<float>(m_points[i].x + (m_points[i].x - c.x) * k),
                static_cast<float>(m_points[i].y + (m_points[i].y - c.y) * k)};
    }
    const Geometry before = TakeGeometry();
    if (!SetArcThroughPoints(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y)) {
        RestoreGeometry(before);
        return false;
    }
    return true;
}
