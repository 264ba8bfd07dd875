// The automatic lay's progress report as the user-interface thread sees it: the engine's report
// (the figures of a lay of 400 copies) posted from the callback and then shown by the progress
// window. The engine makes the call under its searches' shared lock, so the posting must be cheap;
// the showing must leave the window responsive.
#include "LayResult.h"
#include "dialogs/LayProgressDlg.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

nest::CLayResult BenchLay()
{
    nest::CLayResult lay;
    for (int i = 0; i < 400; ++i)
        lay.m_placements.push_back({i % 20 + 1, 0.0, false, 10.0 * i, 5.0 * (i % 30)});
    lay.m_usedLength = 4000.0;
    lay.m_utilisation = 0.83;
    lay.m_placed = 400;
    lay.m_seconds = 12.5;
    return lay;
}

void BM_LayProgressReport(benchmark::State& state)
{
    std::atomic<bool> stop{false};
    CLayProgressDlg dialog(&stop, 400);
    const nest::NestProgress post = MakeLayProgressPoster(&dialog);
    nest::CLayResult lay = BenchLay();
    for (auto _ : state) {
        lay.m_usedLength -= 0.01;
        post(lay);                         // the engine's thread: copy the figures, post
        QCoreApplication::processEvents(); // the user-interface thread: show them
    }
    benchmark::DoNotOptimize(dialog.Reports());
}
BENCHMARK(BM_LayProgressReport)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The posting alone, as the engine's thread pays for it under the shared lock.
void BM_LayProgressPost(benchmark::State& state)
{
    std::atomic<bool> stop{false};
    CLayProgressDlg dialog(&stop, 400);
    const nest::NestProgress post = MakeLayProgressPoster(&dialog);
    const nest::CLayResult lay = BenchLay();
    int n = 0;
    for (auto _ : state) {
        post(lay);
        if (++n % 1000 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_LayProgressPost)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
