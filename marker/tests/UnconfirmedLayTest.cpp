// A marker before 布料确认 and what its lay shows: copies laid by hand or by 取下所有裁片 are drawn
// before the fabrics are confirmed as after (also in 全屏显示 and opened again); 取下所有裁片 that lays
// nothing leaves the marker and the view as they were; a piece without a material gives a fabric
// that the tree names.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"

#include "DC.h"
#include "MessageBox.h"
#include "app/MarkFile.h"
#include "app/MarkerHelpers.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "view/MarkView.h"

#include <QImage>
#include <QScrollBar>
#include <QTreeWidget>

namespace layora_test {
namespace {

class UnconfirmedLayTest : public LayoraViewTest {
protected:
    // The program with the pieces in the bar and the fabrics made (布料设置), not confirmed.
    void StartWith(const std::vector<CDrawCutPiece*>& pieces)
    {
        StartWithPieces(pieces);
        Command(ID_MAKE_FABRICS);
    }
    // The grain-line labels the view paints: two lines a laid piece.
    size_t PaintedLabels()
    {
        CRecordingDC dc;
        View().OnDraw(&dc);
        return static_cast<size_t>(std::count_if(dc.m_calls.begin(), dc.m_calls.end(),
                                                 [](const std::string& c) { return c.rfind("TextOut(", 0) == 0; }));
    }
    std::vector<std::string> TreeTexts() const
    {
        std::vector<std::string> out;
        QTreeWidget* tree = Frame()->m_wndTreeBar->Tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out.push_back(tree->topLevelItem(i)->text(0).toStdString());
        return out;
    }
};

TEST_F(UnconfirmedLayTest, WhatIsLaidBeforeTheFabricsAreConfirmedIsDrawn)
{
    CMessageBoxCapture boxes;
    auto piece = MarkerPiece("Front", "M", "A", 3, 0, "K1 Front 2\nM A", 60, 40);
    StartWith({piece.get()});
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 0);
    EXPECT_EQ(PaintedLabels(), 0u);
    // One copy laid by hand, the others by 取下所有裁片, all near the fabric's start.
    markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
    ClickAt(40, 100);
    ASSERT_EQ(Laid().size(), 1u);
    EXPECT_EQ(PaintedLabels(), 2u);
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 3u);
    EXPECT_EQ(PaintedLabels(), 6u);
    // 全屏显示 on and off.
    Command(ID_ZOOM_FULL_SCREEN);
    EXPECT_EQ(PaintedLabels(), 6u);
    Command(ID_ZOOM_FULL_SCREEN);
    // Saved before 布料确认 and opened again: unconfirmed, drawn; the length line too.
    SaveAs(Path("marker.sff"));
    Open(Path("marker.sff"));
    ASSERT_EQ(Laid().size(), 3u);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 0);
    EXPECT_EQ(PaintedLabels(), 6u);
    Command(ID_LAY_LENGTH_LINE);
    ASSERT_TRUE(View().IsLengthLineOn());
    const QImage shown = View().viewport()->grab().toImage();
    const CPoint line = At(static_cast<float>(View().ComputeLayFigures().usedLength), 130);
    const QColor colour = shown.pixelColor(line.x, line.y);
    EXPECT_TRUE(colour.red() == 255 && colour.green() == 0 && colour.blue() == 0);
    Command(ID_LAY_LENGTH_LINE);
    // And once confirmed, as before.
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    EXPECT_EQ(PaintedLabels(), 6u);
    EXPECT_TRUE(boxes.m_requests.empty());
}

// 取下所有裁片 whose copies all go back to the bar (longer than the fabric either way) lays nothing: a
// marker just saved stays unchanged, saved again it writes the same bytes, and the view stays
// where the user scrolled it.
TEST_F(UnconfirmedLayTest, TakingDownThatLaysNothingChangesNothing)
{
    CMessageBoxCapture boxes;
    auto piece = MarkerPiece("Front", "M", "A", 2, 1, nullptr, 100, 60);
    StartWith({piece.get()});
    markertest::GridUser(Frame()->m_wndGridBar->Grid()).EnterValue(CClothInfo::RowLength, "5");
    ASSERT_EQ(Doc()->GetFabric()->m_block.length, 5);
    SaveAs(Path("marker.sff"));
    const std::vector<uint8_t> saved = shelltest::ReadBytes(Path("marker.sff"));
    ASSERT_FALSE(Doc()->IsModified());
    for (int i = 0; i < 2; ++i) {
        View().horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        View().verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    }
    shelltest::ProcessEvents();
    const int x = View().horizontalScrollBar()->value(), y = View().verticalScrollBar()->value();

    Command(ID_TAKE_DOWN_ALL);
    EXPECT_TRUE(Laid().empty());
    EXPECT_EQ(Bar().FindPiece("Front", "M", "A")->m_info.GetInt(CutPieceInfo::kToLay), 2);
    EXPECT_EQ(Bar().FindPiece("Front", "M", "A")->m_info.GetInt(CutPieceInfo::kFlippedToLay), 1);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(View().horizontalScrollBar()->value(), x);
    EXPECT_EQ(View().verticalScrollBar()->value(), y);
    Command(ID_FILE_SAVE);
    EXPECT_EQ(shelltest::ReadBytes(Path("marker.sff")), saved);
}

// A piece without a material: 布料设置 gives it a fabric with an empty name, which the tree shows as
// kNoMaterialName; 布料确认 takes it, and the mark file keeps the empty name and opens again the same.
TEST_F(UnconfirmedLayTest, APieceWithoutAMaterialHasAFabricTheTreeNames)
{
    CMessageBoxCapture boxes;
    auto plain = MarkerPiece("R", "M", "", 2);
    auto shell = MarkerPiece("S", "M", "A", 1);
    StartWith({plain.get(), shell.get()});
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{kNoMaterialName, "A"}));
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    PickFabric("");
    ASSERT_EQ(Bar().GetPieces().size(), 1u);
    EXPECT_EQ(PieceName(*Bar().GetPieces()[0]), "R");
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 2u);
    SaveAs(Path("marker.sff"));
    {
        CMemFile bytes(markfile::ReadAllBytes(Path("marker.sff")));
        const std::vector<markfile::MarkFabric> fabrics = markfile::ReadMarkFile(bytes);
        ASSERT_EQ(fabrics.size(), 2u);
        EXPECT_EQ(fabrics[0].fabric.GetName(), "");
        EXPECT_EQ(fabrics[0].lay.laid.size(), 2u);
        EXPECT_EQ(fabrics[1].fabric.GetName(), "A");
    }
    Open(Path("marker.sff"));
    EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"A", kNoMaterialName}));
    EXPECT_EQ(Laid().size(), 2u);
    PickFabric("A");
    EXPECT_EQ(PieceName(*Bar().GetPieces()[0]), "S");
    EXPECT_TRUE(boxes.m_requests.empty());
}

} // namespace
} // namespace layora_test
