// The cutting line of a cut piece sewn on some edges only is the outer boundary of the piece and
// its seam allowances: one closed line that never crosses or touches itself and holds the whole
// outline, for jogs inside an allowance, short sewn edges and random pieces; and the line a piece
// keeps is the one its shape gives after every change.
#include "CutPieceTestSupport.h"
#include "File.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace cutting_line_shape_test {
namespace {

using cut_test::Inside;
using cut_test::Lines;
using cut_test::SegmentDistance;
using cut_test::SewnPiece;

using Polygon = std::vector<FloatPoint>;

// The cutting line's points as the region takes them, without the closing repeat of the first.
Polygon CuttingPolygon(const CDrawCutPiece& cut)
{
    CPointList points;
    CCutPieceData::CollectCuttingOutline(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations, &points);
    Polygon out;
    for (int i = 0; i < points.GetSize(); ++i)
        out.push_back(points[i]);
    if (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
        out.pop_back();
    return out;
}

double Cross(FloatPoint o, FloatPoint a, FloatPoint b)
{
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Where the closed polygon crosses or touches itself: the first two of its sides that share a
// point without being neighbours (or neighbours that fold back onto each other); empty when simple.
std::string SelfContact(const Polygon& poly)
{
    const size_t n = poly.size();
    if (n < 3)
        return "fewer than three points";
    constexpr double kTouch = 1e-4;
    for (size_t i = 0; i < n; ++i) {
        const FloatPoint a = poly[i], b = poly[(i + 1) % n];
        for (size_t j = i + 1; j < n; ++j) {
            const FloatPoint c = poly[j], d = poly[(j + 1) % n];
            const bool next = j == i + 1 || (i == 0 && j == n - 1);
            if (next) {
                // Neighbours share one end; they may not run back over each other.
                const FloatPoint far = j == i + 1 ? a : c, shared = j == i + 1 ? b : a, other = j == i + 1 ? d : b;
                if (std::fabs(Cross(shared, far, other)) < 1e-9 &&
                    ((far.x - shared.x) * (other.x - shared.x) + (far.y - shared.y) * (other.y - shared.y)) > 0)
                    return "sides " + std::to_string(i) + " and " + std::to_string(j) + " fold back";
                continue;
            }
            const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
            const bool crossing =
                ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
            const bool touching = SegmentDistance(c, a, b) < kTouch || SegmentDistance(d, a, b) < kTouch ||
                                  SegmentDistance(a, c, d) < kTouch || SegmentDistance(b, c, d) < kTouch;
            if (crossing || touching)
                return "sides " + std::to_string(i) + " and " + std::to_string(j) + " meet at (" + std::to_string(a.x) +
                       ", " + std::to_string(a.y) + ")";
        }
    }
    return {};
}

double Area(const Polygon& poly)
{
    double twice = 0.0;
    for (size_t i = 0; i < poly.size(); ++i)
        twice += Cross({0, 0}, poly[i], poly[(i + 1) % poly.size()]);
    return std::fabs(twice) * 0.5;
}

// The least depth of the outline's points in the polygon (negative: a point outside).
double OutlineDepth(const CDrawCutPiece& cut, const Polygon& poly)
{
    CPointList own;
    cut.m_pOutline->CollectPoints(1.0f, &own, 0);
    double least = 1e30;
    for (int i = 0; i < own.GetSize(); ++i)
        least = std::min(least, Inside(poly, own[i]));
    return least;
}

bool HasCorner(const Polygon& poly, FloatPoint p)
{
    return std::any_of(poly.begin(), poly.end(), [p](FloatPoint q) { return std::hypot(q.x - p.x, q.y - p.y) < 0.02; });
}

// The L of the jog: the two long edges beside its 5 × 5 step (elements 2 and 5) sewn 10.
std::unique_ptr<CDrawCutPiece> JoggedL()
{
    auto piece = SewnPiece(
        Lines({{0, 0}, {100, 0}, {100, 40}, {60, 40}, {60, 45}, {55, 45}, {55, 100}, {0, 100}, {0, 0}}), {2, 5}, 10.0f);
    return std::make_unique<CDrawCutPiece>(*piece, 0);
}

constexpr float kQuarter = 1.5707963f;

TEST(CuttingLineShape, AJogInsideTheAllowancesIsCutAwayWithThem)
{
    // The jog lies within both allowances: the line runs from (100, 50) along the top seam line to
    // where it meets the side one at (65, 50) and on to (65, 100), in every turn and mirrored.
    struct Variant {
        const char* name;
        void (*apply)(CDrawCutPiece&);
    };
    const Variant variants[] = {
        {"as drawn", [](CDrawCutPiece&) {}},
        {"turned a quarter", [](CDrawCutPiece& c) { ASSERT_TRUE(c.RotateIfAllowed(0, 0, kQuarter, true)); }},
        {"turned half", [](CDrawCutPiece& c) { ASSERT_TRUE(c.RotateIfAllowed(0, 0, 2 * kQuarter, true)); }},
        {"mirrored", [](CDrawCutPiece& c) { ASSERT_TRUE(c.Mirror(0, 0)); }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        auto cut = JoggedL();
        v.apply(*cut);
        const Polygon line = CuttingPolygon(*cut);
        EXPECT_EQ(SelfContact(line), "");
        EXPECT_GE(OutlineDepth(*cut, line), -0.02);
        EXPECT_NEAR(Area(line), 100.0 * 50.0 + 65.0 * 50.0, 1.0);
        if (std::string(v.name) == "as drawn") {
            for (const FloatPoint p : {FloatPoint{100, 50}, FloatPoint{65, 50}, FloatPoint{65, 100}})
                EXPECT_TRUE(HasCorner(line, p)) << p.x << ", " << p.y;
            for (const FloatPoint p : {FloatPoint{60, 45}, FloatPoint{55, 45}, FloatPoint{60, 50}})
                EXPECT_FALSE(HasCorner(line, p)) << p.x << ", " << p.y;
        }
        // The region holds the allowance where the jog was.
        ASSERT_TRUE(cut->MakeRegion(true));
        EXPECT_EQ(cut->m_regionOutline.size() >= 6u, true);
    }
}

TEST(CuttingLineShape, RandomPiecesSewnOnSomeEdgesAreCutOnOneSimpleLineAroundThem)
{
    // Star-shaped pieces of 4 to 11 straight edges, convex and concave, short and long, some of
    // their edges sewn 2 to 16 wide, sharp corners and short sewn edges among them.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int checked = 0, shortAfterUnsewn = 0;
    for (int round = 0; round < 4000; ++round) {
        const int n = 4 + static_cast<int>(random() % 8);
        // Round the centre in steps below a half turn: the outline does not cross itself.
        const cut_test::StarTurns star = cut_test::DrawStarTurns(n, [&] { return unit(random) * 6.2831853f; });
        const std::vector<float>& angles = star.angles;
        const float gap = star.widestStep;
        if (gap >= 3.1f)
            continue;
        std::vector<FloatPoint> path;
        for (float a : angles) {
            const float r = 10.0f + 70.0f * unit(random);
            path.push_back({std::round(r * std::cos(a) * 10.0f) / 10.0f, std::round(r * std::sin(a) * 10.0f) / 10.0f});
        }
        path.push_back(path.front());
        std::vector<int> sewn;
        for (int i = 0; i < n; ++i)
            if (random() % 2)
                sewn.push_back(i);
        if (sewn.empty() || static_cast<int>(sewn.size()) == n)
            continue;
        const float width = 2.0f + 14.0f * unit(random);
        auto piece = SewnPiece(Lines(path), sewn, width);
        CDrawCutPiece cut(*piece, 0);
        if (CCutPieceData::DecideCutOn(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations) !=
            CCutPieceData::CutOn::CuttingLine)
            continue;
        ++checked;
        // Sewn edges shorter than their allowance after an unsewn one, among them.
        for (int i : sewn) {
            const FloatPoint a = path[static_cast<size_t>(i)], b = path[static_cast<size_t>(i) + 1];
            const bool afterUnsewn = std::find(sewn.begin(), sewn.end(), (i + n - 1) % n) == sewn.end();
            shortAfterUnsewn += afterUnsewn && std::hypot(b.x - a.x, b.y - a.y) < width;
        }
        const Polygon line = CuttingPolygon(cut);
        const std::string contact = SelfContact(line);
        const double depth = OutlineDepth(cut, line);
        if (!contact.empty() || depth < -0.02) {
            std::string shape;
            for (const FloatPoint& p : path)
                shape += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
            std::string cutting;
            for (const FloatPoint& p : line)
                cutting += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
            std::string sewnList;
            for (int i : sewn)
                sewnList += std::to_string(i) + " ";
            ADD_FAILURE() << "round " << round << ": " << contact << ", outline depth " << depth << "; piece " << shape
                          << "sewn " << sewnList << "width " << width << "; cutting line " << cutting;
            break;
        }
    }
    EXPECT_GT(checked, 2000);
    EXPECT_GT(shortAfterUnsewn, 20);
}

// The square 0..100 with seam lines 10 out all round that no element names, those whose index is
// in reversed drawn the other way.
std::unique_ptr<CDrawCutPiece> LooseSeamLinesAround(const std::vector<int>& reversed)
{
    auto piece = SewnPiece(Lines({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}), {}, 10.0f);
    piece->m_pSeamOutline = new CDrawComposite;
    const std::vector<FloatPoint> around{{-10, -10}, {110, -10}, {110, 110}, {-10, 110}, {-10, -10}};
    for (int i = 0; i < 4; ++i) {
        FloatPoint a = around[static_cast<size_t>(i)], b = around[static_cast<size_t>(i) + 1];
        if (std::find(reversed.begin(), reversed.end(), i) != reversed.end())
            std::swap(a, b);
        piece->m_pSeamOutline->AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    return std::make_unique<CDrawCutPiece>(*piece, 0);
}

TEST(CuttingLineShape, SeamLinesNamingNoEdgeBoundTheirEdgesAllowancesWhicheverWayEachRuns)
{
    const std::vector<int> cases[] = {{}, {0}, {1}, {1, 2}, {0, 3}, {0, 1, 2, 3}, {0, 2}};
    for (const std::vector<int>& reversed : cases) {
        std::string name;
        for (int i : reversed)
            name += std::to_string(i) + " ";
        SCOPED_TRACE("reversed " + name);
        auto cut = LooseSeamLinesAround(reversed);
        ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const Polygon line = CuttingPolygon(*cut);
        EXPECT_EQ(SelfContact(line), "");
        EXPECT_GE(OutlineDepth(*cut, line), 9.98);
        EXPECT_NEAR(Area(line), 120.0 * 120.0, 1.0);
    }
}

TEST(CuttingLineShape, AnAreaApartFromThePieceNeverTakesThePlaceOfItsLine)
{
    // The square 0..100 sewn 10 on its bottom edge, and seam lines naming no edge that close off
    // a square larger than the piece apart from it, before it and beyond it.
    for (const float x0 : {-400.0f, 200.0f}) {
        SCOPED_TRACE(x0);
        auto piece = SewnPiece(Lines({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}), {0}, 10.0f);
        for (CDrawObj* e : Lines({{x0, 0}, {x0 + 300, 0}, {x0 + 300, 300}, {x0, 300}, {x0, 0}}))
            piece->m_pSeamOutline->AddChild(e);
        CDrawCutPiece cut(*piece, 0);
        ASSERT_EQ(cut.CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const Polygon line = CuttingPolygon(cut);
        EXPECT_EQ(SelfContact(line), "");
        EXPECT_GE(OutlineDepth(cut, line), -0.02);
        EXPECT_NEAR(Area(line), 100.0 * 110.0, 1.0);
    }
}

// ---- The line kept with the piece ----

// The farthest any point of a lies from the closed line b.
double Farthest(const Polygon& a, const Polygon& b)
{
    double worst = 0.0;
    for (const FloatPoint& p : a)
        worst = std::max(worst, std::fabs(Inside(b, p)));
    return worst;
}

// The line the piece keeps (what it is cut on, drawn, bounded and hit by) against the line its
// shape gives now: the same line, to the grid of its corners (a kept line moved with the piece
// may have its corners rounded to the grid apart from those of one made where it lies).
void ExpectKeptLineIsFresh(const CDrawCutPiece& cut)
{
    CPointList points;
    CCutPieceData::CollectCuttingOutline(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations, &points);
    Polygon fresh;
    for (int i = 0; i < points.GetSize(); ++i)
        fresh.push_back(points[i]);
    const std::vector<FloatPoint>& kept = cut.CuttingPoints();
    ASSERT_GE(kept.size(), 3u);
    EXPECT_LT(Farthest(kept, fresh), 0.02);
    EXPECT_LT(Farthest(fresh, kept), 0.02);
    EXPECT_EQ(cut.CutsOn(), CCutPieceData::DecideCutOn(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations));
    const CDrawComposite* drawn = cut.CuttingOutline();
    ASSERT_NE(drawn, nullptr);
    if (cut.CutsOn() == CCutPieceData::CutOn::CuttingLine) {
        Polygon line;
        for (int i = 0; i < drawn->GetChildCount(); ++i)
            line.push_back({drawn->GetChild(i)->GetPointX(0), drawn->GetChild(i)->GetPointY(0)});
        EXPECT_LT(Farthest(line, fresh), 0.02);
        EXPECT_LT(Farthest(fresh, line), 0.02);
        float x0 = fresh[0].x, x1 = x0, y0 = fresh[0].y, y1 = y0;
        for (const FloatPoint& p : fresh) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        const CDrawRect box = cut.GetBounds();
        EXPECT_NEAR(box.GetPointX(0), x0, 0.02);
        EXPECT_NEAR(box.GetPointY(0), y0, 0.02);
        EXPECT_NEAR(box.GetPointX(1), x1, 0.02);
        EXPECT_NEAR(box.GetPointY(1), y1, 0.02);
    } else {
        EXPECT_EQ(drawn, cut.CutsOn() == CCutPieceData::CutOn::SeamOutline
                             ? static_cast<const CDrawComposite*>(cut.m_pSeamOutline)
                             : static_cast<const CDrawComposite*>(cut.m_pOutline));
    }
}

// Sews outline element i of the piece w wide, as the pattern program's seam tool does.
void Sew(CDrawCutPiece& cut, int i, float w)
{
    const Deliverable was = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Velmora);
    CDrawObj* e = cut.GetOutlineElement(i);
    CDrawObj* both[2] = {e, e};
    const int ends[2] = {0, 1};
    const float widths[2] = {w, w};
    cut.SetSeamAllowance(both, ends, widths, 2);
    SetCurrentDeliverable(was);
}

// A 100 × 60 piece whose bottom edge is a curve through three nodes, sewn 10 on its right side.
std::unique_ptr<CDrawCutPiece> CurvedBottom()
{
    auto* curve = new CDrawCurve;
    for (const FloatPoint p : {FloatPoint{0, 0}, FloatPoint{50, -5}, FloatPoint{100, 0}})
        curve->AppendNode(p.x, p.y, 1.0f, true);
    std::vector<CDrawObj*> edges{curve};
    for (CDrawObj* e : Lines({{100, 0}, {100, 60}, {0, 60}, {0, 0}}))
        edges.push_back(e);
    return std::make_unique<CDrawCutPiece>(*SewnPiece(edges, {1}, 10.0f), 0);
}

// A round piece of radius 40 about (50, 50) with a seam outline of radius 50 about the same
// centre that no element names.
std::unique_ptr<CDrawCutPiece> RoundWithLooseSeamLine()
{
    auto piece = SewnPiece({new CDrawArc(50, 50, 40, 0, 6.2831853f * 1.01f)}, {}, 10.0f);
    piece->m_pSeamOutline = new CDrawComposite;
    piece->m_pSeamOutline->AddChild(new CDrawArc(50, 50, 50, 0, 6.2831853f * 1.01f));
    return std::make_unique<CDrawCutPiece>(*piece, 0);
}

TEST(CuttingLineShape, TheLineKeptWithThePieceFollowsEveryChangeOfItsShape)
{
    struct Change {
        const char* name;
        void (*apply)(CDrawCutPiece&);
        std::unique_ptr<CDrawCutPiece> (*make)() = JoggedL;
    };
    const Change changes[] = {
        {"moved", [](CDrawCutPiece& c) { c.OffsetCutPiece(123.45f, -67.8f); }},
        {"moved twice", [](CDrawCutPiece& c) {
             c.Offset(10.0f, 0.0f);
             c.Offset(0.0f, 5.5f);
         }},
        {"turned", [](CDrawCutPiece& c) { ASSERT_TRUE(c.RotateIfAllowed(30, 40, 0.7f, true)); }},
        {"flipped", [](CDrawCutPiece& c) { ASSERT_TRUE(c.Mirror(0, 0)); }},
        {"shrunk", [](CDrawCutPiece& c) { ASSERT_TRUE(c.SetShrinkage(0.1f, 0.05f)); }},
        {"mirrored about a line", [](CDrawCutPiece& c) { ASSERT_TRUE(c.MirrorAboutLine(0, 0, 10, 30)); }},
        {"scaled", [](CDrawCutPiece& c) { c.Scale(0, 0, 1.5f, 0.8f); }},
        {"rotated as an entity", [](CDrawCutPiece& c) { c.Rotate(0, 0, 0.3f); }},
        {"another edge sewn", [](CDrawCutPiece& c) { Sew(c, 0, 12.0f); }},
        {"an allowance widened", [](CDrawCutPiece& c) { Sew(c, 2, 20.0f); }},
        {"every edge sewn", [](CDrawCutPiece& c) {
             for (int i = 0; i < c.m_pOutline->GetChildCount(); ++i)
                 Sew(c, i, 10.0f);
         }},
        {"seam allowance deleted", [](CDrawCutPiece& c) { ASSERT_TRUE(c.DeleteSeamAllowance()); }},
        {"a point graded", [](CDrawCutPiece& c) {
             // The corner (100, 40) moved 3 along x with both its edges, the seam lines built again.
             c.GetOutlineElement(1)->MovePoint(1, 3.0f, 0.0f);
             c.GetOutlineElement(2)->MovePoint(0, 3.0f, 0.0f);
             c.RebuildSeamAllowance();
         }},
        {"another piece assigned", [](CDrawCutPiece& c) {
             auto other = SewnPiece(Lines({{0, 0}, {80, 0}, {80, 30}, {0, 30}, {0, 0}}), {1}, 7.0f);
             c = CDrawCutPiece(*other, 0);
         }},
        {"another piece read in", [](CDrawCutPiece& c) {
             auto other = SewnPiece(Lines({{0, 0}, {80, 0}, {80, 30}, {0, 30}, {0, 0}}), {0, 2}, 7.0f);
             CDrawCutPiece written(*other, 0);
             CMemFile file;
             written.Save(&file, false);
             file.SeekToBegin();
             c.Load(&file);
         }},
        {"a curve's tangent turned",
         [](CDrawCutPiece& c) {
             auto* curve = dynamic_cast<CDrawCurve*>(c.GetOutlineElement(0));
             ASSERT_NE(curve, nullptr);
             ASSERT_EQ(curve->m_tangents.size(), 3u);
             const FloatPoint m = curve->m_tangents[1];
             curve->m_tangents[1] = {m.x * 0.6f - m.y * 0.8f, m.x * 0.8f + m.y * 0.6f};
             curve->RecomputeSpline();
             // An edit of a member from outside the piece's operations says so.
             c.ShapeEdited();
         },
         CurvedBottom},
        {"a circle scaled about its centre", [](CDrawCutPiece& c) { c.Scale(50, 50, 1.5f, 1.5f); },
         RoundWithLooseSeamLine},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        auto cut = change.make();
        ASSERT_EQ(cut->CutsOn(), CCutPieceData::CutOn::CuttingLine);
        // The line is kept once asked for (its drawing, its bounds, its region) ...
        const CDrawComposite* before = cut->CuttingOutline();
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(cut->MakeRegion(true));
        EXPECT_EQ(cut->CuttingOutline(), before);
        ExpectKeptLineIsFresh(*cut);
        // ... and after the change it is the line of the new shape.
        change.apply(*cut);
        ExpectKeptLineIsFresh(*cut);
        // A copy keeps the line of its own shape.
        CDrawCutPiece copy(*cut);
        ExpectKeptLineIsFresh(copy);
    }
}

TEST(CuttingLineShape, TheKeptLineFollowsASeamLineKeptOutsideTheSeamOutline)
{
    // The bottom edge names a seam line 10 below it that the seam outline does not hold; the line
    // then sloped further out, in its place.
    const auto outside = std::make_unique<CDrawLine>(0.0f, -10.0f, 100.0f, -10.0f);
    auto cut = JoggedL();
    ASSERT_NE(cut->CuttingOutline(), nullptr);
    cut->AddEntityRelation(cut->GetOutlineElement(0), outside.get(), CCutPieceData::kSeamLineRelation);
    ExpectKeptLineIsFresh(*cut);
    const double sewn = Area(cut->CuttingPoints());
    outside->MovePoint(1, 0.0f, -10.0f);
    cut->ShapeEdited();
    ExpectKeptLineIsFresh(*cut);
    EXPECT_GT(Area(cut->CuttingPoints()), sewn + 100.0);
}


// ---- The line kept for a shape ----

// The piece's record as a piece file holds it.
std::vector<uint8_t> RecordOf(CDrawCutPiece& cut)
{
    CMemFile file;
    cut.Save(&file, false);
    return file.Data();
}

// A piece read from its record, as 调入裁片 and a lay file read it; `traced`: how many cutting
// lines reading it traced.
std::unique_ptr<CDrawCutPiece> ReadBack(const std::vector<uint8_t>& record, uint64_t* traced = nullptr)
{
    const uint64_t before = CCutPieceData::LinesTraced();
    CMemFile file(record);
    auto read = std::make_unique<CDrawCutPiece>(&file);
    if (traced)
        *traced = CCutPieceData::LinesTraced() - before;
    return read;
}

// The points of the piece's line are, float for float, those of the line traced afresh.
void ExpectLineIsTracedOne(const CDrawCutPiece& cut)
{
    CPointList fresh;
    CCutPieceData::CollectCuttingOutline(cut.m_pOutline, cut.m_pSeamOutline, cut.m_pRelations, &fresh);
    const std::vector<FloatPoint>& kept = cut.CuttingPoints();
    ASSERT_EQ(kept.size(), static_cast<size_t>(fresh.GetSize()));
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].x, fresh[static_cast<int>(i)].x) << i;
        EXPECT_EQ(kept[i].y, fresh[static_cast<int>(i)].y) << i;
    }
}

bool SamePoints(const std::vector<FloatPoint>& a, const std::vector<FloatPoint>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](FloatPoint p, FloatPoint q) { return p.x == q.x && p.y == q.y; });
}

// Which seam-outline member each outline element is sewn on (-1: none) and which members are cut.
std::vector<int> SewnOnPlaces(const CDrawCutPiece& cut)
{
    std::vector<int> places;
    for (int i = 0; i < cut.m_pOutline->GetChildCount(); ++i)
        places.push_back(cut.m_pSeamOutline->FindChild(cut.SewnOn(cut.GetOutlineElement(i))));
    places.push_back(-2);
    for (const CDrawObj* line : cut.UncutSeamLines())
        places.push_back(cut.m_pSeamOutline->FindChild(line));
    return places;
}

TEST(CuttingLineShape, APieceReadOfAShapeAlreadyTracedTakesItsLineAPieceOfAnyOtherShapeIsTraced)
{
    struct Case {
        const char* name;
        std::unique_ptr<CDrawCutPiece> (*make)();
    };
    const Case cases[] = {
        {"seam lines naming their edges", JoggedL},
        {"seam lines naming no edge", [] { return LooseSeamLinesAround({1, 2}); }},
        {"a curved edge", CurvedBottom},
        {"a loose seam line round a circle", RoundWithLooseSeamLine},
        {"one loose seam line beside no edge",
         [] {
             auto cut = LooseSeamLinesAround({});
             cut->m_pSeamOutline->AddChild(new CDrawLine(300, 0, 300, 100));
             cut->ShapeEdited();
             return cut;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drawn = c.make();
        const std::vector<uint8_t> record = RecordOf(*drawn);
        CCutPieceData::DropSharedCuttings();
        uint64_t traced = 0;
        const auto first = ReadBack(record, &traced);
        ASSERT_EQ(first->CutsOn(), CCutPieceData::CutOn::CuttingLine);
        EXPECT_EQ(traced, 1u);
        ExpectLineIsTracedOne(*first);
        // Read again (another piece in memory, its members elsewhere): the line and what the
        // search found are taken, as a trace afresh gives them.
        const auto again = ReadBack(record, &traced);
        EXPECT_EQ(traced, 0u);
        ExpectLineIsTracedOne(*again);
        EXPECT_EQ(SewnOnPlaces(*again), SewnOnPlaces(*first));
        EXPECT_EQ(again->LooseSeamLinesFateOf(), first->LooseSeamLinesFateOf());
        // Moved a hundredth, it is another shape: traced where it lies; so is a copy turned.
        const uint64_t before = CCutPieceData::LinesTraced();
        again->OffsetCutPiece(0.01f, 0.0f);
        ExpectLineIsTracedOne(*again);
        EXPECT_EQ(CCutPieceData::LinesTraced(), before + 1);
        CDrawCutPiece turned(*first);
        ASSERT_TRUE(turned.RotateIfAllowed(0, 0, 1.5707963f, true));
        ExpectLineIsTracedOne(turned);
        EXPECT_EQ(CCutPieceData::LinesTraced(), before + 2);
    }
}

TEST(CuttingLineShape, TheLineKeptForAShapeFollowsWhichEdgeEachSeamLineNames)
{
    const auto drawn = JoggedL();
    const std::vector<uint8_t> record = RecordOf(*drawn);
    const auto first = ReadBack(record);
    ASSERT_EQ(first->CutsOn(), CCutPieceData::CutOn::CuttingLine);
    // The same outline and seam lines, element 2's seam line named by element 3 instead: the
    // same shapes related otherwise are cut otherwise.
    auto other = ReadBack(record);
    CDrawObj* line = other->GetSeamLine(other->GetOutlineElement(2));
    CDrawObj* line5 = other->GetSeamLine(other->GetOutlineElement(5));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line5, nullptr);
    other->m_pRelations->RemoveType(CCutPieceData::kSeamLineRelation);
    other->AddEntityRelation(other->GetOutlineElement(3), line, CCutPieceData::kSeamLineRelation);
    other->AddEntityRelation(other->GetOutlineElement(5), line5, CCutPieceData::kSeamLineRelation);
    other->ShapeEdited();
    const uint64_t before = CCutPieceData::LinesTraced();
    ExpectLineIsTracedOne(*other);
    EXPECT_EQ(CCutPieceData::LinesTraced(), before + 1);
    EXPECT_FALSE(SamePoints(other->CuttingPoints(), first->CuttingPoints()));
    // Related back as drawn: the line first traced.
    other->m_pRelations->RemoveType(CCutPieceData::kSeamLineRelation);
    other->AddEntityRelation(other->GetOutlineElement(2), line, CCutPieceData::kSeamLineRelation);
    other->AddEntityRelation(other->GetOutlineElement(5), line5, CCutPieceData::kSeamLineRelation);
    other->ShapeEdited();
    EXPECT_TRUE(SamePoints(other->CuttingPoints(), first->CuttingPoints()));
    EXPECT_EQ(CCutPieceData::LinesTraced(), before + 1);
}

TEST(CuttingLineShape, TheLinesKeptForShapesHoldNoMoreThanTheirBound)
{
    // Three shapes of as many points: the L where it is drawn and moved 100 and 200 along.
    std::vector<std::vector<uint8_t>> records;
    for (int k = 0; k < 3; ++k) {
        auto cut = JoggedL();
        cut->OffsetCutPiece(100.0f * static_cast<float>(k), 0.0f);
        records.push_back(RecordOf(*cut));
    }
    CCutPieceData::DropSharedCuttings();
    EXPECT_EQ(CCutPieceData::SharedCuttingBytes(), 0u);
    auto traces = [&](int k) {
        uint64_t traced = 0;
        ReadBack(records[static_cast<size_t>(k)], &traced);
        return traced;
    };
    EXPECT_EQ(traces(0), 1u);
    EXPECT_EQ(traces(1), 1u);
    // Room for these two only.
    const size_t two = CCutPieceData::SharedCuttingBytes();
    ASSERT_GT(two, 0u);
    const size_t was = CCutPieceData::SetMostSharedCuttingBytes(two);
    EXPECT_EQ(was, CCutPieceData::kMostSharedCuttingBytes);
    EXPECT_EQ(traces(0), 0u); // now the one most recently taken
    EXPECT_EQ(traces(2), 1u); // the least recently taken, the second, makes room
    EXPECT_LE(CCutPieceData::SharedCuttingBytes(), two);
    EXPECT_EQ(traces(0), 0u);
    EXPECT_EQ(traces(2), 0u);
    EXPECT_EQ(traces(1), 1u);
    // No room at all: nothing kept, every read traced.
    CCutPieceData::SetMostSharedCuttingBytes(0);
    EXPECT_EQ(CCutPieceData::SharedCuttingBytes(), 0u);
    EXPECT_EQ(traces(0), 1u);
    EXPECT_EQ(traces(0), 1u);
    CCutPieceData::SetMostSharedCuttingBytes(was);
    CCutPieceData::DropSharedCuttings();
}

} // namespace
} // namespace cutting_line_shape_test
