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

struct LineDrawing {
    std::unique_ptr<toolharness::CToolHarness> h;
    std::vector<CPoint> near;
    std::vector<CPoint> far;
};

// Made once and never freed: the windows must not outlive the application at the exit.
LineDrawing& TheLineDrawing()
{
    static LineDrawing& d = *new LineDrawing([] {
        LineDrawing d;
        d.h = std::make_unique<toolharness::CToolHarness>();
        CDesignDoc& doc = d.h->Doc();
        std::mt19937 random(2024);
        benchdrawing::FillLargeDrawing(doc, random);

        CDesignView& view = d.h->View();
        view.OnDrawCommand(32776);
        // The chain's first point: the tool is at step 1 with its rubber segment.
        d.h->Play({{toolharness::Do::Press, 0, 0}, {toolharness::Do::Release, 0, 0}});
        view.SnapModes = SNAP_ENDPOINT | SNAP_INTERSECTION;
        view.viewport()->grab();
        for (int i = 0; i < doc.GetObjectCount(); ++i) {
            const CDrawObj* obj = doc.GetObjectAt(i);
            if (!obj || obj->GetPointCount() == 0)
                continue;
            const float px = obj->GetPointX(0), py = obj->GetPointY(0);
            if (std::fabs(px) < 170.0f && std::fabs(py) < 120.0f)
                d.near.push_back(d.h->Client(px + 2.0f, py - 1.0f));
        }
        std::uniform_real_distribution<float> sx(-170.0f, 170.0f), sy(-120.0f, 120.0f);
        for (int tries = 0; tries < 20000 && d.far.size() < 100; ++tries) {
            float fx = sx(random), fy = sy(random);
            const float cx = fx, cy = fy;
            if (view.SnapPoint(&fx, &fy) == 0)
                d.far.push_back(d.h->Client(cx, cy));
        }
        return d;
    }());
    return d;
}

void RunLineMoves(benchmark::State& state, const std::vector<CPoint>& cursors, bool precise)
{
    LineDrawing& d = TheLineDrawing();
    CDesignView& view = d.h->View();
    view.PreciseDrawing = precise ? 1 : 0;
    view.OnMouseMove(0, cursors[0]); // the index is built once, outside the timing
    size_t i = 0;
    int64_t marked = 0;
    for (auto _ : state) {
        view.OnMouseMove(0, cursors[i]);
        marked += view.SnapMarkerShown;
        i = (i + 1) % cursors.size();
    }
    state.counters["cursors"] = static_cast<double>(cursors.size());
    state.counters["marked"] = benchmark::Counter(static_cast<double>(marked), benchmark::Counter::kAvgIterations);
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
