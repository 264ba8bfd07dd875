// The random pieces of the loose seam lines' property test, for every test that takes a sample of
// them: pieces drawn and sewn as the pattern program sews them (straight and curved edges, edges
// divided into elements of 0.5-3 mm, notches and darts drawn in the outline, widths tapered up to
// four times, plain and extended corners), sewn on some of their edges; each made once with its
// seam lines naming their edges and once with the names removed (the lines in the file's order,
// reversed, shuffled, each run of sewn edges joined into one line, or the named cutting line given
// back as one closed line); and how far apart two closed lines lie.
#pragma once

#include "CutPieceTestSupport.h"

#include "base/EntityRelationTable.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace loose_shapes {

using Poly = std::vector<FloatPoint>;

// How near the cut of a piece whose seam lines name no edge lies to its cut with the names kept.
inline constexpr double kTolerance = 0.05;

// The segments of a closed polygon in the cells of a grid over its box, for the distance of a point
// to it (each cell's segments in a row of one array).
class Boundary {
public:
    explicit Boundary(const Poly& poly) : m_poly(poly)
    {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const FloatPoint p : poly) {
            x0 = std::min(x0, double(p.x)), y0 = std::min(y0, double(p.y));
            x1 = std::max(x1, double(p.x)), y1 = std::max(y1, double(p.y));
        }
        m_x0 = x0 - 2.0 * kCell, m_y0 = y0 - 2.0 * kCell;
        m_nx = static_cast<long long>((x1 - m_x0) / kCell) + 3;
        m_ny = static_cast<long long>((y1 - m_y0) / kCell) + 3;
        // Each segment in the cells of its box, or for a long slanting one (whose box holds many
        // cells it misses) in the cells round points a quarter cell apart along it: a point within
        // a cell of it lies within two cells of one of them. Counted, then filled.
        std::vector<long long> cellOf;
        std::vector<size_t> segmentOf;
        for (size_t i = 0; i < poly.size(); ++i) {
            const FloatPoint a = poly[i], b = poly[(i + 1) % poly.size()];
            const long long ax = CellX(std::min(a.x, b.x)), bx = CellX(std::max(a.x, b.x));
            const long long ay = CellY(std::min(a.y, b.y)), by = CellY(std::max(a.y, b.y));
            const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
            const long long steps = static_cast<long long>(std::ceil(len / (0.25 * kCell))) + 1;
            if ((bx - ax + 1) * (by - ay + 1) <= 9 * (steps + 1)) {
                for (long long x = ax; x <= bx; ++x)
                    for (long long y = ay; y <= by; ++y)
                        cellOf.push_back(x * m_ny + y);
            } else {
                for (long long t = 0; t <= steps; ++t) {
                    const double u = static_cast<double>(t) / static_cast<double>(steps);
                    const long long cx = CellX(a.x + u * (b.x - a.x)), cy = CellY(a.y + u * (b.y - a.y));
                    for (long long x = std::max(0LL, cx - 1); x <= std::min(m_nx - 1, cx + 1); ++x)
                        for (long long y = std::max(0LL, cy - 1); y <= std::min(m_ny - 1, cy + 1); ++y)
                            cellOf.push_back(x * m_ny + y);
                }
            }
            segmentOf.resize(cellOf.size(), i);
        }
        m_start.assign(static_cast<size_t>(m_nx * m_ny) + 1, 0);
        for (const long long c : cellOf)
            ++m_start[static_cast<size_t>(c) + 1];
        for (size_t c = 1; c < m_start.size(); ++c)
            m_start[c] += m_start[c - 1];
        m_segments.resize(cellOf.size());
        std::vector<size_t> filled(m_start.begin(), m_start.end() - 1);
        for (size_t j = 0; j < cellOf.size(); ++j)
            m_segments[filled[static_cast<size_t>(cellOf[j])]++] = segmentOf[j];
    }
    // The distance of p to the boundary, when it is below kCell (else kCell).
    double Distance(FloatPoint p) const
    {
        double best = kCell;
        const long long cx = CellX(p.x), cy = CellY(p.y);
        for (long long x = std::max(0LL, cx - 1); x <= std::min(m_nx - 1, cx + 1); ++x)
            for (long long y = std::max(0LL, cy - 1); y <= std::min(m_ny - 1, cy + 1); ++y) {
                const size_t c = static_cast<size_t>(x * m_ny + y);
                for (size_t j = m_start[c]; j < m_start[c + 1]; ++j) {
                    const size_t i = m_segments[j];
                    best = std::min(best, cut_test::SegmentDistance(p, m_poly[i], m_poly[(i + 1) % m_poly.size()]));
                }
            }
        return best;
    }

private:
    static constexpr double kCell = 2.0;
    long long CellX(double v) const { return std::clamp(static_cast<long long>(std::floor((v - m_x0) / kCell)), 0LL, m_nx - 1); }
    long long CellY(double v) const { return std::clamp(static_cast<long long>(std::floor((v - m_y0) / kCell)), 0LL, m_ny - 1); }
    const Poly& m_poly;
    double m_x0 = 0.0, m_y0 = 0.0;
    long long m_nx = 1, m_ny = 1;
    std::vector<size_t> m_start, m_segments;
};

// The farthest a point of either polygon (its corners and the middles of its sides) lies from the
// other's boundary (at most 2 mm), and that point.
inline double Apart(const Poly& a, const Poly& b, FloatPoint* where = nullptr, bool* ofB = nullptr)
{
    const Boundary ba(a), bb(b);
    double worst = 0.0;
    for (const auto& [from, to] : {std::pair{&a, &bb}, std::pair{&b, &ba}})
        for (size_t i = 0; i < from->size(); ++i) {
            const FloatPoint p = (*from)[i], q = (*from)[(i + 1) % from->size()];
            for (const FloatPoint x : {p, FloatPoint{0.5f * (p.x + q.x), 0.5f * (p.y + q.y)}}) {
                const double d = to->Distance(x);
                if (d > worst) {
                    worst = d;
                    if (where)
                        *where = x;
                    if (ofB)
                        *ofB = from == &b;
                }
            }
        }
    return worst;
}

// An edge of the random piece as drawn: straight or bowed, divided into short elements or not, a
// notch or a dart drawn in its middle; sewn with widths w0 to w1 along it.
struct Edge {
    FloatPoint a, b;
    float bow = 0.0f;
    float divide = 0.0f;       // the elements' length (0.5 to 3 mm), 0: one element
    float cutDepth = 0.0f;     // a notch or dart drawn in it, this deep into the piece
    float cutHalfWidth = 0.0f; // and half as wide at its mouth
    bool sewn = false;
    float w0 = 0.0f, w1 = 0.0f;
};

struct Shape {
    std::vector<Edge> edges;
    bool extended = false; // the corners made extended, as the tool makes them in one run
};

// The points of the edge as its elements run, each element's points.
inline std::vector<Poly> ElementsOf(const Edge& e)
{
    const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, len = std::hypot(dx, dy);
    if (e.cutDepth > 0.0f) {
        const FloatPoint u{dx / len, dy / len}, in{-u.y, u.x};
        const FloatPoint m{0.5f * (e.a.x + e.b.x), 0.5f * (e.a.y + e.b.y)};
        const FloatPoint p{m.x - e.cutHalfWidth * u.x, m.y - e.cutHalfWidth * u.y};
        const FloatPoint q{m.x + e.cutHalfWidth * u.x, m.y + e.cutHalfWidth * u.y};
        const FloatPoint tip{m.x + e.cutDepth * in.x, m.y + e.cutDepth * in.y};
        return {{e.a, p}, {p, tip}, {tip, q}, {q, e.b}};
    }
    if (e.divide <= 0.0f) {
        if (e.bow == 0.0f)
            return {{e.a, e.b}};
        return {{}}; // a curve, made by MakeElements
    }
    // Along the (bowed) edge, every `divide` mm.
    Poly along;
    const int steps = 400;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps, h = 4.0f * e.bow * t * (1.0f - t);
        along.push_back({e.a.x + t * dx - h * dy, e.a.y + t * dy + h * dx});
    }
    std::vector<Poly> out;
    FloatPoint last = along.front();
    float walked = 0.0f;
    for (size_t i = 1; i < along.size(); ++i) {
        walked += std::hypot(along[i].x - along[i - 1].x, along[i].y - along[i - 1].y);
        if (walked >= e.divide || i + 1 == along.size()) {
            out.push_back({last, along[i]});
            last = along[i];
            walked = 0.0f;
        }
    }
    return out;
}

inline std::vector<CDrawObj*> MakeElements(const Edge& e)
{
    std::vector<CDrawObj*> out;
    if (e.bow != 0.0f && e.divide <= 0.0f && e.cutDepth <= 0.0f) {
        const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
        auto* curve = new CDrawCurve;
        curve->AppendNode(e.a.x, e.a.y, 1.0f, true);
        curve->AppendNode(0.5f * (e.a.x + e.b.x) - e.bow * dy, 0.5f * (e.a.y + e.b.y) + e.bow * dx, 1.0f, true);
        curve->AppendNode(e.b.x, e.b.y, 1.0f, true);
        out.push_back(curve);
        return out;
    }
    for (const Poly& p : ElementsOf(e))
        out.push_back(new CDrawLine(p.front().x, p.front().y, p.back().x, p.back().y));
    return out;
}

// The pattern piece, sewn by the seam-allowance tool edge by edge (each of an edge's elements
// given the widths at its ends, tapered along the edge: as sewing it element by element makes
// it, at a fraction of the work), its corners made extended in one run when asked.
inline std::unique_ptr<CDrawPiece> MakePiece(const Shape& shape)
{
    std::vector<CDrawObj*> elements;
    std::vector<std::pair<float, float>> widths;
    std::vector<size_t> edgeOf; // each element's edge
    for (const Edge& e : shape.edges) {
        const std::vector<CDrawObj*> own = MakeElements(e);
        double total = 0.0;
        std::vector<double> lengths;
        for (CDrawObj* x : own) {
            const Poly p = cut_test::PointsOf(x);
            double l = 0.0;
            for (size_t i = 1; i < p.size(); ++i)
                l += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
            lengths.push_back(l);
            total += l;
        }
        double walked = 0.0;
        for (size_t i = 0; i < own.size(); ++i) {
            const double f0 = walked / total, f1 = (walked + lengths[i]) / total;
            walked += lengths[i];
            elements.push_back(own[i]);
            edgeOf.push_back(static_cast<size_t>(&e - shape.edges.data()));
            widths.push_back(e.sewn ? std::pair{static_cast<float>(e.w0 + f0 * (e.w1 - e.w0)),
                                                static_cast<float>(e.w0 + f1 * (e.w1 - e.w0))}
                                    : std::pair{0.0f, 0.0f});
        }
    }
    auto piece = cut_test::SewnPiece(elements, {}, 0.0f);
    const Deliverable was = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Velmora);
    std::vector<CDrawObj*> sewn;
    // Each sewn edge at once: both ends of each of its elements given their widths.
    std::vector<CDrawObj*> outline;
    for (int i = 0; i < piece->m_pOutline->GetChildCount(); ++i)
        outline.push_back(piece->m_pOutline->GetChild(i));
    for (size_t i = 0; i < widths.size();) {
        std::vector<CDrawObj*> ofEdge;
        std::vector<int> ends;
        std::vector<float> w;
        const size_t edge = edgeOf[i];
        for (; i < widths.size() && edgeOf[i] == edge; ++i) {
            if (widths[i].first <= 0.0f)
                continue;
            CDrawObj* e = outline[i];
            ofEdge.insert(ofEdge.end(), {e, e});
            ends.insert(ends.end(), {0, 1});
            w.insert(w.end(), {widths[i].first, widths[i].second});
            sewn.push_back(e);
        }
        if (!ofEdge.empty())
            piece->SetSeamAllowance(ofEdge.data(), ends.data(), w.data(), static_cast<int>(ofEdge.size()));
    }
    if (shape.extended && !sewn.empty()) {
        const std::vector<int> sides(sewn.size(), 0);
        piece->SetExtendedCorners(sewn.data(), sides.data(), static_cast<int>(sewn.size()));
    }
    SetCurrentDeliverable(was);
    return piece;
}

inline float Round(float v)
{
    return std::round(v * 100.0f) / 100.0f;
}

// A star-shaped polygon of three to seven corners round the origin, wound anticlockwise; each edge
// straight or bowed, now and then divided into short elements or given a notch or a dart; about
// half of them sewn (not all), widths 4 to 25 mm tapered up to four times.
inline Shape RandomShape(std::mt19937& random, bool cuts)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Shape shape;
    const int n = 3 + static_cast<int>(random() % 5);
    const cut_test::StarTurns star = cut_test::DrawStarTurns(n, [&] { return unit(random) * 6.2831853f; });
    const std::vector<float>& angles = star.angles;
    const float gap = star.widestStep;
    if (gap >= 2.6f)
        return {};
    std::vector<FloatPoint> corners;
    for (float a : angles) {
        const float r = 60.0f + 140.0f * unit(random);
        corners.push_back({Round(r * std::cos(a)), Round(r * std::sin(a))});
    }
    int sewn = 0;
    for (int i = 0; i < n; ++i) {
        Edge e;
        e.a = corners[static_cast<size_t>(i)];
        e.b = corners[static_cast<size_t>((i + 1) % n)];
        const float len = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
        if (len < 20.0f)
            return {};
        const float kind = unit(random);
        if (kind < 0.25f)
            e.bow = (unit(random) - 0.5f) * 0.3f;
        if (kind >= 0.25f && kind < 0.45f) {
            e.divide = 0.5f + 2.5f * unit(random);
            e.bow = (unit(random) - 0.5f) * 0.3f * (unit(random) < 0.5f);
        }
        if (cuts && kind >= 0.45f && kind < 0.6f && len > 40.0f) {
            const bool dart = unit(random) < 0.4f;
            e.cutDepth = dart ? 15.0f + 20.0f * unit(random) : 1.0f + 5.0f * unit(random);
            e.cutHalfWidth = dart ? 3.0f + 6.0f * unit(random) : 1.0f + 4.0f * unit(random);
        }
        e.sewn = unit(random) < 0.55f;
        e.w0 = Round(4.0f + 21.0f * unit(random));
        const float taper = unit(random) < 0.4f ? std::pow(4.0f, 2.0f * unit(random) - 1.0f) : 1.0f;
        e.w1 = Round(std::clamp(e.w0 * taper, 2.0f, 40.0f));
        sewn += e.sewn;
        shape.edges.push_back(e);
    }
    if (sewn == 0 || sewn == n)
        return {};
    shape.extended = unit(random) < 0.5f;
    return shape;
}

inline std::string Describe(const Shape& s)
{
    std::ostringstream out;
    out << (s.extended ? "extended" : "plain");
    for (const Edge& e : s.edges) {
        out << " | (" << e.a.x << ", " << e.a.y << ")-(" << e.b.x << ", " << e.b.y << ")";
        if (e.bow != 0.0f)
            out << " bow " << e.bow;
        if (e.divide > 0.0f)
            out << " divided " << e.divide;
        if (e.cutDepth > 0.0f)
            out << " cut " << e.cutDepth << "/" << e.cutHalfWidth;
        if (e.sewn)
            out << " sewn " << e.w0 << "-" << e.w1;
    }
    return out.str();
}

inline Poly CuttingPolygon(const CDrawCutPiece& cut)
{
    const std::vector<FloatPoint>& points = cut.CuttingPoints();  // valid until the next call
    Poly line(points.begin(), points.end());
    if (line.size() > 1 && line.front().x == line.back().x && line.front().y == line.back().y)
        line.pop_back();
    return line;
}

enum class Order { File, Reversed, Shuffled, Joined, JoinedAgainst, CutGivenBack };

// The piece with its seam lines' names removed (the seam-line rows), its seam outline's members
// in the order asked for, or each run of members of consecutive sewn elements joined into one
// line (each turned to run its element's way, one's end joined straight to the next one's start),
// or so joined and each line drawn against the run's way, the lines listed in reverse; or in
// their place the piece's own cutting line (as cut with the names) as one closed line: a seam
// outline drawn round the piece, along the outline where it is not sewn.
inline std::unique_ptr<CDrawCutPiece> Unnamed(const Shape& shape, Order order, std::mt19937& random)
{
    auto piece = MakePiece(shape);
    const int n = piece->m_pOutline->GetChildCount();
    std::vector<CDrawObj*> of(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; ++i)
        of[static_cast<size_t>(i)] = piece->GetSeamLine(piece->GetOutlineElement(i));
    piece->m_pRelations->RemoveType(CCutPieceData::kSeamLineRelation);
    CDrawComposite* seam = piece->m_pSeamOutline;
    switch (order) {
    case Order::File:
        break;
    case Order::Reversed:
        seam->ReverseChildOrder();
        break;
    case Order::Shuffled:
        for (int i = seam->GetChildCount() - 1; i > 0; --i)
            seam->SwapChildren(i, static_cast<int>(random() % static_cast<unsigned>(i + 1)));
        break;
    case Order::CutGivenBack: {
        Poly line = CuttingPolygon(CDrawCutPiece(*MakePiece(shape), 0));
        line.push_back(line.front());
        for (int j = 0; j < seam->GetChildCount(); ++j)
            piece->m_pRelations->RemoveEntity(seam->GetChild(j));
        delete seam;
        piece->m_pSeamOutline = new CDrawComposite;
        auto* chain = new CDrawPoly;
        for (size_t i = 0; i + 1 < line.size(); ++i)
            chain->CDrawComposite::AddChild(new CDrawLine(line[i].x, line[i].y, line[i + 1].x, line[i + 1].y));
        piece->m_pSeamOutline->AddChild(chain);
        break;
    }
    case Order::Joined:
    case Order::JoinedAgainst: {
        // The runs, started after an unsewn element.
        int start = 0;
        while (start < n && of[static_cast<size_t>(start)])
            ++start;
        auto* fresh = new CDrawComposite;
        Poly run;
        auto close = [&]() {
            if (run.size() >= 2) {
                if (order == Order::JoinedAgainst)
                    std::reverse(run.begin(), run.end());
                auto* chain = new CDrawPoly;
                for (size_t i = 0; i + 1 < run.size(); ++i)
                    chain->CDrawComposite::AddChild(new CDrawLine(run[i].x, run[i].y, run[i + 1].x, run[i + 1].y));
                fresh->AddChild(chain);
            }
            run.clear();
        };
        for (int r = 1; r <= n; ++r) {
            const int i = (start + r) % n;
            const CDrawObj* line = of[static_cast<size_t>(i)];
            if (!line) {
                close();
                continue;
            }
            Poly p = cut_test::PointsOf(line);
            const Poly e = cut_test::PointsOf(piece->GetOutlineElement(i));
            auto d = [](FloatPoint a, FloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
            if (d(p.front(), e.back()) + d(p.back(), e.front()) < d(p.front(), e.front()) + d(p.back(), e.back()))
                std::reverse(p.begin(), p.end());
            for (const FloatPoint q : p)
                if (run.empty() || q.x != run.back().x || q.y != run.back().y)
                    run.push_back(q);
        }
        close();
        if (order == Order::JoinedAgainst)
            fresh->ReverseChildOrder();
        for (int j = 0; j < seam->GetChildCount(); ++j)
            piece->m_pRelations->RemoveEntity(seam->GetChild(j));
        delete seam;
        piece->m_pSeamOutline = fresh;
        break;
    }
    }
    piece->MarkMembers();
    return std::make_unique<CDrawCutPiece>(*piece, 0);
}

// Pieces from elsewhere as a new user meets them, a 200 × 100 outline (its corner at the origin)
// with seam lines that name no edge, and the polygon each is cut on: one straight line 10 below
// the bottom over a notch, a V 1 mm deep or a dart drawn in it; one closed line round the piece
// over the notch; a line tapered along the bottom (drawn from either end); two halves of a closed
// line overlapping where they meet; two closed lines 10 and 15 out, in either order. And a circle
// of radius 50 about the rectangle's middle drawn as 160 lines of 1.96 mm, in one closed line 10
// out offset corner by corner, each of its sides drawn in four steps of 0.59 mm.
struct FromElsewhere {
    const char* name;
    Poly outline;
    std::vector<Poly> lines;
    Poly cutTo;
};

inline std::vector<FromElsewhere> PiecesFromElsewhere()
{
    const Poly rectangle{{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    auto cutInto = [](float depth, float half) {
        return Poly{{0, 0}, {100 - half, 0}, {100, depth}, {100 + half, 0}, {200, 0}, {200, 100}, {0, 100}};
    };
    auto loop = [](float w) { return Poly{{-w, -w}, {200 + w, -w}, {200 + w, 100 + w}, {-w, 100 + w}, {-w, -w}}; };
    auto box = [](float w) { return Poly{{-w, -w}, {200 + w, -w}, {200 + w, 100 + w}, {-w, 100 + w}}; };
    const Poly bottom{{0, -10}, {200, -10}, {200, 100}, {0, 100}};
    constexpr int kFine = 160;
    constexpr double kPi = 3.141592653589793;
    Poly fine, fineLine, fineCut;
    for (int i = 0; i < kFine; ++i) {
        const double a = 2.0 * kPi * i / kFine;
        fine.push_back({static_cast<float>(100 + 50 * std::cos(a)), static_cast<float>(50 + 50 * std::sin(a))});
        const double r = 60.0 / std::cos(kPi / kFine);
        fineCut.push_back({static_cast<float>(100 + r * std::cos(a)), static_cast<float>(50 + r * std::sin(a))});
    }
    for (int i = 0; i <= 4 * kFine; ++i) {
        const FloatPoint p = fineCut[static_cast<size_t>(i / 4 % kFine)];
        const FloatPoint q = fineCut[static_cast<size_t>((i / 4 + 1) % kFine)];
        const float f = static_cast<float>(i % 4) / 4.0f;
        fineLine.push_back({p.x + f * (q.x - p.x), p.y + f * (q.y - p.y)});
    }
    return {
        {"a notch under a straight line", cutInto(5, 5), {{{0, -10}, {200, -10}}}, bottom},
        {"a V 1 mm deep under a straight line", cutInto(1, 2), {{{0, -10}, {200, -10}}}, bottom},
        {"a dart 30 mm deep under a straight line", cutInto(30, 5), {{{0, -10}, {200, -10}}}, bottom},
        {"a notch, one closed line round the piece", cutInto(5, 5), {loop(10)}, box(10)},
        {"a line tapered 10 to 30", rectangle, {{{0, -10}, {200, -30}}}, {{0, -10}, {200, -30}, {200, 100}, {0, 100}}},
        {"a line tapered 40 to 10, drawn from its wide end",
         rectangle,
         {{{200, -40}, {0, -10}}},
         {{0, -10}, {200, -40}, {200, 100}, {0, 100}}},
        {"halves overlapping where they meet",
         rectangle,
         {{{95, -10}, {210, -10}, {210, 110}, {95, 110}}, {{105, 110}, {-10, 110}, {-10, -10}, {105, -10}}},
         box(10)},
        {"closed lines 10 and 15 out", rectangle, {loop(10), loop(15)}, box(15)},
        {"closed lines 15 and 10 out", rectangle, {loop(15), loop(10)}, box(15)},
        {"one closed line round a fine outline", fine, {fineLine}, fineCut},
    };
}

// The piece with the outline, its seam outline the lines, each a chain of straight lines (as a
// file from elsewhere holds them).
inline std::unique_ptr<CDrawCutPiece> PieceFromElsewhere(const Poly& outline, const std::vector<Poly>& lines)
{
    Poly path = outline;
    path.push_back(path.front());
    auto piece = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(path), 0);
    piece->m_pSeamOutline = new CDrawComposite;
    for (const Poly& line : lines) {
        auto* chain = new CDrawPoly;
        for (size_t i = 0; i + 1 < line.size(); ++i)
            chain->CDrawComposite::AddChild(new CDrawLine(line[i].x, line[i].y, line[i + 1].x, line[i + 1].y));
        piece->m_pSeamOutline->AddChild(chain);
    }
    piece->MarkMembers();
    return piece;
}

} // namespace loose_shapes
