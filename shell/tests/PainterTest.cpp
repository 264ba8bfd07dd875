// The entity painter and the clipped drawing primitives, through the recording device context,
// and one picture of a small drawing rendered by the view.
#include "drawview/DrawView.h"

#include "Deliverable.h"
#include "PainterDC.h"
#include "ShellTestSupport.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPleat.h"
#include "store/PatternData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shelltest::CQtApp;

// Only the calls that put something on the device.
using shelltest::DrawingCalls;

class PainterTest : public ::testing::Test {
protected:
    PainterTest()
    {
        // Model millimetres are logical units: scale 1, no origin, no offset.
        m_view.Scale = 1.0f;
        m_view.Origin = {0, 0};
        m_view.LargeExtentOffset = {0, 0};
    }

    CQtApp m_app;
    CDrawView m_view;
    CRecordingDC m_dc;
};

} // namespace

TEST_F(PainterTest, TheRasterOperationChoosesThePenColour)
{
    const COLORREF green = RGB(0, 255, 0);
    struct Case {
        int rop;
        bool selected;
        COLORREF background;
        COLORREF pen;
        int ropAfter;
    } cases[] = {
        {R2_COPYPEN, false, 0, green, R2_COPYPEN},
        {R2_COPYPEN, true, 0, RGB(255, 0, 0), R2_COPYPEN},
        {R2_NOTXORPEN, false, 0, RGB(255, 0, 255), R2_NOTXORPEN}, // vanishes when painted twice
        {R2_NOTXORPEN, false, RGB(255, 255, 255), green, R2_NOTXORPEN},
        {R2_XORPEN, false, RGB(0, 0, 255), RGB(0, 255, 255), R2_XORPEN},
        {R2_XORPEN, true, 0, RGB(255, 0, 0), R2_XORPEN},
        {R2_MASKNOTPEN, false, 0, RGB(255, 0, 0), R2_COPYPEN}, // signals, never painted with
        {R2_MERGEPEN, false, 0, RGB(0, 150, 0), R2_COPYPEN},
        {R2_NOP, true, 0, green, R2_NOP}, // any other: the entity's own colour
    };
    for (const Case& c : cases) {
        CDrawLine line(0.0f, 0.0f, 100.0f, 0.0f);
        line.m_crColor = green;
        line.m_nLineWeight = 1;
        line.Select(c.selected);
        m_view.BackgroundColor = c.background;
        CRecordingDC dc;
        dc.SetROP2(c.rop);
        dc.m_calls.clear();
        m_view.DrawObject(&line, &dc, CDrawView::PaintNormal);
        ASSERT_FALSE(dc.m_calls.empty());
        const std::string pen = "Pen(0,1," + ColorToString(c.pen) + ")";
        EXPECT_NE(std::find(dc.m_calls.begin(), dc.m_calls.end(), pen), dc.m_calls.end()) << c.rop;
        EXPECT_EQ(dc.GetROP2(), c.ropAfter) << c.rop;
        EXPECT_EQ(dc.m_calls.back(), "Pen(0,0,#000000)") << c.rop; // the old pen is back
    }

    // A caller holding the pen of the not-XOR green highlight keeps its colour.
    m_view.BackgroundColor = 0;
    const COLORREF highlight = (~0u ^ RGB(0, 150, 0)) & 0xFFFFFF;
    CPen held(PS_SOLID, 1, highlight);
    m_dc.SelectObject(&held);
    CDrawLine line(0.0f, 0.0f, 100.0f, 0.0f);
    line.Select(true);
    m_view.DrawObject(&line, &m_dc, CDrawView::PaintNormal);
    EXPECT_EQ(m_dc.m_calls[1], "Pen(0,1," + ColorToString(highlight) + ")");
}

TEST_F(PainterTest, ModeThreeDrawsWithThePenOfTheDeviceContext)
{
    CDrawLine line(10.0f, 20.0f, 110.0f, -20.0f);
    line.Select(true);
    line.m_nLineWeight = 3;
    m_view.DrawObject(&line, &m_dc, CDrawView::PaintNormal);
    EXPECT_EQ(m_dc.m_calls, (std::vector<std::string>{"Pen(0,3,#ff0000)", "MoveTo(10,20)", "LineTo(110,-20)",
                                                      "Pen(0,0,#000000)"}));
    m_dc.m_calls.clear();
    m_view.DrawObject(&line, &m_dc, CDrawView::PaintWithCurrentPen);
    EXPECT_EQ(m_dc.m_calls, (std::vector<std::string>{"MoveTo(10,20)", "LineTo(110,-20)"}));

    // Composites: the children take the composite's pen.
    CDrawComposite group;
    group.m_crColor = RGB(0, 0, 255);
    group.m_nLineWeight = 1;
    group.AddChild(new CDrawLine(0.0f, 0.0f, 50.0f, 0.0f));
    group.AddChild(new CDrawLine(50.0f, 0.0f, 50.0f, 50.0f));
    m_dc.m_calls.clear();
    m_view.DrawObject(&group, &m_dc, CDrawView::PaintNormal);
    EXPECT_EQ(m_dc.m_calls, (std::vector<std::string>{"Pen(0,1,#0000ff)", "MoveTo(0,0)", "LineTo(50,0)", "MoveTo(50,0)",
                                                      "LineTo(50,50)", "Pen(0,0,#000000)"}));
}

TEST_F(PainterTest, HiddenEntitiesAndRecordsDrawNothing)
{
    CDrawLine hidden(0.0f, 0.0f, 10.0f, 10.0f);
    hidden.m_dwState |= DOS_HIDDEN;
    CDrawLine notDrawn(0.0f, 0.0f, 10.0f, 10.0f);
    notDrawn.m_dwState |= DOS_NODRAW;
    CDrawPleat pleat;
    m_view.DrawObject(nullptr, &m_dc, 0);
    m_view.DrawObject(&hidden, &m_dc, 0);
    m_view.DrawObject(&notDrawn, &m_dc, 0);
    m_view.DrawObject(&pleat, &m_dc, 0);
    EXPECT_TRUE(DrawingCalls(m_dc.m_calls).empty());

    // A seam-allowance line (role 9) follows its display switch.
    CDrawLine seam(0.0f, 0.0f, 10.0f, 0.0f);
    seam.m_nRole = 9;
    m_view.DisplayFlags[CDrawView::FlagSeamAllowance] = false;
    m_view.DrawObject(&seam, &m_dc, 0);
    EXPECT_TRUE(DrawingCalls(m_dc.m_calls).empty());
    m_view.DisplayFlags[CDrawView::FlagSeamAllowance] = true;
    m_view.DrawObject(&seam, &m_dc, 0);
    EXPECT_EQ(DrawingCalls(m_dc.m_calls), (std::vector<std::string>{"MoveTo(0,0)", "LineTo(10,0)"}));
}

TEST_F(PainterTest, PointsAreMarkedByShapeAndSize)
{
    struct Case {
        int shape;
        int sizeField; // mark size × 10000
        std::vector<std::string> output;
    } cases[] = {
        {6, 30000, {"Rectangle(97,203,103,197)"}}, // filled square of side 6
        {5, 30000, {"Rectangle(97,203,103,197)"}},
        {7, 20000, {"Ellipse(98,202,102,198)"}},
        {8, 20000, {"Ellipse(98,202,102,198)"}},
        {0, 9999, {"MoveTo(95,195)", "LineTo(105,205)", "MoveTo(95,205)", "LineTo(105,195)"}}, // below 1: 5
        {4, 30000, {}}, // kind 4: not drawn
    };
    for (const Case& c : cases) {
        CDrawPoint point(100.0f, 200.0f);
        point.m_nDotShape = c.shape;
        point.m_nLineWeight = c.sizeField;
        point.m_crColor = RGB(0, 0, 255);
        CRecordingDC dc;
        m_view.DrawObject(&point, &dc, CDrawView::PaintNormal);
        EXPECT_EQ(DrawingCalls(dc.m_calls), c.output) << c.shape;
        const bool filled = c.shape == 6 || c.shape == 8;
        const bool hasBrush = std::find(dc.m_calls.begin(), dc.m_calls.end(), "Brush(solid,#0000ff)") != dc.m_calls.end();
        EXPECT_EQ(hasBrush, filled) << c.shape;
    }

    // Kind 3: a tick mark 5 mm to each side along its angle.
    CDrawPoint tick(0.0f, 0.0f);
    tick.m_nDotShape = 3;
    tick.m_fAngle = 0.0f;
    m_view.Scale = 2.0f;
    m_view.DrawObject(&tick, &m_dc, 0);
    EXPECT_EQ(DrawingCalls(m_dc.m_calls), (std::vector<std::string>{"MoveTo(-10,0)", "LineTo(10,0)"}));

    // Beyond the 16-bit window nothing is drawn.
    m_dc.m_calls.clear();
    m_view.Scale = 1.0f;
    CDrawPoint far(0.0f, -32767.5f);
    far.m_nDotShape = 6;
    m_view.DrawObject(&far, &m_dc, 0);
    EXPECT_TRUE(DrawingCalls(m_dc.m_calls).empty());
}

TEST_F(PainterTest, TheGradingAndMarkerProgramsMarkPointsWithACross)
{
    const Deliverable before = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Gradora);
    CDrawPoint point(10.0f, 10.0f);
    point.m_nDotShape = 6;
    m_view.Scale = 10.0f;
    m_view.DrawObject(&point, &m_dc, 0);
    SetCurrentDeliverable(before);
    EXPECT_EQ(DrawingCalls(m_dc.m_calls),
              (std::vector<std::string>{"MoveTo(67,67)", "LineTo(133,133)", "MoveTo(67,133)", "LineTo(133,67)"}));
}

TEST_F(PainterTest, TopstitchesBecomeDashedForGood)
{
    CDrawComposite stitch;
    stitch.m_dwType |= DOT_TOPSTITCH;
    stitch.m_crColor = RGB(255, 0, 255);
    stitch.m_nLineWeight = 1;
    stitch.AddChild(new CDrawLine(0.0f, 0.0f, 30.0f, 0.0f));
    const uint32_t type = stitch.m_dwType;
    m_view.DrawObject(&stitch, &m_dc, 0);
    EXPECT_EQ(stitch.m_nLineStyle, PS_DASH);
    EXPECT_EQ(stitch.m_dwType, type);
    EXPECT_EQ(m_dc.m_calls, (std::vector<std::string>{"Pen(0,1,#ff00ff)", "Pen(1,1,#ff00ff)", "MoveTo(0,0)",
                                                      "LineTo(30,0)", "Pen(0,1,#ff00ff)", "Pen(0,0,#000000)"}));
}

TEST_F(PainterTest, RectanglesAreClampedAndBlocksMarkTheirBasePointWhenSelected)
{
    CDrawRect rect(-40000.0f, -10.0f, 20.0f, 50000.0f);
    m_view.DrawObject(&rect, &m_dc, 0);
    EXPECT_EQ(DrawingCalls(m_dc.m_calls), (std::vector<std::string>{"MoveTo(-32767,-10)", "LineTo(20,-10)", "LineTo(20,32767)",
                                                              "LineTo(-32767,32767)", "LineTo(-32767,-10)"}));

    CDrawBlock block;
    block.m_nLineWeight = 1;
    block.SetBasePoint(100.0f, 100.0f);
    CDrawLine* child = new CDrawLine(0.0f, 0.0f, 10.0f, 0.0f);
    child->m_crColor = RGB(0, 255, 0);
    child->m_nLineWeight = 1;
    block.AddChild(child);
    block.Select(true);
    m_dc.SetROP2(R2_NOTXORPEN);
    m_dc.m_calls.clear();
    m_view.DrawObject(&block, &m_dc, 0);
    EXPECT_EQ(m_dc.GetROP2(), R2_NOTXORPEN);
    const std::vector<std::string> expected = {
        "Pen(0,1,#00ffff)", // the selected block's pen: red, made to show on black with not-XOR
        "ROP2(13)", "Pen(0,2,#ff0000)", "Brush(solid,#0000ff)", "RoundRect(85,115,115,85,2,2)", "MoveTo(90,100)",
        "LineTo(110,100)", "MoveTo(100,110)", "LineTo(100,90)", "Brush(solid,#ffffff)", "Pen(0,1,#00ffff)", "ROP2(10)",
        // the child in the block's mode, with its own pen (green, made to show with not-XOR)
        "Pen(0,1,#ff00ff)", "MoveTo(0,0)", "LineTo(10,0)", "Pen(0,1,#00ffff)", "Pen(0,0,#000000)"};
    EXPECT_EQ(m_dc.m_calls, expected);
}

TEST_F(PainterTest, LinesBeyondTheWindowAreCutAtItsEdges)
{
    struct Case {
        CDrawLine line;
        std::vector<std::string> output;
    } cases[] = {
        {CDrawLine(0.0f, 0.0f, 100000.0f, 0.0f), {"MoveTo(0,0)", "LineTo(32766,0)"}},
        {CDrawLine(-90000.0f, 10.0f, 90000.0f, 10.0f), {"MoveTo(-32766,10)", "LineTo(32766,10)"}},
        {CDrawLine(0.0f, -50000.0f, 0.0f, 100.0f), {"MoveTo(0,-32766)", "LineTo(0,100)"}},
        {CDrawLine(40000.0f, 0.0f, 90000.0f, 5000.0f), {}},
    };
    for (Case& c : cases) {
        CRecordingDC dc;
        m_view.DrawObject(&c.line, &dc, 0);
        EXPECT_EQ(DrawingCalls(dc.m_calls), c.output) << c.line.GetPointX(0) << "," << c.line.GetPointY(0);
    }

    // The same through the large-extent offset: the window moves with it.
    m_view.LargeExtentOffset = {60000, 0};
    CDrawLine line(0.0f, 0.0f, 100000.0f, 0.0f);
    m_view.DrawObject(&line, &m_dc, 0);
    EXPECT_EQ(DrawingCalls(m_dc.m_calls), (std::vector<std::string>{"MoveTo(-32766,0)", "LineTo(32766,0)"}));
}

TEST_F(PainterTest, CurveCallsTooLargeForTheWindowFallBackToSampledPoints)
{
    CDrawLine carrier(-50000.0f, 0.0f, 50000.0f, 0.0f);
    m_view.DrawModelCircle(&m_dc, {0.0f, 0.0f}, 100.0f, &carrier);
    m_view.DrawModelCircle(&m_dc, {0.0f, 0.0f}, 40000.0f, &carrier);
    m_view.DrawModelArc(&m_dc, {-10.0f, 10.0f, 10.0f, -10.0f}, {10.0f, 0.0f}, {0.0f, 10.0f}, nullptr);
    m_view.DrawModelArc(&m_dc, {-40000.0f, 40000.0f, 40000.0f, -40000.0f}, {40000.0f, 0.0f}, {0.0f, 40000.0f}, nullptr);
    FloatPoint bez[4] = {{0.0f, 0.0f}, {10.0f, 20.0f}, {30.0f, 20.0f}, {40.0f, 0.0f}};
    m_view.DrawModelBezier(&m_dc, bez, nullptr); // no entity: nothing
    m_view.DrawModelBezier(&m_dc, bez, &carrier);
    EXPECT_EQ(m_dc.m_calls, (std::vector<std::string>{"Ellipse(-100,-100,100,100)", "MoveTo(-32766,0)", "LineTo(32766,0)",
                                                      "Arc(-10,10,10,-10,10,0,0,10)", "PolyBezier(0,0 10,20 30,20 40,0)"}));
}

TEST_F(PainterTest, RegionOutlinesAreClippedWithTheCornersTheyCover)
{
    struct Case {
        const char* name;
        std::vector<CPoint> outline;
        std::vector<CPoint> polygon;
    } cases[] = {
        {"inside", {{0, 0}, {100, 0}, {0, 100}}, {{0, 0}, {100, 0}, {0, 100}}},
        {"encloses the window from outside", {{-40000, -40000}, {40000, -40000}, {40000, 40000}, {-40000, 40000}}, {}},
        {"around the lower left corner",
         {{-40000, -40000}, {-30000, -40000}, {-30000, -30000}, {-40000, -30000}},
         {{-32766, -32766}, {-30000, -32766}, {-30000, -30000}, {-32766, -30000}}},
        {"a band across, no corner",
         {{-40000, -100}, {40000, -100}, {40000, 100}, {-40000, 100}},
         {{-32766, -100}, {32766, -100}, {32766, 100}, {-32766, 100}}},
        {"the lower half, both lower corners",
         {{-40000, -40000}, {40000, -40000}, {40000, 0}, {-40000, 0}},
         {{-32766, -32766}, {32766, -32766}, {32766, 0}, {-32766, 0}}},
        {"a hook around three corners",
         {{0, 40000}, {-40000, 40000}, {-40000, -40000}, {40000, -40000}, {40000, 0}, {0, 0}},
         {{-32766, 32766}, {-32766, -32766}, {32766, -32766}, {32766, 0}, {0, 0}, {0, 32766}}},
    };
    for (const Case& c : cases) {
        std::vector<CPoint> polygon = m_view.ClipOutlineToWindow(c.outline);
        // Compare as closed loops: the same points in the same cyclic order.
        bool same = polygon.size() == c.polygon.size();
        if (same && !polygon.empty()) {
            auto at = std::find(polygon.begin(), polygon.end(), c.polygon[0]);
            same = at != polygon.end();
            if (same) {
                std::rotate(polygon.begin(), at, polygon.end());
                same = polygon == c.polygon;
            }
        }
        EXPECT_TRUE(same) << c.name;
    }

    // The fill: a hatch brush in the colour over the view's background colour, and everything
    // restored.
    m_view.FillClippedOutline(&m_dc, {{0, 0}, {100, 0}, {0, 100}}, HS_DIAGCROSS, RGB(255, 0, 0));
    EXPECT_EQ(m_dc.m_calls, (std::vector<std::string>{"Brush(hatch5,#ff0000)", "BkMode(2)", "BkColor(#000000)",
                                                      "PaintRgn(alternate;0,0 100,0 0,100)", "BkColor(#ffffff)",
                                                      "BkMode(2)", "Brush(solid,#ffffff)"}));
    m_dc.m_calls.clear();
    m_view.FillClippedOutline(&m_dc, {{-40000, -40000}, {40000, -40000}, {40000, 40000}, {-40000, 40000}}, HS_CROSS, 0);
    EXPECT_TRUE(m_dc.m_calls.empty());
}

TEST_F(PainterTest, NotXorOnTheViewDrawsAndTakesAwayAgain)
{
    m_view.resize(200, 150);
    m_view.show();
    shelltest::ProcessEvents();
    m_view.OnInitialUpdate();
    m_view.ZoomRestore();
    const QImage before = m_view.viewport()->grab().toImage();

    CDrawLine line(-100.0f, -50.0f, 100.0f, 50.0f);
    m_view.DrawObject(&line, nullptr, 0); // on the view with its own XOR pen
    const QImage once = m_view.viewport()->grab().toImage();
    m_view.DrawObject(&line, nullptr, 0);
    const QImage twice = m_view.viewport()->grab().toImage();
    EXPECT_NE(once, before);
    EXPECT_EQ(twice, before);

    // The painter's colour rule on an image: green on black with not-XOR shows green, twice
    // leaves black.
    CImageDC dc(40, 40);
    CBrush black(RGB(0, 0, 0));
    CPen none(PS_NULL, 0, 0);
    dc.SelectObject(&black);
    dc.SelectObject(&none);
    dc.Rectangle(0, 0, 40, 40);
    dc.SetROP2(R2_NOTXORPEN);
    CDrawLine across(0.0f, 20.0f, 39.0f, 20.0f);
    m_view.BackgroundColor = 0;
    m_view.Scale = 1.0f;
    m_view.Origin = {0, 0};
    m_view.LargeExtentOffset = {0, 0};
    m_view.DrawObject(&across, &dc, 0);
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(0, 255, 0));
    m_view.DrawObject(&across, &dc, 0);
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(0, 0, 0));
}

TEST_F(PainterTest, RendersASmallDrawing)
{
    CPatternData data;
    data.AddObject(new CDrawRect(-150.0f, -100.0f, 150.0f, 100.0f));
    CDrawLine* diagonal = new CDrawLine(-150.0f, -100.0f, 150.0f, 100.0f);
    diagonal->m_crColor = RGB(255, 255, 0);
    diagonal->m_nLineWeight = 4;
    data.AddObject(diagonal);
    CDrawLine* selected = new CDrawLine(-150.0f, 100.0f, 150.0f, -100.0f);
    data.AddObject(selected);
    selected->Select(true); // after adding, which clears the marks
    for (int shape : {0, 5, 6, 7, 8}) {
        CDrawPoint* p = new CDrawPoint(-120.0f + 60.0f * shape - (shape ? 240.0f : 0.0f), 60.0f);
        p->m_nDotShape = shape;
        p->m_nLineWeight = 60000;
        p->m_crColor = RGB(0, 255, 255);
        data.AddObject(p);
    }
    CDrawComposite* zigzag = new CDrawComposite();
    zigzag->m_crColor = RGB(255, 128, 0);
    zigzag->m_nLineStyle = PS_DASH;
    for (int i = 0; i < 6; ++i)
        zigzag->AddChild(new CDrawLine(-120.0f + 40.0f * i, -60.0f + 30.0f * (i % 2), -80.0f + 40.0f * i,
                                       -60.0f + 30.0f * ((i + 1) % 2)));
    data.AddObject(zigzag);
    CDrawBlock* block = new CDrawBlock();
    block->SetBasePoint(100.0f, -20.0f);
    block->AddChild(new CDrawLine(80.0f, -40.0f, 120.0f, 0.0f));
    data.AddObject(block);
    block->Select(true);

    m_view.resize(480, 360);
    m_view.show();
    shelltest::ProcessEvents();
    m_view.OnInitialUpdate();
    m_view.SetWorldSize(100000, 60000);
    m_view.SetDocumentData(&data);
    m_view.ZoomAll();
    QImage image = m_view.viewport()->grab().toImage();

    // A hatched region drawn over it through the view's device context.
    CDC* dc = m_view.GetDC();
    FloatPoint corners[4] = {{-140.0f, -90.0f}, {-60.0f, -90.0f}, {-60.0f, -20.0f}, {-140.0f, -20.0f}};
    std::vector<CPoint> outline(4);
    m_view.ModelToLogical(corners, 4, outline.data());
    m_view.FillClippedOutline(dc, outline, HS_BDIAGONAL, RGB(255, 0, 255));
    m_view.ReleaseDC(dc);
    image = m_view.viewport()->grab().toImage();

    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = SUITE_TEST_OUTPUT_DIR "/drawview.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));

    // The diagonal in yellow crosses the centre of the window; the background is black.
    const QPoint centre(image.width() / 2, image.height() / 2);
    bool yellowNearCentre = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            yellowNearCentre |= image.pixelColor(centre + QPoint(dx, dy)) == QColor(255, 255, 0);
    EXPECT_TRUE(yellowNearCentre);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 0));
    m_view.SetDocumentData(nullptr);
}
