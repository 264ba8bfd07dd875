// The size table dialog and the custom series and variable dialogs: opening a document's table
// in the stored display, adding and moving sizes and variables, the display modes and "等分" in
// the grid, and OK with its checks, its question and a file that cannot be written.
#include "dialogs/SizeTableDlg.h"
#include "CommonDialogs.h"
#include "GridCtrl.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "StandardSeries.h"
#include "TextCodec.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "dialogs/CustomSizeDlg.h"
#include "dialogs/CustomVariableDlg.h"
#include "process/Profile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>

using namespace shelltest;

namespace {

namespace fs = std::filesystem;

// Always the middle of the range: every new size gets the colour (154, 154, 154).
CSizeTable::RandomSource Grey()
{
    return [] { return 16383; };
}

class SizeTableDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        auto& store = CSettingsStore::Instance();
        store.DeleteKey(CStandardSeries::kSizeSeriesKey);
        store.DeleteKey(CStandardSeries::kPartSeriesKey);
        store.SetString(CStandardSeries::kSizeSeriesKey, CStandardSeries::kSeriesNamesValue, "Tops,Skirts,");
        store.SetString(CStandardSeries::kSizeSeriesKey, "Tops", "XS,S,M,L,XL,");
        store.SetString(CStandardSeries::kSizeSeriesKey, "Skirts", "25,26,27,");
        store.SetString(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartVariablesValue, "P3,P4,P12,");
        store.SetString(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartNamesValue, Utf8ToGb("胸围,腰围,臀围,"));
        dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "sizetable-dlg" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        previousModal = CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(std::move(previousModal));
        fs::remove_all(dir);
        ResetProgramState();
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // A document saved as coat.bpd, whose table coat.psn holds S, M (base), L with chest steps.
    CSizeTableDlg::DocumentPaths Coat()
    {
        CSizeTableFile f;
        f.m_headings = {Utf8ToGb("P3(胸围)")};
        f.m_strBaseName = "M";
        f.m_sizes = {{"S", 0x000000FF, {-40}}, {"M", 0x00FFFFFF, {880}}, {"L", 0x00FF0000, {40}}};
        std::string error;
        EXPECT_TRUE(f.Save(Path("coat.psn"), error)) << error;
        return {true, Path("coat.bpd"), ""};
    }

    static std::vector<float> Column(const CSizeTableDlg& dlg, int col)
    {
        std::vector<float> v;
        for (int row = 1; row < dlg.Grid()->m_nRowCount; ++row)
            v.push_back(dlg.Grid()->GetCellReal(row, col));
        return v;
    }

    fs::path dir;
    CDialog::ModalHandler previousModal;
};

TEST_F(SizeTableDlgTest, OpensTheDocumentsTableInTheStoredDisplay)
{
    WriteProfileInt("Settings", "Size Name Dlg Value Style", 1);
    QWidget parent;
    CSizeTableDlg dlg(&parent, 1, false, "", Coat(), Grey());
    dlg.LoadValues();

    EXPECT_TRUE(dlg.m_bFileRead);
    EXPECT_EQ(dlg.m_pSeries->count(), 3);
    EXPECT_EQ(dlg.m_pSeries->itemText(2), QStringLiteral("自定义"));
    EXPECT_EQ(dlg.m_pSeriesSizes->count(), 5);
    EXPECT_EQ(dlg.m_pStandardVars->topLevelItemCount(), 4);
    EXPECT_EQ(dlg.m_pStandardVars->topLevelItem(1)->text(1), QStringLiteral("腰围"));
    EXPECT_EQ(dlg.m_pTableSizes->count(), 3);
    EXPECT_EQ(dlg.m_pTableVars->topLevelItem(0)->text(0), QStringLiteral("P3"));
    EXPECT_TRUE(dlg.m_pMode[1]->isChecked());
    // Net sizes in centimetres; the base's radio, colours and headings from the file.
    EXPECT_EQ(Column(dlg, 3), (std::vector<float>{84, 88, 92}));
    EXPECT_TRUE(dlg.Grid()->GetCellRadio(2, 2));
    EXPECT_EQ(dlg.Grid()->GetCellColor(1, 1), 0x000000FFu);
    EXPECT_EQ(dlg.Grid()->GetCellText(0, 3), "P3(胸围)");
    EXPECT_EQ(dlg.Grid()->GetCellText(0, 0), "号型");

    // Another series lists its sizes.
    dlg.OnSeriesChanged(1);
    EXPECT_EQ(dlg.m_pSeriesSizes->count(), 3);

    // The check boxes open cleared and each click is recorded at once.
    const struct {
        QCheckBox* box;
        const char* value;
    } boxes[] = {{dlg.m_pSizeDefault, "Name Size Dlg Default Size Check"},
                 {dlg.m_pVariableDefault, "Name Size Dlg Default Variable Check"},
                 {dlg.m_pNoDialogLater, "No Name Size Dlg Later"}};
    for (const auto& b : boxes) {
        EXPECT_FALSE(b.box->isChecked()) << b.value;
        b.box->click();
        EXPECT_EQ(GetProfileInt("Settings", b.value, -1), 1) << b.value;
        b.box->click();
        EXPECT_EQ(GetProfileInt("Settings", b.value, -1), 0) << b.value;
    }
}

TEST_F(SizeTableDlgTest, SizesVariablesDisplaysAndEqualStepsWorkOnTheGrid)
{
    CMessageBoxCapture boxes;
    QWidget parent;
    CSizeTableDlg dlg(&parent, 0, false, "", Coat(), Grey());
    dlg.LoadValues();

    // XS and XL from the series go to their places; M again only selects it.
    dlg.OnSeriesSizeDblClk(4);
    dlg.OnSeriesSizeDblClk(0);
    dlg.OnSeriesSizeDblClk(2);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "已经选择了这个号型");
    EXPECT_EQ(dlg.m_pTableSizes->currentRow(), 2);
    EXPECT_EQ(dlg.GetSizeNames(), (std::vector<std::string>{"XS", "S", "M", "L", "XL"}));
    EXPECT_EQ(dlg.Grid()->GetCellColor(1, 1), 154u | (154u << 8) | (154u << 16));

    // A variable typed and entered with Enter, which does not close the dialog; a standard one
    // given twice.
    dlg.show();
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(dlg.m_pVariableEdit, &focusIn);
    EXPECT_EQ(dlg.m_nEditFocus, 2);
    dlg.m_pVariableEdit->setText(QStringLiteral("P9 腰围"));
    QTest::keyClick(dlg.m_pVariableEdit, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Grid()->GetCellText(0, 4), "P9(腰围)");
    dlg.m_pVariableEdit->setText(QStringLiteral("P10"));
    QTest::keyClick(dlg.m_pVariableEdit, Qt::Key_Return);
    EXPECT_EQ(dlg.Grid()->m_nColCount, 5);
    dlg.OnStandardVariableDblClk(0);
    EXPECT_EQ(boxes.m_requests.back().text, "已经加入了这个变量");
    EXPECT_EQ(dlg.Grid()->m_nColCount, 5);

    // A step typed into the grid, equal steps, and the relative display.
    dlg.Grid()->SetCellReal(4, 3, 40.0f);
    dlg.OnEqualSteps();
    EXPECT_EQ(Column(dlg, 3), (std::vector<float>{-80, -40, 880, 40, 80}));
    dlg.OnDisplayMode(CSizeTable::relativeSteps);
    EXPECT_EQ(Column(dlg, 3), (std::vector<float>{-40, -40, 880, 40, 40}));

    // Moving the base up takes its mark and values with it.
    dlg.m_pTableSizes->setCurrentRow(2);
    dlg.OnMoveSize(-1);
    EXPECT_EQ(dlg.GetSizeNames()[1], "M");
    EXPECT_TRUE(dlg.Grid()->GetCellRadio(2, 2));
    dlg.OnMoveSize(+1);

    // Removing a size and a variable.
    dlg.OnTableSizeDblClk(0);
    dlg.OnTableVariableDblClk(1);
    EXPECT_EQ(dlg.Grid()->m_nColCount, 4);
    EXPECT_EQ(dlg.GetSizeNames().size(), 4u);

    // OK writes absolute steps in millimetres beside the document, after the question.
    boxes.m_requests.clear();
    boxes.m_nReply = IDYES;
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "号型规则表已改动，确认修改？");
    EXPECT_EQ(boxes.m_requests[0].caption, "确认修改");
    CSizeTableFile written;
    std::string error;
    ASSERT_EQ(written.Load(Path("coat.psn"), error), CSizeTableFile::loaded);
    EXPECT_EQ(written.m_strBaseName, "M");
    ASSERT_EQ(written.m_sizes.size(), 4u);
    EXPECT_EQ(written.m_sizes[0].m_values, (std::vector<float>{-40}));
    EXPECT_EQ(written.m_sizes[3].m_values, (std::vector<float>{80}));
    EXPECT_EQ(GetProfileString("Settings", "Size File Name"), Path("coat.psn"));
    EXPECT_EQ(GetProfileInt("Settings", "Size Name Dlg Value Style", -1), CSizeTable::relativeSteps);
}

TEST_F(SizeTableDlgTest, OkWithoutEditsWritesTheFileBackByteForByteInEveryUnitAndDisplay)
{
    // Steps such as 3.1 mm and 3.5 mm do not survive a trip through a single-precision cell in
    // centimetres or inches; the table keeps what the user did not touch exactly.
    CSizeTableFile f;
    f.m_headings = {Utf8ToGb("P3(胸围)"), Utf8ToGb("P4(腰围)")};
    f.m_strBaseName = "M";
    f.m_sizes = {{"XS", 0x000000FF, {-6.2f, -7.0f}},
                 {"S", 0x0000FF00, {-3.1f, -3.5f}},
                 {"M", 0x00FFFFFF, {880.1f, 703.5f}},
                 {"L", 0x00FF0000, {3.1f, 3.5f}}};
    std::string error;
    ASSERT_TRUE(f.Save(Path("coat.psn"), error)) << error;
    const auto before = ReadBytes(Path("coat.psn"));
    CMessageBoxCapture boxes;
    QWidget parent;
    for (int unit = 1; unit <= 3; ++unit) {
        for (int mode = CSizeTable::absoluteSteps; mode <= CSizeTable::relativeSteps; ++mode) {
            WriteProfileInt("Settings", "Size Name Dlg Value Style", mode);
            CSizeTableDlg dlg(&parent, unit, false, "", {true, Path("coat.bpd"), ""}, Grey());
            dlg.LoadValues();
            dlg.OnDisplayMode((mode + 1) % 3);
            dlg.OnDisplayMode(mode);
            dlg.OnOK();
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << unit << " " << mode;
            EXPECT_EQ(ReadBytes(Path("coat.psn")), before) << unit << " " << mode;
        }
    }
    EXPECT_TRUE(boxes.m_requests.empty());

    // A value typed into the grid is still taken.
    CSizeTableDlg dlg(&parent, 1, false, "", {true, Path("coat.bpd"), ""}, Grey());
    dlg.LoadValues();
    dlg.Grid()->SetCellReal(4, 3, 0.4f);
    dlg.OnOK();
    CSizeTableFile written;
    ASSERT_EQ(written.Load(Path("coat.psn"), error), CSizeTableFile::loaded);
    EXPECT_EQ(written.m_sizes[3].m_values[0], 4.0f);
}

TEST_F(SizeTableDlgTest, OkRefusesWhatCannotBeWrittenAndStaysOpen)
{
    CMessageBoxCapture boxes(IDNO);
    QWidget parent;
    const CSizeTableDlg::DocumentPaths coat = Coat();
    {
        // No sizes, then no base: the dialog stays open.
        CSizeTableDlg dlg(&parent, 0, false, "", {}, Grey());
        dlg.LoadValues();
        dlg.OnOK();
        dlg.m_pSizeEdit->setText("M");
        dlg.OnSizeEnter();
        dlg.OnOK();
        ASSERT_EQ(boxes.m_requests.size(), 2u);
        EXPECT_EQ(boxes.m_requests[0].text, "至少应有一个号型");
        EXPECT_EQ(boxes.m_requests[1].text, "必须设置一个基本号型");
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    {
        // A changed table, and No: closed with OK, nothing written.
        boxes.m_requests.clear();
        const auto before = ReadBytes(Path("coat.psn"));
        CSizeTableDlg dlg(&parent, 0, false, "", coat, Grey());
        dlg.LoadValues();
        dlg.OnTableSizeDblClk(0);
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(ReadBytes(Path("coat.psn")), before);
    }
    {
        // A new document's table that cannot be created: the reason, nothing written, still open.
        boxes.m_requests.clear();
        const std::string nowhere = Path("gone/auto.psn");
        CSizeTableDlg dlg(nullptr, 0, true, nowhere, {}, Grey());
        dlg.LoadValues();
        dlg.m_pSizeEdit->setText("M");
        dlg.OnSizeEnter();
        dlg.Grid()->SetCellRadio(1, 2, 1);
        dlg.OnOK();
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_NE(boxes.m_requests[0].text.find(nowhere), std::string::npos) << boxes.m_requests[0].text;
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(fs::exists(Path("gone")));
        EXPECT_EQ(GetProfileString("Settings", "Size File Name"), "");
    }
}

// A value typed beyond single precision is held as the largest float, which millimetres write
// as it is; in centimetres it is beyond the file's range, and the file is not written at all.
TEST_F(SizeTableDlgTest, AValueBeyondSinglePrecisionIsNeverWrittenAsAnInfinity)
{
    CMessageBoxCapture boxes(IDNO);
    QWidget parent;
    const CSizeTableDlg::DocumentPaths coat = Coat();
    {
        CSizeTableDlg dlg(&parent, 0, false, "", coat, Grey());
        dlg.LoadValues();
        ASSERT_EQ(dlg.Grid()->GetCellText(2, 0), "M");
        dlg.Grid()->SetCellTextByKind(2, 3, "1e39");
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(boxes.m_requests.empty());
        CSizeTableFile written;
        std::string error;
        ASSERT_EQ(written.Load(Path("coat.psn"), error), CSizeTableFile::loaded) << error;
        EXPECT_EQ(written.m_sizes[1].m_values, std::vector<float>{std::numeric_limits<float>::max()});
    }
    {
        const auto before = ReadBytes(Path("coat.psn"));
        CSizeTableDlg dlg(&parent, 1, false, "", coat, Grey());
        dlg.LoadValues();
        dlg.Grid()->SetCellTextByKind(2, 3, "1e39");
        dlg.OnOK();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_NE(boxes.m_requests[0].text.find("”不是数字或超出范围"), std::string::npos) << boxes.m_requests[0].text;
        EXPECT_EQ(ReadBytes(Path("coat.psn")), before);
    }
}

TEST_F(SizeTableDlgTest, CustomSeriesAndVariablesComeFromTheirDialogs)
{
    CMessageBoxCapture boxes(IDYES);
    CDialog::SetModalHandler([](CDialog& d) {
        if (auto* series = dynamic_cast<CCustomSizeDlg*>(&d)) {
            series->m_pName->setText("Coats");
            series->m_pGrid->SetCellTextByKind(1, 1, "48");
            series->m_pGrid->SetCellTextByKind(2, 1, "50");
        } else if (auto* variables = dynamic_cast<CCustomVariableDlg*>(&d)) {
            EXPECT_EQ(variables->m_pGrid->GetCellText(1, 0), " P13");
            variables->m_pGrid->SetCellTextByKind(1, 1, "肩宽");
        }
        return IDOK;
    });
    QWidget parent;
    CSizeTableDlg dlg(&parent, 0, false, "", {}, Grey());
    dlg.LoadValues();
    dlg.OnSeriesChanged(dlg.m_pSeries->count() - 1);
    EXPECT_EQ(dlg.m_pSeries->currentText(), QStringLiteral("Coats"));
    EXPECT_EQ(dlg.m_pSeries->itemText(dlg.m_pSeries->count() - 1), QStringLiteral("自定义"));
    EXPECT_EQ(dlg.m_pSeriesSizes->count(), 2);
    EXPECT_EQ(CStandardSeries::SeriesNames(), (std::vector<std::string>{"Tops", "Skirts", "Coats"}));

    dlg.OnStandardVariableDblClk(dlg.m_pStandardVars->topLevelItemCount() - 1);
    ASSERT_EQ(dlg.m_pStandardVars->topLevelItemCount(), 5);
    EXPECT_EQ(dlg.m_pStandardVars->topLevelItem(3)->text(0), QStringLiteral("P13"));
    EXPECT_EQ(dlg.m_pStandardVars->topLevelItem(3)->text(1), QStringLiteral("肩宽"));

    // The custom series dialog refuses an empty name and a first row without a size.
    CCustomSizeDlg series(nullptr);
    series.LoadValues();
    boxes.m_requests.clear();
    series.OnOK();
    series.m_pName->setText("X");
    series.OnOK();
    ASSERT_EQ(boxes.m_requests.size(), 2u);
    EXPECT_EQ(boxes.m_requests[0].text, "没有输入号型名称");
    EXPECT_EQ(boxes.m_requests[1].text, "必须至少输入一个号型");
    // Replacing an existing series asks; No keeps the dialog open.
    boxes.m_nReply = IDNO;
    series.m_pName->setText("Tops");
    series.m_pGrid->SetCellTextByKind(1, 1, "S");
    series.OnOK();
    EXPECT_EQ(boxes.m_requests.back().text, "与已有号型名称Tops重复,是否替换？");
    EXPECT_NE(series.result(), QDialog::Accepted);
}

TEST_F(SizeTableDlgTest, TheCustomDialogsRefuseACommaThatWouldSplitTheStoredLists)
{
    CMessageBoxCapture boxes(IDYES);
    const std::vector<std::string> seriesBefore = CStandardSeries::SeriesNames();
    const auto variablesBefore = CStandardSeries::StandardVariables();

    CCustomSizeDlg series(nullptr);
    series.LoadValues();
    series.m_pName->setText("Coats,Long");
    series.m_pGrid->SetCellTextByKind(1, 1, "48");
    series.OnOK();
    series.m_pName->setText("Coats");
    series.m_pGrid->SetCellTextByKind(2, 1, "50,52");
    series.OnOK();
    ASSERT_EQ(boxes.m_requests.size(), 2u);
    EXPECT_EQ(boxes.m_requests[0].text, "号型名称中不能有逗号(,)");
    EXPECT_EQ(boxes.m_requests[1].text, "号型中不能有逗号(,)");
    EXPECT_NE(series.result(), QDialog::Accepted);
    EXPECT_EQ(CStandardSeries::SeriesNames(), seriesBefore);

    CCustomVariableDlg variables(nullptr);
    variables.m_nLastNumber = 12;
    variables.LoadValues();
    variables.m_pGrid->SetCellTextByKind(1, 1, "肩宽");
    variables.m_pGrid->SetCellTextByKind(2, 1, "袖长,左");
    variables.OnOK();
    ASSERT_EQ(boxes.m_requests.size(), 3u);
    EXPECT_EQ(boxes.m_requests[2].text, "变量含义中不能有逗号(,)");
    EXPECT_NE(variables.result(), QDialog::Accepted);
    EXPECT_EQ(CStandardSeries::StandardVariables(), variablesBefore);
    // Without the comma it is stored.
    variables.m_pGrid->SetCellTextByKind(2, 1, "袖长");
    variables.OnOK();
    EXPECT_EQ(variables.result(), QDialog::Accepted);
    const auto after = CStandardSeries::StandardVariables();
    ASSERT_EQ(after.size(), variablesBefore.size() + 2);
    EXPECT_EQ(after.back(), (std::pair<std::string, std::string>{"P14", Utf8ToGb("袖长")}));
}

// Run as the program runs it, the custom series dialog refuses a comma through its own OK: the
// message shows, the dialog stays open for the next answer, and only the mended name is stored.
TEST_F(SizeTableDlgTest, ARefusedOkKeepsTheModalDialogOpenUntilTheNameIsMended)
{
    CMessageBoxCapture boxes(IDYES);
    const std::vector<std::string> seriesBefore = CStandardSeries::SeriesNames();
    int turns = 0;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& series = dynamic_cast<CCustomSizeDlg&>(d);
        series.m_pName->setText(turns++ == 0 ? "Coats,Long" : "Coats");
        series.m_pGrid->SetCellTextByKind(1, 1, "48");
        return IDOK;
    });
    CCustomSizeDlg series(nullptr);
    EXPECT_EQ(series.DoModal(), IDOK);
    EXPECT_EQ(turns, 2);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "号型名称中不能有逗号(,)");
    std::vector<std::string> expected = seriesBefore;
    expected.push_back("Coats");
    EXPECT_EQ(CStandardSeries::SeriesNames(), expected);
}

TEST_F(SizeTableDlgTest, TheViewCommandOpensTheTableOfTheActiveDocument)
{
    WriteProfileInt("Settings", "Show Measure Dialog", 0);
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    auto app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(app->InitInstance({"-nologo"}));
    app->OnFileNew();
    ProcessEvents();
    CSizeTableDlg::DocumentPaths seen;
    int unit = -1;
    bool parent = false;
    CDialog::SetModalHandler([&](CDialog& d) {
        if (auto* dlg = dynamic_cast<CSizeTableDlg*>(&d)) {
            seen = dlg->m_document;
            unit = dlg->m_nUnit;
            parent = !dlg->m_bNoParent;
        }
        return IDCANCEL;
    });
    app->GetMainWnd()->OnCommand(ID_VIEW_SIZE_TABLE);
    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.path.empty()); // not saved yet
    EXPECT_FALSE(seen.autosavePath.empty());
    EXPECT_EQ(unit, 1);
    EXPECT_TRUE(parent);
    app.reset();
    ProcessEvents();
}

TEST_F(SizeTableDlgTest, ANewDocumentSetsUpItsTableBesideItsAutosaveFile)
{
    WriteProfileInt("Settings", "Show Measure Dialog", 0);
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    auto app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(app->InitInstance({"-nologo"}));
    WriteProfileInt("Settings", "No Name Size Dlg Later", 0);
    std::string target;
    int opened = 0;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto* dlg = dynamic_cast<CSizeTableDlg*>(&d);
        if (!dlg)
            return IDCANCEL;
        ++opened;
        EXPECT_TRUE(dlg->m_bNoParent);
        EXPECT_TRUE(dlg->m_bUseGivenPath);
        target = dlg->m_strGivenPath;
        dlg->m_pSizeEdit->setText("M");
        dlg->OnSizeEnter();
        dlg->Grid()->SetCellRadio(1, 2, 1);
        return IDOK;
    });
    app->OnFileNew();
    ProcessEvents();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(target.substr(target.size() - 4), ".psn");
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(GetProfileString("Settings", "Size File Name"), target);

    // The box "系统以后新建不再显示该对话框" keeps it closed for later documents.
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    app->OnFileNew();
    EXPECT_EQ(opened, 1);
    app.reset();
    ProcessEvents();
}

// The name, colour and base columns are as wide as their headings ("颜色", "基本码" in the
// header's semi-bold font) and the size names, and leave the radio mark its whole 13 pixels.
TEST_F(SizeTableDlgTest, TheFirstColumnsFitTheirHeadingsNamesAndMarks)
{
    CSizeTableFile f;
    f.m_headings = {Utf8ToGb("P3(胸围)")};
    f.m_strBaseName = "170/92A";
    f.m_sizes = {{"165/88A", 0x000000FF, {-40}}, {"170/92A", 0x00FFFFFF, {880}}};
    std::string error;
    ASSERT_TRUE(f.Save(Path("coat.psn"), error)) << error;
    QWidget parent;
    CSizeTableDlg dlg(&parent, 1, false, "", {true, Path("coat.bpd"), ""}, Grey());
    dlg.LoadValues();
    CGridCtrl& grid = *dlg.Grid();
    LOGFONT header = grid.m_lfDefault;
    header.lfWeight = FW_SEMIBOLD;
    const QFontMetrics metrics(QFontFromLogFont(header));
    const QFontMetrics body(QFontFromLogFont(grid.m_lfDefault));
    const char* headings[3] = {"号型", "颜色", "基本码"};
    for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(headings[col]);
        EXPECT_EQ(grid.GetCellText(0, col), headings[col]);
        // The text, a pixel of margin on each side and the grid line.
        EXPECT_GE(grid.WidthOfColumn(col), metrics.horizontalAdvance(QString::fromUtf8(headings[col])) + 3);
    }
    EXPECT_GE(grid.WidthOfColumn(0), body.horizontalAdvance("170/92A") + 3);
    // A radio mark and a swatch: 13 pixels inside the focus frame and the grid line.
    EXPECT_GE(grid.WidthOfColumn(1), 13 + 2 + 1);
    EXPECT_GE(grid.WidthOfColumn(2), 13 + 2 + 1);
}

TEST_F(SizeTableDlgTest, PictureOfTheDialog)
{
    QWidget parent;
    CSizeTableDlg dlg(&parent, 1, false, "", Coat(), Grey());
    dlg.LoadValues();
    dlg.OnSeriesSizeDblClk(0);
    dlg.OnSeriesSizeDblClk(4);
    dlg.OnStandardVariableDblClk(1);
    dlg.Grid()->SetCellReal(4, 3, 4.0f);
    dlg.Grid()->SetCellReal(3, 4, 70.0f);
    dlg.Grid()->SetCellReal(4, 4, 3.0f);
    dlg.OnEqualSteps();
    dlg.resize(dlg.sizeHint());
    dlg.show();
    ProcessEvents();
    const QImage image = dlg.grab().toImage();
    EXPECT_FALSE(image.isNull());
    fs::create_directories(SUITE_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(SUITE_TEST_OUTPUT_DIR) + "/sizetable.png"), "PNG"));
}

} // namespace
