#pragma once

// An open device or port as the programs pass it around (plotter and digitizer ports); null when
// none is open.
using HANDLE = void*;
