// CPieceBar: the cut-piece bar (裁片管理器) of the main frame, docked on the right and hidden at
// start. It lists the cut pieces of the active document.
#pragma once

#include <QDockWidget>

#include <functional>

class CDrawPiece;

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

    // The cut piece made from the pattern piece is selected and the bar repaints
    // (WM_SELECTCUTPIECE). A stand-in until the bar keeps its list: it does nothing but call the
    // handler, when one is installed, with the piece.
    void OnSelectCutPiece(CDrawPiece* piece);

    using SelectCutPieceHandler = std::function<void(CDrawPiece* piece)>;
    // Installs the handler and answers the old one.
    static SelectCutPieceHandler SetSelectCutPieceHandler(SelectCutPieceHandler handler);
};
