// Taking laid pieces back to the piece bar, splitting a laid piece along a cutting line drawn with
// the mouse, the lay's figures in the status bar with the length line, the grid's key releases
// passed to the view and the pointer pane: each as the user does it, with bar clicks, view clicks,
// commands through the frame's routing and key releases in the property grid.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "PopupMenu.h"
#include "VirtualKeys.h"
#include "app/MarkFile.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace layora_test {
namespace {

// A comb: a 20 mm high back with teeth 10 mm wide, 40 mm high and 10 mm apart on it; a cut across
// the teeth gives one part more than there are teeth.
std::unique_ptr<CDrawCutPiece> CombPiece(const std::string& name, int teeth, int splitCount)
{
    const float w = 20.0f * static_cast<float>(teeth) - 10.0f;
    std::vector<FloatPoint> path = {{0, 0}, {w, 0}};
    for (int j = teeth - 1; j >= 0; --j) {
        const float x0 = 20.0f * static_cast<float>(j), x1 = x0 + 10.0f;
        path.insert(path.end(), {{x1, 20}, {x1, 60}, {x0, 60}, {x0, 20}});
    }
    path.push_back({0, 0});
    auto p = cut_test::CutPath(path);
    p->m_info.SetText(CutPieceInfo::kName, name);
    p->m_info.SetText(CutPieceInfo::kSizeName, "M");
    p->m_info.SetText(CutPieceInfo::kMaterial, "A");
    p->m_info.SetInt(CutPieceInfo::kPieceCount, 1);
    p->m_info.SetInt(CutPieceInfo::kSplitCount, splitCount);
    p->m_info.StartLayCounts();
    return p;
}

class LayTakeBackSplitTest : public LayoraViewTest {
protected:
    // The program with the pieces in its bar; each centre a copy of the first piece laid there.
    void StartWith(std::vector<std::unique_ptr<CDrawCutPiece>> pieces, const std::vector<FloatPoint>& centres)
    {
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        std::vector<CDrawCutPiece*> raw;
        for (auto& p : pieces)
            raw.push_back(p.get());
        LoadPieces(WritePieceFile("style.pie", raw));
        for (const FloatPoint& c : centres) {
            markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
            ClickAt(c.x, c.y);
        }
    }
    // The laid piece under the model point, picked with a click.
    void Pick(float x, float y) { ClickAt(x, y); }
    // A right click on the model point with the context menu answered by choosing id; the chosen
    // command runs through the frame's routing.
    void ContextCommand(float x, float y, unsigned id)
    {
        CPopupMenuCapture menu(id);
        ClickAt(x, y, Qt::RightButton);
        ASSERT_FALSE(menu.m_shown.empty());
    }
    // 分割裁片 on the piece under the first point, the line drawn from there to the second.
    void SplitAlong(FloatPoint piece, FloatPoint from, FloatPoint to)
    {
        Pick(piece.x, piece.y);
        Command(ID_LAY_SPLIT);
        ClickAt(from.x, from.y);
        MoveTo((from.x + to.x) / 2, (from.y + to.y) / 2);
        ClickAt(to.x, to.y);
    }
    int ToLay(const std::string& name, const std::string& size = "L") const
    {
        const CDrawCutPiece* p = Bar().FindPiece(name, size, "A");
        return p ? p->m_info.GetInt(CutPieceInfo::kToLay) : -1;
    }
    int FlippedToLay(const std::string& name, const std::string& size = "L") const
    {
        const CDrawCutPiece* p = Bar().FindPiece(name, size, "A");
        return p ? p->m_info.GetInt(CutPieceInfo::kFlippedToLay) : -1;
    }
    std::vector<std::string> LaidNames() const
    {
        std::vector<std::string> names;
        for (const CDrawCutPiece* p : Laid())
            names.push_back(p->m_info.GetText(CutPieceInfo::kName));
        return names;
    }
    std::string Pane(int i) const { return Frame()->GetPaneText(i).toStdString(); }
    // A shown pane's width: its own, or wider where its text needs it.
    int PaneWidth(int i) const { return std::max(CMainFrame::kPaneWidths[i], Frame()->GetPane(i)->sizeHint().width()); }
    static float Left(const CDrawCutPiece* p) { return p->m_bounds.GetPointX(0); }
};

TEST_F(LayTakeBackSplitTest, TakenBackCopiesCountAgainInTheBarAndComeBackWhenTheirEntryIsGone)
{
    CMessageBoxCapture boxes;
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 3, 1, "Front\nL A"));
    StartWith(std::move(style), {{200, 300}, {400, 300}, {600, 300}});
    ASSERT_EQ(Laid().size(), 3u);
    const CDrawCutPiece* mirrored = Laid()[2];
    ASSERT_NE(mirrored->m_info.GetInt(CutPieceInfo::kOrientation), 0);
    EXPECT_EQ(ToLay("Front"), 0);
    EXPECT_EQ(FlippedToLay("Front"), 0);

    // A plain copy, then the mirrored one: the bar counts each again, the second as flipped.
    Pick(200, 300);
    Command(ID_LAY_TAKE_BACK);
    EXPECT_EQ(Laid().size(), 2u);
    EXPECT_EQ(ToLay("Front"), 1);
    EXPECT_EQ(FlippedToLay("Front"), 0);
    Pick(600, 300);
    Command(ID_LAY_TAKE_BACK);
    EXPECT_EQ(Laid().size(), 1u);
    EXPECT_EQ(ToLay("Front"), 2);
    EXPECT_EQ(FlippedToLay("Front"), 1);
    EXPECT_EQ(Doc()->GetSelectionCount(), 0);
    EXPECT_TRUE(Doc()->IsModified());
    // Nothing selected: nothing to take back.
    Command(ID_LAY_TAKE_BACK);
    EXPECT_EQ(Laid().size(), 1u);

    // 清除 empties the bar: the last laid copy comes back as an entry of its own, its label
    // without the ordinal laying gave it.
    Command(ID_CLEAR_PIECES);
    ASSERT_EQ(Bar().FindPiece("Front", "L", "A"), nullptr);
    Pick(400, 300);
    Command(ID_LAY_TAKE_BACK);
    EXPECT_TRUE(Laid().empty());
    ASSERT_NE(Bar().FindPiece("Front", "L", "A"), nullptr);
    EXPECT_EQ(ToLay("Front"), 1);
    EXPECT_EQ(FlippedToLay("Front"), 0);
    EXPECT_EQ(Bar().FindPiece("Front", "L", "A")->m_pGrainLine->m_strText, "Front\nL A");

    // 裁片删除 of the entry while its copy is being placed: the copy goes back to it first and is
    // deleted with it; a right click afterwards brings nothing back.
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ASSERT_TRUE(View().IsPlacing());
    EXPECT_EQ(ToLay("Front"), 0);
    Command(ID_DELETE_PIECE);
    EXPECT_FALSE(View().IsPlacing());
    ASSERT_EQ(Bar().FindPiece("Front", "L", "A"), nullptr);
    ClickAt(800, 300, Qt::RightButton);
    EXPECT_EQ(Bar().FindPiece("Front", "L", "A"), nullptr);
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(LayTakeBackSplitTest, AMirroredCopyWhoseEntryIsGoneComesBackAsTheFlippedCopy)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 2, 1, "Front\nL A"));
    StartWith(std::move(style), {{200, 300}, {400, 300}});
    ASSERT_EQ(Laid().size(), 2u);
    ASSERT_NE(Laid()[1]->m_info.GetInt(CutPieceInfo::kOrientation), 0);
    Command(ID_CLEAR_PIECES);
    Pick(400, 300);
    Command(ID_LAY_TAKE_BACK);
    const CDrawCutPiece* entry = Bar().FindPiece("Front", "L", "A");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ToLay("Front"), 1);
    EXPECT_EQ(FlippedToLay("Front"), 1);
    // The bar keeps the piece plain; the copy it gives is the mirrored one.
    EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kOrientation), 0);
    Pick(200, 300);
    Command(ID_LAY_TAKE_BACK);
    EXPECT_EQ(ToLay("Front"), 2);
    EXPECT_EQ(FlippedToLay("Front"), 1);
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ASSERT_NE(Doc()->GetPlacingPiece(), nullptr);
    EXPECT_EQ(Doc()->GetPlacingPiece()->m_info.GetInt(CutPieceInfo::kOrientation), 0);
}

// A plain copy flipped on the marker (the piece may be flipped) whose entry is gone comes back
// plain, as one more plain copy to lay.
TEST_F(LayTakeBackSplitTest, ACopyFlippedOnTheMarkerComesBackPlainWhenItsEntryIsGone)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 1, 0, "Front\nL A"));
    style.back()->m_info.SetInt(CutPieceInfo::kFlipAllowed, 1);
    StartWith(std::move(style), {{300, 300}});
    ASSERT_EQ(Laid().size(), 1u);
    Pick(300, 300);
    ContextCommand(300, 300, ID_LAY_FLIP);
    ASSERT_NE(Laid()[0]->m_info.GetInt(CutPieceInfo::kOrientation), 0);
    Command(ID_CLEAR_PIECES);
    Pick(300, 300);
    Command(ID_LAY_TAKE_BACK);
    const CDrawCutPiece* entry = Bar().FindPiece("Front", "L", "A");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kOrientation), 0);
    EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kFlipAllowed), 1);
    EXPECT_EQ(ToLay("Front"), 1);
    EXPECT_EQ(FlippedToLay("Front"), 0);
}

TEST_F(LayTakeBackSplitTest, ACopyTurnedByTheGrainComesBackUnturnedWhenItsEntryIsGone)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 1, 0, "Front\nL A"));
    StartWith(std::move(style), {});
    Doc()->GetFabric()->m_block.grainAngle = 90;
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ClickAt(300, 300);
    ASSERT_EQ(Laid().size(), 1u);
    EXPECT_NEAR(Width(*Laid()[0]), 50, 0.5);
    Command(ID_CLEAR_PIECES);
    Pick(300, 300);
    Command(ID_LAY_TAKE_BACK);
    const CDrawCutPiece* entry = Bar().FindPiece("Front", "L", "A");
    ASSERT_NE(entry, nullptr);
    EXPECT_NEAR(Width(*entry), 100, 0.5);
    EXPECT_NEAR(Height(*entry), 50, 0.5);
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ASSERT_NE(Doc()->GetPlacingPiece(), nullptr);
    EXPECT_NEAR(Width(*Doc()->GetPlacingPiece()), 50, 0.5);
}

TEST_F(LayTakeBackSplitTest, ASplitIntoTwoIsRecordedAndKeptBySaveAndReopen)
{
    CMessageBoxCapture boxes;
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 2, 0, "Front\nL A", 200, 100));
    style.back()->m_info.SetInt(CutPieceInfo::kSplitCount, 2);
    StartWith(std::move(style), {{300, 300}, {600, 300}});
    ASSERT_EQ(Laid().size(), 2u);

    // Started on the piece, the line from below it to above it at x 280; a right click on the way
    // gives the first line up, the piece unchanged.
    Pick(300, 300);
    Command(ID_LAY_SPLIT);
    ASSERT_TRUE(View().IsSplitting());
    ClickAt(280, 220);
    MoveTo(280, 300);
    ClickAt(280, 300, Qt::RightButton);
    EXPECT_FALSE(View().IsSplitting());
    EXPECT_EQ(Laid().size(), 2u);

    SplitAlong({300, 300}, {280, 220}, {280, 380});
    EXPECT_FALSE(View().IsSplitting());
    ASSERT_EQ(Laid().size(), 3u);
    EXPECT_EQ(LaidNames(), (std::vector<std::string>{"Front-1", "Front", "Front-2"}));
    // Each part lies where it was cut: together they cover the piece, 80 and 120 mm wide.
    std::vector<float> widths = {Width(*Laid()[0]), Width(*Laid()[2])};
    std::sort(widths.begin(), widths.end());
    EXPECT_NEAR(widths[0], 80, 0.5);
    EXPECT_NEAR(widths[1], 120, 0.5);
    EXPECT_NEAR(std::min(Left(Laid()[0]), Left(Laid()[2])), 200, 0.5);
    ASSERT_EQ(Doc()->m_splitRecords.size(), 1u);
    const PieceSplitRecord& record = *Doc()->m_splitRecords[0];
    EXPECT_EQ(record.n, 2);
    EXPECT_EQ(record.indices[0], Laid()[0]->m_nIndex);
    EXPECT_EQ(record.indices[1], Laid()[2]->m_nIndex);
    EXPECT_EQ(record.piece->m_info.GetText(CutPieceInfo::kName), "Front");
    EXPECT_NEAR(Width(*record.piece), 200, 0.5);
    EXPECT_TRUE(Doc()->IsModified());
    // A part is not split again.
    SplitAlong({250, 300}, {240, 220}, {240, 380});
    EXPECT_EQ(Laid().size(), 3u);
    EXPECT_FALSE(View().IsSplitting());

    const std::string path = Path("split.sff");
    SaveAs(path);
    ASSERT_TRUE(std::filesystem::exists(path));
    Command(ID_FILE_NEW);
    ASSERT_TRUE(Laid().empty());
    Open(path);
    ASSERT_EQ(Laid().size(), 3u);
    ASSERT_EQ(Doc()->m_splitRecords.size(), 1u);
    const PieceSplitRecord& again = *Doc()->m_splitRecords[0];
    ASSERT_EQ(again.n, 2);
    std::vector<std::string> parts;
    for (int i = 0; i < again.n; ++i) {
        const CDrawCutPiece* p = Doc()->GetPieceAt(again.indices[i]);
        ASSERT_NE(p, nullptr);
        parts.push_back(p->m_info.GetText(CutPieceInfo::kName));
    }
    EXPECT_EQ(parts, (std::vector<std::string>{"Front-1", "Front-2"}));
    EXPECT_EQ(again.piece->m_info.GetText(CutPieceInfo::kName), "Front");
    EXPECT_TRUE(boxes.m_requests.empty());
}

// The grid of a laid piece that no bar piece stands for (a part of a split; a copy whose entry was
// deleted by 裁片删除): a value typed there is not taken. The grid shows the stored value again,
// the status line says why, the bar and the marker stay as they were. A laid copy whose entry is
// there still passes its edit on.
TEST_F(LayTakeBackSplitTest, AnEditThatNoBarPieceTakesIsRefusedAndSaid)
{
    struct Row {
        int row;
        const char* typed;
        const char* shown; // the cell after Enter
    };
    const Row rows[] = {{9, "7", "0"}, {8, "4", "0"}, {16, "abc", ""}};
    enum Laid { SplitPart, EntryDeleted };
    for (const Laid laid : {SplitPart, EntryDeleted}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(laid) + " row " + std::to_string(row.row));
            m_app.reset();
            shelltest::ProcessEvents();
            CloseSingleInstanceMutex();
            ResetSettings();
            std::vector<std::unique_ptr<CDrawCutPiece>> style;
            style.push_back(MarkerPiece("Front", "L", "A", 3, 0, "Front\nL A", 200, 100));
            style.back()->m_info.SetInt(CutPieceInfo::kSplitCount, 2);
            StartWith(std::move(style), {{300, 300}, {600, 300}});
            Frame()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
            if (laid == SplitPart) {
                SplitAlong({300, 300}, {280, 220}, {280, 380});
                ASSERT_EQ(LaidNames(), (std::vector<std::string>{"Front-1", "Front", "Front-2"}));
            } else {
                markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
                ClickAt(900, 300, Qt::RightButton);
                Command(ID_DELETE_PIECE);
                ASSERT_TRUE(Bar().GetPieces().empty());
            }
            SaveAs(Path("lay.sff"));
            ASSERT_FALSE(Doc()->IsModified());

            // A part of the cut, or the copy: its grid, a value typed, Enter.
            MoveTo(340, 300);
            Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, At(340, 300));
            CGridCtrl& grid = Frame()->m_wndGridBar->Grid();
            ASSERT_EQ(grid.GetCellText(1, 1).substr(0, 6), laid == SplitPart ? "Front-" : "Front");
            grid.setFocus();
            markertest::GridUser(grid).EnterValue(row.row, row.typed);
            EXPECT_EQ(grid.GetCellText(row.row, 1), row.shown);
            const CDrawCutPiece* shown = Frame()->m_wndGridBar->GetPiece();
            EXPECT_EQ(shown->m_info.GetInt(CutPieceInfo::kSpacingX), 0);
            EXPECT_EQ(shown->m_info.GetInt(CutPieceInfo::kSpacingY), 0);
            EXPECT_EQ(shown->m_info.GetRemark(), "");
            EXPECT_NE(Pane(0).find(laid == SplitPart ? "分割" : "裁片栏中已没有此裁片"), std::string::npos) << Pane(0);
            EXPECT_FALSE(Doc()->IsModified());
            if (const CDrawCutPiece* entry = Bar().FindPiece("Front", "L", "A")) {
                EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kSpacingX), 0);
                EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kSpacingY), 0);
                EXPECT_EQ(entry->m_info.GetRemark(), "");
            }
            // The whole copy beside it passes the same edit on to its bar piece.
            if (laid == SplitPart) {
                MoveTo(600, 300);
                Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, At(600, 300));
                ASSERT_EQ(grid.GetCellText(1, 1), "Front");
                grid.setFocus();
                markertest::GridUser(grid).EnterValue(row.row, row.typed);
                EXPECT_EQ(grid.GetCellText(row.row, 1), row.typed);
                EXPECT_TRUE(Doc()->IsModified());
            }
        }
    }
}

TEST_F(LayTakeBackSplitTest, MorePartsThanThePieceOrTheRecordAllowsAreRefused)
{
    struct Case {
        const char* what;
        int teeth;      // the cut gives teeth + 1 parts
        int splitCount; // 可分割片数
        size_t laidAfter;
    };
    const Case cases[] = {
        {"3 parts of a piece of 2", 2, 2, 1},
        {"11 parts of a piece of 20: more than a record holds", 10, 20, 1},
        {"10 parts of a piece of 20", 9, 20, 10},
        {"3 parts of a piece of 3", 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<CDrawCutPiece>> style;
        style.push_back(CombPiece("Comb", c.teeth, c.splitCount));
        StartWith(std::move(style), {{400, 300}});
        ASSERT_EQ(Laid().size(), 1u);
        const CDrawCutPiece* comb = Laid()[0];
        const float left = Left(comb), bottom = comb->m_bounds.GetPointY(0);
        SplitAlong({left + 5, bottom + 5}, {left - 10, bottom + 40}, {left + Width(*comb) + 10, bottom + 40});
        EXPECT_EQ(Laid().size(), c.laidAfter);
        EXPECT_EQ(Doc()->m_splitRecords.size(), c.laidAfter > 1 ? 1u : 0u);
        if (c.laidAfter == 1) {
            EXPECT_EQ(Laid()[0], comb);
            EXPECT_NE(Frame()->GetPrompt().find("未分割"), std::string::npos) << Frame()->GetPrompt();
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
        ResetSettings();
    }
}

TEST_F(LayTakeBackSplitTest, PlaceTakeBackFlipAndSplitLeaveTheBarCountingTheCopiesLeftThroughSaveAndReopen)
{
    CMessageBoxCapture boxes;
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 5, 2, "Front\nL A"));
    style.back()->m_info.SetInt(CutPieceInfo::kSplitCount, 2);
    // The plain copies may be flipped on the marker; the mirrored ones come flipped already.
    style.back()->m_info.SetInt(CutPieceInfo::kFlipAllowed, 1);
    style.push_back(MarkerPiece("Back", "L", "A", 1, 0, "Back\nL A", 60, 40));
    // Five copies: plain, plain, mirrored, plain, mirrored.
    StartWith(std::move(style), {{200, 300}, {400, 300}, {600, 300}, {800, 300}, {1000, 300}});
    ASSERT_EQ(Laid().size(), 5u);
    EXPECT_EQ(ToLay("Front"), 0);
    EXPECT_EQ(FlippedToLay("Front"), 0);
    EXPECT_EQ(Pane(1), "已用长度(cm)105.00");

    // Back: a plain and a mirrored copy; then the last, mirrored copy cut in two.
    Pick(200, 300);
    Command(ID_LAY_TAKE_BACK);
    Pick(600, 300);
    Command(ID_LAY_TAKE_BACK);
    // A plain copy flipped from the context menu (翻转): mirrored where it lies, the bar's counts
    // unchanged.
    const CDrawCutPiece* flipped = Laid()[1];
    ASSERT_EQ(flipped->m_info.GetInt(CutPieceInfo::kOrientation), 0);
    ContextCommand(800, 300, ID_LAY_FLIP);
    EXPECT_NE(flipped->m_info.GetInt(CutPieceInfo::kOrientation), 0);
    EXPECT_EQ(ToLay("Front"), 2);
    EXPECT_EQ(FlippedToLay("Front"), 1);
    SplitAlong({1000, 300}, {990, 200}, {990, 400});
    EXPECT_EQ(LaidNames(), (std::vector<std::string>{"Front", "Front", "Front-1", "Front-2"}));
    // Left to lay: one plain and one mirrored copy.
    EXPECT_EQ(ToLay("Front"), 2);
    EXPECT_EQ(FlippedToLay("Front"), 1);
    EXPECT_EQ(ToLay("Back"), 1);
    // The figures follow: used length to the far end of the parts, and 4 pieces of 5000 mm² over
    // 1050 mm × 1400 mm.
    EXPECT_EQ(Pane(1), "已用长度(cm)105.00");
    EXPECT_EQ(Pane(2), "用料率(%)1.00");

    struct LaidState {
        std::string name;
        float left, bottom;
        int orientation;
        bool operator==(const LaidState&) const = default;
    };
    auto state = [&] {
        std::vector<LaidState> out;
        for (const CDrawCutPiece* p : Laid())
            out.push_back({p->m_info.GetText(CutPieceInfo::kName), std::round(Left(p) * 10) / 10,
                           std::round(p->m_bounds.GetPointY(0) * 10) / 10,
                           p->m_info.GetInt(CutPieceInfo::kOrientation)});
        return out;
    };
    const std::vector<LaidState> before = state();
    // Mirrored on the marker now: the copy flipped by hand and both parts of the mirrored copy cut.
    EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const LaidState& l) { return l.orientation != 0; }), 3);
    const std::string path = Path("sequence.sff");
    SaveAs(path);
    Open(path);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(ToLay("Front"), 2);
    EXPECT_EQ(FlippedToLay("Front"), 1);
    EXPECT_EQ(ToLay("Back"), 1);
    ASSERT_EQ(Doc()->m_splitRecords.size(), 1u);
    EXPECT_EQ(Doc()->m_splitRecords[0]->n, 2);
    EXPECT_EQ(Pane(1), "已用长度(cm)105.00");
    // Laying the copies left takes the mirrored one first, as the bar counted it.
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ASSERT_NE(Doc()->GetPlacingPiece(), nullptr);
    EXPECT_EQ(ToLay("Front"), 1);
    EXPECT_EQ(FlippedToLay("Front"), 1);
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(LayTakeBackSplitTest, ASplitRecordFollowsItsPartsWhenTheFullLayClosesItsGaps)
{
    CMessageBoxCapture boxes;
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    // A large piece and 48 copies of a small one, all taken down and laid: 49 laid. The large
    // piece may not turn, so that a copy of it fits the place it leaves.
    auto large = MarkerPiece("Back", "L", "A", 1, 0, "Back\nL A", 200, 150);
    large->m_info.SetInt(CutPieceInfo::kRotationRule, 1);
    auto small = MarkerPiece("Front", "L", "A", 48, 0, "Front\nL A");
    small->m_info.SetInt(CutPieceInfo::kSplitCount, 2);
    LoadPieces(WritePieceFile("style.pie", {large.get(), small.get()}));
    View().m_layBudget.iterations = 100; // a short lay that does not depend on timing
    View().m_layBudget.threads = 1;
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 49u);
    auto centre = [](const CDrawCutPiece* p) {
        return FloatPoint{(p->m_bounds.GetPointX(0) + p->m_bounds.GetPointX(1)) / 2,
                          (p->m_bounds.GetPointY(0) + p->m_bounds.GetPointY(1)) / 2};
    };
    const CDrawCutPiece* back = nullptr;
    for (const CDrawCutPiece* p : Laid())
        if (p->m_info.GetText(CutPieceInfo::kName) == "Back")
            back = p;
    ASSERT_NE(back, nullptr);
    const FloatPoint backAt = centre(back);
    // The last small copy split in two fills the lay's 50 slots; the large piece taken back
    // leaves a gap before it.
    const CDrawCutPiece* last = Laid()[48];
    ASSERT_EQ(last->m_info.GetText(CutPieceInfo::kName), "Front");
    const FloatPoint cut = centre(last);
    SplitAlong(cut, {cut.x, cut.y - 60}, {cut.x, cut.y + 60});
    ASSERT_EQ(Doc()->GetObjectCount(), 50);
    ASSERT_EQ(Doc()->m_splitRecords.size(), 1u);
    EXPECT_EQ(Doc()->m_splitRecords[0]->indices[0], 48);
    EXPECT_EQ(Doc()->m_splitRecords[0]->indices[1], 49);
    Pick(backAt.x, backAt.y);
    Command(ID_LAY_TAKE_BACK);
    ASSERT_EQ(ToLay("Back"), 1);
    // Laid again past the lay's end, the large piece finds the lay full: the gap closes and every
    // piece after it moves down one slot; the record names its parts where they went.
    float end = 0;
    for (const CDrawCutPiece* p : Laid())
        end = std::max(end, std::max(p->m_bounds.GetPointX(0), p->m_bounds.GetPointX(1)));
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ASSERT_TRUE(View().IsPlacing());
    ClickAt(end + 200, 300);
    ASSERT_EQ(Laid().size(), 50u) << Pane(0);
    const PieceSplitRecord& record = *Doc()->m_splitRecords[0];
    ASSERT_EQ(record.n, 2);
    EXPECT_EQ(record.indices[0], 47);
    EXPECT_EQ(record.indices[1], 48);
    FloatPoint partAt[2];
    for (int i = 0; i < 2; ++i) {
        const CDrawCutPiece* part = Doc()->GetPieceAt(record.indices[i]);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->m_info.GetText(CutPieceInfo::kName), "Front-" + std::to_string(i + 1));
        partAt[i] = centre(part);
    }
    // A part taken back leaves the record with the other, and comes into the bar as a piece of
    // its own; both taken back, the record goes.
    auto partsInBar = [&] { return std::max(ToLay("Front-1"), 0) + std::max(ToLay("Front-2"), 0); };
    Pick(partAt[1].x, partAt[1].y);
    Command(ID_LAY_TAKE_BACK);
    ASSERT_EQ(Doc()->m_splitRecords.size(), 1u);
    EXPECT_EQ(Doc()->m_splitRecords[0]->n, 1);
    EXPECT_EQ(partsInBar(), 1);
    Pick(partAt[0].x, partAt[0].y);
    Command(ID_LAY_TAKE_BACK);
    EXPECT_TRUE(Doc()->m_splitRecords.empty());
    EXPECT_EQ(partsInBar(), 2);
    EXPECT_EQ(Laid().size(), 48u);
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(LayTakeBackSplitTest, TheLengthLineAndARightClickShowTheLayFiguresAndTheirPanes)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 2, 0, "Front\nL A"));
    StartWith(std::move(style), {{200, 300}});
    // One 100 × 50 mm piece to 250 mm of a fabric 1400 mm wide: 5000 / 350000 is 1.4 %.
    EXPECT_EQ(Pane(1), "已用长度(cm)25.00");
    EXPECT_EQ(Pane(2), "用料率(%)1.00");
    CMarkView::LayFigures figures = View().ComputeLayFigures();
    EXPECT_EQ(figures.usedLength, 250);
    EXPECT_NEAR(figures.area, 5000, 1);

    Command(ID_LAY_LENGTH_LINE);
    EXPECT_TRUE(View().IsLengthLineOn());
    EXPECT_EQ(Frame()->GetPane(1)->maximumWidth(), PaneWidth(1));
    Command(ID_LAY_LENGTH_LINE);
    EXPECT_FALSE(View().IsLengthLineOn());
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Frame()->GetPane(i)->maximumWidth(), 0) << i;
    // A drop further along: the figures follow it; a right click shows the panes again.
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ClickAt(500, 300);
    ASSERT_EQ(Laid().size(), 2u);
    EXPECT_EQ(Pane(1), "已用长度(cm)55.00");
    ClickAt(900, 300, Qt::RightButton);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Frame()->GetPane(i)->maximumWidth(), PaneWidth(i)) << i;
    // Dragged further, then taken back: the figures follow each time.
    MoveTo(500, 300);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(500, 300));
    Mouse(QEvent::MouseMove, Qt::LeftButton, At(600, 300));
    Mouse(QEvent::MouseMove, Qt::LeftButton, At(700, 300));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(700, 300));
    EXPECT_EQ(Pane(1), "已用长度(cm)75.00");
    Pick(700, 300);
    Command(ID_LAY_TAKE_BACK);
    EXPECT_EQ(Pane(1), "已用长度(cm)25.00");
}

// 已排 and 未排 go with 已用长度 and 用料率: a copy dropped by hand (plain or mirrored), taken back,
// given back while in hand; and 未排 follows the bar (清除) while they show.
TEST_F(LayTakeBackSplitTest, TheCountPanesFollowTheHandLayAndTheBar)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 2, 1, "Front\nL A"));
    style.push_back(MarkerPiece("Back", "L", "A", 2, 0, "Back\nL A"));
    StartWith(std::move(style), {{200, 300}});
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* used; // 已用长度
        const char* laid;
        const char* toLay;
    };
    const Step steps[] = {
        {"the first copy dropped", [] {}, "已用长度(cm)25.00", "已排:1", "未排:3"},
        {"the mirrored copy dropped",
         [&] {
             markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
             ClickAt(500, 300);
         },
         "已用长度(cm)55.00", "已排:2", "未排:2"},
        {"the first taken back",
         [&] {
             Pick(200, 300);
             Command(ID_LAY_TAKE_BACK);
         },
         "已用长度(cm)55.00", "已排:1", "未排:3"},
        {"a copy given back from the hand",
         [&] {
             markertest::GridUser(Bar().Grid()).ClickCell(2, 2);
             ASSERT_TRUE(View().IsPlacing());
             ClickAt(900, 300, Qt::RightButton);
             ASSERT_FALSE(View().IsPlacing());
         },
         "已用长度(cm)55.00", "已排:1", "未排:3"},
        {"清除", [&] { Command(ID_CLEAR_PIECES); }, "已用长度(cm)55.00", "已排:1", "未排:0"},
        {"the last taken back, coming back into the bar",
         [&] {
             Pick(500, 300);
             Command(ID_LAY_TAKE_BACK);
         },
         "已用长度(cm)0.00", "已排:0", "未排:1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(Pane(1), s.used);
        EXPECT_EQ(Pane(3), s.laid);
        EXPECT_EQ(Pane(4), s.toLay);
    }
}

// 用时 is the time of the lay in memory: another fabric's lay shows its own, or none.
TEST_F(LayTakeBackSplitTest, TheLayTimeIsThatOfTheFabricShown)
{
    auto front = MarkerPiece("Front", "L", "A", 2, 0, "Front\nL A");
    auto back = MarkerPiece("Back", "L", "B", 2, 0, "Back\nL B");
    StartWithPieces({front.get(), back.get()});
    Command(ID_MAKE_FABRICS);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    const std::string none = "排料时间(s)";
    PickFabric("A");
    EXPECT_EQ(Pane(5), none);
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 2u);
    const std::string timeOfA = Pane(5);
    EXPECT_EQ(timeOfA.rfind("用时(m:s) ", 0), 0u) << timeOfA;
    PickFabric("B");
    EXPECT_EQ(Pane(5), none);
    EXPECT_EQ(Pane(3), "已排:0");
    PickFabric("A");
    EXPECT_EQ(Pane(5), timeOfA);
    PickFabric("B");
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 2u);
    const std::string timeOfB = Pane(5);
    EXPECT_EQ(timeOfB.rfind("用时(m:s) ", 0), 0u) << timeOfB;
    PickFabric("A");
    EXPECT_EQ(Pane(5), timeOfA);
    PickFabric("B");
    EXPECT_EQ(Pane(5), timeOfB);
}

TEST_F(LayTakeBackSplitTest, TheLengthLineEndsAtTheEdgeOfTheShrunkFabric)
{
    // A fabric 30 cm wide shrunk by half across: 150 mm painted, and the length line across no
    // more than those.
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 1, 0, nullptr));
    StartWith(std::move(style), {});
    Command(ID_MAKE_FABRICS);
    markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
    grid.EnterValue(CClothInfo::RowLength, "100");
    grid.EnterValue(CClothInfo::RowWidth, "30");
    grid.EnterValue(CClothInfo::RowYShrinkage, "50");
    Command(ID_CONFIRM_FABRIC);
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ClickAt(200, 60);
    ASSERT_EQ(Laid().size(), 1u);
    const float used = static_cast<float>(View().ComputeLayFigures().usedLength);
    Command(ID_LAY_LENGTH_LINE);
    ASSERT_TRUE(View().IsLengthLineOn());
    const QImage shown = View().viewport()->grab().toImage();
    auto redAt = [&](float y) {
        const CPoint c = At(used, y);
        const QColor colour = shown.pixelColor(c.x, c.y);
        return colour.red() == 255 && colour.green() == 0 && colour.blue() == 0;
    };
    EXPECT_TRUE(redAt(130)); // on the fabric, beside the piece
    for (const float y : {170.0f, 220.0f, 280.0f})
        EXPECT_FALSE(redAt(y)) << y;
}

TEST_F(LayTakeBackSplitTest, GridKeyReleasesReachTheViewAndThePointerPaneFollows)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 1, 0, "Front\nL A"));
    StartWith(std::move(style), {{200, 300}});
    // A double click shows the laid piece's properties (the hidden grid bar comes back with
    // them); Shift and Enter let go in their grid.
    Frame()->m_wndGridBar->hide();
    MoveTo(200, 300);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, At(200, 300));
    EXPECT_FALSE(Frame()->m_wndGridBar->isHidden());
    CGridCtrl& grid = Frame()->m_wndGridBar->Grid();
    EXPECT_EQ(grid.GetCellText(0, 0), "裁片属性");
    ASSERT_NE(Frame()->m_wndGridBar->GetPiece(), nullptr);
    EXPECT_NEAR(Frame()->m_wndGridBar->GetPiece()->m_bounds.GetPointX(0), Laid()[0]->m_bounds.GetPointX(0), 0.5);
    grid.setFocus();
    QTest::keyRelease(&grid, Qt::Key_Shift);
    QTest::keyRelease(&grid, Qt::Key_Return);
    QTest::keyRelease(&grid, Qt::Key_A);
    shelltest::ProcessEvents();
    const auto& releases = View().GridKeyReleases();
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_EQ(releases[0].message, 0x400u + 0x3A);
    EXPECT_EQ(releases[0].key, static_cast<uintptr_t>(VK_SHIFT));
    EXPECT_EQ(releases[0].repeat, 1);
    EXPECT_EQ(releases[1].message, 0x400u + 0x3B);
    EXPECT_EQ(releases[1].key, static_cast<uintptr_t>(VK_RETURN));

    // The pointer pane shows where the pointer is, in whole millimetres.
    const float perPixel = 100.0f / static_cast<float>(At(100, 0).x - At(0, 0).x);
    for (FloatPoint p : {FloatPoint{123, 456}, FloatPoint{900, 40}}) {
        MoveTo(p.x, p.y);
        float x = 0, y = 0;
        ASSERT_EQ(std::sscanf(Pane(6).c_str(), "%f,%f", &x, &y), 2) << Pane(6);
        EXPECT_NEAR(x, p.x, perPixel + 1);
        EXPECT_NEAR(y, p.y, perPixel + 1);
    }
}

TEST_F(LayTakeBackSplitTest, TheWholeLayTemporaryFileIsOpenedWhenItExists)
{
    CMessageBoxCapture boxes;
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 2, 0, "Front\nL A"));
    StartWith(std::move(style), {{200, 300}});
    const std::string temp = Frame()->GetLayTempPath();
    ASSERT_FALSE(temp.empty());
    std::filesystem::remove(temp);
    EXPECT_FALSE(Enabled(ID_LOAD_LAY_FILE));
    Command(ID_LOAD_LAY_FILE);
    EXPECT_EQ(Laid().size(), 1u);

    SaveAs(Path("whole.sff"));
    std::filesystem::copy_file(Path("whole.sff"), temp);
    Pick(200, 300);
    Command(ID_LAY_TAKE_BACK);
    ASSERT_TRUE(Laid().empty());
    EXPECT_TRUE(Enabled(ID_LOAD_LAY_FILE));
    Command(ID_LOAD_LAY_FILE);
    ASSERT_EQ(Laid().size(), 1u);
    EXPECT_NEAR(Left(Laid()[0]), 150, 0.5);
    EXPECT_EQ(ToLay("Front"), 1);
    EXPECT_EQ(Pane(1), "已用长度(cm)25.00");
    EXPECT_TRUE(boxes.m_requests.empty());
}

// A locked piece stays on the marker: 取回裁片 and 分割裁片 refuse it with a prompt until it is
// unlocked. Pieces taken back leave their block at once: the block is gone with them.
TEST_F(LayTakeBackSplitTest, ALockedPieceIsNeitherTakenBackNorSplitAndABlockGoesWithItsPieces)
{
    CMessageBoxCapture boxes;
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 3, 0, "Front\nL A"));
    style.back()->m_info.SetInt(CutPieceInfo::kSplitCount, 2);
    StartWith(std::move(style), {{200, 300}, {400, 300}, {600, 300}});
    ASSERT_EQ(Laid().size(), 3u);
    const CDrawCutPiece* first = Laid()[0];
    Pick(200, 300);
    ContextCommand(200, 300, ID_LAY_LOCK);
    ASSERT_TRUE(View().IsLocked(first));
    Command(ID_LAY_TAKE_BACK);
    EXPECT_EQ(Laid().size(), 3u);
    EXPECT_EQ(ToLay("Front"), 0);
    EXPECT_EQ(Pane(0), "裁片已锁定，不能取回");
    Command(ID_LAY_SPLIT);
    EXPECT_FALSE(View().IsSplitting());
    EXPECT_EQ(Pane(0), "裁片已锁定，不能分割");
    EXPECT_EQ(Laid().size(), 3u);
    // Unlocked, it goes back.
    ContextCommand(200, 300, ID_LAY_LOCK);
    EXPECT_FALSE(View().IsLocked(first));
    Command(ID_LAY_TAKE_BACK);
    EXPECT_EQ(Laid().size(), 2u);
    EXPECT_EQ(ToLay("Front"), 1);

    // The other two made a block; a click on one member selects both, and both go back together.
    Pick(400, 300);
    MoveTo(600, 300);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(600, 300), Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(600, 300), Qt::ControlModifier);
    ContextCommand(400, 300, ID_LAY_MAKE_BLOCK);
    ASSERT_EQ(View().BlockCount(), 1);
    Pick(600, 300);
    ASSERT_EQ(View().SelectedPieces().size(), 2u);
    Command(ID_LAY_TAKE_BACK);
    EXPECT_TRUE(Laid().empty());
    EXPECT_EQ(View().BlockCount(), 0);
    EXPECT_EQ(ToLay("Front"), 3);
    EXPECT_TRUE(boxes.m_requests.empty());
}

// 布料确认 puts a lay read back from its file in place of the laid pieces: the blocks, the locks
// and the selection of the pieces that were go with them.
TEST_F(LayTakeBackSplitTest, ConfirmingTheFabricsForgetsTheBlocksAndLocksOfTheLayItReplaces)
{
    CMessageBoxCapture boxes;
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 2, 0, "Front\nL A"));
    StartWith(std::move(style), {{200, 300}, {400, 300}});
    ASSERT_EQ(Laid().size(), 2u);
    Command(ID_MAKE_FABRICS);
    Pick(200, 300);
    ContextCommand(200, 300, ID_LAY_LOCK);
    MoveTo(400, 300);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(400, 300), Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(400, 300), Qt::ControlModifier);
    ContextCommand(400, 300, ID_LAY_MAKE_BLOCK);
    ASSERT_EQ(View().BlockCount(), 1);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    ASSERT_EQ(Laid().size(), 2u);
    EXPECT_EQ(View().BlockCount(), 0);
    EXPECT_TRUE(View().SelectedPieces().empty());
    for (const CDrawCutPiece* p : Laid()) {
        EXPECT_FALSE(View().IsLocked(p));
    }
    // The pieces laid from the file move one by one again.
    Pick(400, 300);
    EXPECT_EQ(View().SelectedPieces().size(), 1u);
    EXPECT_TRUE(boxes.m_requests.empty());
}

// Another fabric picked in the tree while a copy is being placed: the copy goes back to its bar
// first, so the fabric left keeps it to lay.
TEST_F(LayTakeBackSplitTest, ACopyBeingPlacedGoesBackToTheBarWhenAnotherFabricIsPicked)
{
    CMessageBoxCapture boxes;
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    auto front = MarkerPiece("Front", "L", "A", 1, 0, "Front\nL A");
    auto back = MarkerPiece("Back", "L", "B", 1, 0, "Back\nL B");
    LoadPieces(WritePieceFile("style.pie", {front.get(), back.get()}));
    Command(ID_MAKE_FABRICS);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    PickFabric("A");
    ASSERT_NE(Bar().FindPiece("Front", "L", "A"), nullptr);
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ASSERT_TRUE(View().IsPlacing());
    EXPECT_EQ(ToLay("Front"), 0);
    PickFabric("B");
    EXPECT_FALSE(View().IsPlacing());
    EXPECT_EQ(Doc()->GetPlacingPiece(), nullptr);
    EXPECT_EQ(Bar().FindPiece("Front", "L", "A"), nullptr);
    PickFabric("A");
    EXPECT_EQ(ToLay("Front"), 1);
    EXPECT_TRUE(Laid().empty());
    EXPECT_TRUE(boxes.m_requests.empty());
}

// A copy whose region cannot be made (an outline with no area) is not dropped over a laid piece:
// the regions are freed and tried once more, the failure is told, and the copy stays in hand.
TEST_F(LayTakeBackSplitTest, ACopyWithoutARegionIsRefusedOverALaidPiece)
{
    CMessageBoxCapture boxes;
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 1, 0, "Front\nL A"));
    auto strip = cut_test::CutPath({{0, 0}, {0, 10}, {0, 20}});
    strip->m_info.SetText(CutPieceInfo::kName, "Strip");
    strip->m_info.SetText(CutPieceInfo::kSizeName, "L");
    strip->m_info.SetText(CutPieceInfo::kMaterial, "A");
    strip->m_info.SetInt(CutPieceInfo::kPieceCount, 1);
    strip->m_info.StartLayCounts();
    style.push_back(std::move(strip));
    StartWith(std::move(style), {{300, 300}});
    ASSERT_EQ(Laid().size(), 1u);
    ASSERT_NE(Bar().FindPiece("Strip", "L", "A"), nullptr);
    markertest::GridUser(Bar().Grid()).ClickCell(2, 2);
    ASSERT_TRUE(View().IsPlacing());
    ClickAt(300, 300);
    EXPECT_TRUE(View().IsPlacing());
    EXPECT_EQ(Laid().size(), 1u);
    EXPECT_EQ(Pane(0), "裁片区域不能建立，不能放下");
    ASSERT_FALSE(boxes.m_requests.empty());
    EXPECT_EQ(boxes.m_requests[0].text, "region create err!");
    // Given back, the bar counts it again.
    ClickAt(300, 300, Qt::RightButton);
    EXPECT_FALSE(View().IsPlacing());
    EXPECT_EQ(ToLay("Strip"), 1);
}

// What the display commands change is drawn at once: the view's picture is painted afresh, not
// shown again as it was kept.
TEST_F(LayTakeBackSplitTest, TheLayIsRedrawnWhenADisplaySwitchOrTheKeyPointDisplayIsToggled)
{
    CMessageBoxCapture boxes;
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    auto piece = MarkerPiece("Front", "L", "A", 1, 0, "Front\nL A");
    LoadPieces(WritePieceFile("style.pie", {piece.get()}));
    Command(ID_MAKE_FABRICS);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ClickAt(300, 300);
    ASSERT_EQ(Laid().size(), 1u);
    const CDrawCutPiece* laid = Laid()[0];
    const float x0 = laid->m_bounds.GetPointX(0), y0 = laid->m_bounds.GetPointY(0);
    const float y1 = laid->m_bounds.GetPointY(1);
    auto around = [&](float x, float y) {
        const CPoint c = At(x, y);
        return View().viewport()->grab().toImage().copy(QRect(c.x - 2, c.y - 2, 5, 5));
    };
    // 缝边显示: the piece has no seam allowance, so the outline on its left edge, its cutting
    // line, goes and comes back.
    const QImage edge = around(x0, (y0 + y1) / 2);
    Command(ID_SHOW_SEAM_ALLOWANCE);
    const QImage none = around(x0, (y0 + y1) / 2);
    EXPECT_NE(none, edge);
    // 净边显示, 缝边显示 off: the outline comes and goes.
    Command(ID_SHOW_NET_EDGE);
    EXPECT_NE(around(x0, (y0 + y1) / 2), none);
    Command(ID_SHOW_NET_EDGE);
    EXPECT_EQ(around(x0, (y0 + y1) / 2), none);
    Command(ID_SHOW_SEAM_ALLOWANCE);
    EXPECT_EQ(around(x0, (y0 + y1) / 2), edge);
    // 关键点显示: a cross at the piece's corner.
    const QImage corner = around(x0, y0);
    Command(ID_KEY_POINTS);
    EXPECT_NE(around(x0, y0), corner);
    Command(ID_KEY_POINTS);
    EXPECT_EQ(around(x0, y0), corner);
}

// A picture of a checked fabric with pieces laid by hand, the length line, the figures in their
// panes and a cutting line being drawn across a piece (written where LAYORA_LAY_FIGURES_PICTURE
// says).
TEST_F(LayTakeBackSplitTest, PictureOfTheLengthLineAndACuttingLine)
{
    const char* picture = std::getenv("LAYORA_LAY_FIGURES_PICTURE");
    if (!picture)
        GTEST_SKIP() << "LAYORA_LAY_FIGURES_PICTURE names no file";
    Start();
    CClothInfo& fabric = *Doc()->GetFabric();
    MakeCheckedPictureFabric(fabric, 150);
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(MarkerPiece("Front", "M", "Shell", 3, 0, "K7 Front 3\nM-Shell", 220, 150));
    pieces.back()->m_info.SetInt(CutPieceInfo::kSplitCount, 2);
    pieces.back()->m_info.SetColour(RGB(255, 80, 80));
    std::vector<CDrawCutPiece*> raw = {pieces[0].get()};
    LoadPieces(WritePieceFile("style.pie", raw));
    Command(ID_MAKE_FABRICS);
    Command(ID_CONFIRM_FABRIC);
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    View().ApplyZoom(1.8f);
    FloatPoint centre{400, 300};
    View().ModelToLogicalF(&centre, 1);
    View().ScrollToLogical(static_cast<int>(centre.x), static_cast<int>(centre.y));
    shelltest::ProcessEvents();
    for (FloatPoint c : {FloatPoint{150, 120}, FloatPoint{150, 290}, FloatPoint{400, 200}}) {
        markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
        ClickAt(c.x, c.y);
    }
    Command(ID_SHOW_NET_EDGE);
    Command(ID_LAY_LENGTH_LINE);
    Pick(400, 200);
    Command(ID_LAY_SPLIT);
    ClickAt(380, 100);
    MoveTo(440, 300);
    View().viewport()->update();
    shelltest::ProcessEvents();
    EXPECT_TRUE(Frame()->grab().save(QString::fromUtf8(picture)));
}

} // namespace
} // namespace layora_test
