// The button attribute dialog 235: what it opens with (spacing mode and buttonhole direction from
// the flags, lengths in the unit), the live recomputation of the last position and the spacing
// (and what it leaves alone for a count of 0 or 1), the silent checks of OK, the flags and
// millimetres it writes, and the template's dialog units mapped to pixels.
#include "dialogs/ButtonAttrDlg.h"

#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "dialogs/DialogUnits.h"
#include "lines/DrawLine.h"
#include "marks/DrawButtons.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace buttonattrdlgtest {

class ButtonAttrDlgTest : public ::testing::Test {
protected:
    void SetUp() override { shelltest::EnsureQtApp(); }
    void TearDown() override { CDialog::SetModalHandler({}); }

    // Runs the dialog on the row: play acts as the user and answers; a refused OK is counted and
    // answered with Cancel.
    int Run(CDrawButtons& row, int unit, const std::function<int(CButtonAttrDlg&)>& play)
    {
        m_refused = 0;
        CMessageBoxCapture capture;
        CDialog::SetModalHandler([&](CDialog& d) -> int {
            auto& dlg = dynamic_cast<CButtonAttrDlg&>(d);
            if (dlg.GetRefusedOkCount() > 0) {
                m_refused = dlg.GetRefusedOkCount();
                return IDCANCEL;
            }
            return play(dlg);
        });
        const int answer = CButtonAttrDlg::EditRow(row, unit) ? IDOK : IDCANCEL;
        m_messages.clear();
        for (const MessageBoxRequest& r : capture.m_requests)
            m_messages.push_back(r.text);
        return answer;
    }
    // What the user types into an edit, with the change notice the edit sends.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }
    // A valid button row's fields.
    static void FillValid(CButtonAttrDlg& dlg)
    {
        dlg.m_pCountEdit->setText("3");
        dlg.m_pFirstEdit->setText("10");
        dlg.m_pLastEdit->setText("10");
        dlg.m_pSpacingEdit->setText("40");
        dlg.m_pRadiusEdit->setText("5");
        dlg.m_pAllowanceEdit->setText("2");
        dlg.m_pTypeBox->setCurrentIndex(2);
    }

    CDrawLine m_line{0, 0, 100, 0};
    int m_refused = 0;
    std::vector<std::string> m_messages;
};

TEST_F(ButtonAttrDlgTest, OpensWithModeAndDirectionFromTheFlags)
{
    const struct {
        uint32_t flags;
        bool ratio;
        int direction;
        int type;
    } cases[] = {{0x20 | 3, true, 3, 3},  {0x10 | 0x20 | 1, false, 0, 1}, {0x10 | 15, false, 2, 3},
                 {0x20 | 11, true, 1, 3}, {0x10 | 7, false, 0, 3},        {0x20 | 2, true, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        CDrawButtons row(&m_line, 0);
        row.m_dwStyle = c.flags;
        row.m_nCount = 4;
        row.m_fFirst = 12.5f;
        Run(row, 0, [&](CButtonAttrDlg& dlg) {
            EXPECT_EQ(dlg.m_pRatioMode->isChecked(), c.ratio);
            EXPECT_EQ(dlg.m_pFixedMode->isChecked(), !c.ratio);
            for (int i = 0; i < CButtonAttrDlg::kDirections; ++i)
                EXPECT_EQ(dlg.m_pDirection[i]->isChecked(), i == c.direction) << i;
            EXPECT_EQ(dlg.m_pTypeBox->currentIndex(), c.type);
            EXPECT_EQ(dlg.m_pCountEdit->text(), "4");
            EXPECT_EQ(dlg.m_pFirstEdit->text(), "12.5");
            return IDCANCEL;
        });
        EXPECT_EQ(row.m_dwStyle, c.flags); // Cancel writes nothing
    }
    // Lengths show in the unit.
    CDrawButtons row(&m_line, 0);
    row.m_fSpacing = 25.0f;
    Run(row, 1, [](CButtonAttrDlg& dlg) {
        EXPECT_EQ(dlg.m_pSpacingEdit->text(), "2.5");
        return IDCANCEL;
    });
}

TEST_F(ButtonAttrDlgTest, LiveRecomputationAlongTheElement)
{
    const struct {
        const char* what;
        std::function<void(CButtonAttrDlg&)> type;
        QLineEdit* CButtonAttrDlg::*shown;
        QString want;
    } cases[] = {
        {"count 4, first 10, spacing 20 on 100: last 30",
         [](CButtonAttrDlg& d) {
             d.m_pFirstEdit->setText("10");
             d.m_pSpacingEdit->setText("20");
             Type(d.m_pCountEdit, "4");
         },
         &CButtonAttrDlg::m_pLastEdit, "30"},
        {"last 20, count 5, first 0: spacing 20.00",
         [](CButtonAttrDlg& d) {
             d.m_pCountEdit->setText("5");
             d.m_pFirstEdit->setText("0");
             Type(d.m_pLastEdit, "20");
         },
         &CButtonAttrDlg::m_pSpacingEdit, "20.00"},
        {"spacing 15, count 3, first 10: last 60.00",
         [](CButtonAttrDlg& d) {
             d.m_pCountEdit->setText("3");
             d.m_pFirstEdit->setText("10");
             Type(d.m_pSpacingEdit, "15");
         },
         &CButtonAttrDlg::m_pLastEdit, "60.00"},
        {"first beyond the length, count 3: spacing 0.00",
         [](CButtonAttrDlg& d) {
             d.m_pCountEdit->setText("3");
             d.m_pLastEdit->setText("0");
             Type(d.m_pFirstEdit, "150");
         },
         &CButtonAttrDlg::m_pSpacingEdit, "0.00"},
        {"count 0: the last position stays",
         [](CButtonAttrDlg& d) {
             d.m_pLastEdit->setText("7");
             d.m_pSpacingEdit->setText("20");
             Type(d.m_pCountEdit, "0");
         },
         &CButtonAttrDlg::m_pLastEdit, "7"},
        {"count 1, first changed: the spacing stays",
         [](CButtonAttrDlg& d) {
             d.m_pCountEdit->setText("1");
             d.m_pSpacingEdit->setText("9");
             Type(d.m_pFirstEdit, "10");
         },
         &CButtonAttrDlg::m_pSpacingEdit, "9"},
        {"count 1: the last position follows the first",
         [](CButtonAttrDlg& d) {
             d.m_pFirstEdit->setText("10");
             d.m_pSpacingEdit->setText("20");
             Type(d.m_pCountEdit, "1");
         },
         &CButtonAttrDlg::m_pLastEdit, "90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawButtons row(&m_line, 0);
        Run(row, 0, [&](CButtonAttrDlg& dlg) {
            c.type(dlg);
            EXPECT_EQ((dlg.*c.shown)->text(), c.want);
            return IDCANCEL;
        });
    }
    // In centimetres the element is 10 long.
    CDrawButtons row(&m_line, 0);
    Run(row, 1, [](CButtonAttrDlg& d) {
        d.m_pFirstEdit->setText("1");
        d.m_pSpacingEdit->setText("2");
        Type(d.m_pCountEdit, "4");
        EXPECT_EQ(d.m_pLastEdit->text(), "3");
        return IDCANCEL;
    });
}

TEST_F(ButtonAttrDlgTest, OkRefusesInvalidValuesSilently)
{
    const struct {
        const char* what;
        std::function<void(CButtonAttrDlg&)> spoil;
    } cases[] = {
        {"radius 0", [](CButtonAttrDlg& d) { d.m_pRadiusEdit->setText("0"); }},
        {"count 0", [](CButtonAttrDlg& d) { d.m_pCountEdit->setText("0"); }},
        {"first negative", [](CButtonAttrDlg& d) { d.m_pFirstEdit->setText("-1"); }},
        {"last negative", [](CButtonAttrDlg& d) { d.m_pLastEdit->setText("-0.5"); }},
        {"spacing negative", [](CButtonAttrDlg& d) { d.m_pSpacingEdit->setText("-3"); }},
        {"no type", [](CButtonAttrDlg& d) { d.m_pTypeBox->setEditText("纽扣"); }},
        {"buttonhole without direction",
         [](CButtonAttrDlg& d) {
             d.m_pTypeBox->setCurrentIndex(3);
             for (QRadioButton* r : d.m_pDirection) {
                 r->setAutoExclusive(false);
                 r->setChecked(false);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawButtons row(&m_line, 0);
        const int answer = Run(row, 0, [&](CButtonAttrDlg& dlg) {
            FillValid(dlg);
            c.spoil(dlg);
            return IDOK;
        });
        EXPECT_EQ(answer, IDCANCEL);
        EXPECT_EQ(m_refused, 1);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(row.m_nCount, 0);
        EXPECT_EQ(row.m_dwStyle, static_cast<uint32_t>(BS_FIXEDSPACING));
    }
    // An unreadable number is reported.
    CDrawButtons row(&m_line, 0);
    EXPECT_EQ(Run(row, 0,
                  [](CButtonAttrDlg& dlg) {
                      FillValid(dlg);
                      dlg.m_pRadiusEdit->setText("abc");
                      return IDOK;
                  }),
              IDCANCEL);
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(ButtonAttrDlgTest, OkWritesFlagsAndMillimetres)
{
    // Radius 0.1 is enough.
    CDrawButtons row(&m_line, 1);
    ASSERT_EQ(Run(row, 0,
                  [](CButtonAttrDlg& dlg) {
                      FillValid(dlg);
                      dlg.m_pRadiusEdit->setText("0.1");
                      dlg.m_pRatioMode->setChecked(true);
                      return IDOK;
                  }),
              IDOK);
    EXPECT_EQ(row.m_dwStyle, 0x20u | 2u);
    EXPECT_EQ(row.m_nCount, 3);
    EXPECT_FLOAT_EQ(row.m_fRadius, 0.1f);
    EXPECT_EQ(row.m_bFromEnd, 1);

    // Buttonholes by direction, in centimetres.
    const uint32_t holeFlags[] = {7, 11, 15, 3};
    for (int direction = 0; direction < CButtonAttrDlg::kDirections; ++direction) {
        SCOPED_TRACE(direction);
        CDrawButtons hole(&m_line, 0);
        ASSERT_EQ(Run(hole, 1,
                      [&](CButtonAttrDlg& dlg) {
                          FillValid(dlg);
                          dlg.m_pTypeBox->setCurrentIndex(3);
                          dlg.m_pDirection[direction]->setChecked(true);
                          dlg.m_pSpacingEdit->setText("2.5");
                          dlg.m_pAllowanceEdit->setText("0.3");
                          dlg.m_pFixedMode->setChecked(true);
                          return IDOK;
                      }),
                  IDOK);
        EXPECT_EQ(hole.m_dwStyle, 0x10u | holeFlags[direction]);
        EXPECT_FLOAT_EQ(hole.m_fSpacing, 25.0f);
        EXPECT_FLOAT_EQ(hole.m_fFirst, 100.0f);
        EXPECT_FLOAT_EQ(hole.m_fRadius, 50.0f);
        EXPECT_FLOAT_EQ(hole.m_fHoleAllowance, 3.0f);
    }
}

TEST_F(ButtonAttrDlgTest, TemplateInDialogUnits)
{
    CDrawButtons row(&m_line, 0);
    CButtonAttrDlg dlg(nullptr, &row, 0);
    const CDialogUnits du(dlg.font());
    EXPECT_EQ(dlg.size(), du.Size(176, 127));
    EXPECT_EQ(dlg.windowTitle(), "钮扣属性输入");
    EXPECT_EQ(dlg.m_pCountEdit->geometry(), du.Rect(50, 32, 30, 12));
    EXPECT_EQ(dlg.m_pSpacingEdit->geometry(), du.Rect(50, 84, 30, 12));
    EXPECT_EQ(dlg.m_pAllowanceEdit->geometry(), du.Rect(133, 42, 24, 12));
    EXPECT_EQ(dlg.m_pDirection[2]->mapTo(&dlg, QPoint(0, 0)), du.Rect(129, 19, 28, 8).topLeft());
    EXPECT_EQ(dlg.m_pRatioMode->mapTo(&dlg, QPoint(0, 0)), du.Rect(92, 89, 69, 8).topLeft());
    EXPECT_EQ(dlg.m_pCountEdit->objectName(), "1058");
    EXPECT_EQ(dlg.m_pTypeBox->count(), 4);
    EXPECT_EQ(dlg.m_pTypeBox->itemText(3), "扣眼");
}

} // namespace buttonattrdlgtest
