// Opening a large graded piece file as the grading program's document reads it: 20 groups in 12
// sizes of pieces with 200 outline elements, 2,000 grading points, stored size-major so that the
// reader also arranges them group-major.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "File.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/PieceFile.h"
#include "app/GradeApp.h"
#include "app/MainFrame.h"
#include "document/DocTemplate.h"
#include "document/Document.h"
#include "file/PieceDocumentFile.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGroups = 20;
constexpr int kSizes = 12;
constexpr int kElements = 200;
constexpr int kPointsPerGroup = 100;

std::unique_ptr<CDrawCutPiece> BenchPiece(int group, int size)
{
    // A closed polygon of kElements lines around an ellipse.
    std::vector<FloatPoint> path;
    const float rx = 200.0f + 5.0f * static_cast<float>(size), ry = 300.0f + 3.0f * static_cast<float>(size);
    for (int i = 0; i <= kElements; ++i) {
        const float a = 6.2831853f * static_cast<float>(i % kElements) / kElements;
        path.push_back({rx * std::cos(a) + 700.0f * static_cast<float>(group), ry * std::sin(a)});
    }
    auto cut = cut_test::CutPath(path);
    cut->m_info.SetText(CutPieceInfo::kName, "piece" + std::to_string(group));
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
    cut->m_info.SetText(CutPieceInfo::kSizeName, "size" + std::to_string(size));
    return cut;
}

std::vector<uint8_t> BenchFile()
{
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    std::vector<CDrawCutPiece*> order;
    for (int k = 0; k < kSizes; ++k)
        for (int g = 0; g < kGroups; ++g) {
            pieces.push_back(BenchPiece(g, k));
            order.push_back(pieces.back().get());
        }
    std::vector<PieceGroupRecord> groups;
    CGradePointList points;
    for (int g = 0; g < kGroups; ++g) {
        const std::string name = "piece" + std::to_string(g);
        PieceGroupRecord record;
        record.bytes.assign(PieceGroupRecord::kHeaderSize, 0);
        const int32_t length = PieceGroupRecord::kHeaderSize + PieceGroupRecord::kEntrySize;
        std::memcpy(record.bytes.data(), &length, 4);
        std::memcpy(record.bytes.data() + PieceGroupRecord::kNameOffset, name.data(), name.size());
        std::memcpy(record.bytes.data() + PieceGroupRecord::kMaterialOffset, "fabric", 6);
        groups.push_back(std::move(record));
        for (int p = 0; p < kPointsPerGroup; ++p) {
            GradePointRecord r;
            std::memcpy(r.name, name.data(), name.size());
            std::memcpy(r.material, "fabric", 6);
            r.grading = 1;
            r.key = 1;
            r.linkCount = 1;
            r.partIndex[0] = 2 * p;
            r.ordinal = p;
            points.AppendRecord(r);
        }
    }
    std::vector<PieceSizeRecord> sizes;
    for (int k = 0; k < kSizes; ++k)
        sizes.push_back(MakeSizeRecord("size" + std::to_string(k), 0x102030u * static_cast<unsigned>(k), k == kSizes / 2));
    const PieceFileGradingRef grading{&groups, &points, &sizes};
    CMemFile file;
    WritePieceFile(file, order, &grading, [](CDrawCutPiece&) { return PackedDib{}; });
    return file.Detach();
}

void BM_OpenGradedPieceFile(benchmark::State& state)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    const std::vector<uint8_t> bytes = BenchFile();
    for (auto _ : state) {
        PieceDocumentRead read = ReadPieceDocument(bytes, {});
        if (!read.space || read.space->pieces.size() != kGroups * kSizes || read.space->points.GetCount() != 2000)
            state.SkipWithError("the file was not read whole");
        benchmark::DoNotOptimize(read.space.get());
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_OpenGradedPieceFile)->Unit(benchmark::kMillisecond);

// The same file opened as the user opens it: the program running, the file read from disk into
// the workspace, the piece manager bar refreshed and the view fitted and painted; then closed.
void BM_OpenGradedPieceFileInTheProgram(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "grading-bench";
    std::filesystem::create_directories(dir);
    ::setenv("SUITE_SETTINGS_DIR", dir.c_str(), 1);
    const std::string path = (dir / "large.pie").string();
    {
        const std::vector<uint8_t> bytes = BenchFile();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CGradeApp app;
    if (!app.InitInstance({"-nologo"})) {
        state.SkipWithError("the program did not start");
        return;
    }
    QApplication::processEvents();
    for (auto _ : state) {
        CDocument* doc = app.OpenDocumentFile(path);
        if (!doc) {
            state.SkipWithError("the file did not open");
            break;
        }
        app.GetMainWnd()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        doc->OnCloseDocument();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_OpenGradedPieceFileInTheProgram)->Unit(benchmark::kMillisecond);

} // namespace
