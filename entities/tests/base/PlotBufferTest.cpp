#include "base/PlotBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <string>

TEST(PlotBufferTest, StartsEmpty)
{
    CPlotBuffer buffer;
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
    EXPECT_TRUE(buffer.m_arrSlots.empty());
    EXPECT_EQ(buffer.m_hPort, nullptr);
    EXPECT_EQ(buffer.m_bStripMode, 0);
    EXPECT_EQ(buffer.m_nStripWidth, 0);
    EXPECT_EQ(buffer.m_nStripCount, 0);
    EXPECT_EQ(buffer.m_dStripScale, 0.0);
    EXPECT_EQ(buffer.m_bNoClip, 0);
}

TEST(PlotBufferTest, OpenReplacesTheByteStreamAndRefusesANegativeSize)
{
    CPlotBuffer buffer;
    ASSERT_TRUE(buffer.Open(64));
    buffer.Append("PU;PA0,0;", -1);
    ASSERT_TRUE(buffer.Open(4096000));
    EXPECT_EQ(buffer.GetCapacity(), 4096000);
    EXPECT_EQ(buffer.GetLength(), 0);

    buffer.Append("IN;", -1);
    const uint8_t* data = buffer.GetData();
    EXPECT_FALSE(buffer.Open(-1));
    EXPECT_EQ(buffer.GetData(), data);
    EXPECT_EQ(buffer.GetCapacity(), 4096000);
    EXPECT_EQ(buffer.GetText(), "IN;");
}

// The byte stream grows only when a text does not fit, and then to the length plus ten times the
// text's size, but by at least 40,960 bytes.
TEST(PlotBufferTest, ByteStreamGrowth)
{
    struct Case {
        int open;
        size_t first;
        size_t second;
        int capacity;
    };
    const Case cases[] = {
        {100, 100, 5000, 100 + 50000}, // full buffer, large text: 10 x n
        {100, 100, 100, 100 + 40960},  // full buffer, short text: the minimum
        {100, 100, 4096, 100 + 40960}, // 10 x n just reaches the minimum
        {100, 100, 4097, 100 + 40970},
        {100, 60, 60, 60 + 40960},     // growth counts from the length, not from the capacity
        {100, 40, 60, 100},            // fits exactly: no growth
        {0, 0, 1, 40960},              // empty block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << " " << c.first << " " << c.second);
        CPlotBuffer buffer;
        ASSERT_TRUE(buffer.Open(c.open));
        const std::string a(c.first, 'a');
        std::string b(c.second, 'b');
        b.back() = 'z';
        EXPECT_TRUE(buffer.Append(a, -1));
        EXPECT_TRUE(buffer.Append(b, -1));
        EXPECT_EQ(buffer.GetCapacity(), c.capacity);
        EXPECT_EQ(buffer.GetLength(), static_cast<int>(c.first + c.second));
        EXPECT_EQ(buffer.GetText(), a + b);
    }
}

TEST(PlotBufferTest, AppendWithoutOpenAllocates)
{
    CPlotBuffer buffer;
    EXPECT_TRUE(buffer.Append("", -1));
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_TRUE(buffer.Append("PU;PA10,20;", -1));
    EXPECT_EQ(buffer.GetCapacity(), 40960);
    EXPECT_EQ(buffer.GetText(), "PU;PA10,20;");
}

// Sizes are ints: growth is held to INT_MAX, and a length that would pass it is refused before
// anything is allocated or copied (10 x n wrapping around must not pick a too-small block).
TEST(PlotBufferTest, GrownCapacityNeverWraps)
{
    EXPECT_EQ(CPlotBuffer::GrownCapacity(0, 5000), 50000);
    EXPECT_EQ(CPlotBuffer::GrownCapacity(1000, 100), 1000 + 40960);
    EXPECT_EQ(CPlotBuffer::GrownCapacity(1000, 300000000), INT_MAX); // 10 x n passes INT_MAX
    EXPECT_EQ(CPlotBuffer::GrownCapacity(INT_MAX - 10, 10), INT_MAX);
    EXPECT_EQ(CPlotBuffer::GrownCapacity(0, INT_MAX), INT_MAX);
    EXPECT_THROW(CPlotBuffer::GrownCapacity(INT_MAX - 10, 11), std::bad_alloc);
    EXPECT_THROW(CPlotBuffer::GrownCapacity(0, static_cast<size_t>(INT_MAX) + 1), std::bad_alloc);
    EXPECT_THROW(CPlotBuffer::GrownCapacity(1, static_cast<size_t>(-1)), std::bad_alloc);
}

TEST(PlotBufferTest, SlotsCollectAndFlushInOrder)
{
    CPlotBuffer buffer;
    ASSERT_TRUE(buffer.Open(16));
    buffer.Append("IN;", -1);
    buffer.m_nStripCount = 2;             // lists 0 … 2, as the page builder sets it
    EXPECT_TRUE(buffer.Append("c1;", 2)); // the list array grows to hold slot 2
    ASSERT_EQ(buffer.m_arrSlots.size(), 3u);
    EXPECT_TRUE(buffer.Append("a;", 0));
    EXPECT_TRUE(buffer.Append("c2;", 2));
    EXPECT_EQ(buffer.m_arrSlots[0], "a;");
    EXPECT_EQ(buffer.m_arrSlots[1], "");
    EXPECT_EQ(buffer.m_arrSlots[2], "c1;c2;");
    EXPECT_EQ(buffer.GetText(), "IN;");

    buffer.FlushSlots();
    EXPECT_EQ(buffer.GetText(), "IN;a;c1;c2;");
    EXPECT_EQ(buffer.m_arrSlots.size(), 3u); // the lists keep their texts
    buffer.FlushSlots();
    EXPECT_EQ(buffer.GetText(), "IN;a;c1;c2;a;c1;c2;");

    // No such list: below -1, or beyond the strips (the array does not grow to any number).
    for (int slot : {-2, 3, 1000, INT_MAX}) {
        EXPECT_FALSE(buffer.Append("x;", slot)) << slot;
        EXPECT_EQ(buffer.m_arrSlots.size(), 3u) << slot;
    }
    EXPECT_EQ(buffer.GetLength(), 19);
}

TEST(PlotBufferTest, ResetKeepsTheBlock)
{
    CPlotBuffer buffer;
    ASSERT_TRUE(buffer.Open(8));
    buffer.Append("PU;PA0,0;PD;", -1);
    buffer.m_nStripCount = 4;
    ASSERT_TRUE(buffer.Append("x", 4));
    const uint8_t* data = buffer.GetData();
    const int capacity = buffer.GetCapacity();

    buffer.Reset();
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_TRUE(buffer.m_arrSlots.empty());
    EXPECT_EQ(buffer.GetData(), data);
    EXPECT_EQ(buffer.GetCapacity(), capacity);
    buffer.Append("SP1;", -1);
    EXPECT_EQ(buffer.GetText(), "SP1;");
}

TEST(PlotBufferTest, StripForX)
{
    struct Case {
        int width;
        double scale;
        int count;
        int x;
        int strip;
    };
    const Case cases[] = {
        {300, 1.0, 3, 3000, 0}, // on the border: still the strip to its left
        {300, 1.0, 3, 3001, 1},
        {300, 1.0, 3, 0, 0},
        {300, 1.0, 3, -500, 0},
        {300, 1.0, 3, 12000, 3}, // strips 0 … count
        {300, 1.0, 3, 12001, -1},
        {300, 0.5, 3, 1500, 0}, // the plotter factor scales the borders
        {300, 0.5, 3, 1501, 1},
        {300, 1.0, 0, 3000, 0},
        {300, 1.0, -1, 0, -1},
        {0, 1.0, 3, 0, 0}, // no width: every border at 0
        {0, 1.0, 3, 1, -1},
        {1, 1.0, 1000000, 123456, 12345},
        {1, 0.5, INT_MAX, INT_MAX, 429496729}, // many strips: no scan from 0
        {1, 0.001, 5, INT_MAX, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.scale << " " << c.count << " " << c.x);
        CPlotBuffer buffer;
        buffer.m_nStripWidth = c.width;
        buffer.m_dStripScale = c.scale;
        buffer.m_nStripCount = c.count;
        EXPECT_EQ(buffer.StripForX(c.x), c.strip);
    }
}
