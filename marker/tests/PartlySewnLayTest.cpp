// Pieces sewn on some edges only, as the pattern program drafted and saved them (the piece files of
// marker/tests/data, written by the pattern program's test of the same name): loaded with
// 调入裁片, laid by 取下所有裁片 with nothing refused, and plotted. Each copy is laid on its
// whole cutting line, which holds each sewn edge's whole allowance and nothing beyond an unsewn
// edge, and the plot draws that line.
#include "LayoraTestSupport.h"
#include "CutPieceTestSupport.h"

#include "CommPort.h"
#include "HpglReader.h"
#include "MessageBox.h"
#include "PortDevices.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "process/Profile.h"
#include "view/MarkView.h"

#include <algorithm>
#include <cmath>

namespace layora_test {
namespace {

// Twice the signed area of the polygon.
double TwiceArea(const std::vector<FloatPoint>& poly)
{
    double twice = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const FloatPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice;
}

// Whether p lies inside the closed polygon (even-odd rule).
bool Inside(const std::vector<FloatPoint>& poly, FloatPoint p) { return cut_test::Inside(poly, p) > 0.0; }

struct Case {
    const char* file;
    std::vector<FloatPoint> inside; // in the outline's frame as drafted
    std::vector<FloatPoint> outside;
    // The cutting line as a pattern maker constructs it (empty: not checked).
    std::vector<FloatPoint> line;
    FloatPoint low; // the drafted outline's least x and y
};

// The outlines as drafted: 1 (0,0) (100,0) (200,17.63) (200,150) (0,150), edge 0 sewn 20 mm, edge
// 1 sewn 8: edge 0's allowance whole up to (100,−20), the corner closed to edge 1's seam start
// (101.39,−7.88), edge 1's seam line ending square at (201.39,9.75), past the unsewn right side's
// run-on. 2 (0,0) (100,0) (200,−17.63)
// (200,150) (0,150), only edge 1 sewn 10: its allowance starts square at the reflex corner
// (98.26,−9.85) and runs on to the right side; nothing below the unsewn bottom edge. 3 a 100 ×
// 100 rectangle whose top is an unsewn curve up to 130, its right side sewn 10.
const Case kCases[] = {
    {"partly-sewn-convex",
     {{90, -19}, {99, -19}, {150, 2}},
     {{50, -21}, {205, 50}},
     {{0, -20}, {100, -20}, {101.39f, -7.88f}, {201.39f, 9.75f}, {200, 17.63f}, {200, 150}, {0, 150}},
     {0, 0}},
    {"partly-sewn-reflex",
     {{150, -15}, {110, -5}},
     {{50, -2}, {80, -2}, {95, -2}},
     {{0, 0}, {100, 0}, {98.26f, -9.85f}, {200, -27.78f}, {200, 150}, {0, 150}},
     {0, -17.63f}},
    {"partly-sewn-curve", {{108, 50}, {50, 120}}, {{50, -2}, {-2, 50}, {112, 50}}, {}, {0, 0}},
};

class PartlySewnLayTest : public LayoraPlotViewTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PartlySewnLayTest, EveryCopyIsLaidOnItsWholeCuttingLineAndPlottedOnIt)
{
    const Case& c = GetParam();
    const std::string file = std::string(SUITE_TEST_DATA_DIR) + "/" + c.file + ".pie";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    StartWithFabric(150, 400, 3);
    LoadPieces(file);
    const std::vector<CDrawCutPiece*> pieces = Bar().GetPieces();
    ASSERT_EQ(pieces.size(), 1u);
    const CDrawCutPiece& piece = *pieces[0];
    const int copies = piece.m_info.GetInt(CutPieceInfo::kToLay);
    ASSERT_GE(copies, 1);

    // The piece as read: its cutting line against the drafted points, the outline's least x and y
    // matched to the drafted ones.
    float minX = 1e9f, minY = 1e9f;
    for (int i = 0; i < piece.m_pOutline->GetChildCount(); ++i) {
        const CDrawObj* e = piece.m_pOutline->GetChild(i);
        for (int k = 0; k < e->GetPointCount(); ++k) {
            minX = std::min(minX, e->GetPointX(k));
            minY = std::min(minY, e->GetPointY(k));
        }
    }
    const std::vector<FloatPoint> line = piece.CuttingPoints();
    ASSERT_GE(line.size(), 3u);
    for (FloatPoint p : c.inside)
        EXPECT_TRUE(Inside(line, {p.x + minX - c.low.x, p.y + minY - c.low.y})) << p.x << ", " << p.y;
    for (FloatPoint p : c.outside)
        EXPECT_FALSE(Inside(line, {p.x + minX - c.low.x, p.y + minY - c.low.y})) << p.x << ", " << p.y;

    // 取下所有裁片 lays every copy and refuses none.
    {
        CMessageBoxCapture boxes;
        Command(ID_TAKE_DOWN_ALL);
        for (const auto& box : boxes.m_requests)
            ADD_FAILURE() << box.text;
    }
    ASSERT_EQ(static_cast<int>(Laid().size()), copies);
    EXPECT_EQ(piece.m_info.GetInt(CutPieceInfo::kToLay), 0);

    // Each copy is laid on the whole line: its area that of the line constructed by hand.
    for (const CDrawCutPiece* laid : Laid()) {
        const double area = std::fabs(TwiceArea(laid->CuttingPoints())) / 2;
        if (!c.line.empty())
            EXPECT_NEAR(area, std::fabs(TwiceArea(c.line)) / 2, 5.0);
        else
            EXPECT_NEAR(area, std::fabs(TwiceArea(line)) / 2, 1.0);
    }

    // The plot draws each copy's cutting line (a tenth of a millimetre a unit): every corner of
    // the line is a pen-down stroke's end.
    const hpglread::ReadPlot plot = PlotOnALongSheetTo(m_plotFile);
    EXPECT_TRUE(plot.wellFormed);
    EXPECT_TRUE(plot.inside);
    for (const CDrawCutPiece* laid : Laid())
        for (FloatPoint p : laid->CuttingPoints()) {
            const int x = static_cast<int>(std::lround(p.x * 10)), y = static_cast<int>(std::lround(p.y * 10));
            const bool drawn = std::any_of(plot.strokes.begin(), plot.strokes.end(), [&](const hpglread::Stroke& s) {
                return (std::abs(s.x0 - x) <= 2 && std::abs(s.y0 - y) <= 2) ||
                       (std::abs(s.x1 - x) <= 2 && std::abs(s.y1 - y) <= 2);
            });
            EXPECT_TRUE(drawn) << p.x << ", " << p.y;
        }
}

INSTANTIATE_TEST_SUITE_P(Pieces, PartlySewnLayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace layora_test
