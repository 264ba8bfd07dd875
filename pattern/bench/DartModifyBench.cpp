// The dart modify dialog (修改省): one update and paint of its picture for a pleated, capped dart
// whose neighbouring edge elements are curves (budget 1 ms), and its OK on a piece of 300 outline
// elements with seam allowance (budget 20 ms): the scratch copy, the reshape, the seam allowance,
// corners and marks made again, and the copy numbered and put in the piece's place in the pattern
// data.
#include "../../entities/tests/PieceTestSupport.h"
#include "../tests/ToolHarness.h"
#include "BenchPieces.h"

#include "MessageBox.h"
#include "curves/DrawCurve.h"
#include "dialogs/DartModifyDlg.h"
#include "dialogs/DialogHelpers.h"
#include "factory/EntityFactory.h"
#include "pieces/DartShape.h"
#include "pieces/PieceWorkCopy.h"
#include "store/PatternData.h"
#include "process/Profile.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineEdit>

#include <memory>

namespace dartmodifybench {

CDrawCurve* Curve(float x0, float y0, float xm, float ym, float x1, float y1)
{
    auto* curve = new CDrawCurve;
    curve->AppendNode(x0, y0, 1.0f, false);
    curve->AppendNode(xm, ym, 1.0f, false);
    curve->AppendNode(x1, y1, 1.0f, false);
    curve->RecomputeSpline();
    return curve;
}

// The entity tests' piece with curved neighbours, the dart pleated and capped, a punch hole.
CDrawPiece* PleatedCappedPiece(CDrawDart** dart)
{
    piece_test::PieceParts p{};
    CDrawPiece* piece = piece_test::MakeDartPiece(&p);
    delete p.edge->GetChild(0);
    p.edge->SetChild(0, Curve(0, 0, 20, -3, 40, 0));
    delete p.edge->GetChild(2);
    p.edge->SetChild(2, Curve(60, 0, 80, -3, 100, 0));
    DartShapeParams v;
    v.width = 24;
    v.length = 32;
    v.pleat = 8;
    v.holeToTip = 6;
    v.cap = 1;
    v.piece = piece;
    v.dart = p.dart;
    ReshapeDartInPiece(v, nullptr, nullptr);
    *dart = p.dart;
    return piece;
}

void BM_DartPreviewUpdateAndPaint(benchmark::State& state)
{
    CDrawDart* dart = nullptr;
    std::unique_ptr<CDrawPiece> piece(PleatedCappedPiece(&dart));
    CDartModifyDlg dlg(nullptr, piece.get(), dart);
    dlg.LoadValues();
    float width = 24.0f;
    for (auto _ : state) {
        width = width == 24.0f ? 25.0f : 24.0f;
        dlg.m_params.width = width;
        dlg.UpdatePreview();
        const QImage image = dlg.m_wndShape.Render();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DartPreviewUpdateAndPaint)->Unit(benchmark::kMicrosecond);

// The piece's bottom edge cut into 300 elements around the dart, every edge with a seam line.
CDrawPiece* LargePiece(CDrawDart** dart)
{
    piece_test::PieceParts p{};
    CDrawPiece* piece = benchpieces::DartPieceWithLongEdge(0.25f, p);
    piece->MarkMembers();
    piece_test::RunPasses(*piece);
    *dart = p.dart;
    return piece;
}

void BM_DartModifyOk(benchmark::State& state)
{
    // Millimetres; a message box (none expected) would be answered at once.
    WriteProfileInt(kSettings, "Scale Int Item", 0);
    CMessageBoxCapture boxes;
    CDrawDart* dart = nullptr;
    std::unique_ptr<CDrawPiece> original(LargePiece(&dart));
    // The pattern data the tool's copy goes into (no autosave file).
    CPatternData data;
    for (auto _ : state) {
        state.PauseTiming();
        auto* inData = dynamic_cast<CDrawPiece*>(CloneObject(original.get()));
        if (!data.AddObject(inData)) {
            state.SkipWithError("the piece did not go into the pattern data");
            break;
        }
        std::unique_ptr<CDrawPiece> piece(dynamic_cast<CDrawPiece*>(CloneObject(inData)));
        auto* copyDart = dynamic_cast<CDrawDart*>(piece_work_copy::Counterpart(*original, *piece, dart));
        auto dlg = std::make_unique<CDartModifyDlg>(nullptr, piece.get(), copyDart);
        dlg->LoadValues();
        dlg->m_pWidth->setText("30");
        dlg->m_pHoleToTip->setText("10");
        state.ResumeTiming();
        // OK (the scratch copy, the reshape, the seam allowance, corners and marks made again),
        // then what the tool does with the copy.
        dlg->OnOK();
        piece->NumberParts();
        const bool replaced = data.ReplaceObject(inData, piece.get());
        state.PauseTiming();
        if (!boxes.m_requests.empty() || dlg->m_pDart == copyDart || !replaced)
            state.SkipWithError("the OK did not stand");
        if (replaced) {
            CDrawPiece* held = piece.release();
            data.RemoveObject(held, false);
        }
        dlg.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DartModifyOk)->Unit(benchmark::kMillisecond);

} // namespace dartmodifybench
