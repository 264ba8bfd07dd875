#include "Spreading.h"

#include "CurveTestSupport.h"
#include "GradingTestSupport.h"
#include "MessageBox.h"
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace spreading_test {

using namespace grading_test;

// A chain of straight lines through the points.
CDrawPoly* Chain(std::initializer_list<FloatPoint> points)
{
    const std::vector<FloatPoint> p(points);
    auto* chain = new CDrawPoly;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        chain->CDrawComposite::AddChild(new CDrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y));
    return chain;
}

// A pattern piece whose outline elements are the given ones, in order, with the inner members.
std::unique_ptr<CDrawPiece> PieceOf(std::initializer_list<CDrawObj*> outline, std::initializer_list<CDrawObj*> inner = {})
{
    CDrawFill fill;
    for (CDrawObj* e : outline)
        fill.CDrawComposite::AddChild(e);
    fill.m_dwState |= DOS_VALID;
    auto piece = std::make_unique<CDrawPiece>(fill);
    for (CDrawObj* e : inner)
        piece->AddInnerEntity(e, 0);
    return piece;
}

FloatPoint PointOf(const CDrawObj* e, int i)
{
    return {e->GetPointX(i), e->GetPointY(i)};
}

void ExpectAt(const CDrawObj* e, int i, FloatPoint want, float tol = 1e-3f)
{
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->GetPointX(i), want.x, tol) << "point " << i;
    EXPECT_NEAR(e->GetPointY(i), want.y, tol) << "point " << i;
}

// A workspace of sizes S, M (base) and L holding the piece's group "前片"/"面料".
class SpreadingTest : public ::testing::Test {
protected:
    DeliverableGuard m_library{Deliverable::Gradlib};
    GradingSpace m_space;

    void Load(std::unique_ptr<CDrawPiece> piece)
    {
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &m_space));
        auto cut = CutOf(std::move(piece), "前片", "面料", "M");
        ASSERT_TRUE(AddCutPiece(cut, &m_space));
    }
    CDrawCutPiece* Size(int k) { return m_space.pieces[static_cast<size_t>(k)].get(); }
    CDrawObj* Part(int k, int part) { return GetPiecePart(Size(k), part, &m_space); }
    GradePointRecord* At(float x, float y)
    {
        GradePointRecord* r = RecordAt(m_space.points, x, y);
        EXPECT_NE(r, nullptr) << x << ", " << y;
        return r;
    }
    // Grades the record at (x, y) of size L by (dx, dy), as a graded point does.
    void Grade(float x, float y, float dx, float dy, float radiusChange = 0.0f)
    {
        m_space.points.ClearMarks();
        PropagateGradeDisplacement(m_space.points.IndexOf(At(x, y)), Size(2), dx, dy, radiusChange, &m_space);
    }
    // The rectangle (0,0)-(100,80) of eight straight elements with the inner members.
    void LoadRectangle(std::initializer_list<CDrawObj*> inner)
    {
        auto piece = cut_test::PathPiece(cut_test::RectanglePath(0, 0, 100, 80));
        for (CDrawObj* e : inner)
            piece->AddInnerEntity(e, 0);
        Load(std::move(piece));
    }
};

// Vertex 2 of a 5-point straight chain with grading points only at its ends: vertex 1 moves by
// L(1)/L(2) = 10/30 of (3, 6), vertex 3 by (L(4) - L(3))/(L(4) - L(2)) = 40/70; the ends stay.
TEST_F(SpreadingTest, AVertexSpreadsToItsNeighboursByArcLength)
{
    Load(PieceOf({Chain({{0, 0}, {10, 0}, {30, 0}, {60, 0}, {100, 0}}), new CDrawLine(100, 0, 100, 50),
                  new CDrawLine(100, 50, 0, 50), new CDrawLine(0, 50, 0, 0)}));
    Grade(30, 0, 3, 6);
    const CDrawObj* chain = Part(2, 0);
    ExpectAt(chain, 0, {0, 0});
    ExpectAt(chain, 1, {11, 2});
    ExpectAt(chain, 2, {33, 6});
    ExpectAt(chain, 3, {60 + 3 * 40.0f / 70, 6 * 40.0f / 70});
    ExpectAt(chain, 4, {100, 0});
    ExpectAt(Part(2, 1), 0, {100, 0});
    // The other sizes stay.
    ExpectAt(Part(0, 0), 2, {30, 0});
    ExpectAt(Part(1, 0), 2, {30, 0});
}

// The corner (100,0) ends one chain and starts the next: both spread; a graded point of the
// base size changes nothing and answers 1; no grading point near the base point, or no piece of
// the size, answers 0.
TEST_F(SpreadingTest, ASharedEndSpreadsInBothChildren)
{
    Load(PieceOf({Chain({{0, 0}, {50, 0}, {100, 0}}), Chain({{100, 0}, {100, 40}, {100, 80}}),
                  Chain({{100, 80}, {50, 80}, {0, 80}}), Chain({{0, 80}, {0, 40}, {0, 0}})}));
    const CDrawPoint ref = Size(1)->GetReferencePoint();
    const FloatPoint base{100 - ref.GetPointX(0), 0 - ref.GetPointY(0)};
    const FloatPoint graded{base.x + 10, base.y};
    const std::string name = Utf8ToGb("前片"), material = Utf8ToGb("面料");
    ASSERT_EQ(ApplyGradedPoint(name, material, base, graded, "L", &m_space), 1);
    ExpectAt(Part(2, 0), 1, {55, 0});
    ExpectAt(Part(2, 0), 2, {110, 0});
    ExpectAt(Part(2, 1), 0, {110, 0});
    ExpectAt(Part(2, 1), 1, {105, 40});
    ExpectAt(Part(2, 1), 2, {100, 80});

    EXPECT_EQ(ApplyGradedPoint(name, material, base, graded, "M", &m_space), 1);
    ExpectAt(Part(1, 0), 2, {100, 0});
    EXPECT_EQ(ApplyGradedPoint(name, material, {base.x, base.y + 4}, graded, "S", &m_space), 0);
    EXPECT_EQ(ApplyGradedPoint(name, material, base, graded, "XL", &m_space), 0);
    ExpectAt(Part(0, 0), 2, {100, 0});
}

// Vertex 2 lies 0.6 along from the start: the vertex between goes back to its base place.
TEST_F(SpreadingTest, AShortStretchGoesBackToTheBase)
{
    Load(PieceOf({Chain({{0, 0}, {0.3f, 0}, {0.6f, 0}, {50, 0}, {100, 0}}), new CDrawLine(100, 0, 100, 50),
                  new CDrawLine(100, 50, 0, 50), new CDrawLine(0, 50, 0, 0)}));
    // The records of the chain's start, as a piece file could hold them: following points only.
    m_space.points.RemoveAll();
    GradePointRecord r;
    const std::string name = CGradePointList::KeyText(PieceName(Size(1)));
    const std::string material = CGradePointList::KeyText(PieceMaterial(Size(1)));
    std::memcpy(r.name, name.data(), name.size());
    std::memcpy(r.material, material.data(), material.size());
    r.linkCount = 1;
    r.x = 0.3f;
    r.pointIndex[0] = 1;
    m_space.points.AppendRecord(r);
    r.x = 0.6f;
    r.pointIndex[0] = 2;
    m_space.points.AppendRecord(r);
    CDrawObj* chain = Part(2, 0);
    chain->MovePoint(1, 5, 5);

    m_space.points.ClearMarks();
    PropagateGradeDisplacement(1, Size(2), 2, 3, 0, &m_space);
    ExpectAt(chain, 1, {0.3f, 0});
    ExpectAt(chain, 2, {2.6f, 3});
    const float r3 = 50.0f / 99.4f;
    ExpectAt(chain, 3, {50 + 2 * r3, 3 * r3});
}

// An inner chain from the middle of element 0: its end keeps its fraction of the element, its
// middle follows at half the end's move.
TEST_F(SpreadingTest, AnInnerLineOnAnElementKeepsItsFraction)
{
    LoadRectangle({Chain({{25, 0}, {25, 20}, {25, 40}})});
    Grade(0, 0, -10, 0);
    const CDrawObj* inner = Part(2, 8);
    ExpectAt(inner, 0, {20, 0});
    ExpectAt(inner, 1, {22.5f, 20});
    ExpectAt(inner, 2, {25, 40});
    ExpectAt(Part(2, 7), 1, {-10, 0});
}

// An inner line starting where element 0 crosses line 8 (three links): after the element moved
// it starts at their new crossing.
TEST_F(SpreadingTest, ACrossingMovesToTheNewIntersection)
{
    LoadRectangle({new CDrawLine(10, -20, 40, 20), new CDrawLine(25, 0, 25, 30)});
    GradePointRecord* crossing = At(25, 0);
    ASSERT_EQ(Links(*crossing), (std::vector<Link>{{9, 0}, {0, -1}}));
    crossing->partIndex[2] = 8;
    crossing->pointIndex[2] = -1;
    crossing->linkCount = 3;
    Grade(0, 0, 0, -10);
    ExpectAt(Part(2, 9), 0, {350.0f / 17, -100.0f / 17});
    ExpectAt(Part(2, 9), 1, {25, 30});
}

// Fixed-length points: -2 keeps its length from the start of element 0, -3 from its end.
TEST_F(SpreadingTest, FixedLengthPointsKeepTheirLengthFromStartOrEnd)
{
    LoadRectangle({new CDrawLine(20, 0, 20, 30), new CDrawLine(40, 0, 40, 30)});
    At(20, 0)->pointIndex[1] = -2;
    At(40, 0)->pointIndex[1] = -3;
    Grade(0, 0, -10, 0);
    ExpectAt(Part(2, 8), 0, {10, 0});
    ExpectAt(Part(2, 9), 0, {40, 0});
}

// A point with no segment after it (at the element's end, a record of its own) shows "Error" and
// stays; the other following points still move.
TEST_F(SpreadingTest, APointWithoutSegmentStaysAndTheRestGoesOn)
{
    LoadRectangle({new CDrawLine(50, 0, 50, 30), new CDrawLine(25, 0, 25, 30)});
    GradePointRecord* corner = At(50, 0);
    ASSERT_EQ(Links(*corner), (std::vector<Link>{{0, 1}, {1, 0}, {8, 0}}));
    corner->linkCount = 2;
    GradePointRecord r = *corner;
    r.grading = r.key = 0;
    r.partIndex[0] = 8;
    r.pointIndex[0] = 0;
    r.partIndex[1] = 0;
    r.pointIndex[1] = -1;
    m_space.points.AppendRecord(r);
    CMessageBoxCapture boxes;
    Grade(0, 0, -10, 0);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "Error");
    ExpectAt(Part(2, 8), 0, {50, 0});
    ExpectAt(Part(2, 9), 0, {20, 0});
}

// Two inner chains lying on each other share all their points: the run ends, each point moved
// once, both chains alike.
TEST_F(SpreadingTest, PartsSharingTheirPointsEnd)
{
    LoadRectangle({Chain({{10, 20}, {30, 30}, {50, 30}, {70, 20}}), Chain({{10, 20}, {30, 30}, {50, 30}, {70, 20}})});
    ASSERT_EQ(Links(*At(30, 30)), (std::vector<Link>{{8, 1}, {9, -1}}));
    Grade(10, 20, 0, -6);
    for (int v = 0; v < 4; ++v)
        ExpectAt(Part(2, 9), v, PointOf(Part(2, 8), v));
    ExpectAt(Part(2, 8), 0, {10, 14});
    ExpectAt(Part(2, 8), 3, {70, 20});
}

// The grading program: a full circle graded with a radius change takes the base radius plus the
// change; an inner line's end on it keeps its angle about the centre.
TEST_F(SpreadingTest, TheGradingProgramsCircleTakesTheRadiusChange)
{
    DeliverableGuard program(Deliverable::Gradora);
    const float a = 0.5235988f; // 30 degrees
    const FloatPoint on{50 + 20 * std::cos(a), 40 + 20 * std::sin(a)};
    LoadRectangle({new CDrawArc(50, 40, 20, 0, 7), new CDrawLine(on.x, on.y, 90, 70)});
    const auto* circle = dynamic_cast<const CDrawArc*>(Part(1, 8));
    ASSERT_TRUE(circle && circle->IsFullCircle());
    // The circle's own grading point at its centre, and the line's end as a point on the circle.
    GradePointRecord* end = At(on.x, on.y);
    end->grading = end->key = 0;
    end->partIndex[1] = 8;
    end->pointIndex[1] = -1;
    end->linkCount = 2;
    GradePointRecord centre = *end;
    centre.x = 50;
    centre.y = 40;
    centre.linkCount = 1;
    centre.partIndex[0] = 8;
    centre.pointIndex[0] = 0;
    centre.grading = centre.key = 1;
    m_space.points.AppendRecord(centre);

    Grade(50, 40, 0, 0, 5);
    EXPECT_FLOAT_EQ(static_cast<CDrawArc*>(Part(2, 8))->GetRadius(), 25);
    ExpectAt(Part(2, 9), 0, {50 + 25 * std::cos(a), 40 + 25 * std::sin(a)});
    ExpectAt(Part(2, 9), 1, {90, 70});
}

// A curve of 150 nodes is spread whole from its vertex 75, by the base curve's arc lengths.
TEST_F(SpreadingTest, ALongCurveIsSpreadWhole)
{
    auto* curve = new CDrawCurve;
    for (int i = 0; i < 150; ++i)
        curve->AppendNode(3.0f * i, 10.0f * std::sin(i * 0.1f), 1.0f, false);
    curve->RecomputeSpline();
    const FloatPoint last = PointOf(curve, 149);
    Load(PieceOf({curve, new CDrawLine(last.x, last.y, last.x, 100), new CDrawLine(last.x, 100, 0, 100),
                  new CDrawLine(0, 100, 0, 0)}));
    const CDrawObj* base = Part(1, 0);
    const FloatPoint p = PointOf(base, 75);
    Grade(p.x, p.y, 0, 6);
    const auto* line = dynamic_cast<const CDrawLineBase*>(base);
    ASSERT_NE(line, nullptr);
    auto length = [&](int v) { return double(line->LengthToXY(base->GetPointX(v), base->GetPointY(v), 1)); };
    const CDrawObj* graded = Part(2, 0);
    for (int v : {1, 40, 74, 75, 76, 120, 148}) {
        const double r = v <= 75 ? length(v) / length(75) : (length(149) - length(v)) / (length(149) - length(75));
        ExpectAt(graded, v, {base->GetPointX(v), static_cast<float>(base->GetPointY(v) + 6 * r)}, 2e-3f);
    }
    ExpectAt(graded, 0, PointOf(base, 0));
    ExpectAt(graded, 149, PointOf(base, 149));
}

} // namespace spreading_test
