#include "base/PathGeometry.h"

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

bool IsSimpleFloatPath(const std::vector<FloatPoint>& path)
{
    // A float below 2^32 in size is a whole multiple of 2^-149; put on a grid of 2^-30 mm its
    // rounding is far below any step a piece holds, and every float from 2^-7 on lands exactly.
    constexpr double kBeyond = 4294967296.0;
    std::vector<GridPoint> exact;
    exact.reserve(path.size());
    for (const FloatPoint& p : path) {
        const double x = p.x, y = p.y;
        if (!(std::fabs(x) < kBeyond) || !(std::fabs(y) < kBeyond))
            return false;
        const GridPoint q(std::llround(std::ldexp(x, 30)), std::llround(std::ldexp(y, 30)));
        if (exact.empty() || !(exact.back() == q))
            exact.push_back(q);
    }
    while (exact.size() > 1 && exact.back() == exact.front())
        exact.pop_back();
    return IsSimplePath(exact);
}

} // namespace path_geometry
