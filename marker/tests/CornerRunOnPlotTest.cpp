// Pieces whose corner between a sewn and an unsewn edge has a millimetre of outline that turns it:
// a 100 × 60 rectangle with a 1.5 mm hook turning back 170° at its lower right corner, its bottom sewn
// 10 mm; a 200 mm tip flattened to 0.5 mm, its lower long edge sewn 10 mm; and a 20° tip whose bottom
// is sewn with a seam tapering from 5 to 30 mm. Written to a piece file, 调入裁片, laid by
// 取下所有裁片 and plotted: every copy is laid with no message, and nothing the plot draws lies
// farther beyond a copy's outline than the seam (the hook's line as the rectangle's without it) or
// the run-on's bound of four widths at the tip. And pieces with a jog or a hook of half a millimetre
// at a 20° corner whose unsewn edge turns 29 mm on, taken in the same way: each cut within six times
// the detail of the piece without it.
#include "CutPieceTestSupport.h"
#include "LayoraTestSupport.h"

#include "CommPort.h"
#include "Deliverable.h"
#include "HpglReader.h"
#include "MessageBox.h"
#include "PortDevices.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "process/Profile.h"
#include "view/MarkView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace layora_test {
namespace {

// A piece of straight edges through the points with its first edge sewn, tapering from w0 to w1.
std::unique_ptr<CDrawCutPiece> TaperedPiece(const std::string& name, const std::vector<FloatPoint>& path, float w0,
                                            float w1)
{
    auto piece = cut_test::SewnPiece(cut_test::Lines(path), {}, 0.0f);
    const Deliverable was = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Velmora);
    CDrawObj* e = piece->GetOutlineElement(0);
    CDrawObj* both[2] = {e, e};
    const int ends[2] = {0, 1};
    const float widths[2] = {w0, w1};
    piece->SetSeamAllowance(both, ends, widths, 2);
    SetCurrentDeliverable(was);
    return StyledMarkerPiece(std::make_unique<CDrawCutPiece>(*piece, 0), name, 1, 0);
}

class CornerRunOnPlotTest : public LayoraPlotViewTest {
protected:
    // The pieces written to a piece file, taken in by 调入裁片 on a 150 cm fabric and laid by
    // 取下所有裁片 without a message: `laid` copies.
    void TakeInAndLayAll(const std::vector<CDrawCutPiece*>& raw, size_t laid)
    {
        StartWithFabric(150, 400, 3);
        LoadPieces(WritePieceFile("style.pie", raw));
        ASSERT_EQ(Bar().GetPieces().size(), raw.size());
        {
            CMessageBoxCapture boxes;
            Command(ID_TAKE_DOWN_ALL);
            for (const auto& box : boxes.m_requests)
                ADD_FAILURE() << box.text;
        }
        ASSERT_EQ(Laid().size(), laid) << Frame()->GetPaneText(0).toStdString();
    }

    // The lay plotted by 打印到绘图仪: every stroke's ends held (in plot units, a tenth of a
    // millimetre).
    void ExpectPlottedWithin(const std::function<bool(double, double)>& held)
    {
        const hpglread::ReadPlot plot = PlotOnALongSheetTo(m_plotFile);
        EXPECT_TRUE(plot.wellFormed);
        EXPECT_TRUE(plot.inside);
        ASSERT_FALSE(plot.strokes.empty());
        for (const hpglread::Stroke& s : plot.strokes)
            for (const auto& end : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}})
                EXPECT_TRUE(held(end.first, end.second))
                    << "plotted at (" << end.first / 10.0 << ", " << end.second / 10.0 << ") beyond every copy";
    }
};

TEST_F(CornerRunOnPlotTest, AMillimetreOfOutlineAtACornerMakesNoHornInTheLayOrThePlot)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(SewnMarkerPiece(
        "hook", cut_test::Lines({{0, 0}, {100, 0}, {98.52f, 0.26f}, {100, 60}, {0, 60}, {0, 0}}), 0, 1, 0));
    pieces.push_back(SewnMarkerPiece(
        "flat", cut_test::Lines({{0, -20}, {200, -0.25f}, {200, 0.25f}, {0, 20}, {0, -20}}), 0, 1, 0));
    pieces.push_back(TaperedPiece("taper", {{0, 0}, {100, 0}, {6.03f, 34.2f}, {0, 0}}, 5.0f, 30.0f));
    // How far beyond its outline's box each copy may be cut: the hook as the rectangle without it
    // (its seam, and a millimetre), the tips their run-on's bound (four widths at the tip).
    const std::map<std::string, double> reach = {{"hook", 11.5}, {"flat", 41.0}, {"taper", 121.0}};
    std::vector<CDrawCutPiece*> raw;
    for (auto& p : pieces) {
        ASSERT_EQ(p->CutsOn(), CCutPieceData::CutOn::CuttingLine) << p->m_info.GetText(CutPieceInfo::kName);
        raw.push_back(p.get());
    }

    ASSERT_NO_FATAL_FAILURE(TakeInAndLayAll(raw, 3));

    // Each copy's outline box grown by its reach, in plot units (a tenth of a millimetre).
    struct Box {
        std::string name;
        double x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (const CDrawCutPiece* copy : Laid()) {
        const std::string name = copy->m_info.GetText(CutPieceInfo::kName);
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i < copy->m_pOutline->GetChildCount(); ++i)
            for (const FloatPoint p : cut_test::PointsOf(copy->m_pOutline->GetChild(i))) {
                x0 = std::min(x0, static_cast<double>(p.x)), y0 = std::min(y0, static_cast<double>(p.y));
                x1 = std::max(x1, static_cast<double>(p.x)), y1 = std::max(y1, static_cast<double>(p.y));
            }
        const double r = reach.at(name);
        boxes.push_back({name, (x0 - r) * 10, (y0 - r) * 10, (x1 + r) * 10, (y1 + r) * 10});
        // The line the copy is laid on reaches no farther.
        const CDrawRect cut = copy->GetBounds();
        EXPECT_GE(cut.GetPointX(0), x0 - r) << name;
        EXPECT_GE(cut.GetPointY(0), y0 - r) << name;
        EXPECT_LE(cut.GetPointX(1), x1 + r) << name;
        EXPECT_LE(cut.GetPointY(1), y1 + r) << name;
    }

    ExpectPlottedWithin([&](double x, double y) {
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const Box& b) { return b.x0 <= x && x <= b.x1 && b.y0 <= y && y <= b.y1; });
    });
}

// The outline of a laid copy, its corners in order, and the corner that turns most.
std::vector<FloatPoint> OutlineCorners(const CDrawCutPiece* copy)
{
    std::vector<FloatPoint> outline;
    for (int k = 0; k < copy->m_pOutline->GetChildCount(); ++k)
        for (const FloatPoint p : cut_test::PointsOf(copy->m_pOutline->GetChild(k)))
            if (outline.empty() || std::hypot(p.x - outline.back().x, p.y - outline.back().y) > 0.01)
                outline.push_back(p);
    if (outline.size() > 1 && std::hypot(outline.front().x - outline.back().x, outline.front().y - outline.back().y) <= 0.01)
        outline.pop_back();
    return outline;
}

FloatPoint SharpestCorner(const std::vector<FloatPoint>& outline)
{
    FloatPoint corner = outline.front();
    double sharpest = 1e300;
    for (size_t k = 0; k < outline.size(); ++k) {
        const FloatPoint p = outline[(k + outline.size() - 1) % outline.size()], q = outline[k],
                         r = outline[(k + 1) % outline.size()];
        const double angle = std::fabs(std::atan2((p.x - q.x) * (r.y - q.y) - (p.y - q.y) * (r.x - q.x),
                                                  (p.x - q.x) * (r.x - q.x) + (p.y - q.y) * (r.y - q.y)));
        if (angle < sharpest)
            sharpest = angle, corner = q;
    }
    return corner;
}

TEST_F(CornerRunOnPlotTest, ARunOnAtANeedleTipIsLaidAndPlottedWithinItsBoundOfTheTip)
{
    // Needles 200 mm long whose tip turns 2°, the lower edge's last few millimetres at the tip sewn
    // with a seam tapering from half a millimetre to a wide allowance there, each once as drawn and
    // once mirrored. Written to a piece file, 调入裁片, laid by 取下所有裁片 and plotted: nothing the
    // plot draws lies beyond a copy's outline box farther from its tip than the run-on's bound
    // (four widths along the upper edge's run-on and one across it), where the taper's seam line,
    // turning out sharply, once ran on hundreds of millimetres to the side.
    struct Needle {
        const char* name;
        float element, w0, w1;
    };
    const Needle needles[] = {{"needle 2", 2.0f, 0.5f, 20.0f}, {"needle 5", 5.0f, 0.5f, 20.0f},
                              {"needle 10", 10.0f, 0.5f, 10.0f}};
    const float half = 3.14159265f / 180.0f;
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    std::map<std::string, double> bound;
    for (const Needle& n : needles) {
        auto piece = TaperedPiece(n.name,
                                  {{-n.element * std::cos(half), -n.element * std::sin(half)},
                                   {0, 0},
                                   {-200 * std::cos(half), 200 * std::sin(half)},
                                   {-200 * std::cos(half), -200 * std::sin(half)},
                                   {-n.element * std::cos(half), -n.element * std::sin(half)}},
                                  n.w0, n.w1);
        piece->m_info.SetInt(CutPieceInfo::kPieceCount, 2);
        piece->m_info.SetInt(CutPieceInfo::kFlippedCount, 1);
        piece->m_info.StartLayCounts();
        ASSERT_EQ(piece->CutsOn(), CCutPieceData::CutOn::CuttingLine) << n.name;
        bound[n.name] = std::sqrt(17.0) * n.w1;
        pieces.push_back(std::move(piece));
    }
    std::vector<CDrawCutPiece*> raw;
    for (auto& p : pieces)
        raw.push_back(p.get());

    ASSERT_NO_FATAL_FAILURE(TakeInAndLayAll(raw, 6));

    // Each copy's outline box (a millimetre round it) and its tip with the run-on's bound, in plot
    // units (a tenth of a millimetre).
    struct Held {
        std::string name;
        double x0, y0, x1, y1;
        FloatPoint tip;
        double bound;
        bool holds(double x, double y) const
        {
            return (x0 <= x && x <= x1 && y0 <= y && y <= y1) || std::hypot(x - tip.x * 10.0, y - tip.y * 10.0) <= bound;
        }
    };
    std::vector<Held> held;
    for (const CDrawCutPiece* copy : Laid()) {
        const std::string name = copy->m_info.GetText(CutPieceInfo::kName);
        const std::vector<FloatPoint> outline = OutlineCorners(copy);
        ASSERT_EQ(outline.size(), 4u) << name;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const FloatPoint p : outline) {
            x0 = std::min(x0, static_cast<double>(p.x)), y0 = std::min(y0, static_cast<double>(p.y));
            x1 = std::max(x1, static_cast<double>(p.x)), y1 = std::max(y1, static_cast<double>(p.y));
        }
        held.push_back({name, (x0 - 1) * 10, (y0 - 1) * 10, (x1 + 1) * 10, (y1 + 1) * 10, SharpestCorner(outline),
                        (bound.at(name) + 0.2) * 10});
        // The line the copy is cut on: each point in its box or within the bound of its tip.
        for (const FloatPoint p : copy->CuttingPoints())
            EXPECT_TRUE(held.back().holds(p.x * 10.0, p.y * 10.0))
                << name << " cut at (" << p.x << ", " << p.y << "), tip (" << held.back().tip.x << ", "
                << held.back().tip.y << ")";
    }

    ExpectPlottedWithin([&](double x, double y) {
        return std::any_of(held.begin(), held.end(), [&](const Held& h) { return h.holds(x, y); });
    });
}

// How far (mm) the piece cut on the closed line a reaches outside the piece cut on the closed line
// b, each moved by its offset: from each point of a, a tenth of a millimetre apart, outside b, to b.
double ReachesOutside(const std::vector<FloatPoint>& a, FloatPoint aOffset, const std::vector<FloatPoint>& b,
                      FloatPoint bOffset)
{
    std::vector<FloatPoint> polygon;
    for (const FloatPoint p : b)
        polygon.push_back({p.x - bOffset.x, p.y - bOffset.y});
    double farthest = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const FloatPoint p = a[i], q = a[(i + 1) % a.size()];
        const int steps = std::max(1, static_cast<int>(10.0 * std::hypot(q.x - p.x, q.y - p.y)));
        for (int k = 0; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const FloatPoint at{static_cast<float>(p.x + t * (q.x - p.x) - aOffset.x),
                                static_cast<float>(p.y + t * (q.y - p.y) - aOffset.y)};
            farthest = std::max(farthest, -cut_test::Inside(polygon, at));
        }
    }
    return farthest;
}

TEST_F(CornerRunOnPlotTest, AJogOrAHookAtASharpCornerTakenInMovesTheCutPieceByAboutItsSize)
{
    // Pieces whose bottom (0, 0)–(100, 0) is sewn 10 mm and whose unsewn edge leaves its right end
    // back at 20° (the seam line runs on to meet that edge's run-on about 29 mm along it), 29 mm long
    // and then turning up away from the corner or back into a slit; each again with a jog or a hook
    // of half a millimetre at the corner, every 45° and turning back 165° either way. Written to a
    // piece file and taken in by 调入裁片: each piece with the detail is cut within six times its
    // size of the piece without it, either way (the run-on's way taken over as far as its meeting
    // lay moved by degrees with the detail, and its tip by 8 to 20 mm).
    const float pi = 3.14159265f, size = 0.5f;
    const FloatPoint tip{100.0f - 29.0f * std::cos(pi / 9.0f), 29.0f * std::sin(pi / 9.0f)};
    const std::vector<std::vector<FloatPoint>> shapes = {
        {tip, {80, 30}, {0, 30}, {0, 0}},
        {tip, {92, 16}, {60, 40}, {0, 40}, {0, 0}},
    };
    std::vector<float> turns;
    for (int k = 0; k < 8; ++k)
        turns.push_back(static_cast<float>(k) * pi / 4.0f);
    turns.push_back(pi * 165.0f / 180.0f);
    turns.push_back(-pi * 165.0f / 180.0f);
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    for (size_t s = 0; s < shapes.size(); ++s) {
        std::vector<FloatPoint> path{{0, 0}, {100, 0}};
        path.insert(path.end(), shapes[s].begin(), shapes[s].end());
        pieces.push_back(SewnMarkerPiece("shape " + std::to_string(s), cut_test::Lines(path), 0, 1, 0));
        for (size_t t = 0; t < turns.size(); ++t) {
            std::vector<FloatPoint> detailed{
                {0, 0}, {100, 0}, {100 + size * std::cos(turns[t]), size * std::sin(turns[t])}};
            detailed.insert(detailed.end(), shapes[s].begin(), shapes[s].end());
            pieces.push_back(SewnMarkerPiece("shape " + std::to_string(s) + " detail " + std::to_string(t),
                                             cut_test::Lines(detailed), 0, 1, 0));
        }
    }
    std::vector<CDrawCutPiece*> raw;
    for (auto& p : pieces)
        raw.push_back(p.get());
    StartInWindow();
    LoadPieces(WritePieceFile("style.pie", raw));
    const std::vector<CDrawCutPiece*> loaded = Bar().GetPieces();
    ASSERT_EQ(loaded.size(), pieces.size());
    std::map<std::string, const CDrawCutPiece*> byName;
    for (const CDrawCutPiece* p : loaded) {
        ASSERT_EQ(p->CutsOn(), CCutPieceData::CutOn::CuttingLine);
        byName[p->m_info.GetText(CutPieceInfo::kName)] = p;
    }
    // Each line about its piece's first corner, (0, 0) as drawn, which the detail does not move.
    auto line = [](const CDrawCutPiece* p) {
        const std::vector<FloatPoint>& points = p->CuttingPoints();  // valid until the next call
        std::vector<FloatPoint> out(points.begin(), points.end() - 1);
        return out;
    };
    auto first = [](const CDrawCutPiece* p) {
        const CDrawObj* e = p->m_pOutline->GetChild(0);
        return FloatPoint{e->GetPointX(0), e->GetPointY(0)};
    };
    for (size_t s = 0; s < shapes.size(); ++s) {
        const CDrawCutPiece* plain = byName.at("shape " + std::to_string(s));
        for (size_t t = 0; t < turns.size(); ++t) {
            SCOPED_TRACE("shape " + std::to_string(s) + ", detail turned " + std::to_string(turns[t] * 180.0f / pi) +
                         "°");
            const CDrawCutPiece* detailed = byName.at("shape " + std::to_string(s) + " detail " + std::to_string(t));
            EXPECT_LE(ReachesOutside(line(detailed), first(detailed), line(plain), first(plain)), 6.0 * size + 0.05);
            EXPECT_LE(ReachesOutside(line(plain), first(plain), line(detailed), first(detailed)), 6.0 * size + 0.05);
        }
    }
}

TEST_F(CornerRunOnPlotTest, AMillimetreThatTurnsATipOrItsWayPastTheCornerMovesTheCutPieceByAboutItsSize)
{
    // Pieces whose bottom (0, 0)–(100, 0) is sewn 10 mm, each again with a jog or a hook of half a
    // millimetre at its lower right corner (every 45°, and turning back 165° either way), and each
    // of them turned by 0°, 37° and 200° and mirrored. A needle: the unsewn edge runs back from the
    // corner to (0, 0.8), half a degree off the bottom, so that a detail turning its way over a width
    // a fraction of a degree past the bottom's folds the tip back over its allowance. A tip whose
    // unsewn edge leaves the corner at 45° and turns back round a point 32.3 mm from it, about as far
    // as its way is taken over there, the outline crossing that reach again far round, up the
    // right side. Written to a piece file, taken in by 调入裁片 and laid by 取下所有裁片: each piece
    // with the detail is cut within six times its size of the piece without it, either way, and
    // plotted within its copy's reach.
    const float pi = 3.14159265f, size = 0.5f;
    const float r = 32.3f / std::sqrt(2.0f);
    const std::vector<std::pair<std::string, std::vector<FloatPoint>>> shapes = {
        {"needle", {{0, 0.8f}, {0, 0}}},
        {"tip round the reach", {{100 - r, r}, {96, 30}, {100, 70}, {0, 70}, {0, 0}}},
    };
    std::vector<float> turns;
    for (int k = 0; k < 8; ++k)
        turns.push_back(static_cast<float>(k) * pi / 4.0f);
    turns.push_back(pi * 165.0f / 180.0f);
    turns.push_back(-pi * 165.0f / 180.0f);
    struct Placing {
        float degrees;
        bool mirrored;
    };
    const Placing placings[] = {{0, false}, {37, false}, {200, false}, {0, true}, {37, true}};
    auto placed = [](FloatPoint p, const Placing& at) {
        const float a = at.degrees * 3.14159265f / 180.0f, x = at.mirrored ? -p.x : p.x;
        return FloatPoint{x * std::cos(a) - p.y * std::sin(a), x * std::sin(a) + p.y * std::cos(a)};
    };
    // (Names within the 19 bytes a piece file keeps.)
    auto nameOf = [](size_t s, size_t at, int detail) {
        return "s" + std::to_string(s) + " at " + std::to_string(at) +
               (detail < 0 ? std::string() : " d" + std::to_string(detail));
    };
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    for (size_t s = 0; s < shapes.size(); ++s)
        for (size_t at = 0; at < std::size(placings); ++at)
            for (int t = -1; t < static_cast<int>(turns.size()); ++t) {
                std::vector<FloatPoint> path{{0, 0}, {100, 0}};
                if (t >= 0)
                    path.push_back({100 + size * std::cos(turns[static_cast<size_t>(t)]),
                                    size * std::sin(turns[static_cast<size_t>(t)])});
                path.insert(path.end(), shapes[s].second.begin(), shapes[s].second.end());
                for (FloatPoint& p : path)
                    p = placed(p, placings[at]);
                pieces.push_back(SewnMarkerPiece(nameOf(s, at, t), cut_test::Lines(path), 0, 1, 0));
            }
    std::vector<CDrawCutPiece*> raw;
    for (auto& p : pieces)
        raw.push_back(p.get());
    StartWithFabric(150, 4000, 3);
    LoadPieces(WritePieceFile("style.pie", raw));
    const std::vector<CDrawCutPiece*> loaded = Bar().GetPieces();
    ASSERT_EQ(loaded.size(), pieces.size());
    std::map<std::string, const CDrawCutPiece*> byName;
    for (const CDrawCutPiece* p : loaded) {
        ASSERT_EQ(p->CutsOn(), CCutPieceData::CutOn::CuttingLine);
        byName[p->m_info.GetText(CutPieceInfo::kName)] = p;
    }
    auto line = [](const CDrawCutPiece* p) {
        std::vector<FloatPoint> out(p->CuttingPoints().begin(), p->CuttingPoints().end() - 1);
        return out;
    };
    auto first = [](const CDrawCutPiece* p) {
        const CDrawObj* e = p->m_pOutline->GetChild(0);
        return FloatPoint{e->GetPointX(0), e->GetPointY(0)};
    };
    for (size_t s = 0; s < shapes.size(); ++s)
        for (size_t at = 0; at < std::size(placings); ++at) {
            const CDrawCutPiece* plain = byName.at(nameOf(s, at, -1));
            for (size_t t = 0; t < turns.size(); ++t) {
                SCOPED_TRACE(shapes[s].first + " turned " + std::to_string(placings[at].degrees) +
                             (placings[at].mirrored ? "° mirrored" : "°") + ", detail turned " +
                             std::to_string(turns[t] * 180.0f / pi) + "°");
                const CDrawCutPiece* detailed = byName.at(nameOf(s, at, static_cast<int>(t)));
                EXPECT_LE(ReachesOutside(line(detailed), first(detailed), line(plain), first(plain)),
                          6.0 * size + 0.05);
                EXPECT_LE(ReachesOutside(line(plain), first(plain), line(detailed), first(detailed)),
                          6.0 * size + 0.05);
            }
        }

    // Laid and plotted: each copy's strokes within its outline's box grown by the run-on's bound.
    {
        CMessageBoxCapture boxes;
        Command(ID_TAKE_DOWN_ALL);
        for (const auto& box : boxes.m_requests)
            ADD_FAILURE() << box.text;
    }
    ASSERT_EQ(Laid().size(), pieces.size()) << Frame()->GetPaneText(0).toStdString();
    std::vector<std::array<double, 4>> reach;
    for (const CDrawCutPiece* copy : Laid()) {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i < copy->m_pOutline->GetChildCount(); ++i)
            for (const FloatPoint p : cut_test::PointsOf(copy->m_pOutline->GetChild(i))) {
                x0 = std::min(x0, static_cast<double>(p.x)), y0 = std::min(y0, static_cast<double>(p.y));
                x1 = std::max(x1, static_cast<double>(p.x)), y1 = std::max(y1, static_cast<double>(p.y));
            }
        reach.push_back({(x0 - 41) * 10, (y0 - 41) * 10, (x1 + 41) * 10, (y1 + 41) * 10});
    }
    const hpglread::ReadPlot plot = PlotOnALongSheetTo(m_plotFile);
    EXPECT_TRUE(plot.wellFormed);
    ASSERT_FALSE(plot.strokes.empty());
    for (const hpglread::Stroke& st : plot.strokes)
        for (const auto& end : {std::pair{st.x0, st.y0}, std::pair{st.x1, st.y1}}) {
            const bool held = std::any_of(reach.begin(), reach.end(), [&](const std::array<double, 4>& b) {
                return b[0] <= end.first && end.first <= b[2] && b[1] <= end.second && end.second <= b[3];
            });
            EXPECT_TRUE(held) << "plotted at (" << end.first / 10.0 << ", " << end.second / 10.0 << ") beyond every copy";
        }
}

} // namespace
} // namespace layora_test
