// The pages of the piece layout window and the pieces placed on them, without a window.
#include "CutPieceTestSupport.h"
#include "cutpieces/DrawCutPiece.h"
#include "layout/LayoutPages.h"
#include "marks/DrawGrainLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace layoutpagestest {

// A cut piece of w × h millimetres with a rotation rule.
CDrawCutPiece* Piece(float w, float h, int rule = 0)
{
    CDrawCutPiece* p = cut_test::CutRectangle(0, 0, w, h).release();
    p->m_info.SetInt(CutPieceInfo::kRotationRule, rule);
    return p;
}

float Width(const PiecePlacement* p) { return p->m_fRight - p->m_fLeft; }
float Height(const PiecePlacement* p) { return p->m_fBottom - p->m_fTop; }

// Pieces 0, 1, 2 on pages 0, 1, 2; the current page given.
std::vector<PiecePlacement*> ThreePages(CLayoutPages& pages, int current)
{
    std::vector<PiecePlacement*> placed;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            pages.NewPage();
        placed.push_back(pages.AddPieceAt(Piece(100, 50), 10.0f * i, 0));
    }
    while (pages.GetCurrentPage() > current)
        pages.PreviousPage();
    return placed;
}

TEST(LayoutPagesTest, TheCasesOfPagesAndPlacement)
{
    struct Case {
        const char* name;
        std::function<void(CLayoutPages&)> check;
    };
    const std::vector<Case> cases = {
        {"one page at start, nothing before, after or to delete",
         [](CLayoutPages& pages) {
             EXPECT_EQ(pages.GetPageCount(), 1);
             EXPECT_EQ(pages.GetCurrentPage(), 0);
             EXPECT_FALSE(pages.CanGoPrevious());
             EXPECT_FALSE(pages.CanGoNext());
             EXPECT_FALSE(pages.CanDeletePage());
             EXPECT_TRUE(pages.DeletePage().empty());
             EXPECT_EQ(pages.GetPageCount(), 1);
         }},
        {"new page while on page 1 of 3: an empty page 1, the others one up",
         [](CLayoutPages& pages) {
             const auto placed = ThreePages(pages, 0);
             pages.NewPage();
             EXPECT_EQ(pages.GetPageCount(), 4);
             EXPECT_EQ(pages.GetCurrentPage(), 0);
             EXPECT_TRUE(pages.PlacementsOn(0).empty());
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(placed[static_cast<size_t>(i)]->m_nPage, i + 1);
         }},
        {"new page on the last page comes after it and is shown",
         [](CLayoutPages& pages) {
             ThreePages(pages, 2);
             pages.NewPage();
             EXPECT_EQ(pages.GetPageCount(), 4);
             EXPECT_EQ(pages.GetCurrentPage(), 3);
             EXPECT_TRUE(pages.PlacementsOn(3).empty());
         }},
        {"delete on the last page goes back one page, its piece handed back",
         [](CLayoutPages& pages) {
             const auto placed = ThreePages(pages, 2);
             CDrawCutPiece* third = placed[2]->m_pPiece;
             const auto back = pages.DeletePage();
             ASSERT_EQ(back.size(), 1u);
             EXPECT_EQ(back[0], third);
             delete back[0];
             EXPECT_EQ(pages.GetPageCount(), 2);
             EXPECT_EQ(pages.GetCurrentPage(), 1);
             EXPECT_EQ(pages.Placements().size(), 2u);
         }},
        {"delete page 1 of 2 stays at index 0, now the former page 2",
         [](CLayoutPages& pages) {
             pages.AddPieceAt(Piece(100, 50), 0, 0);
             pages.NewPage();
             PiecePlacement* second = pages.AddPieceAt(Piece(80, 40), 0, 0);
             pages.PreviousPage();
             for (CDrawCutPiece* p : pages.DeletePage())
                 delete p;
             EXPECT_EQ(pages.GetPageCount(), 1);
             EXPECT_EQ(pages.GetCurrentPage(), 0);
             ASSERT_EQ(pages.PlacementsOn(0).size(), 1u);
             EXPECT_EQ(pages.PlacementsOn(0)[0], second);
         }},
        {"shrinkage 0.02 in x: the box is 1 / 0.98 times the scaled width",
         [](CLayoutPages& pages) {
             pages.m_fLayoutScale = 0.5f;
             pages.m_fShrinkX = 1.0f / (1.0f - 0.02f);
             const PiecePlacement* p = pages.AddPieceAt(Piece(100, 50), 20, 30);
             EXPECT_NEAR(Width(p), 100.0f * 0.5f / 0.98f, 1e-4f);
             EXPECT_NEAR(Height(p), 25.0f, 1e-5f);
             EXPECT_FLOAT_EQ(p->m_fCenterX, 20.0f);
             EXPECT_FLOAT_EQ(p->m_fCenterY, 30.0f);
             EXPECT_FLOAT_EQ(0.5f * (p->m_fLeft + p->m_fRight), 20.0f);
         }},
        {"a click in the overlap of two pieces finds the one placed first, on its page only",
         [](CLayoutPages& pages) {
             pages.m_fLayoutScale = 1.0f;
             PiecePlacement* first = pages.AddPieceAt(Piece(100, 50), 0, 0);
             pages.AddPieceAt(Piece(100, 50), 40, 10);
             EXPECT_EQ(pages.HitTest(30, 5), first);
             EXPECT_EQ(pages.HitTest(45, 5), first);
             // On the box's edge nothing is hit: strictly inside only.
             EXPECT_EQ(pages.HitTest(-50, 0), nullptr);
             pages.NewPage();
             EXPECT_EQ(pages.HitTest(30, 5), nullptr);
         }},
        {"page down on the last page does nothing",
         [](CLayoutPages& pages) {
             pages.NewPage();
             EXPECT_EQ(pages.GetCurrentPage(), 1);
             EXPECT_FALSE(pages.CanGoNext());
             pages.NextPage();
             EXPECT_EQ(pages.GetCurrentPage(), 1);
             EXPECT_TRUE(pages.CanGoPrevious());
         }},
        {"a quarter turn swaps the box's sides about the unchanged centre",
         [](CLayoutPages& pages) {
             pages.m_fLayoutScale = 1.0f;
             PiecePlacement* p = pages.AddPieceAt(Piece(100, 50), 10, 20);
             EXPECT_TRUE(pages.RotatePlacement(p, static_cast<float>(M_PI / 2)));
             EXPECT_NEAR(Height(p), 100.0f, 0.1f);
             EXPECT_NEAR(Width(p), 50.0f, 0.1f);
             EXPECT_FLOAT_EQ(p->m_fCenterX, 10.0f);
             EXPECT_FLOAT_EQ(p->m_fCenterY, 20.0f);
             EXPECT_NEAR(0.5f * (p->m_fTop + p->m_fBottom), 20.0f, 1e-4f);
         }},
        {"a turn the piece's rule refuses leaves its box as its bounds give it",
         [](CLayoutPages& pages) {
             pages.m_fLayoutScale = 1.0f;
             PiecePlacement* p = pages.AddPieceAt(Piece(100, 50, 1), 0, 0);
             EXPECT_FALSE(pages.RotatePlacement(p, static_cast<float>(M_PI / 2)));
             EXPECT_NEAR(Width(p), 100.0f, 1e-3f);
             EXPECT_NEAR(Height(p), 50.0f, 1e-3f);
             EXPECT_FLOAT_EQ(p->m_fCenterX, 0.0f);
         }},
        {"moving shifts the centre and the box together",
         [](CLayoutPages& pages) {
             PiecePlacement* p = pages.AddPieceAt(Piece(100, 50), 0, 0);
             const float w = Width(p);
             pages.MovePlacement(p, 30, -5);
             EXPECT_FLOAT_EQ(p->m_fCenterX, 30.0f);
             EXPECT_FLOAT_EQ(p->m_fCenterY, -5.0f);
             EXPECT_FLOAT_EQ(Width(p), w);
             EXPECT_TRUE(p->Contains(30, -5));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLayoutPages pages;
        c.check(pages);
    }
}

TEST(LayoutPagesTest, APieceSentBackLiesWithItsGrainLineAlongX)
{
    CLayoutPages pages;
    CDrawCutPiece* piece = Piece(100, 50);
    piece->m_pGrainLine = new CDrawGrainLine(10, 10, 40, 40);
    PiecePlacement* p = pages.AddPieceAt(piece, 0, 0);
    std::unique_ptr<CDrawCutPiece> back(pages.TakeBack(p));
    ASSERT_EQ(back.get(), piece);
    EXPECT_TRUE(pages.Placements().empty());
    EXPECT_NEAR(back->m_pGrainLine->GetAngle(nullptr, nullptr), 0.0f, 1e-4f);
    EXPECT_NEAR(back->m_info.GetFloat(CutPieceInfo::kRotation), static_cast<float>(-M_PI / 4), 1e-4f);
}

} // namespace layoutpagestest
