// Small helpers that the pattern view's tool families share.
#pragma once

#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "base/BaseHelpers.h"
#include "base/FloatPoint.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/LineHelpers.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace toolhelpers {

// The bit of a step's kind that marks a typed number or point (TOOL_TYPEDREL, TOOL_TYPEDABS).
inline constexpr unsigned kTypedBit = 0x800000u;

// The pattern piece that e is, or null.
inline CDrawPiece* AsPiece(CDrawObj* e)
{
    return e && e->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(e) : nullptr;
}

// The document's index array keeps a tool's floats as their raw 32 bits.
inline void StoreFloat(int* slot, float value)
{
    std::memcpy(slot, &value, sizeof value);
}
inline float LoadFloat(const int* slot)
{
    float value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}
inline void StoreFloat(int* entries, int i, float value)
{
    StoreFloat(entries + i, value);
}
inline float LoadFloat(const int* entries, int i)
{
    return LoadFloat(entries + i);
}

// The entity's record as a pattern file holds it. An edit made on a copy changed nothing when the
// copy's record is the same after the edit as before it: such an edit records no undo step.
inline std::vector<uint8_t> SavedRecord(CDrawObj& e)
{
    CMemFile file;
    e.Save(&file, true);
    return file.Data();
}

// The foot of (qx, qy) on the line a·x + b·y + c = 0 (a² + b² = 1).
inline FloatPoint FootOn(float a, float b, float c, float qx, float qy)
{
    const float along = b * qx - a * qy;
    return {b * along - a * c, -a * along - b * c};
}

// Stores the line through (x, y) with the direction angle as entries 0 to 2: a = sin, b = -cos,
// c; its forward direction is (-b, a).
inline void StoreDirection(int* entries, float angle, float x, float y)
{
    const float s = std::sin(angle), co = std::cos(angle);
    StoreFloat(entries, 0, s);
    StoreFloat(entries, 1, -co);
    StoreFloat(entries, 2, -(x * s - y * co));
}

// Of the four half-lines that bisect a corner (alpha the direction of one, the others a quarter
// turn apart), the direction of the one that lies between the directions of the two picks seen
// from the corner (first and second, radians). Far angles (alpha may be a stored entity's) are
// first brought near zero, so the steps stay few.
inline float BisectorBetweenPicks(float alpha, float first, float second)
{
    constexpr float kPi = 3.1415927f;
    alpha = NearTurns(alpha);
    first = NearTurns(first);
    second = NearTurns(second);
    while (first < second)
        first += 2.0f * kPi;
    while (first > second + kPi)
        first -= 2.0f * kPi;
    const float lo = std::fmin(second, first), hi = std::fmax(second, first);
    while (alpha < lo)
        alpha += 2.0f * kPi;
    while (alpha >= lo + 2.0f * kPi)
        alpha -= 2.0f * kPi;
    while (alpha > hi)
        alpha -= kPi * 0.5f;
    while (alpha < lo)
        alpha += kPi * 0.5f;
    return alpha;
}

// A temporary marker of another tool (a notch tool's marker line, run-time bit 0 of its aux word,
// or its marker point, dot shape 3), which the scale and fill tools never take.
inline bool IsTemporaryMarker(const CDrawObj* e)
{
    if (e->m_dwType & DOT_LINE)
        if (const auto* line = dynamic_cast<const CDrawLine*>(e))
            return (line->m_nAux & 1u) != 0;
    if (e->m_dwType & DOT_POINT)
        if (const auto* point = dynamic_cast<const CDrawPoint*>(e))
            return point->m_nDotShape == 3;
    return false;
}

// A segment a chain tool has finished (the straight line, the fixed-length line): added to the
// document when its ends lie apart (its valid bit), else deleted, since a segment whose ends
// coincide is none. Answers the point the chain goes on from: the segment's end when it was
// added, its start when it was not, so that a point too close to the last to make a segment
// leaves no gap in the chain.
inline FloatPoint KeepChainSegment(CPatternData& doc, CDrawObj* segment)
{
    const FloatPoint start{segment->GetPointX(0), segment->GetPointY(0)};
    const FloatPoint end{segment->GetPointX(1), segment->GetPointY(1)};
    if ((segment->m_dwState & DOS_VALID) && doc.AddObject(segment))
        return end;
    delete segment;
    return start;
}

// Whether e is one of the document's entities. Compared by address only: an entity the document
// let go of may be gone.
inline bool InDocument(const CPatternData& doc, const CDrawObj* e)
{
    if (!e)
        return false;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (doc.GetObjectAt(i) == e)
            return true;
    return false;
}

// The piece a tool keeps across its steps, found again in the document: the slot it was picked
// at (*slot) names it no longer once the slots have closed up (writing the pattern data does) or
// the piece was taken out, so the piece itself is the key, only compared with the document's
// entities, never followed. *slot is brought up to date; null (and *slot -1) when the piece is no
// longer in the document.
inline CDrawPiece* FindKeptPiece(const CPatternData& doc, int* slot, const CDrawObj* key)
{
    if (!key) {
        *slot = -1;
        return nullptr;
    }
    if (doc.GetObjectAt(*slot) != key) {
        *slot = -1;
        for (int i = 0; i < doc.GetObjectCount() && *slot < 0; ++i)
            if (doc.GetObjectAt(i) == key)
                *slot = i;
        if (*slot < 0)
            return nullptr;
    }
    return AsPiece(doc.GetObjectAt(*slot));
}

// A copy of the piece, null when it cannot be made.
inline std::unique_ptr<CDrawPiece> CopyOf(const CDrawPiece* piece)
{
    std::unique_ptr<CDrawObj> copied(CloneObject(piece));
    if (!dynamic_cast<CDrawPiece*>(copied.get()))
        return nullptr;
    return std::unique_ptr<CDrawPiece>(static_cast<CDrawPiece*>(copied.release()));
}

// The copy's member standing where the piece's member e stands (both numbered), when it is of
// the same kind with the same points; else null.
inline CDrawObj* Counterpart(const CDrawObj* e, const CDrawPiece& copy)
{
    CDrawObj* m = copy.GetEntity(e->m_nIndex);
    if (!m || m->m_dwType != e->m_dwType || m->GetPointCount() != e->GetPointCount())
        return nullptr;
    for (int i = 0; i < e->GetPointCount(); ++i)
        if (m->GetPointX(i) != e->GetPointX(i) || m->GetPointY(i) != e->GetPointY(i))
            return nullptr;
    return m;
}

// The main window's cut-piece bar, null without one.
inline CPieceBar* PieceBar()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->m_wndPieceBar : nullptr;
}

// Whether both coordinates are finite numbers.
inline bool Finite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// The line-like entity that e is, or null (the entity model's own).
using ::AsLine;

// The passes that follow an edit of a piece's outline, darts or pleats: the seam allowance, its
// corners and the marks laid again, then the parts numbered.
inline void RunPostEditPasses(CDrawPiece& piece)
{
    piece.RebuildSeamAllowance();
    piece.RebuildSeamCorners(false);
    piece.RefitMarks(true);
    piece.NumberParts();
}

// The cut-piece bar makes the piece's cut piece again from its outline and seam (nothing without
// a bar).
inline void UpdateCutPieceOf(CDrawPiece* piece)
{
    if (CPieceBar* bar = PieceBar())
        bar->UpdateCutPiece(piece->m_strName, piece->m_strMaterial, piece->m_strSize, piece);
}

} // namespace toolhelpers
