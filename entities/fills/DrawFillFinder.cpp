// The closed outline finder: the outer closed outline of a set of loose line-like elements.
//
// The elements are cut at their mutual crossings; the pieces make a graph whose nodes are the
// points where pieces end (ends within 1.0 of each other share a node); pieces that cannot lie on
// a closed path are pruned; and the outer boundary of what remains is walked from its lowest
// point, always taking the rightmost turn, which runs counter-clockwise (y up) back home. The
// pieces met on the walk become the fill's children; pieces cut from one source element are
// joined again.
//
// Nodes and pieces are numbered in the order they are made, and every tie (which node a point
// joins, which candidate starts the walk, which branch it takes) goes by those numbers, so the
// outline found does not depend on where objects happen to lie in memory.
#include "fills/DrawFill.h"

#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/IndexTree.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "lines/LineHelpers.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// A source element's flag that its pieces keep (a leg of an opened dart).
constexpr uint32_t kDartLegFlag = 0x100000;
constexpr int kNoIndex = -1;

bool WithinBox(float x0, float y0, float x1, float y1, float tol)
{
    return std::fabs(x1 - x0) <= tol && std::fabs(y1 - y0) <= tol;
}

bool WithinOne(float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    return dx * dx + dy * dy <= 1.0f;
}

float WholeLengthOrNone(CDrawObj* e)
{
    const CDrawLineBase* line = AsLine(e);
    return line ? line->GetLength(nullptr, true) : -1.0f;
}

// Steps angle by whole turns while it lies above high or below low; far values are brought near
// by a remainder first, so no value can keep the loops turning.
float IntoRange(float angle, float low, float high)
{
    if (!std::isfinite(angle))
        return angle;
    if (std::fabs(angle) > 64.0f * kTwoPi)
        angle = std::fmod(angle, kTwoPi);
    while (angle > high)
        angle -= kTwoPi;
    while (angle < low)
        angle += kTwoPi;
    return angle;
}

bool IsClosedCurve(const CDrawObj* e)
{
    const auto* curve = dynamic_cast<const CDrawCurve*>(e);
    return curve && (e->m_dwType & DOT_CURVE) && curve->m_bClosed;
}

bool IsFullCircle(const CDrawObj* e)
{
    const auto* arc = dynamic_cast<const CDrawArc*>(e);
    return arc && (e->m_dwType & DOT_ARC) && arc->IsFullCircle();
}

// Whether two pieces with the same end nodes run the same course: as long as each other, and
// the middle of the one's drawn course lies on the other.
bool CoincideEntities(CDrawObj* a, CDrawObj* b)
{
    if (!(std::fabs(WholeLengthOrNone(a) - WholeLengthOrNone(b)) <= 1.0f))
        return false;
    CPointList pts;
    AsLine(b)->CollectPoints(1.0f, &pts, 0);
    const int n = pts.GetSize();
    if (n < 2)
        return false;
    const FloatPoint p = pts[n / 2 - 1], q = pts[n / 2];
    float x = (p.x + q.x) * 0.5f, y = (p.y + q.y) * 0.5f;
    return a->HitTest(&x, &y, 1.0f, 0xFFFFFFFFu) != nullptr;
}

// The graph's nodes: positions in the order they are made, found by a grid of unit cells so that
// the search for the first node within 1.0 of a point does not run through every node.
class NodeIndex {
public:
    int Find(float x, float y) const
    {
        int best = kNoIndex;
        const int64_t cx = Cell(x), cy = Cell(y);
        for (int64_t gx = cx - 1; gx <= cx + 1; ++gx)
            for (int64_t gy = cy - 1; gy <= cy + 1; ++gy) {
                const auto it = m_cells.find(Key(gx, gy));
                if (it == m_cells.end())
                    continue;
                for (int n : it->second)
                    if ((best == kNoIndex || n < best) &&
                        WithinOne(m_pos[static_cast<size_t>(n)].x, m_pos[static_cast<size_t>(n)].y, x, y))
                        best = n;
            }
        return best;
    }
    int Add(float x, float y)
    {
        const int n = static_cast<int>(m_pos.size());
        m_pos.push_back({x, y});
        m_cells[Key(Cell(x), Cell(y))].push_back(n);
        return n;
    }
    FloatPoint At(int n) const { return m_pos[static_cast<size_t>(n)]; }

private:
    // Positions that are not finite or lie beyond any drawing share the outermost cells; the
    // distance test still decides.
    static int64_t Cell(float v)
    {
        if (!(v > -1e15f))
            return INT64_MIN / 4;
        if (!(v < 1e15f))
            return INT64_MAX / 4;
        return static_cast<int64_t>(std::floor(v));
    }
    static uint64_t Key(int64_t gx, int64_t gy)
    {
        return static_cast<uint64_t>(gx) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(gy);
    }

    std::vector<FloatPoint> m_pos;
    std::unordered_map<uint64_t, std::vector<int>> m_cells;
};

// One element of the walk: a graph piece with its end nodes.
struct GraphElement {
    CDrawObj* piece = nullptr;
    uint32_t value = 0; // the piece's number in the tree
    int start = kNoIndex;
    int end = kNoIndex;
    FloatPoint lowest{};
    void Reverse()
    {
        piece->ReversePoints();
        std::swap(start, end);
    }
};

} // namespace

bool CDrawFill::BuildFillRegion(CDrawComposite* source)
{
    if (!source) {
        // No source is an empty one: the fill is left empty too.
        DeleteChildren();
        DeleteRegion();
        return false;
    }

    // Stage A: numbering, short elements out, ends snapped onto earlier elements' ends.
    for (int i = source->GetChildCount() - 1; i >= 0; --i) {
        CDrawObj* e = source->GetChild(i);
        if (e && e->m_nIndex == -1)
            e->m_nIndex = -i;
        if (!e || WholeLengthOrNone(e) < 1.0f)
            source->RemovePoints(i, 1);
    }
    const int n = source->GetChildCount();
    for (int j = 1; j < n; ++j) {
        CDrawObj* a = source->GetChild(j);
        if (a->GetPointCount() < 1)
            continue;
        for (int i = 0; i < j; ++i) {
            const CDrawObj* b = source->GetChild(i);
            if (b->GetPointCount() < 1)
                continue;
            const int aLast = a->GetPointCount() - 1;
            const FloatPoint as = FirstPointOf(a), ae = LastPointOf(a), bs = FirstPointOf(b), be = LastPointOf(b);
            if (WithinBox(as.x, as.y, bs.x, bs.y, 0.5f))
                a->SetPoint(0, bs.x, bs.y);
            else if (WithinBox(as.x, as.y, be.x, be.y, 0.5f))
                a->SetPoint(0, be.x, be.y);
            else if (WithinBox(ae.x, ae.y, bs.x, bs.y, 0.5f))
                a->SetPoint(aLast, bs.x, bs.y);
            else if (WithinBox(ae.x, ae.y, be.x, be.y, 0.5f))
                a->SetPoint(aLast, be.x, be.y);
        }
    }

    // Stage B: the fill starts empty.
    DeleteChildren();
    DeleteRegion();
    if (n == 0)
        return false;

    // Stage C: every pair asked for its crossings once; elements cut at theirs. Pairs whose
    // boxes lie apart cannot cross and are not asked.
    std::vector<CPointList> cuts(static_cast<size_t>(n));
    std::vector<CDrawRect> boxes;
    boxes.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        boxes.push_back(source->GetChild(i)->GetBounds());
    auto apart = [&](int i, int j) {
        constexpr float kSlack = 5.0f;
        const CDrawRect& p = boxes[static_cast<size_t>(i)];
        const CDrawRect& q = boxes[static_cast<size_t>(j)];
        return p.GetPointX(1) + kSlack < q.GetPointX(0) || q.GetPointX(1) + kSlack < p.GetPointX(0) ||
               p.GetPointY(1) + kSlack < q.GetPointY(0) || q.GetPointY(1) + kSlack < p.GetPointY(0);
    };
    for (int j = 1; j < n; ++j) {
        const CDrawLineBase* a = AsLine(source->GetChild(j));
        for (int i = 0; i < j; ++i) {
            if (apart(i, j))
                continue;
            CPointList found;
            if (!a->GetIntersections(source->GetChild(i), &found, 0))
                continue;
            for (int k = 0; k < found.GetSize(); ++k) {
                cuts[static_cast<size_t>(j)].AddPointIfApart(found[k].x, found[k].y, 1.0f);
                cuts[static_cast<size_t>(i)].AddPointIfApart(found[k].x, found[k].y, 1.0f);
            }
        }
    }
    CDrawComposite work;
    for (int i = 0; i < n; ++i) {
        CDrawObj* e = source->GetChild(i);
        const int before = work.GetChildCount();
        if (!cuts[static_cast<size_t>(i)].IsEmpty())
            AsLine(e)->SplitAtPoints(&cuts[static_cast<size_t>(i)], &work);
        // Cut points only at its ends (or none) leave the element whole.
        if (work.GetChildCount() == before)
            work.AddChildCopy(e);
        if (e->m_dwType & kDartLegFlag)
            for (int k = before; k < work.GetChildCount(); ++k)
                work.GetChild(k)->m_dwType |= kDartLegFlag;
    }
    for (int i = work.GetChildCount() - 1; i >= 0; --i)
        if (!work.GetChild(i) || WholeLengthOrNone(work.GetChild(i)) < 1.0f)
            work.RemovePoints(i, 1);

    // Stage D: nothing, one piece, or closed pieces among others.
    if (work.GetChildCount() == 0)
        return false;
    if (work.GetChildCount() == 1) {
        CDrawObj* only = work.GetChild(0);
        const auto* chain = dynamic_cast<const CDrawPoly*>(only);
        if (IsClosedCurve(only) || IsFullCircle(only) || (chain && (only->m_dwType & DOT_POLY) && chain->IsClosed())) {
            if (CDrawObj* copy = CloneObject(only)) {
                m_children.push_back(copy);
                return true;
            }
        }
        return false;
    }
    for (int i = work.GetChildCount() - 1; i >= 0; --i)
        if (IsClosedCurve(work.GetChild(i)) || IsFullCircle(work.GetChild(i)))
            work.RemovePoints(i, 1);

    // Stage E: the graph. The root's children are the nodes (valued by their numbers), a node's
    // children the pieces ending there (valued by their places in the work composite).
    CIndexTree tree;
    CIndexTreeNode* root = tree.MoveToRoot();
    NodeIndex nodes;
    // The nodes each piece was listed under: a piece is removed from the graph by removing it
    // from these, which is what removing its value from every node comes to.
    std::vector<std::array<int, 2>> listedAt(static_cast<size_t>(work.GetChildCount()), {kNoIndex, kNoIndex});
    auto removeFromGraph = [&](uint32_t value) {
        for (int node : listedAt[value]) {
            const int at = node == kNoIndex ? -1 : root->FindChild(static_cast<uint32_t>(node));
            if (at < 0)
                continue;
            CIndexTreeNode* b = root->GetChild(at);
            const int k = b->FindChild(value);
            if (k >= 0)
                b->RemoveChildren(k, 1);
        }
    };
    for (int i = 0; i < work.GetChildCount(); ++i) {
        CDrawObj* piece = work.GetChild(i);
        if (piece->GetPointCount() < 1)
            continue;
        for (int end = 0; end < 2; ++end) {
            const int index = end == 0 ? 0 : piece->GetPointCount() - 1;
            const float x = piece->GetPointX(index), y = piece->GetPointY(index);
            int node = nodes.Find(x, y);
            if (node == kNoIndex) {
                node = nodes.Add(x, y);
                root->InsertChild(static_cast<uint32_t>(node));
            } else {
                const FloatPoint at = nodes.At(node);
                piece->MovePoint(index, at.x - x, at.y - y);
            }
            root->GetChild(root->FindChild(static_cast<uint32_t>(node)))->InsertChild(static_cast<uint32_t>(i));
            listedAt[static_cast<size_t>(i)][static_cast<size_t>(end)] = node;
        }
    }

    // Pieces drawn over one another (a side drawn twice, either way round) are one side: only the
    // first of them stays in the graph, so that the walk never has to choose between them.
    {
        std::unordered_map<uint64_t, std::vector<int>> byEnds;
        for (int i = 0; i < work.GetChildCount(); ++i) {
            const std::array<int, 2>& ends = listedAt[static_cast<size_t>(i)];
            if (ends[0] == kNoIndex || ends[1] == kNoIndex)
                continue;
            const auto low = static_cast<uint32_t>(std::min(ends[0], ends[1]));
            const auto high = static_cast<uint32_t>(std::max(ends[0], ends[1]));
            std::vector<int>& same = byEnds[(static_cast<uint64_t>(low) << 32) | high];
            const bool drawnBefore = std::any_of(
                same.begin(), same.end(), [&](int k) { return CoincideEntities(work.GetChild(k), work.GetChild(i)); });
            if (drawnBefore)
                removeFromGraph(static_cast<uint32_t>(i));
            else
                same.push_back(i);
        }
    }

    // Stage F: pieces with an end that no other piece meets cannot lie on a closed path.
    for (bool pruned = true; pruned && root->GetChildCount() > 0;) {
        pruned = false;
        for (int b = root->GetChildCount() - 1; b >= 0; --b) {
            if (b >= root->GetChildCount() || root->GetGrandchildCount(b) != 1)
                continue;
            removeFromGraph(*root->GetChild(b)->GetChildValuePtr(0));
            pruned = true;
        }
        for (int b = root->GetChildCount() - 1; b >= 0; --b)
            if (root->GetGrandchildCount(b) == 0)
                root->RemoveChildren(b, 1);
    }

    // Stage G: the element list and the first element of the walk.
    std::vector<GraphElement> elements;
    std::unordered_map<uint32_t, int> place; // piece number -> place in elements
    for (int b = 0; b < root->GetChildCount(); ++b) {
        CIndexTreeNode* node = root->GetChild(b);
        const int nodeNumber = static_cast<int>(*node->GetValuePtr());
        for (int k = 0; k < node->GetChildCount(); ++k) {
            const uint32_t value = *node->GetChildValuePtr(k);
            auto [it, added] = place.try_emplace(value, static_cast<int>(elements.size()));
            if (added)
                elements.push_back({work.GetChild(static_cast<int>(value)), value, kNoIndex, kNoIndex, {}});
            // Which end met this node was settled when the graph was built; telling it again by
            // nearness would take both ends of a piece shorter than about 1.42 for one.
            GraphElement& e = elements[static_cast<size_t>(it->second)];
            const std::array<int, 2>& ends = listedAt[value];
            if (ends[0] == nodeNumber)
                e.start = nodeNumber;
            if (ends[1] == nodeNumber && ends[0] != nodeNumber)
                e.end = nodeNumber;
        }
    }
    if (elements.empty())
        return false;
    float minY = FLT_MAX;
    for (size_t k = 0; k < elements.size(); ++k) {
        GraphElement& e = elements[k];
        e.lowest = {FLT_MAX, FLT_MAX};
        if (CDrawLineBase* line = AsLine(e.piece))
            line->GetExtremePoint(2, &e.lowest.x, &e.lowest.y);
        if (auto* line = AsLine(e.piece))
            line->m_dwReserved = static_cast<uint32_t>(k);
        if (e.lowest.y < minY)
            minY = e.lowest.y;
    }

    std::vector<int> candidates;
    for (size_t k = 0; k < elements.size(); ++k)
        if (std::fabs(elements[k].lowest.y - minY) <= 1.0f)
            candidates.push_back(static_cast<int>(k));
    if (candidates.empty())
        return false; // no lowest point (coordinates that are not numbers)
    if (candidates.size() > 1)
        for (size_t a = 1; a < candidates.size(); ++a)
            for (size_t b = 0; b < a; ++b)
                if (elements[static_cast<size_t>(candidates[b])].lowest.x >
                    elements[static_cast<size_t>(candidates[a])].lowest.x)
                    std::swap(candidates[a], candidates[b]);
    const FloatPoint R = elements[static_cast<size_t>(candidates.back())].lowest;
    size_t firstKept = candidates.size();
    while (firstKept > 0 && std::fabs(elements[static_cast<size_t>(candidates[firstKept - 1])].lowest.x - R.x) <= 1.0f)
        --firstKept;
    candidates.erase(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(firstKept));
    for (int k = static_cast<int>(elements.size()) - 1; k >= 0; --k) {
        const CDrawObj* p = elements[static_cast<size_t>(k)].piece;
        const FloatPoint s = FirstPointOf(p), t = LastPointOf(p);
        if ((WithinBox(s.x, s.y, R.x, R.y, 0.1f) || WithinBox(t.x, t.y, R.x, R.y, 0.1f)) &&
            std::find(candidates.begin(), candidates.end(), k) == candidates.end())
            candidates.push_back(k);
    }

    auto angleAtLowest = [&](const GraphElement& e) {
        const CDrawPoint at(e.lowest.x, e.lowest.y);
        const CDrawLineBase* line = AsLine(e.piece);
        return line ? line->GetAngle(nullptr, &at) : kNoAngle;
    };
    int first = kNoIndex;
    if (candidates.size() == 1) {
        GraphElement& s = elements[static_cast<size_t>(candidates[0])];
        const float a = IntoRange(angleAtLowest(s), -0.01f, kTwoPi + 0.01f);
        if (a > kPi / 2 && a < 3 * kPi / 2)
            s.Reverse();
        first = candidates[0];
    } else {
        std::vector<float> angles;
        float smallest = FLT_MAX;
        for (int c : candidates) {
            GraphElement& e = elements[static_cast<size_t>(c)];
            const FloatPoint t = LastPointOf(e.piece);
            if (WithinBox(t.x, t.y, e.lowest.x, e.lowest.y, 1.0f))
                e.Reverse();
            const float a = IntoRange(angleAtLowest(e), -0.01f, kTwoPi - 0.01f);
            angles.push_back(a);
            if (a < kPi && a < smallest) {
                smallest = a;
                first = c;
            }
        }
        if (first != kNoIndex) {
            std::vector<int> tied;
            for (size_t k = 0; k < candidates.size(); ++k)
                if (angles[k] < smallest + 0.01f)
                    tied.push_back(candidates[k]);
            if (tied.size() > 1) {
                // Which of the tied pieces leaves the lowest point furthest right, seen on a
                // small circle about it.
                const CDrawArc circle(R.x, R.y, 3.0f, 0.0f, kTwoPi);
                float bestX = -FLT_MAX;
                for (int c : tied) {
                    CPointList crossings;
                    AsLine(elements[static_cast<size_t>(c)].piece)->GetIntersections(&circle, &crossings, 0);
                    for (int k = 0; k < crossings.GetSize(); ++k)
                        if (crossings[k].y > R.y && crossings[k].x > bestX) {
                            bestX = crossings[k].x;
                            first = c;
                        }
                }
            }
        }
    }
    if (first == kNoIndex)
        return false;

    // Stage H: the walk round the outer boundary, taking the rightmost turn at every node.
    auto nodeOf = [&](int number) -> CIndexTreeNode* {
        const int at = root->FindChild(static_cast<uint32_t>(number));
        return at < 0 ? nullptr : root->GetChild(at);
    };
    auto take = [&](GraphElement& e) {
        removeFromGraph(e.value);
        CDrawObj* copy = CloneObject(e.piece);
        if (!copy)
            return false;
        if (auto* line = AsLine(copy))
            line->m_dwReserved = AsLine(e.piece)->m_dwReserved;
        if (AddChild(copy) < 0) {
            delete copy;
            return false;
        }
        return true;
    };

    GraphElement* g = &elements[static_cast<size_t>(first)];
    const int home = g->start;
    int current = g->end;
    bool ok = home != kNoIndex && take(*g);
    while (ok && current != kNoIndex && current != home) {
        CIndexTreeNode* node = nodeOf(current);
        if (!node || node->GetChildCount() == 0)
            break; // a dead end: the walk cannot come home
        const FloatPoint centre = LastPointOf(g->piece);
        const float back = AsLine(g->piece)->GetEndAngle(g->piece->GetPointCount() - 1) + kPi;
        GraphElement* next = nullptr;
        auto turnToStart = [&](GraphElement& e) {
            if (e.start != current)
                e.Reverse();
        };
        if (node->GetChildCount() == 1) {
            next = &elements[static_cast<size_t>(place.at(*node->GetChildValuePtr(0)))];
            turnToStart(*next);
        } else {
            float minAngle = kTwoPi;
            std::vector<GraphElement*> doubtful;
            for (int k = 0; k < node->GetChildCount(); ++k) {
                GraphElement& e = elements[static_cast<size_t>(place.at(*node->GetChildValuePtr(k)))];
                turnToStart(e);
                const float a = IntoRange(AsLine(e.piece)->GetEndAngle(0) - back, -0.01f, kTwoPi - 0.01f);
                if (std::fabs(a) < 0.01f || std::fabs(a - minAngle) < 0.01f) {
                    doubtful.push_back(&e);
                } else if (a < minAngle) {
                    minAngle = a;
                    next = &e;
                }
            }
            if (!doubtful.empty()) {
                if (minAngle != kTwoPi && next)
                    doubtful.push_back(next);
                // Decide on a small circle about the node: where each doubtful piece crosses it,
                // seen from the direction the walk arrived in.
                const CDrawArc circle(centre.x, centre.y, 2.0f, 0.0f, kTwoPi);
                float aIn = back;
                {
                    CPointList crossings;
                    AsLine(g->piece)->GetIntersections(&circle, &crossings, 0);
                    float best = kTwoPi;
                    for (int k = 0; k < crossings.GetSize(); ++k) {
                        const float dir = static_cast<float>(std::atan2(crossings[k].y - centre.y, crossings[k].x - centre.x));
                        const float diff = std::fabs(IntoRange(dir, back - kPi, back + kPi) - back);
                        if (diff < best) {
                            best = diff;
                            aIn = IntoRange(dir, back - kPi, back + kPi);
                        }
                    }
                }
                float bestT = kTwoPi;
                GraphElement* chosen = nullptr;
                for (GraphElement* d : doubtful) {
                    CPointList crossings;
                    AsLine(d->piece)->GetIntersections(&circle, &crossings, 0);
                    float T = kTwoPi;
                    if (!crossings.IsEmpty()) {
                        const FloatPoint s = FirstPointOf(d->piece);
                        const float a0 = AsLine(d->piece)->GetEndAngle(0);
                        FloatPoint kept = crossings[0];
                        float least = kPi;
                        if (crossings.GetSize() > 1)
                            for (int k = 0; k < crossings.GetSize(); ++k) {
                                const float chord = static_cast<float>(std::atan2(crossings[k].y - s.y, crossings[k].x - s.x));
                                const float diff = std::fabs(IntoRange(chord, a0 - kPi, a0 + kPi) - a0);
                                if (diff < least) {
                                    least = diff;
                                    kept = crossings[k];
                                }
                            }
                        T = static_cast<float>(std::atan2(centre.y - kept.y, centre.x - kept.x)) - aIn + kPi;
                        T = IntoRange(T, 0.0f, kTwoPi);
                    }
                    if (T < bestT) {
                        bestT = T;
                        chosen = d;
                    }
                }
                next = chosen ? chosen : doubtful.front();
            }
        }
        if (!next)
            break;
        g = next;
        current = g->end;
        if (!take(*g))
            ok = false;
        // A piece whose ends meet at one node has no end node: the walk cannot go on from it.
    }
    // Only a walk that came home gives a closed outline.
    if (!ok || current != home) {
        DeleteChildren();
        return false;
    }

    // Stage I: pieces of one source element joined again. Arcs that close into a whole circle
    // keep the direction the walk ran round them.
    auto join = [](CDrawObj* into, CDrawObj* next) {
        CDrawLineBase* line = AsLine(into);
        auto* arc = (into->m_dwType & DOT_ARC) ? dynamic_cast<CDrawArc*>(into) : nullptr;
        const int32_t direction = arc ? arc->m_nDirection : 0;
        if (!line || !line->MergeWith(next))
            return false;
        if (arc && arc->IsFullCircle() && arc->m_nDirection == 0)
            arc->m_nDirection = direction;
        return true;
    };
    for (int i = GetChildCount() - 1; i >= 1; --i)
        if (GetChild(i - 1)->m_nIndex == GetChild(i)->m_nIndex && join(GetChild(i - 1), GetChild(i)))
            RemovePoints(i, 1);
    if (GetChildCount() > 1 && GetChild(0)->m_nIndex == GetChild(GetChildCount() - 1)->m_nIndex &&
        join(GetChild(GetChildCount() - 1), GetChild(0)))
        RemovePoints(0, 1);
    m_dwState |= DOS_VALID;
    return true;
}
