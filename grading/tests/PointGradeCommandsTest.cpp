// The point grading commands without the dialog, on a rectangle (0,0)-(100,80) in S, M (base),
// L whose corner (100,80) is graded (-4,-3) in S and (4,3) in L: copy and mirror picks with their
// formulas, stepping through the grading points, follow points and aligning the sizes.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "GradingSpace.h"
#include "ShellTestSupport.h"
#include "Spreading.h"
#include "cutpieces/CutPieceInfo.h"
#include "grade/PointGradeCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class PointGradeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        SetCurrentDeliverable(Deliverable::Gradora);
        std::vector<PieceSizeRecord> sizes = {MakeSizeRecord("S", 0x112233, false), MakeSizeRecord("M", 0x112233, true),
                                              MakeSizeRecord("L", 0x112233, false)};
        ASSERT_TRUE(SetSizeTable(std::move(sizes), &space));
        auto cut = cut_test::CutRectangle(0, 0, 100, 80);
        cut->m_info.SetText(CutPieceInfo::kName, "front");
        cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
        cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
        ASSERT_TRUE(AddCutPiece(cut, &space));
        corner = IndexAt(100, 80);
        target = IndexAt(0, 80);
        ASSERT_GE(corner, 0);
        ASSERT_GE(target, 0);
        PropagateGradeDisplacement(corner, Piece(0), -4, -3, 0, &space);
        space.points.ClearMarks();
        PropagateGradeDisplacement(corner, Piece(2), 4, 3, 0, &space);
    }
    void TearDown() override { SetCurrentDeliverable(Deliverable::Velmora); }

    int IndexAt(float x, float y)
    {
        auto pos = space.points.FindIndexAt("front", "fabric1", x, y);
        return pos ? space.points.IndexOf(CGradePointList::GetRecord(pos)) : -1;
    }
    CDrawCutPiece* Piece(int size) { return space.pieces[static_cast<size_t>(size)].get(); }
    GradePointRecord& Rec(int i) { return *space.points.GetAt(i); }

    GradingSpace space;
    int corner = -1, target = -1;
};

} // namespace

TEST_F(PointGradeCommandsTest, CopyAndMirrorAmounts)
{
    struct Case {
        int mode, amountMode;
        float angle; // the source's frame; 0 off
        double sx, sy, lx, ly;
    } cases[] = {
        {2, kAbsoluteAmounts, 0, -4, 9, 4, 9},       // copy X
        {3, kAbsoluteAmounts, 0, 9, -3, 9, 3},       // copy Y
        {4, kAbsoluteAmounts, 0, 4, 9, -4, 9},       // mirror X
        {5, kRelativeAmounts, 0, 9, 3, 9, -3},       // mirror Y
        {14, kAbsoluteAmounts, 0, -4, -3, 4, 3},     // copy point
        {15, kAbsoluteAmounts, 0, 4, 3, -4, -3},     // mirror point
        {2, kAbsoluteAmounts, 90, -3, 9, 3, 9},      // the turned u
        {14, kAbsoluteAmounts, 90, 9, 9, 9, 9},      // a turned source copies no point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Rec(corner).angleMode = c.angle != 0;
        Rec(corner).angle = c.angle;
        PointGradeState state;
        state.current = target;
        state.mode = c.amountMode;
        PointGradeAmounts amounts(3, 1, 2);
        for (int r : {0, 2})
            for (int col : {kAmountX, kAmountY})
                amounts.Set(r, col, 9);
        PointGradeFormulas boxes;
        ASSERT_TRUE(CopyPointAmounts(c.mode, corner, state, &amounts, &boxes, &space));
        EXPECT_NEAR(amounts.Get(0, kAmountX), c.sx, 1e-3);
        EXPECT_NEAR(amounts.Get(0, kAmountY), c.sy, 1e-3);
        EXPECT_NEAR(amounts.Get(2, kAmountX), c.lx, 1e-3);
        EXPECT_NEAR(amounts.Get(2, kAmountY), c.ly, 1e-3);
    }

    // Neither a current point nor multi-point mode: nothing.
    PointGradeState none;
    PointGradeAmounts amounts(3, 1, 2);
    PointGradeFormulas boxes;
    EXPECT_FALSE(CopyPointAmounts(2, corner, none, &amounts, &boxes, &space));
    EXPECT_EQ(amounts.Get(0, kAmountX), 0);
}

TEST_F(PointGradeCommandsTest, PickedFormulas)
{
    struct Case {
        int mode;
        const char *dx, *dy;
        std::string boxX, boxY; // "=" : left alone
    } cases[] = {
        {15, "", "P3/4", "=", "-(P3/4)"},
        {15, "P1", "P2", "-(P1)", "-(P2)"},
        {14, "P1", "", "P1", ""},
        {4, "P1", "P2", "-(P1)", "="},
        {3, "P1", "P2", "=", "P2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StoreFormula(Rec(corner).dxRule, c.dx);
        StoreFormula(Rec(corner).dyRule, c.dy);
        StoreFormula(Rec(target).dxRule, "=");
        StoreFormula(Rec(target).dyRule, "=");
        PointGradeState state;
        state.current = target;
        PointGradeAmounts amounts(3, 1, 2);
        PointGradeFormulas boxes{"=", "="};
        ASSERT_TRUE(CopyPointAmounts(c.mode, corner, state, &amounts, &boxes, &space));
        EXPECT_EQ(boxes.dx, c.boxX);
        EXPECT_EQ(boxes.dy, c.boxY);
        EXPECT_EQ(std::string(Rec(target).dxRule), c.boxX);
        EXPECT_EQ(std::string(Rec(target).dyRule), c.boxY);
    }

    // A mirrored formula that would not fit the record is not taken; the amounts still are.
    StoreFormula(Rec(corner).dxRule, std::string(97, 'a'));
    PointGradeState state;
    state.current = target;
    PointGradeAmounts amounts(3, 1, 2);
    PointGradeFormulas boxes{"=", "="};
    ASSERT_TRUE(CopyPointAmounts(4, corner, state, &amounts, &boxes, &space));
    EXPECT_EQ(boxes.dx, "=");
    EXPECT_EQ(std::string(Rec(target).dxRule), "=");
    EXPECT_NEAR(amounts.Get(2, kAmountX), -4, 1e-3);

    // Multi-point mode: the boxes take it, no record does.
    state.current = -1;
    state.multi = true;
    StoreFormula(Rec(corner).dxRule, "P5");
    ASSERT_TRUE(CopyPointAmounts(2, corner, state, &amounts, &boxes, &space));
    EXPECT_EQ(boxes.dx, "P5");
    EXPECT_EQ(std::string(Rec(target).dxRule), "=");
}

TEST_F(PointGradeCommandsTest, StepsKindsAndAlignment)
{
    // The grading points of the group in list order, wrapping round both ways.
    std::vector<int> grading;
    for (int i = 0; i < space.points.GetCount(); ++i)
        if (Rec(i).grading)
            grading.push_back(i);
    ASSERT_GE(grading.size(), 3u);
    EXPECT_EQ(StepGradePoint(grading[0], true, &space), grading[1]);
    EXPECT_EQ(StepGradePoint(grading.back(), true, &space), grading[0]);
    EXPECT_EQ(StepGradePoint(grading[0], false, &space), grading.back());
    EXPECT_EQ(StepGradePoint(-1, true, &space), -1);

    // A follow point leaves the numbering: the later numbers move down one; back again it takes
    // the next free number.
    const int n = Rec(corner).ordinal;
    ASSERT_GE(n, 0);
    std::vector<std::pair<int, int>> later;
    for (int i = 0; i < space.points.GetCount(); ++i)
        if (Rec(i).ordinal > n)
            later.push_back({i, Rec(i).ordinal});
    ASSERT_FALSE(later.empty());
    MakeFollowPoint(corner, &space);
    EXPECT_EQ(Rec(corner).grading, 0);
    EXPECT_EQ(Rec(corner).ordinal, -1);
    for (auto [i, was] : later)
        EXPECT_EQ(Rec(i).ordinal, was - 1);
    int numbered = 0;
    for (int i = 0; i < space.points.GetCount(); ++i)
        numbered += Rec(i).ordinal != -1;
    MakeGradingPoint(corner, &space);
    EXPECT_EQ(Rec(corner).grading, 1);
    EXPECT_EQ(Rec(corner).ordinal, numbered);

    // With every point a follow point, stepping finds nothing.
    for (int i = 0; i < space.points.GetCount(); ++i)
        Rec(i).grading = 0;
    EXPECT_EQ(StepGradePoint(grading[0], true, &space), -1);
    EXPECT_EQ(StepGradePoint(grading[0], false, &space), -1);

    // Aligned at the corner, S and L meet the base there; without a grain line -1 moves nothing.
    EXPECT_FALSE(AlignSizesAtPoint(-1, "front", "fabric1", &space));
    const FloatPoint before = cut_test::Start(*Piece(0));
    EXPECT_EQ(before.x, 0);
    ASSERT_TRUE(AlignSizesAtPoint(corner, "front", "fabric1", &space));
    for (int size : {0, 2}) {
        const FloatPoint p = GradeLinkPoint(Rec(corner), 0, Piece(size), &space);
        EXPECT_NEAR(p.x, 100, 1e-3);
        EXPECT_NEAR(p.y, 80, 1e-3);
    }
    EXPECT_NEAR(cut_test::Start(*Piece(0)).x, 4, 1e-3);
    EXPECT_NEAR(cut_test::Start(*Piece(1)).x, 0, 1e-3);
}

// Tangent and normal of the links of the corner (100, 80): the right edge runs up, the top edge
// runs left; a missing part keeps the angle.
TEST_F(PointGradeCommandsTest, TangentAndNormal)
{
    const GradePointRecord& r = Rec(IndexAt(100, 40)); // the middle of the right edge
    ASSERT_GE(r.linkCount, 1);
    float angle = 7;
    ASSERT_TRUE(LinkDirection(r, 0, false, &angle, &space));
    const float tangent = angle;
    EXPECT_NEAR(std::fabs(std::remainder(tangent, 180.0f)), 90, 1e-2); // along x = 100
    ASSERT_TRUE(LinkDirection(r, 0, true, &angle, &space));
    EXPECT_NEAR(angle, tangent + 90, 1e-3);

    GradePointRecord missing = r;
    missing.partIndex[0] = 500;
    angle = 7;
    EXPECT_FALSE(LinkDirection(missing, 0, false, &angle, &space));
    EXPECT_FALSE(LinkDirection(r, r.linkCount, false, &angle, &space));
    EXPECT_EQ(angle, 7);
}
