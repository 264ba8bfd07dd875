// Text, fills, frames and clipping of the device contexts.
#include "CommonDialogs.h"
#include "DC.h"
#include "File.h"
#include "Font.h"
#include "FontFamily.h"
#include "PainterDC.h"
#include "Rgn.h"
#include "SysColor.h"
#include "TextCodec.h"

#include "GuiApp.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Whether any pixel of the box differs from white.
bool Inked(const CImageDC& dc, int l, int t, int r, int b)
{
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (dc.GetPixel(x, y) != RGB(255, 255, 255))
                return true;
    return false;
}

} // namespace

TEST(DCText, FixedMetricsComeFromTheLogFont)
{
    CDC dc;
    LOGFONT lf;
    lf.lfHeight = -16;
    lf.lfWidth = 7;
    CFont font(lf);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(dc.GetTextExtent("ab"), (CSize{14, 16}));
    EXPECT_EQ(dc.GetTextExtent("尺码"), (CSize{28, 16})); // wide characters count twice
    CRect r{10, 10, 10, 10};
    EXPECT_EQ(dc.DrawText("abc\nd", &r, DT_CALCRECT), 32);
    EXPECT_EQ(r, (CRect{10, 10, 31, 42}));
    dc.SelectObject(old);
    EXPECT_EQ(dc.GetCurrentFont(), old);
}

TEST(DCText, SavedStateKeepsFontTextColourAndClip)
{
    CRecordingDC dc;
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfWeight = FW_SEMIBOLD;
    SetFaceName(lf, "Face");
    CFont font(lf);
    const int saved = dc.SaveDC();
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(1, 2, 3));
    dc.IntersectClipRect({5, 5, 50, 40});
    dc.IntersectClipRect({0, 10, 20, 100});
    CRect clip;
    ASSERT_TRUE(dc.GetClipBox(&clip));
    EXPECT_EQ(clip, (CRect{5, 10, 20, 40}));
    CRect text{0, 0, 40, 20};
    dc.DrawText("x", &text, DT_CENTER);
    dc.FillSolidRect({1, 2, 3, 4}, RGB(255, 0, 0));
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"Font(Face,-12,600)", "TextColor(#010203)",
                                                    "DrawText(x,0,0,40,20,1)", "FillSolidRect(1,2,3,4,#ff0000)"}));
    dc.RestoreDC(saved);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_NE(dc.GetCurrentFont(), &font);
    dc.GetClipBox(&clip);
    EXPECT_GT(clip.Width(), 100000); // no clipping
}

TEST(DCText, PainterDrawsTextInsideItsRectangle)
{
    platformtest::EnsureGuiApp();
    CImageDC dc(120, 40);
    LOGFONT lf;
    lf.lfHeight = -14;
    CFont font(lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_GE(tm.tmHeight, 14);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    const CSize extent = dc.GetTextExtent("MMMM");
    EXPECT_GT(extent.cx, dc.GetTextExtent("M").cx * 3);
    // Right-aligned in the right half: ink only there.
    CRect r{60, 0, 120, 40};
    dc.DrawText("MM", &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    EXPECT_TRUE(Inked(dc, 60, 0, 120, 40));
    EXPECT_FALSE(Inked(dc, 0, 0, 60, 40));
    // Text is cut at its rectangle.
    CRect narrow{0, 0, 10, 40};
    dc.DrawText("MMMMMMMM", &narrow, DT_LEFT | DT_SINGLELINE);
    EXPECT_FALSE(Inked(dc, 10, 0, 60, 40));
}

TEST(DCText, FillsFramesAndClipping)
{
    platformtest::EnsureGuiApp();
    CImageDC dc(40, 40);
    dc.FillSolidRect({2, 2, 6, 6}, RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(6, 6), RGB(255, 255, 255)); // right and bottom edges excluded
    const int saved = dc.SaveDC();
    dc.IntersectClipRect({10, 10, 20, 20});
    dc.FillSolidRect({0, 0, 40, 40}, RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(9, 10), RGB(255, 255, 255));
    dc.RestoreDC(saved);
    dc.FillSolidRect({30, 30, 31, 31}, RGB(0, 255, 0)); // the clip went with the state
    EXPECT_EQ(dc.GetPixel(30, 30), RGB(0, 255, 0));
    // A raised edge: light top-left, dark bottom-right; BF_ADJUST shrinks by its width.
    CRect edge{20, 0, 30, 10};
    dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
    EXPECT_EQ(edge, (CRect{22, 2, 28, 8}));
    EXPECT_EQ(dc.GetPixel(29, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(dc.GetPixel(20, 5), GetSysColor(COLOR_3DLIGHT));
    // A checked check box has its tick; an empty one only its white box.
    CImageDC boxes(40, 20);
    CRect on{0, 0, 20, 20}, off{20, 0, 40, 20};
    boxes.DrawFrameControl(&on, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    boxes.DrawFrameControl(&off, DFC_BUTTON, DFCS_BUTTONCHECK);
    int onBlack = 0, offBlack = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            onBlack += boxes.GetPixel(x, y) == RGB(0, 0, 0);
            offBlack += boxes.GetPixel(20 + x, y) == RGB(0, 0, 0);
        }
    EXPECT_GT(onBlack, 10);
    EXPECT_EQ(offBlack, 0);
}

TEST(DCText, TextOutWritesFromTheTopLeftTurnedByTheEscapement)
{
    platformtest::EnsureGuiApp();
    LOGFONT lf;
    lf.lfHeight = -16;
    CFont flat(lf);
    lf.lfEscapement = 900; // a quarter turn counter-clockwise: the text runs upwards
    CFont upright(lf);
    {
        CImageDC dc(100, 100);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(&flat);
        dc.TextOut(50, 50, "MMMM");
        EXPECT_TRUE(Inked(dc, 50, 50, 100, 70));
        EXPECT_FALSE(Inked(dc, 0, 0, 100, 49));
        EXPECT_FALSE(Inked(dc, 0, 0, 49, 100));
    }
    {
        CImageDC dc(100, 100);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(&upright);
        dc.TextOut(50, 50, "MMMM");
        // The cell's top edge now runs up from (50, 50) and the cell lies on its right.
        EXPECT_TRUE(Inked(dc, 50, 0, 70, 50));
        EXPECT_FALSE(Inked(dc, 0, 0, 49, 100));
        EXPECT_FALSE(Inked(dc, 0, 51, 100, 100));
    }
    CRecordingDC rec;
    rec.TextOut(3, -4, "abc");
    EXPECT_EQ(rec.m_calls.back(), "TextOut(3,-4,abc)");
}

// Texts are laid out once and kept: a text written again, on another device context, shows the
// same glyphs wherever it is put, and another text of the same length written between them
// shows its own.
TEST(DCText, ATextWrittenAgainShowsTheSameGlyphsAndAnotherTextItsOwn)
{
    platformtest::EnsureGuiApp();
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfEscapement = 300;
    CFont font(lf);
    // The ink of a text written at (x, y) on a fresh image, as a picture of the box about it.
    auto write = [&](const char* text, int x, int y) {
        CImageDC dc(200, 200);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(&font);
        dc.TextOut(x, y, text);
        return dc.GetImage().copy(x - 10, y - 60, 110, 90);
    };
    const QImage first = write("Wave 1", 20, 100);
    const QImage other = write("Wave 2", 20, 100);
    const QImage again = write("Wave 1", 70, 150);
    EXPECT_EQ(again, first);
    EXPECT_NE(other, first);
}

// TextOut writes exactly what the painter's own text drawing writes for the text in the font the
// LOGFONT makes, turned by its escapement, with its cell filled when opaque: for Latin, Chinese,
// right-to-left, combining and tabbed text, in the default face and in a Song face.
TEST(DCText, TextOutWritesThePixelsOfThePaintersOwnTextDrawing)
{
    platformtest::EnsureGuiApp();
    const char* const texts[] = {"Size 38", "S01 前片 x2", "abc שלום 12", "cafe\xcc\x81 \xef\xac\x81", "a\tb"};
    struct Face {
        const char* face;
        uint8_t charSet;
    };
    const Face faces[] = {{"", 0}, {"宋体", GB2312_CHARSET}};
    for (const Face& face : faces)
        for (const char* text : texts)
            for (int escapement : {0, 300, 900, -450})
                for (int bkMode : {TRANSPARENT, OPAQUE}) {
                    SCOPED_TRACE(std::string(face.face) + " " + text + " " + std::to_string(escapement) + " " +
                                 std::to_string(bkMode));
                    LOGFONT lf;
                    lf.lfHeight = -18;
                    lf.lfEscapement = escapement;
                    lf.lfCharSet = face.charSet;
                    SetFaceName(lf, Utf8ToGb(face.face));
                    CFont font(lf);
                    CImageDC dc(220, 220);
                    dc.SetBkMode(bkMode);
                    dc.SetBkColor(RGB(0, 255, 0));
                    dc.SetTextColor(RGB(0, 0, 255));
                    dc.SelectObject(&font);
                    dc.TextOut(110, 110, text);
                    dc.SelectObject(static_cast<CFont*>(nullptr));

                    QImage expected(220, 220, QImage::Format_RGB32);
                    expected.fill(Qt::white);
                    QPainter painter(&expected);
                    const QFont qfont = QFontFromLogFont(lf);
                    const QFontMetricsF fm(qfont, &expected);
                    const QString qtext = QString::fromUtf8(text);
                    painter.translate(110, 110);
                    painter.rotate(-escapement / 10.0);
                    if (bkMode == OPAQUE)
                        painter.fillRect(QRectF(0.0, 0.0, fm.horizontalAdvance(qtext), fm.ascent() + fm.descent()),
                                         QColor(0, 255, 0));
                    painter.setFont(qfont);
                    painter.setPen(QColor(0, 0, 255));
                    painter.drawText(QPointF(0.0, fm.ascent()), qtext);
                    painter.end();
                    EXPECT_TRUE(dc.GetImage() == expected);
                }
}

// In the 0.1 mm mapping mode a font's size on the device follows the resolution: a text measured
// after the resolution changed, on the same device context or on a fresh one, has the same
// size in tenths of a millimetre.
TEST(DCText, AMetricFontFollowsAChangedResolution)
{
    platformtest::EnsureGuiApp();
    LOGFONT lf;
    lf.lfHeight = 40;
    CFont font(lf);
    auto measure = [&](CImageDC& dc) {
        dc.SetMapMode(MM_LOMETRIC);
        dc.SelectObject(&font);
        const CSize size = dc.GetTextExtent("Resolution 42");
        dc.SelectObject(static_cast<CFont*>(nullptr));
        return size;
    };
    CImageDC dc(100, 100);
    dc.SetResolution(254, 254);
    const CSize fine = measure(dc);
    dc.SetResolution(127, 127);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(&font);
    const CSize coarse = dc.GetTextExtent("Resolution 42");
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    dc.SelectObject(static_cast<CFont*>(nullptr));
    EXPECT_NEAR(coarse.cx, fine.cx, fine.cx / 20 + 2);
    EXPECT_NEAR(coarse.cy, fine.cy, 3);
    EXPECT_NEAR(tm.tmHeight, fine.cy, 3);
    CImageDC fresh(100, 100);
    fresh.SetResolution(127, 127);
    EXPECT_EQ(measure(fresh), coarse);
}

// Texts are kept once measured and laid out, but not long ones, whose shaped glyphs would hold
// much memory for the rest of the program: a long text is measured and written each time.
TEST(DCText, ALongTextIsMeasuredAndWrittenButNotKept)
{
    platformtest::EnsureGuiApp();
    LOGFONT lf;
    lf.lfHeight = -12;
    CFont font(lf);
    CImageDC dc(200, 60);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&font);
    const std::string longText = std::string(3000, 'W') + " kept?";
    const size_t before = CPainterDC::KeptTexts();
    const CSize extent = dc.GetTextExtent(longText);
    dc.TextOut(2, 2, longText);
    EXPECT_EQ(CPainterDC::KeptTexts(), before);
    EXPECT_EQ(dc.GetTextExtent(longText), extent);
    EXPECT_GT(extent.cx, 3000 * 5);
    EXPECT_TRUE(Inked(dc, 0, 0, 200, 20));
    // A label is kept, its extent and its layout.
    dc.GetTextExtent("Label kept 7");
    dc.TextOut(2, 30, "Label kept 7");
    EXPECT_EQ(CPainterDC::KeptTexts(), before + 2);
    EXPECT_TRUE(Inked(dc, 0, 28, 200, 50));
    dc.SelectObject(static_cast<CFont*>(nullptr));
}

TEST(DCText, TransparentTextAfterAnOpaqueHatchLeavesItsCellAlone)
{
    platformtest::EnsureGuiApp();
    CImageDC dc(120, 60);
    dc.FillSolidRect(CRect{0, 0, 120, 60}, RGB(0, 0, 0));
    dc.SetBkColor(RGB(0, 255, 0));
    // A hatched square with opaque gaps, as a mark region is painted, before the text.
    CBrush hatch(HS_CROSS, RGB(255, 0, 0));
    CBrush* oldBrush = dc.SelectObject(&hatch);
    dc.SetBkMode(OPAQUE);
    CRgn square;
    const CPoint corners[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    ASSERT_TRUE(square.CreatePolygonRgn(corners, 4, ALTERNATE));
    dc.PaintRgn(&square);
    dc.SelectObject(oldBrush);

    LOGFONT lf;
    lf.lfHeight = -16;
    CFont font(lf);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(255, 255, 255));
    auto count = [&](COLORREF c) {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 25; x < 120; ++x)
                n += dc.GetPixel(x, y) == c;
        return n;
    };
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(30, 5, "MMMM");
    CRect box{30, 30, 110, 55};
    dc.DrawText("MMMM", &box, DT_SINGLELINE);
    EXPECT_GT(count(RGB(255, 255, 255)), 20);
    EXPECT_EQ(count(RGB(0, 255, 0)), 0) << "no background behind transparent text";
    // Opaque text fills its cell with the background colour.
    dc.SetBkMode(OPAQUE);
    dc.TextOut(30, 5, "MMMM");
    EXPECT_GT(count(RGB(0, 255, 0)), 20);
    dc.SelectObject(oldFont);
}

TEST(DCText, FontHeightsAndExtentsAreLogicalUnits)
{
    platformtest::EnsureGuiApp();
    CImageDC dc(200, 200);
    dc.SetResolution(254, 254); // one device pixel per 0.1 mm
    LOGFONT lf;
    lf.lfHeight = -40;
    CFont font(lf);
    dc.SelectObject(&font);
    const CSize pixels = dc.GetTextExtent("MM");
    dc.SetResolution(127, 127); // two logical units per pixel
    dc.SetMapMode(MM_LOMETRIC);
    const CSize logical = dc.GetTextExtent("MM");
    // The same 4 mm font, measured in 0.1 mm either way; the half-size font rounds a little.
    EXPECT_NEAR(logical.cy, pixels.cy, 3);
    EXPECT_NEAR(logical.cx, pixels.cx, 4);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_NEAR(tm.tmHeight, pixels.cy, 3);
}

TEST(DCText, LogFontRecordIsSixtyLittleEndianBytesWithATerminatedFace)
{
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfEscapement = -900;
    lf.lfWeight = 700;
    lf.lfCharSet = 134;
    lf.lfPitchAndFamily = 2;
    SetFaceName(lf, "Face");
    CMemFile file;
    WriteLogFont(&file, lf);
    ASSERT_EQ(file.Data().size(), 60u);
    EXPECT_EQ(std::memcmp(file.Data().data(), &lf, 60), 0); // the record's own layout
    file.SeekToBegin();
    LOGFONT back;
    ReadLogFont(&file, &back);
    EXPECT_EQ(back, lf);

    // A face name filling all 32 bytes is cut to 31 by a forced zero; a short record throws.
    std::vector<uint8_t> bytes = file.Data();
    std::memset(bytes.data() + 28, 'x', 32);
    CMemFile unterminated(bytes);
    ReadLogFont(&unterminated, &back);
    EXPECT_EQ(GetFaceName(back), std::string(31, 'x'));
    CMemFile cut(bytes.data(), 59);
    LOGFONT untouched = lf;
    EXPECT_THROW(ReadLogFont(&cut, &untouched), CFileException);
    EXPECT_EQ(untouched, lf);
}

namespace {

// Inked pixels in the four quadrants around (cx, cy): right-up, left-up, left-down, right-down.
std::vector<int> InkByQuadrant(const CImageDC& dc, int cx, int cy)
{
    std::vector<int> ink(4, 0);
    for (int y = 0; y < dc.GetImage().height(); ++y)
        for (int x = 0; x < dc.GetImage().width(); ++x) {
            if (dc.GetPixel(x, y) == RGB(255, 255, 255))
                continue;
            const bool right = x >= cx, up = y < cy;
            ++ink[up ? (right ? 0 : 1) : (right ? 3 : 2)];
        }
    return ink;
}

} // namespace

TEST(DCText, TextOutTurnsTheSameWayAsSeenInEitherMappingMode)
{
    platformtest::EnsureGuiApp();
    struct Case {
        int mapMode, escapement, quadrant;
    };
    // The cell of the text lies below its base line's start and along it: unturned, right and
    // down. Positive escapements turn counter-clockwise as seen, whatever way y runs.
    const Case cases[] = {
        {MM_TEXT, 0, 3},     {MM_TEXT, 900, 0},     {MM_TEXT, -900, 2},
        {MM_LOMETRIC, 0, 3}, {MM_LOMETRIC, 900, 0}, {MM_LOMETRIC, -900, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mapMode << " " << c.escapement);
        CImageDC dc(200, 200);
        dc.SetMapMode(c.mapMode);
        dc.SetViewportOrg(100, 100);
        LOGFONT lf;
        lf.lfHeight = c.mapMode == MM_TEXT ? -30 : -80;
        lf.lfEscapement = c.escapement;
        CFont font(lf);
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        ASSERT_TRUE(dc.TextOut(0, 0, "MMW"));
        const std::vector<int> ink = InkByQuadrant(dc, 100, 100);
        for (int q = 0; q < 4; ++q) {
            if (q == c.quadrant)
                EXPECT_GT(ink[static_cast<size_t>(q)], 100) << "quadrant " << q;
            else
                EXPECT_LT(ink[static_cast<size_t>(q)], 10) << "quadrant " << q;
        }
    }
}

TEST(DCText, MetricFontsCountTenthsOfAMillimetre)
{
    platformtest::EnsureGuiApp();
    CImageDC dc(100, 100);
    dc.SetMapMode(MM_LOMETRIC);
    LOGFONT lf;
    lf.lfHeight = -100; // a centimetre
    CFont small(lf);
    lf.lfHeight = -200;
    CFont large(lf);
    dc.SelectObject(&small);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_GE(tm.tmHeight, 95);
    EXPECT_LE(tm.tmHeight, 150);
    const int w1 = dc.GetTextExtent("MMMM").cx;
    EXPECT_EQ(dc.GetTextExtent("MMMM").cy, tm.tmHeight);
    dc.SelectObject(&large);
    const int w2 = dc.GetTextExtent("MMMM").cx;
    EXPECT_NEAR(w2, 2 * w1, 2 * w1 / 30 + 2); // proportional to the height
    // A metric font does not change the pixel sizes of MM_TEXT.
    dc.SetMapMode(MM_TEXT);
    lf.lfHeight = -20;
    CFont pixels(lf);
    dc.SelectObject(&pixels);
    dc.GetTextMetrics(&tm);
    EXPECT_LE(tm.tmHeight, 30);
}

TEST(DCText, RecordingLogsTextOutAndTheEscapement)
{
    CRecordingDC dc;
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfWeight = 400;
    lf.lfEscapement = 450;
    SetFaceName(lf, "F");
    CFont font(lf);
    dc.SelectObject(&font);
    dc.TextOut(3, -4, "前片");
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"Font(F,-20,400,450)", "TextOut(3,-4,前片)"}));
}

TEST(DCText, FixedMetricsOfHugeFontsStayInRange)
{
    // Fonts come from files: sizes at the ends of the int range measure as the largest extents.
    LOGFONT lf;
    lf.lfHeight = INT32_MIN;
    lf.lfWidth = 1 << 30;
    CFont font(lf);
    CRecordingDC dc;
    dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent("MMMMM");
    EXPECT_EQ(extent.cx, INT32_MAX);
    EXPECT_EQ(extent.cy, INT32_MAX);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmMaxCharWidth, INT32_MAX);
}

TEST(DCText, FontsOfAnyHeightAreMeasuredAndWrittenWithoutOverflow)
{
    // Heights come from files: the ends of the int range measure within it and draw quickly.
    platformtest::EnsureGuiApp();
    for (int mode : {MM_TEXT, MM_LOMETRIC})
        for (int32_t h : {INT32_MIN, INT32_MIN + 1, -10000000, INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << mode << " " << h);
            CImageDC dc(50, 50);
            dc.SetMapMode(mode);
            LOGFONT lf;
            lf.lfHeight = h;
            lf.lfEscapement = 300;
            CFont font(lf);
            dc.SelectObject(&font);
            EXPECT_TRUE(dc.TextOut(5, -5, "前片 A"));
            const CSize extent = dc.GetTextExtent("前片 A");
            EXPECT_GE(extent.cx, 0);
            EXPECT_GE(extent.cy, 0);
            TEXTMETRIC tm;
            EXPECT_TRUE(dc.GetTextMetrics(&tm));
            EXPECT_GE(tm.tmHeight, 0);
        }
}

// A text less than two pixels high on the device cannot be read: it is the one pixel at the
// middle of its cell in the text colour, the cell turned with the text; an empty one draws
// nothing, and a text two pixels high and more is written as glyphs.
TEST(DCText, ATextUnderTwoPixelsHighIsThePixelAtTheMiddleOfItsCell)
{
    platformtest::EnsureGuiApp();
    struct Case {
        const char* what;
        int mapMode;
        int height;
        int escapement;
        const char* text;
        bool glyphs;
    };
    const Case cases[] = {
        {"one pixel, level", MM_TEXT, -1, 0, "MMMM", false},
        {"one pixel, upward", MM_TEXT, -1, 900, "MMMM", false},
        {"1.5 pixels in tenths of a millimetre", MM_LOMETRIC, -4, 0, "MMMM", false},
        {"empty", MM_TEXT, -1, 0, "", false},
        {"two pixels", MM_TEXT, -2, 0, "MMMMMMMM", true},
        {"twelve pixels", MM_TEXT, -12, 0, "MMMM", true},
    };
    const COLORREF red = RGB(255, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CImageDC dc(60, 60);
        dc.SetMapMode(c.mapMode);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(red);
        LOGFONT lf;
        lf.lfHeight = c.height;
        lf.lfEscapement = c.escapement;
        lf.lfOrientation = c.escapement;
        CFont font(lf);
        dc.SelectObject(&font);
        CPoint at = c.mapMode == MM_LOMETRIC ? CPoint{53, -80} : CPoint{20, 30};
        EXPECT_TRUE(dc.TextOut(at.x, at.y, c.text));
        dc.LPtoDP(&at); // (20, 30) in both mappings at 96 dots an inch
        ASSERT_EQ(at, (CPoint{20, 30}));
        std::vector<CPoint> inked;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                    inked.push_back({x, y});
                    EXPECT_TRUE(c.glyphs || dc.GetPixel(x, y) == red) << x << "," << y;
                }
        if (c.glyphs) {
            EXPECT_GT(inked.size(), 1u);
            continue;
        }
        if (!*c.text) {
            EXPECT_TRUE(inked.empty());
            continue;
        }
        // Half the cell along the text, half its height across it: the text's width is the font's.
        ASSERT_EQ(inked.size(), 1u);
        CSize extent = dc.GetTextExtent(c.text);
        dc.LPtoDP(&extent);
        const int half = (std::abs(extent.cx) + 1) / 2;
        if (c.escapement == 0) {
            EXPECT_EQ(inked[0].y, 30); // 30 + 1.5 / 2 or 30 + 1 / 2, rounded down
            EXPECT_GE(inked[0].x, 20);
            EXPECT_LE(inked[0].x, 20 + half);
        } else {
            EXPECT_EQ(inked[0].x, 20); // the height lies along x now
            EXPECT_LE(inked[0].y, 30);
            EXPECT_GE(inked[0].y, 30 - half - 1);
        }
        EXPECT_GT(extent.cx, 1); // the cell is wider than its pixel
    }
}

// A text is written whenever any of it could reach the image or the clip rectangle, wherever it
// lies about their edges and however it is turned: the image is the painter's own text drawing's
// at every place along a sweep from inside to well outside each edge.
TEST(DCText, ATextAtTheEdgeOfTheImageOrTheClipIsWrittenAsThePainterWritesIt)
{
    platformtest::EnsureGuiApp();
    const char* const text = "S01 前片 x2";
    struct Case {
        const char* what;
        CPoint from, step; // where the sweep begins and how it moves, 30 places
        bool clipped;      // a clip rectangle (20, 20)-(100, 80) set
    } cases[] = {
        {"left", {20, 50}, {-12, 0}, false},  {"right", {90, 50}, {12, 0}, false},
        {"top", {50, 20}, {0, -12}, false},   {"bottom", {50, 90}, {0, 12}, false},
        {"clip left", {40, 50}, {-12, 0}, true}, {"clip bottom", {50, 70}, {0, 12}, true},
    };
    for (const Case& c : cases)
        for (int escapement : {0, 900, 1800, -450})
            for (int i = 0; i < 30; ++i) {
                const CPoint at{c.from.x + i * c.step.x, c.from.y + i * c.step.y};
                SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(at.x) + "," + std::to_string(at.y) +
                             " turned " + std::to_string(escapement));
                LOGFONT lf;
                lf.lfHeight = -18;
                lf.lfEscapement = escapement;
                CFont font(lf);
                CImageDC dc(120, 100);
                if (c.clipped)
                    dc.IntersectClipRect({20, 20, 100, 80});
                dc.SetBkMode(TRANSPARENT);
                dc.SetTextColor(RGB(0, 0, 255));
                dc.SelectObject(&font);
                dc.TextOut(at.x, at.y, text);
                dc.SelectObject(static_cast<CFont*>(nullptr));

                QImage expected(120, 100, QImage::Format_RGB32);
                expected.fill(Qt::white);
                QPainter painter(&expected);
                if (c.clipped)
                    painter.setClipRect(QRect(20, 20, 80, 60));
                const QFont qfont = QFontFromLogFont(lf);
                const QFontMetricsF fm(qfont, &expected);
                painter.translate(at.x, at.y);
                painter.rotate(-escapement / 10.0);
                painter.setFont(qfont);
                painter.setPen(QColor(0, 0, 255));
                painter.drawText(QPointF(0.0, fm.ascent()), QString::fromUtf8(text));
                painter.end();
                EXPECT_TRUE(dc.GetImage() == expected);
            }
}

// A text measured again on one device context, after its font's height, face, mapping or
// resolution changed in turn, has the extent a fresh context measures for it.
TEST(DCText, ATextMeasuredAgainFollowsItsFontAndMapping)
{
    platformtest::EnsureGuiApp();
    struct Case {
        int height;
        const char* face;
        int mapMode;
        int dpi;
    } cases[] = {
        {-18, "", MM_TEXT, 96},     {-36, "", MM_TEXT, 96},         {-18, "", MM_TEXT, 96},
        {-18, "宋体", MM_TEXT, 96}, {-18, "", MM_LOMETRIC, 96},     {-18, "", MM_LOMETRIC, 127},
        {-40, "", MM_LOMETRIC, 127}, {-18, "", MM_TEXT, 96},
    };
    CImageDC dc(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + c.face + " " + std::to_string(c.mapMode) + " " +
                     std::to_string(c.dpi));
        LOGFONT lf;
        lf.lfHeight = c.height;
        SetFaceName(lf, Utf8ToGb(c.face));
        CFont font(lf);
        auto measure = [&](CImageDC& on) {
            on.SetResolution(c.dpi, c.dpi);
            on.SetMapMode(c.mapMode);
            on.SelectObject(&font);
            const CSize size = on.GetTextExtent("S01 前片 x2");
            on.SelectObject(static_cast<CFont*>(nullptr));
            return size;
        };
        CImageDC fresh(100, 100);
        EXPECT_EQ(measure(dc), measure(fresh));
    }
}
