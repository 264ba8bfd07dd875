// The cutting line of random pieces sewn on some edges only, checked against a construction of the
// test's own: straight and curved edges, widths that differ and taper, spikes without width and
// figure eights. The line is closed and simple, holds every point of the outline and of each
// allowance (between a sewn edge and its seam line as the seam-allowance tool drew it), reaches
// beyond an unsewn edge only where it closes a convex corner up to the edge's straight run-on, and
// has, between two sewn edges, the corner the same piece sewn all round has.
#include "CutPieceTestSupport.h"
#include "curves/DrawCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace cutting_line_property_test {
namespace {

using Poly = std::vector<FloatPoint>;

// How far (mm) a point may lie outside a region and still count as in it: the line is traced on a
// grid of 0.01 mm from paths kept within 0.01 mm.
constexpr double kTolerance = 0.05;

struct P {
    double x, y;
};
P Of(FloatPoint p)
{
    return {p.x, p.y};
}

double SegmentDistance(P p, P a, P b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// The winding number of the closed polygon around p.
int Winding(const Poly& poly, P p)
{
    int w = 0;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const P a = Of(poly[i]), b = Of(poly[(i + 1) % n]);
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0)
                ++w;
        } else if (b.y <= p.y && side < 0) {
            --w;
        }
    }
    return w;
}

double BoundaryDistance(const Poly& poly, P p)
{
    double best = 1e300;
    for (size_t i = 0; i < poly.size(); ++i)
        best = std::min(best, SegmentDistance(p, Of(poly[i]), Of(poly[(i + 1) % poly.size()])));
    return best;
}

// In the region the closed polygon winds round (either way), or within the tolerance of it.
bool In(const Poly& poly, P p)
{
    return poly.size() >= 2 && (Winding(poly, p) != 0 || BoundaryDistance(poly, p) <= kTolerance);
}

double Cross(P o, P a, P b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The first two sides of the closed polygon that meet without being neighbours, or neighbours that
// fold back over each other; empty when it is simple.
std::string SelfContact(const Poly& poly)
{
    const size_t n = poly.size();
    if (n < 3)
        return "fewer than three corners";
    auto touch = [](P a, P b, P c, P d) {
        const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
        if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
            return true;
        return SegmentDistance(a, c, d) < 1e-4 || SegmentDistance(b, c, d) < 1e-4 || SegmentDistance(c, a, b) < 1e-4 ||
               SegmentDistance(d, a, b) < 1e-4;
    };
    for (size_t i = 0; i < n; ++i) {
        const P a = Of(poly[i]), b = Of(poly[(i + 1) % n]);
        if (std::hypot(b.x - a.x, b.y - a.y) < 1e-6)
            return "a repeated corner at " + std::to_string(i);
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (touch(a, b, Of(poly[j]), Of(poly[(j + 1) % n])))
                return "sides " + std::to_string(i) + " and " + std::to_string(j);
        }
        // Neighbours folding back: the next side runs back along this one.
        const P c = Of(poly[(i + 2) % n]);
        if (std::fabs(Cross(a, b, c)) < 1e-9 && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0)
            return "sides " + std::to_string(i) + " and " + std::to_string(i + 1) + " fold back";
    }
    return "";
}

struct Box {
    double x0, y0, x1, y1;
};
Box BoxOf(const Poly& poly)
{
    Box b{1e300, 1e300, -1e300, -1e300};
    for (const FloatPoint& p : poly) {
        b.x0 = std::min(b.x0, static_cast<double>(p.x) - kTolerance);
        b.y0 = std::min(b.y0, static_cast<double>(p.y) - kTolerance);
        b.x1 = std::max(b.x1, static_cast<double>(p.x) + kTolerance);
        b.y1 = std::max(b.y1, static_cast<double>(p.y) + kTolerance);
    }
    return b;
}

Poly PointsOf(const CDrawObj* e)
{
    CPointList list;
    static_cast<const CDrawLineBase*>(e)->CollectPoints(1.0f, &list, 0);
    Poly out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i]);
    return out;
}

Poly Reversed(Poly p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

// An outline edge of the random piece: from a to b, straight or bowed by `bow` (a share of its
// length, to its left) through its middle.
struct Edge {
    FloatPoint a, b;
    float bow = 0.0f;
    bool sewn = false;
    float w0 = 0.0f, w1 = 0.0f; // its widths at start and end
};

CDrawObj* MakeElement(const Edge& e)
{
    if (e.bow == 0.0f)
        return new CDrawLine(e.a.x, e.a.y, e.b.x, e.b.y);
    const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
    auto* curve = new CDrawCurve;
    curve->AppendNode(e.a.x, e.a.y, 1.0f, true);
    curve->AppendNode(0.5f * (e.a.x + e.b.x) - e.bow * dy, 0.5f * (e.a.y + e.b.y) + e.bow * dx, 1.0f, true);
    curve->AppendNode(e.b.x, e.b.y, 1.0f, true);
    return curve;
}

// The pattern piece of the edges, each sewn edge given its widths by the seam-allowance tool one
// edge at a time (all of them when allRound, the unsewn ones 10 wide).
std::unique_ptr<CDrawPiece> MakePiece(const std::vector<Edge>& edges, bool allRound)
{
    std::vector<CDrawObj*> elements;
    for (const Edge& e : edges)
        elements.push_back(MakeElement(e));
    auto piece = cut_test::SewnPiece(elements, {}, 0.0f);
    const Deliverable was = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Velmora);
    for (size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i].sewn && !allRound)
            continue;
        CDrawObj* e = piece->GetOutlineElement(static_cast<int>(i));
        CDrawObj* both[2] = {e, e};
        const int ends[2] = {0, 1};
        const float widths[2] = {edges[i].sewn ? edges[i].w0 : 10.0f, edges[i].sewn ? edges[i].w1 : 10.0f};
        piece->SetSeamAllowance(both, ends, widths, 2);
    }
    SetCurrentDeliverable(was);
    return piece;
}

struct Unit {
    P d;
    bool ok = false;
};
Unit Direction(P from, P to)
{
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    if (!(len > 1e-4))
        return {};
    return {{(to.x - from.x) / len, (to.y - from.y) / len}, true};
}
Unit StartDirection(const Poly& p)
{
    for (size_t i = 1; i < p.size(); ++i)
        if (Unit u = Direction(Of(p[0]), Of(p[i])); u.ok)
            return u;
    return {};
}
Unit EndDirection(const Poly& p)
{
    for (size_t i = p.size() - 1; i-- > 0;)
        if (Unit u = Direction(Of(p[i]), Of(p.back())); u.ok)
            return u;
    return {};
}

// What the line may hold beyond the piece and its allowances at a convex corner between a sewn
// element and an unsewn one: the seam line run on straight to where it meets the unsewn edge's
// run-on, no further than 16 widths. `seam` runs towards the corner `v`, `edge` leaves it.
Poly CornerClosing(const Poly& seam, FloatPoint v, const Poly& edge, const Poly& element)
{
    const Unit ds = EndDirection(seam), de = StartDirection(edge), del = EndDirection(element);
    if (!ds.ok || !de.ok || !del.ok)
        return {};
    const P end = Of(seam.back()), pv = Of(v);
    const double width = std::hypot(end.x - pv.x, end.y - pv.y);
    const double side = del.d.x * (end.y - pv.y) - del.d.y * (end.x - pv.x);
    const double turn = del.d.x * de.d.y - del.d.y * de.d.x;
    if (!(width > 0) || side * turn >= 0)
        return {};
    // end + s ds on the line v + t de.
    const double den = ds.d.x * de.d.y - ds.d.y * de.d.x;
    double s = 16.0 * width;
    if (std::fabs(den) > 1e-9) {
        const double wx = pv.x - end.x, wy = pv.y - end.y;
        const double sm = (wx * de.d.y - wy * de.d.x) / den, t = (wx * ds.d.y - wy * ds.d.x) / den;
        if (sm <= 0 || t >= 0)
            return {};
        s = std::min(s, sm);
    } else if (ds.d.x * de.d.x + ds.d.y * de.d.y > 0) {
        return {};
    }
    return {v, seam.back(), {static_cast<float>(end.x + s * ds.d.x), static_cast<float>(end.y + s * ds.d.y)}};
}

struct Shape {
    std::vector<Edge> edges;
    std::string kind;
};

std::string Describe(const Shape& s)
{
    std::ostringstream out;
    out << s.kind << ":";
    for (const Edge& e : s.edges)
        out << " (" << e.a.x << ", " << e.a.y << ")" << (e.bow != 0 ? " bowed" : "")
            << (e.sewn ? " sewn " + std::to_string(e.w0) + "/" + std::to_string(e.w1) : "");
    return out.str();
}

Shape RandomShape(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Shape shape;
    std::vector<FloatPoint> corners;
    const int kind = static_cast<int>(random() % 10);
    if (kind == 0) {
        // A figure eight, its crossing in the middle.
        shape.kind = "figure eight";
        const float a = 40.0f + 80.0f * unit(random), b = 40.0f + 80.0f * unit(random);
        corners = {{0, 0}, {a, b}, {a, 0}, {0, b}};
    } else {
        // A star-shaped polygon round the centre in steps below a half turn.
        shape.kind = "polygon";
        const int n = 3 + static_cast<int>(random() % 6);
        std::vector<float> angles;
        for (int i = 0; i < n; ++i)
            angles.push_back(unit(random) * 6.2831853f);
        std::sort(angles.begin(), angles.end());
        float gap = angles.front() + 6.2831853f - angles.back();
        for (size_t i = 1; i < angles.size(); ++i)
            gap = std::max(gap, angles[i] - angles[i - 1]);
        if (gap >= 3.0f)
            return {};
        for (float a : angles) {
            const float r = 20.0f + 80.0f * unit(random);
            corners.push_back({std::round(r * std::cos(a) * 10.0f) / 10.0f, std::round(r * std::sin(a) * 10.0f) / 10.0f});
        }
    }
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        Edge e;
        e.a = corners[i];
        e.b = corners[(i + 1) % n];
        if (std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) < 5.0f)
            return {};
        if (kind != 0 && random() % 3 == 0)
            e.bow = (unit(random) - 0.5f) * 0.3f;
        e.sewn = random() % 2 == 0;
        e.w0 = 2.0f + 18.0f * unit(random);
        e.w1 = random() % 3 == 0 ? 2.0f + 18.0f * unit(random) : e.w0;
        shape.edges.push_back(e);
    }
    if (kind >= 8) {
        // A spike out and back at the middle of an unsewn straight edge.
        for (size_t i = 0; i < shape.edges.size(); ++i) {
            Edge& e = shape.edges[i];
            if (e.sewn || e.bow != 0.0f)
                continue;
            const FloatPoint m{0.5f * (e.a.x + e.b.x), 0.5f * (e.a.y + e.b.y)};
            const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, len = std::hypot(dx, dy);
            const float l = 10.0f + 30.0f * unit(random);
            const FloatPoint tip{std::round((m.x + l * dy / len) * 10.0f) / 10.0f,
                                 std::round((m.y - l * dx / len) * 10.0f) / 10.0f};
            Edge first = e, out = e, back = e, last = e;
            first.b = m;
            out.a = m;
            out.b = tip;
            back.a = tip;
            back.b = m;
            last.a = m;
            shape.kind = "polygon with a spike";
            shape.edges.erase(shape.edges.begin() + static_cast<long>(i));
            shape.edges.insert(shape.edges.begin() + static_cast<long>(i), {first, out, back, last});
            break;
        }
    }
    int sewn = 0;
    for (const Edge& e : shape.edges)
        sewn += e.sewn;
    if (sewn == 0 || sewn == static_cast<int>(shape.edges.size()))
        return {};
    return shape;
}

} // namespace

TEST(CuttingLineProperty, RandomPiecesSewnOnSomeEdgesAreCutOnTheirWholeAllowancesAndNothingBeyond)
{
    std::mt19937 random(1372026);
    int checked = 0, curved = 0, tapered = 0, spikes = 0, eights = 0, corners = 0, closings = 0;
    for (int round = 0; round < 2000 && checked < 1200; ++round) {
        const Shape shape = RandomShape(random);
        if (shape.edges.empty())
            continue;
        auto piece = MakePiece(shape.edges, false);
        CDrawCutPiece cut(*piece, 0);
        if (cut.CutsOn() != CCutPieceData::CutOn::CuttingLine)
            continue;
        ++checked;
        const int n = cut.m_pOutline->GetChildCount();
        ASSERT_EQ(n, static_cast<int>(shape.edges.size()));
        const std::vector<FloatPoint>& points = cut.CuttingPoints();
        Poly line(points.begin(), points.end());
        ASSERT_GE(line.size(), 4u) << Describe(shape);
        EXPECT_EQ(line.front().x, line.back().x);
        EXPECT_EQ(line.front().y, line.back().y);
        line.pop_back();
        const std::string contact = SelfContact(line);
        ASSERT_EQ(contact, "") << "round " << round << " " << Describe(shape);

        // The outline, each allowance and each corner closing, as this test builds them.
        std::vector<Poly> own(static_cast<size_t>(n)), seam(static_cast<size_t>(n));
        Poly outline;
        for (int i = 0; i < n; ++i) {
            const CDrawObj* e = cut.m_pOutline->GetChild(i);
            own[static_cast<size_t>(i)] = PointsOf(e);
            outline.insert(outline.end(), own[static_cast<size_t>(i)].begin(), own[static_cast<size_t>(i)].end());
            if (const CDrawObj* s = cut.GetSeamLine(e)) {
                Poly path = PointsOf(s);
                // Running the element's way.
                const Poly& el = own[static_cast<size_t>(i)];
                auto d = [](FloatPoint a, FloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
                if (d(path.front(), el.back()) + d(path.back(), el.front()) <
                    d(path.front(), el.front()) + d(path.back(), el.back()))
                    path = Reversed(path);
                seam[static_cast<size_t>(i)] = path;
            }
            curved += shape.edges[static_cast<size_t>(i)].bow != 0.0f;
            tapered += shape.edges[static_cast<size_t>(i)].sewn && shape.edges[static_cast<size_t>(i)].w0 != shape.edges[static_cast<size_t>(i)].w1;
        }
        spikes += shape.kind == "polygon with a spike";
        eights += shape.kind == "figure eight";
        std::vector<Poly> allowed{outline};
        for (int i = 0; i < n; ++i) {
            const Poly& s = seam[static_cast<size_t>(i)];
            if (s.empty())
                continue;
            Poly band = own[static_cast<size_t>(i)];
            const Poly back = Reversed(s);
            band.insert(band.end(), back.begin(), back.end());
            allowed.push_back(band);
            // Every point of the band: between the element and its seam line, point by point.
            const Poly& el = own[static_cast<size_t>(i)];
            // Every third sample along the element (1 mm apart) and its end.
            for (size_t k = 0; k < el.size(); ++k) {
                if (k % 3 != 0 && k + 1 != el.size())
                    continue;
                const double f = el.size() > 1 ? static_cast<double>(k) / static_cast<double>(el.size() - 1) : 0.0;
                const P q = Of(s[static_cast<size_t>(std::lround(f * static_cast<double>(s.size() - 1)))]);
                for (const double t : {0.5, 1.0}) {
                    const P p{el[k].x + t * (q.x - el[k].x), el[k].y + t * (q.y - el[k].y)};
                    // A band point the element's own neighbours fold over is the test's sampling, not
                    // the allowance: only points the band itself winds round.
                    if (Winding(band, p) == 0 && BoundaryDistance(band, p) > kTolerance)
                        continue;
                    ASSERT_TRUE(In(line, p)) << "band of " << i << " at (" << p.x << ", " << p.y << "), round "
                                             << round << " " << Describe(shape);
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            const size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % n);
            if (!seam[a].empty() && !seam[b].empty()) {
                // Two sewn elements: the corner of the piece sewn all round, straight from the one seam
                // line to the next.
                allowed.push_back({own[a].back(), seam[a].back(), seam[b].front(), own[b].front()});
                ++corners;
            } else if (!seam[a].empty()) {
                const Poly c = CornerClosing(seam[a], own[a].back(), own[b], own[a]);
                closings += !c.empty();
                if (!c.empty())
                    allowed.push_back(c);
            } else if (!seam[b].empty()) {
                // Mirrored: b's seam line run back towards the corner, a run on beyond it.
                const Poly c = CornerClosing(Reversed(seam[b]), own[b].front(), Reversed(own[a]), Reversed(own[b]));
                closings += !c.empty();
                if (!c.empty())
                    allowed.push_back(c);
            }
        }
        // Each region's box, widened by the tolerance, to pass over the regions far from a point.
        std::vector<Box> boxes;
        for (const Poly& r : allowed)
            boxes.push_back(BoxOf(r));
        // The outline inside the line: every element's ends (the corners, a spike's tip) and every
        // third sample between.
        for (const Poly& el : own)
            for (size_t k = 0; k < el.size(); ++k) {
                if (k % 3 != 0 && k + 1 != el.size())
                    continue;
                ASSERT_TRUE(In(line, Of(el[k]))) << "outline point (" << el[k].x << ", " << el[k].y << "), round "
                                                 << round << " " << Describe(shape);
            }
        // Nothing beyond the piece, its allowances and its corner closings: every corner of the line
        // and the middle of every side longer than 2 mm.
        for (size_t k = 0; k < line.size(); ++k) {
            const P a = Of(line[k]), b = Of(line[(k + 1) % line.size()]);
            const bool longSide = std::hypot(b.x - a.x, b.y - a.y) > 2.0;
            for (const P p : {a, P{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}}) {
                if (!longSide && p.x != a.x)
                    continue;
                const bool held = std::any_of(allowed.begin(), allowed.end(), [&](const Poly& r) {
                    const Box& box = boxes[static_cast<size_t>(&r - allowed.data())];
                    return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1 && In(r, p);
                });
                ASSERT_TRUE(held) << "line point (" << p.x << ", " << p.y << ") beyond the piece, round " << round << " "
                                  << Describe(shape);
            }
        }
    }
    EXPECT_GE(checked, 1000);
    EXPECT_GT(curved, 200);
    EXPECT_GT(tapered, 200);
    EXPECT_GT(spikes, 60);
    EXPECT_GT(eights, 60);
    EXPECT_GT(corners, 200);
    EXPECT_GT(closings, 200);
}

TEST(CuttingLineProperty, BetweenSewnEdgesTheCornerIsThatOfThePieceSewnAllRound)
{
    // The seam lines the tool draws for a sewn edge end where they end on the same piece sewn all
    // round, and the line runs straight from one to the next there, as the seam outline does.
    std::mt19937 random(20261218);
    int corners = 0;
    for (int round = 0; round < 600; ++round) {
        Shape shape = RandomShape(random);
        if (shape.edges.empty() || shape.kind != "polygon")
            continue;
        auto part = MakePiece(shape.edges, false);
        auto all = MakePiece(shape.edges, true);
        CDrawCutPiece cut(*part, 0), whole(*all, 0);
        if (cut.CutsOn() != CCutPieceData::CutOn::CuttingLine || whole.CutsOn() != CCutPieceData::CutOn::SeamOutline)
            continue;
        const std::vector<FloatPoint>& points = cut.CuttingPoints();
        const Poly line(points.begin(), points.end() - 1);
        const int n = cut.m_pOutline->GetChildCount();
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            if (!cut.GetSeamLine(cut.m_pOutline->GetChild(i)) || !cut.GetSeamLine(cut.m_pOutline->GetChild(j)))
                continue;
            const Poly endOf = PointsOf(whole.GetSeamLine(whole.m_pOutline->GetChild(i)));
            const Poly startOf = PointsOf(whole.GetSeamLine(whole.m_pOutline->GetChild(j)));
            const Poly own = PointsOf(whole.m_pOutline->GetChild(i));
            // Where the sewn-all-round seam outline turns the corner (its run from edge i's seam line
            // to edge j's): on the line, at both ends and between.
            auto near = [](const Poly& p, FloatPoint q) {
                return std::hypot(p.front().x - q.x, p.front().y - q.y) < std::hypot(p.back().x - q.x, p.back().y - q.y);
            };
            const FloatPoint v = own.back();
            const FloatPoint from = near(endOf, v) ? endOf.front() : endOf.back();
            const FloatPoint to = near(startOf, v) ? startOf.front() : startOf.back();
            // Only where the corner is convex does the seam outline's corner make the line's.
            const P pv = Of(v), pf = Of(from), pt = Of(to);
            const double outward = Cross(pv, pf, pt);
            const Unit d = EndDirection(own);
            const double side = d.d.x * (pf.y - pv.y) - d.d.y * (pf.x - pv.x);
            if (!d.ok || outward * side >= 0.0)
                continue;
            for (const double t : {0.0, 0.5, 1.0}) {
                const P p{pf.x + t * (pt.x - pf.x), pf.y + t * (pt.y - pf.y)};
                EXPECT_TRUE(In(line, p))
                    << "corner " << i << " at (" << p.x << ", " << p.y << "), round " << round << " " << Describe(shape);
            }
            ++corners;
        }
    }
    EXPECT_GT(corners, 100);
}

// The examples of pieces that lost a part of what they are cut on, or gained fabric beyond an
// unsewn edge: the points the line holds and those it keeps out.
TEST(CuttingLineProperty, TheLineHoldsEachAllowanceAndOutlineAndNothingBeyondAnUnsewnEdge)
{
    struct Sewing {
        int element;
        float width;
    };
    struct Case {
        const char* name;
        std::vector<FloatPoint> path;
        std::vector<Sewing> sewn;
        std::vector<FloatPoint> inside, outside, corners;
    };
    const Case cases[] = {
        // A convex corner between a 20 mm seam and an 8 mm one turning up by 10°: edge 0's allowance
        // whole to its end at (100, -20), then straight to edge 1's seam line at (101.39, -7.88), as
        // the piece sewn all round has it.
        {"seams of different widths", {{0, 0}, {100, 0}, {200, 17.63f}, {200, 150}, {0, 150}, {0, 0}}, {{0, 20}, {1, 8}},
         {{90, -19}, {99.9f, -19.9f}, {50, -19.9f}},
         {},
         {{100, -20}, {101.39f, -7.88f}}},
        // The unsewn bottom edge meets the sewn one at a reflex corner: the allowance starts at the
        // corner, and nothing lies below the bottom edge before it.
        {"an unsewn edge at a reflex corner", {{0, 0}, {100, 0}, {200, -17.63f}, {200, 150}, {0, 150}, {0, 0}}, {{1, 10}},
         {{150, -15}},
         {{42.5f, -0.5f}, {70, -1}, {95, -1}},
         {}},
        // A spike 50 mm out and back on the top of a 50 × 30 piece sewn on its bottom edge.
        {"a spike", {{0, 0}, {50, 0}, {50, 30}, {25, 30}, {25, 80}, {25, 30}, {0, 30}, {0, 0}}, {{0, 10}},
         {{25, 79.99f}, {25, 55}, {25, -9.9f}},
         {{26, 55}},
         {}},
        // A figure eight sewn on one edge: both lobes.
        {"a figure eight", {{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}}, {{1, 10}},
         {{83, 50}, {17, 50}, {5, 90}, {5, 10}, {95, 95}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Edge> edges;
        for (size_t i = 0; i + 1 < c.path.size(); ++i)
            edges.push_back({c.path[i], c.path[i + 1]});
        for (const Sewing& s : c.sewn) {
            Edge& e = edges[static_cast<size_t>(s.element)];
            e.sewn = true;
            e.w0 = e.w1 = s.width;
        }
        auto piece = MakePiece(edges, false);
        CDrawCutPiece cut(*piece, 0);
        ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const std::vector<FloatPoint>& points = cut.CuttingPoints();
        const Poly line(points.begin(), points.end() - 1);
        EXPECT_EQ(SelfContact(line), "");
        for (const FloatPoint p : c.inside)
            EXPECT_TRUE(In(line, Of(p))) << p.x << ", " << p.y;
        for (const FloatPoint p : c.outside)
            EXPECT_FALSE(In(line, Of(p))) << p.x << ", " << p.y;
        for (const FloatPoint p : c.corners)
            EXPECT_LE(BoundaryDistance(line, Of(p)), kTolerance) << p.x << ", " << p.y;
    }
}

} // namespace cutting_line_property_test
