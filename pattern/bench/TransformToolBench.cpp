// The transform tools' previews on the large drawing: the whole mouse move as the window delivers
// it (the view's OnMouseMove with the end and crossing snaps on) while 移动, 旋转 or 镜像 waits
// for its target with 200 chosen entities, the ones nearest the centre of the shown part (lines,
// arcs, curves, points, blocks and the pieces among them). Each move snaps, writes the readout,
// erases the outline of the 200 copies (flattened once into polylines when the base point was
// given) and the base line in not-XOR, maps the outline's points by the move, turn or mirror, and
// draws it again. The budget of a mouse move is 2 ms.
#include "../tests/ToolHarness.h"
#include "BenchDrawing.h"

#include "app/DesignDoc.h"
#include "lines/DrawBlock.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"
#include "view/DesignViewSnap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace transformtoolbench {

constexpr int kChosen = 200;

struct TransformDrawing : benchdrawing::ViewOnLargeDrawing {
    std::vector<CPoint> cursors;
    unsigned command = 0;
};

// A point of the entity to measure its distance from the centre by; false when it has none.
bool AnchorOf(const CDrawObj* obj, FloatPoint& p)
{
    if (!obj)
        return false;
    if (obj->GetPointCount() > 0) {
        p = {obj->GetPointX(0), obj->GetPointY(0)};
        return true;
    }
    if (const auto* block = dynamic_cast<const CDrawBlock*>(obj))
        return block->GetChildCount() > 0 && AnchorOf(block->GetChild(0), p);
    if (const auto* piece = dynamic_cast<const CDrawPiece*>(obj))
        return piece->m_pOutline && piece->m_pOutline->GetChildCount() > 0 &&
               AnchorOf(piece->m_pOutline->GetChild(0), p);
    return false;
}

// The drawing with the tool of command at its target step, made once per tool and never freed:
// the windows must not outlive the application at the exit.
TransformDrawing& TheTransformDrawing(unsigned command)
{
    static std::vector<std::pair<unsigned, TransformDrawing*>> made;
    for (auto& [id, d] : made)
        if (id == command)
            return *d;
    auto* d = new TransformDrawing;
    made.emplace_back(command, d);
    d->command = command;
    benchdrawing::OpenOnLargeDrawing(*d);
    CDesignDoc& doc = d->h->Doc();

    CDesignView& view = d->h->View();
    view.OnEditCommand(command);
    // The entities nearest the centre, chosen.
    std::vector<std::pair<float, CDrawObj*>> byDistance;
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        CDrawObj* obj = doc.GetObjectAt(i);
        FloatPoint p;
        if (AnchorOf(obj, p))
            byDistance.emplace_back(std::hypot(p.x, p.y), obj);
    }
    std::sort(byDistance.begin(), byDistance.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < kChosen && i < static_cast<int>(byDistance.size()); ++i)
        byDistance[static_cast<size_t>(i)].second->Select(true);
    toolharness::RightClick(*d->h, 0.0f, 0.0f);
    toolharness::ClickWithoutMove(*d->h, 10.0f, -5.0f);
    benchdrawing::SnapToEndsAndCrossings(view);
    std::uniform_real_distribution<float> sx(-170.0f, 170.0f), sy(-120.0f, 120.0f);
    for (int i = 0; i < 100; ++i)
        d->cursors.push_back(d->h->Client(sx(d->random), sy(d->random)));
    return *d;
}

void RunTransformMoves(benchmark::State& state, unsigned command)
{
    TransformDrawing& d = TheTransformDrawing(command);
    CDesignView& view = d.h->View();
    CDesignDoc& doc = d.h->Doc();
    view.OnMouseMove(0, d.cursors[0]); // the snap index is built once, outside the timing
    int chosen = 0;
    for (int i = 0; i < doc.GetPickedCount(); ++i)
        if (const auto* block = dynamic_cast<const CDrawBlock*>(doc.GetPickedAt(i)))
            chosen = block->GetChildCount();
    if (doc.GetStep(command) != 2 || chosen != kChosen)
        state.SkipWithError("the tool does not wait for its target with the chosen entities");
    size_t i = 0;
    for (auto _ : state) {
        view.OnMouseMove(0, d.cursors[i]);
        i = (i + 1) % d.cursors.size();
    }
    state.counters["chosen"] = chosen;
}

void BM_MovePreview200Chosen(benchmark::State& state)
{
    RunTransformMoves(state, 32820);
}
BENCHMARK(BM_MovePreview200Chosen)->Unit(benchmark::kMicrosecond);

void BM_RotatePreview200Chosen(benchmark::State& state)
{
    RunTransformMoves(state, 32821);
}
BENCHMARK(BM_RotatePreview200Chosen)->Unit(benchmark::kMicrosecond);

void BM_MirrorPreview200Chosen(benchmark::State& state)
{
    RunTransformMoves(state, 32822);
}
BENCHMARK(BM_MirrorPreview200Chosen)->Unit(benchmark::kMicrosecond);

} // namespace transformtoolbench
