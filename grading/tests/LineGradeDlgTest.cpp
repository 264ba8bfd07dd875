// Line grading (线推码, dialog 239) and equal division (等分放缩, dialog 242) as the grader uses
// them: the command through the frame, grading lines and the base point clicked on the view,
// amounts typed into the grid, formulas typed and confirmed with Enter, buttons and the toolbar
// pressed, rule files chosen in the file dialog.
#include "GradingViewSupport.h"

#include "GridCtrl.h"
#include "GridInPlaceEdit.h"
#include "LineGrade.h"
#include "TextCodec.h"
#include "dialogs/EqualGradeDlg.h"
#include "dialogs/GradeSizeDlg.h"
#include "dialogs/LineGradeDlg.h"

#include <QDir>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace gradora_test {
namespace {

using piece_file_test::PutF32;
using piece_file_test::PutI32;
using piece_file_test::PutText;

// A size record with one part, P1(胸围), of that value.
Bytes SizeWithPart(const std::string& name, COLORREF colour, bool base, float p1)
{
    Bytes b = piece_file_test::SizeBytes(name, colour, base, 60);
    const int32_t parts = 1;
    std::memcpy(b.data() + 32, &parts, 4);
    const std::string heading = Utf8ToGb("P1(胸围)");
    std::memcpy(b.data() + 36, heading.data(), heading.size());
    std::memcpy(b.data() + 56, &p1, 4);
    return b;
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A line rule file as the format has it: the tag, n, the rows, three 100-byte texts.
Bytes RuleFile(const char* tag, int32_t n, const std::vector<std::array<float, 3>>& rows,
               const std::array<std::string, 3>& texts)
{
    Bytes b;
    PutText(b, tag, 20);
    PutI32(b, n);
    for (const auto& r : rows)
        for (float v : r)
            PutF32(b, v);
    for (const std::string& t : texts)
        PutText(b, t, 100);
    return b;
}

class LineGradeDlgTest : public GradingViewTest {
protected:
    // One group "a" of 100 × 200 rectangles (widths from the list), a size per width, the base at
    // base; each size has P1 = 80 + 4k. With widths of "b", a second group "b" alike. With inner
    // lines, each size's piece of "a" has that chain of straight lines inside.
    CDesignView& OpenSizes(const std::vector<float>& widths, int base, const std::vector<float>& widthsOfB = {},
                           const std::vector<std::vector<FloatPoint>>& innerOfA = {})
    {
        Start();
        Frame()->resize(1000, 700);
        PieceFileSpec spec;
        for (size_t k = 0; k < widths.size(); ++k) {
            const std::string size = "Z" + std::to_string(k);
            if (k < innerOfA.size()) {
                auto piece = cut_test::PathPiece(cut_test::RectanglePath(0, 0, widths[k], 200));
                auto chain = std::make_unique<CDrawPoly>();
                const std::vector<FloatPoint>& in = innerOfA[k];
                for (size_t i = 1; i < in.size(); ++i)
                    chain->AddChild(new CDrawLine(in[i - 1].x, in[i - 1].y, in[i].x, in[i].y));
                piece->AddInnerEntity(chain.release(), 0);
                auto cut = std::make_unique<CDrawCutPiece>(*piece, 0);
                cut->m_info.SetText(CutPieceInfo::kName, "a");
                cut->m_info.SetText(CutPieceInfo::kSizeName, size);
                cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
                spec.pieces.push_back(std::move(cut));
            } else {
                spec.pieces.push_back(piece_file_test::NamedPiece("a", size, "fabric", widths[k], 200));
            }
            spec.sizes.push_back(SizeWithPart(size, 0x102030 * static_cast<COLORREF>(k + 1), static_cast<int>(k) == base,
                                              80.0f + 4.0f * static_cast<float>(k)));
        }
        for (size_t k = 0; k < widthsOfB.size(); ++k)
            spec.pieces.push_back(piece_file_test::NamedPiece("b", "Z" + std::to_string(k), "fabric", widthsOfB[k], 200));
        spec.groups.push_back(piece_file_test::GroupBytes("a", "fabric", 0));
        if (!widthsOfB.empty())
            spec.groups.push_back(piece_file_test::GroupBytes("b", "fabric", 0));
        EXPECT_TRUE(Open(Write("style.pie", spec.File())));
        ShowOpenedDocument();
        ClickBar(0);
        return View();
    }
    CLineGradeDlg& OpenLineDialog()
    {
        Frame()->OnCommand(ID_GRADE_LINE);
        shelltest::ProcessEvents();
        auto* dlg = dynamic_cast<CLineGradeDlg*>(g_pLineGradeDlg);
        EXPECT_NE(dlg, nullptr);
        return *dlg;
    }
    // A click on the toolbar's button of the command.
    void Press(CLineGradeDlg& dlg, unsigned id)
    {
        QWidget* button = dlg.ToolBar()->widgetForAction(dlg.Action(id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        shelltest::ProcessEvents();
    }
    // A grading line clicked on the view with the dialog's tool (points in the group's
    // coordinates; Shift held from the second point on), ended with the right button.
    void DrawLine(CLineGradeDlg& dlg, unsigned tool, const std::vector<FloatPoint>& points)
    {
        Press(dlg, tool);
        for (size_t i = 0; i < points.size(); ++i)
            LeftClick(ClientOf(InNest(0, points[i])), i > 0 ? Qt::ShiftModifier : Qt::NoModifier);
        RightClick(ClientOf(InNest(0, {0, 0})));
        RightClick(ClientOf(InNest(0, {0, 0})));
        shelltest::ProcessEvents();
    }
    void ClickCell(CGridCtrl* grid, int row, int col) { ClickGridCellInSight(*grid, row, col); }
    void Toggle(CGridCtrl* grid, int row, int col) { ToggleGridCell(*grid, row, col); }
    void TypeCell(CGridCtrl* grid, int row, int col, const std::string& text)
    {
        grid->setFocus();
        ClickCell(grid, row, col);
        QTest::keyClicks(grid, QString::fromStdString(text.substr(0, 1)));
        CGridCellEditor* editor = grid->viewport()->findChild<CGridCellEditor*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
        QTest::keyClick(editor, Qt::Key_Return);
        shelltest::ProcessEvents();
    }
    void TypeFormula(CLineGradeDlg& dlg, int k, const std::string& text)
    {
        QLineEdit* edit = dlg.m_pFormula[static_cast<size_t>(k)];
        edit->setFocus();
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
        QTest::keyClick(edit, Qt::Key_Return);
        shelltest::ProcessEvents();
    }
    std::vector<float> Column(CGridCtrl* grid, int col)
    {
        std::vector<float> v;
        for (int row = 1; row < grid->m_nRowCount; ++row)
            v.push_back(grid->GetCellReal(row, col));
        return v;
    }
    // The line's stored amounts of column `which` for every size.
    std::vector<float> LineAmounts(int entry, int which, int sizes)
    {
        std::vector<float> v;
        const int g = FindGroupIndex("a", "fabric", &theGradingSpace);
        for (int k = 0; k < sizes; ++k)
            v.push_back(GetGradeLineAmount(g, entry, which, k, &theGradingSpace));
        return v;
    }
    FloatPoint PointOf(int size, int part, int i, const char* group = "a")
    {
        const CDrawObj* e = GetPiecePart(GetGroupPieceAt(group, "fabric", size, &theGradingSpace), part, &theGradingSpace);
        return e ? FloatPoint{e->GetPointX(i), e->GetPointY(i)} : FloatPoint{-1, -1};
    }
    int Entries() { return theGradingSpace.groups[0].EntryCount(); }
};

// 线推码 through the frame opens dialog 239 once; a vertical line is entered with Shift on the
// view, stored as kind 0 and made current; a base point set with 点对齐; amounts typed for S and L;
// 放码 opens both sizes; Esc closes the dialog and clears the program's pointer.
TEST_F(LineGradeDlgTest, LineGradingThroughTheViewAndTheGrid)
{
    CMessageBoxCapture boxes;
    OpenSizes({110, 100, 120}, 1);
    CLineGradeDlg& dlg = OpenLineDialog();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("线推码"));
    EXPECT_EQ(dlg.Action(ID_LINE_VERTICAL)->toolTip(), QStringLiteral("输入垂直放码线"));
    EXPECT_EQ(dlg.Grid()->GetCellText(0, 2), "号型");
    EXPECT_EQ(dlg.Grid()->GetCellText(2, 2), "Z1");
    Frame()->OnCommand(ID_GRADE_LINE);
    EXPECT_EQ(g_pLineGradeDlg, &dlg) << "one dialog at a time";

    DrawLine(dlg, ID_LINE_VERTICAL, {{30, -20}, {31, 220}});
    ASSERT_EQ(Entries(), 1);
    const int g = FindGroupIndex("a", "fabric", &theGradingSpace);
    EXPECT_EQ(GetGradeLineKind(g, 0, &theGradingSpace), kGradeLineVertical);
    const CDrawPoly* line = theGradingSpace.groups[0].Line(0);
    EXPECT_EQ(line->GetPointX(1), line->GetPointX(0)) << "Shift keeps the line plumb";
    std::string name, material;
    int entry = -1;
    ASSERT_TRUE(dlg.GetCurrentLine(&name, &material, &entry));
    EXPECT_EQ(entry, 0);

    Press(dlg, ID_LINE_BASE_POINT);
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_REFERENCE);
    LeftClick(ClientOf(InNest(0, {80, 100})));
    FloatPoint base;
    ASSERT_TRUE(GetGroupReferencePoint(g, &base, &theGradingSpace));
    EXPECT_NEAR(base.x, 80, 2);

    for (int col = 3; col <= 5; ++col) {
        TypeCell(dlg.Grid(), 1, col, "-10");
        TypeCell(dlg.Grid(), 3, col, "10");
    }
    EXPECT_EQ(LineAmounts(0, 1, 3), (std::vector<float>{-10, 0, 10}));
    QTest::mouseClick(dlg.m_pGrade, Qt::LeftButton);
    shelltest::ProcessEvents();
    // The base point lies right of the cut: the left side moves by the whole opening; L and S
    // are rebuilt from the base piece (100 wide).
    const float x = line->GetPointX(0);
    EXPECT_NEAR(PointOf(2, 0, 0).x, -10, 1e-3);
    EXPECT_NEAR(PointOf(2, 1, 1).x, 100, 1e-3);
    EXPECT_NEAR(PointOf(0, 0, 0).x, 10, 1e-3);
    EXPECT_NEAR(PointOf(1, 0, 0).x, 0, 1e-3) << "the base size stays";
    EXPECT_GT(x, 25);
    EXPECT_TRUE(boxes.m_requests.empty());

    QTest::keyClick(&dlg, Qt::Key_Escape);
    shelltest::ProcessEvents();
    EXPECT_EQ(g_pLineGradeDlg, nullptr);
}

// A tool of the dialog still running when the dialog closes (Esc) ends with it: its prompt leaves
// the status line, and the view's clicks no longer go to it.
TEST_F(LineGradeDlgTest, ClosingTheDialogEndsItsRunningToolAndClearsItsPrompt)
{
    struct Case {
        const char* what;
        unsigned tool;
        std::vector<FloatPoint> clicks; // then one right click, when there are any
    };
    const Case cases[] = {
        {"水平放码线 pressed", ID_LINE_HORIZONTAL, {}},
        {"a level line ended with one right click", ID_LINE_HORIZONTAL, {{-20, 100}, {120, 101}}},
        {"垂直放码线 with one point", ID_LINE_VERTICAL, {{30, -20}}},
        {"点对齐 pressed", ID_LINE_BASE_POINT, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSizes({90, 100, 110}, 1);
        CLineGradeDlg& dlg = OpenLineDialog();
        Press(dlg, c.tool);
        for (size_t i = 0; i < c.clicks.size(); ++i)
            LeftClick(ClientOf(InNest(0, c.clicks[i])), i > 0 ? Qt::ShiftModifier : Qt::NoModifier);
        if (c.clicks.size() > 1)
            RightClick(ClientOf(InNest(0, {0, 0})));
        shelltest::ProcessEvents();
        ASSERT_NE(Frame()->GetPaneText(0).toStdString(), "");
        QTest::keyClick(&dlg, Qt::Key_Escape);
        shelltest::ProcessEvents();
        EXPECT_EQ(g_pLineGradeDlg, nullptr);
        EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
        EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "");
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

// Amounts typed for a line follow their size's name through 编辑推码号型: a size removed takes its
// amounts with it, sizes put in another order keep theirs, and a size added takes the amounts of
// the size its pieces are copied from (the one before it).
TEST_F(LineGradeDlgTest, TypedAmountsFollowTheirSizeThroughTheSizeTable)
{
    struct Case {
        const char* what;
        std::function<void(CGradeSizeDlg&)> edit;
        std::vector<float> amounts; // q1 per size after the change
    };
    const auto click = [](QListWidget* list, int row, bool twice) {
        const QPointF at(list->visualItemRect(list->item(row)).center());
        QWidget* port = list->viewport();
        std::vector<QEvent::Type> types = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        if (twice)
            types.insert(types.end(), {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
        for (QEvent::Type type : types) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton;
            QMouseEvent event(type, at, port->mapToGlobal(at), Qt::LeftButton, held, {});
            QCoreApplication::sendEvent(port, &event);
        }
        shelltest::ProcessEvents();
    };
    const Case cases[] = {
        {"Z2 removed", [&](CGradeSizeDlg& d) { click(d.m_pChosenSizes, 2, true); }, {-10, 0, 20}},
        {"Z3 moved before Z2",
         [&](CGradeSizeDlg& d) {
             click(d.m_pChosenSizes, 3, false);
             QTest::mouseClick(d.m_pUp, Qt::LeftButton);
         },
         {-10, 0, 20, 10}},
        {"ZN added at the end",
         [&](CGradeSizeDlg& d) {
             d.m_pSizeEdit->setFocus();
             QTest::keyClicks(d.m_pSizeEdit, "ZN");
             QTest::keyClick(d.m_pSizeEdit, Qt::Key_Return);
         },
         {-10, 0, 10, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSizes({90, 100, 110, 120}, 1);
        CLineGradeDlg& dlg = OpenLineDialog();
        DrawLine(dlg, ID_LINE_VERTICAL, {{30, -20}, {31, 220}});
        ASSERT_EQ(Entries(), 1);
        const std::pair<int, const char*> typed[] = {{1, "-10"}, {3, "10"}, {4, "20"}};
        for (const auto& [row, text] : typed)
            TypeCell(dlg.Grid(), row, 3, text);
        ASSERT_EQ(LineAmounts(0, 0, 4), (std::vector<float>{-10, 0, 10, 20}));
        // The size table is edited with the line dialog closed (Esc).
        QTest::keyClick(&dlg, Qt::Key_Escape);
        shelltest::ProcessEvents();
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& sizes = dynamic_cast<CGradeSizeDlg&>(d);
            sizes.resize(900, 600);
            sizes.show();
            shelltest::ProcessEvents();
            c.edit(sizes);
            QTest::mouseClick(sizes.m_pOk, Qt::LeftButton);

            return sizes.result();
        });
        {
            CMessageBoxCapture boxes(IDOK);
            Frame()->OnCommand(ID_GRADE_EDIT_SIZES);
            shelltest::ProcessEvents();
        }
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        ASSERT_EQ(theGradingSpace.SizeCount(), static_cast<int>(c.amounts.size()));
        EXPECT_EQ(LineAmounts(0, 0, theGradingSpace.SizeCount()), c.amounts);
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

// Equal steps from the row after the base, absolute → relative → absolute, the line always
// keeping absolute amounts; the first of three lines deleted with the toolbar.
TEST_F(LineGradeDlgTest, EqualStepsModesAndDeletingALine)
{
    OpenSizes({100, 100, 100, 100, 100, 100}, 2);
    CLineGradeDlg& dlg = OpenLineDialog();
    DrawLine(dlg, ID_LINE_VERTICAL, {{30, -20}, {30, 220}});
    DrawLine(dlg, ID_LINE_HORIZONTAL, {{-20, 50}, {140, 50}});
    DrawLine(dlg, ID_LINE_HORIZONTAL, {{-20, 150}, {140, 150}});
    ASSERT_EQ(Entries(), 3);
    // Pick the first line on the view.
    LeftClick(ClientOf(InNest(0, {30, 100})));
    std::string name, material;
    int entry = -1;
    ASSERT_TRUE(dlg.GetCurrentLine(&name, &material, &entry));
    ASSERT_EQ(entry, 0);

    TypeCell(dlg.Grid(), 4, 3, "2");
    ASSERT_EQ(dlg.Grid()->GetCurrentCell().row, 4) << "the typed cell stays current";
    Press(dlg, ID_LINE_EQUAL_STEPS);
    const std::vector<float> steps{-4, -2, 0, 2, 4, 6};
    EXPECT_EQ(Column(dlg.Grid(), 3), steps);
    EXPECT_EQ(LineAmounts(0, 0, 6), steps);

    QTest::mouseClick(dlg.m_pModeButton[1], Qt::LeftButton);
    EXPECT_EQ(Column(dlg.Grid(), 3), (std::vector<float>{-2, -2, 0, 2, 2, 2}));
    EXPECT_EQ(LineAmounts(0, 0, 6), steps) << "the line keeps absolute amounts";
    // In relative mode a typed difference changes the rows beyond it.
    TypeCell(dlg.Grid(), 5, 3, "3");
    EXPECT_EQ(LineAmounts(0, 0, 6), (std::vector<float>{-4, -2, 0, 2, 5, 7}));
    QTest::mouseClick(dlg.m_pModeButton[0], Qt::LeftButton);
    EXPECT_EQ(Column(dlg.Grid(), 3), (std::vector<float>{-4, -2, 0, 2, 5, 7}));
    QTest::mouseClick(dlg.m_pModeButton[0], Qt::LeftButton);
    EXPECT_EQ(Column(dlg.Grid(), 3), (std::vector<float>{-4, -2, 0, 2, 5, 7})) << "the mode in use again";

    const CDrawPoly* second = theGradingSpace.groups[0].Line(1);
    const CDrawPoly* third = theGradingSpace.groups[0].Line(2);
    Press(dlg, ID_LINE_DELETE);
    ASSERT_EQ(Entries(), 2);
    EXPECT_EQ(theGradingSpace.groups[0].Line(0), second);
    EXPECT_EQ(theGradingSpace.groups[0].Line(1), third);
    EXPECT_FALSE(dlg.GetCurrentLine(&name, &material, &entry));
}

// A formula typed and confirmed with Enter fills its column per size; written to a rule file
// (360 bytes for three sizes, absolute amounts even in relative mode), read again into a new line
// it gives the same amounts. Files of five sizes fill three rows; damaged files change nothing.
TEST_F(LineGradeDlgTest, FormulasAndLineRuleFiles)
{
    CMessageBoxCapture boxes;
    OpenSizes({100, 100, 100}, 1);
    CLineGradeDlg& dlg = OpenLineDialog();
    DrawLine(dlg, ID_LINE_VERTICAL, {{30, -20}, {30, 220}});

    // Saving needs a line: delete and ask.
    Press(dlg, ID_LINE_DELETE);
    Press(dlg, ID_LINE_SAVE);
    Press(dlg, ID_LINE_IMPORT);
    ASSERT_EQ(boxes.m_requests.size(), 2u);
    EXPECT_EQ(boxes.m_requests[0].text, "请先选中欲保存规则的放码线");
    EXPECT_EQ(boxes.m_requests[1].text, "请先选中欲导入规则的放码线");
    boxes.m_requests.clear();

    DrawLine(dlg, ID_LINE_VERTICAL, {{30, -20}, {30, 220}});
    TypeFormula(dlg, 0, "P1/4");
    EXPECT_TRUE(dlg.m_pVariables->isVisible()) << "the variable list shows while a formula is edited";
    EXPECT_EQ(dlg.m_pVariables->topLevelItem(0)->text(1), QStringLiteral("胸围"));
    const std::vector<float> byEnter{20, 0, 22};
    EXPECT_EQ(Column(dlg.Grid(), 3), byEnter);
    EXPECT_EQ(LineAmounts(0, 0, 3), byEnter);
    TypeCell(dlg.Grid(), 3, 5, "7");

    // A formula longer than a line keeps is cut at 99 bytes.
    dlg.m_pFormula[1]->setFocus();
    QTest::keyClicks(dlg.m_pFormula[1], QString(120, QLatin1Char('1')));
    EXPECT_EQ(dlg.m_pFormula[1]->text().size(), 99);
    EXPECT_EQ(GetGradeLineFormula(0, 0, 1, &theGradingSpace), std::string(99, '1'));
    TypeFormula(dlg, 1, "");

    QTest::mouseClick(dlg.m_pModeButton[1], Qt::LeftButton);
    {
        CFileDialogCapture files({Path("bad.txt")});
        Press(dlg, ID_LINE_SAVE);
    }
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "非法文件名");
    {
        CFileDialogCapture files({Path("q.LR")});
        Press(dlg, ID_LINE_SAVE);
    }
    const Bytes expected = RuleFile("LR1.0", 3, {{20, 0, 0}, {0, 0, 0}, {22, 0, 7}}, {"P1/4", "", ""});
    ASSERT_EQ(expected.size(), 360u);
    EXPECT_EQ(ReadAll(Path("q.LR")), expected) << "absolute amounts, as the line keeps them";

    // Into a new line: the formula is evaluated again and gives what Enter gave.
    DrawLine(dlg, ID_LINE_HORIZONTAL, {{-20, 100}, {140, 100}});
    {
        CFileDialogCapture files({Path("q.LR")});
        Press(dlg, ID_LINE_IMPORT);
    }
    EXPECT_EQ(LineAmounts(1, 0, 3), byEnter);
    EXPECT_EQ(LineAmounts(1, 2, 3), (std::vector<float>{0, 0, 7}));
    EXPECT_EQ(GetGradeLineFormula(0, 1, 0, &theGradingSpace), "P1/4");
    EXPECT_EQ(dlg.m_pFormula[0]->text(), QStringLiteral("P1/4"));
    EXPECT_EQ(Column(dlg.Grid(), 5), (std::vector<float>{0, 0, 7})) << "relative mode: L - M";

    // Five sizes into three: three rows, the formulas all the same.
    shelltest::WriteBytes(Path("five.lr"), RuleFile("LR1.0", 5, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}},
                                                      {"", "P1", ""}));
    {
        CFileDialogCapture files({Path("five.lr")});
        Press(dlg, ID_LINE_IMPORT);
    }
    EXPECT_EQ(LineAmounts(1, 0, 3), (std::vector<float>{1, 0, 3})) << "the base row stays 0";
    EXPECT_EQ(LineAmounts(1, 1, 3), (std::vector<float>{80, 0, 88}));
    EXPECT_TRUE(boxes.m_requests.size() == 1u);

    // Damaged and hostile files: the format message, nothing changed.
    struct Hostile {
        const char* what;
        Bytes bytes;
    };
    Bytes cut = RuleFile("LR1.0", 3, {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, {"", "", ""});
    cut.resize(200);
    Bytes huge = RuleFile("LR1.0", 0x7FFFFFFF, {}, {"", "", ""});
    Bytes negative = RuleFile("LR1.0", -5, {}, {"", "", ""});
    Bytes head = RuleFile("LR1.0", 0, {}, {"", "", ""});
    head.resize(22);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Hostile hostile[] = {
        {"another tag", RuleFile("DR1.0", 3, {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, {"", "", ""})},
        {"empty", {}},
        {"the head alone", head},
        {"rows cut short", cut},
        {"a count past the end", huge},
        {"a negative count", negative},
        {"an amount not a number", RuleFile("LR1.0", 3, {{1, 1, 1}, {0, 0, 0}, {1, nan, 1}}, {"", "", ""})},
        {"an infinite amount", RuleFile("LR1.0", 3, {{-inf, 1, 1}, {0, 0, 0}, {1, 1, 1}}, {"", "", ""})},
        {"an amount of no piece", RuleFile("LR1.0", 3, {{1, 1, 1}, {0, 0, 0}, {1, 1, 3e38f}}, {"", "", ""})},
    };
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.what);
        boxes.m_requests.clear();
        shelltest::WriteBytes(Path("h.lr"), h.bytes);
        CFileDialogCapture files({Path("h.lr")});
        Press(dlg, ID_LINE_IMPORT);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, "意外的文件格式。");
        EXPECT_EQ(LineAmounts(1, 1, 3), (std::vector<float>{80, 0, 88}));
        EXPECT_EQ(dlg.m_pFormula[1]->text(), QStringLiteral("P1"));
    }
    // A file that cannot be opened or read (gone since it was chosen, a folder or a pipe of that
    // name): the file error, nothing changed, no wait for a writer.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("folder.lr"))));
    ::unlink(Path("pipe.lr").c_str());
    ASSERT_EQ(::mkfifo(Path("pipe.lr").c_str(), 0600), 0);
    for (const char* name : {"gone.lr", "folder.lr", "pipe.lr"}) {
        SCOPED_TRACE(name);
        boxes.m_requests.clear();
        CFileDialogCapture files({Path(name)});
        Press(dlg, ID_LINE_IMPORT);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text.rfind(Path(name) + "\n", 0), 0u) << boxes.m_requests[0].text;
        EXPECT_EQ(LineAmounts(1, 1, 3), (std::vector<float>{80, 0, 88}));
    }

    // A name not ending in "lr" does nothing.
    boxes.m_requests.clear();
    {
        CFileDialogCapture files({Path("q.txt")});
        Press(dlg, ID_LINE_IMPORT);
    }
    EXPECT_TRUE(boxes.m_requests.empty());

    // A double click on a variable appends it to the formula edited last; 隐藏变量表 hides the list.
    QLineEdit* q3 = dlg.m_pFormula[2];
    q3->setFocus();
    QTest::mouseClick(q3, Qt::LeftButton);
    QTest::keyClicks(q3, QStringLiteral("2*"));
    shelltest::ProcessEvents();
    ASSERT_TRUE(dlg.m_pVariables->isVisible());
    const QRect item = dlg.m_pVariables->visualItemRect(dlg.m_pVariables->topLevelItem(0));
    QWidget* port = dlg.m_pVariables->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton;
        QMouseEvent event(type, QPointF(item.center()), port->mapToGlobal(QPointF(item.center())), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(port, &event);
    }
    shelltest::ProcessEvents();
    EXPECT_EQ(q3->text(), QStringLiteral("2*P1"));
    EXPECT_EQ(GetGradeLineFormula(0, 1, 2, &theGradingSpace), "2*P1");
    QTest::mouseClick(dlg.m_pHideVariables, Qt::LeftButton);
    EXPECT_FALSE(dlg.m_pVariables->isVisible());
}

// 等分放缩: references and equal-division marks clicked in the grid, 码等分 pressed, the question
// answered; the sizes' widths show t (the pieces are interpolated point by point).
TEST_F(LineGradeDlgTest, EqualDivisionBetweenReferences)
{
    struct Case {
        const char* what;
        std::vector<float> widths; // sizes 0 … 5, the base (5) unmarked as reference
        std::vector<int> references;
        std::vector<int> marked;
        int answer;
        std::vector<float> expected;
        const char* message;
    };
    const Case cases[] = {
        {"references 0 and 4, 1 2 3 marked: t 1/4, 2/4, 3/4", {100, 150, 150, 150, 140, 170}, {0, 4}, {1, 2, 3},
         IDYES, {100, 110, 120, 130, 140, 170}, nullptr},
        {"only 2 marked: t 1/2, 1 and 3 alone", {100, 150, 150, 150, 140, 170}, {0, 4}, {2},
         IDYES, {100, 150, 120, 150, 140, 170}, nullptr},
        {"references 1 and 3, 0 2 4 marked: -1/2, 1/2, 3/2", {90, 120, 100, 160, 100, 170}, {1, 3}, {0, 2, 4},
         IDYES, {100, 120, 140, 160, 180, 170}, nullptr},
        {"only 4 marked: t 2", {90, 120, 100, 160, 100, 170}, {1, 3}, {4},
         IDYES, {90, 120, 100, 160, 200, 170}, nullptr},
        {"one reference is refused", {100, 150, 150, 150, 140, 170}, {0}, {1},
         IDYES, {100, 150, 150, 150, 140, 170}, "必须选择选择两个以上参考号型"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxCapture boxes(c.answer);
        OpenSizes(c.widths, 5);
        Frame()->OnCommand(ID_GRADE_EQUAL);
        auto* dlg = dynamic_cast<CEqualGradeDlg*>(g_pEqualGradeDlg);
        ASSERT_NE(dlg, nullptr);
        CGridCtrl* grid = dlg->Grid();
        EXPECT_TRUE(grid->GetCellCheck(6, CEqualGradeDlg::kReferenceColumn)) << "the base starts as reference";
        Toggle(grid, 6, CEqualGradeDlg::kReferenceColumn);
        for (int r : c.references)
            Toggle(grid, r + 1, CEqualGradeDlg::kReferenceColumn);
        for (int m : c.marked)
            Toggle(grid, m + 1, CEqualGradeDlg::kEqualColumn);
        QTest::mouseClick(dlg->m_pDivide, Qt::LeftButton);
        shelltest::ProcessEvents();
        std::vector<float> widths;
        for (int k = 0; k < 6; ++k)
            widths.push_back(PointOf(k, 1, 1).x);
        for (size_t k = 0; k < widths.size(); ++k)
            EXPECT_NEAR(widths[k], c.expected[k], 1e-3) << k;
        if (c.message) {
            ASSERT_FALSE(boxes.m_requests.empty());
            EXPECT_EQ(boxes.m_requests.back().text, c.message);
        }
        dlg->close();
        shelltest::ProcessEvents();
        EXPECT_EQ(g_pEqualGradeDlg, nullptr);
        TearDown();
        SetUp();
    }
}

// 码等分 works on the piece selected in the view alone, without asking; with none selected (its
// nest hidden) it asks first and, answered Yes, works on every piece in view, answered No on none.
// Sizes 0 (the base, a reference) and 2 are references, size 1 is marked: it becomes their mean.
TEST_F(LineGradeDlgTest, EqualDivisionOfTheSelectedOrEveryShownPiece)
{
    struct Case {
        const char* what;
        bool hideSelected;
        int answer;
        std::vector<float> a, b; // the widths of the sizes after 码等分
        bool asked;
    };
    const Case cases[] = {
        {"b selected: b alone", false, IDNO, {100, 150, 140}, {100, 130, 160}, false},
        {"none selected, Yes: every piece in view", true, IDYES, {100, 120, 140}, {100, 150, 160}, true},
        {"none selected, No: nothing", true, IDNO, {100, 150, 140}, {100, 150, 160}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxCapture boxes(c.answer);
        OpenSizes({100, 150, 140}, 0, {100, 150, 160});
        ClickBar(1);
        ASSERT_EQ(View().GetNestCount(), 2);
        ASSERT_EQ(View().GetNest(View().GetCurrentNest()).name, "b");
        if (c.hideSelected) {
            ASSERT_TRUE(Frame()->RouteCommand(CDesignView::ID_HIDE_NEST, nullptr));
        }
        Frame()->OnCommand(ID_GRADE_EQUAL);
        auto* dlg = dynamic_cast<CEqualGradeDlg*>(g_pEqualGradeDlg);
        ASSERT_NE(dlg, nullptr);
        Toggle(dlg->Grid(), 3, CEqualGradeDlg::kReferenceColumn);
        Toggle(dlg->Grid(), 2, CEqualGradeDlg::kEqualColumn);
        QTest::mouseClick(dlg->m_pDivide, Qt::LeftButton);
        shelltest::ProcessEvents();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(PointOf(k, 1, 1, "a").x, c.a[static_cast<size_t>(k)], 1e-3) << "a " << k;
            EXPECT_NEAR(PointOf(k, 1, 1, "b").x, c.b[static_cast<size_t>(k)], 1e-3) << "b " << k;
        }
        const bool asked = std::any_of(boxes.m_requests.begin(), boxes.m_requests.end(),
                                       [](const auto& r) { return r.text == "请确认作图区中的裁片均参与码等分"; });
        EXPECT_EQ(asked, c.asked);
        dlg->close();
        shelltest::ProcessEvents();
        TearDown();
        SetUp();
    }
}

// A size whose piece has a part of other points than the references' keeps that part as it is;
// its other parts are divided.
TEST_F(LineGradeDlgTest, EqualDivisionKeepsAPartOfOtherPoints)
{
    CMessageBoxCapture boxes(IDYES);
    OpenSizes({100, 150, 140}, 0, {},
              {{{10, 50}, {10, 150}}, {{30, 50}, {30, 100}, {30, 150}}, {{20, 50}, {20, 150}}});
    const int inner = GradedPartNumbers(GetGroupPieceAt("a", "fabric", 1, &theGradingSpace)).back();
    ASSERT_EQ(GetPiecePart(GetGroupPieceAt("a", "fabric", 1, &theGradingSpace), inner, &theGradingSpace)->GetPointCount(), 3);
    ASSERT_EQ(GetPiecePart(GetGroupPieceAt("a", "fabric", 0, &theGradingSpace), inner, &theGradingSpace)->GetPointCount(), 2);
    Frame()->OnCommand(ID_GRADE_EQUAL);
    auto* dlg = dynamic_cast<CEqualGradeDlg*>(g_pEqualGradeDlg);
    ASSERT_NE(dlg, nullptr);
    Toggle(dlg->Grid(), 3, CEqualGradeDlg::kReferenceColumn);
    Toggle(dlg->Grid(), 2, CEqualGradeDlg::kEqualColumn);
    QTest::mouseClick(dlg->m_pDivide, Qt::LeftButton);
    shelltest::ProcessEvents();
    EXPECT_NEAR(PointOf(1, 1, 1).x, 120, 1e-3) << "the outline divided";
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(PointOf(1, inner, i).x, 30, 1e-3) << "the inner line kept, point " << i;
}

// What the grader does with 线推码 and 等分放缩 marks the document changed when the work changes,
// and 保存 clears it with the file written: picking a line or clicking the mode in use does not;
// 码等分, a size hidden or shown (the file keeps which sizes show), a line drawn, the base point, a typed amount or formula, 放码 and a line deleted do.
TEST_F(LineGradeDlgTest, LineGradingAndEqualDivisionMarkTheDocumentChanged)
{
    CMessageBoxCapture boxes(IDYES);
    OpenSizes({100, 150, 140}, 0);
    CDesignDoc& doc = *Frame()->GetActiveDocument();
    ASSERT_FALSE(doc.IsModified());
    CLineGradeDlg* line = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool changes;
    };
    const Step steps[] = {
        {"码等分",
         [&] {
             Frame()->OnCommand(ID_GRADE_EQUAL);
             auto* equal = dynamic_cast<CEqualGradeDlg*>(g_pEqualGradeDlg);
             ASSERT_NE(equal, nullptr);
             Toggle(equal->Grid(), 3, CEqualGradeDlg::kReferenceColumn);
             Toggle(equal->Grid(), 2, CEqualGradeDlg::kEqualColumn);
             QTest::mouseClick(equal->m_pDivide, Qt::LeftButton);
             equal->close();
         },
         true},
        {"a size hidden in 等分放缩",
         [&] {
             Frame()->OnCommand(ID_GRADE_EQUAL);
             auto* equal = dynamic_cast<CEqualGradeDlg*>(g_pEqualGradeDlg);
             ASSERT_NE(equal, nullptr);
             Toggle(equal->Grid(), 3, CEqualGradeDlg::kShownColumn);
             equal->close();
         },
         true},
        {"线推码 opened", [&] { line = &OpenLineDialog(); }, false},
        {"the size shown again in 线推码", [&] { Toggle(line->Grid(), 3, 0); }, true},
        {"a line drawn", [&] { DrawLine(*line, ID_LINE_VERTICAL, {{30, -20}, {31, 220}}); }, true},
        {"the line picked", [&] { LeftClick(ClientOf(InNest(0, {31, 100}))); }, false},
        {"the absolute mode clicked again", [&] { QTest::mouseClick(line->m_pModeButton[0], Qt::LeftButton); }, false},
        {"the base point set",
         [&] {
             Press(*line, ID_LINE_BASE_POINT);
             LeftClick(ClientOf(InNest(0, {80, 100})));
         },
         true},
        {"an amount typed", [&] { TypeCell(line->Grid(), 3, 3, "30"); }, true},
        {"a formula typed", [&] { TypeFormula(*line, 1, "P1/10"); }, true},
        {"放码", [&] { QTest::mouseClick(line->m_pGrade, Qt::LeftButton); }, true},
        {"the line deleted", [&] { Press(*line, ID_LINE_DELETE); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Bytes before = ReadAll(Path("style.pie"));
        step.act();
        shelltest::ProcessEvents();
        EXPECT_EQ(doc.IsModified(), step.changes);
        Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        EXPECT_FALSE(doc.IsModified());
        if (step.changes) {
            EXPECT_NE(ReadAll(Path("style.pie")), before);
        }
    }
}

// A reference locks its division cell; more than 20 references are refused.
TEST_F(LineGradeDlgTest, EqualDivisionMarks)
{
    CMessageBoxCapture boxes(IDYES);
    OpenSizes(std::vector<float>(22, 100.0f), 0);
    Frame()->OnCommand(ID_GRADE_EQUAL);
    auto* dlg = dynamic_cast<CEqualGradeDlg*>(g_pEqualGradeDlg);
    ASSERT_NE(dlg, nullptr);
    CGridCtrl* grid = dlg->Grid();
    Toggle(grid, 3, CEqualGradeDlg::kEqualColumn);
    EXPECT_TRUE(grid->GetCellCheck(3, CEqualGradeDlg::kEqualColumn));
    Toggle(grid, 3, CEqualGradeDlg::kReferenceColumn);
    EXPECT_FALSE(grid->GetCellCheck(3, CEqualGradeDlg::kEqualColumn)) << "cleared";
    Toggle(grid, 3, CEqualGradeDlg::kEqualColumn);
    EXPECT_FALSE(grid->GetCellCheck(3, CEqualGradeDlg::kEqualColumn)) << "and locked";
    Frame()->OnCommand(ID_GRADE_LINE);
    EXPECT_EQ(g_pLineGradeDlg, nullptr) << "no second grading dialog";

    for (int r = 2; r <= 22; ++r)
        if (r != 3)
            Toggle(grid, r, CEqualGradeDlg::kReferenceColumn);
    boxes.m_requests.clear();
    QTest::mouseClick(dlg->m_pDivide, Qt::LeftButton);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "选择的参考号型多于20");
}

} // namespace
} // namespace gradora_test
