// CPieceBarExtendWnd: the extension strip of the cut-piece bar. When several cut pieces (the
// other sizes of a piece) stand behind one of the bar's thumbnails, the bar opens this borderless
// popup beside it: a row or a column of 60 x 60 cells, each with a piece's picture and size name.
// The pattern maker points at one (the strip scrolls by itself while the cursor rests on its first
// or last cell, one piece every 200 ms) and releasing the button hands the choice back to the
// bar, which asks GetHotItem for it.
//
// The bar decides which pieces the strip lists, sets its orientation, places and shows it. The
// strip holds the mouse while it is active and hides when it loses activation. It grows to at
// most half the screen's width (a row) or height (a column) in whole cells.
#pragma once

#include "Font.h"
#include "WindowTimers.h"

#include <QWidget>

#include <vector>

class CDC;
class CDrawCutPiece;

class CPieceBarExtendWnd : public QWidget {
public:
    static constexpr int kCellSize = 60;
    static constexpr unsigned kScrollTimer = 1;
    static constexpr int kScrollMs = 200;

    CPieceBarExtendWnd();
    ~CPieceBarExtendWnd() override;

    // Makes the strip window for the bar (hidden, at (0, 0), 10 x 10, a tool window without
    // title, the bar its parent); true.
    bool Create(QWidget* bar);
    // Empties the strip: no items, the first item 0, no visible cells, no hot item.
    void RemoveAll();
    // Appends a piece (not owned). While the strip shows fewer cells than half the screen holds,
    // it gains a cell and is resized (not moved) to the cells.
    void AddItem(CDrawCutPiece* piece);
    // The piece under the cursor; null when none.
    CDrawCutPiece* GetHotItem() const;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetVisibleCells() const { return m_nVisible; }
    CDrawCutPiece* GetItem(int i) const;
    // The most cells the strip may show: the screen's width (row) or height (column) / 120.
    int MaxCells() const;
    bool IsScrollTimerSet() const { return m_timers.IsSet(kScrollTimer); }
    // The scroll timer went off, as it does every 200 ms while it is set.
    bool FireScrollTimer() { return m_timers.Fire(kScrollTimer); }

    // Handlers, public so that tests reach them as the window system would: the cursor at (x, y)
    // in client coordinates, the timer, the strip (de)activated.
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnTimer(unsigned id);
    void OnActivate(bool active);

    // Paints the visible cells: a raised button each, the piece's picture (its own colour), its
    // size name below it (red for the hot piece, blue otherwise) and a tick when the piece is not
    // hidden. Nothing without items or cells.
    void Paint(CDC* dc);

    // The cell (0 … visible cells - 1) at a client point, -1 for none.
    int CellAt(int x, int y) const;
    // The client rectangle of cell i.
    QRect CellRect(int i) const;

    int m_nFirst = 0;         // item in the first visible cell
    int m_nHot = -1;          // item under the cursor, -1 for none
    int m_bHorizontal = 1;    // 1: cells run left to right; 0: top to bottom
    int m_nScrollToFirst = 0; // 1: the timer scrolls towards the first item; 0: towards the last

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void StartScrollTimer();
    void StopScrollTimer();
    void ResizeToCells();

    std::vector<CDrawCutPiece*> m_items;
    int m_nVisible = 0;
    QWidget* m_pBar = nullptr;
    CWindowTimers m_timers;
    LOGFONT m_labelFont; // "宋体", 10 pixels high (see LabelFont)
};
