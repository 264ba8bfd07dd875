// Writing and reading the record of one large piece (LargeSewnPiece.h: n outline lines, each
// with a seam line and a seam corner, a notch group on every tenth line), as every program's
// file writer and reader handles a piece: the pattern piece's record, and the cut piece's that the
// grading and marker programs write (wanted: time near linear in n).
//   WritePieceRecord/n, WriteCutPieceRecord/n, ReadPieceRecord/n.
#include "LargeSewnPiece.h"

#include "File.h"
#include "cutpieces/DrawCutPiece.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void WritePieceRecord(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<CDrawPiece> piece = LargeSewnPiece(n);
    // One buffer written over at each step, so that what is timed is the writing, not the
    // growing of a new buffer.
    CMemFile file;
    for (auto _ : state) {
        file.Seek(0, CFile::begin);
        piece->Save(&file, true);
        benchmark::DoNotOptimize(file.Data().data());
    }
    const size_t bytes = file.Data().size();
    state.counters["rows"] = piece->GetEntityCount(CDrawPiece::PART_RELATIONS);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(n);
}
BENCHMARK(WritePieceRecord)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void WriteCutPieceRecord(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CDrawCutPiece cut(*LargeSewnPiece(n), 0);
    CMemFile file;
    for (auto _ : state) {
        file.Seek(0, CFile::begin);
        cut.Save(&file, true);
        benchmark::DoNotOptimize(file.Data().data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(WriteCutPieceRecord)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void ReadPieceRecord(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CMemFile written;
    LargeSewnPiece(n)->Save(&written, false);
    for (auto _ : state) {
        CMemFile file(written.Data());
        auto read = std::make_unique<CDrawPiece>(&file);
        if (read->m_nDroppedOnLoad != 0)
            state.SkipWithError("a part was dropped");
        benchmark::DoNotOptimize(read.get());
    }
    state.SetComplexityN(n);
}
BENCHMARK(ReadPieceRecord)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
