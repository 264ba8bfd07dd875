// The button tool 扣 played through the pattern view with dialog 235: a new row measured from the
// end nearer the click (midway: from the last point), laid out and added as one undo step giving
// the piece back byte for byte; a second use edits the row; a buttonhole row flips with left
// clicks (twice: back) and is put in by the right click; Cancel, a right click at step 0 or
// another command at step 1 change nothing, also for a row being edited.
#include "Dialog.h"
#include "MessageBox.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "dialogs/ButtonAttrDlg.h"
#include "lines/DrawBlock.h"
#include "marks/DrawButtons.h"
#include "pieces/DrawPiece.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace toolharness;

namespace buttontoolstest {

constexpr unsigned kButton = CDesignView::kButtonCommand;

// What the user enters in dialog 235 (empty texts: left as shown).
struct RowInput {
    int type = 2; // 缝扣
    QString count = "3", first = "10", spacing = "40", radius = "5", allowance = "2";
    int direction = 3; // 平行
};

class ButtonToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_previousDialog = CDrawButtons::SetPropertiesDialog(&CButtonAttrDlg::EditRow);
        Doc().m_nUnit = 0;
        // Element 0 runs from (-100, -50) to (100, -50), element 1 from (100, -50) to (100, 50).
        auto* piece = MakePiece(-100, -50, 200, 100);
        ASSERT_TRUE(Doc().AddObject(piece));
        m_slot = piece->m_nIndex;
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CDrawButtons::SetPropertiesDialog(std::move(m_previousDialog));
        CToolTest::TearDown();
    }

    CDrawPiece* Piece() { return dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(m_slot)); }
    CDrawButtons* Row(int element = 0)
    {
        CDrawPiece* p = Piece();
        return p ? dynamic_cast<CDrawButtons*>(p->GetRelationPartner(p->GetOutlineElement(element), PRT_BUTTONS))
                 : nullptr;
    }
    int RowCount()
    {
        int n = 0;
        if (CDrawPiece* p = Piece(); p && p->m_pMarks)
            for (int i = 0; i < p->m_pMarks->GetChildCount(); ++i)
                n += dynamic_cast<CDrawButtons*>(p->m_pMarks->GetChild(i)) ? 1 : 0;
        return n;
    }
    // Dialog 235 answered with input and OK (null: Cancel); the count it showed is kept.
    void Answer(const RowInput* input)
    {
        m_dialogRuns = 0;
        CDialog::SetModalHandler([this, input](CDialog& d) {
            auto& dlg = dynamic_cast<CButtonAttrDlg&>(d);
            ++m_dialogRuns;
            m_shownCount = dlg.m_pCountEdit->text();
            if (dlg.GetRefusedOkCount() > 0 || !input)
                return IDCANCEL;
            dlg.m_pTypeBox->setCurrentIndex(input->type);
            dlg.m_pCountEdit->setText(input->count);
            dlg.m_pFirstEdit->setText(input->first);
            dlg.m_pLastEdit->setText("0");
            dlg.m_pSpacingEdit->setText(input->spacing);
            dlg.m_pRadiusEdit->setText(input->radius);
            dlg.m_pAllowanceEdit->setText(input->allowance);
            dlg.m_pDirection[input->direction]->setChecked(true);
            dlg.m_pFixedMode->setChecked(true);
            return IDOK;
        });
    }

    CDrawButtons::PropertiesDialogFn m_previousDialog;
    int m_slot = -1;
    int m_dialogRuns = 0;
    QString m_shownCount;
};

TEST_F(ButtonToolsTest, NewRowFromTheNearerEndIsOneUndoStep)
{
    const struct {
        FloatPoint click;
        int fromEnd;
    } cases[] = {{{-90, -50}, 0}, {{90, -50}, 1}, {{0, -50}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click.x);
        const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
        const int steps = UndoCount();
        RowInput input;
        Answer(&input);
        Start(kButton);
        Click(c.click.x, c.click.y);
        EXPECT_EQ(m_dialogRuns, 1);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(UndoCount(), steps + 1);
        CDrawButtons* row = Row();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_bFromEnd, c.fromEnd);
        EXPECT_EQ(row->m_nCount, 3);
        EXPECT_EQ(row->m_dwStyle, 0x10u | 2u);
        EXPECT_FLOAT_EQ(row->m_fLast, 200.0f - 10.0f - 80.0f);
        EXPECT_EQ(row->GetChildCount(), 3); // laid out
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
    }
}

TEST_F(ButtonToolsTest, SecondUseEditsTheRow)
{
    RowInput input;
    Answer(&input);
    Start(kButton);
    Click(-90, -50);
    ASSERT_NE(Row(), nullptr);
    const std::vector<uint8_t> first = CToolHarness::Bytes(Piece());

    RowInput two;
    two.count = "2";
    Answer(&two);
    Start(kButton);
    Click(-80, -50);
    EXPECT_EQ(m_shownCount, "3");
    EXPECT_EQ(RowCount(), 1);
    ASSERT_NE(Row(), nullptr);
    EXPECT_EQ(Row()->m_nCount, 2);
    EXPECT_EQ(Row()->GetChildCount(), 2);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CToolHarness::Bytes(Piece()), first);

    // Cancel for the row: nothing changes, no step.
    const int steps = UndoCount();
    Answer(nullptr);
    Start(kButton);
    Click(-80, -50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(CToolHarness::Bytes(Piece()), first);
}

TEST_F(ButtonToolsTest, ButtonholesFlipAndTheRightClickPutsThemIn)
{
    const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
    const int steps = UndoCount();
    RowInput holes;
    holes.type = 3;
    holes.radius = "6";
    holes.allowance = "2";
    Answer(&holes);
    Start(kButton);
    Click(100, 40);
    EXPECT_EQ(View().CurrentCommand, kButton);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kButton, 1)}));
    EXPECT_EQ(UndoCount(), steps); // nothing recorded yet
    EXPECT_EQ(Row(1), nullptr);

    // Two flips bring the first orientation back; a third flips it.
    for (int i = 0; i < 3; ++i)
        Click(0, 0);
    EXPECT_EQ(Row(1), nullptr);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps + 1);
    CDrawButtons* row = Row(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_dwStyle, 0x10u | 3u);
    EXPECT_FLOAT_EQ(row->m_fRadius, 2.0f);
    EXPECT_FLOAT_EQ(row->m_fHoleAllowance, 6.0f);
    EXPECT_EQ(row->m_bFromEnd, 1);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);

    // Edit the row (now back again) with two flips: the first orientation.
    ASSERT_TRUE(Doc().Redo());
    RowInput again = holes;
    again.count = "2";
    Answer(&again);
    Start(kButton);
    Click(100, 40);
    Click(0, 0);
    Click(0, 0);
    RightClick(0, 0);
    ASSERT_NE(Row(1), nullptr);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(Row(1)->m_nCount, 2);
    EXPECT_FLOAT_EQ(Row(1)->m_fRadius, 6.0f);

    // Edit the existing row with one flip: its radius and allowance change places, in one step
    // that undo takes back.
    const std::vector<uint8_t> edited = CToolHarness::Bytes(Piece());
    const int editedSteps = UndoCount();
    Answer(&again);
    Start(kButton);
    Click(100, 40);
    ASSERT_EQ(Step(), 1);
    Click(0, 0);
    RightClick(0, 0);
    EXPECT_EQ(UndoCount(), editedSteps + 1);
    EXPECT_EQ(RowCount(), 1);
    ASSERT_NE(Row(1), nullptr);
    EXPECT_FLOAT_EQ(Row(1)->m_fRadius, 2.0f);
    EXPECT_FLOAT_EQ(Row(1)->m_fHoleAllowance, 6.0f);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CToolHarness::Bytes(Piece()), edited);
}

TEST_F(ButtonToolsTest, AnotherCommandAtStepOneChangesNothing)
{
    RowInput holes;
    holes.type = 3;
    // A new row, then the row of the piece being edited.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
        const int steps = UndoCount();
        holes.count = round == 0 ? "3" : "4";
        Answer(&holes);
        Start(kButton);
        Click(-90, -50);
        ASSERT_EQ(Step(), 1);
        Click(0, 0); // a flip
        Start(32776);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        View().EndTool();
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
        // Put a row in for the second round.
        if (round == 0) {
            Start(kButton);
            Click(-90, -50);
            RightClick(0, 0);
            ASSERT_NE(Row(), nullptr);
        }
    }
}

TEST_F(ButtonToolsTest, CancelThenNewButtonholeRowOnAnotherElement)
{
    RowInput input;
    Answer(&input);
    Start(kButton);
    Click(-90, -50);
    ASSERT_NE(Row(), nullptr);

    Answer(nullptr);
    Start(kButton);
    Click(-90, -50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    RowInput holes;
    holes.type = 3;
    Answer(&holes);
    Start(kButton);
    Click(100, 40);
    ASSERT_EQ(Step(), 1);
    RightClick(0, 0);
    EXPECT_NE(Row(1), nullptr);
    EXPECT_NE(Row(0), nullptr);
    EXPECT_EQ(RowCount(), 2);
}

TEST_F(ButtonToolsTest, MissesAndRightClickAtStepZero)
{
    const int steps = UndoCount();
    RowInput input;
    Answer(&input);
    Start(kButton);
    Click(0, 0);     // the reference point: no element
    Click(300, 300); // no piece
    EXPECT_EQ(m_dialogRuns, 0);
    EXPECT_EQ(Step(), 0);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps);
}

// A piece with a grain line, a direction line, a flipped buttonhole row, a wave pleat and a hole,
// all made by the tools, comes back from a pattern file as it was saved.
TEST_F(ButtonToolsTest, PieceWithItsMarksRoundTripsThroughAPatternFile)
{
    Start(CDesignView::kGrainParallelCommand);
    Click(10, -50);
    Click(-60, 0);
    Click(60, 5);
    Start(CDesignView::kDirectionBiasCommand);
    Click(0, 0);
    Click(-70, 20);
    Click(-40, 30);
    RowInput holes;
    holes.type = 3;
    holes.count = "4";
    holes.first = "15";
    holes.spacing = "20";
    holes.direction = 2;
    Answer(&holes);
    Start(kButton);
    Click(100, -40);
    Click(0, 0);
    RightClick(0, 0);
    Start(CDesignView::kWavePleatCommand);
    Click(-10, 50);
    Click(-60, 50);
    Click(40, 50);
    Start(CDesignView::kHoleCommand);
    Click(0, 0);
    Click(50, 20);
    TypeValue(4);
    CDrawPiece* piece = Piece();
    ASSERT_NE(piece->m_pGrainLine, nullptr);
    ASSERT_NE(Row(1), nullptr);
    ASSERT_NE(piece->GetRelationPartner(piece->GetOutlineElement(2), PRT_WAVE_PLEAT), nullptr);
    ASSERT_EQ(piece->m_pMarks->GetChildCount(), 3); // direction line, buttonholes, wave pleat
    ASSERT_EQ(UndoCount(), 6);

    const QImage shown = View().viewport()->grab().toImage();
    EXPECT_TRUE(m_h->WritePictureIfAsked("PIECE_MARKS_PICTURE", shown));

    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = std::string(SUITE_TEST_OUTPUT_DIR) + "/piecemarks.bpd";
    CMessageBoxCapture messages;
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    CDesignDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(path));
    CDrawPiece* back = nullptr;
    for (int i = 0; i < loaded.GetObjectCount() && !back; ++i)
        back = dynamic_cast<CDrawPiece*>(loaded.GetObjectAt(i));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(CToolHarness::Bytes(back), CToolHarness::Bytes(piece));
    auto* row = dynamic_cast<CDrawButtons*>(back->GetRelationPartner(back->GetOutlineElement(1), PRT_BUTTONS));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_pElement, back->GetOutlineElement(1));
    EXPECT_EQ(row->GetChildCount(), 4);
    EXPECT_TRUE(messages.m_requests.empty());
}

TEST_F(ButtonToolsTest, CommandsRunFromMenuAndToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("标注(&M)"),
                                        {kButton, CDesignView::kWavePleatCommand, CDesignView::kHoleCommand},
                                        ID_VIEW_ANNOTATION_TOOLBAR);
}

} // namespace buttontoolstest
