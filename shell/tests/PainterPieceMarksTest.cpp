// A pattern piece carrying every kind of mark, each on its own line of the outline, rendered by
// the view after the piece has laid its marks again: notches, a dimension, a wave pleat, a
// topstitch, a button row and an angle dimension each show in their own colour.
#include "drawview/DrawView.h"

#include "PaintTestSupport.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawNotches.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PainterPieceMarksTest, RendersAPieceWithEveryMarkKind)
{
    shelltest::EnsureQtApp();
    const auto oldDialog = CDrawDimension::SetTypeDialog([](CDrawDimension::TypeChoice& choice) {
        choice.kind = DIM_WIDTH;
        return true;
    });

    // A 200 x 120 rectangle running counter-clockwise: bottom, right, top, left.
    CDrawFill outline;
    const float corners[5][2] = {{0, 0}, {200, 0}, {200, 120}, {0, 120}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        outline.AddChild(new CDrawLine(corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]));
    outline.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(outline);
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    CDrawObj* bottom = piece->GetOutlineElement(0);
    CDrawObj* right = piece->GetOutlineElement(1);
    CDrawObj* top = piece->GetOutlineElement(2);
    CDrawObj* left = piece->GetOutlineElement(3);

    enum { Notches, Dimension, Wave, Topstitch, Buttons, Angle, Kinds };
    const COLORREF colours[Kinds] = {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 128, 0),
                                     RGB(255, 0, 255), RGB(128, 128, 255), RGB(0, 255, 0)};

    auto* notches = new CDrawNotches;
    notches->m_nNotchType = NOTCH_V;
    notches->m_fWidth = 6.0f;
    notches->m_fDepth = 12.0f;
    for (int i = 0; i < 3; ++i)
        notches->m_afSpacing[static_cast<size_t>(i)] = 50.0f;
    notches->m_pElement = bottom;
    auto* dimension = new CDrawDimension(bottom, 0.0f, 200.0f, -15.0f);
    auto* wave = new CDrawWavePleat(right, 20.0f, 100.0f);
    const float distances[2] = {6.0f, 12.0f};
    auto* stitch = new CDrawTopstitch(top, distances, piece, 2);
    auto* buttons = new CDrawButtons(left, 0);
    buttons->m_fFirst = 20;
    buttons->m_fSpacing = 25;
    buttons->m_nCount = 4;
    buttons->m_fRadius = 6;
    buttons->m_fHoleAllowance = 3;
    CDrawPoint corner(200, 0);
    auto* angle = new CDrawAngleDimension(right, bottom, &corner, 0, 1);
    angle->SetRadius(30.0f);
    CDrawObj* marks[Kinds] = {notches, dimension, wave, stitch, buttons, angle};
    for (int k = 0; k < Kinds; ++k) {
        marks[k]->m_crColor = colours[k];
        ASSERT_TRUE(piece->AddMark(marks[k])) << k;
    }
    // The piece lays every mark again from its lines, as after any edit.
    piece->RefitMarks(true);
    EXPECT_EQ(notches->GetChildCount(), 3);
    EXPECT_TRUE(dimension->m_dwState & DOS_VALID);
    EXPECT_EQ(wave->GetPointCount(), 11);
    EXPECT_EQ(stitch->GetChildCount(), 2);
    EXPECT_EQ(buttons->GetChildCount(), 4);
    EXPECT_TRUE(angle->m_dwState & DOS_VALID);
    CDrawDimension::SetTypeDialog(oldDialog);

    CPatternData data;
    data.AddObject(piece);
    const QImage image = painttest::RenderFitted(data, 640, 480, "piece-marks.png");
    const std::vector<int> counts = painttest::CountColours(image, {colours, colours + Kinds});
    for (int k = 0; k < Kinds; ++k)
        EXPECT_GT(counts[static_cast<size_t>(k)], 10) << "mark kind " << k << " shows in its colour";
}
