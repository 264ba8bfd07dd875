// The block tools played through the pattern view: 定义块 from a box and its undo, blocks nested
// only by a box, 解除块的定义 of a free block and of a block inside a piece, the block menu (351)
// over free blocks and blocks inside pieces, the piece-block tools that move, turn and scale a
// block inside a piece (pointer, typed values, copy mode, right click, another command mid-way),
// and the two drawing commands from the program's menu.
#include "Dialog.h"
#include "PopupMenu.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "bars/CommandBar.h"
#include "curves/DrawCurve.h"
#include "dialogs/BlockInsertDlg.h"
#include "dialogs/BlockSaveDlg.h"
#include "document/CmdUI.h"
#include "factory/EntityFactory.h"
#include "lines/BlockLibrary.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <QAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace toolharness;

namespace blocktoolstest {

constexpr unsigned kDefine = 32796;
constexpr unsigned kUndefine = 32797;
constexpr unsigned kMoveTool = 32820;
constexpr unsigned kRotateTool = 32821;
constexpr unsigned kScaleTool = 32838;
constexpr unsigned kStraightLine = 32776;
constexpr unsigned kPieceMove = 33141;
constexpr unsigned kPieceRotate = 33148;
constexpr unsigned kPieceScale = 33162;

using Bytes = std::vector<uint8_t>;

// A block of straight lines given as (x0, y0, x1, y1), its base point at the first line's start.
CDrawBlock* MakeLineBlock(const std::vector<Segment>& lines)
{
    auto* block = new CDrawBlock;
    for (const Segment& s : lines)
        block->AddChild(new CDrawLine(s.x0, s.y0, s.x1, s.y1));
    if (!lines.empty())
        block->SetBasePoint(lines[0].x0, lines[0].y0);
    return block;
}

// A curve through the points.
CDrawCurve* MakeCurve(const std::vector<FloatPoint>& points)
{
    auto* curve = new CDrawCurve;
    for (const FloatPoint& p : points)
        curve->AppendNode(p.x, p.y, 1.0f, true);
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    return curve;
}

class BlockToolsTest : public CToolTest {
protected:
    // The piece (-150, -100) to (150, 100) holding a block of the line (20, -30)-(80, -30) as an
    // inner entity; added to the document.
    CDrawPiece* AddPieceWithBlock()
    {
        CDrawPiece* piece = MakePiece(-150, -100, 300, 200);
        piece->AddInnerEntity(MakeLineBlock({{20, -30, 80, -30}}), PER_PLAIN);
        EXPECT_TRUE(Doc().AddObject(piece));
        return piece;
    }
    CDrawPiece* OnlyPiece()
    {
        CDrawPiece* found = nullptr;
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e)) {
                EXPECT_EQ(found, nullptr);
                found = p;
            }
        return found;
    }
    // The blocks among the inner entities of a piece.
    static std::vector<CDrawBlock*> BlocksOf(CDrawPiece* piece)
    {
        std::vector<CDrawBlock*> out;
        if (piece && piece->m_pInner)
            for (int i = 0; i < piece->m_pInner->GetChildCount(); ++i)
                if (auto* b = dynamic_cast<CDrawBlock*>(piece->m_pInner->GetChild(i)))
                    out.push_back(b);
        return out;
    }
    // The straight lines among the inner entities of a piece (not inside its blocks).
    static std::vector<Segment> InnerLinesOf(CDrawPiece* piece)
    {
        std::vector<Segment> out;
        if (piece && piece->m_pInner)
            for (int i = 0; i < piece->m_pInner->GetChildCount(); ++i)
                if (auto* l = dynamic_cast<CDrawLine*>(piece->m_pInner->GetChild(i)))
                    out.push_back(SegmentOf(l));
        return out;
    }
    // The line of the only block of the only piece.
    Segment PieceBlockLine()
    {
        const std::vector<CDrawBlock*> blocks = BlocksOf(OnlyPiece());
        if (blocks.size() != 1 || blocks[0]->GetChildCount() != 1) {
            ADD_FAILURE() << "the piece holds " << blocks.size() << " blocks";
            return {};
        }
        return SegmentOf(blocks[0]->GetChild(0));
    }
    // A right click with no tool at the model point, the block menu answered with the command.
    void ChooseFromBlockMenu(float x, float y, unsigned command)
    {
        CPopupMenuCapture capture(command);
        RightClick(x, y);
        CToolHarness::Flush();
        ASSERT_EQ(capture.m_shown.size(), 1u);
        const CMenu::Item* item = capture.m_shown[0].menu.FindItem(command);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->enabled);
    }
    // The line of the member block on the pick stack of a piece-block tool at step 1 (the member
    // is the piece's block, the line its child).
    Segment MemberLine()
    {
        auto* memberBlock = Doc().GetPickedCount() == 4 ? dynamic_cast<CDrawBlock*>(Doc().GetPickedAt(2)) : nullptr;
        auto* member = memberBlock && memberBlock->GetChildCount() == 1
                           ? dynamic_cast<CDrawBlock*>(memberBlock->GetChild(0))
                           : nullptr;
        if (!member || member->GetChildCount() != 1) {
            ADD_FAILURE() << "no member block on the pick stack";
            return {};
        }
        return SegmentOf(member->GetChild(0));
    }
    // Whether the view offers the command now.
    bool Offered(unsigned id)
    {
        CCmdUI ui(id);
        return View().OnCmdMsg(id, &ui) && ui.m_bEnabled;
    }
};

// A block library of one block, the line from its base point (0, 0) to (30, 40) named "new", in a
// directory of its own, and the dialogs answered while it lives: dialog 348 chooses its first
// block, dialog 346 answers saveAnswer. The templates of the dialogs shown are kept in shown.
class CLibraryOfOneBlock {
public:
    CLibraryOfOneBlock()
    {
        m_dir = (std::filesystem::temp_directory_path() / "blockmenuXXXXXX").string();
        EXPECT_NE(::mkdtemp(m_dir.data()), nullptr);
        m_oldPath = BlockLibraryPath;
        BlockLibraryPath = m_dir + "/Internalblock.blk";
        CDrawBlock* stored = MakeLineBlock({{0, 0, 30, 40}});
        stored->m_strName = "new";
        const std::vector<uint8_t> bytes = WriteBlockFile({stored});
        delete stored;
        std::ofstream out(BlockLibraryPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        m_oldHandler = CDialog::SetModalHandler([this](CDialog& dialog) -> int {
            shown.push_back(dialog.GetTemplateId());
            if (auto* insert = dynamic_cast<CBlockInsertDlg*>(&dialog)) {
                insert->m_pPane->Browser->OnLButtonUp(30, 30); // the first cell
                return IDOK;
            }
            return saveAnswer;
        });
    }
    ~CLibraryOfOneBlock()
    {
        CDialog::SetModalHandler(std::move(m_oldHandler));
        BlockLibraryPath = m_oldPath;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    CLibraryOfOneBlock(const CLibraryOfOneBlock&) = delete;
    CLibraryOfOneBlock& operator=(const CLibraryOfOneBlock&) = delete;

    std::vector<unsigned> shown;
    int saveAnswer = IDCANCEL;

private:
    std::string m_dir;
    std::string m_oldPath;
    CDialog::ModalHandler m_oldHandler;
};

void ExpectSegmentNear(const Segment& got, const Segment& want)
{
    SCOPED_TRACE(::testing::Message() << "segment " << got);
    EXPECT_NEAR(got.x0, want.x0, 1e-3f);
    EXPECT_NEAR(got.y0, want.y0, 1e-3f);
    EXPECT_NEAR(got.x1, want.x1, 1e-3f);
    EXPECT_NEAR(got.y1, want.y1, 1e-3f);
}

// ---- Prompts ----

TEST(BlockToolsPromptTest, EveryStepShowsItsPrompt)
{
    struct Case {
        unsigned id;
        int step;
        const char* text;
        int valueMode;
    };
    const Case cases[] = {
        {kDefine, 0, "定义块     选择参与操作的对象(按右键结束)", 0},
        {kDefine, 1, "定义块     选择基准点", 0},
        {kUndefine, 0, "解除块的定义     选择要解除的块", 0},
        {kPieceMove, 0, "移动     选择样片内块", 0},
        {kPieceMove, 1, "移动     移动鼠标     输入位移", 1},
        {kPieceRotate, 1, "旋转     拖动鼠标     输入旋转角度", 1},
        {kPieceScale, 0, "放缩     选择参与操作的对象", 0},
        {kPieceScale, 1, "放缩     拖动鼠标     输入放缩比例", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " step " << c.step);
        int mode = -2;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(c.id), c.step, mode), c.text);
        EXPECT_EQ(mode, c.valueMode);
    }
}

// ---- 定义块 ----

// Two lines and a curve taken by a box become one block of copies with the clicked base point,
// their selection marks cleared, in one undo step; the tool starts again. Undo brings the three
// entities back as they were.
TEST_F(BlockToolsTest, DefineFromABoxMakesOneBlockAndUndoBringsTheEntitiesBack)
{
    CDrawLine* a = AddLine(-60, 20, 0, 20);
    CDrawLine* b = AddLine(-60, -20, 0, -20);
    CDrawCurve* curve = MakeCurve({{10, -20}, {30, 0}, {50, -20}});
    ASSERT_TRUE(Doc().AddObject(curve));
    const std::vector<CDrawObj*> originals = {a, b, curve};
    std::vector<Bytes> before;
    for (CDrawObj* e : originals)
        before.push_back(RecordBesideSlot(e));
    const int steps = UndoCount();

    Command(kDefine);
    EXPECT_EQ(Prompts().back(), Prompt(kDefine, 0));
    EXPECT_EQ(View().ToolClickHandler, &CDesignView::ToolBlockDefine);
    EXPECT_EQ(View().ToolCursor, 1);
    m_h->Play(
        {{Do::Move, -80, 60}, {Do::Press, -80, 60}, {Do::Drag, 0, 0}, {Do::Drag, 70, -50}, {Do::Release, 70, -50}});
    for (CDrawObj* e : originals)
        EXPECT_TRUE(e->m_dwState & DOS_SELECTED);
    RightClick(180, 140);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kDefine, 1)}));
    EXPECT_EQ(View().ToolCursor, 2);
    EXPECT_EQ(View().SavedToolCursor, 1);

    Click(10, 20);
    EXPECT_EQ(View().CurrentCommand, kDefine);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().ToolCursor, 1);
    EXPECT_EQ(UndoCount(), steps + 1);
    const std::vector<CDrawObj*> after = Entities();
    ASSERT_EQ(after.size(), 1u);
    auto* block = dynamic_cast<CDrawBlock*>(after[0]);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_dwType, static_cast<uint32_t>(DOT_BLOCK));
    EXPECT_TRUE(block->m_bOwnsChildren);
    EXPECT_TRUE(block->m_strName.empty() && block->m_strCategory.empty() && block->m_strDescription.empty());
    FloatPoint base;
    block->GetBasePoint(&base);
    EXPECT_EQ(base.x, 10.0f);
    EXPECT_EQ(base.y, 20.0f);
    ASSERT_EQ(block->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CDrawObj* child = block->GetChild(i);
        EXPECT_EQ(child->m_dwState & DOS_SELECTED, 0u);
        EXPECT_EQ(RecordBesideSlot(child), before[static_cast<size_t>(i)]);
    }

    ASSERT_TRUE(Doc().Undo());
    const std::vector<CDrawObj*> back = Entities();
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < originals.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(std::find(back.begin(), back.end(), originals[i]), back.end());
        EXPECT_EQ(RecordBesideSlot(originals[i]), before[i]);
    }
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(Entities().size(), 1u);
}

// A click at step 0 does not pick a block, a box does: the new block nests it. With nothing
// selected the base point makes no block; the right click at the base-point step ends the tool.
TEST_F(BlockToolsTest, BlocksAreNestedOnlyThroughABoxAndNothingSelectedMakesNothing)
{
    CDrawBlock* inner = MakeLineBlock({{-100, 50, -40, 50}});
    ASSERT_TRUE(Doc().AddObject(inner));
    CDrawLine* line = AddLine(-100, 20, -40, 20);
    const int steps = UndoCount();

    Start(kDefine);
    Click(-70, 50);
    EXPECT_FALSE(inner->m_dwState & DOS_SELECTED);
    RightClick(180, 140);
    Click(0, 0);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Entities(), (std::vector<CDrawObj*>{inner, line}));
    EXPECT_EQ(View().CurrentCommand, kDefine);
    EXPECT_EQ(Step(), 0);

    m_h->Play({{Do::Move, -120, 70}, {Do::Press, -120, 70}, {Do::Drag, -30, 10}, {Do::Release, -30, 10}});
    RightClick(180, 140);
    Click(-100, 20);
    EXPECT_EQ(UndoCount(), steps + 1);
    const std::vector<CDrawObj*> after = Entities();
    ASSERT_EQ(after.size(), 1u);
    auto* outer = dynamic_cast<CDrawBlock*>(after[0]);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->GetChildCount(), 2);
    auto* nested = dynamic_cast<CDrawBlock*>(outer->GetChild(0));
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->GetChildCount(), 1);
    EXPECT_EQ(SegmentOf(nested->GetChild(0)), (Segment{-100, 50, -40, 50}));
    EXPECT_EQ(SegmentOf(outer->GetChild(1)), (Segment{-100, 20, -40, 20}));

    RightClick(180, 140);
    EXPECT_EQ(Step(), 1);
    RightClick(180, 140);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 1);
}

// ---- 解除块的定义 ----

// A free block gives copies of its children at their places, one undo step, and the tool ends;
// undo gives the block back byte for byte.
TEST_F(BlockToolsTest, DissolvingAFreeBlockPutsItsChildrenBackAndEndsTheTool)
{
    CDrawBlock* block = MakeLineBlock({{-100, 50, -40, 50}, {-100, 20, -40, 20}});
    block->m_strName = "A";
    ASSERT_TRUE(Doc().AddObject(block));
    CDrawLine* other = AddLine(50, 50, 100, 50);
    const Bytes blockBytes = RecordBesideSlot(block);
    const int steps = UndoCount();

    Start(kUndefine);
    Click(150, -120); // nothing there
    EXPECT_EQ(View().CurrentCommand, kUndefine);
    EXPECT_EQ(UndoCount(), steps);
    Click(-70, 20);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 1);
    std::vector<Segment> lines;
    for (CDrawObj* e : Entities()) {
        ASSERT_NE(dynamic_cast<CDrawLine*>(e), nullptr);
        lines.push_back(SegmentOf(e));
    }
    EXPECT_EQ(lines, (std::vector<Segment>{{50, 50, 100, 50}, {-100, 50, -40, 50}, {-100, 20, -40, 20}}));
    EXPECT_EQ(Entities()[0], other);

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Entities().size(), 2u);
    EXPECT_EQ(RecordBesideSlot(block), blockBytes);
}

// A block inside a piece: the piece is replaced by a copy whose inner entities hold copies of the
// block's children instead of it, one undo step; the tool stays for the next block. Undo gives
// the piece back byte for byte.
TEST_F(BlockToolsTest, DissolvingABlockInsideAPieceReplacesThePieceAndTheToolStays)
{
    CDrawPiece* piece = AddPieceWithBlock();
    const Bytes pieceBytes = RecordBesideSlot(piece);
    const int steps = UndoCount();

    Start(kUndefine);
    Click(50, -30);
    EXPECT_EQ(View().CurrentCommand, kUndefine);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(UndoCount(), steps + 1);
    CDrawPiece* copy = OnlyPiece();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, piece);
    EXPECT_TRUE(BlocksOf(copy).empty());
    EXPECT_EQ(InnerLinesOf(copy), (std::vector<Segment>{{20, -30, 80, -30}}));

    Click(50, -30); // no block left there: nothing
    EXPECT_EQ(UndoCount(), steps + 1);
    RightClick(180, 140);
    EXPECT_EQ(View().CurrentCommand, 0u);

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(OnlyPiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
}

// ---- The block menu ----

// Every item is offered over a free block; over a block of a piece there is no 块保存.
TEST_F(BlockToolsTest, TheBlockMenuOffersItsCommands)
{
    ASSERT_TRUE(Doc().AddObject(MakeLineBlock({{-150, 80, -60, 80}})));
    AddPieceWithBlock();
    struct Case {
        const char* name;
        float x, y;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"free block", -100, 80, {"块移动", "块旋转", "块缩放", "-", "块解散", "块替换", "块保存"}},
        {"block of a piece", 50, -30, {"块移动", "块旋转", "块缩放", "-", "块解散", "块替换"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPopupMenuCapture capture;
        RightClick(c.x, c.y);
        CToolHarness::Flush();
        ASSERT_EQ(capture.m_shown.size(), 1u);
        std::vector<std::string> lines;
        for (const CMenu::Item& item : capture.m_shown[0].menu.Items())
            lines.push_back(item.IsSeparator() ? "-" : item.text + (item.enabled ? "" : " (off)"));
        EXPECT_EQ(lines, c.lines);
    }
}

// 块移动, 块旋转 and 块缩放 over a free block drive the general tools as clicks would: the block
// picked, the picking ended, the base point at the menu point; the tool waits for its target.
// 块移动 then moves the block by the target's offset from the menu point.
TEST_F(BlockToolsTest, TheMenuDrivesTheGeneralToolsOverAFreeBlock)
{
    struct Case {
        unsigned item;
        unsigned tool;
    };
    const Case cases[] = {{ID_BLOCK_MOVE, kMoveTool}, {ID_BLOCK_ROTATE, kRotateTool}, {ID_BLOCK_SCALE, kScaleTool}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Doc().AddObject(MakeLineBlock({{-150, 80, -60, 80}}));
        ChooseFromBlockMenu(-100, 80, c.item);
        EXPECT_EQ(View().CurrentCommand, c.tool);
        EXPECT_EQ(Step(), 2);
        auto* baseLine = dynamic_cast<CDrawLine*>(Doc().TopPicked(c.tool));
        ASSERT_NE(baseLine, nullptr);
        EXPECT_EQ(baseLine->GetPointX(0), -100.0f);
        EXPECT_EQ(baseLine->GetPointY(0), 80.0f);
        auto* working = dynamic_cast<CDrawBlock*>(Doc().GetPickedAt(Doc().GetPickedCount() - 2));
        ASSERT_NE(working, nullptr);
        EXPECT_EQ(working->GetChildCount(), 1);
        View().EndTool();
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
    }

    CDrawBlock* block = MakeLineBlock({{-150, 80, -60, 80}});
    Doc().AddObject(block);
    const int steps = UndoCount();
    ChooseFromBlockMenu(-100, 80, ID_BLOCK_MOVE);
    Click(-50, 50);
    EXPECT_EQ(UndoCount(), steps + 1);
    ASSERT_EQ(Entities().size(), 1u);
    auto* moved = dynamic_cast<CDrawBlock*>(Entities()[0]);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(SegmentOf(moved->GetChild(0)), (Segment{-100, 50, -10, 50}));
}

// 块解散 dissolves the block under the menu point, free or inside a piece, as 解除块的定义 does.
TEST_F(BlockToolsTest, TheMenuDissolvesFreeBlocksAndBlocksInsidePieces)
{
    ASSERT_TRUE(Doc().AddObject(MakeLineBlock({{-150, 120, -60, 120}})));
    CDrawPiece* piece = AddPieceWithBlock();
    const int steps = UndoCount();

    ChooseFromBlockMenu(-100, 120, ID_BLOCK_DISSOLVE);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(View().CurrentCommand, 0u);
    ASSERT_EQ(Entities().size(), 2u);
    EXPECT_EQ(Entities()[0], piece);
    EXPECT_EQ(SegmentOf(Entities()[1]), (Segment{-150, 120, -60, 120}));

    ChooseFromBlockMenu(50, -30, ID_BLOCK_DISSOLVE);
    EXPECT_EQ(UndoCount(), steps + 2);
    EXPECT_EQ(View().CurrentCommand, kUndefine);
    EXPECT_NE(OnlyPiece(), piece);
    EXPECT_TRUE(BlocksOf(OnlyPiece()).empty());
    EXPECT_EQ(InnerLinesOf(OnlyPiece()), (std::vector<Segment>{{20, -30, 80, -30}}));
}

// 块替换 and 块保存 start the block replacement and 保存块 and hand them the menu point as a click:
// dialog 348 opens for the block under it (its first block chosen takes the free block's place
// at its base point, or the piece's block's in a copy of the piece, one undo step each), dialog
// 346 for a free block (cancelled: nothing changes, 保存块 stays).
TEST_F(BlockToolsTest, ReplaceAndSaveFromTheMenuOpenTheirDialogsForTheBlockThere)
{
    CLibraryOfOneBlock library;
    std::vector<unsigned>& shown = library.shown;

    ASSERT_TRUE(Doc().AddObject(MakeLineBlock({{-150, 80, -60, 80}})));
    CDrawPiece* piece = AddPieceWithBlock();
    const int steps = UndoCount();

    ChooseFromBlockMenu(-100, 80, ID_BLOCK_REPLACE);
    EXPECT_EQ(shown, (std::vector<unsigned>{CBlockInsertDlg::kTemplateId}));
    EXPECT_EQ(UndoCount(), steps + 1);
    auto* replaced = dynamic_cast<CDrawBlock*>(Entities()[0]);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->m_strName, "new");
    ExpectSegmentNear(SegmentOf(replaced->GetChild(0)), {-150, 80, -120, 120});

    // Inside the piece: scaled by the diagonals, 60 over 50.
    ChooseFromBlockMenu(50, -30, ID_BLOCK_REPLACE);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(UndoCount(), steps + 2);
    EXPECT_NE(OnlyPiece(), piece);
    ExpectSegmentNear(PieceBlockLine(), {20, -30, 56, 18});

    ChooseFromBlockMenu(-127.5f, 110, ID_BLOCK_SAVE); // off the piece, whose edge runs at y 100
    EXPECT_EQ(shown.back(), CBlockSaveDlg::kTemplateId);
    EXPECT_EQ(View().CurrentCommand, CDesignView::kBlockSaveCommand);
    EXPECT_EQ(UndoCount(), steps + 2);
    EXPECT_EQ(replaced->m_strName, "new");
    View().EndTool();
}

// ---- The piece-block tools ----

// 块移动 inside a piece: the pick puts the tool at step 1; each move offsets the block by the
// pointer's travel; the click replaces the piece by its copy with the block moved by the click's
// offset from the pick (one undo step) and ends the tool. Undo gives the piece back.
TEST_F(BlockToolsTest, MovingABlockInsideAPieceReplacesThePieceOnce)
{
    CDrawPiece* piece = AddPieceWithBlock();
    const Bytes pieceBytes = RecordBesideSlot(piece);
    const int steps = UndoCount();

    ChooseFromBlockMenu(50, -30, ID_BLOCK_MOVE);
    EXPECT_EQ(View().CurrentCommand, kPieceMove);
    EXPECT_EQ(View().ToolClickHandler, &CDesignView::ToolPieceBlockMove);
    EXPECT_EQ(View().ToolMoveHandler, &CDesignView::PreviewPieceBlockMove);
    EXPECT_EQ(Step(), 1);
    // The move tool starts before the hit test and gives way to the piece-block tool.
    const std::vector<Message> prompts = Prompts();
    ASSERT_GE(prompts.size(), 3u);
    EXPECT_EQ(std::vector<Message>(prompts.end() - 3, prompts.end()),
              (std::vector<Message>{Prompt(0, 0), Prompt(kPieceMove, 0), Prompt(kPieceMove, 1)}));
    EXPECT_NE(std::find(prompts.begin(), prompts.end(), Prompt(kMoveTool, 0)), prompts.end());
    EXPECT_EQ(m_h->PromptText(), "移动     移动鼠标     输入位移");
    // The piece copy, the member's copy, the member block and the rubber line.
    ASSERT_EQ(Doc().GetPickedCount(), 4);
    auto* memberBlock = dynamic_cast<CDrawBlock*>(Doc().GetPickedAt(2));
    ASSERT_NE(memberBlock, nullptr);
    EXPECT_FALSE(memberBlock->m_bOwnsChildren);

    Move(60, -10);
    ExpectSegmentNear(MemberLine(), {30, -10, 90, -10});
    Move(70, 0);
    ExpectSegmentNear(MemberLine(), {40, 0, 100, 0});
    // The moved block shows where the pointer puts it, over the piece. With BLOCK_MOVE_PICTURE
    // naming a file, the view and the command bar are written there.
    const QImage during = Grab();
    EXPECT_TRUE(Lit(during, 70, 0));
    EXPECT_TRUE(m_h->WritePictureIfAsked("BLOCK_MOVE_PICTURE", during));
    EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
    Click(70, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_NE(OnlyPiece(), piece);
    ExpectSegmentNear(PieceBlockLine(), {40, 0, 100, 0});
    EXPECT_EQ(Doc().GetPickedCount(), 0);

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(OnlyPiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
}

// A typed relative point moves the block by it from the pick, whatever the pointer did; a click
// at the pick itself still replaces the piece by its unchanged copy (one undo step).
TEST_F(BlockToolsTest, ATypedOffsetMovesTheBlockByItAndAClickAtThePickChangesNothing)
{
    AddPieceWithBlock();
    const int steps = UndoCount();
    ChooseFromBlockMenu(50, -30, ID_BLOCK_MOVE);
    Move(90, 10);
    EXPECT_EQ(TypeOffset(-20, 15), -1);
    EXPECT_EQ(View().CurrentCommand, 0u);
    ExpectSegmentNear(PieceBlockLine(), {0, -15, 60, -15});
    EXPECT_EQ(UndoCount(), steps + 1);

    CDrawPiece* before = OnlyPiece();
    const Bytes beforeBytes = RecordBesideSlot(before);
    ChooseFromBlockMenu(30, -15, ID_BLOCK_MOVE);
    Click(30, -15);
    EXPECT_EQ(UndoCount(), steps + 2);
    EXPECT_NE(OnlyPiece(), before);
    EXPECT_EQ(RecordBesideSlot(OnlyPiece()), beforeBytes);
}

// 块旋转 inside a piece: the first move turns the block to the pointer's direction from the pick
// (straight up: 90 degrees counter-clockwise), shown in degrees; the click keeps it. A typed angle
// turns it by that angle in all, whatever the pointer did.
TEST_F(BlockToolsTest, RotatingABlockInsideAPieceByPointerAndByTypedAngle)
{
    AddPieceWithBlock();
    const int steps = UndoCount();
    ChooseFromBlockMenu(50, -30, ID_BLOCK_ROTATE);
    EXPECT_EQ(View().CurrentCommand, kPieceRotate);
    EXPECT_EQ(Step(), 1);
    m_h->TakeMessages();
    Move(50, 70);
    std::vector<float> shown = ShownValues();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], 90.0f, 1e-4f);
    ExpectSegmentNear(MemberLine(), {50, -60, 50, 0});
    Move(-50, -30);
    shown = ShownValues();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], 180.0f, 1e-4f);
    Click(50, 70);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 1);
    ExpectSegmentNear(PieceBlockLine(), {50, -60, 50, 0});

    // Back to the line along x: then a typed 90 after a move to 45 degrees.
    ChooseFromBlockMenu(50, -30, ID_BLOCK_ROTATE);
    Move(100, 20);
    EXPECT_EQ(TypeValue(90), -1);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 2);
    ExpectSegmentNear(PieceBlockLine(), {80, -30, 20, -30});
}

// 块缩放 inside a piece: 300 model units of rubber line make 1, taken with the move after; a
// click keeps the scale reached. A typed ratio is the whole scale; a ratio not above 0 is
// refused (the step stays, the piece unchanged, no undo step).
TEST_F(BlockToolsTest, ScalingABlockInsideAPieceByPointerAndByTypedRatio)
{
    CDrawPiece* piece = AddPieceWithBlock();
    const Bytes pieceBytes = RecordBesideSlot(piece);
    const int steps = UndoCount();
    ChooseFromBlockMenu(50, -30, ID_BLOCK_SCALE);
    EXPECT_EQ(View().CurrentCommand, kPieceScale);
    EXPECT_EQ(Step(), 1);
    auto* memberBlock = dynamic_cast<CDrawBlock*>(Doc().GetPickedAt(2));
    ASSERT_NE(memberBlock, nullptr);
    m_h->TakeMessages();
    Move(51, -30); // the line had no length: no scale
    Move(53, -30); // a length of 1 (below 0.02): no scale
    EXPECT_TRUE(ShownValues().empty());
    ExpectSegmentNear(MemberLine(), {20, -30, 80, -30});
    Move(650, -30); // a line of 3: still nothing shown (0.01)
    Move(650, -30); // a line of 600: 2
    EXPECT_EQ(ShownValues(), (std::vector<float>{2.0f}));
    ExpectSegmentNear(MemberLine(), {-10, -30, 110, -30});

    for (float refused : {0.0f, -1.0f}) {
        SCOPED_TRACE(refused);
        TypeValue(refused);
        EXPECT_EQ(View().CurrentCommand, kPieceScale);
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(OnlyPiece(), piece);
        EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
    }
    EXPECT_EQ(TypeValue(0.5f), -1);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 1);
    ExpectSegmentNear(PieceBlockLine(), {35, -30, 65, -30});

    ChooseFromBlockMenu(50, -30, ID_BLOCK_SCALE);
    Move(350, -30);
    Move(350, -30);  // 1
    Move(650, -30);  // still 1
    Click(650, -30); // 2 with the move of the click, kept
    EXPECT_EQ(UndoCount(), steps + 2);
    ExpectSegmentNear(PieceBlockLine(), {20, -30, 80, -30});
}

// With copy mode on, the piece ends with the block at its old place and the moved one.
TEST_F(BlockToolsTest, CopyModeKeepsTheBlockAtItsOldPlaceToo)
{
    AddPieceWithBlock();
    View().CopyMode = 1;
    ChooseFromBlockMenu(50, -30, ID_BLOCK_MOVE);
    Click(50, 20);
    const std::vector<CDrawBlock*> blocks = BlocksOf(OnlyPiece());
    ASSERT_EQ(blocks.size(), 2u);
    std::vector<Segment> lines;
    for (CDrawBlock* b : blocks) {
        ASSERT_EQ(b->GetChildCount(), 1);
        lines.push_back(SegmentOf(b->GetChild(0)));
    }
    std::sort(lines.begin(), lines.end(), [](const Segment& a, const Segment& b) { return a.y0 < b.y0; });
    EXPECT_EQ(lines, (std::vector<Segment>{{20, -30, 80, -30}, {20, 20, 80, 20}}));
}

// A right click at step 1, or another command started there, leaves the piece in the document as
// it was, adds no undo step and frees only the tool's own entities: the piece and its block can
// be read, drawn and edited afterwards.
TEST_F(BlockToolsTest, ARightClickOrAnotherCommandMidWayLeavesThePieceAlive)
{
    CDrawPiece* piece = AddPieceWithBlock();
    const Bytes pieceBytes = RecordBesideSlot(piece);
    const int steps = UndoCount();
    struct Case {
        unsigned item;
        bool rightClick;
    };
    const Case cases[] = {{ID_BLOCK_MOVE, true},  {ID_BLOCK_ROTATE, true},  {ID_BLOCK_SCALE, true},
                          {ID_BLOCK_MOVE, false}, {ID_BLOCK_ROTATE, false}, {ID_BLOCK_SCALE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.item << (c.rightClick ? " right click" : " another command"));
        ChooseFromBlockMenu(50, -30, c.item);
        ASSERT_EQ(Step(), 1);
        Move(400, 100);
        Move(90, 30);
        if (c.rightClick)
            RightClick(90, 30);
        else
            Start(kStraightLine);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(UndoCount(), steps);
        ASSERT_EQ(OnlyPiece(), piece);
        EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
        ASSERT_EQ(BlocksOf(piece).size(), 1u);
        EXPECT_EQ(SegmentOf(BlocksOf(piece)[0]->GetChild(0)), (Segment{20, -30, 80, -30}));
        View().EndTool();
        Doc().UpdateAllViews();
        CToolHarness::Flush();
    }
    // The piece still takes an edit.
    ChooseFromBlockMenu(50, -30, ID_BLOCK_MOVE);
    Click(50, 0);
    ExpectSegmentNear(PieceBlockLine(), {20, 0, 80, 0});
}

// Two pieces overlapping: the top one's edge runs along the block of the one beneath. 解除块的定义
// and the block replacement work on the piece that holds the block hit (one undo step each); the
// piece on top stays as it was.
TEST_F(BlockToolsTest, DissolveAndReplaceWorkOnThePieceThatHoldsTheBlock)
{
    CLibraryOfOneBlock library;
    struct Case {
        const char* name;
        unsigned command;
        std::vector<Segment> innerLines;
        std::vector<Segment> blockLines;
    };
    const Case cases[] = {
        {"dissolve", kUndefine, {{20, -30, 80, -30}}, {}},
        {"replace", CDesignView::kBlockReplace, {}, {{20, -30, 56, 18}}}, // the diagonals: 60 over 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
        CDrawPiece* holder = AddPieceWithBlock();
        CDrawPiece* top = MakePiece(0, -30, 200, 100);
        ASSERT_TRUE(Doc().AddObject(top));
        const Bytes topBytes = RecordBesideSlot(top);
        const int steps = UndoCount();

        Start(c.command);
        Click(50, -30);
        EXPECT_EQ(UndoCount(), steps + 1);
        const std::vector<CDrawObj*> after = Entities();
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[1], top);
        EXPECT_EQ(RecordBesideSlot(top), topBytes);
        auto* copy = dynamic_cast<CDrawPiece*>(after[0]);
        ASSERT_NE(copy, nullptr); // the piece at the first place in every case
        EXPECT_NE(copy, holder);
        EXPECT_EQ(InnerLinesOf(copy), c.innerLines);
        std::vector<Segment> blockLines;
        for (CDrawBlock* b : BlocksOf(copy))
            for (int i = 0; i < b->GetChildCount(); ++i)
                blockLines.push_back(SegmentOf(b->GetChild(i)));
        EXPECT_EQ(blockLines.size(), c.blockLines.size());
        for (size_t i = 0; i < blockLines.size() && i < c.blockLines.size(); ++i)
            ExpectSegmentNear(blockLines[i], c.blockLines[i]);
        View().EndTool();
    }
}

// A block inside a piece that reaches close to the piece's edge, its menu opened beside the edge
// with the attach snap on: the click that picks comes snapped onto the edge, and each piece-block
// tool still takes the block right-clicked, never the edge, and runs without box selection. The
// move then moves the block and leaves the outline as it was.
TEST_F(BlockToolsTest, ThePieceBlockToolsTakeTheBlockWhenThePickSnapsOntoTheEdge)
{
    CDrawPiece* piece = MakePiece(-150, -100, 300, 200);
    piece->AddInnerEntity(MakeLineBlock({{50, 80, 50, 97}}), PER_PLAIN);
    ASSERT_TRUE(Doc().AddObject(piece));
    const Bytes pieceBytes = RecordBesideSlot(piece);
    const int steps = UndoCount();
    for (unsigned item : {ID_BLOCK_MOVE, ID_BLOCK_ROTATE, ID_BLOCK_SCALE}) {
        SCOPED_TRACE(item);
        View().SnapModes = SNAP_ATTACH;
        ChooseFromBlockMenu(52, 90, item);
        View().SnapModes = 0;
        ASSERT_EQ(Step(), 1);
        EXPECT_EQ(View().MouseMode, CDrawView::MouseNone);
        ExpectSegmentNear(MemberLine(), {50, 80, 50, 97});
        RightClick(52, 60);
        EXPECT_EQ(UndoCount(), steps);
        ASSERT_EQ(OnlyPiece(), piece);
        EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
    }

    View().SnapModes = SNAP_ATTACH;
    ChooseFromBlockMenu(52, 90, ID_BLOCK_MOVE);
    View().SnapModes = 0;
    Click(52, 60); // the pick was at (52, 100)
    EXPECT_EQ(UndoCount(), steps + 1);
    ExpectSegmentNear(PieceBlockLine(), {50, 40, 50, 57});
    CDrawPiece* moved = OnlyPiece();
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved->m_pOutline, nullptr);
    std::vector<Segment> outline;
    for (int i = 0; i < moved->m_pOutline->GetChildCount(); ++i)
        outline.push_back(SegmentOf(moved->m_pOutline->GetChild(i)));
    EXPECT_EQ(outline, (std::vector<Segment>{
                           {-150, -100, 150, -100}, {150, -100, 150, 100}, {150, 100, -150, 100}, {-150, 100, -150, -100}}));
}

// A bare number typed while the block waits for its destination puts the pick point at (number, 0),
// for a free block under the move tool as for a block inside a piece under 块移动.
TEST_F(BlockToolsTest, ATypedNumberPutsThePickPointOnTheXAxisAsTheMoveToolDoes)
{
    struct Case {
        const char* name;
        bool inPiece;
        float x, y;
        Segment moved;
    };
    const Case cases[] = {
        {"free block", false, -100, 80, {-40, 0, 50, 0}},
        {"block inside a piece", true, 50, -30, {-20, 0, 40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
        if (c.inPiece)
            AddPieceWithBlock();
        else
            ASSERT_TRUE(Doc().AddObject(MakeLineBlock({{-150, 80, -60, 80}})));
        ChooseFromBlockMenu(c.x, c.y, ID_BLOCK_MOVE);
        Move(c.x + 30, c.y + 20);
        TypeValue(10);
        ASSERT_EQ(Entities().size(), 1u);
        if (c.inPiece) {
            ExpectSegmentNear(PieceBlockLine(), c.moved);
        } else {
            auto* block = dynamic_cast<CDrawBlock*>(Entities()[0]);
            ASSERT_NE(block, nullptr);
            ExpectSegmentNear(SegmentOf(block->GetChild(0)), c.moved);
        }
        View().EndTool();
    }
}

// A menu point over nothing: 块移动 and 块旋转 leave their general tool waiting at its first step,
// 块缩放 starts nothing; nothing changes.
TEST_F(BlockToolsTest, AMenuCommandOverNothingLeavesOnlyTheGeneralTool)
{
    CDrawPiece* piece = AddPieceWithBlock();
    const Bytes pieceBytes = RecordBesideSlot(piece);
    const int steps = UndoCount();
    View().MenuPoint = {1000, 1000};
    View().MenuClientPoint = m_h->Client(1000, 1000);
    struct Case {
        void (CDesignView::*run)();
        unsigned tool;
    };
    const Case cases[] = {{&CDesignView::OnBlockMenuMove, kMoveTool},
                          {&CDesignView::OnBlockMenuRotate, kRotateTool},
                          {&CDesignView::OnBlockMenuScale, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        (View().*c.run)();
        EXPECT_EQ(View().CurrentCommand, c.tool);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);
        View().EndTool();
    }
}

// 块旋转 inside a piece: a pointer straight to the right of the pick turns nothing (0 shown).
TEST_F(BlockToolsTest, APointerStraightRightOfThePickTurnsNothing)
{
    AddPieceWithBlock();
    ChooseFromBlockMenu(50, -30, ID_BLOCK_ROTATE);
    m_h->TakeMessages();
    Move(150, -30);
    const std::vector<float> shown = ShownValues();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], 0.0f, 1e-4f);
    ExpectSegmentNear(MemberLine(), {20, -30, 80, -30});
    Click(150, -30);
    ExpectSegmentNear(PieceBlockLine(), {20, -30, 80, -30});
}

// A typed angle is degrees and a typed ratio the whole scale, whatever the document's unit.
TEST_F(BlockToolsTest, TypedAnglesAndRatiosHoldInEveryUnit)
{
    struct Case {
        int unit;
        unsigned item;
        float value;
        Segment want;
    };
    const Case cases[] = {
        {1, ID_BLOCK_ROTATE, 90, {50, -60, 50, 0}},   {3, ID_BLOCK_ROTATE, 90, {50, -60, 50, 0}},
        {1, ID_BLOCK_SCALE, 2, {-10, -30, 110, -30}}, {3, ID_BLOCK_SCALE, 2, {-10, -30, 110, -30}},
        {2, ID_BLOCK_SCALE, 0.5f, {35, -30, 65, -30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "unit " << c.unit << " item " << c.item);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, false);
        AddPieceWithBlock();
        Doc().m_nUnit = c.unit;
        ChooseFromBlockMenu(50, -30, c.item);
        Move(100, 20);
        Move(120, 40);
        EXPECT_EQ(TypeValue(c.value), -1);
        EXPECT_EQ(View().CurrentCommand, 0u);
        ExpectSegmentNear(PieceBlockLine(), c.want);
    }
}

// With copy mode on, 块旋转 leaves the block at its old place beside the turned one.
TEST_F(BlockToolsTest, CopyModeWithRotateKeepsTheOldBlock)
{
    AddPieceWithBlock();
    View().CopyMode = 1;
    ChooseFromBlockMenu(50, -30, ID_BLOCK_ROTATE);
    Move(50, 70);
    Click(50, 70);
    std::vector<Segment> lines;
    for (CDrawBlock* b : BlocksOf(OnlyPiece())) {
        ASSERT_EQ(b->GetChildCount(), 1);
        lines.push_back(SegmentOf(b->GetChild(0)));
    }
    ASSERT_EQ(lines.size(), 2u);
    std::sort(lines.begin(), lines.end(), [](const Segment& a, const Segment& b) { return a.x0 > b.x0; });
    ExpectSegmentNear(lines[0], {50, -60, 50, 0});
    ExpectSegmentNear(lines[1], {20, -30, 80, -30});
}

// An undo in the middle of a piece-block tool ends it with its entities freed; redo gives the
// piece back as it was. A tool left at step 1 goes with the document when the test closes it.
TEST_F(BlockToolsTest, AnUndoMidWayEndsTheToolAndTheDocumentClosesAtStepOne)
{
    CDrawPiece* piece = AddPieceWithBlock();
    const Bytes pieceBytes = RecordBesideSlot(piece);
    ChooseFromBlockMenu(50, -30, ID_BLOCK_SCALE);
    Move(650, -30);
    Move(650, -30);
    View().OnEditUndo();
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    View().OnEditRedo();
    ASSERT_EQ(OnlyPiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), pieceBytes);

    ChooseFromBlockMenu(50, -30, ID_BLOCK_MOVE);
    Move(60, 10);
    EXPECT_EQ(Step(), 1);
}

// 解除块的定义 on a free block without children: the click finds nothing there and changes nothing.
TEST_F(BlockToolsTest, DissolvingAnEmptyFreeBlockChangesNothing)
{
    auto* empty = new CDrawBlock;
    ASSERT_TRUE(Doc().AddObject(empty));
    const int steps = UndoCount();
    Start(kUndefine);
    Click(0, 0);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Entities(), (std::vector<CDrawObj*>{empty}));
}

// ---- From the program's menu ----

// 定义块 and 解除块的定义 from 绘图 > 块 of the real program: offered, the view's tool with its step
// function and cursor, checked while it runs, the prompt in the command bar.
TEST(BlockToolsProgramTest, DefineAndDissolveRunFromTheDrawingMenu)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    CDesignView* view = program.View();
    struct Case {
        const char* item;
        unsigned id;
        CDesignView::ToolHandler step;
        const char* prompt;
    };
    const Case cases[] = {
        {"定义块", kDefine, &CDesignView::ToolBlockDefine, "定义块     选择参与操作的对象(按右键结束)"},
        {"解除块的定义", kUndefine, &CDesignView::ToolBlockUndefine, "解除块的定义     选择要解除的块"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item =
            LiveMenuItem(frame, {QStringLiteral("绘图(&D)"), QStringLiteral("块"), QString::fromUtf8(c.item)});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item, frame->GetAction(c.id));
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        shelltest::ProcessEvents();
        EXPECT_EQ(view->CurrentCommand, c.id);
        EXPECT_EQ(view->ToolClickHandler, c.step);
        EXPECT_EQ(view->ToolMoveHandler, nullptr);
        EXPECT_EQ(view->ToolCursor, 1);
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(frame->m_wndCommandBar->m_wndPrompt->text().toStdString(), c.prompt);
        view->EndTool();
        frame->UpdateCommandUI();
        EXPECT_FALSE(item->isChecked());
    }
}

} // namespace blocktoolstest
