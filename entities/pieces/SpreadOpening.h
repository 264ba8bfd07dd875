// CSpreadOpening: the geometry of one spread along a cut line of a pattern piece. The piece is cut
// from end A to end B; its fixed side stays, its moving side is carried by one rigid motion, and
// at each end a gap opens between the two sides. This class works out where the moving side's
// copy of the cut lands (A2, B2 and the turn theta) and the chains that fill the gaps (the
// opening chains at A and at B), either from the width of the opening at each end or from the
// offset of each end. The piece operation that spreads along the cut puts the results into the
// piece; on failure it changes the piece no further.
//
// The moving side is moved by (A2 - A), then turned about A2 by -theta.
//
// The caller fills in the inputs and keeps the entities they point to alive while an Open…
// operation runs; the class never changes them. The results are this object's until taken.
#pragma once

#include "chains/DrawPoly.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <memory>

class CDrawLineBase;

class CSpreadOpening {
public:
    // Openings (and offsets in x and in y) below this count as none.
    static constexpr float kMinOpening = 1.0f;
    // A hint crossing closer than this to its circle's centre counts as no opening.
    static constexpr float kMinHintDistance = 0.1f;
    // Fold lines are made long: this length from their first point, then the double the other
    // way.
    static constexpr float kFoldLength = 10000.0f;
    static constexpr float kFoldLengthBoth = 20000.0f;
    // The sweep of the circles about the ends.
    static constexpr float kFullTurn = 6.2831855f;
    // A turn below this (radians) counts as none for the double fold: the two positions of the
    // cut are taken as parallel.
    static constexpr float kMinTurn = 1e-4f;
    // A moved end closer than this to its old place has not moved.
    static constexpr float kSameEnd = 0.01f;

    // ---- Inputs ----

    CDrawPoint m_ptA;                       // end A of the cut on the outline
    CDrawPoint m_ptB;                       // end B
    const CDrawLineBase* m_pCut = nullptr;  // the cut's part inside the piece; its tag chooses its A end
    const CDrawObj* m_pFixed = nullptr;     // the fixed part of the outline, from end to end
    const CDrawObj* m_pMoving = nullptr;    // the moving part, in its place before the spread
    const CDrawObj* m_pElementA = nullptr;  // the outline element on which A lies
    const CDrawObj* m_pElementB = nullptr;  // the outline element on which B lies
    bool m_bFixedIsPart1 = false;           // the fixed part is part 1 (the one from B to A)
    bool m_bPartsExchanged = false;         // the two outline pieces were exchanged to make the parts
    bool m_bReferenceOnCut = false;         // the piece's reference point lies on the cut

    // ---- Results ----

    CDrawPoint m_ptA2;                        // where A lands on the moving side
    CDrawPoint m_ptB2;                        // where B lands
    float m_fTheta = 0.0f;                    // direction angle of A-B minus that of A2-B2
    CDrawPoint m_ptApexA;                     // where the fold line crosses A-A2 (single fold)
    CDrawPoint m_ptApexB;                     // where it crosses B-B2
    std::unique_ptr<CDrawPoly> m_pOpeningA;   // the chain from A to A2; null without an opening at A
    std::unique_ptr<CDrawPoly> m_pOpeningB;   // the chain from B to B2; null without an opening at B

    // Opens the cut by the widths a at A and b at B: the moved cut is the reflection of the cut
    // about a fold line touching the circles of radius a / 2 and b / 2 about the ends, and each
    // gap is filled like a closed dart's cap (folded twice when the reference point lies on the
    // cut). False, the results cleared, when the inputs are missing, when both openings count as
    // none, when a circle does not meet the moving part (or the cut), when the fold line does not
    // exist, or when the fold lines do not meet what they must.
    bool OpenByWidths(float a, float b);

    // Opens the cut by the offsets of its ends: A2 = A + (dxA, dyA); B2 is B + (dxB, dyB) brought
    // to the cut's length from A2 along the same ray, so the moved cut keeps its length. Each end
    // that moves gets a chain of two straight halves from the end to its moved place; an end whose
    // offset counts as none still gets one when the length correction moved B2 off B, so the
    // outline has no gap. False, the results cleared, only without ends or when A2 and B2
    // coincide (the moved cut has no direction).
    bool OpenByOffsets(float dxA, float dyA, float dxB, float dyB);

private:
    void ClearResults();
    // The single fold (straight and curved cuts): apexes, fold lines and the chains.
    bool FoldOnce(bool openA, bool openB, const CDrawLine& fold);
    // The double fold about the crossing of A-B and A2-B2.
    bool FoldTwice(bool openA, bool openB, const FloatPoint& pivot);
};
