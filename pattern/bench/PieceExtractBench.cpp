// The piece extraction's right click on 2,000 picked lines: the sides of a square of 1,000 mm drawn
// as 500 pairs of overlapping collinear segments (each pair merged into one line, touching the
// next pair end to end), and 1,000 short parallel lines inside it that become inner lines. The
// click builds the piece (the merge, the outline finder, the inner lines), places it, looks for
// darts, gives it its grain line and adds it to the document. The budget is 100 ms.
#include "../tests/ToolHarness.h"

#include "app/DesignDoc.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace pieceextractbench {

constexpr unsigned kExtract = 32840;

void PieceExtraction2000Lines(benchmark::State& state)
{
    toolharness::CToolHarness h;
    std::vector<CDrawObj*> lines;
    auto add = [&](float x0, float y0, float x1, float y1) {
        auto* line = new CDrawLine(x0, y0, x1, y1);
        h.Doc().AddObject(line);
        lines.push_back(line);
    };
    // 125 stretches of 8 mm on each side, each drawn as [s, s + 5] and [s + 3, s + 8].
    for (int k = 0; k < 125; ++k) {
        const float s = -500.0f + 8.0f * static_cast<float>(k);
        add(s, -500, s + 5, -500);
        add(s + 3, -500, s + 8, -500);
        add(500, s, 500, s + 5);
        add(500, s + 3, 500, s + 8);
        add(-s, 500, -s - 5, 500);
        add(-s - 3, 500, -s - 8, 500);
        add(-500, -s, -500, -s - 5);
        add(-500, -s - 3, -500, -s - 8);
    }
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 25; ++j) {
            const float x = -400.0f + 20.0f * static_cast<float>(i), y = -400.0f + 32.0f * static_cast<float>(j);
            add(x, y, x + 5, y + 2);
        }
    int outline = 0, inner = 0;
    for (auto _ : state) {
        state.PauseTiming();
        h.View().OnCmdMsg(kExtract, nullptr);
        for (CDrawObj* e : lines)
            e->Select(true);
        state.ResumeTiming();
        h.View().ToolPieceExtract(TOOL_RCLICK, 0.0f, 0.0f);
        state.PauseTiming();
        for (int i = 0; i < h.Doc().GetObjectCount(); ++i)
            if (auto* piece = dynamic_cast<CDrawPiece*>(h.Doc().GetObjectAt(i)); piece && piece->m_dwType == DOT_PIECE) {
                outline = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
                inner = piece->GetEntityCount(CDrawPiece::PART_INNER);
            }
        h.Doc().Undo();
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    state.counters["outline"] = outline;
    state.counters["inner"] = inner;
}
BENCHMARK(PieceExtraction2000Lines)->Unit(benchmark::kMillisecond);

} // namespace pieceextractbench
