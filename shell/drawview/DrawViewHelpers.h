// Small helpers that the sources of the drawing view share.
#pragma once

#include "Gdi.h"

inline constexpr COLORREF kRed = RGB(255, 0, 0);
