// Seam lines that name no element (as a piece file from elsewhere may hold them): each bounds the
// allowance of the edge it lies beside; one beside no edge is not cut.
#include "CutPieceTestSupport.h"
#include "LooseSeamShapeSupport.h"

#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLineBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using cut_test::Inside;
using cut_test::Lines;
using cut_test::SegmentDistance;
using Polygon = std::vector<FloatPoint>;

Polygon CuttingPolygon(const CDrawCutPiece& cut)
{
    const std::vector<FloatPoint>& points = cut.CuttingPoints();
    Polygon out(points.begin(), points.end());
    if (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
        out.pop_back();
    return out;
}

// A cut piece on the outline of straight lines through path, with loose seam lines (no
// seam-line row) as given.
std::unique_ptr<CDrawCutPiece> WithLooseLines(const std::vector<CDrawObj*>& outline,
                                              const std::vector<std::pair<FloatPoint, FloatPoint>>& lines,
                                              std::vector<CDrawObj*> more = {})
{
    auto piece = cut_test::SewnPiece(outline, {}, 10.0f);
    piece->m_pSeamOutline = new CDrawComposite;
    for (const auto& [a, b] : lines)
        piece->m_pSeamOutline->AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    for (CDrawObj* e : more)
        piece->m_pSeamOutline->AddChild(e);
    piece->MarkMembers();
    return std::make_unique<CDrawCutPiece>(*piece, 0);
}

// The L (0,0) (100,0) (100,40) (55,40) (55,100) (0,100): elements 0 bottom, 1 right, 2 inner
// across, 3 inner up, 4 top, 5 left.
std::vector<CDrawObj*> LOutline()
{
    return Lines({{0, 0}, {100, 0}, {100, 40}, {55, 40}, {55, 100}, {0, 100}, {0, 0}});
}

// A chain of straight lines through the points, as a seam outline from elsewhere holds it.
CDrawObj* Chain(const std::vector<FloatPoint>& points)
{
    auto* chain = new CDrawPoly;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        chain->CDrawComposite::AddChild(
            new CDrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y));
    return chain;
}

struct Probe {
    FloatPoint p;
    bool inside; // inside the cutting line by 2 mm or more; else outside by 2 mm or more
};

void ExpectProbes(const CDrawCutPiece& cut, const std::vector<Probe>& probes, const std::string& what)
{
    const Polygon line = CuttingPolygon(cut);
    ASSERT_GE(line.size(), 3u) << what;
    for (const Probe& probe : probes) {
        const double depth = Inside(line, probe.p);
        if (probe.inside)
            EXPECT_GE(depth, 2.0) << what << ": (" << probe.p.x << ", " << probe.p.y << ") lies outside the cut";
        else
            EXPECT_LE(depth, -2.0) << what << ": (" << probe.p.x << ", " << probe.p.y << ") is cut";
    }
}

// Each case turned and mirrored as well: the probes go with the piece.
using Transform = FloatPoint (*)(FloatPoint);
struct Placing {
    const char* name;
    void (*apply)(CDrawCutPiece&);
    Transform map;
};
const Placing kPlacings[] = {
    {"as drawn", [](CDrawCutPiece&) {}, [](FloatPoint p) { return p; }},
    {"turned", [](CDrawCutPiece& c) { c.Rotate(0, 0, 1.5707964f); }, [](FloatPoint p) { return FloatPoint{-p.y, p.x}; }},
    {"mirrored", [](CDrawCutPiece& c) { ASSERT_TRUE(c.MirrorAboutLine(0, 0, 0, 10)); },
     [](FloatPoint p) { return FloatPoint{-p.x, p.y}; }},
};

TEST(LooseSeamLine, BoundsTheAllowanceOfTheEdgeItLiesBeside)
{
    struct Case {
        const char* name;
        std::vector<std::pair<FloatPoint, FloatPoint>> lines;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // The L's two inner edges, their lines cut back where they cross, and drawn as plain
        // offsets crossing each other.
        {"two inner edges, cut back",
         {{{100, 50}, {65, 50}}, {{65, 50}, {65, 100}}},
         {{{80, 45}, true}, {{60, 80}, true}, {{62, 47}, true}, {{80, 53}, false}, {{68, 80}, false}, {{80, 80}, false},
          {{50, -3}, false}}},
        {"two inner edges, plain offsets",
         {{{65, 40}, {65, 100}}, {{100, 50}, {55, 50}}},
         {{{80, 45}, true}, {{60, 80}, true}, {{62, 47}, true}, {{80, 53}, false}, {{68, 80}, false}}},
        // The bottom and one inner edge: nothing beyond either seam line, the inner allowance kept.
        {"bottom and inner up",
         {{{0, -10}, {100, -10}}, {{65, 40}, {65, 100}}},
         {{{50, -5}, true}, {{60, 80}, true}, {{50, -13}, false}, {{80, 55}, false}, {{68, 80}, false},
          {{80, 45}, false}}},
        // One line alone, drawn the other way.
        {"bottom alone", {{{100, -10}, {0, -10}}}, {{{50, -5}, true}, {{50, -13}, false}, {{80, 45}, false}}},
    };
    for (const Case& c : cases)
        for (const Placing& placing : kPlacings) {
            SCOPED_TRACE(std::string(c.name) + ", " + placing.name);
            auto cut = WithLooseLines(LOutline(), c.lines);
            placing.apply(*cut);
            ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine);
            std::vector<Probe> probes = c.probes;
            for (Probe& p : probes)
                p.p = placing.map(p.p);
            ExpectProbes(*cut, probes, c.name);
            EXPECT_TRUE(cut->UncutSeamLines().empty());
        }
}

TEST(LooseSeamLine, OneBesideNoEdgeIsNotCut)
{
    // Beside no edge: across the piece, far from it, and along an edge but on its inner side; the
    // bottom line beside its edge is still cut.
    const std::pair<FloatPoint, FloatPoint> cases[] = {{{10, 10}, {40, 80}}, {{300, 0}, {400, 0}}, {{0, 10}, {100, 10}}};
    for (const auto& stray : cases) {
        for (const Placing& placing : kPlacings) {
            SCOPED_TRACE(std::to_string(stray.first.x) + ", " + placing.name);
            auto cut = WithLooseLines(LOutline(), {{{0, -10}, {100, -10}}, stray});
            placing.apply(*cut);
            ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine);
            ASSERT_EQ(cut->UncutSeamLines().size(), 1u);
            const CDrawObj* uncut = cut->UncutSeamLines().front();
            const FloatPoint ends[2] = {placing.map(stray.first), placing.map(stray.second)};
            EXPECT_NEAR(uncut->GetPointX(0) + uncut->GetPointX(1), ends[0].x + ends[1].x, 0.01f);
            EXPECT_NEAR(uncut->GetPointY(0) + uncut->GetPointY(1), ends[0].y + ends[1].y, 0.01f);
            std::vector<Probe> probes{{{50, -5}, true}, {{80, 45}, false}, {{250, 0}, false}, {{350, 3}, false}};
            for (Probe& p : probes)
                p.p = placing.map(p.p);
            ExpectProbes(*cut, probes, "stray");
        }
    }
}

// Loose lines that turn round corners: one closed line round the piece (started at a corner or
// mid-edge), two halves that meet mid-edge, a line that ends mid-edge, one line along the two
// edges of a reflex corner. Each bounds the allowance of every edge (or the part of it) it lies
// beside, and nothing beyond it is cut.
TEST(LooseSeamLine, LinesThatTurnRoundCornersBoundEachEdgeTheyLieBeside)
{
    const std::vector<FloatPoint> rectangle{{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}};
    const std::vector<FloatPoint> l{{0, 0}, {100, 0}, {100, 40}, {55, 40}, {55, 100}, {0, 100}, {0, 0}};
    // Inside and outside a rectangle cut 10 mm out all round.
    const std::vector<Probe> roundRectangle{{{50, -5}, true},   {{105, 30}, true},  {{50, 65}, true},  {{-5, 30}, true},
                                            {{105, -5}, true},  {{-5, 65}, true},   {{50, -13}, false}, {{113, 30}, false},
                                            {{50, 73}, false},  {{-13, 30}, false}};
    struct Case {
        const char* name;
        std::vector<FloatPoint> outline;
        std::vector<std::vector<FloatPoint>> lines;
        std::vector<Probe> probes;
        int sewn; // elements sewn on a loose line
    };
    const Case cases[] = {
        {"closed, from a corner",
         rectangle,
         {{{-10, -10}, {110, -10}, {110, 70}, {-10, 70}, {-10, -10}}},
         roundRectangle,
         4},
        {"closed, from mid-edge, the other way",
         rectangle,
         {{{50, -10}, {-10, -10}, {-10, 70}, {110, 70}, {110, -10}, {50, -10}}},
         roundRectangle,
         4},
        {"two halves meeting mid-edge",
         rectangle,
         {{{50, -10}, {110, -10}, {110, 70}, {50, 70}}, {{50, 70}, {-10, 70}, {-10, -10}, {50, -10}}},
         roundRectangle,
         4},
        {"round a convex corner, ends mid-edge",
         rectangle,
         {{{50, -10}, {110, -10}, {110, 30}}},
         {{{75, -5}, true}, {{105, 15}, true}, {{105, -5}, true}, {{25, -5}, false}, {{105, 45}, false},
          {{75, -13}, false}, {{113, 15}, false}},
         2},
        {"closed round an L",
         l,
         {{{-10, -10}, {110, -10}, {110, 50}, {65, 50}, {65, 110}, {-10, 110}, {-10, -10}}},
         {{{80, 45}, true}, {{60, 80}, true}, {{50, -5}, true}, {{-5, 50}, true}, {{105, 20}, true}, {{30, 105}, true},
          {{80, 53}, false}, {{68, 80}, false}, {{80, 80}, false}, {{50, -13}, false}, {{-13, 50}, false}},
         6},
        {"along both edges of a reflex corner",
         l,
         {{{100, 50}, {65, 50}, {65, 100}}},
         {{{80, 45}, true}, {{60, 80}, true}, {{62, 47}, true}, {{80, 70}, false}, {{90, 90}, false}, {{70, 60}, false},
          {{80, 53}, false}, {{68, 80}, false}},
         2},
    };
    for (const Case& c : cases)
        for (const Placing& placing : kPlacings) {
            SCOPED_TRACE(std::string(c.name) + ", " + placing.name);
            std::vector<CDrawObj*> lines;
            for (const std::vector<FloatPoint>& line : c.lines)
                lines.push_back(Chain(line));
            auto cut = WithLooseLines(Lines(c.outline), {}, lines);
            placing.apply(*cut);
            ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine);
            EXPECT_TRUE(cut->UncutSeamLines().empty());
            int sewn = 0;
            for (int i = 0; i < cut->m_pOutline->GetChildCount(); ++i)
                sewn += cut->SewnOn(cut->GetOutlineElement(i)) != nullptr;
            EXPECT_EQ(sewn, c.sewn);
            std::vector<Probe> probes = c.probes;
            for (Probe& p : probes)
                p.p = placing.map(p.p);
            ExpectProbes(*cut, probes, c.name);
        }
}

TEST(LooseSeamLine, ACurvedEdgeAndAnEdgeOfTwoElements)
{
    // A curved bottom with its seam line drawn by the seam tools' offset, and a right side of
    // two elements with one straight line along both.
    auto* curve = new CDrawCurve;
    for (const FloatPoint p : {FloatPoint{0, 0}, FloatPoint{50, -12}, FloatPoint{100, 0}})
        curve->AppendNode(p.x, p.y, 1.0f, true);
    // The seam line: a curve through points 10 below the edge's, every tenth one.
    CPointList along;
    curve->CollectPoints(1.0f, &along, 0);
    auto* seam = new CDrawCurve;
    for (int i = 0; i < along.GetSize(); i += std::max(1, along.GetSize() / 10)) {
        const int j = std::min(i + 1, along.GetSize() - 1), h = std::max(j - 2, 0);
        const FloatPoint p = along[i], a = along[h], b = along[j];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        seam->AppendNode(p.x + 10 * (b.y - a.y) / len, p.y - 10 * (b.x - a.x) / len, 1.0f, true);
    }
    {
        const FloatPoint p = along[along.GetSize() - 1], a = along[along.GetSize() - 2];
        const float len = std::hypot(p.x - a.x, p.y - a.y);
        seam->AppendNode(p.x + 10 * (p.y - a.y) / len, p.y - 10 * (p.x - a.x) / len, 1.0f, true);
    }
    std::vector<CDrawObj*> outline{curve};
    for (CDrawObj* e : Lines({{100, 0}, {100, 30}, {100, 60}, {0, 60}, {0, 0}}))
        outline.push_back(e);
    auto cut = WithLooseLines(outline, {{{110, 0}, {110, 60}}}, {seam});
    for (const Placing& placing : kPlacings) {
        SCOPED_TRACE(placing.name);
        auto copy = std::make_unique<CDrawCutPiece>(*cut);
        placing.apply(*copy);
        ASSERT_EQ(copy->CutsOn(), CCutPieceData::CutOn::CuttingLine);
        EXPECT_TRUE(copy->UncutSeamLines().empty());
        // Every element but the top and the left sewn on a line of its own side.
        int sewn = 0;
        for (int i = 0; i < copy->m_pOutline->GetChildCount(); ++i)
            sewn += copy->SewnOn(copy->GetOutlineElement(i)) != nullptr;
        EXPECT_EQ(sewn, 3);
        std::vector<Probe> probes{{{50, -17}, true},  {{20, -13}, true},  {{105, 15}, true}, {{105, 45}, true},
                                  {{50, -25}, false}, {{113, 30}, false}, {{50, 63}, false}};
        for (Probe& p : probes)
            p.p = placing.map(p.p);
        ExpectProbes(*copy, probes, "curve");
    }
}

// Random star-shaped polygons (concave ones among them), loose seam lines drawn beside some of
// their edges by a construction of this test's own (the edge moved out along its normal, each end
// run on or cut back a little), a stray line far away: each line is given to its own edge, no
// other long edge takes one, and the stray one is given to none.
TEST(LooseSeamLine, RandomPiecesGiveEachLooseLineToItsOwnEdge)
{
    std::mt19937 random(137);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int lines = 0;
    for (int round = 0; round < 300; ++round) {
        const int n = 4 + static_cast<int>(unit(random) * 6.0f);
        // Around the centre: no gap of half a turn.
        const cut_test::StarTurns star = cut_test::DrawStarTurns(n, [&] { return unit(random) * 6.2831853f; });
        const std::vector<float>& angles = star.angles;
        const float gap = star.widestStep;
        if (gap > 2.8f)
            continue;
        std::vector<FloatPoint> path;
        for (float a : angles) {
            const float r = 100.0f + 200.0f * unit(random);
            path.push_back({r * std::cos(a), r * std::sin(a)});
        }
        path.push_back(path.front());
        // Edges long enough for a seam line, every second one or so.
        std::vector<std::pair<FloatPoint, FloatPoint>> loose;
        std::vector<int> edgeOf;
        for (int i = 0; i < n; ++i) {
            const FloatPoint a = path[static_cast<size_t>(i)], b = path[static_cast<size_t>(i) + 1];
            const float len = std::hypot(b.x - a.x, b.y - a.y);
            if (len < 60.0f || unit(random) < 0.4f)
                continue;
            const float w = 5.0f + 25.0f * unit(random);
            // Anticlockwise: the outer side is to the right.
            const FloatPoint u{(b.x - a.x) / len, (b.y - a.y) / len}, out{u.y, -u.x};
            const float run0 = (unit(random) - 0.5f) * w, run1 = (unit(random) - 0.5f) * w;
            FloatPoint p{a.x + w * out.x - run0 * u.x, a.y + w * out.y - run0 * u.y};
            FloatPoint q{b.x + w * out.x + run1 * u.x, b.y + w * out.y + run1 * u.y};
            if (unit(random) < 0.5f)
                std::swap(p, q);
            loose.push_back({p, q});
            edgeOf.push_back(i);
        }
        // The stray line: far beyond the piece.
        loose.push_back({{1000, 1000}, {1100, 1000}});
        auto cut = WithLooseLines(Lines(path), loose);
        const std::string shape = "round " + std::to_string(round);
        ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine) << shape;
        for (size_t l = 0; l + 1 < loose.size(); ++l) {
            EXPECT_EQ(cut->SewnOn(cut->GetOutlineElement(edgeOf[l])), cut->m_pSeamOutline->GetChild(static_cast<int>(l)))
                << shape << ", edge " << edgeOf[l];
            ++lines;
        }
        // A long edge without a line of its own takes none.
        for (int i = 0; i < n; ++i) {
            const FloatPoint a = path[static_cast<size_t>(i)], b = path[static_cast<size_t>(i) + 1];
            if (std::hypot(b.x - a.x, b.y - a.y) >= 60.0f && std::find(edgeOf.begin(), edgeOf.end(), i) == edgeOf.end()) {
                EXPECT_EQ(cut->SewnOn(cut->GetOutlineElement(i)), nullptr) << shape << ", edge " << i;
            }
        }
        const std::vector<CDrawObj*> uncut = cut->UncutSeamLines();
        ASSERT_EQ(uncut.size(), 1u) << shape;
        EXPECT_EQ(uncut.front(), cut->m_pSeamOutline->GetChild(static_cast<int>(loose.size()) - 1)) << shape;
    }
    EXPECT_GT(lines, 250);
}

} // namespace

namespace {

// Random convex polygons (either way round) whose seam outline is one closed line drawn by a
// construction of this test's own (each edge moved out along its normal, the moved edges met at
// their crossings), started at a random corner: every edge (of 3 mm or more) is sewn on it, and the
// piece is cut on it, beside the middle of every edge half a width inside it and nothing three
// beyond it.
TEST(LooseSeamLine, RandomPiecesInOneClosedSeamLineAreCutOnItAllRound)
{
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int shapes = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 3 + static_cast<int>(unit(random) * 7.0);
        std::vector<double> angles;
        for (int i = 0; i < n; ++i)
            angles.push_back(unit(random) * 6.283185307);
        std::sort(angles.begin(), angles.end());
        double gap = angles.front() + 6.283185307 - angles.back();
        for (size_t i = 1; i < angles.size(); ++i)
            gap = std::max(gap, angles[i] - angles[i - 1]);
        if (gap > 2.6)
            continue;
        const double r = 80.0 + 200.0 * unit(random), w = 6.0 + 24.0 * unit(random);
        const bool clockwise = unit(random) < 0.5;
        std::vector<std::pair<double, double>> v;
        for (double a : angles)
            v.push_back({r * std::cos(clockwise ? -a : a), r * std::sin(clockwise ? -a : a)});
        // The outer side: right of the way anticlockwise, left of it clockwise.
        auto outward = [&](int i) {
            const auto [ax, ay] = v[static_cast<size_t>(i)];
            const auto [bx, by] = v[static_cast<size_t>((i + 1) % n)];
            const double len = std::hypot(bx - ax, by - ay);
            const double nx = (by - ay) / len, ny = -(bx - ax) / len;
            return clockwise ? std::pair{-nx, -ny} : std::pair{nx, ny};
        };
        // The moved edges i-1 and i meet at the loop's corner i.
        std::vector<FloatPoint> loop;
        for (int i = 0; i < n; ++i) {
            const int h = (i + n - 1) % n;
            const auto [n0x, n0y] = outward(h);
            const auto [n1x, n1y] = outward(i);
            const auto [px, py] = v[static_cast<size_t>(i)];
            // The corner p + t·(n0 + n1) at distance w from both moved lines.
            const double t = w / (1.0 + n0x * n1x + n0y * n1y);
            loop.push_back({static_cast<float>(px + t * (n0x + n1x)), static_cast<float>(py + t * (n0y + n1y))});
        }
        const int start = static_cast<int>(unit(random) * n) % n;
        std::rotate(loop.begin(), loop.begin() + start, loop.end());
        if (unit(random) < 0.5)
            std::reverse(loop.begin(), loop.end());
        loop.push_back(loop.front());
        std::vector<FloatPoint> path;
        for (const auto& [x, y] : v)
            path.push_back({static_cast<float>(x), static_cast<float>(y)});
        path.push_back(path.front());
        auto cut = WithLooseLines(Lines(path), {}, {Chain(loop)});
        const std::string shape = "round " + std::to_string(round);
        ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine) << shape;
        EXPECT_TRUE(cut->UncutSeamLines().empty()) << shape;
        const Polygon line = CuttingPolygon(*cut);
        for (int i = 0; i < n; ++i) {
            const auto [ax, ay] = v[static_cast<size_t>(i)];
            const auto [bx, by] = v[static_cast<size_t>((i + 1) % n)];
            // (An edge of a millimetre or two has fewer than two of the line's points beside it.)
            if (std::hypot(bx - ax, by - ay) >= 3.0) {
                EXPECT_EQ(cut->SewnOn(cut->GetOutlineElement(i)), cut->m_pSeamOutline->GetChild(0)) << shape << ", edge " << i;
            }
            if (std::hypot(bx - ax, by - ay) < 30.0)
                continue;
            const auto [nx, ny] = outward(i);
            const double mx = (ax + bx) / 2, my = (ay + by) / 2;
            const FloatPoint in{static_cast<float>(mx + nx * w / 2), static_cast<float>(my + ny * w / 2)};
            const FloatPoint out{static_cast<float>(mx + nx * (w + 3)), static_cast<float>(my + ny * (w + 3))};
            EXPECT_GE(Inside(line, in), 1.0) << shape << ", edge " << i;
            EXPECT_LE(Inside(line, out), -1.0) << shape << ", edge " << i;
        }
        ++shapes;
    }
    EXPECT_GT(shapes, 150);
}

} // namespace

namespace loose_seam_line_many_test {

// A piece of many short elements (a digitised outline of 2,000 lines round a circle 1.3 m across)
// in one closed seam line naming no edge: it is cut on that line all round, and finding which
// edges the line lies beside takes about as long as the line and the outline have points.
TEST(LooseSeamLine, AClosedLineRoundAnOutlineOfManyElementsIsCutOnAllRound)
{
    constexpr int kElements = 2000;
    constexpr double kRadius = 650.0, kWidth = 10.0;
    std::vector<FloatPoint> path, loop;
    for (int i = 0; i <= kElements; ++i) {
        const double a = 6.283185307179586 * (i % kElements) / kElements;
        path.push_back({static_cast<float>(kRadius * std::cos(a)), static_cast<float>(kRadius * std::sin(a))});
    }
    for (int i = 0; i <= 400; ++i) {
        const double a = 6.283185307179586 * (i % 400) / 400;
        const double r = (kRadius + kWidth) / std::cos(3.141592653589793 / 400);
        loop.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    auto piece = cut_test::SewnPiece(cut_test::Lines(path), {}, 10.0f);
    piece->m_pSeamOutline = new CDrawComposite;
    auto* chain = new CDrawPoly;
    for (size_t i = 0; i + 1 < loop.size(); ++i)
        chain->CDrawComposite::AddChild(new CDrawLine(loop[i].x, loop[i].y, loop[i + 1].x, loop[i + 1].y));
    piece->m_pSeamOutline->AddChild(chain);
    piece->MarkMembers();
    const CDrawCutPiece cut(*piece, 0);
    ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
    EXPECT_TRUE(cut.UncutSeamLines().empty());
    const std::vector<FloatPoint>& line = cut.CuttingPoints();
    for (int i = 0; i < 16; ++i) {
        const double a = 6.283185307179586 * (i + 0.3) / 16;
        const FloatPoint in{static_cast<float>((kRadius + kWidth - 2) * std::cos(a)),
                            static_cast<float>((kRadius + kWidth - 2) * std::sin(a))};
        const FloatPoint out{static_cast<float>((kRadius + kWidth + 2) * std::cos(a)),
                             static_cast<float>((kRadius + kWidth + 2) * std::sin(a))};
        EXPECT_GT(cut_test::Inside(line, in), 0.0) << i;
        EXPECT_LT(cut_test::Inside(line, out), 0.0) << i;
    }
}

} // namespace loose_seam_line_many_test

namespace {

// The farthest a corner or a side's middle of either polygon lies from the other's sides.
double Apart(const Polygon& a, const Polygon& b)
{
    double worst = 0.0;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (size_t i = 0; i < from->size(); ++i) {
            const FloatPoint p = (*from)[i], q = (*from)[(i + 1) % from->size()];
            for (const FloatPoint x : {p, FloatPoint{0.5f * (p.x + q.x), 0.5f * (p.y + q.y)}}) {
                double nearest = 1e9;
                for (size_t j = 0; j < to->size(); ++j)
                    nearest = std::min(nearest, SegmentDistance(x, (*to)[j], (*to)[(j + 1) % to->size()]));
                worst = std::max(worst, nearest);
            }
        }
    return worst;
}

} // namespace

TEST(LooseSeamLine, AnEndAtAConvexCornerBesideAnUnsewnEdgeRunsOnAsANamedLineDoes)
{
    // Pieces sewn on one edge by the seam tool (a sharp tip, a collar point, a 1.5 mm hook at the
    // corner, a flattened tip, a taper at a 20° tip), cut once with the seam line naming its edge
    // and once with the name removed and the line drawn in two halves (so that no half is the
    // edge's own line and each bounds the area between itself and the outline): the run-on at the
    // corner is the named line's (at most four widths along the unsewn edge's run-on, its way
    // taken over the stretch it reaches, not from a millimetre at the corner), within 0.05 mm.
    struct Case {
        const char* name;
        std::vector<FloatPoint> path;
        int sewn;
        float w0, w1;
    };
    const double pi = std::acos(-1.0);
    auto triangle = [pi](double degrees) {
        const float h = static_cast<float>(100.0 * std::tan(degrees * pi / 180.0));
        return std::vector<FloatPoint>{{0, 0}, {100, 0}, {0, h}, {0, 0}};
    };
    const Case cases[] = {
        {"10° tip", triangle(10), 0, 10, 10},
        {"14° tip", triangle(14), 0, 10, 10},
        {"20° tip", triangle(20), 0, 10, 10},
        {"30° tip", triangle(30), 0, 10, 10},
        {"collar point 12°", triangle(12), 1, 10, 10},
        {"hook", {{0, 0}, {100, 0}, {98.52f, 0.26f}, {100, 60}, {0, 60}, {0, 0}}, 0, 10, 10},
        {"flat tip", {{0, -20}, {200, -0.25f}, {200, 0.25f}, {0, 20}, {0, -20}}, 0, 10, 10},
        {"tapered seam at a 20° tip", {{0, 0}, {100, 0}, {6.03f, 34.2f}, {0, 0}}, 0, 5, 30},
    };
    for (const Case& c : cases)
        for (const Placing& placing : kPlacings) {
            SCOPED_TRACE(std::string(c.name) + ", " + placing.name);
            auto piece = cut_test::SewnPiece(Lines(c.path), {}, 0.0f);
            const Deliverable was = CurrentDeliverable();
            SetCurrentDeliverable(Deliverable::Velmora);
            CDrawObj* e = piece->GetOutlineElement(c.sewn);
            CDrawObj* both[2] = {e, e};
            const int ends[2] = {0, 1};
            const float widths[2] = {c.w0, c.w1};
            piece->SetSeamAllowance(both, ends, widths, 2);
            SetCurrentDeliverable(was);
            CDrawCutPiece named(*piece, 0);
            placing.apply(named);
            ASSERT_EQ(named.CutsOn(), CCutPieceData::CutOn::CuttingLine);
            // The seam line's points, drawn again as two halves naming no edge.
            const CDrawObj* line = piece->GetSeamLine(e);
            ASSERT_NE(line, nullptr);
            const Polygon points = cut_test::PointsOf(line);
            ASSERT_GE(points.size(), 2u);
            std::vector<FloatPoint> first, second;
            for (size_t i = 0; i < points.size(); ++i) {
                if (i <= points.size() / 2)
                    first.push_back(points[i]);
                if (i >= points.size() / 2)
                    second.push_back(points[i]);
            }
            if (points.size() == 2) {
                const FloatPoint m{0.5f * (points[0].x + points[1].x), 0.5f * (points[0].y + points[1].y)};
                first = {points[0], m};
                second = {m, points[1]};
            }
            std::vector<CDrawObj*> halves{Chain(first), Chain(second)};
            auto unnamed = cut_test::SewnPiece(Lines(c.path), {}, 0.0f);
            unnamed->m_pSeamOutline = new CDrawComposite;
            for (CDrawObj* half : halves)
                unnamed->m_pSeamOutline->AddChild(half);
            unnamed->MarkMembers();
            CDrawCutPiece cut(*unnamed, 0);
            placing.apply(cut);
            ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
            EXPECT_TRUE(cut.UncutSeamLines().empty());
            EXPECT_LE(Apart(CuttingPolygon(named), CuttingPolygon(cut)), 0.05);
        }
}

TEST(LooseSeamLine, ADamagedOutlineTooLargeToSearchIsCutOnItsHullAndSaysSo)
{
    // A damaged file's outline: 3,000 straight lines 200 m long zigzagging across one another
    // 0.1 mm apart, with one seam line naming no edge beside it. The search for what the line lies
    // beside stops at its bound (not waited on): the piece is cut on the hull of its outline and
    // the line, which holds both, and it says so. The same outline with its line 10 mm below a
    // 200 mm rectangle is searched as always.
    std::vector<FloatPoint> path;
    for (int i = 0; i < 3000; ++i)
        path.push_back({(i % 2) ? 200000.0f : 0.0f, 0.1f * static_cast<float>(i)});
    path.push_back({0.0f, 400.0f});
    path.push_back(path.front());
    auto cut = WithLooseLines(Lines(path), {{{0, -10}, {200000, -10}}});
    ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine);
    EXPECT_EQ(cut->LooseSeamLinesFateOf(), CDrawCutPiece::LooseSeamLinesFate::GaveUp);
    const Polygon line = CuttingPolygon(*cut);
    ASSERT_GE(line.size(), 3u);
    for (const FloatPoint p : {FloatPoint{100000, -5}, FloatPoint{100000, 200}, FloatPoint{5, 390}})
        EXPECT_GT(Inside(line, p), 0.0) << p.x << ", " << p.y;
    EXPECT_TRUE(cut->UncutSeamLines().empty());

    auto plain = WithLooseLines(Lines({{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}}), {{{0, -10}, {200, -10}}});
    EXPECT_EQ(plain->LooseSeamLinesFateOf(), CDrawCutPiece::LooseSeamLinesFate::Used);
    auto none = WithLooseLines(Lines({{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}}), {{{20, 50}, {180, 50}}});
    EXPECT_EQ(none->LooseSeamLinesFateOf(), CDrawCutPiece::LooseSeamLinesFate::BesideNoEdge);
}

TEST(LooseSeamLine, AnEdgeBesideTwoLinesAlikeIsSewnOnTheNearerInEitherOrder)
{
    // A rectangle whose bottom is two elements, (0,0)-(60,0) and (60,0)-(100,0), with two lines
    // naming no edge that each lie beside 50 mm of the first (as many points beside it each), one
    // 10 below from x 10 to 70, one 12 below from 0 to 50: the first element is sewn on (its
    // notches are cut into) the nearer, whichever the file lists first. Two lines alike in both
    // (4 below, from -10 to 50 and from 10 to 70): the one whose first point comes first.
    struct Case {
        const char* name;
        std::pair<FloatPoint, FloatPoint> a, b; // a: the one the element is sewn on
    };
    const Case cases[] = {
        {"the nearer", {{10, -10}, {70, -10}}, {{0, -12}, {50, -12}}},
        {"the one first by where it lies", {{-10, -4}, {50, -4}}, {{10, -4}, {70, -4}}},
    };
    for (const Case& c : cases)
        for (const bool aFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (aFirst ? ", listed first" : ", listed second"));
            auto cut = WithLooseLines(Lines({{0, 0}, {60, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}),
                                      aFirst ? std::vector{c.a, c.b} : std::vector{c.b, c.a});
            const CDrawObj* on = cut->SewnOn(cut->GetOutlineElement(0));
            ASSERT_NE(on, nullptr);
            EXPECT_EQ(cut->m_pSeamOutline->FindChild(on), aFirst ? 0 : 1);
        }
}

TEST(LooseSeamLine, ACurveDividedIntoShortElementsRunsOnAtItsCornersAsOneLineAlongIt)
{
    // The bottom of a piece an arc of radius 80 from (0, 0) to (100, 0), digitised as chords of about
    // 2.5 mm, each sewn 10 mm by the seam tool (each chord's own seam line ended square), between
    // two unsewn edges meeting it at sharp corners; cut once with those seam lines naming their
    // chords and once with them drawn as one line naming no edge, as a file from elsewhere holds
    // them. At each corner the seam line's way is taken over its last width along the lines of the
    // chords before it, as along the one line: the two are cut alike within 0.05 mm (taken over the
    // last chord's own line only, the named one ran on the last chord's way, 0.56 mm apart).
    const double pi = std::acos(-1.0);
    const double radius = 80.0, half = std::asin(50.0 / radius);
    const int chords = 43;
    std::vector<FloatPoint> path;
    for (int k = 0; k <= chords; ++k) {
        const double a = -0.5 * pi - half + 2.0 * half * k / chords;
        path.push_back(
            {static_cast<float>(50.0 + radius * std::cos(a)), static_cast<float>(62.45 + radius * std::sin(a))});
    }
    path.front() = {0, 0};
    path.back() = {100, 0};
    path.push_back({10, 15});
    path.push_back({0, 0});
    std::vector<int> sewn;
    for (int k = 0; k < chords; ++k)
        sewn.push_back(k);
    for (const Placing& placing : kPlacings) {
        SCOPED_TRACE(placing.name);
        auto piece = cut_test::SewnPiece(Lines(path), sewn, 10.0f);
        CDrawCutPiece named(*piece, 0);
        placing.apply(named);
        ASSERT_EQ(named.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        // The chords' seam lines as one line, each turned to run its chord's way.
        std::vector<FloatPoint> run;
        for (const int k : sewn) {
            const CDrawObj* line = piece->GetSeamLine(piece->GetOutlineElement(k));
            ASSERT_NE(line, nullptr);
            Polygon points = cut_test::PointsOf(line);
            const FloatPoint a = path[static_cast<size_t>(k)], b = path[static_cast<size_t>(k) + 1];
            auto d = [](FloatPoint p, FloatPoint q) { return std::hypot(p.x - q.x, p.y - q.y); };
            if (d(points.front(), b) + d(points.back(), a) < d(points.front(), a) + d(points.back(), b))
                std::reverse(points.begin(), points.end());
            for (const FloatPoint p : points)
                if (run.empty() || p.x != run.back().x || p.y != run.back().y)
                    run.push_back(p);
        }
        auto unnamed = cut_test::SewnPiece(Lines(path), {}, 0.0f);
        unnamed->m_pSeamOutline = new CDrawComposite;
        unnamed->m_pSeamOutline->AddChild(Chain(run));
        unnamed->MarkMembers();
        CDrawCutPiece cut(*unnamed, 0);
        placing.apply(cut);
        ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        EXPECT_TRUE(cut.UncutSeamLines().empty());
        EXPECT_LE(Apart(CuttingPolygon(named), CuttingPolygon(cut)), 0.05);
    }
}

TEST(LooseSeamLine, TheLinesOfEdgesJoinedAtAReflexCornerBoundEachEdge)
{
    // Pieces whose sewn edges meet at a reflex corner, (0,0) (150,30) (230,-20) (200,150) (0,120),
    // their seam lines drawn by the seam tools and joined into one line naming no edge (as a file
    // from elsewhere holds a run of them): the joined line fits the one edge as its own line run
    // on past the corner along the other, but it is the two edges' own lines, and each bounds its
    // edge's allowance. Two straight edges (plain and extended corners), and a divided edge
    // after an unsewn divided one (its line fits an element of the unsewn edge before the
    // corner); the line drawn along its run and against it, the piece turned and mirrored. Each is cut as the lines naming their edges are, and the middle of a straight
    // sewn edge's allowance, its width out, lies on the cutting line.
    using loose_shapes::Edge;
    const auto edge = [](FloatPoint a, FloatPoint b, float bow, float divide, float w0, float w1) {
        Edge e;
        e.a = a, e.b = b, e.bow = bow, e.divide = divide;
        e.sewn = w0 > 0.0f;
        e.w0 = w0, e.w1 = w1;
        return e;
    };
    const auto piece = [&](Edge first, Edge second, bool extended) {
        return loose_shapes::Shape{{first, second, edge({230, -20}, {200, 150}, 0, 0, 0, 0),
                                    edge({200, 150}, {0, 120}, 0, 0, 0, 0), edge({0, 120}, {0, 0}, 0, 0, 0, 0)},
                                   extended};
    };
    struct Case {
        const char* name;
        loose_shapes::Shape shape;
    };
    const Case cases[] = {
        {"two straight edges", piece(edge({0, 0}, {150, 30}, 0, 0, 15, 7), edge({150, 30}, {230, -20}, 0, 0, 14, 14), false)},
        {"two straight edges, extended",
         piece(edge({0, 0}, {150, 30}, 0, 0, 15, 7), edge({150, 30}, {230, -20}, 0, 0, 14, 14), true)},
        {"a divided edge after an unsewn divided one",
         piece(edge({0, 0}, {150, 30}, 0, 1.7f, 0, 0), edge({150, 30}, {230, -20}, 0, 2.5f, 9.7f, 9.7f), false)},
    };
    std::mt19937 random(1);
    for (const Case& c : cases)
        for (const loose_shapes::Order order : {loose_shapes::Order::Joined, loose_shapes::Order::JoinedAgainst})
            for (const Placing& placing : kPlacings) {
                SCOPED_TRACE(std::string(c.name) + (order == loose_shapes::Order::Joined ? ", along" : ", against") +
                             ", " + placing.name);
                auto named = loose_shapes::MakePiece(c.shape);
                CDrawCutPiece cut(*named, 0);
                placing.apply(cut);
                ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
                const auto unnamed = loose_shapes::Unnamed(c.shape, order, random);
                placing.apply(*unnamed);
                ASSERT_EQ(unnamed->CutsOn(), CCutPieceData::CutOn::CuttingLine);
                EXPECT_TRUE(unnamed->UncutSeamLines().empty());
                const Polygon line = CuttingPolygon(*unnamed);
                EXPECT_LE(Apart(CuttingPolygon(cut), line), 0.05);
                for (const Edge& e : c.shape.edges) {
                    if (!e.sewn || e.bow != 0.0f)
                        continue;
                    const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, len = std::hypot(dx, dy);
                    const float w = 0.5f * (e.w0 + e.w1);
                    const FloatPoint out =
                        placing.map({0.5f * (e.a.x + e.b.x) + w * dy / len, 0.5f * (e.a.y + e.b.y) - w * dx / len});
                    double nearest = 1e9;
                    for (size_t j = 0; j < line.size(); ++j)
                        nearest = std::min(nearest, SegmentDistance(out, line[j], line[(j + 1) % line.size()]));
                    EXPECT_LE(nearest, 0.05) << "(" << out.x << ", " << out.y << ")";
                }
            }
}

TEST(LooseSeamLine, AJoinedLineIsSplitFromTheEdgeItStartsAlong)
{
    // A piece of straight edges, (150.94,31.01) (70.34,75.21) (-103.24,148.2) (-60.97,35.23)
    // (-77.01,-11.1) (-5.71,-141.1) (137.4,-141.49), the third edge unsewn and divided into
    // elements of about a millimetre, the next two sewn 4.1 and 19.38 mm wide with their corners
    // extended, their seam lines joined into one line naming no edge. The line's first step lies
    // along the fourth edge: it is split from that edge's element, not from the short element
    // before it (whose own line its first part would fit as well, run on past the reflex corner),
    // and each edge keeps its allowance; the line drawn along its run and against it, the piece
    // turned and mirrored, each cut as the lines naming their edges are.
    using loose_shapes::Edge;
    const auto edge = [](FloatPoint a, FloatPoint b, float divide, float w) {
        Edge e;
        e.a = a, e.b = b, e.divide = divide;
        e.sewn = w > 0.0f;
        e.w0 = e.w1 = w;
        return e;
    };
    const loose_shapes::Shape shape{{edge({150.94f, 31.01f}, {70.34f, 75.21f}, 0, 0),
                                     edge({70.34f, 75.21f}, {-103.24f, 148.2f}, 0, 0),
                                     edge({-103.24f, 148.2f}, {-60.97f, 35.23f}, 1.0667f, 0),
                                     edge({-60.97f, 35.23f}, {-77.01f, -11.1f}, 0, 4.1f),
                                     edge({-77.01f, -11.1f}, {-5.71f, -141.1f}, 0, 19.38f),
                                     edge({-5.71f, -141.1f}, {137.4f, -141.49f}, 0, 0),
                                     edge({137.4f, -141.49f}, {150.94f, 31.01f}, 0, 0)},
                                    true};
    std::mt19937 random(1);
    for (const loose_shapes::Order order : {loose_shapes::Order::Joined, loose_shapes::Order::JoinedAgainst})
        for (const Placing& placing : kPlacings) {
            SCOPED_TRACE(std::string(order == loose_shapes::Order::Joined ? "along, " : "against, ") + placing.name);
            auto named = loose_shapes::MakePiece(shape);
            CDrawCutPiece cut(*named, 0);
            placing.apply(cut);
            ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
            const auto unnamed = loose_shapes::Unnamed(shape, order, random);
            placing.apply(*unnamed);
            ASSERT_EQ(unnamed->CutsOn(), CCutPieceData::CutOn::CuttingLine);
            EXPECT_TRUE(unnamed->UncutSeamLines().empty());
            EXPECT_LE(Apart(CuttingPolygon(cut), CuttingPolygon(*unnamed)), 0.05);
        }
}
