// One pattern piece given every annotation mark through the pattern view's own tools (grain line,
// direction line, a flipped buttonhole row, a wave pleat, a hole, a text label, an element, a
// partial and an angle dimension, a topstitch), saved to a pattern file and read back: the piece
// comes back as it was, its marks linked to the same lines. With ANNOTATION_TOOLS_PICTURE set,
// the view of the piece is written there as a picture.
#include "Dialog.h"
#include "MessageBox.h"
#include "ToolHarness.h"
#include "app/DesignDoc.h"
#include "dialogs/ButtonAttrDlg.h"
#include "dialogs/TextSettingDlg.h"
#include "lines/DrawBlock.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawText.h"
#include "marks/DrawTopstitch.h"
#include "pieces/DrawPiece.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include "factory/EntityFactory.h"
#include <string>
#include <vector>

using namespace toolharness;

namespace annotationtoolstest {

class AnnotationToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        Doc().m_nUnit = 0;
        m_oldRowDialog = CDrawButtons::SetPropertiesDialog(&CButtonAttrDlg::EditRow);
        m_oldTypeDialog = CDrawDimension::SetTypeDialog([this](CDrawDimension::TypeChoice& choice) {
            choice.kind = m_dimensionKind;
            return true;
        });
        // Dialog 235: four buttonholes 15 from the end, 20 apart, radius 5, allowance 2, 比例;
        // the label's dialog: two lines of text.
        CDialog::SetModalHandler([](CDialog& d) {
            if (auto* row = dynamic_cast<CButtonAttrDlg*>(&d)) {
                if (row->GetRefusedOkCount() > 0)
                    return IDCANCEL;
                row->m_pTypeBox->setCurrentIndex(3);
                row->m_pCountEdit->setText("4");
                row->m_pFirstEdit->setText("15");
                row->m_pLastEdit->setText("0");
                row->m_pSpacingEdit->setText("20");
                row->m_pRadiusEdit->setText("5");
                row->m_pAllowanceEdit->setText("2");
                row->m_pDirection[2]->setChecked(true);
                row->m_pFixedMode->setChecked(true);
                return IDOK;
            }
            if (auto* text = dynamic_cast<CTextSettingDlg*>(&d)) {
                text->m_pText->setPlainText(QString::fromUtf8("前片\n裁2"));
                return IDOK;
            }
            return IDCANCEL;
        });
        // Element 0 runs from (-100, -50) to (100, -50), element 1 up to (100, 50), element 2 back
        // to (-100, 50), element 3 down to the start.
        auto* piece = MakePiece(-100, -50, 200, 100);
        ASSERT_TRUE(Doc().AddObject(piece));
        m_slot = piece->m_nIndex;
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CDrawDimension::SetTypeDialog(std::move(m_oldTypeDialog));
        CDrawButtons::SetPropertiesDialog(std::move(m_oldRowDialog));
        CToolTest::TearDown();
    }
    CDrawPiece* Piece() { return dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(m_slot)); }
    template <class T>
    static std::vector<T*> MarksOf(const CDrawPiece& piece)
    {
        std::vector<T*> out;
        if (piece.m_pMarks)
            for (int i = 0; i < piece.m_pMarks->GetChildCount(); ++i)
                if (auto* m = dynamic_cast<T*>(piece.m_pMarks->GetChild(i)))
                    out.push_back(m);
        return out;
    }

    CDrawButtons::PropertiesDialogFn m_oldRowDialog;
    CDrawDimension::TypeDialogFn m_oldTypeDialog;
    int m_dimensionKind = DIM_HEIGHT;
    int m_slot = -1;
};

TEST_F(AnnotationToolsTest, APieceWithEveryMarkRoundTripsThroughAPatternFile)
{
    const int base = UndoCount();
    // Grain line parallel to the bottom edge, a bias direction line.
    Start(CDesignView::kGrainParallelCommand);
    Click(10, -50);
    Click(-60, 0);
    Click(60, 5);
    Start(CDesignView::kDirectionBiasCommand);
    Click(0, 0);
    Click(-70, 20);
    Click(-40, 30);
    // Buttonholes on the right edge, flipped once.
    Start(CDesignView::kButtonCommand);
    Click(100, -40);
    Click(0, 0);
    RightClick(0, 0);
    // A wave pleat on the top edge and a hole of radius 4.
    Start(CDesignView::kWavePleatCommand);
    Click(-10, 50);
    Click(-60, 50);
    Click(40, 50);
    Start(CDesignView::kHoleCommand);
    Click(0, 0);
    Click(50, 20);
    TypeValue(4);
    // The label in the lower left, 10 mm a line, in yellow.
    View().TextColor = RGB(255, 255, 0);
    View().TextFont.lfHeight = -40;
    Start(CDesignView::kTextLabelCommand);
    Click(-50, -50);
    Click(-85, -20);
    Move(-30, -40);
    Click(-30, -40);
    // The right edge's height, part of the left edge, the bottom right corner's angle.
    Start(CDesignView::kDimensionElementCommand);
    Click(100, 20);
    Move(120, 20);
    Click(120, 20);
    View().EndTool();
    Start(CDesignView::kDimensionPartialCommand);
    Click(-100, 0);
    Click(-100, -30);
    Click(-100, 30);
    Move(-115, 0);
    Click(-115, 0);
    Start(CDesignView::kDimensionAngleCommand);
    Click(100, -30);
    Click(80, -50);
    Move(85, -35);
    Click(85, -35);
    // A topstitch 6 inside the bottom edge.
    Start(CDesignView::kTopstitchSingleCommand);
    Click(-70, -50);
    TypeValue(6);
    View().EndTool();

    CDrawPiece* piece = Piece();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(UndoCount(), base + 10);
    ASSERT_NE(piece->m_pGrainLine, nullptr);
    EXPECT_NE(piece->GetRelationPartner(piece->GetOutlineElement(1), PRT_BUTTONS), nullptr);
    EXPECT_NE(piece->GetRelationPartner(piece->GetOutlineElement(2), PRT_WAVE_PLEAT), nullptr);
    EXPECT_EQ(MarksOf<CDrawButtons>(*piece).size(), 1u);
    EXPECT_EQ(MarksOf<CDrawDimension>(*piece).size(), 2u);
    EXPECT_EQ(MarksOf<CDrawAngleDimension>(*piece).size(), 1u);
    EXPECT_EQ(MarksOf<CDrawTopstitch>(*piece).size(), 1u);

    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = std::string(SUITE_TEST_OUTPUT_DIR) + "/annotated-piece.bpd";
    CMessageBoxCapture messages;
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    CDesignDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(path));
    EXPECT_TRUE(messages.m_requests.empty());
    CDrawPiece* back = nullptr;
    for (int i = 0; i < loaded.GetObjectCount() && !back; ++i)
        back = dynamic_cast<CDrawPiece*>(loaded.GetObjectAt(i));
    ASSERT_NE(back, nullptr);
    // The piece as saved, its marks re-fitted on its lines: the angle dimension's label box in the
    // document is not always the measure of its text that a re-fit (and the file) gives.
    std::unique_ptr<CDrawObj> refitted(CloneObject(piece));
    auto* saved = dynamic_cast<CDrawPiece*>(refitted.get());
    ASSERT_NE(saved, nullptr);
    saved->RefitMarks(true);
    EXPECT_EQ(CToolHarness::Bytes(back), CToolHarness::Bytes(saved));
    // The marks are linked to the read piece's own lines, and re-fitted on them they stay as saved.
    const std::vector<CDrawAngleDimension*> angles = MarksOf<CDrawAngleDimension>(*back);
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_EQ(angles[0]->m_pLine1, back->GetOutlineElement(1));
    EXPECT_EQ(angles[0]->m_pLine2, back->GetOutlineElement(0));
    const std::vector<CDrawDimension*> dims = MarksOf<CDrawDimension>(*back);
    ASSERT_EQ(dims.size(), 2u);
    for (const CDrawDimension* dim : dims)
        EXPECT_TRUE(dim->m_pElement == back->GetOutlineElement(1) || dim->m_pElement == back->GetOutlineElement(3));
    back->RefitMarks(true);
    EXPECT_EQ(CToolHarness::Bytes(back), CToolHarness::Bytes(saved));

    View().Invalidate(true);
    CToolHarness::Flush();
    const QImage picture = Grab();
    EXPECT_TRUE(Lit(picture, 0, -50));
    EXPECT_TRUE(Lit(picture, -100, 0));
    EXPECT_TRUE(m_h->WritePictureIfAsked("ANNOTATION_TOOLS_PICTURE", picture));
}

} // namespace annotationtoolstest
