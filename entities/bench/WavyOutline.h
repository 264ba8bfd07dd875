// The wavy outline of the entity benchmarks: 2 × pairs elements round a circle about 1 m across,
// each straight line followed by an arc or a curve in turn, the radius wavy so that the corners
// turn both ways. Each element is handed to add, in order, for the caller to own.
#pragma once

#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"

#include <cmath>
#include <utility>

template <class Add>
void WavyOutlineElements(int pairs, Add add)
{
    const double step = 2.0 * 3.14159265358979 / pairs;
    auto at = [](double a, double r) { return std::pair<float, float>{float(r * std::cos(a)), float(r * std::sin(a))}; };
    for (int i = 0; i < pairs; ++i) {
        const double a0 = i * step;
        const double r0 = 500.0 + (i % 2 == 0 ? 0.0 : 40.0);
        const double r1 = 500.0 + ((i + 1) % 2 == 0 ? 0.0 : 40.0);
        const auto [x0, y0] = at(a0, r0);
        const auto [xm, ym] = at(a0 + step * 0.5, (r0 + r1) * 0.5);
        const auto [xb, yb] = at(a0 + step * 0.75, (r0 + r1) * 0.5 + 6.0);
        const auto [x1, y1] = at(a0 + step, r1);
        add(new CDrawLine(x0, y0, xm, ym));
        if (i % 2 == 0) {
            add(new CDrawArc(xm, ym, xb, yb, x1, y1));
        } else {
            auto* curve = new CDrawCurve;
            curve->AppendNode(xm, ym, 1.0f, false);
            curve->AppendNode(xb, yb, 1.0f, false);
            curve->AppendNode(x1, y1, 1.0f, true);
            add(curve);
        }
    }
}
