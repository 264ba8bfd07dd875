// CLayoutPages: the pages of the piece layout window and the cut pieces placed on them. A page is
// nothing but a page index kept with each placed piece; the layout is kept in no file.
//
// Page coordinates are model millimetres with the page centred on the origin, y growing towards
// the page's top edge. A placed piece has a box centred on its centre point: the piece's stored
// bounds × the shrinkage factor × the layout scale in each direction. The piece is shown and
// output fitted into that box, so the box, not the piece's own coordinates, decides where it
// stands on the page. The box's top is its smaller y, its bottom its larger one.
//
// The pages own the placements and the pieces placed; a piece taken off the pages (sent back,
// or its page deleted) is handed to the caller.
#pragma once

#include <memory>
#include <vector>

class CDrawCutPiece;

struct PiecePlacement {
    CDrawCutPiece* m_pPiece = nullptr; // owned while placed
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fRight = 0.0f;
    float m_fBottom = 0.0f;
    float m_fCenterX = 0.0f;
    float m_fCenterY = 0.0f;
    int m_nPage = 0;

    // Strictly inside the box: left < x < right and top < y < bottom.
    bool Contains(float x, float y) const { return m_fLeft < x && x < m_fRight && m_fTop < y && y < m_fBottom; }
};

class CLayoutPages {
public:
    CLayoutPages() = default;
    // Deletes every placed piece and placement.
    ~CLayoutPages();
    CLayoutPages(const CLayoutPages&) = delete;
    CLayoutPages& operator=(const CLayoutPages&) = delete;

    // The box of the piece centred on (x, y): its stored bounds × fx × scale wide and × fy × scale
    // high. Into left, top, right, bottom.
    void BoxAt(const CDrawCutPiece* piece, float x, float y, float box[4]) const;
    // Places the piece (taken over) on the current page centred on (x, y); null for a null piece.
    PiecePlacement* AddPieceAt(CDrawCutPiece* piece, float x, float y);
    // The first placement, in the order they were made, on the current page whose box holds the
    // point strictly; null when none.
    PiecePlacement* HitTest(float x, float y) const;
    // The box and the centre move together.
    void MovePlacement(PiecePlacement* placement, float dx, float dy);
    // Turns the piece by angle (radians) about the placement's centre unless its rotation rule
    // refuses; either way its stored bounds are taken afresh from the piece and the box is made
    // again around the unchanged centre. True when it turned.
    bool RotatePlacement(PiecePlacement* placement, float angle);
    // Takes the placement off the pages: its record goes and its piece is handed back, turned
    // first by minus its grain line's angle about its reference point (when it has a grain line
    // and its rule allows) with its stored bounds taken afresh. Null for a placement not held.
    CDrawCutPiece* TakeBack(PiecePlacement* placement);

    // ---- Pages ----
    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentPage() const { return m_nCurPage; }
    bool CanGoPrevious() const { return m_nCurPage > 0; }
    bool CanGoNext() const { return m_nCurPage + 1 < m_nPageCount; }
    bool CanDeletePage() const { return m_nPageCount > 1; }
    void PreviousPage();
    void NextPage();
    // One more page: after the current one (which it becomes) when that was the last, else an
    // empty page at the current index, the placements of that page and the later ones moving one
    // page up.
    void NewPage();
    // The current page goes: its pieces are taken back (see TakeBack) and answered in placement
    // order; later pages move one page down; the current page goes back one unless it is the
    // first. Nothing while only one page is left.
    std::vector<CDrawCutPiece*> DeletePage();

    // The placements of a page (0-based), in the order they were made.
    std::vector<PiecePlacement*> PlacementsOn(int page) const;
    const std::vector<std::unique_ptr<PiecePlacement>>& Placements() const { return m_placements; }
    bool Holds(const PiecePlacement* placement) const;

    // The layout scale (size on the page over real size) and the shrinkage factors 1 / (1 - s).
    float m_fLayoutScale = 0.1f;
    float m_fShrinkX = 1.0f;
    float m_fShrinkY = 1.0f;

private:
    int m_nPageCount = 1;
    int m_nCurPage = 0;
    std::vector<std::unique_ptr<PiecePlacement>> m_placements;
};
