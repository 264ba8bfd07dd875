// The parallel offset of a closed chain of 200 mixed elements (100 straight lines, each followed
// by an arc or a curve in turn, round a wavy outline about 1 m across): the inner loop of every
// seam allowance. Each iteration offsets a fresh copy outward by 10 mm; making and freeing the
// copy is not timed.
#include "WavyOutline.h"
#include "chains/DrawPoly.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<CDrawPoly> MixedOutline(int pairs)
{
    auto chain = std::make_unique<CDrawPoly>();
    WavyOutlineElements(pairs, [&](CDrawObj* e) { chain->AddChild(e); });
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
