// CGridBar: the property grid bar of the marker program's main frame (caption "GridBar", docked
// on the right). Its one grid shows the properties of a fabric (its own copy of a CClothInfo) or
// of a marker piece (its own copy of the piece); the user edits the values in place, the bar
// stores each edited cell into its copy and tells the main frame, which passes the change on.
//
// What the grid shows is told by its cell (0, 0): "布料属性" the fabric, anything else the piece.
//
// Messages sent to the owner (the main frame; the parent window without one):
//   WM_FABRIC_NAME_CHANGED (record, name)      the fabric name was edited;
//   WM_FABRIC_STRIPES_CHANGED (record, name)   a stripe start or spacing, while striped;
//   WM_FABRIC_EDITED (record, 1)               after every edit of a fabric cell, last;
//   WM_PIECE_PROPERTIES_EDITED (piece, name)   after every edit of a piece cell.
#pragma once

#include "GridCtrl.h"

#include <QDockWidget>

#include <cstdint>
#include <memory>

class CClothInfo;
class CDrawCutPiece;
class CMessageTarget;

class CGridBar : public QDockWidget, public CNotifyTarget {
public:
    static constexpr unsigned kBarId = 409;
    static constexpr unsigned kGridId = 2000;
    // The gap the bar keeps free right of and below its grid.
    static constexpr int kGridInset = 10;

    explicit CGridBar(QWidget* parent = nullptr);
    ~CGridBar() override;

    // Creates the grid window (WM_CREATE): false when it cannot be made.
    bool OnCreate();

    // Shows a fabric: the bar's record takes the given one's values (none: shows its record
    // again), the grid is filled from it and repainted.
    void ShowFabric(const CClothInfo* fabric);
    // Shows a copy of the piece (numbered first, as copying needs); a copy that cannot be made
    // leaves the grid empty and the bar without a piece.
    void ShowPiece(CDrawCutPiece* piece);
    // Removes every cell of the grid.
    void Clear();
    // The grid shows its piece's stored values again (an edit that was not taken).
    void ShowPieceValues();

    // The receiver of the bar's messages; without one the parent window, when it takes them.
    void SetOwner(CMessageTarget* owner) { m_pOwner = owner; }

    // The grid's notifications: the end of an edit goes to OnEndEdit.
    long OnNotify(unsigned id, const NMHDR* hdr) override;
    // An edit of cell (row, col) ended; the grid already holds the new text. A piece's value
    // refused (ParsePropertyGrid) is said on the main frame's status line.
    void OnEndEdit(const GridCellNotify* notify);
    // The bar's window got the size cx × cy: the grid is placed at (0, 0) of the client area,
    // cx − 10 wide and cy − 10 high.
    void OnWindowPosChanged(int cx, int cy);

    CGridCtrl& Grid() { return m_grid; }
    CClothInfo* GetFabric() const { return m_pFabric.get(); }
    CDrawCutPiece* GetPiece() const { return m_pPiece.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    intptr_t SendToOwner(unsigned message, uintptr_t wParam, intptr_t lParam);

    // The members of the bar, in order: the fabric record (its own, never replaced), the grid and
    // the copy of the piece shown.
    std::unique_ptr<CClothInfo> m_pFabric;
    CGridCtrl m_grid{0, 0, 0, 0};
    std::unique_ptr<CDrawCutPiece> m_pPiece;
    QWidget* m_pClient = nullptr;
    CMessageTarget* m_pOwner = nullptr;
};
