// The checks of the marker program's readers. They link the marker program's library, which no
// binary of another program may hold beside its own, so they keep a registry of their own
// (MarkerReaderChecks.cpp, in place of ReaderChecks.cpp), with the same harness and replay test.
#pragma once

#include "ReaderChecks.h"

// A fabric block (208 bytes) as fabric library and mark files hold it, read without and with its
// tag: a refused block leaves the record as it was, an accepted one writes back to the same bytes,
// fills the property grid's values and paints within the clip of a window.
std::string CheckFabricBlock(const uint8_t* data, size_t size);

// A fabric library file: refused as a whole, or every fabric block read and written back to its
// bytes.
std::string CheckFabricLibrary(const uint8_t* data, size_t size);
// The piece bar's section of a mark file read into a bar: a refused section leaves the bar empty,
// an accepted one is written and read again to the same bytes.
std::string CheckPieceBarSection(const uint8_t* data, size_t size);

// A mark file read as a whole: refused, or written and read again to the same bytes.
std::string CheckMarkFile(const uint8_t* data, size_t size);
// A temporary lay file: refused, or every split slot within the lay and the lay written and read
// again to the same bytes.
std::string CheckLayFile(const uint8_t* data, size_t size);
