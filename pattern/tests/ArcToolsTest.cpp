// The arc and circle tools (三点弧, 圆规式圆弧, 圆) played through the pattern view: clicked and
// typed points, radii and angles, the values their previews show, undo records, what they refuse
// (radii not above 0, typed angles of any size, values that are not finite), and the four drawing
// commands of arcs and curves run from the program's menu and toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "VirtualKeys.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/PatternApp.h"
#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "lines/DrawLine.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace toolharness;

namespace arctoolstest {

constexpr unsigned kArc3 = 32781;
constexpr unsigned kCompass = 32782;
constexpr unsigned kCircle = 32784;

using Pts = std::vector<std::pair<float, float>>;

Pts ArcPoints(const CDrawArc& arc)
{
    Pts out;
    for (int i = 0; i < arc.m_points.GetSize(); ++i)
        out.emplace_back(arc.m_points[i].x, arc.m_points[i].y);
    return out;
}

// What an arc holds: centre, radius, angles, direction, points, valid bit.
void ExpectSameArc(const CDrawArc& got, const CDrawArc& want)
{
    ASSERT_TRUE(got.HasCenter());
    ASSERT_TRUE(want.HasCenter());
    EXPECT_EQ(got.GetCenterPoint()->x, want.GetCenterPoint()->x);
    EXPECT_EQ(got.GetCenterPoint()->y, want.GetCenterPoint()->y);
    EXPECT_EQ(got.GetRadius(), want.GetRadius());
    EXPECT_EQ(got.m_fStartAngle, want.m_fStartAngle);
    EXPECT_EQ(got.m_fEndAngle, want.m_fEndAngle);
    EXPECT_EQ(got.m_nDirection, want.m_nDirection);
    EXPECT_EQ(ArcPoints(got), ArcPoints(want));
    EXPECT_EQ(got.m_dwState & DOS_VALID, want.m_dwState & DOS_VALID);
}

class ArcToolsTest : public CToolTest {
protected:
    // A number typed in the command bar in the display unit, at the step its prompt asked (what
    // was posted before it dropped).
    intptr_t Type(unsigned id, float value)
    {
        m_h->TakeMessages();
        return SendTypedValue(View(), id, value);
    }
    CDrawArc* Added(int i) { return dynamic_cast<CDrawArc*>(Doc().GetObjectAt(i)); }
};

// ---- 三点弧 ----

// (0, 0), (50, 50), (100, 0): without Ctrl the arc runs from the first through the second to the
// third; with Ctrl held at the second click (only there) the second is its end and the third the
// point it passes through. Both lie on the circle of radius 50 about (50, 0).
TEST_F(ArcToolsTest, ThreePointArcWithAndWithoutCtrl)
{
    Start(kArc3);
    Click(0, 0);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kArc3, 1)}));
    EXPECT_EQ(m_h->PromptText(), "三点弧     选择第二点或Ctrl键选择第三点");
    Click(50, 50);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kArc3, 2)}));
    EXPECT_EQ(m_h->PromptText(), "三点弧     最终点");
    Click(100, 0);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(kArc3, 0)}));
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    const CDrawArc plain(0, 0, 50, 50, 100, 0);
    ExpectSameArc(*Added(0), plain);
    EXPECT_EQ(Added(0)->m_dwType, 0x22u);
    EXPECT_EQ(Added(0)->GetRadius(), 50.0f);
    EXPECT_EQ(Added(0)->m_nDirection, -1); // clockwise over the top
    EXPECT_EQ(ArcPoints(*Added(0)), (Pts{{0, 0}, {50, 50}, {100, 0}}));

    Click(0, 0);
    {
        CKeyStateOverride ctrl(Qt::ControlModifier);
        Click(50, 50);
    }
    Click(100, 0);
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    const CDrawArc withCtrl(0, 0, 100, 0, 50, 50);
    ExpectSameArc(*Added(1), withCtrl);
    EXPECT_EQ(ArcPoints(*Added(1)), (Pts{{0, 0}, {100, 0}, {50, 50}}));
    EXPECT_EQ(Added(1)->GetRadius(), 50.0f);
    EXPECT_EQ(UndoAllThenRedoAll(Doc()), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(Doc().GetStep(kArc3), 0);
    EXPECT_EQ(View().CurrentCommand, kArc3);
}

// The preview moves the chord, then the arc's last point (its middle with Ctrl).
TEST_F(ArcToolsTest, ThreePointPreviewMovesThePointTheNextClickSets)
{
    Start(kArc3);
    Click(0, 0);
    m_h->Play({{Do::Move, 30, 40}});
    CDrawObj* chord = Doc().GetPickedAt(0);
    EXPECT_EQ(chord->GetPointX(1), 30.0f);
    EXPECT_EQ(chord->GetPointY(1), 40.0f);
    Click(50, 50);
    m_h->Play({{Do::Move, 100, 0}});
    auto* arc = dynamic_cast<CDrawArc*>(Doc().TopPicked(kArc3));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(ArcPoints(*arc), (Pts{{0, 0}, {50, 50}, {100, 0}}));
    EXPECT_TRUE(arc->m_dwState & DOS_VALID);
}

TEST_F(ArcToolsTest, ThreePointArcRefusesCollinearPointsAndASecondPointOnTheFirst)
{
    Start(kArc3);
    Click(10, 10);
    m_h->TakeMessages();
    Click(10.5f, 10.5f);
    EXPECT_EQ(Doc().GetStep(kArc3), 1);
    EXPECT_TRUE(m_h->TakeMessages().empty());
    Click(40, 40);
    Click(70, 70); // in line: not an arc
    EXPECT_EQ(Doc().GetObjectCount(), 0);
    EXPECT_EQ(Doc().GetStep(kArc3), 0);
    EXPECT_EQ(View().CurrentCommand, kArc3);
}

// ---- 圆规式圆弧 ----

// Centre (0, 0), start (100, 0): end (0, 100) gives a quarter, end (0, -100) three quarters,
// always counter-clockwise from the start.
TEST_F(ArcToolsTest, CompassArcQuarterAndThreeQuarters)
{
    struct Case {
        float endX, endY;
        float end; // radians
    };
    for (const Case c : {Case{0, 100, kPi / 2}, Case{0, -100, 3 * kPi / 2}}) {
        SCOPED_TRACE(c.end);
        Start(kCompass);
        Click(0, 0);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCompass, 1)}));
        EXPECT_EQ(m_h->PromptText(), "圆规式圆弧：中心，起点，终点     选择起始点     或输入半径");
        Click(100, 0);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCompass, 3)}));
        EXPECT_EQ(m_h->PromptText(), "圆规式圆弧：中心，起点，终点     选择终止点     或输入终止角度；右键结束");
        Click(c.endX, c.endY);
        const int n = Doc().GetObjectCount();
        ASSERT_GE(n, 1);
        CDrawArc* arc = Added(n - 1);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->GetRadius(), 100.0f);
        EXPECT_EQ(arc->m_fStartAngle, 0.0f);
        EXPECT_FLOAT_EQ(arc->m_fEndAngle, c.end);
        EXPECT_EQ(arc->m_nDirection, 1);
        EXPECT_TRUE(arc->m_dwState & DOS_VALID);
        EXPECT_FALSE(arc->IsFullCircle());
        EXPECT_NEAR(arc->m_points[0].x, 100.0f, 1e-4f);
        EXPECT_NEAR(arc->m_points[2].x, c.endX, 1e-4f);
        EXPECT_NEAR(arc->m_points[2].y, c.endY, 1e-4f);
        EXPECT_EQ(Doc().GetStep(kCompass), 0);
    }
    EXPECT_EQ(UndoAllThenRedoAll(Doc()), (std::pair<int, int>{2, 2}));
}

// Typed radius 50, start angle 90 and end angle 0: from 90° round to 360°, a sweep of 270°; the
// radius segment runs to the mouse cursor. In centimetres the radius is typed as 5; angles are
// degrees in every unit.
TEST_F(ArcToolsTest, CompassArcFromATypedRadiusAndTypedAngles)
{
    struct Case {
        int unit;
        float radius; // as typed
    };
    for (const Case c : {Case{0, 50.0f}, Case{1, 5.0f}}) {
        SCOPED_TRACE(c.unit);
        Doc().m_nUnit = c.unit;
        Start(kCompass);
        Click(10, 20);
        const CPoint cursor = m_h->Client(40, 60);
        CCursorPosOverride pointer(View().viewport()->mapToGlobal(QPoint(cursor.x, cursor.y)));
        EXPECT_EQ(Type(kCompass, c.radius), -1);
        EXPECT_EQ(Doc().GetStep(kCompass), 2);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCompass, 2)}));
        EXPECT_EQ(m_h->PromptText(), "圆规式圆弧：中心，起点，终点          或输入起始角度");
        CDrawObj* segment = Doc().GetPickedAt(0);
        EXPECT_EQ(segment->GetPointX(1), 40.0f);
        EXPECT_EQ(segment->GetPointY(1), 60.0f);
        auto* circle = dynamic_cast<CDrawArc*>(Doc().TopPicked(kCompass));
        ASSERT_NE(circle, nullptr);
        EXPECT_TRUE(circle->IsFullCircle());
        EXPECT_EQ(circle->GetRadius(), 50.0f);

        EXPECT_EQ(Type(kCompass, 90), -1);
        EXPECT_EQ(Doc().GetStep(kCompass), 3);
        EXPECT_EQ(Type(kCompass, 0), -1);
        const int n = Doc().GetObjectCount();
        ASSERT_GE(n, 1);
        CDrawArc* arc = Added(n - 1);
        EXPECT_EQ(arc->GetRadius(), 50.0f);
        EXPECT_EQ(arc->GetCenterPoint()->x, 10.0f);
        EXPECT_EQ(arc->GetCenterPoint()->y, 20.0f);
        EXPECT_FLOAT_EQ(arc->m_fStartAngle, kPi / 2);
        EXPECT_FLOAT_EQ(arc->m_fEndAngle, 2 * kPi);
        EXPECT_FLOAT_EQ(arc->GetAngle(nullptr, nullptr), 3 * kPi / 2);
        EXPECT_NEAR(arc->m_points[0].x, 10.0f, 1e-4f);
        EXPECT_NEAR(arc->m_points[0].y, 70.0f, 1e-4f);
        EXPECT_NEAR(arc->m_points[2].x, 60.0f, 1e-4f);
        EXPECT_NEAR(arc->m_points[2].y, 20.0f, 1e-4f);
    }
}

// The previews show the radius in the display unit, then the angle from the start and the sweep
// in degrees.
TEST_F(ArcToolsTest, CompassPreviewShowsRadiusAngleAndSweep)
{
    Doc().m_nUnit = 1; // centimetres
    Start(kCompass);
    Click(0, 0);
    m_h->Play({{Do::Move, 30, 40}});
    EXPECT_EQ(ShownValues(), (std::vector<float>{5.0f}));
    EXPECT_EQ(m_h->Frame().m_wndCommandBar->m_wndInput->text().toStdString(), "5.00");
    Click(100, 0);
    m_h->TakeMessages();
    m_h->Play({{Do::Move, 0, -100}});
    std::vector<float> shown = ShownValues();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0], 270.0f);
    auto* arc = dynamic_cast<CDrawArc*>(Doc().TopPicked(kCompass));
    ASSERT_NE(arc, nullptr);
    EXPECT_FLOAT_EQ(arc->m_fEndAngle, 3 * kPi / 2);
    View().EndTool();

    // With a typed radius, the preview of the start shows the cursor's angle from 0.
    Start(kCompass);
    Click(0, 0);
    EXPECT_EQ(Type(kCompass, 5), -1);
    m_h->TakeMessages();
    m_h->Play({{Do::Move, 0, 80}});
    shown = ShownValues();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0], 90.0f);
}

TEST_F(ArcToolsTest, CompassClickOnTheCentreAfterATypedRadiusEndsTheTool)
{
    Start(kCompass);
    Click(0, 0);
    EXPECT_EQ(Type(kCompass, 50), -1);
    Click(0.5f, 0.5f);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetObjectCount(), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
}

// ---- 圆 ----

// A point 30 from the centre: a full circle of radius 30 without points; the preview shows 3.00
// in centimetres.
TEST_F(ArcToolsTest, CircleOfRadiusThirtyShowsThreeInCentimetres)
{
    Doc().m_nUnit = 1;
    Start(kCircle);
    Click(10, 10);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kCircle, 1)}));
    EXPECT_EQ(m_h->PromptText(), "圆     选择圆周上一点或输入圆半径；     右键结束");
    m_h->Play({{Do::Move, 28, 34}}); // (18, 24) from the centre
    EXPECT_EQ(ShownValues(), (std::vector<float>{3.0f}));
    EXPECT_EQ(m_h->Frame().m_wndCommandBar->m_wndInput->text().toStdString(), "3.00");
    auto* preview = dynamic_cast<CDrawArc*>(Doc().TopPicked(kCircle));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetRadius(), 30.0f);
    Click(40, 10);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    CDrawArc* circle = Added(0);
    EXPECT_TRUE(circle->IsFullCircle());
    EXPECT_EQ(circle->m_points.GetSize(), 0);
    EXPECT_EQ(circle->GetRadius(), 30.0f);
    EXPECT_EQ(circle->GetCenterPoint()->x, 10.0f);
    EXPECT_EQ(circle->GetCenterPoint()->y, 10.0f);
    EXPECT_TRUE(circle->m_dwState & DOS_VALID);
    EXPECT_EQ(Doc().GetStep(kCircle), 0);

    // A typed radius: 2.5 cm.
    Click(-50, -50);
    EXPECT_EQ(Type(kCircle, 2.5f), -1);
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    EXPECT_EQ(Added(1)->GetRadius(), 25.0f);
    EXPECT_TRUE(Added(1)->IsFullCircle());
    EXPECT_EQ(UndoAllThenRedoAll(Doc()), (std::pair<int, int>{2, 2}));
}

TEST_F(ArcToolsTest, TypedPointWhereARadiusOrAngleIsAskedIsRefused)
{
    // A relative point and a number reach a tool in one kind: "@30,0" typed for a radius must not
    // make a circle of radius LastPoint.x + 30.
    Start(kCircle);
    Click(10, 10);
    EXPECT_EQ(View().SendMessage(WM_TYPEDRELPOINT, FloatAsMessageBits(30.0f), 0), 0);
    EXPECT_EQ(Doc().GetObjectCount(), 0);
    EXPECT_EQ(Doc().GetStep(kCircle), 1);
    EXPECT_EQ(m_h->PromptText(), "此步需输入数值，不能输入坐标点");
}

// No circle or arc of radius 0 or below: a click on the centre or a typed 0 or negative radius
// adds nothing (the compass arc waits at its step for another radius).
TEST_F(ArcToolsTest, RadiusNotAboveZeroIsRefused)
{
    Start(kCircle);
    Click(10, 10);
    Click(10, 10);
    EXPECT_EQ(Doc().GetObjectCount(), 0);
    EXPECT_EQ(Doc().GetStep(kCircle), 0);
    for (float r : {0.0f, -3.0f}) {
        SCOPED_TRACE(r);
        Click(10, 10);
        EXPECT_EQ(Type(kCircle, r), -1);
        EXPECT_EQ(Doc().GetObjectCount(), 0);
        EXPECT_EQ(Doc().GetStep(kCircle), 0);
    }

    Start(kCompass);
    Click(0, 0);
    for (float r : {0.0f, -20.0f}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Type(kCompass, r), -1);
        EXPECT_EQ(Doc().GetStep(kCompass), 1);
        EXPECT_EQ(Doc().GetPickedCount(), 1);
    }
    EXPECT_EQ(Type(kCompass, 20), -1);
    EXPECT_EQ(Type(kCompass, 0), -1);
    EXPECT_EQ(Type(kCompass, 180), -1);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_EQ(Added(0)->GetRadius(), 20.0f);
    EXPECT_FALSE(Doc().Undo() && Doc().Undo());
}

// Typed angles of any size give their arc at once, with finite angles less than a turn apart:
// a start of 1e30 degrees, an end of -1e30 degrees. An end a full turn or more beyond the start
// gives a full circle.
TEST_F(ArcToolsTest, HugeTypedAnglesAreReducedByTheirRemainder)
{
    struct Case {
        float start, end; // degrees as typed
        bool full;
    };
    const auto began = std::chrono::steady_clock::now();
    for (const Case c : {Case{1e30f, 0.0f, false}, Case{90.0f, -1e30f, false}, Case{-1e30f, 1e30f, true},
                         Case{30.0f, 400.0f, true}, Case{30.0f, 1e30f, true}}) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
        Start(kCompass);
        Click(0, 0);
        EXPECT_EQ(Type(kCompass, 40), -1);
        EXPECT_EQ(Type(kCompass, c.start), -1);
        auto* arc = dynamic_cast<CDrawArc*>(Doc().TopPicked(kCompass));
        ASSERT_NE(arc, nullptr);
        EXPECT_LT(std::fabs(arc->m_fStartAngle), 2 * kPi);
        m_h->Play({{Do::Move, -30, 17}});
        const int before = Doc().GetObjectCount();
        EXPECT_EQ(Type(kCompass, c.end), -1);
        EXPECT_EQ(Doc().GetStep(kCompass), 0);
        if (Doc().GetObjectCount() > before) {
            CDrawArc* added = Added(before);
            EXPECT_TRUE(std::isfinite(added->m_fStartAngle) && std::isfinite(added->m_fEndAngle));
            EXPECT_LE(added->m_fEndAngle - added->m_fStartAngle, 2 * kPi);
            EXPECT_GE(added->m_fEndAngle, added->m_fStartAngle);
            EXPECT_EQ(added->IsFullCircle(), c.full);
        } else
            EXPECT_FALSE(c.full);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
}

// Values that are not finite numbers make nothing at any step of the three tools.
TEST_F(ArcToolsTest, ValuesThatAreNotFiniteMakeNothing)
{
    using Handler = void (CDesignView::*)(unsigned, float, float);
    struct Tool {
        unsigned id;
        Handler step, preview;
        std::vector<std::function<void()>> advance; // from each step to the next
    };
    const Tool tools[] = {{kArc3,
                           &CDesignView::ToolArc3Point,
                           &CDesignView::PreviewArc3Point,
                           {[&] { Click(0, 0); }, [&] { Click(60, 10); }}},
                          {kCompass,
                           &CDesignView::ToolArcCompass,
                           &CDesignView::PreviewArcCompass,
                           {[&] { Click(0, 0); }, [&] { Type(kCompass, 40); }, [&] { Type(kCompass, 30); }}},
                          {kCircle, &CDesignView::ToolCircle, &CDesignView::PreviewCircle, {[&] { Click(0, 0); }}}};
    const float bad[] = {NAN, INFINITY, -INFINITY};
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.id);
        Start(t.id);
        for (size_t step = 0; step <= t.advance.size(); ++step) {
            SCOPED_TRACE(step);
            const int at = Doc().GetStep(t.id);
            const int picked = Doc().GetPickedCount();
            for (float v : bad) {
                (View().*t.step)(TOOL_LCLICK, v, 1);
                (View().*t.step)(TOOL_TYPEDREL, v, 0);
                (View().*t.step)(TOOL_TYPEDABS, 1, v);
                if (at > 0)
                    (View().*t.preview)(TOOL_MOVE, v, v);
            }
            EXPECT_EQ(Doc().GetStep(t.id), at);
            EXPECT_EQ(Doc().GetPickedCount(), picked);
            if (step < t.advance.size())
                t.advance[step]();
        }
        View().EndTool();
    }
    EXPECT_EQ(Doc().GetObjectCount(), 0);
}

// A right click before the last step adds nothing and starts over; a second one ends the tool.
TEST_F(ArcToolsTest, RightClickStartsOverThenEnds)
{
    for (unsigned id : {kArc3, kCompass, kCircle}) {
        SCOPED_TRACE(id);
        Start(id);
        Click(0, 0);
        if (id != kCircle)
            Click(50, 50);
        m_h->Play({{Do::Move, 30, -40}, {Do::RightClick, 30, -40}});
        EXPECT_EQ(Doc().GetStep(id), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(View().CurrentCommand, id);
        m_h->Play({{Do::RightClick, 30, -40}});
        EXPECT_EQ(View().CurrentCommand, 0u);
    }
    EXPECT_EQ(Doc().GetObjectCount(), 0);
}

// The drawing commands of arcs and curves run from their item of the 绘图 menu and from their
// button of the drawing toolbar, enabled, and checked while active.
TEST(ArcToolsProgramTest, ArcAndCurveCommandsRunFromTheDrawingMenuAndToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("绘图(&D)"), {32781u, 32782u, 32783u, 32784u});
}

} // namespace arctoolstest
