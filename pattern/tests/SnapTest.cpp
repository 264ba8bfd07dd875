// The snap engine of the pattern view: the kinds and their order, the tolerances at two zooms, the
// one-shot commands, Ctrl, the markers, and the bounds index against a walk over every entity.
#include "DC.h"
#include "PainterDC.h"
#include "ShellTestSupport.h"
#include "VirtualKeys.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "arcs/DrawArc.h"
#include "bars/CommandBar.h"
#include "curves/DrawCurve.h"
#include "document/CmdUI.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace shelltest;

namespace {

class SnapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        m_doc = std::make_unique<CDesignDoc>();
        m_view = std::make_unique<CDesignView>(m_doc.get());
        m_view->Scale = 1.0f;
    }
    void TearDown() override
    {
        CSnapIndex::SetEnabledForTest(true);
        m_view.reset();
        m_doc.reset();
        ResetProgramState();
    }
    CDrawLine* AddLine(float x0, float y0, float x1, float y1)
    {
        auto* line = new CDrawLine(x0, y0, x1, y1);
        m_doc->AddObject(line);
        return line;
    }
    // The snap at (x, y): the result and the point it leaves.
    struct Snap {
        uint32_t kind;
        float x, y;
    };
    Snap SnapAt(float x, float y)
    {
        Snap s{0, x, y};
        s.kind = m_view->SnapPoint(&s.x, &s.y);
        return s;
    }

    std::unique_ptr<CDesignDoc> m_doc;
    std::unique_ptr<CDesignView> m_view;
};

} // namespace

TEST_F(SnapTest, EndpointSquareAtScaleOneAndAtHighZoom)
{
    AddLine(0, 0, 100, 0);
    m_view->SnapModes = SNAP_ENDPOINT;
    struct Case {
        float scale;
        float dx, dy; // offset from the end (100, 0) in millimetres
        bool hits;
    };
    // t = 5 / scale: inside the square on both axes hits, t off in one axis misses.
    const Case cases[] = {
        {1.0f, 4.0f, -4.0f, true},   {1.0f, -4.0f, 4.0f, true},   {1.0f, 5.0f, 0.0f, false},
        {1.0f, 0.0f, -5.0f, false},  {1.0f, 4.9f, 4.9f, true},    {20.0f, 0.2f, -0.2f, true},
        {20.0f, 0.25f, 0.0f, false}, {20.0f, 4.0f, -4.0f, false}, {20.0f, 0.0f, 0.25f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " offset " << c.dx << "," << c.dy);
        m_view->Scale = c.scale;
        const Snap s = SnapAt(100.0f + c.dx, c.dy);
        if (c.hits) {
            EXPECT_EQ(s.kind, SNAP_ENDPOINT);
            EXPECT_EQ(s.x, 100.0f);
            EXPECT_EQ(s.y, 0.0f);
        } else {
            EXPECT_EQ(s.kind, 0u);
            EXPECT_EQ(s.x, 100.0f + c.dx); // the point stays as it was
            EXPECT_EQ(s.y, c.dy);
        }
    }
}

TEST_F(SnapTest, MidpointWithinATwentiethOfTheLengthAndOnTheLine)
{
    CDrawLine* shortLine = AddLine(0, 0, 100, 0);  // midpoint (50, 0): within 5 mm
    CDrawLine* longLine = AddLine(0, 50, 400, 50); // midpoint (200, 50): within 20 mm
    m_view->SnapModes = SNAP_MIDPOINT;
    struct Case {
        float x, y;
        uint32_t kind;
        float sx, sy;
        CDrawObj* entity;
    };
    const Case cases[] = {
        {54.9f, 0.0f, SNAP_MIDPOINT, 50.0f, 0.0f, shortLine},
        {46.0f, 2.5f, SNAP_MIDPOINT, 50.0f, 0.0f, shortLine},
        {55.0f, 0.0f, 0, 55.0f, 0.0f, nullptr}, // 0.05 x 100 is not less than 5
        {219.0f, 50.0f, SNAP_MIDPOINT, 200.0f, 50.0f, longLine},
        {221.0f, 50.0f, 0, 221.0f, 50.0f, nullptr},
        {200.0f, 56.0f, 0, 200.0f, 56.0f, nullptr}, // near the middle but not on the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.x << "," << c.y);
        m_view->SnapEntity = nullptr;
        const Snap s = SnapAt(c.x, c.y);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_FLOAT_EQ(s.x, c.sx);
        EXPECT_FLOAT_EQ(s.y, c.sy);
        EXPECT_EQ(m_view->SnapEntity, c.entity);
    }
}

TEST_F(SnapTest, RatioAndFixedLengthCountFromTheNearerEnd)
{
    CDrawLine* line = AddLine(0, 0, 200, 0);
    struct Case {
        uint32_t mode;
        float value;
        float cursorX;
        float expectX;
    };
    const Case cases[] = {
        {SNAP_RATIO, 0.25f, 190.0f, 150.0f},       // near the last point: L x (1 - r)
        {SNAP_RATIO, 0.25f, 10.0f, 50.0f},         // near the first: L x r
        {SNAP_RATIO, 0.25f, 100.0f, 150.0f},       // both ends equally near: from the last point
        {SNAP_FIXEDLENGTH, 30.0f, 100.0f, 170.0f}, // the exact middle counts from the last point
        {SNAP_FIXEDLENGTH, 30.0f, 60.0f, 30.0f},   {SNAP_FIXEDLENGTH, 30.0f, 140.0f, 170.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " cursor " << c.cursorX);
        m_view->SnapModes = c.mode;
        m_view->TypedRatio = c.mode == SNAP_RATIO ? c.value : -1.0f;
        m_view->TypedFixedLength = c.mode == SNAP_FIXEDLENGTH ? c.value : -1.0f;
        m_view->SnapEntity = nullptr;
        const Snap s = SnapAt(c.cursorX, 1.0f);
        EXPECT_EQ(s.kind, c.mode);
        EXPECT_FLOAT_EQ(s.x, c.expectX);
        EXPECT_FLOAT_EQ(s.y, 0.0f);
        EXPECT_EQ(m_view->SnapEntity, line);
    }
}

TEST_F(SnapTest, OneShotValueMissingOrNotANumberStopsEverySnap)
{
    AddLine(0, 0, 200, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        uint32_t mode;
        float ratio, length;
    };
    // The end (200, 0) lies under the cursor, so the endpoint mode would snap if it were asked.
    const Case cases[] = {
        {SNAP_RATIO, -1.0f, 30.0f},      {SNAP_RATIO, nan, 30.0f},      {SNAP_RATIO, inf, 30.0f},
        {SNAP_FIXEDLENGTH, 0.5f, -1.0f}, {SNAP_FIXEDLENGTH, 0.5f, nan}, {SNAP_FIXEDLENGTH, 0.5f, -inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " ratio " << c.ratio << " length " << c.length);
        m_view->SnapModes = c.mode | SNAP_ENDPOINT;
        m_view->TypedRatio = c.ratio;
        m_view->TypedFixedLength = c.length;
        const Snap s = SnapAt(199.0f, 1.0f);
        EXPECT_EQ(s.kind, 0u);
        EXPECT_EQ(s.x, 199.0f);
        EXPECT_EQ(s.y, 1.0f);
    }
    // A cursor that is not a point snaps to nothing and stays as it was.
    m_view->SnapModes = SNAP_ENDPOINT | SNAP_ATTACH | SNAP_MIDPOINT;
    for (float bad : {nan, inf, -inf}) {
        float x = bad, y = 0.0f;
        EXPECT_EQ(m_view->SnapPoint(&x, &y), 0u);
        EXPECT_EQ(y, 0.0f);
        x = 199.0f;
        y = bad;
        EXPECT_EQ(m_view->SnapPoint(&x, &y), 0u);
        EXPECT_EQ(x, 199.0f);
    }
}

TEST_F(SnapTest, KindsGoInTheirOrderAndTheFirstEntityWinsNotTheNearest)
{
    AddLine(0, 0, 100, 0);    // midpoint (50, 0), 1 mm from the cursor
    AddLine(46, -50, 53, 4);  // ends at (53, 4): in the square, 3 mm off on both axes
    AddLine(20, 1, 50.5f, 1); // ends at (50.5, 1): nearer, but later in the document
    m_view->SnapModes = SNAP_ENDPOINT | SNAP_MIDPOINT;
    Snap s = SnapAt(50.0f, 1.0f);
    EXPECT_EQ(s.kind, SNAP_ENDPOINT);
    EXPECT_EQ(s.x, 53.0f);
    EXPECT_EQ(s.y, 4.0f);
    // Without the endpoint mode the midpoint is found.
    m_view->SnapModes = SNAP_MIDPOINT;
    s = SnapAt(50.0f, 1.0f);
    EXPECT_EQ(s.kind, SNAP_MIDPOINT);
    EXPECT_EQ(s.x, 50.0f);
    EXPECT_EQ(s.y, 0.0f);
    // A hidden entity is passed over.
    m_doc->GetObjectAt(1)->SetHidden(true);
    m_view->SnapModes = SNAP_ENDPOINT;
    s = SnapAt(50.0f, 1.0f);
    EXPECT_EQ(s.kind, SNAP_ENDPOINT);
    EXPECT_EQ(s.x, 50.5f);
    EXPECT_EQ(s.y, 1.0f);
}

TEST_F(SnapTest, AttachStopsAtTheFirstLineEvenWhenPlacingFails)
{
    AddLine(0, 0, 100, 0);      // hit at (102, 1) within 20 mm, but 102 lies past its end
    AddLine(100, -10, 104, 10); // would take the point
    m_view->SnapModes = SNAP_ATTACH;
    Snap s = SnapAt(102.0f, 1.0f);
    EXPECT_EQ(s.kind, 0u);
    EXPECT_EQ(s.x, 102.0f);
    EXPECT_EQ(s.y, 1.0f);
    // Over the first line the point is placed on it, 15 mm away at scale 1.
    s = SnapAt(60.0f, 15.0f);
    EXPECT_EQ(s.kind, SNAP_ATTACH);
    EXPECT_FLOAT_EQ(s.x, 60.0f);
    EXPECT_FLOAT_EQ(s.y, 0.0f);
    // At scale 2 the reach is 10 mm.
    m_view->Scale = 2.0f;
    s = SnapAt(60.0f, 15.0f);
    EXPECT_EQ(s.kind, 0u);
}

TEST_F(SnapTest, IntersectionOfTwoLinesAndOfTwoLinesOfABlock)
{
    AddLine(-50, 0, 50, 0);
    AddLine(0, -50, 0, 50);
    m_view->SnapModes = SNAP_INTERSECTION;
    Snap s = SnapAt(2.0f, 3.0f);
    EXPECT_EQ(s.kind, SNAP_INTERSECTION);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 0.0f);
    s = SnapAt(2.0f, 5.5f); // on the vertical line only
    EXPECT_EQ(s.kind, 0u);

    // Two crossing lines inside one block, at scale 1 and at a zoom where t is 0.25 mm.
    auto* block = new CDrawBlock;
    block->AddChild(new CDrawLine(200, 0, 300, 0));
    block->AddChild(new CDrawLine(250, -50, 250, 50));
    m_doc->AddObject(block);
    for (float scale : {1.0f, 20.0f}) {
        SCOPED_TRACE(scale);
        m_view->Scale = scale;
        s = SnapAt(250.2f, 0.2f);
        EXPECT_EQ(s.kind, SNAP_INTERSECTION);
        EXPECT_EQ(s.x, 250.0f);
        EXPECT_EQ(s.y, 0.0f);
    }
    // The block's lines are found within a fixed 5 mm: at high zoom a line 3 mm off comes first,
    // its crossing with the next lies 3 mm away, so nothing snaps.
    auto* decoy = new CDrawBlock;
    decoy->AddChild(new CDrawLine(400, 3, 500, 3));
    decoy->AddChild(new CDrawLine(450, -50, 450, 50));
    decoy->AddChild(new CDrawLine(400, 0, 500, 0));
    m_doc->AddObject(decoy);
    m_view->Scale = 20.0f;
    s = SnapAt(450.1f, 0.1f);
    EXPECT_EQ(s.kind, 0u);
    m_view->Scale = 1.0f; // t = 5: the crossing at (450, 3) is near enough
    s = SnapAt(450.1f, 0.1f);
    EXPECT_EQ(s.kind, SNAP_INTERSECTION);
    EXPECT_EQ(s.x, 450.0f);
    EXPECT_EQ(s.y, 3.0f);
}

TEST_F(SnapTest, CentrePointPerpendicularAndTangent)
{
    auto* circle = new CDrawArc(100, 100, 20, 0.0f, 7.0f); // a full circle about (100, 100)
    m_doc->AddObject(circle);
    auto* point = new CDrawPoint(-30, 40);
    m_doc->AddObject(point);
    CDrawLine* line = AddLine(0, 0, 100, 0);

    m_view->SnapModes = SNAP_CENTRE;
    Snap s = SnapAt(120.0f, 101.0f);
    EXPECT_EQ(s.kind, SNAP_CENTRE);
    EXPECT_FLOAT_EQ(s.x, 100.0f);
    EXPECT_FLOAT_EQ(s.y, 100.0f);
    EXPECT_EQ(m_view->SnapEntity, circle);

    m_view->SnapModes = SNAP_POINT;
    s = SnapAt(-26.0f, 36.0f);
    EXPECT_EQ(s.kind, SNAP_POINT);
    EXPECT_EQ(s.x, -30.0f);
    EXPECT_EQ(s.y, 40.0f);

    // The foot from (40, 70) on the line is (40, 0).
    m_view->SnapModes = SNAP_PERPENDICULAR;
    m_view->LastPoint = {40.0f, 70.0f};
    s = SnapAt(43.0f, 1.0f);
    EXPECT_EQ(s.kind, SNAP_PERPENDICULAR);
    EXPECT_FLOAT_EQ(s.x, 40.0f);
    EXPECT_FLOAT_EQ(s.y, 0.0f);
    EXPECT_EQ(m_view->SnapEntity, line);
    s = SnapAt(46.0f, 1.0f); // 6 mm from the foot
    EXPECT_EQ(s.kind, 0u);

    // Tangents from (100, 140) touch the circle at (100 ± 20 cos 30°, 110).
    m_view->SnapModes = SNAP_TANGENT;
    m_view->LastPoint = {100.0f, 140.0f};
    const float tx = 100.0f + 20.0f * std::cos(3.14159265f / 6.0f);
    s = SnapAt(tx + 1.0f, 110.5f);
    EXPECT_EQ(s.kind, SNAP_TANGENT);
    EXPECT_NEAR(s.x, tx, 1e-3);
    EXPECT_NEAR(s.y, 110.0f, 1e-3);
    EXPECT_EQ(m_view->SnapEntity, circle);
}

TEST_F(SnapTest, CtrlHeldStopsEveryKind)
{
    AddLine(0, 0, 100, 0);
    AddLine(50, -50, 50, 50);
    m_doc->AddObject(new CDrawPoint(100, 2));
    m_view->TypedRatio = 0.5f;
    m_view->TypedFixedLength = 10.0f;
    m_view->LastPoint = {30.0f, 40.0f};
    const uint32_t kinds[] = {SNAP_ENDPOINT,     SNAP_MIDPOINT,      SNAP_POINT,
                              SNAP_INTERSECTION, SNAP_PERPENDICULAR, SNAP_ATTACH,
                              SNAP_FIXEDLENGTH,  SNAP_RATIO,         0xFFFu};
    const float cursors[][2] = {{99, 1}, {51, 1}, {99, 1}, {51, 1}, {31, 1}, {70, 3}, {60, 1}, {60, 1}, {99, 1}};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(kinds[i]);
        m_view->SnapModes = kinds[i];
        CKeyStateOverride keys(Qt::ControlModifier);
        Snap s = SnapAt(cursors[i][0], cursors[i][1]);
        EXPECT_EQ(s.kind, 0u);
        EXPECT_EQ(s.x, cursors[i][0]);
        EXPECT_EQ(s.y, cursors[i][1]);
        keys.Set(Qt::NoModifier);
        s = SnapAt(cursors[i][0], cursors[i][1]);
        EXPECT_NE(s.kind, 0u); // the same cursor snaps without Ctrl
    }
}

TEST_F(SnapTest, SnapCommandsToggleAndOneShotModesExcludeEachOther)
{
    CDesignView& v = *m_view;
    auto checked = [&](unsigned id) {
        CCmdUI ui(id);
        ui.Enable(false);
        EXPECT_TRUE(v.OnCmdMsg(id, &ui));
        EXPECT_TRUE(ui.m_bEnabled);
        return ui.m_nCheck != 0;
    };
    v.OnCmdMsg(488, nullptr); // endpoint on
    v.OnCmdMsg(492, nullptr); // intersection on
    EXPECT_EQ(v.SnapModes, SNAP_ENDPOINT | SNAP_INTERSECTION);
    EXPECT_TRUE(checked(488));
    EXPECT_FALSE(checked(489));

    struct Step {
        unsigned id;
        uint32_t oneShots; // the one-shot bits afterwards
        int relativePending;
    };
    const Step steps[] = {
        {496, SNAP_FIXEDLENGTH, 0}, {497, SNAP_RATIO, 0},       {497, 0, 0}, {498, SNAP_RELATIVE, 1},
        {499, SNAP_PROJECTION, 0},  {496, SNAP_FIXEDLENGTH, 0}, {496, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        v.OnCmdMsg(s.id, nullptr);
        EXPECT_EQ(v.SnapModes, SNAP_ENDPOINT | SNAP_INTERSECTION | s.oneShots);
        EXPECT_EQ(v.RelativeBasePending, s.relativePending);
        for (unsigned id = 496; id <= 499; ++id)
            EXPECT_EQ(checked(id), (s.oneShots & (1u << (id - 488))) != 0) << id;
    }
    v.OnCmdMsg(488, nullptr);
    EXPECT_EQ(v.SnapModes, SNAP_INTERSECTION);
    EXPECT_FALSE(checked(488));

    // The commands' names, as buttons and the command bar show them.
    const char* names[] = {"端点捕捉", "中点捕捉", "中心点捕捉", "独立点捕捉", "交点捕捉",   "垂点捕捉",
                           "切点捕捉", "吸附",     "定长点捕捉", "比率点捕捉", "相对点捕捉", "投影点捕捉"};
    for (unsigned id = 488; id <= 499; ++id)
        EXPECT_EQ(CommandName(id), names[id - 488]) << id;
}

namespace {

// The shape each marker draws after the set-up calls.
struct MarkerCase {
    uint32_t kind;
    int penWidth;
    std::vector<std::string> shape;
};

const std::vector<MarkerCase>& MarkerCases()
{
    // Centred on (100, 50).
    static const std::vector<MarkerCase> cases = {
        {SNAP_ENDPOINT, 2, {"Rectangle(96,46,104,54)"}},
        {SNAP_MIDPOINT, 2, {"MoveTo(99,45)", "LineTo(95,53)", "LineTo(105,53)", "LineTo(101,45)"}},
        {SNAP_CENTRE, 1, {"Ellipse(96,46,104,54)"}},
        {SNAP_POINT,
         1,
         {"Ellipse(96,46,104,54)", "MoveTo(96,46)", "LineTo(104,54)", "MoveTo(96,54)", "LineTo(104,46)"}},
        {SNAP_INTERSECTION, 2, {"MoveTo(96,46)", "LineTo(104,54)", "MoveTo(96,54)", "LineTo(104,46)"}},
        {SNAP_PERPENDICULAR,
         2,
         {"MoveTo(96,46)", "LineTo(96,54)", "LineTo(104,54)", "MoveTo(97,48)", "LineTo(101,48)", "LineTo(101,52)"}},
        {SNAP_TANGENT, 1, {"MoveTo(95,44)", "LineTo(105,44)", "Ellipse(95,45,105,55)"}},
        {SNAP_ATTACH, 1, {"MoveTo(96,46)", "LineTo(104,46)", "LineTo(96,54)", "LineTo(104,54)", "LineTo(96,46)"}},
        {SNAP_FIXEDLENGTH, 2, {"Rectangle(96,46,104,54)"}},
        {SNAP_RATIO, 2, {"Rectangle(96,46,104,54)"}},
        {SNAP_RELATIVE, 1, {}},
        {0, 1, {}},
        {0x3, 1, {}},
    };
    return cases;
}

} // namespace

TEST(SnapMarker, ShapesInYellowXorAndTheStateRestored)
{
    for (const MarkerCase& c : MarkerCases()) {
        SCOPED_TRACE(c.kind);
        CRecordingDC dc;
        dc.SetMapMode(MM_LOMETRIC);
        dc.m_calls.clear();
        DrawSnapMarker(100, 50, &dc, c.kind);
        std::vector<std::string> expected = {"Pen(0,1,#ffff00)", "Brush(hollow,#000000)", "ROP2(7)", "MapMode(1)"};
        if (c.penWidth == 2)
            expected.push_back("Pen(0,2,#ffff00)");
        expected.insert(expected.end(), c.shape.begin(), c.shape.end());
        // The mapping mode, the pen and the brush of the caller come back.
        expected.push_back("MapMode(2)");
        ASSERT_GE(dc.m_calls.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(dc.m_calls.begin(), dc.m_calls.end() - 2), expected);
        EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
        EXPECT_EQ(dc.m_calls[dc.m_calls.size() - 2].rfind("Pen(", 0), 0u);
        EXPECT_EQ(dc.m_calls.back().rfind("Brush(", 0), 0u);
    }
}

TEST(SnapMarker, DrawingTwiceLeavesThePictureAsItWas)
{
    EnsureQtApp();
    QImage image(64, 48, QImage::Format_RGB32);
    // A picture with something under the marker: stripes of colours.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 53) & 0xFF, ((x + y) * 11) & 0xFF));
    const QImage before = image.copy();
    for (const MarkerCase& c : MarkerCases()) {
        SCOPED_TRACE(c.kind);
        {
            CPainterDC dc(&image);
            DrawSnapMarker(30, 20, &dc, c.kind);
        }
        if (!c.shape.empty()) {
            EXPECT_NE(image, before); // the marker shows
        }
        {
            CPainterDC dc(&image);
            DrawSnapMarker(30, 20, &dc, c.kind);
        }
        EXPECT_EQ(image, before);
    }
}

namespace {

// A random drawing of lines, arcs, circles, curves, points, blocks and small pieces.
void FillRandomDrawing(CPatternData& doc, unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> pos(-300.0f, 300.0f);
    std::uniform_real_distribution<float> step(-60.0f, 60.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.0f);
    auto randomLine = [&]() -> CDrawObj* {
        const float x = pos(random), y = pos(random);
        return new CDrawLine(x, y, x + step(random), y + step(random));
    };
    auto randomArc = [&]() -> CDrawObj* {
        const float a = angle(random);
        return new CDrawArc(pos(random), pos(random), 5.0f + std::fabs(step(random)), a,
                            a + 1.0f + angle(random) * 0.5f);
    };
    auto randomCurve = [&]() -> CDrawObj* {
        auto* curve = new CDrawCurve;
        float x = pos(random), y = pos(random);
        for (int i = 0; i < 4; ++i) {
            curve->AppendNode(x, y, 1.0f, false);
            x += step(random);
            y += step(random);
        }
        curve->RecomputeSpline();
        return curve;
    };
    std::vector<CDrawObj*> objs;
    for (int i = 0; i < count; ++i) {
        switch (random() % 8) {
        case 0:
        case 1:
            objs.push_back(randomLine());
            break;
        case 2:
            objs.push_back(randomArc());
            break;
        case 3:
            objs.push_back(new CDrawArc(pos(random), pos(random), 10.0f + std::fabs(step(random)), 0.0f, 7.0f));
            break;
        case 4:
            objs.push_back(randomCurve());
            break;
        case 5:
            objs.push_back(new CDrawPoint(pos(random), pos(random)));
            break;
        case 6: {
            auto* block = new CDrawBlock;
            block->AddChild(randomLine());
            block->AddChild(randomLine());
            block->AddChild(randomArc());
            block->AddChild(new CDrawPoint(pos(random), pos(random)));
            objs.push_back(block);
            break;
        }
        default: {
            auto* piece = new CDrawPiece;
            piece->m_pOutline = new CDrawFill;
            const float cx = pos(random), cy = pos(random), r = 20.0f + std::fabs(step(random));
            for (int k = 0; k < 4; ++k) {
                const float a0 = k * 1.5707964f, a1 = (k + 1) * 1.5707964f;
                piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(
                    cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1)));
            }
            piece->m_pOutline->m_dwState |= DOS_VALID;
            piece->AddInnerEntity(new CDrawLine(cx - r / 2, cy, cx + r / 2, cy + r / 3), PER_INNER);
            piece->AddInnerEntity(new CDrawArc(cx, cy, r / 3, 0.3f, 2.0f), PER_INNER);
            piece->SetReferencePoint(cx, cy);
            piece->MarkMembers();
            objs.push_back(piece);
        }
        }
    }
    doc.AddObjects(objs.data(), static_cast<int>(objs.size()));
    // Some hidden entities and empty slots.
    doc.GetObjectAt(3)->SetHidden(true);
    doc.GetObjectAt(count / 2)->SetHidden(true);
    doc.RemoveObject(doc.GetObjectAt(7), false);
}

} // namespace

TEST_F(SnapTest, IndexedWalkFindsWhatTheWholeWalkFinds)
{
    FillRandomDrawing(*m_doc, 4711, 300);
    // Cursors: near the defining points of the entities (where snaps happen) and anywhere.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> jitter(-6.0f, 6.0f);
    std::uniform_real_distribution<float> pos(-320.0f, 320.0f);
    std::vector<FloatPoint> cursors;
    for (int i = 0; i < m_doc->GetObjectCount(); i += 3) {
        CDrawObj* obj = m_doc->GetObjectAt(i);
        if (obj && obj->GetPointCount() > 0)
            cursors.push_back({obj->GetPointX(0) + jitter(random), obj->GetPointY(0) + jitter(random)});
    }
    // ... and at the edge of the reach of attaching (20 mm at scale 1).
    std::uniform_real_distribution<float> wide(-24.0f, 24.0f);
    for (int i = 1; i < m_doc->GetObjectCount(); i += 6) {
        CDrawObj* obj = m_doc->GetObjectAt(i);
        if (obj && obj->GetPointCount() > 0)
            cursors.push_back({obj->GetPointX(0) + wide(random), obj->GetPointY(0) + wide(random)});
    }
    for (int i = 0; i < 40; ++i)
        cursors.push_back({pos(random), pos(random)});

    const uint32_t modeSets[] = {0xFFu,
                                 SNAP_MIDPOINT,
                                 SNAP_CENTRE | SNAP_POINT,
                                 SNAP_INTERSECTION,
                                 SNAP_TANGENT,
                                 SNAP_PERPENDICULAR,
                                 SNAP_ATTACH,
                                 SNAP_RATIO | 0xFFu,
                                 SNAP_FIXEDLENGTH | SNAP_ATTACH};
    int snapped = 0;
    for (float scale : {0.5f, 1.0f, 8.0f}) {
        m_view->Scale = scale;
        m_view->TypedRatio = 0.3f;
        m_view->TypedFixedLength = 12.0f;
        for (uint32_t modes : modeSets) {
            m_view->SnapModes = modes;
            for (size_t i = 0; i < cursors.size(); ++i) {
                m_view->LastPoint = {cursors[(i + 5) % cursors.size()].x, cursors[(i + 5) % cursors.size()].y};
                Snap indexed[2];
                CDrawObj* entity[2];
                for (int pass = 0; pass < 2; ++pass) {
                    CSnapIndex::SetEnabledForTest(pass == 0);
                    m_view->SnapEntity = nullptr;
                    indexed[pass] = SnapAt(cursors[i].x, cursors[i].y);
                    entity[pass] = m_view->SnapEntity;
                }
                SCOPED_TRACE(testing::Message() << "scale " << scale << " modes " << modes << " cursor " << i);
                ASSERT_EQ(indexed[0].kind, indexed[1].kind);
                ASSERT_EQ(indexed[0].x, indexed[1].x);
                ASSERT_EQ(indexed[0].y, indexed[1].y);
                ASSERT_EQ(entity[0], entity[1]);
                snapped += indexed[0].kind != 0;
            }
        }
    }
    EXPECT_GT(snapped, 500); // the table exercises snaps, not only misses
}

TEST_F(SnapTest, TheIndexFollowsChangesOfTheDocument)
{
    CDrawLine* line = AddLine(0, 0, 100, 0);
    for (int i = 0; i < 50; ++i)
        AddLine(1000.0f + i, 1000.0f, 1000.0f + i, 1100.0f);
    m_view->SnapModes = SNAP_ENDPOINT;
    EXPECT_EQ(SnapAt(101.0f, 1.0f).kind, SNAP_ENDPOINT);
    // Moved in place, far away, by code that tells the document so: the old place no longer
    // snaps, the new one does.
    line->Offset(500.0f, 0.0f);
    m_doc->NoteChange();
    EXPECT_EQ(SnapAt(101.0f, 1.0f).kind, 0u);
    Snap s = SnapAt(601.0f, 1.0f);
    EXPECT_EQ(s.kind, SNAP_ENDPOINT);
    EXPECT_EQ(s.x, 600.0f);
    // Removed, and a new one added where it was.
    m_doc->RemoveObject(line, false);
    EXPECT_EQ(SnapAt(601.0f, 1.0f).kind, 0u);
    AddLine(-100, 20, 0, 20);
    s = SnapAt(-99.0f, 21.0f);
    EXPECT_EQ(s.kind, SNAP_ENDPOINT);
    EXPECT_EQ(s.x, -100.0f);
    // Undone and redone.
    m_doc->Undo();
    EXPECT_EQ(SnapAt(-99.0f, 21.0f).kind, 0u);
    m_doc->Redo();
    EXPECT_EQ(SnapAt(-99.0f, 21.0f).kind, SNAP_ENDPOINT);

    // A line moved in place inside a block: the block itself looks the same, so the code that
    // moved it forgets the index.
    auto* block = new CDrawBlock;
    auto* child = new CDrawLine(0, 500, 10, 500);
    block->AddChild(child);
    m_doc->AddObject(block);
    EXPECT_EQ(SnapAt(1.0f, 501.0f).kind, SNAP_ENDPOINT);
    child->Offset(0.0f, 300.0f);
    m_view->InvalidateSnapIndex();
    s = SnapAt(1.0f, 801.0f);
    EXPECT_EQ(s.kind, SNAP_ENDPOINT);
    EXPECT_EQ(s.y, 800.0f);
    EXPECT_EQ(SnapAt(1.0f, 501.0f).kind, 0u);
}

namespace {

enum class Holder { Document, Block, Piece };

// A circle of radius 20 about (0, 0) in the document, in a block, or inside a pattern piece whose
// square outline lies far from it.
void AddCircleIn(CPatternData& doc, Holder holder)
{
    auto* circle = new CDrawArc(0, 0, 20, 0.0f, 7.0f);
    if (holder == Holder::Document) {
        doc.AddObject(circle);
    } else if (holder == Holder::Block) {
        auto* block = new CDrawBlock;
        block->AddChild(circle);
        doc.AddObject(block);
    } else {
        auto* piece = new CDrawPiece;
        piece->m_pOutline = new CDrawFill;
        const float c[5][2] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-100, -100}};
        for (int k = 0; k < 4; ++k)
            piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(c[k][0], c[k][1], c[k + 1][0], c[k + 1][1]));
        piece->m_pOutline->m_dwState |= DOS_VALID;
        piece->AddInnerEntity(circle, PER_INNER);
        piece->SetReferencePoint(50, 50);
        piece->MarkMembers();
        doc.AddObject(piece);
    }
}

} // namespace

TEST_F(SnapTest, SeveralFeetOrTangentPointsTakeTheirToleranceFromWhereTheEntityLies)
{
    // From (0, 40) the feet on the circle are (0, 20) and (0, -20), the tangent points
    // (±17.32, 10). The cursors lie on the circle, 7 mm from the nearest candidate: within
    // 10 / Scale but not within t.
    const float pi = 3.14159265f;
    const float footCursor[2] = {20.0f * std::cos(pi / 2 - 0.35f), 20.0f * std::sin(pi / 2 - 0.35f)};
    const float tangentCursor[2] = {20.0f * std::cos(pi / 6 - 0.35f), 20.0f * std::sin(pi / 6 - 0.35f)};
    struct Case {
        Holder holder;
        uint32_t mode;
        bool snaps;
    };
    const Case cases[] = {
        {Holder::Document, SNAP_PERPENDICULAR, true}, {Holder::Block, SNAP_PERPENDICULAR, false},
        {Holder::Piece, SNAP_PERPENDICULAR, false},   {Holder::Document, SNAP_TANGENT, false},
        {Holder::Block, SNAP_TANGENT, true},          {Holder::Piece, SNAP_TANGENT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "holder " << static_cast<int>(c.holder) << " mode " << c.mode);
        auto doc = std::make_unique<CDesignDoc>();
        auto view = std::make_unique<CDesignView>(doc.get());
        AddCircleIn(*doc, c.holder);
        view->Scale = 1.0f;
        view->SnapModes = c.mode;
        view->LastPoint = {0.0f, 40.0f};
        const float* cursor = c.mode == SNAP_PERPENDICULAR ? footCursor : tangentCursor;
        float x = cursor[0], y = cursor[1];
        const uint32_t kind = view->SnapPoint(&x, &y);
        if (c.snaps) {
            EXPECT_EQ(kind, c.mode);
            if (c.mode == SNAP_PERPENDICULAR) {
                EXPECT_NEAR(x, 0.0f, 1e-4);
                EXPECT_NEAR(y, 20.0f, 1e-4);
            } else {
                EXPECT_NEAR(x, 20.0f * std::cos(pi / 6), 1e-3);
                EXPECT_NEAR(y, 10.0f, 1e-3);
            }
            ASSERT_NE(view->SnapEntity, nullptr);
            EXPECT_TRUE(view->SnapEntity->m_dwType & DOT_ARC);
        } else {
            EXPECT_EQ(kind, 0u);
            EXPECT_EQ(x, cursor[0]);
            EXPECT_EQ(y, cursor[1]);
        }
    }
}

TEST_F(SnapTest, PiecesOfferTheOutlineLineUnderTheCursorAndTheirInnerLines)
{
    auto* piece = new CDrawPiece;
    piece->m_pOutline = new CDrawFill;
    const float c[5][2] = {{0, 0}, {200, 0}, {200, 300}, {0, 300}, {0, 0}};
    for (int k = 0; k < 4; ++k)
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(c[k][0], c[k][1], c[k + 1][0], c[k + 1][1]));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->AddInnerEntity(new CDrawLine(50, 100, 150, 100), PER_INNER);
    piece->AddInnerEntity(new CDrawPoint(100, 200), PER_INNER);
    piece->SetReferencePoint(100, 150);
    piece->MarkMembers();
    m_doc->AddObject(piece);

    struct Case {
        uint32_t modes;
        float x, y;
        uint32_t kind;
        float sx, sy;
    };
    const Case cases[] = {
        {SNAP_ENDPOINT, 197.0f, 3.0f, SNAP_ENDPOINT, 200.0f, 0.0f},     // the corner of the outline
        {SNAP_ENDPOINT, 153.0f, 103.0f, SNAP_ENDPOINT, 150.0f, 100.0f}, // the end of an inner line
        {SNAP_MIDPOINT, 102.0f, 1.0f, SNAP_MIDPOINT, 100.0f, 0.0f},     // the middle of the bottom edge
        {SNAP_POINT, 103.0f, 197.0f, SNAP_POINT, 100.0f, 200.0f},       // a point inside
        {SNAP_ATTACH, 60.0f, 110.0f, SNAP_ATTACH, 60.0f, 100.0f},       // onto the inner line
        {SNAP_ENDPOINT, 100.0f, 150.0f, 0, 100.0f, 150.0f},             // the reference point is no end
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "modes " << k.modes << " cursor " << k.x << "," << k.y);
        m_view->SnapModes = k.modes;
        const Snap s = SnapAt(k.x, k.y);
        EXPECT_EQ(s.kind, k.kind);
        EXPECT_FLOAT_EQ(s.x, k.sx);
        EXPECT_FLOAT_EQ(s.y, k.sy);
    }
}

TEST(SnapCommands, OneShotModesAskForTheirValueAndMoveTheCurveToolsRelativeSteps)
{
    EnsureQtApp();
    ResetProgramState();
    WriteProfileInt("Settings", "Show Measure Dialog", 0);
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    {
        auto app = std::make_unique<CPatternApp>();
        ASSERT_TRUE(app->InitInstance({"-nologo"}));
        app->OnFileNew();
        CMainFrame* frame = app->GetMainWnd();
        CDesignView* view = frame->GetActiveView();
        CDesignDoc* doc = frame->GetActiveDocument();
        ASSERT_TRUE(view && doc);
        CCommandBar* bar = frame->m_wndCommandBar;

        struct Case {
            unsigned id;
            const char* prompt;
        };
        const Case cases[] = {{496, "(定长线)请输入定长值"},
                              {497, "(比率线)请输入比率值"},
                              {499, "(投影线)请输入投影线段长"},
                              {498, "请选择相对基准点"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            bar->SetValueMode(0);
            bar->SetPrompt("");
            view->OnCmdMsg(c.id, nullptr);
            EXPECT_EQ(bar->m_wndPrompt->text().toStdString(), c.prompt);
            EXPECT_EQ(bar->m_bValueMode, 1);
        }
        // Switching a one-shot mode off asks for nothing.
        bar->SetValueMode(0);
        view->OnCmdMsg(498, nullptr);
        EXPECT_EQ(view->SnapModes, 0u);
        EXPECT_EQ(bar->m_bValueMode, 0);

        // The curve tool's point steps 1 and 2 become its relative steps 4 and 6 and back.
        struct Step {
            int before;
            unsigned id;
            int after;
        };
        const Step steps[] = {{1, 498, 4}, {4, 498, 1}, {2, 498, 6}, {6, 497, 2}, {3, 498, 3}};
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "step " << s.before << " command " << s.id);
            doc->SetStep(s.before, 32783);
            view->OnCmdMsg(s.id, nullptr);
            EXPECT_EQ(doc->GetStep(32783), s.after);
        }
        EXPECT_EQ(view->SnapModes, SNAP_RELATIVE);
        EXPECT_EQ(view->RelativeBasePending, 1);
        ProcessEvents();
    }
    ProcessEvents();
    ResetProgramState();
}
