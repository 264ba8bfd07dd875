// The block library tools played through the pattern view: 插入块 with and without a move, its
// right clicks, OK without a choice and Cancel; 块替换 of a free block and of a block inside a
// pattern piece (diagonal 100 against 50: factor 2, the piece replaced as one undo step), a chosen
// block without extent refused inside a piece; 保存块 giving the texts to the pattern's block as
// one undo step and a copy to the library file, an empty name asked again, a name that exists;
// the tools started as the block menu starts them, and each command from the 绘图 menu.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "SortedComboBox.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "WindowCodes.h"
#include "app/CommandTable.h"
#include "dialogs/BlockInsertDlg.h"
#include "dialogs/BlockSaveDlg.h"
#include "lines/BlockLibrary.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace blocklibtoolstest {

constexpr unsigned kInsert = 32794;
constexpr unsigned kSave = 32795;
constexpr unsigned kReplace = 33155;

// A block of one straight line from (x0, y0) to (x1, y1), its base point at (bx, by).
CDrawBlock* LineBlock(const std::string& name, float x0, float y0, float x1, float y1, float bx, float by)
{
    auto* block = new CDrawBlock();
    block->m_strName = name;
    block->m_strCategory = "cat";
    block->m_strDescription = "about " + name;
    block->SetBasePoint(bx, by);
    block->AddChild(new CDrawLine(x0, y0, x1, y1));
    return block;
}

// The ends of the line that is a block's first child.
Segment FirstLine(const CDrawBlock* block)
{
    const CDrawObj* line = block->GetChild(0);
    return {line->GetPointX(0), line->GetPointY(0), line->GetPointX(1), line->GetPointY(1)};
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the test does in the block dialogs: the grid cell clicked in dialog 348 (-1: none), the
// texts typed into dialog 346 (one entry per time it is asked), and the answers.
struct BlockDialogPlay {
    int cell = 0;
    int insertAnswer = IDOK;
    std::vector<std::string> saveNames; // UTF-8, one per showing; the last is repeated
    std::string saveCategory = "领口";
    std::string saveDescription = "说明";
    int saveAnswer = IDOK;
    std::vector<unsigned> shown;
    int saveAsked = 0;
};

class BlockLibraryToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "blocktoolsXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        BlockLibraryPath = m_dir + "/Internalblock.blk";
        m_oldModal = CDialog::SetModalHandler([this](CDialog& dialog) -> int {
            m_play.shown.push_back(dialog.GetTemplateId());
            if (auto* insert = dynamic_cast<CBlockInsertDlg*>(&dialog)) {
                if (m_play.cell >= 0) {
                    const int cols = insert->m_pPane->Browser->Columns;
                    insert->m_pPane->Browser->OnLButtonUp((m_play.cell % cols) * 70 + 30, (m_play.cell / cols) * 70 + 30);
                }
                return m_play.insertAnswer;
            }
            if (auto* save = dynamic_cast<CBlockSaveDlg*>(&dialog)) {
                const size_t i = static_cast<size_t>(m_play.saveAsked++);
                const std::string name = m_play.saveNames.empty() ? std::string()
                                         : m_play.saveNames[std::min(i, m_play.saveNames.size() - 1)];
                save->m_pName->setText(QString::fromStdString(name));
                save->m_pCategory->TypeText(QString::fromStdString(m_play.saveCategory));
                save->m_pDescription->setPlainText(QString::fromStdString(m_play.saveDescription));
                return m_play.saveAnswer;
            }
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(std::move(m_oldModal));
        CToolTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The internal library holds these blocks (owned here until written).
    void Library(std::vector<CDrawBlock*> blocks)
    {
        const std::vector<uint8_t> bytes = WriteBlockFile(blocks);
        for (CDrawBlock* b : blocks)
            delete b;
        std::ofstream out(BlockLibraryPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The library of one block: a line of diagonal 50 from its base point (0, 0) to (30, 40).
    void LibraryOfDiagonal50() { Library({LineBlock("new", 0.0f, 0.0f, 30.0f, 40.0f, 0.0f, 0.0f)}); }

    // A block at the click, of the document (answered whatever its kind).
    CDrawBlock* BlockAt(float x, float y, uint32_t mask = DOT_BLOCK | DOT_PIECE)
    {
        return dynamic_cast<CDrawBlock*>(Doc().HitTest(x, y, mask, 0, 5.0f));
    }

    std::string m_dir;
    BlockDialogPlay m_play;
    CDialog::ModalHandler m_oldModal;
};

// ---- 插入块 ----

TEST_F(BlockLibraryToolsTest, InsertHangsTheChosenBlockAtTheMouseAndAddsItWhereThePreviewLeftIt)
{
    Library({LineBlock("a", 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f), LineBlock("b", 5.0f, 5.0f, 25.0f, 5.0f, 5.0f, 5.0f)});
    m_play.cell = 1;
    Command(kInsert);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kInsert, 0)}));
    Click(-120.0f, -100.0f);
    EXPECT_EQ(m_play.shown, (std::vector<unsigned>{CBlockInsertDlg::kTemplateId}));
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kInsert, 1)}));
    ASSERT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_TRUE(Doc().TopPicked(kInsert)->m_dwState & DOS_HIDDEN);

    Move(-60.0f, 80.0f);
    Click(-40.0f, 90.0f);
    EXPECT_EQ(UndoCount(), 1);
    ASSERT_EQ(Entities().size(), 1u);
    auto* added = dynamic_cast<CDrawBlock*>(Entities()[0]);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_strName, "b");
    EXPECT_EQ(added->m_dwType, static_cast<uint32_t>(DOT_BLOCK));
    EXPECT_FALSE(added->m_dwState & DOS_HIDDEN);
    FloatPoint base;
    added->GetBasePoint(&base);
    EXPECT_EQ(base.x, -40.0f);
    EXPECT_EQ(base.y, 90.0f);
    EXPECT_EQ(FirstLine(added), (Segment{-40.0f, 90.0f, -20.0f, 90.0f}));
    // The tool starts again for the next block.
    EXPECT_EQ(View().CurrentCommand, kInsert);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);

    // Undo takes it away again.
    EXPECT_EQ(UndoAllThenRedoAll(Doc()), (std::pair<int, int>{1, 1}));
}

TEST_F(BlockLibraryToolsTest, InsertWithoutAMoveAddsTheBlockWhereTheLibraryHadIt)
{
    Library({LineBlock("a", 5.0f, 5.0f, 25.0f, 5.0f, 5.0f, 5.0f)});
    Start(kInsert);
    Click(-120.0f, -100.0f);
    ASSERT_EQ(Step(), 1);
    ClickWithoutMove(-120.0f, -100.0f);
    ASSERT_EQ(Entities().size(), 1u);
    auto* added = dynamic_cast<CDrawBlock*>(Entities()[0]);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(FirstLine(added), (Segment{5.0f, 5.0f, 25.0f, 5.0f}));
    EXPECT_EQ(UndoCount(), 1);
}

TEST_F(BlockLibraryToolsTest, InsertRightClicksOkWithoutAChoiceAndCancel)
{
    Library({LineBlock("a", 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f)});
    Start(kInsert);
    // A right click at step 1 drops the block and goes back to step 0.
    Click(-120.0f, -100.0f);
    ASSERT_EQ(Step(), 1);
    Prompts();
    MoveAndRightClick(60.0f, 60.0f);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kInsert);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kInsert, 0)}));

    // OK with no cell chosen starts the tool again; Cancel leaves it waiting with no restart.
    m_play.cell = -1;
    Click(-120.0f, -100.0f);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kInsert, 0)}));
    m_play.cell = 0;
    m_play.insertAnswer = IDCANCEL;
    Click(-120.0f, -100.0f);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kInsert);
    EXPECT_TRUE(Prompts().empty());

    // A right click at step 0 ends the tool.
    RightClick(60.0f, 60.0f);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_TRUE(Entities().empty());
    EXPECT_EQ(UndoCount(), 0);
}

// ---- 块替换 ----

TEST_F(BlockLibraryToolsTest, ReplaceFreeBlockKeepsTheBaseAndTheLibraryBlocksOwnSize)
{
    LibraryOfDiagonal50();
    CDrawBlock* old = LineBlock("old", -100.0f, -80.0f, -20.0f, -80.0f, -100.0f, -80.0f);
    ASSERT_TRUE(Doc().AddObject(old));
    Doc().AddObject(new CDrawLine(100.0f, 100.0f, 120.0f, 100.0f)); // an entity that stays
    const std::vector<uint8_t> before = RecordBesideSlot(old);
    const int slot = old->m_nIndex;
    const int undoBefore = UndoCount();

    Command(kReplace);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kReplace, 0)}));
    EXPECT_EQ(View().ToolCursor, 1);
    Click(-60.0f, -80.0f);
    EXPECT_EQ(UndoCount(), undoBefore + 1);
    auto* now = dynamic_cast<CDrawBlock*>(Doc().GetObjectAt(slot));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->m_strName, "new");
    FloatPoint base;
    now->GetBasePoint(&base);
    EXPECT_EQ(base.x, -100.0f);
    EXPECT_EQ(base.y, -80.0f);
    EXPECT_EQ(FirstLine(now), (Segment{-100.0f, -80.0f, -70.0f, -40.0f}));
    EXPECT_EQ(View().CurrentCommand, 0u);

    ASSERT_TRUE(Doc().Undo());
    CDrawBlock* back = BlockAt(-60.0f, -80.0f);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RecordBesideSlot(back), before);
}

// A library block saved from inside a piece carries the piece bit: inserted, or put in the place
// of a free block, it is a free block of the drawing.
TEST_F(BlockLibraryToolsTest, ALibraryBlockWithThePieceBitBecomesAFreeBlock)
{
    CDrawBlock* stored = LineBlock("new", 0.0f, 0.0f, 30.0f, 40.0f, 0.0f, 0.0f);
    stored->m_dwType |= DOT_PIECE;
    Library({stored});
    ASSERT_TRUE(Doc().AddObject(LineBlock("old", -100.0f, -80.0f, -20.0f, -80.0f, -100.0f, -80.0f)));
    // Inserted with its base at (150, 100); put in the place of the free block based at (-100, -80).
    const struct {
        unsigned command;
        float x, y;         // where the tool is clicked
        float atX, atY;     // a point on the block's line afterwards
    } cases[] = {{kInsert, 150.0f, 100.0f, 165.0f, 120.0f}, {kReplace, -60.0f, -80.0f, -85.0f, -60.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Start(c.command);
        Click(c.x, c.y);
        if (c.command == kInsert) {
            Move(c.x, c.y);
            Click(c.x, c.y);
            RightClick(c.x, c.y);
        }
        CDrawBlock* now = BlockAt(c.atX, c.atY);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->m_strName, "new");
        EXPECT_EQ(now->m_dwType, static_cast<uint32_t>(DOT_BLOCK));
    }
}

TEST_F(BlockLibraryToolsTest, ReplaceInsideAPieceScalesByTheRatioOfTheDiagonalsAsOneStep)
{
    LibraryOfDiagonal50();
    CDrawPiece* piece = MakePiece(-150.0f, -120.0f, 300.0f, 240.0f);
    // Diagonal 100 (60 by 80), base point at its start.
    piece->AddInnerEntity(LineBlock("old", 10.0f, 10.0f, 70.0f, 90.0f, 10.0f, 10.0f), 0);
    ASSERT_TRUE(Doc().AddObject(piece));
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    const int slot = piece->m_nIndex;
    ASSERT_NE(BlockAt(40.0f, 50.0f), nullptr);
    EXPECT_EQ(BlockAt(40.0f, 50.0f)->m_dwType, static_cast<uint32_t>(DOT_BLOCK | DOT_PIECE));

    Start(kReplace);
    Click(40.0f, 50.0f);
    EXPECT_EQ(UndoCount(), 2); // the piece added, then the replacement
    EXPECT_EQ(View().CurrentCommand, 0u);
    auto* replaced = dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(slot));
    ASSERT_NE(replaced, nullptr);
    CDrawBlock* now = BlockAt(40.0f, 50.0f);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->m_strName, "new");
    EXPECT_EQ(now->m_dwType, static_cast<uint32_t>(DOT_BLOCK | DOT_PIECE));
    // Scaled by 2 about the old base point: the 30 by 40 line becomes 60 by 80.
    EXPECT_EQ(FirstLine(now), (Segment{10.0f, 10.0f, 70.0f, 90.0f}));
    FloatPoint base;
    now->GetBasePoint(&base);
    EXPECT_EQ(base.x, 10.0f);
    EXPECT_EQ(base.y, 10.0f);

    ASSERT_TRUE(Doc().Undo());
    auto* back = dynamic_cast<CDrawPiece*>(Doc().HitTest(-150.0f, 0.0f, DOT_PIECE, 0, 5.0f));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RecordBesideSlot(back), before);
}

TEST_F(BlockLibraryToolsTest, ReplaceInsideAPieceRefusesAChosenBlockWithoutExtent)
{
    auto* empty = new CDrawBlock(); // nothing counted: bounds without end
    empty->m_strName = "unbounded";
    empty->AddChild(new CDrawBlock());
    auto* point = new CDrawBlock(); // one point: no extent at all
    point->m_strName = "point";
    point->AddChild(new CDrawPoint(3.0f, 4.0f));
    Library({empty, point});
    CDrawPiece* piece = MakePiece(-150.0f, -120.0f, 300.0f, 240.0f);
    piece->AddInnerEntity(LineBlock("old", 10.0f, 10.0f, 70.0f, 90.0f, 10.0f, 10.0f), 0);
    ASSERT_TRUE(Doc().AddObject(piece));
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);

    for (int cell : {0, 1}) {
        SCOPED_TRACE(cell);
        m_play.cell = cell;
        Start(kReplace);
        Click(40.0f, 50.0f);
        EXPECT_EQ(UndoCount(), 1);
        ASSERT_EQ(Entities().size(), 1u);
        EXPECT_EQ(Entities()[0], piece);
        EXPECT_EQ(CToolHarness::Bytes(piece), before);
        EXPECT_EQ(View().CurrentCommand, 0u);
    }
}

TEST_F(BlockLibraryToolsTest, ReplaceCancelEndsOkWithoutAChoiceAndNoBlockWait)
{
    LibraryOfDiagonal50();
    CDrawBlock* old = LineBlock("old", -100.0f, -80.0f, -20.0f, -80.0f, -100.0f, -80.0f);
    ASSERT_TRUE(Doc().AddObject(old));
    Start(kReplace);
    Click(60.0f, 60.0f); // nothing there: no dialog
    EXPECT_TRUE(m_play.shown.empty());
    m_play.cell = -1;
    Click(-60.0f, -80.0f);
    EXPECT_EQ(m_play.shown.size(), 1u);
    EXPECT_EQ(View().CurrentCommand, kReplace);
    m_play.cell = 0;
    m_play.insertAnswer = IDCANCEL;
    Click(-60.0f, -80.0f);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(Entities(), (std::vector<CDrawObj*>{old}));
}

// ---- 保存块 ----

TEST_F(BlockLibraryToolsTest, SaveGivesTheTextsToTheBlockAsOneStepAndACopyToTheLibrary)
{
    CDrawBlock* block = LineBlock("", -100.0f, -80.0f, -20.0f, -80.0f, -100.0f, -80.0f);
    block->m_strCategory.clear();
    block->m_strDescription.clear();
    ASSERT_TRUE(Doc().AddObject(block));
    const std::vector<uint8_t> before = RecordBesideSlot(block);
    Doc().SetModifiedFlag(false);
    // The first OK has no name: asked again after the message.
    m_play.saveNames = {"", "衣领"};
    CMessageBoxCapture boxes;
    Command(kSave);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(0, 0), Prompt(kSave, 0)}));
    Click(-60.0f, -80.0f);
    EXPECT_EQ(m_play.saveAsked, 2);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "请指定所保存块的名称！");
    EXPECT_EQ(View().CurrentCommand, kSave);
    EXPECT_EQ(Step(), 0);

    EXPECT_EQ(UndoCount(), 2);
    EXPECT_TRUE(Doc().IsModified());
    CDrawBlock* now = BlockAt(-60.0f, -80.0f);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->m_strName, Utf8ToGb("衣领"));
    EXPECT_EQ(now->m_strCategory, Utf8ToGb("领口"));
    EXPECT_EQ(now->m_strDescription, Utf8ToGb("说明"));

    CBlockLibrary library;
    ASSERT_TRUE(library.LoadFile(BlockLibraryPath));
    std::vector<LibraryEntryInfo> info;
    library.GetBlockInfo(info);
    EXPECT_EQ(info, (std::vector<LibraryEntryInfo>{{Utf8ToGb("领口"), Utf8ToGb("衣领"), Utf8ToGb("说明")}}));
    EXPECT_EQ(FirstLine(library.FileBlocks[0]), (Segment{-100.0f, -80.0f, -20.0f, -80.0f}));

    ASSERT_TRUE(Doc().Undo());
    CDrawBlock* back = BlockAt(-60.0f, -80.0f);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RecordBesideSlot(back), before);

    // A right click ends the tool.
    RightClick(60.0f, 60.0f);
    EXPECT_EQ(View().CurrentCommand, 0u);
}

TEST_F(BlockLibraryToolsTest, SaveOfANameThatExistsKeepsTheLibraryFileButTheBlockTakesTheTexts)
{
    // The library's block has the category "cat", which the dialog types.
    Library({LineBlock(Utf8ToGb("衣领"), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f)});
    const std::vector<uint8_t> file = FileBytes(BlockLibraryPath);
    CDrawBlock* block = LineBlock("x", -100.0f, -80.0f, -20.0f, -80.0f, -100.0f, -80.0f);
    ASSERT_TRUE(Doc().AddObject(block));
    m_play.saveNames = {"衣领"};
    m_play.saveCategory = "cat";
    CMessageBoxCapture boxes;
    Start(kSave);
    Click(-60.0f, -80.0f);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "指定的名称已经存在！");
    EXPECT_EQ(FileBytes(BlockLibraryPath), file);
    CDrawBlock* now = BlockAt(-60.0f, -80.0f);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->m_strName, Utf8ToGb("衣领"));
    EXPECT_EQ(now->m_strCategory, "cat");
    EXPECT_EQ(UndoCount(), 2);
}

TEST_F(BlockLibraryToolsTest, SaveWithTheBlocksOwnTextsAddsNoUndoStepButStoresTheCopy)
{
    CDrawBlock* block = LineBlock(Utf8ToGb("衣领"), -100.0f, -80.0f, -20.0f, -80.0f, -100.0f, -80.0f);
    block->m_strCategory = Utf8ToGb("领口");
    block->m_strDescription = Utf8ToGb("说明");
    ASSERT_TRUE(Doc().AddObject(block));
    const std::vector<uint8_t> before = RecordBesideSlot(block);
    const int undoBefore = UndoCount();
    m_play.saveNames = {"衣领"};
    Start(kSave);
    Click(-60.0f, -80.0f);
    EXPECT_EQ(m_play.saveAsked, 1);
    EXPECT_EQ(UndoCount(), undoBefore);
    CDrawBlock* now = BlockAt(-60.0f, -80.0f);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(RecordBesideSlot(now), before);
    CBlockLibrary library;
    ASSERT_TRUE(library.LoadFile(BlockLibraryPath));
    std::vector<LibraryEntryInfo> info;
    library.GetBlockInfo(info);
    EXPECT_EQ(info, (std::vector<LibraryEntryInfo>{{Utf8ToGb("领口"), Utf8ToGb("衣领"), Utf8ToGb("说明")}}));
}

TEST_F(BlockLibraryToolsTest, SaveFindsNoBlockInsideAPieceAndCancelChangesNothing)
{
    CDrawPiece* piece = MakePiece(-150.0f, -120.0f, 300.0f, 240.0f);
    piece->AddInnerEntity(LineBlock("old", 10.0f, 10.0f, 70.0f, 90.0f, 10.0f, 10.0f), 0);
    ASSERT_TRUE(Doc().AddObject(piece));
    CDrawBlock* free = LineBlock("free", 200.0f, 130.0f, 220.0f, 130.0f, 200.0f, 130.0f);
    ASSERT_TRUE(Doc().AddObject(free));
    m_play.saveNames = {"n"};
    Start(kSave);
    Click(40.0f, 50.0f);
    EXPECT_TRUE(m_play.shown.empty());
    m_play.saveAnswer = IDCANCEL;
    Click(210.0f, 130.0f);
    EXPECT_EQ(m_play.shown.size(), 1u);
    EXPECT_EQ(UndoCount(), 2);
    EXPECT_EQ(free->m_strName, "free");
    EXPECT_FALSE(std::filesystem::exists(BlockLibraryPath));
}

// ---- Started as the block menu starts them ----

TEST_F(BlockLibraryToolsTest, ReplaceAndSaveTakeTheMenuPointAsASimulatedClick)
{
    LibraryOfDiagonal50();
    CDrawBlock* old = LineBlock("old", -100.0f, -80.0f, -20.0f, -80.0f, -100.0f, -80.0f);
    ASSERT_TRUE(Doc().AddObject(old));
    const int slot = old->m_nIndex;
    View().OnBlockReplace();
    View().OnLButtonUp(MK_LBUTTON, m_h->Client(-60.0f, -80.0f));
    auto* now = dynamic_cast<CDrawBlock*>(Doc().GetObjectAt(slot));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->m_strName, "new");
    EXPECT_EQ(View().CurrentCommand, 0u);

    m_play.saveNames = {"menu"};
    View().OnDrawCommand(kSave);
    View().OnLButtonUp(MK_LBUTTON, m_h->Client(-85.0f, -60.0f)); // on the new block's line
    EXPECT_EQ(m_play.shown.back(), CBlockSaveDlg::kTemplateId);
    CDrawBlock* saved = BlockAt(-85.0f, -60.0f);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->m_strName, "menu");
    EXPECT_EQ(View().CurrentCommand, kSave);
}

// ---- From the program's menu ----

TEST(BlockLibraryToolsProgramTest, EachBlockLibraryCommandRunsFromTheDrawingMenu)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    CDesignView* view = program.View();
    const struct {
        unsigned id;
        const char* item;
    } rows[] = {{kInsert, "块插入"}, {kSave, "块保存"}, {kReplace, "块替换"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        QAction* item = LiveMenuItem(frame, {QStringLiteral("绘图(&D)"), QStringLiteral("块"), QString::fromUtf8(row.item)});
        ASSERT_NE(item, nullptr);
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        shelltest::ProcessEvents();
        EXPECT_EQ(view->CurrentCommand, row.id);
        const CDesignView::ToolRow* toolRow = view->FindToolRow(row.id);
        ASSERT_NE(toolRow, nullptr);
        EXPECT_EQ(view->ToolClickHandler, toolRow->step);
        EXPECT_EQ(view->ToolCursor, toolRow->cursor);
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isChecked());
        view->EndTool();
    }
}

} // namespace blocklibtoolstest
