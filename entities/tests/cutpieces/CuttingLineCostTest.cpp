// What the cutting line of a piece sewn on some edges costs, and what it is when tracing it would
// not give a sound line or would take far longer than any garment's: pieces 102 m, 410 m and 1 km
// long are traced (a line of about as many points as a piece of a few metres, not one point per
// float step of their curves), and a damaged piece of thousands of teeth, or a piece so far from
// the origin that floats no longer hold its line, is cut on the hull of its outline and seam
// lines. Every line is closed and simple and holds every point of the outline and seam lines.
#include "CutPieceTestSupport.h"
#include "curves/DrawCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace cutting_line_cost_test {
namespace {

using cut_test::Lines;
using cut_test::SewnPiece;

// Orientation of c against a-b (1 left, -1 right, 0 on it), in long double: the floats of these
// lines differ by few enough binary places that the products are exact.
int Turn(FloatPoint a, FloatPoint b, FloatPoint c)
{
    const long double v = (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y) -
                          (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

bool OnSegment(FloatPoint a, FloatPoint b, FloatPoint p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool Meet(FloatPoint a, FloatPoint b, FloatPoint c, FloatPoint d)
{
    const int t1 = Turn(a, b, c), t2 = Turn(a, b, d), t3 = Turn(c, d, a), t4 = Turn(c, d, b);
    if (t1 * t2 < 0 && t3 * t4 < 0)
        return true;
    return (t1 == 0 && OnSegment(a, b, c)) || (t2 == 0 && OnSegment(a, b, d)) || (t3 == 0 && OnSegment(c, d, a)) ||
           (t4 == 0 && OnSegment(c, d, b));
}

// Why the closed line (its last point its first, or not) is not simple; empty when it is: at least
// three corners, no corner twice, no two sides meeting but neighbours at their corner, and
// neighbours not running back over each other.
std::string WhyNotSimple(std::vector<FloatPoint> line)
{
    if (line.size() > 1 && line.front().x == line.back().x && line.front().y == line.back().y)
        line.pop_back();
    const size_t n = line.size();
    if (n < 3)
        return "fewer than three corners";
    for (size_t i = 0; i < n; ++i) {
        const FloatPoint a = line[i], b = line[(i + 1) % n], c = line[(i + 2) % n];
        if (a.x == b.x && a.y == b.y)
            return "corner " + std::to_string(i) + " repeated";
        // b between a and c on one line, or a and c on one side of b along one line.
        if (Turn(a, b, c) == 0 && (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.x) - b.x) +
                                          (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.y) - b.y) <
                                      0)
            return "sides " + std::to_string(i) + " and the next run back over each other";
    }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (Meet(line[i], line[(i + 1) % n], line[j], line[(j + 1) % n]))
                return "sides " + std::to_string(i) + " and " + std::to_string(j) + " meet";
        }
    return {};
}

// The points of the outline's elements and of their seam lines, each element's at most about
// `most` apart (its own corners and nodes among them).
std::vector<FloatPoint> PiecePoints(const CDrawCutPiece& cut, float most)
{
    std::vector<FloatPoint> out;
    auto take = [&](const CDrawObj* e) {
        const auto* line = dynamic_cast<const CDrawLineBase*>(e);
        if (!line)
            return;
        for (int k = 0; k < e->GetPointCount(); ++k)
            out.push_back({e->GetPointX(k), e->GetPointY(k)});
        CPointList points;
        line->CollectPoints(most, &points, 0);
        for (int k = 0; k < points.GetSize(); ++k)
            out.push_back(points[k]);
    };
    for (int i = 0; i < cut.m_pOutline->GetChildCount(); ++i)
        take(cut.m_pOutline->GetChild(i));
    for (int i = 0; cut.m_pSeamOutline && i < cut.m_pSeamOutline->GetChildCount(); ++i)
        take(cut.m_pSeamOutline->GetChild(i));
    return out;
}

// The spacing of floats at the magnitude: a traced line stands for its points within 0.01 mm, or
// within two such spacings far from the origin.
double FloatSpacing(double magnitude)
{
    return std::ldexp(1.0, std::ilogb(magnitude) - (std::numeric_limits<float>::digits - 1));
}

std::unique_ptr<CDrawCutPiece> LongPiece(float length, float x0 = 0.0f, float y0 = 0.0f)
{
    return std::make_unique<CDrawCutPiece>(*cut_test::LongPatternPiece(length, x0, y0), 0);
}

// A damaged piece of `teeth` teeth, its bottom edge sewn 10 mm.
std::unique_ptr<CDrawCutPiece> ToothedPiece(int teeth)
{
    return std::make_unique<CDrawCutPiece>(*SewnPiece(Lines(cut_test::ToothedOutline(teeth)), {0}, 10.0f), 0);
}

// The spike piece of the cutting line's tests: a 50 × 30 rectangle with a spike 50 mm out and back
// on its right side, its bottom sewn 10 mm, at (x0, y0).
std::unique_ptr<CDrawCutPiece> SpikedPiece(float x0, float y0)
{
    std::vector<FloatPoint> path{{0, 0}, {50, 0}, {50, 15}, {100, 15}, {50, 15}, {50, 30}, {0, 30}, {0, 0}};
    for (FloatPoint& p : path)
        p = {x0 + p.x, y0 + p.y};
    return std::make_unique<CDrawCutPiece>(*SewnPiece(Lines(path), {0}, 10.0f), 0);
}

struct Case {
    const char* name;
    std::function<std::unique_ptr<CDrawCutPiece>()> make;
    float sampling;              // how far apart the outline's points are checked (mm)
    size_t mostPoints;           // the line has at most this many points
    bool hull;                   // the line is the hull of the outline and seam lines
    std::vector<FloatPoint> out; // points outside the line
};

// The line is computed at all (the 1 km piece took minutes, the toothed piece about as long in
// this build), closed and simple, holds every point of the outline and seam lines; a traced line
// has about as many points as a garment's and leaves out the dips of a concave top, a hull
// holds all.
TEST(CuttingLineCost, HugeAndDamagedPiecesAreCutOnASoundLineWithoutWaiting)
{
    const Case cases[] = {
        // Above the dip of the top, under the chord over it.
        {"102 m", [] { return LongPiece(102400); }, 500, 3000, false, {{25600, 51200}}},
        {"410 m", [] { return LongPiece(409600); }, 1000, 3000, false, {{102400, 204800}}},
        {"1 km", [] { return LongPiece(1.0e6f); }, 2000, 3000, false, {{250000, 500000}}},
        // Placed where floats are 2 mm apart, the 0.02 mm wide spike of the traced line is no line.
        {"spike 30 km out", [] { return SpikedPiece(3.0e7f, 3.0e7f); }, 1, 16, true, {}},
        {"6,000 teeth", [] { return ToothedPiece(6000); }, 10, 16, true, {}},
        // The same kinds as a garment has them: traced.
        {"spike at hand", [] { return SpikedPiece(0, 0); }, 1, 64, false, {{75, 10}, {75, 20}}},
        {"60 teeth", [] { return ToothedPiece(60); }, 10, 400, false, {{10, 1500}, {310, 1500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto piece = c.make();
        ASSERT_EQ(piece->CutsOn(), CCutPieceData::CutOn::CuttingLine);
        const std::vector<FloatPoint>& line = piece->CuttingPoints();
        ASSERT_GE(line.size(), 3u);
        EXPECT_LE(line.size(), c.mostPoints);
        EXPECT_EQ(WhyNotSimple(line), "");
        const std::vector<FloatPoint> points = PiecePoints(*piece, c.sampling);
        double magnitude = 1.0;
        for (FloatPoint p : points)
            magnitude = std::max({magnitude, std::fabs(static_cast<double>(p.x)), std::fabs(static_cast<double>(p.y))});
        const double slack = std::max(0.02, 4.0 * FloatSpacing(magnitude));
        size_t outside = 0;
        for (FloatPoint p : points)
            if (cut_test::Inside(line, p) < -slack && outside++ < 3)
                ADD_FAILURE() << "(" << p.x << ", " << p.y << ") lies " << -cut_test::Inside(line, p)
                              << " mm outside the line";
        EXPECT_EQ(outside, 0u);
        for (FloatPoint p : c.out)
            EXPECT_LT(cut_test::Inside(line, p), 0.0) << p.x << ", " << p.y;
        if (c.hull) {
            // Convex: every corner turns the same way.
            std::vector<FloatPoint> open = line;
            if (open.front().x == open.back().x && open.front().y == open.back().y)
                open.pop_back();
            int left = 0, right = 0;
            for (size_t i = 0; i < open.size(); ++i) {
                const int t = Turn(open[i], open[(i + 1) % open.size()], open[(i + 2) % open.size()]);
                left += t > 0;
                right += t < 0;
            }
            EXPECT_TRUE(left == 0 || right == 0) << left << " left, " << right << " right";
        }
        // The bounds the program asks for follow the line.
        const CDrawRect box = piece->GetBounds();
        const float x0 = std::min(box.GetPointX(0), box.GetPointX(1)), x1 = std::max(box.GetPointX(0), box.GetPointX(1));
        const float y0 = std::min(box.GetPointY(0), box.GetPointY(1)), y1 = std::max(box.GetPointY(0), box.GetPointY(1));
        for (FloatPoint p : line)
            EXPECT_TRUE(x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1) << p.x << ", " << p.y;
    }
}

} // namespace
} // namespace cutting_line_cost_test
