#include "DrawRect.h"

#include "File.h"

#include <algorithm>

CDrawRect::CDrawRect(float x0, float y0, float x1, float y1)
{
    m_dwType |= DOT_RECT;
    m_points.SetSize(2);
    m_points[0] = {std::min(x0, x1), std::min(y0, y1)};
    m_points[1] = {std::max(x0, x1), std::max(y0, y1)};
    m_dwState |= DOS_VALID;
}

CDrawRect::CDrawRect(const CDrawRect& src) : CDrawObj(src) {}

CDrawRect::CDrawRect(CFile* file) : CDrawObj(file)
{
    CheckCorners(file);
}

CDrawRect::~CDrawRect() = default;

void CDrawRect::Load(CFile* file)
{
    CDrawObj::Load(file);
    CheckCorners(file);
}

void CDrawRect::CheckCorners(CFile* file)
{
    if (GetPointCount() < 2) {
        // Keep the two corners every rectangle has, in case the caller keeps this object.
        m_points.SetSize(2);
        throw CFileException(CFileException::badFormat, "rectangle record without its corners", file->GetFilePath());
    }
}
