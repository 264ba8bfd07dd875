// The library's chain offset for an instruction count: the parallel offset, outward by 10 mm, of
// the closed wavy chain of 200 elements that BM_LibraryChainOffset offsets (100 straight lines,
// each followed by an arc or a curve in turn), as many times as the first argument asks (1 when
// not given), in the library's build (second argument 1 or absent) or the pattern program's (0).
// Counted by callgrind on the offset alone, the difference between 16 offsets and 1, over 15,
// is the instructions of one offset once the thread keeps its working lists (see
// docs/entities.md).
#include "Deliverable.h"
#include "WavyOutline.h"
#include "chains/DrawPoly.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1;
    const bool library = argc > 2 ? std::atoi(argv[2]) != 0 : true;
    SetCurrentDeliverable(library ? Deliverable::Gradlib : Deliverable::Velmora);
    CDrawPoly chain;
    WavyOutlineElements(100, [&](CDrawObj* e) { chain.CDrawComposite::AddChild(e); });
    for (int r = 0; r < runs; ++r) {
        CDrawPoly copy(chain);
        copy.OffsetParallel(10.0f, 10.0f, 0, 0);
        CDrawPoly gone;
        gone.TakeChildrenOf(&copy);
        gone.SetOwnsChildren(true);
    }
    return 0;
}
