// Small helpers of the line family that sources of several families use. A source includes this
// header rather than keeping a copy of its own.
#pragma once

#include "base/DrawObj.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"

// The entity as a line of any kind (null when it is none).
inline CDrawLineBase* AsLine(CDrawObj* e)
{
    return dynamic_cast<CDrawLineBase*>(e);
}
inline const CDrawLineBase* AsLine(const CDrawObj* e)
{
    return dynamic_cast<const CDrawLineBase*>(e);
}

// The entity as a straight line, by its kind (null when it is none).
inline const CDrawLine* AsDrawLine(const CDrawObj* other)
{
    return other != nullptr && (other->m_dwType & DOT_LINE) ? dynamic_cast<const CDrawLine*>(other) : nullptr;
}

// The length of the tangent lines that the lines and arcs give out.
inline constexpr double kTangentLength = 10000.0;
