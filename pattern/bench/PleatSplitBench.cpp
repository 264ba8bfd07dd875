// 样片分割 and 褶生成 through the pattern view's step functions: a piece of 400 outline elements with
// seam allowance, 30 notch groups and five darts split by nine lines (the clicks and the right
// click that applies), and 19 pleats made on a piece of 200 outline elements (the piece and line
// picks, the dialog's answer and the building). The budget is 200 ms each.
#include "../../entities/tests/PieceTestSupport.h"
#include "../tests/ToolHarness.h"

#include "Dialog.h"
#include "MessageBox.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PleatDlg.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPleat.h"
#include "process/Profile.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace pleatsplitbench {

// A piece from (x0, 0) to (x0 + width, 80): the bottom edge in `bottom` equal elements, the
// right side, the top edge as a chain holding `darts` darts of width 6 and depth 20 spread along
// it (each a legs chain in it), and the left side; seam allowance of 10 on every element and
// `notches` notch groups on bottom elements.
CDrawPiece* BigPiece(float x0, float width, int bottom, int darts, int notches, bool seam)
{
    auto* piece = new CDrawPiece;
    piece->m_strName = "F";
    piece->m_strMaterial = "M";
    piece->m_strSize = "S";
    piece->m_pOutline = new CDrawFill;
    const float step = width / static_cast<float>(bottom);
    for (int i = 0; i < bottom; ++i) {
        const float a = x0 + step * static_cast<float>(i);
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(a, 0, a + step, 0));
    }
    const float right = x0 + width;
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(right, 0, right, 80));
    auto* top = new CDrawPoly;
    std::vector<std::pair<CDrawPoly*, CDrawDart*>> made;
    float at = right;
    const float gap = width / static_cast<float>(darts + 1);
    for (int d = 0; d < darts; ++d) {
        const float centre = right - gap * static_cast<float>(d + 1);
        top->CDrawComposite::AddChild(new CDrawLine(at, 80, centre + 3, 80));
        auto* legs = new CDrawPoly;
        legs->CDrawComposite::AddChild(new CDrawLine(centre + 3, 80, centre, 60));
        legs->CDrawComposite::AddChild(new CDrawLine(centre, 60, centre - 3, 80));
        legs->m_dwType |= DOT_CHAINMEMBER;
        top->CDrawComposite::AddChild(legs);
        made.emplace_back(legs, new CDrawDart);
        at = centre - 3;
    }
    top->CDrawComposite::AddChild(new CDrawLine(at, 80, x0, 80));
    piece->m_pOutline->CDrawComposite::AddChild(top);
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(x0, 80, x0, 0));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    for (auto& [legs, dart] : made) {
        piece->AddFeatureRecord(dart, 0);
        piece->AddEntityRelation(top, dart, PRT_DART_EDGE);
        piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    }
    piece->MarkMembers();
    piece->NumberParts();
    if (seam) {
        std::vector<CDrawObj*> elements;
        for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
            elements.push_back(piece->GetOutlineElement(i));
        std::vector<int> ends(elements.size(), 0);
        std::vector<float> widths(elements.size(), 10.0f);
        piece->SetSeamAllowance(elements.data(), ends.data(), widths.data(), static_cast<int>(elements.size()));
    }
    for (int k = 0; k < notches; ++k) {
        CDrawObj* element = piece->GetOutlineElement(k * (bottom / notches) + 1);
        auto* group = new CDrawNotches;
        group->m_fWidth = 2.0f;
        group->m_fDepth = 3.0f;
        group->m_afSpacing.fill(-1.0f);
        group->m_afSpacing[0] = step / 2;
        group->m_pElement = element;
        group->m_pPiece = piece;
        group->BuildMarks(element, nullptr);
        piece->AddMark(group);
    }
    piece->NumberParts();
    return piece;
}

void BM_SplitFourHundredElementsByNineLines(benchmark::State& state)
{
    CMessageBoxCapture boxes;
    toolharness::CToolHarness h;
    CDesignView& view = h.View();
    std::unique_ptr<CDrawPiece> original(BigPiece(-180, 360, 390, 5, 30, true));
    if (original->GetEntityCount(CDrawPiece::PART_OUTLINE) < 392) {
        state.SkipWithError("the piece is too small");
        return;
    }
    std::vector<float> xs;
    for (int i = 0; i < 9; ++i)
        xs.push_back(-162.0f + 36.0f * static_cast<float>(i) + 1.0f);
    for (auto _ : state) {
        state.PauseTiming();
        while (h.Doc().Undo()) {
        }
        auto* piece = dynamic_cast<CDrawPiece*>(CloneObject(original.get()));
        h.Doc().AddObject(piece);
        for (float x : xs)
            h.Doc().AddObject(new CDrawLine(x, -20, x, 100));
        state.ResumeTiming();
        view.OnPieceCommand(CDesignView::kPieceSplitCommand);
        view.ToolPieceSplit(TOOL_LCLICK, -180, 40);
        for (float x : xs)
            view.ToolPieceSplit(TOOL_LCLICK, x, 30);
        view.ToolPieceSplit(TOOL_RCLICK, 0, 30);
        state.PauseTiming();
        int pieces = 0;
        for (int i = 0; i < h.Doc().GetObjectCount(); ++i)
            if (CDrawObj* e = h.Doc().GetObjectAt(i); e && e->m_dwType == DOT_PIECE)
                ++pieces;
        if (pieces != 10)
            state.SkipWithError("the split did not give ten pieces");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SplitFourHundredElementsByNineLines)->Unit(benchmark::kMillisecond);

void BM_NineteenPleatsOnTwoHundredElements(benchmark::State& state)
{
    CMessageBoxCapture boxes;
    WriteProfileInt(kSettings, "Scale Int Item", 0);
    toolharness::CToolHarness h;
    h.Doc().m_nUnit = 0;
    CDesignView& view = h.View();
    std::unique_ptr<CDrawPiece> original(BigPiece(-190, 380, 195, 0, 0, true));
    std::vector<float> xs;
    for (int i = 0; i < 19; ++i)
        xs.push_back(-171.0f + 19.0f * static_cast<float>(i) + 0.5f);
    const auto previous = CDialog::SetModalHandler([](CDialog& d) {
        auto* dlg = dynamic_cast<CPleatDlg*>(&d);
        if (!dlg)
            return IDCANCEL;
        dlg->m_pUpper->setText("6");
        dlg->m_pLower->setText("6");
        dlg->m_pKind->setCurrentIndex(1);
        dlg->m_pCount->setCurrentIndex(0);
        return IDOK;
    });
    for (auto _ : state) {
        state.PauseTiming();
        while (h.Doc().Undo()) {
        }
        auto* piece = dynamic_cast<CDrawPiece*>(CloneObject(original.get()));
        h.Doc().AddObject(piece);
        for (float x : xs)
            h.Doc().AddObject(new CDrawLine(x, 90, x, -10));
        state.ResumeTiming();
        view.OnPieceCommand(CDesignView::kPleatCreateCommand);
        view.ToolPleatCreate(TOOL_LCLICK, -190, 40);
        for (float x : xs)
            view.ToolPleatCreate(TOOL_LCLICK, x, 40);
        view.ToolPleatCreate(TOOL_RCLICK, 0, 40);
        state.PauseTiming();
        CDrawPiece* made = nullptr;
        for (int i = 0; i < h.Doc().GetObjectCount(); ++i)
            if (CDrawObj* e = h.Doc().GetObjectAt(i); e && e->m_dwType == DOT_PIECE)
                made = dynamic_cast<CDrawPiece*>(e);
        if (!made || made->GetEntityCount(CDrawPiece::PART_FEATURES) != 19)
            state.SkipWithError("the pleats were not all made");
        state.ResumeTiming();
    }
    CDialog::SetModalHandler(previous);
}
BENCHMARK(BM_NineteenPleatsOnTwoHundredElements)->Unit(benchmark::kMillisecond);

} // namespace pleatsplitbench
