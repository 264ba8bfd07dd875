// The notch attribute dialog 237: what it opens with (the stored default notch, with missing or
// unusable stored lengths counting as 3.0; an existing group in its own position mode; the
// measured length without darts), the checks of OK in their order, the refused typed type text,
// the running total, and the template's dialog units mapped to pixels.
#include "dialogs/NotchAttrDlg.h"

#include "Dialog.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/NotchSettingDlg.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "process/Profile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace notchattrdlgtest {

const std::string kKey = ProfileKey(CNotchSettingDlg::kSection);

// What the dialog showed when it opened.
struct Shown {
    QString style;
    QString depth, width;
    std::vector<QString> positions;
    bool ratio = false;
    QString totalLength, remaining;
};

// What the user types before pressing OK.
struct Typed {
    std::vector<QString> positions; // five
    QString depth = "3", width = "3";
    bool ratio = false;
    QString style = "T型刀口";
};

class NotchAttrDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        CSettingsStore::Instance().DeleteKey(kKey);
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CSettingsStore::Instance().DeleteKey(kKey);
    }

    // Runs the dialog: what it shows is kept, then typed is entered and OK pressed once; a
    // refused OK is answered with Cancel. The messages shown go to m_messages.
    int Run(CNotchAttrDlg& dlg, const Typed* typed)
    {
        m_messages.clear();
        CMessageBoxCapture capture;
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& n = dynamic_cast<CNotchAttrDlg&>(d);
            if (n.GetRefusedOkCount() > 0 || !typed)
                return IDCANCEL;
            m_shown = {n.m_pStyleBox->currentText(), n.m_pDepthEdit->text(),       n.m_pWidthEdit->text(),    {},
                       n.m_pRatioMode->isChecked(),  n.m_pTotalLengthText->text(), n.m_pRemainingText->text()};
            for (QLineEdit* e : n.m_pPositionEdit)
                m_shown.positions.push_back(e->text());
            for (int i = 0; i < 5; ++i)
                n.m_pPositionEdit[i]->setText(typed->positions[static_cast<size_t>(i)]);
            n.m_pDepthEdit->setText(typed->depth);
            n.m_pWidthEdit->setText(typed->width);
            (typed->ratio ? n.m_pRatioMode : n.m_pFixedMode)->setChecked(true);
            n.m_pStyleBox->setEditText(typed->style);
            return IDOK;
        });
        const int result = dlg.DoModal();
        CDialog::SetModalHandler({});
        for (const MessageBoxRequest& r : capture.m_requests)
            m_messages.push_back(r.text);
        return result;
    }
    // Opens the dialog and keeps what it showed (Cancel).
    Shown Open(CNotchAttrDlg& dlg)
    {
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& n = dynamic_cast<CNotchAttrDlg&>(d);
            m_shown = {n.m_pStyleBox->currentText(), n.m_pDepthEdit->text(),       n.m_pWidthEdit->text(),    {},
                       n.m_pRatioMode->isChecked(),  n.m_pTotalLengthText->text(), n.m_pRemainingText->text()};
            for (QLineEdit* e : n.m_pPositionEdit)
                m_shown.positions.push_back(e->text());
            return IDCANCEL;
        });
        dlg.DoModal();
        CDialog::SetModalHandler({});
        return m_shown;
    }

    Shown m_shown;
    std::vector<std::string> m_messages;
};

TEST_F(NotchAttrDlgTest, OkChecksInTheirOrder)
{
    const char* kAllZero = "刀口位置不能全为0，请确定后重新输入";
    const char* kNoSize = "刀口的深度和宽度不能全为0，请确定后重新输入";
    const char* kRatio = "刀口的位置输入溢出，请确定后重新输入(0到1之间的小数)";
    const char* kFixed = "刀口位置输入溢出,请确定后重新输入";
    struct Case {
        int unit;
        bool ratio;
        std::vector<QString> positions;
        QString depth, width;
        const char* message; // null: accepted
    };
    const std::vector<Case> cases = {
        {0, false, {"0", "0", "0", "0", "0"}, "3", "3", kAllZero},
        {0, true, {"0", "0", "0", "0", "0"}, "3", "3", kAllZero},
        {0, false, {"10", "0", "0", "0", "0"}, "0", "0", kNoSize},
        {0, false, {"10", "0", "0", "0", "0"}, "0", "2", nullptr},
        {0, true, {"0.25", "0.5", "1.0", "0", "0"}, "3", "3", nullptr},
        {0, true, {"0.25", "0.5", "1.2", "0", "0"}, "3", "3", kRatio},
        {0, true, {"1.2", "0", "0", "0", "0"}, "3", "3", kRatio},
        {0, true, {"0.2", "0", "0", "0", "-0.1"}, "3", "3", kRatio},
        {1, false, {"4", "3", "3", "0", "0"}, "0.3", "0.3", kFixed},
        {1, false, {"4", "3", "2.9", "0", "0"}, "0.3", "0.3", nullptr},
        // Fractions above 1 pass in fixed mode when their sum stays inside the element.
        {0, false, {"1.2", "0", "0", "0", "0"}, "3", "3", nullptr},
        {0, false, {"60", "40", "0", "0", "0"}, "3", "3", kFixed},
    };
    CDrawLine element(0, 0, 100, 0);
    for (const Case& c : cases) {
        CNotchAttrDlg dlg(nullptr, &element, c.unit, nullptr);
        Typed typed{c.positions, c.depth, c.width, c.ratio};
        const int result = Run(dlg, &typed);
        SCOPED_TRACE(c.positions[0].toStdString() + " " + c.positions[2].toStdString());
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(m_messages, std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(m_messages.empty());
            EXPECT_EQ(dlg.m_nPositionMode, c.ratio ? 1 : 0);
            EXPECT_EQ(dlg.m_afPosition[0], c.positions[0].toFloat());
            EXPECT_EQ(dlg.m_afPosition[2], c.positions[2].toFloat());
            EXPECT_EQ(dlg.m_fWidth, c.width.toFloat());
            EXPECT_EQ(dlg.m_nStyle, 2);
        }
    }
}

TEST_F(NotchAttrDlgTest, TypedTypeTextThatNamesNoShapeIsRefused)
{
    CDrawLine element(0, 0, 100, 0);
    CNotchAttrDlg dlg(nullptr, &element, 0, nullptr);
    Typed typed{{"10", "0", "0", "0", "0"}};
    typed.style = "X型刀口";
    EXPECT_EQ(Run(dlg, &typed), IDCANCEL);
    EXPECT_EQ(m_messages, std::vector<std::string>{"请从列表中选择刀口类型"});
    typed.style = "V型刀口";
    EXPECT_EQ(Run(dlg, &typed), IDOK);
    EXPECT_EQ(dlg.m_nStyle, 1);
}

TEST_F(NotchAttrDlgTest, DefaultsInEveryUnitAndUnusableStoredLengths)
{
    CDrawLine element(0, 0, 100, 0);
    struct Case {
        int unit;
        const char* shown;
    };
    for (const Case& c : {Case{0, "3"}, Case{1, "0.3"}, Case{2, "0.118"}, Case{3, "0.09"}}) {
        CNotchAttrDlg dlg(nullptr, &element, c.unit, nullptr);
        const Shown s = Open(dlg);
        EXPECT_EQ(s.style, "T型刀口") << c.unit;
        EXPECT_EQ(s.depth, c.shown) << c.unit;
        EXPECT_EQ(s.width, c.shown) << c.unit;
        EXPECT_FALSE(s.ratio);
    }
    // Stored lengths that are no positive finite number count as missing.
    CSettingsStore& store = CSettingsStore::Instance();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -2.0f, 0.0f}) {
        store.SetRawFloat(kKey, "Len", bad);
        store.SetRawFloat(kKey, "Width", bad);
        CNotchAttrDlg dlg(nullptr, &element, 0, nullptr);
        const Shown s = Open(dlg);
        EXPECT_EQ(s.depth, "3") << bad;
        EXPECT_EQ(s.width, "3") << bad;
    }
    // Good stored values, truncated to thousandths.
    store.SetRawFloat(kKey, "Len", 2.9999f);
    store.SetRawFloat(kKey, "Width", 4.5f);
    WriteProfileInt(CNotchSettingDlg::kSection, "Style", 0);
    CNotchAttrDlg dlg(nullptr, &element, 0, nullptr);
    const Shown s = Open(dlg);
    EXPECT_EQ(s.depth, "2.999");
    EXPECT_EQ(s.width, "4.5");
    EXPECT_EQ(s.style, "U型刀口");
}

TEST_F(NotchAttrDlgTest, InitialSpacingsAreShownInTheUnit)
{
    CDrawLine element(0, 0, 200, 0);
    const float spacings[10] = {20, 35, 0, 0, 0, 0, 0, 0, 0, 0};
    CNotchAttrDlg dlg(nullptr, &element, 1, spacings);
    const Shown s = Open(dlg);
    EXPECT_EQ(s.positions, (std::vector<QString>{"2", "3.5", "0", "0", "0"}));
    EXPECT_EQ(s.totalLength, "线条总长度:20.000");
    EXPECT_EQ(s.remaining, "距终点长度:20.000");

    // Whole thousandths of the unit survive the float's rounding (30.5 mm is 3.0499999 cm), so
    // that an unchanged OK stores what was there; anything finer is still cut towards zero.
    const float fine[10] = {30.5f, 12.3f, 0.04f, 0, 0, 0, 0, 0, 0, 0};
    CNotchAttrDlg again(nullptr, &element, 1, fine);
    EXPECT_EQ(Open(again).positions, (std::vector<QString>{"3.05", "1.23", "0.004", "0", "0"}));

    // Only the float's own rounding is taken up, however large the value: what lies beyond the
    // thousandths is still cut, also just below a whole number.
    CDrawLine longer(0, 0, 4000, 0);
    const float large[10] = {623.4567f, 500.0006f, 999.9996f, 1234.5f, 0, 0, 0, 0, 0, 0};
    CNotchAttrDlg inMm(nullptr, &longer, 0, large);
    EXPECT_EQ(Open(inMm).positions, (std::vector<QString>{"623.456", "500", "999.999", "1234.5", "0"}));
}

TEST_F(NotchAttrDlgTest, ExistingGroupsOpenInTheirOwnMode)
{
    CDrawLine element(0, 0, 200, 0);
    CDrawNotches fixed;
    fixed.m_nNotchType = NOTCH_V;
    fixed.m_fDepth = 4.0f;
    fixed.m_fWidth = 2.0f;
    fixed.m_afSpacing = {50, 30, -1, -1, -1, -1, -1, -1, -1, -1};
    {
        CNotchAttrDlg dlg(nullptr, &element, 1, &fixed, 1, nullptr);
        const Shown s = Open(dlg);
        EXPECT_FALSE(s.ratio);
        EXPECT_EQ(s.style, "V型刀口");
        EXPECT_EQ(s.depth, "0.4");
        EXPECT_EQ(s.positions, (std::vector<QString>{"5", "3", "0", "0", "0"}));
        EXPECT_EQ(s.remaining, "距终点长度:12.000");
    }
    // A ratio group shows its fractions cumulated, as the ratio mode reads them, and an
    // unchanged OK gives them back as they were typed, not as millimetres.
    CDrawNotches ratio;
    ratio.m_nNotchType = NOTCH_U;
    ratio.m_fDepth = 3.0f;
    ratio.m_fWidth = 3.0f;
    ratio.m_bRatio = 1;
    ratio.m_afSpacing = {0.25f, 0.25f, 0.5f, -1, -1, -1, -1, -1, -1, -1};
    CNotchAttrDlg dlg(nullptr, &element, 1, &ratio, 1, nullptr);
    const Shown s = Open(dlg);
    EXPECT_TRUE(s.ratio);
    EXPECT_EQ(s.positions, (std::vector<QString>{"0.25", "0.5", "1", "0", "0"}));
    Typed typed{s.positions, s.depth, s.width, true, "U型刀口"};
    EXPECT_EQ(Run(dlg, &typed), IDOK);
    EXPECT_EQ(dlg.m_nPositionMode, 1);
    EXPECT_FLOAT_EQ(dlg.m_afPosition[1], 0.5f);
    // The same group opened without the existing flag starts from the defaults.
    CNotchAttrDlg fresh(nullptr, &element, 1, &ratio, 0, nullptr);
    EXPECT_FALSE(Open(fresh).ratio);
}

TEST_F(NotchAttrDlgTest, TypingAPositionUpdatesTheTotalInFixedModeOnly)
{
    CDrawLine element(0, 0, 100, 0);
    CNotchAttrDlg dlg(nullptr, &element, 1, nullptr);
    CDialog::SetModalHandler([&](CDialog&) {
        dlg.m_pPositionEdit[0]->setText("2.5");
        dlg.m_pPositionEdit[1]->setText("1.25abc");
        dlg.OnPositionChanged();
        EXPECT_EQ(dlg.m_pTotalEdit->text(), "3.750");
        EXPECT_EQ(dlg.m_pRemainingText->text(), "距终点长度:6.250");
        dlg.m_nPositionMode = 1;
        dlg.m_pPositionEdit[0]->setText("7");
        dlg.OnPositionChanged();
        EXPECT_EQ(dlg.m_pTotalEdit->text(), "3.750");
        EXPECT_FLOAT_EQ(dlg.m_afPosition[0], 7.0f);
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(NotchAttrDlgTest, TemplateInDialogUnitsMapsToPixels)
{
    const CDialogUnits units(6, 12);
    EXPECT_EQ(units.Rect(10, 10, 80, 110), QRect(15, 15, 120, 165));
    EXPECT_EQ(units.Size(182, 133), QSize(273, 200));
    EXPECT_EQ(CDialogUnits(7, 13).Rect(41, 20, 43, 12), QRect(72, 33, 75, 20));

    CDrawLine element(0, 0, 100, 0);
    CNotchAttrDlg dlg(nullptr, &element, 0, nullptr);
    const CDialogUnits du(dlg.font());
    EXPECT_EQ(dlg.size(), du.Size(182, 133));
    EXPECT_EQ(dlg.m_pPositionEdit[0]->geometry(), du.Rect(41, 20, 43, 12));
    EXPECT_EQ(dlg.m_pTotalEdit->geometry(), du.Rect(41, 80, 43, 12));
    EXPECT_EQ(dlg.m_pRatioMode->geometry(), du.Rect(109, 33, 45, 8));
    EXPECT_EQ(dlg.m_pDepthEdit->geometry(), du.Rect(119, 84, 46, 12));
    EXPECT_EQ(dlg.m_pRemainingText->geometry(), du.Rect(15, 109, 70, 8));
}

} // namespace notchattrdlgtest
