// Cohen-Sutherland clipping against the 16-bit window.
#include "drawview/ClipRect.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ClipRect, OutcodesAndContainmentCountEdgesAsTheWindowSystemDoes)
{
    const CClipRect w = CClipRect::Window16();
    struct Case {
        CPoint p;
        int outcode;
        bool contained;
    } cases[] = {
        {{0, 0}, 0, true},
        {{32766, 0}, 2, false},       // on the right edge: outside it
        {{-32766, 0}, 1, true},       // on the left edge: outside it, but contained
        {{0, 32766}, 4, true},        // top edge: contained
        {{0, -32766}, 8, false},      // bottom edge: not contained
        {{40000, 40000}, 6, false},   // beyond right and top
        {{-40000, -40000}, 9, false}, // beyond left and bottom
        {{32765, -32765}, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.GetOutcode(c.p), c.outcode) << c.p.x << "," << c.p.y;
        EXPECT_EQ(w.ContainsPoint(c.p), c.contained) << c.p.x << "," << c.p.y;
    }

    CClipRect r;
    EXPECT_EQ(r.GetOutcode({0, 0}), 2 | 4); // all zero: everything is on or beyond an edge
    r.SetRect({-10, 20, 30, -40});          // left, top, right, bottom
    EXPECT_EQ(r.m_nLeft, -10);
    EXPECT_EQ(r.m_nTop, 20);
    EXPECT_EQ(r.m_nRight, 30);
    EXPECT_EQ(r.m_nBottom, -40);
}

TEST(ClipRect, ClipSegmentKeepsThePartInsideTheWindow)
{
    const CClipRect w = CClipRect::Window16();
    struct Case {
        CPoint a, b;
        bool visible;
        CPoint ca, cb; // the clipped ends when visible
    } cases[] = {
        {{0, 0}, {100, 100}, true, {0, 0}, {100, 100}},
        {{-40000, 0}, {40000, 0}, true, {-32766, 0}, {32766, 0}},
        {{40000, 10}, {50000, 20}, false, {}, {}},
        {{40000, 40000}, {40000, -40000}, false, {}, {}},  // both beyond the right edge
        {{-32766, 5}, {-32766, 10}, false, {}, {}},        // on the left edge
        {{0, 0}, {0, 100000}, true, {0, 0}, {0, 32766}},   // leaves through the top
        {{1000, 1000}, {-65532, -130064}, true, {1000, 1000}, {-16141, -32766}}, // rounded MulDiv
        {{-40000, 30000}, {-30000, 40000}, false, {}, {}}, // passes outside the top-left corner
        {{-40000, 0}, {0, 40000}, true, {-32766, 7234}, {-7234, 32766}}, // cuts the corner off
        // Far beyond the 16-bit range (truncated coordinates of a huge zoom): no overflow.
        {{INT_MIN, 0}, {INT_MAX, 0}, true, {-32766, 0}, {32766, 0}},
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, true, {-32766, -32766}, {32766, 32766}},
    };
    for (const Case& c : cases) {
        CPoint a = c.a, b = c.b;
        EXPECT_EQ(w.ClipSegment(&a, &b), c.visible) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        if (c.visible) {
            EXPECT_EQ(a, c.ca) << c.a.x << "," << c.a.y;
            EXPECT_EQ(b, c.cb) << c.b.x << "," << c.b.y;
        }
    }
}

TEST(ClipRect, CutAtEdgeMovesTheOutsideEndOntoTheEdgeLine)
{
    const CClipRect w(100, -100, 50, -50);
    CPoint out;
    w.CutAtEdge(&out, {0, 0}, {200, 40}, CClipRect::EdgeRight);
    EXPECT_EQ(out, (CPoint{100, 20}));
    w.CutAtEdge(&out, {0, 0}, {-300, 30}, CClipRect::EdgeLeft);
    EXPECT_EQ(out, (CPoint{-100, 10}));
    w.CutAtEdge(&out, {10, 0}, {13, 100}, CClipRect::EdgeTop);
    EXPECT_EQ(out, (CPoint{12, 50})); // 1.5 rounds away from zero
    w.CutAtEdge(&out, {0, 0}, {-5, -100}, CClipRect::EdgeBottom);
    EXPECT_EQ(out, (CPoint{-3, -50}));
}
