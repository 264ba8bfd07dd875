#include "marks/DrawText.h"
#include "CommonTestSupport.h"

#include "DC.h"
#include "Deliverable.h"
#include "RecordTestSupport.h"
#include "TextCodec.h"
#include "base/PlotBuffer.h"
#include "lines/DrawLine.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void ExpectTextPoint(const CDrawObj& obj, int i, float x, float y)
{
    EXPECT_NEAR(obj.GetPointX(i), x, 1e-5f) << "point " << i;
    EXPECT_NEAR(obj.GetPointY(i), y, 1e-5f) << "point " << i;
}

std::string Gb(const char* utf8)
{
    return Utf8ToGb(utf8);
}

} // namespace

TEST(DrawTextTest, NewTextHasSixZeroPointsAndTheDefaultFont)
{
    CDrawText text;
    EXPECT_EQ(text.m_dwType, 0x20000u);
    ASSERT_EQ(text.GetPointCount(), 6);
    for (int i = 0; i < 6; ++i)
        ExpectTextPoint(text, i, 0, 0);
    EXPECT_TRUE(text.m_strText.empty());
    EXPECT_EQ(text.m_fAngle, 0.0f);
    EXPECT_EQ(text.m_crTextColor, 0x0000FFu);
    EXPECT_EQ(text.m_lfFont.lfHeight, -12);
    EXPECT_EQ(text.m_lfFont.lfWeight, 400);
    EXPECT_EQ(text.m_lfFont.lfCharSet, 134);
    EXPECT_EQ(text.m_lfFont.lfOutPrecision, 3);
    EXPECT_EQ(text.m_lfFont.lfClipPrecision, 2);
    EXPECT_EQ(text.m_lfFont.lfQuality, 1);
    EXPECT_EQ(text.m_lfFont.lfPitchAndFamily, 2);
    EXPECT_EQ(GetFaceName(text.m_lfFont), Gb("宋体"));

    SetCurrentDeliverable(Deliverable::Gradlib);
    const CDrawText library;
    SetCurrentDeliverable(Deliverable::Velmora);
    EXPECT_EQ(library.m_lfFont.lfHeight, -14);
}

TEST(DrawTextTest, SetBoxBuildsTheCornersAndExtremes)
{
    CDrawText text;
    text.SetBox(10, 20, 30, 5, 0, "A");
    EXPECT_EQ(text.m_strText, "A");
    EXPECT_TRUE(text.m_dwState & DOS_VALID);
    const float expected[6][2] = {{10, 20}, {40, 20}, {10, 15}, {40, 15}, {10, 15}, {40, 20}};
    for (int i = 0; i < 6; ++i)
        ExpectTextPoint(text, i, expected[i][0], expected[i][1]);

    text.SetBox(0, 0, 30, 5, 1.5707964f, "B");
    ExpectTextPoint(text, 1, 0, 30);
    ExpectTextPoint(text, 2, 5, 0);
    ExpectTextPoint(text, 3, 5, 30);

    // The edges of the box, as the rubber bands draw them; another k leaves the line alone.
    const float edges[4][4] = {{0, 0, 5, 0}, {0, 0, 0, 30}, {0, 30, 5, 30}, {5, 0, 5, 30}};
    for (int k = 0; k < 4; ++k) {
        CDrawLine line;
        text.GetBoxEdge(line, k);
        ExpectTextPoint(line, 0, edges[k][0], edges[k][1]);
        ExpectTextPoint(line, 1, edges[k][2], edges[k][3]);
    }
    CDrawLine untouched(1, 2, 3, 4);
    text.GetBoxEdge(untouched, 4);
    ExpectTextPoint(untouched, 1, 3, 4);
}

TEST(DrawTextTest, SplitLinesCutsAtCrLfOnly)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"ab", {"ab"}},
        {"a\r\n", {"a", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\nb\rc", {"a\nb\rc"}},
        {"\r\nx\r\n", {"", "x", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines{"old"};
        EXPECT_EQ(SplitLines(c.text, lines), static_cast<int>(c.lines.size()));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(DrawTextTest, MeasureBoxTakesTheWidestLineAndTheLineCount)
{
    // The plain device measures with fixed metrics: height 12, six units per narrow character,
    // twelve per wide one.
    CDC dc;
    CDrawText text;
    text.SetBox(5, 6, 0, 0, 0, "AB\r\n" + Gb("前片"));
    text.m_dwState &= ~DOS_VALID;
    text.UpdateBox(&dc);
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_TRUE(text.m_dwState & DOS_VALID);
    ExpectTextPoint(text, 0, 5, 6);
    ExpectTextPoint(text, 3, 5 + 6, 6 - 6); // width trunc(24 / 4), height |trunc(-24 / 4)|

    // Widths are cut to whole millimetres: 3 characters of 6 give 4.5, cut to 4.
    text.SetBox(5, 6, 0, 0, 0, "ABC");
    text.MeasureBox(&dc);
    ExpectTextPoint(text, 3, 9, 3);
}

TEST(DrawTextTest, HitTestIsStrictlyInsideAndBoundsReachTheCorners)
{
    CDrawText text;
    text.SetBox(0, 0, 30, 10, 0.5f, "x");
    float x = text.GetPointX(4), y = 0;
    EXPECT_EQ(text.HitTest(&x, &y, 100, 0), nullptr);
    x += 0.01f;
    EXPECT_EQ(text.HitTest(&x, &y, 0, 0), &text);

    // A turned text: its bounds reach the farthest corner on each axis, which points 0 and 3
    // alone do not.
    text.SetBox(0, 0, 30, 10, 1.5707964f, "x");
    const CDrawRect box = text.GetBounds();
    ExpectTextPoint(box, 0, 0, 0);
    ExpectTextPoint(box, 1, 10, 30);
}

TEST(DrawTextTest, TransformsRefreshTheExtremesAndTheAngle)
{
    CDrawText text;
    text.SetBox(0, 0, 30, 10, 0, "x");
    text.Rotate(0, 0, 1.5707964f);
    EXPECT_NEAR(text.m_fAngle, 1.5707964f, 1e-6f);
    ExpectTextPoint(text, 4, 0, 0);
    ExpectTextPoint(text, 5, 10, 30);

    // A mirror keeps the text reading forward: the mirrored top right becomes the top left.
    CDrawText mirrored;
    mirrored.SetBox(0, 0, 30, 10, 0, "x");
    EXPECT_TRUE(mirrored.MirrorAboutLine(-5, -100, -5, 100));
    ExpectTextPoint(mirrored, 0, -40, 0);
    ExpectTextPoint(mirrored, 1, -10, 0);
    ExpectTextPoint(mirrored, 2, -40, -10);
    EXPECT_FLOAT_EQ(mirrored.m_fAngle, 0);
    // A refused mirror changes nothing.
    EXPECT_FALSE(mirrored.MirrorAboutLine(1, 1, 1, 1));
    ExpectTextPoint(mirrored, 0, -40, 0);

    CDrawText turned;
    turned.SetBox(0, 0, 30, 10, 0, "x");
    turned.MirrorAboutPoint(0, 0);
    EXPECT_NEAR(std::fabs(turned.m_fAngle), 3.1415927f, 1e-6f);
    ExpectTextPoint(turned, 4, -30, 0);
    ExpectTextPoint(turned, 5, 0, 10);

    // Moving and scaling change only the points.
    turned.Offset(1, 1);
    turned.Scale(0, 0, 2, 2);
    EXPECT_NEAR(std::fabs(turned.m_fAngle), 3.1415927f, 1e-6f);
}

TEST(DrawTextTest, RecordLayoutRoundTripAndDamagedFields)
{
    CDrawText text;
    text.SetBox(1, 2, 30, 6, 0.25f, Gb("前片\r\nfront"));
    text.m_crTextColor = RGB(1, 2, 3);
    text.m_lfFont.lfWeight = 700;
    const std::vector<uint8_t> bytes = Record(text);

    // The tail of the record: text length and bytes, the 60-byte font, the angle, the colour.
    const size_t textLength = text.m_strText.size();
    const size_t tail = 4 + textLength + 60 + 4 + 4;
    ASSERT_GT(bytes.size(), tail);
    const size_t at = bytes.size() - tail;
    EXPECT_EQ(U32At(bytes, at), textLength);
    EXPECT_EQ(std::string(bytes.begin() + at + 4, bytes.begin() + at + 4 + textLength), text.m_strText);
    LOGFONT font;
    std::memcpy(&font, bytes.data() + at + 4 + textLength, 60);
    EXPECT_EQ(font, text.m_lfFont);
    float angle;
    std::memcpy(&angle, bytes.data() + bytes.size() - 8, 4);
    EXPECT_EQ(angle, 0.25f);
    EXPECT_EQ(U32At(bytes, bytes.size() - 4), RGB(1, 2, 3));

    auto back = Read(bytes);
    ASSERT_NE(back, nullptr);
    auto* loaded = dynamic_cast<CDrawText*>(back.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_strText, text.m_strText);
    EXPECT_EQ(loaded->m_lfFont, text.m_lfFont);
    EXPECT_EQ(Record(*loaded), bytes);
    std::unique_ptr<CDrawObj> copy(CloneObject(&text));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Record(*copy), bytes);

    // A text ends at its first zero byte; a face name without its zero gets one.
    std::vector<uint8_t> damaged = bytes;
    damaged[at + 4 + 2] = 0;
    std::memset(damaged.data() + at + 4 + textLength + 28, 'F', 32);
    auto repaired = Read(damaged);
    ASSERT_NE(repaired, nullptr);
    const auto* r = static_cast<CDrawText*>(repaired.get());
    EXPECT_EQ(r->m_strText, text.m_strText.substr(0, 2));
    EXPECT_EQ(r->m_lfFont.lfFaceName[31], 0);
    EXPECT_EQ(GetFaceName(r->m_lfFont), std::string(31, 'F'));

    // Cut short anywhere, or holding other than six points, a record gives no text.
    for (size_t cut : {bytes.size() - 1, at + 4 + textLength + 30, at + 2}) {
        std::vector<uint8_t> shortRecord(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_EQ(Read(shortRecord), nullptr) << cut;
    }
    CDrawText five = text;
    five.RemovePoints(5, 1);
    EXPECT_EQ(Read(Record(five)), nullptr);

    // Load into an existing text takes the whole record or nothing.
    CDrawText target;
    CMemFile file(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
    target.Load(&file);
    EXPECT_EQ(target.m_strText, text.m_strText);
    CMemFile cut(std::vector<uint8_t>(bytes.begin() + 4, bytes.end() - 2));
    CDrawText untouched;
    EXPECT_THROW(untouched.Load(&cut), CFileException);
    EXPECT_TRUE(untouched.m_strText.empty());
}

TEST(DrawTextTest, DrawWritesEachLineDownTheBoxWithAScaledFont)
{
    CDrawText text;
    text.SetBox(10, 20, 30, 10, 0, "AB\r\nC");
    text.m_lfFont.lfHeight = -40;
    const std::string face = GetFaceName(text.m_lfFont);

    struct Case {
        const char* what;
        float scale;
        float angle;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"scale 1: 10 units high, raised to 20", 1, 0,
         {"BkMode(1)", "Font(" + face + ",-20,400)", "TextColor(#ff0000)", "TextOut(10,20,AB)", "TextOut(10,0,C)",
          "TextColor(#000000)", "Font(,-16,400)", "BkMode(2)"}},
        {"scale 4: 40 units high", 4, 0,
         {"BkMode(1)", "Font(" + face + ",-40,400)", "TextColor(#ff0000)", "TextOut(40,80,AB)", "TextOut(40,40,C)",
          "TextColor(#000000)", "Font(,-16,400)", "BkMode(2)"}},
        {"a quarter turn: the next line lies to the right", 2, 1.5707964f,
         {"BkMode(1)", "Font(" + face + ",-20,400,-900)", "TextColor(#ff0000)", "TextOut(20,40,AB)",
          "TextOut(40,40,C)", "TextColor(#000000)", "Font(,-16,400)", "BkMode(2)"}},
        {"scale 0.1: a height of 1 draws nothing", 0.1f, 0, {"BkMode(1)", "BkMode(2)"}},
        // On a device whose y runs up the text turns the other way as seen.
        {"a quarter turn in the metric mapping", 2, 1.5707964f,
         {"BkMode(1)", "Font(" + face + ",-20,400,900)", "TextColor(#ff0000)", "TextOut(20,40,AB)",
          "TextOut(40,40,C)", "TextColor(#000000)", "Font(,-16,400)", "BkMode(2)"}},
    };
    for (const Case& c : cases) {
        text.m_fAngle = c.angle;
        CRecordingDC dc;
        if (std::string(c.what).find("metric") != std::string::npos) {
            dc.SetMapMode(MM_LOMETRIC);
            dc.m_calls.clear();
        }
        EXPECT_EQ(text.Draw(nullptr, &dc, c.scale, &kOrigin, 0, -1, "", ""), c.scale) << c.what;
        EXPECT_EQ(dc.m_calls, c.calls) << c.what;
        // The stored font keeps the escapement files carry.
        const int e = static_cast<int>(-(c.angle / 3.1415927f) * 1800);
        EXPECT_EQ(text.m_lfFont.lfEscapement, e) << c.what;
        EXPECT_EQ(text.m_lfFont.lfOrientation, e) << c.what;
        EXPECT_EQ(text.m_lfFont.lfHeight, -40) << c.what; // the stored font keeps its height
    }

    // White is written in blue; a rectangle moves the origin to its centre.
    text.m_fAngle = 0;
    text.m_crTextColor = RGB(255, 255, 255);
    const float rect[4] = {0, 0, 100, 50};
    CRecordingDC dc;
    text.Draw(rect, &dc, 4, &kOrigin, 0, -1, "", "");
    EXPECT_EQ(dc.m_calls[2], "TextColor(#0000ff)");
    EXPECT_EQ(dc.m_calls[3], "TextOut(90,105,AB)");

    CRecordingDC none;
    EXPECT_EQ(text.Draw(nullptr, &none, -1, &kOrigin, 0, -1, "", ""), -1);
    EXPECT_EQ(text.Draw(nullptr, &none, 1, nullptr, 0, -1, "", ""), -1);
    EXPECT_TRUE(none.m_calls.empty());
}

TEST(DrawTextTest, LinesStepDownEvenForAPositiveFontHeight)
{
    CDrawText text;
    text.SetBox(0, 0, 30, 10, 0, "A\r\nB");
    text.m_lfFont.lfHeight = 80;
    CRecordingDC dc;
    text.Draw(nullptr, &dc, 1, &kOrigin, 0, -1, "", "");
    EXPECT_EQ(dc.m_calls[3], "TextOut(0,0,A)");
    EXPECT_EQ(dc.m_calls[4], "TextOut(0,-20,B)");
}

TEST(DrawTextTest, FontHeightsAtTheEndsOfTheIntRangeDrawWithoutOverflow)
{
    for (int32_t height : {INT32_MIN, INT32_MAX}) {
        CDrawText text;
        text.SetBox(0, 0, 30, 10, 0.5f, "A\r\nB");
        text.m_lfFont.lfHeight = height;
        CRecordingDC dc;
        EXPECT_EQ(text.Draw(nullptr, &dc, 10, &kOrigin, 0, -1, "", ""), 10);
        CDC fixed;
        text.MeasureBox(&fixed);
        EXPECT_TRUE(std::isfinite(text.GetPointX(3)));
    }
}

TEST(DrawTextTest, PlotStoresTheEscapementAndWritesNoStrokesYet)
{
    CDrawText text;
    text.SetBox(0, 0, 30, 10, 0.5f, "AB");
    CPlotBuffer buffer;
    EXPECT_EQ(text.Plot(&buffer, nullptr, 1, nullptr, nullptr, 2, &kOrigin, 0, -1, "", ""), 2);
    EXPECT_EQ(text.m_lfFont.lfEscapement, static_cast<int>(-(0.5f / 3.1415927f) * 1800));
    EXPECT_TRUE(buffer.m_arrSlots.empty());
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(text.Plot(&buffer, nullptr, 1, nullptr, nullptr, -1, &kOrigin, 0, -1, "", ""), -1);
}
