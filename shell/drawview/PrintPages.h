// The page grid of a printed or plotted drawing: the drawing's extents, the print scale, the pages
// across and down, the page count with the page map, and where the page map writes each page
// number; and the pieces' notch marks that a job lays on the seam line or on the net outline.
#pragma once

#include "drawview/ClipRect.h"
#include "lines/DrawBlock.h"

#include <cstdint>
#include <string>
#include <vector>

class CDC;
class CDrawGrainLine;
class CDrawPiece;
class CPatternData;

// The children of a block, in order (empty slots included).
inline std::vector<CDrawObj*> PrintBlockChildren(const CDrawBlock* block)
{
    std::vector<CDrawObj*> out;
    if (block)
        for (int i = 0; i < block->GetChildCount(); ++i)
            out.push_back(block->GetChild(i));
    return out;
}

// The extents of the entities of the given kinds (type bits) in model mm; with pieceMarks the
// line-like members of each piece's marks block count as well. found is false when none counts.
struct DrawingExtents {
    bool found = false;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
};
DrawingExtents MeasureDrawing(CPatternData* data, uint32_t kinds, bool pieceMarks);

// The notch marks of every outline element of the piece that has a notch group and a seam line,
// built again: against the seam line (onSeam), or on the element alone with the group's seam link
// cleared.
void RebuildPieceNotches(CDrawPiece* piece, bool onSeam);

struct PrintPageLayout {
    float scale = 0.0f;
    int across = 0; // page columns; 0: nothing to print
    int down = 0;   // page rows; 0: nothing to print
    int pageCount = 0; // across × down, and one more for the page map of two rows or more (at most INT_MAX)
};

// The drawing's extents w × h (model mm) on pages of pageWidth × pageHeight mm. One sheet: the
// scale that fits the drawing on one page, at most 1.0. Otherwise the scale given, held to the
// three print scales 0.23, 0.196 and 0.158 (within 0.001; any other becomes 0.196). A drawing
// takes at least one page each way, a line without height (or width) included.
PrintPageLayout LayOutPrintPages(float w, float h, int pageWidth, int pageHeight, float scale, bool oneSheet);

// One number of the page map: the page, at its place (0.1 mm, page coordinates, y up).
struct PageMapCell {
    int page;
    int x;
    int y;
};
// The page numbers of the map in map order: row i from 1 at y = -150 - (i - 1) × 100, column j
// from 1 at x = 150 + (j - 1) × 100, the number (down - i) × across + j: the map's top row lists
// the pages of the last page row.
std::vector<PageMapCell> PageMapCells(int across, int down);

// Output records (CDrawObj::GetOutputPolyline: a header (k, 0), then k points) drawn on a printed
// page in the pen the context holds: every point moved by (dx, dy), every segment clipped to clip.
// A header that claims more points than follow ends the drawing.
void DrawOutputRecords(CDC* dc, const std::vector<CPoint>& records, int dx, int dy, const CClipRect& clip);

// The two lines of a grain-line label printed along the grain line, reading left to right (a line
// drawn leftward is read as the same line drawn rightward), centred on (mx, my), the mapped middle
// of the line (page units, y up): the first line there, the second one text height under it; in
// the grain line's font height page units high (6 mm unless given), blue. The grain line itself is
// left as it was. With firstLineAbove the first line stands over the grain line instead, the
// second under it, as the marker's view shows a label.
void PrintGrainLabelLines(CDC* dc, const CDrawGrainLine* grain, double mx, double my, const std::string& first,
                          const std::string& second, int height = 60, bool firstLineAbove = false);

// The pages of a typed range of the print range dialog in a drawing of pages pages: two whole
// decimal numbers, blanks around them allowed, each from 1 to pages (5 to 2 runs downwards). False
// for anything else: a page that is no page of the drawing would only feed paper, or never end.
bool ReadPlotPageRange(const std::string& from, const std::string& to, int64_t pages, int64_t* first, int64_t* last);
// What the user is told of a range that is refused.
std::string PlotPageRangeError(int64_t pages);
