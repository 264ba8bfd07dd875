// The key point move tool's preview on the large drawing: the whole mouse move as the window
// delivers it (the view's OnMouseMove with the end and crossing snaps on) while 点移动 drags the
// corner of a piece of 100 elements in the middle of the shown part. Each move snaps, writes the
// readout, erases the two outline elements that meet at the corner and the base line in not-XOR,
// moves the corner in both and draws them again. The budget of a mouse move is 2 ms.
#include "../tests/ToolHarness.h"
#include "BenchDrawing.h"

#include "app/DesignDoc.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace keypointtoolbench {

constexpr unsigned kMoveKeyPoint = 32832;

struct KeyPointDrawing : benchdrawing::ViewOnLargeDrawing {
    std::vector<CPoint> cursors;
};

// The drawing with a piece about the origin whose corner (90, 0) is being dragged; made once and
// never freed: the windows must not outlive the application at the exit.
KeyPointDrawing& TheKeyPointDrawing()
{
    static KeyPointDrawing* d = [] {
        auto* made = new KeyPointDrawing;
        benchdrawing::OpenOnLargeDrawing(*made);
        CDesignDoc& doc = made->h->Doc();
        CDrawPiece* piece = benchdrawing::MakePiece(0.0f, 0.0f, made->random);
        doc.AddObject(piece);
        CDesignView& view = made->h->View();
        view.OnEditCommand(kMoveKeyPoint);
        // The outline starts and ends at (90, 0): the first and the last element meet there.
        view.ToolMoveKeyPoint(TOOL_LCLICK, 90.0f, 0.0f);
        benchdrawing::SnapToEndsAndCrossings(view);
        std::uniform_real_distribution<float> sx(-170.0f, 170.0f), sy(-120.0f, 120.0f);
        for (int i = 0; i < 100; ++i)
            made->cursors.push_back(made->h->Client(sx(made->random), sy(made->random)));
        return made;
    }();
    return *d;
}

void BM_KeyPointDragOnAPiece(benchmark::State& state)
{
    KeyPointDrawing& d = TheKeyPointDrawing();
    CDesignView& view = d.h->View();
    CDesignDoc& doc = d.h->Doc();
    view.OnMouseMove(0, d.cursors[0]); // the snap index is built once, outside the timing
    const int dragged = doc.GetIndexCount() > 0 ? doc.GetIndexArray()[0] : 0;
    if (doc.GetStep(kMoveKeyPoint) != 1 || view.KeyPointDragKind != CDesignView::KeyPointDrag::PieceMembers ||
        dragged < 2)
        state.SkipWithError("the tool does not drag the piece's corner");
    size_t i = 0;
    for (auto _ : state) {
        view.OnMouseMove(0, d.cursors[i]);
        i = (i + 1) % d.cursors.size();
    }
    state.counters["dragged"] = dragged;
}
BENCHMARK(BM_KeyPointDragOnAPiece)->Unit(benchmark::kMicrosecond);

} // namespace keypointtoolbench
