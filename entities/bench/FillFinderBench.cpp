// The closed outline finder on 2,000 picked elements: a closed outline of 1,000 straight pieces
// round a shape of about 2 m across (a large pattern piece), and 1,000 short lines picked with it
// inside (seam marks, notches, internal lines), which cross each other and the outline here and
// there and are pruned or left inside.
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

std::unique_ptr<CDrawComposite> PickedElements()
{
    auto source = std::make_unique<CDrawComposite>();
    constexpr int kOutline = 1000;
    auto at = [](int i) {
        const double a = 2.0 * 3.141592653589793 * i / kOutline;
        const double r = 1000.0 + 80.0 * std::sin(5.0 * a); // a wavy outline
        return FloatPoint{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
    };
    for (int i = 0; i < kOutline; ++i) {
        const FloatPoint p = at(i), q = at((i + 1) % kOutline);
        source->AddChild(new CDrawLine(p.x, p.y, q.x, q.y));
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-1050.0f, 1050.0f), dir(0.0f, 6.2831855f);
    for (int i = 0; i < 1000; ++i) {
        const float x = pos(rng), y = pos(rng), a = dir(rng);
        source->AddChild(new CDrawLine(x, y, x + 40.0f * std::cos(a), y + 40.0f * std::sin(a)));
    }
    return source;
}

void BM_FindOutlineOf2000PickedElements(benchmark::State& state)
{
    const std::unique_ptr<CDrawComposite> picked = PickedElements();
    for (auto _ : state) {
        state.PauseTiming();
        CDrawComposite source;
        source.AppendCopiesOf(*picked);
        CDrawFill fill;
        state.ResumeTiming();
        const bool found = fill.BuildFillRegion(&source);
        benchmark::DoNotOptimize(found);
        if (!found)
            state.SkipWithError("no outline found");
    }
}
BENCHMARK(BM_FindOutlineOf2000PickedElements)->Unit(benchmark::kMillisecond);

} // namespace
