// The notch settings dialog 347: what it shows from the settings, what OK stores (the type as an
// integer, the lengths as raw 4-byte floats), and that a refused OK or a Cancel stores nothing.
#include "dialogs/NotchSettingDlg.h"

#include "Dialog.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "app/Resource.h"
#include "process/Profile.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace notchsettingdlgtest {

const std::string kKey = ProfileKey(CNotchSettingDlg::kSection);

// What the dialog showed when it opened.
struct Shown {
    QString style;
    int index = -2;
    QString length, width;
};

class NotchSettingDlgTest : public ::testing::Test {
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

    // Runs the dialog; the user sees it (what it showed is kept), then act answers as the user.
    int Run(const std::function<int(CNotchSettingDlg&)>& act)
    {
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& dlg = dynamic_cast<CNotchSettingDlg&>(d);
            if (dlg.GetRefusedOkCount() == 0)
                m_shown = {dlg.m_pStyle->currentText(), dlg.m_pStyle->currentIndex(), dlg.m_pLength->text(),
                           dlg.m_pWidth->text()};
            return act(dlg);
        });
        CNotchSettingDlg dlg(nullptr);
        EXPECT_EQ(dlg.GetTemplateId(), IDD_NOTCH_SETTING);
        const int result = dlg.DoModal();
        CDialog::SetModalHandler({});
        return result;
    }
    // The raw bytes of a stored value (empty when it is missing).
    static std::vector<uint8_t> Raw(const char* name)
    {
        std::vector<uint8_t> bytes;
        CSettingsStore::Instance().GetBinary(kKey, name, bytes);
        return bytes;
    }
    static std::vector<uint8_t> FloatBytes(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                static_cast<uint8_t>(bits >> 24)};
    }

    Shown m_shown;
};

TEST_F(NotchSettingDlgTest, FirstStartShowsATNotchOfThreeByThree)
{
    EXPECT_EQ(Run([](CNotchSettingDlg&) { return IDCANCEL; }), IDCANCEL);
    EXPECT_EQ(m_shown.style, "T型刀口");
    EXPECT_EQ(m_shown.index, 2);
    EXPECT_EQ(m_shown.length, "3");
    EXPECT_EQ(m_shown.width, "3");
    // The combo offers the four types in order.
    CNotchSettingDlg dlg(nullptr);
    ASSERT_EQ(dlg.m_pStyle->count(), 4);
    EXPECT_EQ(dlg.m_pStyle->itemText(0), "U型刀口");
    EXPECT_EQ(dlg.m_pStyle->itemText(3), "蝌蚪型刀口");
    EXPECT_EQ(dlg.windowTitle(), " 系统设置-刀口设置对话框");
    // Cancel wrote nothing.
    EXPECT_FALSE(CSettingsStore::Instance().KeyExists(kKey));
}

TEST_F(NotchSettingDlgTest, OkStoresTheTypeAndTheLengthsAsRawFloats)
{
    EXPECT_EQ(Run([](CNotchSettingDlg& dlg) {
                  dlg.m_pStyle->setCurrentIndex(1);
                  dlg.m_pLength->setText("4.5");
                  dlg.m_pWidth->setText(" 2 ");
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(GetProfileInt(CNotchSettingDlg::kSection, "Style", 99), 1);
    EXPECT_EQ(Raw("Len"), FloatBytes(4.5f));
    EXPECT_EQ(Raw("Width"), FloatBytes(2.0f));
    const CNotchSettingDlg::Values v = CNotchSettingDlg::ReadValues();
    EXPECT_EQ(v.style, 1);
    EXPECT_EQ(v.length, 4.5f);
    EXPECT_EQ(v.width, 2.0f);

    // The next opening shows them.
    Run([](CNotchSettingDlg&) { return IDCANCEL; });
    EXPECT_EQ(m_shown.style, "V型刀口");
    EXPECT_EQ(m_shown.length, "4.5");
    EXPECT_EQ(m_shown.width, "2");

    // A removed width alone reads as 3 while the length keeps its value.
    CSettingsStore::Instance().DeleteValue(kKey, "Width");
    Run([](CNotchSettingDlg&) { return IDCANCEL; });
    EXPECT_EQ(m_shown.length, "4.5");
    EXPECT_EQ(m_shown.width, "3");
    // So do a damaged one and one that is no positive number.
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{1, 2}, FloatBytes(-1.0f), FloatBytes(NAN)}) {
        CSettingsStore::Instance().SetBinary(kKey, "Width", bad);
        EXPECT_EQ(CNotchSettingDlg::ReadValues().width, 3.0f);
    }
}

TEST_F(NotchSettingDlgTest, TypedTextThatNamesNoTypeStoresMinusOneAndOpensWithNoType)
{
    Run([](CNotchSettingDlg& dlg) {
        dlg.m_pStyle->setEditText("X型刀口");
        return IDOK;
    });
    EXPECT_EQ(GetProfileInt(CNotchSettingDlg::kSection, "Style", 99), -1);
    Run([](CNotchSettingDlg&) { return IDCANCEL; });
    EXPECT_EQ(m_shown.index, -1);
    EXPECT_EQ(m_shown.style, "");

    // A type typed out in full is that type.
    Run([](CNotchSettingDlg& dlg) {
        dlg.m_pStyle->setEditText("U型刀口");
        return IDOK;
    });
    EXPECT_EQ(GetProfileInt(CNotchSettingDlg::kSection, "Style", 99), 0);
    // A stored index that names no type opens with none selected.
    WriteProfileInt(CNotchSettingDlg::kSection, "Style", 7);
    Run([](CNotchSettingDlg&) { return IDCANCEL; });
    EXPECT_EQ(m_shown.index, -1);
}

TEST_F(NotchSettingDlgTest, ARefusedNumberStoresNothingSoCancelKeepsTheOldValues)
{
    Run([](CNotchSettingDlg& dlg) {
        dlg.m_pStyle->setCurrentIndex(0);
        dlg.m_pLength->setText("5");
        dlg.m_pWidth->setText("6");
        return IDOK;
    });
    const struct {
        const char* length;
        const char* width;
        const char* message;
    } refusals[] = {
        {"abc", "4", "请输入一个数字。"},
        {"4", "", "请输入一个数字。"},
        {"0", "4", "长度必须大于零。"},
        {"4", "-2", "长度必须大于零。"},
    };
    for (const auto& r : refusals) {
        CMessageBoxCapture boxes;
        int asked = 0;
        EXPECT_EQ(Run([&](CNotchSettingDlg& dlg) {
                      if (asked++ > 0)
                          return IDCANCEL;
                      dlg.m_pStyle->setCurrentIndex(3);
                      dlg.m_pLength->setText(r.length);
                      dlg.m_pWidth->setText(r.width);
                      return IDOK;
                  }),
                  IDCANCEL);
        // Refused with its message; the dialog stayed open until the user cancelled.
        EXPECT_EQ(asked, 2);
        ASSERT_EQ(boxes.m_requests.size(), 1u) << r.length << " " << r.width;
        EXPECT_EQ(boxes.m_requests[0].text, r.message);
        EXPECT_EQ(GetProfileInt(CNotchSettingDlg::kSection, "Style", 99), 0);
        EXPECT_EQ(Raw("Len"), FloatBytes(5.0f));
        EXPECT_EQ(Raw("Width"), FloatBytes(6.0f));
    }
}

TEST_F(NotchSettingDlgTest, AWriteThatFailsIsReported)
{
    // A folder where the settings file should be: every write fails.
    const std::string file = CSettingsStore::Directory() + "/Velmora.ini";
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
    CSettingsStore::Instance().Reload();
    {
        CMessageBoxCapture boxes;
        EXPECT_EQ(Run([](CNotchSettingDlg&) { return IDOK; }), IDOK);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, "写注册表出错!");
    }
    std::filesystem::remove_all(file);
    CSettingsStore::Instance().Reload();
}

} // namespace notchsettingdlgtest
