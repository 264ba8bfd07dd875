// The library's chain offset for an instruction count: the parallel offset, outward by 10 mm, of
// the closed wavy chain of 200 elements that BM_LibraryChainOffset offsets (100 straight lines,
// each followed by an arc or a curve in turn), as many times as the first argument asks (1 when
// not given), in the library's build (second argument 1 or absent) or the pattern program's (0).
// Counted by callgrind on the offset alone, the difference between 16 offsets and 1, over 15,
// is the instructions of one offset once the thread keeps its working lists (see
// docs/entities.md).
#include "Deliverable.h"
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"

#include <cmath>
#include <cstdlib>
#include <utility>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1;
    const bool library = argc > 2 ? std::atoi(argv[2]) != 0 : true;
    SetCurrentDeliverable(library ? Deliverable::Gradlib : Deliverable::Velmora);
    CDrawPoly chain;
    const int pairs = 100;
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
        chain.CDrawComposite::AddChild(new CDrawLine(x0, y0, xm, ym));
        if (i % 2 == 0) {
            chain.CDrawComposite::AddChild(new CDrawArc(xm, ym, xb, yb, x1, y1));
        } else {
            auto* curve = new CDrawCurve;
            curve->AppendNode(xm, ym, 1.0f, false);
            curve->AppendNode(xb, yb, 1.0f, false);
            curve->AppendNode(x1, y1, 1.0f, true);
            chain.CDrawComposite::AddChild(curve);
        }
    }
    for (int r = 0; r < runs; ++r) {
        CDrawPoly copy(chain);
        copy.OffsetParallel(10.0f, 10.0f, 0, 0);
        CDrawPoly gone;
        gone.TakeChildrenOf(&copy);
        gone.SetOwnsChildren(true);
    }
    return 0;
}
