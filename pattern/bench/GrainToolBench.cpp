// The previews of the grain and direction line tools per mouse move on the 20,000-entity
// drawing, with a square pattern piece in the middle: the rubber band of the free, perpendicular,
// parallel and bias rules (the grain and the direction variant of a rule share the preview). A
// move includes the view's snapping and readout. The budget is 2 ms a move.
#include "BenchDrawing.h"

namespace graintoolbench {

benchdrawing::ViewOnLargeDrawing& TheDrawing()
{
    static benchdrawing::ViewOnLargeDrawing* made = nullptr;
    if (made)
        return *made;
    made = new benchdrawing::ViewOnLargeDrawing;
    benchdrawing::OpenOnLargeDrawing(*made);
    // A square piece of side 200 about the origin; its element 0 runs from (-100, -100) to
    // (100, -100).
    made->h->Doc().AddObject(toolharness::MakePiece(-100, -100, 200, 200));
    benchdrawing::SnapToEndsAndCrossings(made->h->View());
    benchdrawing::GatherNearAndFarCursors(*made);
    return *made;
}

// The tool of the command taken to step 2: the piece (or its element 0) picked, the line started
// at the piece's centre.
void TimePreview(benchmark::State& state, unsigned command)
{
    benchdrawing::ViewOnLargeDrawing& d = TheDrawing();
    CDesignView& view = d.h->View();
    view.OnMarkCommand(command);
    (view.*view.ToolClickHandler)(TOOL_LCLICK, 10.0f, -100.0f);
    (view.*view.ToolClickHandler)(TOOL_LCLICK, 0.0f, 0.0f);
    if (d.h->Doc().GetStep(command) != 2 || !view.ToolMoveHandler) {
        state.SkipWithError("the tool did not reach its end step");
        return;
    }
    benchdrawing::TimeMouseMoves(state, view, d.near);
    view.EndTool();
}

void BM_GrainFreePreviewPerMove(benchmark::State& state)
{
    TimePreview(state, CDesignView::kGrainFreeCommand);
}
void BM_GrainVerticalPreviewPerMove(benchmark::State& state)
{
    TimePreview(state, CDesignView::kGrainVerticalCommand);
}
void BM_GrainParallelPreviewPerMove(benchmark::State& state)
{
    TimePreview(state, CDesignView::kGrainParallelCommand);
}
void BM_GrainBiasPreviewPerMove(benchmark::State& state)
{
    TimePreview(state, CDesignView::kGrainBiasCommand);
}
void BM_DirectionVerticalPreviewPerMove(benchmark::State& state)
{
    TimePreview(state, CDesignView::kDirectionVerticalCommand);
}

BENCHMARK(BM_GrainFreePreviewPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrainVerticalPreviewPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrainParallelPreviewPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrainBiasPreviewPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectionVerticalPreviewPerMove)->Unit(benchmark::kMicrosecond);

} // namespace graintoolbench
