// A polygon region filled with its pixels kept gives the very pixels of PaintRgn, when they are
// found and when they are set again at another viewport origin; what the kept pixels cannot stand
// for is filled by the painter.
#include "GuiApp.h"
#include "PainterDC.h"
#include "RegionRaster.h"
#include "Rgn.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace regionrastertest {

struct Look {
    CBrush brush;
    COLORREF background;
};

// A closed outline of n points about (cx, cy), its radius jumping about, so that it crosses
// itself now and then; some points repeated, some a unit from the one before (on one pixel in
// the 0.1 mm mapping), as an outline of many short elements has them.
std::vector<CPoint> Outline(std::mt19937& random, int cx, int cy, int radius, int n)
{
    std::uniform_real_distribution<double> r(0.2, 1.0);
    std::vector<CPoint> points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n * (i % 7 == 3 ? 2.3 : 1.0);
        const double k = radius * r(random);
        points.push_back({cx + static_cast<int>(std::lround(k * std::cos(angle))),
                          cy + static_cast<int>(std::lround(k * std::sin(angle)))});
        if (i % 4 == 1)
            points.push_back(points.back());
        if (i % 5 == 2)
            points.push_back({points.back().x + 1, points.back().y});
    }
    return points;
}

// The two images painted side by side: by PaintRgn, and through the kept pixels.
struct Pair {
    CImageDC reference{160, 120};
    CImageDC kept{160, 120};
    void Prepare(const Look& look, int mapMode, CPoint viewport)
    {
        for (CImageDC* dc : {&reference, &kept}) {
            dc->SetMapMode(mapMode);
            dc->SetViewportOrg(viewport.x, viewport.y);
            dc->SetBkMode(OPAQUE);
            dc->SetBkColor(look.background);
        }
    }
    bool Same() const { return reference.GetImage() == kept.GetImage(); }
};

TEST(RegionRaster, KeptPixelsAreThePaintersAtEveryViewportOrigin)
{
    platformtest::EnsureGuiApp();
    std::mt19937 random(7);
    std::vector<Look> looks;
    for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch)
        looks.push_back({CBrush(hatch, RGB(200, 30 * hatch, 10)), RGB(0, 0, 40 * hatch)});
    looks.push_back({CBrush(RGB(10, 160, 90)), RGB(0, 0, 0)});
    // Viewport origins after the first: scrolls by odd and even amounts both ways.
    const CPoint moves[] = {{3, 0}, {0, -5}, {-8, 7}, {13, 11}, {-1, -1}};
    const size_t rastersBefore = CPainterDC::RegionRasters();
    size_t found = 0;
    for (int mapMode : {MM_TEXT, MM_LOMETRIC}) {
        for (int fillMode : {ALTERNATE, WINDING}) {
            for (const Look& look : looks) {
                // In 0.1 mm with y up a logical unit is about 0.38 pixels.
                const bool lometric = mapMode == MM_LOMETRIC;
                const std::vector<CPoint> points =
                    lometric ? Outline(random, 240, -170, 100, 23) : Outline(random, 70, 55, 36, 23);
                CRgn rgn;
                ASSERT_TRUE(CRgn::CanCreatePolygonRgn(points.data(), static_cast<int>(points.size()), fillMode));
                ASSERT_TRUE(rgn.CreatePolygonRgn(points.data(), static_cast<int>(points.size()), fillMode));
                Pair pair;
                CPoint viewport{0, 0};
                pair.Prepare(look, mapMode, viewport);
                CBrush brush = look.brush;
                pair.reference.SelectObject(&brush);
                pair.kept.SelectObject(&brush);
                CRegionRaster kept;
                pair.reference.PaintRgn(&rgn);
                pair.kept.PaintPolygonRegion(points.data(), static_cast<int>(points.size()), fillMode, &kept);
                SCOPED_TRACE(testing::Message() << "map " << mapMode << " fill " << fillMode << " brush "
                                                << look.brush.m_kind << "/" << look.brush.m_nHatch);
                ASSERT_TRUE(kept.known);
                ++found;
                EXPECT_TRUE(pair.Same());
                for (const CPoint move : moves) {
                    viewport = {viewport.x + move.x, viewport.y + move.y};
                    pair.Prepare(look, mapMode, viewport);
                    pair.reference.PaintRgn(&rgn);
                    EXPECT_TRUE(pair.kept.PaintKeptRegion(kept));
                    EXPECT_TRUE(pair.Same()) << "moved to " << viewport.x << "," << viewport.y;
                }
            }
        }
    }
    EXPECT_EQ(CPainterDC::RegionRasters() - rastersBefore, found) << "set again, never found again";
}

TEST(RegionRaster, WhatTheKeptPixelsCannotStandForIsFilledByThePainter)
{
    platformtest::EnsureGuiApp();
    std::mt19937 random(11);
    const std::vector<CPoint> points = Outline(random, 80, 60, 30, 17);
    const int n = static_cast<int>(points.size());
    CRgn rgn;
    ASSERT_TRUE(rgn.CreatePolygonRgn(points.data(), n, ALTERNATE));
    const Look look{CBrush(HS_CROSS, RGB(255, 0, 0)), RGB(0, 0, 0)};
    int right = 0;
    for (const CPoint& p : points)
        right = std::max(right, p.x);
    struct Case {
        const char* what;
        CPoint viewport;  // where the region is painted, by its kept pixels when known
        int rop;
        int bkMode;
        bool kept;        // whether its pixels are kept (and set again)
    } cases[] = {
        {"inside", {0, 0}, R2_COPYPEN, OPAQUE, true},
        {"over the left edge", {-60, 0}, R2_COPYPEN, OPAQUE, false},
        {"over the bottom edge", {0, 40}, R2_COPYPEN, OPAQUE, false},
        {"on the last column", {159 - right, 0}, R2_COPYPEN, OPAQUE, false},
        {"a column short of the last", {158 - right, 0}, R2_COPYPEN, OPAQUE, true},
        {"not-XOR", {0, 0}, R2_NOTXORPEN, OPAQUE, false},
        {"hatch on a transparent background", {0, 0}, R2_COPYPEN, TRANSPARENT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair;
        pair.Prepare(look, MM_TEXT, c.viewport);
        for (CImageDC* dc : {&pair.reference, &pair.kept}) {
            dc->SetROP2(c.rop);
            dc->SetBkMode(c.bkMode);
        }
        CBrush brush = look.brush;
        pair.reference.SelectObject(&brush);
        pair.kept.SelectObject(&brush);
        pair.reference.PaintRgn(&rgn);
        CRegionRaster kept;
        pair.kept.PaintPolygonRegion(points.data(), n, ALTERNATE, &kept);
        EXPECT_EQ(kept.known, c.kept);
        EXPECT_TRUE(pair.Same());
    }

    // Kept inside, then moved over an edge, or painted through another mapping: not set again.
    Pair pair;
    pair.Prepare(look, MM_TEXT, {0, 0});
    CBrush brush = look.brush;
    pair.kept.SelectObject(&brush);
    CRegionRaster kept;
    pair.kept.PaintPolygonRegion(points.data(), n, ALTERNATE, &kept);
    ASSERT_TRUE(kept.known);
    pair.kept.SetViewportOrg(0, 40);
    EXPECT_FALSE(pair.kept.PaintKeptRegion(kept));
    pair.kept.SetViewportOrg(0, 0);
    pair.kept.SetWindowOrg(1, 0);
    EXPECT_FALSE(pair.kept.PaintKeptRegion(kept));
    pair.kept.SetWindowOrg(0, 0);
    EXPECT_TRUE(pair.kept.PaintKeptRegion(kept));
}

TEST(RegionRaster, WhetherAPolygonRegionCanBeMadeIsKnownWithoutMakingIt)
{
    const int big = CRgn::kMaxCoord;
    const int rows = CRgn::kMaxRows;
    struct Case {
        std::vector<CPoint> points;
        int fillMode;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}}, ALTERNATE},
        {{{0, 0}, {10, 0}}, ALTERNATE},
        {{{0, 0}, {10, 0}, {10, 10}}, 7},
        {{{0, 0}, {big + 1, 0}, {0, 10}}, WINDING},
        {{{0, 0}, {big, 0}, {0, 10}}, WINDING},
        {{{0, 0}, {1, 0}, {1, rows + 1}}, WINDING},
        {{{0, 0}, {1000, 0}, {1000, rows}}, WINDING},
        {{{0, 0}, {5, 0}, {9, 0}}, ALTERNATE},
        // Zigzags of 15 and 16 teeth of the tallest height: the edges of the first cross just under
        // a million rows' worth, the second's just over.
        {{}, ALTERNATE},
        {{}, ALTERNATE},
    };
    for (int teeth : {15, 16}) {
        std::vector<CPoint>& zigzag = cases[teeth == 15 ? 8 : 9].points;
        for (int i = 0; i < teeth; ++i) {
            zigzag.push_back({4 * i, 0});
            zigzag.push_back({4 * i + 2, 32767});
        }
        zigzag.push_back({4 * teeth, 0});
        zigzag.push_back({4 * teeth, 32767 + 1});
        zigzag.push_back({0, 32767 + 1});
    }
    for (const Case& c : cases) {
        CRgn rgn;
        const int n = static_cast<int>(c.points.size());
        EXPECT_EQ(CRgn::CanCreatePolygonRgn(c.points.data(), n, c.fillMode), rgn.CreatePolygonRgn(c.points.data(), n, c.fillMode))
            << n << " points, the first " << (n ? c.points[0].x : 0);
    }
    EXPECT_FALSE(CRgn::CanCreatePolygonRgn(nullptr, 3, ALTERNATE));
}

} // namespace regionrastertest
