// CPointList: the list of model points into which geometric queries put their results
// (intersections, points at a distance, division points, tangent points, sorted cut points).
// Its conditional append keeps such lists free of repeated points: it decides when two results
// count as one point.
#pragma once

#include "base/FloatPoint.h"

class CDrawObj;

class CPointList : public CFloatPointArray {
public:
    CPointList() : CFloatPointArray(5) {}

    // Appends (x, y) and answers its index, unless the list is not empty and its last point lies
    // closer than tol (dx² + dy² < tol²): then nothing is added and the answer is -1. Only the
    // last point is compared; tol 0 always appends.
    int AddPointIfApart(float x, float y, float tol);
    // The same for the entity's point 0.
    int AddEntityPointIfApart(const CDrawObj* entity, float tol);
    // Exchanges points i and j (both valid indices).
    void SwapPoints(int i, int j);
    // Reverses the order of the points.
    void ReverseOrder();
};
