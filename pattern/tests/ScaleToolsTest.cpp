// The scale tool (放缩) played through the pattern view: the factor by the pointer (300 model
// units make 1, taken with the move after, frozen below 0.02) and by a typed ratio, the copies
// replacing the chosen entities or added beside them in copy mode, one undo step that puts the
// records back byte for byte, the entities it never takes (members of pattern pieces, the
// temporary markers of other tools), the ratios it refuses, its prompts, and its command: never
// offered by the menu or the toolbar, started by its handler.
#include "TextCodec.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "bars/ColumnToolBar.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"
#include "view/NewPieceNames.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace toolharness;

namespace scaletoolstest {

constexpr unsigned kScale = CDesignView::kScaleCommand;

using Bytes = std::vector<uint8_t>;

class ScaleToolsTest : public CToolTest {
protected:
    bool Holds(const CDrawObj* e)
    {
        for (CDrawObj* o : Entities())
            if (o == e)
                return true;
        return false;
    }
    // The working block of copies on the pick stack from step 1 on.
    CDrawBlock* Working()
    {
        for (int i = 0; i < Doc().GetPickedCount(); ++i)
            if (auto* block = dynamic_cast<CDrawBlock*>(Doc().GetPickedAt(i)))
                return block;
        return nullptr;
    }
    // The factor kept in the index array.
    float Factor()
    {
        const int* entries = Doc().GetIndexArray();
        return entries && Doc().GetIndexCount() >= 1 ? FloatOfMessageBits(static_cast<uint32_t>(entries[0])) : -1.0f;
    }
    // Starts the tool, chooses the entities under the points, ends the choice, clicks the base
    // point: the tool waits for the factor at step 2.
    void ChooseAndBase(const std::vector<std::pair<float, float>>& at, float bx, float by)
    {
        Start(kScale);
        for (const auto& [x, y] : at)
            Click(x, y);
        RightClick(-190, 140);
        ASSERT_EQ(Step(), 1);
        Click(bx, by);
        ASSERT_EQ(Step(), 2);
        m_h->TakeMessages();
    }
};

TEST(ScaleToolsPromptTest, EveryStepShowsItsPrompt)
{
    struct Case {
        int step;
        const char* text;
        int valueMode;
    };
    // Step 2 has no prompt of its own: the bar keeps the value field of step 1 for the ratio.
    const Case cases[] = {
        {0, "放缩     选择参与操作的对象；右键结束选择", 0},
        {1, "放缩     选择基准点     输入放缩比例", 1},
        {2, "放缩", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        int mode = -2;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(kScale), c.step, mode), c.text);
        EXPECT_EQ(mode, c.valueMode);
    }
    EXPECT_EQ(CommandName(kScale), "放缩");
}

// The pointer's factor: the base line 600 long (from (0, 0) to (600, 0)) gives 2 at the next
// move, shown as "2.00"; the click, whose move keeps the base line 600 long, keeps 2. The line
// (10, 20)–(40, 20) becomes (20, 40)–(80, 40) in its slot; the other line stays. One undo step
// puts the record back byte for byte.
TEST_F(ScaleToolsTest, ScaleByDragReplacesTheChosenLineAsOneUndoStep)
{
    CDrawLine* line = AddLine(10, 20, 40, 20);
    CDrawLine* other = AddLine(-100, -50, -60, -50);
    const Bytes lineBytes = RecordBesideSlot(line), otherBytes = CToolHarness::Bytes(other);
    const int stepsBefore = UndoCount();

    Command(kScale);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kScale, 0)}));
    EXPECT_EQ(View().CurrentCommand, kScale);
    EXPECT_EQ(View().ToolCursor, 1);
    EXPECT_EQ(View().MouseMode, CDrawView::MouseBoxSelect);
    Click(25, 20);
    EXPECT_TRUE(line->m_dwState & DOS_SELECTED);
    RightClick(-190, 140);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kScale, 1)}));
    EXPECT_EQ(m_h->PromptText(), "放缩     选择基准点     输入放缩比例");
    ASSERT_NE(Working(), nullptr);
    EXPECT_EQ(Working()->GetChildCount(), 1);
    ASSERT_EQ(Doc().GetSelectionCount(), 1);
    EXPECT_EQ(Doc().GetSelectedAt(0), line);
    EXPECT_FALSE(line->m_dwState & DOS_SELECTED);

    Click(0, 0);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kScale, 2)}));
    EXPECT_EQ(m_h->PromptText(), "放缩");
    EXPECT_EQ(Factor(), 1.0f);
    // The first move only starts the base line.
    Move(600, 0);
    EXPECT_EQ(ShownValues(), std::vector<float>{});
    EXPECT_EQ(Factor(), 1.0f);
    Move(0, 600);
    EXPECT_EQ(ShownValues(), std::vector<float>{2.0f});
    EXPECT_EQ(Factor(), 2.0f);
    EXPECT_EQ(m_h->Frame().m_wndCommandBar->m_wndInput->text().toStdString(), "2.00");
    // The document's line stays where it is while the pointer moves.
    EXPECT_EQ(SegmentOf(line), (Segment{10, 20, 40, 20}));

    Click(0, 600);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kScale);
    EXPECT_EQ(UndoCount(), stepsBefore + 1);
    ASSERT_EQ(Doc().GetObjectCount(), 2);
    CDrawObj* scaled = Doc().GetObjectAt(0);
    ASSERT_NE(scaled, line);
    EXPECT_EQ(SegmentOf(scaled), (Segment{20, 40, 80, 40}));
    EXPECT_EQ(scaled->m_dwState & (DOS_SELECTED | DOS_PICKED | DOS_HIDDEN), 0u);
    EXPECT_EQ(Doc().GetObjectAt(1), other);
    EXPECT_EQ(CToolHarness::Bytes(other), otherBytes);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Doc().GetSelectionCount(), 0);

    View().OnEditUndo();
    EXPECT_EQ(UndoCount(), stepsBefore);
    ASSERT_TRUE(Holds(line));
    EXPECT_FALSE(Holds(scaled));
    EXPECT_EQ(RecordBesideSlot(line), lineBytes);
    EXPECT_EQ(CToolHarness::Bytes(other), otherBytes);
}

// A move that would give a factor below 0.02 (a base line shorter than 6) leaves the factor as it
// was; a click without a move keeps the factor reached, 100 / 300.
TEST_F(ScaleToolsTest, ThePointerFactorFreezesBelowTwoHundredths)
{
    CDrawLine* line = AddLine(30, 0, 60, 0);
    ChooseAndBase({{45, 0}}, 0, 0);
    Move(100, 0);
    Move(3, 0);
    Move(2, 0);
    Move(0, 1);
    EXPECT_EQ(ShownValues(), std::vector<float>{100.0f / 300.0f});
    EXPECT_FLOAT_EQ(Factor(), 100.0f / 300.0f);
    ClickWithoutMove(0, 1);
    EXPECT_EQ(Step(), 0);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    EXPECT_FALSE(Holds(line));
    const Segment s = SegmentOf(Doc().GetObjectAt(0));
    EXPECT_NEAR(s.x0, 10.0f, 1e-4);
    EXPECT_NEAR(s.x1, 20.0f, 1e-4);
    EXPECT_EQ(s.y0, 0.0f);
    EXPECT_EQ(s.y1, 0.0f);
}

// A typed ratio is the whole factor, whatever the pointer reached: 0.5 halves the line about the
// base point (10, 10); in centimetres the ratio typed 0.5 arrives as 5 mm and is taken back to 0.5.
TEST_F(ScaleToolsTest, ATypedRatioIsTheWholeFactor)
{
    struct Case {
        int unit;
        float y; // the line runs from (10, y) to (50, y + 20); the base point is its start
    };
    for (const Case& c : {Case{0, 10}, Case{1, -50}}) {
        SCOPED_TRACE(c.unit);
        Doc().m_nUnit = c.unit;
        CDrawLine* line = AddLine(10, c.y, 50, c.y + 20);
        const int slot = line->m_nIndex;
        const int stepsBefore = UndoCount();
        ChooseAndBase({{30, c.y + 10}}, 10, c.y);
        Move(100, c.y);
        Move(100, c.y);
        EXPECT_FLOAT_EQ(Factor(), 0.3f);
        EXPECT_EQ(TypeValue(0.5f), -1);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(UndoCount(), stepsBefore + 1);
        EXPECT_FALSE(Holds(line));
        const Segment s = SegmentOf(Doc().GetObjectAt(slot));
        EXPECT_NEAR(s.x0, 10.0f, 1e-4);
        EXPECT_NEAR(s.y0, c.y, 1e-4);
        EXPECT_NEAR(s.x1, 30.0f, 1e-4);
        EXPECT_NEAR(s.y1, c.y + 10, 1e-4);
    }
}

// A ratio not greater than 0 would collapse or mirror the entities, one that is not a number
// would lose them: each is refused, nothing changes and the tool waits at step 2 with its copies;
// a ratio typed next still applies.
TEST_F(ScaleToolsTest, ATypedRatioNotAbove0OrNotANumberIsRefused)
{
    CDrawLine* line = AddLine(10, 10, 50, 30);
    const Bytes before = CToolHarness::Bytes(line);
    const int stepsBefore = UndoCount();
    ChooseAndBase({{30, 20}}, 10, 10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float ratio : {0.0f, -1.0f, -0.5f}) {
        SCOPED_TRACE(ratio);
        TypeValue(ratio);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(UndoCount(), stepsBefore);
        EXPECT_EQ(Doc().GetPickedCount(), 2);
        EXPECT_EQ(Doc().GetObjectAt(0), line);
    }
    // What the command bar never sends, the step function refuses all the same.
    for (float ratio : {nan, inf, -inf}) {
        View().ToolScale(TOOL_TYPEDREL, ratio, 0.0f);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(UndoCount(), stepsBefore);
    }
    EXPECT_EQ(CToolHarness::Bytes(line), before);
    EXPECT_EQ(TypeValue(2.0f), -1);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(0)), (Segment{10, 10, 90, 50}));
}

// A typed point at step 2 is refused: the step reads a number.
TEST_F(ScaleToolsTest, ATypedPointAtTheRatioStepIsRefused)
{
    AddLine(10, 10, 50, 30);
    ChooseAndBase({{30, 20}}, 10, 10);
    EXPECT_EQ(TypeOffset(5, 5), 0);
    EXPECT_EQ(Step(), 2);
}

// In copy mode the chosen line stays and the scaled copy is added; one undo step removes only the
// copy.
TEST_F(ScaleToolsTest, CopyModeAddsTheScaledCopies)
{
    CDrawLine* line = AddLine(10, 20, 40, 20);
    CDrawPiece* piece = MakePiece(-100, -100, 50, 40);
    piece->m_strName = Utf8ToGb("前片");
    Doc().AddObject(piece);
    const Bytes before = CToolHarness::Bytes(line), pieceBefore = CToolHarness::Bytes(piece);
    const int stepsBefore = UndoCount();
    const int pieceNumber = g_nNewPieceNumber;
    View().CopyMode = 1;
    Start(kScale);
    Click(25, 20);
    piece->m_dwState |= DOS_SELECTED;
    RightClick(-190, 140);
    ASSERT_EQ(Step(), 1);
    Click(0, 0);
    // Copy mode keeps no selection list: nothing is replaced.
    EXPECT_EQ(Doc().GetSelectionCount(), 0);
    TypeValue(2.0f);
    EXPECT_EQ(UndoCount(), stepsBefore + 1);
    ASSERT_EQ(Doc().GetObjectCount(), 4);
    EXPECT_EQ(Doc().GetObjectAt(0), line);
    EXPECT_EQ(Doc().GetObjectAt(1), piece);
    EXPECT_EQ(CToolHarness::Bytes(line), before);
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBefore);
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(2)), (Segment{20, 40, 80, 40}));
    // The piece's copy keeps its name: the scale tool names no pieces.
    auto* copy = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(3));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GbToUtf8(copy->m_strName), "前片");
    EXPECT_EQ(g_nNewPieceNumber, pieceNumber);
    EXPECT_EQ(SegmentOf(copy->GetOutlineElement(0)), (Segment{-200, -200, -100, -200}));

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Entities(), (std::vector<CDrawObj*>{line, piece}));
    EXPECT_EQ(CToolHarness::Bytes(line), before);
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBefore);
}

// Chosen together: a member of a pattern piece, a marker line (bit 0 of its run-time word) and a
// marker point (dot shape 3) of another tool, and a plain line. Only the plain line is scaled; the
// others are left as they were, unselected. A whole piece chosen is scaled.
TEST_F(ScaleToolsTest, PieceMembersAndTemporaryMarkersAreNeverScaled)
{
    CDrawPiece* piece = MakePiece(-100, -100, 50, 40);
    Doc().AddObject(piece);
    auto* marker = new CDrawLine(60, 60, 90, 60);
    marker->m_nAux = 1;
    Doc().AddObject(marker);
    auto* dot = new CDrawPoint(70, 80);
    dot->m_nDotShape = 3;
    Doc().AddObject(dot);
    CDrawLine* line = AddLine(10, 20, 40, 20);

    Start(kScale);
    piece->GetOutlineElement(0)->m_dwState |= DOS_SELECTED;
    marker->m_dwState |= DOS_SELECTED;
    dot->m_dwState |= DOS_SELECTED;
    line->m_dwState |= DOS_SELECTED;
    const Bytes pieceBytes = CToolHarness::Bytes(piece);
    RightClick(-190, 140);
    ASSERT_EQ(Step(), 1);
    ASSERT_NE(Working(), nullptr);
    ASSERT_EQ(Working()->GetChildCount(), 1);
    EXPECT_EQ(SegmentOf(Working()->GetChild(0)), (Segment{10, 20, 40, 20}));
    EXPECT_FALSE(marker->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(dot->m_dwState & DOS_SELECTED);
    Click(0, 0);
    TypeValue(2.0f);
    EXPECT_EQ(Step(), 0);
    ASSERT_EQ(Doc().GetObjectCount(), 4);
    EXPECT_EQ(Doc().GetObjectAt(0), piece);
    EXPECT_EQ(Doc().GetObjectAt(1), marker);
    EXPECT_EQ(Doc().GetObjectAt(2), dot);
    EXPECT_EQ(SegmentOf(marker), (Segment{60, 60, 90, 60}));
    EXPECT_EQ(dot->GetPointX(0), 70.0f);
    EXPECT_EQ(dot->GetPointY(0), 80.0f);
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(3)), (Segment{20, 40, 80, 40}));
    piece->GetOutlineElement(0)->m_dwState |= DOS_SELECTED;
    EXPECT_EQ(CToolHarness::Bytes(piece), pieceBytes);
    piece->GetOutlineElement(0)->m_dwState &= ~DOS_SELECTED;

    // The whole piece: its outline doubles about (0, 0).
    Start(kScale);
    piece->m_dwState |= DOS_SELECTED;
    RightClick(-190, 140);
    ASSERT_EQ(Step(), 1);
    Click(0, 0);
    TypeValue(2.0f);
    auto* scaled = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(0));
    ASSERT_NE(scaled, nullptr);
    ASSERT_NE(scaled, piece);
    EXPECT_EQ(SegmentOf(scaled->GetOutlineElement(0)), (Segment{-200, -200, -100, -200}));
    EXPECT_EQ(SegmentOf(scaled->GetOutlineElement(1)), (Segment{-100, -200, -100, -120}));
}

// Nothing chosen: the right click of step 0 ends the tool. A right click at the base point or at
// the factor starts again with nothing changed.
TEST_F(ScaleToolsTest, RightClicksCancel)
{
    CDrawLine* line = AddLine(10, 20, 40, 20);
    const Bytes before = CToolHarness::Bytes(line);
    Start(kScale);
    RightClick(-190, 140);
    EXPECT_EQ(View().CurrentCommand, 0u);

    ChooseAndBase({{25, 20}}, 0, 0);
    Move(300, 0);
    Move(600, 0);
    EXPECT_EQ(Factor(), 1.0f);
    RightClick(600, 0);
    EXPECT_EQ(View().CurrentCommand, kScale);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Entities(), std::vector<CDrawObj*>{line});
    EXPECT_EQ(CToolHarness::Bytes(line), before);
    EXPECT_EQ(UndoCount(), 1);
}

// Whether the pixel of the model point, or one beside it, differs between two pictures.
bool ChangedNear(CToolHarness& h, const QImage& a, const QImage& b, double x, double y)
{
    const CPoint c = h.Client(static_cast<float>(x), static_cast<float>(y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((a.pixel(c.x + dx, c.y + dy) & 0xFFFFFF) != (b.pixel(c.x + dx, c.y + dy) & 0xFFFFFF))
                return true;
    return false;
}

// The preview on the screen: the square (−100, −80)–(−60, −40) about the base point (−150, −100),
// the base line made 450 long by the first move, shows at 1.5 at the next, (−75, −70)–(−15, −10),
// with the base line to the pointer, while the square itself stays. With SCALE_TOOL_PICTURE
// naming a file, the picture and the command bar are written there.
TEST_F(ScaleToolsTest, ThePreviewDrawsTheScaledOutline)
{
    AddLine(-100, -80, -60, -80);
    AddLine(-60, -80, -60, -40);
    AddLine(-60, -40, -100, -40);
    AddLine(-100, -40, -100, -80);
    Start(kScale);
    m_h->Play({{Do::Move, -110, -90}, {Do::Press, -110, -90}, {Do::Drag, -50, -30}, {Do::Release, -50, -30}});
    RightClick(-190, 140);
    ASSERT_EQ(Step(), 1);
    ASSERT_EQ(Working()->GetChildCount(), 4);
    Click(-150, -100);
    Move(300, -100);
    const QImage before = Grab();
    Move(50, 100);
    const QImage during = Grab();
    EXPECT_EQ(Factor(), 1.5f);
    EXPECT_TRUE(ChangedNear(*m_h, before, during, -45, -70)); // the scaled square's edges
    EXPECT_TRUE(ChangedNear(*m_h, before, during, -15, -40));
    EXPECT_TRUE(ChangedNear(*m_h, before, during, -45, -10));
    EXPECT_TRUE(ChangedNear(*m_h, before, during, 0, 50)); // the base line to the pointer
    EXPECT_EQ(SegmentOf(Doc().GetObjectAt(0)), (Segment{-100, -80, -60, -80}));
    EXPECT_TRUE(m_h->WritePictureIfAsked("SCALE_TOOL_PICTURE", during));
}

// 放缩 is never offered by the program's 编辑 menu or its drawing toolbar button; its handler, as
// the block menu will call it, starts the tool with its row's functions, box selection on.
TEST(ScaleToolsProgramTest, TheMenuItemStaysDisabledAndTheHandlerStartsTheTool)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    CDesignView* view = program.View();
    QAction* item = LiveMenuItem(frame, {"编辑(&E)", "放缩"});
    ASSERT_NE(item, nullptr);
    QToolBar* bar = frame->GetToolBar(ID_VIEW_DRAWING_TOOLBAR);
    ASSERT_NE(bar, nullptr);
    QToolButton* button = nullptr;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->defaultAction() == item)
            button = b;
    ASSERT_NE(button, nullptr);
    frame->UpdateCommandUI();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());

    view->OnCmdMsg(kScale, nullptr);
    shelltest::ProcessEvents();
    const CDesignView::ToolRow* row = view->FindToolRow(kScale);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->step, &CDesignView::ToolScale);
    EXPECT_EQ(view->CurrentCommand, kScale);
    EXPECT_EQ(view->ToolClickHandler, &CDesignView::ToolScale);
    EXPECT_EQ(view->ToolMoveHandler, &CDesignView::PreviewScale);
    EXPECT_EQ(view->ToolCursor, 1);
    EXPECT_EQ(view->MouseMode, CDrawView::MouseBoxSelect);
    EXPECT_EQ(frame->m_wndCommandBar->m_wndPrompt->text().toStdString(), "放缩     选择参与操作的对象；右键结束选择");
    frame->UpdateCommandUI();
    EXPECT_FALSE(item->isEnabled());
    view->EndTool();
}

} // namespace scaletoolstest
