// The drawing view's coordinates, zoom, scrolling and mouse modes, on the offscreen platform.
#include "drawview/DrawView.h"

#include "document/Document.h"

#include "Deliverable.h"
#include "MessageBeep.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "WindowCodes.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "store/PatternData.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A view that remembers what its two virtual notifications were told.
class CProbeView : public CDrawView {
public:
    void OnBoxSelect(CRect r) override { m_boxes.push_back(r); }
    void OnPointClick(CPoint pt) override { m_clicks.push_back(pt); }

    void OnUpdate() override { ++m_nUpdates; }

    std::vector<CRect> m_boxes;
    std::vector<CPoint> m_clicks;
    int m_nUpdates = 0;
};

// Makes the application object before any widget of the fixture.
using shelltest::CQtApp;

class DrawViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldBeep = SetBeepHandler([this](unsigned) { ++m_nBeeps; });
        m_view.resize(640, 480);
        m_view.show();
        shelltest::ProcessEvents();
        m_view.OnInitialUpdate();
    }
    void TearDown() override { SetBeepHandler(m_oldBeep); }

    // The model point at the centre of the client area.
    FloatPoint ModelAtCentre()
    {
        CPoint c{m_view.viewport()->width() / 2, m_view.viewport()->height() / 2};
        FloatPoint m;
        m_view.ClientToModel(&c, 1, &m);
        return m;
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, CPoint p)
    {
        const QPointF pos(p.x, p.y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, pos, m_view.viewport()->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &e);
    }
    void Drag(CPoint from, CPoint to)
    {
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
        Mouse(QEvent::MouseMove, Qt::NoButton, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        Mouse(QEvent::MouseMove, Qt::NoButton, to);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, to);
    }

    CQtApp m_app;
    CProbeView m_view;
    int m_nBeeps = 0;
    BeepHandler m_oldBeep;
};

} // namespace

TEST_F(DrawViewTest, ModelViewAndLogicalTransformsFollowScaleOriginAndOffset)
{
    m_view.Scale = 2.0f;
    m_view.Origin = {500, -1480};
    m_view.LargeExtentOffset = {100, -50};
    struct Case {
        FloatPoint model;
        FloatPoint view;
        CPoint logical;
    } cases[] = {
        {{0.0f, 0.0f}, {1000.0f, -2960.0f}, {900, -2910}},
        {{10.5f, -20.25f}, {1021.0f, -3000.5f}, {921, -2950}}, // truncated toward zero
        {{-550.25f, 1500.0f}, {-100.5f, 40.0f}, {-200, 90}},
        {{-449.9f, 0.0f}, {100.2f, -2960.0f}, {0, -2910}},
    };
    for (const Case& c : cases) {
        FloatPoint v = c.model;
        m_view.ModelToView(&v, 1);
        EXPECT_NEAR(v.x, c.view.x, 1e-3);
        EXPECT_NEAR(v.y, c.view.y, 1e-3);

        FloatPoint p = c.model;
        CPoint l;
        m_view.ModelToLogical(&p, 1, &l);
        EXPECT_EQ(l, c.logical) << c.model.x << "," << c.model.y;
        EXPECT_NEAR(p.x, c.view.x, 1e-3); // the input is left in view units

        FloatPoint f = c.model;
        m_view.ModelToLogicalF(&f, 1);
        m_view.LogicalToModelF(&f, 1);
        EXPECT_NEAR(f.x, c.model.x, 1e-3);
        EXPECT_NEAR(f.y, c.model.y, 1e-3);
    }

    FloatRect r{0.0f, 10.0f, 20.0f, -10.0f};
    m_view.ModelRectToView(&r);
    EXPECT_FLOAT_EQ(r.left, 1000.0f);
    EXPECT_FLOAT_EQ(r.top, -2940.0f);
    m_view.ViewRectToModel(&r);
    EXPECT_FLOAT_EQ(r.right, 20.0f);
    EXPECT_FLOAT_EQ(r.bottom, -10.0f);
}

TEST_F(DrawViewTest, ClientAndModelRoundTripInBothDirections)
{
    m_view.SetWorldSize(100000, 60000);
    m_view.ScrollToLogical(70000, -20000); // somewhere that needs a large-extent offset
    ASSERT_NE(m_view.LargeExtentOffset.x, 0);

    // Client y grows downward, model y upward; a logical unit is a tenth of a millimetre of the
    // screen and a model millimetre is Scale logical units.
    CPoint a[2] = {{10, 10}, {10, 110}};
    FloatPoint m[2];
    m_view.ClientToModel(a, 2, m);
    EXPECT_GT(m[0].y, m[1].y);
    EXPECT_NEAR(m[0].y - m[1].y, 100.0f * 254.0f / m_view.physicalDpiY() / m_view.Scale, 1.0f);

    for (CPoint c : {CPoint{0, 0}, CPoint{123, 45}, CPoint{600, 400}}) {
        CPoint in = c;
        FloatPoint model;
        m_view.ClientToModel(&in, 1, &model);
        CPoint back;
        m_view.ModelToClient(&model, 1, &back);
        EXPECT_LE(std::abs(back.x - c.x), 1) << c.x;
        EXPECT_LE(std::abs(back.y - c.y), 1) << c.y;
    }
}

TEST_F(DrawViewTest, ZoomIsClampedWithABeepAndOnlyRealChangesEnterTheHistory)
{
    m_view.SetZoom(0.05f);
    EXPECT_FLOAT_EQ(m_view.Scale, 0.1f);
    EXPECT_EQ(m_nBeeps, 1);
    m_view.SetZoom(60.0f);
    EXPECT_FLOAT_EQ(m_view.Scale, 50.0f);
    EXPECT_EQ(m_nBeeps, 2);
    const size_t entries = m_view.ZoomHistory.size();
    m_view.SetZoom(60.0f); // beyond the limit again: only the beep
    EXPECT_EQ(m_nBeeps, 3);
    EXPECT_EQ(m_view.ZoomHistory.size(), entries);
    m_view.SetZoom(50.0f); // the limit itself is allowed and is no change
    EXPECT_EQ(m_nBeeps, 3);
    EXPECT_EQ(m_view.ZoomHistory.size(), entries);
}

TEST_F(DrawViewTest, HistoryKeepsTenEntriesAndWalksBack)
{
    m_view.ZoomPrevious(); // empty: nothing happens
    EXPECT_FLOAT_EQ(m_view.Scale, 1.0f);

    for (int i = 1; i <= 11; ++i)
        m_view.SetZoom(1.0f + 0.5f * i);
    ASSERT_EQ(m_view.ZoomHistory.size(), 10u);
    EXPECT_FLOAT_EQ(m_view.ZoomHistory.front().scale, 1.0f + 0.5f * 10); // newest first
    EXPECT_FLOAT_EQ(m_view.ZoomHistory.back().scale, 1.5f);              // 1.0 was dropped

    const FloatPoint centre = ModelAtCentre();
    m_view.ZoomPrevious();
    EXPECT_FLOAT_EQ(m_view.Scale, 6.0f);
    EXPECT_EQ(m_view.ZoomHistory.size(), 9u);
    const FloatPoint after = ModelAtCentre();
    EXPECT_NEAR(after.x, centre.x, 1.0f);
    EXPECT_NEAR(after.y, centre.y, 1.0f);
}

TEST_F(DrawViewTest, LargeWorldsCapTheScrollRangeAndSmallOnesDoNot)
{
    m_view.SetWorldSize(1000, 2960);
    EXPECT_FALSE(m_view.LargeExtentH);
    EXPECT_FALSE(m_view.LargeExtentV);
    EXPECT_EQ(m_view.LargeExtentOffset, (CPoint{0, 0}));
    EXPECT_EQ(m_view.GetTotalSize(), (CSize{1000, 2960}));
    EXPECT_EQ(m_view.Origin, (CPoint{500, -1480}));

    m_view.SetWorldSize(100000, 60000);
    EXPECT_TRUE(m_view.LargeExtentH);
    EXPECT_TRUE(m_view.LargeExtentV);
    EXPECT_EQ(m_view.GetTotalSize(), (CSize{32767, 32767}));
    EXPECT_EQ(m_view.TotalExtent, (CSize{100000, 60000}));
    EXPECT_EQ(m_view.Origin, (CPoint{50000, -30000}));
}

TEST_F(DrawViewTest, ScrollToLogicalCentresThroughPositionAndOffset)
{
    m_view.SetWorldSize(100000, 60000);
    const CRect client = m_view.GetLogicalClientRect();
    const int c = (client.right - client.left) / 2;
    const int slack = m_view.PixelLogicalSize + 1;

    struct Case {
        int x;
        int offset; // expected large-extent offset
        int centre; // expected client centre in view units (-1: the window is at the world's end)
    } cases[] = {
        {c / 2, 0, c},                     // left of the first half window: the start
        {10000, 0, 10000},                 // inside the first half of the range
        {50000, 50000 - 16384, 50000},     // in the middle of the world: the offset moves
        {90000, 100000 - 32768, 90000},    // near the end: the offset stops, the position moves
        {99990, 100000 - 32768, -1},       // beyond the last half window: the end
    };
    for (const Case& k : cases) {
        m_view.ScrollToLogical(k.x, -30000);
        EXPECT_EQ(m_view.LargeExtentOffset.x, k.offset) << k.x;
        const CRect r = m_view.GetLogicalClientRect();
        if (k.centre >= 0)
            EXPECT_NEAR((r.left + r.right) / 2, k.centre, slack) << k.x;
        else
            EXPECT_NEAR(r.right, 100000, 2 * slack) << k.x;
        EXPECT_NEAR((r.top + r.bottom) / 2, -30000, slack) << k.x;
    }
}

TEST_F(DrawViewTest, WorldsOfThousandsOfKilometresScrollToTheirEndsAndMapBack)
{
    // Worlds of 134 to 210 million centimetres (in millimetres, a logical unit each at scale 1):
    // the offset and the window's corners together pass what an int holds on the way.
    const int slack = 64;
    for (const int size : {1340000000, 1600000000, 2000000000, 2100000000}) {
        SCOPED_TRACE(size);
        m_view.SetWorldSize(size, size);
        const struct {
            int x, y;
        } places[] = {{0, 0}, {size / 2, -(size / 2)}, {size, -size}};
        for (const auto& at : places) {
            m_view.ScrollToLogical(at.x, at.y);
            const CRect r = m_view.GetLogicalClientRect();
            EXPECT_GE(r.left, -slack) << at.x;
            EXPECT_LE(r.right, size + int64_t{slack}) << at.x;
            EXPECT_LT(r.left, r.right) << at.x;
            EXPECT_GT(r.top, r.bottom) << at.x; // y up
            // The window's corners map to the model and back.
            for (CPoint c : {CPoint{0, 0}, CPoint{m_view.viewport()->width(), m_view.viewport()->height()}}) {
                CPoint in = c;
                FloatPoint model;
                m_view.ClientToModel(&in, 1, &model);
                CPoint back;
                m_view.ModelToClient(&model, 1, &back);
                // A float holds these worlds to a few hundred units: within a pixel or so.
                EXPECT_LE(std::abs(back.x - c.x), 200) << at.x;
                EXPECT_LE(std::abs(back.y - c.y), 200) << at.x;
            }
        }
    }
}

TEST_F(DrawViewTest, ZoomAndResizeKeepTheCentreOfTheWindow)
{
    m_view.SetWorldSize(100000, 60000);
    m_view.ZoomRestore();
    FloatPoint centre = ModelAtCentre();
    EXPECT_NEAR(centre.x, 0.0f, 1.0f);
    EXPECT_NEAR(centre.y, 0.0f, 1.0f);

    // The centre is kept to a pixel or so of the coarser of the two scales.
    m_view.ScrollToLogical(62000, -25000);
    for (float s : {4.0f, 0.25f, 1.5f}) {
        centre = ModelAtCentre();
        const float tolerance = 1.5f * m_view.PixelLogicalSize / std::min(m_view.Scale, s);
        m_view.SetZoom(s);
        const FloatPoint now = ModelAtCentre();
        EXPECT_NEAR(now.x, centre.x, tolerance) << s;
        EXPECT_NEAR(now.y, centre.y, tolerance) << s;
    }

    centre = ModelAtCentre();
    m_view.resize(500, 300);
    shelltest::ProcessEvents();
    const FloatPoint resized = ModelAtCentre();
    EXPECT_NEAR(resized.x, centre.x, 2.0f);
    EXPECT_NEAR(resized.y, centre.y, 2.0f);
}

TEST_F(DrawViewTest, LineStepsAtTheEndsOfACappedRangeMoveTheOffset)
{
    m_view.SetWorldSize(100000, 60000);
    m_view.ScrollToLogical(20000, -30000);
    m_view.LargeExtentOffset.x = 1000;
    m_view.horizontalScrollBar()->setValue(0);
    m_view.ScrollHistoryPushed = 0;
    const size_t history = m_view.ZoomHistory.size();
    const float line = m_view.horizontalScrollBar()->singleStep() * 254.0f / m_view.physicalDpiX();

    // Toward the start at position 0: the offset moves back by a line (in logical units), and
    // the first scroll records the view in the history.
    m_view.OnHScroll(SB_LINEUP, 0);
    const int afterOne = m_view.LargeExtentOffset.x;
    EXPECT_NEAR(1000 - afterOne, line, 1.0f);
    EXPECT_EQ(m_view.ScrollHistoryPushed, 1);
    EXPECT_EQ(m_view.ZoomHistory.size(), history + 1);
    EXPECT_EQ(m_nBeeps, 0);

    // Not below 0, with a beep.
    for (int i = 0; i < 20 && m_view.LargeExtentOffset.x > 0; ++i)
        m_view.OnHScroll(SB_LINEUP, 0);
    EXPECT_EQ(m_view.LargeExtentOffset.x, 0);
    EXPECT_EQ(m_nBeeps, 1);
    EXPECT_EQ(m_view.ZoomHistory.size(), history + 1);

    // Away from the start it is an ordinary scroll.
    m_view.LargeExtentOffset.x = 1000;
    m_view.OnHScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(m_view.LargeExtentOffset.x, 1000);
    EXPECT_GT(m_view.GetDeviceScrollPosition().x, 0);
}

TEST_F(DrawViewTest, ZoomWindowBandsBelowTheThresholdAreClicks)
{
    m_view.SetWorldSize(100000, 60000);
    m_view.ZoomWindow();
    EXPECT_EQ(m_view.MouseMode, CDrawView::MouseZoomWindow);
    EXPECT_EQ(m_view.ToolCursor, 0); // the magnifier is not remembered as the tool's cursor

    Drag({100, 100}, {105, 160}); // 5 pixels wide
    ASSERT_EQ(m_view.m_clicks.size(), 1u);
    EXPECT_EQ(m_view.m_clicks[0], (CPoint{105, 160}));
    EXPECT_FLOAT_EQ(m_view.Scale, 1.0f);
    EXPECT_EQ(m_view.MouseMode, CDrawView::MouseBoxSelect);

    // A real band: the band's centre comes to the centre and the band fills the window.
    m_view.ZoomWindow();
    CPoint bandCentre{200, 150};
    FloatPoint target;
    m_view.ClientToModel(&bandCentre, 1, &target);
    Drag({160, 120}, {240, 180});
    EXPECT_NEAR(m_view.Scale, 8.0f, 0.3f); // 640 / 80 and 480 / 60
    EXPECT_EQ(m_view.MouseMode, CDrawView::MouseBoxSelect);
    const FloatPoint centre = ModelAtCentre();
    EXPECT_NEAR(centre.x, target.x, 0.5f);
    EXPECT_NEAR(centre.y, target.y, 0.5f);
}

TEST_F(DrawViewTest, BoxSelectionPassesTheBandInModelUnitsOrAClick)
{
    m_view.SetWorldSize(100000, 60000);
    EXPECT_EQ(m_view.EnableBoxSelect(true), CDrawView::MouseBoxSelect);

    Drag({100, 100}, {110, 110}); // exactly 10 x 10: a click
    EXPECT_TRUE(m_view.m_boxes.empty());
    ASSERT_EQ(m_view.m_clicks.size(), 1u);

    Drag({100, 100}, {211, 161}); // window selection, top left to bottom right
    ASSERT_EQ(m_view.m_boxes.size(), 1u);
    CRect r = m_view.m_boxes[0];
    EXPECT_LT(r.left, r.right);
    EXPECT_GT(r.top, r.bottom);
    CRect client{100, 100, 211, 161};
    FloatRect expected;
    m_view.ClientRectToModel(&client, &expected);
    EXPECT_NEAR(r.left, expected.left, 1);
    EXPECT_NEAR(r.top, expected.top, 1);

    Drag({211, 161}, {100, 100}); // lower right to upper left: crossing selection
    ASSERT_EQ(m_view.m_boxes.size(), 2u);
    EXPECT_GT(m_view.m_boxes[1].left, m_view.m_boxes[1].right);
    EXPECT_EQ(m_view.m_boxes[1].left, r.right);

    Drag({211, 100}, {100, 161}); // upper right to lower left: not reversed
    ASSERT_EQ(m_view.m_boxes.size(), 3u);
    EXPECT_LT(m_view.m_boxes[2].left, m_view.m_boxes[2].right);
    EXPECT_EQ(m_view.MouseMode, CDrawView::MouseBoxSelect);

    // Escape during the drag gives the band up: a click at the pointer.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {50, 50});
    Mouse(QEvent::MouseMove, Qt::NoButton, {150, 150});
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_view, &esc);
    EXPECT_EQ(m_view.m_boxes.size(), 3u);
    EXPECT_EQ(m_view.m_clicks.size(), 2u);
}

TEST_F(DrawViewTest, PanningMovesTheDrawingWithThePointer)
{
    m_view.SetWorldSize(100000, 60000);
    m_view.ZoomRestore();
    m_view.MouseMode = CDrawView::MousePan;
    CPoint start{300, 200};
    FloatPoint grabbed;
    m_view.ClientToModel(&start, 1, &grabbed);

    Drag({300, 200}, {420, 140});
    FloatPoint under;
    CPoint end{420, 140};
    m_view.ClientToModel(&end, 1, &under);
    const float mmPerPixel = static_cast<float>(m_view.PixelLogicalSize) / m_view.Scale;
    EXPECT_NEAR(under.x, grabbed.x, 2 * mmPerPixel);
    EXPECT_NEAR(under.y, grabbed.y, 2 * mmPerPixel);
    EXPECT_EQ(m_view.MouseMode, CDrawView::MousePan);
}

TEST_F(DrawViewTest, ZoomAllFitsTheEntitiesWithAMargin)
{
    CPatternData data;
    data.AddObject(new CDrawLine(-300.0f, -100.0f, 500.0f, 200.0f));
    data.AddObject(new CDrawLine(0.0f, 0.0f, 100.0f, 50.0f));
    data.AddObject(new CDrawBlock()); // no box of its own: does not count
    m_view.SetWorldSize(100000, 60000);
    m_view.SetDocumentData(&data);
    m_view.ZoomAll();

    // The box with its 5 mm margin fills the window less the free band along its edges, across
    // (the narrower fit), and is centred.
    const int w = m_view.viewport()->width();
    const int h = m_view.viewport()->height();
    const int band = CDrawView::kFitMarginPixels;
    FloatPoint corners[2] = {{-305.0f, 205.0f}, {505.0f, -105.0f}};
    CPoint px[2];
    m_view.ModelToClient(corners, 2, px);
    EXPECT_NEAR(px[0].x, band, 1);
    EXPECT_NEAR(px[1].x, w - band, 1);
    EXPECT_GE(px[0].y, band);
    EXPECT_LE(px[1].y, h - band);
    EXPECT_NEAR(px[0].y + px[1].y, h, 2);

    // And back.
    m_view.ZoomPrevious();
    EXPECT_FLOAT_EQ(m_view.Scale, 1.0f);
    m_view.SetDocumentData(nullptr);
}

TEST_F(DrawViewTest, PlotterFactorsComeFromTheSettingsWithSoundFallbacks)
{
    const char* key = "Software\\KEST Software\\Velmora\\Settings";
    CSettingsStore& store = CSettingsStore::Instance();
    store.DeleteKey(key);
    m_view.PlotterErrorX = 2.0f;
    m_view.ReadPlotterErrors(); // no key: unchanged
    EXPECT_FLOAT_EQ(m_view.PlotterErrorX, 2.0f);

    struct Case {
        const char* text;
        float factor;
    } cases[] = {{"1.0025", 1.0025f}, {"", 1.0f}, {"0.998xyz", 0.998f}, {"abc", 1.0f}, {"0", 1.0f}, {"-1.5", 1.0f},
                   {"2e6", 1.0f}, {"inf", 1.0f}, {"nan", 1.0f}};
    for (const Case& c : cases) {
        store.SetString(key, "PlotterErrorX", c.text);
        store.DeleteValue(key, "PlotterErrorY");
        m_view.PlotterErrorY = 3.0f;
        m_view.ReadPlotterErrors();
        EXPECT_FLOAT_EQ(m_view.PlotterErrorX, c.factor) << c.text;
        EXPECT_FLOAT_EQ(m_view.PlotterErrorY, 1.0f); // missing value
    }
    store.DeleteKey(key);
}

// A window that the view holds (a tool window, a text box) is no view, even where Qt's typed search
// of the frame's children would take it for one.
TEST_F(DrawViewTest, OnlyTheViewsOfAFrameHearOfADocumentChange)
{
    QWidget frame;
    CProbeView view;
    view.setParent(&frame);
    auto* box = new QPlainTextEdit(&view); // a scroll area, as the view is
    (void)box;
    CDocument doc;
    doc.AddFrame(&frame);
    doc.UpdateAllViews();
    EXPECT_EQ(view.m_nUpdates, 1);
    doc.RemoveFrame(&frame);
}

// The programs other than the pattern program: a zoom leaves the cursor as it is and there is no
// print preview; the grading program's view keeps no zoom history, not even from a scroll.
TEST_F(DrawViewTest, LaterBuildsKeepTheCursorAndTheGradingViewKeepsNoHistory)
{
    struct Case {
        Deliverable program;
        bool cursorBack, history;
    } cases[] = {
        {Deliverable::Velmora, true, true},
        {Deliverable::Gradlib, false, true},
        {Deliverable::Gradora, false, false},
    };
    const Deliverable old = CurrentDeliverable();
    for (const Case& c : cases) {
        SCOPED_TRACE(DeliverableName(c.program));
        SetCurrentDeliverable(c.program);
        m_view.ZoomHistory.clear();
        m_view.SetToolCursor(9, 0);
        m_view.SetCrossCursor();
        const float scale = m_view.Scale;
        m_view.ZoomIn();
        EXPECT_FLOAT_EQ(m_view.Scale, scale * 2.0f);
        EXPECT_EQ(m_view.GetShownCursor().shape(), c.cursorBack ? Qt::BitmapCursor : Qt::CrossCursor);
        EXPECT_EQ(m_view.ZoomHistory.size(), c.history ? 1u : 0u);
        m_view.ZoomOut();

        // The first scroll at the end of a capped range.
        m_view.SetWorldSize(100000, 60000);
        m_view.ScrollToLogical(20000, -30000);
        m_view.LargeExtentOffset.x = 1000;
        m_view.horizontalScrollBar()->setValue(0);
        m_view.ScrollHistoryPushed = 0;
        m_view.ZoomHistory.clear();
        m_view.OnHScroll(SB_LINEUP, 0);
        EXPECT_LT(m_view.LargeExtentOffset.x, 1000);
        EXPECT_EQ(m_view.ZoomHistory.size(), c.history ? 1u : 0u);
        m_view.SetWorldSize(1000, 2960);

        if (c.program != Deliverable::Velmora && c.program != Deliverable::Gradora) {
            m_view.OnFilePrintPreview();
            EXPECT_EQ(m_view.GetPrintPreview(), nullptr);
        }
    }
    SetCurrentDeliverable(old);
}

TEST_F(DrawViewTest, LogicalRectToModelInvertsModelRectToLogicalF)
{
    m_view.Scale = 2.5f;
    m_view.Origin = {500, -1480};
    m_view.LargeExtentOffset = {120, -60};
    for (FloatRect model : {FloatRect{0.0f, 10.0f, 20.0f, -10.0f}, FloatRect{-550.25f, 1500.0f, 12.5f, -3.75f}}) {
        FloatRect r = model;
        m_view.ModelRectToLogicalF(&r);
        EXPECT_NE(r.left, model.left);
        m_view.LogicalRectToModel(&r);
        EXPECT_NEAR(r.left, model.left, 1e-3);
        EXPECT_NEAR(r.top, model.top, 1e-3);
        EXPECT_NEAR(r.right, model.right, 1e-3);
        EXPECT_NEAR(r.bottom, model.bottom, 1e-3);
    }
}
