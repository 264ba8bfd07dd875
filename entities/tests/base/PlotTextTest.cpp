#include "base/PlotText.h"

#include "../StrokeFontBuilder.h"
#include "DC.h"
#include "Deliverable.h"
#include "MessageBox.h"
#include "base/PlotBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kZhong = "\xD6\xD0"; // 中 in GB2312

LOGFONT TestFont(int escapement = 0)
{
    LOGFONT lf;
    lf.lfHeight = -72; // the base context's fixed metrics: 72 high, 36 wide (72 outside ASCII)
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfCharSet = 134;
    SetFaceName(lf, "\xCB\xCE\xCC\xE5"); // 宋体
    return lf;
}

// A buffer with the test font, writing every text straight to the byte stream.
struct StrokeBuffer {
    CPlotBuffer buffer;
    StrokeBuffer()
    {
        buffer.SetStrokeFont(strokefont::TestFont());
        buffer.m_bNoClip = 1;
        buffer.m_dStripScale = 1.0;
    }
};

std::string Write(CPlotBuffer& buffer, const std::string& text, int escapement = 0, int x = 1000, int y = 2000)
{
    CDC dc;
    CPlotText writer(text, TestFont(escapement), 1.0f);
    writer.WriteStrokes(&buffer, &dc, x, y);
    EXPECT_EQ(writer.m_pGlyph, nullptr);
    return buffer.GetText();
}

} // namespace

TEST(PlotTextTest, StrokeFontTextIsWrittenByteForByte)
{
    // Line start (1000, 2000 - 72); "A" advances by its black box, 36; "中" by 72.
    const struct {
        const char* name;
        std::string text;
        int escapement;
        std::string strokes;
    } cases[] = {
        {"two strokes", "A", 0, "PU;PA1000,1928;PD1000,1928,1036,2000,1072,1928;PU;PA1018,1964;PD1018,1964,1054,1964;"},
        {"GB2312 character after a letter", "A" + kZhong + ".", 0,
         "PU;PA1000,1928;PD1000,1928,1036,2000,1072,1928;PU;PA1018,1964;PD1018,1964,1054,1964;"
         "PU;PA1072,1928;PD1072,1928,1072,2000;PU;PA1118,1928;PD1118,1928;"},
        {"a stroke with B 0 gives one point", ".", 0, "PU;PA1010,1928;PD1010,1928;"},
        {"an absent character does not move the pen", "x.", 0, "PU;PA1010,1928;PD1010,1928;"},
        {"a line feed starts the next line 72 lower", ".\n.", 0,
         "PU;PA1010,1928;PD1010,1928;PU;PA1010,1856;PD1010,1856;"},
        {"a text of only a line feed writes nothing", "\n", 0, ""},
        {"a lone lead byte at the end is dropped", ".\xD6", 0, "PU;PA1010,1928;PD1010,1928;"},
        // 90 degrees: glyph x onto -y, glyph y onto +x; each advance moves the pen by (0, -adv)
        // (the single-precision angle leaves the x a unit short after truncation).
        {"escapement 900", "A.", 900,
         "PU;PA928,1999;PD928,1999,1000,1963,928,1927;PU;PA964,1981;PD964,1981,964,1945;"
         "PU;PA927,1953;PD927,1953;"},
        {"escapement 900 after a line feed", ".\n.", 900, "PU;PA928,1989;PD928,1989;PU;PA856,1988;PD856,1988;"},
    };
    for (const auto& c : cases) {
        StrokeBuffer b;
        EXPECT_EQ(Write(b.buffer, c.text, c.escapement), c.strokes) << c.name;
    }
}

TEST(PlotTextTest, SegmentsAndTheClipRectangleChooseWhereAStrokeGoes)
{
    // Segments of 300 mm: P.x 3000 belongs to slot 0, 3001 to slot 1, beyond slot 1 nothing.
    StrokeBuffer b;
    b.buffer.m_bStripMode = 1;
    b.buffer.m_nStripWidth = 300;
    b.buffer.m_nStripCount = 1;
    Write(b.buffer, ".", 0, 2990, 2000);
    Write(b.buffer, ".", 0, 2991, 2000);
    Write(b.buffer, ".", 0, 5990, 2000);
    Write(b.buffer, ".", 0, 5991, 2000);
    ASSERT_EQ(b.buffer.m_arrSlots.size(), 2u);
    EXPECT_EQ(b.buffer.m_arrSlots[0], "PU;PA3000,1928;PD3000,1928;");
    EXPECT_EQ(b.buffer.m_arrSlots[1], "PU;PA3001,1928;PD3001,1928;PU;PA6000,1928;PD6000,1928;");
    EXPECT_EQ(b.buffer.GetLength(), 0);

    // With the plotter factor 2 the first point is compared in tenths of a millimetre.
    StrokeBuffer f;
    f.buffer.m_bStripMode = 1;
    f.buffer.m_nStripWidth = 300;
    f.buffer.m_nStripCount = 1;
    f.buffer.m_dStripScale = 2.0;
    Write(f.buffer, ".", 0, 5990, 2000); // 6000 / 2 = 3000
    Write(f.buffer, ".", 0, 5992, 2000); // 3001
    ASSERT_EQ(f.buffer.m_arrSlots.size(), 2u);
    EXPECT_EQ(f.buffer.m_arrSlots[0], "PU;PA6000,1928;PD6000,1928;");
    EXPECT_EQ(f.buffer.m_arrSlots[1], "PU;PA6002,1928;PD6002,1928;");

    // The page's clip rectangle: left <= x < right, bottom < y <= top.
    StrokeBuffer clip;
    clip.buffer.m_bNoClip = 0;
    clip.buffer.m_rcTextClip = CRect{0, 1928, 3000, 1000};
    Write(clip.buffer, ".", 0, 2989, 2000); // 2999: inside
    Write(clip.buffer, ".", 0, 2990, 2000); // 3000: on the right edge, outside
    Write(clip.buffer, ".", 0, 100, 2001);  // y 1929 above the top
    EXPECT_EQ(clip.buffer.GetText(), "PU;PA2999,1928;PD2999,1928;");
}

TEST(PlotTextTest, HostileFontsAreReadOnlyInsideTheImage)
{
    using strokefont::PutU32;
    using strokefont::SetU32;
    const std::vector<uint8_t> good = strokefont::Build({{'.', {{{{10, 0}}}}}});
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> f = good;
        SetU32(f, at, v);
        return f;
    };
    // good: N at 0, entry (code 4, offset 8), record at 12: unused 12, L 16, B 20, point 24..31.
    std::vector<uint8_t> cut = good;
    cut.resize(28);
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    SetU32(trailing, 16, 21);
    const struct {
        const char* name;
        std::vector<uint8_t> font;
        bool found;
    } cases[] = {
        {"well formed", good, true},
        {"N past the file", with(0, 0x7FFFFFFF), true},
        {"N past the file, no entry inside", std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"offset past the end", with(8, 0xFFFFFFF0), false},
        {"offset leaving no room for L", with(8, 28), false},
        {"L past the end", with(16, 1000), false},
        {"L below the record's head", with(16, 4), false},
        {"B over L", with(20, 800), false},
        {"point cut off by the file's end", cut, false},
        {"a stroke word cut off by L", trailing, false},
        {"empty", {}, false},
        {"shorter than N", {1, 0}, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> font = c.font;
        font.shrink_to_fit();
        CPlotBuffer buffer;
        buffer.m_bNoClip = 1;
        buffer.SetStrokeFont(font);
        int length = -1;
        const uint8_t* record = nullptr;
        EXPECT_EQ(buffer.FindStrokeGlyph('.', &length, &record), c.found) << c.name;
        if (buffer.HasStrokeFont())
            Write(buffer, "..", 0);
        EXPECT_EQ(buffer.GetText().empty(), !c.found) << c.name;
    }
}

TEST(PlotTextTest, OutlinesOfTheInstalledCjkFontAreClosedAtTheirStart)
{
    CPlotBuffer buffer;
    buffer.m_bNoClip = 1;
    buffer.m_dStripScale = 1.0;
    CDC dc;
    LOGFONT lf = TestFont();
    ASSERT_FALSE(GlyphFontFile(lf).empty()) << "no CJK font installed";
    CPlotText writer("\xD6\xD0" "A", lf, 2.0f);
    writer.WriteStrokes(&buffer, &dc, 1000, 3000);
    const std::string text = buffer.GetText();
    ASSERT_FALSE(text.empty());
    // Every contour: "PU;PAx,y;PDx,y,…,x,y;" ending where it began, inside the two characters'
    // box: 3 × 72 wide from x 1000, from the line's base (3000 - 144) up to about 144.
    size_t at = 0;
    int contours = 0;
    while (at < text.size()) {
        const size_t end = text.find(';', text.find("PD", at));
        ASSERT_NE(end, std::string::npos);
        const std::string contour = text.substr(at, end + 1 - at);
        int sx = 0, sy = 0;
        ASSERT_EQ(std::sscanf(contour.c_str(), "PU;PA%d,%d;", &sx, &sy), 2) << contour;
        const std::string close = "," + std::to_string(sx) + "," + std::to_string(sy) + ";";
        EXPECT_EQ(contour.compare(contour.size() - close.size(), close.size(), close), 0) << contour;
        std::vector<int> values;
        for (size_t p = contour.find("PD") + 2; p < contour.size();) {
            values.push_back(std::atoi(contour.c_str() + p));
            p = contour.find_first_of(",;", p) + 1;
        }
        for (size_t v = 0; v + 1 < values.size(); v += 2) {
            EXPECT_GE(values[v], 1000 - 20) << contour;
            EXPECT_LE(values[v], 1000 + 216 + 20) << contour;
            EXPECT_GE(values[v + 1], 3000 - 144 - 60) << contour;
            EXPECT_LE(values[v + 1], 3000 + 20) << contour;
        }
        ++contours;
        at = end + 1;
    }
    EXPECT_GT(contours, 2);
}

TEST(PlotTextTest, OpenLoadsTheStrokeFontOrSaysOnceThatItIsMissing)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("plot-text-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const char* old = std::getenv("SUITE_DATA_DIR");
    const std::string saved = old ? old : "";
    ::setenv("SUITE_DATA_DIR", dir.c_str(), 1);
    {
        CMessageBoxCapture capture;
        CPlotBuffer buffer;
        ASSERT_TRUE(buffer.Open(4096));
        EXPECT_FALSE(buffer.HasStrokeFont());
        ASSERT_EQ(capture.m_requests.size(), 1u);
        EXPECT_EQ(capture.m_requests[0].text, CPlotBuffer::MissingStrokeFontText(dir.string()));
        EXPECT_NE(capture.m_requests[0].text.find(dir.string()), std::string::npos);
        // The next job without the font is not told again.
        CPlotBuffer next;
        ASSERT_TRUE(next.Open(4096));
        EXPECT_FALSE(next.HasStrokeFont());
        EXPECT_EQ(capture.m_requests.size(), 1u);

        const std::vector<uint8_t> font = strokefont::TestFont();
        std::ofstream(dir / "LineChar.TTF", std::ios::binary)
            .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
        ASSERT_TRUE(buffer.Open(4096));
        EXPECT_TRUE(buffer.HasStrokeFont());
        EXPECT_EQ(buffer.GetGlyphCount(), 3u);
        EXPECT_EQ(capture.m_requests.size(), 1u);
        buffer.Reset();
        EXPECT_FALSE(buffer.HasStrokeFont());
    }
    if (old)
        ::setenv("SUITE_DATA_DIR", saved.c_str(), 1);
    else
        ::unsetenv("SUITE_DATA_DIR");
    std::filesystem::remove_all(dir);
}

// The grading program's build turns texts counter-clockwise: at 900 a text runs up the page, its
// next line lies one height to the right; outline coordinates come out a tenth larger.
TEST(PlotTextTest, TheGradingBuildTurnsTextCounterClockwise)
{
    struct Scope {
        Deliverable old = CurrentDeliverable();
        Scope() { SetCurrentDeliverable(Deliverable::Gradora); }
        ~Scope() { SetCurrentDeliverable(old); }
    } scope;
    const struct {
        const char* name;
        std::string text;
        int escapement;
        std::string strokes;
    } cases[] = {
        {"escapement 0 as the pattern program's", "A", 0,
         "PU;PA1000,1928;PD1000,1928,1036,2000,1072,1928;PU;PA1018,1964;PD1018,1964,1054,1964;"},
        {"a line feed at 0: the next line one height lower", ".\n.", 0,
         "PU;PA1010,1928;PD1010,1928;PU;PA1010,1856;PD1010,1856;"},
        {"escapement 900: upwards from one height to the right", "A", 900,
         "PU;PA1072,2000;PD1072,2000,1000,2036,1072,2072;PU;PA1036,2018;PD1036,2018,1036,2054;"},
        {"a line feed at 900: the next line one height further right", ".\n.", 900,
         "PU;PA1072,2010;PD1072,2010;PU;PA1143,2009;PD1143,2009;"},
    };
    for (const auto& c : cases) {
        StrokeBuffer b;
        EXPECT_EQ(Write(b.buffer, c.text, c.escapement), c.strokes) << c.name;
    }
    // A stroke whose first point lies off the page is dropped whole, though it ends on it.
    StrokeBuffer clip;
    clip.buffer.m_bNoClip = 0;
    clip.buffer.m_rcTextClip = CRect{1001, 3000, 3000, 1000};
    EXPECT_EQ(Write(clip.buffer, "A"), "PU;PA1018,1964;PD1018,1964,1054,1964;");

    EXPECT_EQ(ScaleFixedToPlot(100 * 65536, 1.0f), 110);
    EXPECT_EQ(ScaleFixedToPlot(-100 * 65536, 2.0f), -220);
    SetCurrentDeliverable(Deliverable::Velmora);
    EXPECT_EQ(ScaleFixedToPlot(100 * 65536, 1.0f), 100);
}
