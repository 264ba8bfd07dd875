// DXF export of the loose drawing: an ASCII DXF file of one ENTITIES section, every line ended by
// a single line feed, everything on layer "0" without colours or line types. A free point becomes
// a cross of two LINE entities (half-size 2.1 mm); every line-like entity becomes one POLYLINE per
// output record (CDrawObj::GetOutputPolyline at origin (0, 0), scale 1: tenths of a millimetre,
// truncated toward zero, collinear runs merged), each record's points written back in
// millimetres with one decimal. A polyline is flagged closed (group 70 = 1) only for a loop: a
// full circle, a closed curve, or a record that ends where it starts; an open line stays open. Texts, blocks, mark regions and pattern pieces
// are not exported.
//
// Numbers are written with "." as the decimal mark whatever the locale: other programs read
// them so.
#pragma once

#include <string>

class CPatternData;

// The whole text of the DXF file of the document's drawing, entities in document order.
std::string BuildDxfText(const CPatternData& data);

// Writes the DXF file of the document to path as a whole: the old file, if any, stays as it was
// until the new one is complete. Throws CFileException (with the path) when it cannot be written.
void WriteDxfFile(const std::string& path, const CPatternData& data);
