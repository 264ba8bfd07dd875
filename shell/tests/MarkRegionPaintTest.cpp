// Mark regions through the entity painter and on an image: the hatch styles the right way round.
#include "drawview/DrawView.h"

#include "PainterDC.h"
#include "ShellTestSupport.h"
#include "SysColor.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawLine.h"
#include "store/PatternData.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

CDrawMarkRegion Square(float x0, float y0, float size, int hatch, COLORREF colour)
{
    CDrawMarkRegion region;
    region.AddPoint(x0, y0);
    region.AddPoint(x0 + size, y0);
    region.AddPoint(x0 + size, y0 + size);
    region.AddPoint(x0, y0 + size);
    region.SetHatch(hatch, colour);
    return region;
}

using shelltest::CQtApp;

class MarkRegionPaintTest : public ::testing::Test {
protected:
    MarkRegionPaintTest()
    {
        // Model millimetres are logical units: scale 1, no origin, no offset.
        m_view.Scale = 1.0f;
        m_view.Origin = {0, 0};
        m_view.LargeExtentOffset = {0, 0};
    }

    CQtApp m_app;
    CDrawView m_view;
};

} // namespace

TEST_F(MarkRegionPaintTest, ThePainterHatchesTheRegionRedWhenSelected)
{
    CDrawMarkRegion region = Square(0, 0, 100, HS_CROSS, RGB(0, 0, 255));
    CRecordingDC dc;
    dc.SetROP2(R2_COPYPEN);
    dc.m_calls.clear();
    m_view.DrawObject(&region, &dc, CDrawView::PaintNormal);
    const std::vector<std::string> calls = shelltest::DrawingCalls(dc.m_calls);
    // The gaps take the view's background on the screen (black here, not the device context's
    // white), the device context's own on a printer; either way its colour is left as it was.
    const std::string fill = "PaintRgn(alternate;0,0 100,0 100,100 0,100)";
    EXPECT_EQ(calls, (std::vector<std::string>{"BkColor(#000000)", fill, "BkColor(#ffffff)"}));
    const auto brush = std::find(dc.m_calls.begin(), dc.m_calls.end(), "Brush(hatch4,#0000ff)");
    EXPECT_NE(brush, dc.m_calls.end());
    CRecordingDC printer;
    printer.SetPrinting(true);
    m_view.DrawObject(&region, &printer, CDrawView::PaintNormal);
    EXPECT_EQ(shelltest::DrawingCalls(printer.m_calls), std::vector<std::string>{fill});

    region.Select(true);
    dc.m_calls.clear();
    m_view.DrawObject(&region, &dc, CDrawView::PaintNormal);
    EXPECT_NE(std::find(dc.m_calls.begin(), dc.m_calls.end(), "Brush(hatch4,#ff0000)"), dc.m_calls.end());

    // Hidden regions, and other entities handed to the region fill, paint nothing.
    region.m_dwState |= DOS_HIDDEN;
    dc.m_calls.clear();
    m_view.DrawObject(&region, &dc, CDrawView::PaintNormal);
    CDrawLine line(0, 0, 10, 10);
    m_view.DrawFilledRegion(&dc, &line);
    EXPECT_TRUE(dc.m_calls.empty());
}

// Each style on an image, through the region's own drawing: the hatch lines run as the window
// system draws them (forward diagonal down from the left, backward diagonal up from the left).
TEST_F(MarkRegionPaintTest, EveryHatchStyleRunsTheRightWay)
{
    const int cell = 120;
    CImageDC dc(6 * cell, cell);
    CBrush white(RGB(255, 255, 255));
    CPen none(PS_NULL, 0, 0);
    dc.SelectObject(&white);
    dc.SelectObject(&none);
    dc.Rectangle(0, 0, 6 * cell, cell);

    const COLORREF ink = RGB(0, 0, 160);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    const FloatPoint origin{0.0f, 0.0f};
    for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
        CDrawMarkRegion region;
        const float x0 = static_cast<float>(style * cell + 10);
        region.AddPoint(x0, 10);
        region.AddPoint(x0 + 100, 10);
        region.AddPoint(x0 + 100, 110);
        region.AddPoint(x0 + 50, 60);
        region.AddPoint(x0, 110);
        region.SetHatch(style, ink);
        EXPECT_EQ(region.Draw(nullptr, &dc, 1.0f, &origin, 0, -1.0f, "", ""), 1.0f);
    }
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    ASSERT_TRUE(dc.SavePng(SUITE_TEST_OUTPUT_DIR "/markregion-hatches.png"));

    // In a patch inside each region: which neighbours of an ink pixel carry ink too.
    for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
        const int left = style * cell + 30, top = 20;
        int right = 0, down = 0, downRight = 0, upRight = 0, inked = 0, gaps = 0;
        for (int y = top; y < top + 24; ++y) {
            for (int x = left; x < left + 24; ++x) {
                if (dc.GetPixel(x, y) != ink) {
                    gaps += dc.GetPixel(x, y) == face;
                    continue;
                }
                ++inked;
                right += dc.GetPixel(x + 1, y) == ink;
                down += dc.GetPixel(x, y + 1) == ink;
                downRight += dc.GetPixel(x + 1, y + 1) == ink;
                upRight += dc.GetPixel(x + 1, y - 1) == ink;
            }
        }
        SCOPED_TRACE(style);
        ASSERT_GT(inked, 0);
        EXPECT_GT(gaps, 0); // the gaps take the background colour
        const bool horizontal = right * 2 > inked;
        const bool vertical = down * 2 > inked;
        const bool forward = downRight * 2 > inked;
        const bool backward = upRight * 2 > inked;
        switch (style) {
        case HS_HORIZONTAL: EXPECT_TRUE(horizontal && !vertical && !forward && !backward); break;
        case HS_VERTICAL: EXPECT_TRUE(vertical && !horizontal && !forward && !backward); break;
        case HS_FDIAGONAL: EXPECT_TRUE(forward && !backward && !horizontal && !vertical); break;
        case HS_BDIAGONAL: EXPECT_TRUE(backward && !forward && !horizontal && !vertical); break;
        // In a cross each direction holds about half of the ink.
        case HS_CROSS: EXPECT_TRUE(right * 4 > inked && down * 4 > inked && !forward && !backward); break;
        default: EXPECT_TRUE(downRight * 4 > inked && upRight * 4 > inked && !horizontal && !vertical); break;
        }
    }
    // The notch at the top middle stays white.
    EXPECT_EQ(dc.GetPixel(60, 105), RGB(255, 255, 255));
}

// A drawing with a hatched region of every style, one of them selected, painted by the view.
TEST_F(MarkRegionPaintTest, TheViewPaintsRegionsUnderTheLines)
{
    CPatternData data;
    for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
        const float x0 = -150.0f + 50.0f * static_cast<float>(style);
        auto* region = new CDrawMarkRegion(Square(x0, -20.0f, 40.0f, style, RGB(255, 255, 0)));
        data.AddObject(region);
        auto* line = new CDrawLine(x0, -20.0f, x0 + 40.0f, 20.0f);
        line->m_crColor = RGB(0, 255, 255);
        data.AddObject(line);
        if (style == HS_CROSS)
            region->Select(true); // after adding, which clears the marks
    }
    m_view.resize(480, 200);
    m_view.show();
    shelltest::ProcessEvents();
    m_view.OnInitialUpdate();
    m_view.SetWorldSize(100000, 60000);
    m_view.SetDocumentData(&data);
    m_view.ZoomAll();
    const QImage image = m_view.viewport()->grab().toImage();
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    ASSERT_TRUE(image.save(SUITE_TEST_OUTPUT_DIR "/markregion-view.png", "PNG"));

    int yellow = 0, red = 0, white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            yellow += image.pixelColor(x, y) == QColor(255, 255, 0);
            red += image.pixelColor(x, y) == QColor(255, 0, 0);
            white += image.pixelColor(x, y) == QColor(255, 255, 255);
        }
    EXPECT_GT(yellow, 500);
    EXPECT_GT(red, 100);
    EXPECT_EQ(white, 0) << "the gaps of the hatches show the black view";
    m_view.SetDocumentData(nullptr);
}

// The view's repaints of hatched regions keep each region's pixels: set again after a scroll, a
// new hatch or an undo that brings a region back as it was; found again after a zoom and for the
// moved copy an edit puts in. Each repaint gives the pixels of one that keeps nothing.
TEST_F(MarkRegionPaintTest, AHatchKeepsItsPixelsUntilItsOutlineOrTheScaleChanges)
{
    CPatternData data;
    auto* first = new CDrawMarkRegion(Square(-30.0f, -20.0f, 40.0f, HS_FDIAGONAL, RGB(255, 255, 0)));
    auto* second = new CDrawMarkRegion(Square(20.0f, 0.0f, 25.0f, HS_CROSS, RGB(0, 255, 255)));
    data.AddObject(first);
    data.AddObject(second);
    // A frame about them, so that they lie well inside the window at both scales.
    data.AddObject(new CDrawLine(-200.0f, -150.0f, 200.0f, 150.0f));
    m_view.resize(480, 360);
    m_view.show();
    shelltest::ProcessEvents();
    m_view.OnInitialUpdate();
    m_view.SetWorldSize(100000, 60000);
    m_view.SetDocumentData(&data);
    m_view.ZoomAll();

    auto paint = [&] {
        m_view.Invalidate();
        return m_view.viewport()->grab().toImage();
    };
    // The same repaint with nothing kept from before.
    auto unkept = [&] {
        for (int i = 0; i < data.GetObjectCount(); ++i)
            if (auto* region = dynamic_cast<CDrawMarkRegion*>(data.GetObjectAt(i)))
                region->m_screen.Forget();
        return paint();
    };
    struct Step {
        const char* what;
        std::function<void()> step;
        size_t found; // regions whose pixels the repaint after it finds
    };
    CDrawMarkRegion* moved = nullptr;
    const Step steps[] = {
        {"the first repaint", [] {}, 2},
        {"a scroll", [&] { m_view.horizontalScrollBar()->setValue(m_view.horizontalScrollBar()->value() + 13); }, 0},
        {"a scroll back and down",
         [&] {
             m_view.horizontalScrollBar()->setValue(m_view.horizontalScrollBar()->value() - 13);
             m_view.verticalScrollBar()->setValue(m_view.verticalScrollBar()->value() + 7);
         },
         0},
        {"a new hatch", [&] { first->SetHatch(HS_DIAGCROSS, RGB(255, 0, 255)); }, 0},
        {"a zoom", [&] { m_view.ZoomIn(); }, 2},
        {"an edit that moves a region",
         [&] {
             moved = new CDrawMarkRegion(*first);
             moved->Offset(3.0f, 2.0f);
             ASSERT_TRUE(data.ReplaceObject(first, moved));
         },
         1},
        {"its undo", [&] { ASSERT_TRUE(data.Undo()); }, 0},
    };
    QImage before;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        const size_t rasters = CPainterDC::RegionRasters();
        const QImage image = paint();
        EXPECT_EQ(CPainterDC::RegionRasters() - rasters, s.found);
        EXPECT_TRUE(image == unkept());
        EXPECT_FALSE(image == before) << "the repaint shows the step";
        before = image;
    }
    m_view.SetDocumentData(nullptr);
}
