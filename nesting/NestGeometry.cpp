#include "NestGeometry.h"

#include <algorithm>

namespace nest {

double SignedArea(const COutline& outline)
{
    double twice = 0.0;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const SPoint& a = outline[i];
        const SPoint& b = outline[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

SBox BoundingBox(const COutline& outline)
{
    SBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const SPoint& p : outline) {
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return box;
}

COutline TurnOutline(const COutline& outline, double degrees, bool flipped)
{
    double c = 0.0, s = 0.0;
    const double turns = degrees / 90.0;
    if (turns == std::floor(turns)) {
        // Exact quarter turns, so 180 degrees maps (x, y) to exactly (-x, -y).
        const long k = ((static_cast<long>(turns) % 4) + 4) % 4;
        static const double cosines[4] = {1.0, 0.0, -1.0, 0.0};
        static const double sines[4] = {0.0, 1.0, 0.0, -1.0};
        c = cosines[k];
        s = sines[k];
    } else {
        const double radians = degrees * M_PI / 180.0;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    COutline turned;
    turned.reserve(outline.size());
    for (const SPoint& p : outline) {
        const double x = flipped ? -p.x : p.x;
        turned.push_back({c * x - s * p.y, s * x + c * p.y});
    }
    return turned;
}

bool PointInOutline(SPoint p, const COutline& outline, double dx, double dy)
{
    bool inside = false;
    const size_t n = outline.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = outline[i].x + dx, yi = outline[i].y + dy;
        const double xj = outline[j].x + dx, yj = outline[j].y + dy;
        if ((yi > p.y) != (yj > p.y)) {
            const double xCross = xj + (p.y - yj) * (xi - xj) / (yi - yj);
            if (p.x < xCross)
                inside = !inside;
        }
    }
    return inside;
}

bool PointStrictlyInOutline(SPoint p, const COutline& outline, double dx, double dy)
{
    // One pass: the even-odd crossing count, and whether p lies on an edge (then it is not inside).
    bool inside = false;
    const size_t n = outline.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const SPoint a{outline[j].x + dx, outline[j].y + dy}, b{outline[i].x + dx, outline[i].y + dy};
        if ((b.y > p.y) != (a.y > p.y)) {
            const double xCross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < xCross)
                inside = !inside;
        }
        if (p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
            p.y <= std::max(a.y, b.y) && Orient(a, b, p) == 0)
            return false;
    }
    return inside;
}

double SegmentDistance(SPoint p, SPoint a, SPoint b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0.0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double qx = a.x + t * vx - p.x, qy = a.y + t * vy - p.y;
    return std::sqrt(qx * qx + qy * qy);
}

} // namespace nest
