// The fixed-length line and the polyline of the pattern view, played through the view's own
// handlers: segments held to the eight directions, typed lengths and the length shown in the
// display unit; polyline elements as straight lines and curves, one undo step each, the chain
// closed into a pattern piece with its grain line and its cut piece sent to the cut-piece bar, a
// piece that is not added leaving the elements; and the two commands run from the program's 绘图
// menu and drawing toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ProgramSession.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "bars/PieceBar.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace toolharness;

namespace polylinetoolstest {

constexpr unsigned kFixedLength = 32800;
constexpr unsigned kPolyline = 32801;

void ExpectSegment(const CDrawObj* obj, Segment s, float tol = 1e-3f)
{
    ASSERT_NE(obj, nullptr);
    ASSERT_TRUE(obj->m_dwType & DOT_LINE) << s;
    EXPECT_NEAR(obj->GetPointX(0), s.x0, tol) << s;
    EXPECT_NEAR(obj->GetPointY(0), s.y0, tol) << s;
    EXPECT_NEAR(obj->GetPointX(1), s.x1, tol) << s;
    EXPECT_NEAR(obj->GetPointY(1), s.y1, tol) << s;
}

// The nodes of a curve.
std::vector<FloatPoint> Nodes(const CDrawObj* obj)
{
    std::vector<FloatPoint> out;
    if (const auto* curve = dynamic_cast<const CDrawCurve*>(obj))
        for (int i = 0; i < curve->m_points.GetSize(); ++i)
            out.push_back(curve->m_points[i]);
    return out;
}

void ExpectNodes(const CDrawObj* obj, const std::vector<FloatPoint>& expected)
{
    ASSERT_NE(obj, nullptr);
    ASSERT_TRUE(dynamic_cast<const CDrawCurve*>(obj));
    const std::vector<FloatPoint> nodes = Nodes(obj);
    ASSERT_EQ(nodes.size(), expected.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_NEAR(nodes[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(nodes[i].y, expected[i].y, 1e-3f) << i;
    }
}

class PolylineToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        // The main frame's cut-piece bar, owned by the frame.
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_previousHandler = CPieceBar::SetAddCutPieceHandler(nullptr);
        // The bar's settings dialog for a nameless piece is left as it opened: default names.
        m_previousModal = CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(std::move(m_previousModal));
        CPieceBar::SetAddCutPieceHandler(std::move(m_previousHandler));
        CToolTest::TearDown();
    }
    // Runs the command and delivers what it posted (the prompts stay to be taken).
    void CommandDelivered(unsigned id)
    {
        Command(id);
        CToolHarness::Flush();
    }
    std::vector<CDrawPiece*> Pieces()
    {
        std::vector<CDrawPiece*> out;
        for (CDrawObj* obj : Entities())
            if (auto* piece = dynamic_cast<CDrawPiece*>(obj))
                out.push_back(piece);
        return out;
    }
    // The WM_SHOWVALUE values since the last call, the WM_ADDCUTPIECE messages among what was
    // taken counted.
    std::vector<float> ShownValuesCountingCutPieces()
    {
        std::vector<float> out;
        for (const Message& m : TakeMessages())
            if (m.message == WM_SHOWVALUE)
                out.push_back(FloatOfMessageBits(m.wParam));
        return out;
    }
    // The messages since the last call, the WM_ADDCUTPIECE ones counted.
    std::vector<Message> TakeMessages()
    {
        std::vector<Message> all = m_h->TakeMessages();
        for (const Message& m : all)
            if (m.message == WM_ADDCUTPIECE)
                ++m_cutPiecesSent;
        return all;
    }
    // The polyline's chain at the bottom of the pick stack.
    CDrawComposite* Chain() { return dynamic_cast<CDrawComposite*>(Doc().GetPickedAt(0)); }
    // A polyline of straight elements through the points, closed by a click 1 mm from the first.
    void ClosedStraightPolyline(const std::vector<FloatPoint>& points)
    {
        CommandDelivered(kPolyline);
        ClickWithoutMove(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) {
            Move(points[i].x, points[i].y);
            ClickWithoutMove(points[i].x, points[i].y);
            RightClick(points[i].x, points[i].y);
        }
        Move(points[0].x + 1, points[0].y + 1);
        ClickWithoutMove(points[0].x + 1, points[0].y + 1);
    }

    CPieceBar::AddCutPieceHandler m_previousHandler;
    CDialog::ModalHandler m_previousModal;
    int m_cutPiecesSent = 0;
};

// ---- 定长线 ----

struct DirectionCase {
    const char* what;
    float qx, qy; // the click, from the start (0, 0)
    float ex, ey; // the segment's end
};

TEST_F(PolylineToolsTest, FixedLengthClickEndsInTheNearestOfTheEightDirections)
{
    const DirectionCase cases[] = {
        {"16.7°: horizontal", 100, 30, 100, 0},
        {"73.3°: vertical", 30, 100, 0, 100},
        {"42°: rising diagonal", 100, 90, 100, 100},
        {"138°: falling diagonal", -100, 90, -100, 100},
        {"-138°: rising diagonal", -100, -90, -100, -100},
        {"-42°: falling diagonal", 100, -90, 100, -100},
        {"163°: horizontal", -100, 30, -100, 0},
        {"-107°: vertical", -30, -100, 0, -100},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        CommandDelivered(kFixedLength);
        ClickWithoutMove(0, 0);
        EXPECT_EQ(Doc().GetStep(kFixedLength), 1);
        const int undoBefore = UndoStepsAvailable(Doc());
        Move(c.qx, c.qy);
        ClickWithoutMove(c.qx, c.qy);
        const std::vector<CDrawObj*> objects = Entities();
        ASSERT_EQ(objects.size(), 1u);
        ExpectSegment(objects[0], {0, 0, c.ex, c.ey});
        EXPECT_EQ(UndoStepsAvailable(Doc()), undoBefore + 1);
        // The chain goes on from the end.
        const CDrawObj* band = Doc().TopPicked(kFixedLength);
        ASSERT_NE(band, nullptr);
        EXPECT_FLOAT_EQ(band->GetPointX(0), c.ex);
        EXPECT_FLOAT_EQ(band->GetPointY(0), c.ey);
        EXPECT_EQ(Doc().GetStep(kFixedLength), 1);
        // Undo ends the tool and takes the segment out.
        View().OnEditUndo();
        EXPECT_TRUE(Entities().empty());
    }
}

TEST_F(PolylineToolsTest, FixedLengthTypedLengthGoesAlongTheShownDirection)
{
    struct TypedCase {
        const char* what;
        float mx, my; // the last move (none when both are NaN)
        float length;
        float ex, ey;
    };
    const TypedCase cases[] = {
        {"250 to the right", 100, 30, 250, 250, 0},
        {"-250: the other way", 100, 30, -250, -250, 0},
        {"250 on the rising diagonal", 100, 90, 250, 176.7767f, 176.7767f},
        {"250 upwards", 5, 100, 250, 0, 250},
        {"before any move: towards +x", NAN, NAN, 250, 250, 0},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        CommandDelivered(kFixedLength);
        ClickWithoutMove(0, 0);
        if (!std::isnan(c.mx))
            Move(c.mx, c.my);
        const int undoBefore = UndoStepsAvailable(Doc());
        EXPECT_EQ(TypeValue(c.length), -1);
        const std::vector<CDrawObj*> objects = Entities();
        ASSERT_EQ(objects.size(), 1u);
        ExpectSegment(objects[0], {0, 0, c.ex, c.ey});
        EXPECT_NEAR(dynamic_cast<CDrawLine*>(objects[0])->GetLength(nullptr, false), std::fabs(c.length), 1e-3f);
        EXPECT_EQ(UndoStepsAvailable(Doc()), undoBefore + 1);
        const CDrawObj* band = Doc().TopPicked(kFixedLength);
        ASSERT_NE(band, nullptr);
        EXPECT_NEAR(band->GetPointX(0), c.ex, 1e-3f);
        EXPECT_NEAR(band->GetPointY(0), c.ey, 1e-3f);
        View().OnEditUndo();
        ASSERT_TRUE(Entities().empty());
    }
}

TEST_F(PolylineToolsTest, FixedLengthChainsPromptsRefusesTypedPointsAndRightClicksRestartThenEnd)
{
    CommandDelivered(kFixedLength);
    EXPECT_EQ(m_h->PromptText(), "定长线       选择第一点");
    ClickWithoutMove(0, 0);
    EXPECT_EQ(m_h->PromptText(), "定长线            选择第二点或者输入定长距离;右键结束");
    // The step reads a length: a relative point typed there is refused.
    EXPECT_EQ(TypeOffset(30, 40), 0);
    EXPECT_TRUE(Entities().empty());
    Move(100, 30);
    ClickWithoutMove(100, 30);
    // A click on the chain's end makes nothing; the chain goes on.
    ClickWithoutMove(100, 0);
    Move(100, 80);
    ClickWithoutMove(100, 80);
    // An absolute typed point is a click.
    EXPECT_EQ(TypePoint(40, 20), -1);
    const std::vector<CDrawObj*> objects = Entities();
    ASSERT_EQ(objects.size(), 3u);
    ExpectSegment(objects[0], {0, 0, 100, 0});
    ExpectSegment(objects[1], {100, 0, 100, 80});
    ExpectSegment(objects[2], {100, 80, 40, 20});
    EXPECT_EQ(UndoStepsAvailable(Doc()), 3);

    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, kFixedLength);
    EXPECT_EQ(Doc().GetStep(kFixedLength), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Entities().size(), 3u);
}

// A fixed-length segment whose end comes within 1 mm of its start on both axes (a click snapped
// there, a short length typed) makes nothing, and the chain stays at its last point: the next
// segment starts there.
TEST_F(PolylineToolsTest, FixedLengthPointsCloseToTheLastLeaveNoGap)
{
    struct Case {
        const char* what;
        std::function<void(PolylineToolsTest&)> close; // the input near the chain's last point
    };
    const Case cases[] = {
        {"a click snapped 0.6 to the right", [](PolylineToolsTest& t) { t.ClickWithoutMove(0.6f, 0.2f); }},
        {"a click on the rising diagonal", [](PolylineToolsTest& t) { t.ClickWithoutMove(0.7f, 0.6f); }},
        {"a length of 0.5 typed",
         [](PolylineToolsTest& t) {
             t.Move(100, 0);
             t.TypeInBar("0.5");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandDelivered(kFixedLength);
        ClickWithoutMove(0, 0);
        c.close(*this);
        c.close(*this);
        EXPECT_TRUE(Entities().empty());
        const CDrawObj* band = Doc().TopPicked(kFixedLength);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->GetPointX(0), 0.0f);
        EXPECT_EQ(band->GetPointY(0), 0.0f);
        Move(100, 30);
        ClickWithoutMove(100, 30);
        Move(100, 80);
        ClickWithoutMove(100, 80);
        const std::vector<CDrawObj*> objects = Entities();
        ASSERT_EQ(objects.size(), 2u);
        ExpectSegment(objects[0], {0, 0, 100, 0});
        ExpectSegment(objects[1], {100, 0, 100, 80});
        RightClick(0, 0);
        RightClick(0, 0);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
        ASSERT_TRUE(Entities().empty());
    }
}

TEST_F(PolylineToolsTest, FixedLengthPreviewShowsTheSnappedLengthInTheDisplayUnit)
{
    struct UnitCase {
        int unit;
        float shown;
    };
    for (const UnitCase& c :
         {UnitCase{0, 141.4214f}, UnitCase{1, 14.14214f}, UnitCase{2, 5.567769f}, UnitCase{3, 4.242683f}}) {
        SCOPED_TRACE(c.unit);
        Doc().m_nUnit = c.unit;
        CommandDelivered(kFixedLength);
        ClickWithoutMove(0, 0);
        ShownValuesCountingCutPieces();
        Move(100, 90); // the rising diagonal to (100, 100)
        const std::vector<float> shown = ShownValuesCountingCutPieces();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0], c.shown, 1e-3f);
        const CDrawObj* band = Doc().TopPicked(kFixedLength);
        ASSERT_NE(band, nullptr);
        EXPECT_FLOAT_EQ(band->GetPointX(1), 100.0f);
        EXPECT_FLOAT_EQ(band->GetPointY(1), 100.0f);
        View().EndTool();
    }
}

// ---- 多义线 ----

TEST_F(PolylineToolsTest, PolylineMakesAStraightElementThenACurveOneUndoStepEach)
{
    CMessageBoxCapture boxes;
    CommandDelivered(kPolyline);
    EXPECT_EQ(m_h->PromptText(), "多义线     选择第一点");
    ClickWithoutMove(0, 0);
    EXPECT_EQ(m_h->PromptText(), "多义线     选择下一点；右键结束");
    EXPECT_EQ(View().PolylineActive, 1);
    Move(100, 0);
    ClickWithoutMove(100, 0);
    EXPECT_EQ(m_h->PromptText(), "多义线     选择下一点；右键切换直线");
    Move(120, 10);
    RightClick(120, 10);
    EXPECT_EQ(Doc().GetStep(kPolyline), 1);
    std::vector<CDrawObj*> objects = Entities();
    ASSERT_EQ(objects.size(), 1u);
    ExpectSegment(objects[0], {0, 0, 100, 0});
    EXPECT_EQ(UndoStepsAvailable(Doc()), 1);

    Move(100, 50);
    ClickWithoutMove(100, 50);
    Move(150, 80);
    ClickWithoutMove(150, 80);
    Move(170, 60);
    RightClick(170, 60);
    objects = Entities();
    ASSERT_EQ(objects.size(), 2u);
    ExpectNodes(objects[1], {{100, 0}, {100, 50}, {150, 80}});
    EXPECT_EQ(UndoStepsAvailable(Doc()), 2);
    ASSERT_NE(Chain(), nullptr);
    EXPECT_EQ(Chain()->GetChildCount(), 2);
    // The next element starts at the curve's end.
    const CDrawObj* rubber = Doc().TopPicked(kPolyline);
    ASSERT_NE(rubber, nullptr);
    EXPECT_FLOAT_EQ(rubber->GetPointX(0), 150.0f);
    EXPECT_FLOAT_EQ(rubber->GetPointY(0), 80.0f);

    // A right click with no element begun ends the tool; the elements stay as they are.
    RightClick(170, 60);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(View().PolylineActive, 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    objects = Entities();
    ASSERT_EQ(objects.size(), 2u);
    ExpectSegment(objects[0], {0, 0, 100, 0});
    ExpectNodes(objects[1], {{100, 0}, {100, 50}, {150, 80}});
    EXPECT_TRUE(boxes.m_requests.empty());
}

// A right click just after a click, with no move between, finds no floating node: the curve of
// the clicked nodes is kept, and the next element starts on the chain's end.
TEST_F(PolylineToolsTest, PolylineRightClickJustAfterAClickKeepsTheCurveAndTheChain)
{
    CMessageBoxCapture boxes;
    CommandDelivered(kPolyline);
    ClickWithoutMove(0, 0);
    ClickWithoutMove(100, 0);
    RightClick(100, 0);
    ClickWithoutMove(100, 50);
    ClickWithoutMove(150, 80);
    RightClick(150, 80);
    std::vector<CDrawObj*> objects = Entities();
    ASSERT_EQ(objects.size(), 2u);
    ExpectSegment(objects[0], {0, 0, 100, 0});
    ExpectNodes(objects[1], {{100, 0}, {100, 50}, {150, 80}});
    // The next element joins the chain.
    ClickWithoutMove(200, 0);
    RightClick(200, 0);
    objects = Entities();
    ASSERT_EQ(objects.size(), 3u);
    ExpectSegment(objects[2], {150, 80, 200, 0});
    ASSERT_NE(Chain(), nullptr);
    EXPECT_EQ(Chain()->GetChildCount(), 3);
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_EQ(UndoStepsAvailable(Doc()), 3);
}

TEST_F(PolylineToolsTest, PolylineClickWithoutAMoveAddsANodeUnlessItRepeatsTheLastOne)
{
    CommandDelivered(kPolyline);
    ClickWithoutMove(0, 0);
    ClickWithoutMove(100, 0);
    const CDrawObj* curve = Doc().GetPickedAt(1);
    ExpectNodes(curve, {{0, 0}, {100, 0}});
    // The same point again, no move: nothing changes.
    ClickWithoutMove(100, 0);
    ExpectNodes(Doc().GetPickedAt(1), {{0, 0}, {100, 0}});
    // A typed point: a node, although the mouse did not move.
    EXPECT_EQ(TypePoint(150, 40), -1);
    ExpectNodes(Doc().GetPickedAt(1), {{0, 0}, {100, 0}, {150, 40}});
    // The floating node follows the cursor and becomes the next click.
    Move(160, 90);
    ExpectNodes(Doc().GetPickedAt(1), {{0, 0}, {100, 0}, {150, 40}, {160, 90}});
    Move(170, 100);
    ExpectNodes(Doc().GetPickedAt(1), {{0, 0}, {100, 0}, {150, 40}, {170, 100}});
    ClickWithoutMove(170, 100);
    RightClick(170, 100);
    const std::vector<CDrawObj*> objects = Entities();
    ASSERT_EQ(objects.size(), 1u);
    ExpectNodes(objects[0], {{0, 0}, {100, 0}, {150, 40}, {170, 100}});
}

TEST_F(PolylineToolsTest, ClosedPolylineOfALineAndACurveBecomesASquarePieceWithGrainLine)
{
    CMessageBoxCapture boxes;
    CommandDelivered(kPolyline);
    ClickWithoutMove(0, 0);
    Move(100, 0);
    ClickWithoutMove(100, 0);
    RightClick(100, 0); // the line (0, 0)-(100, 0)
    Move(100, 50);
    ClickWithoutMove(100, 50);
    Move(100, 100);
    ClickWithoutMove(100, 100);
    Move(90, 100);
    RightClick(90, 100); // the curve (100, 0), (100, 50), (100, 100): straight
    Move(0, 100);
    ClickWithoutMove(0, 100);
    RightClick(0, 100); // the line (100, 100)-(0, 100)
    ASSERT_EQ(Entities().size(), 3u);
    EXPECT_EQ(UndoStepsAvailable(Doc()), 3);
    TakeMessages();
    m_cutPiecesSent = 0;
    Move(2, 3);
    ClickWithoutMove(2, 3); // within 5 of (0, 0): the line (0, 100)-(0, 0) closes the chain

    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    TakeMessages();
    EXPECT_EQ(m_cutPiecesSent, 1);
    EXPECT_FALSE(m_h->Frame().m_wndPieceBar->isHidden());
    const std::vector<CDrawObj*> objects = Entities();
    ASSERT_EQ(objects.size(), 1u);
    auto* piece = dynamic_cast<CDrawPiece*>(objects[0]);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->m_strName, Utf8ToGb("新建1"));
    EXPECT_EQ(piece->m_pOutline->GetChildCount(), 4);
    EXPECT_NEAR(piece->m_pOutline->GetLength(nullptr, false), 400.0f, 1e-2f);
    ASSERT_NE(piece->m_pGrainLine, nullptr);
    const float y0 = std::min(piece->m_pGrainLine->GetPointY(0), piece->m_pGrainLine->GetPointY(1));
    const float y1 = std::max(piece->m_pGrainLine->GetPointY(0), piece->m_pGrainLine->GetPointY(1));
    EXPECT_NEAR(piece->m_pGrainLine->GetPointX(0), 50.0f, 1e-3f);
    EXPECT_NEAR(piece->m_pGrainLine->GetPointX(1), 50.0f, 1e-3f);
    EXPECT_NEAR(y0, 33.3333f, 1e-3f);
    EXPECT_NEAR(y1, 66.6667f, 1e-3f);
    EXPECT_NEAR(piece->GetReferencePoint().GetPointX(0), 50.0f, 1e-3f);
    EXPECT_NEAR(piece->GetReferencePoint().GetPointY(0), 50.0f, 1e-3f);
    EXPECT_EQ(piece->m_dwState & DOS_SELECTED, 0u);
    EXPECT_TRUE(boxes.m_requests.empty());
    // The four elements, the piece, the elements taken out.
    EXPECT_EQ(UndoStepsAvailable(Doc()), 6);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Entities().size(), 5u);
    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(Entities().size(), 4u);
    EXPECT_TRUE(Pieces().empty());
    ASSERT_TRUE(Doc().Redo());
    ASSERT_TRUE(Doc().Redo());
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(Pieces()[0]->m_strName, Utf8ToGb("新建1"));
    EXPECT_EQ(Entities().size(), 1u);
}

TEST_F(PolylineToolsTest, PolylineClosedByACurveEndsTheCurveOnTheStart)
{
    CommandDelivered(kPolyline);
    ClickWithoutMove(0, 0);
    ClickWithoutMove(100, 0);
    RightClick(100, 0);
    ClickWithoutMove(100, 100);
    RightClick(100, 100);
    Move(50, 130);
    ClickWithoutMove(50, 130);
    Move(3, -2);
    ClickWithoutMove(3, -2); // the floating node goes to the start
    EXPECT_EQ(View().CurrentCommand, 0u);
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(Entities().size(), 1u);
    ASSERT_EQ(pieces[0]->m_pOutline->GetChildCount(), 3);
    bool curveFound = false;
    for (int i = 0; i < 3; ++i) {
        const std::vector<FloatPoint> nodes = Nodes(pieces[0]->GetOutlineElement(i));
        if (nodes.empty())
            continue;
        curveFound = true;
        ASSERT_EQ(nodes.size(), 3u);
        // The curve runs from (100, 100) through (50, 130) to (0, 0), in one direction or the other.
        const FloatPoint a = nodes.front(), b = nodes.back();
        EXPECT_NEAR(std::min(a.x, b.x), 0.0f, 1e-3f);
        EXPECT_NEAR(std::max(a.x, b.x), 100.0f, 1e-3f);
        EXPECT_NEAR(nodes[1].x, 50.0f, 1e-3f);
        EXPECT_NEAR(nodes[1].y, 130.0f, 1e-3f);
    }
    EXPECT_TRUE(curveFound);
}

TEST_F(PolylineToolsTest, PieceWithoutOutlineEdgeAboveTheReferencePointHasNoGrainLine)
{
    // An L: the mean of its corners, (36.67, 36.67), lies outside it with edges only below.
    ClosedStraightPolyline({{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 100}, {0, 100}});
    const std::vector<CDrawPiece*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(Entities().size(), 1u);
    EXPECT_EQ(pieces[0]->m_pOutline->GetChildCount(), 6);
    EXPECT_EQ(pieces[0]->m_pGrainLine, nullptr);
}

// A piece that the cut-piece bar leaves nameless, or one whose name, size and material repeat a
// piece of the document while the replacement is declined, is not added: the polyline's elements
// stay in the document, one undo step each, and no step is recorded for the piece.
TEST_F(PolylineToolsTest, PieceNotAddedLeavesThePolylineElements)
{
    struct Answer {
        const char* what;
        const char* name;
        int replace;
        bool added;
    };
    const Answer answers[] = {
        {"nameless: the dialog cancelled", "", 1, false},
        {"a kept piece's name, replacement declined", "前片", 0, false},
        {"a kept piece's name, replacement accepted", "前片", 1, true},
        {"a new name, replacement declined", "后片", 0, true},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        CDrawPiece* kept = MakePiece(300, 300, 50, 50);
        kept->m_strName = Utf8ToGb("前片");
        ASSERT_TRUE(Doc().AddObject(kept));
        const std::vector<uint8_t> keptBytes = CToolHarness::Bytes(kept);
        CPieceBar::SetAddCutPieceHandler([&a](CDrawPiece& piece) {
            piece.m_strName = Utf8ToGb(a.name);
            piece.m_bReplaceAccepted = static_cast<uint8_t>(a.replace);
        });
        m_cutPiecesSent = 0;
        TakeMessages();
        ClosedStraightPolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        TakeMessages();
        EXPECT_EQ(m_cutPiecesSent, 1);
        EXPECT_EQ(View().CurrentCommand, 0u);
        const std::vector<CDrawPiece*> pieces = Pieces();
        ASSERT_EQ(pieces.size(), a.added ? 2u : 1u);
        EXPECT_EQ(CToolHarness::Bytes(pieces[0]), keptBytes);
        if (a.added) {
            EXPECT_EQ(Entities().size(), 2u);
            EXPECT_EQ(pieces[1]->m_strName, Utf8ToGb(a.name));
            EXPECT_EQ(UndoStepsAvailable(Doc()), 1 + 4 + 2);
        } else {
            const std::vector<CDrawObj*> objects = Entities();
            ASSERT_EQ(objects.size(), 5u);
            ExpectSegment(objects[1], {0, 0, 100, 0});
            ExpectSegment(objects[2], {100, 0, 100, 100});
            ExpectSegment(objects[3], {100, 100, 0, 100});
            ExpectSegment(objects[4], {0, 100, 0, 0});
            EXPECT_EQ(UndoStepsAvailable(Doc()), 1 + 4);
        }
    }
    CPieceBar::SetAddCutPieceHandler(nullptr);
}

TEST_F(PolylineToolsTest, PolylineRightClickAtTheFirstStepsEndsWithNothingMade)
{
    CommandDelivered(kPolyline);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    CommandDelivered(kPolyline);
    ClickWithoutMove(0, 0);
    Move(50, 50);
    RightClick(50, 50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_TRUE(Entities().empty());
    EXPECT_EQ(UndoStepsAvailable(Doc()), 0);
}

// ---- The commands in the program's menu and toolbar ----

bool PolylineMenuHolds(QMenu* menu, QAction* action)
{
    for (QAction* a : menu->actions())
        if (a == action || (a->menu() && PolylineMenuHolds(a->menu(), action)))
            return true;
    return false;
}

TEST(PolylineToolsProgramTest, FixedLengthAndPolylineRunFromTheDrawingMenuAndToolbar)
{
    {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        CMainFrame* frame = program.Frame();
        CDesignView* view = program.View();
        QMenu* drawing = nullptr;
        for (QAction* a : frame->menuBar()->actions())
            if (a->text() == "绘图(&D)")
                drawing = a->menu();
        ASSERT_NE(drawing, nullptr);
        QToolBar* bar = frame->GetToolBar(ID_VIEW_DRAWING_TOOLBAR);
        ASSERT_NE(bar, nullptr);
        for (unsigned id : {kFixedLength, kPolyline}) {
            SCOPED_TRACE(id);
            QAction* action = frame->GetAction(id);
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(PolylineMenuHolds(drawing, action));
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
            shelltest::ProcessEvents();
            EXPECT_EQ(view->CurrentCommand, id);
            EXPECT_EQ(view->ToolClickHandler, view->FindToolRow(id)->step);
            frame->UpdateCommandUI();
            EXPECT_TRUE(action->isChecked());
            EXPECT_TRUE(button->isChecked());
            view->EndTool();
            frame->UpdateCommandUI();
            EXPECT_FALSE(action->isChecked());
            // From the toolbar button.
            button->click();
            shelltest::ProcessEvents();
            EXPECT_EQ(view->CurrentCommand, id);
            frame->UpdateCommandUI();
            EXPECT_TRUE(action->isEnabled());
            EXPECT_TRUE(action->isChecked());
            view->EndTool();
        }
    }
}

} // namespace polylinetoolstest
