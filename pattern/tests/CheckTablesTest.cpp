// The table dialogs of the seam checks and the measuring tools: the length check dialog 252, the
// line length dialog 325 and the notch check dialog 311, on the grid control. What they show, in
// which unit and order, what the notch check's OK stores and refuses, and that its change of a
// document's pieces is one undo step.
#include "GridCtrl.h"
#include "GridTypes.h"
#include "MessageBox.h"
#include "ToolHarness.h"
#include "dialogs/LengthCheckDlg.h"
#include "dialogs/NotchCheckDlg.h"
#include "lines/DrawRect.h"
#include "marks/DrawNotches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace checktablestest {

using toolharness::CToolTest;

// Plays the user of the next modal dialogs; gives the old handler back when it goes.
class CPlayedDialog {
public:
    explicit CPlayedDialog(std::function<int(CDialog&)> act) : m_old(CDialog::SetModalHandler(std::move(act))) {}
    ~CPlayedDialog() { CDialog::SetModalHandler(m_old); }

private:
    CDialog::ModalHandler m_old;
};

std::vector<float> Column(const CGridCtrl& grid, int col)
{
    std::vector<float> out;
    for (int row = 1; row <= 6; ++row)
        out.push_back(grid.GetCellReal(row, col));
    return out;
}

std::vector<float> Spacings(const CDrawNotches& g, int n = 5)
{
    return std::vector<float>(g.m_afSpacing.begin(), g.m_afSpacing.begin() + n);
}

// A notch group on a line, its spacings given, the rest unused.
std::unique_ptr<CDrawNotches> GroupOn(CDrawObj* line, std::vector<float> spacings, bool fromEnd = false,
                                      bool ratio = false)
{
    auto g = std::make_unique<CDrawNotches>();
    for (size_t i = 0; i < spacings.size(); ++i)
        g->m_afSpacing[i] = spacings[i];
    g->m_bFromEnd = fromEnd;
    g->m_bRatio = ratio;
    g->m_fDepth = 5.0f;
    g->m_fWidth = 2.0f;
    g->m_pElement = line;
    return g;
}

// Whether the user may edit the cell: the grid lets him and the cell is editable.
bool Editable(const CGridCtrl& grid, int row, int col)
{
    GridItemRecord rec;
    rec.row = row;
    rec.col = col;
    return grid.CanEditCell(row, col) && grid.GetCellRecord(&rec) && rec.editable != 0;
}

// Where the first notch of a built group stands along x: the left of its shapes' bounds, half a
// notch width inside.
float FirstNotchX(const CDrawNotches& g)
{
    const CDrawRect b = g.GetBounds();
    return std::min(b.GetPointX(0), b.GetPointX(1)) + g.m_fWidth / 2;
}

class CheckTablesTest : public CToolTest {};

TEST_F(CheckTablesTest, LengthCheckDialogHeadsFourColumnsAndKeepsWhatTheCallerFills)
{
    CLengthCheckDlg dlg(nullptr);
    EXPECT_EQ(dlg.GetTemplateId(), 252u);
    CGridCtrl& grid = *dlg.m_pGrid;
    EXPECT_EQ(grid.GetCellText(0, 0), "号型");
    EXPECT_EQ(grid.GetCellText(0, 1), "移动端长度");
    EXPECT_EQ(grid.GetCellText(0, 2), "不动端长度");
    EXPECT_EQ(grid.GetCellText(0, 3), "差值");
    // The caller adds a row and a value the user may edit, and reads it after OK.
    ASSERT_TRUE(grid.SetNumRows(2));
    grid.SetCellKind(1, 1, GCK_REAL);
    grid.SetCellReal(1, 1, 50.0f);
    bool placed = false;
    CPlayedDialog user([&](CDialog&) {
        placed = grid.HasWindow() && grid.GetDlgCtrlID() == IDC_CHECK_GRID && grid.parentWidget() == dlg.m_pFrame &&
                 dlg.m_pFrame->objectName() == "1066";
        EXPECT_TRUE(Editable(grid, 1, 1));
        grid.SetCellReal(1, 1, 51.5f);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(placed);
    EXPECT_EQ(grid.GetCellReal(1, 1), 51.5f);
    EXPECT_EQ(grid.WidthOfColumn(0), grid.WidthOfColumn(3));
    EXPECT_LE(grid.TotalColumnsWidth(), grid.viewport()->width());
    EXPECT_GT(grid.TotalColumnsWidth(), grid.viewport()->width() - 4);
}

TEST_F(CheckTablesTest, LineLengthDialogShowsTheLengthInItsHeaderGrid)
{
    CLineLengthDlg dlg(nullptr, 11.811f);
    EXPECT_EQ(dlg.GetTemplateId(), 325u);
    CPlayedDialog user([](CDialog&) { return IDCANCEL; });
    dlg.DoModal();
    const CGridCtrl& grid = *dlg.m_pGrid;
    EXPECT_EQ(grid.GetCellText(0, 0), "号型");
    EXPECT_EQ(grid.GetCellText(1, 0), "线条长度");
    EXPECT_EQ(grid.GetCellKind(0, 1), unsigned(GCK_REAL));
    EXPECT_EQ(grid.GetCellKind(1, 1), unsigned(GCK_REAL));
    EXPECT_EQ(grid.GetCellText(1, 1), "11.811");
    EXPECT_EQ(grid.m_nHeaderRows, 2);
    EXPECT_EQ(grid.m_nHeaderCols, 2);
    EXPECT_EQ(grid.WidthOfColumn(1), dlg.m_pFrame->width() / 2);
}

TEST_F(CheckTablesTest, NotchSpacingsShowInTheCheckDirectionAndAnUnchangedOkKeepsThem)
{
    CDrawLine moving(0, 0, 400, 0), fixed(0, 100, 300, 100);
    struct Case {
        std::vector<float> spacings;
        int dir;
        std::vector<float> shown;
    } cases[] = {
        // Against the from-end flag: the spacings before the first 0 turn round.
        {{50, 100, 0, 0, 0}, 1, {100, 50, 0, 0, 0}},
        // No 0: all five turn round.
        {{50, 100, -1, -1, -1}, 1, {-1, -1, -1, 100, 50}},
        // Along the flag: as they stand.
        {{50, 100, 0, 0, 0}, 0, {50, 100, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        auto g1 = GroupOn(&moving, c.spacings);
        auto g2 = GroupOn(&fixed, {30, 0, 0, 0, 0});
        CNotchCheckDlg dlg(nullptr, g1.get(), g2.get(), c.dir, 0, 0);
        EXPECT_EQ(dlg.GetTemplateId(), 311u);
        std::vector<float> shown, diff;
        CPlayedDialog user([&](CDialog&) {
            shown = Column(*dlg.m_pGrid, 1);
            diff = Column(*dlg.m_pGrid, 3);
            return IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        std::vector<float> want = c.shown;
        want.push_back(400.0f);
        EXPECT_EQ(shown, want);
        EXPECT_EQ(diff[0], c.shown[0] - 30.0f);
        EXPECT_EQ(diff[5], 100.0f);
        EXPECT_EQ(Spacings(*g1), c.spacings);
        EXPECT_EQ(g1->m_afSpacing[5], -FLT_MAX);
    }
}

TEST_F(CheckTablesTest, NotchTableHeadingsAndReadOnlyCells)
{
    CDrawLine line(0, 0, 100, 0);
    auto g1 = GroupOn(&line, {10}), g2 = GroupOn(&line, {10});
    CNotchCheckDlg dlg(nullptr, g1.get(), g2.get(), 0, 0, 0);
    CPlayedDialog user([&](CDialog&) {
        const CGridCtrl& grid = *dlg.m_pGrid;
        EXPECT_EQ(grid.GetDlgCtrlID(), unsigned(IDC_NOTCH_CHECK_GRID));
        EXPECT_EQ(grid.GetCellText(0, 1), "间距1");
        EXPECT_EQ(grid.GetCellText(0, 2), "间距2");
        EXPECT_EQ(grid.GetCellText(0, 3), "差值1-2");
        EXPECT_EQ(grid.GetCellText(1, 0), "刀口1");
        EXPECT_EQ(grid.GetCellText(5, 0), "刀口5");
        EXPECT_EQ(grid.GetCellText(6, 0), "总长度");
        for (int row = 1; row <= 6; ++row)
            for (int col = 1; col <= 3; ++col)
                EXPECT_EQ(Editable(grid, row, col), row != 6 && col != 3) << row << "," << col;
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CheckTablesTest, FractionSpacingsShowInTheUnitAndAnEditIsStoredAsAFraction)
{
    CDrawLine line(0, 0, 400, 0);
    auto g1 = GroupOn(&line, {0.25f, 0.5f, 0, 0, 0}, false, true);
    auto g2 = GroupOn(&line, {100, 200, 0, 0, 0});
    CNotchCheckDlg dlg(nullptr, g1.get(), g2.get(), 0, 0, 1);
    std::vector<float> shown1, shown2;
    CPlayedDialog user([&](CDialog&) {
        shown1 = Column(*dlg.m_pGrid, 1);
        shown2 = Column(*dlg.m_pGrid, 2);
        dlg.m_pGrid->SetCellReal(1, 1, 12.0f);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown1, (std::vector<float>{10, 20, 0, 0, 0, 40}));
    EXPECT_EQ(shown2, (std::vector<float>{10, 20, 0, 0, 0, 40}));
    EXPECT_FLOAT_EQ(g1->m_afSpacing[0], 0.3f);
    EXPECT_EQ(g1->m_afSpacing[1], 0.5f);
    // The notches were built again along the line.
    EXPECT_NEAR(FirstNotchX(*g1), 120.0f, 0.01f);
    EXPECT_EQ(Spacings(*g2), (std::vector<float>{100, 200, 0, 0, 0}));
}

TEST_F(CheckTablesTest, SpacingsLongerThanTheLineAreRefusedWithTheSidesMessage)
{
    CDrawLine line1(0, 0, 400, 0), line2(0, 0, 300, 0);
    struct Case {
        int col;
        float entry; // the first spacing, mm; the second stays 100
        const char* message;
    } cases[] = {
        {1, 300.1f, "移动端刀口位置输入溢出,请重新输入"},
        {2, 200.1f, "不动端刀口位置输入溢出,请重新输入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        auto g1 = GroupOn(&line1, {50, 100, 0, 0, 0});
        auto g2 = GroupOn(&line2, {50, 100, 0, 0, 0});
        CMessageBoxCapture boxes;
        CNotchCheckDlg dlg(nullptr, g1.get(), g2.get(), 0, 0, 0);
        int asked = 0;
        CPlayedDialog user([&](CDialog&) {
            if (asked++ == 0) {
                dlg.m_pGrid->SetCellReal(1, 1, 60.0f);
                dlg.m_pGrid->SetCellReal(1, c.col, c.entry);
                return IDOK;
            }
            return IDCANCEL;
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(asked, 2); // the dialog stayed open after the refusal
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, c.message);
        EXPECT_EQ(Spacings(*g1), (std::vector<float>{50, 100, 0, 0, 0}));
        EXPECT_EQ(Spacings(*g2), (std::vector<float>{50, 100, 0, 0, 0}));
    }
    // A sum equal to the line's length is taken.
    auto g1 = GroupOn(&line1, {50, 100, 0, 0, 0});
    auto g2 = GroupOn(&line2, {50, 100, 0, 0, 0});
    CMessageBoxCapture boxes;
    CNotchCheckDlg dlg(nullptr, g1.get(), g2.get(), 0, 0, 0);
    CPlayedDialog user([&](CDialog&) {
        dlg.m_pGrid->SetCellReal(1, 2, 200.0f);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_EQ(Spacings(*g2), (std::vector<float>{200, 100, 0, 0, 0}));
}

// Spacings that fill the line exactly, shown in a unit they do not convert back from exactly:
// OK on the unchanged table is taken and keeps them.
TEST_F(CheckTablesTest, AnUnchangedTableFillingTheLineIsTakenInEveryUnit)
{
    CDrawLine line1(0, 0, 777, 0), line2(0, 100, 300, 100);
    for (int unit = 0; unit <= 2; ++unit) {
        SCOPED_TRACE(unit);
        auto g1 = GroupOn(&line1, {777, 0, 0, 0, 0});
        auto g2 = GroupOn(&line2, {100, 0, 0, 0, 0});
        CMessageBoxCapture boxes;
        CNotchCheckDlg dlg(nullptr, g1.get(), g2.get(), 0, 0, unit);
        int asked = 0;
        CPlayedDialog user([&](CDialog&) { return asked++ == 0 ? IDOK : IDCANCEL; });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(boxes.m_requests.empty());
        EXPECT_EQ(Spacings(*g1), (std::vector<float>{777, 0, 0, 0, 0}));
        EXPECT_EQ(Spacings(*g2), (std::vector<float>{100, 0, 0, 0, 0}));
    }
}

TEST_F(CheckTablesTest, FractionsOnALineOfNoLengthAreRefused)
{
    CDrawLine point(10, 10, 10, 10), line(0, 0, 100, 0);
    auto g1 = GroupOn(&point, {0.25f, 0, 0, 0, 0}, false, true);
    auto g2 = GroupOn(&line, {10, 0, 0, 0, 0});
    CMessageBoxCapture boxes;
    CNotchCheckDlg dlg(nullptr, g1.get(), g2.get(), 0, 0, 0);
    int asked = 0;
    CPlayedDialog user([&](CDialog&) {
        if (asked++ > 0)
            return IDCANCEL;
        dlg.m_pGrid->SetCellReal(1, 1, -5.0f); // a sum within the line's length of 0
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "移动端刀口位置输入溢出,请重新输入");
    EXPECT_EQ(g1->m_afSpacing[0], 0.25f);
}

TEST_F(CheckTablesTest, ChangedNotchesOfTheDocumentsPiecesAreOneUndoStep)
{
    // Two pieces, the moving side's group on the bottom edge of one, the fixed side's on the
    // bottom edge of the other.
    CDrawPiece* pieces[2] = {toolharness::MakePiece(0, 0, 400, 100), toolharness::MakePiece(0, 200, 300, 100)};
    CDrawNotches* groups[2] = {};
    for (int k = 0; k < 2; ++k) {
        pieces[k]->MarkMembers();
        auto g = GroupOn(pieces[k]->GetOutlineElement(0), {50, 100, 0, 0, 0});
        g->m_pPiece = pieces[k];
        groups[k] = g.get();
        ASSERT_TRUE(pieces[k]->AddMark(g.release()));
        ASSERT_TRUE(Doc().AddObject(pieces[k]));
        groups[k]->BuildMarks(nullptr, nullptr);
    }
    const auto before0 = toolharness::RecordBesideSlot(pieces[0]);
    const auto before1 = toolharness::RecordBesideSlot(pieces[1]);
    const int undo = UndoCount();

    // OK without a change: no step.
    {
        CNotchCheckDlg dlg(nullptr, groups[0], groups[1], 0, 0, 0, &Doc());
        CPlayedDialog user([](CDialog&) { return IDOK; });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(UndoCount(), undo);
        EXPECT_EQ(dlg.m_pMoving, groups[0]);
    }
    // Both sides changed: the two pieces are replaced by copies in one step.
    CNotchCheckDlg dlg(nullptr, groups[0], groups[1], 0, 0, 0, &Doc());
    CPlayedDialog user([&](CDialog&) {
        dlg.m_pGrid->SetCellReal(1, 1, 70.0f);
        dlg.m_pGrid->SetCellReal(2, 2, 120.0f);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(UndoCount(), undo + 1);
    EXPECT_TRUE(Doc().IsModified());
    std::vector<CDrawPiece*> now;
    for (CDrawObj* e : Entities())
        now.push_back(dynamic_cast<CDrawPiece*>(e));
    ASSERT_EQ(now.size(), 2u);
    EXPECT_NE(now[0], pieces[0]);
    EXPECT_NE(now[1], pieces[1]);
    // The groups in the document are the new ones; the old pieces, kept by the undo record, are
    // as they were.
    EXPECT_EQ(Spacings(*dlg.m_pMoving), (std::vector<float>{70, 100, 0, 0, 0}));
    EXPECT_EQ(Spacings(*dlg.m_pFixed), (std::vector<float>{50, 120, 0, 0, 0}));
    EXPECT_EQ(dlg.m_pMoving->m_pPiece, now[0]);
    EXPECT_NEAR(FirstNotchX(*dlg.m_pMoving), 70.0f, 0.01f);
    EXPECT_EQ(Spacings(*groups[0]), (std::vector<float>{50, 100, 0, 0, 0}));

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(toolharness::RecordBesideSlot(pieces[0]), before0);
    EXPECT_EQ(toolharness::RecordBesideSlot(pieces[1]), before1);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(Spacings(*dlg.m_pMoving), (std::vector<float>{70, 100, 0, 0, 0}));
}

} // namespace checktablestest
