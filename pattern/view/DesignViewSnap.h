// The snap engine of the pattern view: the snap-mode bits that commands 488-499 switch, the
// marker that shows a found feature, and the bounds index through which the engine finds the
// entities near the cursor (CDesignView::SnapPoint is in DesignViewSnap.cpp).
#pragma once

#include <cstdint>
#include <vector>

class CDC;
class CDrawObj;
class CPatternData;

// Snap-mode bits of CDesignView::SnapModes; a snap's result value equals its bit. Command id =
// 488 + bit number.
enum SnapMode : uint32_t {
    SNAP_ENDPOINT = 0x1,
    SNAP_MIDPOINT = 0x2,
    SNAP_CENTRE = 0x4,
    SNAP_POINT = 0x8,
    SNAP_INTERSECTION = 0x10,
    SNAP_PERPENDICULAR = 0x20,
    SNAP_TANGENT = 0x40,
    SNAP_ATTACH = 0x80,
    // One-shot modes: they apply to the next click and exclude each other.
    SNAP_FIXEDLENGTH = 0x100,
    SNAP_RATIO = 0x200,
    SNAP_RELATIVE = 0x400,
    SNAP_PROJECTION = 0x800,
    SNAP_ONESHOT = 0xF00,
};

// The commands that switch the snap modes: 488 (endpoint) … 499 (projection).
constexpr unsigned kFirstSnapCommand = 488;
constexpr unsigned kLastSnapCommand = 499;

// Draws the marker of a snap result (a SnapMode bit) centred on the client pixel (x, y) in XOR
// with yellow pens of 1 and 2 pixels, so that drawing it again at the same place erases it.
// Another kind draws nothing. The device context's mapping mode, pen and brush are restored.
void DrawSnapMarker(int x, int y, CDC* dc, uint32_t kind);

// The bounds of the document's entities, kept in a grid of cells, so that a snap looks only at the
// entities whose box comes near the cursor. Candidates come back in slot order (the order of the
// document's array), so a walk over them meets the entities in the order a walk over the whole
// array meets them. The index remembers the document's change count and is built again as soon
// as it has moved (every add, removal, replacement, recorded step, undo and redo moves it); an
// entity moved or reshaped in place, outside the store, is seen only when its changer says so
// (CPatternData::NoteChange, or the view's InvalidateSnapIndex).
class CSnapIndex {
public:
    // True when the index describes the document as it is now.
    bool Matches(const CPatternData* doc) const;
    // Builds the index for the document.
    void Build(const CPatternData* doc);
    // The slots whose entity's box, widened by margin, holds (x, y); ascending.
    void Query(float x, float y, float margin, std::vector<int>& out) const;
    // Whether the slot's entity's box, widened by margin, holds (x, y).
    bool Near(int slot, float x, float y, float margin) const;
    // What the hit test of the pattern piece in the slot answers at (x, y) for tol and mask, the
    // members whose box lies farther than tol from (x, y) left unasked (they cannot be hit). For a
    // mask the index does not cover, or a piece it does not know, the piece's own hit test.
    CDrawObj* HitPiece(int slot, CDrawObj* piece, float x, float y, float tol, uint32_t mask) const;
    // Whether something of the piece in the slot (its reference point or a member) comes within
    // tol of (x, y); true for a slot the index holds no members of.
    bool PieceNear(int slot, float x, float y, float tol) const;
    // For tests: with false, Query answers every slot and the snap kinds look at every entity, so
    // that a snap walks the whole document.
    static void SetEnabledForTest(bool on);

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    // Where (x, y) falls in the grid; clamped to its edge cells.
    int CellX(float x) const;
    int CellY(float y) const;

    const CPatternData* m_pDoc = nullptr;
    std::vector<const CDrawObj*> m_objects; // the entity of each slot when the index was built
    uint64_t m_nChangeCount = 0;            // the document's change count when the index was built
    std::vector<Box> m_boxes;               // the box of each slot (empty for a null slot)
    // The boxes of a piece's outline members, then of its inner members, in the order its hit test
    // asks them; by slot (empty for other entities).
    struct PieceMembers {
        const CDrawObj* piece = nullptr;
        size_t outline = 0, inner = 0;
        std::vector<Box> boxes;
    };
    std::vector<PieceMembers> m_pieces;
    std::vector<int> m_unbounded;           // slots whose box spans the whole plane or is too big
    std::vector<std::vector<int>> m_cells;  // slots per cell, ascending
    float m_x0 = 0.0f, m_y0 = 0.0f, m_cellW = 1.0f, m_cellH = 1.0f;
    int m_nx = 0, m_ny = 0;
};
