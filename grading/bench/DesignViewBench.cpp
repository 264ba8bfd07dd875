// The grading view: a repaint of 5 nests of 12 sizes of 200-element pieces with 1,000 grading
// points (wanted: under 16 ms, a frame); the grading point under the cursor among 2,000 records
// (under 0.5 ms); 30 nests placed by AddNest (under 5 ms).
#include "GradingSpace.h"
#include "PainterDC.h"
#include "app/DesignDoc.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSizes = 12;
constexpr int kElements = 200;

// An ellipse of 200 straight elements; each size 2 % larger than the one before.
std::unique_ptr<CDrawCutPiece> GroupPiece(int group)
{
    CDrawFill outline;
    for (int i = 0; i < kElements; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / kElements, b = 2.0 * 3.14159265358979 * (i + 1) / kElements;
        outline.CDrawComposite::AddChild(new CDrawLine(static_cast<float>(300 * std::cos(a)), static_cast<float>(200 * std::sin(a)),
                                                       static_cast<float>(300 * std::cos(b)), static_cast<float>(200 * std::sin(b))));
    }
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    piece.m_strName = "p" + std::to_string(group);
    piece.m_strMaterial = "shell";
    piece.m_strSize = "105";
    return std::make_unique<CDrawCutPiece>(piece, 0);
}

// The workspace of `groups` groups in twelve sizes, every size but the base one scaled up by 2 %
// a size, so that the sizes do not lie on each other.
void FillWorkspace(int groups)
{
    ClearGradingSpace(nullptr);
    std::vector<PieceSizeRecord> sizes;
    for (int k = 0; k < kSizes; ++k)
        sizes.push_back(MakeSizeRecord(std::to_string(100 + k), static_cast<COLORREF>(0x10203 * k + 0x404040), k == 5));
    SetSizeTable(std::move(sizes), nullptr);
    for (int g = 0; g < groups; ++g) {
        auto piece = GroupPiece(g);
        AddCutPiece(piece, nullptr);
    }
    for (size_t i = 0; i < theGradingSpace.pieces.size(); ++i) {
        const float f = 1.0f + 0.02f * static_cast<float>(static_cast<int>(i % kSizes) - 5);
        if (CDrawCutPiece* p = theGradingSpace.pieces[i].get())
            p->Scale(0.0f, 0.0f, f, f);
    }
}

// A document window of 1280 × 800 with the groups brought into view as the bar's clicks do.
struct ShownView {
    CDesignDoc doc;
    CDesignView view{&doc};

    explicit ShownView(int groups)
    {
        FillWorkspace(groups);
        view.resize(1280, 800);
        view.show();
        QCoreApplication::processEvents();
        view.OnInitialUpdate();
        for (int g = 0; g < groups; ++g)
            view.OnShowPieceNest(theGradingSpace.pieces[static_cast<size_t>(g * kSizes)].get());
        QCoreApplication::processEvents();
    }
};

void RepaintFiveNests(benchmark::State& state)
{
    ShownView shown(5);
    CDesignView& view = shown.view;
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(view.physicalDpiX() * 10000 / 254);
    image.setDotsPerMeterY(view.physicalDpiY() * 10000 / 254);
    for (auto _ : state) {
        CPainterDC dc(&image);
        view.OnEraseBkgnd(&dc);
        view.OnPrepareDC(&dc);
        view.OnDraw(&dc);
    }
    state.counters["nests"] = view.GetNestCount();
    state.counters["points"] = theGradingSpace.points.GetCount();
    if (const char* dir = std::getenv("GRADING_BENCH_IMAGES"))
        image.save(QString("%1/nests.png").arg(dir));
}
BENCHMARK(RepaintFiveNests)->Unit(benchmark::kMillisecond)->UseRealTime();

void HitGradePointAmong2000(benchmark::State& state)
{
    ShownView shown(10);
    CDesignView& view = shown.view;
    // The cursor on the last group's last record.
    const GradePointRecord* last = theGradingSpace.points.GetAt(theGradingSpace.points.GetCount() - 1);
    const GradeNest& nest = view.GetNest(view.GetNestCount() - 1);
    FloatPoint at{last->x + view.NestShift(nest).x, last->y + view.NestShift(nest).y};
    CPoint client;
    view.ModelToClient(&at, 1, &client);
    int hit = -1;
    for (auto _ : state) {
        hit = view.HitGradePoint(client);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["records"] = theGradingSpace.points.GetCount();
    state.counters["hit"] = hit;
}
BENCHMARK(HitGradePointAmong2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PlaceThirtyNests(benchmark::State& state)
{
    CDesignDoc doc;
    FillWorkspace(30);
    std::vector<const CDrawCutPiece*> pieces;
    for (int g = 0; g < 30; ++g)
        pieces.push_back(theGradingSpace.pieces[static_cast<size_t>(g * kSizes)].get());
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<CDesignView>(&doc);
        view->resize(1280, 800);
        state.ResumeTiming();
        for (const CDrawCutPiece* p : pieces)
            view->AddNest(p);
        state.PauseTiming();
        benchmark::DoNotOptimize(view->GetCellExtent());
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PlaceThirtyNests)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
