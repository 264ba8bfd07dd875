// The calculator: evaluation and the result field, sending a value to the command bar, the part
// variables of the size table in the display unit, the formula list and its file, and the main
// frame's command that makes, shows and hides the window.
#include "dialogs/CalculatorDlg.h"

#include "FormulaListFile.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "document/CmdUI.h"
#include "process/Profile.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace shelltest;

namespace {

namespace fs = std::filesystem;

class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        m_dir = MakeTempDir("calc");
        m_formulaFile = (fs::path(CSettingsStore::Directory()) / CFormulaListFile::kFileName).string();
        fs::remove(m_formulaFile);
    }
    void TearDown() override
    {
        m_dlg.reset();
        fs::remove_all(m_dir);
        fs::remove(m_formulaFile);
        ResetProgramState();
    }
    void WriteSizeTable(std::vector<SizeRecord> sizes = {{"S", 0, {840.0f, 660.0f}}, {"M", 0, {880.0f, 700.0f}}})
    {
        CSizeTableFile table;
        table.m_headings = {Utf8ToGb("XW(胸围)"), Utf8ToGb("YW(腰围)")};
        table.m_strBaseName = "M";
        table.m_sizes = std::move(sizes);
        const std::string path = m_dir + "/coat.psn";
        std::string error;
        ASSERT_TRUE(table.Save(path, error)) << error;
        WriteProfileString("Settings", "Size File Name", path);
    }
    CCalculatorDlg& Open(int unit = 1)
    {
        WriteProfileInt("Settings", "Scale Int Item", unit);
        m_dlg = std::make_unique<CCalculatorDlg>(nullptr);
        m_dlg->m_postToMainWindow = [this](unsigned m, uintptr_t w, intptr_t l) { m_posted.push_back({m, w, l}); };
        return *m_dlg;
    }
    std::string Result() const { return m_dlg->m_wndResult->text().toStdString(); }
    void SetFormula(const char* utf8) { m_dlg->m_wndFormula->setText(QString::fromUtf8(utf8)); }
    void Click(int id) { m_dlg->Button(id)->click(); }

    struct Posted {
        unsigned message;
        uintptr_t w;
        intptr_t l;
    };
    std::unique_ptr<CCalculatorDlg> m_dlg;
    std::vector<Posted> m_posted;
    std::string m_dir;
    std::string m_formulaFile;
};

} // namespace

TEST_F(CalculatorTest, EvaluatesAndShowsResultsAndErrors)
{
    CMessageBoxCapture boxes;
    CCalculatorDlg& dlg = Open();
    EXPECT_EQ(dlg.m_wndFormula->text(), "2+3");
    EXPECT_EQ(dlg.m_wndValues[7]->text(), "3.14159265358979");
    EXPECT_EQ(dlg.m_wndValues[9]->text(), "0.0123");
    Click(149);
    EXPECT_EQ(Result(), "5.000000");

    // A failing formula: the error text, the faulty character selected, nothing sent.
    SetFormula("2+a");
    Click(1168);
    EXPECT_EQ(Result(), "Error an Position 3 gefunden!");
    EXPECT_EQ(dlg.m_wndFormula->selectedText(), "a");
    SetFormula("5/0");
    Click(1168);
    EXPECT_EQ(Result(), "Error an Position 2 gefunden (Division durch Null)!");
    EXPECT_TRUE(m_posted.empty());
    // An overflow stops as a division by zero does: no "inf" shown, nothing sent.
    const struct {
        const char* formula;
        const char* result;
        int selected;
    } overflows[] = {
        {"0^-2", "Error an Position 2 gefunden (Division durch Null)!", 1},
        {"10^400", "Error an Position 3 gefunden (Ein Error wurde abgefangen)!", 2},
        {"9^9^9^9", "Error an Position 6 gefunden (Ein Error wurde abgefangen)!", 5},
    };
    for (const auto& o : overflows) {
        SetFormula(o.formula);
        Click(1168);
        EXPECT_EQ(Result(), o.result) << o.formula;
        EXPECT_EQ(dlg.m_wndFormula->selectionStart(), o.selected) << o.formula;
    }
    EXPECT_TRUE(m_posted.empty());
    // A value that double precision holds but single precision does not is shown, not sent.
    SetFormula("10^300");
    Click(1168);
    EXPECT_EQ(Result().substr(0, 4), "1000");
    EXPECT_TRUE(m_posted.empty());

    // 获取 sends the value in single precision, which the command bar shows with two decimals.
    SetFormula("1/3");
    Click(1168);
    ASSERT_EQ(m_posted.size(), 1u);
    EXPECT_EQ(m_posted[0].message, static_cast<unsigned>(WM_SHOWVALUE));
    EXPECT_EQ(m_posted[0].l, 0);
    float sent;
    uint32_t bits = static_cast<uint32_t>(m_posted[0].w);
    std::memcpy(&sent, &bits, sizeof sent);
    EXPECT_EQ(sent, 1.0f / 3.0f);
    CCommandBar bar(nullptr);
    bar.ShowValue(bits);
    EXPECT_EQ(bar.m_wndInput->text(), "0.33");

    // The constants and x come from the value fields; a field that is no number is refused.
    dlg.m_wndValues[0]->setText("2");
    dlg.m_wndValues[9]->setText("0");
    SetFormula("b*3 + x/x");
    Click(149);
    EXPECT_EQ(Result(), "7.000000");
    dlg.m_wndValues[3]->setText("1,5");
    SetFormula("4");
    Click(149);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "请输入一个数字。");
    EXPECT_EQ(Result(), "7.000000");
}

TEST_F(CalculatorTest, InsertingClearingAndUndo)
{
    CCalculatorDlg& dlg = Open();
    Click(507); // 7
    Click(134); // *
    Click(106); // sin(
    Click(124); // rad(
    Click(503);
    Click(500);
    Click(132);
    Click(132);
    Click(126); // ^2
    Click(160); // X
    EXPECT_EQ(dlg.m_wndFormula->text(), "2+37*sin(rad(30))^2X");
    Click(135); // 取消 swaps with the formula before the last insertion
    EXPECT_EQ(dlg.m_wndFormula->text(), "2+37*sin(rad(30))^2");
    SetFormula("9");
    Click(103); // 清空
    EXPECT_EQ(dlg.m_wndFormula->text(), "");
    Click(135);
    EXPECT_EQ(dlg.m_wndFormula->text(), "9");
    Click(135);
    EXPECT_EQ(dlg.m_wndFormula->text(), "");
}

TEST_F(CalculatorTest, PartVariablesInTheDisplayUnit)
{
    WriteSizeTable();
    CMessageBoxCapture boxes;
    CCalculatorDlg& dlg = Open(1);
    ASSERT_EQ(dlg.m_wndPartList->count(), 2);
    EXPECT_EQ(dlg.m_wndPartList->item(0)->text(), "胸围");
    EXPECT_EQ(dlg.m_strCurrentSize, "M");
    SetFormula("");
    Q_EMIT dlg.m_wndPartList->itemDoubleClicked(dlg.m_wndPartList->item(0));
    EXPECT_EQ(dlg.m_wndFormula->text(), "<胸围>");
    Click(133);
    Click(504);
    Click(149);
    EXPECT_EQ(Result(), "22.000000");
    EXPECT_TRUE(boxes.m_requests.empty());

    // Another unit after the size table dialog wrote the file: the values follow.
    WriteProfileInt("Settings", "Scale Int Item", 0);
    dlg.RefreshSizeList();
    Click(149);
    EXPECT_EQ(Result(), "220.000000");

    // A table without sizes, or whose base size name names none of them, has no values to give:
    // it is refused as damaged, reported, and changes nothing.
    for (const char* sizeName : {"", "L"}) {
        std::string bytes;
        auto i32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        auto text = [&](const std::string& t) {
            i32(static_cast<int32_t>(t.size()));
            bytes += t;
        };
        i32(*sizeName ? 1 : 0);
        i32(1);
        text(Utf8ToGb("XW(胸围)"));
        text("M");
        if (*sizeName) {
            text(sizeName);
            i32(0);
            const float value = 1000.0f;
            bytes.append(reinterpret_cast<const char*>(&value), 4);
        }
        std::ofstream(m_dir + "/coat.psn", std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        boxes.m_requests.clear();
        dlg.RefreshSizeList();
        ASSERT_EQ(boxes.m_requests.size(), 1u) << sizeName;
        EXPECT_NE(boxes.m_requests[0].text.find("coat.psn"), std::string::npos);
        EXPECT_EQ(dlg.m_wndPartList->count(), 2);
        Click(149);
        EXPECT_EQ(Result(), "220.000000");
    }
    // Opened on such a table the calculator has no part variables: the formula stops at "<".
    m_dlg.reset();
    boxes.m_requests.clear();
    CCalculatorDlg& fresh = Open(0);
    EXPECT_EQ(fresh.m_wndPartList->count(), 0);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    SetFormula("1+<胸围>/4");
    Click(149);
    EXPECT_EQ(Result(), "Error an Position 3 gefunden!");
    boxes.m_requests.clear();

    // A damaged table is reported and changes nothing.
    WriteSizeTable();
    fresh.RefreshSizeList();
    SetFormula("<胸围>/4");
    Click(149);
    EXPECT_EQ(Result(), "220.000000");
    {
        std::ofstream out(m_dir + "/coat.psn", std::ios::binary | std::ios::trunc);
        out.write("\x01\x00\x00\x00", 4);
    }
    boxes.m_requests.clear();
    fresh.RefreshSizeList();
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    Click(149);
    EXPECT_EQ(Result(), "220.000000");
}

TEST_F(CalculatorTest, FormulaListAndItsFile)
{
    CMessageBoxCapture boxes;
    // A stored path that no longer exists is replaced by the file in the settings directory.
    WriteProfileString("Settings", "Fomula  File Name", m_dir + "/gone/Fomula.fla");
    CCalculatorDlg& dlg = Open();
    EXPECT_EQ(GetProfileString("Settings", "Fomula  File Name"), m_formulaFile);
    EXPECT_EQ(dlg.m_strFormulaFile, m_formulaFile);

    SetFormula("b+1");
    Click(104);
    Click(104);
    SetFormula("a+1");
    Click(104);
    EXPECT_EQ(dlg.m_formulas, (std::vector<std::string>{"b+1", "a+1"}));
    // The list box sorts; nothing is selected after a refill.
    EXPECT_EQ(dlg.m_wndFormulaList->item(0)->text(), "a+1");
    EXPECT_TRUE(dlg.m_wndFormulaList->selectedItems().isEmpty());
    dlg.m_wndFormulaList->setCurrentRow(1);
    Click(105);
    EXPECT_EQ(dlg.m_wndFormula->text(), "b+1");
    dlg.m_wndFormulaList->setCurrentRow(0);
    Click(1167);
    EXPECT_EQ(dlg.m_formulas, (std::vector<std::string>{"b+1"}));
    SetFormula("<胸围>/2");
    Click(104);

    // Enter in the formula field closes as 关闭 does: the list is written and the window hidden.
    dlg.show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.m_wndFormula, &enter);
    EXPECT_FALSE(dlg.isVisible());
    std::vector<std::string> onDisk;
    std::string error;
    ASSERT_EQ(CFormulaListFile::Load(m_formulaFile, onDisk, error), CFormulaListFile::loaded);
    EXPECT_EQ(onDisk, (std::vector<std::string>{"b+1", Utf8ToGb("<胸围>/2")}));

    // Esc hides the window without writing the list.
    dlg.show();
    SetFormula("9*9");
    Click(104);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.m_wndFormula, &escape);
    EXPECT_FALSE(dlg.isVisible());
    std::vector<std::string> unchanged;
    CFormulaListFile::Load(m_formulaFile, unchanged, error);
    EXPECT_EQ(unchanged, onDisk);

    // The keypad's Enter closes as well.
    dlg.show();
    QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(dlg.m_wndFormula, &keypadEnter);
    EXPECT_FALSE(dlg.isVisible());
    CFormulaListFile::Load(m_formulaFile, onDisk, error);
    EXPECT_EQ(onDisk.size(), 3u);

    // A new window reads it back.
    m_dlg.reset();
    CCalculatorDlg& again = Open();
    EXPECT_EQ(again.m_formulas, onDisk);
    EXPECT_TRUE(boxes.m_requests.empty());

    // A damaged file: said so, and the list starts empty.
    m_dlg.reset();
    {
        std::ofstream out(m_formulaFile, std::ios::binary | std::ios::trunc);
        out.write("\x09\x00\x03" "abc", 6);
    }
    CCalculatorDlg& damaged = Open();
    EXPECT_TRUE(damaged.m_formulas.empty());
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find(m_formulaFile), std::string::npos);

    // A file that cannot be written is reported.
    damaged.m_strFormulaFile = m_dir + "/no-folder/Fomula.fla";
    damaged.OnOK();
    EXPECT_EQ(boxes.m_requests.size(), 2u);
}

TEST_F(CalculatorTest, AdvancedPartStartsHidden)
{
    CCalculatorDlg& dlg = Open();
    dlg.show();
    ProcessEvents();
    EXPECT_EQ(dlg.m_bCollapsed, 1);
    EXPECT_EQ(dlg.m_btnAdvanced->text(), "高级>>");
    EXPECT_FALSE(dlg.m_wndAdvanced->isVisible());
    const int narrow = dlg.width();
    Click(1164);
    ProcessEvents();
    EXPECT_EQ(dlg.m_btnAdvanced->text(), "高级<<");
    EXPECT_TRUE(dlg.m_wndAdvanced->isVisible());
    EXPECT_GT(dlg.width(), narrow);
    Click(1164);
    ProcessEvents();
    EXPECT_EQ(dlg.width(), narrow);
}

TEST_F(CalculatorTest, FrameCommandMakesShowsAndHidesTheWindow)
{
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    auto app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(app->InitInstance({"-nologo"}));
    CMainFrame* frame = app->GetMainWnd();
    auto checked = [&] {
        CCmdUI ui(ID_VIEW_CALCULATOR);
        frame->RouteCommand(ID_VIEW_CALCULATOR, &ui);
        return ui.m_nCheck;
    };
    EXPECT_EQ(frame->m_pCalculator, nullptr);
    EXPECT_EQ(checked(), 0);
    frame->OnCommand(ID_VIEW_CALCULATOR);
    ASSERT_NE(frame->m_pCalculator, nullptr);
    CCalculatorDlg* calc = frame->m_pCalculator;
    EXPECT_TRUE(calc->isVisible());
    EXPECT_EQ(checked(), 1);
    calc->m_wndFormula->setText("7*6");
    frame->OnCommand(ID_VIEW_CALCULATOR);
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(checked(), 0);
    frame->OnCommand(ID_VIEW_CALCULATOR);
    EXPECT_EQ(frame->m_pCalculator, calc);
    EXPECT_EQ(calc->m_wndFormula->text(), "7*6");
    // 获取 reaches the command bar through the frame.
    calc->Button(1168)->click();
    ProcessEvents();
    EXPECT_EQ(frame->m_wndCommandBar->m_wndInput->text(), "42.00");
    app.reset();
    ProcessEvents();
}
