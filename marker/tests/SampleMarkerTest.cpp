// The sample marker of samples/: the graded sample samples/bodice-graded.pie loaded with 调入裁片,
// the fabric made by 布料设置 and set in the grid bar (幅宽 150, 纱向 90, 无倒顺毛), confirmed by
// 布料确认, the pieces laid by 取下所有裁片 (the test's short lay of fixed budget and seed) and saved
// by 另存为 as bodice.sff. With the variable LAYORA_WRITE_SAMPLES set the saved marker replaces
// samples/bodice.sff, which is how the sample was written. The sample in the tree opens in the
// program with every size's pieces laid on the 150 cm fabric, on the grain, and saved again gives
// back its bytes.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace layora_test {
namespace {

class SampleMarkerTest : public LayoraTest {
protected:
    // The laid pieces counted by name/size/material.
    std::map<std::string, int> LaidPieces() const
    {
        std::map<std::string, int> out;
        for (CDrawCutPiece* p : Laid())
            ++out[GbToUtf8(p->m_info.GetText(CutPieceInfo::kName)) + "/" + p->m_info.GetText(CutPieceInfo::kSizeName) +
                  "/" + GbToUtf8(p->m_info.GetText(CutPieceInfo::kMaterial))];
        return out;
    }
    // Every laid piece lies on the fabric, its grain line along the fabric's length.
    void ExpectOnTheGrain() const
    {
        for (CDrawCutPiece* p : Laid()) {
            SCOPED_TRACE(p->m_info.GetText(CutPieceInfo::kSizeName));
            EXPECT_TRUE(Doc()->GetFabric()->HoldsPiece(*p));
            ASSERT_NE(p->m_pGrainLine, nullptr);
            const float dx = std::fabs(p->m_pGrainLine->GetPointX(1) - p->m_pGrainLine->GetPointX(0));
            const float dy = std::fabs(p->m_pGrainLine->GetPointY(1) - p->m_pGrainLine->GetPointY(0));
            EXPECT_GT(dx, dy);
        }
    }
};

const std::map<std::string, int> kEverySizeTwice = {
    {"前片/S/面料", 2}, {"前片/M/面料", 2}, {"前片/L/面料", 2}, {"前片/XL/面料", 2}, {"前片/XXL/面料", 2}};

TEST_F(SampleMarkerTest, TheGradedSampleIsLaidSavedAndTheSampleMarkerOpens)
{
    // The grading program's file, copied so that nothing is written beside the tree's samples
    // unless asked for.
    std::filesystem::copy_file(SampleFile("bodice-graded.pie"), Path("bodice-graded.pie"));
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    LoadPieces(Path("bodice-graded.pie"));
    Command(ID_MAKE_FABRICS);
    markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
    grid.EnterValue(CClothInfo::RowWidth, "150");
    grid.EnterValue(CClothInfo::RowGrainAngle, "90");
    // 无倒顺毛: a copy may be turned half round, never across the grain.
    grid.PickChoice(CClothInfo::RowGrainLimit, 2);
    ASSERT_EQ(Doc()->GetFabric()->m_block.width, 150);
    ASSERT_EQ(Doc()->GetFabric()->m_block.grainAngle, 90);
    ASSERT_EQ(Doc()->GetFabric()->m_block.grainLimit, 2);
    Command(ID_CONFIRM_FABRIC);
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_EQ(LaidPieces(), kEverySizeTwice);
    {
        SCOPED_TRACE("laid");
        ExpectOnTheGrain();
    }

    SaveAs(Path("bodice.sff"));
    ASSERT_TRUE(std::filesystem::exists(Path("bodice.sff")));
    EXPECT_FALSE(Doc()->IsModified());
    if (std::getenv("LAYORA_WRITE_SAMPLES"))
        std::filesystem::copy_file(Path("bodice.sff"), SampleFile("bodice.sff"),
                                   std::filesystem::copy_options::overwrite_existing);

    // The sample in the tree opens with the pieces laid as saved.
    {
        CMessageBoxCapture keep(IDNO);
        Open(SampleFile("bodice.sff"));
    }
    EXPECT_EQ(Doc()->GetPathName(), SampleFile("bodice.sff"));
    EXPECT_EQ(Doc()->GetFabric()->m_block.width, 150);
    EXPECT_EQ(Doc()->GetFabric()->m_block.grainAngle, 90);
    EXPECT_EQ(Doc()->GetFabric()->m_block.grainLimit, 2);
    EXPECT_EQ(LaidPieces(), kEverySizeTwice);
    ExpectOnTheGrain();
    // Saved again unchanged, it gives back its bytes.
    SaveAs(Path("again.sff"));
    EXPECT_TRUE(shelltest::ReadBytes(Path("again.sff")) == shelltest::ReadBytes(SampleFile("bodice.sff")));
}

TEST_F(SampleMarkerTest, WithUnequalSpacingsTheGradedSampleIsLaidWholeTurnedAndMirrored)
{
    // The spacings 3 x 1 typed into each size's bar entry (its cell clicked, the copy it hangs at the
    // pointer let go with a right click); quarter turns allowed (裁片自由旋转), on a fabric as it
    // comes and turned by 纱向 90, with one copy of each size mirrored (反转片数 1).
    struct Row {
        const char* grain;
        const char* flipped;
    };
    for (const Row& row : {Row{"0", "0"}, Row{"0", "1"}, Row{"90", "1"}}) {
        SCOPED_TRACE(std::string("纱向 ") + row.grain + ", 反转片数 " + row.flipped);
        std::filesystem::copy_file(SampleFile("bodice-graded.pie"), Path("bodice-graded.pie"),
                                   std::filesystem::copy_options::overwrite_existing);
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        LoadPieces(Path("bodice-graded.pie"));
        Command(ID_MAKE_FABRICS);
        markertest::GridUser fabric(Frame()->m_wndGridBar->Grid());
        fabric.EnterValue(CClothInfo::RowWidth, "150");
        fabric.EnterValue(CClothInfo::RowGrainAngle, row.grain);
        fabric.PickChoice(CClothInfo::RowGrainLimit, 0);
        ASSERT_EQ(Doc()->GetFabric()->m_block.grainLimit, 0);
        Command(ID_CONFIRM_FABRIC);
        CPieceBar& bar = *Frame()->m_wndPieceBar;
        ASSERT_EQ(bar.GetPieces().size(), 5u);
        for (int size = 0; size < 5; ++size) {
            markertest::GridUser(bar.Grid()).ClickCell(CPieceBar::kFirstSizeRow + size, 1);
            ASSERT_TRUE(Frame()->GetView()->IsPlacing());
            FloatPoint away{3000, 700};
            CPoint c;
            Frame()->GetView()->ModelToClient(&away, 1, &c);
            const QPointF pos(c.x, c.y);
            for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(type, pos, Frame()->GetView()->viewport()->mapToGlobal(pos),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::RightButton) : Qt::NoButton,
                              Qt::NoModifier);
                QApplication::sendEvent(Frame()->GetView()->viewport(), &e);
                shelltest::ProcessEvents();
            }
            ASSERT_FALSE(Frame()->GetView()->IsPlacing());
            markertest::GridUser piece(Frame()->m_wndGridBar->Grid());
            piece.EnterValue(9, "3");         // X向间隔(mm)
            piece.EnterValue(8, "1");         // Y向间隔(mm)
            piece.EnterValue(5, row.flipped); // 反转片数
        }
        for (CDrawCutPiece* p : bar.GetPieces()) {
            ASSERT_EQ(p->m_info.GetInt(CutPieceInfo::kSpacingX), 3);
            ASSERT_EQ(p->m_info.GetInt(CutPieceInfo::kSpacingY), 1);
            ASSERT_EQ(p->m_info.GetInt(CutPieceInfo::kToLay), 2);
        }
        Command(ID_TAKE_DOWN_ALL);
        const std::string prompt = Frame()->GetPane(0)->text().toStdString();
        EXPECT_EQ(prompt.find("相接触"), std::string::npos) << prompt;
        EXPECT_EQ(Frame()->GetPane(4)->text().toStdString(), "未排:0");
        EXPECT_EQ(LaidPieces(), kEverySizeTwice);
        const std::vector<CDrawCutPiece*> laid = Laid();
        int mirrored = 0;
        for (size_t a = 0; a < laid.size(); ++a) {
            EXPECT_TRUE(Doc()->GetFabric()->HoldsPiece(*laid[a])) << a;
            for (size_t b = a + 1; b < laid.size(); ++b)
                EXPECT_EQ(CMarkView::PiecesOverlap(laid[a], laid[b]), 0) << a << " and " << b;
            mirrored += laid[a]->m_info.GetInt(CutPieceInfo::kOrientation) != 0 ? 1 : 0;
        }
        EXPECT_EQ(mirrored, std::atoi(row.flipped) * 5);
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

} // namespace
} // namespace layora_test
