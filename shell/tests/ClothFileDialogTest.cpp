// The piece file dialog's pane: the head of the selected file read into the thumbnail grid, the
// grid's filter, selection, scrolling and tips, the size list's check boxes, and the marks the
// caller gets, with the dialog played through its widgets on the offscreen platform.
#include "windows/ClothFileDialog.h"
#include "Deliverable.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "pieces/DrawPiece.h"
#include "windows/ClothPreviewFrame.h"
#include "windows/ClothPreviewWnd.h"

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace cloth_file_dialog_test {

struct Spec {
    std::string name, size, material;
};

std::vector<uint8_t> PieceFileBytes(const std::vector<Spec>& specs)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> owned;
    std::vector<CDrawCutPiece*> pieces;
    for (const Spec& s : specs) {
        CDrawPiece piece;
        owned.push_back(std::make_unique<CDrawCutPiece>(piece, 0));
        owned.back()->m_info.SetText(CutPieceInfo::kName, Utf8ToGb(s.name));
        owned.back()->m_info.SetText(CutPieceInfo::kSizeName, s.size);
        owned.back()->m_info.SetText(CutPieceInfo::kMaterial, Utf8ToGb(s.material));
        pieces.push_back(owned.back().get());
    }
    CMemFile f;
    WritePieceFile(f, pieces, nullptr, [](CDrawCutPiece&) { return PackedDib(40, 0); });
    return f.Detach();
}

std::vector<Spec> Distinct(int n)
{
    std::vector<Spec> out;
    for (int i = 0; i < n; ++i)
        out.push_back({"片" + std::to_string(i), "M", "面料"});
    return out;
}

std::vector<std::string> Rows(const CClothPreviewFrame& pane)
{
    std::vector<std::string> out;
    for (int i = 0; i < pane.SizeList()->topLevelItemCount(); ++i)
        out.push_back(pane.SizeList()->topLevelItem(i)->text(0).toStdString() +
                      (pane.SizeList()->topLevelItem(i)->checkState(0) == Qt::Checked ? "+" : ""));
    return out;
}

void Click(QWidget* w, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A user's click on the check box of a row of the size list.
void ClickCheckBox(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    QStyleOptionViewItem box;
    box.initFrom(list->viewport());
    box.rect = list->visualItemRect(item);
    box.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    box.checkState = item->checkState(0);
    box.text = item->text(0);
    const QPoint at = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, list).center();
    const QPointF p(at), global(list->viewport()->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
}

class ClothFileDialogTest : public ::testing::Test {
protected:
    std::string m_dir;
    CMessageBoxCapture m_box;

    void SetUp() override
    {
        shelltest::EnsureQtApp();
        m_dir = shelltest::MakeTempDir("cloth-dialog");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

TEST_F(ClothFileDialogTest, ThePaneShowsOneThumbnailPerNameAndListsItsSizes)
{
    const std::vector<Spec> sml = {
        {"前片", "S", "面料"}, {"前片", "M", "面料"}, {"前片", "L", "面料"}, {"袖", "M", "里料"}};
    std::vector<uint8_t> cut = PieceFileBytes(sml);
    cut.resize(24 + 2 * (4 + 40 + 236) + 10);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* filter; // a material chosen before the file is selected ("" all)
        int shown;
        int scrollMaximum;
        std::vector<std::string> rowsAfterClick; // the size list after a click on the first thumbnail
        bool message;
    } cases[] = {
        {"no pieces", PieceFileBytes({}), "", 0, -1, {}, false},
        {"12 thumbnails", PieceFileBytes(Distinct(12)), "", 12, -1, {"M"}, false},
        {"13 thumbnails", PieceFileBytes(Distinct(13)), "", 13, 1, {"M"}, false},
        {"S, M, L and another", PieceFileBytes(sml), "", 2, -1, {"S", "M", "L"}, false},
        {"a filter the file lacks", PieceFileBytes(sml), "衬布", 0, -1, {}, false},
        {"the filter's pieces", PieceFileBytes(sml), "里料", 1, -1, {"M"}, false},
        {"text named .pie", {'h', 'e', 'l', 'l', 'o', '\n'}, "", 0, -1, {}, false},
        {"a head cut short", cut, "", 1, -1, {"S", "M"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CClothPreviewFrame pane;
        pane.resize(400, 220);
        CClothPreviewWnd& grid = *pane.Grid();
        if (*c.filter) {
            // The material was met in a file seen before in the same dialog.
            const std::vector<uint8_t> seen = PieceFileBytes({{"x", "M", c.filter}});
            grid.SetPieces(CClothFileDialog::ReadFileHead(seen.data(), seen.size()).pieces);
            ASSERT_TRUE(grid.OnFilterCommand(CClothPreviewWnd::kFirstFilterCommand + 1));
        }
        const PieceFileHead head = CClothFileDialog::ReadFileHead(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(head.cut, c.message);
        grid.SetPieces(head.pieces);
        EXPECT_EQ(static_cast<int>(grid.Shown().size()), c.shown);
        EXPECT_EQ(grid.ScrollMaximum(), c.scrollMaximum);
        Click(&grid, 30, 30);
        EXPECT_EQ(Rows(pane), c.rowsAfterClick);
        if (c.shown == 0)
            continue;
        // A click on the selected thumbnail changes nothing; a click outside every one empties
        // the list.
        pane.SizeList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        Click(&grid, 30, 30);
        EXPECT_EQ(Rows(pane).front().back(), '+');
        Click(&grid, 4 * 70 + 5, 30);
        EXPECT_EQ(grid.Selected(), -1);
        EXPECT_TRUE(Rows(pane).empty());
    }
}

TEST_F(ClothFileDialogTest, TipsMenuAndScrolling)
{
    CClothPreviewWnd grid;
    std::vector<Spec> specs = Distinct(13);
    for (int i = 0; i < 31; ++i)
        specs.push_back({"料" + std::to_string(i), "M", "料" + std::to_string(i)});
    const std::vector<uint8_t> bytes = PieceFileBytes(specs);
    grid.SetPieces(CClothFileDialog::ReadFileHead(bytes.data(), bytes.size()).pieces);
    EXPECT_EQ(grid.TipText(0), "名称：片0\n号型：M\n物料：面料");
    EXPECT_EQ(grid.TipText(-1), "");

    // Every material can be chosen, the last of 32 too, and "全部" brings all back.
    const std::vector<std::string> items = grid.MenuItems();
    ASSERT_EQ(items.size(), 33u);
    EXPECT_EQ(GbToUtf8(items[0]), "全部");
    ASSERT_TRUE(grid.OnFilterCommand(CClothPreviewWnd::kFirstFilterCommand + 32));
    EXPECT_EQ(GbToUtf8(grid.Filter()), "料30");
    EXPECT_EQ(grid.Shown().size(), 1u);
    ASSERT_TRUE(grid.OnFilterCommand(CClothPreviewWnd::kFirstFilterCommand));
    EXPECT_EQ(grid.Shown().size(), 44u);
    EXPECT_FALSE(grid.OnFilterCommand(CClothPreviewWnd::kFirstFilterCommand + 33));

    // Scrolled by rows: the first shown thumbnail is a row's first.
    EXPECT_EQ(grid.ScrollMaximum(), (44 - 1) / 4 - 3 + 1);
    grid.ScrollToRow(2);
    EXPECT_EQ(grid.FirstShown(), 8);
    EXPECT_EQ(grid.ThumbnailAt(0, 0), 8);
    grid.ScrollToRow(100);
    EXPECT_EQ(grid.FirstShown(), 4 * grid.ScrollMaximum());
}

// The caller of the dialog gets the pieces checked in the file it names: none, some or all
// checked; checked in one file while another is named, none.
TEST_F(ClothFileDialogTest, TheCallerGetsTheMarkedPieces)
{
    const std::string path = Write(
        "x.pie",
        PieceFileBytes({{"前片", "S", "面料"}, {"前片", "M", "面料"}, {"前片", "L", "面料"}, {"袖", "M", "面料"}}));
    const std::string other = Write("y.pie", PieceFileBytes(Distinct(3)));
    struct Checks {
        int thumbnail;
        std::vector<int> rows;
    };
    const struct {
        const char* what;
        std::vector<Checks> checks;
        std::string accepted; // the file named when OK is pressed
        std::vector<int> marks;
    } cases[] = {
        {"none checked", {{0, {}}}, path, {}},
        {"two checked", {{0, {0, 2}}}, path, {0, 2}},
        {"all checked", {{0, {0, 1, 2}}, {1, {0}}}, path, {0, 1, 2, 3}},
        {"checked in one file, another named", {{0, {0, 2}}}, other, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler plays the toolkit's dialog: the file selected, thumbnails clicked, the rows'
        // boxes clicked, the file to open named, OK.
        FileDialogHandler previous =
            SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
                QFileDialog dialog;
                r.customize(dialog);
                Q_EMIT dialog.currentChanged(QString::fromStdString(path));
                auto* pane = CClothPreviewFrame::FindIn(dialog);
                if (!pane)
                    return std::nullopt;
                dialog.resize(800, 600);
                dialog.show();
                for (const Checks& step : c.checks) {
                    Click(pane->Grid(), step.thumbnail * 70 + 30, 30);
                    for (int row : step.rows)
                        ClickCheckBox(pane->SizeList(), row);
                }
                dialog.selectFile(QString::fromStdString(c.accepted));
                static_cast<QDialog&>(dialog).done(QDialog::Accepted); // OK
                return c.accepted;
            });
        std::vector<int> marks = {7};
        CClothFileDialog dialog(true, "", "", 0, "Piece Files (*.pie)|*.pie||");
        EXPECT_EQ(dialog.DoModal(&marks), c.accepted);
        EXPECT_EQ(marks, c.marks);
        SetFileDialogHandler(std::move(previous));
    }
    EXPECT_TRUE(m_box.m_requests.empty());
}

// A head cut short keeps what came; outside the grading library it is told. A file that cannot
// be opened (gone since the list showed it) leaves the pane empty without a word.
TEST_F(ClothFileDialogTest, AHeadCutShortIsToldOutsideTheLibrary)
{
    std::vector<uint8_t> bytes = PieceFileBytes(Distinct(3));
    bytes.resize(24 + 2 * (4 + 40 + 236) + 3);
    const std::string cut = Write("cut.pie", bytes);
    const struct {
        Deliverable program;
        std::string path;
        int pieces;
        size_t messages;
    } cases[] = {
        {Deliverable::Velmora, cut, 2, 1},
        {Deliverable::Gradlib, cut, 2, 0},
        {Deliverable::Velmora, m_dir + "/gone.pie", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Deliverable old = CurrentDeliverable();
        SetCurrentDeliverable(c.program);
        m_box.m_requests.clear();
        CClothFileDialog dialog(true, "", "", 0, "");
        QFileDialog toolkit;
        dialog.Request(nullptr).customize(toolkit);
        dialog.OnFileNameChange(c.path);
        ASSERT_NE(dialog.Pane(), nullptr);
        EXPECT_EQ(dialog.Pane()->Grid()->PieceCount(), c.pieces);
        EXPECT_EQ(m_box.m_requests.size(), c.messages);
        dialog.OnFolderChange();
        EXPECT_EQ(dialog.Pane()->Grid()->PieceCount(), 0);
        SetCurrentDeliverable(old);
    }
}

} // namespace cloth_file_dialog_test
