// The stretch tool's preview on the large drawing: the whole mouse move as the window delivers it
// (the view's OnMouseMove with the end and crossing snaps on) while 拉伸 waits for its target over
// a pattern piece of 200 elements (an outline of 100 lines, arcs and curves, 100 inner elements)
// in the middle of the shown part, its window over the right half of the piece. Each move snaps,
// writes the readout, erases the base line, the window and the copies of the caught entities in
// not-XOR, clones again from the document the caught entities with an end in the window,
// stretches them by the pointer's travel from the base point and draws everything again. The budget of a mouse move is 2 ms.
#include "../tests/ToolHarness.h"
#include "BenchDrawing.h"

#include "app/DesignDoc.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace stretchtoolbench {

constexpr unsigned kStretch = 32823;
constexpr int kOutline = 100;
constexpr int kInner = 100;

// The piece about the origin: an outline of kOutline elements around an ellipse of 120 × 100 mm
// half-axes (lines, arcs and curves in turn), kInner inner lines, arcs and curves inside it.
CDrawPiece* MakeLargePiece(std::mt19937& random)
{
    const float a = 120.0f, b = 100.0f;
    auto at = [&](double t) {
        const double angle = 2.0 * 3.14159265358979 * t / kOutline;
        return FloatPoint{static_cast<float>(a * std::cos(angle)), static_cast<float>(b * std::sin(angle))};
    };
    auto* piece = new CDrawPiece;
    piece->m_pOutline = new CDrawFill;
    for (int i = 0; i < kOutline; ++i) {
        const FloatPoint p0 = at(i), p1 = at(i + 1), m = at(i + 0.5);
        CDrawObj* e = nullptr;
        switch (i % 3) {
        case 0:
            e = new CDrawLine(p0.x, p0.y, p1.x, p1.y);
            break;
        case 1:
            e = new CDrawArc(p0.x, p0.y, m.x * 1.002f, m.y * 1.002f, p1.x, p1.y);
            break;
        default: {
            auto* curve = new CDrawCurve;
            curve->AppendNode(p0.x, p0.y, 1.0f, false);
            curve->AppendNode(m.x * 1.002f, m.y * 1.002f, 1.0f, false);
            curve->AppendNode(p1.x, p1.y, 1.0f, false);
            curve->RecomputeSpline();
            e = curve;
        }
        }
        piece->m_pOutline->CDrawComposite::AddChild(e);
    }
    piece->m_pOutline->m_dwState |= DOS_VALID;
    std::uniform_real_distribution<float> ux(-0.6f * a, 0.6f * a), uy(-0.6f * b, 0.6f * b);
    for (int i = 0; i < kInner; ++i)
        piece->AddInnerEntity(benchdrawing::RandomElement(ux(random), uy(random), random), PER_INNER);
    piece->SetReferencePoint(0.0f, 0.0f);
    piece->MarkMembers();
    return piece;
}

struct StretchDrawing : benchdrawing::ViewOnLargeDrawing {
    std::vector<CPoint> cursors;
    int caught = 0;
};

// The drawing with the tool waiting for its target, made once and never freed: the windows must
// not outlive the application at the exit.
StretchDrawing& TheStretchDrawing()
{
    static StretchDrawing* made = nullptr;
    if (made)
        return *made;
    made = new StretchDrawing;
    StretchDrawing& d = *made;
    benchdrawing::OpenOnLargeDrawing(d);
    // The drawing's pieces under the window make room for the large one, so that the window
    // catches that piece and the free entities about it.
    CDesignDoc& doc = d.h->Doc();
    std::vector<CDrawObj*> inTheWay;
    const CDrawRect room(-10.0f, -140.0f, 150.0f, 140.0f);
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (CDrawObj* obj = doc.GetObjectAt(i); obj && obj->m_dwType == DOT_PIECE) {
            const CDrawRect b = obj->GetBounds();
            if (b.GetPointX(1) >= room.GetPointX(0) && b.GetPointX(0) <= room.GetPointX(1) &&
                b.GetPointY(1) >= room.GetPointY(0) && b.GetPointY(0) <= room.GetPointY(1))
                inTheWay.push_back(obj);
        }
    doc.RemoveObjects(inTheWay.data(), static_cast<int>(inTheWay.size()));
    doc.AddObject(MakeLargePiece(d.random));
    CDesignView& view = d.h->View();
    view.OnEditCommand(kStretch);
    // The window over the right half of the piece; the base point at its middle.
    toolharness::ClickWithoutMove(*d.h, 0.0f, -130.0f);
    toolharness::ClickWithoutMove(*d.h, 140.0f, 130.0f);
    toolharness::ClickWithoutMove(*d.h, 70.0f, 0.0f);
    d.caught = d.h->Doc().GetSelectionCount();
    benchdrawing::SnapToEndsAndCrossings(view);
    std::uniform_real_distribution<float> sx(-170.0f, 170.0f), sy(-120.0f, 120.0f);
    for (int i = 0; i < 100; ++i)
        d.cursors.push_back(d.h->Client(sx(d.random), sy(d.random)));
    return d;
}

void BM_StretchPreviewPieceOf200(benchmark::State& state)
{
    StretchDrawing& d = TheStretchDrawing();
    CDesignView& view = d.h->View();
    view.OnMouseMove(0, d.cursors[0]); // the snap index is built once, outside the timing
    if (d.h->Doc().GetStep(kStretch) != 3 || view.StretchPieceList.size() != 1)
        state.SkipWithError("the tool does not wait for its target over the piece");
    size_t i = 0;
    for (auto _ : state) {
        view.OnMouseMove(0, d.cursors[i]);
        i = (i + 1) % d.cursors.size();
    }
    state.counters["caught"] = d.caught;
    state.counters["entities"] = d.h->Doc().GetObjectCount();
}
BENCHMARK(BM_StretchPreviewPieceOf200)->Unit(benchmark::kMicrosecond);

} // namespace stretchtoolbench
