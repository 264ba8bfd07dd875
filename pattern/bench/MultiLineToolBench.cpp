// The multi-line tool's preview on a large drawing: a whole mouse move over the pattern view (the
// view's OnMouseMove) with the real tool at its point step after 100 segments of 3 lines 5 mm apart
// (300 lines on the screen), the end and crossing snaps on, on the drawing of 20,000 entities.
// Each move snaps, draws or erases the marker, writes the readout and redraws the pending segment
// with what it changes of the parallel lines in not-XOR. The view shows 400 × 300 mm about the
// middle of the table. "Near" moves go from one entity's defining point to another's (the marker
// comes and goes), "Far" moves over places of the shown part where nothing snaps. The budget of a
// mouse move is 2 ms.
#include "../tests/ToolHarness.h"
#include "BenchDrawing.h"

#include "app/DesignDoc.h"
#include "lines/DrawMultiLine.h"
#include "view/DesignView.h"
#include "view/DesignViewSnap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace multilinetoolbench {

// Made once and never freed: the windows must not outlive the application at the exit.
benchdrawing::ViewOnLargeDrawing& TheMultiLineDrawing()
{
    static benchdrawing::ViewOnLargeDrawing& d = *new benchdrawing::ViewOnLargeDrawing([] {
        benchdrawing::ViewOnLargeDrawing d;
        benchdrawing::OpenOnLargeDrawing(d);
        CDesignView& view = d.h->View();
        view.OnDrawCommand(32792);
        view.ToolMultiLine(TOOL_TYPEDREL, 3.0f, 0.0f);
        view.ToolMultiLine(TOOL_TYPEDREL, 5.0f, 0.0f);
        // A zigzag of 100 segments across the shown part, clicked with no snap.
        view.SnapModes = 0;
        for (int i = 0; i <= 100; ++i) {
            const float x = -150.0f + 3.0f * static_cast<float>(i), y = (i % 2 == 0) ? -100.0f : 100.0f;
            toolharness::Click(*d.h, x, y);
        }
        benchdrawing::SnapToEndsAndCrossings(view);
        benchdrawing::GatherNearAndFarCursors(d);
        return d;
    }());
    return d;
}

void RunMultiLineMoves(benchmark::State& state, const std::vector<CPoint>& cursors)
{
    benchdrawing::ViewOnLargeDrawing& d = TheMultiLineDrawing();
    const auto* multi = dynamic_cast<const CDrawMultiLine*>(d.h->Doc().GetPickedAt(0));
    if (d.h->Doc().GetStep(32792) != 3 || !multi || multi->GetChildCount() != 100) {
        state.SkipWithError("the multi-line tool is not at its point step after 100 segments");
        return;
    }
    benchdrawing::TimeMouseMoves(state, d.h->View(), cursors);
}

void BM_MultiLineMoveNear(benchmark::State& state)
{
    RunMultiLineMoves(state, TheMultiLineDrawing().near);
}
BENCHMARK(BM_MultiLineMoveNear)->Unit(benchmark::kMicrosecond);

void BM_MultiLineMoveFar(benchmark::State& state)
{
    RunMultiLineMoves(state, TheMultiLineDrawing().far);
}
BENCHMARK(BM_MultiLineMoveFar)->Unit(benchmark::kMicrosecond);

} // namespace multilinetoolbench
