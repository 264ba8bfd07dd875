// The spread tools on a large piece: 样片等分割移动 with 100 divisions between the two sides, and
// 样片剪开移动 with 20 free cut lines, on a piece of 300 outline elements with seam allowance, a
// dart, a notch group and inner lines. Each run plays the tool's steps through its step function,
// from the first pick to the copy taking the piece's place (one undo step). The budget is 200 ms
// each.
#include "../../entities/tests/PieceTestSupport.h"
#include "../tests/ToolHarness.h"
#include "BenchPieces.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace spreadtoolbench {

// The piece tests' dart piece with its bottom edge cut into 300 elements around the dart (from
// x = -35 to 135), seam lines on every edge, a notch group on the top edge.
CDrawPiece* LargePiece()
{
    piece_test::PieceParts p{};
    CDrawPiece* piece = benchpieces::DartPieceWithLongEdge(0.5f, p);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 20.0f;
    notches->m_afSpacing[1] = 40.0f;
    notches->m_afSpacing[2] = 40.0f;
    notches->m_pPiece = piece;
    notches->BuildMarks(p.sides[1], nullptr);
    piece->AddMark(notches);
    piece->MarkMembers();
    piece_test::RunPasses(*piece);
    return piece;
}

constexpr float kLeft = -35.0f, kRight = 135.0f;

void EqualSplitMove100(benchmark::State& state)
{
    toolharness::CToolHarness h;
    CDesignView& view = h.View();
    CDesignDoc& doc = h.Doc();
    CMessageBoxCapture boxes(IDOK); // the dart's question
    std::unique_ptr<CDrawPiece> original(LargePiece());
    constexpr unsigned cmd = CDesignView::kEqualSplitMoveCommand;
    for (auto _ : state) {
        state.PauseTiming();
        auto* piece = dynamic_cast<CDrawPiece*>(CloneObject(original.get()));
        doc.AddObject(piece);
        view.OnCmdMsg(cmd, nullptr);
        const int before = toolharness::UndoStepsAvailable(doc);
        state.ResumeTiming();
        view.ToolPieceEqualSplitMove(TOOL_LCLICK, kRight, 40);
        view.ToolPieceEqualSplitMove(TOOL_RCLICK, 0, 0);
        view.ToolPieceEqualSplitMove(TOOL_LCLICK, kLeft, 40);
        view.ToolPieceEqualSplitMove(TOOL_RCLICK, 0, 0);
        view.ToolPieceEqualSplitMove(TOOL_TYPEDREL, 100, 999999.0f);
        view.ToolPieceEqualSplitMove(TOOL_TYPEDREL, 0.5f, 999999.0f);
        view.ToolPieceEqualSplitMove(TOOL_TYPEDREL, 0.5f, 999999.0f);
        view.ToolPieceEqualSplitMove(TOOL_LCLICK, kLeft, 10);
        state.PauseTiming();
        if (toolharness::UndoStepsAvailable(doc) != before + 1)
            state.SkipWithError("the split move recorded no step");
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            if (CDrawObj* e = doc.GetObjectAt(i))
                doc.RemoveObject(e, false);
        state.ResumeTiming();
    }
}
BENCHMARK(EqualSplitMove100)->Unit(benchmark::kMillisecond);

void CutMove20(benchmark::State& state)
{
    toolharness::CToolHarness h;
    CDesignView& view = h.View();
    CDesignDoc& doc = h.Doc();
    CMessageBoxCapture boxes(IDOK);
    std::unique_ptr<CDrawPiece> original(LargePiece());
    constexpr unsigned cmd = CDesignView::kCutMoveCommand;
    // Vertical cuts across the top edge and the bottom edge's short elements, beside the dart.
    std::vector<float> xs;
    for (int i = 0; i < 10; ++i) {
        xs.push_back(-30.0f + 6.5f * static_cast<float>(i) + 0.25f);
        xs.push_back(70.0f + 6.5f * static_cast<float>(i) + 0.25f);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto* piece = dynamic_cast<CDrawPiece*>(CloneObject(original.get()));
        doc.AddObject(piece);
        for (float x : xs)
            doc.AddObject(new CDrawLine(x, -20, x, 100));
        view.OnCmdMsg(cmd, nullptr);
        const int before = toolharness::UndoStepsAvailable(doc);
        state.ResumeTiming();
        for (float x : xs)
            view.ToolPieceCutMove(TOOL_LCLICK, x, 80);
        view.ToolPieceCutMove(TOOL_RCLICK, 0, 0);
        view.ToolPieceCutMove(TOOL_TYPEDREL, 0.5f, 999999.0f);
        view.ToolPieceCutMove(TOOL_TYPEDREL, 0.5f, 999999.0f);
        view.ToolPieceCutMove(TOOL_LCLICK, kLeft, 10);
        state.PauseTiming();
        if (toolharness::UndoStepsAvailable(doc) != before + 1)
            state.SkipWithError("the cut and move recorded no step");
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            if (CDrawObj* e = doc.GetObjectAt(i))
                doc.RemoveObject(e, false);
        state.ResumeTiming();
    }
}
BENCHMARK(CutMove20)->Unit(benchmark::kMillisecond);

} // namespace spreadtoolbench
