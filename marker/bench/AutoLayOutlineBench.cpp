// What the automatic lay costs for ordinary pieces: the outlines it hands the lay engine for eight
// curved and straight pieces, sewn all round, on some edges and not at all (each region outline
// grown into one simple outline), and the engine's lay of two copies of each on those outlines on a
// fixed budget of its steps (one thread, one seed); and the growth of two damaged region outlines,
// past the growth's bound.
#include "CutPieceTestSupport.h"
#include "cutpieces/CutPieceInfo.h"
#include "curves/DrawCurve.h"
#include "NestInstance.h"
#include "Nester.h"
#include "view/AutoLayOutline.h"
#include "view/MarkView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A 300 × 200 mm piece of 10 gently curved edges (each a curve through five points), sewn 10 mm
// all round or on its bottom and right sides only.
std::unique_ptr<CDrawCutPiece> CurvedPiece(const std::string& name, bool allRound)
{
    const FloatPoint corners[] = {{0, 0},     {100, 0},   {200, 0},   {300, 0},   {300, 100},
                                  {300, 200}, {200, 200}, {100, 200}, {0, 200},   {0, 100}};
    const int n = static_cast<int>(std::size(corners));
    std::vector<CDrawObj*> edges = cut_test::CurvedEdges({std::begin(corners), std::end(corners)}, 3.0f);
    std::vector<int> sewn;
    for (int i = 0; i < (allRound ? n : 5); ++i)
        sewn.push_back(i);
    auto p = std::make_unique<CDrawCutPiece>(*cut_test::SewnPiece(edges, sewn, 10.0f), 0);
    p->m_info.SetText(CutPieceInfo::kName, name);
    return p;
}

// A 240 × 160 mm piece of 40 straight lines, not sewn.
std::unique_ptr<CDrawCutPiece> StraightPiece(const std::string& name)
{
    std::vector<FloatPoint> path;
    for (int i = 0; i <= 10; ++i)
        path.push_back({24.0f * static_cast<float>(i), 0.0f});
    for (int i = 1; i <= 10; ++i)
        path.push_back({240.0f, 16.0f * static_cast<float>(i)});
    for (int i = 9; i >= 0; --i)
        path.push_back({24.0f * static_cast<float>(i), 160.0f});
    for (int i = 9; i >= 0; --i)
        path.push_back({0.0f, 16.0f * static_cast<float>(i)});
    auto p = cut_test::CutPath(path);
    p->m_info.SetText(CutPieceInfo::kName, name);
    return p;
}

// The outlines the automatic lay hands the engine for the pieces (region outline and cutting line,
// from the region's origin): the five sewn on some edges or none, and with with_all_round the three
// sewn all round (加缝边 given edge by edge, so that their seam lines cross at the corners where
// curves meet and their region outlines cross themselves).
struct Shape {
    nest::COutline region, line;
};

std::vector<Shape> Shapes(bool allRound)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    for (int i = 0; i < (allRound ? 3 : 0); ++i)
        style.push_back(CurvedPiece("C" + std::to_string(i), true));
    for (int i = 0; i < 3; ++i)
        style.push_back(CurvedPiece("S" + std::to_string(i), false));
    for (int i = 0; i < 2; ++i)
        style.push_back(StraightPiece("R" + std::to_string(i)));
    std::vector<Shape> shapes;
    for (auto& p : style) {
        Shape s;
        if (!p->MakeRegion(true))
            continue;
        for (const CPoint& q : p->GetRegionOutline())
            s.region.push_back({q.x * 0.1, q.y * 0.1});
        const FloatPoint o = p->GetRegionOrigin();
        for (const FloatPoint& q : p->CuttingPoints())
            s.line.push_back({static_cast<double>(q.x) - o.x, static_cast<double>(q.y) - o.y});
        p->DeleteRegion();
        shapes.push_back(std::move(s));
    }
    return shapes;
}

nest::COutline Grown(const Shape& s)
{
    return GrowOutline(s.region, 0.15, s.line);
}

// As the automatic lay takes an outline: as it is when the engine lays one copy of it alone, else
// simplified outward within 0.1 mm; the count of those simplified in *simplified.
nest::COutline Taken(nest::COutline outline, int* simplified)
{
    auto accepts = [](const nest::COutline& o) {
        nest::CNestInstance alone;
        alone.m_stripWidth = 1499.9;
        nest::CNestItem item;
        item.m_id = 1;
        item.m_angles = {0, 180};
        item.m_outline = o;
        alone.m_items.push_back(std::move(item));
        nest::CNestOptions check;
        check.m_gap = 0.2;
        check.m_iterations = 1;
        check.m_threads = 1;
        try {
            alone.Validate();
            (void)nest::CNester::Nest(alone, check);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (accepts(outline))
        return outline;
    ++*simplified;
    return SimplifyOutlineOutward(outline, 0.1);
}

// The growth alone, of the eight pieces' region outlines.
void BM_GrowOrdinaryRegionOutlines(benchmark::State& state)
{
    const std::vector<Shape> shapes = Shapes(state.range(0) != 0);
    size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (const Shape& s : shapes)
            points += Grown(s).size();
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_GrowOrdinaryRegionOutlines)->ArgName("with_all_round")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The outlines grown, checked as the automatic lay checks them, and laid: two copies of each, at no turn or a half turn, on a fabric 1.5 m
// wide, on a budget of 200 steps on one thread.
void BM_LayOrdinaryGrownOutlines(benchmark::State& state)
{
    const std::vector<Shape> shapes = Shapes(state.range(0) != 0);
    double length = 0;
    int simplified = 0;
    for (auto _ : state) {
        simplified = 0;
        nest::CNestInstance instance;
        instance.m_stripWidth = 1499.9;
        int id = 0;
        for (const Shape& s : shapes) {
            nest::CNestItem item;
            item.m_id = ++id;
            item.m_demand = 2;
            item.m_angles = {0, 180};
            item.m_outline = Taken(Grown(s), &simplified);
            instance.m_items.push_back(std::move(item));
        }
        instance.Validate();
        nest::CNestOptions options;
        options.m_gap = 0.2;
        options.m_iterations = 200;
        options.m_threads = 1;
        options.m_seed = 1;
        options.m_seconds = 600;
        length = nest::CNester::Nest(instance, options).m_usedLength;
    }
    state.counters["length"] = length;
    state.counters["simplified"] = simplified;
}
BENCHMARK(BM_LayOrdinaryGrownOutlines)->ArgName("with_all_round")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// The region outline of a damaged piece, on the region's 0.1 mm grid (range 0: the toothed outline
// of 6,000 teeth 10 mm apart, each tip and gap at its own height, 2 m tall; 1: a star of 2,862
// points, 1,431 tips on a circle of about 150 mm and the corners between on one of about 1 mm,
// each at its own radius).
Shape DamagedShape(int which)
{
    Shape s;
    auto onGrid = [](double v) { return std::round(v * 10) / 10; };
    if (which == 0) {
        for (const FloatPoint& p : cut_test::ToothedOutline(6000))
            s.region.push_back({onGrid(p.x), onGrid(p.y)});
        s.region.pop_back();
    } else {
        constexpr int kTips = 1431;
        for (int i = 0; i < 2 * kTips; ++i) {
            const double a = std::numbers::pi * i / kTips;
            const double r = i % 2 ? 1.0 + 0.0003 * i : 150.0 - 0.002 * i;
            s.region.push_back({onGrid(150 + r * std::cos(a)), onGrid(150 + r * std::sin(a))});
        }
    }
    return s;
}

// The growth of a damaged piece's region outline and cutting line (range 0: the toothed piece,
// 1: the star).
void BM_GrowDamagedRegionOutline(benchmark::State& state)
{
    const Shape shape = DamagedShape(static_cast<int>(state.range(0)));
    size_t points = 0;
    for (auto _ : state)
        points = Grown(shape).size();
    state.counters["region"] = static_cast<double>(shape.region.size());
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_GrowDamagedRegionOutline)->ArgName("star")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
