// The painter's topstitch: its stitch lines dashed in the topstitch's colour.
#include "DrawView.h"

#include "DrawLine.h"
#include "DrawTopstitch.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(PainterTopstitchTest, StitchLinesAreDashedInTheTopstitchsColour)
{
    shelltest::EnsureQtApp();
    CDrawView view;
    view.Scale = 1.0f;
    view.Origin = {0, 0};
    view.LargeExtentOffset = {0, 0};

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
