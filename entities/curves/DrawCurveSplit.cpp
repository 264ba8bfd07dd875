// CDrawCurve: cutting a curve into pieces at points on it, trimming away the piece a pick lies
// on, keeping the pieces on one side of a straight cutter, and the quick bounds test.
//
// A piece is a curve of its own: its first node is the cut where it starts, then the split
// curve's nodes up to its end cut, then the end cut. Every node and tangent of the split curve in
// between is taken over as it is; at the two cuts the tangent is the split curve's direction of
// travel there, and the scale of each end segment is chosen so that the piece runs along the
// split curve: a segment's scale times its node tangents is the speed of the curve per unit of
// the segment's chord, so a segment covering a stretch of chord parameter λ with a chord of c
// gets the split curve's scale times λ / c.
#include "curves/DrawCurve.h"

#include "base/PointList.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Where a piece starts or ends: the index of the cut point in the list given to the split, or
// one of these two.
constexpr int kCurveStart = -1;
constexpr int kCurveEnd = -2;

struct SplitPiece {
    CDrawObj* piece;
    int startCut;
    int endCut;
};

// A list of at most about `most` values, on the stack while that is small: a split mostly cuts
// once or twice, and a piece spans a few nodes.
template <class T>
class SplitList {
public:
    explicit SplitList(size_t most)
    {
        if (most > kLocal) {
            m_heap.resize(most);
            m_data = m_heap.data();
            m_capacity = most;
        }
    }
    SplitList(const SplitList&) = delete;
    SplitList& operator=(const SplitList&) = delete;

    size_t size() const { return m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& back() { return m_data[m_size - 1]; }
    T* data() { return m_data; }
    void push_back(T v)
    {
        if (m_size == m_capacity) {
            std::vector<T> larger(std::max<size_t>(2 * m_capacity, kLocal));
            std::copy(m_data, m_data + m_size, larger.begin());
            m_heap.swap(larger);
            m_data = m_heap.data();
            m_capacity = m_heap.size();
        }
        m_data[m_size++] = v;
    }
    // Holds n values (new ones zero).
    void Fill(size_t n)
    {
        while (m_size < n)
            push_back(T{});
        m_size = n;
    }

private:
    static constexpr size_t kLocal = 8;
    T m_local[kLocal]{};
    std::vector<T> m_heap;
    T* m_data = m_local;
    size_t m_capacity = kLocal;
    size_t m_size = 0;
};

// The chord parameter from the start of the curve to the start of segment k.
double ChordTo(const CDrawCurve& curve, int k)
{
    double sum = 0.0;
    for (int i = 0; i < k && i < curve.GetSegmentCount(); ++i)
        sum += curve.GetSegment(i).length;
    return sum;
}

// Hands piece to out; a piece out does not take is deleted. Whether out took it.
bool HandPiece(CDrawComposite* out, CDrawObj* piece)
{
    out->AddChild(piece);
    if (out->FindChild(piece) >= 0)
        return true;
    delete piece;
    return false;
}

// Removes out's child i; a child of an out that does not own its children is deleted here, since
// no one else ever held it.
void Drop(CDrawComposite* out, int i)
{
    CDrawObj* child = out->GetChild(i);
    out->RemovePoints(i, 1);
    if (!out->OwnsChildren())
        delete child;
}

// Which pieces a split makes: all of them, or only the first or the last that it would hand over.
enum class Wanted { kAll, kFirst, kLast };

// The split proper. pieces (when given) learns every piece appended, with the cuts at its ends.
bool Split(const CDrawCurve& curve, const CPointList* cuts, CDrawComposite* out, std::vector<SplitPiece>* pieces,
           Wanted wanted = Wanted::kAll)
{
    if (cuts == nullptr || out == nullptr || cuts->IsEmpty())
        return false;
    const int n = curve.m_points.GetSize();
    if (n < 2 || curve.GetSegmentCount() < n - 1)
        return true; // nothing to cut

    // The cut parameters and points, the curve's start and end among them.
    CPointList points;
    SplitList<double> ts(static_cast<size_t>(cuts->GetSize()) + 2);
    SplitList<int> ids(static_cast<size_t>(cuts->GetSize()) + 2);
    points.AddPointIfApart(curve.m_points[0].x, curve.m_points[0].y, 1.0f);
    ts.push_back(0.0);
    ids.push_back(kCurveStart);
    for (int c = 0; c < cuts->GetSize(); ++c) {
        const FloatPoint p = (*cuts)[c];
        double t = curve.GetParameterAtPoint(p.x, p.y);
        // Points at or next to the ends never cut.
        if (!(t > 0.01 && t < n - 1.01))
            continue;
        int k = static_cast<int>(t);
        if (t - k <= 0.01) {
            t = k;
        } else if (t - k >= 0.99) {
            k += 1;
            t = k;
        }
        FloatPoint q = p;
        if (curve.m_bOffsetMode) {
            // The piece's nodes are points of the spline, not of the displayed curve.
            const CurveSegment& s = curve.GetSegment(k);
            const double u = (t - k) * s.length;
            q = {static_cast<float>(s.X(u)), static_cast<float>(s.Y(u))};
        }
        if (points.AddPointIfApart(q.x, q.y, 1.0f) >= 0) {
            ts.push_back(t);
            ids.push_back(c);
        }
    }
    if (points.AddPointIfApart(curve.m_points[n - 1].x, curve.m_points[n - 1].y, 1.0f) >= 0) {
        ts.push_back(n - 1);
        ids.push_back(kCurveEnd);
    }

    if (ts.size() == 2) {
        // No cut inside: the whole curve.
        CDrawCurve* copy = new CDrawCurve(curve);
        if (HandPiece(out, copy) && pieces != nullptr)
            pieces->push_back({copy, kCurveStart, kCurveEnd});
        return true;
    }
    if (ts.size() < 2)
        return true; // a closed curve without a cut inside

    // In order along the curve, the start staying first.
    const int m = static_cast<int>(ts.size());
    for (int q = 1; q < m; ++q) {
        for (int r = 1; r < q; ++r) {
            if (ts[static_cast<size_t>(q)] < ts[static_cast<size_t>(r)]) {
                std::swap(ts[static_cast<size_t>(q)], ts[static_cast<size_t>(r)]);
                std::swap(ids[static_cast<size_t>(q)], ids[static_cast<size_t>(r)]);
                points.SwapPoints(q, r);
            }
        }
    }

    // Segment, local parameter and chord position of every cut.
    SplitList<int> ks(static_cast<size_t>(m));
    ks.Fill(static_cast<size_t>(m));
    SplitList<double> chords(2 * static_cast<size_t>(m)); // us, then pos
    chords.Fill(2 * static_cast<size_t>(m));
    double* us = chords.data();
    double* pos = us + m;
    for (int j = 0; j < m; ++j) {
        const size_t J = static_cast<size_t>(j);
        int k = static_cast<int>(ts[J]);
        if (k >= n - 1)
            k -= 1;
        ks[J] = k;
        us[J] = (ts[J] - k) * curve.GetSegment(k).length;
        pos[J] = ChordTo(curve, k) + us[J];
    }

    const double L = ChordTo(curve, curve.GetSegmentCount());
    // The offset distance at chord position S.
    auto offsetAt = [&](double S) {
        return L > 0.0 ? (curve.m_fOffsetStart * (L - S) + curve.m_fOffsetEnd * S) / L : curve.m_fOffsetStart;
    };
    // Piece j, from cut j to cut j + 1, offset from dS to *dE in offset mode; null when it
    // collapses.
    auto makePiece = [&](int j, double dS, double* dE) -> CDrawCurve* {
        const size_t J = static_cast<size_t>(j);
        const int k0 = ks[J], k1 = ks[J + 1];
        const FloatPoint p0 = points[j], p1 = points[j + 1];
        CDrawCurve* piece = new CDrawCurve;
        // For each node of the piece: its chord position on the split curve and the split
        // curve's segment its piece segment starts in.
        const size_t most = static_cast<size_t>(std::max(k1 - k0, 0)) + 2;
        SplitList<double> at(most);
        SplitList<int> base(most);
        piece->m_tangents.reserve(most);
        piece->m_segments.reserve(most);
        piece->AppendNode(p0.x, p0.y, 1.0f, true);
        at.push_back(pos[J]);
        base.push_back(k0);
        for (int q = k0 + 1; q <= k1; ++q) {
            const FloatPoint node = curve.m_points[q];
            if (piece->AppendNode(node.x, node.y, curve.GetSegment(q - 1).scale, false) < 0)
                continue;
            piece->m_tangents.back() = curve.m_tangents[static_cast<size_t>(q)];
            at.push_back(ChordTo(curve, q));
            base.push_back(q);
        }
        // The end: a cut just past a node (or too close to the last node to be a node of its
        // own) takes that node's place.
        const bool replaceLast = us[J + 1] <= 1.0 || piece->AppendNode(p1.x, p1.y, 1.0f, false) < 0;
        if (replaceLast) {
            piece->m_points[piece->m_points.GetSize() - 1] = p1;
            at.back() = pos[J + 1];
        } else {
            at.push_back(pos[J + 1]);
            base.push_back(k1);
        }

        *dE = curve.m_bOffsetMode ? offsetAt(pos[J + 1]) : 0.0;

        const int nodes = piece->m_points.GetSize();
        if (nodes < 2) {
            delete piece; // collapsed
            return nullptr;
        }
        {
            // The end segments cover the stretch between their nodes' chord positions.
            for (int i : {0, nodes - 2}) {
                const size_t I = static_cast<size_t>(i);
                const double chord = piece->GetNodeDistance(i, i + 1);
                double r = chord > 0.0 ? (at[I + 1] - at[I]) / chord : 1.0;
                if (!(r > 0.000001) || !std::isfinite(r))
                    r = 1.0;
                piece->m_segments[I].scale = static_cast<float>(curve.GetSegment(base[I]).scale * r);
            }
            // At the cuts the split curve's direction of travel, as a tangent of its segment
            // (without the segment's scale, which the piece's end segment carries).
            auto cutTangent = [&](double t, int k) {
                const double s = curve.GetSegment(k).scale;
                const double div = std::fabs(s) > 1e-12 ? s : 1.0;
                const float x = static_cast<float>(curve.GetTangentXAt(static_cast<float>(t)) / div);
                const float y = static_cast<float>(curve.GetTangentYAt(static_cast<float>(t)) / div);
                return FloatPoint{std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f};
            };
            piece->m_bTangentsFixed = 1;
            piece->m_tangents.front() = cutTangent(ts[J], k0);
            piece->m_tangents.back() = cutTangent(ts[J + 1], k1);
            piece->RecomputeSpline();
            if (curve.m_bOffsetMode)
                piece->OffsetParallel(static_cast<float>(dS), static_cast<float>(*dE), 0, 0);
            piece->m_nIndex = curve.m_nIndex;
            piece->m_bLinked = curve.m_bLinked;
            piece->m_linkIds = curve.m_linkIds;
            piece->m_bShowPoints = curve.m_bShowPoints;
        }
        return piece;
    };

    if (wanted != Wanted::kAll) {
        // Only the first (last) piece that does not collapse is made; each starts at the offset
        // distance where the piece before it would end.
        for (int step = 0; step + 1 < m; ++step) {
            const int j = wanted == Wanted::kFirst ? step : m - 2 - step;
            const double dS = j == 0 || !curve.m_bOffsetMode ? curve.m_fOffsetStart : offsetAt(pos[static_cast<size_t>(j)]);
            double dE = 0.0;
            if (CDrawCurve* piece = makePiece(j, dS, &dE)) {
                HandPiece(out, piece);
                break;
            }
        }
        return true;
    }
    double dS = curve.m_fOffsetStart;
    for (int j = 0; j + 1 < m; ++j) {
        double dE = 0.0;
        CDrawCurve* piece = makePiece(j, dS, &dE);
        if (piece != nullptr && HandPiece(out, piece) && pieces != nullptr)
            pieces->push_back({piece, ids[static_cast<size_t>(j)], ids[static_cast<size_t>(j) + 1]});
        if (curve.m_bOffsetMode)
            dS = dE;
    }
    return true;
}

// The two trims: the cut points inside the curve, the piece holding parameter tp removed.
bool TrimAround(const CDrawCurve& curve, float tp, const CPointList* cuts, CDrawComposite* out)
{
    if (cuts == nullptr || out == nullptr || cuts->IsEmpty())
        return false;
    const int n = curve.m_points.GetSize();
    CPointList kept;
    std::vector<float> ts;
    for (int c = 0; c < cuts->GetSize(); ++c) {
        const FloatPoint p = (*cuts)[c];
        const float t = curve.GetParameterAtPoint(p.x, p.y);
        if (!(static_cast<double>(t) > 0.01 && static_cast<double>(t) < n - 1.01))
            continue;
        if (kept.AddPointIfApart(p.x, p.y, 1.0f) >= 0)
            ts.push_back(t);
    }
    if (ts.empty())
        return false;
    const int m = static_cast<int>(ts.size());
    for (int q = 1; q < m; ++q) {
        for (int r = 0; r < q; ++r) {
            if (ts[static_cast<size_t>(r)] > ts[static_cast<size_t>(q)]) {
                std::swap(ts[static_cast<size_t>(r)], ts[static_cast<size_t>(q)]);
                kept.SwapPoints(r, q);
            }
        }
    }
    if (tp < 0.0f)
        return false;

    // The cuts on either side of the pick and the piece between them.
    CPointList at;
    int from, to;
    if (tp < ts[0]) {
        at.AddPointIfApart(kept[0].x, kept[0].y, 0.0f);
        from = kCurveStart;
        to = 0;
    } else if (tp >= ts[static_cast<size_t>(m - 1)]) {
        // A pick exactly on the last cut counts as lying after it.
        at.AddPointIfApart(kept[m - 1].x, kept[m - 1].y, 0.0f);
        from = 0;
        to = kCurveEnd;
    } else {
        int r = 0;
        while (!(tp < ts[static_cast<size_t>(r + 1)]))
            ++r;
        at.AddPointIfApart(kept[r].x, kept[r].y, 0.0f);
        at.AddPointIfApart(kept[r + 1].x, kept[r + 1].y, 0.0f);
        from = 0;
        to = 1;
    }

    const int before = out->GetChildCount();
    std::vector<SplitPiece> pieces;
    Split(curve, &at, out, &pieces);
    for (const SplitPiece& p : pieces) {
        if (p.startCut == from && p.endCut == to) {
            Drop(out, out->FindChild(p.piece));
            return true;
        }
    }
    // The picked piece did not come out as a piece of its own (it collapsed, or a cut merged
    // with an end): nothing is trimmed.
    for (int i = out->GetChildCount() - 1; i >= before; --i)
        Drop(out, i);
    return false;
}

} // namespace

bool CDrawCurve::SplitAtPoints(const CPointList* pts, CDrawComposite* out) const
{
    return Split(*this, pts, out, nullptr);
}

bool CDrawCurve::SplitKeepingEnd(const CPointList* pts, bool last, CDrawComposite* out) const
{
    return Split(*this, pts, out, nullptr, last ? Wanted::kLast : Wanted::kFirst);
}

bool CDrawCurve::Trim(float pickX, float pickY, const CPointList* cuts, CDrawComposite* out) const
{
    return TrimAround(*this, GetParameterAtPoint(pickX, pickY), cuts, out);
}

bool CDrawCurve::TrimPickedPiece(const CDrawObj* pick, const CPointList* cuts, CDrawComposite* out) const
{
    return TrimAround(*this, GetParameterAtPointObj(pick), cuts, out);
}

bool CDrawCurve::KeepSideOf(const CDrawLine* cutter, CDrawComposite* out, int side) const
{
    if (cutter == nullptr || out == nullptr)
        return false;
    CPointList crossings;
    GetIntersections(cutter, &crossings, 0);
    if (!crossings.IsEmpty()) {
        const int before = out->GetChildCount();
        SplitAtPoints(&crossings, out);
        // Only the pieces made here are judged; what out held before stays.
        for (int i = out->GetChildCount() - 1; i >= before; --i)
            if (cutter->GetSideOf(out->GetChild(i)) != side)
                Drop(out, i);
        return true;
    }
    if (cutter->GetSideOf(this) != side)
        return false;
    HandPiece(out, new CDrawCurve(*this));
    return true;
}

bool CDrawCurve::IsNearBounds(float x, float y) const
{
    // The rectangle's point test widens it by 0.1 on every side.
    return GetBounds().ContainsPoint(x, y);
}
