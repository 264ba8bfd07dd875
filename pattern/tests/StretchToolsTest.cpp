// The stretch tool (拉伸) played through the pattern view: a line with one end in the window and a
// line wholly in it, by a clicked, a typed relative and a typed absolute target; a piece whose
// outline the window catches, its inner line kept on the outline by the side rule and its seam
// allowance rebuilt; two pieces each announced to the piece bar with their own range; a hidden
// member staying hidden; a pleated piece left alone; windows and base points that end the tool;
// a right click at each step; the previews; the pieces kept per view; one undo step giving the
// records back byte for byte; the prompts; and the command from the program's 编辑 menu and
// drawing toolbar.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "bars/PieceBar.h"
#include "base/EntityRelationTable.h"
#include "chains/DrawPoly.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace stretchtoolstest {

constexpr unsigned kStretch = 32823;

void ExpectPoint(const CDrawObj* e, int i, float x, float y, float tol = 1e-3f)
{
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->GetPointX(i), x, tol) << "point " << i;
    EXPECT_NEAR(e->GetPointY(i), y, tol) << "point " << i;
}

// One call of the piece bar's stretch synchronisation as the bar received it.
struct SyncCall {
    float window[4];
    float x0, y0, x1, y1;
    CDrawPiece* piece;
    std::vector<CDrawObj*> sources;
    int first, k;
    std::vector<int> bounds;
};

class StretchToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_previous = CPieceBar::SetSyncStretchObserver(
            [this](const CDrawRect& w, float x0, float y0, float x1, float y1, CDrawPiece* piece,
                   const CDrawComposite* sources, int first, int k, const std::vector<int>& bounds) {
                SyncCall call{{w.GetPointX(0), w.GetPointY(0), w.GetPointX(1), w.GetPointY(1)},
                              x0,
                              y0,
                              x1,
                              y1,
                              piece,
                              {},
                              first,
                              k,
                              bounds};
                for (int i = 0; sources && i < sources->GetChildCount(); ++i)
                    call.sources.push_back(sources->GetChild(i));
                m_syncs.push_back(call);
            });
    }
    void TearDown() override
    {
        CPieceBar::SetSyncStretchObserver(std::move(m_previous));
        CToolTest::TearDown();
    }

    // The window from (x0, y0) to (x1, y1), then the base point: the tool waits for its target.
    void Catch(float x0, float y0, float x1, float y1, float bx, float by)
    {
        Start(kStretch);
        Click(x0, y0);
        Click(x1, y1);
        Click(bx, by);
    }
    // The tool has started again, holding nothing.
    void ExpectRestarted()
    {
        EXPECT_EQ(View().CurrentCommand, kStretch);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
        EXPECT_TRUE(View().StretchPieceList.empty());
        EXPECT_TRUE(View().StretchPieceBounds.empty());
    }
    // The tool has ended, holding nothing.
    void ExpectEnded()
    {
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(Doc().GetSelectionCount(), 0);
    }
    // The rectangle piece (0, 0)-(100, 60) run counter-clockwise from (0, 0), each element with a
    // seam width of 10, and the inner line (30, 0)-(70, 60) from its bottom to its top edge.
    CDrawPiece* AddSewnPiece()
    {
        CDrawPiece* piece = MakePiece(0, 0, 100, 60);
        CDrawObj* elements[4];
        int atEnd[4] = {0, 0, 0, 0};
        float widths[4] = {10, 10, 10, 10};
        for (int i = 0; i < 4; ++i)
            elements[i] = piece->GetOutlineElement(i);
        piece->SetSeamAllowance(elements, atEnd, widths, 4);
        piece->AddInnerEntity(new CDrawLine(30, 0, 70, 60), 0);
        piece->m_strName = "前片";
        EXPECT_TRUE(Doc().AddObject(piece));
        return piece;
    }
    CDrawPiece* PieceAt(int slot) { return dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(slot)); }

    std::vector<SyncCall> m_syncs;
    CPieceBar::SyncStretchObserver m_previous;
};

// ---- The prompts ----

TEST(StretchToolsPromptTest, EachStepShowsItsPromptAndTheTargetTakesATypedPoint)
{
    struct Case {
        int step;
        const char* text;
        int valueMode;
    };
    const Case cases[] = {
        {0, "拉伸     选择拉伸框点1", 0},
        {1, "拉伸     选择拉伸框点2", 0},
        {2, "拉伸     选择拉伸基准点", 0},
        {3, "拉伸     选择拉伸停靠点     或输入拉伸参数", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(kStretch), c.step, mode), c.text);
        EXPECT_EQ(mode, c.valueMode);
    }
    EXPECT_EQ(CommandName(kStretch), "拉伸");
}

TEST_F(StretchToolsTest, EachStepPostsItsPromptAndTheTargetStartsTheToolAgain)
{
    AddLine(0, 0, 50, 0);
    Command(kStretch);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kStretch, 0)}));
    EXPECT_EQ(View().ToolCursor, 2);
    Click(30, -10);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kStretch, 1)}));
    Click(70, 10);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kStretch, 2)}));
    Click(50, 0);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kStretch, 3)}));
    EXPECT_EQ(m_h->PromptText(), "拉伸     选择拉伸停靠点     或输入拉伸参数");
    Click(60, 5);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kStretch, 0)}));
    ExpectRestarted();
}

// ---- Free lines ----

TEST_F(StretchToolsTest, AnEndInTheWindowMovesAndALineWhollyInItMovesWhole)
{
    enum class Target { Click, TypedOffset, TypedPoint };
    for (Target target : {Target::Click, Target::TypedOffset, Target::TypedPoint}) {
        SCOPED_TRACE(static_cast<int>(target));
        TearDown();
        SetUp();
        CDrawLine* crossing = AddLine(0, 0, 50, 0);
        CDrawLine* inside = AddLine(40, -5, 60, 5);
        CDrawLine* outside = AddLine(-50, 20, -10, 20);
        const auto crossingBytes = RecordBesideSlot(crossing), insideBytes = RecordBesideSlot(inside);
        const auto outsideBytes = CToolHarness::Bytes(outside);
        const int stepsBefore = UndoCount();

        // The window (30, -10)-(70, 10), the base point (50, 0), the target (60, 5): (10, 5).
        Catch(30, -10, 70, 10, 50, 0);
        ASSERT_EQ(Step(), 3);
        switch (target) {
        case Target::Click:
            Click(60, 5);
            break;
        case Target::TypedOffset:
            EXPECT_EQ(TypeOffset(10, 5), -1);
            break;
        case Target::TypedPoint:
            EXPECT_EQ(TypePoint(60, 5), -1);
            break;
        }
        ExpectRestarted();
        EXPECT_EQ(UndoCount(), stepsBefore + 1);
        // Each in its own slot: the crossing line's end, the inner line whole.
        CDrawObj* crossing2 = Doc().GetObjectAt(0);
        CDrawObj* inside2 = Doc().GetObjectAt(1);
        ASSERT_NE(crossing2, crossing);
        ASSERT_NE(inside2, inside);
        EXPECT_EQ(SegmentOf(crossing2), (Segment{0, 0, 60, 5}));
        EXPECT_EQ(SegmentOf(inside2), (Segment{50, 0, 70, 10}));
        EXPECT_EQ(Doc().GetObjectAt(2), outside);
        EXPECT_EQ(CToolHarness::Bytes(outside), outsideBytes);
        for (CDrawObj* e : Entities())
            EXPECT_EQ(e->m_dwState & (DOS_SELECTED | DOS_PICKED | DOS_HIDDEN), 0u);
        EXPECT_TRUE(m_syncs.empty());

        View().OnEditUndo();
        EXPECT_EQ(UndoCount(), stepsBefore);
        ASSERT_EQ(Entities().size(), 3u);
        EXPECT_EQ(RecordBesideSlot(crossing), crossingBytes);
        EXPECT_EQ(RecordBesideSlot(inside), insideBytes);
        EXPECT_EQ(CToolHarness::Bytes(outside), outsideBytes);
        // Redo brings the stretched lines back (on top of the drawing).
        View().OnEditRedo();
        std::vector<Segment> lines;
        for (CDrawObj* e : Entities())
            lines.push_back(SegmentOf(e));
        EXPECT_EQ(lines, (std::vector<Segment>{{-50, 20, -10, 20}, {0, 0, 60, 5}, {50, 0, 70, 10}}));
    }
}

// ---- Pattern pieces ----

TEST_F(StretchToolsTest, APieceStretchesItsCaughtOutlineKeepsItsInnerLineOnItAndRebuildsItsSeam)
{
    CDrawLine* free = AddLine(50, -20, 90, -20);
    CDrawPiece* piece = AddSewnPiece();
    CDrawObj* right = piece->GetOutlineElement(1);
    ASSERT_NE(piece->GetSeamLine(right), nullptr);
    const auto pieceBytes = RecordBesideSlot(piece);
    const auto freeBytes = RecordBesideSlot(free);
    const int stepsBefore = UndoCount();

    // The window (80, -30)-(120, 70) catches the right edge whole, the end of the bottom edge,
    // the start of the top edge and the end of the free line; the displacement is (10, 20).
    Catch(80, -30, 120, 70, 100, 30);
    ASSERT_EQ(Step(), 3);
    EXPECT_EQ(View().StretchPieceList, (std::vector<CDrawPiece*>{piece}));
    // The free line, then the three outline elements and the inner line.
    EXPECT_EQ(View().StretchPieceBounds, (std::vector<int>{5}));
    EXPECT_EQ(Doc().GetSelectionCount(), 5);
    Click(110, 50);
    ExpectRestarted();
    EXPECT_EQ(UndoCount(), stepsBefore + 1);

    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(0)), (Segment{50, -20, 100, 0}));
    CDrawPiece* stretched = PieceAt(1);
    ASSERT_NE(stretched, nullptr);
    ASSERT_NE(stretched, piece);
    EXPECT_EQ(stretched->m_strName, "前片");
    EXPECT_EQ(SegmentOf(stretched->GetOutlineElement(0)), (Segment{0, 0, 110, 20}));
    EXPECT_EQ(SegmentOf(stretched->GetOutlineElement(1)), (Segment{110, 20, 110, 80}));
    EXPECT_EQ(SegmentOf(stretched->GetOutlineElement(2)), (Segment{110, 80, 0, 60}));
    EXPECT_EQ(SegmentOf(stretched->GetOutlineElement(3)), (Segment{0, 60, 0, 0}));
    // The inner line's bottom end, outside the window as the bottom edge's start is, keeps its
    // 30 from that start along the stretched edge (110, 20) / √12500; its top end, outside the
    // window while the top edge's start is inside, keeps its 70 from the top edge's far end.
    CDrawObj* inner = stretched->GetInnerEntity(0);
    ASSERT_NE(inner, nullptr);
    ExpectPoint(inner, 0, 29.51610f, 5.36656f);
    ExpectPoint(inner, 1, 68.87089f, 72.52198f);
    // The right edge's seam line is built again, 10 outside it.
    CDrawObj* seam = stretched->GetSeamLine(stretched->GetOutlineElement(1));
    ASSERT_NE(seam, nullptr);
    EXPECT_NEAR(seam->GetPointX(0), 120.0f, 1e-3f);
    EXPECT_NEAR(seam->GetPointX(seam->GetPointCount() - 1), 120.0f, 1e-3f);

    // The piece bar heard of the piece once, with the tool's own arguments.
    ASSERT_EQ(m_syncs.size(), 1u);
    const SyncCall& call = m_syncs[0];
    EXPECT_EQ(std::vector<float>(call.window, call.window + 4), (std::vector<float>{80, -30, 120, 70}));
    EXPECT_EQ(std::vector<float>({call.x0, call.y0, call.x1, call.y1}), (std::vector<float>{100, 30, 110, 50}));
    EXPECT_EQ(call.piece, piece);
    ASSERT_EQ(call.sources.size(), 5u);
    EXPECT_EQ(call.sources[0], free);
    EXPECT_EQ(call.sources[1], piece->GetOutlineElement(0));
    EXPECT_EQ(call.sources[2], right);
    EXPECT_EQ(call.sources[3], piece->GetOutlineElement(2));
    EXPECT_EQ(call.sources[4], piece->GetInnerEntity(0));
    // The piece's own entities: after the free line.
    EXPECT_EQ(call.first, 1);
    EXPECT_EQ(call.k, 0);
    EXPECT_EQ(call.bounds, (std::vector<int>{5}));

    View().OnEditUndo();
    EXPECT_EQ(UndoCount(), stepsBefore);
    ASSERT_EQ(Entities().size(), 2u);
    EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
    EXPECT_EQ(RecordBesideSlot(free), freeBytes);
}

TEST_F(StretchToolsTest, AWindowOverTheFarEndOfADartEdgeLeavesTheDartWhereItIs)
{
    // The rectangle piece (0, 0)-(100, 80) whose bottom edge holds a dart: the edge chain
    // (0,0)-(40,0), legs (40,0)-(50,30)-(60,0), (60,0)-(100,0), the legs tied to the dart record.
    auto* piece = new CDrawPiece;
    piece->m_pOutline = new CDrawFill;
    auto* edge = new CDrawPoly;
    edge->CDrawComposite::AddChild(new CDrawLine(0, 0, 40, 0));
    auto* legs = new CDrawPoly;
    legs->CDrawComposite::AddChild(new CDrawLine(40, 0, 50, 30));
    legs->CDrawComposite::AddChild(new CDrawLine(50, 30, 60, 0));
    legs->m_dwType |= DOT_CHAINMEMBER;
    edge->CDrawComposite::AddChild(legs);
    edge->CDrawComposite::AddChild(new CDrawLine(60, 0, 100, 0));
    piece->m_pOutline->CDrawComposite::AddChild(edge);
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 80));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 80, 0, 80));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 80, 0, 0));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    auto* dart = new CDrawDart;
    piece->AddFeatureRecord(dart, 0);
    piece->AddEntityRelation(edge, dart, PRT_DART_EDGE);
    piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    piece->MarkMembers();
    ASSERT_TRUE(Doc().AddObject(piece));
    const auto pieceBytes = RecordBesideSlot(piece);
    const int stepsBefore = UndoCount();

    // The window (90, -10)-(110, 90) catches the right edge whole and the far end of the bottom
    // edge; the displacement is (20, 0).
    Catch(90, -10, 110, 90, 100, 40);
    ASSERT_EQ(Step(), 3);
    Click(120, 40);
    ExpectRestarted();
    EXPECT_EQ(UndoCount(), stepsBefore + 1);

    CDrawPiece* stretched = PieceAt(0);
    ASSERT_NE(stretched, nullptr);
    ASSERT_NE(stretched, piece);
    auto* edge2 = dynamic_cast<CDrawPoly*>(stretched->GetOutlineElement(0));
    ASSERT_NE(edge2, nullptr);
    ASSERT_EQ(edge2->GetChildCount(), 3);
    // Only the last member's far end moved; the first member and the dart stay.
    EXPECT_EQ(SegmentOf(edge2->GetChild(0)), (Segment{0, 0, 40, 0}));
    CDrawObj* legs2 = edge2->GetChild(1);
    ASSERT_EQ(legs2->GetPointCount(), 3);
    ExpectPoint(legs2, 0, 40, 0);
    ExpectPoint(legs2, 1, 50, 30);
    ExpectPoint(legs2, 2, 60, 0);
    EXPECT_EQ(SegmentOf(edge2->GetChild(2)), (Segment{60, 0, 120, 0}));
    EXPECT_EQ(SegmentOf(stretched->GetOutlineElement(1)), (Segment{120, 0, 120, 80}));
    EXPECT_EQ(SegmentOf(stretched->GetOutlineElement(2)), (Segment{120, 80, 0, 80}));
    // The dart is still tied to the stretched edge and to its legs there.
    CDrawObj* dart2 = stretched->GetFeatureRecord(0);
    ASSERT_NE(dart2, nullptr);
    EXPECT_EQ(stretched->GetDartSidePartner(dart2), legs2);
    EXPECT_EQ(stretched->GetDartEdgePartner(dart2), edge2);

    View().OnEditUndo();
    EXPECT_EQ(UndoCount(), stepsBefore);
    ASSERT_EQ(Entities().size(), 1u);
    EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
}

TEST_F(StretchToolsTest, TwoPiecesAreEachRebuiltAndAnnouncedWithTheirOwnRange)
{
    CDrawPiece* lower = MakePiece(0, 0, 100, 60);
    CDrawPiece* upper = MakePiece(0, 100, 100, 60);
    Doc().AddObject(lower);
    Doc().AddObject(upper);
    Catch(80, -10, 120, 170, 100, 80);
    EXPECT_EQ(View().StretchPieceList, (std::vector<CDrawPiece*>{lower, upper}));
    EXPECT_EQ(View().StretchPieceBounds, (std::vector<int>{3, 6}));
    Click(120, 80);
    ExpectRestarted();
    ASSERT_EQ(m_syncs.size(), 2u);
    EXPECT_EQ(m_syncs[0].piece, lower);
    EXPECT_EQ(m_syncs[0].first, 0);
    EXPECT_EQ(m_syncs[0].k, 0);
    EXPECT_EQ(m_syncs[1].piece, upper);
    EXPECT_EQ(m_syncs[1].first, 3);
    EXPECT_EQ(m_syncs[1].k, 1);
    EXPECT_EQ(m_syncs[1].bounds, (std::vector<int>{3, 6}));
    EXPECT_EQ(SegmentOf(PieceAt(0)->GetOutlineElement(1)), (Segment{120, 0, 120, 60}));
    EXPECT_EQ(SegmentOf(PieceAt(1)->GetOutlineElement(1)), (Segment{120, 100, 120, 160}));
    EXPECT_EQ(SegmentOf(PieceAt(1)->GetOutlineElement(3)), (Segment{0, 160, 0, 100}));
}

TEST_F(StretchToolsTest, AHiddenMemberOfAPieceStaysHidden)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    auto* hidden = new CDrawLine(50, 30, 90, 30);
    hidden->m_dwState |= DOS_HIDDEN;
    piece->AddInnerEntity(hidden, 0);
    Doc().AddObject(piece);
    Catch(80, -10, 120, 70, 100, 30);
    Click(110, 30);
    CDrawObj* inner = PieceAt(0)->GetInnerEntity(0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(SegmentOf(inner), (Segment{50, 30, 100, 30}));
    EXPECT_TRUE(inner->m_dwState & DOS_HIDDEN);
    EXPECT_FALSE(PieceAt(0)->GetOutlineElement(1)->m_dwState & DOS_HIDDEN);
}

TEST_F(StretchToolsTest, APleatedPieceIsLeftAloneWhileTheFreeLinesStretch)
{
    CDrawPiece* piece = MakePiece(0, 0, 40, 30);
    // A pleat's relation to the outline is enough to keep the piece out.
    auto* pleat = new CDrawPoint(20, 15);
    piece->AddFeatureRecord(pleat, 0);
    ASSERT_GE(piece->AddEntityRelation(pleat, piece->GetOutlineElement(0), PRT_PLEAT_SIDE1), 0);
    Doc().AddObject(piece);
    CDrawLine* line = AddLine(10, 40, 30, 40);
    const auto pieceBytes = CToolHarness::Bytes(piece);
    const int stepsBefore = UndoCount();

    // The window holds the whole piece and the whole line.
    Catch(-10, -10, 50, 50, 0, 0);
    EXPECT_TRUE(View().StretchPieceList.empty());
    EXPECT_EQ(Doc().GetSelectionCount(), 1);
    Click(5, -5);
    ExpectRestarted();
    EXPECT_EQ(UndoCount(), stepsBefore + 1);
    EXPECT_EQ(Doc().GetObjectAt(0), piece);
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBytes);
    EXPECT_NE(Doc().GetObjectAt(1), line);
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(1)), (Segment{15, 35, 35, 35}));
    EXPECT_TRUE(m_syncs.empty());
}

// ---- Ends of the tool ----

TEST_F(StretchToolsTest, ASmallWindowAnEmptyOneOrABaseOutsideEndsTheToolWithoutChange)
{
    struct Case {
        const char* name;
        float x0, y0, x1, y1; // the window, typed
        float bx, by;         // the base point, typed (NAN: the window alone)
        bool ends;
    };
    const Case cases[] = {
        {"0.5 wide", 20, -10, 20.5f, 10, NAN, NAN, true},
        {"0.5 high", 20, -10, 70, -9.5f, NAN, NAN, true},
        {"1.0 wide", 20, -10, 21, 10, NAN, NAN, true},
        {"catching nothing", 100, 100, 140, 140, NAN, NAN, true},
        {"base 0.2 outside", 30, -10, 70, 10, 70.2f, 0, true},
        {"base 0.2 below", 30, -10, 70, 10, 50, -10.2f, true},
        {"base 0.05 outside", 30, -10, 70, 10, 70.05f, 0, false},
        {"base on the corner", 30, -10, 70, 10, 30, -10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDrawLine* line = AddLine(0, 0, 50, 0);
        const auto bytes = CToolHarness::Bytes(line);
        const int stepsBefore = UndoCount();
        Start(kStretch);
        TypePoint(c.x0, c.y0);
        TypePoint(c.x1, c.y1);
        if (!std::isnan(c.bx))
            TypePoint(c.bx, c.by);
        if (c.ends) {
            ExpectEnded();
        } else {
            EXPECT_EQ(View().CurrentCommand, kStretch);
            EXPECT_EQ(Step(), 3);
        }
        EXPECT_EQ(Doc().GetObjectAt(0), line);
        EXPECT_EQ(CToolHarness::Bytes(line), bytes);
        EXPECT_EQ(UndoCount(), stepsBefore);
    }
}

TEST_F(StretchToolsTest, ARightClickEndsTheToolAtTheFirstCornerAndStartsItAgainLater)
{
    for (int at = 0; at <= 3; ++at) {
        SCOPED_TRACE(at);
        TearDown();
        SetUp();
        CDrawLine* line = AddLine(0, 0, 50, 0);
        Doc().AddObject(MakePiece(0, 20, 50, 30));
        const auto bytes = CToolHarness::Bytes(line);
        const int stepsBefore = UndoCount();
        Start(kStretch);
        const FloatPoint clicks[3] = {{30, -10}, {70, 60}, {50, 0}};
        for (int i = 0; i < at; ++i)
            Click(clicks[i].x, clicks[i].y);
        if (at == 3)
            Move(60, 10);
        ASSERT_EQ(Step(), at);
        MoveAndRightClick(-100, -100);
        if (at == 0)
            ExpectEnded();
        else
            ExpectRestarted();
        EXPECT_TRUE(View().StretchPieceList.empty());
        EXPECT_EQ(Doc().GetObjectAt(0), line);
        EXPECT_EQ(CToolHarness::Bytes(line), bytes);
        EXPECT_EQ(UndoCount(), stepsBefore);
        EXPECT_TRUE(m_syncs.empty());
    }
}

// ---- The previews ----

TEST_F(StretchToolsTest, TheWindowFollowsThePointerAndTheCopiesFollowTheTravelFromTheBase)
{
    AddLine(0, 0, 50, 0);
    AddLine(40, -5, 60, 5);
    Start(kStretch);
    Click(30, -10);
    Move(55, 25);
    auto* band = dynamic_cast<CDrawRect*>(Doc().TopPicked(kStretch));
    ASSERT_NE(band, nullptr);
    ExpectPoint(band, 0, 30, -10);
    ExpectPoint(band, 1, 55, 25);
    // The rubber window is drawn grey and dashed: some pixels of its left edge grey, some not.
    {
        const QImage picture = Grab();
        int grey = 0, other = 0;
        for (int y = -5; y <= 20; ++y) {
            const CPoint c = m_h->Client(30, static_cast<float>(y));
            ((picture.pixel(c.x, c.y) & 0xFFFFFF) == 0x7F7F7F ? grey : other)++;
        }
        EXPECT_GT(grey, 0);
        EXPECT_GT(other, 0);
    }
    Click(70, 10);
    Click(50, 0);
    // However the pointer went, the copies are the selection stretched by its last travel.
    for (FloatPoint p : {FloatPoint{80, 40}, FloatPoint{20, -30}, FloatPoint{61, 7}, FloatPoint{60, 5}})
        Move(p.x, p.y);
    ASSERT_EQ(Doc().GetPickedCount(), 3);
    auto* work = dynamic_cast<CDrawComposite*>(Doc().GetPickedAt(0));
    auto* window = dynamic_cast<CDrawRect*>(Doc().GetPickedAt(1));
    auto* line = dynamic_cast<CDrawLine*>(Doc().GetPickedAt(2));
    ASSERT_TRUE(work && window && line);
    ASSERT_EQ(work->GetChildCount(), 2);
    EXPECT_EQ(SegmentOf(work->GetChild(0)), (Segment{0, 0, 60, 5}));
    EXPECT_EQ(SegmentOf(work->GetChild(1)), (Segment{50, 0, 70, 10}));
    ExpectPoint(window, 0, 40, -5);
    ExpectPoint(window, 1, 80, 15);
    EXPECT_EQ(SegmentOf(line), (Segment{50, 0, 60, 5}));
    // The document's lines are as they were until the target.
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(0)), (Segment{0, 0, 50, 0}));
    Click(60, 5);
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(0)), (Segment{0, 0, 60, 5}));
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(1)), (Segment{50, 0, 70, 10}));
}

TEST_F(StretchToolsTest, AfterAnyMovesTheScreenShowsWhatOneMoveToTheLastPointShows)
{
    // Lines with an end in the window, wholly in it and outside it, and a piece's outline.
    auto picture = [this](const std::vector<FloatPoint>& moves) {
        TearDown();
        SetUp();
        AddLine(0, 0, 50, 0);
        AddLine(40, -5, 60, 5);
        AddLine(-50, 20, -10, 20);
        Doc().AddObject(MakePiece(40, 20, 40, 40));
        Catch(30, -10, 70, 45, 50, 0);
        // Two lines, the piece's bottom and left edges.
        EXPECT_EQ(Doc().GetSelectionCount(), 4);
        // The picture drawn afresh once; the previews draw on it from here.
        const QImage fresh = Grab();
        for (FloatPoint p : moves)
            Move(p.x, p.y);
        const QImage shown = Grab();
        EXPECT_NE(shown, fresh);
        // Screenshot of the stretch under way, when asked.
        if (moves.size() == 1) {
            EXPECT_TRUE(m_h->WritePictureIfAsked("STRETCH_PICTURE", shown));
        }
        return shown;
    };
    const QImage wandered = picture({{80, 40}, {20, -30}, {61, 7}, {-40, 60}, {65, 12}});
    const QImage direct = picture({{65, 12}});
    EXPECT_TRUE(wandered == direct);
}

// ---- The pieces of the tool belong to its view ----

TEST_F(StretchToolsTest, AStretchInAnotherViewLeavesThePiecesOfThisOneAlone)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    Catch(80, -10, 120, 70, 100, 30);
    ASSERT_EQ(Step(), 3);

    // Another window catches a piece of its own document meanwhile (the program has one main
    // window: the last one made, whose piece bar then hears of the stretch).
    CToolHarness other;
    other.Frame().m_wndPieceBar = new CPieceBar(&other.Frame());
    other.Frame().m_wndPieceBar->hide();
    other.Doc().AddObject(MakePiece(-100, -100, 50, 50));
    other.View().OnCmdMsg(kStretch, nullptr);
    toolharness::Click(other, -110, -110);
    toolharness::Click(other, -40, -40);
    EXPECT_EQ(other.Doc().GetStep(kStretch), 2);
    EXPECT_EQ(other.View().StretchPieceList.size(), 1u);

    EXPECT_EQ(View().StretchPieceList, (std::vector<CDrawPiece*>{piece}));
    Click(110, 30);
    ExpectRestarted();
    ASSERT_NE(PieceAt(0), nullptr);
    EXPECT_NE(PieceAt(0), piece);
    EXPECT_EQ(SegmentOf(PieceAt(0)->GetOutlineElement(1)), (Segment{110, 0, 110, 60}));
    // The other window's stretch goes on with its own piece.
    EXPECT_EQ(other.View().StretchPieceList.size(), 1u);
    toolharness::RightClick(other, 0, 0);
    ASSERT_EQ(m_syncs.size(), 1u);
    EXPECT_EQ(m_syncs[0].piece, piece);
}

// ---- The command in the program ----

TEST(StretchToolsProgramTest, TheCommandRunsFromTheEditMenuAndItsToolbarButton)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("编辑(&E)"), {kStretch});
}

} // namespace stretchtoolstest
