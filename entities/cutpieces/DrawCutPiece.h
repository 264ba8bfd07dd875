// CDrawCutPiece: the cut piece (裁片), a pattern piece made ready for cutting and for the other
// programs. It is a full pattern piece with the cut piece's own part (CCutPieceData): the
// 236-byte information block, the bounding rectangle, the matching points and the cached integer
// outline with its region. The cut-piece bar keeps cut pieces and writes them into piece files,
// the grading library receives them as entity records, and the piece layout window hit-tests,
// moves, rotates, draws and plots them.
//
// Type word: the pattern piece's bit with the cut piece's, 0x88000000 for a cut piece of an
// ordinary pattern piece.
//
// Record, after the pattern piece's record (without its type word): the information block
// (texts terminated), the bounds as a base record, the matching point count N, the N ids and the
// N positions. Piece files and the grading library's blocks carry it without the leading type
// word and read it with the load constructor; the entity factory reads it with the word.
#pragma once

#include "cutpieces/CutPieceData.h"
#include "pieces/DrawPiece.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPlotBuffer;

class CDrawCutPiece : public CDrawPiece, public CCutPieceData {
public:
    // An empty cut piece (no parts), to be filled by Load: an all-zero block with flip
    // permission 1, no matching points, marker value -1.
    CDrawCutPiece();
    // A cut piece made from a pattern piece: a full copy of it, the bounds from its bounds, the
    // information block of a new cut piece (texts from the piece's material, name and size,
    // symmetric flag from its flags). The flag argument has no effect.
    CDrawCutPiece(const CDrawPiece& piece, int flag);
    // The piece, the block, the bounds and the matching points (with the marker program's data);
    // no outline and no region. The source's parts are numbered first (the piece's copy
    // constructor does it), so that the relation rows name the copy's own members.
    CDrawCutPiece(const CDrawCutPiece& src);
    // Load constructor: the record without its type word. The stored bounds are read past and
    // replaced by the loaded piece's; the stored extents are kept where they are those bounds'
    // within the rounding of moves, and recomputed from them otherwise. Throws CFileException.
    explicit CDrawCutPiece(CFile* file);
    // The pattern piece's assignment (its geometry; its base part and texts stay), then the cut
    // piece's own part as the copy constructor takes it. Assigning a piece to itself changes
    // nothing.
    CDrawCutPiece& operator=(const CDrawCutPiece& src);
    ~CDrawCutPiece() override;

    // ---- CDrawObj operations ----

    // The box of what the piece is cut on (CuttingOutline): its cutting line's, else the pattern
    // piece's bounds.
    CDrawRect GetBounds() const override;
    // What the piece is cut on (CCutPieceData::DecideCutOn), kept with the piece.
    CutOn CutsOn() const;
    // The line the piece is cut on, to draw, print, plot and drag in the place of its seam lines:
    // the outline, the seam outline or the cutting line (kept with the piece; valid until the
    // piece changes). Null only without an outline.
    CDrawComposite* CuttingOutline() const;
    // The points of that line in order (CCutPieceData::CollectCuttingOutline), kept with the piece.
    const std::vector<FloatPoint>& CuttingPoints() const;
    // The cutting line when the piece is cut on one (CutOn::CuttingLine), else null.
    CDrawComposite* CuttingLine() const override;
    // The members of the seam outline that name no element and lie beside none
    // (loose_seam_lines): drawn, printed and plotted with the cutting line, and not cut. Found
    // once for each shape of the piece.
    std::vector<CDrawObj*> UncutSeamLines() const override;
    // The seam line element e is sewn on: the one it names, else the loose seam line it lies
    // beside (loose_seam_lines; found once for each shape of the piece); null for none.
    CDrawObj* SewnOn(const CDrawObj* e) const override;
    // What became of the seam lines that name no element, for the programs to tell the user as
    // they tell other refusals: Used (none, or some bound an allowance), BesideNoEdge (each lies
    // beside no edge: drawn and not cut) or GaveUp (their search went past its bound on a damaged
    // outline: the piece is cut on the hull of its outline and seam lines).
    enum class LooseSeamLinesFate { Used, BesideNoEdge, GaveUp };
    LooseSeamLinesFate LooseSeamLinesFateOf() const;

    // Moves by the displacement cut to whole hundredths of a millimetre (see OffsetCutPiece).
    void Offset(float dx, float dy) override;
    // The kept cutting is checked again on its next request (CCutPieceData::ShapeEdited).
    void ShapeEdited() override { CCutPieceData::ShapeEdited(); }
    // The pattern piece's transforms, each saying that the shape changed (ShapeEdited).
    void RotateAboutPointObj(const CDrawObj* pt, float angle) override;
    void Rotate(float cx, float cy, float angle) override;
    bool MirrorAboutLineObj(const CDrawObj* line) override;
    void MirrorAboutPointObj(const CDrawObj* pt) override;
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    void MirrorAboutPoint(float cx, float cy) override;
    void OffsetByPointObj(const CDrawObj* pt) override;
    void Scale(float cx, float cy, float sx, float sy) override;
    bool StretchAlongLine(const CDrawObj* line, float a, float b, float c) override;
    // Reads a record without its type word into this cut piece; the bounds stay as read. Nothing
    // changes when the record cannot be read (CFileException).
    void Load(CFile* file) override;
    // Writes the record, the type word first when withType; the bounds are set from the piece
    // just before they are written.
    void Save(CFile* file, bool withType) override;

    // ---- The cut piece's own operations ----

    // Outline elements that run along an axis.
    virtual int CountAxisParallelEdges() const;
    // 0: ungroups the blocks among the inner entities (their members become loose members of
    // the inner block, the blocks are kept as records of their members' tags); 1: groups them
    // again from the records. Entities that no record names stay in the inner block, after the
    // others. Nothing without an inner block or in the state asked for.
    void SetInnerGrouping(int mode);
    // The cut piece when (x, y) lies inside it, else null. A query: the piece does not move.
    virtual CDrawObj* ContainsPoint(const float& x, const float& y, int value);
    // ContainsPoint at point 0 of the entity; null for an entity without points.
    virtual CDrawObj* ContainsPointEntity(const CDrawObj* point, int value);
    // Draws the piece into dc (the pattern piece's DrawPiece with rect, flags, fit and the
    // display options of the window that shows it) with a solid pen in the drawing colour
    // (GetDrawColour); the two texts are not used. Answers the x scale used, -1 when nothing
    // could be drawn.
    virtual float DrawCutPiece(const float* rect, CDC* dc, unsigned flags, bool fit, COLORREF colour, std::string text1,
                               std::string text2, const PieceDisplayOptions& options = {});
    // The same as plotter commands into the buffer (the pattern piece's PlotPiece).
    virtual float PlotCutPiece(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc,
                               unsigned flags, bool fit, COLORREF colour, std::string text1, std::string text2,
                               const PieceDisplayOptions& options = {});
    // Appends the points of the outline, then those of the shown inner entities and feature
    // records, each 1.0 apart from the last.
    void CollectPoints(CPointList* out) const;
    // Moves a symmetric piece between its folded state (the half with its axis) and its unfolded
    // state (the whole piece with the mirrored copies): mode 1 (and any mode but 0 and -1)
    // unfolds a folded piece, 0 folds an unfolded one, -1 toggles. The bounds, the extents of the
    // information block and the cached outline follow the new outline (the region is made again
    // from it on the next request). 1 when the piece was folded or unfolded; 0, nothing changed,
    // without a symmetry axis or when the piece is in the state asked for already.
    int SetUnfolded(int mode);

    // ---- The marker program's operations ----

    // The line a mirror of the piece is about: through the centre of its bounds, along its grain
    // line, so that the mirrored piece's grain line points the way it did and a pair is cut with
    // the nap one way; level (along the fabric's length) for a piece without a grain line (or one
    // whose ends coincide). A grain line within a ten-thousandth of level or upright is taken as
    // level or upright.
    struct MirrorLine {
        enum Kind { Level, Upright, Sloped } kind = Level;
        FloatPoint through;               // the centre of the bounds
        FloatPoint direction{1.0f, 0.0f}; // unit
        // The point's mirror image about the line.
        FloatPoint Image(FloatPoint p) const;
    };
    MirrorLine GetMirrorLine() const;
    // Mirrors the piece, when its flip permission is 1, about its mirror line (GetMirrorLine),
    // with its matching points, main matching points and plaid reference, and toggles orientation
    // bit 0x2. About a level or an upright line the bounds stay; about a sloped one they become
    // the mirrored piece's. The piece is then moved so that its first matching point keeps its
    // place within the stripe repeats (millimetres; 0: no stripes in that direction). False,
    // nothing changed, without the permission.
    bool Mirror(float xRepeat, float yRepeat);
    // Scales the piece for the fabric's shrinkage: x along the length and y across, fractions
    // from 0 to 0.99. Every part (and the positions kept relative to the bounds' corner) is
    // scaled about the bounds' corner by (1 - current) / (1 - new) in each direction, the bounds
    // and extents follow, and the fractions become current. False, nothing changed, for a
    // fraction outside 0 to 0.99.
    bool SetShrinkage(float x, float y);

    // ---- The form a grading workspace read the piece in ----

    // A grading workspace closes the pleats of a piece it reads from a piece file (and folds a
    // symmetric piece), and the file's writer opens them again; opening a closed pleat need not
    // give back the very outline it was closed from. So the reader keeps the record of the piece
    // as the file held it (`read`, which a copy of the piece would not always give back: a copy
    // leaves out parts that are there but empty) beside the record of the form it brought it into
    // (`held`): while the piece's record is still `held`, the piece is written from `read`
    // (gradlib's CopyForWriting). Never saved; a copy shares it, and a copy that differs no longer
    // matches.
    struct ReadForm {
        std::vector<uint8_t> held;
        std::vector<uint8_t> read;
    };
    std::shared_ptr<const ReadForm> m_readForm;

private:
    // The loose seam lines as found with the kept cutting line (CCutPieceData::LooseFound), none
    // for a piece cut on anything else.
    const LooseFound* FindLooseSeamLines() const;
    // The pattern piece's reader lays the marks again before the piece is a cut piece, each notch
    // into the seam line its element names: a notched element sewn on a loose seam line has its
    // marks laid again here, cut into that line, as a copy written is laid before writing.
    void RefitNotchesOnLooseSeamLines();

protected:
    // The cutting src keeps, when it was made for src as it stands (a copy of src has its shape).
    void TakeCuttingOf(const CDrawCutPiece& src);
    // After a pleat was closed or opened (and after a fold or unfold): the bounds and the extents
    // of the information block follow the new outline, and the cached outline is dropped.
    void OutlineReshaped() override;
    CDrawRect GetPieceBounds() const override;
    CDrawRect GetRecordPieceBounds() const override;
    void OffsetPiecePart(float dx, float dy) override;
    void RotatePiecePart(float cx, float cy, float angle) override;
    void CollectPiecePoints(CPointList* out) const override;
};
