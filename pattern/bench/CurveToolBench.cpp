// The curve tool's preview on the large drawing: the whole mouse move as the window delivers it
// (the view's OnMouseMove with the end and crossing snaps on), while the curve tool is at its
// key-point step, so that each move snaps, draws or erases the marker, writes the readout and
// moves the floating node of a curve of four key points in not-XOR, the curve solved anew each
// time. "Near" moves go from one entity's defining point to another's within the shown part (the
// marker comes and goes), "Far" moves over places of the shown part where nothing snaps;
// "Lengths" as "Near" with the curve's length label asked for at every move. The budget of a
// mouse move is 2 ms.
#include "../tests/ToolHarness.h"
#include "BenchDrawing.h"

#include "app/DesignDoc.h"
#include "view/DesignView.h"
#include "view/DesignViewSnap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace curvetoolbench {

// Made once and never freed: the windows must not outlive the application at the exit.
benchdrawing::ViewOnLargeDrawing& TheCurveDrawing()
{
    static benchdrawing::ViewOnLargeDrawing& d = *new benchdrawing::ViewOnLargeDrawing([] {
        benchdrawing::ViewOnLargeDrawing d;
        benchdrawing::OpenOnLargeDrawing(d);
        CDesignView& view = d.h->View();
        view.OnDrawCommand(32783);
        // Four key points clicked: the tool waits at its key-point step.
        for (const FloatPoint p : {FloatPoint{-150, -100}, FloatPoint{-80, 60}, FloatPoint{0, -40}, FloatPoint{60, 90}})
            toolharness::ClickWithoutMove(*d.h, p.x, p.y);
        benchdrawing::SnapToEndsAndCrossings(view);
        benchdrawing::GatherNearAndFarCursors(d);
        return d;
    }());
    return d;
}

void RunCurveMoves(benchmark::State& state, const std::vector<CPoint>& cursors, bool lengths)
{
    benchdrawing::ViewOnLargeDrawing& d = TheCurveDrawing();
    CDesignView& view = d.h->View();
    view.ShowLengths = lengths ? 1 : 0;
    benchdrawing::TimeMouseMoves(state, view, cursors);
    if (d.h->Doc().GetStep(32783) != 2)
        state.SkipWithError("the curve tool is not at its key-point step");
}

void BM_CurvePreviewEndAndCrossingNear(benchmark::State& state)
{
    RunCurveMoves(state, TheCurveDrawing().near, false);
}
BENCHMARK(BM_CurvePreviewEndAndCrossingNear)->Unit(benchmark::kMicrosecond);

void BM_CurvePreviewEndAndCrossingFar(benchmark::State& state)
{
    RunCurveMoves(state, TheCurveDrawing().far, false);
}
BENCHMARK(BM_CurvePreviewEndAndCrossingFar)->Unit(benchmark::kMicrosecond);

void BM_CurvePreviewEndAndCrossingLengths(benchmark::State& state)
{
    RunCurveMoves(state, TheCurveDrawing().near, true);
}
BENCHMARK(BM_CurvePreviewEndAndCrossingLengths)->Unit(benchmark::kMicrosecond);

} // namespace curvetoolbench
