// The painter's texts and direction lines: through the recording device context, and a picture
// of a turned Chinese text of two lines in its measured box, with a direction line, rendered by
// the view.
#include "drawview/DrawView.h"

#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "lines/DrawLine.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawText.h"
#include "store/PatternData.h"

#include <QImage>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shelltest::CQtApp;

class PainterTextTest : public ::testing::Test {
protected:
    PainterTextTest()
    {
        m_view.Scale = 1.0f;
        m_view.Origin = {0, 0};
        m_view.LargeExtentOffset = {0, 0};
    }

    CQtApp m_app;
    CDrawView m_view;
};

} // namespace

TEST_F(PainterTextTest, TextsAreWrittenDownTheirBoxInAFontScaledToTheView)
{
    CDrawText text;
    text.SetBox(100, 200, 40, 20, 0, "AB\r\nCD");
    text.m_lfFont.lfHeight = -40;
    text.m_lfFont.lfWidth = 7;
    text.m_crTextColor = RGB(1, 2, 3);
    const std::string face = GetFaceName(text.m_lfFont);

    struct Case {
        const char* what;
        float scale, angle;
        bool selected;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"scale 1: 10 units high", 1, 0, false,
         {"Font(" + face + ",-10,400)", "TextColor(#010203)", "TextOut(100,200,AB)", "TextOut(100,190,CD)"}},
        {"selected, scale 2, a quarter turn", 2, 1.5707964f, true,
         {"Font(" + face + ",-20,400,900)", "TextColor(#ff0000)", "TextOut(200,400,AB)", "TextOut(220,400,CD)"}},
        {"zoomed out to no height", 0.05f, 0, false, {}},
    };
    for (const Case& c : cases) {
        m_view.Scale = c.scale;
        text.m_fAngle = c.angle;
        text.Select(c.selected);
        CRecordingDC dc;
        dc.SetMapMode(MM_LOMETRIC); // as the view prepares its device contexts
        m_view.DrawObject(&text, &dc, CDrawView::PaintNormal);
        std::vector<std::string> calls;
        for (const std::string& call : dc.m_calls)
            if (call.rfind("Font(" + face, 0) == 0 || call.rfind("TextColor(#", 0) == 0 || call.rfind("TextOut(", 0) == 0)
                calls.push_back(call);
        if (!calls.empty())
            calls.pop_back(); // the text colour put back
        EXPECT_EQ(calls, c.calls) << c.what;
        // The font record keeps the escapement files carry (-899 for the quarter turn).
        EXPECT_EQ(text.m_lfFont.lfEscapement, static_cast<int>(c.angle * -1800.0f / 3.1415927f)) << c.what;
        EXPECT_EQ(text.m_lfFont.lfWidth, 7) << c.what; // only the drawn copy has width 0
        EXPECT_EQ(dc.GetBkMode(), OPAQUE) << c.what;
        EXPECT_EQ(dc.GetCurrentFont()->LogFont().lfHeight, -16) << c.what; // the stock font again
    }

    // A font height of magnitude 4 or less draws nothing.
    m_view.Scale = 10;
    text.m_lfFont.lfHeight = -4;
    CRecordingDC dc;
    m_view.DrawObject(&text, &dc, CDrawView::PaintNormal);
    for (const std::string& call : dc.m_calls)
        EXPECT_EQ(call.rfind("TextOut(", 0), std::string::npos) << call;
    // Heights read from files may be anything.
    for (int32_t height : {INT32_MIN, INT32_MAX}) {
        text.m_lfFont.lfHeight = height;
        CRecordingDC any;
        m_view.DrawObject(&text, &any, CDrawView::PaintNormal);
    }
}

TEST_F(PainterTextTest, DirectionLinesHaveOneArrowheadAtTheirHead)
{
    CDrawDirectionLine line(0, 0, 100, 0);
    CRecordingDC dc;
    m_view.DrawObject(&line, &dc, CDrawView::PaintWithCurrentPen);
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"MoveTo(0,0)", "LineTo(100,0)", "MoveTo(95,2)", "LineTo(100,0)",
                                                    "MoveTo(95,-2)", "LineTo(100,0)"}));
    // Coincident ends draw nothing.
    CDrawDirectionLine dot(5, 5, 5, 5);
    CRecordingDC none;
    m_view.DrawObject(&dot, &none, CDrawView::PaintWithCurrentPen);
    EXPECT_TRUE(none.m_calls.empty());
}

TEST_F(PainterTextTest, RendersATurnedChineseTextInsideItsMeasuredBox)
{
    CPatternData data;
    auto* text = new CDrawText;
    text->m_lfFont.lfHeight = -40; // 10 mm lines
    text->m_crTextColor = RGB(255, 255, 0);
    text->SetBox(-60, 10, 0, 0, 0.5236f, Utf8ToGb("前片 裁2片\r\n经向 Grain"));
    data.AddObject(text);
    auto* direction = new CDrawDirectionLine(-70, -40, 60, -20);
    direction->m_crColor = RGB(0, 255, 255);
    data.AddObject(direction);

    m_view.resize(640, 480);
    m_view.show();
    shelltest::ProcessEvents();
    m_view.OnInitialUpdate();
    m_view.SetWorldSize(100000, 60000);
    m_view.SetDocumentData(&data);

    // The box measured on the view's own device, then its edges drawn beside the text.
    CDC* dc = m_view.GetDC();
    text->UpdateBox(dc);
    m_view.ReleaseDC(dc);
    for (int k = 0; k < 4; ++k) {
        auto* edge = new CDrawLine;
        text->GetBoxEdge(*edge, k);
        edge->m_crColor = RGB(255, 0, 255);
        data.AddObject(edge);
    }
    m_view.ZoomAll();
    shelltest::ProcessEvents();
    const QImage image = m_view.viewport()->grab().toImage();
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    ASSERT_TRUE(image.save(QString::fromStdString(SUITE_TEST_OUTPUT_DIR "/text.png"), "PNG"));

    // The box in client pixels, widened by 1 mm on every side (its sizes are cut to whole
    // millimetres), must hold every pixel of the text; and the text must reach its far end.
    const float a = text->m_fAngle;
    const float ux = std::cos(a), uy = std::sin(a), nx = std::sin(a), ny = -std::cos(a);
    FloatPoint corners[4];
    for (int i = 0; i < 4; ++i) {
        const float along = (i == 1 || i == 2) ? 1.0f : -1.0f;
        const float across = (i >= 2) ? 1.0f : -1.0f;
        const int p = i == 0 ? 0 : i == 1 ? 1 : i == 2 ? 3 : 2;
        corners[i] = {text->GetPointX(p) + along * ux + across * nx, text->GetPointY(p) + along * uy + across * ny};
    }
    CPoint client[4];
    m_view.ModelToClient(corners, 4, client);
    QPolygonF box;
    for (const CPoint& p : client)
        box << QPointF(p.x, p.y);
    FloatPoint far[2] = {{text->GetPointX(1), text->GetPointY(1)}, {text->GetPointX(3), text->GetPointY(3)}};
    const double farLength = std::hypot(far[0].x - far[1].x, far[0].y - far[1].y);
    CPoint farClient[2];
    m_view.ModelToClient(far, 2, farClient); // leaves far in view units
    const double mmPixels = std::hypot(farClient[0].x - farClient[1].x, farClient[0].y - farClient[1].y) / farLength;

    int inside = 0, outside = 0;
    double nearestToFarEnd = 1e9;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (!(c.red() > 128 && c.green() > 128 && c.blue() < 100))
                continue; // not the yellow of the text
            if (box.containsPoint(QPointF(x, y), Qt::OddEvenFill))
                ++inside;
            else
                ++outside;
            // Distance from the line through the box's far corners.
            const double ex = farClient[1].x - farClient[0].x, ey = farClient[1].y - farClient[0].y;
            const double d = std::fabs((x - farClient[0].x) * ey - (y - farClient[0].y) * ex) / std::hypot(ex, ey);
            nearestToFarEnd = std::min(nearestToFarEnd, d);
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_LT(nearestToFarEnd, 2.0 * mmPixels);
    m_view.SetDocumentData(nullptr);
}
