// The dialogs of the rule library and the rule files, driven as a user drives them: the rule name
// asked when a formula is kept, and the open dialog of a piece rule with its mapping grid and
// preview (file selected, folder entered, map cells typed, OK).
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "GridCtrl.h"
#include "GridInPlaceEdit.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "cutpieces/PieceFile.h"
#include "dialogs/DotExtRuleDlg.h"
#include "dialogs/RuleNameDlg.h"
#include "lines/DrawRect.h"
#include "view/PiecePreviewView.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace grade_rule_dialogs_test {

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<CDrawCutPiece> Piece(float w, float h, const std::string& name)
{
    auto cut = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(cut_test::RectanglePath(0, 0, w, h)), 0);
    cut->m_info.SetText(CutPieceInfo::kName, name);
    cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
    return cut;
}

// A rule with `points` rule points, numbered 0 … points − 1 along the piece's bottom edge.
std::vector<uint8_t> RuleBytes(CDrawCutPiece& piece, int points)
{
    PieceRuleSource source;
    source.piece = &piece;
    source.thumbnail = MakePieceThumbnail(piece);
    source.sizeCount = 3;
    source.baseIndex = 1;
    for (int i = 0; i < points; ++i) {
        PieceRulePoint p;
        p.record.x = 10.0f * static_cast<float>(i);
        p.record.ordinal = i;
        p.record.key = 1;
        p.pairs = {{-1, 0}, {0, 0}, {1, 0}};
        source.points.push_back(p);
    }
    return EncodePieceRule(source);
}

// A rule file of two pieces of one name and material: the first 100 × 80, the second 300 × 50.
std::vector<uint8_t> TwoSameNamedPieces()
{
    auto first = Piece(100, 80, "front"), second = Piece(300, 50, "front");
    std::vector<uint8_t> one = RuleBytes(*first, 3);
    // Put the second piece's thumbnail block and record beside the first's.
    CMemFile f;
    char header[20] = "CR1.0";
    f.Write(header, 20);
    f.WriteU32(2);
    for (CDrawCutPiece* p : {first.get(), second.get()}) {
        const PackedDib dib = MakePieceThumbnail(*p);
        f.WriteU32(static_cast<uint32_t>(dib.size()));
        f.Write(dib.data(), static_cast<unsigned>(dib.size()));
        f.Write(p->m_info.bytes.data(), 236);
    }
    first->Save(&f, false);
    second->Save(&f, false);
    // Nf, bf, K and the points as the one-piece rule has them.
    const size_t tail = 3 * 4 + 3 * (436 + 3 * 8);
    f.Write(one.data() + one.size() - tail, static_cast<unsigned>(tail));
    return f.Detach();
}

class GradeRuleDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        SetCurrentDeliverable(Deliverable::Gradora);
        m_dir = shelltest::MakeTempDir("grade-rule-dialogs");
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        SetCurrentDeliverable(Deliverable::Velmora);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    static void ClickCell(CGridCtrl* grid, int row, int col)
    {
        CRect r;
        ASSERT_TRUE(grid->CellBounds(row, col, &r));
        const QPointF at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QWidget* port = grid->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(port, &release);
    }
    // A map cell typed as the user types it, ended with Enter.
    static void TypeCell(CGridCtrl* grid, int col, const std::string& text)
    {
        grid->setFocus();
        ClickCell(grid, 1, col);
        QTest::keyClicks(grid, QString::fromStdString(text.substr(0, 1)));
        CGridCellEditor* editor = grid->viewport()->findChild<CGridCellEditor*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
        QTest::keyClick(editor, Qt::Key_Return);
        shelltest::ProcessEvents();
    }
    static std::vector<std::string> MapCells(CGridCtrl* grid, int n)
    {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i)
            out.push_back(grid->GetCellText(1, i));
        return out;
    }

    CMessageBoxCapture m_box;
    std::string m_dir;
};

TEST_F(GradeRuleDialogsTest, KeepingAFormulaAsksItsNameUnlessTheLibraryHasIt)
{
    CGradeFormulaLibrary library;
    library.Add("P3/4", "a", 1);
    library.Add("P3/8", "b", 2);
    std::vector<std::string> proposed;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& dialog = static_cast<CRuleNameDlg&>(d);
        proposed.push_back(dialog.NameEdit()->text().toStdString());
        dialog.NameEdit()->setText(QStringLiteral("前片宽"));
        return IDOK;
    });
    EXPECT_TRUE(SaveFormulaRule(library, "P3/2", 1));
    // A formula already kept opens no dialog; an empty box or no box neither.
    EXPECT_FALSE(SaveFormulaRule(library, "P3/8", 1));
    EXPECT_FALSE(SaveFormulaRule(library, "", 2));
    EXPECT_FALSE(SaveFormulaRule(library, "P3", 0));
    EXPECT_EQ(proposed, (std::vector<std::string>{"公式3(dx)"}));
    EXPECT_EQ(library.Rules().names.back(), Utf8ToGb("前片宽"));
    EXPECT_EQ(library.Rules().axes.back(), "dx");

    CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    EXPECT_FALSE(SaveFormulaRule(library, "P3/3", 2));
    EXPECT_EQ(library.Count(), 3u);
}

TEST_F(GradeRuleDialogsTest, TheRuleDialogProposesAMapEmptiesItInAnotherFolderAndGivesItOnOk)
{
    const std::string rule = Path("front.cr");
    WriteAll(rule, TwoSameNamedPieces());
    const std::string other = Path("other.txt");
    WriteAll(other, {'x', 'y'});

    CDotExtRuleDlg dialog(true, "", "", 0, "点放缩规则文件 (*.cr)|*.cr||", 4);
    std::vector<std::vector<std::string>> seen;
    int pieces = -1;
    float shownWidth = 0;
    std::vector<std::string> labels;
    FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
        QFileDialog files;
        r.customize(files);
        files.resize(700, 700);
        files.show();
        shelltest::ProcessEvents();
        CGridCtrl* grid = dialog.Grid();
        CDotRulePreviewFrame* frame = dialog.Frame();
        if (!grid || !frame || !files.findChild<QWidget*>(QStringLiteral("MyFrame")))
            return std::nullopt;
        seen.push_back(MapCells(grid, 4)); // nothing selected yet
        Q_EMIT files.currentChanged(QString::fromStdString(rule));
        seen.push_back(MapCells(grid, 4)); // the default map
        pieces = frame->View()->PieceCount();
        if (pieces > 0) {
            const CDrawRect b = frame->View()->Content().pieces[0]->GetBounds();
            shownWidth = b.GetPointX(1) - b.GetPointX(0);
        }
        frame->View()->viewport()->repaint();
        for (const auto& l : frame->View()->PaintedLabels())
            labels.push_back(l.text);
        Q_EMIT files.directoryEntered(QString::fromStdString(m_dir));
        seen.push_back(MapCells(grid, 4)); // another folder: empty
        if (frame->View()->PieceCount() != 0 || frame->Thumbnails()->PieceCount() != 0)
            return std::nullopt;
        Q_EMIT files.currentChanged(QString::fromStdString(other));
        seen.push_back(MapCells(grid, 4)); // no rule file: nothing proposed
        Q_EMIT files.currentChanged(QString::fromStdString(rule));
        TypeCell(grid, 4, "2");
        TypeCell(grid, 2, "0");
        seen.push_back(MapCells(grid, 4));
        files.selectFile(QString::fromStdString(rule));
        static_cast<QDialog&>(files).done(QDialog::Accepted); // OK
        return rule;
    });
    EXPECT_EQ(dialog.DoModal(), rule);
    SetFileDialogHandler(std::move(previous));

    const std::vector<std::string> empty(4, "");
    const std::vector<std::string> proposed = {"0", "1", "2", ""};
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{empty, proposed, empty, empty, {"0", "0", "2", "2"}}));
    EXPECT_EQ(dialog.PointMap(), (std::vector<int>{0, 0, 2, 2}));
    // The preview keeps the first of the two pieces of one name and material, with its points.
    EXPECT_EQ(pieces, 1);
    EXPECT_NEAR(shownWidth, 100.0f, 1.0f);
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_TRUE(m_box.m_requests.empty());
}

TEST_F(GradeRuleDialogsTest, TheMapLeavesEmptyCellsOutAndTakesNoMoreColumnsThanTargets)
{
    auto piece = Piece(100, 80, "front");
    const std::string rule = Path("five.cr");
    WriteAll(rule, RuleBytes(*piece, 5));
    const struct {
        const char* what;
        int targets;
        std::vector<int> map;
    } cases[] = {
        {"fewer targets than rule points", 2, {0, 1}},
        {"more targets than rule points", 7, {0, 1, 2, 3, 4, -1, -1}},
        {"no targets", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
            QFileDialog dialog;
            r.customize(dialog);
            Q_EMIT dialog.currentChanged(QString::fromStdString(rule));
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
            return rule;
        });
        CDotExtRuleDlg dialog(true, "", "", 0, "", c.targets);
        EXPECT_EQ(dialog.DoModal(), rule);
        EXPECT_EQ(dialog.PointMap(), c.map);
        SetFileDialogHandler(std::move(previous));
    }
}

TEST_F(GradeRuleDialogsTest, APreviewShowsNothingOfADamagedRuleAndKeepsItsPieceForAnotherFile)
{
    auto piece = Piece(100, 80, "front");
    const std::vector<uint8_t> good = RuleBytes(*piece, 2);
    WriteAll(Path("good.cr"), good);
    WriteAll(Path("cut.cr"), std::vector<uint8_t>(good.begin(), good.end() - 5));
    WriteAll(Path("other.cr"), std::vector<uint8_t>(40, 'A'));
    const struct {
        const char* what;
        std::string path;
        bool loaded;
        int pieces;
    } cases[] = {
        {"a damaged rule shows nothing", Path("cut.cr"), false, 0},
        {"another file leaves the piece", Path("other.cr"), false, 1},
        {"a file that cannot be read leaves the piece", Path("gone.cr"), false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPiecePreviewView view;
        view.resize(300, 300);
        ASSERT_TRUE(view.LoadRuleFile(Path("good.cr")));
        ASSERT_EQ(view.PieceCount(), 1);
        m_box.m_requests.clear();
        EXPECT_EQ(view.LoadRuleFile(c.path), c.loaded);
        EXPECT_EQ(view.PieceCount(), c.pieces);
        EXPECT_EQ(m_box.m_requests.size(), 1u) << "the file's fault is told";
        // An index past the pieces shows nothing.
        view.ShowPiece(view.PieceCount());
        view.viewport()->repaint();
        EXPECT_TRUE(view.PaintedLabels().empty());
    }
}

// The preview pane shows the rule the user selects next: a second rule of the same piece (its
// points only differ) as a pane opened on that file shows it, a damaged rule an empty pane.
TEST_F(GradeRuleDialogsTest, ThePreviewShowsEachRuleSelectedInTurn)
{
    auto first = Piece(100, 80, "front"), second = Piece(100, 80, "front");
    const std::vector<uint8_t> good = RuleBytes(*first, 2);
    WriteAll(Path("first.cr"), good);
    WriteAll(Path("second.cr"), RuleBytes(*second, 4));
    WriteAll(Path("cut.cr"), std::vector<uint8_t>(good.begin(), good.end() - 5));
    const struct {
        const char* what;
        std::string next;
        bool empty;
    } cases[] = {
        {"a second rule of the same piece", Path("second.cr"), false},
        {"a damaged rule", Path("cut.cr"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDotExtRuleDlg dialog(true, "", "", 0, "点放缩规则文件 (*.cr)|*.cr||", 4);
        QImage before, after, fresh;
        FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
            QFileDialog files;
            r.customize(files);
            files.resize(700, 700);
            files.show();
            shelltest::ProcessEvents();
            CDotRulePreviewFrame* frame = dialog.Frame();
            if (!frame)
                return std::nullopt;
            QWidget* pane = frame->View()->viewport();
            Q_EMIT files.currentChanged(QString::fromStdString(Path("first.cr")));
            before = pane->grab().toImage();
            Q_EMIT files.currentChanged(QString::fromStdString(c.next));
            after = pane->grab().toImage();
            CPiecePreviewView view;
            view.resize(frame->View()->size());
            view.show();
            shelltest::ProcessEvents();
            view.LoadRuleFile(c.next);
            fresh = view.viewport()->grab().toImage();
            static_cast<QDialog&>(files).done(QDialog::Rejected);
            return std::nullopt;
        });
        dialog.DoModal();
        SetFileDialogHandler(std::move(previous));
        ASSERT_FALSE(after.isNull());
        QImage blank(after.size(), after.format());
        blank.fill(before.pixel(0, 0));
        EXPECT_TRUE(after != before);
        EXPECT_TRUE(after == (c.empty ? blank : fresh));
    }
}

} // namespace grade_rule_dialogs_test
