#include "base/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace path_geometry {

double FloatStepAt(double magnitude)
{
    if (!(magnitude > 0.0))
        return 0.0;
    int e = 0;
    std::frexp(magnitude, &e); // magnitude in [2^(e-1), 2^e)
    return std::ldexp(1.0, e - std::numeric_limits<float>::digits);
}

namespace {

// The same test for a path beyond the grid's reach (a point graded past any garment, up to the
// largest float): the sides swept along x, each tested against those whose x range it shares, the
// orientations taken in doubles.
bool IsSimpleFarPath(const std::vector<FloatPoint>& path)
{
    const size_t n = path.size();
    if (n < 3)
        return false;
    const auto cross = [](FloatPoint o, FloatPoint a, FloatPoint b) {
        return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
    };
    const auto sign = [](double v) { return (v > 0.0) - (v < 0.0); };
    const auto within = [](FloatPoint a, FloatPoint b, FloatPoint q) {
        return std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= q.y &&
               q.y <= std::max(a.y, b.y);
    };
    const auto at = [&](size_t i) { return path[i % n]; };
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    const auto lowX = [&](size_t i) { return std::min(at(i).x, at(i + 1).x); };
    const auto highX = [&](size_t i) { return std::max(at(i).x, at(i + 1).x); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lowX(a) < lowX(b); });
    std::vector<size_t> active;
    for (const size_t i : order) {
        const float x = lowX(i);
        std::erase_if(active, [&](size_t j) { return highX(j) < x; });
        const FloatPoint a = at(i), b = at(i + 1);
        const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        for (const size_t j : active) {
            const FloatPoint c = at(j), d = at(j + 1);
            if (std::max(c.y, d.y) < y0 || std::min(c.y, d.y) > y1)
                continue;
            if ((i + 1) % n == j || (j + 1) % n == i) {
                const FloatPoint v = (i + 1) % n == j ? b : a;
                const FloatPoint e = (i + 1) % n == j ? a : b, f = (i + 1) % n == j ? d : c;
                const double dot = (double(e.x) - v.x) * (double(f.x) - v.x) + (double(e.y) - v.y) * (double(f.y) - v.y);
                if (cross(v, e, f) == 0.0 && dot > 0.0)
                    return false;
                continue;
            }
            const int o1 = sign(cross(a, b, c)), o2 = sign(cross(a, b, d));
            const int o3 = sign(cross(c, d, a)), o4 = sign(cross(c, d, b));
            if ((o1 * o2 < 0 && o3 * o4 < 0) || (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) ||
                (o3 == 0 && within(c, d, a)) || (o4 == 0 && within(c, d, b)))
                return false;
        }
        active.push_back(i);
    }
    return true;
}

} // namespace

bool IsSimpleFloatPath(const std::vector<FloatPoint>& path)
{
    // A float below 2^32 in size is a whole multiple of 2^-149; put on a grid of 2^-30 mm its
    // rounding is far below any step a piece holds, and every float from 2^-7 on lands exactly.
    constexpr double kBeyond = 4294967296.0;
    std::vector<GridPoint> exact;
    exact.reserve(path.size());
    for (const FloatPoint& p : path) {
        const double x = p.x, y = p.y;
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        if (!(std::fabs(x) < kBeyond) || !(std::fabs(y) < kBeyond))
            return IsSimpleFarPath(path);
        const GridPoint q(std::llround(std::ldexp(x, 30)), std::llround(std::ldexp(y, 30)));
        if (exact.empty() || !(exact.back() == q))
            exact.push_back(q);
    }
    while (exact.size() > 1 && exact.back() == exact.front())
        exact.pop_back();
    return IsSimplePath(exact);
}

} // namespace path_geometry
