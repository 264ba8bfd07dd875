// Texts, grain-line labels and dimension labels on the plotter: pen strokes from the stroke font,
// golden.
#include "../StrokeFontBuilder.h"
#include "CommonTestSupport.h"
#include "DC.h"
#include "base/PlotBuffer.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StrokeBuffer {
    CPlotBuffer buffer;
    StrokeBuffer()
    {
        buffer.SetStrokeFont(strokefont::TestFont());
        buffer.m_bNoClip = 1;
        buffer.m_dStripScale = 4.0;
    }
};

} // namespace

TEST(MarksPlotTextTest, ATextPlotsEachLineAsStrokes)
{
    StrokeBuffer b;
    CDrawText text;
    text.SetBox(10.0f, 20.0f, 30.0f, 5.0f, 0.0f, "A\r\n.");
    CDC dc;
    // 0.1 mm per device unit, plotter factor 4: the font of height -12 (3 mm) is 30 units high.
    EXPECT_EQ(text.Plot(&b.buffer, nullptr, 4.0f, nullptr, &dc, 10.0f, &kOrigin, 0, 10.0f, "", ""), 10.0f);
    // Line 0 from (400, 800 - 120); line 1 one line (30 units × 4) lower.
    EXPECT_EQ(b.buffer.GetText(), "PU;PA400,680;PD400,680,460,800,520,680;PU;PA430,740;PD430,740,490,740;PU;PA416,560;PD416,560;");
    EXPECT_EQ(text.m_lfFont.lfEscapement, 0);

    // Turned a quarter counter-clockwise, the text reads upward.
    StrokeBuffer up;
    CDrawText turned;
    turned.SetBox(10.0f, 20.0f, 30.0f, 5.0f, 1.5707964f, ".");
    turned.Plot(&up.buffer, nullptr, 4.0f, nullptr, &dc, 10.0f, &kOrigin, 0, 10.0f, "", "");
    // Escapement -900: glyph x runs up the page from the line start (400 + 120, 800).
    EXPECT_EQ(up.buffer.GetText(), "PU;PA519,815;PD519,815;");

    // Without a context to measure with, or too small a font, nothing is written.
    StrokeBuffer none;
    text.Plot(&none.buffer, nullptr, 4.0f, nullptr, nullptr, 10.0f, &kOrigin, 0, 10.0f, "", "");
    text.m_lfFont.lfHeight = -2;
    text.Plot(&none.buffer, nullptr, 4.0f, nullptr, &dc, 10.0f, &kOrigin, 0, 10.0f, "", "");
    EXPECT_EQ(none.buffer.GetText(), "");
}

TEST(MarksPlotTextTest, AGrainLineWritesItsTwoLabelsAboveAndBelowTheShaft)
{
    StrokeBuffer b;
    CDrawGrainLine grain(0.0f, 0.0f, 100.0f, 0.0f);
    grain.m_strText = "A\n.";
    CDC dc;
    grain.Plot(&b.buffer, nullptr, 4.0f, nullptr, &dc, 10.0f, &kOrigin, 0, 10.0f, "A", ".");
    // The font of height -60: "A" 30 units wide, centred over the shaft's middle (500, 0) × 4 and
    // standing on it; "." below it.
    EXPECT_EQ(b.buffer.GetText(), "PU;PA1940,0;PD1940,0,2060,240,2180,0;PU;PA2000,120;PD2000,120,2120,120;PU;PA1973,-239;PD1973,-239;");
    EXPECT_EQ(grain.m_logFont.lfHeight, -12); // put back
}

TEST(MarksPlotTextTest, ADimensionPlotsItsLabel)
{
    StrokeBuffer b;
    CDrawDimension dim(nullptr, -1.0f, 0.0f, 10.0f);
    dim.SetPoint(0, 0.0f, 0.0f);
    dim.SetPoint(1, 50.0f, 0.0f);
    dim.m_label.SetBox(20.0f, 10.0f, 10.0f, 4.0f, 0.0f, ".");
    CDC dc;
    dim.Plot(&b.buffer, nullptr, 4.0f, nullptr, &dc, 10.0f, &kOrigin, 0, 10.0f, "", "");
    // The label of font height -14 (35 units) at (20, 10) mm.
    EXPECT_EQ(b.buffer.GetText(), "PU;PA819,260;PD819,260;");
}
