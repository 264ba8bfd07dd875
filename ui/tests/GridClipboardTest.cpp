// Cell texts out of and into the grid: copying, cutting and pasting as tab-separated GB18030
// text, every kind reading back its own text, pastes tiled over and clipped to a selection.
#include "GridInputSupport.h"

#include "OleData.h"
#include "TextCodec.h"

#include <QClipboard>
#include <QMimeData>

#include <map>

using namespace std::string_literals;

using namespace gridtest;

namespace {

class GridClip : public GridInput {
protected:
    // The CF_TEXT block of the selection.
    std::string Copied()
    {
        std::unique_ptr<COleDataSource> source = grid.MakeSelectionData();
        return source && source->TextBlock() ? *source->TextBlock() : std::string("<none>");
    }
    static void PutOnClipboard(const std::string& utf8)
    {
        COleDataSource source;
        source.CacheGlobalData(CF_TEXT, Utf8ToGb(utf8) + '\0');
        source.SetClipboard();
    }
};

} // namespace

TEST_F(GridClip, CopyGivesTheBoundingRangeRowByRow)
{
    grid.SetCellTextByKind(1, 1, "a1");
    grid.SetCellTextByKind(1, 2, "");
    grid.SetCellTextByKind(1, 3, "a3");
    grid.SetCellTextByKind(2, 1, "b1");
    grid.SetCellTextByKind(2, 2, "b2");
    grid.SetCellTextByKind(2, 3, "乙");
    EXPECT_EQ(Copied(), "<none>"); // nothing selected
    grid.SelectBlock(1, 1, 2, 3);
    EXPECT_EQ(Copied(), "a1\t \ta3\nb1\tb2\t\xD2\xD2\0"s);

    // The clipboard carries the GB bytes, and plain text for other programs.
    grid.CopySelection();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), "a1\t \ta3\nb1\tb2\t乙");
    EXPECT_TRUE(data->data(kCfTextMimeType).startsWith(QByteArray("a1\t \ta3\nb1\tb2\t\xD2\xD2")));

    // Unselected cells inside the range give nothing; a paste leaves their places alone.
    grid.SelectBlock(-1, -1, -1, -1);
    grid.SetCellState(1, 1, grid.GetCellState(1, 1) | GCS_SELECTED);
    grid.SetCellState(2, 3, grid.GetCellState(2, 3) | GCS_SELECTED);
    EXPECT_EQ(Copied(), "a1\t\t\n\t\t\xD2\xD2\0"s);
    COleDataObject copied;
    copied.AttachText(Copied());
    grid.SetCellTextByKind(1, 1, "x");
    grid.SetCellTextByKind(2, 3, "y");
    EXPECT_TRUE(grid.PasteAtCell(3, 1, &copied));
    EXPECT_EQ(grid.GetCellText(3, 1), "a1");
    EXPECT_EQ(grid.GetCellText(3, 2), "3,2");
    EXPECT_EQ(grid.GetCellText(4, 1), "4,1");
    EXPECT_EQ(grid.GetCellText(4, 3), "乙");
}

TEST_F(GridClip, EveryKindPastesBackAsTheSameCell)
{
    // Two rows of every kind, copied from one grid and pasted into another of the same kinds.
    auto fill = [](CGridCtrl& g, bool source) {
        g.SetNumRows(3);
        g.SetNumColumns(13);
        for (int r = 1; r <= 2; ++r) {
            const bool first = source && r == 1;
            g.SetCellTextByKind(r, 1, source ? (r == 1 ? "逗号,在内 text" : "") : "old");
            g.SetCellInteger(r, 2, source ? (r == 1 ? -42 : 0) : 7);
            g.SetCellReal(r, 3, source ? (r == 1 ? 1.23456f : 0.1f) : 9.0f);
            g.SetCellKind(r, 4, GCK_COMBO);
            g.SelectListChoice(r, 4, "红");
            g.SetCellKind(r, 5, GCK_LIST);
            g.SetCellBoolean(r, 6, first ? 1 : 0);
            LOGFONT lf = g.m_lfDefault;
            if (source) {
                SetFaceName(lf, Utf8ToGb("宋体"));
                lf.lfHeight = -15 - r;
                lf.lfWeight = FW_BOLD;
                lf.lfItalic = 1;
            }
            g.SetCellFontValue(r, 7, &lf);
            g.SetCellBitmap(r, 8, source ? 7u + r : 0u);
            g.SetCellColor(r, 9, source ? RGB(10, 200, 30 + r) : 0);
            g.SetCellCheck(r, 10, first ? 1 : 0);
            g.SetCellRadio(r, 11, 0);
            g.SetCellKind(r, 12, GCK_USERDATA);
        }
        // The radio cells of column 11: checked in the source's first row, in the target's second.
        g.SetCellRadio(source ? 1 : 2, 11, 1);
        for (int r = 1; r <= 2; ++r) {
            GridItemRecord rec;
            rec.row = r;
            rec.col = 5;
            rec.mask = GIM_KIND;
            g.GetCellRecord(&rec);
            rec.choices->choices = "小\t大";
            g.SelectListChoice(r, 5, source && r == 1 ? "大" : "小");
            rec.col = 4;
            g.GetCellRecord(&rec);
            rec.choices->choices = "红\t绿";
            g.SelectListChoice(r, 4, source ? (r == 1 ? "绿" : "新的") : "红");
        }
    };
    fill(grid, true);
    FixedMetricsGrid target(3, 13, 1, 1);
    fill(target, false);
    grid.SelectBlock(1, 1, 2, 12);
    COleDataObject data;
    data.AttachText(Copied());
    ASSERT_TRUE(target.PasteAtCell(1, 1, &data));
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 12; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            const GridCellRecord* a = grid.Cell(r, c);
            const GridCellRecord* b = target.Cell(r, c);
            EXPECT_EQ(a->kind, b->kind);
            EXPECT_EQ(a->kindValue, b->kindValue);
            EXPECT_EQ(a->text, b->text);
            if (a->kind == GCK_FONT) {
                EXPECT_TRUE(a->font == b->font);
            }
            if (a->choices && b->choices) {
                EXPECT_EQ(a->choices->index, b->choices->index);
                EXPECT_EQ(a->choices->choices, b->choices->choices);
            }
        }
}

TEST_F(GridClip, PastesTileOverTheSelectionAndStopAtItsEdges)
{
    struct Case {
        const char* name;
        const char* text;
        GridCellRange selection;
        std::map<std::pair<int, int>, std::string> changed;
    };
    const Case cases[] = {
        {"one field fills the block (but the read-only cell)", "x", {1, 1, 2, 3},
         {{{1, 1}, "x"}, {{1, 2}, "x"}, {{1, 3}, "x"}, {{2, 1}, "x"}, {{2, 3}, "x"}}},
        {"two lines into three rows", "a\nb", {1, 1, 3, 1}, {{{1, 1}, "a"}, {{2, 1}, "b"}, {{3, 1}, "a"}}},
        {"two lines into four rows", "a\nb", {1, 1, 4, 1}, {{{1, 1}, "a"}, {{2, 1}, "b"}, {{3, 1}, "a"}, {{4, 1}, "b"}}},
        {"two fields into three columns", "a\tb", {1, 1, 1, 3}, {{{1, 1}, "a"}, {{1, 2}, "b"}, {{1, 3}, "a"}}},
        {"CR LF line ends, a last one closing the text", "a\r\nb\r\n", {1, 1, 4, 1},
         {{{1, 1}, "a"}, {{2, 1}, "b"}, {{3, 1}, "a"}, {{4, 1}, "b"}}},
        {"one cell: the block runs to the grid's edges", "p\tq\tr\ns\tt\tu", {4, 3, 4, 3},
         {{{4, 3}, "p"}, {{4, 4}, "q"}, {{5, 3}, "s"}, {{5, 4}, "t"}}},
        {"an empty field leaves its cell", "a\t\tc", {1, 1, 1, 1}, {{{1, 1}, "a"}, {{1, 3}, "c"}}},
        {"a field of spaces empties its cell", "a\t  \tc", {1, 1, 1, 1}, {{{1, 1}, "a"}, {{1, 2}, ""}, {{1, 3}, "c"}}},
        {"commas stay in the text", " 1,2 ", {1, 1, 1, 1}, {{{1, 1}, "1,2"}}},
        {"a read-only cell drops its field", "a\tb\tc", {2, 1, 2, 1}, {{{2, 1}, "a"}, {{2, 3}, "c"}}},
        {"nothing", "", {1, 1, 2, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int r = 0; r < grid.m_nRowCount; ++r)
            for (int col = 0; col < grid.m_nColCount; ++col)
                grid.SetCellTextByKind(r, col, ".");
        grid.SetCellState(2, 2, GCS_READONLY);
        grid.SelectBlock(c.selection.minRow, c.selection.minCol, c.selection.maxRow, c.selection.maxCol);
        PutOnClipboard(c.text);
        grid.PasteSelection();
        for (int r = 0; r < grid.m_nRowCount; ++r)
            for (int col = 0; col < grid.m_nColCount; ++col) {
                const auto it = c.changed.find({r, col});
                EXPECT_EQ(grid.GetCellText(r, col), it == c.changed.end() ? "." : it->second) << r << "," << col;
                if (it != c.changed.end()) {
                    EXPECT_FALSE(grid.GetCellState(r, col) & GCS_SELECTED);
                    EXPECT_TRUE(grid.GetCellState(r, col) & GCS_CHANGED);
                }
            }
        grid.SetCellState(2, 2, 0);
        grid.MarkChanged(false, 0, 0);
    }
}

TEST_F(GridClip, NumbersAndYesNoReadTheirText)
{
    grid.SetCellInteger(1, 1, 5);
    grid.SetCellInteger(1, 2, 5);
    grid.SetCellBoolean(2, 1, 0);
    grid.SetCellBoolean(2, 2, 1);
    grid.SetCellReal(3, 1, 0.0f);
    COleDataObject data;
    data.AttachText("1,2\0"s);
    grid.PasteAtCell(1, 1, &data);
    EXPECT_EQ(grid.GetCellText(1, 1), "1");
    EXPECT_EQ(grid.GetCellText(1, 2), "5");
    data.AttachText("true\tFALSE\nnot a number"s + '\0');
    grid.PasteAtCell(2, 1, &data);
    EXPECT_EQ(grid.GetCellText(2, 1), "TRUE");
    EXPECT_EQ(grid.GetCellText(2, 2), "FALSE");
    EXPECT_EQ(grid.GetCellReal(3, 1), 0.0f);
    EXPECT_EQ(grid.GetCellKind(3, 1), unsigned(GCK_REAL));
    // Nothing without text, a bad cell or a read-only one.
    COleDataObject none;
    EXPECT_FALSE(grid.PasteAtCell(1, 1, &none));
    EXPECT_FALSE(grid.PasteAtCell(9, 1, &data));
    EXPECT_FALSE(grid.PasteIntoRange(2, 2, 1, 1, &data));
}

// An empty number or yes/no cell travels as a blank field, and a blank field empties the cell:
// copied and pasted back it is empty again, not 0, 0.000 or FALSE.
TEST_F(GridClip, EmptyNumberAndYesNoCellsPasteBackEmpty)
{
    const unsigned kinds[] = {GCK_INTEGER, GCK_REAL, GCK_BOOL};
    for (int col = 1; col <= 3; ++col) {
        grid.SetCellTextByKind(1, col, ""); // still a text cell
        grid.SetCellKind(1, col, kinds[col - 1]);
        grid.SetCellKind(2, col, kinds[col - 1]);
    }
    grid.SelectBlock(1, 1, 1, 3, true);
    EXPECT_EQ(Copied(), " \t \t "s + '\0');
    grid.SetCellInteger(2, 1, 7);
    grid.SetCellReal(2, 2, 1.5f);
    grid.SetCellBoolean(2, 3, 1);
    COleDataObject data;
    data.AttachText(" \t \t "s + '\0');
    ASSERT_TRUE(grid.PasteAtCell(2, 1, &data));
    for (int col = 1; col <= 3; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(grid.GetCellText(2, col), "");
        GridItemRecord rec;
        rec.row = 2;
        rec.col = col;
        rec.mask = GIM_KIND;
        ASSERT_TRUE(grid.GetCellRecord(&rec));
        EXPECT_EQ(rec.kind, grid.GetCellKind(1, col)); // the kind stays
        EXPECT_EQ(rec.kindValue, 0u);
        EXPECT_TRUE(grid.GetCellState(2, col) & GCS_CHANGED);
    }
    // Copied again they are blank fields still.
    grid.SelectBlock(2, 1, 2, 3, true);
    EXPECT_EQ(Copied(), " \t \t "s + '\0');
}

// A blank field pasted with Ctrl+V over a real cell that may not be edited: the grading program
// and the library keep its value, as a typed or pasted number is refused there; the pattern
// program empties it.
TEST_F(GridClip, ABlankFieldLeavesARealCellThatMayNotBeEditedInTheGradingBuilds)
{
    QGuiApplication::clipboard()->setText(QStringLiteral(" "));
    for (Deliverable d : {Deliverable::Velmora, Deliverable::Gradora, Deliverable::Gradlib}) {
        SCOPED_TRACE(DeliverableName(d));
        DeliverableScope scope(d);
        grid.SetCellEditable(2, 2, true);
        ASSERT_TRUE(grid.SetCellReal(2, 2, 4.0f));
        const std::string shown = grid.GetCellText(2, 2);
        grid.SetCellEditable(2, 2, false);
        grid.SelectBlock(2, 2, 2, 2);
        Key(Qt::Key_V, Qt::ControlModifier);
        if (d == Deliverable::Velmora) {
            EXPECT_EQ(grid.GetCellText(2, 2), "");
        } else {
            EXPECT_EQ(grid.GetCellText(2, 2), shown);
            EXPECT_NEAR(grid.GetCellReal(2, 2), 4.0f, 1e-5);
        }
        EXPECT_EQ(grid.GetCellKind(2, 2), static_cast<unsigned>(GCK_REAL));
    }
}

TEST_F(GridClip, CutCopiesThenClearsWhatMayBeEdited)
{
    grid.SetCellState(1, 2, GCS_READONLY);
    grid.SelectBlock(1, 1, 1, 2);
    owner.m_notices.clear();
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1,1\t1,2");
    EXPECT_EQ(grid.GetCellText(1, 1), "");
    EXPECT_EQ(grid.GetCellText(1, 2), "1,2");
    EXPECT_TRUE(grid.m_bChanged);
    EXPECT_EQ(Codes(), (std::vector<int>{LVN_BEGINLABELEDIT, LVN_ENDLABELEDIT}));
    // Ctrl+V into one selected cell.
    grid.SelectBlock(3, 3, 3, 3);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.GetCellText(3, 3), "1,1");
    EXPECT_EQ(grid.GetCellText(3, 4), "1,2");
    // Nothing with editing off.
    grid.m_bEditOn = false;
    grid.SelectBlock(4, 1, 4, 1);
    grid.CutSelection();
    EXPECT_EQ(grid.GetCellText(4, 1), "4,1");
}

TEST_F(GridClip, PlainTextFromOtherProgramsPastes)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8("外\t部 \r\n"));
    grid.SelectBlock(2, 2, 2, 2);
    grid.PasteSelection();
    EXPECT_EQ(grid.GetCellText(2, 2), "外");
    EXPECT_EQ(grid.GetCellText(2, 3), "部");
    EXPECT_EQ(grid.GetCellText(3, 2), "3,2");
    QGuiApplication::clipboard()->clear();
    grid.SelectBlock(1, 1, 1, 1);
    grid.PasteSelection(); // nothing to paste
    EXPECT_EQ(grid.GetCellText(1, 1), "1,1");
}
