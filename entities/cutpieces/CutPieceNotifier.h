// CCutPieceNotifier: how a pattern document keeps the cut-piece bar in step with its pattern
// pieces. The document's recorded edits, undo and redo announce every pattern piece that comes
// into the document and withdraw every one that leaves it; the program's cut-piece bar implements
// this interface (rebuilding or removing the piece's cut piece, found by the piece's name, size
// name and material) and the document is given it with CPatternData::SetCutPieceNotifier. A
// document without one (the marker program's, a test's, one not shown in a frame) tells nobody.
#pragma once

class CDrawObj;
class CStepCompanion;

class CCutPieceNotifier {
public:
    virtual ~CCutPieceNotifier();

    // The pattern piece is in the document now, new or changed: add or rebuild its cut piece.
    virtual void AnnouncePiece(CDrawObj* piece) = 0;
    // The pattern piece has left the document: remove its cut piece. The piece is still alive
    // (its undo record owns it), so its texts can be read.
    virtual void WithdrawPiece(CDrawObj* piece) = 0;
    // A step with a companion was undone or redone (after its entities were moved): what the
    // companion keeps and what the notifier holds change places.
    virtual void ExchangeStepCompanion(CStepCompanion& /*companion*/) {}
};
