// Formulas and rules in the point grading dialog, the grader's way: 点推码 through the frame, a
// point clicked in the view, the variable double-clicked, keypad buttons clicked, Enter pressed,
// the rule library's buttons, and point and whole-piece rule files saved and imported through the
// file dialogs (the whole-piece import through its own dialog with the mapping grid).
//
// The style: a rectangle (0,0)-(100,80) in S, M (the base), L and XL, whose sizes carry the part
// P3 (胸围) with the values -4, 88, 4, 8; its corner (100,80) is graded (-4,-3), (4,3), (8,6).
#include "PointGradeSupport.h"

#include "CutPieceTestSupport.h"
#include "ExtendFile.h"
#include "FileDialog.h"
#include "GridCtrl.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "Spreading.h"
#include "TextCodec.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"
#include "dialogs/RuleNameDlg.h"
#include "grade/Regrade.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace gradora_test;

namespace point_grade_rules_test {

const std::string kChestPart = Utf8ToGb("P3(胸围)");

class PointGradeRulesTest : public PointGradeViewTest {
protected:
    void SetUp() override
    {
        GradingViewTest::SetUp();
        RemoveLibrary();
    }
    void TearDown() override
    {
        if (g_pPointGradeDlg)
            Dlg().reject();
        shelltest::ProcessEvents();
        GradingViewTest::TearDown();
        RemoveLibrary();
        g_nDisplayUnit = 0;
    }
    static std::string LibraryPath()
    {
        return (std::filesystem::path(CSettingsStore::Directory()) / "Formulae.fla").string();
    }
    static void RemoveLibrary()
    {
        std::error_code ec;
        std::filesystem::remove(LibraryPath(), ec);
    }

    void OpenStyle()
    {
        const float chest[] = {-4, 88, 4, 8};
        const char* names[] = {"S", "M", "L", "XL"};
        std::vector<PieceSizeRecord> sizes;
        for (int k = 0; k < 4; ++k)
            sizes.push_back(MakeGradeSizeRecord(names[k], 0x0000FF, k == 1, {{kChestPart, chest[k]}}));
        OpenGradedRectangle(std::move(sizes));
    }

    // How far the corner's point lies in size k from the base piece's.
    static FloatPoint Offset(int record, int size)
    {
        const GradePointRecord* r = Record(record);
        const FloatPoint base = GetPartPoint(theGradingSpace.pieces[1].get(), r->partIndex[0], r->pointIndex[0],
                                             &theGradingSpace);
        const FloatPoint p = GetPartPoint(theGradingSpace.pieces[static_cast<size_t>(size)].get(), r->partIndex[0],
                                          r->pointIndex[0], &theGradingSpace);
        return {p.x - base.x, p.y - base.y};
    }

    // A column of the grid as shown (millimetres), rows S, M, L, XL; NaN for an empty cell.
    std::vector<double> Column(int col)
    {
        std::vector<double> out;
        CGridCtrl& grid = *Dlg().Grid();
        for (int row = 1; row <= 4; ++row)
            out.push_back(grid.IsCellTextEmpty(row, col) ? std::nan("") : std::round(grid.GetCellReal(row, col) * 1000) / 1000);
        return out;
    }

    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
        shelltest::ProcessEvents();
    }
    void Key(const char* text)
    {
        for (QPushButton* key : Dlg().m_keypad)
            if (key->text() == QString::fromUtf8(text)) {
                Click(key);
                return;
            }
        ADD_FAILURE() << "no key " << text;
    }
    // A click in the box, as the grader gives it the focus.
    void FocusBox(QLineEdit* box)
    {
        Dlg().activateWindow();
        QTest::mouseClick(box, Qt::LeftButton);
        box->setFocus();
        shelltest::ProcessEvents();
    }
    static void ClickItem(QTreeWidget* list, int row, bool twice = false)
    {
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        shelltest::ProcessEvents();
    }
    static std::vector<std::string> Row(QTreeWidget* list, int row)
    {
        std::vector<std::string> out;
        for (int c = 0; c < list->columnCount(); ++c)
            out.push_back(list->topLevelItem(row)->text(c).toStdString());
        return out;
    }
    static std::vector<uint8_t> FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    CMessageBoxCapture m_box;
};

// The formula table: the variable double-clicked into the dY box, the keypad's keys, the keypad's
// Enter and the Enter key in either amount mode, an empty box, an evaluation error, centimetres.
TEST_F(PointGradeRulesTest, FormulasEvaluatedFromTheKeypadAndEnter)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    ClickPoint(100, 80);
    const int corner = IndexAt(100, 80);
    ASSERT_EQ(dlg.State().current, corner);
    ASSERT_EQ(dlg.m_pVariables->topLevelItemCount(), 1);
    EXPECT_EQ(Row(dlg.m_pVariables, 0), (std::vector<std::string>{"P3", "胸围"}));

    FocusBox(dlg.m_pDy);
    ASSERT_TRUE(dlg.m_pPanel->isVisible());
    ClickItem(dlg.m_pVariables, 0, true);
    Key("/");
    Key("4");
    EXPECT_EQ(dlg.m_pDy->text().toStdString(), "P3/4");
    EXPECT_STREQ(Record(corner)->dyRule, "P3/4");

    struct Case {
        const char* what;
        const char* formula; // typed over the box's text
        bool keypad;         // the keypad's Enter, else the Enter key
        int mode;            // 1105 absolute, 1106 relative
        std::vector<double> dY;
    };
    const Case cases[] = {
        {"keypad, absolute", "P3/4", true, 0, {-1, 0, 1, 2}},
        {"keypad, relative", "P3/4", true, 1, {-1, 0, 1, 1}},
        {"Enter key, absolute", "P3/4", false, 0, {1, 0, 1, 4}},
        {"empty box, keypad", "", true, 0, {0, 0, 0, 0}},
        {"empty box, Enter key", "", false, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(dlg.m_pAmountMode[c.mode]);
        FocusBox(dlg.m_pDy);
        dlg.m_pDy->selectAll();
        QTest::keyClick(dlg.m_pDy, Qt::Key_Delete);
        QTest::keyClicks(dlg.m_pDy, QString::fromUtf8(c.formula));
        if (c.keypad)
            Key("Enter");
        else
            QTest::keyClick(dlg.m_pDy, Qt::Key_Return);
        EXPECT_EQ(Column(4), c.dY);
        EXPECT_TRUE(dlg.isVisible());
    }

    // 16/(P3-4) fails at L: S is written, L and XL keep what they held, the evaluator tells why.
    Click(dlg.m_pAmountMode[0]);
    FocusBox(dlg.m_pDy);
    dlg.m_pDy->setText(QStringLiteral("P3/4"));
    Key("Enter");
    m_box.m_requests.clear();
    dlg.m_pDy->setText(QStringLiteral("16/(P3-4)"));
    Key("Enter");
    EXPECT_EQ(Column(4), (std::vector<double>{-2, 0, 1, 2}));
    EXPECT_FALSE(m_box.m_requests.empty());
}

// In centimetres a formula's number counts in the unit: 1 gives 10 mm, shown as 1.
TEST_F(PointGradeRulesTest, FormulasCountInTheDisplayUnit)
{
    OpenStyle();
    g_nDisplayUnit = 1;
    CPointGradeDlg& dlg = OpenDialog();
    ClickPoint(100, 80);
    Click(dlg.m_pAmountMode[0]);
    FocusBox(dlg.m_pDx);
    Key("1");
    Key("Enter");
    EXPECT_EQ(Column(3), (std::vector<double>{10, 0, 10, 10}));
    EXPECT_EQ(dlg.Grid()->GetCellText(1, 3).substr(0, 1), "1");
    EXPECT_DOUBLE_EQ(std::stod(dlg.Grid()->GetCellText(1, 3)), 1.0);
}

// The rule library: read at opening (two rules of one formula), a formula kept under the proposed
// name, a known formula asking nothing, the second of the equal rules deleted, a rule put into
// the dY box, and the library written at closing.
TEST_F(PointGradeRulesTest, TheRuleLibraryKeepsDeletesAndImportsFormulas)
{
    WriteBytes(LibraryPath(),
               EncodeFormulaLibrary({{"P3/4", "P3/4"}, {Utf8ToGb("甲"), Utf8ToGb("乙")}, {"dx", "dy"}}));
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    ClickPoint(100, 80);
    const int corner = IndexAt(100, 80);
    ASSERT_EQ(dlg.m_pRules->topLevelItemCount(), 2);
    EXPECT_EQ(Row(dlg.m_pRules, 1), (std::vector<std::string>{"2", "乙", "P3/4", "dy"}));

    std::vector<std::string> proposed;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& name = static_cast<CRuleNameDlg&>(d);
        EXPECT_EQ(name.windowTitle().toStdString(), "请输入规则名");
        EXPECT_EQ(name.GetTemplateId(), 265u);
        proposed.push_back(name.NameEdit()->text().toStdString());
        name.NameEdit()->setText(QStringLiteral("前片宽"));
        return IDOK;
    });
    FocusBox(dlg.m_pDx);
    QTest::keyClicks(dlg.m_pDx, "P3/2");
    Click(dlg.m_pSaveRule);
    Click(dlg.m_pSaveRule); // known now: no dialog
    EXPECT_EQ(proposed, (std::vector<std::string>{"公式3(dx)"}));
    ASSERT_EQ(dlg.m_pRules->topLevelItemCount(), 3);
    EXPECT_EQ(Row(dlg.m_pRules, 2), (std::vector<std::string>{"3", "前片宽", "P3/2", "dx"}));

    // The second item deleted: the first rule of that formula stays.
    ClickItem(dlg.m_pRules, 1);
    Click(dlg.m_pDeleteRule);
    ASSERT_EQ(dlg.m_pRules->topLevelItemCount(), 2);
    EXPECT_EQ(Row(dlg.m_pRules, 0), (std::vector<std::string>{"1", "甲", "P3/4", "dx"}));
    EXPECT_EQ(Row(dlg.m_pRules, 1), (std::vector<std::string>{"2", "前片宽", "P3/2", "dx"}));

    // A rule into the dY box, and so into the point's record.
    FocusBox(dlg.m_pDy);
    ClickItem(dlg.m_pRules, 1);
    Click(dlg.m_pImportRule);
    EXPECT_EQ(dlg.m_pDy->text().toStdString(), "P3/2");
    EXPECT_STREQ(Record(corner)->dyRule, "P3/2");

    // On request, a picture of the dialog with its panel: variables, rule library and keypad.
    if (const char* keep = std::getenv("POINT_GRADE_RULES_SCREENSHOT"); keep && *keep)
        dlg.grab().save(QString::fromLocal8Bit(keep));

    QTest::keyClick(&dlg, Qt::Key_Escape);
    shelltest::ProcessEvents();
    ASSERT_EQ(g_pPointGradeDlg, nullptr);
    GradeFormulaLibrary kept;
    std::string error;
    const std::vector<uint8_t> bytes = FileBytes(LibraryPath());
    ASSERT_TRUE(DecodeFormulaLibrary(bytes.data(), bytes.size(), kept, error)) << error;
    EXPECT_EQ(kept.formulas, (std::vector<std::string>{"P3/4", "P3/2"}));
    EXPECT_EQ(kept.names, (std::vector<std::string>{Utf8ToGb("甲"), Utf8ToGb("前片宽")}));
    EXPECT_TRUE(m_box.m_requests.empty());
}

// A damaged library is told at opening, the list starts empty, and closing leaves the file as it
// was; a library that cannot be written at closing is told.
TEST_F(PointGradeRulesTest, ADamagedLibraryIsToldAndKept)
{
    const std::vector<uint8_t> damaged = {2, 0, 4, 'P', '3'};
    WriteBytes(LibraryPath(), damaged);
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    ASSERT_EQ(m_box.m_requests.size(), 1u);
    EXPECT_NE(m_box.m_requests[0].text.find(LibraryPath()), std::string::npos);
    EXPECT_EQ(dlg.m_pRules->topLevelItemCount(), 0);
    dlg.reject();
    shelltest::ProcessEvents();
    EXPECT_EQ(FileBytes(LibraryPath()), damaged);

    // The library's place taken by a folder: the rule added cannot be written, and that is said.
    RemoveLibrary();
    std::filesystem::create_directory(LibraryPath());
    CDialog::SetModalHandler([](CDialog&) { return IDOK; });
    CPointGradeDlg& again = OpenDialog();
    FocusBox(again.m_pDx);
    QTest::keyClicks(again.m_pDx, "P3");
    // What stands there was not read: the rule replaces it only on the grader's word.
    m_box.m_requests.clear();
    m_box.m_nReply = IDYES;
    Click(again.m_pSaveRule);
    ASSERT_EQ(m_box.m_requests.size(), 1u);
    EXPECT_EQ(m_box.m_requests[0].type & 0xF, unsigned(MB_YESNO));
    ASSERT_EQ(again.m_pRules->topLevelItemCount(), 1);
    m_box.m_requests.clear();
    again.reject();
    shelltest::ProcessEvents();
    ASSERT_EQ(m_box.m_requests.size(), 1u);
    EXPECT_NE(m_box.m_requests[0].text.find("无法保存文件"), std::string::npos);
    std::error_code ec;
    std::filesystem::remove_all(LibraryPath(), ec);
}

// 保存规则 takes no rule past the most a library holds when it is read (100,000): the grader is
// told, no name is asked and nothing is added, and the library is left as it was read.
TEST_F(PointGradeRulesTest, TheLibraryTakesNoRulePastWhatItReads)
{
    GradeFormulaLibrary full;
    for (uint64_t i = 0; i < gradefile::kMaxLibraryRules; ++i) {
        full.formulas.push_back("R" + std::to_string(i));
        full.names.push_back("n");
        full.axes.push_back("dx");
    }
    const std::vector<uint8_t> bytes = EncodeFormulaLibrary(full);
    WriteBytes(LibraryPath(), bytes);
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    ASSERT_TRUE(m_box.m_requests.empty());
    const int most = static_cast<int>(gradefile::kMaxLibraryRules);
    ASSERT_EQ(dlg.m_pRules->topLevelItemCount(), most);
    int named = 0;
    CDialog::SetModalHandler([&](CDialog&) {
        ++named;
        return IDOK;
    });
    FocusBox(dlg.m_pDx);
    QTest::keyClicks(dlg.m_pDx, "P3/2");
    Click(dlg.m_pSaveRule);
    EXPECT_EQ(named, 0);
    ASSERT_EQ(m_box.m_requests.size(), 1u);
    EXPECT_NE(m_box.m_requests[0].text.find("100000 条规则"), std::string::npos);
    EXPECT_EQ(dlg.m_pRules->topLevelItemCount(), most);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    shelltest::ProcessEvents();
    EXPECT_EQ(m_box.m_requests.size(), 1u);
    EXPECT_EQ(FileBytes(LibraryPath()), bytes);
}

// A library file refused at opening (cut short, or holding more rules than a library is read
// with) keeps its bytes: 保存规则 asks first whether it may be replaced; "否", or "是" and then
// 取消 in the name dialog, adds nothing and the file stays as it was after closing; "是" and a name
// add the rule, and the library written at closing holds it alone.
TEST_F(PointGradeRulesTest, ALibraryThatWasNotReadIsReplacedOnlyOnTheGradersWord)
{
    std::vector<uint8_t> cut = EncodeFormulaLibrary({{"P3/4", "P3"}, {"a", "b"}, {"dx", "dy"}});
    cut.resize(cut.size() - 3);
    GradeFormulaLibrary over;
    for (uint64_t i = 0; i <= gradefile::kMaxLibraryRules; ++i) {
        over.formulas.push_back("R" + std::to_string(i));
        over.names.push_back("n");
        over.axes.push_back("dy");
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"cut short", cut}, {"more rules than read", EncodeFormulaLibrary(over)}};
    OpenStyle();
    int named = IDOK; // the name dialog's answer
    CDialog::SetModalHandler([&](CDialog&) { return named; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(LibraryPath(), c.bytes);
        for (const auto& [reply, name] :
             {std::make_pair(IDNO, IDOK), std::make_pair(IDYES, IDCANCEL), std::make_pair(IDYES, IDOK)}) {
            SCOPED_TRACE(name);
            named = name;
            const bool kept = reply == IDYES && name == IDOK;
            m_box.m_requests.clear();
            CPointGradeDlg& dlg = OpenDialog();
            ASSERT_EQ(m_box.m_requests.size(), 1u); // told at opening
            ASSERT_EQ(dlg.m_pRules->topLevelItemCount(), 0);
            FocusBox(dlg.m_pDx);
            QTest::keyClicks(dlg.m_pDx, "P3/2");
            m_box.m_nReply = reply;
            Click(dlg.m_pSaveRule);
            m_box.m_nReply = IDOK;
            ASSERT_EQ(m_box.m_requests.size(), 2u);
            EXPECT_EQ(m_box.m_requests[1].type & 0xF, unsigned(MB_YESNO));
            EXPECT_NE(m_box.m_requests[1].text.find(LibraryPath()), std::string::npos);
            EXPECT_EQ(dlg.m_pRules->topLevelItemCount(), kept ? 1 : 0);
            QTest::keyClick(&dlg, Qt::Key_Escape);
            shelltest::ProcessEvents();
            ASSERT_EQ(g_pPointGradeDlg, nullptr);
            EXPECT_EQ(m_box.m_requests.size(), 2u);
            if (!kept) {
                EXPECT_EQ(FileBytes(LibraryPath()), c.bytes);
            } else {
                GradeFormulaLibrary kept;
                std::string error;
                const std::vector<uint8_t> bytes = FileBytes(LibraryPath());
                ASSERT_TRUE(DecodeFormulaLibrary(bytes.data(), bytes.size(), kept, error)) << error;
                EXPECT_EQ(kept.formulas, (std::vector<std::string>{"P3/2"}));
            }
        }
    }
}

// A point's amounts and formulas saved as a ".dr" from toolbar 251 and put on another point: the
// pairs into the grid as they stand, the dY formula read after them and evaluated, both formulas
// into the boxes and the record. Without a current point, or under a name of another kind, the
// grader is told and nothing is written.
TEST_F(PointGradeRulesTest, APointRuleSavedAndImportedThroughTheFileDialogs)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    ClickPoint(100, 80);
    Click(dlg.m_pAmountMode[0]);
    EXPECT_EQ(Column(3), (std::vector<double>{-4, 0, 4, 8}));
    FocusBox(dlg.m_pDy);
    QTest::keyClicks(dlg.m_pDy, "P3/4");
    const std::string rule = Path("corner.dr");
    {
        CFileDialogCapture files({rule});
        Tool(ID_PG_SAVE_POINT_RULE);
        ASSERT_EQ(files.m_requests.size(), 1u);
        EXPECT_FALSE(files.m_requests[0].open);
        EXPECT_EQ(files.m_requests[0].filter, "点放缩规则文件 (*.dr)|*.dr||");
    }
    EXPECT_EQ(FileBytes(rule).size(), 224u + 8u * 4u);

    ClickPoint(0, 0);
    const int other = IndexAt(0, 0);
    ASSERT_EQ(dlg.State().current, other);
    EXPECT_EQ(Column(3), (std::vector<double>{0, 0, 0, 0}));
    {
        CFileDialogCapture files({rule});
        Tool(ID_PG_IMPORT_POINT_RULE);
        EXPECT_TRUE(files.m_requests.at(0).open);
    }
    EXPECT_EQ(Column(3), (std::vector<double>{-4, 0, 4, 8}));
    EXPECT_EQ(Column(4), (std::vector<double>{-1, 0, 1, 2}));
    EXPECT_EQ(dlg.m_pDy->text().toStdString(), "P3/4");
    EXPECT_STREQ(Record(other)->dyRule, "P3/4");
    EXPECT_STREQ(Record(other)->dxRule, "");
    EXPECT_TRUE(m_box.m_requests.empty());
    // 放码 moves the point as the rule says.
    Click(dlg.m_pGrade);
    EXPECT_NEAR(Offset(other, 3).x, 8.0f, 1e-3f);
    EXPECT_NEAR(Offset(other, 3).y, 2.0f, 1e-3f);

    struct Case {
        const char* what;
        unsigned id;
        std::string path;
        bool pointCleared;
        const char* told; // empty: nothing said
    };
    const Case cases[] = {
        {"save under another name", ID_PG_SAVE_POINT_RULE, Path("corner.txt"), false, "非法文件名"},
        {"save where no file can be made", ID_PG_SAVE_POINT_RULE, Path("no/such.dr"), false, "无法保存文件"},
        {"import under another name", ID_PG_IMPORT_POINT_RULE, Path("corner.txt"), false, ""},
        {"save without a point", ID_PG_SAVE_POINT_RULE, Path("none.dr"), true, "请先选择欲保存放码规则的点"},
        {"import without a point", ID_PG_IMPORT_POINT_RULE, rule, true, "请先选择欲导入放码规则的点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pointCleared)
            ClickPoint(50, 40); // inside the piece, on no grading point
        else
            ClickPoint(100, 80);
        WriteBytes(Path("corner.txt"), {'x'});
        m_box.m_requests.clear();
        CFileDialogCapture files({c.path});
        Tool(c.id);
        ASSERT_EQ(m_box.m_requests.size(), *c.told ? 1u : 0u);
        if (*c.told) {
            EXPECT_NE(m_box.m_requests[0].text.find(c.told), std::string::npos) << m_box.m_requests[0].text;
        }
        EXPECT_EQ(FileBytes(Path("corner.txt")), std::vector<uint8_t>{'x'});
        EXPECT_FALSE(std::filesystem::exists(Path("none.dr")));
    }
}

// The whole piece's rule saved as a ".cr" and applied again, after the corner was zeroed, through
// the rule dialog: the rule file selected in it proposes the map, OK applies it.
TEST_F(PointGradeRulesTest, APieceRuleSavedAndAppliedThroughTheRuleDialog)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80);
    const std::string rule = Path("front.cr");
    {
        CFileDialogCapture files({rule});
        Tool(ID_PG_SAVE_PIECE_RULE);
        EXPECT_EQ(files.m_requests.at(0).filter, "点放缩规则文件 (*.cr)|*.cr||");
    }
    ASSERT_TRUE(std::filesystem::exists(rule));
    EXPECT_TRUE(m_box.m_requests.empty());

    ClickPoint(100, 80);
    Tool(ID_PG_ZERO_X);
    Tool(ID_PG_ZERO_Y);
    Click(dlg.m_pGrade);
    ASSERT_NEAR(Offset(corner, 3).x, 0.0f, 1e-3f);

    std::vector<std::string> proposed;
    FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
        QFileDialog files;
        r.customize(files);
        Q_EMIT files.currentChanged(QString::fromStdString(rule));
        for (QWidget* w : files.findChildren<QWidget*>())
            if (auto* grid = dynamic_cast<CGridCtrl*>(w))
                for (int i = 1; i < grid->m_nColCount; ++i)
                    proposed.push_back(grid->GetCellText(1, i));
        static_cast<QDialog&>(files).done(QDialog::Accepted);
        return rule;
    });
    Tool(ID_PG_IMPORT_PIECE_RULE);
    SetFileDialogHandler(std::move(previous));
    const size_t targets = proposed.size();
    ASSERT_GT(targets, 0u);
    EXPECT_EQ(proposed.front(), "0");
    EXPECT_EQ(proposed.back(), std::to_string(targets - 1));
    const float by[4][2] = {{-4, -3}, {0, 0}, {4, 3}, {8, 6}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(Offset(corner, k).x, by[k][0], 1e-3f);
        EXPECT_NEAR(Offset(corner, k).y, by[k][1], 1e-3f);
    }
    // The grid shows the point's amounts as the pieces hold them now.
    EXPECT_EQ(Column(4), (std::vector<double>{-3, 0, 3, 3}));
    EXPECT_TRUE(m_box.m_requests.empty());

    // A name of another kind is refused with "非法文件名", both ways, and nothing is written.
    for (unsigned id : {ID_PG_SAVE_PIECE_RULE, ID_PG_IMPORT_PIECE_RULE}) {
        m_box.m_requests.clear();
        CFileDialogCapture files({Path("front.txt")});
        Tool(id);
        ASSERT_EQ(m_box.m_requests.size(), 1u);
        EXPECT_EQ(m_box.m_requests[0].text, "非法文件名");
        EXPECT_FALSE(std::filesystem::exists(Path("front.txt")));
    }

    // With no piece in the view the commands say so.
    Frame()->OnCommand(CDesignView::ID_HIDE_NEST);
    shelltest::ProcessEvents();
    for (unsigned id : {ID_PG_SAVE_PIECE_RULE, ID_PG_IMPORT_PIECE_RULE}) {
        m_box.m_requests.clear();
        CFileDialogCapture files({rule});
        Tool(id);
        ASSERT_EQ(m_box.m_requests.size(), 1u);
        EXPECT_EQ(m_box.m_requests[0].text,
                  id == ID_PG_SAVE_PIECE_RULE ? "请先选择欲保存放码规则的裁片" : "请先选择欲导入放码规则的裁片");
        EXPECT_TRUE(files.m_requests.empty());
    }
}

} // namespace point_grade_rules_test
