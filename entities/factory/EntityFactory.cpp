#include "factory/EntityFactory.h"

#include "File.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "cutpieces/DrawCutPiece.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawText.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/DrawPleat.h"

#include <iterator>

// Both tables test the type word row by row; the first row whose bit is set chooses the class.
// Every class carries its bases' bits besides its own, so a class comes before its bases. A row
// whose class is not part of the model yet has no function and answers null, as a word that
// names no class does.

namespace {

using CreateFn = CDrawObj* (*)(CFile*);
using CloneFn = CDrawObj* (*)(const CDrawObj*);

template <typename T>
CDrawObj* Create(CFile* file)
{
    return new T(file);
}

// The class is told by the type word, which tools may change: a word that does not match the
// object's class gives no copy rather than a copy made from the wrong class.
template <typename T>
CDrawObj* Clone(const CDrawObj* src)
{
    const T* typed = dynamic_cast<const T*>(src);
    return typed ? new T(*typed) : nullptr;
}

// Class bits, as opposed to the flags DOT_MIRRORED and DOT_CHAINMEMBER and the piece-member use
// of DOT_PIECE.
constexpr uint32_t kClassBits = DOT_POINT | DOT_LINEBASE | DOT_LINE | DOT_CURVE | DOT_ARC | DOT_COMPOSITE | DOT_POLY |
                                DOT_FILL | DOT_DART | DOT_PLEAT | DOT_GRAINLINE | DOT_DIRECTIONLINE | DOT_WAVEPLEAT |
                                DOT_MARKREGION | DOT_DIMENSION | DOT_RECT | DOT_TEXT | DOT_ANGLEDIMENSION |
                                DOT_TOPSTITCH | DOT_NOTCHES | DOT_CUTPIECE | DOT_BUTTONS | DOT_BLOCK | DOT_PIECE;

struct FactoryRow {
    uint32_t bit;
    CreateFn create;
    // The class bits that an entity of the row's class may carry: its own and its bases' (set
    // with the function when the class joins the model).
    uint32_t classBits;
};

const FactoryRow kFactoryRows[] = {
    {DOT_DART, &Create<CDrawDart>, DOT_DART},
    {DOT_PLEAT, &Create<CDrawPleat>, DOT_PLEAT},
    {DOT_GRAINLINE, &Create<CDrawGrainLine>, DOT_LINEBASE | DOT_LINE | DOT_GRAINLINE},
    {DOT_DIMENSION, &Create<CDrawDimension>, DOT_LINEBASE | DOT_LINE | DOT_DIMENSION},
    {DOT_DIRECTIONLINE, &Create<CDrawDirectionLine>, DOT_LINEBASE | DOT_LINE | DOT_DIRECTIONLINE},
    {DOT_LINE, &Create<CDrawLine>, DOT_LINEBASE | DOT_LINE},
    {DOT_WAVEPLEAT, &Create<CDrawWavePleat>, DOT_LINEBASE | DOT_CURVE | DOT_WAVEPLEAT},
    {DOT_CURVE, &Create<CDrawCurve>, DOT_LINEBASE | DOT_CURVE},
    {DOT_ANGLEDIMENSION, &Create<CDrawAngleDimension>, DOT_LINEBASE | DOT_ARC | DOT_ANGLEDIMENSION},
    {DOT_ARC, &Create<CDrawArc>, DOT_LINEBASE | DOT_ARC},
    {DOT_FILL, &Create<CDrawFill>, DOT_LINEBASE | DOT_COMPOSITE | DOT_POLY | DOT_FILL},
    {DOT_POLY, &Create<CDrawPoly>, DOT_LINEBASE | DOT_COMPOSITE | DOT_POLY},
    {DOT_NOTCHES, &Create<CDrawNotches>, DOT_LINEBASE | DOT_COMPOSITE | DOT_NOTCHES},
    {DOT_TOPSTITCH, &Create<CDrawTopstitch>, DOT_LINEBASE | DOT_COMPOSITE | DOT_TOPSTITCH},
    {DOT_BUTTONS, &Create<CDrawButtons>, DOT_LINEBASE | DOT_COMPOSITE | DOT_BUTTONS},
    {DOT_COMPOSITE, &Create<CDrawComposite>, DOT_LINEBASE | DOT_COMPOSITE},
    {DOT_POINT, &Create<CDrawPoint>, DOT_POINT},
    {DOT_BLOCK, &Create<CDrawBlock>, DOT_BLOCK},
    {DOT_MARKREGION, &Create<CDrawMarkRegion>, DOT_MARKREGION},
    {DOT_TEXT, &Create<CDrawText>, DOT_TEXT},
    {DOT_RECT, &Create<CDrawRect>, DOT_RECT},
    {DOT_CUTPIECE, &Create<CDrawCutPiece>, DOT_CUTPIECE | DOT_PIECE},
    {DOT_PIECE, &Create<CDrawPiece>, DOT_PIECE},
};
static_assert(std::size(kFactoryRows) == 23);

struct CloneRow {
    uint32_t bit;
    bool exact; // the word must equal bit rather than carry it
    CloneFn clone;
};

const CloneRow kCloneRows[] = {
    {DOT_POINT, false, &Clone<CDrawPoint>},
    {DOT_GRAINLINE, false, &Clone<CDrawGrainLine>},
    {DOT_DIMENSION, false, &Clone<CDrawDimension>},
    {DOT_DIRECTIONLINE, false, &Clone<CDrawDirectionLine>},
    {DOT_LINE, false, &Clone<CDrawLine>},
    {DOT_WAVEPLEAT, false, &Clone<CDrawWavePleat>},
    {DOT_CURVE, false, &Clone<CDrawCurve>},
    {DOT_ANGLEDIMENSION, false, &Clone<CDrawAngleDimension>},
    {DOT_ARC, false, &Clone<CDrawArc>},
    {DOT_FILL, false, &Clone<CDrawFill>},
    {DOT_POLY, false, &Clone<CDrawPoly>},
    {DOT_NOTCHES, false, &Clone<CDrawNotches>},
    {DOT_TOPSTITCH, false, &Clone<CDrawTopstitch>},
    {DOT_BUTTONS, false, &Clone<CDrawButtons>},
    {DOT_COMPOSITE, false, &Clone<CDrawComposite>},
    {DOT_DART, false, &Clone<CDrawDart>},
    {DOT_PLEAT, false, &Clone<CDrawPleat>},
    // Every program copies a block by its bit, so that a piece's inner block (a piece member,
    // 0xC0000000) is copied with its piece rather than lost.
    {DOT_BLOCK, false, &Clone<CDrawBlock>},
    {DOT_MARKREGION, false, &Clone<CDrawMarkRegion>},
    {DOT_TEXT, false, &Clone<CDrawText>},
    {DOT_RECT, false, &Clone<CDrawRect>},
    {DOT_CUTPIECE, false, &Clone<CDrawCutPiece>},
    // Only a pattern piece's own word is exactly the piece bit; on other words it marks a member,
    // which the rows above copy as its class.
    {DOT_PIECE, true, &Clone<CDrawPiece>},
};
static_assert(std::size(kCloneRows) == 23);

// Whether a loaded entity's type word names the class it was read as: the row's bit is set and
// no class bit foreign to the class is.
bool NamesClass(uint32_t word, const FactoryRow& row)
{
    if (!(word & row.bit))
        return false;
    uint32_t classBits = word & kClassBits;
    if (classBits != DOT_PIECE)
        classBits &= ~static_cast<uint32_t>(DOT_PIECE); // the piece-member mark
    return (classBits & ~row.classBits) == 0;
}

} // namespace

bool TypeWordNamesClass(uint32_t word, uint32_t classBit)
{
    for (const FactoryRow& row : kFactoryRows)
        if (row.bit == classBit)
            return row.create != nullptr && NamesClass(word, row);
    return false;
}

CDrawObj* CreateObjectFromStream(CFile* file)
{
    uint32_t word = 0;
    try {
        word = file->ReadU32();
    } catch (const CFileException& e) {
        if (e.m_cause != CFileException::endOfFile)
            throw;
        return nullptr; // the stream ends before the type word
    }

    for (const FactoryRow& row : kFactoryRows) {
        if (!(word & row.bit))
            continue;
        if (row.create == nullptr)
            return nullptr;
        try {
            // Records nest (groups, chains, blocks, pieces hold their members' records): the
            // guard bounds the depth of a hostile file.
            CFile::NestingGuard guard(file);
            CDrawObj* obj = file->Guarded([&] { return row.create(file); });
            // The rebuilt entity keeps the type word of its base part, and everyone tells its
            // kind by that word: it must name the class that was made.
            if (!NamesClass(obj->m_dwType, row)) {
                delete obj;
                return nullptr;
            }
            return obj;
        } catch (const CFileException& e) {
            // A record cut short or with counts the stream cannot hold gives no entity; errors
            // of the file itself are for the caller to report.
            if (e.m_cause != CFileException::endOfFile && e.m_cause != CFileException::badFormat)
                throw;
            return nullptr;
        }
    }
    return nullptr;
}

CDrawObj* CloneObject(const CDrawObj* src)
{
    if (src == nullptr)
        return nullptr;
    const uint32_t word = src->m_dwType;
    for (const CloneRow& row : kCloneRows) {
        if (row.exact ? word != row.bit : !(word & row.bit))
            continue;
        return row.clone ? row.clone(src) : nullptr;
    }
    return nullptr;
}
