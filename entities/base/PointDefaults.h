// The program-wide dot settings that new point entities of the pattern design program take.
// The main frame reads the dot shape from the value "Dot Shape" of the settings key at start-up
// and creates the main window with a dot size of 5.0 mm; the dot shape dialog changes both.
#pragma once

// Dot shape code of new points (0 until the main frame has read "Dot Shape").
extern int g_nDotShape;
// Dot size of new points in millimetres.
extern float g_fDotSize;
// Set by the pattern design program's main frame when it is created: only then do new points
// take the dot size as their line weight.
extern bool g_bHasMainWindow;
