// The point grading step on a rectangle (0,0)-(100,80) graded in S, M (base), L (and XL): the
// amounts read back from the pieces, and the pieces moved by typed amounts, all against
// hand-computed positions.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "GradingSpace.h"
#include "ShellTestSupport.h"
#include "Spreading.h"
#include "cutpieces/CutPieceInfo.h"
#include "grade/PointGradeStep.h"
#include "lines/DrawLine.h"
#include "chains/DrawPoly.h"
#include "marks/DrawNotches.h"

#include <gtest/gtest.h>

namespace {

// An inner line (20, 30)-(50, 30)-(80, 30) with two notches 20 and 30 apart.
void AddNotchedLine(CDrawCutPiece& piece, bool fromEnd)
{
    auto* line = new CDrawPoly;
    line->AddChild(new CDrawLine(20, 30, 50, 30));
    line->AddChild(new CDrawLine(50, 30, 80, 30));
    piece.AddInnerEntity(line, 0);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 20.0f;
    notches->m_afSpacing[1] = 30.0f;
    notches->m_bFromEnd = fromEnd;
    notches->m_pPiece = &piece;
    notches->BuildMarks(line, nullptr);
    piece.AddMark(notches);
}

std::unique_ptr<CDrawCutPiece> Rectangle(const std::string& size, int notches = -1)
{
    auto cut = cut_test::CutRectangle(0, 0, 100, 80);
    if (notches >= 0)
        AddNotchedLine(*cut, notches == 1);
    cut->m_info.SetText(CutPieceInfo::kName, "front");
    cut->m_info.SetText(CutPieceInfo::kSizeName, size);
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
    return cut;
}

class PointGradeStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        SetCurrentDeliverable(Deliverable::Gradora);
    }
    void TearDown() override { SetCurrentDeliverable(Deliverable::Velmora); }

    void Grade(const std::vector<std::string>& names, int base, int notches = -1)
    {
        std::vector<PieceSizeRecord> sizes;
        for (size_t i = 0; i < names.size(); ++i)
            sizes.push_back(MakeSizeRecord(names[i], 0x112233, static_cast<int>(i) == base));
        ASSERT_TRUE(SetSizeTable(std::move(sizes), &space));
        auto piece = Rectangle(names[static_cast<size_t>(base)], notches);
        ASSERT_TRUE(AddCutPiece(piece, &space));
    }
    int IndexAt(float x, float y)
    {
        auto pos = space.points.FindIndexAt("front", "fabric1", x, y);
        return pos ? space.points.IndexOf(CGradePointList::GetRecord(pos)) : -1;
    }
    // The first notch point of the workspace and its notch group in that size.
    int NotchRecord()
    {
        for (int i = 0; i < space.points.GetCount(); ++i)
            if (space.points.GetAt(i)->kind == GradePointRecord::kNotchKind)
                return i;
        return -1;
    }
    CDrawNotches* Notches(int record, int size)
    {
        return dynamic_cast<CDrawNotches*>(GetPiecePart(Piece(size), space.points.GetAt(record)->partIndex[0], &space));
    }
    CDrawCutPiece* Piece(int size) { return space.pieces[static_cast<size_t>(size)].get(); }
    // Where the record's point lies in that size's piece.
    FloatPoint At(int record, int size)
    {
        const GradePointRecord* r = space.points.GetAt(record);
        const CDrawObj* part = GetPiecePart(Piece(size), r->partIndex[0], &space);
        if (part && (part->m_dwType & DOT_NOTCHES)) // the library's lookup gives no notch point
            return {part->GetPointX(r->pointIndex[0]), part->GetPointY(r->pointIndex[0])};
        return GetPartPoint(Piece(size), r->partIndex[0], r->pointIndex[0], &space);
    }
    void ExpectAt(int record, int size, float x, float y)
    {
        const FloatPoint p = At(record, size);
        EXPECT_NEAR(p.x, x, 1e-3) << "size " << size;
        EXPECT_NEAR(p.y, y, 1e-3) << "size " << size;
    }

    GradingSpace space;
};

} // namespace

TEST_F(PointGradeStepTest, AmountsReadFromThePieces)
{
    Grade({"S", "M", "L"}, 1);
    const int corner = IndexAt(100, 80);
    ASSERT_GE(corner, 0);
    PropagateGradeDisplacement(corner, Piece(0), -4, -3, 0, &space);
    space.points.ClearMarks();
    PropagateGradeDisplacement(corner, Piece(2), 4, 3, 0, &space);

    struct Case {
        int mode;
        bool angleMode;
        float angle;
        double sx, sy, lx, ly;
    } cases[] = {
        {kAbsoluteAmounts, false, 0, -4, -3, 4, 3},
        {kRelativeAmounts, false, 0, -4, -3, 4, 3},
        {kAbsoluteAmounts, true, 90, -3, 4, 3, -4}, // u = dy, v = -dx
    };
    for (const Case& c : cases) {
        GradePointRecord* r = space.points.GetAt(corner);
        r->angleMode = c.angleMode;
        r->angle = c.angle;
        PointGradeState state;
        state.mode = c.mode;
        state.multi = true;
        PointGradeAmounts amounts;
        ASSERT_TRUE(BuildGradeAmounts(corner, &state, &amounts, &space));
        EXPECT_EQ(state.current, corner);
        EXPECT_EQ(state.shown, corner);
        EXPECT_FALSE(state.multi || state.circle || state.notch);
        EXPECT_EQ(amounts.Columns(), 2);
        EXPECT_EQ(amounts.Base(), 1);
        EXPECT_NEAR(amounts.Get(0, kAmountX), c.sx, 1e-3);
        EXPECT_NEAR(amounts.Get(0, kAmountY), c.sy, 1e-3);
        EXPECT_NEAR(amounts.Get(2, kAmountX), c.lx, 1e-3);
        EXPECT_NEAR(amounts.Get(2, kAmountY), c.ly, 1e-3);
        EXPECT_EQ(amounts.Get(1, kAmountX), 0);
    }

    PointGradeState state;
    PointGradeAmounts amounts;
    EXPECT_FALSE(BuildGradeAmounts(space.points.GetCount(), &state, &amounts, &space));
    EXPECT_EQ(state.current, -1);
}

TEST_F(PointGradeStepTest, SinglePointMovedInEverySize)
{
    Grade({"S", "M", "L", "XL"}, 1);
    const int corner = IndexAt(100, 80);
    ASSERT_GE(corner, 0);

    // Relative -5, 0, 5, 5 in dX: -5, 0, 5, 10; dY empty in S keeps its place.
    PointGradeState state;
    PointGradeAmounts amounts;
    ASSERT_TRUE(BuildGradeAmounts(corner, &state, &amounts, &space));
    const double dx[] = {-5, 0, 5, 5}, dy[] = {0, 0, 2, 2};
    for (int r = 0; r < 4; ++r) {
        amounts.Set(r, kAmountX, dx[r]);
        amounts.Set(r, kAmountY, dy[r]);
    }
    amounts.Clear(0, kAmountY);
    ASSERT_TRUE(ApplyPointGrading(amounts, state, {}, &space));
    ExpectAt(corner, 0, 95, 80);
    ExpectAt(corner, 1, 100, 80);
    ExpectAt(corner, 2, 105, 82);
    ExpectAt(corner, 3, 110, 84);

    // Absolute, dX empty in L: only y moves there (x stays at its present 105).
    state.mode = kAbsoluteAmounts;
    ASSERT_TRUE(BuildGradeAmounts(corner, &state, &amounts, &space));
    amounts.Clear(2, kAmountX);
    amounts.Set(2, kAmountY, -6);
    ASSERT_TRUE(ApplyPointGrading(amounts, state, {}, &space));
    ExpectAt(corner, 2, 105, 74);
    ExpectAt(corner, 3, 110, 84);

    // Angle mode 90 with u = 10, v = 0 moves the point by (0, 10).
    space.points.GetAt(corner)->angleMode = 1;
    space.points.GetAt(corner)->angle = 90;
    ASSERT_TRUE(BuildGradeAmounts(corner, &state, &amounts, &space));
    amounts.Set(3, kAmountX, 10);
    amounts.Set(3, kAmountY, 0);
    ASSERT_TRUE(ApplyPointGrading(amounts, state, {}, &space));
    ExpectAt(corner, 3, 100, 90);
    ExpectAt(corner, 1, 100, 80); // the base piece stays

    // A point that is not a grading point is not graded.
    space.points.GetAt(corner)->grading = 0;
    amounts.Set(3, kAmountX, 30);
    EXPECT_FALSE(ApplyPointGrading(amounts, state, {}, &space));
    ExpectAt(corner, 3, 100, 90);
}

TEST_F(PointGradeStepTest, MarkedPointsEachInTheirOwnFrame)
{
    Grade({"M", "L"}, 0);
    const int points[] = {IndexAt(100, 80), IndexAt(0, 80), IndexAt(100, 0)};
    const float angles[] = {0, 90, 180};
    const FloatPoint base[] = {{100, 80}, {0, 80}, {100, 0}}, moved[] = {{110, 80}, {0, 90}, {90, 0}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_GE(points[i], 0);
        GradePointRecord* r = space.points.GetAt(points[i]);
        r->selected = 1;
        r->angleMode = angles[i] != 0;
        r->angle = angles[i];
    }
    PointGradeState state;
    state.multi = true;
    PointGradeAmounts amounts(2, 0, 2);
    amounts.ClearXY();
    amounts.Set(1, kAmountX, 10);
    amounts.Set(1, kAmountY, 0);
    state.mode = kAbsoluteAmounts;
    ASSERT_TRUE(ApplyPointGrading(amounts, state, {Piece(0)}, &space));
    for (int i = 0; i < 3; ++i) {
        ExpectAt(points[i], 0, base[i].x, base[i].y);
        ExpectAt(points[i], 1, moved[i].x, moved[i].y);
    }
    // An unmarked corner keeps its place.
    ExpectAt(IndexAt(0, 0), 1, 0, 0);
}

// The notch point: dL = L - Lb read from the groups; graded only on request, along its line,
// its position entry measured from the end lowered by the distance moved.
TEST_F(PointGradeStepTest, NotchPointAlongItsLine)
{
    for (bool fromEnd : {false, true}) {
        SCOPED_TRACE(fromEnd);
        ClearGradingSpace(&space);
        Grade({"S", "M", "L"}, 1, fromEnd ? 1 : 0);
        const int notch = NotchRecord();
        ASSERT_GE(notch, 0);
        const float x0 = At(notch, 1).x;
        ExpectAt(notch, 1, x0, 30);
        const float spacing = Notches(notch, 0)->m_afSpacing[0];
        CDrawNotches* large = Notches(notch, 2);
        ASSERT_TRUE(large);
        large->m_afSpacing[0] = 25.0f;
        large->BuildMarks(nullptr, nullptr, false);

        PointGradeState state;
        state.mode = kAbsoluteAmounts;
        PointGradeAmounts amounts;
        ASSERT_TRUE(BuildGradeAmounts(notch, &state, &amounts, &space));
        EXPECT_TRUE(state.notch);
        EXPECT_EQ(amounts.Columns(), 3);
        EXPECT_NEAR(amounts.Get(2, kAmountL), 5, 1e-3);
        EXPECT_NEAR(amounts.Get(0, kAmountL), 0, 1e-3);

        // Without the request nothing moves.
        amounts.Set(0, kAmountX, 10);
        amounts.Set(0, kAmountY, 0);
        EXPECT_FALSE(ApplyPointGrading(amounts, state, {}, &space));
        ExpectAt(notch, 0, x0, 30);

        // 10 further along the line: measured from the end, its distance from the end is 10 less.
        state.request = true;
        ASSERT_TRUE(ApplyPointGrading(amounts, state, {}, &space));
        EXPECT_FALSE(state.request);
        ExpectAt(notch, 0, x0 + 10, 30);
        EXPECT_NEAR(Notches(notch, 0)->m_afSpacing[0], spacing + (fromEnd ? -10 : 10), 1e-3);
        ExpectAt(notch, 1, x0, 30);
    }

    // A box of several points after the notch point: the marked corners are graded.
    const int corner = IndexAt(100, 80);
    ASSERT_GE(corner, 0);
    space.points.GetAt(corner)->selected = 1;
    PointGradeState state;
    PointGradeAmounts amounts;
    ASSERT_TRUE(BuildGradeAmounts(NotchRecord(), &state, &amounts, &space));
    ASSERT_TRUE(state.notch);
    EnterMultiPoint(&state, &amounts);
    EXPECT_FALSE(state.notch || state.circle);
    EXPECT_EQ(state.current, -1);
    EXPECT_EQ(amounts.Columns(), 2);
    EXPECT_FALSE(amounts.IsSet(0, kAmountX));
    amounts.Set(2, kAmountX, 6);
    state.mode = kAbsoluteAmounts;
    ASSERT_TRUE(ApplyPointGrading(amounts, state, {Piece(1)}, &space));
    ExpectAt(corner, 2, 106, 80);
    ExpectAt(corner, 0, 100, 80);
}
