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
#include "factory/EntityFactory.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPleat.h"
#include "process/Profile.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

namespace pleatsplitbench {

// A piece from (x0, 0) to (x0 + width, 8 × sideParts): the bottom edge, the right side in `sideParts` equal
// elements, the top edge with `darts` darts of width 6 and depth 20 spread along it, and the left
// side in `sideParts` elements; seam allowance of 10 on every element and `notches` notch groups
// on elements of the right side.
CDrawPiece* BigPiece(float x0, float width, int sideParts, int darts, int notches, bool seam)
{
    const float height = 8.0f * static_cast<float>(sideParts); // side elements of 8 mm
    auto* piece = new CDrawPiece;
    piece->m_strName = "F";
    piece->m_strMaterial = "M";
    piece->m_strSize = "S";
    piece->m_pOutline = new CDrawFill;
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(x0, 0, x0 + width, 0));
    const float right = x0 + width;
    const float step = height / static_cast<float>(sideParts);
    for (int i = 0; i < sideParts; ++i)
        piece->m_pOutline->CDrawComposite::AddChild(
            new CDrawLine(right, step * static_cast<float>(i), right, step * static_cast<float>(i + 1)));
    // The top edge from right to left: plain lines, and for each dart a chain of a 1 mm line, the
    // legs and another 1 mm line.
    std::vector<std::pair<CDrawPoly*, CDrawPoly*>> made; // edge chain, legs
    float at = right;
    const float gap = width / static_cast<float>(darts + 1);
    for (int d = 0; d < darts; ++d) {
        const float centre = right - gap * static_cast<float>(d + 1);
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(at, height, centre + 4, height));
        auto* edge = new CDrawPoly;
        edge->CDrawComposite::AddChild(new CDrawLine(centre + 4, height, centre + 3, height));
        auto* legs = new CDrawPoly;
        legs->CDrawComposite::AddChild(new CDrawLine(centre + 3, height, centre, height - 20));
        legs->CDrawComposite::AddChild(new CDrawLine(centre, height - 20, centre - 3, height));
        legs->m_dwType |= DOT_CHAINMEMBER;
        edge->CDrawComposite::AddChild(legs);
        edge->CDrawComposite::AddChild(new CDrawLine(centre - 3, height, centre - 4, height));
        piece->m_pOutline->CDrawComposite::AddChild(edge);
        made.emplace_back(edge, legs);
        at = centre - 4;
    }
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(at, height, x0, height));
    for (int i = sideParts; i > 0; --i)
        piece->m_pOutline->CDrawComposite::AddChild(
            new CDrawLine(x0, step * static_cast<float>(i), x0, step * static_cast<float>(i - 1)));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    for (auto& [edge, legs] : made) {
        auto* dart = new CDrawDart;
        piece->AddFeatureRecord(dart, 0);
        piece->AddEntityRelation(edge, dart, PRT_DART_EDGE);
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
        CDrawObj* element = piece->GetOutlineElement(k * (sideParts / notches) + 1);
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
    std::unique_ptr<CDrawPiece> original(BigPiece(-180, 360, 193, 5, 30, true));
    if (original->GetEntityCount(CDrawPiece::PART_OUTLINE) < 398) {
        state.SkipWithError("the piece is too small");
        return;
    }
    // Nine lines, each at least 10 mm from a dart.
    const std::vector<float> xs{-170, -150, -100, -90, -30, 30, 90, 150, 170};
    int made = -1, lastPicked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (h.Doc().Undo()) {
        }
        auto* piece = dynamic_cast<CDrawPiece*>(CloneObject(original.get()));
        h.Doc().AddObject(piece);
        for (float x : xs)
            h.Doc().AddObject(new CDrawLine(x, -20, x, 8.0f * 193 + 20));
        state.ResumeTiming();
        view.OnPieceCommand(CDesignView::kPieceSplitCommand);
        view.ToolPieceSplit(TOOL_LCLICK, -180, 40);
        for (float x : xs)
            view.ToolPieceSplit(TOOL_LCLICK, x, 30);
        const int picked = h.Doc().GetSelectionCount();
        view.ToolPieceSplit(TOOL_RCLICK, 0, 30);
        state.PauseTiming();
        int pieces = 0;
        for (int i = 0; i < h.Doc().GetObjectCount(); ++i)
            if (CDrawObj* e = h.Doc().GetObjectAt(i); e && e->m_dwType == DOT_PIECE)
                ++pieces;
        if (pieces != 10)
            made = pieces;
        lastPicked = picked;
        state.ResumeTiming();
    }
    if (made >= 0)
        state.SkipWithError(("the split gave " + std::to_string(made) + " pieces, not ten; picked " +
                             std::to_string(lastPicked) + "; " + std::to_string(boxes.m_requests.size()) + " messages " +
                             (boxes.m_requests.empty() ? std::string() : boxes.m_requests[0].text))
                                .c_str());
}
BENCHMARK(BM_SplitFourHundredElementsByNineLines)->Unit(benchmark::kMillisecond);

void BM_NineteenPleatsOnTwoHundredElements(benchmark::State& state)
{
    CMessageBoxCapture boxes;
    WriteProfileInt(kSettings, "Scale Int Item", 0);
    toolharness::CToolHarness h;
    h.Doc().m_nUnit = 0;
    CDesignView& view = h.View();
    std::unique_ptr<CDrawPiece> original(BigPiece(-190, 380, 99, 0, 0, true));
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
    int failed = -1, lastPicked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (h.Doc().Undo()) {
        }
        auto* piece = dynamic_cast<CDrawPiece*>(CloneObject(original.get()));
        h.Doc().AddObject(piece);
        for (float x : xs)
            h.Doc().AddObject(new CDrawLine(x, 8.0f * 99 + 10, x, -10));
        state.ResumeTiming();
        view.OnPieceCommand(CDesignView::kPleatCreateCommand);
        view.ToolPleatCreate(TOOL_LCLICK, -190, 40);
        for (float x : xs)
            view.ToolPleatCreate(TOOL_LCLICK, x, 40);
        lastPicked = h.Doc().GetSelectionCount();
        view.ToolPleatCreate(TOOL_RCLICK, 0, 40);
        state.PauseTiming();
        CDrawPiece* made = nullptr;
        for (int i = 0; i < h.Doc().GetObjectCount(); ++i)
            if (CDrawObj* e = h.Doc().GetObjectAt(i); e && e->m_dwType == DOT_PIECE)
                made = dynamic_cast<CDrawPiece*>(e);
        if (!made || made->GetEntityCount(CDrawPiece::PART_FEATURES) != 19)
            failed = made ? made->GetEntityCount(CDrawPiece::PART_FEATURES) : 0;
        state.ResumeTiming();
    }
    CDialog::SetModalHandler(previous);
    if (failed >= 0)
        state.SkipWithError(("only " + std::to_string(failed) + " pleats were made; picked " +
                             std::to_string(lastPicked) + "; " + std::to_string(boxes.m_requests.size()) + " messages " +
                             (boxes.m_requests.empty() ? std::string() : boxes.m_requests[0].text))
                                .c_str());
}
BENCHMARK(BM_NineteenPleatsOnTwoHundredElements)->Unit(benchmark::kMillisecond);

} // namespace pleatsplitbench
