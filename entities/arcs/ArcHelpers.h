// Small helpers of the arc family that sources of several families use. A source includes this
// header rather than keeping a copy of its own.
#pragma once

#include "arcs/DrawArc.h"
#include "base/DrawObj.h"

// The entity as an arc, by its kind (null when it is none).
inline const CDrawArc* AsArc(const CDrawObj* other)
{
    return other != nullptr && (other->m_dwType & DOT_ARC) ? dynamic_cast<const CDrawArc*>(other) : nullptr;
}

// How far an angle may pass an end of the sweep and still count as on it, radians.
inline constexpr float kSlack = 0.01f;
