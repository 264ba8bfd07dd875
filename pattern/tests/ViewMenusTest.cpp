// The pattern view's pop-up menus played through the view: which menu a right click opens (the
// modify-line tool's, the curve tool's with precise drawing on, a text's or a block's with no
// tool), the items they show, their commands (the modify-line modes, the curve's UNDO, REDO and
// 结束, the backspace key), the precise-drawing switch in the live menu bar, and a picture of a
// curve being drawn with its menu open.
#include "PopupMenu.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "VirtualKeys.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "curves/DrawCurve.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawText.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace toolharness;

namespace viewmenustest {

constexpr unsigned kCurve = 32783;
constexpr unsigned kModifyLine = 32836;

using XY = std::pair<float, float>;
using Pts = std::vector<XY>;

XY Of(FloatPoint p)
{
    return {p.x, p.y};
}

Pts CurveNodes(const CDrawCurve& curve)
{
    Pts out;
    for (int i = 0; i < curve.m_points.GetSize(); ++i)
        out.emplace_back(curve.m_points[i].x, curve.m_points[i].y);
    return out;
}

// The curve that 结束 makes of these nodes: appended in order, solved anew and once more.
std::unique_ptr<CDrawCurve> FinishedCurveOf(const Pts& nodes)
{
    auto curve = std::make_unique<CDrawCurve>();
    for (const auto& p : nodes)
        curve->AppendNode(p.first, p.second, 1.0f, true);
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    curve->RecomputeSpline();
    return curve;
}

// The curve less its last node, solved again.
std::unique_ptr<CDrawCurve> WithoutLastNode(const CDrawCurve& src)
{
    auto curve = std::make_unique<CDrawCurve>(src);
    curve->RemoveNodes(curve->m_points.GetSize() - 1, 1);
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    return curve;
}

// An item of a shown menu as a line: its text, "-" for a separator, with "[x]" when checked and
// "(off)" when disabled.
std::vector<std::string> Lines(const CMenu& menu)
{
    std::vector<std::string> out;
    for (const CMenu::Item& item : menu.Items()) {
        if (item.IsSeparator()) {
            out.push_back("-");
            continue;
        }
        std::string line = item.text;
        if (item.checked)
            line += " [x]";
        if (!item.enabled)
            line += " (off)";
        out.push_back(line);
    }
    return out;
}

// A text box at (x, y), 40 by 10.
CDrawText* MakeText(float x, float y)
{
    auto* text = new CDrawText;
    text->SetBox(x, y, 40, 10, 0.0f, "AB");
    return text;
}

// A block of one straight line from (x0, y0) to (x1, y1).
CDrawBlock* MakeBlock(float x0, float y0, float x1, float y1)
{
    auto* block = new CDrawBlock;
    block->AddChild(new CDrawLine(x0, y0, x1, y1));
    return block;
}

class ViewMenusTest : public CToolTest {
protected:
    // The curve tool at step 2 after clicks at the points, precise drawing on.
    void DrawCurve(const Pts& clicks)
    {
        View().PreciseDrawing = 1;
        Start(kCurve);
        for (const auto& p : clicks)
            Click(p.first, p.second);
    }
    CDrawCurve* WorkingCurve()
    {
        for (int i = 0; i < Doc().GetPickedCount(); ++i)
            if (auto* curve = dynamic_cast<CDrawCurve*>(Doc().GetPickedAt(i)))
                return curve;
        return nullptr;
    }
    // The marker on top of the curve tool's pick stack.
    XY Marker()
    {
        CDrawObj* top = Doc().TopPicked(kCurve);
        return top ? XY{top->GetPointX(0), top->GetPointY(0)} : XY{-1e9f, -1e9f};
    }
    // The last key point that the curve tool keeps in its index array.
    XY KeptKeyPoint()
    {
        const int* e = Doc().GetIndexArray();
        float xy[2] = {-1e9f, -1e9f};
        if (e && Doc().GetIndexCount() >= 2)
            std::memcpy(xy, e, sizeof xy);
        return {xy[0], xy[1]};
    }
    // A right click at (x, y) with no move, the menu answered with the command.
    std::vector<CPopupMenuCapture::Shown> RightClickChoosing(float x, float y, unsigned command)
    {
        CPopupMenuCapture capture(command);
        RightClick(x, y);
        CToolHarness::Flush();
        return capture.m_shown;
    }
    // The curve menu's command chosen at the last node of the working curve.
    void CurveMenu(unsigned command)
    {
        const CDrawCurve* curve = WorkingCurve();
        ASSERT_NE(curve, nullptr);
        const FloatPoint last = curve->m_points[curve->m_points.GetSize() - 1];
        const auto shown = RightClickChoosing(last.x, last.y, command);
        ASSERT_EQ(shown.size(), 1u);
    }
    CDrawCurve* Added(int i) { return dynamic_cast<CDrawCurve*>(Doc().GetObjectAt(i)); }
};

// ---- Which menu a right click opens ----

// With no tool, a free text shows 属性, 移动 and 旋转; a text of a pattern piece only 属性, each
// offered. The menu shows at the screen point of the release; the model and client point are kept.
// (What the items do: TextLabelToolsTest.)
TEST_F(ViewMenusTest, ATextShowsItsMenuWithoutMoveAndRotateInsideAPiece)
{
    Doc().AddObject(MakeText(-150, 60));
    CDrawPiece* piece = MakePiece(0, -100, 150, 100);
    piece->AddInnerEntity(MakeText(40, -60), PER_PLAIN);
    Doc().AddObject(piece);
    View().Invalidate(true);
    CToolHarness::Flush();
    const int undo = UndoCount();

    struct Case {
        const char* name;
        float x, y;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"free text", -130, 55, {"属性", "移动", "旋转"}},
        {"text of a piece", 60, -65, {"属性"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPopupMenuCapture capture; // closed with nothing chosen
        RightClick(c.x, c.y);
        CToolHarness::Flush();
        ASSERT_EQ(capture.m_shown.size(), 1u);
        EXPECT_EQ(Lines(capture.m_shown[0].menu), c.lines);
        const CPoint client = m_h->Client(c.x, c.y);
        const QPoint screen = View().viewport()->mapToGlobal(QPoint(client.x, client.y));
        EXPECT_EQ(capture.m_shown[0].x, screen.x());
        EXPECT_EQ(capture.m_shown[0].y, screen.y());
        EXPECT_EQ(View().MenuClientPoint, client);
        EXPECT_EQ(Of(View().MenuPoint), (XY{c.x, c.y}));
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(UndoCount(), undo);
    }
}

// A free block shows the whole block menu, every item offered; a block of a pattern piece has no
// 块保存.
TEST_F(ViewMenusTest, ABlockShowsItsMenuWithoutSaveInsideAPiece)
{
    Doc().AddObject(MakeBlock(-150, 80, -60, 80));
    CDrawPiece* piece = MakePiece(0, -100, 150, 100);
    piece->AddInnerEntity(MakeBlock(20, -30, 120, -30), PER_PLAIN);
    Doc().AddObject(piece);

    struct Case {
        const char* name;
        float x, y;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"free block",
         -100,
         80,
         {"块移动", "块旋转", "块缩放", "-", "块解散", "块替换", "块保存"}},
        {"block of a piece",
         70,
         -30,
         {"块移动", "块旋转", "块缩放", "-", "块解散", "块替换"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPopupMenuCapture capture;
        RightClick(c.x, c.y);
        CToolHarness::Flush();
        ASSERT_EQ(capture.m_shown.size(), 1u);
        EXPECT_EQ(Lines(capture.m_shown[0].menu), c.lines);
        EXPECT_EQ(Of(View().MenuPoint), (XY{c.x, c.y}));
    }
}

// No menu over empty space or over another entity with no tool, nor with a tool other than the
// curve and modify-line tools, nor with the curve tool while precise drawing is off.
TEST_F(ViewMenusTest, NoMenuWhereNoneBelongs)
{
    AddLine(-100, -100, 100, -100);
    Doc().AddObject(MakeText(-150, 60));
    CPopupMenuCapture capture(ID_CURVE_FINISH);

    RightClick(0, 50);   // empty space, no tool
    RightClick(0, -100); // a line, no tool
    EXPECT_EQ(capture.m_shown.size(), 0u);

    Start(32776); // the straight-line tool, over the text
    RightClick(-130, 65);
    View().EndTool();
    EXPECT_EQ(capture.m_shown.size(), 0u);

    View().PreciseDrawing = 0;
    Start(kCurve);
    Click(0, 0);
    Click(40, 40);
    Move(80, 0);
    RightClick(80, 0); // finishes the curve: the right button is the tool's
    CToolHarness::Flush();
    EXPECT_EQ(capture.m_shown.size(), 0u);
    EXPECT_NE(Added(2), nullptr);
}

// ---- The modify-line tool's menu ----

// Menu 314 opens while the modify-line tool runs (a stand-in here); the tool still gets the right
// click, before the chosen command. Each item sets the mode; 退出 ends the tool with the mode 0.
TEST_F(ViewMenusTest, ModifyLineMenuSetsTheModeAndExitEndsTheTool)
{
    View().AddStandIn(kModifyLine, 1);
    Start(kModifyLine);
    ASSERT_EQ(View().CurrentCommand, kModifyLine);

    struct Case {
        unsigned command;
        int mode;
    };
    const Case cases[] = {{ID_MODIFY_LINE_ADD_POINTS, 1},
                          {ID_MODIFY_LINE_DELETE_POINTS, 2},
                          {ID_MODIFY_LINE_CURVE, 0},
                          {ID_MODIFY_LINE_DELETE_POINTS, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        View().m_calls.clear();
        CPopupMenuCapture capture;
        int modeWhenShown = -1;
        size_t callsWhenShown = 99;
        capture.m_chooser = [&](const CMenu&, int, int) {
            modeWhenShown = View().ModifyLineMode;
            callsWhenShown = View().m_calls.size();
            return c.command;
        };
        const int before = View().ModifyLineMode;
        RightClick(30, 20);
        CToolHarness::Flush();
        ASSERT_EQ(capture.m_shown.size(), 1u);
        EXPECT_EQ(Lines(capture.m_shown[0].menu),
                  (std::vector<std::string>{"修改曲线", "增加关键点", "删除关键点", "退出"}));
        EXPECT_EQ(modeWhenShown, before);
        EXPECT_EQ(callsWhenShown, 0u);
        EXPECT_EQ(View().m_calls, (std::vector<CTestView::Call>{{TOOL_RCLICK, 30, 20}}));
        EXPECT_EQ(View().ModifyLineMode, c.mode);
        EXPECT_EQ(View().CurrentCommand, kModifyLine);
    }

    RightClickChoosing(30, 20, ID_MODIFY_LINE_EXIT);
    EXPECT_EQ(View().ModifyLineMode, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(View().ToolClickHandler, nullptr);
    EXPECT_EQ(View().PreviousCommand, kModifyLine);
}

// ---- The curve tool's menu ----

// Menu 315 with precise drawing on: 显示长度 carries the switch's check mark, and choosing it
// switches it; the right click does not finish the curve.
TEST_F(ViewMenusTest, CurveMenuShowsTheLengthSwitch)
{
    DrawCurve({{0, 0}, {40, 40}});
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        View().ShowLengths = on;
        const auto shown = RightClickChoosing(40, 40, CDesignView::kLengthDisplayCommand);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(Lines(shown[0].menu),
                  (std::vector<std::string>{"UNDO", "REDO", on ? "显示长度 [x]" : "显示长度", "结束"}));
        EXPECT_EQ(View().ShowLengths, on ? 0 : 1);
        EXPECT_EQ(Doc().GetStep(kCurve), 2);
        EXPECT_EQ(Doc().GetObjectCount(), 0);
    }
}

// UNDO at step 2 takes back the floating node and the last key point; the marker and the kept key
// point follow. REDO then gives back the curve as it was before the UNDO, less its floating node,
// and forgets the saved curve: a second REDO changes nothing.
TEST_F(ViewMenusTest, CurveUndoThenRedoGivesBackTheCurveWithoutItsFloatingNode)
{
    DrawCurve({{0, 0}, {40, 40}, {80, 0}});
    Move(120, 40);
    ASSERT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}, {80, 0}, {120, 40}}));
    const auto expected = WithoutLastNode(*WorkingCurve());

    CurveMenu(ID_CURVE_UNDO_POINT);
    EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}}));
    EXPECT_EQ(Marker(), (XY{40, 40}));
    EXPECT_EQ(KeptKeyPoint(), (XY{40, 40}));
    EXPECT_EQ(Doc().GetPickedCount(), 2);
    ASSERT_NE(View().CurveRedoCopy.get(), nullptr);

    CurveMenu(ID_CURVE_REDO_POINT);
    ASSERT_NE(WorkingCurve(), nullptr);
    EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}, {80, 0}}));
    EXPECT_EQ(CToolHarness::Bytes(WorkingCurve()), CToolHarness::Bytes(expected.get()));
    EXPECT_EQ(Marker(), (XY{80, 0}));
    EXPECT_EQ(KeptKeyPoint(), (XY{80, 0}));
    EXPECT_EQ(Doc().GetPickedCount(), 2);
    EXPECT_EQ(View().CurveRedoCopy.get(), nullptr);

    CurveMenu(ID_CURVE_REDO_POINT);
    EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}, {80, 0}}));

    // The curve goes on from the restored key point.
    Click(120, -40);
    EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}, {80, 0}, {120, -40}}));
    EXPECT_EQ(Doc().GetObjectCount(), 0);
}

// UNDO keeps at least two key points: with fewer than four nodes (two key points and the floating
// node) nothing is removed, but the curve is saved for REDO. Without a floating node (no move since
// the last click) only the last key point goes, and REDO gives back all three.
TEST_F(ViewMenusTest, CurveUndoKeepsTwoKeyPointsAndNeverTakesTwoKeyPointsAtOnce)
{
    DrawCurve({{0, 0}, {40, 40}});
    Move(80, 0);
    CurveMenu(ID_CURVE_UNDO_POINT);
    EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}, {80, 0}}));
    EXPECT_EQ(Marker(), (XY{40, 40}));
    EXPECT_NE(View().CurveRedoCopy.get(), nullptr);
    View().EndTool();

    DrawCurve({{0, 0}, {40, 40}, {80, 0}});
    ASSERT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}, {80, 0}}));
    CurveMenu(ID_CURVE_UNDO_POINT);
    EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}}));
    EXPECT_EQ(Marker(), (XY{40, 40}));
    CurveMenu(ID_CURVE_REDO_POINT);
    EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}, {80, 0}}));
    EXPECT_EQ(Marker(), (XY{80, 0}));
}

// Backspace is UNDO while the curve tool runs (precise drawing on or off).
TEST_F(ViewMenusTest, BackspaceTakesBackTheLastKeyPoint)
{
    DrawCurve({{0, 0}, {40, 40}, {80, 0}});
    View().PreciseDrawing = 0;
    Move(120, 40);
    m_h->Play({{Do::KeyUp, static_cast<float>(VK_BACK), 0}});
    EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}}));
    EXPECT_EQ(Marker(), (XY{40, 40}));
    EXPECT_EQ(Doc().GetStep(kCurve), 2);
}

// One backspace takes back one key point however the pointer moved since the last click: a pointer
// brought back onto the last key point leaves no second node there, and the curve goes on from the
// key point that stays.
TEST_F(ViewMenusTest, BackspaceTakesBackOneKeyPointAfterThePointerCameBackOntoIt)
{
    struct Case {
        const char* name;
        Pts moves;
    };
    const Case cases[] = {
        {"no move", {}},
        {"moved away", {{120, 40}}},
        {"moved away and back onto it", {{120, 40}, {80, 0}}},
        {"back onto it and away again", {{120, 40}, {80, 0}, {100, -30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawCurve({{0, 0}, {40, 40}, {80, 0}});
        View().PreciseDrawing = 0;
        for (const auto& p : c.moves)
            Move(p.first, p.second);
        m_h->Play({{Do::KeyUp, static_cast<float>(VK_BACK), 0}});
        ASSERT_NE(WorkingCurve(), nullptr);
        EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}}));
        EXPECT_EQ(Marker(), (XY{40, 40}));
        EXPECT_EQ(KeptKeyPoint(), (XY{40, 40}));
        Move(60, -20);
        Click(60, -20);
        EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, 0}, {40, 40}, {60, -20}}));
        View().EndTool();
    }
}

// 结束 adds the curve as one undo step and starts the tool again: every key point stays and the
// floating node, if any, is dropped. A pointer that came back onto the last key point left no
// floating node and no second node there.
TEST_F(ViewMenusTest, CurveFinishKeepsOrDropsTheFloatingNode)
{
    struct Case {
        const char* name;
        Pts moves;
        Pts drawn;
        Pts added;
    };
    const Case cases[] = {
        {"node on the last key point", {}, {{0, 0}, {40, 40}, {80, 0}}, {{0, 0}, {40, 40}, {80, 0}}},
        {"floating node elsewhere", {{130, 30}}, {{0, 0}, {40, 40}, {80, 0}, {130, 30}}, {{0, 0}, {40, 40}, {80, 0}}},
        {"pointer back on the last key point",
         {{130, 30}, {80, 0}},
         {{0, 0}, {40, 40}, {80, 0}},
         {{0, 0}, {40, 40}, {80, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int count = Doc().GetObjectCount();
        const int undo = UndoCount();
        DrawCurve({{0, 0}, {40, 40}, {80, 0}});
        for (const auto& p : c.moves)
            Move(p.first, p.second);
        ASSERT_NE(WorkingCurve(), nullptr);
        EXPECT_EQ(CurveNodes(*WorkingCurve()), c.drawn);
        CurveMenu(ID_CURVE_FINISH);
        ASSERT_EQ(Doc().GetObjectCount(), count + 1);
        CDrawCurve* added = Added(count);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(CurveNodes(*added), c.added);
        // The record as the tool made it; the slot is the document's.
        const auto expected = FinishedCurveOf(c.added);
        expected->m_nIndex = added->m_nIndex;
        EXPECT_EQ(CToolHarness::Bytes(added), CToolHarness::Bytes(expected.get()));
        EXPECT_EQ(UndoCount(), undo + 1);
        EXPECT_EQ(View().CurrentCommand, kCurve);
        EXPECT_EQ(Doc().GetStep(kCurve), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        View().EndTool();
    }
    // At step 1 (one key point) 结束 ends the tool and adds nothing.
    const int count = Doc().GetObjectCount();
    DrawCurve({{0, 0}});
    CurveMenu(ID_CURVE_FINISH);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetObjectCount(), count);
}

// The curve saved by UNDO belongs to its run: after the tool started again (结束) or ended and was
// chosen anew, REDO leaves the new curve as it is.
TEST_F(ViewMenusTest, RedoNeverBringsBackACurveOfAnEarlierRun)
{
    for (bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "restarted by 结束" : "ended and chosen again");
        DrawCurve({{0, 0}, {40, 40}, {80, 0}});
        Move(120, 40);
        CurveMenu(ID_CURVE_UNDO_POINT);
        ASSERT_NE(View().CurveRedoCopy.get(), nullptr);
        if (finish)
            CurveMenu(ID_CURVE_FINISH);
        else
            View().EndTool();
        EXPECT_EQ(View().CurveRedoCopy.get(), nullptr);

        if (!finish)
            Start(kCurve);
        Click(0, -60);
        Click(50, -90);
        Move(90, -60);
        CurveMenu(ID_CURVE_REDO_POINT);
        EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{0, -60}, {50, -90}, {90, -60}}));
        EXPECT_EQ(Marker(), (XY{50, -90}));
        View().EndTool();
    }
}

// A curve being drawn with its menu open. With VIEW_MENU_PICTURE naming a file, the view with the
// menu drawn where it opens, and the command bar under them, are written there.
TEST_F(ViewMenusTest, ACurveBeingDrawnWithItsMenuOpen)
{
    View().ShowLengths = 1;
    DrawCurve({{-160, -40}, {-90, 70}, {-20, -10}});
    Move(30, 60);
    Move(40, 50);
    QImage picture;
    CPopupMenuCapture capture;
    capture.m_chooser = [&](const CMenu& menu, int x, int y) {
        picture = Grab();
        std::unique_ptr<QMenu> widget(menu.CreateWidget(nullptr));
        widget->adjustSize();
        const QImage shown = widget->grab().toImage();
        QPainter painter(&picture);
        painter.drawImage(View().viewport()->mapFromGlobal(QPoint(x, y)), shown);
        return 0u;
    };
    RightClick(40, 50);
    CToolHarness::Flush();
    ASSERT_EQ(capture.m_shown.size(), 1u);
    EXPECT_EQ(Lines(capture.m_shown[0].menu), (std::vector<std::string>{"UNDO", "REDO", "显示长度 [x]", "结束"}));
    // Left without a choice: the curve is drawn on.
    EXPECT_EQ(CurveNodes(*WorkingCurve()), (Pts{{-160, -40}, {-90, 70}, {-20, -10}, {40, 50}}));
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(m_h->WritePictureIfAsked("VIEW_MENU_PICTURE", picture));
}

// ---- In the real program ----

// 33800 from the live menu bar: the item of the drawing menu, found by its command, names the
// switch's state and carries its check mark; twice brings the switch back to 0. With the switch
// on, the curve chosen from the menu opens its pop-up menu in the program's view, and 结束 from it
// adds the curve.
TEST(ViewMenusProgramTest, PreciseDrawingSwitchAndTheCurveMenuInTheProgram)
{
    shelltest::EnsureQtApp();
    shelltest::ResetProgramState();
    WriteProfileInt("Settings", "Show Measure Dialog", 0);
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    auto previous = CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    [&] {
        auto app = std::make_unique<CPatternApp>();
        ASSERT_TRUE(app->InitInstance({"-nologo"}));
        app->OnFileNew();
        shelltest::ProcessEvents();
        CMainFrame* frame = app->GetMainWnd();
        CDesignView* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        QAction* item = LiveMenuItem(frame, {QStringLiteral("绘图(&D)"), QStringLiteral("精确绘制线条开关(关)")});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item, frame->GetAction(ID_PRECISE_DRAWING));

        item->trigger();
        shelltest::ProcessEvents();
        EXPECT_EQ(view->PreciseDrawing, 1);
        EXPECT_EQ(LiveMenuItem(frame, {QStringLiteral("绘图(&D)"), QStringLiteral("画曲线开关(开)")}), item);
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isChecked());

        QAction* curveItem =
            LiveMenuItem(frame, {QStringLiteral("绘图(&D)"), QStringLiteral("曲线"), QStringLiteral("曲线")});
        ASSERT_NE(curveItem, nullptr);
        curveItem->trigger();
        shelltest::ProcessEvents();
        ASSERT_EQ(view->CurrentCommand, kCurve);
        CDesignDoc* doc = frame->GetActiveDocument();
        const int count = doc->GetObjectCount();
        for (CPoint c : {CPoint{100, 100}, CPoint{200, 160}, CPoint{300, 100}}) {
            view->OnMouseMove(0, c);
            view->OnLButtonDown(MK_LBUTTON, c);
            view->OnLButtonUp(0, c);
        }
        {
            CPopupMenuCapture capture(ID_CURVE_FINISH);
            view->OnRButtonUp(0, CPoint{300, 100});
            shelltest::ProcessEvents();
            ASSERT_EQ(capture.m_shown.size(), 1u);
            EXPECT_EQ(Lines(capture.m_shown[0].menu), (std::vector<std::string>{"UNDO", "REDO", "显示长度", "结束"}));
        }
        ASSERT_EQ(doc->GetObjectCount(), count + 1);
        const auto* added = dynamic_cast<const CDrawCurve*>(doc->GetObjectAt(count));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->m_points.GetSize(), 3);
        EXPECT_EQ(view->CurrentCommand, kCurve);
        view->EndTool();

        item->trigger();
        shelltest::ProcessEvents();
        EXPECT_EQ(view->PreciseDrawing, 0);
        EXPECT_EQ(item->text().toStdString(), "画曲线开关(关)");
        frame->UpdateCommandUI();
        EXPECT_FALSE(item->isChecked());
        app.reset();
        shelltest::ProcessEvents();
    }();
    CDialog::SetModalHandler(std::move(previous));
    shelltest::ResetProgramState();
}

} // namespace viewmenustest
