#include "marks/DrawDimension.h"
#include "CommonTestSupport.h"
#include "DC.h"
#include "File.h"
#include "TextCodec.h"
#include "arcs/DrawArc.h"
#include "base/PlotBuffer.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Answers the dimension-type dialog with a kind (OK), or cancels it, while in scope; labels are
// written in the given unit.
class DialogScope {
public:
    explicit DialogScope(int kind, int unit = 0, bool ok = true)
    {
        m_oldDialog = CDrawDimension::SetTypeDialog([kind, ok](CDrawDimension::TypeChoice& choice) {
            choice.kind = kind;
            return ok;
        });
        m_oldUnit = CDrawDimension::SetDisplayUnitSource([unit] { return unit; });
    }
    ~DialogScope()
    {
        CDrawDimension::SetTypeDialog(m_oldDialog);
        CDrawDimension::SetDisplayUnitSource(m_oldUnit);
    }

private:
    CDrawDimension::TypeDialogFn m_oldDialog;
    CDrawDimension::DisplayUnitFn m_oldUnit;
};

std::string Label(const CDrawDimension& d) { return GbToUtf8(d.m_label.m_strText); }

std::vector<std::string> LineCalls(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind("MoveTo", 0) == 0 || c.rfind("LineTo", 0) == 0)
            out.push_back(c);
    return out;
}

} // namespace

TEST(DrawDimensionTest, MeasuresEachKindOfAStretch)
{
    // The whole line from (0, 0) to (100, 50), dimension line 10 away.
    CDrawLine element(0, 0, 100, 50);
    const float L = element.GetLength(nullptr, true);
    struct Case {
        int kind;
        int unit;
        FloatPoint a, b;
        const char* label;
    };
    const float s = std::sin(std::atan2(50.0f, 100.0f)), c = std::cos(std::atan2(50.0f, 100.0f));
    const Case cases[] = {
        {DIM_HEIGHT, 0, {10, 0}, {10, 50}, "高度为:50.000毫米"},
        {DIM_WIDTH, 1, {0, -10}, {100, -10}, "宽度为:10.000厘米"},
        {DIM_DISTANCE, 0, {10 * s, -10 * c}, {100 + 10 * s, 50 - 10 * c}, "两点间直线距离为:111.803毫米"},
        {DIM_CURVELENGTH, 2, {10 * s, -10 * c}, {100 + 10 * s, 50 - 10 * c}, "两点间曲线长度为:4.402英寸"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        DialogScope scope(k.kind, k.unit);
        CDrawDimension d(&element, L, 0.0f, 10.0f);
        EXPECT_EQ(d.m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_LINE | DOT_DIMENSION));
        EXPECT_EQ(d.m_fStartLength, 0.0f);
        EXPECT_EQ(d.m_fEndLength, L);
        EXPECT_EQ(d.m_nKind, k.kind);
        // Both ends sit on element points; the second counts back from the last.
        EXPECT_EQ(d.m_nStartVertex, 0);
        EXPECT_EQ(d.m_nEndVertex, 0);
        EXPECT_NEAR(d.GetPointX(0), k.a.x, 1e-3);
        EXPECT_NEAR(d.GetPointY(0), k.a.y, 1e-3);
        EXPECT_NEAR(d.GetPointX(1), k.b.x, 1e-3);
        EXPECT_NEAR(d.GetPointY(1), k.b.y, 1e-3);
        EXPECT_TRUE(d.m_dwState & DOS_VALID);
        EXPECT_EQ(Label(d), k.label);
        EXPECT_EQ(d.m_label.m_lfFont.lfHeight, -14);
    }
}

TEST(DrawDimensionTest, LabelBoxIsPlacedByKind)
{
    CDrawLine element(0, 0, 100, 50);
    {
        DialogScope scope(DIM_HEIGHT);
        CDrawDimension d(&element, 0.0f, element.GetLength(nullptr, true), 10.0f);
        // 17 bytes of text: origin (A.x - 3, mid y - 8.5), turned by -pi/2 since B lies above A.
        EXPECT_NEAR(d.m_label.GetPointX(0), 7.0f, 1e-4);
        EXPECT_NEAR(d.m_label.GetPointY(0), 16.5f, 1e-4);
        EXPECT_NEAR(d.m_label.m_fAngle, -M_PI / 2, 1e-5);
        // A negative offset puts the line on the other side; B then lies below A.
        d.Update(nullptr, -1.0f, -1.0f, -10.0f);
        EXPECT_NEAR(d.GetPointX(0), -10.0f, 1e-4);
        d.m_nKind = DIM_HEIGHT;
        CDrawLine down(0, 50, 100, 0);
        d.m_nStartVertex = d.m_nEndVertex = -1;
        d.Update(&down, -1.0f, -1.0f, 0.0f);
        EXPECT_GT(d.GetPointY(0), d.GetPointY(1));
        EXPECT_NEAR(d.m_label.m_fAngle, M_PI / 2, 1e-5);
    }
    {
        DialogScope scope(DIM_WIDTH);
        CDrawDimension d(&element, 0.0f, element.GetLength(nullptr, true), 10.0f);
        // "宽度为:100.000毫米" is 18 bytes: origin (mid x - 9, A.y - 3), angle 0.
        EXPECT_NEAR(d.m_label.GetPointX(0), 41.0f, 1e-4);
        EXPECT_NEAR(d.m_label.GetPointY(0), -13.0f, 1e-4);
        EXPECT_EQ(d.m_label.m_fAngle, 0.0f);
    }
}

TEST(DrawDimensionTest, UpdateKeepsWhatItIsNotGiven)
{
    CDrawLine element(0, 0, 100, 0);
    DialogScope scope(DIM_WIDTH);
    CDrawDimension d(&element, 80.0f, 20.0f, 10.0f);
    EXPECT_EQ(d.m_fStartLength, 20.0f);
    EXPECT_EQ(d.m_fEndLength, 80.0f);
    EXPECT_EQ(Label(d), "宽度为:60.000毫米");
    d.Update(nullptr, -1.0f, -1.0f, 0.0f);
    EXPECT_EQ(d.m_fStartLength, 20.0f);
    EXPECT_EQ(d.m_fEndLength, 80.0f);
    EXPECT_EQ(d.m_fOffset, 10.0f);
    // New lengths in descending order are stored ascending.
    d.Update(nullptr, 90.0f, 10.0f, 0.0f);
    EXPECT_EQ(d.m_fStartLength, 10.0f);
    EXPECT_EQ(d.m_fEndLength, 90.0f);
    EXPECT_EQ(Label(d), "宽度为:80.000毫米");
    d.Update(nullptr, -1.0f, -1.0f, 25.0f);
    EXPECT_EQ(d.m_fOffset, 25.0f);
    EXPECT_NEAR(d.GetPointY(0), -25.0f, 1e-5);
}

TEST(DrawDimensionTest, MeasuresThePieceOfTheElementBetweenItsEnds)
{
    // A stretch from the element's start is the first piece of the split, any other the piece
    // after the first cut; a stretch over the whole element is the element.
    CDrawLine element(0, 0, 100, 0);
    DialogScope scope(DIM_WIDTH);
    struct Case {
        float from, to, minX, maxX;
    };
    for (const Case& c : {Case{0, 40, 0, 40}, Case{20, 80, 20, 80}, Case{60, 100, 60, 100}, Case{0, 100, 0, 100}}) {
        SCOPED_TRACE(c.from);
        SCOPED_TRACE(c.to);
        CDrawDimension d(&element, c.from, c.to, 10.0f);
        EXPECT_TRUE(d.m_dwState & DOS_VALID);
        EXPECT_NEAR(d.GetPointX(0), c.minX, 1e-3);
        EXPECT_NEAR(d.GetPointX(1), c.maxX, 1e-3);
        char expected[64];
        std::snprintf(expected, sizeof expected, "宽度为:%.3f毫米", static_cast<double>(c.maxX - c.minX));
        EXPECT_EQ(Label(d), expected);
    }
}

TEST(DrawDimensionTest, AWholeChainIsMeasuredToItsLastPoint)
{
    // A chain finds no point at exactly its length: the stretch of the whole chain ends on the
    // chain's last point, and that end follows the point.
    CDrawPoly chain;
    chain.CDrawComposite::AddChild(new CDrawLine(0, 0, 60, 0));
    chain.CDrawComposite::AddChild(new CDrawLine(60, 0, 60, 40));
    const float L = chain.GetLength(nullptr, true);
    struct Case {
        int kind;
        const char* label;
    };
    for (const Case& c : {Case{DIM_HEIGHT, "高度为:40.000毫米"}, Case{DIM_WIDTH, "宽度为:60.000毫米"},
                          Case{DIM_DISTANCE, "两点间直线距离为:72.111毫米"},
                          Case{DIM_CURVELENGTH, "两点间曲线长度为:100.000毫米"}}) {
        SCOPED_TRACE(c.kind);
        DialogScope scope(c.kind);
        CDrawDimension d(&chain, 0.0f, L, 10.0f);
        EXPECT_TRUE(d.m_dwState & DOS_VALID);
        EXPECT_EQ(d.m_nEndVertex, 0);
        EXPECT_EQ(Label(d), c.label);
    }
    DialogScope scope(DIM_HEIGHT);
    CDrawDimension d(&chain, 0.0f, L, 10.0f);
    chain.GetChild(1)->SetPoint(1, 60, 70);
    d.Update(nullptr, -1.0f, -1.0f, 0.0f);
    EXPECT_TRUE(d.m_dwState & DOS_VALID);
    EXPECT_EQ(Label(d), "高度为:70.000毫米");
}

TEST(DrawDimensionTest, EndsOnElementPointsFollowThem)
{
    // The dimension of 100 mm shown in centimetres; the element is stretched to 150 mm.
    CDrawLine element(0, 0, 100, 0);
    DialogScope scope(DIM_WIDTH, 1);
    CDrawDimension d(&element, 0.0f, 100.0f, 10.0f);
    EXPECT_EQ(Label(d), "宽度为:10.000厘米");
    element.SetPoint(1, 150, 0);
    d.Update(nullptr, -1.0f, -1.0f, 0.0f);
    EXPECT_EQ(Label(d), "宽度为:15.000厘米");
    EXPECT_NEAR(d.GetPointX(1), 150.0f, 1e-4);
}

TEST(DrawDimensionTest, AValueOfFiveOrLessIsNotValidAndKeepsTheLabel)
{
    CDrawLine element(0, 0, 0, 50);
    DialogScope scope(DIM_HEIGHT);
    CDrawDimension d(&element, 0.0f, 50.0f, 10.0f);
    ASSERT_TRUE(d.m_dwState & DOS_VALID);
    const std::string label = Label(d);
    element.SetPoint(1, 0, 5);
    d.Update(nullptr, -1.0f, -1.0f, 0.0f);
    EXPECT_FALSE(d.m_dwState & DOS_VALID);
    EXPECT_EQ(Label(d), label);
    element.SetPoint(1, 0, 5.5f);
    d.Update(nullptr, -1.0f, -1.0f, 0.0f);
    EXPECT_TRUE(d.m_dwState & DOS_VALID);
    EXPECT_EQ(Label(d), "高度为:5.500毫米");
}

TEST(DrawDimensionTest, EndsOnAFullCircleArePlacedByAngle)
{
    CDrawArc circle(0, 0, 50, 0, CDrawArc::kTwoPi);
    ASSERT_TRUE(circle.IsFullCircle());
    DialogScope scope(DIM_DISTANCE);
    CDrawDimension d(&circle, 0.0f, 50.0f * static_cast<float>(M_PI) / 2.0f, 10.0f);
    // From (50, 0) to (0, 50).
    EXPECT_EQ(Label(d), "两点间直线距离为:70.711毫米");
    EXPECT_NEAR(std::hypot(d.GetPointX(1) - d.GetPointX(0), d.GetPointY(1) - d.GetPointY(0)), 70.711, 1e-3);
}

TEST(DrawDimensionTest, MissingElementOrEndsLeaveItNotValid)
{
    // Constructed without an element: every field has a value, nothing is measured.
    CDrawDimension none(nullptr, 30.0f, 10.0f, 10.0f);
    EXPECT_EQ(none.m_fStartLength, 10.0f);
    EXPECT_EQ(none.m_fEndLength, 30.0f);
    EXPECT_EQ(none.m_nStartVertex, -1);
    EXPECT_EQ(none.m_nEndVertex, -1);
    EXPECT_EQ(none.m_nKind, DIM_HEIGHT);
    EXPECT_EQ(none.m_fOffset, 10.0f);
    none.Update(nullptr, -1.0f, -1.0f, 0.0f);
    EXPECT_FALSE(none.m_dwState & DOS_VALID);

    CDrawLine element(0, 0, 100, 0);
    DialogScope scope(DIM_WIDTH);
    CDrawDimension d(&element, 0.0f, 100.0f, 10.0f);
    ASSERT_TRUE(d.m_dwState & DOS_VALID);
    const float ax = d.GetPointX(0);
    // A vertex index the element does not have, and a length beyond the element.
    for (int vertex : {2, 5, 1000000}) {
        d.m_nEndVertex = vertex;
        d.Update(nullptr, -1.0f, -1.0f, 0.0f);
        EXPECT_FALSE(d.m_dwState & DOS_VALID);
        EXPECT_EQ(d.GetPointX(0), ax);
    }
    d.m_nEndVertex = -1;
    d.Update(nullptr, -1.0f, 300.0f, 0.0f);
    EXPECT_FALSE(d.m_dwState & DOS_VALID);
}

TEST(DrawDimensionTest, TypeDialogChoosesKindColourAndFont)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawDimension::TypeDialogFn old = CDrawDimension::SetTypeDialog([](CDrawDimension::TypeChoice& choice) {
        EXPECT_EQ(choice.kind, DIM_HEIGHT);
        EXPECT_EQ(choice.font.lfHeight, -14);
        choice.kind = DIM_WIDTH;
        choice.colour = RGB(1, 2, 3);
        choice.font.lfHeight = -20;
        return true;
    });
    CDrawDimension chosen(&element, 0.0f, 100.0f, 10.0f);
    EXPECT_EQ(chosen.m_nKind, DIM_WIDTH);
    EXPECT_EQ(chosen.m_crColor, RGB(1, 2, 3));
    EXPECT_EQ(chosen.m_label.m_crTextColor, RGB(1, 2, 3));
    EXPECT_EQ(chosen.m_label.m_lfFont.lfHeight, -20);

    // Cancelled after a new font was chosen: the font stays (written at once), kind and colour
    // do not.
    CDrawDimension::SetTypeDialog([](CDrawDimension::TypeChoice& choice) {
        choice.kind = DIM_WIDTH;
        choice.colour = RGB(1, 2, 3);
        choice.font.lfHeight = -30;
        choice.font.lfItalic = 1;
        return false;
    });
    CDrawDimension cancelled(&element, 0.0f, 100.0f, 10.0f);
    EXPECT_EQ(cancelled.m_nKind, DIM_HEIGHT);
    EXPECT_EQ(cancelled.m_label.m_crTextColor, CDrawText().m_crTextColor);
    EXPECT_NE(cancelled.m_crColor, RGB(1, 2, 3));
    EXPECT_EQ(cancelled.m_label.m_lfFont.lfHeight, -30);
    EXPECT_EQ(cancelled.m_label.m_lfFont.lfItalic, 1);
    CDrawDimension::SetTypeDialog(old);
}

TEST(DrawDimensionTest, TransformsCarryTheLabelButScalingDoesNot)
{
    CDrawLine element(0, 0, 100, 0);
    DialogScope scope(DIM_WIDTH);
    CDrawDimension d(&element, 0.0f, 100.0f, 10.0f);
    const float lx = d.m_label.GetPointX(0), ly = d.m_label.GetPointY(0);
    d.Offset(5, 7);
    EXPECT_EQ(d.GetPointX(0), 5.0f);
    EXPECT_EQ(d.m_label.GetPointX(0), lx + 5);
    EXPECT_EQ(d.m_label.GetPointY(0), ly + 7);
    d.Rotate(0, 0, static_cast<float>(M_PI));
    EXPECT_NEAR(d.m_label.GetPointX(0), -(lx + 5), 1e-3);
    d.MirrorAboutPoint(0, 0);
    EXPECT_NEAR(d.GetPointX(0), 5.0f, 1e-3);
    EXPECT_TRUE(d.MirrorAboutLine(0, 0, 0, 1));
    EXPECT_NEAR(d.GetPointX(0), -5.0f, 1e-3);
    const float mx = d.m_label.GetPointX(4);
    d.Scale(0, 0, 2, 2);
    EXPECT_NEAR(d.GetPointX(0), -10.0f, 1e-3);
    EXPECT_EQ(d.m_label.GetPointX(4), mx);
}

TEST(DrawDimensionTest, RecordRoundTripsAndCopiesLeaveTheElement)
{
    CDrawLine element(0, 0, 100, 50);
    DialogScope scope(DIM_CURVELENGTH);
    CDrawDimension d(&element, 10.0f, 90.0f, -12.5f);
    d.m_nStartVertex = 3; // any stored index goes through the record

    const std::vector<uint8_t> bytes = Record(d);
    CDrawLine asLine(d);
    const size_t lineSize = Record(asLine).size();
    float start, end, offset;
    std::memcpy(&start, bytes.data() + lineSize, 4);
    std::memcpy(&end, bytes.data() + lineSize + 4, 4);
    std::memcpy(&offset, bytes.data() + lineSize + 20, 4);
    EXPECT_EQ(start, 10.0f);
    EXPECT_EQ(end, 90.0f);
    EXPECT_EQ(U32At(bytes, lineSize + 8), 3u);
    EXPECT_EQ(U32At(bytes, lineSize + 12), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(bytes, lineSize + 16), static_cast<uint32_t>(DIM_CURVELENGTH));
    EXPECT_EQ(offset, -12.5f);
    CDrawText label(d.m_label);
    EXPECT_EQ(bytes.size(), lineSize + 24 + Record(label, false).size());

    std::unique_ptr<CDrawObj> read = Read(bytes);
    CDrawDimension* loaded = dynamic_cast<CDrawDimension*>(read.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_pElement, nullptr);
    EXPECT_EQ(Record(*loaded), bytes);
    EXPECT_EQ(loaded->m_label.m_strText, d.m_label.m_strText);

    CDrawDimension copy(d);
    EXPECT_EQ(copy.m_pElement, nullptr);
    EXPECT_EQ(Record(copy), bytes);
    std::unique_ptr<CDrawObj> clone(CloneObject(&d));
    ASSERT_NE(dynamic_cast<CDrawDimension*>(clone.get()), nullptr);
    EXPECT_EQ(Record(*clone), bytes);

    // Load into an existing dimension takes everything and drops its link.
    CDrawDimension target(&element, 0.0f, 50.0f, 10.0f);
    CMemFile file(bytes);
    file.ReadU32();
    target.Load(&file);
    EXPECT_EQ(target.m_pElement, nullptr);
    EXPECT_EQ(Record(target), bytes);
}

TEST(DrawDimensionTest, DamagedRecordsAreRefused)
{
    CDrawLine element(0, 0, 100, 50);
    DialogScope scope(DIM_WIDTH);
    CDrawDimension d(&element, 10.0f, 90.0f, 10.0f);
    const std::vector<uint8_t> bytes = Record(d);
    CDrawLine asLine(d);
    const size_t own = Record(asLine).size();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    uint32_t nanBits, infBits;
    std::memcpy(&nanBits, &nan, 4);
    std::memcpy(&infBits, &inf, 4);
    const struct {
        size_t offset;
        uint32_t value;
    } damages[] = {{own, nanBits}, {own + 4, infBits}, {own + 20, nanBits}, {own + 16, 4},
                   {own + 16, 0xFFFFFFFFu}, {own + 8, 0xFFFFFFFEu}, {own + 12, 0x80000000u}};
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.offset);
        std::vector<uint8_t> bad = bytes;
        PutU32At(bad, damage.offset, damage.value);
        EXPECT_EQ(Read(bad), nullptr);
        // Load refuses it and leaves the dimension as it was.
        CDrawDimension target(d);
        CMemFile file(bad);
        file.ReadU32();
        EXPECT_THROW(target.Load(&file), CFileException);
        EXPECT_EQ(Record(target), bytes);
    }
    for (size_t n = 4; n < bytes.size(); ++n)
        EXPECT_EQ(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n))), nullptr) << n;
}

TEST(DrawDimensionTest, DrawsLineEndMarksTicksAndLabel)
{
    CDrawLine element(0, 0, 0, 50);
    DialogScope scope(DIM_HEIGHT);
    CDrawDimension d(&element, 0.0f, 50.0f, 10.0f);
    CRecordingDC dc;
    dc.m_calls.clear();
    EXPECT_EQ(d.Draw(nullptr, &dc, 1.0f, &kOrigin, 0, -1.0f, "x", "y"), 1.0f);
    const std::vector<std::string> expected = {
        "MoveTo(10,0)", "LineTo(10,50)", "MoveTo(10,0)", "LineTo(30,0)",  "MoveTo(10,50)",
        "LineTo(30,50)", "MoveTo(10,0)", "LineTo(5,0)",  "MoveTo(10,50)", "LineTo(5,50)",
    };
    EXPECT_EQ(LineCalls(dc.m_calls), expected);
    bool wroteLabel = false;
    for (const std::string& c : dc.m_calls)
        wroteLabel = wroteLabel || c.find("50.000") != std::string::npos;
    EXPECT_TRUE(wroteLabel);

    CRecordingDC none;
    none.m_calls.clear();
    EXPECT_EQ(d.Draw(nullptr, &none, -1.0f, &kOrigin, 0, -1.0f, "", ""), -1.0f);
    EXPECT_EQ(d.Draw(nullptr, &none, 1.0f, nullptr, 0, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(none.m_calls.empty());
}

TEST(DrawDimensionTest, PlotsPlainAndInStrips)
{
    CDrawLine vertical(0, 0, 0, 50);
    CDrawLine horizontal(0, 0, 100, 0);
    const int savedOffset = g_nPlotYOffset;
    {
        DialogScope scope(DIM_HEIGHT);
        CDrawDimension d(&vertical, 0.0f, 50.0f, 10.0f);
        CPlotBuffer buffer;
        g_nPlotYOffset = 1000;
        EXPECT_EQ(d.Plot(&buffer, nullptr, 10.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", ""), 1.0f);
        ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
        EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA100,1000;PD100,1500;PU;PA100,1000;PD300,1000;PU;PA100,1500;"
                                        "PD300,1500;PU;PA100,1000;PD50,1000;PU;PA100,1500;PD50,1500;");
        CPlotBuffer unused;
        EXPECT_EQ(d.Plot(&unused, nullptr, 10.0f, nullptr, nullptr, -1.0f, &kOrigin, 0, -1.0f, "", ""), -1.0f);
        EXPECT_TRUE(unused.m_arrSlots.empty());
    }
    {
        DialogScope scope(DIM_WIDTH);
        CDrawDimension d(&horizontal, 0.0f, 100.0f, 10.0f);
        CPlotBuffer buffer;
        buffer.m_bStripMode = 1;
        buffer.m_nStripWidth = 50;
        buffer.m_nStripCount = 1;
        buffer.m_dStripScale = 1.0;
        // The strip borders reach from just below the paper to just above the offset.
        g_nPlotYOffset = 2000;
        d.Plot(&buffer, nullptr, 10.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
        ASSERT_EQ(buffer.m_arrSlots.size(), 2u);
        EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA0,1900;PD500,1900;PU;PA0,1900;PD0,1700;PU;PA0,1900;PD0,1850;");
        EXPECT_EQ(buffer.m_arrSlots[1],
                  "PU;PA500,1900;PD1000,1900;PU;PA1000,1900;PD1000,1700;PU;PA1000,1900;PD1000,1850;");
    }
    g_nPlotYOffset = savedOffset;
}

TEST(DrawDimensionTest, OutputPolylinesAreTheLineAndALabelMark)
{
    CDrawLine element(0, 0, 100, 0);
    DialogScope scope(DIM_WIDTH);
    CDrawDimension d(&element, 0.0f, 100.0f, 10.0f);
    d.m_crColor = RGB(4, 5, 6);
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    d.GetOutputPolyline(records, colours, weights, 0, 0, 1.0f, -1.0f);
    ASSERT_GE(records.size(), 3u);
    const std::vector<CPoint> tail(records.end() - 3, records.end());
    const std::vector<CPoint> expected = {{2, 0}, {479, -121}, {521, -79}};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(colours.back(), RGB(4, 5, 6));
    EXPECT_EQ(colours.size(), 2u);
}
