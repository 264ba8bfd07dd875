// The automatic edge dart (自动做边省) in a piece of 300 outline elements with seam allowance and ten
// darts (budget 20 ms): the opening edge, the centre line and the typed width played through the
// pattern view, the copy, the dart, the post-edit passes and the copy taking the piece's place.
#include "../../entities/tests/PieceTestSupport.h"
#include "../tests/ToolHarness.h"

#include "MessageBox.h"
#include "factory/EntityFactory.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

namespace darttoolbench {

// The rectangle (-100, 0)-(100, 100): the bottom edge one element, each side ten elements of
// 10 mm, the top 279 elements; a dart of 4 mm on five elements of each side; seam allowance of
// 10 mm all round; an inner centre line (0, 60)-(0, 0) for the benchmarked dart.
CDrawPiece* LargePiece()
{
    CDrawFill fill;
    auto add = [&](float x0, float y0, float x1, float y1) {
        fill.CDrawComposite::AddChild(new CDrawLine(x0, y0, x1, y1));
    };
    add(-100, 0, 100, 0);
    for (int i = 0; i < 10; ++i)
        add(100, 10.0f * static_cast<float>(i), 100, 10.0f * static_cast<float>(i + 1));
    for (int i = 0; i < 279; ++i) {
        const float x0 = 100.0f - 200.0f * static_cast<float>(i) / 279.0f;
        const float x1 = i == 278 ? -100.0f : 100.0f - 200.0f * static_cast<float>(i + 1) / 279.0f;
        add(x0, 100, x1, 100);
    }
    for (int i = 0; i < 10; ++i)
        add(-100, 100.0f - 10.0f * static_cast<float>(i), -100, 100.0f - 10.0f * static_cast<float>(i + 1));
    fill.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(fill);
    // Darts on every other side element, from the inside.
    std::vector<CDrawObj*> sides;
    for (int i = 0; i < 10; i += 2) {
        sides.push_back(piece->GetOutlineElement(1 + i));
        sides.push_back(piece->GetOutlineElement(290 + i));
    }
    for (CDrawObj* side : sides) {
        const FloatPoint mid{(side->GetPointX(0) + side->GetPointX(1)) / 2, (side->GetPointY(0) + side->GetPointY(1)) / 2};
        const float inward = mid.x > 0 ? -15.0f : 15.0f;
        auto* line = new CDrawLine(mid.x + inward, mid.y, mid.x, mid.y);
        piece->AddInnerEntity(line, PER_INNER);
        piece->MakeEdgeDart(side, line, 4.0f);
    }
    std::vector<CDrawObj*> elements;
    for (int i = 0; piece->GetOutlineElement(i); ++i)
        elements.push_back(piece->GetOutlineElement(i));
    std::vector<int> atEnd(elements.size(), 0);
    std::vector<float> widths(elements.size(), 10.0f);
    piece->SetSeamAllowance(elements.data(), atEnd.data(), widths.data(), static_cast<int>(elements.size()));
    piece->AddInnerEntity(new CDrawLine(0, 60, 0, 0), PER_INNER);
    piece->MarkMembers();
    piece->NumberParts();
    return piece;
}

void BM_PieceEdgeDart(benchmark::State& state)
{
    CMessageBoxCapture boxes;
    toolharness::CToolHarness h;
    CDrawPiece* piece = LargePiece();
    int darts = 0;
    for (int i = 0; piece->GetFeatureRecord(i); ++i)
        ++darts;
    if (darts != 10 || piece->GetEntityCount(CDrawPiece::PART_OUTLINE) != 300) {
        state.SkipWithError("the piece is not as meant");
        delete piece;
        return;
    }
    h.Doc().AddObject(piece);
    for (auto _ : state) {
        h.View().OnCmdMsg(32844, nullptr);
        toolharness::Click(h, -50, 0);
        toolharness::Click(h, 0, 30);
        toolharness::SendTypedValue(h.View(), 32844, 20.0f);
        state.PauseTiming();
        if (h.View().CurrentCommand != 0 || !boxes.m_requests.empty() || !h.Doc().Undo())
            state.SkipWithError("no dart was made");
        toolharness::CToolHarness::Flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PieceEdgeDart)->Unit(benchmark::kMillisecond);

} // namespace darttoolbench
