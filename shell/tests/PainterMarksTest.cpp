// The painter's dimensions and wave pleats: through the recording device context, and a picture
// of a dimension of each kind and a wave pleat along curves, rendered by the view.
#include "drawview/DrawView.h"

#include "PaintTestSupport.h"
#include "TextCodec.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"
#include "marks/DrawDimension.h"
#include "marks/DrawWavePleat.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The dimension-type dialog answers OK with the kind, labels in the unit, while in scope.
class KindScope {
public:
    KindScope(int kind, int unit)
    {
        m_oldDialog = CDrawDimension::SetTypeDialog([kind](CDrawDimension::TypeChoice& choice) {
            choice.kind = kind;
            choice.colour = RGB(255, 255, 0);
            return true;
        });
        m_oldUnit = CDrawDimension::SetDisplayUnitSource([unit] { return unit; });
    }
    ~KindScope()
    {
        CDrawDimension::SetTypeDialog(m_oldDialog);
        CDrawDimension::SetDisplayUnitSource(m_oldUnit);
    }

private:
    CDrawDimension::TypeDialogFn m_oldDialog;
    CDrawDimension::DisplayUnitFn m_oldUnit;
};

using PainterMarksTest = painttest::RecordingViewTest;

CDrawCurve* MakeCurve(float dx, float dy)
{
    auto* curve = new CDrawCurve;
    curve->AppendNode(dx, dy, 1.0f, false);
    curve->AppendNode(dx + 50, dy + 35, 1.0f, false);
    curve->AppendNode(dx + 120, dy + 15, 1.0f, true);
    curve->m_crColor = RGB(255, 255, 255);
    return curve;
}

} // namespace

TEST_F(PainterMarksTest, DimensionsGetArrowsExtensionLinesAndTheirLabel)
{
    CDrawLine element(0, 0, 100, 0);
    KindScope scope(DIM_WIDTH, 1);
    CDrawDimension d(&element, 0.0f, 100.0f, 10.0f);
    CRecordingDC dc;
    m_view.DrawObject(&d, &dc, CDrawView::PaintNormal);
    std::vector<std::string> lines, texts;
    for (const std::string& call : dc.m_calls) {
        if (call.rfind("MoveTo", 0) == 0 || call.rfind("LineTo", 0) == 0)
            lines.push_back(call);
        if (call.rfind("TextOut(", 0) == 0 || call.rfind("TextColor(", 0) == 0)
            texts.push_back(call);
    }
    // The line at y = -10 from x 0 to 100, the arrowheads, then extension lines 10 up to the
    // measured stretch.
    const std::vector<std::string> expected = {
        "MoveTo(0,-10)", "LineTo(100,-10)", "MoveTo(4,-7)",  "LineTo(0,-10)", "MoveTo(4,-12)", "LineTo(0,-10)",
        "MoveTo(95,-7)", "LineTo(100,-10)", "MoveTo(95,-12)", "LineTo(100,-10)", "MoveTo(0,0)", "LineTo(0,-10)",
        "MoveTo(100,0)", "LineTo(100,-10)"};
    EXPECT_EQ(lines, expected);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "TextColor(#ffff00)");
    EXPECT_NE(texts[1].find("宽度为:10.000厘米"), std::string::npos) << texts[1];
}

TEST_F(PainterMarksTest, WavePleatsAreDashedCurvesInTheirColour)
{
    CDrawLine element(0, 0, 100, 0);
    CDrawWavePleat wave(&element, 20.0f, 80.0f);
    wave.m_crColor = RGB(0, 0, 255);
    const uint32_t type = wave.m_dwType;
    CRecordingDC dc;
    m_view.DrawObject(&wave, &dc, CDrawView::PaintNormal);
    EXPECT_EQ(wave.m_nLineStyle, PS_DASH);
    EXPECT_EQ(wave.m_dwType, type);
    bool dashedBlue = false, drew = false;
    for (const std::string& call : dc.m_calls) {
        dashedBlue = dashedBlue || call == "Pen(1,1,#0000ff)";
        drew = drew || call.rfind("LineTo", 0) == 0 || call.rfind("PolyBezier", 0) == 0 ||
               call.rfind("Polyline", 0) == 0;
    }
    EXPECT_TRUE(dashedBlue);
    EXPECT_TRUE(drew);
}

TEST_F(PainterMarksTest, RendersADimensionOfEachKindAndAWavePleat)
{
    CPatternData data;
    const int kinds[4] = {DIM_HEIGHT, DIM_WIDTH, DIM_DISTANCE, DIM_CURVELENGTH};
    const COLORREF colours[4] = {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 128, 0), RGB(255, 0, 255)};
    for (int i = 0; i < 4; ++i) {
        CDrawCurve* curve = MakeCurve(static_cast<float>(i % 2) * 200.0f, static_cast<float>(i / 2) * -120.0f);
        data.AddObject(curve);
        KindScope scope(kinds[i], i % 2 == 0 ? 0 : 1);
        auto* d = new CDrawDimension(curve, 10.0f, curve->GetLength(nullptr, true) - 10.0f, 10.0f);
        d->m_crColor = colours[i];
        d->m_label.m_crTextColor = colours[i];
        data.AddObject(d);
    }
    CDrawCurve* along = MakeCurve(100.0f, -240.0f);
    data.AddObject(along);
    auto* wave = new CDrawWavePleat(along, 10.0f, along->GetLength(nullptr, true) - 10.0f);
    wave->m_crColor = RGB(0, 255, 0);
    data.AddObject(wave);
    ASSERT_EQ(wave->GetPointCount(), 11);

    const QImage image = painttest::RenderFitted(data, 800, 640, "marks.png");

    // Every mark shows in its colour, the wave pleat in green.
    const std::vector<int> counts =
        painttest::CountColours(image, {colours[0], colours[1], colours[2], colours[3], RGB(0, 255, 0)});
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(counts[static_cast<size_t>(i)], 50) << i;
}
