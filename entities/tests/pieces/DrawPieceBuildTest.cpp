#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include "arcs/DrawArc.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <memory>

using namespace piece_test;

namespace {

// The picked entities: a block that refers to them (and deletes them with itself here).
struct PickedBlock {
    CDrawBlock block;
    CDrawObj* Add(CDrawObj* e)
    {
        block.AddChild(e);
        return e;
    }
    void Rectangle(float w = 100, float h = 80)
    {
        Add(new CDrawLine(0, 0, w, 0));
        Add(new CDrawLine(w, 0, w, h));
        Add(new CDrawLine(w, h, 0, h));
        Add(new CDrawLine(0, h, 0, 0));
    }
};

bool HasLine(const CDrawPiece& piece, float x0, float y0, float x1, float y1)
{
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        const CDrawObj* e = piece.GetOutlineElement(i);
        auto near = [](float a, float b) { return std::fabs(a - b) <= 0.01f; };
        for (int r = 0; r < 2; ++r) {
            const int s = r, t = 1 - r;
            if (e->GetPointCount() == 2 && near(e->GetPointX(s), x0) && near(e->GetPointY(s), y0) &&
                near(e->GetPointX(t), x1) && near(e->GetPointY(t), y1))
                return true;
        }
    }
    return false;
}

} // namespace

TEST(DrawPieceBuildTest, FourLinesMakeARectanglePiece)
{
    PickedBlock picked;
    picked.Rectangle();
    const std::vector<uint8_t> pickedBefore = Record(picked.block);
    CDrawPiece piece;
    ASSERT_TRUE(piece.BuildFromEntities(&picked.block));
    EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    EXPECT_EQ(piece.m_pInner, nullptr);
    EXPECT_EQ(piece.m_dwFlags, 0u);
    EXPECT_TRUE(piece.m_dwState & DOS_VALID);
    EXPECT_NEAR(piece.GetReferencePoint().GetPointX(0), 50.0f, 0.01f);
    EXPECT_NEAR(piece.GetReferencePoint().GetPointY(0), 40.0f, 0.01f);
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    EXPECT_EQ(Record(picked.block), pickedBefore) << "the picked entities are not changed";
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(piece.GetOutlineElement(i), picked.block.GetChild(i)) << "copies";
}

TEST(DrawPieceBuildTest, CollinearOverlappingLinesAreMerged)
{
    struct Case {
        const char* what;
        std::vector<std::array<float, 4>> top; // the top side, drawn as these segments
        int elements;
    };
    const Case cases[] = {
        {"overlapping", {{0, 80, 60, 80}, {40, 80, 100, 80}}, 4},
        {"opposite directions", {{60, 80, 0, 80}, {100, 80, 40, 80}}, 4},
        {"one within the other", {{0, 80, 100, 80}, {10, 80, 20, 80}}, 4},
        {"identical", {{0, 80, 100, 80}, {100, 80, 0, 80}}, 4},
        {"touching end to end", {{0, 80, 50, 80}, {50, 80, 100, 80}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickedBlock picked;
        picked.Add(new CDrawLine(0, 0, 100, 0));
        picked.Add(new CDrawLine(100, 0, 100, 80));
        for (const auto& s : c.top)
            picked.Add(new CDrawLine(s[0], s[1], s[2], s[3]));
        picked.Add(new CDrawLine(0, 80, 0, 0));
        CDrawPiece piece;
        ASSERT_TRUE(piece.BuildFromEntities(&picked.block));
        EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_OUTLINE), c.elements);
        if (c.elements == 4) {
            EXPECT_TRUE(HasLine(piece, 0, 80, 100, 80));
        }
        EXPECT_EQ(piece.m_pInner, nullptr) << "nothing left over";
        EXPECT_EQ(CheckPieceInvariants(piece), "");
    }
    // The same along y, steeper than 45 degrees.
    PickedBlock picked;
    picked.Add(new CDrawLine(0, 0, 100, 0));
    picked.Add(new CDrawLine(100, 0, 100, 50));
    picked.Add(new CDrawLine(100, 30, 100, 80));
    picked.Add(new CDrawLine(100, 80, 0, 80));
    picked.Add(new CDrawLine(0, 80, 0, 0));
    CDrawPiece piece;
    ASSERT_TRUE(piece.BuildFromEntities(&picked.block));
    EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    EXPECT_TRUE(HasLine(piece, 100, 0, 100, 80));
}

TEST(DrawPieceBuildTest, NearlyLevelLinesOnEitherSideOfTheWrapAreMerged)
{
    // The bottom side drawn as two overlapping segments, one level and one falling by 0.001 over
    // 100 mm: directions 0 and -0.00001, which lie on either side of the wrap from pi back to 0
    // however the segments are drawn.
    struct Case {
        const char* what;
        std::array<float, 4> a, b;
    };
    const Case cases[] = {
        {"both rightward", {0, 0, 100, 0}, {50, 0, 150, -0.001f}},
        {"both leftward", {100, 0, 0, 0}, {150, -0.001f, 50, 0}},
        {"level one leftward", {100, 0, 0, 0}, {50, 0, 150, -0.001f}},
        {"falling one leftward", {0, 0, 100, 0}, {150, -0.001f, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickedBlock picked;
        picked.Add(new CDrawLine(c.a[0], c.a[1], c.a[2], c.a[3]));
        picked.Add(new CDrawLine(c.b[0], c.b[1], c.b[2], c.b[3]));
        picked.Add(new CDrawLine(150, 0, 150, 80));
        picked.Add(new CDrawLine(150, 80, 0, 80));
        picked.Add(new CDrawLine(0, 80, 0, 0));
        CDrawPiece piece;
        ASSERT_TRUE(piece.BuildFromEntities(&picked.block));
        EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
        EXPECT_TRUE(HasLine(piece, 0, 0, 150, -0.001f)) << "one line from end to end";
        EXPECT_EQ(piece.m_pInner, nullptr) << "nothing left over";
        EXPECT_EQ(CheckPieceInvariants(piece), "");
    }
}

TEST(DrawPieceBuildTest, WhatLiesInsideBecomesInnerEntities)
{
    PickedBlock picked;
    picked.Rectangle();
    CDrawObj* crossing = picked.Add(new CDrawLine(50, 40, 150, 40)); // from inside to outside
    CDrawObj* inside = picked.Add(new CDrawLine(20, 20, 80, 20));
    picked.Add(new CDrawLine(200, 0, 300, 0)); // wholly outside
    auto* pointIn = static_cast<CDrawPoint*>(picked.Add(new CDrawPoint(30, 60)));
    picked.Add(new CDrawPoint(130, 60)); // a plain point outside
    auto* notch = static_cast<CDrawPoint*>(picked.Add(new CDrawPoint(100.5f, 30)));
    notch->m_nDotShape = 3; // a notch position, on the outline
    inside->Select(true);
    crossing->Select(true);

    CDrawPiece piece;
    ASSERT_TRUE(piece.BuildFromEntities(&picked.block));
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    ASSERT_EQ(piece.GetEntityCount(CDrawPiece::PART_INNER), 4);
    // In order: the notch mark, then the rest lines as picked (the inner part of the crossing
    // line, the whole inner line), then the point inside.
    const CDrawObj* e0 = piece.GetInnerEntity(0);
    EXPECT_EQ(e0->GetPointX(0), 100.5f);
    const CDrawObj* e1 = piece.GetInnerEntity(1);
    EXPECT_NEAR(e1->GetPointX(0), 50.0f, 0.01f);
    EXPECT_NEAR(e1->GetPointX(1), 100.0f, 0.01f) << "only the part inside";
    const CDrawObj* e2 = piece.GetInnerEntity(2);
    EXPECT_EQ(e2->GetPointX(0), 20.0f);
    EXPECT_FALSE(e2->m_dwState & DOS_SELECTED) << "deselected";
    EXPECT_EQ(piece.GetInnerEntity(3)->GetPointX(0), pointIn->GetPointX(0));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(piece.GetInnerEntity(i)->m_nRole, PER_INNER);
        EXPECT_TRUE(piece.GetInnerEntity(i)->m_dwType & DOT_PIECE);
    }
    EXPECT_TRUE(inside->m_dwState & DOS_SELECTED) << "the picked entity keeps its state";
}

TEST(DrawPieceBuildTest, LinesThatDoNotCloseLeaveAnEmptyPiece)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    PickedBlock picked;
    picked.Add(new CDrawLine(0, 0, 100, 0));
    picked.Add(new CDrawLine(100, 0, 100, 80));
    picked.Add(new CDrawPoint(50, 50));
    EXPECT_FALSE(piece->BuildFromEntities(&picked.block));
    ASSERT_NE(piece->m_pOutline, nullptr);
    EXPECT_EQ(piece->m_pOutline->GetChildCount(), 0);
    EXPECT_EQ(piece->m_pInner, nullptr);
    EXPECT_EQ(piece->m_pFeatures, nullptr);
    EXPECT_EQ(piece->m_pRelations, nullptr);
    EXPECT_EQ(piece->m_pSeamOutline, nullptr);
    EXPECT_EQ(piece->m_pGrainLine, nullptr);
    EXPECT_EQ(piece->m_pMarks, nullptr);
}

TEST(DrawPieceBuildTest, ALineAndAnArcMakeATwoElementPiece)
{
    PickedBlock picked;
    picked.Add(new CDrawLine(-50, 0, 50, 0));
    picked.Add(new CDrawArc(0, 0, 50, 0.0f, 3.1415927f));
    CDrawPiece piece;
    ASSERT_TRUE(piece.BuildFromEntities(&picked.block));
    EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_OUTLINE), 2);
    EXPECT_NEAR(piece.GetReferencePoint().GetPointX(0), 0.0f, 0.05f);
    EXPECT_NEAR(piece.GetReferencePoint().GetPointY(0), 25.0f, 0.05f) << "the centre of the bounds";
}

TEST(DrawPieceBuildTest, ABuiltPieceRoundTripsAndCopies)
{
    PickedBlock picked;
    picked.Rectangle();
    picked.Add(new CDrawLine(20, 20, 80, 20));
    CDrawPiece piece;
    ASSERT_TRUE(piece.BuildFromEntities(&picked.block));
    const std::vector<uint8_t> bytes = Record(piece);
    std::unique_ptr<CDrawObj> back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Record(*back), bytes);
    std::unique_ptr<CDrawObj> copy(CloneObject(&piece));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsSameAs(&piece));
}

TEST(DrawPieceBuildTest, PointMarksOfTheToolsAreTakenInWhereverTheyLie)
{
    // Dot shapes 3 (notch position ticks) and 4 (the dart tools' points) come in wherever they
    // lie, once; any other point only when inside.
    struct Case {
        const char* what;
        int shape;
        float x;
        int copies;
    };
    const Case cases[] = {
        {"a notch tick outside", 3, 150, 1},    {"a dart tool point outside", 4, 150, 1},
        {"a dart tool point inside", 4, 50, 1}, {"a hollow circle outside", 7, 150, 0},
        {"a notch tick inside", 3, 50, 1},      {"a filled circle inside", 8, 50, 1},
        {"a cross inside", 0, 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickedBlock picked;
        picked.Rectangle();
        auto* point = static_cast<CDrawPoint*>(picked.Add(new CDrawPoint(c.x, 40)));
        point->m_nDotShape = c.shape;
        point->Select(true);
        CDrawPiece piece;
        ASSERT_TRUE(piece.BuildFromEntities(&picked.block));
        EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_INNER), c.copies);
        for (int i = 0; i < c.copies; ++i) {
            const auto* copy = dynamic_cast<const CDrawPoint*>(piece.GetInnerEntity(i));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->m_nDotShape, c.shape);
            EXPECT_EQ(copy->m_nRole, PER_INNER);
        }
        if (c.shape == 3 || c.shape == 4) {
            EXPECT_FALSE(piece.GetInnerEntity(0)->m_dwState & DOS_SELECTED) << "deselected";
        }
        EXPECT_TRUE(point->m_dwState & DOS_SELECTED) << "the picked point is not changed";
        EXPECT_EQ(CheckPieceInvariants(piece), "");
    }
}

TEST(DrawPieceBuildTest, MarkRegionsAreTakenInOnceWhereverTheyLie)
{
    struct Case {
        const char* what;
        std::vector<std::array<float, 2>> points;
    };
    const Case cases[] = {
        {"inside", {{10, 10}, {60, 10}, {10, 50}}},
        {"crossing the outline", {{50, 10}, {150, 10}, {50, 50}}},
        {"outside", {{200, 10}, {260, 10}, {200, 50}}},
        {"without points", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PickedBlock picked;
        picked.Rectangle();
        auto* region = new CDrawMarkRegion;
        for (const auto& p : c.points)
            region->AddPoint(p[0], p[1]);
        picked.Add(region);
        CDrawPiece piece;
        ASSERT_TRUE(piece.BuildFromEntities(&picked.block));
        ASSERT_EQ(piece.GetEntityCount(CDrawPiece::PART_INNER), 1);
        const CDrawObj* copy = piece.GetInnerEntity(0);
        ASSERT_NE(dynamic_cast<const CDrawMarkRegion*>(copy), nullptr);
        ASSERT_EQ(copy->GetPointCount(), static_cast<int>(c.points.size()));
        for (int k = 0; k < copy->GetPointCount(); ++k) {
            EXPECT_EQ(copy->GetPointX(k), c.points[static_cast<size_t>(k)][0]);
            EXPECT_EQ(copy->GetPointY(k), c.points[static_cast<size_t>(k)][1]);
        }
        EXPECT_EQ(copy->m_nRole, PER_INNER);
        EXPECT_EQ(CheckPieceInvariants(piece), "");
    }
}
