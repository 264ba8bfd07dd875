// Polylines of a large arc: the half circle of radius 40,960 mm (about 128,700 steps of 1 mm)
// plotted as HPGL and given as the output polyline of printing, and its point list built one
// point at a time.
#include "arcs/DrawArc.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const FloatPoint kOrigin{0, 0};

void BM_PlotLargeHalfCircle(benchmark::State& state)
{
    const CDrawArc half(0, 0, 40960.0f, 0, CDrawArc::kPi);
    CDrawArc arc(half);
    for (auto _ : state) {
        CPlotBuffer buffer;
        arc.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
        benchmark::DoNotOptimize(buffer.m_arrSlots);
    }
}
BENCHMARK(BM_PlotLargeHalfCircle)->Unit(benchmark::kMillisecond);

void BM_OutputPolylineOfLargeHalfCircle(benchmark::State& state)
{
    CDrawArc arc(0, 0, 40960.0f, 0, CDrawArc::kPi);
    for (auto _ : state) {
        std::vector<CPoint> records;
        std::vector<COLORREF> colours;
        std::vector<int> weights;
        arc.GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_OutputPolylineOfLargeHalfCircle)->Unit(benchmark::kMillisecond);

void BM_AppendPointsOneByOne(benchmark::State& state)
{
    for (auto _ : state) {
        CPointList list; // grows by 5
        for (int i = 0; i < 128000; ++i)
            list.AddPointIfApart(static_cast<float>(i), 0.0f, 1.0f);
        benchmark::DoNotOptimize(list.GetData());
    }
}
BENCHMARK(BM_AppendPointsOneByOne)->Unit(benchmark::kMillisecond);

} // namespace
