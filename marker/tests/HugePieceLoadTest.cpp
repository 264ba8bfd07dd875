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

// A piece `length` mm long and half as wide with a curved top, sewn on its top and its bottom.
std::unique_ptr<CDrawCutPiece> LongPiece(float length)
{
    return StyledMarkerPiece(std::make_unique<CDrawCutPiece>(*cut_test::LongPatternPiece(length), 0), "K", 1, 0);
}

// A damaged piece of `teeth` teeth, its bottom edge sewn 10 mm.
std::unique_ptr<CDrawCutPiece> ToothedPiece(int teeth)
{
    return SewnMarkerPiece("T", cut_test::Lines(cut_test::ToothedOutline(teeth)), 0, 1, 0);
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
