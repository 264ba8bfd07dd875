// The previews of 刀口 (the marker of a notch point on a free line) and 修改刀口角度 (a notch of a
// group turned towards the pointer) per mouse move on the 20,000-entity drawing, with a decagon
// pattern piece in the middle whose ten outline elements carry a notch group of five notches
// each. A move includes the view's snapping and readout. The budget is 2 ms a move.
#include "BenchDrawing.h"

#include "marks/DrawNotches.h"

#include <numbers>

namespace notchtoolbench {

constexpr unsigned kNotch = CDesignView::kNotchCommand;
constexpr unsigned kAngle = CDesignView::kNotchAngleCommand;

// A decagon of radius 100 about the origin, each outline element with five notches.
CDrawPiece* NotchedDecagon()
{
    CDrawFill fill;
    const float r = 100.0f;
    for (int i = 0; i < 10; ++i) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 10.0f;
        const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / 10.0f;
        fill.CDrawComposite::AddChild(
            new CDrawLine(r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1)));
    }
    fill.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(fill);
    for (int i = 0; i < 10; ++i) {
        CDrawObj* element = piece->GetOutlineElement(i);
        auto* group = new CDrawNotches;
        group->m_nNotchType = NOTCH_T;
        group->m_fWidth = 3.0f;
        group->m_fDepth = 3.0f;
        group->m_afSpacing.fill(-1.0f);
        for (int k = 0; k < 5; ++k)
            group->m_afSpacing[static_cast<size_t>(k)] = 10.0f;
        group->m_pElement = element;
        group->m_pPiece = piece;
        group->BuildMarks(element, nullptr);
        piece->AddMark(group);
    }
    piece->NumberParts();
    return piece;
}

benchdrawing::ViewOnLargeDrawing& TheDrawing()
{
    static benchdrawing::ViewOnLargeDrawing* made = nullptr;
    if (made)
        return *made;
    made = new benchdrawing::ViewOnLargeDrawing;
    benchdrawing::OpenOnLargeDrawing(*made);
    made->h->Doc().AddObject(NotchedDecagon());
    benchdrawing::SnapToEndsAndCrossings(made->h->View());
    benchdrawing::GatherNearAndFarCursors(*made);
    return *made;
}

void BM_NotchAnglePreviewPerMove(benchmark::State& state)
{
    benchdrawing::ViewOnLargeDrawing& d = TheDrawing();
    CDesignView& view = d.h->View();
    view.OnMarkCommand(kAngle);
    // Element 0 runs from (100, 0) towards (81, 59); its third notch lies 30 mm along it.
    const float dx = 80.9017f - 100.0f, dy = 58.7785f;
    const float len = std::hypot(dx, dy);
    const float px = 100.0f + dx * 30.0f / len, py = dy * 30.0f / len;
    view.ToolNotchAngle(TOOL_LCLICK, 100.0f + dx * 0.55f, dy * 0.55f);
    view.ToolNotchAngle(TOOL_LCLICK, px, py);
    if (d.h->Doc().GetStep(kAngle) != 2) {
        state.SkipWithError("the notch angle tool did not reach its last step");
        return;
    }
    benchdrawing::TimeMouseMoves(state, view, d.near);
    view.EndTool();
}

void BM_NotchPreviewPerMove(benchmark::State& state)
{
    benchdrawing::ViewOnLargeDrawing& d = TheDrawing();
    CDesignView& view = d.h->View();
    CDesignDoc& doc = d.h->Doc();
    auto* line = new CDrawLine(-150.0f, -110.0f, 150.0f, -110.0f);
    doc.AddObject(line);
    view.OnMarkCommand(kNotch);
    view.ToolNotch(TOOL_LCLICK, 0.0f, -110.0f);
    if (doc.GetStep(kNotch) != 2) {
        state.SkipWithError("the notch tool did not reach its direction step");
        return;
    }
    benchdrawing::TimeMouseMoves(state, view, d.near);
    view.EndTool();
    doc.Undo();
}

BENCHMARK(BM_NotchAnglePreviewPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotchPreviewPerMove)->Unit(benchmark::kMicrosecond);

} // namespace notchtoolbench
