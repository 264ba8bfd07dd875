// What the automatic lay costs for ordinary pieces: 取下所有裁片 of 16 copies of curved and straight
// pieces, sewn all round and on some edges, laid on a fixed budget of the engine's steps (one
// thread, one seed), from the bar to the lay; the outlines the engine is given are made there.
#include "CutPieceTestSupport.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "curves/DrawCurve.h"
#include "view/MarkView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 300 × 200 mm piece of 10 gently curved edges (each a curve through five points), sewn 10 mm
// all round or on its bottom and right sides only.
std::unique_ptr<CDrawCutPiece> CurvedPiece(const std::string& name, bool allRound)
{
    const FloatPoint corners[] = {{0, 0},     {100, 0},   {200, 0},   {300, 0},   {300, 100},
                                  {300, 200}, {200, 200}, {100, 200}, {0, 200},   {0, 100}};
    std::vector<CDrawObj*> edges;
    const int n = static_cast<int>(std::size(corners));
    for (int i = 0; i < n; ++i) {
        const FloatPoint a = corners[i], b = corners[(i + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        const FloatPoint out{dy / length, -dx / length};
        auto* curve = new CDrawCurve;
        for (int k = 0; k <= 4; ++k) {
            const float t = static_cast<float>(k) / 4.0f, bulge = 3.0f * 4.0f * t * (1.0f - t);
            curve->AppendNode(a.x + t * dx + bulge * out.x, a.y + t * dy + bulge * out.y, 1.0f, true);
        }
        edges.push_back(curve);
    }
    std::vector<int> sewn;
    for (int i = 0; i < (allRound ? n : 5); ++i)
        sewn.push_back(i);
    auto p = std::make_unique<CDrawCutPiece>(*cut_test::SewnPiece(edges, sewn, 10.0f), 0);
    p->m_info.SetText(CutPieceInfo::kName, name);
    return p;
}

// A 240 × 160 mm piece of 40 straight lines, not sewn.
std::unique_ptr<CDrawCutPiece> StraightPiece(const std::string& name)
{
    std::vector<FloatPoint> path;
    for (int i = 0; i <= 10; ++i)
        path.push_back({24.0f * static_cast<float>(i), 0.0f});
    for (int i = 1; i <= 10; ++i)
        path.push_back({240.0f, 16.0f * static_cast<float>(i)});
    for (int i = 9; i >= 0; --i)
        path.push_back({24.0f * static_cast<float>(i), 160.0f});
    for (int i = 9; i >= 0; --i)
        path.push_back({0.0f, 16.0f * static_cast<float>(i)});
    auto p = cut_test::CutPath(path);
    p->m_info.SetText(CutPieceInfo::kName, name);
    return p;
}

void BM_TakeDownAndLayOrdinaryPieces(benchmark::State& state)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    for (int i = 0; i < 3; ++i)
        style.push_back(CurvedPiece("C" + std::to_string(i), true));
    for (int i = 0; i < 3; ++i)
        style.push_back(CurvedPiece("S" + std::to_string(i), false));
    for (int i = 0; i < 2; ++i)
        style.push_back(StraightPiece("R" + std::to_string(i)));
    for (auto& p : style) {
        p->m_info.SetText(CutPieceInfo::kSizeName, "M");
        p->m_info.SetText(CutPieceInfo::kMaterial, "A");
        p->m_info.SetInt(CutPieceInfo::kPieceCount, 2);
        p->m_info.SetInt(CutPieceInfo::kFlippedCount, 1);
        p->m_info.StartLayCounts();
    }
    int laid = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CMarkDoc>();
        auto frame = std::make_unique<CMainFrame>(doc.get());
        frame->OnCreate();
        for (const auto& p : style)
            frame->m_wndPieceBar->AddPiece(new CDrawCutPiece(*p));
        frame->GetView()->m_layBudget = {0.0, 100, 1, 1};
        state.ResumeTiming();
        frame->OnCommand(ID_TAKE_DOWN_ALL);
        QCoreApplication::processEvents();
        state.PauseTiming();
        laid = doc->GetObjectCount();
        frame.reset();
        doc.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["laid"] = laid;
}
BENCHMARK(BM_TakeDownAndLayOrdinaryPieces)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
