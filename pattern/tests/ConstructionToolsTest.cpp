// The construction line tools of the pattern view, played through the view's own handlers: 延长线
// (clicks, typed extensions and "t" totals, in millimetres and centimetres), 角度线 (typed and
// clicked angles and ends), 角平分线 (both sides of a crossing, entities that do not meet) and 等分线
// (both pairings of single lines, chains, counts refused or making nothing); the entities made,
// their undo steps, prompts and shown values. Last, the four commands from the program's 绘图 menu
// and drawing toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ProgramSession.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "arcs/DrawArc.h"
#include "bars/CommandBar.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "marks/DrawDirectionLine.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace toolharness;

namespace constructiontoolstest {

constexpr unsigned kExtend = 32789;
constexpr unsigned kAngle = 32790;
constexpr unsigned kBisect = 32791;
constexpr unsigned kDivide = 32793;

// Segments equal to two decimals (the values the tools' descriptions give).
void ExpectSegments(const std::vector<Segment>& got, const std::vector<Segment>& want)
{
    ExpectSegmentsNear(got, want, 0.005f);
}

class ConstructionToolsTest : public CToolTest {
protected:
    // What the command bar sends for a value typed at the step it shows: the text is kept for the
    // tools that read it, the number goes in the display unit.
    intptr_t Type(const char* text, float value)
    {
        std::strcpy(g_szLastInput, text);
        const intptr_t r = SendTypedValue(View(), View().CurrentCommand, value);
        g_szLastInput[0] = '\0';
        CToolHarness::Flush();
        return r;
    }
    intptr_t Type(float value) { return Type(std::to_string(value).c_str(), value); }
    std::vector<Segment> Segments(size_t from = 0)
    {
        std::vector<Segment> out;
        const std::vector<CDrawObj*> all = Entities();
        for (size_t i = from; i < all.size(); ++i)
            out.push_back(SegmentOf(all[i]));
        return out;
    }
};

// ---- 延长线 ----

TEST_F(ConstructionToolsTest, ExtensionByTypedLengthTotalOrClickReplacesTheLineInItsPlaceWithItsLook)
{
    struct Case {
        const char* name;
        float pickX, pickY;
        const char* text; // null: a click at (clickX, clickY)
        float value;
        float clickX, clickY;
        Segment result;
    };
    const Case cases[] = {
        {"typed 20", 90, 3, "20", 20, 0, 0, {0, 0, 120, 0}},
        {"total t150", 90, 3, "t150", 150, 0, 0, {0, 0, 150, 0}},
        {"total T80 with text after it", 90, 3, "T80mm", 80, 0, 0, {0, 0, 80, 0}},
        {"typed -30 shortens", 90, 3, "-30", -30, 0, 0, {0, 0, 70, 0}},
        {"click beyond the end", 90, 3, nullptr, 0, 130, 7, {0, 0, 130, 0}},
        {"click inside the line", 90, 3, nullptr, 0, 50, 5, {0, 0, 50, 0}},
        // Picked near the start: the start changes and the new line runs from the old end.
        {"start extended", 10, 3, "20", 20, 0, 0, {100, 0, -20, 0}},
        // Equal distances: the end (100, 0) changes.
        {"picked in the middle", 50, 0, "20", 20, 0, 0, {0, 0, 120, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddLine(-200, 100, -150, 100); // another entity, before the line in the array
        CDrawLine* line = AddLine(0, 0, 100, 0);
        line->m_crColor = RGB(200, 30, 40);
        line->m_nLineStyle = 2;
        line->m_nLineWeight = 7;
        const std::vector<uint8_t> before = CToolHarness::Bytes(line);
        const int slot = line->m_nIndex;
        const int undo = UndoCount();
        Start(kExtend);
        Click(c.pickX, c.pickY);
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kExtend, 1)}));
        EXPECT_EQ(Doc().GetSelectionCount(), 1);
        if (c.text)
            EXPECT_EQ(Type(c.text, c.value), -1);
        else
            Click(c.clickX, c.clickY);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kExtend, 0)}));
        EXPECT_EQ(View().CurrentCommand, kExtend);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        ASSERT_EQ(Entities().size(), 2u);
        CDrawObj* made = Doc().GetObjectAt(slot);
        ASSERT_NE(made, nullptr);
        ExpectSegments({SegmentOf(made)}, {c.result});
        // The new line keeps the old one's colour, style and weight.
        EXPECT_EQ(made->m_crColor, RGB(200, 30, 40));
        EXPECT_EQ(made->m_nLineStyle, 2);
        EXPECT_EQ(made->m_nLineWeight, 7);
        EXPECT_EQ(UndoCount(), undo + 1);
        // One undo brings the old line back as it was.
        View().OnEditUndo();
        std::vector<CDrawObj*> all = Entities();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(CToolHarness::Bytes(all[1]), before);
        View().EndTool();
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
    }
}

TEST_F(ConstructionToolsTest, ExtensionThatLeavesNoLengthChangesNothingAndTheToolStartsAgain)
{
    CDrawLine* line = AddLine(0, 0, 100, 0);
    const std::vector<uint8_t> before = CToolHarness::Bytes(line);
    const int undo = UndoCount();
    struct Case {
        const char* text; // null: a click at the kept end
        float value;
    };
    for (const Case& c : {Case{"-100", -100}, Case{"-99.5", -99.5f}, Case{"t1", 1}, Case{"t", 0}, Case{nullptr, 0}}) {
        SCOPED_TRACE(c.text ? c.text : "click at the kept end");
        Start(kExtend);
        Click(90, 3);
        if (c.text)
            Type(c.text, c.value);
        else
            Click(0.5f, 4);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kExtend);
        ASSERT_EQ(Entities().size(), 1u);
        EXPECT_EQ(Entities()[0], line);
        EXPECT_EQ(CToolHarness::Bytes(line), before);
        EXPECT_EQ(UndoCount(), undo);
    }
    // A total that is no finite number is refused at the step.
    Start(kExtend);
    Click(90, 3);
    Type("t1e39", 1e38f);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(UndoCount(), undo);
    // A typed point is no length: the view refuses it where the step reads a number.
    EXPECT_EQ(TypeOffset(10, 10), 0);
    EXPECT_EQ(Step(), 1);
    // A line of a pattern piece is not offered; the right button ends the tool.
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    Doc().AddObject(MakePiece(0, 50, 100, 60));
    Start(kExtend);
    Click(90, 50);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    // Nor is a mark built on a straight line, which a plain line would replace.
    auto* direction = new CDrawDirectionLine(0, -50, 100, -50);
    ASSERT_TRUE(Doc().AddObject(direction));
    const std::vector<uint8_t> directionBytes = CToolHarness::Bytes(direction);
    Click(90, -48);
    EXPECT_EQ(Step(), 0);
    Type("20", 20);
    EXPECT_EQ(Doc().GetObjectAt(direction->m_nIndex), direction);
    EXPECT_EQ(CToolHarness::Bytes(direction), directionBytes);
    EXPECT_EQ(UndoCount(), undo + 2) << "only the piece and the direction line were added";
}

TEST_F(ConstructionToolsTest, ExtensionPreviewShowsTheSignedExtensionInTheDisplayUnit)
{
    Doc().m_nUnit = 1; // centimetres
    AddLine(0, 0, 100, 0);
    Start(kExtend);
    Click(90, 3);
    EXPECT_EQ(m_h->PromptText(), "延长线     点击延长位置     或输入延长长度（加t为延长后线条总长度）");
    m_h->TakeMessages();
    Move(120, 8);
    Move(60, -5);
    const std::vector<float> shown = ShownValues();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0], 2.0f, 1e-5f);
    EXPECT_NEAR(shown[1], -4.0f, 1e-5f);
    // t15 in centimetres: a total of 150 mm. The bar sends the number after the t as typed.
    Type("t15", 15);
    ExpectSegments(Segments(), {{0, 0, 150, 0}});
    // A plain 2 in centimetres lengthens by 20 mm.
    Click(140, 2);
    Type("2", 2);
    ExpectSegments(Segments(), {{0, 0, 170, 0}});
}

// The command bar of the harness's main frame delivering to the harness's view.
class BarToView : public CCommandBarReceiver {
public:
    explicit BarToView(CToolHarness& h) : m_h(h) {}
    bool HasActiveView() override { return true; }
    int ActiveDocumentUnit() override { return m_h.Doc().m_nUnit; }
    void PostToView(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        m_h.View().PostMessage(message, wParam, lParam);
    }
    void SendKeyUpToView(const QKeyEvent&) override {}

private:
    CToolHarness& m_h;
};

TEST_F(ConstructionToolsTest, ExtensionEntriesTypedInTheCommandBarInEveryUnit)
{
    struct Case {
        int unit;
        const char* text;
        float endX;
    };
    for (const Case& c : {Case{0, "t150", 150}, Case{0, "20", 120}, Case{0, "-30", 70}, Case{1, "t15", 150},
                          Case{1, "2", 120}, Case{2, "T2", 50.8f}, Case{3, "t3", 99.999f}}) {
        SCOPED_TRACE(c.text);
        Doc().m_nUnit = c.unit;
        AddLine(0, 0, 100, 0);
        const int undo = UndoCount();
        CCommandBar* bar = m_h->Frame().m_wndCommandBar;
        BarToView receiver(*m_h);
        bar->SetReceiver(&receiver);
        Start(kExtend);
        Click(90, 3);
        m_h->TakeMessages();
        bar->m_wndInput->setText(QString::fromUtf8(c.text));
        bar->ParseCommandInput();
        CToolHarness::Flush();
        bar->SetReceiver(nullptr);
        EXPECT_EQ(Step(), 0);
        const std::vector<Segment> made = Segments();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].x0, 0.0f);
        EXPECT_NEAR(made[0].x1, c.endX, 0.001f);
        EXPECT_EQ(UndoCount(), undo + 1);
        View().EndTool();
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
    }
}

// ---- 角度线 ----

TEST_F(ConstructionToolsTest, AngleLineByTypedAngleEndsAtTypedLengthOrOnTheClickedAxis)
{
    struct Case {
        const char* name;
        int unit;
        Segment base;
        float angle, length; // length 0: a click at (60, 20)
        Segment result;
    };
    const Case cases[] = {
        {"typed length", 0, {0, 0, 100, 0}, 30, 50, {10, 10, 53.30f, 35.00f}},
        {"clicked end", 0, {0, 0, 100, 0}, 30, 0, {10, 10, 60, 38.87f}},
        // The typed 30 arrives as 300 mm and is taken back to degrees; the length as 50 mm.
        {"centimetres", 1, {0, 0, 100, 0}, 30, 5, {10, 10, 53.30f, 35.00f}},
        // The base line drawn the other way: the direction is 210 degrees.
        {"base reversed", 0, {100, 0, 0, 0}, 30, 50, {10, 10, -33.30f, -15.00f}},
        // Steeper than 45 degrees: the clicked end takes the click's height.
        {"steep, clicked", 0, {0, 0, 100, 0}, 80, 0, {10, 10, 11.76f, 20}},
        {"negative length", 0, {0, 0, 100, 0}, 30, -20, {10, 10, -7.32f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().m_nUnit = c.unit;
        AddLine(c.base.x0, c.base.y0, c.base.x1, c.base.y1);
        const int undo = UndoCount();
        Start(kAngle);
        Click(50, 1);
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(Doc().GetSelectionCount(), 0) << "the base line is not selected";
        Click(10, 10);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(m_h->PromptText(), "角度线          输入夹角");
        EXPECT_EQ(Type(c.angle), -1);
        EXPECT_EQ(Step(), 3);
        if (c.length != 0)
            EXPECT_EQ(Type(c.length), -1);
        else
            Click(60, 20);
        EXPECT_EQ(Prompts(),
                  (std::vector<Message>{Prompt(kAngle, 1), Prompt(kAngle, 2), Prompt(kAngle, 3), Prompt(kAngle, 0)}));
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kAngle);
        ExpectSegments(Segments(1), {c.result});
        EXPECT_EQ(UndoCount(), undo + 1);
        View().EndTool();
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
    }
}

TEST_F(ConstructionToolsTest, AngleLineClickedDirectionAndItsPreviews)
{
    // The base line at 45 degrees.
    AddLine(0, 0, 100, 100);
    Doc().AddObject(MakePiece(-150, -120, 60, 60));
    Start(kAngle);
    Click(50, 50);
    Click(0, -50); // the start
    m_h->TakeMessages();
    // The cursor at 135 degrees from the start: 90 from the base. At -170.07 degrees from the start
    // the angle from the base, -215.07, is shown as 144.93.
    Move(-40, -10);
    Move(-40, -57);
    std::vector<float> shown = ShownValues();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0], 90.0f, 0.01f);
    EXPECT_NEAR(shown[1], 144.93f, 0.01f);
    Click(-40, -10);
    EXPECT_EQ(Step(), 3);
    // The end at the foot of the cursor, its length signed along the direction: behind the start
    // here. Typing the number shown gives the line shown.
    m_h->TakeMessages();
    Move(20, -80);
    shown = ShownValues();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], -35.36f, 0.01f);
    Type(shown[0]);
    ExpectSegments(Segments(2), {{0, -50, 25, -75}});
    // A line of a pattern piece serves as the base too.
    Click(-120, -120);
    EXPECT_EQ(Step(), 1);
    // A right click past step 0 drops the rubber line and starts again; at step 0 it ends.
    Click(-100, -100);
    Move(-50, -50);
    RightClick(-50, -50);
    EXPECT_EQ(View().CurrentCommand, kAngle);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    RightClick(150, 100);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Segments(2).size(), 1u);
}

// ---- 角平分线 ----

TEST_F(ConstructionToolsTest, BisectorOnTheSideOfBothPicksToTypedOrClickedEnd)
{
    AddLine(-100, 0, 100, 0);
    AddLine(0, -100, 0, 100);
    struct Case {
        const char* name;
        float p1x, p1y, p2x, p2y;
        float length; // 0: a click at (30, 10)
        Segment result;
    };
    const Case cases[] = {
        {"45 degrees, typed", 50, 0, 0, 50, 50, {0, 0, 35.36f, 35.36f}},
        {"135 degrees, typed", -50, 0, 0, 50, 50, {0, 0, -35.36f, 35.36f}},
        {"-45 degrees, typed", 0, -60, 70, 0, 50, {0, 0, 35.36f, -35.36f}},
        {"45 degrees, clicked", 50, 0, 0, 50, 0, {0, 0, 20, 20}},
        {"typed backwards", 50, 0, 0, 50, -10, {0, 0, -7.07f, -7.07f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int undo = UndoCount();
        Start(kBisect);
        Click(c.p1x, c.p1y);
        EXPECT_EQ(Step(), 1);
        ASSERT_EQ(Doc().GetSelectionCount(), 1);
        EXPECT_NE(Doc().GetSelectedAt(0)->m_dwState & DOS_PICKED, 0u);
        // The picked line is passed over: a second click on it hits nothing.
        Click(c.p1x, c.p1y);
        EXPECT_EQ(Step(), 1);
        Click(c.p2x, c.p2y);
        EXPECT_EQ(Step(), 2);
        if (c.length != 0)
            Type(c.length);
        else
            Click(30, 10);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kBisect, 1), Prompt(kBisect, 2), Prompt(kBisect, 0)}));
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kBisect);
        ExpectSegments(Segments(2), {c.result});
        EXPECT_EQ(UndoCount(), undo + 1);
        View().OnEditUndo();
        EXPECT_EQ(Entities().size(), 2u);
    }
}

TEST_F(ConstructionToolsTest, BisectorPreviewShowsSignedLengthAndEntitiesThatDoNotMeetEndTheTool)
{
    AddLine(-100, 0, 100, 0);
    AddLine(0, -100, 0, 100);
    Start(kBisect);
    Click(50, 0);
    m_h->TakeMessages();
    Move(10, 40); // step 1: nothing to show
    EXPECT_TRUE(ShownValues().empty());
    Click(0, 50);
    Move(-20, -20);
    Move(30, 10);
    const std::vector<float> shown = ShownValues();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0], -28.28f, 0.01f);
    EXPECT_NEAR(shown[1], 28.28f, 0.01f);
    RightClick(30, 10);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Entities().size(), 2u);

    // Two lines whose extensions would meet, but not the lines themselves.
    AddLine(20, -120, 120, -120);
    AddLine(20, -110, 120, -100);
    const int undo = UndoCount();
    Start(kBisect);
    Click(70, -120);
    Click(70, -105);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(Entities().size(), 4u);
    EXPECT_EQ(UndoCount(), undo);
}

TEST_F(ConstructionToolsTest, BisectorOfALineAndAnArcStartsAtTheFirstCrossingFound)
{
    // The arc crosses the line at (40, 0) and (-40, 0).
    CDrawLine* line = AddLine(-100, 0, 100, 0);
    auto* arc = new CDrawArc(0, -30, 50, 0.2f, 3.1415927f - 0.2f);
    ASSERT_TRUE(Doc().AddObject(arc));
    CPointList crossings;
    ASSERT_TRUE(arc->GetIntersections(line, &crossings, 0));
    ASSERT_EQ(crossings.GetSize(), 2);
    const FloatPoint first = crossings[0];
    ASSERT_NEAR(std::fabs(first.x), 40.0f, 0.01f);
    // Both picks lie near the other crossing.
    const float other = -first.x;
    Start(kBisect);
    Click(other + (other > 0 ? 8.0f : -8.0f), 0);
    Click(other, -0.5f);
    ASSERT_EQ(Step(), 2);
    Type(30);
    const std::vector<Segment> made = Segments(2);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR(made[0].x0, first.x, 0.01f);
    EXPECT_NEAR(made[0].y0, first.y, 0.01f);
    EXPECT_NEAR(std::hypot(made[0].x1 - made[0].x0, made[0].y1 - made[0].y0), 30.0f, 0.01f);
}

// ---- 等分线 ----

TEST_F(ConstructionToolsTest, DivisionLinesBetweenTwoLinesPairFromThePickedEnds)
{
    struct Case {
        const char* name;
        float secondPickX;
        std::vector<Segment> result; // from the second line to the first
    };
    const Case cases[] = {
        {"same ends", 10, {{25, 50, 25, 0}, {50, 50, 50, 0}, {75, 50, 75, 0}}},
        {"opposite ends", 90, {{25, 50, 75, 0}, {50, 50, 50, 0}, {75, 50, 25, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawLine* a = AddLine(0, 0, 100, 0);
        CDrawLine* b = AddLine(0, 50, 100, 50);
        const int undo = UndoCount();
        Start(kDivide);
        Click(10, 0);
        EXPECT_EQ(Step(), 1);
        RightClick(10, -30);
        EXPECT_EQ(Step(), 2);
        Click(c.secondPickX, 50);
        EXPECT_EQ(Step(), 3);
        // Picked entities of the first chain and the first of the second hide; a later one of the
        // second chain would stay visible.
        EXPECT_EQ(a->m_dwState & (DOS_PICKED | DOS_HIDDEN), DOS_PICKED | DOS_HIDDEN);
        EXPECT_EQ(b->m_dwState & (DOS_PICKED | DOS_HIDDEN), DOS_PICKED | DOS_HIDDEN);
        RightClick(10, -30);
        EXPECT_EQ(Step(), 4);
        EXPECT_EQ(m_h->PromptText(), "等分线          输入等分数目");
        EXPECT_EQ(Type(4), -1);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kDivide, 1), Prompt(kDivide, 2), Prompt(kDivide, 3),
                                                   Prompt(kDivide, 4), Prompt(kDivide, 0)}));
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kDivide);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(a->m_dwState & (DOS_PICKED | DOS_HIDDEN), 0u);
        ExpectSegments(Segments(2), c.result);
        // All of them as one step.
        EXPECT_EQ(UndoCount(), undo + 1);
        View().OnEditUndo();
        EXPECT_EQ(Entities().size(), 2u);
        View().EndTool();
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
    }
}

TEST_F(ConstructionToolsTest, DivisionLinesBetweenChainsFollowTheChainsOrder)
{
    // The first chain: a line picked near its end (50, 0), then one that starts there too; the
    // first is turned round so that the chain runs from (0, 0) to (100, 0).
    CDrawLine* left = AddLine(50, 0, 0, 0);
    CDrawLine* right = AddLine(50, 0, 100, 0);
    AddLine(0, 50, 50, 50);
    CDrawLine* upperRight = AddLine(50, 50, 100, 50);
    CDrawLine* apart = AddLine(150, -100, 180, -100);
    const int undo = UndoCount();
    Start(kDivide);
    Click(40, 0);
    Click(60, 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(right->m_dwState & (DOS_PICKED | DOS_HIDDEN), DOS_PICKED | DOS_HIDDEN);
    {
        CMessageBoxCapture capture;
        Click(165, -100);
        ASSERT_EQ(capture.m_requests.size(), 1u);
        EXPECT_EQ(capture.m_requests[0].text, "drawpoly add fail");
    }
    EXPECT_EQ(apart->m_dwState & (DOS_PICKED | DOS_HIDDEN), 0u) << "refused: not marked";
    EXPECT_EQ(Step(), 1);
    RightClick(0, -30);
    // The second chain picked near (90, 50): with chains, the points pair in their order whatever
    // end was picked.
    Click(10, 50);
    Click(90, 50);
    EXPECT_EQ(upperRight->m_dwState & (DOS_PICKED | DOS_HIDDEN), DOS_PICKED) << "picked at step 3: visible";
    RightClick(0, -30);
    Type(4);
    ExpectSegments(Segments(5), {{25, 50, 25, 0}, {50, 50, 50, 0}, {75, 50, 75, 0}});
    EXPECT_EQ(UndoCount(), undo + 1);
    // The document's lines are as they were.
    ExpectSegments({SegmentOf(left), SegmentOf(right)}, {{50, 0, 0, 0}, {50, 0, 100, 0}});
}

TEST_F(ConstructionToolsTest, DivisionCountsInEveryUnitTooManyRefusedAndNoneRecordsNoStep)
{
    // 20 m long, so that ten thousand divisions are 2 mm apart.
    AddLine(0, 0, 20000, 0);
    AddLine(0, 50, 20000, 50);
    auto upToCount = [this] {
        View().EndTool();
        Start(kDivide);
        Click(10, 0);
        RightClick(0, -30);
        Click(10, 50);
        RightClick(0, -30);
        ASSERT_EQ(Step(), 4);
    };
    struct Case {
        int unit;
        float typed; // as typed in the unit
        size_t lines;
    };
    // 4.7 mm is truncated to 4 divisions; in centimetres it rounds to 5. A typed 4 arrives in
    // centimetres as 40 mm and in inches as 101.6 mm, and is taken back.
    for (const Case& c :
         {Case{0, 4.7f, 3}, Case{1, 4.7f, 4}, Case{1, 4, 3}, Case{2, 4, 3}, Case{3, 4, 3}, Case{0, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " typed " << c.typed);
        Doc().m_nUnit = c.unit;
        upToCount();
        const int undo = UndoCount();
        Type(c.typed);
        EXPECT_EQ(Segments(2).size(), c.lines);
        EXPECT_EQ(UndoCount(), undo + 1);
        View().OnEditUndo();
    }
    Doc().m_nUnit = 0;
    const int undo = UndoCount();
    upToCount();
    // Too many: refused, the chains stay for another count.
    for (float count : {10001.0f, 2e9f, 1e30f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(count);
        Type(count);
        EXPECT_EQ(Step(), 4);
        EXPECT_EQ(Doc().GetPickedCount(), 2);
        EXPECT_EQ(Segments(2).size(), 0u);
        EXPECT_EQ(UndoCount(), undo);
    }
    // Below two: nothing is made, no step is recorded, and the tool starts again.
    const int redo = RedoStepsAvailable(Doc());
    for (float count : {1.9f, 1.0f, 0.0f, -5.0f, -1e30f}) {
        SCOPED_TRACE(count);
        upToCount();
        Type(count);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(Segments(2).size(), 0u);
        EXPECT_EQ(UndoCount(), undo);
        EXPECT_EQ(RedoStepsAvailable(Doc()), redo);
    }
    // A click where the count is asked drops both chains.
    upToCount();
    Click(50, 25);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kDivide);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(UndoCount(), undo);
    // Ten thousand divisions are still made.
    upToCount();
    Type(10000);
    EXPECT_EQ(Segments(2).size(), 9999u);
    EXPECT_EQ(UndoCount(), undo + 1);
}

// ---- From the program's menu and toolbar ----

TEST(ConstructionToolsProgramTest, ConstructionCommandsRunFromTheDrawingMenuAndToolbar)
{
    {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        CMainFrame* frame = program.Frame();
        CDesignView* view = program.View();
        QToolBar* bar = frame->GetToolBar(ID_VIEW_DRAWING_TOOLBAR);
        ASSERT_NE(bar, nullptr);
        struct Item {
            unsigned id;
            const char* text;
        };
        for (const Item& item :
             {Item{kExtend, "延长线"}, Item{kAngle, "角度线"}, Item{kBisect, "角平分线"}, Item{kDivide, "等分线"}}) {
            SCOPED_TRACE(item.id);
            QAction* action = LiveMenuItem(frame, {"绘图(&D)", QString::fromUtf8(item.text)});
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action, frame->GetAction(item.id));
            QToolButton* button = nullptr;
            for (QToolButton* b : bar->findChildren<QToolButton*>())
                if (b->defaultAction() == action)
                    button = b;
            ASSERT_NE(button, nullptr);

            frame->UpdateCommandUI();
            EXPECT_TRUE(action->isEnabled());
            EXPECT_FALSE(action->isChecked());
            // From the menu.
            action->activate(QAction::Trigger);
            EXPECT_EQ(view->CurrentCommand, item.id);
            EXPECT_EQ(view->ToolClickHandler, view->FindToolRow(item.id)->step);
            frame->UpdateCommandUI();
            EXPECT_TRUE(action->isChecked());
            view->EndTool();
            frame->UpdateCommandUI();
            EXPECT_FALSE(action->isChecked());
            // From the toolbar button.
            button->click();
            EXPECT_EQ(view->CurrentCommand, item.id);
            frame->UpdateCommandUI();
            EXPECT_TRUE(action->isEnabled());
            EXPECT_TRUE(action->isChecked());
            view->EndTool();
        }
    }
}

} // namespace constructiontoolstest
