// The plot buffer and the plotter text writer: many small appends, text from the stroke font and
// text from the outlines of the installed CJK font.
#include "../tests/StrokeFontBuilder.h"
#include "DC.h"
#include "base/PlotBuffer.h"
#include "base/PlotText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 1,000,000 appends of a 20-byte command.
void BM_PlotBufferAppends(benchmark::State& state)
{
    const std::string command = "PU;PA12345,67890;PD;"; // 20 bytes
    for (auto _ : state) {
        CPlotBuffer buffer;
        buffer.SetStrokeFont({});
        for (int i = 0; i < 1000000; ++i)
            buffer.Append(command, -1);
        benchmark::DoNotOptimize(buffer.GetLength());
    }
}
BENCHMARK(BM_PlotBufferAppends)->Unit(benchmark::kMillisecond);

// 10,000 characters from the stroke font: 100 texts of 100 characters, "A", "中" and ".".
void BM_StrokeFontCharacters(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += "A\xD6\xD0.";
    LOGFONT lf;
    lf.lfHeight = -72;
    CDC dc;
    for (auto _ : state) {
        CPlotBuffer buffer;
        buffer.SetStrokeFont(strokefont::TestFont());
        buffer.m_bNoClip = 1;
        buffer.m_dStripScale = 4.0;
        for (int i = 0; i < 100; ++i)
            CPlotText(text, lf, 4.0f).WriteStrokes(&buffer, &dc, 1000, 1000 + 400 * i);
        benchmark::DoNotOptimize(buffer.GetLength());
    }
}
BENCHMARK(BM_StrokeFontCharacters)->Unit(benchmark::kMillisecond);

// 1,000 CJK characters from the outlines of the installed font: 20 texts of 50.
void BM_OutlineCharacters(benchmark::State& state)
{
    // 50 different GB2312 characters of the first level (0xB0A1 …).
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text.push_back(static_cast<char>(0xB0 + i / 10));
        text.push_back(static_cast<char>(0xA1 + i % 10));
    }
    LOGFONT lf;
    lf.lfHeight = -72;
    lf.lfCharSet = 134;
    SetFaceName(lf, "\xCB\xCE\xCC\xE5"); // 宋体
    CDC dc;
    for (auto _ : state) {
        CPlotBuffer buffer;
        buffer.m_bNoClip = 1;
        buffer.m_dStripScale = 4.0;
        for (int i = 0; i < 20; ++i)
            CPlotText(text, lf, 4.0f).WriteStrokes(&buffer, &dc, 1000, 1000 + 400 * i);
        benchmark::DoNotOptimize(buffer.GetLength());
    }
}
BENCHMARK(BM_OutlineCharacters)->Unit(benchmark::kMillisecond);

} // namespace
