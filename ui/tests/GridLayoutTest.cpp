// Cell geometry, visible ranges, scroll limits and scrolling with fixed sizes: rows of 20 and
// columns of 50 pixels, one header row and column, a client area of 190 × 90.
#include "GridTestSupport.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

using namespace gridtest;

namespace {

class GridLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    void SetUp() override { PlaceSmallGrid(m_grid, m_parent); }

    void ScrollTo(int hpos, int vpos)
    {
        m_grid.WriteScrollPos(CGridCtrl::SB_HORZ, hpos);
        m_grid.WriteScrollPos(CGridCtrl::SB_VERT, vpos);
    }

    QWidget m_parent;
    FixedMetricsGrid m_grid{11, 7, 1, 1};
};

} // namespace

TEST_F(GridLayout, ScrollLimitsFollowTheBody)
{
    EXPECT_EQ(m_grid.ClientRect(), (CRect{0, 0, 190, 90}));
    EXPECT_EQ(m_grid.m_nVertScrollLimit, 199); // 200 pixels of body rows
    EXPECT_EQ(m_grid.m_nHorzScrollLimit, 299);
    ScrollTo(1000, 1000); // a position stops where the last page shows
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 199 - 70 + 1);
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_HORZ), 299 - 140 + 1);
    m_grid.resize(400, 300); // the whole body fits: no scrolling
    EXPECT_EQ(m_grid.m_nVertScrollLimit, 0);
    EXPECT_EQ(m_grid.m_nHorzScrollLimit, 0);
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 0);
}

TEST_F(GridLayout, APositionInsideARowShowsTheNextRowFirst)
{
    const struct {
        int pos;
        GridCellId first;
    } cases[] = {{0, {1, 1}}, {5, {2, 2}}, {20, {2, 2}}, {21, {3, 2}}, {50, {4, 2}}, {51, {4, 3}}, {130, {8, 4}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        ScrollTo(c.pos, c.pos);
        EXPECT_EQ(m_grid.FirstScrolledCell(), c.first);
    }
}

TEST_F(GridLayout, CellsMapToPixelsAndBack)
{
    ScrollTo(0, 30); // first body row 3
    struct Case {
        int row, col;
        bool ok;
        CPoint topLeft;
    };
    const Case corners[] = {
        {0, 0, true, {0, 0}},   {0, 1, true, {50, 0}},   {3, 0, true, {0, 20}},
        {3, 1, true, {50, 20}}, {6, 2, true, {100, 80}}, {2, 1, false, {}}, // scrolled away
        {11, 0, false, {}},     {0, 7, false, {}},
    };
    for (const Case& c : corners) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        CPoint p;
        EXPECT_EQ(m_grid.CellTopLeft(c.row, c.col, &p), c.ok);
        if (c.ok) {
            EXPECT_EQ(p, c.topLeft);
            CRect r;
            ASSERT_TRUE(m_grid.CellBounds(c.row, c.col, &r));
            EXPECT_EQ(r, (CRect{c.topLeft.x, c.topLeft.y, c.topLeft.x + 49, c.topLeft.y + 19}));
        }
    }
    struct Hit {
        int x, y;
        bool headers;
        GridCellId cell;
    };
    const Hit hits[] = {
        {10, 10, true, {0, 0}},   {10, 10, false, {-1, -1}}, {60, 25, true, {3, 1}},   {60, 25, false, {3, 1}},
        {189, 89, true, {6, 3}},  {-1, 5, true, {0, -1}},    {49, 19, true, {0, 0}},   {50, 20, true, {3, 1}},
        {400, 25, true, {3, -1}}, {60, 400, true, {-1, 1}},  {10, 30, false, {3, -1}},
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(testing::Message() << h.x << "," << h.y << (h.headers ? " with headers" : ""));
        EXPECT_EQ(m_grid.HitTestCell(h.x, h.y, h.headers), h.cell);
    }
    const struct {
        int row, col;
        bool on;
    } screen[] = {{6, 3, true}, {7, 1, false}, {2, 1, false}, {0, 0, true}, {3, 4, false}};
    for (const auto& s : screen) {
        SCOPED_TRACE(testing::Message() << s.row << "," << s.col);
        EXPECT_EQ(m_grid.IsCellOnScreen(s.row, s.col), s.on);
    }
}

TEST_F(GridLayout, VisibleRanges)
{
    const struct {
        int hpos, vpos;
        GridCellRange visible;
        CRect covered;
        GridCellRange wholly;
    } cases[] = {
        {0, 0, {1, 1, 4, 3}, {0, 0, 190, 90}, {1, 1, 3, 2}},
        {0, 30, {3, 1, 6, 3}, {0, 0, 190, 90}, {3, 1, 5, 2}},
        {160, 130, {8, 5, 10, 6}, {0, 0, 150, 80}, {8, 5, 10, 6}}, // the last rows and columns
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hpos << "," << c.vpos);
        ScrollTo(c.hpos, c.vpos);
        CRect covered;
        EXPECT_EQ(m_grid.VisibleBodyRange(&covered), c.visible);
        EXPECT_EQ(covered, c.covered);
        EXPECT_EQ(m_grid.WhollyVisibleRange(), c.wholly);
    }
}

TEST_F(GridLayout, ScrollRequestsMoveByRowsAndPages)
{
    const struct {
        unsigned code;
        int pos;
    } steps[] = {
        {SB_LINEUP, 0}, // nothing at the top
        {SB_LINEDOWN, 20},  {SB_LINEDOWN, 40}, {SB_LINEUP, 20},  {SB_LINEUP, 0},
        {SB_PAGEDOWN, 70},  // one page: the client height less the header row
        {SB_PAGEDOWN, 130}, // stops at the last page
        {SB_LINEDOWN, 130}, // no further
        {SB_PAGEUP, 60},    {SB_TOP, 0},       {SB_BOTTOM, 130}, {SB_ENDSCROLL, 130},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "code " << s.code);
        m_grid.OnVScroll(s.code);
        EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), s.pos);
    }
    // Left by a line when the first body column is shown changes nothing.
    m_grid.OnHScroll(SB_LINEUP);
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_HORZ), 0);
    m_grid.OnHScroll(SB_LINEDOWN);
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_HORZ), 50);
    EXPECT_EQ(m_grid.FirstScrolledCell().col, 2);
}

TEST_F(GridLayout, TheScrollBarsOwnStepsAreRowsAndPages)
{
    QScrollBar* bar = m_grid.verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 20);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 90);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 0);
    bar->setSliderPosition(45); // dragging the thumb
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 45);
    EXPECT_EQ(m_grid.FirstScrolledCell().row, 4);
}

TEST_F(GridLayout, TheWheelPostsLineScrolls)
{
    m_grid.m_nWheelLines = 3;
    ScrollTo(0, 130);
    m_grid.OnMouseWheel(0, 240, {});
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 130); // posted, not yet run
    ProcessEvents();
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 10); // six rows up
    m_grid.OnMouseWheel(0, -120, {});
    ProcessEvents();
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 70); // three rows down
    m_grid.m_nWheelLines = -1;                               // a page per notch
    m_grid.OnMouseWheel(0, 120, {});
    ProcessEvents();
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 0);
}

TEST_F(GridLayout, ScrollingACellIntoView)
{
    m_grid.ScrollCellIntoView(9, 6);
    EXPECT_TRUE(m_grid.IsCellOnScreen(9, 6));
    CRect r;
    ASSERT_TRUE(m_grid.CellBounds(9, 6, &r));
    EXPECT_LE(r.bottom, 89);
    m_grid.ScrollCellIntoView(1, 1);
    EXPECT_EQ(m_grid.FirstScrolledCell(), (GridCellId{1, 1}));
}

TEST_F(GridLayout, DefaultSizesFollowTheFont)
{
    const CFont font(FixedFont(16, 7));
    m_grid.m_nCellMargin = 2;
    m_grid.OnSetFont(&font);
    EXPECT_EQ(m_grid.m_nCellMargin, 0);
    EXPECT_EQ(m_grid.m_nDefaultRowHeight, 16);
    EXPECT_EQ(m_grid.m_nDefaultColWidth, 84);
    EXPECT_EQ(m_grid.HeightOfRow(1), 20); // existing rows keep their size
    EXPECT_TRUE(*m_grid.GetCellFont(3, 3) == font.LogFont());
    EXPECT_EQ(m_grid.OnGetFont()->LogFont().lfHeight, -16);
    EXPECT_EQ(m_grid.MeasureText("abc", false), (CSize{21, 16}));
    m_grid.AddRow("new");
    EXPECT_EQ(m_grid.HeightOfRow(11), 16);
}

TEST(GridCreate, ANewWindowTakesTheDefaultFontAndItsSizes)
{
    EnsureApp();
    QWidget parent;
    FixedMetricsGrid grid(3, 2, 1, 1);
    grid.m_lfDefault = FixedFont(18, 8);
    ASSERT_TRUE(grid.Create({0, 0, 190, 90}, &parent, 5, WS_CHILD));
    EXPECT_TRUE(grid.OnGetFont()->IsCreated());
    EXPECT_EQ(grid.m_nDefaultRowHeight, 18);
    EXPECT_EQ(grid.m_nDefaultColWidth, 96);
    EXPECT_EQ(grid.HeightOfRow(2), 18);
    EXPECT_EQ(grid.WidthOfColumn(1), 96);
}

TEST_F(GridLayout, FittingToContents)
{
    const LOGFONT small = FixedFont(10, 5);
    for (int row = 0; row < m_grid.m_nRowCount; ++row)
        for (int col = 0; col < m_grid.m_nColCount; ++col)
            m_grid.SetCellFont(row, col, &small);
    m_grid.SetCellTextByKind(0, 2, "ab");
    m_grid.SetCellTextByKind(4, 2, "abcdef");
    m_grid.SetCellColor(5, 2, RGB(255, 0, 0));
    m_grid.m_nCellMargin = 1;
    EXPECT_TRUE(m_grid.FitColumnToContents(2));
    EXPECT_EQ(m_grid.WidthOfColumn(2), 30 + 4); // the widest text and four margins
    m_grid.SetCellTextByKind(5, 3, "abcdef");
    m_grid.SetCellColor(5, 3, RGB(255, 0, 0)); // the swatch is as wide as the text is high
    const LOGFONT tall = FixedFont(14, 7);
    m_grid.SetCellFont(5, 4, &tall);
    EXPECT_TRUE(m_grid.FitColumnToContents(3));
    EXPECT_EQ(m_grid.WidthOfColumn(3), 4 + 12); // a colour cell shows no text, only its swatch
    EXPECT_TRUE(m_grid.FitRowToContents(5));
    EXPECT_EQ(m_grid.HeightOfRow(5), 14 + 2);
    EXPECT_FALSE(m_grid.FitColumnToContents(7));
    EXPECT_FALSE(m_grid.FitRowToContents(-1));
}

TEST_F(GridLayout, RowAndColumnSizesRecomputeTheScrollBarsInTheLibraryBuilds)
{
    for (Deliverable d : {Deliverable::Velmora, Deliverable::Gradora, Deliverable::Gradlib, Deliverable::Layora}) {
        SCOPED_TRACE(DeliverableName(d));
        DeliverableScope scope(d);
        m_grid.SetHeightOfRow(5, 20);
        m_grid.RecalcScrollBars();
        m_grid.SetWidthOfColumn(5, 50);
        m_grid.RecalcScrollBars();
        m_grid.SetHeightOfRow(5, 120);
        m_grid.SetWidthOfColumn(5, 150);
        const bool recomputes = d == Deliverable::Gradora || d == Deliverable::Gradlib;
        EXPECT_EQ(m_grid.m_nVertScrollLimit, recomputes ? 299 : 199);
        EXPECT_EQ(m_grid.m_nHorzScrollLimit, recomputes ? 399 : 299);
        // A negative size or an index outside the grid is refused and changes nothing.
        m_grid.RecalcScrollBars();
        EXPECT_FALSE(m_grid.SetWidthOfColumn(5, -80));
        EXPECT_FALSE(m_grid.SetWidthOfColumn(m_grid.m_nColCount, 80));
        EXPECT_FALSE(m_grid.SetHeightOfRow(-1, 80));
        EXPECT_EQ(m_grid.WidthOfColumn(5), 150);
        EXPECT_EQ(m_grid.m_nVertScrollLimit, 299);
        EXPECT_EQ(m_grid.m_nHorzScrollLimit, 399);
    }
}

// Each grid guards its own size handling: a grid resized while another grid handles its size
// still recomputes its scroll bars.
TEST_F(GridLayout, EachGridHandlesItsOwnSize)
{
    FixedMetricsGrid other(11, 7, 1, 1);
    other.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    other.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ASSERT_TRUE(other.Create({200, 0, 390, 90}, &m_parent, 6, WS_CHILD | WS_VISIBLE));
    for (int row = 0; row < 11; ++row)
        other.SetHeightOfRow(row, 20);
    other.RecalcScrollBars();
    ASSERT_EQ(other.m_nVertScrollLimit, 199);

    // The owner answers the first grid's focus notice, which its size handling raises, by
    // making the other grid tall enough for every row.
    struct Owner : CNotifyTarget {
        QWidget* other;
        long OnNotify(unsigned, const NMHDR* hdr) override
        {
            if (hdr->code == GCN_FOCUS)
                other->resize(190, 300);
            return 0;
        }
    } owner;
    owner.other = &other;
    m_grid.SetOwner(&owner);
    m_parent.show();
    m_parent.activateWindow();
    ProcessEvents();
    other.setFocus();
    ProcessEvents();
    m_grid.resize(180, 90);
    ProcessEvents();
    ASSERT_EQ(other.height(), 300);
    EXPECT_EQ(other.m_nVertScrollLimit, 0);
}

// With bars shown as needed, a vertical bar that narrows the client area can make the columns
// need a horizontal bar too; the limits and pages follow the client area that is left, and when
// the rows fit again both bars go and the whole area is the client's once more.
TEST_F(GridLayout, ScrollBarsShownAsNeeded)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    FixedMetricsGrid grid(11, 4, 1, 1);
    ASSERT_TRUE(grid.Create({0, 0, 190, 90}, &parent, 7, WS_CHILD | WS_VISIBLE));
    const int bar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    ASSERT_GT(bar, 2);
    for (int row = 0; row < 11; ++row)
        grid.SetHeightOfRow(row, 20);
    // The columns fit the whole width but not the width beside a vertical bar.
    const int widths[] = {50, 60, 60, 190 - bar / 2 - 170};
    for (int col = 0; col < 4; ++col)
        grid.SetWidthOfColumn(col, widths[col]);
    grid.RecalcScrollBars();
    ProcessEvents();

    ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
    ASSERT_TRUE(grid.horizontalScrollBar()->isVisible());
    const CRect client = grid.ClientRect();
    EXPECT_EQ(client.Width(), 190 - bar);
    EXPECT_EQ(client.Height(), 90 - bar);
    const int bodyH = 190 - bar / 2 - 50;
    EXPECT_EQ(grid.m_nVertScrollLimit, 199);
    EXPECT_EQ(grid.m_nHorzScrollLimit, bodyH - 1);
    EXPECT_EQ(grid.horizontalScrollBar()->pageStep(), client.Width() - 50);
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), bodyH - 1 - (client.Width() - 50) + 1);
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 199 - (client.Height() - 20) + 1);
    grid.OnHScroll(SB_BOTTOM);
    EXPECT_EQ(grid.FirstScrolledCell().col, 2);

    // Rows that fit: no bar is needed any more.
    grid.OnHScroll(SB_TOP);
    grid.SetNumRows(3);
    ProcessEvents();
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid.ClientRect(), (CRect{0, 0, 190, 90}));
    EXPECT_EQ(grid.m_nVertScrollLimit, 0);
    EXPECT_EQ(grid.m_nHorzScrollLimit, 0);
}

// A page scroll repaints the body below the header row even when the same row stays first
// (the position moved inside that row); the header row is not repainted.
TEST_F(GridLayout, APageScrollRepaintsTheBody)
{
    PaintSpy spy;
    m_grid.WriteScrollPos(CGridCtrl::SB_VERT, 125);
    ProcessEvents();
    ASSERT_EQ(m_grid.FirstScrolledCell().row, 8);
    m_grid.viewport()->installEventFilter(&spy);
    m_grid.OnVScroll(SB_PAGEDOWN); // to the last position, 130: row 8 is still first
    ProcessEvents();
    EXPECT_EQ(m_grid.ReadScrollPos(CGridCtrl::SB_VERT), 130);
    EXPECT_EQ(m_grid.FirstScrolledCell().row, 8);
    EXPECT_EQ(spy.painted.boundingRect(), QRect(0, 20, 190, 70));

    // A thumb move inside the first row repaints nothing.
    spy.painted = QRegion();
    m_grid.verticalScrollBar()->setSliderPosition(128);
    ProcessEvents();
    EXPECT_TRUE(spy.painted.isEmpty());
    m_grid.viewport()->removeEventFilter(&spy);
}
