// CPieceBar: the cut-piece bar (裁片管理器) of the main frame, docked on the right and hidden at
// start. It lists the cut pieces of the active document.
#pragma once

#include <QDockWidget>

#include <functional>
#include <vector>

class CDrawComposite;
class CDrawPiece;
class CDrawRect;

class CPieceBar : public QDockWidget {
public:
    explicit CPieceBar(QWidget* parent);

    // A new pattern piece for the bar (WM_ADDCUTPIECE), from the view that made it. A stand-in
    // until the bar keeps its list of cut pieces: it only names the piece. The handler, when one
    // is installed, answers in the user's place: it names the piece, leaves it nameless (the
    // settings dialog cancelled) or clears its m_bReplaceAccepted (the replacement of a cut
    // piece of the same name, size and material declined). Without one, a nameless piece is
    // named "新建N" after the pieces of the view's document.
    void AddCutPiece(CDrawPiece* piece, QWidget* view);

    using AddCutPieceHandler = std::function<void(CDrawPiece& piece)>;
    // Installs the handler and answers the old one; an empty handler restores the naming.
    static AddCutPieceHandler SetAddCutPieceHandler(AddCutPieceHandler handler);

    // A key point of the base piece moved from (x, y) to (newX, newY) by 点移动, so that the same
    // point moves in the piece's other sizes. A stand-in until the bar keeps its list of cut
    // pieces: it only hands its arguments to the handler, when one is installed.
    void SyncPointMove(float x, float y, float newX, float newY, CDrawPiece* base);

    using SyncPointMoveHandler = std::function<void(float x, float y, float newX, float newY, CDrawPiece* base)>;
    // Installs the handler and answers the old one; an empty handler: the calls go nowhere.
    static SyncPointMoveHandler SetSyncPointMoveHandler(SyncPointMoveHandler handler);

    // A point of an element of a pattern piece was moved (修改线条): the same point of the same
    // element (the entity index and point index in basePiece, the piece as it was before the
    // edit) moves to (newX, newY) in the piece's other materials. A stand-in until the bar keeps
    // its cut pieces: it only hands the call to the handler, when one is installed.
    void SyncElementPointMove(int entityIndex, int pointIndex, float newX, float newY, CDrawPiece* basePiece);
    using SyncElementPointMoveHandler =
        std::function<void(int entityIndex, int pointIndex, float newX, float newY, CDrawPiece& basePiece)>;
    static SyncElementPointMoveHandler SetSyncElementPointMoveHandler(SyncElementPointMoveHandler handler);

    // A key point of a curve of a pattern piece was inserted (mode 1) at (x, y) or removed (mode
    // 2): the same edit of the same curve in the piece's other materials. A stand-in as above.
    void SyncLineModify(int mode, int entityIndex, int pointIndex, CDrawPiece* basePiece, float x, float y);
    using SyncLineModifyHandler =
        std::function<void(int mode, int entityIndex, int pointIndex, CDrawPiece& basePiece, float x, float y)>;
    static SyncLineModifyHandler SetSyncLineModifyHandler(SyncLineModifyHandler handler);

    // The cut piece made from the pattern piece is selected and the bar repaints
    // (WM_SELECTCUTPIECE). A stand-in until the bar keeps its list: it does nothing but call the
    // handler, when one is installed, with the piece.
    void OnSelectCutPiece(CDrawPiece* piece);

    using SelectCutPieceHandler = std::function<void(CDrawPiece* piece)>;
    // Installs the handler and answers the old one.
    static SelectCutPieceHandler SetSelectCutPieceHandler(SelectCutPieceHandler handler);

    // The stretch tool stretched members of piece: the window, the displacement from (x0, y0) to
    // (x1, y1), the collected source entities (the piece's lie from position first to
    // bounds[k] - 1), k the piece's place among the touched pieces and bounds their end
    // positions. With material synchronisation on, the bar repeats the stretch on the same piece
    // in the other materials. A stand-in until the bar keeps its cut pieces: it changes nothing
    // and only hands its arguments to the observer, when one is installed.
    void SyncStretch(const CDrawRect& window, float x0, float y0, float x1, float y1, CDrawPiece* piece,
                     const CDrawComposite* sources, int first, int k, const std::vector<int>& bounds);

    using SyncStretchObserver =
        std::function<void(const CDrawRect& window, float x0, float y0, float x1, float y1, CDrawPiece* piece,
                           const CDrawComposite* sources, int first, int k, const std::vector<int>& bounds)>;
    // Installs the observer of SyncStretch and answers the old one (empty: none).
    static SyncStretchObserver SetSyncStretchObserver(SyncStretchObserver observer);
};
