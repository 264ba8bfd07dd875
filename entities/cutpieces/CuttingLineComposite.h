// The cutting line of a cut piece sewn on some of its edges (CCutPieceData::Cutting::line): a
// composite of the straight steps between its points, in order round the piece, the last back to
// the first. It draws and plots step by step as any composite does; its output polyline (what the
// programs' plotters, prints and page writers read) is the whole line as one polyline through
// every point, however short the steps between them. (A line-like element's own output leaves out
// a point within a millimetre of the one before, and a step shorter than that altogether, which
// would lift the pen along the fine curves and the corners of a cutting line.)
#pragma once

#include "lines/DrawComposite.h"

#include <vector>

class CCuttingLineComposite : public CDrawComposite {
public:
    CCuttingLineComposite() = default;
    // The steps of another cutting line, cloned.
    explicit CCuttingLineComposite(const CDrawComposite& src) : CDrawComposite(src) {}

    // One record for each run of steps that join end to start (one for the whole line): every
    // point mapped as the line base maps it, (trunc((x - originX) 10 sx), trunc((y - originY) 10
    // sy)) (sy -1: sx), each a stroke's end (a point mapped onto the one before it left out); with
    // the composite's colour and line weight for each record.
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;
};
