// The straight-line tool's rubber band on a large drawing: a whole mouse move over the pattern view
// (the view's OnMouseMove) with the real tool at its second step and the end and crossing snaps on,
// on the drawing of 20,000 entities. Each move snaps, draws or erases the marker, writes the
// readout and moves the rubber segment in not-XOR; with "Precise", the segment's length label
// follows the cursor too. The view shows 400 × 300 mm about the middle of the table. "Near" moves
// go from one entity's defining point to another's (the marker comes and goes), "Far" moves over
// places of the shown part where nothing snaps. The budget of a mouse move is 2 ms.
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

namespace linetoolbench {

// Made once and never freed: the windows must not outlive the application at the exit.
benchdrawing::ViewOnLargeDrawing& TheLineDrawing()
{
    static benchdrawing::ViewOnLargeDrawing& d = *new benchdrawing::ViewOnLargeDrawing([] {
        benchdrawing::ViewOnLargeDrawing d;
        benchdrawing::OpenOnLargeDrawing(d);
        CDesignView& view = d.h->View();
        view.OnDrawCommand(32776);
        // The chain's first point: the tool is at step 1 with its rubber segment.
        toolharness::ClickWithoutMove(*d.h, 0, 0);
        benchdrawing::SnapToEndsAndCrossings(view);
        benchdrawing::GatherNearAndFarCursors(d);
        return d;
    }());
    return d;
}

void RunLineMoves(benchmark::State& state, const std::vector<CPoint>& cursors, bool precise)
{
    CDesignView& view = TheLineDrawing().h->View();
    view.PreciseDrawing = precise ? 1 : 0;
    benchdrawing::TimeMouseMoves(state, view, cursors);
}

void BM_StraightLineMoveNear(benchmark::State& state)
{
    RunLineMoves(state, TheLineDrawing().near, false);
}
BENCHMARK(BM_StraightLineMoveNear)->Unit(benchmark::kMicrosecond);

void BM_StraightLineMoveFar(benchmark::State& state)
{
    RunLineMoves(state, TheLineDrawing().far, false);
}
BENCHMARK(BM_StraightLineMoveFar)->Unit(benchmark::kMicrosecond);

void BM_StraightLineMovePreciseNear(benchmark::State& state)
{
    RunLineMoves(state, TheLineDrawing().near, true);
}
BENCHMARK(BM_StraightLineMovePreciseNear)->Unit(benchmark::kMicrosecond);

void BM_StraightLineMovePreciseFar(benchmark::State& state)
{
    RunLineMoves(state, TheLineDrawing().far, true);
}
BENCHMARK(BM_StraightLineMovePreciseFar)->Unit(benchmark::kMicrosecond);

} // namespace linetoolbench
