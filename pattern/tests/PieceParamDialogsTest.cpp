// The parameter dialogs of the corner, seam step and pleat tools: which edits each corner kind
// enables, the range of the radius and the cuts (refused on a kind change and on OK, the dialog
// staying open under a test's hand as on screen), the seam step's rounding to one decimal, its
// angle range and a shape list holding typed text, and the pleat codes.
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "dialogs/CornerStyleDlg.h"
#include "dialogs/PleatDlg.h"
#include "dialogs/SeamStepDlg.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pieceparamdialogstest {

// Plays the user in every dialog run while it lives: the answers are given in turn, the last one
// again when they run out.
class CPlayUser {
public:
    explicit CPlayUser(std::vector<std::function<int(CDialog&)>> answers) : m_answers(std::move(answers))
    {
        m_previous = CDialog::SetModalHandler([this](CDialog& dlg) {
            const size_t i = m_calls < m_answers.size() ? m_calls : m_answers.size() - 1;
            ++m_calls;
            return m_answers[i](dlg);
        });
    }
    ~CPlayUser() { CDialog::SetModalHandler(std::move(m_previous)); }
    CPlayUser(const CPlayUser&) = delete;
    CPlayUser& operator=(const CPlayUser&) = delete;

    size_t m_calls = 0;

private:
    std::vector<std::function<int(CDialog&)>> m_answers;
    CDialog::ModalHandler m_previous;
};

class PieceParamDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
    }
    void TearDown() override { shelltest::ResetProgramState(); }
};

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// ---- 角造型 ----

TEST_F(PieceParamDialogsTest, EachCornerKindEnablesExactlyTheEditsItUses)
{
    const struct {
        int kind;
        bool angle, radius, cuts;
    } cases[] = {
        {0, false, false, false}, {1, false, false, false}, {2, false, false, false}, {3, true, false, false},
        {4, false, false, false}, {5, false, true, false},  {6, false, false, true},
    };
    CCornerStyleDlg dlg(0, 0.0f, 2.0f, 2.0f, 2.0f, nullptr);
    dlg.LoadValues();
    EXPECT_EQ(dlg.m_pKind->count(), 7);
    EXPECT_EQ(dlg.m_pKind->itemText(3).toStdString(), "角度任选型");
    EXPECT_EQ(dlg.m_pKind->itemText(6).toStdString(), "斜角");
    // Kind 0 at the opening: every edit disabled; the values as the tool gives them.
    for (QLineEdit* edit : {dlg.m_pAngle, dlg.m_pRadius, dlg.m_pCut1, dlg.m_pCut2})
        EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(Text(dlg.m_pRadius), "2");
    CMessageBoxCapture boxes;
    // From the last kind back to the first, so that every kind is a change.
    for (int i = 6; i >= 0; --i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.kind);
        dlg.m_pKind->setCurrentIndex(c.kind);
        EXPECT_EQ(dlg.m_pAngle->isEnabled(), c.angle);
        EXPECT_EQ(dlg.m_pRadius->isEnabled(), c.radius);
        EXPECT_EQ(dlg.m_pCut1->isEnabled(), c.cuts);
        EXPECT_EQ(dlg.m_pCut2->isEnabled(), c.cuts);
        EXPECT_EQ(dlg.m_nKind, c.kind);
    }
    EXPECT_TRUE(boxes.m_requests.empty());
}

// A radius or cut outside 2 to 50 is refused when the kind changes (the values are not taken, the
// edits still follow the kind), even while its edit is disabled.
TEST_F(PieceParamDialogsTest, ARadiusOrCutOutOfRangeIsRefusedWhenTheKindChanges)
{
    const struct {
        const char* name;
        int edit; // 0 radius, 1 first cut, 2 second cut
        const char* text;
        bool refused;
    } cases[] = {
        {"radius 1", 0, "1", true},    {"radius 51", 0, "51", true}, {"radius 2", 0, "2", false},
        {"radius 50", 0, "50", false}, {"cut 1.9", 1, "1.9", true},  {"cut 50.5", 2, "50.5", true},
        {"no number", 0, "abc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCornerStyleDlg dlg(0, 0.0f, 2.0f, 2.0f, 2.0f, nullptr);
        dlg.LoadValues();
        QLineEdit* edits[] = {dlg.m_pRadius, dlg.m_pCut1, dlg.m_pCut2};
        edits[c.edit]->setText(QString::fromUtf8(c.text));
        CMessageBoxCapture boxes;
        dlg.m_pKind->setCurrentIndex(6);
        EXPECT_EQ(boxes.m_requests.size(), c.refused ? 1u : 0u);
        EXPECT_TRUE(dlg.m_pCut1->isEnabled());
        EXPECT_FALSE(dlg.m_pRadius->isEnabled());
        const float taken[] = {dlg.m_fRadius, dlg.m_fCut1, dlg.m_fCut2};
        EXPECT_EQ(taken[c.edit], c.refused ? 2.0f : std::stof(c.text));
        EXPECT_EQ(dlg.m_nKind, c.refused ? 0 : 6);
    }
}

// Under a test's hand as on screen, a refused OK keeps the dialog open: the hand is asked again
// and finds the radius as it left it.
TEST_F(PieceParamDialogsTest, ARefusedRadiusKeepsTheDialogOpenUntilAGoodOne)
{
    for (const char* bad : {"1", "51"}) {
        SCOPED_TRACE(bad);
        std::string seenAtSecondAsk;
        CPlayUser user({[&](CDialog& d) {
                            auto& dlg = static_cast<CCornerStyleDlg&>(d);
                            // Kind 0: the radius edit is disabled but still checked.
                            dlg.m_pRadius->setText(QString::fromUtf8(bad));
                            return IDOK;
                        },
                        [&](CDialog& d) {
                            auto& dlg = static_cast<CCornerStyleDlg&>(d);
                            seenAtSecondAsk = Text(dlg.m_pRadius);
                            dlg.m_pKind->setCurrentIndex(5);
                            dlg.m_pRadius->setText(QStringLiteral("20"));
                            return IDOK;
                        }});
        CMessageBoxCapture boxes;
        CCornerStyleDlg dlg(0, 0.0f, 2.0f, 2.0f, 2.0f, nullptr);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(user.m_calls, 2u);
        EXPECT_EQ(dlg.GetRefusedOkCount(), 1);
        EXPECT_EQ(seenAtSecondAsk, bad);
        // The first refusal came with the OK, the second with the kind change.
        ASSERT_EQ(boxes.m_requests.size(), 2u);
        EXPECT_EQ(boxes.m_requests[0].text, "请输入一个介于 2 和 50 之间的数。");
        EXPECT_EQ(dlg.m_nKind, 5);
        EXPECT_EQ(dlg.m_fRadius, 20.0f);
    }
    // On screen: the OK button's step refuses and the dialog stays shown.
    CCornerStyleDlg dlg(0, 0.0f, 2.0f, 2.0f, 2.0f, nullptr);
    dlg.LoadValues();
    dlg.show();
    dlg.m_pCut2->setText(QStringLiteral("51"));
    CMessageBoxCapture boxes;
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(dlg.m_fCut2, 2.0f);
    dlg.m_pCut2->setText(QStringLiteral("12.5"));
    dlg.OnOK();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_fCut2, 12.5f);
}

TEST_F(PieceParamDialogsTest, TheCornerDialogGivesItsValuesBackOnOk)
{
    CPlayUser user({[](CDialog& d) {
        auto& dlg = static_cast<CCornerStyleDlg&>(d);
        dlg.m_pKind->setCurrentIndex(3);
        dlg.m_pAngle->setText(QStringLiteral("-135.5"));
        return IDOK;
    }});
    CCornerStyleDlg dlg(0, 0.0f, 2.0f, 2.0f, 2.0f, nullptr);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nKind, 3);
    // The angle has no range.
    EXPECT_EQ(dlg.m_fAngle, -135.5f);
    EXPECT_EQ(dlg.m_fRadius, 2.0f);
}

// ---- 段差信息输入 ----

TEST_F(PieceParamDialogsTest, SeamStepNumbersThatAreNotWholeShowWithOneDecimal)
{
    const struct {
        float value;
        const char* shown;
    } cases[] = {{3.14f, "3.1"}, {3.15f, "3.2"},  {3.0f, "3"}, {0.0f, "0"},
                 {12.96f, "13"}, {100.0f, "100"}, {0.04f, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CSeamStepDlg dlg(nullptr);
        dlg.m_fDistance = c.value;
        dlg.m_fInner = c.value;
        dlg.m_fOuter = c.value;
        dlg.m_fAngle = c.value;
        dlg.LoadValues();
        for (QLineEdit* edit : {dlg.m_pDistance, dlg.m_pInner, dlg.m_pOuter, dlg.m_pAngle})
            EXPECT_EQ(Text(edit), c.shown) << edit->objectName().toStdString();
    }
}

TEST_F(PieceParamDialogsTest, TheSeamStepDialogShowsItsShapeAndGivesTheAnswersBack)
{
    CPlayUser user({[](CDialog& d) {
        auto& dlg = static_cast<CSeamStepDlg&>(d);
        EXPECT_EQ(dlg.m_pKind->currentText().toStdString(), "水平型");
        dlg.m_pKind->setCurrentIndex(3);
        dlg.m_pDistance->setText(QStringLiteral("30"));
        dlg.m_pInner->setText(QStringLiteral("1"));
        dlg.m_pOuter->setText(QStringLiteral("2.5"));
        dlg.m_pAngle->setText(QStringLiteral("360"));
        return IDOK;
    }});
    CSeamStepDlg dlg(nullptr);
    dlg.m_nKind = 2;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nKind, 3);
    EXPECT_EQ(dlg.m_fDistance, 30.0f);
    EXPECT_EQ(dlg.m_fInner, 1.0f);
    EXPECT_EQ(dlg.m_fOuter, 2.5f);
    EXPECT_EQ(dlg.m_fAngle, 360.0f);
}

// An angle outside 0 to 360 and a shape list holding typed text (which names no shape) are
// refused; the dialog stays until they are mended.
TEST_F(PieceParamDialogsTest, TheSeamStepDialogRefusesABadAngleAndTypedShapeText)
{
    const struct {
        const char* name;
        std::function<void(CSeamStepDlg&)> spoil;
        const char* message;
    } cases[] = {
        {"angle 361", [](CSeamStepDlg& d) { d.m_pAngle->setText(QStringLiteral("361")); },
         "请输入一个介于 0 和 360 之间的数。"},
        {"angle -1", [](CSeamStepDlg& d) { d.m_pAngle->setText(QStringLiteral("-1")); },
         "请输入一个介于 0 和 360 之间的数。"},
        {"typed shape", [](CSeamStepDlg& d) { d.m_pKind->setEditText(QStringLiteral("斜型")); }, "请选择段差类型。"},
        {"no distance", [](CSeamStepDlg& d) { d.m_pDistance->setText(QString()); }, "请输入一个数字。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayUser user({[&](CDialog& d) {
                            c.spoil(static_cast<CSeamStepDlg&>(d));
                            return IDOK;
                        },
                        [](CDialog& d) {
                            auto& dlg = static_cast<CSeamStepDlg&>(d);
                            dlg.m_pAngle->setText(QStringLiteral("45"));
                            dlg.m_pDistance->setText(QStringLiteral("5"));
                            dlg.m_pKind->setEditText(QStringLiteral("竖直型"));
                            return IDOK;
                        }});
        CMessageBoxCapture boxes;
        CSeamStepDlg dlg(nullptr);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetRefusedOkCount(), 1);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, c.message);
        // The text of an item names that item.
        EXPECT_EQ(dlg.m_nKind, 1);
        EXPECT_EQ(dlg.m_fAngle, 45.0f);
    }
}

// ---- 褶 ----

TEST_F(PieceParamDialogsTest, ThePleatCodeCountsTheKindAndTheNumberOfPleats)
{
    const struct {
        int kind, count; // list items; -1: text typed into the list
        int code;
    } cases[] = {{0, 0, 10}, {0, 1, 18}, {0, 2, 26}, {1, 0, 12}, {1, 1, 20}, {1, 2, 28}, {-1, 2, 10}, {1, -1, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.count);
        CPlayUser user({[&](CDialog& d) {
            auto& dlg = static_cast<CPleatDlg&>(d);
            QComboBox* lists[] = {dlg.m_pKind, dlg.m_pCount};
            const int items[] = {c.kind, c.count};
            for (int i = 0; i < 2; ++i) {
                if (items[i] >= 0)
                    lists[i]->setCurrentIndex(items[i]);
                else
                    lists[i]->setEditText(QStringLiteral("四褶"));
            }
            dlg.m_pUpper->setText(QStringLiteral("1.5"));
            return IDOK;
        }});
        CPleatDlg dlg(nullptr);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nCode, c.code);
        EXPECT_EQ(dlg.m_fUpper, 1.5f);
        EXPECT_EQ(dlg.m_fLower, 0.0f);
    }
}

TEST_F(PieceParamDialogsTest, ThePleatDialogOpensOnTheFirstItemsAndOkAloneGivesCode10)
{
    std::string kind, count, upper;
    CPlayUser user({[&](CDialog& d) {
        auto& dlg = static_cast<CPleatDlg&>(d);
        kind = dlg.m_pKind->currentText().toStdString();
        count = dlg.m_pCount->currentText().toStdString();
        upper = Text(dlg.m_pUpper);
        return IDOK;
    }});
    CPleatDlg dlg(nullptr);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(kind, "倒褶");
    EXPECT_EQ(count, "单褶");
    EXPECT_EQ(upper, "0");
    EXPECT_EQ(dlg.m_nCode, 10);
    EXPECT_EQ(CPleatDlg::PleatCode(1, 2), 28);
}

} // namespace pieceparamdialogstest
