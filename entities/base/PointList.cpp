#include "base/PointList.h"

#include "base/DrawObj.h"

#include <algorithm>
#include <utility>

int CPointList::AddPointIfApart(float x, float y, float tol)
{
    if (!IsEmpty()) {
        const FloatPoint& last = (*this)[GetSize() - 1];
        const float dx = x - last.x;
        const float dy = y - last.y;
        if (dx * dx + dy * dy < tol * tol)
            return -1;
    }
    return Add({x, y});
}

int CPointList::AddEntityPointIfApart(const CDrawObj* entity, float tol)
{
    return AddPointIfApart(entity->GetPointX(0), entity->GetPointY(0), tol);
}

void CPointList::SwapPoints(int i, int j)
{
    std::swap((*this)[i], (*this)[j]);
}

void CPointList::ReverseOrder()
{
    if (!IsEmpty())
        std::reverse(GetData(), GetData() + GetSize());
}
