// The painter's notch groups: each notch's lines, arc or circle in the group's pen, through the
// recording device context, and a picture of the four kinds rendered by the view.
#include "drawview/DrawView.h"

#include "PaintTestSupport.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using PainterNotchesTest = painttest::RecordingViewTest;

} // namespace

TEST_F(PainterNotchesTest, NotchesArePaintedInTheGroupsPen)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawNotches g;
    g.m_nNotchType = NOTCH_V;
    g.m_fWidth = 4.0f;
    g.m_fDepth = 5.0f;
    g.m_afSpacing[0] = 50.0f;
    g.m_crColor = RGB(0, 0, 255);
    ASSERT_TRUE(g.BuildMarks(&element, nullptr));
    CRecordingDC dc;
    m_view.DrawObject(&g, &dc, CDrawView::PaintNormal);
    std::vector<std::string> lines, pens;
    for (const std::string& call : dc.m_calls) {
        if (call.rfind("MoveTo", 0) == 0 || call.rfind("LineTo", 0) == 0)
            lines.push_back(call);
        if (call.rfind("Pen(", 0) == 0)
            pens.push_back(call);
    }
    // The group's pen, then the caller's restored: the notches' own (green) pens are not used.
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens.front(), "Pen(0,1,#0000ff)");
    for (const std::string& pen : pens)
        EXPECT_EQ(pen.find("#00ff00"), std::string::npos) << pen;
    // The two sides of the V from the element to its tip 5 inside.
    const std::vector<std::string> expected = {"MoveTo(52,0)", "LineTo(50,5)", "MoveTo(48,0)", "LineTo(50,5)"};
    EXPECT_EQ(lines, expected);
}

TEST_F(PainterNotchesTest, RendersEveryNotchKind)
{
    CPatternData data;
    const COLORREF colours[4] = {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 128, 0), RGB(255, 0, 255)};
    for (int kind = 0; kind < 4; ++kind) {
        const float y = static_cast<float>(kind) * -40.0f;
        auto* element = new CDrawLine(0, y, 150, y);
        element->m_crColor = RGB(255, 255, 255);
        data.AddObject(element);
        auto* g = new CDrawNotches;
        g->m_nNotchType = kind;
        g->m_fWidth = 6.0f;
        g->m_fDepth = 15.0f;
        for (int i = 0; i < 4; ++i)
            g->m_afSpacing[static_cast<size_t>(i)] = 30.0f;
        g->m_crColor = colours[kind];
        ASSERT_TRUE(g->BuildMarks(element, nullptr));
        ASSERT_EQ(g->GetChildCount(), 4);
        g->m_pElement = nullptr;
        data.AddObject(g);
    }

    const QImage image = painttest::RenderFitted(data, 800, 640, "notches.png");
    const std::vector<int> counts = painttest::CountColours(image, {colours, colours + 4});
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(counts[static_cast<size_t>(i)], 50) << i;
}
