// Packed device-independent bitmaps: one block holding a BITMAPINFOHEADER (40 bytes) or a
// BITMAPCOREHEADER (12 bytes), the colour table (4-byte RGBQUADs after an info header, 3-byte
// RGBTRIPLEs after a core header) and the pixel rows, each padded to a multiple of 4 bytes,
// bottom row first (top row first for an info header with a negative height). All fields are
// little-endian. Piece files carry such blocks as the thumbnails of their pieces.
//
// Blocks read from files are untrusted: CheckPackedDib looks at every header field that sizes
// something before any other function reads past the header, and the drawing and unpacking
// functions refuse a block that fails it.
#pragma once

#include "Gdi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBitmap;
class CDC;
class CPalette;

enum DibCompression : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

constexpr uint32_t kDibInfoHeaderSize = 40;
constexpr uint32_t kDibCoreHeaderSize = 12;

// A packed DIB in memory; a null pointer stands for a null handle.
using PackedDib = std::vector<uint8_t>;

// ---- Header functions (the header of a block that passed CheckPackedDib) ----

// Colour-table entries: biClrUsed when not 0, else 2, 16 or 256 for 1, 4 or 8 bits, 0 for more.
uint32_t GetDibColorCount(const uint8_t* header);
// Bytes of the colour table: entries × 4 after an info header, × 3 after a core header.
uint32_t GetDibPaletteSize(const uint8_t* header);
// biHeight (signed) or bcHeight.
int32_t GetDibHeight(const uint8_t* header);
int32_t GetDibWidth(const uint8_t* header);
uint16_t GetDibBitCount(const uint8_t* header);
// The pixel bits: the header plus its size plus the colour table.
const uint8_t* GetDibBits(const uint8_t* header);

// Whether the block is a packed DIB this system can read: header size 40 or 12; width and height
// 1 … 32767 (a negative info height for top-down rows); one plane; 1, 4, 8 or 24 bits (also 16
// and 32 after an info header), uncompressed; at most 256 colour-table entries; and the colour
// table and every pixel row inside the block. On failure, why (in English, for logs and tests).
bool CheckPackedDib(const uint8_t* block, size_t size, std::string* why = nullptr);

// The pixels of a checked block as a 32-bit bitmap, top row first; false for a bad block.
bool UnpackDib(const uint8_t* block, size_t size, CBitmap& bitmap);

// Paints the source rectangle of the DIB into the destination rectangle: at its own size when
// both rectangles have the same size, else stretched. Answers the scan lines painted (the DIB's
// height at its own size, the source height when stretched), 0 for a null handle or a block
// that fails CheckPackedDib (nothing is drawn). The palette changes nothing on a true-colour
// device and is accepted for the callers that pass one.
int DrawPackedDib(CDC* dc, const CRect& dest, const PackedDib* dib, const CRect& source,
                  const CPalette* palette = nullptr);

// Draws the bitmap at its own size with its top-left corner at (x, y) (logical units).
void DrawBitmapAt(CDC* dc, const CBitmap* bitmap, int x, int y);

// The bitmap as a packed DIB with an info header (bottom-up rows), a colour table of 2^bits
// entries for 1, 4 and 8 bits (the palette's colours when one with entries is given, else the
// bitmap's own), and the pixel rows. Null for BI_BITFIELDS, for any compression but BI_RGB (rows
// are written uncompressed only), and for a missing bitmap.
std::unique_ptr<PackedDib> MakeDibFromBitmap(const CBitmap* bitmap, uint32_t compression,
                                             const CPalette* palette = nullptr);
