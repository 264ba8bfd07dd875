// The colour of a COLORREF as the painter takes it.
#pragma once

#include "Gdi.h"

#include <QColor>

inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
