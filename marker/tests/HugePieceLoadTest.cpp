// A piece file that holds a piece far past any garment, as a damaged file may: a piece 1 km long
// sewn top and bottom, or a piece of 6,000 teeth of differing heights sewn along its bottom. Taken
// into the bar with 调入裁片, the program goes on at once: the piece is cut on a closed line that
// holds its outline, drawn in the bar and the view.
#include "LayoraTestSupport.h"
#include "CutPieceTestSupport.h"

#include "MessageBox.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "curves/DrawCurve.h"
#include "view/MarkView.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace layora_test {
namespace {

// A piece `length` mm long and half as wide, its top a curve through nine points rising and
// falling 5 % of its width, sewn 10 mm on its top and its bottom.
std::unique_ptr<CDrawCutPiece> LongPiece(float length)
{
    const float width = length / 2.0f;
    std::vector<CDrawObj*> edges;
    edges.push_back(new CDrawLine(0, 0, length, 0));
    edges.push_back(new CDrawLine(length, 0, length, width));
    auto* top = new CDrawCurve;
    for (int k = 0; k <= 8; ++k) {
        const float t = static_cast<float>(k) / 8.0f;
        top->AppendNode(length * (1.0f - t), width + 0.05f * width * std::sin(6.2831853f * t), 1.0f, true);
    }
    edges.push_back(top);
    edges.push_back(new CDrawLine(0, width, 0, 0));
    return StyledMarkerPiece(std::make_unique<CDrawCutPiece>(*cut_test::SewnPiece(edges, {0, 2}, 10.0f), 0), "K", 1, 0);
}

// A bottom edge sewn 10 mm and above it `teeth` teeth 10 mm apart, each tip and gap at its own
// height.
std::unique_ptr<CDrawCutPiece> ToothedPiece(int teeth)
{
    const float step = 10.0f, length = step * static_cast<float>(teeth);
    std::vector<FloatPoint> path{{0, 0}, {length, 0}};
    for (int k = teeth - 1; k >= 0; --k) {
        const float x = step * static_cast<float>(k);
        path.push_back({x + 0.5f * step, 2000.0f + 0.37f * static_cast<float>(k)});
        path.push_back({x, 1.0f + 0.29f * static_cast<float>(k)});
    }
    path.back().y = 0.0f;
    return SewnMarkerPiece("T", cut_test::Lines(path), 0, 1, 0);
}

class HugePieceLoadTest : public LayoraViewTest {};

TEST_F(HugePieceLoadTest, APieceFarPastAnyGarmentIsTakenInWithoutWaiting)
{
    const struct {
        const char* what;
        std::function<std::unique_ptr<CDrawCutPiece>()> make;
    } cases[] = {
        {"1 km long", [] { return LongPiece(1.0e6f); }},
        {"6,000 teeth", [] { return ToothedPiece(6000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto piece = c.make();
        std::vector<FloatPoint> corners;
        for (int i = 0; i < piece->m_pOutline->GetChildCount(); ++i) {
            const CDrawObj* e = piece->m_pOutline->GetChild(i);
            for (int k = 0; k < e->GetPointCount(); ++k)
                corners.push_back({e->GetPointX(k), e->GetPointY(k)});
        }
        StartWithFabric(150, 400, 3);
        LoadPieces(WritePieceFile("huge.pie", {piece.get()}));
        const std::vector<CDrawCutPiece*> pieces = Bar().GetPieces();
        ASSERT_EQ(pieces.size(), 1u);
        const CDrawCutPiece& read = *pieces[0];
        EXPECT_EQ(read.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const std::vector<FloatPoint>& line = read.CuttingPoints();
        ASSERT_GE(line.size(), 4u);
        EXPECT_EQ(line.front().x, line.back().x);
        EXPECT_EQ(line.front().y, line.back().y);
        // Every corner and node of the outline inside the line or on it (within a float step
        // there).
        size_t outside = 0;
        for (FloatPoint p : corners)
            outside += cut_test::Inside(line, p) < -0.5;
        EXPECT_EQ(outside, 0u);
        // The program goes on: the view drawn, 取下所有裁片 run (the piece is wider than the fabric:
        // it stays in the bar).
        View().viewport()->repaint();
        {
            CMessageBoxCapture boxes;
            Command(ID_TAKE_DOWN_ALL);
        }
        EXPECT_TRUE(Laid().empty());
        EndProgramAndSettings();
    }
}

} // namespace
} // namespace layora_test
