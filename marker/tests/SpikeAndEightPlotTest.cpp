// Pieces sewn on some edges only whose outline has parts without area of their own: a 50 × 30
// piece with a spike of no width 50 mm out of its top and back, its bottom edge sewn 10 mm, and a
// figure eight (0,0) (100,100) (100,0) (0,100) sewn 10 mm on its right side only. Written to a
// piece file, 调入裁片, laid by 取下所有裁片 (a copy of each mirrored) and plotted: every copy is
// laid with no message, and the plot's cutting line reaches the spike's tip and the far corners
// of the unsewn lobe of each copy as it lies.
#include "CutPieceTestSupport.h"
#include "LayoraTestSupport.h"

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
#include <string>
#include <vector>

namespace layora_test {
namespace {

// The distance (plot units) from the point p (plot units) to the nearest pen-down stroke.
double DistanceToStrokes(const hpglread::ReadPlot& plot, double px, double py)
{
    double least = INFINITY;
    for (const hpglread::Stroke& s : plot.strokes) {
        const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len2 = dx * dx + dy * dy;
        const double t = len2 > 0.0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / len2, 0.0, 1.0) : 0.0;
        least = std::min(least, std::hypot(s.x0 + t * dx - px, s.y0 + t * dy - py));
    }
    return least;
}

// The points the cutting line must reach of a laid copy, taken from the copy's own outline as it
// lies: the corners farthest from the middle of its sewn edge. Of the spike the one farthest (its
// tip, 80 mm off), of the figure eight the two farthest (the unsewn far side of the other lobe,
// 112 mm off; the rest lie 50 mm off).
std::vector<FloatPoint> FarPoints(const CDrawCutPiece& copy)
{
    const std::string name = copy.m_info.GetText(CutPieceInfo::kName);
    std::vector<FloatPoint> corners;
    FloatPoint middle{};
    int sewn = 0;
    for (int i = 0; i < copy.m_pOutline->GetChildCount(); ++i) {
        const CDrawObj* e = copy.m_pOutline->GetChild(i);
        const std::vector<FloatPoint> points = cut_test::PointsOf(e);
        corners.push_back(points.front());
        corners.push_back(points.back());
        if (copy.GetSeamLine(e) && ++sewn)
            middle = {0.5f * (points.front().x + points.back().x), 0.5f * (points.front().y + points.back().y)};
    }
    auto off = [&](FloatPoint p) {
        return std::hypot(static_cast<double>(p.x) - middle.x, static_cast<double>(p.y) - middle.y);
    };
    if (sewn != 1)
        return {};
    std::sort(corners.begin(), corners.end(), [&](FloatPoint a, FloatPoint b) { return off(a) > off(b); });
    // Each corner ends two elements: taken once, the farthest one (spike) or two (eight) kept.
    std::vector<FloatPoint> far;
    for (FloatPoint p : corners)
        if (std::none_of(far.begin(), far.end(),
                         [&](FloatPoint q) { return std::hypot(p.x - q.x, p.y - q.y) < 0.01f; }))
            far.push_back(p);
    far.resize(name == "eight" ? 2 : 1);
    return far;
}

class SpikeAndEightPlotTest : public LayoraPlotViewTest {};

TEST_F(SpikeAndEightPlotTest, TheSpikesTipAndBothLobesAreLaidAndPlottedOnTheCuttingLine)
{
    const std::vector<FloatPoint> spike = {{0, 0}, {50, 0}, {50, 30}, {25, 30}, {25, 80}, {25, 30}, {0, 30}, {0, 0}};
    const std::vector<FloatPoint> eight = {{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}};
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(SewnMarkerPiece("spike", cut_test::Lines(spike), 0, 2, 1));
    pieces.push_back(SewnMarkerPiece("eight", cut_test::Lines(eight), 1, 2, 1));
    std::vector<CDrawCutPiece*> raw;
    for (auto& p : pieces) {
        ASSERT_EQ(p->CutsOn(), CCutPieceData::CutOn::CuttingLine) << p->m_info.GetText(CutPieceInfo::kName);
        raw.push_back(p.get());
    }

    StartWithFabric(150, 400, 3);
    ASSERT_FALSE(View().GetSwitch(CMarkView::ShowNetEdge)); // the plot draws no outline, only the cutting line
    LoadPieces(WritePieceFile("style.pie", raw));
    ASSERT_EQ(Bar().GetPieces().size(), 2u);

    // 取下所有裁片 lays every copy and refuses none.
    {
        CMessageBoxCapture boxes;
        Command(ID_TAKE_DOWN_ALL);
        for (const auto& box : boxes.m_requests)
            ADD_FAILURE() << box.text;
    }
    ASSERT_EQ(Laid().size(), 4u) << Frame()->GetPaneText(0).toStdString();
    for (const CDrawCutPiece* inBar : Bar().GetPieces())
        EXPECT_EQ(inBar->m_info.GetInt(CutPieceInfo::kToLay), 0) << inBar->m_info.GetText(CutPieceInfo::kName);

    // The plot (a tenth of a millimetre a unit) draws each copy's cutting line through the spike's
    // tip and the far corners of the unsewn lobe, as the copy lies.
    const hpglread::ReadPlot plot = PlotOnALongSheetTo(m_plotFile);
    EXPECT_TRUE(plot.wellFormed);
    EXPECT_TRUE(plot.inside);
    for (const CDrawCutPiece* copy : Laid()) {
        const std::string name = copy->m_info.GetText(CutPieceInfo::kName);
        const std::vector<FloatPoint> far = FarPoints(*copy);
        EXPECT_FALSE(far.empty()) << name << ": not sewn on one edge as laid";
        if (name == "spike") {
            // The sewn bottom edge is cut 10 mm beyond it: the pen draws the cutting line, not
            // the outline.
            const CDrawObj* bottom = nullptr;
            for (int i = 0; i < copy->m_pOutline->GetChildCount(); ++i)
                if (copy->GetSeamLine(copy->m_pOutline->GetChild(i)))
                    bottom = copy->m_pOutline->GetChild(i);
            ASSERT_TRUE(bottom);
            const std::vector<FloatPoint> edge = cut_test::PointsOf(bottom);
            const double mx = 5.0 * (edge.front().x + edge.back().x), my = 5.0 * (edge.front().y + edge.back().y);
            EXPECT_GE(DistanceToStrokes(plot, mx, my), 90.0) << "the sewn edge's middle is plotted";
        }
        // Within a unit of the plot, and the float rounding of a copy laid a hair from the
        // fabric's start (1.00001 units for the lobe's corner at 0.16 mm).
        for (FloatPoint p : far)
            EXPECT_LE(DistanceToStrokes(plot, p.x * 10.0, p.y * 10.0), 1.001)
                << name << ": (" << p.x << ", " << p.y << ") not plotted";
    }
}

} // namespace
} // namespace layora_test
