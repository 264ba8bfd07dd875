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
