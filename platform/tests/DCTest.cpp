#include "Bitmap.h"
#include "DC.h"
#include "MemoryDC.h"
#include "PainterDC.h"
#include "Rgn.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// QPainter on a QImage needs a GUI application object for its fonts and pixmap support.
QGuiApplication& GuiApp()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

} // namespace

TEST(RecordingDC, LogsCallsAndKeepsState)
{
    CRecordingDC dc;
    CPen pen(PS_DASH, 2, RGB(0, 255, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(2, 2);
    dc.LineTo(-2, -2);
    int saved = dc.SaveDC();
    dc.SetROP2(R2_NOTXORPEN);
    CPoint pts[] = {{0, 0}, {5, 5}};
    dc.Polyline(pts, 2);
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    dc.SelectObject(old);
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"Pen(1,2,#00ff00)", "MoveTo(2,2)", "LineTo(-2,-2)", "ROP2(10)",
                                                    "Polyline(0,0 5,5)", "Pen(0,0,#000000)"}));
    EXPECT_EQ(dc.GetCurrentPosition(), (CPoint{-2, -2}));
    EXPECT_FALSE(dc.RestoreDC(5));
}

TEST(ImageDC, DrawsIntoAnImageAndNotXorUndoesItself)
{
    GuiApp();
    CImageDC dc(40, 40);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.MoveTo(0, 10);
    dc.LineTo(39, 10);
    EXPECT_EQ(dc.GetPixel(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(255, 255, 255));

    // A rubber band drawn twice with not-XOR leaves the image as it was.
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.SetROP2(R2_NOTXORPEN);
    dc.MoveTo(20, 0);
    dc.LineTo(20, 39);
    EXPECT_NE(dc.GetPixel(20, 30), RGB(255, 255, 255));
    dc.MoveTo(20, 0);
    dc.LineTo(20, 39);
    EXPECT_EQ(dc.GetPixel(20, 30), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(20, 10), RGB(255, 0, 0));

    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    EXPECT_TRUE(dc.SavePng(SUITE_TEST_OUTPUT_DIR "/imagedc.png"));
    EXPECT_TRUE(std::filesystem::file_size(SUITE_TEST_OUTPUT_DIR "/imagedc.png") > 0);
}

// R2_BLACK and R2_WHITE set the pixels a pen draws to black and to white whatever its colour: a
// marker drawn in green with R2_COPYPEN goes with the same ellipse drawn with R2_BLACK, on lines
// and on curves alike.
TEST(ImageDC, BlackAndWhiteRasterOperationsIgnoreThePensColour)
{
    GuiApp();
    CImageDC dc(40, 40);
    CPen green(PS_SOLID, 2, RGB(0, 255, 0));
    CBrush hollow = CBrush::MakeHollow();
    dc.SelectObject(&green);
    dc.SelectObject(&hollow);
    dc.SetROP2(R2_COPYPEN);
    dc.Ellipse(18, 18, 22, 22);
    dc.MoveTo(0, 5);
    dc.LineTo(39, 5);
    auto count = [&dc](COLORREF c) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                n += dc.GetPixel(x, y) == c;
        return n;
    };
    const int lit = count(RGB(0, 255, 0));
    EXPECT_GT(lit, 40);
    dc.SetROP2(R2_BLACK);
    dc.Ellipse(18, 18, 22, 22);
    dc.MoveTo(0, 5);
    dc.LineTo(39, 5);
    EXPECT_EQ(count(RGB(0, 255, 0)), 0);
    EXPECT_EQ(count(RGB(0, 0, 0)), lit);
    dc.SetROP2(R2_WHITE);
    dc.Ellipse(18, 18, 22, 22);
    dc.MoveTo(0, 5);
    dc.LineTo(39, 5);
    EXPECT_EQ(count(RGB(255, 255, 255)), 40 * 40);
    dc.SelectObject(static_cast<CPen*>(nullptr));
    dc.SelectObject(static_cast<CBrush*>(nullptr));
}

// Saving the pixels under a rectangle into a bitmap and putting them back, as a label drawn over
// a picture does: the copy takes the pixels as they are, whatever raster operation the pens use.
TEST(ImageDC, BitBltSavesAndRestoresPixelsWhateverThePenRasterOperation)
{
    GuiApp();
    CImageDC screen(40, 30);
    screen.FillSolidRect(CRect(10, 5, 20, 15), RGB(255, 0, 0));
    screen.SetPixel(12, 7, RGB(0, 0, 255));
    screen.SetPixel(39, 29, RGB(0, 0, 255));
    CBitmap saved;
    ASSERT_TRUE(saved.CreateCompatibleBitmap(&screen, 10, 10));
    {
        CMemoryDC memory(saved);
        EXPECT_TRUE(memory.BitBlt(0, 0, 10, 10, &screen, 10, 5, SRCCOPY));
    }
    const QImage& kept = *saved.GetImage();
    EXPECT_EQ(kept.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(kept.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(kept.pixel(9, 9), qRgb(255, 0, 0));

    // Drawn over, then put back while the pens draw in not-XOR.
    screen.FillSolidRect(CRect(0, 0, 40, 30), RGB(0, 255, 0));
    screen.SetROP2(R2_NOTXORPEN);
    {
        CMemoryDC memory(saved);
        EXPECT_TRUE(screen.BitBlt(10, 5, 10, 10, &memory, 0, 0, SRCCOPY));
    }
    EXPECT_EQ(screen.GetPixel(12, 7), RGB(0, 0, 255));
    EXPECT_EQ(screen.GetPixel(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(screen.GetPixel(19, 14), RGB(255, 0, 0));
    EXPECT_EQ(screen.GetPixel(9, 5), RGB(0, 255, 0));
    EXPECT_EQ(screen.GetPixel(20, 14), RGB(0, 255, 0));
    EXPECT_EQ(screen.GetPixel(10, 15), RGB(0, 255, 0));
    // The pens still draw in not-XOR afterwards.
    EXPECT_EQ(screen.GetROP2(), R2_NOTXORPEN);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    screen.SelectObject(&white);
    screen.MoveTo(0, 20);
    screen.LineTo(30, 20);
    EXPECT_EQ(screen.GetPixel(5, 20), RGB(0, 255, 0));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    screen.SelectObject(&black);
    screen.MoveTo(0, 20);
    screen.LineTo(30, 20);
    EXPECT_EQ(screen.GetPixel(5, 20), RGB(255, 0, 255));

    // A rectangle reaching beyond the source copies the part inside, to its own place.
    CBitmap edge;
    ASSERT_TRUE(edge.CreateCompatibleBitmap(&screen, 10, 10));
    {
        CImageDC corner(40, 30);
        corner.SetPixel(39, 29, RGB(0, 0, 255));
        CMemoryDC memory(edge);
        EXPECT_TRUE(memory.BitBlt(0, 0, 10, 10, &corner, 35, 25, SRCCOPY));
    }
    EXPECT_EQ(edge.GetImage()->pixel(4, 4), qRgb(0, 0, 255));
    EXPECT_EQ(edge.GetImage()->pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(edge.GetImage()->pixel(5, 5), qRgb(255, 255, 255));

    // Refused: another raster operation, a source without pixels, an empty rectangle.
    CRecordingDC recording;
    CMemoryDC memory(saved);
    EXPECT_FALSE(memory.BitBlt(0, 0, 10, 10, &screen, 0, 0, 0x00EE0086));
    EXPECT_FALSE(memory.BitBlt(0, 0, 10, 10, &recording, 0, 0, SRCCOPY));
    EXPECT_FALSE(memory.BitBlt(0, 0, 0, 10, &screen, 0, 0, SRCCOPY));
    EXPECT_FALSE(recording.BitBlt(0, 0, 10, 10, &screen, 0, 0, SRCCOPY));
}

TEST(ImageDC, ArcsAndCurvesLieOnTheirShapeAndNotXorUndoesThem)
{
    GuiApp();
    CImageDC dc(100, 100);
    const COLORREF white = RGB(255, 255, 255);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    // The upper right quarter of the circle in the box (20, 20)-(80, 80) without its right and
    // bottom edges (about (49.5, 49.5), radius 29.5), counter-clockwise on the screen from the ray
    // through (90, 50) to the ray through (50, 10); a cubic from (10, 90) to (90, 90) bulging up
    // to y = 60 at its middle.
    auto drawBoth = [&] {
        dc.Arc(20, 20, 80, 80, 90, 50, 50, 10);
        const CPoint cubic[4] = {{10, 90}, {10, 50}, {90, 50}, {90, 90}};
        dc.PolyBezier(cubic, 4);
    };
    drawBoth();
    auto onCubic = [](int x, int y) {
        double best = 1e9;
        for (int k = 0; k <= 1000; ++k) {
            const double t = k / 1000.0, u = 1.0 - t;
            const double cx = u * u * u * 10 + 3 * u * u * t * 10 + 3 * u * t * t * 90 + t * t * t * 90;
            const double cy = u * u * u * 90 + 3 * u * u * t * 50 + 3 * u * t * t * 50 + t * t * t * 90;
            best = std::min(best, std::hypot(x - cx, y - cy));
        }
        return best;
    };
    int arcPixels = 0, curvePixels = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (dc.GetPixel(x, y) == white)
                continue;
            if (y < 52) {
                ++arcPixels;
                EXPECT_NEAR(std::hypot(x - 49.5, y - 49.5), 29.5, 1.0) << x << "," << y;
                EXPECT_TRUE(x >= 49 && y <= 51) << x << "," << y; // that quarter only
            } else {
                ++curvePixels;
                EXPECT_LT(onCubic(x, y), 1.0) << x << "," << y;
            }
        }
    // Unbroken: a quarter of a circle of radius 30 covers about 43 pixels, the cubic about 100.
    EXPECT_GE(arcPixels, 40);
    EXPECT_GE(curvePixels, 90);

    // Drawn twice with not-XOR, nothing is left: no pixel is set twice at the joints.
    CImageDC blank(100, 100);
    blank.SelectObject(&black);
    blank.SetROP2(R2_NOTXORPEN);
    blank.Arc(20, 20, 80, 80, 90, 50, 50, 10);
    const CPoint cubic[4] = {{10, 90}, {10, 50}, {90, 50}, {90, 90}};
    blank.PolyBezier(cubic, 4);
    blank.Arc(20, 20, 80, 80, 90, 50, 50, 10);
    blank.PolyBezier(cubic, 4);
    int left = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            left += blank.GetPixel(x, y) != white;
    EXPECT_EQ(left, 0);
    blank.SelectObject(static_cast<CPen*>(nullptr));
    dc.SelectObject(static_cast<CPen*>(nullptr));
}

TEST(ImageDC, ACurveOfSeveralSegmentsSetsThePixelsOfItsSegmentsDrawnOneByOne)
{
    GuiApp();
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    // Three segments, the last one a loop back over the first; drawn at once and segment by
    // segment, in copy mode and in not-XOR mode (where a pixel set twice would show).
    const CPoint curve[10] = {{5, 50}, {5, 5}, {60, 5}, {60, 50}, {60, 95}, {95, 95}, {95, 50},
                              {95, 5}, {10, 20}, {30, 70}};
    for (int rop : {R2_COPYPEN, R2_NOTXORPEN}) {
        CImageDC whole(100, 100), parts(100, 100);
        for (CImageDC* dc : {&whole, &parts}) {
            dc->SelectObject(&black);
            dc->SetROP2(rop);
        }
        whole.PolyBezier(curve, 10);
        for (int i = 0; i < 9; i += 3)
            parts.PolyBezier(curve + i, 4);
        int set = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                ASSERT_EQ(whole.GetPixel(x, y), parts.GetPixel(x, y)) << rop << ": " << x << "," << y;
                set += whole.GetPixel(x, y) != RGB(255, 255, 255);
            }
        EXPECT_GT(set, 200) << rop;
        whole.SelectObject(static_cast<CPen*>(nullptr));
        parts.SelectObject(static_cast<CPen*>(nullptr));
    }
}

// Curves of few and of many chords (a short arch, and a long loop that crosses itself) are set on
// their shape and unbroken.
TEST(ImageDC, ShortAndLongCurvesLieOnTheirShape)
{
    GuiApp();
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    const CPoint curves[2][4] = {{{40, 60}, {45, 50}, {55, 50}, {60, 60}}, {{5, 95}, {95, 5}, {5, 5}, {95, 95}}};
    for (const auto& c : curves) {
        CImageDC dc(100, 100);
        dc.SelectObject(&black);
        dc.PolyBezier(c, 4);
        auto at = [&](double t) {
            const double u = 1.0 - t;
            return std::pair{u * u * u * c[0].x + 3 * u * u * t * c[1].x + 3 * u * t * t * c[2].x + t * t * t * c[3].x,
                             u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y + t * t * t * c[3].y};
        };
        double length = 0.0;
        for (int k = 0; k < 1000; ++k) {
            const auto [x0, y0] = at(k / 1000.0);
            const auto [x1, y1] = at((k + 1) / 1000.0);
            length += std::hypot(x1 - x0, y1 - y0);
        }
        int set = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                if (dc.GetPixel(x, y) == RGB(255, 255, 255))
                    continue;
                ++set;
                double best = 1e9;
                for (int k = 0; k <= 2000; ++k) {
                    const auto [cx, cy] = at(k / 2000.0);
                    best = std::min(best, std::hypot(x - cx, y - cy));
                }
                EXPECT_LT(best, 1.0) << c[3].x << ": " << x << "," << y;
            }
        // Unbroken: a one-pixel line sets at least 0.7 pixels for each pixel of its length.
        EXPECT_GE(set, static_cast<int>(0.7 * length)) << c[3].x;
        dc.SelectObject(static_cast<CPen*>(nullptr));
    }
}

// Arcs and curves set exactly the pixels of the stored picture: circles and arcs of many sizes
// and spans (across the 0° ray too), curves from one pixel long to loops of many chords and of
// several segments. A pixel moved by one shows here, where the shape tests above allow a pixel.
// The picture drawn is written to the test output for a look when the two differ.
TEST(ImageDC, ArcsAndCurvesSetTheStoredPixels)
{
    GuiApp();
    CImageDC dc(240, 160);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    // Circles of growing size along the top, even and odd boxes.
    int x = 2;
    for (int size : {1, 2, 3, 4, 5, 7, 10, 13, 18, 25, 33, 44}) {
        dc.Arc(x, 2, x + size, 2 + size, x + size, 2, x + size, 2);
        x += size + 3;
    }
    // Arcs in a 40 × 40 box with several spans, counter-clockwise from the start ray to the end
    // ray (given about the box's centre): a quarter, three quarters, a half across 0°, a sliver,
    // nearly all, a steep short one.
    const int rays[][4] = {{40, 0, 0, -40}, {0, -40, 40, 0}, {-30, -30, 30, 30},
                           {40, 1, 40, -1}, {40, -1, 40, 1}, {5, -40, -5, -40}};
    int left = 2;
    for (const auto& r : rays) {
        const int cx = left + 20, cy = 70;
        dc.Arc(left, 50, left + 40, 90, cx + r[0], cy + r[1], cx + r[2], cy + r[3]);
        left += 40;
    }
    // Curves: a one-pixel and a two-pixel curve, a shallow arch, an S, a loop over itself with
    // more than 32 chords, and three segments in one call.
    const CPoint tiny[4] = {{5, 100}, {5, 100}, {6, 100}, {5, 100}};
    const CPoint small[4] = {{10, 100}, {11, 98}, {12, 98}, {13, 100}};
    const CPoint arch[4] = {{20, 120}, {30, 100}, {50, 100}, {60, 120}};
    const CPoint ess[4] = {{65, 150}, {120, 95}, {70, 160}, {110, 100}};
    const CPoint loop[4] = {{120, 155}, {235, 95}, {120, 95}, {235, 155}};
    const CPoint chain[10] = {{5, 155}, {5, 130}, {30, 130}, {30, 145}, {30, 158}, {50, 158},
                              {50, 140}, {50, 125}, {15, 150}, {60, 128}};
    dc.PolyBezier(tiny, 4);
    dc.PolyBezier(small, 4);
    dc.PolyBezier(arch, 4);
    dc.PolyBezier(ess, 4);
    dc.PolyBezier(loop, 4);
    dc.PolyBezier(chain, 10);
    dc.SelectObject(static_cast<CPen*>(nullptr));

    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    ASSERT_TRUE(dc.SavePng(SUITE_TEST_OUTPUT_DIR "/arcs-and-curves.png"));
    const QImage stored = QImage(SUITE_TEST_DATA_DIR "/arcs-and-curves.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(stored.size(), dc.GetImage().size()) << "stored picture missing";
    int differ = 0;
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x)
            differ += stored.pixel(x, y) != dc.GetImage().pixel(x, y);
    EXPECT_EQ(differ, 0) << "see " SUITE_TEST_OUTPUT_DIR "/arcs-and-curves.png";
}

TEST(DC, LoMetricConvertsByTheDeviceResolution)
{
    CRecordingDC dc;
    dc.SetResolution(127, 254); // half a pixel per logical unit across, one pixel down
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(100, 200);
    dc.SetWindowOrg(10, -10);

    // y grows upward in the logical space, downward on the device; halves round away from zero.
    struct Case {
        CPoint logical;
        CPoint device;
    } cases[] = {
        {{10, -10}, {100, 200}}, {{20, -10}, {105, 200}}, {{10, 10}, {100, 180}},
        {{15, -10}, {103, 200}}, {{5, -30}, {97, 220}},   {{-990, -1010}, {-400, 1200}},
    };
    for (const Case& c : cases) {
        CPoint p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(p, c.device) << c.logical.x << "," << c.logical.y;
    }
    CPoint back{-400, 1200};
    dc.DPtoLP(&back);
    EXPECT_EQ(back, (CPoint{-990, -1010}));

    // Sizes are lengths: no origin and no change of sign.
    CSize s{100, 100};
    dc.LPtoDP(&s);
    EXPECT_EQ(s, (CSize{50, 100}));
    dc.DPtoLP(&s);
    EXPECT_EQ(s, (CSize{100, 100}));

    // The pixel mode only shifts.
    dc.SetMapMode(MM_TEXT);
    CRect r{0, 0, 10, 20};
    dc.LPtoDP(&r);
    EXPECT_EQ(r, (CRect{90, 210, 100, 230}));
    EXPECT_EQ(dc.SetMapMode(7), 0);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST(DC, MulDivRoundsAndReportsFailure)
{
    EXPECT_EQ(MulDiv(10, 3, 4), 8);    // 7.5
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);  // -7.5
    EXPECT_EQ(MulDiv(7, 1, 3), 2);
    EXPECT_EQ(MulDiv(1 << 30, 1 << 30, 1 << 30), 1 << 30); // 64-bit intermediate
    EXPECT_EQ(MulDiv(5, 2, 0), -1);
    EXPECT_EQ(MulDiv(1 << 30, 8, 1), -1);
    EXPECT_EQ(MulDiv(6, 1, -4), -2); // -1.5
}

TEST(RecordingDC, LogsTheNewCallsAndSavesTheMappingState)
{
    CRecordingDC dc;
    int saved = dc.SaveDC();
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(3, 4);
    dc.SetWindowOrg(1, 2);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(RGB(1, 2, 3));
    EXPECT_TRUE(dc.Arc(0, 10, 10, 0, 10, 5, 0, 5));
    CPoint bez[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_TRUE(dc.PolyBezier(bez, 4));
    EXPECT_FALSE(dc.PolyBezier(bez, 3));
    EXPECT_TRUE(dc.RoundRect(0, 0, 10, 10, 2, 2));
    CRgn rgn;
    CPoint tri[] = {{0, 0}, {10, 0}, {10, 10}};
    ASSERT_TRUE(rgn.CreatePolygonRgn(tri, 3, WINDING));
    EXPECT_TRUE(dc.PaintRgn(&rgn));
    CRgn empty;
    EXPECT_FALSE(dc.PaintRgn(&empty));
    EXPECT_EQ(dc.m_calls,
              (std::vector<std::string>{"MapMode(2)", "ViewportOrg(3,4)", "WindowOrg(1,2)", "BkMode(1)", "BkColor(#010203)",
                                        "Arc(0,10,10,0,10,5,0,5)", "PolyBezier(0,0 1,1 2,2 3,3)",
                                        "RoundRect(0,0,10,10,2,2)", "PaintRgn(winding;0,0 10,0 10,10)"}));

    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetViewportOrg(), (CPoint{0, 0}));
    EXPECT_EQ(dc.GetWindowOrg(), (CPoint{0, 0}));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
}

TEST(RecordingDC, CurveCallsRefuseCoordinatesBeyondSixteenBits)
{
    CRecordingDC dc;
    EXPECT_TRUE(dc.Ellipse(-32768, -32768, 32767, 32767));
    EXPECT_FALSE(dc.Ellipse(-32769, 0, 10, 10));
    EXPECT_FALSE(dc.Arc(0, 0, 40000, 10, 0, 0, 1, 1));
    EXPECT_FALSE(dc.RoundRect(0, 0, 10, -40000, 2, 2));
    CPoint bez[] = {{0, 0}, {1, 1}, {2, 2}, {32768, 3}};
    EXPECT_FALSE(dc.PolyBezier(bez, 4));
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"Ellipse(-32768,-32768,32767,32767)"}));
}

TEST(ImageDC, DrawsInTenthsOfMillimetresWithYUp)
{
    GuiApp();
    CImageDC dc(60, 60);
    dc.SetResolution(254, 254); // one pixel per logical unit
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(10, 50);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.MoveTo(0, 0);
    dc.LineTo(0, 30); // upward from the origin
    EXPECT_EQ(dc.GetPixel(10, 35), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(10, 55), RGB(255, 255, 255));

    // An arc runs counter-clockwise on the screen: from the right (east) to the top (north) is
    // the upper right quarter only.
    auto redNear = [&dc](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dc.GetPixel(x + dx, y + dy) == RGB(255, 0, 0))
                    return true;
        return false;
    };
    dc.SetViewportOrg(30, 30);
    dc.Arc(-20, 20, 20, -20, 20, 0, 0, 20);
    EXPECT_TRUE(redNear(30 + 14, 30 - 14));
    EXPECT_FALSE(redNear(30 - 14, 30 - 14));
    EXPECT_FALSE(redNear(30 + 14, 30 + 14));
}

TEST(ImageDC, PaintsRegionsWithHatchBrushesOpaqueOrTransparent)
{
    GuiApp();
    CImageDC dc(40, 20);
    CPen none(PS_NULL, 0, 0);
    dc.SelectObject(&none);
    dc.SetBkColor(RGB(0, 0, 255));
    CBrush hatch(HS_HORIZONTAL, RGB(255, 0, 0));
    dc.SelectObject(&hatch);
    CRgn left, right;
    CPoint a[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    CPoint b[] = {{20, 0}, {40, 0}, {40, 20}, {20, 20}};
    ASSERT_TRUE(left.CreatePolygonRgn(a, 4, ALTERNATE));
    ASSERT_TRUE(right.CreatePolygonRgn(b, 4, ALTERNATE));
    dc.SetBkMode(OPAQUE);
    dc.PaintRgn(&left);
    dc.SetBkMode(TRANSPARENT);
    dc.PaintRgn(&right);

    // Every pixel of a column is either hatch red or, between the lines, the background blue
    // (opaque) or untouched white (transparent).
    int red = 0, blue = 0, white = 0;
    for (int y = 0; y < 20; ++y) {
        COLORREF l = dc.GetPixel(10, y);
        COLORREF r = dc.GetPixel(30, y);
        EXPECT_TRUE(l == RGB(255, 0, 0) || l == RGB(0, 0, 255)) << y;
        EXPECT_TRUE(r == RGB(255, 0, 0) || r == RGB(255, 255, 255)) << y;
        red += l == RGB(255, 0, 0);
        blue += l == RGB(0, 0, 255);
        white += r == RGB(255, 255, 255);
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
    EXPECT_GT(white, 0);
}

// The pixels of a curve found at one viewport origin, moved by whole pixels when the move says
// they may be, are the pixels found afresh at the other origin, exact halves included (small
// curves of whole-number points give many): for Bézier curves and arcs, in MM_TEXT and in the
// 0.1 mm mapping, moved toward and across zero.
TEST(ImageDC, CurvePixelsMovedWithTheOriginAreThePixelsFoundThere)
{
    GuiApp();
    uint32_t seed = 12345;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    const CPoint moves[] = {{1, 0}, {0, -1}, {7, -3}, {-40, 25}, {-13, -90}, {250, 1}};
    int moved = 0, refused = 0, tied = 0;
    for (int mapMode : {MM_TEXT, MM_LOMETRIC}) {
        CImageDC at(300, 300), there(300, 300);
        at.SetMapMode(mapMode);
        there.SetMapMode(mapMode);
        const int s = mapMode == MM_LOMETRIC ? -1 : 1;
        for (int i = 0; i < 300; ++i) {
            const int size = 2 + next(i % 3 == 0 ? 60 : 8);
            const CPoint o{next(200) + 5, s * (next(200) + 5)};
            CPoint bezier[4];
            for (CPoint& p : bezier)
                p = {o.x + next(size), o.y + s * next(size)};
            const CRect box{o.x, o.y, o.x + size + next(9), o.y + s * (size + next(9))};
            const CPoint start{o.x + next(size), o.y}, end{o.x, o.y + s * next(size)};
            for (const CPoint& d : moves) {
                at.SetViewportOrg(0, 0);
                there.SetViewportOrg(d.x, d.y);
                for (int curve = 0; curve < 2; ++curve) {
                    std::vector<CPoint> pixels, fresh;
                    CPixelsMove move;
                    if (curve == 0) {
                        ASSERT_TRUE(at.BezierPixels(bezier, 4, &pixels, &move));
                        ASSERT_TRUE(there.BezierPixels(bezier, 4, &fresh));
                    } else {
                        if (!at.ArcPixels(box, start, end, &pixels, &move))
                            continue;
                        ASSERT_TRUE(there.ArcPixels(box, start, end, &fresh));
                    }
                    tied += move.ties.empty() ? 0 : 1;
                    if (!move.Moves(d.x, d.y)) {
                        ++refused;
                        continue;
                    }
                    ++moved;
                    for (CPoint& p : pixels)
                        p = {p.x + d.x, p.y + d.y};
                    ASSERT_EQ(pixels, fresh) << "curve " << i << (curve ? " (arc)" : "") << " moved by " << d.x
                                             << ", " << d.y;
                }
            }
        }
    }
    // Curves with points half way between pixels were met, and nearly every curve moves.
    EXPECT_GT(tied, 20);
    EXPECT_GT(moved, 2 * refused);
}

// An arc's chord points are each the point of its angle as the maths library's sine and cosine
// place it, rounded halves away from zero: small and large arcs, whole circles, ellipses, in
// MM_TEXT and in the 0.1 mm mapping, with the points that lie half way between two pixels that
// small boxes of whole numbers give.
TEST(ImageDC, ArcPixelsAreTheLibrarysChordPoints)
{
    GuiApp();
    uint32_t seed = 4711;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    // The chord points as the sine and cosine of each angle give them.
    auto byLibrary = [](const CDC& dc, const CRect& box, CPoint start, CPoint end) {
        CPoint c[4] = {{box.left, box.top}, {box.right, box.bottom}, start, end};
        dc.LPtoDP(c, 4);
        const int l = std::min(c[0].x, c[1].x), r = std::max(c[0].x, c[1].x) - 1;
        const int t = std::min(c[0].y, c[1].y), b = std::max(c[0].y, c[1].y) - 1;
        const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
        auto angle = [&](CPoint p) {
            const double dx = rx > 0 ? (p.x - cx) / rx : p.x - cx, dy = ry > 0 ? (cy - p.y) / ry : cy - p.y;
            return std::atan2(dy, dx) * 180.0 / M_PI;
        };
        const double a0 = angle(c[2]);
        double span = angle(c[3]) - a0;
        while (span <= 0.0)
            span += 360.0;
        while (span > 360.0)
            span -= 360.0;
        const double radius = std::max(std::max(std::fabs(rx), std::fabs(ry)), 0.25);
        const double step = 2.0 * std::acos(std::max(1.0 - 0.25 / radius, -1.0)) * 180.0 / M_PI;
        const int n = std::clamp(static_cast<int>(std::ceil(span / std::max(step, 0.5))), 1, 2048);
        std::vector<CPoint> points;
        for (int i = 0; i <= n; ++i) {
            const double a = (a0 + span * i / n) * M_PI / 180.0;
            const CPoint p{static_cast<int>(std::lround(cx + rx * std::cos(a))),
                           static_cast<int>(std::lround(cy - ry * std::sin(a)))};
            if (points.empty() || !(p == points.back()))
                points.push_back(p);
        }
        return points;
    };
    int compared = 0;
    for (int mapMode : {MM_TEXT, MM_LOMETRIC}) {
        CImageDC dc(64, 64);
        dc.SetMapMode(mapMode);
        const int s = mapMode == MM_LOMETRIC ? -1 : 1;
        for (int i = 0; i < 400; ++i) {
            const int size = 1 + next(i % 4 == 0 ? 20000 : i % 4 == 1 ? 600 : 12);
            const CPoint o{next(400) - 200, s * (next(400) - 200)};
            const CRect box{o.x, o.y, o.x + size, o.y + s * (i % 5 == 0 ? size : 1 + next(size + 8))};
            const CPoint start{o.x + next(size + 1), o.y + s * next(size + 1)};
            // Every fourth a whole circle: the end on the start.
            const CPoint end = i % 4 == 3 ? start : CPoint{o.x + next(size + 1), o.y + s * next(size + 1)};
            std::vector<CPoint> pixels;
            if (!dc.ArcPixels(box, start, end, &pixels))
                continue;
            ASSERT_EQ(pixels, byLibrary(dc, box, start, end)) << "arc " << i << " in mapping " << mapMode;
            ++compared;
        }
    }
    EXPECT_GT(compared, 700);

    // Hard cases, with and without the ties a scroll needs: chord points exactly half way between
    // two pixels, whole circles, ends on the axes through the centre and on the centre itself,
    // centres about the limit of the shortcuts, a radius of many chords, an ellipse, corners in
    // either order.
    struct Arc {
        CRect box;
        CPoint start, end;
    };
    const Arc hard[] = {
        {{0, 0, 2, 2}, {1, 0}, {0, 1}},
        {{0, 0, 3, 3}, {3, 1}, {3, 1}},
        {{-3, -3, 4, 4}, {4, 0}, {4, 0}},
        {{-3, -3, 4, 4}, {0, -3}, {0, 4}},
        {{-3, -3, 4, 4}, {0, 0}, {1, 1}},
        {{99990, 5, 100011, 26}, {100011, 15}, {99990, 16}},
        {{99999, 0, 100003, 4}, {100003, 2}, {99999, 1}},
        {{-30000, -30000, 30001, 30001}, {30001, 1}, {-30000, -1}},
        {{0, 0, 9, 5}, {9, 2}, {0, 2}},
        {{5, 5, 0, 0}, {0, 2}, {5, 3}},
    };
    CImageDC dc(64, 64);
    for (size_t c = 0; c < std::size(hard); ++c) {
        const Arc& a = hard[c];
        std::vector<CPoint> pixels, tied;
        CPixelsMove move;
        ASSERT_TRUE(dc.ArcPixels(a.box, a.start, a.end, &pixels)) << "arc " << c;
        ASSERT_TRUE(dc.ArcPixels(a.box, a.start, a.end, &tied, &move)) << "arc " << c;
        const std::vector<CPoint> expected = byLibrary(dc, a.box, a.start, a.end);
        EXPECT_EQ(pixels, expected) << "arc " << c;
        EXPECT_EQ(tied, expected) << "arc " << c << " with its ties";
    }
}

// A Bézier curve's pixels are the points of its formula, (1 - t)³ P0 + 3 (1 - t)² t P1 + 3 (1 - t) t² P2 +
// t³ P3 at t = k / n for the n pieces that keep its chords within a quarter pixel, each rounded
// halves away from zero: curves whose points lie exactly half way between two pixels, points far
// out and across zero, legs along the axes whose count of pieces is a whole root, single-pixel
// and straight curves, a curve of many pieces and one of several segments; with and without the
// ties a scroll needs, which change no pixel.
TEST(ImageDC, BezierPixelsAreTheFormulasPoints)
{
    GuiApp();
    auto byFormula = [](const std::vector<CPoint>& d) {
        std::vector<CPoint> points{d[0]};
        auto add = [&](double x, double y) {
            const CPoint p{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
            if (!(p == points.back()))
                points.push_back(p);
        };
        if (std::all_of(d.begin(), d.end(), [&](const CPoint& p) { return p == d[0]; }))
            return points;
        for (size_t i = 1; i + 2 < d.size(); i += 3) {
            const CPoint* s = d.data() + i - 1;
            double length = 0.0;
            for (int j = 0; j < 3; ++j)
                length += std::hypot(static_cast<double>(s[j + 1].x) - s[j].x, static_cast<double>(s[j + 1].y) - s[j].y);
            const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(3.0 * length))), 1, 1024);
            for (int k = 1; k <= n; ++k) {
                const double t = static_cast<double>(k) / n, u = 1.0 - t;
                const double w[4] = {u * u * u, 3.0 * u * u * t, 3.0 * u * t * t, t * t * t};
                double x = 0.0, y = 0.0;
                for (int j = 0; j < 4; ++j) {
                    x += w[j] * s[j].x;
                    y += w[j] * s[j].y;
                }
                add(x, y);
            }
        }
        return points;
    };
    const std::vector<std::vector<CPoint>> curves = {
        {{0, 0}, {0, 0}, {1, 0}, {1, 0}},                 // two pieces, the middle at (0.5, 0)
        {{4, -7}, {4, -7}, {4, -6}, {4, -6}},             // the middle at (4, -6.5)
        {{-3, -1}, {-3, -1}, {-2, -1}, {-2, -1}},         // at (-2.5, -1)
        {{5, 5}, {6, 7}, {8, 7}, {9, 5}},                 // five pieces
        {{-1, 2}, {0, -1}, {2, 3}, {1, 0}},               // across zero on both axes
        {{0, 0}, {4, 0}, {8, 0}, {12, 0}},                // sqrt(3 × 12) = 6 pieces exactly
        {{0, 0}, {0, 9}, {0, 18}, {0, 27}},               // 9 pieces exactly
        {{7, 7}, {7, 7}, {7, 7}, {7, 7}},                 // one pixel
        {{3, 3}, {3, 3}, {9, 9}, {9, 9}},                 // straight, ends doubled
        {{0, 0}, {0, 0}, {0, 0}, {12, 5}},                // one leg
        {{524280, -524280}, {524290, -524270}, {524300, -524290}, {524310, -524283}}, // about 2^19
        {{-600001, 700003}, {-599990, 700020}, {-599970, 699990}, {-599960, 700001}},
        {{0, 0}, {30000, 5000}, {-20000, 30000}, {12000, 12000}},                     // over 256 pieces
        {{10, 10}, {20, 40}, {50, 40}, {60, 10}, {70, -20}, {100, -20}, {110, 10}}, // two segments
        {{0, 0}, {2, 6}, {4, -6}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {8, 2}, {10, 2}, {12, 0}},
    };
    CImageDC dc(8, 8);
    for (size_t c = 0; c < curves.size(); ++c) {
        const std::vector<CPoint>& d = curves[c];
        std::vector<CPoint> pixels, tied;
        CPixelsMove move;
        ASSERT_TRUE(dc.BezierDevicePixels(d.data(), static_cast<int>(d.size()), &pixels));
        ASSERT_TRUE(dc.BezierDevicePixels(d.data(), static_cast<int>(d.size()), &tied, &move));
        const std::vector<CPoint> expected = byFormula(d);
        EXPECT_EQ(pixels, expected) << "curve " << c;
        EXPECT_EQ(tied, expected) << "curve " << c << " with its ties";
        // The points half way between two pixels are ties of the move.
        if (c < 3) {
            EXPECT_FALSE(move.ties.empty()) << "curve " << c;
        }
    }
}

// A filled box with a one-pixel pen, set straight into the image, is what the painter draws (as
// it does through a clip box, which the image cannot take pixel by pixel): boxes of every small
// size and both orders of their corners, whole and reaching off the image, in MM_TEXT and in the
// 0.1 mm mapping.
TEST(ImageDC, AFilledBoxIsWhatThePainterDraws)
{
    GuiApp();
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    int boxes = 0;
    for (int mapMode : {MM_TEXT, MM_LOMETRIC}) {
        const int s = mapMode == MM_LOMETRIC ? -1 : 1;
        const int unit = mapMode == MM_LOMETRIC ? 3 : 1; // about a pixel
        for (int w = 0; w <= 6; ++w) {
            for (int h = 0; h <= 6; ++h) {
                for (const CPoint o : {CPoint{4, 5}, CPoint{-2, 3}, CPoint{9, 12}}) {
                    CImageDC direct(16, 16), painted(16, 16);
                    for (CImageDC* dc : {&direct, &painted}) {
                        dc->SetMapMode(mapMode);
                        dc->SelectObject(&red);
                        dc->SelectObject(&blue);
                    }
                    painted.IntersectClipRect({-100, -100 * s, 100, 100 * s});
                    const CRect box{o.x * unit, s * o.y * unit, (o.x + w) * unit, s * (o.y + h) * unit};
                    // Both orders of the corners.
                    for (CImageDC* dc : {&direct, &painted}) {
                        dc->Rectangle(box.left, box.top, box.right, box.bottom);
                        dc->Rectangle(box.right + 2 * unit, box.bottom, box.left + 2 * unit, box.top);
                    }
                    ASSERT_EQ(direct.GetImage(), painted.GetImage())
                        << "mapping " << mapMode << ", " << w << " x " << h << " at " << o.x << ", " << o.y;
                    ++boxes;
                }
            }
        }
    }
    EXPECT_EQ(boxes, 2 * 7 * 7 * 3);
}

// The pixels that Arc and PolyBezier find can be kept and set again with DrawPixels: the same
// picture as the curve call, in MM_TEXT and in the 0.1 mm mapping, with copying and not-XOR
// pens; a pen that the image cannot take pixel by pixel (dashed) takes none.
TEST(ImageDC, KeptCurvePixelsDrawWhatTheCurveCallsDraw)
{
    GuiApp();
    struct Case {
        const char* name;
        int mapMode;
        int rop;
    };
    const Case cases[] = {{"text, copy", MM_TEXT, R2_COPYPEN},
                          {"metric, copy", MM_LOMETRIC, R2_COPYPEN},
                          {"text, not-xor", MM_TEXT, R2_NOTXORPEN}};
    for (const Case& c : cases) {
        const bool metric = c.mapMode == MM_LOMETRIC;
        const int s = metric ? -1 : 1; // y up in the metric mapping
        const CPoint bezier[7] = {{10, s * 10},  {60, s * 5},   {20, s * 90},  {120, s * 80},
                                  {150, s * 70}, {170, s * 20}, {180, s * 150}};
        const CRect box{30, s * 30, 170, s * 120};
        const CPoint start{170, s * 75}, end{100, s * 30};
        CImageDC byCall(200, 200), byPixels(200, 200);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
        for (CImageDC* dc : {&byCall, &byPixels}) {
            dc->SetMapMode(c.mapMode);
            dc->SetROP2(c.rop);
            dc->SelectObject(&pen);
        }
        ASSERT_TRUE(byCall.PolyBezier(bezier, 7)) << c.name;
        ASSERT_TRUE(byCall.Arc(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y)) << c.name;
        std::vector<CPoint> pixels;
        ASSERT_TRUE(byPixels.CanDrawPixels()) << c.name;
        ASSERT_TRUE(byPixels.BezierPixels(bezier, 7, &pixels)) << c.name;
        EXPECT_GT(pixels.size(), 10u) << c.name;
        ASSERT_TRUE(byPixels.DrawPixels(pixels.data(), static_cast<int>(pixels.size()))) << c.name;
        ASSERT_TRUE(byPixels.ArcPixels(box, start, end, &pixels)) << c.name;
        ASSERT_TRUE(byPixels.DrawPixels(pixels.data(), static_cast<int>(pixels.size()))) << c.name;
        EXPECT_EQ(byCall.GetImage(), byPixels.GetImage()) << c.name;
        // Consecutive pixels differ.
        for (size_t i = 1; i < pixels.size(); ++i)
            EXPECT_FALSE(pixels[i] == pixels[i - 1]) << c.name << " at " << i;
    }

    // A curve on one pixel is that pixel; DrawPixels sets a single pixel itself.
    CImageDC dc(20, 20);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    const CPoint dot[4] = {{5, 7}, {5, 7}, {5, 7}, {5, 7}};
    std::vector<CPoint> pixels;
    ASSERT_TRUE(dc.BezierPixels(dot, 4, &pixels));
    EXPECT_EQ(pixels, (std::vector<CPoint>{{5, 7}}));
    ASSERT_TRUE(dc.DrawPixels(pixels.data(), 1));
    EXPECT_EQ(dc.GetPixel(5, 7), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(4, 7), RGB(255, 255, 255));

    // Steps to neighbouring pixels, a longer segment, a repeated point, and steps that leave the
    // image and come back at its edges: DrawPixels sets what LineTo sets segment by segment,
    // under copying and not-XOR pens (the not-XOR pen shows a pixel set twice).
    const CPoint steps[] = {{0, 1},   {0, 0},   {1, -1},  {2, 0},   {2, 0},  {3, 1},   {9, 4},   {18, 3},
                            {19, 4},  {20, 5},  {19, 6},  {19, 7},  {18, 8}, {17, 19}, {16, 20}, {15, 19},
                            {-1, 18}, {0, 17},  {1, 18},  {2, 17}};
    const int stepCount = static_cast<int>(std::size(steps));
    for (int rop : {R2_COPYPEN, R2_NOTXORPEN}) {
        CImageDC byPixels(20, 20), bySegments(20, 20);
        for (CImageDC* image : {&byPixels, &bySegments}) {
            image->SetROP2(rop);
            image->SelectObject(&red);
        }
        ASSERT_TRUE(byPixels.DrawPixels(steps, stepCount)) << rop;
        for (int i = 1; i < stepCount; ++i) {
            bySegments.MoveTo(steps[i - 1]);
            bySegments.LineTo(steps[i]);
        }
        EXPECT_EQ(byPixels.GetImage(), bySegments.GetImage()) << rop;
        EXPECT_EQ(byPixels.GetPixel(0, 1), RGB(255, 0, 0)) << rop;   // a step's first pixel
        EXPECT_EQ(byPixels.GetPixel(2, 17), RGB(255, 255, 255)) << rop; // the last pixel left out
    }

    // A dashed pen goes through the painter: no pixels are set.
    CPen dashed(PS_DASH, 1, RGB(0, 0, 255));
    dc.SelectObject(&dashed);
    EXPECT_FALSE(dc.CanDrawPixels());
    const CPoint line[2] = {{0, 0}, {10, 0}};
    EXPECT_FALSE(dc.DrawPixels(line, 2));
    dc.SelectObject(&red);
}

// Pixels recorded while they are set straight into the image (by DrawPixels, and by segments,
// arcs and curves with a solid one-pixel pen) are set again by DrawRecordedPixels in the same
// order, each run of polylines set in one pen with its pen and raster operation: the same picture on an image that
// started the same, however the polylines overlap or leave the image. Anything drawn through the
// painter while recording leaves the recording unusable; an image of another size takes none.
TEST(ImageDC, RecordedPixelsSetThePixelsTheyWereRecordedFrom)
{
    GuiApp();
    const CPoint zigzag[] = {{-3, 2}, {4, 9}, {12, 1}, {25, 14}, {12, 14}};
    const CPoint across[] = {{0, 5}, {19, 5}, {19, 6}};
    const CPoint dot[] = {{7, 7}};
    CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 1, RGB(0, 0, 255));
    auto draw = [&](CImageDC& dc) {
        dc.SelectObject(&red);
        EXPECT_TRUE(dc.DrawPixels(zigzag, static_cast<int>(std::size(zigzag))));
        dc.SelectObject(&blue);
        EXPECT_TRUE(dc.DrawPixels(across, static_cast<int>(std::size(across))));
        EXPECT_TRUE(dc.DrawPixels(dot, 1));
        dc.MoveTo(-4, 12);
        dc.LineTo(15, 3);
        dc.SelectObject(&red);
        dc.Arc(2, 2, 14, 14, 14, 8, 2, 8);
        const CPoint curve[4] = {{1, 15}, {6, 0}, {12, 20}, {19, 2}};
        dc.PolyBezier(curve, 4);
    };
    for (int rop : {R2_COPYPEN, R2_NOTXORPEN, R2_XORPEN}) {
        CImageDC recorded(20, 16), replayed(20, 16);
        for (CImageDC* dc : {&recorded, &replayed}) {
            dc->FillSolidRect({0, 0, 20, 8}, RGB(0, 128, 0)); // not a plain background
            dc->SetROP2(rop);
        }
        std::vector<uint32_t> runs, pixels;
        recorded.BeginPixelRecord(&runs, &pixels);
        draw(recorded);
        int image[3] = {};
        ASSERT_TRUE(recorded.EndPixelRecord(image)) << rop;
        EXPECT_EQ(image[0], 20);
        EXPECT_EQ(image[1], 16);
        EXPECT_EQ(image[2], 20); // 32-bit pixels, rows of 80 bytes
        // One run for each change of pen: the red zigzag; the blue polyline, dot and segment; the
        // red arc and curve. The dot is the single pixel (7, 7) after the 19 + 1 of across.
        ASSERT_EQ(runs.size(), 3u * 3u) << rop;
        EXPECT_EQ(runs[0], 0xFFFF0000u);
        EXPECT_EQ(runs[1], static_cast<uint32_t>(rop));
        EXPECT_EQ(runs[3], 0xFF0000FFu);
        EXPECT_EQ(runs[4], static_cast<uint32_t>(rop));
        EXPECT_EQ(runs[6], 0xFFFF0000u);
        EXPECT_EQ(pixels[runs[2] + 20], 7u * 20u + 7u);
        size_t counted = 0;
        for (size_t r = 2; r < runs.size(); r += 3)
            counted += runs[r];
        EXPECT_EQ(counted, pixels.size());

        ASSERT_TRUE(replayed.DrawRecordedPixels(runs, pixels, image)) << rop;
        EXPECT_EQ(replayed.GetImage(), recorded.GetImage()) << rop;
        // Set twice under an XOR raster operation the picture is the green band again.
        if (rop != R2_COPYPEN) {
            ASSERT_TRUE(replayed.DrawRecordedPixels(runs, pixels, image)) << rop;
            CImageDC band(20, 16);
            band.FillSolidRect({0, 0, 20, 8}, RGB(0, 128, 0));
            EXPECT_EQ(replayed.GetImage(), band.GetImage()) << rop;
        }

        CImageDC other(21, 16);
        EXPECT_FALSE(other.DrawRecordedPixels(runs, pixels, image));
        EXPECT_EQ(other.GetPixel(7, 7), RGB(255, 255, 255));
    }

    // Each of these drawn between the polylines leaves the recording unusable.
    struct Other {
        const char* name;
        std::function<void(CImageDC&)> draw;
    };
    static CPen dashed(PS_DASH, 1, RGB(0, 0, 255));
    const Other others[] = {
        {"dashed line",
         [](CImageDC& dc) {
             dc.SelectObject(&dashed);
             dc.MoveTo(1, 1);
             dc.LineTo(15, 1);
         }},
        {"dashed arc",
         [](CImageDC& dc) {
             dc.SelectObject(&dashed);
             dc.Arc(1, 1, 9, 9, 9, 5, 1, 5);
         }},
        {"dashed curve",
         [](CImageDC& dc) {
             const CPoint b[4] = {{1, 1}, {4, 9}, {8, 0}, {12, 6}};
             dc.SelectObject(&dashed);
             dc.PolyBezier(b, 4);
         }},
        {"rectangle", [](CImageDC& dc) { dc.Rectangle(1, 1, 5, 5); }},
        {"ellipse", [](CImageDC& dc) { dc.Ellipse(1, 1, 9, 9); }},
        {"pixel", [](CImageDC& dc) { dc.SetPixel(3, 3, RGB(1, 2, 3)); }},
        {"text", [](CImageDC& dc) { dc.TextOut(2, 2, "A"); }},
        {"filled box", [](CImageDC& dc) { dc.FillSolidRect({1, 1, 4, 4}, RGB(1, 2, 3)); }},
        {"raster operation", [](CImageDC& dc) { dc.SetROP2(R2_COPYPEN); }},
        {"painter", [](CImageDC& dc) { dc.GetPainter(); }},
    };
    for (const Other& other : others) {
        CImageDC dc(20, 16);
        std::vector<uint32_t> runs, pixels;
        dc.BeginPixelRecord(&runs, &pixels);
        dc.SelectObject(&red);
        EXPECT_TRUE(dc.DrawPixels(zigzag, static_cast<int>(std::size(zigzag))));
        other.draw(dc);
        dc.SelectObject(&red);
        int image[3] = {};
        EXPECT_FALSE(dc.EndPixelRecord(image)) << other.name;
        // Recording has ended: what follows is not added.
        const size_t kept = pixels.size();
        EXPECT_TRUE(dc.DrawPixels(across, static_cast<int>(std::size(across))));
        EXPECT_EQ(pixels.size(), kept) << other.name;
    }
}
