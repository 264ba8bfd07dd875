// Dialog 351 填充设置 and its hatch swatch: clicks on the swatch stepping the pattern round to
// horizontal (and clicks beside it doing nothing), an OK without changes, the colour dialog's OK
// and Cancel, the text limits cutting GB2312 text on character boundaries, and the swatch's
// painting.
#include "dialogs/FillSettingDlg.h"
#include "CommonDialogs.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "PainterDC.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fillsettingdlgtest {

// Runs the dialog with the play as the user's part, answering IDOK (the answer is asked again
// when the dialog refuses it, up to the play's count of refusals).
int RunDialog(CFillSettingDlg& dlg, const std::function<int(CFillSettingDlg&, int call)>& play)
{
    int call = 0;
    auto old = CDialog::SetModalHandler([&](CDialog& d) { return play(static_cast<CFillSettingDlg&>(d), call++); });
    const int result = dlg.DoModal();
    CDialog::SetModalHandler(old);
    return result;
}

class FillSettingDlgTest : public ::testing::Test {
protected:
    void SetUp() override { shelltest::EnsureQtApp(); }
};

TEST_F(FillSettingDlgTest, SixClicksOnTheSwatchComeBackToHorizontal)
{
    CFillSettingDlg dlg(nullptr);
    dlg.resize(500, 300);
    dlg.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        QTest::mouseClick(dlg.m_pSwatch, Qt::LeftButton, {}, QPoint(10, 10));
        seen.push_back(dlg.m_pSwatch->GetPattern());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    // A click of the dialog beside the swatch, and the right button on it, step nothing.
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(dlg.m_pSwatch, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(dlg.m_pSwatch->GetPattern(), 0);
    dlg.OnLButtonDown(dlg.m_pSwatch->mapTo(&dlg, QPoint(0, 0)));
    EXPECT_EQ(dlg.m_pSwatch->GetPattern(), 1) << "the swatch's corner lies inside it";
    dlg.hide();
}

TEST_F(FillSettingDlgTest, AnOkWithoutChangesGivesHorizontalGreyAndEmptyTexts)
{
    CFillSettingDlg dlg(nullptr);
    EXPECT_EQ(dlg.GetTemplateId(), 351u);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("填充设置"));
    ASSERT_EQ(RunDialog(dlg, [](CFillSettingDlg&, int) { return IDOK; }), IDOK);
    EXPECT_EQ(dlg.m_nHatchPattern, 0);
    EXPECT_EQ(dlg.m_crFillColor, 0x6F6F6Fu);
    EXPECT_EQ(dlg.m_pSwatch->GetColor(), 0x6F6F6Fu);
    EXPECT_EQ(dlg.m_nLinked, 0);
    EXPECT_EQ(dlg.m_strCategory, "");
    EXPECT_EQ(dlg.m_strName, "");
    EXPECT_EQ(dlg.m_strDescription, "");
    EXPECT_EQ(dlg.m_pCategory->count(), 0);
    EXPECT_TRUE(dlg.m_pCategory->isEditable());
}

TEST_F(FillSettingDlgTest, PresetValuesShowAndComeBackOnOk)
{
    CFillSettingDlg dlg(nullptr);
    dlg.m_strCategory = Utf8ToGb("袋");
    dlg.m_strName = Utf8ToGb("前袋");
    dlg.m_strDescription = "abc";
    dlg.m_nLinked = 1;
    dlg.m_crFillColor = 0x00FF00;
    dlg.m_pSwatch->SetColor(0x00FF00);
    dlg.m_pSwatch->SetPattern(3);
    ASSERT_EQ(RunDialog(dlg,
                        [](CFillSettingDlg& d, int) {
                            EXPECT_EQ(d.m_pCategory->currentText(), QStringLiteral("袋"));
                            EXPECT_EQ(d.m_pName->text(), QStringLiteral("前袋"));
                            EXPECT_EQ(d.m_pDescription->toPlainText(), QStringLiteral("abc"));
                            EXPECT_TRUE(d.m_pLinked->isChecked());
                            d.m_pSwatch->StepPattern();
                            return IDOK;
                        }),
              IDOK);
    EXPECT_EQ(dlg.m_nHatchPattern, 4);
    EXPECT_EQ(dlg.m_crFillColor, 0x00FF00u);
    EXPECT_EQ(dlg.m_strName, Utf8ToGb("前袋"));
    EXPECT_EQ(dlg.m_nLinked, 1);
}

TEST_F(FillSettingDlgTest, TheColourDialogSetsTheColourOnOkOnly)
{
    CFillSettingDlg dlg(nullptr);
    COLORREF offered = 0;
    std::optional<COLORREF> answer = 0x123456;
    auto old = SetColorDialogHandler([&](COLORREF initial) {
        offered = initial;
        return answer;
    });
    dlg.m_pColorButton->click();
    EXPECT_EQ(offered, 0x6F6F6Fu) << "the dialog starts with the swatch's colour";
    EXPECT_EQ(dlg.m_crFillColor, 0x123456u);
    EXPECT_EQ(dlg.m_pSwatch->GetColor(), 0x123456u);
    answer.reset();
    dlg.m_pColorButton->click();
    EXPECT_EQ(offered, 0x123456u);
    EXPECT_EQ(dlg.m_crFillColor, 0x123456u) << "a cancelled colour dialog keeps the colour";
    EXPECT_EQ(dlg.m_pSwatch->GetColor(), 0x123456u);
    SetColorDialogHandler(old);
    EXPECT_EQ(dlg.m_pColorButton->text(), QStringLiteral("设置填充颜色"));
}

// The limits count GB2312 bytes, a Chinese character two, and never keep half a character.
TEST_F(FillSettingDlgTest, TypedTextIsCutOnCharacterBoundaries)
{
    struct Case {
        const char* before;
        const char* after;
        size_t limit;
        const char* kept;
    };
    const Case cases[] = {
        {"", "一二三四五六七八九十", 20, "一二三四五六七八九十"}, // exactly 20 bytes
        {"一二三四五六七八九十", "一二三四五六七八九十a", 20, "一二三四五六七八九十"},
        {"abc", "abc一二三四五六七八九十", 20, "abc一二三四五六七八"}, // 3 + 16: the ninth would split
        {"ab", "a一二三四五六七八九十b", 20, "a一二三四五六七八九b"},  // typed in the middle
        {"abcdefghijklmnopqrs", "abcdefghijklmnopqrs中", 20, "abcdefghijklmnopqrs"},
        {"abcdefghijklmnopqrs", "abcdefghijklmnopqrst", 20, "abcdefghijklmnopqrst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        EXPECT_EQ(CFillSettingDlg::LimitTypedText(QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.limit),
                  QString::fromUtf8(c.kept));
    }

    CFillSettingDlg dlg(nullptr);
    dlg.m_pName->setFocus();
    dlg.m_pName->insert(QStringLiteral("abc"));
    dlg.m_pName->insert(QStringLiteral("一二三四五六七八九十"));
    EXPECT_EQ(dlg.m_pName->text(), QStringLiteral("abc一二三四五六七八"));
    std::string sixty;
    for (int i = 0; i < 30; ++i)
        sixty += "长";
    dlg.m_pDescription->setPlainText(QString::fromStdString(sixty + "x"));
    EXPECT_EQ(dlg.m_pDescription->toPlainText(), QString::fromStdString(sixty));
    EXPECT_EQ(Utf8ToGb(dlg.m_pDescription->toPlainText().toStdString()).size(), 60u);
}

TEST_F(FillSettingDlgTest, ALongCategoryIsRefusedAndTheDialogStaysOpen)
{
    CFillSettingDlg dlg(nullptr);
    CMessageBoxCapture boxes;
    const int result = RunDialog(dlg, [](CFillSettingDlg& d, int call) {
        // 21 bytes first; after the refusal ten characters, 20 bytes.
        d.m_pCategory->setEditText(call == 0 ? QStringLiteral("abcdefghijklmnopqrstu")
                                             : QStringLiteral("一二三四五六七八九十"));
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetRefusedOkCount(), 1);
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(dlg.m_strCategory, Utf8ToGb("一二三四五六七八九十"));
}

TEST_F(FillSettingDlgTest, TheSwatchPaintsItsHatchOverWhite)
{
    CHatchSwatch swatch(nullptr);
    EXPECT_EQ(swatch.GetPattern(), 0);
    EXPECT_EQ(swatch.GetColor(), 0u);
    swatch.SetColor(RGB(255, 0, 0));
    swatch.SetPattern(7);
    EXPECT_EQ(swatch.GetPattern(), 0) << "no such pattern: horizontal";
    for (int pattern : {HS_HORIZONTAL, HS_VERTICAL}) {
        swatch.SetPattern(pattern);
        CImageDC dc(40, 40);
        swatch.Paint(&dc, CRect(0, 0, 40, 40));
        // Every row (horizontal) or column (vertical) is all hatch or all white.
        int hatchLines = 0, whiteLines = 0;
        for (int i = 0; i < 40; ++i) {
            int red = 0;
            for (int j = 0; j < 40; ++j) {
                const COLORREF c = pattern == HS_HORIZONTAL ? dc.GetPixel(j, i) : dc.GetPixel(i, j);
                EXPECT_TRUE(c == RGB(255, 0, 0) || c == RGB(255, 255, 255));
                red += c == RGB(255, 0, 0);
            }
            hatchLines += red == 40;
            whiteLines += red == 0;
        }
        EXPECT_EQ(hatchLines + whiteLines, 40) << pattern;
        EXPECT_GT(hatchLines, 0);
        EXPECT_GT(whiteLines, hatchLines);
    }
}

} // namespace fillsettingdlgtest
