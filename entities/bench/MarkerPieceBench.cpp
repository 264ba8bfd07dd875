// The marker's lay files: 400 marker pieces, each an outline of 200 straight elements with 20
// matching points and 2 main matching points, written (record and marker data) and read back.
#include "Deliverable.h"
#include "File.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kLayPieces = 400;

std::unique_ptr<CDrawCutPiece> LayPiece(int k)
{
    // A closed 200-gon of radius 300 mm, away from the origin.
    CDrawFill outline;
    const int n = 200;
    auto at = [k](int i) {
        const double t = 2.0 * 3.141592653589793 * i / n;
        return FloatPoint{static_cast<float>(400 + k + 300 * std::cos(t)), static_cast<float>(400 + 300 * std::sin(t))};
    };
    for (int i = 0; i < n; ++i) {
        const FloatPoint a = at(i), b = at(i + 1);
        outline.CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    outline.m_dwState |= DOS_VALID;
    auto piece = std::make_unique<CDrawCutPiece>(CDrawPiece(outline), 0);
    for (int i = 0; i < 20; ++i)
        piece->AddMatchPoint(at(i * 10).x - 5, at(i * 10).y, i, 100 + i, -i);
    piece->AddMainMatchPoint(400 + k, 400, 1, 2, 3);
    piece->AddMainMatchPoint(450 + k, 420, 4, 5, 6);
    return piece;
}

std::vector<uint8_t> WriteLay(const std::vector<std::unique_ptr<CDrawCutPiece>>& pieces)
{
    CMemFile file;
    for (const auto& p : pieces) {
        p->Save(&file, false);
        p->SaveMarkerData(&file);
    }
    return file.Data();
}

void BM_WriteAndReadMarkerPieces(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Layora);
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    for (int k = 0; k < kLayPieces; ++k)
        pieces.push_back(LayPiece(k));
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = WriteLay(pieces);
        CMemFile file(bytes);
        std::vector<std::unique_ptr<CDrawCutPiece>> back;
        back.reserve(kLayPieces);
        for (int k = 0; k < kLayPieces; ++k) {
            back.push_back(std::make_unique<CDrawCutPiece>(&file));
            back.back()->LoadMarkerData(&file);
        }
        benchmark::DoNotOptimize(back.data());
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
    SetCurrentDeliverable(Deliverable::Velmora);
}
BENCHMARK(BM_WriteAndReadMarkerPieces)->Unit(benchmark::kMillisecond);

} // namespace
