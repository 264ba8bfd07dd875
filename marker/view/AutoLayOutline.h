// Outlines for the automatic lay.
#pragma once

#include "NestGeometry.h"

// An outline with fewer points that holds the piece's and reaches at most `allowance` beyond it
// (for outlines too detailed for the lay engine).
nest::COutline SimplifyOutlineOutward(const nest::COutline& outline, double allowance);
