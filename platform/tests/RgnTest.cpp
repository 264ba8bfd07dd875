#include "Rgn.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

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

namespace {

// Whether the centre of pixel (x, y) lies inside the polygon, told independently of the region's
// scan: every edge crossing the centre's row is tested by the sign of an exact cross product, and
// only crossings strictly right of the centre count (a centre on an edge belongs to its right).
bool CentreInside(const std::vector<CPoint>& poly, int x, int y, int fillMode)
{
    const long long px = 2LL * x + 1, py = 2LL * y + 1;
    int winding = 0, count = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const CPoint& a = poly[i];
        const CPoint& b = poly[(i + 1) % poly.size()];
        const long long ay = 2LL * a.y, by = 2LL * b.y;
        if ((ay < py) == (by < py))
            continue;
        // Side of the centre against the edge, taken in the direction of increasing y.
        const long long ax = 2LL * a.x, bx = 2LL * b.x;
        long long cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        if (by < ay)
            cross = -cross;
        if (cross > 0) { // the crossing lies right of the centre
            ++count;
            winding += by > ay ? 1 : -1;
        }
    }
    return fillMode == WINDING ? winding != 0 : (count % 2) != 0;
}

} // namespace

TEST(Rgn, CentresOnASlantedEdgeBelongToItsRightSide)
{
    CPoint below[] = {{0, 0}, {10, 0}, {10, 10}}; // inside lies right of the diagonal
    CPoint above[] = {{0, 0}, {10, 10}, {0, 10}}; // inside lies left of it
    CRgn right, left;
    ASSERT_TRUE(right.CreatePolygonRgn(below, 3, WINDING));
    ASSERT_TRUE(left.CreatePolygonRgn(above, 3, WINDING));
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(right.PtInRegion(i, i)) << i;
        EXPECT_FALSE(left.PtInRegion(i, i)) << i;
    }
    EXPECT_FALSE(right.PtInRegion(2, 3));
    EXPECT_TRUE(left.PtInRegion(2, 3));
    EXPECT_EQ(right.GetRegionKind(), COMPLEXREGION);
}

TEST(Rgn, PolygonsCoverExactlyThePixelsWhoseCentresLieInside)
{
    // Random outlines, self-crossing ones among them, against the centre test pixel by pixel.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-12, 12);
    for (int round = 0; round < 60; ++round) {
        std::vector<CPoint> poly(3 + round % 6);
        for (CPoint& p : poly)
            p = {coord(rng), coord(rng)};
        for (int mode : {ALTERNATE, WINDING}) {
            CRgn rgn;
            ASSERT_TRUE(rgn.CreatePolygonRgn(poly.data(), static_cast<int>(poly.size()), mode));
            for (int y = -14; y <= 14; ++y)
                for (int x = -14; x <= 14; ++x)
                    ASSERT_EQ(rgn.PtInRegion(x, y), CentreInside(poly, x, y, mode))
                        << "round " << round << " mode " << mode << " at " << x << "," << y;
        }
    }
}

TEST(Rgn, EllipsesAreSymmetricAndKeepInsideTheirBox)
{
    CRgn disc;
    ASSERT_TRUE(disc.CreateEllipticRgn(10, 0, 0, 10)); // corners in any order
    EXPECT_TRUE(disc.PtInRegion(5, 5));
    EXPECT_TRUE(disc.PtInRegion(0, 5));
    EXPECT_TRUE(disc.PtInRegion(9, 4));
    EXPECT_FALSE(disc.PtInRegion(0, 0));
    EXPECT_FALSE(disc.PtInRegion(10, 5));
    for (int y = -1; y <= 10; ++y)
        for (int x = -1; x <= 10; ++x) {
            // The same pixels mirrored in both axes; nothing outside the box.
            EXPECT_EQ(disc.PtInRegion(x, y), disc.PtInRegion(9 - x, y));
            EXPECT_EQ(disc.PtInRegion(x, y), disc.PtInRegion(x, 9 - y));
            if (x < 0 || y < 0 || x > 9 || y > 9) {
                EXPECT_FALSE(disc.PtInRegion(x, y));
            }
        }
    EXPECT_EQ(disc.GetRegionKind(), COMPLEXREGION);

    CRgn flat;
    ASSERT_TRUE(flat.CreateEllipticRgn(0, 0, 0, 10));
    EXPECT_EQ(flat.GetRegionKind(), NULLREGION);
    CRgn dot;
    ASSERT_TRUE(dot.CreateEllipticRgn(3, 4, 4, 5));
    EXPECT_EQ(dot.GetRects(), (std::vector<CRect>{{3, 4, 4, 5}}));
}

TEST(Rgn, CombinationsAnswerTheKindOfWhatTheyLeave)
{
    CPoint s1[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    CPoint s2[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    CPoint far[] = {{50, 50}, {60, 50}, {60, 60}};
    CRgn a, b, c;
    ASSERT_TRUE(a.CreatePolygonRgn(s1, 4, WINDING));
    ASSERT_TRUE(b.CreatePolygonRgn(s2, 4, WINDING));
    ASSERT_TRUE(c.CreatePolygonRgn(far, 3, WINDING));

    CRgn r;
    EXPECT_EQ(r.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(r.GetRects(), (std::vector<CRect>{{5, 5, 10, 10}}));
    EXPECT_EQ(r.CombineRgn(&a, &c, RGN_AND), NULLREGION);
    EXPECT_EQ(r.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(r.GetRects(), (std::vector<CRect>{{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}));
    EXPECT_EQ(r.CombineRgn(&a, &b, RGN_DIFF), COMPLEXREGION);
    EXPECT_EQ(r.GetRects(), (std::vector<CRect>{{0, 0, 10, 5}, {0, 5, 5, 10}}));
    EXPECT_EQ(r.CombineRgn(&a, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(r.GetRects(), (std::vector<CRect>{{0, 0, 10, 10}}));
    // The destination may be a source; XOR of a region with itself leaves nothing.
    EXPECT_EQ(r.CombineRgn(&r, &a, RGN_XOR), NULLREGION);
    EXPECT_FALSE(r.PtInRegion(5, 5));

    // Every mode pixel by pixel against the sources, for a disc and a crossed outline.
    CPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    CRgn st, disc;
    ASSERT_TRUE(st.CreatePolygonRgn(star, 5, ALTERNATE));
    ASSERT_TRUE(disc.CreateEllipticRgn(20, 20, 80, 70));
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
        CRgn out;
        ASSERT_NE(out.CombineRgn(&st, &disc, mode), RGN_ERROR);
        for (int y = -2; y < 95; y += 3)
            for (int x = -2; x < 102; x += 3) {
                const bool p = st.PtInRegion(x, y), q = disc.PtInRegion(x, y);
                const bool want = mode == RGN_AND ? p && q : mode == RGN_OR ? p || q : mode == RGN_XOR ? p != q : p && !q;
                ASSERT_EQ(out.PtInRegion(x, y), want) << mode << " at " << x << "," << y;
            }
    }

    CRgn unmade;
    EXPECT_EQ(r.CombineRgn(&a, &unmade, RGN_AND), RGN_ERROR);
    EXPECT_EQ(r.CombineRgn(&a, &b, 9), RGN_ERROR);
}

TEST(Rgn, RefusesRegionsBeyondItsLimits)
{
    CPoint wide[] = {{0, 0}, {CRgn::kMaxCoord + 1, 0}, {0, 10}};
    CPoint tall[] = {{0, 0}, {1, 0}, {1, CRgn::kMaxRows + 1}};
    CRgn rgn;
    EXPECT_FALSE(rgn.CreatePolygonRgn(wide, 3, WINDING));
    EXPECT_FALSE(rgn.CreatePolygonRgn(tall, 3, WINDING));
    EXPECT_FALSE(rgn.CreateEllipticRgn(0, 0, 10, CRgn::kMaxRows + 1));
    EXPECT_TRUE(rgn.IsEmpty());
    EXPECT_EQ(rgn.GetRegionKind(), RGN_ERROR);

    // The tallest polygon allowed, every row with spans of its own, is made.
    CPoint tallest[] = {{0, 0}, {1000, 0}, {1000, CRgn::kMaxRows}};
    ASSERT_TRUE(rgn.CreatePolygonRgn(tallest, 3, WINDING));
    EXPECT_TRUE(rgn.PtInRegion(0, 0));
    EXPECT_FALSE(rgn.PtInRegion(0, 1000));
    EXPECT_TRUE(rgn.PtInRegion(999, 1000));
    EXPECT_FALSE(rgn.PtInRegion(999, CRgn::kMaxRows));
}
