// 加缝边 in piece mode on 20 pattern pieces of 100 outline elements each (lines, arcs and curves in
// turn around an ellipse of 60 × 50 mm half-axes), all chosen: the right click that ends the
// choice and the typed width, which gives every element of every piece a seam line, extends every
// corner, builds the dart caps and replaces the pieces by their edited copies as one undo step.
// The budget is 200 ms.
#include "../tests/ToolHarness.h"

#include "app/DesignDoc.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace seamallowancetoolbench {

constexpr unsigned kAdd = 32941;
constexpr int kPieces = 20;
constexpr int kOutline = 100;

CDrawPiece* MakePiece(float cx, float cy)
{
    const float a = 60.0f, b = 50.0f;
    auto at = [&](double t) {
        const double angle = 2.0 * 3.14159265358979 * t / kOutline;
        return FloatPoint{static_cast<float>(cx + a * std::cos(angle)), static_cast<float>(cy + b * std::sin(angle))};
    };
    CDrawFill fill;
    for (int i = 0; i < kOutline; ++i) {
        const FloatPoint p0 = at(i), p1 = at(i + 1), m = at(i + 0.5);
        const FloatPoint bulge = {cx + (m.x - cx) * 1.002f, cy + (m.y - cy) * 1.002f};
        CDrawObj* e = nullptr;
        switch (i % 3) {
        case 0:
            e = new CDrawLine(p0.x, p0.y, p1.x, p1.y);
            break;
        case 1:
            e = new CDrawArc(p0.x, p0.y, bulge.x, bulge.y, p1.x, p1.y);
            break;
        default: {
            auto* curve = new CDrawCurve;
            curve->AppendNode(p0.x, p0.y, 1.0f, false);
            curve->AppendNode(bulge.x, bulge.y, 1.0f, false);
            curve->AppendNode(p1.x, p1.y, 1.0f, false);
            curve->RecomputeSpline();
            e = curve;
        }
        }
        fill.CDrawComposite::AddChild(e);
    }
    fill.m_dwState |= DOS_VALID;
    return new CDrawPiece(fill);
}

// The view with the 20 pieces, made once and never freed: the windows must not outlive the
// application at the exit.
toolharness::CToolHarness& TheDrawing()
{
    static toolharness::CToolHarness* made = nullptr;
    if (made)
        return *made;
    made = new toolharness::CToolHarness;
    for (int i = 0; i < kPieces; ++i)
        made->Doc().AddObject(MakePiece(-540.0f + 135.0f * (i % 5), -180.0f + 120.0f * (i / 5)));
    return *made;
}

void BM_SeamAllowanceOn20PiecesOf100(benchmark::State& state)
{
    toolharness::CToolHarness& h = TheDrawing();
    CDesignView& view = h.View();
    CDesignDoc& doc = h.Doc();
    int seamLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.OnPieceCommand(kAdd);
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            if (CDrawObj* e = doc.GetObjectAt(i))
                e->Select(true);
        state.ResumeTiming();

        view.ToolAddSeamAllowance(TOOL_RCLICK, 190.0f, 140.0f);
        view.ToolAddSeamAllowance(TOOL_TYPEDREL, 10.0f, 0.0f);

        state.PauseTiming();
        seamLines = 0;
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            if (auto* piece = dynamic_cast<CDrawPiece*>(doc.GetObjectAt(i)))
                seamLines += piece->GetEntityCount(CDrawPiece::PART_SEAM);
        doc.Undo();
        toolharness::CToolHarness::Flush();
        state.ResumeTiming();
    }
    state.counters["seam_lines"] = seamLines;
}

BENCHMARK(BM_SeamAllowanceOn20PiecesOf100)->Unit(benchmark::kMillisecond);

} // namespace seamallowancetoolbench
