#include "drawview/ClipRect.h"

#include <climits>
#include <cstdint>
#include <initializer_list>

namespace {

// number × numerator / denominator rounded half away from zero, as MulDiv does, but with an
// intermediate wide enough for any differences of ints.
int64_t ScaleRounded(int64_t number, int64_t numerator, int64_t denominator)
{
    __int128 p = static_cast<__int128>(number) * numerator;
    __int128 d = denominator;
    if (d < 0) {
        d = -d;
        p = -p;
    }
    __int128 q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
    // Between an inside and an outside end |numerator| <= |denominator|, so |q| <= |number| < 2^33;
    // other arguments are held to a range that the caller's sum cannot overflow.
    constexpr int64_t kLimit = int64_t(1) << 40;
    if (q > kLimit)
        q = kLimit;
    if (q < -kLimit)
        q = -kLimit;
    return static_cast<int64_t>(q);
}

int ClampCutToInt(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

constexpr int kEdgeBits[4] = {2, 1, 4, 8};

} // namespace

CClipRect CClipRect::Window16() { return CClipRect(32766, -32766, 32766, -32766); }

void CClipRect::SetRect(const CRect& rect)
{
    m_nRight = rect.right;
    m_nLeft = rect.left;
    m_nTop = rect.top;
    m_nBottom = rect.bottom;
}

bool CClipRect::ContainsPoint(CPoint p) const
{
    return m_nLeft <= p.x && p.x < m_nRight && m_nBottom < p.y && p.y <= m_nTop;
}

int CClipRect::GetOutcode(CPoint p) const
{
    int code = 0;
    if (p.x >= m_nRight)
        code |= 2;
    else if (p.x <= m_nLeft)
        code |= 1;
    if (p.y >= m_nTop)
        code |= 4;
    else if (p.y <= m_nBottom)
        code |= 8;
    return code;
}

void CClipRect::CutAtEdge(CPoint* out, CPoint a, CPoint b, int edge) const
{
    if (!out)
        return;
    const bool fixesX = edge == EdgeRight || edge == EdgeLeft;
    const int value = edge == EdgeRight ? m_nRight : edge == EdgeLeft ? m_nLeft : edge == EdgeTop ? m_nTop : m_nBottom;
    const int64_t ac = fixesX ? a.x : a.y;
    const int64_t bc = fixesX ? b.x : b.y;
    const int64_t ao = fixesX ? a.y : a.x;
    const int64_t bo = fixesX ? b.y : b.x;
    const int64_t t = value - ac;
    const int64_t d = bc - ac;
    // d is never 0 here: a lies inside the edge and b outside it.
    const int other = d == 0 ? static_cast<int>(ao) : ClampCutToInt(ao + ScaleRounded(bo - ao, t, d));
    if (fixesX)
        *out = {value, other};
    else
        *out = {other, value};
}

bool CClipRect::ClipSegment(CPoint* p1, CPoint* p2) const
{
    int c1 = GetOutcode(*p1);
    int c2 = GetOutcode(*p2);
    if (c1 == 0 && c2 == 0)
        return true;
    if (c1 == c2 && (c1 == 1 || c1 == 2 || c1 == 4 || c1 == 8))
        return false;
    for (int edge : {EdgeBottom, EdgeTop, EdgeLeft, EdgeRight}) {
        const int bit = kEdgeBits[edge];
        if (c1 & c2 & bit)
            return false;
        if ((c1 | c2) & bit) {
            if (c1 & bit)
                CutAtEdge(p1, *p2, *p1, edge);
            else
                CutAtEdge(p2, *p1, *p2, edge);
            c1 = GetOutcode(*p1);
            c2 = GetOutcode(*p2);
        }
    }
    return true;
}
