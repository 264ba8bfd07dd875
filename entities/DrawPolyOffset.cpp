// The chain's parallel offset.
#include "DrawPoly.h"

bool CDrawPoly::OffsetParallel(float dStart, float dEnd, int, int)
{
    return OffsetParallelWithWidths(dStart, dEnd, nullptr, nullptr);
}

bool CDrawPoly::OffsetParallelWithWidths(float, float, const float*, const float*)
{
    return false;
}
