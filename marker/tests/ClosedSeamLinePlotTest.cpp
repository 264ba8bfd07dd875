// Pieces from elsewhere whose seam outline is one closed line naming no edge, taken in by 调入裁片,
// laid by 取下所有裁片 (a copy of each mirrored) and plotted by 打印到绘图仪:
// - an L whose line is drawn round it along the outline where it is not sewn, through the net
//   corner of the reflex corner next to the sewn edge (as a piece's own cutting line is): each copy
//   is cut and plotted on the line itself, the corner included, nothing beyond it;
// - a rectangle with two closed lines 10 and 15 mm out, a notch group on its bottom edge: the
//   piece is cut on the outer line, and its notches are cut into that line, from the cut edge in.
#include "CutPieceTestSupport.h"
#include "LayoraTestSupport.h"

#include "HpglReader.h"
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
namespace closed_line_plot_test {

using Poly = std::vector<FloatPoint>;

CDrawObj* Chain(const Poly& points)
{
    auto* chain = new CDrawPoly;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        chain->CDrawComposite::AddChild(new CDrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y));
    return chain;
}

Poly Unclosed(const std::vector<FloatPoint>& closed)
{
    Poly out(closed.begin(), closed.end());
    if (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
        out.pop_back();
    return out;
}

Poly OutlineOf(const CDrawCutPiece& piece)
{
    Poly out;
    for (int i = 0; i < piece.m_pOutline->GetPointCount(); ++i)
        out.push_back({piece.m_pOutline->GetPointX(i), piece.m_pOutline->GetPointY(i)});
    return Unclosed(out);
}

// Where a point drawn on the piece lies on a laid copy: the rigid map (turned, or turned and
// mirrored) that takes the drawn outline's corners onto the copy's, whichever corner the copy's
// outline starts at and whichever way it runs.
struct Placing {
    FloatPoint o, ex, ey;
    FloatPoint operator()(FloatPoint p) const { return {o.x + p.x * ex.x + p.y * ey.x, o.y + p.x * ex.y + p.y * ey.y}; }
};

bool PlacingOf(const CDrawCutPiece& copy, const Poly& drawn, Placing* placing)
{
    const Poly own = OutlineOf(copy);
    const int n = static_cast<int>(drawn.size());
    if (static_cast<int>(own.size()) != n)
        return false;
    for (int first = 0; first < n; ++first)
        for (const int way : {1, -1}) {
            auto corner = [&](int k) { return own[static_cast<size_t>(((first + way * k) % n + n) % n)]; };
            // From the drawn corners 0 and 1 (along x) and the turn to the next corner's side.
            const FloatPoint a = drawn[0], b = drawn[1];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            const FloatPoint u{static_cast<float>((b.x - a.x) / len), static_cast<float>((b.y - a.y) / len)};
            const FloatPoint ca = corner(0), cb = corner(1);
            const FloatPoint cu{static_cast<float>((cb.x - ca.x) / len), static_cast<float>((cb.y - ca.y) / len)};
            for (const float mirror : {1.0f, -1.0f}) {
                // The copy's frame: its x along cu, its y turned a quarter either way.
                const FloatPoint cv{-cu.y * mirror, cu.x * mirror};
                // drawn p = a + s u + t v  ->  copy ca + s cu + t cv, v = u turned a quarter.
                const FloatPoint v{-u.y, u.x};
                Placing m;
                m.ex = {u.x * cu.x + v.x * cv.x, u.x * cu.y + v.x * cv.y};
                m.ey = {u.y * cu.x + v.y * cv.x, u.y * cu.y + v.y * cv.y};
                m.o = {ca.x - (a.x * m.ex.x + a.y * m.ey.x), ca.y - (a.x * m.ex.y + a.y * m.ey.y)};
                bool all = true;
                for (int k = 0; k < n && all; ++k) {
                    const FloatPoint q = m(drawn[static_cast<size_t>(k)]);
                    all = std::hypot(q.x - corner(k).x, q.y - corner(k).y) < 0.05;
                }
                if (all) {
                    *placing = m;
                    return true;
                }
            }
        }
    return false;
}

// The points of the straight strokes of a notch group's marks.
void StrokePoints(const CDrawObj* e, std::vector<FloatPoint>* out)
{
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        for (int i = 0; i < group->GetChildCount(); ++i)
            StrokePoints(group->GetChild(i), out);
        return;
    }
    if (dynamic_cast<const CDrawLine*>(e))
        for (int i = 0; i < e->GetPointCount(); ++i)
            out->push_back({e->GetPointX(i), e->GetPointY(i)});
}

// The distance of p to the closed polygon's sides.
double ToSides(const Poly& poly, FloatPoint p)
{
    double least = INFINITY;
    for (size_t i = 0; i < poly.size(); ++i)
        least = std::min(least, cut_test::SegmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
    return least;
}

// How near a point of a copy (in plot units) a stroke plotting it passes: the plot's points are
// whole units, a tenth of a millimetre (a point is taken to a corner of its unit square).
constexpr double kPlotUnit = 1.5;

// The distance (plot units, a tenth of a millimetre) from p (plot units) to the nearest pen-down
// stroke.
double ToStrokes(const hpglread::ReadPlot& plot, double px, double py)
{
    double least = INFINITY;
    for (const hpglread::Stroke& s : plot.strokes) {
        const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len2 = dx * dx + dy * dy;
        const double t = len2 > 0.0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / len2, 0.0, 1.0) : 0.0;
        least = std::min(least, std::hypot(s.x0 + t * dx - px, s.y0 + t * dy - py));
    }
    return least;
}

// A piece of the outline (turned by `turn` radians about the origin as drawn) with the lines as
// its seam outline, each a chain of straight lines naming no edge, written to a piece file and
// taken in by 调入裁片; `notched`: an element given a notch group (3 wide, 3 deep, 20 from its
// start), or -1.
std::unique_ptr<CDrawCutPiece> PieceFromElsewhere(const Poly& outline, const std::vector<Poly>& lines, float turn,
                                                  int notched)
{
    Poly path = outline;
    path.push_back(path.front());
    auto piece = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(path), 0);
    piece->m_pSeamOutline = new CDrawComposite;
    for (const Poly& line : lines)
        piece->m_pSeamOutline->AddChild(Chain(line));
    piece->MarkMembers();
    if (notched >= 0) {
        auto* notches = new CDrawNotches;
        notches->m_fWidth = 3.0f;
        notches->m_fDepth = 3.0f;
        notches->m_afSpacing[0] = 20.0f;
        notches->m_pPiece = piece.get();
        notches->BuildMarks(piece->GetOutlineElement(notched), nullptr);
        piece->AddMark(notches);
    }
    if (turn != 0.0f)
        piece->Rotate(0, 0, turn);
    return StyledMarkerPiece(std::move(piece), "P", 2, 1);
}

class ClosedSeamLinePlotTest : public LayoraPlotViewTest {
protected:
    // Takes the piece in and lays both copies; false (and a failure) when they are not laid.
    bool TakeInAndLay(std::unique_ptr<CDrawCutPiece> piece)
    {
        LoadPieces(WritePieceFile("closed.pie", {piece.get()}));
        CMessageBoxCapture refusals;
        Command(ID_TAKE_DOWN_ALL);
        for (const auto& box : refusals.m_requests)
            ADD_FAILURE() << box.text;
        EXPECT_EQ(Laid().size(), 2u) << Frame()->GetPaneText(0).toStdString();
        return Laid().size() == 2u;
    }
};

TEST_F(ClosedSeamLinePlotTest, AClosedLineThroughTheNetCornerOfAReflexCornerIsCutAndPlottedOnItself)
{
    // The L (0,0) (200,0) (200,100) (100,100) (40,200) (0,200), its reflex corner at (100,100).
    const Poly l{{0, 0}, {200, 0}, {200, 100}, {100, 100}, {40, 200}, {0, 200}};
    // The slanted edge's outer normal, 10 mm long.
    const double len = std::hypot(60.0, 100.0);
    const FloatPoint n{static_cast<float>(100.0 / len * 10.0), static_cast<float>(60.0 / len * 10.0)};
    struct Case {
        const char* name;
        Poly line;       // closed
        FloatPoint beyond; // a point outside the line and the piece, by the net corner
    };
    const Case cases[] = {
        // Sewn 10 on (200,100)-(100,100): the line drops to the net corner and runs on along the
        // unsewn slant; the wedge between the drop and the slant lies beyond it.
        {"sewn on the edge before the reflex corner",
         {{0, 0}, {200, 0}, {200, 110}, {100, 110}, {100, 100}, {40, 200}, {0, 200}, {0, 0}},
         {99.5f, 102.0f}},
        // Sewn 10 on the slant: the line runs along the unsewn edge to the net corner, then out to
        // the slant's line.
        {"sewn on the edge after the reflex corner",
         {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100 + n.x, 100 + n.y}, {40 + n.x, 200 + n.y}, {40, 200}, {0, 200}, {0, 0}},
         {102.0f, 100.5f}},
    };
    for (const Case& c : cases)
        for (const bool reversed : {false, true})
            for (const float turn : {0.0f, 1.5707964f}) {
                SCOPED_TRACE(std::string(c.name) + (reversed ? ", drawn the other way" : "") + (turn != 0.0f ? ", turned" : ""));
                StartWithFabric(60, 300, 0);
                Poly line = c.line;
                if (reversed)
                    std::reverse(line.begin(), line.end());
                if (!TakeInAndLay(PieceFromElsewhere(l, {line}, turn, -1))) {
                    EndProgramAndSettings();
                    continue;
                }
                const Poly drawn = Unclosed(c.line);
                // Each copy, as it lies (one mirrored), is cut on the line: every corner of the
                // line within 0.05 mm of the cutting line and every corner of the cutting line
                // within 0.05 mm of the line; the wedge by the net corner not cut.
                std::vector<Placing> placings;
                for (const CDrawCutPiece* copy : Laid()) {
                    Placing at;
                    ASSERT_TRUE(PlacingOf(*copy, l, &at));
                    placings.push_back(at);
                    EXPECT_TRUE(copy->UncutSeamLines().empty());
                    const Poly cut = Unclosed(copy->CuttingPoints());
                    Poly onCopy;
                    for (const FloatPoint p : drawn)
                        onCopy.push_back(at(p));
                    for (const FloatPoint p : onCopy)
                        EXPECT_LE(ToSides(cut, p), 0.05) << "the line's corner (" << p.x << ", " << p.y << ") not cut";
                    for (const FloatPoint p : cut)
                        EXPECT_LE(ToSides(onCopy, p), 0.05) << "cut at (" << p.x << ", " << p.y << "), off the line";
                    EXPECT_LT(cut_test::Inside(cut, at(c.beyond)), -0.2) << "the wedge by the net corner is cut";
                }
                // The plot (a tenth of a millimetre a unit) draws each copy's line through the net
                // corner and the line's other corners, and not across the wedge.
                const hpglread::ReadPlot plot = PlotOnALongSheetTo(m_plotFile);
                EXPECT_TRUE(plot.wellFormed);
                for (const Placing& at : placings) {
                    for (const FloatPoint p : drawn) {
                        const FloatPoint q = at(p);
                        EXPECT_LE(ToStrokes(plot, q.x * 10.0, q.y * 10.0), kPlotUnit)
                            << "the line's corner (" << p.x << ", " << p.y << ") not plotted";
                    }
                    const FloatPoint w = at(c.beyond);
                    EXPECT_GE(ToStrokes(plot, w.x * 10.0, w.y * 10.0), 2.0) << "a stroke across the wedge";
                }
                EndProgramAndSettings();
            }
}

TEST_F(ClosedSeamLinePlotTest, TheNotchesOfAnEdgeBesideTwoClosedLinesAreCutIntoTheOuterLine)
{
    const Poly rectangle{{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    auto loop = [](float w) { return Poly{{-w, -w}, {200 + w, -w}, {200 + w, 100 + w}, {-w, 100 + w}, {-w, -w}}; };
    for (const bool outerFirst : {false, true})
        for (const float turn : {0.0f, 1.5707964f}) {
            SCOPED_TRACE(std::string(outerFirst ? "15 listed first" : "10 listed first") + (turn != 0.0f ? ", turned" : ""));
            StartWithFabric(60, 300, 0);
            const std::vector<Poly> lines = outerFirst ? std::vector<Poly>{loop(15), loop(10)} : std::vector<Poly>{loop(10), loop(15)};
            if (!TakeInAndLay(PieceFromElsewhere(rectangle, lines, turn, 0))) {
                EndProgramAndSettings();
                continue;
            }
            // The plot refits the notches, as every save does.
            const hpglread::ReadPlot plot = PlotOnALongSheetTo(m_plotFile);
            EXPECT_TRUE(plot.wellFormed);
            for (const CDrawCutPiece* copy : Laid()) {
                Placing at;
                ASSERT_TRUE(PlacingOf(*copy, rectangle, &at));
                const Poly cut = Unclosed(copy->CuttingPoints());
                // Cut 15 out: (100, -12) inside, (100, -17) outside.
                EXPECT_GT(cut_test::Inside(cut, at({100, -12})), 2.0);
                EXPECT_LT(cut_test::Inside(cut, at({100, -17})), -1.0);
                // The notch at 20 along the bottom: its marks stand in the allowance from the cut
                // edge 3 mm in (20 ± 1.5, -15 to -12), and the plot draws them there.
                std::vector<FloatPoint> marks;
                for (int i = 0; i < copy->m_pOutline->GetChildCount(); ++i)
                    if (const auto* notches = dynamic_cast<const CDrawNotches*>(
                            copy->GetRelationPartner(copy->GetOutlineElement(i), PRT_NOTCH)))
                        StrokePoints(notches, &marks);
                ASSERT_FALSE(marks.empty());
                double nearest = INFINITY;
                for (const FloatPoint p : marks) {
                    EXPECT_GE(cut_test::Inside(cut, p), -0.05) << "a notch point beyond the cutting line";
                    EXPECT_LE(cut_test::Inside(cut, p), 3.05) << "a notch point deeper than the notch";
                    nearest = std::min(nearest, ToSides(cut, p));
                    EXPECT_LE(ToStrokes(plot, p.x * 10.0, p.y * 10.0), kPlotUnit) << "a notch point not plotted";
                }
                EXPECT_LE(nearest, 0.05) << "the notch does not start at the cut edge";
                // Nothing plotted where the notch stood on the inner line (20, -10 to -7).
                for (const FloatPoint p : {FloatPoint{20, -9}, FloatPoint{20, -8}}) {
                    const FloatPoint q = at(p);
                    EXPECT_GE(ToStrokes(plot, q.x * 10.0, q.y * 10.0), 5.0) << "a notch plotted on the inner line";
                }
            }
            EndProgramAndSettings();
        }
}

} // namespace closed_line_plot_test
} // namespace layora_test
