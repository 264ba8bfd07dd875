// The chain: construction, joints, adding elements, the closed test, searches by position,
// dragging an end, selection and the other own operations.
#include "chains/DrawPoly.h"

#include "MessageBox.h"
#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/LineHelpers.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// Two points meet when they differ by at most 1.0 in x and in y.
bool Meet(float x0, float y0, float x1, float y1)
{
    return std::fabs(x0 - x1) <= 1.0f && std::fabs(y0 - y1) <= 1.0f;
}

// Below this distance a pivot and a point coincide: no turn or scale is defined about it.
constexpr float kSamePoint = 1e-4f;

float Angle(FloatPoint from, FloatPoint to)
{
    return static_cast<float>(std::atan2(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x));
}

bool IsStretchable(const CDrawObj* e)
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(e);
    return line != nullptr && line->m_bStretchable == 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CDrawPoly::CDrawPoly()
{
    m_dwType |= DOT_POLY;
}

CDrawPoly::CDrawPoly(const CDrawPoly& src) = default;

CDrawPoly::CDrawPoly(CFile* file) : CDrawComposite(file)
{
}

CDrawPoly::~CDrawPoly() = default;

// ---------------------------------------------------------------------------------------------
// Joints

bool CDrawPoly::FindJoint(int i, int* element, int* point) const
{
    if (i < 0)
        return false;
    const int n = GetChildCount();
    int end = 0; // joint index of the current element's last point
    bool first = true;
    for (int k = 0; k < n; ++k) {
        const CDrawObj* e = GetChild(k);
        if (e == nullptr)
            continue;
        const int c = e->GetPointCount();
        if (c < 1)
            continue;
        const int start = first ? 0 : end;
        first = false;
        end = start + c - 1;
        if (end < i)
            continue;
        if (end == i && i > start) {
            // A shared joint is the later element's first point.
            for (int next = k + 1; next < n; ++next) {
                const CDrawObj* f = GetChild(next);
                if (f != nullptr && f->GetPointCount() >= 1) {
                    *element = next;
                    *point = 0;
                    return true;
                }
            }
        }
        *element = k;
        *point = i - start;
        return true;
    }
    return false;
}

int CDrawPoly::GetPointCount() const
{
    int count = 0;
    bool any = false;
    for (const CDrawObj* e : m_children) {
        if (e == nullptr)
            continue;
        const int c = e->GetPointCount();
        if (c < 1)
            continue;
        count += c - 1;
        any = true;
    }
    return any ? count + 1 : 0;
}

float CDrawPoly::GetPointX(int i) const
{
    int k, p;
    return FindJoint(i, &k, &p) ? GetChild(k)->GetPointX(p) : -FLT_MAX;
}

float CDrawPoly::GetPointY(int i) const
{
    int k, p;
    return FindJoint(i, &k, &p) ? GetChild(k)->GetPointY(p) : -FLT_MAX;
}

namespace {

// The element before k that holds points, or -1.
int PreviousElement(const ChildList& children, int k)
{
    for (int j = k - 1; j >= 0; --j)
        if (children[static_cast<size_t>(j)] != nullptr && children[static_cast<size_t>(j)]->GetPointCount() >= 1)
            return j;
    return -1;
}

} // namespace

bool CDrawPoly::SetPoint(int i, float x, float y)
{
    int k, p;
    if (!FindJoint(i, &k, &p))
        return false;
    SetPointAt(i, {k, p}, x, y);
    return true;
}

void CDrawPoly::SetPointAt(int i, std::pair<int, int> place, float x, float y)
{
    const auto [k, p] = place;
    GetChild(k)->SetPoint(p, x, y);
    if (p == 0 && i > 0) {
        // A shared joint: the earlier element's last point moves with it.
        const int prev = PreviousElement(m_children, k);
        if (prev >= 0)
            GetChild(prev)->SetPoint(GetChild(prev)->GetPointCount() - 1, x, y);
    }
}

std::vector<std::pair<int, int>> CDrawPoly::JointPlaces() const
{
    // As FindJoint: each element's points after its first, the first element's first too; the
    // joint an element ends on is the point 0 of the first element after it that has points (the
    // first joint stays with the first element).
    std::vector<std::pair<int, int>> places;
    bool placed = true; // whether the last joint is where FindJoint puts it
    const int n = GetChildCount();
    for (int k = 0; k < n; ++k) {
        const CDrawObj* e = GetChild(k);
        const int c = e != nullptr ? e->GetPointCount() : 0;
        if (c < 1)
            continue;
        if (places.empty())
            places.push_back({k, 0});
        else if (!placed)
            places.back() = {k, 0};
        placed = true;
        for (int p = 1; p < c; ++p) {
            places.push_back({k, p});
            placed = false;
        }
    }
    return places;
}

void CDrawPoly::MovePoint(int i, float dx, float dy)
{
    int k, p;
    if (!FindJoint(i, &k, &p))
        return;
    GetChild(k)->MovePoint(p, dx, dy);
    if (p == 0 && i > 0) {
        const int prev = PreviousElement(m_children, k);
        if (prev >= 0)
            GetChild(prev)->MovePoint(GetChild(prev)->GetPointCount() - 1, dx, dy);
    }
}

CDrawPoint CDrawPoly::GetPointEntity(int i) const
{
    int k, p;
    if (!FindJoint(i, &k, &p))
        return CDrawPoint(FLT_MAX, FLT_MAX);
    return GetChild(k)->GetPointEntity(p);
}

float CDrawPoly::GetEndAngle(int i) const
{
    int k, p;
    if (!FindJoint(i, &k, &p))
        return -FLT_MAX;
    const CDrawLineBase* line = dynamic_cast<const CDrawLineBase*>(GetChild(k));
    return line ? line->GetEndAngle(p) : kNoAngle;
}

// ---------------------------------------------------------------------------------------------
// Output and selection

void CDrawPoly::GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                  std::vector<int>& weights, float originX, float originY, float sx, float sy)
{
    CDrawLineBase::GetOutputPolyline(records, colours, weights, originX, originY, sx, sy);
}

void CDrawPoly::Select(bool on)
{
    CDrawObj::Select(on);
    for (CDrawObj* e : m_children)
        if (e)
            e->Select(on);
}

// ---------------------------------------------------------------------------------------------
// Adding elements

bool CDrawPoly::IsClosed() const
{
    int count = 0;
    const CDrawObj* only = nullptr;
    for (const CDrawObj* e : m_children) {
        if (e) {
            ++count;
            only = e;
        }
    }
    if (count == 0)
        return false;
    if (count == 1) {
        if (only->m_dwType & DOT_CURVE) {
            const auto* curve = dynamic_cast<const CDrawCurve*>(only);
            return curve != nullptr && curve->m_bClosed != 0;
        }
        if (only->m_dwType & DOT_ARC) {
            const auto* arc = dynamic_cast<const CDrawArc*>(only);
            return arc != nullptr && arc->IsFullCircle();
        }
        return false;
    }
    const int last = GetPointCount() - 1;
    if (last < 0)
        return false;
    return Meet(GetPointX(0), GetPointY(0), GetPointX(last), GetPointY(last));
}

int CDrawPoly::AddChild(CDrawObj* e)
{
    if (e == nullptr || IsClosed())
        return -1;
    const int joints = GetPointCount();
    const int c = e->GetPointCount();
    if (joints == 0 || c < 1) {
        m_children.push_back(e);
        return GetChildCount() - 1;
    }

    const FloatPoint S{GetPointX(0), GetPointY(0)};
    const FloatPoint E{GetPointX(joints - 1), GetPointY(joints - 1)};
    const FloatPoint s = FirstPointOf(e);
    const FloatPoint t = LastPointOf(e);
    auto append = [&](bool reverse) {
        if (reverse)
            e->ReversePoints();
        m_children.push_back(e);
        return GetChildCount() - 1;
    };
    auto prepend = [&](bool reverse) {
        if (reverse)
            e->ReversePoints();
        m_children.insert(m_children.begin(), e);
        return 0;
    };

    if (Meet(E.x, E.y, s.x, s.y))
        return append(false);
    if (Meet(E.x, E.y, t.x, t.y))
        return append(true);
    if (Meet(S.x, S.y, s.x, s.y))
        return prepend(true);
    if (Meet(S.x, S.y, t.x, t.y))
        return prepend(false);

    // Nothing meets: the nearest pair of ends, compared in whole millimetres, the earlier pairing
    // winning a tie.
    const float d[4] = {PointDist(S, s), PointDist(S, t), PointDist(E, s), PointDist(E, t)};
    float m = d[0];
    for (float v : d)
        m = std::fmin(m, v);
    const double whole = std::trunc(static_cast<double>(m));
    int pick = 0;
    for (int j = 0; j < 4; ++j) {
        if (std::trunc(static_cast<double>(d[j])) == whole) {
            pick = j;
            break;
        }
    }
    switch (pick) {
    case 0:
        return prepend(true);
    case 1:
        return prepend(false);
    case 2:
        return append(false);
    default:
        return append(true);
    }
}

int CDrawPoly::AddChildCopy(const CDrawObj* e)
{
    std::unique_ptr<CDrawObj> copy(CloneObject(e));
    if (!copy)
        return -1;
    const int index = AddChild(copy.get());
    if (index >= 0)
        copy.release();
    return index;
}

bool CDrawPoly::JoinsAnEnd(const CDrawObj* e) const
{
    const int joints = GetPointCount();
    if (joints == 0 || e->GetPointCount() == 0)
        return true;
    const FloatPoint S{GetPointX(0), GetPointY(0)};
    const FloatPoint E{GetPointX(joints - 1), GetPointY(joints - 1)};
    const FloatPoint s = FirstPointOf(e);
    const FloatPoint t = LastPointOf(e);
    if (Meet(E.x, E.y, s.x, s.y) || Meet(E.x, E.y, t.x, t.y) || Meet(S.x, S.y, s.x, s.y) || Meet(S.x, S.y, t.x, t.y))
        return true;
    ShowMessageBox("drawpoly add fail");
    return false;
}

int CDrawPoly::AddJoiningCopy(const CDrawObj* e)
{
    if (e == nullptr || !JoinsAnEnd(e))
        return -1;
    return AddChildCopy(e);
}

int CDrawPoly::AddJoiningChild(CDrawObj* e)
{
    if (e == nullptr || !JoinsAnEnd(e))
        return -1;
    return AddChild(e);
}

int CDrawPoly::AppendEntity(const CDrawObj* e, int)
{
    if (e == nullptr)
        return 0;
    if (e->m_dwType & DOT_POLY) {
        const auto* chain = dynamic_cast<const CDrawComposite*>(e);
        if (chain == nullptr)
            return 0;
        for (const CDrawObj* element : chain->GetChildren())
            if (element)
                AddChildCopy(element);
        return chain->GetChildCount();
    }
    AddChildCopy(e);
    return 1;
}

int CDrawPoly::TakeElements(CDrawObj* e, int)
{
    if (e == nullptr || e == this)
        return 0;
    if (!(e->m_dwType & DOT_POLY))
        return AddChild(e) >= 0 ? 1 : 0;
    auto* source = dynamic_cast<CDrawComposite*>(e);
    if (source == nullptr)
        return 0;
    // The elements move: those taken leave the source's list, and those this chain refuses (it
    // closed on the way) stay there, owned as before, so that nothing is left without an owner.
    const std::vector<CDrawObj*> elements = source->GetChildren();
    std::vector<CDrawObj*> refused;
    int taken = 0;
    for (CDrawObj* element : elements) {
        if (element == nullptr)
            continue;
        if (AddChild(element) >= 0)
            ++taken;
        else
            refused.push_back(element);
    }
    source->SetChildCount(0);
    for (CDrawObj* element : refused)
        source->InsertChild(source->GetChildCount(), element);
    return taken;
}

// ---------------------------------------------------------------------------------------------
// Searches by position

const CDrawLineBase* CDrawPoly::ElementAt(float* x, float* y, float tol, int* index) const
{
    for (int k = 0; k < GetChildCount(); ++k) {
        CDrawObj* e = GetChild(k);
        if (e == nullptr)
            continue;
        if (e->HitTest(x, y, tol, 0xFFFFFFFFu)) {
            if (index)
                *index = k;
            return dynamic_cast<const CDrawLineBase*>(e);
        }
    }
    return nullptr;
}

float CDrawPoly::ElementLength(int k) const
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(GetChild(k));
    return line ? line->GetLength(nullptr, true) : 0.0f;
}

float CDrawPoly::GetLengthToPoint(float x, float y, int) const
{
    return LengthAlongChildren(x, y);
}

float CDrawPoly::GetElementIndexAt(float x, float y) const
{
    const float L = GetLengthToPoint(x, y, 1);
    if (L < 0.0f)
        return -1.0f;
    const int n = GetChildCount();
    const int joints = GetPointCount();
    float A = 0.0f;
    for (int k = 0; k < n; ++k) {
        float B;
        int next = k + 1;
        while (next < n && (GetChild(next) == nullptr || GetChild(next)->GetPointCount() < 1))
            ++next;
        if (next < n)
            B = GetLengthToPoint(GetChild(next)->GetPointX(0), GetChild(next)->GetPointY(0), 1);
        else
            B = GetLengthToPoint(GetPointX(joints - 1), GetPointY(joints - 1), 1);
        if (A <= L && L <= B) {
            if (std::trunc(L - A) == 0.0f)
                return static_cast<float>(k);
            if (std::trunc(L - B) == 0.0f)
                return static_cast<float>(k + 1);
            return static_cast<float>(k) + 0.5f;
        }
        A = B;
    }
    return -1.0f;
}

void CDrawPoly::FindElementRange(float x1, float y1, float x2, float y2, int* first, int* last) const
{
    *first = *last = -1;
    auto* self = const_cast<CDrawPoly*>(this);
    if (!self->HitTest(&x1, &y1, 1.0f, 0xFFFFFFFFu) || !self->HitTest(&x2, &y2, 1.0f, 0xFFFFFFFFu))
        return;
    const int n = GetChildCount();
    auto holder = [&](float x, float y) {
        const float L = GetLengthToPoint(x, y, 1);
        for (int k = 0; k < n; ++k) {
            const CDrawObj* e = GetChild(k);
            if (e == nullptr || e->GetPointCount() < 1)
                continue;
            const FloatPoint end = LastPointOf(e);
            if (GetLengthToPoint(end.x, end.y, 1) > L)
                return k;
        }
        return n;
    };
    *first = holder(x1, y1);
    *last = holder(x2, y2);
}

void CDrawPoly::ExtractBetween(float x1, float y1, float x2, float y2, int* first, int* last, CDrawComposite* out)
{
    *first = *last = -1;
    if (!HitTest(&x1, &y1, 1.0f, 0xFFFFFFFFu) || !HitTest(&x2, &y2, 1.0f, 0xFFFFFFFFu))
        return;
    const int n = GetChildCount();
    auto nearest = [&](float x, float y) {
        int best = -1;
        float bestLength = 0.0f;
        for (int k = 0; k < n; ++k) {
            const auto* line = dynamic_cast<const CDrawLineBase*>(GetChild(k));
            if (line == nullptr)
                continue;
            const float a = line->LengthToXY(x, y, 1);
            if (a >= 0.0f && (best < 0 || a < bestLength)) {
                best = k;
                bestLength = a;
            }
        }
        return best;
    };
    const int i1 = nearest(x1, y1);
    const int i2 = nearest(x2, y2);
    if (i1 < 0 || i2 < 0)
        return;
    *first = std::min(i1, i2);
    *last = std::max(i1, i2);
    if (out == nullptr)
        return;
    // The pointers are handed over as they stand; out decides their placement.
    const std::vector<CDrawObj*> elements(m_children.begin() + *first, m_children.begin() + *last + 1);
    for (CDrawObj* e : elements)
        if (e)
            out->AddChild(e);
}

void CDrawPoly::DivideBetween(int n, CPointList* out, const CDrawPoint* a, const CDrawPoint* b) const
{
    if (n <= 1 || out == nullptr || a == nullptr || b == nullptr)
        return;
    const float La = GetLength(a, true);
    const float Lb = GetLength(b, true);
    // A point off the chain gives no stretch to divide.
    if (La < 0.0f || Lb < 0.0f)
        return;
    const float lo = std::fmin(La, Lb);
    const float hi = std::fmax(La, Lb);
    // Each point measured from the start on its own: a running sum would drift by the rounding
    // of every step.
    const double span = static_cast<double>(hi) - static_cast<double>(lo);
    for (int i = 1; i < n; ++i) {
        const double s = static_cast<double>(lo) + static_cast<double>(i) * span / static_cast<double>(n);
        PointsAtDistance(static_cast<float>(s), out, nullptr);
    }
}

float CDrawPoly::GetAngle(const CDrawObj* other, const CDrawObj* at) const
{
    if (other == nullptr && at == nullptr)
        return kNoAngle;
    for (CDrawObj* e : m_children) {
        const auto* line = dynamic_cast<const CDrawLineBase*>(e);
        if (line == nullptr)
            continue;
        const bool holds = at == nullptr ? line->Intersects(other) : e->HitTestPointObj(at, 1.0f, 0) != nullptr;
        if (holds)
            return line->GetAngle(other, at);
    }
    return kNoAngle;
}

bool CDrawPoly::GetPerpendicularAt(float x, float y, CDrawLine* out) const
{
    const CDrawLineBase* line = ElementAt(&x, &y, 1.0f, nullptr);
    return line != nullptr && line->GetPerpendicularLine(x, y, out);
}

CDrawObj* CDrawPoly::FindSameElement(const CDrawObj* e)
{
    if (e == nullptr)
        return nullptr;
    if (IsSameAs(e))
        return this;
    for (CDrawObj* element : m_children) {
        if (element == nullptr || !(element->m_dwType & DOT_POLY))
            continue;
        if (auto* nested = dynamic_cast<CDrawPoly*>(element))
            if (CDrawObj* found = nested->FindSameElement(e))
                return found;
    }
    return nullptr;
}

bool CDrawPoly::CollectLineElements(CDrawBlock* block)
{
    if (block == nullptr)
        return false;
    for (CDrawObj* element : m_children) {
        if (element == nullptr)
            continue;
        if (element->m_dwType & DOT_POLY) {
            if (auto* nested = dynamic_cast<CDrawPoly*>(element))
                nested->CollectLineElements(block);
        } else if (element->m_dwType & DOT_LINEBASE) {
            element->m_dwType &= ~static_cast<uint32_t>(DOT_PIECE);
            block->AddChild(element);
        }
    }
    return true;
}

bool CDrawPoly::IsPointObjNearBounds(const CDrawObj* pt) const
{
    if (pt == nullptr)
        return false;
    for (const CDrawObj* e : m_children)
        if (const auto* line = dynamic_cast<const CDrawLineBase*>(e); line && line->IsPointNearBounds(pt))
            return true;
    return false;
}

bool CDrawPoly::TrimEachAtPointObj(const CDrawObj* pt, const CPointList* cuts, CDrawComposite* out) const
{
    if (pt == nullptr)
        return false;
    bool any = false;
    for (const CDrawObj* e : m_children)
        if (const auto* line = dynamic_cast<const CDrawLineBase*>(e); line && line->TrimAtPoint(pt, cuts, out))
            any = true;
    return any;
}

// ---------------------------------------------------------------------------------------------
// Dragging an end
//
// The fixed end F stays; the elements from the dragged end up to the first stretchable one (seen
// from the fixed end) follow the similarity about the joint P where the stretchable stretch
// begins, which carries the dragged end onto the target; the rigid elements beyond it are only
// turned about F. With straight, stretchable elements this maps the whole chain by the turn and
// scale about F that carries the dragged end onto the target.

bool CDrawPoly::SetEndPoint(int which, float x, float y)
{
    std::vector<CDrawObj*> el;
    for (CDrawObj* e : m_children)
        if (e != nullptr && e->GetPointCount() >= 1)
            el.push_back(e);
    const int n = static_cast<int>(el.size());
    if (n == 1) {
        CDrawLineBase* line = AsLine(el[0]);
        return line != nullptr && line->SetEndPoint(which, x, y);
    }
    if (n == 0 || m_bStretchable == 0)
        return false;

    const FloatPoint T0{x, y};
    const int joints = GetPointCount();
    bool answer = false;

    // A rigid element joined at `join` turns with the similarity about P that carries `from`
    // onto `join`.
    auto turnRigid = [](CDrawObj* e, FloatPoint P, FloatPoint from, FloatPoint join) {
        if (PointDist(P, from) < kSamePoint || PointDist(P, join) < kSamePoint)
            return;
        e->Rotate(join.x, join.y, Angle(P, join) - Angle(P, from));
    };

    if (which == 0) {
        const FloatPoint S{GetPointX(0), GetPointY(0)};
        const FloatPoint E{GetPointX(joints - 1), GetPointY(joints - 1)};
        const float delta = Angle(E, T0) - Angle(E, S);
        int f = -1;
        for (int k = n - 1; k >= 0; --k) {
            if (IsStretchable(el[static_cast<size_t>(k)])) {
                f = k;
                break;
            }
        }
        for (int k = n - 1; k > f; --k)
            el[static_cast<size_t>(k)]->Rotate(E.x, E.y, delta);
        if (f == -1)
            return true;
        FloatPoint P = E;
        if (f < n - 1) {
            const FloatPoint joint = FirstPointOf(el[static_cast<size_t>(f) + 1]);
            const FloatPoint end = LastPointOf(el[static_cast<size_t>(f)]);
            for (int k = 0; k <= f; ++k)
                el[static_cast<size_t>(k)]->Offset(joint.x - end.x, joint.y - end.y);
            P = joint;
        }
        FloatPoint T = T0;
        for (int k = 0; k <= f; ++k) {
            CDrawObj* e = el[static_cast<size_t>(k)];
            const FloatPoint Sk = FirstPointOf(e);
            const FloatPoint Ek = LastPointOf(e);
            if (PointDist(P, Sk) < kSamePoint) {
                // The dragged end lies on the pivot (a closed chain): no turn or scale is
                // defined, so only this end of the element moves.
                CDrawLineBase* line = AsLine(e);
                if (line != nullptr && line->SetEndPoint(0, T.x, T.y))
                    answer = true;
                T = LastPointOf(e);
                continue;
            }
            e->Offset(T.x - Sk.x, T.y - Sk.y);
            if (IsStretchable(e)) {
                const float r = PointDist(P, Ek) * PointDist(P, T) / PointDist(P, Sk);
                const float a = Angle(P, Ek) + Angle(P, T) - Angle(P, Sk);
                const float nx = P.x + r * std::cos(a);
                const float ny = P.y + r * std::sin(a);
                if (AsLine(e)->SetEndPoint(e->GetPointCount() - 1, nx, ny))
                    answer = true;
            } else {
                turnRigid(e, P, Sk, T);
            }
            T = LastPointOf(e);
        }
        return answer;
    }

    const FloatPoint S{GetPointX(0), GetPointY(0)};
    const FloatPoint E{GetPointX(joints - 1), GetPointY(joints - 1)};
    const float delta = Angle(S, T0) - Angle(S, E);
    int f = n;
    for (int k = 0; k < n; ++k) {
        if (IsStretchable(el[static_cast<size_t>(k)])) {
            f = k;
            break;
        }
    }
    for (int k = 0; k < f; ++k)
        el[static_cast<size_t>(k)]->Rotate(S.x, S.y, delta);
    if (f == n)
        return true;
    FloatPoint P = S;
    if (f > 0) {
        const FloatPoint joint = LastPointOf(el[static_cast<size_t>(f) - 1]);
        const FloatPoint start = FirstPointOf(el[static_cast<size_t>(f)]);
        for (int k = f; k < n; ++k)
            el[static_cast<size_t>(k)]->Offset(joint.x - start.x, joint.y - start.y);
        P = joint;
    }
    FloatPoint T = T0;
    for (int k = n - 1; k >= f; --k) {
        CDrawObj* e = el[static_cast<size_t>(k)];
        const FloatPoint Sk = FirstPointOf(e);
        const FloatPoint Ek = LastPointOf(e);
        if (PointDist(P, Ek) < kSamePoint) {
            CDrawLineBase* line = AsLine(e);
            if (line != nullptr && line->SetEndPoint(e->GetPointCount() - 1, T.x, T.y))
                answer = true;
            T = FirstPointOf(e);
            continue;
        }
        e->Offset(T.x - Ek.x, T.y - Ek.y);
        if (IsStretchable(e)) {
            const float r = PointDist(P, Sk) * PointDist(P, T) / PointDist(P, Ek);
            const float a = Angle(P, Sk) + Angle(P, T) - Angle(P, Ek);
            if (AsLine(e)->SetEndPoint(0, P.x + r * std::cos(a), P.y + r * std::sin(a)))
                answer = true;
        } else {
            turnRigid(e, P, Ek, T);
        }
        T = FirstPointOf(e);
    }
    return answer;
}

bool CDrawPoly::SetEndPoints(float x0, float y0, float x1, float y1)
{
    const int joints = GetPointCount();
    if (joints == 0)
        return false;
    Offset(x0 - GetPointX(0), y0 - GetPointY(0));
    return SetEndPoint(joints - 1, x1, y1);
}

bool CDrawPoly::ExtendToBoundary(const CDrawObj*, float, float)
{
    return false;
}
