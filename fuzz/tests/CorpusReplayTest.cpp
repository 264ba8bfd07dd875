// Replays every file of every reader's corpus (seeds and what fuzzing found) through the same
// checks that the fuzz harnesses run, so that a fault once found stays fixed without libFuzzer
// or fuzzing time.
#include "ReaderChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Test names and messages show the reader by its name.
void PrintTo(const ReaderCheck& reader, std::ostream* os)
{
    *os << reader.name;
}

namespace {

// A reader must finish quickly on any input; the harnesses allow one second, the test builds
// (sanitizers, or unoptimised test code, on a loaded CI machine) are given more.
constexpr auto kTimeLimit = std::chrono::seconds(5);

std::vector<fs::path> CorpusFiles(const ReaderCheck& reader)
{
    std::vector<fs::path> files;
    const fs::path dir = fs::path(SUITE_SOURCE_DIR) / reader.corpus;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusReplay : public ::testing::TestWithParam<ReaderCheck> {};

TEST_P(CorpusReplay, EveryCorpusFilePassesItsReadersCheck)
{
    const ReaderCheck& reader = GetParam();
    const std::vector<fs::path> files = CorpusFiles(reader);
    ASSERT_FALSE(files.empty()) << "no corpus in " << reader.corpus;
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto start = std::chrono::steady_clock::now();
        const std::string fault = reader.check(bytes.data(), bytes.size());
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(fault, "") << path;
        EXPECT_LT(elapsed, kTimeLimit) << path << " took too long to read";
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, CorpusReplay, ::testing::ValuesIn(ReaderChecks()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
