// The cut-piece bar's piece file: writing (thumbnails, records, grading section, one atomic write)
// and reading back 200 cut pieces of 200 outline elements each, a graded set of 20 names in 10 of
// its 12 sizes, with a group of two grading lines per name and the pieces' grading points.
#include "../tests/ToolHarness.h"
#include "BenchPieces.h"

#include "bars/PieceBar.h"
#include "chains/DrawPoly.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The bar with the graded set described above.
void FillBar(CPieceBar& bar)
{
    std::unique_ptr<CDrawPiece> model(benchpieces::RoundPiece(200));
    for (int s = 0; s < 12; ++s) {
        PieceSizeRecord record;
        record.bytes.assign(60, 0);
        const int32_t length = 60;
        std::memcpy(record.bytes.data(), &length, 4);
        const std::string size = "S" + std::to_string(s);
        std::memcpy(record.bytes.data() + 4, size.data(), size.size());
        record.bytes[28] = s == 5;
        bar.m_sizes.push_back(std::move(record));
    }
    for (int n = 0; n < 20; ++n) {
        model->m_strName = "P" + std::to_string(n);
        model->m_strMaterial = "fabric";
        for (int s = 0; s < 10; ++s) {
            model->m_strSize = "S" + std::to_string(s);
            bar.AddCutPiece(new CDrawCutPiece(*model, 0));
        }
        bar.m_gradePoints.AddPiecePoints(model.get());
        PieceGroupRecord group;
        group.bytes.assign(64 + 2 * 1028, 0);
        const int32_t count = 64 + 3 * 1028, entries = 2;
        std::memcpy(group.bytes.data(), &count, 4);
        std::memcpy(group.bytes.data() + 4, model->m_strName.data(), model->m_strName.size());
        std::memcpy(group.bytes.data() + 24, "fabric", 6);
        std::memcpy(group.bytes.data() + 60, &entries, 4);
        for (int e = 0; e < entries; ++e) {
            auto line = std::make_unique<CDrawPoly>();
            line->AddChild(new CDrawLine(-200, 50.0f * static_cast<float>(e), 200, 50.0f * static_cast<float>(e)));
            group.lines.push_back(std::move(line));
        }
        bar.m_pieceGroups.push_back(std::move(group));
    }
    bar.m_bGradedSet = true;
}

std::string BenchFolder()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "piece-file-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

void PieceFileWrite(benchmark::State& state)
{
    toolharness::CToolHarness h;
    auto* bar = new CPieceBar(&h.Frame());
    h.Frame().m_wndPieceBar = bar;
    FillBar(*bar);
    const std::string path = BenchFolder() + "/coat.bpd";
    for (auto _ : state) {
        bar->m_bModified = true;
        if (!bar->WritePieceFile(path.c_str()))
            state.SkipWithError("not written");
    }
    state.counters["pieces"] = static_cast<double>(bar->m_pieces.size());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(BenchFolder() + "/coat.pie"));
}
BENCHMARK(PieceFileWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void PieceFileRead(benchmark::State& state)
{
    toolharness::CToolHarness h;
    auto* bar = new CPieceBar(&h.Frame());
    h.Frame().m_wndPieceBar = bar;
    FillBar(*bar);
    const std::string path = BenchFolder() + "/coat.bpd";
    bar->m_bModified = true;
    bar->WritePieceFile(path.c_str());
    for (auto _ : state) {
        if (!bar->ReadPieceFile(path.c_str(), false) || bar->m_pieces.size() != 200 || !bar->m_bGradedSet)
            state.SkipWithError("not read whole");
    }
    state.counters["groups"] = static_cast<double>(bar->m_pieceGroups.size());
    state.counters["points"] = static_cast<double>(bar->m_gradePoints.GetCount());
}
BENCHMARK(PieceFileRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
