// The composite's loop geometry: positions along the children, splitting the children at points
// into chains (shared with the chain's own split, which treats itself as open), and stretching
// the children that have an end inside a box.
#include "lines/DrawComposite.h"

#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawRect.h"
#include "lines/LineHelpers.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

float WholeLength(const CDrawObj* child)
{
    const CDrawLineBase* line = AsLine(child);
    return line ? line->GetLength(nullptr, true) : 0.0f;
}

// q lies nearer to the entity's first point than to its last point.
bool NearerStart(const CDrawObj* e, FloatPoint q)
{
    const int last = e->GetPointCount() - 1;
    if (last < 0)
        return false;
    return Dist(q.x, q.y, e->GetPointX(0), e->GetPointY(0)) < Dist(q.x, q.y, e->GetPointX(last), e->GetPointY(last));
}

bool NearerEnd(const CDrawObj* e, FloatPoint q)
{
    const int last = e->GetPointCount() - 1;
    if (last < 0)
        return false;
    return Dist(q.x, q.y, e->GetPointX(last), e->GetPointY(last)) < Dist(q.x, q.y, e->GetPointX(0), e->GetPointY(0));
}

// q lies at the entity's first (last) point: within the 1.0 inside which a split makes no piece,
// and a little more for rounding.
constexpr float kEndReach = 1.0f + 1e-3f;

bool AtStart(const CDrawObj* e, FloatPoint q)
{
    return e->GetPointCount() > 0 && Dist(q.x, q.y, e->GetPointX(0), e->GetPointY(0)) <= kEndReach;
}

bool AtEnd(const CDrawObj* e, FloatPoint q)
{
    const int last = e->GetPointCount() - 1;
    return last >= 0 && Dist(q.x, q.y, e->GetPointX(last), e->GetPointY(last)) <= kEndReach;
}

// A later child within reach holds a point instead of an earlier one only when it lies this much
// nearer to it: at a joint both hold it, and rounding must not move it from the earlier one.
constexpr float kNearerBy = 1e-3f;

// The chains a split builds, one of them current.
class ChainBuilder {
public:
    ChainBuilder() { Start(); }
    ~ChainBuilder()
    {
        for (CDrawPoly* chain : m_chains)
            delete chain;
    }
    ChainBuilder(const ChainBuilder&) = delete;
    ChainBuilder& operator=(const ChainBuilder&) = delete;

    void Start() { m_chains.push_back(new CDrawPoly); }
    void StartUnlessEmpty()
    {
        if (Current()->GetChildCount() > 0)
            Start();
    }
    CDrawPoly* Current() { return m_chains.back(); }
    // Adds e (owned) to the current chain; deleted when the chain refuses it.
    void Add(CDrawObj* e)
    {
        if (Current()->AddChild(e) < 0)
            delete e;
    }
    void AddCopy(const CDrawObj* e) { Current()->AddChildCopy(e); }

    // The chains in order: one holding a single element that is not a chain gives that element
    // alone; empty ones are dropped. The caller owns what is appended.
    void Hand(int index, std::vector<CDrawObj*>& result)
    {
        for (CDrawPoly*& chain : m_chains) {
            const int count = chain->GetChildCount();
            if (count == 1 && !(chain->GetChild(0)->m_dwType & DOT_POLY)) {
                result.push_back(chain->GetChild(0));
                chain->SetChild(0, nullptr);
            } else if (count > 0) {
                chain->m_nIndex = index;
                result.push_back(chain);
                chain = nullptr;
            }
            delete chain;
            chain = nullptr;
        }
        m_chains.clear();
    }

private:
    std::vector<CDrawPoly*> m_chains;
};

// Hands e to out; deleted when out refuses it.
void HandTo(CDrawComposite* out, CDrawObj* e)
{
    if (out->AddChild(e) < 0)
        delete e;
}

} // namespace

float CDrawComposite::LengthAlongChildren(float x, float y) const
{
    // Of the children within reach of the point, the one it lies on: two children may pass within
    // 1.0 of each other (the legs of a dart near its point, two lines of a chain side by side),
    // and the point belongs to the nearer, not to the first.
    float before = 0.0f;
    float holderBefore = 0.0f;
    CDrawObj* holder = nullptr;
    float nearest = FLT_MAX;
    for (CDrawObj* child : m_children) {
        if (child == nullptr)
            continue;
        float hx = x, hy = y;
        if (child->HitTest(&hx, &hy, 1.0f, 0xFFFFFFFFu)) {
            // A child the point lies on (within a hundredth) holds it: measuring the distance to
            // the course is for the children the point only lies near.
            float ox = x, oy = y;
            const CDrawLineBase* course = AsLine(child);
            const float d = child->HitTest(&ox, &oy, 0.01f, 0xFFFFFFFFu)
                                ? 0.0f
                                : (course ? DistanceFromCourse(*course, {x, y}) : FLT_MAX);
            if (holder == nullptr || d < nearest - kNearerBy) {
                holder = child;
                holderBefore = before;
                nearest = d;
            }
            if (nearest <= kNearerBy)
                break; // on its course: no later child can lie nearer
        }
        before += WholeLength(child);
    }
    if (holder == nullptr)
        return kNoLength;
    const CDrawLineBase* line = AsLine(holder);
    if (line == nullptr)
        return kNoLength;
    float hx = x, hy = y;
    holder->HitTest(&hx, &hy, 1.0f, 0xFFFFFFFFu);
    const float along = line->LengthToXY(hx, hy, 1);
    return along < 0.0f ? kNoLength : holderBefore + along;
}

void CDrawComposite::CollectPointsOnChildren(const CPointList* pts, CPointList* kept) const
{
    if (pts == nullptr)
        return;
    auto* self = const_cast<CDrawComposite*>(this);
    for (int i = 0; i < pts->GetSize(); ++i) {
        float x = (*pts)[i].x;
        float y = (*pts)[i].y;
        if (self->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu))
            kept->AddPointIfApart((*pts)[i].x, (*pts)[i].y, 1.0f);
    }
}

void CDrawComposite::CutIntoChains(CPointList& pts, std::vector<float>& positions, std::vector<CDrawObj*>& result) const
{
    const int m = pts.GetSize();
    // Ascending by position; equal positions keep their order.
    for (int i = 1; i < m; ++i) {
        for (int j = 0; j < i; ++j) {
            if (positions[static_cast<size_t>(j)] > positions[static_cast<size_t>(i)]) {
                std::swap(positions[static_cast<size_t>(j)], positions[static_cast<size_t>(i)]);
                pts.SwapPoints(i, j);
            }
        }
    }

    // Each child takes the points that fall inside it; a point at its end marks it.
    const int c = GetChildCount();
    std::vector<CPointList> own(static_cast<size_t>(c));
    std::vector<bool> endMark(static_cast<size_t>(c), false);
    float running = 0.0f;
    int next = 0;
    for (int k = 0; k < c && next < m; ++k) {
        running += WholeLength(GetChild(k));
        while (next < m) {
            const float pos = positions[static_cast<size_t>(next)];
            if (std::fabs(pos - running) < 1.0f) {
                endMark[static_cast<size_t>(k)] = true;
                ++next;
                break;
            }
            if (pos < running) {
                own[static_cast<size_t>(k)].AddPointIfApart(pts[next].x, pts[next].y, 1.0f);
                ++next;
                continue;
            }
            break;
        }
    }

    ChainBuilder chains;
    for (int k = 0; k < c; ++k) {
        const CDrawObj* child = GetChild(k);
        if (child == nullptr)
            continue;
        const CPointList& points = own[static_cast<size_t>(k)];
        const CDrawLineBase* line = AsLine(child);
        if (points.IsEmpty() || line == nullptr) {
            chains.AddCopy(child);
        } else {
            const int given = points.GetSize();
            const FloatPoint q = points[0];
            const FloatPoint qLast = points[given - 1];
            CDrawComposite pieces;
            line->SplitAtPoints(&points, &pieces);
            const int count = pieces.GetChildCount();
            auto place = [&] {
                for (int j = 0; j < count; ++j) {
                    CDrawObj* piece = pieces.GetChild(j);
                    pieces.SetChild(j, nullptr); // moved out of the temporary composite
                    if (piece)
                        chains.Add(piece);
                    if (j < count - 1)
                        chains.Start();
                }
            };
            if (count == given + 1) {
                place();
            } else if (count > 0 && count <= given) {
                // Points lay on the ends of the child (within 1.0 of one, no piece is made there):
                // one at its start or its end, or, with a piece fewer still, one at each. Then
                // each must lie at its end, not merely in that half of the piece: a piece may be
                // missing for another reason.
                const bool fewer = count < given;
                const CDrawObj* first = pieces.GetChild(0);
                const CDrawObj* last = pieces.GetChild(count - 1);
                if (fewer ? AtStart(first, q) : NearerStart(first, q))
                    chains.StartUnlessEmpty();
                const bool endCut = fewer ? AtEnd(last, qLast) : NearerEnd(last, qLast);
                place();
                if (endCut)
                    chains.Start();
            } else {
                std::unique_ptr<CDrawObj> copy(CloneObject(child));
                if (copy) {
                    const bool atStart = NearerStart(copy.get(), q);
                    const bool atEnd = NearerEnd(copy.get(), qLast);
                    if (atStart)
                        chains.StartUnlessEmpty();
                    chains.Add(copy.release());
                    if (atEnd)
                        chains.Start();
                }
            }
        }
        if (endMark[static_cast<size_t>(k)])
            chains.Start();
    }
    chains.Hand(m_nIndex, result);
}

bool CDrawComposite::SplitAtPoints(const CPointList* pts, CDrawComposite* out) const
{
    if (pts == nullptr || out == nullptr)
        return false;
    const int c = GetChildCount();
    if (c == 1) {
        const CDrawLineBase* only = AsLine(GetChild(0));
        return only != nullptr && only->SplitAtPoints(pts, out);
    }
    const int n = pts->GetSize();
    if (n == 0 || c == 0)
        return false;

    if (n == 1) {
        // One point: one chain round the loop, from the point back to it.
        float x = (*pts)[0].x;
        float y = (*pts)[0].y;
        int i = -1;
        for (int k = 0; k < c; ++k) {
            CDrawObj* child = GetChild(k);
            float hx = x, hy = y;
            if (child != nullptr && child->HitTest(&hx, &hy, 1.0f, 0xFFFFFFFFu)) {
                i = k;
                break;
            }
        }
        if (i < 0)
            return false;
        auto chain = std::make_unique<CDrawPoly>();
        const CDrawObj* hit = GetChild(i);
        const CDrawObj* following = GetChild((i + 1) % c);
        auto copyRound = [&](int from, int count) {
            for (int j = 0; j < count; ++j)
                if (const CDrawObj* child = GetChild((from + j) % c))
                    chain->AddChildCopy(child);
        };
        if (hit->GetPointCount() >= 1 && Dist(x, y, hit->GetPointX(0), hit->GetPointY(0)) <= 1.0f) {
            copyRound(i, c);
        } else if (following != nullptr && following->GetPointCount() >= 1 &&
                   Dist(x, y, following->GetPointX(0), following->GetPointY(0)) <= 1.0f) {
            copyRound(i + 1, c);
        } else {
            const CDrawLineBase* line = AsLine(hit);
            CDrawComposite pieces;
            if (line == nullptr || !line->SplitAtPoints(pts, &pieces) || pieces.GetChildCount() < 2)
                return false;
            CDrawObj* after = pieces.GetChild(1);
            CDrawObj* before = pieces.GetChild(0);
            pieces.SetChild(1, nullptr);
            pieces.SetChild(0, nullptr);
            if (chain->AddChild(after) < 0)
                delete after;
            copyRound(i + 1, c - 1);
            if (chain->AddChild(before) < 0)
                delete before;
        }
        chain->m_nIndex = m_nIndex;
        HandTo(out, chain.release());
        return true;
    }

    CPointList kept;
    CollectPointsOnChildren(pts, &kept);
    if (kept.IsEmpty())
        return false;
    // Each point's real position along the loop (the composite's own GetLengthToPoint has none).
    std::vector<float> positions;
    for (int i = 0; i < kept.GetSize(); ++i)
        positions.push_back(LengthAlongChildren(kept[i].x, kept[i].y));
    std::vector<CDrawObj*> pieces;
    CutIntoChains(kept, positions, pieces);
    if (pieces.empty())
        return false;

    // The loop's start is a split point when the caller's first or last point lies on it;
    // otherwise the first and last pieces are two halves of the piece running through it.
    const CDrawObj* first = GetChild(0);
    bool startCut = first == nullptr || first->GetPointCount() < 1 || pieces.size() < 2;
    if (!startCut) {
        const float sx = first->GetPointX(0), sy = first->GetPointY(0);
        const FloatPoint a = (*pts)[0];
        const FloatPoint b = (*pts)[n - 1];
        startCut = Dist(a.x, a.y, sx, sy) <= 1.0f || Dist(b.x, b.y, sx, sy) <= 1.0f;
    }
    if (startCut) {
        for (CDrawObj* piece : pieces)
            HandTo(out, piece);
        return true;
    }
    for (size_t j = 1; j + 1 < pieces.size(); ++j)
        HandTo(out, pieces[j]);
    auto joined = std::make_unique<CDrawPoly>();
    auto moveInto = [&](CDrawObj* piece) {
        if (piece->m_dwType & DOT_POLY) {
            if (auto* chain = dynamic_cast<CDrawComposite*>(piece)) {
                const std::vector<CDrawObj*> elements = chain->GetChildren();
                chain->SetChildCount(0);
                for (CDrawObj* e : elements)
                    if (e && joined->AddChild(e) < 0)
                        delete e;
                delete chain;
                return;
            }
        }
        if (joined->AddChild(piece) < 0)
            delete piece;
    };
    moveInto(pieces.back());
    moveInto(pieces.front());
    joined->m_nIndex = m_nIndex;
    HandTo(out, joined.release());
    return true;
}

namespace {

// Moves what of e lies in the box by (dx, dy): e whole when both its ends are inside, else the
// end that is inside. A chain with one end inside is not dragged by that end (which would turn
// and scale all of it about the other end): its elements are stretched one by one by the same
// rule, so that the elements outside the box, the legs of a dart among them, stay where they
// are and every element keeps its place in the chain.
void StretchEntityInBox(CDrawObj* e, const CDrawRect& box, float dx, float dy)
{
    if (e == nullptr)
        return;
    const int count = e->GetPointCount();
    if (count < 1)
        return;
    const float x0 = e->GetPointX(0), y0 = e->GetPointY(0);
    const float xl = e->GetPointX(count - 1), yl = e->GetPointY(count - 1);
    const bool startIn = box.ContainsPoint(x0, y0);
    const bool endIn = box.ContainsPoint(xl, yl);
    if (startIn && endIn) {
        e->Offset(dx, dy);
        return;
    }
    if (!startIn && !endIn)
        return;
    if (auto* chain = dynamic_cast<CDrawPoly*>(e)) {
        for (CDrawObj* element : chain->GetChildren())
            StretchEntityInBox(element, box, dx, dy);
        return;
    }
    auto* line = dynamic_cast<CDrawLineBase*>(e);
    if (line == nullptr)
        return;
    if (startIn)
        line->SetEndPoint(0, x0 + dx, y0 + dy);
    else
        line->SetEndPoint(count - 1, xl + dx, yl + dy);
}

} // namespace

bool CDrawComposite::StretchInBox(const CDrawRect& box, float fromX, float fromY, float toX, float toY)
{
    if (m_children.empty())
        return false;
    const float dx = toX - fromX;
    const float dy = toY - fromY;
    for (CDrawObj* child : m_children)
        StretchEntityInBox(child, box, dx, dy);
    return true;
}
