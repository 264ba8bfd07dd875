// 取下所有裁片 lays every piece sewn on some edges only that the hand lay takes: random pieces
// (straight and curved edges, allowances of differing and tapering widths, spikes of no width,
// figure eights, seam lines that name no edge) written to a piece file, 调入裁片 many at a time, and
// taken down through the frame. Every copy is laid with no message, no two laid copies overlap and
// each laid copy's cutting line holds its outline and allowances, both checked against the test's
// own construction of what a cutter cuts: the outline and, for each sewn edge, the band between
// the edge and its seam line.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLineBase.h"
#include "view/MarkView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace layora_test {
namespace partly_sewn_auto_lay {

using Poly = std::vector<FloatPoint>;

// How far (mm) a point may lie inside another copy, or outside its own cutting line, and count as
// on the boundary: the line is traced on a grid of 0.01 mm from paths kept within 0.01 mm.
constexpr double kTolerance = 0.05;

// ---- The random pieces ----

// An outline edge: from a to b, straight or bowed by `bow` (a share of its length, to its right)
// through its middle; sewn with the widths w0 at its start and w1 at its end, or bounded by a seam
// line that names no edge (loose) `loose` wide, or neither.
struct Edge {
    FloatPoint a, b;
    float bow = 0.0f;
    bool sewn = false;
    float w0 = 0.0f, w1 = 0.0f;
    float loose = 0.0f;
};

struct Piece {
    std::string kind;
    std::vector<Edge> edges;
};

std::string Describe(const Piece& piece)
{
    std::ostringstream out;
    out << piece.kind << ":";
    for (const Edge& e : piece.edges) {
        out << " (" << e.a.x << ", " << e.a.y << ")";
        if (e.bow != 0.0f)
            out << " bowed " << e.bow;
        if (e.sewn)
            out << " sewn " << e.w0 << "/" << e.w1;
        if (e.loose > 0.0f)
            out << " loose " << e.loose;
    }
    return out.str();
}

float Tenth(float v)
{
    return std::round(v * 10.0f) / 10.0f;
}

// A random piece sewn on some edges only; no edges where the draw gives none (too short an edge,
// every edge sewn or none).
Piece RandomPiece(std::mt19937& rng)
{
    auto uniform = [&rng](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto chance = [&rng](int in) { return std::uniform_int_distribution<int>(0, in - 1)(rng) == 0; };
    Piece piece;
    std::vector<FloatPoint> corners;
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    if (kind == 0) {
        piece.kind = "figure eight";
        const float a = Tenth(uniform(30, 120)), b = Tenth(uniform(30, 120));
        corners = {{0, 0}, {a, b}, {a, 0}, {0, b}};
    } else {
        // Star-shaped round its middle, counter-clockwise, no step of a half turn or more.
        piece.kind = kind <= 2 ? "polygon with a spike" : kind == 3 ? "polygon with loose seam lines" : "polygon";
        const int n = std::uniform_int_distribution<int>(3, 9)(rng);
        const cut_test::StarTurns star = cut_test::DrawStarTurns(n, [&] { return uniform(0, 6.2831853f); });
        const std::vector<float>& angles = star.angles;
        const float gap = star.widestStep;
        if (gap >= 3.0f)
            return {};
        for (float a : angles) {
            const float r = uniform(15, 110);
            corners.push_back({Tenth(r * std::cos(a)), Tenth(r * std::sin(a))});
        }
    }
    for (size_t i = 0; i < corners.size(); ++i) {
        Edge e;
        e.a = corners[i];
        e.b = corners[(i + 1) % corners.size()];
        if (std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) < 5.0f)
            return {};
        if (kind == 3) {
            // Seam lines that name no edge, beside some of the straight edges.
            if (chance(2))
                e.loose = uniform(3, 20);
        } else {
            if (kind != 0 && chance(3))
                e.bow = uniform(-0.15f, 0.15f);
            e.sewn = chance(2);
            e.w0 = uniform(2, 25);
            e.w1 = chance(3) ? uniform(2, 25) : e.w0;
        }
        piece.edges.push_back(e);
    }
    if (kind == 1 || kind == 2) {
        // A spike of no width out of the middle of an unsewn straight edge, and back.
        for (size_t i = 0; i < piece.edges.size(); ++i) {
            const Edge e = piece.edges[i];
            if (e.sewn || e.bow != 0.0f)
                continue;
            const FloatPoint m{Tenth(0.5f * (e.a.x + e.b.x)), Tenth(0.5f * (e.a.y + e.b.y))};
            const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, length = std::hypot(dx, dy), out = uniform(8, 45);
            const FloatPoint tip{Tenth(m.x + out * dy / length), Tenth(m.y - out * dx / length)};
            Edge first = e, there = e, back = e, last = e;
            first.b = there.a = back.b = last.a = m;
            there.b = back.a = tip;
            piece.edges.erase(piece.edges.begin() + static_cast<long>(i));
            piece.edges.insert(piece.edges.begin() + static_cast<long>(i), {first, there, back, last});
            break;
        }
    }
    int sewn = 0, loose = 0;
    for (const Edge& e : piece.edges) {
        sewn += e.sewn;
        loose += e.loose > 0.0f;
    }
    if (kind == 3 ? loose == 0 || loose == static_cast<int>(piece.edges.size())
                  : sewn == 0 || sewn == static_cast<int>(piece.edges.size()))
        return {};
    return piece;
}

// The piece as the pattern program makes it: each sewn edge given its widths by the
// seam-allowance tool one edge at a time; loose seam lines put in the seam outline as a file from
// elsewhere holds them, parallel to their edge outside it.
std::unique_ptr<CDrawCutPiece> CutPieceOf(const Piece& piece)
{
    std::vector<CDrawObj*> elements;
    for (const Edge& e : piece.edges) {
        if (e.bow == 0.0f) {
            elements.push_back(new CDrawLine(e.a.x, e.a.y, e.b.x, e.b.y));
            continue;
        }
        const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
        auto* curve = new CDrawCurve;
        curve->AppendNode(e.a.x, e.a.y, 1.0f, true);
        curve->AppendNode(0.5f * (e.a.x + e.b.x) + e.bow * dy, 0.5f * (e.a.y + e.b.y) - e.bow * dx, 1.0f, true);
        curve->AppendNode(e.b.x, e.b.y, 1.0f, true);
        elements.push_back(curve);
    }
    auto pattern = cut_test::SewnPiece(elements, {}, 0.0f);
    const Deliverable was = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Velmora);
    for (size_t i = 0; i < piece.edges.size(); ++i) {
        const Edge& edge = piece.edges[i];
        if (!edge.sewn)
            continue;
        CDrawObj* e = pattern->GetOutlineElement(static_cast<int>(i));
        CDrawObj* both[2] = {e, e};
        const int ends[2] = {0, 1};
        const float widths[2] = {edge.w0, edge.w1};
        pattern->SetSeamAllowance(both, ends, widths, 2);
    }
    SetCurrentDeliverable(was);
    bool loose = false;
    for (const Edge& e : piece.edges)
        loose = loose || e.loose > 0.0f;
    if (loose) {
        pattern->m_pSeamOutline = new CDrawComposite;
        for (const Edge& e : piece.edges) {
            if (e.loose <= 0.0f)
                continue;
            const float dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, length = std::hypot(dx, dy);
            const float ox = e.loose * dy / length, oy = -e.loose * dx / length;
            pattern->m_pSeamOutline->AddChild(new CDrawLine(e.a.x + ox, e.a.y + oy, e.b.x + ox, e.b.y + oy));
        }
        pattern->MarkMembers();
    }
    return std::make_unique<CDrawCutPiece>(*pattern, 0);
}

// ---- The test's own geometry ----

struct P {
    double x, y;
};

double SegmentDistance(P p, FloatPoint a, FloatPoint b)
{
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// How far p lies inside the region the closed polygon winds round (either way): its distance to
// the boundary, negative outside.
double Depth(const Poly& poly, P p)
{
    int winding = 0;
    double least = INFINITY;
    for (size_t i = 0; i < poly.size(); ++i) {
        const FloatPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        const double side = (static_cast<double>(b.x) - a.x) * (p.y - a.y) - (p.x - a.x) * (static_cast<double>(b.y) - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0)
                ++winding;
        } else if (b.y <= p.y && side < 0) {
            --winding;
        }
        least = std::min(least, SegmentDistance(p, a, b));
    }
    return winding != 0 ? least : -least;
}

using cut_test::PointsOf;

double Gap(FloatPoint a, FloatPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void Add(FloatPoint p)
    {
        x0 = std::min(x0, static_cast<double>(p.x)), y0 = std::min(y0, static_cast<double>(p.y));
        x1 = std::max(x1, static_cast<double>(p.x)), y1 = std::max(y1, static_cast<double>(p.y));
    }
    bool Meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

// What a cutter cuts of a laid copy, as this test sees it: its outline, and for each edge with a
// seam line the band between the two (a seam line that names no edge goes with the edge whose ends
// lie nearest its own).
struct Cut {
    std::vector<Poly> parts; // the outline first
    Box box;
};

Cut CutOf(const CDrawCutPiece& copy)
{
    Cut cut;
    std::vector<Poly> elements;
    Poly outline;
    for (int i = 0; i < copy.m_pOutline->GetChildCount(); ++i) {
        elements.push_back(PointsOf(copy.m_pOutline->GetChild(i)));
        outline.insert(outline.end(), elements.back().begin(), elements.back().end());
    }
    cut.parts.push_back(outline);
    auto band = [&](const Poly& element, Poly seam) {
        // The seam line run the element's way, then back along it.
        if (Gap(seam.front(), element.back()) + Gap(seam.back(), element.front()) <
            Gap(seam.front(), element.front()) + Gap(seam.back(), element.back()))
            std::reverse(seam.begin(), seam.end());
        Poly b = element;
        b.insert(b.end(), seam.rbegin(), seam.rend());
        cut.parts.push_back(b);
    };
    std::vector<const CDrawObj*> named;
    for (int i = 0; i < copy.m_pOutline->GetChildCount(); ++i)
        if (const CDrawObj* s = copy.GetSeamLine(copy.m_pOutline->GetChild(i))) {
            named.push_back(s);
            band(elements[static_cast<size_t>(i)], PointsOf(s));
        }
    if (copy.m_pSeamOutline)
        for (int k = 0; k < copy.m_pSeamOutline->GetChildCount(); ++k) {
            const CDrawObj* s = copy.m_pSeamOutline->GetChild(k);
            if (std::find(named.begin(), named.end(), s) != named.end())
                continue;
            const Poly line = PointsOf(s);
            size_t nearest = 0;
            double best = INFINITY;
            for (size_t i = 0; i < elements.size(); ++i) {
                const Poly& e = elements[i];
                const double d = std::min(Gap(line.front(), e.front()) + Gap(line.back(), e.back()),
                                          Gap(line.front(), e.back()) + Gap(line.back(), e.front()));
                if (d < best)
                    best = d, nearest = i;
            }
            band(elements[nearest], line);
        }
    for (const Poly& part : cut.parts)
        for (FloatPoint p : part)
            cut.box.Add(p);
    return cut;
}

// The points of each part's boundary, its corners and the middle of each side.
std::vector<P> BoundarySamples(const Cut& cut)
{
    std::vector<P> out;
    for (const Poly& part : cut.parts)
        for (size_t i = 0; i < part.size(); ++i) {
            const FloatPoint a = part[i], b = part[(i + 1) % part.size()];
            out.push_back({a.x, a.y});
            out.push_back({0.5 * (static_cast<double>(a.x) + b.x), 0.5 * (static_cast<double>(a.y) + b.y)});
        }
    return out;
}

// The deepest a point of a's boundary lies inside b (negative: none inside).
double DeepestInside(const std::vector<P>& samples, const Cut& b)
{
    double deepest = -INFINITY;
    for (const P& p : samples) {
        if (p.x < b.box.x0 || p.x > b.box.x1 || p.y < b.box.y0 || p.y > b.box.y1)
            continue;
        for (const Poly& part : b.parts)
            deepest = std::max(deepest, Depth(part, p));
    }
    return deepest;
}

// ---- The lay ----

class PartlySewnAutoLayTest : public LayoraViewTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // A batch of random pieces (each of one to three copies, a mirrored one among some) written to
    // a piece file, 调入裁片 on a fabric 150 cm wide, and 取下所有裁片; then every check. The kinds
    // of the pieces drawn are counted in kinds.
    void LayBatch(std::mt19937& rng, int pieces, int grainLimit, std::map<std::string, int>& kinds)
    {
        std::vector<Piece> drawn;
        std::vector<std::unique_ptr<CDrawCutPiece>> cut;
        DrawBatch(rng, pieces, drawn, cut);
        for (const Piece& p : drawn)
            ++kinds[p.kind];
        LayPieces(drawn, cut, grainLimit);
    }
    static void DrawBatch(std::mt19937& rng, int pieces, std::vector<Piece>& drawn,
                          std::vector<std::unique_ptr<CDrawCutPiece>>& cut)
    {
        while (static_cast<int>(drawn.size()) < pieces) {
            Piece piece = RandomPiece(rng);
            if (piece.edges.empty())
                continue;
            auto made = CutPieceOf(piece);
            if (made->CutsOn() != CCutPieceData::CutOn::CuttingLine)
                continue;
            const int count = std::uniform_int_distribution<int>(1, 3)(rng);
            const int flipped = count > 1 && rng() % 2 ? 1 : 0;
            cut.push_back(StyledMarkerPiece(std::move(made), "P" + std::to_string(drawn.size()), count, flipped));
            drawn.push_back(std::move(piece));
        }
    }
    void LayPieces(const std::vector<Piece>& drawn, const std::vector<std::unique_ptr<CDrawCutPiece>>& cut,
                   int grainLimit)
    {
        std::vector<CDrawCutPiece*> raw;
        int copies = 0;
        for (auto& p : cut) {
            raw.push_back(p.get());
            copies += p->m_info.GetInt(CutPieceInfo::kPieceCount);
        }
        StartWithFabric(150, 5000, grainLimit);
        LoadPieces(WritePieceFile("style.pie", raw));
        EXPECT_EQ(Bar().GetPieces().size(), drawn.size());

        std::vector<std::string> refused;
        {
            CMessageBoxCapture boxes;
            Command(ID_TAKE_DOWN_ALL);
            for (const auto& box : boxes.m_requests)
                refused.push_back(box.text);
        }
        // Every copy laid; a piece left in the bar is named with its shape.
        for (const std::string& text : refused)
            ADD_FAILURE() << text;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const CDrawCutPiece* inBar = Bar().FindPiece("P" + std::to_string(i), "M", "A");
            if (!inBar || inBar->m_info.GetInt(CutPieceInfo::kToLay) != 0)
                ADD_FAILURE() << "P" << i << " not laid: " << Describe(drawn[i]) << " ("
                              << Frame()->GetPaneText(0).toStdString() << ")";
        }
        const std::vector<CDrawCutPiece*> laid = Laid();
        EXPECT_EQ(static_cast<int>(laid.size()), copies) << Frame()->GetPaneText(0).toStdString();

        // Each copy's cutting line holds the copy's outline and allowances; no two copies overlap.
        std::vector<Cut> cuts;
        std::vector<std::vector<P>> samples;
        for (const CDrawCutPiece* copy : laid) {
            cuts.push_back(CutOf(*copy));
            samples.push_back(BoundarySamples(cuts.back()));
        }
        auto name = [&](size_t k) {
            const std::string n = laid[k]->m_info.GetText(CutPieceInfo::kName);
            return n + " " + Describe(drawn[static_cast<size_t>(std::atoi(n.c_str() + 1))]);
        };
        for (size_t a = 0; a < laid.size(); ++a) {
            EXPECT_TRUE(Doc()->GetFabric()->HoldsPiece(*laid[a])) << name(a);
            const Poly line = laid[a]->CuttingPoints();
            double outside = -INFINITY;
            P worst{};
            for (const P& p : samples[a])
                if (const double d = -Depth(line, p); d > outside)
                    outside = d, worst = p;
            EXPECT_LE(outside, kTolerance) << name(a) << ": (" << worst.x << ", " << worst.y << ") outside its line";
            for (size_t b = 0; b < laid.size(); ++b) {
                if (a == b || !cuts[a].box.Meets(cuts[b].box))
                    continue;
                const double depth = DeepestInside(samples[a], cuts[b]);
                EXPECT_LE(depth, kTolerance) << name(a) << " lies " << depth << " mm into " << name(b);
            }
        }
        EndProgramAndSettings();
    }
};

// Each run: five batches of 40 pieces from its own seed, the fabric alternately of a grain limit
// that turns the copies by quarters and of one that keeps their grain.
TEST_P(PartlySewnAutoLayTest, TakeDownAllLaysEveryRandomPiecesCopiesApartOnTheirCuttingLines)
{
    std::mt19937 rng(GetParam());
    std::map<std::string, int> kinds;
    for (int batch = 0; batch < 5; ++batch) {
        SCOPED_TRACE("batch " + std::to_string(batch));
        LayBatch(rng, 40, batch % 2 ? 0 : 3, kinds);
    }
    // Every kind was laid, in numbers.
    EXPECT_GE(kinds["figure eight"], 8);
    EXPECT_GE(kinds["polygon with a spike"], 16);
    EXPECT_GE(kinds["polygon with loose seam lines"], 8);
    EXPECT_GE(kinds["polygon"], 80);
}

// The smallest case the random lay found: a pentagon with two bowed edges, sewn on three edges,
// two copies both mirrored, on a fabric that turns them by quarters: both lie on the fabric (its
// region once snapped to the cells put one copy's line 0.01 mm before the fabric's start, and it
// went back to the bar).
TEST_F(PartlySewnAutoLayTest, TwoMirroredCopiesOfACurvedPieceAreBothLaidOnTheFabric)
{
    Piece piece{"polygon",
                {{{-21.5f, 51.1f}, {-85.4f, -16.3f}, 0.0f, false, 0, 0, 0},
                 {{-85.4f, -16.3f}, {-67.0f, -16.4f}, 0.095057115f, false, 0, 0, 0},
                 {{-67.0f, -16.4f}, {-18.1f, -80.6f}, -0.128253847f, true, 19.7828503f, 21.551054f, 0},
                 {{-18.1f, -80.6f}, {92.7f, -46.4f}, 0.0f, true, 7.13869047f, 7.13869047f, 0},
                 {{92.7f, -46.4f}, {-21.5f, 51.1f}, 0.0f, true, 15.0586529f, 13.3568439f, 0}}};
    std::vector<std::unique_ptr<CDrawCutPiece>> cut;
    cut.push_back(StyledMarkerPiece(CutPieceOf(piece), "P0", 2, 2));
    LayPieces({piece}, cut, 0);
}

// Pieces once cut off their own line far along a marker, each 调入裁片 and laid by hand once near
// the start of a 50 m fabric and again far along it: each copy far along is cut on the first copy's
// line moved (within 0.05 mm).
//  - A curved edge's seam line, drawn by the seam-allowance tool as the curve's offset (its samples a
//    millimetre apart), ends within a millimetre of its last sample: where the float steps of the
//    copy's place left its end out, the straight run to the next edge's seam line was 0.19 mm off.
//  - A long curved edge crosses its sewn neighbour at a shallow angle near their corner: the sliver
//    of the piece past the crossing, inside the loop it closes, was a part of the union of its own or
//    not as the float steps fell, and joining the parts filled a sharp reflex corner by 0.13 mm.
TEST_F(PartlySewnAutoLayTest, CopiesLaidByHandFarAlongAreCutOnTheFirstCopysLineMoved)
{
    // (This test bows an edge to the right of its way.)
    const std::vector<Piece> pieces = {
        {"a curved edge's seam line ending near its last sample",
         {{{40.8f, 78.3f}, {24.3f, 85.7f}, -0.0620974153f, true, 4.02904415f, 4.02904415f, 0},
          {{24.3f, 85.7f}, {-14.7f, 29.0f}, 0.0129302237f, true, 13.1822386f, 4.72956991f, 0},
          {{-14.7f, 29.0f}, {-8.5f, -21.9f}, 0.0896634981f, false, 0, 0, 0},
          {{-8.5f, -21.9f}, {63.4f, -63.1f}, 0.0f, true, 19.6608086f, 19.6608086f, 0},
          {{63.4f, -63.1f}, {40.8f, 78.3f}, 0.0f, false, 0, 0, 0}}},
        {"an outline crossing itself at a shallow angle",
         {{{83.4f, 7.1f}, {-97.4f, 14.9f}, -0.100516357f, false, 0, 0, 0},
          {{-97.4f, 14.9f}, {-55.2f, -15.3f}, 0.0f, true, 4.0346899f, 4.0346899f, 0},
          {{-55.2f, -15.3f}, {-6.2f, -41.1f}, 0.0f, false, 0, 0, 0},
          {{-6.2f, -41.1f}, {-12.7f, -53.5f}, 0.0f, false, 0, 0, 0},
          {{-12.7f, -53.5f}, {-6.2f, -41.1f}, 0.0f, false, 0, 0, 0},
          {{-6.2f, -41.1f}, {42.8f, -66.9f}, 0.0f, false, 0, 0, 0},
          {{42.8f, -66.9f}, {54.4f, -32.2f}, 0.0f, false, 0, 0, 0},
          {{54.4f, -32.2f}, {44.9f, -7.5f}, -0.0597373396f, false, 0, 0, 0},
          {{44.9f, -7.5f}, {83.4f, 7.1f}, -0.0571449474f, true, 2.89473391f, 2.94230509f, 0}}},
    };
    const std::vector<float> along = {300, 18670, 21200, 24150, 26780, 29300};
    // How far each corner of the one line lies from the other moved by (dx, dy) (a side's middle
    // lies as near as its ends do, within the sag of the corners between).
    auto farthest = [](const Poly& a, const Poly& b, double dx, double dy) {
        double far = 0.0;
        for (const FloatPoint p : a) {
            double least = INFINITY;
            for (size_t i = 0; i + 1 < b.size(); ++i)
                least = std::min(least, SegmentDistance({p.x + dx, p.y + dy}, b[i], b[i + 1]));
            far = std::max(far, least);
        }
        return far;
    };
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.kind);
        std::vector<std::unique_ptr<CDrawCutPiece>> cut;
        cut.push_back(StyledMarkerPiece(CutPieceOf(piece), "P0", static_cast<int>(along.size()), 0));
        ASSERT_EQ(cut[0]->CutsOn(), CCutPieceData::CutOn::CuttingLine);
        StartWithFabric(150, 5000, 0);
        LoadPieces(WritePieceFile("style.pie", {cut[0].get()}));
        for (const float x : along) {
            markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
            ASSERT_TRUE(View().IsPlacing());
            ClickAt(x, 700);
        }
        const std::vector<CDrawCutPiece*> laid = Laid();
        ASSERT_EQ(laid.size(), along.size()) << Frame()->GetPaneText(0).toStdString();
        const FloatPoint first = cut_test::Start(*laid[0]);
        const Poly own = laid[0]->CuttingPoints();
        for (size_t k = 1; k < laid.size(); ++k) {
            const FloatPoint start = cut_test::Start(*laid[k]);
            EXPECT_GT(start.x, 18000.0f);
            const Poly line = laid[k]->CuttingPoints();
            const double dx = static_cast<double>(start.x) - first.x, dy = static_cast<double>(start.y) - first.y;
            EXPECT_LE(std::max(farthest(own, line, dx, dy), farthest(line, own, -dx, -dy)), 0.05)
                << "the copy laid at " << start.x << ", " << start.y;
        }
        EndProgramAndSettings();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PartlySewnAutoLayTest, ::testing::Values(1370u, 2026u, 4377u));

} // namespace partly_sewn_auto_lay
} // namespace layora_test
