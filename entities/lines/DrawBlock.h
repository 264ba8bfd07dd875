// CDrawBlock: a group of entities that acts as one entity. It is the user's named block (块) that
// the block tools define, store and insert; the package in which a selection travels through the
// clipboard; a temporary wrapper around entities that others own; and the container of a pattern
// piece's inner entities and marks.
//
// A block has a base point, the point by which it is inserted; its own point list stays empty.
// Every transform applies to each child, and most of them carry the base point along. It draws
// through its children and has no plotter output of its own.
//
// Record, after the base part (little-endian): u32 child count N, the description, category and
// name (each u32 byte length, then the bytes without a terminating zero), f32 base x, f32 base y,
// then the N children, each a full entity record with its type word.
#pragma once

#include "base/DrawObj.h"
#include "lines/ChildList.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrawBlock : public CDrawObj {
public:
    // An empty owning block: type bit DOT_BLOCK, valid, strings empty, base point (0, 0).
    CDrawBlock();
    // The entity copy, the strings, the base point and a clone of every child; owning.
    CDrawBlock(const CDrawBlock& src);
    // Load constructor: the base part, then the block part; owning the children read. Throws
    // CFileException for a record cut short, a count or length the rest of the stream cannot
    // hold, and a child record that cannot be rebuilt (the rest of the block could not be read).
    explicit CDrawBlock(CFile* file);
    // Copies the strings and the base point and appends a clone of every child of src; the
    // children already present stay and the entity fields are not copied (it is applied to
    // freshly made blocks).
    CDrawBlock& operator=(const CDrawBlock& src);
    // Deletes the children when owning.
    ~CDrawBlock() override;

    // ---- Children ----

    // Appends the pointer itself; answers its index.
    int AddChild(CDrawObj* p);
    // Appends a clone; answers its index, or -1 (nothing appended) when p cannot be copied.
    int AddChildCopy(const CDrawObj* p);
    // Inserts p count times before index i (past the end the list grows with empty slots).
    void InsertChildAt(int i, CDrawObj* p, int count = 1);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Unchecked: callers keep 0 <= i < GetChildCount().
    CDrawObj* GetChild(int i) const { return m_children[static_cast<size_t>(i)]; }
    // The same under the name the piece operations use. Unchecked.
    CDrawObj* GetChildEntity(int i) const { return GetChild(i); }
    // Replaces the pointer in slot i without deleting the old child. Unchecked.
    void SetChild(int i, CDrawObj* p) { m_children[static_cast<size_t>(i)] = p; }

    // ---- Base point ----

    // Sets the base point without moving the children.
    void SetBasePoint(float x, float y);
    void GetBasePoint(FloatPoint* out) const;
    // Moves the whole block so that its base point lands exactly on (x, y).
    void MoveBaseTo(float x, float y);

    // Draws the block scaled to fit the device rectangle (left, top, right, bottom) in 0.1 mm
    // units, for the thumbnails of the block dialogs: the visible children about the centre of
    // the bounds, then a small red cross at the base point. A block whose bounds cannot be
    // fitted (a single point, or nothing counted) is drawn at scale 1. The device context is
    // left as it was.
    void DrawPreview(const float* rect, CDC* dc, float sx, int, int, float sy);

    // ---- CDrawObj operations ----

    // The transforms below apply to every child; the base point follows where noted.
    void RotateAboutPointObj(const CDrawObj* pt, float angle) override; // base point follows
    void Rotate(float cx, float cy, float angle) override;              // base point follows
    // Base point follows; true when every child answered true (true without children).
    bool MirrorAboutLineObj(const CDrawObj* line) override;
    void MirrorAboutPointObj(const CDrawObj* pt) override; // base point stays
    // Base point stays; true when every child answered true.
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    void MirrorAboutPoint(float cx, float cy) override; // base point follows
    void OffsetByPointObj(const CDrawObj* pt) override; // base point moves by pt's point 0
    // Does nothing: a block has no points of its own.
    void MovePoint(int i, float dx, float dy) override;
    void Offset(float dx, float dy) override; // base point moves
    // Same type word, same child count, and every child the same as the other's at its index.
    bool IsSameAs(const CDrawObj* other) const override;
    // A point entity at (0, 0), whatever i.
    CDrawPoint GetPointEntity(int i) const override;
    bool StretchAlongLine(const CDrawObj* line, float a, float b, float c) override; // false
    bool IsPieceEntity(int, int, int, int) const override;                           // false
    // The block itself as soon as a child is hit; null when none is.
    CDrawObj* HitTestPointObj(const CDrawObj* pt, float tol, int ignored) override;
    CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask) override;
    // Each child's Draw with the same first six arguments, hidden children included (each child
    // decides itself); answers 0.
    float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
               std::string text1, std::string text2) override;
    // Deletes every child when owning, then empties the list.
    void RemoveAllPoints() override;
    // Removes children i … i + n - 1 (deleted when owning); a range that does not lie inside the
    // list removes nothing.
    void RemovePoints(int i, int n) override;
    // The box of the line-like children (their bounds), rectangles (their two corners), texts
    // (their points 4 and 5) and points; other children are not counted. Without a counted
    // child it spans the whole plane.
    CDrawRect GetBounds() const override;
    // The outlines of the visible line-like children and of the notch groups.
    void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours, std::vector<int>& weights,
                           float originX, float originY, float sx, float sy) override;
    // The base part and the block part; the present children go (deleted when owned) and the
    // block owns the children read. Throws CFileException as the load constructor does, leaving
    // the block unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;
    // The base point scales about (cx, cy); every child scales.
    void Scale(float cx, float cy, float sx, float sy) override;

    ChildList m_children;
    uint8_t m_bOwnsChildren = 1; // 1: the block deletes its children; 0: it only refers to them
    FloatPoint m_ptBase;         // the insertion point, mm
    std::string m_strDescription; // GB bytes, as the record keeps them
    std::string m_strCategory;
    std::string m_strName;

private:
    // The block part of the record after the base part; the children read are handed to this
    // block only when the whole part has been read.
    void LoadOwnPart(CFile* file);
    void DeleteOwnedChildren();
};
