// The grading program's piece settings dialog: the size and the symmetric flag are shown only,
// and "套内片数" shows the sum of the counts as they change but keeps what is typed into it.
#include "GridTestSupport.h"

#include "Deliverable.h"
#include "MessageBox.h"
#include "PieceSettingDlg.h"
#include "TextCodec.h"
#include "cutpieces/CutPieceInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>

namespace {

class GradingPieceSettingDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gridtest::EnsureApp();
        m_info.SetInt(CutPieceInfo::kPieceCount, 2);
        m_info.SetInt(CutPieceInfo::kFlippedCount, 0);
        m_info.SetText(CutPieceInfo::kName, Utf8ToGb("前片"));
        m_info.SetText(CutPieceInfo::kSizeName, "M");
        m_info.SetText(CutPieceInfo::kMaterial, Utf8ToGb("面料1"));
    }
    void TearDown() override { CDialog::SetModalHandler({}); }
    int Run(const std::function<int(CPieceSettingDlg&)>& user)
    {
        CDialog::SetModalHandler([&](CDialog& d) { return user(static_cast<CPieceSettingDlg&>(d)); });
        CPieceSettingDlg dialog(&m_info, nullptr);
        const int result = dialog.DoModal();
        CDialog::SetModalHandler({});
        return result;
    }

    gridtest::DeliverableScope m_grading{Deliverable::Gradora};
    CutPieceInfo m_info;
};

TEST_F(GradingPieceSettingDlgTest, CountsShowTheirSumAndATypedCountIsKept)
{
    struct Case {
        const char* what;
        int pieces, flipped;
        const char* typed; // null: 套内片数 left as the counts set it
        const char* shown; // 套内片数 after the counts were set
        int stored, storedFlipped;
    } cases[] = {
        {"3 + 1 give 4", 3, 1, nullptr, "4", 4, 1},
        {"a typed count differs from the sum", 3, 1, "7", "4", 7, 1},
        {"0 + 0 give 0", 0, 0, nullptr, "0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_info.SetInt(CutPieceInfo::kPieceCount, 2);
        m_info.SetInt(CutPieceInfo::kFlippedCount, 0);
        QString shown, opened;
        bool sizeEnabled = true, symmetricEnabled = true;
        const int result = Run([&](CPieceSettingDlg& d) {
            opened = d.m_pTotal->text();
            sizeEnabled = d.m_pSize->isEnabled();
            symmetricEnabled = d.m_pSymmetric->isEnabled();
            d.m_pPieces->setValue(c.pieces);
            d.m_pFlipped->setValue(c.flipped);
            shown = d.m_pTotal->text();
            if (c.typed)
                d.m_pTotal->setText(QString::fromLatin1(c.typed));
            return IDOK;
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(opened, "2");
        EXPECT_FALSE(sizeEnabled);
        EXPECT_FALSE(symmetricEnabled);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(m_info.GetInt(CutPieceInfo::kPieceCount), c.stored);
        EXPECT_EQ(m_info.GetInt(CutPieceInfo::kFlippedCount), c.storedFlipped);
        EXPECT_EQ(m_info.GetText(CutPieceInfo::kSizeName), "M");
    }
}

// A count out of 0..2000 typed into 套内片数 is refused with a message and stores nothing.
TEST_F(GradingPieceSettingDlgTest, ATypedCountOutOfRangeIsRefused)
{
    const CutPieceInfo before = m_info;
    CMessageBoxCapture messages(IDOK);
    int asked = 0;
    const int result = Run([&](CPieceSettingDlg& d) {
        if (++asked == 1) {
            d.m_pTotal->setText("2001");
            return IDOK;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(messages.m_requests.size(), 1u);
    EXPECT_EQ(messages.m_requests[0].text, "请输入一个介于 0 和 2000 之间的整数。");
    EXPECT_TRUE(m_info == before);
}

} // namespace
