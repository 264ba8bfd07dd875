#include "Rgn.h"

#include <gtest/gtest.h>

TEST(Rgn, FillRulesDecideWhichPixelsACrossedOutlineCovers)
{
    // A five-pointed star drawn in one stroke: its centre is crossed twice (alternate: outside)
    // but wound around twice (winding: inside).
    CPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    CRgn alternate, winding;
    ASSERT_TRUE(alternate.CreatePolygonRgn(star, 5, ALTERNATE));
    ASSERT_TRUE(winding.CreatePolygonRgn(star, 5, WINDING));

    struct Case {
        int x, y;
        bool alternate, winding;
    } cases[] = {
        {50, 50, false, true}, // the pentagon in the middle
        {50, 20, true, true},  // a point of the star
        {5, 80, false, false}, // outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(alternate.PtInRegion(c.x, c.y), c.alternate) << c.x << "," << c.y;
        EXPECT_EQ(winding.PtInRegion(c.x, c.y), c.winding) << c.x << "," << c.y;
    }
}

TEST(Rgn, CoversLeftAndTopEdgesButNotRightAndBottom)
{
    CPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    CRgn rgn;
    ASSERT_TRUE(rgn.CreatePolygonRgn(square, 4, ALTERNATE));
    EXPECT_TRUE(rgn.PtInRegion(0, 0));
    EXPECT_TRUE(rgn.PtInRegion(9, 9));
    EXPECT_FALSE(rgn.PtInRegion(10, 5));
    EXPECT_FALSE(rgn.PtInRegion(5, 10));
    EXPECT_FALSE(rgn.PtInRegion(-1, 5));
}

TEST(Rgn, RefusesWhatIsNoPolygon)
{
    CPoint pts[] = {{0, 0}, {10, 0}, {10, 10}};
    CRgn rgn;
    EXPECT_FALSE(rgn.CreatePolygonRgn(pts, 2, ALTERNATE));
    EXPECT_FALSE(rgn.CreatePolygonRgn(nullptr, 3, ALTERNATE));
    EXPECT_FALSE(rgn.CreatePolygonRgn(pts, 3, 7));
    EXPECT_TRUE(rgn.IsEmpty());
    EXPECT_FALSE(rgn.DeleteObject());
    ASSERT_TRUE(rgn.CreatePolygonRgn(pts, 3, ALTERNATE));
    EXPECT_FALSE(rgn.CreatePolygonRgn(pts, 3, ALTERNATE)); // already made
    EXPECT_TRUE(rgn.DeleteObject());
    EXPECT_TRUE(rgn.IsEmpty());
    EXPECT_FALSE(rgn.PtInRegion(5, 2));
}
