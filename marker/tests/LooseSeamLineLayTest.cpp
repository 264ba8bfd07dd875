// Pieces from elsewhere whose seam lines name no edge and turn round their corners (one closed
// line round the piece, two halves meeting mid-edge, one line along both edges of a reflex
// corner): taken in by 调入裁片, laid by 取下所有裁片 (turned and mirrored as the lay takes them),
// saved and opened again. Each copy is cut on every allowance its lines bound and on nothing beyond
// them, and its notches are cut into the seam line the edge is cut on.
#include "LayoraTestSupport.h"

#include "MessageBox.h"
#include "app/Resource.h"
#include "chains/DrawPoly.h"
#include "lines/DrawComposite.h"
#include "marks/DrawNotches.h"
#include "view/MarkView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace layora_test {
namespace loose_lay_test {

// A chain of straight lines through the points, as a seam outline from elsewhere holds it.
CDrawObj* Chain(const std::vector<FloatPoint>& points)
{
    auto* chain = new CDrawPoly;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        chain->CDrawComposite::AddChild(new CDrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y));
    return chain;
}

// The cutting line of a laid copy, not closed.
std::vector<FloatPoint> CuttingPolygonOf(const CDrawCutPiece& piece)
{
    const std::vector<FloatPoint>& points = piece.CuttingPoints();  // valid until the next call
    std::vector<FloatPoint> out(points.begin(), points.end());
    if (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
        out.pop_back();
    return out;
}

std::vector<FloatPoint> OutlinePolygonOf(const CDrawCutPiece& piece)
{
    std::vector<FloatPoint> out;
    for (int i = 0; i < piece.m_pOutline->GetPointCount(); ++i)
        out.push_back({piece.m_pOutline->GetPointX(i), piece.m_pOutline->GetPointY(i)});
    if (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
        out.pop_back();
    return out;
}

// The points of the straight strokes of a copy's notch marks.
void CollectLinePoints(const CDrawObj* e, std::vector<FloatPoint>* out)
{
    if (const auto* chain = dynamic_cast<const CDrawComposite*>(e)) {
        for (int i = 0; i < chain->GetChildCount(); ++i)
            CollectLinePoints(chain->GetChild(i), out);
        return;
    }
    if (dynamic_cast<const CDrawLine*>(e))
        for (int i = 0; i < e->GetPointCount(); ++i)
            out->push_back({e->GetPointX(i), e->GetPointY(i)});
}

std::vector<FloatPoint> NotchPointsOf(const CDrawCutPiece& piece)
{
    std::vector<FloatPoint> points;
    for (int i = 0; i < piece.m_pOutline->GetChildCount(); ++i)
        if (const auto* notches =
                dynamic_cast<const CDrawNotches*>(piece.GetRelationPartner(piece.GetOutlineElement(i), PRT_NOTCH)))
            CollectLinePoints(notches, &points);
    return points;
}

// The map that takes the outline's corners as drawn onto the copy's (turned or mirrored as laid),
// whichever corner its outline starts at and whichever way it runs; false when none does.
bool MapOnto(const CDrawCutPiece& copy, const std::vector<FloatPoint>& corners, FloatPoint* o, FloatPoint* ex,
             FloatPoint* ey)
{
    std::vector<FloatPoint> own = OutlinePolygonOf(copy);
    const int n = static_cast<int>(corners.size());
    if (static_cast<int>(own.size()) != n)
        return false;
    for (int first = 0; first < n; ++first)
        for (const int way : {1, -1}) {
            auto corner = [&](int k) { return own[static_cast<size_t>(((first + way * k) % n + n) % n)]; };
            // corners[1] lies on the x axis, corners[n-1] on the y axis.
            const float lx = corners[1].x, ly = corners[static_cast<size_t>(n - 1)].y;
            *o = corner(0);
            *ex = {(corner(1).x - o->x) / lx, (corner(1).y - o->y) / lx};
            *ey = {(corner(n - 1).x - o->x) / ly, (corner(n - 1).y - o->y) / ly};
            // Turned or mirrored, not stretched.
            bool all = std::fabs(std::hypot(ex->x, ex->y) - 1.0) < 0.001 && std::fabs(std::hypot(ey->x, ey->y) - 1.0) < 0.001;
            for (int k = 0; k < n && all; ++k) {
                const FloatPoint c = corners[static_cast<size_t>(k)];
                all = std::hypot(o->x + c.x * ex->x + c.y * ey->x - corner(k).x,
                                 o->y + c.x * ex->y + c.y * ey->y - corner(k).y) < 0.05;
            }
            if (all)
                return true;
        }
    return false;
}

struct Probe {
    FloatPoint p;
    bool inside; // inside the cutting line by 2 mm or more; else outside by 2 mm or more
};

// A laid copy of the piece with this outline: found where it lies, its loose seam lines all cut,
// and each probe (on the piece as drawn) inside or outside its cutting line as the probe says.
void ExpectCutAsProbed(const CDrawCutPiece& copy, const std::vector<FloatPoint>& outline,
                       const std::vector<Probe>& probes)
{
    FloatPoint o, ex, ey;
    ASSERT_TRUE(MapOnto(copy, outline, &o, &ex, &ey));
    EXPECT_TRUE(copy.UncutSeamLines().empty());
    const std::vector<FloatPoint> line = CuttingPolygonOf(copy);
    for (const Probe& probe : probes) {
        const FloatPoint q{o.x + probe.p.x * ex.x + probe.p.y * ey.x, o.y + probe.p.x * ex.y + probe.p.y * ey.y};
        const double depth = cut_test::Inside(line, q);
        if (probe.inside)
            EXPECT_GE(depth, 2.0) << "(" << probe.p.x << ", " << probe.p.y << ") not cut";
        else
            EXPECT_LE(depth, -2.0) << "(" << probe.p.x << ", " << probe.p.y << ") cut";
    }
}

class LooseSeamLineLayTest : public LayoraViewTest {};

TEST_F(LooseSeamLineLayTest, SeamLinesTurningRoundCornersAreCutAndCarryTheNotchesOfTheirEdges)
{
    const std::vector<FloatPoint> rectangle{{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    const std::vector<FloatPoint> l{{0, 0}, {100, 0}, {100, 40}, {55, 40}, {55, 100}, {0, 100}};
    const std::vector<Probe> roundRectangle{{{50, -5}, true},  {{105, 30}, true},  {{50, 65}, true},
                                            {{-5, 30}, true},  {{105, -5}, true},  {{50, -13}, false},
                                            {{113, 30}, false}, {{50, 73}, false}, {{-13, 30}, false}};
    struct Case {
        const char* name;
        std::vector<FloatPoint> outline;
        std::vector<std::vector<FloatPoint>> lines;
        std::vector<Probe> probes;
        int notched; // the sewn edge that carries a notch group
    };
    const Case cases[] = {
        {"one closed line", rectangle, {{{-10, -10}, {110, -10}, {110, 70}, {-10, 70}, {-10, -10}}}, roundRectangle, 0},
        // The notch is cut into the half that runs along more of the bottom edge.
        {"two halves meeting mid-edge",
         rectangle,
         {{{60, -10}, {110, -10}, {110, 70}, {40, 70}}, {{40, 70}, {-10, 70}, {-10, -10}, {60, -10}}},
         roundRectangle,
         0},
        {"one line along both edges of a reflex corner",
         l,
         {{{100, 50}, {65, 50}, {65, 100}}},
         {{{80, 45}, true}, {{60, 80}, true}, {{80, 70}, false}, {{70, 60}, false}, {{80, 53}, false}, {{68, 80}, false},
          {{50, -3}, false}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithFabric(40, 200, 0);
        std::vector<FloatPoint> path = c.outline;
        path.push_back(path.front());
        auto piece = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(path), 0);
        piece->m_pSeamOutline = new CDrawComposite;
        for (const std::vector<FloatPoint>& line : c.lines)
            piece->m_pSeamOutline->AddChild(Chain(line));
        piece->MarkMembers();
        // A notch group on a sewn edge, 20 from its start.
        auto* notches = new CDrawNotches;
        notches->m_fWidth = 3.0f;
        notches->m_fDepth = 5.0f;
        notches->m_afSpacing[0] = 20.0f;
        notches->m_pPiece = piece.get();
        notches->BuildMarks(piece->GetOutlineElement(c.notched), nullptr);
        piece->AddMark(notches);
        auto styled = StyledMarkerPiece(std::move(piece), "P", 2, 1);
        LoadPieces(WritePieceFile("loose.pie", {styled.get()}));
        {
            CMessageBoxCapture refusals;
            Command(ID_TAKE_DOWN_ALL);
            for (const auto& box : refusals.m_requests)
                ADD_FAILURE() << box.text;
        }
        ASSERT_EQ(Laid().size(), 2u) << Frame()->GetPaneText(0).toStdString();
        // Laid, then saved (every save lays the marks again) and opened again.
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            for (const CDrawCutPiece* copy : Laid()) {
                ExpectCutAsProbed(*copy, c.outline, c.probes);
                const std::vector<FloatPoint> line = CuttingPolygonOf(*copy);
                // The notches stand in the allowance, cut from the seam line in: none inside the
                // net outline.
                const std::vector<FloatPoint> notchPoints = NotchPointsOf(*copy);
                EXPECT_FALSE(notchPoints.empty());
                const std::vector<FloatPoint> outline = OutlinePolygonOf(*copy);
                for (const FloatPoint& p : notchPoints) {
                    EXPECT_LE(cut_test::Inside(outline, p), 0.3) << "a notch point inside the net outline";
                    EXPECT_GE(cut_test::Inside(line, p), -0.3) << "a notch point beyond the cutting line";
                }
            }
        };
        check("laid");
        SaveAs(Path("loose.sff"));
        check("saved");
        Open(Path("loose.sff"));
        ASSERT_EQ(Laid().size(), 2u);
        check("opened");
        // What was saved comes back: saved again, the same bytes.
        SaveAs(Path("again.sff"));
        EXPECT_TRUE(shelltest::ReadBytes(Path("again.sff")) == shelltest::ReadBytes(Path("loose.sff")));
        EndProgramAndSettings();
    }
}

// Seam lines from elsewhere as a new user meets them: one closed line round a fine outline (1,000
// lines round a circle, the line offset point by point); one straight line over a notch, a V or a
// dart drawn in the outline (and one closed line round the piece); a line tapered along its edge;
// two halves overlapping where they meet, and two closed lines, in either order; a V's legs with
// lines of their own wider than the V; a short edge's line run on into a reflex corner and joined
// to the next edge's; two edges' lines joined back at a reflex corner, either way. Taken in by 调入
// 裁片 and laid by 取下所有裁片 (turned and mirrored as the lay takes them): each copy is cut on the
// whole allowance the lines bound, and on nothing beyond them.
TEST_F(LooseSeamLineLayTest, SeamLinesFromElsewhereBoundTheWholeAllowanceWhateverTheyLieBeside)
{
    const std::vector<FloatPoint> rectangle{{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    auto cutInto = [](float depth, float half) {
        return std::vector<FloatPoint>{{0, 0}, {100 - half, 0}, {100, depth}, {100 + half, 0}, {200, 0}, {200, 100}, {0, 100}};
    };
    // Under a straight seam line 10 below the bottom: the notch's mouth is cut, nothing below the line.
    const std::vector<Probe> underNotch{{{100, -5}, true}, {{97, -3}, true}, {{103, -3}, true}, {{100, -13}, false},
                                        {{50, -5}, true},  {{50, -13}, false}};
    const std::vector<FloatPoint> roundLine{{-10, -10}, {210, -10}, {210, 110}, {-10, 110}, {-10, -10}};
    struct Case {
        const char* name;
        std::vector<FloatPoint> outline;
        std::vector<std::vector<FloatPoint>> lines;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"a notch", cutInto(5, 5), {{{0, -10}, {200, -10}}}, underNotch},
        {"a V 1 mm deep", cutInto(1, 2), {{{0, -10}, {200, -10}}}, underNotch},
        {"a dart 30 mm deep", cutInto(30, 5), {{{0, -10}, {200, -10}}}, underNotch},
        {"a notch, one closed line round the piece",
         cutInto(5, 5),
         {roundLine},
         {{{100, -5}, true}, {{100, -13}, false}, {{205, 50}, true}, {{213, 50}, false}, {{100, 105}, true}}},
        {"tapered 10 to 30", rectangle, {{{0, -10}, {200, -30}}}, {{{100, -17}, true}, {{190, -26}, true}, {{100, -23}, false}}},
        {"tapered 10 to 40", rectangle, {{{200, -40}, {0, -10}}}, {{{100, -22}, true}, {{100, -28}, false}}},
        {"tapered 5 to 20", rectangle, {{{0, -5}, {200, -20}}}, {{{100, -10}, true}, {{150, -14}, true}, {{100, -15}, false}}},
        {"halves overlapping where they meet",
         rectangle,
         {{{95, -10}, {210, -10}, {210, 110}, {95, 110}}, {{105, 110}, {-10, 110}, {-10, -10}, {105, -10}}},
         {{{50, -5}, true}, {{150, -5}, true}, {{50, 105}, true}, {{150, 105}, true}, {{100, -7}, true}, {{100, -13}, false},
          {{100, 113}, false}}},
        {"the halves the other way round",
         rectangle,
         {{{105, 110}, {-10, 110}, {-10, -10}, {105, -10}}, {{95, -10}, {210, -10}, {210, 110}, {95, 110}}},
         {{{50, -5}, true}, {{150, -5}, true}, {{50, 105}, true}, {{150, 105}, true}, {{100, -13}, false}}},
        {"closed lines 10 and 15 out",
         rectangle,
         {roundLine, {{-15, -15}, {215, -15}, {215, 115}, {-15, 115}, {-15, -15}}},
         {{{50, -12}, true}, {{212, 50}, true}, {{50, -18}, false}, {{218, 50}, false}}},
        {"closed lines 15 and 10 out",
         rectangle,
         {{{-15, -15}, {215, -15}, {215, 115}, {-15, 115}, {-15, -15}}, roundLine},
         {{{50, -12}, true}, {{212, 50}, true}, {{50, -18}, false}, {{218, 50}, false}}},
        // A V's legs sewn 21 wide as the seam tools draw them, each its own line ending on its
        // normals, and the edge beside tapered: each leg's line lies across the other leg, beside
        // the bottom edge, and is cut as the leg's own (the V and its mouth cut, nothing below the
        // bottom's lines).
        {"a V's legs with lines of their own, wider than the V",
         cutInto(4.94f, 2.12f),
         {{{0, -20.99f}, {97.88f, -20.99f}},
          {{117.17f, -8.28f}, {119.29f, -3.34f}},
          {{80.71f, -3.34f}, {82.83f, -8.28f}},
          {{102.12f, -20.99f}, {200, -20.99f}},
          {{204.08f, 0}, {210.2f, 100}}},
         {{{100, 2}, true}, {{100, -12}, true}, {{50, -17}, true}, {{204.5f, 50}, true}, {{100, -23}, false},
          {{150, -24}, false}, {{213, 50}, false}}},
        // A short edge's line drawn down to the normal at its end, past a reflex corner into the
        // wider allowance of the edge beyond (and on to the outline there), then joined straight
        // to that edge's line: the short edge is cut on its run-on to the unsewn edge before it
        // (the spike above the wider allowance), the edge beyond on its own line.
        {"a short edge's line run on into a reflex corner, joined to the next edge's",
         {{0, 0}, {226.92f, 0}, {117.54f, 200.9f}, {110.62f, 181.4f}, {0, 226.92f}},
         {{{102.64f, 206.2f}, {95.71f, 186.7f}, {119.98f, 204.16f}, {9.37f, 249.68f}}},
         {{{107.95f, 212.32f}, true}, {{107.07f, 223.55f}, false}, {{59.88f, 215.26f}, true}, {{65.97f, 230.05f}, false}}},
        // Two edges' lines joined in one line at a reflex corner, as the seam tools draw each on
        // the normals at its edge's ends: the short edge's runs on past the next one's, the join
        // goes back to the next one's start. Each edge is cut on its own line, the corner between
        // them whole.
        {"two edges' lines joined back at a reflex corner",
         {{0, 0}, {100, 0}, {100, 40}, {92, 40}, {92, 100}, {0, 100}},
         {{{100, 50}, {92, 50}, {102, 40}, {102, 100}}},
         {{{96, 45}, true}, {{97, 48}, true}, {{94, 42}, true}, {{97, 80}, true}, {{105, 45}, false}, {{105, 80}, false},
          {{60, -3}, false}}},
        {"the same line drawn the other way",
         {{0, 0}, {100, 0}, {100, 40}, {92, 40}, {92, 100}, {0, 100}},
         {{{102, 100}, {102, 40}, {92, 50}, {100, 50}}},
         {{{96, 45}, true}, {{97, 48}, true}, {{94, 42}, true}, {{97, 80}, true}, {{105, 45}, false}, {{105, 80}, false},
          {{60, -3}, false}}},
        {"joined back at a reflex corner, 5 and 15 wide",
         {{0, 0}, {100, 0}, {100, 40}, {92, 40}, {92, 100}, {0, 100}},
         {{{100, 45}, {92, 45}, {107, 40}, {107, 100}}},
         {{{96, 42.5f}, true}, {{103, 43}, true}, {{99, 60}, true}, {{110, 45}, false}, {{110, 80}, false},
          {{60, -3}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithFabric(60, 300, 0);
        std::vector<FloatPoint> path = c.outline;
        path.push_back(path.front());
        auto piece = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(path), 0);
        piece->m_pSeamOutline = new CDrawComposite;
        for (const std::vector<FloatPoint>& line : c.lines)
            piece->m_pSeamOutline->AddChild(Chain(line));
        piece->MarkMembers();
        auto styled = StyledMarkerPiece(std::move(piece), "P", 2, 1);
        LoadPieces(WritePieceFile("loose.pie", {styled.get()}));
        {
            CMessageBoxCapture refusals;
            Command(ID_TAKE_DOWN_ALL);
            for (const auto& box : refusals.m_requests)
                ADD_FAILURE() << box.text;
        }
        ASSERT_EQ(Laid().size(), 2u) << Frame()->GetPaneText(0).toStdString();
        for (const CDrawCutPiece* copy : Laid())
            ExpectCutAsProbed(*copy, c.outline, c.probes);
        EndProgramAndSettings();
    }
}

// 调入裁片 tells, as it tells of the pieces it refuses, which pieces have seam lines that name no
// edge and lie beside none (drawn, not cut: the piece is cut on its outline there); a piece one of
// whose loose lines bounds an allowance, or whose lines name their edges, is not named. The pieces
// are taken all the same and laid by 取下所有裁片.
TEST_F(LooseSeamLineLayTest, TakingInAPieceWhoseLooseSeamLinesLieBesideNoEdgeSaysSo)
{
    const std::vector<FloatPoint> rectangle{{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}};
    struct Case {
        const char* name;
        std::vector<std::vector<FloatPoint>> lines;
        bool told;
    };
    const Case cases[] = {
        {"a line across the inside", {{{20, 30}, {80, 30}}}, true},
        {"a line far beyond the piece", {{{0, 400}, {100, 400}}}, true},
        {"one beside the bottom, one beside none", {{{0, -10}, {100, -10}}, {{20, 30}, {80, 30}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithFabric(60, 300, 0);
        auto piece = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(rectangle), 0);
        piece->m_pSeamOutline = new CDrawComposite;
        for (const std::vector<FloatPoint>& line : c.lines)
            piece->m_pSeamOutline->AddChild(Chain(line));
        piece->MarkMembers();
        auto styled = StyledMarkerPiece(std::move(piece), "P", 2, 1);
        const std::string file = WritePieceFile("loose.pie", {styled.get()});
        std::string said;
        {
            CMessageBoxCapture boxes;
            LoadPieces(file);
            for (const auto& box : boxes.m_requests)
                said += box.text;
        }
        const bool told = said.find("的缝边线没有标明所属的边，也不在任何边旁，未按缝边裁剪") != std::string::npos;
        EXPECT_EQ(told, c.told) << said;
        if (c.told) {
            EXPECT_NE(said.find("1 个裁片"), std::string::npos) << said;
        }
        {
            CMessageBoxCapture refusals;
            Command(ID_TAKE_DOWN_ALL);
            for (const auto& box : refusals.m_requests)
                ADD_FAILURE() << box.text;
        }
        EXPECT_EQ(Laid().size(), 2u);
        EndProgramAndSettings();
    }
}

// One closed seam line 10 mm outside an outline of 1,000 straight lines round a circle of radius
// 300 (elements of 1.9 mm), offset point by point as other systems make it: each laid copy is cut
// on it all round.
TEST_F(LooseSeamLineLayTest, AClosedLineRoundAFineOutlineIsCutOnAllRound)
{
    constexpr int kElements = 1000;
    constexpr double kRadius = 300.0, kWidth = 10.0, kPi = 3.141592653589793;
    std::vector<FloatPoint> path, loop;
    for (int i = 0; i <= kElements; ++i) {
        const double a = 2.0 * kPi * (i % kElements) / kElements;
        path.push_back({static_cast<float>(kRadius * std::cos(a)), static_cast<float>(kRadius * std::sin(a))});
        const double r = (kRadius + kWidth) / std::cos(kPi / kElements);
        loop.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    StartWithFabric(80, 400, 0);
    auto piece = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(path), 0);
    piece->m_pSeamOutline = new CDrawComposite;
    piece->m_pSeamOutline->AddChild(Chain(loop));
    piece->MarkMembers();
    auto styled = StyledMarkerPiece(std::move(piece), "P", 2, 1);
    LoadPieces(WritePieceFile("fine.pie", {styled.get()}));
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 2u) << Frame()->GetPaneText(0).toStdString();
    for (const CDrawCutPiece* copy : Laid()) {
        EXPECT_TRUE(copy->UncutSeamLines().empty());
        // Round the copy's centre (wherever it lies, turned or mirrored).
        const std::vector<FloatPoint> outline = OutlinePolygonOf(*copy);
        double cx = 0.0, cy = 0.0;
        for (const FloatPoint& p : outline) {
            cx += p.x / static_cast<double>(outline.size());
            cy += p.y / static_cast<double>(outline.size());
        }
        const std::vector<FloatPoint> line = CuttingPolygonOf(*copy);
        for (int i = 0; i < 24; ++i) {
            const double a = 2.0 * kPi * (i + 0.37) / 24;
            for (const auto& [r, inside] : {std::pair{kRadius + kWidth - 2.5, true}, std::pair{kRadius + kWidth + 2.5, false}}) {
                const FloatPoint q{static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))};
                if (inside)
                    EXPECT_GT(cut_test::Inside(line, q), 1.0) << "at " << i;
                else
                    EXPECT_LT(cut_test::Inside(line, q), -1.0) << "at " << i;
            }
        }
    }
}

} // namespace loose_lay_test
} // namespace layora_test
