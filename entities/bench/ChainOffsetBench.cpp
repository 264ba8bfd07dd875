// The parallel offset of a closed chain of 200 mixed elements (100 straight lines, each followed
// by an arc or a curve in turn, round a wavy outline about 1 m across): the inner loop of every
// seam allowance. Each iteration offsets a fresh copy outward by 10 mm; making and freeing the
// copy is not timed.
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<CDrawPoly> MixedOutline(int pairs)
{
    auto chain = std::make_unique<CDrawPoly>();
    const double step = 2.0 * 3.14159265358979 / pairs;
    auto at = [](double a, double r) { return std::pair<float, float>{float(r * std::cos(a)), float(r * std::sin(a))}; };
    for (int i = 0; i < pairs; ++i) {
        const double a0 = i * step;
        // A wavy radius, so that the corners turn both ways.
        const double r0 = 500.0 + (i % 2 == 0 ? 0.0 : 40.0);
        const double r1 = 500.0 + ((i + 1) % 2 == 0 ? 0.0 : 40.0);
        const auto [x0, y0] = at(a0, r0);
        const auto [xm, ym] = at(a0 + step * 0.5, (r0 + r1) * 0.5);
        const auto [xb, yb] = at(a0 + step * 0.75, (r0 + r1) * 0.5 + 6.0);
        const auto [x1, y1] = at(a0 + step, r1);
        chain->AddChild(new CDrawLine(x0, y0, xm, ym));
        if (i % 2 == 0) {
            chain->AddChild(new CDrawArc(xm, ym, xb, yb, x1, y1));
        } else {
            auto* curve = new CDrawCurve;
            curve->AppendNode(xm, ym, 1.0f, false);
            curve->AppendNode(xb, yb, 1.0f, false);
            curve->AppendNode(x1, y1, 1.0f, true);
            chain->AddChild(curve);
        }
    }
    return chain;
}

void BM_OffsetClosedMixedChain(benchmark::State& state)
{
    const std::unique_ptr<CDrawPoly> outline = MixedOutline(100);
    for (auto _ : state) {
        state.PauseTiming();
        CDrawPoly copy(*outline);
        state.ResumeTiming();
        copy.OffsetParallel(10.0f, 10.0f, 0, 0);
        benchmark::DoNotOptimize(copy.GetChildCount());
        state.PauseTiming();
        // The copy and its elements are freed outside the timing as well.
        {
            CDrawPoly gone;
            gone.TakeChildrenOf(&copy);
            gone.SetOwnsChildren(true);
        }
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(outline->GetChildCount());
}
BENCHMARK(BM_OffsetClosedMixedChain)->Unit(benchmark::kMicrosecond);

} // namespace
