#include "base/PointDefaults.h"

int g_nDotShape = 0;
float g_fDotSize = 5.0f;
bool g_bHasMainWindow = false;
