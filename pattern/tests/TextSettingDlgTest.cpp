// The text settings dialog: size names and part values from the pattern's size table inserted at
// the caret in the display unit (the document's unit first), a damaged size table refused with a
// message, the font button writing the caller's font at once, OK giving the font and colour to
// the active view, and the checks of the text and the angle.
#include "dialogs/TextSettingDlg.h"

#include "CommonDialogs.h"
#include "File.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace shelltest;

namespace textsettingtest {

namespace fs = std::filesystem;

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class TextSettingDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        m_unit = g_nCurrentUnit;
        dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "text-setting-dlg" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        SetFontColorDialogHandler({});
        m_app.reset();
        ProcessEvents();
        g_nCurrentUnit = m_unit;
        fs::remove_all(dir);
        ResetProgramState();
    }

    // The table S, M (base), L: 胸围 and 腰围, M's values net, the others' steps; written by the
    // size table's own writer and named in the settings.
    std::string WriteTable(std::vector<std::string> headings = {"P3(胸围)", "P4(腰围)"})
    {
        CSizeTableFile f;
        for (std::string& h : headings)
            f.m_headings.push_back(Utf8ToGb(h));
        f.m_strBaseName = "M";
        const size_t m = headings.size();
        // The first column's values are 920 mm for M and steps of 40 mm; the others' 700 and 20.
        auto values = [m](float first, float second) {
            std::vector<float> v(m, second);
            v[0] = first;
            return v;
        };
        f.m_sizes = {{"S", 0x000000FF, values(-40, -20)},
                     {"M", 0x00FFFFFF, values(920, 700)},
                     {"L", 0x00FF0000, values(40, 20)}};
        const std::string path = (dir / "coat.psn").string();
        std::string error;
        EXPECT_TRUE(f.Save(path, error)) << error;
        WriteProfileString("Settings", "Size File Name", path);
        return path;
    }

    CMainFrame* StartWithDocument()
    {
        WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
        m_app = std::make_unique<CPatternApp>();
        EXPECT_TRUE(m_app->InitInstance({"-nologo"}));
        m_app->OnFileNew();
        return m_app->GetMainWnd();
    }

    static QString Text(const CTextSettingDlg& dlg) { return dlg.m_pText->toPlainText(); }

    fs::path dir;
    std::unique_ptr<CPatternApp> m_app;
    int m_unit = 0;
};

} // namespace textsettingtest

using namespace textsettingtest;

TEST_F(TextSettingDlgTest, InsertsSizeNamesAndPartValuesAtTheCaret)
{
    WriteTable();
    WriteProfileInt("Settings", "Scale Int Item", 1); // centimetres
    LOGFONT font;
    CTextSettingDlg dlg(&font, nullptr);
    CMessageBoxCapture boxes;
    CDialog::SetModalHandler([&](CDialog&) {
        // The lists hold the table; the base size and the last part are shown.
        EXPECT_EQ(dlg.m_pSizeCombo->count(), 3);
        EXPECT_EQ(dlg.m_pSizeCombo->currentText(), U("M"));
        EXPECT_EQ(dlg.m_pPartCombo->count(), 2);
        EXPECT_EQ(dlg.m_pPartCombo->itemText(0), U("胸围"));
        EXPECT_EQ(dlg.m_pPartCombo->currentText(), U("腰围"));

        dlg.m_pPartCombo->setCurrentIndex(0);
        dlg.m_pAddNet->click();
        EXPECT_EQ(Text(dlg), U(" 胸围92.00 "));
        // Grading inserts the same: the value the table holds for the size.
        dlg.m_pSizeCombo->setCurrentText(U("L"));
        dlg.m_pAddGrading->click();
        dlg.m_pAddSize->click();
        EXPECT_EQ(Text(dlg), U(" 胸围92.00  胸围4.00  L"));
        // At the caret, replacing a selection: "胸围92.00" becomes "尺寸".
        QTextCursor cursor = dlg.m_pText->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(8, QTextCursor::KeepAnchor);
        dlg.m_pText->setTextCursor(cursor);
        dlg.m_pText->insertPlainText(U("尺寸"));
        dlg.m_pText->moveCursor(QTextCursor::End);
        dlg.m_pText->insertPlainText(U("\n二行"));
        dlg.m_pAngle->setValue(-45);
        return IDOK;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_EQ(GbToUtf8(dlg.m_strText), " 尺寸  胸围4.00  L\r\n二行");
    EXPECT_EQ(dlg.m_nAngle, -45);
    EXPECT_EQ(dlg.m_strSizeName, "L");
    EXPECT_EQ(GbToUtf8(dlg.m_strPartName), "胸围");
    ASSERT_EQ(dlg.m_sizes.size(), 3u);
    EXPECT_FLOAT_EQ(dlg.m_sizes[1].m_parts[1].m_fValue, 70.0f);
}

TEST_F(TextSettingDlgTest, DamagedSizeTableIsRefusedWithAMessage)
{
    const std::string path = WriteTable();
    const std::vector<uint8_t> good = ReadBytes(path);
    // A part heading whose length runs past the end; a text longer than a reader's field; a
    // record cut short; a size count far beyond the bytes.
    std::vector<uint8_t> longHeading = good;
    longHeading[8] = 0xFF;
    longHeading[9] = 0xFF;
    std::vector<uint8_t> longText = {1, 0, 0, 0, 1, 0, 0, 0, 44, 1, 0, 0};
    longText.resize(longText.size() + 300, 'x');
    std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    std::vector<uint8_t> manySizes = good;
    manySizes[3] = 0x7F;
    for (const auto& bytes : {longHeading, longText, cut, manySizes}) {
        WriteBytes(path, bytes);
        CMessageBoxCapture boxes;
        LOGFONT font;
        CTextSettingDlg dlg(&font, nullptr);
        dlg.LoadValues();
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text.rfind("无法读取号型尺寸表", 0), 0u) << boxes.m_requests[0].text;
        EXPECT_TRUE(dlg.m_sizes.empty());
        EXPECT_EQ(dlg.m_pSizeCombo->count(), 0);
        EXPECT_EQ(dlg.m_pPartCombo->count(), 0);
        EXPECT_EQ(dlg.m_strSizeName, "");
        EXPECT_EQ(dlg.m_strPartName, "");
        // The part buttons then act as without a table.
        dlg.m_pAddNet->click();
        EXPECT_EQ(boxes.m_requests.size(), 2u);
        EXPECT_EQ(Text(dlg), U(" 0.00 "));
    }
}

TEST_F(TextSettingDlgTest, WithoutASizeTableThePartButtonsAskForOne)
{
    // No value in the settings, a missing file and an empty file: no table and no message at
    // opening.
    const std::string empty = (dir / "empty.psn").string();
    std::ofstream(empty).close();
    for (const std::string& path : {std::string(), (dir / "missing.psn").string(), empty}) {
        WriteProfileString("Settings", "Size File Name", path);
        CMessageBoxCapture boxes;
        LOGFONT font;
        CTextSettingDlg dlg(&font, nullptr);
        dlg.LoadValues();
        EXPECT_TRUE(boxes.m_requests.empty());
        dlg.m_pAddGrading->click();
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, "请设置号型尺寸！");
        dlg.m_pAddSize->click();
        EXPECT_EQ(Text(dlg), U(" 0.00  "));
    }
}

TEST_F(TextSettingDlgTest, PartNamesComeFromBetweenTheParentheses)
{
    // A heading without ")" is cut at the end; one without parentheses gives an empty name but
    // keeps its column.
    WriteTable({"P3(胸围", "P1"});
    WriteProfileInt("Settings", "Scale Int Item", 0); // millimetres
    LOGFONT font;
    CTextSettingDlg dlg(&font, nullptr);
    dlg.LoadValues();
    ASSERT_EQ(dlg.m_pPartCombo->count(), 2);
    EXPECT_EQ(dlg.m_pPartCombo->itemText(0), U("胸围"));
    EXPECT_EQ(dlg.m_pPartCombo->itemText(1), U(""));
    EXPECT_EQ(dlg.m_pPartCombo->currentIndex(), 1);
    // The part string, the last part's name, is empty: the button asks for a size table, as
    // it does without one, and inserts all the same.
    CMessageBoxCapture boxes;
    dlg.m_pAddNet->click();
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(Text(dlg), U(" 700.00 "));
    dlg.m_pPartCombo->setCurrentIndex(0);
    dlg.m_pAddNet->click();
    EXPECT_EQ(Text(dlg), U(" 700.00  胸围920.00 "));
}

TEST_F(TextSettingDlgTest, TheDocumentsUnitWinsOverTheSettings)
{
    CMainFrame* frame = StartWithDocument();
    ASSERT_NE(frame->GetActiveDocument(), nullptr);
    frame->GetActiveDocument()->m_nUnit = 2; // inches
    WriteProfileInt("Settings", "Scale Int Item", 0);
    WriteTable();
    EXPECT_EQ(CTextSettingDlg::DisplayUnit(), 2);
    LOGFONT font;
    CTextSettingDlg dlg(&font, nullptr);
    dlg.LoadValues();
    dlg.m_pPartCombo->setCurrentIndex(0);
    dlg.m_pAddNet->click();
    EXPECT_EQ(Text(dlg), U(" 胸围36.22 ")); // 920 / 25.4

    // The factors of the four units.
    EXPECT_DOUBLE_EQ(CTextSettingDlg::UnitFactor(0), 1.0);
    EXPECT_DOUBLE_EQ(CTextSettingDlg::UnitFactor(1), 0.1);
    EXPECT_DOUBLE_EQ(CTextSettingDlg::UnitFactor(2), 0.03937007874015748);
    EXPECT_DOUBLE_EQ(CTextSettingDlg::UnitFactor(3), 0.03000030000300003);
    EXPECT_DOUBLE_EQ(CTextSettingDlg::UnitFactor(7), 1.0);
}

TEST_F(TextSettingDlgTest, FontIsWrittenAtOnceAndOkGivesTheColourToTheView)
{
    CMainFrame* frame = StartWithDocument();
    CDesignView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    // The view's text settings at the start: 宋体 of GB2312 text, 14 pixels, white. (The record
    // is packed: its fields are read from a copy.)
    const LOGFONT initial = view->TextFont;
    const int32_t height = initial.lfHeight, weight = initial.lfWeight;
    EXPECT_EQ(height, -14);
    EXPECT_EQ(weight, FW_NORMAL);
    EXPECT_EQ(initial.lfCharSet, 134);
    EXPECT_EQ(GbToUtf8(GetFaceName(initial)), "宋体");
    EXPECT_EQ(view->TextColor, 0xFFFFFFu);

    LOGFONT chosen = initial;
    chosen.lfHeight = -30;
    chosen.lfItalic = 1;
    LOGFONT offered;
    COLORREF offeredColour = 0;
    SetFontColorDialogHandler([&](const LOGFONT& lf, COLORREF colour) {
        offered = lf;
        offeredColour = colour;
        return std::optional<FontColorChoice>(FontColorChoice{chosen, RGB(0, 0, 255)});
    });
    view->TextColor = RGB(1, 2, 3);
    // Font chosen, then Cancel: the font stays, the colour does not.
    {
        CTextSettingDlg dlg(&view->TextFont, nullptr);
        EXPECT_EQ(dlg.m_crColor, RGB(1, 2, 3));
        CDialog::SetModalHandler([&](CDialog&) {
            dlg.m_pFontButton->click();
            return IDCANCEL;
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(offered, initial);
    EXPECT_EQ(offeredColour, RGB(1, 2, 3));
    EXPECT_EQ(view->TextFont, chosen);
    EXPECT_EQ(view->TextColor, RGB(1, 2, 3));

    // OK gives the colour to the view.
    view->TextFont = initial;
    {
        CTextSettingDlg dlg(&view->TextFont, nullptr);
        CDialog::SetModalHandler([&](CDialog&) {
            dlg.m_pFontButton->click();
            dlg.m_pText->setPlainText(U("前片"));
            return IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(view->TextFont, chosen);
    EXPECT_EQ(view->TextColor, RGB(0, 0, 255));
}

TEST_F(TextSettingDlgTest, ALongTextIsRefusedAndTheAngleStaysInItsRange)
{
    LOGFONT font;
    CTextSettingDlg dlg(&font, nullptr);
    CMessageBoxCapture boxes;
    int asked = 0;
    CDialog::SetModalHandler([&](CDialog&) {
        ++asked;
        // 1001 characters, then 1000 (two of them the line break).
        dlg.m_pText->setPlainText(asked == 1 ? QString(1001, QChar(0x5B57))
                                             : QString(499, 'a') + "\n" + QString(499, 'b'));
        dlg.m_pAngle->setValue(asked == 1 ? 400 : -400);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "请输入不超过 1000 个字符。");
    EXPECT_EQ(dlg.m_strText.size(), 1000u);
    EXPECT_EQ(dlg.m_nAngle, -359);
}
