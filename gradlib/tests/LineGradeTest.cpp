#include "LineGrade.h"

#include "GradingTestSupport.h"
#include "chains/DrawPoly.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace line_grade_test {

using namespace grading_test;

// A chain of straight lines through the points.
std::unique_ptr<CDrawPoly> Chain(const std::vector<FloatPoint>& points)
{
    auto line = std::make_unique<CDrawPoly>();
    for (size_t i = 1; i < points.size(); ++i)
        line->AddChild(new CDrawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y));
    return line;
}

struct Amounts {
    float q1, q2, q3;
};

// The 100 × 200 rectangle in S, M (base) and L; its one inner line runs (10,50)-(10,150).
class LineGradeTest : public ::testing::Test {
protected:
    DeliverableGuard m_library{Deliverable::Gradlib};
    GradingSpace m_space;
    const std::string m_name = Utf8ToGb("前片"), m_material = Utf8ToGb("面料");

    void SetUp() override
    {
        auto piece = cut_test::PathPiece(cut_test::RectanglePath(0, 0, 100, 200));
        piece->AddInnerEntity(new CDrawLine(10, 50, 10, 150), 0);
        Start(std::move(piece));
    }
    // A workspace of the three sizes and the group of that base-size piece alone.
    void Start(std::unique_ptr<CDrawPiece> piece)
    {
        ClearGradingSpace(&m_space);
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &m_space));
        Add(std::move(piece));
    }
    void Add(std::unique_ptr<CDrawPiece> piece)
    {
        auto cut = CutOf(std::move(piece), "前片", "面料", "M");
        ASSERT_TRUE(AddCutPiece(cut, &m_space));
    }
    int Group() { return FindGroupIndex(m_name, m_material, &m_space); }
    // A line of that kind with the amounts of S (minus) and L (plus).
    int AddLine(int kind, const std::vector<FloatPoint>& points, Amounts l)
    {
        const int e = AddGradeLineEntry(Group(), kind, Chain(points), &m_space);
        const float a[3] = {l.q1, l.q2, l.q3};
        for (int w = 0; w < 3; ++w) {
            SetGradeLineAmount(Group(), e, w, 2, a[w], &m_space);
            SetGradeLineAmount(Group(), e, w, 0, -a[w], &m_space);
        }
        return e;
    }
    CDrawCutPiece* Piece(int size) { return GetGroupPieceAt(m_name, m_material, size, &m_space); }
    // Point i of part `part` of the size's piece.
    FloatPoint At(int size, int part, int i)
    {
        const CDrawObj* e = GetPiecePart(Piece(size), part, &m_space);
        return {e->GetPointX(i), e->GetPointY(i)};
    }
    int Inner() { return GradedPartNumbers(Piece(1)).back(); }
    std::vector<FloatPoint> AllPoints(int size)
    {
        std::vector<FloatPoint> out;
        for (int part : GradedPartNumbers(Piece(size))) {
            const CDrawObj* e = GetPiecePart(Piece(size), part, &m_space);
            for (int i = 0; i < e->GetPointCount(); ++i)
                out.push_back({e->GetPointX(i), e->GetPointY(i)});
        }
        return out;
    }
};

// Hand-computed positions in L (the opening R) and S (-R). Part 0 is the outline's first element,
// (0,0)-(50,0); part 5 runs (50,200)-(0,200); the inner line's points lie at y 50 and 150.
TEST_F(LineGradeTest, OpeningsAgainstHandComputedPositions)
{
    struct Probe {
        int part, point;
        FloatPoint expected; // in L
    };
    struct Case {
        const char* what;
        int kind;
        std::vector<FloatPoint> line;
        Amounts l;
        FloatPoint base; // unset: kUnsetCrossing
        std::vector<Probe> probes;
    };
    const float unset = kUnsetCrossing;
    const int inner = Inner();
    const Case cases[] = {
        {"horizontal, no base point: the halves move by ±R/2",
         kGradeLineHorizontal, {{-20, 120}, {120, 120}}, {10, 10, 10}, {unset, unset},
         {{0, 0, {0, -5}}, {5, 1, {0, 205}}, {inner, 0, {10, 45}}, {inner, 1, {10, 155}}}},
        {"horizontal, base point below: only the far side moves, by R",
         kGradeLineHorizontal, {{-20, 120}, {120, 120}}, {10, 10, 10}, {50, 10},
         {{0, 0, {0, 0}}, {5, 1, {0, 210}}, {inner, 0, {10, 50}}, {inner, 1, {10, 160}}}},
        {"horizontal, base point above: the near side moves down by R",
         kGradeLineHorizontal, {{-20, 120}, {120, 120}}, {10, 10, 10}, {50, 190},
         {{0, 0, {0, -10}}, {5, 1, {0, 200}}}},
        {"vertical, no base point: the halves move by ±R/2 along x",
         kGradeLineVertical, {{30, -20}, {30, 220}}, {10, 10, 10}, {unset, unset},
         {{0, 0, {-5, 0}}, {0, 1, {55, 0}}, {inner, 0, {5, 50}}}},
        {"vertical, base point on the right: the left side moves left by R",
         kGradeLineVertical, {{30, -20}, {30, 220}}, {10, 10, 10}, {80, 100},
         {{0, 0, {-10, 0}}, {0, 1, {50, 0}}}},
        {"vertical, amounts along the line: midway between P1 and P2 the mean of q1 and q2",
         kGradeLineVertical, {{30, -20}, {30, 220}}, {4, 8, 12}, {unset, unset},
         // y 50: (4 + 8) / 2 = 6; y 150: (8 + 12) / 2 = 10; y 0: q1; y 200: q3.
         {{inner, 0, {7, 50}}, {inner, 1, {5, 150}}, {0, 0, {-2, 0}}, {5, 1, {-6, 200}}}},
        {"a line drawn from bottom to top: P1 is its first crossing",
         kGradeLineVertical, {{30, 220}, {30, -20}}, {4, 8, 12}, {unset, unset},
         {{0, 0, {-6, 0}}, {5, 1, {-2, 200}}}},
        {"a line crossing the outline once changes nothing",
         kGradeLineVertical, {{30, 100}, {30, 300}}, {10, 10, 10}, {unset, unset},
         {{0, 0, {0, 0}}, {5, 1, {0, 200}}}},
        {"outline crossings less than 1 apart in the parameter change nothing",
         kGradeLineVertical, {{-20, 50}, {120, 50.5f}}, {10, 10, 10}, {unset, unset},
         {{0, 0, {0, 0}}, {5, 1, {0, 200}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_TRUE(SetGroupReferencePoint(Group(), c.base, &m_space));
        AddLine(c.kind, c.line, c.l);
        const std::vector<FloatPoint> base = AllPoints(1);
        ASSERT_TRUE(GradeGroupAlongLines(m_name, m_material, &m_space));
        for (const Probe& p : c.probes) {
            const FloatPoint l = At(2, p.part, p.point), s = At(0, p.part, p.point), m = At(1, p.part, p.point);
            EXPECT_NEAR(l.x, p.expected.x, 1e-3) << p.part << "/" << p.point;
            EXPECT_NEAR(l.y, p.expected.y, 1e-3) << p.part << "/" << p.point;
            // S opens by -R: the mirror of L about M.
            EXPECT_NEAR(s.x, 2 * m.x - l.x, 1e-3) << p.part << "/" << p.point;
            EXPECT_NEAR(s.y, 2 * m.y - l.y, 1e-3) << p.part << "/" << p.point;
        }
        const std::vector<FloatPoint> after = AllPoints(1);
        ASSERT_EQ(after.size(), base.size());
        for (size_t i = 0; i < base.size(); ++i)
            EXPECT_TRUE(Same(after[i], base[i])) << "the base size never moves " << i;
    }
}

// Two crossing lines take their crossing as each other's middle point; running all lines again
// gives the same pieces.
TEST_F(LineGradeTest, CrossingLinesShareTheirMiddleAndAgainGivesTheSame)
{
    AddLine(kGradeLineVertical, {{30, -20}, {30, 220}}, {0, 12, 0});
    AddLine(kGradeLineHorizontal, {{-20, 120}, {120, 120}}, {0, 0, 0});
    const FloatPoint p2 = FirstLineCrossing(m_space.groups[0].Line(0), m_space.groups[0], 0);
    EXPECT_NEAR(p2.x, 30, 1e-3);
    EXPECT_NEAR(p2.y, 120, 1e-3);
    ASSERT_TRUE(GradeGroupAlongLines(m_name, m_material, &m_space));
    // y 150 lies beyond the middle at 120: u = (150 - 200) / (120 - 200), R = 12 × 0.625.
    EXPECT_NEAR(At(2, Inner(), 1).x, 10 - 7.5f / 2, 1e-3);
    // y 50 lies before it: u = (50 - 120) / (0 - 120), R = 12 × (1 - u).
    EXPECT_NEAR(At(2, Inner(), 0).x, 10 - 12 * (1 - 70.0f / 120) / 2, 1e-3);

    const std::vector<FloatPoint> once = AllPoints(2);
    ASSERT_TRUE(GradeGroupAlongLines(m_name, m_material, &m_space));
    const std::vector<FloatPoint> twice = AllPoints(2);
    ASSERT_EQ(once.size(), twice.size());
    for (size_t i = 0; i < once.size(); ++i)
        EXPECT_TRUE(Same(once[i], twice[i])) << i;
}

// The side tests, both kinds, either direction of drawing, bent lines, and points whose level ray
// runs through the line's corners (the three rays disagree and the tilted ones decide).
TEST(LineGradeSideTest, SideOfAGradingLine)
{
    struct Case {
        const char* what;
        bool horizontal;
        std::vector<FloatPoint> line;
        FloatPoint p;
        bool expected;
    };
    const std::vector<FloatPoint> bent = {{30, -20}, {30, 100}, {60, 100}, {60, 220}};
    const Case cases[] = {
        {"left of a vertical line", false, {{30, -20}, {30, 220}}, {0, 0}, true},
        {"right of a vertical line", false, {{30, -20}, {30, 220}}, {50, 0}, false},
        {"left of a vertical line drawn upwards", false, {{30, 220}, {30, -20}}, {0, 0}, true},
        {"below the bend, right of its lower run", false, bent, {45, 50}, false},
        {"above the bend, left of its upper run", false, bent, {45, 150}, true},
        {"level with the bend's run: the tilted rays decide, right", false, bent, {90, 100}, false},
        {"level with the bend's run: left of everything", false, bent, {0, 100}, true},
        {"fractions are cut: 30.9 counts as 30", false, {{30.9f, -20}, {30.9f, 220}}, {30.5f, 0}, false},
        {"above a horizontal line", true, {{-20, 120}, {120, 120}}, {50, 150}, true},
        {"below a horizontal line", true, {{-20, 120}, {120, 120}}, {50, 0}, false},
        {"above a horizontal line drawn leftwards", true, {{120, 120}, {-20, 120}}, {50, 150}, true},
        {"plumb under a corner of a stepped line: tilted rays decide", true,
         {{-20, 100}, {40, 100}, {40, 140}, {120, 140}}, {40, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto line = Chain(c.line);
        const bool got = c.horizontal ? IsAboveGradeLine(line.get(), c.p.x, c.p.y)
                                      : IsLeftOfGradeLine(line.get(), c.p.x, c.p.y);
        EXPECT_EQ(got, c.expected);
    }
}

// The entries: a formula longer than its field is cut at 99 bytes on a character boundary;
// deleting the first of three lines keeps the others, in order, with their own lines.
TEST_F(LineGradeTest, EntriesKeepTheirFormulasAndOrder)
{
    const int g = Group();
    for (int k = 0; k < 3; ++k)
        AddLine(kGradeLineVertical, {{10.0f + k, -20}, {10.0f + k, 220}}, {float(k), 0, 0});
    const std::string longText = std::string(98, 'a') + Utf8ToGb("胸");
    ASSERT_TRUE(SetGradeLineFormula(g, 1, 0, longText, &m_space));
    EXPECT_EQ(GetGradeLineFormula(g, 1, 0, &m_space), std::string(98, 'a'));
    ASSERT_TRUE(SetGradeLineFormula(g, 2, 2, "P1/4", &m_space));

    const CDrawPoly* second = m_space.groups[0].Line(1);
    const CDrawPoly* third = m_space.groups[0].Line(2);
    ASSERT_TRUE(DeleteGradeLineEntry(g, 0, &m_space));
    const PieceGroupRecord& r = m_space.groups[0];
    ASSERT_EQ(r.EntryCount(), 2);
    EXPECT_EQ(r.GetInt(0), 64 + 1028 * 3);
    EXPECT_EQ(r.bytes.size(), size_t(64 + 1028 * 2));
    EXPECT_EQ(r.Line(0), second);
    EXPECT_EQ(r.Line(1), third);
    EXPECT_EQ(GetGradeLineAmount(g, 0, 0, 2, &m_space), 1.0f);
    EXPECT_EQ(GetGradeLineAmount(g, 1, 0, 2, &m_space), 2.0f);
    EXPECT_EQ(GetGradeLineFormula(g, 1, 2, &m_space), "P1/4");
    EXPECT_FALSE(DeleteGradeLineEntry(g, 2, &m_space));
}

// An inner line whose end lies on a slanted outline element that a horizontal cut bends: the
// cut moves the end off the element, and it is put back on the element's foot.
TEST_F(LineGradeTest, LooseInnerEndGoesBackOnItsElement)
{
    auto piece = cut_test::PathPiece({{0, 0}, {100, 0}, {100, 100}, {80, 200}, {0, 200}, {0, 0}});
    piece->AddInnerEntity(new CDrawLine(50, 125, 95, 125), 0);
    Start(std::move(piece));
    AddLine(kGradeLineHorizontal, {{-20, 150}, {120, 150}}, {40, 40, 40});
    const EndAttachment at = FindEndAttachment(Piece(1), Inner(), {95, 125}, &m_space);
    EXPECT_EQ(at.element, 2);
    EXPECT_EQ(at.vertex, -1);
    ASSERT_TRUE(GradeGroupAlongLines(m_name, m_material, &m_space));
    // The element now runs (100,80)-(80,220); the end, moved to (95,105), 1.4 off it, goes to
    // its foot.
    const FloatPoint end = At(2, Inner(), 1);
    const double dx = -20, dy = 140; // the element's direction
    const double cross = (end.x - 100) * dy - (end.y - 80) * dx;
    EXPECT_NEAR(cross / std::hypot(dx, dy), 0.0, 0.01) << end.x << "," << end.y;
    EXPECT_GT(end.x, 95.5f);
    EXPECT_NEAR(At(2, Inner(), 0).y, 105, 1e-3) << "the free end stays where the cut put it";
}

// A size graded along one line by itself (GradeAlongLine, without the group's run that builds each
// piece again on its outline) cuts on the line of its new shape: a piece sewn on some edges keeps
// its cutting line, and the line it gives after the step is the one a copy traced afresh gives.
TEST_F(LineGradeTest, ASizeGradedAlongOneLineCutsOnItsNewShape)
{
    struct Case {
        const char* what;
        std::vector<int> sewn;
        int kind;
        std::vector<FloatPoint> line;
    };
    const Case cases[] = {
        {"sewn on two edges, opened across", {0, 1, 2}, kGradeLineHorizontal, {{-20, 120}, {120, 120}}},
        {"sewn on one edge, opened along", {3}, kGradeLineVertical, {{30, -20}, {30, 220}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(cut_test::SewnPiece(cut_test::Lines(cut_test::RectanglePath(0, 0, 100, 200)), c.sewn, 10.0f));
        const int e = AddLine(c.kind, c.line, {10, 10, 10});
        for (int size : {0, 2}) {
            ASSERT_EQ(Piece(size)->CutsOn(), CCutPieceData::CutOn::CuttingLine);
            const CDrawComposite* before = Piece(size)->CuttingOutline();
            ASSERT_TRUE(before);
            GradeAlongLine(m_name, m_material, e, size, c.kind == kGradeLineHorizontal, &m_space);
            const CDrawCutPiece fresh(*Piece(size));
            const CDrawComposite* kept = Piece(size)->CuttingOutline();
            const CDrawComposite* traced = fresh.CuttingOutline();
            ASSERT_TRUE(kept && traced);
            const CDrawRect k = kept->GetBounds(), t = traced->GetBounds();
            for (int i = 0; i < 2; ++i) {
                EXPECT_NEAR(k.GetPointX(i), t.GetPointX(i), 1e-3) << size;
                EXPECT_NEAR(k.GetPointY(i), t.GetPointY(i), 1e-3) << size;
            }
        }
    }
}

} // namespace line_grade_test
