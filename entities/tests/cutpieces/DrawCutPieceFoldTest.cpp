#include "cutpieces/DrawCutPiece.h"

#include "SeamTestSupport.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace cut_fold_test {

// The rectangle (0,0)-(100,80) with seam allowance 10; with an axis, its left edge is the symmetry
// axis of a symmetric piece held folded (unfolded: mirrored to (-100,0)-(100,80)).
std::unique_ptr<CDrawCutPiece> HalfPiece(bool withAxis, bool unfolded)
{
    auto piece = seam_test::MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    if (withAxis) {
        piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
        piece->m_dwFlags = 0x2;
    }
    auto cut = std::make_unique<CDrawCutPiece>(*piece, 0);
    if (unfolded) {
        EXPECT_NE(cut->UnfoldSymmetric(nullptr), nullptr);
    }
    return cut;
}

float Width(const CDrawRect& r)
{
    return std::fabs(r.GetPointX(1) - r.GetPointX(0));
}

TEST(DrawCutPieceFoldTest, FoldsAndUnfoldsByModeKeepingBoundsExtentsAndRegion)
{
    struct Case {
        const char* what;
        bool axis, unfolded;
        int mode;
        int result;
        bool unfoldedAfter;
    };
    const Case cases[] = {
        {"no axis: nothing", false, false, 1, 0, false},
        {"no axis, toggle: nothing", false, false, -1, 0, false},
        {"unfold a folded piece", true, false, 1, 1, true},
        {"mode 2 acts as 1", true, false, 2, 1, true},
        {"unfold an unfolded piece: nothing", true, true, 1, 0, true},
        {"fold an unfolded piece", true, true, 0, 1, false},
        {"fold a folded piece: nothing", true, false, 0, 0, false},
        {"toggle a folded piece", true, false, -1, 1, true},
        {"toggle an unfolded piece", true, true, -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cut = HalfPiece(c.axis, c.unfolded);
        // A region made before the change, from the outline as it stood.
        ASSERT_TRUE(cut->MakeRegion(true));
        const CutPieceInfo infoBefore = cut->m_info;
        const CDrawRect boundsBefore = cut->m_bounds;
        const size_t outlineBefore = cut->GetRegionOutline().size();

        EXPECT_EQ(cut->SetUnfolded(c.mode), c.result);
        EXPECT_EQ((cut->m_dwFlags & 0x1) != 0, c.unfoldedAfter);
        if (c.result == 0) {
            EXPECT_TRUE(cut->m_info == infoBefore);
            EXPECT_EQ(cut->m_bounds.GetPointX(0), boundsBefore.GetPointX(0));
            EXPECT_EQ(cut->m_bounds.GetPointX(1), boundsBefore.GetPointX(1));
            EXPECT_EQ(cut->GetRegionOutline().size(), outlineBefore);
            continue;
        }
        // Bounds and extents of the piece as it is now; the cached outline is gone.
        const CDrawRect now = cut->GetBounds();
        EXPECT_EQ(cut->m_bounds.GetPointX(0), now.GetPointX(0));
        EXPECT_EQ(cut->m_bounds.GetPointY(1), now.GetPointY(1));
        EXPECT_FLOAT_EQ(cut->m_info.GetFloat(CutPieceInfo::kExtentX), Width(now));
        EXPECT_FLOAT_EQ(cut->m_info.GetFloat(CutPieceInfo::kExtentY), std::fabs(now.GetPointY(1) - now.GetPointY(0)));
        EXPECT_TRUE(cut->GetRegionOutline().empty());
        // Unfolded, the whole outline is twice the half's width (its seam allowance comes with
        // the next pass) and the region covers the mirrored half; folded, the half with its seam.
        EXPECT_NEAR(Width(now), c.unfoldedAfter ? 200.0f : 110.0f, 0.5f);
        EXPECT_EQ(cut->ContainsModelPoint(-50.0f, 40.0f), c.unfoldedAfter);
        EXPECT_TRUE(cut->ContainsModelPoint(50.0f, 40.0f));
    }
}

// Closing and opening a pleat reshapes the outline as folding does: the bounds and the extents
// follow the piece (the rectangle with seam allowance 10 and a knife pleat of 20 at x = 50: 140
// wide open, 120 closed), and a region asked for afterwards is made from the new outline.
TEST(DrawCutPieceFoldTest, ClosingAndOpeningAPleatTakeBoundsExtentsAndRegionAgain)
{
    auto piece = seam_test::MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    auto* fold = new CDrawLine(50, 90, 50, -10);
    piece->AddInnerEntity(fold, PER_INNER);
    piece->MarkMembers();
    ASSERT_NE(piece->MakePleats(fold, 20.0f, 20.0f, PLEAT_KNIFE | (1 << PLEAT_COUNT_SHIFT), nullptr, false), nullptr);
    CDrawCutPiece cut(*piece, 0);

    struct Step {
        const char* what;
        bool close;
        float width;
    };
    for (const Step& step : {Step{"closed", true, 120.0f}, Step{"opened again", false, 140.0f}}) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(cut.MakeRegion(true));
        if (step.close)
            ASSERT_TRUE(cut.ClosePleat(nullptr));
        else
            ASSERT_NE(cut.OpenPleat(nullptr), nullptr);
        const CDrawRect now = cut.GetBounds();
        EXPECT_NEAR(Width(now), step.width, 0.5f);
        EXPECT_EQ(cut.m_bounds.GetPointX(0), now.GetPointX(0));
        EXPECT_EQ(cut.m_bounds.GetPointX(1), now.GetPointX(1));
        EXPECT_EQ(cut.m_bounds.GetPointY(1), now.GetPointY(1));
        EXPECT_EQ(cut.m_info.GetFloat(CutPieceInfo::kExtentX), Width(now));
        EXPECT_EQ(cut.m_info.GetFloat(CutPieceInfo::kExtentY), std::fabs(now.GetPointY(1) - now.GetPointY(0)));
        EXPECT_TRUE(cut.GetRegionOutline().empty());
        // Inside the seam allowance at the right edge of the piece as it is now, outside beyond it.
        EXPECT_TRUE(cut.ContainsModelPoint(now.GetPointX(1) - 2.0f, 40.0f));
        EXPECT_FALSE(cut.ContainsModelPoint(now.GetPointX(1) + 2.0f, 40.0f));
    }
}

} // namespace cut_fold_test
