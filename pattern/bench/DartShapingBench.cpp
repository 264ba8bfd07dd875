// The previews of the dart shaping tools per mouse move on the 20,000-entity drawing: 省道曲线化's
// pair of curves following the pointer, and 省圆顺's drag of an inner node of the closed-state
// curve of an edge with 20 darts (211 nodes). A move includes the view's snapping and
// readout. The budget is 2 ms a move.
#include "BenchDrawing.h"

#include "../../entities/tests/PieceTestSupport.h"
#include "curves/DrawCurve.h"

namespace dartshapingbench {

constexpr unsigned kCurve = CDesignView::kDartCurveCommand;
constexpr unsigned kSmooth = CDesignView::kDartSmoothCommand;

benchdrawing::ViewOnLargeDrawing& TheDrawing()
{
    static benchdrawing::ViewOnLargeDrawing* made = nullptr;
    if (made)
        return *made;
    made = new benchdrawing::ViewOnLargeDrawing;
    benchdrawing::OpenOnLargeDrawing(*made);
    benchdrawing::SnapToEndsAndCrossings(made->h->View());
    benchdrawing::GatherNearAndFarCursors(*made);
    return *made;
}

// A wavy curve of eleven nodes from (x0, y) to (x1, y).
CDrawCurve* Wave(float x0, float x1, float y)
{
    auto* curve = new CDrawCurve;
    for (int i = 0; i <= 10; ++i) {
        const float f = static_cast<float>(i) / 10.0f;
        curve->AppendNode(x0 + (x1 - x0) * f, y + (i % 2 != 0 ? 0.3f : 0.0f), 1.0f, false);
    }
    curve->RecomputeSpline();
    return curve;
}

// A piece whose bottom edge (y = -50) is 21 wavy curves with 20 darts between them (A at x, T at
// (x + 2, -30), B at x + 4), from x = -166 on.
CDrawPiece* TwentyDartPiece()
{
    auto* piece = new CDrawPiece;
    piece->m_pOutline = new CDrawFill;
    auto* edge = new CDrawPoly;
    std::vector<std::pair<CDrawDart*, CDrawPoly*>> darts;
    float x = -166.0f;
    const float y = -50.0f;
    for (int i = 0; i < 21; ++i) {
        edge->CDrawComposite::AddChild(Wave(x, x + 12.0f, y));
        x += 12.0f;
        if (i == 20)
            break;
        auto* legs = new CDrawPoly;
        legs->CDrawComposite::AddChild(new CDrawLine(x, y, x + 2.0f, y + 20.0f));
        legs->CDrawComposite::AddChild(new CDrawLine(x + 2.0f, y + 20.0f, x + 4.0f, y));
        legs->m_dwType |= DOT_CHAINMEMBER;
        edge->CDrawComposite::AddChild(legs);
        darts.emplace_back(new CDrawDart, legs);
        x += 4.0f;
    }
    piece->m_pOutline->CDrawComposite::AddChild(edge);
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(x, y, x, y + 100.0f));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(x, y + 100.0f, -166.0f, y + 100.0f));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(-166.0f, y + 100.0f, -166.0f, y));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    for (auto& [dart, legs] : darts) {
        piece->AddFeatureRecord(dart, 0);
        piece->AddEntityRelation(edge, dart, PRT_DART_EDGE);
        piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    }
    piece->MarkMembers();
    piece->NumberParts();
    return piece;
}

void BM_DartCurvePreviewPerMove(benchmark::State& state)
{
    benchdrawing::ViewOnLargeDrawing& d = TheDrawing();
    CDesignView& view = d.h->View();
    CDesignDoc& doc = d.h->Doc();
    doc.AddObject(piece_test::MakeDartPiece());
    view.OnPieceCommand(kCurve);
    view.ToolDartCurve(TOOL_LCLICK, 45.0f, 15.0f); // the first leg of the dart at (50, 30)
    if (doc.GetStep(kCurve) != 1) {
        state.SkipWithError("the dart curving tool did not reach its drag");
        return;
    }
    benchdrawing::TimeMouseMoves(state, view, d.near);
    view.EndTool();
    doc.Undo();
}

void BM_DartSmoothDragPerMove(benchmark::State& state)
{
    benchdrawing::ViewOnLargeDrawing& d = TheDrawing();
    CDesignView& view = d.h->View();
    CDesignDoc& doc = d.h->Doc();
    doc.AddObject(TwentyDartPiece());
    view.OnPieceCommand(kSmooth);
    for (int k = 0; k < 20; ++k)
        view.ToolDartSmooth(TOOL_LCLICK, -154.0f + 16.0f * static_cast<float>(k) + 1.0f, -40.0f);
    view.ToolDartSmooth(TOOL_RCLICK, 0.0f, 0.0f);
    view.ToolDartSmooth(TOOL_LCLICK, -170.0f, -60.0f);
    auto* curve = dynamic_cast<CDrawCurve*>(doc.TopPicked(kSmooth));
    if (doc.GetStep(kSmooth) != 3 || !curve) {
        state.SkipWithError("the dart smoothing tool did not reach its curve");
        return;
    }
    const FloatPoint node = curve->GetShownNode(curve->GetPointCount() / 2);
    view.ToolDartSmooth(TOOL_LCLICK, node.x, node.y);
    if (doc.GetStep(kSmooth) != 4) {
        state.SkipWithError("the dart smoothing tool did not start the drag");
        return;
    }
    state.counters["nodes"] = static_cast<double>(curve->GetPointCount());
    benchdrawing::TimeMouseMoves(state, view, d.near);
    view.EndTool();
    doc.Undo();
}

BENCHMARK(BM_DartCurvePreviewPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DartSmoothDragPerMove)->Unit(benchmark::kMicrosecond);

} // namespace dartshapingbench
