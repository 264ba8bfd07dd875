// One rubber-band step of a drawing tool on a large drawing: a mouse move over the pattern view of
// a document of 20,000 straight lines, with a stand-in tool whose preview takes its old band away
// and draws the new one in not-XOR, as the drawing tools do. The move goes through the view's own
// handler: the readout in the command bar, then the tool's preview on the window.
#include "../tests/ToolHarness.h"

#include "lines/DrawLine.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace {

// shown: the window's repaint of the touched part follows each step (the event loop runs).
void RubberBandStep(benchmark::State& state, bool shown)
{
    toolharness::CToolHarness h;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-180.0f, 180.0f);
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
        h.Doc().AddObject(new CDrawLine(coord(random), coord(random), coord(random), coord(random)));
    h.View().AddStandIn(32776);
    h.View().OnDrawCommand(32776);
    h.Play({{toolharness::Do::Press, 0, 0}, {toolharness::Do::Release, 0, 0}});
    // The drawing is on the window before the band moves over it.
    h.View().viewport()->grab();
    const CPoint a = h.Client(60, 40);
    const CPoint b = h.Client(-70, 55);
    bool odd = false;
    for (auto _ : state) {
        h.View().OnMouseMove(0, odd ? a : b);
        if (shown)
            QCoreApplication::processEvents();
        odd = !odd;
    }
    state.counters["entities"] = static_cast<double>(h.Doc().GetObjectCount());
}

void BM_RubberBandStep(benchmark::State& state) { RubberBandStep(state, false); }
void BM_RubberBandStepShown(benchmark::State& state) { RubberBandStep(state, true); }
BENCHMARK(BM_RubberBandStep)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RubberBandStepShown)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Settings of its own, so that the benchmark never touches the user's.
    std::string settings = (std::filesystem::temp_directory_path() / "pattern-bench-XXXXXX").string();
    if (!::mkdtemp(settings.data()))
        return 1;
    setenv("SUITE_SETTINGS_DIR", settings.c_str(), 1);
    {
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code ec;
    std::filesystem::remove_all(settings, ec);
    return 0;
}
