// The marker's lay files: 400 marker pieces, each an outline of 200 straight elements with 20
// matching points and 2 main matching points, written (record and marker data) and read back.
// The spacing: the outline of a marker of curved copies grown by X向间隔 and Y向间隔, copy by copy
// as a rebuild of the outlines does, one outline grown alone by its number of points, and outlines
// at the edge of what the growth takes (damaged, or real and detailed).
#include "Deliverable.h"
#include "File.h"
#include "WavyOutline.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/OutlineGrowth.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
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

// A marker of copies of a curved piece about 1 m across (lines, arcs and curves, corners turning
// both ways), each with a spacing of 3 x 1 mm: every copy's outline built afresh, as after a move
// of all or a change of the spacing. Arguments: copies, outline element pairs.
void BM_SpacedOutlinesOfAMarker(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Layora);
    const int copies = static_cast<int>(state.range(0));
    CDrawFill outline;
    WavyOutlineElements(static_cast<int>(state.range(1)), [&](CDrawObj* e) { outline.CDrawComposite::AddChild(e); });
    outline.m_dwState |= DOS_VALID;
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    for (int k = 0; k < copies; ++k) {
        pieces.push_back(std::make_unique<CDrawCutPiece>(CDrawPiece(outline), 0));
        pieces.back()->m_info.SetInt(CutPieceInfo::kSpacingX, 3);
        pieces.back()->m_info.SetInt(CutPieceInfo::kSpacingY, 1);
    }
    size_t points = 0;
    for (auto _ : state) {
        for (auto& p : pieces) {
            p->SetSpacing(3, 1); // drops the outline
            benchmark::DoNotOptimize(p->MakeRegion(false));
        }
        points = pieces.front()->GetRegionOutline().size();
    }
    state.counters["grown points"] = static_cast<double>(points);
    state.counters["copies"] = copies;
    SetCurrentDeliverable(Deliverable::Velmora);
}
BENCHMARK(BM_SpacedOutlinesOfAMarker)->Args({300, 40})->Args({300, 200})->Unit(benchmark::kMillisecond);

// One closed outline of n points round a wavy circle, grown by a box of 15 x 5 tenths.
void BM_GrowOutlineByBox(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<CPoint> ring;
    for (int i = 0; i <= n; ++i) {
        const double t = 2.0 * 3.141592653589793 * (i % n) / n;
        const double r = 5000.0 + (i % 2 == 0 ? 0.0 : 400.0);
        ring.emplace_back(static_cast<int>(std::lround(r * std::cos(t))),
                          static_cast<int>(std::lround(r * std::sin(t))));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(GrowOutlineByBox(ring, 15, 5));
}
BENCHMARK(BM_GrowOutlineByBox)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Outlines at the edge of what the growth takes, grown by a box of 15 x 5 tenths: 0 a zigzag of
// 10,000 points (teeth 1 m long, 1 mm apart, closed across them), 1 a random walk of 8,000 steps
// of up to 10 mm, 2 to 5 a tall L of 9,005 points (a foot 600 x 100 mm, 9 m high, its long side a
// wave of 9,000 points 1 mm apart) turned by 0 to 3 quarters, 6 a wavy circle of 20,000 points
// 1 mm apart, 7 3,000 chords of a circle crossing one another. "box" counts 1 where the grown
// bounding box was taken.
std::vector<CPoint> EdgeOutline(int kind)
{
    std::vector<CPoint> out;
    if (kind == 0) {
        for (int i = 0; i < 10000; ++i)
            out.emplace_back((i % 2) * 10000, i * 10);
    } else if (kind == 1) {
        uint32_t seed = 1;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>(seed >> 24) % 201 - 100;
        };
        int x = 0, y = 0;
        for (int i = 0; i < 8000; ++i) {
            x += next();
            y += next();
            out.emplace_back(x, y);
        }
    } else if (kind <= 5) {
        out = {{0, 0}, {6000, 0}, {6000, 1000}, {1000, 1000}, {1000, 90000}};
        for (int i = 0; i < 9000; ++i)
            out.emplace_back(i % 2 == 0 ? 0 : 3, 90000 - 10 * i);
        for (CPoint& p : out)
            for (int q = 2; q < kind; ++q)
                p = {-p.y, p.x};
    } else if (kind == 6) {
        for (int i = 0; i < 20000; ++i) {
            const double t = 2.0 * 3.141592653589793 * i / 20000, r = 32000.0 + (i % 2 == 0 ? 30.0 : 0.0);
            out.emplace_back(static_cast<int>(std::lround(r * std::cos(t))),
                             static_cast<int>(std::lround(r * std::sin(t))));
        }
    } else {
        for (int i = 0; i < 3000; ++i) {
            const double t = 3.141592653589793 * i * (1.0 - 1.0 / 3000);
            out.emplace_back(static_cast<int>(std::lround(5000 * std::cos(t))),
                             static_cast<int>(std::lround(5000 * std::sin(t))));
        }
    }
    return out;
}

void BM_GrowOutlineAtTheEdge(benchmark::State& state)
{
    const std::vector<CPoint> outline = EdgeOutline(static_cast<int>(state.range(0)));
    OutlineGrowthWork work;
    for (auto _ : state)
        benchmark::DoNotOptimize(GrowOutlineByBox(outline, 15, 5, &work));
    state.counters["box"] = work.tookBox ? 1 : 0;
    state.counters["pairs"] = static_cast<double>(work.pairs);
    state.counters["splits"] = static_cast<double>(work.splits);
}
BENCHMARK(BM_GrowOutlineAtTheEdge)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace
