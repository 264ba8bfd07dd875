// The previews of 文字标注 (the rubber rectangle of a label), 元素标注 and 部分标注 (the dimension
// line following the pointer) and 角度标注 (the arc following the pointer) per mouse move on the
// 20,000-entity drawing, with a rectangular pattern piece in the middle. A move includes the
// view's snapping and readout. The budget is 2 ms a move.
#include "BenchDrawing.h"

#include "marks/DrawDimension.h"

namespace labeltoolbench {

constexpr unsigned kTextLabel = CDesignView::kTextLabelCommand;
constexpr unsigned kElement = CDesignView::kDimensionElementCommand;
constexpr unsigned kPartial = CDesignView::kDimensionPartialCommand;
constexpr unsigned kAngle = CDesignView::kDimensionAngleCommand;

benchdrawing::ViewOnLargeDrawing& TheDrawing()
{
    static benchdrawing::ViewOnLargeDrawing* made = nullptr;
    if (made)
        return *made;
    made = new benchdrawing::ViewOnLargeDrawing;
    benchdrawing::OpenOnLargeDrawing(*made);
    // The piece of the dimensions: corners (-60, -40) and (60, 40).
    made->h->Doc().AddObject(toolharness::MakePiece(-60, -40, 120, 80));
    benchdrawing::SnapToEndsAndCrossings(made->h->View());
    benchdrawing::GatherNearAndFarCursors(*made);
    // Dialog 262 (none installed) counts as Cancel: height dimensions.
    CDrawDimension::SetTypeDialog({});
    return *made;
}

void Run(benchmark::State& state, unsigned command, const std::vector<std::pair<float, float>>& clicks,
         int wantedStep)
{
    benchdrawing::ViewOnLargeDrawing& d = TheDrawing();
    CDesignView& view = d.h->View();
    view.OnMarkCommand(command);
    const CDesignView::ToolRow* row = view.FindToolRow(command);
    // The clicks until the preview's step (a click that reaches it is the last one played: the
    // label's next click would open its dialog).
    for (const auto& [x, y] : clicks)
        if (d.h->Doc().GetStep(command) < wantedStep)
            (view.*(row->step))(TOOL_LCLICK, x, y);
    if (d.h->Doc().GetStep(command) != wantedStep) {
        state.SkipWithError("the tool did not reach its preview step");
        view.EndTool();
        return;
    }
    benchdrawing::TimeMouseMoves(state, view, d.near);
    view.EndTool();
}

void BM_TextLabelPreviewPerMove(benchmark::State& state)
{
    Run(state, kTextLabel, {{0.0f, 0.0f}, {-30.0f, 20.0f}}, 2);
}

void BM_ElementDimensionPreviewPerMove(benchmark::State& state)
{
    Run(state, kElement, {{60.0f, 0.0f}}, 1);
}

void BM_PartialDimensionPreviewPerMove(benchmark::State& state)
{
    Run(state, kPartial, {{60.0f, 0.0f}, {60.0f, -20.0f}, {60.0f, 30.0f}}, 3);
}

void BM_AngleDimensionPreviewPerMove(benchmark::State& state)
{
    Run(state, kAngle, {{50.0f, -40.0f}, {60.0f, -30.0f}}, 2);
}

BENCHMARK(BM_TextLabelPreviewPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ElementDimensionPreviewPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartialDimensionPreviewPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AngleDimensionPreviewPerMove)->Unit(benchmark::kMicrosecond);

} // namespace labeltoolbench
