// The polyline tool's previews on a large drawing: a whole mouse move over the pattern view (the
// view's OnMouseMove) with the real tool after 100 finished elements, the end and crossing snaps
// on, on the drawing of 20,000 entities. At step 1 each move snaps, draws or erases the marker,
// writes the readout and moves the rubber line in not-XOR; at step 2 the curve being built (four
// clicked nodes and the floating one) is erased, its floating node moved and the curve solved and
// drawn again. "Near" moves go from one entity's defining point to another's (the marker comes
// and goes), "Far" moves over places of the shown part where nothing snaps. The budget of a mouse
// move is 2 ms.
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

namespace polylinetoolbench {

constexpr unsigned kPolyline = 32801;

// The drawing with a polyline of 100 straight elements zigzagging across the shown part; the
// tool waits at step 1 for the next element. Made once and never freed: the windows must not
// outlive the application at the exit.
benchdrawing::ViewOnLargeDrawing& ThePolylineDrawing()
{
    static benchdrawing::ViewOnLargeDrawing& d = *new benchdrawing::ViewOnLargeDrawing([] {
        benchdrawing::ViewOnLargeDrawing d;
        benchdrawing::OpenOnLargeDrawing(d);
        CDesignView& view = d.h->View();
        view.OnDrawCommand(kPolyline);
        toolharness::ClickWithoutMove(*d.h, -150, -100);
        for (int i = 1; i <= 100; ++i) {
            const float x = -150.0f + 3.0f * static_cast<float>(i);
            const float y = (i % 2) ? 100.0f : -100.0f;
            toolharness::ClickWithoutMove(*d.h, x, y);
            toolharness::RightClick(*d.h, x, y);
        }
        benchdrawing::SnapToEndsAndCrossings(view);
        benchdrawing::GatherNearAndFarCursors(d);
        return d;
    }());
    return d;
}

void RunPolylineMoves(benchmark::State& state, const std::vector<CPoint>& cursors, int step)
{
    benchdrawing::ViewOnLargeDrawing& d = ThePolylineDrawing();
    CDesignView& view = d.h->View();
    CDesignDoc& doc = d.h->Doc();
    if (doc.GetStep(kPolyline) != step) {
        if (step == 2) {
            // A curve of four clicked nodes begun from the chain's end (snaps off while clicking).
            const uint32_t modes = view.SnapModes;
            view.SnapModes = 0;
            for (float y : {60.0f, 20.0f, -20.0f, -60.0f})
                toolharness::ClickWithoutMove(*d.h, 160.0f + y * 0.25f, y);
            view.SnapModes = modes;
        } else {
            const CDrawObj* rubber = doc.TopPicked(kPolyline);
            toolharness::RightClick(*d.h, rubber->GetPointX(0), rubber->GetPointY(0));
        }
    }
    if (doc.GetStep(kPolyline) != step || view.CurrentCommand != kPolyline) {
        state.SkipWithError("the polyline is not at the step");
        return;
    }
    benchdrawing::TimeMouseMoves(state, view, cursors);
}

void BM_PolylineRubberLineMoveNear(benchmark::State& state)
{
    RunPolylineMoves(state, ThePolylineDrawing().near, 1);
}
BENCHMARK(BM_PolylineRubberLineMoveNear)->Unit(benchmark::kMicrosecond);

void BM_PolylineRubberLineMoveFar(benchmark::State& state)
{
    RunPolylineMoves(state, ThePolylineDrawing().far, 1);
}
BENCHMARK(BM_PolylineRubberLineMoveFar)->Unit(benchmark::kMicrosecond);

void BM_PolylineCurveMoveNear(benchmark::State& state)
{
    RunPolylineMoves(state, ThePolylineDrawing().near, 2);
}
BENCHMARK(BM_PolylineCurveMoveNear)->Unit(benchmark::kMicrosecond);

void BM_PolylineCurveMoveFar(benchmark::State& state)
{
    RunPolylineMoves(state, ThePolylineDrawing().far, 2);
}
BENCHMARK(BM_PolylineCurveMoveFar)->Unit(benchmark::kMicrosecond);

} // namespace polylinetoolbench
