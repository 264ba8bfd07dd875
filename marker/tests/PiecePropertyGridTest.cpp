// The marker piece's property grid: filled from a piece into the real grid control, values typed
// into its cells as a user types them, each edit taken back into the piece.
#include "CommonDialogs.h"
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "GridCtrl.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "bars/PiecePropertyGrid.h"

#include <QTest>
#include <QWidget>

#include <optional>
#include <string>

namespace {

// Takes each finished edit back into the piece, as the grid bar does.
class PieceGridOwner : public CNotifyTarget {
public:
    CGridCtrl* grid = nullptr;
    CDrawCutPiece* piece = nullptr;
    int stored = -1;
    long OnNotify(unsigned, const NMHDR* hdr) override
    {
        if (hdr->code == LVN_ENDLABELEDIT)
            stored = ParsePropertyGrid(grid, *reinterpret_cast<const GridCellNotify*>(hdr), piece);
        return 0;
    }
};

class PiecePropertyGrid : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shelltest::EnsureQtApp(); }
    void SetUp() override
    {
        SetCurrentDeliverable(Deliverable::Layora);
        piece = cut_test::CutRectangle(10, 20, 100, 50);
        piece->m_info.SetText(CutPieceInfo::kName, Utf8ToGb("前片"));
        piece->m_info.SetText(CutPieceInfo::kSizeName, "M");
        piece->m_info.SetText(CutPieceInfo::kMaterial, Utf8ToGb("面布"));
        piece->m_info.SetInt(CutPieceInfo::kToLay, 4);
        piece->m_info.SetInt(CutPieceInfo::kFlippedToLay, 2);
        piece->m_info.SetColour(RGB(10, 20, 30));
        parent.resize(400, 700);
        parent.show();
        ASSERT_TRUE(grid.Create({0, 0, 380, 680}, &parent, 2000, WS_CHILD | WS_VISIBLE));
        grid.m_bTipsOn = false;
        owner.grid = &grid;
        owner.piece = piece.get();
        grid.SetOwner(&owner);
        parent.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
        ASSERT_EQ(FillPropertyGrid(&grid, *piece), 1);
        grid.setFocus();
        shelltest::ProcessEvents();
    }
    void TearDown() override
    {
        shelltest::ProcessEvents();
        SetCurrentDeliverable(Deliverable::Velmora);
    }
    // Types into the cell of the row as a user does: the cell made current, the characters, Enter.
    void TypeInto(int row, const std::string& text, bool enter = true)
    {
        grid.SetCurrentCell(row, 1);
        for (char c : text) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
            QTest::keyClicks(target, QString(QChar(c)));
        }
        if (enter) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
            QTest::keyClick(target, Qt::Key_Return);
        }
        shelltest::ProcessEvents();
    }

    std::unique_ptr<CDrawCutPiece> piece;
    QWidget parent;
    CGridCtrl grid;
    PieceGridOwner owner;
};

} // namespace

TEST_F(PiecePropertyGrid, FillShowsTheRowsOfTheBlock)
{
    EXPECT_EQ(grid.m_nRowCount, 18);
    EXPECT_EQ(grid.m_nColCount, 2);
    EXPECT_EQ(grid.m_nHeaderRows, 1);
    EXPECT_EQ(grid.m_nHeaderCols, 1);
    EXPECT_EQ(grid.GetCellText(0, 0), kPieceGridHeading);
    EXPECT_EQ(grid.GetCellText(0, 1), "参数值");
    const struct {
        int row;
        const char* label;
        const char* value;
        bool editable;
    } rows[] = {
        {1, "裁片名", "前片", false},   {2, "号型", "M", false},         {3, "物料层", "面布", false},
        {4, "套中片数", "4", true},     {5, "反转片数", "2", true},       {6, "从片数目", "-1", true},
        {7, "主片索引", "-1", true},    {8, "Y向间隔(mm)", "0", true},    {9, "X向间隔(mm)", "0", true},
        {15, "翻转允许", "TRUE", true}, {16, "注释", "", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(grid.GetCellText(r.row, 0), r.label);
        EXPECT_EQ(grid.GetCellText(r.row, 1), r.value);
        EXPECT_EQ(grid.CanEditCell(r.row, 1), r.editable);
    }
    EXPECT_EQ(grid.GetCellText(17, 0), "颜色");
    EXPECT_EQ(grid.GetCellColor(17, 1), RGB(10, 20, 30));
}

TEST_F(PiecePropertyGrid, TypedValuesAreTakenIntoThePiece)
{
    const std::string longRemark(60, 'r');
    const struct {
        int row;
        const char* typed;
        size_t offset;
        int32_t expected; // the block's value after the edit
        const char* shown;
        int stored;
    } cases[] = {
        {4, "7", CutPieceInfo::kToLay, 7, "7", 1},
        {5, "3", CutPieceInfo::kFlippedToLay, 3, "3", 1},
        {6, "2", CutPieceInfo::kSlaveCount, 2, "2", 1},
        {7, "-2", CutPieceInfo::kMainPiece, -1, "-1", 0}, // below -1: refused, restored
        {7, "0", CutPieceInfo::kMainPiece, 0, "0", 1},
        {10, "1", CutPieceInfo::kRotationLimit, 1, "1", 1},
        {11, "-1", CutPieceInfo::kSplitCount, 0, "0", 0},
        {11, "2", CutPieceInfo::kSplitCount, 2, "2", 1},
        {12, "-1", CutPieceInfo::kRotationRule, -1, "-1", 1},
        {13, " ", CutPieceInfo::kPlaidMatch, 1, "TRUE", 1}, // a yes/no cell toggles
        {15, " ", CutPieceInfo::kFlipAllowed, 0, "FALSE", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(grid.GetCellText(c.row, 0)) + " " + c.typed);
        owner.stored = -1;
        TypeInto(c.row, c.typed, std::string(c.typed) != " ");
        EXPECT_EQ(owner.stored, c.stored);
        EXPECT_EQ(piece->m_info.GetInt(c.offset), c.expected);
        EXPECT_EQ(grid.GetCellText(c.row, 1), c.shown);
    }

    // A remark longer than its field is cut, and the cell shows what was kept.
    TypeInto(16, longRemark);
    EXPECT_EQ(piece->m_info.GetRemark(), std::string(49, 'r'));
    EXPECT_EQ(grid.GetCellText(16, 1), std::string(49, 'r'));

    // The name rows take no typing.
    const std::string name = piece->m_info.GetText(CutPieceInfo::kName);
    TypeInto(1, "x");
    EXPECT_EQ(piece->m_info.GetText(CutPieceInfo::kName), name);
    EXPECT_EQ(grid.GetCellText(1, 1), "前片");

    // The colour comes from the colour dialog.
    auto old = SetColorDialogHandler([](COLORREF) { return std::optional<COLORREF>(RGB(1, 2, 3)); });
    TypeInto(17, " ", false);
    SetColorDialogHandler(old);
    EXPECT_EQ(piece->m_info.GetColour(), RGB(1, 2, 3));
}

TEST_F(PiecePropertyGrid, ASpacingWidensTheBoundsAndKeepsTheMatchingPoints)
{
    piece->AddMatchPoint(30, 40, 0, 5, 0);
    TypeInto(9, "6");
    TypeInto(8, "4");
    EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kSpacingX), 6);
    EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kSpacingY), 4);
    EXPECT_FLOAT_EQ(piece->m_bounds.GetPointX(0), 7.0f);
    EXPECT_FLOAT_EQ(piece->m_bounds.GetPointY(0), 18.0f);
    EXPECT_FLOAT_EQ(piece->m_bounds.GetPointX(1), 113.0f);
    EXPECT_FLOAT_EQ(piece->m_bounds.GetPointY(1), 72.0f);
    float x = 0, y = 0;
    int id = 0;
    piece->GetMatchPoint(0, &x, &y, &id);
    EXPECT_FLOAT_EQ(x, 30.0f);
    EXPECT_FLOAT_EQ(y, 40.0f);
    EXPECT_EQ(id, 5);
    TypeInto(9, "-3"); // refused
    EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kSpacingX), 6);
}
