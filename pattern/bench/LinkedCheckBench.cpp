// One tick of the linked matching check's walk on a moving piece of 2,000 outline points: the
// copy taken from the pick stack and erased in not-XOR, both positions advanced 2.0 mm and
// clamped, the points at them found on the copy's base line and the docking line, the copy moved
// and turned onto the docking line and drawn again. The tick runs every 20 ms; it must stay well
// under that.
#include "../tests/ToolHarness.h"

#include "WindowTimers.h"
#include "app/DesignDoc.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace linkedcheckbench {

constexpr unsigned kLinked = 32968;
constexpr int kOutlinePoints = 2000;

// The moving piece: a straight base line of 300 mm from (-150, -140) to (150, -140), closed by
// kOutlinePoints - 1 short lines over a half ellipse above it.
CDrawPiece* MakeMovingPiece()
{
    CDrawFill fill;
    fill.CDrawComposite::AddChild(new CDrawLine(-150.0f, -140.0f, 150.0f, -140.0f));
    const int n = kOutlinePoints - 1;
    auto at = [](int i) {
        const double t = 3.14159265358979 * i / (kOutlinePoints - 1);
        return FloatPoint{static_cast<float>(150.0 * std::cos(t)), static_cast<float>(-140.0 + 60.0 * std::sin(t))};
    };
    for (int i = 0; i < n; ++i) {
        const FloatPoint a = at(i), b = at(i + 1);
        fill.CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    fill.m_dwState |= DOS_VALID;
    return new CDrawPiece(fill);
}

struct Walk {
    CManualTimers manual;
    std::unique_ptr<toolharness::CToolHarness> h;
};

// The walk laid on the window, made once and never freed: the windows must not outlive the
// application at the exit.
Walk& TheWalk()
{
    static Walk* made = nullptr;
    if (made)
        return *made;
    made = new Walk;
    Walk& w = *made;
    w.h = std::make_unique<toolharness::CToolHarness>();
    CDesignDoc& doc = w.h->Doc();
    doc.AddObject(MakeMovingPiece());
    doc.AddObject(toolharness::MakePiece(-150.0f, 60.0f, 300.0f, 50.0f));
    CDesignView& view = w.h->View();
    view.OnCmdMsg(kLinked, nullptr);
    toolharness::Click(*w.h, 0.0f, -140.0f);
    toolharness::Click(*w.h, 0.0f, 60.0f);
    toolharness::Click(*w.h, -150.0f, -140.0f);
    toolharness::Click(*w.h, -150.0f, 60.0f);
    toolharness::Click(*w.h, 150.0f, -140.0f);
    toolharness::Click(*w.h, 150.0f, 60.0f);
    return w;
}

void BM_LinkedCheckTickPieceOf2000(benchmark::State& state)
{
    Walk& w = TheWalk();
    CDesignView& view = w.h->View();
    CDesignDoc& doc = w.h->Doc();
    if (doc.GetStep(kLinked) != 6 || !view.IsTimerSet(CDesignView::TOOL_TIMER_LINKED_CHECK))
        state.SkipWithError("the walk did not start");
    int i = 0;
    for (auto _ : state) {
        // The walk goes on for ever: the positions start again before they reach the stops.
        const float pos = static_cast<float>(2 * (i++ % 140));
        std::memcpy(&doc.GetIndexArray()[10], &pos, sizeof pos);
        std::memcpy(&doc.GetIndexArray()[11], &pos, sizeof pos);
        view.FireTimer(CDesignView::TOOL_TIMER_LINKED_CHECK);
    }
    if (doc.GetStep(kLinked) != 6)
        state.SkipWithError("the walk ended");
    state.counters["points"] = kOutlinePoints;
}
BENCHMARK(BM_LinkedCheckTickPieceOf2000)->Unit(benchmark::kMicrosecond);

} // namespace linkedcheckbench
