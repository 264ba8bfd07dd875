// CDrawRect: the rectangle given by two corner points. Every bounds operation answers one by
// value; it can also stand in a document as an entity of its own. Its record is the base part
// alone.
#pragma once

#include "DrawObj.h"

class CDrawRect : public CDrawObj {
public:
    // Corner-ordering constructor: point 0 = (smaller x, smaller y), point 1 = (larger x,
    // larger y); valid. Built from (FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX) it spans the plane.
    CDrawRect(float x0, float y0, float x1, float y1);
    // The corners as they are.
    CDrawRect(const CDrawRect& src);
    // Load constructor: the base part. A record without its two corners is refused
    // (CFileException) rather than making a rectangle that has none.
    explicit CDrawRect(CFile* file);
    CDrawRect& operator=(const CDrawRect& src) = default;
    ~CDrawRect() override;

    void Load(CFile* file) override;

private:
    void CheckCorners(CFile* file);
};
