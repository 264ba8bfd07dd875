#include "app/SizeWay.h"

#include "app/ClothInfo.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"

#include <cmath>
#include <numbers>

namespace sizeway {

bool Applies(const CClothInfo& fabric)
{
    return fabric.m_block.grainLimit == 1;
}

bool SameGroup(const CDrawCutPiece& a, const CDrawCutPiece& b)
{
    return a.m_info.GetText(CutPieceInfo::kSizeName) == b.m_info.GetText(CutPieceInfo::kSizeName);
}

bool Against(const CDrawCutPiece& a, const CDrawCutPiece& b)
{
    const double d = std::remainder(static_cast<double>(a.m_info.GetFloat(CutPieceInfo::kRotation)) -
                                        static_cast<double>(b.m_info.GetFloat(CutPieceInfo::kRotation)),
                                    2 * std::numbers::pi);
    return std::fabs(d) > std::numbers::pi / 2;
}

const CDrawCutPiece* WayOf(const std::vector<CDrawCutPiece*>& laid, const CDrawCutPiece& p)
{
    for (const CDrawCutPiece* l : laid)
        if (l && l != &p && SameGroup(*l, p))
            return l;
    return nullptr;
}

bool CanTurnHalf(const CDrawCutPiece& p)
{
    return p.m_info.GetInt(CutPieceInfo::kRotationRule) != 1;
}

bool TurnToWay(CDrawCutPiece& p, const CDrawCutPiece* way)
{
    if (!way || !Against(p, *way))
        return true;
    if (!CanTurnHalf(p))
        return false;
    const float cx = (p.m_bounds.GetPointX(0) + p.m_bounds.GetPointX(1)) * 0.5f;
    const float cy = (p.m_bounds.GetPointY(0) + p.m_bounds.GetPointY(1)) * 0.5f;
    return p.RotateIfAllowed(cx, cy, 3.1415927f, false, true);
}

bool TurnToItsSize(CDrawCutPiece& p, const std::vector<CDrawCutPiece*>& laid)
{
    return TurnToWay(p, WayOf(laid, p));
}

} // namespace sizeway
