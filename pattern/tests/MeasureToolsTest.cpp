// The measuring tools and the pairing checks of the pattern view: the texts they show per unit,
// which of them start again and which end, the chain of 两点间线条长度 (copies: the document's
// lines keep their order and owner), the pairing sums in the length check dialog, and each
// command run from its menu item and toolbar button of the real program.
#include "GridCtrl.h"
#include "MessageBox.h"
#include "ToolHarness.h"
#include "arcs/DrawArc.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "dialogs/LengthCheckDlg.h"

#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace measuretoolstest {

using toolharness::CToolTest;
using toolharness::Prompt;

constexpr unsigned kAngle = 32960, kRadius = 32961, kPerimeter = 32963, kArea = 32965, kDistance = 32970,
                   kAlong = 32971, kPairing = 32972, kLineLength = 32973, kTwoGroup = 32974;

// What the length check dialog showed: the headings of row 0 and the three values of row 1.
struct ShownSums {
    std::vector<std::string> headings;
    std::vector<std::string> values;
    bool lastEditable = true;
    int rows = 0;
};

// A pattern piece whose outline runs the other way round from MakePiece's.
CDrawPiece* MakeReversedPiece(float x, float y, float w, float h)
{
    CDrawFill fill;
    fill.CDrawComposite::AddChild(new CDrawLine(x, y, x, y + h));
    fill.CDrawComposite::AddChild(new CDrawLine(x, y + h, x + w, y + h));
    fill.CDrawComposite::AddChild(new CDrawLine(x + w, y + h, x + w, y));
    fill.CDrawComposite::AddChild(new CDrawLine(x + w, y, x, y));
    fill.m_dwState |= DOS_VALID;
    return new CDrawPiece(fill);
}

class MeasureToolsTest : public CToolTest {
protected:
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CToolTest::TearDown();
    }
    // The texts of the message boxes shown while the steps run.
    template <class Steps> std::vector<std::string> Messages(Steps steps)
    {
        CMessageBoxCapture boxes;
        steps();
        std::vector<std::string> out;
        for (const auto& r : boxes.m_requests)
            out.push_back(r.text);
        return out;
    }
    CDrawPiece* AddPiece(CDrawPiece* piece)
    {
        EXPECT_TRUE(Doc().AddObject(piece));
        return piece;
    }
    // Answers the next length check dialogs, keeping what the last one showed.
    void WatchLengthCheck()
    {
        CDialog::SetModalHandler([this](CDialog& d) {
            auto* dlg = dynamic_cast<CLengthCheckDlg*>(&d);
            if (!dlg)
                return IDCANCEL;
            ++m_dialogs;
            CGridCtrl& g = *dlg->m_pGrid;
            m_sums = {};
            m_sums.rows = g.m_nRowCount;
            for (int col = 0; col < 4; ++col) {
                m_sums.headings.push_back(g.GetCellText(0, col));
                m_sums.values.push_back(g.GetCellText(1, col));
            }
            GridItemRecord rec;
            rec.row = 1;
            rec.col = 3;
            m_sums.lastEditable = g.GetCellRecord(&rec) && rec.editable != 0;
            if (const char* path = std::getenv("LENGTH_CHECK_PICTURE")) {
                dlg->show();
                shelltest::ProcessEvents();
                dlg->grab().save(QString::fromUtf8(path));
                dlg->hide();
            }
            return IDOK;
        });
    }
    ShownSums m_sums;
    int m_dialogs = 0;
};

// ---- 点距测量 ----

TEST_F(MeasureToolsTest, DistanceShowsBothPointsAndTheDistanceInEachUnit)
{
    struct Case {
        int unit;
        const char* text;
    } cases[] = {
        {0, "点1(0.000,0.000)到点2(30.000,40.000)的距离是50.000毫米"},
        {1, "点1(0.000,0.000)到点2(3.000,4.000)的距离是5.000厘米"},
        {2, "点1(0.000,0.000)到点2(1.181,1.575)的距离是1.969英寸"},
        {3, "点1(0.000,0.000)到点2(0.900,1.200)的距离是1.500市寸"},
        // A unit the settings gave that names none is taken as millimetres.
        {4, "点1(0.000,0.000)到点2(30.000,40.000)的距离是50.000毫米"},
        {-1, "点1(0.000,0.000)到点2(30.000,40.000)的距离是50.000毫米"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Doc().m_nUnit = c.unit;
        Start(kDistance);
        EXPECT_EQ(View().ToolCursor, 9);
        const auto shown = Messages([&] {
            Click(0, 0);
            Move(15, 20);
            Click(30, 40);
        });
        EXPECT_EQ(shown, std::vector<std::string>{c.text});
        // The tool starts again.
        EXPECT_EQ(View().CurrentCommand, kDistance);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        View().EndTool();
    }
}

TEST_F(MeasureToolsTest, DistanceOfOnePointIsZeroAndARightClickEndsWithoutAMessage)
{
    Start(kDistance);
    EXPECT_EQ(Messages([&] {
                  Click(10, 10);
                  Click(10, 10);
              }),
              std::vector<std::string>{"点1(10.000,10.000)到点2(10.000,10.000)的距离是0.000毫米"});
    EXPECT_EQ(Prompts(), (std::vector<toolharness::Message>{Prompt(kDistance, 1), Prompt(kDistance, 0)}));
    // A third click starts a new measurement; a right click at step 1 ends the tool silently.
    EXPECT_TRUE(Messages([&] {
                    Click(5, 5);
                    EXPECT_EQ(Step(), 1);
                    MoveAndRightClick(50, 50);
                }).empty());
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
}

TEST_F(MeasureToolsTest, DistanceBandFollowsTheCursorInXorAndLeavesThePictureAsItWas)
{
    Start(kDistance);
    const QImage before = Grab();
    Click(-40, 0);
    Move(40, 0);
    QImage during = Grab();
    EXPECT_TRUE(Lit(during, 0, 0));
    Move(-40, 30);
    during = Grab();
    EXPECT_FALSE(Lit(during, 20, 0));
    Messages([&] { Click(-40, 30); });
    EXPECT_EQ(Grab(), before);
}

// ---- 两点间线条长度 ----

TEST_F(MeasureToolsTest, LengthAlongTwoJoinedLinesIsTheSameFromEitherPointAndLeavesTheLinesAlone)
{
    // 100 along x, then 50 up drawn from its far end, so that the chain takes it turned round.
    CDrawLine* first = AddLine(0, 0, 100, 0);
    CDrawLine* second = AddLine(100, 50, 100, 0);
    const auto bytes1 = toolharness::CToolHarness::Bytes(first);
    const auto bytes2 = toolharness::CToolHarness::Bytes(second);
    struct Case {
        float x1, y1, x2, y2;
        const char* text;
    } cases[] = {
        {20, 0, 100, 30, "在该线段上从点1(20.000,0.000)到点2(100.000,30.000)的距离是110.000毫米"},
        {100, 30, 20, 0, "在该线段上从点1(100.000,30.000)到点2(20.000,0.000)的距离是110.000毫米"},
    };
    for (const Case& c : cases) {
        Start(kAlong);
        Click(50, 0);
        EXPECT_EQ(Step(), 1);
        Click(100, 25);
        EXPECT_EQ(Step(), 1);
        MoveAndRightClick(0, 80);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(View().ToolCursor, 9);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_EQ(first->m_dwState & DOS_PICKED, 0u);
        Click(c.x1, c.y1);
        EXPECT_EQ(Step(), 3);
        Move(60, 60);
        const auto shown = Messages([&] { Click(c.x2, c.y2); });
        EXPECT_EQ(shown, std::vector<std::string>{c.text});
        // The tool ends.
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Prompts(), (std::vector<toolharness::Message>{Prompt(kAlong, 1), Prompt(kAlong, 2), Prompt(kAlong, 3),
                                                                Prompt(0, 0)}));
        // The document's lines: the same records, in the document, still its own.
        EXPECT_EQ(toolharness::CToolHarness::Bytes(first), bytes1);
        EXPECT_EQ(toolharness::CToolHarness::Bytes(second), bytes2);
        EXPECT_EQ(Entities(), (std::vector<CDrawObj*>{first, second}));
    }
}

TEST_F(MeasureToolsTest, LengthAlongRefusesALineOffTheChainAndIgnoresPointsOffIt)
{
    AddLine(0, 0, 100, 0);
    AddLine(300, 300, 400, 300);
    Start(kAlong);
    Click(50, 0);
    const auto shown = Messages([&] { Click(350, 300); });
    EXPECT_EQ(shown, std::vector<std::string>{"drawpoly add fail"});
    EXPECT_EQ(Step(), 1);
    auto* chain = dynamic_cast<CDrawPoly*>(Doc().GetPickedAt(0));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetChildCount(), 1);
    EXPECT_EQ(Doc().GetSelectionCount(), 1);
    // A miss keeps the step; so does a point off the chain at steps 2 and 3.
    Click(200, 200);
    EXPECT_EQ(Step(), 1);
    MoveAndRightClick(0, 80);
    Click(50, 60);
    EXPECT_EQ(Step(), 2);
    Click(10, 0);
    Click(50, 60);
    EXPECT_EQ(Step(), 3);
    // A right click at step 3 starts again; at step 0 it ends the tool.
    MoveAndRightClick(0, 80);
    EXPECT_EQ(View().CurrentCommand, kAlong);
    EXPECT_EQ(Step(), 0);
    MoveAndRightClick(0, 80);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

TEST_F(MeasureToolsTest, LengthAlongTakesNoLineIntoAClosedChain)
{
    AddLine(0, 0, 100, 0);
    AddLine(100, 0, 100, 100);
    AddLine(100, 100, 0, 0);
    AddLine(0, 0, -50, 0);
    Start(kAlong);
    Click(50, 0);
    Click(100, 50);
    Click(50, 50);
    auto* chain = dynamic_cast<CDrawPoly*>(Doc().GetPickedAt(0));
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetChildCount(), 3);
    EXPECT_TRUE(Messages([&] { Click(-25, 0); }).empty());
    EXPECT_EQ(chain->GetChildCount(), 3);
    EXPECT_EQ(Doc().GetSelectionCount(), 3);
}

// A pattern piece's edge is hit again once picked: picking it again joins nothing.
TEST_F(MeasureToolsTest, LengthAlongIgnoresAPieceEdgeAlreadyInTheChain)
{
    AddPiece(toolharness::MakePiece(0, 0, 100, 50));
    Start(kAlong);
    Click(50, 0);
    const auto shown = Messages([&] {
        Click(60, 0);
        Click(100, 25);
        Click(70, 0);
    });
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Step(), 1);
    MoveAndRightClick(0, 80);
    ASSERT_EQ(Step(), 2);
    Click(20, 0);
    ASSERT_EQ(Step(), 3);
    EXPECT_EQ(Messages([&] { Click(100, 30); }),
              std::vector<std::string>{"在该线段上从点1(20.000,0.000)到点2(100.000,30.000)的距离是110.000毫米"});
    EXPECT_EQ(View().CurrentCommand, 0u);
}

// ---- 角度 ----

TEST_F(MeasureToolsTest, AngleFromTheFirstEdgeToTheSecond)
{
    const float c = 100.0f * std::cos(3.1415927f / 6), s = 50.0f;
    struct Case {
        std::vector<toolharness::Segment> lines;
        FloatPoint pick1, pick2;
        const char* text; // null: no message
    } cases[] = {
        {{{-100, 0, 100, 0}, {0, -100, 0, 100}}, {50, 0}, {0, 50}, "该两条线的交角为90.000度"},
        // Directions 30 and 150 degrees.
        {{{-c, -s, c, s}, {c, -s, -c, s}}, {c / 2, s / 2}, {-c / 2, s / 2}, "该两条线的交角为120.000度"},
        {{{-c, -s, c, s}, {c, -s, -c, s}}, {-c / 2, s / 2}, {c / 2, s / 2}, "该两条线的交角为60.000度"},
        // Parallel edges, and edges that do not reach each other.
        {{{-100, 0, 100, 0}, {-100, 50, 100, 50}}, {0, 0}, {0, 50}, nullptr},
        {{{-100, 0, 100, 0}, {0, 20, 0, 100}}, {50, 0}, {0, 60}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text ? k.text : "none");
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
        for (const auto& l : k.lines)
            AddLine(l.x0, l.y0, l.x1, l.y1);
        Start(kAngle);
        const auto shown = Messages([&] {
            Click(k.pick1.x, k.pick1.y);
            EXPECT_EQ(Step(), 1);
            Click(k.pick2.x, k.pick2.y);
        });
        if (k.text) {
            EXPECT_EQ(shown, std::vector<std::string>{k.text});
            EXPECT_EQ(View().CurrentCommand, kAngle); // restarted
            EXPECT_EQ(Step(), 0);
        } else {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(Step(), 1);
        }
        View().EndTool();
    }
}

// The first edge, a pattern piece's, picked again is passed over: the angle is to the next edge.
TEST_F(MeasureToolsTest, AngleIgnoresThePieceEdgePickedFirst)
{
    AddPiece(toolharness::MakePiece(0, 0, 100, 50));
    Start(kAngle);
    Click(50, 0);
    const auto again = Messages([&] { Click(60, 0); });
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Messages([&] { Click(100, 25); }), std::vector<std::string>{"该两条线的交角为90.000度"});
}

TEST_F(MeasureToolsTest, AngleRightClickRestartsAtStepOneAndEndsAtStepZero)
{
    AddLine(-100, 0, 100, 0);
    Start(kAngle);
    const CPoint at = m_h->Client(20, 0);
    EXPECT_NE(Grab().pixel(at.x, at.y) & 0xFFFFFF, 0xFF0000u);
    Click(50, 0);
    // The picked edge is drawn again with the mask-not-pen operation, which the view shows red.
    EXPECT_EQ(Grab().pixel(at.x, at.y) & 0xFFFFFF, 0xFF0000u);
    MoveAndRightClick(0, 50);
    EXPECT_EQ(View().CurrentCommand, kAngle);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    MoveAndRightClick(0, 50);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

// ---- 半径, 周长, 面积 ----

TEST_F(MeasureToolsTest, RadiusOfAnArcAndTheToolEndsOnAHitAndOnAMiss)
{
    auto* arc = new CDrawArc(0.0f, 0.0f, 40.0f, 0.0f, 3.1415927f);
    ASSERT_TRUE(Doc().AddObject(arc));
    Doc().m_nUnit = 1;
    Start(kRadius);
    const auto shown = Messages([&] { Click(0, 40); });
    EXPECT_EQ(shown, std::vector<std::string>{"该圆弧的半径为4.000厘米"});
    EXPECT_EQ(View().CurrentCommand, 0u);
    Start(kRadius);
    EXPECT_TRUE(Messages([&] { Click(200, 200); }).empty());
    EXPECT_EQ(View().CurrentCommand, 0u);
}

TEST_F(MeasureToolsTest, PerimeterInInchesRestartsAndAreaInCentimetresEndsEitherWayRound)
{
    for (CDrawPiece* piece : {toolharness::MakePiece(0, 0, 100, 50), MakeReversedPiece(0, 0, 100, 50)}) {
        AddPiece(piece);
        Doc().m_nUnit = 2;
        Start(kPerimeter);
        EXPECT_EQ(Messages([&] { Click(50, 0); }), std::vector<std::string>{"该裁片的周长为11.811英寸"});
        EXPECT_EQ(View().CurrentCommand, kPerimeter);
        // A miss starts the tool again too.
        EXPECT_TRUE(Messages([&] { Click(300, 300); }).empty());
        EXPECT_EQ(View().CurrentCommand, kPerimeter);
        Doc().m_nUnit = 1;
        Start(kArea);
        EXPECT_EQ(Messages([&] { Click(50, 0); }), std::vector<std::string>{"该裁片的面积为50.000平方厘米"});
        EXPECT_EQ(View().CurrentCommand, 0u);
        Start(kArea);
        EXPECT_TRUE(Messages([&] { Click(300, 300); }).empty());
        EXPECT_EQ(View().CurrentCommand, 0u);
        ASSERT_TRUE(Doc().RemoveObject(piece, false));
    }
}

// ---- 线条长度 ----

TEST_F(MeasureToolsTest, LineLengthShowsTheDialogAndATypedPointEndsTheTool)
{
    AddLine(0, 0, 30, 40);
    Doc().m_nUnit = 1;
    std::string shown;
    int dialogs = 0;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto* dlg = dynamic_cast<CLineLengthDlg*>(&d);
        ++dialogs;
        if (dlg)
            shown = dlg->m_pGrid->GetCellText(1, 1);
        return IDOK;
    });
    Start(kLineLength);
    Click(15, 20);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(shown, "5.000");
    EXPECT_EQ(View().CurrentCommand, kLineLength);
    Click(200, 200); // a miss starts again
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(View().CurrentCommand, kLineLength);
    TypePoint(15, 20);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

// ---- 拼合检查, 两组线条拼合检查 ----

TEST_F(MeasureToolsTest, PairingSumsInCentimetresAndTheToolEnds)
{
    AddPiece(toolharness::MakePiece(0, 0, 500, 100));
    AddPiece(toolharness::MakePiece(0, 200, 498, 100));
    AddLine(0, -100, 100, -100); // a free line: never found by the pairing check
    Doc().m_nUnit = 1;
    WatchLengthCheck();
    Start(kPairing);
    MoveAndRightClick(0, 0); // ignored at step 0
    EXPECT_EQ(View().CurrentCommand, kPairing);
    Click(50, -100);
    EXPECT_EQ(Step(), 0);
    Click(250, 0);
    EXPECT_EQ(Step(), 1);
    MoveAndRightClick(0, 0);
    EXPECT_EQ(Step(), 2);
    Click(249, 200);
    MoveAndRightClick(0, 0);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_sums.rows, 2);
    EXPECT_EQ(m_sums.headings, (std::vector<std::string>{"号型", "线条1", "线条2", "差值"}));
    EXPECT_EQ(m_sums.values, (std::vector<std::string>{"", "50.000", "49.800", "0.200"}));
    EXPECT_FALSE(m_sums.lastEditable);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Prompts(), (std::vector<toolharness::Message>{Prompt(kPairing, 1), Prompt(kPairing, 2), Prompt(0, 0)}));
}

TEST_F(MeasureToolsTest, PairingCountsALinePickedTwiceTwiceAndAnInnerLineWhole)
{
    CDrawPiece* piece = toolharness::MakePiece(0, 0, 500, 100);
    auto* inner = new CDrawLine(100, 50, 400, 50);
    piece->AddInnerEntity(inner, PER_PLAIN);
    AddPiece(piece);
    WatchLengthCheck();
    Start(kPairing);
    Click(250, 0);
    Click(250, 0);
    MoveAndRightClick(-50, -50);
    Click(250, 50);
    MoveAndRightClick(-50, -50);
    EXPECT_EQ(m_sums.values, (std::vector<std::string>{"", "1000.000", "300.000", "700.000"}));
}

TEST_F(MeasureToolsTest, PairingLeavesTheDartSideOutOfAnOutlineChain)
{
    // The bottom edge is a chain: 100, a dart of two legs of √500 each (a nested chain related to
    // the piece's dart as its side), then 100.
    CDrawFill fill;
    auto* edge = new CDrawPoly;
    edge->AddChild(new CDrawLine(0, 0, 100, 0));
    auto* dart = new CDrawPoly;
    dart->AddChild(new CDrawLine(100, 0, 110, 20));
    dart->AddChild(new CDrawLine(110, 20, 120, 0));
    edge->AddChild(dart);
    edge->AddChild(new CDrawLine(120, 0, 220, 0));
    fill.CDrawComposite::AddChild(edge);
    fill.CDrawComposite::AddChild(new CDrawLine(220, 0, 220, 50));
    fill.CDrawComposite::AddChild(new CDrawLine(220, 50, 0, 50));
    fill.CDrawComposite::AddChild(new CDrawLine(0, 50, 0, 0));
    fill.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(fill);
    auto* pieceEdge = dynamic_cast<CDrawPoly*>(piece->GetOutlineElement(0));
    ASSERT_NE(pieceEdge, nullptr);
    ASSERT_EQ(pieceEdge->GetChildCount(), 3);
    CDrawObj* pieceDart = pieceEdge->GetChild(1);
    piece->AddEntityRelation(piece->GetOutlineElement(1), pieceDart, PRT_DART_SIDE);
    AddPiece(piece);
    WatchLengthCheck();
    Start(kPairing);
    Click(50, 0);
    MoveAndRightClick(-50, -50);
    Click(220, 25);
    MoveAndRightClick(-50, -50);
    EXPECT_EQ(m_sums.values, (std::vector<std::string>{"", "200.000", "50.000", "150.000"}));
}

TEST_F(MeasureToolsTest, TwoGroupCheckTakesFreeLinesAndStartsAgainAfterTheDialog)
{
    AddLine(0, 0, 500, 0);
    AddLine(0, 100, 498, 100);
    AddPiece(toolharness::MakePiece(0, 200, 300, 100)); // its lines are never found
    Doc().m_nUnit = 1;
    WatchLengthCheck();
    Start(kTwoGroup);
    Click(100, 200);
    EXPECT_EQ(Step(), 0);
    Click(250, 0);
    EXPECT_EQ(Step(), 1);
    MoveAndRightClick(-50, -50);
    Click(100, 250); // inside the piece: nothing
    Click(249, 100);
    MoveAndRightClick(-50, -50);
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_sums.headings, (std::vector<std::string>{"号型", "第一组线条1", "第二组线条线条2", "差值"}));
    EXPECT_EQ(m_sums.values, (std::vector<std::string>{"", "50.000", "49.800", "0.200"}));
    // Started again: prompt 0 of the check; an empty second group shows 0.
    EXPECT_EQ(View().CurrentCommand, kTwoGroup);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompts().back(), Prompt(kTwoGroup, 0));
    const std::string prompt = m_h->PromptText(), step0 = "选择第一组线条;右键结束选择";
    EXPECT_EQ(prompt.substr(prompt.size() - step0.size()), step0);
    Click(250, 0);
    MoveAndRightClick(-50, -50);
    MoveAndRightClick(-50, -50);
    EXPECT_EQ(m_sums.values, (std::vector<std::string>{"", "50.000", "0.000", "50.000"}));
    MoveAndRightClick(-50, -50);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

TEST_F(MeasureToolsTest, MeasuringChangesNothingAndRecordsNoStep)
{
    CDrawLine* line = AddLine(0, 0, 100, 0);
    CDrawPiece* piece = AddPiece(toolharness::MakePiece(0, 100, 100, 50));
    const auto lineBytes = toolharness::CToolHarness::Bytes(line);
    const auto pieceBytes = toolharness::CToolHarness::Bytes(piece);
    const int undo = UndoCount();
    WatchLengthCheck();
    Messages([&] {
        Start(kPerimeter);
        Click(50, 100);
        Start(kArea);
        Click(50, 100);
        Start(kPairing);
        Click(50, 100);
        MoveAndRightClick(-50, -50);
        MoveAndRightClick(-50, -50);
        Start(kTwoGroup);
        Click(50, 0);
        MoveAndRightClick(-50, -50);
        MoveAndRightClick(-50, -50);
    });
    View().EndTool();
    EXPECT_EQ(UndoCount(), undo);
    EXPECT_EQ(toolharness::CToolHarness::Bytes(line), lineBytes);
    EXPECT_EQ(toolharness::CToolHarness::Bytes(piece), pieceBytes);
}

// ---- The real program ----

// Each command from its item under 检查(&C) and its button on the toolbar.
TEST(MeasureToolsProgramTest, MeasuringAndPairingCommandsRunFromTheCheckMenuAndTheirToolbars)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    CDesignView* view = program.View();
    QAction* title = toolharness::LiveMenuItem(frame, {QStringLiteral("检查(&C)")});
    ASSERT_TRUE(title && title->menu());
    struct Case {
        unsigned id;
        unsigned toolbar;
        const char* item;
    } cases[] = {
        {kDistance, ID_VIEW_MEASURE_TOOLBAR, "点距测量"},
        {kLineLength, ID_VIEW_MEASURE_TOOLBAR, "测量线条长度"},
        {kAlong, ID_VIEW_MEASURE_TOOLBAR, "两点间线条长度"},
        {kAngle, ID_VIEW_MEASURE_TOOLBAR, "角度"},
        {kRadius, ID_VIEW_MEASURE_TOOLBAR, "半径"},
        {kPerimeter, ID_VIEW_MEASURE_TOOLBAR, "周长"},
        {kArea, ID_VIEW_MEASURE_TOOLBAR, "面积"},
        {kTwoGroup, ID_VIEW_MEASURE_TOOLBAR, "两组线条拼合检查"},
        {kPairing, ID_VIEW_CHECK_TOOLBAR, "拼合检查"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* item = toolharness::FindMenuItem(title->menu(), QString::fromUtf8(c.item));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item, frame->GetAction(c.id));
        QToolBar* bar = frame->GetToolBar(c.toolbar);
        ASSERT_NE(bar, nullptr);
        QToolButton* button = nullptr;
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (b->defaultAction() == item)
                button = b;
        ASSERT_NE(button, nullptr);
        const CDesignView::ToolRow* row = view->FindToolRow(c.id);
        ASSERT_TRUE(row && row->step);

        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        shelltest::ProcessEvents();
        EXPECT_EQ(view->CurrentCommand, c.id);
        EXPECT_EQ(view->ToolClickHandler, row->step);
        EXPECT_EQ(view->ToolCursor, c.id == kDistance ? 9 : 1);
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isChecked());
        view->EndTool();

        button->click();
        shelltest::ProcessEvents();
        EXPECT_EQ(view->CurrentCommand, c.id);
        frame->UpdateCommandUI();
        EXPECT_TRUE(button->isChecked());
        // The prompt of step 0 follows the tool's name.
        const std::string name = CommandName(c.id);
        EXPECT_EQ(frame->m_wndCommandBar->m_wndPrompt->text().toStdString().substr(0, name.size()), name);
        view->EndTool();
    }
}

} // namespace measuretoolstest
