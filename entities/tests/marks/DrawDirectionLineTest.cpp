#include "marks/DrawDirectionLine.h"

#include "DC.h"
#include "RecordTestSupport.h"
#include "base/PlotBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DirectionLineTest : public ::testing::Test {
protected:
    void TearDown() override { g_nPlotYOffset = m_nPlotYOffset; }
    int m_nPlotYOffset = g_nPlotYOffset;
    const FloatPoint m_origin{0, 0};
};

} // namespace

TEST_F(DirectionLineTest, IsAStraightLineWithItsOwnBitAndValidRule)
{
    CDrawDirectionLine line(0, 0, 10, 0);
    EXPECT_EQ(line.m_dwType, 0x1006u);
    EXPECT_TRUE(line.m_dwState & DOS_VALID);
    EXPECT_FALSE(CDrawDirectionLine(0, 0, 0.5f, 0.8f).m_dwState & DOS_VALID);

    FloatPoint w1, w2;
    ASSERT_TRUE(line.GetBarbs(&w1, &w2));
    EXPECT_FLOAT_EQ(w1.x, 5.67f);
    EXPECT_FLOAT_EQ(w1.y, -2.5f);
    EXPECT_FLOAT_EQ(w2.x, 5.67f);
    EXPECT_FLOAT_EQ(w2.y, 2.5f);
}

TEST_F(DirectionLineTest, RecordReadsBackAsADirectionLineAndCopiesKeepTheClass)
{
    CDrawDirectionLine line(1, 2, 30, 40);
    line.m_crColor = RGB(1, 2, 3);
    const std::vector<uint8_t> bytes = Record(line);
    CDrawLine plain(1, 2, 30, 40);
    plain.m_crColor = RGB(1, 2, 3);
    plain.m_dwType = 0x1006u;
    EXPECT_EQ(bytes, Record(plain)); // exactly the straight line's record

    auto back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<CDrawDirectionLine*>(back.get()), nullptr);
    EXPECT_EQ(back->m_dwType, 0x1006u);
    EXPECT_EQ(Record(*back), bytes);

    std::unique_ptr<CDrawObj> copy(CloneObject(&line));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<CDrawDirectionLine*>(copy.get()), nullptr);
    EXPECT_EQ(Record(*copy), bytes);
}

TEST_F(DirectionLineTest, DrawsShaftAndArrowheadWithTheModelSizedBarbs)
{
    CDrawDirectionLine line(0, 0, 10, 0);
    struct Case {
        float scale;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {1, {"MoveTo(0,0)", "LineTo(10,0)", "MoveTo(5,-2)", "LineTo(10,0)", "LineTo(5,2)"}},
        {2, {"MoveTo(0,0)", "LineTo(20,0)", "MoveTo(11,-5)", "LineTo(20,0)", "LineTo(11,5)"}},
    };
    for (const Case& c : cases) {
        CRecordingDC dc;
        EXPECT_EQ(line.Draw(nullptr, &dc, c.scale, &m_origin, 0, -1, "", ""), c.scale);
        EXPECT_EQ(dc.m_calls, c.calls) << c.scale;
    }

    // Hidden bits do not stop it; no scale or origin does.
    line.m_dwState |= DOS_HIDDEN | DOS_NODRAW;
    CRecordingDC dc;
    line.Draw(nullptr, &dc, 1, &m_origin, 0, -1, "", "");
    EXPECT_EQ(dc.m_calls.size(), 5u);
    CRecordingDC none;
    EXPECT_EQ(line.Draw(nullptr, &none, -1, &m_origin, 0, -1, "", ""), -1);
    EXPECT_EQ(line.Draw(nullptr, &none, 1, nullptr, 0, -1, "", ""), -1);
    EXPECT_TRUE(none.m_calls.empty());
}

TEST_F(DirectionLineTest, CoincidentEndsDrawPlotAndOutputNothing)
{
    CDrawDirectionLine dot(3, 3, 3, 3);
    CRecordingDC dc;
    EXPECT_EQ(dot.Draw(nullptr, &dc, 1, &m_origin, 0, -1, "", ""), 1);
    EXPECT_TRUE(dc.m_calls.empty());
    CPlotBuffer buffer;
    EXPECT_EQ(dot.Plot(&buffer, nullptr, 1, nullptr, nullptr, 1, &m_origin, 0, -1, "", ""), 1);
    EXPECT_TRUE(buffer.m_arrSlots.empty());
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    dot.GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
    EXPECT_TRUE(records.empty());
}

TEST_F(DirectionLineTest, PlainPlotWritesFiveCommandsToListZero)
{
    CDrawDirectionLine line(0, 0, 10, 0);
    for (int offset : {0, 100}) {
        g_nPlotYOffset = offset;
        CPlotBuffer buffer;
        EXPECT_EQ(line.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1, &m_origin, 0, -1, "", ""), 1);
        ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
        const std::string y0 = std::to_string(offset), up = std::to_string(offset - 2),
                          down = std::to_string(offset + 2);
        EXPECT_EQ(buffer.m_arrSlots[0],
                  "PU;PA0," + y0 + ";PD10," + y0 + ";PU;PA5," + up + ";PD10," + y0 + ";PD5," + down + ";");
    }
}

TEST_F(DirectionLineTest, StripPlotCutsTheShaftAndStartsTheFirstBarbWithThePenUp)
{
    CPlotBuffer buffer;
    buffer.m_bStripMode = 1;
    buffer.m_nStripWidth = 300;
    buffer.m_nStripCount = 2;
    buffer.m_dStripScale = 1.0;
    g_nPlotYOffset = 5000;
    CDrawDirectionLine line(2500, -100, 3500, -100);
    EXPECT_EQ(line.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1, &m_origin, 0, 1, "", ""), 1);
    EXPECT_EQ(buffer.m_arrSlots, (std::vector<std::string>{
                                     "PU;PA2500,4900;PD3000,4900;",
                                     "PU;PA3000,4900;PD3500,4900;PU;PA3500,4900;PD3495,4897;PD3500,4900;PD3495,4902;",
                                 }));
}

TEST_F(DirectionLineTest, OutputPolylinesInTenths)
{
    CDrawDirectionLine line(0, 0, 10, 0);
    line.m_crColor = RGB(9, 8, 7);
    line.m_nLineWeight = 3;
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    line.GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
    EXPECT_EQ(records, (std::vector<CPoint>{{2, 0}, {0, 0}, {100, 0}, {3, 0}, {56, 25}, {100, 0}, {56, -25}}));
    EXPECT_EQ(colours, (std::vector<COLORREF>{RGB(9, 8, 7), RGB(9, 8, 7)}));
    EXPECT_EQ(weights, (std::vector<int>{3, 3}));
}
