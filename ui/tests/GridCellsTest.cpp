#include "GridTestSupport.h"

#include "Resources.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using namespace gridtest;

namespace {

class GridCells : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }
};

} // namespace

TEST_F(GridCells, NewGridHasTheDefaults)
{
    FixedMetricsGrid grid(3, 4, 1, 1);
    EXPECT_EQ(grid.m_nRowCount, 3);
    EXPECT_EQ(grid.m_nColCount, 4);
    EXPECT_EQ(grid.m_nHeaderRows, 1);
    EXPECT_EQ(grid.m_nHeaderCols, 1);
    EXPECT_FALSE(grid.m_bChanged);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{-1, -1}));
    EXPECT_EQ(grid.m_nLineMode, GLM_BOTH);
    EXPECT_TRUE(grid.m_bEditOn && grid.m_bDragDropOn && grid.m_bRedrawOn && grid.m_bSelectOn);
    EXPECT_FALSE(grid.m_bRowMode || grid.m_bOneRowOnly);
    EXPECT_EQ(grid.m_nDividerSlack, 3);
    EXPECT_EQ(grid.m_nTimerPeriod, 25);
    EXPECT_EQ(grid.m_nCellMargin, 0);
    EXPECT_EQ(grid.m_nDefaultColWidth, 30);
    EXPECT_EQ(grid.m_nDefaultRowHeight, 10);
    EXPECT_EQ(grid.HeightOfRow(2), 10);
    EXPECT_EQ(grid.WidthOfColumn(3), 30);
    GridItemRecord rec;
    rec.row = 2;
    rec.col = 3;
    rec.mask = 0x1FF;
    ASSERT_TRUE(grid.GetCellRecord(&rec));
    EXPECT_EQ(rec.state, 0u);
    EXPECT_EQ(rec.format, 0u);
    EXPECT_EQ(rec.text, "");
    EXPECT_EQ(rec.image, -1);
    EXPECT_EQ(rec.backColor, kGridDefaultColor);
    EXPECT_EQ(rec.textColor, kGridDefaultColor);
    EXPECT_TRUE(rec.font == grid.m_lfDefault);
    EXPECT_EQ(rec.editable, 1u);
    EXPECT_EQ(rec.kind, static_cast<uint32_t>(GCK_TEXT));
}

TEST_F(GridCells, BadCellsAnswerFailureAndDefaults)
{
    FixedMetricsGrid grid(2, 2);
    for (GridCellId bad : {GridCellId{-1, 0}, GridCellId{0, -1}, GridCellId{2, 0}, GridCellId{0, 2}}) {
        SCOPED_TRACE(testing::Message() << bad.row << "," << bad.col);
        EXPECT_FALSE(grid.IsCellIdInRange(bad));
        EXPECT_EQ(grid.GetCellText(bad.row, bad.col), "");
        EXPECT_TRUE(grid.IsCellTextEmpty(bad.row, bad.col));
        EXPECT_FALSE(grid.SetCellTextByKind(bad.row, bad.col, "x"));
        EXPECT_EQ(grid.GetCellState(bad.row, bad.col), 0u);
        EXPECT_EQ(grid.GetCellImage(bad.row, bad.col), -1);
        EXPECT_EQ(grid.GetCellFont(bad.row, bad.col), &grid.m_lfDefault);
        EXPECT_FALSE(grid.SetCellInteger(bad.row, bad.col, 1));
        EXPECT_FALSE(grid.SetCellRadio(bad.row, bad.col, 1));
        EXPECT_FALSE(grid.CanEditCell(bad.row, bad.col));
        EXPECT_EQ(grid.GetCellReal(bad.row, bad.col), 0.0f);
        GridItemRecord rec;
        rec.row = bad.row;
        rec.col = bad.col;
        EXPECT_FALSE(grid.GetCellRecord(&rec));
    }
    EXPECT_FALSE(grid.GetCellRecord(nullptr));
    EXPECT_EQ(grid.HeightOfRow(2), -1);
    EXPECT_EQ(grid.WidthOfColumn(-1), -1);
    EXPECT_FALSE(grid.SetHeightOfRow(0, -1));
    EXPECT_FALSE(grid.SetWidthOfColumn(5, 10));
}

// Each kind's setter: the kind, the value and the text it leaves.
TEST_F(GridCells, KindSettersMakeTheirTextForms)
{
    FixedMetricsGrid grid(2, 2);
    const LOGFONT songti = FixedFont(12, 6, "\xCB\xCE\xCC\xE5"); // 宋体 in GB18030
    struct Case {
        const char* name;
        std::function<bool()> set;
        unsigned kind;
        uint32_t value;
        const char* text;
    };
    const Case cases[] = {
        {"integer", [&] { return grid.SetCellInteger(1, 1, -7); }, GCK_INTEGER, static_cast<uint32_t>(-7), "-7"},
        {"real", [&] { return grid.SetCellReal(1, 1, 2.5f); }, GCK_REAL, 0x40200000u, "2.500"},
        {"real rounds", [&] { return grid.SetCellReal(1, 1, 1.0005f); }, GCK_REAL, 0x3F801062u, "1.000"},
        {"yes", [&] { return grid.SetCellBoolean(1, 1, 5); }, GCK_BOOL, 5, "TRUE"},
        {"no", [&] { return grid.SetCellBoolean(1, 1, 0); }, GCK_BOOL, 0, "FALSE"},
        {"font", [&] { return grid.SetCellFontValue(1, 1, &songti); }, GCK_FONT, 0, "宋体"},
        {"bitmap", [&] { return grid.SetCellBitmap(1, 1, 131); }, GCK_BITMAP, 131, ""},
        {"colour", [&] { return grid.SetCellColor(1, 1, RGB(10, 20, 30)); }, GCK_COLOR, RGB(10, 20, 30), ""},
        {"check", [&] { return grid.SetCellCheck(1, 1, 1); }, GCK_CHECK, 1, ""},
        {"radio", [&] { return grid.SetCellRadio(1, 1, 1); }, GCK_RADIO, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetCellKind(1, 1, GCK_TEXT);
        grid.SetCellTextByKind(1, 1, "old");
        ASSERT_TRUE(c.set());
        GridItemRecord rec;
        rec.row = 1;
        rec.col = 1;
        rec.mask = GIM_KIND | GIM_TEXT;
        ASSERT_TRUE(grid.GetCellRecord(&rec));
        EXPECT_EQ(rec.kind, c.kind);
        EXPECT_EQ(rec.kindValue, c.value);
        EXPECT_EQ(rec.text, c.text);
    }
    // The getters answer their own kind's value and 0 for any other kind.
    grid.SetCellColor(0, 0, RGB(1, 2, 3));
    grid.SetCellCheck(0, 1, 1);
    grid.SetCellReal(1, 0, 4.25f);
    EXPECT_EQ(grid.GetCellColor(0, 0), RGB(1, 2, 3));
    EXPECT_TRUE(grid.GetCellCheck(0, 1));
    EXPECT_EQ(grid.GetCellReal(1, 0), 4.25f);
    EXPECT_EQ(grid.GetCellColor(0, 1), 0u);
    EXPECT_FALSE(grid.GetCellCheck(0, 0));
    EXPECT_FALSE(grid.GetCellRadio(0, 1));
    EXPECT_EQ(grid.GetCellReal(0, 0), 0.0f);
    grid.SetCellFontValue(1, 1, &songti);
    ASSERT_NE(grid.GetCellFontValue(1, 1), nullptr);
    EXPECT_TRUE(*grid.GetCellFontValue(1, 1) == songti);
    EXPECT_EQ(grid.GetCellFontValue(0, 0), nullptr);
}

// A text stored through each kind.
TEST_F(GridCells, TextsAreStoredThroughTheKind)
{
    struct Case {
        unsigned kind;
        const char* text;
        uint32_t value;
        const char* shown;
        bool ok;
    };
    const Case cases[] = {
        {GCK_TEXT, "free text", 0, "free text", true},
        {GCK_INTEGER, "  42abc", 42, "42", true},
        {GCK_INTEGER, "abc", 0, "0", true},
        {GCK_REAL, "1.25", 0x3FA00000u, "1.250", true},
        {GCK_REAL, "", 0, "0.000", true},
        // Whole numbers beyond 32 bits saturate rather than wrap (99999999999 mod 2^32 would be
        // 1215752191), and so do yes/no values (4294967296 would wrap to 0, no).
        {GCK_INTEGER, "99999999999", 0x7FFFFFFFu, "2147483647", true},
        {GCK_INTEGER, "-99999999999", 0x80000000u, "-2147483648", true},
        {GCK_INTEGER, "2147483647", 0x7FFFFFFFu, "2147483647", true},
        {GCK_BOOL, "4294967296", 0x7FFFFFFFu, "TRUE", true},
        // A real cell keeps a finite value: beyond the largest float the largest of its sign,
        // no number at all 0.
        {GCK_REAL, "1e39", 0x7F7FFFFFu, "340282346638528859811704183484516925440.000", true},
        {GCK_REAL, "-1e400", 0xFF7FFFFFu, "-340282346638528859811704183484516925440.000", true},
        {GCK_REAL, "inf", 0x7F7FFFFFu, "340282346638528859811704183484516925440.000", true},
        {GCK_REAL, "nan", 0, "0.000", true},
        {GCK_BOOL, "TRUE", 0, "FALSE", true},
        {GCK_BOOL, "1", 1, "TRUE", true},
        {GCK_BITMAP, "130", 130, "", true},
        {GCK_COLOR, "255", 255, "", true},
        {GCK_CHECK, "1", 0, "", true},
        {GCK_USERDATA, "x", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " '" << c.text << "'");
        FixedMetricsGrid grid(1, 1);
        grid.SetCellKind(0, 0, c.kind);
        EXPECT_EQ(grid.SetCellTextByKind(0, 0, c.text), c.ok);
        GridItemRecord rec;
        rec.mask = GIM_KIND | GIM_TEXT;
        grid.GetCellRecord(&rec);
        EXPECT_EQ(rec.kind, c.kind);
        EXPECT_EQ(rec.kindValue, c.value);
        EXPECT_EQ(rec.text, c.shown);
    }
    // Values set directly are kept finite too.
    {
        FixedMetricsGrid grid(1, 1);
        grid.SetCellReal(0, 0, -std::numeric_limits<float>::infinity());
        EXPECT_EQ(grid.GetCellReal(0, 0), -std::numeric_limits<float>::max());
        grid.SetCellReal(0, 0, std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(grid.GetCellReal(0, 0), 0.0f);
        EXPECT_EQ(grid.GetCellText(0, 0), "0.000");
    }
    // A font cell ignores the text and goes back to the default font.
    FixedMetricsGrid grid(1, 1);
    const LOGFONT big = FixedFont(30, 15, "Big");
    grid.SetCellFontValue(0, 0, &big);
    EXPECT_TRUE(grid.SetCellTextByKind(0, 0, "anything"));
    EXPECT_TRUE(*grid.GetCellFontValue(0, 0) == grid.m_lfDefault);
    EXPECT_EQ(grid.GetCellText(0, 0), GetFaceName(grid.m_lfDefault));
    // A radio cell ignores the text and keeps its state.
    grid.SetCellRadio(0, 0, 1);
    EXPECT_TRUE(grid.SetCellTextByKind(0, 0, "0"));
    EXPECT_TRUE(grid.GetCellRadio(0, 0));
}

TEST_F(GridCells, ListChoicesPickOrAddTheText)
{
    struct Case {
        unsigned kind;
        const char* choices;
        unsigned stringId;
        const char* text;
        int index;
        const char* shown;
        const char* choicesAfter;
    };
    const Case cases[] = {
        {GCK_COMBO, "A\tC", 0, "B", 2, "B", "A\tC\tB"},
        {GCK_LIST, "A\tC", 0, "B", -1, "", "A\tC"},
        {GCK_COMBO, "A\tC", 0, "C", 1, "C", "A\tC"},
        {GCK_LIST, "A\tC", 0, "C", 1, "C", "A\tC"},
        {GCK_LIST, "\tA\t\tC", 0, "C", 1, "C", "\tA\t\tC"}, // empty items are skipped
        {GCK_LIST, "", 7, "男", 1, "男", ""},               // choices from the string resource
        {GCK_COMBO, "", 7, "童", 2, "童", "女\t男\t童"},    // a new choice copies the resource first
    };
    auto oldLoader = SetStringResourceLoader([](unsigned id) { return id == 7 ? std::string("女\t男") : ""; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.text);
        FixedMetricsGrid grid(1, 1);
        grid.SetCellKind(0, 0, c.kind);
        GridItemRecord rec;
        rec.mask = GIM_KIND;
        grid.GetCellRecord(&rec);
        ASSERT_NE(rec.choices, nullptr);
        EXPECT_EQ(rec.choices->index, 0);
        rec.choices->choices = c.choices;
        rec.choices->stringId = c.stringId;
        EXPECT_TRUE(grid.SelectListChoice(0, 0, c.text));
        EXPECT_EQ(rec.choices->index, c.index);
        EXPECT_EQ(grid.GetCellText(0, 0), c.shown);
        EXPECT_EQ(rec.choices->choices, c.choicesAfter);
        if (c.kind == GCK_COMBO && c.stringId) {
            EXPECT_EQ(rec.choices->stringId, 0u);
        }
    }
    SetStringResourceLoader(oldLoader);
    FixedMetricsGrid grid(1, 1);
    EXPECT_FALSE(grid.SelectListChoice(0, 0, "A")); // not a list cell
}

TEST_F(GridCells, ACheckedRadioIsTheOnlyOneOfItsRowAndColumn)
{
    FixedMetricsGrid grid(5, 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            grid.SetCellRadio(r, c, 0);
    grid.SetCellRadio(2, 0, 1);
    grid.SetCellRadio(0, 3, 1);
    grid.SetCellRadio(4, 4, 1);
    grid.SetCellCheck(2, 4, 1); // not a radio cell: untouched
    grid.SetCellRadio(2, 3, 1);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            EXPECT_EQ(grid.GetCellRadio(r, c), (r == 2 && c == 3) || (r == 4 && c == 4));
        }
    EXPECT_TRUE(grid.GetCellCheck(2, 4));
    // Unchecking only makes the kind: a checked cell stays checked, another kind keeps its value.
    grid.SetCellRadio(2, 3, 0);
    EXPECT_TRUE(grid.GetCellRadio(2, 3));
    grid.SetCellRadio(2, 4, 0);
    EXPECT_EQ(grid.GetCellKind(2, 4), static_cast<unsigned>(GCK_RADIO));
    EXPECT_TRUE(grid.GetCellRadio(2, 4));
    // A list cell made a radio cell gives up its block and is unchecked.
    grid.SetCellKind(1, 1, GCK_LIST);
    grid.SetCellRadio(1, 1, 0);
    GridItemRecord rec;
    rec.row = rec.col = 1;
    rec.mask = GIM_KIND;
    grid.GetCellRecord(&rec);
    EXPECT_EQ(rec.choices, nullptr);
    EXPECT_FALSE(grid.GetCellRadio(1, 1));
}

TEST_F(GridCells, RowCountChanges)
{
    FixedMetricsGrid grid(4, 3, 2, 1);
    grid.SetCellFormat(3, 1, DT_RIGHT);
    grid.SetCellInteger(3, 2, 9);
    grid.SetNumRows(4); // the same count changes nothing
    EXPECT_EQ(grid.GetCellText(3, 2), "9");
    grid.SetNumRows(6); // new rows copy the format of the row above
    EXPECT_EQ(grid.GetCellFormat(4, 1), static_cast<unsigned>(DT_RIGHT));
    EXPECT_EQ(grid.GetCellFormat(5, 1), static_cast<unsigned>(DT_RIGHT));
    EXPECT_EQ(grid.GetCellFormat(4, 0), 0u);
    grid.SetNumRows(1); // the header rows shrink with the grid
    EXPECT_EQ(grid.m_nHeaderRows, 1);
    grid.SetNumRows(0);
    EXPECT_EQ(grid.m_nRowCount, 0);
    EXPECT_EQ(grid.m_nHeaderRows, 0);
    EXPECT_EQ(grid.TotalRowsHeight(), 0);
    // More header columns than columns grow the grid.
    grid.SetNumHeaderColumns(5);
    EXPECT_EQ(grid.m_nColCount, 5);
}

TEST_F(GridCells, AddingAColumnToAnEmptyGridMakesTheFirstCell)
{
    FixedMetricsGrid grid;
    grid.m_lfDefault = FixedFont(12, 6);
    EXPECT_EQ(grid.AddColumn("尺码", DT_CENTER, -1), 0);
    EXPECT_EQ(grid.m_nRowCount, 1);
    EXPECT_EQ(grid.m_nColCount, 1);
    EXPECT_EQ(grid.GetCellText(0, 0), "尺码");
    EXPECT_EQ(grid.GetCellFormat(0, 0), static_cast<unsigned>(DT_CENTER));
    EXPECT_EQ(grid.WidthOfColumn(0), 4 * 6);  // two wide characters in the default font, semibold
    EXPECT_EQ(grid.AddColumn("x", 0, 1), -1); // not a column
    EXPECT_EQ(grid.AddColumn("x", 0, -2), -1);
}

TEST_F(GridCells, RowsAndColumnsInsertAndRemoveWithTheirCells)
{
    FixedMetricsGrid grid(3, 3, 1, 1);
    grid.m_lfDefault = FixedFont(10, 5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetCellTextByKind(r, c, std::to_string(r) + std::to_string(c));
    grid.SetCurrentCell(2, 2);
    EXPECT_EQ(grid.AddRow("new", 1), 1);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{-1, -1})); // the current cell is dropped
    EXPECT_EQ(grid.m_nRowCount, 4);
    EXPECT_EQ(grid.GetCellText(1, 0), "new");
    EXPECT_EQ(grid.GetCellText(2, 1), "11");
    EXPECT_EQ(grid.HeightOfRow(1), 10);
    EXPECT_EQ(grid.AddColumn("col", DT_RIGHT, 0), 0);
    EXPECT_EQ(grid.GetCellText(0, 0), "col");
    EXPECT_EQ(grid.GetCellText(3, 3), "22");
    EXPECT_EQ(grid.GetCellFormat(3, 0), static_cast<unsigned>(DT_RIGHT));
    EXPECT_EQ(grid.WidthOfColumn(0), 15);
    EXPECT_EQ(grid.AddColumn("end", 0), 4);
    EXPECT_EQ(grid.GetCellText(0, 4), "end");

    // Removing a header row or column lowers the header count.
    EXPECT_TRUE(grid.RemoveRow(0));
    EXPECT_EQ(grid.m_nHeaderRows, 0);
    EXPECT_TRUE(grid.RemoveColumn(0));
    EXPECT_EQ(grid.m_nHeaderCols, 0);
    EXPECT_EQ(grid.GetCellText(0, 0), "new");
    EXPECT_EQ(grid.GetCellText(2, 2), "22");
    EXPECT_FALSE(grid.RemoveRow(3));
    EXPECT_FALSE(grid.RemoveColumn(-1));
    EXPECT_TRUE(grid.RemoveAllCells());
    EXPECT_EQ(grid.m_nRowCount + grid.m_nColCount + grid.m_nHeaderRows + grid.m_nHeaderCols, 0);
}

TEST_F(GridCells, ANewRowsFormatByDeliverable)
{
    for (Deliverable d : {Deliverable::Velmora, Deliverable::Gradora, Deliverable::Gradlib, Deliverable::Layora}) {
        SCOPED_TRACE(DeliverableName(d));
        DeliverableScope scope(d);
        FixedMetricsGrid grid(2, 2);
        grid.SetCellFormat(1, 1, DT_CENTER);
        grid.AddRow("r");
        const unsigned expected = d == Deliverable::Gradora ? (DT_RIGHT | DT_VCENTER | DT_SINGLELINE) : DT_CENTER;
        EXPECT_EQ(grid.GetCellFormat(2, 1), expected);
    }
}

TEST_F(GridCells, RealCellsShowTheDisplayUnitInTheGradingProgram)
{
    struct Case {
        Deliverable d;
        int unit;
        float stored;
        const char* text;
        float back;
    };
    const Case cases[] = {
        {Deliverable::Velmora, 1, 25.0f, "25.000", 25.0f},     {Deliverable::Layora, 2, 25.0f, "25.000", 25.0f},
        {Deliverable::Gradora, 0, 25.0f, "25.000", 25.0f},     {Deliverable::Gradora, 1, 25.0f, "2.500", 25.0f},
        {Deliverable::Gradora, 2, 25.4f, "1.000", 25.4f},      {Deliverable::Gradora, 3, 100.0f, "3.000", 100.0f},
        // The grading library: two decimals for centimetres and inches, one for the others.
        {Deliverable::Gradlib, 0, 12.345f, "12.3", 12.345f}, {Deliverable::Gradlib, 1, 12.345f, "1.23", 12.345f},
        {Deliverable::Gradlib, 2, 25.4f, "1.00", 25.4f},      {Deliverable::Gradlib, 3, 100.0f, "3.0", 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << DeliverableName(c.d) << " unit " << c.unit);
        DeliverableScope scope(c.d);
        CGridCtrl::SetDisplayUnit(c.unit);
        FixedMetricsGrid grid(1, 1);
        ASSERT_TRUE(grid.SetCellReal(0, 0, c.stored));
        EXPECT_EQ(grid.GetCellText(0, 0), c.text);
        EXPECT_NEAR(grid.GetCellReal(0, 0), c.back, 0.001f);
    }
    for (Deliverable d : {Deliverable::Gradora, Deliverable::Gradlib}) {
        // The grading program and the library leave a cell that may not be edited as it is.
        DeliverableScope scope(d);
        CGridCtrl::SetDisplayUnit(0);
        FixedMetricsGrid grid(1, 1);
        ASSERT_TRUE(grid.SetCellReal(0, 0, 7.0f));
        grid.SetCellEditable(0, 0, false);
        EXPECT_FALSE(grid.SetCellReal(0, 0, 3.0f));
        EXPECT_EQ(grid.GetCellKind(0, 0), static_cast<unsigned>(GCK_REAL));
        EXPECT_NEAR(grid.GetCellReal(0, 0), 7.0f, 1e-5);
        EXPECT_EQ(grid.GetCellText(0, 0), d == Deliverable::Gradlib ? "7.0" : "7.000");
        DeliverableScope velmora(Deliverable::Velmora);
        EXPECT_TRUE(grid.SetCellReal(0, 0, 3.0f));
    }
    CGridCtrl::SetDisplayUnit(0);
    CSettingsStore::Instance().SetDword("Software\\KEST Software\\Velmora\\Settings", "Scale Int Item", 2);
    CGridCtrl::ReadDisplayUnitSetting();
    EXPECT_EQ(CGridCtrl::GetDisplayUnit(), 2);
    CGridCtrl::SetDisplayUnit(0);
}

TEST_F(GridCells, ChangeMarks)
{
    FixedMetricsGrid grid(3, 6);
    grid.MarkChanged(true, 0, 5); // row 0: only the grid-wide flag
    EXPECT_TRUE(grid.m_bChanged);
    EXPECT_EQ(grid.GetCellState(0, 5), 0u);
    grid.MarkChanged(true, 2, 5);
    grid.MarkChanged(true, 1, 1);
    EXPECT_EQ(grid.GetCellState(2, 5), static_cast<unsigned>(GCS_CHANGED));
    grid.MarkChanged(false, 2, 5); // one mark off; the grid stays changed
    EXPECT_EQ(grid.GetCellState(2, 5), 0u);
    EXPECT_EQ(grid.GetCellState(1, 1), static_cast<unsigned>(GCS_CHANGED));
    EXPECT_TRUE(grid.m_bChanged);
    grid.MarkChanged(false, -1, -1); // every mark off
    EXPECT_FALSE(grid.m_bChanged);
    EXPECT_EQ(grid.GetCellState(1, 1), 0u);
}

TEST_F(GridCells, StateKeepsTheSelectedSetInStep)
{
    FixedMetricsGrid grid(3, 3);
    grid.SetCellState(1, 1, GCS_SELECTED | GCS_READONLY);
    grid.SetCellState(2, 0, GCS_SELECTED);
    EXPECT_EQ(grid.SelectedCells().size(), 2u);
    EXPECT_FALSE(grid.CanEditCell(1, 1));
    EXPECT_TRUE(grid.CanEditCell(2, 0));
    grid.m_bEditOn = false;
    EXPECT_FALSE(grid.CanEditCell(2, 0));
    grid.SetCellState(1, 1, 0);
    EXPECT_EQ(grid.SelectedCells().size(), 1u);
    grid.SetNumRows(2); // disposing a cell takes it out of the selection
    EXPECT_TRUE(grid.SelectedCells().empty());
}

TEST_F(GridCells, DisposingResetsTheValueAndKeepsTheKind)
{
    FixedMetricsGrid grid(1, 12);
    const LOGFONT big = FixedFont(30, 15, "Big");
    grid.SetCellTextByKind(0, 0, "text");
    grid.SetCellInteger(0, 1, 5);
    grid.SetCellReal(0, 2, 5.0f);
    grid.SetCellKind(0, 3, GCK_COMBO);
    grid.SetCellKind(0, 4, GCK_LIST);
    grid.SetCellBoolean(0, 5, 1);
    grid.SetCellFontValue(0, 6, &big);
    grid.SetCellBitmap(0, 7, 3);
    grid.SetCellColor(0, 8, RGB(1, 1, 1));
    grid.SetCellCheck(0, 9, 1);
    grid.SetCellKind(0, 10, GCK_USERDATA);
    grid.SetCellRadio(0, 11, 1);
    for (int col : {3, 4}) {
        GridItemRecord rec;
        rec.col = col;
        rec.mask = GIM_KIND;
        grid.GetCellRecord(&rec);
        rec.choices->choices = "A\tB";
        grid.SelectListChoice(0, col, "B");
    }
    const char* texts[] = {"", "0", "0.000", "", "", "FALSE", nullptr, "", "", "", "", ""};
    for (int col = 0; col < 12; ++col) {
        SCOPED_TRACE(col);
        const unsigned kind = grid.GetCellKind(0, col);
        grid.SetCellState(0, col, GCS_SELECTED | GCS_CHANGED | GCS_READONLY);
        grid.DisposeCellValue(grid.Cell(0, col), 0, col);
        EXPECT_EQ(grid.GetCellKind(0, col), kind);
        EXPECT_EQ(grid.GetCellState(0, col), 0u);
        GridItemRecord rec;
        rec.col = col;
        rec.mask = GIM_KIND | GIM_TEXT;
        grid.GetCellRecord(&rec);
        if (texts[col]) {
            EXPECT_EQ(rec.text, texts[col]);
        }
        if (kind != GCK_COMBO && kind != GCK_LIST && kind != GCK_USERDATA && kind != GCK_RADIO) {
            EXPECT_EQ(rec.kindValue, 0u);
        }
    }
    EXPECT_TRUE(grid.SelectedCells().empty());
    // A cleared font cell shows the default font's face name.
    EXPECT_TRUE(*grid.GetCellFontValue(0, 6) == grid.m_lfDefault);
    EXPECT_EQ(grid.GetCellText(0, 6), GetFaceName(grid.m_lfDefault));
    // A cleared radio cell keeps its state (the reset only makes the kind).
    EXPECT_TRUE(grid.GetCellRadio(0, 11));
    // Cleared list and owner-drawn cells own a block of their own again; a list keeps its
    // choices with none chosen, so the drop-down still offers them.
    GridItemRecord list;
    list.col = 4;
    list.mask = GIM_KIND;
    grid.GetCellRecord(&list);
    ASSERT_NE(list.choices, nullptr);
    EXPECT_EQ(list.choices->index, -1);
    EXPECT_EQ(list.choices->choices, "A\tB");
    EXPECT_TRUE(grid.SelectListChoice(0, 4, "A"));
    EXPECT_EQ(list.choices->index, 0);
    GridItemRecord owner;
    owner.col = 10;
    owner.mask = GIM_KIND;
    grid.GetCellRecord(&owner);
    ASSERT_NE(owner.ownerDraw, nullptr);
    EXPECT_EQ(owner.ownerDraw->draw, nullptr);
}

TEST_F(GridCells, NotificationsReachTheOwnerOnceTheGridHasAWindow)
{
    QWidget parent;
    RecordingOwner owner;
    FixedMetricsGrid grid(4, 4, 1, 1);
    grid.SetOwner(&owner);
    grid.SetCurrentCell(1, 1);
    EXPECT_TRUE(owner.m_notices.empty()); // no window yet
    EXPECT_EQ(grid.NotifyOwner(1, 1, NM_CLICK), 0);
    EXPECT_TRUE(owner.m_notices.empty());

    ASSERT_TRUE(grid.Create({0, 0, 200, 100}, &parent, 77, WS_CHILD | WS_VISIBLE));
    grid.SetCurrentCell(2, 3);
    EXPECT_EQ(grid.GetCellState(1, 1), 0u);
    EXPECT_EQ(grid.GetCellState(2, 3), static_cast<unsigned>(GCS_FOCUS));
    grid.SetCurrentCell(2, 3); // the same cell: nothing
    grid.SetCurrentCell(-1, -1);
    grid.NotifyOwner(2, 3, LVN_BEGINLABELEDIT);
    const std::vector<Notice> expected = {
        {77, LVN_ITEMCHANGING, 1, 1},
        {77, LVN_ITEMCHANGED, 2, 3},
        {77, LVN_ITEMCHANGING, 2, 3},
        {77, LVN_BEGINLABELEDIT, 2, 3},
    };
    EXPECT_EQ(owner.m_notices, expected);

    // Making a header row of the current cell's row drops the current cell.
    grid.SetCurrentCell(1, 2);
    grid.SetNumHeaderRows(2);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{-1, -1}));
}

// Every kind setter on a list or owner-drawn cell lets go of the block the cell owned: the cell
// holds no block afterwards, and a later list or owner-drawn kind gets a fresh one. The
// sanitizers of the test build report a block that is leaked or used after it was released.
TEST_F(GridCells, SettersReleaseTheBlocksOfListAndOwnerDrawnCells)
{
    const LOGFONT big = FixedFont(30, 15, "Big");
    const struct {
        const char* name;
        unsigned kind;
        std::function<void(CGridCtrl&)> set;
    } setters[] = {
        {"integer", GCK_INTEGER, [](CGridCtrl& g) { g.SetCellInteger(1, 1, 7); }},
        {"real", GCK_REAL, [](CGridCtrl& g) { g.SetCellReal(1, 1, 2.5f); }},
        {"boolean", GCK_BOOL, [](CGridCtrl& g) { g.SetCellBoolean(1, 1, 1); }},
        {"font", GCK_FONT, [&big](CGridCtrl& g) { g.SetCellFontValue(1, 1, &big); }},
        {"bitmap", GCK_BITMAP, [](CGridCtrl& g) { g.SetCellBitmap(1, 1, 4); }},
        {"colour", GCK_COLOR, [](CGridCtrl& g) { g.SetCellColor(1, 1, RGB(1, 2, 3)); }},
        {"check", GCK_CHECK, [](CGridCtrl& g) { g.SetCellCheck(1, 1, 1); }},
        {"radio", GCK_RADIO, [](CGridCtrl& g) { g.SetCellRadio(1, 1, 1); }},
        {"text kind", GCK_TEXT, [](CGridCtrl& g) { g.SetCellKind(1, 1, GCK_TEXT); }},
    };
    for (unsigned from : {GCK_COMBO, GCK_LIST, GCK_USERDATA}) {
        for (const auto& s : setters) {
            SCOPED_TRACE(testing::Message() << "kind " << from << " then " << s.name);
            FixedMetricsGrid grid(3, 3);
            ASSERT_TRUE(grid.SetCellKind(1, 1, from));
            GridCellRecord* cell = grid.Cell(1, 1);
            if (cell->choices)
                cell->choices->choices = std::string(200, 'x'); // a block worth leaking
            s.set(grid);
            EXPECT_EQ(grid.GetCellKind(1, 1), s.kind);
            EXPECT_EQ(cell->choices, nullptr);
            EXPECT_EQ(cell->ownerDraw, nullptr);
        }
    }
    // From a list to owner-drawn and back: each kind owns a fresh block of its own.
    FixedMetricsGrid grid(3, 3);
    grid.SetCellKind(1, 1, GCK_COMBO);
    grid.SelectListChoice(1, 1, "A");
    grid.SetCellKind(1, 1, GCK_USERDATA);
    EXPECT_EQ(grid.Cell(1, 1)->choices, nullptr);
    ASSERT_NE(grid.Cell(1, 1)->ownerDraw, nullptr);
    grid.SetCellKind(1, 1, GCK_LIST);
    EXPECT_EQ(grid.Cell(1, 1)->ownerDraw, nullptr);
    ASSERT_NE(grid.Cell(1, 1)->choices, nullptr);
    EXPECT_EQ(grid.Cell(1, 1)->choices->choices, "");
    EXPECT_EQ(grid.Cell(1, 1)->choices->index, 0);
}

// NewCell and DisposeCellValue are open to the grid's users: a new cell takes the format of the
// cell above it, and a disposed one loses its value and state.
TEST_F(GridCells, NewAndDisposedCellsThroughTheGridsInterface)
{
    FixedMetricsGrid fixed(3, 2);
    CGridCtrl& grid = fixed;
    grid.SetCellFormat(1, 1, DT_RIGHT);
    const std::unique_ptr<GridCellRecord> below(grid.NewCell(2, 1));
    EXPECT_EQ(below->format, static_cast<uint32_t>(DT_RIGHT));
    EXPECT_EQ(below->kind, static_cast<uint32_t>(GCK_TEXT));
    EXPECT_EQ(below->image, -1);
    const std::unique_ptr<GridCellRecord> top(grid.NewCell(0, 1));
    EXPECT_EQ(top->format, 0u);

    grid.SetCellInteger(1, 1, 9);
    grid.SetCellState(1, 1, GCS_SELECTED);
    grid.DisposeCellValue(fixed.Cell(1, 1), 1, 1);
    EXPECT_EQ(grid.GetCellText(1, 1), "0");
    EXPECT_EQ(grid.GetCellState(1, 1), 0u);
    EXPECT_TRUE(grid.SelectedCells().empty());
}

// GetCellRecord fills what the mask asks for and nothing else; the editable field always.
TEST_F(GridCells, CellRecordsFollowTheirMask)
{
    FixedMetricsGrid grid(2, 2);
    grid.SetCellInteger(1, 1, 12);
    grid.SetCellFormat(1, 1, DT_CENTER);
    grid.SetCellState(1, 1, GCS_READONLY);
    grid.SetCellEditable(1, 1, false);
    const LOGFONT big = FixedFont(30, 15, "Big");
    grid.SetCellFont(1, 1, &big);
    GridCellRecord* cell = grid.Cell(1, 1);
    cell->image = 3;
    cell->userData = 77;
    cell->backColor = RGB(1, 2, 3);
    cell->textColor = RGB(4, 5, 6);

    const GridItemRecord blank;
    const unsigned masks[] = {0,           GIM_TEXT,        GIM_IMAGE, GIM_USERDATA, GIM_STATE, GIM_BACKCOLOR,
                              GIM_TEXTCOLOR, GIM_FORMAT,    GIM_FONT,  GIM_KIND,     0x1FF};
    for (unsigned mask : masks) {
        SCOPED_TRACE(testing::Message() << "mask " << mask);
        GridItemRecord rec;
        rec.row = 1;
        rec.col = 1;
        rec.mask = mask;
        ASSERT_TRUE(grid.GetCellRecord(&rec));
        EXPECT_EQ(rec.text, mask & GIM_TEXT ? "12" : blank.text);
        EXPECT_EQ(rec.image, mask & GIM_IMAGE ? 3 : blank.image);
        EXPECT_EQ(rec.userData, mask & GIM_USERDATA ? 77u : blank.userData);
        EXPECT_EQ(rec.state, mask & GIM_STATE ? static_cast<uint32_t>(GCS_READONLY) : blank.state);
        EXPECT_EQ(rec.backColor, mask & GIM_BACKCOLOR ? RGB(1, 2, 3) : blank.backColor);
        EXPECT_EQ(rec.textColor, mask & GIM_TEXTCOLOR ? RGB(4, 5, 6) : blank.textColor);
        EXPECT_EQ(rec.format, mask & GIM_FORMAT ? static_cast<uint32_t>(DT_CENTER) : blank.format);
        EXPECT_TRUE(rec.font == (mask & GIM_FONT ? big : blank.font));
        EXPECT_EQ(rec.kind, mask & GIM_KIND ? static_cast<uint32_t>(GCK_INTEGER) : blank.kind);
        EXPECT_EQ(rec.kindValue, mask & GIM_KIND ? 12u : blank.kindValue);
        EXPECT_EQ(rec.editable, 0u); // whatever the mask
    }
    GridItemRecord bad;
    bad.row = 2;
    bad.mask = 0x1FF;
    EXPECT_FALSE(grid.GetCellRecord(&bad));
    EXPECT_FALSE(grid.GetCellRecord(nullptr));
}

// Without an owner of its own the grid tells its parent window, when the parent takes
// notifications; a parent that does not leaves the notice unanswered.
TEST_F(GridCells, WithoutAnOwnerTheParentWindowHearsTheNotifications)
{
    struct NotifiedParent : QWidget, RecordingOwner {
        long OnNotify(unsigned id, const NMHDR* hdr) override
        {
            RecordingOwner::OnNotify(id, hdr);
            return 5;
        }
    } parent;
    FixedMetricsGrid grid(4, 4, 1, 1);
    ASSERT_TRUE(grid.Create({0, 0, 200, 100}, &parent, 31, WS_CHILD | WS_VISIBLE));
    grid.SetCurrentCell(2, 2);
    EXPECT_EQ(grid.NotifyOwner(2, 2, LVN_ENDLABELEDIT), 5);
    EXPECT_EQ(parent.m_notices,
              (std::vector<Notice>{{31, LVN_ITEMCHANGED, 2, 2}, {31, LVN_ENDLABELEDIT, 2, 2}}));

    // An owner set later takes the notices instead of the parent.
    RecordingOwner owner;
    grid.SetOwner(&owner);
    grid.NotifyOwner(1, 1, NM_CLICK);
    EXPECT_EQ(owner.m_notices, (std::vector<Notice>{{31, NM_CLICK, 1, 1}}));
    EXPECT_EQ(parent.m_notices.size(), 2u);

    QWidget plain;
    FixedMetricsGrid orphan(2, 2);
    ASSERT_TRUE(orphan.Create({0, 0, 100, 50}, &plain, 32, WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(orphan.NotifyOwner(1, 1, NM_CLICK), 0);
}

// The grading program's grids: a window named "Grid Ctrl", and cells whose text is cleared
// without their kind or value changing.
TEST_F(GridCells, GradingGridsHaveAWindowNameAndClearCellTexts)
{
    for (Deliverable d : {Deliverable::Velmora, Deliverable::Gradora}) {
        SCOPED_TRACE(DeliverableName(d));
        DeliverableScope scope(d);
        QWidget parent;
        FixedMetricsGrid grid(2, 2);
        ASSERT_TRUE(grid.Create({0, 0, 200, 100}, &parent, 40, WS_CHILD | WS_VISIBLE));
        EXPECT_EQ(grid.windowTitle(), d == Deliverable::Gradora ? "Grid Ctrl" : "");
    }
    DeliverableScope scope(Deliverable::Gradora);
    CGridCtrl::SetDisplayUnit(0);
    FixedMetricsGrid grid(2, 2);
    ASSERT_TRUE(grid.SetCellReal(0, 1, 12.5f));
    grid.ClearCellText(0, 1);
    EXPECT_EQ(grid.GetCellText(0, 1), "");
    EXPECT_EQ(grid.GetCellKind(0, 1), static_cast<unsigned>(GCK_REAL));
    EXPECT_NEAR(grid.GetCellReal(0, 1), 12.5f, 1e-5);
    // A cell outside the grid: nothing happens.
    grid.ClearCellText(5, 5);
    grid.ClearCellText(-1, 0);
    EXPECT_EQ(grid.GetCellText(1, 1), "");
}
