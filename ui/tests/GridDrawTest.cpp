// Painting: the looks of cells by state and kind, header frames and fonts, grid lines, and a
// picture of a whole grid for people to look at.
#include "GridTestSupport.h"

#include "Bitmap.h"
#include "Resources.h"
#include "SysColor.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace gridtest;

namespace {

COLORREF Pixel(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

bool Logged(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A grid of 5 × 4 cells of 50 × 20 pixels with one header row and column, 190 × 90 on screen.
class GridDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    void SetUp() override
    {
        PlaceSmallGrid(m_grid, m_parent);
        m_grid.m_crCellBack = RGB(255, 255, 255);
        m_grid.m_crOutside = RGB(128, 128, 128);
        m_grid.RecalcScrollBars();
    }

    QImage Render()
    {
        QImage image(190, 90, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        m_grid.RenderTo(image);
        return image;
    }

    QWidget m_parent;
    FixedMetricsGrid m_grid{5, 4, 1, 1};
};

} // namespace

TEST_F(GridDraw, GridLinesFollowTheLineMode)
{
    // Body cell (1,1) spans x 50..99, y 20..39: its right line is x 99, its bottom line y 39.
    const struct {
        int mode;
        bool vertical, horizontal;
    } cases[] = {{GLM_NONE, false, false}, {GLM_HORZ, false, true}, {GLM_VERT, true, false}, {GLM_BOTH, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_grid.m_nLineMode = c.mode;
        const QImage image = Render();
        EXPECT_EQ(Pixel(image, 99, 30), c.vertical ? RGB(0, 0, 0) : RGB(255, 255, 255));
        EXPECT_EQ(Pixel(image, 75, 39), c.horizontal ? RGB(0, 0, 0) : RGB(255, 255, 255));
        EXPECT_EQ(Pixel(image, 75, 30), RGB(255, 255, 255));
    }
}

TEST_F(GridDraw, TheAreaBeyondTheCellsTakesTheOutsideColour)
{
    m_grid.resize(300, 150);
    QImage image(300, 150, QImage::Format_RGB32);
    m_grid.RenderTo(image);
    EXPECT_EQ(Pixel(image, 250, 10), RGB(128, 128, 128)); // right of the last column
    EXPECT_EQ(Pixel(image, 10, 120), RGB(128, 128, 128)); // below the last row
    EXPECT_EQ(Pixel(image, 75, 30), RGB(255, 255, 255));
}

TEST_F(GridDraw, CellLooksByState)
{
    m_grid.SetCellState(2, 2, GCS_SELECTED);
    m_grid.SetCurrentCell(2, 2); // current and selected: framed, its own background
    m_grid.SetCellState(2, 3, GCS_SELECTED);
    m_grid.SetCellEditable(3, 1, false);
    m_grid.SetCellEditable(3, 2, false);
    m_grid.SetCellState(3, 2, GCS_SELECTED); // selection wins over the read-only look
    const QImage image = Render();
    EXPECT_EQ(Pixel(image, 100, 40), RGB(0, 0, 0));       // the frame of the current cell
    EXPECT_EQ(Pixel(image, 120, 50), RGB(255, 255, 255)); // and its background
    EXPECT_EQ(Pixel(image, 170, 50), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(image, 75, 70), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(Pixel(image, 120, 70), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(GridDraw, AWindowRepaintShowsWhatRenderingDraws)
{
    m_grid.SetCellTextByKind(1, 1, "12.5");
    m_grid.SetCellCheck(2, 2, 1);
    m_grid.SetCurrentCell(1, 2);
    const QImage grabbed = m_grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(grabbed == Render());
}

TEST_F(GridDraw, HeadersOfTheCurrentCellLookPressedAndSemibold)
{
    const LOGFONT lf = FixedFont(12, 6, "Face");
    m_grid.SetCellFont(0, 2, &lf);
    m_grid.SetCellFont(0, 3, &lf);
    m_grid.SetCurrentCell(2, 2);
    CRecordingDC pressed, raised;
    ASSERT_TRUE(m_grid.DrawHeaderCell(&pressed, 0, 2, {100, 0, 149, 19}));
    ASSERT_TRUE(m_grid.DrawHeaderCell(&raised, 0, 3, {150, 0, 199, 19}));
    EXPECT_TRUE(Logged(pressed.m_calls, "Font(Face,-12,600)"));
    EXPECT_TRUE(Logged(raised.m_calls, "Font(Face,-12,400)"));
    // Raised: light from the top right to the top left and down, dark down the right and across.
    const std::string light = "Pen(0,0," + ColorToString(GetSysColor(COLOR_3DHILIGHT)) + ")";
    const auto at = std::find(raised.m_calls.begin(), raised.m_calls.end(), light);
    ASSERT_NE(at, raised.m_calls.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 4),
              (std::vector<std::string>{"MoveTo(199,0)", "LineTo(150,0)", "LineTo(150,19)"}));
    // Pressed: the sunken inner edge along the cell widened by a pixel.
    EXPECT_TRUE(Logged(pressed.m_calls, "MoveTo(100,19)"));
    EXPECT_TRUE(Logged(pressed.m_calls, "LineTo(150,19)"));
    // The text inside the frame.
    m_grid.SetCellTextByKind(0, 3, "H");
    CRecordingDC text;
    m_grid.DrawHeaderCell(&text, 0, 3, {150, 0, 199, 19});
    EXPECT_TRUE(Logged(text.m_calls, "DrawText(H,151,1,199,19,0)"));
    m_grid.m_bRedrawOn = false;
    EXPECT_FALSE(m_grid.DrawHeaderCell(&text, 0, 3, {150, 0, 199, 19}));
    EXPECT_FALSE(m_grid.DrawCell(&text, 1, 1, {50, 20, 99, 39}));
}

TEST_F(GridDraw, KindsDrawTheirValues)
{
    m_grid.SetCellColor(1, 1, RGB(200, 10, 10));
    m_grid.SetCellTextByKind(1, 2, "文字");
    m_grid.SetCellFormat(1, 2, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    m_grid.SetCellKind(1, 3, GCK_USERDATA);
    m_grid.SetCellKind(2, 1, GCK_USERDATA);
    GridItemRecord rec;
    rec.row = 1;
    rec.col = 3;
    rec.mask = GIM_KIND;
    m_grid.GetCellRecord(&rec);
    static std::vector<std::string> drawn;
    drawn.clear();
    rec.ownerDraw->userValue = 42;
    rec.ownerDraw->draw = [](CRect r, CDC*, uint32_t value) {
        drawn.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                        std::to_string(r.bottom) + ":" + std::to_string(value));
    };

    CRecordingDC dc;
    m_grid.DrawCell(&dc, 1, 1, {50, 20, 99, 39});
    EXPECT_TRUE(Logged(dc.m_calls, "FillSolidRect(50,20,100,40,#c80a0a)")); // the whole cell, no text
    EXPECT_EQ(std::count_if(dc.m_calls.begin(), dc.m_calls.end(),
                            [](const std::string& s) { return s.rfind("DrawText", 0) == 0; }),
              0);
    dc.m_calls.clear();
    m_grid.DrawCell(&dc, 1, 2, {100, 20, 149, 39});
    EXPECT_TRUE(Logged(dc.m_calls, "DrawText(文字,100,20,150,40,38)"));
    dc.m_calls.clear();
    m_grid.DrawCell(&dc, 1, 3, {150, 20, 199, 39});
    EXPECT_EQ(drawn, (std::vector<std::string>{"150,20,200,40:42"}));
    dc.m_calls.clear();
    m_grid.DrawCell(&dc, 2, 1, {50, 40, 99, 59}); // no callback: the cell colour
    EXPECT_EQ(std::count(dc.m_calls.begin(), dc.m_calls.end(), "FillSolidRect(50,40,100,60,#ffffff)"), 2);

    // A bitmap cell copies its resource at its own size to the cell's top-left corner.
    auto old = SetBitmapResourceLoader([](unsigned id, CBitmap& b) { return id == 5 && b.CreateBitmap(8, 6, 1, 24); });
    m_grid.SetCellBitmap(3, 1, 0x10005); // the resource id is the value's low 16 bits
    m_grid.SetCellBitmap(3, 2, 6);       // no such resource: blank
    dc.m_calls.clear();
    m_grid.DrawCell(&dc, 3, 1, {50, 60, 99, 79});
    EXPECT_TRUE(Logged(dc.m_calls, "Bitmap(50,60,58,66;0,0,8,6)"));
    dc.m_calls.clear();
    m_grid.DrawCell(&dc, 3, 2, {100, 60, 149, 79});
    EXPECT_EQ(std::count_if(dc.m_calls.begin(), dc.m_calls.end(),
                            [](const std::string& s) { return s.rfind("Bitmap", 0) == 0; }),
              0);
    SetBitmapResourceLoader(old);
}

TEST_F(GridDraw, RepaintingACellNeedsItOnScreen)
{
    CRecordingDC dc;
    EXPECT_TRUE(m_grid.RepaintCell(1, 1, &dc));
    EXPECT_TRUE(Logged(dc.m_calls, "MoveTo(50,39)")); // its bottom grid line
    EXPECT_TRUE(Logged(dc.m_calls, "LineTo(100,39)"));
    EXPECT_TRUE(Logged(dc.m_calls, "MoveTo(99,20)"));
    EXPECT_TRUE(Logged(dc.m_calls, "LineTo(99,40)"));
    m_grid.m_nLineMode = GLM_NONE;
    dc.m_calls.clear();
    EXPECT_TRUE(m_grid.RepaintCell(1, 1, &dc));
    EXPECT_FALSE(Logged(dc.m_calls, "MoveTo(50,39)"));
    m_grid.resize(60, 30); // cell (4,3) starts outside the client area
    EXPECT_FALSE(m_grid.RepaintCell(4, 3, &dc));
    EXPECT_FALSE(m_grid.InvalidateCell({4, 3}));
    EXPECT_TRUE(m_grid.InvalidateCell({1, 1}));
    m_grid.m_bRedrawOn = false;
    EXPECT_FALSE(m_grid.RepaintCell(1, 1, &dc));
}

// A grid as a size table dialog shows it, with every kind of cell, scrolled down and right, in
// the desktop's font: written as a PNG for people to look at.
TEST(GridPicture, ATidySpreadsheet)
{
    EnsureApp();
    QWidget parent;
    parent.resize(560, 300);
    CGridCtrl grid(40, 12, 1, 1);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LOGFONT lf = grid.m_lfDefault;
    lf.lfHeight = -13;
    const CFont font(lf);
    grid.OnSetFont(&font);
    ASSERT_TRUE(grid.Create({0, 0, 560, 300}, &parent, 1, WS_CHILD | WS_VISIBLE));
    grid.m_nCellMargin = 3;
    auto old = SetBitmapResourceLoader([](unsigned id, CBitmap& b) {
        if (id != 1 || !b.CreateBitmap(16, 16, 1, 24))
            return false;
        QPainter p(b.GetImage());
        p.fillRect(0, 0, 16, 16, QColor(40, 120, 200));
        p.fillRect(4, 4, 8, 8, QColor(250, 210, 60));
        return true;
    });

    const char* headings[] = {"",     "尺码", "整数", "实数", "组合", "列表",
                              "是否", "字体", "图片", "颜色", "勾选", "单选"};
    for (int col = 0; col < 12; ++col) {
        grid.SetCellTextByKind(0, col, headings[col]);
        grid.SetCellFormat(0, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    for (int row = 1; row < 40; ++row) {
        grid.SetCellTextByKind(row, 0, std::to_string(row));
        grid.SetCellFormat(row, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        for (int col = 1; col < 12; ++col)
            grid.SetCellFormat(row, col, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        grid.SetCellTextByKind(row, 1, std::to_string(150 + 5 * row) + "/" + std::to_string(76 + 4 * row) + "A");
        grid.SetCellInteger(row, 2, row * 12);
        grid.SetCellFormat(row, 2, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        grid.SetCellReal(row, 3, 36.5f + row * 1.25f);
        grid.SetCellFormat(row, 3, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        grid.SetCellKind(row, 4, GCK_COMBO);
        grid.SetCellKind(row, 5, GCK_LIST);
        for (int col : {4, 5}) {
            GridItemRecord rec;
            rec.row = row;
            rec.col = col;
            rec.mask = GIM_KIND;
            grid.GetCellRecord(&rec);
            rec.choices->choices = "前片\t后片\t袖片";
            grid.SelectListChoice(row, col, row % 3 == 0 ? "前片" : row % 3 == 1 ? "后片" : "袖片");
        }
        grid.SetCellBoolean(row, 6, row % 2);
        grid.SetCellFontValue(row, 7, &grid.m_lfDefault);
        grid.SetCellBitmap(row, 8, 1);
        grid.SetCellColor(row, 9, RGB((row * 53) % 256, (row * 97) % 256, (row * 31) % 256));
        grid.SetCellCheck(row, 10, row % 3 == 0);
        grid.SetCellRadio(row, 11, 0);
    }
    grid.SetCellRadio(14, 11, 1);
    grid.SetCellEditable(12, 2, false);
    for (int col = 0; col < 12; ++col)
        grid.FitColumnToContents(col);
    for (int col : {9, 10, 11})
        grid.SetWidthOfColumn(col, 44);
    grid.SetWidthOfColumn(8, 40);
    for (int row = 0; row < 40; ++row)
        grid.SetHeightOfRow(row, grid.m_nDefaultRowHeight + 6);
    grid.RecalcScrollBars();
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnHScroll(SB_LINEDOWN);
    for (int col = 2; col <= 4; ++col)
        grid.SetCellState(10, col, GCS_SELECTED);
    grid.SetCurrentCell(10, 3);

    QImage image(560, 300, QImage::Format_RGB32);
    grid.RenderTo(image);
    SetBitmapResourceLoader(old);
    EXPECT_EQ(grid.FirstScrolledCell(), (GridCellId{7, 2}));
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(SUITE_TEST_OUTPUT_DIR "/grid-all-kinds.png", "PNG"));
}

TEST_F(GridDraw, ColoursTakenFromTheDesktopFollowIt)
{
    m_grid.m_crCellBack = RGB(1, 2, 3); // the owner's own colours stay (the outside one too)
    const QPalette old = QApplication::palette();
    QPalette changed = old;
    changed.setColor(QPalette::Text, QColor(10, 20, 30));
    changed.setColor(QPalette::Button, QColor(40, 50, 60));
    QApplication::setPalette(changed);
    ProcessEvents();
    EXPECT_EQ(m_grid.m_crCellText, RGB(10, 20, 30));
    EXPECT_EQ(m_grid.m_crHeaderText, RGB(10, 20, 30));
    EXPECT_EQ(m_grid.m_crHeaderBack, RGB(40, 50, 60));
    EXPECT_EQ(m_grid.m_crCellBack, RGB(1, 2, 3));
    EXPECT_EQ(m_grid.m_crOutside, RGB(128, 128, 128));
    QApplication::setPalette(old);
    ProcessEvents();
    EXPECT_EQ(m_grid.m_crCellText, GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(GridDraw, ACellImageComesBeforeItsText)
{
    std::vector<CBitmap> images(1);
    ASSERT_TRUE(images[0].CreateBitmap(8, 6, 1, 24));
    m_grid.m_pImages = &images;
    m_grid.m_nCellMargin = 2;
    m_grid.Cell(1, 1)->image = 0; // the image index is the owner's, through the cell record
    m_grid.SetCellTextByKind(1, 1, "ab");
    CRect text;
    ASSERT_TRUE(m_grid.CellTextBounds(1, 1, &text));
    EXPECT_EQ(text, (CRect{60, 20, 99, 39}));
    CRecordingDC dc;
    m_grid.DrawCell(&dc, 1, 1, {50, 20, 99, 39});
    EXPECT_TRUE(Logged(dc.m_calls, "Bitmap(52,20,60,26;0,0,8,6)"));
    EXPECT_TRUE(Logged(dc.m_calls, "DrawText(ab,62,20,98,40,0)"));
    CSize size;
    m_grid.MeasureCell(&size, 1, 1, &dc);
    CFont cellFont(*m_grid.GetCellFont(1, 1));
    dc.SelectObject(&cellFont);
    const CSize ab = dc.GetTextExtent("ab");
    EXPECT_EQ(size, (CSize{ab.cx + 8 + 8, std::max(ab.cy + 4, 6)}));
}

// Radio cells show a round button, with a dot when checked; the other radio cells of the row
// and column show theirs empty.
TEST_F(GridDraw, RadioCellsDrawARoundButton)
{
    m_grid.SetCellRadio(1, 1, 0);
    m_grid.SetCellRadio(1, 2, 0);
    m_grid.SetCellRadio(1, 2, 1);
    const QImage image = Render();
    // Each button is centred in its 50 × 20 cell: a 13-pixel circle round (74, 29) and (124, 29).
    EXPECT_EQ(Pixel(image, 74, 29), RGB(255, 255, 255)); // empty
    EXPECT_EQ(Pixel(image, 124, 29), RGB(0, 0, 0));      // the dot
    EXPECT_EQ(Pixel(image, 52, 29), RGB(255, 255, 255)); // the cell round the button
    EXPECT_EQ(Pixel(image, 124, 22), RGB(255, 255, 255));

    CRecordingDC dc;
    m_grid.DrawCell(&dc, 1, 2, {100, 20, 149, 39});
    EXPECT_EQ(std::count_if(dc.m_calls.begin(), dc.m_calls.end(),
                            [](const std::string& s) { return s.rfind("Ellipse", 0) == 0; }),
              2); // the button and its dot
    EXPECT_EQ(std::count_if(dc.m_calls.begin(), dc.m_calls.end(),
                            [](const std::string& s) { return s.rfind("DrawText", 0) == 0; }),
              0);
}

// A window repaint paints the same cells in the same places whether it goes through the
// off-screen image or straight into the window. Lines drawn straight into a window go through
// the painter's own line drawing, which may differ from the image's exact lines by a pixel at
// their ends (and in the check mark's tick), so a few pixels may differ.
TEST_F(GridDraw, PaintingWithoutTheOffscreenImageLooksTheSame)
{
    m_grid.SetCellTextByKind(1, 1, "12.5");
    m_grid.SetCellColor(2, 1, RGB(0, 120, 0));
    m_grid.SetCellCheck(2, 2, 1);
    m_grid.SetCellState(3, 3, GCS_SELECTED);
    m_grid.SetCurrentCell(1, 2);
    const QImage offscreen = Render();
    for (bool viaImage : {true, false}) {
        SCOPED_TRACE(viaImage ? "off-screen" : "straight");
        m_grid.m_bOffscreenPaint = viaImage;
        const QImage grabbed = m_grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(grabbed.size(), offscreen.size());
        int differ = 0;
        for (int y = 0; y < grabbed.height(); ++y)
            for (int x = 0; x < grabbed.width(); ++x)
                differ += grabbed.pixel(x, y) != offscreen.pixel(x, y);
        EXPECT_LE(differ, viaImage ? 0 : 40);
        EXPECT_EQ(Pixel(grabbed, 75, 50), RGB(0, 120, 0));                // the swatch
        EXPECT_EQ(Pixel(grabbed, 175, 70), GetSysColor(COLOR_HIGHLIGHT)); // the selected cell
        EXPECT_EQ(Pixel(grabbed, 120, 30), RGB(255, 255, 255));           // the current cell
        EXPECT_EQ(Pixel(grabbed, 100, 20), RGB(0, 0, 0));                 // and its frame
    }
}
