// The block dialogs: the browser's grid and scrolling (nine blocks: range 0..1 by arrow, page,
// bottom and thumb), finding a block by category and name, clicks that show a block's texts
// without storing them, descriptions edited into the internal library, deleting, external files
// (same names, a damaged file, the any-case filter), categories typed with real keys that stay as
// typed, the library file's place, and a picture of dialog 348.
#include "Dialog.h"
#include "FileDialog.h"
#include "FilePattern.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "SettingsStore.h"
#include "SortedComboBox.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "dialogs/BlockInsertDlg.h"
#include "dialogs/BlockSaveDlg.h"
#include "dialogs/DialogHelpers.h"
#include "process/Profile.h"
#include "lines/BlockLibrary.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace blockdialogstest {

// A block drawn as a closed polygon of n sides (a star when star is set) of radius 20 about
// (0, 0), its base point at the first corner.
CDrawBlock* PolygonBlock(const std::string& category, const std::string& name, int n, bool star = false)
{
    auto* block = new CDrawBlock();
    block->m_strCategory = Utf8ToGb(category);
    block->m_strName = Utf8ToGb(name);
    block->m_strDescription = Utf8ToGb(name + "的说明");
    const int corners = star ? 2 * n : n;
    std::vector<FloatPoint> pts;
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * M_PI * i / corners + M_PI / 2;
        const double r = star && (i % 2) ? 8.0 : 20.0;
        pts.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    for (int i = 0; i < corners; ++i) {
        const FloatPoint& p = pts[static_cast<size_t>(i)];
        const FloatPoint& q = pts[static_cast<size_t>((i + 1) % corners)];
        block->AddChild(new CDrawLine(p.x, p.y, q.x, q.y));
    }
    block->SetBasePoint(pts[0].x, pts[0].y);
    return block;
}

void WriteBlocks(const std::string& path, std::vector<CDrawBlock*> blocks)
{
    const std::vector<uint8_t> bytes = WriteBlockFile(blocks);
    for (CDrawBlock* b : blocks)
        delete b;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Nine blocks: triangles to nonagons and stars, in the categories 领口 and 口袋.
std::vector<CDrawBlock*> NineBlocks()
{
    std::vector<CDrawBlock*> out;
    for (int i = 0; i < 9; ++i)
        out.push_back(PolygonBlock(i < 5 ? "领口" : "口袋", "块" + std::to_string(i), 3 + (i % 5), i >= 5));
    return out;
}

class BlockDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        std::string pattern = (std::filesystem::temp_directory_path() / "blockdlgXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_savedPath = BlockLibraryPath;
        BlockLibraryPath = m_dir + "/Internalblock.blk";
    }
    void TearDown() override
    {
        BlockLibraryPath = m_savedPath;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        shelltest::ResetProgramState();
    }

    // The dialog opened as DoModal opens it (its controls loaded), for the test to play.
    std::unique_ptr<CBlockInsertDlg> OpenInsert()
    {
        auto dlg = std::make_unique<CBlockInsertDlg>(nullptr);
        dlg->LoadValues();
        return dlg;
    }
    static std::string Text(const CSortedComboBox* box) { return box->GetText().toStdString(); }

    std::string m_dir;
    std::string m_savedPath;
};

TEST_F(BlockDialogsTest, NineBlocksScrollOverTheRange0To1ByArrowPageBottomAndThumb)
{
    WriteBlocks(BlockLibraryPath, NineBlocks());
    auto dlg = OpenInsert();
    CBlockBrowserWnd* browser = dlg->m_pPane->Browser;
    ASSERT_EQ(browser->Count, 9);
    EXPECT_TRUE(browser->ScrollBarShown());
    EXPECT_EQ(browser->ScrollMax(), 1);
    EXPECT_EQ(browser->ScrollBar()->minimum(), 0);
    EXPECT_EQ(browser->ScrollBar()->maximum(), 1);

    const struct {
        const char* name;
        int code;
    } downs[] = {{"arrow", SB_LINEDOWN}, {"page", SB_PAGEDOWN}, {"bottom", SB_BOTTOM}, {"thumb", SB_THUMBTRACK}};
    for (const auto& d : downs) {
        SCOPED_TRACE(d.name);
        browser->OnVScroll(SB_TOP, 0);
        ASSERT_EQ(browser->ScrollPosition(), 0);
        browser->OnVScroll(d.code, 1);
        EXPECT_EQ(browser->ScrollPosition(), 1);
        EXPECT_EQ(browser->FirstIndex, 4);
        // Once more stays at the end.
        browser->OnVScroll(d.code, 1);
        EXPECT_EQ(browser->ScrollPosition(), 1);
        // Position 1 shows blocks 4 to 8: the second row's first cell is the last block.
        EXPECT_EQ(browser->CellAt(5, 5), 4);
        EXPECT_EQ(browser->CellAt(5, 75), 8);
        EXPECT_EQ(browser->CellAt(75, 75), -1);
    }
    browser->OnVScroll(SB_LINEUP, 0);
    EXPECT_EQ(browser->ScrollPosition(), 0);
    browser->OnVScroll(SB_LINEUP, 0);
    EXPECT_EQ(browser->ScrollPosition(), 0);
    browser->OnVScroll(SB_BOTTOM, 0);
    browser->OnVScroll(SB_PAGEUP, 0);
    EXPECT_EQ(browser->ScrollPosition(), 0);

    // The scroll bar itself: its actions reach the same positions.
    const QAbstractSlider::SliderAction actions[] = {QAbstractSlider::SliderSingleStepAdd,
                                                     QAbstractSlider::SliderPageStepAdd,
                                                     QAbstractSlider::SliderToMaximum};
    for (QAbstractSlider::SliderAction action : actions) {
        SCOPED_TRACE(static_cast<int>(action));
        browser->ScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        ASSERT_EQ(browser->ScrollPosition(), 0);
        browser->ScrollBar()->triggerAction(action);
        EXPECT_EQ(browser->ScrollPosition(), 1);
        EXPECT_EQ(browser->ScrollBar()->value(), 1);
        EXPECT_EQ(browser->FirstIndex, 4);
    }
}

TEST_F(BlockDialogsTest, EightBlocksFitWithoutAScrollBarAndCellsFollowTheGrid)
{
    std::vector<CDrawBlock*> blocks = NineBlocks();
    delete blocks.back();
    blocks.pop_back();
    WriteBlocks(BlockLibraryPath, blocks);
    auto dlg = OpenInsert();
    CBlockBrowserWnd* browser = dlg->m_pPane->Browser;
    EXPECT_EQ(browser->Count, 8);
    EXPECT_FALSE(browser->ScrollBarShown());
    // Cells of 60 + 10 pixels; outside the grid nothing.
    EXPECT_EQ(browser->CellAt(69, 69), 0);
    EXPECT_EQ(browser->CellAt(70, 0), 1);
    EXPECT_EQ(browser->CellAt(279, 139), 7);
    EXPECT_EQ(browser->CellAt(280, 0), -1);
    EXPECT_EQ(browser->CellAt(0, 140), -1);
}

TEST_F(BlockDialogsTest, TypingCategoryAndNameSelectsTheCellAndClicksShowTextsWithoutStoringThem)
{
    WriteBlocks(BlockLibraryPath, NineBlocks());
    const std::vector<uint8_t> file = FileBytes(BlockLibraryPath);
    auto dlg = OpenInsert();
    CBlockBrowserWnd* browser = dlg->m_pPane->Browser;
    // The categories once each, sorted.
    ASSERT_EQ(dlg->m_pCategory->count(), 2);

    dlg->m_pCategory->TypeText(QStringLiteral("口袋"));
    EXPECT_EQ(dlg->m_pName->count(), 4);
    dlg->m_pName->TypeText(QStringLiteral("块8"));
    EXPECT_EQ(browser->Selected, 8);
    EXPECT_EQ(dlg->m_pPane->Selected, 8);
    EXPECT_EQ(browser->ScrollPosition(), 1); // (8 + 1) / 4 - 2 + 1
    EXPECT_EQ(dlg->m_pDescription->toPlainText().toStdString(), "块8的说明");

    // A click on another cell shows its texts; nothing is stored.
    browser->OnLButtonUp(75, 5); // block 5
    EXPECT_EQ(dlg->m_pPane->Selected, 5);
    EXPECT_EQ(Text(dlg->m_pCategory), "口袋");
    EXPECT_EQ(Text(dlg->m_pName), "块5");
    EXPECT_EQ(dlg->m_pDescription->toPlainText().toStdString(), "块5的说明");
    EXPECT_EQ(FileBytes(BlockLibraryPath), file);

    // A click outside every cell takes the mark away but keeps the choice.
    browser->OnLButtonUp(5, 135 + 200);
    EXPECT_EQ(browser->Selected, -1);
    EXPECT_EQ(dlg->m_pPane->Selected, 5);
    dlg->OnOK();
    EXPECT_EQ(dlg->Chosen, 1);
    ASSERT_NE(dlg->ChosenBlock, nullptr);
    EXPECT_EQ(dlg->ChosenBlock->m_strName, Utf8ToGb("块5"));
}

// Real keys into a box: QTest types Latin-1 keys, other characters go as key events carrying them.
void TypeKeys(QWidget* widget, const QString& text)
{
    // The box takes the focus first, as a click into it gives.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(widget, &in);
    for (const QChar ch : text)
        if (ch.unicode() < 0x80)
            QTest::keyClicks(widget, QString(ch));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void LoseFocus(QWidget* widget)
{
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &out);
}

TEST_F(BlockDialogsTest, DescriptionsTypedByTheUserGoIntoTheInternalLibraryFile)
{
    WriteBlocks(BlockLibraryPath, NineBlocks());
    const std::vector<uint8_t> file = FileBytes(BlockLibraryPath);
    auto dlg = OpenInsert();
    dlg->m_pPane->Browser->OnLButtonUp(5, 5);
    dlg->m_pDescription->clear();
    TypeKeys(dlg->m_pDescription, QStringLiteral("new 说明"));
    // Written once, when the edit ends.
    EXPECT_EQ(FileBytes(BlockLibraryPath), file);
    LoseFocus(dlg->m_pDescription);
    CBlockLibrary library;
    ASSERT_TRUE(library.LoadFile(BlockLibraryPath));
    EXPECT_EQ(library.FileBlocks[0]->m_strDescription, Utf8ToGb("new 说明"));
    EXPECT_EQ(library.FileBlocks[1]->m_strDescription, Utf8ToGb("块1的说明"));

    // An edit ended by a click on another block goes to the block edited.
    dlg->m_pDescription->setPlainText(QStringLiteral("第一块"));
    dlg->m_pPane->Browser->OnLButtonUp(75, 5);
    EXPECT_EQ(dlg->m_pDescription->toPlainText().toStdString(), "块1的说明");
    ASSERT_TRUE(library.LoadFile(BlockLibraryPath));
    EXPECT_EQ(library.FileBlocks[0]->m_strDescription, Utf8ToGb("第一块"));
    EXPECT_EQ(library.FileBlocks[1]->m_strDescription, Utf8ToGb("块1的说明"));
}

TEST_F(BlockDialogsTest, ADescriptionTheFileCannotTakeIsReportedOnceAndTakenBack)
{
    WriteBlocks(BlockLibraryPath, NineBlocks());
    const std::vector<uint8_t> file = FileBytes(BlockLibraryPath);
    auto dlg = OpenInsert();
    dlg->m_pPane->Browser->OnLButtonUp(5, 5);
    // The library's folder turns out to be a file: nothing can be written there.
    const std::string kept = BlockLibraryPath;
    { std::ofstream(m_dir + "/folder") << "x"; }
    BlockLibraryPath = m_dir + "/folder/Internalblock.blk";
    CMessageBoxCapture boxes;
    TypeKeys(dlg->m_pDescription, QStringLiteral("abc"));
    EXPECT_TRUE(boxes.m_requests.empty());
    LoseFocus(dlg->m_pDescription);
    BlockLibraryPath = kept;
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text.rfind("无法保存块库文件", 0), 0u);
    EXPECT_EQ(dlg->m_pPane->Browser->BlockAt(0)->m_strDescription, Utf8ToGb("块0的说明"));
    EXPECT_EQ(dlg->m_pDescription->toPlainText().toStdString(), "块0的说明");
    EXPECT_EQ(FileBytes(BlockLibraryPath), file);
    // Nothing is left to write: OK and a later save do not bring the edit back.
    dlg->OnOK();
    ASSERT_TRUE(dlg->m_pPane->Browser->Library.SaveInternal());
    EXPECT_EQ(FileBytes(BlockLibraryPath), file);
}

// Typing the beginning of an existing category (either case) keeps what was typed: the box
// completes nothing.
TEST_F(BlockDialogsTest, CategoriesTypedWithRealKeysStayAsTyped)
{
    CDrawBlock* collar = PolygonBlock("领口", "a", 3);
    CDrawBlock* latin = PolygonBlock("Collar", "b", 4);
    WriteBlocks(BlockLibraryPath, {collar, latin});
    for (const char* typed : {"领", "co", "COL"}) {
        SCOPED_TRACE(typed);
        const QString text = QString::fromUtf8(typed);
        auto insert = OpenInsert();
        TypeKeys(insert->m_pCategory->lineEdit(), text);
        EXPECT_EQ(insert->m_pCategory->GetText(), text);
        EXPECT_EQ(insert->m_pName->count(), 0); // no category of that name

        std::unique_ptr<CDrawBlock> block(PolygonBlock("", "", 5));
        CBlockSaveDlg save(block.get(), nullptr);
        save.LoadValues();
        TypeKeys(save.m_pCategory->lineEdit(), text);
        save.m_pName->setText(QStringLiteral("新块"));
        save.OnOK();
        EXPECT_EQ(save.m_strCategory, Utf8ToGb(typed));
        EXPECT_TRUE(save.Saved);
        CBlockLibrary library;
        ASSERT_TRUE(library.LoadFile(BlockLibraryPath));
        EXPECT_EQ(library.FileBlocks.back()->m_strCategory, Utf8ToGb(typed));
    }
}

TEST_F(BlockDialogsTest, TheSaveDialogReportsADamagedLibraryOnceAndWritesNothing)
{
    const std::vector<uint8_t> damaged = {7, 0, 0, 0, 1, 2};
    {
        std::ofstream out(BlockLibraryPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    }
    CMessageBoxCapture boxes;
    std::unique_ptr<CDrawBlock> block(PolygonBlock("", "", 5));
    CBlockSaveDlg save(block.get(), nullptr);
    save.LoadValues();
    save.m_pName->setText(QStringLiteral("新块"));
    save.OnOK();
    EXPECT_TRUE(save.TextsTaken);
    EXPECT_FALSE(save.Saved);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find(BlockLibraryPath), std::string::npos);
    EXPECT_EQ(FileBytes(BlockLibraryPath), damaged);
}

// The library file's place: on a first run the settings folder, written to the setting; later
// runs take the setting, wherever it points.
TEST_F(BlockDialogsTest, TheLibraryFileIsFoundInTheSettingOrPlacedInTheSettingsFolder)
{
    const char* value = "Internal Block  File Name";
    const std::string before = GetProfileString(kSettings, value);
    WriteProfileString(kSettings, value, "");
    LocateBlockLibraryFile();
    const std::string first = (std::filesystem::path(CSettingsStore::Directory()) / "Internalblock.blk").string();
    EXPECT_EQ(BlockLibraryPath, first);
    EXPECT_EQ(GetProfileString(kSettings, value), first);

    const std::string moved = m_dir + "/elsewhere.blk";
    WriteProfileString(kSettings, value, moved);
    LocateBlockLibraryFile();
    EXPECT_EQ(BlockLibraryPath, moved);
    EXPECT_EQ(GetProfileString(kSettings, value), moved);
    WriteProfileString(kSettings, value, before);
}

TEST_F(BlockDialogsTest, DeletingTheSelectedBlockClearsTheBoxesAndOkChoosesNothing)
{
    WriteBlocks(BlockLibraryPath, NineBlocks());
    auto dlg = OpenInsert();
    dlg->m_pCategory->TypeText(QStringLiteral("领口"));
    dlg->m_pName->TypeText(QStringLiteral("块2"));
    ASSERT_EQ(dlg->m_pPane->Selected, 2);
    dlg->OnDelete();
    EXPECT_EQ(dlg->m_pPane->Selected, -1);
    EXPECT_EQ(dlg->m_pPane->Browser->Count, 8);
    EXPECT_EQ(Text(dlg->m_pCategory), "");
    EXPECT_EQ(Text(dlg->m_pName), "");
    EXPECT_EQ(dlg->m_pDescription->toPlainText().toStdString(), "");
    CBlockLibrary library;
    ASSERT_TRUE(library.LoadFile(BlockLibraryPath));
    EXPECT_EQ(library.FileBlocks.size(), 8u);
    EXPECT_EQ(library.FileBlocks[2]->m_strName, Utf8ToGb("块3"));
    dlg->OnOK();
    EXPECT_EQ(dlg->Chosen, 0);
    EXPECT_EQ(dlg->ChosenBlock, nullptr);
    // Deleting a name that is not there does nothing.
    dlg->m_pCategory->TypeText(QStringLiteral("领口"));
    dlg->m_pName->TypeText(QStringLiteral("块2"));
    dlg->OnDelete();
    EXPECT_EQ(dlg->m_pPane->Browser->Count, 8);
}

TEST_F(BlockDialogsTest, ExternalFilesSameNamesADamagedFileAndTheAnyCaseFilter)
{
    WriteBlocks(BlockLibraryPath, NineBlocks());
    const std::string external = m_dir + "/other.blk";
    CDrawBlock* first = PolygonBlock("领口", "同名", 3);
    CDrawBlock* second = PolygonBlock("领口", "同名", 4);
    second->m_strDescription = Utf8ToGb("后一个");
    WriteBlocks(external, {first, second});
    const std::string damaged = m_dir + "/damaged.BLK";
    {
        std::vector<uint8_t> bytes = FileBytes(external);
        bytes.resize(bytes.size() - 5);
        std::ofstream out(damaged, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    auto dlg = OpenInsert();
    dlg->m_pExternal->click();
    EXPECT_TRUE(dlg->m_pBrowse->isEnabled());
    EXPECT_FALSE(dlg->m_pDelete->isEnabled());
    EXPECT_EQ(dlg->m_pPane->Browser->Count, 9); // the grid waits for a file

    CFileDialogCapture files({external, damaged});
    CMessageBoxCapture boxes;
    dlg->OnBrowse();
    ASSERT_EQ(files.m_requests.size(), 1u);
    const std::string filter = files.m_requests[0].filter;
    const std::string pattern = filter.substr(filter.find('|') + 1, filter.find("||") - filter.find('|') - 1);
    EXPECT_TRUE(MatchesFilePattern("other.blk", pattern));
    EXPECT_TRUE(MatchesFilePattern("OTHER.BLK", pattern));
    EXPECT_EQ(files.m_requests[0].defaultExt, "BLK");
    EXPECT_EQ(dlg->m_pPath->text().toStdString(), external);
    EXPECT_EQ(dlg->m_pPane->Browser->Count, 2);
    dlg->m_pCategory->TypeText(QStringLiteral("领口"));
    dlg->m_pName->TypeText(QStringLiteral("同名"));
    EXPECT_EQ(dlg->m_pDescription->toPlainText().toStdString(), "后一个");
    EXPECT_EQ(dlg->m_pPane->Selected, 0);
    EXPECT_TRUE(boxes.m_requests.empty());

    dlg->OnBrowse();
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text.rfind("打开指定文件时发生错误！", 0), 0u);
    EXPECT_EQ(dlg->m_pPane->Browser->Count, 0);
    EXPECT_EQ(dlg->m_pCategory->count(), 0);
    dlg->OnOK();
    EXPECT_EQ(dlg->Chosen, 0);
}

TEST_F(BlockDialogsTest, TheInsertDialogShowsThumbnails)
{
    WriteBlocks(BlockLibraryPath, NineBlocks());
    auto dlg = OpenInsert();
    dlg->m_pPane->Browser->OnLButtonUp(75, 5);
    dlg->show();
    shelltest::ProcessEvents();
    const QImage grid = dlg->m_pPane->Browser->grab().toImage();
    // A thumbnail's strokes inside the first cell: pixels that are neither the button face nor grey.
    int drawn = 0;
    const QRgb face = grid.pixel(7, 7);
    for (int y = 8; y < 62; ++y)
        for (int x = 8; x < 62; ++x)
            if (grid.pixel(x, y) != face)
                ++drawn;
    EXPECT_GT(drawn, 20);
    if (const char* path = std::getenv("BLOCKS_348_PNG")) {
        EXPECT_TRUE(dlg->grab().toImage().save(QString::fromLocal8Bit(path)));
    }
    dlg->hide();
}

} // namespace blockdialogstest
