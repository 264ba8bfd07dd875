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

struct CurveDrawing {
    std::unique_ptr<toolharness::CToolHarness> h;
    std::vector<CPoint> near;
    std::vector<CPoint> far;
};

// Made once and never freed: the windows must not outlive the application at the exit.
CurveDrawing& TheCurveDrawing()
{
    static CurveDrawing& d = *new CurveDrawing([] {
        CurveDrawing d;
        d.h = std::make_unique<toolharness::CToolHarness>();
        CDesignDoc& doc = d.h->Doc();
        std::mt19937 random(2024);
        benchdrawing::FillLargeDrawing(doc, random);

        CDesignView& view = d.h->View();
        view.OnDrawCommand(32783);
        // Four key points clicked: the tool waits at its key-point step.
        for (const FloatPoint p : {FloatPoint{-150, -100}, FloatPoint{-80, 60}, FloatPoint{0, -40}, FloatPoint{60, 90}})
            d.h->Play({{toolharness::Do::Press, p.x, p.y}, {toolharness::Do::Release, p.x, p.y}});
        view.SnapModes = SNAP_ENDPOINT | SNAP_INTERSECTION;
        view.viewport()->grab();
        // Cursors within the shown part, kept away from its border.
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

void RunCurveMoves(benchmark::State& state, const std::vector<CPoint>& cursors, bool lengths)
{
    CurveDrawing& d = TheCurveDrawing();
    CDesignView& view = d.h->View();
    view.ShowLengths = lengths ? 1 : 0;
    view.OnMouseMove(0, cursors[0]); // the index is built once, outside the timing
    size_t i = 0;
    int64_t marked = 0;
    for (auto _ : state) {
        view.OnMouseMove(0, cursors[i]);
        marked += view.SnapMarkerShown;
        i = (i + 1) % cursors.size();
    }
    if (d.h->Doc().GetStep(32783) != 2)
        state.SkipWithError("the curve tool is not at its key-point step");
    state.counters["cursors"] = static_cast<double>(cursors.size());
    state.counters["marked"] = benchmark::Counter(static_cast<double>(marked), benchmark::Counter::kAvgIterations);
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
