#include "cutpieces/DrawCutPiece.h"

#include <vector>

int CDrawCutPiece::SetUnfolded(int mode)
{
    if (!GetSymmetryAxis())
        return 0;
    const bool unfolded = (m_dwFlags & 0x1) != 0;
    if (mode == -1) {
        if (unfolded)
            FoldSymmetric(nullptr);
        else
            UnfoldSymmetric(nullptr);
    } else if (mode == 0) {
        if (!unfolded)
            return 0;
        FoldSymmetric(nullptr);
    } else {
        if (unfolded)
            return 0;
        UnfoldSymmetric(nullptr);
    }
    OutlineReshaped();
    return 1;
}

void CDrawCutPiece::OutlineReshaped()
{
    ShapeEdited();
    SetBoundsFromPiece(false);
    UpdateExtents();
    // The cached outline belongs to the old shape: without it the next region request builds
    // outline and region from the new one.
    std::vector<CPoint>().swap(m_regionOutline);
}
