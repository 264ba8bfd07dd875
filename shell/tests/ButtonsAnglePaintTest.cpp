// The painter's button rows and angle dimensions: through the recording device context, and a
// picture of a row of each kind and angle dimensions between lines, rendered by the view.
#include "drawview/DrawView.h"

#include "PaintTestSupport.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ButtonsAnglePaintTest = painttest::RecordingViewTest;

std::vector<std::string> CallsStartingWith(const std::vector<std::string>& calls, const char* prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

} // namespace

TEST_F(ButtonsAnglePaintTest, AnAngleDimensionIsItsArcAndItsLabel)
{
    CDrawLine first(0, 0, 100, 0), second(0, 0, 0, 100);
    CDrawPoint vertex(0, 0);
    CDrawAngleDimension d(&first, &second, &vertex, 0, 0);
    d.m_label.m_lfFont.lfHeight = -40;
    CRecordingDC dc;
    m_view.DrawObject(&d, &dc, CDrawView::PaintNormal);
    // The square of the circle, counter-clockwise from (20, 0) to (0, 20).
    EXPECT_EQ(CallsStartingWith(dc.m_calls, "Arc("), std::vector<std::string>{"Arc(-20,20,20,-20,20,0,0,20)"});
    EXPECT_EQ(d.m_label.m_lfFont.lfHeight, -14);
    bool label = false;
    for (const std::string& call : CallsStartingWith(dc.m_calls, "TextOut("))
        label = label || call.find("夹角为:90.000度") != std::string::npos;
    EXPECT_TRUE(label);

    // Mirrored, the arc runs clockwise: the same quarter is drawn from its other end.
    d.MirrorAboutLine(-50, 50, 50, -50);
    CRecordingDC mirrored;
    m_view.DrawObject(&d, &mirrored, CDrawView::PaintNormal);
    EXPECT_EQ(CallsStartingWith(mirrored.m_calls, "Arc("), std::vector<std::string>{"Arc(-20,20,20,-20,-20,0,0,-20)"});

    // Without its valid bit nothing at all is drawn.
    d.m_dwState &= ~static_cast<uint32_t>(DOS_VALID);
    CRecordingDC none;
    none.m_calls.clear();
    m_view.DrawObject(&d, &none, CDrawView::PaintNormal);
    EXPECT_TRUE(CallsStartingWith(none.m_calls, "Arc(").empty());
    EXPECT_TRUE(CallsStartingWith(none.m_calls, "TextOut(").empty());
}

TEST_F(ButtonsAnglePaintTest, RendersButtonRowsOfEachKindAndAngleDimensions)
{
    CPatternData data;
    const uint32_t styles[5] = {BK_FEMALESNAP, BK_MALESNAP, BK_SEWON, 0x3, 0xF};
    const COLORREF colours[5] = {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 128, 0), RGB(255, 0, 255),
                                 RGB(128, 128, 255)};
    for (int i = 0; i < 5; ++i) {
        auto* line = new CDrawLine(0, -60.0f * i, 300, -60.0f * i - 40);
        data.AddObject(line);
        auto* row = new CDrawButtons(line, i % 2);
        row->m_dwStyle = styles[i];
        row->m_fFirst = 30;
        row->m_fLast = 30;
        row->m_nCount = 5;
        row->m_fRadius = 8;
        row->m_fHoleAllowance = 3;
        row->m_crColor = colours[i];
        row->Layout(nullptr);
        ASSERT_EQ(row->GetChildCount(), 5);
        data.AddObject(row);
    }
    auto* a = new CDrawLine(400, -250, 600, -250);
    auto* b = new CDrawLine(400, -250, 500, -80);
    data.AddObject(a);
    data.AddObject(b);
    CDrawPoint vertex(400, -250);
    auto* angle = new CDrawAngleDimension(a, b, &vertex, 0, 0);
    angle->SetRadius(60.0f);
    angle->Refit(nullptr, nullptr);
    angle->m_crColor = RGB(255, 255, 255);
    data.AddObject(angle);

    const QImage image = painttest::RenderFitted(data, 800, 640, "buttons-angles.png");

    // Every row shows in its colour.
    const std::vector<int> counts = painttest::CountColours(image, {colours, colours + 5});
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(counts[static_cast<size_t>(i)], 30) << i;
}
