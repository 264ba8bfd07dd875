// The cut piece tool 裁片作成 played through the pattern view: the pick tolerance of 20 screen
// units at zoom 2, a named piece passed over (so a second click on the same piece hands nothing
// over), the hand-over sent rather than posted, a typed point, and the right click ending it.
#include "Dialog.h"
#include "ToolHarness.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "cutpieces/DrawCutPiece.h"
#include "PieceSettingDlg.h"
#include "pieces/DrawPiece.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace toolharness;

namespace cutpiecetoolstest {

constexpr unsigned kMake = CDesignView::kMakeCutPieceCommand;

class CutPieceToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        // The bar's settings dialog in the user's place: the piece gets a name.
        m_previous = CPieceBar::SetAddCutPieceHandler([this](CDrawPiece& piece) {
            m_handed.push_back(&piece);
            piece.m_strName = "P" + std::to_string(m_handed.size());
        });
        m_piece = MakePiece(-50, -50, 100, 100);
        EXPECT_TRUE(Doc().AddObject(m_piece));
    }
    void TearDown() override
    {
        CPieceBar::SetAddCutPieceHandler(std::move(m_previous));
        CToolTest::TearDown();
    }

    CPieceBar::AddCutPieceHandler m_previous;
    std::vector<CDrawPiece*> m_handed;
    CDrawPiece* m_piece = nullptr;
};

TEST_F(CutPieceToolsTest, PickToleranceIsTwentyScreenUnits)
{
    Start(kMake);
    View().Scale = 2.0f;
    // Beside the left edge x = -50: 10 model units are 20 screen units at zoom 2.
    View().ToolMakeCutPiece(TOOL_LCLICK, -60.1f, 0.0f);
    View().ToolMakeCutPiece(TOOL_LCLICK, 0.0f, 60.1f);
    EXPECT_TRUE(m_handed.empty());
    View().ToolMakeCutPiece(TOOL_LCLICK, -59.9f, 0.0f);
    ASSERT_EQ(m_handed.size(), 1u);
    EXPECT_EQ(m_handed[0], m_piece);
    EXPECT_EQ(View().CurrentCommand, kMake);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(UndoCount(), 1); // the piece's own step only
}

TEST_F(CutPieceToolsTest, ANamedPieceIsPassedOverSoASecondClickHandsNothingOver)
{
    Start(kMake);
    // Sent: the bar has named the piece when the step returns, with no event delivered between.
    View().ToolMakeCutPiece(TOOL_LCLICK, -50, 0);
    ASSERT_EQ(m_handed.size(), 1u);
    EXPECT_EQ(m_piece->m_strName, "P1");
    const std::vector<Message> sent = m_h->TakeMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Message{WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(m_piece),
                                reinterpret_cast<intptr_t>(static_cast<QWidget*>(&View()))}));
    // The named piece is passed over.
    Click(-50, 0);
    EXPECT_EQ(m_handed.size(), 1u);
    // A second, unnamed piece is handed over by a point typed in the command bar.
    CDrawPiece* second = MakePiece(100, -50, 50, 50);
    ASSERT_TRUE(Doc().AddObject(second));
    TypePoint(150, -25);
    ASSERT_EQ(m_handed.size(), 2u);
    EXPECT_EQ(m_handed[1], second);
    EXPECT_EQ(View().CurrentCommand, kMake);
    // A click beside every piece does nothing; a right click ends the tool.
    Click(0, 200);
    EXPECT_EQ(m_handed.size(), 2u);
    MoveAndRightClick(0, 200);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), 2); // the two pieces' own steps
}

// The bar itself takes the piece: its settings dialog (233) asks the name, and the bar then holds
// one cut piece of that name; the tool changes nothing in the document.
TEST_F(CutPieceToolsTest, TheRealBarMakesOneCutPieceNamedInItsDialog)
{
    CPieceBar::SetAddCutPieceHandler({});
    CPieceBar* bar = m_h->Frame().m_wndPieceBar;
    std::vector<unsigned> dialogs;
    CDialog::SetModalHandler([&](CDialog& d) {
        dialogs.push_back(d.GetTemplateId());
        if (auto* settings = dynamic_cast<CPieceSettingDlg*>(&d)) {
            settings->m_pName->setEditText(QString::fromUtf8("袖片"));
            settings->m_pSize->setEditText("M");
            settings->m_pMaterial->setEditText(QString::fromUtf8("里料1"));
        }
        return IDOK;
    });
    Start(kMake);
    Click(-50, 0);
    CDialog::SetModalHandler({});
    EXPECT_EQ(dialogs, std::vector<unsigned>{233});
    ASSERT_EQ(bar->m_pieces.size(), 1u);
    EXPECT_EQ(GbToUtf8(bar->m_pieces[0]->m_strName), "袖片");
    EXPECT_EQ(GbToUtf8(m_piece->m_strName), "袖片");
    // Named now: a second click hands nothing over.
    Click(-50, 0);
    EXPECT_EQ(bar->m_pieces.size(), 1u);
    EXPECT_EQ(UndoCount(), 1);
}

} // namespace cutpiecetoolstest
