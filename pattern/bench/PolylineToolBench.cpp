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

struct PolylineDrawing {
    std::unique_ptr<toolharness::CToolHarness> h;
    std::vector<CPoint> near;
    std::vector<CPoint> far;
};

void Click(toolharness::CToolHarness& h, float x, float y)
{
    h.Play({{toolharness::Do::Press, x, y}, {toolharness::Do::Release, x, y}});
}

// The drawing with a polyline of 100 straight elements zigzagging across the shown part; the
// tool waits at step 1 for the next element. Made once and never freed: the windows must not
// outlive the application at the exit.
PolylineDrawing& ThePolylineDrawing()
{
    static PolylineDrawing& d = *new PolylineDrawing([] {
        PolylineDrawing d;
        d.h = std::make_unique<toolharness::CToolHarness>();
        CDesignDoc& doc = d.h->Doc();
        std::mt19937 random(2024);
        benchdrawing::FillLargeDrawing(doc, random);

        CDesignView& view = d.h->View();
        view.OnDrawCommand(kPolyline);
        Click(*d.h, -150, -100);
        for (int i = 1; i <= 100; ++i) {
            const float x = -150.0f + 3.0f * static_cast<float>(i);
            const float y = (i % 2) ? 100.0f : -100.0f;
            Click(*d.h, x, y);
            d.h->Play({{toolharness::Do::RightClick, x, y}});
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

void RunPolylineMoves(benchmark::State& state, const std::vector<CPoint>& cursors, int step)
{
    PolylineDrawing& d = ThePolylineDrawing();
    CDesignView& view = d.h->View();
    CDesignDoc& doc = d.h->Doc();
    if (doc.GetStep(kPolyline) != step) {
        if (step == 2) {
            // A curve of four clicked nodes begun from the chain's end (snaps off while clicking).
            const uint32_t modes = view.SnapModes;
            view.SnapModes = 0;
            for (float y : {60.0f, 20.0f, -20.0f, -60.0f})
                Click(*d.h, 160.0f + y * 0.25f, y);
            view.SnapModes = modes;
        } else {
            const CDrawObj* rubber = doc.TopPicked(kPolyline);
            d.h->Play({{toolharness::Do::RightClick, rubber->GetPointX(0), rubber->GetPointY(0)}});
        }
    }
    if (doc.GetStep(kPolyline) != step || view.CurrentCommand != kPolyline) {
        state.SkipWithError("the polyline is not at the step");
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
