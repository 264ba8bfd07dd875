// A group's base-size piece given anew in another form: the rectangle (0,0)-(200,160) "anew"/"cloth"
// of sizes S, M, L, its corners graded in S and L, given back in M starting at another corner,
// with a curve for its right side, with a knife pleat, or with its closing side split 1.5 mm
// from its first corner. The sizes still of the old shape are graded nowhere (every grading
// point answers 0 and leaves them), the new shape given in L too is graded at every grading
// point, and every size's outline stays closed and does not cross itself, in the workspace and
// in its file written, read and written again. The records handed to the C harness
// (GradlibHarness.c) are made here too (anew-*-M.rec, with their reference points anew-*-M.ref).
#include "ExtendFile.h"
#include "GradingTestSupport.h"
#include "Spreading.h"
#include "cutpieces/PieceFile.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace base_given_anew_test {

using namespace grading_test;

const std::string kDir = std::string(SUITE_TEST_DATA_DIR) + "/harness/";

// ---- The pieces ----

std::unique_ptr<CDrawPiece> Rectangle()
{
    return cut_test::PathPiece({{0, 0}, {200, 0}, {200, 160}, {0, 160}, {0, 0}});
}

// The same rectangle traced from its corner (200, 0).
std::unique_ptr<CDrawPiece> Turned()
{
    return cut_test::PathPiece({{200, 0}, {200, 160}, {0, 160}, {0, 0}, {200, 0}});
}

// The rectangle whose right side is a curve through (206, 80).
std::unique_ptr<CDrawPiece> Curved()
{
    CDrawFill fill;
    fill.CDrawComposite::AddChild(new CDrawLine(0, 0, 200, 0));
    auto* curve = new CDrawCurve;
    curve->AppendNode(200, 0, 1.0f, false);
    curve->AppendNode(206, 80, 1.0f, false);
    curve->AppendNode(200, 160, 1.0f, false);
    curve->RecomputeSpline();
    fill.CDrawComposite::AddChild(curve);
    fill.CDrawComposite::AddChild(new CDrawLine(200, 160, 0, 160));
    fill.CDrawComposite::AddChild(new CDrawLine(0, 160, 0, 0));
    fill.m_dwState |= DOS_VALID;
    return std::make_unique<CDrawPiece>(fill);
}

// The rectangle with a knife pleat of 20 made on the line x = 100 (closed: 200 wide).
std::unique_ptr<CDrawPiece> Pleated()
{
    auto piece = Rectangle();
    auto* fold = new CDrawLine(100, 170, 100, -10);
    piece->AddInnerEntity(fold, PER_INNER);
    piece->MarkMembers();
    EXPECT_NE(piece->MakePleats(fold, 20.0f, 20.0f, PLEAT_KNIFE | (1 << PLEAT_COUNT_SHIFT), nullptr, false), nullptr);
    return piece;
}

// The rectangle whose closing side is split 1.5 mm before its end, (0, 0).
std::unique_ptr<CDrawPiece> Split()
{
    return cut_test::PathPiece({{0, 0}, {200, 0}, {200, 160}, {0, 160}, {0, 1.5f}, {0, 0}});
}

struct Shape {
    const char* name;
    std::unique_ptr<CDrawPiece> (*make)();
};

const Shape kShapes[] = {{"turned", Turned}, {"curved", Curved}, {"pleated", Pleated}, {"split", Split}};

std::unique_ptr<CDrawCutPiece> Cut(std::unique_ptr<CDrawPiece> piece, const std::string& size)
{
    return CutOf(std::move(piece), "anew", "cloth", size);
}

// The cut piece as a C program hands it over: its record, read back.
std::unique_ptr<CDrawCutPiece> AsHandedOver(CDrawCutPiece& piece)
{
    CMemFile out;
    piece.Save(&out, false);
    CMemFile in(out.Data());
    return std::make_unique<CDrawCutPiece>(&in);
}

// ---- The outline, checked without the library's code ----

struct Seg {
    double ax, ay, bx, by;
};

double Cross(double ox, double oy, double ax, double ay, double bx, double by)
{
    return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

bool OnSegment(double px, double py, const Seg& s)
{
    return std::fmin(s.ax, s.bx) - 1e-6 <= px && px <= std::fmax(s.ax, s.bx) + 1e-6 &&
           std::fmin(s.ay, s.by) - 1e-6 <= py && py <= std::fmax(s.ay, s.by) + 1e-6;
}

// Whether two segments meet (touching counts).
bool Meet(const Seg& p, const Seg& q)
{
    const double d1 = Cross(q.ax, q.ay, q.bx, q.by, p.ax, p.ay), d2 = Cross(q.ax, q.ay, q.bx, q.by, p.bx, p.by);
    const double d3 = Cross(p.ax, p.ay, p.bx, p.by, q.ax, q.ay), d4 = Cross(p.ax, p.ay, p.bx, p.by, q.bx, q.by);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    const double eps = 1e-6;
    return (std::fabs(d1) < eps && OnSegment(p.ax, p.ay, q)) || (std::fabs(d2) < eps && OnSegment(p.bx, p.by, q)) ||
           (std::fabs(d3) < eps && OnSegment(q.ax, q.ay, p)) || (std::fabs(d4) < eps && OnSegment(q.bx, q.by, p));
}

// What is wrong with the piece's outline: an element that does not start where the one before it
// ends (more than 0.001 mm off), or two sides through its vertices that meet other than at the
// vertex they share, or that run back along each other; empty when it is closed and simple.
std::string OutlineFault(const CDrawCutPiece& piece)
{
    const int n = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    std::vector<std::pair<double, double>> ring;
    for (int e = 0; e < n; ++e) {
        const CDrawObj* a = piece.GetOutlineElement(e);
        const CDrawObj* b = piece.GetOutlineElement((e + 1) % n);
        const int last = a->GetPointCount() - 1;
        const double gap = std::hypot(a->GetPointX(last) - b->GetPointX(0), a->GetPointY(last) - b->GetPointY(0));
        if (gap > 1e-3)
            return "open by " + std::to_string(gap) + " after element " + std::to_string(e);
        for (int j = 0; j < last; ++j)
            ring.emplace_back(a->GetPointX(j), a->GetPointY(j));
    }
    std::vector<Seg> sides;
    for (size_t i = 0; i < ring.size(); ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % ring.size()];
        if (a != b)
            sides.push_back({a.first, a.second, b.first, b.second});
    }
    const size_t m = sides.size();
    for (size_t i = 0; i < m; ++i)
        for (size_t j = i + 1; j < m; ++j) {
            const bool adjacent = j == i + 1 || (i == 0 && j == m - 1);
            const Seg& p = sides[i];
            const Seg& q = sides[j];
            if (!adjacent) {
                if (Meet(p, q))
                    return "sides " + std::to_string(i) + " and " + std::to_string(j) + " meet";
                continue;
            }
            // Adjacent sides share one vertex: they must not run back along each other.
            const double ux = p.bx - p.ax, uy = p.by - p.ay, vx = q.bx - q.ax, vy = q.by - q.ay;
            const double turn = ux * vy - uy * vx, along = ux * vx + uy * vy;
            if (std::fabs(turn) <= 1e-9 * std::hypot(ux, uy) * std::hypot(vx, vy) && along < 0)
                return "sides " + std::to_string(i) + " and " + std::to_string(j) + " run back on each other";
        }
    return {};
}

// ---- The workspace ----

struct Workspace {
    GradingSpace space;
    std::string name = "anew", material = "cloth";

    CDrawCutPiece* Piece(const char* size) { return FindPieceOfSize(name, material, size, &space); }
    FloatPoint Reference() { return {Piece("M")->m_ptReference.GetPointX(0), Piece("M")->m_ptReference.GetPointY(0)}; }
    // The base positions of the group's grading points that ExtendCloth finds.
    std::vector<FloatPoint> GradingPoints()
    {
        std::vector<FloatPoint> out;
        for (auto pos = space.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
            const GradePointRecord* r = CGradePointList::GetRecord(pos);
            if (r->key && CGradePointList::RecordKey(*r) == std::make_pair(name, material))
                out.push_back({r->x, r->y});
        }
        return out;
    }
    // The move of the point at base position p in the size: outward (L) or inward (S) from the
    // piece's middle, by step in x and step - 1 in y.
    static FloatPoint Move(FloatPoint p, const char* size, float step)
    {
        const float sign = std::string(size) == "S" ? -1.0f : 1.0f;
        return {sign * (p.x < 100 ? -step : step), sign * (p.y < 80 ? 1.0f - step : step - 1.0f)};
    }
    // Grades the point at base position p in the size by Move; the answer.
    int Grade(FloatPoint p, const char* size, float step)
    {
        const FloatPoint ref = Reference(), move = Move(p, size, step);
        const FloatPoint base{p.x - ref.x, p.y - ref.y};
        return ApplyGradedPoint(name, material, base, {base.x + move.x, base.y + move.y}, size, &space);
    }
};

// Whether an outline element of the piece has a point at p (within 0.001 mm).
bool HasVertexAt(const CDrawCutPiece& piece, FloatPoint p)
{
    for (int e = 0; e < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++e) {
        const CDrawObj* element = piece.GetOutlineElement(e);
        for (int j = 0; j < element->GetPointCount(); ++j)
            if (std::hypot(element->GetPointX(j) - p.x, element->GetPointY(j) - p.y) < 1e-3)
                return true;
    }
    return false;
}

std::vector<uint8_t> RecordOf(CDrawCutPiece& piece)
{
    CMemFile file;
    piece.Save(&file, false);
    return file.Data();
}

void ExpectEverySizeSound(GradingSpace& space, const std::string& when)
{
    for (const char* size : {"S", "M", "L"}) {
        const CDrawCutPiece* piece = FindPieceOfSize("anew", "cloth", size, &space);
        ASSERT_NE(piece, nullptr) << when << ", size " << size;
        EXPECT_EQ(OutlineFault(*piece), "") << when << ", size " << size;
    }
}

class BaseGivenAnew : public ::testing::TestWithParam<Shape> {};

// The sizes of the old shape are graded nowhere once the base size is of the new one; the new
// shape given in L is graded at every grading point; every outline stays closed and simple; the
// file written, read and written again is the same.
TEST_P(BaseGivenAnew, EverySizeStaysClosedAndTheFileReadsBackTheSame)
{
    DeliverableGuard library(Deliverable::Gradlib);
    const Shape& shape = GetParam();
    Workspace w;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &w.space));
    auto rect = AsHandedOver(*Cut(Rectangle(), "M"));
    ASSERT_TRUE(AddCutPiece(rect, &w.space));
    // The rectangle graded by 2 and 1 in S and L.
    for (FloatPoint p : w.GradingPoints())
        for (const char* size : {"S", "L"})
            ASSERT_EQ(w.Grade(p, size, 2), 1);
    ExpectEverySizeSound(w.space, "the rectangle graded");

    // Given anew in M: S and L are of the old shape; grading them by 3 and 2 is refused everywhere.
    auto anew = AsHandedOver(*Cut(shape.make(), "M"));
    ASSERT_TRUE(AddCutPiece(anew, &w.space));
    for (const char* size : {"S", "L"}) {
        const std::vector<uint8_t> before = RecordOf(*w.Piece(size));
        for (FloatPoint p : w.GradingPoints())
            EXPECT_EQ(w.Grade(p, size, 3), 0) << "(" << p.x << ", " << p.y << ") in " << size;
        EXPECT_TRUE(RecordOf(*w.Piece(size)) == before) << size << " changed";
    }
    ExpectEverySizeSound(w.space, "the old shape graded");

    // Given anew in L too: L is graded at every grading point, its vertex there moved by the
    // grade; S is still refused; M answers 1 and does not change.
    auto inL = AsHandedOver(*Cut(shape.make(), "L"));
    ASSERT_TRUE(AddCutPiece(inL, &w.space));
    const std::vector<uint8_t> m = RecordOf(*w.Piece("M"));
    for (FloatPoint p : w.GradingPoints()) {
        EXPECT_EQ(w.Grade(p, "L", 3), 1) << "(" << p.x << ", " << p.y << ") in L";
        const FloatPoint move = Workspace::Move(p, "L", 3);
        EXPECT_TRUE(HasVertexAt(*w.Piece("L"), {p.x + move.x, p.y + move.y})) << "(" << p.x << ", " << p.y << ") in L";
        EXPECT_EQ(w.Grade(p, "S", 3), 0) << "(" << p.x << ", " << p.y << ") in S";
        EXPECT_EQ(w.Grade(p, "M", 3), 1) << "(" << p.x << ", " << p.y << ") in M";
    }
    EXPECT_TRUE(RecordOf(*w.Piece("M")) == m);
    ExpectEverySizeSound(w.space, "the new shape graded");

    const std::vector<uint8_t> file = MakeExtendFileBytes(kPieceHeadText, &w.space);
    std::unique_ptr<GradingSpace> read = ReadExtendBytes(file);
    ASSERT_NE(read, nullptr);
    ExpectEverySizeSound(*read, "read back");
    EXPECT_TRUE(MakeExtendFileBytes(kPieceHeadText, read.get()) == file);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BaseGivenAnew, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// A graded size is still graded where its base-size piece was given back with its corners
// moved by up to 2.5 mm and numbered alike, and a size of the old shape whose grades are larger
// than a tenth of the piece is graded too.
TEST(BaseGivenAnewAlike, SizesNumberedAlikeAreStillGraded)
{
    DeliverableGuard library(Deliverable::Gradlib);
    Workspace w;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &w.space));
    auto rect = Cut(Rectangle(), "M");
    ASSERT_TRUE(AddCutPiece(rect, &w.space));
    const FloatPoint ref = w.Reference();
    // L graded far: every corner 40 out in x and 30 in y.
    for (FloatPoint p : w.GradingPoints()) {
        const FloatPoint base{p.x - ref.x, p.y - ref.y};
        const FloatPoint graded{base.x + (p.x < 100 ? -40.0f : 40.0f), base.y + (p.y < 80 ? -30.0f : 30.0f)};
        ASSERT_EQ(ApplyGradedPoint("anew", "cloth", base, graded, "L", &w.space), 1);
    }
    auto moved = Cut(cut_test::PathPiece({{-2.5f, 1}, {201, -0.5f}, {200, 162}, {0.5f, 160}, {-2.5f, 1}}), "M");
    ASSERT_TRUE(AddCutPiece(moved, &w.space));
    for (FloatPoint p : w.GradingPoints())
        for (const char* size : {"S", "L"}) {
            EXPECT_EQ(w.Grade(p, size, 3), 1) << "(" << p.x << ", " << p.y << ") in " << size;
            const FloatPoint move = Workspace::Move(p, size, 3);
            EXPECT_TRUE(HasVertexAt(*w.Piece(size), {p.x + move.x, p.y + move.y}));
        }
    ExpectEverySizeSound(w.space, "graded after the corners moved");
}

// Whether two sides of the closed polygon that do not follow each other meet, by brute force.
bool PolygonCrosses(const std::vector<FloatPoint>& v)
{
    const size_t n = v.size();
    const auto side = [](FloatPoint o, FloatPoint a, FloatPoint b) {
        const double c = (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
        return (c > 0) - (c < 0);
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            const FloatPoint a = v[i], b = v[(i + 1) % n], c = v[j], d = v[(j + 1) % n];
            if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0)
                return true;
        }
    return false;
}

// Random convex outlines of 4 to 12 sides on a circle of radius 60 to 150 about (300, 300), no
// two corners less than 12 degrees apart. Their size L graded at every corner, by a move of its
// own of at most 0.3 times the shortest side or by scaling the outline about its centre by 0.7
// to 1.4, is graded everywhere but where the outline would cross itself: each corner lands where
// it was sent, the outline stays closed and simple; a grade that would fold it is refused. Then the base size given anew, traced from another corner or the other way round: L,
// of the old shape, is graded nowhere and stays as it was.
TEST(BaseGivenAnewRandom, GradedWhereNumberedAlikeAndNowhereElse)
{
    DeliverableGuard library(Deliverable::Gradlib);
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int shape = 0; shape < 1000; ++shape) {
        SCOPED_TRACE("shape " + std::to_string(shape));
        const int n = 4 + static_cast<int>(random() % 9);
        std::vector<float> angles;
        while (static_cast<int>(angles.size()) < n) {
            const float a = unit(random) * 360.0f;
            bool apart = true;
            for (float b : angles) {
                const float d = std::fabs(a - b);
                apart = apart && std::fmin(d, 360.0f - d) >= 12.0f;
            }
            if (apart)
                angles.push_back(a);
        }
        std::sort(angles.begin(), angles.end());
        const float radius = 60.0f + 90.0f * unit(random);
        std::vector<FloatPoint> corners;
        for (float a : angles) {
            const double t = a * 3.14159265358979 / 180.0;
            corners.push_back({std::round(static_cast<float>(300 + radius * std::cos(t)) * 16) / 16,
                               std::round(static_cast<float>(300 + radius * std::sin(t)) * 16) / 16});
        }
        float shortest = 1e9f;
        for (int i = 0; i < n; ++i)
            shortest = std::fmin(shortest, std::hypot(corners[(i + 1) % n].x - corners[i].x,
                                                      corners[(i + 1) % n].y - corners[i].y));
        std::vector<FloatPoint> path = corners;
        path.push_back(corners.front());

        GradingSpace space;
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
        auto cut = CutOf(cut_test::PathPiece(path), "anew", "cloth", "M");
        ASSERT_TRUE(AddCutPiece(cut, &space));
        const CDrawCutPiece* base = FindPieceOfSize("anew", "cloth", "M", &space);
        const FloatPoint ref{base->m_ptReference.GetPointX(0), base->m_ptReference.GetPointY(0)};
        const bool scaled = shape % 2 == 1;
        const float factor = 0.7f + 0.7f * unit(random);
        // L's corners as graded so far.
        std::vector<FloatPoint> inL = corners;
        for (size_t c = 0; c < corners.size(); ++c) {
            const FloatPoint p = corners[c];
            FloatPoint move{factor * (p.x - 300) + 300 - p.x, factor * (p.y - 300) + 300 - p.y};
            if (!scaled) {
                const float length = 0.3f * shortest * unit(random), turn = 6.2831853f * unit(random);
                move = {length * std::cos(turn), length * std::sin(turn)};
            }
            // A corner scaled out while its neighbours are not yet can fold an outline that does
            // not hold the centre: that grade is refused and L stays as it was.
            std::vector<FloatPoint> sent = inL;
            sent[c] = {p.x + move.x, p.y + move.y};
            const bool folds = PolygonCrosses(sent);
            const std::vector<uint8_t> was = RecordOf(*FindPieceOfSize("anew", "cloth", "L", &space));
            const FloatPoint at{p.x - ref.x, p.y - ref.y};
            ASSERT_EQ(ApplyGradedPoint("anew", "cloth", at, {at.x + move.x, at.y + move.y}, "L", &space), folds ? 0 : 1);
            CDrawCutPiece* l = FindPieceOfSize("anew", "cloth", "L", &space);
            if (folds) {
                ASSERT_TRUE(RecordOf(*l) == was);
                continue;
            }
            inL = sent;
            ASSERT_TRUE(HasVertexAt(*l, {p.x + move.x, p.y + move.y}));
        }
        CDrawCutPiece* l = FindPieceOfSize("anew", "cloth", "L", &space);
        ASSERT_EQ(OutlineFault(*l), "");

        // Given anew from another corner, or the other way round.
        const int from = 1 + static_cast<int>(random() % static_cast<unsigned>(n - 1));
        std::vector<FloatPoint> other;
        const bool reversed = shape % 3 == 0;
        for (int i = 0; i <= n; ++i)
            other.push_back(corners[static_cast<size_t>(reversed ? (from - i + n) % n : (from + i) % n)]);
        auto anew = CutOf(cut_test::PathPiece(other), "anew", "cloth", "M");
        ASSERT_TRUE(AddCutPiece(anew, &space));
        const std::vector<uint8_t> before = RecordOf(*l);
        for (const FloatPoint p : corners) {
            const FloatPoint at{p.x - ref.x, p.y - ref.y};
            ASSERT_EQ(ApplyGradedPoint("anew", "cloth", at, {at.x + 2, at.y + 1}, "L", &space), 0);
        }
        ASSERT_TRUE(RecordOf(*FindPieceOfSize("anew", "cloth", "L", &space)) == before);
    }
}

// Finely divided outlines: 40 to 400 lines round a wobbly ellipse (semi-axes 100 to 400 and 60
// to 300, the vertices spaced unevenly), a share of their vertices graded by a growth of -5 % to
// 8 % about the middle, the top moved sideways by up to 20 mm against the middle (the bottom the
// other way) and a jitter of up to 1 mm. Such a size's vertices slide along the outline, on the
// finer ones beyond their neighbours' places; it is numbered as its base-size piece. The same
// size against the base traced from a vertex at least an eighth of the way round, or the other
// way round, is numbered otherwise.
TEST(NumberedAsBaseRandom, GradesSlidingAlongFineOutlinesAreTheBasesNumbering)
{
    DeliverableGuard library(Deliverable::Gradlib);
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto within = [&](double a, double b) { return a + (b - a) * unit(random); };
    for (int shape = 0; shape < 400; ++shape) {
        SCOPED_TRACE("shape " + std::to_string(shape));
        const int n = 40 + static_cast<int>(random() % 361);
        const double a = within(100, 400), b = within(60, 300), wobble = within(0, 0.15), phase = within(0, 6.3);
        std::vector<FloatPoint> base;
        for (int i = 0; i < n; ++i) {
            const double t = 2.0 * 3.14159265358979 * (i + within(-0.3, 0.3)) / n;
            const double r = 1.0 + wobble * std::sin(3 * t + phase);
            base.push_back(
                {static_cast<float>(400 + a * r * std::cos(t)), static_cast<float>(300 + b * r * std::sin(t))});
        }
        const double growth = within(-0.05, 0.08), side = within(-20, 20), share = 0.3 + 0.7 * unit(random);
        std::vector<FloatPoint> graded = base;
        for (FloatPoint& p : graded)
            if (unit(random) < share) {
                const double x = p.x - 400.0, y = p.y - 300.0;
                p = {static_cast<float>(p.x + growth * x + side * y / b + within(-1, 1)),
                     static_cast<float>(p.y + growth * y + within(-1, 1))};
            }
        const auto path = [](std::vector<FloatPoint> points) {
            points.push_back(points.front());
            return points;
        };
        const auto size = CutOf(cut_test::PathPiece(path(graded)), "fine", "cloth", "L");
        const auto alike = CutOf(cut_test::PathPiece(path(base)), "fine", "cloth", "M");
        EXPECT_TRUE(NumberedAsBase(size.get(), alike.get())) << n << " lines, " << side << " mm sideways";

        const int eighth = (n + 7) / 8;
        const int from = eighth + static_cast<int>(random() % static_cast<unsigned>(n - 2 * eighth + 1));
        const bool reversed = shape % 3 == 0;
        std::vector<FloatPoint> other;
        for (int i = 0; i < n; ++i)
            other.push_back(base[static_cast<size_t>(reversed ? (from - i + n) % n : (from + i) % n)]);
        const auto otherwise = CutOf(cut_test::PathPiece(path(other)), "fine", "cloth", "M");
        EXPECT_FALSE(NumberedAsBase(size.get(), otherwise.get()))
            << n << " lines, from " << from << (reversed ? " the other way round" : "");
    }
}

// Writes the file the C harness reads, or compares it (GRADLIB_WRITE_HARNESS_DATA=1 writes).
void CheckFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = kDir + name;
    if (const char* write = std::getenv("GRADLIB_WRITE_HARNESS_DATA"); write && *write == '1') {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(held == bytes) << name << " differs from the fixture's record; write it anew with "
                                          "GRADLIB_WRITE_HARNESS_DATA=1";
}

// anew-rect-M.rec, anew-<shape>-M.rec: the records of the rectangle and of each new shape, size
// M; anew-<shape>-M.ref: the reference point of the new shape's piece once it is the group's
// base-size piece in a workspace of sizes S, M, L ("x y"); anew-rect-M.ref the rectangle's.
TEST(BaseGivenAnewFixtures, TheHarnessRecordsAreTheseShapes)
{
    DeliverableGuard library(Deliverable::Gradlib);
    auto write = [](const std::string& name, std::unique_ptr<CDrawCutPiece> cut) {
        CheckFile("anew-" + name + "-M.rec", RecordOf(*cut));
        GradingSpace space;
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
        ASSERT_TRUE(AddCutPiece(cut, &space));
        const CDrawPoint ref = FindPieceOfSize("anew", "cloth", "M", &space)->GetReferencePoint();
        char text[64];
        std::snprintf(text, sizeof text, "%.9g %.9g\n", ref.GetPointX(0), ref.GetPointY(0));
        CheckFile("anew-" + name + "-M.ref", std::vector<uint8_t>(text, text + std::char_traits<char>::length(text)));
    };
    write("rect", Cut(Rectangle(), "M"));
    for (const Shape& shape : kShapes)
        write(shape.name, Cut(shape.make(), "M"));
}

} // namespace base_given_anew_test
