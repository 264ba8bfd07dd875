// CDrawRegularPolygon: the shape of the regular polygon tool, a chain of its n sides (straight
// lines, in vertex order, vertex 0 in the direction of the start angle from the centre and the
// following vertices at decreasing angles). It lives only while the tool runs: the tool hands the
// sides to the document and deletes the polygon without them. It has no type bit of its own, so
// a copy or a record of it is a plain chain's.
#pragma once

#include "chains/DrawPoly.h"

class CDrawRegularPolygon : public CDrawPoly {
public:
    // sizeMode 1: size is the inscribed radius (centre to the middle of a side); 2: the side
    // length; any other value: the circumradius (centre to a vertex). startAngle in radians.
    // Fewer than three sides or a circumradius below 1.0 give an empty polygon without the valid
    // bit.
    CDrawRegularPolygon(float cx, float cy, float size, int sizeMode, int sideCount, float startAngle);
    ~CDrawRegularPolygon() override;

    // Reshapes the polygon for new values: the sides are kept and moved while their number stays,
    // made anew when it changes. False, with the valid bit cleared and the sides left as they
    // were, when no polygon can be made.
    bool Rebuild(float cx, float cy, float size, int sizeMode, int sideCount, float startAngle);

private:
    // The n + 1 vertices (the last equal to the first); false when no polygon can be made.
    static bool Vertices(float cx, float cy, float size, int sizeMode, int sideCount, float startAngle,
                         std::vector<FloatPoint>& out);
};
