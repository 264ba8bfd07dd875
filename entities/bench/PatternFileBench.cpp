// Writing and reading a pattern file of 100,000 straight lines: through memory and one atomic
// write, as the store does it, and, for comparison, reading the same file field by field from
// disk. The byte rates count the pattern file's bytes per second of wall-clock time.
#include "File.h"
#include "lines/DrawLine.h"
#include "store/PatternData.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kEntities = 100000;

fs::path g_dir;

void Fill(CPatternData& doc)
{
    std::vector<CDrawObj*> lines;
    lines.reserve(kEntities);
    for (int i = 0; i < kEntities; ++i) {
        const float x = static_cast<float>(i % 1000);
        const float y = static_cast<float>(i / 1000);
        lines.push_back(new CDrawLine(x, y, x + 25.0f, y + 10.0f));
    }
    doc.AddObjects(lines.data(), kEntities);
}

int64_t FileSize(const fs::path& path) { return static_cast<int64_t>(fs::file_size(path)); }

void BM_SavePatternFile(benchmark::State& state)
{
    CPatternData doc;
    Fill(doc);
    const fs::path path = g_dir / "save.bpd";
    for (auto _ : state)
        doc.SavePatternFile(path.string(), "note");
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_SavePatternFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPatternFile(benchmark::State& state)
{
    const fs::path path = g_dir / "load.bpd";
    {
        CPatternData doc;
        Fill(doc);
        doc.SavePatternFile(path.string(), "note");
    }
    CPatternData doc;
    std::string note;
    for (auto _ : state) {
        doc.LoadPatternFile(path.string(), &note);
        benchmark::DoNotOptimize(doc.GetObjectCount());
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_LoadPatternFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pattern data alone, in memory: the cost of the records themselves.
void BM_WritePatternDataToMemory(benchmark::State& state)
{
    CPatternData doc;
    Fill(doc);
    int64_t size = 0;
    for (auto _ : state) {
        CMemFile file;
        doc.WritePatternData(&file, 1);
        size = static_cast<int64_t>(file.Data().size());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_WritePatternDataToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPatternDataFromMemory(benchmark::State& state)
{
    CMemFile data;
    {
        CPatternData doc;
        Fill(doc);
        doc.WritePatternData(&data, 1);
    }
    CPatternData doc;
    for (auto _ : state) {
        data.SeekToBegin();
        doc.ReadPatternData(&data);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.Data().size()));
}
BENCHMARK(BM_ReadPatternDataFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: the reader driven straight from the disk file, one system call per field.
void BM_ReadPatternDataFromDiskFile(benchmark::State& state)
{
    const fs::path path = g_dir / "direct.bpd";
    {
        CPatternData doc;
        Fill(doc);
        doc.SavePatternFile(path.string(), "");
    }
    CPatternData doc;
    for (auto _ : state) {
        CFile file(path.string(), CFile::modeRead);
        doc.ReadPatternData(&file);
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_ReadPatternDataFromDiskFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    std::string pattern = (fs::temp_directory_path() / "pattern-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 2;
    g_dir = pattern;
    // The entities read their pen defaults from the settings store: keep it away from the user's.
    setenv("SUITE_SETTINGS_DIR", pattern.c_str(), 1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ec;
    fs::remove_all(g_dir, ec);
    return 0;
}
