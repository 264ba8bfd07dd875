// The snap engine on a large drawing: one CDesignView::SnapPoint with every stay-on mode set, as a
// mouse move over the pattern view asks it, on a drawing of 20,000 entities (lines, arcs, circles,
// curves, points, blocks and pattern pieces) spread over a pattern table of 4 × 3 m. "Near" moves
// the cursor over points close to entities (most moves snap), "Far" over empty places beside the
// drawing (every kind is tried and none finds anything), "Anywhere" over random places of the
// table. The budget of a mouse move is 2 ms.
#include "BenchDrawing.h"
#include "../tests/ToolHarness.h"

#include "app/DesignDoc.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"


#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {


struct Drawing {
    std::unique_ptr<CDesignDoc> doc;
    std::unique_ptr<CDesignView> view;
    std::vector<FloatPoint> near;
    std::vector<FloatPoint> far;
    std::vector<FloatPoint> anywhere;
};

// Made once and never freed: the windows must not outlive the application at the exit.
Drawing& TheDrawing()
{
    static Drawing& d = *new Drawing([] {
        Drawing d;
        d.doc = std::make_unique<CDesignDoc>();
        std::mt19937 random(2024);
        std::uniform_real_distribution<float> x(-2000.0f, 2000.0f), y(-1500.0f, 1500.0f);
        benchdrawing::FillLargeDrawing(*d.doc, random);

        d.view = std::make_unique<CDesignView>(d.doc.get());
        d.view->Scale = 1.0f;
        d.view->SnapModes = 0xFF; // every stay-on mode
        d.view->LastPoint = {100.0f, 100.0f};
        // Near: close to the defining points of entities spread over the table.
        std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
        for (int i = 0; i < d.doc->GetObjectCount(); i += 97) {
            const CDrawObj* obj = d.doc->GetObjectAt(i);
            if (obj && obj->GetPointCount() > 0)
                d.near.push_back({obj->GetPointX(0) + jitter(random), obj->GetPointY(0) + jitter(random)});
        }
        // Anywhere on the table: among entities, mostly without a feature under the cursor.
        for (int i = 0; i < 400; ++i)
            d.anywhere.push_back({x(random), y(random)});
        // Far: beside the table.
        for (int i = 0; i < 200; ++i)
            d.far.push_back({2600.0f + 3.0f * static_cast<float>(i), -1200.0f + 11.0f * static_cast<float>(i)});
        return d;
    }());
    return d;
}

void RunSnaps(benchmark::State& state, const std::vector<FloatPoint>& cursors)
{
    Drawing& d = TheDrawing();
    float warm[2] = {cursors[0].x, cursors[0].y};
    d.view->SnapPoint(&warm[0], &warm[1]); // the index is built once, outside the timing
    size_t i = 0;
    int64_t snapped = 0;
    for (auto _ : state) {
        float x = cursors[i].x, y = cursors[i].y;
        snapped += d.view->SnapPoint(&x, &y) != 0;
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        i = (i + 1) % cursors.size();
    }
    state.counters["snapped"] = benchmark::Counter(static_cast<double>(snapped), benchmark::Counter::kAvgIterations);
}

void BM_SnapAllStayOnNear(benchmark::State& state)
{
    RunSnaps(state, TheDrawing().near);
}
BENCHMARK(BM_SnapAllStayOnNear)->Unit(benchmark::kMicrosecond);

void BM_SnapAllStayOnFar(benchmark::State& state)
{
    RunSnaps(state, TheDrawing().far);
}
BENCHMARK(BM_SnapAllStayOnFar)->Unit(benchmark::kMicrosecond);

void BM_SnapAllStayOnAnywhere(benchmark::State& state)
{
    RunSnaps(state, TheDrawing().anywhere);
}
BENCHMARK(BM_SnapAllStayOnAnywhere)->Unit(benchmark::kMicrosecond);

// The whole mouse move as the window delivers it, on the same kind of drawing: the view's
// OnMouseMove with every stay-on mode set and a stand-in drawing tool at its second step, so that
// each move snaps, draws or erases the marker, writes the readout into the command bar and moves
// the tool's rubber band in not-XOR. The view shows 400 × 300 mm about the middle of the table.
// "Near" moves go from one entity's defining point to another's (the marker comes and goes);
// "Far" moves go over places of the shown part where nothing snaps.
benchdrawing::ViewOnLargeDrawing& TheMoveDrawing()
{
    static benchdrawing::ViewOnLargeDrawing& d = *new benchdrawing::ViewOnLargeDrawing([] {
        benchdrawing::ViewOnLargeDrawing d;
        benchdrawing::OpenOnLargeDrawing(d);
        CDesignView& view = d.h->View();
        d.h->View().AddStandIn(32776);
        view.OnDrawCommand(32776);
        d.h->Play({{toolharness::Do::Release, 0, 0}});
        view.SnapModes = 0xFF;
        view.viewport()->grab();
        benchdrawing::GatherNearAndFarCursors(d);
        return d;
    }());
    return d;
}

void RunMoves(benchmark::State& state, const std::vector<CPoint>& cursors)
{
    benchdrawing::TimeMouseMoves(state, TheMoveDrawing().h->View(), cursors);
}

void BM_MouseMoveAllStayOnNear(benchmark::State& state)
{
    RunMoves(state, TheMoveDrawing().near);
}
BENCHMARK(BM_MouseMoveAllStayOnNear)->Unit(benchmark::kMicrosecond);

void BM_MouseMoveAllStayOnFar(benchmark::State& state)
{
    RunMoves(state, TheMoveDrawing().far);
}
BENCHMARK(BM_MouseMoveAllStayOnFar)->Unit(benchmark::kMicrosecond);

} // namespace
