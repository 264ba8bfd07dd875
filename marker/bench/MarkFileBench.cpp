// What a marker maker waits for with a marker of several fabrics: the repaint of 400 laid pieces
// of about 200 elements each, with seam allowance and grain labels, fitted to a 1280 × 800 window
// (one frame of a 60 Hz screen is 16.7 ms); writing and opening a mark file of three fabrics of
// 400 laid pieces each; switching between two fabrics of 400 laid pieces.
#include "AtomicFile.h"
#include "BenchPieces.h"
#include "CutPieceTestSupport.h"
#include "DC.h"
#include "PainterDC.h"
#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/MarkFile.h"
#include "app/MarkerMessages.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "process/FilePaths.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QImage>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kPieces = 400;

// A 300 × 200 mm piece of 200 elements: an outline of 100 straight lines (25 a side), a seam
// allowance of as many lines 10 mm outside it, and a grain line with its two-line label.
std::unique_ptr<CDrawCutPiece> BenchPiece(const std::string& name, const std::string& material)
{
    auto p = BenchPieceWithLooseSeamLines();
    p->m_info.SetText(CutPieceInfo::kName, name);
    p->m_info.SetText(CutPieceInfo::kSizeName, "M");
    p->m_info.SetText(CutPieceInfo::kMaterial, material);
    p->m_info.SetInt(CutPieceInfo::kPieceCount, 1);
    p->m_info.StartLayCounts();
    p->m_info.SetColour(0x40C0FF);
    auto* grain = new CDrawGrainLine(30.0f, 100.0f, 270.0f, 100.0f);
    grain->m_strText = "S01 " + name + " 2\nM-" + material;
    p->SetGrainLine(grain);
    return p;
}

// A marker program frame whose fabrics A, B and C are confirmed, each with 400 laid pieces
// spread over the fabric (A's in memory, B's and C's in their lay files); A selected.
struct Marker {
    CMarkDoc doc;
    CMainFrame frame{&doc};
    Marker()
    {
        frame.OnCreate();
        CClothInfo fabric;
        fabric.m_block.width = 200;
        fabric.m_block.length = 1000;
        fabric.UpdateDerived();
        for (const char* name : {"B", "C", "A"}) {
            fabric.SetName(name);
            frame.SendMessage(WM_ADD_FABRIC_ITEM, reinterpret_cast<uintptr_t>(&fabric), 0);
            std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
            markfile::LaySource lay;
            for (int i = 0; i < kPieces; ++i) {
                pieces.push_back(BenchPiece("P" + std::to_string(i), name));
                pieces.back()->Offset(static_cast<float>(i % 25) * 400.0f, static_cast<float>(i / 25) * 120.0f);
                pieces.back()->m_nIndex = i;
                lay.laid.push_back(pieces.back().get());
            }
            lay.laidCount = kPieces;
            if (std::string(name) != "A") {
                WriteFileAtomically(frame.m_wndTreeBar->Entries().back()->layFile, markfile::LayFileBytes(lay));
                continue;
            }
            for (auto& p : pieces)
                doc.AddPiece(p.get());
        }
        frame.SendMessage(WM_SET_LOADED, 1, 0);
    }
    void Select(const char* name)
    {
        for (const auto& e : frame.m_wndTreeBar->Entries())
            if (e->fabric->GetName() == name)
                frame.m_wndTreeBar->Tree()->setCurrentItem(e->item);
    }
};

void BM_RepaintLaidPiecesFitted(benchmark::State& state)
{
    Marker marker;
    CMarkView& view = *marker.frame.GetView();
    view.MinScale = 0.0001f;
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    view.OnInitialUpdate();
    view.SetWorldSize(40000, 10000);
    view.ZoomAll();
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    auto paint = [&] {
        CPainterDC dc(&image);
        view.OnEraseBkgnd(&dc);
        view.OnPrepareDC(&dc);
        view.OnDraw(&dc);
    };
    paint();
    for (auto _ : state)
        paint();
    if (const char* dir = std::getenv("MARKER_BENCH_IMAGES"))
        image.save(QString::fromUtf8(dir) + "/laid-pieces.png");
    state.counters["pieces"] = marker.doc.GetObjectCount();
}
BENCHMARK(BM_RepaintLaidPiecesFitted)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string MarkPath()
{
    return PrivateTempDirectory() + "/bench-marker.sff";
}

// The laid pieces' cutting lines made before (as showing them makes them): the writing alone.
void BM_SaveMarkFileOfThreeFabrics(benchmark::State& state)
{
    Marker marker;
    for (int i = 0; i < marker.doc.GetObjectCount(); ++i)
        if (const CDrawCutPiece* p = marker.doc.GetPieceAt(i))
            benchmark::DoNotOptimize(p->CuttingPoints().size());
    for (auto _ : state)
        marker.doc.OnSaveDocument(MarkPath());
    state.counters["bytes"] = static_cast<double>(markfile::ReadAllBytes(MarkPath()).size());
}
BENCHMARK(BM_SaveMarkFileOfThreeFabrics)->Unit(benchmark::kMillisecond)->UseRealTime();

// The marker opened in a session that has cut none of its pieces (range 0: their lines traced as
// they are read), and opened again (range 1: the lines kept for their shapes taken).
void BM_OpenMarkFileOfThreeFabrics(benchmark::State& state)
{
    Marker marker;
    marker.doc.OnSaveDocument(MarkPath());
    const bool again = state.range(0) != 0;
    if (again)
        marker.doc.OnOpenDocument(MarkPath());
    uint64_t traced = 0;
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            CCutPieceData::DropSharedCuttings();
            state.ResumeTiming();
        }
        const uint64_t before = CCutPieceData::LinesTraced();
        marker.doc.OnOpenDocument(MarkPath());
        traced = CCutPieceData::LinesTraced() - before;
    }
    state.counters["laid"] = marker.doc.GetObjectCount();
    state.counters["traced"] = static_cast<double>(traced);
    std::remove(MarkPath().c_str());
}
BENCHMARK(BM_OpenMarkFileOfThreeFabrics)->ArgName("again")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A switch from one fabric to the other: its pieces' cutting lines traced as the lay is read
// (range 0: no piece of their shapes, where they lie, has had its line traced), or taken as traced
// when the fabric was last shown (range 1: each fabric shown once before).
void BM_SwitchFabricOf400Pieces(benchmark::State& state)
{
    Marker marker;
    const bool shownBefore = state.range(0) != 0;
    if (shownBefore) {
        marker.Select("B");
        marker.Select("A");
    }
    bool toB = true;
    uint64_t traced = 0;
    for (auto _ : state) {
        if (!shownBefore) {
            state.PauseTiming();
            CCutPieceData::DropSharedCuttings();
            state.ResumeTiming();
        }
        const uint64_t before = CCutPieceData::LinesTraced();
        marker.Select(toB ? "B" : "A");
        traced = CCutPieceData::LinesTraced() - before;
        toB = !toB;
    }
    state.counters["laid"] = marker.doc.GetObjectCount();
    state.counters["traced"] = static_cast<double>(traced);
}
BENCHMARK(BM_SwitchFabricOf400Pieces)->ArgName("shown_before")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
