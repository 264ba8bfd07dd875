// The dimension type dialog: each radio button gives its kind; the font button writes the label's
// font record at once and takes the colour, which only the dialog's OK gives back; Escape is its
// Cancel; the program installs it as the question every new dimension asks.
#include "dialogs/DimensionTypeDlg.h"

#include "CommonDialogs.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "lines/DrawLine.h"
#include "process/Profile.h"

#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace shelltest;

namespace dimensiontypetest {

LOGFONT LabelFont()
{
    LOGFONT lf;
    lf.lfHeight = -14;
    return lf;
}

LOGFONT ChosenFont()
{
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = 134;
    SetFaceName(lf, Utf8ToGb("黑体"));
    return lf;
}

class DimensionTypeDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        m_oldTypeDialog = CDrawDimension::SetTypeDialog({});
        // The font dialog chooses 黑体 bold of 20 pixels in green.
        SetFontColorDialogHandler([this](const LOGFONT& lf, COLORREF colour) {
            m_offeredFont = lf;
            m_offeredColour = colour;
            return std::optional<FontColorChoice>(FontColorChoice{ChosenFont(), RGB(0, 128, 0)});
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        SetFontColorDialogHandler({});
        m_app.reset();
        ProcessEvents();
        CDrawDimension::SetTypeDialog(std::move(m_oldTypeDialog));
        ResetProgramState();
    }

    // The user: checks the radio button of kind (when 0 to 3), presses 属性 when asked, answers.
    static CDialog::ModalHandler User(int kind, bool pressFont, int answer)
    {
        return [=](CDialog& d) {
            auto& dlg = dynamic_cast<CDimensionTypeDlg&>(d);
            EXPECT_TRUE(dlg.m_pRadio[0]->isChecked()); // always opens on 标注高度
            if (pressFont)
                dlg.m_pFontButton->click();
            if (kind >= 0)
                dlg.m_pRadio[kind]->setChecked(true);
            return answer;
        };
    }

    std::unique_ptr<CPatternApp> m_app;
    CDrawDimension::TypeDialogFn m_oldTypeDialog;
    LOGFONT m_offeredFont;
    COLORREF m_offeredColour = 0;
};

} // namespace dimensiontypetest

using namespace dimensiontypetest;

TEST_F(DimensionTypeDlgTest, EachRadioButtonGivesItsKind)
{
    const char* const texts[] = {"标注高度", "标注宽度", "标注两点间直线距离", "标注两点间曲线长度"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& dlg = dynamic_cast<CDimensionTypeDlg&>(d);
            EXPECT_EQ(dlg.m_pRadio[kind]->text(), QString::fromUtf8(texts[kind]));
            EXPECT_EQ(dlg.m_pRadio[kind]->objectName(), QString::number(1072 + kind));
            return User(kind, false, IDOK)(d);
        });
        CDrawDimension::TypeChoice choice;
        choice.font = LabelFont();
        choice.colour = RGB(255, 0, 0);
        EXPECT_TRUE(CDimensionTypeDlg::AskDimensionType(choice));
        EXPECT_EQ(choice.kind, kind);
        // OK without the font button: font and colour as they were.
        EXPECT_EQ(choice.font, LabelFont());
        EXPECT_EQ(choice.colour, RGB(255, 0, 0));
    }
}

TEST_F(DimensionTypeDlgTest, OkGivesTheKindTheFontAndTheColour)
{
    CDialog::SetModalHandler(User(3, true, IDOK));
    CDrawDimension::TypeChoice choice;
    choice.font = LabelFont();
    choice.colour = RGB(255, 0, 0);
    EXPECT_TRUE(CDimensionTypeDlg::AskDimensionType(choice));
    EXPECT_EQ(m_offeredFont, LabelFont());
    EXPECT_EQ(m_offeredColour, RGB(255, 0, 0));
    EXPECT_EQ(choice.kind, 3);
    EXPECT_EQ(choice.font, ChosenFont());
    EXPECT_EQ(choice.colour, RGB(0, 128, 0));
}

TEST_F(DimensionTypeDlgTest, EscapeKeepsTheNewFontButNotTheColour)
{
    CDialog::SetModalHandler(User(2, true, IDCANCEL));
    CDrawDimension::TypeChoice choice;
    choice.font = LabelFont();
    choice.colour = RGB(255, 0, 0);
    EXPECT_FALSE(CDimensionTypeDlg::AskDimensionType(choice));
    EXPECT_EQ(choice.kind, 0);
    EXPECT_EQ(choice.font, ChosenFont()); // written at once by the font button
    EXPECT_EQ(choice.colour, RGB(255, 0, 0));

    // The dialog has no Cancel button: Escape closes it as Cancel.
    LOGFONT font = LabelFont();
    CDimensionTypeDlg dlg(0, &font, 0, nullptr);
    QStringList buttons;
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("属性"), QStringLiteral("确定")}));
    dlg.LoadValues();
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(DimensionTypeDlgTest, CancelledFontDialogChangesNothing)
{
    SetFontColorDialogHandler([](const LOGFONT&, COLORREF) { return std::optional<FontColorChoice>(); });
    LOGFONT font = LabelFont();
    CDimensionTypeDlg dlg(0, &font, RGB(255, 0, 0), nullptr);
    dlg.OnFont();
    EXPECT_EQ(font, LabelFont());
    EXPECT_EQ(dlg.m_crColor, RGB(255, 0, 0));
}

TEST_F(DimensionTypeDlgTest, TheProgramAsksEveryNewDimension)
{
    WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    m_app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(m_app->InitInstance({"-nologo"}));
    CDrawLine element(0, 0, 100, 0);

    CDialog::SetModalHandler(User(1, true, IDOK));
    CDrawDimension width(&element, 0.0f, 100.0f, 10.0f);
    EXPECT_EQ(width.m_nKind, DIM_WIDTH);
    const int32_t offeredHeight = m_offeredFont.lfHeight; // a copy: the record is packed
    EXPECT_EQ(offeredHeight, -14);                        // the label's font
    EXPECT_EQ(width.m_label.m_lfFont, ChosenFont());
    EXPECT_EQ(width.m_label.m_crTextColor, RGB(0, 128, 0));
    EXPECT_EQ(width.m_crColor, RGB(0, 128, 0));

    // Escape after choosing a font: a height in the new font and the old colour.
    CDialog::SetModalHandler(User(1, true, IDCANCEL));
    CDrawDimension escaped(&element, 0.0f, 100.0f, 10.0f);
    EXPECT_EQ(escaped.m_nKind, DIM_HEIGHT);
    EXPECT_EQ(escaped.m_label.m_lfFont, ChosenFont());
    EXPECT_EQ(escaped.m_label.m_crTextColor, CDrawText().m_crTextColor);
}
