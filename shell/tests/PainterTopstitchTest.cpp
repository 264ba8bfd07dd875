// The painter's topstitch: its stitch lines dashed in the topstitch's colour, and a picture of a
// pattern piece with single and double topstitches rendered by the view.
#include "drawview/DrawView.h"

#include "PaintTestSupport.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "marks/DrawTopstitch.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using PainterTopstitchTest = painttest::RecordingViewTest;

TEST_F(PainterTopstitchTest, StitchLinesAreDashedInTheTopstitchsColour)
{
    CDrawView& view = m_view;

    CDrawLine edge(0, 0, 100, 0);
    const float distances[2] = {3.0f, 6.0f};
    CDrawTopstitch stitch(&edge, distances, nullptr, 2);
    ASSERT_EQ(stitch.GetChildCount(), 2);
    stitch.m_crColor = RGB(0, 0, 255);
    const uint32_t type = stitch.m_dwType;
    CRecordingDC dc;
    view.DrawObject(&stitch, &dc, CDrawView::PaintNormal);
    EXPECT_EQ(stitch.m_nLineStyle, PS_DASH);
    EXPECT_EQ(stitch.m_dwType, type);
    int dashedBlue = 0, strokes = 0;
    for (const std::string& call : dc.m_calls) {
        dashedBlue += call == "Pen(1,1,#0000ff)" ? 1 : 0;
        strokes += call.rfind("LineTo", 0) == 0 || call.rfind("PolyBezier", 0) == 0 ||
                   call.rfind("Polyline", 0) == 0;
    }
    EXPECT_EQ(dashedBlue, 1) << "one pen for the whole topstitch";
    EXPECT_GE(strokes, 2) << "both stitch lines are drawn";
}

TEST_F(PainterTopstitchTest, RendersAPieceWithSingleAndDoubleTopstitches)
{
    // A 200 x 120 rectangle running counter-clockwise: the stitch lines lie inside it.
    CDrawFill outline;
    const float corners[5][2] = {{0, 0}, {200, 0}, {200, 120}, {0, 120}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        outline.AddChild(new CDrawLine(corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]));
    outline.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(outline);
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    const float single[1] = {6.0f};
    const float twice[2] = {6.0f, 12.0f};
    const COLORREF colours[2] = {RGB(255, 0, 255), RGB(0, 255, 255)};
    for (int i = 0; i < 2; ++i) {
        auto* stitch = new CDrawTopstitch(piece->GetOutlineElement(i * 2), i == 0 ? single : twice, piece, i + 1);
        stitch->m_crColor = colours[i];
        ASSERT_TRUE(piece->AddMark(stitch));
    }
    CPatternData data;
    data.AddObject(piece);
    const QImage image = painttest::RenderFitted(data, 640, 480, "topstitch.png");

    // Each topstitch shows in its colour; the double one has about twice the pixels.
    const std::vector<int> counts = painttest::CountColours(image, {colours[0], colours[1]});
    EXPECT_GT(counts[0], 50);
    EXPECT_GT(counts[1], counts[0] * 3 / 2);
}
