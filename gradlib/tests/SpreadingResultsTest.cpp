// The graded points of a set of pieces, spread, against the places the spreading gives them
// (tests/data/spreading-results.txt, written with GRADLIB_WRITE_SPREADING_RESULTS=1). Each piece
// has one long part (a curve or a chain through points on a wavy arc, its vertices far apart or
// closer than a millimetre), closed by two straight lines, with an inner line from a point
// between two of its vertices and one from a vertex; some of its vertices are grading points
// too. Some long parts are drawn in the ways that measure awkwardly: a vertex given twice (an
// element of no length), a chain of arcs and lines, a closed ring beside it; in some runs a point
// is graded twice, in some the records stand in the list in another order than the vertices. A
// run of graded points in three sizes is spread, as the library and as the grading program do,
// and every point of every part of every size is kept, to a thousandth of a millimetre.
//
// Parts of every length are spread one way. The places were written when the arc lengths came to
// be summed vertex after vertex for every part; they kept the places the spreading gave before to
// within 1.3e-4 mm, but where a vertex lies at a grading point it has no record of its own for
// (the dense cases), and where a ring's end lies at its start (the pocket cases), which now move
// with that grading point, and at the joints of a chain of arcs, which are measured as the chain
// finds the point at a length (0.054 mm).
//
// They were written again when a part's last vertex without a record of its own came to move with
// the record at its place. In the dense cases the long part's last vertex lies within the record of
// a vertex just before it, which the closing line's first point shares and which is no grading
// point; each size grades that record by the last vertex's step, 2 mm along x and y (4 mm in XL).
// Before, the last vertex stayed where it was while the record's vertex and the closing line's
// first point took the step: curve-200-dense ended 2 mm along x and y (4 mm in XL) from its
// closing line.
// Where the long part has a grading point graded after that record (vertex 100 of chain-200-dense,
// 50 of curve-150-program-dense), its stretch from there to the end was spread towards the end that
// had not moved, which took the record's vertex and the closing line's first point back to within
// 0.04 mm (0.08 mm in XL) of their places in the base size: the corner where the long part meets
// the closing line was left ungraded. Now that corner takes the step in every case and the long
// part ends where the closing line starts; the stretch is spread towards the moved end, so its 99
// vertices lie up to 2 mm along x and along y (4 mm in XL) from their old places, and the inner
// line from one of them follows its vertex (up to 1.1 mm along each, 2.3 mm in XL). In
// curve-200-dense only the last vertex moved.
#include "GradingTestSupport.h"
#include "Spreading.h"
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace spreading_results_test {

using namespace grading_test;

const std::string kResults = std::string(SUITE_TEST_DATA_DIR) + "/spreading-results.txt";

// How the long part is drawn besides its run of vertices.
enum class Shape {
    plain,
    doubled,  // one vertex given twice: a chain's element of no length, a curve's node repeated
    withArcs, // a chain whose every other element is an arc through three of the vertices
    pocket,   // besides, a closed long chain inside the piece, its start a grading point
};

struct Case {
    const char* name;
    bool curve;
    int vertices;
    float radius;              // of the arc the vertices lie on (mm)
    float wave;                // amplitude of the wave along it
    std::vector<int> brackets; // vertices of the long part made grading points
    Deliverable program;
    Shape shape = Shape::plain;
    bool gradedTwice = false;     // the first graded point is graded again at the end of each size
    bool recordsReversed = false; // the group's records stand in the list last first
};

FloatPoint ArcPoint(const Case& c, int i)
{
    const double a = 3.14159265358979 * i / (c.vertices - 1);
    const double r = c.radius + c.wave * std::sin(7.0 * a);
    return {static_cast<float>(r * std::cos(a)), static_cast<float>(0.6 * r * std::sin(a))};
}

// Vertex i of the closed ring inside a pocket case: a wavy circle about (0, radius / 4) whose last
// vertex (c.vertices - 1) is its first.
FloatPoint RingPoint(const Case& c, int i)
{
    const double a = 2 * 3.14159265358979 * (i % (c.vertices - 1)) / (c.vertices - 1);
    const double r = c.radius / 5 + c.wave / 4 * std::sin(5.0 * a);
    return {static_cast<float>(r * std::cos(a)), static_cast<float>(c.radius / 4 + r * std::sin(a))};
}

// The long part's vertices: c.vertices of them, one of them given twice when the shape asks.
std::vector<FloatPoint> LongPartPoints(const Case& c)
{
    std::vector<FloatPoint> out;
    for (int i = 0; i < c.vertices; ++i)
        out.push_back(ArcPoint(c, i));
    if (c.shape == Shape::doubled)
        out.insert(out.begin() + c.vertices / 2, out[static_cast<size_t>(c.vertices / 2)]);
    return out;
}

std::unique_ptr<CDrawPiece> PieceOf(const Case& c)
{
    CDrawFill fill;
    const std::vector<FloatPoint> points = LongPartPoints(c);
    if (c.curve) {
        auto* curve = new CDrawCurve;
        for (const FloatPoint& p : points)
            curve->AppendNode(p.x, p.y, 1.0f, false);
        curve->RecomputeSpline();
        fill.CDrawComposite::AddChild(curve);
    } else {
        auto* chain = new CDrawPoly;
        for (size_t i = 0; i + 1 < points.size();) {
            const FloatPoint a = points[i], b = points[i + 1];
            if (c.shape == Shape::withArcs && i % 4 == 0 && i + 2 < points.size()) {
                const FloatPoint z = points[i + 2];
                chain->CDrawComposite::AddChild(new CDrawArc(a.x, a.y, b.x, b.y, z.x, z.y));
                i += 2;
            } else {
                chain->CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
                i += 1;
            }
        }
        fill.CDrawComposite::AddChild(chain);
    }
    const FloatPoint end = ArcPoint(c, c.vertices - 1), start = ArcPoint(c, 0);
    fill.CDrawComposite::AddChild(new CDrawLine(end.x, end.y, 0.0f, -c.radius / 3));
    fill.CDrawComposite::AddChild(new CDrawLine(0.0f, -c.radius / 3, start.x, start.y));
    fill.m_dwState |= DOS_VALID;
    auto piece = std::make_unique<CDrawPiece>(fill);
    // An inner line from the middle of a segment of the long part, one from a vertex of it.
    const int k = c.vertices / 3;
    const FloatPoint a = ArcPoint(c, k), b = ArcPoint(c, k + 1);
    const FloatPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    piece->AddInnerEntity(new CDrawLine(mid.x, mid.y, mid.x / 2, mid.y / 2), 0);
    const FloatPoint v = ArcPoint(c, 2 * c.vertices / 3);
    piece->AddInnerEntity(new CDrawLine(v.x, v.y, v.x / 3, v.y / 3 + 5), 0);
    if (c.shape == Shape::pocket) {
        // A closed wavy ring about (0, radius / 4), its last vertex on its first.
        auto* ring = new CDrawPoly;
        for (int i = 0; i + 1 < c.vertices; ++i) {
            const FloatPoint a = RingPoint(c, i), b = RingPoint(c, i + 1);
            ring->CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
        }
        piece->AddInnerEntity(ring, 0);
    }
    return piece;
}

std::vector<Case> Cases()
{
    const Deliverable lib = Deliverable::Gradlib, program = Deliverable::Gradora;
    return {
        {"chain-12-sparse", false, 12, 300, 20, {5}, lib},
        {"curve-12-sparse", true, 12, 300, 20, {}, program},
        {"chain-64-sparse", false, 64, 400, 30, {20, 41}, lib},
        {"curve-64-sparse", true, 64, 400, 30, {33}, lib},
        {"chain-65-sparse", false, 65, 400, 30, {}, lib},
        {"curve-65-sparse", true, 65, 400, 30, {10}, program},
        {"chain-120-sparse", false, 120, 500, 40, {50, 80}, lib},
        {"chain-120-program", false, 120, 500, 40, {60}, program},
        {"curve-120-sparse", true, 120, 500, 40, {30, 90}, lib},
        {"chain-200-dense", false, 200, 100, 5, {100}, lib},
        {"curve-200-dense", true, 200, 100, 5, {}, lib},
        {"curve-150-program-dense", true, 150, 70, 3, {50}, program},
        {"chain-40-doubled", false, 40, 300, 20, {10}, lib, Shape::doubled},
        {"chain-120-doubled", false, 120, 500, 40, {30}, lib, Shape::doubled},
        {"curve-120-doubled", true, 120, 500, 40, {30}, program, Shape::doubled},
        {"chain-41-arcs", false, 41, 300, 20, {8}, lib, Shape::withArcs},
        {"chain-121-arcs", false, 121, 500, 40, {40}, lib, Shape::withArcs},
        {"chain-40-pocket", false, 40, 300, 20, {10}, lib, Shape::pocket},
        {"chain-120-pocket", false, 120, 500, 40, {30}, lib, Shape::pocket},
        {"chain-120-twice", false, 120, 500, 40, {60}, lib, Shape::plain, true},
        {"curve-120-twice", true, 120, 500, 40, {}, program, Shape::plain, true},
        {"chain-40-reversed", false, 40, 300, 20, {10, 25}, lib, Shape::doubled, false, true},
        {"chain-120-reversed", false, 120, 500, 40, {30, 80}, lib, Shape::doubled, false, true},
        {"curve-120-reversed", true, 120, 500, 40, {50}, program, Shape::pocket, true, true},
    };
}

// The places of every point of every part of every size after the run of graded points.
std::vector<std::string> SpreadCase(const Case& c)
{
    DeliverableGuard guard(c.program);
    GradingSpace space;
    EXPECT_TRUE(SetSizeTable(Sizes({"S", "M", "L", "XL"}, 1), &space));
    auto cut = CutOf(PieceOf(c), "前片", "面料", "M");
    EXPECT_TRUE(AddCutPiece(cut, &space));
    if (c.recordsReversed) {
        // As a piece file may hold them: the same records in another order.
        std::vector<GradePointRecord> records;
        for (auto pos = space.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
            records.push_back(*CGradePointList::GetRecord(pos));
        space.points.RemoveAll();
        for (auto r = records.rbegin(); r != records.rend(); ++r)
            space.points.AppendRecord(*r);
    }
    const CDrawCutPiece* base = space.pieces[1].get();
    const CDrawObj* longPart = GetPiecePart(base, 0, &space);
    // The record of the group at a place, as the list finds it (close vertices share one).
    const std::string name = CGradePointList::KeyText(PieceName(base));
    const std::string material = CGradePointList::KeyText(PieceMaterial(base));
    auto recordAt = [&](FloatPoint p) {
        GradePointRecord* r = CGradePointList::GetRecord(space.points.FindIndexAt(name, material, p.x, p.y));
        EXPECT_NE(r, nullptr) << p.x << ", " << p.y;
        return r;
    };
    const int last = longPart->GetPointCount() - 1;
    std::vector<FloatPoint> graded = {{longPart->GetPointX(0), longPart->GetPointY(0)},
                                      {longPart->GetPointX(last), longPart->GetPointY(last)}};
    for (int m : c.brackets) {
        const FloatPoint p{longPart->GetPointX(m), longPart->GetPointY(m)};
        recordAt(p)->grading = 1;
        graded.push_back(p);
    }
    if (c.shape == Shape::pocket) {
        // The ring's start, and a vertex half way round it.
        graded.push_back(RingPoint(c, 0));
        const FloatPoint half = RingPoint(c, (c.vertices - 1) / 2);
        recordAt(half)->grading = 1;
        graded.push_back(half);
    }
    if (c.gradedTwice)
        graded.push_back(graded.front());
    // Size by size, each graded point by its own step.
    const int sizes[] = {0, 2, 3};
    for (int s : sizes) {
        const float f = static_cast<float>(s - 1);
        for (size_t g = 0; g < graded.size(); ++g) {
            GradePointRecord* r = recordAt(graded[g]);
            if (!r)
                continue;
            space.points.ClearMarks();
            const float dx = f * (3.0f - static_cast<float>(g)), dy = f * (1.5f + 0.5f * static_cast<float>(g));
            PropagateGradeDisplacement(space.points.IndexOf(r), space.pieces[static_cast<size_t>(s)].get(), dx, dy,
                                       0.0f, &space);
        }
    }
    // A line "case size part" before the points of each part, a line "x y" for each point (the
    // floats as %a writes them); the base size never moves and is left out.
    std::vector<std::string> out;
    for (int s : sizes) {
        const CDrawCutPiece* piece = space.pieces[static_cast<size_t>(s)].get();
        for (int part = 0; part < 8; ++part) {
            const CDrawObj* e = GetPiecePart(piece, part, &space);
            if (!e)
                continue;
            out.push_back(std::string(c.name) + " " + std::to_string(s) + " " + std::to_string(part));
            for (int i = 0; i < e->GetPointCount(); ++i) {
                char line[64];
                std::snprintf(line, sizeof line, "%a %a", e->GetPointX(i), e->GetPointY(i));
                out.push_back(line);
            }
        }
    }
    return out;
}

TEST(SpreadingResults, PiecesKeepThePlacesTheSpreadingGaveThem)
{
    std::vector<std::string> made;
    for (const Case& c : Cases()) {
        const std::vector<std::string> lines = SpreadCase(c);
        made.insert(made.end(), lines.begin(), lines.end());
    }
    if (const char* write = std::getenv("GRADLIB_WRITE_SPREADING_RESULTS"); write && *write == '1') {
        std::ofstream out(kResults);
        for (const std::string& line : made)
            out << line << '\n';
        return;
    }
    std::ifstream in(kResults);
    std::vector<std::string> held;
    for (std::string line; std::getline(in, line);)
        held.push_back(line);
    ASSERT_EQ(held.size(), made.size());
    std::map<std::string, double> worst;
    std::string name;
    for (size_t i = 0; i < held.size(); ++i) {
        if (held[i].find(' ') != held[i].rfind(' ')) {
            // A part's heading names the case.
            ASSERT_EQ(held[i], made[i]);
            name = held[i].substr(0, held[i].find(' '));
            continue;
        }
        float x = 0, y = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(std::sscanf(held[i].c_str(), "%a %a", &x, &y), 2) << held[i];
        ASSERT_EQ(std::sscanf(made[i].c_str(), "%a %a", &x2, &y2), 2) << made[i];
        const double d = std::max(std::fabs(double(x) - x2), std::fabs(double(y) - y2));
        worst[name] = std::max(worst[name], d);
        EXPECT_LE(d, 1e-3) << name << ": " << held[i] << " now " << made[i];
    }
    for (const auto& [name, d] : worst)
        std::printf("%s: largest difference %g mm\n", name.c_str(), d);
}

} // namespace spreading_results_test
