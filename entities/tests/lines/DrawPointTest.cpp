#include "lines/DrawPoint.h"
#include "CommonTestSupport.h"
#include "DC.h"
#include "Deliverable.h"
#include "File.h"
#include "PainterDC.h"
#include "SettingsStore.h"
#include "base/PenDefaults.h"
#include "base/PlotBuffer.h"
#include "base/PointDefaults.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Restores the program-wide settings that points read (the test process has a settings
// directory of its own).
class DrawPointTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CSettingsStore::Instance().DeleteKey(kPenSettingsKey);
        SetCurrentDeliverable(m_deliverable);
        g_nDotShape = m_nDotShape;
        g_fDotSize = m_fDotSize;
        g_bHasMainWindow = m_bHasMainWindow;
        g_nPlotYOffset = m_nPlotYOffset;
    }

    Deliverable m_deliverable = CurrentDeliverable();
    int m_nDotShape = g_nDotShape;
    float m_fDotSize = g_fDotSize;
    bool m_bHasMainWindow = g_bHasMainWindow;
    int m_nPlotYOffset = g_nPlotYOffset;
};

std::vector<std::string> PointDrawCalls(CDrawPoint& p, const float* rect, float scaleX, const FloatPoint* origin,
                                        float scaleY, float* answer = nullptr)
{
    CRecordingDC dc;
    const float result = p.Draw(rect, &dc, scaleX, origin, 1, scaleY, "", "");
    if (answer)
        *answer = result;
    return dc.m_calls;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TEST_F(DrawPointTest, NewPointsTakeTheDotSettingsOnlyInThePatternProgram)
{
    CSettingsStore::Instance().SetDword(kPenSettingsKey, "Line Weight", 3);
    g_nDotShape = 6;
    g_fDotSize = 2.5f;

    struct Case {
        Deliverable deliverable;
        bool mainWindow;
        int wantShape;
        int wantWeight;
    };
    const Case cases[] = {
        {Deliverable::Velmora, true, 6, 25000},
        {Deliverable::Velmora, false, 6, 3}, // no main window: the pen's weight
        {Deliverable::Gradora, true, 0, 3},
        {Deliverable::Layora, true, 0, 3},
        {Deliverable::Gradlib, true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << DeliverableName(c.deliverable) << " main window " << c.mainWindow);
        SetCurrentDeliverable(c.deliverable);
        g_bHasMainWindow = c.mainWindow;
        CDrawPoint def;
        CDrawPoint at(4, -5);
        for (const CDrawPoint* p : {&def, &at}) {
            EXPECT_EQ(p->m_nDotShape, c.wantShape);
            EXPECT_EQ(p->m_nLineWeight, c.wantWeight);
            EXPECT_EQ(p->m_dwType, static_cast<uint32_t>(DOT_POINT));
            EXPECT_EQ(p->m_dwState, static_cast<uint32_t>(DOS_VALID));
            EXPECT_EQ(p->m_fAngle, 0.0f);
            EXPECT_EQ(p->GetPointCount(), 1);
            EXPECT_EQ(p->m_points.GetGrowBy(), 0);
        }
        EXPECT_EQ(def.GetPointX(0), 0.0f);
        EXPECT_EQ(at.GetPointX(0), 4.0f);
        EXPECT_EQ(at.GetPointY(0), -5.0f);
    }
}

TEST_F(DrawPointTest, ACopyHasOnePointAndIsValid)
{
    CDrawPoint src(1, 2);
    src.AddPoint(3, 4);
    src.AddPoint(5, 6);
    src.m_dwState = DOS_SELECTED | DOS_HIDDEN;
    src.m_dwType = DOT_PIECE | DOT_POINT;
    src.m_nDotShape = 3;
    src.m_fAngle = 0.5f;
    src.m_nTag = 2;

    CDrawPoint copy(src);
    EXPECT_EQ(copy.GetPointCount(), 1);
    EXPECT_EQ(copy.GetPointX(0), 1.0f);
    EXPECT_EQ(copy.m_dwState, static_cast<uint32_t>(DOS_SELECTED | DOS_HIDDEN | DOS_VALID));
    EXPECT_EQ(copy.m_dwType, src.m_dwType);
    EXPECT_EQ(copy.m_nDotShape, 3);
    EXPECT_EQ(copy.m_fAngle, 0.5f);
    EXPECT_EQ(copy.m_nTag, 2);
    EXPECT_EQ(copy.m_nSerial, src.m_nSerial + 1);

    CDrawPoint target(9, 9);
    const uint32_t serial = target.m_nSerial;
    target = src;
    EXPECT_EQ(target.m_nSerial, serial);
    EXPECT_EQ(target.m_nDotShape, 3);
    EXPECT_EQ(target.m_fAngle, 0.5f);
    EXPECT_EQ(target.GetPointX(0), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Queries

TEST_F(DrawPointTest, HitTestIncludesTheToleranceCircle)
{
    CDrawPoint p(10, 20);
    float x = 13, y = 24;
    EXPECT_EQ(p.HitTest(&x, &y, 5.0f, 0), &p); // the type mask is not consulted
    EXPECT_EQ(p.HitTest(&x, &y, 4.99f, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(x, 13.0f);
    EXPECT_EQ(y, 24.0f);
    CDrawPoint at(13, 24);
    EXPECT_EQ(p.HitTestPointObj(&at, 5.0f, 0), &p);
}

TEST_F(DrawPointTest, AnglesDistancesAndNearness)
{
    CDrawPoint up(0, 1);
    EXPECT_FLOAT_EQ(up.AngleFromXY(0, 0), std::numbers::pi_v<float> / 2);
    CDrawPoint left(-1, 0);
    EXPECT_FLOAT_EQ(left.AngleFromXY(0, 0), std::numbers::pi_v<float>);
    CDrawPoint origin(0, 0);
    EXPECT_FLOAT_EQ(left.AngleFrom(&origin), std::numbers::pi_v<float>);

    CDrawPoint p(3, 4);
    EXPECT_FLOAT_EQ(p.DistanceTo(&origin), 5.0f);
    EXPECT_FLOAT_EQ(p.DistanceToXY(3, 0), 4.0f);

    CDrawPoint oneApart(4, 4);
    CDrawPoint close(3.99f, 4);
    EXPECT_FALSE(p.IsNear(&oneApart));
    EXPECT_TRUE(p.IsNear(&close));
}

TEST_F(DrawPointTest, SettersLeaveTheStateAlone)
{
    CDrawPoint p(1, 1);
    p.m_dwState = DOS_SELECTED; // valid bit cleared by someone
    CDrawPoint src(7, 8);
    EXPECT_EQ(p.SetFromEntity(&src), &p);
    EXPECT_EQ(p.GetPointX(0), 7.0f);
    EXPECT_EQ(p.GetPointY(0), 8.0f);
    p.SetXY(-1, -2);
    EXPECT_EQ(p.GetPointX(0), -1.0f);
    EXPECT_EQ(p.m_dwState, static_cast<uint32_t>(DOS_SELECTED));
}

TEST_F(DrawPointTest, BoundsAreThePointItself)
{
    CDrawPoint p(3, -4);
    CDrawRect bounds = p.GetBounds();
    ASSERT_EQ(bounds.GetPointCount(), 2);
    EXPECT_EQ(bounds.GetPointX(0), 3.0f);
    EXPECT_EQ(bounds.GetPointY(0), -4.0f);
    EXPECT_EQ(bounds.GetPointX(1), 3.0f);
    EXPECT_EQ(bounds.GetPointY(1), -4.0f);
}

// ---------------------------------------------------------------------------------------------
// Drawing and plotting

TEST_F(DrawPointTest, DrawsADiagonalCross)
{
    CDrawPoint p(0, 0);
    float answer = 0;
    EXPECT_EQ(PointDrawCalls(p, nullptr, 1.0f, &kOrigin, -1.0f, &answer),
              (std::vector<std::string>{"MoveTo(2,2)", "LineTo(-2,-2)", "MoveTo(2,-2)", "LineTo(-2,2)"}));
    EXPECT_EQ(answer, 1.0f);

    // Centred in the rectangle (0, 0, 100, 50), origin (1, 1), 5 units per mm across and -5
    // (y up) along y: the point (1, 1) is at (50, 25) and the cross reaches 10.5 units each way,
    // truncated toward zero.
    CDrawPoint q(1, 1);
    const float rect[4] = {0, 0, 100, 50};
    const FloatPoint origin{1, 1};
    EXPECT_EQ(PointDrawCalls(q, rect, 5.0f, &origin, -5.0f),
              (std::vector<std::string>{"MoveTo(60,14)", "LineTo(39,35)", "MoveTo(60,35)", "LineTo(39,14)"}));

    // Hidden points draw all the same; scaleX -1 or no origin draws nothing.
    q.m_dwState |= DOS_HIDDEN | DOS_NODRAW;
    EXPECT_EQ(PointDrawCalls(q, rect, 10.0f, &origin, -1.0f).size(), 4u);
    EXPECT_TRUE(PointDrawCalls(q, rect, -1.0f, &origin, 10.0f, &answer).empty());
    EXPECT_EQ(answer, -1.0f);
    EXPECT_TRUE(PointDrawCalls(q, rect, 10.0f, nullptr, 10.0f, &answer).empty());
    EXPECT_EQ(answer, -1.0f);
}

TEST_F(DrawPointTest, DrawingFarAwayClampsInsteadOfOverflowing)
{
    CDrawPoint far(3.0e38f, -3.0e38f);
    EXPECT_EQ(PointDrawCalls(far, nullptr, 10.0f, &kOrigin, -1.0f),
              (std::vector<std::string>{"MoveTo(2147483647,-2147483648)", "LineTo(2147483647,-2147483648)",
                                        "MoveTo(2147483647,-2147483648)", "LineTo(2147483647,-2147483648)"}));
    g_nPlotYOffset = 1000;
    CPlotBuffer buffer;
    far.Plot(&buffer, nullptr, 40.0f, nullptr, nullptr, 10.0f, &kOrigin, 1, -1.0f, "", "");
    ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
    EXPECT_EQ(buffer.m_arrSlots[0].substr(0, 32), "PU;PA2147483647,-2147482648;PD21");
}

TEST_F(DrawPointTest, PlotsTheCrossAsHpgl)
{
    CDrawPoint p(0, 0);
    CPlotBuffer buffer;
    EXPECT_EQ(p.Plot(&buffer, nullptr, 40.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", ""), 1.0f);
    ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA80,80;PD-80,-80;PU;PA80,-80;PD-80,80;");
    EXPECT_EQ(buffer.GetLength(), 0);

    // The plot offset moves y only.
    g_nPlotYOffset = 1000;
    CPlotBuffer offset;
    p.Plot(&offset, nullptr, 40.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", "");
    EXPECT_EQ(offset.m_arrSlots[0], "PU;PA80,1080;PD-80,920;PU;PA80,920;PD-80,1080;");

    CPlotBuffer none;
    EXPECT_EQ(p.Plot(&none, nullptr, 40.0f, nullptr, nullptr, -1.0f, &kOrigin, 1, 1.0f, "", ""), -1.0f);
    EXPECT_EQ(p.Plot(&none, nullptr, 40.0f, nullptr, nullptr, 1.0f, nullptr, 1, 1.0f, "", ""), -1.0f);
    EXPECT_TRUE(none.m_arrSlots.empty());
}

TEST_F(DrawPointTest, PlotsWholeStrokesIntoTheStripOfTheirFirstPoint)
{
    // Strips 100 plotter units wide: 0 up to 100, 1 up to 200, … 4 up to 500.
    auto stripBuffer = [] {
        auto buffer = std::make_unique<CPlotBuffer>();
        buffer->m_bStripMode = 1;
        buffer->m_nStripWidth = 10;
        buffer->m_dStripScale = 1.0;
        buffer->m_nStripCount = 4;
        return buffer;
    };

    // At x 10 mm with unit factor 40: X+ = trunc(12.1) = 12, plotter 480: strip 4; X- = 7.
    CDrawPoint p(10, 0);
    auto buffer = stripBuffer();
    EXPECT_EQ(p.Plot(buffer.get(), nullptr, 40.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", ""), 1.0f);
    ASSERT_EQ(buffer->m_arrSlots.size(), 5u);
    EXPECT_EQ(buffer->m_arrSlots[4], "PU;PA480,80;PD280,-80;PU;PA480,-80;PD280,80;");
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(buffer->m_arrSlots[k], "");

    // Beyond the last strip nothing is written; left of the first it goes to strip 0.
    CDrawPoint beyond(20, 0);
    auto dropped = stripBuffer();
    EXPECT_EQ(beyond.Plot(dropped.get(), nullptr, 40.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", ""), 1.0f);
    EXPECT_TRUE(dropped->m_arrSlots.empty());

    CDrawPoint left(-10, 0);
    auto first = stripBuffer();
    left.Plot(first.get(), nullptr, 40.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", "");
    ASSERT_EQ(first->m_arrSlots.size(), 1u);
    EXPECT_EQ(first->m_arrSlots[0], "PU;PA-280,80;PD-480,-80;PU;PA-280,-80;PD-480,80;");
}

TEST_F(DrawPointTest, RendersCrossesOnAnImage)
{
    // Three points drawn 10 pixels per mm, y up, each with a pen of its own colour.
    CImageDC dc(200, 120);
    const float rect[4] = {0, 0, 200, 120};
    const FloatPoint origin{0, 0};
    struct Shown {
        float x, y;
        COLORREF colour;
    };
    const Shown points[] = {{-6, 0, RGB(255, 0, 0)}, {0, 2, RGB(0, 128, 0)}, {6, -2, RGB(0, 0, 255)}};
    for (const Shown& s : points) {
        CDrawPoint p(s.x, s.y);
        CPen pen(PS_SOLID, 1, s.colour);
        CPen* old = dc.SelectObject(&pen);
        EXPECT_EQ(p.Draw(rect, &dc, 10.0f, &origin, 1, -10.0f, "", ""), 10.0f);
        dc.SelectObject(old);
    }

    const std::string dir = SUITE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(dc.SavePng(dir + "/points.png"));

    // The centres carry their colours (both strokes cross there); the space between is white.
    EXPECT_EQ(dc.GetPixel(40, 60), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(100, 40), RGB(0, 128, 0));
    EXPECT_EQ(dc.GetPixel(160, 80), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(70, 60), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(40, 45), RGB(255, 255, 255)); // above the red cross's centre, between its arms
}

// ---------------------------------------------------------------------------------------------
// Record

TEST_F(DrawPointTest, RecordIs64BytesAndRoundTrips)
{
    CDrawPoint p(12.5f, -3.0f);
    p.m_nDotShape = 3;
    p.m_fAngle = 1.25f;
    p.m_crColor = 0x00ABCDEF;
    p.m_dwState = DOS_VALID | DOS_HIDDEN;
    p.m_nLineWeight = 50000;

    CMemFile file;
    p.Save(&file, true);
    ASSERT_EQ(file.GetLength(), 64u);

    CMemFile expectedTail;
    expectedTail.WriteI32(3);
    expectedTail.WriteF32(1.25f);
    const std::vector<uint8_t> tail(file.Data().end() - 8, file.Data().end());
    EXPECT_EQ(tail, expectedTail.Data());

    file.Seek(4, CFile::begin);
    CDrawPoint loaded(&file);
    EXPECT_EQ(file.GetPosition(), 64u);
    EXPECT_EQ(loaded.m_nDotShape, 3);
    EXPECT_EQ(loaded.m_fAngle, 1.25f);
    EXPECT_EQ(loaded.m_crColor, 0x00ABCDEFu);
    EXPECT_EQ(loaded.m_dwState, static_cast<uint32_t>(DOS_VALID | DOS_HIDDEN));
    EXPECT_GT(loaded.m_nSerial, p.m_nSerial);

    CMemFile again;
    loaded.Save(&again, true);
    EXPECT_EQ(again.Data(), file.Data());

    // Load into an existing point reads the same.
    CDrawPoint other(0, 0);
    file.Seek(4, CFile::begin);
    other.Load(&file);
    EXPECT_TRUE(other.IsSameAs(&p));
    EXPECT_EQ(other.m_nDotShape, 3);
}

TEST_F(DrawPointTest, ARecordWithoutItsPointIsRefused)
{
    CDrawObj empty;
    empty.m_dwType = DOT_POINT;
    CMemFile file;
    empty.Save(&file, false);
    file.WriteI32(0);
    file.WriteF32(0);

    file.SeekToBegin();
    EXPECT_THROW(CDrawPoint{&file}, CFileException);

    CDrawPoint kept(5, 5);
    file.SeekToBegin();
    EXPECT_THROW(kept.Load(&file), CFileException);
    EXPECT_EQ(kept.GetPointCount(), 1); // still a point that can be drawn
}
