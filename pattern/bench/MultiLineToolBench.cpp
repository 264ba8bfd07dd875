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

struct MultiLineDrawing {
    std::unique_ptr<toolharness::CToolHarness> h;
    std::vector<CPoint> near;
    std::vector<CPoint> far;
};

// Made once and never freed: the windows must not outlive the application at the exit.
MultiLineDrawing& TheMultiLineDrawing()
{
    static MultiLineDrawing& d = *new MultiLineDrawing([] {
        MultiLineDrawing d;
        d.h = std::make_unique<toolharness::CToolHarness>();
        CDesignDoc& doc = d.h->Doc();
        std::mt19937 random(2024);
        benchdrawing::FillLargeDrawing(doc, random);

        CDesignView& view = d.h->View();
        view.OnDrawCommand(32792);
        view.ToolMultiLine(TOOL_TYPEDREL, 3.0f, 0.0f);
        view.ToolMultiLine(TOOL_TYPEDREL, 5.0f, 0.0f);
        // A zigzag of 100 segments across the shown part, clicked with no snap.
        view.SnapModes = 0;
        for (int i = 0; i <= 100; ++i) {
            const float x = -150.0f + 3.0f * static_cast<float>(i), y = (i % 2 == 0) ? -100.0f : 100.0f;
            d.h->Play(
                {{toolharness::Do::Move, x, y}, {toolharness::Do::Press, x, y}, {toolharness::Do::Release, x, y}});
        }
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

void RunMultiLineMoves(benchmark::State& state, const std::vector<CPoint>& cursors)
{
    MultiLineDrawing& d = TheMultiLineDrawing();
    CDesignView& view = d.h->View();
    const auto* multi = dynamic_cast<const CDrawMultiLine*>(d.h->Doc().GetPickedAt(0));
    if (d.h->Doc().GetStep(32792) != 3 || !multi || multi->GetChildCount() != 100) {
        state.SkipWithError("the multi-line tool is not at its point step after 100 segments");
        return;
    }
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
