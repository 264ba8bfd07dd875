#include "marks/DrawGrainLine.h"
#include "CommonTestSupport.h"
#include "DC.h"
#include "File.h"
#include "base/PlotBuffer.h"
#include "factory/EntityFactory.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string kSongTi = "\xCB\xCE\xCC\xE5"; // 宋体 in GB2312
const std::string kFrontGb = "\xC7\xB0\xC6\xAC"; // 前片 in GB2312

std::vector<std::string> GrainDrawCalls(CDrawGrainLine& grain, float scale, int mapMode = MM_TEXT,
                                        std::string t1 = "AB", std::string t2 = "CDE")
{
    CRecordingDC dc;
    dc.SetMapMode(mapMode);
    dc.m_calls.clear();
    EXPECT_EQ(grain.Draw(nullptr, &dc, scale, &kOrigin, 1, -1.0f, t1, t2), scale);
    return dc.m_calls;
}

std::vector<std::string> TextCalls(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind("TextOut", 0) == 0 || c.rfind("Font", 0) == 0)
            out.push_back(c);
    return out;
}

} // namespace

TEST(DrawGrainLineTest, ConstructionAndDefaultFont)
{
    CDrawGrainLine grain(0, 0, 0, 100);
    EXPECT_EQ(grain.m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_LINE | DOT_GRAINLINE));
    EXPECT_TRUE(grain.m_dwState & DOS_VALID);
    EXPECT_TRUE(grain.m_strText.empty());
    EXPECT_EQ(grain.m_logFont.lfHeight, -12);
    EXPECT_EQ(grain.m_logFont.lfWeight, 400);
    EXPECT_EQ(grain.m_logFont.lfCharSet, 134);
    EXPECT_EQ(grain.m_logFont.lfOutPrecision, 3);
    EXPECT_EQ(grain.m_logFont.lfClipPrecision, 2);
    EXPECT_EQ(grain.m_logFont.lfQuality, 1);
    EXPECT_EQ(grain.m_logFont.lfPitchAndFamily, 2);
    EXPECT_EQ(GetFaceName(grain.m_logFont), kSongTi);
    EXPECT_FALSE(CDrawGrainLine(5, 5, 6, 6).m_dwState & DOS_VALID);
}

TEST(DrawGrainLineTest, RecordRoundTripsAndCopiesKeepTextAndFont)
{
    CDrawGrainLine grain(10, 20, 10, 320);
    grain.m_strText = "S01 " + kFrontGb + "\nM";
    grain.m_logFont.lfEscapement = 900;
    grain.m_logFont.lfItalic = 1;
    grain.m_nBounds = 1;

    CMemFile line;
    grain.CDrawLine::Save(&line, true);
    const std::vector<uint8_t> bytes = Record(grain);
    ASSERT_EQ(bytes.size(), line.GetLength() + 60 + 4 + grain.m_strText.size());
    EXPECT_EQ(0, std::memcmp(bytes.data() + line.GetLength(), &grain.m_logFont, 60));
    EXPECT_EQ(U32At(bytes, line.GetLength() + 60), grain.m_strText.size());

    auto read = Read(bytes);
    auto* loaded = dynamic_cast<CDrawGrainLine*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_strText, grain.m_strText);
    EXPECT_EQ(loaded->m_logFont, grain.m_logFont);
    EXPECT_EQ(Record(*loaded), bytes);

    CDrawGrainLine target(0, 0, 1, 1);
    CMemFile file(bytes);
    file.Seek(4, CFile::begin);
    target.Load(&file);
    EXPECT_EQ(Record(target), bytes);

    std::unique_ptr<CDrawObj> clone(CloneObject(&grain));
    auto* copy = dynamic_cast<CDrawGrainLine*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Record(*copy), bytes);
}

TEST(DrawGrainLineTest, ReadingCutsTheTextAtAZeroAndEndsTheFaceName)
{
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = std::string("ab\0cd", 5);
    std::memset(grain.m_logFont.lfFaceName, 'F', sizeof(grain.m_logFont.lfFaceName));
    auto read = Read(Record(grain));
    auto* loaded = dynamic_cast<CDrawGrainLine*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_strText, "ab");
    EXPECT_EQ(GetFaceName(loaded->m_logFont), std::string(31, 'F'));
}

TEST(DrawGrainLineTest, DamagedRecordsGiveNothing)
{
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = "text";
    const std::vector<uint8_t> bytes = Record(grain);
    for (size_t cut = 4; cut < bytes.size(); ++cut) {
        CMemFile file(bytes.data(), cut);
        EXPECT_EQ(CreateObjectFromStream(&file), nullptr) << "cut at " << cut;
    }
    // A text length beyond the stream.
    std::vector<uint8_t> longText = bytes;
    PutU32At(longText, bytes.size() - 4 - 4, 0x7FFFFFF0);
    EXPECT_EQ(Read(longText), nullptr);

    // Load into an existing grain line leaves it as it was.
    CDrawGrainLine target(1, 2, 3, 40);
    target.m_strText = "keep";
    const std::vector<uint8_t> before = Record(target);
    CMemFile file(bytes.data(), bytes.size() - 1);
    file.Seek(4, CFile::begin);
    EXPECT_THROW(target.Load(&file), CFileException);
    EXPECT_EQ(Record(target), before);
}

TEST(DrawGrainLineTest, DrawsTheShaftAndBothHeads)
{
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText.clear();
    const std::vector<std::string> expected = {"MoveTo(0,0)", "LineTo(100,0)", "MoveTo(95,-2)", "LineTo(100,0)",
                                               "LineTo(95,2)", "MoveTo(4,2)",  "LineTo(0,0)",   "LineTo(4,-2)"};
    // No text while the grain line's own text is empty, whatever the caller passes.
    EXPECT_EQ(GrainDrawCalls(grain, 1.0f), expected);

    CRecordingDC dc;
    EXPECT_EQ(grain.Draw(nullptr, &dc, -1.0f, &kOrigin, 1, -1.0f, "", ""), -1.0f);
    EXPECT_EQ(grain.Draw(nullptr, &dc, 1.0f, nullptr, 1, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(dc.m_calls.empty());

    // Ends that coincide have no direction: nothing is drawn, plotted or output.
    CDrawGrainLine point(5, 5, 5, 5);
    point.m_strText = "x";
    EXPECT_TRUE(GrainDrawCalls(point, 1.0f).empty());
    CPlotBuffer buffer;
    EXPECT_EQ(point.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", ""), 1.0f);
    EXPECT_TRUE(buffer.m_arrSlots.empty());
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    point.GetOutputPolyline(records, colours, weights, 0, 0, 1, -1);
    EXPECT_TRUE(records.empty());
}

TEST(DrawGrainLineTest, TextAngleReadsWithIncreasingX)
{
    struct Case {
        float x0, y0, x1, y1;
        int mapMode;
        int angle;
    };
    const Case cases[] = {
        {0, 0, 100, 0, MM_TEXT, 0},          {100, 0, 0, 0, MM_TEXT, 0},
        {0, 0, 0, 100, MM_TEXT, -900},       {0, 100, 0, 0, MM_TEXT, 900},
        {0, 0, 100, 100, MM_TEXT, -450},     {0, 0, 0, 100, MM_LOMETRIC, 900},
        {0, 100, 0, 0, MM_LOMETRIC, -900},   {100, 100, 0, 0, MM_LOMETRIC, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1 << " mode "
                                        << c.mapMode);
        CDrawGrainLine grain(c.x0, c.y0, c.x1, c.y1);
        grain.m_strText = "label";
        GrainDrawCalls(grain, 1.0f, c.mapMode);
        EXPECT_EQ(grain.m_logFont.lfEscapement, c.angle);
        EXPECT_EQ(grain.m_logFont.lfOrientation, c.angle);
        EXPECT_EQ(grain.m_logFont.lfHeight, -12); // put back
    }
}

TEST(DrawGrainLineTest, TextHeightFollowsTheScaleWithinLimits)
{
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = "label";
    EXPECT_TRUE(TextCalls(GrainDrawCalls(grain, 0.05f)).empty()); // height 0: no text
    const std::string font = "Font(" + kSongTi + ",";
    EXPECT_EQ(TextCalls(GrainDrawCalls(grain, 1.0f))[0], font + "-20,400)");
    EXPECT_EQ(TextCalls(GrainDrawCalls(grain, 10.0f))[0], font + "-60,400)");
    EXPECT_EQ(TextCalls(GrainDrawCalls(grain, 2.0f))[0], font + "-24,400)");
}

TEST(DrawGrainLineTest, TextsStandAboveAndBelowTheShaftInBlue)
{
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = "label";
    // The recording device's fixed metrics: height 20, ten units a character. M = (50, 0); text 1
    // "AB" is 20 wide, text 2 "CDE" 30.
    const std::vector<std::string> yDown = GrainDrawCalls(grain, 1.0f, MM_TEXT);
    EXPECT_EQ(TextCalls(yDown), (std::vector<std::string>{"Font(" + kSongTi + ",-20,400)", "TextOut(40,-20,AB)",
                                                          "TextOut(35,0,CDE)", "Font(,-16,400)"}));
    EXPECT_NE(std::find(yDown.begin(), yDown.end(), "TextColor(#0000ff)"), yDown.end());
    EXPECT_NE(std::find(yDown.begin(), yDown.end(), "BkMode(1)"), yDown.end());
    // With y up the first text stands on the other side of its reference point.
    EXPECT_EQ(TextCalls(GrainDrawCalls(grain, 1.0f, MM_LOMETRIC))[1], "TextOut(40,20,AB)");
    // Drawn right to left the texts still read left to right.
    CDrawGrainLine back(100, 0, 0, 0);
    back.m_strText = "label";
    EXPECT_EQ(TextCalls(GrainDrawCalls(back, 1.0f, MM_TEXT))[1], "TextOut(40,-20,AB)");
    // Texts are GB2312 in the model and UTF-8 on the device.
    EXPECT_EQ(TextCalls(GrainDrawCalls(grain, 1.0f, MM_TEXT, kFrontGb, ""))[1], "TextOut(30,-20,前片)");
}

TEST(DrawGrainLineTest, PlotsEightCommandsInListZero)
{
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = "label";
    CPlotBuffer buffer;
    const int savedOffset = g_nPlotYOffset;
    g_nPlotYOffset = 1000;
    EXPECT_EQ(grain.Plot(&buffer, nullptr, 10.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "a", "b"), 1.0f);
    g_nPlotYOffset = savedOffset;
    ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA0,1000;PD1000,1000;PU;PA956,975;PD1000,1000;PD956,1025;"
                                    "PU;PA43,1025;PD0,1000;PD43,975;");
    EXPECT_EQ(grain.Plot(&buffer, nullptr, 10.0f, nullptr, nullptr, -1.0f, &kOrigin, 1, -1.0f, "", ""), -1.0f);
}

TEST(DrawGrainLineTest, PlotsInStripsEachStrokeStartingWithAPenUp)
{
    CDrawGrainLine grain(0, 0, 100, 0);
    CPlotBuffer buffer;
    buffer.m_bStripMode = 1;
    buffer.m_nStripWidth = 50;
    buffer.m_nStripCount = 1;
    buffer.m_dStripScale = 1.0;
    const int savedOffset = g_nPlotYOffset;
    g_nPlotYOffset = 0;
    grain.Plot(&buffer, nullptr, 10.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", "");
    g_nPlotYOffset = savedOffset;
    ASSERT_EQ(buffer.m_arrSlots.size(), 2u);
    // The shaft crosses the border at 500: one piece in each strip; the heads stay in theirs.
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA0,0;PD500,0;PU;PA43,25;PD0,0;PU;PA0,0;PD43,-25;");
    EXPECT_EQ(buffer.m_arrSlots[1], "PU;PA500,0;PD1000,0;PU;PA956,-25;PD1000,0;PU;PA1000,0;PD956,25;");
}

TEST(DrawGrainLineTest, OutputPolylinesAreTheArrowInTenths)
{
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = "label";
    grain.m_crColor = RGB(1, 2, 3);
    grain.m_nLineWeight = 7;
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    grain.GetOutputPolyline(records, colours, weights, 0, 0, 1.0f, -1.0f);
    const std::vector<CPoint> expected = {{4, 0},   {43, 25},  {0, 0}, {1000, 0}, {956, -25}, {2, 0},
                                          {43, -25}, {0, 0},   {2, 0}, {956, 25}, {1000, 0}};
    EXPECT_EQ(records, expected);
    EXPECT_EQ(colours, std::vector<COLORREF>(3, RGB(1, 2, 3)));
    EXPECT_EQ(weights, std::vector<int>(3, 7));
}
