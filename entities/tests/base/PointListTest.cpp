#include "base/PointList.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

TEST(PointListTest, AppendsOnlyPointsApartFromTheLast)
{
    CPointList list;
    EXPECT_EQ(list.GetGrowBy(), 5);
    EXPECT_EQ(list.AddPointIfApart(0, 0, 1e6f), 0); // an empty list always takes the point
    EXPECT_EQ(list.AddPointIfApart(0.5f, 0.5f, 1.0f), -1);
    EXPECT_EQ(list.AddPointIfApart(1, 0, 1.0f), 1); // exactly the tolerance away counts as apart
    EXPECT_EQ(list.AddPointIfApart(5, 0, 1.0f), 2);
    EXPECT_EQ(list.AddPointIfApart(0, 0, 1.0f), 3); // only the last point is compared
    EXPECT_EQ(list.AddPointIfApart(0, 0, 0.0f), 4); // tolerance 0 always appends
    ASSERT_EQ(list.GetSize(), 5);
    EXPECT_EQ(list[1].x, 1.0f);
    EXPECT_EQ(list[4].x, 0.0f);

    CDrawPoint near(0.3f, 0.3f);
    CDrawPoint far(3, 4);
    EXPECT_EQ(list.AddEntityPointIfApart(&near, 1.0f), -1);
    EXPECT_EQ(list.AddEntityPointIfApart(&far, 4.99f), 5);
    EXPECT_EQ(list[5].y, 4.0f);
}

TEST(PointListTest, SwapAndReverse)
{
    CPointList list;
    for (int i = 0; i < 3; ++i)
        list.Add({static_cast<float>(i), static_cast<float>(10 * i)});
    list.SwapPoints(0, 1);
    EXPECT_EQ(list[0].x, 1.0f);
    EXPECT_EQ(list[1].y, 0.0f);
    list.SwapPoints(0, 1);

    list.ReverseOrder();
    EXPECT_EQ(list[0].x, 2.0f);
    EXPECT_EQ(list[1].x, 1.0f);
    EXPECT_EQ(list[2].y, 0.0f);

    list.Add({3, 30});
    list.ReverseOrder();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[i].x, static_cast<float>((i + 3) % 4)) << i;

    CPointList empty;
    empty.ReverseOrder();
    EXPECT_TRUE(empty.IsEmpty());
}
